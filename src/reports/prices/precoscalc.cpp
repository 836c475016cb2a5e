/*
 * Works out product costs from purchase documents and prices from the product register, and writes
 * both to estoque. runCost feeds each document with its lines to a CostAccumulator, which keeps
 * running figures per company and product, and then writes one column from its results. runPrices
 * reads the selected products, lets computePrices work out new values from each row without
 * touching the database, and collects the updates. In both, nothing is written until all the
 * reading has succeeded, and the updates go together through a single data::run call.
 */
#include "reports/prices/precoscalc.h"
#include "data/genericodb.h"
#include "data/posting.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"
#include <QDate>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace reports::internal {

// ------------------------------------------------------------ costs

void CostAccumulator::add(const CostDocument& d)
{
    const bool costPrice = kind_ == CostKind::CostPrice;
    // Only the cost price takes the line's own discount off the unit price; the other kinds use
    // the price as entered.
    auto unit = [&](const CostLine& l) { return costPrice ? l.precovenda - l.vldesconto : l.precovenda; };
    // A line with no price (an internal entry's) is no cost: it is left out
    // of every figure, not counted as bought at 0.
    double weight = 0;
    // The whole document is weighed before any line is costed, because each line's share of
    // freight and discount is relative to this sum. A line of 5 units at 10 with `vlipi` 10 weighs
    // (10+1)*5 = 55.
    for (const CostLine& l : d.lines) {
        if (l.precovenda <= 0)
            continue;
        const double u = unit(l);
        weight += (u + u * l.vlipi / 100) * l.qtde;
    }
    for (const CostLine& l : d.lines) {
        if (l.precovenda <= 0)
            continue;
        const QPair<QString, QString> key{d.empresa, l.codigo};
        // `order_` takes each key once, at its first line, while `rows_` keeps adding to the same
        // entry over later documents.
        if (!rows_.contains(key))
            order_ << key;
        Row& r = rows_[key];
        const double u = unit(l);
        // A positive product also proves that weight is not zero, so the division is sound. The
        // share is for one unit, in proportion to its price: with 10 units at 8 and 4 at 5, no
        // `vlipi` and freight 50, weight is 100 and the units carry 4 and 2.5, which makes 40+10 =
        // 50.
        const bool freight = weight * d.frete > 0 && l.qtde > 0;
        const double freightShare = freight ? u * d.frete / weight : 0;
        switch (kind_) {
        case CostKind::Average:
            // Counts lines, not units: one line at 10 and another at 14 average 12, whatever their
            // quantities.
            r.qtdeSaida += 1;
            r.valorEntrada += u + freightShare + u * l.icmsSubstituicao / 100 + u * l.ipi / 100;
            break;
        case CostKind::Total:
            r.qtdeEntrada += l.qtde;
            // Example: 10 units at 10 with total 100, alone in a document with discount 10,
            // freight 5 and no `ipi`, add 100+10*(-1+0.5) = 95, later divided by 10 units to give
            // 9.5.
            if ((weight * d.frete > 0 || weight * d.descontoTotal > 0) && l.qtde > 0)
                // The document's discount lowers what the line cost; the
                // shares and the tax are a unit's, for each unit of the line.
                r.valorEntrada += l.total + l.qtde * (-u * d.descontoTotal / weight + u * d.frete / weight + u * l.ipi / 100);
            else
                r.valorEntrada += l.total + l.total * l.ipi / 100;
            break;
        // Unlike Total, this kind takes `icms` off and pays no heed to the document's discount.
        // Without freight, a total of 100 with `icms` 18 and `ipi` 10 adds 92.
        case CostKind::TotalNormal:
            r.qtdeEntrada += l.qtde;
            if (freight)
                r.valorEntrada += l.total + l.qtde * (freightShare - u * l.icms / 100 + u * l.ipi / 100);
            else
                r.valorEntrada += l.total - l.total * l.icms / 100 + l.total * l.ipi / 100;
            break;
        case CostKind::CostPrice:
            // Assigned, not added, so the last line seen for a product decides its cost price.
            // That makes the order in which documents are fed part of the result.
            r.valorEntrada = u + u * l.icmsSubstituicao / 100 + freightShare + u * l.ipi / 100;
            r.qtdeEntrada = 1;
            break;
        }
    }
}

