/*
 * Builds the hub, brings the program up to working database connections, and lends the hub's one
 * dialog to whichever panel has to be seen. The constructor makes the parts, gives the connections
 * their defaults and installs global handlers that call back into the hub. FormCreate then settles
 * hosts, accounts and database names in an order where later steps use what earlier ones left.
 * showPanelWindow reshapes the dialog around a panel and FormClose undoes that. The destructor
 * takes the global handlers off again, because they hold a pointer to this hub.
 */
#include "shell/hub/dazivid.h"
#include "shell/components/windowhelpers.h"
#include "shell/hub/lostserver.h"
#include "platform/db/localserver.h"
#include "platform/db/query.h"
#include "platform/os/files.h"
#include "platform/os/dialup.h"
#include "platform/os/programfolder.h"
#include "platform/print/pages.h"
#include "shell/cfg.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "platform/ui/screen.h"
#include "shell/cfg.h"
#include "shell/menu/screens.h"
#include "shell/routines/text.h"
#include "shell/menu/screenkeys.h"
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace shell {

// The parts receive the hub while it is still being built, so a part's constructor may keep the
// reference but must not call its sibling parts: parts_ is filled in the body, once all twelve
// exist.
TFormDazivid::TFormDazivid(const QString& programFolder, QWidget* parent)
    : QDialog(parent), HubContext(programFolder, os::databaseBaseName(programFolder)),
      auditLog_(std::make_unique<AuditLog>(*this)), sql_(std::make_unique<SqlHelpers>(*this)),
      clock_(std::make_unique<Clock>(*this)),
      panels_(std::make_unique<Panels>(*this)),
      schema_(std::make_unique<SchemaEngine>(*this)),
      lists_(std::make_unique<DatasetLists>(*this)),
      rights_(std::make_unique<Rights>(*this)),
      printers_(std::make_unique<Printers>(*this)),
      prices_(std::make_unique<Prices>(*this)),
      networkLocation_(std::make_unique<NetworkLocation>(*this)),
      textFiles_(std::make_unique<TextFiles>(*this)),
      office_(std::make_unique<OfficeRoutines>(*this))
{
    // Plain pointers for the context; the unique_ptr members keep the ownership. The list is
    // positional, and it must be set before buildPanels, which works through the parts.
    parts_ = {auditLog_.get(), sql_.get(),     clock_.get(),  panels_.get(), schema_.get(), lists_.get(),
              rights_.get(),   printers_.get(), prices_.get(), networkLocation_.get(), textFiles_.get(), office_.get()};
    hubWindow_ = this;
    // The hub is the Qt parent and so deletes this object. Its event carries two numbers that are
    // dropped here; the text alone reaches the status panel.
    dialUp_ = new os::DialUp(this);
    dialUp_->setObjectName(QStringLiteral("DialUp"));
    connect(dialUp_, &os::DialUp::OnAsyncEvent, this,
            [this](int, int, const QString& text) { panels().ShowStatusPanel(text); });
    setObjectName(QStringLiteral("FormDazivid"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    makeSettingsCurrent(&settings);
    // This handler and the next capture this, which is why the destructor replaces both with empty
    // ones before the audit log goes.
    setFileProblemLog([this](const QString& operation, const QString& detail) { WriteAuditLog(operation, detail); });
    // An error no routine expected ends its event quietly: it is kept in the
    // audit log, where the shop's support finds it.
    ui::setUnexpectedErrorHandler([this](const QString& text) { WriteAuditLog(QStringLiteral("Erro Inesperado"), text); });

    cfg::set(settings, cfg::DriveLocal, QString());
    cfg::set(settings, cfg::DorozerevAdazede, programFolder_);
    // The destructor tests this setting: while it is not empty, an orderly end removes the session
    // marker.
    cfg::set(settings, cfg::NomeModulo, QStringLiteral("ZIVARA FISCAL"));

    // Starting values for nine connections. FormCreate later points several of them at other hosts
    // and accounts, so these hold until then.
    for (db::Connection* c : {&ZivaraRede, &ZivaraLocal, &Tmp, &TmpRede, &zCriar, &ZComparador, &ZivaraCaptura,
                              &PastaEmpresa, &Cervanto}) {
        c->host = QStringLiteral("localhost");
        c->user = QStringLiteral("root");
        c->port = os::databasePort();
    }
    // These two database names are fixed; the names built from the program folder's base name are
    // set in FormCreate.
    ZivaraCaptura.database = QStringLiteral("captura");
    PastaEmpresa.database = QStringLiteral("Empresa");
    networkLocation().initReserveConnection();


    buildPanels();
    lostServer = new LostServerWatch(*this);

    // Message boxes get three things from the hub: the configured height, the scaling of their
    // form, and a restart of the idle timer.
    ui::setMessageBoxHooks({[this] { return cfg::get(settings, cfg::Altura); },
                            [this](QWidget* form) { TipoVideo(form); },
                            [this] { restartIdleTimer(); }});
    // The setters give back the reader that was installed before. Keeping it lets a hub made
    // inside another one's lifetime hand the printing back to the outer hub.
    outerNicknameReader_ = print::setUserNicknameReader([this] { return cfg::text(settings, cfg::ApelidoUsuario); });
    outerHelpTopicOpener_ = print::setHelpTopicOpener([this](const QString& topic) { ShowHelpTopic(*this, topic); });
}

TFormDazivid::~TFormDazivid()
{
    // Taken off from the back, so the last one adopted goes first, while the parts, settings and
    // handlers are still in place.
    while (!adopted_.empty())
        adopted_.pop_back();
    // The session marker goes with an orderly end.
    if (!cfg::get(settings, cfg::NomeModulo).isEmpty())
        QFile::remove(sessionMarkerPath());
    setFileProblemLog({});
    ui::setUnexpectedErrorHandler({});
    releaseCurrentSettings(&settings);
    ui::setMessageBoxHooks({});
    // The printing's readers of this hub go with it too (those of a hub
    // made before it come back): a viewer left open asks them no more.
    print::setUserNicknameReader(std::move(outerNicknameReader_));
    print::setHelpTopicOpener(std::move(outerHelpTopicOpener_));
}

// Stops with false in three places: the network location, the scratch database and the network
// database. It can also leave through ui::endProgram. In all these cases created_ stays false.
bool TFormDazivid::FormCreate()
{
    // 1. The schema engine starts with an empty declaration.
    ClearTableDefinition();
    // 2.-3. Working folders and the machine's identification.
    os::ensureProgramFolder(programFolder_);
    // When the CriaIcones screen is registered it is opened in place of the direct call, so just
    // one of the two branches runs.
    if (Screens::has(admin::screens::CriaIcones))
        Screens::open(*this, admin::screens::CriaIcones, {QStringLiteral("0")});
    else
        CreateWorkingFolders();
    // 11. The pictures of the panels' buttons.
    loadButtonGlyphs();
    cfg::set(settings, cfg::InfoMaquina, ComputeMachineIdentification());
    // 5. The computer's date at start.
    cfg::set(settings, cfg::DataBase, QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    // 6. The program folder is the current folder.
    QDir::setCurrent(programFolder_);

    // 12. The database names.
    Tmp.database = baseName_ + QStringLiteral("tmp");
    // Three connections share one database name and are told apart by host; the scratch one has a
    // suffix. A base name of loja gives loja here and lojatmp for Tmp.
    ZivaraLocal.database = baseName_;
    ZivaraRede.database = baseName_;
    TmpRede.database = baseName_;

    // 8. The raw first line of the password file is kept for the whole run.
    networkLocation().keepRawPasswordLine();

    // Without a primary screen a height of 768 is assumed. The height centres the set-up panel:
    // with a panel 300 high its top is (768 - 300) / 2 = 234.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int screenHeight = screen ? screen->geometry().height() : 768;

    // 13. The network location and this machine's server. When the set-up
    // window had to be opened (the server was not reached), the location it
    // saved is tried again.
    for (int attempt = 0;; ++attempt) {
        // Cleared on every pass, so the check at the bottom of the loop sees a save made in this
        // attempt and not in an earlier one.
        networkLocation().clearSetupSaved();
        const bool done = ui::runGuarded([&] {
            ShowNetworkSetup((screenHeight - networkLocation().panelHeight()) / 2, QStringLiteral("CRIACAO"));
            if (ReadLocationLine().contains(QLatin1String("SERVZIVARA")))
                cfg::set(settings, cfg::ServidorZivara, true);
            StartMySqlClient();
        });
        // An end of the program asked for inside the guarded steps is carried out here, with its
        // own code, before the attempt is judged.
        if (ui::programEndRequested())
            ui::endProgram(ui::programEndCode());
        if (done)
            break;
        // Another try makes sense only after a new location was saved. Attempts count from 0, so
        // the fourth one (attempt 3) is the last even if it saved again.
        if (!networkSetupSaved() || attempt >= 3)
            return false;
    }

    // The scratch database.
    Tmp.host = ZivaraLocal.host;
    Tmp.user = ZivaraLocal.user;
    Tmp.password = ZivaraLocal.password;
    if (!Tmp.connectCreatingDatabase()) {
        // Second chance with the password line as it stands in the file. ZivaraLocal is included
        // because its password is copied further down to zCriar and ZComparador, and to ZivaraRede
        // when CaixaOffAtivado is T.
        for (db::Connection* c : {&Tmp, &ZComparador, &zCriar, &ZivaraCaptura, &ZivaraLocal})
            c->password = rawPasswordLine();
        if (!Tmp.connectCreatingDatabase()) {
            ui::ShowMessageBox(withNickname(Tmp.lastErrorText()), QStringLiteral("Atenção"), QStringLiteral("OK"), 0,
                               ui::clRed);
            return false;
        }
    }

    // The network database.
    if (cfg::get(settings, cfg::CaixaOffAtivado) != QLatin1String("T")) {
        // A setting that is empty or only blanks means the server is on this machine; otherwise
        // the trimmed value is used.
        ZivaraRede.host = cfg::get(settings, cfg::IpServidor).trimmed().isEmpty()
            ? QStringLiteral("localhost") : cfg::get(settings, cfg::IpServidor).trimmed();
        TmpRede.host = ZivaraRede.host;
    } else {
        // With CaixaOffAtivado at T the network connections work on the local server, so
        // ZivaraRede needs the local account as well as the host.
        ZivaraRede.user = ZivaraLocal.user;
        ZivaraRede.password = ZivaraLocal.password;
        ZivaraRede.host = ZivaraLocal.host;
        TmpRede.host = ZivaraLocal.host;
    }
    // Placed after the branch so that it follows whichever host was chosen.
    PastaEmpresa.host = ZivaraRede.host;
    for (db::Connection* c : {&zCriar, &ZComparador}) {
        c->host = ZivaraLocal.host;
        c->user = ZivaraLocal.user;
        c->password = ZivaraLocal.password;
    }
    if (!ConnectNetwork()) {
        ui::ShowMessageBox(withNickname(ZivaraRede.lastErrorText()), QStringLiteral("Atenção"), QStringLiteral("OK"), 0,
                           ui::clRed);
        return false;
    }

    // 17. The country profile.
    LoadCountryProfile();

    // This machine's own server lets no account in without the password.
    if (db::LocalServer own(programFolder(), ZivaraLocal.port); own.holdsData()
        && !own.secureAccounts(own.rootPassword().isEmpty() ? ZivaraRede.password : own.rootPassword()))
        WriteAuditLog(QStringLiteral("Acesso da Rede"), own.lastError());
    // The shop's server lets the workstations in through their own account,
    // with the database password, and only then.
    if (cfg::get(settings, cfg::TipoMicro) == QLatin1String("SERVIDOR"))
        openToWorkstations(networkLocation().databasePassword());

    // The server program must be installed on every machine.
    if (db::LocalServer::serverProgram().isEmpty()) {
        ui::ShowMessageBox(withNickname(QStringLiteral("está faltando o programa do servidor de banco de dados (mariadbd) não será possível continuar, por favor Verifique.")),
                           QStringLiteral("Atenção"), QStringLiteral("OK"), 0, ui::clRed);
        ui::endProgram(1);
    }
    // Reached only when no step refused, which makes created() a reliable sign of a complete
    // start.
    created_ = true;
    return true;
}

// ------------------------------------------------------------------ hub window

void TFormDazivid::loadButtonGlyphs()
{
    // One picture file and the object names of the buttons that wear it.
    struct Glyph {
        const char* file;
        std::initializer_list<const char*> buttons;
    };
    const Glyph glyphs[] = {
        {"imtrue.bmp", {"CheckBoxTodos"}},
        {"imfalse.bmp", {"CheckBoxNenhum"}},
        {"saida.bmp", {"CheckBoxSaida", "SaidaPreco", "MemoObservacaoSaida", "SaidaRede", "OrdenaSaida",
                       "SaidaDefineImpressora", "ContagemEstoqueSaida"}},
        {"siga.bmp", {"CheckBoxSiga", "MemoObservacaoSiga", "OrdenaSiga", "SigaDefineImpressora", "ContagemEstoqueSiga"}},
        {"gravar.bmp", {"BtGravarSenha", "GravarRede"}},
    };
    for (const Glyph& g : glyphs) {
        const QPixmap picture(os::findFileNoCase(inProgramFolder(QStringLiteral("bmp")), QLatin1String(g.file)));
        // A missing picture leaves its buttons as they are; the start goes on.
        if (picture.isNull())
            continue;
        // Buttons are found by object name among the hub's children, so the panels must be built
        // first. A name without a button is skipped.
        for (const char* name : g.buttons)
            if (auto* b = findChild<QPushButton*>(QLatin1String(name)))
                b->setIcon(QIcon(picture));
    }
}

QFrame* TFormDazivid::newPanel(const char* name)
{
    // A direct child of the hub, which showPanelWindow relies on to find and hide it.
    auto* p = new QFrame(this);
    p->setObjectName(QLatin1String(name));
    p->setFrameShape(QFrame::StyledPanel);
    p->hide();
    return p;
}

void TFormDazivid::buildPanels()
{
    networkLocation().build();
    prices().build();

    panels().build();
    printers().build();
}

void TFormDazivid::showPanelWindow(QWidget* panel, const QString& caption, bool border, int width, int height,
                                   int left, int top, bool modal, bool onTop)
{
    // Direct children only: frames nested inside the wanted panel must keep their own visibility.
    for (QWidget* p : findChildren<QFrame*>(QString(), Qt::FindDirectChildrenOnly))
        if (p != panel)
            p->hide();
    Qt::WindowFlags flags = Qt::Dialog;
    if (border)
        flags |= Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    else
        flags |= Qt::FramelessWindowHint;
    if (onTop)
        flags |= Qt::WindowStaysOnTopHint;
    // Qt hides a window whose flags change, so the dialog has to be shown again afterwards, by
    // exec or show below.
    setWindowFlags(flags);
    setWindowTitle(caption);
    // With a border 20 pixels are taken off the height: 300 asked for gives a panel and client
    // area of 280. Without one the full 300 is used.
    const int panelHeight = border ? height - 20 : height;
    panel->setGeometry(0, 0, width, panelHeight);
    panel->show();
    setFixedSize(width, panelHeight);
    move(left, top);
    if (modal) {
        // Blocks until the dialog is closed, whereas show returns at once; the repaint there draws
        // the panel even if the caller keeps working without returning to the event loop.
        exec();
    } else {
        show();
        repaint();
    }
}

void TFormDazivid::FormClose()
{
    networkLocation().hidePanel();
    panels().hideAll();
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
}

void TFormDazivid::keyPressEvent(QKeyEvent* event)
{
    restartIdleTimer();
    if (event->key() != Qt::Key_Escape) {
        QDialog::keyPressEvent(event);
        return;
    }
    // Esc is kept from QDialog, which would reject the dialog. The panels get it first, then the
    // network set-up, and what is left is ignored so that it can travel on.
    event->accept();
    if (panels().escapePressed())
        return;
    if (networkLocation().panelShowing()) {
        closeHubWindow();
        return;
    }
    // Any other panel: what its Esc button does (the application clicks
    // the one nearest the focus).
    event->ignore();
}

void TFormDazivid::closeEvent(QCloseEvent* event)
{
    // Runs first so the panels are hidden and the frameless flags are back before the dialog
    // finishes closing.
    FormClose();
    QDialog::closeEvent(event);
}

} // namespace shell
