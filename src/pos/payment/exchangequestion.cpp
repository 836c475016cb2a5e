/*
 * Chooses the question the cashier confirms before paying a sale with returned goods; empty text
 * means there is nothing to ask.
 */
#include "pos/api/exchangequestion.h"
#include "shell/routines/conversions.h"

using namespace Qt::StringLiterals;

QString pos::exchangeQuestion(const ExchangeTotals& t, const ExchangeQuestionRules& rules)
{
    const double due = shell::TruncateToDecimals(t.due);
    if ((due == 0 && t.returned != 0) || (t.goods < 0 && !rules.givesChange))
        return u", Confirma Geração de Troca ?"_s;
    // Tested after the exchange question, so a sale that fits both gets the exchange one.
    if (rules.changeVoucher && ((due < 0 && t.returned != 0) || t.goods < 0))
        return u", Confirma Geração do Vale Troco?"_s;
    return {};
}
