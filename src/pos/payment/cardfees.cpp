// A card's fee beside its row in a sale's ledger, as every counter books it.
#include "pos/api/cashrows.h"
#include "finance/api/ledgerrules.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "shell/hub/context.h"
#include "shell/routines/conversions.h"
#include <algorithm>

using namespace Qt::StringLiterals;

namespace pos {

namespace {

// An amount as the ledger's rules read it: decimal comma, no thousands.
QString amountText(double v) { return QString::number(v, 'f', 2).replace(u'.', u','); }

} // namespace

// Keeps the plan rows that carry a fee, in plan order. The threshold lies under half a cent: a
// taxa of 0.003 would print as 0,00 and is skipped like a missing one. The value is the row's
// expected amount, not the received one.
std::vector<CardFee> planCardFees(const QString& numero, const QString& cliente, const std::vector<PlanRow>& plan)
{
    std::vector<CardFee> fees;
    for (const PlanRow& p : plan)
        if (p.taxa && *p.taxa > 0.004)
            fees.push_back({.documento = numero + p.sufixo, .cliente = cliente, .forma = p.forma, .conta = p.conta,
                            .vencimento = p.vencimento, .taxa = *p.taxa, .valor = p.previsto});
    return fees;
}

// Amounts travel as text with two decimals, 1234.5 as 1234,50, so finer fractions are lost.
// cardFeeOfJson reads the same keys and formats back; change both together.
QJsonObject cardFeeJson(const CardFee& fee)
{
    return {{u"documento"_s, fee.documento}, {u"cliente"_s, fee.cliente},
            {u"forma"_s, fee.forma},         {u"vencimento"_s, fee.vencimento.toString(u"dd/MM/yyyy"_s)},
            {u"conta"_s, fee.conta},         {u"taxa"_s, amountText(fee.taxa)},
            {u"valor"_s, amountText(fee.valor)}};
}

// A missing key reads as empty text, which then goes through the same parsers as a present one.
CardFee cardFeeOfJson(const QJsonObject& json)
{
    return {.documento = json[u"documento"_s].toString(), .cliente = json[u"cliente"_s].toString(),
            .forma = json[u"forma"_s].toString(), .conta = json[u"conta"_s].toString(),
            .vencimento = shell::ParseDateText(json[u"vencimento"_s].toString()),
            .taxa = shell::ParseFloatText(json[u"taxa"_s].toString()),
            .valor = shell::ParseFloatText(json[u"valor"_s].toString())};
}

// Expands each fee into the rows the ledger rules give for it, in the order of fees. recpag holds
// the sale's own rows, and stored says whether the database must be asked for them too.
std::vector<QJsonObject> cardFeeRows(shell::HubContext& hub, const QString& empresa, const QString& operador,
                                     const std::vector<CardFee>& fees, const std::vector<QJsonObject>& recpag, bool stored)
{
    const finance::LedgerRules ledger(hub);
    const bool fullValue = ledger.cardFullValue();
    std::vector<QJsonObject> rows;
    for (const CardFee& fee : fees) {
        // The total row is asked for only under the full-value rule, and only when no row with the
        // same document and company exists yet; otherwise the sale's amount would stand in the
        // ledger twice.
        bool totalRow = false;
        if (fullValue) {
            totalRow = std::none_of(recpag.begin(), recpag.end(), [&](const QJsonObject& r) {
                return r[u"Documento"_s].toString() == fee.documento && r[u"Empresa"_s].toString() == empresa;
            });
            db::Query ledgerRow(&hub.ZivaraRede);
            // Only a query that opened and came back empty proves the document absent. A failed
            // query counts as present, so no total row is added on doubt.
            if (totalRow && stored
                && !(ledgerRow.open(u"select recno from recpag where Documento="_s + db::quote(fee.documento)
                                    + u" and Empresa="_s + db::quote(empresa) + u" limit 1"_s)
                     && ledgerRow.isEmpty()))
                totalRow = false;
        }
        for (QJsonObject row : ledger.cardTransactionRows(fee.documento, empresa, fee.cliente, fee.forma,
                                                          fee.vencimento.toString(u"dd/MM/yyyy"_s), fee.conta,
                                                          amountText(fee.taxa), amountText(fee.valor), totalRow)) {
            // Without an operator the row keeps whatever the ledger rules put there.
            if (!operador.isEmpty())
                row[u"Operador"_s] = operador;
            rows.push_back(row);
        }
    }
    return rows;
}

} // namespace pos
