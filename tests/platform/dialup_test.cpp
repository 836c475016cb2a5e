// The dial-up component: its status texts, a dial's events in order (the
// service's notifications reach the component's thread by queued signal),
// the entries and connections it lists, and NetworkManager's connections
// read through a stand-in `nmcli`.
#include "platform/os/dialup.h"
#include "platform/os/dialupsim.h"
#include "platform/os/files.h"
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The events of a component as lines, with the thread each came on.
struct Events : QObject {
    // Events has to be built before the call under test, because it only records signals raised
    // after these connections exist. Each signal becomes one line of text, so a test can compare
    // kind, values and order in a single QStringList comparison.
    explicit Events(os::DialUp& d)
    {
        connect(&d, &os::DialUp::OnDialing, this, [this] { add(u"dialing"_s); });
        connect(&d, &os::DialUp::OnConnect, this, [this] { add(u"connect"_s); });
        connect(&d, &os::DialUp::OnNotConnected, this,
                [this](int code, const QString& text) { add(u"not connected %1 %2"_s.arg(code).arg(text)); });
        connect(&d, &os::DialUp::OnError, this, [this](int code, const QString& text) { add(u"error %1 %2"_s.arg(code).arg(text)); });
        connect(&d, &os::DialUp::OnAsyncEvent, this, [this](int state, int error, const QString& text) {
            add(u"async %1 %2 %3"_s.arg(state).arg(error).arg(text));
            onMainThread = onMainThread && QThread::currentThread() == QCoreApplication::instance()->thread();
        });
        connect(&d, &os::DialUp::OnEntryGet, this, [this](const QString& name) { add(u"entry "_s + name); });
        connect(&d, &os::DialUp::OnActiveConnection, this,
                [this](qintptr handle, const os::DialConnectionStatus&, const QString& text, const QString& entry,
                       const QString& type, const QString& device) {
                    // The handle fills %1 first, then the four strings fill %2 to %5 in one pass,
                    // so a percent sequence inside a name is not replaced again. The status
                    // structure is left out of the line.
                    add(u"active %1 %2 %3 %4 %5"_s.arg(handle).arg(text, entry, type, device));
                });
    }
    void add(const QString& line) { lines << line; }
    // Waits for `count` asynchronous events in all.
    void waitAsync(os::DialUp& d, int count)
    {
        // `count` is a running total since `lines` was last cleared, not the number of new events:
        // a test that has waited for 2 passes 4 to wait for two more.
        QEventLoop loop;
        // This slot is connected after the recording one and slots run in connection order, so the
        // current event is already in `lines` when it is counted. With the loop as context, the
        // connection ends with it.
        connect(&d, &os::DialUp::OnAsyncEvent, &loop, [&] {
            if (lines.filter(u"async"_s).size() >= count)
                loop.quit();
        });
        // The events may already have been delivered, and then no later signal would end the loop.
        // There is no timeout, so a count that is never reached blocks the test.
        if (lines.filter(u"async"_s).size() < count)
            loop.exec();
    }
    QStringList lines;
    bool onMainThread = true;
};

TEST(DialUp, StatusTexts)
{
    EXPECT_EQ(os::DialUp::stateText(0, os::DialLanguage::English), u"Opening port"_s);
    EXPECT_EQ(os::DialUp::stateText(14, os::DialLanguage::English), u"Authenticated"_s);
    EXPECT_EQ(os::DialUp::stateText(8192, os::DialLanguage::English), u"Connected"_s);
    EXPECT_EQ(os::DialUp::stateText(8193, os::DialLanguage::English), u"Disconnected"_s);
    EXPECT_EQ(os::DialUp::stateText(8192, os::DialLanguage::Czech), u"Připojeno"_s);
    // A number without a text, here an unused 22 and a negative one, gives an empty string rather
    // than a placeholder.
    EXPECT_EQ(os::DialUp::stateText(22, os::DialLanguage::English), QString());
    EXPECT_EQ(os::DialUp::stateText(-1, os::DialLanguage::Czech), QString());
    // An error's text is the service's, cut to 100 characters.
    auto sim = std::make_shared<os::ScriptedDialUp>();
    sim->texts[700] = QString(150, u'x');
    os::DialUp d(sim);
    // A nonzero error decides the text, so state 3 does not show through.
    EXPECT_EQ(d.statusText(3, os::dialerror::LineBusy), u"Line is busy."_s);
    EXPECT_EQ(d.statusText(3, 700).size(), 100);
}

