#pragma once
// The counter's raw roll receipts, for the other counters that print theirs
// the same way: the raw printer (one job per document, a printer that fails
// shown once and audited) and the column helpers the layouts are written
// with (pos::receipt::C, L, R, N, plain ...).
#include "pos/receipts/rawreceipt.h"

namespace pos {

using RawReceiptPrinter = internal::RawReceiptPrinter;
namespace receipt = internal::receipt;

} // namespace pos
