#include "platform/db/connection.h"
#include <mysql.h>
#include <errmsg.h>
#include <QtCore/QByteArray>

namespace db {

namespace {
struct LibraryInit {
    LibraryInit() { mysql_library_init(0, nullptr, nullptr); }
};
LibraryInit& library()
{
    static LibraryInit init;
    return init;
}
} // namespace

QString tcpHost(const QString& host)
{
    QString h = host.trimmed();
    const int colon = int(h.indexOf(QLatin1Char(':')));
    if (colon >= 0 && h.indexOf(QLatin1Char(':'), colon + 1) < 0)
        h = h.left(colon).trimmed();
    if (h.isEmpty() || h.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("127.0.0.1");
    return h;
}

unsigned hostPort(const QString& host, unsigned defaultPort)
{
    const QString h = host.trimmed();
    const int colon = int(h.indexOf(QLatin1Char(':')));
    if (colon < 0 || h.indexOf(QLatin1Char(':'), colon + 1) >= 0)
        return defaultPort;
    bool ok = false;
    const unsigned p = h.mid(colon + 1).toUInt(&ok);
    return ok && p > 0 && p < 65536 ? p : defaultPort;
}

Connection::Connection(QString name) : name_(std::move(name)) { library(); }

Connection::~Connection() { disconnect(); }

bool Connection::connect()
{
    disconnect();
    MYSQL* m = mysql_init(nullptr);
    if (!m) {
        setError(CR_OUT_OF_MEMORY, QStringLiteral("mysql_init failed"));
        return false;
    }
    unsigned timeout = connectTimeoutSeconds;
    mysql_options(m, MYSQL_OPT_CONNECT_TIMEOUT, &timeout);
    mysql_options(m, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    mysql_options(m, MYSQL_INIT_COMMAND, "SET SESSION sql_mode='NO_ENGINE_SUBSTITUTION'");
    const QByteArray h = tcpHost(host).toUtf8();
    const QByteArray u = user.toUtf8();
    const QByteArray p = password.toUtf8();
    const QByteArray d = database.toUtf8();
    if (!mysql_real_connect(m, h.constData(), u.constData(), p.constData(),
                            d.isEmpty() ? nullptr : d.constData(), hostPort(host, port), nullptr,
                            CLIENT_MULTI_RESULTS | CLIENT_FOUND_ROWS)) {
        setError(int(mysql_errno(m)), QString::fromUtf8(mysql_error(m)));
        mysql_close(m);
        return false;
    }
    handle_ = m;
    setError(0, {});
    return true;
}

bool Connection::connectCreatingDatabase()
{
    if (connect())
        return true;
    constexpr int unknownDatabase = 1049;
    if (lastErrorNumber_ != unknownDatabase || database.isEmpty())
        return false;
    const QString wanted = database;
    database.clear();
    const bool made = connect()
        && execute(QStringLiteral("CREATE DATABASE IF NOT EXISTS `") + QString(wanted).remove(QLatin1Char('`'))
                   + QStringLiteral("`")).ok;
    const int err = lastErrorNumber_;
    const QString text = lastErrorText_;
    database = wanted;
    if (!made) {
        disconnect();
        setError(err, text);
        return false;
    }
    return connect();
}

void Connection::disconnect()
{
    if (handle_) {
        mysql_close(handle_);
        handle_ = nullptr;
    }
}

void Connection::recordError()
{
    if (handle_)
        setError(int(mysql_errno(handle_)), QString::fromUtf8(mysql_error(handle_)));
}

void Connection::setError(int number, const QString& text)
{
    lastErrorNumber_ = number;
    lastErrorText_ = text;
}

bool Connection::reconnectIfLost()
{
    const int err = lastErrorNumber_;
    if (err != CR_SERVER_GONE_ERROR && err != CR_SERVER_LOST)
        return false;
    return connect();
}

bool Connection::runQuery(const QString& sql)
{
    if (!handle_ && !connect())
        return false;
    const QByteArray text = sql.toUtf8();
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (mysql_real_query(handle_, text.constData(), text.size()) == 0) {
            setError(0, {});
            return true;
        }
        recordError();
        if (attempt == 0 && !reconnectIfLost())
            return false;
    }
    return false;
}

ExecResult Connection::execute(const QString& sql)
{
    ExecResult r;
    if (!runQuery(sql))
        return r;
    // Statements that return rows anyway (a stray select) are drained.
    do {
        if (MYSQL_RES* res = mysql_store_result(handle_))
            mysql_free_result(res);
        else if (mysql_field_count(handle_) != 0) {
            recordError();
            return r;
        }
        const my_ulonglong affected = mysql_affected_rows(handle_);
        if (affected != my_ulonglong(-1))
            r.affectedRows = affected;
        r.insertId = mysql_insert_id(handle_);
    } while (mysql_next_result(handle_) == 0);
    if (mysql_errno(handle_) != 0) {
        recordError();
        return r;
    }
    r.ok = true;
    return r;
}

QString Connection::quote(const QString& value) const
{
    const QByteArray from = value.toUtf8();
    QByteArray to(from.size() * 2 + 1, Qt::Uninitialized);
    unsigned long n = handle_
        ? mysql_real_escape_string(handle_, to.data(), from.constData(), from.size())
        : mysql_escape_string(to.data(), from.constData(), from.size());
    to.truncate(int(n));
    return QLatin1Char('\'') + QString::fromUtf8(to) + QLatin1Char('\'');
}

} // namespace db
