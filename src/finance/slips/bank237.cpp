// Bradesco (237): the nosso número's digit (possibly "P"), the free field,
// the printed numbers, the CNAB 400 remittance and return.
#include "finance/slips/bank001.h"
#include "finance/slips/returnfields.h"
#include <map>

namespace finance::internal {

using namespace Qt::StringLiterals;

namespace {

// Turns titles into Bradesco's CNAB 400 remittance, reads the bank's return back into titles, and
// gives a slip its check digit, free field and printed numbers. Callers reach this through
// bank237Rules(), whose single shared object passes the work to the helpers before it. On the way
// out the layout is checked, then header, details and trailer are built in that order. On the way
// in the header is checked first, then the details fill their titles, with two constant tables
// turning occurrence and rejection codes into text. Input that cannot be used stops the work with
// a SlipError.
const QString kBradescoName = u"BRADESCO"_s;

// The digit is taken over the carteira in two positions followed by the number in eleven, so
// changing either width changes what is being checked.
QString bradescoDigit(const TRLBTitulo& t)
{
    const int r = Modulo11(fmtN(t.Carteira, 2) + fmtN(t.NossoNumero, 11), 7, true).toInt();
    // The Modulo11 result serves as a remainder. For 1 the subtraction below would give 10, which
    // does not fit in one position, so the letter P takes its place.
    if (r == 1)
        return u"P"_s;
    // A remainder of 0 would give 11 and is written as 0. The others fit in one digit: 4 gives 7,
    // and 10 gives 1.
    return r == 0 ? u"0"_s : QString::number(11 - r);
}

// Builds the records in a local list, so a title that throws halfway leaves the caller without a
// partial file. The remittance must hold at least one title, because the header is filled from the
// first.
QStringList bradescoRemessa(const TRLBRemessa& r)
{
    const TRLBTitulo& first = r.Titulos.front();
    const TrlCedente& ced = first.Cedente;
    QStringList lines;
    // The pieces must add up to 400 characters. The file date falls at offset 94, the same place
    // where bradescoRetorno looks for it in a return header.
    lines << RecordBuilder(nullptr, 400)
                 .lit(u"01REMESSA01"_s).a(u"COBRANCA"_s, 15).n(ced.ContaBancaria.Convenio, 20).a(ced.Nome, 30)
                 .n(ced.ContaBancaria.Banco.Codigo(), 3).a(ced.ContaBancaria.Banco.Nome(), 15)
                 .lit(ddmmyy(r.DataArquivo.date())).blank(8).lit(u"MX"_s).n(QString::number(r.NumeroArquivo), 7)
                 .blank(277).lit(u"000001"_s)
                 .done(u"Header"_s);
    int k = 0;
    for (const TRLBTitulo& t : r.Titulos) {
        // The counter holds titles, while record numbers also count the header. With three titles
        // the details are records 2, 3 and 4, and the trailer is 5.
        ++k;
        // The first title passes through this check too, so the bank data already put in the
        // header is covered and one file cannot mix banks.
        if (t.bankCode() != u"237"_s)
            throw SlipError(u"Titulo não pertence ao banco %1 - %2"_s.arg(u"237"_s, kBradescoName));
        const TRLContaBancaria& acc = t.Cedente.ContaBancaria;
        const TrlEndereco& e = t.Sacado.Endereco;
        // The flag and the amount both follow this test, so a zero or negative fine is written as
        // flag 0 with amount 0.
        const bool fine = t.ValorMulta > 0;
        RecordBuilder d(&t, 400);
        // Positions come purely from the order and widths of these calls; resizing one shifts
        // whatever follows. Carteira, agency, account, account digit and number start at offsets
        // 21, 24, 29, 36 and 70, where bradescoRetorno reads them back. The address is joined
        // before it is cut to 40, so a long street pushes out the city and state; the instructions
        // are cut at 60 in the same way.
        d.lit(u"1"_s).zeros(19).lit(u"0"_s).n(t.Carteira, 3).n(acc.CodigoAgencia, 5).n(acc.NumeroConta, 7)
            .a(acc.DigitoConta, 1).blank(25).lit(u"000"_s).lit(fine ? u"2"_s : u"0"_s)
            .money(fine ? t.ValorMulta : 0, 4, u"Multa"_s).n(t.NossoNumero, 11).n(t.CalcularDigitoNossoNumero(), 1)
            .zeros(10).lit(u"2N"_s).blank(11).lit(u"2"_s).blank(2).lit(u"01"_s).a(t.SeuNumero, 10)
            .lit(ddmmyy(t.DataVencimento)).money(t.ValorDocumento, 13, u"Valor do Documento"_s)
            .lit(u"0000000001N"_s).lit(ddmmyy(t.DataDocumento)).lit(u"0000"_s)
            .money(t.ValorMoraJuros > 0 ? t.ValorMoraJuros : 0, 13, u"Juros de Mora"_s).lit(u"000000"_s).zeros(39)
            .lit(inscricao2(t.Sacado.TipoInscricao)).n(t.Sacado.NumeroCPFCGC, 14).a(t.Sacado.Nome, 40)
            .a(QStringList{e.Rua, e.Numero, e.Complemento, e.Bairro, e.Cidade, e.Estado}.join(u' ').left(40), 40)
            .blank(12).lit(cepField(e.CEP)).a(t.Instrucoes.join(u"  "_s).left(60), 60)
            .n(QString::number(k + 1), 6);
        lines << d.done(u"Detalhe"_s);
    }
    lines << trailer400(k + 2);
    return lines;
}

// Gives the text and the kind for an occurrence code. Different codes may share a kind, as 9 and
// 10 do, and then the text is what tells them apart. The kind also steers bradescoRetorno: codes
// mapped to a refused registration or command make it look up a rejection reason.
ReturnOccurrence bradescoOccurrence(int code)
{
    using O = TTipoOcorrencia;
    static const ReturnOccurrences table = {
        {2, {"02-Entrada Confirmada", O::toRetornoRegistroConfirmado}},
        {3, {"03-Entrada Rejeitada", O::toRetornoRegistroRecusado}},
        {6, {"06-Liquidação  normal", O::toRetornoLiquidado}},
        {9, {"09-Baixado Automaticamente via Arquivo", O::toRetornoBaixado}},
        {10, {"10-Baixado conforme instruções da Agência", O::toRetornoBaixado}},
        {11, {"11-Em Ser - Arquivo de Títulos pendentes", O::toRetornoTituloEmSer}},
        {12, {"12-Abatimento Concedido", O::toRetornoAbatimentoConcedido}},
        {13, {"13-Abatimento Cancelado", O::toRetornoAbatimentoCancelado}},
        {14, {"14-Vencimento Alterado", O::toRetornoVencimentoAlterado}},
        {15, {"15-Liquidação em Cartório", O::toRetornoLiquidadoEmCartorio}},
        {17, {"17-Liquidação após baixa ou Título não registrado", O::toRetornoLiquidadoSemRegistro}},
        {18, {"18-Acerto de Depositária", O::toRetornoAcertoDepositaria}},
        {19, {"19-Confirmação Recebimento Instrução de Protesto", O::toRetornoRecebimentoInstrucaoProtestar}},
        {20, {"20-Confirmação Recebimento Instrução Sustação de Protesto", O::toRetornoRecebimentoInstrucaoSustarProtesto}},
        {21, {"21-Acerto do Controle do Participante", O::toRetornoDadosAlterados}},
        {23, {"22-Entrada do Título em Cartório", O::toRetornoEncaminhadoACartorio}},
        {24, {"23-Entrada rejeitada por CEP Irregular", O::toRetornoRegistroRecusado}},
        {27, {"27-Baixa Rejeitada", O::toRetornoComandoRecusado}},
        {28, {"28-Débito de tarifas/custas", O::toRetornoDebitoTarifas}},
        {30, {"30-Alteração de Outros Dados Rejeitados", O::toRetornoComandoRecusado}},
        {32, {"32-Instrução Rejeitada", O::toRetornoComandoRecusado}},
        {33, {"33-Confirmação Pedido Alteração Outros Dados", O::toRetornoRecebimentoInstrucaoAlterarDados}},
        {34, {"34-Retirado de Cartório e Manutenção Carteira", O::toRetornoRetiradoDeCartorio}},
        {35, {"35-Desagendamento do débito automático", O::toRetornoOutrasOcorrencias}},
        {68, {"68-Acerto dos dados do rateio de Crédito", O::toRetornoOutrasOcorrencias}},
        {69, {"69-Cancelamento dos dados do rateio", O::toRetornoOutrasOcorrencias}},
        {99, {"", O::toRetornoRegistroRecusado}}};
    return findOccurrence(table, code);
}

// Looks the reason up by its numeric value. A code outside the table keeps its own characters in
// front of a general text, so 99 becomes "99 - Outros motivos" and the bank's code is not lost.
QString bradescoRejection(const QString& code)
{
    static const std::map<int, const char*> table = {
        {0, "00 - Ocorrencia aceita"},
        {17, "17 - Data de vencimento anterior a data de emissão"},
        {21, "21 - Espécie do Título inválido"},
        {24, "24 - Data da emissão inválida"},
        {38, "38 - Prazo para protesto inválido"},
        {39, "39 - Pedido para protesto não permitido para título"},
        {43, "43 - Prazo para baixa e devolução inválido"},
        {45, "45 - Nome do Sacado inválido"},
        {46, "46 - Tipo/num. de inscrição do Sacado inválidos"},
        {47, "47 - Endereço do Sacado não informado"},
        {48, "48 - CEP irregular"},
        {50, "50 - CEP referente a Banco correspondente"},
        {53, "53 - Nº de inscrição do Sacador/avalista inválidos  (CPF/CGC)"},
        {54, "54 - Sacador/avalista não informado"},
        {67, "67 - Débito automático agendado"},
        {68, "68 - Débito não agendado - erro nos dados de remessa"},
        {69, "69 - Débito não agendado - Sacado não consta no cadastro de autorizante"},
        {70, "70 - Débito não agendado - Cedente não autorizado pelo Sacado"},
        {71, "71 - Débito não agendado - Cedente não participa da modalidade de débito automático"},
        {72, "72 - Débito não agendado - Código de moeda diferente de R$"},
        {73, "73 - Débito não agendado -  Data de vencimento inválida"},
        {75, "75 - Débito não agendado - Tipo do número de inscrição do sacado debitado inválido"},
        {86, "86 - Seu número do documento inválido"}};
    const auto it = table.find(returnNumber(code));
    return it == table.end() ? code + u" - Outros motivos"_s : QString::fromUtf8(it->second);
}

// Fills the remittance object from a return file. The width test, the header check and the header
// fields come before the details, because the fixed offsets used there hold for 400-character
// records of this bank.
bool bradescoRetorno(TRLBRemessa& r, const QStringList& lines)
{
    startReturn(r, lines);
    const QString& head = lines.front();
    if (head.size() == 240)
        throw SlipError(u"A leitura de arquivo de retorno para o %1 não está disponível para o layout CNAB 240; use o CNAB 400"_s.arg(kBradescoName));
    // The layout is marked as unknown before throwing, so the object already shows it when the
    // error reaches the caller.
    if (head.size() != 400) {
        r.LayoutArquivo = TLayoutArquivo::laOutro;
        throw SlipError(u"Tamanho de registro inválido: %1"_s.arg(head.size()));
    }
    r.LayoutArquivo = TLayoutArquivo::laCNAB400;
    checkReturnHeader400(r, head, u"237"_s, kBradescoName, u" não é um arquivo de retorno de cobrança"_s);
    // Offsets count from 0, so mid(94, 6) is positions 95 to 100. The header has a date without a
    // time, hence midnight.
    r.DataArquivo = QDateTime(fileDate(head.mid(94, 6)), QTime(0, 0));
    r.NumeroArquivo = returnNumber(head.mid(108, 5));
    readDetails400(r, lines, [&](const QString& l, TRLBTitulo& t) {
        // Each detail starts from an empty title: a credit date or a
        // rejection of the one before never carries into it.
        t.NumeroDocumento = l.mid(37, 25);
        t.OcorrenciaOriginal = l.mid(108, 2);
        // This kind stays when the occurrence field is blank; otherwise the table's kind replaces
        // it.
        t.TipoOcorrencia = TTipoOcorrencia::toRetornoOutrasOcorrencias;
        if (!t.OcorrenciaOriginal.trimmed().isEmpty()) {
            const ReturnOccurrence o = bradescoOccurrence(returnNumber(t.OcorrenciaOriginal));
            t.DescricaoOcorrenciaOriginal = QString::fromUtf8(o.text);
            t.TipoOcorrencia = o.kind;
        }
        // This test needs the kind settled above. Of the reason field just the first two
        // characters are taken, and for other kinds the reason is left untouched.
        if (t.TipoOcorrencia == TTipoOcorrencia::toRetornoRegistroRecusado
            || t.TipoOcorrencia == TTipoOcorrencia::toRetornoComandoRecusado)
            t.MotivoRejeicaoComando = bradescoRejection(l.mid(318, 2));
        t.DataOcorrencia = fileDate(l.mid(110, 6));
        readReturnAmounts400(l, t);
        // The same eleven positions the remittance uses for the number; the check digit that
        // follows them there is not included.
        t.NossoNumero = l.mid(70, 11);
        t.Carteira = l.mid(21, 3);
        t.Cedente.ContaBancaria.CodigoAgencia = l.mid(24, 5);
        t.Cedente.ContaBancaria.NumeroConta = l.mid(29, 7);
        t.Cedente.ContaBancaria.DigitoConta = l.mid(36, 1);
        t.ValorDespesaCobranca = returnAmount(l.mid(175, 13));
        t.ValorOutrasDespesas = returnAmount(l.mid(188, 13));
        // Zeros or blanks mean that no credit date was given, so fileDate is not called and
        // DataCredito stays unset.
        if (l.mid(295, 6) != u"000000"_s && !l.mid(295, 6).trimmed().isEmpty())
            t.DataCredito = fileDate(l.mid(295, 6));
    });
    return true;
}

class Bank237Rules : public BankRules {
public:
    std::optional<QString> GetNomeBanco() const override { return kBradescoName; }
    int GetImagem() const override { return 6; }
    std::optional<QString> CalcularDigitoNossoNumero(const TRLBTitulo& t) const override { return bradescoDigit(t); }
    std::optional<QString> GetCampoLivreCodigoBarra(const TRLBTitulo& t) const override
    {
        const TRLContaBancaria& acc = t.Cedente.ContaBancaria;
        // The widths 4, 2, 11, 7 and the closing zero make the 25 digits that the free field of a
        // Brazilian barcode must have.
        return fmtN(acc.CodigoAgencia, 4) + fmtN(t.Carteira, 2) + fmtN(t.NossoNumero, 11) + fmtN(acc.NumeroConta, 7)
               + u'0';
    }
    bool FormatarBoleto(const TRLBTitulo& t, QString& ag, QString& nn, QString& cart, QString& esp) const override
    {
        ag = fmtN(t.Cedente.ContaBancaria.CodigoAgencia, 4) + u'/' + fmtN(t.Cedente.CodigoCedente, 7) + u'-'
             + t.Cedente.DigitoCodigoCedente;
        nn = t.NossoNumero + u'-' + t.Cedente.DigitoCodigoCedente;
        // Printed with three digits, whereas the free field and the check digit use two.
        cart = fmtN(t.Carteira, 3);
        esp.clear();
        return true;
    }
    std::optional<bool> GerarRemessa(TRLBRemessa& r, QStringList& lines) const override
    {
        // Cleared before the layout checks, so a refused layout leaves an empty list instead of
        // records from an earlier call.
        lines.clear();
        if (r.LayoutArquivo == TLayoutArquivo::laCNAB240)
            throw SlipError(u"A geração de arquivo de remessa para o %1 não está disponível para o layout CNAB 240; use o CNAB 400"_s.arg(kBradescoName));
        if (r.LayoutArquivo != TLayoutArquivo::laCNAB400)
            throw SlipError(u"Layout de arquivo inválido: o %1 gera a remessa no layout CNAB 400"_s.arg(kBradescoName));
        lines = bradescoRemessa(r);
        return true;
    }
    std::optional<bool> LerRetorno(TRLBRemessa& r, const QStringList& lines) const override
    {
        return bradescoRetorno(r, lines);
    }
};

} // namespace

const BankRules& bank237Rules()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid and callers must not delete it.
    static const Bank237Rules rules;
    return rules;
}

} // namespace finance::internal
