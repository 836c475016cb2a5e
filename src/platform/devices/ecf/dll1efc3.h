#pragma once
// The Urano 1EFC library's calls (Dll1efc3) as a table of functions, bound
// here to the simulated printer. Every argument is a text; every call
// returns 33 for success, else a code of the library's list: 2 the library
// not started, 8 the printer off line, 36 a rate not loaded, 52 a command
// out of sequence, 53 no sale begun, 54 no payment, 83 no item to
// discount, 85 an item cancelled already, 87 paper out, 94 a payment form
// not available, 99 a bad quantity, 98 a bad unit price, 108 anything else
// refused, 124 the day closed, 92 a reduction pending.
//
// Quantities are decimal texts ("00001,5"); prices digits in hundredths;
// amounts digits in hundredths with blanks after them. Registers: "1" to
// "7" the programmed rates in order, "8" exempt, "9" substituted, "10"
// untaxed. Payment codes name the programmed forms from 1 ("01"); "00" is
// the cash form. LeRegistrador writes its answer into a field of 25
// characters: "25" the serial number, "26" the number (COO) of the last
// document, or of the coupon open, in six digits, "27" the date dd/mm/yyyy,
// "28" the time hh:mm:ss.
//
// A cash document is EmiteNaoVinculado, Pagamento with "1" and FechaCupom;
// a coupon ends with its payments, Propaganda and FechaCupom.

namespace ecf {

struct Dll1Efc3 {
    int (*InicializaDLL)(const char* port);
    int (*ImprimeCabecalho)();
    int (*VendaItem)(const char* code, const char* description, const char* quantity, const char* price,
                     const char* reg, const char* unit, const char* kind);
    int (*DescontoItem)(const char* kind, const char* label, const char* value);
    int (*CancelaItem)(const char* dots, const char* number);
    int (*CancelaVenda)(const char* kind);
    int (*DescontoSubtotal)(const char* kind, const char* label, const char* value);
    int (*Pagamento)(const char* code, const char* text, const char* value, const char* kind);
    int (*Propaganda)(const char* kind, const char* text);
    int (*FechaCupom)(const char* operatorName);
    int (*AbreGaveta)();
    int (*AvancaLinhas)(const char* lines);
    int (*EmiteNaoVinculado)(const char* index, const char* description, const char* value);
    int (*LeRegistrador)(const char* reg, char* answer);  // 25
    // "0" the X reading, "1" the Z reduction.
    int (*Relatorio_XZ)(const char* kind);
    // The fiscal-memory reading: kind "0" by dates ("ddmmyy"), "1" by
    // reductions.
    int (*LeituraMF)(const char* kind, const char* first, const char* last, int output);
    // Cancels the last coupon ("1") with the operator's name.
    int (*CancelaCupom)(const char* kind, const char* operatorName);
};

const Dll1Efc3& dll1efc3();

} // namespace ecf
