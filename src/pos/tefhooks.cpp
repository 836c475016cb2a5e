/*
 * Attaches the TEF controls to a counter, then runs the TEF recovery when TipoTef is filled in,
 * and closes the counter if that recovery returns false.
 */
#include "pos/tefhooks.h"
#include "pos/balcao.h"
#include "shell/hub/dazivid.h"
#include "tef/tef_api.h"
#include <QTimer>

namespace pos::internal {

using namespace Qt::StringLiterals;

void installTefControls(TBalcao& counter)
{
    tef::installCounterTefControls(counter.hub(),
                                   {&counter, counter.PnAdmTEF, counter.PnAdmTefSotech, counter.AdminCancHiperTEF});
}

void recoverTefTransaction(TBalcao& counter)
{
    installTefControls(counter);
    if (counter.hub().setting(u"TipoTef"_s).trimmed().isEmpty())
        return;
    // Queued on the event loop, so the close comes only after the caller's current steps have
    // returned.
    if (!tef::RecuperaTransacaoTEF(counter.hub()))
        QTimer::singleShot(0, &counter, &QWidget::close);
}

} // namespace pos::internal
