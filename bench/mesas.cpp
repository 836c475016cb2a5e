// The front screen's table map with 300 tables (icons, counters and idle
// marks): ms per build where no table turns idle, beside its select alone
// sent straight through the client library in the same run; and where 100
// turn idle, beside the same select and the same update sent raw.
// A terminal's first item on a free table among 10,000 and then 100,000 till
// sales of the sale's kind without a plate (each with its line, so none is
// reusable), so that a search that grows with the shop's sales shows:
// ms per CriaVendaPocket (the reusable-sale search, the number, the header
// and the table's claim), beside the floor in the same run: the same rows
// (the header and the table's row) in one transaction sent straight
// through the client library (it reads neither the table nor a reusable
// sale, and draws no number). Then, outside the ratio, a first item while an
// idle empty sale of the day waits to be taken over (a claim lost leaves one).
// The front screen's order line on an occupied table of a map of 40, its
// sale holding one to ten lines (the
// item typed and Enter: the product read with its tax code, the table, the
// sale's state and the map; the line, the stock, the sale's total and the
// table's last order in one transaction; the sale and the map shown again,
// from what was read when no other device changed the sale), and the same
// line from a waiter's terminal: ms per line and the statements the server
// received for it (its general log), beside the floor: the product read and
// the same rows in one transaction, raw (it reads neither the table, the
// tax code, the sale nor the map, and shows nothing).
//   build/bench/bench_mesas
#include "benchfixture.h"
#include "data/genericodb.h"
#include "platform/db/transaction.h"
#include "platform/db/sqltext.h"
#include "platform/db/statementkind.h"
#include "restaurant/salao.h"
#include "restaurant/ruzavirdb.h"
#include "shell/cfg.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "platform/db/query.h"
#include <QDate>
#include <QDateTime>
#include <QLineEdit>
#include <QElapsedTimer>
#include <mysql.h>
#include "testserver.h"
#include "platform/ui/messagebox.h"

