#include "walksteps.h"
#include "fixtures.h"
#include "shopstart.h"
#include "shell/hub/context.h"
#include "shell/menu/menuprincipal.h"
#include "waitfor.h"
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

namespace testing_support {

void typeText(QWidget* on, const QString& text)
{
    // QTest spells out ASCII keys only; the accented letters come as the
    // text of a key the keyboard has no name for, as an input method sends them.
    for (const QChar c : text) {
        if (c.unicode() < 0x80)
            QTest::keyClicks(on, QString(c));
        else
            QTest::sendKeyEvent(QTest::Click, on, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

void clickMenu(shell::TMenuPrincipal& menu, const char* page, const char* button)
{
    menu.Pg->setCurrentWidget(menu.page(QLatin1String(page)));
    QTest::mouseClick(menu.button(QLatin1String(button)), Qt::LeftButton);
}

void pick(QComboBox* box, const QString& entry)
{
    const int target = box->findText(entry, Qt::MatchExactly);
    ASSERT_GE(target, 0) << entry.toStdString();
    QTest::keyClick(box, Qt::Key_Down, Qt::AltModifier);
    QAbstractItemView* view = box->view();
    ASSERT_TRUE(waitFor([view] { return view->isVisible(); }));
    while (view->currentIndex().row() < target)
        QTest::keyClick(view, Qt::Key_Down);
    while (view->currentIndex().row() > target)
        QTest::keyClick(view, Qt::Key_Up);
    QTest::keyClick(view, Qt::Key_Return);
}

void typeCell(QWidget* window, QTableView* grid, int row, const QString& column, const QString& text)
{
    if (row < 0)
        row = grid->currentIndex().row();
    QAbstractItemModel* model = grid->model();
    int c = 0;
    while (c < model->columnCount() && model->headerData(c, Qt::Horizontal).toString() != column)
        ++c;
    ASSERT_LT(c, model->columnCount()) << column.toStdString();
    grid->setFocus();
    grid->setCurrentIndex(model->index(row, c));
    QTest::keyClick(grid, Qt::Key_F2);
    const auto openEditor = [&]() -> QLineEdit* {
        for (auto* open : grid->viewport()->findChildren<QLineEdit*>())
            if (open->isVisible())
                return open;
        if (auto* cell = qobject_cast<QLineEdit*>(grid->indexWidget(grid->currentIndex())))
            return cell;
        return qobject_cast<QLineEdit*>(window->focusWidget());
    };
    QLineEdit* editor = openEditor();
    QString rest = text;
    if (!editor && !text.isEmpty()) {
        // A grid whose cells open on the first key typed, not on F2.
        typeText(grid, text.left(1));
        rest = text.mid(1);
        editor = openEditor();
    } else if (editor) {
        editor->selectAll();
    }
    ASSERT_NE(editor, nullptr) << column.toStdString();
    typeText(editor, rest);
    QTest::keyClick(editor, Qt::Key_Return);
}

void typeField(QWidget* window, const QString& page, const QString& name, const QString& text)
{
    auto* pages = window->findChild<QTabWidget*>(QStringLiteral("Pagina"));
    QWidget* tab = pages->findChild<QWidget*>(page);
    ASSERT_NE(tab, nullptr) << page.toStdString();
    pages->setCurrentWidget(tab);
    auto* edit = tab->findChild<QLineEdit*>(name);
    ASSERT_NE(edit, nullptr) << name.toStdString();
    edit->setFocus();
    edit->selectAll();
    typeText(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
}

void showConfigPage(QWidget* screen, const QString& entry)
{
    auto* pages = screen->findChild<QListWidget*>();
    pages->setCurrentItem(pages->findItems(entry, Qt::MatchExactly).value(0));
}

bool chooseFiscalPrinter(ShopStart& shop, const QString& model)
{
    bool chosen = false;
    shop.steps.on(QStringLiteral("Configuração Global"), [&](QWidget* screen) {
        showConfigPage(screen, QStringLiteral("Impressora Fiscal"));
        pick(screen->findChild<QComboBox*>(QStringLiteral("Dbimpressorafiscal")), model);
        chosen = true;
    });
    clickMenu(shop.program().menu(), "PgUtilitarios", "BtMenuConfig");
    return chosen;
}

bool setTaxRegister(ShopStart& shop, const QString& printerCode, const QString& rate)
{
    bool typed = false;
    shop.steps.on(QStringLiteral("Situação Tributária"), [&](QWidget* table) {
        auto* grid = table->findChild<QTableView*>(QStringLiteral("Grid1"));
        ASSERT_EQ(grid->model()->index(0, 1).data().toString(), QStringLiteral("000"));
        typeCell(table, grid, 0, QStringLiteral("Código Fiscal"), printerCode);
        typeCell(table, grid, 0, QStringLiteral("Icms %"), rate);
        QTest::mouseClick(table->findChild<QAbstractButton*>(QStringLiteral("Gravar")), Qt::LeftButton);
        QTest::mouseClick(table->findChild<QAbstractButton*>(QStringLiteral("Sair")), Qt::LeftButton);
        typed = true;
    });
    clickMenu(shop.program().menu(), "PgEstoqueTabelas", "BtMenuTributo");
    return waitFor([&] { return typed; });
}

void releaseOnShow(ShopStart& shop, const QString& title, const QString& user, const QString& password)
{
    shop.steps.on(title, [user, password](QWidget* release) {
        auto* users = release->findChild<QComboBox*>(QStringLiteral("ApelidoAutorizacaoSenha"));
        users->setCurrentIndex(users->findText(user));
        auto* typed = release->findChild<QLineEdit*>(QStringLiteral("SenhaAutorizacaoSenha"));
        QTest::keyClicks(typed, password);
        QTest::keyClick(typed, Qt::Key_Return);
    });
}

QString networkValue(ShopStart& shop, const QString& sql)
{
    const QStringList rows = queryRows(shop.program().context().ZivaraRede, sql);
    return rows.isEmpty() ? QString() : rows.first();
}

QString localValue(ShopStart& shop, const QString& sql)
{
    const QStringList rows = queryRows(shop.program().context().ZivaraLocal, sql);
    return rows.isEmpty() ? QString() : rows.first();
}

QString printerPaper(const QString& folder)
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

QWidget* shownWindow(const QString& objectName)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->objectName() == objectName)
            return w;
    return nullptr;
}

} // namespace testing_support
