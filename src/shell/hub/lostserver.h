#pragma once
#include <QObject>
#include <QString>
#include <vector>

class QTimer;

namespace db {
class Connection;
}

namespace shell {

class TFormDazivid;

// The database server stopped answering during the run. The user is told
// once; while it is away the program repairs and creates no table, keeps
// the audit rows it would write, and tries the server again on a timer. When
// it answers, the kept rows are written and the session goes on: each
// connection opens a new session at its next statement.
class LostServerWatch : public QObject {
public:
    explicit LostServerWatch(TFormDazivid& hub);
    ~LostServerWatch() override;

    bool away() const { return away_; }
    // How often the server is tried while it is away.
    void setRetryInterval(int ms);
    int retryInterval() const;

    // A statement of `connection` found the server away (any thread).
    void noteLost(const db::Connection& connection);
    // Keeps an audit row for when the server is back; false when the server
    // is not away (the row is written now).
    bool keepAuditRow(const QString& operation, const QString& detail, const QString& user);
    // Keeps a row-writing statement (insert, update, delete, replace) the
    // network or local database could not run because the server is away,
    // to run it in order when it is back; false when the server is not away
    // (the failure is the statement's own). A statement of a transaction is
    // never handed in: it ended with its transaction.
    bool keepStatement(bool network, const QString& sql);
    // One try: when the server answers, the outage ends: the kept audit rows
    // are written and the kept statements run; one that fails then is shown.
    // True when it is not (or no longer) away.
    bool retry();

    static QString noticeText(int retrySeconds);

private:
    struct Address {
        QString host;
        unsigned port = 0;
        QString user;
        QString password;
    };
    struct AuditRow {
        QString operation, detail, user;
    };
    void begin(const Address& server);
    void showNotice();

    TFormDazivid& hub_;
    QTimer* timer_;
    bool away_ = false;
    bool noticeShown_ = false;
    Address server_;
    std::vector<AuditRow> keptRows_;
    struct Statement {
        bool network = true;
        QString sql;
    };
    std::vector<Statement> keptStatements_;
};

} // namespace shell
