// The office's first day on a new shop, through its screens: the users and
// rights editor right after the first access (a new user at once, the
// program ending with the editor open), a logged-in user's activity alerts
// coming while he works, and the whole day on two workstations. There the
// server's program and the workstation's run side by side in this process,
// each over its own folder and its own machine database server: the server
// made one and given its password, a second user, the workstation set up
// and refused until its password is kept; the activity made on the server
// reaching beto on the workstation, paid, concluded and sent back; a chat
// both ways; the first employee's punches, sheet and printed sheet, mailed
// with a file more to the tests' own SMTP server. Both programs share this
// process's globals: a message names the last user logged in, and files a
// program writes under "its" folder go to the folder started last.
#include "shopstart.h"
#include "officesteps.h"
#include "walksteps.h"
#include "fixtures.h"
#include "testserver.h"
#include "smtppeer.h"
#include "platform/os/files.h"
#include "platform/db/localserver.h"
#include "platform/ui/quietabort.h"
#include "screenstate.h"
#include "platform/db/connection.h"
#include "platform/db/sqltext.h"
#include "shell/hub/clock.h"
#include "shell/hub/context.h"
#include "shell/hub/schemaengine.h"
#include "shell/routines/passwords.h"
#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTime>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QLabel>
#include <QMap>
#include <QLineEdit>
#include <QListWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QTableView>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>
#include <cstdlib>
#include <string_view>

using namespace testing_support;

namespace {

TEST(OfficeDay, TheRightsEditorActsAtOnceAfterTheFirstAccess)
{
    ScreenState state;
    const TestProgramFolder empty(QStringLiteral("escrit"));
    ShopStart shop(empty.path());
    ASSERT_TRUE(shop.firstStart(QStringLiteral("gerente"), QStringLiteral("segredo1")));
    pressMenu(shop, "PgUtilitarios", "BtMenuDireito");
    QWidget* editor = nullptr;
    ASSERT_TRUE(waitFor([&] { return (editor = shownWindow(QStringLiteral("Direitos"))) != nullptr; }, 5000))
        << shop.steps.titles.join(u'\n').toStdString() << shop.boxes.texts.join(u'\n').toStdString();
    editor->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor));
    auto* insert = editor->findChild<QAbstractButton*>(QStringLiteral("IncluirSenha"));
    ASSERT_NE(insert, nullptr);
    QTest::mouseClick(insert, Qt::LeftButton);
    auto* nickname = editor->findChild<QLineEdit*>(QStringLiteral("DbApelido"));
    EXPECT_TRUE(nickname->text().isEmpty()) << shop.boxes.texts.join(u'\n').toStdString();
    EXPECT_TRUE(nickname->hasFocus()) << shop.boxes.texts.join(u'\n').toStdString();
    // The editor is still open when the program ends.
}

} // namespace

namespace {

// The program's database port named for the folder started next: the
// server's own machine server, or the workstation's.
class ProgramPort {
public:
    explicit ProgramPort(unsigned port) : before_(qgetenv("ZIVARA_PORTA")) { qputenv("ZIVARA_PORTA", QByteArray::number(port)); }
    ~ProgramPort() { qputenv("ZIVARA_PORTA", before_); }

private:
    QByteArray before_;
};

// The data-location window answered: "Sim" to the network, `server` to
// "Este micro será o Servidor ?", the server's address on a workstation.
void answerLocation(WindowSteps& steps, bool server, const QString& address = {})
{
    steps.on(QStringLiteral("Configuração de Localização dos Dados"), [server, address](QWidget* hub) {
        chooseListEntry(hub->findChild<QComboBox*>(QStringLiteral("UsaRede")), QStringLiteral("Sim"));
        chooseListEntry(hub->findChild<QComboBox*>(QStringLiteral("EsteMicroServidor")), server ? QStringLiteral("Sim") : QStringLiteral("Não"));
        if (!server)
            typeOverAsAPerson(hub->findChild<QLineEdit*>(QStringLiteral("IpServidor")), address);
        QTest::mouseClick(hub->findChild<QAbstractButton*>(QStringLiteral("GravarRede")), Qt::LeftButton);
    });
}

// The database password typed on its page of the data-location window,
// opened by the menu's "Rede": the program ends, to start on it.
void setDatabasePassword(ShopStart& shop, const QString& password)
{
    shop.steps.on(QStringLiteral("Configuração de Localização dos Dados"), [password](QWidget* hub) {
        clickTabTitled(hub->findChild<QTabWidget*>(QStringLiteral("PaginaConfig")), QStringLiteral("Senha do Banco de Dados"));
        typeOverAsAPerson(hub->findChild<QLineEdit*>(QStringLiteral("SenhaBD")), password);
        QTest::mouseClick(hub->findChild<QAbstractButton*>(QStringLiteral("BtGravarSenha")), Qt::LeftButton);
    });
    shop.boxes.queue("SIM");
    pressMenu(shop, "PgSystem", "BtMenuRede");
}

// A user made in Direitos as the supervisor makes him: Insert, his
// nickname, password and name, the sector taken from its list by Enter, the
// e-mail signature on the page "Internet", "Salvar".
void addUser(ShopStart& shop, const QString& nickname, const QString& password, const QString& name, const QString& signature,
             const QString& managerSignature)
{
    pressMenu(shop, "PgUtilitarios", "BtMenuDireito");
    QWidget* editor = nullptr;
    ASSERT_TRUE(waitFor([&] { return (editor = shownWindow(QStringLiteral("Direitos"))) != nullptr; }, 5000));
    editor->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor));
    QTest::mouseClick(editor->findChild<QAbstractButton*>(QStringLiteral("IncluirSenha")), Qt::LeftButton);
    auto type = [editor](const char* name, const QString& text) { typeOverAsAPerson(editor->findChild<QLineEdit*>(QLatin1String(name)), text); };
    type("DbApelido", nickname);
    type("EditSenha", password);
    type("DbNome", name);
    chooseListEntry(editor->findChild<QComboBox*>(QStringLiteral("DbSexo")), QStringLiteral("M"));
    // The sector's list opens by a click on its field; Enter takes its first.
    QTest::mouseClick(editor->findChild<QLineEdit*>(QStringLiteral("DbSetor")), Qt::LeftButton);
    QWidget* sectors = nullptr;
    ASSERT_TRUE(waitFor([&] { return (sectors = shownWindow(QStringLiteral("F3ComboSql"))) != nullptr; }));
    ASSERT_TRUE(waitFor([&] { return QApplication::focusWidget() && sectors->isAncestorOf(QApplication::focusWidget()); }));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    auto* pages = editor->findChild<QTabWidget*>(QStringLiteral("Pg"));
    clickTabTitled(pages, pages->tabText(pages->indexOf(editor->findChild<QWidget*>(QStringLiteral("PgInternet")))).remove(u'&'));
    type("DbEmailAssinatura", signature);
    QTest::mouseClick(editor->findChild<QAbstractButton*>(QStringLiteral("GravarDireito")), Qt::LeftButton);
    // The supervisor's own signature, on his row, for the mail he sends.
    auto* users = editor->findChild<QListWidget*>(QStringLiteral("QuadroSenha"));
    QListWidgetItem* own = users->findItems(QStringLiteral("gerente"), Qt::MatchFixedString).value(0);
    ASSERT_NE(own, nullptr);
    QTest::mouseClick(users->viewport(), Qt::LeftButton, {}, users->visualItemRect(own).center());
    clickTabTitled(pages, pages->tabText(pages->indexOf(editor->findChild<QWidget*>(QStringLiteral("PgInternet")))).remove(u'&'));
    typeOverAsAPerson(editor->findChild<QLineEdit*>(QStringLiteral("DbEmailAssinatura")), managerSignature);
    QTest::mouseClick(editor->findChild<QAbstractButton*>(QStringLiteral("GravarDireito")), Qt::LeftButton);
    editor->close();
}

// An entry of a list box chosen as a user chooses it.
void choose(QComboBox* box, const QString& text) { chooseListEntry(box, text); }

// The messenger's list whose tree holds `other` (each program's own list
// shows the users logged in elsewhere), after a pass of its poll asked by a
// click on the user's photo.
QWidget* presenceList(const QString& other)
{
    for (QWidget* list : QApplication::topLevelWidgets()) {
        if (list->objectName() != QStringLiteral("SinaloUsuario"))
            continue;
        QSignalSpy applied(list, SIGNAL(passApplied()));
        QTest::mouseClick(list->findChild<QLabel*>(QStringLiteral("Image1")), Qt::LeftButton);
        if (!applied.wait(10000))
            continue;
        if (!list->findChild<QTreeWidget*>(QStringLiteral("Tree"))->findItems(other, Qt::MatchFixedString | Qt::MatchRecursive).isEmpty())
            return list;
    }
    return nullptr;
}

// A pass of the list's poll asked by a click on the user's photo, as he
// asks for news, and waited for.
void askForNews(QWidget* list)
{
    QSignalSpy applied(list, SIGNAL(passApplied()));
    QTest::mouseClick(list->findChild<QLabel*>(QStringLiteral("Image1")), Qt::LeftButton);
    ASSERT_TRUE(applied.wait(10000));
}

