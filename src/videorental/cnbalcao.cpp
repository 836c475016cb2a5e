// The rental counter screen: its controls, opening, show, activation and
// settings.
#include "videorental/cnbalcao.h"
#include "pos/api/coupon.h"
#include "pos/api/linedeletion.h"
#include "pos/api/saleround.h"
#include "pos/api/fieldpanel.h"
#include "pos/api/moneypanels.h"
#include "data/genericodb.h"
#include "data/posting.h"
#include "fiscal/api/panel.h"
#include "fiscal/api/session.h"
#include "fiscal/api/traits.h"
#include "platform/ui/cursor.h"
#include "platform/ui/form.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/querygridmodel.h"
#include "platform/ui/quietabort.h"
#include "platform/ui/single.h"
#include "pos/api/countersettings.h"
#include "pos/api/incompletesettings.h"
#include "pos/api/salelines.h"
#include "pos/api/tillmovement.h"
#include "pos/pos_api.h"
#include "shell/cfg.h"
#include "shell/components/popuppanel.h"
#include "shell/dialogs/calendario.h"
#include "shell/components/windowhelpers.h"
#include "shell/hub/clock.h"
#include "shell/hub/context.h"
#include "shell/hub/datasetlists.h"
#include "shell/hub/rights.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/menu/screenkeys.h"
#include "shell/menu/screens.h"
#include "shell/routines/conversions.h"
#include "tef/tef_api.h"
#include "videorental/counterport.h"
#include <QApplication>
#include <algorithm>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace videorental::internal {

namespace {

// Keeps the one open counter in a function-local static QPointer, created on first use. QPointer
// turns null by itself when the widget is destroyed, so nobody has to clear it when the screen
// closes. There is a single slot: constructing a second counter would replace the first here
// without closing it.
QPointer<TCnBalcao>& openCounter()
{
    static QPointer<TCnBalcao> counter;
    return counter;
}

} // namespace

// Returns null when no counter is open, so callers must test the result. They should ask again
// rather than keep the raw pointer, since the screen deletes itself on closing.
TCnBalcao* CnBalcao() { return openCounter().data(); }

// Construction only builds the widgets and the data module; no settings are read and nothing is
// shown. FormaAtende does the real opening and must follow before the counter is usable.
TCnBalcao::TCnBalcao(shell::HubContext& hub, QWidget* parent) : ui::Screen(parent, Qt::Window), hub_(hub)
{
    setObjectName(u"CnBalcao"_s);
    // Closing the window also destroys the object, so no owner may delete it or use it after
    // close. The destructor is therefore where the counter port is withdrawn and the settings are
    // given back.
    setAttribute(Qt::WA_DeleteOnClose);
    // Registered before any widget exists, so code that runs during the building can already reach
    // this object through CnBalcao().
    openCounter() = this;
    // The counter's clock is the server's, as the working date is.
    relogioLocal = [this] { return hub_.clock().serverNow(); };
    // The data module; a failure leaves the counter without its tables.
    ui::runGuarded([this] { cnDb_ = std::make_unique<TCnDb>(hub_); });
    // Must come after the attempt to create cnDb_: buildHeader binds the grid to cnDb_->ItBalcao
    // and skips that when the module is missing. FormaAtende later refuses to open a counter in
    // that state.
    buildScreen();
    wireItemEvents();
    Relogio = new QTimer(this);
    Relogio->setObjectName(u"Relogio"_s);
    // The interval is in milliseconds, so the date and time labels are refreshed once a minute.
    // The handler reads DataNow and HoraNow, which buildScreen has already created.
    Relogio->setInterval(60000);
    connect(Relogio, &QTimer::timeout, this, ui::guarded([this] { pos::showCounterClock(hub_, *DataNow, *HoraNow, true); }));
    Relogio->start();
}

// The fiscal side was given a bare pointer to port_, so it has to be withdrawn here, before the
// unique_ptr member frees the object. port_ is null when the opening was refused before the port
// was made.
TCnBalcao::~TCnBalcao()
{
    if (port_)
        fiscal::withdrawCounterPort(port_.get());
    replaced_.giveBack(hub_);
}

// Builds a comparison key from the model and the port, read from the current settings. The bar
// keeps the parts apart, so model "AB" with port "C" does not equal model "A" with port "BC".
// AssimilaConfiguracao takes the key before changing the settings and switchFiscalPrinter compares
// it afterwards.
QString TCnBalcao::printerInUse() const
{
    return shell::cfg::text(hub_.settings, shell::cfg::ImpressoraFiscal) + u'|'
           + shell::cfg::text(hub_.settings, shell::cfg::PortaFiscal);
}

// The run's fiscal session was started at the login on the program's
// printer. The counter prints on its own: a model or port other than the
// program's (or no session yet) starts the session again on the counter's,
// and the counter's close starts it again on the program's.
void TCnBalcao::switchFiscalPrinter(const QString& programPrinter)
{
    fiscal::FiscalSession* session = fiscal::currentSession();
    // Nothing is restarted when model and port are unchanged and there is either no printer at all
    // or a session with a driver already running. For example "X|1" against "X|2" restarts, and so
    // does "X|1" against "X|1" when the session has no driver.
    if (printerInUse() == programPrinter && (!hasFiscalPrinter() || (session && session->driver())))
        return;
    // Set before the activation is tried, so that even when it fails, giveBackSettings knows the
    // session was touched and starts it again for the program.
    fiscalSwitched_ = true;
    ui::runGuarded([this] { shell::Screens::openIfPublished(hub_, fiscal::screens::AtivaImpressoraFiscal); });
}

// The program-wide settings are the program's again, and so is the printer.
void TCnBalcao::giveBackSettings()
{
    // The settings go back first because the activation below receives no printer, only hub_. Run
    // in the other order, it would still find the counter's model and port there.
    replaced_.giveBack(hub_);
    if (!fiscalSwitched_)
        return;
    // Cleared before the restart, so a second call gives the settings back but does not start the
    // printer session again.
    fiscalSwitched_ = false;
    ui::runGuarded([this] { shell::Screens::openIfPublished(hub_, fiscal::screens::AtivaImpressoraFiscal); });
}

// Only a text starting with a comma and a space gets the user's nickname in front: for the
// nickname OP1, ", o Caixa não consegue vender" becomes "OP1, o Caixa não consegue vender". Any
// other text is returned unchanged, so messages may be passed through without checking them first.
QString TCnBalcao::nick(const QString& text) const
{
    return text.startsWith(u", "_s) ? shell::cfg::text(hub_.settings, shell::cfg::ApelidoUsuario) + text : text;
}

// A model whose traits have no counterSale passes without a session, since no driver is needed to
// sell on it here. Otherwise the current session must exist and hold a driver. FormaAtende asks
// this after AssimilaConfiguracao, because that may have restarted the session on the counter's
// printer.
bool TCnBalcao::fiscalDriverReady() const
{
    const QString model = shell::cfg::text(hub_.settings, shell::cfg::ImpressoraFiscal).trimmed();
    if (!fiscal::printerTraits(model).counterSale)
        return true;
    fiscal::FiscalSession* session = fiscal::currentSession();
    return session && session->driver();
}

// Reads the setting as it stands at the moment of the call. AssimilaConfiguracao blanks the model
// and fills it again only for the cashier, so the answer before and after that step can differ. A
// model of spaces alone counts as no printer.
bool TCnBalcao::hasFiscalPrinter() const
{
    return !shell::cfg::text(hub_.settings, shell::cfg::ImpressoraFiscal).trimmed().isEmpty();
}

// ------------------------------------------------------------ the screen

void TCnBalcao::buildScreen()
{
    // The title is also data: AssimilaConfiguracao searches it for "Caixa" and "Balcão" to choose
    // the printer, the default customer and seller, and the note printing. Rewording it changes
    // how the counter behaves, not just its caption.
    setWindowTitle(u" Caixa"_s);
    PnVenda = ui::panel(this, u"PnVenda"_s);
    // The order matters. buildHeader makes the header and body widgets, buildToolbar finds them by
    // object name and lays out the whole window, and buildPanels then adds the hidden pop-ups
    // above it.
    buildHeader(PnVenda);
    buildToolbar(PnVenda);
    buildPanels();
}

