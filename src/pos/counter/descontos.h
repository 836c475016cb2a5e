#pragma once
// Discounts and surcharges of one item in the item edit panel: the percent
// and the value of each pair kept consistent, a discount that reaches the
// item's value refused, and a discount above the company's maximum released
// by a supervisor.
class QFrame;
class QLineEdit;

namespace pos::internal {

class TBalcao;

// The item edit panel and its discount and surcharge fields.
struct ItemEditFields {
    QFrame* panel;
    QLineEdit* DescontoP;
    QLineEdit* DescontoR;
    QLineEdit* AcrescimoP;
    QLineEdit* AcrescimoR;
    QLineEdit* AcrescimoTotal;
};

// Wires the exits of the discount and surcharge fields, their decimal comma
// and their Enter order through to the row surcharge (once, at creation).
void installDiscountRules(TBalcao& counter, const ItemEditFields& fields);

// Enter in AcrescimoTotal: the surcharge spread over the unit price, then
// the panel confirmed.
void AcrescimoTotalEnter(TBalcao& counter, const ItemEditFields& fields);

} // namespace pos::internal
