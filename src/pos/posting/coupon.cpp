// The coupon close of every counter, and the look at a coupon a stop left.
#include "pos/api/coupon.h"
#include "fiscal/api/session.h"
#include "fiscal/api/traits.h"
#include "fiscal/fiscal_api.h"
#include "platform/ui/color.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "shell/cfg.h"
#include "shell/hub/context.h"
#include "shell/routines/text.h"

using namespace Qt::StringLiterals;

namespace pos {

// The number and the subtotal are read before the cancel runs, because the message at the end
// names the coupon that no longer stands. When cancel returns false the function returns false and
// shows nothing.
bool cancelCouponLeftOpen(shell::HubContext& hub, const std::function<bool()>& cancel)
{
    fiscal::FiscalSession* session = fiscal::currentSession();
    const QString number = openCouponNumber();
    std::optional<qint64> cents;
    // The subtotal only enriches the message: if it cannot be read, cents stays empty, the cancel
    // still goes ahead and the text leaves the value out.
    if (session && session->driver())
        ui::runGuarded([&] { cents = session->driver()->openSubtotal(); });
    if (!cancel())
        return false;
    QString coupon = u"o Cupom Fiscal"_s;
    if (!number.isEmpty())
        coupon += u" nº "_s + number;
    // The driver gives whole cents, so 12345 is divided into 123.45 for the text; a subtotal of
    // zero is not mentioned.
    if (cents && *cents > 0)
        coupon += u" de R$ "_s + shell::FormatNumberText(double(*cents) / 100, 2);
    ui::ShowMessageBox(shell::withNickname(coupon + u", que ficou aberto na impressora quando o programa parou antes do "_s
                                                    u"pagamento, foi cancelado: a venda dele não foi gravada. Lance os itens "_s
                                                    u"de novo !!!"_s),
                       u"Atenção"_s, u"OK"_s);
    return true;
}

bool waitForPrinter(shell::HubContext& hub, const PrinterQuestion& question)
{
    // The printer is tested again after each "SIM", and any other answer gives up with false. A
    // printer that is on at the first test asks nothing.
    while (!fiscal::IsFiscalPrinterOn(hub))
        if (ui::ShowMessageBox(question.text, question.caption, u"?"_s) != u"SIM"_s)
            return false;
    return true;
}

// A blank printer model returns true, since there is no coupon to close. False means that no
// driver was found, that the model's kind is None, or that the guarded close did not finish.
bool closeCoupon(shell::HubContext& hub, const fiscal::CouponClose& close, const CouponCloseRules& rules)
{
    const QString model = shell::cfg::text(hub.settings, shell::cfg::ImpressoraFiscal);
    if (model.trimmed().isEmpty())
        return true;
    const fiscal::CouponCloseKind kind = fiscal::printerTraits(model).couponClose;
    fiscal::FiscalSession* session = fiscal::currentSession();
    // A driver given in the rules wins over the session's, so a close can run without a session.
    fiscal::FiscalDriver* driver = rules.driver ? rules.driver : session ? session->driver() : nullptr;
    if (!driver || kind == fiscal::CouponCloseKind::None)
        return false;
    return ui::runGuarded([&] {
        // Only a PortAround model has its port opened before the driver's close and closed after
        // it; the other kinds go straight to the driver.
        if (kind == fiscal::CouponCloseKind::PortAround)
            fiscal::AbrePortaFiscal(hub, {});
        driver->closeCoupon(close);
        if (kind == fiscal::CouponCloseKind::PortAround)
            fiscal::FechaPortaFiscal(hub);
    });
}

QString openCouponNumber()
{
    fiscal::FiscalSession* session = fiscal::currentSession();
    if (!session)
        return {};
    // The printer is asked only when the session holds no number yet; the answer is then read back
    // from the session's state.
    if (session->state.NumeroCupom.trimmed().isEmpty() && session->driver())
        ui::runGuarded([&] { session->driver()->readCouponNumber(); });
    bool whole = false;
    const QString number = session->state.NumeroCupom.trimmed();
    // The text must be a whole number above zero and is returned as written: "000123" keeps its
    // zeros, while "0" and "12A" give an empty string.
    return number.toLongLong(&whole) > 0 && whole ? number : QString();
}

// The driver's own open flag decides first, and the coupon number is compared only when that flag
// stays negative.
CouponEnd couponEnd(shell::HubContext& hub, const QString& coupon, int* status)
{
    int open = -1;
    // It captures open by reference, so each return hands the caller the latest raw status, which
    // is still -1 when the printer was never asked or gave no answer.
    const auto answer = [&](CouponEnd end) {
        if (status)
            *status = open;
        return end;
    };
    if (shell::cfg::text(hub.settings, shell::cfg::ImpressoraFiscal).trimmed().isEmpty())
        return answer(CouponEnd::Closed);
    fiscal::FiscalSession* session = fiscal::currentSession();
    fiscal::FiscalDriver* driver = session ? session->driver() : nullptr;
    if (!driver)
        return answer(CouponEnd::Unknown);
    ui::runGuarded([&] { open = driver->couponOpen(); });
    if (open >= 0)
        return answer(open ? CouponEnd::Open : CouponEnd::Closed);
    // A printer already past this coupon must have ended it: with coupon 120, a reading of 121
    // means Closed, but 120 proves nothing and stays Unknown.
    const qlonglong number = coupon.trimmed().toLongLong();
    if (number > 0 && ui::runGuarded([&] { driver->readCouponNumber(); })
        && session->state.NumeroCupom.trimmed().toLongLong() > number)
        return answer(CouponEnd::Closed);
    return answer(CouponEnd::Unknown);
}

CouponEnd failedCloseEnd(shell::HubContext& hub, const QString& coupon, const QString& what, const QString& key)
{
    const CouponEnd end = couponEnd(hub, coupon);
    if (end != CouponEnd::Unknown)
        return end;
    // A printer that responds but could not tell the coupon's state is taken as holding it open;
    // the message below is left for a printer that does not respond.
    if (fiscal::IsFiscalPrinterOn(hub))
        return CouponEnd::Open;
    ui::ShowMessageBox(shell::withNickname(u"a Impressora Fiscal não informou se o Cupom Fiscal ["_s + coupon + u"] "_s + what
                                           + u" foi fechado: a Venda ficou guardada como está, nada foi desfeito. Verifique se a "_s
                                             u"impressora está ligada, com papel e cabo, e tecle "_s
                                           + key
                                           + u" de novo (ou abra o Caixa): será perguntado se o Cupom saiu impresso até o fim, "_s
                                             u"com o pagamento !!!"_s),
                       u"Atenção"_s, u"OK"_s, 0, ui::clRed);
    return CouponEnd::Unknown;
}

// Only "SIM" counts as closed, so any other answer is taken as not closed. The highlight changes
// the colour and nothing else.
bool cashierSaysClosed(const QString& coupon, const QString& what, bool highlight)
{
    return ui::ShowMessageBox(shell::withNickname(u"a Impressora Fiscal não informou se o Cupom Fiscal ["_s + coupon + u"] "_s
                                                  + what + u" foi fechado. O Cupom saiu impresso até o fim, com o pagamento?"_s),
                              u"Responda-me"_s, u"?"_s, 0, highlight ? ui::clYellow : ui::clBlack)
        == u"SIM"_s;
}

} // namespace pos
