#pragma once
// The receiving side of the exchange at a branch: the head office's package
// taken into the network database.
#include <QDate>
#include <QString>

namespace shell {
class HubContext;
}

namespace exchange::internal {

// Loads every dump of the package `zipPath` through the backup's checked
// reader into a new package database and takes its tables into the network
// database, each step's delete and append in one transaction: the register
// tables whole (salespeople and stock: only this installation's company,
// after emptying them for every company), the company's ledger rows by
// document, customer, history and company, and its purchases, internal
// entries and exits with their items. Audits "Filial Receber" with the
// period and the tags of what was taken. False (with `error`) when the
// package database cannot be made.
bool branchTakeIn(shell::HubContext& hub, const QString& zipPath, const QDate& start, const QDate& end, QString& error);

// The whole receive: asks the exchange program for the head office's
// package, waits (bounded) for it to finish, takes the package in and
// leaves the success marker; says how it went.
void branchReceive(shell::HubContext& hub, const QDate& start, const QDate& end, bool dialUp);

} // namespace exchange::internal
