#pragma once
// The backup panel: one archive of a logical dump per table into the day's
// folder (modes 1, 3 and 6), and the restore of such archives (mode 2).
#include "platform/ui/screen.h"
#include <QDate>
#include <QString>
#include <QStringList>
#include <map>
#include <optional>
#include <utility>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTableWidget;

namespace shell {
class HubContext;
}
namespace db {
class Connection;
}

namespace admin::internal {

enum class TableHome;
struct ProgramTable;

// The scratch database a restore of `database` loads its rows into on the
// session `admin`: named by the session's id, kept by its lock while the
// session lasts (another workstation's restore has its own), and the scratch
// databases of that database's restores that ended without dropping theirs
// go. Empty when the session's id or the lock could not be had.
QString takeRestoreScratch(db::Connection& admin, const QString& database);

// One line of the table catalogue.
struct CatalogueLine {
    QString text;         // "(Est - Produtos ...)   [ESTOQUE]   @R"
    QString description;  // between the first "(" and the following ")"
    QString table;        // lower case
    QChar location;       // 'R' network, 'L' workstation
    bool site = false;    // a table of the database "Empresa"
};
// The catalogue, in order: the described tables, then every other table
// the schema defines (but for the scratch ones).
const std::vector<CatalogueLine>& tableCatalogue();
// The tables the schema defines, from its registry in its order, each once
// with where it lives ('L' a workstation table, 'R' a network one): the
// scratch tables left out.
std::vector<std::pair<QString, QChar>> schemaTables();
CatalogueLine parseCatalogueLine(const QString& text);
// The monthly audit-log tables looked for from `reference`: its month and
// the thirty before it, "lg" + MM + YYYY.
QStringList monthlyLogTables(const QDate& reference);
// The audit-log tables a backup and a restore look for: those of the
// program's working date, where the log writes, and of the machine's date,
// each month once.
QStringList auditLogTables(const QDate& working, const QDate& today);
// The day folder's name of a working date: yyyymmdd.
QString dayFolderName(const QDate& day);

class TBackupArq : public ui::Screen {
    Q_OBJECT
public:
    explicit TBackupArq(shell::HubContext& hub, QWidget* parent = nullptr);

    // Opens the panel in `mode` (1 backup, 2 restore, 3 and 6 automatic
    // backup) on `baseFolder` and shows it modally. True when a backup was
    // made (every ticked table archived).
    bool BackupGenerico(int mode, const QString& baseFolder);
    // The opening without the modal show (the first-paint work included),
    // for callers that drive the panel themselves.
    void prepare(int mode, const QString& baseFolder);

    void MontaBackup();
    void MontaRestaura();
    void MarcarClick();
    void ExecutaBackupClick();
    void SaidaGeral();
    // Sets the chosen folder (the directory list's change).
    void DiretorioChange(const QString& folder);
    void MostraArquivosZip();

    // The backup run; true when every ticked table was archived and every
    // database listed could be read. The archive of a table left out for
    // being empty that the folder holds is written again.
    bool CopiarGenerico();
    void RestaurarGenerico();

    bool backupMade() const { return backupMade_; }
    QString chosenFolder() const { return chosen_; }
    QStringList entries() const { return entries_; }

    QLabel* Titulo;
    QListWidget* Box;
    QPushButton* Marcar;
    QLineEdit* Diretorio;
    QComboBox* Backups;  // the dated folders of the restore, newest first
    QPushButton* Siga;
    QPushButton* Esc;
    QTableWidget* ListaArquivo;
    QLabel* Atuando;
    QLabel* Atuando1;
    QProgressBar* Gauge;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // The program's working date, the one the audit log writes by.
    QDate workingDate() const;
    void CriaBackup(const QString& entry);
    bool VerificaMarca();
    void clearLists();
    void InibeBotao();
    void AtivaBotao();
    bool isWorkstation() const;
    // The tables of an offline till's workstation that hold what waits for
    // the server (none elsewhere): they are backed up and restored there.
    QStringList waitingTables();
    // Where a catalogue line's table lives here: 'L' in this workstation's
    // database, 'R' in the network database.
    QChar locationOf(const CatalogueLine& line, const QStringList& waiting) const;
    QString nickname() const;
    db::Connection& connectionOf(const QString& database);
    // Whether the table holds a row; nothing when it cannot be read.
    std::optional<bool> holdsRows(db::Connection& connection, const QString& table);
    bool restoreOne(const QString& database, const QString& table, QString& error);
    // Dumps the tables about to be replaced, one run per database, into the
    // safety folder before any is restored: `safety_` says for each
    // (database, table) why it has no copy there (empty when it has one).
    void makeSafetyCopies(const std::vector<std::pair<QString, QString>>& tables);
    QString safetyFolder_;
    std::map<std::pair<QString, QString>, QString> safety_;
    // Which of the program's databases `database` is.
    TableHome homeOf(const QString& database) const;
    // The program's definition a restore makes `table` of `database` from;
    // none when the program has no such table there.
    std::optional<ProgramTable> restoreDefinition(const QString& database, const QString& table);
    // The ticked lines of the list: the row, its database and table, and the
    // name of its archive.
    struct TickedEntry {
        int row = 0;
        QString database, table, archive;
    };
    std::vector<TickedEntry> tickedEntries() const;

    shell::HubContext& hub_;
    int mode_ = 0;
    QString base_;
    QString day_;
    QString chosen_;
    QStringList entries_;
    bool painted_ = false;
    bool backupMade_ = false;
    // What the list of a backup could not read (the database, why), and
    // the tables it left out for being empty (database, table).
    std::vector<std::pair<QString, QString>> unread_;
    std::vector<std::pair<QString, QString>> leftEmpty_;
};

} // namespace admin::internal
