#pragma once
// The ICMS assessment of the period's movement: per day and tax situation
// ("a Pagar"), per day and coupon or invoice, and the items per product.
#include <QString>
#include <vector>

namespace shell {
class HubContext;
}

namespace reports::internal {

class TMenuRelatorio;

// The item total less the first reduction above 0: the item's own, the
// product's, its tax code's; the total when none applies.
double reducedBase(double total, double itemReduction, double productReduction, double codeReduction);

// One document's items as the coupon and invoice assessment reads them.
struct TaxedItem {
    double total = 0;
    double rate = 0;   // ICMS %
    double base = 0;   // the reduced base
};
struct DocumentTax {
    double isento = 0, base = 0, icms = 0;
};
// The untaxed sum, the base after the document's discount (never below 0)
// and the tax: on the discounted base when every taxed item has one rate,
// otherwise the items' own taxes. Rounded to `decimals`.
DocumentTax documentTax(const std::vector<TaxedItem>& items, double discount, int decimals);

// Fills the run's `moviment` from the item tables under the document
// condition. Answer the table.
QString fillTaxToPay(TMenuRelatorio& centre);
QString fillTaxByDocument(TMenuRelatorio& centre, bool coupon);

void RelApuracaoTributo(TMenuRelatorio& centre);
void RelApuracaoTributoCupomFiscal(TMenuRelatorio& centre);
void RelApuracaoTributoNotaFiscal(TMenuRelatorio& centre);
void RelApuracaoTributoProduto(TMenuRelatorio& centre);

void registerTaxReports();

} // namespace reports::internal
