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
// The customer, then the seller, asked for when the sale has none (the
// account window, the seller list); true when both are set afterwards.
bool salePartiesChosen(TBalcao& counter);
// The seller of an item: a salesperson of the company, or of no company, as
// F8 lists them. Otherwise the cashier is told ("Vendedor [...] não
// Encontrado") and the item is refused: false. `percent` takes the seller's
// commission percentage.
bool sellerRegistered(TBalcao& counter, double* percent = nullptr);
// The user's change of the price type combo: the price choice and the
// product's price columns shown follow it.
void CbTipoPrecoChange(TBalcao& counter);
// The price columns of the product that the counter shows (all four
// hidden but those of the price type chosen).
QStringList& shownPriceColumns();

} // namespace pos::internal
