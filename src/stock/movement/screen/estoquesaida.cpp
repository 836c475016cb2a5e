/*
 * Runs the stock document window: one list of documents, the lines and ledger rows of the current
 * one, and its totals, all reshaped for each document kind. DefineNota reads the kind's row from a
 * table, sets captions, hidden columns, buttons and rights from it, then AbrirSql opens the list
 * and ScrollVenda brings the memo and totals along with the current document. The datasets and
 * their field rules belong to module, and the grids read them through models that are reloaded
 * after a change. The verbs act on module->state.TabelaAtiva, which enterList and enterItems
 * switch between header and lines. Panels such as payment, transfer or conversion are installed
 * features, reached by featureOf.
 */
#include "stock/stock_api.h"
#include "stock/movement/screen/estoquesaida.h"
#include "shell/components/registergrid.h"
#include "stock/movement/screen/printchoice.h"
#include "stock/movement/screen/batches.h"
#include "stock/movement/screen/cancellation.h"
#include "stock/movement/screen/conversion.h"
#include "stock/movement/screen/errata.h"
#include "stock/movement/screen/documentfilter.h"
#include "stock/movement/screen/freight.h"
#include "stock/movement/screen/payment.h"
#include "stock/movement/screen/pricechoice.h"
#include "stock/movement/screen/serials.h"
#include "stock/movement/screen/transfer.h"
#include "stock/movement/screen/documentlist.h"
#include "stock/movement/internal.h"
#include "admin/admin_api.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/ui/color.h"
#include "platform/ui/form.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/querygridmodel.h"
#include "platform/ui/quietabort.h"
#include "shell/components/calculadora.h"
#include "shell/components/windowhelpers.h"
#include "shell/dialogs/f3sql.h"
#include "shell/hub/context.h"
#include "shell/hub/datasetlists.h"
#include "shell/hub/panels.h"
#include "shell/hub/rights.h"
#include "shell/routines/office.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/menu/screenkeys.h"
#include "shell/menu/screens.h"
#include "shell/cfg.h"
#include "shell/routines/conversions.h"
#include "shell/routines/text.h"
#include <QApplication>
#include <QScopedValueRollback>
#include <cmath>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace stock::internal {

using namespace Qt::StringLiterals;

