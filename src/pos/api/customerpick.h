#pragma once
// The customer a counter's F3 picks: the customer account window of the
// finance area where the program has it, else a pick from the customer
// list (which tells no credit); and the sellers its seller pick offers.
// Every counter asks them the same way.
#include <QString>
#include <QStringList>

class QWidget;

namespace shell {
class HubContext;
}

namespace pos {

struct CustomerPick {
    QString shown;            // the customer the counter shows (the window opens on it)
    QString defaultCustomer;  // the counter's own customer, the window's "no customer"
    QWidget* parent = nullptr;
    // The area the window is opened for: "Caixa" chooses the sale's customer
    // (a name that finds one customer takes it; leaving after looking at
    // another says the sale keeps its own); a lookup names its own area.
    QString caller = QStringLiteral("Caixa");
};

struct PickedCustomer {
    QString name;           // trimmed; empty: none (also left in the VidaCliente setting)
    bool fromList = false;  // picked from the list: the counter reads the customer's values itself
};
PickedCustomer pickCustomer(shell::HubContext& hub, const CustomerPick& pick);

// The sellers not dismissed, of the company or of none, by name; the shop's
// only those kept as sellers (or of no kind), the table service's never the
// stock's own staff row (`excluded`).
struct SellerListRules {
    bool sellersOnly = false;
    QString excluded;
};
QStringList activeSellers(shell::HubContext& hub, const QString& company, const SellerListRules& rules = {});

// The seller a counter's F8 picks: the look-up "Definição do Vendedor" of
// the sellers of the default company by those rules. The name chosen,
// trimmed; empty when the list was left without a choice.
QString pickSeller(shell::HubContext& hub, const SellerListRules& rules);

} // namespace pos
