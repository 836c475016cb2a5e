#pragma once
// The Epson library's calls (InterfaceEpson) as a table of functions, bound
// here to the simulated printer. Every call returns 0 for success, else 1
// no communication, 2 a bad parameter, 3 a register not programmed, 4 a
// document in the wrong state, 5 paper out, 6 paid less than the total, 7 a
// payment form not programmed, 8 the day closed or a Z pending, 9 anything
// else refused.
//
// Amounts, quantities and prices are digits with the number of implied
// decimals beside them ("150" and 2 is 1,50). Registers: "Ta", "Tb" ... the
// programmed rates in order, "F", "I", "N" the fixed ones. Payment forms by
// name, or by a code that names the programmed forms from 1 ("01").
//
// Answers are written into the caller's fields:
// - state (20): "0" and the document open ("0" none, "1" coupon, "2"
//   non-fiscal), then the paper ("0" present, "1" low, "2" out);
// - clock (15): ddmmyyyyhhmmss;
// - fiscal day (70): 1-8 the printer's date ddmmyyyy, 9-14 its time,
//   15-22 the date of the open fiscal day ("00000000" when none), 23-26 the
//   reductions counter, 27-32 the COO, 65-66 "10" a day open, "11" closed by
//   its Z, "00" no day;
// - counters (100): 1-6 COO, 7-12 CCF, 13-16 CRZ, 17-20 CRO, 21-26 GNF;
// - printer data (110): 1-20 the serial number, 21-40 the maker, 41-60 the
//   model, 61-66 the firmware;
// - tax rates (553): entries of 23 characters, register (2), rate (4), the
//   day's total in hundredths (17); the fixed registers "F ", "I ", "N ".
// The serial port is any number: the simulated printer is the connected one.

namespace ecf {

struct InterfaceEpson {
    int (*EPSON_Serial_Abrir_Porta)(int speed, int port);
    int (*EPSON_Serial_Fechar_Porta)();
    int (*EPSON_Fiscal_Abrir_Cupom)(const char* document, const char* name, const char* address1,
                                    const char* address2, int kind);
    int (*EPSON_Fiscal_Vender_Item)(const char* code, const char* description, const char* quantity,
                                    int quantityDecimals, const char* unit, const char* price, int priceDecimals,
                                    const char* reg, int lines);
    int (*EPSON_Fiscal_Desconto_Acrescimo_Item)(const char* value, int decimals, int discount, int percent);
    int (*EPSON_Fiscal_Cancelar_Item)(const char* number);
    int (*EPSON_Fiscal_Desconto_Acrescimo_Subtotal)(const char* value, int decimals, int discount, int percent);
    int (*EPSON_Fiscal_Pagamento)(const char* form, const char* value, int decimals, const char* text1,
                                  const char* text2);
    int (*EPSON_Fiscal_Imprimir_Mensagem)(const char* l1, const char* l2, const char* l3, const char* l4,
                                          const char* l5, const char* l6, const char* l7, const char* l8);
    int (*EPSON_Fiscal_Fechar_Cupom)(int cut, int extra);
    int (*EPSON_Fiscal_Cancelar_Cupom)();
    int (*EPSON_Obter_Contadores)(char* counters);             // 100
    int (*EPSON_Obter_Hora_Relogio)(char* clock);              // 15
    int (*EPSON_Obter_Dados_Impressora)(char* data);           // 110
    int (*EPSON_Obter_Dados_Jornada)(char* day);               // 70
    int (*EPSON_Obter_Tabela_Aliquotas)(char* rates);          // 553
    int (*EPSON_Obter_Estado_Impressora)(char* state);         // 20
    int (*EPSON_RelatorioFiscal_LeituraX)();
    int (*EPSON_RelatorioFiscal_RZ)(const char* date, const char* time, int kind, char* number);  // number: 20
    int (*EPSON_RelatorioFiscal_Abrir_Dia)();
    int (*EPSON_RelatorioFiscal_Leitura_MF)(const char* first, const char* last, int kind, char* reply,
                                            const char* file, int& size, int replySize);
    int (*EPSON_NaoFiscal_Sangria)(const char* value, int decimals);
    int (*EPSON_NaoFiscal_Fundo_Troco)(const char* value, int decimals);
    int (*EPSON_Impressora_Abrir_Gaveta)();
    int (*EPSON_Autenticar_Imprimir)(const char* text);
    int (*EPSON_NaoFiscal_Abrir_CCD)(const char* form, const char* value, int decimals, const char* installments);
    int (*EPSON_NaoFiscal_Imprimir_Linha)(const char* text);
    int (*EPSON_NaoFiscal_Fechar_CCD)(int cut);
    int (*EPSON_NaoFiscal_Abrir_Relatorio_Gerencial)(const char* code);
    int (*EPSON_NaoFiscal_Fechar_Relatorio_Gerencial)(int cut);
};

const InterfaceEpson& interfaceEpson();

} // namespace ecf
