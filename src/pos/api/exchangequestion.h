#pragma once
// What the pay panel asks before it opens on a sale with goods brought back
// or a negative goods total: an even exchange is confirmed and posted
// without payment; a negative balance becomes a change voucher where the
// counter gives one. Shared by every counter; their differences are rules.
#include <QString>

namespace pos {

enum class ExchangeQuestion { None, Exchange, ChangeVoucher };

struct ExchangeTotals {
    double due = 0;       // what is paid now: the goods (and rentals paid with them) less those brought back
    double returned = 0;  // the goods brought back
    double goods = 0;     // the goods taken
};

struct ExchangeQuestionRules {
    bool givesChange = false;    // the workstation option ForneceTroco
    bool changeVoucher = true;   // a negative balance may become a change voucher
};

// None: the pay panel opens. `due` is cut to the configured decimals here.
ExchangeQuestion exchangeQuestion(const ExchangeTotals& totals, const ExchangeQuestionRules& rules);

// The question's text, after the cashier's nickname; empty for None.
QString exchangeQuestionText(ExchangeQuestion question);

} // namespace pos