// The chat with `other` opened by a double click on the list's name.
QWidget* openChatFrom(QWidget* list, const QString& other)
{
    auto* tree = list->findChild<QTreeWidget*>(QStringLiteral("Tree"));
    QTreeWidgetItem* item = tree->findItems(other, Qt::MatchFixedString | Qt::MatchRecursive).value(0);
    const QPoint at = tree->visualItemRect(item).center();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
    for (QWidget* chat : QApplication::topLevelWidgets())
        if (chat->objectName() == QStringLiteral("SinaloDialogo") && chat->isVisible()
            && chat->windowTitle().compare(other, Qt::CaseInsensitive) == 0)
            return chat;
    return nullptr;
}

QString conversation(QWidget* chat) { return chat->findChild<QPlainTextEdit*>(QStringLiteral("Conversa"))->toPlainText(); }

// A line typed in the chat's box and sent with Enter.
void say(QWidget* chat, const QString& text)
{
    chat->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(chat));
    auto* box = chat->findChild<QPlainTextEdit*>(QStringLiteral("MemoDigitacao"));
    typeOverAsAPerson(box, text);
    QTest::keyClick(box, Qt::Key_Return);
}

void showTab(QTabWidget* pages, const QString& title) { clickTabTitled(pages, title); }

// A file attached to the mail in its window: chosen in the system's file
// window, its path typed into the window's name box once it is the active
// window, the names it suggests put away by Escape, then Enter.
void attachFile(ShopStart& shop, QWidget* mail, const QString& path)
{
    shop.steps.on(QStringLiteral("Open"), [path](QWidget* files) {
        activate(files);
        typeOverAsAPerson(files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")), path);
        if (QWidget* suggestions = QApplication::activePopupWidget())
            QTest::keyClick(suggestions, Qt::Key_Escape);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    QTest::mouseClick(mail->findChild<QAbstractButton*>(QStringLiteral("btnIncluirAnexo")), Qt::LeftButton);
}

// A screen opened by its menu button and worked by `work` once it shows,
// then closed.
void workOn(ShopStart& shop, const QString& title, const char* page, const char* button, std::function<void(QWidget*)> work)
{
    bool done = false;
    shop.steps.on(title, [&done, work = std::move(work)](QWidget* screen) {
        work(screen);
        screen->close();
        done = true;
    });
    pressMenu(shop, page, button);
    ASSERT_TRUE(waitFor([&] { return done; })) << title.toStdString() << shop.boxes.texts.join(u'\n').toStdString();
}

// An activity of the register's tree opened by a click on it, its branch
// opened first as a click on the branch's sign opens it.
bool openActivity(QWidget* activities, const QString& number)
{
    auto* tree = activities->findChild<QTreeWidget*>(QStringLiteral("TreeAtividade"));
    QTreeWidgetItem* item = nullptr;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->text(0).startsWith(number))
            item = *it;
    if (!item)
        return false;
    for (QTreeWidgetItem* up = item->parent(); up; up = up->parent())
        up->setExpanded(true);
    tree->scrollToItem(item);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
    return true;
}

// Which program the test's keys and answers go to: the server's and the
// workstation's run side by side, each with its own steps and answers.
void attend(ShopStart& shop, bool on)
{
    qApp->removeEventFilter(&shop.steps);
    qApp->removeEventFilter(&shop.boxes);
    if (!on)
        return;
    qApp->installEventFilter(&shop.steps);
    qApp->installEventFilter(&shop.boxes);
}

// The alerts' interval, in minutes, on the configuration's "Durediv" page.
void alertInterval(ShopStart& shop, const QString& minutes)
{
    workOn(shop, QStringLiteral("Configuração Global"), "PgUtilitarios", "BtMenuConfig", [&minutes](QWidget* screen) {
        clickItem(screen->findChild<QListWidget*>(), QStringLiteral("Durediv"));
        auto* field = screen->findChild<QLineEdit*>(QStringLiteral("Dbprojetoalertaocorrencia"));
        ASSERT_TRUE(field && field->isVisible());
        typeOverAsAPerson(field, minutes);
        QTest::mouseClick(screen->findChild<QAbstractButton*>(QStringLiteral("GravarConfig")), Qt::LeftButton);
        keepPicture(screen, QStringLiteral("configuracao-durediv.png"));
    });
    EXPECT_EQ(queryRows(shop.program().context().ZivaraRede, QStringLiteral("select projetoalertaocorrencia from configgr")), QStringList{minutes})
        << shop.boxes.texts.join(u'\n').toStdString();
}

// An activity given to `user` by another workstation: the activity and its
// step not read yet.
void activityFor(shell::HubContext& hub, const QString& number, const QString& user)
{
    // The tables the activity register makes when it first opens.
    for (const char* table : {"atendcli", "andamat"})
        hub.schema().RebuildTable(QLatin1String(table), false);
    for (const QString& sql :
         {QStringLiteral("insert into atendcli (numero,cliente,resumoproblema,responsavel,atendente,inicio,prazoconclusao) values (")
              + db::quote(number) + QStringLiteral(",'LOJA','Orçamento',") + db::quote(user) + QStringLiteral(",'gerente',now(),now() + interval 2 day)"),
          QStringLiteral("insert into andamat (numero,atendente,inicio) values (") + db::quote(number) + QLatin1Char(',') + db::quote(user)
              + QStringLiteral(",now())")})
        ASSERT_TRUE(hub.ZivaraRede.execute(sql).ok) << sql.toStdString() << hub.ZivaraRede.lastErrorText().toStdString();
}

QWidget* shownTitled(const QString& title)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle() == title)
            return w;
    return nullptr;
}

QWidget* alertList() { return shownTitled(QStringLiteral("Alerta de Tarefas")); }

// What a program's timers bring, waited for with its timers quickened a
// thousandfold (a minute's timer fires in 60 ms, as it fires for a user,
// only sooner), then back at a user's pace, so that nothing more comes by
// itself while the test looks at what came.
bool waitQuickened(shell::HubContext& hub, const std::function<bool()>& done)
{
    hub.clock().setPace(0.001);
    const bool came = waitFor(done, 10000);
    hub.clock().setPace(1);
    return came;
}

TEST(OfficeDay, ALoggedInUsersAlertsComeWithinTheGeneratorsInterval)
{
    ScreenState state;
    const TestProgramFolder empty(QStringLiteral("alertas"));
    {
        ShopStart shop(empty.path());
        ASSERT_TRUE(shop.firstStart(QStringLiteral("gerente"), QStringLiteral("segredo1")));
        shell::HubContext& hub = shop.program().context();
        // beto made in Direitos, the alerts' interval on the configuration.
        addUser(shop, QStringLiteral("beto"), QStringLiteral("beto1"), QStringLiteral("Beto"), QStringLiteral("Beto <beto@escr.com.br>"),
                QStringLiteral("Gerente <gerente@escr.com.br>"));
        if (HasFatalFailure())
            return;
        ASSERT_EQ(queryRows(hub.ZivaraRede, QStringLiteral("select concat_ws('|',apelido,nome) from senhagr where apelido='beto'")),
                  QStringList{QStringLiteral("beto|Beto")});
        alertInterval(shop, QStringLiteral("1"));
        if (HasFatalFailure())
            return;
        // The first user logged in alone: his alerts come all the same, at
        // the generator's next run.
        EXPECT_TRUE(hub.clock().Ativador->isActive());
        activityFor(hub, QStringLiteral("000009"), QStringLiteral("gerente"));
        EXPECT_TRUE(waitQuickened(hub, [&] {
            return queryRows(hub.ZivaraLocal, QStringLiteral("select count(*) from sinaloalerta where documento='000009'"))
                   == QStringList{QStringLiteral("1")};
        }));
        if (QWidget* shown = alertList())
            shown->close();
        ASSERT_TRUE(hub.ZivaraRede.execute(QStringLiteral("delete from atendcli")).ok);
        ASSERT_TRUE(hub.ZivaraRede.execute(QStringLiteral("delete from andamat")).ok);
    }
    ShopStart shop(empty.path());
    ASSERT_TRUE(shop.start(QStringLiteral("beto"), QStringLiteral("beto1")));
    shell::HubContext& hub = shop.program().context();
    QTimer* generator = hub.clock().Ativador;
    EXPECT_TRUE(generator->isActive());
    EXPECT_EQ(hub.clock().nominalInterval(generator), 60000);
    // Given while beto works: the generator's next run finds it, and the
    // alert timer then shows the list.
    activityFor(hub, QStringLiteral("000001"), QStringLiteral("beto"));
    EXPECT_TRUE(alertList() == nullptr);
    ASSERT_TRUE(waitQuickened(hub, [] { return alertList() != nullptr; })) << shop.steps.titles.join(u'\n').toStdString();
    EXPECT_EQ(hub.clock().nominalInterval(hub.clock().TempoAlerta), 5000);
    alertList()->close();
    EXPECT_TRUE(generator->isActive());

    // An interval changed on another workstation counts from the next run,
    // which alerts the step he has not seen yet again.
    ASSERT_TRUE(hub.ZivaraRede.execute(QStringLiteral("update configgr set projetoalertaocorrencia=2")).ok);
    EXPECT_TRUE(waitQuickened(hub, [&] { return hub.clock().nominalInterval(generator) == 120000; }));
    EXPECT_TRUE(generator->isActive());

    // A step forwarded to him comes the same way, once the list the
    // earlier alert brings closes by itself.
    ASSERT_TRUE(hub.ZivaraRede.execute(QStringLiteral("insert into andamat (numero,atendente,inicio) values ('000001','beto',now())")).ok);
    const QString forwarded = queryRows(hub.ZivaraRede, QStringLiteral("select max(recno) from andamat")).value(0);
    EXPECT_TRUE(waitQuickened(hub, [&] {
        return queryRows(hub.ZivaraLocal, QStringLiteral("select count(*) from sinaloalerta where recnorelacionado=") + db::quote(forwarded))
               == QStringList{QStringLiteral("1")};
    }));
    EXPECT_TRUE(waitQuickened(hub, [] { return alertList() != nullptr; }));
}

