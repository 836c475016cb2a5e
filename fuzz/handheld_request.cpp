// The request files the waiters' and the shop's handhelds drop in the
// exchange folder: any bytes (Windows-1252 text with CR LF, or not), claimed
// as a poll claims them and read by each request's reader. The claim leaves
// no file behind, and every field read stays within its columns.
#include "fuzz/support.h"
#include "restaurant/terminals/handheldfiles.h"
#include "restaurant/terminals/requestlines.h"
#include <cstddef>
#include <cstdint>

using namespace restaurant::internal;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzing::application();
    const HandheldFolder folder{fuzzing::scratch(), QStringLiteral("palm1")};
    fuzzing::writeFile(folder.path(QStringLiteral("pii")), QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    const std::optional<QStringList> request = folder.claim(QStringLiteral("pii"));
    if (!request || !folder.present(QStringLiteral("pii")).isEmpty() || QDir(fuzzing::scratch()).entryList(QDir::Files).size() != 0)
        __builtin_trap();

    const QList<HandheldItemLine> order = readHandheldOrder(*request);
    if (order.size() > request->size())
        __builtin_trap();
    for (const HandheldItemLine& line : order)
        if (line.table.size() < 3 || line.waiter.size() > 40 || line.quantity.size() > 6 || line.code.size() > 11
            || line.customer.size() > 60 || line.note.size() > 100)
            __builtin_trap();
    const HandheldPreAccount preAccount = readHandheldPreAccount(*request);
    if (preAccount.table.size() < 3 || preAccount.people <= -100000 || preAccount.people >= 100000)
        __builtin_trap();
    const HandheldItemCancel cancel = readHandheldItemCancel(*request);
    if (cancel.table.size() > 3 || cancel.code.size() > 11)
        __builtin_trap();
    const HandheldMove move = readHandheldMove(*request);
    if (move.origem.size() > 3 || move.destino.size() > 3 || move.code.size() > 11 || move.waiter.size() > 40)
        __builtin_trap();
    return 0;
}