namespace {

// The header columns in the module's field order, with their captions.
const std::pair<const char*, const char*> kHeaderColumns[] = {
    {"EMPRESA", "Empresa [ F3 ]"}, {"EMISSAO", "Emissão"},      {"NUMERO", "Documento"},
    {"OPERADOR", "Usuário"},       {"DATA", "Data"},            {"CLIENTE", "Nome do Cliente [ F3 ]"},
    {"DESTINATARIO", "Destinatário [F3]"}, {"VENDEDOR", "Func [F3] Rev [F4]"}, {"COMISSAO", "%"},
    {"VLCOMISSAO", "R$"},          {"NATUREZA", "Natureza [ F3 ]"}, {"NF", "N. Fiscal"},
    {"SERIE", "Ser NF"},           {"CUPOMFISCAL", "Cupom"},    {"PLACA", "Objeto"},
    {"FRETE", "FRETE"},            {"ICMSFRETE", "ICMSFRETE"},  {"TOTAL", "Total"},
};

// The item columns in their grid order, with their captions.
const std::pair<const char*, const char*> kItemColumns[] = {
    {"LUCROPRESUMIDO", "Lc Presum"}, {"CODIGO", "Código"}, {"CODIGOFORNECEDOR", "Código Fábrica"},
    {"DESCRICAO", "Descrição Resumida do Produto [ F3 ]"}, {"QTDE", "Qtde"}, {"UNIDADE", "Un"},
    {"PRECOVENDA", "Preço"}, {"DESCONTO", "Desc %"}, {"ACRESCIMO", "Acrés %"}, {"TOTAL", "Total"},
    {"QTDEDEV", "Dev"}, {"QTDEATUAL", "Atual"}, {"TOTALATUAL", "Atual R$"},
    {"LOTE", "Lote [F3]"}, {"NATUREZA", "Natureza"}, {"ICMS", "Icms"}, {"SITTRIB", "SitTrib"}, {"IPI", "Ipi"},
    {"VLIPI", "Vl Ipi"}, {"REDUCAOBASE", "% Red"}, {"ICMSSUBSTITUICAO", "Icms Subst"}, {"MVA", "Mva"},
    {"VENDEDOR", "Vendedor [ F3 ]"}, {"COMISSAO", "Comissão %"}, {"VLCOMISSAO", "Comissão R$"},
    {"CLASSIFICACAOFISCAL", "Class Fisc"}, {"INICIOSERVICO", "Inicio Serviço"}, {"TERMINOSERVICO", "Fim Serviço"},
    {"ALTURA", "Altura"}, {"EMPRESABAIXA", "Emp Baixa"},
};

// The ledger columns.
const std::pair<const char*, const char*> kLedgerColumns[] = {
    {"DOCUMENTO", "Documento"}, {"DATAVENCIMENTO", "Vencimento"}, {"VALORPREVISTO", "Valor"},
    {"DATAPAGAMENTO", "Pagou"}, {"VALORREAL", "Pago"},           {"FORMAPAGAMENTO", "Forma"},
    {"TIPO", "Tipo"},
};

// Fields set to the right in the grids, and the ones typedAsMoney answers for. The list is wider
// than the one of amounts below: quantities and percentages are here too, but they are not shown
// with the configured decimals.
const char* const kMoneyFields[] = {"PRECOVENDA", "DESCONTO", "ACRESCIMO", "TOTAL", "QTDE", "ICMS", "IPI", "VLIPI",
                                    "REDUCAOBASE", "ICMSSUBSTITUICAO", "MVA", "COMISSAO", "VLCOMISSAO", "FRETE",
                                    "ICMSFRETE", "DESCONTOTOTAL", "ACRESCIMOTOTAL", "VLDESCONTO", "VLACRESCIMO",
                                    "LUCROPRESUMIDO", "ALTURA", "VALORPREVISTO", "VALORREAL"};

// The amounts shown as money: the configured decimals, no thousands marks
// (what a cell shows is what its editor starts with and takes back).
const char* const kDocumentAmountFields[] = {"PRECOVENDA", "TOTAL", "VLIPI", "VLCOMISSAO", "FRETE", "ICMSFRETE",
                                             "DESCONTOTOTAL", "ACRESCIMOTOTAL", "VLDESCONTO", "VLACRESCIMO",
                                             "VALORPREVISTO", "VALORREAL"};

// Compares without regard to case, unlike typedAsMoney, which needs the field name in upper case
// as it stands in its table.
bool isDocumentAmount(const QString& field)
{
    for (const char* f : kDocumentAmountFields)
        if (field.compare(QLatin1String(f), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// A null or empty field gives an empty text and not a zero, so blank amounts stay blank in grids
// and totals. Dots are stripped after formatting: 1.234,50 becomes 1234,50. A negative decimals
// setting counts as 0. The totals' editing slot compares against this same text to tell whether
// anything was typed.
QString documentAmountText(const db::Field& f, int decimals)
{
    if (f.isNull() || f.asString().isEmpty())
        return {};
    return shell::FormatNumberText(f.asFloat(), std::max(0, decimals)).remove(u'.');
}

// Puts one letter on each line, so "PAGTO" becomes five lines and fits the 14 pixel labels beside
// the grids.
QString vertical(const QString& text)
{
    QStringList letters;
    for (QChar c : text)
        letters << QString(c);
    return letters.join(u'\n');
}

}  // namespace

// The match is exact, so a name in lower or mixed case answers false.
bool typedAsMoney(const QString& field)
{
    for (const char* m : kMoneyFields)
        if (field == QLatin1String(m))
            return true;
    return false;
}

// Prepares the window without opening a document list: FormShow does that, through DefineNota,
// after construction. The order counts here. The module comes before the grids that bind to its
// datasets, the column lists before the models that ask for them, and the scroll hook comes after
// the widgets it fills.
TEstoqueSaida::TEstoqueSaida(shell::HubContext& hub, QWidget* parent) : ui::Screen(parent), hub_(hub)
{
    setObjectName(u"EstoqueSaida"_s);
    setWindowTitle(u"Compra e Venda de Produtos"_s);
    setEnterAsTab(false);
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    // The marked ledger rows go to the scratch table `marca` that the bank
    // slips and the customer account share: a table of an older shape is
    // built again.
    if (db::Query shape(&hub_.Tmp); !shape.open(u"select marca from marca limit 0,0"_s))
        hub_.sql().ExecTmpSqlQuietly(u"drop table if exists marca"_s);
    // Emptied here and again in closeEvent, so rows marked during one opening of the screen do not
    // carry over to the next. marked_, which colours the same rows in the ledger grid, belongs to
    // the screen object and goes with it.
    hub_.sql().ClearWorkTable(u"marca"_s, u"Tmp"_s);
    where.fiscalWorkstation = !shell::cfg::text(hub_.settings, shell::cfg::ImpressoraFiscal).trimmed().isEmpty();
    where.fiscalEdition = shell::cfg::text(hub_.settings, shell::cfg::VersaoEspecial) == u"PAF"_s;
    where.specialEdition = !shell::cfg::text(hub_.settings, shell::cfg::VersaoEspecial).trimmed().isEmpty();
    // Made before buildScreen, because the grid models and their selection slots refer to the
    // module's datasets.
    module = std::make_unique<TEstoqueArq>(hub_, *this);
    for (const auto& [f, c] : kHeaderColumns) {
        headerOrder_ << QString::fromLatin1(f);
        headerCaption_.insert(QString::fromLatin1(f), QString::fromUtf8(c));
    }
    for (const auto& [f, c] : kItemColumns) {
        itemOrder_ << QString::fromLatin1(f);
        itemCaption_.insert(QString::fromLatin1(f), QString::fromUtf8(c));
    }
    // What the module's design hides until a kind shows it.
    for (const char* f : {"DESTINATARIO", "COMISSAO", "VLCOMISSAO", "SERIE", "CUPOMFISCAL", "PLACA", "FRETE", "ICMSFRETE"})
        headerHidden_.insert(QString::fromLatin1(f));
    // Whatever is not "N" counts as several companies here, an empty setting included. With a
    // single company the EMPRESA column is hidden, which moves the other header columns one place
    // to the left.
    const bool multi = shell::cfg::text(hub_.settings, shell::cfg::MultiEmpresa) != u"N"_s;
    if (!multi)
        headerHidden_.insert(u"EMPRESA"_s);
    // Shown from the start just for several companies together with one of two module names; in
    // the other cases the column begins hidden.
    if (!multi || (shell::cfg::text(hub_.settings, shell::cfg::NomeModulo) != u"RUZAVIR"_s && shell::cfg::text(hub_.settings, shell::cfg::NomeModulo) != u"CINELAR"_s))
        itemHidden_.insert(u"EMPRESABAIXA"_s);
    for (const char* f : {"INICIOSERVICO", "TERMINOSERVICO", "ALTURA", "CODIGOFORNECEDOR"})
        itemHidden_.insert(QString::fromLatin1(f));
    // The configured default order: "[entry] (direction)".
    const QString order = hub_.sql().SelectTextNetwork(u"select TipoOrdenacao from configgr"_s).trimmed();
    // For "[Emissão] (Crescente)" the closing bracket is at index 8, so mid(1, 7) gives "Emissão",
    // and what follows the round bracket, without its partner, gives "Crescente". A text that does
    // not begin with a square bracket leaves both members as they were.
    if (order.startsWith(u'[')) {
        OrdemPadraoCampo = order.mid(1, order.indexOf(u']') - 1);
        OrdemPadraoDirecao = order.mid(order.indexOf(u'(') + 1).remove(u')').trimmed();
    }
    buildScreen();
    loadPictures();
    applyEditionColours();
    enablePanelDragging();
    // A right click on a control shows the help topic named after it.
    shell::ConnectHelpTopics(this, hub_);
    // Moving to another document refreshes everything that hangs on it. scrolling_ mutes this
    // while the list is reopened, when the cursor moves for other reasons; AbrirSql and
    // DbgVendaTitleClick then call ScrollVenda once themselves.
    module->Venda().events.afterScroll = [this](db::Query&) {
        if (!scrolling_)
            ui::runGuarded([this] { ScrollVenda(); });
    };
    hub_.panels().TipoVideo(this);
    applySmallFonts(0);
    QApplication::restoreOverrideCursor();
}

// Without the explicit deletions C++ would destroy the members first and the child widgets later,
// in the QWidget base, so the grids would outlive the datasets their models read. The scroll hook
// is cut before that, since it writes to the memo and the totals.
TEstoqueSaida::~TEstoqueSaida()
{
    // The grids read the module's datasets: they go first, then the module.
    module->Venda().events.afterScroll = nullptr;
    // A grid deleted with the focus hands it on: the screen's key and focus
    // rules, whose buttons may be gone already, no longer listen.
    for (QObject* child : findChildren<QObject*>())
        child->removeEventFilter(this);
    // Direct children suffice, as each deletes its own descendants. A recursive list would hold
    // those as well and delete them twice.
    qDeleteAll(findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
    module.reset();
}

QString TEstoqueSaida::nick() const { return shell::cfg::text(hub_.settings, shell::cfg::ApelidoUsuario); }

QString TEstoqueSaida::currency() const
{
    const QString symbol = shell::cfg::text(hub_.settings, shell::cfg::GlobalMoeda);
    return symbol.isEmpty() ? u"R$"_s : symbol;
}

// Looks up the rate stored for the current document's date, not for today. No row for that day, or
// a rate that is not above zero, gives 0.0, so a caller that divides has to test for it first.
double TEstoqueSaida::dollarRate() const
{
    const QDate date = module->Venda().fieldByName(u"DATA"_s).asDate();
    const double rate = shell::ParseFloatText(firstValue(
        hub_, u"select valor from dolar where data="_s + db::quote(date.toString(u"yyyy-MM-dd"_s)) + u" limit 0,1"_s));
    return rate > 0 ? rate : 0.0;
}

// ------------------------------------------------------------------ building

void TEstoqueSaida::buildScreen()
{
    using namespace ui::layout;
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(2, 2, 2, 2);
    box->setSpacing(2);
    box->addWidget(buildKinds());
    box->addWidget(buildToolbar());
    // The stretch factor gives spare height to the grids; the kind buttons, the toolbar and the
    // status bar keep theirs.
    box->addWidget(buildGrids(), 1);
    auto* bar = new QHBoxLayout;
    const int widths[] = {70, 100, 45, 35};
    // Four status labels, matching the range 0 to 3 that setStatusText accepts.
    for (int i = 0; i < 4; ++i) {
        Status[i] = ui::label(this, u"Status"_s + QString::number(i));
        Status[i]->setFrameShape(QFrame::Panel);
        Status[i]->setFrameShadow(QFrame::Sunken);
        Status[i]->setAlignment(Qt::AlignCenter);
        Status[i]->setMinimumWidth(widths[i]);
        bar->addWidget(Status[i]);
    }
    bar->addStretch();
    box->addLayout(bar);
    buildHiddenPanels();
}

// Lays out one radio button for each row of kindTable, five to a line: index 7 lands in row 1,
// column 2. They start disabled, and FormShow enables those the user's rights allow. The user name
// and till sit in row 3, column 4, which is index 19, so that cell is free as long as the table
// has at most 19 kinds.
QWidget* TEstoqueSaida::buildKinds()
{
    QFrame* pn = ui::panel(this, u"PnTipo"_s);
    auto* grid = new QGridLayout(pn);
    grid->setContentsMargins(2, 0, 2, 0);
    grid->setSpacing(1);
    int i = 0;
    for (const KindRow& r : kindTable()) {
        auto* b = new QRadioButton(QString::fromUtf8(r.name), pn);
        b->setObjectName(QString::fromLatin1(r.button));
        // Without focus, choosing a kind does not take the keyboard from a grid or a field being
        // typed in.
        b->setFocusPolicy(Qt::NoFocus);
        b->setEnabled(false);
        grid->addWidget(b, i / 5, i % 5);
        kindButtons[r.kind] = b;
        // The clicked signal comes from the user and not from setChecked, so DefineNota can check
        // the button of its kind without starting itself again.
        connect(b, &QRadioButton::clicked, this, [this, k = r.kind] { ui::runGuarded([&] { DefineNota(k); }); });
        ++i;
    }
    NomeUsuario = ui::label(pn, u"NomeUsuario"_s, u" "_s + nick());
    PnCaixa = ui::panel(pn, u"PnCaixa"_s);
    auto* till = new QHBoxLayout(PnCaixa);
    till->setContentsMargins(2, 0, 2, 0);
    till->addWidget(ui::label(PnCaixa, u"LbCaixa"_s, u"Caixa"_s));
    Caixa = ui::label(PnCaixa, u"Caixa"_s, QString());
    till->addWidget(Caixa);
    PnCaixa->hide();
    auto* user = new QHBoxLayout;
    user->setSpacing(2);
    user->addWidget(NomeUsuario, 1);
    user->addWidget(PnCaixa);
    grid->addLayout(user, 3, 4);
    return pn;
}

// Makes the buttons from one table, ten to a row, so entry 23 goes to row 2, column 3. The name in
// the first column is also the key in buttons and the word used by the kinds' button lists, so
// renaming one here means changing it in all those places.
QWidget* TEstoqueSaida::buildToolbar()
{
    QFrame* pn = ui::panel(this, u"PnBotoes"_s);
    auto* rows = new QGridLayout(pn);
    rows->setContentsMargins(2, 0, 2, 0);
    rows->setSpacing(1);
    const struct {
        const char* name;
        const char* caption;
        const char* hint;
    } list[] = {
        {"Incluir", "Incluir", "Incluir"}, {"Gravar", "&Salvar", "Salvar"}, {"Cancelar", "Cance&Lar", "Cancelar"},
        {"Excluir", "&Excluir", "Excluir"}, {"Calcular", "&Total", "Calculadora"}, {"PreviewGeral", "Previe&w", "Imprimir"},
        {"FiltroOff", "&Filtro", "Filtrar"}, {"FiltroOn", "&Filtro", "Filtro Ativo"},
        {"Historico", "Histórico", "Histórico de Lançamentos"}, {"Ativo", "Ativo", "Ativo de Lançamentos"},
        {"ComoPagar", "&Pagamento", "Pagamento"}, {"Converter", "&Converte", "Converter"},
        {"Transfere", "Transfere", "Transferir entre Empresas"}, {"BtClonar", "Clo&nar", "Clonar"},
        {"BtExpedicao", "Expedição", "Expedição"}, {"BtSerie", "N.Série", "Números de Série"},
        {"BtValidade", "Validade", "Validade"}, {"BtEtiqueta", "Etiqueta", "Etiquetas"},
        {"CalcularPreco", "Calcular", "Calcular Preço"}, {"BtCancelaVenda", "Cancelar", "Cancelar"},
        {"BtNfe", "Nota Elet.", "Nota Fiscal Eletrônica"}, {"BtClientePotencial", "Cliente &Potencial", "Cliente Potencial"},
        {"VerFornecedor", "F&ornecedor", "Fornecedores"}, {"BtMenuCliente", "&Clientes", "Vida do Cliente"},
        {"BtMenuEstoque", "Esto&que", "Estoque"}, {"VerProdutos", "Produtos", "Produtos"},
        {"Kit", "&Kit", "Kit"}, {"Durediv", "&Durediv", "Acesso a Ocorrências do Durediv"},
        {"Help", "F1 Help", "Ajuda"}, {"SaidaGeral", "Esc", "Saída"},
    };
    int at = 0;
    for (const auto& b : list) {
        // The buttons refuse the focus, so a click leaves the keyboard in the grid or field where
        // the user was working.
        QPushButton* button = ui::button(pn, QString::fromLatin1(b.name), QString::fromUtf8(b.caption), Qt::NoFocus);
        button->setToolTip(QString::fromUtf8(b.hint));
        button->setAutoDefault(false);
        button->setMinimumWidth(40);
        // The Ignored policy lets the ten columns shrink below the width their captions ask for,
        // down to the 40 pixels set above, so a long caption does not widen the window.
        button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        rows->addWidget(button, at / 10, at % 10);
        buttons.insert(button->objectName(), button);
        ++at;
    }
    // Hidden until a kind, a right or a state asks for them. FiltroOn and FiltroOff share one
    // role, as do Ativo and Historico. Which of the second pair is visible is itself the state:
    // historyShown() reads it from Ativo.
    for (const char* hidden : {"FiltroOn", "Ativo", "BtClonar", "BtExpedicao", "BtSerie", "BtValidade", "BtEtiqueta",
                               "CalcularPreco", "BtCancelaVenda", "BtClientePotencial", "Transfere"})
        buttons.value(QString::fromLatin1(hidden))->hide();
    // run is a temporary that ends with the call, so the slot keeps its own copy. The name has to
    // be one from the table above, since the sender is looked up by it.
    const auto on = [this](const char* name, auto&& run) {
        connect(buttons.value(QString::fromLatin1(name)), &QPushButton::clicked, this, [run] { ui::runGuarded(run); });
    };
    on("Incluir", [this] { IncluirClick(); });
    on("Gravar", [this] { GravarClick(); });
    on("Cancelar", [this] { CancelarClick(); });
    on("Excluir", [this] { ExcluirClick(); });
    on("Calcular", [this] { shell::ShowCalculator(hub_, u"N"_s); });
    on("PreviewGeral", [this] { PreviewGeralClick(); });
    // Both filter buttons open the same panel; which one is visible tells whether a filter is
    // active.
    on("FiltroOff", [this] { FiltroOffClick(); });
    on("FiltroOn", [this] { FiltroOffClick(); });
    on("Historico", [this] { HistoricoClick(); });
    on("Ativo", [this] { AtivoClick(); });
    on("ComoPagar", [this] { ComoPagarClick(); });
    on("Converter", [this] { ConverterClick(); });
    on("Transfere", [this] { TransfereClick(); });
    on("BtClonar", [this] { BtClonarClick(); });
    on("BtExpedicao", [this] { BtExpedicaoClick(); });
    on("BtSerie", [this] { BtSerieClick(); });
    on("BtValidade", [this] { BtValidadeClick(); });
    on("BtEtiqueta", [this] { BtEtiquetaClick(); });
    on("CalcularPreco", [this] { CalcularPrecoClick(true); });
    on("BtCancelaVenda", [this] { BtCancelaVendaClick(); });
    on("BtNfe", [this] { BtNfeClick(); });
    on("BtClientePotencial", [this] { shell::Screens::open(hub_, parties::screens::ClientePotencialEditarCliente, {QString(), module->Venda().isOpen() && !module->Venda().isEmpty() ? module->Venda().textOf(u"CLIENTE"_s) : QString(), u"Movimento"_s}, this, u"Cliente &Potencial"_s); });
    on("Kit", [this] { KitClick(); });
    on("Durediv", [this] { DuredivClick(); });
    on("VerFornecedor", [this] { VerFornecedorClick(); });
    on("BtMenuCliente", [this] { BtMenuClienteClick(); });
    on("BtMenuEstoque", [this] { BtMenuEstoqueClick(); });
    on("VerProdutos", [this] { VerProdutosClick(); });
    on("Help", [this] { shell::ShowHelpTopic(hub_, u"COMOUSAR"_s); });
    on("SaidaGeral", [this] { SaidaGeralClick(); });
    return pn;
}

// Stacks the list, the lines, the ledger and the totals in one panel. The two document grids are
// bound through functions and not to fixed datasets and columns, because the line dataset and the
// visible columns change with the kind; the ledger's columns are settled once, here.
QWidget* TEstoqueSaida::buildGrids()
{
    QFrame* pn = ui::panel(this, u"PnVenda"_s);
    auto* box = new QVBoxLayout(pn);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(2);
    const auto side = [&](const QString& name, const QString& text) {
        QLabel* l = ui::label(pn, name, vertical(text));
        l->setAlignment(Qt::AlignCenter);
        l->setFixedWidth(14);
        QFont f = l->font();
        f.setPointSize(7);
        f.setBold(true);
        l->setFont(f);
        return l;
    };
    // Settings shared by the three grids. The model is handed back through the reference and has
    // the view as parent, so it goes with the grid. Each view also passes its events through this
    // screen's filter.
    const auto grid = [&](const QString& name, ui::QueryGridModel*& model) {
        auto* view = new QTableView(pn);
        view->setObjectName(name);
        model = new ui::QueryGridModel(view);
        view->setModel(model);
        view->setSelectionMode(QAbstractItemView::SingleSelection);
        view->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked
                              | QAbstractItemView::EditKeyPressed);
        shell::storeCellOnEnter(view);
        view->verticalHeader()->setDefaultSectionSize(18);
        view->verticalHeader()->setFixedWidth(12);
        view->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
        view->installEventFilter(this);
        // Every title reads whole.
        connect(model, &QAbstractItemModel::modelReset, view, [view] {
            // Sections are widened but not narrowed: one of 60 pixels whose title needs 85 grows
            // to 85, and one of 100 stays. It runs at each reset, as the columns may then be
            // others.
            QHeaderView* titles = view->horizontalHeader();
            for (int c = 0; c < titles->count(); ++c)
                titles->resizeSection(c, std::max(titles->sectionSize(c), titles->sectionSizeHint(c)));
        });
        return view;
    };
    // The document list.
    DbgVenda = grid(u"DbgVenda"_s, vendaModel);
    vendaModel->bind([this] { return &module->Venda(); }, [this] { return visibleColumns(true); });
    vendaModel->setCellEditor([this](int row, const QString& field, const QString& text) {
        return typeCell(module->Venda(), vendaModel, row, field, text);
    });
    vendaModel->setCellRule([this](int row, int column, int role) { return listCell(row, column, role); });
    // A reload can change the number and order of the rows, and undelivered_ is indexed by row, so
    // it has to be read again with every reset.
    connect(vendaModel, &QAbstractItemModel::modelReset, this, [this] { readUndelivered(); });
    connect(vendaModel, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex& from, const QModelIndex& to) {
        // A row written in place (a dispatch marked "OK") keeps its colour
        // once the list moves off it.
        const db::Query& v = module->Venda();
        // recNo() counts from 1 and the model's rows from 0. The same shift by one is used
        // wherever this screen goes from one to the other.
        const int row = v.recNo() - 1;
        if (kind_ == Kind::Expedicao && row >= from.row() && row <= to.row() && row < int(undelivered_.size()))
            undelivered_[size_t(row)] = v.textOf(u"SERIE"_s).trimmed() != u"OK"_s;
    });
    Memo3 = side(u"Memo3"_s, u"VENDAS"_s);
    using namespace ui::layout;
    box->addLayout(Row{Spacing{1}, Memo3, with(DbgVenda).stretch(1)}.create(), 3);
    // Carries the grid's selection to the dataset, whose scroll event then refreshes the rest. The
    // test for the same row stops the round trip when code has placed the dataset first and
    // selects its row afterwards. During an edit the dataset stays on the record being typed.
    connect(DbgVenda->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current, const QModelIndex&) {
                db::Query& v = module->Venda();
                if (!current.isValid() || current.row() == v.recNo() - 1 || editing(v))
                    return;
                ui::runGuarded([&] { v.moveTo(current.row() + 1); });
            });
    connect(DbgVenda->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int section) { ui::runGuarded([&] { DbgVendaTitleClick(section); }); });

