#include "shell/hub/context.h"
#include "shell/hub/lostserver.h"
#include "platform/os/files.h"
#include "platform/os/programfolder.h"
#include <QFile>

namespace shell {

HubContext::HubContext(const QString& programFolder, const QString& baseName)
    : programFolder_(programFolder), baseName_(baseName)
{
}

HubContext::~HubContext() = default;

bool HubContext::serverAway() const { return lostServer && lostServer->away(); }

QString HubContext::inProgramFolder(const QString& name) const { return os::inFolder(programFolder_, name); }

QString HubContext::sessionMarkerPath() const
{
    return inProgramFolder(QString(setting(QStringLiteral("NomeModulo"))).remove(QLatin1Char(' ')) + QStringLiteral(".txt"));
}

void HubContext::WriteCountryProfile(const QString& country)
{
    os::writeLines(inProgramFolder(QStringLiteral("Perfil.ini")), {QStringLiteral("Pais=(") + country + QLatin1Char(')')});
}

void HubContext::LoadCountryProfile()
{
    const QString path = os::findFileNoCase(programFolder_, QStringLiteral("Perfil.ini"));
    if (!QFile::exists(path))
        WriteCountryProfile(QStringLiteral("BRASIL"));
    const QString line = os::readFirstLine(os::findFileNoCase(programFolder_, QStringLiteral("Perfil.ini"))).value_or(QString());
    if (line.contains(QLatin1String("Pais=("))) {
        const int open = int(line.indexOf(QLatin1Char('(')));
        setSetting(QStringLiteral("GlobalPais"), line.mid(open + 1, 30).remove(QLatin1Char(')')).trimmed());
    }
    const QString country = setting(QStringLiteral("GlobalPais"));
    if (country == QLatin1String("BRASIL")) {
        setSetting(QStringLiteral("GlobalMoeda"), QStringLiteral("R$"));
        setSetting(QStringLiteral("MoedaSingular"), QStringLiteral("REAL"));
        setSetting(QStringLiteral("MoedaPlural"), QStringLiteral("REAIS"));
    } else if (country == QLatin1String("ANGOLA")) {
        setSetting(QStringLiteral("GlobalMoeda"), QStringLiteral("Kz"));
        setSetting(QStringLiteral("MoedaSingular"), QStringLiteral("KANZA"));
        setSetting(QStringLiteral("MoedaPlural"), QStringLiteral("KANZAS"));
    } else if (country == QStringLiteral("JAPÃO")) {
        setSetting(QStringLiteral("GlobalMoeda"), QString(QChar(165)));
        setSetting(QStringLiteral("MoedaSingular"), QStringLiteral("YEN"));
        setSetting(QStringLiteral("MoedaPlural"), QStringLiteral("YENS"));
    } else {
        setSetting(QStringLiteral("MoedaSingular"), QString());
        setSetting(QStringLiteral("MoedaPlural"), QString());
    }
}

} // namespace shell
