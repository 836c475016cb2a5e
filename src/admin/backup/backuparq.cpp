/*
 * Runs the backup and restore of database tables, one zip archive per table, from a modal screen.
 * The mode decides the path: backup modes list the tables found in the databases, while mode 2
 * lists the archives found in the chosen folder. Each list row shares its index with a string in
 * entries_ that holds description, database and table, and the run takes these strings apart
 * again. A backup reads each server in one snapshot and checks every archive it writes. A restore
 * loads rows into a scratch database, swaps the finished table in, and then ends the program.
 */
#include "admin/backup/backuparq.h"
#include "admin/backup/dumps.h"
#include "admin/backup/programtable.h"
#include "shell/hub/schemaengine.h"
#include "platform/db/connection.h"
#include "platform/db/crashpoint.h"
#include "platform/db/localserver.h"
#include "platform/db/namedlock.h"
#include "platform/db/query.h"
#include "platform/ui/cursor.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "shell/hub/context.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/clock.h"
#include "shell/hub/sqlhelpers.h"
#include "platform/ui/color.h"
#include "shell/routines/conversions.h"
#include "shell/routines/offlinetill.h"
#include "shell/cfg.h"
#include <QCloseEvent>
#include <QComboBox>
#include <QRegularExpression>
#include <QSet>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <map>
#include <memory>
#include <set>

namespace admin::internal {

namespace {

const QString kBackup = QStringLiteral("Backup de Arquivos");
const QString kAutomatic = QStringLiteral("Backup Automático de Arquivos");
const QString kRestore = QStringLiteral("Restaurar BackUp");
// Besides being the button's captions, these two are its state: MarcarClick compares the text of
// Marcar with kUnmarkAll to decide whether to tick or untick, so prepare must set the caption that
// matches the ticks.
const QString kMarkAll = QStringLiteral("Marcar Tudo");
const QString kUnmarkAll = QStringLiteral("Desmarcar Tudo");

// cleanPath drops a trailing slash except on a root, so the slash is added only where it is
// missing: "/dados//copia/" gives "/dados/copia/", and "/" stays "/".
QString withSlash(const QString& folder)
{
    QString f = QDir::cleanPath(folder);
    return f.endsWith(QLatin1Char('/')) ? f : f + QLatin1Char('/');
}

// An entry reads "description,database#table". The parts are found by the first comma and the
// first '#', so a description may contain neither of them.
QString entryDescription(const QString& entry) { return entry.section(QLatin1Char(','), 0, 0); }
QString entryDatabase(const QString& entry)
{
    // For "Clientes,loja#clientes" the comma is at 8 and the hash at 13, so mid(9, 4) yields
    // "loja".
    const qsizetype comma = entry.indexOf(QLatin1Char(','));
    const qsizetype hash = entry.indexOf(QLatin1Char('#'));
    return entry.mid(comma + 1, hash - comma - 1).trimmed();
}
QString entryTable(const QString& entry)
{
    // Takes at most 30 characters after the '#'. The lower case matters because the result also
    // names the zip file and is the key used in safety_.
    return entry.mid(entry.indexOf(QLatin1Char('#')) + 1, 30).trimmed().toLower();
}

// The catalogue line of a month's activity log ("lg" + month + year).
CatalogueLine logCatalogueLine(const QString& log)
{
    // From "lg032024", mid(2, 2) is "03" and mid(4) is "2024", so the description shows 03/2024.
    // The line is built in the catalogue's own text form, so that parseCatalogueLine gives logs
    // the same fields as the other tables.
    return parseCatalogueLine(QStringLiteral("(Ger - Log de Atividades Mês/Ano ") + log.mid(2, 2) + QLatin1Char('/') + log.mid(4)
                              + QStringLiteral(")   [") + log.toUpper() + QStringLiteral("]      @R  <C>"));
}

// The day folders (yyyymmdd) under `folder` that hold archives, newest first.
QStringList backupFolders(const QString& folder)
{
    // With eight digits in year, month, day order, sorting by name is sorting by date, and the
    // reversed order puts the newest day first. Other folders, such as "seguranca", do not match
    // and are never offered.
    static const QRegularExpression dated(QStringLiteral("^\\d{8}$"));
    QStringList out;
    for (const QString& name : QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::Reversed))
        if (dated.match(name).hasMatch() && !QDir(folder + QLatin1Char('/') + name).entryList({QStringLiteral("*.zip")}, QDir::Files).isEmpty())
            out << name;
    return out;
}

// The largest packet the server of `snapshot` takes (what a restore's row
// must fit in); the server's default when it does not say.
qint64 packetOf(db::Snapshot& snapshot)
{
    db::Query q(&snapshot.session());
    if (q.open(QStringLiteral("select @@max_allowed_packet")) && !q.isEmpty() && q.field(0).asInteger() > 0)
        return q.field(0).asInteger();
    // 16 shifted left by 20 bits is 16777216 bytes, that is 16 MB. It is used when the query
    // fails, returns no row or returns a value that is not positive.
    return qint64(16) << 20;
}

} // namespace

