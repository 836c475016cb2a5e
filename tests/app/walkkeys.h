#pragma once
// The keys and clicks of a first-day walk: a menu button on its page, an
// entry of a drop-down list, a grid's cell and a register page's field
// typed as a user types them, and what the rows and the simulated printer's
// paper say afterwards.
#include "shopstart.h"
#include "fixtures.h"
#include "platform/ui/querygridmodel.h"
#include "shell/hub/context.h"
#include "shell/menu/menuprincipal.h"
#include "waitfor.h"
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace testing_support {

// A button of the main menu, on its page, clicked as a user does.
inline void clickMenu(shell::TMenuPrincipal& menu, const char* page, const char* button)
{
    menu.Pg->setCurrentWidget(menu.page(QLatin1String(page)));
    QTest::mouseClick(menu.button(QLatin1String(button)), Qt::LeftButton);
}

// An entry of a list opened by Alt+Down and taken with Enter.
inline void pick(QComboBox* box, const QString& entry)
{
    const int target = box->findText(entry, Qt::MatchExactly);
    ASSERT_GE(target, 0) << entry.toStdString();
    QTest::keyClick(box, Qt::Key_Down, Qt::AltModifier);
    QAbstractItemView* view = box->view();
    ASSERT_TRUE(waitFor([view] { return view->isVisible(); }));
    // An entry the keys skip (a separator, a disabled one) stops the walk
    // through the list rather than holding it.
    for (int moves = 0; moves < box->count() && view->currentIndex().row() < target; ++moves)
        QTest::keyClick(view, Qt::Key_Down);
    for (int moves = 0; moves < box->count() && view->currentIndex().row() > target; ++moves)
        QTest::keyClick(view, Qt::Key_Up);
    ASSERT_EQ(view->currentIndex().row(), target) << entry.toStdString();
    QTest::keyClick(view, Qt::Key_Return);
}

// A cell of a grid typed over as a user does: the cell (by its column's
// title, or its field on a dataset's grid) chosen, F2, the text, then Enter
// (or the key given).
inline void typeCell(QWidget* window, QTableView* grid, int row, const QString& column, const QString& text,
                     Qt::Key leave = Qt::Key_Return)
{
    if (row < 0)
        row = grid->currentIndex().row();
    QAbstractItemModel* model = grid->model();
    int c = 0;
    while (c < model->columnCount() && model->headerData(c, Qt::Horizontal).toString() != column)
        ++c;
    if (auto* fields = qobject_cast<ui::QueryGridModel*>(model); fields && c == model->columnCount() && fields->columnOf(column) >= 0)
        c = fields->columnOf(column);
    ASSERT_LT(c, model->columnCount()) << column.toStdString();
    grid->setFocus();
    grid->setCurrentIndex(model->index(qMax(0, row), c));
    QTest::keyClick(grid, Qt::Key_F2);
    QLineEdit* editor = nullptr;
    for (auto* open : grid->viewport()->findChildren<QLineEdit*>())
        if (open->isVisible())
            editor = open;
    if (!editor)
        editor = qobject_cast<QLineEdit*>(window->focusWidget());
    ASSERT_NE(editor, nullptr) << column.toStdString();
    editor->selectAll();
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, leave);
}

// A named field typed over: the text, Enter.
inline void typeInto(QLineEdit* edit, const QString& text)
{
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
}

// A field of a register's page typed over: the page shown, the text, Enter.
inline void typeField(QWidget* window, const QString& page, const QString& name, const QString& text)
{
    auto* pages = window->findChild<QTabWidget*>(QStringLiteral("Pagina"));
    QWidget* tab = pages->findChild<QWidget*>(page);
    ASSERT_NE(tab, nullptr) << page.toStdString();
    pages->setCurrentWidget(tab);
    auto* edit = tab->findChild<QLineEdit*>(name);
    ASSERT_NE(edit, nullptr) << name.toStdString();
    typeInto(edit, text);
}

inline QString networkValue(ShopStart& shop, const QString& sql)
{
    const QStringList rows = queryRows(shop.program().context().ZivaraRede, sql);
    return rows.isEmpty() ? QString() : rows.first();
}

