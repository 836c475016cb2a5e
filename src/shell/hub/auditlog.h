#pragma once
#include "platform/db/query.h"
#include <QString>

namespace shell {

class TFormDazivid;

// The monthly audit log: one row for every important action, refusal,
// release, deletion, login, failed statement and configuration change.
class AuditLog {
public:
    explicit AuditLog(TFormDazivid& hub);
    ~AuditLog();
    AuditLog(const AuditLog&) = delete;
    AuditLog& operator=(const AuditLog&) = delete;

    void WriteAuditLog(const QString& operation, const QString& detail, const QString& user = QString());
    void LogRecordChanges(db::Query& query, const QString& table, const QString& label, const QString& recordNumber);
    // What LogRecordChanges writes (under "Alteração Arquivo"): the fields of
    // the edited row that differ from the stored one; empty when none do. A
    // save in a transaction reads it before and writes it after the commit.
    QString RecordChanges(db::Query& query, const QString& table, const QString& label, const QString& recordNumber);
    // The month's audit table for the working date: "lg" + MM + YYYY.
    QString auditTableName() const;
    // @@DECLS

private:
    // Makes sure the month's table is there (made when missing); once
    // found it is not asked for again.
    bool ensureTable(const QString& table);
    static bool isMissing(int errorNumber);

    TFormDazivid& hub_;
    QString knownTable_;
    // The query of the log table probe.
    db::Query query_;
    bool writingAuditLog_ = false;
};

} // namespace shell
