// The Sintegra file of a month of 20,000 invoices and 100,000 items (ms):
// the current layout's run (read and written, with its options, records
// 60D, 70 of transport services and 71), beside the 2002 layout's run of
// the same month as its floor.
//   build/bench/bench_sintegra
#include "benchfixture.h"
#include "fixtures.h"
#include "testserver.h"
#include "fiscal/api/sintegra2002.h"
#include "platform/db/query.h"
#include "platform/ui/application.h"
#include "platform/ui/messagebox.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include <benchmark/benchmark.h>

using namespace testing_support;

namespace {

TestHub* hub = nullptr;

void month()
{
    static bool filled = false;
    if (filled)
        return;
    filled = true;
    for (const char* table : {"venda", "vendadet", "os", "osdet", "cliente", "fornec", "tributo", "sint60a", "configgr",
                              "estoque"}) {
        db::Query q;
        (*hub)->sql().OpenQueryRetrying(q, (*hub)->ZivaraRede,
                                        QStringLiteral("select * from ") + QLatin1String(table) + QStringLiteral(" limit 0"),
                                        false);
    }
    db::Connection& c = (*hub)->ZivaraRede;
    for (const char* t : {"venda", "vendadet", "cliente", "configgr"})
        c.execute(QStringLiteral("delete from ") + QLatin1String(t));
    c.execute(QStringLiteral("insert into configgr (CNPJEmpresa,InscricaoEstadualEmpresa,RazaoSocial,SiglaEstado,"
                             "CodigoConvenio,CodigoNatureza,CodigoArquivo) values "
                             "('12345678000195','110042490114','LOJA','SP','3','3','1')"));
    c.execute(QStringLiteral("insert into cliente (Fantasia,Cgc,InscricaoEstadual,UF) values "
                             "('ACME','11222333000181','123456789','SP')"));
    c.execute(QStringLiteral(
        "insert into venda (recno,numero,tipo,data,empresa,cliente,nf,serie,natureza,total) select seq,"
        "concat('VN-',lpad(seq,7,'0')),'1','2006-03-01' + interval (seq mod 31) day,'LOJA1','ACME',seq,'1','5102',50 "
        "from seq_1_to_20000"));
    c.execute(QStringLiteral(
        "insert into vendadet (recno,numero,empresa,codigo,descricao,qtde,precovenda,total,icms,natureza,data,tipo) "
        "select seq,concat('VN-',lpad(ceil(seq/5),7,'0')),'LOJA1',concat('P',seq mod 2000),'ITEM',1,10,10,"
        "if(seq mod 2,18,7),'5102','2006-03-10','1' from seq_1_to_100000"));
}

void run(benchmark::State& state, bool current)
{
    month();
    fiscal::sintegra::Request request;
    request.start = QStringLiteral("01/03/2006");
    request.end = QStringLiteral("31/03/2006");
    request.documentFilter = QStringLiteral(" where Data>='2006-03-01' and Data<='2006-03-31'");
    request.options.current = current;
    request.options.zeroLeft = false;
    for (auto _ : state) {
        const fiscal::sintegra::Output out =
            fiscal::sintegra::buildSintegra2002(fiscal::sintegra::loadSintegra2002(**hub, request));
        benchmark::DoNotOptimize(out.lines.size());
        state.counters["lines"] = double(out.lines.size());
    }
}

void SintegraAtual(benchmark::State& state) { run(state, true); }
BENCHMARK(SintegraAtual)->Unit(benchmark::kMillisecond)->Iterations(1);

void Sintegra2002Floor(benchmark::State& state) { run(state, false); }
BENCHMARK(Sintegra2002Floor)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    return bench::run(argc, argv, QStringLiteral("benchsint"), hub, {}, [] {
        (*hub)->setSetting(QStringLiteral("ApelidoUsuario"), QStringLiteral("BENCH"));
        (*hub)->setSetting(QStringLiteral("MultiEmpresa"), QStringLiteral("N"));
    });
}