// Creates the labels, entry fields and grid of the sale area. Those whose text changes later are
// kept as members, while most captions stay local because Qt's parent ownership keeps them alive.
// The text shown here is only a starting value: FormaAtende and the methods it calls fill in user,
// till, customer and seller.
void TCnBalcao::buildHeader(QWidget* area)
{
    using namespace ui::layout;
    auto caption = [area](const char* name, const QString& text) {
        QLabel* l = ui::label(area, QString::fromLatin1(name), text);
        l->setStyleSheet(u"background:#1f4e8c;color:white;font-weight:bold;padding:2px 4px"_s);
        return l;
    };
    auto value = [area](const char* name, const QString& text = {}) {
        QLabel* l = ui::label(area, QString::fromLatin1(name), text);
        l->setStyleSheet(u"background:white;padding:2px 4px"_s);
        return l;
    };
    QLabel* LbVendedor = caption("LbVendedor", u" Vendedor - F8"_s);
    NomeVendedor = value("NomeVendedor");
    QLabel* LbData = caption("LbDatax", u" Data"_s);
    DataNow = value("DataNow");
    QLabel* LbHora = caption("LbHorax", u"Hora"_s);
    HoraNow = value("HoraNow");
    PnFeriado = value("PnFeriado", u"Dia Normal"_s);
    QLabel* LbItens = caption("LbItens", u"Itens"_s);
    TotalItens = value("TotalItens");
    QLabel* LbOperador = caption("LbOperador", u" Operador"_s);
    NomeUsuario = value("NomeUsuario");
    TipoAtendimento = value("TipoAtendimento", u"Livre"_s);
    QLabel* LbCaixa = caption("LbCaixa", u"Cx"_s);
    NumCaixa = value("NumCaixa");
    QLabel* LbCliente = caption("LbCliente", u" Cliente - F3"_s);
    NomeCliente = value("NomeCliente");
    // The header's spare width goes to the two names, which would be cut.
    for (QLabel* name : {NomeVendedor, NomeCliente})
        name->setMinimumWidth(230);
    TotalDisplay = value("TotalDisplay", u"0,00"_s);
    TotalDisplay->setStyleSheet(u"background:black;color:#00ff00;font-size:26px;font-weight:bold;padding:2px 8px"_s);
    TotalDisplay->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QLabel* LbUltima = caption("LbUltimaVenda", u"Último"_s);
    LastBuy = value("LastBuy");
    // Qt::NoFocus on this and the other sale-area buttons leaves the keyboard focus where it was
    // when they are clicked, so the cashier can go on typing in DEntrada. The checked state comes
    // from settings_.PagamentoDevolucao in AssimilaConfiguracao.
    CkPagamentoDevolucao = ui::button(area, u"CkPagamentoDevolucao"_s, u"Pagamento na Devolução"_s, Qt::NoFocus);
    CkPagamentoDevolucao->setCheckable(true);
    CkPagamentoDevolucao->hide();

    LbProduto = caption("LbProduto", u"Produto"_s);
    DEntrada = ui::edit(area, u"DEntrada"_s);
    QtdeDisplay = value("QtdeDisplay", u"1"_s);
    DescontoItemImp = ui::button(area, u"DescontoItemImp"_s, u"F10 Desconto"_s, Qt::NoFocus);
    DbProduto = ui::edit(area, u"DbProduto"_s);
    QFrame* PnFigura = ui::panel(area, u"PnFigura"_s);
    Figura = ui::label(PnFigura, u"Figura"_s);
    Figura->setAlignment(Qt::AlignCenter);
    Figura->setMinimumSize(160, 120);
    ImLogo = ui::label(PnFigura, u"ImLogo"_s);
    ImLogo->hide();
    Column{Figura, ImLogo}.attachTo(PnFigura);

    PnPeso = value("PnPeso", u"0,000"_s);
    PnPeso->hide();
    PnProduto = value("PnProduto", u"Livre"_s);
    PnProduto->setStyleSheet(u"background:#ffffc0;font-size:16px;font-weight:bold;padding:4px"_s);
    PnPagamentoDevolucao = value("PnPagamentoDevolucao", u"Pagamento Devolução"_s);
    PnPagamentoDevolucao->setStyleSheet(u"background:#ffd0d0;color:#a00000;font-weight:bold;padding:2px 4px"_s);
    PnPagamentoDevolucao->hide();

    // The model belongs to the screen and stays unbound without a data module, so the grid can
    // still be built. The binding is to the query object, not to one result, which lets
    // FormaAtende run a new select on ItBalcao and only call reload().
    gridModel_ = new ui::QueryGridModel(this);
    if (cnDb_)
        gridModel_->bind(cnDb_->ItBalcao, itemColumns());
    DbgVenda = ui::gridView(area, u"DbgVenda"_s, gridModel_);
    // The line F4 deletes is the one highlighted in the grid.
    if (cnDb_)
        pos::followSaleGrid(*DbgVenda, cnDb_->ItBalcao);
    // Typing a character, double-clicking or pressing the platform's edit key opens the cell
    // editor. buildToolbar also installs the screen's event filter on this grid, and a Qt filter
    // sees a key before the view does, so it can take a key before editing starts.
    DbgVenda->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked
                              | QAbstractItemView::EditKeyPressed);

    // Each header row fills nine columns: nine single cells in the first two rows, and in the
    // third two spaces plus spans of 3 and 4. Adding a cell to one row means adjusting the spans,
    // or the total no longer ends at the right edge.
    auto* header = new QWidget(area);
    Grid{Spacing{2},
         LbVendedor, NomeVendedor, LbData, DataNow, LbHora, HoraNow, PnFeriado, LbItens, TotalItens, br,
         LbCliente, NomeCliente, LbOperador, NomeUsuario, TipoAtendimento, LbCaixa, NumCaixa, LbUltima, LastBuy, br,
         Space{}, Space{}, with(CkPagamentoDevolucao).span(3),
         with(TotalDisplay).span(4)}
        .attachTo(header);
    auto* left = new QWidget(area);
    // The entry column is capped at 260 pixels and the right side has the only stretch in the body
    // row, so all extra window width goes to the item grid.
    left->setMaximumWidth(260);
    Column{LbProduto, DEntrada, Row{QtdeDisplay, DescontoItemImp}, DbProduto, with(PnFigura).stretch(1)}.attachTo(left);
    auto* right = new QWidget(area);
    Column{PnPeso, PnProduto, PnPagamentoDevolucao, with(DbgVenda).stretch(1)}.attachTo(right);
    auto* body = new QWidget(area);
    Row{left, with(right).stretch(1)}.attachTo(body);
    // buildToolbar looks these two widgets up by exactly these names. With a changed name
    // findChild returns null, and the sale area would be laid out without its header or body.
    header->setObjectName(u"PnCabecalho"_s);
    body->setObjectName(u"PnCorpo"_s);
}

// Builds the row of function keys, then finishes the layout of PnVenda and of the window itself,
// and connects the buttons. It depends on buildHeader having run with the same area.
void TCnBalcao::buildToolbar(QWidget* area)
{
    using namespace ui::layout;
    QFrame* bar = ui::panel(area, u"PnTipoAtendimento"_s);
    auto key = [bar](const char* name, const QString& caption) { return ui::button(bar, QString::fromLatin1(name), caption, Qt::NoFocus); };
    MouseHelp = key("MouseHelp", u"F1 Help"_s);
    VerProdutos = key("VerProdutos", u"F2  Produtos"_s);
    VerCliente = key("VerCliente", u"F3 Clientes"_s);
    Excluir = key("Excluir", u"F4 Excluir"_s);
    ComoPagar = key("ComoPagar", u"F5 Pagamento"_s);
    Calcular = key("Calcular", u"F6 Cálculo"_s);
    BtDevolucaoLocacao = key("BtDevolucaoLocacao", u"F7 Devolução"_s);
    Vendedor = key("Vendedor", u"F8 Vendedor"_s);
    Desconto = key("Desconto", u"F10 Desconto"_s);
    Util = key("Util", u"F11 Util"_s);
    Cupom = key("Cupom", u"F12 Relato"_s);
    Troca = key("Troca", u"&Troca"_s);
    Calendario = key("Calendario", u"Calendário"_s);
    Maquina = key("Maquina", u"Máquina"_s);
    SaidaGeral = key("SaidaGeral", u"Esc"_s);
    Grid{Spacing{2}, MouseHelp, VerProdutos, VerCliente, Excluir, ComoPagar, Calcular, BtDevolucaoLocacao, Vendedor, br,
         Desconto, Util, Cupom, Troca, Calendario, Maquina, SaidaGeral}
        .attachTo(bar);
    Column{Margins{4, 4, 4, 4}, Spacing{4}, area->findChild<QWidget*>(u"PnCabecalho"_s),
           with(area->findChild<QWidget*>(u"PnCorpo"_s)).stretch(1), bar}
        .attachTo(area);
    Column{Margins{}, PnVenda}.attachTo(this);

    connect(Excluir, &QPushButton::clicked, this, ui::guarded([this] { ExcluirClick(); }));
    connect(BtDevolucaoLocacao, &QPushButton::clicked, this, ui::guarded([this] { BtDevolucaoLocacaoClick(); }));
    connect(MouseHelp, &QPushButton::clicked, this, ui::guarded([this] { shell::ShowHelpTopic(hub_, u"COMOUSAR"_s); }));
    for (QPushButton* b : {Calcular, Maquina})
        connect(b, &QPushButton::clicked, this, ui::guarded([this] { shell::Screens::open(hub_, shell::screens::ShowCalculator, {u"M"_s}, this); }));
    // The calendar, centred and bound to no field.
    connect(Calendario, &QPushButton::clicked, this, ui::guarded([this] { shell::ShowCalendarPopup(hub_, nullptr, {}, 0, 0); }));
    // PnUtil, PnCupom and their fields do not exist yet at this point. The lambdas capture only
    // this and read the members when a button is clicked, by which time buildPanels has filled
    // them; capturing the panel pointers here by value would store unset ones.
    connect(ComoPagar, &QPushButton::clicked, this, ui::guarded([this] { showPayment(); }));
    connect(Util, &QPushButton::clicked, this, ui::guarded([this] { UtilClick(); }));
    connect(Cupom, &QPushButton::clicked, this, ui::guarded([this] { showPopUp(PnCupom, FuncoesFiscais); }));
    connect(SaidaGeral, &QPushButton::clicked, this, ui::guarded([this] { SairClick(); }));
    // A Qt event filter receives events before the widget does, so the screen handles the keys of
    // the entry field and the grid in one place. buildPanels installs the same filter on the
    // fields of the pop-ups.
    DEntrada->installEventFilter(this);
    DbgVenda->installEventFilter(this);
}