// An asynchronous dial: the held connection hung up, the entry's
// parameters read, OnDialing, then the notifications in order on the
// component's thread; a dial that cannot start, an entry the phonebook
// lacks; a synchronous dial that connects and one that fails.
TEST(DialUp, DialsAndTellsEachStep)
{
    // The test keeps its own pointer to the service it hands to the component, so it can read the
    // recorded calls afterwards.
    auto sim = std::make_shared<os::ScriptedDialUp>();
    sim->phonebook = {u"Provedor"_s};
    // Each pair is a state and an error, delivered in this order once the dial starts.
    sim->notifications = {{0, 0}, {14, 0}, {os::dialstate::Connected, 0}};
    os::DialUp d(sim);
    Events e(d);
    d.Entry = u"Provedor"_s;
    // For an asynchronous dial 0 means only that it was started. How it ends arrives through
    // OnAsyncEvent, which is why no "connect" line is expected below.
    EXPECT_EQ(d.Dial(), 0);
    e.waitAsync(d, 3);
    sim->waitSent();
    EXPECT_EQ(e.lines, (QStringList{u"dialing"_s, u"async 0 0 Opening port"_s, u"async 14 0 Authenticated"_s,
                                    u"async 8192 0 Connected"_s}));
    EXPECT_TRUE(e.onMainThread);
    // Nothing was held before this dial, so the first hang-up carries handle 0.
    EXPECT_EQ(sim->calls(), (QStringList{u"hangup 0"_s, u"params Provedor"_s, u"dial Provedor"_s}));
    d.HangUp();
    // 101 is the handle the dial obtained, and HangUp passes it back to the service.
    EXPECT_EQ(sim->calls().last(), u"hangup 101"_s);

    struct Case {
        const char* name;
        QString entry;
        int startError;
        os::DialMode mode;
        std::vector<std::pair<int, int>> notifications;
        int result;
        QStringList events;
    };
    // The failures differ in how far they get. A missing entry stops before OnDialing, a refused
    // start comes after it, and both report through OnError. A synchronous dial sends no async
    // lines: it ends in OnConnect, or in OnNotConnected when a notification carries an error, as
    // {0, 676} does.
    const std::vector<Case> cases = {
        {"not started", u"Provedor"_s, os::dialerror::PortAlreadyOpen, os::DialMode::Async, {}, 602,
         {u"dialing"_s, u"error 602 The port is already open."_s}},
        {"no entry", u"Outro"_s, 0, os::DialMode::Async, {}, os::dialerror::EntryNotFound,
         {u"error 623 GetEntryDialParams failed"_s}},
        {"sync", u"Provedor"_s, 0, os::DialMode::Sync, {{0, 0}, {8192, 0}}, 0, {u"dialing"_s, u"connect"_s}},
        {"sync busy", u"Provedor"_s, 0, os::DialMode::Sync, {{0, 0}, {0, os::dialerror::LineBusy}}, os::dialerror::LineBusy,
         {u"dialing"_s, u"not connected 676 Line is busy."_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new service for each case keeps the calls of one from showing up in the check of the
        // next.
        auto s = std::make_shared<os::ScriptedDialUp>();
        s->phonebook = {u"Provedor"_s};
        s->startError = c.startError;
        s->notifications = c.notifications;
        os::DialUp dial(s);
        dial.DialMode = c.mode;
        dial.Entry = c.entry;
        Events events(dial);
        EXPECT_EQ(dial.Dial(), c.result);
        // No event loop runs here, so these events must have been raised before Dial returned.
        EXPECT_EQ(events.lines, c.events);
        // A failed synchronous dial hangs up what it made.
        EXPECT_EQ(s->calls().contains(u"hangup 101"_s), c.mode == os::DialMode::Sync && c.result != 0);
    }
}

TEST(DialUp, ListsEntriesAndConnections)
{
    auto sim = std::make_shared<os::ScriptedDialUp>();
    sim->phonebook = {u"Provedor"_s, u"Reserva"_s};
    // Each row is a handle, a status of state, error, device type and device name, and the entry.
    // State 5 therefore reads "Start authenticating" in the second line expected below.
    sim->active = {{9, {os::dialstate::Connected, 0, u"modem"_s, u"ttyUSB0"_s}, u"Provedor"_s},
                   {10, {5, 0, u"pppoe"_s, u"eth1"_s}, u"Reserva"_s}};
    os::DialUp d(sim);
    Events e(d);
    // One call both fills Entries and raises OnEntryGet for each name.
    EXPECT_EQ(d.GetEntries(), 0);
    EXPECT_EQ(d.Entries, (QStringList{u"Provedor"_s, u"Reserva"_s}));
    EXPECT_EQ(d.GetConnections(), 0);
    EXPECT_EQ(e.lines, (QStringList{u"entry Provedor"_s, u"entry Reserva"_s, u"active 9 Connected Provedor modem ttyUSB0"_s,
                                    u"active 10 Start authenticating Reserva pppoe eth1"_s}));
    // An enumeration error lists nothing.
    sim->enumerationError = 610;
    e.lines.clear();
    // The service's code is returned unchanged, and the two names from the earlier call must be
    // gone from Entries.
    EXPECT_EQ(d.GetEntries(), 610);
    EXPECT_EQ(d.GetConnections(), 610);
    EXPECT_TRUE(d.Entries.isEmpty());
    EXPECT_TRUE(e.lines.isEmpty());
}

// NetworkManager's mobile-broadband and PPPoE connections are the phonebook
// (colons of a name escaped in nmcli's terse lines); bringing one up is the
// asynchronous dial, its failure nmcli's own words.
TEST(DialUp, NetworkManagerConnections)
{
    QTemporaryDir bin;
    ASSERT_TRUE(bin.isValid());
    const QString script = bin.filePath(u"nmcli"_s);
    // The shell takes the first matching pattern, so '--active' stands before the general
    // 'connection show'. The four backslashes become two in the script and one in printf's output,
    // giving `Link\:2:pppoe`, which must be read as the name Link:2 and the type pppoe.
    os::writeBytes(script,
                   "#!/bin/sh\n"
                   "case \"$*\" in\n"
                   "  *'--active'*) printf 'Vivo 3G:gsm:ttyUSB0:activated\\nCasa:802-11-wireless:wlan0:activated\\n' ;;\n"
                   "  *'connection show'*) printf 'Vivo 3G:gsm\\nCasa:802-11-wireless\\nLink\\\\:2:pppoe\\n' ;;\n"
                   "  *'up id Link:2'*) echo 'Error: Connection activation failed: no carrier' >&2; exit 4 ;;\n"
                   "  *) exit 0 ;;\n"
                   "esac\n");
    // Without the execute permission the script could not be started as a program.
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    // The temporary folder goes first so that this script is found ahead of an installed nmcli.
    qputenv("PATH", QFile::encodeName(bin.path()) + ":" + path);
    os::setDialUpService(nullptr);
    {
        // Built without a service of its own, the component works through nmcli here. The inner
        // block destroys it before PATH is put back.
        os::DialUp d;
        Events e(d);
        EXPECT_EQ(d.GetEntries(), 0);
        // Casa is a wireless connection, so it is left out here and among the active connections.
        EXPECT_EQ(d.Entries, (QStringList{u"Vivo 3G"_s, u"Link:2"_s}));
        EXPECT_EQ(d.GetConnections(), 0);
        EXPECT_EQ(e.lines.filter(u"active"_s), (QStringList{u"active 1 Connected Vivo 3G modem ttyUSB0"_s}));
        d.Entry = u"Link:2"_s;
        // Dial returns 0 although this activation fails: the script's exit code 4 surfaces later
        // as error 651, with the text it wrote to stderr.
        EXPECT_EQ(d.Dial(), 0);
        e.waitAsync(d, 2);
        EXPECT_EQ(e.lines.filter(u"async"_s),
                  (QStringList{u"async 0 0 Opening port"_s, u"async 0 651 Error: Connection activation failed: no carrier"_s}));
        d.Entry = u"Vivo 3G"_s;
        EXPECT_EQ(d.Dial(), 0);
        // Two events came from the failed dial and two more come from this one, which the script's
        // last pattern lets succeed.
        e.waitAsync(d, 4);
        EXPECT_EQ(e.lines.filter(u"async"_s).last(), u"async 8192 0 Connected"_s);
        EXPECT_EQ(d.HangUp(), 0);
    }
    // The environment belongs to the whole process, so later tests would otherwise search a
    // deleted folder first.
    qputenv("PATH", path);
    os::setDialUpService(nullptr);
}

} // namespace
