#pragma once
// The base of the suites that try a table builder's default rows and fix-ups
// on rows a test puts in: one hub per suite, tables built by registry name,
// statements where `db` stands for the suite's database.
#include "hubtest.h"
#include "reference_table.h"

namespace testing_support {

class FixupTest : public HubTest {
protected:
    static void build(const char* registryName) { buildTable(testHub(), QString::fromLatin1(registryName)); }
    // Runs a statement on the test server; the test fails when it does.
    static void run(const QString& sql);
    // The first value of a query.
    static QString value(const QString& sql);

private:
    static QString inDatabase(const QString& sql);
};

} // namespace testing_support
