#pragma once
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "shell/hub/tableregistry.h"
#include <QHash>
#include <QSet>
#include <QString>
#include <functional>
#include <vector>

class QLabel;
class QProgressBar;

namespace shell {

class TFormDazivid;

// The schema engine: the column declaration of one table at a time, made
// real in its database (created, widened, narrowed, indexed), with what it
// knows of the existing tables kept per database.
class SchemaEngine {
public:
    explicit SchemaEngine(TFormDazivid& hub);
    ~SchemaEngine();
    SchemaEngine(const SchemaEngine&) = delete;
    SchemaEngine& operator=(const SchemaEngine&) = delete;

    // Where a selector word places a table.
    struct SchemaSide {
        QString database;
        db::Connection* connection = nullptr;
        bool network = false;
        bool scratch = false;
    };

    void RegisterColumnDefinition(const QString& name, const QString& type, const QString& size = QString());
    void ClearTableDefinition();
    // An index of the declared table (as CreateIndex takes it): a table
    // created from the declaration carries it in its CREATE TABLE.
    void RegisterIndexDefinition(const QString& nameOrFields, const QString& fieldsOrPrimary);
    bool SyncTableStructure(const QString& selector, const QString& table, QLabel* label = nullptr,
                            QProgressBar* gauge = nullptr, QProgressBar* gauge2 = nullptr);
    bool CreateTableFromDefinition(const QString& table, const QString& database, const QString& side);
    // A table a walk is about to build: where, its name, and how its builder
    // declares its columns and indexes.
    struct TableToMake {
        QString selector;
        QString table;
        std::function<void(SchemaEngine&)> declare;
    };
    // Makes those of `tables` that are not there yet before their builders
    // run, their creations shared out between `sessions` sessions at once,
    // each known as made (its builder then finds it as declared and runs its
    // default rows). A table not made this way is left to its builder. The
    // number of tables made.
    int CreateMissingTables(const std::vector<TableToMake>& tables, int sessions = 4);
    // The CREATE TABLE of the declared table under `qualifiedName` (a name
    // already quoted): its columns, the recno key and its indexes, as
    // CreateTableFromDefinition makes a network or workstation table (without
    // the indexes when `withKeys` is false, as it tries again when the server
    // refuses one). What a restore makes a table from, and nothing of an
    // archive.
    QString declaredTableStatement(const QString& qualifiedName, bool withKeys = true) const;
    void CreateIndex(const QString& selector, const QString& table, const QString& nameOrFields,
                     const QString& fieldsOrPrimary);
    void RebuildTable(const QString& name, bool withSender);
    void DropLeftoverTempTables();
    int GetLastRecno(db::Query* dataset, const QString& table, const QString& field);
    void ClearTable(const QString& table);
    SchemaSide resolveSelector(const QString& selector);
    // Forgets what the schema engine knows of the tables of the databases
    // (after tables were changed behind its back).
    void forgetSchemaCache();
    // Forgets what it knows of one table of `database` (after the program
    // made, dropped or renamed it other than through the engine): the
    // database's list is kept, the table is read again at its next need.
    void forgetTable(db::Connection& connection, const QString& database, const QString& table);
    // Whether the engine knows `table` of the selector's database as there,
    // made or read by it (nothing is sent when its list is known).
    bool knowsTable(const QString& selector, const QString& table);
    // @@DECLS

    // A table as the server has it.
    struct ExistingColumn {
        QString name;
        QString type;
        int size = 0;
    };
    struct TableShape {
        std::vector<ExistingColumn> columns;
        QStringList indexes;
        bool hasPrimaryKey = false;
        bool loaded = false;  // false: only its name is known yet
    };
    // Reads a table's shape from its own definition (SHOW CREATE TABLE); no
    // catalogue view is scanned. False when the table cannot be read.
    static bool readTableShape(db::Connection& connection, const QString& database, const QString& table,
                               TableShape& shape);

    TableRegistry tableRegistry;
    // Statements the schema engine ran since the counter was last cleared
    // (for measuring and checking an up-to-date run).
    int schemaStatementCount = 0;
    // Whether a single table creation shows "Criando ..." in the status
    // window (with its one-second pause); the full builds show their own
    // progress window instead.
    bool statusPanelOnCreate = true;
    // Tables that a network and a workstation definition both build in one
    // database (a single machine or the server): neither definition drops
    // or narrows what the other declares.
    QSet<QString> sharedTables;

private:
    TFormDazivid& hub_;
    void buildSchemaCache(db::Connection& connection, const QString& database);
    bool schemaExec(db::Connection& connection, const QString& sql);
    // The last creation found the table already made (by another machine).
    bool createFoundTable_ = false;
    // database -> table -> shape; filled per database on first need.
    QHash<QString, QHash<QString, TableShape>> schemaCache_;
    // While a table is rebuilt (found missing or damaged), what the
    // rebuild has already read afresh: each table it looks at is read from
    // the server once, whatever was known of it. One set per rebuild under
    // way, the innermost last.
    std::vector<QSet<QString>> readInRebuild_;
    const TableShape* cachedShape(db::Connection& connection, const QString& database, const QString& table);
    void refreshShape(db::Connection& connection, const QString& database, const QString& table);
    struct ColumnDeclaration {
        QString name;
        QString type;
        QString size;
    };
    std::vector<ColumnDeclaration> declaration_;
    struct IndexDeclaration {
        QString nameOrFields;
        QString fieldsOrPrimary;
    };
    std::vector<IndexDeclaration> indexDeclaration_;
    // The declared table as statement parts: its column definitions (the
    // recno key with them), its keys, and the shape it will have.
    struct DeclaredSql {
        QStringList columns;
        QStringList keys;
        bool keyed = false;
        TableShape shape;
    };
    DeclaredSql declaredSql() const;
};

} // namespace shell
