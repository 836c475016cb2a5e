// The time a cashier waits for one item: the code typed into the entry
// line and Enter, through the product's checks, the posting, the printing
// on the simulated fiscal printer (agilizaimpressaoecf on, fixed waits at
// zero), the totals and the grid; the statements the server receives for
// the coupon's first item and for each later one (its general log); the
// process's resident memory with the counter open, beside the hub's alone;
// and the printer's part of an item timed apart.
//   build/bench/bench_balcao
#include "common/start.h"
#include "benchfixture.h"
#include "fixtures.h"
#include "fiscal/fiscal_api.h"
#include "platform/db/query.h"
#include "platform/devices/ecf/bemafi32.h"
#include "platform/devices/ecf/engine.h"
#include "platform/ui/messagebox.h"
#include "pos/counter/balcao.h"
#include "pos/pos_api.h"
#include "shell/menu/screens.h"
#include "statementlog.h"
#include "testserver.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

using namespace testing_support;

namespace {

constexpr int kCoupons = 10;
constexpr int kItemsPerCoupon = 30;

// The CPU time this thread has used, in ms: the program's own work of an
// item, apart from the waits on the server and the disk.
double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// The p50 and p95 of a set of times, sorted in place.
std::pair<double, double> percentiles(std::vector<double>& ms)
{
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms[size_t(double(ms.size()) * 0.95)]};
}

