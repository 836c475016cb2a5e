#pragma once
// A click on a row of a grid, where a user clicks it: the middle of its first
// column that shows, the row scrolled into sight.
#include <QHeaderView>
#include <QTableView>
#include <QTest>

namespace testing_support {

inline void clickRow(QTableView& grid, int row)
{
    int column = 0;
    while (column < grid.model()->columnCount() && (grid.isColumnHidden(column) || grid.columnWidth(column) <= 0))
        ++column;
    // Scrolled to it first, as a user scrolls to a row out of sight.
    grid.scrollTo(grid.model()->index(row, column));
    const QRect cell = grid.visualRect(grid.model()->index(row, column));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
}

} // namespace testing_support
