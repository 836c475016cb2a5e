#include "shell/routines/text.h"
#include "platform/os/files.h"
#include "platform/os/programfolder.h"
#include "platform/ui/messagebox.h"
#include "shell/settings.h"
#include "shell/cfg.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPrinterInfo>
#include <cstdio>

namespace shell {

namespace {


FileProblemLog& fileProblemLog()
{
    static FileProblemLog log;
    return log;
}

bool isTrimmed(QChar c) { return c.unicode() <= 32; }

QString trimLeft(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && isTrimmed(text[i]))
        ++i;
    return text.mid(i);
}

QString trimRight(const QString& text)
{
    qsizetype n = text.size();
    while (n > 0 && isTrimmed(text[n - 1]))
        --n;
    return text.left(n);
}

QString withoutChars(const QString& text, const QString& chars)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text)
        if (!chars.contains(c))
            out += c;
    return out;
}

// The capital of a Latin-1 letter as UpperCaseNoQuotes makes it.
QChar upperLatin(QChar c)
{
    const char16_t u = c.unicode();
    if ((u >= 'a' && u <= 'z') || (u >= 224 && u <= 246) || u == 249 || u == 250)
        return QChar(char16_t(u - 32));
    return c;
}

// The small letter as LowerCaseLatin makes it: A to Z and the accented
// capitals of Portuguese.
QChar lowerLatin(QChar c)
{
    static const QString accented = QStringLiteral("ÁÂÃÀÉÊÈÍÌÓÔÕÒÚÛÙÇ");
    const char16_t u = c.unicode();
    if ((u >= 'A' && u <= 'Z') || accented.contains(c))
        return QChar(char16_t(u + 32));
    return c;
}

const QString& specialChars()
{
    static const QString chars = QStringLiteral("'ª°º¼½¾µ´Ñ~^|¨");
    return chars;
}

// The digits of a taxpayer number written with or without its edit mask;
// empty when it holds anything else.
QString taxpayerDigits(const QString& text)
{
    const QString s = withoutChars(TrimText(text), QStringLiteral("/-."));
    for (QChar c : s)
        if (!isAsciiDigit(c))
            return QString();
    return s;
}

bool oneDigitRepeated(const QString& digits)
{
    for (QChar c : digits)
        if (c != digits[0])
            return false;
    return true;
}

int checkDigit(int sum)
{
    const int rest = sum % 11;
    return rest > 1 ? 11 - rest : 0;
}

// Checks the last two digits with the weights of the two sums (weights of
// the positions before them, 1-based).
template <class W1, class W2>
bool checkDigitsMatch(const QString& digits, W1 firstWeight, W2 secondWeight)
{
    const qsizetype body = digits.size() - 2;
    int first = 0, second = 0;
    for (qsizetype i = 0; i < body; ++i) {
        const int d = digits[i].unicode() - '0';
        first += d * firstWeight(int(i) + 1);
        second += d * secondWeight(int(i) + 1);
    }
    const int d1 = checkDigit(first);
    const int d2 = checkDigit(second + 2 * d1);
    return digits.right(2) == QString::number(d1) + QString::number(d2);
}

} // namespace

QString currentNickname() { return cfg::get(currentSettings(), cfg::ApelidoUsuario); }

QString withNickname(const QString& text) { return currentNickname() + QStringLiteral(", ") + text; }

// ------------------------------------------------------------ small text operations

QString TrimText(const QString& text) { return trimLeft(trimRight(text)); }

QString RepeatText(const QString& text, int count) { return count > 0 ? text.repeated(count) : QString(); }

QString RightText(const QString& text, int count) { return count > 0 ? text.right(count) : QString(); }

QString FirstWord(const QString& text)
{
    const qsizetype blank = text.indexOf(QLatin1Char(' '));
    return blank < 0 ? TrimText(text) : text.left(blank);
}

QString TextAfterFirstBlank(const QString& text)
{
    const qsizetype blank = text.indexOf(QLatin1Char(' '));
    return blank < 0 ? QString() : text.mid(blank + 1, 6);
}

QString ReplaceFirst(const QString& oldText, const QString& newText, const QString& text)
{
    if (oldText.isEmpty())
        return text;
    const qsizetype at = text.indexOf(oldText);
    if (at < 0)
        return text;
    return text.left(at) + newText + text.mid(at + oldText.size());
}

QString RemoveAllOccurrences(const QString& text, const QString& part)
{
    QString s = text;
    if (!part.isEmpty())
        for (qsizetype at = s.indexOf(part); at >= 0; at = s.indexOf(part))
            s.remove(at, part.size());
    return TrimText(s);
}

QString UseDefaultIfBlank(const QString& text, const QString& defaultText)
{
    return TrimText(text).isEmpty() ? defaultText : text;
}

QString CharacterCodesText(const QString& text)
{
    QString out;
    for (char b : os::toCp1252(text))
        out += QString::number(uchar(b));
    return out;
}

QString CopySerialNumberText(const QString& text) { return text; }

// ------------------------------------------------------------ accents and case