// Builds the widgets and connects them; the lists stay empty until prepare is called, since what
// they show depends on the mode and the base folder.
TBackupArq::TBackupArq(shell::HubContext& hub, QWidget* parent) : ui::Screen(parent), hub_(hub)
{
    setObjectName(QStringLiteral("BackupArq"));
    setWindowTitle(QStringLiteral("Backup / Restaura"));
    auto* main = new QVBoxLayout(this);
    Titulo = new QLabel(QStringLiteral("Selecione os Arquivos"), this);
    Titulo->setObjectName(QStringLiteral("Titulo"));
    Titulo->setStyleSheet(QStringLiteral("font-weight: bold; background: navy; color: white; padding: 4px"));
    main->addWidget(Titulo);

    auto* middle = new QHBoxLayout;
    Box = new QListWidget(this);
    Box->setObjectName(QStringLiteral("Box"));
    Box->setMinimumSize(380, 320);
    middle->addWidget(Box, 3);

    auto* right = new QVBoxLayout;
    auto* location = new QLabel(QStringLiteral("Drive e o Diretório"), this);
    location->setObjectName(QStringLiteral("LbLocal"));
    right->addWidget(location);
    Diretorio = new QLineEdit(this);
    Diretorio->setObjectName(QStringLiteral("Diretorio"));
    right->addWidget(Diretorio);
    Backups = new QComboBox(this);
    Backups->setObjectName(QStringLiteral("Backups"));
    Backups->setToolTip(QStringLiteral("Backups Anteriores"));
    // Only restore mode shows the earlier days, and prepare does that when it finds folders with
    // archives.
    Backups->hide();
    right->addWidget(Backups);
    ListaArquivo = new QTableWidget(0, 3, this);
    ListaArquivo->setObjectName(QStringLiteral("ListaArquivo"));
    ListaArquivo->setHorizontalHeaderLabels({QStringLiteral("Nome"), QStringLiteral("Data"), QStringLiteral("Tamanho")});
    ListaArquivo->horizontalHeader()->setStretchLastSection(true);
    ListaArquivo->verticalHeader()->hide();
    ListaArquivo->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListaArquivo->setMinimumWidth(360);
    right->addWidget(ListaArquivo);
    middle->addLayout(right, 3);
    main->addLayout(middle);

    Atuando = new QLabel(this);
    Atuando->setObjectName(QStringLiteral("Atuando"));
    Atuando1 = new QLabel(this);
    Atuando1->setObjectName(QStringLiteral("Atuando1"));
    Gauge = new QProgressBar(this);
    Gauge->setObjectName(QStringLiteral("Gauge"));
    Gauge->setValue(0);
    main->addWidget(Atuando);
    main->addWidget(Atuando1);
    main->addWidget(Gauge);

    auto* buttons = new QHBoxLayout;
    Marcar = new QPushButton(kUnmarkAll, this);
    Marcar->setObjectName(QStringLiteral("Marcar"));
    Siga = new QPushButton(QStringLiteral("&Siga"), this);
    Siga->setObjectName(QStringLiteral("Siga"));
    Siga->setToolTip(QStringLiteral("Executar"));
    Esc = new QPushButton(QStringLiteral("Esc"), this);
    Esc->setObjectName(QStringLiteral("Esc"));
    Esc->setToolTip(QStringLiteral("Saída"));
    buttons->addWidget(Marcar);
    buttons->addStretch();
    buttons->addWidget(Siga);
    buttons->addWidget(Esc);
    main->addLayout(buttons);
    setEscapeButton(Esc);
    // Enter in the folder field has to list that folder through returnPressed. An auto-default
    // button in a dialog would take the same key as a click and could start the run.
    for (QPushButton* b : {Marcar, Siga, Esc})
        b->setAutoDefault(false);

    connect(Marcar, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { MarcarClick(); }); });
    connect(Siga, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { ExecutaBackupClick(); }); });
    connect(Esc, &QPushButton::clicked, this, [this] { SaidaGeral(); });
    // textActivated fires only when the user picks a day, so filling the box in prepare does not
    // trigger it, and prepare calls DiretorioChange itself.
    connect(Backups, &QComboBox::textActivated, this, [this](const QString& day) {
        ui::runGuarded([this, day] { DiretorioChange(base_ + QStringLiteral("/backup/") + day); });
    });
    connect(Diretorio, &QLineEdit::returnPressed, this,
            [this] { ui::runGuarded([this] { DiretorioChange(Diretorio->text()); }); });
}

namespace {

// The moment of a backup: the hub's working moment (the server's), else the
// workstation's clock.
QDateTime backupMoment(const shell::HubContext& hub)
{
    const QDateTime working = shell::TextToDateTimeOrZero(shell::cfg::get(hub.settings, shell::cfg::DataHoraDisplay));
    // A text that is no date, or one in the year 1900 or earlier, counts as unset and gives way to
    // this machine's clock.
    return working.isValid() && working.date().year() > 1900 ? working : QDateTime::currentDateTime();
}

} // namespace

QString TBackupArq::nickname() const { return shell::cfg::get(hub_.settings, shell::cfg::ApelidoUsuario); }

// True only where a server address is configured and differs from this machine's own. With no
// server address the machine counts as the server itself, and then ZivaraRede is used for
// everything.
bool TBackupArq::isWorkstation() const
{
    const QString server = shell::cfg::get(hub_.settings, shell::cfg::IpServidor).trimmed();
    return !server.isEmpty() && shell::cfg::get(hub_.settings, shell::cfg::IpLocal).trimmed() != server;
}

// Empty on the server and on a workstation without the offline till option; otherwise the tables
// whose rows are still to be sent to the server.
QStringList TBackupArq::waitingTables()
{
    if (!isWorkstation() || !shell::cfg::isOn(hub_, shell::cfg::localOption::caixaoff))
        return {};
    return shell::unloadedTables(hub_);
}

// A table with rows waiting on the till counts as local ('L') whatever its catalogue line says, so
// the workstation offers it for backup and restore. Tables of the site's database keep their own
// location.
QChar TBackupArq::locationOf(const CatalogueLine& line, const QStringList& waiting) const
{
    return !line.site && waiting.contains(line.table) ? QChar(QLatin1Char('L')) : line.location;
}

// Only a workstation uses the local connection, and only for the local database's name. Every
// other name goes to the network server, including the company's database, which is reached there
// by a qualified table name.
db::Connection& TBackupArq::connectionOf(const QString& database)
{
    if (database == hub_.ZivaraLocal.database && isWorkstation())
        return hub_.ZivaraLocal;
    return hub_.ZivaraRede;
}

// Has three answers: true, false, and no value when the table cannot be read. Compare the result
// with false explicitly, as MontaBackup does: a plain negation would treat an unreadable table as
// an empty one. The limit of one row avoids counting a large table.
std::optional<bool> TBackupArq::holdsRows(db::Connection& connection, const QString& table)
{
    db::Query q(&connection);
    if (!q.open(QStringLiteral("select 1 from ") + quoteName(table) + QStringLiteral(" limit 1")))
        return std::nullopt;
    return !q.isEmpty();
}

// Box and entries_ are parallel, row i of one describing entry i of the other, so they must be
// emptied together.
void TBackupArq::clearLists()
{
    Box->clear();
    entries_.clear();
}

// The item goes to the end of Box through its parent argument and the entry to the end of
// entries_, which keeps the indexes equal. Rows start unticked; prepare ticks them for a backup.
void TBackupArq::CriaBackup(const QString& entry)
{
    auto* item = new QListWidgetItem(entryDescription(entry), Box);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
    entries_ << entry;
}

