/*
 * Undoes the cards of a payment that stops, and opens the coupon a payment needs before its record
 * is laid out. An armed ChargedCards guard undoes its cards in one of two ways: settle() returns
 * the outcome as text for the caller's own message, while the destructor acts when the scope is
 * left still armed. Coupon and record are handled as a pair, so a database error in the layout
 * also cancels the coupon and removes the mark. The refusal callbacks are expected not to return,
 * which is why cleanup comes before them.
 */
#include "restaurant/paymentstop.h"
#include "pos/api/cardpayment.h"
#include "pos/api/paykey.h"
#include "data/posting.h"
#include "fiscal/api/session.h"
#include "platform/db/query.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "shell/hub/context.h"
#include "shell/routines/conversions.h"
#include "shell/routines/text.h"
#include "tef/tef_api.h"

using namespace Qt::StringLiterals;

namespace restaurant::internal {

bool keptPaidByCard(const QJsonObject& kept)
{
    const QJsonValue card = kept.value(u"cartao"_s);
    return card.isBool() ? card.toBool() : card.toDouble() > 0;
}

QString stoppedCardText(const CardUndoRules& rules, bool undone)
{
    const QString card = u"o cartão ["_s + rules.forma.trimmed() + u"] de R$ "_s + shell::FormatNumberText(rules.valor, 2)
                         + u" da Mesa ["_s + rules.mesa + u"]"_s;
    return u"o pagamento não foi concluído e "_s + card
           + (undone ? u" foi desfeito no Gerenciador TEF. Pague a mesa de novo: F5, painel de Pagamento."_s
                     : u" ficou pendente: inicie o Gerenciador TEF e abra o Atendimento de novo para desfazê-lo."_s);
}

QString ChargedCards::settle()
{
    if (!armed)
        return {};
    // Disarmed before the work starts, so the destructor does not undo the same cards a second
    // time.
    armed = false;
    QString fate;
    QStringList manager;
    ui::runGuarded([&] {
        ui::HeldNotices held;
        if (rules_.namedCard) {
            const bool undone = tef::SettleLeftCards(hub_);
            pos::forgetCards();
            const QString card = u"o cartão ["_s + rules_.forma.trimmed() + u"] de R$ "_s + shell::FormatNumberText(rules_.valor, 2)
                                 + u" da Mesa ["_s + rules_.mesa + u"]"_s;
            fate = undone ? card + u" foi desfeito no Gerenciador TEF"_s
                          : card + u" ficou pendente: inicie o Gerenciador TEF e abra o Atendimento de novo para desfazê-lo"_s;
        } else {
            pos::undoCards(hub_, true, [] {
                return ui::ShowMessageBox(shell::withNickname(u"o Gerenciador TEF não responde, continuar aguardando ? Sim ou Não"_s),
                                          u"Responda-me"_s, u"?"_s)
                       == u"SIM"_s;
            });
            // Whether the cards are gone is asked afterwards, since the cashier may have given up
            // waiting during the undo.
            fate = tef::CardsPending(hub_) ? u"os cartões aprovados ficaram pendentes: o próximo pagamento os desfaz"_s
                                           : u"os cartões aprovados foram desfeitos no Gerenciador TEF"_s;
        }
        manager = held.take();
    });
    // Line breaks inside a notice become single spaces, so two notices end up as "(first; second)"
    // behind the outcome.
    for (QString& m : manager)
        m = m.simplified();
    return manager.isEmpty() ? fate : fate + u" ("_s + manager.join(u"; "_s) + u")"_s;
}

ChargedCards::~ChargedCards()
{
    if (!armed)
        return;
    ui::runGuarded([this] {
        if (!rules_.namedCard) {
            pos::undoCards(hub_, true, [] {
                return ui::ShowMessageBox(shell::withNickname(u"o Gerenciador TEF não responde, continuar aguardando ? Sim ou Não"_s),
                                          u"Responda-me"_s, u"?"_s)
                    == u"SIM"_s;
            });
            return;
        }
        const bool undone = tef::SettleLeftCards(hub_);
        pos::forgetCards();
        ui::ShowMessageBox(shell::withNickname(stoppedCardText(rules_, undone)), u"Atenção"_s, u"ERRO"_s);
    });
}

data::DocumentRecord openCouponAndLayOut(const CouponAndRecord& run, QString& coupon)
{
    if (run.driver)
        if (const QString refusal = openCouponWithItems(run.hub, run.mark, run.numero, *run.driver, run.items, coupon); !refusal.isEmpty())
            run.refuse(refusal);
    try {
        return run.layOut();
    } catch (const db::Error& e) {
        // The coupon and the mark go first, because run.refuse leaves this function.
        if (run.driver)
            ui::runGuarded([&] { run.driver->cancelCoupon(); });
        run.mark.remove();
        run.refuse(u"não foi possível preparar o Pagamento: "_s + QString::fromUtf8(e.what()));
    }
    // Reached only if run.refuse came back after all; there is no record to return.
    ui::quietAbort();
}

std::function<void(bool markFailed)> couponRefused(fiscal::FiscalDriver* driver, std::function<void(const QString&)> refuse,
                                                   const data::PendingMark& mark)
{
    // The callback keeps `mark` by reference and `driver` as a plain pointer, so both must outlive
    // it. With markFailed false it cancels the coupon and says nothing.
    return [driver, refuse = std::move(refuse), &mark](bool markFailed) {
        if (driver)
            ui::runGuarded([&] { driver->cancelCoupon(); });
        if (markFailed)
            refuse(pos::markRefusal(mark));
    };
}

} // namespace restaurant::internal
