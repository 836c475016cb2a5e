#pragma once
// The Urano thermal library's calls (DllG2) as a table of functions, bound
// here to the simulated printer. The library has one named-command
// interface: a handle from DLLG2_IniciaDriver (the digits of the port's
// name, 0 when it has none; -1 for an empty name), a parameter list
// (cleared, then named parameters added: name, value text, type), a command
// executed by its name, then the error code, its name and circumstance, and
// the command's named results.
//
// DLLG2_ExecutaComando returns 0 when the command was done, else its error
// code, one of the printer's extended codes (platform/devices/ecf/extcodes.h),
// which DLLG2_ObtemCodErro repeats; the circumstance of a printer that does
// not answer is "Sem sinal de CTS". A parameter named twice counts with its
// last value.
//
// Values: amounts, prices and quantities with a decimal comma ("1234,50",
// a minus sign for a discount); registers (CodAliquota) "00" to "15" the
// programmed rates in order, "-2" substituted, "-3" exempt, "-4" untaxed;
// payment codes name the programmed forms from 1; non-fiscal code "01" is a
// withdrawal, any other a supply.
//
// Results, as DLLG2_ObtemRetornos gives them: "ValorData=#dd/mm/yyyy#",
// "ValorHora=#hh:mm:ss#", "ValorInteiro=" and the number, "ValorMoeda=" and
// the amount ("1234,50"), "ValorTexto=" and the text, "PercentualAliquota="
// and the rate ("18,00"). DLLG2_Retorno writes one named result's value
// into the caller's field and returns 0, or 1 when there is none.
// "DadosUltimaReducaoZ": the date (10), CRZ (4), COO (6), "0", then the
// day's cancellations in hundredths (13 digits).

namespace ecf {

struct DllG2 {
    int (*DLLG2_IniciaDriver)(const char* port);
    int (*DLLG2_LimpaParams)(int handle);
    int (*DLLG2_AdicionaParam)(int handle, const char* name, const char* value, int type);
    int (*DLLG2_ExecutaComando)(int handle, const char* command);
    int (*DLLG2_ObtemCodErro)(int handle);
    // The texts below are written into the field when one is given (at
    // most size characters) and returned; the returned text lives until
    // the next call of the same function.
    const char* (*DLLG2_ObtemNomeErro)(int handle, char* field, int size);
    const char* (*DLLG2_ObtemCircunstancia)(int handle, char* field, int size);
    const char* (*DLLG2_ObtemRetornos)(int handle, char* field, int size);
    int (*DLLG2_Retorno)(int handle, int index, const char* name, int kind, char* field, int size);
};

const DllG2& dllG2();

} // namespace ecf
