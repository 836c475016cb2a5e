/*
 * Tests how the program chooses and reaches its database server, with the setup window's controls
 * looked up by object name and the logic reached through hub.networkLocation(). Location lines in
 * Zivara.ini, the password in varsql.ini and the ZIVARA_PORTA variable are the inputs; settings,
 * connection fields, accounts on the test server and scripted message boxes are what is checked.
 * Accounts, environment variables and the box script outlive a single form, so tests that change
 * them have to put them back. The later tests cover the workstation account, refused passwords and
 * first starts that cannot get a server running.
 */
#include "fixtures.h"
#include "testserver.h"
#include "platform/db/localserver.h"
#include "platform/os/files.h"
#include "platform/os/machine.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "realhub.h"
#include "shell/hub/networklocation.h"
#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>
#include <thread>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace testing_support;
using shell::TFormDazivid;

namespace {

// Shares its short name with shell::NetworkLocation, the class under test, which is why the static
// calls below carry the shell:: qualifier: unqualified, the name means this fixture.
class NetworkLocation : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Boxes, queued answers and the end request live outside the form; cleared on both sides,
        // a test neither inherits them nor leaves them behind.
        ui::MessageBoxScript::clear();
        ui::clearProgramEnd();
    }
    void TearDown() override
    {
        ui::MessageBoxScript::clear();
        ui::clearProgramEnd();
    }
    QStringList captionsShown() const
    {
        QStringList c;
        for (const auto& b : ui::MessageBoxScript::shown())
            c << b.caption;
        return c;
    }
};

TEST_F(NetworkLocation, FirstStartShowsTheSetupWindowAndSingleMachineWritesLocalIp)
{
    TestProgramFolder folder;
    TFormDazivid hub(folder.path());
    bool windowShown = false;
    whenShown([&] {
        // findChild matches the object name given to the control and returns null when there is
        // none, so these strings must follow any renaming in the window.
        windowShown = hub.isVisible() && hub.findChild<QFrame*>(QStringLiteral("PnConfigSql"))->isVisible()
            && hub.windowTitle() == QStringLiteral("Configuração de Localização dos Dados");
        EXPECT_EQ(hub.findChild<QComboBox*>(QStringLiteral("UsaRede"))->currentText(), QStringLiteral("Não"));
        EXPECT_FALSE(hub.findChild<QLineEdit*>(QStringLiteral("IpServidor"))->isVisible());
        hub.findChild<QPushButton*>(QStringLiteral("GravarRede"))->click();
    });
    hub.networkLocation().ShowNetworkSetup(0, QStringLiteral("CRIACAO"));
    EXPECT_TRUE(windowShown);
    EXPECT_FALSE(hub.isVisible());
    EXPECT_EQ(os::readFirstLine(folder.file(QStringLiteral("Zivara.ini"))).value_or(QString()), QStringLiteral("LOCAL IP"));
    EXPECT_EQ(hub.setting(QStringLiteral("TipoMicro")), QStringLiteral("UNICO"));
}

