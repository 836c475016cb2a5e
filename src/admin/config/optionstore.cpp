/*
 * Flips one option line in a stored text column and saves the row in the same call. The column is
 * read twice: first without a lock, so that the store's before callback can refuse the flip, then
 * with a lock inside a write transaction, so that the flip is made on the current text. The tree
 * node changes, and the after callback runs, only once the commit has succeeded.
 */
#include "admin/config/optionstore.h"
#include "admin/config/dbcontrols.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/db/transaction.h"
#include "platform/ui/quietabort.h"

namespace admin::internal {

namespace {

// The column as stored now, read (and, inside a transaction, locked) by the
// row's record number.
bool readStored(db::Connection& connection, const OptionStore& store, const QString& recno, bool lock,
                QStringList& lines)
{
    db::Query fresh(&connection);
    if (!fresh.open(QStringLiteral("select ") + store.column + QStringLiteral(" from ") + store.table
                    + QStringLiteral(" where recno=") + db::quote(recno) + (lock ? QStringLiteral(" for update") : QString()))
        || fresh.isEmpty())
        return false;
    lines = shell::SplitOptionText(fresh.field(0).asString());
    return true;
}

} // namespace

bool ToggleStoredOption(shell::TOptionTree& tree, QTreeWidgetItem* node, const OptionStore& store)
{
    db::Query& row = *store.row;
    if (!node || !row.isOpen() || row.isEmpty() || !row.connection() || !row.hasField(QStringLiteral("recno")))
        return false;
    db::Connection& connection = *row.connection();
    const QString recno = row.fieldByName(QStringLiteral("recno")).asString();

    // The checks (they may ask nothing but show their refusals) run before
    // the row is locked.
    QStringList lines;
    shell::TOptionTree::Toggle checked;
    if (!readStored(connection, store, recno, false, lines) || !tree.toggleFor(node, lines, checked))
        return false;
    if (store.before) {
        bool allowed = false;
        // A QuietAbort from the callback counts as a refusal; other exceptions pass on to the
        // caller. No lock is held yet in either case.
        try {
            allowed = store.before(checked);
        } catch (const ui::QuietAbort&) {
            allowed = false;
        }
        if (!allowed)
            return false;
    }

    db::WriteTransaction transaction(connection);
    if (!transaction.active())
        return false;
    shell::TOptionTree::Toggle toggle;
    // Another workstation may have flipped the same line since the checks.
    if (!readStored(connection, store, recno, true, lines) || !tree.toggleFor(node, lines, toggle)
        || toggle.on != checked.on)
        return false;
    // The other lines come from the locked read, not from the dataset row, whose copy may be
    // older.
    lines[toggle.line] = toggle.newLine;
    const QString text = shell::JoinOptionText(lines);

    // Decides how a failed store is undone: a row already being edited gets only this column put
    // back, so its other pending changes survive, while an untouched row is cancelled.
    const bool wasEditing = row.state() == db::DatasetState::Edit || row.state() == db::DatasetState::Insert;
    const QString before = row.fieldByName(store.column).asString();
    try {
        EditRow(row);
        row.fieldByName(store.column).setAsString(text);
        row.post();
    } catch (...) {
        transaction.rollback();
        if (wasEditing)
            row.fieldByName(store.column).setAsString(before);
        else
            row.cancel();
        return false;
    }
    if (!transaction.commit())
        return false;
    tree.setOn(node, toggle.on);
    if (store.after)
        store.after(toggle);
    return true;
}

} // namespace admin::internal