// Sets the screen up for a run without showing it. A backup opens with all tables ticked and
// today's folder as its destination; a restore opens on the newest day that has archives, with
// nothing ticked.
void TBackupArq::prepare(int mode, const QString& baseFolder)
{
    // The mode must be set first, because DiretorioChange reads it to decide whether to rebuild
    // the restore list. 2 restores; the other modes back up, and of these 3 and 6 start by
    // themselves when the screen is shown.
    mode_ = mode;
    base_ = QDir::cleanPath(baseFolder);
    Atuando->clear();
    Atuando1->clear();
    Gauge->setValue(0);
    // The day folder comes from the hub's working date, not from the machine's clock, and is
    // created here so that the archives have a place to go.
    day_ = dayFolderName(shell::ParseDateText(shell::cfg::get(hub_.settings, shell::cfg::DataDisplay)));
    QDir().mkpath(base_ + QStringLiteral("/backup/") + day_);
    QDir().mkpath(base_ + QStringLiteral("/tmp/copia"));

    if (mode_ == 2) {
        setWindowTitle(kRestore);
        Marcar->setText(kMarkAll);
        // The dated folders that hold archives, newest first; the panel
        // opens on the newest.
        const QStringList folders = backupFolders(base_ + QStringLiteral("/backup"));
        Backups->clear();
        Backups->addItems(folders);
        Backups->setVisible(!folders.isEmpty());
        // With no dated folder, value(0) is an empty string and the panel opens on the backup
        // folder itself.
        DiretorioChange(base_ + QStringLiteral("/backup/") + folders.value(0));
        return;
    }
    Backups->hide();
    setWindowTitle(mode_ == 1 ? kBackup : kAutomatic);
    // The list has to be built before the loop below, which ticks whatever rows it finds.
    MontaBackup();
    Marcar->setText(kUnmarkAll);
    DiretorioChange(base_ + QStringLiteral("/backup/") + day_ + QLatin1Char('/'));
    for (int i = 0; i < Box->count(); ++i)
        Box->item(i)->setCheckState(Qt::Checked);
}

// Blocks until the screen closes. The answer is true only after CopiarGenerico archived
// everything; leaving with Esc or a failed backup does not set the flag.
bool TBackupArq::BackupGenerico(int mode, const QString& baseFolder)
{
    prepare(mode, baseFolder);
    exec();
    return backupMade_;
}

// painted_ makes the automatic start happen once, although a window can be shown again. The zero
// timer defers the run to the event loop, so that the screen is already up when the copy begins.
void TBackupArq::showEvent(QShowEvent* event)
{
    ui::Screen::showEvent(event);
    if (painted_)
        return;
    painted_ = true;
    // The automatic modes run at once.
    if (mode_ == 3 || mode_ == 6)
        QTimer::singleShot(0, this, [this] { ui::runGuarded([this] { ExecutaBackupClick(); }); });
}

void TBackupArq::closeEvent(QCloseEvent* event)
{
    clearLists();
    ui::Screen::closeEvent(event);
}

// The single place where the folder changes: the days' box, the typed path and prepare all come
// through here. Afterwards chosen_ is either empty or ends in a slash, which lets the rest of the
// code append a file name directly.
void TBackupArq::DiretorioChange(const QString& folder)
{
    const QString f = folder.trimmed();
    chosen_ = f.isEmpty() ? QString() : withSlash(f);
    Diretorio->setText(chosen_);
    // Both lists depend on chosen_, so they are refreshed after it is set. In a backup the list of
    // tables does not depend on the folder and keeps its ticks.
    MostraArquivosZip();
    if (mode_ == 2)
        MontaRestaura();
}

void TBackupArq::MostraArquivosZip()
{
    ListaArquivo->setRowCount(0);
    if (chosen_.isEmpty())
        return;
    const QFileInfoList files = QDir(chosen_).entryInfoList({QStringLiteral("*.zip")}, QDir::Files, QDir::Name);
    // Sizes are shown in the Brazilian format: 1536 bytes divided by 1024 appear as "1,50 Kb".
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    for (const QFileInfo& f : files) {
        const int row = ListaArquivo->rowCount();
        ListaArquivo->insertRow(row);
        ListaArquivo->setItem(row, 0, new QTableWidgetItem(f.fileName()));
        ListaArquivo->setItem(row, 1, new QTableWidgetItem(shell::FormatDateTimeText(f.lastModified())));
        ListaArquivo->setItem(row, 2, new QTableWidgetItem(br.toString(double(f.size()) / 1024.0, 'f', 2) + QStringLiteral(" Kb")));
    }
    ListaArquivo->resizeColumnsToContents();
}

QDate TBackupArq::workingDate() const
{
    return shell::ParseDateText(shell::cfg::get(hub_.settings, shell::cfg::DataDisplay));
}

