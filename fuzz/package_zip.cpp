// An exchange package or a table's own archive as a damaged or crafted
// file may hold it: the zip container read as the capture from disk and
// the head office's receive read it (its entry names, the sizes it says and
// the bytes it gives, the limit), then each statement of the dump it holds
// weighed and its rows read by the strict reader of literal values. Read
// both ways: as a table's archive, which holds its dump alone, and as a
// package, whose other entries of safe names are passed over.
#include "admin/backup/dumps.h"
#include "fuzz/support.h"
#include <cstddef>
#include <cstdint>
#include <vector>

using namespace admin::internal;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const QString path = fuzzing::scratch() + QStringLiteral("/caixa.zip");
    fuzzing::writeFile(path, QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    const DumpRows::Take rows = [](const QStringList& columns, std::vector<DumpRow>& batch) {
        for (const DumpRow& row : batch)
            if (qsizetype(row.size()) != columns.size())
                __builtin_trap();
        return true;
    };
    QString error;
    const DumpRead own = readDump(path, QStringLiteral("caixa"), rows, error);
    if (own != DumpRead::Read && error.isEmpty())
        __builtin_trap();
    bool present = false;
    const DumpRead package = readPackageEntry(path, QStringLiteral("ftpcaixa"), rows, error, &present);
    // Only a zip read whole says it lacks the entry.
    if (!present && package != DumpRead::Damaged)
        __builtin_trap();
    return 0;
}