bool exec(shell::HubContext& h, const QString& sql)
{
    if (h.ZivaraRede.execute(sql).ok)
        return true;
    std::fprintf(stderr, "%s: %s\n", qPrintable(sql), qPrintable(h.ZivaraRede.lastErrorText()));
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
        TestHub hubHolder(QStringLiteral("benchbalcao"));
        shell::HubContext& h = *hubHolder;
        qputenv("ZIVARA_PASTA", hubHolder.folder().path().toUtf8());
        qputenv("ZIVARA_DRIVE", (hubHolder.folder().path() + QStringLiteral("/drive")).toUtf8());
        QDir().mkpath(hubHolder.folder().file(QStringLiteral("txt")));
        QTemporaryDir root;
        ecf::simulator().setRoot(root.path());
        pos::registerScreens();
        fiscal::registerScreens();
        bench::makeTables(h, {"itbalcao", "cfbalcao", "configgrl", "tributo", "formapag", "empresa", "caixa", "venda",
                              "contador", "senhagr", "cliente", "estado", "grupo", "subgrupo", "serie", "estoque", "kit",
                              "vendedor", "dolar", "unidade", "impfiscal"});
        const QString model = QStringLiteral("Bematech - MP2100 TH FI");
        const QString serial = QStringLiteral("BE0123456789012345678901").left(ecf::modelInfo(model).serialWidth);
        ecf::simulator().reset(serial, model);
        h.setSetting(QStringLiteral("ApelidoUsuario"), QStringLiteral("ANA"));
        h.setSetting(QStringLiteral("EmpresaPadrao"), QStringLiteral("LOJA"));
        h.setSetting(QStringLiteral("MultiEmpresa"), QStringLiteral("S"));
        h.setSetting(QStringLiteral("DataDisplay"), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
        h.setSetting(QStringLiteral("Decimais"), QStringLiteral("2"));
        h.setSetting(QStringLiteral("ImpressoraFiscal"), model);
        h.setSetting(QStringLiteral("identificacaofiscal"), serial);
        h.setSetting(QStringLiteral("SistemaAtivo"), QStringLiteral("Rezoru ro Zoved"));
        h.ListaConfigRede = {QStringLiteral("agilizaimpressaoecf"), QStringLiteral("converterdolar")};
        // As the configuration's load sets it from the option list.
        h.setSetting(QStringLiteral("AgilizaImpressaoECF"), QStringLiteral("T"));
        for (const char* t : {"itbalcao", "cfbalcao", "configgrl", "tributo", "empresa", "estoque", "vendedor"})
            exec(h, QStringLiteral("delete from ") + QLatin1String(t));
        bool ok = exec(h, QStringLiteral("insert into empresa (descricao) values ('LOJA')"))
                  && exec(h, QStringLiteral("insert into configgrl (numerocaixa,identificacaofiscal,caixacliente,"
                                            "caixavendedor) values ('01','")
                                 + serial + QStringLiteral("','CONSUMIDOR','PEDRO')"))
                  && exec(h, QStringLiteral("insert into tributo (codigo, codigofiscal) values ('00', '01')"))
                  && exec(h, QStringLiteral("insert into vendedor (Empresa,Nome,PERCENTUAL) values ('LOJA','PEDRO',0)"));
        for (int i = 0; ok && i < 200; ++i)
            ok = exec(h, QStringLiteral("insert into estoque (Codigo,Empresa,Descricao,Unidade,PrecoVenda,Saldo,"
                                        "TipoProduto,Ativo,Tributaria,CodigoFornecedor) values ('%1','LOJA',"
                                        "'PRODUTO %1','UN',%2,100000,'Produto','S','00','')")
                                 .arg(i, 5, 10, QLatin1Char('0'))
                                 .arg(1.5 + i));
        // The floor of the memory: the program's hub, its tables read and
        // the fixture written, no screen open.
        const double residentBefore = bench::residentMegabytes();
        ok = ok && shell::Screens::openIfPublished(h, QStringLiteral("TGrRotinaFiscal.AtivaImpressoraFiscal"));
        ui::MessageBoxScript::queue(QStringLiteral("NAO"));
        shell::Screens::open(h, QStringLiteral("TBalcao.FormaAtende"),
                             {QStringLiteral("CAIXA"), QStringLiteral("Caixa"), QStringLiteral("Rezoru ro Zoved")});
        pos::internal::TBalcao* b = pos::internal::Balcao();
        if (!ok || !b) {
            std::fprintf(stderr, "the cashier did not open\n");
            result = 1;
        } else {
            const double residentOpen = bench::residentMegabytes();
            std::vector<double> ms, cpu;
            QElapsedTimer t;
            // The statements of the items (the coupon's cancel and clearing
            // left out); each kind printed once with its count when asked.
            StatementLog log;
            qsizetype itemStatements = 0;
            // The first coupon's statements, item by item with the session
            // each went to, for the floors below.
            struct Sent {
                const db::Connection* connection;
                QString sql;
            };
            std::vector<std::vector<Sent>> firstCoupon;
            db::Connection::setStatementObserver([&](const db::Connection& c, const QString& sql) {
                log.statements << sql;
                if (!firstCoupon.empty())
                    firstCoupon.back().push_back({&c, sql});
            });
            // Coupons -2 and -1 come before the measured ones and are not
            // measured: the screen's first coupon, then one whose statements
            // the server receives are counted from its general log (its
            // first item's reads of the coupon's tables among them).
            bench::GeneralLog serverLog;
            long firstItemStatements = 0, laterItemStatements = 0;
            for (int c = -2; c < kCoupons; ++c) {
                for (int i = 0; i < kItemsPerCoupon; ++i) {
                    if (c == -1)
                        serverLog.on();
                    ui::MessageBoxScript::clear();
                    if (c == 0)
                        firstCoupon.emplace_back();
                    const double cpuBefore = threadCpuMs();
                    t.start();
                    QTest::keyClicks(b->findChild<QLineEdit*>(QStringLiteral("DEntrada")), QString::number(i * 3 + 7));
                    QTest::keyClick(b->findChild<QLineEdit*>(QStringLiteral("DEntrada")), Qt::Key_Return);
                    if (c == -1)
                        (i == 0 ? firstItemStatements : laterItemStatements) += serverLog.off(i < 3);
                    if (c < 0)
                        continue;
                    ms.push_back(double(t.nsecsElapsed()) / 1e6);
                    cpu.push_back(threadCpuMs() - cpuBefore);
                }
                if (c >= 0)
                    itemStatements += log.statements.size();
                if (c == 0 && qEnvironmentVariableIsSet("ZIVARA_BENCH_STATEMENTS"))
                    for (const QString& sql : log.statements)
                        std::printf("  %s\n", qPrintable(sql.left(160)));
                log.statements.clear();
                if (ecf::simulator().state().doc.items.size() != size_t(kItemsPerCoupon)) {
                    std::fprintf(stderr, "coupon %d holds %zu items\n", c, ecf::simulator().state().doc.items.size());
                    result = 1;
                }
                fiscal::currentSession()->driver()->cancelCoupon();
                if (c == 0)
                    firstCoupon.emplace_back();  // the cancel's and clearing's statements go here, unused
                b->LimparDados();
                if (!b->CaixaDb()->ItBalcao.isOpen()) {
                    std::fprintf(stderr, "the sale's items did not open again: %s\n",
                                 qPrintable(b->CaixaDb()->ItBalcao.lastErrorText()));
                    result = 1;
                }
                log.statements.clear();
            }
            db::Connection::setStatementObserver({});
            if (!firstCoupon.empty())
                firstCoupon.pop_back();
            const size_t items = ms.size();
            const auto [p50, p95] = percentiles(ms);
            std::printf("one item typed and posted at the cashier   median %7.2f ms   p95 %7.2f ms   (%zu items)\n", p50,
                        p95, items);
            const auto [c50, c95] = percentiles(cpu);
            std::printf("  of which the program's own CPU           median %7.2f ms   p95 %7.2f ms\n", c50, c95);
            std::printf("statements per item                        %7.1f\n", double(itemStatements) / double(items));
            std::printf("  the server's general log: the coupon's first item %ld, each later item %.2f\n",
                        firstItemStatements, double(laterItemStatements) / (kItemsPerCoupon - 1));
            std::printf("resident memory, the counter open          %7.1f MB  after the coupons %7.1f MB\n", residentOpen,
                        bench::residentMegabytes());
            std::printf("floor: the hub alone, no screen open       %7.1f MB\n", residentBefore);
            // The floors: the first coupon's statements sent again, raw, on
            // the sessions they went to, item by item (each write commits on
            // its own, as the counter's does), ten times over; then the
            // item's writes alone, which is what one flushed commit per item
            // costs on this disk.
            const auto session = [&h](const db::Connection* c) -> db::Connection* {
                for (db::Connection* own : {&h.ZivaraLocal, &h.ZivaraRede, &h.Tmp, &h.TmpRede})
                    if (own == c)
                        return own;
                return nullptr;
            };
            const auto replay = [&](bool writesOnly) {
                std::vector<double> times;
                for (int round = 0; round < kCoupons; ++round) {
                    for (const std::vector<Sent>& item : firstCoupon) {
                        t.start();
                        for (const Sent& s : item) {
                            const bool write = !s.sql.startsWith(u"select", Qt::CaseInsensitive);
                            db::Connection* c = session(s.connection);
                            if (c && (write || !writesOnly))
                                c->execute(s.sql);
                        }
                        times.push_back(double(t.nsecsElapsed()) / 1e6);
                    }
                    exec(h, QStringLiteral("delete from itbalcao"));
                }
                return times;
            };
            if (!firstCoupon.empty()) {
                std::vector<double> all = replay(false), writes = replay(true);
                const auto [a50, a95] = percentiles(all);
                const auto [w50, w95] = percentiles(writes);
                std::printf("floor: the item's statements sent raw      median %7.2f ms   p95 %7.2f ms   ratio p95 %.1f\n", a50,
                            a95, p95 / a95);
                std::printf("floor: its write alone, one flushed commit median %7.2f ms   p95 %7.2f ms\n", w50, w95);
            }
            // The printer's part of an item apart: the library calls the
            // counter makes for one (the unit, the item, the status), on
            // coupons of as many items as above, opened and cancelled
            // outside the measure.
            {
                const ecf::Bemafi32& lib = ecf::bemafi32();
                std::vector<double> printer, printerCpu;
                for (int c = 0; c < kCoupons; ++c) {
                    lib.Bematech_FI_AbreCupom("");
                    for (int i = 0; i < kItemsPerCoupon; ++i) {
                        const QByteArray code = QString::number(i * 3 + 7).rightJustified(5, QLatin1Char('0')).toLatin1();
                        const QByteArray name = "PRODUTO " + code;
                        const QByteArray price = QByteArray::number(1.5 + i * 3 + 7, 'f', 2).replace('.', ',');
                        int ack = 0, st1 = 0, st2 = 0;
                        const double cpuBefore = threadCpuMs();
                        t.start();
                        lib.Bematech_FI_UsaUnidadeMedida("UN");
                        lib.Bematech_FI_VendeItem(code.constData(), name.constData(), "01", "F", "1000", 2,
                                                  price.constData(), "$", "0,00");
                        lib.Bematech_FI_RetornoImpressora(ack, st1, st2);
                        printer.push_back(double(t.nsecsElapsed()) / 1e6);
                        printerCpu.push_back(threadCpuMs() - cpuBefore);
                    }
                    lib.Bematech_FI_CancelaCupom();
                }
                const auto [f50, f95] = percentiles(printer);
                const auto [g50, g95] = percentiles(printerCpu);
                std::printf("the printer's item alone (its three calls)  median %7.2f ms   p95 %7.2f ms   CPU median %.2f p95 %.2f ms\n",
                            f50, f95, g50, g95);
            }
            delete b;
        }
        qunsetenv("ZIVARA_PASTA");
        qunsetenv("ZIVARA_DRIVE");
    }
    stopTestServer();
    return result;
}