// Builds the backup list by crossing the program's catalogue with the tables that really exist. It
// also fills unread_ with the databases that could not be listed and leftEmpty_ with the empty
// tables; CopiarGenerico needs both, so the list has to be built before a run.
void TBackupArq::MontaBackup()
{
    const ui::WaitCursor wait;
    clearLists();
    unread_.clear();
    leftEmpty_.clear();
    const bool workstation = isWorkstation();
    // On the server there is one connection for both roles, so a line marked local is looked up in
    // the network database there.
    db::Connection& local = workstation ? hub_.ZivaraLocal : hub_.ZivaraRede;
    // A database whose tables cannot be listed fails the backup: its
    // tables are not taken for absent.
    const auto tablesOf = [this](db::Connection& c) {
        QStringList names;
        QString error;
        if (!db::readTableNames(c, c.database, names, error))
            unread_.push_back({c.database, error});
        return names;
    };
    const QStringList localTables = tablesOf(local);
    // A workstation backs up only its own tables, so the network's names are not read. On the
    // server the list just read serves for both.
    const QStringList networkTables = workstation ? QStringList() : localTables;
    // A connection of its own, with the network server's account and the company's database as
    // default, used only to read the table names. The rows are read later through ZivaraRede.
    db::Connection company(QStringLiteral("BackupEmpresa"));
    copyAccount(hub_.ZivaraRede, company, hub_.PastaEmpresa.database);
    QStringList companyTables;
    if (!workstation) {
        // A server without the site's database has none of its tables.
        constexpr int unknownDatabase = 1049;
        if (company.connect())
            companyTables = tablesOf(company);
        else if (company.lastErrorNumber() != unknownDatabase)
            unread_.push_back({company.database, company.lastErrorText()});
    }

    // Read once before the loop and passed on, so that every line is judged against the same set
    // of waiting tables.
    const QStringList waiting = waitingTables();
    std::vector<CatalogueLine> lines = tableCatalogue();
    for (const QString& log : auditLogTables(workingDate(), QDate::currentDate()))
        if (networkTables.contains(log) || waiting.contains(log))
            lines.push_back(logCatalogueLine(log));
    // Where one database is both, a workstation table and its network twin
    // are one table, listed once.
    QSet<QString> listed;
    const auto list = [&](const CatalogueLine& line, const QString& database) {
        if (!listed.contains(database + QLatin1Char('#') + line.table)) {
            listed.insert(database + QLatin1Char('#') + line.table);
            CriaBackup(line.description + QLatin1Char(',') + database + QLatin1Char('#') + line.table);
        }
    };
    for (const CatalogueLine& line : lines) {
        const QChar own = locationOf(line, waiting);
        // The server takes every catalogue line, which is why it treats them all as 'L'. A
        // workstation keeps only the lines that are local or have rows waiting to be sent.
        const QChar location = workstation ? own : QChar(QLatin1Char('L'));
        if (location != QLatin1Char('L'))
            continue;
        // Tables of the site's database are looked up in the company's list, which stays empty on
        // a workstation, and are offered even when they hold no rows.
        if (line.site) {
            if (companyTables.contains(line.table))
                list(line, company.database);
            continue;
        }
        db::Connection& c = own == QLatin1Char('L') ? local : hub_.ZivaraRede;
        const QStringList& present = own == QLatin1Char('L') ? localTables : networkTables;
        if (!present.contains(line.table))
            continue;
        // An empty table is not offered; a table that cannot be read is,
        // and its copy then says why it failed.
        if (holdsRows(c, line.table) == false) {
            // Remembered with its database, because CopiarGenerico must still archive it if the
            // folder already has an archive of that table from earlier in the day.
            leftEmpty_.emplace_back(c.database, line.table);
            continue;
        }
        list(line, c.database);
    }
    Titulo->setText(QStringLiteral("Selecione os Arquivos Total = ") + QString::number(Box->count()));
}

// Builds the restore list from the archives present in the chosen folder, not from the tables in
// the databases, so a table that no longer exists can be restored too.
void TBackupArq::MontaRestaura()
{
    const ui::WaitCursor wait;
    clearLists();
    if (chosen_.isEmpty())
        return;
    const bool workstation = isWorkstation();
    std::vector<CatalogueLine> lines = tableCatalogue();
    for (const QString& log : auditLogTables(workingDate(), QDate::currentDate()))
        if (QFile::exists(chosen_ + log + QStringLiteral(".zip")))
            lines.push_back(logCatalogueLine(log));
    const QStringList waiting = waitingTables();
    QSet<QString> listed;
    for (const CatalogueLine& line : lines) {
        const QChar own = locationOf(line, waiting);
        const QChar location = workstation ? own : QChar(QLatin1Char('L'));
        // A workstation is offered only the tables that are its own, even if the folder also holds
        // archives of the server's tables.
        if (location != QLatin1Char('L') || !QFile::exists(chosen_ + line.table + QStringLiteral(".zip")))
            continue;
        // Each table goes back into the database its line names, once.
        const QString database = line.site ? hub_.PastaEmpresa.database
            : own == QLatin1Char('L')      ? hub_.ZivaraLocal.database
                                           : hub_.ZivaraRede.database;
        // A local line and a network line can name the same database and table; without this check
        // the table would appear twice and be restored twice.
        if (listed.contains(database + QLatin1Char('#') + line.table))
            continue;
        listed.insert(database + QLatin1Char('#') + line.table);
        CriaBackup(line.description + QLatin1Char(',') + database + QLatin1Char('#') + line.table);
    }
    Titulo->setText(QStringLiteral("Selecione os Arquivos Total = ") + QString::number(Box->count()));
}

// The caption tells what the next click does. Unticking clears every row, while ticking in restore
// mode takes only rows whose archive is still on disk, since files may have gone after the list
// was built.
void TBackupArq::MarcarClick()
{
    if (Marcar->text() == kUnmarkAll) {
        Marcar->setText(kMarkAll);
        for (int i = 0; i < Box->count(); ++i)
            Box->item(i)->setCheckState(Qt::Unchecked);
        return;
    }
    Marcar->setText(kUnmarkAll);
    for (int i = 0; i < Box->count(); ++i)
        if (mode_ != 2 || QFile::exists(chosen_ + entryTable(entries_.value(i)) + QStringLiteral(".zip")))
            Box->item(i)->setCheckState(Qt::Checked);
}

bool TBackupArq::VerificaMarca()
{
    for (int i = 0; i < Box->count(); ++i)
        if (Box->item(i)->checkState() == Qt::Checked)
            return true;
    ui::ShowMessageBox(nickname() + QStringLiteral(", não existe arquivos selecionados, ")
                           + QStringLiteral("impossível continuar, operação não concluída !!!"),
                       QStringLiteral("Arquivo não Selecionado"));
    return false;
}

// Disabling Esc also blocks SaidaGeral, which tests the button before closing. The screen thus
// stays open while tables are being copied or swapped, until AtivaBotao is called.
void TBackupArq::InibeBotao()
{
    Siga->setEnabled(false);
    Esc->setEnabled(false);
}

void TBackupArq::AtivaBotao()
{
    Siga->setEnabled(true);
    Esc->setEnabled(true);
}

void TBackupArq::SaidaGeral()
{
    if (Esc->isEnabled())
        close();
}

