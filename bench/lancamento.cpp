// Posting a purchase of 50 lines through the movement data module, each
// line with a batch, bought by the box (a unit conversion) and moving the
// product's cost (ms per document; divide by 50 for a line), beside its
// floor in the same run: the same rows and balance changes sent straight
// through the client library, one transaction per line; and beside that
// floor the statements the line post itself sends, each line in a
// transaction of its own (its product read, its product's balance and costs
// with the header's total, its line and its batch). Then four
// workstations, each a process of its own, posting such purchases at once
// on 20 shared products (wall time for two documents each), the balances
// checked afterwards. Each purchase benchmark counts a line's wall time and
// this program's own CPU time per line ("wall us/line", "cpu us/line"); the
// purchase's figures against each floor's are printed at the end.
//   build/bench/bench_lancamento
#include "common/start.h"
#include "fixtures.h"
#include "testserver.h"
#include "data/genericodb.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "realhub.h"
#include "stock/api/movement.h"
#include "purchasescreen.h"
#include <cstdio>
#include "shell/hub/sqlhelpers.h"
#include <benchmark/benchmark.h>
#include <mysql.h>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <chrono>
#include <ctime>
#include <map>
#include <string>
#include <cstring>

using namespace testing_support;
using bench_support::PurchaseScreen;

namespace {

TestHub* hub = nullptr;
constexpr int kLines = 50;

MYSQL* rawConnection()
{
    static MYSQL* m = testing_support::rawConnection(hub->folder().base());
    return m;
}

void raw(const QString& sql)
{
    const QByteArray bytes = sql.toUtf8();
    testing_support::rawQuery(rawConnection(), bytes.constData());
}

void exec(const QString& sql)
{
    if (!(*hub)->ZivaraRede.execute(sql).ok)
        qFatal("%s: %s", qPrintable(sql), qPrintable((*hub)->ZivaraRede.lastErrorText()));
}

void ensure(const QString& table)
{
    db::Query q;
    (*hub)->sql().OpenQueryRetrying(q, (*hub)->ZivaraRede, QStringLiteral("select * from ") + table + QStringLiteral(" limit 0"), false);
}

void prepare()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    for (const char* t : {"venda", "vendadet", "estoque", "validade", "unidade", "fornec", "recpag", "contador"}) {
        ensure(QLatin1String(t));
        exec(QStringLiteral("delete from ") + QLatin1String(t));
    }
    exec(QStringLiteral("insert into unidade (descricao,unidade,relacao) values ('UN','UN',1),('CX','UN',12)"));
    exec(QStringLiteral("insert into fornec (fantasia) values ('FOR')"));
    exec(QStringLiteral("insert into estoque (empresa,codigo,descricao,unidade,tipoproduto,ativo,precovenda,precocusto,customedio,"
                        "saldo) select 'LOJA1',lpad(seq,5,'0'),concat('ITEM ',seq),'UN','Produto','S',10,5,5,100 "
                        "from seq_1_to_200"));
}

// One purchase of kLines boxes posted line by line as the screen does;
// `code` gives the product of each line. False when a line was refused.
bool postPurchase(stock::TEstoqueArq& module, const QString& number, const std::function<QString(int line)>& code)
{
    db::Query& venda = module.Venda();
    db::Query& lines = module.dataset(QStringLiteral("VendaDet"));
    module.state.DetalheAtual = &lines;
    return ui::runGuarded([&] {
        venda.open(QStringLiteral("select * from venda where 1=0"));
        venda.append();
        for (const auto& [field, value] : {std::pair{"NUMERO", number}, {"CLIENTE", QStringLiteral("FOR")},
                                           {"EMPRESA", QStringLiteral("LOJA1")}, {"TIPO", QStringLiteral("2")}})
            venda.fieldByName(QLatin1String(field)).setAsString(value);
        venda.fieldByName(QStringLiteral("DATA")).setAsDate(QDate::currentDate());
        venda.fieldByName(QStringLiteral("FRETE")).setAsFloat(10);
        venda.post();
        lines.open(QStringLiteral("select * from vendadet where numero=") + db::quote(number));
        for (int i = 1; i <= kLines; ++i) {
            lines.append();
            const QString c = code(i);
            lines.fieldByName(QStringLiteral("CODIGO")).setAsString(c);
            lines.fieldByName(QStringLiteral("DESCRICAO")).setAsString(QStringLiteral("ITEM ") + QString::number(c.toInt()));
            lines.fieldByName(QStringLiteral("UNIDADE")).setAsString(QStringLiteral("CX"));
            lines.fieldByName(QStringLiteral("LOTE")).setAsString(QStringLiteral("L") + number);
            lines.fieldByName(QStringLiteral("QTDE")).setAsFloat(2);
            lines.fieldByName(QStringLiteral("PRECOVENDA")).setAsFloat(60);
            lines.fieldByName(QStringLiteral("TOTAL")).setAsFloat(120);
            // With ZIVARA_BENCH_STATEMENTS, the statements of the third line of the first purchase.
            static bool shown = !qEnvironmentVariableIsSet("ZIVARA_BENCH_STATEMENTS");
            if (!shown && i == 3)
                db::Connection::setStatementObserver(
                    [](const db::Connection&, const QString& sql) { std::printf("  %s\n", qPrintable(sql.left(160))); });
            lines.post();
            if (!shown && i == 3) {
                db::Connection::setStatementObserver({});
                shown = true;
            }
        }
    });
}

