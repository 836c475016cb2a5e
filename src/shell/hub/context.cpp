/*
 * Builds paths below the program folder and turns the country profile stored there into the
 * currency settings. LoadCountryProfile goes from Perfil.ini to GlobalPais, and from GlobalPais to
 * the currency symbol and names. The paths and the settings must be usable first, so the
 * constructor takes the folder, and sessionMarkerPath reads NomeModulo at the moment it is called.
 */
#include "shell/hub/context.h"
#include "shell/hub/lostserver.h"
#include "platform/os/files.h"
#include "platform/os/programfolder.h"
#include "shell/cfg.h"
#include <QFile>

namespace shell {

HubContext::HubContext(const QString& programFolder, const QString& baseName)
    : programFolder_(programFolder), baseName_(baseName)
{
}

HubContext::~HubContext() = default;

// Without a watch the server counts as present.
bool HubContext::serverAway() const { return lostServer && lostServer->away(); }

QString HubContext::inProgramFolder(const QString& name) const { return os::inFolder(programFolder_, name); }

QString HubContext::sessionMarkerPath() const
{
    return inProgramFolder(cfg::get(settings, cfg::NomeModulo).remove(QLatin1Char(' ')) + QStringLiteral(".txt"));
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
    // The path is looked up again because the file may have been written just above, after the
    // first lookup.
    const QString line = os::readFirstLine(os::findFileNoCase(programFolder_, QStringLiteral("Perfil.ini"))).value_or(QString());
    if (line.contains(QLatin1String("Pais=("))) {
        const int open = int(line.indexOf(QLatin1Char('(')));
        // For "Pais=(ANGOLA)" the bracket is at 5, so up to 30 characters from 6 give "ANGOLA)"
        // and, without the bracket, "ANGOLA". A line without "Pais=(" leaves GlobalPais as it was.
        cfg::set(settings, cfg::GlobalPais, line.mid(open + 1, 30).remove(QLatin1Char(')')).trimmed());
    }
    const QString country = cfg::get(settings, cfg::GlobalPais);
    if (country == QLatin1String("BRASIL")) {
        cfg::set(settings, cfg::GlobalMoeda, QStringLiteral("R$"));
        cfg::set(settings, cfg::MoedaSingular, QStringLiteral("REAL"));
        cfg::set(settings, cfg::MoedaPlural, QStringLiteral("REAIS"));
    } else if (country == QLatin1String("ANGOLA")) {
        cfg::set(settings, cfg::GlobalMoeda, QStringLiteral("Kz"));
        cfg::set(settings, cfg::MoedaSingular, QStringLiteral("KANZA"));
        cfg::set(settings, cfg::MoedaPlural, QStringLiteral("KANZAS"));
    } else if (country == QStringLiteral("JAPÃO")) {
        cfg::set(settings, cfg::GlobalMoeda, QString(QChar(165)));
        cfg::set(settings, cfg::MoedaSingular, QStringLiteral("YEN"));
        cfg::set(settings, cfg::MoedaPlural, QStringLiteral("YENS"));
    } else {
        // An unknown country clears the names but leaves GlobalMoeda unchanged.
        cfg::set(settings, cfg::MoedaSingular, QString());
        cfg::set(settings, cfg::MoedaPlural, QString());
    }
}

} // namespace shell
