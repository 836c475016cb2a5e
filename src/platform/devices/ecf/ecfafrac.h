#pragma once
// The Elgin IF library's calls (ECFAFRAC) as a table of functions, bound
// here to the simulated printer. Every argument is a NUL-terminated text;
// every call returns 0 for success, else the code that AFRAC_PegarCodigoErro
// then explains: 1 no communication, 2 a bad parameter, 3 a register not
// programmed, 4 a document in the wrong state, 5 paper out, 6 paid less
// than the total, 7 a payment form not programmed, 8 the day closed or a Z
// pending, 9 anything else refused.
//
// Amounts and quantities carry a decimal point ("12.50"). Registers are "M"
// and the rate's number ("M01"), "MF00", "MI00" and "MN00". Payment indexes
// name the programmed forms from 1 ("01"); without an index, the form's
// name does. Information items: "02" the
// serial number, "17" the date and time "dd/mm/yyyy hh:mm:ss", "023" the
// coupon number (six digits).

namespace ecf {

struct EcfAfrac {
    int (*AFRAC_AbrirPorta)(const char* port);
    int (*AFRAC_FecharPorta)();
    int (*AFRAC_AbrirCupom)();
    int (*AFRAC_CancelarCupom)();
    int (*AFRAC_AbrirGaveta)();
    int (*AFRAC_LeituraX)();
    int (*AFRAC_AbrirNaoFiscalNaoVinculado)();
    int (*AFRAC_VenderItem)(const char* code, const char* description, const char* quantity, const char* unitPrice,
                            const char* flag1, const char* flag2, const char* discount, const char* surcharge,
                            const char* reg, const char* unit, const char* flag3);
    int (*AFRAC_CancelarItem)(const char* number);
    int (*AFRAC_AcrescimoDescontoCupom)(const char* kind, const char* flag, const char* value, const char* label);
    int (*AFRAC_FecharAcrescimoDesconto)(const char* discount, const char* surcharge, const char* both);
    int (*AFRAC_FormaPagamento)(const char* name, const char* index, const char* value, const char* description);
    int (*AFRAC_FecharCupom)(const char* flag1, const char* flag2);
    int (*AFRAC_ReducaoZ)(const char* date);
    int (*AFRAC_LerInformacaoImpressora)(const char* item, char* answer);  // 301
    int (*AFRAC_EmitirLeituraMemoriaFiscal)(const char* kind, const char* first, const char* last);
    int (*AFRAC_GravarLeituraMemoriaFiscal)(const char* kind, const char* first, const char* last, const char* file);
    int (*AFRAC_RegistrarNaoFiscal)(const char* code, const char* value, const char* description);
    int (*AFRAC_PegarCodigoErro)(char* code, char* text, char* third);  // 6, 81, 7
};

const EcfAfrac& ecfAfrac();

} // namespace ecf