QString productCode(int n) { return QStringLiteral("%1").arg(n, 5, 10, QLatin1Char('0')); }

// Timed by the wall clock, a purchase runs a few times in the library's
// usual half second: each benchmark runs two seconds at least.
constexpr double kMinSeconds = 2;

// This thread's CPU time, in microseconds.
double threadCpuUs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e6 + double(ts.tv_nsec) / 1e3;
}

// A purchase benchmark's wall time and this program's own CPU time per line,
// of the library's last run of it (the one it reports), kept by name for the
// ratios printed after all ran.
struct PerLine {
    double wallUs = 0;
    double cpuUs = 0;
};
std::map<std::string, PerLine>& perLineFigures()
{
    static std::map<std::string, PerLine> figures;
    return figures;
}

// Measures a benchmark's loop by the wall clock and this thread's CPU clock;
// at its end sets the counters "wall us/line" and "cpu us/line" and keeps
// both, under the benchmark's name, for the ratios.
class LineClock {
public:
    LineClock(benchmark::State& state, const char* name) : state_(state), name_(name) {}
    LineClock(const LineClock&) = delete;
    LineClock& operator=(const LineClock&) = delete;
    void start()
    {
        cpuAt_ = threadCpuUs();
        wall_.start();
    }
    void stop()
    {
        wallUs_ += double(wall_.nsecsElapsed()) / 1e3;
        cpuUs_ += threadCpuUs() - cpuAt_;
    }
    ~LineClock()
    {
        const double lines = double(state_.iterations()) * kLines;
        if (lines <= 0)
            return;
        const PerLine figure{wallUs_ / lines, cpuUs_ / lines};
        state_.counters["wall us/line"] = figure.wallUs;
        state_.counters["cpu us/line"] = figure.cpuUs;
        perLineFigures()[name_] = figure;
    }

private:
    benchmark::State& state_;
    const char* name_;
    QElapsedTimer wall_;
    double cpuAt_ = 0;
    double wallUs_ = 0;
    double cpuUs_ = 0;
};

// The purchase's figures per line beside each floor's, and their ratios.
void printRatios()
{
    const auto& figures = perLineFigures();
    const auto post = figures.find("PurchaseOf50Lines");
    if (post == figures.end())
        return;
    std::printf("a purchase line, wall and this program's CPU (us), beside each floor in this run:\n");
    std::printf("  %-24s %10.1f wall %10.1f cpu\n", post->first.c_str(), post->second.wallUs, post->second.cpuUs);
    for (const char* floor : {"PurchaseFloor", "PurchaseFloorAsPosted"})
        if (const auto f = figures.find(floor); f != figures.end() && f->second.wallUs > 0 && f->second.cpuUs > 0)
            std::printf("  %-24s %10.1f wall %10.1f cpu   ratio %.2f wall %.2f cpu\n", floor, f->second.wallUs, f->second.cpuUs,
                        post->second.wallUs / f->second.wallUs, post->second.cpuUs / f->second.cpuUs);
}

void PurchaseOf50Lines(benchmark::State& state)
{
    prepare();
    PurchaseScreen screen;
    stock::TEstoqueArq module(**hub, screen);
    // Numbered on across the runs the library makes of the benchmark: every
    // purchase is a new document, its header posted before it has a line.
    static int document = 0;
    LineClock clock(state, "PurchaseOf50Lines");
    clock.start();
    for (auto _ : state) {
        ++document;
        if (!postPurchase(module, QStringLiteral("CP%1").arg(document),
                          [&](int i) { return productCode((document * kLines + i) % 200 + 1); }))
            state.SkipWithError("a line was refused");
    }
    clock.stop();
}
BENCHMARK(PurchaseOf50Lines)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(kMinSeconds);