// Entry point of both operations, called by the button and by the automatic start. It checks ticks
// and folder, then hands over to CopiarGenerico or, once the user has confirmed, to
// RestaurarGenerico.
void TBackupArq::ExecutaBackupClick()
{
    // A backup whose list could not be read runs to say so.
    if ((mode_ == 2 || unread_.empty()) && !VerificaMarca())
        return;
    if (chosen_.isEmpty()) {
        ui::ShowMessageBox(nickname()
                               + (mode_ == 2 ? QStringLiteral(", Você precisa me Dizer onde estão os Arquivos que quer Restaurar !!!")
                                             : QStringLiteral(", Você precisa Escolher o Local de Destino do Backup !!!")),
                           QStringLiteral("Atenção"));
        return;
    }
    if (mode_ == 2) {
        const QString answer = ui::ShowMessageBox(
            nickname() + QStringLiteral(", Você está realizando uma operação Considerada Perigosa, pois ")
                + QStringLiteral("os dados do Back-up vão sobrepor os dados dos seus arquivos atuais, ")
                + QStringLiteral("não há com o que se preocupar desde que esteja certo do que vai fazer, ")
                + QStringLiteral("portanto confirma recuperação de Arquivos ?"),
            QStringLiteral("Operação Perigosa"), QStringLiteral("ERRO1"), 0, ui::clRed);
        if (answer == QLatin1String("NAO"))
            return;
        // RestaurarGenerico gives the buttons back itself where it turns back early; once it has
        // begun replacing tables it ends the program, so nothing is left to do here.
        InibeBotao();
        RestaurarGenerico();
        return;
    }
    InibeBotao();
    const bool made = CopiarGenerico();
    clearLists();
    Atuando->clear();
    Atuando1->clear();
    AtivaBotao();
    // The screen closes and reports success only when every table was archived; otherwise it stays
    // open.
    if (made) {
        backupMade_ = true;
        close();
    }
}

// Returns copies of the ticked rows as plain values. The archive is named by the table alone, so a
// folder holds one archive per table name, whichever database it came from.
std::vector<TBackupArq::TickedEntry> TBackupArq::tickedEntries() const
{
    std::vector<TickedEntry> ticked;
    for (int i = 0; i < Box->count(); ++i) {
        if (Box->item(i)->checkState() != Qt::Checked)
            continue;
        const QString entry = entries_.value(i);
        const QString table = entryTable(entry);
        ticked.push_back({i, entryDatabase(entry), table, table + QStringLiteral(".zip")});
    }
    return ticked;
}

// Archives the ticked tables into the chosen folder and returns true only if all of them, and the
// listing of every database, succeeded. A failure is logged and shown, and the run goes on with
// the next table, so one bad table does not cost the others their copy.
bool TBackupArq::CopiarGenerico()
{
    const ui::WaitCursor wait;
    std::vector<TickedEntry> run = tickedEntries();
    // The folder keeps no archive older than this backup: a table left out
    // for being empty whose archive an earlier backup of the day left there
    // is archived again, as it stands now (a restore of the folder would
    // otherwise bring back rows since moved elsewhere).
    for (const auto& [database, table] : leftEmpty_) {
        // The comparison is by archive name, since that is what would be overwritten: a table
        // already ticked under the same name keeps its file. The row is -1 because the table has
        // no line in Box.
        const QString archive = table + QStringLiteral(".zip");
        if (QFile::exists(chosen_ + archive)
            && std::none_of(run.begin(), run.end(), [&](const TickedEntry& e) { return e.archive == archive; }))
            run.push_back({-1, database, table, archive});
    }
    // One step for each table and one for each unread database: 40 tables and 1 database make 41.
    // The minimum of 1 avoids a maximum of 0, which with a minimum of 0 turns a QProgressBar into
    // a busy indicator.
    Gauge->setMaximum(qMax<int>(1, int(run.size() + unread_.size())));
    int step = 0;
    bool all = true;
    // A database whose tables could not be listed has none archived.
    for (const auto& [database, error] : unread_) {
        all = false;
        hub_.auditLog().WriteAuditLog(QStringLiteral("BACKUP"), QStringLiteral("Backup não realizado: ") + database
                                                                + QStringLiteral(", as tabelas não puderam ser lidas: ") + error);
        ui::ShowMessageBox(nickname() + QStringLiteral(", Não foi possível ler as tabelas do banco ") + database
                               + QStringLiteral(" para o backup (") + error
                               + QStringLiteral("), nenhuma delas foi copiada. Verifique a conexão com o servidor e faça o backup de novo."),
                           QStringLiteral("Atenção"));
        Gauge->setValue(++step);
    }
    // Every ticked table of a server is read in one snapshot of it, taken
    // before the first is read.
    std::map<db::Connection*, std::unique_ptr<db::Snapshot>> snapshots;
    std::map<db::Connection*, QString> snapshotErrors;
    // Snapshots are kept by connection, not by database, so the network's and the company's
    // tables, which share one connection, are read as of the same moment. All are opened before
    // the first dump.
    for (const TickedEntry& ticked : run) {
        db::Connection* source = &connectionOf(ticked.database);
        if (snapshots.count(source))
            continue;
        auto snapshot = std::make_unique<db::Snapshot>(*source, QString());
        if (!snapshot->open()) {
            snapshotErrors[source] = snapshot->lastError();
            snapshot.reset();
        }
        // A snapshot that failed is stored as null, so it is not tried again for the next table.
        // Each table of that server then fails with the text kept in snapshotErrors.
        snapshots[source] = std::move(snapshot);
    }
    int archived = 0;
    // The backup's moment goes into each archive: a copy of the backup keeps
    // it whatever file dates the copy gives.
    const QDateTime made = backupMoment(hub_);
    // Archived tables of older versions or of the site that the program
    // does not define: the restore cannot make them, and the backup says so.
    QStringList unrestorable;
    for (const auto& [row, database, table, archive] : run) {
        db::Connection* source = &connectionOf(database);
        Atuando->setText(QStringLiteral("Copiando ") + database + QLatin1Char('.') + table);
        Atuando1->setText(QStringLiteral("Para: ") + chosen_ + archive);
        Atuando->repaint();
        Atuando1->repaint();
        QByteArray dump;
        QString error = snapshotErrors[source];
        db::Snapshot* snapshot = snapshots[source].get();
        qint64 rows = 0;
        // An archive counts once it reads back whole: every row there, and
        // none larger than the server takes in again.
        const bool ok = snapshot && dumpFromSnapshot(*snapshot, database, table, dump, error, &rows)
            && writeArchive(chosen_ + archive, table, dump, error, made)
            && verifyArchive(chosen_ + archive, table, rows, packetOf(*snapshot), error);
        // A table without a definition still counts as archived and does not fail the backup; its
        // name only goes into the closing note.
        if (ok) {
            ++archived;
            if (!restoreDefinition(database, table))
                unrestorable << table;
        }
        if (!ok) {
            all = false;
            hub_.auditLog().WriteAuditLog(QStringLiteral("BACKUP"),
                               QStringLiteral("Backup não realizado: ") + database + QLatin1Char('.') + table
                                   + QStringLiteral(" -> ") + chosen_ + archive + QStringLiteral(": ") + error);
            ui::ShowMessageBox(
                nickname() + QStringLiteral(", Não foi possível fazer o backup do Arquivo (") + archive + QStringLiteral(") ")
                    + QStringLiteral("provavelmente ele esteja sendo usado por sua máquina ou outra estação da rede ou ainda ")
                    + QStringLiteral("pode estar preso em alguma transação do Windows. Tente reiniciar o Trevamo e/ou peça ")
                    + QStringLiteral("para outro usuário ficar na tela de entrada de Senha. Para o backup ser realizado corretamente ")
                    + QStringLiteral("é necessário  que o Trevamo abra o arquivo de Forma Exclusiva."),
                QStringLiteral("Atenção"));
        }
        Gauge->setValue(++step);
    }
    // The snapshots are released as soon as the last table is read, before the screen waits on any
    // message box below.
    snapshots.clear();
    MostraArquivosZip();
    // The clock retries a day whose backup did not complete.
    if (!all)
        return false;
    // The date of the last backup is written only past the check above, so an incomplete backup
    // leaves the former date in the database and in the settings.
    const QString moment = shell::cfg::get(hub_.settings, shell::cfg::DataHoraDisplay);
    hub_.sql().ExecLocalSql(QStringLiteral("update configgrl set ultimobackup=") + shell::FormatSqlDateTime(moment));
    shell::cfg::set(hub_.settings, shell::cfg::DataHoraUltimoBackup, moment);
    const QString done = QStringLiteral("Backup Concluído: ") + QString::number(archived) + QStringLiteral(" Arquivo(s) em ") + chosen_;
    const QString note = unrestorable.isEmpty()
        ? QString()
        : QStringLiteral(". O Sistema não tem a definição e não poderá restaurar: ") + unrestorable.join(QStringLiteral(", "));
    hub_.auditLog().WriteAuditLog(QStringLiteral("BACKUP"), done + note);
    Atuando->setText(done);
    Atuando1->clear();
    // Somebody at the screen hears that it is done: the backup asked for
    // and the one run on leaving the program, before its next question; the
    // scheduled one, run while the shop works, leaves its audit row.
    if (mode_ == 1 || mode_ == 3)
        ui::ShowMessageBox(nickname() + QStringLiteral(", ") + done + note + QStringLiteral(" !!!"), QStringLiteral("Backup Concluído"),
                           QStringLiteral("OK"));
    return true;
}

