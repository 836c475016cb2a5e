// The hub's stock-count window, opened from the main menu or offered after an
// upgrade, runs the stock area's full recount.
#include "menufixture.h"
#include "stockcountstarts.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "shell/menu/menuprincipal.h"
#include "shell/menu/screens.h"
#include "data/genericodb.h"
#include "stock/stock_api.h"
#include "platform/db/query.h"
#include "shell/hub/context.h"
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

using namespace testing_support;
using shell::TMenuPrincipal;

namespace {

class StockCountWindow : public MenuTest {
protected:
    static void SetUpTestSuite()
    {
        openHub(QStringLiteral("stkwin"));
        // The register a shop's first start makes: the recount counts its
        // balances (the batch table it makes itself).
        data::moduleOf(**hub).runBuilder(QStringLiteral("estoque"), false);
        stock::registerScreens();
    }
};

TEST_F(StockCountWindow, RunsTheFullRecount)
{
    (*hub)->ListaDireitos << QStringLiteral("contagemver");
    for (const StockCountStart& c : stockCountStarts(**hub, *menu)) {
        SCOPED_TRACE(c.name);
        shell::Screens::standInsShown().clear();
        ui::MessageBoxScript::clear();
        ui::runGuarded(c.start);
        EXPECT_TRUE(shell::Screens::standInsShown().isEmpty());
        QStringList texts;
        for (const ui::ShownMessageBox& b : ui::MessageBoxScript::shown())
            texts << b.text;
        ASSERT_FALSE(texts.isEmpty());
        EXPECT_TRUE(texts.last().startsWith(QStringLiteral("maria, Contagem Concluída com Sucesso !!!"))
                    || texts.last().startsWith(QStringLiteral("maria, Foram Detectados Registros perdidos")))
            << qPrintable(texts.join(QLatin1Char('\n')));
        EXPECT_FALSE((*hub)->hubWindow().isVisible()) << "the hub's panel closed";
    }
}

} // namespace