    // The lines of the current document.
    DbgVendaDetalhe = grid(u"DbgVendaDetalhe"_s, itemModel);
    // The pointer is read afresh through the function, because DefineNota and MontaDetalhe point
    // DetalheAtual at either VendaDet or OsDet.
    itemModel->bind([this] { return module->state.DetalheAtual; }, [this] { return visibleColumns(false); });
    itemModel->setCellEditor([this](int row, const QString& field, const QString& text) {
        return typeCell(module->Detalhe(), itemModel, row, field, text);
    });
    itemModel->setCellRule([this](int row, int column, int role) { return itemCell(row, column, role); });
    connect(DbgVendaDetalhe->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current, const QModelIndex&) {
                db::Query& d = module->Detalhe();
                if (!current.isValid() || !d.isOpen() || current.row() == d.recNo() - 1 || editing(d))
                    return;
                ui::runGuarded([&] { d.moveTo(current.row() + 1); });
            });
    connect(DbgVendaDetalhe->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int section) { ui::runGuarded([&] { DbgVendaDetalheTitleClick(section); }); });
    QPlainTextEdit* memoDetalhe = new QPlainTextEdit(pn);
    memoDetalhe->setObjectName(u"MemoDetalhe"_s);
    memoDetalhe->setMaximumWidth(180);
    memoDetalhe->installEventFilter(this);
    QFrame* produtos = ui::panel(pn, u"PnProdutos"_s);
    Row{Margins{0, 0, 0, 0}, Spacing{1}, side(u"LbProdutos"_s, u"PRODUTOS"_s), with(DbgVendaDetalhe).stretch(1), memoDetalhe}
        .attachTo(produtos);
    box->addWidget(produtos, 3);

    // The ledger rows and the totals.
    DbgRecPag = grid(u"DbgRecPag"_s, ledgerModel);
    std::vector<ui::GridColumn> ledger;
    for (const auto& [f, c] : kLedgerColumns)
    {
        // Amount columns get a text function that asks for the decimals whenever it runs, so a
        // changed setting takes effect without building the columns again.
        ui::GridColumn column{.field = QString::fromLatin1(f), .title = QString::fromUtf8(c)};
        if (isDocumentAmount(column.field)) {
            column.alignment = int(Qt::AlignRight | Qt::AlignVCenter);
            column.text = [this](const db::Field& v) { return documentAmountText(v, amountDecimals()); };
        }
        ledger.push_back(std::move(column));
    }
    ledgerModel->bind(module->dataset(u"RecPag"_s), std::move(ledger));
    ledgerModel->setCellRule([this](int row, int column, int role) { return ledgerCell(row, column, role); });
    // Overrides the triggers set by the shared helper: ledger rows are not typed in this grid but
    // changed on the screen that editLedger opens.
    DbgRecPag->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(DbgRecPag, &QTableView::doubleClicked, this, [this] { ui::runGuarded([this] { DbgRecPagDblClick(); }); });
    for (QTableView* view : {DbgVenda, DbgVendaDetalhe})
        connect(view, &QTableView::doubleClicked, this, [this, view] { ui::runGuarded([this, view] { DuploClick(view); }); });
    connect(DbgRecPag->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int section) { ui::runGuarded([&] { DbgRecPagTitleClick(section); }); });
    // No test for an open edit as in the other two grids, since this grid starts none. The row
    // shown as current is the one that editing and marking act on.
    connect(DbgRecPag->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current, const QModelIndex&) {
                db::Query& r = module->dataset(u"RecPag"_s);
                if (current.isValid() && r.isOpen() && current.row() != r.recNo() - 1)
                    r.moveTo(current.row() + 1);
            });
    PnRecibo = ui::panel(pn, u"PnRecibo"_s);
    QPushButton* recibo = ui::button(PnRecibo, u"BtRecibo"_s, u"Recibo"_s, Qt::NoFocus);
    QPushButton* alterar = ui::button(PnRecibo, u"BtEditar"_s, u"Alterar"_s, Qt::NoFocus);
    QPushButton* editar = ui::button(PnRecibo, u"ButEditarFinanceiro"_s, u"Editar"_s, Qt::NoFocus);
    for (QPushButton* b : {recibo, alterar, editar})
        buttons.insert(b->objectName(), b);
    Column{Margins{0, 0, 0, 0}, Spacing{1}, recibo, alterar, editar, Stretch{}}.attachTo(PnRecibo);
    connect(recibo, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { BtReciboClick(); }); });
    // BtEditar needs a ledger row and does nothing on a closed or empty ledger.
    // ButEditarFinanceiro opens the same editor without that test.
    const auto editLedger = [this](bool needsRows) {
        db::Query& r = module->dataset(u"RecPag"_s);
        if (needsRows && (!r.isOpen() || r.isEmpty()))
            return;
        shell::Screens::open(hub_, shell::screens::EditarEspecial, {u"Financeiro"_s, r.textOf(u"RECNO"_s)}, this, u"Alterar"_s);
    };
    connect(alterar, &QPushButton::clicked, this, [editLedger] { ui::runGuarded([&] { editLedger(true); }); });
    connect(editar, &QPushButton::clicked, this, [editLedger] { ui::runGuarded([&] { editLedger(false); }); });

    QWidget* strip = new QWidget(pn);
    auto* form = new QGridLayout(strip);
    form->setContentsMargins(0, 0, 0, 0);
    form->setVerticalSpacing(0);
    // Each row gives the edit's name, its label's name and the header field. The field is kept on
    // the edit as a property, and both the slot below and showTotals find their column through it,
    // so a new total takes a new row here.
    const char* const totalFields[][3] = {
        {"DbFrete", "LbFrete", "FRETE"}, {"DbIcmsFrete", "LbIcmsFrete", "ICMSFRETE"}, {"DbAcrescimo", "LbAcrescimo", "ACRESCIMOTOTAL"},
        {"DescontoTotal", "LbDescontoTotal", "DESCONTOTOTAL"}, {"TotalGeral", "LbTotalGeral", "TOTAL"}};
    const QString currency = shell::cfg::text(hub_.settings, shell::cfg::GlobalMoeda);
    int c = 0;
    for (const auto& t : totalFields) {
        QLineEdit* e = ui::edit(strip, QString::fromLatin1(t[0]), 90);
        e->setProperty("field", QString::fromLatin1(t[2]));
        e->setAlignment(Qt::AlignRight);
        e->installEventFilter(this);
        QLabel* l = ui::label(strip, QString::fromLatin1(t[1]));
        l->setBuddy(e);
        totals.insert(e->objectName(), e);
        labels.insert(l->objectName(), l);
        form->addWidget(l, 0, c);
        form->addWidget(e, 1, c);
        ++c;
        // editingFinished also comes when the focus just passes through, so the text is compared
        // with the stored value in both its raw and its shown form. A stored 12.5 displayed as
        // 12,50 matches the second, and no edit is begun for it.
        connect(e, &QLineEdit::editingFinished, this, [this, e] {
            db::Query& v = module->Venda();
            const QString field = e->property("field").toString();
            if (e->isReadOnly() || !v.isOpen() || v.isEmpty() || e->text() == v.textOf(field)
                || e->text() == documentAmountText(v.fieldByName(field), amountDecimals()))
                return;
            ui::runGuarded([&] {
                // Joins an edit already open or begins one, and leaves it pending: the value
                // reaches the table when the header is posted, by Gravar or on entering the lines.
                if (!editing(v))
                    v.edit();
                module->setFieldText(v, field, e->text());
                // The document's total follows what was typed at once.
                showTotals(e);
            });
        });
    }
    QPushButton* spread = ui::button(strip, u"RatiarDesconto"_s, u"÷"_s, Qt::NoFocus);
    spread->setToolTip(u"Distribuir Desconto Total"_s);
    spread->setFixedWidth(24);
    buttons.insert(spread->objectName(), spread);
    form->addWidget(spread, 1, c++);
    connect(spread, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { RatiarDescontoClick(); }); });
    labels.value(u"LbAcrescimo"_s)->setText(u"+ Acréscimos"_s);
    labels.value(u"LbDescontoTotal"_s)->setText(u"+ Descontos em "_s + currency);
    labels.value(u"LbTotalGeral"_s)->setText(u" Total Geral em "_s + currency);
    // The grand total is shown and not typed; being read-only also makes the slot above return at
    // once for it.
    totals.value(u"TotalGeral"_s)->setReadOnly(true);
    MemoVenda = new QPlainTextEdit(pn);
    MemoVenda->setObjectName(u"MemoVenda"_s);
    MemoVenda->setMaximumHeight(60);
    MemoVenda->installEventFilter(this);
    box->addLayout(Row{Spacing{1}, side(u"LbPagto"_s, u"PAGTO"_s), with(DbgRecPag).stretch(1), PnRecibo}.create(), 2);
    box->addLayout(Row{Spacing{2}, strip, side(u"LbLivre"_s, u"LIVRE"_s), with(MemoVenda).stretch(1)}.create());
    return pn;
}

void TEstoqueSaida::buildHiddenPanels()
{
    // The filter, print and conversion panels come with their own
    // operations; the kind fills their lists already.
    features_ = installDocumentFeatures(*this);
}

PrintChoice& TEstoqueSaida::printChoice() const { return *featureOf<PrintChoice>(*this); }

DocumentFilter& TEstoqueSaida::filter() const { return *featureOf<DocumentFilter>(*this); }

// Searches by name and answers null for a feature that is not installed. The one-line methods
// below use what featureOf finds without a test, so the features they name have to be among those
// installed in buildHiddenPanels.
DocumentFeature* TEstoqueSaida::feature(const QString& name) const
{
    for (const InstalledDocumentFeature& f : features_)
        if (f.name == name)
            return f.feature.get();
    return nullptr;
}

void TEstoqueSaida::showPanel(QWidget& panel, QWidget* focus) { shell::ShowCenteredPanel(&panel, focus, width(), height(), true); }

void TEstoqueSaida::focusList() { DbgVenda->setFocus(); }

void TEstoqueSaida::focusLines() { DbgVendaDetalhe->setFocus(); }

void TEstoqueSaida::refreshCurrentLine() { itemModel->refreshCurrent(); }

void TEstoqueSaida::refreshCurrentDocument() { vendaModel->refreshCurrent(); }

void TEstoqueSaida::reopenList() { AbrirSql(listFieldOfColumn(ColunaOrdemLista)); }

void TEstoqueSaida::BtCancelaVendaClick() { featureOf<DocumentCancellation>(*this)->start(); }

void TEstoqueSaida::ConverterClick() { featureOf<DocumentConversion>(*this)->open(); }

void TEstoqueSaida::SaidaConverterClick() { featureOf<DocumentConversion>(*this)->leave(); }

// Answers true when the chosen text was handled here. The consignment conversions get the first
// look, then the two texts that share one routine; false tells the caller that nothing was run.
bool TEstoqueSaida::runOtherConversion(const QString& chosen)
{
    if (runConsignmentConversion(chosen))
        return true;
    if (chosen == u"Pedido Cliente -> Simples Remessa"_s || chosen == u"Venda -> Simples Remessa"_s) {
        SigaConverterVendaSimplesRemessa();
        return true;
    }
    return false;
}

// Reopens the list in its present order and looks for the record in it. Filters and the limit to
// the first fifty still hold, so an existing document can be absent; then the answer is false and
// the list stays on a row of its own.
bool TEstoqueSaida::showDocument(const QString& recno)
{
    AbrirSql(listOrder);
    if (!module->Venda().locate(u"RECNO"_s, {recno}))
        return false;
    ScrollVenda();
    return true;
}

void TEstoqueSaida::reloadListGrid() { vendaModel->reload(); }

void TEstoqueSaida::reloadLinesGrid() { itemModel->reload(); }

void TEstoqueSaida::ComoPagarClick() { featureOf<DocumentPayment>(*this)->pay(); }

void TEstoqueSaida::TransfereClick() { featureOf<CompanyTransfer>(*this)->open(); }

void TEstoqueSaida::BtValidadeClick() { featureOf<BatchPanel>(*this)->open(); }

void TEstoqueSaida::focusBatchDate() { featureOf<BatchPanel>(*this)->focusDate(); }

void TEstoqueSaida::BtSerieClick() { featureOf<SerialPanel>(*this)->open(); }

bool TEstoqueSaida::serialDeleteEnabled() const { return featureOf<SerialPanel>(*this)->deleteEnabled(); }

void TEstoqueSaida::EscolherPreco() { featureOf<PriceChoice>(*this)->offer(); }

void TEstoqueSaida::FretePagar(double amount, const QString& history) { featureOf<FreightPayable>(*this)->offer(amount, history); }

void TEstoqueSaida::ErrataClick() { featureOf<ErrataLetterPanel>(*this)->open(); }

// The activity of the current document, for its customer; a document
// without one starts a new activity.
void TEstoqueSaida::DuredivClick()
{
    db::Query& v = module->Venda();
    if (!v.isOpen() || v.isEmpty())
        return;
    // The object key joins number and record: document 120 with RECNO 45 gives "Est=120[45]".
    hub_.office().OpenActivityForObject(u"Est="_s + v.textOf(u"NUMERO"_s) + u'[' + v.textOf(u"RECNO"_s) + u']',
                                        v.textOf(u"CLIENTE"_s));
}

// ------------------------------------------------------------------ opening

TEstoqueSaida* TEstoqueSaida::Mostrar(shell::HubContext& hub, QWidget* parent, const QStringList& args)
{
    bool created = false;
    // One window at most is open. A second call activates the existing one and returns it as it
    // stands, so neither FormShow nor the arguments below touch a screen already in use.
    TEstoqueSaida* screen = shell::Screens::openSingle<TEstoqueSaida>(
        [&] {
            auto* s = new TEstoqueSaida(hub, parent);
            s->setAttribute(Qt::WA_DeleteOnClose);
            return s;
        },
        [](TEstoqueSaida& open) { return shell::ActivateFormIfOpen(&open, Qt::WindowMaximized); }, &created);
    if (!created)
        return screen;
    // Runs before a kind is withheld, because it sets every kind button from the user's rights and
    // would enable that one again.
    screen->FormShow();
    if (args.contains(u"SemOrcamento"_s))
        screen->withholdKind(Kind::Orcamento);
    // The whole display even where no window manager maximises it.
    if (QScreen* display = screen->screen())
        screen->setGeometry(display->availableGeometry());
    screen->showMaximized();
    return screen;
}

bool TEstoqueSaida::kindOffered(Kind kind) const { return kindButtons.at(kind)->isEnabled(); }

// Disables the button and no more: the kind now shown stays, and the next FormShow sets the button
// from the rights again.
void TEstoqueSaida::withholdKind(Kind kind) { kindButtons.at(kind)->setEnabled(false); }

void TEstoqueSaida::setRecordFilter(const QString& recno) { filter().setRecord(recno); }

