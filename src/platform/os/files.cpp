/*
 * Reads and writes whole text files whose bytes may be UTF-8 or Windows-1252. Reading tries UTF-8
 * first and falls back to the table-driven decoder; writing encodes lines in Windows-1252 and
 * hands the bytes to saveBytes(), where the public write functions meet. A failed write returns
 * false and leaves the older file in place.
 */
#include "platform/os/files.h"
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QSaveFile>
#include <QtCore/QStringDecoder>
#include <QtCore/QStringEncoder>

namespace os {

namespace {
// The 32 characters that Windows-1252 puts at 0x80..0x9F (0 where unused).
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
    0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};
} // namespace

QByteArray toCp1252(const QString& text)
{
    QByteArray out;
    out.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            out.append(char(u));
            continue;
        }
        // A character with no place in the table is written as '?'. The euro sign, U+20AC, is
        // found at index 0 and becomes byte 0x80.
        char mapped = '?';
        for (int i = 0; i < 32; ++i)
            if (kCp1252High[i] == u && u != 0) {
                mapped = char(0x80 + i);
                break;
            }
        out.append(mapped);
    }
    return out;
}

QString fromCp1252(const QByteArray& bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (char ch : bytes) {
        const unsigned char b = static_cast<unsigned char>(ch);
        // An unused byte such as 0x81 fails the table test and is kept as the code point of the
        // same number.
        if (b >= 0x80 && b < 0xA0 && kCp1252High[b - 0x80] != 0)
            out.append(QChar(kCp1252High[b - 0x80]));
        else
            out.append(QChar(b));
    }
    return out;
}

QString findFileNoCase(const QString& folder, const QString& name)
{
    const QString exact = folder + QLatin1Char('/') + name;
    // The exact name wins, so the folder is listed just when that fails.
    if (QFile::exists(exact))
        return exact;
    const QDir dir(folder);
    const QStringList entries = dir.entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QString& e : entries)
        if (e.compare(name, Qt::CaseInsensitive) == 0)
            return folder + QLatin1Char('/') + e;
    return exact;
}

static QString decodeText(const QByteArray& bytes)
{
    // Stateless makes a sequence cut off at the end count as an error. The decoding runs when the
    // result becomes a QString, so hasError() must be asked after that.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString s = utf8.decode(bytes);
    if (!utf8.hasError())
        return s;
    return fromCp1252(bytes);
}

QStringList readLines(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QString text = decodeText(f.readAll());
    // CR LF goes before the lone CR, or one line end would turn into two.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = text.split(QLatin1Char('\n'));
    // The last line end opens no further line: "a\n" gives one line, "a\n\n" two, and an empty
    // file none.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

std::optional<QString> readFirstLine(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray line = f.readLine();
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    // readLine() stops at LF alone, so a file with bare CR line ends is cut here.
    const int cr = int(line.indexOf('\r'));
    if (cr >= 0)
        line.truncate(cr);
    return decodeText(line);
}

namespace {

bool saveBytes(const QString& path, const QByteArray& bytes, bool ownerOnly)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    // The mode is narrowed while the temporary file is still empty.
    if (ownerOnly && !f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        f.cancelWriting();
        return false;
    }
    if (f.write(bytes) != bytes.size()) {
        f.cancelWriting();
        return false;
    }
    return f.commit();
}

QByteArray linesText(const QStringList& lines)
{
    QByteArray bytes;
    for (const QString& l : lines) {
        bytes += toCp1252(l);
        bytes += "\r\n";
    }
    return bytes;
}

} // namespace

bool writeBytes(const QString& path, const QByteArray& bytes) { return saveBytes(path, bytes, false); }
bool writePrivateBytes(const QString& path, const QByteArray& bytes) { return saveBytes(path, bytes, true); }
bool writeLines(const QString& path, const QStringList& lines) { return writeBytes(path, linesText(lines)); }
bool writePrivateLines(const QString& path, const QStringList& lines) { return writePrivateBytes(path, linesText(lines)); }

} // namespace os