// Returns a hidden panel with a vertical layout and a title label named "Lb" plus the panel's
// name, so PnEstornar gets LbPnEstornar. Callers rely on both: they add rows through
// panel->layout(), and the number panel finds its title by that name.
QFrame* TCnBalcao::popUp(const QString& name, const QString& title)
{
    QFrame* panel = shell::popupPanel(this, name);
    auto* layout = new QVBoxLayout(panel);
    QLabel* caption = ui::label(panel, u"Lb"_s + name, title);
    caption->setStyleSheet(u"background:#1f4e8c;color:white;font-weight:bold;padding:3px"_s);
    layout->addWidget(caption);
    panel->hide();
    return panel;
}

// The size is brought up to date before centring, because fields may have been shown, hidden or
// relabelled since the last time, as AssimilaConfiguracao does with the observation fields.
// Centring first would use the old size.
void TCnBalcao::showPopUp(QFrame* panel, QWidget* focus)
{
    panel->adjustSize();
    shell::showCentred(this, panel, focus);
}

void TCnBalcao::buildPanels()
{
    using namespace ui::layout;
    // Gives a panel its Esc button. It goes through FecharArquivos with an empty argument instead
    // of hiding just its own panel, and then puts the focus back on DEntrada so that the next item
    // can be typed at once.
    auto escButton = [this](QFrame* panel, const char* name) {
        QPushButton* b = ui::button(panel, QString::fromLatin1(name), u"Esc"_s, Qt::NoFocus);
        connect(b, &QPushButton::clicked, this, ui::guarded([this] { FecharArquivos(QString()); DEntrada->setFocus(); }));
        return b;
    };
    auto leastForm = [&](const char* name, const QString& title, const char* esc) {
        QFrame* p = popUp(QString::fromLatin1(name), title);
        p->layout()->addWidget(ui::label(p, u"LbAviso"_s + QString::fromLatin1(name), u"Em preparação."_s));
        p->layout()->addWidget(escButton(p, esc));
        return p;
    };

    // The utilities panel (F11).
    PnUtil = popUp(u"PnUtil"_s, u"Ferramentas Uteis"_s);
    PnUtil->setMinimumWidth(620);  // its five pages side by side
    EdUtil = ui::edit(PnUtil, u"EdUtil"_s, 60);
    EdUtil->installEventFilter(this);
    PgFerramenta = new QTabWidget(PnUtil);
    PgFerramenta->setObjectName(u"PgFerramenta"_s);
    // The page needs its layout from the start, because pageButton adds to page->layout() without
    // testing it. The object name is kept as well: the tab handler further down recognises pages
    // by it, not by their index or caption.
    auto page = [this](const char* name, const QString& caption) {
        auto* w = new QWidget(PgFerramenta);
        w->setObjectName(QString::fromLatin1(name));
        w->setLayout(new QVBoxLayout);
        PgFerramenta->addTab(w, caption);
        return w;
    };
    auto pageButton = [this](QWidget* page, const char* name, const QString& caption) {
        QPushButton* b = ui::button(page, QString::fromLatin1(name), caption);
        page->layout()->addWidget(b);
        return b;
    };
    QWidget* PgImpressao = page("PgImpressao", u"&Impressão"_s);
    QWidget* PgAdministrativa = page("PgAdministrativa", u"&Administrativa"_s);
    QWidget* PgPesquisa = page("PgPesquisa", u"&Pesquisas"_s);
    QWidget* PgCaptura = page("PgCaptura", u"&Capturar Orçamento"_s);
    QWidget* PgSupervisor = page("PgSupervisor", u"&Supervisor"_s);
    for (auto [name, caption] : {std::pair{"ReimprimirLocacao", u"&1 - Reimprimir Nota de Locação"_s},
                                 std::pair{"ReimprimirDevolucao", u"&2 - Reimprimir Nota de Devolução"_s},
                                 std::pair{"Reimprimir", u"&3 - Imprimir Venda Novamente"_s}}) {
        QPushButton* b = pageButton(PgImpressao, name, caption);
        // The slot is chosen by object name, and the last branch takes whatever the first two did
        // not, which today is ReimprimirDevolucao. A fourth entry in the list would need its own
        // branch, or it would reprint a return.
        if (QLatin1String(name) == QLatin1String("ReimprimirLocacao"))
            connect(b, &QPushButton::clicked, this, ui::guarded([this] { ReimprimirLocacaoClick(); }));
        else if (QLatin1String(name) == QLatin1String("Reimprimir"))
            connect(b, &QPushButton::clicked, this, ui::guarded([this] { ReimprimirVendaClick(); }));
        else
            connect(b, &QPushButton::clicked, this, ui::guarded([this] { ReimprimirDevolucaoClick(); }));
    }
    BtExcluirVenda = pageButton(PgAdministrativa, "BtExcluirVenda", u"2 - Excluir Operação"_s);
    Retirada = pageButton(PgAdministrativa, "Retirada", u"3 - Retirada de Caixa"_s);
    Entrada = pageButton(PgAdministrativa, "Entrada", u"4 - Entrada de Caixa"_s);
    PgSubPesquisa = new QTabWidget(PgPesquisa);
    PgSubPesquisa->setObjectName(u"PgSubPesquisa"_s);
    auto* PgViuFilme = new QWidget(PgSubPesquisa);
    PgViuFilme->setObjectName(u"PgViuFilme"_s);
    EdNomeClienteViuFilme = ui::edit(PgViuFilme, u"EdNomeClienteViuFilme"_s);
    Column{EdNomeClienteViuFilme, Stretch{}}.attachTo(PgViuFilme);
    auto* PgProcurarFilme = new QWidget(PgSubPesquisa);
    PgProcurarFilme->setObjectName(u"PgProcurarFilme"_s);
    PgSubPesquisa->addTab(PgViuFilme, u"1 - Viu o Filme ?"_s);
    PgSubPesquisa->addTab(PgProcurarFilme, u"2 - Procurar Filme / Livro"_s);
    PgPesquisa->layout()->addWidget(PgSubPesquisa);
    CapturarOrcamento = pageButton(PgCaptura, "CapturarOrcamento", u"1 - Capturar Orçamento"_s);
    CapturarBalcao = pageButton(PgCaptura, "CapturarBalcao", u"2 - Capturar Balcão"_s);
    EdicaoCaixa = pageButton(PgSupervisor, "EdicaoCaixa", u"1 - Editar Arquivo de &Movimento de Caixa"_s);
    BtRivuna = pageButton(PgSupervisor, "BtRivuna", u"2 - Enviar / Receber dados via Internet"_s);
    Estorno = pageButton(PgSupervisor, "Estorno", u"3 - E&stornar Produtos"_s);
    QPushButton* UtilSaida = escButton(PnUtil, "UtilSaida");
    {
        auto* keys = new QWidget(PnUtil);
        Row{Margins{}, ui::label(keys, u"LbEdUtil"_s, u"Tecla:"_s), EdUtil, Stretch{}, UtilSaida}.attachTo(keys);
        PnUtil->layout()->addWidget(keys);
        PnUtil->layout()->addWidget(PgFerramenta);
    }
    // Connected only now because adding the first tab already changes the current page. By this
    // point PgSubPesquisa and its pages exist, so the handler can read them without a null test.
    connect(PgFerramenta, &QTabWidget::currentChanged, this, ui::guarded([this] {
                if (PgFerramenta->currentWidget()->objectName() == u"PgPesquisa"_s
                    && PgSubPesquisa->currentWidget()->objectName() == u"PgViuFilme"_s) {
                    // Proposes the sale's customer when the search page is opened on its first
                    // sub-page. With no customer in the header the field keeps what was typed
                    // there. Changing only the inner tab does not come through here.
                    if (!NomeCliente->text().trimmed().isEmpty())
                        EdNomeClienteViuFilme->setText(NomeCliente->text().trimmed());
                }
            }));
    connect(BtRivuna, &QPushButton::clicked, this, ui::guarded([this] { BtRivunaClick(); }));

    // The money taken out of and put into the till; deletions, the exchange
    // and the other panels, until their work is written.
    PnRetirada = popUp(u"PnRetirada"_s, u"Retirada de Caixa"_s);
    // Left empty here: fillCombos loads this list and the other payment form lists each time the
    // counter is opened, since the forms come from a table.
    FormaRetirada = ui::combo(PnRetirada, u"FormaRetirada"_s);
    PnRetirada->layout()->addWidget(FormaRetirada);
    PnRetirada->layout()->addWidget(escButton(PnRetirada, "RetiradaSaida"));
    PnReceber = popUp(u"PnReceber"_s, u"Entrada de Caixa"_s);
    FormaReceber = ui::combo(PnReceber, u"FormaReceber"_s);
    PnReceber->layout()->addWidget(FormaReceber);
    PnReceber->layout()->addWidget(escButton(PnReceber, "ReceberSaida"));
    buildOperationDeletion();
    // The number panel: a reprint by number (or the products' reversal).
    PnEstornar = popUp(u"PnEstornar"_s, u"Estornar Produtos"_s);
    {
        auto* fields = new QWidget(PnEstornar);
        NumVendaEstornar = ui::edit(fields, u"NumVendaEstornar"_s, 120);
        NumVendaEstornar->installEventFilter(this);
        SigaEstornarVenda = ui::button(fields, u"SigaEstornarVenda"_s, u"Enter"_s);
        Grid{ui::label(fields, u"LbNumVendaEstornar"_s, u"Número"_s), NumVendaEstornar, SigaEstornarVenda}.attachTo(fields);
        PnEstornar->layout()->addWidget(fields);
        PnEstornar->layout()->addWidget(escButton(PnEstornar, "EstornarSaida"));
        connect(SigaEstornarVenda, &QPushButton::clicked, this, ui::guarded([this] {
                    // One panel serves both the reprints and the reversal of products, and its
                    // title text is the only thing that tells them apart. The three titles must
                    // match, letter for letter, what the reprint buttons put there; any other
                    // title, including the one it was built with, runs the reversal.
                    const QString title = PnEstornar->findChild<QLabel*>(u"LbPnEstornar"_s)->text();
                    if (title == u"Reimprimir Locação"_s || title == u"Reimprimir Venda"_s
                        || title == u"Reimprimir Devolução"_s)
                        SigaReImprimirClick();
                    else
                        SigaEstornarVendaClick();
                }));
    }
    buildExchangePanel();
    buildItemPanels();
    PnSangria = leastForm("PnSangria", u"Relatório de Caixa"_s, "SangriaSaida");
    // The description of the money panel is made at each click, for money out here and money in on
    // the next button, so it is drawn from the state at that moment. Both buttons share the same
    // opening routine.
    connect(Retirada, &QPushButton::clicked, this, ui::guarded([this] { pos::openMoneyPanel(*this, moneyPanel(pos::MoneyWay::Out)); }));
    connect(Entrada, &QPushButton::clicked, this, ui::guarded([this] { pos::openMoneyPanel(*this, moneyPanel(pos::MoneyWay::In)); }));
    connect(BtExcluirVenda, &QPushButton::clicked, this, ui::guarded([this] { BtExcluirVendaClick(); }));
    connect(Estorno, &QPushButton::clicked, this, ui::guarded([this] { EstornoClick(); }));
    // This counter pulls no budget or counter note back into a sale: the
    // capture buttons only close the panel.
    for (QPushButton* b : {CapturarOrcamento, CapturarBalcao})
        connect(b, &QPushButton::clicked, this, ui::guarded([this] { PnUtil->hide(); DEntrada->setFocus(); }));

    // The opening balance of the day.
    PnSaldo = popUp(u"PnSaldo"_s, u"Saldo Inicial do Caixa"_s);
    FormaInicial = ui::combo(PnSaldo, u"FormaInicial"_s);
    ValorSaldoInicial = ui::edit(PnSaldo, u"ValorSaldoInicial"_s, 120);
    // The cast holds because popUp gives each panel a QVBoxLayout, and addLayout is not available
    // on plain QLayout. If popUp ever used another layout class, this line would be undefined
    // behaviour and not a compile error. The currency text is read once, when the screen is built.
    static_cast<QVBoxLayout*>(PnSaldo->layout())
        ->addLayout(pos::fieldPanelForm(
            *PnSaldo, {.rows = {{u"Forma"_s, FormaInicial}, {u"Valor "_s + shell::cfg::text(hub_.settings, shell::cfg::GlobalMoeda), ValorSaldoInicial}},
                       .buttons = {{u"SigaSaldoInicial"_s, u"Enter"_s, {}, [this] { pos::confirmOpening(*this, openingPanel()); }},
                                   {u"SaidaSaldoInicial"_s, u"Esc"_s, {}, [this] { FecharArquivos(QString()); DEntrada->setFocus(); }, Qt::NoFocus}}}));

    // The payment panel of the cashier and the preview of the counter.
    PnForma = popUp(u"PnForma"_s, u"Pagamento"_s);
    auto money = [](QWidget* parent, const char* name) { return ui::edit(parent, QString::fromLatin1(name), 110); };
    {
        auto* fields = new QWidget(PnForma);
        Valor0 = money(fields, "Valor0");
        Valor1 = money(fields, "Valor1");
        Valor2 = money(fields, "Valor2");
        Valor3 = money(fields, "Valor3");
        Valor4 = money(fields, "Valor4");
        Forma2 = ui::combo(fields, u"Forma2"_s);
        Forma3 = ui::combo(fields, u"Forma3"_s);
        Forma4 = ui::combo(fields, u"Forma4"_s);
        LbObservacao = ui::label(fields, u"LbObservacao"_s, u"Observação:"_s);
        ObservacaoCupom = ui::edit(fields, u"ObservacaoCupom"_s);
        auto small = [fields](const char* name, int width) { return ui::edit(fields, QString::fromLatin1(name), width); };
        Contagem2 = small("Contagem2", 90);
        Contagem3 = small("Contagem3", 90);
        Contagem4 = small("Contagem4", 90);
        Parcelas2 = small("Parcelas2", 40);
        Parcelas3 = small("Parcelas3", 40);
        Parcelas4 = small("Parcelas4", 40);
        // Four columns: form, amount, first date and instalments. The two captions sit in the
        // first row beside the ticket amount, so they head the columns of the three free forms
        // below. Cash and ticket have fixed labels and take neither a date nor instalments.
        Grid{ui::label(fields, u"LbValor0"_s, u"Ticket Eletrônico"_s), Valor0, ui::label(fields, u"LbContagem"_s, u"Data Inicial"_s),
             ui::label(fields, u"LbParcelas"_s, u"Parcelas"_s), br,
             ui::label(fields, u"LbValor1"_s, u"DINHEIRO"_s), Valor1, br, Forma2, Valor2, Contagem2, Parcelas2, br, Forma3,
             Valor3, Contagem3, Parcelas3, br, Forma4, Valor4, Contagem4, Parcelas4, br, LbObservacao, ObservacaoCupom}
            .attachTo(fields);
        PnForma->layout()->addWidget(fields);
        auto* buttons = new QWidget(PnForma);
        buttons->setObjectName(u"PnBotoesForma"_s);
        // These two buttons are placed by hand, without a layout, at 0 to 170 and 180 to 350
        // inside the fixed 360 pixels. AssimilaConfiguracao reads this parent's width to resize
        // the payment button, so a change here moves that sum too.
        buttons->setFixedWidth(360);
        BtEmitirOrcamento = ui::button(buttons, u"BtEmitirOrcamento"_s, u"Orçamento"_s);
        ExecutarPagamentoNormal = ui::button(buttons, u"ExecutarPagamentoNormal"_s, u"F2 - Efetivar Pagamento"_s);
        BtEmitirOrcamento->setGeometry(0, 0, 170, 30);
        ExecutarPagamentoNormal->setGeometry(180, 0, 170, 30);
        buttons->setFixedHeight(32);
        PnForma->layout()->addWidget(buttons);
        PnForma->layout()->addWidget(escButton(PnForma, "SaidaForma"));
        // The quote can start from two panels through the same handler: false means this payment
        // panel, true the button of the preview panel.
        connect(BtEmitirOrcamento, &QPushButton::clicked, this, ui::guarded([this] { BtOrcamentoClick(false); }));
        connect(ExecutarPagamentoNormal, &QPushButton::clicked, this, ui::guarded([this] { ExecutarPagamentoSenha(); }));
    }
    PnPrevia = popUp(u"PnPrevia"_s, u"Prévia do Pagamento"_s);
    {
        auto* fields = new QWidget(PnPrevia);
        PreviaValor1 = money(fields, "PreviaValor1");
        PreviaValor2 = money(fields, "PreviaValor2");
        PreviaValor3 = money(fields, "PreviaValor3");
        PreviaValor4 = money(fields, "PreviaValor4");
        LbObsBalcao = ui::label(fields, u"LbObsBalcao"_s, u"Observação:"_s);
        EdObsBalcao = ui::edit(fields, u"EdObsBalcao"_s);
        for (int i = 0; i < 3; ++i) {
            // Names count from 2 because row 1 is cash and has no form, date or instalments. Index
            // 0 therefore holds PreviaForma2, PreviaData2 and PreviaQ2 and belongs with
            // PreviaValor2, and index 2 belongs with PreviaValor4.
            const QString n = QString::number(i + 2);
            PreviaForma[i] = ui::combo(fields, u"PreviaForma"_s + n);
            PreviaData[i] = ui::edit(fields, u"PreviaData"_s + n, 90);
            PreviaQ[i] = ui::edit(fields, u"PreviaQ"_s + n, 40);
        }
        SigaPrevia = ui::button(fields, u"SigaPrevia"_s, u"&Fazer Prévia"_s);
        BtOrcamento = ui::button(fields, u"BtOrcamento"_s, u"&Gerar Orçamento"_s);
        PreviaPagamento = new QPlainTextEdit(fields);
        PreviaPagamento->setObjectName(u"PreviaPagamento"_s);
        PreviaPagamento->setReadOnly(true);
        PreviaPagamento->setMinimumSize(380, 100);
        Grid{ui::label(fields, u"LbPreviaValor1"_s, u"DINHEIRO"_s), PreviaValor1,
             ui::label(fields, u"LbPreviaData"_s, u"Data Inicial"_s), ui::label(fields, u"LbPreviaQ"_s, u"Parcelas"_s), br,
             PreviaForma[0], PreviaValor2, PreviaData[0], PreviaQ[0], br, PreviaForma[1], PreviaValor3, PreviaData[1],
             PreviaQ[1], br, PreviaForma[2], PreviaValor4, PreviaData[2], PreviaQ[2], br, LbObsBalcao, EdObsBalcao, br,
             SigaPrevia, BtOrcamento}
            .attachTo(fields);
        PnPrevia->layout()->addWidget(fields);
        PnPrevia->layout()->addWidget(PreviaPagamento);
        connect(SigaPrevia, &QPushButton::clicked, this, ui::guarded([this] { SigaPreviaClick(); }));
        connect(BtOrcamento, &QPushButton::clicked, this, ui::guarded([this] { BtOrcamentoClick(true); }));
        PnPrevia->layout()->addWidget(escButton(PnPrevia, "PreviaSaida"));
    }
    for (QLineEdit* e : {Valor0, Valor1, Valor2, Valor3, Valor4, PreviaValor1, PreviaValor2, PreviaValor3, PreviaValor4,
                         Contagem2, Contagem3, Contagem4, Parcelas2, Parcelas3, Parcelas4, ObservacaoCupom})
        e->installEventFilter(this);
    for (QComboBox* c : {Forma2, Forma3, Forma4})
        c->installEventFilter(this);

    // The fiscal functions (F12).
    PnCupom = popUp(u"PnCupom"_s, u"Funções Fiscais e Relatórios"_s);
    {
        auto* fields = new QWidget(PnCupom);
        auto fiscalKey = [fields](const char* name, const QString& caption) {
            return ui::button(fields, QString::fromLatin1(name), caption);
        };
        FuncoesFiscais = fiscalKey("FuncoesFiscais", u"Rotinas Fiscais"_s);
        CancelaFiscal = fiscalKey("CancelaFiscal", u"Cancelar Cupom"_s);
        CancelaCupomAberto = fiscalKey("CancelaCupomAberto", u"Cancelar Cupom Aberto"_s);
        BotaoLeituraX = fiscalKey("BotaoLeituraX", u"Leitura X"_s);
        LeituraZ = fiscalKey("LeituraZ", u"Redução Z"_s);
        SangriaImp = fiscalKey("SangriaImp", u"Relatório na Impressora"_s);
        AutenticaDocumento = fiscalKey("AutenticaDocumento", u"Autenticar Documento"_s);
        ImprimeMemoriaFiscal = fiscalKey("ImprimeMemoriaFiscal", u"Memória Fiscal"_s);
        AbrirDiaFiscal = fiscalKey("AbrirDiaFiscal", u"Abrir Dia Fiscal"_s);
        AbrirGaveta = fiscalKey("AbrirGaveta", u"Abrir Gaveta"_s);
        AdminCancTEF = fiscalKey("AdminCancTEF", u"Administrativo TEF"_s);
        Grid{FuncoesFiscais, CancelaFiscal, CancelaCupomAberto, br, BotaoLeituraX, LeituraZ, SangriaImp, br,
             AutenticaDocumento, ImprimeMemoriaFiscal, AbrirDiaFiscal, br, AbrirGaveta, AdminCancTEF}
            .attachTo(fields);
        PnCupom->layout()->addWidget(fields);
        PnCupom->layout()->addWidget(escButton(PnCupom, "SaidaCupom"));
        connect(FuncoesFiscais, &QPushButton::clicked, this, ui::guarded([this] {
                    PnCupom->hide();
                    shell::Screens::open(hub_, fiscal::screens::EditarFuncoesFiscais, {}, this);
                }));
        // Either cancellation, without its right (tag 1), asks the release
        // panel's.
        connect(CancelaFiscal, &QPushButton::clicked, this, ui::guarded([this] { CancelaFiscalClick(); }));
        connect(CancelaCupomAberto, &QPushButton::clicked, this, ui::guarded([this] {
                    // Tag 1 is set by applyRights when the user lacks the right; the request then
                    // goes to the release panel instead of being carried out. A property never set
                    // also reads as 0, which is the direct path, so applyRights must have run
                    // before the panel can be used.
                    if (CancelaCupomAberto->property("tag").toInt() == 1) {
                        PnCupom->hide();
                        openRelease(u"Cancelar Cupom Aberto"_s);
                    } else {
                        CancelaCupomAbertoClick();
                    }
                }));
        connect(AdminCancTEF, &QPushButton::clicked, this, ui::guarded([this] { AdminCancTEFClick(); }));
    }
    installTillFunctions();
    buildPaymentExtras();
    buildDiscounts();
}

