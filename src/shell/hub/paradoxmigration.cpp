/*
 * Copies the rows of an old Paradox table file into the SQL table of the same name and sets the
 * file aside, so that a later run does not find it. MigrateOldParadoxTable locates the file and
 * hands it to MigrateParadoxTable, which matches columns by name and writes the rows in one
 * transaction. Just before the commit, a callback gives control back to the first function, which
 * renames the file or stops the copy. Values pass from the reader to the row through ColumnTarget,
 * and progress shows in the hub's table repair window.
 */
#include "shell/hub/paradoxmigration.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/os/files.h"
#include "platform/ui/messagebox.h"
#include "shell/hub/dazivid.h"
#include "shell/hub/paradoxreader.h"
#include "shell/routines/text.h"
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QTime>
#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace shell {

namespace {

// A table column as the target of a Paradox value.
class ColumnTarget : public ParadoxValueTarget {
public:
    explicit ColumnTarget(db::Field field) : field_(std::move(field)) {}
    // String and Memo columns both count as text. The setters below leave conversion to the field;
    // a db::Error thrown there costs the row that one value, not the whole copy.
    bool isText() const override
    {
        return field_.kind() == db::FieldKind::String || field_.kind() == db::FieldKind::Memo;
    }
    void setString(const QString& value) override { field_.setAsString(value); }
    void setInteger(qint64 value) override { field_.setAsInteger(value); }
    void setFloat(double value) override { field_.setAsFloat(value); }
    void setDate(const QDate& value) override { field_.setAsDate(value); }
    void setTime(const QTime& value) override { field_.setAsTime(value); }
    void setDateTime(const QDateTime& value) override { field_.setAsDateTime(value); }
    void setBytes(const QByteArray& value) override { field_.setAsBytes(value); }

private:
    db::Field field_;
};

// `name` in `folder` by letter case aside; empty when absent. A name may
// hold several folder levels ("zivara\arq").
QString findNoCase(const QString& folder, const QString& name)
{
    QString path = folder;
    // With "zivara\arq" the loop looks for "zivara" in the folder, then for "arq" inside what it
    // found. An empty name has no parts, so the folder itself comes back.
    for (const QString& part : QString(name).replace(QLatin1Char('\\'), QLatin1Char('/')).split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        path = os::findFileNoCase(path, part);
        if (!QFileInfo::exists(path))
            return {};
    }
    return path;
}

} // namespace

ParadoxMigration MigrateOldParadoxTable(TFormDazivid& hub, const QString& selector, const QString& table,
                                        db::Connection& target)
{
    ParadoxMigration outcome;
    const QString t = table.trimmed().toLower();
    const QString folder = findNoCase(hub.programFolder(), selector.trimmed().toLower());
    // An empty selector passes this check and means the program folder itself. An empty table name
    // must stop here, or the search would be for a file called just ".db".
    if (folder.isEmpty() || t.isEmpty() || !QFileInfo(folder).isDir())
        return outcome;
    const QString file = findNoCase(folder, t + QStringLiteral(".db"));
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return outcome;

    // The lock file of the folder and the table's index files: the rows are
    // read from the table file alone.
    DeleteFilesMatching(folder + QStringLiteral("/pdoxusrs.lck"));
    for (const QString& extension : {QStringLiteral(".px"), QStringLiteral(".xg[0-7]"), QStringLiteral(".yg[0-7]")})
        DeleteFilesMatching(folder + QLatin1Char('/') + t + extension);

    // The file is renamed before the rows are committed: a file that keeps
    // its name would be copied in again at the next run, its rows doubled.
    const QFileInfo info(file);
    // The new name keeps the letter case found on disk: "CLIENTES.DB" becomes "CLIENTES.old".
    const QString old = info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".old");
    // Set by the callback and read after the copy, to tell a failure before the rename from one
    // after it.
    bool renamed = false;
    // The callback runs once the last row is posted. An empty answer lets the commit go ahead; any
    // other text cancels it and becomes the logged reason.
    outcome = MigrateParadoxTable(hub, file, t, target, [&]() -> QString {
        renamed = RenameFileReplacing(file, old, QStringLiteral("N"));
        if (renamed)
            return {};
        ui::ShowMessageBox(QStringLiteral("Não foi possível renomear o arquivo (") + file + QStringLiteral(") para (") + old
                               + QStringLiteral("): os dados de ") + t
                               + QStringLiteral(" não foram migrados e o arquivo ficou como estava, por favor Verifique."),
                           QStringLiteral("Atenção"), QStringLiteral("ERRO"), 0, ui::clRed);
        return QStringLiteral("não foi possível renomear o arquivo para ") + old;
    });
    if (!outcome.migrated) {
        // The rows were not kept: the file goes back for the next run.
        if (renamed)
            RenameFileReplacing(old, file, QStringLiteral("S"));
        return outcome;
    }
    // The memo file is set aside only after a successful copy, and the outcome does not depend on
    // this rename.
    const QString memo = findNoCase(folder, t + QStringLiteral(".mb"));
    if (!memo.isEmpty())
        RenameFileReplacing(memo, folder + QLatin1Char('/') + QFileInfo(memo).completeBaseName() + QStringLiteral(".mbo"),
                            QStringLiteral("S"));
    return outcome;
}

