// The main of every test binary: an offscreen application, no deliberate
// pauses, message boxes answered by the tests, and the private database
// server of the run.
#include "testserver.h"
#include "fixtures.h"
#include "painting.h"
#include "screenstate.h"
#include "shortcutclicks.h"
#include "sourcedir.h"
#include "spawnself.h"
#include "platform/ui/application.h"
#include "platform/print/systemprinters.h"
#include "platform/ui/messagebox.h"
#include "shell/menu/screens.h"
#include "shell/routines/passwords.h"
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Each suite starts with no printer chosen and no local printer (the
// folders of those a suite before set up are gone with it).
class NoSystemPrinters : public ::testing::EmptyTestEventListener {
    void OnTestProgramStart(const ::testing::UnitTest&) override { print::overrideSystemPrinters(true, {}, {}); }
    void OnTestSuiteStart(const ::testing::TestSuite&) override
    {
        print::overrideSystemPrinters(true, {}, {});
        print::setLocalPrinters({});
        print::setCurrentPrinter(QString());
    }
};

// Each suite starts with the screens the program published before any test
// ran: what a suite before registered or took away goes with it.
class SameScreensEverySuite : public ::testing::EmptyTestEventListener {
    void OnTestProgramStart(const ::testing::UnitTest&) override { published_ = shell::Screens::registered(); }
    void OnTestSuiteStart(const ::testing::TestSuite&) override { shell::Screens::restoreRegistered(published_); }
    QHash<QString, shell::Screens::Opener> published_;
};

// Each test reads the audit lines it logged, not those of the tests before
// it in the process, and meets no report viewer a test before left open
// (over a hub that may be gone by now).
class FreshAuditLogs : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { testing_support::clearAuditLogs(); }
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->inherits("printing::TPreImprimeNovo"))
                delete w;
    }
};

// What the binary is doing, for the server's watch (another thread) to say:
// "the test <suite>.<name> ran", or which test came last.
class RunningTest : public ::testing::EmptyTestEventListener {
public:
    static std::string name()
    {
        std::lock_guard<std::mutex> lock(mutex());
        return current();
    }

private:
    void OnTestStart(const ::testing::TestInfo& test) override
    {
        std::lock_guard<std::mutex> lock(mutex());
        current() = "the test " + std::string(test.test_suite_name()) + "." + test.name() + " ran";
    }
    void OnTestEnd(const ::testing::TestInfo& test) override
    {
        std::lock_guard<std::mutex> lock(mutex());
        current() = "no test ran (the last was " + std::string(test.test_suite_name()) + "." + test.name() + ")";
    }
    static std::mutex& mutex()
    {
        static std::mutex m;
        return m;
    }
    static std::string& current()
    {
        static std::string s;
        return s;
    }
};

// A test that hangs (a window waiting for a key nobody presses, a wait
// with no end) fails the binary after ZIVARA_TEST_HANG_LIMIT seconds (300
// unless set), naming the test and the windows it left open, instead of
// holding the run until CTest's own limit with nothing said.
class HangGuard : public ::testing::EmptyTestEventListener {
public:
    HangGuard()
    {
        const char* set = std::getenv("ZIVARA_TEST_HANG_LIMIT");
        state_->limit = std::chrono::seconds(set && std::atoi(set) > 0 ? std::atoi(set) : 300);
        // The state outlives main: the watch is never joined.
        std::thread([s = state_] { watch(*s); }).detach();
    }

private:
    struct State {
        std::mutex mutex;
        std::chrono::seconds limit{300};
        std::string test;  // empty between tests
        std::chrono::steady_clock::time_point started;
    };
    void OnTestStart(const ::testing::TestInfo& test) override
    {
        std::lock_guard<std::mutex> lock(state_->mutex);
        state_->test = std::string(test.test_suite_name()) + "." + test.name();
        state_->started = std::chrono::steady_clock::now();
    }
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        std::lock_guard<std::mutex> lock(state_->mutex);
        state_->test.clear();
    }
    static void watch(State& s)
    {
        for (;;) {
            std::this_thread::sleep_for(std::chrono::seconds(1));
            std::string test;
            {
                std::lock_guard<std::mutex> lock(s.mutex);
                if (s.test.empty() || std::chrono::steady_clock::now() - s.started < s.limit)
                    continue;
                test = s.test;
            }
            std::fprintf(stderr, "the test %s has run for %lld s without ending: it is taken as hung\n", test.c_str(),
                         static_cast<long long>(s.limit.count()));
            // The windows are read on the application's own thread, which a
            // nested window's loop still serves.
            QMetaObject::invokeMethod(
                qApp,
                [] {
                    for (QWidget* w : QApplication::topLevelWidgets())
                        if (w->isVisible())
                            std::fprintf(stderr, "  open: %s [%s]%s\n", w->metaObject()->className(),
                                         qPrintable(w->windowTitle()), w == QApplication::activeModalWidget() ? " (modal, on top)" : "");
                    if (QWidget* a = QApplication::activeWindow())
                        std::fprintf(stderr, "  active: %s [%s]%s\n", a->metaObject()->className(), qPrintable(a->windowTitle()),
                                     a->isVisible() ? "" : " (hidden)");
                    else
                        std::fprintf(stderr, "  active: none\n");
                    if (QWidget* f = QApplication::focusWidget())
                        std::fprintf(stderr, "  focus: %s %s\n", f->metaObject()->className(), qPrintable(f->objectName()));
                    std::fflush(nullptr);
                    _exit(3);
                },
                Qt::QueuedConnection);
            std::this_thread::sleep_for(std::chrono::seconds(10));
            std::fprintf(stderr, "  (the application's thread did not answer)\n");
            std::fflush(nullptr);
            _exit(3);
        }
    }
    State* state_ = new State;
};

} // namespace