// ------------------------------------------------------------ opening

void TCnBalcao::fillCombos()
{
    // An empty condition loads all payment forms; otherwise the text is passed on as the SQL
    // condition on formapag. The table is read from the local database.
    auto fill = [this](QComboBox* combo, const QString& where) {
        hub_.lists().FillComboFromTable(combo, hub_.ZivaraLocal, u"formapag"_s, u"Descricao"_s, where, QString(), false, true);
    };
    for (QComboBox* c : {FormaRetirada, FormaReceber, FormaInicial})
        fill(c, QString());
    // Cash and the electronic ticket are left out because the payment panel has fixed fields for
    // them, Valor1 and Valor0. Offering them again would let the same form be entered in two
    // places.
    for (QComboBox* c : {Forma2, Forma3, Forma4, PreviaForma[0], PreviaForma[1], PreviaForma[2]})
        fill(c, u"Descricao<>'DINHEIRO' and Descricao<>'TICKET ELETRONICO'"_s);
    FormaRetirada->setCurrentIndex(0);
    FormaReceber->setCurrentIndex(0);
    fillSearchLists();
}

// Opens the counter in the mode named by modo, "CAIXA" or "BALCAO", and returns true once it is
// shown and activated. On each false return the close is already queued, so the caller must not
// use the screen afterwards. The order is strict: save the settings, load the counter's own, check
// printer and company, apply rights, and only then show.
bool TCnBalcao::FormaAtende(const QString& modo)
{
    const ui::WaitCursor waiting;
    if (!cnDb_) {
        stopOpening(nick(u", não foi possível abrir as tabelas da venda deste computador, o Caixa não pode ser aberto. "
                         u"Verifique a conexão com o banco de dados !!!"_s));
        return false;
    }
    // Methods called from here, such as AssimilaConfiguracao, use cnDb_ without testing it and
    // rely on the check just made.
    TCnDb& d = *cnDb_;
    // Must precede AssimilaConfiguracao, which overwrites program-wide settings with the
    // counter's. Taken later, the copy would already hold the counter's values and closing would
    // leave them in force for the rest of the program.
    replaced_.take(hub_);
    // 1. 2. Lines of an earlier sale that never ended are discarded.
    hub_.sql().ClearWorkTable(u"itbalcao"_s, u"Local"_s);
    mode_ = modo;
    // 3. 4. 5.
    NomeUsuario->setText(u" "_s + shell::cfg::text(hub_.settings, shell::cfg::ApelidoUsuario));
    hub_.sql().OpenQueryRetrying(d.CfBalcao, hub_.ZivaraLocal, u"select * from cfbalcao"_s, false);
    // The table has to hold a record, because the cashier branch below edits the current one to
    // store the instalment days. An empty table gets a blank row here; a query that failed to open
    // is left alone, and the later step tests for that again.
    if (d.CfBalcao.isOpen() && d.CfBalcao.isEmpty()) {
        d.CfBalcao.append();
        d.CfBalcao.post();
    }
    // 6.
    fillCombos();
    // 7. The groups, for the random picture.
    hub_.sql().OpenQueryRetrying(d.Grupo, hub_.ZivaraRede, u"select * from grupo"_s, false);
    QtdeDisplay->setText(u"1"_s);
    // 8.
    CapturarOrcamento->hide();
    CapturarBalcao->hide();
    pos::showCounterClock(hub_, *DataNow, *HoraNow, false);
    // 9.
    hub_.sql().OpenQueryRetrying(d.ConfigCn, hub_.ZivaraLocal, u"select * from configcn"_s, false);
    LimparDados();
    // Needs ConfigCn open from the lines above, and it is closed again further down once settings_
    // holds the values. It also replaces settings_ as a whole, so changes to single fields, like
    // clearing the paper names below, have to come after it.
    AssimilaConfiguracao();
    // Asked only after the settings were taken in, since that step decides whether this counter
    // has a fiscal printer at all. The value is then used for the messages, the driver check and
    // the tax column.
    const bool fiscalPrinter = hasFiscalPrinter();
    // What the cashier would otherwise find on the first receipt: a till
    // with no number, and the example texts the configuration starts with.
    if (modo == u"CAIXA"_s) {
        const QString tab = u"página \"Cinelar\", aba \"Caixa e Empresa\", campo "_s;
        pos::tellIncompleteCounterSettings(
            hub_, settings_.NumeroCaixa,
            {.till = tab + u"\"Número do Caixa\""_s, .name = tab + u"\"Nome da Empresa nos Recibos\""_s}, fiscalPrinter);
    }
    // Lines go on the coupon as they are entered: a printer the counter
    // cannot sell on would let them pass without one.
    if (fiscalPrinter && !fiscalDriverReady()) {
        const QString model = shell::cfg::text(hub_.settings, shell::cfg::ImpressoraFiscal).trimmed();
        stopOpening(nick(u", o Caixa não consegue vender na Impressora Fiscal ["_s + model
                         + u"]: verifique se ela está ligada e a porta na Configuração, página \"Cinelar\", aba "_s
                           u"\"Impressora\", campo \"Porta Serial da Impressora Fiscal\", e abra o Caixa de novo !!!"_s));
        return false;
    }
    // 10. 11.
    using pos::LineKind;
    // The condition limits the grid to the line kinds of the mode: the counter sees only its own,
    // the cashier sees sales, rentals and returns. Any mode other than "BALCAO" takes the
    // cashier's set.
    const QString lines = modo == u"BALCAO"_s ? pos::lineKindIs(LineKind::Counter)
                                              : pos::lineKindIn({LineKind::Cashier, LineKind::Rental, LineKind::Returned});
    if (modo == u"BALCAO"_s) {
        // AssimilaConfiguracao has already set this button from the title and the report setting.
        // The counter mode overrides that here, so moving this branch before that call would lose
        // it.
        Cupom->setEnabled(false);
        Troca->setEnabled(false);
        Retirada->setEnabled(false);
        Entrada->setEnabled(false);
        // Only the paper setting of the running mode is kept: the counter clears the cashier's and
        // the cashier clears the counter's.
        settings_.CaixaPapel.clear();
    } else {
        Troca->setEnabled(true);
        for (QPushButton* b : {VerProdutos, VerCliente, ComoPagar, Vendedor, Excluir, Desconto})
            b->show();
        if (d.CfBalcao.isOpen() && !d.CfBalcao.isEmpty()) {
            // Copies the six instalment day settings into fields P1 to P6, so i = 0 goes to P1 and
            // i = 5 to P6. A blank or non-numeric setting becomes 0, as toInt() returns 0 on
            // failure. The record must be in edit state before the fields are set, and post()
            // stores them together.
            d.CfBalcao.edit();
            for (int i = 0; i < 6; ++i)
                d.CfBalcao.fieldByName(u"P"_s + QString::number(i + 1))
                    .setAsInteger(shell::cfg::text(hub_.settings, pos::InstallmentDays[i]).toInt());
            d.CfBalcao.post();
        }
        settings_.BalcaoPapel.clear();
    }
    DEntrada->show();
    PnProduto->setText(u"Livre"_s);
    hub_.sql().OpenQueryRetrying(d.ItBalcao, hub_.ZivaraLocal, u"select * from itbalcao where "_s + lines, false);
    gridModel_->reload();
    // 13. The tax column in the cashier mode with a fiscal printer.
    DbgVenda->setColumnHidden(7, !(modo == u"CAIXA"_s && fiscalPrinter));
    // 14. The company of the till.
    hub_.sql().OpenQueryRetrying(d.Empresa, hub_.ZivaraRede, u"select * from empresa"_s, false);
    // An empty text means the till's company is accepted; anything else is the message to show,
    // already naming the configuration field to correct. It runs after the company table is
    // opened, because that is what the till's company is checked against.
    if (const QString refusal = pos::tillCompanyRefusal(
            d.Empresa, settings_.CaixaEmpresa,
            u"Utilitários › Configuração › Cinelar › \"Caixa e Empresa\", campo \"Empresa do Caixa (Multi Empresa)\""_s); !refusal.isEmpty()) {
        stopOpening(nick(refusal));
        return false;
    }
    // 15. 16.
    applyRights();
    DbgVenda->setEnabled(true);
    d.ConfigCn.close();
    // First pass, before the window has its final size: MontaTela then works with the grid's
    // present width or its minimum of 600. It is repeated after the window is shown.
    MontaTela();
    SomaTotal();
    // Made and registered only after the refusals above, so the fiscal side is not handed a
    // counter whose opening was stopped by them. From here on the destructor has to withdraw it.
    port_ = std::make_unique<RentalCounterPort>(hub_, *this);
    fiscal::registerCounterPort(port_.get());
    QApplication::restoreOverrideCursor();
    // The window gets the screen's whole free area before it is maximized, so that the grid
    // already has about its final width for the column sums even where the platform maximizes a
    // moment later.
    if (QScreen* display = screen())
        setGeometry(display->availableGeometry());
    showMaximized();
    MontaTela();  // the columns over the grid's shown width
    FormShow();
    // FormShow has no result; it reports a refusal by calling closeScreen, which sets closing_.
    // The close itself is still waiting in the event queue, so the object is alive here and may be
    // read.
    if (closing_)
        return false;
    FormActivate();
    return true;
}

