#pragma once
// The customer account's booklets and bank slips: the open instalments of
// the customer as payment booklets (three layouts) or as bank slips.
#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace shell {
class HubContext;
}

namespace finance::internal {

// The document an instalment came from: the number before its "-F"
// ("VN-123/24-F02" gives "VN-123/24"); empty when it has none.
QString bookletBaseNumber(const QString& documento);
// The total of that document for sales ("VN") and service orders ("OS");
// none for any other document or when it cannot be read.
std::optional<double> bookletDocumentTotal(shell::HubContext& hub, const QString& empresa, const QString& documento);

// One instalment of a booklet.
struct BookletDebt {
    QString cliente, documento, empresa;
    QDate emissao, vencimento;
    double valor = 0;
};

// Fills the workstation's impcarne afresh: one row per two instalments,
// each twice (the customer's slip and the shop's stub), each slot with its
// own document's total. False when a row could not be written.
bool writeBookletRows(shell::HubContext& hub, const std::vector<BookletDebt>& debts, const QString& address);

} // namespace finance::internal