// Reads the user's rights into buttons, field rules and members, then opens the first permitted
// kind. DefineNota builds on what is set here, so it comes last.
void TEstoqueSaida::FormShow()
{
    shell::cfg::setText(hub_.settings, shell::cfg::PrecoCliente, QString());
    applyEditionCaptions();
    const QString till = shell::cfg::text(hub_.settings, shell::cfg::NumeroCaixa).trimmed();
    Caixa->setText(till);
    PnCaixa->setVisible(!till.isEmpty());
    // A missing right is kept on the field, by naming another text setter for it, and not by
    // hiding the column. PLACA is set over again in DefineNota each time the user chooses a kind.
    if (!hub_.rights().UserHasRight(u"NaturezaAltera"_s))
        module->setOnSetText(module->Venda(), u"NATUREZA"_s, u"ReadOnly"_s);
    if (!hub_.rights().UserHasRight(u"alterarnumeronotafiscal"_s))
        module->setOnSetText(module->Venda(), u"NF"_s, u"ReadOnly"_s);
    if (!hub_.rights().UserHasRight(u"movimentoobjetoaltera"_s))
        module->setOnSetText(module->Venda(), u"PLACA"_s, u"ReadOnly"_s);
    buttons.value(u"BtMenuEstoque"_s)->setEnabled(hub_.rights().UserHasRight(u"EstVerEstoque"_s));
    buttons.value(u"VerProdutos"_s)->setEnabled(hub_.rights().UserHasRight(u"EstVerProdutos"_s));
    buttons.value(u"VerFornecedor"_s)->setVisible(hub_.rights().UserHasRight(u"FornecedorVer"_s));
    // Has to be known before DefineNota, where the "COM" entry of a kind's item list shows the
    // commission columns by it.
    PodeVerComissao = hub_.rights().UserHasRight(u"ComissaoVerPer"_s);
    for (const KindRow& r : kindTable()) {
        // A cell that gives no answer counts as not permitted here. In DefineNota, by contrast, no
        // answer leaves a button as it was.
        bool on = grants(hub_, QString::fromLatin1(r.viewRight), where).value_or(false);
        // A fiscal workstation never consigns: its sales go through the counter.
        if (r.kind == Kind::VendaConsignada && where.fiscalWorkstation)
            on = false;
        kindButtons[r.kind]->setEnabled(on);
    }
    VerOutrosOperadores = hub_.rights().UserHasRight(u"movimentooutrosver"_s);
    // The sale comes first, then the quote, then the purchase, taking the first whose button is
    // enabled. If none of the three is, the sale stays chosen.
    Kind first = Kind::Venda;
    if (!kindButtons[Kind::Venda]->isEnabled()) {
        if (kindButtons[Kind::Orcamento]->isEnabled())
            first = Kind::Orcamento;
        else if (kindButtons[Kind::Compra]->isEnabled())
            first = Kind::Compra;
    }
    DefineNota(first);
}

void TEstoqueSaida::closeEvent(QCloseEvent* event)
{
    // The ledger marks and the open queries are given up at closing; the objects themselves go
    // later, in the destructor.
    hub_.sql().ClearWorkTable(u"marca"_s, u"Tmp"_s);
    for (const QString& name : module->datasetNames())
        module->dataset(name).close();
    ui::Screen::closeEvent(event);
}

// ------------------------------------------------------------------ kinds

void TEstoqueSaida::showField(bool header, const QString& field, bool shown, const QString& caption)
{
    // Names are turned to upper case because the order lists hold them so and visibleColumns
    // compares exactly. An empty caption keeps the last one given. Nothing is redrawn here: the
    // change shows once the grid's model is reloaded.
    const QString f = field.toUpper();
    QSet<QString>& hidden = header ? headerHidden_ : itemHidden_;
    if (shown)
        hidden.remove(f);
    else
        hidden.insert(f);
    if (!caption.isEmpty())
        (header ? headerCaption_ : itemCaption_).insert(f, caption);
}

// Reads a small list language: "-NF;PLACA=Objeto" hides NF and shows PLACA under the title Objeto.
// A bare name shows the column and keeps its title, because the part after a missing equals sign
// is empty.
void TEstoqueSaida::applyFieldList(bool header, const QString& list)
{
    for (const QString& entry : list.split(u';', Qt::SkipEmptyParts)) {
        if (entry.startsWith(u'-'))
            showField(header, entry.mid(1), false);
        else
            showField(header, entry.section(u'=', 0, 0), true, entry.section(u'=', 1));
    }
}

// Takes the item list's conditional words first and leaves the ordinary entries to applyFieldList.
// "Lote?" depends on batches, "Natureza?" and "ST" on network options, "COM" on the right to see
// commissions.
void TEstoqueSaida::applyItemList(const QString& list, bool batches)
{
    // The sense is turned round: the columns are shown while the option EstoqueIcmsSubstituicao is
    // off. "ST" carries LUCROPRESUMIDO along with them, and "ST-" leaves that column alone.
    const bool st = !shell::cfg::isOn(hub_, shell::cfg::networkOption::EstoqueIcmsSubstituicao);
    QStringList plain;
    for (const QString& entry : list.split(u';', Qt::SkipEmptyParts)) {
        if (entry == u"Lote?"_s)
            showField(false, u"LOTE"_s, batches);
        else if (entry == u"Natureza?"_s)
            showField(false, u"NATUREZA"_s, shell::cfg::isOn(hub_, shell::cfg::networkOption::UsoNaturezaProduto));
        else if (entry == u"ST"_s || entry == u"ST-"_s) {
            for (const char* f : {"ICMSSUBSTITUICAO", "MVA"})
                showField(false, QString::fromLatin1(f), st);
            if (entry == u"ST"_s)
                showField(false, u"LUCROPRESUMIDO"_s, st);
        } else if (entry == u"COM"_s) {
            // This one item entry also reaches the header grid, so both grids show or hide the
            // commission together.
            for (const char* f : {"COMISSAO", "VLCOMISSAO"}) {
                showField(false, QString::fromLatin1(f), PodeVerComissao);
                showField(true, QString::fromLatin1(f), PodeVerComissao);
            }
        } else {
            plain << entry;
        }
    }
    // Applied after the conditional words, so a plain entry for the same column prevails wherever
    // it stands in the list.
    applyFieldList(false, plain.join(u';'));
}

// "-X" hides X, "X" shows it and "X!" shows it except on a workstation with a fiscal printer;
// "$FRETE" stands for the two freight fields and their labels. A name that is no button is passed
// to the filter panel. Showing a button also enables it, while hiding leaves its enabled state
// alone.
void TEstoqueSaida::applyButtonList(const QString& list)
{
    for (QString entry : list.split(u';', Qt::SkipEmptyParts)) {
        if (entry == u"$FRETE"_s) {
            for (const char* f : {"DbFrete", "DbIcmsFrete"})
                totals.value(QString::fromLatin1(f))->show();
            for (const char* f : {"LbFrete", "LbIcmsFrete"})
                labels.value(QString::fromLatin1(f))->show();
            continue;
        }
        const bool hide = entry.startsWith(u'-');
        const bool notFiscal = entry.endsWith(u'!');
        entry.remove(u'-').remove(u'!');
        const bool shown = !hide && !(notFiscal && where.fiscalWorkstation);
        if (QPushButton* b = buttons.value(entry)) {
            b->setVisible(shown);
            if (shown)
                b->setEnabled(true);
        } else {
            filter().showControl(entry, shown);
        }
    }
}

// An absent value leaves that side of the button as it is, and an unknown name is passed over.
void TEstoqueSaida::setButton(const QString& name, std::optional<bool> enabled, std::optional<bool> visible)
{
    QPushButton* b = buttons.value(name);
    if (!b)
        return;
    if (enabled)
        b->setEnabled(*enabled);
    if (visible)
        b->setVisible(*visible);
}

