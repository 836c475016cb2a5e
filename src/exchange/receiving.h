#pragma once
// The receiving side of the exchange at a branch: the head office's package
// taken into the network database.
#include <QDate>
#include <QSet>
#include <QString>
#include <QStringList>

namespace shell {
class HubContext;
}

namespace exchange::internal {

// Loads every dump of the package `zipPath` through the backup's checked
// reader into a new package database and takes its tables into the network
// database, each step's delete and append in one transaction: the register
// tables whole (salespeople and stock: only this installation's company,
// after emptying them for every company; refused when the package holds
// none of its rows), the company's ledger rows by document, customer,
// history and company (a copy paid here stays), and its purchases,
// internal entries and exits with their items, which move no stock here:
// the head office's stock register brings their quantities. Audits
// "Filial Receber" with the period and the tags of what was taken. False
// (with `error`) when the package database cannot be made, when the
// branch's company (FilialFTP) is none of the company table's, writing
// nothing, or when a step did not run.
bool branchTakeIn(shell::HubContext& hub, const QString& zipPath, const QDate& start, const QDate& end, QString& error);

// The whole receive: asks the exchange program for the head office's
// package, waits (bounded) for it to finish, takes the package in and
// leaves the success marker; says how it went.
void branchReceive(shell::HubContext& hub, const QDate& start, const QDate& end, bool dialUp);

// The head office takes in one branch's package: cash book, audit log,
// ledger, customers, suppliers, documents and service orders with their
// items (the branch's stock balances moved by them), and till audits, each
// step's check, audit rows ("Capturar Internet") and one transaction. A
// step whose dump is refused, damaged or unreadable, or whose writing
// fails, is told on the screen and audited, and runs nothing; movement of
// the package that the period leaves out is told with its dates. The cash
// book and the audit log are replaced only from the package's first to its
// last day in the period. A package with rows of other companies and none
// of this one is another's and is not taken ("Pacote"). The names
// of those steps are answered (empty: every step ran and the period took
// the whole movement).
QStringList headOfficeTakeIn(shell::HubContext& hub, const QString& branch, const QString& zipPath, const QDate& start,
                             const QDate& end);

// The whole receive of the ticked branches: the work list `empresaftp`,
// one run of the exchange program fetching their packages alone (bounded
// wait; what it could not do is told), then each branch's package in the
// order of their names. Refused, receiving nothing, when two ticked
// branches share a package name (their first 8 characters). A package with
// a step that did not run, or another company's package, is moved to the
// refused folder; a package that did not come is named as not received;
// the success message only when everything ran.
void headOfficeReceive(shell::HubContext& hub, const QStringList& branches, const QDate& start, const QDate& end,
                       bool dialUp);

// The capture from disk: its check list's items in order, and the
// archives (in the capture folder) each one takes in.
const QStringList& captureItems();
QStringList captureArchives(const QString& item, const QDate& start);

// Takes `company`'s tables of the ticked items in from the archives of the
// capture folder (one per table, its dump under the table's own name), by
// the same steps as a branch's package with the capture's rules ("Capturar
// HD"); each step's archives are removed once it has run, and moved to the
// refused folder when it could not (told and audited). The success
// message only when every ticked step ran.
void diskCapture(shell::HubContext& hub, const QString& company, const QDate& start, const QDate& end, const QSet<QString>& ticked);

} // namespace exchange::internal
