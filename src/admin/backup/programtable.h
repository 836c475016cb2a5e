#pragma once
// The program's own definition of a table a restore brings back: the table
// is made from it, never from what an archive declares.
#include "data/tabledef.h"
#include <QStringList>
#include <optional>
#include <vector>

namespace shell {
class SchemaEngine;
}

namespace admin::internal {

struct ProgramTable {
    std::vector<data::ColumnSpec> columns;
    std::vector<data::IndexSpec> indexes;
    // The columns' names, lower case, in order.
    QStringList columnNames() const;
};

// Which of the program's databases a table goes back into: the network
// database, the workstation's own, one database that is both (a single
// machine or the server), or another (the company database).
enum class TableHome { Network, Workstation, Both, Other };

// The definitions of `table` that build it in `home`, joined: a table two
// definitions build in one database has the columns and indexes of both.
// The monthly audit logs ("lg" + MM + YYYY) have the log's columns. None
// when the program defines no such table.
std::optional<ProgramTable> programTable(const QString& table, TableHome home);

// The CREATE TABLE of `definition` as `qualifiedName` (a quoted name), from
// the schema engine's own declaration (with its indexes or without).
QString programTableStatement(shell::SchemaEngine& schema, const ProgramTable& definition, const QString& qualifiedName,
                              bool withKeys = true);

} // namespace admin::internal
