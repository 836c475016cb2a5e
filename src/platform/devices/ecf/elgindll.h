#pragma once
// The Elgin thermal library's calls (Elgin.DLL, the FI family) as a table
// of functions, bound here to the simulated printer. Texts are
// NUL-terminated Windows-1252; output buffers are lent by the caller at the
// widths noted. Every call returns 1 for success, else one of the printer's
// extended codes (platform/devices/ecf/extcodes.h): 15013 no communication,
// 8017 paid less than the total, 8014 a payment form not programmed, 8005 a
// register not programmed, 8000 a command out of sequence, 15009 a Z
// pending, 15007 the day closed ...; Elgin_RetornoImpressora tells the last
// one with its text.
//
// Registers: "00" to "19" the programmed rates in order, "-2" substituted,
// "-3" exempt, "-4" untaxed. Quantities and amounts are decimal texts
// ("1,5", "1.234,50"); the fourth field of Elgin_VendeItem is the unit.
// Payment codes name the programmed forms from 1 ("01"); 0 and the negative
// codes name the cash form.

namespace ecf {

struct ElginDll {
    int (*Elgin_AbrePortaSerial)();
    int (*Elgin_FechaPortaSerial)();
    int (*Elgin_AbreCupomMFD)(const char* document, const char* name, const char* address);
    int (*Elgin_VendeItem)(const char* code, const char* description, const char* reg, const char* unit,
                           const char* quantity, int decimals, const char* unitPrice, const char* discountType,
                           const char* discount);
    int (*Elgin_CancelaItemGenerico)(const char* number);
    int (*Elgin_CancelaCupom)();
    int (*Elgin_DataHoraImpressora)(char* date, char* time);  // 6, 6
    int (*Elgin_NumeroSerie)(char* serial);                   // 20
    int (*Elgin_NumeroCupom)(char* number);                   // 6
    int (*Elgin_LeituraX)();
    int (*Elgin_ReducaoZ)(const char* date, const char* time);
    int (*Elgin_AberturaDoDia)(const char* value, const char* form);
    int (*Elgin_Sangria)(const char* value);
    int (*Elgin_Suprimento)(const char* value, const char* form);
    int (*Elgin_AcionaGaveta)();
    int (*Elgin_Autenticacao)();
    int (*Elgin_AbreComprovanteNaoFiscalVinculadoMFD)(const char* form, const char* value, const char* coupon,
                                                      const char* cpf, const char* name, const char* address);
    int (*Elgin_UsaComprovanteNaoFiscalVinculado)(const char* text);
    int (*Elgin_FechaComprovanteNaoFiscalVinculado)();
    int (*Elgin_AbreRelatorioGerencialMFD)(const char* index);
    int (*Elgin_FechaRelatorioGerencial)();
    int (*Elgin_NomeiaRelatorioGerencialMFD)(const char* index, const char* name);
    int (*Elgin_LeituraMemoriaFiscalData)(const char* first, const char* last, const char* output);
    int (*Elgin_LeituraMemoriaFiscalReducao)(const char* first, const char* last, const char* output);
    int (*Elgin_RelatorioTipo60AnaliticoMFD)();
    int (*Elgin_RelatorioTipo60Mestre)();
    int (*Elgin_MapaResumoMFD)();
    int (*Elgin_RetornoAliquotas)(char* rates);  // 79
    int (*Elgin_VerificaImpressoraLigada)();
    int (*Elgin_RetornoImpressora)(int& error, char* text);  // text: 200
    int (*Elgin_AcrescimoDescontoSubtotalMFD)(const char* kind, const char* type, const char* value);
    int (*Elgin_EfetuaFormaPagamentoMFD)(const char* form, const char* value, const char* installments,
                                         const char* description);
    int (*Elgin_ProgramaOperador)(const char* name);
    int (*Elgin_TerminaFechamentoCupom)(const char* message);
};

const ElginDll& elginDll();

} // namespace ecf
