#include "data/posting.h"
#include "data/genericodb.h"
#include "platform/db/connection.h"
#include "platform/db/sqltext.h"
#include "shell/hub/context.h"
#include "shell/hub/auditlog.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>
#include <QTemporaryFile>
#include <cstdio>
#include <mysql.h>

using namespace Qt::StringLiterals;

namespace data {

namespace {
constexpr int kDeadlock = 1213;
constexpr int kLockWaitTimeout = 1205;

// Whether the session has a transaction open, from the status the server
// sent with its last answer: no statement is sent for it.
bool transactionOpen(db::Connection& connection)
{
    st_mysql* handle = connection.handle();
    unsigned int status = 0;
    if (!handle || mariadb_get_infov(handle, MARIADB_CONNECTION_SERVER_STATUS, &status) != 0)
        return false;
    return (status & SERVER_STATUS_IN_TRANS) != 0 || (status & SERVER_STATUS_AUTOCOMMIT) == 0;
}

// "insert into t (a,b)" and "(1,2)" of an insert statement of one row.
bool splitInsert(const QString& sql, QStringView& head, QStringView& tuple)
{
    const qsizetype close = sql.indexOf(u')');
    if (close < 0)
        return false;
    QStringView rest = QStringView(sql).mid(close + 1).trimmed();
    if (!rest.startsWith(u"values"_s, Qt::CaseInsensitive))
        return false;
    head = QStringView(sql).left(close + 1);
    tuple = rest.mid(6).trimmed();
    return tuple.startsWith(u'(') && tuple.endsWith(u')');
}
} // namespace

// ============================================================ statements

QString sqlValue(const QJsonValue& v)
{
    if (v.isNull() || v.isUndefined())
        return u"null"_s;
    if (v.isDouble())
        return db::sqlNumber(v.toDouble());
    return db::quote(v.toString());
}

QString insertSql(const QString& table, const RowValues& row)
{
    QStringList columns, values;
    for (auto it = row.begin(); it != row.end(); ++it) {
        columns << it.key();
        values << sqlValue(it.value());
    }
    return u"insert into "_s + table + u" ("_s + columns.join(u',') + u") values ("_s + values.join(u',') + u")"_s;
}

bool WriteStatements::exec(const QString& sql)
{
    if (!ok())
        return false;
    const db::ExecResult r = connection_.execute(sql);
    if (!r.ok) {
        errorNumber_ = connection_.lastErrorNumber();
        error_ = sql + QStringLiteral("\r\n") + connection_.lastErrorText();
        if (error_.trimmed().isEmpty())
            error_ = sql;
        return false;
    }
    affected_ = r.affectedRows;
    return true;
}

bool WriteStatements::execInserts(const QStringList& inserts)
{
    QString statement;
    QStringView head;
    for (const QString& sql : inserts) {
        QStringView h, tuple;
        if (!splitInsert(sql, h, tuple)) {
            if (!statement.isEmpty() && !exec(statement))
                return false;
            statement.clear();
            if (!exec(sql))
                return false;
            continue;
        }
        if (!statement.isEmpty() && h == head) {
            statement += u',';
            statement += tuple;
            continue;
        }
        if (!statement.isEmpty() && !exec(statement))
            return false;
        head = h;
        statement = h.toString() + u" values "_s + tuple.toString();
    }
    return statement.isEmpty() || exec(statement);
}

bool WriteStatements::insertRows(const QString& table, const std::vector<RowValues>& rows)
{
    QStringList inserts;
    inserts.reserve(qsizetype(rows.size()));
    for (const RowValues& r : rows)
        inserts << insertSql(table, r);
    return execInserts(inserts);
}

void WriteStatements::fail(const QString& reason)
{
    if (ok())
        error_ = reason.isEmpty() ? QStringLiteral("falha") : reason;
}

// ============================================================ transaction

WriteTransaction::WriteTransaction(db::Connection& connection) : connection_(connection), statements_(connection)
{
    if (transactionOpen(connection_)) {
        joined_ = true;
        return;
    }
    if (connection_.execute(u"start transaction"_s).ok) {
        begun_ = true;
        return;
    }
    errorNumber_ = connection_.lastErrorNumber();
    error_ = u"start transaction\r\n"_s + connection_.lastErrorText();
    statements_.fail(error_);
}

WriteTransaction::~WriteTransaction() { rollback(); }

bool WriteTransaction::open(db::Connection& connection) { return transactionOpen(connection); }

bool WriteTransaction::commit()
{
    if (joined_) {
        error_ = statements_.error();
        errorNumber_ = statements_.errorNumber();
        return statements_.ok();
    }
    if (!begun_)
        return false;
    if (statements_.ok()) {
        if (connection_.execute(u"commit"_s).ok) {
            begun_ = false;
            return true;
        }
        errorNumber_ = connection_.lastErrorNumber();
        error_ = u"commit\r\n"_s + connection_.lastErrorText();
    } else {
        errorNumber_ = statements_.errorNumber();
        error_ = statements_.error();
    }
    rollback();
    return false;
}

void WriteTransaction::rollback()
{
    if (!begun_)
        return;
    begun_ = false;
    if (!connection_.execute(u"rollback"_s).ok)
        qWarning().noquote() << "rollback:" << connection_.lastErrorText();
}

bool WriteTransaction::run(TGenericoDb& dm, const QString& auditOperation,
                           const std::function<void(WriteStatements&)>& body)
{
    shell::HubContext& hub = dm.hub();
    db::Connection& connection = hub.ZivaraRede;
    dm.lastWriteError.clear();

    QString error;
    for (int attempt = 0; attempt < 2; ++attempt) {
        WriteTransaction t(connection);
        if (t.active())
            body(t.statements());
        if (t.commit())
            return true;
        error = t.error();
        if (t.joined()) {
            dm.lastWriteError = error;
            return false;
        }
        if (t.errorNumber() != kDeadlock && t.errorNumber() != kLockWaitTimeout)
            break;
    }
    dm.lastWriteError = error;
    hub.auditLog().WriteAuditLog(auditOperation, error);
    return false;
}

// ============================================================ document kinds

namespace {

const DocumentKind kinds[] = {
    // code  tipo   counter                 header   lines       stock ledger cash  history             converts into
    {u"VN", u"1", u"Venda", u"venda", u"vendadet", -1, true, true, u"movihst", u"dethst", u"FR"},
    {u"CP", u"2", u"Compra", u"venda", u"vendadet", +1, true, false, u"movihst", u"dethst", u""},
    {u"OS", u"0", u"OS", u"os", u"osdet", -1, true, true, u"oshst", u"osdethst", u""},
    {u"OR", u"3", u"Orcamento", u"os", u"osdet", 0, false, false, u"", u"", u"VN,SI,PD,VC,OS,PF,PP"},
    {u"EX", u"E", u"Expedicao", u"venda", u"vendadet", 0, false, false, u"movihst", u"dethst", u""},
    {u"CV", u"C", u"VendaCancelada", u"venda", u"vendadet", 0, false, false, u"movihst", u"dethst", u""},
    {u"PD", u"6", u"Pedido", u"venda", u"vendadet", 0, true, true, u"movihst", u"dethst", u"FR"},
    {u"PF", u"9", u"PedidoFornecedor", u"venda", u"vendadet", 0, true, false, u"movihst", u"dethst", u"CP,EI"},
    {u"PP", u"D", u"PrePedido", u"venda", u"vendadet", -1, true, true, u"", u"", u"OS,PD,VN"},
    {u"EI", u"4", u"EntradaInterna", u"venda", u"vendadet", -1, false, false, u"movihst", u"dethst", u""},
    {u"SI", u"5", u"Saidainterna", u"venda", u"vendadet", -1, true, false, u"movihst", u"dethst", u""},
    {u"DF", u"8", u"DevolucaoFornecedor", u"venda", u"vendadet", -1, true, false, u"movihst", u"dethst", u""},
    {u"CC", u"F", u"CompraConsignada", u"venda", u"vendadet", +1, true, false, u"movihst", u"dethst", u""},
    {u"CD", u"B", u"DevolucaoConsignacao", u"venda", u"vendadet", +1, false, false, u"movihst", u"dethst", u"VN,SI"},
    {u"DV", u"7", u"DevolucaoCliente", u"venda", u"vendadet", +1, false, true, u"movihst", u"dethst", u""},
    {u"VC", u"A", u"VendaConsignada", u"venda", u"vendadet", -1, true, false, u"", u"", u"PD,VN,EI"},
    {u"FR", u"S", u"Atendimento", u"venda", u"vendadet", -1, false, false, u"movihst", u"dethst", u""},
    {u"TR", u"T", u"Atendimento", u"venda", u"vendadet", -1, true, false, u"movihst", u"dethst", u""},
    {u"US", u"U", u"Consumo", u"venda", u"vendadet", -1, false, false, u"movihst", u"dethst", u""},
};

} // namespace

std::span<const DocumentKind> documentKinds() { return kinds; }

const DocumentKind* documentKind(QStringView code)
{
    for (const DocumentKind& k : kinds)
        if (k.code == code)
            return &k;
    return nullptr;
}

const DocumentKind* documentKindOfTipo(QStringView tipo)
{
    for (const DocumentKind& k : kinds)
        if (k.tipo == tipo)
            return &k;
    return nullptr;
}

// ============================================================ pending mark

bool PendingMark::write(const QJsonObject& record, const QString& phase, Durability durability) const
{
    QDir().mkpath(QFileInfo(path_).absolutePath());
    QJsonObject o = record;
    o[u"fase"_s] = phase;
    const QByteArray text = QJsonDocument(o).toJson(QJsonDocument::Compact);
    if (durability == Durability::Durable) {
        QSaveFile f(path_);
        if (!f.open(QIODevice::WriteOnly))
            return false;
        f.write(text);
        return f.commit();
    }
    // A file of its own renamed over the mark: a kill leaves the old mark or
    // the new one, never a torn one.
    QTemporaryFile f(path_ + u".XXXXXX"_s);
    f.setAutoRemove(false);
    if (!f.open())
        return false;
    const QString temporary = f.fileName();
    const bool written = f.write(text) == text.size() && f.flush();
    f.close();
    if (!written || ::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path_).constData()) != 0) {
        QFile::remove(temporary);
        return false;
    }
    return true;
}

bool PendingMark::read(QJsonObject& record, QString& phase) const
{
    QFile f(path_);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    record = QJsonDocument::fromJson(f.readAll()).object();
    if (record.isEmpty())
        return false;
    phase = record.take(u"fase"_s).toString();
    return true;
}

void PendingMark::remove() const { QFile::remove(path_); }

} // namespace data
