// The office's first day on a new shop, through its screens: the users and
// rights editor right after the first access (a new user at once, the
// program ending with the editor open), and a logged-in user's activity
// alerts coming while he works.
#include "shopstart.h"
#include "walksteps.h"
#include "fixtures.h"
#include "screenstate.h"
#include "platform/db/connection.h"
#include "platform/db/sqltext.h"
#include "shell/hub/clock.h"
#include "shell/hub/context.h"
#include "shell/hub/schemaengine.h"
#include "shell/menu/menuprincipal.h"
#include "shell/routines/passwords.h"
#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

TEST(OfficeDay, TheRightsEditorActsAtOnceAfterTheFirstAccess)
{
    ScreenState state;
    const TestProgramFolder empty(QStringLiteral("escrit"));
    ShopStart shop(empty.path());
    ASSERT_TRUE(shop.firstStart(QStringLiteral("gerente"), QStringLiteral("segredo1")));
    shell::TMenuPrincipal& menu = shop.program().menu();
    menu.Pg->setCurrentWidget(menu.findChild<QWidget*>(QStringLiteral("PgUtilitarios")));
    auto* menuButton = shop.program().menu().findChild<QAbstractButton*>(QStringLiteral("BtMenuDireito"));
    ASSERT_NE(menuButton, nullptr);
    menuButton->click();
    QWidget* editor = nullptr;
    ASSERT_TRUE(waitFor([&] { return (editor = shownWindow(QStringLiteral("Direitos"))) != nullptr; }, 5000))
        << menuButton->isEnabled() << shop.steps.titles.join(u'\n').toStdString() << shop.boxes.texts.join(u'\n').toStdString();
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

QWidget* alertList()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle() == QStringLiteral("Alerta de Tarefas"))
            return w;
    return nullptr;
}

TEST(OfficeDay, ALoggedInUsersAlertsComeWithinTheGeneratorsInterval)
{
    ScreenState state;
    const TestProgramFolder empty(QStringLiteral("alertas"));
    {
        ShopStart shop(empty.path());
        ASSERT_TRUE(shop.firstStart(QStringLiteral("gerente"), QStringLiteral("segredo1")));
        shell::HubContext& hub = shop.program().context();
        ASSERT_TRUE(hub.ZivaraRede.execute(QStringLiteral("insert into senhagr (apelido,senha,nome,tipousuario,setor,sexo) values ('beto',")
                                           + db::quote(shell::HashPassword(QStringLiteral("BETO1")))
                                           + QStringLiteral(",'Beto','NORMAL','Administração','M')")).ok);
        ASSERT_TRUE(hub.ZivaraRede.execute(QStringLiteral("update configgr set projetoalertaocorrencia=1")).ok);
        // The first user logged in alone: his alerts come all the same.
        EXPECT_TRUE(hub.clock().Ativador->isActive());
        activityFor(hub, QStringLiteral("000009"), QStringLiteral("gerente"));
        QMetaObject::invokeMethod(hub.clock().Ativador, "timeout", Qt::DirectConnection);
        EXPECT_EQ(queryRows(hub.ZivaraLocal, QStringLiteral("select count(*) from sinaloalerta where documento='000009'")),
                  QStringList{QStringLiteral("1")});
        ASSERT_TRUE(hub.ZivaraRede.execute(QStringLiteral("delete from atendcli")).ok);
        ASSERT_TRUE(hub.ZivaraRede.execute(QStringLiteral("delete from andamat")).ok);
    }
    ShopStart shop(empty.path());
    ASSERT_TRUE(shop.start(QStringLiteral("beto"), QStringLiteral("beto1")));
    shell::HubContext& hub = shop.program().context();
    QTimer* generator = hub.clock().Ativador;
    EXPECT_TRUE(generator->isActive());
    EXPECT_EQ(generator->interval(), 60000);
    // Given while beto works: it comes at the generator's next tick.
    activityFor(hub, QStringLiteral("000001"), QStringLiteral("beto"));
    QMetaObject::invokeMethod(generator, "timeout", Qt::DirectConnection);
    EXPECT_TRUE(hub.clock().TempoAlerta->isActive());
    EXPECT_LE(hub.clock().TempoAlerta->interval(), 5000);
    hub.clock().TempoAlertaTimer();
    ASSERT_TRUE(waitFor([] { return alertList() != nullptr; }, 5000)) << shop.steps.titles.join(u'\n').toStdString();
    alertList()->close();
    EXPECT_TRUE(generator->isActive());

    // An interval changed on another workstation counts from the next run.
    ASSERT_TRUE(hub.ZivaraRede.execute(QStringLiteral("update configgr set projetoalertaocorrencia=2")).ok);
    QMetaObject::invokeMethod(generator, "timeout", Qt::DirectConnection);
    EXPECT_EQ(generator->interval(), 120000);
    EXPECT_TRUE(generator->isActive());

    // A step forwarded to him comes the same way.
    ASSERT_TRUE(hub.ZivaraRede.execute(QStringLiteral("insert into andamat (numero,atendente,inicio) values ('000001','beto',now())")).ok);
    const QString forwarded = queryRows(hub.ZivaraRede, QStringLiteral("select max(recno) from andamat")).value(0);
    QMetaObject::invokeMethod(generator, "timeout", Qt::DirectConnection);
    EXPECT_EQ(queryRows(hub.ZivaraLocal, QStringLiteral("select count(*) from sinaloalerta where recnorelacionado=") + db::quote(forwarded)),
              QStringList{QStringLiteral("1")});
    hub.clock().TempoAlertaTimer();
    EXPECT_TRUE(waitFor([] { return alertList() != nullptr; }, 5000));
}

} // namespace
