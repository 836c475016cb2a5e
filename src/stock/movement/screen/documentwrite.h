#pragma once
// The writers of the document screen that build whole documents or ledger
// rows by themselves (transfer, clone, freight payable, remittance,
// dispatch): one transaction each on the network connection.
#include <QString>
#include <functional>

class QAbstractButton;
class QWidget;

namespace db {
class WriteStatements;
}
namespace shell {
class HubContext;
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
