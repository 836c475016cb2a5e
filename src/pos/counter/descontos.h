#pragma once
// Discounts and surcharges of one item in the item edit panel: the percent
// and the value of each pair kept consistent, a discount that reaches the
// item's value refused, and a discount above the company's maximum released
// by a supervisor.
namespace pos::internal {

class TBalcao;

// Wires the exits of the discount and surcharge fields and the Enter of the
// row surcharge (once, at creation).
void installDiscountRules(TBalcao& counter);

// The field exits; a refusal ends them quietly.
void DescontoPExit(TBalcao& counter);
void DescontoRExit(TBalcao& counter);
void AcrescimoPExit(TBalcao& counter);
// Enter in AcrescimoTotal: the surcharge spread over the unit price, then
// the panel confirmed.
void AcrescimoTotalEnter(TBalcao& counter);

} // namespace pos::internal
