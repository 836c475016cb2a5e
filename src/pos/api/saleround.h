#pragma once
// What every counter reads and checks when it opens and undoes when a sale
// is left: the company's texts and the company its till sells for, the term
// forms, the heading's clock, and the serial numbers of the sale in progress
// given back.
#include <QString>
#include <vector>

class QLabel;

namespace db {
class Connection;
class Query;
}
namespace shell {
class HubContext;
}

namespace pos {

// With `companies` (the `empresa` table, open) holding companies, the till
// must name one of them: the refusal (to follow the cashier's nickname) when
// `company` is blank or not among them, saying to choose it at `where` (the
// screen, page and field of the setting); empty when the till may open.
QString tillCompanyRefusal(db::Query& companies, const QString& company, const QString& where);
// Where the counter's company is chosen.
QString counterCompanyPlace();

// On a multi-company installation: the company's full name and its two
// sale lines (else those of the network settings) become the shop's name
// and address lines of the printed documents.
void takeCompanyTexts(shell::HubContext& hub, const QString& company);

// A company still configured on an installation of one company: the
// cashier is told and `clearSql` drops it from the workstation's row. True
// when it was dropped.
bool dropStrayCompany(shell::HubContext& hub, const QString& company, const QString& clearSql);

// The forms with days and no fee, each in brackets: "(BOLETO)(PRAZO)".
QString termFormsWithoutFee(shell::HubContext& hub);
// True when a payment form limits which price lists it pays.
bool paymentFormsRestrictPrices(shell::HubContext& hub, db::Connection& forms);

// The server's date and time on the counter's heading. `readServer` reads
// the server's clock first: the hub's own tick stands still while a coupon
// is open, and the heading would stop with it.
void showCounterClock(shell::HubContext& hub, QLabel& date, QLabel& hour, bool readServer);

// The serials of the lines given (each one's kind, `Tipo`, and serial) go
// back, in one write: one sold goes back into the stock of serials (`serie`)
// from its purchase (`seriecp`, of `company` when `purchaseOfCompany`)
// unless it is there already, one brought back leaves it.
struct SerialOfLine {
    QString tipo, serial;
};
bool giveSerialsBack(shell::HubContext& hub, const QString& company, bool purchaseOfCompany,
                     const std::vector<SerialOfLine>& lines);

} // namespace pos
