// A branch's package of 50,000 ledger rows and 200,000 sale lines (20,000
// sales): the branch's send (staging, dumps, zip) and the head office's
// merge of it (load through the checked reader, each step's replace, the
// stock moved by the lines), beside a bare dump and load of the same two
// tables as their floor.
//   build/bench/bench_exchange [lines]
#include "common/start.h"
#include "fixtures.h"
#include "testserver.h"
#include "admin/api/tabledumps.h"
#include "exchange/receiving.h"
#include "exchange/sending.h"
#include "platform/db/query.h"
#include "platform/db/snapshot.h"
#include "shell/hub/context.h"
#include "shell/hub/schemaengine.h"
#include <QElapsedTimer>
#include <QFileInfo>
#include <cstdio>
#include <cstdlib>

using namespace testing_support;
using namespace Qt::StringLiterals;

namespace {

double seconds(const QElapsedTimer& t) { return double(t.elapsed()) / 1000.0; }

// Reports a failure and returns false, but the callers in main ignore the result, so the run
// continues after a failed statement.
bool exec(shell::HubContext& hub, const QString& sql)
{
    if (hub.ZivaraRede.execute(sql).ok)
        return true;
    std::fprintf(stderr, "%s\n%s\n", qPrintable(sql.left(300)), qPrintable(hub.ZivaraRede.lastErrorText()));
    return false;
}

// Gives the first column of the first row as text, or a question mark when the query fails or
// returns no row, so the final report can still be printed.
QString count(shell::HubContext& hub, const QString& sql)
{
    db::Query q(&hub.ZivaraRede);
    return q.open(sql) && !q.isEmpty() ? q.field(0).asString() : u"?"_s;
}

} // namespace

