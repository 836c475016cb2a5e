#pragma once
#include <QString>

struct st_mysql;

namespace testing_support {

// The private MariaDB server of the test run. CTest starts one for the whole
// run (ZIVARA_TEST_PORT names its port; a busy one is waited for); a test
// binary run by hand, or given a port where nothing listens, starts its own
// in a temporary folder and stops it at the end.
unsigned testServerPort();
bool startTestServer();      // called by the test main
void stopTestServer();       // stops a server this binary started

// A free TCP port of this machine.
unsigned freePort();

// A connection to the test server without a database, for checks.
QString testServerHost();

// A session of the client library on a database of the test server (root,
// utf8mb4), for the benches' floors; the caller closes it.
st_mysql* rawConnection(const QString& database);
// Runs a statement on such a connection and drops its result: the floor of a
// bench, the statement without the program around it.
void rawQuery(st_mysql* connection, const QByteArray& sql);

// Options that make a throw-away server start and work faster.
QStringList fastServerArguments();

} // namespace testing_support
