/*
 * Runs the main menu window: it builds the tabs and their buttons from tables, takes the user
 * through the login and opens the chosen screens by key through Screens. The constructor lays out
 * widgets, registers two openers and creates the timers; the first show then runs the table check
 * and queues the login. After each login the tabs, titles, button rights and handheld polls are
 * set up again from the hub's settings, in that order, because the later steps read what the
 * earlier ones set. A click goes from the button's name to its launch entry, whose pattern picks a
 * plain screen, a ledger type or a special case. Closing the window or pressing Esc leads back to
 * the login rather than out of the program.
 */
#include "shell/menu/menuprincipal.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/os/files.h"
#include "platform/ui/form.h"
#include "platform/ui/cursor.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "shell/routines/offlinetill.h"
#include "shell/hub/dazivid.h"
#include "shell/components/windowhelpers.h"
#include "shell/components/marketing.h"
#include "shell/menu/screenkeys.h"
#include "shell/menu/screens.h"
#include "shell/menu/tabrows.h"
#include "shell/routines/text.h"
#include "shell/cfg.h"
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <utility>

namespace shell {

// Set by the constructor and cleared by the destructor, but only while it still points to the
// window being destroyed. It is null before a menu exists, so users of it have to test it.
TMenuPrincipal* MenuPrincipal = nullptr;

namespace {

// The name becomes the page's object name, which launch entries and the visibility options use to
// find the page, so renaming one here cuts off its buttons. The caption is UTF-8, and an ampersand
// in it marks the tab's accelerator key.
struct PageDef {
    const char* name;
    const char* caption;
};
// The tabs of Pg, in order.
constexpr PageDef kPages[] = {
    {"PgCaixa", "&1 Rezoru ro Zoved"},
    {"PgEstoque", "&2 Estoque"},
    {"PgEstoqueTabelas", "Estoque Tabelas"},
    {"PgTabelasGerais", "&3 Tabelas Gerais"},
    {"PgRuzavir", "&4 Ruzavir"},
    {"PgOficina", "&5 Serviços"},
    {"PgPetrax", "&6 Petrax"},
    {"PgCinelar", "&7 Cinelar"},
    {"PgFinanceiro", "&8 Financeiro"},
    {"PgCobranca", "&8 Cobrança"},
    {"PgPet", "Ponto Eletrônico"},
    {"PgTabelasFinanceiro", "&9 Tabelas Financeiro"},
    {"PgRelatorio", "Relatórios + Gráficos"},
    {"PgUtilitarios", "Utilitários"},
    {"PgSystem", "System"},
    {"PgSuaEmpresa", "&7 Configure"},
};

// The buttons that every user has, switched by the login.
const char* const kAdditional[] = {"BtMenuInternet", "BtMenuAgendaTelefone", "BtMenuAtualiza", "BtMenuDurediv",
                                   "BtMenuNovidade", "BtMenuMestre",   "BtMenuAcesso",         "BtMenuCalculadora",
                                   "BtMenuPonto",    "BtMenuSaida"};

// A picture for a button whose file is missing: its first letter on the
// program's colour.
QIcon letterIcon(const QString& caption)
{
    // The accelerator mark goes first, otherwise it would be the letter shown: "&Veículos" gives
    // "V". A caption with no text left gives a plain coloured square.
    QString letter = QString(caption).remove(QLatin1Char('&')).trimmed().left(1).toUpper();
    QPixmap p(48, 48);
    // A new pixmap has undefined content, so it is cleared before the rounded square is drawn; the
    // corners stay transparent.
    p.fill(Qt::transparent);
    QPainter painter(&p);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(0x00, 0x00, 0xA0));
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(2, 2, 44, 44), 9, 9);
    painter.setPen(Qt::white);
    QFont f(QStringLiteral("DejaVu Sans"), 20, QFont::Bold);
    painter.setFont(f);
    painter.drawText(p.rect(), Qt::AlignCenter, letter);
    return QIcon(p);
}

QLabel* statusLabel(QWidget* parent, const char* name)
{
    QLabel* l = ui::label(parent, QLatin1String(name));
    // Without this the label would not paint its own background, and the solid colour that
    // FormShow puts in the palette would not be seen.
    l->setAutoFillBackground(true);
    l->setMargin(3);
    return l;
}

// The caption the screens opened meanwhile are named by.
struct CaptionScope {
    // The old caption comes back in the destructor, so nested openings unwind in the right order
    // even when an exception leaves the scope. The string referred to has to outlive the scope;
    // here it is the menu's openingCaption_.
    QString& slot;
    QString previous;
    CaptionScope(QString& s, const QString& caption) : slot(s), previous(std::exchange(s, caption)) {}
    ~CaptionScope() { slot = previous; }
};

// Searches the launch table for an exact, case-sensitive button name. The first match wins, and
// the result is the address of the table's element rather than a copy; an unknown name gives null,
// which runButton treats as nothing to do.
const LaunchEntry* entryOf(const QString& button)
{
    for (const LaunchEntry& e : launchTable())
        if (button == QLatin1String(e.button))
            return &e;
    return nullptr;
}

} // namespace

// The form has to be built before the pages, since buildPages adds its tabs to the two tab widgets
// made there. The timers are created but not started: AssimilaConfig starts the polls once a user
// is logged in and the options are known.
TMenuPrincipal::TMenuPrincipal(TFormDazivid& hub, QWidget* parent) : QMainWindow(parent), hub_(hub)
{
    setObjectName(QStringLiteral("MenuPrincipal"));
    setWindowTitle(QStringLiteral("Zivara Fiscal"));
    MenuPrincipal = this;
    buildForm();
    buildPages();
    // Other areas open a record of the ledger or of the documents by kind
    // and key through the screen table.
    Screens::registerOpener(shell::screens::EditarEspecial, [this](const ScreenRequest& r) {
        EditarEspecial(r.args.value(0), r.args.value(1));
    });
    // The configuration screen, however it was opened, is followed by this.
    Screens::registerOpener(shell::screens::AssimilaConfig, [this](const ScreenRequest&) { AssimilaConfig(); });

    TimerPocketCaixa = new QTimer(this);
    TimerPocketCaixa->setObjectName(QStringLiteral("TimerPocketCaixa"));
    // Intervals are in milliseconds: the shop poll runs every 5 seconds, the restaurant poll every
    // second, and ReativaTimer fires after 15 seconds.
    TimerPocketCaixa->setInterval(5000);
    TimerPocketRuzavir = new QTimer(this);
    TimerPocketRuzavir->setObjectName(QStringLiteral("TimerPocketRuzavir"));
    TimerPocketRuzavir->setInterval(1000);
    ReativaTimer = new QTimer(this);
    ReativaTimer->setObjectName(QStringLiteral("ReativaTimer"));
    ReativaTimer->setInterval(15000);
    // The handheld polls are published operations of the counter and the
    // restaurant areas.
    connect(TimerPocketCaixa, &QTimer::timeout, this,
            ui::guarded([this] { Screens::openIfPublished(hub_, restaurant::screens::PollShopHandhelds); }));
    connect(TimerPocketRuzavir, &QTimer::timeout, this,
            ui::guarded([this] { Screens::openIfPublished(hub_, restaurant::screens::PollRestaurantHandhelds); }));
    // A restaurant poll that ended abnormally does not leave the poll off.
    connect(ReativaTimer, &QTimer::timeout, this, ui::guarded([this] { TimerPocketRuzavir->start(); }));

    // Creation: first tab, off the screen until maximised, the second page
    // of the additional buttons.
    Pg->setCurrentIndex(0);
    // FormShow turns this back to page 0 on the first show, so page 1 is only the state before the
    // window is shown.
    PgAdicionais->setCurrentIndex(1);
}

// The two openers captured this window, so they are unregistered before it goes; otherwise a later
// request by key would call into a destroyed object. The timers are stopped before the
// micro-terminal is closed, so no poll can start while the closing runs.
TMenuPrincipal::~TMenuPrincipal()
{
    Screens::unregisterOpener(shell::screens::EditarEspecial);
    Screens::unregisterOpener(shell::screens::AssimilaConfig);
    TimerPocketCaixa->stop();
    TimerPocketRuzavir->stop();
    ReativaTimer->stop();
    ui::runGuarded([this] { Screens::openIfPublished(hub_, restaurant::screens::MicroTerminalFechar); });
    // If another menu was created meanwhile, the pointer already refers to that one and must be
    // left alone.
    if (MenuPrincipal == this)
        MenuPrincipal = nullptr;
}