// Tells the user why the counter cannot open, closes the open files and queues the close. It does
// return to the caller, which must leave the opening by itself with false.
void TCnBalcao::stopOpening(const QString& text)
{
    // Shown before the close is queued. The box runs its own event loop, and a close already
    // queued would be carried out while the message is still on the screen.
    ui::ShowMessageBox(text, u"Configuração Incompleta"_s, u"OK"_s);
    FecharArquivos(QString());
    closeScreen();
}

// closing_ is set at once, so changeEvent stops reactivating the counter and FormaAtende sees the
// refusal. The close waits for the event loop, because the callers are still running inside this
// object and closing destroys it. With this as the timer's context, nothing runs if the object is
// gone first.
void TCnBalcao::closeScreen()
{
    closing_ = true;
    QTimer::singleShot(0, this, [this] { close(); });
}

// Sets buttons and flags from the user's rights combined with the settings. It must follow
// AssimilaConfiguracao, which stores the card, drawer and printer settings read here, and the
// setting of mode_, since several rights have separate keys for cashier and counter. Any mode but
// "CAIXA" uses the counter's keys.
void TCnBalcao::applyRights()
{
    auto has = [this](const char* key) { return hub_.rights().UserHasRight(QString::fromLatin1(key)); };
    const bool cashier = mode_ == u"CAIXA"_s;
    const bool tef = !shell::cfg::text(hub_.settings, shell::cfg::TipoTef).trimmed().isEmpty();
    const bool fiscalPrinter = hasFiscalPrinter();
    EdicaoCaixa->setEnabled(has("cinelarcaixaeditacaixa"));
    DireitoAbortarVenda = has("joxyklojhbdopvugbmswkobp");
    // Leaving with a sale pending follows the right in the cashier mode.
    DireitoSairComVenda = !cashier || DireitoAbortarVenda;
    DireitoPagamentoPessoaFisica = has("cinelarautorizapagamentopessoafisica");
    AdminCancTEF->setEnabled(tef && has("cinelarcaixaadministrativatef"));
    // Both cancellations stay reachable without the right: the tag records 1 for a missing right
    // and the click handler then asks for a release. Disabling the buttons instead would leave a
    // supervisor no way to authorise the operation.
    CancelaCupomAberto->setProperty("tag", has("cinelarcaixacancelacupomaberto") ? 0 : 1);
    CancelaFiscal->setProperty("tag", has("CinelarCaixaExcluir") ? 0 : 1);
    BtExcluirVenda->setEnabled(cashier ? has("CinelarCaixaExcluir") : has("cinelarBalcaoExcluir"));
    BotaoLeituraX->setEnabled(fiscalPrinter && has("cinelarcaixaimprimeleiturax"));
    LeituraZ->setEnabled(fiscalPrinter && has("cinelarcaixaimprimereducaoz"));
    Estorno->setEnabled(has("cinelarcaixaestornar"));
    DireitoExcluirItem = has("cinelarcaixaexcluiritem");  // the one item right, for both modes
    // The permission to change prices travels with the grid as a dynamic property, so code that
    // has only the grid can ask for it. The right consulted depends on the mode.
    DbgVenda->setProperty("alteraPreco", cashier ? has("cinelarcaixaalterarpreco") : has("cinelarBalcaoAlterarPreco"));
    DireitoDescontoLivre = has("cinelarcaixadesconto");
    AbrirGaveta->setEnabled(shell::cfg::text(hub_.settings, shell::cfg::ExisteGaveta) == u"T"_s);
    // In counter mode the discount button follows a local option; in cashier mode its state is
    // left as it was.
    if (!cashier)
        Desconto->setEnabled(shell::cfg::isOn(hub_, shell::cfg::localOption::BalcaoVerDesconto));
    if (fiscalPrinter)
        CancelaCupomAberto->setEnabled(true);
}

