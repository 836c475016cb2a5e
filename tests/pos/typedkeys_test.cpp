// The keys typed in the sale's grid, as every counter takes them.
#include "pos/api/typedkeys.h"
#include <QApplication>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Enter keeps the line (the counter's own post) and moves to the next shown
// column, the last one back to the entry field; the other keys by column.
TEST(CounterGrid, EnterMovesToTheNextShownColumnAndTheColumnsTakeTheirKeys)
{
    QWidget window;
    auto* entry = new QLineEdit(&window);
    QStandardItemModel model(1, 4);
    auto* grid = new QTableView(&window);
    grid->setModel(&model);
    grid->setColumnHidden(1, true);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(entry);
    layout->addWidget(grid);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    int posts = 0;
    const auto post = [&] { ++posts; };
    grid->setFocus();
    grid->setCurrentIndex(model.index(0, 0));
    int key = 13;
    pos::saleGridKey(*grid, *entry, key, u"PRECOVENDA"_s, post);
    EXPECT_EQ(key, 0);
    EXPECT_EQ(grid->currentIndex().column(), 2) << "the hidden column is passed over";
    key = 13;
    pos::saleGridKey(*grid, *entry, key, u"QTDE"_s, post);
    EXPECT_EQ(grid->currentIndex().column(), 3);
    key = 13;
    pos::saleGridKey(*grid, *entry, key, u"TOTAL"_s, post);
    EXPECT_TRUE(entry->hasFocus()) << "after the last column";
    EXPECT_EQ(posts, 3);

    const struct {
        const char* column;
        int typed, taken;
    } cases[] = {{"VLDESCONTO", '5', 0}, {"VLDESCONTO", '.', 0}, {"PRECOVENDA", '.', ','}, {"QTDE", '.', ','},
                 {"TOTAL", '.', '.'},    {"PRECOVENDA", '7', '7'}};
    for (const auto& c : cases) {
        key = c.typed;
        pos::saleGridKey(*grid, *entry, key, QString::fromLatin1(c.column), post);
        EXPECT_EQ(key, c.taken) << c.column << " " << char(c.typed);
    }
    EXPECT_EQ(posts, 3) << "only Enter keeps the line";
}

} // namespace