// Matches by name only. Both applies where the network and the local database have the same name;
// Other is any further one, such as the company's database when its name differs from these two.
TableHome TBackupArq::homeOf(const QString& database) const
{
    const bool network = database == hub_.ZivaraRede.database;
    const bool local = database == hub_.ZivaraLocal.database;
    if (network && local)
        return TableHome::Both;
    if (network)
        return TableHome::Network;
    return local ? TableHome::Workstation : TableHome::Other;
}

// Gives no value for a table the program does not define. restoreOne then refuses the table, and
// CopiarGenerico asks the same question in advance to warn the user at backup time.
std::optional<ProgramTable> TBackupArq::restoreDefinition(const QString& database, const QString& table)
{
    // A table an offline till keeps for the server has the server's shape.
    const TableHome home = homeOf(database) == TableHome::Workstation && waitingTables().contains(table) ? TableHome::Both
                                                                                                          : homeOf(database);
    return programTable(table, home);
}

// Copies the tables about to be replaced and records a result for each in safety_: an empty text
// means the copy exists, any other text is the reason it failed. A failure here does not stop the
// restore, because restoreOne then tries that table again alone and gives up on it if that fails
// too.
void TBackupArq::makeSafetyCopies(const std::vector<std::pair<QString, QString>>& tables)
{
    safety_.clear();
    // A folder of its own: the copies are made before any archive is read,
    // and a restore may read a folder of copies made in the same second.
    const QString stamp = base_ + QStringLiteral("/backup/seguranca/") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"));
    safetyFolder_ = stamp + QLatin1Char('/');
    // A second run within the same second gets a suffix: after "20240309101500/" comes
    // "20240309101500-2/", then "-3/". This keeps the new copies from overwriting archives the
    // restore may be about to read.
    for (int n = 2; QFileInfo::exists(safetyFolder_); ++n)
        safetyFolder_ = stamp + QLatin1Char('-') + QString::number(n) + QLatin1Char('/');
    // Grouped by database so that dumpTables receives all the tables of one database in a single
    // call.
    std::map<QString, QStringList> byDatabase;
    for (const auto& [database, table] : tables)
        byDatabase[database] << table;
    for (const auto& entry : byDatabase) {
        // A plain name: clang before 16 cannot capture a structured binding in a lambda.
        const QString& database = entry.first;
        dumpTables(connectionOf(database), database, entry.second, [&](const QString& table, QByteArray& dump, const QString& failed) {
            QString error = failed;
            if (error.isEmpty())
                writeArchive(safetyFolder_ + table + QStringLiteral(".zip"), table, dump, error);
            safety_[{database, table}] = error;
            return true;
        });
    }
}

// Returns the name of a scratch database reserved for this session by a named lock, or an empty
// string when the session has no id or the lock is not granted. The caller must keep the admin
// connection open for as long as it uses the database, because the lock belongs to that session.
QString takeRestoreScratch(db::Connection& admin, const QString& database)
{
    const QString id = db::sessionId(admin);
    // Within the server's 64 characters, with the lock's prefix.
    const QString stem = database.left(27).toLower() + QStringLiteral("_restaura");
    const QString scratch = stem + QLatin1Char('_') + id;
    if (id.isEmpty() || !db::takeNamedLock(admin, db::databaseLock(scratch)))
        return {};
    // The older versions' one of the bare stem too.
    db::dropLeftDatabases(admin, QRegularExpression(QStringLiteral("^") + QRegularExpression::escape(stem) + QStringLiteral("(_[0-9]+)?$")));
    return scratch;
}

