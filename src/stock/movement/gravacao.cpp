// The post of an item line: the checks before the row is written, then the
// line laid out against its product read for update (its computed columns,
// stock, batch, serial, product, cost and the header's new totals) and
// posted through the document post in one transaction, and once committed
// what the screen shows of it.
#include "stock/movement/internal.h"
#include "stock/api/stockrules.h"
#include "data/genericodb.h"
#include "data/posting.h"
#include "data/record.h"
#include "platform/db/connection.h"
#include "platform/db/crashpoint.h"
#include "platform/db/sqltext.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "shell/hub/context.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/sqlhelpers.h"
#include "platform/db/query.h"
#include "shell/routines/conversions.h"
#include "shell/routines/text.h"
#include "finance/api/creditrules.h"
#include <algorithm>
#include <array>
#include <QCoreApplication>
#include <cmath>
#include "shell/cfg.h"

using namespace Qt::StringLiterals;

namespace stock {

using namespace internal;

namespace {

const QString kIncorrect = u"Operação Incorreta !!!"_s;

bool oneOf(Kind kind, std::initializer_list<Kind> kinds) { return std::find(kinds.begin(), kinds.end(), kind) != kinds.end(); }

void setIf(db::Query& d, const QString& field, double value)
{
    if (d.hasField(field))
        d.fieldByName(field).setAsFloat(value);
}

void setIf(db::Query& d, const QString& field, const QString& value)
{
    if (d.hasField(field))
        d.fieldByName(field).setAsString(value);
}

// A column of a laid-out row into the dataset's row being written.
void take(db::Query& d, const QString& field, const QJsonValue& value)
{
    const int at = d.fieldIndex(field);
    if (at < 0)
        return;
    const db::Field f = d.field(at);
    if (value.isNull() || value.isUndefined())
        f.setNull();
    else if (value.isDouble())
        f.setAsFloat(value.toDouble());
    else if (f.kind() == db::FieldKind::Date)
        f.setAsDate(QDate::fromString(value.toString(), Qt::ISODate));
    else
        f.setAsString(value.toString());
}

QString numberText(double v) { return QString::number(v, 'g', 17); }

// The product columns a line's layout reads of the row it locks: its stock
// company and balance, its unit, the taxes of a bought unit's cost, and the
// costs and prices a purchase or a consigned title changes.
const QString kLockedProductColumns =
    u"Empresa,Saldo,Unidade,Pis,Cofins,PrecoVenda,MargemLucro,PrecoCusto,PrecoCustoAntigo,CustoMedio,PrecoCompra,Atualizado,"
    u"Validade"_s;
// Those of a purchase, whose cost follows no price or margin of the product.
const QString kPurchaseLockedColumns =
    u"Empresa,Saldo,Unidade,Pis,Cofins,PrecoCusto,PrecoCustoAntigo,CustoMedio,PrecoCompra,Atualizado,Validade"_s;

const QString& lockedProductColumns(Kind kind) { return kind == Kind::Compra ? kPurchaseLockedColumns : kLockedProductColumns; }

// The product columns a line's checks read, and its layout after them: the
// ones every line reads, and those only a setting or the line's seller asks
// for (the long description put in a note by the barcode, the substitution
// tax's warnings, the product's own commission). A sale is held to the
// product's minimum price. A purchase's checks read up to two rows of the
// code and company (productRowsRead): a line is written against the values
// they read only when that row is the one.
QString checkedProductColumns(Kind kind, bool barcodeInNote, bool substitution, bool seller)
{
    QString columns = lockedProductColumns(kind) + u",Descricao"_s;
    if (barcodeInNote)
        columns += u",Detalhada"_s;
    columns += u",TipoProduto"_s;
    if (!purchaseKindOf(kind))
        columns += u",PrecoMinimo"_s;
    if (substitution)
        columns += u",CobrarIcmsSubstituicao"_s;
    if (seller)
        columns += u",ComissaoProduto,ComissaoValorProduto"_s;
    return columns;
}

// The rows of the code and company a line's checks read: a purchase's two,
// to tell whether the first is the only one.
int productRowsRead(Kind kind) { return purchaseKindOf(kind) ? 2 : 1; }

// The product's values a line's layout reads, as its checks read them: what
// its write expects the row to hold still; none when the checks read other
// rows of the code and company too, or not all of those columns.
std::optional<data::RowValues> checkedProduct(const data::ColumnRow& stocked, bool alone, Kind kind)
{
    if (!alone)
        return std::nullopt;
    // The columns' keys made once for each list; each line fills their values.
    struct Keys {
        data::RowValues blank;
        QStringList names;  // in the order of blank's keys
    };
    const auto keysOf = [](const QString& columns) {
        Keys k;
        for (const QString& column : columns.split(u','))
            k.blank.insert(column.toUpper(), QJsonValue());
        k.names = k.blank.keys();
        return k;
    };
    static const Keys all = keysOf(kLockedProductColumns), purchase = keysOf(kPurchaseLockedColumns);
    // The keys of the very list the kind's lock reads.
    const Keys& keys = &lockedProductColumns(kind) == &kPurchaseLockedColumns ? purchase : all;
    data::RowValues out = keys.blank;
    const data::RowValues::iterator first = out.begin();
    for (qsizetype i = 0; i < keys.names.size(); ++i) {
        const QJsonValue found = stocked.value(keys.names[i]);
        if (found.isUndefined())
            return std::nullopt;
        (first + i).value() = found;
    }
    return out;
}

// The named columns of a product's row, as the layout reads them.
data::RowValues namedValues(const db::Query& row, std::initializer_list<QString> columns)
{
    if (row.isEmpty())
        return {};
    // Gathered first, the record's keys made once (see data::keyedRecord).
    std::vector<std::pair<QString, QJsonValue>> values;
    values.reserve(columns.size());
    for (const QString& column : columns) {
        const int at = row.fieldIndex(column);
        if (at < 0)
            continue;
        const db::Field f = row.field(at);
        if (f.isNull())
            values.emplace_back(column, QJsonValue());
        else if (f.kind() == db::FieldKind::Integer || f.kind() == db::FieldKind::Float)
            values.emplace_back(column, f.asFloat());
        else
            values.emplace_back(column, f.asString());
    }
    return data::keyedRecord(std::span(std::as_const(values)));
}

// The product columns a line's layout sets, gathered before their record is
// made: a record's keys cost more to insert one by one than a list's. A key
// holds its last value; an undefined one takes it out, as a record's insert.
class CostSet {
public:
    bool isEmpty() const { return entries_.empty(); }
    void insert(const QString& key, const QJsonValue& value)
    {
        const auto at = std::find_if(entries_.begin(), entries_.end(), [&](const auto& e) { return e.first == key; });
        if (value.isUndefined()) {
            if (at != entries_.end())
                entries_.erase(at);
        } else if (at != entries_.end()) {
            at->second = value;
        } else {
            entries_.emplace_back(key, value);
        }
    }
    // The value of `column` in any case; null when none is set.
    const QJsonValue* find(QStringView column) const
    {
        for (const auto& e : entries_)
            if (e.first.compare(column, Qt::CaseInsensitive) == 0)
                return &e.second;
        return nullptr;
    }
    data::RowValues record() const { return data::keyedRecord(std::span(entries_)); }

private:
    std::vector<std::pair<QString, QJsonValue>> entries_;
};

// A title consigned to a video rental costs its rental price less the
// margin. The cost it had is kept as the previous one once a day, unless it
// already stands at that price with a previous cost recorded.
void consignedRentalCost(const LineLayout& in, const data::RowValues& product, CostSet& set)
{
    const double price = number(product, u"PRECOVENDA"_s);
    const double target = shell::TruncateToDecimals(price - price * number(product, u"MARGEMLUCRO"_s) / 100);
    const double cost = number(product, u"PRECOCUSTO"_s);
    const QDate today = QDate::currentDate();
    if (!(number(product, u"PRECOCUSTOANTIGO"_s) != 0 && cost == target)
        && QDate::fromString(text(product, u"ATUALIZADO"_s).left(10), Qt::ISODate) != today) {
        set.insert(u"PrecoCustoAntigo"_s, cost);
        set.insert(u"Atualizado"_s, today.toString(Qt::ISODate));
    }
    double newCost = cost;
    if (in.custoMudaValor && std::isfinite(target)) {
        newCost = target;
        set.insert(u"PrecoCusto"_s, target);
    }
    if (in.compraMudaValor)
        set.insert(u"PrecoCompra"_s, newCost);
}

// The product's cost columns as the row holds them, with what the line
// sets before the cost follows.
ProductCost costOf(const data::RowValues& product, const CostSet& set, double balance)
{
    const auto value = [&](const QString& column) {
        if (const QJsonValue* v = set.find(column))
            return v->isDouble() ? v->toDouble() : v->toString().toDouble();
        return number(product, column);
    };
    const auto date = [&](const QString& column) {
        if (const QJsonValue* v = set.find(column))
            return QDate::fromString(v->toString().left(10), Qt::ISODate);
        return QDate::fromString(text(product, column).left(10), Qt::ISODate);
    };
    ProductCost c;
    // The product's columns by their upper-case names, as its row holds them.
    c.PrecoCusto = value(u"PRECOCUSTO"_s);
    c.CustoMedio = value(u"CUSTOMEDIO"_s);
    c.PrecoCustoAntigo = value(u"PRECOCUSTOANTIGO"_s);
    c.PrecoCompra = value(u"PRECOCOMPRA"_s);
    c.Saldo = balance;
    c.Atualizado = date(u"ATUALIZADO"_s);
    c.Validade = date(u"VALIDADE"_s);
    return c;
}

} // namespace

namespace internal {

// The cost columns that changed, into `set` (a record, or a line's CostSet).
template <class Set>
void changedCosts(const ProductCost& before, const ProductCost& after, Set& set)
{
    const auto n = [&](const QString& column, double was, double is) {
        if (was != is)
            set.insert(column, is);
    };
    const auto d = [&](const QString& column, const QDate& was, const QDate& is) {
        if (was != is)
            set.insert(column, is.isValid() ? QJsonValue(is.toString(Qt::ISODate)) : QJsonValue());
    };
    n(u"PrecoCusto"_s, before.PrecoCusto, after.PrecoCusto);
    n(u"CustoMedio"_s, before.CustoMedio, after.CustoMedio);
    n(u"PrecoCustoAntigo"_s, before.PrecoCustoAntigo, after.PrecoCustoAntigo);
    d(u"Atualizado"_s, before.Atualizado, after.Atualizado);
    d(u"Validade"_s, before.Validade, after.Validade);
}

void costColumns(const ProductCost& before, const ProductCost& after, data::RowValues& set) { changedCosts(before, after, set); }

bool purchaseKindOf(Kind kind) { return kind == Kind::Compra || kind == Kind::CompraConsignada; }

MovementFlow movementFlow(Kind kind)
{
    const int stock = data::documentKind(kind).stock;
    return stock > 0 ? MovementFlow::In : stock < 0 ? MovementFlow::Out : MovementFlow::None;
}

QString serialKey(const QString& factoryCode, int discard)
{
    if (discard >= 1)
        return factoryCode.mid(discard, 30);
    return factoryCode;
}

bool moveStock(db::WriteStatements& w, const QString& recno, double change, const QStringList& alsoSet)
{
    QStringList set = alsoSet;
    if (change != 0)
        set << u"saldo=truncate(coalesce(saldo,0)+("_s + db::sqlNumber(change) + u"),"_s
                   + QString::number(shell::MoneyDecimals()) + u")"_s;
    if (set.isEmpty())
        return w.ok();
    return w.exec(u"update estoque set "_s + set.join(u',') + u" where recno="_s + recno);
}

BatchMove moveBatch(shell::HubContext& hub, db::WriteStatements& w, const QString& company, const QString& code,
                    const QString& batch, const QString& productType, double change)
{
    if (productType == u"Locação"_s || batch.trimmed().isEmpty()
        || hub.sql().IsNetworkTableEmpty(u"validade"_s, u"recno"_s, QString()))
        return BatchMove::Skipped;
    const QString where = u" where empresa="_s + db::quote(company) + u" and codigo="_s + db::quote(code) + u" and lote="_s
                          + db::quote(batch);
    db::Query row(&w.connection());
    if (!row.open(u"select recno from validade"_s + where + u" limit 1 for update"_s)) {
        w.fail(row.lastErrorText(), row.lastErrorNumber());
        return BatchMove::Skipped;
    }
    if (row.isEmpty())
        return BatchMove::Missing;
    if (change != 0)
        w.exec(u"update validade set saldo=truncate(coalesce(saldo,0)+("_s + db::sqlNumber(change) + u"),"_s
               + QString::number(shell::MoneyDecimals()) + u") where recno="_s + row.field(0).asString());
    return BatchMove::Moved;
}

bool batchMissing(shell::HubContext& hub, bool batchesKept, const QString& company, const QString& code, const QString& batch,
                  const QString& productType)
{
    if (productType == u"Locação"_s || batch.trimmed().isEmpty() || !batchesKept)
        return false;
    return firstValue(hub, u"select recno from validade where empresa="_s + db::quote(company) + u" and codigo="_s
                               + db::quote(code) + u" and lote="_s + db::quote(batch) + u" limit 1"_s)
        .isEmpty();
}

QString tableOf(const db::Query& d, const QString& fallback)
{
    // The statements of the last datasets asked, and their tables: a
    // document's lines ask their own and their header's at every line.
    thread_local std::array<std::pair<QString, QString>, 4> seen;
    auto known = std::find_if(seen.begin(), seen.end(), [&](const auto& s) { return s.first == d.sql && !s.first.isNull(); });
    if (known == seen.end()) {
        std::rotate(seen.begin(), seen.end() - 1, seen.end());
        seen.front() = {d.sql, d.sql.section(u" from "_s, 1, 1, QString::SectionCaseInsensitiveSeps).trimmed().section(u' ', 0, 0)};
        known = seen.begin();
    }
    return data::isPlainTableName(known->second) ? known->second : fallback;
}

PurchaseCostInput purchaseCostInput(const db::Query& header, const db::Query& line, const db::Query& product, double goods)
{
    return purchaseCostInput(rowValues(header), rowValues(line), rowValues(product), goods);
}

template <class Header, class Line>
PurchaseCostInput costInputOf(const Header& header, const Line& line, const data::RowValues& product, double goods)
{
    PurchaseCostInput in;
    in.Frete = number(header, u"FRETE"_s);
    in.AcrescimoTotal = number(header, u"ACRESCIMOTOTAL"_s);
    in.DescontoTotal = number(header, u"DESCONTOTOTAL"_s);
    in.Qtde = number(line, u"QTDE"_s);
    in.PrecoVenda = number(line, u"PRECOVENDA"_s);
    in.Total = number(line, u"TOTAL"_s);
    in.IPI = number(line, u"IPI"_s);
    in.Icms = number(line, u"ICMS"_s);
    in.IcmsSubstituicao = number(line, u"ICMSSUBSTITUICAO"_s);
    in.VlDesconto = number(line, u"VLDESCONTO"_s);
    in.VlAcrescimo = number(line, u"VLACRESCIMO"_s);
    in.mva = number(line, u"MVA"_s);
    in.pis = number(product, u"PIS"_s);
    in.cofins = number(product, u"COFINS"_s);
    in.goods = goods;
    return in;
}

PurchaseCostInput purchaseCostInput(const data::RowValues& header, const data::RowValues& line, const data::RowValues& product,
                                    double goods)
{
    return costInputOf(header, line, product, goods);
}

PurchaseCostInput purchaseCostInput(const data::ColumnRow& header, const data::ColumnRow& line, const data::RowValues& product,
                                    double goods)
{
    return costInputOf(header, line, product, goods);
}

QString serverText(const QString& error) { return error.section(u"\r\n"_s, -1).trimmed(); }

std::uint64_t execRow(db::WriteStatements& w, const QString& statement, bool inserting)
{
    if (statement.isEmpty() || !w.exec(statement) || !inserting)
        return 0;
    return w.insertId();
}

QString missingBatchText(shell::HubContext& hub, const QString& company, const QString& code, const QString& batch)
{
    return nickname(hub) + u" Não foi encontrado o Registro de Validade para ["_s + company + u","_s + code + u","_s + batch
           + u"] !!!"_s;
}

namespace {
double numberOf(const QJsonValue& v)
{
    if (v.isDouble())
        return v.toDouble();
    return v.isString() ? shell::ParseFloatText(v.toString()) : 0.0;
}

QString textOf(const QJsonValue& v)
{
    if (v.isString())
        return v.toString();
    if (!v.isDouble())
        return QString();
    return shell::FormatGeneral(v.toDouble());
}
} // namespace

double number(const data::RowValues& row, const QString& column) { return numberOf(row.value(column)); }
double number(const data::ColumnRow& row, const QString& column) { return numberOf(row.value(column)); }

QString text(const data::RowValues& row, const QString& column) { return textOf(row.value(column)); }
QString text(const data::ColumnRow& row, const QString& column) { return textOf(row.value(column)); }

namespace {
// The share columns, in the order of LineFigures.
const QString kShareColumns[] = {u"TOTAL"_s, u"VLIPI"_s, u"MVA"_s, u"ICMSSUBSTITUICAO"_s, u"ICMS"_s,
                                 u"REDUCAOBASE"_s, u"QTDE"_s, u"LUCROPRESUMIDO"_s, u"VLDESCONTO"_s, u"PRECOVENDA"_s};

// The figures each share column fills, in the columns' order.
std::array<double*, std::size(kShareColumns)> figureSlots(LineFigures& f)
{
    return {&f.total, &f.vlipi, &f.mva, &f.st, &f.icms, &f.base, &f.quantity, &f.delivered, &f.discount, &f.price};
}

}

LineFigures lineFigures(const data::ColumnRow& line)
{
    LineFigures f;
    const auto at = figureSlots(f);
    for (size_t i = 0; i < std::size(kShareColumns); ++i)
        *at[i] = number(line, kShareColumns[i]);
    return f;
}

ShareColumns::ShareColumns(const db::Query& d) : d_(d)
{
    // What lineShare and the line's own checks read of another line: a
    // whole row of a long document, read for every line, costs more than the
    // line's own post, and so would finding each column again on every line
    // or making each line a record.
    for (size_t i = 0; i < std::size(kShareColumns); ++i)
        index_[i] = d.isOpen() ? d.fieldIndex(kShareColumns[i]) : -1;
}

LineFigures ShareColumns::at(int position) const
{
    LineFigures f;
    if (!data::holdsRow(d_, position))
        return f;
    const auto at = figureSlots(f);
    // The row found once, each figure read off its stored value.
    const db::Row* row = position < 0 ? d_.currentRow() : d_.rowAt(position);
    for (size_t i = 0; i < std::size(kShareColumns); ++i) {
        if (index_[i] < 0 || !row || size_t(index_[i]) >= row->size() || (*row)[size_t(index_[i])].null)
            continue;
        const db::Field field(&d_, index_[i], position);
        *at[i] = field.kind() == db::FieldKind::Integer || field.kind() == db::FieldKind::Float
                     ? field.asFloat()
                     : shell::ParseFloatText(data::columnValue(field).toString());
    }
    return f;
}

const db::Row* ShareColumns::rowAt(int position) const
{
    return !data::holdsRow(d_, position) ? nullptr : position < 0 ? d_.currentRow() : d_.rowAt(position);
}

LineFigures KnownShares::at(const ShareColumns& columns, int position)
{
    const db::Row* row = columns.rowAt(position);
    if (position < 0 || !row)
        return columns.at(position);
    if (dataset_ != &columns.d_ || !std::equal(std::begin(index_), std::end(index_), std::begin(columns.index_))) {
        dataset_ = &columns.d_;
        std::copy(std::begin(columns.index_), std::end(columns.index_), std::begin(index_));
        rows_.clear();
    }
    if (rows_.size() <= size_t(position))
        rows_.resize(size_t(position) + 1);
    Known& known = rows_[size_t(position)];
    static const db::Value none;
    const auto valueOf = [&](size_t i) -> const db::Value& {
        return index_[i] < 0 || size_t(index_[i]) >= row->size() ? none : (*row)[size_t(index_[i])];
    };
    bool kept = true;
    for (size_t i = 0; i < std::size(known.values) && kept; ++i) {
        const db::Value& v = valueOf(i);
        const db::Value& k = known.values[i];
        kept = v.null == k.null && v.bytes.size() == k.bytes.size() && v.bytes.constData() == k.bytes.constData();
    }
    if (!kept) {
        known.figures = columns.at(position);
        for (size_t i = 0; i < std::size(known.values); ++i)
            known.values[i] = valueOf(i);
    }
    return known.figures;
}

LineSums lineShare(Kind kind, bool retained, const data::ColumnRow& line) { return lineShare(kind, retained, lineFigures(line)); }

LineSums lineShare(Kind kind, bool retained, const LineFigures& line)
{
    const double t = line.total, vlipi = line.vlipi, mva = line.mva;
    const double st = line.st, icms = line.icms, base = line.base;
    LineSums s;
    s.quantity = line.quantity;
    s.delivered = line.delivered;
    s.itemDiscounts = line.discount * s.quantity;
    s.ipi = vlipi;
    if (!purchaseKindOf(kind)) {
        double tax = 0;
        if (st > 0)
            tax = retained && mva > 0 ? st * ((t + vlipi) + (t + vlipi) * mva) / 100 - icms * (t - t * base / 100) / 100
                                      : st * (t + t * mva) / 100;
        s.total = t + tax + vlipi;
    } else if (retained && mva > 0) {
        const double own = base > 0 ? icms * (t - t * base / 100) / 100 : icms * t / 100;
        s.total = st * (t + vlipi) * (1 + mva) / 100 - own + t + vlipi;
    } else {
        s.total = t + vlipi + t * st / 100;
    }
    return s;
}

double sellerPercent(shell::HubContext& hub, const QString& name)
{
    if (name.trimmed().isEmpty())
        return 0;
    return shell::ParseFloatText(
        firstValue(hub, u"select percentual from vendedor where Nome="_s + db::quote(name.trimmed()) + u" limit 0,1"_s));
}

template <class Header>
data::RowValues totalsOf(Kind kind, const Header& header, const LineSums& sums, bool abateDesconto, double sellerCommission)
{
    data::RowValues set;
    // 8. The commission less the discounts, worked from the salesperson's
    // own percentage: the header's holds what the last write took off.
    const double discount = number(header, u"DESCONTOTOTAL"_s) + sums.itemDiscounts;
    double commission = abateDesconto && sellerCommission > 0 ? sellerCommission : number(header, u"COMISSAO"_s);
    const double base = sums.total - sums.ipi;
    if (discount > 0 && abateDesconto && commission > 0 && base != 0) {
        const double share = discount * 100 / base;
        if (std::isfinite(share))
            commission -= commission * share / 100;
    }
    if (header.contains(u"COMISSAO"_s) && commission != number(header, u"COMISSAO"_s))
        set.insert(u"COMISSAO"_s, commission);
    if (header.contains(u"VLCOMISSAO"_s) && std::isfinite(commission * base / 100)
        && number(header, u"VLCOMISSAO"_s) != commission * base / 100)
        set.insert(u"VLCOMISSAO"_s, commission * base / 100);
    // 9. An expedition is complete when every line is delivered.
    if (kind == Kind::Expedicao && header.contains(u"SERIE"_s)) {
        const QString mark = sums.quantity == sums.delivered ? u"OK"_s : QString();
        if (text(header, u"SERIE"_s) != mark)
            set.insert(u"SERIE"_s, mark);
    }
    // 10.
    const double total = sums.total + number(header, u"ACRESCIMOTOTAL"_s) - number(header, u"DESCONTOTOTAL"_s);
    if (header.contains(u"TOTAL"_s) && (header.value(u"TOTAL"_s).isNull() || number(header, u"TOTAL"_s) != total))
        set.insert(u"TOTAL"_s, total);
    return set;
}

data::RowValues headerTotals(Kind kind, const data::RowValues& header, const LineSums& sums, bool abateDesconto,
                             double sellerCommission)
{
    return totalsOf(kind, header, sums, abateDesconto, sellerCommission);
}

data::RowValues headerTotals(Kind kind, const data::ColumnRow& header, const LineSums& sums, bool abateDesconto,
                             double sellerCommission)
{
    return totalsOf(kind, header, sums, abateDesconto, sellerCommission);
}

namespace {
// Changed columns matched by their upper-case names (upperName), a plain
// ASCII name compared as it stands, with no upper-case copy made of it.
class ChangedNames {
public:
    explicit ChangedNames(const QStringList& names)
    {
        names_.reserve(size_t(names.size()));
        for (const QString& name : names) {
            const bool ascii = std::all_of(name.begin(), name.end(), [](QChar c) { return c.unicode() < 0x80; });
            names_.push_back({ascii ? name : upperName(name), ascii});
        }
    }
    bool contains(const QString& upper) const
    {
        return std::any_of(names_.begin(), names_.end(), [&](const Name& n) {
            if (n.name.size() != upper.size())
                return false;
            if (!n.ascii)
                return n.name == upper;
            const QChar* a = n.name.constData();
            const QChar* b = upper.constData();
            for (qsizetype i = 0; i < upper.size(); ++i) {
                const char16_t c = a[i].unicode();
                if ((char16_t(c - u'a') < 26 ? char16_t(c - 32) : c) != b[i].unicode())
                    return false;
            }
            return true;
        });
    }

private:
    struct Name {
        QString name;  // as given when plain ASCII, else upper-cased
        bool ascii;
    };
    std::vector<Name> names_;
};
} // namespace

data::LineRecord layOutLine(const LineLayout& in, const data::RowValues& product)
{
    const Kind kind = in.kind;
    const LineFacts& f = in.facts;
    data::ColumnRow line = in.line;
    QStringList changed = in.changed;
    const auto put = [&](const QString& column, const QJsonValue& value) {
        QJsonValue* at = line.find(column);
        if (!at)
            return;
        const QJsonValue was = *at;
        const bool same = was.isDouble() && value.isDouble() ? was.toDouble() == value.toDouble() : was == value;
        *at = value;
        if (!same && !changed.contains(column, Qt::CaseInsensitive))
            changed << column;
    };
    const double qtde = number(line, u"QTDE"_s);
    const QString seller = text(line, u"VENDEDOR"_s);

    // 10. The long description.
    if (line.contains(u"DETALHADA"_s) && text(line, u"DETALHADA"_s).trimmed().isEmpty()) {
        const QString factory = text(line, u"CODIGOFORNECEDOR"_s);
        put(u"DETALHADA"_s, !factory.isEmpty() && in.barcodeInNote
                                ? text(f.product, u"DETALHADA"_s).trimmed() + u" ("_s + factory + u")"_s
                                : text(line, u"DESCRICAO"_s).trimmed());
    }
    // 14. The product's own commission.
    if (!seller.isEmpty()) {
        if (number(f.product, u"COMISSAOPRODUTO"_s) > 0 && text(in.header, u"VENDEDOR"_s) != seller)
            put(u"COMISSAO"_s, number(f.product, u"COMISSAOPRODUTO"_s));
        if (number(f.product, u"COMISSAOVALORPRODUTO"_s) > 0) {
            put(u"VLCOMISSAO"_s, qtde * number(f.product, u"COMISSAOVALORPRODUTO"_s));
            if (number(line, u"TOTAL"_s) > 0)
                put(u"COMISSAO"_s, number(line, u"VLCOMISSAO"_s) * 100 / number(line, u"TOTAL"_s));
        }
    }
    // 15. Discount and surcharge as rates and amounts of one unit.
    const double price = number(line, u"PRECOVENDA"_s);
    if (number(line, u"VLDESCONTO"_s) > 0 && price > 0)
        put(u"DESCONTO"_s, number(line, u"VLDESCONTO"_s) * 100 / price);
    else if (price > 0)
        put(u"VLDESCONTO"_s, price * number(line, u"DESCONTO"_s) / 100);
    put(u"VLACRESCIMO"_s, price * number(line, u"ACRESCIMO"_s) / 100);
    // 16. Company, date and kind of the header.
    put(u"EMPRESA"_s, text(in.header, u"EMPRESA"_s));
    if (!in.header.value(u"DATA"_s).isNull() && text(line, u"DATA"_s) != text(in.header, u"DATA"_s))
        put(u"DATA"_s, in.header.value(u"DATA"_s));
    const QString headerKind = text(in.header, u"TIPO"_s);
    put(u"TIPO"_s, headerKind.isEmpty() ? kindCode(kind) : headerKind);
    // 17. The total, but a purchase keeps what was typed.
    if (!purchaseKindOf(kind)) {
        const double net = price - price * number(line, u"DESCONTO"_s) / 100 + price * number(line, u"ACRESCIMO"_s) / 100;
        put(u"TOTAL"_s, shell::TruncateToDecimals(qtde * net));
    }
    const double total = number(line, u"TOTAL"_s);
    // 18-19. IPI and commission amounts.
    if (number(line, u"IPI"_s) > 0)
        put(u"VLIPI"_s, total * number(line, u"IPI"_s) / 100);
    else if (number(line, u"VLIPI"_s) > 0 && total > 0)
        put(u"IPI"_s, number(line, u"VLIPI"_s) / total * 100);
    else
        put(u"VLIPI"_s, QJsonValue());
    if (number(line, u"COMISSAO"_s) > 0)
        put(u"VLCOMISSAO"_s, total * number(line, u"COMISSAO"_s) / 100);
    // A batch the stock company does not hold is left off the line.
    if (f.batchLeftOff)
        put(u"LOTE"_s, QString());

    data::LineRecord r;
    r.table = in.table;
    r.recno = text(line, u"RECNO"_s);
    // The changed columns the line holds, but its recno: the line's row
    // less the others (fewer to take out than to put in).
    const ChangedNames written(changed);
    r.row = line.record([&](const QString& key) { return key != u"RECNO"_s && written.contains(key); });

    // What the line moves, by the way the kind moves stock.
    const MovementFlow flow = movementFlow(kind);
    const QString itemCode = text(line, u"CODIGO"_s);
    const QString batch = text(line, u"LOTE"_s);
    const QString factory = text(line, u"CODIGOFORNECEDOR"_s);
    const double change = (qtde - f.previous) * f.relacao;
    const bool found = f.productFound && !product.isEmpty();
    const QString stockCompany = found ? text(product, u"EMPRESA"_s) : f.stockCompany;
    // A bought batch makes its row first: the batch table then keeps rows.
    const bool batchBought = !batch.trimmed().isEmpty() && purchaseKindOf(kind);
    const bool batchMoves = (f.batchesKept || batchBought) && !batch.trimmed().isEmpty() && f.productType != u"Locação"_s;
    CostSet set;
    if (batchBought)
        r.lotes.append(data::keyedRecord({{u"empresa"_s, f.stockCompany}, {u"codigo"_s, itemCode}, {u"lote"_s, batch}, {u"qtde"_s, 0},
                                          {u"cria"_s, true}}));
    if (flow == MovementFlow::In) {
        if (kind == Kind::Compra && in.alteraFornecedor) {
            const data::RowValues supplier{{u"fornecedor"_s, text(in.header, u"CLIENTE"_s)},
                                           {u"atualizado"_s, in.workingDate.toString(Qt::ISODate)}};
            if (in.visibleCompanies.isEmpty())
                r.changes.push_back({u"estoque"_s, {{u"codigo"_s, itemCode}}, {}, supplier});
            for (const QString& company : in.visibleCompanies)
                r.changes.push_back({u"estoque"_s, {{u"codigo"_s, itemCode}, {u"Empresa"_s, company}}, {}, supplier});
        }
        // A consigned title coming back is in stock again under its serial.
        if (kind == Kind::DevolucaoConsignada && !factory.isEmpty() && !f.serialBroughtIn.isEmpty() && !f.serialHeld)
            r.inserts.push_back({u"serie"_s,
                                 {{{u"empresa"_s, f.stockCompany}, {u"codigobarra"_s, factory}, {u"codigo"_s, itemCode},
                                   {u"numero"_s, f.serialBroughtIn}}},
                                 {u"empresa"_s, u"codigo"_s, u"codigobarra"_s}});
        if (found && !f.service) {
            if (kind == Kind::Compra)
                set.insert(u"Validade"_s, in.header.value(u"DATA"_s));
            if (number(line, u"IPI"_s) > 0)
                set.insert(u"IPI"_s, number(line, u"IPI"_s));
            if (in.compraMudaValor && (kind == Kind::Compra || kind == Kind::EntradaInterno) && f.relacao > 0) {
                const double p = number(line, u"PRECOVENDA"_s);
                const double bought = shell::RoundByPrecision(4, (p - p * number(line, u"DESCONTO"_s) / 100) / f.relacao);
                if (std::isfinite(bought))
                    set.insert(u"PrecoCompra"_s, bought);
            }
            if (kind == Kind::CompraConsignada && in.rentalConsignment)
                consignedRentalCost(in, product, set);
        }
    }
    if (flow != MovementFlow::None && found && !f.service) {
        r.estoque.append(data::keyedRecord({{u"codigo"_s, itemCode}, {u"empresa"_s, stockCompany}, {u"qtde"_s, change},
                                            {u"casas"_s, in.decimals}}));
        if (batchMoves)
            r.lotes.append(data::keyedRecord({{u"empresa"_s, stockCompany}, {u"codigo"_s, itemCode}, {u"lote"_s, batch},
                                              {u"qtde"_s, change}, {u"casas"_s, in.decimals}}));
    }
    if (flow == MovementFlow::Out && found) {
        const QString key = serialKey(factory, in.serialDiscard);
        if (!key.isEmpty())
            r.changes.push_back({u"serie"_s, {{u"empresa"_s, stockCompany}, {u"codigobarra"_s, key}}, {}, {}, {}, {}, true});
    }
    // The cost of a bought unit, against the balance this purchase brings.
    if (kind == Kind::Compra && in.custoMudaValor && found && !f.service) {
        PurchaseCostInput cost = purchaseCostInput(in.header, line, product, f.otherGoods + qtde * number(line, u"PRECOVENDA"_s));
        if (f.relacao != 1.0 || text(line, u"UNIDADE"_s) != text(product, u"UNIDADE"_s))
            cost.relacao = f.relacao;
        if (const std::optional<double> unitCost = CalculaNovoCusto(cost)) {
            CostUpdate u;
            u.caller = CostCaller::ItemPost;
            u.newCost = *unitCost;
            u.quantity = qtde * f.relacao;
            u.itemPrice = cost.PrecoVenda;
            u.itemDate = QDate::fromString(text(line, u"DATA"_s).left(10), Qt::ISODate);
            u.workingDate = in.workingDate;
            u.balanceMethod = in.balanceMethod;
            u.costFollows = true;
            u.postedQuantity = f.previous * f.relacao;
            const double balance = std::trunc((number(product, u"SALDO"_s) + change) * std::pow(10.0, in.decimals) + 1e-9)
                                   / std::pow(10.0, in.decimals);
            const ProductCost before = costOf(product, set, balance);
            changedCosts(before, applyNewCost(before, u), set);
            if (in.recipes)
                set.insert(u"kitprima"_s, *unitCost);
        }
    }
    if (!set.isEmpty()) {
        set.insert(u"codigo"_s, itemCode);
        set.insert(u"empresa"_s, stockCompany);
        r.custos.push_back(set.record());
    }

    // The header's new totals, where they changed.
    if (const QString headerRecno = text(in.header, u"RECNO"_s); !headerRecno.isEmpty()) {
        LineSums sums = f.otherSums;
        sums += lineShare(kind, in.retainedIcms, line);
        const data::RowValues totals = headerTotals(kind, in.header, sums, in.abateDesconto, in.sellerCommission);
        if (!totals.isEmpty())
            r.changes.push_back({in.headerTable, data::keyedRecord({{u"recno"_s, headerRecno}}), {}, totals});
    }
    return r;
}

} // namespace internal

// ------------------------------------------------------------------ before the row is written

void TEstoqueArq::VendaDetBeforePost(db::Query& d)
{
    p_->line = {};
    p_->batchMade.clear();
    p_->serialCounted = false;
    p_->itemWarnings.clear();
    const Kind kind = screen_.kind();
    const QString code = kindCode(kind);
    db::Query& venda = Venda();
    const bool inserting = d.state() == db::DatasetState::Insert;
    const auto stop = [&](const QString& text, const QString& focus = QString(), const QString& caption = kIncorrect) {
        say(text, caption, ui::clRed);
        if (!focus.isEmpty())
            screen_.focusGrid(MovementScreen::Grid::Items, focus, true);
        ui::quietAbort();
    };
    const auto stopAndTidy = [&](const QString& text) {
        say(text, kIncorrect, ui::clRed);
        Cancel(d);
        ui::quietAbort();
    };
    // The other lines of the document, as the screen holds them.
    LineSums others;
    double otherTotal = 0, otherGoods = 0;
    const int current = d.recNo() - 1;
    const bool retained = shell::cfg::isOn(hub_, shell::cfg::networkOption::CalcularIcmsRetido);
    const ShareColumns shares(d);
    const int tipoAt = d.fieldIndex(u"TIPO"_s);
    for (int i = 0; i < d.recordCount(); ++i) {
        // A struck-out line counts in no total.
        if (i == current || (tipoAt >= 0 && isStruckTipo(db::Field(&d, tipoAt, i).asString())))
            continue;
        const LineFigures other = p_->shares.at(shares, i);
        others += lineShare(kind, retained, other);
        otherTotal += other.total;
        otherGoods += other.quantity * other.price;
    }

    // 1-2. History and a typed code are not changed here.
    if (screen_.historyShown()) {
        say(u"Não é Permitido alterar Histórico !!!"_s, kIncorrect, ui::clRed);
        d.cancel();
        ui::quietAbort();
    }
    const QString changedCode = u"Não é Permitido alterar um Código Digitado !!! Exclua o Registro e inclua Outro."_s;
    if (!inserting && !txt(d, u"CODIGO"_s).isEmpty() && txt(d, u"CODIGO"_s) != remembered.CodigoAnterior) {
        say(changedCode, kIncorrect, ui::clRed);
        d.cancel();
        ui::quietAbort();
    }
    // 3. A return reaches at most a share of the customer's last sale.
    const double returnShare = shell::ParseFloatText(shell::cfg::text(hub_.settings, shell::cfg::percentualdevolucaoconsignacao));
    if (returnShare != 0 && (kind == Kind::DevolucaoConsignada || kind == Kind::DevolucaoCliente)) {
        db::Query last(&hub_.ZivaraRede);
        if (firstRow(hub_, last, u"select total,numero,tipo from venda where "_s + data::kindIn({Kind::Venda}) + u" and cliente="_s
                                     + db::quote(txt(venda, u"CLIENTE"_s)) + u" order by numero desc limit 1"_s)) {
            const double lastTotal = num(last, u"total"_s);
            if (lastTotal > 0 && num(venda, u"TOTAL"_s) + num(d, u"TOTAL"_s) > returnShare * lastTotal / 100) {
                say(u"O total da Devolução não pode exceder "_s + shell::FormatGeneral(returnShare) + u" % da última venda "_s
                        + txt(last, u"numero"_s) + u" R$ "_s + shell::FormatNumberText(lastTotal, 2),
                    u"Atenção !!!"_s, ui::clRed);
                Cancel(d);
                ui::quietAbort();
            }
        }
    }
    // 4-5. Nor a typed factory code or description.
    if (!inserting && !txt(d, u"CODIGOFORNECEDOR"_s).isEmpty()
        && txt(d, u"CODIGOFORNECEDOR"_s) != remembered.CodigoFornecedorAnterior)
        stopAndTidy(changedCode);
    if (!inserting && !txt(d, u"DESCRICAO"_s).isEmpty() && txt(d, u"DESCRICAO"_s) != remembered.DescricaoAnterior)
        stopAndTidy(u"Não é Permitido alterar uma Descrição já Digitado !!! Exclua o Registro e inclua Outro."_s);
    // 6. Quantity.
    const double qtde = num(d, u"QTDE"_s);
    if (!(qtde > 0))
        stop(u"Quantidade do Produto tem que ser Maior ou Igual a 1 !!!"_s, u"QTDE"_s);
    // 7. The counter registering its sales here needs the CFOP.
    if (shell::cfg::text(hub_.settings, shell::cfg::SistemaStatus) == u"PAD"_s && txt(d, u"NATUREZA"_s).isEmpty() && txt(venda, u"NATUREZA"_s).isEmpty()) {
        say(u"A Natureza não pode ficar em Branco !!!"_s, u"Atenção"_s, ui::clRed, u"ERRO"_s);
        ui::quietAbort();
    }
    // 8. The product of the header's company.
    const QString company = txt(venda, u"EMPRESA"_s);
    // One read by the code: the description is read apart only when the
    // code's product does not bear it as typed.
    db::Query product(&hub_.ZivaraRede);
    const QString description = txt(d, u"DESCRICAO"_s), typedCode = txt(d, u"CODIGO"_s);
    if (description.isEmpty())
        stop(u"Descrição do Produto não pode Ficar em Branco !!!"_s);
    const bool substitution =
        kind == Kind::Venda || (kind == Kind::Compra && shell::cfg::isOn(hub_, shell::cfg::networkOption::metodocalculoicmssubstituicao));
    const QString productColumns =
        checkedProductColumns(kind, shell::cfg::isOn(hub_, shell::cfg::networkOption::NotaFiscalCodigoBarra), substitution,
                              !txt(d, u"VENDEDOR"_s).isEmpty());
    const bool codeFound =
        !typedCode.isEmpty() && locateProduct(hub_, product, u"Codigo"_s, typedCode, company, productColumns, productRowsRead(kind));
    if (!(codeFound && txt(product, u"DESCRICAO"_s) == description)) {
        db::Query described(&hub_.ZivaraRede);
        if (!locateProduct(hub_, described, u"Descricao"_s, description, company))
            stop(u"Descrição de Produto não Existe !!!"_s);
    }
    if (typedCode.isEmpty())
        stop(u"Código do Produto não pode Ficar em Branco !!!"_s);
    if (!codeFound)
        stop(u"Código de Produto não Existe !!!"_s);
    // 9. A consignment line never falls below what came back of it.
    if (kind == Kind::VendaConsignada && !txt(d, u"RECNO"_s).isEmpty()) {
        // What every linked document brought back of it.
        const QString linked = linkedDocuments(txt(venda, u"DESTINATARIO"_s));
        const double returned = linked.isEmpty() ? 0
                                                 : shell::ParseFloatText(firstValue(
                                                       hub_, u"select sum(qtde) from vendadet where numero in ("_s + linked
                                                                 + u") and classificacaofiscal="_s + db::quote(txt(d, u"RECNO"_s))));
        if (returned > 0 && returned > qtde)
            stop(nickname(hub_) + u" quantidade ["_s + shell::FormatGeneral(qtde) + u"] não pode ser menor que o devolvido ["_s
                 + shell::FormatGeneral(returned) + u"] !!!"_s);
    }
    // 11. The customer's credit with the whole document.
    if (data::documentKind(kind).chargesCustomer())
        creditCheck(txt(venda, u"CLIENTE"_s), otherTotal + num(d, u"TOTAL"_s), false);
    // 12. The salesperson is one of the staff.
    const QString seller = txt(d, u"VENDEDOR"_s);
    if (screen_.columnShown(d, u"VENDEDOR"_s) && !seller.isEmpty()
        && firstValue(hub_, u"select Nome from vendedor where Nome="_s + db::quote(seller) + u" limit 1"_s).isEmpty())
        stop(u"Funcionário não Cadastrado !!!"_s);
    // 13. The unit and its relation to the product's.
    const QString unit = txt(d, u"UNIDADE"_s), productUnit = txt(product, u"UNIDADE"_s);
    const std::optional<internal::DocumentUnit> registered = documentUnit(unit);
    if (!registered)
        stop(nickname(hub_) + u", "_s + stock::unitNotRegisteredText(unit), u"UNIDADE"_s);
    const internal::DocumentUnit& unitRow = *registered;
    const bool otherUnit = unit != productUnit;
    if (otherUnit && unitRow.unidade != productUnit)
        stop(stock::unitConflictText(unit, unitRow.unidade, productUnit));
    const double relacao = otherUnit ? unitRow.relacao : 1.0;
    // 20. Not below the product's minimum price, at the total the line takes.
    double total = num(d, u"TOTAL"_s);
    if (!purchaseKindOf(kind)) {
        const double price = num(d, u"PRECOVENDA"_s);
        const double net = price - price * num(d, u"DESCONTO"_s) / 100 + price * num(d, u"ACRESCIMO"_s) / 100;
        total = shell::TruncateToDecimals(qtde * net);
    }
    const double minimum = num(product, u"PRECOMINIMO"_s);
    if (minimum > 0 && oneOf(kind, {Kind::OS, Kind::Venda, Kind::Orcamento, Kind::Pedido, Kind::VendaConsignada, Kind::PrePedido})
        && minimum > shell::TruncateToDecimals(total / qtde))
        stop(u"O Valor unitário do Produto ["_s + shell::FormatNumberText(total / qtde, 4)
                 + u"] está menor que o mínimo definido no Cadastro de Estoque que é ["_s
                 + shell::FormatNumberText(minimum, shell::MoneyDecimals()) + u"] !!!"_s,
             u"PRECOVENDA"_s, u"Atenção !!!"_s);
    // 22. Warnings on what the substitution tax needs.
    if (substitution && txt(product, u"COBRARICMSSUBSTITUICAO"_s) == u"T"_s)
        substitutionWarnings(kind);

    // What the layout reads: the stock company's product, its batch, what
    // the other lines add up to.
    LineFacts& f = p_->line;
    f.relacao = relacao;
    f.previous = inserting ? 0.0 : remembered.QtdeAnterior;
    f.product = namedValues(product, {u"DETALHADA"_s, u"COMISSAOPRODUTO"_s, u"COMISSAOVALORPRODUTO"_s});
    f.otherSums = others;
    f.otherGoods = otherGoods;
    // The line takes the header's company (step 16 of its layout).
    const QString lineCompany = d.hasField(u"EMPRESA"_s) ? company : QString();
    f.stockCompany = lineCompany.isEmpty() ? txt(d, u"EMPRESABAIXA"_s) : lineCompany;
    const QString itemCode = txt(d, u"CODIGO"_s);
    // The stock company's product is the one read above when the line is of
    // the header's company.
    const bool sameCompany = f.stockCompany == company;
    std::optional<db::Query> other;
    if (!sameCompany)
        other.emplace(&hub_.ZivaraRede);
    const db::Query& stocked = sameCompany ? product : *other;
    f.productFound =
        sameCompany || locateProduct(hub_, *other, u"Codigo"_s, itemCode, f.stockCompany, productColumns, productRowsRead(kind));
    if (f.productFound)
        f.stocked = data::columnRow(stocked);
    f.stockedAlone = f.productFound && productRowsRead(kind) > 1 && stocked.recordCount() == 1;
    f.service = f.productFound && isService(stocked);
    f.productType = f.productFound ? txt(stocked, u"TIPOPRODUTO"_s) : QString();
    f.batchesKept = batchesKept();
    const QString batch = txt(d, u"LOTE"_s);
    if (f.productFound && !f.service && movementFlow(kind) != MovementFlow::None && !purchaseKindOf(kind)
        && batchMissing(hub_, f.batchesKept, f.stockCompany, itemCode, batch, f.productType)) {
        p_->itemWarnings << missingBatchText(hub_, f.stockCompany, itemCode, batch);
        f.batchLeftOff = true;
    }
    const QString factory = txt(d, u"CODIGOFORNECEDOR"_s);
    if (kind == Kind::DevolucaoConsignada && !factory.isEmpty()) {
        f.serialBroughtIn = firstValue(hub_, u"select numero from seriecp where codigobarra="_s + db::quote(factory)
                                                 + u" and empresa="_s + db::quote(f.stockCompany) + u" limit 1"_s);
        f.serialHeld = !firstValue(hub_, u"select 1 from serie where empresa="_s + db::quote(f.stockCompany) + u" and codigo="_s
                                             + db::quote(itemCode) + u" and codigobarra="_s + db::quote(factory) + u" limit 1"_s)
                            .isEmpty();
    }
    p_->itemWhat = txt(venda, u"NUMERO"_s) + u" "_s + itemCode + u" "_s + txt(d, u"DESCRICAO"_s);
}

std::optional<internal::DocumentUnit> TEstoqueArq::documentUnit(const QString& unit)
{
    keepReadsOf(txt(Venda(), u"CLIENTE"_s));
    const auto known = p_->reads.units.constFind(unit);
    if (known != p_->reads.units.cend())
        return *known;
    db::Query row(&hub_.ZivaraRede);
    if (!firstRow(hub_, row, u"select unidade,relacao from unidade where descricao="_s + db::quote(unit) + u" limit 1"_s))
        return std::nullopt;
    return p_->reads.units[unit] = {.unidade = txt(row, u"unidade"_s), .relacao = num(row, u"relacao"_s)};
}

bool TEstoqueArq::batchesKept()
{
    keepReadsOf(txt(Venda(), u"CLIENTE"_s));
    if (!p_->reads.batchesKept)
        p_->reads.batchesKept = !hub_.sql().IsNetworkTableEmpty(u"validade"_s, u"recno"_s, QString());
    return *p_->reads.batchesKept;
}

void TEstoqueArq::substitutionWarnings(Kind kind)
{
    QString stateName = shell::cfg::text(hub_.settings, shell::cfg::EstadoEmpresa);
    if (stateName.trimmed().isEmpty()) {
        const bool supplier = kind == Kind::Compra;
        state.EstadoCliente = firstValue(hub_, (supplier ? u"select estado from fornec where fantasia="_s
                                                         : u"select estado from cliente where fantasia="_s)
                                                   + db::quote(txt(Venda(), u"CLIENTE"_s)) + u" limit 1"_s);
        say(nickname(hub_) + u" o estado da sua empresa está em branco, entre na função de configuração e defina, "_s
                + (supplier ? u"vou assumir o estado do fornecedor [ "_s : u"vou assumir o estado do cliente [ "_s)
                + state.EstadoCliente + u" ] !!!"_s,
            u"Atenção"_s, ui::clYellow);
        stateName = state.EstadoCliente;
    }
    db::Query row(&hub_.ZivaraRede);
    const QString lead = nickname(hub_) + u" o valor do "_s;
    const QString cannot = u"] está zerado não será possível calcular o icms substituição !!!"_s;
    if (!firstRow(hub_, row, u"select mva,icmscompra from estado where descricao="_s + db::quote(stateName) + u" limit 1"_s))
        say(nickname(hub_) + u" o estado ["_s + stateName
                + u"] não foi encontrado na tabela de estados não será possível calcular o icms substituição !!!"_s,
            u"Atenção"_s, ui::clYellow);
    else if (num(row, u"mva"_s) == 0)
        say(lead + u"MVA para o estado ["_s + stateName + cannot, u"Atenção"_s, ui::clYellow);
    else if (num(row, u"icmscompra"_s) == 0)
        say(lead + u"Icms compra para o estado ["_s + stateName + cannot, u"Atenção"_s, ui::clYellow);
}

// ------------------------------------------------------------------ the write of the row

std::uint64_t TEstoqueArq::writeLine(db::Query& d)
{
    const Kind kind = screen_.kind();
    db::Query& venda = Venda();
    LineLayout in;
    in.kind = kind;
    in.table = tableOf(d, state.TabelaDetalhe);
    in.changed = d.changedFields();
    // The line's columns its layout reads or sets, and those the user
    // changed: the columns its write may hold.
    static const QStringList laidOut{u"ACRESCIMO"_s, u"CODIGO"_s, u"CODIGOFORNECEDOR"_s, u"COMISSAO"_s, u"DATA"_s,
                                     u"DESCONTO"_s, u"DESCRICAO"_s, u"DETALHADA"_s, u"EMPRESA"_s, u"IPI"_s, u"LOTE"_s,
                                     u"PRECOVENDA"_s, u"QTDE"_s, u"RECNO"_s, u"TIPO"_s, u"TOTAL"_s, u"UNIDADE"_s,
                                     u"VENDEDOR"_s, u"VLACRESCIMO"_s, u"VLCOMISSAO"_s, u"VLDESCONTO"_s, u"VLIPI"_s,
                                     u"MVA"_s, u"ICMS"_s, u"ICMSSUBSTITUICAO"_s, u"REDUCAOBASE"_s, u"LUCROPRESUMIDO"_s};
    QStringList columns = laidOut;
    for (const QString& column : std::as_const(in.changed))
        if (const QString upper = upperName(column); !laidOut.contains(upper))
            columns << upper;
    in.line = data::NamedColumns(d, columns).row();
    // The header's columns its lines' layout reads.
    in.header = data::NamedColumns(venda, {u"RECNO"_s, u"EMPRESA"_s, u"DATA"_s, u"TIPO"_s, u"CLIENTE"_s, u"VENDEDOR"_s,
                                           u"FRETE"_s, u"ACRESCIMOTOTAL"_s, u"DESCONTOTOTAL"_s, u"COMISSAO"_s,
                                           u"VLCOMISSAO"_s, u"SERIE"_s, u"TOTAL"_s})
                    .row();
    in.headerTable = tableOf(venda, state.TabelaCabecalho);
    in.facts = p_->line;
    in.compraMudaValor = shell::cfg::isOn(hub_, shell::cfg::networkOption::compramudavalor);
    in.custoMudaValor = shell::cfg::isOn(hub_, shell::cfg::networkOption::CustoMudaValor);
    in.alteraFornecedor = shell::cfg::isOn(hub_, shell::cfg::networkOption::compraalteraestoquefornecedor);
    in.balanceMethod = shell::cfg::isOn(hub_, shell::cfg::networkOption::metodocalculocustomedio);
    in.rentalConsignment = shell::cfg::text(hub_.settings, shell::cfg::NomeModulo) == u"CINELAR"_s;
    in.barcodeInNote = shell::cfg::isOn(hub_, shell::cfg::networkOption::NotaFiscalCodigoBarra);
    in.retainedIcms = shell::cfg::isOn(hub_, shell::cfg::networkOption::CalcularIcmsRetido);
    in.abateDesconto = shell::cfg::isOn(hub_, shell::cfg::networkOption::AbateDescontoComissao);
    if (in.abateDesconto)
        in.sellerCommission = sellerPercent(hub_, text(in.header, u"VENDEDOR"_s));
    in.recipes = !remembered.KitPrimaVazia;
    in.serialDiscard = int(shell::ParseIntegerText(shell::cfg::text(hub_.settings, shell::cfg::DescartarDigitos)));
    in.decimals = shell::MoneyDecimals();
    in.workingDate = shell::ParseDateText(shell::cfg::text(hub_.settings, shell::cfg::DataDisplay));
    if (shell::cfg::text(hub_.settings, shell::cfg::MultiEmpresa) == u"S"_s && !data::moduleOf(hub_).FiltroEmpresaVisivel.isEmpty())
        in.visibleCompanies = data::moduleOf(hub_).EmpresaGrupo;
    // A line whose layout sets the product's costs from its balance and
    // costs reads the stock company's product for update, in code order as
    // every writer of stock reads it, and is laid out against it. Any other
    // line moves the balance by its own quantity in the write, and is laid
    // out against the product as its checks read it.
    const bool costed = !in.facts.service && ((kind == Kind::Compra && in.custoMudaValor)
                                              || (kind == Kind::CompraConsignada && in.rentalConsignment));
    // The row locked is the one the checks read: of the stock company, or,
    // for a line of none, of the company the checks found it in.
    std::vector<data::RowLock> locks;
    if (in.facts.productFound && costed)
        locks.push_back({u"estoque"_s,
                         data::keyedRecord({{u"codigo"_s, text(in.line, u"CODIGO"_s)},
                                            {u"empresa"_s, in.facts.stockCompany.isEmpty() ? in.facts.stocked.value(u"EMPRESA"_s)
                                                                                            : QJsonValue(in.facts.stockCompany)}}),
                         lockedProductColumns(kind), checkedProduct(in.facts.stocked, in.facts.stockedAlone, kind)});
    data::LineRecord laid;
    data::PostResult result;
    db::crashPoint("movimento.inicio");
    const bool written = data::post(
        data::moduleOf(hub_), data::documentKind(kind), locks,
        std::function<data::LineRecord(const std::vector<data::RowValues>&)>([&](const std::vector<data::RowValues>& locked) {
            laid = layOutLine(in, !costed         ? in.facts.stocked.record([](const QString&) { return true; })
                                  : locked.empty() ? data::RowValues()
                                                   : locked.front());
            return laid;
        }),
        {.audit = u"Movimento"_s, .subject = u"Falha ao gravar o item "_s + p_->itemWhat, .steps = "movimento"}, &result);
    if (!written)
        itemWriteFailed();
    // A bought batch made its row: the batch table keeps rows now.
    p_->batchMade.clear();
    for (const QJsonValue& batch : laid.lotes) {
        const QJsonObject b = batch.toObject();
        if (!b.value(u"cria"_s).toBool())
            continue;
        p_->reads.batchesKept = true;
        if (written && result.batchesMade > 0)
            p_->batchMade = b.value(u"empresa"_s).toString() + u'|' + b.value(u"codigo"_s).toString() + u'|'
                            + b.value(u"lote"_s).toString();
    }
    // The row shows what was written; the header, its new totals.
    for (auto it = laid.row.begin(); it != laid.row.end(); ++it)
        take(d, it.key(), it.value());
    std::optional<data::RowValues> totals;
    for (const data::RowChange& c : laid.changes)
        if (c.table == in.headerTable && c.key.contains(u"recno"_s))
            totals = c.set;
    LineSums sums = in.facts.otherSums;
    sums += lineShare(kind, in.retainedIcms, ShareColumns(d).at(-1));
    remembered.SomaIpi = sums.ipi;
    p_->writtenTotals = totals ? totals : std::optional<data::RowValues>(data::RowValues());
    db::crashPoint("movimento.committed");
    // The row stands as written; what follows the line runs from its write.
    const std::uint64_t recno = laid.recno.isEmpty() ? result.lineRecno : 0;
    d.written(recno);
    followLine(d);
    return recno;
}

void TEstoqueArq::itemWriteFailed()
{
    if (std::exchange(p_->serialCounted, false))
        --state.SeriesLancadas;
    p_->itemWarnings.clear();
    say(nickname(hub_) + u", não foi possível gravar o Ítem, nada foi alterado: "_s
            + serverText(data::moduleOf(hub_).lastWriteError),
        u"Atenção"_s, ui::clRed, u"ERRO"_s);
    ui::quietAbort();
}

void TEstoqueArq::showItemWarnings()
{
    for (const QString& w : std::exchange(p_->itemWarnings, {}))
        say(w, u"Atenção"_s, ui::clRed);
}

// ------------------------------------------------------------------ after the row is written

LineFollowUps TEstoqueArq::lineFollowUps(db::Query& d)
{
    LineFollowUps f;
    f.warnings = std::exchange(p_->itemWarnings, {});
    const Kind kind = screen_.kind();
    db::Query& venda = Venda();
    f.itemCount = d.recordCount();
    // A purchase prices its products by the shop's formulas.
    f.priceFormulas = kind == Kind::Compra && shell::cfg::isOn(hub_, shell::cfg::networkOption::compracalculavenda);
    // A low margin is said.
    if (oneOf(kind, {Kind::Venda, Kind::VendaConsignada, Kind::Orcamento, Kind::Pedido, Kind::OS})
        && shell::cfg::isOn(hub_, shell::cfg::networkOption::vendaexibirmargemabaixo) && num(d, u"QTDE"_s) != 0)
        f.lowMargin = true;
    // A line whose batch has no validity date yet opens the batch panel on it.
    const QString batch = txt(d, u"LOTE"_s).trimmed();
    if (!batch.isEmpty() && !oneOf(kind, {Kind::PrePedido, Kind::Orcamento, Kind::OS, Kind::PedidoFornecedor})) {
        const QString company = txt(d, u"EMPRESA"_s).isEmpty() ? txt(venda, u"EMPRESA"_s) : txt(d, u"EMPRESA"_s);
        const QString made = std::exchange(p_->batchMade, {});
        f.batchPanel = made == company + u'|' + txt(d, u"CODIGO"_s) + u'|' + batch
                       || firstValue(hub_, u"select validade from validade where empresa="_s + db::quote(company) + u" and codigo="_s
                                            + db::quote(txt(d, u"CODIGO"_s)) + u" and lote="_s + db::quote(batch)
                                            + u" and validade>'1900-01-01' limit 1"_s)
                           .isEmpty();
    }
    return f;
}

void TEstoqueArq::followLine(db::Query& d)
{
    const LineFollowUps f = lineFollowUps(d);
    for (const QString& w : f.warnings)
        say(w, u"Atenção"_s, ui::clRed);
    // The next line's defaults.
    remembered.UltimoVendedor = txt(d, u"VENDEDOR"_s);
    remembered.UltimaComissao = num(d, u"COMISSAO"_s);
    if (!txt(d, u"LUCROPRESUMIDO"_s).trimmed().isEmpty())
        remembered.SequenciaItem = shell::FormatGeneral(num(d, u"LUCROPRESUMIDO"_s));
    // The document's totals shown (and the header posted when it is being edited).
    recomputeTotals(d);
    if (f.lowMargin)
        finance::CreditRules(hub_).ChecaMargemLucro(txt(d, u"CODIGO"_s), txt(Venda(), u"EMPRESA"_s),
                                                    num(d, u"TOTAL"_s) / num(d, u"QTDE"_s));
    showItemCount(f.itemCount);
    screen_.lineWritten(f);
}

namespace internal {
void putTotals(db::Query& venda, const data::RowValues& set)
{
    if (set.isEmpty())
        return;
    if (venda.state() == db::DatasetState::Browse)
        venda.edit();
    for (auto it = set.begin(); it != set.end(); ++it) {
        if (it.value().isString())
            setIf(venda, it.key(), it.value().toString());
        else
            setIf(venda, it.key(), it.value().toDouble());
    }
}
} // namespace internal

data::RowValues TEstoqueArq::totalsOfLines(const db::Query& d)
{
    db::Query& venda = Venda();
    LineSums sums;
    const bool retained = shell::cfg::isOn(hub_, shell::cfg::networkOption::CalcularIcmsRetido);
    const ShareColumns shares(d);
    const int tipoAt = d.isOpen() ? d.fieldIndex(u"TIPO"_s) : -1;
    for (int i = 0; d.isOpen() && i < d.recordCount(); ++i) {
        // A struck-out line counts in no total.
        if (tipoAt >= 0 && isStruckTipo(db::Field(&d, tipoAt, i).asString()))
            continue;
        sums += lineShare(screen_.kind(), retained, shares.at(i));
    }
    remembered.SomaIpi = sums.ipi;
    const bool abate = shell::cfg::isOn(hub_, shell::cfg::networkOption::AbateDescontoComissao);
    return headerTotals(screen_.kind(), rowValues(venda), sums, abate,
                        abate && venda.hasField(u"VENDEDOR"_s) ? sellerPercent(hub_, txt(venda, u"VENDEDOR"_s)) : 0);
}

void TEstoqueArq::recomputeTotals(db::Query& d)
{
    db::Query& venda = Venda();
    const std::optional<data::RowValues> written = std::exchange(p_->writtenTotals, std::nullopt);
    if (!venda.isOpen() || venda.isEmpty())
        return;
    data::RowValues set;
    if (written) {
        set = *written;
    } else {
        // Lines written by another path: the totals from the lines the
        // screen holds.
        set = totalsOfLines(d);
    }
    // A header at rest shows what the line's write stored with it: nothing
    // is checked, asked or written.
    if (venda.state() == db::DatasetState::Browse && written) {
        for (auto it = set.begin(); it != set.end(); ++it)
            venda.showStored(it.key(), it.value().isDouble() ? numberText(it.value().toDouble()) : it.value().toString(),
                             it.value().isNull());
        return;
    }
    if (set.isEmpty())
        return;
    // A header being edited takes them with the user's changes, and its post
    // writes them; one at rest, when the line's write stored none, posts them.
    putTotals(venda, set);
    // Only the totals change: the header post that shows them re-costs no
    // purchase, each line having costed its own product once.
    const bool refreshing = std::exchange(p_->refreshingTotals, true);
    struct Restore {
        bool& flag;
        bool was;
        ~Restore() { flag = was; }
    } restore{p_->refreshingTotals, refreshing};
    venda.post();
}

} // namespace stock
