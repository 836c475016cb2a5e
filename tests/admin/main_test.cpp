// The whole program: started as a user starts it on an empty folder it
// reaches the login on top of the main menu; driven in-process, the first
// password opens the menu.
#include "fixtures.h"
#include "testserver.h"
#include "admin/senhaen.h"
#include "admin/admin_api.h"
#include "data/genericodb.h"
#include "platform/db/connection.h"
#include "platform/db/localserver.h"
#include "platform/db/query.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "shell/menu/menuprincipal.h"
#include "shell/menu/screens.h"
#include "shell/routines/text.h"
#include "shell/cfg.h"
#include "shell/hub/clock.h"
#include "waitfor.h"
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

QString programPath()
{
    const QString given = qEnvironmentVariable("ZIVARA_PROGRAM");
    if (!given.isEmpty())
        return given;
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../zivara");
}

bool waitFor(const std::function<bool()>& condition, int seconds)
{
    return testing_support::waitFor(condition, seconds * 1000);
}

// A value of the program's own database, read as root (empty when it
// cannot be read yet).
QString programValue(unsigned port, const QString& rootPassword, const QString& database, const QString& sql)
{
    db::Connection c;
    c.host = QStringLiteral("127.0.0.1");
    c.port = port;
    c.password = rootPassword;
    c.database = database;
    c.connectTimeoutSeconds = 1;
    if (!c.connect())
        return {};
    db::Query q(&c);
    if (!q.open(sql) || q.isEmpty())
        return {};
    return q.field(0).asString();
}

