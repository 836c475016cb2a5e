#pragma once
// The sale's coupon as every counter ends it: the close on the fiscal
// printer, and after a stop the question whether a coupon whose close was
// asked did close (the printer's status, else its coupon number, else the
// cashier).
#include <QString>
#include <functional>

namespace fiscal {
struct CouponClose;
class FiscalDriver;
}
namespace shell {
class HubContext;
}

namespace pos {

// How a trade's counter closes its coupon.
struct CouponCloseRules {
    // The driver the coupon was opened on; the fiscal session's when none.
    fiscal::FiscalDriver* driver = nullptr;
};

// The question each counter asks while the fiscal printer does not answer.
struct PrinterQuestion {
    QString text;
    QString caption;
};
inline const PrinterQuestion shopPrinterQuestion{QStringLiteral("IMPRESSORA FISCAL NÃO RESPONDE, TENTAR NOVAMENTE? SIM ou NÃO"),
                                                 QStringLiteral("RESPONDA")};
inline const PrinterQuestion restaurantPrinterQuestion{
    QStringLiteral("Impressora Fiscal não responde, tentar novamente ? Sim ou Não"), QStringLiteral("Responda-me")};

// Whether the fiscal printer answers before a coupon is opened or closed:
// while it does not the cashier is asked to try again; false when they give
// up.
bool waitForPrinter(shell::HubContext& hub, const PrinterQuestion& question = shopPrinterQuestion);

// Closes the open coupon. True with nothing done when no fiscal printer is
// configured; false when no driver runs for the configured model or it has
// no close of its own (no coupon was opened on it), and when the printer
// refused (its message shown). The Elgin IF 500's port is opened around the
// close.
bool closeCoupon(shell::HubContext& hub, const fiscal::CouponClose& close, const CouponCloseRules& rules = {});

// The number of the coupon open on the fiscal printer, which the sale's
// record names: the session's, asked of the printer when the session keeps
// none; empty without a session or when the printer gives no whole number
// above zero.
QString openCouponNumber();

enum class CouponEnd { Closed, Open, Unknown };

// Whether the coupon numbered `coupon` closed: Closed without a fiscal
// printer configured; else the printer's status, else its coupon number (a
// later one means it closed); Unknown when neither tells. `status`, when
// given, receives the printer's status itself (1 open, 0 closed, -1 no
// answer or no driver).
CouponEnd couponEnd(shell::HubContext& hub, const QString& coupon, int* status = nullptr);

// The end of a close that failed for the coupon numbered `coupon` of
// `what` ("da Venda [000123]"): Closed when the printer says it closed after
// all; Open when the printer answers, its refusal being its word (the coupon
// left for another try); Unknown while it answers nothing, the cashier then
// told that the sale stays kept as it is and that `key` pressed again, or
// the next opening, asks whether the coupon printed to its end.
CouponEnd failedCloseEnd(shell::HubContext& hub, const QString& coupon, const QString& what,
                         const QString& key = QStringLiteral("F2"));

// The cashier's answer where the printer cannot tell: whether the coupon
// `coupon` of `what` ("da Venda [000123]") printed to its end, with its
// payment (the question on yellow when `highlight`).
bool cashierSaysClosed(const QString& coupon, const QString& what, bool highlight = false);

// A coupon an earlier run left open on the printer, cancelled at the
// counter's opening by `cancel` (true when the printer cancelled it): the
// cashier is told its number, its amount (as the printer gives them) and
// why. False when it was not cancelled.
bool cancelCouponLeftOpen(shell::HubContext& hub, const std::function<bool()>& cancel);

} // namespace pos
