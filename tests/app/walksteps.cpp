/*
 * Drives the program's windows by keys and clicks: grid cells typed over, register rows and
 * products added, a fiscal printer chosen, a payment made. Larger steps are built from smaller
 * ones, addRegisterRow and addProduct on typeCell, chooseFiscalPrinter on onWindow. A failed
 * ASSERT in a void helper returns from that helper alone, so its caller carries on with the next
 * step.
 */
#include "walksteps.h"
#include "fixtures.h"
#include "platform/ui/quietabort.h"
#include "shell/hub/context.h"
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
#include <QToolButton>
#include <gtest/gtest.h>

namespace testing_support {

void activate(QWidget* control)
{
    ASSERT_NE(control, nullptr);
    QWidget* window = control->window();
    const auto active = [window] { return QApplication::activeWindow() == window; };
    if (active())
        return;
    window->raise();
    window->activateWindow();
    // Activation is up to the window system and may come later, so it is waited for; the message
    // names the window that kept the front.
    ASSERT_TRUE(waitFor(active)) << window->objectName().toStdString() << " [" << window->windowTitle().toStdString() << "] behind "
                                 << (QApplication::activeWindow() ? QApplication::activeWindow()->windowTitle().toStdString() : std::string("none"));
}

void typeCell(QWidget* window, QTableView* grid, int row, const QString& column, const QString& text, CellEditor open)
{
    if (open == CellEditor::ByF2) {
        // Five arguments pick the overload ending in a Qt::Key, which opens the editor by F2 and
        // leaves it by Enter.
        testing_support::typeCell(window, grid, row, column, text);
        return;
    }
    if (row < 0)
        row = grid->currentIndex().row();
    QAbstractItemModel* model = grid->model();
    int c = 0;
    while (c < model->columnCount() && model->headerData(c, Qt::Horizontal).toString() != column)
        ++c;
    // Only header titles are matched here, not a dataset's field names; without a match c has
    // reached columnCount().
    ASSERT_LT(c, model->columnCount()) << column.toStdString();
    clickCell(grid, model->index(row, c));
    // The first key opens the cell's editor, which takes the rest.
    for (const QChar ch : text) {
        // Looked up again for each character, since the first one moves the focus from the grid to
        // the editor it opens.
        QWidget* at = window->focusWidget() ? window->focusWidget() : grid;
        QTest::sendKeyEvent(QTest::Click, at, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
    QTest::keyClick(window->focusWidget() ? window->focusWidget() : grid, Qt::Key_Return);
    QCoreApplication::processEvents();
}

void addRegisterRow(QWidget* reg, const RegisterRow& row)
{
    auto* grid = reg->findChild<QTableView*>(row.grid);
    ASSERT_NE(grid, nullptr) << row.grid.toStdString();
    click(reg, QStringLiteral("Incluir"));
    // Row -1 is the grid's current row, so this counts on Incluir having made the new row current.
    for (const auto& [column, text] : row.cells)
        typeCell(reg, grid, -1, column, text);
    click(reg, row.save);
    click(reg, row.exit);
}

void addProduct(QWidget* reg, const NewProduct& p)
{
    auto* grid = reg->findChild<QTableView*>(QStringLiteral("DbgEstoque"));
    click(reg, QStringLiteral("Incluir"));
    typeCell(reg, grid, -1, QStringLiteral("Código"), p.code);
    typeCell(reg, grid, -1, QStringLiteral("Descrição"), p.description);
    typeField(reg, QStringLiteral("PgCinelar"), QStringLiteral("UNIDADE"), p.unit);
    // An empty kind leaves the field as the register filled it.
    if (!p.kind.isEmpty())
        typeField(reg, QStringLiteral("PgCinelar"), QStringLiteral("TIPOPRODUTO"), p.kind);
    typeField(reg, QStringLiteral("PgCinelar"), QStringLiteral("PRECOVENDA"), p.price);
    typeField(reg, QStringLiteral("PgFiscal"), QStringLiteral("TRIBUTARIA"), p.tax);
    click(reg, QStringLiteral("Gravar"));
}

bool onWindow(ShopStart& shop, const QString& title, const std::function<void(QWidget*)>& action, const std::function<void()>& open)
{
    bool ran = false;
    // Queued before open() runs, because open() may not return until a modal window closes, and
    // the step has to run inside that window's event loop.
    shop.steps.on(title, [&](QWidget* w) {
        action(w);
        ran = true;
    });
    open();
    return waitFor([&] { return ran; });
}

bool chooseFiscalPrinter(ShopStart& shop, const QString& model, const std::function<void()>& open, QString* openedOn)
{
    const bool chosen = onWindow(
        shop, QStringLiteral("Configuração Global"),
        [&](QWidget* screen) {
            auto* pages = screen->findChild<QListWidget*>();
            // Read before showConfigPage changes the page; empty when no entry is current.
            if (openedOn)
                *openedOn = pages->currentItem() ? pages->currentItem()->text() : QString();
            showConfigPage(screen, QStringLiteral("Impressora Fiscal"));
            pick(screen->findChild<QComboBox*>(QStringLiteral("Dbimpressorafiscal")), model);
        },
        open);
    // Read before the clearing, which would lose it: true needs both the step run and the
    // program's end requested.
    const bool ends = ui::programEndRequested();
    ui::clearProgramEnd();
    return chosen && ends;
}

void payAtOnce(QWidget* payment, const QString& form)
{
    // Asked anew for each key, as the keys before it can move the focus.
    const auto at = [payment] { return payment->focusWidget() ? payment->focusWidget() : payment; };
    QTest::keyClick(at(), Qt::Key_F2);
    auto* edit = payment->findChild<QLineEdit*>(QStringLiteral("CbForma"));
    ASSERT_NE(edit, nullptr);
    clickInto(edit);
    typeText(edit, form);
    QTest::keyClick(edit, Qt::Key_Tab);
    QTest::keyClick(at(), Qt::Key_F7);
    // Lets whatever F7 queued run before F8 arrives.
    QCoreApplication::processEvents();
    QTest::keyClick(at(), Qt::Key_F8);
}

} // namespace testing_support
