#pragma once
// The Bematech library's calls (BEMAFI32, and BemaMFD2's register-E file)
// as a table of functions, so that the real library could be bound in its
// place; here the table is bound to the simulated printer. Texts are
// Windows-1252 character buffers; output buffers are lent by the caller at
// the widths noted and filled with blanks. Return codes: 1 success, 0 no
// communication, negative codes for the library's own errors; a printer
// refusal returns 1 and shows in the status values (acknowledgement 6 and
// bit 0 of the second status: command not executed).

namespace ecf {

struct Bemafi32 {
    int (*Bematech_FI_AbreCupom)(const char* document);
    int (*Bematech_FI_AbreCupomMFD)(const char* document, const char* name, const char* address);
    int (*Bematech_FI_UsaUnidadeMedida)(const char* unit);
    int (*Bematech_FI_VendeItem)(const char* code, const char* description, const char* reg,
                                 const char* quantityType, const char* quantity, int decimals,
                                 const char* unitPrice, const char* discountType, const char* discount);
    int (*Bematech_FI_CancelaItemGenerico)(const char* number);
    int (*Bematech_FI_CancelaCupom)();
    int (*Bematech_FI_IniciaFechamentoCupom)(const char* kind, const char* type, const char* value);
    int (*Bematech_FI_IniciaFechamentoCupomMFD)(const char* kind, const char* type, const char* surcharge,
                                                const char* discount);
    int (*Bematech_FI_EfetuaFormaPagamento)(const char* form, const char* value);
    int (*Bematech_FI_TerminaFechamentoCupom)(const char* message);

    int (*Bematech_FI_RetornoImpressora)(int& ack, int& st1, int& st2);
    int (*Bematech_FI_RetornoImpressoraMFD)(int& ack, int& st1, int& st2, int& st3);
    int (*Bematech_FI_VerificaEstadoImpressora)(int& ack, int& st1, int& st2);
    int (*Bematech_FI_VerificaImpressoraLigada)();
    int (*Bematech_FI_HabilitaDesabilitaRetornoEstendidoMFD)(const char* flag);

    int (*Bematech_FI_NumeroSerie)(char* serial);              // 15
    int (*Bematech_FI_NumeroSerieMFD)(char* serial);           // 20
    int (*Bematech_FI_NumeroCupom)(char* number);              // 6
    int (*Bematech_FI_DataHoraImpressora)(char* date, char* time);  // 6, 6
    int (*Bematech_FI_MarcaModeloTipoImpressoraMFD)(char* brand, char* model, char* type);  // 15, 20, 7
    int (*Bematech_FI_CNPJMFD)(char* cnpj);                    // 20
    int (*Bematech_FI_InscricaoEstadualMFD)(char* ie);         // 20
    int (*Bematech_FI_VersaoFirmware)(char* version);          // 4
    int (*Bematech_FI_GrandeTotal)(char* gt);                  // 18 digits, in cents
    int (*Bematech_FI_DataHoraGravacaoSWBasicoMFD)(char* moment, char* mfAdicional);  // 20, 1
    int (*Bematech_FI_DadosUltimaReducaoMFD)(char* data);      // 1278
    int (*Bematech_FI_RetornoAliquotas)(char* rates);          // 79
    int (*Bematech_FI_ProgramaIdAplicativoMFD)(const char* name);

    int (*Bematech_FI_LeituraX)();
    int (*Bematech_FI_ReducaoZ)(const char* date, const char* time);
    int (*Bematech_FI_AberturaDoDia)(const char* value, const char* form);
    int (*Bematech_FI_LeituraMemoriaFiscalData)(const char* first, const char* last);
    int (*Bematech_FI_LeituraMemoriaFiscalReducao)(const char* first, const char* last);
    int (*Bematech_FI_LeituraMemoriaFiscalSerialDataMFD)(const char* first, const char* last, const char* flag);
    int (*Bematech_FI_LeituraMemoriaFiscalSerialReducaoMFD)(const char* first, const char* last, const char* flag);
    int (*Bematech_FI_RelatorioTipo60Analitico)();
    int (*Bematech_FI_RelatorioTipo60Mestre)();
    int (*Bematech_FI_MapaResumoMFD)();

