#include "platform/db/boundstatement.h"
#include "platform/db/connection.h"
#include "platform/db/writecount.h"
#include <mysql.h>

namespace db {

BoundStatement::BoundStatement(Connection& connection) : connection_(connection) {}

BoundStatement::~BoundStatement() { close(); }

void BoundStatement::close()
{
    if (stmt_)
        mysql_stmt_close(stmt_);
    stmt_ = nullptr;
}

bool BoundStatement::fail()
{
    errorNumber_ = stmt_ ? int(mysql_stmt_errno(stmt_)) : int(connection_.lastErrorNumber());
    error_ = stmt_ ? QString::fromUtf8(mysql_stmt_error(stmt_)) : connection_.lastErrorText();
    if (error_.isEmpty())
        error_ = QStringLiteral("falha no comando preparado");
    connection_.setError(errorNumber_, error_);
    return false;
}

bool BoundStatement::prepare(const QString& sql)
{
    close();
    error_.clear();
    errorNumber_ = 0;
    if (!connection_.settle() || (!connection_.handle() && !connection_.connect()))
        return fail();
    stmt_ = mysql_stmt_init(connection_.handle());
    if (!stmt_)
        return fail();
    const QByteArray text = sql.toUtf8();
    if (mysql_stmt_prepare(stmt_, text.constData(), static_cast<unsigned long>(text.size())) != 0) {
        fail();
        close();
        return false;
    }
    return true;
}

int BoundStatement::parameterCount() const { return stmt_ ? int(mysql_stmt_param_count(stmt_)) : 0; }

bool BoundStatement::execute(const std::vector<BoundValue>& values)
{
    affected_ = 0;
    if (!stmt_) {
        error_ = QStringLiteral("comando não preparado");
        return false;
    }
    // A begin sent since the prepare is answered before the statement goes.
    if (!connection_.settle()) {
        errorNumber_ = connection_.lastErrorNumber();
        error_ = connection_.lastErrorText();
        return false;
    }
    if (int(values.size()) != parameterCount()) {
        error_ = QStringLiteral("número de valores diferente do de parâmetros");
        return false;
    }
    std::vector<MYSQL_BIND> binds(values.size());
    std::vector<unsigned long> lengths(values.size());
    std::vector<char> nulls(values.size());
    for (size_t i = 0; i < values.size(); ++i) {
        const BoundValue& v = values[i];
        MYSQL_BIND& b = binds[i];
        b = MYSQL_BIND{};
        if (v.kind == BoundValue::Null) {
            nulls[i] = 1;
            b.buffer_type = MYSQL_TYPE_NULL;
            b.is_null = &nulls[i];
            continue;
        }
        b.buffer_type = v.kind == BoundValue::Bytes ? MYSQL_TYPE_BLOB : MYSQL_TYPE_STRING;
        const bool piecewise = v.bytes.size() >= longValueBytes;
        lengths[i] = piecewise ? 0 : static_cast<unsigned long>(v.bytes.size());
        b.buffer = piecewise ? nullptr : const_cast<char*>(v.bytes.constData());
        b.buffer_length = lengths[i];
        b.length = &lengths[i];
    }
    if (mysql_stmt_bind_param(stmt_, binds.data()))
        return fail();
    for (size_t i = 0; i < values.size(); ++i) {
        const BoundValue& v = values[i];
        if (v.kind == BoundValue::Null || v.bytes.size() < longValueBytes)
            continue;
        for (qsizetype at = 0; at < v.bytes.size(); at += longValueBytes) {
            const qsizetype n = std::min(longValueBytes, v.bytes.size() - at);
            if (mysql_stmt_send_long_data(stmt_, unsigned(i), v.bytes.constData() + at, static_cast<unsigned long>(n)))
                return fail();
        }
    }
    countWriteSent();
    if (mysql_stmt_execute(stmt_))
        return fail();
    affected_ = mysql_stmt_affected_rows(stmt_);
    return true;
}

} // namespace db