QString RemoveAccents(const QString& text)
{
    static const struct {
        const char16_t* from;
        char16_t to;
    } table[] = {
        {u"áãâà", u'a'}, {u"ÁÃÂÀ", u'A'}, {u"éê", u'e'}, {u"ÉÊ", u'E'}, {u"íì", u'i'},
        {u"ÍÎ", u'I'},   {u"óõôò", u'o'}, {u"ÓÕÔÒ", u'O'}, {u"úùü", u'u'}, {u"ÚÙÜ", u'U'},
        {u"ç", u'c'},    {u"Ç", u'C'},    {u"`~", u' '},
    };
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (c == QLatin1Char('\''))
            continue;
        for (const auto& row : table)
            if (QStringView(row.from).contains(c)) {
                c = QChar(row.to);
                break;
            }
        out += c;
    }
    return trimLeft(out);
}

QString LowerCaseLatin(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text)
        if (c != QLatin1Char('\''))
            out += lowerLatin(c);
    return StripSqlChars(TrimText(out));
}

QString UpperCaseNoQuotes(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text)
        if (c != QLatin1Char('\''))
            out += upperLatin(c);
    return StripSqlChars(TrimText(out));
}

QString CapitalizeWords(const QString& text)
{
    QString r = LowerCaseLatin(text);
    if (r.isEmpty())
        return r;
    r[0] = upperLatin(r[0]);
    const QChar blank = QLatin1Char(' ');
    for (qsizetype i = 0; i + 1 < r.size(); ++i) {
        if (r[i] != blank || r[i + 1] == blank)
            continue;
        const QString next = r.mid(i + 1, 4);
        const bool longWord = next.size() == 4 && !next.contains(blank);
        const bool lastWord = r.indexOf(blank, i + 1) < 0;
        if (longWord || lastWord)
            r[i + 1] = upperLatin(r[i + 1]);
    }
    return r;
}

// ------------------------------------------------------------ character filters

QString StripSqlChars(const QString& text) { return withoutChars(text, QStringLiteral("'%;\"\\`")); }

QString StripSpecialChars(const QString& text) { return TrimText(withoutChars(text, specialChars())); }

bool HasSpecialChars(const QString& text)
{
    for (QChar c : text)
        if (specialChars().contains(c))
            return true;
    return false;
}

QString KeepDigits(const QString& text, qint64 width)
{
    QString out;
    if (UpperCaseNoQuotes(text).contains(QLatin1String("ISENTO"))) {
        out = text;
    } else {
        for (QChar c : text)
            if (isAsciiDigit(c))
                out += c;
    }
    if (width > 0 && out.size() < width)
        out += QString(qsizetype(width) - out.size(), QLatin1Char(' '));
    return out;
}

QString KeepNumberCharacters(const QString& text)
{
    QString out;
    for (QChar c : text)
        if (isAsciiDigit(c) || c == QLatin1Char('.') || c == QLatin1Char(','))
            out += c;
    return out;
}

QString KeepEmailChars(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        const bool kept = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == ' '
            || u == '@' || u == '.' || u == '-' || u == '_';
        out += kept ? c : QLatin1Char(' ');
    }
    return TrimText(out);
}

QString RemoveDigitsAndSlashes(const QString& text)
{
    QString out;
    for (QChar c : text)
        if (!isAsciiDigit(c) && c != QLatin1Char('/') && c != QLatin1Char('\\'))
            out += c;
    return TrimText(out);
}

// ------------------------------------------------------------ taxpayer numbers

bool IsValidCpf(const QString& text)
{
    const QString digits = taxpayerDigits(text);
    if (digits.size() != 11 || oneDigitRepeated(digits))
        return false;
    return checkDigitsMatch(
        digits, [](int pos) { return 11 - pos; }, [](int pos) { return 12 - pos; });
}

bool IsValidCnpj(const QString& text)
{
    // The twelve characters before the check digits may be capital letters
    // (the alphanumeric CNPJ): each is valued by its code minus 48, so the
    // digits keep their values and the weights stay those of the numeric one.
    const QString digits = withoutChars(TrimText(text), QStringLiteral("/-.")).toUpper();
    if (digits.size() != 14 || oneDigitRepeated(digits))
        return false;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        const QChar c = digits[i];
        const bool letter = i < 12 && c >= QLatin1Char('A') && c <= QLatin1Char('Z');
        if (!isAsciiDigit(c) && !letter)
            return false;
    }
    return checkDigitsMatch(
        digits, [](int pos) { return pos <= 4 ? 6 - pos : 14 - pos; },
        [](int pos) { return pos <= 5 ? 7 - pos : 15 - pos; });
}

namespace {
// The digits and ASCII letters of a taxpayer number, letters in capitals,
// laid into Mask ('9' one of them); the trimmed text when their count
// differs from the mask's.
QString taxpayerText(const QString& text, const QString& mask)
{
    QString kept;
    for (QChar c : text)
        if (isAsciiDigit(c) || (c.toUpper() >= QLatin1Char('A') && c.toUpper() <= QLatin1Char('Z')))
            kept += c.toUpper();
    if (kept.size() != mask.count(QLatin1Char('9')))
        return TrimText(text);
    QString out;
    qsizetype next = 0;
    for (QChar m : mask)
        out += m == QLatin1Char('9') ? kept[next++] : m;
    return out;
}
} // namespace

