#include "shell/hub/paradoxmigration.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/os/files.h"
#include "shell/hub/dazivid.h"
#include "shell/routines/text.h"
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLabel>
#include <QProgressBar>
#include <QStringDecoder>
#include <QTime>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

extern "C" {
#include <paradox.h>
}

namespace shell {

namespace {

// Paradox counts days and milliseconds from 1 January of the year 1.
constexpr qint64 kJulianDayOfDayZero = 1721425;
constexpr double kMsPerDay = 86400000.0;

QDate paradoxDate(long days) { return QDate::fromJulianDay(days + kJulianDayOfDayZero); }

QTime paradoxTime(long ms) { return QTime::fromMSecsSinceStartOfDay(int(ms)); }

QDateTime paradoxTimestamp(double ms)
{
    const double days = std::floor(ms / kMsPerDay);
    return QDateTime(QDate::fromJulianDay(qint64(days) + kJulianDayOfDayZero),
                     QTime::fromMSecsSinceStartOfDay(int(std::llround(ms - days * kMsPerDay))));
}

// An open Paradox file; pxlib's messages are kept, not printed.
class ParadoxFile {
public:
    explicit ParadoxFile(const QString& path)
    {
        doc_ = PX_new();
        if (!doc_) {
            error_ = QStringLiteral("pxlib");
            return;
        }
        doc_->errorhandler = &ParadoxFile::keepError;
        doc_->errorhandler_user_data = this;
        PX_set_parameter(doc_, "warning", "false");
        if (PX_open_file(doc_, QFile::encodeName(path).constData()) < 0) {
            if (error_.isEmpty())
                error_ = QStringLiteral("Arquivo Paradox inválido");
            return;
        }
        open_ = true;
        const int codePage = doc_->px_head ? doc_->px_head->px_doscodepage : 0;
        if (codePage > 0)
            decoder_ = QStringDecoder(QByteArray("CP" + QByteArray::number(codePage)).constData());
        if (!decoder_.isValid())
            decoder_ = QStringDecoder("windows-1252");
    }
    ~ParadoxFile()
    {
        if (!doc_)
            return;
        if (open_)
            PX_close(doc_);
        PX_delete(doc_);
    }
    ParadoxFile(const ParadoxFile&) = delete;
    ParadoxFile& operator=(const ParadoxFile&) = delete;

    bool isOpen() const { return open_; }
    const QString& error() const { return error_; }
    pxdoc_t* doc() const { return doc_; }
    QString text(const char* bytes, int size) { return decoder_.decode(QByteArrayView(bytes, size)); }
    // Frees what pxlib handed out.
    void release(void* memory) const
    {
        if (memory)
            doc_->free(doc_, memory);
    }

private:
    static void keepError(pxdoc_t*, int, const char* message, void* self)
    {
        auto* file = static_cast<ParadoxFile*>(self);
        if (file && message && file->error_.isEmpty())
            file->error_ = QString::fromLocal8Bit(message).trimmed();
    }

