// The pending marks a posting leaves on the workstation, as a crash in the
// middle of a write, a full disk or a hand edit may leave them: the record
// and its phase read back, a sale's record taken as its retry takes it and
// kept again as the retry keeps it, and a cash movement's row read.
#include "data/posting.h"
#include "fuzz/support.h"
#include "pos/posting/lancamento.h"
#include <QJsonObject>
#include <cstddef>
#include <cstdint>

using namespace pos::internal;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const QString path = fuzzing::scratch() + QStringLiteral("/pendente.json");
    fuzzing::writeFile(path, QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    QJsonObject record;
    QString phase;
    if (!data::PendingMark(path).read(record, phase))
        return 0;
    // A retry that ends before it is done keeps the record it read: read
    // back, it is the same record.
    const QJsonObject kept = toJson(salePostingFromJson(record));
    if (toJson(salePostingFromJson(kept)) != kept)
        __builtin_trap();
    const QJsonObject row = record.value(QStringLiteral("caixa")).toObject();
    (void)row.value(QStringLiteral("Valor")).toDouble();
    (void)row.value(QStringLiteral("FormaPagamento")).toString();
    return 0;
}
