// The one-line files and typed numbers the program reads from outside: the
// network-location line of "Zivara.ini", the stored database password, and
// the number, amount and date texts every file and field goes through. The
// readers answer something for any line, and what they answer formats back.
#include "fuzz/support.h"
#include "shell/hub/networklocation.h"
#include "shell/routines/conversions.h"
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzing::application();
    const QString line = QString::fromLatin1(reinterpret_cast<const char*>(data), qsizetype(size));
    (void)shell::NetworkLocation::ParseServerAddress(line);
    (void)shell::NetworkLocation::EncodeStoredPassword(shell::NetworkLocation::DecodeStoredPassword(line));

    const double amount = shell::ParseFloatText(line);
    (void)shell::FormatMoneyText(amount);
    (void)shell::FormatSqlFloat(amount);
    (void)shell::FormatFixedDigits(line, 8, 2);
    (void)shell::ParseIntegerPart(line);
    (void)shell::ParseDecimalPart(line);
    (void)shell::FormatInteger(shell::ParseIntegerText(line));
    (void)shell::ComputeCodeOrderKey(line);
    double value = 0;
    if (shell::TryTextToFloat(line, value))
        (void)shell::SpellAmount(value);
    qint64 whole = 0;
    (void)shell::TryTextToInt64(line, whole);
    QDate date;
    if (shell::TryTextToDate(line, date))
        (void)shell::FormatDateText(date);
    QDateTime moment;
    if (shell::TryTextToDateTime(line, moment))
        (void)shell::FormatDateTimeText(moment);
    (void)shell::TextToDateTimeOrZero(line);
    return 0;
}