TEST(OfficeDay, TwoWorkstationsSetUpOnTheirScreensShareTheOfficesDay)
{
    ScreenState state;
    const TestProgramFolder serverFolder(QStringLiteral("escr"));
    // The server machine's own database server, installed as a first start
    // installs it, on a port of its own.
    db::LocalServer machine(serverFolder.path(), freePort());
    machine.extraServerArguments = fastServerArguments();
    ASSERT_TRUE(seedDataFolder(machine));
    const StopAtEnd stopMachine(machine);
    // A run that ends before this test does stops the machine servers too.
    const qint64 run = QCoreApplication::applicationPid();
    watchServer(run, processStartTime(run), serverFolder.path(), machine.port());
    const QString password = QStringLiteral("Escr-2026");
    // The server's program, open all day beside the workstation's.
    std::unique_ptr<ShopStart> office;
    {
        const ProgramPort port(machine.port());
        {
            ShopStart shop(serverFolder.path());
            answerLocation(shop.steps, true);
            ASSERT_TRUE(shop.firstAccess(QStringLiteral("gerente"), QStringLiteral("segredo1")))
                << shop.steps.titles.join(u'\n').toStdString() << shop.boxes.texts.join(u'\n').toStdString();
            EXPECT_EQ(readFileBytes(serverFolder.file(QStringLiteral("Zivara.ini"))).trimmed(), "SERVIDOR IP");
            setDatabasePassword(shop, password);
            EXPECT_TRUE(ui::programEndRequested()) << shop.boxes.texts.join(u'\n').toStdString();
            ui::clearProgramEnd();
        }
        office = std::make_unique<ShopStart>(serverFolder.path());
        ShopStart& shop = *office;
        ASSERT_TRUE(shop.start(QStringLiteral("gerente"), QStringLiteral("segredo1")))
            << shop.steps.titles.join(u'\n').toStdString() << shop.boxes.texts.join(u'\n').toStdString();
        shell::HubContext& hub = shop.program().context();
        // The server's own machine server holds the shop, open to the
        // workstations' account.
        EXPECT_EQ(queryRows(hub.ZivaraRede, QStringLiteral("select @@port")), QStringList{QString::number(machine.port())});
        EXPECT_EQ(queryRows(hub.ZivaraRede, QStringLiteral("select count(*) from mysql.user where user=")
                                                + db::quote(db::LocalServer::workstationUser())),
                  QStringList{QStringLiteral("1")});
        addUser(shop, QStringLiteral("beto"), QStringLiteral("beto1"), QStringLiteral("Beto Souza"), QStringLiteral("Beto Souza <beto@escr.com.br>"),
                QStringLiteral("gerente@escr.com.br"));
        EXPECT_EQ(queryRows(hub.ZivaraRede, QStringLiteral("select concat(nome,'|',setor,'|',emailassinatura) from senhagr where apelido='beto'")),
                  QStringList{QStringLiteral("Beto Souza|Administração|Beto Souza <beto@escr.com.br>")})
            << shop.boxes.texts.join(u'\n').toStdString();
        // The shop's name for the heads of its papers, on the configuration's
        // page "Nota Simples + Bobinas", field "Nome da Empresa".
        workOn(shop, QStringLiteral("Configuração Global"), "PgUtilitarios", "BtMenuConfig", [](QWidget* screen) {
            clickConfigPage(screen, QStringLiteral("Nota Simples"));
            auto* name = screen->findChild<QWidget*>(QStringLiteral("PgNotaSimples"))->findChild<QLineEdit*>(QStringLiteral("Dbempresa"));
            ASSERT_TRUE(name && name->isVisible());
            typeOverAsAPerson(name, QStringLiteral("ESCRITORIO BOA VISTA LTDA"));
            QTest::mouseClick(screen->findChild<QAbstractButton*>(QStringLiteral("GravarConfig")), Qt::LeftButton);
        });
        EXPECT_EQ(queryRows(hub.ZivaraRede, QStringLiteral("select empresa from configgr")), QStringList{QStringLiteral("ESCRITORIO BOA VISTA LTDA")});
    }

    // The second workstation: a folder of its own with the shop's name, its
    // own machine server the run's.
    QTemporaryDir stationParent(QDir::tempPath() + QStringLiteral("/zivara-estacao-XXXXXX"));
    const QString station = stationParent.path() + QLatin1Char('/') + serverFolder.base();
    const QString address = QStringLiteral("127.0.0.1:") + QString::number(machine.port());
    db::LocalServer own(station, freePort());
    own.extraServerArguments = fastServerArguments();
    ASSERT_TRUE(seedDataFolder(own));
    const StopAtEnd stopOwn(own);
    watchServer(run, processStartTime(run), station, own.port());
    const ProgramPort port(own.port());
    attend(*office, false);
    {
        ShopStart shop(station);
        // Before its password the server refuses it, and says what to do.
        answerLocation(shop.steps, false, address);
        bool typed = false;
        std::function<void()> typePassword = [&] {
            QWidget* hub = shownTitled(QStringLiteral("Configuração de Localização dos Dados"));
            if (!hub || QApplication::activeModalWidget() != hub) {
                QTimer::singleShot(0, typePassword);
                return;
            }
            clickTabTitled(hub->findChild<QTabWidget*>(QStringLiteral("PaginaConfig")), QStringLiteral("Senha do Banco de Dados"));
            typeOverAsAPerson(hub->findChild<QLineEdit*>(QStringLiteral("SenhaBD")), password);
            shop.boxes.queue("SIM");
            QTest::mouseClick(hub->findChild<QAbstractButton*>(QStringLiteral("BtGravarSenha")), Qt::LeftButton);
            typed = true;
        };
        // The refusal said, the window stays open on its first page.
        shop.steps.on(QStringLiteral("Acesso Recusado pelo Servidor"), [&](QWidget*) { QTimer::singleShot(0, typePassword); });
        EXPECT_FALSE(shop.program().start());
        EXPECT_TRUE(typed) << shop.steps.titles.join(u'\n').toStdString() << shop.boxes.texts.join(u'\n').toStdString();
        const QStringList refusal = shop.boxes.texts.filter(QStringLiteral("falta nesta estação a senha do banco de dados"));
        ASSERT_EQ(refusal.size(), 1) << shop.boxes.texts.join(u'\n').toStdString();
        EXPECT_TRUE(refusal[0].contains(QStringLiteral("na página \"Senha do Banco de Dados\""))) << refusal[0].toStdString();
        ui::clearProgramEnd();
    }
    // On the server, the customer, the activities' kinds and the first
    // activity, for beto, before he logs in at the workstation.
    attend(*office, true);
    // The customer, on the customer register: Incluir, the name, Salvar.
    workOn(*office, QStringLiteral("Cliente(s)"), "PgTabelasGerais", "BtMenuCliente", [](QWidget* customers) {
        customers->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(customers));
        QTest::mouseClick(customers->findChild<QAbstractButton*>(QStringLiteral("Incluir")), Qt::LeftButton);
        typeInCell(customers->findChild<QTableView*>(QStringLiteral("DbgCliente")), QStringLiteral("Nome Fantasia"),
                   QStringLiteral("PADARIA BOA VISTA"));
        QTest::mouseClick(customers->findChild<QAbstractButton*>(QStringLiteral("Salvar")), Qt::LeftButton);
        keepPicture(customers, QStringLiteral("clientes.png"));
    });
    ASSERT_EQ(queryRows(office->program().context().ZivaraRede, QStringLiteral("select count(*) from cliente where fantasia='PADARIA BOA VISTA'")),
              QStringList{QStringLiteral("1")})
        << office->boxes.texts.join(u'\n').toStdString() << queryRows(office->program().context().ZivaraRede, QStringLiteral("select concat_ws('|',fantasia,nome) from cliente")).join(u';').toStdString();
    bool kinds = false;
    office->steps.on(QStringLiteral("Atividades do Durediv"), [&](QWidget* table) {
        table->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(table));
        auto* grid = table->findChild<QTableView*>(QStringLiteral("Grid1"));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton);
        QTest::keyClick(grid, Qt::Key_Insert);
        typeInCell(grid, QStringLiteral("Nome da Atividade"), QStringLiteral("ORÇAMENTO"));
        QTest::mouseClick(table->findChild<QAbstractButton*>(QStringLiteral("Gravar")), Qt::LeftButton);
        keepPicture(table, QStringLiteral("atividades-tipos.png"));
        QTest::mouseClick(table->findChild<QAbstractButton*>(QStringLiteral("Sair")), Qt::LeftButton);
        kinds = true;
    });
    pressMenu(*office, "PgAdicional", "BtMenuDurediv");
    QWidget* activities = nullptr;
    ASSERT_TRUE(waitFor([&] { return (activities = shownWindow(QStringLiteral("Atendimento"))) != nullptr; }, 5000))
        << office->steps.titles.join(u'\n').toStdString();
    activities->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(activities));
    QTest::keyClick(activities, Qt::Key_Insert);
    auto* customer = activities->findChild<QLineEdit*>(QStringLiteral("IncluirCliente"));
    QTest::keyClicks(customer, QStringLiteral("PADARIA BOA VISTA"));
    QTest::mouseClick(activities->findChild<QLabel*>(QStringLiteral("LbIncluirProblema")), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return kinds; }));
    // Back on the register, the new kind is in its list.
    activities->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(activities));
    auto* kind = activities->findChild<QComboBox*>(QStringLiteral("IncluirProblema"));
    ASSERT_GE(kind->findText(QStringLiteral("ORÇAMENTO")), 0);
    choose(kind, QStringLiteral("ORÇAMENTO"));
    choose(activities->findChild<QComboBox*>(QStringLiteral("IncluirAssunto")), QStringLiteral("Reajuste da tabela 2027"));
    typeOverAsAPerson(activities->findChild<QPlainTextEdit*>(QStringLiteral("IncluirDescricao")), QStringLiteral("Orcamento de 120 kits para o Natal"));
    const QString deadline = QDateTime(QDate::currentDate().addDays(3), QTime(18, 0)).toString(QStringLiteral("dd/MM/yyyy hh:mm"));
    typeOverAsAPerson(activities->findChild<QLineEdit*>(QStringLiteral("IncluirPrazo")), deadline.left(10).remove(u'/') + deadline.right(5).remove(u':'));
    typeOverAsAPerson(activities->findChild<QLineEdit*>(QStringLiteral("IncluirValor")), QStringLiteral("2.345,67"));
    choose(activities->findChild<QComboBox*>(QStringLiteral("IncluirPrioridade")), QStringLiteral("NORMAL"));
    typeOverAsAPerson(activities->findChild<QLineEdit*>(QStringLiteral("IncluirContato")), QStringLiteral("JOAQUIM"));
    choose(activities->findChild<QComboBox*>(QStringLiteral("IncluirResponsavel")), QStringLiteral("beto"));
    keepPicture(activities, QStringLiteral("atividade-inclusao.png"));
    QTest::mouseClick(activities->findChild<QAbstractButton*>(QStringLiteral("SigaInclusao")), Qt::LeftButton);
    shell::HubContext& server = office->program().context();
    const QStringList made = queryRows(server.ZivaraRede, QStringLiteral("select concat_ws('|',numero,cliente,resumoproblema,responsavel,atendente,total,"
                                                                           "date_format(prazoconclusao,'%d/%m/%Y %H:%i')) from atendcli"));
    ASSERT_EQ(made.size(), 1) << office->boxes.texts.join(u'\n').toStdString();
    const QString number = made[0].section(u'|', 0, 0);
    EXPECT_EQ(made[0].section(u'|', 1), QStringLiteral("PADARIA BOA VISTA|ORÇAMENTO|beto|gerente|2345.6700|") + deadline);
    activities->close();
    // The alerts' interval, 1 minute.
    alertInterval(*office, QStringLiteral("1"));
    EXPECT_FALSE(ui::programEndRequested());
    attend(*office, false);

    // Started again with the password: the shop's users log in here.
    ShopStart shop(station);
    answerLocation(shop.steps, false, address);
    ASSERT_TRUE(shop.start(QStringLiteral("beto"), QStringLiteral("beto1")))
        << shop.steps.titles.join(u'\n').toStdString() << shop.boxes.texts.join(u'\n').toStdString();
    EXPECT_EQ(readFileBytes(station + QStringLiteral("/Zivara.ini")).trimmed().left(16), "REDE IPSERVIDOR=");
    shell::HubContext& hub = shop.program().context();
    EXPECT_EQ(queryRows(hub.ZivaraRede, QStringLiteral("select @@port")), QStringList{QString::number(machine.port())});
    EXPECT_EQ(queryRows(hub.ZivaraLocal, QStringLiteral("select @@port")), QStringList{QString::number(own.port())});


    // The activity given to him waits for him: the list of his alerts shows
    // at his login, the generator's interval the configuration's.
    EXPECT_EQ(hub.clock().nominalInterval(hub.clock().Ativador), 60000);
    QWidget* alerts = nullptr;
    ASSERT_TRUE(waitFor([&] { return (alerts = alertList()) != nullptr; })) << shop.steps.titles.join(u'\n').toStdString();
    auto* rows = alerts->findChild<QTableWidget*>(QStringLiteral("DbgAlerta"));
    ASSERT_EQ(rows->rowCount(), 1);
    // The list grows into sight by itself; its register opened by a double
    // click on its row.
    ASSERT_TRUE(waitFor([&] { return alerts->height() >= 200 && rows->viewport()->rect().contains(rows->visualItemRect(rows->item(0, 0))); }, 5000));
    keepPicture(alerts, QStringLiteral("alerta-estacao.png"));
    alerts->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(alerts));
    // The double click as the mouse gives it: a press, then the second one.
    const QPoint at = rows->visualItemRect(rows->item(0, 0)).center();
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(rows->viewport(), Qt::LeftButton, {}, at);
    QWidget* work = nullptr;
    ASSERT_TRUE(waitFor([&] { return (work = shownWindow(QStringLiteral("Atendimento"))) != nullptr; }, 5000)) << shop.boxes.texts.join(u'\n').toStdString();
    alerts->close();
    ASSERT_TRUE(waitFor([] { return alertList() == nullptr; }));
    // The register opens on the alert's activity; a click on it in the tree.
    ASSERT_TRUE(openActivity(work, number));
    EXPECT_EQ(work->findChild<QLineEdit*>(QStringLiteral("DbTotal"))->text(), QStringLiteral("2.345,67"));
    // His step shows seen, as it was stored.
    auto* steps = work->findChild<QTableView*>(QStringLiteral("DbgAcompanhamento"));
    const QString seen = queryRows(hub.ZivaraRede, QStringLiteral("select date_format(lido,'%d/%m %H:%i') from andamat where atendente='beto'")).value(0);
    EXPECT_FALSE(seen.isEmpty());
    QStringList shownSteps;
    for (int r = 0; r < steps->model()->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < steps->model()->columnCount(); ++c)
            cells << steps->model()->index(r, c).data().toString();
        shownSteps << cells.join(u'|');
    }
    EXPECT_EQ(shownSteps.filter(QStringLiteral("beto|")).size(), 1) << shownSteps.join(u'\n').toStdString();
    EXPECT_TRUE(shownSteps.filter(QStringLiteral("beto|")).value(0).contains(seen)) << shownSteps.join(u'\n').toStdString() << " " << seen.toStdString();
    keepPicture(work, QStringLiteral("atividade-estacao.png"));
    // "Pagamento": three instalments of the value, a month apart.
    bool paid = false;
    shop.steps.on(QStringLiteral("Lançar Recebimentos"), [&](QWidget* d) {
        const auto type = [d](const char* name, const QString& text) {
            auto* box = d->findChild<QLineEdit*>(QLatin1String(name));
            ASSERT_NE(box, nullptr) << name;
            typeOverAsAPerson(box, text);
        };
        QTest::keyClick(d->focusWidget() ? d->focusWidget() : d, Qt::Key_F3);
        type("CbPrincipal", QStringLiteral("SERVICOS"));
        type("CbSecundario", QStringLiteral("ATENDIMENTO"));
        type("QtdeParcelas", QStringLiteral("3"));
        type("Frequencia", QStringLiteral("30"));
        type("CbPreDatado", QStringLiteral("BOLETO"));
        keepPicture(d, QStringLiteral("pagamento-atividade.png"));
        QTest::keyClick(d->focusWidget(), Qt::Key_F7);
        QTest::keyClick(d->focusWidget(), Qt::Key_F8);
        paid = true;
    });
    showTab(work->findChild<QTabWidget*>(QStringLiteral("PaginasBaixo")), QStringLiteral("Pagamento"));
    auto* pay = work->findChild<QAbstractButton*>(QStringLiteral("BtPagamento"));
    // The pages laid out once the activity showed them.
    ASSERT_TRUE(waitFor([&] { return !pay->visibleRegion().isEmpty(); }));
    keepPicture(work, QStringLiteral("atividade-pagamento.png"));
    QTest::mouseClick(pay, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return paid; })) << shop.boxes.texts.join(u'\n').toStdString() << shop.steps.titles.mid(shop.steps.titles.size() - 4).join(u'\n').toStdString();
    EXPECT_EQ(queryRows(hub.ZivaraRede, QStringLiteral("select concat_ws('|',documento,valorprevisto+0) from recpag order by documento")),
              (QStringList{number + QStringLiteral("-F01|781.8900"), number + QStringLiteral("-F02|781.8900"),
                           number + QStringLiteral("-F03|781.8900")}))
        << shop.boxes.texts.join(u'\n').toStdString();
    EXPECT_TRUE(queryRows(hub.ZivaraRede, QStringLiteral("select problema from atendcli")).value(0).endsWith(
        QStringLiteral("Pagamento ") + number + QStringLiteral("-F01 R$ 781,89  Usuário:beto")))
        << queryRows(hub.ZivaraRede, QStringLiteral("select problema from atendcli")).value(0).toStdString();
    // The solution typed on its page, the conclusion by a double click on
    // "Concluído", "Salvar": stored, and shown as stored.
    // The pages' own keys: Alt and the page's number.
    work->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(work));
    QTest::keyClick(work, Qt::Key_4, Qt::AltModifier);
    auto* solution = work->findChild<QTextEdit*>(QStringLiteral("DbSolucao"));
    ASSERT_TRUE(waitFor([&] { return !solution->visibleRegion().isEmpty(); }));
    QTest::mouseClick(solution->viewport(), Qt::LeftButton);
    QTest::keyClicks(solution, QStringLiteral("Orcamento enviado por e-mail"));
    QTest::keyClick(work, Qt::Key_5, Qt::AltModifier);
    auto* done = work->findChild<QLineEdit*>(QStringLiteral("DbFim"));
    ASSERT_TRUE(waitFor([&] { return !done->visibleRegion().isEmpty(); }));
    QTest::mouseClick(done, Qt::LeftButton);
    QTest::mouseDClick(done, Qt::LeftButton);
    const int refusalsBefore = int(shop.boxes.texts.size());
    QTest::mouseClick(work->findChild<QWidget*>(QStringLiteral("Botoes"))->findChild<QAbstractButton*>(QStringLiteral("Gravar")), Qt::LeftButton);
    EXPECT_EQ(shop.boxes.texts.mid(refusalsBefore), QStringList{});
    const QString concluded = queryRows(hub.ZivaraRede, QStringLiteral("select concat_ws('|',date_format(fim,'%d/%m/%y %H:%i'),solucao) from atendcli")).value(0);
    EXPECT_EQ(concluded.section(u'|', 1), QStringLiteral("Orcamento enviado por e-mail"));
    EXPECT_FALSE(concluded.section(u'|', 0, 0).isEmpty());
    EXPECT_EQ(done->text(), concluded.section(u'|', 0, 0));
    keepPicture(work, QStringLiteral("atividade-concluida.png"));
    // Sent back to the manager, with a note and a new deadline.
    QTest::mouseClick(work->findChild<QAbstractButton*>(QStringLiteral("BtEncaminhar")), Qt::LeftButton);
    ASSERT_TRUE(work->findChild<QWidget*>(QStringLiteral("PnEncaminhar"))->isVisible()) << shop.boxes.texts.join(u'\n').toStdString();
    choose(work->findChild<QComboBox*>(QStringLiteral("NovoResponsavel")), QStringLiteral("gerente"));
    typeOverAsAPerson(work->findChild<QPlainTextEdit*>(QStringLiteral("NovoTexto")), QStringLiteral("Confira o orcamento antes do envio"));
    typeOverAsAPerson(work->findChild<QLineEdit*>(QStringLiteral("NovoPrazo")), deadline.left(10).remove(u'/') + deadline.right(5).remove(u':'));
    QTest::mouseClick(work->findChild<QAbstractButton*>(QStringLiteral("SigaNovoAndamento")), Qt::LeftButton);
    EXPECT_FALSE(work->findChild<QWidget*>(QStringLiteral("PnEncaminhar"))->isVisible()) << shop.boxes.texts.join(u'\n').toStdString();
    const QString back = queryRows(hub.ZivaraRede, QStringLiteral("select max(recno) from andamat where atendente='gerente'")).value(0);
    work->close();
    // Its alert reaches the manager on the server at his generator's next run.
    attend(shop, false);
    attend(*office, true);
    EXPECT_TRUE(waitQuickened(server, [&] {
        return queryRows(server.ZivaraLocal, QStringLiteral("select count(*) from sinaloalerta where recnorelacionado=") + db::quote(back))
               == QStringList{QStringLiteral("1")};
    }));
    QWidget* managersAlerts = nullptr;
    ASSERT_TRUE(waitQuickened(server, [&] { return (managersAlerts = alertList()) != nullptr; }));
    EXPECT_EQ(managersAlerts->findChild<QTableWidget*>(QStringLiteral("DbgAlerta"))->rowCount(), 1);
    keepPicture(managersAlerts, QStringLiteral("alerta-servidor.png"));
    managersAlerts->close();
    attend(*office, false);
    attend(shop, true);

    // Chat both ways: beto writes to the manager from his list, the manager
    // answers from the server's.
    QWidget* deskList = presenceList(QStringLiteral("gerente"));
    ASSERT_NE(deskList, nullptr);
    QWidget* toManager = openChatFrom(deskList, QStringLiteral("gerente"));
    ASSERT_NE(toManager, nullptr);
    say(toManager, QStringLiteral("Recebi o orcamento da padaria, envio hoje"));
    attend(shop, false);
    attend(*office, true);
    QWidget* officeList = presenceList(QStringLiteral("beto"));
    ASSERT_NE(officeList, nullptr);
    QWidget* toBeto = openChatFrom(officeList, QStringLiteral("beto"));
    ASSERT_NE(toBeto, nullptr);
    EXPECT_TRUE(conversation(toBeto).contains(QStringLiteral("Recebi o orcamento da padaria, envio hoje")))
        << conversation(toBeto).toStdString();
    say(toBeto, QStringLiteral("Obrigado, beto"));
    attend(*office, false);
    attend(shop, true);
    // beto asks his list for news: it finds the answer and brings his chat
    // with the manager to the front, which shows it.
    askForNews(deskList);
    EXPECT_TRUE(waitFor([&] { return conversation(toManager).contains(QStringLiteral("Obrigado, beto")); }))
        << conversation(toManager).toStdString();
    // Every line says when it was written, in one form.
    static const QRegularExpression moment(QStringLiteral("Escreve em \\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d \\]"));
    for (auto* chat : {toManager, toBeto})
        EXPECT_EQ(conversation(chat).count(moment), 2) << conversation(chat).toStdString();
    keepPicture(toManager, QStringLiteral("conversa-estacao.png"));
    // A long text copied in another program, pasted by Ctrl+V into beto's
    // box and sent: it goes whole, at the box's 4.000 characters, and the
    // manager's chat shows it when his list finds it.
    const QString pasted(4000, u'ç');
    auto* copied = new QMimeData;
    copied->setData(QStringLiteral("text/plain"), pasted.toUtf8());
    QGuiApplication::clipboard()->setMimeData(copied);
    toManager->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(toManager));
    auto* typing = toManager->findChild<QPlainTextEdit*>(QStringLiteral("MemoDigitacao"));
    QTest::mouseClick(typing->viewport(), Qt::LeftButton);
    QTest::keyClick(typing, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(typing->toPlainText().size(), 4000);
    QTest::keyClick(typing, Qt::Key_Return);
    EXPECT_TRUE(conversation(toManager).contains(pasted));
    attend(shop, false);
    attend(*office, true);
    askForNews(officeList);
    EXPECT_TRUE(waitFor([&] { return conversation(toBeto).contains(pasted); })) << conversation(toBeto).size();
    attend(*office, false);
    attend(shop, true);
    toManager->close();
    toBeto->close();

    // The first employee, CAIO, on the staff register of the server: he
    // punches the clock, Monday to Saturday 08:00-12:00 and 13:00-17:00.
    attend(shop, false);
    attend(*office, true);
    workOn(*office, QStringLiteral("Funcionário(s)"), "PgTabelasGerais", "BtMenuVendedor", [](QWidget* staff) {
        staff->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(staff));
        QTest::mouseClick(staff->findChild<QAbstractButton*>(QStringLiteral("Incluir")), Qt::LeftButton);
        typeInCell(staff->findChild<QTableView*>(QStringLiteral("DbgVendedor")), QStringLiteral("Nome do Funcionário"), QStringLiteral("CAIO"));
        typeInCell(staff->findChild<QTableView*>(QStringLiteral("DbgVendedor")), QStringLiteral("Apelido"), QStringLiteral("CAIO"));
        auto* pages = staff->findChild<QTabWidget*>(QStringLiteral("PaginasVendedor"));
        const auto type = [&](const char* page, const QString& field, const QString& text) {
            clickTabTitled(pages, pages->tabText(pages->indexOf(pages->findChild<QWidget*>(QLatin1String(page)))).remove(u'&'));
            typeOverAsAPerson(pages->findChild<QLineEdit*>(field), text, true);
        };
        type("ComplementoVendedor", QStringLiteral("TIPO"), QStringLiteral("VENDEDOR"));
        type("ComplementoVendedor", QStringLiteral("registrapontoeletronico"), QStringLiteral("S"));
        type("ComplementoVendedor", QStringLiteral("senha"), QStringLiteral("4321"));
        for (const char* day : {"seg", "ter", "qua", "qui", "sex", "sab"})
            for (const auto& [part, time] : {std::pair{"entradaturnoum", "0800"}, std::pair{"saidaturnoum", "1200"},
                                             std::pair{"entradaturnodois", "1300"}, std::pair{"saidaturnodois", "1700"}})
                type("PontoEletronico", QLatin1String(day) + QLatin1String(part), QLatin1String(time));
        QTest::mouseClick(staff->findChild<QAbstractButton*>(QStringLiteral("Gravar")), Qt::LeftButton);
        keepPicture(staff, QStringLiteral("funcionario-ponto.png"));
    });
    EXPECT_EQ(queryRows(server.ZivaraRede, QStringLiteral("select concat_ws('|',nome,apelido,tipo,registrapontoeletronico,sabentradaturnoum,sabsaidaturnodois,"
                                                           "length(senha)>10) from vendedor where nome='CAIO'")),
              QStringList{QStringLiteral("CAIO|CAIO|VENDEDOR|S|08:00:00|17:00:00|1")})
        << office->boxes.texts.join(u'\n').toStdString();
    // He clocks in and out: his name, his password, Enter, "Siga" of the slot.
    for (int punch = 0; punch < 2; ++punch) {
        bool punched = false;
        office->steps.on(QStringLiteral("Ponto Eletrônico"), [&](QWidget* clock) {
            clock->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(clock));
            choose(clock->findChild<QComboBox*>(QStringLiteral("CbNome")), QStringLiteral("CAIO"));
            QTest::keyClick(clock->findChild<QComboBox*>(QStringLiteral("CbNome")), Qt::Key_Return);
            typeOverAsAPerson(clock->findChild<QLineEdit*>(QStringLiteral("SenhaAcesso")), QStringLiteral("4321"), true);
            const char* slot = punch == 0 ? "SigaEntradaManha" : "SigaSaidaManha";
            auto* siga = clock->findChild<QAbstractButton*>(QLatin1String(slot));
            ASSERT_TRUE(siga && siga->isEnabled()) << slot << office->boxes.texts.join(u'\n').toStdString();
            QTest::mouseClick(siga, Qt::LeftButton);
            keepPicture(clock, QStringLiteral("ponto-registro.png"));
            QTest::keyClick(clock, Qt::Key_Escape);
            punched = true;
        });
        pressMenu(*office, "PgAdicional", "BtMenuPonto");
        ASSERT_TRUE(waitFor([&] { return punched; })) << office->boxes.texts.join(u'\n').toStdString();
    }
    const QStringList times = queryRows(server.ZivaraRede, QStringLiteral("select concat_ws('|',time_format(entradaturnoum,'%H:%i'),"
                                                                          "time_format(saidaturnoum,'%H:%i')) from ponto where usuario='CAIO' and data=curdate()"));
    ASSERT_EQ(times.size(), 1) << office->boxes.texts.join(u'\n').toStdString();
    // His sheet: planned, the working days of the month up to today, 8 hours
    // each; worked, the punches.
    const QTime in = QTime::fromString(times[0].section(u'|', 0, 0), QStringLiteral("HH:mm"));
    const QTime out = QTime::fromString(times[0].section(u'|', 1, 1), QStringLiteral("HH:mm"));
    const int worked = int(in.secsTo(out) / 60);
    int planned = 0;
    for (QDate day(QDate::currentDate().year(), QDate::currentDate().month(), 1); day <= QDate::currentDate(); day = day.addDays(1))
        if (day.dayOfWeek() != Qt::Sunday)
            planned += 8 * 60;
    const auto hours = [](int minutes) {
        return QStringLiteral(" %1%2:%3").arg(minutes < 0 ? QStringLiteral("-") : QString())
            .arg(std::abs(minutes) / 60, 2, 10, QLatin1Char('0'))
            .arg(std::abs(minutes) % 60, 2, 10, QLatin1Char('0'));
    };
    bool sheet = false;
    bool printed = false;
    bool configured = false;
    mail_test::SmtpPeer peer(mail_test::SmtpPeer::Mode::Plain);
    const QString attachment = stationParent.path() + QStringLiteral("/tabela-2027.csv");
    const QByteArray attached("codigo;descricao;preco\r\n101;KIT NATAL;89,90\r\n");
    ASSERT_TRUE(os::writeBytes(attachment, attached));
    office->steps.on(QStringLiteral("Ponto Eletrônico"), [&](QWidget* clock) {
        clock->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(clock));
        showTab(clock->findChild<QTabWidget*>(QStringLiteral("Pg")), QStringLiteral("Acesso Completo"));
        auto* who = clock->findChild<QComboBox*>(QStringLiteral("CbFuncionario"));
        choose(who, QStringLiteral("CAIO"));
        QTest::mouseClick(clock->findChild<QAbstractButton*>(QStringLiteral("BtMontarFolhaPonto")), Qt::LeftButton);
        const auto label = [clock](const char* name) { return clock->findChild<QLabel*>(QLatin1String(name))->text(); };
        EXPECT_EQ(label("Previsto"), hours(planned));
        EXPECT_EQ(label("Realizado"), hours(worked));
        EXPECT_EQ(label("Debito"), hours(worked - planned));
        keepPicture(clock, QStringLiteral("ponto-folha.png"));
        // Its print, kept as a PDF from the report viewer.
        office->steps.on(QStringLiteral("Visualizador de Relatório"), [&](QWidget* viewer) {
            keepPicture(viewer, QStringLiteral("ponto-impressao.png"));
            QTest::mouseClick(viewer->findChild<QAbstractButton*>(QStringLiteral("Pdf")), Qt::LeftButton);
            typeOverAsAPerson(viewer->findChild<QLineEdit*>(QStringLiteral("FileName")), QStringLiteral("folha-caio"));
            QTest::mouseClick(viewer->findChild<QAbstractButton*>(QStringLiteral("BtGravar")), Qt::LeftButton);
            // The shop's own mail server, kept for the whole network from
            // the mail window the viewer opens.
            office->steps.on(QStringLiteral("Enviar E-mail"), [&](QWidget* mail) {
                auto* pages = mail->findChild<QTabWidget*>(QStringLiteral("Paginas"));
                showTab(pages, QStringLiteral("Configuração do Email [ Todos da Rede ]"));
                typeOverAsAPerson(mail->findChild<QLineEdit*>(QStringLiteral("EdServidor")), QStringLiteral("127.0.0.1"));
                typeOverAsAPerson(mail->findChild<QLineEdit*>(QStringLiteral("EdConta")), QStringLiteral("escritorio@escr.com.br"));
                typeOverAsAPerson(mail->findChild<QLineEdit*>(QStringLiteral("EdSenha")), QStringLiteral("senha-smtp"));
                typeOverAsAPerson(mail->findChild<QLineEdit*>(QStringLiteral("edtPorta")), QString::number(peer.port()));
                choose(mail->findChild<QComboBox*>(QStringLiteral("CbSeguranca")), QStringLiteral("Sem criptografia (a senha vai aberta)"));
                QTest::mouseClick(mail->findChild<QAbstractButton*>(QStringLiteral("Gravar")), Qt::LeftButton);
                mail->close();
                configured = true;
            });
            QTest::mouseClick(viewer->findChild<QAbstractButton*>(QStringLiteral("Email")), Qt::LeftButton);
            viewer->close();
            printed = true;
        });
        // The viewer shows over the clock, which stays open under it (Esc
        // there would close the clock and its viewer with it).
        QTest::mouseClick(clock->findChild<QAbstractButton*>(QStringLiteral("Preview")), Qt::LeftButton);
        sheet = true;
    });
    pressMenu(*office, "PgAdicional", "BtMenuPonto");
    ASSERT_TRUE(waitFor([&] { return sheet; })) << office->boxes.texts.join(u'\n').toStdString();
    ASSERT_TRUE(waitFor([&] { return printed; }));
    // The clock closed by Escape once its sheet is printed.
    if (QWidget* clock = shownTitled(QStringLiteral("Ponto Eletrônico"))) {
        clock->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(clock));
        QTest::keyClick(clock, Qt::Key_Escape);
        ASSERT_TRUE(waitFor([] { return shownTitled(QStringLiteral("Ponto Eletrônico")) == nullptr; }));
    }
    QString pdf;
    for (const QString& folder : {serverFolder.path(), station})
        if (QFile::exists(folder + QStringLiteral("/pdf/folha-caio.pdf")))
            pdf = folder + QStringLiteral("/pdf/folha-caio.pdf");
    ASSERT_FALSE(pdf.isEmpty()) << office->boxes.texts.join(u'\n').toStdString();
    QProcess reader;
    reader.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(reader.waitForFinished(20000));
    const QString paper = QString::fromUtf8(reader.readAllStandardOutput());
    ASSERT_TRUE(configured) << office->boxes.texts.join(u'\n').toStdString();
    // The paper agrees with the sheet: the totals, and today's punches.
    EXPECT_TRUE(paper.contains(QStringLiteral("Horas Trabalhadas de CAIO Mês/Ano=") + QDate::currentDate().toString(QStringLiteral("MM/yyyy"))));
    EXPECT_TRUE(paper.simplified().contains(QStringLiteral("Horas Devidas =") + hours(planned) + QStringLiteral(" Horas Trabalhadas =")
                                            + hours(worked) + QStringLiteral(" Saldo =") + hours(worked - planned)))
        << paper.toStdString();
    const QString today = QDate::currentDate().toString(QStringLiteral("dd/MM/yy"));
    const QStringList todays = paper.split(u'\n').filter(QRegularExpression(QStringLiteral("^") + QRegularExpression::escape(today)));
    ASSERT_EQ(todays.size(), 1) << paper.toStdString();
    // Sunday is not a working day: nothing is planned for it.
    const bool sunday = QDate::currentDate().dayOfWeek() == Qt::Sunday;
    const QString plannedIn = sunday ? QStringLiteral("00:00") : QStringLiteral("08:00");
    const QString plannedOut = sunday ? QStringLiteral("00:00") : QStringLiteral("12:00");
    EXPECT_EQ(todays[0].simplified().section(u' ', 0, 4),
              QStringList({today, plannedIn, times[0].section(u'|', 0, 0), plannedOut, times[0].section(u'|', 1, 1)}).join(u' '));

    // On the workstation beto prints the activity's service note and mails
    // it with one file more, through the mail server the manager kept.
    attend(*office, false);
    attend(shop, true);
    bool mailed = false;
    shop.steps.on(QStringLiteral("Visualizador de Relatório"), [&](QWidget* viewer) {
        keepPicture(viewer, QStringLiteral("atividade-nota.png"));
        // The shop has its name: the viewer asks for none.
        EXPECT_FALSE(viewer->findChild<QLabel*>(QStringLiteral("AvisoEmpresa"))->isVisible());
        QTest::mouseClick(viewer->findChild<QAbstractButton*>(QStringLiteral("Pdf")), Qt::LeftButton);
        typeOverAsAPerson(viewer->findChild<QLineEdit*>(QStringLiteral("FileName")), QStringLiteral("atividades"));
        QTest::mouseClick(viewer->findChild<QAbstractButton*>(QStringLiteral("BtGravar")), Qt::LeftButton);
        shop.steps.on(QStringLiteral("Enviar E-mail"), [&](QWidget* mail) {
            showTab(mail->findChild<QTabWidget*>(QStringLiteral("Paginas")), QStringLiteral("Dados Destino"));
            attachFile(shop, mail, attachment);
            keepPicture(mail, QStringLiteral("email.png"));
            QTest::keyClicks(mail->findChild<QWidget*>(QStringLiteral("Destino")), QStringLiteral("contador@escr.com.br"));
            typeOverAsAPerson(mail->findChild<QLineEdit*>(QStringLiteral("Assunto")), QStringLiteral("Atividades da padaria"));
            QTest::mouseClick(mail->findChild<QAbstractButton*>(QStringLiteral("BtEnviar")), Qt::LeftButton);
            EXPECT_FALSE(mail->isVisible()) << shop.boxes.texts.join(u'\n').toStdString();
            if (mail->isVisible())
                mail->close();
            mailed = true;
        });
        QTest::mouseClick(viewer->findChild<QAbstractButton*>(QStringLiteral("Email")), Qt::LeftButton);
        viewer->close();
    });
    pressMenu(shop, "PgAdicional", "BtMenuDurediv");
    QWidget* listing = nullptr;
    ASSERT_TRUE(waitFor([&] { return (listing = shownWindow(QStringLiteral("Atendimento"))) != nullptr; }, 5000))
        << shop.steps.titles.join(u'\n').toStdString();
    listing->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(listing));
    ASSERT_TRUE(openActivity(listing, number));
    QTest::mouseClick(listing->findChild<QWidget*>(QStringLiteral("Botoes"))->findChild<QAbstractButton*>(QStringLiteral("Preview")), Qt::LeftButton);
    ASSERT_TRUE(listing->findChild<QWidget*>(QStringLiteral("PnImprimir"))->isVisible());
    auto* printKinds = listing->findChild<QListWidget*>(QStringLiteral("ListaImprimir"));
    QListWidgetItem* serviceNote = printKinds->findItems(QStringLiteral("Nota de Serviço"), Qt::MatchContains).value(0);
    ASSERT_NE(serviceNote, nullptr);
    QTest::mouseClick(printKinds->viewport(), Qt::LeftButton, {}, printKinds->visualItemRect(serviceNote).center());
    QTest::mouseClick(listing->findChild<QAbstractButton*>(QStringLiteral("SigaImprimir")), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return mailed; })) << shop.boxes.texts.join(u'\n').toStdString();
    listing->close();
    QString listingPdf;
    for (const QString& folder : {serverFolder.path(), station})
        if (QFile::exists(folder + QStringLiteral("/pdf/atividades.pdf")))
            listingPdf = folder + QStringLiteral("/pdf/atividades.pdf");
    ASSERT_FALSE(listingPdf.isEmpty()) << shop.boxes.texts.join(u'\n').toStdString();
    reader.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), listingPdf, QStringLiteral("-")});
    ASSERT_TRUE(reader.waitForFinished(20000));
    const QString listed = QString::fromUtf8(reader.readAllStandardOutput());
    // The value to the cent, under the shop's own name.
    EXPECT_TRUE(listed.contains(QStringLiteral("2.345,67")) && listed.contains(QStringLiteral("PADARIA BOA VISTA"))) << listed.toStdString();
    EXPECT_TRUE(listed.contains(QStringLiteral("ESCRITORIO BOA VISTA LTDA"))) << listed.toStdString();
    EXPECT_FALSE(listed.contains(QStringLiteral("Configure"))) << listed.toStdString();
    // The peer got beto's signature as the sender, the sheet and the
    // file byte for byte, and a plain text without the page's tags.
    EXPECT_TRUE(peer.dialogue().contains(QStringLiteral("MAIL FROM:<beto@escr.com.br>"))) << peer.dialogue().join(u'\n').toStdString();
    const QByteArray message = peer.message();
    EXPECT_TRUE(QString::fromLatin1(message).contains(QRegularExpression(QStringLiteral("(?im)^From:[^\\r\\n]*<beto@escr\\.com\\.br>"))))
        << message.left(400).toStdString();
    const QByteArray boundary = QRegularExpression(QStringLiteral("boundary=\"?([^\"\\r\\n;]+)"))
                                    .match(QString::fromLatin1(message)).captured(1).toLatin1();
    ASSERT_FALSE(boundary.isEmpty()) << message.left(500).toStdString();
    QMap<QString, QByteArray> files;
    QString plain;
    const QByteArray mark = "--" + boundary;
    QList<QByteArray> parts;
    for (qsizetype at = message.indexOf(mark); at >= 0;) {
        const qsizetype next = message.indexOf(mark, at + mark.size());
        parts << message.mid(at + mark.size(), next < 0 ? -1 : next - at - mark.size());
        at = next;
    }
    for (const QByteArray& part : parts) {
        const qsizetype blank = part.indexOf("\r\n\r\n");
        if (blank < 0)
            continue;
        const QString head = QString::fromLatin1(part.left(blank));
        const QByteArray body = part.mid(blank + 4);
        const QString name = QRegularExpression(QStringLiteral("filename=\"([^\"]+)\"")).match(head).captured(1);
        if (!name.isEmpty())
            files[name] = QByteArray::fromBase64(body);
    }
    // The text part, inside the alternative part with the page.
    if (const qsizetype text = message.toLower().indexOf("content-type: text/plain"); text >= 0) {
        const qsizetype body = message.indexOf("\r\n\r\n", text) + 4;
        plain = QString::fromLatin1(message.mid(body, message.indexOf("\r\n--", body) - body));
    }
    EXPECT_EQ(files.keys(), (QStringList{QStringLiteral("pdfrel.pdf"), QStringLiteral("tabela-2027.csv")}));
    EXPECT_EQ(files.value(QStringLiteral("tabela-2027.csv")), attached);
    EXPECT_EQ(files.value(QStringLiteral("pdfrel.pdf")), readFileBytes(QString::fromLocal8Bit(qgetenv("ZIVARA_PASTA")) + QStringLiteral("/pdfrel.pdf")));
    EXPECT_FALSE(plain.isEmpty());
    EXPECT_FALSE(plain.contains(u'<')) << plain.toStdString();
    EXPECT_TRUE(plain.contains(number) && plain.contains(QStringLiteral("ESCRITORIO BOA VISTA LTDA"))) << plain.toStdString();

    // The manager mails CAIO's sheet and the price table to the accountant
    // through the shop's provider, which takes mail by STARTTLS only, with a
    // certificate it made itself: refused before the password goes, the
    // mail stays in its window, and goes once when he turns on the option
    // the refusal names.
    attend(shop, false);
    attend(*office, true);
    mail_test::SmtpPeer provider(mail_test::SmtpPeer::Mode::StartTls);
    const QString mailsBefore = queryRows(server.ZivaraRede, QStringLiteral("select count(*) from email")).value(0);
    const QString question = QStringLiteral("Ligar agora a opção nesta estação e enviar o email ?");
    office->boxes.answer(question, "NAO");
    office->boxes.answer(question, "SIM");
    bool refused = false;
    bool resent = false;
    office->steps.on(QStringLiteral("Ponto Eletrônico"), [&](QWidget* clock) {
        clock->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(clock));
        showTab(clock->findChild<QTabWidget*>(QStringLiteral("Pg")), QStringLiteral("Acesso Completo"));
        choose(clock->findChild<QComboBox*>(QStringLiteral("CbFuncionario")), QStringLiteral("CAIO"));
        QTest::mouseClick(clock->findChild<QAbstractButton*>(QStringLiteral("BtMontarFolhaPonto")), Qt::LeftButton);
        office->steps.on(QStringLiteral("Visualizador de Relatório"), [&](QWidget* viewer) {
            office->steps.on(QStringLiteral("Enviar E-mail"), [&](QWidget* mail) {
                auto* pages = mail->findChild<QTabWidget*>(QStringLiteral("Paginas"));
                showTab(pages, QStringLiteral("Configuração do Email [ Todos da Rede ]"));
                typeOverAsAPerson(mail->findChild<QLineEdit*>(QStringLiteral("edtPorta")), QString::number(provider.port()));
                choose(mail->findChild<QComboBox*>(QStringLiteral("CbSeguranca")), QStringLiteral("STARTTLS (porta 587 ou 25)"));
                QTest::mouseClick(mail->findChild<QAbstractButton*>(QStringLiteral("Gravar")), Qt::LeftButton);
                showTab(pages, QStringLiteral("Dados Destino"));
                attachFile(*office, mail, attachment);
                QTest::keyClicks(mail->findChild<QWidget*>(QStringLiteral("Destino")), QStringLiteral("contador@escr.com.br"));
                typeOverAsAPerson(mail->findChild<QLineEdit*>(QStringLiteral("Assunto")), QStringLiteral("Folha de ponto do CAIO"));
                const int boxesBefore = int(office->boxes.texts.size());
                QTest::mouseClick(mail->findChild<QAbstractButton*>(QStringLiteral("BtEnviar")), Qt::LeftButton);
                // Refused: the certificate named, both ways out told, the
                // mail still in its window, nothing sent nor kept as sent.
                const QStringList told = office->boxes.texts.mid(boxesBefore);
                ASSERT_EQ(told.size(), 1) << told.join(u'\n').toStdString();
                // (Its first word names the user logged in last in this
                // process, as the header says.)
                EXPECT_TRUE(told[0].contains(QStringLiteral(", o certificado do servidor SMTP 127.0.0.1:") + QString::number(provider.port())
                                             + QStringLiteral(" é autoassinado")))
                    << told[0].toStdString();
                for (const char* part : {"nada foi enviado e a senha não saiu desta estação", "O email continua nesta janela",
                                         "campo \"Servidor SMTP\"", "\"Não verificar o certificado do servidor de email\"",
                                         "página \"Micro Local\""})
                    EXPECT_TRUE(told[0].contains(QString::fromUtf8(part))) << part;
                EXPECT_TRUE(mail->isVisible());
                EXPECT_TRUE(waitFor([&] { return provider.handshakeFailed(); }));
                EXPECT_FALSE(provider.dialogue().join(u'\n').contains(QStringLiteral("AUTH"))) << provider.dialogue().join(u'\n').toStdString();
                EXPECT_EQ(queryRows(server.ZivaraRede, QStringLiteral("select count(*) from email")).value(0), mailsBefore);
                EXPECT_EQ(mail->findChild<QLineEdit*>(QStringLiteral("Assunto"))->text(), QStringLiteral("Folha de ponto do CAIO"));
                keepPicture(mail, QStringLiteral("email-certificado.png"));
                refused = true;
                // "Enviar" again, the option turned on at the question.
                showTab(pages, QStringLiteral("Dados Destino"));
                QTest::mouseClick(mail->findChild<QAbstractButton*>(QStringLiteral("BtEnviar")), Qt::LeftButton);
                resent = !mail->isVisible();
                if (mail->isVisible())
                    mail->close();
            });
            QTest::mouseClick(viewer->findChild<QAbstractButton*>(QStringLiteral("Email")), Qt::LeftButton);
            viewer->close();
        });
        QTest::mouseClick(clock->findChild<QAbstractButton*>(QStringLiteral("Preview")), Qt::LeftButton);
    });
    pressMenu(*office, "PgAdicional", "BtMenuPonto");
    ASSERT_TRUE(waitFor([&] { return refused; })) << office->boxes.texts.join(u'\n').toStdString();
    ASSERT_TRUE(waitFor([&] { return resent; })) << office->boxes.texts.join(u'\n').toStdString();
    EXPECT_EQ(office->boxes.unanswered(), 0);
    if (QWidget* clock = shownTitled(QStringLiteral("Ponto Eletrônico")))
        QTest::keyClick(clock, Qt::Key_Escape);
    // Received once, inside the TLS, with both files.
    const QStringList said = provider.dialogue();
    EXPECT_EQ(said.filter(QStringLiteral("[tls] AUTH LOGIN")).size(), 1) << said.join(u'\n').toStdString();
    EXPECT_EQ(said.filter(QRegularExpression(QStringLiteral("DATA$"))).size(), 1) << said.join(u'\n').toStdString();
    const QByteArray kept = provider.message();
    EXPECT_TRUE(kept.contains("filename=\"pdfrel.pdf\"") && kept.contains("filename=\"tabela-2027.csv\"")) << kept.left(600).toStdString();
    EXPECT_TRUE(kept.contains(attached.toBase64().left(40))) << kept.left(600).toStdString();
    EXPECT_EQ(queryRows(server.ZivaraRede, QStringLiteral("select count(*) from email where assunto='Folha de ponto do CAIO'")),
              QStringList{QStringLiteral("1")});

    // The server's counter, with the simulated fiscal printer and the TEF
    // manager: the messenger's list goes to the task bar while it is open
    // and comes back when it closes. The printer is taken by a new start.
    chooseDialUpTef(*office);
    chooseFiscalPrinter(*office, QStringLiteral("Bematech - MP2100 TH FI"));
    {
        const ProgramPort serverPort(machine.port());
        office.reset();
        office = std::make_unique<ShopStart>(serverFolder.path());
        ASSERT_TRUE(office->start(QStringLiteral("gerente"), QStringLiteral("segredo1")))
            << office->steps.titles.join(u'\n').toStdString() << office->boxes.texts.join(u'\n').toStdString();
    }
    // The manager's alert, still pending, shows at his login and puts his
    // list away; the list beto has open stays in sight.
    if (QWidget* pending = alertList())
        pending->close();
    QList<QWidget*> shown, away;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QStringLiteral("SinaloUsuario") && w->isVisible())
            (w->isMinimized() ? away : shown) << w;
    ASSERT_FALSE(shown.isEmpty());
    const auto minimised = [](const QList<QWidget*>& lists, bool state) {
        return std::all_of(lists.begin(), lists.end(), [state](QWidget* w) { return w->isMinimized() == state; });
    };
    setTaxRegister(*office, QStringLiteral("01"), QStringLiteral("18"));
    QWidget* counter = openCounter(*office);
    ASSERT_NE(counter, nullptr) << office->boxes.texts.join(u'\n').toStdString();
    EXPECT_TRUE(minimised(shown, true));
    keepPicture(counter, QStringLiteral("balcao-escritorio.png"));
    office->boxes.queue("SIM");
    counter->close();
    ASSERT_TRUE(waitFor([&] { return !counter->isVisible(); })) << office->boxes.texts.join(u'\n').toStdString();
    // Back as they were: the counter restores only what it put away.
    EXPECT_TRUE(minimised(shown, false)) << office->boxes.texts.join(u'\n').toStdString();
    EXPECT_TRUE(minimised(away, true));
    attend(*office, false);
}

} // namespace
