// The workshop screen's frame: its controls, the configuration and rights
// read when it opens, the enabling rule, the keys and the closing.
#include "workshop/oficinaservico.h"
#include "data/documentkinds.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/ui/form.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/querygridmodel.h"
#include "platform/ui/quietabort.h"
#include "shell/cfg.h"
#include "shell/components/calculadora.h"
#include "shell/components/registergrid.h"
#include "shell/components/windowhelpers.h"
#include "shell/menu/screenkeys.h"
#include "shell/menu/screens.h"
#include "shell/hub/context.h"
#include "shell/hub/datasetlists.h"
#include "shell/hub/rights.h"
#include "shell/routines/conversions.h"
#include <QCloseEvent>
#include <QComboBox>
#include <QCompleter>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QRegularExpression>
#include <QScrollBar>
#include <QHeaderView>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QResizeEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

namespace workshop::internal {

using namespace Qt::StringLiterals;
namespace cfg = shell::cfg;

namespace {

// The header fields: the edit's name, its field, its caption.
struct CampoCabecalho {
    const char* nome;
    const char* campo;
    const char* legenda;
};
constexpr CampoCabecalho kCampos[] = {
    {"DbNomeCliente", "CLIENTE", "Cliente [F3]"},       {"OsData", "DATA", "Data"},
    {"DbNomeVendedor", "VENDEDOR", "Funcionário"},       {"DbPercentual", "COMISSAO", "% Comissão"},
    {"DbComissao", "VLCOMISSAO", "Comissão em "},        {"DbPrevisao", "PREVISAOSERVICO", "Previsão"},
    {"DbConclusao", "CONCLUSAOSERVICO", "Conclusão"},    {"DbDefeitoReclamado", "DEFEITORECLAMADO", "Defeito"},
    {"CbTipo", "TIPOSERVICO", "Situação"},               {"OsFiscal", "NF", "N.Fiscal"},
    {"DbOperador", "OPERADOR", "Operador"},              {"DbKm", "KM", "Km"},
    {"DbDescontoTotal", "DESCONTOTOTAL", "+ Descontos "}, {"DbAcrescimoTotal", "ACRESCIMOTOTAL", "Acréscimo R$ ...........:"},
    {"DbTotal", "TOTAL", "Total Geral "},                {"DbLivre", "OBSERVACAO", "LIVRE"},
};

// The object kinds: the register button's caption and hint, and whether "Km" shows.
struct TipoObjeto {
    const char* tipo;
    const char* legenda;
    const char* dica;
    bool km;
};
constexpr TipoObjeto kTipos[] = {
    {"VEICULO", "&Veículos", "Cadastro de Veículos", true},        {"IMPRESSORA", "Impressora", "Cadastro de Impressoras", false},
    {"INFORMATICA", "&Micros", "Cadastro de Equipamentos", false}, {"MOTO", "&Motos", "Cadastro de Motos", true},
    {"REFRIGERACAO", "&Refrigeração", "Cadastro de Aparelhos", false},
    {"CELULAR", "&Celular", "Cadastro de Equipamentos", false},    {"FAX", "&Fax", "Cadastro de Equipamentos", false},
};

const char* const kImpressaoPagina[] = {
    "Carta Rápido", "Certificado de Garantia", "Certificado de Garantia CCE", "Nota de Serviço Zivara",
    "Nota Fiscal de Produtos e Serviços", "Nota Fiscal de Serviços", "Nota Fiscal de Serviços e Produtos",
    "Nota serviço concluído só com valor total", "Nota Simples com Matéria Prima", "Ordem de Serviço / Orçamento via Email",
    "Ordem de Serviço Frente e Verso", "Recibo de Entrega", "Serviço Aberto", "Serviço Aberto com via pro Cliente",
    "Serviço Aberto com via pro Cliente com Linhas em Baixo", "Serviço Aberto com via pro Cliente com Produtos",
    "Serviço Aberto com via pro Cliente sem Linhas", "Serviço Aberto sem Linhas"};
const char* const kImpressaoBobina[] = {"Ordem de Serviço ( Bobina )", "Ordem de Serviço Externa ( Bobina )",
                                        "Recebimento de Equipamento ( Bobina )", "Recibo de Chamado Técnico ( Bobina )"};

} // namespace

TOficinaServico::TOficinaServico(shell::HubContext& hub, QWidget* parent) : ui::Screen(parent), hub_(hub)
{
    setObjectName(u"OficinaServico"_s);
    setAttribute(Qt::WA_DeleteOnClose);
    db_ = std::make_unique<TOficinaDb>(hub_, *this);
    buildScreen();
    Relogio = new QTimer(this);
    Relogio->setInterval(60000);
    connect(Relogio, &QTimer::timeout, this, [this] {
        Relogio_->setText(cfg::get(hub_.settings, cfg::DataHoraDisplay));
    });
}

TOficinaServico::~TOficinaServico()
{
    // The window hides after this part is gone: a field it leaves then
    // (editingFinished on the focus going) must not call back into it.
    for (QWidget* w : findChildren<QWidget*>())
        w->blockSignals(true);
}

QString TOficinaServico::nick() const { return cfg::get(hub_.settings, cfg::ApelidoUsuario); }

void TOficinaServico::guard(const std::function<void()>& f) { ui::runGuarded(f); }

// ------------------------------------------------------------------ building

void TOficinaServico::buildScreen()
{
    auto* top = new QWidget(this);
    auto* tools = new QWidget(this);
    auto* items = new QWidget(this);
    buildHeader(top);
    buildToolbar(tools);
    buildItems(items);
    buildPrintPanel();
    buildPricePanel();
    buildCouponPanel();
    buildEmailPanel();
    buildStartPanel();
    using namespace ui::layout;
    Column{Margins{4, 4, 4, 4}, tools, top, with(items).stretch(1)}.attachTo(this);
}

void TOficinaServico::buildHeader(QWidget* area)
{
    OsNumero = ui::edit(area, u"OsNumero"_s, 130);
    OsNumero->setInputMask(u">aa-00000000/00;_"_s);
    OsNumero->setText(QString());
    LbEmpresa = ui::label(area, u"LbEmpresa"_s, u"Empresa"_s);
    CbEmpresa = ui::combo(area, u"CbEmpresa"_s);
    LbPlaca = ui::label(area, u"LbPlaca"_s, u"Placa"_s);
    DbPlaca = ui::edit(area, u"DbPlaca"_s, 110);
    SugestaoPlaca = ui::button(area, u"SugestaoPlaca"_s, u"+"_s, Qt::NoFocus);
    SugestaoPlaca->setToolTip(u"Sugerir Número, a sugestão só funciona se o campo estiver branco !!!"_s);
    Veiculos = ui::button(area, u"Veiculos"_s, u"&Veículos"_s, Qt::NoFocus);
    DescPercentual = ui::edit(area, u"DescPercentual"_s, 60);
    DescPercentual->setText(u"0,00"_s);
    RatiarDesconto = ui::button(area, u"RatiarDesconto"_s, u"Ratiar"_s, Qt::NoFocus);
    RatiarDesconto->setToolTip(u"Distribuir Desconto Total"_s);
    connect(RatiarDesconto, &QPushButton::clicked, this, [this] { guard([this] { RatiarDescontoClick(); }); });
    Relogio_ = ui::label(area, u"Relogio"_s);

    for (QLineEdit* e : {OsNumero, DbPlaca, DescPercentual})
        e->installEventFilter(this);
    connect(OsNumero, &QLineEdit::editingFinished, this, [this] { guard([this] { OsNumeroExit(); }); });
    // The focus given back to the number box (after a print, a panel, a
    // window over the screen) keeps the document shown; typing another
    // number leaves it.
    connect(OsNumero, &QLineEdit::textEdited, this, [this] {
        if (Gravar->isEnabled())
            guard([this] { OsNumeroEntrou(); });
    });
    connect(DescPercentual, &QLineEdit::editingFinished, this, [this] { guard([this] { DescPercentualExit(); }); });
    connect(Veiculos, &QPushButton::clicked, this, [this] { guard([this] { VeiculosClick(); }); });
    connect(SugestaoPlaca, &QPushButton::clicked, this, [this] { guard([this] { SugestaoPlacaClick(); }); });

    auto* grid = new QGridLayout(area);
    grid->setContentsMargins(0, 0, 0, 0);
    // The number's line is a row of its own: its fixed widths do not widen
    // the columns of the fields below.
    auto* linhaNumero = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{ui::label(area, u"LbNumero"_s, u"Número"_s), OsNumero, LbEmpresa, CbEmpresa,
                                                       LbPlaca, DbPlaca, SugestaoPlaca, Veiculos,
                                                       ui::label(area, u"LbDesc"_s, u"Desc %"_s), DescPercentual, RatiarDesconto})
        linhaNumero->addWidget(w);
    linhaNumero->addStretch(1);
    linhaNumero->addWidget(Relogio_);
    grid->addLayout(linhaNumero, 0, 0, 1, 12);
    // The four columns of fields share the width alike.
    for (const int c : {1, 2, 4, 5, 7, 8, 10, 11})
        grid->setColumnStretch(c, 1);
    // The situation's picture and title open the table of situations.
    Situacao = ui::button(area, u"Situacao"_s, u"..."_s, Qt::NoFocus);
    Situacao->setToolTip(u"Click aqui para Editar a Tabela de Categoria"_s);
    int n = 0;
    for (const CampoCabecalho& c : kCampos) {
        const int row = 1 + n / 4, at = (n % 4) * 3;
        ++n;
        QString legenda = QString::fromUtf8(c.legenda);
        if (legenda.endsWith(u' '))
            legenda += cfg::get(hub_.settings, cfg::GlobalMoeda);
        auto* e = ui::edit(area, QString::fromLatin1(c.nome));
        auto* lb = ui::label(area, u"Lb"_s + QString::fromLatin1(c.nome).mid(2), legenda);
        lb->setBuddy(e);
        const QString campo = QString::fromLatin1(c.campo);
        grid->addWidget(lb, row, at);
        if (campo == u"TIPOSERVICO"_s) {
            lb->setToolTip(Situacao->toolTip());
            lb->installEventFilter(this);
            grid->addWidget(e, row, at + 1);
            grid->addWidget(Situacao, row, at + 2);
        } else {
            grid->addWidget(e, row, at + 1, 1, 2);
        }
        campos_.insert(campo, e);
        e->installEventFilter(this);
        e->setEnabled(false);
        connect(e, &QLineEdit::editingFinished, this, [this, campo, e] {
            if (e->isModified())
                guard([&] { digitarCabecalho(campo, e); });
        });
    }
    // A date and time shows whole in its field.
    for (const QString& campo : {u"DATA"_s, u"PREVISAOSERVICO"_s, u"CONCLUSAOSERVICO"_s}) {
        QLineEdit* e = campos_.value(campo);
        e->setMinimumWidth(e->fontMetrics().horizontalAdvance(u"99/99/9999 99:99:99"_s) + 16);
    }
    OsFiscal = campos_.value(u"NF"_s);
    DbKm = campos_.value(u"KM"_s);
    DbConclusao = campos_.value(u"CONCLUSAOSERVICO"_s);
    campos_.value(u"OPERADOR"_s)->setReadOnly(true);
    campos_.value(u"TOTAL"_s)->setReadOnly(true);
    connect(Situacao, &QPushButton::clicked, this, [this] { guard([this] { SituacaoClick(); }); });
    LbFiscal = area->findChild<QLabel*>(u"LbFiscal"_s);
    LbKm = area->findChild<QLabel*>(u"LbKm"_s);
    LbConclusao = area->findChild<QLabel*>(u"LbConclusao"_s);

