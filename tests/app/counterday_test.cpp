// The shop counter's first day on an empty folder, set up on the screens:
// the fiscal printer's model chosen on the configuration's "Impressora
// Fiscal" page from its list, the restart that model asks for, and the
// counter's first opening, which says what the day still lacks and where.
#include "shopstart.h"
#include "fixtures.h"
#include "screenstate.h"
#include "platform/ui/quietabort.h"
#include "shell/hub/context.h"
#include "shell/menu/menuprincipal.h"
#include "waitfor.h"
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QListWidget>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// A button of the main menu, on its page, clicked as a user does.
void clickMenu(shell::TMenuPrincipal& menu, const char* page, const char* button)
{
    menu.Pg->setCurrentWidget(menu.page(QLatin1String(page)));
    QTest::mouseClick(menu.button(QLatin1String(button)), Qt::LeftButton);
}

// An entry of a list opened by Alt+Down and taken with Enter.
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

QString localValue(ShopStart& shop, const QString& sql)
{
    const QStringList rows = queryRows(shop.program().context().ZivaraLocal, sql);
    return rows.isEmpty() ? QString() : rows.first();
}

TEST(CounterFirstDay, TheFiscalPrinterIsChosenOnItsPageAndTheCounterSaysWhatTheDayLacks)
{
    ScreenState state;
    const TestProgramFolder empty(QStringLiteral("caixa"));
    const QString model = QStringLiteral("Bematech - MP2100 TH FI");
    {
        ShopStart shop(empty.path());
        ASSERT_TRUE(shop.firstStart(QStringLiteral("gerente"), QStringLiteral("segredo1")));
        bool chosen = false;
        shop.steps.on(QStringLiteral("Configuração Global"), [&](QWidget* screen) {
            auto* pages = screen->findChild<QListWidget*>();
            pages->setCurrentItem(pages->findItems(QStringLiteral("Impressora Fiscal"), Qt::MatchExactly).value(0));
            pick(screen->findChild<QComboBox*>(QStringLiteral("Dbimpressorafiscal")), model);
            chosen = true;
        });
        clickMenu(shop.program().menu(), "PgUtilitarios", "BtMenuConfig");
        ASSERT_TRUE(chosen);
        // This model is taken by a new start: the choice is stored and the program ends.
        EXPECT_TRUE(ui::programEndRequested());
        EXPECT_EQ(shop.boxes.texts.filter(QStringLiteral("reinicializar o sistema")).size(), 1) << shop.boxes.texts.join(u'\n').toStdString();
        EXPECT_EQ(localValue(shop, QStringLiteral("select impressorafiscal from configgrl")), model);
        ui::clearProgramEnd();
    }
    ShopStart shop(empty.path());
    ASSERT_TRUE(shop.start(QStringLiteral("gerente"), QStringLiteral("segredo1")));
    EXPECT_EQ(localValue(shop, QStringLiteral("select impressorafiscal from configgrl")), model);
    // The counter's first opening: no tax code names this printer's rates
    // yet, and the counter says where they are set.
    clickMenu(shop.program().menu(), "PgCaixa", "BtMenuCaixa");
    const QStringList said = shop.boxes.texts;
    EXPECT_EQ(said.filter(QStringLiteral("entre na aba ESTOQUE TABELAS e depois TRIBUTO e defina o Código Fiscal")).size(), 1)
        << said.join(u'\n').toStdString();
    EXPECT_EQ(said.filter(QStringLiteral("não foi possível estabelecer comunicação")).size(), 0);
    // Where the message sends the user: the tab, its button and the column.
    shell::TMenuPrincipal& menu = shop.program().menu();
    QWidget* tab = menu.page(QStringLiteral("PgEstoqueTabelas"));
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(menu.Pg->tabText(menu.Pg->indexOf(tab)).remove(u'&').toUpper(), QStringLiteral("ESTOQUE TABELAS"));
    EXPECT_EQ(menu.button(QStringLiteral("BtMenuTributo"))->text().remove(u'&').toUpper(), QStringLiteral("TRIBUTO"));
    QStringList columns;
    shop.steps.on(QStringLiteral("Situação Tributária"), [&](QWidget* table) {
        auto* grid = table->findChild<QTableView*>(QStringLiteral("Grid1"));
        for (int c = 0; grid && c < grid->model()->columnCount(); ++c)
            columns << grid->model()->headerData(c, Qt::Horizontal).toString();
        table->close();
    });
    clickMenu(menu, "PgEstoqueTabelas", "BtMenuTributo");
    ASSERT_TRUE(waitFor([&] { return !columns.isEmpty(); }));
    EXPECT_TRUE(columns.contains(QStringLiteral("Código Fiscal"))) << columns.join(u',').toStdString();
}

} // namespace
