// The product's line of the sale in progress, as every counter writes it.
#include "pos/api/productline.h"
#include "platform/db/query.h"
#include "pos/api/linerules.h"
#include "shell/routines/conversions.h"

using namespace Qt::StringLiterals;

namespace pos {

namespace {

// The value is per unit: 1.50 on quantity 4 gives 6.00, and with a total of 60 COMISSAO becomes 10
// percent. QTDE and TOTAL must already be in the row. A total of 0 gives 0 percent, avoiding the
// division.
void fixedCommission(db::Query& it, double value)
{
    const double amount = shell::RoundByPrecision(2, it.fieldByName(u"QTDE"_s).asFloat() * value);
    it.fieldByName(u"VLCOMISSAO"_s).setAsFloat(amount);
    const double total = it.fieldByName(u"TOTAL"_s).asFloat();
    it.fieldByName(u"COMISSAO"_s).setAsFloat(total != 0 ? amount * 100 / total : 0);
}

// The columns of the row just appended; the row is left to the caller.
LineWrite fillProductLine(db::Query& it, const db::Query& est, ProductLine& line, const ProductLineRules& rules)
{
    auto field = [&est](const char* name) { return est.fieldByName(QString::fromLatin1(name)); };
    auto set = [&it](const char* name, const QString& value) { it.fieldByName(QString::fromLatin1(name)).setAsString(value); };
    auto setF = [&it](const char* name, double value) { it.fieldByName(QString::fromLatin1(name)).setAsFloat(value); };
    // A negative totalPlaces chooses TruncateToDecimals in place of a given number of places.
    auto cut = [&rules](double value) {
        return rules.totalPlaces < 0 ? shell::TruncateToDecimals(value) : shell::TruncateToPlaces(rules.totalPlaces, value);
    };
    set("CODIGO", field("CODIGO").asString());
    set("CODIGOFORNECEDOR", line.serialBarcode ? line.entry : field("CODIGOFORNECEDOR").asString());
    set("EMPRESABAIXA", line.company);
    set("DESCRICAO", field("DESCRICAO").asString().left(70));
    if (rules.fiscalColumns) {
        set("EMPRESA", line.company);
        set("classificacaofiscal", field("CLASSIFICACAOFISCAL").asString());
        set("indic_arrend_truc", field("indic_arredondamento").asString());
        set("indic_producao", field("indic_producao").asString());
        it.fieldByName(u"detalhada"_s).setAsBytes(field("DETALHADA").asBytes());
        setF("reducaobase", line.reduction);
    }
    setF("IPI", field("IPI").asFloat());
    setF("ICMS", line.icms);

    // Price, quantity and total.
    const double price = line.price;
    const double shown = shell::ParseFloatText(line.shownQuantity);
    setF("PRECOVENDA", price);
    if (line.label) {
        const std::optional<double> label = SaleLineRules::labelTotal(line.entry, line.filizolaLabel);
        if (!label)
            return LineWrite::BadLabel;
        // TOTAL holds the label's amount while labelStock runs; it is worked out again from
        // quantity and price afterwards.
        setF("TOTAL", *label);
        double quantity = shown;
        // Only a shown quantity of exactly "1" is replaced by one derived from the label: 10.00 at
        // price 3 gives 3.333 when rounding to three places. Any other shown quantity is kept, as
        // it is for a price of 0 in that rounding.
        if (line.shownQuantity == u"1"_s)
            quantity = rules.labelQuantityRoundsUp ? shell::DivideRoundUp3(*label, price)
                       : price != 0                ? std::round(*label / price * 1000) / 1000
                                                   : shown;
        setF("QTDE", quantity);
        line.quantity = quantity;
        if (rules.labelStock && !rules.labelStock(quantity))
            return LineWrite::Refused;
        setF("TOTAL", cut(quantity * price));
        // A total of 0 would leave the item without an amount, so the line falls back to the shown
        // quantity with the price as its total. line.quantity follows, since the caller reads it
        // back.
        if (it.fieldByName(u"TOTAL"_s).asFloat() == 0) {
            line.quantity = shown;
            setF("QTDE", shown);
            setF("TOTAL", price);
        }
    } else {
        // The scale is asked only for a product marked S in PESAVEL and when a weigh callback is
        // set. The weight reaches line.quantity only after the stock check accepts it; otherwise
        // the quantity the caller gave stands.
        if (field("PESAVEL").asString() == u"S"_s && rules.weigh) {
            const double weighed = rules.weigh();
            if (rules.weighedStock && !rules.weighedStock(weighed))
                return LineWrite::Refused;
            line.quantity = weighed;
        }
        setF("QTDE", line.quantity);
        setF("TOTAL", cut(line.quantity * price));
    }

    // The remaining columns.
    set("SITTRIB", field("TRIBUTARIA").asString());
    set("UNIDADE", field("UNIDADE").asString());
    set("TIPO", line.mode.trimmed().left(1));
    // Comes after quantity and total because fixedCommission works from both, and it then
    // overwrites the percentage written here.
    setF("COMISSAO", line.commission.percent);
    if (line.commission.value > 0)
        fixedCommission(it, line.commission.value);
    set("VENDEDOR", line.seller.trimmed());
    set("TIPOPRODUTO", field("TIPOPRODUTO").asString().left(1));
    set("FORMAPAGAMENTO", line.paymentForm);
    return LineWrite::Written;
}

} // namespace

// Only Written leaves the new row pending, not yet posted. BadLabel and Refused return after the
// row is cancelled, but line.quantity may already have been changed to the quantity worked out
// from a label.
LineWrite writeProductLine(db::Query& it, const db::Query& est, ProductLine& line, const ProductLineRules& rules)
{
    it.append();
    // A line refused, or a check that could not be made (the stock check
    // that cannot read the sale throws), never leaves a half-filled row for
    // the next append or post to write.
    try {
        const LineWrite written = fillProductLine(it, est, line, rules);
        if (written != LineWrite::Written)
            it.cancel();
        return written;
    } catch (...) {
        it.cancel();
        throw;
    }
}

// Works out the commission amount from the row's present TOTAL, so it belongs after the total is
// settled: 5 percent of 80 writes 4.00. A row whose COMISSAO is 0 or less is left alone. A fixed
// value is applied last and replaces an amount taken from the percentage.
void takeLineCommission(db::Query& it, const LineCommission& commission)
{
    if (it.fieldByName(u"COMISSAO"_s).asFloat() <= 0)
        return;
    if (commission.percent > 0)
        it.fieldByName(u"VLCOMISSAO"_s)
            .setAsFloat(shell::RoundByPrecision(2, it.fieldByName(u"TOTAL"_s).asFloat() * commission.percent / 100));
    if (commission.value > 0)
        fixedCommission(it, commission.value);
}

} // namespace pos