    // The object panel: the register's fields of the plate.
    PnVeiculo = ui::panel(area, u"PnVeiculo"_s);
    auto* objeto = new QHBoxLayout(PnVeiculo);
    objeto->setContentsMargins(0, 0, 0, 0);
    for (auto [lb, e, nome, legenda] :
         {std::tuple{&LbMarca, &DbMarca, "Marca", "Marca"}, std::tuple{&LbModelo, &DbModelo, "Modelo", "Modelo"},
          std::tuple{&LbAno, &DbAno, "Ano", "Ano"}, std::tuple{&LbCor, &DbCor, "Cor", "Cor"},
          std::tuple{&LbChassi, &DbChassi, "Chassi", "Chassi"}, std::tuple{&LbDescricao, &DbDescricao, "Descricao", "Descrição"}}) {
        *e = ui::edit(PnVeiculo, u"Db"_s + QString::fromLatin1(nome));
        (*e)->setReadOnly(true);
        *lb = ui::label(PnVeiculo, u"Lb"_s + QString::fromLatin1(nome), QString::fromUtf8(legenda));
        objeto->addWidget(*lb);
        objeto->addWidget(*e);
    }
    grid->addWidget(PnVeiculo, 1 + (n + 3) / 4, 0, 1, 12);
}

void TOficinaServico::buildToolbar(QWidget* area)
{
    struct Botao {
        QPushButton** b;
        const char* nome;
        const char* legenda;
        const char* dica;
    };
    const Botao botoes[] = {
        {&OSNovo, "OSNovo", "Ordem de Serviço Nova", "Ordem de Serviço Nova"},
        {&ORNovo, "ORNovo", "Orçamento Novo", "Orçamento Novo"},
        {&Incluir, "Incluir", "Incluir", "Incluir"},
        {&Gravar, "Gravar", "&Salvar", "Gravar"},
        {&Cancelar, "Cancelar", "Cance&lar", "Cancelar"},
        {&BtAgenda, "BtAgenda", "Agenda", "Telefones / Anotações"},
        {&ImpFiscal, "ImpFiscal", "Cupom", "Impressão de Cupom Fiscal"},
        {&Converter, "Converter", "F10 Converte", "Converter"},
        {&BtBoleto, "BtBoleto", "Boleto", "Emitir Boleto Bancário"},
        {&BtHistorico, "BtHistorico", "Histórico", "Histórico do Objeto"},
        {&BtIntervencao, "BtIntervencao", "&Intervenção", "Intervenção de Impressora Fiscal"},
        {&Kit, "Kit", "&Kit", "Kit de Produtos"},
        {&ImprimirNota, "ImprimirNota", "F9 Imprimir", "Impressão"},
        {&Busca, "Busca", "F8 Busca", "Localizar"},
        {&Calcular, "Calcular", "F6 Cálculo", "Calculadora"},
        {&ComoPagar, "ComoPagar", "F5 Pagamento", "Forma de Pagamento"},
        {&Excluir, "Excluir", "F4 Excluir", "Excluir "},
        {&VerCliente, "VerCliente", "F3 Clientes", "Ver CLiente"},
        {&VerProdutos, "VerProdutos", "F2  Produtos", "Pesquisar Produtos"},
        {&Saida, "Saida", "Esc", "Saída "},
    };
    // Two rows of buttons, each no wider than its caption.
    auto* rows = new QGridLayout(area);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(2);
    int i = 0;
    for (const Botao& b : botoes) {
        *b.b = ui::button(area, QString::fromLatin1(b.nome), QString::fromUtf8(b.legenda), Qt::NoFocus);
        (*b.b)->setToolTip(QString::fromUtf8(b.dica));
        rows->addWidget(*b.b, i / 10, i % 10);
        ++i;
    }
    setEscapeButton(Saida);
    connect(OSNovo, &QPushButton::clicked, this, [this] { guard([this] { OSNovoClick(); }); });
    connect(ORNovo, &QPushButton::clicked, this, [this] { guard([this] { ORNovoClick(); }); });
    connect(Incluir, &QPushButton::clicked, this, [this] { guard([this] { IncluirClick(); }); });
    connect(Gravar, &QPushButton::clicked, this, [this] { guard([this] { GravarClick(); }); });
    connect(Cancelar, &QPushButton::clicked, this, [this] { guard([this] { CancelarClick(); }); });
    connect(Converter, &QPushButton::clicked, this, [this] { guard([this] { ConverterClick(); }); });
    connect(VerCliente, &QPushButton::clicked, this, [this] { guard([this] { VerClienteClick(); }); });
    connect(Busca, &QPushButton::clicked, this, [this] { guard([this] { BuscaClick(); }); });
    connect(Kit, &QPushButton::clicked, this, [this] { guard([this] { KitClick(); }); });
    connect(VerProdutos, &QPushButton::clicked, this, [this] { guard([this] { EstokClick(); }); });
    connect(Excluir, &QPushButton::clicked, this, [this] { guard([this] { ExcluirClick(); }); });
    connect(Saida, &QPushButton::clicked, this, [this] { close(); });
    connect(BtAgenda, &QPushButton::clicked, this, [this] { guard([this] { shell::Screens::open(hub_, comms::screens::TAgenda, {}, this); }); });
    connect(Calcular, &QPushButton::clicked, this, [this] { guard([this] { shell::ShowCalculator(hub_, u"M"_s); }); });
    connect(ComoPagar, &QPushButton::clicked, this, [this] { guard([this] { ComoPagarClick(); }); });
    connect(ImpFiscal, &QPushButton::clicked, this, [this] { guard([this] { ImpFiscalClick(); }); });
    connect(BtBoleto, &QPushButton::clicked, this, [this] { guard([this] { BtBoletoClick(); }); });
    connect(ImprimirNota, &QPushButton::clicked, this, [this] { guard([this] { ImprimirNotaClick(); }); });
    // The intervention table is the lookup window's.
    connect(BtIntervencao, &QPushButton::clicked, this,
            [this] { guard([this] { shell::Screens::open(hub_, lookup::screens::EditarIntervencao, {}, this); }); });
    connect(BtHistorico, &QPushButton::clicked, this, [this] { guard([this] { BtHistoricoClick(); }); });
}

