#pragma once
// The writes of a table transfer and of an item transfer, shared by the
// front screen and the waiters' handhelds: each caller makes its own checks
// and asks its own questions first; these write their rows in one run.
#include "data/record.h"
#include <QString>

namespace shell {
class HubContext;
}

namespace restaurant::internal {

// A whole table onto another: joined into the destination's sale when it
// has one, else the sale follows the table. The origin ends free.
struct TableTransfer {
    QString origem, destino;
    QString origemCompany, destinoCompany;  // the `mesas` rows' companies
    QString saleCompany;                    // the sales' company
    QString saleFrom, saleTo;               // saleTo empty: the destination has no sale
    bool multiEmpresa = false;              // the emptied sale is found by company and number
};
// False, with the reason in the data module's `lastWriteError`, when nothing was written.
bool transferTable(shell::HubContext& hub, const TableTransfer& t);

// A quantity of one line onto the destination's sale (made before): a
// quantity below the line's splits it, the whole one moves it. When it was
// the origin's last line the origin's sale turns idle and its table free.
struct ItemTransfer {
    QString recno;
    double quantity = 0, lineQuantity = 0;
    QString origem, origemCompany;          // the origin table and its `mesas` company
    QString saleFrom, saleTo, saleCompany;
    QString date;                           // the moved line's date (yyyy-mm-dd)
};
// False as transferTable; `freedOrigin` says whether the origin was left free.
bool transferItem(shell::HubContext& hub, const ItemTransfer& t, bool* freedOrigin = nullptr);

// A table left free: no sale, no waiter, no totals (its `mesas` columns).
data::RowValues freedTable();
// The table of `empresa` left free in one write; false as transferTable.
bool freeTable(shell::HubContext& hub, const QString& mesa, const QString& empresa, const QString& audit);

} // namespace restaurant::internal
