// The exchange package: staging tables in a package database and their
// dumps in one zip.
#include "exchange/package.h"
#include "admin/api/tabledumps.h"
#include "platform/db/connection.h"
#include "platform/db/crashpoint.h"
#include "platform/db/namedlock.h"
#include "platform/db/query.h"
#include "platform/db/snapshot.h"
#include "platform/db/sqltext.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/context.h"
#include <QRandomGenerator>
#include <QRegularExpression>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace exchange::internal {

QString periodDate(const QDate& date)
{
    return date.isValid() ? u"'"_s + date.toString(u"yyyy-MM-dd"_s) + u"'"_s : u"null"_s;
}

QString inPeriod(const QString& column, const QDate& start, const QDate& end)
{
    // A bound that is no date keeps nothing: a blank or impossible date
    // never stands for the whole history.
    if (!start.isValid() || !end.isValid())
        return u"(1=0)"_s;
    return u"("_s + column + u">="_s + periodDate(start) + u" and "_s + column + u"<="_s + periodDate(end) + u")"_s;
}

QString packageCompany(const QString& company) { return company.trimmed().left(8); }

namespace {

// A run holds the server's named lock of its package database while it
// lasts: another workstation's run in progress keeps its package, and the
// package of a run that ended without dropping it is free to go.
bool takeLock(db::Connection& connection, const QString& database)
{
    return db::takeNamedLock(connection, db::databaseLock(database));
}

void releaseLock(db::Connection& connection, const QString& database)
{
    db::releaseNamedLock(connection, db::databaseLock(database));
}

} // namespace

ExchangePackage::ExchangePackage(shell::HubContext& hub) : hub_(hub) {}
// The staged rows do not outlive the run that needed them.
ExchangePackage::~ExchangePackage()
{
    if (database_.isEmpty())
        return;
    hub_.ZivaraRede.execute(u"drop database if exists "_s + admin::quoteName(database_));
    releaseLock(hub_.ZivaraRede, database_);
}

QString takePackageDatabase(db::Connection& network)
{
    // One name is held at a time, tried from a random start: workstations
    // starting together each take the first name free to them.
    const int start = int(QRandomGenerator::global()->bounded(100));
    QString taken;
    for (int i = 0; i < 100 && taken.isEmpty(); ++i) {
        const QString name = u"ftp%1"_s.arg((start + i) % 100, 2, 10, QLatin1Char('0'));
        if (takeLock(network, name))
            taken = name;
    }
    if (taken.isEmpty())
        return {};
    network.execute(u"drop database if exists "_s + admin::quoteName(taken));
    db::crashPoint("exchange.package.named");
    // The packages of runs that ended without dropping theirs go; one whose
    // run goes on is kept.
    static const QRegularExpression packageName(u"^ftp[0-9]{2}$"_s);
    db::dropLeftDatabases(network, packageName);
    return taken;
}

bool ExchangePackage::create()
{
    database_ = takePackageDatabase(hub_.ZivaraRede);
    if (database_.isEmpty()) {
        hub_.auditLog().WriteAuditLog(u"ERRO"_s, u"Intercâmbio: nenhum banco de pacote livre"_s);
        return false;
    }
    if (!hub_.ZivaraRede.execute(u"create database "_s + admin::quoteName(database_) + u" character set latin1"_s).ok) {
        hub_.auditLog().WriteAuditLog(u"ERRO"_s, u"Intercâmbio: "_s + hub_.ZivaraRede.lastErrorText());
        releaseLock(hub_.ZivaraRede, database_);
        database_.clear();
        return false;
    }
    return true;
}

QString ExchangePackage::staging(const QString& table) const
{
    return admin::quoteName(database_) + u"."_s + admin::quoteName(u"ftp"_s + table.toLower());
}

bool ExchangePackage::networkHas(const QString& table) const
{
    db::Query q(&hub_.ZivaraRede);
    return q.open(u"select 1 from information_schema.tables where table_schema=database() and table_name="_s
                  + db::quote(table.toLower()))
        && !q.isEmpty();
}

bool ExchangePackage::exec(const QString& sql)
{
    if (hub_.ZivaraRede.execute(sql).ok)
        return true;
    lastError_ = hub_.ZivaraRede.lastErrorText();
    hub_.auditLog().WriteAuditLog(u"ERRO"_s, u"Intercâmbio: "_s + lastError_ + u" "_s + sql.left(300));
    return false;
}

bool ExchangePackage::stage(const QString& table, const QString& where)
{
    if (database_.isEmpty() || !networkHas(table))
        return false;
    const QString source = admin::quoteName(table.toLower());
    if (!exec(u"create table "_s + staging(table) + u" like "_s + source))
        return false;
    return exec(u"insert into "_s + staging(table) + u" select * from "_s + source
                + (where.isEmpty() ? QString() : u" where "_s + where));
}

bool ExchangePackage::staged(const QString& table) const
{
    db::Query q(&hub_.ZivaraRede);
    return !database_.isEmpty()
        && q.open(u"select 1 from information_schema.tables where table_schema="_s + db::quote(database_)
                  + u" and table_name="_s + db::quote(u"ftp"_s + table.toLower()))
        && !q.isEmpty();
}

qint64 ExchangePackage::rows(const QString& table) const
{
    db::Query q(&hub_.ZivaraRede);
    if (!staged(table) || !q.open(u"select count(*) from "_s + staging(table)) || q.isEmpty())
        return 0;
    return q.field(0).asInteger();
}

bool ExchangePackage::stageItems(const QString& header, const QString& detail)
{
    if (!staged(header))
        return false;
    if (!staged(detail) && !exec(u"create table "_s + staging(detail) + u" like "_s + admin::quoteName(detail.toLower())))
        return false;
    // Every column but recno, which the staging table numbers anew.
    db::Query columns(&hub_.ZivaraRede);
    columns.open(u"select column_name from information_schema.columns where table_schema=database() and table_name="_s
                 + db::quote(detail.toLower()) + u" and lower(column_name)<>'recno' order by ordinal_position"_s);
    QStringList names;
    for (columns.first(); !columns.eof(); columns.next())
        names << admin::quoteName(columns.field(0).asString());
    if (names.isEmpty())
        return false;
    QStringList taken;
    for (const QString& n : names)
        taken << u"d."_s + n;
    return exec(u"insert into "_s + staging(detail) + u" ("_s + names.join(u","_s) + u") select "_s + taken.join(u","_s)
                + u" from "_s + admin::quoteName(detail.toLower()) + u" d join "_s + staging(header)
                + u" h on d.Empresa=h.Empresa and d.Numero=h.Numero"_s);
}

bool ExchangePackage::pack(const QString& zipPath, const QStringList& order, QString& error)
{
    // Every staging table from one snapshot.
    db::Snapshot snapshot(hub_.ZivaraRede, database_);
    if (!snapshot.open()) {
        error = snapshot.lastError();
        return false;
    }
    std::vector<std::pair<QString, QByteArray>> entries;
    for (const QString& table : order) {
        if (!staged(table))
            continue;
        const QString name = u"ftp"_s + table.toLower();
        QByteArray dump;
        if (!admin::dumpFromSnapshot(snapshot, database_, name, dump, error))
            return false;
        entries.emplace_back(name + u".sql"_s, std::move(dump));
    }
    return admin::writeArchive(zipPath, entries, error);
}

} // namespace exchange::internal
