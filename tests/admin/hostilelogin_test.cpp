// The hostile texts typed into the login as nickname and as password: a
// user that is not there, or a password that does not match, is refused
// with the program's message, no statement fails and the users table is
// left as it was; a first nickname is stored as the dialog shows it.
#include "fixtures.h"
#include "hostiletexts.h"
#include "screenstate.h"
#include "admin/senhaen.h"
#include "data/genericodb.h"
#include "platform/db/sqltext.h"
#include "platform/ui/quietabort.h"
#include "platform/ui/textguard.h"
#include "shell/hub/dazivid.h"
#include "shell/routines/passwords.h"
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <gtest/gtest.h>

using namespace testing_support;
using admin::internal::TSenhaEntrada;

namespace {

class HostileLogin : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        hub = new TestHub(QStringLiteral("hlg"));
        for (const char* table : {"senhagr", "usuario", "configgr", "loc\\configgrl", "empresa", "visiemp",
                                  "tmp\\empresav", "lg", "contador"})
            hub->dataModule()->runBuilder(QLatin1String(table), false);
    }
    static void TearDownTestSuite()
    {
        delete hub;
        hub = nullptr;
    }
    void SetUp() override
    {
        for (const char* table : {"senhagr", "usuario"})
            ASSERT_TRUE(h().ExecNetworkSql(QStringLiteral("delete from ") + QLatin1String(table)));
        h().ExecNetworkSql(QStringLiteral("delete from ") + h().auditTableName());
        QFile::remove(h().sessionMarkerPath());
        for (const char* s : {"ApelidoUsuario", "TipoUsuario", "DesligadoAnormal"})
            h().setSetting(QLatin1String(s), QString());
    }
    void TearDown() override
    {
        h().StopAllTimers();
        ui::clearProgramEnd();
    }
    static shell::TFormDazivid& h() { return **hub; }
    static QStringList users()
    {
        return serverRows(QStringLiteral("select concat(apelido,'|',senha,'|',tipousuario) as x from `")
                          + hub->folder().base() + QStringLiteral("`.senhagr order by apelido"));
    }
    static QStringList audit()
    {
        return serverRows(QStringLiteral("select operacao as x from `") + hub->folder().base() + QStringLiteral("`.")
                          + h().auditTableName() + QStringLiteral(" where operacao <> 'Backup'"));
    }
    // Opens the login and lets `drive` work it; a dialog left open is ended
    // with Esc. Whether the login concluded.
    static bool login(const std::function<void(TSenhaEntrada&)>& drive)
    {
        whenShown([&] {
            auto* d = qobject_cast<TSenhaEntrada*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            drive(*d);
            if (d->isVisible())
                QTest::keyClick(d->SenhaAcesso, Qt::Key_Escape);
        });
        TSenhaEntrada dialog(h());
        ui::runGuarded([&] {
            dialog.EditarSenha(QStringLiteral("Zivara Fiscal"), QStringLiteral("senhagr"), QStringLiteral("4.50.000"), 100);
        });
        ui::clearProgramEnd();
        return dialog.concluded();
    }
    static void typeIn(TSenhaEntrada& d, const QString& nickname, const QString& password)
    {
        d.ApelidoAcesso->clearEditText();
        d.ApelidoAcesso->setFocus();
        typeByKeys(d.ApelidoAcesso, nickname);
        QTest::keyClick(d.ApelidoAcesso, Qt::Key_Return);
        d.SenhaAcesso->clear();
        typeByKeys(d.SenhaAcesso, password);
        QTest::keyClick(d.SenhaAcesso, Qt::Key_Return);
    }

    ScreenState screen;
    static inline TestHub* hub = nullptr;
};

} // namespace

TEST_F(HostileLogin, UnknownNicknamesAndWrongPasswordsAreRefusedAndChangeNothing)
{
    ASSERT_TRUE(h().ExecNetworkSql(QStringLiteral("insert into senhagr (apelido,senha,tipousuario,nome) values ('ANA',")
                                   + db::quote(shell::HashPassword(QStringLiteral("1234")))
                                   + QStringLiteral(",'NORMAL','ANA')")));
    const QStringList before = users();
    for (const HostileText& t : hostileTexts()) {
        SCOPED_TRACE(t.name);
        ui::MessageBoxScript::clear();
        h().ExecNetworkSql(QStringLiteral("delete from ") + h().auditTableName());
        bool refusedEach = true;
        EXPECT_FALSE(login([&](TSenhaEntrada& d) {
            typeIn(d, t.typed, QStringLiteral("1234"));
            refusedEach = refusedEach && d.isVisible() && d.refused();
            typeIn(d, QStringLiteral("ANA"), t.typed);
            refusedEach = refusedEach && d.isVisible() && d.refused();
        }));
        EXPECT_TRUE(refusedEach);
        const QStringList boxes = shownMessages();
        EXPECT_TRUE(boxes.contains(QStringLiteral("Nome de Usuário não Encontrado"))) << boxes.join(u'|').left(300).toStdString();
        EXPECT_TRUE(boxes.contains(QStringLiteral("ANA Sua Senha não Confere..., Fale com seu Gerente.")));
        if (t.refused)
            EXPECT_TRUE(boxes.filter(QStringLiteral("não podem ser gravados")).size() >= 2);
        // Each refusal was logged, so no statement of the login failed.
        EXPECT_EQ(audit(), (QStringList{QStringLiteral("Senha"), QStringLiteral("Senha")}));
        EXPECT_EQ(users(), before);
    }
}

TEST_F(HostileLogin, AFirstNicknameIsStoredAsTheDialogShowsIt)
{
    for (const HostileText& t : hostileTexts()) {
        SCOPED_TRACE(t.name);
        ASSERT_TRUE(h().ExecNetworkSql(QStringLiteral("delete from senhagr")));
        ui::MessageBoxScript::clear();
        QString shown;
        const bool in = login([&](TSenhaEntrada& d) {
            d.ApelidoAcesso->setFocus();
            typeByKeys(d.ApelidoAcesso, t.typed);
            shown = d.ApelidoAcesso->currentText();
            QTest::keyClick(d.ApelidoAcesso, Qt::Key_Return);
            typeByKeys(d.SenhaAcesso, QStringLiteral("1234"));
            QTest::keyClick(d.SenhaAcesso, Qt::Key_Return);
        });
        const QStringList stored = serverRows(QStringLiteral("select apelido as x from `") + hub->folder().base()
                                              + QStringLiteral("`.senhagr"));
        if (in)
            EXPECT_EQ(stored, QStringList{h().setting(QStringLiteral("ApelidoUsuario"))});
        else
            EXPECT_FALSE(shownMessages().isEmpty());
        if (!stored.isEmpty())
            EXPECT_EQ(stored.first().trimmed(), shown.trimmed());
        if (t.kept.size() > 40)
            EXPECT_TRUE(shownMessages().contains(ui::textCutMessage(40)));
        h().setSetting(QStringLiteral("ApelidoUsuario"), QString());
    }
}
