/*
 * Lays out the tab of special routines and runs the one selected. A static table ties each list
 * item to a routine name and to the pages and controls it needs. SelecaoEspecial resets the tab
 * and applies the item's row; RelatorioEspecial finds the routine name, has the company checked
 * and passes the work on. Widgets are mostly reached by object name, so the names in the table, in
 * build() and in the lookups must agree. The Sintegra routines are driven from here: they build
 * the document filter, load the data, make the file and report the outcome.
 */
#include "reports/especial/especialtab.h"
#include "reports/centre/output.h"
#include "reports/especial/restaurantadjust.h"
#include "fiscal/api/sintegra2002.h"
#include "platform/db/query.h"
#include "platform/ui/color.h"
#include "platform/ui/form.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "platform/ui/screen.h"
#include "reports/especial/especialbooks.h"
#include "reports/especial/especialfilter.h"
#include "reports/especial/especialtxt.h"
#include "reports/finance/financetab.h"
#include "reports/stock/inventory.h"
#include "reports/centre/menurelatorio.h"
#include "reports/centre/relarquivos.h"
#include "shell/cfg.h"
#include "shell/components/registerframe.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/menu/screenkeys.h"
#include "shell/menu/screens.h"
#include "shell/routines/conversions.h"
#include <QApplication>
#include <QProgressBar>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace reports::internal {

namespace {

// What the panel shows for an item beyond its reset.
struct EspecialPanel {
    // Both the caption in the list and the key that panelOf searches for, so it must be unique
    // within the table.
    QString item;
    // Empty for the accounting item, whose routine depends on the sub-page and radio button chosen
    // and is worked out in especialRoutine.
    QString routine;
    QStringList pages;        // page tabs shown; the first is made active
    QStringList show;         // controls shown
    // A box named here must be in show as well, because FiltroEspecial ignores the tick of a
    // hidden box.
    QStringList check;        // movement kinds ticked
    // Shows the two date fields. While they are hidden the filter carries no dates, whatever text
    // they still hold.
    bool period = false;
    // Hides the company field even where the setting for several companies would show it.
    bool hideCompany = false;
    // Hides the page widget itself, not just its tabs.
    bool hideAllPages = false;
    // Filter for the file dialog. When it is empty, the one set by an item selected earlier stays
    // in fileFilter_.
    QString dialogFilter;
    // Text for the result label; when it is empty the label keeps "Resultado da Função".
    QString reporter;
};

// The rows are filled by position, in the field order of EspecialPanel, and fields left out at the
// end keep their defaults. In the row for the Yanco 6000 sales the {} and the three false values
// only hold the places of check, period, hideCompany and hideAllPages, so that the dialog filter
// and the label text reach their own fields. A field added in the middle of the struct would shift
// the values of the longer rows.
const QList<EspecialPanel>& panels()
{
    static const QStringList grupo = {u"LbGrupoEspecial"_s, u"CbGrupoEspecial"_s};
    // CkVenda stands here as well as in the check list of the three Mobil rows, which makes its
    // tick both visible and counted by the filter.
    static const QStringList mobil = {u"CkVenda"_s, u"CkPedido"_s, u"LbMobil"_s, u"ShipMobil"_s,
                                      u"LbMobilClienteExtra1"_s, u"EdMobilClienteExtra1"_s};
    static const QString geral = u"PgGeral"_s, txt = u"PgGerarArquivo"_s;
    static const QList<EspecialPanel> all = {
        {u"Capturar Tabela de Preço Suzuki Carros"_s, u"CapturarSuzukiCarros"_s, {txt}},
        {u"Capturar Tabela de Preço Suzuki Motos"_s, u"CapturarSuzukiMotos"_s, {u"PgOutros"_s},
         {u"LbValorDolarSuzuki"_s, u"ValorDolarSuzuki"_s}},
        {u"Capturar Vendas na Registradora Yanco 6000"_s, u"RelCapturarYanco6000"_s, {txt},
         {u"CkEscolherArquivo"_s, u"NomeArquivo"_s}, {}, false, false, false, u"Arquivos(*.*)"_s,
         u"Códigos não Encontrados"_s},
        {u"Carga de Produtos Registradora Yanco 6000"_s, u"GerarCargaYanco6000"_s, {geral}, grupo},
        {u"DMS - Declaração Mensal de Serviços"_s, u"GerarDms"_s, {u"PgDms"_s}, {}, {}, true},
        {u"Gerar (Cadastro.txt) para Carga de Balança Toledo Prix4"_s, u"GerarTxtToledoCadastro"_s, {geral}, grupo},
        {u"Gerar (Txitens.txt) para Carga de Balança Toledo Prix4"_s, u"GerarTxtToledoTxItens"_s, {geral}, grupo},
        {u"Gerar Arquivo com Alterações Cadastrais de Estoque para Filiais"_s, u"RelGerarPreco"_s, {u"PgPrecos"_s}, {},
         {}, true, true},
        {u"Gerar Arquivo de MySql para TXT"_s, u"GerarSqlTXT"_s, {txt}, {u"CkEscolherArquivo"_s, u"NomeArquivo"_s}, {},
         false, false, false, u"All (*.frm)|*.frm"_s},
        {u"Gerar Arquivo para Sintegra modelo 2002"_s, u"GerarSintegra2002"_s, {u"PgSintegra"_s, geral}, {}, {}, true},
        {u"Gerar Arquivo para Sintegra modelo Atual"_s, u"GerarSintegraAtual"_s, {u"PgSintegra"_s, geral}, {}, {}, true},
        {u"Gerar Arquivo TXT das Vendas"_s, u"GerarVendaTXT"_s, {geral}, {u"CkVenda"_s}, {u"CkVenda"_s}, true},
        {u"Gerar Arquivo TXT de Produtos Convênio ICMS 34/04"_s, u"GerarTxtProdutos"_s, {txt}},
        {u"Gerar Arquivo TXT para Carga de Balança Platina"_s, u"GerarTxtPlatina"_s, {geral}, grupo},
        {u"Gerar Arquivo TXT para Contabilidade"_s, {}, {u"PgContabilidade"_s}, {}, {}, true},
        {u"Gerar Arquivo TXT para Cuno"_s, u"GerarTxtCuno"_s, {geral}, {u"CkVenda"_s}, {u"CkVenda"_s}, true},
        {u"Gerar Arquivo TXT para Esso Mobil"_s, u"GerarTxtMobil"_s, {geral, txt}, mobil, {u"CkVenda"_s}, true},
        {u"Gerar Arquivo TXT para Esso Mobil BB"_s, u"GerarTxtMobilBB"_s, {geral, txt}, mobil, {u"CkVenda"_s}, true},
        {u"Gerar Arquivo TXT para Esso Mobil MCO"_s, u"GerarTxtMobilMCO"_s, {geral, txt}, mobil, {u"CkVenda"_s}, true},
        {u"Livros Fiscais"_s, u"LivroFiscal"_s, {u"PgLivrosFiscais"_s}, {}, {}, true},
        {u"Ruzavir Ajustar 10 % de Taxa de Serviço"_s, u"AjusteRuzavir"_s},
        {u"Ruzavir Lançar Baixa de Matéria Prima da Receita"_s, u"AjusteMateriaPrima"_s},
        {u"Texto de Movimentação sem Produtos"_s, u"MovimentoSemProduto"_s, {txt}},
        {u"Texto de Movimento duplicado no Histórico e no Ativo"_s, u"VendasDuplicadas"_s, {txt},
         {u"CkExcluirDuplicacao"_s}},
        {u"Texto de Produto sem Movimentação"_s, u"ProdutoSemMovimento"_s, {txt}, {u"CkExcluirDuplicacao"_s}},
        {u"Tirar Caracter Extendido dos Arquivos"_s, u"RelTirarAspas"_s, {u"PgTiraExtendido"_s}},
        {u"Transferir Custos das Empresas abaixo Selecionadas"_s, u"TransferirCustos"_s, {u"PgOutros"_s}},
        {u"Uniformizar Código de Cliente"_s, u"RelUniformizarCodigoCliente"_s, {}, {}, {}, false, false, true},
        {u"Uniformizar o Tamanho do Código Interno do Cadastro de Estoque"_s, u"RelUniformizar"_s, {u"PgUniforme"_s}},
        {u"Verificação de Código Interno e Fabrica Duplicado"_s, u"RelCodigoDuplicado"_s, {u"PgCodigo"_s}},
        {u"Zerar Arquivo de Estoque"_s, u"ZerarEstoque"_s, {geral}},
    };
    return all;
}

// Finds a row by its exact caption and gives null for a text that is not in the table, such as the
// empty one when nothing is selected. The pointer leads into the static list, so it stays valid
// after the call.
const EspecialPanel* panelOf(const QString& item)
{
    for (const EspecialPanel& p : panels())
        if (p.item == item)
            return &p;
    return nullptr;
}

// Makes a list of unticked boxes. Sorting is on, so an item's row follows from its caption and not
// from its place in the argument; code that needs a certain item has to search for its text.
QListWidget* especialCheckList(QWidget* parent, const QString& name, const QStringList& items)
{
    auto* list = new QListWidget(parent);
    list->setObjectName(name);
    list->setSortingEnabled(true);
    for (const QString& text : items) {
        // Naming the list as parent both inserts the item and hands its ownership to the list.
        auto* i = new QListWidgetItem(text, list);
        i->setFlags(i->flags() | Qt::ItemIsUserCheckable);
        i->setCheckState(Qt::Unchecked);
    }
    return list;
}

// Radio buttons under one parent exclude each other, so the parent passed here decides the group,
// and only one button of a group should be created checked.
QRadioButton* radio(QWidget* parent, const QString& name, const QString& caption, bool checked = false)
{
    auto* r = new QRadioButton(caption, parent);
    r->setObjectName(name);
    r->setChecked(checked);
    return r;
}

QCheckBox* check(QWidget* parent, const QString& name, const QString& caption)
{
    auto* c = new QCheckBox(caption, parent);
    c->setObjectName(name);
    return c;
}

// The order matters: build() pairs these names with its own captions by index, so the two lists
// have to be changed together.
const QStringList& kindBoxes()
{
    static const QStringList names = {u"CkVenda"_s, u"CkSaidaInterna"_s, u"CkCompra"_s,
                                      u"CkDevolucaoProFornecedor"_s, u"CkEntradaInterna"_s, u"CkPedido"_s};
    return names;
}

// Controls that SelecaoEspecial hides before the item's own list brings some of them back. A
// control meant for certain items only must be named here, or it would stay on screen after moving
// to another item. The movement kind boxes are handled apart, because they are unticked too.
const QStringList& hiddenOnReset()
{
    static const QStringList names = {
        u"CkEscolherArquivo"_s, u"NomeArquivo"_s, u"LbValorDolarSuzuki"_s, u"ValorDolarSuzuki"_s,
        u"CkExcluirDuplicacao"_s, u"PeriodoEspecial"_s, u"LbEmpresaOrigem"_s, u"CbEmpresaOrigem"_s,
        u"LbEmpresaDestino"_s, u"CbEmpresaDestino"_s, u"LbGrupoEspecial"_s, u"CbGrupoEspecial"_s, u"LbMobil"_s,
        u"ShipMobil"_s, u"LbMobilClienteExtra1"_s, u"EdMobilClienteExtra1"_s};
    return names;
}

} // namespace