void TOficinaServico::buildItems(QWidget* area)
{
    const auto dinheiro = [](const db::Field& f) { return f.isNull() ? QString() : shell::FormatNumberText(f.asFloat(), 2); };
    itens_ = new ui::QueryGridModel(this);
    itens_->bind(db_->OsDetalhe, {{.field = u"CODIGO"_s, .title = u"Código"_s, .editable = true},
                                  {.field = u"CODIGOFORNECEDOR"_s, .title = u"Cód.Fábrica"_s, .editable = true},
                                  {.field = u"DESCRICAO"_s, .title = u"Descrição"_s, .editable = true},
                                  {.field = u"QTDE"_s, .title = u"Qtde"_s, .editable = true, .alignment = Qt::AlignRight},
                                  {.field = u"UNIDADE"_s, .title = u"Un"_s, .editable = true},
                                  {.field = u"PRECOVENDA"_s, .title = u"R$ Unitário"_s, .editable = true, .alignment = Qt::AlignRight,
                                   .text = dinheiro},
                                  {.field = u"DESCONTO"_s, .title = u"Desc %"_s, .editable = true, .alignment = Qt::AlignRight},
                                  {.field = u"TOTAL"_s, .title = u"Total"_s, .alignment = Qt::AlignRight, .text = dinheiro},
                                  {.field = u"VENDEDOR"_s, .title = u"Funcionário"_s, .editable = true}});
    itens_->setCellEditor([this](int row, const QString& field, const QString& text) {
        db::Query& d = db_->OsDetalhe;
        if (!db::editing(d) && row >= 0 && row < d.recordCount())
            d.moveTo(row + 1);
        // A point typed in a price is the decimal comma.
        db_->digitar(d, field, field == u"PRECOVENDA"_s || field == u"PRECOUNITARIO"_s ? QString(text).replace(u'.', u',') : text);
        return true;
    });
    DbgVenda = ui::gridView(area, u"DbgVenda"_s, itens_);
    shell::storeCellOnEnter(DbgVenda);
    DbgVenda->installEventFilter(this);
    // A click on a title lists the items in that column's order.
    connect(DbgVenda->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int coluna) { guard([this, coluna] { OrdenarItens(coluna); }); });
    pagamentos_ = new ui::QueryGridModel(this);
    pagamentos_->bind(db_->RecPag, {{.field = u"DOCUMENTO"_s, .title = u"Documento"_s},
                                    {.field = u"DATAVENCIMENTO"_s, .title = u"Vencimento"_s},
                                    {.field = u"VALORPREVISTO"_s, .title = u"Valor"_s, .alignment = Qt::AlignRight, .text = dinheiro},
                                    {.field = u"DATAPAGAMENTO"_s, .title = u"Pagamento"_s}});
    DbgRecPag = ui::gridView(area, u"DbgRecPag"_s, pagamentos_);
    DbgRecPag->setFocusPolicy(Qt::NoFocus);
    DbgRecPag->installEventFilter(this);
    // A document number shows whole; the payment's date takes the room left.
    DbgRecPag->setWordWrap(false);
    // The columns share the grid's width: no column beyond its right edge.
    ajustarColunas(DbgVenda, 2, {u"XXXXXXXXXX"_s, u"XXXXXXXXXX"_s, {}, u"99999"_s, u"UN"_s, u"99999,99"_s, u"99,99"_s, u"99999,99"_s, u"XXXXXXXX"_s});
    ajustarColunas(DbgRecPag, 3, {u"MM-00000000/00-F00"_s, u"99/99/99"_s, u"999,99"_s, u"99/99/99"_s});
    for (auto [grade, modelo] : {std::pair{DbgVenda, itens_}, std::pair{DbgRecPag, pagamentos_}}) {
        QTableView* g = grade;
        connect(modelo, &QAbstractItemModel::modelReset, g, [this, g] { ajustarColunas(g); });
    }
    coresDasGrades();
    // The current item's service start and end.
    DbInicio = ui::edit(area, u"DbInicio"_s, 130);
    DbFim = ui::edit(area, u"DbFim"_s, 130);
    for (auto [e, campo] : {std::pair{DbInicio, u"INICIOSERVICO"_s}, std::pair{DbFim, u"TERMINOSERVICO"_s}}) {
        e->installEventFilter(this);
        connect(e, &QLineEdit::editingFinished, this, [this, edit = e, column = campo] {
            if (!edit->isModified())
                return;
            edit->setModified(false);
            guard([&] {
                if (!db_->OsDetalhe.isOpen() || (db_->OsDetalhe.isEmpty() && !db::editing(db_->OsDetalhe)))
                    return;
                db_->digitar(db_->OsDetalhe, column, edit->text());
            });
            mostrarServico();
        });
    }
    // The dataset follows the item chosen in the grid while no item is typed.
    connect(DbgVenda->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& i) {
        db::Query& d = db_->OsDetalhe;
        if (i.isValid() && d.isOpen() && !db::editing(d) && i.row() < d.recordCount() && d.recNo() != i.row() + 1)
            d.moveTo(i.row() + 1);
        mostrarServico();
    });
    using namespace ui::layout;
    Column{Row{with(DbgVenda).stretch(5), with(DbgRecPag).stretch(3)},
           Row{ui::label(area, u"LbInicio"_s, u"Início Serviço"_s), DbInicio, ui::label(area, u"LbFim"_s, u"Fim do Serviço"_s), DbFim,
               Stretch{}}}
        .attachTo(area);
}

