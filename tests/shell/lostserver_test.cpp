// A database server that stops during a session and comes back: the user is
// told once, nothing is repaired or created meanwhile, and the session goes
// on when it answers again.
#include "realhub.h"
#include "testserver.h"
#include "platform/db/localserver.h"
#include "platform/db/transaction.h"
#include "platform/os/process.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "shell/hub/lostserver.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/clock.h"
#include "shell/hub/sqlhelpers.h"
#include "waitfor.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <csignal>
#include <functional>
#include <vector>

using namespace testing_support;

namespace {

// The program's port points at a server of the test's own while it lives.
class PortOverride {
public:
    explicit PortOverride(unsigned port) : old_(qgetenv("ZIVARA_PORTA"))
    {
        qputenv("ZIVARA_PORTA", QByteArray::number(port));
    }
    ~PortOverride() { qputenv("ZIVARA_PORTA", old_); }

private:
    QByteArray old_;
};

QString valueOf(db::Connection& c, const QString& sql)
{
    db::Query q(&c);
    if (!q.open(sql))
        return QStringLiteral("? ") + q.lastErrorText();
    return q.isEmpty() ? QStringLiteral("?") : q.field(0).asString();
}

TEST(LostServer, OneNoticeNoRepairAndTheSessionGoesOnWhenItIsBack)
{
    QTemporaryDir serverFolder(QDir::tempPath() + QStringLiteral("/zivara-lost-XXXXXX"));
    db::LocalServer server(serverFolder.path(), freePort());
    server.extraServerArguments = fastServerArguments();
    seedDataFolder(server);
    ASSERT_TRUE(server.ensureRunning()) << qPrintable(server.lastError());
    StopAtEnd stopAtEnd(server);
    PortOverride port(server.port());
    ui::MessageBoxScript::clear();
    {
        TestHub hub(QStringLiteral("lost"));
        shell::HubContext& h = *hub;
        for (const auto& b : ui::MessageBoxScript::shown())
            ADD_FAILURE() << qPrintable(b.caption + QStringLiteral(": ") + b.text);
        ASSERT_TRUE(hub.realHub().created());
        h.lostServer->setRetryInterval(100);
        h.setSetting(QStringLiteral("ApelidoUsuario"), QStringLiteral("ANA"));
        for (const char* table : {"usuario", "cliente"})
            hub.dataModule()->runBuilder(QLatin1String(table), false);
        ASSERT_TRUE(h.sql().ExecNetworkSql(QStringLiteral("insert into cliente (fantasia) values ('ANTES')")));
        h.auditLog().WriteAuditLog(QStringLiteral("Teste"), QStringLiteral("antes da queda"));
        const QString rebuilds = QStringLiteral("select count(*) from ") + h.auditLog().auditTableName()
            + QStringLiteral(" where operacao like 'Reestrutura%'");
        const QString rebuildsBefore = valueOf(h.ZivaraRede, rebuilds);
        ui::MessageBoxScript::clear();

        ASSERT_TRUE(server.stop());
        // A stretch of the session without the server: clock ticks, reads
        // (one of a table never built, which a present server would have
        // created), a write and an audit row.
        db::Query q;
        for (int tick = 0; tick < 3; ++tick) {
            h.clock().RelogioTimer();
            EXPECT_FALSE(h.sql().OpenQueryRetrying(q, h.ZivaraRede, QStringLiteral("select * from cliente"), true));
            EXPECT_FALSE(h.sql().OpenQueryRetrying(q, h.ZivaraRede, QStringLiteral("select * from fornec"), true));
            EXPECT_FALSE(h.sql().ExecNetworkSql(QStringLiteral("insert into cliente (fantasia) values ('DURANTE')")));
            h.auditLog().WriteAuditLog(QStringLiteral("Teste"), QStringLiteral("durante a queda %1").arg(tick));
            // A try while it is away fails and tells the user nothing more.
            EXPECT_FALSE(h.lostServer->retry());
            QCoreApplication::processEvents();
        }
        EXPECT_TRUE(h.serverAway());
        ASSERT_EQ(ui::MessageBoxScript::shown().size(), 1u);
        const ui::ShownMessageBox notice = ui::MessageBoxScript::shown().front();
        EXPECT_EQ(notice.caption, QStringLiteral("Servidor de Banco de Dados Inacessível"));
        EXPECT_TRUE(notice.text.contains(QStringLiteral("não foi possível acessar o servidor de banco de dados")));
        EXPECT_TRUE(notice.text.contains(QStringLiteral("tentar reconectar")));

        ASSERT_TRUE(server.ensureRunning()) << qPrintable(server.lastError());
        EXPECT_TRUE(testing_support::waitFor([&] { return !h.serverAway(); }, 20000));

        // The session goes on where it stopped; what was written during the
        // outage went first, in its order.
        EXPECT_TRUE(h.sql().ExecNetworkSql(QStringLiteral("insert into cliente (fantasia) values ('DEPOIS')")));
        EXPECT_EQ(valueOf(h.ZivaraRede, QStringLiteral("select group_concat(fantasia order by recno) from cliente where fantasia <> 'CONSUMIDOR'")),
                  QStringLiteral("ANTES,DURANTE,DURANTE,DURANTE,DEPOIS"));
        const QString log = h.auditLog().auditTableName();
        EXPECT_EQ(valueOf(h.ZivaraRede, QStringLiteral("select count(*) from ") + log
                                            + QStringLiteral(" where detalhe like '%durante a queda%'")),
                  QStringLiteral("3"))
            << "the audit rows of the outage were written on its return";
        EXPECT_EQ(valueOf(h.ZivaraRede, rebuilds), rebuildsBefore)
            << "no table was rebuilt while the server was away";
        EXPECT_EQ(ui::MessageBoxScript::shown().size(), 1u) << "one notice for the whole outage";

        // A second outage is told again. It comes inside a transaction,
        // whose statement is not run alone later: it ended with the session.
        {
            db::WriteTransaction write(h.ZivaraRede);
            ASSERT_TRUE(write.active());
            ASSERT_TRUE(server.stop());
            EXPECT_FALSE(h.sql().ExecNetworkSql(QStringLiteral("insert into cliente (fantasia) values ('NA TRANSACAO')")));
        }
        h.clock().RelogioTimer();
        EXPECT_FALSE(h.sql().ExecNetworkSql(QStringLiteral("insert into cliente (fantasia) values ('OUTRA')")));
        EXPECT_TRUE(testing_support::waitFor([] { return ui::MessageBoxScript::shown().size() >= 2; }, 20000));
        EXPECT_EQ(ui::MessageBoxScript::shown().size(), 2u);
        // A statement that the server refuses on its return is named.
        EXPECT_FALSE(h.sql().ExecNetworkSql(QStringLiteral("insert into tabela_que_nao_existe values (1)")));
        ASSERT_TRUE(server.ensureRunning());
        EXPECT_TRUE(testing_support::waitFor([&] { return !h.serverAway(); }, 20000));
        EXPECT_EQ(valueOf(h.ZivaraRede, QStringLiteral("select count(*) from cliente where fantasia = 'OUTRA'")),
                  QStringLiteral("1"));
        EXPECT_EQ(valueOf(h.ZivaraRede, QStringLiteral("select count(*) from cliente where fantasia = 'NA TRANSACAO'")),
                  QStringLiteral("0"));
        ASSERT_EQ(ui::MessageBoxScript::shown().size(), 3u);
        EXPECT_TRUE(ui::MessageBoxScript::shown().back().text.contains(QStringLiteral("tabela_que_nao_existe")));
    }
    ui::MessageBoxScript::clear();
}

// The server dies under the running program (killed, as a crash would end
// it): the central data module's routines fail without bringing the program
// down, the notice is shown once, and the work goes on when it is back.
TEST(LostServer, TheDataModuleOutlivesAServerThatDies)
{
    QTemporaryDir serverFolder(QDir::tempPath() + QStringLiteral("/zivara-dies-XXXXXX"));
    db::LocalServer server(serverFolder.path(), freePort());
    server.extraServerArguments = fastServerArguments();
    seedDataFolder(server);
    ASSERT_TRUE(server.ensureRunning()) << qPrintable(server.lastError());
    StopAtEnd stopAtEnd(server);
    PortOverride port(server.port());
    ui::MessageBoxScript::clear();
    {
        TestHub hub(QStringLiteral("morre"));
        shell::HubContext& h = *hub;
        data::TGenericoDb& dm = *hub.dataModule();
        ASSERT_TRUE(hub.realHub().created());
        h.lostServer->setRetryInterval(100);
        for (const char* table : {"contador", "cliente", "empresa"})
            dm.runBuilder(QLatin1String(table), false);
        ASSERT_FALSE(dm.GeraNumero(QStringLiteral("LOJA"), QStringLiteral("VN"), QStringLiteral("venda")).isEmpty());
        ui::MessageBoxScript::clear();

        const qint64 pid = server.pid();
        ASSERT_GT(pid, 0);
        ASSERT_EQ(::kill(pid_t(pid), SIGKILL), 0);
        ASSERT_TRUE(os::waitForProcessEnd(pid, 30000));

        // The data module's routines while it is gone: each fails, none ends
        // the program.
        const std::vector<std::pair<const char*, std::function<void()>>> routines = {
            {"GeraNumero", [&] { dm.GeraNumero(QStringLiteral("LOJA"), QStringLiteral("VN"), QStringLiteral("venda")); }},
            {"CarregaConfiguracao", [&] { dm.CarregaConfiguracao(); }},
            {"CarregaConfiguracaoLocal", [&] { dm.CarregaConfiguracaoLocal(); }},
            {"EmpresaAcesso", [&] { dm.EmpresaAcesso(); }},
            {"ProximoCodigoCliente", [&] { dm.ProximoCodigoCliente(); }},
            {"CriaTodosArquivos", [&] { dm.CriaTodosArquivos(); }},
            {"Empresa", [&] { dm.Empresa.open(); }},
        };
        for (const auto& [name, run] : routines) {
            SCOPED_TRACE(name);
            ui::runGuarded(run);
            EXPECT_TRUE(h.serverAway());
        }
        EXPECT_TRUE(testing_support::waitFor([] { return !ui::MessageBoxScript::shown().empty(); }, 20000));
        QCoreApplication::processEvents();  // a second notice, if any, is shown here
        ASSERT_EQ(ui::MessageBoxScript::shown().size(), 1u);
        EXPECT_EQ(ui::MessageBoxScript::shown().front().caption, QStringLiteral("Servidor de Banco de Dados Inacessível"));

        ASSERT_TRUE(server.ensureRunning()) << qPrintable(server.lastError());
        EXPECT_TRUE(testing_support::waitFor([&] { return !h.serverAway(); }, 20000));
        EXPECT_FALSE(dm.GeraNumero(QStringLiteral("LOJA"), QStringLiteral("VN"), QStringLiteral("venda")).isEmpty());
    }
    ui::MessageBoxScript::clear();
}

} // namespace
