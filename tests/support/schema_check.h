#pragma once
#include <QString>
#include <QMap>
#include <QStringList>

namespace testing_support {

// A table as the server describes it in its own definition (SHOW CREATE
// TABLE). The checks read no catalogue view (information_schema): its scans
// build temporary tables on the server, which a loaded server has been seen
// to crash on.
struct ServerTable {
    bool exists = false;
    QStringList columns;                  // "name type", as serverColumns
    QString engine;                       // "InnoDB", "MyISAM" ...
    QStringList primaryKey;               // its columns, lower case
    QString autoIncrement;                // the auto-increment column, lower case
    QMap<QString, QStringList> indexes;   // the other indexes by lower-case name: their columns
};
ServerTable serverTable(const QString& database, const QString& table);

// The columns of a table as the server has them, one "name type" line each
// in column order, lower case, types as the server writes them
// ("recno int(11)", "nome varchar(40)", "valor double(16,4)", "obs blob").
// Empty when the table does not exist.
QStringList serverColumns(const QString& database, const QString& table);

// The same lines from a reference column list ("Recno int; Nome
// varchar(40); P1 .. P3 int"), so that a test can compare what the server
// built with the columns the table must have.
QStringList referenceColumns(const QString& text);

// The names of a table's indexes other than its primary key, lower case,
// comma-separated in order.
QString serverIndexNames(const QString& database, const QString& table);

// The values of an expression over a table's rows, in the given order,
// joined by "|".
QString serverJoined(const QString& database, const QString& table, const QString& expression,
                     const QString& order = QStringLiteral("recno"));

// Whether a table exists in a database of the test server.
bool tableExists(const QString& database, const QString& table);
// Number of rows of a table (-1 when it cannot be read).
int rowCount(const QString& database, const QString& table, const QString& where = QString());

} // namespace testing_support
