#pragma once
#include "platform/db/connection.h"
#include <QStringList>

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

} // namespace testing_support