// The captions are collected and sorted on the first call and kept for later ones, so a new row in
// the table appears in the list without further work.
const QStringList& especialItems()
{
    static const QStringList items = [] {
        QStringList all;
        for (const EspecialPanel& p : panels())
            all << p.item;
        all.sort();
        return all;
    }();
    return items;
}

// For the accounting item the caption of the sub-page picks a table and the caption of the radio
// button picks the routine in it: "ProSoft" with "Compras" gives GerarContabilidadeCompraProSoft.
// The page "AlterData", or a choice its table does not hold, gives an empty text, which
// RelatorioEspecial takes as nothing to run. The other items ignore the last two arguments and
// take the routine from their row.
QString especialRoutine(const QString& item, const QString& accountingPage, const QString& accountingChoice)
{
    if (item == u"Gerar Arquivo TXT para Contabilidade"_s) {
        static const QHash<QString, QString> controler = {{u"Clientes"_s, u"GerarContabilidadeClienteControler"_s},
                                                          {u"Pagas / Recebidas"_s, u"GerarContabilidadeFinanceiro"_s},
                                                          {u"Ordem de Serviço"_s, u"GerarContabilidadeOrdemServico"_s}};
        static const QHash<QString, QString> prosoft = {{u"Clientes"_s, u"GerarContabilidadeClienteProSoft"_s},
                                                        {u"Fornecedores"_s, u"GerarContabilidadeFornecedorProSoft"_s},
                                                        {u"Compras"_s, u"GerarContabilidadeCompraProSoft"_s},
                                                        {u"Vendas"_s, u"GerarContabilidadeVendaProSoft"_s}};
        if (accountingPage == u"Conttroller"_s)
            return controler.value(accountingChoice);
        if (accountingPage == u"ProSoft"_s)
            return prosoft.value(accountingChoice);
        return {};
    }
    const EspecialPanel* p = panelOf(item);
    return p ? p->routine : QString();
}