// Stacks three parts in one column: the tabs with the status strip, the additional buttons, and
// the background, which alone has a stretch and so takes the remaining height. The heights of the
// first two are added up in EntradaSenha to tell the login where the free area begins, so a new
// row in this column has to be counted there too.
void TMenuPrincipal::buildForm()
{
    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    MenuGeral = new QWidget(central);
    MenuGeral->setObjectName(QStringLiteral("MenuGeral"));
    auto* top = new QVBoxLayout(MenuGeral);
    top->setContentsMargins(2, 2, 2, 0);
    top->setSpacing(2);
    Pg = new QTabWidget(MenuGeral);
    Pg->setObjectName(QStringLiteral("Pg"));
    // Scroll buttons keep the window as narrow as the screen whatever the
    // captions; the rows replace the bar when the workstation asks for them.
    Pg->tabBar()->setUsesScrollButtons(true);
    Pg->tabBar()->setExpanding(false);
    // The rows mirror the tabs of Pg. Code below that changes a tab's caption or visibility calls
    // refresh() on them afterwards, and any new code doing so has to do the same or the rows keep
    // showing the old state.
    PgRows = new TabRows(Pg, MenuGeral);
    PgRows->hide();
    top->addWidget(PgRows);
    top->addWidget(Pg);

    PnMicro = new QFrame(MenuGeral);
    PnMicro->setObjectName(QStringLiteral("PnMicro"));
    NomeUsuario = statusLabel(PnMicro, "NomeUsuario");
    IpCliente = statusLabel(PnMicro, "IpCliente");
    IpServidor = statusLabel(PnMicro, "IpServidor");
    VersaoSistema = statusLabel(PnMicro, "VersaoSistema");
    NumeroSerie = statusLabel(PnMicro, "NumeroSerie");
    Horario = statusLabel(PnMicro, "Horario");
    using namespace ui::layout;
    Row{Margins{},
        with(NomeUsuario).stretch(1),
        with(IpCliente).stretch(1),
        with(IpServidor).stretch(1),
        with(VersaoSistema).stretch(1),
        with(NumeroSerie).stretch(1),
        with(Horario).stretch(1)}
        .attachTo(PnMicro);
    top->addWidget(PnMicro);
    column->addWidget(MenuGeral);

    PgAdicionais = new QTabWidget(central);
    PgAdicionais->setObjectName(QStringLiteral("PgAdicionais"));
    {
        QFont f(QStringLiteral("Comic Sans MS"));
        f.setBold(true);
        PgAdicionais->setFont(f);
    }
    column->addWidget(PgAdicionais);

    ImagemFundo = new QLabel(central);
    ImagemFundo->setObjectName(QStringLiteral("ImagemFundo"));
    ImagemFundo->setAlignment(Qt::AlignCenter);
    ImagemFundo->setAutoFillBackground(true);
    {
        QPalette p = ImagemFundo->palette();
        p.setColor(QPalette::Window, QColor(0xE8, 0xEC, 0xF4));
        ImagemFundo->setPalette(p);
    }
    // The filter lets eventFilter redraw the picture when this label is resized and react to the
    // mouse over it. Mouse tracking is needed as well, because without it move events arrive only
    // while a button is held down.
    ImagemFundo->installEventFilter(this);
    ImagemFundo->setMouseTracking(true);
    // A label with a pixmap otherwise asks for at least the pixmap's size. As the picture is
    // scaled to the label, the window could then grow but not shrink again.
    ImagemFundo->setMinimumSize(1, 1);
    column->addWidget(ImagemFundo, 1);

    // The login area (the login places its logo and the reseller's data here).
    PnLogin = new QFrame(ImagemFundo);
    PnLogin->setObjectName(QStringLiteral("PnLogin"));
    PnLogin->hide();
    LogoCliente = statusLabel(PnLogin, "LogoCliente");
    NomeRevenda = statusLabel(PnLogin, "NomeRevenda");
    TelefoneRevenda = statusLabel(PnLogin, "TelefoneRevenda");
    SistemaOperacional = statusLabel(PnLogin, "SistemaOperacional");
    PnSite = statusLabel(PnLogin, "PnSite");
    Plataforma = statusLabel(PnLogin, "Plataforma");
    Column{LogoCliente, NomeRevenda, TelefoneRevenda, SistemaOperacional, PnSite, Plataforma}.attachTo(PnLogin);

    // The telephone panel.
    PnTelefone = new QFrame(ImagemFundo);
    PnTelefone->setObjectName(QStringLiteral("PnTelefone"));
    PnTelefone->setFrameShape(QFrame::StyledPanel);
    // The mouse on the open panel does not reach the background (which
    // folds it).
    PnTelefone->setAttribute(Qt::WA_NoMousePropagation);
    auto* tel = new QVBoxLayout(PnTelefone);
    tel->setContentsMargins(0, 0, 0, 0);
    PnTopo = new QFrame(PnTelefone);
    PnTopo->setObjectName(QStringLiteral("PnTopo"));
    PnTopo->setFixedHeight(24);
    auto* topo = new QHBoxLayout(PnTopo);
    topo->setContentsMargins(4, 0, 4, 0);
    Pntel = new QLabel(QStringLiteral("Telefones"), PnTopo);
    Pntel->setObjectName(QStringLiteral("Pntel"));
    Pntel->setToolTip(QStringLiteral("Aguarde 2 Segundos"));
    Pntel->setMouseTracking(true);
    Pntel->installEventFilter(this);
    topo->addWidget(Pntel);
    tel->addWidget(PnTopo);
    MemoTelefone = new QTextEdit(PnTelefone);
    MemoTelefone->setObjectName(QStringLiteral("MemoTelefone"));
    MemoTelefone->setReadOnly(true);
    MemoTelefone->hide();
    tel->addWidget(MemoTelefone);
    // This is the folded size, with just the title strip and the frame: with a frame 1 pixel wide,
    // 24 + 2 * 1 = 26. MouseMove works out the same height to know when the panel is closed, so
    // both sums have to change together.
    PnTelefone->setFixedSize(260, PnTopo->height() + 2 * PnTelefone->frameWidth());
    PnTelefone->move(8, 8);

    setCentralWidget(central);
}

void TMenuPrincipal::buildPages()
{
    // Every page gets a row layout that ends in a stretch, and the button loop below relies on
    // that stretch being the last item. The event filter and mouse tracking let a move over an
    // empty part of the page reach MouseMove.
    auto makePage = [this](QTabWidget* tabs, const char* name, const QString& caption) {
        auto* page = new QWidget(tabs);
        page->setObjectName(QLatin1String(name));
        auto* row = new QHBoxLayout(page);
        row->setContentsMargins(2, 2, 2, 2);
        row->setSpacing(2);
        row->addStretch();
        tabs->addTab(page, caption);
        page->installEventFilter(this);
        page->setMouseTracking(true);
        return page;
    };
    for (const PageDef& p : kPages)
        makePage(Pg, p.name, QString::fromUtf8(p.caption));
    makePage(PgAdicionais, "PgAdicional", QStringLiteral("Adicional"));
    makePage(PgAdicionais, "PgMorvek", QStringLiteral("Zivara"));

    for (const LaunchEntry& e : launchTable()) {
        // Searches both tab widgets by object name. An entry whose page is not found gets no
        // button at all, so button() returns null for it later.
        QWidget* p = page(QLatin1String(e.page));
        if (!p)
            continue;
        auto* b = new QToolButton(p);
        b->setObjectName(QLatin1String(e.button));
        b->setText(QString::fromUtf8(e.caption));
        b->setToolTip(QString(QString::fromUtf8(e.caption)).remove(QLatin1Char('&')));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setAutoRaise(true);
        b->setIconSize(QSize(32, 32));
        b->setMinimumWidth(84);
        // The letter icon is the starting picture; loadPictures replaces it on the first show when
        // the entry's image file can be read.
        b->setIcon(letterIcon(QString::fromUtf8(e.caption)));
        b->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
        // Buttons on Pg start disabled and stay so until PgChange has checked the user's rights
        // for their tab. PgSuaEmpresa is the exception, since PgChange leaves that tab alone and
        // its buttons would never be enabled. Buttons on PgAdicionais start enabled and are
        // switched as a group by the login.
        const bool onPg = Pg->indexOf(p) >= 0;
        b->setEnabled(!onPg || QLatin1String(e.page) == QLatin1String("PgSuaEmpresa"));
        auto* row = static_cast<QHBoxLayout*>(p->layout());
        // Inserts before the trailing stretch, which keeps the buttons to the left in table order.
        // The first button finds one item and goes to index 0, the second finds two and goes to
        // index 1.
        row->insertWidget(row->count() - 1, b);
        b->installEventFilter(this);
        b->setMouseTracking(true);
        // The click handler outlives the loop, so it captures a copy of the name rather than the
        // loop's entry; runButton looks the entry up again on each click.
        const QString name = QLatin1String(e.button);
        connect(b, &QToolButton::clicked, this, ui::guarded([this, name] { runButton(name); }));
    }
    // Hidden at design.
    for (const char* hidden : {"BtUnirVendas", "Historico", "BtAlmoxarifado", "BtMenuAtualiza"})
        if (QToolButton* b = button(QLatin1String(hidden)))
            b->hide();

    // Connected after the pages are filled. Adding the first tab already makes it current and
    // emits the signal, and PgChange would then run on a page without buttons.
    connect(Pg, &QTabWidget::currentChanged, this, ui::guarded([this] { PgChange(); }));
}

