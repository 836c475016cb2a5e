#pragma once
// The receipt of the paper "BOBINA DIRETO NA IMPRESSORA": the document in
// 46 columns after a margin of 15, written to the local printer "LPT1" with
// CR LF line ends. Every counter prints it from this one layout; where the
// counters' receipts differ, the difference is a rule.
#include <QString>
#include <QStringList>

namespace pos::internal {

class RawReceiptPrinter;
struct ReceiptDocument;

struct DirectRollRules {
    // The unit price printed: the listed price less the line's discount
    // (the shop), or the listed price (the rental).
    bool netUnitPrice = true;
    // With a discount: the gross, the discount and what is to pay (the
    // shop), or the discount and what is to pay only (the rental).
    bool grossWithDiscount = true;
};

// The receipt's lines: `d` read and its counter's texts filled (seller,
// customer, clock, the payment slots).
QStringList directRollLines(const ReceiptDocument& d, const QString& title, const DirectRollRules& rules = {});

// The lines handed to "LPT1" (CR LF); false when they did not reach it.
bool printDirectRoll(RawReceiptPrinter& printer, const ReceiptDocument& d, const QString& title,
                     const DirectRollRules& rules = {});

} // namespace pos::internal

namespace pos {

using internal::DirectRollRules;
using internal::printDirectRoll;

} // namespace pos
