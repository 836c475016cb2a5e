// The backup of one large table: a 200,000-row `vendadet` dumped into its
// archive, with mariadb-dump and with the program's own select, read back
// as a backup checks it, and its rows loaded back, bound, as a restore does.
//   build/bench/bench_backup [rows]
#include "common/start.h"
#include "fixtures.h"
#include "testserver.h"
#include "admin/backup/dumps.h"
#include "platform/db/query.h"
#include "shell/hub/context.h"
#include <QElapsedTimer>
#include <QFileInfo>
#include <QStringList>
#include <cstdio>
#include <cstdlib>

using namespace testing_support;

namespace {

// Writes one generated table, then takes it through the same round twice, once for each way of
// dumping: dump into memory, write the archive, check it, load it into a scratch database. One
// timer is restarted between phases, so each printed figure covers the work since the last
// restart. The passes share the archive's path and the scratch database's name, so they must run
// one after the other. A failed dump, check or load is printed and turns the exit code to 1, but
// the run goes on.
double seconds(const QElapsedTimer& t) { return double(t.elapsed()) / 1000.0; }

bool exec(shell::HubContext& hub, const QString& sql)
{
    db::Query q(&hub.ZivaraRede);
    if (q.exec(sql))
        return true;
    // The statement is cut to 300 characters because an insert here can carry 2,000 rows.
    std::fprintf(stderr, "%s\n%s\n", qPrintable(sql.left(300)), qPrintable(q.lastErrorText()));
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    bench::Start start(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 200000;
    if (!startBenchServer())
        return 2;
    int result = 0;
    {
        TestHub hub(QStringLiteral("bbkp"), false);
        shell::HubContext& h = *hub;
        exec(h, QStringLiteral("drop table if exists vendadet"));
        exec(h, QStringLiteral("create table vendadet (recno int auto_increment primary key, numero varchar(20), empresa varchar(20), "
                               "codigo varchar(20), descricao varchar(60), quantidade decimal(15,3), preco decimal(15,2), "
                               "total decimal(15,2), data date, coo varchar(10))"));
        QElapsedTimer t;
        t.start();
        QStringList values;
        for (int i = 0; i < rows; ++i) {
            // For i=12345 the row is sale VN-00001234/24, product P002345, quantity 5, price
            // 17.50, date 2024-10-26 and an empty coo, as i divides by 3. Ten rows share a sale
            // number. Days stop at 28, so the date exists in every month. The doubled quote puts
            // an apostrophe beside an accented letter in each description, so the dump and the
            // load have to carry both.
            values << QStringLiteral("('VN-%1/24','LOJA','P%2','PRODUTO D''ÁVILA %2',%3,%4.50,%5,'2024-%6-%7','%8')")
                          .arg(i / 10, 8, 10, QLatin1Char('0'))
                          .arg(i % 5000, 6, 10, QLatin1Char('0'))
                          .arg(1 + i % 7)
                          .arg(2 + i % 90)
                          .arg((1 + i % 7) * (2 + i % 90))
                          .arg(1 + i % 12, 2, 10, QLatin1Char('0'))
                          .arg(1 + i % 28, 2, 10, QLatin1Char('0'))
                          .arg(i % 3 ? QString::number(i) : QString());
            // Batches keep each statement's size bounded: 200,000 rows go in 100 inserts.
            if (values.size() == 2000) {
                exec(h, QStringLiteral("insert into vendadet (numero,empresa,codigo,descricao,quantidade,preco,total,data,coo) values ")
                            + values.join(QLatin1Char(',')));
                values.clear();
            }
        }
        // Takes the remainder, such as the last 500 of 4,500 rows. With an exact multiple of 2,000
        // nothing is left, and an insert without values would be a syntax error.
        if (!values.isEmpty())
            exec(h, QStringLiteral("insert into vendadet (numero,empresa,codigo,descricao,quantidade,preco,total,data,coo) values ")
                        + values.join(QLatin1Char(',')));
        std::printf("%d rows written: %.1f s\n", rows, seconds(t));

        for (bool program : {true, false}) {
            // The function returns a reference to the switch, so this assignment decides how the
            // next dumpTable call works. It stays false after the loop.
            admin::internal::useDumpProgram() = program;
            const QString zip = hub.folder().file(QStringLiteral("backup/vendadet.zip"));
            QByteArray dump;
            QString error;
            t.restart();
            // The archive is written only if the dump succeeded, and error tells of whichever step
            // failed. On failure the rest of the pass is skipped, as there is no new archive to
            // check or load.
            if (!admin::internal::dumpTable(h.ZivaraRede, h.ZivaraRede.database, QStringLiteral("vendadet"), dump, error)
                || !admin::internal::writeArchive(zip, QStringLiteral("vendadet"), dump, error)) {
                std::printf("failed: %s\n", qPrintable(error));
                result = 1;
                continue;
            }
            std::printf("%s: backup %.2f s, dump %.1f MB, archive %.2f MB\n", program ? "mariadb-dump" : "own select",
                        seconds(t), double(dump.size()) / 1048576.0, double(QFileInfo(zip).size()) / 1048576.0);
            // The clock restarts before the scratch database is made, so the check's figure
            // includes creating it.
            t.restart();
            const QString scratch = h.ZivaraRede.database + QStringLiteral("_bench");
            exec(h, QStringLiteral("drop database if exists `%1`").arg(scratch));
            exec(h, QStringLiteral("create database `%1`").arg(scratch));
            // Copies the columns and keys but no rows, leaving an empty table for the load.
            exec(h, QStringLiteral("create table `%1`.vendadet like vendadet").arg(scratch));
            if (!admin::internal::verifyArchive(zip, QStringLiteral("vendadet"), rows, qint64(16) << 20, error)) {
                std::printf("verify failed: %s\n", qPrintable(error));
                result = 1;
            }
            std::printf("  read back as a backup checks it: %.2f s\n", seconds(t));
            t.restart();
            // The load has a connection of its own on the scratch database, so the plain name
            // vendadet means the empty copy there, while the hub's connection still sees the
            // source table.
            db::Connection load;
            admin::internal::copyAccount(h.ZivaraRede, load, scratch);
            // In the table's own order, with recno included: the fixture's inserts leave it to the
            // server, but the dumped rows already have their numbers.
            const QStringList columns{"recno", "numero", "empresa", "codigo", "descricao", "quantidade", "preco", "total", "data", "coo"};
            if (!load.connect() || !admin::internal::loadRows(load, QStringLiteral("vendadet"), columns, zip, error)) {
                std::printf("load failed: %s\n", qPrintable(error));
                result = 1;
            } else {
                db::Query q(&load);
                q.open(QStringLiteral("select count(*) from vendadet"));
                // This time covers connecting, loading and the count itself.
                std::printf("  loaded back %s rows: %.2f s\n", qPrintable(q.field(0).asString()), seconds(t));
            }
            // Dropped here so that the scratch copy does not outlive the pass.
            exec(h, QStringLiteral("drop database if exists `%1`").arg(scratch));
        }
    }
    stopTestServer();
    return result;
}