QHash<QPair<QString, QString>, double> CostAccumulator::results() const
{
    QHash<QPair<QString, QString>, double> out;
    for (const auto& key : order_) {
        const Row& r = rows_.value(key);
        switch (kind_) {
        case CostKind::Average:
            // The divisor cannot be zero: a row is created only by a priced line, and for this
            // kind that same line adds 1 to it.
            out.insert(key, r.valorEntrada / r.qtdeSaida);
            break;
        case CostKind::Total:
        case CostKind::TotalNormal:
            // Products whose quantities do not add up to more than zero get no result, so runCost
            // leaves their cost as it is.
            if (r.qtdeEntrada > 0)
                out.insert(key, r.valorEntrada / r.qtdeEntrada);
            break;
        case CostKind::CostPrice:
            out.insert(key, r.valorEntrada);
            break;
        }
    }
    return out;
}

// The three average kinds share one column, so running one replaces what another left there.
QString costColumn(CostKind kind) { return kind == CostKind::CostPrice ? u"PRECOCUSTO"_s : u"CUSTOMEDIO"_s; }

QString costFinalText(CostKind kind)
{
    switch (kind) {
    case CostKind::Average:
        return u", Cálculo de Custo Médio Realizado !!!"_s;
    case CostKind::Total:
    case CostKind::TotalNormal:
        return u", Cálculo de Custo Médio Total Realizado !!!"_s;
    case CostKind::CostPrice:
        break;
    }
    return u", Cálculo de Preço de Custo Realizado !!!"_s;
}

// Tells a filled date from an empty one even when the field still shows its separators: "  /  /
// " has no digit.
bool hasDigits(const QString& text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar ch) { return ch.isDigit(); });
}

namespace {

// What the user is told of a write of the register the server refused.
QString unwritten() { return shell::TableUnwritten(u"estoque"_s, {}, false); }

// "where (Tipo='2' or Tipo='4')" with the period; false for a date that is
// not one.
bool purchaseCondition(const QString& inicio, const QString& fim, QString& where)
{
    where = u" where (Tipo='2' or Tipo='4')"_s;
    // Each end of the period is optional and inclusive. A text without digits leaves that end
    // open, while one with digits that is not a date stops the run.
    for (const auto& [text, op] : {std::pair{inicio, u">="_s}, std::pair{fim, u"<="_s}}) {
        if (!hasDigits(text))
            continue;
        QDate d;
        if (!shell::TryTextToDate(text.trimmed(), d))
            return false;
        where += u" and Data"_s + op + db::sqlDate(d);
    }
    return true;
}

} // namespace

