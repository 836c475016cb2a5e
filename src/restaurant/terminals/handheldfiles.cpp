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

std::optional<QStringList> HandheldFolder::claim(const QString& prefix) const
{
    const QString name = present(prefix);
    if (name.isEmpty())
        return std::nullopt;
    const QString claimed = folder + u'/' + prefix + u"t"_s + device + u".txt."_s + QString::number(QCoreApplication::applicationPid());
    QFile::remove(claimed);
    if (!QFile::rename(folder + u'/' + name, claimed))
        return std::nullopt;
    QStringList lines = os::readLines(claimed);
    QFile::remove(claimed);
    return lines;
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
