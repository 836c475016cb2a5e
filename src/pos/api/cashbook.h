#pragma once
// What a cash-book (`caixa`) row is, read from its payment form as every
// counter writes it: the day's opening balance (" CAIXA INICIAL"), money put
// into the till ("( + ) PURPOSE"), taken out ("( - ) PURPOSE"), the change
// handed back beside another form ("( - ) Troco", negative, its form in the
// seller's column: part of the sale's cash, neither an expense nor a
// withdrawal), a goods exchange ("( # ) ...", no money), or else a payment
// in that form.
#include <QString>

namespace pos {

inline const QString openingForm = QStringLiteral(" CAIXA INICIAL");
inline const QString changeForm = QStringLiteral("( - ) Troco");

enum class CashEntry { Payment, Opening, Supply, Withdrawal, Change, Exchange };

inline CashEntry cashEntryOf(const QString& forma)
{
    if (forma == openingForm)
        return CashEntry::Opening;
    if (forma == changeForm)
        return CashEntry::Change;
    if (forma.startsWith(QLatin1String("( +")))
        return CashEntry::Supply;
    if (forma.startsWith(QLatin1String("( -")))
        return CashEntry::Withdrawal;
    if (forma.startsWith(QLatin1String("( #")))
        return CashEntry::Exchange;
    return CashEntry::Payment;
}

// A supply's or a withdrawal's form.
inline QString supplyForm(const QString& purpose) { return QStringLiteral("( + ) ") + purpose; }
inline QString withdrawalForm(const QString& purpose) { return QStringLiteral("( - ) ") + purpose; }

} // namespace pos