CostRun runCost(shell::HubContext& hub, CostKind kind, const QString& inicio, const QString& fim)
{
    CostRun out;
    QString where;
    // A date that cannot be read ends the run with `ok` false and no failure text, unlike a table
    // that could not be read.
    if (!purchaseCondition(inicio, fim, where))
        return out;
    if (const QString visible = data::moduleOf(hub).visibleCompaniesOnly(); !visible.isEmpty())
        where += u" and "_s + visible;
    CostAccumulator acc(kind);
    // The order matters for the cost price, where the last document wins: `venda` is read after
    // `movihst`, and each by date and number.
    static const QPair<const char*, const char*> passes[] = {{"movihst", "dethst"}, {"venda", "vendadet"}};
    for (const auto& [header, detail] : passes) {
        db::Query h(&hub.ZivaraRede);
        if (!hub.sql().OpenQueryRetrying(h, hub.ZivaraRede,
                                         u"select Empresa,Numero,Data,FRETE,DESCONTOTOTAL from "_s
                                             + QString::fromLatin1(header) + where + u" order by Data,Numero"_s,
                                         false)) {
            // One table or document that cannot be read gives up the whole run, since costs worked
            // from part of the purchases would be wrong.
            out.failure = shell::TableUnread(QString::fromLatin1(header), h.lastErrorText(), false);
            return out;
        }
        for (h.first(); !h.eof(); h.next()) {
            CostDocument doc;
            doc.empresa = h.textOf(u"Empresa"_s);
            doc.frete = h.numberOf(u"FRETE"_s);
            doc.descontoTotal = h.numberOf(u"DESCONTOTOTAL"_s);
            // The lines are queried once per document, by company and number, because the
            // accumulator needs all of a document's lines together to share out its freight and
            // discount.
            db::Query d(&hub.ZivaraRede);
            if (!hub.sql().OpenQueryRetrying(d, hub.ZivaraRede,
                                             u"select * from "_s + QString::fromLatin1(detail) + u" where Empresa="_s
                                                 + db::quote(doc.empresa) + u" and Numero="_s
                                                 + db::quote(h.textOf(u"Numero"_s)),
                                             false)) {
                out.failure = shell::TableUnread(QString::fromLatin1(detail), d.lastErrorText(), false);
                return out;
            }
            for (d.first(); !d.eof(); d.next()) {
                CostLine l;
                l.codigo = d.textOf(u"CODIGO"_s);
                l.qtde = d.numberOf(u"QTDE"_s);
                l.precovenda = d.numberOf(u"PRECOVENDA"_s);
                l.vldesconto = d.numberOf(u"VLDESCONTO"_s);
                l.total = d.numberOf(u"TOTAL"_s);
                l.ipi = d.numberOf(u"IPI"_s);
                l.icms = d.numberOf(u"ICMS"_s);
                l.icmsSubstituicao = d.numberOf(u"ICMSSUBSTITUICAO"_s);
                l.vlipi = d.numberOf(u"VLIPI"_s);
                doc.lines << l;
            }
            if (!doc.lines.isEmpty())
                acc.add(doc);
        }
    }
    const auto results = acc.results();
    const QString column = costColumn(kind);
    // Only products with a result are updated; the rest of the register keeps its cost.
    out.ok = data::run(data::moduleOf(hub), u"Cálculo de Preços"_s, [&](db::WriteStatements& w) {
        for (auto it = results.cbegin(); it != results.cend(); ++it)
            w.exec(u"update estoque set "_s + column + u"="_s + db::sqlNumber(it.value(), -1) + u" where Codigo="_s
                   + db::quote(it.key().second) + u" and Empresa="_s + db::quote(it.key().first));
    });
    if (!out.ok)
        out.failure = unwritten();
    // The number of products a cost was worked out for, set even when the write was refused.
    out.products = int(results.size());
    return out;
}

// ------------------------------------------------------------ prices

double cutCents(double value, CentsCut cut)
{
    // Values up to 1 are never cut: 0.75 cut to whole units would be 0, a price come to nothing.
    // The negated test also lets a NaN through unchanged.
    if (cut == CentsCut::Keep || !(value > 1))
        return value;
    // The plain text of the value, cut after the decimal mark or one digit
    // after it: the digits as written, never rounded up.
    const QString text = QString::number(value, 'f', 10);
    // 12.9876 is written "12.9876000000": the whole cut gives 12 and the other one 12.9, as `dot +
    // 2` takes in the mark and one digit. A finite number always has the mark in this format, so
    // its absence means an infinite value.
    const qsizetype dot = text.indexOf(u'.');
    if (dot < 0)
        return value;
    return text.left(cut == CentsCut::Whole ? dot : dot + 2).toDouble();
}