// Reads the counter's configuration into settings_, copies part of it into the program-wide
// settings and adjusts the controls to match. It needs cnDb_ and an open ConfigCn. Later steps use
// what earlier ones decided, above all the printer and the default customer and seller, so the
// numbered order should be kept.
void TCnBalcao::AssimilaConfiguracao()
{
    TCnDb& d = *cnDb_;
    settings_ = readRentalSettings(d.ConfigCn);
    // A reference, not a copy: each change made through s below stays in settings_ for the rest of
    // the counter's life.
    RentalSettings& s = settings_;
    const QString title = windowTitle();
    const bool cashierTitle = title.contains(u"Caixa"_s);
    // Writes into settings shared by the whole program. This is acceptable only because
    // FormaAtende called replaced_.take first and closing gives the old values back; a setting
    // written here should also be covered by that copy.
    auto set = [this](auto setting, const QString& value) { shell::cfg::setText(hub_.settings, setting, value); };
    // These settings are kept as the texts "T" and "F", and readers compare the letter, as
    // applyRights does for the cash drawer.
    auto tf = [](bool on) { return on ? u"T"_s : u"F"_s; };
    // 1. The company's names on a multi-company installation.
    if (shell::cfg::get(hub_.settings, shell::cfg::MultiEmpresa))
        pos::takeCompanyTexts(hub_, s.CaixaEmpresa);
    // 3.
    s.UsaNumeroSerie = !hub_.sql().IsNetworkTableEmpty(u"serie"_s, u"recno"_s, QString());
    // 5. A company left over from a multi-company installation.
    if (pos::dropStrayCompany(hub_, s.CaixaEmpresa, u"update configcn set CaixaEmpresa=''"_s))
        s.CaixaEmpresa.clear();
    // 6.
    s.MostraValorRetirada = shell::cfg::isOn(hub_, shell::cfg::localOption::MostraValorRetirada);
    {
        // The account comes from the workstation's own table and replaces the value in settings_.
        // When the query cannot be opened, the value already there stays.
        db::Query workstation;
        if (hub_.sql().OpenQueryRetrying(workstation, hub_.ZivaraLocal, u"select ContaSangria from configgrl"_s, false))
            s.ContaSangria = shell::cfg::read(workstation, shell::cfg::workstation::ContaSangria);
    }
    // 7.
    CkPagamentoDevolucao->setChecked(s.PagamentoDevolucao);
    set(shell::cfg::UnidadeInteira, s.UnidadeInteira);
    // 8.
    DbProduto->setReadOnly(true);
    DbProduto->setStyleSheet(u"background:silver"_s);
    // A blank name of the counter's own keeps the shop's.
    if (!s.EmpresaNomeCompleto.trimmed().isEmpty())
        set(shell::cfg::NomeEmpresa, s.EmpresaNomeCompleto);
    NumCaixa->setText(s.NumeroCaixa);
    set(shell::cfg::TipoTef, s.TipoTef);
    // 9. The pointer is shown again when the counter closes.
    setCursor(s.MouseVisivel ? Qt::ArrowCursor : Qt::BlankCursor);
    // 10.
    set(shell::cfg::ImprimeNumVenCupom, tf(s.ImprimaNumVenCupom));
    set(shell::cfg::ComissaoProduto, tf(s.ComissaoProduto));
    set(shell::cfg::ExisteGaveta, tf(s.ExisteGaveta));
    Calcular->setVisible(s.CalculadoraVisivel);
    Maquina->setVisible(s.CalculadoraVisivel);
    set(shell::cfg::DescontoMaximo, shell::FormatGeneral(s.DescontoMaximo));
    set(shell::cfg::ExibirFornecedor, tf(s.ExibirFornecedor));
    // 11. The quote button of the payment panel.
    BtEmitirOrcamento->setVisible(s.CaixaEmitirOrcamento);
    BtEmitirOrcamento->setEnabled(s.CaixaEmitirOrcamento);
    // With the quote button shown, the payment button starts at 180 and takes the same width, 170.
    // Without it, it starts at 0 and becomes 360 - 25 = 335 wide, filling the gap the hidden
    // button leaves.
    const int panelWidth = ExecutarPagamentoNormal->parentWidget()->width();
    ExecutarPagamentoNormal->setGeometry(s.CaixaEmitirOrcamento ? 180 : 0, 0,
                                         s.CaixaEmitirOrcamento ? BtEmitirOrcamento->width() : panelWidth - 25, 30);
    // 13. The fiscal printer: the cashier's alone.
    const QString programPrinter = printerInUse();
    set(shell::cfg::ImpressoraFiscal, QString());
    // The model was blanked just above, after programPrinter had recorded the old one. Outside the
    // cashier it stays blank, so hasFiscalPrinter answers false from here on and cancelling a
    // coupon stays disabled.
    CancelaFiscal->setEnabled(false);
    if (cashierTitle) {
        set(shell::cfg::ImpressoraFiscal, s.ImpressoraFiscal);
        // The general defaults are taken from the cashier's own fields here, and from the
        // counter's in step 16. Step 23 then uses ClientePadrao and VendedorPadrao without knowing
        // the mode, so it has to stay below both.
        s.ClientePadrao = s.CaixaCliente;
        s.VendedorPadrao = s.CaixaVendedor;
        s.ImprimeNota = s.CaixaImprimeNota;
        CancelaFiscal->setEnabled(hasFiscalPrinter());
    }
    if (hasFiscalPrinter()) {
        // A fiscal printer and the cashier's note printing exclude each other. The flag is cleared
        // in the table as well as in memory, so that the next reading of the configuration gives
        // the same answer.
        hub_.sql().ExecLocalSql(u"update configcn set CaixaImprimeNota='F'"_s);
        s.CaixaImprimeNota = false;
    }
    // 14.
    set(shell::cfg::EmpresaPadrao, s.CaixaEmpresa);
    set(shell::cfg::FilialFTP, s.CaixaEmpresa);
    // 15.
    Cupom->setEnabled(cashierTitle && s.GerarRelatorio);
    // 16.
    if (title.contains(u"Balcão"_s)) {
        // Emptied so that step 23, which fills only blank names, replaces whatever was shown with
        // the counter's default customer and seller.
        NomeVendedor->clear();
        NomeCliente->clear();
        s.ClientePadrao = s.BalcaoCliente;
        s.VendedorPadrao = s.BalcaoVendedor;
        s.ImprimeNota = s.BalcaoImprimeNota;
    }
    // 18. The scale: prepared, its panel shown for a known model; it is
    // read by the item entry.
    set(shell::cfg::PortaBalanca, QString::number(s.PortaBalanca));
    set(shell::cfg::Balanca, s.Balanca);
    setUpScale();
    // 19.
    set(shell::cfg::PortaFiscal, fiscalPortText(shell::cfg::text(hub_.settings, shell::cfg::ImpressoraFiscal), s.PortaFiscal));
    // Called only when both model and port have their new values, because the comparison covers
    // the two together. Called earlier, it could miss a changed port or start the session on a
    // half-changed pair.
    switchFiscalPrinter(programPrinter);
    // 20.
    LastBuy->setText(s.UltimaVenda);
    // 21. The fiscal panel's buttons by the printer's family.
    {
        using fiscal::PrinterFamily;
        const PrinterFamily family = fiscal::printerTraits(shell::cfg::text(hub_.settings, shell::cfg::ImpressoraFiscal)).family;
        auto among = [family](std::initializer_list<PrinterFamily> families) {
            return std::find(families.begin(), families.end(), family) != families.end();
        };
        // Each button depends on whether the printer's family is in its list. For Yanco the report
        // and authentication buttons are off, while the fiscal memory and the opening of the
        // fiscal day are on; for Sweda the first three are on and the day opening is off.
        const bool report = among({PrinterFamily::Mp20, PrinterFamily::Bema2, PrinterFamily::Sweda});
        SangriaImp->setEnabled(report);
        AutenticaDocumento->setEnabled(report);
        if (among({PrinterFamily::Mp20, PrinterFamily::Bema2, PrinterFamily::Yanco, PrinterFamily::Daruma,
                   PrinterFamily::Sweda, PrinterFamily::ElginIf500, PrinterFamily::Schalter}))
            ImprimeMemoriaFiscal->setEnabled(true);
        AbrirDiaFiscal->setEnabled(among({PrinterFamily::Daruma, PrinterFamily::Yanco}));
    }
    // 22. The observation fields.
    const bool observation = s.EscrevaObs || s.Delivery;
    // The casts give the list one element type: labels and line edits are different classes, and
    // the compiler cannot deduce a common base from a braced list by itself.
    for (QWidget* w : {static_cast<QWidget*>(LbObservacao), static_cast<QWidget*>(ObservacaoCupom),
                       static_cast<QWidget*>(LbObsBalcao), static_cast<QWidget*>(EdObsBalcao)})
        w->setVisible(observation);
    // Delivery also makes the observation fields visible, through the condition above, and uses
    // them for a reference, hence the other caption.
    if (s.Delivery) {
        LbObservacao->setText(u"Referência:"_s);
        LbObsBalcao->setText(u"Referência:"_s);
    }
    // 23.
    if (NomeCliente->text().trimmed().isEmpty())
        NomeCliente->setText(s.ClientePadrao);
    // A seller already chosen is kept; only a blank name takes the default. The customer above
    // follows the same rule.
    if (NomeVendedor->text().trimmed().isEmpty())
        NomeVendedor->setText(s.VendedorPadrao);
    // 24. The forms with days and no fee.
    s.FormasPrazoSemTaxa = pos::termFormsWithoutFee(hub_);
}