// Searches the whole window for a tool button by object name and gives null when there is none, so
// names in the launch table have to be unique. Several callers use the result without a test, for
// instance for BtMenuVeiculos, BtMenuInternet and BtMenuBotao1 to BtMenuBotao5; these entries have
// to stay in the table on an existing page.
QToolButton* TMenuPrincipal::button(const QString& name) const { return findChild<QToolButton*>(name); }

// Looks through Pg first and then PgAdicionais, comparing names exactly. An unknown name gives
// null.
QWidget* TMenuPrincipal::page(const QString& name) const
{
    for (QTabWidget* tabs : {Pg, PgAdicionais})
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->widget(i)->objectName() == name)
                return tabs->widget(i);
    return nullptr;
}

void TMenuPrincipal::showOverScreen()
{
    // The window takes the primary screen's usable area before it is maximised, so that it starts
    // out there. With no screen reported it is simply maximised.
    if (const QScreen* s = QGuiApplication::primaryScreen())
        setGeometry(s->availableGeometry());
    showMaximized();
}

void TMenuPrincipal::bringToFront()
{
    // A minimised window first gets its geometry back and is maximised; a window that is merely
    // covered keeps its size and is only raised and activated.
    if (isMinimized())
        showOverScreen();
    show();
    raise();
    activateWindow();
}

// ------------------------------------------------------------------ first show and the login loop

void TMenuPrincipal::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Show events come each time the window reappears, so the flags keep FormShow and the first
    // login to one run each. They are separate because loginOnFirstActivation may be off at the
    // first show; a later show with it on still starts the login.
    if (!shownOnce_) {
        shownOnce_ = true;
        ui::runGuarded([this] { FormShow(); });
        if (ui::programEndRequested())
            return;
    }
    if (!activatedOnce_ && loginOnFirstActivation) {
        activatedOnce_ = true;
        // Queued instead of called, so that the show event finishes and the window can appear
        // before the modal login takes over.
        QTimer::singleShot(0, this, ui::guarded([this] { EntradaSenha(); }));
    }
}

namespace {
// The background: the program's name faint on a soft gradient.
QPixmap backgroundPicture(const QSize& size)
{
    // A painter cannot work on an empty pixmap, so a label with no width or height still gets a
    // picture of one pixel.
    QPixmap p(size.expandedTo(QSize(1, 1)));
    QPainter painter(&p);
    QLinearGradient g(0, 0, 0, p.height());
    g.setColorAt(0, QColor(0xF2, 0xF4, 0xFA));
    g.setColorAt(1, QColor(0xD6, 0xDD, 0xEE));
    painter.fillRect(p.rect(), g);
    painter.setPen(QColor(0x00, 0x00, 0xA0, 40));
    // The letters grow with the picture but never drop below 24 points: a height of 600 gives 100,
    // while a height of 120 would give 20 and is raised to 24.
    QFont f(QStringLiteral("DejaVu Sans"), std::max(24, p.height() / 6), QFont::Bold);
    painter.setFont(f);
    painter.drawText(p.rect(), Qt::AlignCenter, QStringLiteral("Zivara"));
    return p;
}
} // namespace

// Nothing is redrawn here; the background follows the resize event of its own label, which
// eventFilter handles.
void TMenuPrincipal::resizeEvent(QResizeEvent* event) { QMainWindow::resizeEvent(event); }

// Runs once, before the first login, and so uses only settings that are known without a user. The
// title set here has no company name; AssimilaConfig writes it again with the company after the
// login.
void TMenuPrincipal::FormShow()
{
    TFormDazivid* hub = &hub_;
    QString caption = QLatin1Char(' ') + CapitalizeWords(cfg::get(hub->settings, cfg::NomeModulo));
    if (!cfg::get(hub->settings, cfg::VersaoEspecial).isEmpty())
        caption += QStringLiteral(" - ") + cfg::get(hub->settings, cfg::VersaoEspecial);
    setWindowTitle(caption);

    // The status strip takes the program's solid colour.
    for (QLabel* l : {Horario, VersaoSistema, NumeroSerie, IpServidor, IpCliente, NomeUsuario}) {
        QPalette p = l->palette();
        p.setColor(QPalette::Window, ui::toQColor(hub->panels().CorSolidaColor));
        p.setColor(QPalette::WindowText, ui::toQColor(hub->panels().CorSolidaFontColor));
        l->setPalette(p);
    }
    loadPictures();

    // Undoes the page choice made in the constructor, so the user starts on the first page of
    // additional buttons.
    PgAdicionais->setCurrentIndex(0);
    // The splash stays through the check of the tables (seconds on a first
    // start), so the screen is never left blank.
    if (Marketing && versionCheck)
        Marketing->setStep(QStringLiteral("Verificando as tabelas..."));
    // With no versionCheck set, the check counts as passed. Either way the splash is removed next,
    // and its pointer is cleared at once because deleteLater destroys the object only later. On a
    // failed check the end of the program is requested, and showEvent tests for that before it
    // queues the login.
    const bool checked = !versionCheck || versionCheck();
    if (Marketing) {
        Marketing->hide();
        Marketing->deleteLater();
        Marketing = nullptr;
    }
    if (!checked) {
        // The check told the user why; the program ends without a login.
        ui::endProgram(0);
    }
}

// Goes through the launch table and gives each button its image from the bmp folder. An entry with
// no picture name, or whose image cannot be loaded, is passed over, so its button keeps the letter
// icon.
void TMenuPrincipal::loadPictures()
{
    for (const LaunchEntry& e : launchTable()) {
        if (!*e.picture)
            continue;
        const QString path = os::findFileNoCase(hub_.inProgramFolder(QStringLiteral("bmp")), QLatin1String(e.picture));
        QPixmap p(path);
        if (p.isNull())
            continue;
        if (QToolButton* b = button(QLatin1String(e.button)))
            b->setIcon(QIcon(p));
    }
}

// Switches only the buttons named in kAdditional. EntradaSenha turns them off before the login and
// on again at its end, then narrows two of them by the user's rights.
void TMenuPrincipal::setAdditionalButtonsEnabled(bool on)
{
    for (const char* name : kAdditional)
        if (QToolButton* b = button(QLatin1String(name)))
            b->setEnabled(on);
}

