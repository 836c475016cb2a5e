// The card road of a counter's payment: each card charged before the coupon
// closes, kept with its answer until its voucher prints (which confirms it)
// or until it is undone.
#include "pos/api/cardpayment.h"
#include "pos/api/coupon.h"
#include "finance/api/paymentplan.h"
#include "fiscal/fiscal_api.h"
#include "platform/os/drive.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/pacing.h"
#include "platform/ui/quietabort.h"
#include "shell/cfg.h"
#include "shell/hub/context.h"
#include "shell/hub/datasetlists.h"
#include "shell/hub/panels.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"
#include "shell/routines/text.h"
#include "tef/tef_api.h"
#include <QComboBox>
#include <QFile>
#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;

namespace pos {

namespace {

// The answer of one approved card, as the TEF record held it.
struct ApprovedCard {
    tef::TefRecord record;
    tef::TefFields fields;
    double amount = 0;
};
// Slots 1 to 4 of the payment being finished on this workstation.
std::array<std::optional<ApprovedCard>, 4>& approvedCards()
{
    static std::array<std::optional<ApprovedCard>, 4> cards;
    return cards;
}

void restore(shell::HubContext& hub, const ApprovedCard& card)
{
    tef::SessaoTef(hub) = card.record;
    tef::CamposTef(hub) = card.fields;
}

void cleanTefFiles(shell::HubContext& hub)
{
    QFile::remove(os::mapWindowsPath(u"\\tef_dial\\req\\intpos.001"_s));
    tef::ApagaArquivosTEF(hub);
}

} // namespace

QString cardNetworkOf(shell::HubContext& hub, const QString& form)
{
    if (shell::cfg::text(hub.settings, shell::cfg::TipoTef).isEmpty() || form.trimmed().isEmpty())
        return {};
    return hub.sql()
        .LookupFieldValue(u"formapag"_s, hub.ZivaraLocal, u"descricao"_s, form.trimmed(), u"TefRedeCartao"_s)
        .trimmed();
}

CardCharge cardChargeOf(const finance::PaymentPlan& plan, const PlanCards& rules)
{
    CardCharge charge;
    bool charged = false;
    for (int slot = std::max(rules.firstSlot, 1); slot <= std::min(rules.lastSlot, 4); ++slot) {
        CardSlot& card = slot == 1 ? charge.first : charge.bySlot[size_t(slot - 2)];
        card.combo = rules.combos[size_t(slot - 1)];
        const finance::PlanSlot* s = plan.slot(slot);
        if (!s || charged)
            continue;
        const double amount = shell::TruncateToDecimals(s->amount);
        CardSlot paid{s->form.trimmed(), amount > 0.001 ? amount : 0.0, card.combo, s->tefNetwork.trimmed()};
        // A form the table of forms gave the plan without a network is not a card.
        if (s->formFound && paid.network.isEmpty())
            paid.amount = 0;
        // The one card: the first slot with a form, an amount and a network.
        const bool byCard = !paid.form.isEmpty() && paid.amount > 0 && !paid.network.isEmpty();
        if (rules.oneCard && !byCard)
            continue;
        card = paid;
        charged = rules.oneCard;
    }
    charge.entryEnabled = rules.entryEnabled;
    charge.setEntryEnabled = rules.setEntryEnabled;
    if (rules.refusal == PlanCards::Refusal::Silent)
        return charge;
    charge.refused = [kind = rules.refusal](int slot, const QString& reason) {
        const QString nick = shell::currentNickname();
        if (kind == PlanCards::Refusal::ManagerElseOwn) {
            ui::ShowMessageBox(reason.isEmpty() ? nick + u", não foi concluída a Transação, Verifique !!!"_s : reason, u"Atenção"_s);
            return;
        }
        // The slot refused is named when it is not the first card's: the
        // cashier sees which card to change.
        QString text = slot == 2 ? nick + u", não foi concluída a Transação, Verifique !!!"_s
                                 : nick + u", não foi concluída a Transação do Pagamento "_s + QString::number(slot)
                                       + u", Verifique !!!"_s;
        if (!reason.isEmpty())
            text += u"\n"_s + reason;
        ui::ShowMessageBox(text, u"Atenção"_s);
    };
    return charge;
}

bool chargeCards(shell::HubContext& hub, const CardCharge& charge, std::array<bool, 3>* approved)
{
    for (auto& card : approvedCards())
        card.reset();
    if (approved)
        *approved = {};
    // Cards an earlier press left approved are settled before new ones.
    if (!tef::SettleLeftCards(hub))
        return false;
    const tef::CardsCharging charging(charge.panel);
    for (int slot = 1; slot <= 4; ++slot) {
        const CardSlot& s = slot == 1 ? charge.first : charge.bySlot[size_t(slot - 2)];
        const QString form = s.form.trimmed();
        if (s.amount <= 0 || shell::cfg::text(hub.settings, shell::cfg::TipoTef).isEmpty())
            continue;
        const QString network = s.network.trimmed().isEmpty() ? cardNetworkOf(hub, form) : s.network.trimmed();
        if (network.isEmpty())
            continue;
        tef::CamposTef(hub).EdNomeRede = network;
        if (slot > 2)
            ui::pause(500);
        // Keys typed while the manager runs do not reach the item entry.
        const bool entry = charge.entryEnabled ? charge.entryEnabled() : false;
        if (charge.setEntryEnabled)
            charge.setEntryEnabled(false);
        const bool ok = tef::TransacaoTEF(hub, openCouponNumber(), s.combo, s.amount, form);
        if (charge.setEntryEnabled)
            charge.setEntryEnabled(entry);
        if (!ok) {
            if (charge.refused && !tef::TransactionTold(hub))
                charge.refused(slot, tef::CamposTef(hub).msgoperador.trimmed());
            cleanTefFiles(hub);
            undoCards(hub, false);
            if (approved)
                *approved = {};
            if (s.combo)
                shell::DatasetLists::FocusControlSafely(s.combo);
            return false;
        }
        const tef::TefRecord& record = tef::SessaoTef(hub);
        if (record.QuantidadeLinhasComprovante > 0)
            hub.panels().ShowStatusPanel(tef::CamposTef(hub).msgoperador);
        else if (!tef::CamposTef(hub).msgoperador.trimmed().isEmpty())
            ui::ShowMessageBox(tef::CamposTef(hub).msgoperador, u"Atenção"_s);
        approvedCards()[size_t(slot - 1)] = ApprovedCard{record, tef::CamposTef(hub), s.amount};
        if (approved && slot > 1)
            (*approved)[size_t(slot - 2)] = true;
    }
    return true;
}

void undoCards(shell::HubContext& hub, bool show, const std::function<bool()>& keepWaiting)
{
    for (int i = 3; i >= 0; --i) {
        std::optional<ApprovedCard>& card = approvedCards()[size_t(i)];
        if (!card)
            continue;
        restore(hub, *card);
        while (!tef::GerenciadorTEFAtivo(hub))
            if (keepWaiting && !keepWaiting()) {
                // Given up: the cards stay in the kept file, not printed, so
                // the next payment or start undoes them.
                for (auto& left : approvedCards())
                    left.reset();
                return;
            }
        tef::SendTefNonConfirmation(hub);
        if (show)
            tef::ShowCancelledTransaction(hub, false);
        card.reset();
    }
}

bool printCardVouchers(shell::HubContext& hub, const std::array<QString, 4>& labels)
{
    // The sale is posted: a stop between two vouchers leaves no card of it
    // to undo once the first is confirmed. A record that could not say so
    // leaves each card to its own voucher.
    if (cardsAwaitingVoucher())
        tef::KeptCardsPaid(hub);
    bool slot2 = true;
    for (int slot = 1; slot <= 4; ++slot) {
        std::optional<ApprovedCard>& card = approvedCards()[size_t(slot - 1)];
        if (!card)
            continue;
        restore(hub, *card);
        const bool printed = tef::ImprimeComprovanteTEF(hub, labels[size_t(slot - 1)], openCouponNumber(), card->amount, false);
        if (slot == 2)
            slot2 = printed;
        card.reset();
    }
    hub.panels().ShowStatusPanel({});
    return slot2;
}

void forgetCards()
{
    for (auto& card : approvedCards())
        card.reset();
}

bool cardsAwaitingVoucher()
{
    for (const auto& card : approvedCards())
        if (card)
            return true;
    return false;
}

} // namespace pos