// Restores one table and returns false, with the reason in error, if anything fails before the
// swap; the existing table is then untouched. The order is: check a till's last load, create the
// table in the scratch database, load the rows, make sure a copy of the current table exists, and
// exchange the two by renaming.
bool TBackupArq::restoreOne(const QString& database, const QString& table, QString& error)
{
    db::Connection& target = connectionOf(database);
    // The copy made with the others is kept only where the table's own
    // would have been made: once its rows loaded, just before it is
    // replaced.
    struct Unused {
        QString path;
        // The destructor covers every early return: a table that was not replaced needs no copy,
        // so its file is removed. Clearing path, as done just before the swap, is what keeps the
        // file.
        ~Unused()
        {
            if (!path.isEmpty())
                QFile::remove(path);
        }
    } unused;
    if (const auto copy = safety_.find({database, table}); copy != safety_.end() && copy->second.isEmpty())
        unused.path = safetyFolder_ + table + QStringLiteral(".zip");
    // An offline till's movements archived before its last load went to the
    // server at that login: put back, the next unload would send them again.
    if (homeOf(database) == TableHome::Workstation && waitingTables().contains(table)) {
        // The moment the backup wrote into it; an older version's archive
        // holds none and is dated by its file.
        const QString path = chosen_ + table + QStringLiteral(".zip");
        // An archive of 10:00 with a last load at 12:00 is refused, while one made at or after the
        // load goes ahead. Where no load was ever recorded the maximum is null and the check does
        // not apply.
        const QDateTime archived = archiveMoment(path).value_or(QFileInfo(path).lastModified());
        db::Query load(&target);
        if (load.open(QStringLiteral("select max(ultimacarga) from configgrl")) && !load.isEmpty()
            && !load.field(0).isNull() && load.field(0).asDateTime() > archived) {
            error = QStringLiteral("o arquivo é de ") + shell::FormatDateTimeText(archived)
                    + QStringLiteral(", antes da última carga do Caixa (") + shell::FormatDateTimeText(load.field(0).asDateTime())
                    + QStringLiteral("): os seus movimentos já foram enviados ao Servidor e seriam enviados de novo");
            return false;
        }
    }
    // The table is made from the program's own definition, never from what
    // the archive declares; only the archive's rows go into it, each value
    // bound as a parameter.
    const std::optional<ProgramTable> definition = restoreDefinition(database, table);
    if (!definition) {
        error = QStringLiteral("o Sistema não tem a definição da tabela ") + table;
        return false;
    }
    // The rows load into a scratch database first; the table is only
    // swapped in once they loaded whole, after a safety dump of the one it
    // replaces.
    db::Connection admin(QStringLiteral("Restaura"));
    // Opened without a default database, because the statements below name theirs in full. It is a
    // separate session so that the lock, the work account and the scratch database all end with
    // this table.
    copyAccount(target, admin, QString());
    if (!admin.connect()) {
        error = admin.lastErrorText();
        return false;
    }
    // Its lock goes with the session, at the end of the table's restore.
    const QString scratch = takeRestoreScratch(admin, database);
    if (scratch.isEmpty()) {
        error = admin.lastErrorText().isEmpty() ? QStringLiteral("o banco de restauração de ") + database + QStringLiteral(" está em uso")
                                                : admin.lastErrorText();
        return false;
    }
    auto dropScratch = [&] { admin.execute(QStringLiteral("drop database if exists ") + quoteName(scratch)); };
    // From here on every exit has to drop the scratch database. This first call clears one of the
    // same name, which would make the create below fail.
    dropScratch();
    const QString made = quoteName(scratch) + QLatin1Char('.') + quoteName(table);
    if (!admin.execute(QStringLiteral("create database ") + quoteName(scratch)).ok
        || (!admin.execute(programTableStatement(hub_.schema(), *definition, made)).ok
            && !admin.execute(programTableStatement(hub_.schema(), *definition, made, false)).ok)) {
        // The message is read before dropScratch, which runs another statement on the same
        // connection; the same order is kept in the other failure branches.
        error = admin.lastErrorText();
        dropScratch();
        return false;
    }
    {
        // The rows go in on an account of its own that may only insert into
        // the scratch database. The account goes with the session.
        db::WorkAccount account(admin, db::LocalServer::restoreUserStem());
        // Declared after the account, so it is destroyed first, and both are gone at the end of
        // this block, before the table is swapped in.
        db::Connection load(QStringLiteral("RestauraCarga"));
        if (!account.create({scratch}, db::WorkAccount::loadRights())) {
            error = account.lastError();
            dropScratch();
            return false;
        }
        account.applyTo(load, scratch);
        // loadRows sets error itself, so an empty text here means that the connection failed, and
        // its own message is used instead.
        if (!load.connect() || !loadRows(load, table, definition->columnNames(), chosen_ + table + QStringLiteral(".zip"), error)) {
            if (error.isEmpty())
                error = load.lastErrorText();
            dropScratch();
            return false;
        }
        db::crashPoint("admin.restore.loaded");
    }
    db::Query exists(&admin);
    // If this wrongly came out false, the plain rename below would still not overwrite anything:
    // MySQL refuses to rename a table onto an existing name.
    const bool present = exists.open(QStringLiteral("select 1 from information_schema.tables where table_schema=")
                                     + admin.quote(database) + QStringLiteral(" and table_name=") + admin.quote(table))
        && !exists.isEmpty();
    exists.close();
    QString sql;
    if (present) {
        // The table is about to be replaced, so from here the copy stays on disk, whatever the
        // rename gives.
        unused.path.clear();
        // A table that got no copy with the others is dumped alone.
        const auto copy = safety_.find({database, table});
        QByteArray safety;
        if ((copy == safety_.end() || !copy->second.isEmpty())
            && (!dumpTable(target, database, table, safety, error)
                || !writeArchive(safetyFolder_ + table + QStringLiteral(".zip"), table, safety, error))) {
            dropScratch();
            return false;
        }
        // Both renames are in one statement, which MySQL carries out as a whole, so no other
        // session finds the table missing. With "clientes" in "loja", the current table moves to
        // the scratch database as "clientes_anterior" and the loaded one takes its place; if the
        // statement fails, neither moves.
        sql = QStringLiteral("rename table ") + quoteName(database) + QLatin1Char('.') + quoteName(table) + QStringLiteral(" to ")
            + quoteName(scratch) + QLatin1Char('.') + quoteName(table + QStringLiteral("_anterior")) + QStringLiteral(", ")
            + made + QStringLiteral(" to ") + quoteName(database) + QLatin1Char('.') + quoteName(table);
    } else {
        sql = QStringLiteral("rename table ") + made + QStringLiteral(" to ") + quoteName(database) + QLatin1Char('.') + quoteName(table);
    }
    const bool swapped = admin.execute(sql).ok;
    if (!swapped)
        error = admin.lastErrorText();
    else
        hub_.schema().forgetTable(target, database, table);
    // This also deletes the replaced table, which by now lies in the scratch database. What
    // remains of it is the archive in safetyFolder_.
    dropScratch();
    if (swapped)
        hub_.auditLog().WriteAuditLog(QStringLiteral("RESTAURA"), QStringLiteral("Restaurado: ") + database + QLatin1Char('.') + table
                               + QStringLiteral(" <- ") + chosen_ + table + QStringLiteral(".zip"));
    return swapped;
}

