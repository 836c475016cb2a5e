#pragma once
// How every bench program opens: the offscreen platform, the application,
// message boxes answered by the bench's script and no deliberate pauses
// (ZIVARA_PACING asks for them, as in the tests). A bench whose tills are
// processes of its own starts them as this program again with
//   --till <folder> <mode> <sales per till> <till number>
// and opens with startWithTills.
//
//   int main(int argc, char** argv)
//   {
//       bench::Start start(argc, argv);
//       if (const std::optional<int> tillEnd = bench::startWithTills(argc, argv, runTill))
//           return *tillEnd;
//       ... the bench's own server runs: the measures, then stopTestServer() ...
//   }
#include "platform/ui/application.h"
#include <QString>
#include <optional>

namespace bench {

class Start {
public:
    Start(int& argc, char** argv);
    Start(const Start&) = delete;
    Start& operator=(const Start&) = delete;

private:
    // Set before the application is made, which reads it.
    struct Environment {
        Environment();
    } environment_;
    ui::Application app_;
};

// What a till process runs: its program folder, the mode the bench asks for,
// the sales it posts and its till number; answers the process's exit code.
using TillRun = int (*)(const QString& folder, const QString& mode, int sales, const QString& till);

// Started as a till, the process joins the bench's server (whose port it was
// handed) and runs `till`: its exit code is answered. Otherwise the bench's
// own server is started, the tills it starts are handed its port, and nothing
// is answered (2 when the server did not start).
std::optional<int> startWithTills(int argc, char** argv, TillRun till);

} // namespace bench
