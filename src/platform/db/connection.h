#pragma once
#include <QString>
#include <cstdint>
#include <memory>

struct st_mysql;

namespace db {

// Outcome of one statement.
struct ExecResult {
    bool ok = false;
    std::uint64_t affectedRows = 0;
    std::uint64_t insertId = 0;
};

// One session with a MariaDB server. Every session talks utf8mb4 and runs
// with sql_mode NO_ENGINE_SUBSTITUTION. A statement that finds the
// connection lost reconnects once and is tried again.
class Connection {
public:
    explicit Connection(QString name = {});
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    const QString& name() const { return name_; }

    QString host;
    unsigned port = 3306;
    QString database;
    QString user = QStringLiteral("root");
    QString password;
    unsigned connectTimeoutSeconds = 5;

    bool connect();
    // Connects; when the database does not exist yet it is created first.
    bool connectCreatingDatabase();
    void disconnect();
    bool connected() const { return handle_ != nullptr; }

    // Runs one statement that returns no rows.
    ExecResult execute(const QString& sql);

    int lastErrorNumber() const { return lastErrorNumber_; }
    const QString& lastErrorText() const { return lastErrorText_; }

    // The value between single quotes, escaped by the client library.
    QString quote(const QString& value) const;

    // Low level access for the query class.
    st_mysql* handle() const { return handle_; }
    bool runQuery(const QString& sql);       // mysql_real_query with one reconnect
    void recordError();
    void setError(int number, const QString& text);

private:
    bool reconnectIfLost();

    QString name_;
    st_mysql* handle_ = nullptr;
    int lastErrorNumber_ = 0;
    QString lastErrorText_;
};

// The address as the client library needs it: "localhost" and an empty host
// go over TCP to this machine, so that the configured port is used. A host
// may carry its own port ("10.0.0.5:3307").
QString tcpHost(const QString& host);
unsigned hostPort(const QString& host, unsigned defaultPort);

} // namespace db
