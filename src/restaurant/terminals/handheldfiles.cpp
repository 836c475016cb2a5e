#include "restaurant/terminals/handheldfiles.h"
#include "platform/db/query.h"
#include "platform/os/files.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>

using namespace Qt::StringLiterals;

namespace restaurant::internal {

QString HandheldFolder::path(const QString& prefix) const { return folder + u'/' + prefix + device + u".txt"_s; }

QString HandheldFolder::present(const QString& prefix) const
{
    const QString wanted = (prefix + device + u".txt"_s).toLower();
    for (const QString& name : QDir(folder).entryList(QDir::Files))
        if (name.toLower() == wanted)
            return name;
    return {};
}

namespace {

// The request renamed to this workstation's working name (a rename only one
// poller wins); its name as the handheld wrote it and the working one.
struct Taken {
    QString name, claimed;
};

std::optional<Taken> take(const HandheldFolder& f, const QString& prefix)
{
    const QString name = f.present(prefix);
    if (name.isEmpty())
        return std::nullopt;
    const QString claimed = f.folder + u'/' + prefix + u"t"_s + f.device + u".txt."_s + QString::number(QCoreApplication::applicationPid());
    QFile::remove(claimed);
    if (!QFile::rename(f.folder + u'/' + name, claimed))
        return std::nullopt;
    return Taken{name, claimed};
}

} // namespace

std::optional<QStringList> HandheldFolder::claim(const QString& prefix) const
{
    const auto taken = take(*this, prefix);
    if (!taken)
        return std::nullopt;
    QStringList lines = os::readLines(taken->claimed);
    QFile::remove(taken->claimed);
    return lines;
}

bool HandheldFolder::serve(const QString& prefix, const std::function<bool(const QStringList&)>& work) const
{
    const auto taken = take(*this, prefix);
    if (!taken)
        return false;
    const bool done = work(os::readLines(taken->claimed));
    if (done || !present(prefix).isEmpty() || !QFile::rename(taken->claimed, folder + u'/' + taken->name))
        QFile::remove(taken->claimed);
    return true;
}

bool HandheldFolder::write(const QString& prefix, const QStringList& lines) const { return os::writeLines(path(prefix), lines); }

QStringList handheldDevices(shell::HubContext& hub)
{
    db::Query devices;
    hub.sql().OpenQueryRetrying(devices, hub.ZivaraRede, u"select pocket from pocketof order by recno"_s, false);
    QStringList names;
    for (devices.first(); !devices.eof(); devices.next())
        if (!devices.field(0).asString().trimmed().isEmpty())
            names << devices.field(0).asString().trimmed();
    return names;
}

} // namespace restaurant::internal
