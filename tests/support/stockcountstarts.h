#pragma once
// The ways the hub's stock-count window starts the full recount: the main
// menu's "Contagem" and then Siga on the window, and the upgrade's offer of
// a recount answered "SIM". Each leaves the hub's window closed.
#include "fixtures.h"
#include "platform/ui/messagebox.h"
#include "shell/menu/menuprincipal.h"
#include "platform/db/query.h"
#include "shell/hub/context.h"
#include "shell/hub/panels.h"
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <vector>

namespace testing_support {

struct StockCountStart {
    const char* name;
    std::function<void()> start;
};

inline std::vector<StockCountStart> stockCountStarts(shell::HubContext& hub, shell::TMenuPrincipal& menu)
{
    return {
        {"Contagem, then Siga on the stock-count panel",
         [&hub, &menu] {
             whenShown([&hub] { QTest::mouseClick(hub.hubWindow().findChild<QPushButton*>(QStringLiteral("ContagemEstoqueSiga")), Qt::LeftButton); }, 50);
             menu.Pg->setCurrentWidget(menu.page(QStringLiteral("PgEstoque")));
             QTest::mouseClick(menu.button(QStringLiteral("BtMenuContagem")), Qt::LeftButton);
         }},
        {"the upgrade's stock-count offer answered Sim",
         [&hub] {
             ui::MessageBoxScript::queue(QStringLiteral("SIM"));
             hub.panels().ShowStockCount(QStringLiteral("NORMAL"), 0);
         }},
    };
}

} // namespace testing_support
