// The card transactions and the coupon close of a till sale. Every card of
// the sale is charged before the coupon closes, so that a refused card
// leaves nothing posted: the cards approved before it are not confirmed.
// Each approved card keeps its answer until its voucher prints (which
// confirms it) or until it is undone.
#include "fiscal/fiscal_api.h"
#include "platform/os/drive.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/pacing.h"
#include "platform/ui/quietabort.h"
#include "pos/api/countercontext.h"
#include "pos/counter/counterstate.h"
#include "pos/posting/finalizar.h"
#include "pos/payment/slotsvenda.h"
#include "shell/routines/text.h"
#include "tef/tef_api.h"
#include "shell/hub/context.h"
#include "shell/hub/datasetlists.h"
#include "shell/hub/panels.h"
#include "shell/hub/sqlhelpers.h"
#include <QFile>
#include <QLabel>
#include <QTableView>
#include <algorithm>
#include <optional>
#include "shell/cfg.h"

using namespace Qt::StringLiterals;

namespace pos::internal {

namespace {

// The answer of one approved card, as the TEF record held it.
struct ApprovedCard {
    tef::TefRecord record;
    tef::TefFields fields;
    double amount = 0;
};
// Slots 2 to 4 of the sale being finished on this workstation.
std::array<std::optional<ApprovedCard>, 3>& approvedCards()
{
    static std::array<std::optional<ApprovedCard>, 3> cards;
    return cards;
}

void restore(shell::HubContext& hub, const ApprovedCard& card)
{
    tef::SessaoTef(hub) = card.record;
    tef::CamposTef(hub) = card.fields;
}

// The number of the sale's coupon, which the card requests and vouchers
// name: a driver that keeps no number while its coupon is open is asked
// for it.
QString couponNumber()
{
    fiscal::FiscalSession* s = fiscal::currentSession();
    if (!s)
        return {};
    if (s->state.NumeroCupom.trimmed().isEmpty() && s->driver())
        ui::runGuarded([&] { s->driver()->readCouponNumber(); });
    return s->state.NumeroCupom;
}

void cleanTefFiles(shell::HubContext& hub)
{
    QFile::remove(os::mapWindowsPath(u"\\tef_dial\\req\\intpos.001"_s));
    tef::ApagaArquivosTEF(hub);
}

// Undoes the approved cards of the run, the last one first; each is shown
// as cancelled when `show`.
void undoApproved(CounterContext& counter, FinishingRun& run, bool show)
{
    shell::HubContext& hub = counter.hub();
    for (int i = 2; i >= 0; --i) {
        std::optional<ApprovedCard>& card = approvedCards()[size_t(i)];
        if (!card)
            continue;
        restore(hub, *card);
        while (!tef::GerenciadorTEFAtivo(hub)) {
        }
        tef::SendTefNonConfirmation(hub);
        if (show)
            tef::ShowCancelledTransaction(hub, false);
        card.reset();
        run.cartaoAprovado[size_t(i)] = false;
    }
}

// How the configured model closes its coupon; none for a model without a
// close of its own.
using CloseKind = fiscal::CouponCloseKind;
CloseKind closeKind(const QString& model) { return fiscal::printerTraits(model).couponClose; }

bool fuelEdition(const shell::HubContext& hub) { return shell::cfg::text(hub.settings, shell::cfg::SistemaAtivo) == u"Petrax"_s; }

} // namespace

bool TransacoesCartao(CounterContext& counter, FinishingRun& run)
{
    shell::HubContext& hub = counter.hub();
    for (auto& card : approvedCards())
        card.reset();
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
    for (int slot = 2; slot <= 4; ++slot) {
        if (!paidByCard(counter, slot))
            continue;
        const QString form = slotForm(counter, slot);
        tef::CamposTef(hub).EdNomeRede = cardNetwork(hub, form);
        if (slot > 2)
            ui::pause(500);
        QComboBox* combo = PaymentPanel::of(counter)->formaCombo(slot);
        // Keys typed while the manager runs do not reach the item entry.
        const bool entry = counter.entryEnabled();
        counter.setEntryEnabled(false);
        const double amount = block.pagamento[size_t(slot - 1)];
        const bool approved = tef::TransacaoTEF(hub, couponNumber(), combo, amount, form);
        counter.setEntryEnabled(entry);
        if (!approved) {
            const QString reason = tef::CamposTef(hub).msgoperador.trimmed();
            if (!reason.isEmpty())
                ui::ShowMessageBox(reason, u"Atenção"_s);
            else
                ui::ShowMessageBox(shell::cfg::text(hub.settings, shell::cfg::ApelidoUsuario) + u", não foi concluída a Transação, Verifique !!!"_s,
                                   u"Atenção"_s);
            cleanTefFiles(hub);
            undoApproved(counter, run, false);
            shell::DatasetLists::FocusControlSafely(combo);
            return false;
        }
        const tef::TefRecord& record = tef::SessaoTef(hub);
        if (record.QuantidadeLinhasComprovante > 0)
            hub.panels().ShowStatusPanel(tef::CamposTef(hub).msgoperador);
        else if (!tef::CamposTef(hub).msgoperador.trimmed().isEmpty())
            ui::ShowMessageBox(tef::CamposTef(hub).msgoperador, u"Atenção"_s);
        approvedCards()[size_t(slot - 2)] = ApprovedCard{record, tef::CamposTef(hub), amount};
        run.cartaoAprovado[size_t(slot - 2)] = true;
    }
    return true;
}

bool ImpressoraDisponivel(CounterContext& counter, FinishingRun& run)
{
    shell::HubContext& hub = counter.hub();
    while (!fiscal::IsFiscalPrinterOn(hub)) {
        if (ui::ShowMessageBox(u"IMPRESSORA FISCAL NÃO RESPONDE, TENTAR NOVAMENTE? SIM ou NÃO"_s, u"RESPONDA"_s, u"?"_s)
            == u"SIM"_s)
            continue;
        undoApproved(counter, run, true);
        hub.panels().ShowStatusPanel({});
        return false;
    }
    return true;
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
        const CloseKind kind = closeKind(model);
        fiscal::FiscalSession* session = fiscal::currentSession();
        fiscal::FiscalDriver* driver = session ? session->driver() : nullptr;
        if (kind == CloseKind::None || !driver)
            return true;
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
        if (kind == CloseKind::PortAround)
            fiscal::AbrePortaFiscal(hub, {});
        driver->closeCoupon(close);
        if (kind == CloseKind::PortAround)
            fiscal::FechaPortaFiscal(hub);
    } catch (const ui::QuietAbort&) {
        return false;
    }
    return true;
}

bool ComprovantesCartao(CounterContext& counter, FinishingRun& run)
{
    shell::HubContext& hub = counter.hub();
    bool slot2 = true;
    for (int slot = 2; slot <= 4; ++slot) {
        std::optional<ApprovedCard>& card = approvedCards()[size_t(slot - 2)];
        if (!card)
            continue;
        restore(hub, *card);
        const bool printed =
            tef::ImprimeComprovanteTEF(hub, run.CodigoFiscalForma[size_t(slot - 1)], couponNumber(), card->amount, false);
        if (slot == 2)
            slot2 = printed;
        card.reset();
        run.cartaoAprovado[size_t(slot - 2)] = false;
    }
    hub.panels().ShowStatusPanel({});
    return slot2;
}

} // namespace pos::internal
