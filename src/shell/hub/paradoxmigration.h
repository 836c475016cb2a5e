#pragma once
// Tables of the older Paradox versions of the program: when a table's old
// Paradox file still lies in the program folder, its rows are copied once
// into the MySQL table that the schema engine has just brought into line,
// and the file is renamed so that the next run leaves it alone.
#include <QString>
#include <functional>

namespace db {
class Connection;
}

namespace shell {

class TFormDazivid;

struct ParadoxMigration {
    bool found = false;   // an old file was there
    bool migrated = false;
    int rows = 0;         // rows copied
    int memosLeftOut = 0; // memo or blob values kept only in the ".mb" file
    QString error;        // why the file was left in place
};

// The schema engine's last step for a table: looks for `table`.db (any
// letter case) in the program folder's sub-folder named by the selector word
// in lower case ("Rede" gives "rede"). When there is one, the folder's
// Paradox lock file and the table's index files are deleted, its rows are
// copied into `table` on `target`, and the file is renamed to ".old" (its
// memo file ".mb" to ".mbo"). A copy that fails is undone, written to the
// audit log, and leaves the file in place for the next run; so is a copy
// whose file cannot be renamed (the user is told), since the next run would
// copy it again.
ParadoxMigration MigrateOldParadoxTable(TFormDazivid& hub, const QString& selector, const QString& table,
                                        db::Connection& target);

// Copies the rows of the Paradox file `paradoxFile` into `table` on
// `target`, in one transaction: columns are matched by name (letter case
// aside), `recno` is left to the server, logical values become "T"/"F" in
// text columns, texts are read in the file's code page, and a value that
// does not fit its column is left out of that column only. Progress goes to
// the hub's `Ordenando` label and `ReparandoProgresso` gauge.
// `beforeCommit` runs once the rows are copied, inside the transaction; a
// text it answers (why it failed) undoes the copy.
ParadoxMigration MigrateParadoxTable(TFormDazivid& hub, const QString& paradoxFile, const QString& table,
                                     db::Connection& target, const std::function<QString()>& beforeCommit = {});

} // namespace shell
