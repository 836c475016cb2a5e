#pragma once
// The customer account's printouts of one customer: the statement of the
// open debts as a raw job of 48 columns, and the purchase history of a
// period with every document's items and ledger rows.
#include "finance/account/accountrules.h"
#include <QTime>
#include <map>
#include <memory>

namespace finance::internal {

// One debt line of the statement.
struct StatementDebt {
    QString documento;
    QDate emissao, vencimento;
    double valor = 0;
    std::optional<double> projectedFrom;  // the debt's own amount while a projected fine stands in `valor`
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

namespace shell {
class HubContext;
}
namespace report {
class BandedReport;
}

namespace finance::internal {

// The purchase history of a customer over a period: every sale, service
// order, customer order, return and dental treatment plan with its items
// and ledger rows.
struct HistoryItem {
    QString codigo, descricao;
    double qtde = 0, preco = 0, total = 0, desconto = 0, acrescimo = 0;
};
struct HistoryPayment {
    QString forma, conta;
    QDate vencimento, pagamento;
    double previsto = 0, pago = 0;  // grossed up by the form's administration fee
};
struct HistoryDocument {
    QString documento, nf, vendedor;
    QDate data;
    double acrescimo = 0, descontos = 0, total = 0, previsto = 0, realizado = 0;
    std::vector<HistoryItem> items;
    std::vector<HistoryPayment> payments;
};
struct PurchaseHistory {
    std::vector<HistoryDocument> documents;
    // "Vendas", "Ordem de Serviço", "Pedidos", "Tratamento", "Orçamento", "Devolução".
    std::map<QString, double> sums;
};
PurchaseHistory purchaseHistory(shell::HubContext& hub, const QString& customer, const QDate& start, const QDate& end);
// The ledger rows of one document (its number, or its invoice's), from the
// archive when the ledger has none.
std::vector<HistoryPayment> documentPayments(shell::HubContext& hub, const QString& customer, const QString& numero,
                                             const QString& empresa, const QString& nf);

// "Histórico de Compras do Cliente" laid out from the history.
std::shared_ptr<report::BandedReport> historyReport(const PurchaseHistory& history, const QString& company,
                                                    const QString& subtitle);

} // namespace finance::internal
