// The card transactions and the coupon close of a till sale. Every card of
// the sale is charged before the coupon closes, so that a refused card
// leaves nothing posted: the cards approved before it are not confirmed.
// Each approved card keeps its answer until its voucher prints (which
// confirms it) or until it is undone.
#include "fiscal/fiscal_api.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "pos/api/cardpayment.h"
#include "pos/api/coupon.h"
#include "pos/api/countercontext.h"
#include "pos/common/counterstate.h"
#include "pos/posting/finalizar.h"
#include "pos/payment/slotsvenda.h"
#include "shell/routines/text.h"
#include "tef/tef_api.h"
#include "shell/hub/context.h"
#include "shell/hub/panels.h"
#include "shell/hub/sqlhelpers.h"
#include <QFile>
#include <QLabel>
#include <QTableView>
#include <algorithm>
#include "shell/cfg.h"

using namespace Qt::StringLiterals;

namespace pos::internal {

namespace {

// The approved cards of the run undone (the last first) and its flags down.
void undoApproved(CounterContext& counter, FinishingRun& run, bool show)
{
    pos::undoCards(counter.hub(), show);
    run.cartaoAprovado = {};
}

bool fuelEdition(const shell::HubContext& hub) { return shell::cfg::text(hub.settings, shell::cfg::SistemaAtivo) == u"Petrax"_s; }

} // namespace

bool TransacoesCartao(CounterContext& counter, FinishingRun& run)
{
    shell::HubContext& hub = counter.hub();
    run.cartaoAprovado = {};
    // Cards an earlier press left approved are settled before new ones.
    if (!tef::SettleLeftCards(hub))
        return false;
    // A forecourt sale's coupon is printed from its stored lines first. A
    // press that stopped after it (a refused card, a silent printer) left
    // that coupon open: the next press of the same sale closes it instead
    // of opening a second one.
    if (fuelEdition(hub) && !shell::cfg::text(hub.settings, shell::cfg::ImpressoraFiscal).isEmpty()) {
        static QString printedSale;
        const QString sale = counter.shownSaleNumber();
        if (sale != printedSale || !QFile::exists(openCouponMarkerPath(hub))) {
            printedSale.clear();
            fiscal::ImprimeCupomVenda(hub, sale);
            printedSale = sale;
        }
    }
    const PaymentBlock block = readPaymentBlock(hub);
    pos::CardCharge charge;
    for (int slot = 2; slot <= 4; ++slot) {
        CardSlot& s = charge.bySlot[size_t(slot - 2)];
        s.form = slotForm(counter, slot);
        s.amount = paidByCard(counter, slot) ? block.pagamento[size_t(slot - 1)] : 0;
        s.combo = PaymentPanel::of(counter)->formaCombo(slot);
    }
    charge.entryEnabled = [&counter] { return counter.entryEnabled(); };
    charge.setEntryEnabled = [&counter](bool on) { counter.setEntryEnabled(on); };
    charge.refused = [&hub](int, const QString& reason) {
        if (!reason.isEmpty())
            ui::ShowMessageBox(reason, u"Atenção"_s);
        else
            ui::ShowMessageBox(shell::cfg::text(hub.settings, shell::cfg::ApelidoUsuario) + u", não foi concluída a Transação, Verifique !!!"_s,
                               u"Atenção"_s);
    };
    return pos::chargeCards(hub, charge, &run.cartaoAprovado);
}

bool ImpressoraDisponivel(CounterContext& counter, FinishingRun& run)
{
    shell::HubContext& hub = counter.hub();
    if (pos::waitForPrinter(hub))
        return true;
    undoApproved(counter, run, true);
    hub.panels().ShowStatusPanel({});
    return false;
}

bool FecharCupomVenda(CounterContext& counter, FinishingRun& run)
{
    shell::HubContext& hub = counter.hub();
    const QString model = shell::cfg::text(hub.settings, shell::cfg::ImpressoraFiscal);
    const auto& code = run.CodigoFiscalForma;
    try {
        if (fuelEdition(hub)) {
            if (!model.isEmpty())
                fiscal::TotalizaCupom(hub, counter.shownSaleNumber(), code[0], code[1], code[2], code[3]);
            return true;
        }
        fiscal::CouponClose close;
        close.customer = counter.customerName().trimmed();
        close.seller = counter.sellerName().trimmed();
        close.forms = {code[0], code[1], code[2], code[3]};
        close.discountValue = run.DescontoCupom;
        close.discountPercent = shell::ParseFloatText(PaymentPanel::of(counter)->DescontoPercentual->text());
        close.saleGrid = &counter.saleGridView();
        close.saleNumber = run.numero;
        // A coupon that none of the four forms pays (an exchange of equal
        // value) is paid on the Epson under the printer's code of the
        // exchange form.
        if (fiscal::printerTraits(model).paysExchangeForm
            && std::all_of(code.begin(), code.end(), [](const QString& c) { return c.isEmpty(); }))
            close.exchangeForm = hub.sql().LookupFieldValue(u"formapag"_s, hub.ZivaraLocal, u"descricao"_s,
                                                            shell::UseDefaultIfBlank(shell::cfg::text(hub.settings, shell::cfg::FormaPagamentoTroca),
                                                                                     u"DINHEIRO"_s),
                                                            u"CodigoFormaPagamento"_s);
        return pos::closeCoupon(hub, close);
    } catch (const ui::QuietAbort&) {
        return false;
    }
    return true;
}

bool ComprovantesCartao(CounterContext& counter, FinishingRun& run)
{
    const bool slot2 = pos::printCardVouchers(counter.hub(), run.CodigoFiscalForma);
    run.cartaoAprovado = {};
    return slot2;
}

} // namespace pos::internal
