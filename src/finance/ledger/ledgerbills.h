#pragma once
// The papers the ledger's receivables print for their rows: the full bill of
// the current row, the bills of every row of the list on the pre-printed
// layout, the service invoice of the marked rows and the invoice without
// products of the current row; and the receipt button, which hands the
// marked rows to the receipt.
#include <QString>

namespace db {
class Query;
}
namespace shell {
class HubContext;
}

namespace finance::internal {

class TCprContas;

// The invoice number of a row: its `nf` when it holds a number other than
// 0, else the counter's next value (the counter is not advanced), six digits.
QString ledgerInvoiceNumber(const QString& nf, qint64 counter);

// False, after its message, when the row's document (cut before its first
// "-F") is a sale: its invoice is made from the movement document.
bool ExisteMovimento(shell::HubContext& hub, const QString& documento);

// Fills the workstation's `impdup` with one bill per row of `list`, from its first.
void MontaDuplicata(shell::HubContext& hub, db::Query& list);

// The items of the ledger's print panel, on the screen's current row or
// marks, printed ("P") or previewed ("V").
void FaturaCompleta(shell::HubContext& hub, TCprContas& screen, const QString& mode);
void Fatura(shell::HubContext& hub, TCprContas& screen, const QString& mode);
void NotaFiscalServicoPrint(shell::HubContext& hub, TCprContas& screen);
void NotaFiscalServicoProduto(shell::HubContext& hub, TCprContas& screen);
// The "Recibo" tool button.
void BtReciboClick(shell::HubContext& hub, TCprContas& screen);

void registerLedgerBillScreens();

} // namespace finance::internal
