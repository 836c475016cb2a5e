#pragma once
// The drop-down list a register's field opens when it is entered: the
// table and column it offers, and the field that takes the focus after a
// choice.
#include <QString>

class QLineEdit;
class QWidget;

namespace db {
class Query;
}
namespace shell {
class HubContext;
}

namespace parties::internal {

struct EntryList {
    const char* field;
    const char* table;  // a table of the network database, or a derived one
    const char* column;
    const char* next = nullptr;
    int rows = 8;  // the list's height in rows
    // A name typed in the list's box stands, also one the table lacks (a
    // city or district not yet listed); otherwise only a row of the list
    // is taken.
    bool typed = false;
};

// The entry of `lists` for a field (case-insensitive), or null.
template <size_t N>
const EntryList* entryListOf(const EntryList (&lists)[N], const QString& field)
{
    for (const EntryList& l : lists)
        if (field.compare(QLatin1String(l.field), Qt::CaseInsensitive) == 0)
            return &l;
    return nullptr;
}

// Opens the list under `edit`; a choice is written into the edit and the
// focus goes to `next`. Ends the caller's handler with a quiet abort.
[[noreturn]] void openEntryList(shell::HubContext& hub, const EntryList& list, QLineEdit* edit, QWidget* next);

// Picks a value of `column` from the whole table (a look-up list under
// `title`) into the row's field; the row must be in edit.
void pickFromTable(shell::HubContext& hub, const QString& table, const QString& database, const QString& column, const QString& title,
                   db::Query& row, const QString& field);

// Whether a focus that arrives for this reason enters the field anew: not
// when it comes back from the list, a popup or another window.
bool entersField(int focusReason);

} // namespace parties::internal
