#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace db {
class Connection;
}
namespace shell {
class HubContext;
class SchemaEngine;
}

namespace data {

class TGenericoDb;

// One declared column: name, type and size text as the definition gives
// them ("varchar", "40"; "double", "16,4"; "date", "").
struct ColumnSpec {
    QString name;
    QString type;
    QString size;
};

// Reads a column list in its written notation:
//   "Recno int; Numero varchar(15); Forma2 .. Forma4 varchar(30); Data date"
// A run "Name2 .. Name4 type" stands for the numbered columns one after the
// other; leading zeros of the first number set the width ("P01 .. P12").
std::vector<ColumnSpec> parseColumns(const QString& text);

struct IndexSpec {
    QString name;     // index name, or the field list of a primary key
    QString fields;   // field list, or "Primary"
};

struct BuildContext;

// A table definition: where the table lives, its columns in order, its
// indexes, and what runs after the structure step (default rows, fix-ups).
struct TableDef {
    QString registryName;  // "venda", "loc\\tributo", "tmp\\saldo"
    QString table;         // the name the table is created with
    // The selector word of the schema engine ("Rede", "Local", "Tmp", "Tab",
    // "Arq" ...). "*" serves both sides: "Rede" without a sender, "Local"
    // with one; "*tmp": "Tmp" with a sender, "TmpRede" without.
    QString selector;
    QString columns;
    std::vector<IndexSpec> indexes;
    std::function<void(BuildContext&)> after;
    bool progress = true;  // false: the engine gets no progress label
};

// A named index on the fields, and the primary key.
inline IndexSpec indexOn(const QString& name, const QString& fields) { return {name, fields}; }
inline IndexSpec primaryKey(const QString& fields) { return {fields, QStringLiteral("Primary")}; }

// A table of the network database, created and registered under one name.
inline TableDef networkTable(const QString& name, const QString& columns, std::vector<IndexSpec> indexes = {})
{
    TableDef def;
    def.registryName = name;
    def.table = name;
    def.selector = QStringLiteral("Rede");
    def.columns = columns;
    def.indexes = std::move(indexes);
    return def;
}

// What a definition's after-step works with.
struct BuildContext {
    TGenericoDb& dataModule;
    shell::HubContext& hub;
    const TableDef& def;
    bool withSender;
    QString selector;  // the resolved selector word

    // The connection of the table's side.
    db::Connection& connection();
    bool networkSide() const;
    // Runs a statement on the table's side, failures to the audit log.
    bool exec(const QString& sql);
    // Whether the table holds no row (asked on its side).
    bool isEmpty(const QString& table = QString());
    // Inserts rows into the table (values quoted by the db layer); the
    // columns are a comma-separated list. Returns the number inserted.
    int insertRows(const QString& columns, const QList<QStringList>& rows, const QString& table = QString());
    // Inserts the rows only when the table is empty.
    int insertRowsIfEmpty(const QString& columns, const QList<QStringList>& rows);
    // Whether every named network table exists, asked quietly. A fix-up
    // that reads another table waits until that table is built.
    bool networkTablesExist(const QStringList& tables);
};

// Runs one definition through the schema engine.
void buildTable(TGenericoDb& dataModule, const TableDef& def, bool withSender);
// The selector word a definition is built under ("*" and "*tmp" resolved).
QString builtSelector(const TableDef& def, bool withSender);
// Declares the definition's columns and indexes to the schema engine.
void declareTable(shell::SchemaEngine& schema, const TableDef& def);

// All definitions and hand-written builders of the program, by registry name.
class TableCatalog {
public:
    using CustomBuilder = std::function<void(TGenericoDb&, bool withSender)>;
    void add(TableDef def);
    void addBuilder(const QString& registryName, CustomBuilder builder);
    const TableDef* definition(const QString& registryName) const;
    const CustomBuilder* builder(const QString& registryName) const;
    bool has(const QString& registryName) const { return definition(registryName) || builder(registryName); }
    QStringList registryNames() const;

private:
    std::vector<TableDef> defs_;
    std::vector<std::pair<QString, CustomBuilder>> builders_;
};

// The catalogue, filled once with every definition of the program.
const TableCatalog& catalog();

// The columns of a month's audit log ("lg" + MM + YYYY), which the builder
// "lg" makes under the working month's name.
QString auditLogColumns();

// Fix-ups that read a second table. The builders of both tables run them,
// so that whichever of the two is built last does the work.
void fillSaleIssueTimes(BuildContext& ctx);      // venda from caixa
void fillFunctionsFromStaff(BuildContext& ctx);  // funcao from vendedor

// The restaurant's tables (`mesas`) take their state from today's open
// sales: the last step of the table's build, and run again by itself on a
// filled table without adding a second row of a table.
void RecuperaMesas(shell::HubContext& hub);

} // namespace data
