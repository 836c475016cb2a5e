#pragma once
// The writers of the document screen that build whole documents or ledger
// rows by themselves (transfer, clone, freight payable, remittance,
// dispatch): one transaction each on the network connection.
#include "data/record.h"
#include <QString>
#include <functional>
#include <vector>

class QAbstractButton;
class QWidget;

namespace db {
class WriteStatements;
}
namespace shell {
class HubContext;
}
namespace data {
struct DocumentKind;
struct RowLock;
}

namespace stock::internal {

struct DocumentWrite {
    // What the body found under its locks that stops the write.
    QString refusal;
    // The failed statement or commit.
    QString failure;
    bool written() const { return refusal.isEmpty() && failure.isEmpty(); }
};

// Runs `body` in one transaction: committed when every statement succeeded
// and the body returned no refusal, rolled back otherwise (also when it
// throws). Nothing is asked or shown inside.
DocumentWrite writeDocument(shell::HubContext& hub, const std::function<QString(db::WriteStatements&)>& body);

// Posts the document `layout` lays out, by `kind`, in one write: the rows of
// `locks` read for update first (the source's header), then the layout on
// them, reading what else it needs under the write (again when the write is
// tried once more). A layout stops the write by `refuseInWrite`, which
// rolls it back and comes back as the refusal; a failed write is audited by
// the post (operation `audit`, led by `subject`) and comes back as the
// failure.
DocumentWrite postDocument(shell::HubContext& hub, const data::DocumentKind& kind, const std::vector<data::RowLock>& locks,
                           const std::function<data::DocumentRecord(const std::vector<data::RowValues>& locked)>& layout,
                           const QString& audit, const QString& subject);
[[noreturn]] void refuseInWrite(const QString& refusal);
// A document `number` of `kind` and `company` made from the source document
// `source` (its header row `recno` of `table`, read for update), posted as
// postDocument does: the source gone meanwhile refuses; `layout` fills the
// new document (its kind, number and company set) from the locked header.
DocumentWrite postFromSource(shell::HubContext& hub, const data::DocumentKind& kind, const QString& table, const QString& recno,
                             const QString& source, const QString& number, const QString& company, const QString& audit,
                             const std::function<void(const data::RowValues& header, data::DocumentRecord& made)>& layout);
// The rows `sql` reads inside a write, held to its commit, every column by
// upper-case name; a read that fails is shown and ends the write.
std::vector<data::RowValues> rowsInWrite(shell::HubContext& hub, const QString& sql);
// A stored row's `columns` (those it has) with some given anew, by
// upper-case name: the copy of a line or a header into a new document.
data::RowValues copyOfRow(const data::RowValues& row, const QStringList& columns, const data::RowValues& given);
// After a failed post (audited already): the refusal of `what` with the
// server's reason.
[[noreturn]] void refuseFailedPost(shell::HubContext& hub, const QString& what, const QString& failure);

// After a failed write: the audit line, then the refusal of `what` ("a
// transferência") with the server's reason.
[[noreturn]] void refuseFailedWrite(shell::HubContext& hub, const QString& operation, const QString& what,
                                    const QString& failure);

// The column list of a table (as the server names them), read once per call.
QStringList tableColumns(shell::HubContext& hub, const QString& table);

// The keys of a floating panel: Esc clicks its Esc button; Enter clicks the
// button that has the focus and moves on from a list or an option.
void panelKeys(QWidget* panel, QAbstractButton* escape);

} // namespace stock::internal
