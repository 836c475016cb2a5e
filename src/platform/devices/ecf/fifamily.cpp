/*
 * Converts between the C texts of the library calls and the engine's values: amounts and
 * quantities become scaled integers, texts go into fixed-width buffers, and outcomes become return
 * codes. The functions keep no state.
 */
#include "platform/devices/ecf/fifamily.h"
#include "platform/os/drive.h"
#include "platform/os/files.h"
#include <QDir>
#include <QFileInfo>

namespace ecf::fitext {

// With scale 2, "1.234,56" loses its point, splits into 1234 and 56, and gives 1234 * 100 + 56 =
// 123456. Surplus decimals are cut, not rounded: "1,999" gives 199.
bool parseScaled(const char* text, int scale, qint64& value)
{
    QString t = in(text).trimmed();
    if (t.isEmpty()) {
        value = 0;
        return true;
    }
    t.remove(QLatin1Char('.'));
    const qsizetype comma = t.indexOf(QLatin1Char(','));
    QString whole = comma < 0 ? t : t.left(comma);
    QString fraction = comma < 0 ? QString() : t.mid(comma + 1);
    // The sign is kept apart from the number, or "-0,50" would lose it in the zero and give 50
    // instead of -50.
    const bool negative = whole.startsWith(QLatin1Char('-'));
    if (negative)
        whole.remove(0, 1);
    if (whole.isEmpty())
        whole = QStringLiteral("0");
    if (fraction.size() > scale)
        fraction.truncate(scale);
    fraction = fraction.leftJustified(scale, QLatin1Char('0'));
    bool okWhole = false, okFraction = true;
    const qint64 w = whole.toLongLong(&okWhole);
    // At scale 0 the fraction is empty, which toLongLong would reject.
    const qint64 f = scale > 0 ? fraction.toLongLong(&okFraction) : 0;
    if (!okWhole || !okFraction)
        return false;
    qint64 factor = 1;
    for (int i = 0; i < scale; ++i)
        factor *= 10;
    value = (w * factor + f) * (negative ? -1 : 1);
    return true;
}

void fill(char* buffer, int width, const QString& text)
{
    if (!buffer)
        return;
    // Cut after conversion, so `width` counts bytes.
    const QByteArray bytes = os::toCp1252(text).left(width);
    std::memset(buffer, ' ', size_t(width));
    std::memcpy(buffer, bytes.constData(), size_t(bytes.size()));
}

bool writeDriveFile(const QString& windowsPath, const QStringList& lines)
{
    const QString path = os::mapWindowsPath(windowsPath);
    QDir().mkpath(QFileInfo(path).absolutePath());
    return os::writeLines(path, lines);
}

int returnCode(const Outcome& o, int notExecuted)
{
    switch (o.refusal) {
    case Refusal::None: return 1;
    case Refusal::NoAnswer: return 0;
    case Refusal::Injected: return o.code;
    case Refusal::BadParameter: return -2;
    case Refusal::BadRegister: return -3;
    case Refusal::FormMissing: return -24;
    default: return notExecuted;
    }
}

bool quantityFI(const char* type, const char* text, qint64& thousandths)
{
    const QString t = in(type), q = in(text).trimmed();
    bool ok = false;
    if (t == QLatin1String("I")) {
        thousandths = q.toLongLong(&ok) * 1000;
        return ok;
    }
    if (t != QLatin1String("F"))
        return false;
    // "1,5" and "1500" both give 1500 thousandths.
    if (q.contains(QLatin1Char(',')))
        return parseScaled(text, 3, thousandths);
    thousandths = q.toLongLong(&ok);
    return ok;
}

QString in(const char* text) { return text ? os::fromCp1252(QByteArray(text)) : QString(); }

} // namespace ecf::fitext
