#pragma once
// A line's discount and surcharge as the item panel (F10) takes them, one
// routine for every counter: the percent and the value of the discount kept
// consistent on the unit price, a discount that reaches the price refused,
// one above the maximum released by a supervisor, the surcharge on each unit
// or on the line. Where the counters differ is a rule.
#include "pos/api/linedeletion.h"
#include "platform/ui/color.h"
#include <QString>
#include <functional>

class QLineEdit;
class QWidget;

namespace pos {

// The panel asks its counter for the faces the line's deletion asks for.
using LineDiscountFaces = LineDeletionFaces;

// The panel's discount and surcharge fields.
struct LineDiscountFields {
    QLineEdit* percent;
    QLineEdit* value;
    QLineEdit* surchargePercent;
    QLineEdit* surchargeValue;
};

// The panel: the line's code, quantity, description, total and unit price
// (null where the panel shows none) over its discount and surcharge fields.
struct LineDiscountPanel {
    QLineEdit* code;
    QLineEdit* quantity;
    QLineEdit* product;
    QLineEdit* total;
    LineDiscountFields fields;
    QLineEdit* price = nullptr;
};

// Where the counters' panels differ (the defaults are the shop's).
struct LineDiscountRules {
    // The maximum discount in per cent of the unit price; 0 or less: none.
    double maximum = 0;
    // The cashier's own right lets a discount above the maximum pass.
    bool unlimited = false;
    // The right of the user who releases a discount above the maximum.
    QString right;
    // The typed text of a column ("DESCONTO", "VLDESCONTO", "ACRESCIMO")
    // taken into the row by the counter's field rules, which abort quietly
    // on a refusal; null: the number as typed.
    std::function<void(const QString& column, const QString& text)> take;
    // The kind and colour of the refusals' box.
    QString refusalKind = QStringLiteral("ERRO");
    ui::TColor refusalColour = ui::clRed;
    // The supervisor's release (caption, right key, detail); null: the
    // hub's, weighed against the releaser's own limit.
    std::function<bool(const QString&, const QString&, const QString&)> release;
    // With a fiscal printer the panel always opens on a new line (the
    // rental's), not only on an empty sale or past a line on the coupon.
    bool newLineOnPrinter = false;
    // Shows the panel, the focus on `field`.
    std::function<void(QWidget& field)> show;
    // The discount's value on each unit is cut to these decimals.
    int decimals = 2;
    // The percent that follows a value is cut to these decimals; 0: the
    // value's share of the price cut to two places (whole per cents).
    int valuePercentDecimals = 0;
    // A refused discount (not released, or reaching the price) leaves the
    // line as it was, not at 0 or at the percent typed.
    bool refusalKeepsLine = false;
    // The release's audit text by the discount's kind (true: the value);
    // null: the one naming the customer, the product and its price.
    std::function<QString(bool byValue)> releaseDetail;
    // The refusals of a percent and of a value that reach the price.
    QString percentRefusal = QStringLiteral(", o valor do desconto tem que ser menor que o valor do produto.");
    QString valueRefusal = QStringLiteral(", o valor do desconto tem que ser menor que o valor do produto !!!");
    // The surcharge is an amount for the whole line, not one on each unit.
    bool surchargeOnLine = false;
};

// The row the fields are taken on, current in `items` (null: the sale has
// no rows), with the hub and the customer the shop's release names.
struct LineDiscountLine {
    db::Query* items;
    shell::HubContext& hub;
    QString customer;
    LineDiscountLine(db::Query& rows, shell::HubContext& h) : items(&rows), hub(h) {}
    LineDiscountLine(const LineDiscountFaces& counter);
};

// The fields show the current row's own amounts, or nothing (a new line).
void showLineDiscountAmounts(db::Query* line, const LineDiscountFields& fields);

// F10: the panel opened on the current line, taken out of the sale's total
// while it is worked on, or, with a fiscal printer, on a new line whose code
// is typed first. False when the sale has no line for it (the cashier told).
bool openLineDiscount(const LineDiscountFaces& counter, bool fiscalPrinter, const LineDiscountPanel& panel,
                      const LineDiscountRules& rules);

// The text of each field taken on the current row of the sale, the other
// field of its pair following it. False: refused, the cashier told; a
// discount the supervisor did not release is back at 0 or as it was.
bool takeLineDiscountPercent(const LineDiscountLine& line, const LineDiscountFields& fields, const LineDiscountRules& rules);
bool takeLineDiscountValue(const LineDiscountLine& line, const LineDiscountFields& fields, const LineDiscountRules& rules);
void takeLineSurchargePercent(const LineDiscountLine& line, const LineDiscountFields& fields,
                              const LineDiscountRules& rules);
void takeLineSurchargeValue(const LineDiscountLine& line, const LineDiscountFields& fields, const LineDiscountRules& rules);
// The rule of whichever of the four fields `field` is (another: none).
bool takeLineDiscountField(const QWidget* field, const LineDiscountLine& line, const LineDiscountFields& fields,
                           const LineDiscountRules& rules);

} // namespace pos
