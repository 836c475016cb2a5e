// The time the counter waits for each sold item on the simulated fiscal
// printer: the whole ImprimaItem (driver, library facade, engine, the
// printer's files; fixed waits at zero) and the bare library call, beside
// the floor: the least a printer that survives a kill of the till does for
// an item, one line of its changes appended to a file.
//   build/bench/bench_ecf [--tills N]
// With --tills N (4 for a shop's front) N tills sell at once, each a
// process of its own (this program started again with --till) with its own
// printer and folder, on the one disk; each till prints its own figures,
// floor included, so the floor is taken under the same load.
#include "fiscal/fiscal_api.h"
#include "platform/ui/pacing.h"
#include "platform/devices/ecf/bemafi32.h"
#include "platform/devices/ecf/engine.h"
#include "platform/ui/application.h"
#include "platform/ui/messagebox.h"
#include "realhub.h"
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int kCoupons = 40;
constexpr int kItemsPerCoupon = 50;

// Runs `sell` for every item of kCoupons coupons of kItemsPerCoupon items
// and prints the median and the 99th percentile in microseconds.
void measure(const QString& till, const char* label, const std::function<void()>& open, const std::function<void()>& sell,
             const std::function<void()>& cancel)
{
    std::vector<double> us;
    us.reserve(kCoupons * kItemsPerCoupon);
    QElapsedTimer t;
    for (int c = 0; c < kCoupons; ++c) {
        open();
        for (int i = 0; i < kItemsPerCoupon; ++i) {
            t.start();
            sell();
            us.push_back(double(t.nsecsElapsed()) / 1000.0);
        }
        cancel();
    }
    std::sort(us.begin(), us.end());
    std::printf("%s%-34s median %8.1f us   p99 %8.1f us   (%zu items)\n", qPrintable(till), label, us[us.size() / 2],
                us[size_t(double(us.size()) * 0.99)], us.size());
}

} // namespace

// Starts `tills` copies of this program at once, each one till, and prints
// their figures as they end.
int runTills(int tills)
{
    std::printf("%d tills selling at once, each with its own printer\n", tills);
    std::fflush(stdout);
    std::vector<QProcess*> running;
    for (int k = 1; k <= tills; ++k) {
        auto* p = new QProcess;
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--till"), QString::number(k)});
        running.push_back(p);
    }
    int failed = 0;
    for (QProcess* p : running) {
        if (!p->waitForFinished(-1) || p->exitCode() != 0)
            ++failed;
        std::fputs(p->readAllStandardOutput().constData(), stdout);
        delete p;
    }
    return failed == 0 ? 0 : 1;
}

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ui::Application app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const qsizetype tillsAt = args.indexOf(QStringLiteral("--tills"));
    if (tillsAt > 0 && tillsAt + 1 < args.size())
        return runTills(std::max(1, args.at(tillsAt + 1).toInt()));
    const qsizetype tillAt = args.indexOf(QStringLiteral("--till"));
    const QString till =
        tillAt > 0 && tillAt + 1 < args.size() ? QStringLiteral("till %1: ").arg(args.at(tillAt + 1)) : QString();
    ui::MessageBoxScript::setActive(true);
    ui::setPacingScale(0);
    QTemporaryDir folder, root;
    ecf::simulator().setRoot(root.path());
    ecf::simulator().reset(QStringLiteral("BE0000000000000000099"), QStringLiteral("Bematech - MP2100 TH FI"));

    shell::TFormDazivid hub(folder.path());
    hub.setSetting(QStringLiteral("ImpressoraFiscal"), QStringLiteral("Bematech - MP2100 TH FI"));
    fiscal::FiscalSession session(hub);
    fiscal::FiscalDriver& driver = *session.driver();
    fiscal::SaleItem item;
    item.code = QStringLiteral("7891234567890");
    item.description = QStringLiteral("ARROZ TIPO 1 PACOTE 5 KG");
    item.unit = QStringLiteral("UN");
    item.quantity = 1.5;
    item.unitPrice = 12.5;
    item.forcedRegister = QStringLiteral("01");

    QTemporaryDir floor;
    const QString changes = floor.filePath(QStringLiteral("changes.jsonl"));
    const QByteArray line = QByteArray(240, 'x') + '\n';
    measure(till, "floor: one line appended per item", [] {},
            [&] {
                QFile f(changes);
                if (f.open(QIODevice::WriteOnly | QIODevice::Append))
                    f.write(line);
            },
            [&] { QFile::remove(changes); });

    measure(till, "ImprimaItem (driver to file)", [&] { driver.openCoupon({}, {}, {}); }, [&] { driver.sellItem(item); },
            [&] { driver.cancelCoupon(); });

    const ecf::Bemafi32& lib = ecf::bemafi32();
    measure(till, "Bematech_FI_VendeItem (bare call)", [&] { lib.Bematech_FI_AbreCupom(""); },
            [&] {
                lib.Bematech_FI_VendeItem("7891234567890", "ARROZ TIPO 1 PACOTE 5 KG", "01", "F", "1500", 2, "12,50",
                                          "$", "0,00");
            },
            [&] { lib.Bematech_FI_CancelaCupom(); });
    return 0;
}
