// The CAT-52 output of each model, asked of its driver.
#include "fiscal/api/cat52.h"
#include "fiscal/api/session.h"
#include "shell/hub/context.h"
#include "shell/cfg.h"

using namespace Qt::StringLiterals;

namespace fiscal {

bool GeraArquivoCat52(shell::HubContext& hub, const QString& firstDate, const QString& lastDate,
                      const QString& folder)
{
    const QString model = shell::cfg::text(hub.settings, shell::cfg::ImpressoraFiscal).trimmed();
    const bool daruma = model == u"Daruma FS345"_s || model == u"Daruma FS600"_s;
    // 1. 2.
    if (daruma)
        VerificaImpressoraFiscal(hub);
    if (!AbrePortaFiscal(hub, QString()))
        return false;
    // 3.
    FiscalSession* session = currentSession();
    FiscalDriver* driver = session ? session->driver() : nullptr;
    if (!driver)
        return true;
    static const QStringList sweda{u"Sweda IF ST200"_s, u"Sweda IF ST100"_s, u"Sweda IF ST120"_s, u"Sweda IF ST1000"_s,
                                   u"Sweda IFS-7000 I"_s};
    static const QStringList bematechFile{u"Yanco 8000"_s,           u"Bematech - MP2000 TH FI"_s,
                                          u"Bematech - MP3000 TH FI"_s, u"Bematech - MP25-FI 2"_s,
                                          u"Bematech - MP2100 TH FI"_s, u"Bematech - MP6000 TH FI"_s,
                                          u"Bematech - MP20-FI 2"_s};
    if (model == u"Elgin FIT"_s || (!model.isEmpty() && sweda.contains(model)))
        driver->xReading();
    else if (daruma)
        driver->cat52File(firstDate, lastDate);
    else if (bematechFile.contains(model))
        driver->cat52File(folder, firstDate);
    return true;
}

} // namespace fiscal
