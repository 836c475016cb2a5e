#pragma once
// The cancellation trail of a deleted sale, shared by the published deletion,
// the counter's datasets and the fiscal panel's cancellation of the last
// coupon.
#include "data/record.h"
#include <QString>
#include <vector>

namespace db {
class Query;
}
namespace shell {
class HubContext;
}

namespace pos::internal {

// What a sale deletion removes. `table` is "venda" or "os" (its lines in the
// table with "det" after the name); the trail always goes to venda/vendadet.
struct SaleDeletion {
    QString table = QStringLiteral("venda");
    QString empresa, numero, motivo, tillNumber;
    bool fuelScreen = false;
    // The sale's cash-book rows with their fiscal records and its ledger
    // rows ("Documento" beginning with the number) go in the same write.
    bool cashAndLedger = false;
    // A "DV" Placa removes that return as well.
    bool withReturn = false;
    // A line of a product of kind "Serviço" gives no stock back.
    bool servicesKeepStock = false;
    // A rental's line whose title came back (its return moment written)
    // gives no stock back: the return gave it.
    bool returnedTitlesKeepStock = false;
};
// Whether a deleted line's goods are in stock already, by the deletion's
// rule: a rented title whose return was posted (its return moment written).
bool titleCameBack(bool returnedTitlesKeepStock, const QString& terminoServico);

// Lines (each with its "C" line, stock and serial back), then the header
// (its "CV" header), in one write joining the caller's transaction. The
// raw-material issues made from a sale go too, their materials back.
bool deleteSale(shell::HubContext& hub, const SaleDeletion& deletion);
// The same with its cash-book and ledger rows and the ledger rows of its
// invoice `nf` (its own number, alone or followed by "-" or "/"), in a
// transaction of its own. False when nothing was written (the failure is in
// the audit log and the data module's last write error).
bool deleteSaleWithInvoiceLedger(shell::HubContext& hub, SaleDeletion deletion, const QString& nf);

// The "CV" number of the deletion in progress: drawn into `pending` the
// first time (throws db::Error when the counter cannot be advanced).
QString PendingCancelNumberFor(shell::HubContext& hub, const QString& empresa, const QString& tillNumber,
                               QString& pending);
// The audit row "Exclusão" of a deleted sale header.
void auditSaleDeletion(shell::HubContext& hub, const db::Query& header);

} // namespace pos::internal

namespace pos::internal {

class TCaixaDb;
class CounterView;

// The delete rules of the data module's VendaX and VendaDetX: a deleted
// line leaves its "C" line (stock and serial back) under the pending "CV"
// number, a deleted header its "CV" header and the audit row "Exclusão"
// (a quote neither). A write that fails stops the delete (db::Error).
void installSaleDeleteRules(TCaixaDb& module, shell::HubContext& hub, CounterView* view);

// A row of a captured document (its header, a line), read for update: gone
// (taken by another counter, or deleted), the post that takes the document
// is refused.
data::RowGuard capturedRowGuard(const QString& table, const QString& recno);

// Deletes a header row whose lines stay or are gone already (a captured
// pre-order): its "CV" header, the row and the audit row "Exclusão"; a
// quote is only deleted. `alsoRemoved` (its lines, when they go too) goes
// in the same write; a header already gone refuses it, nothing changed.
bool deleteHeaderWithTrail(shell::HubContext& hub, const db::Query& header, const QString& headerTable,
                           const QString& tillNumber, std::vector<data::RowChange> alsoRemoved = {});

} // namespace pos::internal
