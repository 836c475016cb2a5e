#pragma once
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace testing_support {

// Called by main before the tests run. When the run asks for it
// (ZIVARA_TEST_CHILD_FORKS=1), a copy of this program is kept as it stands
// there, idle, and the children of killedChildren are copies of it made by
// fork instead of new starts of the binary: they skip the loading of its
// libraries and the application's set-up, and run their filter from the
// same state a new start would reach. Answers true in such a child, once
// its environment, folder and GoogleTest flags are those of a new start:
// main then runs its tests and ends by _exit (the parent's files and server
// are not its own to remove).
bool startChildMaker();

// A process the test starts (a simulated device's far end, a child of the
// test) is ended by the system when the test ends, however it ends: a test
// killed or crashed leaves none of them running. Call before start.
void endWithTest(QProcess& process);

// Starts this test binary again to run the tests of `filter` (disabled ones
// included) as a child of the running test: on the test server's port, with
// the variables of `env` added, and without GoogleTest's sharding and output
// variables (a child runs its whole filter and writes no report). Its output
// goes to the test's, only its failures and summary.
std::unique_ptr<QProcess> spawnSelf(const QString& filter, const QProcessEnvironment& env = {});

// A child of this test program running the tests of `filter`, as
// spawnSelf starts them: a copy made by the child maker when the run keeps
// one, a new start of the binary otherwise. A child still running when it
// is dropped is killed.
class SelfChild {
public:
    SelfChild(const QString& filter, const QProcessEnvironment& env);
    ~SelfChild();
    SelfChild(const SelfChild&) = delete;
    SelfChild& operator=(const SelfChild&) = delete;
    // True once it ended, waiting up to `timeoutMs` (-1: for ever).
    bool waitForFinished(int timeoutMs);
    // Once it ended: whether a signal ended it, and else its exit code.
    bool crashed() const { return crashed_; }
    int exitCode() const { return exitCode_; }

private:
    int forked_ = -1;
    std::unique_ptr<QProcess> process_;
    bool finished_ = false;
    bool crashed_ = false;
    int exitCode_ = -1;
};

// Waits until the file exists (a child says it reached a point): true when
// it appeared within the time limit, false when not or when `child` ended
// first.
bool waitForFile(const QString& path, const QProcess* child = nullptr, int timeoutMs = 120000);

// Runs the child test `child` of this binary killed at `step`: its
// environment has `prefix`_CHILD, a folder it writes to, and `prefix`_KILL_AT,
// the step. Answers the lines of the file "base" the child wrote there (its
// database first); empty when it did not end by the kill.
QStringList killedChild(const QString& child, const QString& prefix, const char* step);

// killedChild for every step at once: the children run side by side, each on
// databases and a folder of its own, and the answers come in the steps'
// order. Only children that share nothing may run so (a child that plays the
// run's printer or folder is started one at a time).
std::vector<QStringList> killedChildren(const QString& child, const QString& prefix, const std::vector<const char*>& steps);

// The same for a table of cases, each naming its step in `step`.
template <typename Cases>
std::vector<QStringList> killedChildrenOf(const QString& child, const QString& prefix, const Cases& cases)
{
    std::vector<const char*> steps;
    for (const auto& c : cases)
        steps.push_back(c.step);
    return killedChildren(child, prefix, steps);
}

} // namespace testing_support
