/*
 * Tests how the TFormDazivid form finds its database server from the first line of Zivara.ini, and
 * what the user sees when that fails. Each test makes a program folder, often writes a location
 * line or a marker file there, builds the form on the folder and then calls FormCreate,
 * ShowNetworkSetup or the password reader. Message boxes are scripted: answers are queued before
 * the call and the boxes shown are read after it. Clicks in the setup window run from a whenShown
 * callback, which has to be registered before the call that opens the window.
 */
#include "fixtures.h"
#include "testserver.h"
#include "platform/os/files.h"
#include "platform/os/machine.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace testing_support;
using shell::TFormDazivid;

namespace {

class NetworkLocation : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The script and the program-end flag are global, so boxes or a requested end left by one
        // test would otherwise be seen by the next.
        ui::MessageBoxScript::clear();
        ui::clearProgramEnd();
    }
    void TearDown() override
    {
        ui::MessageBoxScript::clear();
        ui::clearProgramEnd();
    }
    // Gathers the captions in the order shown, so one comparison checks the number, the order and
    // the wording of the boxes together.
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
    // Registered ahead of ShowNetworkSetup, which returns only after the window has been dealt
    // with; windowShown proves that the callback ran at all.
    whenShown([&] {
        windowShown = hub.isVisible() && hub.PnConfigSql->isVisible()
            && hub.windowTitle() == QStringLiteral("Configuração de Localização dos Dados");
        EXPECT_EQ(hub.UsaRede->currentText(), QStringLiteral("Não"));
        EXPECT_FALSE(hub.IpServidor->isVisible());
        // Saved with the preselected answer "Não" untouched, which is what must produce the LOCAL
        // IP line and the role UNICO.
        hub.GravarRede->click();
    });
    hub.ShowNetworkSetup(0, QStringLiteral("CRIACAO"));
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
        hub.UsaRede->setCurrentText(QStringLiteral("Sim"));
        hub.EsteMicroServidor->setCurrentText(QStringLiteral("Não"));
        EXPECT_TRUE(hub.IpServidor->isVisible());
        hub.GravarRede->click();  // empty address: refused
        hub.IpServidor->setText(QStringLiteral("127.0.0.1:1"));
        hub.GravarRede->click();  // nothing answers there: refused
        // The third click is the one accepted: three clicks leave two captions below, and the
        // location line is written with this address.
        hub.IpServidor->setText(QStringLiteral("127.0.0.1:%1").arg(testServerPort()));
        hub.GravarRede->click();
    });
    hub.ShowNetworkSetup(0, QStringLiteral("CRIACAO"));
    EXPECT_EQ(captionsShown(), (QStringList{QStringLiteral("Atenção"), QStringLiteral("Erro de Acesso a Rede (02C)!!!")}));
    EXPECT_EQ(ui::MessageBoxScript::shown()[0].text, QStringLiteral("É Necessário colocar o Endereço IP do Servidor"));
    const QString line = os::readFirstLine(folder.file(QStringLiteral("Zivara.ini"))).value_or(QString());
    EXPECT_EQ(line, QStringLiteral("REDE IPSERVIDOR=127.0.0.1:%1  IPLOCAL=").arg(testServerPort()) + hub.setting(QStringLiteral("IpLocal")));
    EXPECT_EQ(TFormDazivid::ParseServerAddress(line), QStringLiteral("127.0.0.1:%1").arg(testServerPort()));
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
    // The last row is a REDE line whose server address is this machine's own: it must come out as
    // SERVIDOR with an empty IpServidor, not as a workstation of itself.
    const Case cases[] = {
        {"single machine", QStringLiteral("LOCAL IP"), "UNICO", ""},
        {"server", QStringLiteral("SERVIDOR IP"), "SERVIDOR", ""},
        {"workstation naming this machine", QStringLiteral("REDE IPSERVIDOR=") + local + QStringLiteral("  IPLOCAL=") + local,
         "SERVIDOR", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh folder per row keeps one row's location file and databases from the next. It is
        // declared before hub, so it is destroyed after it.
        TestProgramFolder folder;
        folder.writeLocation(c.line);
        TFormDazivid hub(folder.path());
        ASSERT_TRUE(hub.FormCreate());
        EXPECT_EQ(hub.setting(QStringLiteral("TipoMicro")), QLatin1String(c.role));
        EXPECT_EQ(hub.setting(QStringLiteral("IpServidor")), QLatin1String(c.serverAddress));
        EXPECT_TRUE(hub.ZivaraRede.connected());
        EXPECT_TRUE(hub.ZivaraLocal.connected());
        EXPECT_TRUE(hub.Tmp.connected());
        // The folder's base name is also the database name: for a base of abc the query counts abc
        // and abctmp, and both must exist after FormCreate.
        EXPECT_EQ(serverValue(QStringLiteral("select count(*) from information_schema.schemata where schema_name in ('%1', '%1tmp')")
                                  .arg(folder.base())),
                  QStringLiteral("2"));
        EXPECT_FALSE(hub.setting(QStringLiteral("DataDisplay")).isEmpty()) << "the server date is read after connecting";
    }
    EXPECT_EQ(TFormDazivid::ParseServerAddress(QStringLiteral("REDE IPSERVIDOR=10.0.0.5  IPLOCAL=10.0.0.9")),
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
    folder.writeLocation(QStringLiteral("REDE IPSERVIDOR=127.0.0.1:1  IPLOCAL=10.9.9.9"));
    // An empty file is enough: it is the presence of caixaoff.ini that selects offline work.
    // Without it the same location line leads to the questions tested below.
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
    // The answer has to be waiting before FormCreate, since the box takes it from the script
    // during the call.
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
    whenShown([&] {
        EXPECT_TRUE(hub.PnConfigSql->isVisible());
        hub.UsaRede->setCurrentText(QStringLiteral("Não"));
        hub.GravarRede->click();
    });
    // FormCreate succeeds in the same call that showed the window: it goes on with the location
    // just saved, and no second start is needed.
    EXPECT_TRUE(hub.FormCreate());
    EXPECT_EQ(hub.setting(QStringLiteral("TipoMicro")), QStringLiteral("UNICO"));
    EXPECT_EQ(os::readFirstLine(folder.file(QStringLiteral("Zivara.ini"))).value_or(QString()), QStringLiteral("LOCAL IP"));
}

TEST_F(NetworkLocation, PasswordFileForms)
{
    const QString enc = TFormDazivid::EncodeStoredPassword(QStringLiteral("s3gr3d0"));
    EXPECT_NE(enc, QStringLiteral("s3gr3d0"));
    EXPECT_EQ(TFormDazivid::DecodeStoredPassword(enc), QStringLiteral("s3gr3d0"));
    struct Case {
        const char* name;
        QByteArray content;   // empty: no file
        const char* password;
        const char* user;
    };
    // The bare line and the senha: form must give the same password, and the user is root unless a
    // usuario: line, encoded in the same way, names another.
    const Case cases[] = {
        {"no file", {}, "", "root"},
        {"encoded line", enc.toLatin1() + "\r\n", "s3gr3d0", "root"},
        {"senha form with user", "senha:" + enc.toLatin1() + "\r\nusuario:" + TFormDazivid::EncodeStoredPassword(QStringLiteral("caixa")).toLatin1() + "\r\n",
         "s3gr3d0", "caixa"},
        {"senha form alone", "senha:" + enc.toLatin1() + "\r\n", "s3gr3d0", "root"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestProgramFolder folder;
        if (!c.content.isEmpty())
            folder.writeFile(QStringLiteral("varsql.ini"), c.content);
        TFormDazivid hub(folder.path());
        hub.ReadDatabasePasswordFile();
        EXPECT_EQ(hub.ZivaraLocal.password, QLatin1String(c.password));
        EXPECT_EQ(hub.Tmp.password, QLatin1String(c.password));
        EXPECT_EQ(hub.ZivaraLocal.user, QLatin1String(c.user));
        EXPECT_EQ(hub.setting(QStringLiteral("UsuarioLocal")), QLatin1String(c.user));
    }
}

} // namespace
