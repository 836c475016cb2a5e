// The monthly audit log: one row for every important action, refusal,
// release, deletion, login, failed statement and configuration change.
#include "shell/hub/auditlog.h"
#include "shell/routines/settingmoments.h"
#include "shell/hub/dazivid.h"
#include "shell/hub/lostserver.h"
#include "shell/hub/schemaengine.h"
#include "platform/db/sqltext.h"
#include "platform/db/transaction.h"
#include "shell/routines/text.h"
#include "shell/cfg.h"
#include <QDate>
#include <QScopedValueRollback>
#include <QDateTime>
#include <QtCore/QDebug>
#include <utility>

namespace shell {

AuditLog::AuditLog(TFormDazivid& hub) : hub_(hub), query_(&hub.ZivaraRede) {}
AuditLog::~AuditLog()
{
    // A row still waiting to go with a caller's writes takes its answer here.
    if (!sent_.empty()) {
        hub_.ZivaraRede.settleWrite();
        takeAnswers();
    }
    for (const HeldRow& row : held_)
        qWarning().noquote() << "Zivara log:" << row.operation << row.text;
}

QString AuditLog::auditTableName() const
{
    QDate day = dayOfSetting(cfg::get(hub_.settings, cfg::DataDisplay));
    if (!day.isValid())
        day = QDate::currentDate();
    return QStringLiteral("lg") + day.toString(QStringLiteral("MMyyyy"));
}

void AuditLog::WriteAuditLog(const QString& operation, const QString& detail, const QString& user)
{
    const QString text = detail.trimmed();
    if (text.isEmpty())
        return;
    // A failing log write reports through the executor, which would write to
    // the log again: the second level goes to the program's error output.
    if (writingAuditLog_) {
        qWarning().noquote() << "Zivara log:" << operation << text;
        return;
    }
    // While the server is away the row waits for its return.
    if (hub_.lostServer && hub_.lostServer->keepAuditRow(operation, text, user))
        return;
    const QScopedValueRollback writing(writingAuditLog_, true);
    takeAnswers();

    const QString table = auditTableName();
    // Inside a caller's transaction the table is only looked for: making it
    // would commit the caller's writes half-way.
    const bool inTransaction = transactionOpen();
    if (!ensureTable(table, !inTransaction)) {
        if (inTransaction && !hub_.serverAway()) {
            hold(operation, text, user);
            return;
        }
        if (hub_.lostServer && hub_.lostServer->keepAuditRow(operation, text, user))
            return;
        qWarning().noquote() << "Zivara log:" << operation << text;
        return;
    }
    if (!inTransaction)
        writeHeld();

    const QString sql = insertSql(table, operation, text, user, cfg::get(hub_.settings, cfg::DataHoraDisplay));
    // Inside a caller's transaction the row goes with the caller's writes,
    // in one text; its own failure stops none of them.
    if (inTransaction) {
        SentRow& row = sent_.emplace_back(SentRow{operation, text, user, {.standsAlone = true}});
        if (hub_.ZivaraRede.sendWrite(sql, &row.answer))
            return;
        const bool notRun = row.answer.notRun;
        sent_.pop_back();
        // Not run: a write of the caller's failed first, which undoes it.
        if (notRun)
            return;
    } else if (hub_.ZivaraRede.execute(sql).ok) {
        return;
    }
    // The table went away since it was checked (a restore, a month's
    // archive): it is made again and the row written once more.
    if (isMissing(hub_.ZivaraRede.lastErrorNumber())) {
        knownTable_.clear();
        if (inTransaction) {
            hold(operation, text, user);
            return;
        }
        if (ensureTable(table) && hub_.ZivaraRede.execute(sql).ok)
            return;
    }
    if (!hub_.ZivaraRede.lastErrorIsLostServer())
        qWarning().noquote() << "Zivara log:" << sql << hub_.ZivaraRede.lastErrorText();
    if (!(hub_.lostServer && hub_.lostServer->keepAuditRow(operation, text, user)))
        qWarning().noquote() << "Zivara log:" << operation << text;
}

QString AuditLog::insertSql(const QString& table, const QString& operation, const QString& text, const QString& user,
                            const QString& momentText) const
{
    const QDateTime moment = minuteOfSetting(momentText);
    const bool error = operation == QLatin1String("ERRO");
    QString who;
    if (error)
        who = QStringLiteral("ERRO");
    else if (user.trimmed().isEmpty())
        who = CapitalizeWords(cfg::get(hub_.settings, cfg::ApelidoUsuario));
    else
        who = user;
    const QString op = error ? QStringLiteral("ERRO") : CapitalizeWords(operation).left(30);
    const QString header = QStringLiteral("[Versão:") + cfg::get(hub_.settings, cfg::VersaoModulo) + QStringLiteral("] [Micro:")
        + cfg::get(hub_.settings, cfg::InfoMaquina) + QStringLiteral("]\r\n");
    return QStringLiteral("insert into ") + table
        + QStringLiteral(" (Sistema,Data,Usuario,Operacao,Detalhe,Empresa)  VALUES (")
        + db::quote(CapitalizeWords(cfg::get(hub_.settings, cfg::NomeModulo))) + QLatin1Char(',')
        + (moment.isValid() ? db::sqlDateTime(moment) : QStringLiteral("now()")) + QLatin1Char(',')
        + db::quote(who) + QLatin1Char(',') + db::quote(op) + QLatin1Char(',') + db::quote(header + text)
        + QLatin1Char(',') + db::quote(cfg::get(hub_.settings, cfg::EmpresaPadrao)) + QLatin1Char(')');
}

bool AuditLog::transactionOpen() const { return db::WriteTransaction::open(hub_.ZivaraRede); }

void AuditLog::hold(const QString& operation, const QString& text, const QString& user)
{
    QString who = user;
    if (who.trimmed().isEmpty() && operation != QLatin1String("ERRO"))
        who = CapitalizeWords(cfg::get(hub_.settings, cfg::ApelidoUsuario));
    held_.push_back({operation, text, who, cfg::get(hub_.settings, cfg::DataHoraDisplay)});
}

void AuditLog::writeHeld()
{
    // Into the working month's table (the rows keep their own moment).
    const QString table = auditTableName();
    while (!held_.empty()) {
        const HeldRow& row = held_.front();
        if (!ensureTable(table) || !hub_.ZivaraRede.execute(insertSql(table, row.operation, row.text, row.user, row.moment)).ok)
            return;
        held_.erase(held_.begin());
    }
}

void AuditLog::takeAnswers()
{
    if (sent_.empty() || hub_.ZivaraRede.writesQueued())
        return;
    for (const SentRow& row : std::exchange(sent_, {})) {
        // Written, or undone with the caller's writes (also where its own
        // failure undid them).
        const int number = row.answer.errorNumber;
        if (row.answer.ok || row.answer.notRun || db::Connection::isLostServerError(number) || number == db::kDeadlockNumber)
            continue;
        if (isMissing(row.answer.errorNumber)) {
            // The table went away since it was checked: made again and the
            // row written once outside a transaction.
            knownTable_.clear();
            hold(row.operation, row.text, row.user);
            continue;
        }
        qWarning().noquote() << "Zivara log:" << row.answer.errorText;
        qWarning().noquote() << "Zivara log:" << row.operation << row.text;
    }
}

void AuditLog::prepareMonth()
{
    if (writingAuditLog_ || hub_.serverAway() || !hub_.ZivaraRede.connected() || transactionOpen())
        return;
    const QScopedValueRollback writing(writingAuditLog_, true);
    takeAnswers();
    if (ensureTable(auditTableName()))
        writeHeld();
}

bool AuditLog::isMissing(int errorNumber) { return errorNumber == 1146; }

bool AuditLog::ensureTable(const QString& table, bool mayCreate)
{
    if (table == knownTable_)
        return true;
    if (!query_.open(QStringLiteral("select sistema from ") + table + QStringLiteral(" limit 0"))) {
        const bool missing = isMissing(query_.lastErrorNumber());
        query_.close();
        if (!mayCreate)
            return false;
        if (!missing || hub_.serverAway()) {
            // A damaged table goes through the repair of the log's reads.
            if (hub_.serverAway()
                || !hub_.OpenLogQuery(query_, hub_.ZivaraRede, QStringLiteral("select sistema from ") + table + QStringLiteral(" limit 0")))
                return false;
        } else {
            // A new month: its table is made at once, without the status
            // window.
            SchemaEngine& schema = hub_.schema();
            const bool shown = schema.statusPanelOnCreate;
            schema.statusPanelOnCreate = false;
            hub_.RebuildTable(QStringLiteral("lg"), true);
            schema.statusPanelOnCreate = shown;
            // The table the rebuild made is known to the engine; only one it
            // could not make is looked for again.
            if (!schema.knowsTable(QStringLiteral("Rede"), table)
                && !query_.open(QStringLiteral("select sistema from ") + table + QStringLiteral(" limit 0"))) {
                query_.close();
                return false;
            }
        }
    }
    query_.close();
    knownTable_ = table;
    return true;
}

void AuditLog::LogRecordChanges(db::Query& query, const QString& table, const QString& label,
                                    const QString& recordNumber)
{
    const QString changes = RecordChanges(query, table, label, recordNumber);
    if (!changes.isEmpty())
        WriteAuditLog(QStringLiteral("Alteração Arquivo"), changes);
}

QString AuditLog::RecordChanges(db::Query& query, const QString& table, const QString& label,
                                const QString& recordNumber)
{
    if (!query.connection())
        return {};
    db::Query stored;
    if (!hub_.OpenQueryRetrying(stored, *query.connection(),
                           QStringLiteral("select * from ") + table.trimmed().toLower() + QStringLiteral(" where recno=")
                               + db::quote(recordNumber),
                           false))
        return {};
    QStringList lines;
    for (int i = 0; i < stored.fieldCount(); ++i) {
        const QString name = stored.fieldDef(i).name;
        const int current = query.fieldIndex(name);
        if (current < 0)
            continue;
        const QString before = stored.field(i).asString();
        const QString after = query.field(current).asString();
        if (before != after)
            lines << QStringLiteral("Campo [") + name + QStringLiteral("] (") + before + QStringLiteral(") ==>  (") + after
                    + QLatin1Char(')');
    }
    if (lines.isEmpty())
        return {};
    lines << QStringLiteral("Alteração ") + CapitalizeWords(label) + QStringLiteral(" (Reg=") + recordNumber + QLatin1Char(')');
    return lines.join(QStringLiteral("\r\n"));
}

} // namespace shell
