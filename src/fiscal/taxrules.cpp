// The tax totals of one commercial document: ICMS base and amount, the
// substitution base and amount, and the IPI amount.
#include "fiscal/api/taxrules.h"
#include "fiscal/readfailure.h"
#include "data/documentkinds.h"
#include "data/genericodb.h"
#include "data/posting.h"
#include "platform/db/sqltext.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "platform/db/query.h"
#include "shell/routines/conversions.h"
#include "shell/cfg.h"
#include <cmath>

namespace fiscal {

namespace {

// Walks the lines once and feeds three independent sums, so one line can add to substitution, ICMS
// and IPI alike. The ICMS amount is settled after the loop, once the whole base is known.
TaxTotals documentTaxTotals(shell::HubContext& hub, const QString& tabela, const QString& cliente, const QString& empresa,
                            const QString& numero)
{
    TaxTotals totals;
    // The table name goes into the SQL as an identifier, where quoting as a value cannot help, so
    // it is checked first. A name that fails gives the untouched totals, with no query and no
    // exception.
    if (!data::isPlainTableName(tabela))
        return totals;

    // The document's lines sold (not struck, not handed back); throws internal::ReadFailure when the server
    // refuses them, for totals of no lines would pass for a document
    // without taxes.
    db::Query lines(&hub.ZivaraRede);
    // The loop reads these columns by position, from 0 for mva to 7 for reducaobase; a column
    // inserted or moved here shifts each field() index below.
    internal::openRead(hub, lines, tabela,
                       QStringLiteral("select mva,IcmsSubstituicao,Total,vlipi,Icms,empresa,codigo,reducaobase from ")
                           + tabela + QStringLiteral(" where Empresa=") + db::quote(empresa)
                           + QStringLiteral(" and numero=") + db::quote(numero) + QStringLiteral(" and ")
                           + data::linesMovingStock());

    // The MVA of the customer's state, for lines without their own.
    QString stateMva;
    // One query object serves the state lookup and then the product lookups inside the loop, so it
    // is closed after each use.
    db::Query lookup(&hub.ZivaraRede);
    // Two steps: the customer's name gives the state code, and the state code gives the MVA. If
    // either finds nothing, stateMva stays empty and only the line's own value can count.
    if (hub.sql().LocateFields(lookup, hub.ZivaraRede, QStringLiteral("cliente"), QStringLiteral("fantasia"), cliente,
                               QStringLiteral("uf"), QString())) {
        // Copied out before the next lookup reuses the same query and replaces its row.
        const QString uf = lookup.field(0).asString();
        if (hub.sql().LocateFields(lookup, hub.ZivaraRede, QStringLiteral("estado"), QStringLiteral("codigo"), uf,
                                   QStringLiteral("mva"), QString()))
            stateMva = lookup.field(0).asString();
    }
    lookup.close();

    // Only the exact text "T" adds the IPI to the substitution value; anything else leaves it out.
    const bool ipiInSubstitution = shell::cfg::text(hub.settings, shell::cfg::CalcularIcmsRetido) == QLatin1String("T");
    double firstRate = 0;
    double sumOfRates = 0;
    int ratedLines = 0;
    for (lines.first(); !lines.eof(); lines.next()) {
        const double total = shell::ParseFloatText(lines.field(2).asString());
        const double ipi = shell::ParseFloatText(lines.field(3).asString());
        const double substitutionRate = shell::ParseFloatText(lines.field(1).asString());
        const double rate = shell::ParseFloatText(lines.field(4).asString());

        if (substitutionRate > 0) {
            // The MVA multiplies as a fraction while the rate is a percentage. A value of 100 with
            // MVA 0.4 gives a base of 140, and a rate of 18 then gives 25.20.
            const double mva = shell::PickFirstPositiveAmount(lines.field(0).asString(), stateMva);
            const double value = total + (ipiInSubstitution ? ipi : 0);
            const double base = value + value * mva;
            totals.baseSubstituicao += base;
            totals.valorSubstituicao += substitutionRate * base / 100;
        }
        // A line with no ICMS rate adds neither base nor amount, but its IPI still counts below.
        if (rate > 0) {
            if (ratedLines == 0)
                firstRate = rate;
            sumOfRates += rate;
            ++ratedLines;
            if (hub.sql().OpenQueryRetrying(lookup, hub.ZivaraRede,
                                            QStringLiteral("select BaseCalculoIcmsFixa from estoque where Empresa=")
                                                + db::quote(lines.field(5).asString()) + QStringLiteral(" and Codigo=")
                                                + db::quote(lines.field(6).asString()) + QStringLiteral(" limit 0,1"),
                                            false)
                && !lookup.isEmpty()) {
                // Order of choice for the base: the product's fixed base, then the line's
                // reduction, then the full total. A fixed base of 50 at rate 18 adds 50 and 9,
                // whatever the line's total.
                const double fixedBase = shell::ParseFloatText(lookup.field(0).asString());
                const double reduction = shell::ParseFloatText(lines.field(7).asString());
                if (fixedBase > 0) {
                    totals.baseIcms += fixedBase;
                    totals.valorIcms += rate * fixedBase / 100;
                } else if (reduction > 0) {
                    // The reduction is a percentage taken off: total 200 with reduction 30 leaves
                    // 140, and rate 18 gives 25.20.
                    const double reduced = total - reduction / 100 * total;
                    totals.baseIcms += reduced;
                    totals.valorIcms += reduced * rate / 100;
                } else {
                    totals.baseIcms += total;
                    totals.valorIcms += rate * total / 100;
                }
            }
            lookup.close();
        }
        totals.valorIpi += ipi;
    }
    lines.close();

    if (totals.baseIcms < 0)
        totals.baseIcms = 0;
    // One rate on every line: the amount is taken once, on the rounded base.
    if (ratedLines > 0 && std::fabs(sumOfRates / ratedLines - firstRate) < 1e-9)
        totals.valorIcms = shell::RoundToDecimals(firstRate * shell::RoundToDecimals(totals.baseIcms) / 100);
    // Runs after the amount is settled, so no amount is reported beside a zero base.
    if (totals.baseIcms == 0)
        totals.valorIcms = 0;
    if (totals.baseSubstituicao == 0)
        totals.valorSubstituicao = 0;
    return totals;
}

} // namespace

// Puts the reason for the refused read first, then tells the user that the invoice was not opened
// and to ask for it again.
QString invoiceNotOpened(const ReadFailure& failure)
{
    return internal::readRefused(failure)
           + QStringLiteral(". A Nota Fiscal não foi aberta: verifique a conexão com o servidor e peça a nota de novo !!!");
}

// Only ReadFailure is turned into zeros; other exceptions still reach the caller. The zeros look
// the same as a document without taxes, so this suits only totals a person will check.
TaxTotals TaxRules::CalculaIcms(const QString& tabela, const QString& cliente, const QString& empresa,
                                const QString& numero) const
{
    // Totals to be typed over: lines it could not read leave them at 0.
    try {
        return documentTaxTotals(hub_, tabela, cliente, empresa, numero);
    } catch (const internal::ReadFailure&) {
        return {};
    }
}

// Lets ReadFailure through, for callers that must not mistake an unread document for an untaxed
// one.
TaxTotals TaxRules::CalculaIcmsOrFail(const QString& tabela, const QString& cliente, const QString& empresa,
                                      const QString& numero) const
{
    return documentTaxTotals(hub_, tabela, cliente, empresa, numero);
}

} // namespace fiscal