namespace {

testing_support::TestHub* hub = nullptr;
constexpr int kCalls = 200;
int salesMade = 0;

// The till sales up to `sales`, each with its line: the ones already made stay.
void fillSales(int sales)
{
    db::Connection& c = (*hub)->ZivaraRede;
    bench::fillOnce([&c] {
        // The tables are made on their first reading.
        db::Query q;
        for (const char* t : {"venda", "vendadet", "mesas", "estoque"})
            (*hub)->sql().OpenQueryRetrying(q, c, QStringLiteral("select * from %1 limit 0").arg(QLatin1String(t)), false);
        bench::insertGenerated(c, QStringLiteral("mesas (mesa,situacao,numerovenda,empresa)"), 999,
                               QStringLiteral("lpad(n,3,'0'), 'L', '', 'LOJA'"));
        shell::cfg::set((*hub)->settings, shell::cfg::EmpresaPadrao, QStringLiteral("LOJA"));
        shell::cfg::set((*hub)->settings, shell::cfg::NumeroCaixa, QStringLiteral("02"));
    });
    if (sales <= salesMade)
        return;
    const QString n = QStringLiteral("(n+") + QString::number(salesMade) + QLatin1Char(')');
    bench::insertGenerated(c, QStringLiteral("venda (empresa,numero,tipo,data,total)"), sales - salesMade,
                           QStringLiteral("'LOJA', concat('VN-', lpad(") + n + QStringLiteral(",8,'0'), '/01'), '1', curdate(), 10"));
    bench::insertGenerated(c, QStringLiteral("vendadet (empresa,numero,data,codigo,qtde,total)"), sales - salesMade,
                           QStringLiteral("'LOJA', concat('VN-', lpad(") + n + QStringLiteral(",8,'0'), '/01'), curdate(), 'X', 1, 10"));
    salesMade = sales;
}

void fill() { fillSales(100000); }

// With ZIVARA_BENCH_EXPLAIN set: the plan of every statement of the call just
// logged (all but the transaction's own), on the hub's database; with
// ZIVARA_BENCH_ANALYZE as well, a select's plan as run, with its times.
void explainLogged(bench::GeneralLog& log)
{
    if (!qEnvironmentVariableIsSet("ZIVARA_BENCH_EXPLAIN"))
        return;
    const QByteArray rows = "select argument from mysql.general_log where command_type in ('Query','Execute') and thread_id<>"
        + QByteArray::number(qulonglong(mysql_thread_id(log.root))) + " order by event_time";
    QList<QByteArray> statements;
    if (mysql_real_query(log.root, rows.constData(), rows.size()) == 0)
        if (MYSQL_RES* r = mysql_store_result(log.root)) {
            while (MYSQL_ROW row = mysql_fetch_row(r)) {
                // The writes sent together, each on its own.
                const QByteArray text(row[0]);
                for (qsizetype from = 0;;) {
                    const qsizetype at = text.indexOf(db::kJoinedWrites, from);
                    statements.push_back(text.mid(from, at < 0 ? -1 : at - from));
                    if (at < 0)
                        break;
                    from = at + qsizetype(sizeof db::kJoinedWrites) - 1;
                }
            }
            mysql_free_result(r);
        }
    st_mysql* handle = (*hub)->ZivaraRede.handle();
    for (const QByteArray& s : statements) {
        const QByteArray lower = s.trimmed().toLower();
        if (lower == "start transaction" || lower == "commit" || lower.startsWith("set statement"))
            continue;
        const QByteArray explain = (qEnvironmentVariableIsSet("ZIVARA_BENCH_ANALYZE") && lower.startsWith("select") ? "analyze format=json " : "explain ") + s;
        std::printf("  %.160s\n", s.constData());
        if (mysql_real_query(handle, explain.constData(), explain.size()) != 0) {
            std::printf("    (%s)\n", mysql_error(handle));
            continue;
        }
        if (MYSQL_RES* r = mysql_store_result(handle)) {
            const unsigned columns = mysql_num_fields(r);
            while (MYSQL_ROW row = mysql_fetch_row(r)) {
                QByteArray line = "   ";
                for (unsigned i = 0; i < columns; ++i)
                    line += ' ' + QByteArray(row[i] ? row[i] : "NULL");
                std::printf("%s\n", line.constData());
            }
            mysql_free_result(r);
        }
    }
}

double perCall(const QElapsedTimer& t, int calls) { return double(t.nsecsElapsed()) / 1e6 / calls; }

void BM_CriaVendaPocket(benchmark::State& state)
{
    const int sales = int(state.range(0));
    fillSales(sales);
    auto& module = restaurant::internal::TRuzavirDb::of(**hub);
    // The calls take tables 1 to 499, the floor 500 to 998, so that both
    // run by turns, in chunks, under the same load (the server still
    // writing out the sales just made, other programs).
    constexpr int kTables = 499, kChunk = 20;
    static int floorSeq = 0;
    int table = 0;
    double ms = 0, floorMs = 0, idleMs = 0;
    long statements = 0;
    const auto call = [&] {
        QString numero;
        module.CriaVendaPocket(QStringLiteral("ANA"), QString::number(1 + (table++ % kTables)), QString(), QStringLiteral("LOJA"),
                               numero);
    };
    for (auto _ : state) {
        (*hub)->ZivaraRede.execute(QStringLiteral("update mesas set numerovenda='',situacao='L'"));
        {
            // One call's statements, from the server's general log, outside the measure:
            // a call of its own first, as the run's first call makes the counter's
            // table and row and finds which tables are ready, once a run.
            bench::GeneralLog log;
            call();
            log.on();
            call();
            statements = log.off(sales == 10000);
            if (sales == 100000)
                explainLogged(log);
        }
        // The floor: the header and the table's row, raw, in one transaction each.
        st_mysql* handle = (*hub)->ZivaraRede.handle();
        const auto floorCall = [&] {
            const int i = floorSeq++;
            const QString n = QStringLiteral("VN-9%1/02").arg(i, 7, 10, QLatin1Char('0'));
            const QString mesa = QStringLiteral("%1").arg(kTables + 1 + i % kTables, 3, 10, QLatin1Char('0'));
            const QStringList sqls{
                QStringLiteral("start transaction"),
                db::insertSql(QStringLiteral("venda"), {{QStringLiteral("empresa"), QStringLiteral("LOJA")},
                                                         {QStringLiteral("numero"), n},
                                                         {QStringLiteral("tipo"), QStringLiteral("1")},
                                                         {QStringLiteral("placa"), QStringLiteral("Mesa ") + mesa}}),
                QStringLiteral("update mesas set numerovenda=") + db::quote(n) + QStringLiteral(",situacao='F' where mesa=")
                    + db::quote(mesa) + QStringLiteral(" and numerovenda=''"),
                QStringLiteral("commit")};
            for (const QString& s : sqls) {
                const QByteArray text = s.toUtf8();
                mysql_real_query(handle, text.constData(), text.size());
            }
        };
        qint64 spent = 0, floorSpent = 0;
        QElapsedTimer t;
        for (int done = 0; done < kCalls; done += kChunk) {
            t.start();
            for (int i = 0; i < kChunk; ++i)
                call();
            spent += t.nsecsElapsed();
            t.start();
            for (int i = 0; i < kChunk; ++i)
                floorCall();
            floorSpent += t.nsecsElapsed();
        }
        ms = double(spent) / 1e6 / kCalls;
        floorMs = double(floorSpent) / 1e6 / kCalls;
        // A first item while an idle empty sale waits to be taken over, after the measure.
        (*hub)->ZivaraRede.execute(QStringLiteral("update mesas set numerovenda='',situacao='L'"));
        constexpr int kIdle = 20;
        qint64 idleSpent = 0;
        for (int i = 0; i < kIdle; ++i) {
            (*hub)->ZivaraRede.execute(QStringLiteral("insert into venda (empresa,numero,tipo,data,placa,total) values "
                                                      "('LOJA','VN-8%1/01','1',curdate(),'',0)")
                                           .arg(sales / 1000 * kIdle + i, 7, 10, QLatin1Char('0')));
            t.restart();
            call();
            idleSpent += t.nsecsElapsed();
        }
        idleMs = double(idleSpent) / 1e6 / kIdle;
    }
    state.counters["ms_per_call"] = ms;
    state.counters["floor_ms_per_call"] = floorMs;
    state.counters["idle_sale_ms_per_call"] = idleMs;
    std::printf("CriaVendaPocket among %d till sales: %.2f ms per call, %ld statements; floor %.2f ms; ratio %.1f; "
                "with an idle sale to take over %.2f ms\n",
                sales, ms, statements, floorMs, ms / floorMs, idleMs);
}
BENCHMARK(BM_CriaVendaPocket)->Arg(10000)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_MontaMesa(benchmark::State& state)
{
    fill();
    db::Connection& c = (*hub)->ZivaraRede;
    db::Query q;
    (*hub)->sql().OpenQueryRetrying(q, c, QStringLiteral("select * from configgr limit 0"), false);
    c.execute(QStringLiteral("delete from configgr"));
    c.execute(QStringLiteral("insert into configgr (ruzavirtemposempedido) values (30)"));
    c.execute(QStringLiteral("delete from mesas"));
    // A quarter free, a quarter in pre-account, the rest occupied, two thirds of these (100) idle for an hour.
    bench::insertGenerated(c, QStringLiteral("mesas (mesa,situacao,numerovenda,empresa,ultimopedido)"), 300,
                           QStringLiteral("lpad(n,3,'0'), elt(1 + n % 4, 'L', 'C', 'F', 'F'), '', 'LOJA', "
                                          "now() - interval if(n % 3 <> 0, 60, 1) minute"));
    const QString now = QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    shell::cfg::set((*hub)->settings, shell::cfg::DataHoraDisplay, now);
    constexpr int kBuilds = 50;
    // Two forms: builds where no table turns idle (the map as it stands),
    // beside the select alone; and builds where 100 do (turned back before
    // each), beside the same select and the same update sent raw.
    double ms = 0, floorMs = 0, idleMs = 0, idleFloorMs = 0;
    for (auto _ : state) {
        restaurant::internal::TRestaurante screen(**hub);
        screen.resize(1024, 768);
        st_mysql* handle = c.handle();
        const QByteArray select = QStringLiteral("select recno,situacao,mesa,ultimopedido from mesas where (empresa is null or "
                                                 "empresa='' or empresa='LOJA') and mesa<>'BLC' order by situacao,ultimopedido,mesa")
                                      .toUtf8();
        const QByteArray turnBack = QByteArrayLiteral("update mesas set situacao='F' where situacao='D'");
        QElapsedTimer t;
        // The tables the first build turns idle, for the raw update.
        screen.MontaMesa(screen.DbMesa);
        QStringList idle;
        {
            db::Query q;
            (*hub)->sql().OpenQueryRetrying(q, c, QStringLiteral("select recno from mesas where situacao='D' order by recno"), false);
            for (q.first(); !q.eof(); q.next())
                idle << q.field(0).asString();
        }
        const QByteArray update = (QStringLiteral("update mesas set situacao='D' where recno in (") + idle.join(u',') + u')').toUtf8();
        qint64 spent = 0;
        for (int i = 0; i < kBuilds; ++i) {
            t.start();
            screen.MontaMesa(screen.DbMesa);
            spent += t.nsecsElapsed();
        }
        ms = double(spent) / 1e6 / kBuilds;
        t.restart();
        for (int i = 0; i < kBuilds; ++i) {
            mysql_real_query(handle, select.constData(), select.size());
            if (MYSQL_RES* r = mysql_store_result(handle))
                mysql_free_result(r);
        }
        floorMs = perCall(t, kBuilds);
        spent = 0;
        for (int i = 0; i < kBuilds; ++i) {
            c.execute(QString::fromUtf8(turnBack));
            t.start();
            screen.MontaMesa(screen.DbMesa);
            spent += t.nsecsElapsed();
        }
        idleMs = double(spent) / 1e6 / kBuilds;
        spent = 0;
        for (int i = 0; i < kBuilds; ++i) {
            mysql_real_query(handle, turnBack.constData(), turnBack.size());
            t.start();
            mysql_real_query(handle, select.constData(), select.size());
            if (MYSQL_RES* r = mysql_store_result(handle))
                mysql_free_result(r);
            mysql_real_query(handle, update.constData(), update.size());
            spent += t.nsecsElapsed();
        }
        idleFloorMs = double(spent) / 1e6 / kBuilds;
        std::printf("Table map of 300 tables, none turning idle: %.2f ms per build; floor (its select) %.2f ms; ratio %.1f\n", ms,
                    floorMs, ms / floorMs);
        std::printf("Table map of 300 tables, %lld turning idle: %.2f ms per build; floor (its select and the update) %.2f ms; "
                    "ratio %.1f\n",
                    static_cast<long long>(idle.size()), idleMs, idleFloorMs, idleMs / idleFloorMs);
    }
    state.counters["ms_per_build"] = ms;
    state.counters["floor_ms_per_build"] = floorMs;
    state.counters["idle_ms_per_build"] = idleMs;
    state.counters["idle_floor_ms_per_build"] = idleFloorMs;
}
BENCHMARK(BM_MontaMesa)->Iterations(1)->Unit(benchmark::kMillisecond);

// 40 tables, table 001 holding sale VN-00000001/01 with one line, the product 777.
void orderFixture()
{
    db::Connection& c = (*hub)->ZivaraRede;
    db::Query q;
    for (const char* t : {"venda", "vendadet", "mesas", "estoque", "tributo", "vendedor", "configgr"})
        (*hub)->sql().OpenQueryRetrying(q, c, QStringLiteral("select * from %1 limit 0").arg(QLatin1String(t)), false);
    c.execute(QStringLiteral("delete from mesas"));
    c.execute(QStringLiteral("delete from configgr"));
    c.execute(QStringLiteral("insert into configgr (ruzavirtemposempedido) values (0)"));
    bench::insertGenerated(c, QStringLiteral("mesas (mesa,situacao,numerovenda,empresa)"), 40,
                           QStringLiteral("lpad(n,3,'0'), 'L', '', 'LOJA'"));
    // Table 001 holds the sale the program adds to; 002 the floor's.
    c.execute(QStringLiteral("update mesas set situacao='F', numerovenda='VN-00000001/01', ultimopedido=now() where mesa='001'"));
    c.execute(QStringLiteral("update mesas set situacao='F', numerovenda='VN-00000002/01', ultimopedido=now() where mesa='002'"));
    c.execute(QStringLiteral("delete from venda where numero in ('VN-00000001/01','VN-00000002/01')"));
    c.execute(QStringLiteral("delete from vendadet where numero in ('VN-00000001/01','VN-00000002/01')"));
    c.execute(QStringLiteral("insert into venda (empresa,numero,tipo,data,placa,total,frete) values "
                             "('LOJA','VN-00000001/01','1',curdate(),'Mesa 001',8,2),('LOJA','VN-00000002/01','1',curdate(),'Mesa 002',0,2)"));
    c.execute(QStringLiteral("insert into vendadet (empresa,numero,data,codigo,descricao,qtde,precovenda,total,tipo) values "
                             "('LOJA','VN-00000001/01',curdate(),'777','CHOPP',1,8,8,'1')"));
    c.execute(QStringLiteral("delete from estoque where codigo='777'"));
    c.execute(QStringLiteral("insert into estoque (codigo,codigofornecedor,descricao,empresa,unidade,precovenda,saldo,tipoproduto) "
                             "values ('777','F777','CHOPP','LOJA','UN',8,1000000,'Produto')"));
    const QString now = QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    shell::cfg::set((*hub)->settings, shell::cfg::DataHoraDisplay, now);
    shell::cfg::set((*hub)->settings, shell::cfg::DataDisplay, now.left(10));
    shell::cfg::set((*hub)->settings, shell::cfg::EstoqueNegativo, false);
    shell::cfg::set((*hub)->settings, shell::cfg::EmpresaPadrao, QStringLiteral("LOJA"));
    shell::cfg::set((*hub)->settings, shell::cfg::NumeroCaixa, QStringLiteral("02"));
}

// The floor of one line: the product read, then the line, the stock, the
// sale's total and the table's last order in one transaction, raw.
// The CPU time of the calling thread so far, in ns.
qint64 threadCpuNs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

void floorLine(st_mysql* handle)
{
    static const QByteArray sqls[] = {
        "select codigo,codigofornecedor,descricao,unidade,detalhada,precovenda,tributaria,saldo,empresa from estoque "
        "where codigo='777' and empresa='LOJA' limit 1",
        "start transaction",
        "insert into vendadet (empresa,numero,data,codigo,codigofornecedor,descricao,unidade,qtde,precovenda,total,tipo,empresabaixa) "
        "values ('LOJA','VN-00000002/01',curdate(),'777','F777','CHOPP','UN',1,8,8,'1','LOJA')",
        "update estoque set saldo=saldo-1 where codigo='777' and empresa='LOJA'",
        "update venda set total=total+8 where numero='VN-00000002/01' and empresa='LOJA'",
        "update mesas set ultimopedido=now(),situacao='F' where mesa='002' and empresa='LOJA'",
        "commit"};
    for (const QByteArray& s : sqls) {
        mysql_real_query(handle, s.constData(), s.size());
        if (MYSQL_RES* r = mysql_store_result(handle))
            mysql_free_result(r);
    }
}

void BM_OrderLine(benchmark::State& state)
{
    const bool terminal = state.range(0) == 1;
    orderFixture();
    db::Connection& c = (*hub)->ZivaraRede;
    const QString firstLine = testing_support::queryRows(c, QStringLiteral("select min(recno) from vendadet where numero='VN-00000001/01'")).value(0);
    constexpr int kLines = 100;
    bench::GeneralLog log;
    double ms = 0, floorMs = 0, cpuMs = 0, floorCpuMs = 0;
    long statements = 0, floorStatements = 0;
    for (auto _ : state) {
        restaurant::internal::TRestaurante screen(**hub);
        screen.resize(1024, 768);
        auto& module = restaurant::internal::TRuzavirDb::of(**hub);
        const auto line = [&] {
            if (terminal) {
                module.LancarVendaTerminal(QStringLiteral("ANA"), QStringLiteral("001"), QStringLiteral("777"), QStringLiteral("1"),
                                           QString(), QStringLiteral("LOJA"), 0);
                return;
            }
            screen.focusTable(QStringLiteral("001"));
            screen.QtdeProdutos->setText(QStringLiteral("1"));
            screen.DEntrada->setText(QStringLiteral("777"));
            screen.postItem();
        };
        ui::MessageBoxScript::setActive(true);
        try {
            line();  // the screen's first line reads what it keeps
        } catch (...) {
            for (const auto& b : ui::MessageBoxScript::shown())
                std::fprintf(stderr, "refused: %s\n", qPrintable(b.text));
            state.SkipWithError("the line was refused");
            return;
        }
        log.on();
        line();
        statements = log.off();
        explainLogged(log);
        st_mysql* handle = testing_support::rawConnection(hub->folder().base());
        log.on();
        floorLine(handle);
        floorStatements = log.off();
        // A table's sale of up to ten lines, as a table holds: the lines
        // beyond its first taken back every ten lines, outside the measure.
        // A line and the floor's line take turns, so that both meet the
        // disk and the server as they are at that moment.
        qint64 spent = 0, floorSpent = 0, cpu = 0, floorCpu = 0;
        QElapsedTimer t;
        for (int i = 0; i < kLines; ++i) {
            if (i % 10 == 0) {
                c.execute(QStringLiteral("delete from vendadet where (numero='VN-00000001/01' and recno<>%1) or numero='VN-00000002/01'")
                              .arg(firstLine));
                c.execute(QStringLiteral("update venda set total=if(numero='VN-00000001/01',8,0) where numero in "
                                         "('VN-00000001/01','VN-00000002/01')"));
            }
            qint64 before = threadCpuNs();
            t.start();
            line();
            spent += t.nsecsElapsed();
            cpu += threadCpuNs() - before;
            before = threadCpuNs();
            t.start();
            floorLine(handle);
            floorSpent += t.nsecsElapsed();
            floorCpu += threadCpuNs() - before;
        }
        ms = double(spent) / 1e6 / kLines;
        floorMs = double(floorSpent) / 1e6 / kLines;
        cpuMs = double(cpu) / 1e6 / kLines;
        floorCpuMs = double(floorCpu) / 1e6 / kLines;
        mysql_close(handle);
    }
    state.counters["ms_per_line"] = ms;
    state.counters["floor_ms_per_line"] = floorMs;
    state.counters["statements"] = double(statements);
    std::printf("Order line from the %s: %.2f ms per line (of it the program's CPU %.2f), %ld statements; floor %.2f ms (its CPU %.2f), "
                "%ld statements; ratio %.2f\n",
                terminal ? "terminal" : "front screen", ms, cpuMs, statements, floorMs, floorCpuMs, floorStatements, ms / floorMs);
}
BENCHMARK(BM_OrderLine)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return bench::run(argc, argv, QStringLiteral("benchmesas"), hub); }
