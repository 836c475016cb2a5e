#pragma once
// The rows of a table dump, read strictly: the column names its CREATE
// TABLE declares and the values of its INSERTs, each a literal (a quoted
// text, a number, NULL, TRUE or FALSE, a hexadecimal or bit literal) and
// nothing else. A restore binds these values as parameters into a table it
// made from the program's own definition: nothing of the archive is ever
// sent to the server as a statement.
#include "admin/backup/dumpreader.h"
#include "platform/db/boundstatement.h"
#include <QStringList>
#include <functional>
#include <vector>

namespace admin::internal {

using DumpRow = std::vector<db::BoundValue>;

// The columns a dump's CREATE TABLE declares, in order, lower case; false
// (with `why`) when it declares none.
bool readCreateColumns(const DumpStatement& statement, QStringList& columns, QString& why);

// The columns an INSERT of a dump names (empty when it names none, lower
// case) and its rows, read as a session reading `reading` reads them; false
// (with `why`) on anything but rows of literal values.
bool readInsertRows(QByteArrayView statement, const SqlReading& reading, QStringList& columns, std::vector<DumpRow>& rows,
                    QString& why);

// The bytes a row takes on its way to the server: the values sent with
// the row (those below db::BoundStatement::longValueBytes) together, and
// the largest sent on its own.
struct RowSize {
    qint64 inline_ = 0;
    qint64 largest = 0;
};
RowSize rowSize(const DumpRow& row);

// Follows the statements of one dump (each already weighed by
// dumpRefusal) and hands on its rows with the names of their columns.
class DumpRows {
public:
    using Take = std::function<bool(const QStringList& columns, std::vector<DumpRow>& rows)>;
    explicit DumpRows(Take take = {}) : take_(std::move(take)) {}
    // A CREATE TABLE gives the columns, an INSERT its rows; the other
    // statements a dump holds (its SET lines, DROP, LOCK ...) hold none and
    // are passed over. False with `why` when the statement cannot be read
    // so, or when `take` refuses (it set `why` then, or leaves it empty).
    bool read(const DumpStatement& statement, const SqlReading& reading, QString& why);
    qint64 rowCount() const { return rows_; }

private:
    Take take_;
    QStringList created_;
    qint64 rows_ = 0;
};

} // namespace admin::internal
