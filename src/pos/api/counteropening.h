#pragma once
// What every counter does alike as it opens and while it stands open: the
// heading's clock, the warning of what the configuration still lacks, and
// whether a payment form restricts the price lists. Each counter names its
// own fields and keys; the rules are these.
#include <QString>

class QLabel;

namespace db {
class Connection;
}
namespace shell {
class HubContext;
}

namespace pos {

// The server's date and time on the counter's heading. `readServer` reads
// the server's clock first: the hub's own tick stands still while a coupon
// is open, and the heading would stop with it.
void showCounterClock(shell::HubContext& hub, QLabel& date, QLabel& hour, bool readServer);

// Where a counter's configuration sets what its opening checks (page, tab,
// field, as the configuration screen shows them); the heading's are the
// shop's paper page unless the counter has its own.
struct OpeningSettingsPlaces {
    QString till;  // the till number; blank where the counter sells on no till
    QString name = QStringLiteral("página \"Nota Simples + Bobinas\", campo \"Nome da Empresa\"");
    QString message = QStringLiteral("página \"Nota Simples + Bobinas\", campo \"Mensagem que deve aparecer no Topo das Notas\"");
    QString address = QStringLiteral("página \"Nota Simples + Bobinas\", campo \"( Endereço + CGC + Telefone ) para o topo das Notas\"");
};

// Tells a blank till and the install's sample texts that would reach the
// customer's paper: the company's heading and, where a fiscal coupon is
// printed, its footer lines. With several companies the heading's two lines
// come from the company's own fields the other way round.
void tellIncompleteCounterSettings(const shell::HubContext& hub, const QString& till,
                                   const OpeningSettingsPlaces& places, bool fiscalCoupon);

// A company left in the workstation's row of an installation of one
// company: the cashier is told and `clearSql` drops it from the row. True
// when it was dropped.
bool dropStrayCompany(shell::HubContext& hub, const QString& company, const QString& clearSql);

// True when a payment form limits which price lists it pays.
bool paymentFormsRestrictPrices(shell::HubContext& hub, db::Connection& forms);

} // namespace pos
