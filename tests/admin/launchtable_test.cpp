// The main menu's buttons, and every screen of the program, name the screens
// they open by their keys in the screen table: every key must be one an area
// publishes, or its control shows the stand-in for good.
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
#include "sourcedir.h"
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

void registerEveryArea()
{
    admin::registerScreens();
    comms::registerScreens();
    finance::registerScreens();
    fiscal::registerScreens();
    fuel::registerForecourt();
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
}

TEST(LaunchTable, EveryScreenItOpensIsPublished)
{
    registerEveryArea();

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

QString sourceText(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Every key of the screen table that the program opens (through
// Screens::open, or a screen's own stand-in path) has its opener once every
// area has registered: a key no area publishes shows the stand-in ("not
// available yet") to whoever presses its control.
TEST(LaunchTable, EveryKeyTheProgramOpensHasItsOpener)
{
    registerEveryArea();

    const QString src = testing_support::projectSourceDir() + u"/src"_s;
    // The constants: "stock::screens::TEstoqueSaida" -> "TEstoqueSaida".
    QHash<QString, QString> keys;
    {
        const QString header = sourceText(src + u"/shell/menu/screenkeys.h"_s);
        ASSERT_FALSE(header.isEmpty());
        const QRegularExpression space(u"^namespace\\s+(\\w+(?:::\\w+)*)\\s*\\{"_s, QRegularExpression::MultilineOption);
        const QRegularExpression constant(u"inline\\s+constexpr\\s+QLatin1String\\s+(\\w+)\\s*\\{\\s*\"([^\"]+)\"\\s*\\}"_s);
        QString ns;
        for (const QString& line : header.split(u'\n')) {
            if (const auto m = space.match(line); m.hasMatch())
                ns = m.captured(1);
            else if (const auto c = constant.match(line); c.hasMatch() && !c.captured(2).endsWith(u'.'))
                keys.insert(ns + u"::"_s + c.captured(1), c.captured(2));
        }
    }
    ASSERT_GT(keys.size(), 100);
    // The keys the main menu registers for itself when it is made.
    const QString menu = sourceText(src + u"/shell/menu/menuprincipal.cpp"_s);

    // Each constant named in the program, with the files that name it.
    QMap<QString, QStringList> named;
    const QRegularExpression qualified(u"\\b(\\w+)::screens::(\\w+)"_s);
    const QRegularExpression bare(u"(?<![:\\w])screens::(\\w+)"_s);
    QDirIterator it(src, {u"*.cpp"_s, u"*.h"_s}, QDir::Files, QDirIterator::Subdirectories);
    int read = 0;
    while (it.hasNext()) {
        const QString path = it.next();
        const QString file = path.mid(src.size() - 3);
        if (file.endsWith(u"shell/menu/screenkeys.h"_s))
            continue;
        ++read;
        const QString text = sourceText(path);
        // An area's own code may leave out its namespace.
        const QString area = file.section(u'/', 1, 1);
        for (auto m = qualified.globalMatch(text); m.hasNext();) {
            const auto match = m.next();
            named[match.captured(1) + u"::screens::"_s + match.captured(2)] << file;
        }
        for (auto m = bare.globalMatch(text); m.hasNext();)
            named[area + u"::screens::"_s + m.next().captured(1)] << file;
    }
    EXPECT_GT(read, 500);
    for (auto n = named.cbegin(); n != named.cend(); ++n) {
        const QString name = QString(n.key()).replace(u"internal::"_s, QString());
        if (!keys.contains(name))
            continue;  // a function of the header, or a prefix
        const QString key = keys.value(name);
        if (shell::Screens::has(key) || menu.contains(u"registerOpener("_s + name))
            continue;
        ADD_FAILURE() << "\"" << key.toStdString() << "\" (" << name.toStdString() << ") is opened by "
                      << n.value().join(u", "_s).toStdString() << " but no area registers an opener for it";
    }
}

} // namespace
