/*
 * Puts the suite's own database name in place of each backquoted db before a statement or query
 * reaches the server.
 */
#include "fixup_test.h"
#include <gtest/gtest.h>

namespace testing_support {

QString FixupTest::inDatabase(const QString& sql)
{
    return QString(sql).replace(QStringLiteral("`db`"), QLatin1Char('`') + base() + QLatin1Char('`'));
}

void FixupTest::run(const QString& sql)
{
    const QString text = inDatabase(sql);
    // A failed assertion returns from run only; the calling test goes on.
    ASSERT_TRUE(serverExec(text)) << qPrintable(text);
}

QString FixupTest::value(const QString& sql) { return serverValue(inDatabase(sql)); }

} // namespace testing_support