QString priceCondition(PriceKind kind, const PriceSelection& s)
{
    const auto supplier = qMakePair(u"Fornecedor"_s, s.fornecedor);
    const auto extra = qMakePair(u"EstoqueExtra1"_s, s.extra1);
    const auto group = qMakePair(u"Grupo"_s, s.grupo);
    const auto subGroup = qMakePair(u"SubGrupo"_s, s.subGrupo);
    const auto stockSupplier = qMakePair(u"Fornecedor"_s, s.fornecedorEstoque);
    const auto company = qMakePair(u"Empresa"_s, s.empresa);
    QList<QPair<QString, QString>> fields;
    // Each kind looks only at its own fields, so a filled `extra1` does not narrow a price worked
    // from the average cost. In the last list both suppliers test the same column, and both must
    // hold when filled.
    if (kind == PriceKind::SaleFromAverage)
        fields = {supplier, group, subGroup, company};
    else if (kind == PriceKind::SaleFromPurchase || kind == PriceKind::General)
        fields = {supplier, extra, group, subGroup, company};
    else
        fields = {supplier, group, subGroup, extra, stockSupplier, company};
    QStringList parts;
    for (const auto& [column, text] : fields)
        if (!text.isEmpty())
            parts << u" "_s + column + u"="_s + db::quote(text);
    // With only group "A" and company "1" filled this gives " Where Grupo='A' and Empresa='1'".
    // With nothing filled it is empty and selects the whole register.
    return parts.isEmpty() ? QString() : u" Where"_s + parts.join(u" and"_s);
}

// Returns the new value of each column to change, in order. An empty list means that the product
// stays as it is.
QList<QPair<QString, double>> computePrices(const PriceParams& p, const PriceRow& row)
{
    QList<QPair<QString, double>> out;
    // Raises a column from its own present value: 50 with 10 percent gives 55. The row is not
    // altered on the way, so a new sale price does not feed into the columns after it.
    auto raised = [&](const QString& column) {
        const double v = row[column];
        return shell::TruncateToDecimals(v + v * p.percent / 100);
    };
    // The resale and promotion prices start from the sale price, whatever they were before. A
    // negative percentage lowers it: 100 with -20 gives 80.
    auto fromSale = [&] {
        const double venda = row[u"PRECOVENDA"_s];
        return shell::TruncateToDecimals(venda + venda * p.percent / 100);
    };
    switch (p.kind) {
    case PriceKind::General: {
        // The margin first, then the prices in the order they are cut.
        if (p.columns.lucro)
            out << qMakePair(u"MARGEMLUCRO"_s, p.percent);
        const QPair<bool, const char*> prices[] = {{p.columns.venda, "PRECOVENDA"},
                                                   {p.columns.compra, "PRECOCOMPRA"},
                                                   {p.columns.custo, "PRECOCUSTO"},
                                                   {p.columns.revenda, "PRECOREVENDA"},
                                                   {p.columns.promocao, "PRECOPROMOCAO"},
                                                   {p.columns.promocaoRevenda, "PRECOPROMOCAOREVENDA"}};
        for (const auto& [ticked, column] : prices)
            if (ticked)
                out << qMakePair(QString::fromLatin1(column), cutCents(raised(QString::fromLatin1(column)), p.cut));
        return out;
    }
    // A product without the cost its sale price is worked from keeps its
    // price: a sale price of nothing (or of its additional value alone) is
    // no price worked out.
    case PriceKind::SaleFromAverage:
    case PriceKind::SaleFromPurchase: {
        // The margin is the product's own MARGEMLUCRO, not the percentage given for the run: a
        // base of 40 with margin 25 gives 50.
        const double base = row[p.kind == PriceKind::SaleFromAverage ? u"CUSTOMEDIO"_s : u"PRECOCOMPRA"_s];
        if (base <= 0)
            return out;
        out << qMakePair(u"PRECOVENDA"_s,
                         cutCents(shell::TruncateToDecimals(base + base * row[u"MARGEMLUCRO"_s] / 100), p.cut));
        return out;
    }
    case PriceKind::SaleFromCost: {
        const double custo = row[u"PRECOCUSTO"_s];
        if (custo <= 0)
            return out;
        // The margin is taken on the cost with IPI already in it, and the additional value is
        // added last, free of margin. Cost 100, IPI 10, margin 20 and additional 5 give 110+22+5 =
        // 137.
        const double base = p.usarIpi ? shell::TruncateToDecimals(custo + custo * row[u"IPI"_s] / 100) : custo;
        const double venda =
            shell::TruncateToDecimals(base + row[u"MARGEMLUCRO"_s] * base / 100 + row[u"VALORADICIONAL"_s]);
        out << qMakePair(u"PRECOVENDA"_s, cutCents(venda, p.cut));
        return out;
    }
    case PriceKind::Resale:
        out << qMakePair(u"PRECOREVENDA"_s, cutCents(fromSale(), p.cut));
        return out;
    case PriceKind::PromotionResale:
        out << qMakePair(u"PRECOPROMOCAOREVENDA"_s, cutCents(fromSale(), p.cut));
        return out;
    case PriceKind::Promotion:
        out << qMakePair(u"PRECOPROMOCAO"_s, cutCents(fromSale(), p.cut));
        return out;
    }
    return out;
}

