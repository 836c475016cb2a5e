#pragma once
// A rented title brought back: what its return charges.
#include <QDateTime>
#include <QString>

namespace videorental::internal {

// The charge of one returned title and what the attendant is told. Late
// (past the planned moment, to the second) charges the rental price again,
// or for the first time; early (a day before the planned one) charges
// nothing when it was paid in advance; on the planned day the price only
// when the rental is payable on return. A late title's message names it
// (`title`), its planned return, the days late (a begun day is one) and
// the charge.
struct ReturnCharge {
    QString message;  // after the user's nickname; empty: none
    double price = 0;
};
ReturnCharge returnCharge(bool payableOnReturn, const QDateTime& planned, const QDateTime& now, double rentalPrice,
                          const QString& title = {});

} // namespace videorental::internal
