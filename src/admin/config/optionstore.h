#pragma once
// A double click on an option tree stores the option at once: the stored
// column is read again, only the node's line is flipped, and the row is
// stored, so an option toggled meanwhile on another workstation is kept.
#include "shell/components/optiontree.h"
#include <QString>
#include <functional>

class QTreeWidgetItem;

namespace db {
class Query;
}

namespace admin::internal {

struct OptionStore {
    // The dataset of the row (its select holds `recno` and the column) and
    // the table the row belongs to.
    db::Query* row = nullptr;
    QString table;
    QString column;
    // Runs before anything is written, with the flip found; false refuses
    // the toggle (after its own message).
    std::function<bool(const shell::TOptionTree::Toggle&)> before;
    // Runs after the row was stored.
    std::function<void(const shell::TOptionTree::Toggle&)> after;
};

// Toggles the node's option and stores the row (with any other pending
// edit of it). The node's picture changes only once the row is stored.
// False when nothing was stored: a node that stands for no option, a line
// not found, a refusal, or a failure of the store (the row is left as it
// was, without a message).
bool ToggleStoredOption(shell::TOptionTree& tree, QTreeWidgetItem* node, const OptionStore& store);

} // namespace admin::internal