// The rows and balance changes alone: per line a batch row, the line, the
// stock, batch and product columns, in one transaction.
void PurchaseFloor(benchmark::State& state)
{
    prepare();
    int document = 0;
    LineClock clock(state, "PurchaseFloor");
    clock.start();
    for (auto _ : state) {
        const QString number = QStringLiteral("FL%1").arg(++document);
        raw(QStringLiteral("insert into venda (numero,cliente,empresa,tipo,data,frete) values ('%1','FOR','LOJA1','2',curdate(),10)")
                .arg(number));
        for (int i = 1; i <= kLines; ++i) {
            const QString code = QStringLiteral("%1").arg((document * kLines + i) % 200 + 1, 5, 10, QLatin1Char('0'));
            raw(QStringLiteral("start transaction"));
            raw(QStringLiteral("insert into validade (empresa,codigo,lote,saldo) values ('LOJA1','%1','L%2',0)").arg(code, number));
            raw(QStringLiteral("insert into vendadet (numero,empresa,codigo,descricao,unidade,lote,qtde,precovenda,total,tipo) "
                               "values ('%1','LOJA1','%2','ITEM','CX','L%1',2,60,120,'2')")
                    .arg(number, code));
            raw(QStringLiteral("update estoque set saldo=truncate(saldo+24,2),precocompra=5,precocusto=5.1,customedio=5.05 "
                               "where empresa='LOJA1' and codigo='%1'")
                    .arg(code));
            raw(QStringLiteral("update validade set saldo=truncate(saldo+24,2) where empresa='LOJA1' and codigo='%1' and lote='L%2'")
                    .arg(code, number));
            raw(QStringLiteral("commit"));
        }
        raw(QStringLiteral("update venda set total=6000 where numero='%1'").arg(number));
    }
    clock.stop();
}
BENCHMARK(PurchaseFloor)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(kMinSeconds);

// The statements the line post sends, each line in a transaction of its
// own: the product read with its checks' columns, then in the transaction
// the product's balance and costs with the header's total (where the row
// still holds what was read), the line, and the batch's row with its
// opening balance.
void PurchaseFloorAsPosted(benchmark::State& state)
{
    prepare();
    MYSQL* m = rawConnection();
    const char* locked[] = {"Empresa", "Saldo", "Unidade", "Pis", "Cofins", "PrecoCusto", "PrecoCustoAntigo", "CustoMedio",
                            "PrecoCompra", "Atualizado", "Validade"};
    int document = 0;
    LineClock clock(state, "PurchaseFloorAsPosted");
    clock.start();
    for (auto _ : state) {
        const QString number = QStringLiteral("FP%1").arg(++document);
        raw(QStringLiteral("insert into venda (numero,cliente,empresa,tipo,data,frete) values ('%1','FOR','LOJA1','2',curdate(),10)")
                .arg(number));
        const QString header = QString::number(mysql_insert_id(m));
        for (int i = 1; i <= kLines; ++i) {
            const QString code = productCode((document * kLines + i) % 200 + 1);
            const QByteArray read =
                QStringLiteral("select Empresa,Saldo,Unidade,Pis,Cofins,PrecoCusto,PrecoCustoAntigo,CustoMedio,PrecoCompra,"
                               "Atualizado,Validade,Descricao,TipoProduto,(select count(*) from estoque e where "
                               "e.codigo=estoque.codigo and e.empresa=estoque.empresa) as Linhas from estoque where Codigo='%1' "
                               "and Empresa='LOJA1' limit 0,1")
                    .arg(code)
                    .toUtf8();
            QString guard;
            if (mysql_real_query(m, read.constData(), read.size()) == 0) {
                MYSQL_RES* result = mysql_store_result(m);
                MYSQL_ROW row = result ? mysql_fetch_row(result) : nullptr;
                MYSQL_FIELD* fields = result ? mysql_fetch_fields(result) : nullptr;
                for (size_t c = 0; row && c < std::size(locked); ++c) {
                    const QString column = QStringLiteral(" and estoque.") + QLatin1String(locked[c]);
                    if (!row[c])
                        guard += column + QStringLiteral(" is null");
                    else if (IS_NUM(fields[c].type))
                        guard += QStringLiteral(" and cast(cast(estoque.") + QLatin1String(locked[c]) + QStringLiteral(" as char) as double)=")
                                 + QString::number(QByteArray(row[c]).toDouble(), 'g', 17);
                    else
                        guard += QStringLiteral(" and binary estoque.") + QLatin1String(locked[c]) + QStringLiteral("=binary ")
                                 + db::quote(QString::fromUtf8(row[c]));
                }
                if (result)
                    mysql_free_result(result);
            }
            raw(QStringLiteral("start transaction"));
            raw(QStringLiteral("update estoque,venda set estoque.saldo=truncate(cast(round(coalesce(estoque.saldo,0)+(24),9) as "
                               "decimal(30,9)),2),estoque.Atualizado=curdate(),estoque.CustoMedio=5.0694444444,estoque.PrecoCompra=5,"
                               "estoque.PrecoCusto=5.1388888889,estoque.PrecoCustoAntigo=5,estoque.Validade=curdate(),venda.TOTAL=%1 "
                               "where estoque.codigo='%2' and estoque.empresa='LOJA1' and coalesce(estoque.TipoProduto,'')<>'Servi"
                               "\u00e7o'%3 and venda.recno='%4'")
                    .arg(QString::number(120 * i), code, guard, header));
            raw(QStringLiteral("insert into vendadet (CODIGO,DATA,DESCRICAO,DETALHADA,EMPRESA,LOTE,NUMERO,PRECOVENDA,QTDE,TIPO,TOTAL,"
                               "UNIDADE,VENDEDOR,VLACRESCIMO,VLDESCONTO) values ('%1',curdate(),'ITEM','ITEM','LOJA1','L%2','%2',60,2,"
                               "'2',120,'CX',null,0,0)")
                    .arg(code, number));
            raw(QStringLiteral("insert into validade (codigo,empresa,lote,saldo) select '%1','LOJA1','L%2',truncate(round(0e0+(24),9),2) "
                               "from dual where not exists (select 1 from validade where codigo='%1' and empresa='LOJA1' and lote='L%2')")
                    .arg(code, number));
            raw(QStringLiteral("commit"));
        }
    }
    clock.stop();
}
BENCHMARK(PurchaseFloorAsPosted)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(kMinSeconds);

