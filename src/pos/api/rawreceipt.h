#pragma once
// The counter's raw roll receipts, for the other counters that print theirs
// the same way: the raw printer (one job per document, a printer that fails
// shown once and audited), the column helpers the layouts are written with
// (pos::receipt::C, L, R, N, plain ...), and the roll layouts over a
// document read without a counter.
#include "pos/api/rollprinter.h"
#include "pos/api/receiptdocument.h"
#include "pos/api/rolls.h"

namespace pos {

using RawReceiptPrinter = internal::RawReceiptPrinter;
namespace receipt = internal::receipt;
using ReceiptDocument = internal::ReceiptDocument;
using internal::readReceiptRows;
using internal::ImprimirBobina12cm;
using internal::ImprimirBobina12cmSemBarra;

} // namespace pos
