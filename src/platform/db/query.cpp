/*
 * Turns a statement's result into a dataset in memory: a cursor over rows that can be filtered,
 * searched, edited and written back one at a time. open() keeps the client library's result and
 * notes where each row lies; rowOf() copies a row's values when it is first read. view_ lists the
 * indices of the shown rows in rows_, and current_ is a position in view_, so whatever adds or
 * removes a row must keep rows_, unread_ and view_ in step. A Field is a light handle on a column
 * that converts the server's text on each read. Writing goes from edit(), append() or insert()
 * through the Field setters, which mark changed_, to post(), which makes the INSERT or UPDATE, and
 * settle(), which returns to browsing.
 */
#include "platform/db/query.h"
#include <cstring>
#include "platform/db/connection.h"
#include "platform/db/storedtext.h"
#include "platform/os/files.h"
#include <QStringDecoder>
#include <mysql.h>
#include <algorithm>
#include <charconv>
#include <cmath>

namespace db {

namespace {

FieldKind kindOf(const MYSQL_FIELD& f)
{
    switch (f.type) {
    case MYSQL_TYPE_TINY:
    case MYSQL_TYPE_SHORT:
    case MYSQL_TYPE_LONG:
    case MYSQL_TYPE_INT24:
    case MYSQL_TYPE_LONGLONG:
    case MYSQL_TYPE_YEAR:
    case MYSQL_TYPE_BIT:
        return FieldKind::Integer;
    case MYSQL_TYPE_DECIMAL:
    case MYSQL_TYPE_NEWDECIMAL:
    case MYSQL_TYPE_FLOAT:
    case MYSQL_TYPE_DOUBLE:
        return FieldKind::Float;
    case MYSQL_TYPE_DATE:
    case MYSQL_TYPE_NEWDATE:
        return FieldKind::Date;
    case MYSQL_TYPE_DATETIME:
    case MYSQL_TYPE_TIMESTAMP:
        return FieldKind::DateTime;
    case MYSQL_TYPE_TIME:
        return FieldKind::Time;
    case MYSQL_TYPE_TINY_BLOB:
    case MYSQL_TYPE_MEDIUM_BLOB:
    case MYSQL_TYPE_LONG_BLOB:
    case MYSQL_TYPE_BLOB:
        // TEXT and BLOB columns come with the same type codes; character set 63, the server's
        // binary one, is what tells the bytes of a blob from the text of a memo.
        return f.charsetnr == 63 ? FieldKind::Blob : FieldKind::Memo;
    default:
        return FieldKind::String;
    }
}

int declaredSize(const MYSQL_FIELD& f, FieldKind kind, unsigned mbMax)
{
    switch (kind) {
    case FieldKind::String:
    case FieldKind::Memo:
        // The server gives a text's length in bytes, at the connection's widest character: a
        // varchar(40) read over utf8mb4 comes as 160, and 160 / 4 gives back 40. Binary columns
        // count bytes already.
        return mbMax > 1 && f.charsetnr != 63 ? int(f.length / mbMax) : int(f.length);
    case FieldKind::Float:
        // A decimal's length counts its point and its sign as well: a signed decimal(10,2) comes
        // as 12, less one for the point and one for the sign, which leaves its 10 digits.
        if (f.type == MYSQL_TYPE_NEWDECIMAL || f.type == MYSQL_TYPE_DECIMAL)
            return int(f.length) - (f.decimals > 0 ? 1 : 0) - ((f.flags & UNSIGNED_FLAG) ? 0 : 1);
        return int(f.length);
    default:
        return int(f.length);
    }
}

// "1234.5000" -> "1234,5"; "-0.10" -> "-0,1"; exponents kept.
QString decimalCommaText(double v)
{
    if (v == 0)
        return QStringLiteral("0");
    // Fifteen digits leave out the noise of binary fractions: 0.1 + 0.2, held as
    // 0.30000000000000004, shows as "0,3".
    QString s = QString::number(v, 'g', 15);
    s.replace(QLatin1Char('.'), QLatin1Char(','));
    // Qt writes the exponent as "1e+20"; it is shown as "1E20", and a negative exponent keeps its
    // sign.
    if (s.contains(QLatin1Char('e'))) {
        s.replace(QLatin1String("e+"), QLatin1String("E"));
        s.replace(QLatin1String("e-"), QLatin1String("E-"));
    }
    return s;
}

// The server's zero date, with or without a time after it, stands for no date, as an empty value
// does.
bool isZeroDate(const QByteArray& b)
{
    return b.startsWith("0000-00-00") || b.isEmpty();
}

// Reads the first ten bytes by their places, yyyy-MM-dd, so a time after them does no harm. A day
// that is not in the calendar, such as 2024-02-30, comes out as an invalid QDate, which callers
// must test for.
QDate parseDate(const QByteArray& b)
{
    if (b.size() < 10 || isZeroDate(b))
        return {};
    return QDate(b.mid(0, 4).toInt(), b.mid(5, 2).toInt(), b.mid(8, 2).toInt());
}

QTime parseTime(const QByteArray& b)
{
    // "hh:mm:ss" or "hhh:mm:ss" (time columns can exceed a day; clamp).
    const QList<QByteArray> parts = b.split(':');
    if (parts.size() < 2)
        return {};
    int h = parts[0].toInt();
    int m = parts[1].toInt();
    double sec = parts.size() > 2 ? parts[2].toDouble() : 0;
    // Hours beyond a day wrap round instead of stopping at 23: 25 becomes 1, and -1 becomes (-1 +
    // 24) % 24 = 23. QTime would be invalid with any other hour.
    if (h < 0 || h > 23)
        h = ((h % 24) + 24) % 24;
    int s = int(sec);
    int ms = int(std::lround((sec - s) * 1000));
    // Rounding may reach a whole second: 12.9996 gives 1000 milliseconds, which QTime refuses, so
    // it stays at 999.
    if (ms > 999) ms = 999;
    return QTime(h, m, s, ms);
}

QDateTime parseDateTime(const QByteArray& b)
{
    const QDate d = parseDate(b);
    if (!d.isValid())
        return {};
    QTime t(0, 0);
    // The time begins after the ten characters of the date and one separator; a date alone is
    // taken as midnight.
    if (b.size() > 11)
        t = parseTime(b.mid(11));
    return QDateTime(d, t);
}

// "dd/mm/yy", with " hh:mm:ss" after it when a time is given: the day as
// the program shows it, written out without a format to read each time.
QString shownDate(const QDate& d, const QTime* t = nullptr)
{
    // Seventeen places hold the longest form: eight for the date, a space and eight for the time.
    // The year keeps its last two digits, 2024 % 100 = 24.
    char16_t out[17];
    const auto two = [&out](int at, int v) {
        out[at] = char16_t(u'0' + v / 10);
        out[at + 1] = char16_t(u'0' + v % 10);
    };
    two(0, d.day());
    out[2] = u'/';
    two(3, d.month());
    out[5] = u'/';
    two(6, d.year() % 100);
    if (!t)
        return QString(reinterpret_cast<const QChar*>(out), 8);
    out[8] = u' ';
    two(9, t->hour());
    out[11] = u':';
    two(12, t->minute());
    out[14] = u':';
    two(15, t->second());
    return QString(reinterpret_cast<const QChar*>(out), 17);
}

} // namespace

// The text shown for a value, which locate() compares as well: a change of format here changes
// what a search finds. Null, a zero date and a date that cannot be read all give an empty text.
QString renderFieldText(FieldKind kind, const Value& value)
{
    if (value.null)
        return {};
    const QByteArray& b = value.bytes;
    switch (kind) {
    case FieldKind::String:
    case FieldKind::Memo:
        return QString::fromUtf8(b);
    case FieldKind::Blob: {
        // Blobs hold the program's long texts: UTF-8 as this program writes
        // them, Windows-1252 as older data may hold them.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString text = utf8.decode(b);
        // Stateless decoding counts a sequence cut short at the end as an error too. A lone byte
        // E7, "ç" in Windows-1252, only opens a sequence in UTF-8, so it takes the fallback below.
        if (!utf8.hasError())
            return text;
        return os::fromCp1252(b);
    }
    case FieldKind::Integer:
        return QString::fromLatin1(b);
    case FieldKind::Float:
        return decimalCommaText(b.toDouble());
    case FieldKind::Date: {
        const QDate d = parseDate(b);
        return d.isValid() ? shownDate(d) : QString();
    }
    case FieldKind::DateTime: {
        const QDateTime dt = parseDateTime(b);
        if (!dt.isValid())
            return {};
        const QTime t = dt.time();
        // Midnight is shown as the day alone, so a time of 00:00:00 cannot be told from no time in
        // this text.
        if (t == QTime(0, 0))
            return shownDate(dt.date());
        return shownDate(dt.date(), &t);
    }
    case FieldKind::Time: {
        const QTime t = parseTime(b);
        return t.isValid() ? t.toString(QStringLiteral("HH:mm:ss")) : QString();
    }
    }
    return {};
}

// ---------------------------------------------------------------- Field

const FieldDef& Field::def() const { return query_->fields_.at(size_t(index_)); }
const QString& Field::name() const { return def().name; }
FieldKind Field::kind() const { return def().kind; }
int Field::size() const { return def().size; }

// A field with no position of its own (position_ below 0) follows the cursor; one made by
// fieldAt() stays on its position in the view. Where there is no row, as in an empty dataset, it
// reads as null instead of failing. The reference points into the row and does not outlast a
// change of rows_.
const Value& Field::value() const
{
    static const Value nullValue;
    const Row* row = position_ < 0 ? query_->currentRow() : query_->rowAt(position_);
    if (!row || index_ < 0 || size_t(index_) >= row->size())
        return nullValue;
    return (*row)[size_t(index_)];
}

bool Field::isNull() const { return value().null; }

QString Field::asString() const { return renderFieldText(kind(), value()); }

// Null reads as 0. A number column with decimals is rounded, halves away from zero (2.5 gives 3,
// -2.5 gives -3), while a text with decimals is cut ("12.7" gives 12), and a text that is no
// number gives 0.
qint64 Field::asInteger() const
{
    const Value& v = value();
    if (v.null)
        return 0;
    switch (kind()) {
    case FieldKind::Integer:
        return v.bytes.toLongLong();
    case FieldKind::Float:
        return qint64(std::llround(v.bytes.toDouble()));
    default: {
        bool ok = false;
        const qint64 n = v.bytes.trimmed().toLongLong(&ok);
        if (ok)
            return n;
        return qint64(v.bytes.trimmed().toDouble());
    }
    }
}

double Field::asFloat() const
{
    const Value& v = value();
    if (v.null)
        return 0;
    // A number column's digits as the server writes them (a sign, digits,
    // a point and decimals) read straight: the same number as the reading
    // below makes of them, without its copies. Up to fifteen digits the
    // digits as a whole number and the power of ten of the decimals are
    // both exact, and their quotient is the nearest double to the text.
    if (kind() == FieldKind::Float || kind() == FieldKind::Integer) {
        const char* begin = v.bytes.constData();
        const char* end = begin + v.bytes.size();
        const bool negative = begin < end && *begin == '-';
        const char* at = negative ? begin + 1 : begin;
        std::uint64_t whole = 0;
        int count = 0, decimals = 0;
        const auto digits = [&] {
            const char* from = at;
            for (; at < end && *at >= '0' && *at <= '9'; ++at, ++count)
                whole = whole * 10 + std::uint64_t(*at - '0');
            return at > from;
        };
        // Digits are needed on both sides of a point: ".5", "5." or a form with an exponent leaves
        // `plain` false or `at` short of the end, and goes to the general reading below.
        bool plain = digits();
        if (plain && at < end && *at == '.') {
            const char* point = ++at;
            plain = digits();
            decimals = int(at - point);
        }
        if (plain && at == end) {
            static constexpr double kTens[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
            // "-12.50" arrives here with whole = 1250, count = 4 and decimals = 2: 1250 / 100 =
            // 12.5, then the sign. The decimals are part of the count, so the index never passes
            // the table's last entry, 1e15.
            if (count <= 15) {
                const double d = double(whole) / kTens[decimals];
                return negative ? -d : d;
            }
            // Past fifteen digits `whole` may be inexact or have wrapped, so it is not used: the
            // text itself is read again. Results too large or too close to zero for a normal
            // double are left to Qt.
            double d = 0;
            if (std::from_chars(begin, end, d).ec == std::errc() && (d == 0 || std::isnormal(d)))
                return d;
        }
    }
    bool ok = false;
    double d = v.bytes.trimmed().toDouble(&ok);
    // A text the plain reading refuses is tried as the program writes numbers: "1.234,56" loses
    // its point and swaps its comma, giving 1234.56. A text like "1.234" has been read already, as
    // 1.234.
    if (!ok && (kind() == FieldKind::String || kind() == FieldKind::Memo)) {
        QByteArray t = v.bytes.trimmed();
        t.replace('.', "");
        t.replace(',', '.');
        d = t.toDouble(&ok);
    }
    // What cannot be read, an infinity or a NaN gives 0, so sums made by callers stay finite.
    return ok && std::isfinite(d) ? d : 0.0;
}

QDate Field::asDate() const
{
    const Value& v = value();
    if (v.null)
        return {};
    if (kind() == FieldKind::String) {
        const QString s = QString::fromUtf8(v.bytes).trimmed();
        for (const char* fmt : {"dd/MM/yyyy", "dd/MM/yy"}) {
            QDate d = QDate::fromString(s, QLatin1String(fmt));
            if (d.isValid()) {
                // Qt places a two-digit year in the 1900s. Years before 1950 move up a century, so
                // "05/03/24" is 2024 and "05/03/75" stays 1975. The length test keeps a year
                // written in full, such as 1924, where it is.
                if (s.size() <= 8 && d.year() < 1950)
                    d = d.addYears(100);
                return d;
            }
        }
    }
    return parseDate(v.bytes);
}

QDateTime Field::asDateTime() const
{
    const Value& v = value();
    if (v.null)
        return {};
    if (kind() == FieldKind::Date)
        return QDateTime(parseDate(v.bytes), QTime(0, 0));
    // A time column has no day of its own, so every one of its values gets this same day and two
    // of them compare by their time.
    if (kind() == FieldKind::Time)
        return QDateTime(QDate(1899, 12, 30), parseTime(v.bytes));
    return parseDateTime(v.bytes);
}

QTime Field::asTime() const
{
    const Value& v = value();
    if (v.null)
        return {};
    // The time is taken from behind the date; a zero date has no valid day, so its time is invalid
    // too.
    if (kind() == FieldKind::DateTime) {
        const QDateTime dt = parseDateTime(v.bytes);
        return dt.isValid() ? dt.time() : QTime();
    }
    return parseTime(v.bytes);
}

QByteArray Field::asBytes() const { return value().bytes; }

// Takes the Portuguese words beside the English ones, in either case and with blanks around them.
// Any other text, "2" and "-1" among them, is false, and so is null.
bool Field::asBoolean() const
{
    const Value& v = value();
    if (v.null)
        return false;
    const QByteArray t = v.bytes.trimmed().toUpper();
    return t == "T" || t == "S" || t == "1" || t == "TRUE" || t == "SIM" || t == "Y";
}

// ---------------------------------------------------------------- Field writing

void Field::store(Value v) const
{
    // Only the row under the cursor can be written: changed_ and original_ describe that row
    // alone. The setters below all end here.
    if (position_ >= 0)
        throw Error(("Field '" + name() + "' of another row written").toStdString());
    auto* q = const_cast<Query*>(query_);
    Row* row = q->editableRow();
    if (!row)
        throw Error(("Field '" + name() + "' written outside edit or insert").toStdString());
    (*row)[size_t(index_)] = std::move(v);
    // post() sends only the columns marked here, so a value put into the row by another way is not
    // written to the table.
    q->changed_[size_t(index_)] = true;
}

void Field::setNull() const { store(Value{}); }

void Field::setAsBytes(const QByteArray& value) const { store(Value{value, false}); }

void Field::setAsInteger(qint64 value) const
{
    if (kind() == FieldKind::Float || kind() == FieldKind::Integer || kind() == FieldKind::String || kind() == FieldKind::Memo)
        store(Value{QByteArray::number(value), false});
    else
        throw Error(("Field '" + name() + "' does not take a number").toStdString());
}

// The text of a number for storing, with up to 17 significant digits, enough for any double to
// read back as itself: 0.1 is written 0.10000000000000001. decimalCommaText() is the one for
// showing.
QByteArray exactNumberText(double value)
{
    // In the range a price, a cost or a balance takes, the shortest exact
    // digits of the standard library are those Qt writes, made without its
    // big-number division; outside it, and for any form but plain digits, Qt.
    // Zero of either sign is Qt's "0".
    if (value == 0)
        return QByteArrayLiteral("0");
    const double magnitude = std::abs(value);
    // Written as a negation so that a NaN, which fails both comparisons, also goes to Qt.
    if (!(magnitude >= 1e-3 && magnitude < 1e15))
        return QByteArray::number(value, 'g', 17);
    char digits[32];
    const auto [end, error] = std::to_chars(std::begin(digits), std::end(digits), value, std::chars_format::general, 17);
    if (error != std::errc() || std::find(std::begin(digits), end, 'e') != end)
        return QByteArray::number(value, 'g', 17);
    return QByteArray(digits, end - digits);
}

void Field::setAsFloat(double value) const
{
    // SQL has no number for an infinity or a NaN, so 0 is stored in their place.
    if (!std::isfinite(value))
        value = 0;
    if (kind() == FieldKind::Integer)
        store(Value{QByteArray::number(qint64(std::llround(value))), false});
    else
        store(Value{exactNumberText(value), false});
}

void Field::setAsDate(const QDate& value) const { storeOrNull(value.isValid(), value.toString(QStringLiteral("yyyy-MM-dd"))); }

// The column's kind decides what is kept: a date column drops the time, a time column drops the
// day, and the others keep both down to whole seconds. An invalid value is stored as NULL.
void Field::setAsDateTime(const QDateTime& value) const
{
    if (!value.isValid()) {
        setNull();
        return;
    }
    if (kind() == FieldKind::Date)
        setAsDate(value.date());
    else if (kind() == FieldKind::Time)
        setAsTime(value.time());
    else
        store(Value{value.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toLatin1(), false});
}

void Field::setAsTime(const QTime& value) const { storeOrNull(value.isValid(), value.toString(QStringLiteral("HH:mm:ss"))); }

void Field::storeOrNull(bool valid, const QString& text) const
{
    if (!valid) {
        setNull();
        return;
    }
    store(Value{text.toLatin1(), false});
}

void Field::setAsString(const QString& text) const
{
    switch (kind()) {
    case FieldKind::String: {
        // A text column holds its width: the rest is cut here, with the
        // program's word, rather than silently by the server.
        const FieldDef& d = def();
        // A computed column belongs to no table and is left whole: post() does not write it.
        if (d.size > 0 && !d.table.isEmpty() && text.size() > d.size) {
            store(Value{text.left(d.size).toUtf8(), false});
            reportTextCut(d.name, d.size);
            return;
        }
        store(Value{text.toUtf8(), false});
        return;
    }
    case FieldKind::Memo:
        store(Value{text.toUtf8(), false});
        return;
    case FieldKind::Blob:
        store(Value{text.toUtf8(), false});
        return;
    case FieldKind::Integer:
    case FieldKind::Float: {
        QString t = text.trimmed();
        if (t.isEmpty()) {
            setNull();
            return;
        }
        // A comma marks the Brazilian form, where points only group thousands: "1.234,56" becomes
        // 1234.56. Without a comma the point is the decimal one, so "1.234" is 1.234.
        if (t.contains(QLatin1Char(','))) {
            t.remove(QLatin1Char('.'));
            t.replace(QLatin1Char(','), QLatin1Char('.'));
        }
        bool ok = false;
        const double v = t.toDouble(&ok);
        if (!ok)
            throw Error(("'" + text + "' is not a valid number").toStdString());
        // Through setAsFloat(), which rounds for an integer column: "2,5" is stored there as 3.
        setAsFloat(v);
        return;
    }
    case FieldKind::Date:
    case FieldKind::DateTime: {
        const QString t = text.trimmed();
        if (t.isEmpty()) {
            setNull();
            return;
        }
        // The whole text must fit a format, so the order does not let a short one take the front
        // of a longer text. Four-digit years are tried before two-digit ones, and the server's own
        // form comes last.
        for (const char* fmt : {"dd/MM/yyyy HH:mm:ss", "dd/MM/yyyy HH:mm", "dd/MM/yyyy", "dd/MM/yy HH:mm:ss",
                                "dd/MM/yy HH:mm", "dd/MM/yy", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd"}) {
            QDateTime dt = QDateTime::fromString(t, QLatin1String(fmt));
            if (!dt.isValid())
                continue;
            // The same turn of century as in asDate(): a two-digit year Qt reads as 1949 or
            // earlier moves up by 100, so 24 is 2024 and 50 is 1950.
            if (QLatin1String(fmt).contains(QLatin1String("/yy")) && !QLatin1String(fmt).contains(QLatin1String("yyyy"))
                && dt.date().year() < 1950)
                dt = dt.addYears(100);
            setAsDateTime(dt);
            return;
        }
        throw Error(("'" + text + "' is not a valid date").toStdString());
    }
    case FieldKind::Time: {
        const QString t = text.trimmed();
        if (t.isEmpty()) {
            setNull();
            return;
        }
        // The seconds may be left out.
        QTime tm = QTime::fromString(t, QStringLiteral("HH:mm:ss"));
        if (!tm.isValid())
            tm = QTime::fromString(t, QStringLiteral("HH:mm"));
        if (!tm.isValid())
            throw Error(("'" + text + "' is not a valid time").toStdString());
        setAsTime(tm);
        return;
    }
    }
}

void Field::assign(const Field& other) const
{
    if (other.isNull()) {
        setNull();
        return;
    }
    // Both sides hold the server's text form; a kind change goes through text.
    if (other.kind() == kind() || ((kind() == FieldKind::String || kind() == FieldKind::Memo || kind() == FieldKind::Blob)
                                   && (other.kind() == FieldKind::String || other.kind() == FieldKind::Memo || other.kind() == FieldKind::Blob))) {
        // The bytes are copied as they stand, so a decimal with more digits than a double holds
        // loses none on the way.
        setAsBytes(other.asBytes());
        return;
    }
    switch (kind()) {
    case FieldKind::Integer:
        setAsInteger(other.asInteger());
        return;
    case FieldKind::Float:
        setAsFloat(other.asFloat());
        return;
    case FieldKind::Date:
    case FieldKind::DateTime:
        setAsDateTime(other.asDateTime());
        return;
    case FieldKind::Time:
        setAsTime(other.asTime());
        return;
    // A number or date put into a text column takes its shown form: a decimal 12.50 becomes
    // "12,5".
    default:
        setAsString(other.asString());
    }
}

// ---------------------------------------------------------------- Query

Query::Query(Connection* connection) : connection_(connection) {}

// Frees the result only: no close event fires, so handlers are not called on a query that is going
// away.
Query::~Query() { freeResult(); }

// Handlers hear of a state only when it changes, so callers may enter the current one again
// without effect.
void Query::enterState(DatasetState state)
{
    if (state_ == state)
        return;
    state_ = state;
    fire(events.stateChanged);
}

// The rows belong to the old connection's session, and post() would write them through the new
// one: changing the connection closes the dataset first.
void Query::setConnection(Connection* connection)
{
    if (connection_ != connection)
        close();
    connection_ = connection;
}

void Query::setError(int number, const QString& text)
{
    lastErrorNumber_ = number;
    lastErrorText_ = text;
}

// beforeClose fires while the rows can still be read, afterClose once they are gone, and neither
// for a dataset that was not open. A row being edited is dropped, not posted. open() and exec()
// begin here, so each leaves nothing of the result before it.
void Query::close()
{
    const bool wasOpen = open_;
    if (wasOpen)
        fire(events.beforeClose);
    fields_.clear();
    lowerNames_.clear();
    nameSlots_.clear();
    rows_.clear();
    unread_.clear();
    freeResult();
    view_.clear();
    current_ = 0;
    open_ = false;
    eof_ = bof_ = true;
    enterState(DatasetState::Inactive);
    if (wasOpen)
        fire(events.afterClose);
}

bool Query::open(const QString& text)
{
    sql = text;
    return open();
}

// False leaves the dataset closed with the error set. On success the whole result is in the
// client's memory, so the connection is free for other statements while the rows are read.
bool Query::open()
{
    close();
    setError(0, {});
    if (!connection_) {
        setError(-1, QStringLiteral("Consulta sem conexão"));
        return false;
    }
    fire(events.beforeOpen);
    if (!connection_->runQuery(sql)) {
        setError(connection_->lastErrorNumber(), connection_->lastErrorText());
        return false;
    }
    MYSQL* h = connection_->handle();
    MYSQL_RES* res = mysql_store_result(h);
    if (!res) {
        // No result has two meanings: with a field count of 0 the statement simply returns no
        // rows, otherwise reading the rows failed. In the first case any further results are read
        // off, since the client library refuses a new command while some are waiting.
        if (mysql_field_count(h) == 0) {
            while (mysql_next_result(h) == 0) {
                if (MYSQL_RES* r = mysql_store_result(h))
                    mysql_free_result(r);
            }
            setError(-1, QStringLiteral("A instrução não devolve linhas"));
        } else {
            connection_->recordError();
            setError(connection_->lastErrorNumber(), connection_->lastErrorText());
            connection_->noteLostServer();
        }
        return false;
    }
    MY_CHARSET_INFO cs{};
    // The widest character of the connection's set, by which declaredSize() turns bytes into
    // characters; at least 1, as it is a divisor.
    mysql_get_character_set_info(h, &cs);
    const unsigned mbMax = cs.mbmaxlen ? cs.mbmaxlen : 1;

    const unsigned n = mysql_num_fields(res);
    MYSQL_FIELD* defs = mysql_fetch_fields(res);
    fields_.reserve(n);
    // The columns come from a few tables of one database: each name is made
    // once and shared by the columns after it that name it again.
    const auto shared = [](QByteArrayView bytes, QByteArrayView& last, QString& made) {
        if (bytes != last || made.isNull()) {
            last = bytes;
            made = QString::fromUtf8(bytes);
        }
        return made;
    };
    // These views point into the result's own column data, which lives as long as `res`.
    QByteArrayView lastTable, lastDatabase;
    QString table, database;
    for (unsigned i = 0; i < n; ++i) {
        FieldDef fd;
        fd.name = QString::fromUtf8(defs[i].name, int(defs[i].name_length));
        fd.table = shared(QByteArrayView(defs[i].org_table, qsizetype(defs[i].org_table_length)), lastTable, table);
        fd.database = shared(QByteArrayView(defs[i].db, qsizetype(defs[i].db_length)), lastDatabase, database);
        fd.kind = kindOf(defs[i]);
        fd.size = declaredSize(defs[i], fd.kind, mbMax);
        fd.decimals = int(defs[i].decimals);
        fd.primaryKey = defs[i].flags & PRI_KEY_FLAG;
        fd.autoIncrement = defs[i].flags & AUTO_INCREMENT_FLAG;
        fields_.push_back(std::move(fd));
    }
    indexFieldNames();
    // Only each row's place is taken now; its values are read when a reader
    // first asks for the row (rowOf).
    const size_t count = size_t(mysql_num_rows(res));
    rows_.resize(count);
    unread_.reserve(count);
    // mysql_row_tell() is asked before each fetch, so `at` is the place of the row the fetch then
    // passes. These places are never null, which lets a null in unread_ mean that the row's values
    // are in rows_ already.
    for (MYSQL_ROW_OFFSET at = mysql_row_tell(res); mysql_fetch_row(res); at = mysql_row_tell(res))
        unread_.push_back(at);
    result_ = res;
    // A statement may bring more results, as a procedure call does; they are dropped so that the
    // connection takes its next command.
    while (mysql_next_result(h) == 0) {
        if (MYSQL_RES* r = mysql_store_result(h))
            mysql_free_result(r);
    }
    open_ = true;
    enterState(DatasetState::Browse);
    // result_ must be in place by now: a filter reads each row, which fetches it.
    rebuildView(-1);
    fire(events.afterOpen);
    return true;
}

// Opens the dataset on rows made by the caller, with no statement run. A row shorter than the
// columns is filled up with nulls, and the null places in unread_ tell rowOf() that there is
// nothing to fetch.
void Query::openRows(std::vector<FieldDef> fields, std::vector<Row> rows)
{
    close();
    setError(0, {});
    fire(events.beforeOpen);
    fields_ = std::move(fields);
    indexFieldNames();
    rows_ = std::move(rows);
    for (Row& row : rows_)
        row.resize(fields_.size());
    unread_.assign(rows_.size(), nullptr);
    open_ = true;
    enterState(DatasetState::Browse);
    rebuildView(-1);
    fire(events.afterOpen);
}

bool Query::exec(const QString& text)
{
    sql = text;
    return exec();
}

// For statements without rows: an open dataset is closed first, and the count of affected rows is
// 0 after a failure.
bool Query::exec()
{
    close();
    setError(0, {});
    rowsAffected_ = 0;
    if (!connection_) {
        setError(-1, QStringLiteral("Consulta sem conexão"));
        return false;
    }
    const ExecResult r = connection_->execute(sql);
    if (!r.ok) {
        setError(connection_->lastErrorNumber(), connection_->lastErrorText());
        return false;
    }
    rowsAffected_ = r.affectedRows;
    lastInsertId_ = r.insertId;
    return true;
}

// Lists the shown rows afresh. With four rows and a filter that lets rows 1 and 3 through, view_
// becomes {1, 3}; keepRow 3 then puts the cursor at position 1. When keepRow is -1 or filtered
// out, the cursor goes to the first row.
void Query::rebuildView(int keepRow)
{
    view_.clear();
    view_.reserve(rows_.size());
    for (size_t i = 0; i < rows_.size(); ++i) {
        if (filtered_ && events.filterRecord) {
            const int saved = current_;
            const std::vector<int> savedView = view_;
            // The filter reads the row through the fields: show it alone.
            view_.assign(1, int(i));
            current_ = 0;
            const bool show = events.filterRecord(*this);
            // The view built so far and the cursor come back after each call, so the one-row view
            // never leaks into the result.
            view_ = savedView;
            current_ = saved;
            if (!show)
                continue;
        }
        view_.push_back(int(i));
    }
    current_ = 0;
    if (keepRow >= 0)
        for (size_t p = 0; p < view_.size(); ++p)
            if (view_[p] == keepRow)
                current_ = int(p);
    bof_ = true;
    eof_ = view_.empty();
}

void Query::setFiltered(bool on)
{
    filtered_ = on;
    refilter();
}

void Query::refilter()
{
    // The cursor is remembered as an index in rows_, since its position in the view may change
    // with the filter.
    const int row = view_.empty() ? -1 : view_[size_t(current_)];
    rebuildView(row);
}

const Row* Query::currentRow() const
{
    if (view_.empty() || current_ < 0 || size_t(current_) >= view_.size())
        return nullptr;
    return &rowOf(size_t(view_[size_t(current_)]));
}

// Gives a row with its values, fetching them from the kept result the first time. It is const yet
// fills rows_, so reading a dataset changes it inside.
const Row& Query::rowOf(size_t index) const
{
    Row& row = rows_[index];
    void* at = unread_[index];
    if (!at)
        return row;
    unread_[index] = nullptr;
    auto* res = static_cast<MYSQL_RES*>(result_);
    // Rows may be asked for in any order: the seek goes to the noted place, and the lengths are
    // those of the row fetched last, so they must be taken right after it.
    mysql_row_seek(res, static_cast<MYSQL_ROW_OFFSET>(at));
    const MYSQL_ROW r = mysql_fetch_row(res);
    const unsigned long* lengths = mysql_fetch_lengths(res);
    const unsigned n = mysql_num_fields(res);
    // Rows' values are slices of shared buffers, each ending in a zero: one
    // allocation for many rows, not one per row nor per value. A buffer
    // lives while a value of it does, so a value kept by a caller outlives
    // the query as before; one written takes a copy.
    qsizetype total = 0;
    // A row of "AB", "123" and a null needs 3 + 4 = 7 bytes: each value and its closing zero,
    // nothing for the null.
    for (unsigned i = 0; i < n; ++i)
        if (r[i])
            total += qsizetype(lengths[i]) + 1;
    if (total > chunkLeft_) {
        // A result's rows are about the same size: a small result takes no
        // more than its rows need.
        constexpr qsizetype kChunk = 16 * 1024;
        // For a row of 100 bytes, 20 rows take a buffer of 2000 bytes and 1000 rows one of 16384;
        // a row of 50000 bytes gets a buffer of its own size.
        const qsizetype want = std::max(total, std::min(kChunk, total * qsizetype(rows_.size())));
        chunk_ = QByteArray(want, Qt::Uninitialized);
        chunkFree_ = chunk_.data_ptr().data();
        chunkLeft_ = want;
    }
    row.clear();
    row.reserve(n);
    for (unsigned i = 0; i < n; ++i) {
        if (!r[i]) {
            row.emplace_back();
            continue;
        }
        const qsizetype length = qsizetype(lengths[i]);
        std::memcpy(chunkFree_, r[i], size_t(length));
        chunkFree_[length] = '\0';
        // Copying the data pointer adds a reference to the buffer; pointer and size are then
        // narrowed to this value, which keeps the whole buffer alive.
        QByteArray::DataPointer slice = chunk_.data_ptr();
        slice.ptr = chunkFree_;
        slice.size = length;
        row.push_back(Value{QByteArray(std::move(slice)), false});
        chunkFree_ += length + 1;
        chunkLeft_ -= length + 1;
    }
    return row;
}

// The places in unread_ point into this result, so they may not be used after it; close() clears
// them first. Dropping chunk_ gives up only the query's own hold on the buffer.
void Query::freeResult()
{
    if (result_)
        mysql_free_result(static_cast<MYSQL_RES*>(result_));
    result_ = nullptr;
    chunk_ = QByteArray();
    chunkFree_ = nullptr;
    chunkLeft_ = 0;
}

Row* Query::editableRow()
{
    if (state_ != DatasetState::Edit && state_ != DatasetState::Insert)
        return nullptr;
    return const_cast<Row*>(currentRow());
}

// The way every move of the cursor takes: a row being edited is posted first. If post() throws,
// current_ has not changed and the user is still on the row that failed.
void Query::moveInView(int position)
{
    if (state_ == DatasetState::Edit || state_ == DatasetState::Insert)
        post();
    fire(events.beforeScroll);
    current_ = position;
    fire(events.afterScroll);
}

void Query::first()
{
    if (!view_.empty())
        moveInView(0);
    // An empty dataset has both flags set, so a loop from first() to eof() does not run.
    bof_ = true;
    eof_ = view_.empty();
}

void Query::last()
{
    if (!view_.empty())
        moveInView(int(view_.size()) - 1);
    eof_ = true;
    bof_ = view_.empty();
}

void Query::next() { step(+1); }

void Query::prior() { step(-1); }

// One step in either direction. With three rows, next() from position 2 finds no position 3: the
// cursor stays on the last row and eof_ is set, which is what ends a reading loop.
void Query::step(int by)
{
    bool& edge = by > 0 ? eof_ : bof_;
    if (view_.empty()) {
        edge = true;
        return;
    }
    const int to = current_ + by;
    if (to >= 0 && size_t(to) < view_.size()) {
        moveInView(to);
        bof_ = false;
        eof_ = false;
    } else {
        // Running into the edge still counts as leaving the row, so its changes are posted.
        if (state_ == DatasetState::Edit || state_ == DatasetState::Insert)
            post();
        edge = true;
    }
}

// Counts from 1, unlike the positions of fieldAt(). A number outside the view moves nothing and
// posts nothing.
bool Query::moveTo(int recNo)
{
    if (recNo < 1 || size_t(recNo) > view_.size())
        return false;
    moveInView(recNo - 1);
    bof_ = eof_ = false;
    return true;
}

namespace {

inline char16_t asciiLower(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c; }

// The hash of a name as its lower-case form hashes: ASCII letters folded on
// the way (a lower-case name hashes as itself).
size_t foldedHash(QStringView name)
{
    // Folding each letter as it is read makes "ID" and "id" start their search at the same slot,
    // without a lowered copy for every lookup.
    size_t h = 1469598103934665603ull;
    for (const QChar c : name)
        h = (h ^ asciiLower(c.unicode())) * 1099511628211ull;
    return h;
}

bool isAscii(QStringView name)
{
    for (const QChar c : name)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

// Whether two names are the same lower-cased, each either ASCII or
// lowered already.
bool sameFolded(QStringView a, QStringView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (asciiLower(a[i].unicode()) != asciiLower(b[i].unicode()))
            return false;
    return true;
}

} // namespace

// Builds the hash table from column name to index: nameSlots_ holds indices into fields_, with -1
// for a free slot. It must run whenever fields_ is replaced.
void Query::indexFieldNames()
{
    lowerNames_.clear();
    lowerNames_.reserve(fields_.size());
    // A power of two, so that a mask can pick the slot, and at least twice the columns: 5 columns
    // grow it from 8 to 16. The slots left free are what ends a search in nameSlot().
    size_t width = 8;
    while (width < fields_.size() * 2)
        width *= 2;
    nameSlots_.assign(width, -1);
    for (size_t i = 0; i < fields_.size(); ++i) {
        // An ASCII name is its own key (folded when compared); another is
        // lowered as a caller's name beyond ASCII is.
        const QString& name = fields_[i].name;
        lowerNames_.push_back(isAscii(name) ? name : name.toLower());
        // The first of a name keeps it.
        if (int& slot = nameSlots_[nameSlot(lowerNames_.back())]; slot < 0)
            slot = int(i);
    }
}

// -1 for an unknown name and for a closed dataset, whose table is empty. Of two columns with one
// name the first is found; the other is reached by its index.
int Query::fieldIndex(const QString& name) const
{
    if (nameSlots_.empty())
        return -1;
    // Beyond ASCII the name is lowered as the keys were.
    const size_t at = isAscii(name) ? nameSlot(name) : nameSlot(name.toLower());
    return nameSlots_[at];
}

// Gives the slot that holds the name or, when none does, the free one where it would go:
// indexFieldNames() fills that slot and fieldIndex() reads its -1. A slot taken by another name
// sends the search to the next, round the end by the mask.
size_t Query::nameSlot(QStringView key) const
{
    const size_t mask = nameSlots_.size() - 1;
    size_t s = foldedHash(key) & mask;
    while (nameSlots_[s] >= 0 && !sameFolded(lowerNames_[size_t(nameSlots_[s])], key))
        s = (s + 1) & mask;
    return s;
}

Field Query::field(int index) const
{
    if (index < 0 || size_t(index) >= fields_.size())
        throw Error("Field index out of range");
    return Field(this, index);
}

Field Query::fieldByName(const QString& name) const
{
    const int i = fieldIndex(name);
    if (i < 0)
        throw Error(("Field '" + name + "' not found").toStdString());
    return Field(this, i);
}

// Reads a row of the view, counted from 0, without moving the cursor, so no event fires and no
// edit is posted. Such a field cannot be written (store() refuses it).
Field Query::fieldAt(int position, const QString& name) const
{
    const int i = fieldIndex(name);
    if (i < 0)
        throw Error(("Field '" + name + "' not found").toStdString());
    if (position < 0 || size_t(position) >= view_.size())
        throw Error("Row position out of range");
    return Field(this, i, position);
}

const Row* Query::rowAt(int position) const
{
    if (position < 0 || size_t(position) >= view_.size())
        return nullptr;
    return &rowOf(size_t(view_[size_t(position)]));
}

// Names the columns post() would write now; computed ones are left out, and outside an edit or
// insert the list is empty.
QStringList Query::changedFields() const
{
    QStringList names;
    if (state_ != DatasetState::Edit && state_ != DatasetState::Insert)
        return names;
    for (size_t i = 0; i < fields_.size() && i < changed_.size(); ++i)
        if (changed_[i] && !fields_[i].table.isEmpty())
            names << fields_[i].name;
    return names;
}

// Puts a value the server already has into the row without marking it changed. During an edit
// original_ takes it too, so that cancel() does not bring the older value back and keyCondition()
// looks for the stored one.
void Query::showStored(const QString& name, const QString& text, bool null)
{
    const int i = fieldIndex(name);
    Row* row = const_cast<Row*>(currentRow());
    if (i < 0 || !row)
        return;
    const Value v = null ? Value{} : Value{text.toUtf8(), false};
    (*row)[size_t(i)] = v;
    if ((state_ == DatasetState::Edit) && size_t(i) < original_.size())
        original_[size_t(i)] = v;
}

QStringList Query::fieldNames() const
{
    QStringList names;
    for (const FieldDef& f : fields_)
        names << f.name;
    return names;
}

// ---------------------------------------------------------------- editing

QString Query::writeTable() const
{
    QString table;
    QString database;
    // Computed columns name no table and are passed over. The others must agree on one table,
    // since a single statement writes the row; post() does not ask for it when a writeFields
    // handler does the writing.
    for (const FieldDef& f : fields_) {
        if (f.table.isEmpty())
            continue;
        if (table.isEmpty()) {
            table = f.table;
            database = f.database;
        } else if (f.table != table) {
            throw Error("Dataset of several tables cannot be written");
        }
    }
    if (table.isEmpty())
        throw Error("Dataset without a table cannot be written");
    return database.isEmpty() ? QLatin1Char('`') + table + QLatin1Char('`')
                              : QLatin1Char('`') + database + QStringLiteral("`.`") + table + QLatin1Char('`');
}

QString Query::sqlValue(int column, const Value& v) const
{
    if (v.null)
        return QStringLiteral("NULL");
    const FieldKind k = fields_[size_t(column)].kind;
    // Binary bytes go as hexadecimal, which no quoting or character set can alter: the bytes 41 00
    // become 0x4100. The other kinds, numbers included, go as quoted text that the server
    // converts.
    if (k == FieldKind::Blob) {
        // An empty value has no hex literal ("0x" alone is no SQL).
        return v.bytes.isEmpty() ? QStringLiteral("''") : QStringLiteral("0x") + QString::fromLatin1(v.bytes.toHex());
    }
    return connection_->quote(QString::fromUtf8(v.bytes));
}

// Finds the row by the values it had before the edit, so that changing the key itself still works:
// with recno changed from 7 to 9, the condition looks for 7. The recno column is preferred to the
// primary key, which may take several columns.
QString Query::keyCondition(const Row& original) const
{
    QStringList parts;
    const int recno = fieldIndex(QStringLiteral("recno"));
    auto eq = [&](int i) {
        const QString col = QLatin1Char('`') + fields_[size_t(i)].name + QLatin1Char('`');
        // In SQL nothing equals NULL, so a null key part needs IS NULL to match.
        return original[size_t(i)].null ? col + QStringLiteral(" IS NULL") : col + QStringLiteral(" = ") + sqlValue(i, original[size_t(i)]);
    };
    if (recno >= 0 && !fields_[size_t(recno)].table.isEmpty()) {
        parts << eq(recno);
    } else {
        for (size_t i = 0; i < fields_.size(); ++i)
            if (fields_[i].primaryKey)
                parts << eq(int(i));
    }
    // Without a key the condition would be empty and the statement could reach some other row, so
    // it is refused.
    if (parts.isEmpty())
        throw Error("Dataset without recno or primary key cannot be written");
    return parts.join(QStringLiteral(" AND "));
}

void Query::edit()
{
    if (!open_)
        throw Error("Dataset not open");
    if (state_ == DatasetState::Edit || state_ == DatasetState::Insert)
        return;
    // Editing an empty dataset starts a new row instead.
    if (view_.empty()) {
        append();
        return;
    }
    fire(events.beforeEdit);
    // Copied after beforeEdit, so that what its handler shows in the row counts as the original.
    // cancel() restores this copy and keyCondition() searches by it.
    original_ = *currentRow();
    changed_.assign(fields_.size(), false);
    enterState(DatasetState::Edit);
    fire(events.afterEdit);
}

void Query::append()
{
    // This comes first because it may post a pending row, and throw, before the lists are touched.
    beginInsert();
    // The index in rows_ of the row to go back to if the insert is cancelled, or -1 when none was
    // shown.
    beforeInsert_ = view_.empty() ? -1 : view_[size_t(current_)];
    rows_.push_back(Row(fields_.size()));
    unread_.push_back(nullptr);
    view_.push_back(int(rows_.size()) - 1);
    current_ = int(view_.size()) - 1;
    enterNewRow();
}

void Query::beginInsert()
{
    if (!open_)
        throw Error("Dataset not open");
    if (state_ == DatasetState::Edit || state_ == DatasetState::Insert)
        post();
    fire(events.beforeInsert);
}

void Query::enterNewRow()
{
    changed_.assign(fields_.size(), false);
    original_.clear();
    // The state changes before onNewRecord, so that its handler can fill in defaults through the
    // fields; they are marked as changed and go into the INSERT.
    enterState(DatasetState::Insert);
    eof_ = bof_ = false;
    fire(events.onNewRecord);
    fire(events.afterInsert);
}

void Query::insert()
{
    beginInsert();
    const int at = view_.empty() ? int(rows_.size()) : view_[size_t(current_)];
    // The current row moves down by one to make room, so its index after the insert is kept. From
    // rows 0, 1, 2 with the cursor on 1, `at` is 1 and beforeInsert_ is 2; view_ goes from {0, 1,
    // 2} to {0, 2, 3} and then to {0, 1, 2, 3}.
    beforeInsert_ = view_.empty() ? -1 : at + 1;
    rows_.insert(rows_.begin() + at, Row(fields_.size()));
    unread_.insert(unread_.begin() + at, nullptr);
    for (int& v : view_)
        if (v >= at)
            ++v;
    const int position = view_.empty() ? 0 : current_;
    view_.insert(view_.begin() + position, at);
    current_ = position;
    enterNewRow();
}

// Writes the row being edited or inserted and returns to browsing. When the write fails it throws
// with the state and original_ untouched, so the user can correct the row or cancel it.
void Query::post()
{
    if (state_ != DatasetState::Edit && state_ != DatasetState::Insert)
        return;
    fire(events.beforePost);
    Row& row = *const_cast<Row*>(currentRow());
    const bool byFields = bool(events.writeFields);
    const QString table = byFields ? QString() : writeTable();
    QStringList names;
    QStringList values;
    for (size_t i = 0; i < fields_.size() && !byFields; ++i) {
        // Only changed columns are sent: an insert leaves the others to the table's defaults, and
        // an update does not overwrite what another session stored in them meanwhile.
        if (!changed_[i] || fields_[i].table.isEmpty())
            continue;
        names << QLatin1Char('`') + fields_[i].name + QLatin1Char('`');
        values << sqlValue(int(i), row[i]);
    }
    const bool inserting = state_ == DatasetState::Insert;
    QString statement;
    // Nothing is made for a handler that writes from the fields (no names).
    if (inserting && !byFields) {
        // A new row with nothing filled in is still inserted, all from defaults. An edit that
        // changed nothing makes no statement, and without a handler nothing is sent.
        statement = names.isEmpty()
            ? QStringLiteral("INSERT INTO ") + table + QStringLiteral(" () VALUES ()")
            : QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + names.join(QLatin1Char(',')) + QStringLiteral(") VALUES (")
                + values.join(QLatin1Char(',')) + QLatin1Char(')');
    } else if (!names.isEmpty()) {
        QStringList sets;
        for (int i = 0; i < names.size(); ++i)
            sets << names[i] + QStringLiteral(" = ") + values[i];
        statement = QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + sets.join(QStringLiteral(", "))
            + QStringLiteral(" WHERE ") + keyCondition(original_) + QStringLiteral(" LIMIT 1");
    }
    std::uint64_t insertId = 0;
    if (events.writeRow || byFields) {
        // Each post has a number, by which written() and the test after the handler know that the
        // row was settled during this call and not an earlier one.
        const std::uint64_t mine = ++posts_;
        {
            // Puts the outer post's number back when the handler returns or throws, since a
            // handler may post in its turn.
            struct Writing {
                std::uint64_t& slot;
                std::uint64_t outer;
                ~Writing() { slot = outer; }
            } writing{writing_, std::exchange(writing_, mine)};
            insertId = byFields ? events.writeFields(*this) : events.writeRow(*this, statement);
        }
        // The handler settled the row itself and went on from there.
        if (settled_ == mine) {
            fire(events.afterPost);
            return;
        }
    } else if (!statement.isEmpty()) {
        const ExecResult r = connection_->execute(statement);
        if (!r.ok) {
            setError(connection_->lastErrorNumber(), connection_->lastErrorText());
            throw Error(lastErrorText_.toStdString());
        }
        insertId = r.insertId;
    }
    settle(insertId);
    fire(events.afterPost);
}

// For a handler inside post() that has stored the row and wants the dataset browsing again before
// it returns. Outside such a handler, a second time for the same post, or with no row in edit, it
// does nothing.
void Query::written(std::uint64_t insertId)
{
    if (!writing_ || settled_ == writing_ || (state_ != DatasetState::Edit && state_ != DatasetState::Insert))
        return;
    settled_ = writing_;
    settle(insertId);
}

void Query::settle(std::uint64_t insertId)
{
    if (state_ == DatasetState::Insert) {
        lastInsertId_ = insertId;
        Row& row = *const_cast<Row*>(currentRow());
        // The number the server gave goes into the new row, so that a later edit or delete can
        // find it by its key. An id of 0 means that none was given.
        for (size_t i = 0; i < fields_.size(); ++i)
            if (fields_[i].autoIncrement && insertId)
                row[i] = Value{QByteArray::number(qulonglong(insertId)), false};
    }
    enterState(DatasetState::Browse);
    original_.clear();
}

void Query::cancel()
{
    if (state_ != DatasetState::Edit && state_ != DatasetState::Insert)
        return;
    fire(events.beforeCancel);
    if (state_ == DatasetState::Insert) {
        // The new row leaves all three lists and the indices behind it close up. After the insert
        // above, row 1 goes and beforeInsert_ 2 becomes 1, the row the cursor was on; after an
        // append it lies before the new row and stays as it is.
        const int row = view_[size_t(current_)];
        rows_.erase(rows_.begin() + row);
        unread_.erase(unread_.begin() + row);
        view_.erase(view_.begin() + current_);
        for (int& v : view_)
            if (v > row)
                --v;
        // Back to the row shown before the insert.
        const int back = beforeInsert_ > row ? beforeInsert_ - 1 : beforeInsert_;
        current_ = 0;
        for (size_t p = 0; p < view_.size(); ++p)
            if (view_[p] == back)
                current_ = int(p);
    } else {
        *const_cast<Row*>(currentRow()) = original_;
    }
    enterState(DatasetState::Browse);
    original_.clear();
    eof_ = view_.empty();
    fire(events.afterCancel);
}

void Query::remove()
{
    if (state_ == DatasetState::Insert) {
        cancel();
        return;
    }
    if (view_.empty())
        return;
    // The changes are undone first, so that the key condition is made from the stored values.
    if (state_ == DatasetState::Edit)
        cancel();
    fire(events.beforeDelete);
    const Row& row = *currentRow();
    const QString statement = QStringLiteral("DELETE FROM ") + writeTable() + QStringLiteral(" WHERE ") + keyCondition(row)
        + QStringLiteral(" LIMIT 1");
    // A handler that returns counts as having deleted the row, which then leaves the dataset; it
    // must throw to keep it.
    if (events.deleteRow) {
        events.deleteRow(*this, statement);
    } else {
        const ExecResult r = connection_->execute(statement);
        if (!r.ok) {
            setError(connection_->lastErrorNumber(), connection_->lastErrorText());
            throw Error(lastErrorText_.toStdString());
        }
    }
    const int index = view_[size_t(current_)];
    rows_.erase(rows_.begin() + index);
    unread_.erase(unread_.begin() + index);
    view_.erase(view_.begin() + current_);
    for (int& v : view_)
        if (v > index)
            --v;
    // The cursor now stands on the row that followed. After the last row it falls back to the new
    // last one, and eof_ is set only when no row is left.
    if (current_ >= int(view_.size()))
        current_ = std::max(0, int(view_.size()) - 1);
    eof_ = view_.empty();
    fire(events.afterDelete);
}

// Searches the view from its first row for names separated by ";" and their values in the same
// order. It compares shown text, so a decimal is sought as "12,5" and a date as "05/03/24", and an
// empty value matches a null. When nothing matches, the cursor and a pending edit stay as they
// are.
bool Query::locate(const QString& fields, const QStringList& values, bool caseInsensitive, bool partial)
{
    const QStringList names = fields.split(QLatin1Char(';'));
    std::vector<int> columns;
    for (const QString& n : names) {
        const int i = fieldIndex(n.trimmed());
        if (i < 0)
            throw Error(("Field '" + n + "' not found").toStdString());
        columns.push_back(i);
    }
    const Qt::CaseSensitivity cs = caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
    for (size_t p = 0; p < view_.size(); ++p) {
        const Row& row = rowOf(size_t(view_[p]));
        bool match = true;
        for (size_t k = 0; k < columns.size() && match; ++k) {
            const QString have = renderFieldText(fields_[size_t(columns[k])].kind, row[size_t(columns[k])]);
            // A value missing from the list counts as empty.
            const QString want = values.value(int(k));
            match = partial ? have.startsWith(want, cs) : have.compare(want, cs) == 0;
        }
        if (match) {
            moveInView(int(p));
            bof_ = eof_ = false;
            return true;
        }
    }
    return false;
}

bool readTableNames(Connection& connection, const QString& database, QStringList& names, QString& error)
{
    // SHOW TABLES reads the database's folder only; the catalogue views
    // (information_schema) would build temporary tables on the server.
    names.clear();
    Query q(&connection);
    QString name = database;
    // A backtick inside the name is doubled, so that it does not end the quoted name.
    name.replace(QLatin1Char('`'), QStringLiteral("``"));
    if (!q.open(QStringLiteral("show full tables from `") + name + QLatin1Char('`'))) {
        error = q.lastErrorText();
        return false;
    }
    // The second column tells tables from views, and views are left out. Names are lowered, so
    // callers must compare in lower case.
    for (q.first(); !q.eof(); q.next())
        if (q.fieldCount() < 2 || q.field(1).asString() == QLatin1String("BASE TABLE"))
            names << q.field(0).asString().toLower();
    return true;
}

// Gives an empty list both for a database without tables and for a failed read; a caller that must
// tell them apart uses readTableNames().
QStringList tableNames(Connection& connection, const QString& database)
{
    QStringList out;
    QString error;
    readTableNames(connection, database, out, error);
    return out;
}

QStringList existingTables(Connection& connection) { return tableNames(connection, connection.database); }

} // namespace db