// Turns the screen into the given kind. A user's choice drops the filter, resets titles, layouts
// and sort order, and ends by opening the list. With fromModule the open list, its filter controls
// and its titles are kept, and the current document is refreshed instead. The numbered steps
// depend on their order: defaults hide or show first, and the kind's row then overrides them.
void TEstoqueSaida::DefineNota(Kind kind, bool fromModule)
{
    const KindRow& row = kindRow(kind);
    // Read before the buttons are touched, since visibility is where this state lives; step 5
    // applies it after the rights have been set.
    const bool history = historyShown();
    // 1. always first
    totals.value(u"DbIcmsFrete"_s)->setReadOnly(false);
    // Drops the filter without reopening, because the last step opens the list in any case and the
    // query would otherwise run twice.
    if (!fromModule)
        CancelaFiltroClick(false);
    filter().setFirstFiftyOnly(true);
    // Both values mean EMISSAO in the basic column order: it stands at index 1 behind a visible
    // EMPRESA, and at 0 when that column is hidden.
    ColunaOrdemLista = shell::cfg::text(hub_.settings, shell::cfg::MultiEmpresa) == u"S"_s ? 1 : 0;
    // Brings Historico back after a kind that hid it. isHidden() asks for the button's own flag
    // and not for its parents, so it answers rightly before the window is on screen.
    if (buttons.value(u"Ativo"_s)->isHidden() && buttons.value(u"Historico"_s)->isHidden() && kind != Kind::Orcamento)
        buttons.value(u"Historico"_s)->show();
    for (const char* b : {"BtEtiqueta", "BtClientePotencial", "CalcularPreco"})
        buttons.value(QString::fromLatin1(b))->hide();
    buttons.value(u"BtClientePotencial"_s)->setEnabled(false);
    filter().showControl(u"AtividadePotencial"_s, false);
    showField(true, u"FRETE"_s, false);
    showField(true, u"ICMSFRETE"_s, false);
    // The column follows a network option and not the kind; a kind's own header list, read later,
    // can still change it.
    showField(true, u"DESTINATARIO"_s, shell::cfg::isOn(hub_, shell::cfg::networkOption::visiveldestinatario), u"Destinatário [F3]"_s);
    module->setOnSetText(module->Venda(), u"FRETE"_s, QString());
    buttons.value(u"Historico"_s)->setEnabled(true);
    showField(true, u"SERIE"_s, false, u"Ser NF"_s);
    kind_ = kind;
    if (!fromModule) {
        // 2. the screen labelled anew
        showField(false, u"CLASSIFICACAOFISCAL"_s, false, u"Class Fisc"_s);
        showField(false, u"LOTE"_s, false, u"Lote [F3]"_s);
        showField(false, u"LUCROPRESUMIDO"_s, false, u"Lc Presum"_s);
        for (const char* f : {"NATUREZA", "ICMSSUBSTITUICAO", "MVA", "ALTURA", "INICIOSERVICO", "TERMINOSERVICO"})
            showField(false, QString::fromLatin1(f), false);
        showField(false, u"REDUCAOBASE"_s, false, u"% Red"_s);
        showField(false, u"SITTRIB"_s, false, u"SitTrib"_s);
        showField(false, u"VENDEDOR"_s, false, u"Vendedor [ F3 ]"_s);
        showField(false, u"ALTURA"_s, false, u"Altura"_s);
        showField(true, u"PLACA"_s, false, u"Objeto"_s);
        module->setOnSetText(module->Venda(), u"PLACA"_s,
                             hub_.rights().UserHasRight(u"movimentoobjetoaltera"_s) ? u"Maiusculas"_s : u"ReadOnly"_s);
        FiltroJuncao.clear();
        showField(true, u"CLIENTE"_s, true);
        showField(true, u"NF"_s, true, u"N. Fiscal"_s);
        showField(true, u"CUPOMFISCAL"_s, false, u"Cupom"_s);
        showField(true, u"DESTINATARIO"_s, shell::cfg::isOn(hub_, shell::cfg::networkOption::visiveldestinatario), u"Destinatário [F3]"_s);
        showField(true, u"NATUREZA"_s, true);
        showField(true, u"COMISSAO"_s, false);
        showField(true, u"VLCOMISSAO"_s, false);
        const QString currency = shell::cfg::text(hub_.settings, shell::cfg::GlobalMoeda);
        labels.value(u"LbIcmsFrete"_s)->setText(u"    Icms Frete em "_s + currency);
        labels.value(u"LbFrete"_s)->setText(u"    Frete em "_s + currency);
        for (const char* f : {"DbFrete", "DbIcmsFrete"})
            totals.value(QString::fromLatin1(f))->hide();
        for (const char* f : {"LbFrete", "LbIcmsFrete"})
            labels.value(QString::fromLatin1(f))->hide();
        setButton(u"Cancelar"_s, true);
        setButton(u"Gravar"_s, true);
        setButton(u"Kit"_s, std::nullopt, true);
        for (const char* b : {"BtSerie", "BtClonar", "Transfere", "BtValidade"})
            buttons.value(QString::fromLatin1(b))->hide();
        setButton(u"PreviewGeral"_s, false);
        setButton(u"Converter"_s, false);
        kindButtons[kind]->setChecked(true);
        // The layouts and conversions of the kind.
        const QString kindName = QString::fromUtf8(row.name);
        const QStringList printLines = hub_.sql().SelectTextNetwork(u"select TipoImpressao from configgr"_s).split(u'\n', Qt::SkipEmptyParts);
        const QStringList convertLines = hub_.sql().SelectTextNetwork(u"select TipoConversao from configgr"_s).split(u'\n', Qt::SkipEmptyParts);
        // The fiscal edition offers a single layout for a quote; every other case takes the
        // configured lines and the catalogue.
        if (where.fiscalEdition && kind == Kind::Orcamento)
            printChoice().setLayouts({u"Modelo único PAF"_s});
        else
            printChoice().setLayouts(kindEntries(printLines, admin::printLayoutCatalogue(), kindName,
                                                 where.fiscalWorkstation && kind != Kind::Compra));
        featureOf<DocumentConversion>(*this)->setChoices(kindEntries(convertLines, admin::conversionCatalogue(), kindName, false));
        // The configured default order.
        filter().chooseOrder(OrdemPadraoCampo);
        // Just the exact word "Crescente" sorts upwards. An empty or different direction means
        // descending, and the filter panel and the SQL word are set together so that they agree.
        const bool ascending = OrdemPadraoDirecao == u"Crescente"_s;
        filter().setDescending(!ascending);
        DirecaoOrdem = ascending ? QString() : u"desc"_s;
    }
    // 3. common defaults
    PnRecibo->show();
    setButton(u"BtRecibo"_s, false);
    buttons.value(u"BtCancelaVenda"_s)->hide();
    buttons.value(u"BtExpedicao"_s)->hide();
    showField(true, u"SERIE"_s, false);
    for (const char* f : {"CLASSIFICACAOFISCAL", "REDUCAOBASE", "VENDEDOR", "ICMS", "SITTRIB", "IPI", "VLIPI", "COMISSAO", "VLCOMISSAO"})
        showField(false, QString::fromLatin1(f), false);
    for (const char* f : {"PRECOVENDA", "DESCONTO", "ACRESCIMO", "TOTAL"})
        showField(false, QString::fromLatin1(f), true);
    // The purchase side types its prices as they stand.
    const bool bought = kind == Kind::Compra || kind == Kind::CompraConsignada || kind == Kind::PedidoFornecedor
                        || kind == Kind::Frete || kind == Kind::DevolucaoFornecedor;
    // Both line datasets get the rule, because the one this kind uses is not pointed at until step
    // 4 is nearly done.
    for (const char* items : {"VendaDet", "OsDet"})
        module->setOnSetText(module->dataset(QString::fromLatin1(items)), u"PRECOVENDA"_s,
                             bought ? u"CompraPrecoVendaSetText"_s : u"TotalProduto"_s);
    PodeAlterarValor = false;
    showField(false, u"DESCRICAO"_s, true, u"Descrição Resumida do Produto [ F3 ]"_s);
    showField(true, u"TOTAL"_s, true);
    // 4. the kind's block
    TipoMovimento = kindCode(kind);
    FiltroWhere.clear();
    Memo3->setText(vertical(QString::fromUtf8(row.sideLabel)));
    if (!fromModule)
        setWindowTitle(QString::fromUtf8(row.title) + u"0)"_s);
    // An answer without a value means that the kind's cell has no say, so each test below leaves
    // the button or permission as the earlier steps put it.
    const auto grant = [&](const char* cell, bool* hidden = nullptr) { return grants(hub_, QString::fromUtf8(cell), where, hidden); };
    if (auto v = grant(row.excluir))
        setButton(u"Excluir"_s, *v);
    includeRefusal_.clear();
    if (auto v = grant(row.incluir)) {
        // Refused only because this workstation has a fiscal printer: the
        // button stays, and says where such a document is made.
        KindContext plain = where;
        // The same cell is asked again as if there were no fiscal printer. If just that turns the
        // answer to yes, the button is enabled after all, IncluirClick shows the stored text
        // instead of adding, and includeEnabled() still answers false.
        plain.fiscalWorkstation = false;
        if (!*v && grants(hub_, QString::fromUtf8(row.incluir), plain).value_or(false)) {
            includeRefusal_ = nick() + u", esta estação tem impressora fiscal (Utilitários › Configuração, página "_s
                              u"\"Impressora Fiscal\"): a venda com cupom é feita no Caixa (menu \"1 Rezoru ro Zoved\", "_s
                              u"botão \"Caixa\" ou \"Balcão\"), e este documento só é incluído numa estação sem impressora "_s
                              u"fiscal !!!"_s;
            v = true;
        }
        setButton(u"Incluir"_s, *v);
    }
    // The cell can say two things: hide the history button altogether, or show it enabled or
    // disabled by right.
    bool historyHidden = false;
    if (auto v = grant(row.historico, &historyHidden)) {
        if (historyHidden)
            buttons.value(u"Historico"_s)->hide();
        else
            setButton(u"Historico"_s, *v);
    }
    if (auto v = grant(row.preview))
        setButton(u"PreviewGeral"_s, *v);
    if (auto v = grant(row.alterar))
        PodeAlterar = *v;
    if (auto v = grant(row.valor))
        PodeAlterarValor = *v;
    if (auto v = grant(row.mudaAntigo))
        PodeMudarAntigo = *v;
    if (auto v = grant(row.retroativo))
        PodeRetroativo = *v;
    DireitoExcluir = QString::fromLatin1(row.deleteKey);
    // An empty key leaves the cancel button hidden, as step 3 put it. The mark "!" matters to the
    // grant and is taken off for the name of the right. A hint of "=" keeps the present tooltip.
    if (*row.cancelKey) {
        DireitoCancelar = QString::fromLatin1(row.cancelKey).remove(u'!');
        buttons.value(u"BtCancelaVenda"_s)->setVisible(grant(row.cancelKey).value_or(false));
        if (qstrcmp(row.cancelHint, "=") != 0)
            buttons.value(u"BtCancelaVenda"_s)->setToolTip(QString::fromUtf8(row.cancelHint));
    }
    if (auto v = grant(row.pagamento))
        setButton(u"ComoPagar"_s, *v);
    // Conversion is switched on here but not off: step 2 has disabled it already, and a disabled
    // button is hidden in step 5.
    if (auto v = grant(row.converter); v && *v)
        setButton(u"Converter"_s, true);
    // "R" enables the receipt button by right, "H" hides the whole receipt panel, and "!" hides it
    // on a fiscal workstation. Other values leave it visible with the button disabled.
    const QString recibo = QString::fromLatin1(row.recibo);
    if (recibo == u"R"_s)
        setButton(u"BtRecibo"_s, hub_.rights().UserHasRight(u"EmitirRecibo"_s));
    PnRecibo->setVisible(recibo != u"H"_s && !(recibo == u"!"_s && where.fiscalWorkstation));
    if (kind == Kind::Venda)
        buttons.value(u"BtExpedicao"_s)->setVisible(hub_.rights().UserHasRight(u"vendaexpedicao"_s));
    // The customer field: its caption and the module's check.
    showField(true, u"CLIENTE"_s, true, QString::fromUtf8(row.customerLabel));
    module->setOnValidate(module->Venda(), u"CLIENTE"_s, QString::fromLatin1(row.customerValidate));
    if (kind == Kind::DevolucaoFornecedor)
        module->setOnSetText(module->Venda(), u"FRETE"_s, u"VendaFRETESetText"_s);
    applyFieldList(true, QString::fromUtf8(row.header));
    if (!fromModule) {
        if (*row.itemOrder)
            OrdemDetalhe = QString::fromLatin1(row.itemOrder);
        // The batch column is offered once the table validade holds at least one row; before that
        // it would have nothing to show.
        const bool batches = !hub_.sql().IsNetworkTableEmpty(u"validade"_s, u"recno"_s, QString());
        applyItemList(QString::fromUtf8(row.items), batches);
    }
    applyButtonList(QString::fromUtf8(row.buttons));
    if (kind == Kind::Orcamento) {
        setButton(u"BtClientePotencial"_s, true, true);
        filter().showControl(u"AtividadePotencial"_s, true);
    }
    // An OS uses the two freight fields for other figures. Just the labels change: the edits still
    // read and write FRETE and ICMSFRETE.
    if (kind == Kind::OS) {
        labels.value(u"LbFrete"_s)->setText(u"    % IRRF "_s);
        labels.value(u"LbIcmsFrete"_s)->setText(u"  IRRF "_s + shell::cfg::text(hub_.settings, shell::cfg::GlobalMoeda) + u" / ISS %"_s);
    }
    // For a consignment ICMSFRETE is labelled as the total returned and cannot be typed. Step 1
    // makes the field writable again for the next kind.
    if (kind == Kind::VendaConsignada) {
        labels.value(u"LbIcmsFrete"_s)->setText(u"Total Devolvido "_s + shell::cfg::text(hub_.settings, shell::cfg::GlobalMoeda));
        totals.value(u"DbIcmsFrete"_s)->setReadOnly(true);
    }
    applyEditionToKind(kind, fromModule);
    shell::cfg::setText(hub_.settings, shell::cfg::TituloNotaA4, noteTitle(kind));
    // The module's state follows the kind.
    const bool service = data::documentKind(kind).serviceTables();
    // The module works from its own copies of these permissions, so they are handed over after
    // applyEditionToKind has had its say and before the list is opened.
    module->state.DetalheAtual = &module->dataset(service ? u"OsDet"_s : u"VendaDet"_s);
    module->state.DireitoAlterar = PodeAlterar;
    module->state.DireitoMudarAntigo = PodeMudarAntigo;
    module->state.DireitoExcluir = DireitoExcluir;
    module->state.DireitoValor = PodeAlterarValor;
    // 5. end
    const QString defaultField = orderFieldOf(OrdemPadraoCampo);
    // The configured order may name a column that this kind hides. The panel's choice is then
    // emptied, and the list below opens by Numero.
    if (!defaultField.isEmpty() && headerHidden_.contains(defaultField.toUpper()))
        filter().chooseOrder(QString());
    // Remembers the button as the document list needs it. enterItems changes it to the right for
    // lines, and enterList puts this value back.
    ExcluirPermitido = buttons.value(u"Excluir"_s)->isEnabled();
    printChoice().chooseFirst();
    buttons.value(u"Converter"_s)->setVisible(buttons.value(u"Converter"_s)->isEnabled());
    // Looking at history survives a change of kind, so the verbs that the rights have just enabled
    // are switched off again.
    if (history) {
        for (const char* b : {"Excluir", "Incluir", "Cancelar", "Gravar", "ComoPagar"})
            setButton(QString::fromLatin1(b), false);
        buttons.value(u"BtValidade"_s)->hide();
    }
    // 6. the list reopened
    if (!fromModule) {
        const QString field = defaultField.isEmpty() || headerHidden_.contains(defaultField.toUpper()) ? u"Numero"_s : defaultField;
        AbrirSql(field);
        return;
    }
    ScrollVenda();
}

QString TEstoqueSaida::orderFieldOf(const QString& entry) const { return orderFieldOfEntry(entry); }

// ------------------------------------------------------------------ the list

bool TEstoqueSaida::historyShown() const { return !buttons.value(u"Ativo"_s)->isHidden(); }

// Picks the pair of tables by kind and by history: a purchase uses venda and vendadet, or movihst
// and dethst in history, while an OS or a quote uses os and osdet, or oshst and osdethst. The
// module gets the same names, so this has to run before any statement is built for the list or its
// lines.
void TEstoqueSaida::chooseTables()
{
    const bool service = kind_ == Kind::OS || kind_ == Kind::Orcamento;
    const bool history = historyShown();
    TabelaMovimento = service ? (history ? u"oshst"_s : u"os"_s) : (history ? u"movihst"_s : u"venda"_s);
    TabelaDetalhe = service ? (history ? u"osdethst"_s : u"osdet"_s) : (history ? u"dethst"_s : u"vendadet"_s);
    module->state.TabelaCabecalho = TabelaMovimento;
    module->state.TabelaDetalhe = TabelaDetalhe;
}

// Opens the list under the present kind, filter, direction and user limits, with just the sort
// field given. The field is remembered in listOrder, so that showDocument can repeat it.
void TEstoqueSaida::AbrirSql(const QString& orderField)
{
    chooseTables();
    ListScope scope;
    scope.table = TabelaMovimento;
    scope.kindCode = TipoMovimento;
    scope.allDates = PodeRetroativo;
    scope.workingDate = shell::ParseDateText(shell::cfg::text(hub_.settings, shell::cfg::DataDisplay));
    scope.otherOperators = VerOutrosOperadores;
    scope.nickname = nick();
    listOrder = orderField;
    db::Query& v = module->Venda();
    {
        // Mutes the scroll hook for the whole opening, and the rollback restores it even when the
        // query throws. afterListOpened then refreshes the current document once.
        const QScopedValueRollback<bool> quiet(scrolling_, true);
        // Set at each opening, so that a record can be added just while IncluirClick or another
        // routine has put AntesIncluir in its place.
        v.events.beforeInsert = module->bound(&TEstoqueArq::AborteInclusao);
        hub_.sql().OpenQueryRetrying(v, hub_.ZivaraRede,
                                     listSql(scope, FiltroJuncao, FiltroWhere, orderField, DirecaoOrdem, filter().firstFiftyOnly()), true);
    }
    afterListOpened();
}

void TEstoqueSaida::afterListOpened()
{
    // Comes before the reload, because listCell asks the invoice data about each cell it paints.
    loadElectronicInvoices();
    vendaModel->reload();
    paintListTitles();
    // The date can be typed with the right to change old documents, and not in history. listCell
    // paints the DATA column silver under the same two conditions.
    const bool datesTyped = PodeMudarAntigo && !historyShown();
    module->setOnSetText(module->Venda(), u"DATA"_s, datesTyped ? u"DataValida"_s : u"ReadOnly"_s);
    for (const char* items : {"VendaDet", "OsDet"})
        if (!PodeAlterarValor)
            module->setOnSetText(module->dataset(QString::fromLatin1(items)), u"PRECOVENDA"_s, u"ReadOnly"_s);
    const bool placa = !headerHidden_.contains(u"PLACA"_s);
    filter().showControl(u"PlacaFiltro"_s, placa);
    db::Query& v = module->Venda();
    // Starts on the first column the user is likely to type: the company where it is shown,
    // otherwise the customer. A column that is not found counts as the first.
    const int first = vendaModel->columnOf(headerHidden_.contains(u"EMPRESA"_s) ? u"CLIENTE"_s : u"EMPRESA"_s);
    if (!v.isEmpty())
        DbgVenda->setCurrentIndex(vendaModel->index(v.recNo() - 1, std::max(0, first)));
    DbgVenda->setFocus();
    // Called openly because the hook was muted during the opening. On an empty list it also clears
    // the memo and the totals of the document shown before.
    ScrollVenda();
}