// The order is fixed: loadCompanies fills widgets that build creates, and the first selection
// shows and hides them, so it comes last.
EspecialTab::EspecialTab(shell::HubContext& hub, TMenuRelatorio& centre, QWidget* parent)
    : QWidget(parent), hub_(hub), centre_(centre)
{
    setObjectName(u"Especial"_s);
    build();
    loadCompanies();
    TipoEspecial->setCurrentRow(0);
    // Called directly too, so that the panel is set up even if selecting the row sent no signal.
    SelecaoEspecial();
}

// Creates the pages with their controls, whichever item will need them; SelecaoEspecial decides
// later what is seen. The object names given here are what the panel table and the later lookups
// refer to, so renaming a widget means changing those places as well.
void EspecialTab::build()
{
    using namespace ui::layout;
    auto* LbTipo = ui::label(this, u"LbTipoEspecial"_s, u"Tipo de Função a Processar"_s);
    TipoEspecial = new QListWidget(this);
    TipoEspecial->setObjectName(u"TipoEspecial"_s);
    TipoEspecial->addItems(especialItems());
    TipoEspecial->setSortingEnabled(true);
    // Fires for the keyboard as well as the mouse, so the panel follows each move through the list
    // and no click is needed.
    connect(TipoEspecial, &QListWidget::currentRowChanged, this, ui::guarded([this] { SelecaoEspecial(); }));

    auto* LbEmpresaTxt = ui::label(this, u"LbEmpresaTxt"_s, u"Empresa"_s);
    CbEmpresaTxt = ui::combo(this, u"CbEmpresaTxt"_s);
    // Being editable it accepts free text, which companyOfTheList compares with the list before a
    // routine runs.
    CbEmpresaTxt->setEditable(true);

    auto* PeriodoEspecial = new QGroupBox(u" Período a Analisar "_s, this);
    PeriodoEspecial->setObjectName(u"PeriodoEspecial"_s);
    const shell::DateField inicio = shell::dateField(hub_, &centre_, PeriodoEspecial, u"InicioEspecial"_s);
    const shell::DateField fim = shell::dateField(hub_, &centre_, PeriodoEspecial, u"FimEspecial"_s);
    // Leaves room for eleven characters, one more than a full dd/mm/yyyy date, and 16 pixels
    // besides.
    for (QLineEdit* e : {inicio.edit, fim.edit})
        e->setMinimumWidth(e->fontMetrics().horizontalAdvance(u"00/00/00000"_s) + 16);
    Row{ui::label(PeriodoEspecial, u"LbInicioEspecial"_s, u"Início"_s), inicio.edit, inicio.calendar,
        ui::label(PeriodoEspecial, u"LbFimEspecial"_s, u"Fim"_s), fim.edit, fim.calendar}
        .attachTo(PeriodoEspecial);

    PaginaEspecial = new QTabWidget(this);
    PaginaEspecial->setObjectName(u"PaginaEspecial"_s);
    // The object name is the page's key in the panel table, while the caption is only what the
    // user reads. The widget comes back empty, and the block after each call puts the controls in.
    auto page = [&](const QString& name, const QString& caption) {
        auto* w = new QWidget(PaginaEspecial);
        w->setObjectName(name);
        PaginaEspecial->addTab(w, caption);
        return w;
    };

    QWidget* sintegra = page(u"PgSintegra"_s, u"Sintegra"_s);
    {
        auto* lbData = ui::label(sintegra, u"LbDataInventario"_s, u" Data Inventário"_s);
        const shell::DateField data = shell::dateField(hub_, &centre_, sintegra, u"DataInventario"_s);
        auto* lbGer = ui::label(sintegra, u"LbEmpresaGerencial"_s, u"Empresa Gerencial"_s);
        // Created empty here; loadCompanies adds the companies once the query has been read.
        auto* gerencial = especialCheckList(sintegra, u"CkEmpresaGerencial"_s, {});
        auto* lbOpcao = ui::label(sintegra, u"LbSintegraOpcao"_s, u"Opção"_s);
        // gerarSintegra finds these options by their exact captions and counts one it cannot find
        // as not ticked. A text changed here but not there would switch that option off without
        // any message.
        auto* opcao = especialCheckList(
            sintegra, u"CkSintegraOpcao"_s,
            {u"Gerar Inventário ( Tipo 74 )"_s, u"Minha empresa é Normal"_s, u"Não Gerar ( Tipo 50 saída )"_s,
             u"Não Gerar ( Tipo 51 )"_s, u"Não Gerar ( Tipo 54 )"_s, u"Não Gerar ( Tipo 60 )"_s,
             u"Não Gerar ( Tipo 61 )"_s, u"Não Gerar ( Tipo 70 )"_s, u"Não Gerar ( Tipo 71 )"_s,
             u"Não Gerar ( Tipo 75 )"_s});
        auto* tipo60 = ui::button(sintegra, u"Tipo60A"_s, u"Sintegra Arquivo &60"_s, Qt::NoFocus);
        tipo60->setToolTip(u"Sintegra Tipo 60A"_s);
        connect(tipo60, &QPushButton::clicked, this, ui::guarded([this] { Tipo60AClick(); }));
        auto* resultado = new QGroupBox(u"Resultado da Validação do Sintegra"_s, sintegra);
        resultado->setObjectName(u"PnResultadoSintegra"_s);
        MemoSintegra = new QPlainTextEdit(resultado);
        MemoSintegra->setObjectName(u"MemoSintegra"_s);
        MemoSintegra->setReadOnly(true);
        Column{MemoSintegra}.attachTo(resultado);
        Grid{lbData, data.edit, data.calendar, br, lbGer, lbOpcao, tipo60, br, gerencial, opcao, br,
             with(resultado).span(3)}
            .attachTo(sintegra);
    }
    QWidget* precos = page(u"PgPrecos"_s, u"Edição de Arquivo de Alteração Cadastro Estoque"_s);
    auto* btPrecos = ui::button(precos, u"BtPrecos"_s, u"Preços"_s);
    connect(btPrecos, &QPushButton::clicked, this, ui::guarded([this] { BtPrecosClick(); }));
    Column{btPrecos, Stretch{}}.attachTo(precos);
    QWidget* contab = page(u"PgContabilidade"_s, u"Exportar Arquivo para Contabilidade"_s);
    {
        auto* sub = new QTabWidget(contab);
        sub->setObjectName(u"SubPaginaContabilidade"_s);
        auto* controler = new QWidget(sub);
        controler->setObjectName(u"Controler"_s);
        // These captions are keys in the tables of especialRoutine. Each sub-page is the parent of
        // its own buttons, so a choice on one page leaves the choice on the other alone.
        Column{radio(controler, u"RbControlerClientes"_s, u"Clientes"_s, true),
               radio(controler, u"RbControlerFinanceiro"_s, u"Pagas / Recebidas"_s),
               radio(controler, u"RbControlerOrdemServico"_s, u"Ordem de Serviço"_s)}
            .attachTo(controler);
        auto* prosoft = new QWidget(sub);
        prosoft->setObjectName(u"Prosoft"_s);
        Column{radio(prosoft, u"RbProsoftClientes"_s, u"Clientes"_s),
               radio(prosoft, u"RbProsoftFornecedores"_s, u"Fornecedores"_s),
               radio(prosoft, u"RbProsoftCompras"_s, u"Compras"_s, true), radio(prosoft, u"RbProsoftVendas"_s, u"Vendas"_s)}
            .attachTo(prosoft);
        auto* alter = new QWidget(sub);
        alter->setObjectName(u"AlterData"_s);
        // especialRoutine compares the tab captions exactly as spelt here. The object names
        // "Controler" and "Prosoft" are spelt differently and cannot stand in for them.
        sub->addTab(controler, u"Conttroller"_s);
        sub->addTab(prosoft, u"ProSoft"_s);
        sub->addTab(alter, u"AlterData"_s);
        Column{sub}.attachTo(contab);
    }
    QWidget* geralPage = page(u"PgGeral"_s, u"Geral"_s);
    {
        QList<QWidget*> kinds;
        // Must follow the order of kindBoxes(): index 2, for example, pairs the caption "Compra"
        // with the box CkCompra.
        const QStringList captions = {u"Venda"_s, u"Saída Interna"_s, u"Compra"_s, u"Devolução Fornecedor"_s,
                                      u"Entrada Interna"_s, u"Pedido Cliente"_s};
        for (int i = 0; i < kindBoxes().size(); ++i)
            kinds << check(geralPage, kindBoxes().at(i), captions.at(i));
        Grid{ui::label(geralPage, u"LbGrupoEspecial"_s, u"Grupo"_s), ui::combo(geralPage, u"CbGrupoEspecial"_s), br,
             kinds.at(0), kinds.at(1), br, kinds.at(2), kinds.at(3), br, kinds.at(4), kinds.at(5), br,
             ui::label(geralPage, u"LbMobil"_s, u"Ship-to Mobil"_s), ui::edit(geralPage, u"ShipMobil"_s), br,
             ui::label(geralPage, u"LbMobilClienteExtra1"_s, u"Cliente Extra 1"_s),
             ui::edit(geralPage, u"EdMobilClienteExtra1"_s)}
            .attachTo(geralPage);
    }
    QWidget* txt = page(u"PgGerarArquivo"_s, u"Gerar Txt"_s);
    {
        auto* escolher = ui::button(txt, u"CkEscolherArquivo"_s, u"Escolher Arquivo ( Apenas no HD Local )"_s);
        connect(escolher, &QPushButton::clicked, this, ui::guarded([this] { CkEscolherArquivoClick(); }));
        auto* memo = new QPlainTextEdit(txt);
        memo->setObjectName(u"MemoTxt"_s);
        Column{escolher, ui::edit(txt, u"NomeArquivo"_s), memo,
               check(txt, u"CkExcluirDuplicacao"_s, u"Excluir Duplicação no Ativo"_s),
               ui::label(txt, u"LbReporter"_s, u"Resultado da Função"_s)}
            .attachTo(txt);
    }
    QWidget* outros = page(u"PgOutros"_s, u"Outros"_s);
    {
        auto* dolar = ui::edit(outros, u"ValorDolarSuzuki"_s);
        dolar->setText(u"0,00"_s);
        Grid{ui::label(outros, u"LbEmpresaOrigem"_s, u"Empresa Origem"_s), ui::combo(outros, u"CbEmpresaOrigem"_s), br,
             ui::label(outros, u"LbEmpresaDestino"_s, u"Empresa Destino"_s), ui::combo(outros, u"CbEmpresaDestino"_s),
             br, ui::label(outros, u"LbValorDolarSuzuki"_s, u"US$:"_s), dolar}
            .attachTo(outros);
    }
    QWidget* uniforme = page(u"PgUniforme"_s, u"Uniformizar Tamanho de Código"_s);
    {
        auto* tamanho = ui::edit(uniforme, u"EdTamanho"_s);
        tamanho->setText(u"6"_s);
        auto* memo = new QPlainTextEdit(uniforme);
        memo->setObjectName(u"MemoUniforme"_s);
        Column{Row{ui::label(uniforme, u"LbTamanho"_s, u"Tamanho do Código Desejado"_s), tamanho}, memo}.attachTo(uniforme);
    }
    QWidget* codigo = page(u"PgCodigo"_s, u"Códigos Duplicados"_s);
    {
        auto* memo = new QPlainTextEdit(codigo);
        memo->setObjectName(u"MemoCodigoDuplicado"_s);
        Column{memo}.attachTo(codigo);
    }
    QWidget* dms = page(u"PgDms"_s, u"DMS"_s);
    {
        auto* tipo = ui::combo(dms, u"ComboTipo"_s);
        tipo->addItems({u"SG"_s, u"AD"_s, u"ED"_s, u"NP"_s, u"SU"_s});
        Column{Row{ui::label(dms, u"LbComboTipo"_s, u"Tipo Serviço"_s), tipo},
               radio(dms, u"RBCfe"_s, u"Cupons Fiscais Emitidos"_s),
               radio(dms, u"RBDfe"_s, u"Documentos Fiscais Emitido"_s, true),
               radio(dms, u"RBDfr"_s, u"Documentos Fiscais Recebidos"_s)}
            .attachTo(dms);
    }
    QWidget* tira = page(u"PgTiraExtendido"_s, u"Tira Caracter Extendido"_s);
    {
        auto* memo = new QPlainTextEdit(tira);
        memo->setObjectName(u"MemoTiraExtendido"_s);
        Column{memo}.attachTo(tira);
    }
    QWidget* livros = page(u"PgLivrosFiscais"_s, u"Livros Fiscais"_s);
    Column{radio(livros, u"RbRegistroEntradas"_s, u"Registro de Entradas"_s),
           radio(livros, u"RbRegistroSaidas"_s, u"Registro de Saidas"_s, true),
           radio(livros, u"RbRegistroEstoque"_s, u"Registro de Controle Estoque"_s),
           Row{ui::label(livros, u"LbEstados"_s, u"Estado"_s), ui::combo(livros, u"ComboEstados"_s)}}
        .attachTo(livros);

    Grid{ColumnStretch{1, 1}, LbTipo, Row{LbEmpresaTxt, CbEmpresaTxt}, br, TipoEspecial, Column{PeriodoEspecial, PaginaEspecial}}
        .attachTo(this);
}

