#pragma once
#include "fixtures.h"
#include "platform/db/connection.h"
#include <QStringList>
#include <gtest/gtest.h>

namespace testing_support {

// Records every statement the program's connections send while it lives (on
// the test's own thread).
class StatementLog {
public:
    StatementLog()
    {
        db::Connection::setStatementObserver([this](const db::Connection&, const QString& sql) { statements << sql; });
    }
    ~StatementLog() { db::Connection::setStatementObserver({}); }
    StatementLog(const StatementLog&) = delete;
    StatementLog& operator=(const StatementLog&) = delete;

    // The statements that contain `text` (case-insensitive).
    QStringList containing(const QString& text) const { return statements.filter(text, Qt::CaseInsensitive); }

    QStringList statements;
};

// While it lives, each statement of the program's `connection` that starts
// with `starting` finds `table` without `column`, as a table of another
// shape would: the read fails (again, whatever repair comes between). The
// column comes back, of its type and default and empty, at its end.
class FailingRead {
public:
    FailingRead(const db::Connection& connection, const QString& starting, const QString& table, const QString& column)
        : table_(QStringLiteral("`%1`.%2").arg(connection.database, table)), column_(column),
          type_(serverValue(QStringLiteral("select concat(column_type,if(is_nullable='NO',' not null',''),"
                                           "if(column_default is null,'',concat(' default ',column_default))) "
                                           "from information_schema.columns where table_schema='%1' and table_name='%2' "
                                           "and column_name='%3'")
                                .arg(connection.database, table, column)))
    {
        db::Connection::setStatementObserver([this, &connection, starting](const db::Connection& c, const QString& sql) {
            if (&c != &connection || !sql.startsWith(starting, Qt::CaseInsensitive))
                return;
            ++reached;
            serverExec(QStringLiteral("alter table %1 drop column if exists %2").arg(table_, column_));
        });
    }
    // Only the first statement of `connection` that contains `text` (case
    // ignored) finds `table` without `column`, and every one after it until
    // the end: the column is set aside, values and all, and comes back with
    // them.
    struct FirstContaining {
        QString text;
    };
    FailingRead(const db::Connection& connection, const FirstContaining& first, const QString& table, const QString& column)
        : table_(QStringLiteral("`%1`.%2").arg(connection.database, table)), column_(column),
          aside_(column + QStringLiteral("_fora"))
    {
        db::Connection::setStatementObserver([this, &connection, first](const db::Connection& c, const QString& sql) {
            if (&c != &connection || reached > 0 || !sql.contains(first.text, Qt::CaseInsensitive))
                return;
            ++reached;
            serverExec(QStringLiteral("alter table %1 rename column %2 to %3").arg(table_, column_, aside_));
        });
    }
    ~FailingRead()
    {
        db::Connection::setStatementObserver({});
        if (aside_.isEmpty())
            serverExec(QStringLiteral("alter table %1 add column if not exists %2 %3").arg(table_, column_, type_));
        else if (reached > 0)
            EXPECT_TRUE(serverExec(QStringLiteral("alter table %1 rename column %2 to %3").arg(table_, aside_, column_)));
    }
    FailingRead(const FailingRead&) = delete;
    FailingRead& operator=(const FailingRead&) = delete;

    int reached = 0;  // the statements it made fail

private:
    QString table_, column_, type_, aside_;
};

} // namespace testing_support
