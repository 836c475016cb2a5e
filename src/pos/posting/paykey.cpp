// The end of every counter's pay key: the mark before the printer's close,
// the close, the mark of the posting, the one post.
#include "pos/api/paykey.h"
#include "pos/api/coupon.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/text.h"
#include "data/posting.h"
#include "platform/db/crashpoint.h"
#include "platform/db/sqltext.h"
#include "platform/ui/color.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "tef/tef_api.h"
#include <QDir>
#include <QScopeGuard>

using namespace Qt::StringLiterals;

namespace pos {

// The visit hands the raw pointer in record_ to the mark.write for its type. The pointed record
// must therefore still exist when this runs.
bool KeptRecord::writeTo(const data::PendingMark& mark, const QString& phase, bool durable) const
{
    const auto durability = durable ? data::PendingMark::Durability::Durable : data::PendingMark::Durability::Kept;
    return std::visit([&](const auto* record) { return mark.write(*record, phase, durability); }, record_);
}

// The order is the protection here: the mark says closing before the printer is asked to close,
// and posting before the sale is stored. Whatever step is interrupted, the phase left in the mark
// tells settleCouponMark how far the payment got.
void finishPayKey(const PayKeyEnd& end)
{
    // markFailed is true when the closing mark could not be written and false when the printer
    // left the coupon open. The inner block ends the guard's scope, so the mark is gone before
    // quietAbort. The steps after each call rely on refuse not coming back.
    const auto refuse = [&](bool markFailed) {
        {
            // The mark goes once the trade has cancelled its coupon and
            // undone its cards (its refusal may end the event itself).
            const auto removeMark = qScopeGuard([&] { end.mark.remove(); });
            if (end.refused)
                end.refused(markFailed);
        }
        ui::quietAbort();
    };
    if (!end.kept.writeTo(end.mark, u"closing"_s, true))
        refuse(true);
    db::crashPoint("paykey.closing");
    if (end.close) {
        const CouponEnd closed = end.close().end;
        // An unknown answer may still mean a closed coupon, so nothing is cancelled and the mark
        // stays at closing for settleCouponMark to resolve.
        if (closed == CouponEnd::Unknown)
            ui::quietAbort();
        if (closed == CouponEnd::Open)
            refuse(false);
    }
    db::crashPoint("paykey.closed");
    // The answer is not looked at, because the coupon is already closed and the sale has to be
    // posted either way.
    end.kept.writeTo(end.mark, u"posting"_s, false);
    // A failed post leaves the mark in place, unlike refuse, since the coupon is closed and the
    // sale still has to be stored.
    if (end.post && !end.post())
        ui::quietAbort();
    if (end.afterCommit)
        end.afterCommit();
}

// False means the key stopped before the close. Later stops leave through quietAbort inside
// finishPayKey. An empty slot counts as passed, except layOut: without a record to keep there is
// nothing to mark, and the key stops.
bool runPayKey(const PayKeyFlow& flow)
{
    // A press while the cards are charged would start a second payment.
    if (tef::CardsCharging::active())
        return false;
    if (flow.pending && flow.pending())
        return false;
    db::crashPoint("paykey.pending");
    SaleInProgress sale;
    const auto step = [&](const std::function<bool(SaleInProgress&)>& slot, const char* after) {
        if (slot && !slot(sale))
            return false;
        db::crashPoint(after);
        return true;
    };
    const auto lines = [&] { return step(flow.couponLines, "paykey.couponLines"); };
    const auto cards = [&] {
        if (flow.cards) {
            // No value from the slot means no card to charge, and the key goes on as if the cards
            // had passed.
            if (const std::optional<PayCards> charged = flow.cards(sale)) {
                if (!chargeCards(flow.hub, charged->charge, charged->approved)) {
                    if (charged->refused)
                        charged->refused();
                    return false;
                }
                if (charged->charged)
                    charged->charged();
            }
        }
        db::crashPoint("paykey.cards");
        return true;
    };
    if (!step(flow.read, "paykey.read") || !step(flow.checks, "paykey.checks"))
        return false;
    // Each branch stops at its first refusal: with linesBeforeCards on, a failed line keeps the
    // cards from being charged; with it off, a refused card keeps the lines from being sent.
    if (flow.rules.linesBeforeCards ? !lines() || !cards() : !cards() || !lines())
        return false;
    if (!step(flow.number, "paykey.number"))
        return false;
    const std::optional<KeptRecord> kept = flow.layOut ? flow.layOut(sale) : std::nullopt;
    if (!kept)
        return false;
    db::crashPoint("paykey.layOut");
    finishPayKey({.mark = flow.mark,
                  .kept = *kept,
                  .close = [&]() -> PayKeyEnd::CloseAnswer {
                      // Starts true so that a sale without a plan coupon counts as closed. When
                      // close.then is set it receives this value and has the last word.
                      bool closed = true;
                      if (flow.close.coupon)
                          if (const std::optional<PlanCoupon> coupon = flow.close.coupon())
                              closed = closePlanCoupon(flow.hub, *coupon);
                      if (flow.close.then)
                          return flow.close.then(closed);
                      return closed;
                  },
                  .refused = flow.refused,
                  .post = flow.post,
                  .afterCommit = flow.afterCommit});
    return true;
}

// The sale is already stored when this runs, so false only reports that the local table missed it.
// The update has no where clause and sets every row of the table, whose name goes into the SQL
// unquoted.
bool recordLastSale(shell::HubContext& hub, const QString& numero, const QString& table, const QString& document,
                    const QString& fiscalKeys)
{
    if (hub.sql().ExecLocalSql(u"update "_s + table + u" set UltimaVenda="_s + db::quote(numero)))
        return true;
    // The counter keeps the sale as its last while it stays open; opened
    // again, it reads the earlier one, whose coupon is not the printer's
    // last, and F3 refuses.
    hub.auditLog().WriteAuditLog(u"Última Venda"_s, document + u" ["_s + numero + u"] lançada, mas não gravada como a última venda "_s
                                                        u"no banco de dados local da estação ("_s + table
                                                        + u"): aberto de novo, o Caixa não cancela o seu Cupom Fiscal com F3"_s);
    ui::ShowMessageBox(shell::withNickname(u"a "_s + document + u" ["_s + numero + u"] foi gravada, mas não foi possível gravá-la como a "_s
                                           u"última venda no banco de dados local da estação (tabela "_s + table
                                           + u"): quando o Caixa for aberto de novo, o F3 das Funções Fiscais ("_s
                                           + fiscalKeys + u") não cancelará o Cupom Fiscal desta "_s + document
                                           + u". Se for preciso cancelá-lo, tecle "_s
                                           + (fiscalKeys == u"F12"_s ? u"F12 e F3"_s : u"F3 nas Funções Fiscais ("_s + fiscalKeys + u')')
                                           + u" antes de fechar o Caixa, e "_s
                                             u"verifique o banco de dados local da estação !!!"_s),
                       u"Atenção"_s, u"OK"_s, 0, ui::clRed);
    return false;
}

// The text says the coupon was not closed and nothing was stored, which holds only when the
// closing mark itself failed.
QString markRefusal(const data::PendingMark& mark)
{
    return u"não foi possível gravar a marca do pagamento em ["_s + QDir::toNativeSeparators(mark.path())
        + u"]: o Cupom Fiscal não foi fechado e nada foi gravado. Verifique o espaço e a permissão da pasta do "_s
          u"programa e tecle F2 de novo !!!"_s;
}

// True means the coupon is closed and the caller still has the kept sale to post; false means the
// coupon was given up and the mark removed. The cashier is asked only in the closing phase, when
// the printer cannot tell.
bool settleCouponMark(shell::HubContext& hub, const CouponMark& left)
{
    int status = -1;
    const CouponEnd end = couponEnd(hub, left.coupon, &status);
    bool closed = end == CouponEnd::Closed;
    if (left.phase == u"closing"_s && end == CouponEnd::Unknown)
        closed = cashierSaysClosed(left.coupon, u"da Venda ["_s + left.saleNumber + u"]"_s);
    // A mark at open is dropped whatever the printer answers, because finishPayKey asks for the
    // close only after writing closing.
    if (left.phase == u"open"_s || !closed) {
        // The coupon never closed: nothing was paid.
        if (left.cancel)
            left.cancel(status);
        // Removed after the cancel, so a cancel that ends the event leaves the mark for another
        // try.
        left.mark.remove();
        hub.auditLog().WriteAuditLog(u"Fiscal"_s, u"Cancelamento de Cupom Fiscal ["_s + left.coupon + u"] aberto da Venda ["_s
                                                      + left.saleNumber + u"], não fechado."_s);
        return false;
    }
    if (left.closed)
        left.closed();
    left.mark.write(left.kept, u"posting"_s, data::PendingMark::Durability::Kept);
    return true;
}

} // namespace pos