    pxdoc_t* doc_ = nullptr;
    bool open_ = false;
    QString error_;
    QStringDecoder decoder_;
};

// One Paradox field as it lies in a raw record.
struct SourceField {
    int type = 0;
    int offset = 0;
    int length = 0;
    int decimals = 0;
};

bool isText(const db::Field& f) { return f.kind() == db::FieldKind::String || f.kind() == db::FieldKind::Memo; }

// Writes one Paradox value into one column. False when the value is a memo
// or blob kept in the ".mb" file, which is not read.
bool copyValue(ParadoxFile& file, char* record, const SourceField& s, const db::Field& target)
{
    pxdoc_t* doc = file.doc();
    char* data = record + s.offset;
    // A field of zero bytes is empty, whatever its kind.
    if (std::all_of(data, data + s.length, [](char c) { return c == 0; })) {
        if (isText(target))
            target.setAsString(s.type == pxfLogical ? QStringLiteral("F") : QString());
        return true;
    }
    switch (s.type) {
    case pxfAlpha: {
        char* value = nullptr;
        const int got = PX_get_data_alpha(doc, data, s.length, &value);
        if (got > 0)
            target.setAsString(file.text(value, int(std::strlen(value))));
        else if (got == 0 && isText(target))
            target.setAsString(QString());
        file.release(value);
        return true;
    }
    case pxfShort: {
        short value = 0;
        if (PX_get_data_short(doc, data, s.length, &value) > 0)
            target.setAsInteger(value);
        return true;
    }
    case pxfLong:
    case pxfAutoInc: {
        long value = 0;
        if (PX_get_data_long(doc, data, s.length, &value) > 0)
            target.setAsInteger(value);
        return true;
    }
    case pxfNumber:
    case pxfCurrency: {
        double value = 0;
        if (PX_get_data_double(doc, data, s.length, &value) > 0 && std::isfinite(value))
            target.setAsFloat(value);
        return true;
    }
    case pxfBCD: {
        char* value = nullptr;
        if (PX_get_data_bcd(doc, reinterpret_cast<unsigned char*>(data), s.decimals, &value) > 0) {
            bool ok = false;
            const double number = QString::fromLatin1(value).trimmed().toDouble(&ok);
            if (ok && std::isfinite(number))
                target.setAsFloat(number);
        }
        file.release(value);
        return true;
    }
    case pxfDate: {
        long value = 0;
        if (PX_get_data_long(doc, data, s.length, &value) > 0)
            target.setAsDate(paradoxDate(value));
        return true;
    }
    case pxfTime: {
        long value = 0;
        if (PX_get_data_long(doc, data, s.length, &value) > 0)
            target.setAsTime(paradoxTime(value));
        return true;
    }
    case pxfTimestamp: {
        double value = 0;
        if (PX_get_data_double(doc, data, s.length, &value) > 0 && std::isfinite(value))
            target.setAsDateTime(paradoxTimestamp(value));
        return true;
    }
    case pxfLogical: {
        char value = 0;
        if (PX_get_data_byte(doc, data, s.length, &value) > 0) {
            if (isText(target))
                target.setAsString(value ? QStringLiteral("T") : QStringLiteral("F"));
            else
                target.setAsInteger(value ? 1 : 0);
        } else if (isText(target)) {
            target.setAsString(QStringLiteral("F"));
        }
        return true;
    }
    case pxfBytes: {
        char* value = nullptr;
        if (PX_get_data_bytes(doc, data, s.length, &value) > 0)
            target.setAsBytes(QByteArray(value, s.length));
        file.release(value);
        return true;
    }
    case pxfMemoBLOb:
    case pxfFmtMemoBLOb:
    case pxfBLOb:
    case pxfGraphic:
    case pxfOLE: {
        // The field ends with ten bytes: where the value lies in the ".mb"
        // file, its size and a modification number. A value no longer than
        // the leader before them lies whole in the record.
        const int leader = s.length - 10;
        if (leader < 0)
            return true;
        const auto* tail = reinterpret_cast<const unsigned char*>(data + leader + 4);
        const quint32 size = quint32(tail[0]) | quint32(tail[1]) << 8 | quint32(tail[2]) << 16 | quint32(tail[3]) << 24;
        if (size == 0)
            return true;
        if (size > quint32(leader))
            return false;
        if (s.type == pxfMemoBLOb || s.type == pxfFmtMemoBLOb)
            target.setAsString(file.text(data, int(size)));
        else
            target.setAsBytes(QByteArray(data, int(size)));
        return true;
    }
    default:
        return true;
    }
}

// `name` in `folder` by letter case aside; empty when absent. A name may
// hold several folder levels ("zivara\arq").
QString findNoCase(const QString& folder, const QString& name)
{
    QString path = folder;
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

    outcome = MigrateParadoxTable(hub, file, t, target);
    if (!outcome.migrated)
        return outcome;
    const QFileInfo info(file);
    RenameFileReplacing(file, info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".old"), QStringLiteral("S"));
    const QString memo = findNoCase(folder, t + QStringLiteral(".mb"));
    if (!memo.isEmpty())
        RenameFileReplacing(memo, folder + QLatin1Char('/') + QFileInfo(memo).completeBaseName() + QStringLiteral(".mbo"),
                            QStringLiteral("S"));
    return outcome;
}

ParadoxMigration MigrateParadoxTable(TFormDazivid& hub, const QString& paradoxFile, const QString& table,
                                     db::Connection& target)
{
    ParadoxMigration outcome;
    outcome.found = true;
    const QString t = table.trimmed().toLower();
    auto fail = [&](const QString& why) {
        outcome.error = why;
        hub.WriteAuditLog(QStringLiteral("Migração de Dados"), QStringLiteral("Não foi possível migrar ") + paradoxFile
                                                                + QStringLiteral(" para ") + t + QStringLiteral("\r\n") + why);
        return outcome;
    };

    ParadoxFile file(paradoxFile);
    if (!file.isOpen())
        return fail(file.error());
    pxdoc_t* doc = file.doc();

    // Where each Paradox field lies in a record, by lower-case name.
    QHash<QString, SourceField> source;
    int offset = 0;
    for (int i = 0; i < PX_get_num_fields(doc); ++i) {
        const pxfield_t* f = PX_get_field(doc, i);
        if (!f)
            return fail(file.error());
        source.insert(file.text(f->px_fname, int(std::strlen(f->px_fname))).trimmed().toLower(),
                      {int(f->px_ftype), offset, f->px_flen, f->px_fdc});
        offset += f->px_flen;
    }

    db::Query rows(&target);
    if (!rows.open(QStringLiteral("select * from `") + t + QStringLiteral("` limit 0")))
        return fail(rows.lastErrorText());
    // The table's columns that the Paradox table has too.
    std::vector<std::pair<int, SourceField>> columns;
    for (int i = 0; i < rows.fieldCount(); ++i) {
        const QString name = rows.fieldDef(i).name.toLower();
        if (name != QLatin1String("recno") && source.contains(name))
            columns.emplace_back(i, source.value(name));
    }

    const int count = PX_get_num_records(doc);
    hub.panels().setRepairText(QStringLiteral("Migrando Dados de ") + t + QStringLiteral(" Para SQL "));
    hub.panels().setRepairRowRange(std::max(count, 1));

    // All rows or none: a copy that stops half-way is rolled back and the
    // file is kept for the next run.
    if (!target.execute(QStringLiteral("start transaction")).ok)
        return fail(target.lastErrorText());
    std::vector<char> record(size_t(std::max(PX_get_recordsize(doc), 1)));
    try {
        for (int r = 0; r < count; ++r) {
            hub.panels().setRepairRowPosition(r + 1);
            if (!PX_get_record(doc, r, record.data()))
                throw db::Error(file.error().isEmpty() ? "record " + std::to_string(r) : file.error().toStdString());
            rows.append();
            for (const auto& [index, field] : columns) {
                try {
                    if (!copyValue(file, record.data(), field, rows.field(index)))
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
        target.execute(QStringLiteral("rollback"));
        outcome.rows = 0;
        return fail(why);
    }
    if (!target.execute(QStringLiteral("commit")).ok) {
        const QString why = target.lastErrorText();
        target.execute(QStringLiteral("rollback"));
        outcome.rows = 0;
        return fail(why);
    }
    outcome.migrated = true;
    if (outcome.memosLeftOut > 0)
        hub.WriteAuditLog(QStringLiteral("Migração de Dados"),
                          QString::number(outcome.memosLeftOut) + QStringLiteral(" textos longos de ") + paradoxFile
                              + QStringLiteral(" ficaram no arquivo de memos e não foram migrados"));
    return outcome;
}

} // namespace shell
