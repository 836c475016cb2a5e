#pragma once
// What a fiscal printer model is and does, as the other areas ask it: they
// ask `printerTraits(model)` and never spell a model's name. The traits come
// from the model table of the fiscal area; a name the table does not hold
// (or an empty one) has the traits of no printer: every answer no, every
// kind None.
#include <QString>
#include <QStringList>

namespace fiscal {

// The driver family that serves the model.
enum class PrinterFamily {
    None,
    Mp20,        // the MP20-FI
    Bema2,       // the MP20-FI 2
    Yanco,       // the Yanco library: the thermal Bematech models and the Yanco 8000
    Restaurant,  // the printer that keeps an account per table
    Daruma,
    ElginIf500,  // the IF 500 and the Mecaf
    ElginFit,
    UranoFit,
    Urano1Efc,
    Schalter,
    Sweda,
    Epson,
};

// How the model serves linked vouchers and management reports (the card
// vouchers of the till); None: it prints neither.
enum class VoucherKind { None, Yanco, Mp25, Mp20, Bema2, Sweda, Daruma, UranoFit, ElginFit, Epson };

// How the counter's management report (the dispatch note, the notes) goes
// to the printer: through the Bematech library's report calls, through the
// thermal models' report of their own, or not at all.
enum class ReportKind { None, BematechCalls, Thermal };

// How the counter closes its coupon: plainly, inside an opening and a
// closing of the port, or not at all (a model without a close of its own).
enum class CouponCloseKind { None, Plain, PortAround };

// How the model takes the buyer on the coupon's opening.
enum class CustomerKind { None, WithFantasia, WithoutFantasia };

// The line rules: how the counter's lines and the voucher lines go.
struct LineRules {
    // The width of an item's position when an item is cancelled on the
    // printer; 0: the counter cancels no item on it.
    int cancelPositionWidth = 0;
    // The paper is cut after each copy of a card voucher.
    bool cutsBetweenCopies = false;
    // An item's total is rounded the model's way (the sum of its parts).
    bool ownItemRounding = false;
};

// The coupon's opening and its item sale at the counter.
struct ItemRules {
    CustomerKind customer = CustomerKind::None;
    bool fantasiaAsName = false;       // the trade name stands for the name
    bool portAroundItem = false;       // the port opened and closed around each item
    bool portBeforeOpening = false;    // the port opened before the coupon's opening
    bool closesOpenDocuments = false;  // a voucher or report left open is closed first
    bool openingChecked = true;        // false: the driver stops the sale itself
    bool keepsClock = false;           // the clock timer keeps running
    bool keepsRowOnOpening = false;
};

struct PrinterTraits {
    PrinterFamily family = PrinterFamily::None;
    VoucherKind voucher = VoucherKind::None;
    ReportKind report = ReportKind::None;
    CouponCloseKind couponClose = CouponCloseKind::None;
    LineRules lines;
    ItemRules items;

    // The counter sells on it: its coupon, items and cancellations.
    bool counterSale = false;
    // What it can cancel: an item of the open coupon (the counter's lines).
    bool cancelsItems() const { return lines.cancelPositionWidth > 0; }
    // The card vouchers of the till are printed on it.
    bool printsCardVouchers = false;
    // The counter's payment vouchers (the instalments of a sale on credit)
    // go on it as a linked voucher.
    bool printsPaymentVouchers = false;
    // The dispatch note goes on it as a management report.
    bool printsDispatchNote = false;
    // The counter captures the record 60 after a reduction.
    bool capturesRecord60 = false;
    // Every payment form needs the printer's code of the form.
    bool needsPaymentFormCode = false;
    // The printer takes a discount of the coupon (an amount, or a percent)
    // on top of the items' own discounts; the others refuse it, and the
    // counter drops it.
    bool discountOverItemDiscounts = false;
    bool percentOverItemDiscounts = false;
    // The coupon's discount goes truncated to two decimals.
    bool truncatesCouponDiscount = false;
    // A coupon none of the forms pays is paid under the exchange form.
    bool paysExchangeForm = false;
    // The opening of a restaurant table is printed on it as a management
    // report, where the company's state asks for it.
    bool printsTableOpening = false;
    // The choice of the model in the configuration is stored at once and
    // ends the program (its library reads its settings only at start).
    bool restartsOnChoice = false;
    // The counter's till report on the printer (F7): whether the day's
    // totals are written into it, and whether it is printed, line by line
    // or as one text.
    struct TillReport {
        bool writesTotals = false;
        bool prints = false;
        bool byLine = false;
    } tillReport;
    // The MP20-FI's own ways (the one of its family that reprints the card
    // voucher of some networks and opens its port for a payment voucher).
    bool isMp20() const { return family == PrinterFamily::Mp20; }
};

// The traits of the configured model name.
const PrinterTraits& printerTraits(const QString& model);

// The counters that sell through the fiscal printer.
enum class Counter { Shop, Table, FastFood, Delivery, Rental, Forecourt, Workshop };

// How a sale at a counter gets its coupon on the configured model: no
// fiscal printer is configured (the sale goes without a coupon), through the
// model's driver, through the printer's own account of the table, or not at
// all: the counter then refuses the sale before anything is charged,
// printed or written, with `couponRefusal`.
enum class CouponWay { NoPrinter, Driver, TableAccount, Refused };
CouponWay couponWay(const QString& model, Counter counter);

// The refusal of a model that prints no coupon at the counter (after the
// nickname and its comma): it names the model, the counter and where
// another is chosen.
QString couponRefusal(const QString& model, Counter counter);
// The refusal of a sale whose model has a driver that this run has not
// started (after the nickname and its comma).
QString printerNotStarted(const QString& model);

// The model names the configuration offers, in its order (the last one
// empty: no fiscal printer).
QStringList configurableModels();

} // namespace fiscal
