#pragma once
// The raw-text receipts of the customer account, 48 columns wide: the
// payment receipt and the two extension receipts.
#include "finance/account/accountrules.h"
#include <QStringList>

namespace shell {
class HubContext;
}

namespace finance::internal {

// What the receipts print besides their lines.
struct ReceiptHeader {
    QString company, address, nickname, till, date, time, currency, city, customer;
    double balance = 0;  // the customer's open balance after the operation
    double limit = 0;    // the credit limit; 0: none printed
};

// The header as the hub holds it (company, user, till, working date, the
// clock's time, currency and city) for `customer`.
ReceiptHeader receiptHeader(shell::HubContext& hub, const QString& customer, double balance, double limit);

// The payment receipt of `paid`: the partial wording when a marked total
// was given and differs from it.
QStringList paymentReceipt(const ReceiptHeader& h, const std::vector<ReceiptLine>& lines, double paid, double markedTotal);
// The extension receipt, two copies (customer and till); `distributed`
// leaves out an empty block and prints the payments apart.
QStringList extensionReceipt(const ReceiptHeader& h, const std::vector<ReceiptLine>& lines, bool distributed);

} // namespace finance::internal
