// The query and statement layer of the hub: opens that repair the database
// and retry, single statements with their failures in the audit log, row
// look-ups, sums, emptiness and work tables.
#include "shell/hub/sqlhelpers.h"
#include <QRegularExpression>
#include "platform/db/transaction.h"
#include "shell/routines/text.h"
#include "shell/hub/dazivid.h"
#include "shell/hub/lostserver.h"
#include "platform/db/sqltext.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/pacing.h"
#include "platform/ui/quietabort.h"
#include "shell/cfg.h"
#include <QApplication>
#include <QRandomGenerator>

namespace shell {

namespace {

bool saysMissing(const QString& message) { return message.contains(QLatin1String("t exist")); }

bool isMissingTable(const db::Query& q)
{
    return q.lastErrorNumber() == 1146 || saysMissing(q.lastErrorText());
}

// One try of a retrying open: opened, or closed again with the error it gave
// and whether that named a missing table.
struct OpenAttempt {
    bool opened = false;
    QString message;
    bool missing = false;
};

OpenAttempt attemptOpen(db::Query& query, const QString& sql)
{
    if (query.open(sql))
        return {true, {}, false};
    OpenAttempt failed{false, query.lastErrorText(), isMissingTable(query)};
    query.close();
    return failed;
}


// "key=value" for the locate routines; the value quoted by the db layer.
QString condition(const QString& key, const QString& value) { return key + QLatin1Char('=') + db::quote(value); }

struct KeyPair {
    QString key1, key2, value1, value2;
    bool two = false;
};

KeyPair splitKeys(const QString& keys, const QString& values, int secondKeyWidth, int secondValueWidth)
{
    KeyPair k;
    const int ks = int(keys.indexOf(QLatin1Char(';')));
    if (ks < 0) {
        k.key1 = keys;
        k.value1 = values;
        return k;
    }
    k.two = true;
    k.key1 = keys.left(ks);
    k.key2 = keys.mid(ks + 1).left(secondKeyWidth);
    const int vs = int(values.indexOf(QLatin1Char(';')));
    k.value1 = vs < 0 ? values : values.left(vs);
    k.value2 = vs < 0 ? QString() : values.mid(vs + 1).left(secondValueWidth);
    return k;
}

// The key conditions of the locate routines; empty when no value is given.
QString keyConditions(const KeyPair& k, bool blankIsEmpty)
{
    auto given = [blankIsEmpty](const QString& v) { return blankIsEmpty ? !v.trimmed().isEmpty() : !v.isEmpty(); };
    if (!k.two)
        return condition(k.key1, k.value1);
    const bool g1 = given(k.value1);
    const bool g2 = given(k.value2);
    if (g1 && g2)
        return condition(k.key1, k.value1) + QStringLiteral(" and ") + condition(k.key2, k.value2);
    if (g1)
        return condition(k.key1, k.value1);
    if (g2)
        return condition(k.key2, k.value2);
    return {};
}

} // namespace

SqlHelpers::SqlHelpers(TFormDazivid& hub)
    : QuerySqlRede(&hub.ZivaraRede), QueryRede(&hub.ZivaraRede), QueryLocal(&hub.ZivaraLocal), QueryTmp(&hub.Tmp),
      QueryCaptura(&hub.ZivaraCaptura), QueryAs(&hub.ZivaraRede), QueryBusca(&hub.ZivaraRede), hub_(hub)
{
}

SqlHelpers::~SqlHelpers() = default;

QString TableNameFromSql(const QString& sql)
{
    const QString lower = sql.toLower();
    const int from = int(lower.indexOf(QLatin1String("from ")));
    if (from < 0)
        return {};
    const QString rest = lower.mid(from + 5, 500).trimmed();
    // A derived table ("from (select ... from funcao) f") reads the table
    // of its own select.
    if (rest.startsWith(QLatin1Char('(')))
        return TableNameFromSql(rest.mid(1));
    const int blank = int(rest.indexOf(QRegularExpression(QStringLiteral("[\\s),;]"))));
    return (blank < 0 ? rest : rest.left(blank)).trimmed();
}

namespace {
// "não foi possível <verb> a tabela (t) do servidor", with the server's answer.
QString tableRefused(const char* verb, const QString& table, const QString& error, bool sentenceStart)
{
    const QString answer = error.trimmed();
    return (sentenceStart ? QStringLiteral("Não") : QStringLiteral("não")) + QStringLiteral(" foi possível ")
           + QLatin1String(verb) + QStringLiteral(" a tabela (") + table + QStringLiteral(") do servidor")
           + (answer.isEmpty() ? QString() : QStringLiteral(": ") + answer);
}
} // namespace

QString TableUnread(const QString& table, const QString& error, bool sentenceStart)
{
    return tableRefused("ler", table, error, sentenceStart);
}

QString CheckUnread(const QString& table, const QString& error)
{
    return currentNickname() + QStringLiteral(", ") + TableUnread(table, error, false) + QStringLiteral(", nada foi alterado !!!");
}

GuardLookup SqlHelpers::LookUpGuard(db::Connection& connection, const QString& table, const QString& sql)
{
    db::Query q(&connection);
    if (!OpenQueryRetrying(q, connection, sql, false))
        return {.unread = CheckUnread(table, q.lastErrorText())};
    return {.found = !q.isEmpty(), .first = q.isEmpty() ? QString() : q.field(0).asString()};
}

QString SqlHelpers::NameTakenRefusal(db::Connection& connection, const QString& table, const QString& column,
                                     const QString& name, const std::optional<QString>& ownRecno, const QString& taken)
{
    QString sql = QStringLiteral("select 1 from ") + table + QStringLiteral(" where upper(") + column + QStringLiteral(")=upper(")
        + db::quote(name) + QLatin1Char(')');
    if (ownRecno) {
        const QString own = TrimText(*ownRecno).isEmpty() ? QStringLiteral("0") : TrimText(*ownRecno);
        sql += QStringLiteral(" and recno<>") + db::quote(own);
    }
    const GuardLookup same = LookUpGuard(connection, table, sql + QStringLiteral(" limit 0,1"));
    if (!same.unread.isEmpty())
        return same.unread;
    return same.found ? taken : QString();
}

QString TableUnwritten(const QString& table, const QString& error, bool sentenceStart)
{
    return tableRefused("gravar", table, error, sentenceStart);
}

QString ReplaceQuotes(const QString& sql)
{
    QString out = sql;
    out.replace(QLatin1Char('\''), QLatin1Char('"'));
    return out;
}

db::Connection& SqlHelpers::connectionFor(const QString& database)
{
    const QString word = database.trimmed().toLower();
    if (word == QLatin1String("tmp"))
        return hub_.Tmp;
    if (word == QLatin1String("local") || word == QLatin1String("zivaralocal"))
        return hub_.ZivaraLocal;
    if (word == QLatin1String("captura"))
        return hub_.ZivaraCaptura;
    if (word == QLatin1String("pastaempresa"))
        return hub_.PastaEmpresa;
    return hub_.ZivaraRede;
}

// ------------------------------------------------------------------ opens

void SqlHelpers::repairTable(db::Connection& connection, const QString& table, bool quietly)
{
    const QString repair = QStringLiteral("repair Table ") + table;
    if (&connection == &hub_.ZivaraRede) {
        if (quietly)
            ExecNetworkSqlQuietly(repair);
        else
            ExecNetworkSql(repair);
    } else if (&connection == &hub_.ZivaraLocal) {
        if (quietly)
            ExecLocalSqlQuietly(repair);
        else
            ExecLocalSql(repair);
    } else if (&connection == &hub_.Tmp) {
        if (quietly)
            ExecTmpSqlQuietly(repair);
        else
            ExecTmpSql(repair);
    }
}

void SqlHelpers::showWrongFile(const QString& sql, const QString& error)
{
    ui::ShowMessageBox(cfg::get(hub_.settings, cfg::ApelidoUsuario) + QLatin1Char(' ') + sql + crlf() + error
                           + QStringLiteral(", por favor Verifique."),
                       QStringLiteral("Arquivo Incorreto !!!"), QStringLiteral("OK"), 0, ui::clRed);
}

bool SqlHelpers::OpenQueryRetrying(db::Query& query, db::Connection& connection, const QString& sql, bool showError)
{
    query.close();
    query.setConnection(&connection);
    query.sql = sql;
    if (query.open())
        return true;
    // No repair while the server is away: nothing would reach it.
    if (hub_.serverAway())
        return false;

    QString table;
    if (!isMissingTable(query)) {
        hub_.WriteAuditLog(QStringLiteral("system open 1"), sql + crlf() + query.lastErrorText());
    } else {
        table = TableNameFromSql(sql);
        if (hub_.rebuildGateHolds()) {
            if (&connection == &hub_.ZivaraRede)
                hub_.RebuildTable(table, true);
            else if (&connection == &hub_.ZivaraLocal)
                hub_.RebuildTable(QStringLiteral("loc\\") + table, false);
            else if (&connection == &hub_.Tmp)
                hub_.RebuildTable(QStringLiteral("tmp\\") + table, false);
        }
    }

    bool repaired = false;
    for (int attempt = 1; attempt <= 5; ++attempt) {
        const auto [opened, message, missing] = attemptOpen(query, sql);
        if (opened)
            return true;
        if (hub_.serverAway())
            return false;
        if (table.isEmpty()) {
            table = TableNameFromSql(sql);
            if (!missing && !repaired) {
                repaired = true;
                repairTable(connection, table, false);
            }
        }
        if ((attempt == 2 || attempt == 3) && (hub_.rebuildGateHolds() || missing)) {
            if (&connection == &hub_.ZivaraRede) {
                if (table.contains(QLatin1String("tmp"))) {
                    const QString bare = QString(table).remove(hub_.scratchQualifier());
                    hub_.RebuildTable(QStringLiteral("tmp\\") + bare, cfg::get(hub_.settings, cfg::TipoMicro) != QLatin1String("ESTACAO"));
                } else {
                    hub_.RebuildTable(table, false);
                }
            } else if (&connection == &hub_.ZivaraLocal) {
                hub_.RebuildTable(QStringLiteral("loc\\") + table, false);
            } else if (&connection == &hub_.Tmp) {
                hub_.RebuildTable(QStringLiteral("tmp\\") + table, true);
            } else if (&connection == &hub_.TmpRede) {
                hub_.RebuildTable(QStringLiteral("tmp\\") + table, false);
            }
        }
        if (attempt == 5) {
            if (showError)
                showWrongFile(sql, message);
            hub_.WriteAuditLog(QStringLiteral("system open 2"), sql + crlf() + message);
        }
        query.close();
        ExecNetworkSql(QStringLiteral("flush hosts"));
        if (query.open(sql))
            return true;
        query.close();
    }
    return false;
}

void SqlHelpers::OpenOrStop(db::Query& query, db::Connection& connection, const QString& table, const QString& sql)
{
    if (OpenQueryRetrying(query, connection, sql, false))
        return;
    StopReport(TableUnread(table, query.lastErrorText()));
}

void SqlHelpers::ExecOrStop(const QString& table, const QString& sql)
{
    if (!ExecNetworkSql(sql))
        StopReport(TableUnwritten(table));
}

void StopReport(const QString& told)
{
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    ui::ShowMessageBox(told + QStringLiteral(". O relatório não foi gerado: verifique a conexão com o servidor e tecle Siga de novo !!!"),
                       QStringLiteral("Atenção"), QStringLiteral("Erro"), 0, ui::clRed);
    ui::quietAbort();
}

bool SqlHelpers::OpenLogQuery(db::Query& query, db::Connection& connection, const QString& sql)
{
    query.close();
    query.setConnection(&connection);
    if (query.open(sql))
        return true;
    const QString table = TableNameFromSql(sql);
    if (table.contains(QLatin1String("tmp")) || hub_.serverAway())
        return false;
    // A month's table not made yet is made at once: nothing to repair, and
    // no reason to wait.
    if (isMissingTable(query)) {
        query.close();
        hub_.RebuildTable(QStringLiteral("lg"), &connection == &hub_.ZivaraRede);
        if (query.open(sql))
            return true;
        if (hub_.serverAway())
            return false;
    }
    for (int attempt = 1; attempt <= 5; ++attempt) {
        const auto [opened, message, missing] = attemptOpen(query, sql);
        if (opened)
            return true;
        if (hub_.serverAway())
            return false;
        if (attempt == 1)
            repairTable(connection, table, true);
        if (attempt == 2 || attempt == 3) {
            if (&connection == &hub_.ZivaraRede) {
                if (hub_.rebuildGateHolds() || missing)
                    hub_.RebuildTable(QStringLiteral("lg"), true);
            } else if (&connection == &hub_.ZivaraLocal) {
                hub_.RebuildTable(QStringLiteral("lg"), false);
            } else if (missing) {
                hub_.RebuildTable(QStringLiteral("lg"), false);
            }
        }
        if (attempt == 5)
            showWrongFile(sql, message);
        ExecNetworkSqlQuietly(QStringLiteral("flush hosts"));
        if (query.open(sql))
            return true;
        query.close();
        if (attempt < 5)
            ui::pause(2000);
    }
    return false;
}

bool SqlHelpers::OpenQueryOnce(db::Query& query, db::Connection& connection, const QString& sql, bool showError)
{
    query.close();
    query.setConnection(&connection);
    if (query.open(sql))
        return true;
    if (showError && !hub_.serverAway()) {
        showWrongFile(sql, query.lastErrorText());
        hub_.WriteAuditLog(QStringLiteral("system open 3"), sql + crlf() + query.lastErrorText());
    }
    return false;
}

bool TryOpenQuery(db::Query& query, db::Connection& connection, const QString& sql)
{
    query.close();
    query.setConnection(&connection);
    return query.open(sql);
}

// ------------------------------------------------------------------ executors

bool SqlHelpers::ExecNetworkSql(const QString& sql)
{
    QuerySqlRede.close();
    if (QuerySqlRede.exec(sql)) {
        QuerySqlRede.close();
        return true;
    }
    const QString message = QuerySqlRede.lastErrorText();
    QuerySqlRede.close();
    if (hub_.lostServer && !db::WriteTransaction::open(hub_.ZivaraRede) && hub_.lostServer->keepStatement(true, sql))
        return false;
    if (!sql.contains(QLatin1String("drop")))
        hub_.WriteAuditLog(QStringLiteral("Executa Sql Rede"), sql + crlf() + message);
    return false;
}

bool SqlHelpers::ExecNetworkSqlQuietly(const QString& sql)
{
    QueryRede.close();
    QueryRede.exec(sql);
    QueryRede.close();
    return true;
}

bool SqlHelpers::ExecLocalSql(const QString& sql)
{
    QueryLocal.close();
    QueryLocal.setConnection(&hub_.ZivaraLocal);
    if (QueryLocal.exec(sql)) {
        QueryLocal.close();
        return true;
    }
    const QString message = QueryLocal.lastErrorText();
    QueryLocal.close();
    if (hub_.lostServer && !db::WriteTransaction::open(hub_.ZivaraLocal) && hub_.lostServer->keepStatement(false, sql))
        return false;
    hub_.WriteAuditLog(QStringLiteral("Executa Sql Local"), sql + crlf() + message);
    return false;
}

bool SqlHelpers::ExecLocalSqlQuietly(const QString& sql)
{
    QueryLocal.close();
    QueryLocal.setConnection(&hub_.ZivaraLocal);
    const bool ok = QueryLocal.exec(sql);
    QueryLocal.close();
    return ok;
}

bool SqlHelpers::ExecTmpSql(const QString& sql)
{
    QueryTmp.close();
    const bool ok = QueryTmp.exec(sql);
    if (!ok)
        hub_.WriteAuditLog(QStringLiteral("Executa Sql hub_.Tmp"), sql + crlf() + QueryTmp.lastErrorText());
    QueryTmp.close();
    return ok;
}

void SqlHelpers::ExecTmpSqlQuietly(const QString& sql)
{
    QueryTmp.close();
    QueryTmp.exec(sql);
    QueryTmp.close();
}

void SqlHelpers::ExecCaptureSql(const QString& sql)
{
    if (!hub_.ZivaraCaptura.connected())
        hub_.ZivaraCaptura.connectCreatingDatabase();
    if (!QueryCaptura.exec(sql))
        hub_.WriteAuditLog(QStringLiteral("Executa Sql Captura"), sql + crlf() + QueryCaptura.lastErrorText());
}

// ------------------------------------------------------------------ existence and look-ups

bool SqlHelpers::TableExists(db::Connection& connection, const QString& sql)
{
    QueryAs.close();
    QueryAs.setConnection(&connection);
    const bool opened = QueryAs.open(sql);
    const bool missing = !opened && isMissingTable(QueryAs);
    QueryAs.close();
    return !missing;
}

void SqlHelpers::MakeMissingTable(db::Connection& connection, const QString& table)
{
    db::Query probe;
    OpenQueryRetrying(probe, connection, QStringLiteral("select * from ") + table + QStringLiteral(" limit 0"), false);
}

void SqlHelpers::MakeMissingTables(db::Connection& connection, std::initializer_list<const char*> tables)
{
    for (const char* table : tables)
        MakeMissingTable(connection, QLatin1String(table));
}

bool SqlHelpers::LocateRow(db::Query& query, const QString& table, const QString& keys, const QString& values)
{
    const KeyPair k = splitKeys(keys, values, 30, 30);
    const QString conditions = keyConditions(k, false);
    query.close();
    if (conditions.isEmpty())
        return false;
    return openLocated(query, QStringLiteral("select * from ") + table.toLower() + QStringLiteral(" where ") + conditions,
                       table, QStringLiteral("localizar unico"));
}

bool SqlHelpers::openLocated(db::Query& query, const QString& sql, const QString& table, const QString& auditOperation)
{
    if (!query.open(sql)) {
        // A missing table is made, with the rows a new table starts with,
        // and looked in again (a new shop's first look-up found nothing in
        // a table it had not made yet); any other failure is logged.
        const bool missing = isMissingTable(query);
        if (missing)
            hub_.RebuildTable(table.toLower(), true);
        else
            hub_.WriteAuditLog(auditOperation, sql + crlf() + query.lastErrorText());
        query.close();
        if (!missing || !query.open(sql)) {
            query.close();
            return false;
        }
    }
    return !query.isEmpty();
}

bool SqlHelpers::LocateRowFiltered(db::Query& query, const QString& table, const QString& keys,
                                     const QString& values, const QString& filter)
{
    KeyPair k = splitKeys(keys, values, 30, 30);
    QString where = filter;
    const int order = int(where.toLower().indexOf(QLatin1String("order by")));
    if (order >= 0)
        where = where.left(order);
    if (!k.two && where.trimmed().isEmpty()) {
        k.key1 = k.key1.left(30);
        k.value1 = k.value1.left(30);
    }
    QString conditions;
    if (k.two) {
        conditions = keyConditions(k, true);
    } else {
        conditions = condition(k.key1, k.value1);
    }
    query.close();
    if (conditions.isEmpty())
        return false;
    QString sql;
    if (!where.trimmed().isEmpty())
        sql = QStringLiteral("select * from ") + table.toLower() + where + QStringLiteral(" and ") + conditions;
    else
        sql = QStringLiteral("select * from ") + table.toLower() + QStringLiteral(" where ") + conditions;
    if (!query.open(sql)) {
        hub_.WriteAuditLog(QStringLiteral("system open"), sql);
        query.close();
        return false;
    }
    return !query.isEmpty();
}

bool SqlHelpers::LocateFields(db::Query& query, db::Connection& connection, const QString& table,
                                const QString& keys, const QString& values, const QString& fields,
                                const QString& where)
{
    const KeyPair k = splitKeys(keys, values, 30, 30);
    const QString conditions = keyConditions(k, false);
    query.close();
    query.setConnection(&connection);
    if (conditions.isEmpty())
        return false;
    QString sql = QStringLiteral("select ") + fields + QStringLiteral(" from ") + table.toLower();
    if (!where.trimmed().isEmpty())
        sql += QLatin1Char(' ') + where + QStringLiteral(" and ") + conditions;
    else
        sql += QStringLiteral(" where ") + conditions;
    return openLocated(query, sql, table, QStringLiteral("localizar free"));
}

QString SqlHelpers::LookupFieldValue(const QString& table, db::Connection& connection, const QString& keys,
                                       const QString& values, const QString& field)
{
    QString sql = QStringLiteral("select ") + field + QStringLiteral(" from ") + table;
    if (!values.isEmpty()) {
        const KeyPair k = splitKeys(keys, values, 40, 100);
        sql += QStringLiteral(" where ") + condition(k.key1, k.value1);
        if (k.two)
            sql += QStringLiteral(" and ") + condition(k.key2, k.value2);
    }
    sql += QStringLiteral(" limit 0,1");
    db::Query q;
    if (!OpenQueryRetrying(q, connection, sql, true) || q.isEmpty())
        return {};
    const int index = q.fieldIndex(field.trimmed());
    return (index >= 0 ? q.field(index) : q.field(0)).asString().trimmed();
}

QString SqlHelpers::QueryFirstValue(const QString& sql)
{
    const QString lower = sql.toLower();
    QuerySqlRede.close();
    if (!QuerySqlRede.open(lower) && isMissingTable(QuerySqlRede))
        hub_.RebuildTable(TableNameFromSql(lower), true);
    QuerySqlRede.close();
    if (!QuerySqlRede.open(lower))
        throw db::Error(QuerySqlRede.lastErrorText().toStdString());
    const QString value = QuerySqlRede.isEmpty() || QuerySqlRede.fieldCount() == 0 ? QString() : QuerySqlRede.field(0).asString();
    QuerySqlRede.close();
    return value;
}

static QString firstText(db::Query& q, const QString& sql)
{
    q.close();
    if (!q.open(sql.toLower()))
        throw db::Error(q.lastErrorText().toStdString());
    const QString value = q.isEmpty() || q.fieldCount() == 0 ? QString() : q.field(0).asString();
    q.close();
    return value;
}

QString SqlHelpers::SelectTextNetwork(const QString& sql) { return firstText(QuerySqlRede, sql); }

QString SqlHelpers::SelectTextLocal(const QString& sql)
{
    QueryLocal.setConnection(&hub_.ZivaraLocal);
    return firstText(QueryLocal, sql);
}

double SqlHelpers::SumField(const QString& table, const QString& field, const QString& where, const QString& database)
{
    QString condition = where;
    if (!condition.trimmed().isEmpty() && !condition.toLower().contains(QLatin1String("where")))
        condition = QStringLiteral(" where ") + condition;
    const QString word = database.trimmed().toLower();
    db::Connection& c = word == QLatin1String("tmp") ? hub_.Tmp : word == QLatin1String("local") ? hub_.ZivaraLocal : hub_.ZivaraRede;
    db::Query q(&c);
    if (!q.open(QStringLiteral("select sum(") + field + QStringLiteral(") from ") + table + QLatin1Char(' ') + condition))
        throw db::Error(q.lastErrorText().toStdString());
    return q.isEmpty() || q.field(0).isNull() ? 0.0 : q.field(0).asFloat();
}

bool SqlHelpers::IsTableEmptyIn(const QString& table, const QString& database, const QString& fields)
{
    const QString t = table.trimmed().toLower();
    const QString word = database.trimmed().toLower();
    const QString sql = QStringLiteral("select ") + fields + QStringLiteral(" from ") + t + QStringLiteral(" limit 0,1");
    if (word == QLatin1String("tmp")) {
        if (!TableExists(hub_.Tmp, sql))
            hub_.RebuildTable(t, false);
        QueryTmp.close();
        if (!QueryTmp.open(sql))
            throw db::Error(QueryTmp.lastErrorText().toStdString());
        const bool empty = QueryTmp.isEmpty();
        QueryTmp.close();
        return empty;
    }
    if (word == QLatin1String("captura")) {
        if (!hub_.ZivaraCaptura.connected())
            hub_.ZivaraCaptura.connectCreatingDatabase();
        QueryCaptura.close();
        if (!QueryCaptura.open(sql)) {
            ui::ShowMessageBox(cfg::get(hub_.settings, cfg::ApelidoUsuario) + QStringLiteral(" Arquivo [") + t
                                   + QStringLiteral("] Danificado Verifique, vou Tentar Corrigir  1 !!!"),
                               QStringLiteral("Atenção"), QStringLiteral("OK"), 0, ui::clBlack);
            return true;
        }
        const bool empty = QueryCaptura.isEmpty();
        QueryCaptura.close();
        return empty;
    }
    // A table not made on this machine holds nothing; one that cannot be
    // read may hold rows, and is never taken for empty.
    if (!OpenQueryOnce(QueryLocal, hub_.ZivaraLocal, sql, false)) {
        const bool missing = isMissingTable(QueryLocal);
        QueryLocal.close();
        return missing;
    }
    const bool empty = QueryLocal.isEmpty();
    QueryLocal.close();
    return empty;
}

bool SqlHelpers::IsNetworkTableEmpty(const QString& table, const QString& fields, const QString& where)
{
    // One read of at most one row; a table not made yet is made, then read.
    QuerySqlRede.close();
    const QString sql = (QStringLiteral("select ") + fields + QStringLiteral(" from ") + table + QLatin1Char(' ') + where
                         + QStringLiteral(" limit 0,1")).toLower();
    bool opened = QuerySqlRede.open(sql);
    if (!opened && isMissingTable(QuerySqlRede)) {
        QuerySqlRede.close();
        hub_.RebuildTable(table.toLower(), true);
        opened = QuerySqlRede.open(sql);
    }
    if (!opened) {
        QuerySqlRede.close();
        return false;
    }
    const bool empty = QuerySqlRede.isEmpty();
    QuerySqlRede.close();
    return empty;
}

void SqlHelpers::ClearWorkTable(const QString& table, const QString& database)
{
    const QString t = table.toLower();
    if (database.toLower() == QLatin1String("tmp")) {
        if (!TableExists(hub_.Tmp, QStringLiteral("select * from ") + t + QStringLiteral(" limit 0,0")))
            hub_.RebuildTable(QStringLiteral("tmp\\") + t, false);
        QueryTmp.close();
        QueryTmp.exec(QStringLiteral("delete from ") + t);
        QueryTmp.sql.clear();
        QueryTmp.close();
        return;
    }
    if (!TableExists(hub_.ZivaraLocal, QStringLiteral("select * from ") + t + QStringLiteral(" limit 0,0")))
        hub_.RebuildTable(t, false);
    QueryLocal.close();
    QueryLocal.setConnection(&hub_.ZivaraLocal);
    QueryLocal.exec(QStringLiteral("delete from ") + t);
    QueryLocal.sql.clear();
    QueryLocal.close();
}

QString SqlHelpers::addressDigits()
{
    QString digits;
    for (QChar c : cfg::get(hub_.settings, cfg::IpLocal))
        if (c.isDigit())
            digits += c;
    return digits;
}

bool SqlHelpers::IsOwnTempTableName(const QString& name)
{
    const QString digits = addressDigits();
    if (name.size() != 3 + digits.size() + 7 || !name.startsWith(QLatin1String("tmp"), Qt::CaseInsensitive)
        || name.mid(3, digits.size()) != digits)
        return false;
    for (QChar c : name.mid(3 + digits.size()))
        if (!c.isDigit())
            return false;
    return true;
}

QString SqlHelpers::NewTempTableName()
{
    const QString digits = addressDigits();
    for (;;) {
        const quint32 n = QRandomGenerator::global()->bounded(9999999u);
        const QString candidate = digits + QStringLiteral("%1").arg(n, 7, 10, QLatin1Char('0'));
        // A quiet probe: a free name is the common case and is no fault. A
        // name in use is never dropped (another workstation may be using
        // it); a new number is drawn instead.
        if (!TableExists(hub_.ZivaraRede, QStringLiteral("select * from tmp") + candidate + QStringLiteral(" limit 0,0")))
            return QStringLiteral("tmp") + candidate;
    }
}

int SqlHelpers::FindRecordPosition(const QString& sql, const QString& field, const QString& value)
{
    int position = 1;
    if (!OpenQueryRetrying(QueryBusca, hub_.ZivaraRede, sql, false))
        return position;
    const int index = QueryBusca.fieldIndex(field);
    if (index < 0)
        return position;
    QueryBusca.first();
    while (!QueryBusca.eof()) {
        if (QueryBusca.field(index).asString() == value)
            position = QueryBusca.recNo();
        QueryBusca.next();
    }
    return position;
}

} // namespace shell
