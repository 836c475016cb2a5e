// The hub's text files: reading, one-line files, the work memo, rewriting a
// file with a text appended to its last line, and the protection of the
// fiscal printer's grand total between sessions.
#include "shell/routines/textfiles.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/os/files.h"
#include "platform/ui/pacing.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/text.h"
#include "shell/cfg.h"
#include <QFile>
#include <QFileInfo>
#include <array>
#include <openssl/evp.h>
#include <vector>

namespace shell {

// ------------------------------------------------------------------ fiscal encoding

namespace {

// The order must agree with alphabetIndex(): digits from 0, capitals from 10, small letters from
// 36. With another order, texts already stored would decode wrongly.
constexpr char kAlphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
constexpr int kAlphabetSize = 62;
constexpr int kShifts = 256;

// The shift of each position: 1 to 61, drawn from SHA-256 blocks of a fixed
// phrase, so that no letter or digit keeps its place.
const std::array<int, kShifts>& shifts()
{
    // Built once, on the first call. Only the fixed phrase and the block number enter it, so every
    // run gets the same shifts; a changed phrase would leave rows encoded earlier unreadable.
    static const std::array<int, kShifts> table = [] {
        std::array<int, kShifts> t{};
        int filled = 0;
        for (int block = 0; filled < kShifts; ++block) {
            const QByteArray seed = QByteArrayLiteral("Zivara/impfiscal/gt/") + QByteArray::number(block);
            unsigned char digest[EVP_MAX_MD_SIZE];
            unsigned int length = 0;
            EVP_Digest(seed.constData(), size_t(seed.size()), digest, &length, EVP_sha256(), nullptr);
            // A SHA-256 digest has 32 bytes, so eight blocks fill the 256 places. The remainder by
            // 61 plus 1 keeps a shift within 1 to 61: byte 0 gives 1, byte 255 gives 12. A shift
            // of 0 or 62 would leave the character as it was.
            for (unsigned int i = 0; i < length && filled < kShifts; ++i)
                t[size_t(filled++)] = 1 + digest[i] % (kAlphabetSize - 1);
        }
        return t;
    }();
    return table;
}

int alphabetIndex(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'A' && u <= 'Z')
        return 10 + (u - 'A');
    if (u >= 'a' && u <= 'z')
        return 36 + (u - 'a');
    return -1;
}

// Direction 1 encodes and -1 decodes. Characters outside the alphabet stay but still count as
// positions, so both directions meet the same shift at the same place.
QString shiftText(const QString& text, int direction)
{
    QString out = text;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const int index = alphabetIndex(out[i]);
        if (index < 0)
            continue;
        const int shift = shifts()[size_t(i % kShifts)] * direction;
        // The sum may be negative when decoding, and C++ keeps the sign in a remainder, hence the
        // second addition of 62. With shift 5, "y" (60) becomes 65 % 62 = 3, "3"; back, 3 - 5 = -2
        // becomes 60, "y".
        out[i] = QLatin1Char(kAlphabet[((index + shift) % kAlphabetSize + kAlphabetSize) % kAlphabetSize]);
    }
    return out;
}

// The cast matters where char is signed: accented Latin-1 letters would be negative there and be
// cut off as if they were blanks.
QByteArray trimmedBytes(const QByteArray& bytes)
{
    qsizetype start = 0;
    qsizetype end = bytes.size();
    while (start < end && static_cast<unsigned char>(bytes[start]) <= ' ')
        ++start;
    while (end > start && static_cast<unsigned char>(bytes[end - 1]) <= ' ')
        --end;
    return bytes.mid(start, end - start);
}

// Opened without text translation, so the line ends arrive as they stand in the file and
// SplitFileLines can tell them apart.
QByteArray readWholeFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw FileError(QStringLiteral("Não foi possível ler o arquivo [") + path + QStringLiteral("]: ")
                        + f.errorString());
    return f.readAll();
}

void writeWholeFile(const QString& path, const QByteArray& bytes)
{
    if (!os::writeBytes(path, bytes))
        throw FileError(QStringLiteral("Não foi possível gravar o arquivo [") + path + QStringLiteral("]"));
}

} // namespace

QString EncodeFiscalText(const QString& text) { return shiftText(text, 1); }
QString DecodeFiscalText(const QString& text) { return shiftText(text, -1); }

