/*
 * Runs one read on a second session so that its answer can be collected later. send() moves that
 * session to the caller's account when it differs, puts the statement on the wire and sets
 * pending_; take() clears the flag, waits for the reply and turns its first row into text. A
 * connection with an unread reply takes no new statement, so send() and the destructor both begin
 * with take().
 */
#include "platform/db/sideread.h"
#include <mysql.h>
#include <QByteArray>

namespace db {

namespace {
void dropResults(MYSQL* h)
{
    while (mysql_next_result(h) == 0)
        if (MYSQL_RES* r = mysql_store_result(h))
            mysql_free_result(r);
}
} // namespace

SideRead::SideRead(QString name) : session_(std::move(name))
{
    session_.readTimeoutSeconds = 5;
}

SideRead::~SideRead()
{
    take();
}

void SideRead::send(const Connection& like, const QString& sql)
{
    take();
    if (session_.host != like.host || session_.port != like.port || session_.database != like.database
        || session_.user != like.user || session_.password != like.password) {
        session_.disconnect();
        copyAccount(like, session_, like.database);
        session_.connectTimeoutSeconds = like.connectTimeoutSeconds;
    }
    if (session_.observed)
        Connection::observe(session_, sql);
    const QByteArray text = sql.toUtf8();
    // The first try may find the session lost; only that error earns a second try, on a new
    // connection. After any other failure pending_ stays false and take() returns empty.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!session_.connected() && !session_.connect())
            return;
        if (mysql_send_query(session_.handle(), text.constData(), (unsigned long)text.size()) == 0) {
            pending_ = true;
            return;
        }
        session_.recordError();
        const bool lost = session_.lastErrorIsLostServer();
        session_.disconnect();
        if (!lost)
            return;
    }
}

std::vector<QString> SideRead::take()
{
    if (!pending_)
        return {};
    pending_ = false;
    MYSQL* h = session_.handle();
    std::vector<QString> row;
    if (mysql_read_query_result(h) != 0) {
        // A session the server closed while idle is made again at the next send.
        session_.disconnect();
        return row;
    }
    if (MYSQL_RES* res = mysql_store_result(h)) {
        if (MYSQL_ROW r = mysql_fetch_row(res)) {
            const unsigned n = mysql_num_fields(res);
            const unsigned long* lengths = mysql_fetch_lengths(res);
            row.reserve(n);
            for (unsigned i = 0; i < n; ++i)
                row.push_back(r[i] ? QString::fromUtf8(r[i], qsizetype(lengths[i])) : QString());
        }
        mysql_free_result(res);
    }
    dropResults(h);
    // dropResults stops both when no result is left and when one fails; the error number tells
    // which. A late error discards the row already read.
    if (mysql_errno(h) != 0) {
        session_.disconnect();
        row.clear();
    }
    return row;
}

} // namespace db