    int (*Bematech_FI_Suprimento)(const char* value, const char* form);
    int (*Bematech_FI_Sangria)(const char* value);
    int (*Bematech_FI_AbreComprovanteNaoFiscalVinculadoMFD)(const char* form, const char* value, const char* coupon,
                                                            const char* cpf, const char* name, const char* address);
    int (*Bematech_FI_UsaComprovanteNaoFiscalVinculado)(const char* text);
    int (*Bematech_FI_FechaComprovanteNaoFiscalVinculado)();
    int (*Bematech_FI_EstornoNaoFiscalVinculadoMFD)(const char* cpf, const char* name, const char* address);
    int (*Bematech_FI_AbreRelatorioGerencialMFD)(const char* index);
    int (*Bematech_FI_RelatorioGerencial)(const char* text);
    int (*Bematech_FI_RelatorioGerencialTEF)(const char* text);
    int (*Bematech_FI_FechaRelatorioGerencial)();
    int (*Bematech_FI_AcionaGaveta)();
    int (*Bematech_FI_Autenticacao)();
    int (*Bematech_FI_FechaPortaSerial)();

    // The detail memory into a file: (file, type "1" by COO range ... ,
    // first, last, user).
    int (*Bematech_FI_DownloadMFD)(const char* file, const char* type, const char* first, const char* last,
                                   const char* user);
    // The CAT 52 records of a day ("dd/mm/yyyy") from a downloaded file.
    int (*Bematech_FI_GeraRegistrosCAT52MFD)(const char* file, const char* date);

    // The payment forms programmed, names separated by commas (340), and
    // the programming of one form ("1": it takes a linked voucher).
    int (*Bematech_FI_VerificaFormasPagamento)(char* forms);
    int (*Bematech_FI_ProgramaFormaPagamentoMFD)(const char* form, const char* linkable);
    // The open coupon's subtotal in cents, 14 digits.
    int (*Bematech_FI_SubTotal)(char* subtotal);
};

struct BemaMfd2 {
    // The register-E file of the movement between two COOs (or dates) from a
    // downloaded detail memory: input file, output file, first, last, the
    // maker's company name and address, an empty text, the kind, and
    // thirteen texts that the simulator ignores.
    int (*BemaGeraRegistrosTipoE)(const char* input, const char* output, const char* first, const char* last,
                                  const char* company, const char* address, const char* empty, const char* kind,
                                  const char* a1, const char* a2, const char* a3, const char* a4, const char* a5,
                                  const char* a6, const char* a7, const char* a8, const char* a9, const char* a10,
                                  const char* a11, const char* a12, const char* a13);
};

// The bound tables (the simulated printer).
const Bemafi32& bemafi32();
const BemaMfd2& bemaMfd2();

} // namespace ecf

namespace ecf {

// The library's restaurant calls: the printer keeps an open account per
// table. Amounts and quantities are texts with thousands points and a
// decimal comma ("1.234,50", "2,000"); the discount flag "D" gives a
// discount, "A" none. Return codes as above.
struct Bemafi32Restaurant {
    int (*Bematech_FIR_AbreCupomRestaurante)(const char* table, const char* customerDocument);
    int (*Bematech_FIR_RegistraVenda)(const char* table, const char* code, const char* description, const char* reg,
                                      const char* quantity, const char* price, const char* flag, const char* discount);
    int (*Bematech_FIR_CancelaVenda)(const char* table, const char* code, const char* description, const char* reg,
                                     const char* quantity, const char* price, const char* flag, const char* discount);
    int (*Bematech_FIR_ConferenciaMesa)(const char* table, const char* flag, const char* type, const char* amount);
    // (count, "D", "%", adjustment, names ";", amounts ";", amounts ";", customer document)
    int (*Bematech_FIR_FechaCupomContaDividida)(const char* count, const char* kind, const char* type,
                                                const char* adjustment, const char* forms, const char* amounts,
                                                const char* amountsAgain, const char* customerDocument);
    int (*Bematech_FIR_TransferenciaMesa)(const char* from, const char* to);
    // The whole coupon paid in one form, with its message.
    int (*Bematech_FI_FechaCupomResumido)(const char* form, const char* message);
};

const Bemafi32Restaurant& bemafi32Restaurant();

} // namespace ecf
