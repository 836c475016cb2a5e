#include "data/posting.h"
#include "data/rowvalues.h"
#include "data/genericodb.h"
#include "platform/db/connection.h"
#include "platform/db/crashpoint.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "shell/hub/context.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/sqlhelpers.h"
#include <QRegularExpression>
#include <QJsonDocument>
#include <algorithm>
#include <cmath>
#include <type_traits>
#include <cstdio>
#include <cstring>
#include <mysql.h>

using namespace Qt::StringLiterals;

namespace data {

namespace {
constexpr int kLockWaitTimeout = 1205;
constexpr int kNoSuchTable = 1146;
constexpr int kTablesBuiltPerWrite = 8;

// The bare name of the table a "Table 'db.name' doesn't exist" error names.
QString missingTable(const QString& error)
{
    static const QRegularExpression named(u"Table '(?:[^'.]*\\.)?([A-Za-z0-9_]+)' doesn't exist"_s);
    return named.match(error).captured(1);
}

} // namespace

bool run(TGenericoDb& dm, const QString& auditOperation, const std::function<void(WriteStatements&)>& body,
         const QString& auditSubject)
{
    shell::HubContext& hub = dm.hub();
    db::Connection& connection = hub.ZivaraRede;
    dm.lastWriteError.clear();

    QString error;
    QStringList built;
    for (int attempt = 0; attempt < 2; ++attempt) {
        QString missing;
        {
            WriteTransaction t(connection);
            if (t.active())
                body(t.statements());
            if (t.commit())
                return true;
            error = t.error();
            if (t.joined()) {
                dm.lastWriteError = error;
                return false;
            }
            if (t.errorNumber() == kNoSuchTable)
                missing = missingTable(error);
            else if (t.errorNumber() != db::kDeadlockNumber && t.errorNumber() != kLockWaitTimeout)
                break;
        }
        // A table a new folder has not made yet (it is made by its first
        // open, which cannot happen inside the transaction): made now, once,
        // and the whole write done again.
        if (!missing.isEmpty()) {
            if (built.contains(missing, Qt::CaseInsensitive) || built.size() >= kTablesBuiltPerWrite)
                break;
            built << missing;
            db::Query q;
            if (!hub.sql().OpenQueryRetrying(q, connection, u"select * from "_s + missing + u" limit 0"_s, false))
                break;
            --attempt;
        }
    }
    dm.lastWriteError = error;
    hub.auditLog().WriteAuditLog(auditOperation, auditSubject.isEmpty() ? error : auditSubject + u": "_s + error);
    return false;
}

QJsonValue columnValue(const db::Field& f)
{
    if (f.isNull())
        return QJsonValue();
    switch (f.kind()) {
    case db::FieldKind::Integer:
    case db::FieldKind::Float: return f.asFloat();
    case db::FieldKind::Date: {
        // A date as the server sends it is its ISO text already.
        const QByteArray b = f.asBytes();
        const QByteArrayView v(b);
        const bool shaped = v.size() == 10 && v[4] == '-' && v[7] == '-'
                            && std::all_of(v.begin(), v.end(), [](char c) { return c == '-' || (c >= '0' && c <= '9'); });
        if (shaped) {
            const QDate day(v.sliced(0, 4).toInt(), v.sliced(5, 2).toInt(), v.sliced(8, 2).toInt());
            if (day.isValid() && day.year() > 0)
                return QString::fromLatin1(b);
        }
        return f.asDate().toString(Qt::ISODate);
    }
    case db::FieldKind::DateTime: return f.asDateTime().toString(u"yyyy-MM-dd HH:mm:ss"_s);
    default: return f.asString();
    }
}

bool holdsRow(const db::Query& d, int position)
{
    if (!d.isOpen() || (position < 0 && d.isEmpty() && d.state() == db::DatasetState::Browse))
        return false;
    if (position >= d.recordCount())
        throw db::Error("Row position out of range");
    return true;
}

RowShape::RowShape(const std::vector<std::pair<QString, int>>& keys)
{
    for (const auto& [key, column] : keys)
        blank_.insert(key, QJsonValue());
    for (const auto& [key, column] : keys)
        slots_.push_back({column, blank_.constFind(key) - blank_.constBegin(), true});
    for (Slot& s : slots_)
        s.alone = std::count_if(slots_.begin(), slots_.end(), [&](const Slot& o) { return o.place == s.place; }) == 1;
    for (auto it = blank_.begin(); it != blank_.end(); ++it)
        keys_.push_back(it.key());
}

std::vector<QJsonValue> RowShape::valuesAt(const db::Query& d, int position) const
{
    std::vector<QJsonValue> values(keys_.size());
    for (const Slot& s : slots_)
        if (const db::Field f(&d, s.column, position); !s.alone || !f.isNull())
            values[size_t(s.place)] = columnValue(f);
    return values;
}

RowValues RowShape::at(const db::Query& d, int position) const
{
    RowValues row = blank_;
    if (slots_.empty())
        return row;
    const RowValues::iterator first = row.begin();
    for (const Slot& s : slots_) {
        // A null stays as the blank row holds it, unless an earlier column
        // of the key gave it a value.
        if (const db::Field f(&d, s.column, position); !s.alone || !f.isNull())
            (first + s.place).value() = columnValue(f);
    }
    return row;
}

namespace {
using ShapeKey = std::vector<std::pair<QString, int>>;

// The shapes made last, by what they were made of: a dataset read for each
// line of a document reads the same columns every time. `make` turns a key
// into the shape's keys.
template <class Make>
std::shared_ptr<const RowShape> knownShape(std::vector<std::pair<ShapeKey, std::shared_ptr<const RowShape>>>& known,
                                           ShapeKey&& key, Make make)
{
    constexpr size_t kKept = 8;
    const auto found = std::find_if(known.begin(), known.end(), [&](const auto& k) { return k.first == key; });
    if (found != known.end()) {
        std::rotate(known.begin(), found, found + 1);
        return known.front().second;
    }
    auto shape = std::make_shared<const RowShape>(make(key));
    if (known.size() == kKept)
        known.pop_back();
    known.insert(known.begin(), {std::move(key), shape});
    return shape;
}

using KnownShapes = std::vector<std::pair<ShapeKey, std::shared_ptr<const RowShape>>>;
} // namespace

namespace {
// Every column of a dataset by its position, by its upper-case name: a row
// of a long document read for each of its lines finds no column by its name.
std::shared_ptr<const RowShape> everyColumn(const db::Query& d)
{
    thread_local KnownShapes known;
    ShapeKey columns;
    columns.reserve(size_t(d.fieldCount()));
    for (int i = 0; i < d.fieldCount(); ++i)
        columns.emplace_back(d.fieldDef(i).name, i);
    return knownShape(known, std::move(columns), [](ShapeKey keys) {
        for (auto& [name, column] : keys)
            name = name.toUpper();
        return keys;
    });
}
} // namespace

RowValues rowValues(const db::Query& d, int position)
{
    if (!holdsRow(d, position))
        return {};
    return everyColumn(d)->at(d, position);
}

ColumnRow columnRow(const db::Query& d, int position)
{
    if (!holdsRow(d, position))
        return {};
    const std::shared_ptr<const RowShape> shape = everyColumn(d);
    return {shape, shape->valuesAt(d, position)};
}

NamedColumns::NamedColumns(const db::Query& d, std::initializer_list<QString> columns) : d_(d) { find(columns); }

NamedColumns::NamedColumns(const db::Query& d, const QStringList& columns) : d_(d) { find(columns); }

template <class Names>
void NamedColumns::find(const Names& columns)
{
    if (!d_.isOpen())
        return;
    // The shapes found last, each by the dataset, its columns and the names
    // asked: a document's lines ask the same names of the same dataset line
    // after line, and comparing them costs less than finding each again. The
    // dataset's columns are known by their names' texts, held here: a
    // dataset opened again has texts of its own, never those.
    struct Found {
        const db::Query* dataset;
        std::vector<QString> fields;
        QStringList names;
        std::shared_ptr<const RowShape> shape;
    };
    thread_local std::vector<Found> last;
    const auto sameFields = [&](const Found& f) {
        if (f.dataset != &d_ || f.fields.size() != size_t(d_.fieldCount()))
            return false;
        for (size_t i = 0; i < f.fields.size(); ++i)
            if (f.fields[i].constData() != d_.fieldDef(int(i)).name.constData())
                return false;
        return true;
    };
    const auto sameNames = [&](const Found& f) {
        return size_t(f.names.size()) == size_t(std::distance(columns.begin(), columns.end()))
               && std::equal(columns.begin(), columns.end(), f.names.begin());
    };
    if (const auto hit = std::find_if(last.begin(), last.end(), [&](const Found& f) { return sameFields(f) && sameNames(f); });
        hit != last.end()) {
        shape_ = hit->shape;
        std::rotate(last.begin(), hit, hit + 1);
        return;
    }
    thread_local KnownShapes known;
    ShapeKey found;
    for (const QString& column : columns)
        if (const int index = d_.fieldIndex(column); index >= 0)
            found.emplace_back(column, index);
    shape_ = knownShape(known, std::move(found), [](const ShapeKey& keys) { return keys; });
    Found made{&d_, {}, QStringList(columns.begin(), columns.end()), shape_};
    made.fields.reserve(size_t(d_.fieldCount()));
    for (int i = 0; i < d_.fieldCount(); ++i)
        made.fields.push_back(d_.fieldDef(i).name);
    constexpr size_t kKept = 8;
    if (last.size() == kKept)
        last.pop_back();
    last.insert(last.begin(), std::move(made));
}

RowValues NamedColumns::at(int position) const
{
    if (!shape_ || !holdsRow(d_, position))
        return {};
    return shape_->at(d_, position);
}

namespace {
// keyedRecord of any list of entries; `plain` makes the record as inserting
// them one by one would, where its keys cannot be made once.
template <class Entries, class Plain>
RowValues recordOfKeys(const Entries& entries, Plain plain)
{
    struct Keys {
        QStringList keys;
        RowValues blank;
        std::vector<qsizetype> place;  // of each key among the record's
    };
    thread_local std::vector<Keys> known;
    const auto same = [&](const Keys& k) {
        return size_t(k.keys.size()) == entries.size()
               && std::equal(entries.begin(), entries.end(), k.keys.begin(), [](const auto& e, const QString& key) { return e.first == key; });
    };
    // An undefined value leaves its key out, as the record's insert does.
    if (std::any_of(entries.begin(), entries.end(), [](const auto& e) { return e.second.isUndefined(); }))
        return plain();
    auto found = std::find_if(known.begin(), known.end(), same);
    if (found == known.end()) {
        Keys k;
        for (const auto& e : entries) {
            k.keys << e.first;
            k.blank.insert(e.first, QJsonValue());
        }
        // A key given twice takes the later value: left to the record's insert.
        if (size_t(k.blank.size()) != entries.size())
            return plain();
        for (const auto& e : entries)
            k.place.push_back(k.blank.constFind(e.first) - k.blank.constBegin());
        constexpr size_t kKept = 8;
        if (known.size() == kKept)
            known.pop_back();
        known.insert(known.begin(), std::move(k));
        found = known.begin();
    }
    RowValues out = found->blank;
    const RowValues::iterator first = out.begin();
    size_t i = 0;
    for (const auto& e : entries)
        (first + found->place[i++]).value() = e.second;
    return out;
}
} // namespace

RowValues keyedRecord(std::initializer_list<std::pair<QString, QJsonValue>> entries)
{
    return recordOfKeys(entries, [&] { return RowValues(entries); });
}

RowValues keyedRecord(std::span<const std::pair<QString, QJsonValue>> entries)
{
    return recordOfKeys(entries, [&] {
        RowValues out;
        for (const auto& [key, value] : entries)
            out.insert(key, value);
        return out;
    });
}

RowValues ColumnRow::record(const std::vector<bool>& kept) const
{
    // The record's keys made once for the columns a row of this shape keeps
    // (a line keeps the same columns line after line), its values set in
    // place: a record's keys cost more to insert than its values.
    struct Blank {
        std::shared_ptr<const RowShape> shape;
        std::vector<bool> kept;
        RowValues record;
    };
    thread_local std::vector<Blank> known;
    const bool defined = std::none_of(values_.begin(), values_.end(), [](const QJsonValue& v) { return v.isUndefined(); });
    if (!shape_ || !defined) {
        RowValues out;
        for (size_t i = 0; i < values_.size(); ++i)
            if (kept[i])
                out.insert(shape_->keys()[i], values_[i]);
        return out;
    }
    auto found = std::find_if(known.begin(), known.end(), [&](const Blank& b) { return b.shape == shape_ && b.kept == kept; });
    if (found == known.end()) {
        constexpr size_t kKept = 8;
        if (known.size() == kKept)
            known.pop_back();
        Blank b{shape_, kept, {}};
        for (size_t i = 0; i < values_.size(); ++i)
            if (kept[i])
                b.record.insert(shape_->keys()[i], QJsonValue());
        known.insert(known.begin(), std::move(b));
        found = known.begin();
    }
    RowValues out = found->record;
    auto at = out.begin();
    for (size_t i = 0; i < values_.size(); ++i)
        if (kept[i])
            (at++).value() = values_[i];
    return out;
}

ColumnRow NamedColumns::row(int position) const
{
    if (!shape_ || !holdsRow(d_, position))
        return {};
    return {shape_, shape_->valuesAt(d_, position)};
}

// ============================================================ the post

namespace {

// Where a table's rows go in the order of a post, and what the kind must
// allow for them.
enum class Part { Lines, Ledger, Cash, Stock };

// Whether `name` is one of `names` in any case.
bool oneOf(const QString& name, std::initializer_list<QLatin1StringView> names)
{
    return std::any_of(names.begin(), names.end(),
                       [&](QLatin1StringView n) { return name.size() == n.size() && name.compare(n, Qt::CaseInsensitive) == 0; });
}

Part partOf(const QString& table)
{
    if (oneOf(table, {"recpag"_L1, "hstconta"_L1}))
        return Part::Ledger;
    if (oneOf(table, {"caixa"_L1, "caixapaf"_L1}))
        return Part::Cash;
    if (oneOf(table, {"estoque"_L1, "validade"_L1, "kitprima"_L1}))
        return Part::Stock;
    return Part::Lines;
}

bool balanceTable(const QString& table) { return oneOf(table, {"estoque"_L1, "validade"_L1}); }

bool namesBalance(const RowValues& columns)
{
    for (auto it = columns.begin(); it != columns.end(); ++it)
        if (it.key().compare(u"saldo"_s, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString text(const QJsonValue& v) { return v.isString() ? v.toString() : v.isDouble() ? db::sqlNumber(v.toDouble()) : QString(); }

// "a=1 and b is null and c like 'X%'" of a key.
QString whereOf(const RowValues& key, const RowValues& like = {})
{
    QStringList parts;
    for (auto it = key.begin(); it != key.end(); ++it)
        parts << (it.value().isNull() || it.value().isUndefined() ? it.key() + u" is null"_s
                                                                  : it.key() + u"="_s + sqlValue(it.value()));
    for (auto it = like.begin(); it != like.end(); ++it)
        parts << it.key() + u" like "_s + db::quote(text(it.value()));
    return parts.isEmpty() ? u"1=1"_s : parts.join(u" and "_s);
}

QString changeSql(const RowChange& c)
{
    const QString where = u" where "_s + whereOf(c.key, c.like);
    if (c.remove)
        return u"delete from "_s + c.table + where;
    QStringList set;
    for (auto it = c.set.begin(); it != c.set.end(); ++it)
        set << it.key() + u"="_s + sqlValue(it.value());
    for (auto it = c.add.begin(); it != c.add.end(); ++it)
        set << it.key() + u"=coalesce("_s + it.key() + u",0)+("_s + db::sqlNumber(it.value().toDouble()) + u")"_s;
    for (auto it = c.append.begin(); it != c.append.end(); ++it)
        set << it.key() + u"=concat(coalesce("_s + it.key() + u",''),"_s + db::quote(text(it.value())) + u")"_s;
    if (set.isEmpty())
        return {};
    return u"update "_s + c.table + u" set "_s + set.join(u',') + where;
}

// The rows of a table beside the document's own, each inserted unless a row
// holds its values of `unlessFound`.
void writeInsert(WriteStatements& w, const RowInsert& i)
{
    if (i.unlessFound.isEmpty()) {
        w.sendRows(i.table, i.rows);
        return;
    }
    for (const RowValues& row : i.rows) {
        RowValues key;
        for (const QString& c : i.unlessFound)
            key.insert(c, row.value(c));
        QStringList columns, values;
        for (auto it = row.begin(); it != row.end(); ++it) {
            columns << it.key();
            values << sqlValue(it.value());
        }
        w.send(u"insert into "_s + i.table + u" ("_s + columns.join(u',') + u") select "_s + values.join(u',')
               + u" from dual where not exists (select 1 from "_s + i.table + u" where "_s + whereOf(key) + u")"_s);
    }
}

void writeMeter(WriteStatements& w, const MeterReading& m)
{
    db::Query meter(&w.connection());
    if (!meter.open(u"select "_s + m.column + u" from "_s + m.table + u" where "_s + whereOf(m.key) + u" limit 1 for update"_s)) {
        w.fail(meter.lastErrorText(), meter.lastErrorNumber());
        return;
    }
    if (meter.isEmpty())
        return;
    const double start = meter.field(0).asFloat();
    RowValues row = m.row;
    row[m.fromColumn] = start;
    row[m.toColumn] = start + m.amount;
    w.send(insertSql(m.rowTable, row));
    w.send(u"update "_s + m.table + u" set "_s + m.column + u"=coalesce("_s + m.column + u",0)+"_s + db::sqlNumber(m.amount)
           + u" where "_s + whereOf(m.key));
}

// The balance expression of one product's moves: each move's quantity by
// the kind's sign, cut to the decimals asked for.
struct ProductMoves {
    QString recno, codigo, empresa;
    QString change;
    int casas = -1;
};

std::vector<ProductMoves> productMoves(const QJsonArray& moves, int sign)
{
    std::vector<ProductMoves> out;
    out.reserve(size_t(moves.size()));
    for (const QJsonValue& v : moves) {
        const QJsonObject m = v.toObject();
        // The texts and the quantity read where the move holds them.
        const auto recnoAt = m.constFind("recno"_L1), codigoAt = m.constFind("codigo"_L1),
                   empresaAt = m.constFind("empresa"_L1), qtdeAt = m.constFind("qtde"_L1);
        const QString recno = recnoAt == m.constEnd() ? QString() : text(*recnoAt);
        const QString codigo = codigoAt == m.constEnd() ? QString() : codigoAt->toString();
        const QString empresa = empresaAt == m.constEnd() ? QString() : empresaAt->toString();
        auto it = std::find_if(out.begin(), out.end(), [&](const ProductMoves& p) {
            return p.recno == recno && p.codigo == codigo && p.empresa == empresa;
        });
        if (it == out.end()) {
            out.push_back({recno, codigo, empresa, QString(),
                           m.constFind("casas"_L1) != m.constEnd() ? m.value(u"casas"_s).toInt() : -1});
            it = out.end() - 1;
        }
        it->change += u"+("_s;
        it->change += db::sqlNumber(sign * (qtdeAt == m.constEnd() ? 0.0 : qtdeAt->toDouble()));
        it->change += u')';
    }
    // The rows are touched in code order, as every writer of stock touches them.
    std::stable_sort(out.begin(), out.end(), [](const ProductMoves& a, const ProductMoves& b) {
        return a.codigo == b.codigo ? a.empresa < b.empresa : a.codigo < b.codigo;
    });
    return out;
}

// The columns below are named bare, or led by `table` ("estoque.") in a
// statement that writes another table's row as well.
// Each text below appended to `out`, which a line's statement builds in one
// piece.
void appendBalance(QString& out, const ProductMoves& p, QStringView table)
{
    // Cut as a decimal: a double such as 9.7 is 9.6999... and its cut lost a cent.
    if (p.casas >= 0)
        out.append(u"truncate(cast(round("_s);
    out.append(u"coalesce("_s).append(table).append(u"saldo,0)"_s).append(p.change);
    if (p.casas >= 0)
        out.append(u",9) as decimal(30,9)),"_s).append(QString::number(p.casas)).append(u')');
}

void appendProductWhere(QString& out, const QString& codigo, const QString& empresa, QStringView table)
{
    out.append(table).append(u"codigo="_s).append(db::quote(codigo));
    if (!empresa.isEmpty())
        out.append(u" and "_s).append(table).append(u"empresa="_s).append(db::quote(empresa));
}

// A product row moved by its recno (a row the layout read), else by code
// and company.
void appendProductWhere(QString& out, const ProductMoves& p, QStringView table)
{
    if (p.recno.isEmpty())
        appendProductWhere(out, p.codigo, p.empresa, table);
    else
        out.append(table).append(u"recno="_s).append(db::quote(p.recno));
}

QString balanceOf(const ProductMoves& p, const QString& table = {})
{
    QString out;
    appendBalance(out, p, table);
    return out;
}

QString productWhere(const QString& codigo, const QString& empresa, const QString& table = {})
{
    QString out;
    appendProductWhere(out, codigo, empresa, table);
    return out;
}

QString productWhere(const ProductMoves& p, const QString& table = {})
{
    QString out;
    appendProductWhere(out, p, table);
    return out;
}

// Whether a cost update's column is one the product's row takes (not its
// key, nor its recipes' cost).
bool setsProductCost(const QString& column) { return !oneOf(column, {"codigo"_L1, "empresa"_L1, "kitprima"_L1}); }

// A cost update's product columns, as "column=value".
QStringList costColumns(const RowValues& cost, const QString& table = {})
{
    QStringList set;
    for (auto it = cost.begin(); it != cost.end(); ++it)
        if (const QString c = it.key(); setsProductCost(c))
            set << table + c + u"="_s + sqlValue(it.value());
    return set;
}

QString notService(const QString& table = {}) { return u" and coalesce("_s + table + u"TipoProduto,'')<>'Serviço'"_s; }

// One product's balance and the columns its costs set, as one statement's
// columns and condition; the costs are left with what follows the product
// (its recipes' cost).
struct ProductSet {
    QStringList set;
    QString where;
};

// Each cost update of the product handed to `take`, then left with what
// follows the product alone (its recipes' cost).
template <class Take>
void takeCosts(const ProductMoves& p, std::vector<RowValues>& costs, Take take)
{
    for (RowValues& c : costs)
        if (c.value(u"codigo"_s).toString() == p.codigo && c.value(u"empresa"_s).toString() == p.empresa) {
            take(std::as_const(c));
            RowValues recipes = keyedRecord({{u"codigo"_s, p.codigo}, {u"empresa"_s, p.empresa}});
            if (c.contains(u"kitprima"_s))
                recipes.insert(u"kitprima"_s, c.value(u"kitprima"_s));
            c = recipes;
        }
}

ProductSet productSet(const ProductMoves& p, std::vector<RowValues>& costs, const QString& table = {})
{
    ProductSet out{{table + u"saldo="_s + balanceOf(p, table)}, productWhere(p, table) + (p.recno.isEmpty() ? notService(table) : QString())};
    takeCosts(p, costs, [&](const RowValues& c) { out.set << costColumns(c, table); });
    return out;
}

QString productUpdate(const ProductMoves& p, std::vector<RowValues>& costs)
{
    const ProductSet s = productSet(p, costs);
    return u"update estoque set "_s + s.set.join(u',') + u" where "_s + s.where;
}

// A line's product written with its header's new totals: in one statement
// where the product's row is read back as expected, else the product's
// statement after the header's change; the place of the header's change
// among the line's changes, and the costs left for after it.
struct ProductStatement {
    QString sql;
    std::optional<size_t> header;
    std::vector<RowValues> costs;
};

// The header change a line's product statement carries: the last change of
// a row of the lines' part by its recno alone, its columns set to values.
// A sale's sums added by the line are not carried as well: the server locks
// a row it finds by its primary key (the header's) before the others of the
// statement, so the line would take the table's row before the sale's, the
// reverse of the payment, the pre-account and the transfers, which take the
// sale's first, and each could then wait on the other.
std::optional<size_t> headerChange(const LineRecord& r)
{
    for (size_t i = r.changes.size(); i-- > 0;) {
        const RowChange& c = r.changes[i];
        if (partOf(c.table) == Part::Lines && isPlainTableName(c.table) && c.key.size() == 1 && c.key.contains(u"recno"_s)
            && !c.set.isEmpty() && c.add.isEmpty() && c.append.isEmpty() && c.like.isEmpty() && !c.remove) {
            for (auto it = c.set.begin(); it != c.set.end(); ++it)
                if (!isPlainTableName(it.key()))
                    return std::nullopt;
            return i;
        }
    }
    return std::nullopt;
}


// The product statement of a line that moves one product by its code and
// names the products' table nowhere else. When `expected` is given, with the
// header's new totals (see headerChange) and only where the product's row
// holds it: each column equal to its value, a number as a select hands its
// text over, a text byte by byte, a null as null. Without it, the product's
// own statement, the header's change left to be written before it. None
// (empty) for any other line.
ProductStatement productStatement(int sign, const LineRecord& r, const RowValues* expected)
{
    const auto products = [](const QString& table) { return table.compare(u"estoque"_s, Qt::CaseInsensitive) == 0; };
    for (const RowChange& c : r.changes)
        if (products(c.table))
            return {};
    for (const RowInsert& i : r.inserts)
        if (products(i.table))
            return {};
    const std::vector<ProductMoves> moves = productMoves(r.estoque, sign);
    if (moves.size() != 1 || !moves.front().recno.isEmpty() || (expected && expected->isEmpty()))
        return {};
    const ProductMoves& p = moves.front();
    for (const RowValues& c : r.custos)
        if (c.value(u"codigo"_s).toString() != p.codigo || c.value(u"empresa"_s).toString() != p.empresa)
            return {};
    const QString table = u"estoque."_s;
    ProductStatement out;
    out.costs = r.custos;
    out.header = headerChange(r);
    // Not read back: the product's statement alone, the header's change
    // written on its own before it.
    if (!expected && out.header) {
        out.sql = productUpdate(p, out.costs);
        return out;
    }
    const RowChange* header = out.header ? &r.changes[*out.header] : nullptr;
    // The statement made in one text: the balance, the product's costs
    // (productSet's columns), the header's columns; then the product's row,
    // its guard and the header's row.
    QString sql;
    sql.reserve(512 + (expected ? expected->size() * 64 : 0));
    sql.append(u"update estoque"_s);
    if (header)
        sql.append(u',').append(header->table);
    sql.append(u" set "_s).append(table).append(u"saldo="_s);
    appendBalance(sql, p, table);
    takeCosts(p, out.costs, [&](const RowValues& c) {
        for (auto it = c.begin(); it != c.end(); ++it) {
            if (const QString column = it.key(); setsProductCost(column))
                sql.append(u',').append(table).append(column).append(u'=').append(sqlValue(it.value()));
        }
    });
    if (header)
        for (auto it = header->set.begin(); it != header->set.end(); ++it)
            sql.append(u',').append(header->table).append(u'.').append(it.key()).append(u'=').append(sqlValue(it.value()));
    sql.append(u" where "_s);
    appendProductWhere(sql, p, table);
    sql.append(notService(table));
    for (auto it = expected ? expected->begin() : RowValues::const_iterator(); expected && it != expected->end(); ++it) {
        const QString key = it.key();
        if (!isPlainTableName(key))
            return {};
        const QJsonValue v = it.value();
        if (v.isNull() || v.isUndefined()) {
            sql.append(u" and "_s).append(table).append(key).append(u" is null"_s);
        } else if (v.isDouble()) {
            // The number as a select hands it over, its text, read back.
            sql.append(u" and cast(cast("_s).append(table).append(key).append(u" as char) as double)="_s);
            sql.append(QLatin1StringView(db::exactNumberText(v.toDouble())));
        } else {
            sql.append(u" and binary "_s).append(table).append(key).append(u"=binary "_s).append(db::quote(v.toString()));
        }
    }
    if (header)
        sql.append(u" and "_s).append(header->table).append(u".recno="_s).append(sqlValue(header->key.value(u"recno"_s)));
    out.sql = std::move(sql);
    return out;
}

// A batch move's row key: its code, company and batch, as a record of those
// keys would hold them (one the move does not name left out, a null kept),
// in the order of a record's keys.
class BatchKey {
public:
    explicit BatchKey(const QJsonObject& move)
        : values_{move.value(u"codigo"_s), move.value(u"empresa"_s), move.value(u"lote"_s)}
    {
    }
    bool operator==(const BatchKey& o) const { return std::equal(std::begin(values_), std::end(values_), std::begin(o.values_)); }
    // "codigo,empresa,lote", their values, and the condition on them.
    QString columns() const { return joined([](QStringView name, const QJsonValue&) { return name.toString(); }, u","); }
    QString values() const { return joined([](QStringView, const QJsonValue& v) { return sqlValue(v); }, u","); }
    QString where() const
    {
        const QString parts = joined([](QStringView name, const QJsonValue& v) {
            return name.toString() + (v.isNull() ? u" is null"_s : u"="_s + sqlValue(v));
        }, u" and ");
        return parts.isEmpty() ? u"1=1"_s : parts;
    }

private:
    template <class Part>
    QString joined(Part part, QStringView separator) const
    {
        static constexpr QStringView names[] = {u"codigo", u"empresa", u"lote"};
        QString out;
        for (size_t i = 0; i < std::size(names); ++i) {
            if (values_[i].isUndefined())
                continue;
            if (!out.isEmpty())
                out += separator;
            out += part(names[i], values_[i]);
        }
        return out;
    }
    QJsonValue values_[3];
};

// The stock moves, batches and costs: a product's balance and its columns
// in one statement when one product moves, else the balances of the moves
// by code in one statement (a service keeps no balance), those of the rows
// the layout named by recno each in its own, and each product's columns
// after them.
void writeStock(WriteStatements& w, int sign, const QJsonArray& estoque, const QJsonArray& lotes,
                const std::vector<RowValues>& custos, PostResult& result)
{
    const std::vector<ProductMoves> moves = productMoves(estoque, sign);
    std::vector<RowValues> costs = custos;
    if (moves.size() == 1) {
        w.send(productUpdate(moves.front(), costs));
    } else if (!moves.empty()) {
        // The statement's parts grow in place. The moves come in code order,
        // so a code already listed is the one listed last.
        QString cases, where, codes;
        cases.reserve(qsizetype(moves.size()) * 64);
        where.reserve(qsizetype(moves.size()) * 32);
        codes.reserve(qsizetype(moves.size()) * 12);
        const QString* listed = nullptr;
        for (const ProductMoves& p : moves) {
            if (!p.recno.isEmpty()) {
                w.send(u"update estoque set saldo="_s + balanceOf(p) + u" where "_s + productWhere(p));
                continue;
            }
            const QString condition = productWhere(p);
            cases += u" when "_s;
            cases += condition;
            cases += u" then "_s;
            cases += balanceOf(p);
            if (!where.isEmpty())
                where += u" or "_s;
            where += u'(';
            where += condition;
            where += u')';
            if (!listed || *listed != p.codigo) {
                if (listed)
                    codes += u',';
                db::appendQuoted(codes, p.codigo);
                listed = &p.codigo;
            }
        }
        if (listed) {
            QString sql;
            sql.reserve(cases.size() + where.size() + codes.size() + 128);
            sql += u"update estoque set saldo=case"_s;
            sql += cases;
            sql += u" else saldo end where codigo in ("_s;
            sql += codes;
            sql += u") and ("_s;
            sql += where;
            sql += u")"_s;
            sql += notService();
            w.send(sql);
        }
    }
    // A batch's balance moved by `m`, from `from`; empty when it does not move.
    const auto batchBalance = [&](const QJsonObject& m, const QString& from) {
        const double q = sign * m.value(u"qtde"_s).toDouble();
        if (q == 0)
            return QString();
        QString sum = from + u"+("_s + db::sqlNumber(q) + u")"_s;
        if (m.contains(u"casas"_s))
            sum = u"truncate(round("_s + sum + u",9),"_s + QString::number(m.value(u"casas"_s).toInt()) + u")"_s;
        return sum;
    };
    std::vector<bool> moved(size_t(lotes.size()), false);
    for (qsizetype i = 0; i < lotes.size(); ++i) {
        if (moved[size_t(i)])
            continue;
        const QJsonObject b = lotes[i].toObject();
        const BatchKey key(b);
        // A bought batch has its row before its balance moves; a row made
        // now opens with the batch's first move (from a zero balance, as the
        // move would have taken it).
        if (b.value(u"cria"_s).toBool()) {
            qsizetype first = i + 1;
            while (first < lotes.size()) {
                const QJsonObject next = lotes[first].toObject();
                if (!next.value(u"cria"_s).toBool() && BatchKey(next) == key)
                    break;
                ++first;
            }
            QString opening = first < lotes.size() ? batchBalance(lotes[first].toObject(), u"0e0"_s) : QString();
            w.send(u"insert into validade ("_s + key.columns() + u",saldo) select "_s + key.values() + u","_s
                   + (opening.isEmpty() ? u"0"_s : opening) + u" from dual where not exists (select 1 from validade where "_s
                   + key.where() + u")"_s);
            if (w.ok() && w.affectedRows() > 0) {
                ++result.batchesMade;
                if (!opening.isEmpty())
                    moved[size_t(first)] = true;
            }
        }
        if (const QString sum = batchBalance(b, u"coalesce(saldo,0)"_s); !sum.isEmpty())
            w.send(u"update validade set saldo="_s + sum + u" where "_s + key.where());
    }
    for (const RowValues& c : costs) {
        const QString codigo = c.value(u"codigo"_s).toString(), empresa = c.value(u"empresa"_s).toString();
        const QStringList set = costColumns(c);
        if (!set.isEmpty())
            w.send(u"update estoque set "_s + set.join(u',') + u" where "_s + productWhere(codigo, empresa));
        if (c.contains(u"kitprima"_s))
            w.send(u"update kitprima set precocusto="_s + sqlValue(c.value(u"kitprima"_s)) + u" where codigo="_s + db::quote(codigo)
                   + u" and (empresabaixa="_s + db::quote(empresa) + u" or empresabaixa is null)"_s);
    }
}

void stepAt(const PostOptions& o, const char* name, const WriteStatements& w)
{
    if (o.steps.isEmpty())
        return;
    // A step a test watches stands where it says: what was sent ahead of
    // it has reached the server.
    if (db::stepsWatched())
        w.ok();
    db::crashPoint((o.steps + name).constData());
}

// The parts of a record the kind is asked about.
struct Parts {
    bool stock = false;
    bool ledger = false;
    bool cash = false;
    bool balance = false;
};

void tablesOf(Parts& p, const QString& table, bool namesSaldo)
{
    switch (partOf(table)) {
    case Part::Ledger: p.ledger = true; break;
    case Part::Cash: p.cash = true; break;
    default: break;
    }
    if (balanceTable(table) && namesSaldo)
        p.balance = true;
}

QString refusalOf(const DocumentKind& kind, const Parts& p)
{
    const QString code = kind.code.toString();
    if (p.balance)
        return u"um saldo de estoque só muda pelo movimento do documento "_s + code;
    if (p.stock && kind.stock == 0)
        return u"o documento "_s + code + u" não movimenta estoque"_s;
    if (p.ledger && !kind.ledger)
        return u"o documento "_s + code + u" não lança contas a pagar ou a receber"_s;
    if (p.cash && !kind.cashBook)
        return u"o documento "_s + code + u" não lança no caixa"_s;
    return {};
}

void changesOf(Parts& p, const std::vector<RowChange>& changes)
{
    for (const RowChange& c : changes)
        tablesOf(p, c.table, namesBalance(c.set) || namesBalance(c.add) || c.remove);
}

bool guardsHold(WriteStatements& w, const std::vector<RowGuard>& guards, bool& posted)
{
    for (const RowGuard& g : guards) {
        db::Query q(&w.connection());
        if (!q.open(guardSql(g))) {
            w.fail(q.lastErrorText(), q.lastErrorNumber());
            return false;
        }
        if (!q.isEmpty() && g.postedWhenFound) {
            posted = true;
            return false;
        }
        if (q.isEmpty() && !g.refusal.isEmpty()) {
            w.fail(g.refusal);
            return false;
        }
    }
    return true;
}

void writeChanges(WriteStatements& w, const std::vector<RowChange>& changes, Part part)
{
    for (const RowChange& c : changes)
        if (partOf(c.table) == part)
            writeChange(w, c);
}

void writeInserts(WriteStatements& w, const std::vector<RowInsert>& inserts, Part part)
{
    for (const RowInsert& i : inserts)
        if (partOf(i.table) == part)
            writeInsert(w, i);
}

// A document's rows, in the order of the post; `top` the posted document
// (its steps are the kill points), else a linked one.
void writeDocument(WriteStatements& w, const DocumentKind& kind, const DocumentRecord& r, const PostOptions& o, bool top,
                   PostResult& result)
{
    const auto step = [&](const char* name) {
        if (top)
            stepAt(o, name, w);
    };
    bool posted = false;
    if (!guardsHold(w, r.guards, posted)) {
        if (posted && top)
            result.alreadyPosted = true;
        return;
    }
    const QString headerTable = r.headerTable.isEmpty() ? kind.header.toString() : r.headerTable;
    if (!r.header.isEmpty()) {
        if (r.headerRecno.isEmpty())
            w.send(insertSql(headerTable, r.header), top ? &result.headerRecno : nullptr);
        else
            w.send(changeSql({headerTable, {{u"recno"_s, r.headerRecno}}, {}, r.header}));
    }
    step(".header");
    w.sendRows(r.lineTable.isEmpty() ? kind.lines.toString() : r.lineTable, r.lines);
    if (!r.series.isEmpty()) {
        QStringList serials;
        for (const QString& serial : r.series)
            serials << db::quote(serial);
        w.send(u"delete from serie where CodigoBarra in ("_s + serials.join(u',') + u")"_s);
    }
    writeInserts(w, r.inserts, Part::Lines);
    for (const MeterReading& m : r.meters)
        if (w.ok())
            writeMeter(w, m);
    writeChanges(w, r.changes, Part::Lines);
    step(".lines");
    // The parts go on without waiting for the answers of those before: the
    // server runs the writes in their order and stops at the first that
    // fails, and a failure already told stops the sends.
    w.sendRows(u"recpag"_s, r.recpag);
    writeInserts(w, r.inserts, Part::Ledger);
    writeChanges(w, r.changes, Part::Ledger);
    step(".ledger");
    for (const DocumentRecord& l : r.linked) {
        if (!w.ok())
            return;
        if (const DocumentKind* k = documentKind(l.kind))
            writeDocument(w, *k, l, o, false, result);
    }
    step(".rawmaterials");
    writeInserts(w, r.inserts, Part::Cash);
    w.sendRows(u"caixa"_s, r.caixa);
    writeChanges(w, r.changes, Part::Cash);
    step(".cashbook");
    // The stock last: every workstation selling the same products waits on
    // these rows, so they are held from here to the commit only.
    writeInserts(w, r.inserts, Part::Stock);
    writeChanges(w, r.changes, Part::Stock);
    writeStock(w, kind.stock, r.estoque, r.lotes, r.custos, result);
    step(".stock");
}

void writeLine(WriteStatements& w, const DocumentKind& kind, const LineRecord& r, const PostOptions& o, PostResult& result)
{
    if (!r.row.isEmpty()) {
        if (r.recno.isEmpty()) {
            w.send(insertSql(r.table, r.row), &result.lineRecno);
        } else {
            w.send(changeSql({r.table, {{u"recno"_s, r.recno}}, {}, r.row}));
        }
    }
    stepAt(o, ".lines", w);
    if (!r.series.isEmpty()) {
        QStringList serials;
        for (const QString& serial : r.series)
            serials << db::quote(serial);
        w.send(u"delete from serie where CodigoBarra in ("_s + serials.join(u',') + u")"_s);
    }
    // The product's move (see productStatement), its header's row after the
    // rest.
    const ProductStatement product = productStatement(kind.stock, r, nullptr);
    for (Part part : {Part::Lines, Part::Ledger, Part::Cash, Part::Stock}) {
        writeInserts(w, r.inserts, part);
        for (size_t i = 0; i < r.changes.size(); ++i)
            if (partOf(r.changes[i].table) == part && i != product.header)
                writeChange(w, r.changes[i]);
    }
    if (product.sql.isEmpty()) {
        writeStock(w, kind.stock, r.estoque, r.lotes, r.custos, result);
    } else {
        // The header's row, then the product's (the order in which the one
        // statement of both locks them), sent ahead: nothing waits for a
        // count of rows, and a row another workstation removed leaves the
        // other written.
        if (product.header)
            writeChange(w, r.changes[*product.header]);
        w.send(product.sql);
        writeStock(w, kind.stock, {}, r.lotes, product.costs, result);
    }
    stepAt(o, ".stock", w);
}

bool refuse(TGenericoDb& dm, const PostOptions& o, const QString& reason)
{
    dm.lastWriteError = reason;
    dm.hub().auditLog().WriteAuditLog(o.audit, o.subject.isEmpty() ? reason : o.subject + u": "_s + reason);
    return false;
}

// The record is made JSON only when a mark keeps it: a line posted with no
// mark (every line of a document screen) pays nothing for the codec.
template <class Record>
bool keepMark(TGenericoDb& dm, const DocumentKind& kind, const Record& record, const MarkAt* mark, const PostOptions& o)
{
    if (!mark)
        return true;
    const auto durability = mark->durable ? PendingMark::Durability::Durable : PendingMark::Durability::Kept;
    if (mark->mark.write(toJson(record), mark->phase, durability))
        return true;
    return refuse(dm, o, u"não foi possível guardar "_s + kind.code.toString() + u" em "_s + mark->mark.path());
}

template <class Record, class Write>
bool postLaidOut(TGenericoDb& dm, const DocumentKind& kind, const std::vector<RowLock>& locks,
                 const std::function<Record(const std::vector<RowValues>&)>& layout, const PostOptions& o,
                 PostResult* result, Write write)
{
    PostResult done;
    const bool ok = run(dm, o.audit, [&](WriteStatements& w) {
        done = {};
        const auto finish = [&](const Record& record) {
            write(w, record, done);
            // The log's row goes with the writes (a failed one undoes it).
            if (!w.failedSoFar() && !done.alreadyPosted && !o.doneAudit.isEmpty())
                dm.hub().auditLog().WriteAuditLog(o.doneAudit, o.doneDetail);
            if (o.beforeCommit && !w.failedSoFar())
                o.beforeCommit();
            stepAt(o, ".commit", w);
        };
        // A line laid out against its product as read before: its product
        // written first, where the row still holds those values; the rest
        // after it. A row changed since is locked and read below.
        if constexpr (std::is_same_v<Record, LineRecord>) {
            if (locks.size() == 1 && locks.front().expected && locks.front().table.compare(u"estoque"_s, Qt::CaseInsensitive) == 0) {
                Record record = layout({*locks.front().expected});
                if (const QString reason = refusal(kind, record); !reason.isEmpty()) {
                    w.fail(reason);
                    return;
                }
                if (const ProductStatement g = productStatement(kind.stock, record, &*locks.front().expected); !g.sql.isEmpty()) {
                    if (!w.exec(g.sql))
                        return;
                    if (w.affectedRows() > 0) {
                        record.estoque = {};
                        record.custos = g.costs;
                        if (g.header)
                            record.changes.erase(record.changes.begin() + std::ptrdiff_t(*g.header));
                        finish(record);
                        return;
                    }
                }
            }
        }
        std::vector<RowValues> rows;
        for (const RowLock& l : locks) {
            db::Query q(&w.connection());
            if (!q.open(lockSql(l))) {
                w.fail(q.lastErrorText(), q.lastErrorNumber());
                return;
            }
            rows.push_back(q.isEmpty() ? RowValues() : rowValues(q));
        }
        const Record record = layout(rows);
        if (const QString reason = refusal(kind, record); !reason.isEmpty()) {
            w.fail(reason);
            return;
        }
        finish(record);
    }, o.subject);
    if (result)
        *result = done;
    return ok;
}

} // namespace

QString guardSql(const RowGuard& g)
{
    return u"select 1 from "_s + g.table + u" where "_s + whereOf(g.key, g.like) + u" limit 1"_s + (g.lock ? u" for update"_s : QString());
}

QString lockSql(const RowLock& l)
{
    return u"select "_s + l.columns + u" from "_s + l.table + u" where "_s + whereOf(l.key)
        + (l.also.isEmpty() ? QString() : u" and ("_s + l.also + u")"_s) + (l.order.isEmpty() ? QString() : u" order by "_s + l.order)
        + u" limit 1 for update"_s;
}

void writeChange(WriteStatements& w, const RowChange& change)
{
    if (const QString sql = changeSql(change); !sql.isEmpty())
        w.send(sql);
}

QString renameSql(const NameChange& c, const QString& before, const QString& after)
{
    return u"update "_s + c.table + u" set "_s + c.column + u"="_s + db::quote(after) + u" where "_s + c.column + u"="_s
        + db::quote(before) + c.where;
}

QString refusal(const DocumentKind& kind, const DocumentRecord& r)
{
    Parts p;
    p.stock = !r.estoque.isEmpty() || !r.lotes.isEmpty();
    p.ledger = !r.recpag.empty();
    p.cash = !r.caixa.empty();
    changesOf(p, r.changes);
    for (const RowInsert& i : r.inserts)
        tablesOf(p, i.table, true);
    for (const MeterReading& m : r.meters)
        tablesOf(p, m.table, m.column.compare(u"saldo"_s, Qt::CaseInsensitive) == 0);
    if (const QString reason = refusalOf(kind, p); !reason.isEmpty())
        return reason;
    for (const DocumentRecord& l : r.linked) {
        const DocumentKind* k = documentKind(l.kind);
        if (!k)
            return u"documento vinculado sem tipo: "_s + l.numero;
        if (const QString reason = refusal(*k, l); !reason.isEmpty())
            return reason;
    }
    return {};
}

QString refusal(const DocumentKind& kind, const LineRecord& r)
{
    Parts p;
    p.stock = !r.estoque.isEmpty() || !r.lotes.isEmpty();
    changesOf(p, r.changes);
    for (const RowInsert& i : r.inserts)
        tablesOf(p, i.table, true);
    return refusalOf(kind, p);
}

bool post(TGenericoDb& dm, const DocumentKind& kind, const DocumentRecord& record, const MarkAt* mark,
          const PostOptions& o, PostResult* result)
{
    if (const QString reason = refusal(kind, record); !reason.isEmpty())
        return refuse(dm, o, reason);
    if (!keepMark(dm, kind, record, mark, o))
        return false;
    return postLaidOut<DocumentRecord>(dm, kind, {}, [&](const std::vector<RowValues>&) { return record; }, o, result,
                                       [&](WriteStatements& w, const DocumentRecord& r, PostResult& done) {
                                           writeDocument(w, kind, r, o, true, done);
                                       });
}

bool post(TGenericoDb& dm, const DocumentKind& kind, const LineRecord& record, const MarkAt* mark, const PostOptions& o,
          PostResult* result)
{
    if (const QString reason = refusal(kind, record); !reason.isEmpty())
        return refuse(dm, o, reason);
    if (!keepMark(dm, kind, record, mark, o))
        return false;
    return postLaidOut<LineRecord>(dm, kind, {}, [&](const std::vector<RowValues>&) { return record; }, o, result,
                                   [&](WriteStatements& w, const LineRecord& r, PostResult& done) { writeLine(w, kind, r, o, done); });
}

bool post(TGenericoDb& dm, const DocumentKind& kind, const std::vector<RowLock>& locks,
          const std::function<LineRecord(const std::vector<RowValues>&)>& layout, const PostOptions& o, PostResult* result)
{
    return postLaidOut<LineRecord>(dm, kind, locks, layout, o, result,
                                   [&](WriteStatements& w, const LineRecord& r, PostResult& done) { writeLine(w, kind, r, o, done); });
}

bool post(TGenericoDb& dm, const DocumentKind& kind, const std::vector<RowLock>& locks,
          const std::function<DocumentRecord(const std::vector<RowValues>&)>& layout, const PostOptions& o,
          PostResult* result)
{
    return postLaidOut<DocumentRecord>(dm, kind, locks, layout, o, result,
                                       [&](WriteStatements& w, const DocumentRecord& r, PostResult& done) {
                                           writeDocument(w, kind, r, o, true, done);
                                       });
}

} // namespace data
