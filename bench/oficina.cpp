// A workshop order's line 50 posted (ms): the line typed and saved by the
// data module with its stock move and the order's new total, in one
// transaction, beside its floor in the same run: the same statements sent
// straight through the client library in one transaction.
//   build/bench/bench_oficina
#include "benchfixture.h"
#include "data/genericodb.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include <cstdio>
#include "workshop/oficinadb.h"
#include <mysql.h>

using namespace testing_support;

namespace {

// Null until main passes it to bench::run. order() and both benchmarks dereference it, so the hub
// must exist before either of them starts.
TestHub* hub = nullptr;

// Takes the place of the order's screen: TOficinaDb is given it for the number, rights and
// options, and its fixed answers let a line be posted with no window open.
class Tela : public workshop::internal::OficinaTela {
public:
    // Must equal the number order() inserts, because the benchmark opens the document by it.
    QString numero_ = QStringLiteral("OS-00000001/26");
    workshop::internal::OficinaDireitos direitos_{true, true, true};
    workshop::internal::OficinaOpcoes opcoes_;
    QString numero() const override { return numero_; }
    void setNumero(const QString& n) override { numero_ = n; }
    QString empresa() const override { return QStringLiteral("LOJA"); }
    bool empresaVisivel() const override { return false; }
    QString legendaPlaca() const override { return QStringLiteral("Placa"); }
    bool notaVisivel() const override { return false; }
    bool incluirHabilitado() const override { return true; }
    void focar(const QString&) override {}
    void focarColuna(const QString&) override {}
    const workshop::internal::OficinaDireitos& direitos() const override { return direitos_; }
    const workshop::internal::OficinaOpcoes& opcoes() const override { return opcoes_; }
    bool convertendo() const override { return false; }
    // Grants a request at once, so one made during the timed post is not left waiting for a
    // person.
    bool liberar(const QString&, const QString&, const QString&) override { return true; }
};

void order()
{
    bench::fillOnce([] {
        data::TGenericoDb& dm = *hub->dataModule();
        for (const char* t : {"os", "osdet", "estoque", "unidade", "cliente", "recpag", "hstconta"})
            dm.runBuilder(QString::fromLatin1(t), false);
        (*hub)->setSetting(QStringLiteral("ApelidoUsuario"), QStringLiteral("BENCH"));
        (*hub)->setSetting(QStringLiteral("ConverterDolar"), QStringLiteral("T"));
        db::Connection& c = (*hub)->ZivaraRede;
        c.execute(QStringLiteral("insert into cliente (fantasia,nome) values ('CLIENTE','CLIENTE')"));
        c.execute(QStringLiteral("insert into unidade (descricao,relacao,unidade) values ('UN',1,'UN')"));
        // The balance is large because the floor takes one unit of P50 on each pass and its
        // cleanup does not give it back.
        bench::insertGenerated(c, QStringLiteral("estoque (empresa,codigo,descricao,unidade,saldo,precovenda,tipoproduto)"), 5000,
                               QStringLiteral("'LOJA',concat('P',n),concat('PECA ',n),'UN',1000000,10,'Produto'"));
        // The total of 490 is the sum of the 49 lines inserted next at 10 each; change one and the
        // other must follow.
        c.execute(QStringLiteral("insert into os (recno,empresa,numero,tipo,data,cliente,total) values "
                                 "(1,'LOJA','OS-00000001/26','0','2026-12-16','CLIENTE',490)"));
        // Forty-nine lines, so that the one timed is the fiftieth. None may carry the code P50, by
        // which the floor deletes its own line.
        bench::insertGenerated(c, QStringLiteral("osdet (empresa,numero,tipo,data,codigo,descricao,unidade,qtde,precovenda,total)"), 49,
                               QStringLiteral("'LOJA','OS-00000001/26','0','2026-12-16',concat('P',n),concat('PECA ',n),'UN',1,10,10"));
    });
}

void OrderLine50(benchmark::State& state)
{
    order();
    Tela tela;
    // tela is declared first so that it outlives db. Building the module and opening the order
    // stay before the loop, outside the measure.
    workshop::internal::TOficinaDb db(**hub, tela);
    db.AbrirDocumento(QStringLiteral("LOJA"), tela.numero_);
    // The statements of a line, counted on every line and, with
    // ZIVARA_BENCH_STATEMENTS, those of the first line printed.
    static bool shown = !qEnvironmentVariableIsSet("ZIVARA_BENCH_STATEMENTS");
    long long statements = 0;
    db::Connection::setStatementObserver([&](const db::Connection&, const QString& sql) {
        ++statements;
        if (!shown)
            std::printf("  %s\n", qPrintable(sql.left(160)));
    });
    long long lines = 0;
    for (auto _ : state) {
        db.OsDetalhe.append();
        db.digitar(db.OsDetalhe, QStringLiteral("CODIGO"), QStringLiteral("P50"));
        db.digitar(db.OsDetalhe, QStringLiteral("QTDE"), QStringLiteral("1"));
        db.OsDetalhe.post();
        state.PauseTiming();
        ++lines;
        // Being static, this keeps the printout to one line's statements even when the benchmark
        // library calls the function several times to settle its iteration count.
        shown = true;
        // The removal puts the order back to 49 lines, and its statements are taken out of the
        // count: if the post brings it to 8 and the removal to 13, it returns to 8.
        const long long before = statements;
        db.OsDetalhe.remove();
        statements = before;
        state.ResumeTiming();
    }
    // The observer refers to this function's locals, so it must be cleared before they go.
    db::Connection::setStatementObserver({});
    state.counters["stmts/line"] = lines ? double(statements) / double(lines) : 0;
}
BENCHMARK(OrderLine50)->Unit(benchmark::kMillisecond);

void OrderLine50Floor(benchmark::State& state)
{
    order();
    // Static, so the connection is opened on the first call and reused by later ones.
    static MYSQL* m = rawConnection(hub->folder().base());
    for (auto _ : state) {
        rawQuery(m, "start transaction");
        rawQuery(m, "select * from os where recno=1 limit 1 for update");
        rawQuery(m, "select coalesce(sum(d.total),0) from osdet d inner join estoque e on e.codigo=d.codigo and e.empresa=d.empresa "
                    "where d.empresa='LOJA' and d.numero='OS-00000001/26' and e.tipoproduto<>'Matéria Prima'");
        rawQuery(m, "insert into osdet (empresa,numero,tipo,data,codigo,descricao,unidade,qtde,precovenda,total) values "
                    "('LOJA','OS-00000001/26','0','2026-12-16','P50','PECA 50','UN',1,10,10)");
        // 500 is the seeded 490 plus this line's 10, written as a constant: the sum above is sent
        // for its cost alone.
        rawQuery(m, "update os set total=500 where recno=1");
        rawQuery(m, "update estoque set saldo=truncate(saldo-1,2) where codigo='P50' and empresa='LOJA'");
        rawQuery(m, "commit");
        state.PauseTiming();
        rawQuery(m, "delete from osdet where codigo='P50'");
        state.ResumeTiming();
    }
}
BENCHMARK(OrderLine50Floor)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::run(argc, argv, QStringLiteral("benchofic"), hub, [] {});
}