// Fills the company and product group lists once, when the tab is created. If a query does not
// open its loop is skipped, and the lists simply stay without those names.
void EspecialTab::loadCompanies()
{
    // The companies the user may see, in every list of the tab: no routine
    // of it reads or writes another company's rows.
    QStringList names;
    db::Query visible(&hub_.Tmp);
    if (hub_.sql().OpenQueryRetrying(visible, hub_.Tmp, u"select Descricao from empresav order by Descricao"_s, false))
        for (visible.first(); !visible.eof(); visible.next())
            names << visible.textOf(u"Descricao"_s);
    CbEmpresaTxt->addItems(names);
    // Filling a combo box makes its first entry current. Index -1 clears that again, so no company
    // is taken before the user has picked one.
    CbEmpresaTxt->setCurrentIndex(-1);
    // The product group of the scale and register loads; the blank one is all.
    db::Query q(&hub_.ZivaraRede);
    auto* grupos = c<QComboBox>(u"CbGrupoEspecial"_s);
    // Added ahead of the query, so the blank entry comes first and is there even if the groups
    // cannot be read.
    grupos->addItem(QString());
    if (hub_.sql().OpenQueryRetrying(q, hub_.ZivaraRede, u"select descricao from grupo order by descricao"_s, false))
        for (q.first(); !q.eof(); q.next())
            grupos->addItem(q.textOf(u"descricao"_s));
    for (const char* n : {"CbEmpresaOrigem", "CbEmpresaDestino"})
        c<QComboBox>(QString::fromLatin1(n))->addItems(names);
    // Takes the same names as the company combo box, spelt alike. gerarSintegra relies on this
    // when it looks for the chosen company among the ticked ones.
    auto* gerencial = c<QListWidget>(u"CkEmpresaGerencial"_s);
    for (const QString& name : names) {
        auto* i = new QListWidgetItem(name, gerencial);
        i->setFlags(i->flags() | Qt::ItemIsUserCheckable);
        i->setCheckState(Qt::Unchecked);
    }
}

