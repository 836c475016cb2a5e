#pragma once
// The ledger rows that other areas' postings write into `recpag` through the
// finance area's rules.
#include <QJsonObject>
#include <QString>
#include <vector>

namespace shell {
class HubContext;
}

namespace finance {

class LedgerRules {
public:
    explicit LedgerRules(shell::HubContext& hub) : hub_(hub) {}

    // The ledger rows of one card payment: the administration fee and, with
    // the full-value option, the transaction's value while the document has
    // no ledger row. Joins the caller's transaction when there is one;
    // false when a row could not be written (own transaction rolled back,
    // the reason left in the data module's lastWriteError).
    bool LancaTransacaoCartao(const QString& documento, const QString& empresa, const QString& cliente,
                              const QString& formaPagamento, const QString& vencimento, const QString& contaTaxa,
                              const QString& valorTaxa, const QString& valorTotal) const;
    // The same rows laid out for a posting that writes them: the fee, after
    // the transaction's value when `totalRow` (the full-value option on and
    // no ledger row of the document).
    std::vector<QJsonObject> cardTransactionRows(const QString& documento, const QString& empresa, const QString& cliente,
                                                 const QString& formaPagamento, const QString& vencimento,
                                                 const QString& contaTaxa, const QString& valorTaxa,
                                                 const QString& valorTotal, bool totalRow) const;
    // Whether the full-value option adds the transaction's value to a
    // document without ledger rows.
    bool cardFullValue() const;

private:
    shell::HubContext& hub_;
};

} // namespace finance