constexpr int kWorkstations = 4;
constexpr int kShared = 20;
constexpr int kDocumentsEach = 2;

void settle(shell::TFormDazivid& h)
{
    h.setSetting(QStringLiteral("ApelidoUsuario"), QStringLiteral("BENCH"));
    h.setSetting(QStringLiteral("EmpresaPadrao"), QStringLiteral("LOJA1"));
    h.setSetting(QStringLiteral("Decimais"), QStringLiteral("2"));
    h.setSetting(QStringLiteral("DataDisplay"), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    h.ListaConfigRede = {QStringLiteral("customudavalor"), QStringLiteral("compramudavalor")};
}

double sharedBalance()
{
    db::Query q;
    (*hub)->sql().OpenQueryRetrying(q, (*hub)->ZivaraRede,
                              QStringLiteral("select sum(saldo) from estoque where empresa='LOJA1' and codigo<=")
                                  + db::quote(productCode(kShared)),
                              false);
    return q.isEmpty() ? 0 : q.field(0).asFloat();
}

// Each workstation waits until every one has its hub, then all post at
// once; the time runs from the start to the last one's end.
void FourWorkstationsOn20Products(benchmark::State& state)
{
    prepare();
    const QString base = hub->folder().base();
    int round = 0;
    for (auto _ : state) {
        ++round;
        QTemporaryDir marks;
        const QString go = marks.filePath(QStringLiteral("go"));
        const double before = sharedBalance();
        std::vector<std::unique_ptr<QProcess>> stations;
        for (int w = 1; w <= kWorkstations; ++w) {
            auto p = std::make_unique<QProcess>();
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("ZIVARA_TEST_PORT"), QString::number(testServerPort()));
            p->setProcessEnvironment(env);
            p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            p->start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--workstation"), base, QStringLiteral("R%1W%2").arg(round).arg(w),
                      marks.filePath(QStringLiteral("ready%1").arg(w)), go});
            stations.push_back(std::move(p));
        }
        for (int w = 1; w <= kWorkstations; ++w)
            while (!QFile::exists(marks.filePath(QStringLiteral("ready%1").arg(w)))) {
                if (stations[size_t(w - 1)]->state() == QProcess::NotRunning) {
                    state.SkipWithError("a workstation did not start");
                    return;
                }
                QThread::msleep(5);
            }
        QElapsedTimer clock;
        clock.start();
        QFile(go).open(QIODevice::WriteOnly);
        bool ok = true;
        for (auto& p : stations)
            ok = p->waitForFinished(600000) && p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0 && ok;
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        if (!ok) {
            state.SkipWithError("a workstation failed");
            return;
        }
        // Every box bought reached the shared balances: none lost to another
        // workstation's write.
        const double expected = before + double(kWorkstations) * kDocumentsEach * kLines * 24;
        if (std::abs(sharedBalance() - expected) > 0.001) {
            state.SkipWithError("the shared balances lost a purchase");
            return;
        }
    }
    state.counters["docs"] = double(kWorkstations * kDocumentsEach);
    state.counters["s/line"] = benchmark::Counter(double(state.iterations()) * kWorkstations * kDocumentsEach * kLines,
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(FourWorkstationsOn20Products)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);

