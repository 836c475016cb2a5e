/*
 * Opens the look-up lists of register fields, either dropped under an edit or as a titled list
 * that fills a row's field, and decides which focus changes count as entering a field.
 */
#include "parties/entrylist.h"
#include "shell/dialogs/f3combo.h"
#include <QLineEdit>

namespace parties::internal {

void openEntryList(shell::HubContext& hub, const EntryList& list, QLineEdit* edit, QWidget* next)
{
    // The list is placed in screen coordinates. Its height is counted in edits: 24 pixels and 8
    // rows give 192.
    const QPoint below = edit->mapToGlobal(QPoint(0, edit->height()));
    shell::OpenComboLookup(hub, QString::fromLatin1(list.table), QStringLiteral("zivararede"), QString::fromLatin1(list.column), {},
                           edit->width(), below.x(), below.y(), edit->height() * list.rows, edit, true, shell::FieldTarget{}, next, list.typed);
}

void pickFromTable(shell::HubContext& hub, const QString& table, const QString& database, const QString& column, const QString& title,
                   db::Query& row, const QString& field)
{
    shell::OpenF3Lookup(hub, table, database, column, {}, {}, title, 250, 0, 0, 250, shell::FieldTarget{&row, field}, column, {}, nullptr,
                        {}, true);
}

bool entersField(int focusReason)
{
    // A plain setFocus() arrives as OtherFocusReason and so does not count as entering.
    return focusReason != Qt::ActiveWindowFocusReason && focusReason != Qt::PopupFocusReason && focusReason != Qt::OtherFocusReason;
}

} // namespace parties::internal
