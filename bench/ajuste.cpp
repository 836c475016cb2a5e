// Posting a stock adjustment of 5,000 rows (ms): half rising, half falling,
// so one entry and one exit document, beside its floor in the same run: the
// same rows (two headers, 5,000 lines, 5,000 relative balance updates) sent
// straight through the client library in one transaction.
//   build/bench/bench_ajuste
#include "benchfixture.h"
#include "fixtures.h"
#include "testserver.h"
#include "platform/db/query.h"
#include "platform/ui/application.h"
#include "platform/ui/messagebox.h"
#include "stock/tools/ajuste.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include <benchmark/benchmark.h>
#include <mysql.h>

using namespace testing_support;

namespace {

// Both measures write to one hub database. products() fills the stock table once for the process,
// and then every round adds its own documents and moves the same 5,000 balances again, so balances
// drift from round to round by 2 up or 1 down. The posting measure refills its work list off the
// clock and times the program's class; the floor builds its SQL text and sends it on the clock.
// kRows drives the floor alone: the products and the work list take their count from
// seq_1_to_5000, so a new size must be set in all three places.
constexpr int kRows = 5000;
TestHub* hub = nullptr;

void raw(const QString& sql)
{
    // Opened on the first call, when the hub must already exist, and kept for the later ones, so
    // the cost of connecting falls in the first round alone.
    static MYSQL* m = testing_support::rawConnection(hub->folder().base());
    testing_support::rawQuery(m, sql.toUtf8());
}

void products()
{
    static bool filled = false;
    // Google Benchmark may call a measure several times while it settles the iteration count, and
    // both measures come here; without the guard the products would be inserted again.
    if (filled)
        return;
    filled = true;
    // Opening a table with no rows wanted is what creates it. The floor needs venda and vendadet
    // in place, since it inserts into them raw.
    for (const char* table : {"estoque", "venda", "vendadet", "cliente", "fornec", "vendedor"}) {
        db::Query q;
        (*hub)->sql().OpenQueryRetrying(q, (*hub)->ZivaraRede, QStringLiteral("select * from ") + QLatin1String(table) + QStringLiteral(" limit 0"),
                                  false);
    }
    (*hub)->ZivaraRede.execute(QStringLiteral(
        "insert into estoque (empresa,codigo,descricao,unidade,tipoproduto,ativo,precovenda,saldo) select 'LOJA1',"
        "concat('P',lpad(seq,6,'0')),concat('PRODUTO ',seq),'UN','Produto','S',10,100 from seq_1_to_5000"));
}

// The list: even codes rise by 2, odd ones fall by 1.
void fillList()
{
    (*hub)->sql().ClearWorkTable(QStringLiteral("ajuste"), QStringLiteral("local"));
    (*hub)->ZivaraLocal.execute(QStringLiteral(
        "insert into ajuste (Empresa,Codigo,Descricao,CodigoFornecedor,Unidade,SaldoAtual,SaldoDesejado,SaldoDiferenca) "
        "select 'LOJA1',concat('P',lpad(seq,6,'0')),concat('PRODUTO ',seq),'','UN',100,if(seq mod 2=0,102,99),"
        "if(seq mod 2=0,2,-1) from seq_1_to_5000"));
}

void PostAdjustment(benchmark::State& state)
{
    products();
    for (auto _ : state) {
        // fillList clears the list before filling it, so each round posts the same 5,000
        // differences whatever the last one left behind.
        state.PauseTiming();
        fillList();
        state.ResumeTiming();
        const auto posted = stock::internal::Adjustment(**hub).post();
        if (!posted.ok)
            state.SkipWithError(posted.error.toUtf8().constData());
    }
}
BENCHMARK(PostAdjustment)->Unit(benchmark::kMillisecond);

void PostAdjustmentFloor(benchmark::State& state)
{
    products();
    int n = 0;
    for (auto _ : state) {
        ++n;
        const QString entry = QStringLiteral("'EF-%1'").arg(n), exit = QStringLiteral("'SF-%1'").arg(n);
        // One transaction holds 5,002 statements: the headers in one, the lines in one, and an
        // update per product. Without it each update would commit on its own and the floor would
        // measure commits.
        raw(QStringLiteral("start transaction"));
        raw(QStringLiteral("insert into venda (NUMERO,TIPO,EMPRESA,DATA,CLIENTE,VENDEDOR) values (%1,'4','LOJA1',curdate(),"
                           "'AJUSTE DE ESTOQUE','ZIVARA'),(%2,'5','LOJA1',curdate(),'AJUSTE DE ESTOQUE','ZIVARA')")
                .arg(entry, exit));
        QStringList lines;
        // Row 1 is odd: it goes to the exit document, type 5, as P000001 with quantity 1. Row 2
        // goes to the entry, type 4, with quantity 2. Quantities are positive here; the type
        // carries the direction.
        for (int i = 1; i <= kRows; ++i)
            lines << QStringLiteral("(%1,'LOJA1','%2','P%3','PRODUTO %4','','UN','PRODUTO %4',curdate(),%5)")
                         .arg(i % 2 == 0 ? entry : exit, i % 2 == 0 ? QStringLiteral("4") : QStringLiteral("5"))
                         .arg(i, 6, 10, QLatin1Char('0'))
                         .arg(i)
                         .arg(i % 2 == 0 ? 2 : 1);
        raw(QStringLiteral("insert into vendadet (NUMERO,EMPRESA,TIPO,CODIGO,DESCRICAO,CODIGOFORNECEDOR,UNIDADE,DETALHADA,DATA,QTDE) "
                           "values ")
            + lines.join(QLatin1Char(',')));
        // The sign returns in the balance: from 100, the first round takes P000001 to 99 and
        // P000002 to 102. coalesce makes a null balance count as zero, since null plus a number
        // stays null.
        for (int i = 1; i <= kRows; ++i)
            raw(QStringLiteral("update estoque set Saldo=coalesce(Saldo,0)+%1 where Codigo='P%2' and Empresa='LOJA1'")
                    .arg(i % 2 == 0 ? 2 : -1)
                    .arg(i, 6, 10, QLatin1Char('0')));
        raw(QStringLiteral("commit"));
    }
}
BENCHMARK(PostAdjustmentFloor)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::run(argc, argv, QStringLiteral("benchajuste"), hub, {}, [] {
        (*hub)->setSetting(QStringLiteral("ApelidoUsuario"), QStringLiteral("BENCH"));
        (*hub)->setSetting(QStringLiteral("MultiEmpresa"), QStringLiteral("N"));
    });
}