// Finds the sorted column by its title, without the key hint: "Nome do Cliente [ F3 ]" is compared
// as "Nome do Cliente". If no title matches the chosen entry, ColunaOrdemLista decides. Earlier
// colours are removed first, since the model would otherwise keep the old highlight beside the new
// one.
void TEstoqueSaida::paintListTitles()
{
    int green = -1;
    const QString chosen = filter().orderEntry();
    for (int c = 0; c < vendaModel->columnCount(); ++c) {
        const QString title = vendaModel->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        if (!chosen.isEmpty() && title.section(u'[', 0, 0).trimmed().compare(chosen, Qt::CaseInsensitive) == 0)
            green = c;
    }
    if (green < 0)
        green = ColunaOrdemLista;
    for (int c = 0; c < vendaModel->columnCount(); ++c) {
        vendaModel->setHeaderData(c, Qt::Horizontal, QVariant(), Qt::BackgroundRole);
        vendaModel->setHeaderData(c, Qt::Horizontal, QVariant(), Qt::ForegroundRole);
    }
    shell::ColorGridTitles(DbgVenda, ui::clSilver, ui::clBlack, green);
}

std::vector<ui::GridColumn> TEstoqueSaida::visibleColumns(bool header) const
{
    std::vector<ui::GridColumn> out;
    const QStringList& order = header ? headerOrder_ : itemOrder_;
    const QSet<QString>& hidden = header ? headerHidden_ : itemHidden_;
    const QHash<QString, QString>& captions = header ? headerCaption_ : itemCaption_;
    // A copy is rearranged, so the stored order stays. Outside a pre-order LUCROPRESUMIDO goes
    // from place 0 to place 10, between QTDEDEV and QTDEATUAL; hidden fields are counted, as they
    // are dropped further down.
    QStringList fields = order;
    // A pre-order's item number comes first.
    if (!header && kind_ == Kind::PrePedido)
        fields.move(fields.indexOf(u"LUCROPRESUMIDO"_s), 0);
    else if (!header)
        fields.move(fields.indexOf(u"LUCROPRESUMIDO"_s), std::min<qsizetype>(10, fields.size() - 1));
    for (const QString& f : fields) {
        if (hidden.contains(f))
            continue;
        // A field without a caption takes its own name as title. In history no column can be typed
        // in, whatever the rights say.
        ui::GridColumn c{.field = f, .title = captions.value(f, f), .editable = !historyShown()};
        for (const char* money : kMoneyFields)
            if (f == QLatin1String(money))
                c.alignment = int(Qt::AlignRight | Qt::AlignVCenter);
        if (isDocumentAmount(f))
            c.text = [this](const db::Field& v) { return documentAmountText(v, amountDecimals()); };
        out.push_back(std::move(c));
    }
    return out;
}

// Tells the datasets apart by address. For one that is neither the header nor a line dataset the
// answer is true, since there are no hidden columns kept for it.
bool TEstoqueSaida::columnShown(const db::Query& dataset, const QString& field) const
{
    const QString f = field.toUpper();
    if (&dataset == &module->Venda())
        return headerOrder_.contains(f) && !headerHidden_.contains(f);
    if (&dataset == &module->dataset(u"VendaDet"_s) || &dataset == &module->dataset(u"OsDet"_s))
        return itemOrder_.contains(f) && !itemHidden_.contains(f);
    return true;
}

QString TEstoqueSaida::listFieldOfColumn(int column) const { return vendaModel->fieldName(column); }

// Gives a cell's colour by precedence: the electronic invoice first, then silver for what cannot
// be typed, then the dispatch colours. An empty answer leaves the grid's default.
QVariant TEstoqueSaida::listCell(int row, int column, int role) const
{
    if (row < 0)
        return {};
    const QString field = vendaModel->fieldName(column);
    if (const QVariant invoice = invoiceCell(row, field, role); invoice.isValid())
        return invoice;
    const bool silver = historyShown() || field == u"NUMERO"_s || field == u"TOTAL"_s || field == u"OPERADOR"_s
                        || (field == u"DATA"_s && !PodeMudarAntigo);
    if (role == Qt::BackgroundRole && silver)
        return ui::toQColor(ui::clSilver);
    if (kind_ == Kind::Expedicao && !silver && (role == Qt::BackgroundRole || role == Qt::ForegroundRole)) {
        // Every dispatch not yet delivered, not only the current one; the
        // current row reads what it holds now.
        const db::Query& v = module->Venda();
        // A row beyond the end of undelivered_ counts as delivered and gets no colour, so painting
        // before the flags are read does not run past the vector.
        const bool open = row == v.recNo() - 1 ? v.textOf(u"SERIE"_s).trimmed() != u"OK"_s
                                               : row < int(undelivered_.size()) && undelivered_[size_t(row)];
        if (open)
            return ui::toQColor(role == Qt::BackgroundRole ? ui::clWhite : ui::clBlue);
    }
    return {};
}

// Sorts by the clicked column. Unlike AbrirSql it returns to the same document and leaves out
// afterListOpened, so the field rules are not set again. The direction stays the one chosen in the
// filter: a second click does not turn it round.
void TEstoqueSaida::DbgVendaTitleClick(int column)
{
    db::Query& v = module->Venda();
    const QString field = listFieldOfColumn(column);
    if (field.isEmpty())
        return;
    ColunaOrdemLista = column;
    // Taken before the query is reopened, since afterwards the dataset stands on another row.
    const QString recno = v.isEmpty() ? QString() : v.textOf(u"RECNO"_s);
    const QString title = shell::CapitalizeWords(vendaModel->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString())
                              .section(u'[', 0, 0)
                              .trimmed();
    // The order entry is told to the filter panel, because paintListTitles looks for the
    // highlighted column by that entry.
    filter().chooseOrder(title);
    {
        const QScopedValueRollback<bool> quiet(scrolling_, true);
        ListScope scope;
        scope.table = TabelaMovimento;
        scope.kindCode = TipoMovimento;
        scope.allDates = PodeRetroativo;
        scope.workingDate = shell::ParseDateText(shell::cfg::text(hub_.settings, shell::cfg::DataDisplay));
        scope.otherOperators = VerOutrosOperadores;
        scope.nickname = nick();
        listOrder = field;
        hub_.sql().OpenQueryRetrying(v, hub_.ZivaraRede,
                                     listSql(scope, FiltroJuncao, FiltroWhere, field, DirecaoOrdem, filter().firstFiftyOnly()), true);
        // The search is inside the muted block, so it does not refresh the screen on its way. If
        // the document is not in the new list, ScrollVenda below shows whichever row is then
        // current.
        if (!v.isEmpty() && !recno.isEmpty())
            v.locate(u"RECNO"_s, {recno});
    }
    vendaModel->reload();
    paintListTitles();
    if (!v.isEmpty())
        DbgVenda->setCurrentIndex(vendaModel->index(v.recNo() - 1, column));
    ScrollVenda();
}

// ------------------------------------------------------------------ filter

void TEstoqueSaida::FiltroOffClick()
{
    // These stay off while the filter panel is open. Applying, cancelling or leaving the filter
    // enables them again, so a new way out of the panel has to do so too.
    for (const char* b : {"Cancelar", "BtMenuCliente", "FiltroOn", "FiltroOff"})
        setButton(QString::fromLatin1(b), false);
    db::Query& v = module->Venda();
    // A header edit still open is given up, not saved, because applying the filter reopens this
    // dataset.
    if (editing(v))
        v.cancel();
    filter().open();
}

// Turns the panel's entries into SQL conditions and reopens the list with them. Without conditions
// the open list is left alone and just gets the focus, and the filter button goes back to its
// inactive twin.
void TEstoqueSaida::FiltroSigaClick()
{
    DirecaoOrdem = filter().descending() ? u"desc"_s : QString();
    const FilterFields f = filter().fields(!headerHidden_.contains(u"PLACA"_s));
    // The conditions name the header and line tables, so these have to be chosen for the present
    // kind and history first.
    chooseTables();
    const FilterConditions c = filterConditions(f, TabelaMovimento, TabelaDetalhe);
    FiltroWhere = c.where;
    FiltroJuncao = c.join;
    filter().hide();
    for (const char* b : {"Cancelar", "BtMenuCliente"})
        setButton(QString::fromLatin1(b), true);
    const bool active = !c.empty();
    setButton(u"FiltroOff"_s, !active, !active);
    setButton(u"FiltroOn"_s, active, active);
    if (active) {
        const QString field = listFieldOfColumn(ColunaOrdemLista);
        AbrirSql(field.isEmpty() ? u"Numero"_s : field);
    } else {
        DbgVenda->setFocus();
    }
    // Leaves by an exception, so nothing that a caller writes after FiltroSigaClick is carried
    // out.
    ui::quietAbort();
}

// Removes the conditions and resets the buttons. DefineNota passes false, as it opens the list
// itself. Of the panel's entries just the product codes are cleared here; LimpaCamposClick clears
// the panel.
void TEstoqueSaida::CancelaFiltroClick(bool reopen)
{
    DirecaoOrdem = filter().descending() ? u"desc"_s : QString();
    filter().hide();
    setButton(u"FiltroOff"_s, true, true);
    setButton(u"FiltroOn"_s, false, false);
    filter().clearProductCodes();
    FiltroWhere.clear();
    FiltroJuncao.clear();
    for (const char* b : {"Cancelar", "BtMenuCliente"})
        setButton(QString::fromLatin1(b), true);
    if (reopen) {
        const QString field = listFieldOfColumn(ColunaOrdemLista);
        AbrirSql(field.isEmpty() ? u"Numero"_s : field);
    }
}

void TEstoqueSaida::LimpaCamposClick() { filter().clear(); }

void TEstoqueSaida::SaidaObjetosClick()
{
    setButton(u"Cancelar"_s, true);
    setButton(u"BtMenuCliente"_s, true);
    filter().enableVerbs(false);
    filter().hide();
    findChild<QWidget*>(u"PnTransfere"_s)->hide();
    // Enables whichever of the twin buttons is visible, so leaving the panel keeps the sign of an
    // active filter.
    for (const char* b : {"FiltroOn", "FiltroOff"})
        setButton(QString::fromLatin1(b), !buttons.value(QString::fromLatin1(b))->isHidden());
    module->dataset(u"KitTmp"_s).close();
    db::Query& v = module->Venda();
    if (!v.isEmpty())
        DbgVenda->setCurrentIndex(vendaModel->index(v.recNo() - 1, 0));
    DbgVenda->setFocus();
}

// ------------------------------------------------------------------ history

void TEstoqueSaida::HistoricoClick()
{
    // Quotes and pre-orders are turned away with a message, and the exception from quietAbort ends
    // the click before any button changes.
    if (kind_ == Kind::Orcamento || kind_ == Kind::PrePedido) {
        ui::ShowMessageBox(nick() + u" não é possível existir Histórico de Orçamento ou Pré-Pedido !!!"_s, u"Atenção"_s,
                           u"OK"_s, 0, ui::clYellow);
        ui::quietAbort();
    }
    // Shown before the list is opened, because chooseTables asks historyShown(), which looks at
    // this button.
    buttons.value(u"Ativo"_s)->show();
    buttons.value(u"Historico"_s)->hide();
    for (const char* b : {"Excluir", "Incluir", "Cancelar", "Gravar", "ComoPagar"})
        setButton(QString::fromLatin1(b), false);
    buttons.value(u"BtValidade"_s)->hide();
    const QString field = listFieldOfColumn(ColunaOrdemLista);
    // With a filter active the conditions still name the tables of the live documents, so they are
    // built again through FiltroSigaClick for the history ones. Without a filter the list can
    // simply be reopened.
    if (FiltroWhere.isEmpty() && FiltroJuncao.isEmpty()) {
        AbrirSql(field.isEmpty() ? u"Numero"_s : field);
        return;
    }
    FiltroSigaClick();
}

void TEstoqueSaida::AtivoClick()
{
    // Hidden first, so DefineNota sees that history is over, takes the live tables and leaves the
    // verbs as the rights allow.
    buttons.value(u"Ativo"_s)->hide();
    buttons.value(u"Historico"_s)->show();
    DefineNota(kind_);
    const bool active = !FiltroWhere.isEmpty();
    setButton(u"FiltroOn"_s, active, active);
    setButton(u"FiltroOff"_s, !active, !active);
}

// ------------------------------------------------------------------ current document

void TEstoqueSaida::ScrollVenda()
{
    db::Query& v = module->Venda();
    // The module follows the move first, then the memo and the totals are filled from the same
    // row. Without a current document both are emptied, so nothing of the last one stays on
    // screen.
    module->ScrollVenda(v);
    MemoVenda->setPlainText(v.isOpen() && !v.isEmpty() ? v.textOf(u"OBSERVACAO"_s) : QString());
    showTotals(nullptr);
}

// Leaves out the field being typed, whose text would otherwise be replaced under the user's
// cursor. A null argument refreshes all of them.
void TEstoqueSaida::showTotals(const QLineEdit* typed)
{
    const db::Query& v = module->Venda();
    for (QLineEdit* e : std::as_const(totals))
        if (e != typed)
            e->setText(v.isOpen() && !v.isEmpty() ? documentAmountText(v.fieldByName(e->property("field").toString()), amountDecimals())
                                                  : QString());
}

void TEstoqueSaida::ledgerOpened()
{
    // Painting asks for any row while a dataset has one current row, so the needed columns are
    // copied beforehand. ledgerCell reads them by position: 0 RECNO, 1 TIPO, 2 due date, 3 payment
    // date. They have to be ready before the reload that repaints the grid.
    ledgerRows_ = rowValues(module->dataset(u"RecPag"_s), {u"RECNO"_s, u"TIPO"_s, u"DATAVENCIMENTO"_s, u"DATAPAGAMENTO"_s});
    ledgerModel->reload();
    shell::ColorGridTitles(DbgRecPag, ui::clSilver, ui::clBlack, ColunaOrdemFinanceiro);
}

int TEstoqueSaida::amountDecimals() const { return shell::cfg::get(hub_.settings, shell::cfg::Decimais); }

QString TEstoqueSaida::ledgerOrderField() const { return ledgerModel->fieldName(ColunaOrdemFinanceiro); }

bool TEstoqueSaida::itemGridShown() const { return !DbgVendaDetalhe->isHidden(); }

void TEstoqueSaida::readUndelivered()
{
    // Emptied first, so a kind without dispatches keeps no flags from the last one. Nothing is
    // read during an edit, because reading walks the dataset away from the record being typed.
    undelivered_.clear();
    db::Query& v = module->Venda();
    if (kind_ != Kind::Expedicao || editing(v))
        return;
    for (const QStringList& row : rowValues(v, {u"SERIE"_s}))
        undelivered_.push_back(row.value(0) != u"OK"_s);
}

