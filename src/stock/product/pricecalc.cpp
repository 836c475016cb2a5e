// The price calculators of the register and the shop's own price formulas.
#include "platform/db/query.h"
#include "shell/dialogs/editexp.h"
#include "shell/routines/conversions.h"
#include "stock/api/product.h"

namespace stock {

namespace {

double T(double v) { return shell::TruncateToDecimals(v); }

// The value of an expression; 0 when it is empty or does not evaluate.
double evaluate(const QString& expression)
{
    const QString e = expression.trimmed();
    if (e.isEmpty())
        return 0;
    const shell::ExpressionResult r = shell::ParseExpression(e);
    return r.error == shell::ExpOk && std::isfinite(r.value) ? r.value : 0.0;
}

} // namespace

PriceInputs priceInputsOf(const db::Query& row)
{
    PriceInputs in;
    in.C = row.numberOf("PRECOCUSTO");
    in.P = row.numberOf("PRECOCOMPRA");
    in.O = row.numberOf("CUSTOOPERACIONAL");
    in.F = row.numberOf("CUSTOFRETE");
    in.S = row.numberOf("COMISSAOPRODUTO");
    in.G = row.numberOf("CREDITOICMS");
    in.D = row.numberOf("DEBITOICMS");
    in.I = row.numberOf("IMPOSTOS");
    in.H = row.numberOf("IPI");
    in.A = row.numberOf("VALORADICIONAL");
    in.M = row.numberOf("MARGEMLUCRO");
    in.K = row.numberOf("MARGEMLUCROREVENDA");
    in.Y = row.numberOf("CUSTOMEDIO");
    return in;
}

CalculatedPrices calculatePrice1(const PriceInputs& in)
{
    CalculatedPrices out;
    // Each charge put on top of the price divides by 100 less itself.
    const std::pair<double, const char*> divisors[] = {
        {in.O, "% Operacional"}, {in.S, "% Comissão"}, {in.D, "Débito Icms"}, {in.I, "Impostos"}};
    for (const auto& [percent, caption] : divisors) {
        if (percent >= 100) {
            out.refusedField = QString::fromUtf8(caption);
            return out;
        }
    }
    const double freight = in.C * in.F / 100;
    const double ipi = in.C * in.H / 100;
    const double credit = (in.C + ipi) * in.G / 100;
    const double initial = in.C + freight + ipi - credit;
    double v = T(initial);
    if (in.O > 0)
        v = T(v * 100 / (100 - in.O));
    const double operational = in.S * v / 100;
    if (in.S > 0)
        v = T((v + in.S / 100 * operational) * 100 / (100 - in.S));
    const double commission = in.S * v / 100;
    if (in.D > 0)
        v = T((v + in.D / 100 * (operational + commission + freight)) * 100 / (100 - in.D));
    const double debit = in.D * v / 100;
    if (in.I > 0)
        v = T((v + in.I / 100 * (operational + commission + freight + debit)) * 100 / (100 - in.I));
    const double charges = in.I + in.D + in.S + in.O;

    if (charges != 0 && (100 - in.M) - charges > 0) {
        out.venda = T(in.A + 100 * initial / ((100 - in.M) - charges));
    } else if (charges != 0) {
        out.revenda = T(v + in.K * v / 100);
        out.venda = T(v + in.M * v / 100);
    } else {
        out.venda = T(in.A + in.M * initial / 100 + initial);
    }
    if (charges > 0 && (100 - in.K) - charges > 0)
        out.revenda = T(in.A + 100 * initial / ((100 - in.K) - charges));
    else if (charges <= 0)
        out.revenda = T(in.A + in.K * initial / 100 + initial);
    return out;
}

CalculatedPrices calculatePrice2(const PriceInputs& in)
{
    CalculatedPrices out;
    double e = in.C;
    const double additions[] = {in.O, in.F, in.S};
    for (double percent : additions) {
        if (percent > 0)
            e += e * percent / 100;
    }
    if (in.G > 0)
        e -= e * in.G / 100;
    for (double percent : {in.D, in.I, in.H}) {
        if (percent > 0)
            e += e * percent / 100;
    }
    const double u = e;
    if (in.K > 0)
        out.revenda = T(u + u * in.K / 100) + in.A;
    if (in.M > 0)
        e = T(u + u * in.M / 100);
    out.venda = in.A + e;
    return out;
}

QString normalizedPriceFormula(const QString& typed)
{
    QString text = typed;
    text.remove(QLatin1Char(' '));
    return text.toUpper();
}

FormulaResult evaluatePriceFormula(PriceFormula kind, const QString& formula, const PriceInputs& in)
{
    FormulaResult out;
    QString text = formula.toUpper();
    const std::pair<QChar, double> letters[] = {{u'P', in.P}, {u'C', in.C}, {u'O', in.O}, {u'F', in.F},
                                                {u'S', in.S}, {u'G', in.G}, {u'D', in.D}, {u'I', in.I},
                                                {u'H', in.H}, {u'M', in.M}, {u'K', in.K}, {u'Y', in.Y}};
    for (const auto& [letter, value] : letters) {
        // The value, fixed with six decimals and a decimal comma, holds no
        // letter: each pass replaces one more occurrence. Only the price the
        // formula comes to is rounded to the money decimals: a margin of
        // 30,5 % counts as 30,5 % whatever the decimals.
        const QString written = QString::number(value, 'f', 6).replace(QLatin1Char('.'), QLatin1Char(','));
        for (qsizetype at = text.indexOf(letter); at >= 0; at = text.indexOf(letter))
            text.replace(at, 1, written);
    }
    out.transformed = text;
    text.replace(QLatin1Char(','), QLatin1Char('.'));

    const auto after = [&](const QString& mark, int length) {
        const qsizetype at = text.indexOf(mark);
        return at < 0 ? std::optional<QString>() : std::optional<QString>(text.mid(at + mark.size(), length));
    };
    switch (kind) {
    case PriceFormula::VendaRevenda: {
        const qsizetype semicolon = text.indexOf(QLatin1Char(';'));
        if (semicolon >= 0) {
            const qsizetype v = text.indexOf(QLatin1String("V="));
            if (v >= 0 && v < semicolon)
                out.value = evaluate(text.mid(v + 2, semicolon - v - 2));
            if (const auto r = after(QStringLiteral("R="), 500))
                out.revenda = evaluate(*r);
        } else if (const auto v = after(QStringLiteral("V="), 300)) {
            out.value = evaluate(*v);
        } else if (const auto r = after(QStringLiteral("R="), 300)) {
            out.revenda = evaluate(*r);
        } else {
            out.value = evaluate(text);
        }
        break;
    }
    case PriceFormula::Promocao:
        out.value = evaluate(after(QStringLiteral("X="), 900).value_or(text));
        break;
    case PriceFormula::PromocaoRevenda:
        out.value = evaluate(after(QStringLiteral("Z="), 900).value_or(text));
        break;
    }
    // A price is the money it charges: rounded to the money decimals, as it
    // is shown and written.
    out.value = shell::RoundToDecimals(out.value);
    if (out.revenda)
        out.revenda = shell::RoundToDecimals(*out.revenda);
    return out;
}

} // namespace stock
