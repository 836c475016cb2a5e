/*
 * Drives the program's widgets with simulated clicks and keys instead of setting their values, so
 * the widgets' own event handling runs. The larger steps rest on smaller ones: an editable list is
 * filled like any field, a grid cell is clicked before it is opened, and a configuration page is a
 * list item. A failed ASSERT leaves only the helper it stands in, so the caller goes on unless it
 * checks for the failure itself.
 */
#include "officesteps.h"
#include "programwindows.h"
#include "waitfor.h"
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTextEdit>
#include <gtest/gtest.h>

namespace testing_support {

QWidget* menuOf(ShopStart& shop) { return menuWindow(shop.program()); }

void pressMenu(ShopStart& shop, const char* page, const char* button)
{
    QWidget* menu = menuOf(shop);
    auto* pages = menu->findChild<QTabWidget*>(QStringLiteral("Pg"));
    ASSERT_NE(pages, nullptr);
    QWidget* shown = menu->findChild<QWidget*>(QLatin1String(page));
    ASSERT_NE(shown, nullptr) << page;
    // A page of the tabs is shown by its tab; the panel beside them is
    // always in sight.
    if (const int at = pages->indexOf(shown); at >= 0)
        QTest::mouseClick(pages->tabBar(), Qt::LeftButton, {}, pages->tabBar()->tabRect(at).center());
    auto* pressed = shown->findChild<QWidget*>(QLatin1String(button));
    // Checked after the tab click, since a button on a page not in front isn't visible.
    ASSERT_TRUE(pressed && pressed->isVisible()) << button;
    QTest::mouseClick(pressed, Qt::LeftButton);
}

void clickTabTitled(QTabWidget* pages, const QString& title)
{
    ASSERT_NE(pages, nullptr);
    int at = 0;
    // The mnemonic mark is dropped from a copy of the tab's text, so "C&aixa" matches the title
    // "Caixa"; `at` equal to the count means no tab matched.
    while (at < pages->count() && pages->tabText(at).remove(u'&') != title)
        ++at;
    ASSERT_LT(at, pages->count()) << title.toStdString();
    QTest::mouseClick(pages->tabBar(), Qt::LeftButton, {}, pages->tabBar()->tabRect(at).center());
    EXPECT_EQ(pages->currentIndex(), at) << title.toStdString();
}

void chooseListEntry(QComboBox* box, const QString& text)
{
    ASSERT_NE(box, nullptr) << text.toStdString();
    if (box->isEditable()) {
        typeOverAsAPerson(box->lineEdit(), text);
    } else {
        const int target = box->findText(text, Qt::MatchExactly);
        ASSERT_GE(target, 0) << text.toStdString() << " in " << box->objectName().toStdString();
        QTest::mouseClick(box, Qt::LeftButton);
        QAbstractItemView* view = box->view();
        ASSERT_TRUE(waitFor([view] { return view->isVisible(); })) << box->objectName().toStdString();
        // Down stops at the target or past it, and Up then corrects from below: from row 1 to row
        // 3 takes two Downs and no Up. The count bounds both loops, so a view that ignores the
        // keys can't hang the test.
        for (int moves = 0; moves < box->count() && view->currentIndex().row() < target; ++moves)
            QTest::keyClick(view, Qt::Key_Down);
        for (int moves = 0; moves < box->count() && view->currentIndex().row() > target; ++moves)
            QTest::keyClick(view, Qt::Key_Up);
        QTest::keyClick(view, Qt::Key_Return);
    }
    EXPECT_EQ(box->currentText(), text) << box->objectName().toStdString();
}

void typeOverAsAPerson(QWidget* field, const QString& text, bool enter)
{
    ASSERT_NE(field, nullptr) << text.toStdString();
    // Text edits are scroll areas whose viewport takes the mouse; the keys still go to the field
    // itself.
    QWidget* target = field;
    if (auto* plain = qobject_cast<QPlainTextEdit*>(field))
        target = plain->viewport();
    else if (auto* rich = qobject_cast<QTextEdit*>(field))
        target = rich->viewport();
    // The click enters the field: its value selected whole, or, masked and
    // empty, its cursor on the first blank; what is typed replaces it.
    QTest::mouseClick(target, Qt::LeftButton);
    typeText(field, text);
    if (enter)
        QTest::keyClick(field, Qt::Key_Return);
}

void clickCell(QAbstractItemView* view, const QModelIndex& index)
{
    // Scrolling comes first, because the click is aimed at the cell's place in the viewport and
    // would miss a cell out of sight.
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
}

void typeInCell(QTableView* grid, const QString& title, const QString& text)
{
    const QAbstractItemModel* model = grid->model();
    // Searched from the right, so the last of two equal titles wins; -1 means none.
    int column = model->columnCount() - 1;
    for (; column >= 0; --column)
        if (model->headerData(column, Qt::Horizontal).toString() == title)
            break;
    ASSERT_GE(column, 0) << title.toStdString();
    // With no current row, -1 becomes row 0.
    clickCell(grid, model->index(std::max(0, grid->currentIndex().row()), column));
    QTest::keyClick(grid, Qt::Key_F2);
    QWidget* editor = nullptr;
    for (auto* open : grid->viewport()->findChildren<QWidget*>())
        if (open->isVisible() && (qobject_cast<QLineEdit*>(open) || qobject_cast<QComboBox*>(open)))
            editor = open;
    ASSERT_NE(editor, nullptr) << title.toStdString();
    if (auto* list = qobject_cast<QComboBox*>(editor); list && list->isEditable())
        editor = list->lineEdit();
    // The editor holds the cell's text selected whole; a list without a text
    // box takes the entry whose text the keys begin.
    typeText(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
}

void clickItem(QListWidget* list, const QString& text)
{
    ASSERT_NE(list, nullptr);
    // Matches part of the text, ignoring case; the first match is taken, and none gives null.
    QListWidgetItem* item = list->findItems(text, Qt::MatchContains).value(0);
    ASSERT_NE(item, nullptr) << text.toStdString();
    list->scrollToItem(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
}

void clickConfigPage(QWidget* screen, const QString& entry)
{
    clickItem(screen->findChild<QListWidget*>(), entry);
}

} // namespace testing_support
