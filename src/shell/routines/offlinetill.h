#pragma once
// The offline till's synchronisation with the server at login: reference
// tables loaded from the server, then the movements recorded on this
// workstation sent to it.
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace shell {

class HubContext;

// Load: refreshes the workstation's copies of the reference tables from the
// server. Mode "Caixa" loads the full set (stock, passwords, company,
// configuration, salespeople, customers, groups, subgroups, kits, accounts,
// open ledger rows); any other mode the first five. A table is replaced only
// after its rows were read from the server; a copy that fails leaves the
// local table as it was. Ledger rows this till changed after the last load
// (not sent yet) are kept, and while any is left the load keeps the date of
// the last load, so that they stay pending. `focusBack` gets the focus when
// the load ends.
void CargaDados(HubContext& hub, const QString& mode, QWidget* focusBack = nullptr);

// Unload: sends the movements recorded on this workstation to the server
// (service orders in mode "Caixa", sales, ledger rows, cash-book rows, the
// month's audit log) and removes exactly the rows that reached the server.
// Mode "Caixa" sends the ledger rows this till changed after the last load,
// each replacing the server's matching open item; any other mode
// sends every ledger row. `recountStock` recounts the server's stock
// balances after sales were sent.
void DescargaDados(HubContext& hub, const QString& mode, QWidget* focusBack = nullptr,
                   const std::function<void()>& recountStock = {});

// The workstation tables the unload sends to the server and empties: what
// an offline till recorded while the server was away.
QStringList unloadedTables(HubContext& hub);

} // namespace shell
