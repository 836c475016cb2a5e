#pragma once
// What every counter asks in place of its pay panel: an even exchange is
// confirmed and posted without payment; a negative balance becomes a
// change voucher where the counter gives one.
#include <QString>

namespace pos {

struct ExchangeTotals {
    double due = 0;      // paid now (the rentals paid with the goods too) less the goods brought back
    double returned = 0; // the goods brought back
    double goods = 0;    // the goods taken
};
struct ExchangeQuestionRules {
    bool givesChange = false;  // the workstation option ForneceTroco
    bool changeVoucher = true; // a negative balance may become a change voucher
};

// The question, after the cashier's nickname; empty: the pay panel opens.
// `due` is cut to the configured decimals.
QString exchangeQuestion(const ExchangeTotals& totals, const ExchangeQuestionRules& rules);

} // namespace pos
