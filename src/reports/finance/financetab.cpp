/*
 * Builds the finance page of the report centre, turns what the user set on it into a ledger
 * condition, and starts the chosen report. Picking an item in TipoRelatorio decides which fields
 * are shown and refills the option lists; running it looks up the routes for item, model and one
 * option and executes them in turn. A report calls back into FiltroRecPag, which reads the fields,
 * refuses bad input and opens the RecPag dataset, before it uses the filter. Widgets are looked up
 * by object name, so a name given in build must match its later uses.
 */
#include "reports/finance/financetab.h"
#include "reports/centre/output.h"
#include "reports/finance/financereports.h"
#include "reports/finance/costcentres.h"
#include "data/genericodb.h"
#include "platform/db/query.h"
#include "platform/ui/form.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "platform/ui/screen.h"
#include "reports/finance/financedue.h"
#include "reports/centre/menurelatorio.h"
#include "reports/centre/relarquivos.h"
#include "shell/cfg.h"
#include "shell/hub/clock.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"
#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

using namespace Qt::StringLiterals;

namespace reports::internal {

namespace {

// The order matters: the cost centre items keep the first nine entries by position, which drops
// Use Saldo Anterior, Conciliado and Não Conciliado. An entry inserted near the top would shift
// that cut.
const QStringList& standardTypeList()
{
    static const QStringList items = {u"A Receber"_s, u"A Receber com Atraso"_s, u"A Pagar"_s, u"A Pagar em atraso"_s,
                                      u"Comissão a Pagar"_s, u"Comissão Paga"_s, u"Fundos Perdidos"_s, u"Pago"_s,
                                      u"Recebido"_s, u"Use Saldo Anterior"_s, u"Conciliado"_s, u"Não Conciliado"_s};
    return items;
}

// Refills a check list; a text ending in "+" is ticked.
void refill(QListWidget* list, const QStringList& items)
{
    list->clear();
    for (QString text : items) {
        // The mark is cut off before the item is made: "Ordem de Nome+" becomes a ticked "Ordem de
        // Nome". A plus elsewhere is plain text, so "Atraso + a Receber" stays whole and unticked.
        const bool on = text.endsWith(u'+');
        if (on)
            text.chop(1);
        auto* item = new QListWidgetItem(text, list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }
}

QList<CheckItem> financeChecks(const QListWidget* list)
{
    QList<CheckItem> items;
    for (int i = 0; list && i < list->count(); ++i)
        items << CheckItem{list->item(i)->text(), list->item(i)->checkState() == Qt::Checked};
    return items;
}

void tickAll(QListWidget* list, bool on)
{
    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

} // namespace

// These texts are keys as well as captions: financeRoutesFor and TipoRelatorioClickCheck compare
// them exactly, so a caption changed here alone would leave its item without a route and without
// its fields.
const QStringList& financeItems()
{
    static const QStringList items = {
        u"Cliente"_s, u"Data de Pagamento"_s, u"Data de Vencimento"_s, u"Extrato por Cliente"_s,
        u"Pagamento de Funcionário"_s, u"Extrato de Limite por Cliente"_s, u"Faixa de Data"_s,
        u"Fatura Cartão Fidelidade"_s, u"Fluxo de Caixa"_s, u"Fluxo de Caixa por Emissão"_s, u"Forma de Pagamento"_s,
        u"Fornecedor"_s, u"% de Clientes por Indicação"_s, u"% de Clientes Potenciais por Indicação"_s,
        u"Gerar Arquivo para EQUIFAX"_s, u"Inadimplência por Cidade"_s, u"Inadimplência por Vendedor"_s,
        u"Master + Principal + Secundário"_s, u"Principal / Secundário"_s};
    return items;
}

// Collects the table rows that fit item and model. "Cliente" with "Sintético" gives RelClifor with
// the argument "Cliente,Sintetico"; "Fluxo de Caixa" with "Analítico" gives CprDataVencimento,
// which other items share. An unknown item, or a model its rows do not name, gives an empty list.
QList<FinanceRoute> financeRoutesFor(const QString& item, const QString& model, bool olharVendedorDaVenda)
{
    static const QString A = u"Analítico"_s, S = u"Sintético"_s, any;
    struct Row {
        QString item, model, routine, argument;
    };
    // An empty model holds for whichever button is checked. "+venda" and "-venda" are not models:
    // they split one item by the olharVendedorDaVenda option, so that one of the two rows holds
    // and the other does not.
    static const QList<Row> rows = {
        {u"% de Clientes por Indicação"_s, any, u"RelIndicacao"_s, {}},
        {u"% de Clientes Potenciais por Indicação"_s, any, u"RelIndicacaoPotencial"_s, {}},
        {u"Forma de Pagamento"_s, S, u"RelFormaPagamentoSintetico"_s, {}},
        {u"Forma de Pagamento"_s, A, u"RelFormaPagamentoAnalitico"_s, {}},
        {u"Fluxo de Caixa"_s, A, u"CprDataVencimento"_s, {}},
        {u"Fluxo de Caixa"_s, S, u"FluxoCaixaSintetico"_s, {}},
        {u"Fluxo de Caixa por Emissão"_s, any, u"FluxoCaixaEmissao"_s, {}},
        {u"Principal / Secundário"_s, A, u"CprPrincipalSecundarioAnalitico"_s, {}},
        {u"Principal / Secundário"_s, S, u"CprPrincipalSecundarioSintetico"_s, {}},
        {u"Cliente"_s, A, u"RelClifor"_s, u"Cliente,Analitico"_s},
        {u"Pagamento de Funcionário"_s, S, u"RelFuncionarioSintetico"_s, {}},
        {u"Pagamento de Funcionário"_s, A, u"RelFuncionarioAnalitico"_s, {}},
        {u"Extrato de Limite por Cliente"_s, any, u"RelLimiteCliente"_s, {}},
        {u"Fatura Cartão Fidelidade"_s, any, u"RelFaturaFidelidadeFinanceiro"_s, {}},
        {u"Cliente"_s, S, u"RelClifor"_s, u"Cliente,Sintetico"_s},
        {u"Fornecedor"_s, S, u"RelClifor"_s, u"Fornecedor,Sintetico"_s},
        {u"Fornecedor"_s, A, u"RelClifor"_s, u"Fornecedor,Analitico"_s},
        {u"Data de Vencimento"_s, any, u"CprDataVencimento"_s, {}},
        {u"Extrato por Cliente"_s, any, u"CprDataVencimento"_s, {}},
        {u"Data de Pagamento"_s, any, u"CprDataPagamento"_s, {}},
        {u"Inadimplência por Vendedor"_s, u"+venda"_s, u"ClienteInadimplenteVenda"_s, {}},
        {u"Inadimplência por Vendedor"_s, u"-venda"_s, u"ClienteInadimplente"_s, {}},
        {u"Inadimplência por Cidade"_s, any, u"CidadeInadimplente"_s, {}},
        {u"Gerar Arquivo para EQUIFAX"_s, any, u"GerarArquivoEQUIFAX"_s, {}},
        {u"Faixa de Data"_s, S, u"FaixaData"_s, u"Sintetico"_s},
        {u"Faixa de Data"_s, A, u"FaixaData"_s, u"Analitico"_s},
        {u"Master + Principal + Secundário"_s, any, u"RelMasterPrincipalSecundario"_s, {}},
    };
    QList<FinanceRoute> routes;
    for (const Row& r : rows) {
        if (r.item != item)
            continue;
        const bool holds = r.model.isEmpty() || r.model == model
                           || (r.model == u"+venda"_s && olharVendedorDaVenda)
                           || (r.model == u"-venda"_s && !olharVendedorDaVenda);
        if (holds)
            routes << FinanceRoute{r.routine, r.argument};
    }
    return routes;
}

// The order counts: loadLists finds by name the widgets that build has made, and the fields are
// laid out last. The explicit call settles them for the first item whether or not selecting the
// row has raised the signal.
FinanceTab::FinanceTab(shell::HubContext& hub, TMenuRelatorio& centre, QWidget* parent)
    : QWidget(parent), hub_(hub), centre_(centre)
{
    setObjectName(u"Contas"_s);
    build();
    loadLists();
    c<QListWidget>(u"TipoRelatorio"_s)->setCurrentRow(0);
    TipoRelatorioClickCheck(nullptr);
}

// Creates the fields of all the items at once; TipoRelatorioClickCheck later picks which to show.
// The signals are connected at the end, so filling the lists here sets off no handler of this tab.
void FinanceTab::build()
{
    auto* TipoRelatorio = new QListWidget(this);
    TipoRelatorio->setObjectName(u"TipoRelatorio"_s);
    TipoRelatorio->addItems(financeItems());
    TipoRelatorio->setMinimumWidth(250);
    auto* tipoCaption = ui::label(this, u"LbTipoRelatorio"_s, u"Tipo de Relatório"_s);

    auto checkList = [this](const QString& name) {
        auto* list = new QListWidget(this);
        list->setObjectName(name);
        return list;
    };
    auto* LbTipo = ui::label(this, u"LbTipo"_s, u"Dados a Processar"_s);
    auto* CbTipo = checkList(u"CbTipo"_s);
    refill(CbTipo, standardTypeList());
    auto* LbEspecial = ui::label(this, u"LbEspecial"_s, u"Especial"_s);
    auto* CbEspecial = checkList(u"CbEspecial"_s);
    for (QListWidget* list : {CbTipo, CbEspecial})
        list->setMinimumWidth(200);

    auto period = [this](const QString& name, const QString& caption, const QString& start, const QString& end) {
        auto* box = new QGroupBox(caption, this);
        box->setObjectName(name);
        QList<QWidget*> edits;
        for (const QString& e : {start, end}) {
            QLineEdit* edit = ui::edit(box, e, 90);
            // The character after the semicolon is the mask's blank, here a space, so an untouched
            // date displays two slashes among spaces and not an empty string.
            edit->setInputMask(u"99/99/9999; "_s);
            edits << edit;
        }
        ui::layout::Row{edits.at(0), edits.at(1)}.attachTo(box);
        return box;
    };
    auto* PeriodoEmissao = period(u"PeriodoEmissao"_s, u" Período de Emissão "_s, u"DocumentoInicio"_s, u"DocumentoFim"_s);
    auto* PeriodoVencimento =
        period(u"PeriodoVencimento"_s, u" Período do Vencimento "_s, u"VencimentoInicio"_s, u"VencimentoFim"_s);
    auto* PeriodoPagamento =
        period(u"PeriodoPagamento"_s, u" Período do Pagamento "_s, u"PagamentoInicio"_s, u"PagamentoFim"_s);

    auto* grupo = new QGroupBox(u" Selecão Específica "_s, this);
    grupo->setObjectName(u"GrupoEspecificoFinanceiro"_s);
    auto* grid = new QGridLayout(grupo);
    int rowNo = 0;
    // Puts a label and its field on the next grid row. The two are shown and hidden by separate
    // names later, so the label needs an object name of its own.
    auto add = [&](const QString& label, const QString& caption, QWidget* field) {
        grid->addWidget(ui::label(grupo, label, caption), rowNo, 0);
        grid->addWidget(field, rowNo, 1);
        ++rowNo;
    };
    add(u"LbCustoPrincipal"_s, u"Centro de Custo Principal"_s, ui::edit(grupo, u"CbCustoPrincipal"_s));
    add(u"LbCustoSecundario"_s, u"Centro de Custo Secundário"_s, ui::edit(grupo, u"CbCustoSecundario"_s));
    add(u"LbCliente"_s, u"Cliente [ Fantasia ]"_s, ui::edit(grupo, u"EdCliente"_s));
    add(u"LbFornecedor"_s, u"Fornecedor [ Fantasia ]"_s, ui::edit(grupo, u"EdFornecedor"_s));
    QComboBox* conta = ui::combo(grupo, u"ContaEspecifica"_s);
    conta->setEditable(true);
    add(u"LbContaEspecifica"_s, u"Conta Corrente "_s, conta);
    add(u"LbVendedor"_s, u"Funcionário / Vendedor"_s, ui::combo(grupo, u"EdVendedor"_s));
    add(u"LbFinAtividade"_s, u"Atividade"_s, ui::edit(grupo, u"EdFinAtividade"_s));
    add(u"LbFinCidade"_s, u"Cidade"_s, ui::edit(grupo, u"EdFinCidade"_s));
    add(u"LbFinBairro"_s, u"Bairro"_s, ui::edit(grupo, u"EdFinBairro"_s));
    // Stands under the same label as the seller combo: the staff payment item shows LbVendedor
    // with this list and hides the combo.
    auto* CbVendedorPagamento = new QListWidget(grupo);
    CbVendedorPagamento->setObjectName(u"CbVendedorPagamento"_s);
    grid->addWidget(CbVendedorPagamento, rowNo++, 1);
    auto* BtVendedorPagamento = ui::button(grupo, u"BtVendedorPagamento"_s, u"Marcar Todos"_s, Qt::NoFocus);
    grid->addWidget(BtVendedorPagamento, rowNo++, 1);

    auto* CprEmpresa = ui::label(this, u"CprEmpresa"_s, u"Empresa"_s);
    auto* CbEmpresa = checkList(u"CbEmpresa"_s);
    auto* BtEmpresaFinanceiro = ui::button(this, u"BtEmpresaFinanceiro"_s, u"Desmarcar Todos"_s, Qt::NoFocus);
    auto* LbForma = ui::label(this, u"LbForma"_s, u"Forma de Pagamento"_s);
    auto* CbForma = checkList(u"CbForma"_s);

    auto* GbVencimentoFatura = new QGroupBox(u"Vencimento:"_s, this);
    GbVencimentoFatura->setObjectName(u"GbVencimentoFatura"_s);
    QLineEdit* fatura = ui::edit(GbVencimentoFatura, u"EdVencimentoFatura"_s, 90);
    fatura->setInputMask(u"99/99/9999; "_s);
    ui::layout::Row{fatura}.attachTo(GbVencimentoFatura);

    auto* Modelo = new QGroupBox(u" Modelo "_s, this);
    Modelo->setObjectName(u"Modelo"_s);
    auto* CprAnalitico = new QRadioButton(u"Analítico"_s, Modelo);
    CprAnalitico->setObjectName(u"CprAnalitico"_s);
    auto* CprSintetico = new QRadioButton(u"Sintético"_s, Modelo);
    CprSintetico->setObjectName(u"CprSintetico"_s);
    CprSintetico->setChecked(true);
    auto* CprSuperSintetico = new QRadioButton(u"Super Sintético"_s, Modelo);
    CprSuperSintetico->setObjectName(u"CprSuperSintetico"_s);
    ui::layout::Column{CprSintetico, CprSuperSintetico, CprAnalitico}.attachTo(Modelo);

    using namespace ui::layout;
    Row{Column{tipoCaption, TipoRelatorio, Modelo},
        Column{LbTipo, CbTipo, LbEspecial, CbEspecial, CprEmpresa, CbEmpresa, BtEmpresaFinanceiro},
        Column{PeriodoEmissao, PeriodoVencimento, PeriodoPagamento, GbVencimentoFatura, LbForma, CbForma},
        Column{grupo, Stretch{}}}
        .attachTo(this);

    connect(TipoRelatorio, &QListWidget::currentRowChanged, this,
            ui::guarded([this, TipoRelatorio] { TipoRelatorioClickCheck(TipoRelatorio); }));
    // clicked answers the user alone: setChecked does not raise it, so choosing Sintético from
    // code does not refill CbEspecial. The row signal above, by contrast, also fires when code
    // changes the row.
    connect(CprAnalitico, &QRadioButton::clicked, this, ui::guarded([this] { CprAnaliticoClick(); }));
    connect(CprSintetico, &QRadioButton::clicked, this, ui::guarded([this] { CprSinteticoClick(); }));
    connect(BtEmpresaFinanceiro, &QPushButton::clicked, this, ui::guarded([this] { BtEmpresaFinanceiroClick(); }));
    connect(BtVendedorPagamento, &QPushButton::clicked, this, ui::guarded([this] { BtVendedorPagamentoClick(); }));
}

void FinanceTab::loadLists()
{
    // Reads one column into a check list, adding the plus that refill turns into a tick. When the
    // query reports that it could not open, the list is left empty and the loading goes on.
    auto fill = [this](QListWidget* list, db::Connection& connection, const QString& sql, const QString& column, bool on) {
        db::Query q(&connection);
        QStringList items;
        if (hub_.sql().OpenQueryRetrying(q, connection, sql, false))
            for (q.first(); !q.eof(); q.next())
                items << q.textOf(column) + (on ? u"+"_s : QString());
        refill(list, items);
    };
    fill(c<QListWidget>(u"CbEmpresa"_s), hub_.Tmp, u"select * from empresav"_s, u"DESCRICAO"_s, true);
    fill(c<QListWidget>(u"CbForma"_s), hub_.ZivaraRede,
         u"select descricao from formapag where descricao<>'' and descricao is not null order by descricao"_s,
         u"descricao"_s, true);
    // The staff and resellers in service; none chosen until the user picks
    // one, so that the defaulters of every seller are listed.
    auto* seller = c<QComboBox>(u"EdVendedor"_s);
    // Both queries name their column nome, so one loop serves staff and resellers. findText keeps
    // a name found in both from being listed twice, and a query that does not open adds nothing.
    db::Query q(&hub_.ZivaraRede);
    for (const QString& sql : {u"select nome from vendedor where demissao is null order by nome"_s,
                               u"select fantasia as nome from revenda where demissao is null order by fantasia"_s})
        if (hub_.sql().OpenQueryRetrying(q, hub_.ZivaraRede, sql, false))
            for (q.first(); !q.eof(); q.next())
                if (seller->findText(q.textOf(u"nome"_s)) < 0)
                    seller->addItem(q.textOf(u"nome"_s));
    // Adding to an empty combo makes its first entry current, so the choice has to be cleared
    // after the filling.
    seller->setCurrentIndex(-1);
}

QString FinanceTab::selectedItem() const
{
    const QListWidgetItem* item = c<QListWidget>(u"TipoRelatorio"_s)->currentItem();
    return item ? item->text() : QString();
}

// Returns the button's caption, which financeRoutesFor compares with its model names; the captions
// in build and the names in the table must agree.
QString FinanceTab::checkedModel() const
{
    for (const char* name : {"CprAnalitico", "CprSintetico", "CprSuperSintetico"})
        if (auto* r = c<QRadioButton>(QString::fromLatin1(name)); r->isChecked())
            return r->text();
    return {};
}

// Asks isHidden and not isVisible, so a field counts as shown even while its page or window is not
// on screen. One level up is checked too: a field in a hidden group box is not shown. The tab
// itself as parent is exempt, since a tab widget hides the pages that are not current.
bool FinanceTab::shown(const QString& name) const
{
    const QWidget* w = c<QWidget>(name);
    return w && !w->isHidden() && (!w->parentWidget() || w->parentWidget() == this || !w->parentWidget()->isHidden());
}

// An option absent from the current list counts as unticked, so callers may ask about the options
// of other items. The text must match exactly, without the plus used to tick it.
bool FinanceTab::especialTicked(const QString& option) const
{
    for (const CheckItem& i : financeChecks(c<QListWidget>(u"CbEspecial"_s)))
        if (i.text == option)
            return i.checked;
    return false;
}

bool FinanceTab::tipoTicked(const QString& option) const
{
    for (const CheckItem& i : financeChecks(c<QListWidget>(u"CbTipo"_s)))
        if (i.text.compare(option, Qt::CaseInsensitive) == 0)
            return i.checked;
    return false;
}

// Hides and resets the fields first and then lets the chosen item show its own, so what is visible
// does not depend on the item chosen before. Refilling CbTipo or CbEspecial drops the user's ticks
// there, while dates and texts typed into fields that are now hidden are kept.
void FinanceTab::TipoRelatorioClickCheck(QWidget* sender)
{
    Q_UNUSED(sender);
    hub_.clock().restartIdleTimer();
    auto show = [this](std::initializer_list<const char*> names, bool on) {
        for (const char* n : names)
            if (QWidget* w = c<QWidget>(QString::fromLatin1(n)))
                w->setVisible(on);
    };
    auto* emissao = c<QGroupBox>(u"PeriodoEmissao"_s);
    // Undoes the colour and title that the two indication items give this box.
    emissao->setStyleSheet({});
    emissao->setTitle(u" Período de Emissão "_s);
    show({"PeriodoEmissao", "PeriodoVencimento", "PeriodoPagamento", "BtVendedorPagamento", "CbVendedorPagamento",
          "LbCustoPrincipal", "CbCustoPrincipal", "LbCustoSecundario", "CbCustoSecundario", "LbFinAtividade",
          "EdFinAtividade", "LbFinBairro", "EdFinBairro", "LbFinCidade", "EdFinCidade", "LbForma", "CbForma",
          "LbCliente", "EdCliente", "LbFornecedor", "EdFornecedor", "LbVendedor", "EdVendedor", "LbContaEspecifica",
          "ContaEspecifica", "BtEmpresaFinanceiro"},
         false);
    // With a single company the list and its label stay hidden, and readFilterInput then reports
    // the companies as not visible.
    const bool multi = shell::cfg::get(hub_.settings, shell::cfg::MultiEmpresa);
    show({"CprEmpresa", "CbEmpresa"}, multi);
    show({"LbTipo", "CbTipo", "CprAnalitico"}, true);
    show({"GbVencimentoFatura", "GrupoEspecificoFinanceiro", "LbEspecial", "CbEspecial", "Modelo", "CprSuperSintetico"},
         false);

    auto* CbTipo = c<QListWidget>(u"CbTipo"_s);
    auto* CbEspecial = c<QListWidget>(u"CbEspecial"_s);
    CbEspecial->clear();
    auto full = [&] {
        show({"PeriodoEmissao", "PeriodoVencimento", "PeriodoPagamento", "GrupoEspecificoFinanceiro", "LbCustoPrincipal",
              "CbCustoPrincipal", "LbCustoSecundario", "CbCustoSecundario", "LbForma", "CbForma", "LbCliente", "EdCliente",
              "LbFornecedor", "EdFornecedor", "LbContaEspecifica", "ContaEspecifica", "BtEmpresaFinanceiro"},
             true);
        // The company toggle goes with the list it ticks.
        c<QWidget>(u"BtEmpresaFinanceiro"_s)->setVisible(multi);
    };
    auto standard = [&] { refill(CbTipo, standardTypeList()); };
    auto especial = [&](const QStringList& items) {
        refill(CbEspecial, items);
        show({"LbEspecial", "CbEspecial"}, true);
    };
    // With true, Sintético is chosen again; with false, the button checked before stays checked.
    // Analítico was made visible above and appears together with the box.
    auto modelo = [&](bool sinteticoChecked) {
        show({"Modelo", "CprSintetico"}, true);
        if (sinteticoChecked)
            c<QRadioButton>(u"CprSintetico"_s)->setChecked(true);
    };
    const QString item = selectedItem();
    if (item == u"Data de Vencimento"_s) {
        full(), standard();
        especial({u"Quebra de Página"_s});
        modelo(false);
        // This item alone offers Super Sintético, in place of Analítico. Its route accepts
        // whichever model is checked, so the choice does not change which routine runs.
        show({"CprSuperSintetico"}, true);
        show({"CprAnalitico"}, false);
    } else if (item == u"Data de Pagamento"_s) {
        full(), standard();
    } else if (item == u"Extrato por Cliente"_s) {
        full(), standard();
        modelo(false);
    } else if (item == u"Fluxo de Caixa"_s) {
        full(), standard();
        modelo(false);
        especial({u"Estilo Conta Bancária+"_s, u"Ordem Data Vencimento+"_s, u"Ordem Data Pagamento"_s});
    } else if (item == u"Fluxo de Caixa por Emissão"_s) {
        full(), standard();
        especial({u"Estilo Conta Bancária+"_s, u"Ordem Data Emissão+"_s});
    } else if (item == u"Forma de Pagamento"_s || item == u"Faixa de Data"_s) {
        full(), standard();
        modelo(true);
        if (item == u"Faixa de Data"_s)
            refill(CbTipo, {u"A Receber"_s, u"A Receber com Atraso"_s});
    } else if (item == u"Principal / Secundário"_s || item == u"Master + Principal + Secundário"_s) {
        full(), standard();
        if (item == u"Principal / Secundário"_s)
            modelo(false);
        // Replaces the list just filled by its first nine entries, which end at Recebido.
        refill(CbTipo, standardTypeList().mid(0, 9));
    } else if (item == u"% de Clientes por Indicação"_s) {
        full(), standard();
        refill(CbTipo, {u"A Receber"_s, u"A Receber com Atraso"_s, u"Recebido"_s, u"Conciliado"_s, u"Não Conciliado"_s});
        // For this item the emission period is titled as the customer's registration, and the
        // colour marks the change. readFilterInput passes the title on as emissionCaption, so the
        // new wording reaches the filter.
        emissao->setStyleSheet(u"QGroupBox#PeriodoEmissao { background-color: #FFFF80; }"_s);
        emissao->setTitle(u" Cadastro do Cliente "_s);
    } else if (item == u"% de Clientes Potenciais por Indicação"_s) {
        show({"LbTipo", "CbTipo"}, false);
        show({"PeriodoEmissao"}, true);
        emissao->setStyleSheet(u"QGroupBox#PeriodoEmissao { background-color: #FFFF80; }"_s);
        emissao->setTitle(u" Cadastro Cliente Potencial "_s);
    } else if (item == u"Fatura Cartão Fidelidade"_s) {
        full(), standard();
        refill(CbTipo, {u"A Receber+"_s, u"A Receber com Atraso+"_s, u"Recebido+"_s});
        show({"LbCliente", "EdCliente", "GbVencimentoFatura"}, true);
    } else if (item == u"Gerar Arquivo para EQUIFAX"_s) {
        full(), standard();
        refill(CbTipo, {u"A Receber"_s, u"A Receber com Atraso"_s, u"Fundos Perdidos"_s, u"Recebido"_s});
    } else if (item == u"Inadimplência por Cidade"_s) {
        full(), standard();
        refill(CbTipo, {u"A Receber"_s, u"A Receber com Atraso"_s, u"Fundos Perdidos"_s, u"Conciliado"_s,
                        u"Não Conciliado"_s});
    } else if (item == u"Inadimplência por Vendedor"_s) {
        full(), standard();
        show({"LbVendedor", "EdVendedor"}, true);
        especial({u"Com Histórico"_s, u"Olhar Vendedor da Venda"_s});
    } else if (item == u"Extrato de Limite por Cliente"_s) {
        // full is not called for this item, so the payment period, cost centres, payment forms and
        // customer fields stay hidden.
        refill(CbTipo, {u"A Receber+"_s, u"A Receber com Atraso+"_s});
        especial({u"Ordem de Nome+"_s, u"Ordem de Valor"_s});
        show({"PeriodoEmissao", "PeriodoVencimento", "GrupoEspecificoFinanceiro", "LbFinAtividade", "EdFinAtividade"},
             true);
    } else if (item == u"Pagamento de Funcionário"_s) {
        // Receivables, paid entries and commission owed come ticked; the two A Pagar types are
        // left for the user to add.
        refill(CbTipo, {u"A Receber+"_s, u"A Receber com Atraso+"_s, u"Pago+"_s, u"A Pagar"_s, u"A Pagar em atraso"_s,
                        u"Comissão a Pagar+"_s});
        especial({u"Ordem de Nome+"_s, u"Ordem de Valor"_s});
        show({"GrupoEspecificoFinanceiro", "PeriodoEmissao", "PeriodoVencimento", "Modelo", "CprSintetico", "LbVendedor",
              "CbVendedorPagamento", "BtVendedorPagamento"},
             true);
        // Takes back the company fields that the multi-company setting showed above, so the filter
        // input marks the company list as not visible for this report.
        show({"CprEmpresa", "CbEmpresa", "BtEmpresaFinanceiro", "EdVendedor"}, false);
        QStringList staff;
        db::Query q(&hub_.ZivaraRede);
        // Unlike the seller combo, this query also returns staff with a dismissal date, and no
        // resellers. The list is read again, unticked, when the item is chosen.
        if (hub_.sql().OpenQueryRetrying(q, hub_.ZivaraRede, u"select nome from vendedor order by nome"_s, false))
            for (q.first(); !q.eof(); q.next())
                staff << q.textOf(u"nome"_s);
        refill(c<QListWidget>(u"CbVendedorPagamento"_s), staff);
    } else if (item == u"Cliente"_s || item == u"Fornecedor"_s) {
        full();
        modelo(true);
        if (item == u"Cliente"_s) {
            show({"LbFinAtividade", "EdFinAtividade", "LbFinBairro", "EdFinBairro", "LbFinCidade", "EdFinCidade"}, true);
            refill(CbTipo, QStringList{u"Atraso + a Receber"_s} + standardTypeList());
        } else {
            standard();
        }
        especial({u"Ordem de Nome+"_s, u"Ordem de Valor"_s});
    }
}

// The two staff payment models have different options. Baixa Automática arrives unticked, so
// settling the ledger takes a deliberate tick after each click on this model.
void FinanceTab::CprAnaliticoClick()
{
    if (selectedItem() == u"Pagamento de Funcionário"_s)
        refill(c<QListWidget>(u"CbEspecial"_s), {u"Baixa Automática"_s});
}

// Puts the sort options back with name order ticked and removes Baixa Automática from the list, so
// especialTicked then answers false for it.
void FinanceTab::CprSinteticoClick()
{
    if (selectedItem() == u"Pagamento de Funcionário"_s)
        refill(c<QListWidget>(u"CbEspecial"_s), {u"Ordem de Nome+"_s, u"Ordem de Valor"_s});
}

void FinanceTab::BtEmpresaFinanceiroClick()
{
    auto* bt = c<QPushButton>(u"BtEmpresaFinanceiro"_s);
    const bool mark = bt->text() == u"Marcar Todos"_s;
    bt->setText(mark ? u"Desmarcar Todos"_s : u"Marcar Todos"_s);
    tickAll(c<QListWidget>(u"CbEmpresa"_s), mark);
}

void FinanceTab::BtVendedorPagamentoClick()
{
    auto* bt = c<QPushButton>(u"BtVendedorPagamento"_s);
    const bool mark = bt->text() == u"Marcar Todos"_s;
    bt->setText(mark ? u"Desmarcar Todos"_s : u"Marcar Todos"_s);
    tickAll(c<QListWidget>(u"CbVendedorPagamento"_s), mark);
}

// Gathers the tab's state into a plain structure without judging it; that is left to
// buildFinanceFilter. Hidden fields are read as well, and several of them travel with a flag that
// says whether they are shown.
FinanceFilterInput FinanceTab::readFilterInput(const QString& entryKind) const
{
    FinanceFilterInput in;
    in.entryKind = entryKind;
    // A report of another tab (the sales by city) takes the customer
    // fields alone: the ledger's kinds, periods and their refusals are this
    // tab's own, and its caption stays the other tab's.
    const auto* pages = centre_.findChild<QTabWidget*>(u"Rel"_s);
    in.financeTab = !pages || pages->currentWidget() == this;
    if (!in.financeTab) {
        in.caption = centre_.filter().textoFiltro;
        // isVisibleTo tells whether the city field would show if the stock tab did, whichever page
        // is current.
        if (auto* city = centre_.findChild<QLineEdit*>(u"EdCidade"_s))
            in.cidadeEstoque = {city->text(), city->isVisibleTo(centre_.stockTab())};
    }
    in.workingDate = shell::cfg::get(hub_.settings, shell::cfg::DataDisplay);
    in.typesVisible = shown(u"CbTipo"_s);
    in.types = financeChecks(c<QListWidget>(u"CbTipo"_s));
    // displayText keeps the mask's blanks, so day, month and year stay at fixed positions; text()
    // would drop the blanks of a partly filled date.
    auto text = [this](const QString& name) { return c<QLineEdit>(name)->displayText(); };
    in.emission = {text(u"DocumentoInicio"_s), text(u"DocumentoFim"_s)};
    in.due = {text(u"VencimentoInicio"_s), text(u"VencimentoFim"_s)};
    in.payment = {text(u"PagamentoInicio"_s), text(u"PagamentoFim"_s)};
    in.emissionCaption = c<QGroupBox>(u"PeriodoEmissao"_s)->title();
    in.custoPrincipal = c<QLineEdit>(u"CbCustoPrincipal"_s)->text();
    in.custoSecundario = c<QLineEdit>(u"CbCustoSecundario"_s)->text();
    in.formsVisible = shown(u"CbForma"_s);
    in.forms = financeChecks(c<QListWidget>(u"CbForma"_s));
    in.companiesVisible = shown(u"CbEmpresa"_s);
    in.companies = financeChecks(c<QListWidget>(u"CbEmpresa"_s));
    // The ledger rows of the companies the user may see: unticking every
    // company of his list (or an item that hides the list) leaves out no
    // company of his, and takes in none of the others.
    in.visibleCondition = data::moduleOf(hub_).visibleCompaniesOnly();
    in.cliente = c<QLineEdit>(u"EdCliente"_s)->text();
    in.fornecedor = c<QLineEdit>(u"EdFornecedor"_s)->text();
    in.conta = c<QComboBox>(u"ContaEspecifica"_s)->currentText();
    in.atividade = {c<QLineEdit>(u"EdFinAtividade"_s)->text(), shown(u"EdFinAtividade"_s)};
    in.cidade = {c<QLineEdit>(u"EdFinCidade"_s)->text(), shown(u"EdFinCidade"_s)};
    in.bairro = {c<QLineEdit>(u"EdFinBairro"_s)->text(), shown(u"EdFinBairro"_s)};
    return in;
}

// Builds the filter from the tab, refuses or publishes it, and opens RecPag with it. The result
// stays in filter_ for the condition and caption that reports use afterwards, so this call has to
// come first in a report. entryKind goes into the filter input unchanged and may be empty, as the
// analytic staff report passes it.
void FinanceTab::FiltroRecPag(const QString& entryKind)
{
    filter_ = buildFinanceFilter(readFilterInput(entryKind));
    // invalidDateEdit is the object name of the offending field, which leads back to its widget
    // for the validation. Both refusals stand before the condition is handed to the centre.
    if (!filter_.invalidDateEdit.isEmpty()) {
        QLineEdit* edit = c<QLineEdit>(filter_.invalidDateEdit);
        shell::ValidateDateText(edit->displayText(), filter_.invalidDateLabel, edit);
        ui::quietAbort();
    }
    if (!filter_.refusal.isEmpty()) {
        // Override cursors stack, so the loop takes off each one; after a single call a nested
        // wait cursor would remain over the message box.
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
        ui::ShowMessageBox(filter_.refusal, u"Atenção"_s, u"OK"_s);
        ui::quietAbort();
    }
    centre_.FiltroFinanceiro = filter_.condition;
    centre_.FiltroClienteFinanceiro = filter_.customerCondition;
    db::Query* recpag = centre_.data().dataset(u"RecPag"_s);
    hub_.sql().OpenOrStop(*recpag, hub_.ZivaraRede, u"recpag"_s, u"select * from recpag where "_s + filter_.condition);
}

// The log and the last report are cleared before the selection is checked, so a run without a
// chosen item does not leave the previous results standing.
void FinanceTab::RelatorioContas()
{
    ran_.clear();
    lastReport.reset();
    const QString item = selectedItem();
    if (item.isEmpty())
        return;
    for (const FinanceRoute& r : financeRoutesFor(item, checkedModel(), especialTicked(u"Olhar Vendedor da Venda"_s)))
        runRoute(r);
}

// Calls CprDataVencimento directly and offers other names first to the finance reports, then to
// the cost centre reports. The first that returns true ends the search; a name both turn down is
// noted as unrouted.
void FinanceTab::runRoute(const FinanceRoute& route)
{
    ran_ << route.routine;
    centre_.data().title = selectedItem();
    centre_.data().analytic = c<QRadioButton>(u"CprAnalitico"_s)->isChecked();
    // The destructor calls Restaurar however the function is left, including by an exception that
    // unwinds out of a report.
    struct Cleanup {
        TMenuRelatorio& centre;
        ~Cleanup() { centre.Restaurar(); }
    } cleanup{centre_};
    if (route.routine == u"CprDataVencimento"_s)
        CprDataVencimento(hub_, centre_, *this);
    else if (!runFinanceReport(hub_, centre_, *this, route.routine, route.argument)
             && !runCostCentreReport(hub_, centre_, *this, route.routine))
        noteUnrouted(selectedItem(), route.routine);
}

} // namespace reports::internal