void TMenuPrincipal::EntradaSenha()
{
    // The login is modal and runs its own event loop, so Esc, a close request or a queued call can
    // arrive here again while one is open. Such a call is dropped.
    if (insideLogin_)
        return;
    insideLogin_ = true;
    // Clears the flag on every way out, including the early returns and an exception; a flag left
    // set would block all later logins.
    struct Leave {
        bool& flag;
        ~Leave() { flag = false; }
    } leave{insideLogin_};
    TFormDazivid* hub = &hub_;

    // 1. The fiscal printer's totals are protected while nobody is logged in.
    hub->ProtectFiscalTotals(QStringLiteral("1"));
    // 2. The polls stop; the micro-terminal driver closes.
    TimerPocketRuzavir->stop();
    TimerPocketCaixa->stop();
    // This one has to stop as well, because its timeout starts the restaurant poll again and would
    // bring it back during the login.
    ReativaTimer->stop();
    ui::runGuarded([this] { Screens::openIfPublished(hub_, restaurant::screens::MicroTerminalFechar); });
    // 3.-4.
    const bool busca = ComandoInicial.toUpper() == QLatin1String("BUSCA");
    setAdditionalButtonsEnabled(false);
    PgChange();

    // 5. The login (modal); its Esc ends the program.
    const int offset = MenuGeral->height() + PgAdicionais->height();
    // The steps after this call count on the login being modal, since they read the user it has
    // stored in the settings. The arguments are taken by position; the fifth is the height of the
    // menu parts above the background, and the last is empty unless the program was started for
    // the price look-up.
    Screens::open(hub_, admin::screens::EditarSenha,
                  {QStringLiteral("Zivara Fiscal"), QStringLiteral("senhagr"), VersaoPrograma, QStringLiteral("$400080"),
                   QString::number(offset), busca ? QStringLiteral("BUSCA") : QString()},
                  this);
    if (ui::programEndRequested())
        return;

    // 6.
    if (!hub)
        return;
    hub->ProtectFiscalTotals(QStringLiteral("0"));
    // Stores the height used by the menu plus 25: an offset of 270 is kept as 295. The network
    // setup button reads this value to place its panel below the menu.
    cfg::setText(hub->settings, cfg::Altura, QString::number(offset + 25));

    // 7. The price look-up alone.
    if (busca) {
        // In this mode only the product search opens. The method returns before the tabs are set
        // up and the additional buttons are enabled, so the rest of the menu stays as it was
        // during the login.
        const CaptionScope caption(openingCaption_, button(QStringLiteral("BtMenuConsulta"))->text());
        openFor(stock::screens::TBuscaProduto, {});
        return;
    }
    // 8. Nobody logged in: back to the login.
    if (cfg::get(hub->settings, cfg::ApelidoUsuario).isEmpty()) {
        // A direct call would return at once, because insideLogin_ is still set here. The queued
        // call runs after this one has returned and cleared the flag.
        QTimer::singleShot(0, this, ui::guarded([this] { EntradaSenha(); }));
        return;
    }
    NomeUsuario->setText(cfg::get(hub->settings, cfg::ApelidoUsuario));
    IpCliente->setText(cfg::get(hub->settings, cfg::IpLocal));
    // "Local" is only for display. The offline till step further down tests the setting itself, so
    // an empty server address still counts as having no server there.
    IpServidor->setText(cfg::get(hub->settings, cfg::IpServidor).isEmpty() ? QStringLiteral("Local")
                                                                            : cfg::get(hub->settings, cfg::IpServidor));
    VersaoSistema->setText(VersaoPrograma);
    Horario->setText(cfg::get(hub->settings, cfg::DataHoraDisplay));

    // 9.-10.
    showTabsByOptions();
    // 11.
    AssimilaConfig();
    // 12. The offline till.
    if (shell::cfg::isOn(*hub, shell::cfg::localOption::caixaoff)) {
        // Reads the last load date afresh from the local database before CargaDados runs, so the
        // load starts from the stored date and not from one left in the settings.
        cfg::set(hub->settings, cfg::UltimaCarga, hub->LookupFieldValue(QStringLiteral("configgrl"), hub->ZivaraLocal, QString(), QString(),
                                              QStringLiteral("ultimacarga")));
        if (!cfg::get(hub->settings, cfg::IpServidor).trimmed().isEmpty()) {
            // The load keeps the ledger rows this till changed since the
            // last load, and that load's date while any of them is unsent,
            // so the unload after it sends them.
            CargaDados(*hub, QStringLiteral("Caixa"), this);
            // The server's balances rebuilt from every movement once the
            // till's sales arrived.
            DescargaDados(*hub, QStringLiteral("Caixa"), this, [hub] {
                Screens::open(*hub, stock::screens::ContagemNova,
                              {QStringLiteral("estoque"), QStringLiteral("9999-12-30")});
            });
        } else {
            // Without a server address there is nothing to exchange with, so neither the load nor
            // the unload runs and only an audit entry is written.
            hub->WriteAuditLog(QStringLiteral("Aviso"), QStringLiteral("Sistema de Caixa trabalhando em OFF"));
        }
    }
    // 13.
    setAdditionalButtonsEnabled(true);
    // These two come after the general switch-on, which would otherwise enable them again for a
    // user without the right.
    button(QStringLiteral("BtMenuInternet"))->setEnabled(hub->UserHasRight(QStringLiteral("webacesso")));
    button(QStringLiteral("BtMenuAgendaTelefone"))->setEnabled(hub->UserHasRight(QStringLiteral("agendaver")));
    // 14.
    hub->ShowStatusPanel(QString());
    repaint();
    // Now that a user is known, the buttons of the current tab are checked against that user's
    // rights. The other tabs are checked when they are selected.
    PgChange();
    if (PgRows->isVisible())
        PgRows->setFocus();
    else
        Pg->setFocus();
}

// Has to run before AssimilaConfig, which starts the restaurant's terminal and poll only when the
// PgRuzavir tab is visible. Tabs with no option in the table below, such as PgTabelasGerais or
// PgUtilitarios, are not touched.
void TMenuPrincipal::showTabsByOptions()
{
    TFormDazivid* hub = &hub_;
    if (!hub)
        return;
    // Tabs in several rows.
    setMultiLineTabs(shell::cfg::isOn(*hub, shell::cfg::localOption::menumultilinha));
    // Tabs by the network options.
    struct Visible {
        // One option can rule two tabs, as for the financial and stock pages; an entry with a
        // single tab fills the second place with null, which the loop skips.
        shell::cfg::NetworkOption option;
        const char* pages[2];
    };
    const Visible visible[] = {
        {shell::cfg::networkOption::zivarafiscalvisiveloficina, {"PgOficina", nullptr}},
        {shell::cfg::networkOption::zivarafiscalvisivelruzavir, {"PgRuzavir", nullptr}},
        {shell::cfg::networkOption::zivarafiscalvisivelcaixa, {"PgCaixa", nullptr}},
        {shell::cfg::networkOption::zivarafiscalvisivelcinelar, {"PgCinelar", nullptr}},
        {shell::cfg::networkOption::zivarafiscalvisivelpetrax, {"PgPetrax", nullptr}},
        {shell::cfg::networkOption::zivarafiscalvisivelfinanceiro, {"PgFinanceiro", "PgTabelasFinanceiro"}},
        {shell::cfg::networkOption::zivarafiscalvisivelcobranca, {"PgCobranca", nullptr}},
        {shell::cfg::networkOption::zivarafiscalvisivelestoque, {"PgEstoque", "PgEstoqueTabelas"}},
    };
    for (const Visible& v : visible) {
        const bool on = shell::cfg::isOn(*hub, v.option);
        // A hidden tab is out of reach: no key, click or accelerator of its
        // own or of its buttons gets to it.
        for (const char* p : v.pages)
            if (p) {
                // If the current tab is hidden, Qt selects another one, and the change signal
                // makes PgChange check the buttons of the tab that is then shown.
                const int index = Pg->indexOf(page(QLatin1String(p)));
                Pg->setTabEnabled(index, on);
                Pg->setTabVisible(index, on);
            }
    }
    PgRows->refresh();
}

void TMenuPrincipal::setMultiLineTabs(bool on)
{
    // The ordinary bar and the rows are never shown together. EntradaSenha looks at which of them
    // is visible to decide where the focus goes.
    Pg->tabBar()->setVisible(!on);
    PgRows->setVisible(on);
    PgRows->refresh();
}

void TMenuPrincipal::closeEvent(QCloseEvent* event)
{
    // Closing the menu returns to the login; only the login ends the program.
    event->ignore();
    // The event is ignored by default and accepted only once the end of the program has been
    // requested. In the other case the login is queued, so that the close event is finished before
    // the modal window opens.
    if (ui::programEndRequested()) {
        event->accept();
        return;
    }
    QTimer::singleShot(0, this, ui::guarded([this] { EntradaSenha(); }));
}

