// Banco Itaú (341): the slip's numbers with their modulo-10 digits, the
// CNAB 400 remittance and return.
#include "finance/slips/bank341.h"
#include "finance/slips/bank001.h"
#include "finance/slips/returnfields.h"
#include <map>

namespace finance::internal {

using namespace Qt::StringLiterals;

namespace {

const QString kItauName = u"Banco Itaú S.A."_s;

QString itauDigit(const TRLBTitulo& t)
{
    const TRLContaBancaria& acc = t.Cedente.ContaBancaria;
    return Modulo10(fmtN(acc.CodigoAgencia, 4) + fmtN(acc.NumeroConta, 5) + fmtN(t.Carteira, 3) + fmtN(t.NossoNumero, 8));
}

QString itauMovement(const TRLBTitulo& t)
{
    using O = TTipoOcorrencia;
    switch (t.TipoOcorrencia) {
    case O::toRemessaRegistrar: return u"01"_s;
    case O::toRemessaBaixar: return u"02"_s;
    case O::toRemessaConcederAbatimento: return u"04"_s;
    case O::toRemessaCancelarAbatimento: return u"05"_s;
    case O::toRemessaAlterarVencimento: return u"06"_s;
    case O::toRemessaProtestar: return u"09"_s;
    case O::toRemessaCancelarInstrucaoProtesto: return u"18"_s;
    case O::toRemessaDispensarJuros: return u"47"_s;
    default: break;
    }
    throw invalidRemittanceOccurrence(t);
}

// The bank's kinds of document, both ways.
const std::map<QString, TEspecieDocumento>& itauKinds()
{
    using E = TEspecieDocumento;
    static const std::map<QString, E> table = {
        {u"01"_s, E::edDuplicataMercantil}, {u"02"_s, E::edNotaPromissoria}, {u"03"_s, E::edNotaSeguro},
        {u"04"_s, E::edMensalidadeEscolar}, {u"05"_s, E::edRecibo},          {u"06"_s, E::edContrato},
        {u"07"_s, E::edCosseguros},         {u"08"_s, E::edDuplicataServico}, {u"09"_s, E::edLetraCambio},
        {u"13"_s, E::edNotaDebito}};
    return table;
}

QString itauKindCode(TEspecieDocumento kind)
{
    using E = TEspecieDocumento;
    if (kind == E::edDuplicataMercantialIndicacao)
        kind = E::edDuplicataMercantil;
    else if (kind == E::edNotaPromissoriaRural)
        kind = E::edNotaPromissoria;
    else if (kind == E::edDuplicataServicoIndicacao)
        kind = E::edDuplicataServico;
    for (const auto& [code, k] : itauKinds())
        if (k == kind)
            return code;
    return u"99"_s;
}

TTipoOcorrencia itauOccurrence(int code)
{
    using O = TTipoOcorrencia;
    if ((code >= 26 && code <= 30) || code == 33 || (code >= 36 && code <= 44) || code == 48 || (code >= 51 && code <= 56))
        return O::toRetornoDebitoTarifas;
    static const std::map<int, O> table = {
        {2, O::toRetornoRegistroConfirmado}, {3, O::toRetornoRegistroRecusado}, {6, O::toRetornoLiquidado},
        {8, O::toRetornoLiquidado}, {9, O::toRetornoBaixado}, {11, O::toRetornoTituloEmSer},
        {12, O::toRetornoAbatimentoConcedido}, {13, O::toRetornoAbatimentoCancelado},
        {14, O::toRetornoVencimentoAlterado}, {16, O::toRetornoComandoRecusado}, {17, O::toRetornoComandoRecusado},
        {19, O::toRetornoRecebimentoInstrucaoProtestar}, {20, O::toRetornoRecebimentoInstrucaoSustarProtesto},
        {23, O::toRetornoEncaminhadoACartorio}, {32, O::toRetornoProtestado}, {34, O::toRetornoDespesasProtesto},
        {45, O::toRetornoDespesasProtesto}, {35, O::toRetornoDespesasSustacaoProtesto},
        {46, O::toRetornoDespesasSustacaoProtesto}};
    const auto it = table.find(code);
    return it == table.end() ? O::toRetornoOutrasOcorrencias : it->second;
}

} // namespace

namespace itau {

bool GerarRemessaCNAB400(const TRLBRemessa& r, QStringList& lines)
{
    lines.clear();
    const TrlCedente& ced = r.Titulos.front().Cedente;
    const TRLContaBancaria& acc = ced.ContaBancaria;
    lines << RecordBuilder(nullptr, 400)
                 .lit(u"01REMESSA01"_s).a(u"COBRANCA"_s, 15).n(acc.CodigoAgencia, 4).lit(u"00"_s).n(acc.NumeroConta, 5)
                 .a(acc.DigitoConta, 1).blank(8).a(ced.Nome, 30).n(acc.Banco.Codigo(), 3).a(acc.Banco.Nome(), 15)
                 .lit(ddmmyy(r.DataArquivo.date())).blank(294).lit(u"000001"_s)
                 .done(u"Header"_s);
    int k = 0;
    for (const TRLBTitulo& t : r.Titulos) {
        ++k;
        if (t.bankCode() != u"341"_s)
            throw SlipError(u"Titulo não pertence ao banco %1 - %2"_s.arg(u"341"_s, kItauName));
        const TRLContaBancaria& a = t.Cedente.ContaBancaria;
        const TrlPessoa& s = t.Sacado;
        const TrlEndereco& e = s.Endereco;
        lines << RecordBuilder(&t, 400)
                     .lit(u"1"_s).lit(inscricao2(t.Cedente.TipoInscricao)).n(t.Cedente.NumeroCPFCGC, 14)
                     .n(a.CodigoAgencia, 4).lit(u"00"_s).n(a.NumeroConta, 5).a(a.DigitoConta, 1).blank(8)
                     .a(t.SeuNumero, 25).n(t.NossoNumero, 8).zeros(13).n(t.Carteira, 3).blank(21).lit(u"I"_s)
                     .lit(itauMovement(t)).a(t.NumeroDocumento, 10).lit(ddmmyy(t.DataVencimento))
                     .money(t.ValorDocumento, 13, u"Valor do Documento"_s).n(a.Banco.Codigo(), 3).zeros(5)
                     .lit(itauKindCode(t.EspecieDocumento)).lit(t.AceiteDocumento == TAceiteDocumento::adSim ? u"A"_s : u"N"_s)
                     .lit(ddmmyy(t.DataDocumento)).lit(u"0000"_s).money(t.ValorMoraJuros, 13, u"Juros de Mora"_s)
                     .lit(ddmmyy(t.DataDesconto)).money(t.ValorDesconto, 13, u"Desconto"_s)
                     .money(t.ValorIOF, 13, u"IOF"_s).money(t.ValorAbatimento, 13, u"Abatimento"_s)
                     .lit(inscricao2(s.TipoInscricao)).n(s.NumeroCPFCGC, 14).a(s.Nome, 30).blank(10)
                     .a(e.Rua + u' ' + e.Numero + u' ' + e.Complemento, 40).a(e.Bairro, 12)
                     .lit(cepField(e.CEP)).a(e.Cidade, 15).lit(Formatar(e.Estado, 2)).blank(34)
                     .lit(u"00000000 "_s).n(QString::number(k + 1), 6)
                     .done(u"Detalhe"_s);
    }
    lines << trailer400(k + 2);
    return true;
}

QString VerificaOcorrenciaOriginal(const QString& code)
{
    if (code.trimmed().isEmpty())
        return {};
    static const std::map<int, const char*> table = {
        {2, "02-ENTRADA CONFIRMADA"},
        {3, "03-ENTRADA REJEITADA (NOTA 20 - TABELA 1)"},
        {4, "04-ALTERAÇÃO DE DADOS - NOVA ENTRADA"},
        {5, "05-ALTERAÇÃO DE DADOS - BAIXA"},
        {6, "06-LIQUIDAÇÃO NORMAL"},
        {8, "08-LIQUIDAÇÃO EM CARTÓRIO"},
        {9, "09-BAIXA SIMPLES"},
        {10, "10-BAIXA POR TER SIDO LIQUIDADO"},
        {11, "11-EM SER (SÓ NO RETORNO MENSAL)"},
        {12, "12-ABATIMENTO CONCEDIDO"},
        {13, "13-ABATIMENTO CANCELADO"},
        {14, "14-VENCIMENTO ALTERADO"},
        {15, "15-BAIXAS REJEITADAS (NOTA 20 - TABELA 4)"},
        {16, "16-INSTRUÇÕES REJEITADAS (NOTA 20 - TABELA 3)"},
        {17, "17-ALTERAÇÃO DE DADOS REJEITADOS (NOTA 20 - TABELA 2)"},
        {18, "18-COBRANÇA CONTRATUAL - ABATIMENTO E BAIXA BLOQUEADOS(NOTA 20 - TABELA 5)"},
        {19, "19-CONFIRMA RECEBIMENTO DE INSTRUÇÃO DE PROTESTO"},
        {20, "20-CONFIRMA RECEBIMENTO DE INSTRUÇÃO DE SUSTAÇÃO DE PROTESTO /TARIFA"},
        {21, "21-CONFIRMA RECEBIMENTO DE INSTRUÇÃO DE NÃO PROTESTAR"},
        {23, "23-PROTESTO ENVIADO A CARTÓRIO/TARIFA"},
        {24, "24-INSTRUÇÃO DE PROTESTO REJEITADA / SUSTADA / PENDENTE (NOTA 20 - TABELA 7)"},
        {25, "25-ALEGAÇÕES DO SACADO (NOTA 20 - TABELA 6)"},
        {26, "26-TARIFA DE AVISO DE COBRANÇA"},
        {27, "27-TARIFA DE EXTRATO POSIÇÃO (B40X)"},
        {28, "28-TARIFA DE RELAÇÃO DAS LIQUIDAÇÕES"},
        {29, "29-TARIFA DE MANUTENÇÃO DE TÍTULOS VENCIDOS"},
        {30, "30-DÉBITO MENSAL DE TARIFAS (PARA ENTRADAS E BAIXAS)"},
        {32, "32-BAIXA POR TER SIDO PROTESTADO"},
        {33, "33-CUSTAS DE PROTESTO"},
        {34, "34-CUSTAS DE SUSTAÇÃO"},
        {35, "35-CUSTAS DE CARTÓRIO DISTRIBUIDOR"},
        {36, "36-CUSTAS DE EDITAL"},
        {37, "37-TARIFA DE EMISSÃO DE BLOQUETO/TARIFA DE ENVIO DE DUPLICATA"},
        {38, "38-TARIFA DE INSTRUÇÃO"},
        {39, "39-TARIFA DE OCORRÊNCIAS"},
        {40, "40-TARIFA MENSAL DE EMISSÃO DE BLOQUETO/TARIFA MENSAL DE ENVIO DE DUPLICATA"},
        {41, "41-DÉBITO MENSAL DE TARIFAS - EXTRATO DE POSIÇÃO (B4EP/B4OX)"},
        {42, "42-DÉBITO MENSAL DE TARIFAS - OUTRAS INSTRUÇÕES"},
        {43, "43-DÉBITO MENSAL DE TARIFAS - MANUTENÇÃO DE TÍTULOS VENCIDOS"},
        {44, "44-DÉBITO MENSAL DE TARIFAS - OUTRAS OCORRÊNCIAS"},
        {45, "45-DÉBITO MENSAL DE TARIFAS - PROTESTO"},
        {46, "46-DÉBITO MENSAL DE TARIFAS - SUSTAÇÃO DE PROTESTO"},
        {47, "47-BAIXA COM TRANSFERÊNCIA PARA DESCONTO"},
        {48, "48-CUSTAS DE SUSTAÇÃO JUDICIAL"},
        {51, "51-TARIFA MENSAL REF A ENTRADAS BANCOS CORRESPONDENTES NA CARTEIRA"},
        {52, "52-TARIFA MENSAL BAIXAS NA CARTEIRA"},
        {53, "53-TARIFA MENSAL BAIXAS EM BANCOS CORRESPONDENTES NA CARTEIRA"},
        {54, "54-TARIFA MENSAL  DE LIQUIDAÇÕES NA CARTEIRA"},
        {55, "55-TARIFA MENSAL DE LIQUIDAÇÕES EM BANCOS CORRESPONDENTES NA CARTEIRA"},
        {56, "56-CUSTAS DE IRREGULARIDADE"},
        {57, "57-INSTRUÇÃO CANCELADA(NOTA 20 - TABELA 8)"}};
    const auto it = table.find(returnNumber(code));
    return it == table.end() ? QString() : QString::fromUtf8(it->second);
}

QString VerificaMotivoRejeicaoComando(const QString& codes)
{
    static const std::map<int, const char*> table = {
        {3, "AG. COBRADORA - NÃO FOI POSSÍVEL ATRIBUIR A AGÊNCIA  PELO CEP OU CEP INVÁLIDO"},
        {4, "ESTADO - SIGLA DO ESTADO INVÁLIDA"},
        {5, "DATA VENCIMENTO - PRAZO DA OPERAÇÃO MENOR QUE PRAZO MÍNIMO OU MAIOR QUE O MÁXIMO"},
        {7, "VALOR DO TÍTULO - VALOR DO TÍTULO MAIOR QUE 10.000.000,00"},
        {8, "NOME DO SACADO - NÃO INFORMADO OU DESLOCADO"},
        {9, "AGÊNCIA/CONTA - AGÊNCIA ENCERRADA"},
        {10, "LOGRADOURO - NÃO INFORMADO OU DESLOCADO"},
        {11, "CEP\t- CEP NÃO NUMÉRICO"},
        {12, "SACADOR / AVALISTA - NOME NÃO INFORMADO OU DESLOCADO (BANCOS CORRESPONDENTES)"},
        {13, "ESTADO/CEP - CEP INCOMPATÍVEL COM A SIGLA DO ESTADO"},
        {14, "NOSSO NÚMERO - NOSSO NÚMERO JÁ REGISTRADO NO CADASTRO DO BANCO OU FORA DA FAIXA"},
        {15, "NOSSO NÚMERO - NOSSO NÚMERO EM DUPLICIDADE NO MESMO MOVIMENTO"},
        {18, "DATA DE ENTRADA - DATA DE ENTRADA INVÁLIDA PARA OPERAR COM ESTA CARTEIRA"},
        {19, "OCORRÊNCIA - OCORRÊNCIA INVÁLIDA"},
        {21, "AG. COBRADORA - CARTEIRA NÃO ACEITA DEPOSITÁRIA CORRESPONDENTE/ESTADO DA AGÊNCIA DIFERENTE DO ESTADO DO "
             "SACADO/AG. COBRADORA NÃO CONSTA NO CADASTRO OU  ENCERRANDO"},
        {22, "CARTEIRA - CARTEIRA NÃO PERMITIDA (NECESSÁRIO CADASTRAR FAIXA LIVRE)"},
        {27, "CGC INAPTO - CGC DO CEDENTE INAPTO"},
        {29, "CÓDIGO EMPRESA - CATEGORIA DA CONTA INVÁLIDA"},
        {35, "VALOR DO IOF - IOF MAIOR QUE 5%"},
        {36, "QTDADE DE MOEDA - QUANTIDADE DE MOEDA INCOMPATÍVEL COM VALOR DO TÍTULO"},
        {37, "CGC/CPF DO SACADO - NÃO NUMÉRICO OU IGUAL A ZEROS"},
        {42, "NOSSO NÚMERO - NOSSO NÚMERO FORA DE FAIXA"},
        {52, "AG. COBRADORA - EMPRESA NÃO ACEITA BANCO CORRESPONDENTE"},
        {53, "AG. COBRADORA - EMPRESA NÃO ACEITA BANCO CORRESPONDENTE  - COBRANÇA MENSAGEM"},
        {54, "DATA DE VENCTO - BANCO CORRESPONDENTE - TÍTULO COM VENCIMENTO INFERIOR A 15 DIAS"},
        {55, "DEP/BCO CORRESP - CEP NÃO PERTENCE A DEPOSITÁRIA INFORMADA"},
        {56, "DT VENCTO/BCO CORRESP - VENCTO SUPERIOR A 180 DIAS DA DATA DE ENTRADA"},
        {57, "DATA DE VENCTO - CEP SÓ DEPOSITÁRIA BCO DO BRASIL COM VENCTO INFERIOR A 8 DIAS"},
        {60, "ABATIMENTO - VALOR DO ABATIMENTO INVÁLIDO"},
        {61, "JUROS DE MORA - JUROS DE MORA MAIOR QUE O PERMITIDO"},
        {62, "DESCONTO - VALOR DO DESCONTO MAIOR QUE O VALOR DO TÍTULO"},
        {63, "IMPORTÂNCIA POR DIA DE DESCONTO - NÃO PERMITIDO"},
        {64, "EMISSÃO DO TÍTULO - DATA DE EMISSÃO DO TÍTULO INVÁLIDA (VENDOR)"},
        {65, "TAXA FINANCTO - TAXA INVÁLIDA (VENDOR)"},
        {66, "DATA DE VENCTO - INVALIDA/FORA DE PRAZO DE OPERAÇÃO (MÍNIMO OU MÁXIMO)"},
        {67, "VALOR/QTIDADE - VALOR DO TÍTULO/QUANTIDADE DE MOEDA INVÁLIDO"},
        {68, "CARTEIRA - CARTEIRA INVÁLIDA"},
        {98, "FLASH INVÁLIDO - REGISTRO MENSAGEM SEM FLASH CADASTRADO OU FLASH INFORMADO DIFERENTE DO CADASTRADO"},
        {99, "FLASH INVÁLIDO - CONTA DE COBRANÇA COM FLASH CADASTRADO E SEM REGISTRO DE MENSAGEM CORRESPONDENTE"}};
    QString result;
    for (int p = 0; p + 1 < codes.size() && p < 8; p += 2) {
        const QString pair = codes.mid(p, 2);
        if (pair == u"  "_s)
            continue;
        const auto it = table.find(returnNumber(pair));
        if (it != table.end())
            result = QString::fromUtf8(it->second);
    }
    return result;
}

bool LerRetornoCNAB400(TRLBRemessa& r, const QStringList& lines)
{
    startReturn(r, lines);
    const QString& head = lines.front();
    requireWidth400(r, head);
    checkReturnHeader400(r, head, u"341"_s, kItauName, u" não é um arquivo de retorno de cobrança"_s);
    r.DataArquivo = QDateTime(fileDateOrNone(head.mid(94, 6)), QTime(0, 0));
    r.NumeroArquivo = returnNumber(head.mid(108, 5));
    readDetails400(r, lines, [&](const QString& l, TRLBTitulo& t) {
        // Each detail starts from an empty title.
        t.Cedente.ContaBancaria.CodigoAgencia = l.mid(17, 4);
        t.Cedente.ContaBancaria.NumeroConta = l.mid(23, 5);
        t.Cedente.CodigoCedente = t.Cedente.ContaBancaria.NumeroConta;
        t.Cedente.ContaBancaria.DigitoConta = l.mid(28, 1);
        t.Cedente.DigitoCodigoCedente = t.Cedente.ContaBancaria.DigitoConta;
        t.SeuNumero = l.mid(37, 25);
        t.NossoNumero = l.mid(62, 8);
        t.Carteira = l.mid(107, 1);
        t.OcorrenciaOriginal = l.mid(108, 2);
        t.DescricaoOcorrenciaOriginal = VerificaOcorrenciaOriginal(t.OcorrenciaOriginal);
        t.TipoOcorrencia = itauOccurrence(returnNumber(t.OcorrenciaOriginal));
        t.MotivoRejeicaoComando = VerificaMotivoRejeicaoComando(l.mid(377, 8));
        t.DataOcorrencia = fileDateOrNone(l.mid(110, 6));
        readReturnAmounts400(l, t);
        const auto kind = itauKinds().find(l.mid(173, 2));
        t.EspecieDocumento = kind == itauKinds().end() ? TEspecieDocumento::edOutros : kind->second;
        t.ValorDespesaCobranca = returnAmount(l.mid(175, 13));
        // The bank's "valor principal" (254-266) is what it credits to the
        // account, its tariff (176-188) already taken: the payer paid both.
        t.ValorPago += t.ValorDespesaCobranca;
        t.DataVencimento = fileDateOrNone(l.mid(146, 6));
        // A blank credit date is the occurrence's, read by the same century
        // rule.
        const QString credit = l.mid(295, 6);
        t.DataCredito = credit.trimmed().isEmpty() ? t.DataOcorrencia : fileDateOrNone(credit);
        t.Sacado.TipoInscricao = TTipoInscricao::tiOutro;
        t.Sacado.Nome = l.mid(324, 30);
    });
    return true;
}

} // namespace itau

namespace {

class Bank341Rules : public BankRules {
public:
    std::optional<QString> GetNomeBanco() const override { return kItauName; }
    int GetImagem() const override { return 10; }
    std::optional<QString> CalcularDigitoNossoNumero(const TRLBTitulo& t) const override { return itauDigit(t); }
    std::optional<QString> GetCampoLivreCodigoBarra(const TRLBTitulo& t) const override
    {
        const TRLContaBancaria& acc = t.Cedente.ContaBancaria;
        const QString agencyAccount = fmtN(acc.CodigoAgencia, 4) + fmtN(acc.NumeroConta, 5);
        return fmtN(t.Carteira, 3) + fmtN(t.NossoNumero, 8) + itauDigit(t) + agencyAccount + Modulo10(agencyAccount)
               + u"000"_s;
    }
    bool FormatarBoleto(const TRLBTitulo& t, QString& ag, QString& nn, QString& cart, QString& esp) const override
    {
        ag = fmtN(t.Cedente.ContaBancaria.CodigoAgencia, 4) + u'/' + fmtN(t.Cedente.CodigoCedente, 5) + u'-'
             + t.Cedente.DigitoCodigoCedente;
        nn = fmtN(t.Carteira, 3) + u'/' + fmtN(t.NossoNumero, 8) + u'-' + t.CalcularDigitoNossoNumero();
        cart = fmtN(t.Carteira, 3);
        esp.clear();
        return true;
    }
    std::optional<bool> GerarRemessa(TRLBRemessa& r, QStringList& lines) const override
    {
        lines.clear();
        if (r.LayoutArquivo != TLayoutArquivo::laCNAB400)
            return false;
        return itau::GerarRemessaCNAB400(r, lines);
    }
    std::optional<bool> LerRetorno(TRLBRemessa& r, const QStringList& lines) const override
    {
        startReturn(r, lines);
        if (returnLayout(r, lines.front()) == TLayoutArquivo::laCNAB240)
            return true;
        return itau::LerRetornoCNAB400(r, lines);
    }
};

} // namespace

const BankRules& bank341Rules()
{
    static const Bank341Rules rules;
    return rules;
}

} // namespace finance::internal