// Goes back to the first item. The list's signals are blocked so that the selection is applied
// once, by the direct call, whether or not the first row was already current. Company and dates
// typed earlier are not cleared.
void EspecialTab::activate()
{
    const QSignalBlocker quiet(TipoEspecial);
    TipoEspecial->setCurrentRow(0);
    SelecaoEspecial();
    TipoEspecial->setFocus();
}

// Empty when no row is current; panelOf then finds no row and especialRoutine no routine.
QString EspecialTab::selectedItem() const
{
    const QListWidgetItem* item = TipoEspecial->currentItem();
    return item ? item->text() : QString();
}

// Reads the widget's own hidden flag and not isVisible(), which is also false while a parent is
// off the screen. A control on a page that is not in front therefore still counts as shown if the
// item asked for it.
bool EspecialTab::shown(const QString& name) const
{
    const QWidget* w = c<QWidget>(name);
    return w && !w->isHidden();
}

// Asks about the tab and not the page widget, since a tab widget hides the pages that are not in
// front by itself. A name that is not a page gives index -1 and so false, and the last test covers
// the items that hide the whole widget.
bool EspecialTab::pageShown(const QString& name) const
{
    const QWidget* w = c<QWidget>(name);
    const int i = w ? PaginaEspecial->indexOf(const_cast<QWidget*>(w)) : -1;
    return i >= 0 && PaginaEspecial->isTabVisible(i) && !PaginaEspecial->isHidden();
}

// Works in two passes: it first brings the tab back to a common state, then applies the row of the
// selected item. The reset has to come first, as it is what removes the pages, controls and ticks
// of the item before. With no row found the tab stays in the reset state.
void EspecialTab::SelecaoEspecial()
{
    const bool several = shell::cfg::get(hub_.settings, shell::cfg::MultiEmpresa);
    c<QLabel>(u"LbReporter"_s)->setText(u"Resultado da Função"_s);
    c<QWidget>(u"LbEmpresaTxt"_s)->setVisible(several);
    CbEmpresaTxt->setVisible(several);
    PaginaEspecial->setVisible(true);
    for (int i = 0; i < PaginaEspecial->count(); ++i)
        PaginaEspecial->setTabVisible(i, false);
    for (const QString& name : hiddenOnReset())
        c<QWidget>(name)->setVisible(false);
    // The boxes are unticked as well as hidden, so an item begins with the kinds its own row ticks
    // and not with those left from another item.
    for (const QString& name : kindBoxes()) {
        auto* box = c<QCheckBox>(name);
        box->setVisible(false);
        box->setChecked(false);
    }

    const QString item = selectedItem();
    const EspecialPanel* p = panelOf(item);
    if (!p)
        return;
    for (const QString& page : p->pages)
        PaginaEspecial->setTabVisible(PaginaEspecial->indexOf(c<QWidget>(page)), true);
    // The first page listed comes to the front. For the Sintegra items that is PgSintegra ahead of
    // PgGeral, and FiltroEspecial reads the ticked companies only while PgSintegra is in front.
    if (!p->pages.isEmpty())
        PaginaEspecial->setCurrentWidget(c<QWidget>(p->pages.first()));
    for (const QString& name : p->show)
        c<QWidget>(name)->setVisible(true);
    for (const QString& name : p->check)
        c<QCheckBox>(name)->setChecked(true);
    c<QWidget>(u"PeriodoEspecial"_s)->setVisible(p->period);
    // Comes after the setting for several companies has been applied above, so the item has the
    // last word on the company field.
    if (p->hideCompany) {
        c<QWidget>(u"LbEmpresaTxt"_s)->setVisible(false);
        CbEmpresaTxt->setVisible(false);
    }
    if (p->hideAllPages)
        PaginaEspecial->setVisible(false);
    if (!p->dialogFilter.isEmpty())
        fileFilter_ = p->dialogFilter;
    if (!p->reporter.isEmpty())
        c<QLabel>(u"LbReporter"_s)->setText(p->reporter);
    // Origin and destination only make sense between two companies, so these fields need the
    // setting for several companies as well as the item.
    if (p->routine == u"TransferirCustos"_s && several)
        for (const char* n : {"LbEmpresaOrigem", "CbEmpresaOrigem", "LbEmpresaDestino", "CbEmpresaDestino"})
            c<QWidget>(QString::fromLatin1(n))->setVisible(true);
    if (p->routine == u"LivroFiscal"_s) {
        auto* estados = c<QComboBox>(u"ComboEstados"_s);
        // This block runs each time the item is selected, so without clearing the states would be
        // listed again on every visit.
        estados->clear();
        db::Query q(&hub_.ZivaraRede);
        if (hub_.sql().OpenQueryRetrying(q, hub_.ZivaraRede, u"select Codigo from estado order by Codigo"_s, false))
            for (q.first(); !q.eof(); q.next())
                estados->addItem(q.textOf(u"Codigo"_s));
        // No state chosen: the registers list every state.
        estados->setCurrentIndex(-1);
    }
}

