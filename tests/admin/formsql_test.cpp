// The SQL console: every statement logged first, run on the page's
// database, and listed in the history with its outcome.
#include "hubtest.h"
#include "testserver.h"
#include "platform/db/connection.h"
#include "platform/db/localserver.h"
#include "admin/admin_api.h"
#include "admin/backup/formsql.h"
#include "platform/ui/messagebox.h"
#include "shell/menu/screens.h"
#include "platform/db/query.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/context.h"
#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QTableWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <gtest/gtest.h>

using namespace testing_support;
using admin::internal::TFormSql;

namespace {

class Console : public HubTest {
protected:
    static void SetUpTestSuite()
    {
        createHub(QStringLiteral("fsql"));
        admin::registerScreens();
        serverExec(QStringLiteral("create table if not exists `%1`.%2 (recno int auto_increment primary key, Sistema varchar(20), "
                                  "Data datetime, Usuario varchar(40), Operacao varchar(30), Detalhe blob, empresa varchar(15))")
                       .arg(base(), hub().auditLog().auditTableName()));
    }
    void SetUp() override { hub().setSetting(QStringLiteral("TipoMicro"), QStringLiteral("REDE")); }
    QStringList auditDetails()
    {
        return serverRows(QStringLiteral("select cast(substring_index(detalhe, char(10), -1) as char) x from `%1`.%2 where operacao='Comando Sql'")
                              .arg(base(), hub().auditLog().auditTableName()));
    }
    void typeAndRun(TFormSql& console, QPlainTextEdit* memo, const QString& text)
    {
        memo->setFocus();
        memo->setPlainText(text);
        QTest::keyClick(memo, Qt::Key_Return, Qt::ControlModifier);
    }
};

TEST_F(Console, EmptyMemoIsLoggedAndRunsNothing)
{
    serverExec(QStringLiteral("delete from `%1`.%2").arg(base(), hub().auditLog().auditTableName()));
    QPointer<TFormSql> console = TFormSql::Mostra(hub());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(console));
    EXPECT_TRUE(console->Paginas->isTabVisible(0));
    EXPECT_EQ(console->Paginas->currentWidget(), console->MemoRede);
    QTest::keyClick(console->MemoRede, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(auditDetails(), QStringList{"[Rede]"});
    EXPECT_TRUE(console->Historico->toPlainText().isEmpty());
    // The open console comes to the front instead of a second one.
    EXPECT_EQ(TFormSql::Mostra(hub()), console.data());
    console->close();
    QApplication::processEvents();
    EXPECT_TRUE(console.isNull());
}

TEST_F(Console, StatementsRunInOrderAndErrorsShowInRed)
{
    serverExec(QStringLiteral("drop table if exists `%1`.consolet").arg(base()));
    TFormSql* console = TFormSql::Mostra(hub());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(console));
    // Enter alone neither runs nor breaks the line.
    console->MemoRede->setFocus();
    QTest::keyClicks(console->MemoRede, QStringLiteral("create table consolet (a int)"));
    QTest::keyClick(console->MemoRede, Qt::Key_Return);
    EXPECT_EQ(console->MemoRede->toPlainText(), QStringLiteral("create table consolet (a int)"));
    EXPECT_TRUE(console->Historico->toPlainText().isEmpty());
    QTest::keyClick(console->MemoRede, Qt::Key_Return, Qt::ControlModifier);
    typeAndRun(*console, console->MemoRede, QStringLiteral("insert into consolet values (7)"));
    EXPECT_EQ(serverValue(QStringLiteral("select a from `%1`.consolet").arg(base())), QStringLiteral("7"));

    typeAndRun(*console, console->MemoRede, QStringLiteral("selec nada"));
    const QStringList lines = console->Historico->toPlainText().split('\n');
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], QStringLiteral("(Rede)create table consolet (a int) [ok]"));
    EXPECT_EQ(lines[1], QStringLiteral("(Rede)insert into consolet values (7) [ok]"));
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("(Rede)You have an error in your SQL syntax")));
    EXPECT_TRUE(lines[2].endsWith(QStringLiteral(" [ erro ]")));
    EXPECT_TRUE(console->Historico->toHtml().contains(QStringLiteral("color:#ff0000")));
    ASSERT_EQ(ui::MessageBoxScript::shown().size(), 1u);
    EXPECT_EQ(ui::MessageBoxScript::shown()[0].caption, QStringLiteral("Atenção !!!"));
    EXPECT_TRUE(auditDetails().last().startsWith(QStringLiteral("You have an error")));
    keepPicture(console, QStringLiteral("formsql.png"));
    console->close();
}

TEST_F(Console, SingleMachineOffersNoNetworkPage)
{
    hub().setSetting(QStringLiteral("TipoMicro"), QStringLiteral("UNICO"));
    shell::Screens::open(hub(), QStringLiteral("TFormSql"), {QStringLiteral("R")});
    auto* console = qobject_cast<TFormSql*>(QApplication::activeWindow() ? QApplication::activeWindow() : nullptr);
    if (!console)
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* c = qobject_cast<TFormSql*>(w); c && c->isVisible())
                console = c;
    ASSERT_TRUE(console);
    EXPECT_FALSE(console->Paginas->isTabVisible(0));
    EXPECT_EQ(console->Paginas->currentWidget(), console->MemoLocal);
    typeAndRun(*console, console->MemoLocal, QStringLiteral("select 1"));
    EXPECT_EQ(console->Historico->toPlainText(), QStringLiteral("(Local)select 1 [ok] 1 registro(s)"));
    console->close();
}

