#include "finance/api/paymentlayout.h"
#include "data/ledger.h"
#include <cmath>

using namespace Qt::StringLiterals;

namespace finance {

namespace {

// An amount as the ledger keeps it (four decimals).
double asKept(double amount) { return std::round(amount * 10000) / 10000; }

} // namespace

std::vector<PaymentLayout::Paid> PaymentLayout::paid() const
{
    std::vector<Paid> out;
    for (const data::RowValues& r : rows.recpag)
        out.push_back({r.value(u"FORMAPAGAMENTO"_s).toString(), asKept(r.value(u"VALORPREVISTO"_s).toDouble())});
    if (!account.isEmpty())
        out.push_back({account.value(u"FORMAPAGAMENTO"_s).toString(), asKept(accountAmount)});
    return out;
}

std::vector<data::RowLock> accountLocks(const PaymentLayout& layout)
{
    if (layout.account.isEmpty())
        return {};
    return {{.table = u"recpag"_s,
             .key = {{u"Cliente"_s, layout.accountCustomer},
                     {u"Documento"_s, data::ledger::CustomerAccount},
                     {u"Tipo"_s, data::ledger::Receivable}},
             .columns = u"Recno"_s,
             .also = u"ValorReal is null or ValorReal=0"_s,
             .order = u"Recno desc"_s}};
}

void addPayment(data::DocumentRecord& record, const PaymentLayout& layout, const std::vector<data::RowValues>& locked)
{
    const data::DocumentRecord& p = layout.rows;
    record.recpag.insert(record.recpag.end(), p.recpag.begin(), p.recpag.end());
    record.caixa.insert(record.caixa.end(), p.caixa.begin(), p.caixa.end());
    record.changes.insert(record.changes.end(), p.changes.begin(), p.changes.end());
    record.guards.insert(record.guards.end(), p.guards.begin(), p.guards.end());
    if (layout.account.isEmpty())
        return;
    // The account's newest open row grows by this sale's amount; a customer
    // with none gets one of this amount.
    const QJsonValue recno = locked.empty() ? QJsonValue() : locked.front().value(u"RECNO"_s);
    if (!recno.isUndefined() && !recno.isNull() && !recno.toVariant().toString().isEmpty()) {
        record.changes.push_back({.table = u"recpag"_s,
                                  .key = {{u"recno"_s, recno}},
                                  .set = layout.account,
                                  .add = {{u"VALORPREVISTO"_s, layout.accountAmount}}});
        return;
    }
    data::RowValues row = layout.account;
    row.insert(u"VALORPREVISTO"_s, layout.accountAmount);
    record.recpag.push_back(row);
}

} // namespace finance
