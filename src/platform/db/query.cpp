#include "platform/db/query.h"
#include "platform/db/connection.h"
#include "platform/os/files.h"
#include <QStringDecoder>
#include <mysql.h>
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
        return mbMax > 1 && f.charsetnr != 63 ? int(f.length / mbMax) : int(f.length);
    case FieldKind::Float:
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
    QString s = QString::number(v, 'g', 15);
    s.replace(QLatin1Char('.'), QLatin1Char(','));
    s.replace(QLatin1String("e+"), QLatin1String("E"));
    s.replace(QLatin1String("e-"), QLatin1String("E-"));
    return s;
}

bool isZeroDate(const QByteArray& b)
{
    return b.startsWith("0000-00-00") || b.isEmpty();
}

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
    if (h < 0 || h > 23)
        h = ((h % 24) + 24) % 24;
    int s = int(sec);
    int ms = int(std::lround((sec - s) * 1000));
    if (ms > 999) ms = 999;
    return QTime(h, m, s, ms);
}

QDateTime parseDateTime(const QByteArray& b)
{
    const QDate d = parseDate(b);
    if (!d.isValid())
        return {};
    QTime t(0, 0);
    if (b.size() > 11)
        t = parseTime(b.mid(11));
    return QDateTime(d, t);
}

} // namespace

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
        return d.isValid() ? d.toString(QStringLiteral("dd/MM/yy")) : QString();
    }
    case FieldKind::DateTime: {
        const QDateTime dt = parseDateTime(b);
        if (!dt.isValid())
            return {};
        if (dt.time() == QTime(0, 0))
            return dt.date().toString(QStringLiteral("dd/MM/yy"));
        return dt.toString(QStringLiteral("dd/MM/yy HH:mm:ss"));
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

const Value& Field::value() const
{
    static const Value nullValue;
    const Row* row = query_->currentRow();
    if (!row || index_ < 0 || size_t(index_) >= row->size())
        return nullValue;
    return (*row)[size_t(index_)];
}

bool Field::isNull() const { return value().null; }

QString Field::asString() const { return renderFieldText(kind(), value()); }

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
    bool ok = false;
    double d = v.bytes.trimmed().toDouble(&ok);
    if (!ok && (kind() == FieldKind::String || kind() == FieldKind::Memo)) {
        QByteArray t = v.bytes.trimmed();
        t.replace('.', "");
        t.replace(',', '.');
        d = t.toDouble(&ok);
    }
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
    if (kind() == FieldKind::Time)
        return QDateTime(QDate(1899, 12, 30), parseTime(v.bytes));
    return parseDateTime(v.bytes);
}

QTime Field::asTime() const
{
    const Value& v = value();
    if (v.null)
        return {};
    if (kind() == FieldKind::DateTime) {
        const QDateTime dt = parseDateTime(v.bytes);
        return dt.isValid() ? dt.time() : QTime();
    }
    return parseTime(v.bytes);
}

QByteArray Field::asBytes() const { return value().bytes; }

bool Field::asBoolean() const
{
    const Value& v = value();
    if (v.null)
        return false;
    const QByteArray t = v.bytes.trimmed().toUpper();
    return t == "T" || t == "S" || t == "1" || t == "TRUE" || t == "SIM" || t == "Y";
}

// ---------------------------------------------------------------- Query

Query::Query(Connection* connection) : connection_(connection) {}

Query::~Query() = default;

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

void Query::close()
{
    fields_.clear();
    rows_.clear();
    current_ = 0;
    open_ = false;
    eof_ = bof_ = true;
}

bool Query::open(const QString& text)
{
    sql = text;
    return open();
}