// Spreads the grid's width over its eleven columns by percentages that add up to 100, then returns
// the focus to the entry field. Integer division rounds down, so the sum never exceeds the width
// used: at 1005 the second column gets 1005 * 29 / 100 = 291. With fewer than 600 pixels the
// columns are sized for 600.
void TCnBalcao::MontaTela()
{
    const int width = std::max(DbgVenda->width(), 600);
    // One entry per grid column, in column order; the loop's 11 has to match. Index 7 is the tax
    // column, which FormaAtende may hide, and its 5 percent then stays unused.
    const int percent[] = {8, 29, 5, 8, 6, 6, 8, 5, 8, 10, 7};
    for (int c = 0; c < 11; ++c)
        DbgVenda->setColumnWidth(c, width * percent[c] / 100);
    DEntrada->setFocus();
}

// Recovers what an earlier run left behind, before any new sale can start: first the card
// transaction, then a sale caught while closing, then an open coupon. FormaAtende calls it once
// the window is shown, and must look at closing_ afterwards.
void TCnBalcao::FormShow()
{
    // 1.
    Relogio->start();
    // 2. Payment forms that restrict the price lists.
    restricaoFormaPreco_ = pos::paymentFormsRestrictPrices(hub_, hub_.ZivaraLocal);
    // 3.
    CapturarBalcao->hide();
    PnVenda->show();
    ImLogo->hide();
    Figura->show();
    // 4. A card transaction left half done is settled; with no manager
    // running the counter closes.
    if (!shell::cfg::text(hub_.settings, shell::cfg::TipoTef).trimmed().isEmpty()) {
        // The recovery is tried only when the card manager is active, since the test stops at the
        // first failure. Either failure queues the close and returns, leaving the pending sale and
        // coupon untouched for the next opening.
        if (!tef::GerenciadorTEFAtivo(hub_) || !tef::RecuperaTransacaoTEF(hub_)) {
            closeScreen();
            return;
        }
    }
    // 5. A sale whose coupon was being closed when the program stopped is
    // posted (or its coupon taken as left open); then a coupon left open on
    // the printer.
    ui::runGuarded([this] { finishPendingRental(true); });
    // Asked after the pending sale has been dealt with, as that step may settle the same coupon.
    // The cancellation itself is handed over as a callback, so the shared routine decides whether
    // to call it, and a failure in it does not stop the opening.
    if (hasFiscalPrinter() && pos::couponLeftOpen(hub_))
        ui::runGuarded([this] { pos::cancelCouponLeftOpen(hub_, [this] { return cancelOpenCoupon(); }); });
}

