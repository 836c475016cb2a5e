// The layouts of the fixed-width text imports, as a user types them or an
// older installation stored them: the field lines with their positions and
// the discard list, read for any column a table may name.
#include "admin/config/importlayout.h"
#include "fuzz/support.h"
#include <fuzzer/FuzzedDataProvider.h>
#include <cstddef>
#include <cstdint>

using namespace admin::internal;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider input(data, size);
    const std::string column = input.ConsumeRandomLengthString(40);
    const std::string rest = input.ConsumeRemainingBytesAsString();
    const QString layout = QString::fromLatin1(rest.data(), qsizetype(rest.size()));
    const QString name = QString::fromLatin1(column.data(), qsizetype(column.size()));
    int position = 0, length = 0;
    for (const QString& c : {name, QStringLiteral("Codigo"), QStringLiteral("Descricao")}) {
        if (LayoutField(layout, c, position, length))
            (void)LayoutEntry(c, position, length);
    }
    (void)LayoutDiscard(layout);
    return 0;
}
