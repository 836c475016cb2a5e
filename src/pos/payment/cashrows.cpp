// The ledger and cash-book rows of a till sale, as every counter writes them.
#include "pos/api/cashrows.h"
#include "data/ledger.h"
#include "data/rowvalues.h"
#include "shell/routines/conversions.h"

using namespace Qt::StringLiterals;

namespace pos {

// An invalid date becomes a JSON null, not an empty text.
QJsonValue dateValue(const QDate& d) { return d.isValid() ? QJsonValue(d.toString(u"yyyy-MM-dd"_s)) : QJsonValue(QJsonValue::Null); }

// The amount is stored negative, so summing the sale's rows takes the change off: 20 given back is
// booked as -20.
QJsonObject changeRow(const ChangeGiven& given)
{
    // The seller's column holds the form, and the form's column the change:
    // as the till's reports read them.
    return {{u"NumeroCaixa"_s, given.till},
            {u"DataEmissao"_s, given.day},
            {u"Empresa"_s, given.company},
            {u"Cliente"_s, u"Quorex"_s},
            {u"Documento"_s, given.saleNumber + changeSuffix},
            {u"Valor"_s, -given.change},
            {u"Operador"_s, given.operador},
            {u"DataHoraEmissao"_s, given.moment},
            {u"Vendedor"_s, u"DINHEIRO"_s},
            {u"FormaPagamento"_s, u"( - ) Troco"_s}};
}

// Builds one row for each payment slot in use, then a change row if one is needed. Slot 1 is the
// cash or voucher amount; slots 2 to 4 carry their own forms. The result is empty when no slot
// holds an amount.
std::vector<QJsonObject> saleCashRows(const SaleCash& in)
{
    const auto cut = [](double v) { return shell::TruncateToDecimals(v); };
    const bool voucher = in.kind == u"VALE TROCA"_s;
    bool otherSlot = false;
    // Slot 1 has no entry in formas, so pagamentos[1] pairs with formas[0] and so on. A later slot
    // counts here only with both an amount and a form.
    for (int i = 0; i < 3; ++i)
        otherSlot = otherSlot || (cut(in.pagamentos[size_t(i + 1)]) > 0.001 && !in.formas[size_t(i)].isEmpty());
    const double p1 = cut(in.pagamentos[0]);
    const bool changeGiven = !voucher && in.troco > 0.001;
    std::vector<QJsonObject> rows;
    auto row = [&](int slot, const QString& forma, const QString& vendedor, double amount) {
        // With only slots 1 and 3 paid, the third slot is numbered 3 by slot, but 2 when the rows
        // are simply counted.
        const QString suffix = in.suffixBySlot ? slotSuffix(slot, 1) : slotSuffix(int(rows.size()) + 1);
        const std::pair<QString, QJsonValue> own[] = {{u"Documento"_s, in.saleNumber + suffix}, {u"Valor"_s, amount},
                                                      {u"FormaPagamento"_s, forma}, {u"Vendedor"_s, vendedor}};
        // A slot after the first is the first slot's row with its own columns.
        if (!rows.empty()) {
            // The row copied is the first one written, which need not be slot 1: if only slots 2
            // and 3 are paid, slot 2 builds the full record and slot 3 copies it.
            QJsonObject next = rows.front();
            for (const auto& [column, value] : own)
                next[column] = value;
            rows.push_back(std::move(next));
            return;
        }
        rows.push_back(data::keyedRecord({{u"NumeroCaixa"_s, in.till},          {u"NumeroDocumento"_s, in.kind}, {u"DataEmissao"_s, in.day},
                        {u"Empresa"_s, in.company},           {u"Cliente"_s, in.customer.trimmed()},
                        own[0], own[1],                       {u"Operador"_s, in.operador},
                        {u"DataHoraEmissao"_s, in.moment},    own[2], own[3],
                        {u"Desconto"_s, in.desconto}}));
    };
    // A negative first payment is written as well; only zero or a trace under the threshold is
    // dropped.
    if (p1 > 0.001 || in.pagamentos[0] < 0) {
        // When change is given, returned goods are taken off before deciding whether the row gets
        // a form and seller. A total of 50 with 50 returned leaves a base of 0, and both columns
        // stay blank.
        const double base = changeGiven ? in.total - in.totalDevolucao : in.total;
        const bool named = (base > 0 && !voucher) || (in.valeTroca > 0 && voucher);
        row(1, named ? (voucher ? u"VALE TROCA"_s : u"DINHEIRO"_s) : QString(), named ? in.seller.trimmed() : QString(),
            changeGiven && !otherSlot ? cut(p1 - in.troco) : p1);
    }
    for (int slot = 2; slot <= 4; ++slot)
        if (const double v = cut(in.pagamentos[size_t(slot - 1)]); v > 0.001)
            row(slot, in.formas[size_t(slot - 2)], in.seller.trimmed(), v);
    // Change is booked exactly once. For a sale of 80 paid with 100 in cash, the first row alone
    // carries 80. If another slot is also in use, the first row keeps its full amount and the
    // change follows as a negative row.
    if (changeGiven && otherSlot)
        rows.push_back(changeRow({.till = in.till, .company = in.company, .saleNumber = in.saleNumber, .operador = in.operador,
                                  .day = in.day, .moment = in.moment, .change = in.troco}));
    return rows;
}

// Writes one ledger row for each plan row, except that paid rows are left out when enviarAvista is
// off. A row is paid when its real amount is above zero, whatever its form.
std::vector<QJsonObject> saleLedgerRows(const SaleLedger& s, const std::vector<PlanRow>& plan)
{
    const QString cp = s.cupom.trimmed().isEmpty() ? QString() : u" CP="_s + s.cupom.trimmed();
    const QString operador = s.operador + (s.till.isEmpty() ? QString() : u"("_s + s.till + u")"_s);
    std::vector<QJsonObject> rows;
    for (const PlanRow& p : plan) {
        const bool paid = p.real > 0;
        if (!s.enviarAvista && paid)
            continue;
        // Tipo follows the payment, but Conciliado follows the form alone: a paid card row is
        // received and still not reconciled.
        QJsonObject row{{u"Documento"_s, s.numero + p.sufixo}, {u"Empresa"_s, s.empresa}, {u"DataDocumento"_s, dateValue(s.data)},
                        {u"Cliente"_s, s.cliente}, {u"Tipo"_s, paid ? data::ledger::Received : data::ledger::Receivable},
                        {u"CustoPrincipal"_s, s.custoPrincipal}, {u"CustoSecundario"_s, s.custoSecundario},
                        {u"Historico"_s, p.historico + s.numero + cp}, {u"FormaPagamento"_s, p.forma},
                        {u"Datavencimento"_s, dateValue(p.vencimento)}, {u"NumeroDocumento"_s, p.documento},
                        {u"TipoLancamento"_s, data::ledger::Normal},
                        {u"Conciliado"_s, p.forma == u"DINHEIRO"_s ? data::ledger::Yes : data::ledger::No},
                        {u"ClienteConta"_s, p.conta}, {u"ValorPrevisto"_s, p.previsto}, {u"Operador"_s, operador},
                        {u"DataHoraAtualizado"_s, s.momento}};
        // Open rows do not get these two keys at all, so code reading the row must not count on
        // them being there.
        if (paid) {
            row[u"DataPagamento"_s] = dateValue(p.pagamento);
            row[u"ValorReal"_s] = p.real;
        }
        rows.push_back(row);
    }
    return rows;
}

// A detailed payment is never sent from here, whatever the other arguments say. Otherwise the sale
// goes when sending is automatic, or when one slot both uses the exception form and has an amount;
// an empty exception matches nothing.
bool ledgerSent(bool detailed, bool automatic, const QString& exception, const std::array<QString, 3>& forms,
                const std::array<double, 3>& amounts)
{
    bool excepted = false;
    for (size_t i = 0; i < 3; ++i)
        excepted = excepted || (!exception.isEmpty() && forms[i] == exception && amounts[i] > 0.001);
    return !detailed && (automatic || excepted);
}

} // namespace pos
