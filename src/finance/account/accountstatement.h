#pragma once
// The customer account's printouts of one customer: the statement of the
// open debts as a raw job of 48 columns, and the purchase history of a
// period with every document's items and ledger rows.
#include "finance/account/accountrules.h"
#include <QTime>

namespace finance::internal {

// One debt line of the statement.
struct StatementDebt {
    QString documento;
    QDate emissao, vencimento;
    double valor = 0;
};

struct StatementHeader {
    QString empresa, endereco;  // the shop's name and first address line
    QString codigo, cliente;    // the customer's code and trade name
    QString workingDate;        // as the hub shows it
    QTime time;
    double limite = 0;
    QString disponivel;  // the balance panel's available credit, as shown
};

// The value a debt prints: with a fine or interest and past due, the value
// with the fine once and the interest per day of delay; not yet due and
// projected, with the fine; otherwise the value.
double statementValue(double value, const QDate& due, const QDate& today, const Charges& charges, bool projetar);

// The lines of "Extrato de Contas Pendentes de Cliente"; the period runs
// from the first debt's issue date to the last's.
QStringList accountStatement(const StatementHeader& header, const std::vector<StatementDebt>& debts, const QDate& today,
                             const Charges& charges, bool projetar);

} // namespace finance::internal
