#pragma once
#include "platform/db/query.h"
#include "platform/db/writeanswer.h"
#include <QString>
#include <deque>
#include <vector>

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
    // Makes the month's table when it is missing, and writes the rows held
    // for it. A table is never made while the network session has a
    // transaction open (the server would commit the caller's writes with
    // it): the hub calls this at its start and when the working date turns
    // to a new month, and a row logged inside a transaction before the
    // table exists is held until a write outside one.
    void prepareMonth();
    // @@DECLS

private:
    // Makes sure the month's table is there (made when missing); once
    // found it is not asked for again.
    // mayCreate false: only looks.
    bool ensureTable(const QString& table, bool mayCreate = true);
    static bool isMissing(int errorNumber);
    bool transactionOpen() const;
    QString insertSql(const QString& table, const QString& operation, const QString& text, const QString& user,
                      const QString& moment) const;
    void hold(const QString& operation, const QString& text, const QString& user);
    void writeHeld();
    // The rows sent with a caller's writes whose answers came: one that
    // failed by itself is held or told as one written alone is.
    void takeAnswers();

    struct HeldRow {
        QString operation, text, user, moment;
    };
    std::vector<HeldRow> held_;
    // Rows sent with the writes of a caller's transaction, each with its
    // answer (where the session puts it: they stay until it came).
    struct SentRow {
        QString operation, text, user;
        db::WriteAnswer answer;
    };
    std::deque<SentRow> sent_;

    TFormDazivid& hub_;
    QString knownTable_;
    // The query of the log table probe.
    db::Query query_;
    bool writingAuditLog_ = false;
};

} // namespace shell