inline QString localValue(ShopStart& shop, const QString& sql)
{
    const QStringList rows = queryRows(shop.program().context().ZivaraLocal, sql);
    return rows.isEmpty() ? QString() : rows.first();
}

// On the menu's "Estoque Tabelas", "Tributo": the shop's tax code 000 as the
// printer's register `register_` at `icms` percent.
inline void registerPrinterTaxCode(ShopStart& shop, const QString& register_, const QString& icms)
{
    bool typed = false;
    shop.steps.on(QStringLiteral("Situação Tributária"), [&](QWidget* table) {
        auto* grid = table->findChild<QTableView*>(QStringLiteral("Grid1"));
        ASSERT_EQ(grid->model()->index(0, 1).data().toString(), QStringLiteral("000"));
        typeCell(table, grid, 0, QStringLiteral("Código Fiscal"), register_);
        typeCell(table, grid, 0, QStringLiteral("Icms %"), icms);
        QTest::mouseClick(table->findChild<QAbstractButton*>(QStringLiteral("Gravar")), Qt::LeftButton);
        QTest::mouseClick(table->findChild<QAbstractButton*>(QStringLiteral("Sair")), Qt::LeftButton);
        typed = true;
    });
    clickMenu(shop.program().menu(), "PgEstoqueTabelas", "BtMenuTributo");
    ASSERT_TRUE(waitFor([&] { return typed; }));
}

// Everything the simulated printers of the folder printed so far.
inline QString printedPaper(const QString& folder)
{
    QString paper;
    QDir printers(QDir(folder).filePath(QStringLiteral("ecfsim")));
    for (const QString& serial : printers.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile journal(printers.filePath(serial + QStringLiteral("/journal.txt")));
        if (journal.open(QIODevice::ReadOnly))
            paper += QString::fromUtf8(journal.readAll());
    }
    return paper;
}

// The first line of the paper that starts with `start`, its spaces joined.
inline QString paperLine(const QString& paper, const QString& start)
{
    for (const QString& l : paper.split(u'\n'))
        if (l.startsWith(start))
            return l.simplified();
    return {};
}

// One document of the paper, its spaces joined: from its title to the next
// document (the printer's heading).
inline QString paperDocument(const QString& paper, const QString& title,
                             const QString& heading = QStringLiteral("BEMATECH MP-2100 TH FI\n"))
{
    const qsizetype at = paper.indexOf(title);
    if (at < 0)
        return {};
    const qsizetype next = paper.indexOf(heading, at);
    return paper.mid(at, next < 0 ? -1 : next - at).simplified();
}

// The X and the Z from the counter's F12 panel ("Rotinas Genéricas
// Fiscais"), each confirmed, the Z released by the supervisor's password.
// True once both were asked for.
inline bool readXAndZ(ShopStart& shop, QWidget* counter, const QString& supervisor, const QString& password)
{
    bool read = false;
    shop.steps.on(QStringLiteral("Rotinas Genéricas Fiscais"), [&](QWidget* panel) {
        QTest::mouseClick(panel->findChild<QAbstractButton*>(QStringLiteral("BotaoLeituraX")), Qt::LeftButton);
        QTest::mouseClick(panel->findChild<QAbstractButton*>(QStringLiteral("LeituraZ")), Qt::LeftButton);
        read = true;
    });
    shop.steps.on(QStringLiteral("Imprime Redução Z"), [supervisor, password](QWidget* release) {
        auto* user = release->findChild<QComboBox*>(QStringLiteral("ApelidoAutorizacaoSenha"));
        user->setCurrentIndex(user->findText(supervisor));
        auto* typed = release->findChild<QLineEdit*>(QStringLiteral("SenhaAutorizacaoSenha"));
        QTest::keyClicks(typed, password);
        QTest::keyClick(typed, Qt::Key_Return);
    });
    for (const char* answer : {"SIM", "SIM", "SIM"})
        shop.boxes.queue(answer);
    QTest::mouseClick(counter->findChild<QAbstractButton*>(QStringLiteral("BtPaf")), Qt::LeftButton);
    return waitFor([&] { return read; });
}

} // namespace testing_support
