#pragma once
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace testing_support {

// Starts this test binary again to run the tests of `filter` (disabled ones
// included) as a child of the running test: on the test server's port, with
// the variables of `env` added, and without GoogleTest's sharding and output
// variables (a child runs its whole filter and writes no report). Its output
// goes to the test's, only its failures and summary.
std::unique_ptr<QProcess> spawnSelf(const QString& filter, const QProcessEnvironment& env = {});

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
