#pragma once
// What the forecourt sales and the fuel purchases share about a document's
// ledger rows: the pane that shows them (coloured by their state), how
// they are found again, and the payment that writes them.
#include <QString>

class QTableView;
class QWidget;
namespace db {
class Query;
}
namespace shell {
class HubContext;
}
namespace ui {
class QueryGridModel;
}

namespace fuel::internal {

// The ledger pane over `rows`: due day, amounts, payment, form, account and
// (for sales) the invoice number, each row coloured by its state.
QTableView* ledgerPane(QWidget* parent, ui::QueryGridModel* model, db::Query& rows, bool withInvoice);

// The ledger rows of the document `doc` is on: its party's rows of its
// company whose document begins with its number or its invoice number
// (none when it has no number yet).
void readLedgerRows(shell::HubContext& hub, db::Query& rows, const db::Query& doc, ui::QueryGridModel* model);

// The payment of the document: refused (naming its number) when it has
// ledger rows already; otherwise the payment dialog as receivables of the
// customer (a sale) or payables of the supplier (a purchase, without the
// customer-account tab), with the trade's defaults.
void payDocument(shell::HubContext& hub, const db::Query& doc, const db::Query& rows, bool purchase, QWidget* parent);

} // namespace fuel::internal