int main(int argc, char** argv)
{
    bench::Start start(argc, argv);
    const int lines = argc > 1 ? std::atoi(argv[1]) : 200000;
    // 200,000 lines give 20,000 sales and 50,000 ledger rows.
    const int sales = lines / 10, ledger = lines / 4;
    if (!startBenchServer())
        return 2;
    int result = 0;
    {
        // The inner block destroys the hub before the server is stopped.
        TestHub hub(u"bxchg"_s);
        shell::HubContext& h = *hub;
        for (const QString& t : {u"estoque"_s, u"cliente"_s, u"venda"_s, u"vendadet"_s, u"recpag"_s, u"caixa"_s, u"os"_s, u"osdet"_s,
                                 u"apurado"_s, u"apuradodet"_s})
            h.schema().RebuildTable(t, false);
        h.setSetting(u"DataDisplay"_s, u"31/05/2006"_s);
        // One database plays both sides: it sends as LOJA2, and the same package is then merged
        // back into it.
        h.setSetting(u"FilialFTP"_s, u"LOJA2"_s);
        h.setSetting(u"MatrizFtp"_s, u"MATRIZ"_s);
        // seq_1_to_N is a virtual table of MariaDB's Sequence engine, so the server generates the
        // rows itself and none are sent from here.
        const QString seq = u" from (select seq as n from seq_1_to_%1) s"_s;
        QElapsedTimer t;
        t.start();
        // The sale lines take their code from 1 + n % 5000, so these 5,000 products cover them
        // all.
        exec(h, u"insert into estoque (Codigo,Empresa,Descricao,Unidade,Saldo) select concat('P',n),'LOJA2',concat('PRODUTO ',n),'UN',1000"_s
                    + seq.arg(5000));
        // Adding n % 31 days keeps every date within May 2006, the month sent below. Sale 45 falls
        // on 15 May, and every tenth sale has type 2.
        exec(h, u"insert into venda (Empresa,Numero,Tipo,Data) select 'LOJA2',lpad(n,8,'0'),if(n%10=0,'2','1'),"
                "date_add('2006-05-01',interval n%31 day)"_s + seq.arg(sales));
        exec(h, u"insert into vendadet (Empresa,Numero,Codigo,Tipo,Unidade,Qtde,Data) select 'LOJA2',lpad(floor((n-1)/10)+1,8,'0'),"
                "concat('P',1+n%5000),if(floor((n-1)/10+1)%10=0,'2','1'),'UN',1+n%5,date_add('2006-05-01',interval (floor((n-1)/10)+1)%31 day)"_s
                    + seq.arg(lines));
        exec(h, u"insert into recpag (Documento,DataDocumento,Cliente,Empresa,Historico,ValorReal) select concat('D',n),"
                "date_add('2006-05-01',interval n%31 day),concat('C',n%900),'LOJA2','VENDA',0"_s + seq.arg(ledger));
        std::printf("%d sales, %d lines, %d ledger rows written: %.1f s\n", sales, lines, ledger, seconds(t));

        // The floor: the two large tables dumped from one snapshot into one
        // zip and loaded back through the same reader.
        const QString floorZip = hub.folder().file(u"floor.zip"_s);
        t.restart();
        {
            // Both tables are read through one snapshot, so the dumps show the same moment. The
            // block closes it before the load is timed.
            db::Snapshot snapshot(h.ZivaraRede, h.ZivaraRede.database);
            std::vector<std::pair<QString, QByteArray>> entries;
            QString error;
            if (!snapshot.open())
                result = 1;
            for (const QString& table : {u"vendadet"_s, u"recpag"_s}) {
                QByteArray dump;
                if (!admin::dumpFromSnapshot(snapshot, h.ZivaraRede.database, table, dump, error))
                    result = 1;
                // The same table name is used again when loadEntryRows reads the zip.
                entries.emplace_back(table + u".sql"_s, dump);
            }
            if (!admin::writeArchive(floorZip, entries, error))
                result = 1;
        }
        const double floorDump = seconds(t);
        // From here the timer also covers creating the scratch database and its tables and reading
        // the column names, so the floor's load includes them.
        t.restart();
        const QString scratch = h.ZivaraRede.database + u"_floor"_s;
        // Removes what an interrupted run may have left, since creating an existing database would
        // fail.
        exec(h, u"drop database if exists `%1`"_s.arg(scratch));
        exec(h, u"create database `%1`"_s.arg(scratch));
        {
            db::Connection load;
            admin::copyAccount(h.ZivaraRede, load, scratch);
            load.connect();
            for (const QString& table : {u"vendadet"_s, u"recpag"_s}) {
                // Copies the column definitions and indexes without the rows, so the bare load
                // maintains the same indexes as the real table.
                exec(h, u"create table `%1`.%2 like %2"_s.arg(scratch, table));
                QStringList columns;
                db::Query c(&h.ZivaraRede);
                // Runs on the hub's connection, so database() is the source database and not the
                // scratch one. The ordering gives the names in the table's own column order.
                c.open(u"select lower(column_name) from information_schema.columns where table_schema=database() and table_name='"_s
                       + table + u"' order by ordinal_position"_s);
                for (c.first(); !c.eof(); c.next())
                    columns << c.field(0).asString();
                QString error;
                bool present = false;
                if (!admin::loadEntryRows(load, table, columns, floorZip, error, &present)) {
                    std::printf("floor load failed: %s\n", qPrintable(error));
                    result = 1;
                }
            }
        }
        const double floorLoad = seconds(t);
        exec(h, u"drop database if exists `%1`"_s.arg(scratch));
        std::printf("floor: bare dump %.2f s, zip %.2f MB; bare load %.2f s\n", floorDump,
                    double(QFileInfo(floorZip).size()) / 1048576.0, floorLoad);

        // The branch's send of the month.
        t.restart();
        QString error;
        // A failed send sets the exit code but does not end the run; the merge below is still
        // attempted.
        if (!exchange::internal::branchSend(h, QDate(2006, 5, 1), QDate(2006, 5, 31), [] { return true; }, error)) {
            std::printf("send failed: %s\n", qPrintable(error));
            result = 1;
        }
        // This path is used both for the size printed and as the package the merge reads.
        const QString zip = exchange::internal::ownPackage(h);
        const double send = seconds(t);
        std::printf("branch send: %.2f s, package %.2f MB\n", send, double(QFileInfo(zip).size()) / 1048576.0);

        // The head office merges it over the same documents and ledger rows
        // (every one replaced), the stock moved by the lines' difference.
        const QString before = count(h, u"select sum(Saldo) from estoque"_s);
        t.restart();
        exchange::internal::headOfficeTakeIn(h, u"LOJA2"_s, zip, QDate(2006, 5, 1), QDate(2006, 5, 31));
        const double merge = seconds(t), floor = floorDump + floorLoad;
        std::printf("head office merge: %.2f s (%s sales, %s lines, %s ledger rows after; stock total %s before, %s after)\n",
                    merge, qPrintable(count(h, u"select count(*) from venda"_s)),
                    qPrintable(count(h, u"select count(*) from vendadet"_s)), qPrintable(count(h, u"select count(*) from recpag"_s)),
                    qPrintable(before), qPrintable(count(h, u"select sum(Saldo) from estoque"_s)));
        // The bound is only printed: a ratio above 1.5 leaves the exit code as it is. A send and
        // merge of 6 s against a floor of 4 s gives 1.50.
        std::printf("send + merge %.2f s against the floor's dump + load %.2f s: %.2f x (bound 1.5)\n", send + merge, floor,
                    floor > 0 ? (send + merge) / floor : 0.0);
    }
    stopTestServer();
    return result;
}