// Copies some fields of every row as trimmed text, in row order, for the cell colours. The walk
// moves the dataset, so its events are suspended meanwhile and the position is restored at the
// end; a recNo of 0 means there was no row to return to. Do not call it with an edit open.
std::vector<QStringList> TEstoqueSaida::rowValues(db::Query& q, const QStringList& fields)
{
    std::vector<QStringList> out;
    if (!q.isOpen())
        return out;
    const TEstoqueArq::Suspended quiet(*module, q);
    const int at = q.recNo();
    for (q.first(); !q.eof(); q.next()) {
        QStringList row;
        for (const QString& f : fields)
            row << q.textOf(f).trimmed();
        out.push_back(std::move(row));
    }
    if (at > 0)
        q.moveTo(at);
    return out;
}

// Colours a ledger row as a whole, from the values copied by ledgerOpened. The tests run by
// precedence: TIPO 8 is white on black, TIPO 0 is fuchsia, a marked row is black on yellow, a paid
// one blue. What is left goes by its due date.
QVariant TEstoqueSaida::ledgerCell(int row, int column, int role) const
{
    if (row < 0 || row >= int(ledgerRows_.size()) || (role != Qt::BackgroundRole && role != Qt::ForegroundRole))
        return {};
    const QStringList& values = ledgerRows_[size_t(row)];
    const QString& recno = values[0];
    const QString& text = values[1];
    // The working date from the settings is the measure, not the computer's clock. If it is the
    // 10th, a row due on the 9th is red, one due on the 11th green, and one due on the 10th or
    // without a readable date black.
    const QDate today = shell::ParseDateText(shell::cfg::text(hub_.settings, shell::cfg::DataDisplay));
    QDate due;
    const bool dated = shell::TryTextToDate(values[2], due);
    const bool paid = !values[3].isEmpty();
    Q_UNUSED(column);
    if (role == Qt::BackgroundRole) {
        if (text == u"8"_s)
            return ui::toQColor(ui::clBlack);
        if ((text == u"2"_s || text == u"4"_s) && marked_.contains(recno))
            return ui::toQColor(ui::clYellow);
        return ui::toQColor(module->ledgerFromHistory() ? ui::clSilver : ui::clWhite);
    }
    if (role == Qt::ForegroundRole) {
        if (text == u"8"_s)
            return ui::toQColor(ui::clWhite);
        if (text == u"0"_s)
            return ui::toQColor(ui::clFuchsia);
        if ((text == u"2"_s || text == u"4"_s) && marked_.contains(recno))
            return ui::toQColor(ui::clBlack);
        if (paid)
            return ui::toQColor(ui::clBlue);
        if (dated && due < today)
            return ui::toQColor(ui::clRed);
        if (dated && due > today)
            return ui::toQColor(ui::clGreen);
        return ui::toQColor(ui::clBlack);
    }
    return {};
}

void TEstoqueSaida::DbgRecPagDblClick()
{
    db::Query& r = module->dataset(u"RecPag"_s);
    // With the receipt panel hidden the double click does nothing, so kinds without receipts
    // cannot mark rows.
    if (!r.isOpen() || r.isEmpty() || PnRecibo->isHidden())
        return;
    const QString tipo = r.textOf(u"TIPO"_s).trimmed();
    if (tipo != u"2"_s && tipo != u"4"_s)
        return;
    const QString recno = r.textOf(u"RECNO"_s);
    // The mark is kept twice: the table serves the other screens that read marca, and marked_
    // gives this grid its colour without a query for each cell.
    hub_.sql().ExecTmpSqlQuietly(u"insert into marca (marca) values ("_s + db::quote(recno) + u")"_s);
    marked_.insert(recno);
    ledgerModel->refresh();
    DbgRecPag->viewport()->update();
}

void TEstoqueSaida::DbgRecPagTitleClick(int column)
{
    // Set before the ledger is read again, since ledgerOpened highlights this column and
    // ledgerOrderField() answers by it.
    ColunaOrdemFinanceiro = column;
    module->Debitos(ledgerModel->fieldName(column));
}

void TEstoqueSaida::MontaDetalhe()
{
    // Loads the lines of the current document into the dataset of its kind, and DetalheAtual is
    // pointed at it before the grid is reloaded.
    const bool service = kind_ == Kind::OS || kind_ == Kind::Orcamento;
    db::Query& d = module->dataset(service ? u"OsDet"_s : u"VendaDet"_s);
    module->state.DetalheAtual = &d;
    // The kind's own line order counts at once for a quote. For other kinds the lines stay in
    // Recno order until the user clicks a title, which sets OrdemDetalheEscolhida.
    QString order = OrdemDetalhe;
    if (kind_ != Kind::Orcamento && !OrdemDetalheEscolhida)
        order = u"Recno"_s;
    const db::Query& v = module->Venda();
    const QString number = v.isOpen() && !v.isEmpty() ? v.textOf(u"NUMERO"_s) : QString();
    QString sql;
    // A consignment's lines carry what is still with the customer, what
    // came back and its value, once its link to its returns is made.
    const bool consigned = kind_ == Kind::VendaConsignada && !service;
    if (consigned && !number.isEmpty())
        CriaRelacaoDevolucaoConsignacao(v.textOf(u"EMPRESA"_s), number, u"x"_s);
    const QString columns = consigned ? u"*,"_s + TEstoqueArq::VendaDetCalcFields() : u"*"_s;
    // Without a current document or an order the query asks for no rows. The dataset is open all
    // the same and has its fields, so the grid keeps its columns and the field rules have
    // something to attach to.
    if (!order.isEmpty() && !number.isEmpty())
        sql = u"select "_s + columns + u" from "_s + TabelaDetalhe + u" where Numero="_s + db::quote(number)
              + u" and Empresa="_s + db::quote(v.textOf(u"EMPRESA"_s)) + u" order by "_s + order;
    else
        sql = u"select "_s + columns + u" from "_s + (service ? u"osdet"_s : u"vendadet"_s) + u" limit 0,0"_s;
    hub_.sql().OpenQueryRetrying(d, hub_.ZivaraRede, sql, true);
    // The three calculated columns are in the result just for a consignment, hence the test; they
    // are worked out by the query and are not to be typed.
    for (const char* calculated : {"QTDEDEV", "QTDEATUAL", "TOTALATUAL"})
        if (d.hasField(QString::fromLatin1(calculated)))
            module->setOnSetText(d, QString::fromLatin1(calculated), u"ReadOnly"_s);
    // A second dataset over the same lines, which can be walked through without moving the one the
    // grid shows.
    db::Query& detalhe1 = module->dataset(u"Detalhe1"_s);
    hub_.sql().OpenQueryRetrying(detalhe1, hub_.ZivaraRede, sql, false);
    MontaGrd();
}

void TEstoqueSaida::MontaGrd()
{
    // Read before the reload, because itemCell looks up TIPO and CONVERTE by row as soon as the
    // grid repaints. The number of entries then matches the rows.
    if (db::Query* d = module->state.DetalheAtual)
        itemMarks_ = rowValues(*d, {u"TIPO"_s, u"CONVERTE"_s});
    itemModel->reload();
    for (int c = 0; c < itemModel->columnCount(); ++c) {
        itemModel->setHeaderData(c, Qt::Horizontal, QVariant(), Qt::BackgroundRole);
        itemModel->setHeaderData(c, Qt::Horizontal, QVariant(), Qt::ForegroundRole);
    }
    // A line's total can be typed for a purchase and for no other kind; itemCell paints the column
    // silver by the same rule.
    for (const char* items : {"VendaDet", "OsDet"}) {
        db::Query& d = module->dataset(QString::fromLatin1(items));
        module->setOnSetText(d, u"TOTAL"_s, kind_ == Kind::Compra ? u"TotalInvertido"_s : u"ReadOnly"_s);
    }
    shell::ColorGridTitles(DbgVendaDetalhe, ui::clSilver, ui::clBlack, ColunaOrdemDetalhe);
}

// Colours a line by its marks. Silver for cells that cannot be typed goes before the aqua of a
// marked line, so such a line shows aqua just in its other cells. For the text, CONVERTE is asked
// before TIPO, except that TIPO X goes before CONVERTE S; a line of TIPO R is also bold, italic
// and struck through.
QVariant TEstoqueSaida::itemCell(int row, int column, int role) const
{
    db::Query* d = module->state.DetalheAtual;
    if (row < 0 || !d || !d->isOpen() || row >= d->recordCount())
        return {};
    const QString field = itemModel->fieldName(column);
    // Tipo and Converte are not shown: read when the lines were loaded.
    const bool known = row < int(itemMarks_.size());
    const QString itemTipo = known ? itemMarks_[size_t(row)].value(0) : QString();
    const QString converte = known ? itemMarks_[size_t(row)].value(1) : QString();
    const bool silver = historyShown() || (field == u"TOTAL"_s && kind_ != Kind::Compra)
                        || (field == u"PRECOVENDA"_s && !PodeAlterarValor) || field == u"EMPRESABAIXA"_s;
    if (role == Qt::BackgroundRole) {
        if (silver)
            return ui::toQColor(ui::clSilver);
        if (converte == u"*"_s || itemTipo == u"X"_s)
            return ui::toQColor(ui::clAqua);
        return ui::toQColor(ui::clWhite);
    }
    if (role == Qt::ForegroundRole) {
        if (converte == u"R"_s || converte == u"M"_s)
            return ui::toQColor(ui::clRed);
        if (converte == u"G"_s)
            return ui::toQColor(ui::clGreen);
        if (converte == u"*"_s || itemTipo == u"X"_s)
            return ui::toQColor(ui::clBlack);
        if (converte == u"S"_s)
            return ui::toQColor(ui::clBlue);
        if (itemTipo == u"R"_s)
            return ui::toQColor(ui::clRed);
        return ui::toQColor(ui::clBlack);
    }
    if (role == Qt::FontRole && itemTipo == u"R"_s) {
        QFont f = DbgVendaDetalhe->font();
        f.setBold(true);
        f.setItalic(true);
        f.setStrikeOut(true);
        return f;
    }
    return {};
}

void TEstoqueSaida::DbgVendaDetalheTitleClick(int column)
{
    // Without this flag MontaDetalhe would put Recno in place of the clicked column. It stays set,
    // so the order also holds for the documents visited next.
    OrdemDetalheEscolhida = true;
    ColunaOrdemDetalhe = column;
    OrdemDetalhe = itemModel->fieldName(column);
    MontaDetalhe();
}

// ------------------------------------------------------------------ editing

bool TEstoqueSaida::typeCell(db::Query& dataset, ui::QueryGridModel* model, int row, const QString& field, const QString& text)
{
    // Moves the dataset to the typed row first, unless an edit is open. A row that cannot be
    // reached answers false and nothing is stored.
    if (!editing(dataset) && row != dataset.recNo() - 1 && !dataset.moveTo(row + 1))
        return false;
    // The value is left in an open edit and posted later. When a field rule stops the entry, the
    // row is drawn again with what the dataset holds, and the exception goes on so that the whole
    // action ends.
    try {
        if (!editing(dataset))
            dataset.edit();
        module->setFieldText(dataset, field, text);
    } catch (const ui::QuietAbort&) {
        model->refreshCurrent();
        throw;
    }
    model->refreshCurrent();
    return true;
}

void TEstoqueSaida::IncluirClick()
{
    // Tests the button itself, so a caller that does not come through a click is held to the same
    // permission.
    QPushButton* b = buttons.value(u"Incluir"_s);
    if (!b->isEnabled() || b->isHidden())
        return;
    if (!includeRefusal_.isEmpty()) {
        ui::ShowMessageBox(includeRefusal_, u"Atenção"_s, u"OK"_s, 0, ui::clYellow);
        return;
    }
    // Adds a document or a line, depending on which grid was entered last.
    db::Query& q = *module->state.TabelaAtiva;
    if (!q.isOpen())
        return;
    // The hook is opened for this one append and closed on both ways out. If append throws and the
    // hook were left as it is here, later inserts from elsewhere would be let through.
    q.events.beforeInsert = module->bound(&TEstoqueArq::AntesIncluir);
    try {
        q.append();
    } catch (...) {
        q.events.beforeInsert = module->bound(&TEstoqueArq::AborteInclusao);
        throw;
    }
    q.events.beforeInsert = module->bound(&TEstoqueArq::AborteInclusao);
    // The new record has to be in the model before its row can be selected, so the reload comes
    // first.
    const bool header = &q == &module->Venda();
    (header ? vendaModel : itemModel)->reload();
    QTableView* grid = header ? DbgVenda : DbgVendaDetalhe;
    grid->setCurrentIndex((header ? vendaModel : itemModel)->index(q.recNo() - 1, 0));
    grid->setFocus();
}

void TEstoqueSaida::GravarClick()
{
    db::Query& q = *module->state.TabelaAtiva;
    // Saves the pending edit of the active dataset and does nothing without one. The grid is
    // reloaded because posting may change values or the row's place.
    if (editing(q)) {
        q.post();
        (&q == &module->Venda() ? vendaModel : itemModel)->reload();
    }
}

void TEstoqueSaida::ExcluirClick()
{
    db::Query& q = *module->state.TabelaAtiva;
    // The permission test decides before anything is removed. Both grids are reloaded afterwards,
    // since removing a document changes which lines are shown.
    if (!ExclusaoPermitida(q))
        return;
    q.remove();
    vendaModel->reload();
    itemModel->reload();
}

void TEstoqueSaida::CancelarClick()
{
    db::Query& q = *module->state.TabelaAtiva;
    // Gives up the edit of the active dataset, but both grids are drawn again, as rules that ran
    // during the edit may have changed what the other one shows.
    if (q.isOpen() && editing(q))
        q.cancel();
    vendaModel->reload();
    itemModel->reload();
}

