#pragma once
// A line's discount and surcharge as the item panel (F10) takes them, one
// routine for every counter: the percent and the value of the discount kept
// consistent on the unit price, a discount that reaches the price refused,
// one above the maximum released by a supervisor, the surcharge on each unit
// cut to the money decimals. Where the counters differ is a rule.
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

// The panel: the line's code, quantity, description and total (null where
// the panel shows none) over its discount and surcharge fields.
struct LineDiscountPanel {
    QLineEdit* code;
    QLineEdit* quantity;
    QLineEdit* product;
    QLineEdit* total;
    LineDiscountFields fields;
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
};

// F10: the panel opened on the current line, taken out of the sale's total
// while it is worked on, or, with a fiscal printer, on a new line whose code
// is typed first. False when the sale has no line for it (the cashier told).
bool openLineDiscount(const LineDiscountFaces& counter, bool fiscalPrinter, const LineDiscountPanel& panel,
                      const LineDiscountRules& rules);

// The text of each field taken on the current row of the sale, the other
// field of its pair following it. False: refused, the cashier told; a
// discount the supervisor did not release is back at 0.
bool takeLineDiscountPercent(const LineDiscountFaces& counter, const LineDiscountFields& fields,
                             const LineDiscountRules& rules);
bool takeLineDiscountValue(const LineDiscountFaces& counter, const LineDiscountFields& fields,
                           const LineDiscountRules& rules);
void takeLineSurchargePercent(const LineDiscountFaces& counter, const LineDiscountFields& fields,
                              const LineDiscountRules& rules);

} // namespace pos