// Runs a whole restore after a second confirmation. First every ticked archive is checked, and a
// refused one stops everything while no table has been touched. Then the current tables are copied
// and the archives restored one by one. From the moment the timers stop there is no way back to
// the screen: the program ends even if some tables failed.
void TBackupArq::RestaurarGenerico()
{
    const QString answer = ui::ShowMessageBox(
        nickname() + QStringLiteral(", Para Realizar a Restauração será necessário seguir os passos abaixo: ") + QStringLiteral("\r\n")
            + QStringLiteral("1 - Se vc está em Rede todos os usuários tem que sair do sistema. ") + QStringLiteral("\r\n")
            + QStringLiteral("2 - Ao final da Restauração o Sistema será desligado automaticamente."),
        QStringLiteral("Atenção"), QStringLiteral("?"), 1234, ui::clYellow);
    if (answer == QLatin1String("NAO")) {
        AtivaBotao();
        return;
    }
    // Every ticked archive must hold a table dump and nothing else before
    // any of them is loaded; a damaged one is said in the run.
    std::set<QString> damaged;
    for (const TickedEntry& ticked : tickedEntries()) {
        const QString& table = ticked.table;
        const QString archive = chosen_ + ticked.archive;
        if (!QFile::exists(archive))
            continue;
        QString error;
        const DumpRead read = checkArchive(archive, table, error);
        // Damaged and Refused are treated differently: a damaged archive is only left out, and the
        // others are still restored, while a refused one ends the operation for all.
        if (read == DumpRead::Damaged) {
            hub_.auditLog().WriteAuditLog(QStringLiteral("RESTAURA"), error);
            damaged.insert(table);
        }
        if (read != DumpRead::Refused)
            continue;
        hub_.auditLog().WriteAuditLog(QStringLiteral("RESTAURA"), QStringLiteral("Restauração recusada: ") + error);
        ui::ShowMessageBox(nickname() + QStringLiteral(", o arquivo ") + archive
                               + QStringLiteral(" não é uma cópia de tabela do Sistema, nada foi Restaurado: ") + error,
                           QStringLiteral("Restauração Recusada"), QStringLiteral("OK"), 0, ui::clRed);
        AtivaBotao();
        return;
    }
    // Timer work could touch tables while they are being exchanged. The timers are not started
    // again here, since the program ends below.
    hub_.clock().StopAllTimers();
    {
        const ui::WaitCursor wait;
        // The tables about to be replaced are copied first, all at once.
        const bool kept = QDir(base_ + QStringLiteral("/backup/seguranca")).exists();
        std::vector<std::pair<QString, QString>> replaced;
        // Tables whose archive is missing or damaged will not be replaced, so no copy of them is
        // made.
        for (const TickedEntry& ticked : tickedEntries())
            if (QFile::exists(chosen_ + ticked.archive) && !damaged.count(ticked.table))
                replaced.emplace_back(ticked.database, ticked.table);
        makeSafetyCopies(replaced);
        Gauge->setMaximum(qMax(1, Box->count()));
        // A missing, damaged or failed archive is reported and the loop goes on, so some tables
        // may be restored and others not. The whole exchange is per table, not for the set.
        for (const auto& [row, database, table, archive] : tickedEntries()) {
            if (!QFile::exists(chosen_ + archive)) {
                ui::ShowMessageBox(QStringLiteral("Atenção: ") + chosen_ + archive + QStringLiteral(" não encontrado, não Restaurado."),
                                   QStringLiteral("Atenção"), QStringLiteral("OK"));
                continue;
            }
            Atuando->setText(QStringLiteral("Restaurando ") + chosen_ + archive);
            Atuando1->setText(QStringLiteral("Para: ") + database + QLatin1Char('.') + table);
            Atuando->repaint();
            Atuando1->repaint();
            QString error;
            if (damaged.count(table)) {
                ui::ShowMessageBox(QStringLiteral("Erro na Descompactação: Fatal DLL Exception na Unidade Principal"),
                                   QStringLiteral("Atenção"), QStringLiteral("OK"));
                continue;
            }
            if (!restoreOne(database, table, error)) {
                hub_.auditLog().WriteAuditLog(QStringLiteral("RESTAURA"),
                                   QStringLiteral("Restauração não realizada: ") + chosen_ + archive + QStringLiteral(": ") + error);
                ui::ShowMessageBox(QStringLiteral("Atenção: ") + chosen_ + archive
                                       + QStringLiteral(" não Restaurado, a tabela ficou como estava: ") + error,
                                   QStringLiteral("Atenção"), QStringLiteral("OK"));
            }
            // The gauge follows the position in the list, not the number of ticked tables: row 9
            // of 40 moves it to 10.
            Gauge->setValue(row + 1);
        }
        // Only now may the list be emptied, because the loops above read the ticked rows from it.
        clearLists();
        // No copy kept, no folder left.
        QDir().rmdir(safetyFolder_);
        if (!kept)
            QDir().rmdir(base_ + QStringLiteral("/backup/seguranca"));
    }
    // The next start brings every table to its definition.
    QFile marker(base_ + QStringLiteral("/restaura.txt"));
    if (marker.open(QIODevice::WriteOnly | QIODevice::Truncate))
        marker.close();
    ui::ShowMessageBox(nickname() + QStringLiteral(" O Sistema será Desligado agora, depois pode reativa-lo !!! Tecle (Enter)."),
                       QStringLiteral("Atenção"), QStringLiteral("ERRO"), 0, ui::clYellow);
    // Ends the program after the user has read the message, so that nothing goes on working with
    // what it held of the tables before they were replaced.
    ui::endProgram(0);
}

} // namespace admin::internal
