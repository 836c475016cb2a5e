// Unibanco (409): the slip's numbers, the CNAB 400 remittance and return.
#include "finance/slips/bank001.h"
#include "finance/slips/returnfields.h"
#include <map>

namespace finance::internal {

using namespace Qt::StringLiterals;

namespace {

const QString kUnibancoName = u"UNIBANCO"_s;

QString unibancoDigit(const TRLBTitulo& t)
{
    return Modulo11(fmtN(t.NossoNumero, 14), 9, false);
}

QString unibancoMovement(const TRLBTitulo& t)
{
    using O = TTipoOcorrencia;
    switch (t.TipoOcorrencia) {
    case O::toRemessaRegistrar: return u"01"_s;
    case O::toRemessaBaixar: return u"02"_s;
    case O::toRemessaConcederAbatimento: return u"04"_s;
    case O::toRemessaAlterarVencimento: return u"06"_s;
    case O::toRemessaProtestar: return u"09"_s;
    default: break;
    }
    throw invalidRemittanceOccurrence(t);
}

QString unibancoKindCode(TEspecieDocumento kind)
{
    using E = TEspecieDocumento;
    switch (kind) {
    case E::edDuplicataMercantil: return u"01"_s;
    case E::edNotaPromissoria: return u"02"_s;
    case E::edRecibo: return u"05"_s;
    case E::edLetraCambio: return u"10"_s;
    case E::edDuplicataServico: return u"11"_s;
    default: break;
    }
    return u"99"_s;
}

QStringList unibancoRemessa(const TRLBRemessa& r)
{
    const TRLBTitulo& first = r.Titulos.front();
    const TRLContaBancaria& acc = first.Cedente.ContaBancaria;
    QStringList lines;
    lines << RecordBuilder(nullptr, 400)
                 .lit(u"01REMESSA01"_s).a(u"COBRANCA"_s, 8).blank(7).n(acc.CodigoAgencia, 3).n(acc.DigitoAgencia, 1)
                 .n(acc.NumeroConta, 6, u"Conta"_s).a(acc.DigitoConta, 1).zeros(9).a(first.Cedente.Nome, 30).n(acc.Banco.Codigo(), 3)
                 .a(kUnibancoName, 8).blank(7).lit(ddmmyy(first.DataProcessamento)).lit(u"01600BPI"_s).zeros(286)
                 .lit(u"000001"_s)
                 .done(u"Header"_s);
    int k = 0;
    for (const TRLBTitulo& t : r.Titulos) {
        ++k;
        if (t.bankCode() != u"409"_s)
            throw SlipError(u"Titulo não pertence ao banco %1 - %2"_s.arg(u"409"_s, kUnibancoName));
        const TRLContaBancaria& a = t.Cedente.ContaBancaria;
        const TrlPessoa& s = t.Sacado;
        const TrlEndereco& e = s.Endereco;
        lines << RecordBuilder(&t, 400)
                     .lit(u"1"_s).lit(inscricao2(t.Cedente.TipoInscricao)).n(t.Cedente.NumeroCPFCGC, 14)
                     .n(a.CodigoAgencia, 3).n(a.DigitoAgencia, 1).n(a.NumeroConta, 6, u"Conta"_s)
                     .a(a.DigitoConta, 1).zeros(9).a(t.SeuNumero, 25).n(t.NossoNumero, 11, u"Nosso Número"_s)
                     .lit(Formatar(t.Instrucoes.join(u"  "_s), 30, false, u' ')).lit(u"R$14"_s).a(t.Carteira, 1)
                     .lit(unibancoMovement(t)).a(t.NumeroDocumento, 10).lit(ddmmyy(t.DataVencimento))
                     .money(t.ValorDocumento, 13, u"Valor do Documento"_s).n(a.Banco.Codigo(), 3).lit(u"00000"_s)
                     .lit(unibancoKindCode(t.EspecieDocumento))
                     .lit(t.AceiteDocumento == TAceiteDocumento::adSim ? u"A"_s : u"N"_s).lit(ddmmyy(t.DataDocumento))
                     .lit(u"0100"_s).money(t.ValorMoraJuros, 13, u"Juros de Mora"_s).lit(ddmmyy(t.DataDesconto))
                     .money(t.ValorDesconto, 13, u"Desconto"_s).money(t.ValorIOF, 13, u"IOF"_s)
                     .money(t.ValorAbatimento, 13, u"Abatimento"_s).lit(inscricao2(s.TipoInscricao))
                     .n(s.NumeroCPFCGC, 14).a(s.Nome, 30).zeros(10).a(e.Rua + u' ' + e.Numero + u' ' + e.Complemento, 40)
                     .a(e.Bairro, 12).lit(cepField(e.CEP)).a(e.Cidade, 15).lit(Formatar(e.Estado, 2))
                     .blank(30).zeros(10).lit(u"000"_s).n(QString::number(k + 1), 6)
                     .done(u"Detalhe"_s);
    }
    lines << RecordBuilder(nullptr, 400)
                 .lit(u"9"_s).zeros(390).n(QString::number(r.NumeroArquivo), 3).n(QString::number(k + 2), 6)
                 .done(u"Trailer"_s);
    return lines;
}

ReturnOccurrence unibancoOccurrence(int code)
{
    using O = TTipoOcorrencia;
    static const ReturnOccurrences table = {
        {2, {"02-ENTRADA CONFIRMADA", O::toRetornoRegistroConfirmado}},
        {3, {"03-ENTRADA REJEITADA", O::toRetornoRegistroRecusado}},
        {6, {"06-LIQUIDAÇÃO NORMAL", O::toRetornoLiquidado}},
        {7, {"07-LIQUIDAÇÃO POR CONTA", O::toRetornoLiquidado}},
        {8, {"08-LIQUIDAÇÃO POR SALDO", O::toRetornoLiquidado}},
        {9, {"09-BAIXADO AUTOMATICAMENTE", O::toRetornoBaixado}},
        {10, {"10-BAIXADO CONFORME INSTRUÇÃO", O::toRetornoBaixado}},
        {12, {"12-ABATIMENTO CONCEDIDO", O::toRetornoAbatimentoConcedido}},
        {14, {"14-VENCIMENTO ALTERADO", O::toRetornoVencimentoAlterado}},
        {16, {"16-SEU NUMERO ALTERADO", O::toRetornoDadosAlterados}},
        {18, {"18-DESPESA DE PROTESTO EFETIVADO", O::toRetornoDespesasProtesto}},
        {19, {"19-DESPESA DE SUSTAÇÃO DE TÍTULO", O::toRetornoDespesasSustacaoProtesto}},
        {20, {"20-DESPESA COM ENTRADA EM CARTÓRIO", O::toRetornoOutrasOcorrencias}},
        {21, {"21-SOLICITAÇÃO DE SUSTAÇÃO CONFIRMADA", O::toRetornoRecebimentoInstrucaoSustarProtesto}},
        {22, {"22-ENTRADA POR TRANSFERÊNCIA", O::toRetornoOutrasOcorrencias}},
        {23, {"23-EMISSÇO DE CARTA DE PROTESTO", O::toRetornoOutrasOcorrencias}},
        {30, {"30-BAIXA POR TRANSFERÉNCIA", O::toRetornoOutrasOcorrencias}},
        {31, {"31-SUSTAÇÃO EFETIVADA", O::toRetornoProtestoSustado}},
        {33, {"33-PEDIDO DE PROTESTO CONFIRMADO", O::toRetornoRecebimentoInstrucaoProtestar}},
        {34, {"34-INÍCIO DO PROCESSO DE PROTESTO", O::toRetornoOutrasOcorrencias}},
        {35, {"35-TARIFA DE SUSTAÇÃO DE PROTESTO", O::toRetornoDebitoTarifas}},
        {36, {"36-TARIFA DE PROTESTO", O::toRetornoDebitoTarifas}},
        {37, {"37-TARIFA DE PERMANÊNCIA EM CARTEIRA", O::toRetornoDebitoTarifas}},
        {38, {"38-TARIFA DE REAPRESENTAÇÃO", O::toRetornoDebitoTarifas}},
        {39, {"39-TARIFA DE GARANTIA DE CRÉDITO", O::toRetornoDebitoTarifas}},
        {41, {"41-ENTRADA EM CARTÓRIO CONFIRMADA", O::toRetornoEncaminhadoACartorio}},
        {45, {"45-DÉBITO DE TARIFA ACUMULADA", O::toRetornoDebitoTarifas}},
        {77, {"77-INSTRUÇÃO REJEITADA", O::toRetornoComandoRecusado}},
        {86, {"86-PAGAMENTO INFORMATIVO", O::toRetornoOutrasOcorrencias}},
        {87, {"87-PAGAMENTO PARCIAL INFORMATIVO", O::toRetornoOutrasOcorrencias}},
        {88, {"88-PAGAMENTO APÓS BAIXA INFORMATIVO", O::toRetornoOutrasOcorrencias}},
        {89, {"89-TÍTULO PAGO EM CARTÓRIO INFORMATIVO", O::toRetornoOutrasOcorrencias}},
        {98, {"98-PAGAMENTO APÓS BAIXA", O::toRetornoOutrasOcorrencias}},
        {99, {"99-PAGAMENTO EM CARTÓRIO", O::toRetornoLiquidadoEmCartorio}}};
    return findOccurrence(table, code);
}

QString unibancoRejection(const QString& code)
{
    if (code.trimmed().isEmpty())
        return {};
    static const std::map<int, const char*> table = {
        {5, "05-Tipo de transação / código do movimento inválido"},
        {7, "07-Agência / conta e dígito inválido"},
        {8, "08-Nosso número inválido"},
        {9, "09-Nosso número duplicado"},
        {10, "10-Carteira inválida"},
        {11, "11-Forma de cadastramento do título inválida (Cliente não é troca de fitas)"},
        {12, "12-Tipo de documento inválido"},
        {13, "13-Identificação de emissão de bloqueto inválido"},
        {15, "15-Características cobrança incompatível"},
        {16, "16-Data de vencimento inválida"},
        {18, "18-Vencimento fora do prazo de operação"}};
    const auto it = table.find(returnNumber(code));
    return it == table.end() ? QString() : QString::fromUtf8(it->second);
}

bool unibancoRetorno(TRLBRemessa& r, const QStringList& lines)
{
    startReturn(r, lines);
    const QString& head = lines.front();
    if (returnLayout(r, head) == TLayoutArquivo::laCNAB240)
        return true;
    checkReturnHeader400(r, head, u"409"_s, kUnibancoName, u" não é um arquivo de retorno de cobrança com layout CNAB400"_s);
    r.DataArquivo = QDateTime(fileDateOrNone(head.mid(94, 6)), QTime(0, 0));
    r.NumeroArquivo = returnNumber(head.mid(391, 3));
    readDetails400(r, lines, [&](const QString& l, TRLBTitulo& t) {
        // Each detail starts from an empty title.
        t.SeuNumero = l.mid(37, 25);
        t.NumeroDocumento = l.mid(116, 10);
        t.DataOcorrencia = fileDateOrNone(l.mid(110, 6));
        t.DataCredito = t.DataOcorrencia;
        t.ValorDocumento = returnAmount(l.mid(152, 13));
        t.ValorAbatimento = returnAmount(l.mid(227, 13));
        t.ValorDesconto = returnAmount(l.mid(240, 13));
        t.ValorPago = returnAmount(l.mid(253, 13));
        t.ValorMoraJuros = returnAmount(l.mid(266, 13));
        t.NossoNumero = l.mid(62, 10);
        t.Cedente.ContaBancaria.CodigoAgencia = l.mid(17, 4);
        t.Cedente.ContaBancaria.NumeroConta = l.mid(21, 6);
        t.Cedente.ContaBancaria.DigitoConta = l.mid(27, 1);
        t.OcorrenciaOriginal = l.mid(108, 2);
        t.TipoOcorrencia = TTipoOcorrencia::toRetornoOutrasOcorrencias;
        if (!t.OcorrenciaOriginal.trimmed().isEmpty()) {
            const ReturnOccurrence o = unibancoOccurrence(returnNumber(t.OcorrenciaOriginal));
            t.DescricaoOcorrenciaOriginal = QString::fromUtf8(o.text);
            t.TipoOcorrencia = o.kind;
        }
        t.MotivoRejeicaoComando = unibancoRejection(l.mid(379, 2));
        t.Carteira = l.mid(107, 1);
        t.ValorDespesaCobranca = returnAmount(l.mid(175, 13));
        t.Sacado.Nome = l.mid(346, 30);
    });
    return true;
}

class Bank409Rules : public BankRules {
public:
    std::optional<QString> GetNomeBanco() const override { return kUnibancoName; }
    int GetImagem() const override { return 15; }
    std::optional<QString> CalcularDigitoNossoNumero(const TRLBTitulo& t) const override { return unibancoDigit(t); }
    std::optional<QString> GetCampoLivreCodigoBarra(const TRLBTitulo& t) const override
    {
        return u"5"_s + fmtN(t.Cedente.CodigoCedente + t.Cedente.DigitoCodigoCedente, 7) + u"00"_s
               + fmtN(t.NossoNumero + t.CalcularDigitoNossoNumero(), 15);
    }
    bool FormatarBoleto(const TRLBTitulo& t, QString& ag, QString& nn, QString& cart, QString& esp) const override
    {
        ag = t.Cedente.ContaBancaria.CodigoAgencia + u'/' + t.Cedente.CodigoCedente;
        nn = fmtN(t.NossoNumero, 15) + u'-' + t.CalcularDigitoNossoNumero();
        cart = fmtA(t.Carteira, 3);
        esp = u"DM"_s;
        return true;
    }
    std::optional<bool> GerarRemessa(TRLBRemessa& r, QStringList& lines) const override
    {
        lines.clear();
        if (r.LayoutArquivo != TLayoutArquivo::laCNAB400)
            return false;
        lines = unibancoRemessa(r);
        return true;
    }
    std::optional<bool> LerRetorno(TRLBRemessa& r, const QStringList& lines) const override
    {
        return unibancoRetorno(r, lines);
    }
};

} // namespace

const BankRules& bank409Rules()
{
    static const Bank409Rules rules;
    return rules;
}

} // namespace finance::internal
