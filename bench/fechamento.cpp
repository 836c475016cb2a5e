// The till closing of a day with 2,000 cash-book rows over 4 tills, and the
// mother-till build of 30 such days. Measured: the seconds of the four
// closing runs of one day and of the build of the month, beside the floor
// of the same run: the day's rows read once with the closing's statement.
//   build/bench/bench_fechamento
#include "common/start.h"
#include "fixtures.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "pos/cash/fechamento.h"
#include "testserver.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include <QDate>
#include <QElapsedTimer>
#include <cstdio>

using namespace testing_support;

namespace {

constexpr int kRowsPerDay = 2000;
constexpr int kDays = 30;
// Tills and operators pair by index, so till "02" always belongs to BIA. The loops below use a
// literal 4, which must follow the length of both arrays.
const char* const kTills[] = {"01", "02", "03", "04"};
const char* const kOperators[] = {"ANA", "BIA", "CAIO", "DINO"};

// Returns false after printing the failure. The statement is cut to 200 characters because a day's
// insert carries 2,000 tuples.
bool exec(shell::HubContext& h, const QString& sql)
{
    if (h.ZivaraRede.execute(sql).ok)
        return true;
    std::fprintf(stderr, "%s: %s\n", qPrintable(sql.left(200)), qPrintable(h.ZivaraRede.lastErrorText()));
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    bench::Start start(argc, argv);
    if (!startBenchServer())
        return 2;
    int result = 0;
    {
        // The inner block destroys the hub before stopTestServer() runs.
        TestHub hubHolder(QStringLiteral("benchfechamento"));
        shell::HubContext& h = *hubHolder;
        for (const char* t : {"caixa", "apurado", "apuradodet", "apuradomae", "apuradomaedet"}) {
            db::Query q;
            h.sql().OpenQueryRetrying(q, h.ZivaraRede, QStringLiteral("select * from ") + QLatin1String(t) + QStringLiteral(" limit 0"),
                                false);
            exec(h, QStringLiteral("delete from ") + QLatin1String(t));
        }
        h.setSetting(QStringLiteral("ApelidoUsuario"), QStringLiteral("ANA"));
        // The same company as in each inserted row.
        h.setSetting(QStringLiteral("EmpresaPadrao"), QStringLiteral("LOJA"));
        const QDate first(2026, 11, 1);
        const char* forms[] = {"DINHEIRO", "CHEQUE", "CARTAO", "PRAZO", "( - ) DESPESA", "( + ) TROCO"};
        bool ok = true;
        // Stops at the first day whose insert fails.
        for (int d = 0; d < kDays && ok; ++d) {
            QStringList rows;
            for (int i = 0; i < kRowsPerDay; ++i) {
                const int till = i % 4;
                // Rows 0 to 3 give each till one opening balance. The others cycle through the six
                // forms; as 4 and 6 are both even, tills "01" and "03" get forms 0, 2 and 4, and
                // tills "02" and "04" get 1, 3 and 5. Row 6, for example, is till "03" with
                // DINHEIRO.
                const char* form = i == till ? " CAIXA INICIAL" : forms[i % 6];
                // %3 stands without quotes because db::quote() supplies them. Form 4 is the
                // negative one: row 10 books -10 on till "03", row 11 books 12.5 on till "04".
                rows << QStringLiteral("('LOJA','%1','%2',%3,%4,'%5','%6','%7 08:00:00')")
                            .arg(QLatin1String(kTills[till]), first.addDays(d).toString(Qt::ISODate),
                                 db::quote(QLatin1String(form)), QString::number(i % 6 == 4 ? -10 : 12.5),
                                 QLatin1String(i % 50 == 4 ? "SANGRIA DINHEIRO" : "DINHEIRO"),
                                 QLatin1String(kOperators[till]), first.addDays(d).toString(Qt::ISODate));
            }
            ok = exec(h, QStringLiteral("insert into caixa (Empresa,NumeroCaixa,DataEmissao,FormaPagamento,Valor,Vendedor,"
                                        "Operador,DataHoraEmissao) values ")
                             + rows.join(u','));
        }
        if (!ok)
            return 1;
        QElapsedTimer t;
        // The floor: the day's rows read with the closing's statement, each till once.
        t.start();
        for (int till = 0; till < 4; ++till) {
            db::Query q;
            // The date literal must stay equal to `first`, or the floor would read another day
            // than the closing timed below. Each till has 500 of the day's rows.
            h.sql().OpenQueryRetrying(q, h.ZivaraRede,
                                QStringLiteral("select FormaPagamento, Vendedor, Valor, DataHoraEmissao from caixa where "
                                               "DataEmissao='2026-11-01' and Operador='%1' and NumeroCaixa='%2' and "
                                               "FormaPagamento<>'( # ) Troca de Mercadoria' order by recno")
                                    .arg(QLatin1String(kOperators[till]), QLatin1String(kTills[till])),
                                false);
        }
        const double floor = double(t.nsecsElapsed()) / 1e9;
        // The same timer is restarted for each figure, so the floor had to be saved first.
        t.start();
        for (int till = 0; till < 4; ++till)
            if (pos::internal::runClosing(h, first, QLatin1String(kOperators[till]), QLatin1String(kTills[till]))
                != pos::internal::ClosingRun::Done)
                result = 1;
        const double closing = double(t.nsecsElapsed()) / 1e9;
        // The other 29 days are closed outside the timing, so that the month's build finds every
        // closing. Their results are not looked at here; the count after the build covers them.
        for (int d = 1; d < kDays; ++d)
            for (int till = 0; till < 4; ++till)
                pos::internal::runClosing(h, first.addDays(d), QLatin1String(kOperators[till]), QLatin1String(kTills[till]));
        t.start();
        // The range ends at first.addDays(29), 30 November.
        const int closings = pos::internal::buildMotherTill(h, first, first.addDays(kDays - 1));
        const double mother = double(t.nsecsElapsed()) / 1e9;
        // 30 days of 4 tills must give 120 closings. A mismatch sets the exit code to 1, yet the
        // figures are still printed.
        if (closings != kDays * 4)
            result = 1;
        std::printf("closing of a day, 4 tills, %d rows          %7.2f s\n", kRowsPerDay, closing);
        std::printf("mother till of %d days (%d closings)         %7.2f s\n", kDays, closings, mother);
        std::printf("floor: the day's rows read                   %7.2f s\n", floor);
    }
    stopTestServer();
    return result;
}