// Works on a file already located and leaves renaming to beforeCommit, which may be empty. Every
// failure is logged and returned with its reason in outcome.error.
ParadoxMigration MigrateParadoxTable(TFormDazivid& hub, const QString& paradoxFile, const QString& table,
                                     db::Connection& target, const std::function<QString()>& beforeCommit)
{
    ParadoxMigration outcome;
    outcome.found = true;
    const QString t = table.trimmed().toLower();
    // Returns a copy of outcome, so the row count must be reset before this is called.
    auto fail = [&](const QString& why) {
        outcome.error = why;
        hub.WriteAuditLog(QStringLiteral("Migração de Dados"), QStringLiteral("Não foi possível migrar ") + paradoxFile
                                                                + QStringLiteral(" para ") + t + QStringLiteral("\r\n") + why);
        return outcome;
    };

    ParadoxReader file(paradoxFile);
    if (!file.isOpen())
        return fail(file.error());

    // "limit 0" fetches no rows but gives the column definitions, and the same query then takes
    // the appended rows.
    db::Query rows(&target);
    if (!rows.open(QStringLiteral("select * from `") + t + QStringLiteral("` limit 0")))
        return fail(rows.lastErrorText());
    // The table's columns that the Paradox table has too, with the field of each.
    std::vector<std::pair<int, int>> columns;
    for (int i = 0; i < rows.fieldCount(); ++i) {
        const QString name = rows.fieldDef(i).name.toLower();
        // lastIndexOf gives -1 for a column the Paradox table lacks, and the last field when a
        // name occurs twice. "recno" is never copied.
        const int field = int(file.fieldNames().lastIndexOf(name));
        if (name != QLatin1String("recno") && field >= 0)
            columns.emplace_back(i, field);
    }

    const int count = file.recordCount();
    hub.panels().setRepairText(QStringLiteral("Migrando Dados de ") + t + QStringLiteral(" Para SQL "));
    // An empty file still gets a range of 1, since a Qt progress bar running from 0 to 0 shows a
    // busy indicator.
    hub.panels().setRepairRowRange(std::max(count, 1));

    // All rows or none: a copy that stops half-way is rolled back and the
    // file is kept for the next run.
    db::WriteTransaction transaction(target);
    if (!transaction.active())
        return fail(target.lastErrorText());
    try {
        for (int r = 0; r < count; ++r) {
            hub.panels().setRepairRowPosition(r + 1);
            if (!file.readRecord(r))
                throw db::Error(file.error().isEmpty() ? "record " + std::to_string(r) : file.error().toStdString());
            rows.append();
            for (const auto& [index, field] : columns) {
                // This inner try keeps a refused value from reaching the outer catch, which would
                // roll back all the rows.
                try {
                    ColumnTarget column(rows.field(index));
                    if (!file.copyValue(field, column))
                        ++outcome.memosLeftOut;
                } catch (const db::Error&) {
                    // A value this column cannot take is left out.
                }
            }
            rows.post();
            ++outcome.rows;
        }
    } catch (const db::Error& e) {
        const QString why = rows.lastErrorText().isEmpty() ? QString::fromStdString(e.what()) : rows.lastErrorText();
        transaction.rollback();
        outcome.rows = 0;
        return fail(why);
    }
    if (beforeCommit) {
        const QString why = beforeCommit();
        if (!why.isEmpty()) {
            transaction.rollback();
            outcome.rows = 0;
            return fail(why);
        }
    }
    // If the commit fails after the callback has renamed the file, the caller sees migrated unset
    // and gives the file its old name back.
    if (!transaction.commit()) {
        outcome.rows = 0;
        return fail(transaction.error());
    }
    outcome.migrated = true;
    if (outcome.memosLeftOut > 0)
        hub.WriteAuditLog(QStringLiteral("Migração de Dados"),
                          QString::number(outcome.memosLeftOut) + QStringLiteral(" textos longos de ") + paradoxFile
                              + QStringLiteral(" ficaram no arquivo de memos e não foram migrados"));
    return outcome;
}

} // namespace shell
