#pragma once
// Where the front screen prints its non-fiscal papers (receipts, tickets,
// the delivery's order, the till report): the pre-account printer when it is
// installed, else the default printer, else a PDF file.
#include <QString>
#include <QStringList>

namespace shell {
class HubContext;
}

namespace restaurant::internal {

// `name` when this machine has that printer installed, else none.
QString installedPrinter(shell::HubContext& hub, const QString& name);
// The workstation's pre-account printer where it is installed; none: the default one.
QString receiptPrinter(shell::HubContext& hub);
// `lines` on `printer`; with none, on the default printer or, on a machine
// without one, as a PDF file, the user told where it went or why nothing came out.
void printReceiptLines(shell::HubContext& hub, const QString& printer, const QString& title, const QStringList& lines);

} // namespace restaurant::internal
