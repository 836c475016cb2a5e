// The main menu's buttons name the screens they open by their keys in the
// screen table: every key must be one an area publishes, or the button shows
// the stand-in for good.
#include "admin/admin_api.h"
#include "comms/comms_api.h"
#include "finance/finance_api.h"
#include "fiscal/fiscal_api.h"
#include "fuel/fuel_api.h"
#include "lookup/lookup_api.h"
#include "parties/parties_api.h"
#include "pos/pos_api.h"
#include "printing/printing_api.h"
#include "reports/reports_api.h"
#include "videorental/videorental_api.h"
#include "stock/stock_api.h"
#include "timeclock/timeclock_api.h"
#include "exchange/exchange_api.h"
#include "workshop/workshop_api.h"
#include "restaurant/restaurant_api.h"
#include "shell/components/calculadora.h"
#include "shell/menu/menuprincipal.h"
#include "shell/menu/screens.h"
#include <QSet>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(LaunchTable, EveryScreenItOpensIsPublished)
{
    admin::registerScreens();
    comms::registerScreens();
    finance::registerScreens();
    fiscal::registerScreens();
    fuel::registerScreens();
    lookup::registerScreens();
    pos::registerScreens();
    printing::registerScreens();
    reports::registerScreens();
    stock::registerScreens();
    parties::registerScreens();
    videorental::registerScreens();
    timeclock::registerScreens();
    exchange::registerScreens();
    workshop::registerScreens();
    restaurant::registerScreens();
    shell::registerCalculatorScreen();

    // Buttons that run a routine of the hub or the menu, not a screen.
    const QSet<QString> ownRoutine = {u"TFormDazivid.ShowNetworkSetup"_s, u"TFormDazivid.ShowStockCount"_s,
                                      u"THelpZivara"_s};
    // Screens of areas still to be written: their buttons show the stand-in
    // until then (none now).
    const QSet<QString> notYetWritten;
    QSet<QString> targets;
    for (const shell::LaunchEntry& e : shell::launchTable()) {
        const QString key = QString::fromUtf8(e.target);
        targets << key;
        if (e.pattern == '-' || e.pattern == 'F' || key.isEmpty() || notYetWritten.contains(key) || ownRoutine.contains(key))
            continue;
        EXPECT_TRUE(shell::Screens::has(key)) << e.button << ": " << e.target;
    }
    // The lists say the truth: each name is a button's, and a screen once
    // published leaves the list of those to be written.
    for (const QString& key : notYetWritten + ownRoutine) {
        EXPECT_TRUE(targets.contains(key)) << key.toStdString() << " is no button's";
        EXPECT_FALSE(shell::Screens::has(key)) << key.toStdString() << " is published";
    }
}

} // namespace