void TMenuPrincipal::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        event->accept();
        EntradaSenha();
        return;
    case Qt::Key_F1:
        ShowHelpTopic(hub_, QStringLiteral("COMOUSAR"));
        return;
    case Qt::Key_F2: {
        // The key does not pass through runButton, so the caption that runButton would take from
        // the button has to be set here before the screen opens.
        const CaptionScope caption(openingCaption_, button(QStringLiteral("BtMenuDireitoAutoral"))->text());
        openFor(stock::screens::Lob, {QStringLiteral("256"), QStringLiteral("0")});
        return;
    }
    default:
        QMainWindow::keyPressEvent(event);
    }
}

// Serves the background, the telephone title, the pages and all launch buttons, on which the
// filter was installed while building. Returning true swallows the event; the resize, the plain
// mouse moves and the left click on the background are acted on and still passed along.
bool TMenuPrincipal::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ImagemFundo && event->type() == QEvent::Resize) {
        // The picture is read from disk at each resize and scaled from the full-size file, so
        // quality is not lost by scaling a scaled copy. If it cannot be loaded, a picture is
        // painted at the label's size instead.
        const QPixmap logo = QPixmap(hub_.inProgramFolder(QStringLiteral("bmp/fundo.bmp")));
        ImagemFundo->setPixmap(logo.isNull() ? backgroundPicture(ImagemFundo->size())
                                             : logo.scaled(ImagemFundo->size(), Qt::KeepAspectRatio));
    }
    if (watched == Pntel) {
        // The telephone panel unfolds when the mouse rests on its title, at
        // once when the title is clicked.
        if (event->type() == QEvent::MouseMove) {
            // Started only when idle: restarting it at every move would keep pushing the timeout
            // back while the mouse travels over the title. The return skips the general MouseMove
            // call below, which would stop this same timer and fold the panel.
            if (!hub_.clock().TempoTelefone->isActive())
                hub_.clock().TempoTelefone->start();
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease) {
            const auto* e = static_cast<QMouseEvent*>(event);
            // A click counts only if the left button is released inside the title, so dragging off
            // it before letting go cancels. The timer's handler is then called directly, without
            // the wait.
            if (e->button() == Qt::LeftButton && Pntel->rect().contains(e->position().toPoint()))
                hub_.TempoTelefoneTimer();
            return true;
        }
        return QMainWindow::eventFilter(watched, event);
    }
    if (event->type() == QEvent::MouseMove)
        MouseMove();
    if (event->type() == QEvent::MouseButtonPress) {
        auto* e = static_cast<QMouseEvent*>(event);
        // A right click on a launch button opens the help topic stored under the button's object
        // name and goes no further. Help topics are therefore tied to these names, and renaming a
        // button also changes the topic asked for.
        if (e->button() == Qt::RightButton && qobject_cast<QToolButton*>(watched)) {
            ShowHelpTopic(hub_, watched->objectName());
            return true;
        }
        if (watched == ImagemFundo && e->button() == Qt::LeftButton)
            hub_.TempoFilmeTimer();
    }
    return QMainWindow::eventFilter(watched, event);
}

// Called for a mouse move anywhere the filter watches except the telephone title. It cancels a
// pending unfolding, counts as user activity by restarting the idle timer, and closes the
// telephone panel if it is open.
void TMenuPrincipal::MouseMove()
{
    hub_.clock().TempoTelefone->stop();
    hub_.restartIdleTimer();
    // The telephone panel folds back to its title strip, a pixel at a time.
    const int closed = PnTopo->height() + 2 * PnTelefone->frameWidth();
    // The loop does not return to the event loop, so each step is painted at once with repaint();
    // update() would show only the end result. From 200 down to a closed height of 26 it takes 174
    // steps, and with the panel already closed it takes none.
    while (PnTelefone->height() > closed) {
        PnTelefone->setFixedHeight(PnTelefone->height() - 1);
        PnTelefone->repaint();
    }
    MemoTelefone->hide();
}

// ------------------------------------------------------------------ tabs and rights

void TMenuPrincipal::PgChange()
{
    // Sets the enabled state of the buttons on the current tab of Pg from the user's rights. It
    // runs on each tab change and twice in the login, before the user is asked and after, so a new
    // user never works with the state left by the previous one.
    QWidget* current = Pg->currentWidget();
    if (!current)
        return;
    const QString name = current->objectName();
    if (name == QLatin1String("PgPet"))
        return;
    for (const LaunchEntry& e : launchTable()) {
        if (name != QLatin1String(e.page))
            continue;
        QToolButton* b = button(QLatin1String(e.button));
        if (!b)
            continue;
        if (name == QLatin1String("PgSuaEmpresa"))
            continue;
        // An entry with no right named gives a disabled button; otherwise the user's right
        // decides. A new launch entry on an ordinary tab therefore needs a right, or its button
        // cannot be used.
        b->setEnabled(*e.right && hub_.UserHasRight(QLatin1String(e.right)));
    }
}

// ------------------------------------------------------------------ configuration

bool TMenuPrincipal::hasFiscalPrinter() const { return !localConfig(shell::cfg::ImpressoraFiscal).trimmed().isEmpty(); }

// Takes the value from the settings when they hold it and otherwise reads the column of the same
// name from the local configgrl table. The value read is not stored, so each such call queries
// again. A failed query or an empty table gives an empty text, which callers treat as not
// configured.
QString TMenuPrincipal::localConfig(shell::cfg::TextSetting column) const
{
    if (shell::cfg::holds(hub_.settings, column))
        return shell::cfg::get(hub_.settings, column);
    db::Query q(&hub_.ZivaraLocal);
    if (!q.open(QStringLiteral("select ") + QString::fromUtf16(column.name) + QStringLiteral(" from configgrl limit 1")) || q.isEmpty())
        return {};
    return q.field(0).asString();
}