PriceRun runPrices(shell::HubContext& hub, const PriceParams& params)
{
    PriceRun out;
    // The products of a company the user may not see are not his to price.
    QString where = priceCondition(params.kind, params.selection);
    // The selection may be empty, so the company restriction has to open the "Where" itself in
    // that case.
    if (const QString visible = data::moduleOf(hub).visibleCompaniesOnly(); !visible.isEmpty())
        where += (where.isEmpty() ? u" Where "_s : u" and "_s) + visible;
    db::Query q(&hub.ZivaraRede);
    if (!hub.sql().OpenQueryRetrying(q, hub.ZivaraRede, u"select * from estoque "_s + where, false)) {
        out.failure = shell::TableUnread(u"estoque"_s, q.lastErrorText(), false);
        return out;
    }
    // Must hold every column computePrices reads or sets: the new values are compared with these
    // old ones to find what changed.
    static const char* const columns[] = {"PRECOVENDA", "PRECOCOMPRA",  "PRECOCUSTO",    "CUSTOMEDIO",
                                          "IPI",        "MARGEMLUCRO",  "VALORADICIONAL", "PRECOREVENDA",
                                          "PRECOPROMOCAO", "PRECOPROMOCAOREVENDA"};
    QStringList updates;
    for (q.first(); !q.eof(); q.next()) {
        PriceRow row;
        for (const char* c : columns)
            row.values.insert(QString::fromLatin1(c), q.numberOf(QString::fromLatin1(c)));
        QStringList sets;
        bool negative = false;
        // A price of 0 is refused only where the product had one above 0; a price that was already
        // 0 may stay so.
        for (const auto& [column, value] : computePrices(params, row)) {
            // The margin is a percentage and may be below zero; a price may
            // not, nor may a price the product had come to nothing.
            negative = negative || (column != u"MARGEMLUCRO"_s && (value < 0 || (value == 0 && row[column] > 0)));
            // Unchanged values are left out, and a product with none changed gets no update at
            // all.
            if (value != row[column])
                sets << column + u"="_s + db::sqlNumber(value, -1);
        }
        if (negative)
            out.negative << q.textOf(u"Codigo"_s);
        // Counts the products read, whether or not their prices change.
        ++out.rows;
        if (!sets.isEmpty())
            updates << u"update estoque set "_s + sets.join(u","_s) + u" where Codigo="_s
                           + db::quote(q.textOf(u"Codigo"_s)) + u" and Empresa="_s + db::quote(q.textOf(u"Empresa"_s));
    }
    // One refused price stops the whole run before anything is written. The caller gets `ok`
    // false, an empty failure text and the codes of the products concerned.
    if (!out.negative.isEmpty())
        return out;
    out.ok = data::run(data::moduleOf(hub), u"Cálculo de Preços"_s, [&](db::WriteStatements& w) {
        for (const QString& u : updates)
            w.exec(u);
    });
    if (!out.ok)
        out.failure = unwritten();
    return out;
}

} // namespace reports::internal