int main(int argc, char** argv)
{
    // The watcher of this binary's own server, started by startTestServer.
    if (int watched = 0; testing_support::runServerWatcher(argc, argv, watched))
        return watched;
    // Each line of the report is written as it is made: a test that crashes
    // still shows which test it was and what it reported before.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    // The screens are laid out on the shop's smallest display, as under
    // CTest, also when a binary is run by hand.
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", (QByteArrayLiteral("offscreen:configfile=") + testing_support::testSourceDir().toUtf8() + "/support/screen-1024x768.json").constData(), 1);
    // Pauses and count-downs take no time (a run may ask for them with
    // ZIVARA_PACING=1).
    setenv("ZIVARA_PACING", "0", 0);
    // Temporary files, and with them the program folders and the private
    // database servers of the tests, go to the memory file system where the
    // machine has one with room (the environment's own choice stands). The
    // folder's name is short: some tests store temporary paths in narrow
    // columns.
    if (!std::getenv("TMPDIR")) {
        const QString memory = testing_support::memoryFolder(QStringLiteral("zt%1").arg(getuid()));
        const QByteArray path = memory.toLocal8Bit();
        struct stat st {};
        if (!memory.isEmpty() && (mkdir(path.constData(), 0700) == 0 || errno == EEXIST)
            && stat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid())
            setenv("TMPDIR", path.constData(), 1);
    }
    // A temporary folder of the run's own, removed at its end: what its
    // tests leave there (the folders of a child killed on purpose, whose
    // own clean-up never runs) goes with it. Children started by a test keep
    // it (they have the run's home, below). The folder is named after the
    // run's process: a run that was itself killed leaves its folder, which
    // the next run removes.
    struct RemovedAtEnd {
        QString path;
        ~RemovedAtEnd()
        {
            if (!path.isEmpty())
                QDir(path).removeRecursively();
        }
    } temporary;
    if (!std::getenv("ZIVARA_TEST_HOME")) {
        testing_support::removeFoldersOfEndedRuns(QDir::tempPath());
        temporary.path = testing_support::makeRunFolder(QDir::tempPath());
        if (!temporary.path.isEmpty())
            setenv("TMPDIR", qPrintable(temporary.path), 1);
    }
    // A home of the run's own, removed at its end: the program's default
    // folder (~/zivara, with the simulated printers and the card managers'
    // drive) is then shared with no other test program running beside this
    // one, nor with the user's own. Children started by a test keep it.
    std::unique_ptr<QTemporaryDir> home;
    if (!std::getenv("ZIVARA_TEST_HOME")) {
        home = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/zivara-home-XXXXXX"));
        if (home->isValid()) {
            setenv("HOME", qPrintable(home->path()), 1);
            setenv("ZIVARA_TEST_HOME", qPrintable(home->path()), 1);
        }
    }
    if (!std::getenv("XDG_RUNTIME_DIR")) {
        static const std::string runtime = "/tmp/zivara-runtime-" + std::to_string(getuid());
        mkdir(runtime.c_str(), 0700);
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    }
    // A listing starts no database server. GoogleTest takes its own flags
    // out of argv, so the listing is seen before it does.
    bool listing = false;
    for (int i = 1; i < argc; ++i)
        if (std::strstr(argv[i], "gtest_list_tests"))
            listing = true;
    ::testing::InitGoogleTest(&argc, argv);
    ui::Application app(argc, argv);
    ui::MessageBoxScript::setActive(true);
    // Windows are not painted for nobody.
    testing_support::leaveWindowsUnpainted();
    // A button pressed by its shortcut clicks without its 100 ms pause.
    testing_support::clickShortcutsAtNextTurn();
    // A stand-in ("not available yet") met by a test fails it.
    testing_support::failTestsOnStandIns();
    // Passwords hashed with the smallest work factor: the program's own is
    // checked by the password tests.
    shell::SetPasswordWorkFactor(1000);

    // The machine's print system is not asked: every suite starts with no
    // CUPS printer (as on a machine without any), whatever the machine has,
    // and a suite that wants some sets its own. A hub then starts no thread
    // reading the print system, whose libraries read the environment there
    // while a test may be changing it (a program folder, a port): the C
    // library allows no such thing, and the test program crashed in
    // getenv. It also spares every test program the two `lpstat` runs.
    ::testing::UnitTest::GetInstance()->listeners().Append(new NoSystemPrinters);
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshAuditLogs);
    ::testing::UnitTest::GetInstance()->listeners().Append(new SameScreensEverySuite);
    ::testing::UnitTest::GetInstance()->listeners().Append(new RunningTest);
    if (!listing)
        ::testing::UnitTest::GetInstance()->listeners().Append(new HangGuard);
    if (!listing && !testing_support::startTestServer()) {
        std::fprintf(stderr, "could not start the test database server\n");
        return 2;
    }
    // A child a kill test asked of the child maker runs here, from the state
    // its own start would have reached.
    if (!listing && testing_support::startChildMaker()) {
        const int result = RUN_ALL_TESTS();
        std::fflush(nullptr);
        _exit(result);
    }
    // A server that goes during the run fails the binary at once, naming the
    // test: a test waiting on it would wait for ever, and one after it pass
    // on nothing.
    if (!listing && !testing_support::failWhenServerEnds(&RunningTest::name))
        std::fprintf(stderr, "the test database server's process was not found: its end would go unseen\n");
    const int result = RUN_ALL_TESTS();
    testing_support::stopTestServer();
    return result;
}