// Applies the configuration to the window: title, company tab, workshop button, polls, customer
// buttons, printer and terminals. It runs after each login and again through the opener registered
// in the constructor, so its steps have to bear being repeated in the same window.
void TMenuPrincipal::AssimilaConfig()
{
    TFormDazivid* hub = &hub_;
    if (!hub)
        return;
    hub->ShowStatusPanel(QStringLiteral("Assimilando Configuração..."));
    // CaixaOff.ini is deleted when this workstation is not an offline till; with the option on,
    // the file is left where it is.
    if (!shell::cfg::isOn(*hub, shell::cfg::localOption::caixaoff))
        QFile::remove(os::findFileNoCase(hub->programFolder(), QStringLiteral("CaixaOff.ini")));

    const QString company = cfg::get(hub->settings, cfg::NomeEmpresa);
    QString title = QLatin1Char(' ') + CapitalizeWords(cfg::get(hub->settings, cfg::NomeModulo));
    if (!cfg::get(hub->settings, cfg::VersaoEspecial).isEmpty())
        title += QLatin1Char(' ') + cfg::get(hub->settings, cfg::VersaoEspecial);
    if (!company.isEmpty())
        title += QStringLiteral(" - ") + company;
    setWindowTitle(title);

    const int companyTab = Pg->indexOf(page(QStringLiteral("PgSuaEmpresa")));
    const QString trimmed = company.trimmed();
    // The tab shows the company only when a real name is present. An empty name, or one containing
    // "Configur" with that capital letter, puts back the caption that invites the user to
    // configure.
    if (!trimmed.isEmpty() && !trimmed.contains(QLatin1String("Configur"))) {
        // Only the first word goes on the tab, to keep it narrow. "Padaria Sol Ltda" has its first
        // blank at 7, so the tab reads "&7 Padaria " and the tooltip holds the full name. A name
        // of one word gives -1 and is used whole.
        const int blank = int(trimmed.indexOf(QLatin1Char(' ')));
        if (blank < 0) {
            Pg->setTabText(companyTab, QStringLiteral("&7 ") + CapitalizeWords(trimmed));
            Pg->setTabToolTip(companyTab, CapitalizeWords(trimmed));
        } else {
            Pg->setTabText(companyTab, QStringLiteral("&7 ") + CapitalizeWords(trimmed.left(blank + 1)));
            Pg->setTabToolTip(companyTab, trimmed);
        }
    } else {
        Pg->setTabText(companyTab, QStringLiteral("&7 Configure"));
    }
    PgRows->refresh();

    // The workshop's object button by the kind of service business.
    struct Kind {
        // The setting is turned to upper case before the comparison, so the kinds listed here have
        // to be in upper case to match.
        const char* kind;
        const char* picture;
        const char* caption;
        const char* hint;
    };
    const Kind kinds[] = {
        {"VEICULO", "carro.bmp", "&Veículos", "Cadastro de Veículos"},
        {"IMPRESSORA", "impressora.bmp", "Impressora", "Cadastro de Impressoras"},
        {"INFORMATICA", "Micro.bmp", "&Micros", "Cadastro de Equipamentos"},
        {"MOTO", "Moto.bmp", "&Motos", "Cadastro de Motos"},
        {"REFRIGERACAO", "Refrigera.bmp", "&Refrigeração", "Cadastro de Aparelhos"},
        {"CELULAR", "Celular.bmp", "&Celular", "Cadastro de Equipamentos"},
        {"FAX", "Fax.bmp", "&Fax", "Cadastro de Equipamentos"},
    };
    QToolButton* vehicles = button(QStringLiteral("BtMenuVeiculos"));
    const QString kind = cfg::get(hub->settings, cfg::TipoOficina).toUpper();
    for (const Kind& k : kinds) {
        if (kind != QLatin1String(k.kind))
            continue;
        QPixmap p(os::findFileNoCase(hub->inProgramFolder(QStringLiteral("bmp")), QLatin1String(k.picture)));
        // A picture that cannot be loaded leaves the earlier icon in place, while the caption and
        // hint are changed all the same. If no kind matches, the button stays entirely as it was.
        if (!p.isNull())
            vehicles->setIcon(QIcon(p));
        vehicles->setText(QString::fromUtf8(k.caption));
        vehicles->setToolTip(QString::fromUtf8(k.hint));
    }
    // Written on every run, with or without a matching kind, so that bmp/Oficina.bmp follows the
    // icon the button shows.
    vehicles->icon().pixmap(48, 48).save(hub->inProgramFolder(QStringLiteral("bmp/Oficina.bmp")), "BMP");

    if (shell::cfg::isOn(*hub, shell::cfg::localOption::caixawireless))
        TimerPocketCaixa->start();
    else
        TimerPocketCaixa->stop();

    // The customer's own programs.
    db::Query q(&hub->ZivaraLocal);
    // The order of the columns matters, because the loop reads them by position: fields 0 to 4 are
    // the hints and 5 to 9 the commands. For the third button i is 2, so the hint is field 2 and
    // the command is field 7.
    const bool opened = hub->OpenQueryRetrying(
        q, hub->ZivaraLocal,
        QStringLiteral("select HintBotao1,HintBotao2,HintBotao3,HintBotao4,HintBotao5,ExecBotao1,ExecBotao2,ExecBotao3,"
                       "ExecBotao4,ExecBotao5 from configgrl"),
        false);
    for (int i = 0; i < 5; ++i) {
        QToolButton* b = button(QStringLiteral("BtMenuBotao%1").arg(i + 1));
        // When the query fails or there is no row, hint and command become empty. The button then
        // reads "Botão 3", for example, and clicking it starts nothing, even if an earlier run had
        // loaded a command.
        const QString hint = opened && !q.isEmpty() ? q.field(i).asString() : QString();
        ExecBotao[i] = opened && !q.isEmpty() ? q.field(i + 5).asString() : QString();
        b->setToolTip(hint);
        // The button shows at most 14 characters and the tooltip shows the whole hint:
        // "Calculadora de Frete" is cut to "Calculadora de".
        b->setText(hint.isEmpty() ? QStringLiteral("Botão %1").arg(i + 1) : hint.left(14));
        QPixmap p(os::findFileNoCase(hub->inProgramFolder(QStringLiteral("bmp")), QStringLiteral("botao%1.bmp").arg(i + 1)));
        if (!p.isNull())
            b->setIcon(QIcon(p));
    }

    // The fiscal printer's driver.
    if (hasFiscalPrinter()) {
        // The printer is activated before the payment forms are offered, since that second step is
        // about the forms this printer has. Without a configured printer neither is called.
        ui::runGuarded([this] { Screens::openIfPublished(hub_, fiscal::screens::AtivaImpressoraFiscal); });
        // The shop's payment forms the printer lacks are offered once for it.
        ui::runGuarded([this] { Screens::openIfPublished(hub_, fiscal::screens::OfereceFormasPagamento); });
    }

    // The restaurant's terminals and handhelds, only with its tab shown.
    if (Pg->isTabVisible(Pg->indexOf(page(QStringLiteral("PgRuzavir"))))) {
        // No terminal is opened when the setting is empty. The wireless poll below is independent
        // of it and starts by its own option.
        const QString terminal = localConfig(shell::cfg::MicroTerminal);
        if (!terminal.isEmpty())
            ui::runGuarded([this, terminal] { Screens::openIfPublished(hub_, restaurant::screens::MicroTerminalAbrir, {terminal}); });
        if (shell::cfg::isOn(*hub, shell::cfg::localOption::tecnologiawireless))
            TimerPocketRuzavir->start();
    }
    hub->ShowStatusPanel(QString());
}

// ------------------------------------------------------------------ the buttons

void TMenuPrincipal::openFor(const QString& key, const QStringList& args)
{
    // Opens a screen as a child of this window under the caption in openingCaption_. The caller
    // has to keep a CaptionScope alive around the call, otherwise the screen gets whatever caption
    // is in force at that moment.
    Screens::open(hub_, key, args, this, openingCaption_);
}

// Handles the click of each launch button. The entry's pattern decides: '-' does nothing, 'S' goes
// to special() by button name, 'F' opens the ledger with the target as its type, and any other
// value opens the target as a screen key.
void TMenuPrincipal::runButton(const QString& name)
{
    const LaunchEntry* e = entryOf(name);
    if (!e)
        return;
    const QToolButton* b = button(name);
    // The button's present text is preferred to the table's caption, because AssimilaConfig may
    // have changed it, as it does for the vehicles button and the customer's own buttons. The
    // scope lasts for the whole dispatch, so every screen opened from it sees this caption.
    const CaptionScope caption(openingCaption_, b ? b->text() : QString::fromUtf8(e->caption));
    switch (e->pattern) {
    case '-':
        return;
    case 'S':
        special(name);
        return;
    case 'F':
        financeiro(QString::fromUtf8(e->target));
        return;
    default:
        openScreen(*e);
    }
}

void TMenuPrincipal::openScreen(const LaunchEntry& e)
{
    // The wait cursor lasts as long as this object, which is until the opening call returns.
    const ui::WaitCursor wait;
    openFor(QString::fromUtf8(e.target), launchArguments(e));
}

void TMenuPrincipal::financeiro(const QString& ledgerType)
{
    // All ledger types share one screen, told apart by the first argument. EditarEspecial opens
    // the same screen with a record key as the second argument.
    openFor(finance::screens::TCprContas, {ledgerType});
}

