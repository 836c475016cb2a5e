/*
 * Brings a process into the state a bench runs in: environment variables first, then the
 * application and its scripted message boxes, and last a server, joined by a till or started by
 * the bench.
 */
#include "start.h"
#include "testserver.h"
#include "platform/ui/messagebox.h"
#include <cstdlib>
#include <cstring>

namespace bench {

Start::Environment::Environment()
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // The last argument keeps a value the caller has set, while the platform above is forced.
    setenv("ZIVARA_PACING", "0", 0);
}

Start::Start(int& argc, char** argv) : app_(argc, argv) { ui::MessageBoxScript::setActive(true); }

std::optional<int> startWithTills(int argc, char** argv, TillRun till)
{
    const bool isTill = argc >= 6 && std::strcmp(argv[1], "--till") == 0;
    if (!(isTill ? testing_support::startTestServer() : testing_support::startBenchServer()))
        return 2;
    // The tills started by the bench use its server.
    qputenv("ZIVARA_TEST_PORT", QByteArray::number(testing_support::testServerPort()));
    if (isTill)
        return till(QString::fromLocal8Bit(argv[2]), QString::fromLatin1(argv[3]), std::atoi(argv[4]), QString::fromLatin1(argv[5]));
    return std::nullopt;
}

} // namespace bench
