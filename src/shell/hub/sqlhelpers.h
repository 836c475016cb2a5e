#pragma once
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include <QString>
#include <initializer_list>
#include <optional>

namespace shell {

class TFormDazivid;

// A look-up a save or a deletion stands on: whether its statement finds a
// row, or (unread) the message of a server that refused it — a guard that
// could not look is no guard passed.
struct GuardLookup {
    bool found = false;
    QString unread;
    QString first;  // the first column of the row found
};

// The query and statement layer: opens that repair the database and retry,
// single statements with their failures in the audit log, row look-ups,
// sums, emptiness and work tables.
class SqlHelpers {
public:
    explicit SqlHelpers(TFormDazivid& hub);
    ~SqlHelpers();
    SqlHelpers(const SqlHelpers&) = delete;
    SqlHelpers& operator=(const SqlHelpers&) = delete;

    bool OpenQueryRetrying(db::Query& query, db::Connection& connection, const QString& sql, bool showError);
    bool OpenLogQuery(db::Query& query, db::Connection& connection, const QString& sql);
    bool OpenQueryOnce(db::Query& query, db::Connection& connection, const QString& sql, bool showError);
    // OpenQueryRetrying for a run that cannot go on without the rows: a
    // read the server refuses tells the user which table could not be read
    // and ends the run (a quiet abort). A report, a balance or a file made
    // without those rows would state wrong money as if it had succeeded.
    void OpenOrStop(db::Query& query, db::Connection& connection, const QString& table, const QString& sql);
    // Runs `sql` on the network database; a statement the server refuses
    // tells the user which table could not be written and ends the run, as
    // a refused read does.
    void ExecOrStop(const QString& table, const QString& sql);
    bool ExecNetworkSql(const QString& sql);
    bool ExecNetworkSqlQuietly(const QString& sql);
    bool ExecLocalSql(const QString& sql);
    bool ExecLocalSqlQuietly(const QString& sql);
    bool ExecTmpSql(const QString& sql);
    void ExecTmpSqlQuietly(const QString& sql);
    void ExecCaptureSql(const QString& sql);
    bool TableExists(db::Connection& connection, const QString& sql);
    // Each table opened once, which makes it when the server has none yet:
    // a posting writes inside its transaction, where a missing table is a
    // failure and not made (a new shop's first document of a kind).
    void MakeMissingTable(db::Connection& connection, const QString& table);
    void MakeMissingTables(db::Connection& connection, std::initializer_list<const char*> tables);
    bool LocateRow(db::Query& query, const QString& table, const QString& keys, const QString& values);
    bool LocateRowFiltered(db::Query& query, const QString& table, const QString& keys, const QString& values,
                           const QString& filter);
    bool LocateFields(db::Query& query, db::Connection& connection, const QString& table, const QString& keys,
                      const QString& values, const QString& fields, const QString& where);
    QString LookupFieldValue(const QString& table, db::Connection& connection, const QString& keys,
                             const QString& values, const QString& field);
    QString QueryFirstValue(const QString& sql);
    QString SelectTextNetwork(const QString& sql);
    QString SelectTextLocal(const QString& sql);
    double SumField(const QString& table, const QString& field, const QString& where, const QString& database);
    bool IsTableEmptyIn(const QString& table, const QString& database, const QString& fields);
    bool IsNetworkTableEmpty(const QString& table, const QString& fields, const QString& where);
    void ClearWorkTable(const QString& table, const QString& database);
    // A work-table name of this workstation: "tmp", the digits of its
    // address and seven more digits. Names are drawn free on the network
    // database, so two workstations never hold the same one.
    QString NewTempTableName();
    // Whether a table name is one NewTempTableName draws on this
    // workstation (never another workstation's, whose address differs).
    bool IsOwnTempTableName(const QString& name);
    int FindRecordPosition(const QString& sql, const QString& field, const QString& value);
    // The look-up of a guard or a uniqueness check: `sql` read on
    // `connection`, `table` named in the message of a refused read.
    GuardLookup LookUpGuard(db::Connection& connection, const QString& table, const QString& sql);
    // The one check of a name on save: another row of `table` (not
    // `ownRecno`; 0 or empty for a new row) whose `column` is `name`, case
    // ignored. A table without record numbers passes no `ownRecno`: any row
    // holding the name counts (the row being saved holds its old text still).
    // The message of the refusal, `taken` when there is one (or the unread
    // message); empty when the name is free.
    QString NameTakenRefusal(db::Connection& connection, const QString& table, const QString& column, const QString& name,
                             const std::optional<QString>& ownRecno, const QString& taken);
    // The connection a database word names, in any letter case: "tmp",
    // "local" or "zivaralocal", "captura", "pastaempresa"; "rede",
    // "zivararede" and any other word name the network database.
    db::Connection& connectionFor(const QString& database);
    // @@DECLS

    // The shared datasets of the older routines, bound per call. New code
    // uses local db::Query objects (a shared dataset is not re-entrant).
    db::Query QuerySqlRede;
    db::Query QueryRede;
    db::Query QueryLocal;
    db::Query QueryTmp;
    db::Query QueryCaptura;
    db::Query QueryAs;
    db::Query QueryBusca;

private:
    QString addressDigits();
    // Opens a look-up of `table`: answers whether it found rows.
    bool openLocated(db::Query& query, const QString& sql, const QString& table, const QString& auditOperation);
    // "repair Table" run on the connection's own executor (network, local or
    // scratch; another connection is left alone), quietly or with its audit.
    void repairTable(db::Connection& connection, const QString& table, bool quietly);
    // The message of a query that could not be read, with its text and error.
    void showWrongFile(const QString& sql, const QString& error);
    TFormDazivid& hub_;
};

// Routines of the query layer that stand apart from the hub.
bool TryOpenQuery(db::Query& query, db::Connection& connection, const QString& sql);
QString TableNameFromSql(const QString& sql);
QString ReplaceQuotes(const QString& sql);
// What a user is told of a read the server refused: "não foi possível ler
// a tabela (cliente) do servidor", with the server's answer when it gave
// one; `sentenceStart` opens it with a capital.
QString TableUnread(const QString& table, const QString& error, bool sentenceStart = true);
// The same of a write: "Não foi possível gravar a tabela (cliente) do servidor".
QString TableUnwritten(const QString& table, const QString& error = {}, bool sentenceStart = true);
// Tells `told`, that a report was not made and what to do, and ends the run
// (the cursor given back first).
[[noreturn]] void StopReport(const QString& told);
// The refusal of a save or deletion whose check could not read `table`:
// "<nickname>, não foi possível ler a tabela (t) do servidor: ..., nada foi
// alterado !!!".
QString CheckUnread(const QString& table, const QString& error);

} // namespace shell