// Gathers what buildEspecialFilter needs from the widgets and keeps the resulting text in
// DocumentFilter. The text does not follow later changes on the tab, so a routine has to call this
// before it reads it, as gerarSintegra does.
void EspecialTab::FiltroEspecial()
{
    const bool period = shown(u"PeriodoEspecial"_s);
    auto* inicio = c<QLineEdit>(u"InicioEspecial"_s);
    auto* fim = c<QLineEdit>(u"FimEspecial"_s);
    if (period) {
        // A blank date is not validated because the filter leaves that bound out: with only the
        // start filled in, the text has a Data>= condition and no upper limit.
        if (especialDateGiven(inicio->text()))
            shell::ValidateDateText(inicio->text(), u"a data de Início "_s, inicio);
        if (especialDateGiven(fim->text()))
            shell::ValidateDateText(fim->text(), u"a data do Fim"_s, fim);
    }
    EspecialFilterInput in;
    // A tick counts only while its box is shown for the item. The Sintegra items show none of
    // these boxes, so their filter has no condition on the movement kind.
    auto ticked = [this](const QString& name) {
        auto* box = c<QCheckBox>(name);
        return !box->isHidden() && box->isChecked();
    };
    in.venda = ticked(u"CkVenda"_s);
    in.saidaInterna = ticked(u"CkSaidaInterna"_s);
    in.pedido = ticked(u"CkPedido"_s);
    in.entradaInterna = ticked(u"CkEntradaInterna"_s);
    in.devolucaoFornecedor = ticked(u"CkDevolucaoProFornecedor"_s);
    in.compra = ticked(u"CkCompra"_s);
    // The page has to be both in front and visible. If the user moves to the "Geral" page of a
    // Sintegra item, the ticked companies are left out and the filter takes the company of the
    // combo box instead, provided that field is shown.
    in.sintegraCompanies = PaginaEspecial->currentWidget() == c<QWidget>(u"PgSintegra"_s) && pageShown(u"PgSintegra"_s);
    if (in.sintegraCompanies) {
        auto* list = c<QListWidget>(u"CkEmpresaGerencial"_s);
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->checkState() == Qt::Checked)
                in.checkedCompanies << list->item(i)->text();
    }
    // Passed along with the text, so that a company left in a hidden field does not narrow the
    // filter.
    in.companyVisible = !CbEmpresaTxt->isHidden();
    in.company = CbEmpresaTxt->currentText().trimmed();
    in.periodVisible = period;
    in.start = inicio->text();
    in.end = fim->text();
    DocumentFilter = buildEspecialFilter(in);
}

// Finds the routine of the selected item, has the company checked and sends the name to whichever
// code carries it out. An item that leads to no routine ends here without a message; a refused
// company has already been reported by companyOfTheList.
void EspecialTab::RelatorioEspecial()
{
    const QString item = selectedItem();
    QString routine;
    if (item == u"Gerar Arquivo TXT para Contabilidade"_s) {
        if (!pageShown(u"PgContabilidade"_s))
            return;
        auto* sub = c<QTabWidget>(u"SubPaginaContabilidade"_s);
        QString choice;
        // Only the sub-page in front is searched, because each one can have a checked button of
        // its own. "AlterData" has no buttons, so the choice stays empty there.
        for (QRadioButton* r : sub->currentWidget()->findChildren<QRadioButton*>())
            if (r->isChecked())
                choice = r->text();
        routine = especialRoutine(item, sub->tabText(sub->currentIndex()), choice);
    } else {
        routine = especialRoutine(item);
    }
    if (routine.isEmpty())
        return;
    if (!companyOfTheList())
        return;
    // Noted after the company is accepted but before the routine starts, so an entry means the
    // routine was asked for, not that it succeeded.
    ran_ << routine;
    // The names known here are tried first. Any other goes to runMaintenance, on to runEspecialTxt
    // if that returns false, and to noteUnrouted if both do. Each must therefore return true for a
    // routine it has taken, or the name would be offered further along.
    if (routine == u"GerarSintegra2002"_s)
        GerarSintegra2002();
    else if (routine == u"GerarSintegraAtual"_s)
        GerarSintegraAtual();
    else if (routine == u"LivroFiscal"_s)
        LivroFiscal(*this, hub_, centre_);
    else if (routine == u"AjusteRuzavir"_s || routine == u"AjusteMateriaPrima"_s)
        runRestaurantAdjust(routine);
    else if (!runMaintenance(routine) && !runEspecialTxt(*this, hub_, centre_, routine))
        noteUnrouted(item, routine);
}

// Decides whether the routine may go on with the company field as it stands. A hidden or empty
// field passes, which leaves it to the routine to insist on a company, as gerarSintegra does.
bool EspecialTab::companyOfTheList()
{
    if (CbEmpresaTxt->isHidden())
        return true;
    const QString typed = CbEmpresaTxt->currentText().trimmed();
    if (typed.isEmpty())
        return true;
    // Typed in other capitals it is the list's company, spelt as listed.
    const int listed = CbEmpresaTxt->findText(typed, Qt::MatchFixedString);
    // Selecting the entry replaces the typed text with the listed spelling: "loja centro" becomes
    // "Loja Centro" if that is how it is listed. The exact comparisons in gerarSintegra and
    // sintegraInventory depend on it.
    if (listed >= 0) {
        CbEmpresaTxt->setCurrentIndex(listed);
        return true;
    }
    ui::ShowMessageBox(shell::cfg::get(hub_.settings, shell::cfg::ApelidoUsuario) + u", a Empresa ["_s + typed
                           + u"] não está entre as Empresas que você pode acessar, Verifique !!!"_s,
                       u"Atenção"_s, u"OK"_s);
    CbEmpresaTxt->setFocus();
    return false;
}

