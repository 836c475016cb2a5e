#pragma once
// The inventories of the stock tab: one row per product and company of the
// register, its balance recounted up to the tab's end date and valued at the
// purchase, cost, average-cost and sale prices. The managerial titles count
// the ticked movement kinds, the fiscal ones the documents with an invoice
// or coupon; the Sintegra file reads the fiscal table.
#include <QString>

namespace shell {
class HubContext;
}

namespace reports::internal {

class TMenuRelatorio;

// The fiscal inventory's second and third title lines: the company name and
// the data of `configgr`, or those of the first row's company when the
// company table knows it by a non-empty `RazaoSocial`.
struct FiscalInventoryHeader {
    QString secundario, terciario;
};
FiscalInventoryHeader fiscalInventoryHeader(shell::HubContext& hub, const QString& firstEmpresa, const QString& dataFim);

// Builds the run's inventory table and prints the selected title. With
// origin "Sintegra" it builds the fiscal table and returns without printing
// or resetting the centre: the table stays the run's ("inventario") and the
// dataset `Inventario` stays open on it. Answers the table's qualified name
// (empty when it could not be built).
QString RelInventarioGerencial(TMenuRelatorio& centre, const QString& origem);

// Puts the inventories in the centre's dispatcher and the inventory files in
// the generic output.
void registerInventoryReports();

} // namespace reports::internal