TEST_F(NetworkLocation, WorkstationChoiceNeedsAnAddressThatAnswers)
{
    TestProgramFolder folder;
    TFormDazivid hub(folder.path());
    whenShown([&] {
        hub.findChild<QComboBox*>(QStringLiteral("UsaRede"))->setCurrentText(QStringLiteral("Sim"));
        // Answering "Sim" to the network and "Não" to being the server is what brings up the
        // address field; the clicks that follow depend on it.
        hub.findChild<QComboBox*>(QStringLiteral("EsteMicroServidor"))->setCurrentText(QStringLiteral("Não"));
        EXPECT_TRUE(hub.findChild<QLineEdit*>(QStringLiteral("IpServidor"))->isVisible());
        hub.findChild<QPushButton*>(QStringLiteral("GravarRede"))->click();  // empty address: refused
        hub.findChild<QLineEdit*>(QStringLiteral("IpServidor"))->setText(QStringLiteral("127.0.0.1:1"));
        hub.findChild<QPushButton*>(QStringLiteral("GravarRede"))->click();  // nothing answers there: refused
        hub.findChild<QLineEdit*>(QStringLiteral("IpServidor"))->setText(QStringLiteral("127.0.0.1:%1").arg(testServerPort()));
        hub.findChild<QPushButton*>(QStringLiteral("GravarRede"))->click();  // no database password: the server refuses
        // Written while the window is still open: the next click succeeds, so the password file is
        // read again on saving and not just when the window opens.
        folder.writeFile(QStringLiteral("varsql.ini"),
                         "senha:" + shell::NetworkLocation::EncodeStoredPassword(QStringLiteral("s3nha")).toLatin1() + "\r\n");
        hub.findChild<QPushButton*>(QStringLiteral("GravarRede"))->click();
    });
    // Runs before the callback above although it stands below it: the account must already have
    // its password when the third click is refused for lacking one.
    ASSERT_TRUE(db::LocalServer(QString(), testServerPort()).openToWorkstations({}, QStringLiteral("s3nha"), {folder.base()}));
    hub.networkLocation().ShowNetworkSetup(0, QStringLiteral("CRIACAO"));
    // The account belongs to the server and not to the program folder, so removing the folder
    // would leave it for later tests.
    serverExec(QStringLiteral("drop user if exists 'zivara'@'%'"));
    // One caption per refused click, in order: no address, no answer, no password. The fourth
    // click adds none.
    EXPECT_EQ(captionsShown(), (QStringList{QStringLiteral("Atenção"), QStringLiteral("Erro de Acesso a Rede (02C)!!!"),
                                            QStringLiteral("Acesso Recusado pelo Servidor")}));
    EXPECT_EQ(ui::MessageBoxScript::shown()[0].text, QStringLiteral("É Necessário colocar o Endereço IP do Servidor"));
    EXPECT_TRUE(ui::MessageBoxScript::shown()[2].text.contains(QStringLiteral("falta nesta estação a senha do banco de dados")))
        << ui::MessageBoxScript::shown()[2].text.toStdString();
    EXPECT_TRUE(ui::MessageBoxScript::shown()[2].text.contains(QStringLiteral("Senha do Banco de Dados")));
    // Each refusal names the next step: the server made "Servidor" on its own window first.
    for (const size_t box : {size_t(1), size_t(2)})
        EXPECT_TRUE(ui::MessageBoxScript::shown()[box].text.contains(
            QStringLiteral("\"Sim\" a \"Este micro será o Servidor ?\"")))
            << ui::MessageBoxScript::shown()[box].text.toStdString();
    EXPECT_EQ(hub.ZivaraRede.user, QStringLiteral("zivara"));
    const QString line = os::readFirstLine(folder.file(QStringLiteral("Zivara.ini"))).value_or(QString());
    EXPECT_EQ(line, QStringLiteral("REDE IPSERVIDOR=127.0.0.1:%1  IPLOCAL=").arg(testServerPort()) + hub.setting(QStringLiteral("IpLocal")));
    EXPECT_EQ(shell::NetworkLocation::ParseServerAddress(line), QStringLiteral("127.0.0.1:%1").arg(testServerPort()));
}

