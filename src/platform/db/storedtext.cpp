/*
 * Tells which characters fit Windows-1252, reads column names out of server warnings, and passes
 * on reports of cut or changed values. Each kind of report has one process-wide handler, kept in a
 * function's static so that it exists at first use; with none set, a report does nothing.
 */
#include "platform/db/storedtext.h"
#include <QRegularExpression>
#include <utility>

namespace db {

bool storableChar(char32_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return true;
    // The five bytes Windows-1252 leaves free pass through as control codes.
    switch (c) {
    case 0x81: case 0x8D: case 0x8F: case 0x90: case 0x9D:
    case 0x20AC: case 0x201A: case 0x0192: case 0x201E: case 0x2026: case 0x2020: case 0x2021:
    case 0x02C6: case 0x2030: case 0x0160: case 0x2039: case 0x0152: case 0x017D: case 0x2018:
    case 0x2019: case 0x201C: case 0x201D: case 0x2022: case 0x2013: case 0x2014: case 0x02DC:
    case 0x2122: case 0x0161: case 0x203A: case 0x0153: case 0x017E: case 0x0178:
        return true;
    default:
        return false;
    }
}

QString unstorableChars(const QString& text)
{
    QString out;
    // Whole code points are compared, so a surrogate pair counts as one character. Each misfit is
    // listed once, in order of appearance: "a→b→" gives "→".
    for (const char32_t c : text.toUcs4()) {
        if (storableChar(c))
            continue;
        const QString one = QString::fromUcs4(&c, 1);
        if (!out.contains(one))
            out += one;
    }
    return out;
}

namespace {
TextCutHandler& cutHandler()
{
    static TextCutHandler handler;
    return handler;
}
} // namespace

void setTextCutHandler(TextCutHandler handler) { cutHandler() = std::move(handler); }

void reportTextCut(const QString& column, int width)
{
    if (cutHandler())
        cutHandler()(column, width);
}

bool isChangedValueWarning(int code)
{
    constexpr int dataTruncated = 1265, incorrectValue = 1366, outOfRange = 1264;
    return code == dataTruncated || code == incorrectValue || code == outOfRange;
}

QString warnedColumn(const QString& serverText)
{
    // Qualifiers in backticks are skipped and the last name is captured: both "for column 'nome'"
    // and "for column `db`.`t`.`nome`" give nome. Text without a match gives a null string.
    static const QRegularExpression quoted(QStringLiteral("for column (?:`[^`]*`\\.)*[`']([^`']*)[`']"));
    return quoted.match(serverText).captured(1);
}

namespace {
ChangedValueHandler& changedHandler()
{
    static ChangedValueHandler handler;
    return handler;
}
} // namespace

ChangedValueHandler setChangedValueHandler(ChangedValueHandler handler)
{
    // The previous handler goes back to the caller, who can restore it later.
    return std::exchange(changedHandler(), std::move(handler));
}

void reportChangedValue(const ChangedValue& value)
{
    if (changedHandler())
        changedHandler()(value);
}

} // namespace db
