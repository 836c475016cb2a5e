// The keys of the sale's grid, shared by the counters.
#include "pos/api/salegridkeys.h"
#include <QHeaderView>
#include <QTableView>

using namespace Qt::StringLiterals;

namespace pos {

// Enter posts, then moves to the next visible column or, after the last, to the entry field. The
// key is changed in place for the caller.
void saleGridKey(QTableView& grid, QWidget& entry, int& key, const QString& column, const std::function<void()>& post)
{
    if (key == 13) {
        key = 0;
        post();
        // Columns are walked in displayed order, which differs from the model's order once a
        // header section is moved.
        const int visual = grid.horizontalHeader()->visualIndex(grid.currentIndex().column());
        for (int v = visual + 1; v < grid.model()->columnCount(); ++v) {
            const int logical = grid.horizontalHeader()->logicalIndex(v);
            if (!grid.isColumnHidden(logical)) {
                grid.setCurrentIndex(grid.model()->index(grid.currentIndex().row(), logical));
                return;
            }
        }
        entry.setFocus();
        return;
    }
    // This column drops every key but Enter.
    if (column == u"VLDESCONTO"_s)
        key = 0;
    else if (key == '.' && (column == u"PRECOVENDA"_s || column == u"QTDE"_s))
        key = ',';
}

} // namespace pos
