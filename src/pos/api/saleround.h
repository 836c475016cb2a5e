#pragma once
// What every counter reads and checks when it opens and undoes when a sale
// is left: the company's texts and the company its till sells for, the term
// forms, and the serial numbers of the sale in progress given back.
#include <QString>
#include <vector>

namespace db {
class Query;
}
namespace shell {
class HubContext;
}

namespace pos {

// With `companies` (the `empresa` table, open) holding companies, the till
// must name one of them: the refusal (to follow the cashier's nickname) when
// `company` is blank or not among them; empty when the till may open.
QString tillCompanyRefusal(db::Query& companies, const QString& company);

// On a multi-company installation: the company's full name and its two
// sale lines (else those of the network settings) become the shop's name
// and address lines of the printed documents.
void takeCompanyTexts(shell::HubContext& hub, const QString& company);

// The warning (to follow the nickname) of a company still configured on an
// installation of one company, whose setting the counter then clears.
QString strayCompanyWarning(const QString& company);

// The forms with days and no fee, each in brackets: "(BOLETO)(PRAZO)".
QString termFormsWithoutFee(shell::HubContext& hub);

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
