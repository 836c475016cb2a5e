#pragma once
// The work tables of one report run. Each table a report fills gets a
// name of its own for the run ("tmp" + the workstation's address digits +
// seven digits), built in the network server's scratch database, so that
// two workstations running one title at once never share rows. The run
// reaches a table by its logical name ("moviment"); the names go when the
// run ends, however it ends.
#include <QHash>
#include <QString>
#include <QStringList>

namespace shell {
class HubContext;
}

namespace reports::internal {

class RunTables {
public:
    explicit RunTables(shell::HubContext& hub);
    ~RunTables();
    RunTables(const RunTables&) = delete;
    RunTables& operator=(const RunTables&) = delete;

    // The logical names of the tables a report may fill.
    static const QStringList& logicalNames();

    // Builds the run's table of a logical name from its registered
    // definition (an empty table), or from a select; answers its name as
    // a statement on the network connection reaches it (qualified with the
    // scratch database). A second call for the same name empties and
    // reuses the table. Empty when the table could not be built.
    QString create(const QString& logical);
    QString createAs(const QString& logical, const QString& select);

    // The run's table of a logical name, qualified; the shared table's
    // qualified name when the run has none of that name.
    QString table(const QString& logical) const;
    // The bare name of the run's table (empty when none).
    QString bareName(const QString& logical) const;
    bool has(const QString& logical) const { return names_.contains(logical.toLower()); }
    QStringList bareNames() const { return names_.values(); }

    // Drops every table of the run, except one handed to a caller.
    void dropAll();
    // Hands the table to the caller: dropAll leaves it, and the caller
    // drops it when done.
    QString release(const QString& logical);

    // Drops this workstation's run tables that an earlier run left behind
    // (a killed program): names of "tmp", exactly this address's digits and
    // seven more. Another workstation's tables are never touched. Answers
    // how many went.
    static int dropLeftovers(shell::HubContext& hub);

private:
    QString draw(const QString& logical);
    shell::HubContext& hub_;
    QHash<QString, QString> names_;  // logical (lower case) -> bare name
};

} // namespace reports::internal
