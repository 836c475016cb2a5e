#pragma once
// The corrected value of an overdue ledger row, for the areas that list
// what a customer owes: charged by the customer account's one rule, so
// that a report shows what the account screen charges.
#include <QDate>
#include <QString>

namespace finance {

// A row of `recpag` (its `ValorPrevisto`, its `Historico` and its due date)
// on `today` with the fine (percent, once) and the interest (percent a day)
// of a delay: the stored value while not past due. A title whose fine the
// account projected into its expected value (the note at the end of its
// history) is charged from its own amount, never below the value projected,
// so that its fine is never taken twice.
double correctedLedgerValue(double valorprevisto, const QString& historico, const QDate& due, const QDate& today,
                            double finePercent, double dailyInterest);

} // namespace finance
