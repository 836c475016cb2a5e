// The questions before the last coupon is cancelled.
#include "fiscal/api/lastcoupon.h"
#include "platform/ui/messagebox.h"
#include "shell/cfg.h"
#include "shell/hub/context.h"

using namespace Qt::StringLiterals;

namespace fiscal {

namespace {

QString nick(shell::HubContext& hub, const QString& text) { return shell::cfg::text(hub.settings, shell::cfg::ApelidoUsuario) + text; }

} // namespace

// Shows the reason itself and returns false, so a caller only has to stop. A number of blanks
// counts as no last sale, and that is checked first: with items pending as well, only the first
// message appears.
bool lastCouponCancellable(shell::HubContext& hub, const QString& number, bool itemsPending)
{
    if (number.trimmed().isEmpty()) {
        ui::ShowMessageBox(nick(hub, u", a última nota fiscal já foi excluída, não é possível  excluir as anteriores."_s),
                           u"Operação Incorreta"_s, u"OK"_s, 0, ui::clRed);
        return false;
    }
    if (itemsPending) {
        ui::ShowMessageBox(nick(hub, u", existem itens pendentes no caixa, não é possível mais calcelar último cupom "
                                     u"fiscal, só é possível cancelar cupom aberto !!!"_s),
                           u"Atenção"_s, u"ERRO"_s, 0, ui::clRed);
        return false;
    }
    return true;
}

// Only the answer SIM counts as consent; any other result of the message box keeps the sale.
// Nothing is cancelled here.
bool lastSaleToGo(shell::HubContext& hub)
{
    return ui::ShowMessageBox(nick(hub, u", Deseja Excluir a última Venda ?"_s), u"Responda-me"_s, u"?"_s, 0, ui::clYellow)
           == u"SIM"_s;
}

} // namespace fiscal
