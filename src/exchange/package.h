#pragma once
// The exchange package: a database of its own ("ftp" and two digits) where
// staging tables ("ftp" + the table's name) are made like the network
// tables and filled with the rows to send, then dumped from one snapshot
// into a zip that holds one entry "ftp<table>.sql" per staging table.
#include <QDate>
#include <QString>
#include <QStringList>

namespace db {
class Connection;
}
namespace shell {
class HubContext;
}

namespace exchange::internal {

// A date of the period in a statement: 'yyyy-mm-dd', or null for an empty
// date.
QString periodDate(const QDate& date);
// The condition that keeps a date column in the period; a period with an
// empty or impossible date keeps no row.
QString inPeriod(const QString& column, const QDate& start, const QDate& end);

// Company names as the packages know them: the first 8 characters.
QString packageCompany(const QString& company);

// Takes a package database name for a run on this session: its server lock
// is held (released when the package goes) and an earlier run's database of
// that name is dropped, and so is every other package whose run has ended.
// Empty when all the names are held by runs going on.
QString takePackageDatabase(db::Connection& network);

class ExchangePackage {
public:
    explicit ExchangePackage(shell::HubContext& hub);
    ~ExchangePackage();
    ExchangePackage(const ExchangePackage&) = delete;
    ExchangePackage& operator=(const ExchangePackage&) = delete;

    // Drops the package databases of earlier runs and makes a new one.
    bool create();
    const QString& database() const { return database_; }
    // Whether the network database has the table.
    bool networkHas(const QString& table) const;
    // Makes the staging table of `table` like the network's and fills it
    // with the rows `where` keeps (all when empty). False (audited) when the
    // network has no such table or a statement fails.
    bool stage(const QString& table, const QString& where = QString());
    bool staged(const QString& table) const;
    // The rows of a staging table.
    qint64 rows(const QString& table) const;
    // The items of the staged headers: the network's `detail` rows of each
    // staged `header` row by company and number, into the staging detail.
    bool stageItems(const QString& header, const QString& detail);
    // Runs a statement on the package database (a failure is audited).
    bool exec(const QString& sql);
    // Why the last statement that failed did.
    const QString& lastError() const { return lastError_; }
    // Writes the zip of the staged tables among `order`, in that order.
    bool pack(const QString& zipPath, const QStringList& order, QString& error);

private:
    QString staging(const QString& table) const;
    shell::HubContext& hub_;
    QString database_;
    QString lastError_;
};

} // namespace exchange::internal
