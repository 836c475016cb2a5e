#pragma once
// The Daruma library's calls (Daruma32) as a table of functions, bound here
// to the simulated printer. Texts are Windows-1252 character buffers; output
// buffers are lent by the caller at the widths noted and filled with blanks.
// Return codes: 1 success, 0 no communication, -1 a command the printer did
// not execute, -2 a bad parameter, -3 a register not programmed, -24 a
// payment form not programmed. The status bytes: acknowledgement 6 (21 when
// refused); first byte bit 7 paper out, bit 6 paper low, bit 1 coupon open;
// second byte bit 0 command not executed. Quantities are decimal texts
// ("1,500"); the tax registers are "TA" to "TU" without "TI" (the rates in
// their programmed order), "II", "FF" and "NN".
#include <QString>

namespace ecf {

struct Daruma32 {
    int (*Daruma_FI_AbrePortaSerial)();
    int (*Daruma_FI_FechaPortaSerial)();
    int (*Daruma_FI_DataHoraImpressora)(char* date, char* time);   // 6, 6
    int (*Daruma_FI_NumeroSerie)(char* serial);                    // 15
    int (*Daruma_FI_NumeroCupom)(char* number);                    // 6
    int (*Daruma_FI_AbreCupom)(const char* port);
    int (*Daruma_FI_VendeItem)(const char* code, const char* description, const char* reg,
                               const char* quantityType, const char* quantity, int decimals, const char* unitPrice,
                               const char* discountType, const char* discount);
    int (*Daruma_FI_CancelaItemGenerico)(const char* number);
    int (*Daruma_FI_CancelaCupom)();
    int (*Daruma_FI_VerificaImpressoraLigada)();
    int (*Daruma_FI_VerificaDescricaoFormasPagamento)(char* forms);  // 275
    int (*Daruma_FI_IniciaFechamentoCupom)(const char* kind, const char* type, const char* value);
    int (*Daruma_FI_EfetuaFormaPagamento)(const char* form, const char* value);
    int (*Daruma_FI_AcionaGaveta)();
    int (*Daruma_FI_TerminaFechamentoCupom)(const char* message);
    int (*Daruma_FI_LeituraX)();
    int (*Daruma_FI_ReducaoZ)(const char* date, const char* time);
    int (*Daruma_FI_LeituraMemoriaFiscalData)(const char* first, const char* last);
    int (*Daruma_FI_LeituraMemoriaFiscalReducao)(const char* first, const char* last);
    int (*Daruma_FI_LeituraMemoriaFiscalSerialData)(const char* first, const char* last);
    int (*Daruma_FI_LeituraMemoriaFiscalSerialReducao)(const char* first, const char* last);
    int (*Daruma_Registry_MFD_LeituraMFCompleta)(const char* flag);
    int (*Daruma_FIMFD_AcionarGuilhotina)();
    int (*Daruma_FI_Sangria)(const char* value);
    int (*Daruma_FI_Suprimento)(const char* value, const char* form);
    int (*Daruma_FI_AbreComprovanteNaoFiscalVinculado)(const char* form, const char* value, const char* coupon);
    int (*Daruma_FI_UsaComprovanteNaoFiscalVinculado)(const char* text);
    int (*Daruma_FI_FechaComprovanteNaoFiscalVinculado)();
    int (*Daruma_FI_AbreRelatorioGerencial)();
    int (*Daruma_FI_EnviarTextoCNF)(const char* text);
    int (*Daruma_FI_RelatorioGerencial)(const char* text);
    int (*Daruma_FI_FechaRelatorioGerencial)();
    int (*Daruma_FI_StatusComprovanteNaoFiscalVinculado)(char* answer);  // 2: "1" open, "0" not
    int (*Daruma_FI_StatusRelatorioGerencial)(char* answer);             // 2
    int (*Daruma_FI_RetornoImpressora)(int& ack, int& st1, int& st2);
    // A fresh look at the printer; 1 when it answers normally.
    int (*Daruma_FI_VerificaEstadoImpressora)(int& ack, int& st1, int& st2);
    int (*Daruma_FI_RetornaErroExtendido)(char* error);                  // 4
    int (*Daruma_FI_RetornoAliquotas)(char* rates);                      // 79
    // One information item by its number, into a buffer of the item's size
    // plus one.
    int (*Daruma_FIMFD_RetornaInformacao)(const char* index, char* answer);
    int (*Daruma_FI_UltimoItemVendido)(char* number);                    // 4
    int (*Daruma_FI_VerificaZPendente)(char* answer);                    // 2
    int (*Daruma_Registry_ZAutomatica)(const char* flag);
    int (*Daruma_FI_COO)(char* first, char* last);                       // 6, 6
    int (*Daruma_FIMFD_DownloadDaMFD)(const char* first, const char* last);
    int (*Daruma_FI_TipoUltimoDocumento)(char* kind);                    // 4
    int (*Daruma_RFD_GerarArquivo)(const char* first, const char* last);
    int (*Daruma_Registry_AplMensagem1)(const char* text);
    int (*Daruma_Registry_AplMensagem2)(const char* text);
    // The signature of files: an RSA key in PEM form, the public key (its
    // modulus) and the signature as upper-case hexadecimal text.
    int (*Daruma_RSA_CarregaChavePrivada_Arquivo)(const char* path);
    int (*Daruma_RSA_RetornaChavePublica)(char* key, char* exponent);    // 257, 257
    int (*Daruma_RSA_CriarAssinatura)(const char* path, char* digest, char* signature);  // 260, 260
    // The open coupon's subtotal in cents, 14 digits.
    int (*Daruma_FI_SubTotal)(char* subtotal);
};

const Daruma32& daruma32();

// Writes a new 1024-bit RSA key in PEM form (the key a shop's signing
// library reads); false when it cannot be written.
bool writeSigningKey(const QString& path);

} // namespace ecf