// Runs FormActivate again when the user comes back to the counter. closing_ is tested first so
// that a screen waiting to be closed does not ask for the opening balance. The call is guarded
// because Qt does not support exceptions passing out of an event handler.
void TCnBalcao::changeEvent(QEvent* event)
{
    ui::Screen::changeEvent(event);
    if (!closing_ && reactivation_.cameBack(*this, *event))
        ui::runGuarded([this] { FormActivate(); });
}

// Runs at the opening and again on each return to the window, so everything in it must bear
// repeating. In cashier mode it sees to it that the day has been opened before selling starts.
void TCnBalcao::FormActivate()
{
    PnVenda->show();
    // With the opening balance panel already on screen the question is pending, and asking again
    // would disturb what the user is typing.
    if (PnSaldo->isVisible() || !cnDb_)
        return;
    // Only the cashier has a till to open; the counter mode ends here.
    if (mode_ != u"CAIXA"_s)
        return;
    // A till movement the printer registered and the database did not take
    // is written first: an opening among them is not asked again.
    pos::retryTillMovement(hub_);
    // The opening is looked up by company, operator and working day together, so another operator
    // or a new working day counts as a different opening. The company is the one
    // AssimilaConfiguracao stored in EmpresaPadrao.
    const pos::OpeningDay day{.company = shell::cfg::text(hub_.settings, shell::cfg::EmpresaPadrao),
                              .operador = shell::cfg::text(hub_.settings, shell::cfg::ApelidoUsuario),
                              .day = workingDate()};
    if (pos::openTheDay(*this, day, openingPanel()))
        ui::quietAbort();
}

} // namespace videorental::internal
