#pragma once
// The dispatch and custody lists and the delivery lists of the stock tab.
// A dispatch document ("E") made from a sale holds the sale's number in
// `Placa`; one made from another dispatch document is a custody. The
// delivery lists go with a vehicle: its documents by customer, or by the
// customer's district.
#include <QString>

namespace shell {
class HubContext;
}

namespace reports::internal {

class TMenuRelatorio;

// The number a dispatch document is listed under: the document of the same
// table made from it (its custody), else its own. `table` is the document
// table as the statement names it.
QString custodyNumberOf(const QString& table);

void RelExpedicaoCustodiaSintetico(TMenuRelatorio& centre);
void RelCustodiaAnalitico(TMenuRelatorio& centre);
void RelCustodiaSuperSintetico(TMenuRelatorio& centre);
void RelRomaneioEntrega(TMenuRelatorio& centre);
void RelRomaneioEntregaBairro(TMenuRelatorio& centre);

void registerDispatchLists();

} // namespace reports::internal
