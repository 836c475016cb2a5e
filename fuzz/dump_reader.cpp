// The statements of a table dump inside a backup archive, as a damaged or
// crafted archive may hold them: read in pieces of any size as they come
// out of the archive, on a session that starts in any of the ways the
// restore follows, each statement weighed against the shapes a dump holds
// and its rows read by the strict reader of literal values the restore
// binds. The restore stops at the first statement it refuses; so does the
// run when the input asks.
#include "admin/backup/dumpreader.h"
#include "admin/backup/dumprows.h"
#include <fuzzer/FuzzedDataProvider.h>
#include <cstddef>
#include <cstdint>
#include <vector>

using namespace admin::internal;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider input(data, size);
    const auto flags = input.ConsumeIntegral<uint8_t>();
    static const char* const charsets[] = {"utf8mb4", "latin1", "binary", "gbk", "utf8", "sjis"};
    SqlReading start;
    start.noBackslashEscapes = (flags & 1) != 0;
    start.ansiQuotes = (flags & 2) != 0;
    start.charset = charsets[(flags >> 2) % (sizeof charsets / sizeof *charsets)];
    const bool stopAtRefusal = (flags & 0x80) != 0;
    // A small limit, so that the refusal of a statement too long is met too.
    DumpReader reader(start, input.ConsumeIntegralInRange<qint64>(16, 4096));
    DumpRows rows([](const QStringList& columns, std::vector<DumpRow>& batch) {
        for (const DumpRow& row : batch)
            if (qsizetype(row.size()) != columns.size())
                __builtin_trap();
        return true;
    });
    const DumpReader::Take take = [&](const DumpStatement& statement) {
        QString why = dumpRefusal(statement, QStringLiteral("estoque"));
        if (why.isEmpty())
            rows.read(statement, reader.reading(), why);
        if (why.isEmpty() || !stopAtRefusal)
            return true;
        reader.refuse(why, statement.line);
        return false;
    };
    bool reading = true;
    while (reading && input.remaining_bytes() > 0) {
        const std::vector<char> piece = input.ConsumeBytes<char>(input.ConsumeIntegralInRange<size_t>(1, 256));
        reading = reader.feed(QByteArrayView(piece.data(), qsizetype(piece.size())), take);
    }
    if (reading)
        reader.finish(take);
    return 0;
}