TEST(Program, StartsOnAnEmptyFolderAndWaitsAtTheLogin)
{
    ASSERT_TRUE(QFile::exists(programPath())) << qPrintable(programPath());
    QTemporaryDir parent(QDir::tempPath() + QStringLiteral("/zivara-login-XXXXXX"));
    const QString folder = parent.path() + QStringLiteral("/balcao");
    QDir().mkpath(folder);
    {
        QFile ini(folder + QStringLiteral("/Zivara.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("LOCAL IP\r\n");
    }
    const unsigned port = freePort();
    db::LocalServer server(folder, port);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ZIVARA_PASTA"), folder);
    env.insert(QStringLiteral("ZIVARA_PORTA"), QString::number(port));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // The program's own server, installed and started from nothing as on a
    // first start, on its own settings.
    env.insert(QStringLiteral("ZIVARA_PACING"), QStringLiteral("0"));
    QProcess program;
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(programPath(), {});
    ASSERT_TRUE(program.waitForStarted());

    // The installation support ran while the hub was created; the tables
    // were built; the login prepared itself (it marks the company logo as
    // not defined) and waits for the user.
    // Each wait ends at its event, or when the program ended before it.
    const auto running = [&] { return program.state() == QProcess::Running; };
    const auto ended = [&] {
        return QStringLiteral("the program ended (%1, code %2)")
            .arg(program.exitStatus() == QProcess::CrashExit ? QStringLiteral("crash") : QStringLiteral("exit"))
            .arg(program.exitCode());
    };
    ASSERT_TRUE(waitFor([&] { return QFile::exists(folder + QStringLiteral("/bmp/siga.bmp")) || !running(); }, 600)
                && running())
        << qPrintable(ended());
    const bool atLogin = waitFor(
        [&] {
            return !running()
                || programValue(port, server.rootPassword(), QStringLiteral("balcao"), QStringLiteral("select logodefinida from configgr"))
                       == QLatin1String("N");
        },
        600);
    ASSERT_TRUE(atLogin && running()) << "the program did not reach its login: " << qPrintable(ended());
    EXPECT_FALSE(programValue(port, server.rootPassword(), QStringLiteral("balcao"), QStringLiteral("select VersaoZivaraFi from configgr")).isEmpty());
    for (const char* name : {"imtrue.bmp", "saida.bmp", "gravar.bmp", "balcao.bmp", "fornec.bmp", "logocaixa.bmp"})
        EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/bmp/") + QLatin1String(name))) << name;
    // What the program made is its user's alone: folders, files, the
    // server's data.
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                            | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    for (const char* made : {"bmp", "bmp/siga.bmp", "mysql", "mysql/data", "mysql/senha-root.txt"})
        EXPECT_EQ(QFileInfo(folder + QLatin1Char('/') + QLatin1String(made)).permissions() & others, QFileDevice::Permissions())
            << made;
    // The first start wrote no failed statement to the audit log.
    const QString log = QStringLiteral("lg") + QDate::currentDate().toString(QStringLiteral("MMyyyy"));
    if (programValue(port, server.rootPassword(), QStringLiteral("balcao"),
                     QStringLiteral("select count(*) from information_schema.tables where table_schema='balcao' and table_name='")
                         + log + QLatin1Char('\''))
        == QLatin1String("1")) {
        EXPECT_EQ(programValue(port, server.rootPassword(), QStringLiteral("balcao"),
                               QStringLiteral("select concat('ok:', coalesce(group_concat(concat(operacao, ': ', detalhe) "
                                              "separator '\n'), '')) from ")
                                   + log
                                   + QStringLiteral(" where operacao like 'Executa Sql%' or operacao like 'System Open%' "
                                                    "or operacao like 'Localizar%' or operacao like 'Cria%Sql' "
                                                    "or operacao like 'Indexa Sql' or operacao = 'ERRO' "
                                                    "or detalhe like '%doesn''t exist%'")),
                  QStringLiteral("ok:"));
    }
    // Nobody logged in: no session row, no session marker.
    EXPECT_EQ(programValue(port, server.rootPassword(), QStringLiteral("balcao"), QStringLiteral("select count(*) from usuario")), QStringLiteral("0"));
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/ZIVARAFISCAL.txt")));
    // Still waiting at its login after all of the above.
    QCoreApplication::processEvents();
    EXPECT_EQ(program.state(), QProcess::Running) << qPrintable(ended());

    program.kill();
    program.waitForFinished();
    EXPECT_TRUE(server.stop());
}

TEST(Program, TheFirstPasswordOpensTheMainMenu)
{
    admin::registerScreens();
    shell::Screens::modalStandIns() = false;
    ui::MessageBoxScript::clear();
    ui::clearProgramEnd();
    {
        TestHub hub(QStringLiteral("prg"));
        // The installation support ran at the hub's creation.
        EXPECT_TRUE(QFile::exists(hub.folder().file(QStringLiteral("bmp/siga.bmp"))));

        shell::TMenuPrincipal menu(hub.realHub());
        data::TGenericoDb* dm = hub.dataModule();
        menu.versionCheck = [dm] {
            return dm->AtualizaVersao(QStringLiteral("ZivaraFi"), QStringLiteral("4.50.000"), QStringLiteral("configgrl"),
                                      QStringLiteral("VersaoZivaraFi"), QStringLiteral("configgr"),
                                      QStringLiteral("VersaoZivaraFi"));
        };

        // The user at the login: the first nickname and password.
        bool drove = false;
        bool menuBehind = false;
        QString caption;
        QTimer user;
        user.setInterval(50);
        QObject::connect(&user, &QTimer::timeout, [&] {
            auto* login = qobject_cast<admin::internal::TSenhaEntrada*>(QApplication::activeModalWidget());
            if (!login || drove)
                return;
            drove = true;
            caption = login->windowTitle();
            menuBehind = menu.isVisible() && !menu.button(QStringLiteral("BtMenuAcesso"))->isEnabled();
            keepPicture(login, QStringLiteral("login.png"));
            QTest::keyClicks(login->ApelidoAcesso, QStringLiteral("GERENTE"));
            QTest::keyClick(login->ApelidoAcesso, Qt::Key_Return);
            QTest::keyClicks(login->SenhaAcesso, QStringLiteral("segredo"));
            keepPicture(login, QStringLiteral("login-typed.png"));
            QTest::keyClick(login->SenhaAcesso, Qt::Key_Return);
        });
        user.start();

        menu.resize(1280, 720);
        menu.show();
        const bool loggedIn = testing_support::waitFor(
            [&] {
                return drove && menu.button(QStringLiteral("BtMenuAcesso"))->isEnabled()
                    && !qobject_cast<admin::internal::TSenhaEntrada*>(QApplication::activeModalWidget());
            },
            600000);
        user.stop();
        EXPECT_TRUE(loggedIn);
        EXPECT_EQ(caption, QStringLiteral(" Primeira Senha"));
        EXPECT_TRUE(menuBehind);
        EXPECT_TRUE(menu.isVisible());
        EXPECT_EQ(hub->setting(QStringLiteral("ApelidoUsuario")), QStringLiteral("GERENTE"));
        EXPECT_EQ(hub->setting(QStringLiteral("TipoUsuario")), QStringLiteral("SUPERVISOR"));
        EXPECT_TRUE(menu.NomeUsuario->text().contains(QStringLiteral("GERENTE")));
        EXPECT_EQ(hub->ListaDireitos.size(), dm->catalogueLines(shell::cfg::SenhaBase).size());
        EXPECT_FALSE(ui::programEndRequested());
        keepPicture(&menu, QStringLiteral("menu-after-login.png"));
        hub->clock().StopAllTimers();
    }
    ui::MessageBoxScript::clear();
    ui::clearProgramEnd();
    shell::Screens::modalStandIns() = true;
}

} // namespace
