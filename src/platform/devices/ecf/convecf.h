#pragma once
// The Sweda library's calls (CONVECF) as a table of functions, bound here to
// the simulated printer. Texts are Windows-1252 character buffers; output
// buffers are lent by the caller at the widths noted and filled with blanks.
// Return codes: 1 success, 0 no communication, -1 a command the printer did
// not execute, -2 a bad parameter, -3 a register not programmed, -24 a
// payment form not programmed. Quantities of type "F" are thousandths
// ("250" is 0,25); the registers are the rates' numbers ("01"), their
// four-digit rates, and "I", "F", "N". The extended code of
// ECF_RetornoImpressoraMFD: 0 none, 1 command invalid, 7 coupon open, 11
// paper out, 63 blocked by the day's Z, 66 waiting for a Z.

namespace ecf {

struct ConvEcf {
    int (*ECF_AbrePortaSerial)();
    int (*ECF_FechaPortaSerial)();
    int (*ECF_DataHoraImpressora)(char* date, char* time);  // 6, 6
    int (*ECF_NumeroCupom)(char* number);                   // 6
    int (*ECF_NumeroSerieMFD)(char* serial);                // 20
    int (*ECF_AbreCupomMFD)(const char* document, const char* name, const char* address);
    int (*ECF_VendeItem)(const char* code, const char* description, const char* reg, const char* quantityType,
                         const char* quantity, int decimals, const char* unitPrice, const char* discountType,
                         const char* discount);
    int (*ECF_CancelaItemGenerico)(const char* number);
    int (*ECF_CancelaCupomMFD)(const char* cpf, const char* name, const char* address);
    int (*ECF_VerificaEstadoImpressora)(int& ack, int& st1, int& st2);
    int (*ECF_HabilitaDesabilitaRetornoEstendidoMFD)(const char* flag);
    int (*ECF_IniciaFechamentoCupomMFD)(const char* kind, const char* type, const char* surcharge,
                                        const char* discount);
    int (*ECF_EfetuaFormaPagamento)(const char* form, const char* value);
    int (*ECF_EfetuaFormaPagamentoMFD)(const char* form, const char* value, const char* installments,
                                       const char* description);
    int (*ECF_TerminaFechamentoCupom)(const char* message);
    int (*ECF_AcionaGaveta)();
    int (*ECF_RetornoImpressora)(int& ack, int& st1, int& st2);
    int (*ECF_RetornoImpressoraMFD)(int& ack, int& st1, int& st2, int& extended);
    int (*ECF_VerificaImpressoraLigada)();
    int (*ECF_LeituraX)();
    int (*ECF_ReducaoZ)(const char* date, const char* time);
    int (*ECF_AberturaDoDia)(const char* value, const char* form);
    int (*ECF_LeituraMemoriaFiscalData)(const char* first, const char* last);
    int (*ECF_LeituraMemoriaFiscalReducao)(const char* first, const char* last);
    int (*ECF_LeituraMemoriaFiscalSerialDataMFD)(const char* first, const char* last, const char* flag);
    int (*ECF_LeituraMemoriaFiscalSerialReducaoMFD)(const char* first, const char* last, const char* flag);
    int (*ECF_RelatorioTipo60Analitico)();
    int (*ECF_RelatorioTipo60Mestre)();
    int (*ECF_MapaResumoMFD)();
    int (*ECF_Suprimento)(const char* value, const char* form);
    int (*ECF_Sangria)(const char* value);
    int (*ECF_AbreComprovanteNaoFiscalVinculado)(const char* form, const char* value, const char* coupon);
    int (*ECF_UsaComprovanteNaoFiscalVinculadoTEF)(const char* text);
    int (*ECF_FechaComprovanteNaoFiscalVinculado)();
    int (*ECF_EstornoNaoFiscalVinculadoMFD)(const char* cpf, const char* name, const char* address);
    int (*ECF_AbreRelatorioGerencial)();
    int (*ECF_EnviarTextoCNF)(const char* text);
    int (*ECF_RelatorioGerencial)(const char* text);
    int (*ECF_RelatorioGerencialTEF)(const char* text);
    int (*ECF_FechaRelatorioGerencial)();
    int (*ECF_AutenticacaoMFD)(const char* lines, const char* text);
    int (*ECF_VersaoFirmware)(char* version);                                           // 4
    int (*ECF_MarcaModeloTipoImpressoraMFD)(char* brand, char* model, char* type);     // 15, 20, 7
    int (*ECF_NumeroIntervencoes)(char* count);                                         // 4
    int (*ECF_NumeroReducoes)(char* count);                                             // 4
    int (*ECF_COO)(char* first, char* last);                                            // 6, 6
    int (*ECF_GrandeTotal)(char* gt);                                                   // 18
    int (*ECF_CNPJMFD)(char* cnpj);                                                     // 20
    int (*ECF_InscricaoEstadualMFD)(char* ie);                                          // 20
    // The payment forms programmed, names separated by commas (340), and
    // the programming of one form ("1": it takes a linked voucher).
    int (*ECF_VerificaFormasPagamento)(char* forms);
    int (*ECF_ProgramaFormaPagamentoMFD)(const char* form, const char* linkable);
};

const ConvEcf& convEcf();

} // namespace ecf