// Makes the document list the target of the verbs. It restores the delete right that enterItems
// replaced and puts away panels that may be open over the grids; a panel that is not installed is
// passed over.
void TEstoqueSaida::enterList()
{
    buttons.value(u"Excluir"_s)->setEnabled(ExcluirPermitido);
    module->state.TabelaAtiva = &module->Venda();
    module->Venda().events.beforeInsert = module->bound(&TEstoqueArq::AborteInclusao);
    for (const char* p : {"PnFiltro", "PnConverter", "PnFrete"})
        if (QWidget* w = findChild<QWidget*>(QString::fromLatin1(p)))
            w->hide();
}

void TEstoqueSaida::enterItems()
{
    // Deleting a line: the general right or the kind's own; a sale's kinds
    // on a fiscal workstation never, a quote and an expedition as they were.
    static const std::pair<Kind, QString> lineRights[] = {
        {Kind::Compra, u"movimentocompraexcluiritem"_s},
        {Kind::PedidoFornecedor, u"movimentopedidofornecedorexcluiritem"_s},
        {Kind::EntradaInterno, u"movimentoentradainternaexcluiritem"_s},
        {Kind::SaidaInterno, u"movimentosaidainternaexcluiritem"_s},
        {Kind::DevolucaoFornecedor, u"movimentodevolucaofornecedorexcluiritem"_s},
        {Kind::CompraConsignada, u"movimentocompraconsignadaexcluiritem"_s},
        {Kind::DevolucaoConsignada, u"movimentodevolucaoconsignadaexcluiritem"_s},
        {Kind::DevolucaoCliente, u"movimentodevolucaoclienteexcluiritem"_s},
        {Kind::Frete, u"movimentofreteexcluiritem"_s},
        {Kind::Transporte, u"movimentotransporteexcluiritem"_s},
        {Kind::Venda, u"movimentovendaexcluiritem"_s},
        {Kind::Pedido, u"movimentopedidoexcluiritem"_s},
        {Kind::OS, u"movimentoosexcluiritem"_s},
        {Kind::VendaConsignada, u"movimentovendaconsignadaexcluiritem"_s},
        {Kind::VendaCancelada, u"movimentovendacanceladaexcluiritem"_s},
        {Kind::PrePedido, u"movimentoprepedidoexcluiritem"_s},
        {Kind::Consumo, u"movimentoconsumoexcluiritem"_s}};
    // A kind missing from the table, a quote or a dispatch, finds no entry, and the delete button
    // keeps its state.
    const auto own = std::find_if(std::begin(lineRights), std::end(lineRights), [this](const auto& r) { return r.first == kind_; });
    if (own != std::end(lineRights)) {
        static const QList<Kind> saleKinds = {Kind::Venda, Kind::Pedido, Kind::OS, Kind::VendaConsignada,
                                              Kind::VendaCancelada, Kind::PrePedido};
        // The kind's own right or the general one is enough, except for Consumo, which needs its
        // own. On a fiscal workstation the sale kinds are refused whatever the user's rights are.
        bool may = hub_.rights().UserHasRight(own->second)
                   || (kind_ != Kind::Consumo && hub_.rights().UserHasRight(u"movimentoexcluiritem"_s));
        if (saleKinds.contains(kind_) && where.fiscalWorkstation)
            may = false;
        buttons.value(u"Excluir"_s)->setEnabled(may);
    }
    // A header still being typed is stored before the lines are entered, because lines are found
    // by its NUMERO and EMPRESA. If the post throws, the list stays the active dataset.
    db::Query& v = module->Venda();
    if (editing(v)) {
        v.post();
        vendaModel->reload();
    }
    module->state.TabelaAtiva = &module->Detalhe();
    module->Detalhe().events.beforeInsert = module->bound(&TEstoqueArq::AborteInclusao);
    // Tells BtMenuEstoqueClick that the lines were entered, so that it opens the register for the
    // line's product and company.
    buttons.value(u"BtMenuEstoque"_s)->setProperty("tag", 1);
}

void TEstoqueSaida::SaidaGeralClick()
{
    // Just the answer "SIM" closes; any other, such as dismissing the question, ends here by
    // exception.
    if (ui::ShowMessageBox(u"Deseja Sair do Movimento de Estoque "_s + nick() + u"?"_s, u"Responda-me"_s, u"?"_s, 0,
                           ui::clYellow)
        != u"SIM"_s)
        ui::quietAbort();
    close();
}

void TEstoqueSaida::SairClick()
{
    // Asks the other way round from SaidaGeralClick: here "NAO" is what keeps the screen open.
    if (ui::ShowMessageBox(nick() + u", Deseja Sair do Módulo de Movimentação de Estoque ?"_s, u"Responda-me"_s, u"?"_s,
                           0, ui::clYellow)
        == u"NAO"_s)
        ui::quietAbort();
    close();
}

// ------------------------------------------------------------------ other screens

void TEstoqueSaida::BtMenuEstoqueClick()
{
    db::Query& d = module->Detalhe();
    const bool fromItems = buttons.value(u"BtMenuEstoque"_s)->property("tag").toInt() == 1;
    const QString code = d.isOpen() && !d.isEmpty() ? d.textOf(u"CODIGO"_s) : QString();
    // From the item grid: the line's product, modal on the price tab.
    const QString company = fromItems && !code.isEmpty() ? d.textOf(u"EMPRESA"_s) : QString();
    // Once the register opens from here, activation no longer maximises or reloads.
    const QWidgetList open = QApplication::topLevelWidgets();
    if (std::none_of(open.begin(), open.end(), [](QWidget* w) { return w->objectName() == u"EstoqueCadastro"_s && w->isVisible(); }))
        activationOn_ = false;
    shell::Screens::open(hub_, stock::screens::EditarProduto, {company, code}, this, u"Esto&que"_s);
    if (fromItems)
        DbgVendaDetalhe->setFocus();
}

void TEstoqueSaida::BtMenuClienteClick()
{
    const db::Query& v = module->Venda();
    const bool row = v.isOpen() && !v.isEmpty();
    shell::Screens::open(hub_, finance::screens::VidaMostrar,
                         {row ? v.textOf(u"CLIENTE"_s) : QString(), row ? v.textOf(u"EMPRESA"_s) : QString(),
                          shell::cfg::text(hub_.settings, shell::cfg::VendaContaCliente), QString(), QString(), u"NAO"_s},
                         this, u"&Clientes"_s);
}

void TEstoqueSaida::VerFornecedorClick()
{
    shell::Screens::open(hub_, parties::screens::EditarFornecedor, {QString(), QString(), QString()}, this,
                         u"F&ornecedor"_s);
}

void TEstoqueSaida::VerProdutosClick()
{
    const db::Query& v = module->Venda();
    const QString company = v.isOpen() && !v.isEmpty() ? v.textOf(u"EMPRESA"_s) : QString();
    // Products of type Consumo are left out of the list except for a consumption or a purchase.
    const QString condition = kind_ == Kind::Consumo || kind_ == Kind::Compra ? QString() : u"tipoproduto<>'Consumo'"_s;
    // The setting Produto carries the choice back from the product list. It is emptied first, so
    // leaving that list without choosing is read below as no product, not as the one chosen last
    // time.
    shell::cfg::setText(hub_.settings, shell::cfg::Produto, QString());
    shell::Screens::open(hub_, stock::screens::TListaProdutosCaixa, {company, shell::cfg::text(hub_.settings, shell::cfg::NomeModulo), condition, u"N"_s}, this,
                         u"Produtos"_s);
    const QString code = shell::cfg::text(hub_.settings, shell::cfg::Produto).trimmed();
    if (code.isEmpty())
        return;
    db::Query& estoque = module->dataset(u"Estoque"_s);
    QString sql = u"select * from estoque where Codigo="_s + db::quote(code);
    // The same code can exist for several companies, so the document's company is added when there
    // is one.
    if (!company.isEmpty())
        sql += u" and Empresa="_s + db::quote(company);
    if (!hub_.sql().OpenQueryRetrying(estoque, hub_.ZivaraRede, sql + u" limit 0,1"_s, false) || estoque.isEmpty())
        return;
    // Stores a pending header and makes the lines the active dataset, both needed before a line is
    // appended.
    enterItems();
    db::Query& d = module->Detalhe();
    // A line already being inserted is filled in place, so that no second blank one is begun.
    if (d.state() != db::DatasetState::Insert) {
        d.events.beforeInsert = module->bound(&TEstoqueArq::AntesIncluir);
        try {
            d.append();
        } catch (...) {
            d.events.beforeInsert = module->bound(&TEstoqueArq::AborteInclusao);
            throw;
        }
        d.events.beforeInsert = module->bound(&TEstoqueArq::AborteInclusao);
    }
    // Code and description are set through the module, so its field rules take part. The line
    // stays in insert state for the user to complete; nothing posts it here.
    module->setFieldValue(d, u"CODIGO"_s, estoque.textOf(u"CODIGO"_s));
    module->setFieldValue(d, u"DESCRICAO"_s, estoque.textOf(u"DESCRICAO"_s));
    itemModel->reload();
}

// ------------------------------------------------------------------ MovementScreen

bool TEstoqueSaida::includeVisible() const { return !buttons.value(u"Incluir"_s)->isHidden(); }
// Answers false also when the button is enabled but would just show the refusal text.
bool TEstoqueSaida::includeEnabled() const
{
    return buttons.value(u"Incluir"_s)->isEnabled() && includeRefusal_.isEmpty();
}
bool TEstoqueSaida::deleteEnabled() const { return buttons.value(u"Excluir"_s)->isEnabled(); }

// Puts the selection on the dataset's current row. An empty field name keeps the present column; a
// name that is not among the visible columns leaves the selection alone, though the focus can
// still be taken.
void TEstoqueSaida::focusGrid(Grid grid, const QString& field, bool takeFocus)
{
    QTableView* view = grid == Grid::Header ? DbgVenda : grid == Grid::Items ? DbgVendaDetalhe : DbgRecPag;
    auto* model = static_cast<ui::QueryGridModel*>(view->model());
    const int column = field.isEmpty() ? std::max(0, view->currentIndex().column()) : model->columnOf(field);
    db::Query* d = model->dataset();
    const int row = d && d->isOpen() ? std::max(0, d->recNo() - 1) : 0;
    if (column >= 0 && model->rowCount() > 0)
        view->setCurrentIndex(model->index(row, column));
    if (takeFocus)
        view->setFocus();
}

QString TEstoqueSaida::selectedColumn(Grid grid) const
{
    QTableView* view = grid == Grid::Header ? DbgVenda : grid == Grid::Items ? DbgVendaDetalhe : DbgRecPag;
    auto* model = static_cast<ui::QueryGridModel*>(view->model());
    return model->fieldName(view->currentIndex().column()).toUpper();
}

QString TEstoqueSaida::caption() const { return windowTitle(); }
void TEstoqueSaida::setCaption(const QString& text) { setWindowTitle(text); }

void TEstoqueSaida::setStatusText(int panel, const QString& text)
{
    if (panel >= 0 && panel < 4)
        Status[panel]->setText(text);
}

void TEstoqueSaida::DuploClick(QTableView* grid)
{
    db::Query& lines = module->Detalhe();
    static const QList<Kind> marking = {Kind::Orcamento, Kind::VendaConsignada, Kind::PrePedido, Kind::PedidoFornecedor};
    // For these kinds a double click in either grid toggles the mark of the current line, and the
    // shortcuts in the other branches are not reached.
    if (marking.contains(kind_)) {
        // The lines a conversion takes over carry a mark.
        if (lines.isOpen() && !lines.isEmpty() && lines.currentRow()) {
            if (!editing(lines))
                lines.edit();
            db::Field mark = lines.fieldByName(u"Converte"_s);
            // A mark is taken off by writing a blank, not an empty text. itemCell paints the line
            // aqua while the star is there.
            mark.setAsString(mark.asString() == u"*"_s ? u" "_s : u"*"_s);
            // The mark alone: the line's post rules stay out of it.
            TEstoqueArq::Suspended markOnly(*module, lines);
            lines.post();
            itemModel->refreshCurrent();
        }
    } else if (grid == DbgVenda) {
        if (QStringList{u"EMPRESA"_s, u"CLIENTE"_s, u"VENDEDOR"_s}.contains(selectedColumn(Grid::Header)))
            AtalhoDawn(Grid::Header, 114);
    } else if (QStringList{u"DESCRICAO"_s, u"VENDEDOR"_s, u"CODIGO"_s}.contains(selectedColumn(Grid::Items))) {
        AtalhoDawn(Grid::Items, 114);
    }
    // Tested after either branch, so a marked line can also offer prices. The product is looked up
    // by the line's code and the document's company, and the choice is offered just when it is
    // found.
    if (selectedColumn(Grid::Items) == u"PRECOVENDA"_s && lines.isOpen() && lines.currentRow()) {
        if (!editing(lines))
            lines.edit();
        const db::Query& v = module->Venda();
        db::Query& product = module->dataset(u"Estoque"_s);
        if (hub_.sql().LocateRow(product, u"Estoque"_s, u"Codigo;Empresa"_s,
                                 lines.textOf(u"CODIGO"_s) + u";"_s + v.textOf(u"EMPRESA"_s)))
            EscolherPreco();
    }
}

void TEstoqueSaida::detachLedgerGrid() { ledgerModel->reload(); }

bool TEstoqueSaida::conversionShown() const
{
    // The panel belongs to a feature and is looked up by name; where it is absent the answer is
    // false.
    const QWidget* panel = findChild<QWidget*>(u"PnConverter"_s);
    return panel && panel->isVisible();
}

QString TEstoqueSaida::conversionChoice() const { return featureOf<DocumentConversion>(*this)->choice(); }

bool TEstoqueSaida::notesFocused() const { return MemoVenda && MemoVenda->hasFocus(); }

// Gives the edit for one of two names, without regard to case. Other names answer null, so the
// caller has to test the result.
QWidget* TEstoqueSaida::amountEdit(const QString& name)
{
    if (name.compare(u"Desconto"_s, Qt::CaseInsensitive) == 0)
        return totals.value(u"DescontoTotal"_s);
    if (name.compare(u"Acrescimo"_s, Qt::CaseInsensitive) == 0)
        return totals.value(u"DbAcrescimo"_s);
    return nullptr;
}

}  // namespace stock::internal
