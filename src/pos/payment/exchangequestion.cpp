#include "pos/api/exchangequestion.h"
#include "shell/routines/conversions.h"

using namespace Qt::StringLiterals;

namespace pos {

ExchangeQuestion exchangeQuestion(const ExchangeTotals& t, const ExchangeQuestionRules& rules)
{
    const double due = shell::TruncateToDecimals(t.due);
    if ((due == 0 && t.returned != 0) || (t.goods < 0 && !rules.givesChange))
        return ExchangeQuestion::Exchange;
    if (rules.changeVoucher && ((due < 0 && t.returned != 0) || t.goods < 0))
        return ExchangeQuestion::ChangeVoucher;
    return ExchangeQuestion::None;
}

QString exchangeQuestionText(ExchangeQuestion question)
{
    if (question == ExchangeQuestion::Exchange)
        return u", Confirma Geração de Troca ?"_s;
    return question == ExchangeQuestion::ChangeVoucher ? u", Confirma Geração do Vale Troco?"_s : QString();
}

} // namespace pos