// Runs one of the two restaurant adjustments, both of which return the same kind of result. The
// order of the checks matters: untouched ends in silence, a failure text is shown in red, and only
// what passes both is announced as done.
void EspecialTab::runRestaurantAdjust(const QString& routine)
{
    // The progress bar belongs to the centre and is looked up by name. The callback tests the
    // pointer on each call, so the adjustment also runs when no bar is found.
    auto* gauge = centre_.findChild<QProgressBar*>(u"Progresso"_s);
    const AdjustProgress progress = [gauge](int position, int count) {
        if (!gauge)
            return;
        // The maximum goes first because QProgressBar ignores a value outside its range: with the
        // maximum still at 10, a position of 11 would be dropped.
        gauge->setMaximum(count);
        gauge->setValue(position);
    };
    if (gauge)
        gauge->setValue(0);
    const bool service = routine == u"AjusteRuzavir"_s;
    const AdjustResult r = service ? AjusteRuzavir(hub_, progress) : AjusteMateriaPrima(hub_, progress);
    // A shop that charges no service is not touched, nor told.
    if (r.untouched)
        return;
    // A sale left as it was is no success: the user hears which and why.
    if (!r.failure.isEmpty()) {
        ui::ShowMessageBox(r.failure, u"Atenção"_s, u"OK"_s, 0, ui::clRed);
        return;
    }
    ui::ShowMessageBox(service ? u"Ajuste de Serviço concluído com sucesso"_s : u"Baixa de Matéria Prima concluída com sucesso"_s,
                       u"Sucesso"_s, u"OK"_s, 0, ui::clGreen);
}

// NomeArquivo receives two kinds of text: the name of a table for the GerarSqlTXT routine and a
// file path for the others. Cancelling either dialog leaves the field as it was.
void EspecialTab::CkEscolherArquivoClick()
{
    // The table export picks a table of the server's catalogue.
    if (especialRoutine(selectedItem()) == u"GerarSqlTXT"_s) {
        bool ok = false;
        // The false argument makes the choice read-only, so only a listed table can be picked, and
        // ok tells a choice from a cancelled dialog.
        const QString table = QInputDialog::getItem(this, u"Escolher Tabela"_s, u"Tabela"_s, exportableTables(hub_), 0,
                                                    false, &ok);
        if (ok && !table.isEmpty())
            c<QLineEdit>(u"NomeArquivo"_s)->setText(table);
        return;
    }
    const QString folder = QDir(hub_.programFolder()).filePath(u"MySql/Data"_s);
    // The stored filter may have the form "caption|pattern", while Qt expects the caption with the
    // pattern in parentheses. Only the part before the first bar is passed: "All (*.frm)|*.frm"
    // becomes "All (*.frm)", and "Arquivos(*.*)", which has no bar, goes through unchanged.
    const QString chosen = QFileDialog::getOpenFileName(this, {}, folder, fileFilter_.section(u'|', 0, 0));
    if (!chosen.isEmpty())
        c<QLineEdit>(u"NomeArquivo"_s)->setText(chosen);
    // A file dialog can change the working directory of the whole process, so it is set back to
    // the program folder even when no file was chosen.
    QDir::setCurrent(hub_.programFolder());
}

void EspecialTab::BtPrecosClick()
{
    shell::Screens::open(hub_, lookup::screens::EditarPrecos, {}, &centre_, u"Preços"_s);
}

void EspecialTab::Tipo60AClick()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The destructor removes the wait cursor on every way out, an exception included. Qt stacks
    // override cursors, so each one set needs exactly one restore.
    struct Restore {
        ~Restore() { QApplication::restoreOverrideCursor(); }
    } restore;
    shell::Screens::open(hub_, lookup::screens::EditarSint60A, {}, &centre_, u"Sintegra 60"_s);
}

// Operates the stock tab as a user would: it brings the page forward, selects the report, enters
// date and company, runs the report and returns the text RelInventarioGerencial gives.
// gerarSintegra hands it to the loader as a callback. The date and company ticks entered on the
// stock tab remain there afterwards.
QString EspecialTab::sintegraInventory(const QString& company)
{
    // The stock tab's fiscal inventory at the inventory date, of the chosen
    // company only; the page comes back here without starting over.
    auto* pages = centre_.findChild<QTabWidget*>(u"Rel"_s);
    // Lives until the function returns, so it covers both the move to the stock tab and the move
    // back. The pages still switch, but handlers of the page change signal do not run.
    const QSignalBlocker quiet(pages);
    pages->setCurrentWidget(centre_.stockTab());
    auto* titles = centre_.findChild<QListWidget*>(u"TipoRelatorioEstoque"_s);
    const auto fiscalInventory = titles->findItems(u"Inventário Fiscal"_s, Qt::MatchExactly);
    if (!fiscalInventory.isEmpty())
        titles->setCurrentItem(fiscalInventory.first());
    // Called after the title is selected and before date and companies are entered, so nothing it
    // does to those fields can undo them.
    centre_.TipoRelatorioEstoqueClickCheck();
    centre_.findChild<QLineEdit*>(u"FimMovimento"_s)->setText(c<QLineEdit>(u"DataInventario"_s)->text());
    if (!company.isEmpty()) {
        auto* companies = centre_.findChild<QListWidget*>(u"CbEmpresaEstoque"_s);
        // Each item is set, not just the matching one, so that ticks left from earlier use cannot
        // bring other companies in. Without a company the ticks stay as they are.
        for (int i = 0; i < companies->count(); ++i)
            companies->item(i)->setCheckState(companies->item(i)->text() == company ? Qt::Checked : Qt::Unchecked);
    }
    const QString table = RelInventarioGerencial(centre_, u"Sintegra"_s);
    pages->setCurrentWidget(this);
    return table;
}

// Of the options ticked on the page, this form takes only the inventory one; the others are read
// for the current form.
void EspecialTab::GerarSintegra2002() { gerarSintegra(false); }

void EspecialTab::GerarSintegraAtual() { gerarSintegra(true); }

