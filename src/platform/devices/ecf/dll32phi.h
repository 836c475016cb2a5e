#pragma once
// The Schalter library's calls (dll32phi) as a table of functions, bound
// here to the simulated printer. Texts are Windows-1252; every call returns
// 0 for success, else 1 no communication, 2 a bad parameter, 3 a register
// not programmed, 4 a document in the wrong state, 5 paper out, 6 paid less
// than the total, 7 a payment form not programmed, 8 the day closed or a Z
// pending, 9 anything else refused.
//
// The status functions answer texts read by position (from 1):
// - coupon status: 1-5 flags ("00000", "00001" with a coupon open), 6-11 the
//   COO of the open coupon or of the next one, 12-17 the clock hhmmss,
//   18-25 the date dd/mm/yy; after a failure "Erro: " and the code in 7-9;
// - printer status: 3-5 "000" ready, "100" paper low, "200" paper out;
// - equipment status: 1-29 the maker and model, 30-38 the serial number.
//
// ecfImpCab prints the header of the next document: the first item sold
// then opens the coupon, ecfVendaItem78 makes a supply or withdrawal.
// Quantities are an integer part and decimal digits; prices, discounts and
// payments are digits in hundredths (blanks after them are ignored); tax
// indexes count the programmed rates from 1, 0 is exempt. Payment codes
// name the programmed forms from 1 ("01"); 0 is the cash form.

namespace ecf {

struct Dll32Phi {
    const char* (*ecfStatusEquipo)();
    const char* (*ecfStatusCupom)(int& kind);
    const char* (*ecfStatusImp)();
    int (*ecfImpCab)(int kind);
    int (*ecfVenda_Item)(const char* code, const char* description, const char* quantity, const char* decimals,
                         const char* price, int taxIndex);
    int (*ecfVendaItem3d)(const char* code, const char* description, const char* quantity, const char* price,
                          int taxIndex, const char* unit, const char* decimals);
    int (*ecfDescItem)(int kind, const char* label, const char* value);
    int (*ecfCancItemDef)(const char* item, const char* code);
    int (*ecfCancAcresDescSubTotal)(int cancel, int kind, const char* label, const char* value);
    int (*ecfPagamento)(int kind, const char* code, const char* value, int width);
    int (*ecfImpLinha)(const char* line);
    int (*ecfAbreGaveta)();
    int (*ecfFimTrans)(const char* operatorName);
    int (*ecfLineFeed)(int kind, int lines);
    int (*ecfVendaItem78)(const char* purpose, const char* value, int kind);
    // The X reading (its text is printed on it).
    int (*ecfLeituraX)(const char* text);
    // The fiscal-memory reading: kind 1 by dates ("ddmmyy"), 2 by the
    // reductions first and last; the printer also writes it to the file.
    int (*ecfLeitMemFisc)(int kind, const char* first, const char* last, int firstZ, int lastZ,
                          const char* file);
    // The Z reduction (the operator's name is printed on it).
    int (*ecfReducaoZ)(const char* operatorName);
    // Cancels the last fiscal document (a closed coupon).
    int (*ecfCancDoc)(const char* operatorName);
    // Cancels the sale in progress (the open coupon, or a header printed
    // for one).
    int (*ecfCancVenda)(const char* operatorName);
};

const Dll32Phi& dll32phi();

} // namespace ecf
