#pragma once
// The customer, the seller and the price type of the sale in progress.
#include <QStringList>

namespace pos::internal {

class TBalcao;

// F3: the customer account window (or, while the program has none, a pick
// from the customer list) chooses the customer; its price type, ICMS rate,
// natural-person flag and remaining credit follow.
void VerClienteClick(TBalcao& counter);
// F8: the seller, chosen among the active salespeople of the company.
void VendedorClick(TBalcao& counter);
// The user's change of the price type combo: the price choice and the
// product's price columns shown follow it.
void CbTipoPrecoChange(TBalcao& counter);
// The price columns of the product that the counter shows (all four
// hidden but those of the price type chosen).
QStringList& shownPriceColumns();

} // namespace pos::internal