// Cuts at each line end and keeps empty lines in between: "a", CR LF, "b", LF, LF, "c" gives "a",
// "b", an empty line and "c".
QList<QByteArray> SplitFileLines(const QByteArray& bytes)
{
    QList<QByteArray> lines;
    qsizetype start = 0;
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char c = bytes[i];
        if (c != '\r' && c != '\n')
            continue;
        lines << bytes.mid(start, i - start);
        // Steps over the LF of a CR LF pair, which would otherwise count as a second, empty line.
        if (c == '\r' && i + 1 < n && bytes[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines << bytes.mid(start);
    return lines;
}

// ------------------------------------------------------------------ text files

QString TextFiles::LerTxt(const QString& fileName, const QString& mode)
{
    const QString path = ResolveProgramPath(fileName);
    {
        // Opening the file first turns an unreadable one into a FileError; the readings below give
        // just an empty text when there is no line.
        QFile probe(path);
        if (!probe.open(QIODevice::ReadOnly))
            throw FileError(QStringLiteral("Não foi possível ler o arquivo [") + path + QStringLiteral("]: ")
                            + probe.errorString());
    }
    if (mode == QLatin1String("N")) {
        // Replaces whatever the memo held before, also when the file turns out to be empty.
        hub_.MemoApoio = os::readLines(path);
        return hub_.MemoApoio.isEmpty() ? QString() : hub_.MemoApoio.last();
    }
    return os::readFirstLine(path).value_or(QString());
}

void TextFiles::EscreveTxt(const QString& fileName, const QString& text)
{
    const QString path = ResolveProgramPath(fileName);
    if (!os::writeLines(path, {text}))
        throw FileError(QStringLiteral("Não foi possível gravar o arquivo [") + path + QStringLiteral("]"));
}

void TextFiles::EscreveTxtMemoApoio(const QString& fileName)
{
    const QString path = ResolveProgramPath(fileName);
    if (!os::writeLines(path, hub_.MemoApoio))
        throw FileError(QStringLiteral("Não foi possível gravar o arquivo [") + path + QStringLiteral("]"));
}

namespace {

// The file with the two texts appended to its trimmed last line. The other
// lines keep their bytes; every line ends with CR LF, the last one only
// when `finalBreak`. An empty file gets the two texts as its only line.
QByteArray withSignature(const QByteArray& original, const QString& first, const QString& second, bool finalBreak)
{
    QList<QByteArray> lines = SplitFileLines(original);
    // An empty file gives no lines, and last() needs one to exist.
    if (lines.isEmpty())
        lines << QByteArray();
    // The last line is trimmed at both ends before the texts follow it. A last line "B " with "1"
    // and "2" becomes "B12".
    lines.last() = trimmedBytes(lines.last()) + os::toCp1252(first) + os::toCp1252(second);
    QByteArray out;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        out += lines.at(i);
        if (i + 1 < lines.size() || finalBreak)
            out += "\r\n";
    }
    return out;
}

} // namespace

void TextFiles::ReEscreveTxt(const QString& fileName, const QString& first, const QString& second)
{
    const QString path = ResolveProgramPath(fileName);
    // The file is read completely before the writing starts, so a failed reading throws with the
    // file still untouched.
    writeWholeFile(path, withSignature(readWholeFile(path), first, second, true));
}

void TextFiles::ReEscreveTxtSemFinal(const QString& fileName, const QString& first, const QString& second)
{
    // The fiscal printer's library may still be closing the file.
    ui::pause(500);
    const QString path = ResolveProgramPath(fileName);
    writeWholeFile(path, withSignature(readWholeFile(path), first, second, false));
    ui::pause(500);
}

// ------------------------------------------------------------------ fiscal totals

void TextFiles::ProtectFiscalTotals(const QString& mode)
{
    // Without a configured fiscal printer there is nothing to convert.
    if (cfg::get(hub_.settings, cfg::ImpressoraFiscal).trimmed().isEmpty())
        return;
    const QString serial = cfg::get(hub_.settings, cfg::identificacaofiscal).trimmed();
    const QString encodedSerial = EncodeFiscalText(serial);
    // A serial the encoding cannot mark would leave encoded rows looking
    // plain: nothing is touched then.
    if (serial.isEmpty() || encodedSerial == serial)
        return;

    // Rows are searched by the serial in its present form and leave with the other form. Repeating
    // the same mode therefore finds no row of this serial and shifts nothing twice.
    const bool encode = mode == QLatin1String("1");
    const QString from = encode ? serial : encodedSerial;
    const QString to = encode ? encodedSerial : serial;
    auto convert = [encode](const QString& text) { return encode ? EncodeFiscalText(text) : DecodeFiscalText(text); };

    // Each printer row of this serial on its own, so that rows of several
    // companies keep their own totals.
    struct Row {
        qint64 recno;
        QString gt;
        bool gtNull;
        QString fabrication;
        bool fabricationNull;
    };
    // The rows are collected first, so that the query is closed before the updates of the same
    // table begin.
    std::vector<Row> rows;
    {
        db::Query q;
        // The comparison is binary because letter case carries meaning in an encoded serial: "a"
        // and "A" are different characters of the alphabet.
        if (!hub_.sql().OpenQueryRetrying(q, hub_.ZivaraRede,
                               QStringLiteral("select recno, gt, numerofabricacao from impfiscal where binary numeroserie = ")
                                   + db::quote(from),
                               true))
            return;
        for (q.first(); !q.eof(); q.next())
            rows.push_back({q.field(0).asInteger(), q.field(1).asString(), q.field(1).isNull(), q.field(2).asString(),
                            q.field(2).isNull()});
    }
    for (const Row& row : rows) {
        QString sql = QStringLiteral("update impfiscal set numeroserie=") + db::quote(to);
        // A null column is left out of the update and stays null instead of turning into an empty
        // text.
        if (!row.gtNull)
            sql += QStringLiteral(",gt=") + db::quote(convert(row.gt));
        if (!row.fabricationNull)
            sql += QStringLiteral(",numerofabricacao=") + db::quote(convert(row.fabrication));
        // The old serial is asked for again along with recno: a row converted by another
        // workstation since the reading no longer matches and is not shifted a second time. Serial
        // and totals change in one statement, so the serial keeps telling which form the totals
        // have.
        sql += QStringLiteral(" where recno=") + QString::number(row.recno) + QStringLiteral(" and binary numeroserie = ")
            + db::quote(from);
        hub_.sql().ExecNetworkSql(sql);
    }
}

} // namespace shell
