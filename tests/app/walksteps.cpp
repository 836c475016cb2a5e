#include "walksteps.h"
#include "fixtures.h"
#include "platform/ui/quietabort.h"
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
#include <QToolButton>
#include <gtest/gtest.h>

namespace testing_support {

void typeText(QWidget* edit, const QString& text)
{
    // QTest's keys are ASCII; an accented letter goes as the key's text.
    for (const QChar c : text) {
        if (c.unicode() < 128)
            QTest::keyClick(edit, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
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

void typeCell(QWidget* window, QTableView* grid, int row, const QString& column, const QString& text, CellEditor open)
{
    if (row < 0)
        row = grid->currentIndex().row();
    QAbstractItemModel* model = grid->model();
    int c = 0;
    while (c < model->columnCount() && model->headerData(c, Qt::Horizontal).toString() != column)
        ++c;
    ASSERT_LT(c, model->columnCount()) << column.toStdString();
    grid->setCurrentIndex(model->index(row, c));
    if (open == CellEditor::ByTyping) {
        // The first key opens the cell's editor, which takes the rest.
        grid->setFocus();
        for (const QChar ch : text) {
            QWidget* at = window->focusWidget() ? window->focusWidget() : grid;
            QTest::sendKeyEvent(QTest::Click, at, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        }
        QTest::keyClick(window->focusWidget() ? window->focusWidget() : grid, Qt::Key_Return);
        QCoreApplication::processEvents();
        return;
    }
    QTest::keyClick(grid, Qt::Key_F2);
    QLineEdit* editor = nullptr;
    for (auto* open : grid->viewport()->findChildren<QLineEdit*>())
        if (open->isVisible())
            editor = open;
    if (!editor)
        editor = qobject_cast<QLineEdit*>(window->focusWidget());
    ASSERT_NE(editor, nullptr) << column.toStdString();
    editor->selectAll();
    typeText(editor, text);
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

void click(QWidget* window, const QString& name)
{
    auto* button = window->findChild<QAbstractButton*>(name);
    ASSERT_NE(button, nullptr) << name.toStdString();
    QTest::mouseClick(button, Qt::LeftButton);
}

void addRegisterRow(QWidget* reg, const RegisterRow& row)
{
    auto* grid = reg->findChild<QTableView*>(row.grid);
    ASSERT_NE(grid, nullptr) << row.grid.toStdString();
    click(reg, QStringLiteral("Incluir"));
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
    if (!p.kind.isEmpty())
        typeField(reg, QStringLiteral("PgCinelar"), QStringLiteral("TIPOPRODUTO"), p.kind);
    typeField(reg, QStringLiteral("PgCinelar"), QStringLiteral("PRECOVENDA"), p.price);
    typeField(reg, QStringLiteral("PgFiscal"), QStringLiteral("TRIBUTARIA"), p.tax);
    click(reg, QStringLiteral("Gravar"));
}

bool onWindow(ShopStart& shop, const QString& title, const std::function<void(QWidget*)>& action, const std::function<void()>& open)
{
    bool ran = false;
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
            if (openedOn)
                *openedOn = pages->currentItem() ? pages->currentItem()->text() : QString();
            pages->setCurrentItem(pages->findItems(QStringLiteral("Impressora Fiscal"), Qt::MatchExactly).value(0));
            pick(screen->findChild<QComboBox*>(QStringLiteral("Dbimpressorafiscal")), model);
        },
        open);
    const bool ends = ui::programEndRequested();
    ui::clearProgramEnd();
    return chosen && ends;
}

QWidget* shownWindow(const QString& objectName)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->objectName() == objectName)
            return w;
    return nullptr;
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

QString printedPaper(const QString& folder)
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

QString paperDocument(const QString& paper, const QString& title, const QString& heading)
{
    const qsizetype at = paper.indexOf(title);
    if (at < 0)
        return QString();
    const qsizetype next = paper.indexOf(heading + QLatin1Char('\n'), at);
    return paper.mid(at, next < 0 ? -1 : next - at).simplified();
}

} // namespace testing_support
