// Lookup datasets. Finance: result centres, accounts, banks, payment forms, exchange rates, balances.
#include "lookup/lookupdefs.h"

namespace lookup::internal {

// Describes the finance datasets: result centres, accounts, banks, payment forms, exchange rates
// and balances. As with the other dataset tables, the first call builds the vector and every call
// returns the same one. Entries draw on different databases: FormaPag uses Base::Chosen, Saldo and
// ImpTab use Base::Tmp, and the rest keep the default. Many of these tables store each other's
// texts instead of keys, which is why Ccustop, CcustoS, Conta, Banco and FormaPag have rename
// cascades.
const std::vector<DatasetDef>& financeDatasets()
{
    // A text column and its copies should have matching widths, or a renamed text may not fit.
    // Ccustop.DESCRICAO is 30 wide, and so are PriSec.PRINCIPAL and RecPag.CUSTOPRINCIPAL, which
    // its cascade rewrites. Bordero needs the parentheses in its .events: ~ has to invert the
    // three bits together, whereas "Shared & ~BeforeScroll | BeforeEdit | BeforePost" would clear
    // the first and switch the other two on. Banco is sorted by codigo, but its cascade follows
    // DESCRICAO, the text stored in conta.nomebanco.
    static const std::vector<DatasetDef> defs = {
    {.name = "Ccustop", .order = "descricao",
     .fields = "DESCRICAO \"Centro de Custo Principal\" (30, required, not blank); TIPOX \"(D)espesa (R)eceita (A)mbos\" (1, centred, mask \">A<\"); MASTER (15, up); codigo \"Código\" (15)"},
    {.name = "CcustoS", .order = "descricao",
     .fields = "DESCRICAO \"Centro de Custo Secundário\" (30, required, not blank); TIPOX \"(D)espesa (R)eceita (A)mbos\" (1, centred, mask \">A<\"); codigo \"Código\" (15)"},
    {.name = "PriSec", .order = "principal",
     .fields = "PRINCIPAL \"Custo Principal [ F3 ]\" (30, up); SECUNDARIO \"Custo Secundário [ F3 ]\" (30, up)"},
    {.name = "Rateio",
     .fields = "empresarateio \"Empresa Ratiada [F3]\" (15); secundario \"Conta Ratiada [F3]\" (30, up); percentual \"% Rateio\" (money); empresa \"Empresa [F3]\" (15, up); principalratiar \"Centro de Resultado [F3]\" (30, up); secundarioratiar \"Plano de Contas [F3]\" (30, up); hidden: recno (integer)"},
    {.name = "Conta", .order = "clienteconta",
     .fields = "CLIENTECONTA \"Nome da Conta\" (required, not blank); NOMEBANCO \"Nome do Banco [ F3 ]\" (25, up); NUMEROCONTA \"Número da Conta\"; AGENCIA \"Agência\"; LIMITE (money); TIPO \"Tipo (C/I)\" (centred, up); tipoinscricao \"Tipo (F/J)\" (1, centred, up); hidden: nomecedente \"Nome Cedente\" (60); tipoconta \"Tipo Conta\" (2); codigocedente \"Cód Cedente+Cód Cart+Cód Prod+Var Carteira\" (30); digitocodigocedente \"Dígito Código Cedente\" (3); especie (2); aceite (1, up); cip (4, up); carteira (30); carteiraprotesto \"Carteira Protesto\" (30); diasprotesto \"Dias Protesto\" (2); jurosmora \"Juros Mora\" (money); multa (money); carteiraprotestocodigo \"Cód Carteira Protesto\" (1); convenio \"Convênio\" (30); sacadoravalista \"Sacador Avalista\" (60); empresaavalista \"Conta Empresa Avalista\" (60); convenioprotesto \"Convênio Protesto\" (30); nossonumero \"Nosso Número\" (30); nossonumeroprotesto \"Nosso Número Protesto\" (30); cpfcnpj \"CPF / CNPJ\" (18); numerolote \"Número do Lote\" (integer)"},
    {.name = "Banco", .order = "codigo",
     .fields = "CODIGO \"Código\" (3, not blank); DESCRICAO \"Nome do Banco\" (30, up); hidden: instrucao (blob)"},
    {.name = "Bordero", .events = ev::Shared & ~(ev::BeforeScroll | ev::BeforeEdit | ev::BeforePost),
     .fields = "EMPRESA (15, up); CLIENTE (90, grey); DOCUMENTO (15, grey); DATAEMISSAO \"Emissão\" (date, display \"dd/mm/yy\", grey); DATAVENCIMENTO \"Vencimento\" (date, display \"dd/mm/yy\", grey); VALORPRINCIPAL \"R$ Principal\" (money shown); VALORNEGOCIADO \"R$ Negociado\" (money shown); PLANO (5, grey); VALORPARCELA \"Parcela\" (money shown); DATAPAGAMENTO \"Pagamento\" (date, display \"dd/mm/yy\", grey); VALORSEMENCARGOS \"S/Encargo\" (money shown); VALORREPASSE \"Repasse\" (money shown); OCORRENCIA \"Ocorrência\" (grey)"},
    {.name = "TabOco", .order = "ocorrencia", .events = ev::Shared & ~ev::BeforeEdit,
     .fields = "OCORRENCIA \"Ocorrência\" (40)"},
    {.name = "FormaPag", .order = "descricao", .base = Base::Chosen,
     .fields = "descricao \"Descrição\" (30, required, not blank); tarifa (money); administracao \"% Adm Cartão\" (number, format \"0.00\"); dias \"Dias p/ Receber\" (integer); clienteconta \"Conta Corrente [ F3 ]\"; codigoformapagamento \"Código Imp Fiscal\" (up); tefredecartao \"Rede do Cartão\"; maxdias \"Max Dias\" (integer); percentualpreco \"% R$\" (money); avista (1, up); promocao (1, up); revenda (1, up); promocaorevenda (1, up); hidden: desconto (money); acrescimo \"% Acrés\" (money shown); valorcontemplado \"Valor Definido\" (money); qtdediv \"Qt Parcelas\" (integer); p1 \"Dias P1\" (integer); p2 \"Dias P2\" (integer); p3 \"Dias P3\" (integer); p4 \"Dias P4\" (integer); p5 \"Dias P5\" (integer); p6 \"Dias P6\" (integer); exibirinternet \"Exibir Internet\" (1, up)"},
    {.name = "Dolar", .order = "data",
     .fields = "DATA (date, display \"dd/mm/yyyyy\", mask \"99/99/9999\", date check); VALOR \"R$ Paralelo\" (money); VALOROFICIAL \"R$ Oficial\" (money)"},
    {.name = "Margem", .order = "MargemInicio",
     .fields = "MARGEMINICIO \"Margem Início\" (money); MARGEMFIM \"Margem Fim\" (money); COMISSAO \"% Comissão\" (money)"},
    {.name = "Saldo", .base = Base::Tmp, .events = 0,
     .fields = "CLIENTECONTA \"Nome Conta Corrente \"; ENTRADA (money); SAIDA \"Saída\" (money); ENTRADANAOCONCILIADA \"Ent Realizada\" (number); SAIDANAOCONCILIADA \"Saída Realizada\" (number); SALDOREALIZADO \"Sd Realizado\" (money shown); SALDO \"Sd Conciliado\" (money shown); SALDOREALCOMLIMITE \"Sd + Limite\" (money shown); SALDONAOCONCILIADO \"Saldo Futuro\" (money shown); SALDOFUTUROCOMLIMITE \"Fut + Limite\" (money shown); hidden: MESANO \"Ano/Mês\" (7); ENTRADACONCILIADA \"Ent Conc Tot\" (number); SAIDACONCILIADA \"Sai Conc Tot\" (money); DIASUSANDOLIMITE \"Uso Limite\" (integer); RECNO (integer); NOMEBANCO (25); NUMEROCONTA; CONTAMESANO (40); PROCESSADO (1)"},
    {.name = "SaldoHst", .events = 0, .noRecno = true,
     .fields = "CONTA (required); SALDO (number)"},
    {.name = "RecPag", .events = 0, .noRecno = true,
     .fields = "CUSTOSECUNDARIO (30); CUSTOPRINCIPAL (30); FORMAPAGAMENTO (30); DOCUMENTO (15); CLIENTE (60); DATAPAGAMENTO (date); CLIENTECONTA; TIPO (1); VALORPREVISTO (number); TIPOLANCAMENTO (15); VALORREAL (number); CONCILIADO (3); DATAVENCIMENTO (date); EMPRESA (15)"},
    {.name = "ImpTab", .order = "custosecundario1", .base = Base::Tmp, .events = 0, .noRecno = true,
     .fields = "CUSTOSECUNDARIO1 (35); CUSTOSECUNDARIO2 (35); CUSTOSECUNDARIO3 (35); CUSTOSECUNDARIO4 (35)"},
    };
    // Saldo, SaldoHst, RecPag and ImpTab set .events to 0, so no event bit is on for them. The
    // last three also set .noRecno, while Saldo lists RECNO among its hidden columns. New rows of
    // Ccustop and CcustoS start with TIPOX "A", the letter their label gives for Ambos, and a new
    // Conta starts with TIPO "C"; a change to these codes has to reach defaultsDefs as well.
    return defs;
}

} // namespace lookup::internal
