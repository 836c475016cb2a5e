#pragma once
// A line's discount and surcharge as the item panel (F10) takes them, one
// routine for every counter: the percent and the value of the discount kept
// consistent on the unit price, a discount that reaches the price refused,
// one above the maximum released by a supervisor, the surcharge on each unit
// cut to the money decimals. Where the counters differ is a rule.
#include "pos/api/countercontext.h"
#include "platform/ui/color.h"
#include <QString>
#include <functional>

class QLineEdit;

namespace pos {

// The faces the panel asks of its counter; the shop's context gives both.
struct LineDiscountFaces {
    CounterSale& sale;
    CounterSetup& setup;
    LineDiscountFaces(CounterContext& counter) : sale(counter), setup(counter) {}
    LineDiscountFaces(CounterSale& s, CounterSetup& u) : sale(s), setup(u) {}
};

// The panel's discount and surcharge fields.
struct LineDiscountFields {
    QLineEdit* percent;
    QLineEdit* value;
    QLineEdit* surchargePercent;
    QLineEdit* surchargeValue;
};

// Where a counter's panel differs from the shop's (the defaults).
struct LineDiscountRules {
    // The maximum discount in per cent of the unit price; 0 or less: none.
    double maximum = 0;
    // The cashier's own right lets a discount above the maximum pass.
    bool unlimited = false;
    // The right of the user who releases a discount above the maximum.
    QString right = QStringLiteral("CaixaDesconto");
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
};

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