// A workstation of the four: a hub of its own on the bench's database,
// posting its purchases once the start file exists.
int workstation(const QString& base, const QString& prefix, const QString& ready, const QString& go)
{
    // The bench's own server, whose port the bench hands down.
    if (!startTestServer())
        return 2;
    QTemporaryDir parent;
    const QString path = parent.path() + QLatin1Char('/') + base;
    QDir().mkpath(path);
    QFile location(path + QStringLiteral("/Zivara.ini"));
    if (!location.open(QIODevice::WriteOnly))
        return 3;
    location.write("LOCAL IP\r\n");
    location.close();
    auto station = std::make_unique<shell::TFormDazivid>(path);
    station->schema().statusPanelOnCreate = false;
    if (!station->FormCreate())
        return 4;
    data::TGenericoDb data(*station);
    data.CadastrosCreate();
    settle(*station);
    PurchaseScreen screen;
    stock::TEstoqueArq module(*station, screen);
    QFile(ready).open(QIODevice::WriteOnly);
    while (!QFile::exists(go))
        QThread::msleep(1);
    const int offset = prefix.section(QLatin1Char('W'), 1).toInt();
    for (int d = 1; d <= kDocumentsEach; ++d)
        if (!postPurchase(module, prefix + QLatin1Char('-') + QString::number(d),
                          [&](int i) { return productCode((i + offset * 5) % kShared + 1); })) {
            const auto& shown = ui::MessageBoxScript::shown();
            std::fprintf(stderr, "workstation %s: %s\n", qPrintable(prefix), shown.empty() ? "" : qPrintable(shown.back().text));
            return 5;
        }
    return 0;
}

// With ZIVARA_BENCH_DUMP=<file>, the rows the purchases made, every column
// of each table in recno order, written to the file, and every statement the
// program sent to <file>.sql: two builds compared by the rows they write and
// the statements they send.
void dumpStatements()
{
    const QString path = qEnvironmentVariable("ZIVARA_BENCH_DUMP");
    if (path.isEmpty())
        return;
    static QFile out(path + QStringLiteral(".sql"));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s.sql", qPrintable(path));
    db::Connection::setStatementObserver([](const db::Connection&, const QString& sql) { out.write(sql.toUtf8() + '\n'); });
}

void dumpRows()
{
    const QString path = qEnvironmentVariable("ZIVARA_BENCH_DUMP");
    if (path.isEmpty())
        return;
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(path));
    MYSQL* m = rawConnection();
    for (const char* table : {"venda", "vendadet", "estoque", "validade"}) {
        const QByteArray sql = QByteArray("select * from ") + table + " order by recno";
        if (mysql_real_query(m, sql.constData(), sql.size()) != 0)
            qFatal("%s: %s", sql.constData(), mysql_error(m));
        MYSQL_RES* result = mysql_store_result(m);
        const unsigned columns = result ? mysql_num_fields(result) : 0;
        MYSQL_FIELD* fields = result ? mysql_fetch_fields(result) : nullptr;
        while (MYSQL_ROW row = result ? mysql_fetch_row(result) : nullptr) {
            out.write(table);
            for (unsigned c = 0; c < columns; ++c)
                out.write(QByteArray(" ") + fields[c].name + '=' + (row[c] ? QByteArray(row[c]) : QByteArray("NULL")));
            out.write("\n");
        }
        if (result)
            mysql_free_result(result);
    }
}

} // namespace

int main(int argc, char** argv)
{
    bench::Start start(argc, argv);
    if (argc == 6 && std::strcmp(argv[1], "--workstation") == 0)
        return workstation(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), QString::fromLocal8Bit(argv[4]),
                           QString::fromLocal8Bit(argv[5]));
    if (!startBenchServer())
        return 2;
    hub = new TestHub(QStringLiteral("benchmov"));
    settle(hub->realHub());
    dumpStatements();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    printRatios();
    dumpRows();
    delete hub;
    stopTestServer();
    return 0;
}