// Holds the buttons that need checks, extra arguments or an audit entry before they open. The
// choice is made by button name, so an entry with pattern 'S' needs a branch here; a name without
// one does nothing.
void TMenuPrincipal::special(const QString& name)
{
    TFormDazivid* hub = &hub_;
    QToolButton* b = button(name);
    // Keeps the button disabled while its work runs, so a second click cannot start it twice. The
    // local object enables it again on any way out, including an exception; work that stops
    // halfway therefore does not leave a dead button.
    auto withButtonOff = [b](const std::function<void()>& work) {
        b->setEnabled(false);
        struct On {
            QToolButton* b;
            ~On() { b->setEnabled(true); }
        } on{b};
        work();
    };
    // True when a TEF type is configured but no fiscal printer is. The counters that call it
    // refuse to open in that state.
    auto tefWithoutPrinter = [this] {
        return !localConfig(shell::cfg::TipoTef).trimmed().isEmpty() && !hasFiscalPrinter();
    };

    if (name == QLatin1String("BtMenuCaixa")) {
        withButtonOff([&] {
            if (tefWithoutPrinter()) {
                ui::ShowMessageBox(withNickname(QStringLiteral("TEF definido sem impressora Fiscal definida: escolha a impressora em Utilitários › Config, página "
                                                              "\"Impressora Fiscal\", campo \"Usar Modelo Impressora Fiscal Abaixo\", ou deixe em branco o "
                                                              "\"Tipo de TEF\" da página \"TEF\" !!!")),
                                   QStringLiteral("Atenção"), QStringLiteral("OK"), 0, ui::clRed);
                // The code relies on this call not coming back; if it returned, the counter would
                // open in spite of the message. The same holds for the other quietAbort calls in
                // this method.
                ui::quietAbort();
            }
            // Set before the screen opens, so that anything run by the opening already finds the
            // new active system.
            cfg::set(hub->settings, cfg::SistemaAtivo, QStringLiteral("Rezoru ro Zoved"));
            openFor(pos::screens::FormaAtende, {QStringLiteral("CAIXA"), QStringLiteral("Caixa"), QStringLiteral("Rezoru ro Zoved")});
        });
    } else if (name == QLatin1String("BtMenuBalcao") || name == QLatin1String("BtBalcaoCinelar")) {
        // This message only warns, and the counter opens afterwards. The dispatch branch below
        // differs: there a fiscal printer stops the opening.
        if (hasFiscalPrinter())
            ui::ShowMessageBox(withNickname(QStringLiteral("você está usando impressora Fiscal nesta máquina, não será permitido nenhum tipo de impressão no Balcão: "
                                                          "tecle F5, \"Fazer Prévia\" e \"Enviar Caixa\", e o Cupom Fiscal da venda sai no Caixa !!!")),
                               QStringLiteral("Atenção  !!!"), QStringLiteral("OK"), 0, ui::clYellow);
        withButtonOff([&] {
            cfg::set(hub->settings, cfg::SistemaAtivo, QStringLiteral("Balcão"));
            openFor(pos::screens::FormaAtende, {QStringLiteral("BALCAO"), QStringLiteral("Balcão"), QStringLiteral(" Balcão")});
        });
    } else if (name == QLatin1String("BtMenuExpedicao")) {
        if (hasFiscalPrinter()) {
            ui::ShowMessageBox(withNickname(QStringLiteral("não é possível acessar Expedição no micro que tiver Impressora Fiscal Habilitada !!!")),
                               QStringLiteral("Atenção  !!!"), QStringLiteral("OK"), 0, ui::clYellow);
            ui::quietAbort();
        }
        withButtonOff([&] {
            cfg::set(hub->settings, cfg::SistemaAtivo, QStringLiteral("Expedição"));
            openFor(pos::screens::FormaAtende, {QStringLiteral("EXPEDICAO"), QStringLiteral("Expedição"), QStringLiteral(" Expedição")});
        });
    } else if (name == QLatin1String("BtMenuCaixaPetrax")) {
        withButtonOff([&] {
            // Opens the same screen and the same "CAIXA" mode as BtMenuCaixa; the active system
            // and the third argument tell the two apart. The TEF check is not made here.
            cfg::set(hub->settings, cfg::SistemaAtivo, QStringLiteral("Petrax"));
            openFor(pos::screens::FormaAtende, {QStringLiteral("CAIXA"), QStringLiteral("Caixa"), QStringLiteral("Petrax")});
        });
    } else if (name == QLatin1String("BtMenuCaixaCinelar")) {
        withButtonOff([&] {
            if (tefWithoutPrinter()) {
                ui::ShowMessageBox(withNickname(QStringLiteral("TEF definido sem impressora Fiscal definida: escolha a impressora em Utilitários › Config, página "
                                                              "\"Impressora Fiscal\", campo \"Usar Modelo Impressora Fiscal Abaixo\", ou deixe em branco o "
                                                              "\"Tipo de TEF\" da página \"TEF\" !!!")),
                                   QStringLiteral("Atenção"), QStringLiteral("OK"), 0, ui::clRed);
                ui::quietAbort();
            }
            // This counter has its own screen key and leaves SistemaAtivo unchanged. The version
            // comes from the status strip, which is filled after the login.
            openFor(videorental::screens::FormaAtende, {QStringLiteral("CAIXA"), QStringLiteral(" Caixa -  Versão: ") + VersaoSistema->text()});
        });
    } else if (name == QLatin1String("BtMenuConsulta")) {
        openFor(stock::screens::TBuscaProduto, {});
    } else if (name == QLatin1String("BtMenuMovimento")) {
        // Both conditions are needed: a fiscal printer on this workstation and the special version
        // "PAF". Otherwise the argument is empty.
        const bool hideBudget = hasFiscalPrinter() && cfg::get(hub->settings, cfg::VersaoEspecial) == QLatin1String("PAF");
        openFor(stock::screens::TEstoqueSaida, {hideBudget ? QStringLiteral("SemOrcamento") : QString()});
    } else if (name == QLatin1String("Historico")) {
        openFor(stock::screens::HistoricoClick, {});
    } else if (name == QLatin1String("BtMenuContagem")) {
        hub->ShowStockCount(QStringLiteral("MODAL"), 0);
        repaint();
    } else if (name == QLatin1String("BtMenuAtendimento") || name == QLatin1String("BtMenuFastFood")) {
        const bool fastFood = name == QLatin1String("BtMenuFastFood");
        withButtonOff([&] {
            if (fastFood) {
                // Fast food needs a default customer and a default delivery person configured, and
                // each missing one stops the opening with its own message. The table service
                // button skips both checks.
                if (localConfig(shell::cfg::CaixaCliente).trimmed().isEmpty()) {
                    ui::ShowMessageBox(withNickname(QStringLiteral("você precisa definir o \"Cliente Padrão\" em Configuração › Ruzavir, só então terá acesso ao Fast Food !!!")),
                                       QStringLiteral("Atenção"), QStringLiteral("ERRO"), 0, ui::clRed);
                    ui::quietAbort();
                }
                if (localConfig(shell::cfg::motoboypadrao).trimmed().isEmpty()) {
                    ui::ShowMessageBox(withNickname(QStringLiteral("você precisa definir o \"Garçom / Moto Boy Padrão\" em Configuração › Ruzavir, só então terá acesso ao Fast Food !!!")),
                                       QStringLiteral("Atenção"), QStringLiteral("ERRO"), 0, ui::clRed);
                    ui::quietAbort();
                }
            }
            // The company checks apply only when the Empresa table has rows, which means several
            // companies are in use. Then the default company has to be filled in and also exist in
            // that table under the same description.
            if (!hub->IsNetworkTableEmpty(QStringLiteral("Empresa"), QStringLiteral("descricao"), QString())) {
                const QString company = cfg::get(hub->settings, cfg::EmpresaPadrao);
                if (company.trimmed().isEmpty()) {
                    ui::ShowMessageBox(withNickname(QStringLiteral("Você está utilizando o Ruzavir no modo Multi Empresa porém não definiu na Configuração qual o nome da Empresa para assumir nas Vendas. Entre na Configuração Global para solucionar o problema.")),
                                       QStringLiteral("Configuração Incompleta"), QStringLiteral("OK"), 0, ui::clYellow);
                    ui::quietAbort();
                }
                db::Query q(&hub->ZivaraRede);
                if (!hub->LocateRow(q, QStringLiteral("Empresa"), QStringLiteral("Descricao"), company)) {
                    ui::ShowMessageBox(withNickname(QStringLiteral("Você está utilizando o Ruzavir Multi Empresa porém a Empresa [") + company
                                                    + QStringLiteral("] Definida no Arquivo de Configuração não foi Encontrada na Tabela de Empresas. Entre na Configuração Global para Solucionar o Problema.")),
                                       QStringLiteral("Configuração Incompleta"), QStringLiteral("OK"), 0, ui::clYellow);
                    ui::quietAbort();
                }
            }
            hub->ShowStatusPanel(fastFood ? QStringLiteral("Ativando Fast Food") : QStringLiteral("Ativando Salão"));
            hub->ShowStatusPanel(QString());
            openFor(fastFood ? restaurant::screens::AtendimentoFastFood : restaurant::screens::AtendimentoMesas, {});
        });
    } else if (name == QLatin1String("BtMenuVeiculos") || name == QLatin1String("BtMenuVeiculo")) {
        // The screen receives its rights as "T" or "F" by position: include, delete, print,
        // change. A user who may only include and print gives T, F, T, F. The workshop screen gets
        // two more values after these, so the order must not change.
        const bool workshop = name == QLatin1String("BtMenuVeiculos");
        const QString prefix = workshop ? QStringLiteral("Oficinaveiculos") : QStringLiteral("petraxveiculo");
        QStringList rights;
        for (const char* action : {"incluir", "excluir", "imprimir", "alterar"})
            rights << (hub->UserHasRight(prefix + QLatin1String(action)) ? QStringLiteral("T") : QStringLiteral("F"));
        if (workshop)
            rights << QStringLiteral("Filtrar ") + b->text().mid(1) << cfg::get(hub->settings, cfg::EmpresaPadrao);
        openFor(workshop ? QString(workshop::screens::MostraVeiculo) : QString(workshop::screens::TListaVeiculos), rights);
    } else if (name == QLatin1String("BtMenuGrafico")) {
        hub->WriteAuditLog(QStringLiteral("Graficos"), QStringLiteral("Graficos do Lumbrix"));
        openFor(reports::screens::TGraficos, {});
    } else if (name == QLatin1String("BtMenuConfig")) {
        hub->WriteAuditLog(QStringLiteral("Configuração"), QStringLiteral("Configuração Global"));
        // Its opener takes the configuration up when the screen closes.
        openFor(admin::screens::MontaTela, {});
    } else if (name == QLatin1String("BtMenuRivuna")) {
        // The program file is looked for before the screen opens; if it is missing, the user is
        // told which folder it belongs in and the opening stops.
        if (!QFile::exists(hub->inProgramFolder(QStringLiteral("rivuna")))) {
            ui::ShowMessageBox(withNickname(QStringLiteral("não encontrei o programa Rivuna (o arquivo \"rivuna\") na pasta do sistema, %1; ele recebe as novas versões e troca dados com as empresas remotas pela internet: copie-o para essa pasta e tente de novo !!!")
                                                .arg(QDir::toNativeSeparators(hub->inProgramFolder(QString())))),
                               QStringLiteral("Atenção"), QStringLiteral("OK"), 0, ui::clYellow);
            ui::quietAbort();
        }
        openFor(exchange::screens::MostraRivuna, {QStringLiteral("MATRIZ")});
    } else if (name == QLatin1String("BtMenuRede")) {
        const QScreen* s = QGuiApplication::primaryScreen();
        const int height = s ? s->geometry().height() : 768;
        const int altura = cfg::get(hub->settings, cfg::Altura);
        // Centres the panel in the space below the menu. With a screen height of 768, Altura at
        // 295 and a panel of 200, the top is (768 - 295 - 200) / 2 + 295 = 431, using whole-number
        // division. The height of 768 is also the fallback when no screen is reported.
        hub->ShowNetworkSetup((height - altura - hub->networkLocation().panelHeight()) / 2 + altura, QStringLiteral("EDICAO"));
    } else if (name.startsWith(QLatin1String("BtMenuBotao"))) {
        // The prefix has 11 characters, so "BtMenuBotao3" leaves "3" and gives index 2. A name
        // without a number gives 0 - 1 = -1, which the range test rejects before the array is
        // read.
        const int i = name.mid(11).toInt() - 1;
        if (i >= 0 && i < 5 && !ExecBotao[i].trimmed().isEmpty()) {
            // Splits the command line into program and arguments and respects double quotes, so a
            // path with blanks works if it is quoted. The program is started detached and keeps
            // running after the menu ends.
            QStringList parts = QProcess::splitCommand(ExecBotao[i]);
            if (!parts.isEmpty()) {
                const QString program = parts.takeFirst();
                QProcess::startDetached(program, parts);
            }
        }
    } else if (name == QLatin1String("BtMenuDurediv")) {
        openFor(comms::screens::MostraTela, {cfg::get(hub->settings, cfg::ApelidoUsuario), QStringLiteral("0")});
    } else if (name == QLatin1String("BtMenuAcesso") || name == QLatin1String("BtMenuSaida")) {
        // Both buttons go back to the login, and the call returns only when that round is over.
        // The exit button does not end the program by itself.
        EntradaSenha();
    } else if (name == QLatin1String("BtMenuAgendaTelefone")) {
        openFor(comms::screens::TAgenda, {QString::number(MenuGeral->height())});
    } else if (name == QLatin1String("BtMenuPonto")) {
        openFor(timeclock::screens::TPontoEletronico, {});
    } else if (name == QLatin1String("BtMenuVisita")) {
        openFor(parties::screens::AgendaVisitaEditarCliente, {cfg::get(hub->settings, cfg::NomeUsuarioCompleto)});
    } else if (name == QLatin1String("BtMenuNovidade")) {
        ShowHelpTopic(hub_, QString());
    } else if (name == QLatin1String("BtMenuCalculadora")) {
        openFor(shell::screens::ShowCalculator, {QStringLiteral("M")});
    } else if (name == QLatin1String("BtMenuDireitoAutoral")) {
        openFor(stock::screens::Lob, {QStringLiteral("256"), QStringLiteral("0")});
    }
}

