/*
 * Takes and gives back the recount lock as a named lock of the database server, counting nested
 * holders in the data module's recountDepth_. The first holder asks the server, inner ones only
 * raise the count, and the last destructor releases the name. A refused constructor leaves held_
 * false, so callers must test held() before recounting.
 */
#include "data/recountlock.h"
#include "data/genericodb.h"
#include "platform/db/query.h"
#include "platform/ui/color.h"
#include "platform/ui/messagebox.h"
#include "shell/cfg.h"
#include "shell/hub/context.h"

namespace data {

namespace {

// The refusal may follow the upgrade's question answered by its count-down,
// with nobody at the screen: it answers itself.
constexpr int kRefusalAnswersItselfAfter = 60;

} // namespace

RecountLock::RecountLock(TGenericoDb& dm) : dm_(dm)
{
    if (dm_.recountDepth_ > 0) {
        ++dm_.recountDepth_;
        held_ = true;
        return;
    }
    shell::HubContext& hub = dm_.hub();
    db::Query lock(&hub.ZivaraRede);
    // The zero timeout makes the server answer at once instead of queueing; a failed read or any
    // answer but 1 falls through to the refusal.
    if (lock.open(QStringLiteral("select get_lock(concat(database(),'.contagem'),0)")) && !lock.isEmpty()
        && lock.field(0).asInteger() == 1) {
        dm_.recountDepth_ = 1;
        held_ = true;
        return;
    }
    ui::ShowMessageBox(shell::cfg::get(hub.settings, shell::cfg::ApelidoUsuario)
                           + QStringLiteral(", já existe uma Contagem de Estoque em andamento em outro computador da rede. "
                                            "Aguarde o término dela e tente novamente !!!"),
                       QStringLiteral("Contagem em Andamento"), QStringLiteral("OK"), 0, ui::clRed,
                       kRefusalAnswersItselfAfter);
}

RecountLock::~RecountLock()
{
    // Depth 2 drops to 1 and keeps the lock; 1 drops to 0 and releases it.
    if (!held_ || dm_.recountDepth_ <= 0 || --dm_.recountDepth_ > 0)
        return;
    db::Query lock(&dm_.hub().ZivaraRede);
    lock.open(QStringLiteral("select release_lock(concat(database(),'.contagem'))"));
}

} // namespace data
