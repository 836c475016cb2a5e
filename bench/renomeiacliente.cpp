// Renaming a customer whose name is on 200,000 ledger rows and 100,000
// sales: the register's cascade over every table of the installation, in
// one transaction, beside the floor (the two updates that change rows, sent
// straight in one transaction), in the same run. Seconds per rename.
//   build/bench/bench_renomeiacliente [recpag rows] [venda rows]
#include "common/start.h"
#include "fixtures.h"
#include "testserver.h"
#include "data/genericodb.h"
#include "data/posting.h"
#include "parties/rules.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "shell/hub/context.h"
#include "shell/hub/schemaengine.h"
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <cstdlib>

using namespace testing_support;

namespace {

void fill(shell::HubContext& h, const char* table, int rows)
{
    // Half the rows are the customer's, in kinds that follow and kinds that keep it.
    const int chunk = 5000;
    for (int done = 0; done < rows; done += chunk) {
        QStringList values;
        for (int i = done; i < std::min(rows, done + chunk); ++i)
            values << QStringLiteral("('%1','%2')").arg(i % 2 ? QStringLiteral("OUTRO") : QStringLiteral("ANA")).arg(i % 9 + 1);
        h.ZivaraRede.execute(QStringLiteral("insert into ") + QLatin1String(table) + QStringLiteral(" (cliente,tipo) values ")
                             + values.join(QLatin1Char(',')));
    }
}

double seconds(const std::function<bool()>& rename)
{
    QElapsedTimer t;
    t.start();
    if (!rename())
        std::printf("rename failed\n");
    return double(t.nsecsElapsed()) / 1e9;
}

} // namespace

int main(int argc, char** argv)
{
    bench::Start start(argc, argv);
    if (!startBenchServer())
        return 2;
    const int ledger = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200000;
    const int sales = argc > 2 ? std::max(1, std::atoi(argv[2])) : 100000;
    {
        TestHub hubHolder(QStringLiteral("benchrename"));
        shell::HubContext& h = *hubHolder;
        for (const char* t : {"cliente", "recpag", "venda", "hstconta", "movihst", "os", "oshst", "contat", "vendedor", "moviment",
                              "segunda", "radiog", "veiculos", "producao"})
            h.schema().RebuildTable(QLatin1String(t), false);
        fill(h, "recpag", ledger);
        fill(h, "venda", sales);
        const parties::internal::CustomerRules rules(h);
        std::printf("rename of a customer on %d recpag and %d venda rows (half of them its own)\n", ledger, sales);
        const double cascade = seconds([&] {
            return data::run(data::moduleOf(h), QStringLiteral("Cliente"),
                                               [&](db::WriteStatements& w) { rules.runRename(w, QStringLiteral("ANA"), QStringLiteral("BIA")); });
        });
        const double floor = seconds([&] {
            db::Connection& c = h.ZivaraRede;
            return c.execute(QStringLiteral("start transaction")).ok
                && c.execute(QStringLiteral("update recpag set cliente='ANA' where cliente='BIA' and (Tipo='2' or Tipo='4' or Tipo='8')")).ok
                && c.execute(QStringLiteral("update venda set cliente='ANA' where cliente='BIA' and Tipo<>'2' and Tipo<>'9' and Tipo<>'4' "
                                            "and Tipo<>'8'")).ok
                && c.execute(QStringLiteral("commit")).ok;
        });
        std::printf("%-22s %10s %10s %8s\n", "", "cascade", "floor", "ratio");
        std::printf("%-22s %10.3f %10.3f %8.2f\n", "seconds per rename", cascade, floor, cascade / floor);
    }
    stopTestServer();
    return 0;
}