QString FormatCnpj(const QString& text) { return taxpayerText(text, QStringLiteral("99.999.999/9999-99")); }

QString FormatCpf(const QString& text) { return taxpayerText(text, QStringLiteral("999.999.999-99")); }

bool ValidateEmailAddress(const QString&, const QString&, const QString&) { return true; }

// ------------------------------------------------------------ refusing characters

bool RejectSpecialCharacters(const QString& text)
{
    static const QString refused = QStringLiteral("'\"/\\`");
    for (QChar c : text)
        if (refused.contains(c)) {
            ui::ShowMessageBox(currentNickname() + QStringLiteral(" não são permitidos Caracteres Especiais (") + QStringLiteral("\"\\/`")
                                   + QStringLiteral(") , Por Favor Verifique !!!"),
                               QStringLiteral("Atenção"), QStringLiteral("OK"), 0, ui::clBlack);
            return true;
        }
    return false;
}

bool RejectForbiddenChars(const QString& text, const QString& forbidden)
{
    QChar found;
    bool any = false;
    for (QChar c : text)
        if (forbidden.contains(c)) {
            found = c;
            any = true;
        }
    if (!any)
        return false;
    ui::ShowMessageBox(currentNickname() + QStringLiteral(" não é permitido usar ") + found + QStringLiteral(" por favor verifique !!!"),
                       QStringLiteral("Atenção"), QStringLiteral("OK"), 0, ui::clYellow);
    return true;
}

// ------------------------------------------------------------ quiet file helpers

void setFileProblemLog(FileProblemLog log) { fileProblemLog() = std::move(log); }

QString ResolveProgramPath(const QString& path)
{
    QString p = path;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (p.isEmpty() || !QDir::isRelativePath(p))
        return p;
    QString folder = cfg::get(currentSettings(), cfg::DorozerevAdazede);
    if (folder.isEmpty())
        folder = os::programFolder();
    return os::inFolder(folder, p);
}

void DeleteFileIfExists(const QString& path)
{
    const QString p = ResolveProgramPath(path);
    if (!p.isEmpty() && QFileInfo(p).isFile())
        QFile::remove(p);
}

void DeleteFilesMatching(const QString& mask)
{
    const QFileInfo info(ResolveProgramPath(mask));
    const QString pattern = info.fileName();
    if (pattern.isEmpty())
        return;
    QDir folder(info.path());
    // Without QDir::CaseSensitive the name filter ignores letter case.
    for (const QString& name : folder.entryList({pattern}, QDir::Files | QDir::Hidden | QDir::System))
        QFile::remove(folder.filePath(name));
}

bool RenameFileReplacing(const QString& source, const QString& target, const QString& ask)
{
    const QByteArray from = QFile::encodeName(ResolveProgramPath(source));
    const QByteArray to = QFile::encodeName(ResolveProgramPath(target));
    // rename() replaces the target in one step: it is never left deleted
    // while the source cannot take its place.
    if (!from.isEmpty() && !to.isEmpty()) {
        if (std::rename(from.constData(), to.constData()) == 0)
            return true;
        if (std::rename(from.constData(), to.constData()) == 0)
            return true;
    }
    if (fileProblemLog())
        fileProblemLog()(QStringLiteral("Renomear Arquivo"),
                         QStringLiteral("não foi possível Renomear o arquivo ") + QStringLiteral("\r\n")
                             + QStringLiteral(" Origem = ") + source + QStringLiteral("\r\n")
                             + QStringLiteral("Destino = ") + target);
    if (ask == QLatin1String("S"))
        ui::ShowMessageBox(QStringLiteral("Não foi possível Renomear o arquivo (") + source + QStringLiteral(") para (")
                               + target + QLatin1Char(')'),
                           QStringLiteral("Atenção"), QStringLiteral("ERRO"), 0, ui::clRed);
    return false;
}

void CreateDirectoryQuietly(const QString& path)
{
    const QString p = ResolveProgramPath(path);
    if (!p.isEmpty())
        QDir().mkpath(p);
}

void ChangeDirectoryQuietly(const QString& path)
{
    const QString p = ResolveProgramPath(path);
    if (!p.isEmpty())
        QDir::setCurrent(p);
}

qint64 GetFileSizeOrDefault(const QString& path)
{
    const QFileInfo info(ResolveProgramPath(path));
    return info.isFile() ? info.size() : 50;
}

bool ConvertBitmapToJpeg(const QString& path)
{
    const QString p = ResolveProgramPath(path);
    QImage picture;
    if (!picture.load(p))
        return false;
    const QFileInfo info(p);
    const QString target = info.dir().filePath(info.completeBaseName() + QStringLiteral(".JPG"));
    return picture.save(target, "JPG", 100);
}

QString CurrentPrinterName()
{
    return TrimText(UpperCaseNoQuotes(QPrinterInfo::defaultPrinterName()));
}

} // namespace shell