// One procedure for both forms of the file. It checks the input, builds the filter, loads the
// data, builds the lines, writes the file and only then reports. With current set it also reads
// the ticked options and demands that the chosen company be ticked.
void EspecialTab::gerarSintegra(bool current)
{
    const QString nickname = shell::cfg::get(hub_.settings, shell::cfg::ApelidoUsuario);
    // A company is required whenever its field is shown. When the field is hidden, an empty
    // company goes into the request.
    if (!CbEmpresaTxt->isHidden() && CbEmpresaTxt->currentText().trimmed().isEmpty()) {
        ui::ShowMessageBox(current ? nickname + u", é necessário definir a Empresa !!!"_s : u"É necessário definir a Empresa !!!"_s,
                           u"Falta de Dados !!!"_s, u"OK"_s);
        CbEmpresaTxt->setFocus();
        ui::quietAbort();
    }
    auto* opcao = c<QListWidget>(u"CkSintegraOpcao"_s);
    // Searches by caption because the list is sorted and row numbers say nothing. A caption that
    // is not found counts as not ticked.
    auto ticked = [opcao](const QString& text) {
        const auto items = opcao->findItems(text, Qt::MatchExactly);
        return !items.isEmpty() && items.first()->checkState() == Qt::Checked;
    };
    // Keeps its default values for the 2002 form, as the block below fills it for the current form
    // only.
    fiscal::sintegra::Options options;
    if (current) {
        // The company must be one of the operational companies ticked.
        auto* gerencial = c<QListWidget>(u"CkEmpresaGerencial"_s);
        const QString chosen = CbEmpresaTxt->isHidden() ? QString() : CbEmpresaTxt->currentText().trimmed();
        if (!gerencial->isHidden() && !chosen.isEmpty()) {
            // An exact match is enough here, since companyOfTheList has already put the listed
            // spelling into the field when the run comes from RelatorioEspecial.
            const auto items = gerencial->findItems(chosen, Qt::MatchExactly);
            if (items.isEmpty() || items.first()->checkState() != Qt::Checked) {
                ui::ShowMessageBox(nickname + u", a empresa ["_s + chosen + u"] não está marcada em Empresa Operacional !!!"_s,
                                   u"Falta de Dados !!!"_s, u"OK"_s);
                gerencial->setFocus();
                ui::quietAbort();
            }
        }
        options.current = true;
        options.normal = ticked(u"Minha empresa é Normal"_s);
        options.noExit50 = ticked(u"Não Gerar ( Tipo 50 saída )"_s);
        options.no51 = ticked(u"Não Gerar ( Tipo 51 )"_s);
        options.no54 = ticked(u"Não Gerar ( Tipo 54 )"_s);
        options.no60 = ticked(u"Não Gerar ( Tipo 60 )"_s);
        options.no61 = ticked(u"Não Gerar ( Tipo 61 )"_s);
        options.no70 = ticked(u"Não Gerar ( Tipo 70 )"_s);
        options.no71 = ticked(u"Não Gerar ( Tipo 71 )"_s);
        options.no75 = ticked(u"Não Gerar ( Tipo 75 )"_s);
        options.zeroLeft = shell::cfg::isOn(hub_, shell::cfg::networkOption::SintegraZeroEsquerda);
        options.minas = shell::cfg::text(hub_.settings, shell::cfg::EstadoEmpresa) == u"MINAS GERAIS"_s;
    }
    const auto inventoryItems = opcao->findItems(u"Gerar Inventário ( Tipo 74 )"_s, Qt::MatchExactly);
    // Kept as a pointer because the tick is removed after loading. If the option is not found the
    // pointer is null and inventory is false, so it is not used again.
    QListWidgetItem* inventoryOption = inventoryItems.isEmpty() ? nullptr : inventoryItems.first();
    const bool inventory = inventoryOption && inventoryOption->checkState() == Qt::Checked;
    if (inventory) {
        auto* data = c<QLineEdit>(u"DataInventario"_s);
        shell::ValidateDateText(data->text(), u"a data do Inventário"_s, data);
    }
    centre_.MudaTitulo(u"Gerando Arquivo Sintegra"_s);
    MemoSintegra->clear();
    centre_.setSteps(0, 10);
    // Has to run before the request is filled, because the request takes DocumentFilter as this
    // call leaves it.
    FiltroEspecial();

    const QString company = CbEmpresaTxt->isHidden() ? QString() : CbEmpresaTxt->currentText().trimmed();
    fiscal::sintegra::Request request;
    request.company = company;
    request.multiEmpresa = shell::cfg::get(hub_.settings, shell::cfg::MultiEmpresa);
    request.start = c<QLineEdit>(u"InicioEspecial"_s)->text();
    request.end = c<QLineEdit>(u"FimEspecial"_s)->text();
    request.documentFilter = DocumentFilter;
    request.inventory = inventory;
    request.inventoryDate = c<QLineEdit>(u"DataInventario"_s)->text();
    request.options = options;
    if (inventory)
        request.inventoryTable = [this, company] { return sintegraInventory(company); };
    const fiscal::sintegra::Input input = fiscal::sintegra::loadSintegra2002(hub_, request);
    if (inventory) {
        // This clean-up stands before the failure check, so the inventory data is closed and the
        // stock title set back even when loading failed. The dataset lookup may give null, hence
        // the test.
        if (db::Query* q = centre_.data().dataset(u"Inventario"_s))
            q->close();
        // The stock tab shows its usual title again, and the option is
        // asked anew for the next file.
        auto* titles = centre_.findChild<QListWidget*>(u"TipoRelatorioEstoque"_s);
        const auto back = titles->findItems(u"Comparativo de Venda por Grupo"_s, Qt::MatchExactly);
        if (!back.isEmpty())
            titles->setCurrentItem(back.first());
        inventoryOption->setCheckState(Qt::Unchecked);
        FiltroEspecial();
    }
    // Data read in part make a wrong file: none is made, the old one stays.
    if (!input.failure.isEmpty()) {
        MemoSintegra->appendPlainText(input.failure);
        centre_.Restaurar();
        ui::ShowMessageBox(input.failure, u"Erro"_s, u"OK"_s);
        return;
    }
    centre_.setSteps(5, 10);
    const fiscal::sintegra::Output out = fiscal::sintegra::buildSintegra2002(input);
    for (const QString& line : out.memo)
        MemoSintegra->appendPlainText(line);
    // Refused lines do not stop the writing. They are listed on the page, the file is still made,
    // and the closing message becomes a red warning with their number.
    if (!out.refused.isEmpty()) {
        MemoSintegra->appendPlainText(u"O validador do Sintegra recusará este arquivo:"_s);
        for (const QString& line : out.refused)
            MemoSintegra->appendPlainText(line);
    }
    centre_.setSteps(9, 10);

    const QString folder = hub_.inProgramFolder(u"Txt"_s);
    const QString name = fiscal::sintegra::sintegraFileName(company);
    QString error;
    const bool written = fiscal::sintegra::writeSintegra2002(out, folder, name, &error);
    // Comes before the closing messages, so the centre is restored for a failed write as well as
    // for a finished file. The return after a loading failure makes its own call.
    centre_.Restaurar();
    if (!written) {
        ui::ShowMessageBox(error, u"Erro"_s, u"OK"_s);
        return;
    }
    const QString made = u"Arquivo ("_s + name + u") Gerado no Diretório ("_s + QDir::toNativeSeparators(folder) + u")"_s;
    // A file the validator refuses is no success: the page lists why.
    if (!out.refused.isEmpty()) {
        ui::ShowMessageBox(made + u", mas o validador do Sintegra o recusará: "_s + QString::number(out.refused.size())
                               + u" problema(s) listado(s) em Resultado da Validação do Sintegra !!!"_s,
                           u"Atenção"_s, u"OK"_s, 0, ui::clRed);
        return;
    }
    ui::ShowMessageBox(made, u"Sucesso"_s, u"OK"_s, 0, ui::clGreen);
}

} // namespace reports::internal