bool Query::open()
{
    close();
    setError(0, {});
    if (!connection_) {
        setError(-1, QStringLiteral("Consulta sem conexão"));
        return false;
    }
    if (!connection_->runQuery(sql)) {
        setError(connection_->lastErrorNumber(), connection_->lastErrorText());
        return false;
    }
    MYSQL* h = connection_->handle();
    MYSQL_RES* res = mysql_store_result(h);
    if (!res) {
        if (mysql_field_count(h) == 0) {
            while (mysql_next_result(h) == 0) {
                if (MYSQL_RES* r = mysql_store_result(h))
                    mysql_free_result(r);
            }
            setError(-1, QStringLiteral("A instrução não devolve linhas"));
        } else {
            connection_->recordError();
            setError(connection_->lastErrorNumber(), connection_->lastErrorText());
        }
        return false;
    }
    MY_CHARSET_INFO cs{};
    mysql_get_character_set_info(h, &cs);
    const unsigned mbMax = cs.mbmaxlen ? cs.mbmaxlen : 1;

    const unsigned n = mysql_num_fields(res);
    MYSQL_FIELD* defs = mysql_fetch_fields(res);
    fields_.reserve(n);
    for (unsigned i = 0; i < n; ++i) {
        FieldDef fd;
        fd.name = QString::fromUtf8(defs[i].name, int(defs[i].name_length));
        fd.table = QString::fromUtf8(defs[i].org_table, int(defs[i].org_table_length));
        fd.kind = kindOf(defs[i]);
        fd.size = declaredSize(defs[i], fd.kind, mbMax);
        fd.decimals = int(defs[i].decimals);
        fd.primaryKey = defs[i].flags & PRI_KEY_FLAG;
        fd.autoIncrement = defs[i].flags & AUTO_INCREMENT_FLAG;
        fields_.push_back(std::move(fd));
    }
    rows_.reserve(size_t(mysql_num_rows(res)));
    while (MYSQL_ROW r = mysql_fetch_row(res)) {
        const unsigned long* lengths = mysql_fetch_lengths(res);
        Row row(n);
        for (unsigned i = 0; i < n; ++i) {
            if (r[i]) {
                row[i].bytes = QByteArray(r[i], qsizetype(lengths[i]));
                row[i].null = false;
            }
        }
        rows_.push_back(std::move(row));
    }
    mysql_free_result(res);
    while (mysql_next_result(h) == 0) {
        if (MYSQL_RES* r = mysql_store_result(h))
            mysql_free_result(r);
    }
    open_ = true;
    current_ = 0;
    bof_ = true;
    eof_ = rows_.empty();
    return true;
}

bool Query::exec(const QString& text)
{
    sql = text;
    return exec();
}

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

const Row* Query::currentRow() const
{
    if (rows_.empty() || current_ < 0 || size_t(current_) >= rows_.size())
        return nullptr;
    return &rows_[size_t(current_)];
}

void Query::first()
{
    current_ = 0;
    bof_ = true;
    eof_ = rows_.empty();
}

void Query::last()
{
    current_ = rows_.empty() ? 0 : int(rows_.size()) - 1;
    eof_ = true;
    bof_ = rows_.empty();
}

void Query::next()
{
    if (rows_.empty()) {
        eof_ = true;
        return;
    }
    if (size_t(current_) + 1 < rows_.size()) {
        ++current_;
        bof_ = false;
        eof_ = false;
    } else {
        eof_ = true;
    }
}

void Query::prior()
{
    if (rows_.empty()) {
        bof_ = true;
        return;
    }
    if (current_ > 0) {
        --current_;
        bof_ = false;
        eof_ = false;
    } else {
        bof_ = true;
    }
}

bool Query::moveTo(int recNo)
{
    if (recNo < 1 || size_t(recNo) > rows_.size())
        return false;
    current_ = recNo - 1;
    bof_ = eof_ = false;
    return true;
}

int Query::fieldIndex(const QString& name) const
{
    for (size_t i = 0; i < fields_.size(); ++i)
        if (fields_[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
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

QStringList Query::fieldNames() const
{
    QStringList names;
    for (const FieldDef& f : fields_)
        names << f.name;
    return names;
}

} // namespace db