// ------------------------------------------------------------------ a record by kind

void TMenuPrincipal::EditarEspecial(const QString& kind, const QString& key)
{
    // Opens one record by kind and key, normally through the opener registered in the constructor.
    // The kind is compared exactly, accents and case included, and also serves as the caption; an
    // unknown kind opens nothing and shows no message.
    TFormDazivid* hub = &hub_;
    const ui::WaitCursor wait;
    const CaptionScope caption(openingCaption_, kind);
    if (kind == QStringLiteral("Cobrança")) {
        openFor(finance::screens::EditarCobranca, {key});
    } else if (kind == QStringLiteral("Produção")) {
        ui::ShowMessageBox(withNickname(QStringLiteral("Módulo de Produção não disponivel nessa versão !!!")),
                           QStringLiteral("Atenção  !!!"), QStringLiteral("OK"), 0, ui::clRed);
    } else if (kind == QStringLiteral("Financeiro")) {
        db::Query q;
        // The current ledger is searched first, then the history table. A record found only in the
        // history is refused with a message, because it can no longer be changed; a key found in
        // neither is reported as not found.
        if (hub->LocateFields(q, hub->ZivaraRede, QStringLiteral("recpag"), QStringLiteral("recno"), key, QStringLiteral("tipo"), QString())) {
            static const QHash<QString, QString> types = {
                {QStringLiteral("1"), QStringLiteral("Pagar")},        {QStringLiteral("2"), QStringLiteral("Receber")},
                {QStringLiteral("3"), QStringLiteral("Pagas")},        {QStringLiteral("4"), QStringLiteral("Recebido")},
                {QStringLiteral("5"), QStringLiteral("Comiss Pagar")}, {QStringLiteral("6"), QStringLiteral("Comiss Paga")},
                {QStringLiteral("8"), QStringLiteral("Perdido")}};
            // The stored code is trimmed before the look-up, so "2 " gives "Receber". A code
            // missing from the map gives an empty type.
            const QString type = types.value(q.field(0).asString().trimmed());
            openFor(finance::screens::TCprContas, {type, key});
        } else if (hub->LocateFields(q, hub->ZivaraRede, QStringLiteral("hstconta"), QStringLiteral("recno"), key, QStringLiteral("tipo"), QString())) {
            ui::ShowMessageBox(withNickname(QStringLiteral("este registro está no Arquivo de Histórico e não pode ser Alterado !!!")),
                               QStringLiteral("Atenção  !!!"), QStringLiteral("OK"), 0, ui::clRed);
        } else {
            ui::ShowMessageBox(withNickname(QStringLiteral("Registro não encontrado !!!")), QStringLiteral("Atenção  !!!"),
                               QStringLiteral("OK"), 0, ui::clRed);
        }
    } else if (kind == QStringLiteral("Movimento")) {
        db::Query q;
        // The fields come back in the order asked for, so field 0 is tipo and field 1 is numero;
        // only the number is passed on, together with the key.
        if (hub->LocateFields(q, hub->ZivaraRede, QStringLiteral("venda"), QStringLiteral("recno"), key, QStringLiteral("tipo,numero"), QString())) {
            // The document screen takes the kind from the number's prefix.
            const QStringList args{key, q.field(1).asString()};
            openFor(stock::screens::FiltroSigaClick, args);
        } else {
            ui::ShowMessageBox(withNickname(QStringLiteral("Registro não encontrado !!!")), QStringLiteral("Atenção  !!!"),
                               QStringLiteral("OK"), 0, ui::clRed);
        }
    }
}

} // namespace shell