// The console reaches the program's databases and nothing beyond: the
// server refuses what needs a global right, and the refusal is shown.
TEST_F(Console, RunsUnderAnAccountWithTheDatabasesAloneAndShowsRows)
{
    serverExec(QStringLiteral("delete from `%1`.%2").arg(base(), hub().auditLog().auditTableName()));
    serverExec(QStringLiteral("drop table if exists `%1`.consoler").arg(base()));
    serverExec(QStringLiteral("create table `%1`.consoler (a int, b varchar(9))").arg(base()));
    serverExec(QStringLiteral("insert into `%1`.consoler values (1,'um'),(2,null),(3,'três')").arg(base()));
    QPointer<TFormSql> console = TFormSql::Mostra(hub());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(console));

    typeAndRun(*console, console->MemoRede, QStringLiteral("select a, b from consoler order by a"));
    EXPECT_EQ(console->Historico->toPlainText(), QStringLiteral("(Rede)select a, b from consoler order by a [ok] 3 registro(s)"));
    ASSERT_TRUE(console->Resultado->isVisible());
    ASSERT_EQ(console->Resultado->rowCount(), 3);
    ASSERT_EQ(console->Resultado->columnCount(), 2);
    EXPECT_EQ(console->Resultado->horizontalHeaderItem(1)->text(), QStringLiteral("b"));
    EXPECT_EQ(console->Resultado->item(2, 1)->text(), QStringLiteral("três"));
    EXPECT_EQ(console->Resultado->item(1, 1)->text(), QStringLiteral("(null)"));

    const struct {
        const char* statement;
        const char* refusal;
    } refused[] = {
        {"select * from consoler into outfile '/tmp/zivara-console.txt'", "Access denied"},
        {"grant all on *.* to 'intruso'@'%' identified by 'x'", "Access denied"},
        {"create user 'intruso'@'%'", "Access denied"},
        {"select user from mysql.user", "denied"},
        {"create database zivara_fora", "Access denied"},
        {"load data local infile '/etc/hostname' into table consoler", ""},  // the server's words vary; nothing loads
        {"create trigger consoler_tg before insert on consoler for each row set new.a = 0", "denied"},
        {"create procedure zivara_p() select 1", "denied"},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.statement);
        ui::MessageBoxScript::clear();
        typeAndRun(*console, console->MemoRede, QLatin1String(r.statement));
        const QString last = console->Historico->toPlainText().split('\n').last();
        EXPECT_TRUE(last.contains(QLatin1String(r.refusal)) && last.endsWith(QStringLiteral(" [ erro ]"))) << qPrintable(last);
        ASSERT_EQ(ui::MessageBoxScript::shown().size(), 1u);
        EXPECT_TRUE(ui::MessageBoxScript::shown()[0].text.contains(QLatin1String(r.refusal)));
    }
    EXPECT_FALSE(QFile::exists(QStringLiteral("/tmp/zivara-console.txt")));
    EXPECT_EQ(serverValue(QStringLiteral("select count(*) from `%1`.consoler").arg(base())), QStringLiteral("3"));
    EXPECT_EQ(serverValue(QStringLiteral("select count(*) from mysql.global_priv where user='intruso'")), QStringLiteral("0"));
    // Every statement is in the audit log, the refused ones too.
    const QStringList audited = auditDetails();
    for (const auto& r : refused)
        EXPECT_TRUE(audited.contains(QStringLiteral("[Rede] ") + QLatin1String(r.statement))) << r.statement;

    // The console's account is its own: another workstation's console that
    // opens and closes meanwhile leaves it working.
    typeAndRun(*console, console->MemoRede, QStringLiteral("select current_user()"));
    ASSERT_EQ(console->Resultado->rowCount(), 1);
    const QString account = console->Resultado->item(0, 0)->text().section(QLatin1Char('@'), 0, 0);
    EXPECT_TRUE(account.startsWith(QStringLiteral("zivara_sql_"))) << qPrintable(account);
    const QString accountRows = QStringLiteral("select count(*) from mysql.global_priv where user='%1'").arg(account);
    {
        db::Connection station(QStringLiteral("OutraEstacao"));
        station.host = testServerHost();
        station.port = testServerPort();
        ASSERT_TRUE(station.connect());
        db::WorkAccount other(station, db::LocalServer::consoleUserStem());
        ASSERT_TRUE(other.create({base()}, db::WorkAccount::consoleRights())) << qPrintable(other.lastError());
    }
    EXPECT_NE(serverValue(accountRows), QStringLiteral("0"));
    typeAndRun(*console, console->MemoRede, QStringLiteral("insert into consoler values (4, 'quatro')"));
    EXPECT_TRUE(console->Historico->toPlainText().endsWith(QStringLiteral(" [ok]"))) << qPrintable(console->Historico->toPlainText());

    console->close();
    QApplication::processEvents();
    EXPECT_TRUE(console.isNull());
    EXPECT_EQ(serverValue(accountRows), QStringLiteral("0")) << "the console's account lives while the console is open";
}

} // namespace