TEST_F(NetworkLocation, LocationLinesGiveTheMachineRole)
{
    struct Case {
        const char* name;
        QString line;
        const char* role;
        const char* serverAddress;
    };
    const QString local = os::firstIpAddress();
    const Case cases[] = {
        {"single machine", QStringLiteral("LOCAL IP"), "UNICO", ""},
        {"server", QStringLiteral("SERVIDOR IP"), "SERVIDOR", ""},
        {"workstation naming this machine", QStringLiteral("REDE IPSERVIDOR=") + local + QStringLiteral("  IPLOCAL=") + local,
         "SERVIDOR", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestProgramFolder folder;
        folder.writeLocation(c.line);
        TFormDazivid hub(folder.path());
        ASSERT_TRUE(hub.FormCreate());
        EXPECT_EQ(hub.setting(QStringLiteral("TipoMicro")), QLatin1String(c.role));
        EXPECT_EQ(hub.setting(QStringLiteral("IpServidor")), QLatin1String(c.serverAddress));
        EXPECT_TRUE(hub.ZivaraRede.connected());
        EXPECT_TRUE(hub.ZivaraLocal.connected());
        EXPECT_TRUE(hub.Tmp.connected());
        EXPECT_EQ(serverValue(QStringLiteral("select count(*) from information_schema.schemata where schema_name in ('%1', '%1tmp')")
                                  .arg(folder.base())),
                  QStringLiteral("2"));
        EXPECT_FALSE(hub.setting(QStringLiteral("DataDisplay")).isEmpty()) << "the server date is read after connecting";
    }
    EXPECT_EQ(shell::NetworkLocation::ParseServerAddress(QStringLiteral("REDE IPSERVIDOR=10.0.0.5  IPLOCAL=10.0.0.9")),
              QStringLiteral("10.0.0.5"));
}

TEST_F(NetworkLocation, VendorServerWordIsNoted)
{
    TestProgramFolder folder;
    folder.writeLocation(QStringLiteral("LOCAL IP SERVZIVARA"));
    TFormDazivid hub(folder.path());
    ASSERT_TRUE(hub.FormCreate());
    EXPECT_EQ(hub.setting(QStringLiteral("ServidorZivara")), QStringLiteral("S"));
}

TEST_F(NetworkLocation, UnreachableServerWithOfflineMarkerWorksAlone)
{
    TestProgramFolder folder;
    // Nothing is expected to listen on port 1 of this machine, so the server counts as unreachable
    // without any other computer being involved.
    folder.writeLocation(QStringLiteral("REDE IPSERVIDOR=127.0.0.1:1  IPLOCAL=10.9.9.9"));
    folder.writeFile(QStringLiteral("caixaoff.ini"), "");
    TFormDazivid hub(folder.path());
    ASSERT_TRUE(hub.FormCreate());
    EXPECT_TRUE(ui::MessageBoxScript::shown().empty());
    EXPECT_EQ(hub.setting(QStringLiteral("CaixaOffAtivado")), QStringLiteral("T"));
    // The server's address stays known, for the synchronisation at login.
    EXPECT_EQ(hub.setting(QStringLiteral("IpServidor")), QStringLiteral("127.0.0.1:1"));
    EXPECT_TRUE(hub.ZivaraRede.connected());
    EXPECT_EQ(hub.ZivaraRede.host, hub.ZivaraLocal.host);
}

TEST_F(NetworkLocation, UnreachableServerWithoutMarkerAsksAndNaoEndsTheProgram)
{
    TestProgramFolder folder;
    folder.writeLocation(QStringLiteral("REDE IPSERVIDOR=127.0.0.1:1  IPLOCAL=10.9.9.9"));
    TFormDazivid hub(folder.path());
    ui::MessageBoxScript::queue(QStringLiteral("NAO"));
    EXPECT_THROW(hub.FormCreate(), ui::EndProgram);
    EXPECT_EQ(captionsShown(), (QStringList{QStringLiteral("Atenção (02X) !!!"), QStringLiteral("Erro de Acesso a Rede (01) !!!")}));
    EXPECT_EQ(ui::MessageBoxScript::shown()[1].kind, QStringLiteral("?"));
    EXPECT_TRUE(ui::MessageBoxScript::shown()[1].text.startsWith(
        QStringLiteral("Não consigo Acessar o Servidor de Endereço IP = [127.0.0.1:1], para resolver")));
}

TEST_F(NetworkLocation, SimOpensTheSetupWindowAndTheSavedLocationIsUsed)
{
    TestProgramFolder folder;
    folder.writeLocation(QStringLiteral("REDE IPSERVIDOR=127.0.0.1:1  IPLOCAL=10.9.9.9"));
    TFormDazivid hub(folder.path());
    ui::MessageBoxScript::queue(QStringLiteral("SIM"));
    // The window is opened from inside FormCreate this time, after the queued "SIM", so the
    // callback must be in place before FormCreate starts.
    whenShown([&] {
        EXPECT_TRUE(hub.findChild<QFrame*>(QStringLiteral("PnConfigSql"))->isVisible());
        hub.findChild<QComboBox*>(QStringLiteral("UsaRede"))->setCurrentText(QStringLiteral("Não"));
        hub.findChild<QPushButton*>(QStringLiteral("GravarRede"))->click();
    });
    EXPECT_TRUE(hub.FormCreate());
    EXPECT_EQ(hub.setting(QStringLiteral("TipoMicro")), QStringLiteral("UNICO"));
    EXPECT_EQ(os::readFirstLine(folder.file(QStringLiteral("Zivara.ini"))).value_or(QString()), QStringLiteral("LOCAL IP"));
}

// Connects to the test server as the workstations' account.
bool connectAsWorkstation(db::Connection& c, const QString& database, const QString& password)
{
    c.host = testServerHost();
    c.port = testServerPort();
    c.user = QStringLiteral("zivara");
    c.password = password;
    c.database = database;
    // Two seconds bound the attempt, so a server that does not answer cannot hold up the test.
    c.connectTimeoutSeconds = 2;
    return c.connect();
}

// Uses a connection object that lives only for the call, so it tries a login without disturbing a
// connection the caller has open.
bool workstationLogsIn(const QString& database, const QString& password)
{
    db::Connection c;
    return connectAsWorkstation(c, database, password);
}

TEST_F(NetworkLocation, WorkstationsReachTheServerOnlyThroughTheirAccount)
{
    TestProgramFolder server;
    TestProgramFolder other;
    ASSERT_TRUE(serverExec(QStringLiteral("create database `%1`").arg(server.base())));
    ASSERT_TRUE(serverExec(QStringLiteral("create database `%1`").arg(other.base())));
    // What an older version left: root open to the network without a password.
    ASSERT_TRUE(serverExec(QStringLiteral("create user if not exists 'root'@'%'")));

    // The server starts without a database password: root stays on this
    // machine and no workstation account exists.
    server.writeLocation(QStringLiteral("SERVIDOR IP"));
    {
        TFormDazivid hub(server.path());
        ASSERT_TRUE(hub.FormCreate());
        ASSERT_EQ(hub.setting(QStringLiteral("TipoMicro")), QStringLiteral("SERVIDOR"));
    }
    // Zero covers both rules at once: root@% created above is gone, and no zivara@% was made.
    EXPECT_EQ(serverValue(QStringLiteral("select count(*) from mysql.user where host = '%' and user in ('root', 'zivara')")),
              QStringLiteral("0"));

    // With a password the account reaches the program's databases and
    // nothing else.
    db::LocalServer local(QString(), testServerPort());
    // The last argument lists the databases the account may use; only the server's own is in it.
    ASSERT_TRUE(local.openToWorkstations({}, QStringLiteral("s3nha"), {server.base()})) << qPrintable(local.lastError());
    {
        db::Connection c;
        ASSERT_TRUE(connectAsWorkstation(c, server.base(), QStringLiteral("s3nha"))) << qPrintable(c.lastErrorText());
        // The account may create tables and write rows in its own database; a table in the other
        // database, a new database and a look at the user table are refused.
        EXPECT_TRUE(c.execute(QStringLiteral("create table t (recno int)")).ok);
        EXPECT_TRUE(c.execute(QStringLiteral("insert into t values (1)")).ok);
        EXPECT_FALSE(c.execute(QStringLiteral("create table `%1`.t (recno int)").arg(other.base())).ok);
        EXPECT_FALSE(c.execute(QStringLiteral("create database `%1x`").arg(other.base())).ok);
        db::Query q(&c);
        EXPECT_FALSE(q.open(QStringLiteral("select user from mysql.user")));
        EXPECT_FALSE(workstationLogsIn(server.base(), QString())) << "never without the password";
    }

    // A workstation with the password file logs in as that account.
    TestProgramFolder station;
    station.writeLocation(QStringLiteral("REDE IPSERVIDOR=127.0.0.1:%1  IPLOCAL=10.9.9.9").arg(testServerPort()));
    // The station's folder has a name of its own; its network database is the server's.
    {
        TFormDazivid hub(station.path());
        hub.ZivaraRede.database = server.base();
        // The form already exists when the file is written, so ReadDatabasePasswordFile has to be
        // called by hand afterwards; the settings are filled in by hand too, because FormCreate is
        // not run here.
        station.writeFile(QStringLiteral("varsql.ini"),
                          "senha:" + shell::NetworkLocation::EncodeStoredPassword(QStringLiteral("s3nha")).toLatin1() + "\r\n");
        hub.setSetting(QStringLiteral("IpServidor"), QStringLiteral("127.0.0.1:%1").arg(testServerPort()));
        hub.setSetting(QStringLiteral("IpLocal"), QStringLiteral("10.9.9.9"));
        hub.networkLocation().ReadDatabasePasswordFile();
        EXPECT_EQ(hub.ZivaraRede.user, QStringLiteral("zivara"));
        EXPECT_EQ(hub.ZivaraLocal.user, QStringLiteral("root")) << "the workstation's own server keeps its account";
        hub.ZivaraRede.host = hub.setting(QStringLiteral("IpServidor"));
        EXPECT_TRUE(hub.ZivaraRede.connect()) << qPrintable(hub.ZivaraRede.lastErrorText());
    }

    // Without a password the workstation is told what to do; "Não" ends it.
    QFile::remove(station.file(QStringLiteral("varsql.ini")));
    // Called without a password, openToWorkstations withdraws the account instead of leaving one
    // that opens without a password.
    ASSERT_TRUE(local.openToWorkstations({}, QString(), {server.base()}));
    EXPECT_FALSE(workstationLogsIn(server.base(), QStringLiteral("s3nha"))) << "the account went with the password";
    {
        // The location line still names the live test server, so the address answers and only the
        // login fails. That gives the single box about refused access, not the two boxes of an
        // unreachable address.
        TFormDazivid hub(station.path());
        ui::MessageBoxScript::queue(QStringLiteral("NAO"));
        EXPECT_THROW(hub.FormCreate(), ui::EndProgram);
        ASSERT_EQ(captionsShown(), QStringList{QStringLiteral("Acesso Recusado pelo Servidor")});
        EXPECT_EQ(ui::MessageBoxScript::shown()[0].kind, QStringLiteral("?"));
        EXPECT_TRUE(ui::MessageBoxScript::shown()[0].text.contains(QStringLiteral("falta nesta estação a senha do banco de dados")))
            << ui::MessageBoxScript::shown()[0].text.toStdString();
    }

    // A password here that is not the server's is told as such.
    ASSERT_TRUE(local.openToWorkstations({}, QStringLiteral("s3nha"), {server.base()}));
    // Server and station now hold different passwords, s3nha and outra, so the text must differ
    // from the one for a missing password.
    station.writeFile(QStringLiteral("varsql.ini"),
                      "senha:" + shell::NetworkLocation::EncodeStoredPassword(QStringLiteral("outra")).toLatin1() + "\r\n");
    {
        TFormDazivid hub(station.path());
        // The box of the previous refusal is still recorded; without this, shown()[0] would be the
        // old one and the caption list would hold two.
        ui::MessageBoxScript::clear();
        ui::MessageBoxScript::queue(QStringLiteral("NAO"));
        EXPECT_THROW(hub.FormCreate(), ui::EndProgram);
        ASSERT_EQ(captionsShown(), QStringList{QStringLiteral("Acesso Recusado pelo Servidor")});
        EXPECT_TRUE(ui::MessageBoxScript::shown()[0].text.contains(
            QStringLiteral("recusou a senha do banco de dados gravada nesta estação: ela não é a senha do Servidor")))
            << ui::MessageBoxScript::shown()[0].text.toStdString();
    }
    ASSERT_TRUE(local.openToWorkstations({}, QString(), {server.base()}));
}

// The server machine's new database password goes to its file only once the
// server took it: refused, the file keeps the password in force, the user is
// told and the program goes on.
TEST_F(NetworkLocation, APasswordTheServerRefusesIsNotWritten)
{
    TestProgramFolder server;
    ASSERT_TRUE(serverExec(QStringLiteral("create database `%1`").arg(server.base())));
    server.writeLocation(QStringLiteral("SERVIDOR IP"));
    TFormDazivid hub(server.path());
    ASSERT_TRUE(hub.FormCreate());
    ASSERT_EQ(hub.setting(QStringLiteral("TipoMicro")), QStringLiteral("SERVIDOR"));
    // isHidden tells whether the field itself was hidden; isVisible would also be false for any
    // control while its window is not on screen.
    ASSERT_TRUE(hub.findChild<QLineEdit*>(QStringLiteral("IpServidor"))->isHidden());
    const QString file = server.file(QStringLiteral("varsql.ini"));
    // Any earlier file is removed so that its absence at the end can only mean that nothing was
    // written.
    QFile::remove(file);
    // Root of the server does not log in with what the program holds.
    hub.ZivaraLocal.password = QStringLiteral("nao-e-esta");

    hub.findChild<QLineEdit*>(QStringLiteral("SenhaBD"))->setText(QStringLiteral("n0va"));
    ui::MessageBoxScript::queue(QStringLiteral("SIM"));
    EXPECT_NO_THROW(hub.findChild<QPushButton*>(QStringLiteral("BtGravarSenha"))->click());
    EXPECT_FALSE(ui::programEndRequested());
    EXPECT_FALSE(QFile::exists(file));
    ASSERT_EQ(ui::MessageBoxScript::shown().size(), 2u);
    EXPECT_TRUE(ui::MessageBoxScript::shown()[1].text.contains(QStringLiteral("recusou a nova senha (o acesso das estações)")))
        << qPrintable(ui::MessageBoxScript::shown()[1].text);
    hub.ZivaraLocal.password.clear();
}

TEST_F(NetworkLocation, PasswordFileForms)
{
    const QString enc = shell::NetworkLocation::EncodeStoredPassword(QStringLiteral("s3gr3d0"));
    EXPECT_NE(enc, QStringLiteral("s3gr3d0"));
    EXPECT_EQ(shell::NetworkLocation::DecodeStoredPassword(enc), QStringLiteral("s3gr3d0"));
    struct Case {
        const char* name;
        QByteArray content;   // empty: no file
        const char* password;
        const char* user;
    };
    // An encoded line may stand bare or after senha:, and usuario: is encoded as well; without
    // usuario: the user is root. The row with empty content creates no file and must give an empty
    // password.
    const Case cases[] = {
        {"no file", {}, "", "root"},
        {"encoded line", enc.toLatin1() + "\r\n", "s3gr3d0", "root"},
        {"senha form with user", "senha:" + enc.toLatin1() + "\r\nusuario:" + shell::NetworkLocation::EncodeStoredPassword(QStringLiteral("caixa")).toLatin1() + "\r\n",
         "s3gr3d0", "caixa"},
        {"senha form alone", "senha:" + enc.toLatin1() + "\r\n", "s3gr3d0", "root"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestProgramFolder folder;
        const QString file = folder.file(QStringLiteral("varsql.ini"));
        if (!c.content.isEmpty()) {
            // As older versions left it: readable by every user.
            folder.writeFile(QStringLiteral("varsql.ini"), c.content);
            // Sets rw-r--r-- explicitly, so the starting point does not depend on the umask of the
            // test run.
            QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
        }
        TFormDazivid hub(folder.path());
        hub.networkLocation().ReadDatabasePasswordFile();
        if (!c.content.isEmpty()) {
            // The mask keeps just the read bits of group and others. Starting from 0644 both were
            // set; once the file has been read none may be left, so reading it also tightens the
            // permissions.
            EXPECT_EQ(QFile::permissions(file) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions{});
        }
        EXPECT_EQ(hub.ZivaraLocal.password, QLatin1String(c.password));
        EXPECT_EQ(hub.Tmp.password, QLatin1String(c.password));
        EXPECT_EQ(hub.ZivaraLocal.user, QLatin1String(c.user));
        EXPECT_EQ(hub.setting(QStringLiteral("UsuarioLocal")), QLatin1String(c.user));
    }
}

// Another program on a port: it takes each connection and closes it at once,
// as a program that speaks no MySQL does.
class PortHolder {
public:
    // A port of 0, left by the empty initialiser, lets the kernel pick a free one, and getsockname
    // then tells which. If bind or listen fails, port_ stays 0 and accept fails at once, so the
    // thread ends by itself.
    PortHolder()
    {
        // Close-on-exec keeps the socket out of programs started by this process; an inherited
        // copy would go on holding the port after the destructor.
        socket_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (::bind(socket_, reinterpret_cast<sockaddr*>(&address), size) == 0 && ::listen(socket_, 8) == 0
            && ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &size) == 0)
            port_ = ntohs(address.sin_port);
        // Taking and closing connections makes a client see a quick disconnect; if they were left
        // in the queue, it would wait for a greeting that never comes.
        taker_ = std::thread([this] {
            for (int c; (c = ::accept(socket_, nullptr, nullptr)) >= 0;)
                ::close(c);
        });
    }
    // The order matters: shutdown makes the blocked accept return with an error on Linux, join
    // waits for the thread to leave its loop, and only then is the descriptor closed. Closing
    // first could hand the number to another file while the thread still uses it, and destroying
    // an unjoined thread would end the process.
    ~PortHolder()
    {
        ::shutdown(socket_, SHUT_RDWR);
        taker_.join();
        ::close(socket_);
    }
    unsigned port() const { return port_; }

private:
    int socket_ = -1;
    unsigned port_ = 0;
    // The thread captures this. As std::thread cannot be copied and the class declares a
    // destructor, objects can be neither copied nor moved, so the pointer stays valid.
    std::thread taker_;
};

// The first start on a port another program holds says so, naming the port
// and how to give the folder another, and not that the server program is
// missing.
TEST_F(NetworkLocation, APortHeldByAnotherProgramIsToldAsSuch)
{
    // Declared first and therefore destroyed last: the port stays taken for the whole test.
    PortHolder other;
    ASSERT_GT(other.port(), 0u);
    TestProgramFolder folder;
    // The environment belongs to the whole process, so the former value is kept and put back
    // before the checks, where a failed ASSERT would leave the test.
    const QByteArray portBefore = qgetenv("ZIVARA_PORTA");
    qputenv("ZIVARA_PORTA", QByteArray::number(other.port()));
    {
        db::LocalServer server(folder.path(), other.port());
        // Seeding comes before the start so that it gets as far as the port; a data folder that
        // cannot be made has a message of its own, tested below.
        seedDataFolder(server);
        TFormDazivid hub(folder.path());
        EXPECT_THROW(hub.networkLocation().StartMySqlClient(), ui::QuietAbort);
    }
    qputenv("ZIVARA_PORTA", portBefore);
    ASSERT_EQ(ui::MessageBoxScript::shown().size(), 1u);
    const QString text = ui::MessageBoxScript::shown()[0].text;
    EXPECT_TRUE(text.contains(QStringLiteral("a porta %1 desta máquina está ocupada por outro programa").arg(other.port())))
        << qPrintable(text);
    // The proposed port is the held one plus one: with 40001 taken the text must contain
    // ZIVARA_PORTA=40002.
    EXPECT_TRUE(text.contains(QStringLiteral("ZIVARA_PORTA=%1 (veja o README)").arg(other.port() + 1))) << qPrintable(text);
    EXPECT_FALSE(text.contains(QStringLiteral("não encontrei"))) << qPrintable(text);
}

// A first start whose server's data folder cannot be made (here the
// folder's "mysql" is a file) says what failed, in which folder and what
// to do, and neither that the server program is missing nor to read a log
// the server never wrote.
TEST_F(NetworkLocation, AFirstStartWhoseDataFolderCannotBeMadeSaysWhereAndWhatToDo)
{
    TestProgramFolder folder;
    // A plain file under the name of the needed directory blocks its creation even when the tests
    // run as root, which taking away write permission would not do.
    folder.writeFile(QStringLiteral("mysql"), "not a folder");
    // The port has to be free here, or the start might stop at an occupied port instead.
    const unsigned port = freePort();
    const QByteArray portBefore = qgetenv("ZIVARA_PORTA");
    qputenv("ZIVARA_PORTA", QByteArray::number(port));
    {
        TFormDazivid hub(folder.path());
        EXPECT_THROW(hub.networkLocation().StartMySqlClient(), ui::QuietAbort);
    }
    qputenv("ZIVARA_PORTA", portBefore);
    ASSERT_EQ(ui::MessageBoxScript::shown().size(), 1u);
    const QString text = ui::MessageBoxScript::shown()[0].text;
    // Built only to ask for the two paths; it gets the same folder and port as the start, so that
    // the names in the message match.
    const db::LocalServer server(folder.path(), port);
    EXPECT_TRUE(text.contains(QStringLiteral("não foi possível criar a pasta de dados do servidor desta pasta (") + server.dataFolder()))
        << qPrintable(text);
    EXPECT_TRUE(text.contains(QStringLiteral("permissão de escrita em ") + server.mysqlFolder())) << qPrintable(text);
    EXPECT_TRUE(text.contains(QStringLiteral("mariadb-install-db"))) << qPrintable(text);
    EXPECT_FALSE(text.contains(QStringLiteral("não encontrei"))) << qPrintable(text);
    EXPECT_FALSE(text.contains(QStringLiteral("registro"))) << qPrintable(text);
}

} // namespace