void TOficinaServico::buildPrintPanel()
{
    PnImpressao = ui::panel(this, u"PnImpressao"_s);
    PnImpressao->setFrameShape(QFrame::Box);
    TipoImpressao = new QListWidget(PnImpressao);
    TipoImpressao->setObjectName(u"TipoImpressao"_s);
    TipoImpressaoBobina = new QListWidget(PnImpressao);
    TipoImpressaoBobina->setObjectName(u"TipoImpressaoBobina"_s);
    LbBobina = ui::label(PnImpressao, u"LbBobina"_s, u"Bobina"_s);
    buildPrintButtons();
    using namespace ui::layout;
    Column{TipoImpressao, LbBobina, TipoImpressaoBobina, Row{Preview, Imprimir, DefineImpressora, SaidaImpressao}}.attachTo(PnImpressao);
    PnImpressao->hide();
    QStringList pagina, bobina;
    for (const char* t : kImpressaoPagina)
        pagina << QString::fromUtf8(t);
    for (const char* t : kImpressaoBobina)
        bobina << QString::fromUtf8(t);
    TipoImpressao->addItems(pagina);
    TipoImpressaoBobina->addItems(bobina);
}

// A configured list replaces both: the lines of rolls go to the roll list.
void TOficinaServico::listasImpressao(const QString& tipos)
{
    if (!tipos.trimmed().isEmpty()) {
        TipoImpressao->clear();
        TipoImpressaoBobina->clear();
        for (const QString& linha : tipos.split(QRegularExpression(u"\r?\n"_s), Qt::SkipEmptyParts))
            (linha.contains(u"Bobina"_s) ? TipoImpressaoBobina : TipoImpressao)->addItem(linha);
    }
    const bool bobina = TipoImpressaoBobina->count() > 0;
    TipoImpressaoBobina->setVisible(bobina);
    LbBobina->setVisible(bobina);
    // Each list as tall as its lines (up to twenty) and as wide as the
    // longest: nothing cut, no scroll bar across.
    for (QListWidget* l : {TipoImpressao, TipoImpressaoBobina}) {
        const int linha = l->count() > 0 ? l->sizeHintForRow(0) : l->fontMetrics().height();
        l->setFixedHeight(linha * std::clamp(int(l->count()), 1, 20) + 2 * l->frameWidth() + 2);
        l->setMinimumWidth(l->sizeHintForColumn(0) + 2 * l->frameWidth() + 8
                           + (l->count() > 20 ? l->verticalScrollBar()->sizeHint().width() : 0));
        l->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    if (TipoImpressao->count() > 0)
        TipoImpressao->setCurrentRow(0);
}

// ------------------------------------------------------------------ opening

void TOficinaServico::FormaAtende(const QString& modo)
{
    convertendo_ = false;
    Relogio_->setText(cfg::get(hub_.settings, cfg::DataHoraDisplay));
    DefineDireitos();
    const bool multi = cfg::get(hub_.settings, cfg::MultiEmpresa);
    LbEmpresa->setVisible(multi);
    CbEmpresa->setVisible(multi);
    HabilitaDesabilita(u"Desabilita"_s);
    aberto_ = true;
    guard([this] { retomarCarimbos(); });
    if (modo == u"M"_s) {
        QTimer::singleShot(0, this, [this] { guard([this] { mostrarFaltas(); }); });
        exec();
        return;
    }
    setWindowState(windowState() | Qt::WindowMaximized);
    show();
    raise();
    activateWindow();
    OsNumero->setFocus();
    guard([this] { mostrarFaltas(); });
}

void TOficinaServico::AssimilaConfiguracao()
{
    namespace networkOption = cfg::networkOption;
    auto on = [this](cfg::NetworkOption o) { return cfg::isOn(hub_, o); };
    opcoes_.numeracaoSimilar = on(networkOption::NumeracaoSimilar);
    opcoes_.liberaPendenciaFin = on(networkOption::LiberaPendenciaFin);
    opcoes_.calculeQtde = on(networkOption::CalculeQtde);
    opcoes_.servicoFuncionarioExige = on(networkOption::ServicoFuncionarioExige);
    config_.visivelDefeito = on(networkOption::VisivelDefeitoReclamado);
    config_.visivelPlaca = on(networkOption::VisivelPlaca);
    config_.visivelPerComissao = on(networkOption::VisivelPerComissao);
    config_.visivelValComissao = on(networkOption::VisivelValComissao);
    config_.visivelPrevisao = on(networkOption::VisivelPrevisao);
    config_.visivelConclusao = on(networkOption::VisivelConclusao);
    config_.usePrecoCusto = on(networkOption::UsePrecoCustoOs);
    config_.servicoImprimeCodFab = on(networkOption::ServicoImprimeCodFab);
    config_.orcamentoImprimeCodFab = on(networkOption::OrcamentoImprimeCodFab);
    config_.caracteresEspeciais = on(networkOption::CaracteresEspeciais);
    config_.permiteDuasAbertas = on(networkOption::PermiteDuasAbertas);
    opcoes_.manterDataNaConversao = on(networkOption::servicoconvercaomanterdata);

    auto mostra = [this](const char* campo, bool visivel) {
        QLineEdit* e = campos_.value(QString::fromLatin1(campo));
        e->setVisible(visivel);
        if (auto* lb = qobject_cast<QLabel*>(e->parentWidget()->findChild<QLabel*>(u"Lb"_s + e->objectName().mid(2))))
            lb->setVisible(visivel);
    };
    mostra("DEFEITORECLAMADO", config_.visivelDefeito);
    mostra("COMISSAO", config_.visivelPerComissao);
    mostra("VLCOMISSAO", config_.visivelValComissao);
    mostra("PREVISAOSERVICO", config_.visivelPrevisao);
    mostra("CONCLUSAOSERVICO", config_.visivelConclusao);
    for (QWidget* w : std::initializer_list<QWidget*>{DbPlaca, LbPlaca, PnVeiculo, Veiculos, SugestaoPlaca})
        w->setVisible(config_.visivelPlaca);

    // The object kind: the register button and the "Km" field.
    config_.tipoOficina = cfg::get(hub_.settings, cfg::TipoOficina).toUpper();
    bool km = false;
    Veiculos->setText(u"&Veículos"_s);
    Veiculos->setToolTip(u"Cadastro de Veículos"_s);
    for (const TipoObjeto& t : kTipos)
        if (config_.tipoOficina == QLatin1String(t.tipo)) {
            Veiculos->setText(QString::fromUtf8(t.legenda));
            Veiculos->setToolTip(QString::fromUtf8(t.dica));
            km = t.km;
        }
    mostra("KM", km);

    // The configuration row.
    db::Query c(&hub_.ZivaraRede);
    c.open(u"select * from configgr limit 1"_s);
    auto col = [&c](const QString& f) { return c.isOpen() && !c.isEmpty() && c.hasField(f) ? c.textOf(f) : QString(); };
    const QStringList rotulos = {u"NomelabelPlaca"_s, u"NomelabelMarca"_s,  u"NomelabelModelo"_s, u"NomelabelAno"_s,
                                 u"NomelabelCor"_s,   u"NomelabelChassi"_s, u"NomelabelDescricao"_s};
    QLabel* labels[] = {LbPlaca, LbMarca, LbModelo, LbAno, LbCor, LbChassi, LbDescricao};
    QString* textos[] = {&config_.labelPlaca, &config_.labelMarca, &config_.labelModelo, &config_.labelAno,
                         &config_.labelCor,   &config_.labelChassi, &config_.labelDescricao};
    for (int i = 0; i < rotulos.size(); ++i) {
        *textos[i] = col(rotulos[i]);
        labels[i]->setText(*textos[i]);
    }
    bool ok = false;
    const qint64 inicial = col(u"NumeroOsInicial"_s).toLongLong(&ok);
    opcoes_.numeroOsInicial = ok && inicial >= 1 ? inicial : 1;
    config_.clientePadrao = col(u"ClientePadrao"_s);
    config_.servicoTitulo = col(u"ServicoTitulo"_s);
    config_.orcamentoTitulo = col(u"OrcamentoTitulo"_s);
    config_.textoServico = cfg::text(hub_.settings, cfg::ServicoMemo);
    config_.textoOrcamento = cfg::text(hub_.settings, cfg::OrcamentoMemo);
    OSNovo->setText(config_.servicoTitulo.isEmpty() ? u"Ordem de Serviço Nova"_s : config_.servicoTitulo);
    ORNovo->setText(config_.orcamentoTitulo.isEmpty() ? u"Orçamento Novo"_s : config_.orcamentoTitulo);
    Converter->setToolTip(u"Converter "_s + config_.orcamentoTitulo + u" em "_s + config_.servicoTitulo);
    listasImpressao(col(u"TipoImpressaoOficina"_s));
    setWindowTitle(u"Automação de Oficina / Assistência Técnica - Ordem de Serviço"_s);

    hub_.lists().FillComboFromTable(CbEmpresa, hub_.ZivaraRede, u"Empresa"_s, u"Descricao"_s, QString(), QString(), false, true);
    preencherSituacoes();
    const int i = CbEmpresa->findText(cfg::get(hub_.settings, cfg::EmpresaPadrao));
    if (i >= 0)
        CbEmpresa->setCurrentIndex(i);
    else if (CbEmpresa->count() == 0)
        CbEmpresa->addItem(cfg::get(hub_.settings, cfg::EmpresaPadrao));
}

void TOficinaServico::OrdenarItens(int coluna)
{
    const QString campo = itens_->fieldName(coluna);
    if (campo.isEmpty() || db::editing(db_->OsDetalhe) || !db_->Os.isOpen() || db_->Os.isEmpty())
        return;
    colunaOrdem_ = coluna;
    ordem_ = campo;
    db_->MontaDetalhe(colunaOrdem_, ordem_);
    itens_->reload();
    shell::ColorGridTitles(DbgVenda, ui::clTeal, ui::clWhite, coluna);
}

void TOficinaServico::DefineDireitos()
{
    AssimilaConfiguracao();
    direitos_.alterarComPagamento = hub_.rights().UserHasRight(u"servicoalterarcompag"_s);
    direitos_.ordemAlterar = hub_.rights().UserHasRight(u"oficinaordemservicoalterar"_s);
    direitos_.orcamentoAlterar = hub_.rights().UserHasRight(u"oficinaorcamentoalterar"_s);
    tela_.intervencaoVer = hub_.rights().UserHasRight(u"intervencaover"_s);
    tela_.ordemIncluir = hub_.rights().UserHasRight(u"oficinaordemservicoincluir"_s);
    tela_.orcamentoIncluir = hub_.rights().UserHasRight(u"oficinaorcamentoincluir"_s);
    tela_.agendaVer = hub_.rights().UserHasRight(u"agendaver"_s);
    tela_.veiculosVer = hub_.rights().UserHasRight(u"Oficinaveiculosver"_s);
    tela_.itensOrdemExcluir = hub_.rights().UserHasRight(u"ServicoItensExcluir"_s);
    tela_.veiculosVerContrato = hub_.rights().UserHasRight(u"oficinaveiculosvercontrato"_s);
    tela_.orcamentoExcluir = hub_.rights().UserHasRight(u"oficinaorcamentoexcluir"_s);
    tela_.ordemExcluir = hub_.rights().UserHasRight(u"oficinaordemservicoexcluir"_s);
    tela_.orcamentoConverter = hub_.rights().UserHasRight(u"oficinaorcamentoconverter"_s);
    tela_.orcamentoIncluirItens = hub_.rights().UserHasRight(u"oficinaorcamentoincluiritens"_s);
    tela_.orcamentoPagamento = hub_.rights().UserHasRight(u"oficinaorcamentolancarpagamento"_s);
    tela_.ordemPagamento = hub_.rights().UserHasRight(u"oficinaordemservicolancarpagamento"_s);
    BtIntervencao->setEnabled(tela_.intervencaoVer);
    OSNovo->setEnabled(tela_.ordemIncluir);
    ORNovo->setEnabled(tela_.orcamentoIncluir);
    BtAgenda->setEnabled(tela_.agendaVer);
    Veiculos->setEnabled(tela_.veiculosVer);
}

// ------------------------------------------------------------------ enabling

bool TOficinaServico::entradaDoUsuario(Qt::FocusReason motivo)
{
    return motivo == Qt::TabFocusReason || motivo == Qt::BacktabFocusReason || motivo == Qt::MouseFocusReason
           || motivo == Qt::ShortcutFocusReason;
}

void TOficinaServico::ajustarColunas(QTableView* grade, int larga, const QStringList& amostras)
{
    if (larga >= 0)
        grade->setProperty("colunaLarga", larga);
    if (!amostras.isEmpty())
        grade->setProperty("amostras", amostras);
    const int coluna = grade->property("colunaLarga").toInt();
    const QStringList exemplo = grade->property("amostras").toStringList();
    QHeaderView* h = grade->horizontalHeader();
    h->setStretchLastSection(false);
    h->setMinimumSectionSize(24);
    const QFontMetrics titulo(h->font()), texto(grade->font());
    QAbstractItemModel* m = grade->model();
    const int colunas = m ? m->columnCount() : 0;
    // Each column as wide as its title, its sample and every value it
    // shows, so that no value is cut; the wide column takes what is left.
    std::vector<int> larguras(std::size_t(std::max(colunas, 0)), 0);
    int fixas = 0;
    for (int c = 0; c < colunas; ++c) {
        int w = std::max(titulo.horizontalAdvance(m->headerData(c, Qt::Horizontal).toString()),
                         texto.horizontalAdvance(exemplo.value(c)));
        for (int r = 0; r < m->rowCount(); ++r)
            w = std::max(w, texto.horizontalAdvance(m->index(r, c).data().toString()));
        larguras[std::size_t(c)] = w + 14;
        if (c != coluna)
            fixas += larguras[std::size_t(c)];
    }
    // Too little room: the wide column keeps its title at least, and the
    // text columns (codes, names) give up room to it before the amounts
    // and dates do.
    const int livre = grade->viewport()->width() - fixas;
    const int minima = coluna >= 0 && coluna < colunas ? titulo.horizontalAdvance(m->headerData(coluna, Qt::Horizontal).toString()) + 40 : 0;
    if (livre < minima && grade->viewport()->width() > 0) {
        int falta = minima - livre;
        for (int c = 0; c < colunas && falta > 0; ++c) {
            if (c == coluna || !exemplo.value(c).startsWith(u'X'))
                continue;
            const int piso = titulo.horizontalAdvance(m->headerData(c, Qt::Horizontal).toString()) + 14;
            const int cede = std::min(falta, std::max(0, larguras[std::size_t(c)] - piso));
            larguras[std::size_t(c)] -= cede;
            falta -= cede;
        }
    }
    for (int c = 0; c < colunas; ++c) {
        if (c == coluna) {
            h->setSectionResizeMode(c, QHeaderView::Stretch);
            continue;
        }
        h->setSectionResizeMode(c, QHeaderView::Fixed);
        h->resizeSection(c, larguras[std::size_t(c)]);
    }
    grade->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void TOficinaServico::resizeEvent(QResizeEvent* event)
{
    ui::Screen::resizeEvent(event);
    for (QWidget* p : {static_cast<QWidget*>(PnPrimeiraOrdem), static_cast<QWidget*>(PnCupom), static_cast<QWidget*>(PnImpressao),
                       static_cast<QWidget*>(PnEmail)})
        if (p && p->isVisible())
            mostrarPainel(p);
}

void TOficinaServico::fecharPainel(QWidget* painel)
{
    // The focus goes back to the number box before the panel hides, so that
    // it is not passed on as a Tab would pass it.
    if (painel->isAncestorOf(focusWidget()))
        OsNumero->setFocus(Qt::OtherFocusReason);
    painel->hide();
}

void TOficinaServico::mostrarPainel(QWidget* painel)
{
    // Centred over the item grids, never over the header's fields.
    painel->adjustSize();
    const int topo = DbgVenda->mapTo(this, QPoint(0, 0)).y();
    const int y = std::clamp(topo + (height() - topo - painel->height()) / 2, std::min(topo, std::max(0, height() - painel->height())),
                             std::max(0, height() - painel->height()));
    painel->move(std::max(0, (width() - painel->width()) / 2), y);
    painel->show();
    painel->raise();
}

void TOficinaServico::HabilitaDesabilita(const QString& modo)
{
    const bool orcamento = numero().startsWith(data::kind::Quote);
    if (orcamento) {
        // The catalogue grants the budget's conclusion as "oficinaorcamentoconcluir".
        const bool concluir = hub_.rights().UserHasRight(u"oficinaorcamentoconcluir"_s);
        DbConclusao->setVisible(config_.visivelConclusao && concluir);
        LbConclusao->setVisible(config_.visivelConclusao && concluir);
        ComoPagar->setEnabled(tela_.orcamentoPagamento);
        Incluir->setEnabled(tela_.orcamentoIncluirItens);
        Converter->setEnabled(tela_.orcamentoConverter);
        ImprimirNota->setEnabled(hub_.rights().UserHasRight(u"oficinaorcamentoimprimir"_s));
    } else {
        const bool concluir = hub_.rights().UserHasRight(u"oficinaordemservicoconcluir"_s);
        DbConclusao->setVisible(config_.visivelConclusao && concluir);
        LbConclusao->setVisible(config_.visivelConclusao && concluir);
        Incluir->setEnabled(true);
        ComoPagar->setEnabled(tela_.ordemPagamento);
        Converter->setEnabled(false);
        ImprimirNota->setEnabled(hub_.rights().UserHasRight(u"oficinaordemservicoimprimir"_s));
    }
    if (modo == u"Habilita"_s) {
        for (QLineEdit* e : std::as_const(campos_))
            e->setEnabled(true);
        db::Query& os = db_->Os;
        if (os.isOpen() && os.textOf(u"EMPRESA"_s).isEmpty() && db::editing(os)
            && ((!orcamento && direitos_.ordemAlterar) || (orcamento && direitos_.orcamentoAlterar)))
            os.fieldByName(u"EMPRESA"_s).setAsString(empresa());
        VerCliente->setEnabled(hub_.rights().UserHasRight(u"AeiVerCliente"_s));
        ImpFiscal->setEnabled(true);
        Gravar->setEnabled(true);
        mostrarCabecalho();
    } else if (!db_->Os.isOpen() || db_->Os.state() != db::DatasetState::Insert) {
        for (QLineEdit* e : std::as_const(campos_)) {
            e->clear();
            e->setEnabled(false);
        }
        for (QLineEdit* e : {DbMarca, DbModelo, DbAno, DbCor, DbChassi, DbDescricao})
            e->clear();
        DbPlaca->clear();
        DbInicio->clear();
        DbFim->clear();
        VerCliente->setEnabled(false);
        ImpFiscal->setEnabled(false);
        Converter->setEnabled(false);
        Gravar->setEnabled(false);
    }
}

// The header fields, the plate and its object as the document holds them.
void TOficinaServico::mostrarCabecalho()
{
    db::Query& os = db_->Os;
    const bool aberto = os.isOpen() && (!os.isEmpty() || db::editing(os));
    for (auto it = campos_.begin(); it != campos_.end(); ++it) {
        if (!it.value()->isEnabled())
            continue;
        QString texto = aberto && os.hasField(it.key()) ? os.textOf(it.key()) : QString();
        // Money with its decimals.
        if (!texto.isEmpty() && (it.key() == u"TOTAL"_s || it.key() == u"DESCONTOTOTAL"_s || it.key() == u"ACRESCIMOTOTAL"_s
                                 || it.key() == u"VLCOMISSAO"_s))
            texto = shell::FormatNumberText(os.numberOf(it.key()), 2);
        it.value()->setText(texto);
        it.value()->setModified(false);
    }
    const QString placa = aberto ? os.textOf(u"PLACA"_s) : QString();
    if (!placa.isEmpty() || !db::editing(os))
        DbPlaca->setText(placa);
    db::Query v(&hub_.ZivaraRede);
    const bool achou = !placa.trimmed().isEmpty()
        && v.open(u"select * from veiculos where placa="_s + hub_.ZivaraRede.quote(placa.trimmed()) + u" limit 1"_s) && !v.isEmpty();
    const std::pair<QLineEdit*, const char*> objeto[] = {{DbMarca, "MARCA"}, {DbModelo, "MODELO"}, {DbAno, "ANO"},
                                                         {DbCor, "COR"},     {DbChassi, "CHASSI"}, {DbDescricao, "DESCRICAO"}};
    for (const auto& [e, f] : objeto)
        e->setText(achou ? v.textOf(QString::fromLatin1(f)) : QString());
    itens_->reload();
    pagamentos_->reload();
    mostrarServico();
}

void TOficinaServico::digitarCabecalho(const QString& campo, QLineEdit* e)
{
    e->setModified(false);
    if (!db_->Os.isOpen() || (db_->Os.isEmpty() && !db::editing(db_->Os)))
        return;
    try {
        db_->digitar(db_->Os, campo, e->text());
    } catch (...) {
        mostrarCabecalho();
        throw;
    }
    mostrarCabecalho();
}

// ------------------------------------------------------------------ the screen's table

QString TOficinaServico::numero() const
{
    // The empty mask reads as its blanks.
    const QString t = OsNumero->displayText();
    QString digitos = t;
    digitos.remove(u'_').remove(u'-').remove(u'/');
    return digitos.trimmed().isEmpty() ? u"  -        /  "_s : t;
}

void TOficinaServico::setNumero(const QString& n) { OsNumero->setText(n); }

QString TOficinaServico::empresa() const
{
    const QString e = CbEmpresa->currentText();
    return e.isEmpty() ? cfg::get(hub_.settings, cfg::EmpresaPadrao) : e;
}

bool TOficinaServico::empresaVisivel() const { return cfg::get(hub_.settings, cfg::MultiEmpresa); }
QString TOficinaServico::legendaPlaca() const { return LbPlaca->text(); }
bool TOficinaServico::notaVisivel() const { return !OsFiscal->isHidden(); }
bool TOficinaServico::incluirHabilitado() const { return Incluir->isEnabled(); }

void TOficinaServico::focar(const QString& controle)
{
    if (auto* w = findChild<QWidget*>(controle))
        w->setFocus();
}

void TOficinaServico::focarColuna(const QString& campo)
{
    const int c = itens_->columnOf(campo);
    DbgVenda->setFocus();
    // The line of the dataset (the one being typed), not the grid's last row.
    const db::Query& d = db_->OsDetalhe;
    const int linha = d.isOpen() && d.recNo() > 0 && d.recNo() <= itens_->rowCount() ? d.recNo() - 1
                                                                                     : std::max(0, DbgVenda->currentIndex().row());
    if (c >= 0)
        DbgVenda->setCurrentIndex(itens_->index(linha, c));
}

bool TOficinaServico::liberar(const QString& legenda, const QString& direito, const QString& historico)
{
    return hub_.rights().AuthorizeBySupervisor(legenda, direito, historico, false, ui::clYellow, 0);
}

// ------------------------------------------------------------------ keys and closing

bool TOficinaServico::eventFilter(QObject* watched, QEvent* event)
{
    // A grid resized shares its new width among its columns again.
    if (event->type() == QEvent::Resize && (watched == DbgVenda || watched == DbgRecPag)) {
        ajustarColunas(static_cast<QTableView*>(watched));
        return false;
    }
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == DbInicio || watched == DbFim)
            guard([&] { ServicoDblClick(watched == DbInicio ? u"INICIOSERVICO"_s : u"TERMINOSERVICO"_s); });
        else if (watched == campos_.value(u"PREVISAOSERVICO"_s) || watched == DbConclusao)
            guard([&] { DataCabecalhoDblClick(watched == DbConclusao ? u"CONCLUSAOSERVICO"_s : u"PREVISAOSERVICO"_s); });
        return false;
    }
    if (event->type() == QEvent::MouseButtonRelease && watched->objectName() == u"LbTipo"_s) {
        guard([this] { SituacaoClick(); });
        return true;
    }
    if (event->type() == QEvent::FocusIn) {
        if (watched == DbInicio || watched == DbFim)
            guard([this] { ServicoEnter(); });
        else if (watched == OsNumero && entradaDoUsuario(static_cast<QFocusEvent*>(event)->reason()))
            guard([this] { OsNumeroEntrou(); });
        else if (watched == DbgVenda)
            guard([this] { DbgVendaEnter(); });
        else if (qobject_cast<QLineEdit*>(watched) && watched != DbPlaca && watched != DescPercentual)
            focoCabecalho_ = true;
        if (watched == DbPlaca)
            DbPlaca->setReadOnly(db_->Os.state() != db::DatasetState::Insert);
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* k = static_cast<QKeyEvent*>(event);
    if (watched == PrecoEscolhido) {
        guard([&] { PrecoEscolhidoTecla(k->key()); });
        return true;
    }
    if (watched == DbgVenda && DbgVendaTecla(*k))
        return true;
    const int key = k->key();
    auto enabled = [](QPushButton* b) { return b->isEnabled() && !b->isHidden(); };
    bool spent = true;
    if (key == Qt::Key_Escape)
        guard([this] { SairPergunta(); });
    else if ((key == Qt::Key_Return || key == Qt::Key_Enter) && watched == OsNumero)
        guard([this] { OsNumeroEnter(); });
    else if ((key == Qt::Key_Return || key == Qt::Key_Enter) && watched == DbPlaca)
        guard([this] { DbPlacaEnter(); });
    else if (key == Qt::Key_F10 && enabled(Converter))
        guard([this] { ConverterClick(); });
    else if (key == Qt::Key_F3 && enabled(VerCliente))
        guard([this] { VerClienteClick(); });
    else if (key == Qt::Key_F8 && enabled(Busca))
        guard([this] { BuscaClick(); });
    else if (key == Qt::Key_F2 && enabled(VerProdutos))
        guard([this] { EstokClick(); });
    else if (key == Qt::Key_F4 && enabled(Excluir))
        guard([this] { ExcluirClick(); });
    else if (key == Qt::Key_F5 && enabled(ComoPagar))
        ComoPagar->click();
    else if (key == Qt::Key_F6 && enabled(Calcular))
        Calcular->click();
    else if (key == Qt::Key_F9 && enabled(ImprimirNota))
        ImprimirNota->click();
    else if (key == Qt::Key_Insert && enabled(Incluir))
        guard([this] { IncluirClick(); });
    else if (watched == DbPlaca && !config_.caracteresEspeciais && !k->text().isEmpty()
             && QStringLiteral(".,<>:/-=_#$%&*()[]{} ").contains(k->text().at(0))) {
        ui::ShowMessageBox(nick() + u", Não são permitidos caracteres Especiais neste Campo !!!"_s, u"Atenção"_s, u"ERRO"_s, 0, ui::clRed);
    } else if (key >= Qt::Key_F2 && key <= Qt::Key_F12)
        ;  // the other function keys are the screen's: not passed on
    else
        spent = false;
    return spent;
}

void TOficinaServico::SairPergunta()
{
    if (ui::ShowMessageBox(nick() + u", Deseja Sair do Módulo de Oficina ?"_s, u"Responda-me"_s, u"?"_s, 0, ui::clRed) == u"SIM"_s)
        QTimer::singleShot(0, this, [this] { close(); });
}

void TOficinaServico::closeEvent(QCloseEvent* event)
{
    Relogio->stop();
    for (db::Query* d : {&db_->OsDetalhe, &db_->Os})
        if (d->isOpen() && db::editing(*d))
            d->cancel();
    aberto_ = false;
    ui::Screen::closeEvent(event);
}

} // namespace workshop::internal
