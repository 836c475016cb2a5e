// The sortable grid: title clicks, detected column kinds, empty cells,
// stability, footers and the order kept for restoring.
#include "qtvalues.h"
#include "shell/components/sortgrid.h"
#include <QHeaderView>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using shell::TSortGrid;

namespace {

// A grid with a title row and the given data rows of two columns: the
// value and an id that shows where each row went.
struct Grid {
    TSortGrid grid;
    // Row 0 is the title, so the grid gets one row more than there are values: value i lands in
    // row i + 1 and carries that row number as its id. After a sort, the ids in column 1 tell
    // where each row came from.
    explicit Grid(const QStringList& values)
    {
        grid.SetColCount(2);
        grid.SetRowCount(int(values.size()) + 1);
        grid.SetCells(0, 0, QStringLiteral("Valor"));
        grid.SetCells(1, 0, QStringLiteral("Id"));
        for (int i = 0; i < values.size(); ++i) {
            grid.SetCells(0, i + 1, values[i]);
            grid.SetCells(1, i + 1, QString::number(i + 1));
        }
        grid.resize(300, 300);
        grid.show();
        grid.activateWindow();
        // A constructor cannot use an ASSERT macro, so a window that does not become active
        // records a failure and the test body still runs.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&grid));
    }
    QStringList column(int c) const
    {
        QStringList out;
        // Starting at FixedRows leaves the title out; footer rows are still part of the list.
        for (int r = grid.FixedRows(); r < grid.RowCount(); ++r)
            out << grid.Cells(c, r);
        return out;
    }
    void clickTitle(int c, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers mods = {})
    {
        QHeaderView* h = grid.horizontalHeader();
        // The point is the middle of the section, away from the borders where a press would start
        // a resize instead of a click.
        const QPoint at(h->sectionViewportPosition(c) + h->sectionSize(c) / 2, h->height() / 2);
        QTest::mouseClick(h->viewport(), button, mods, at);
    }
};

TEST(SortGrid, NumbersTextsAndEmptyCells)
{
    struct Case {
        QStringList values;
        QStringList sorted;
    };
    // An empty cell changes how the whole column is compared: 9, 10, 100 are in number order, but
    // with one empty cell the same values come out as text, "10", "100", "9". Dates read day
    // first; as plain text 01/01/2009 would lead, yet it belongs last.
    const Case cases[] = {
        {{"10", "9", "100"}, {"9", "10", "100"}},
        {{"10", "9", "100", ""}, {"", "10", "100", "9"}},
        {{"2,5", "-1", "2,25"}, {"-1", "2,25", "2,5"}},
        {{"10/01/2008", "02/03/2007", "01/01/2009 08:00"}, {"02/03/2007", "10/01/2008", "01/01/2009 08:00"}},
        {{"pera", "Abacate", "banana"}, {"Abacate", "banana", "pera"}},
    };
    for (const Case& c : cases) {
        // Each case gets a new grid, so the sort column and direction checked below come from this
        // one click.
        Grid g(c.values);
        g.clickTitle(0);
        EXPECT_EQ(g.column(0), c.sorted) << c.values.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(g.grid.SortColumn(), 0);
        EXPECT_EQ(g.grid.SortDirection(), TSortGrid::sdAscending);
    }
}

TEST(SortGrid, EqualValuesKeepTheirOrderBothWays)
{
    Grid g({"b", "A", "B", "a", "abc", "ABC"});
    g.clickTitle(0);
    // Case is ignored, so A and a (2, 4), abc and ABC (5, 6), b and B (1, 3) are ties that keep
    // their entry order.
    EXPECT_EQ(g.column(1), (QStringList{"2", "4", "5", "6", "1", "3"}));
    // Right button: descending; ties still in their order before the sort.
    g.clickTitle(0, Qt::RightButton);
    // Only the groups change places. Turning the ascending list round would give 3, 1, 6, 5, 4, 2
    // instead.
    EXPECT_EQ(g.column(1), (QStringList{"1", "3", "5", "6", "2", "4"}));
    EXPECT_EQ(g.grid.SortDirection(), TSortGrid::sdDescending);
    // With Shift held nothing is sorted.
    g.clickTitle(1, Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(g.column(1), (QStringList{"1", "3", "5", "6", "2", "4"}));
    // The Shift click was on column 1, so a sort column still at 0 shows that the click left the
    // sort state alone too.
    EXPECT_EQ(g.grid.SortColumn(), 0);
    // The order before the last sort comes back.
    EXPECT_TRUE(g.grid.RestoreLastSort());
    // One step back leads to the ascending order, not to the 1 to 6 the grid was filled with.
    EXPECT_EQ(g.column(1), (QStringList{"2", "4", "5", "6", "1", "3"}));
}

TEST(SortGrid, FootersStayTheCurrentRowFollowsAndOneRowDoesNotSort)
{
    Grid g({"30", "10", "20", "TOTAL", "60"});
    // The last two rows, TOTAL and 60, become footers, so the click reorders rows 1 to 3 only.
    ASSERT_TRUE(g.grid.SetFooterRows(2));
    g.grid.SetCurrentCell(0, 1);  // the row of 30
    g.clickTitle(0);
    EXPECT_EQ(g.column(0), (QStringList{"10", "20", "30", "TOTAL", "60"}));
    // The row of 30 moves from 1 to 3 and stays the current one.
    EXPECT_EQ(g.grid.Row(), 3);
    EXPECT_EQ(g.grid.Cells(0, g.grid.Row()), QStringLiteral("30"));

    Grid one({"x"});
    one.clickTitle(0);
    EXPECT_EQ(one.grid.SortColumn(), 1);  // untouched default
}

TEST(SortGrid, RowsColumnsSearchAndFiles)
{
    Grid g({"alfa", "beta", "gama"});
    int inserted = -1;
    g.grid.OnRowInsert = [&](TSortGrid*, int index) { inserted = index; };
    // The new empty row takes index 2 itself and pushes beta down to 3; the handler receives that
    // same index.
    EXPECT_TRUE(g.grid.InsertRow(2));
    EXPECT_EQ(inserted, 2);
    EXPECT_EQ(g.column(0), (QStringList{"alfa", "", "beta", "gama"}));
    EXPECT_TRUE(g.grid.DeleteRow(2));
    EXPECT_FALSE(g.grid.DeleteRow(0));  // the title row
    EXPECT_FALSE(g.grid.DeleteRow(9));
    // Indexes count the title as row 0, so 1 and 3 are the first and last data rows.
    EXPECT_TRUE(g.grid.SwapRows(1, 3));
    EXPECT_EQ(g.column(0), (QStringList{"gama", "beta", "alfa"}));

    int col = -1, row = -1;
    // The search ignores case, and the column comes before the row in the outputs.
    EXPECT_TRUE(g.grid.FindCell(QStringLiteral("BETA"), col, row));
    EXPECT_EQ(std::make_pair(col, row), std::make_pair(0, 2));
    // The rectangle holds columns in x and rows in y: column 0, rows 1 to 3. Part of a cell is
    // enough to match, so "A" stops at gama, and FindNext goes on from there to beta.
    EXPECT_TRUE(g.grid.FindFirst(QStringLiteral("A"), QRect(QPoint(0, 1), QPoint(0, 3)), col, row));
    EXPECT_EQ(row, 1);
    EXPECT_TRUE(g.grid.FindNext(col, row));
    EXPECT_EQ(row, 2);

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("grade.txt"));
    ASSERT_TRUE(g.grid.SaveToFile(file, QLatin1Char(';')));
    TSortGrid copy;
    // The empty grid takes its size from the file: the title and three data rows make 4.
    ASSERT_TRUE(copy.LoadFromFile(file, QLatin1Char(';')));
    EXPECT_EQ(copy.RowCount(), 4);
    EXPECT_EQ(copy.Cells(0, 0), QStringLiteral("Valor"));
    // The swap came before the save, so alfa with its id 1 is now in row 3.
    EXPECT_EQ(copy.Cells(1, 3), QStringLiteral("1"));

    EXPECT_TRUE(g.grid.HideRows(1, 2));
    // isRowHidden does not count the title, so grid row 1 is its row 0.
    EXPECT_TRUE(g.grid.isRowHidden(0));
    EXPECT_TRUE(g.grid.ShowRows(1, 2));
    EXPECT_FALSE(g.grid.isRowHidden(0));
    g.grid.ClearAll();
    EXPECT_EQ(g.grid.Cells(0, 1), QString());
}

} // namespace
