// The simulated fiscal printer's own files, as a crash, a hand edit or a
// full disk may leave them: the state, the changes appended inside a
// document and the injected faults. The printer is loaded from them and
// then sells one coupon and reads an X; whatever the files say, it answers
// or refuses, and never crashes.
#include "fuzz/support.h"
#include "platform/devices/ecf/engine.h"
#include <fuzzer/FuzzedDataProvider.h>
#include <QFile>
#include <cstddef>
#include <cstdint>

using namespace ecf;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzing::application();
    FuzzedDataProvider input(data, size);
    const QString root = fuzzing::scratch() + QStringLiteral("/ecf");
    const QString folder = root + QStringLiteral("/FZ0000000000000001");
    QDir(root).removeRecursively();
    QDir().mkpath(folder);
    fuzzing::writeFile(root + QStringLiteral("/connected"), QByteArrayLiteral("FZ0000000000000001\n"));
    const auto piece = [&input] {
        const std::string s = input.ConsumeRandomLengthString(size_t(1) << 16);
        return QByteArray(s.data(), qsizetype(s.size()));
    };
    fuzzing::writeFile(folder + QStringLiteral("/state.json"), piece());
    const QByteArray changes = piece();
    if (!changes.isEmpty())
        fuzzing::writeFile(folder + QStringLiteral("/changes.jsonl"), changes);
    const QByteArray faults = piece();
    if (!faults.isEmpty())
        fuzzing::writeFile(folder + QStringLiteral("/faults.json"), faults);

    Engine engine(root);
    if (engine.begin(QStringLiteral("Bematech_FI_AbreCupom")).ok())
        engine.openCoupon({}, {}, {});
    if (engine.begin(QStringLiteral("Bematech_FI_VendeItem")).ok()) {
        Item item;
        item.code = QStringLiteral("1");
        item.description = QStringLiteral("ITEM");
        item.reg = QStringLiteral("FF");
        item.unit = QStringLiteral("UN");
        item.quantity = 1000;
        item.unitPrice = 1000;
        item.total = 100;
        engine.sellItem(item);
    }
    if (engine.begin(QStringLiteral("Bematech_FI_IniciaFechamentoCupom")).ok())
        engine.startClosing(0);
    if (engine.begin(QStringLiteral("Bematech_FI_EfetuaFormaPagamento")).ok())
        engine.pay(QStringLiteral("Dinheiro"), 100);
    if (engine.begin(QStringLiteral("Bematech_FI_TerminaFechamentoCupom")).ok())
        engine.endClosing({});
    if (engine.begin(QStringLiteral("Bematech_FI_LeituraX")).ok())
        engine.xReading();
    return 0;
}
