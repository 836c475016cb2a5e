// Caixa Econômica Federal (104): the slip's numbers, the CNAB 240 and CNAB
// 400 remittances and the reading of both return layouts.
#include "finance/slips/bank001.h"
#include "finance/slips/returnfields.h"
#include <map>

namespace finance::internal {

using namespace Qt::StringLiterals;

namespace {

const QString kCaixaName = u"Caixa Econ. Federal"_s;

QString caixaDigit(const TRLBTitulo& t)
{
    return Modulo11(fmtN(t.NossoNumero, 10), 9, false);
}

QString caixaStreet(const TrlEndereco& e)
{
    return e.Rua + u' ' + e.Numero + u' ' + e.Complemento;
}

// The check digit of agency and account together, in the headers and in
// segment P.
QString caixaAccountDigit(const TRLContaBancaria& c)
{
    return Modulo11(fmtN(c.CodigoAgencia, 5) + fmtN(c.NumeroConta, 12), 9, false);
}

QString caixaAccount240(const TRLContaBancaria& c)
{
    return fmtN(c.CodigoAgencia, 5) + fmtN(c.DigitoAgencia, 1) + fmtN(c.NumeroConta, 12) + fmtN(c.DigitoConta, 1)
           + caixaAccountDigit(c);
}

// Days from the due date to a later date, or nothing when it is not later.
std::optional<qint64> caixaDaysAfterDue(const TRLBTitulo& t, const QDate& date)
{
    if (!date.isValid() || !t.DataVencimento.isValid() || date <= t.DataVencimento)
        return std::nullopt;
    return t.DataVencimento.daysTo(date);
}

void caixaCheckBank240(const TRLBTitulo& t)
{
    if (t.bankCode() != u"104"_s)
        throw SlipError(u"O título (Nosso Número: %1) não pertence ao banco %2 (%3)"_s.arg(t.NossoNumero, u"104"_s, kCaixaName));
}

QStringList caixaCnab240(const TRLBRemessa& r)
{
    const TRLBTitulo& first = r.Titulos.front();
    caixaCheckBank240(first);
    const TrlCedente& ced = first.Cedente;
    const TRLContaBancaria& acc = ced.ContaBancaria;
    const QString kind = inscricao240(ced.TipoInscricao, false);
    const QString test = r.TipoMovimento == TTipoMovimento::tmRemessaTeste ? u"REMESSA-TESTE"_s : QString();
    QStringList lines;
    lines << RecordBuilder(nullptr, 240)
                 .lit(u"10400000"_s).blank(9).lit(kind).n(ced.NumeroCPFCGC, 14).n(ced.CodigoCedente, 16).blank(4)
                 .lit(caixaAccount240(acc)).a(ced.Nome, 30).a(u"CAIXA ECONOMICA FEDERAL"_s, 30).blank(10).lit(u"1"_s)
                 .lit(r.DataArquivo.date().toString(u"ddMMyyyy"_s)).lit(r.DataArquivo.time().toString(u"hhmmss"_s))
                 .n(QString::number(r.NumeroArquivo), 6).lit(u"030"_s).zeros(5).blank(20).a(test, 20).blank(29)
                 .done(u"Header de Arquivo"_s);
    lines << RecordBuilder(nullptr, 240)
                 .lit(u"10400011R0100020 "_s).lit(kind).n(ced.NumeroCPFCGC, 15).n(ced.CodigoCedente, 16).blank(4)
                 .lit(caixaAccount240(acc)).a(ced.Nome, 30).blank(80).n(QString::number(r.NumeroArquivo), 8)
                 .lit(r.DataArquivo.date().toString(u"ddMMyyyy"_s)).blank(41)
                 .done(u"Header de Lote"_s);
    int k = 0;
    for (const TRLBTitulo& t : r.Titulos) {
        ++k;
        caixaCheckBank240(t);
        const QString movement = movimento240(t);
        const bool interest = t.ValorMoraJuros > 0;
        const bool discount = t.ValorDesconto > 0;
        const std::optional<qint64> protest = caixaDaysAfterDue(t, t.DataProtesto);
        const std::optional<qint64> writeOff = caixaDaysAfterDue(t, t.DataBaixa);
        const QString kindCode = t.EspecieDocumento == TEspecieDocumento::edApoliceSeguro ? u"20"_s
                                                                                          : especieCnab240(t.EspecieDocumento);
        lines << RecordBuilder(&t, 240)
                     .lit(u"10400013"_s).n(QString::number(2 * k - 1), 5).lit(u"P "_s).lit(movement)
                     .lit(caixaAccount240(t.Cedente.ContaBancaria)).blank(9).n(t.NossoNumero, 11).lit(u"111"_s)
                     .lit(emissao240(t.EmissaoBoleto)).n(t.SeuNumero, 11).blank(4).lit(ddmmyyyy(t.DataVencimento))
                     .money(t.ValorDocumento, 15, u"Valor do Documento"_s).zeros(5).blank(1).lit(kindCode)
                     .lit(t.AceiteDocumento == TAceiteDocumento::adSim ? u"A"_s : u"N"_s).lit(ddmmyyyy(t.DataDocumento))
                     .lit(interest ? u"1"_s : u"4"_s).lit(interest ? ddmmyyyy(t.DataMoraJuros) : u"00000000"_s)
                     .money(interest ? t.ValorMoraJuros : 0, 15, u"Juros de Mora"_s).lit(discount ? u"1"_s : u"0"_s)
                     .lit(discount ? ddmmyyyy(t.DataDesconto) : u"00000000"_s)
                     .money(discount ? t.ValorDesconto : 0, 15, u"Desconto"_s).money(t.ValorIOF, 15, u"IOF"_s)
                     .money(t.ValorAbatimento, 15, u"Abatimento"_s).a(t.SeuNumero, 25).lit(protest ? u"1"_s : u"3"_s)
                     .n(protest ? QString::number(*protest) : QString(), 2, u"Dias para Protesto"_s).lit(writeOff ? u"1"_s : u"2"_s)
                     .n(writeOff ? QString::number(*writeOff) : QString(), 3, u"Dias para Baixa"_s).lit(u"09"_s).blank(11)
                     .done(u"Segmento P"_s);
        const TrlPessoa& s = t.Sacado;
        lines << RecordBuilder(&t, 240)
                     .lit(u"10400013"_s).n(QString::number(2 * k), 5).lit(u"Q "_s).lit(movement)
                     .lit(inscricao240(s.TipoInscricao, true)).n(s.NumeroCPFCGC, 15).a(s.Nome, 40)
                     .a(caixaStreet(s.Endereco), 40).a(s.Endereco.Bairro, 15).lit(cepField(s.Endereco.CEP))
                     .a(s.Endereco.Cidade, 15).lit(Formatar(s.Endereco.Estado, 2)).lit(u"0"_s).zeros(15).blank(71)
                     .done(u"Segmento Q"_s);
    }
    const int n = int(r.Titulos.size());
    lines << RecordBuilder(nullptr, 240)
                 .lit(u"10400015"_s).blank(9).n(QString::number(2 * n + 2), 6).zeros(23).blank(23).zeros(23).blank(148)
                 .done(u"Trailer de Lote"_s);
    lines << RecordBuilder(nullptr, 240)
                 .lit(u"10499999"_s).blank(9).lit(u"000001"_s).n(QString::number(2 * n + 4), 6).blank(211)
                 .done(u"Trailer de Arquivo"_s);
    return lines;
}

QStringList caixaCnab400(const TRLBRemessa& r)
{
    const TrlCedente& ced = r.Titulos.front().Cedente;
    const TRLContaBancaria& acc = ced.ContaBancaria;
    QStringList lines;
    lines << RecordBuilder(nullptr, 400)
                 .lit(u"01REMESSA01"_s).a(u"COBRANCA"_s, 15).n(acc.CodigoAgencia, 4).n(acc.NumeroConta, 11)
                 .a(acc.DigitoConta, 1).blank(4).a(ced.Nome, 30).n(acc.Banco.Codigo(), 3).a(u"C ECON FEDERAL"_s, 15)
                 .lit(ddmmyy(r.DataArquivo.date())).blank(289).n(QString::number(r.NumeroArquivo), 5).lit(u"000001"_s)
                 .done(u"Header"_s);
    int k = 0;
    for (const TRLBTitulo& t : r.Titulos) {
        ++k;
        if (t.bankCode() != u"104"_s)
            throw SlipError(u"Titulo não pertence ao banco %1 - %2"_s.arg(u"104"_s, kCaixaName));
        const TRLContaBancaria& a = t.Cedente.ContaBancaria;
        const TrlPessoa& s = t.Sacado;
        lines << RecordBuilder(&t, 400)
                     .lit(u"1"_s).lit(inscricao2(t.Cedente.TipoInscricao)).n(t.Cedente.NumeroCPFCGC, 14)
                     .n(a.CodigoAgencia, 4).n(a.NumeroConta, 11).a(a.DigitoConta, 1).blank(2).lit(u"00"_s)
                     .a(t.SeuNumero, 25).n(t.NossoNumero, 10).n(t.CalcularDigitoNossoNumero(), 1).blank(3)
                     .a(t.Instrucoes.join(u"  "_s), 30).n(t.Carteira, 2).lit(u"01"_s).a(t.SeuNumero, 10)
                     .lit(ddmmyy(t.DataVencimento)).money(t.ValorDocumento, 13, u"Valor do Documento"_s)
                     .n(a.Banco.Codigo(), 3).zeros(5).lit(u"09N"_s).lit(ddmmyy(t.DataDocumento)).blank(4).zeros(58)
                     .lit(inscricao2(s.TipoInscricao)).n(s.NumeroCPFCGC, 14).a(s.Nome, 40).a(caixaStreet(s.Endereco), 40)
                     .a(s.Endereco.Bairro, 12).lit(cepField(s.Endereco.CEP)).a(s.Endereco.Cidade, 15)
                     .lit(Formatar(s.Endereco.Estado, 2)).zeros(16).blank(22).lit(u"00001"_s).n(QString::number(k + 1), 6)
                     .done(u"Detalhe"_s);
    }
    lines << trailer400(k + 2);
    return lines;
}

// ---------------------------------------------------------------- returns

TTipoOcorrencia caixaOccurrence240(int code)
{
    using O = TTipoOcorrencia;
    static const std::map<int, O> table = {
        {2, O::toRetornoRegistroConfirmado}, {3, O::toRetornoRegistroRecusado}, {30, O::toRetornoRegistroRecusado},
        {6, O::toRetornoLiquidado}, {17, O::toRetornoLiquidado}, {9, O::toRetornoBaixado},
        {12, O::toRetornoRecebimentoInstrucaoConcederAbatimento}, {13, O::toRetornoRecebimentoInstrucaoCancelarAbatimento},
        {14, O::toRetornoRecebimentoInstrucaoAlterarVencimento}, {19, O::toRetornoRecebimentoInstrucaoProtestar},
        {20, O::toRetornoRecebimentoInstrucaoSustarProtesto}, {23, O::toRetornoEncaminhadoACartorio},
        {24, O::toRetornoRetiradoDeCartorio}, {25, O::toRetornoProtestado}, {26, O::toRetornoComandoRecusado},
        {27, O::toRetornoRecebimentoInstrucaoAlterarDados}, {28, O::toRetornoDebitoTarifas},
        {36, O::toRetornoRecebimentoInstrucaoConcederDesconto}, {37, O::toRetornoRecebimentoInstrucaoCancelarDesconto},
        {43, O::toRetornoProtestoOuSustacaoEstornado}, {44, O::toRetornoBaixaOuLiquidacaoEstornada},
        {45, O::toRetornoDadosAlterados}};
    const auto it = table.find(code);
    return it == table.end() ? O::toRetornoOutrasOcorrencias : it->second;
}

TTipoOcorrencia caixaOccurrence400(int code)
{
    using O = TTipoOcorrencia;
    if ((code >= 6 && code <= 12) || code == 30)
        return O::toRetornoDadosAlterados;
    static const std::map<int, O> table = {
        {1, O::toRetornoRegistroConfirmado}, {2, O::toRetornoBaixado}, {3, O::toRetornoAbatimentoConcedido},
        {4, O::toRetornoAbatimentoCancelado}, {5, O::toRetornoVencimentoAlterado}, {20, O::toRetornoTituloEmSer},
        {21, O::toRetornoLiquidado}, {22, O::toRetornoLiquidadoEmCartorio}, {23, O::toRetornoBaixadoPorDevolucao},
        {24, O::toRetornoBaixadoFrancoPagamento}, {25, O::toRetornoBaixaPorProtesto},
        {26, O::toRetornoEncaminhadoACartorio}, {27, O::toRetornoProtestoSustado},
        {28, O::toRetornoProtestoOuSustacaoEstornado}, {29, O::toRetornoProtestoOuSustacaoEstornado},
        {31, O::toRetornoManutencaoTituloVencido}, {32, O::toRetornoDebitoTarifas},
        {33, O::toRetornoBaixaOuLiquidacaoEstornada}, {99, O::toRetornoRegistroRecusado}};
    const auto it = table.find(code);
    return it == table.end() ? O::toRetornoOutrasOcorrencias : it->second;
}

QString caixaRejection240(const QString& code)
{
    if (code.trimmed().isEmpty())
        return {};  // a refusal the bank gave no reason for
    static const std::map<int, const char*> table = {
        {1, "01 - Codigo do banco invalido"}, {2, "02 - Código do registro invalido"},
        {3, "03 - Código do segmento invalido"}, {5, "05 - Código de movimento invalido"},
        {6, "06 - Tipo/numero de inscricao do cedente invalidos"}, {7, "07 - Agência/Conta/DV invalido"},
        {8, "08 - Nosso numero invalido"}, {9, "09 - Nosso numero duplicado"}, {10, "10 - Carteira invalida"},
        {11, "11 - Forma de cadastramento do titulo invalido"}, {12, "12 - Tipo de documento invalido"},
        {13, "13 - Identificacao da emissao do bloqueto invalida"},
        {14, "14 - Identificacao da distribuicao do bloqueto invalida"},
        {15, "15 - Caracteristicas da cobrança incompativeis"}, {16, "16 - Data de vencimento invalida"},
        {20, "20 - Valor do titulo invalido"}, {21, "21 - Especie do titulo invalida"}, {23, "23 - Aceite invalido"},
        {24, "24 - Data da emissao invalida"}, {26, "26 - Codigo de juros de mora invalido"},
        {27, "27 - Valor/Taxa de juros de mora invalido"}, {28, "28 - Codigo do desconto invalido"},
        {29, "29 - Valor do desconto maior ou igual ao valor do titulo"}, {30, "30 - Desconto a conceder nao confere"},
        {32, "32 - Valor do IOF invalido"}, {33, "33 - Valor do abatimento invalido"},
        {37, "37 - Codigo para protesto invalido"}, {38, "38 - Prazo para protesto invalido"},
        {40, "40 - Titulo com ordem de protesto emitida"}, {42, "42 - Codigo para baixa/devolucao invalido"},
        {43, "43 - Prazo para baixa/devolucao invalido"}, {44, "44 - Codigo da moeda invalido"},
        {45, "45 - Nome do sacado nao informado"}, {46, "46 - Tipo/numero de inscricao do sacado invalidos"},
        {47, "47 - Endereco do sacado não informado"}, {48, "48 - CEP invalido"},
        {49, "49 - CEP sem praca de cobranca (nao localizado)"}, {52, "52 - Unidade da federacao invalida"},
        {53, "53 - Tipo/numero de inscricao do sacador/avalista invalidos"}, {57, "57 - Codigo da multa invalido"},
        {58, "58 - Data da multa invalida"}, {59, "59 - Valor/Percentual da multa invalido"},
        {60, "60 - Movimento para titulo nao cadastrado"}, {61, "61 - Agencia cobradora invalida"},
        {62, "62 - Tipo de impressao invalido"}, {63, "63 - Entrada para titulo ja cadastrado"},
        {68, "68 - Movimentacao invalida para o titulo"}, {69, "69 - Alteracao de dados invalida"},
        {70, "70 - Apelido do cliente nao cadastrado"}, {71, "71 - Erro na composição do arquivo"},
        {72, "72 - Lote de servico invalido"}, {73, "73 - Codigo do cedente invalido"},
        {74, "74 - Cedente nao pertence a cobranca eletronica/apelido nao confere com cedente"},
        {75, "75 - Nome da empresa invalido"}, {76, "76 - Nome do banco invalido"},
        {77, "77 - Codigo da remessa invalido"}, {78, "78 - Data/Hora de geracao do arquivo invalida"},
        {79, "79 - Numero sequencial do arquivo invalido"},
        {80, "80 - Numero da versao do Layout do arquivo/lote invalido"},
        {81, "81 - Literal 'REMESSA-TESTE' valida somente para fase de testes"},
        {82, "82 - Literal 'REMESSA-TESTE' obrigatorio para fase de testes"},
        {83, "83 - Tipo/numero de inscricao da empresa invalidos"}, {84, "84 - Tipo de operacao invalido"},
        {85, "85 - Tipo de servico invalido"}, {86, "86 - Forma de lancamento invalido"},
        {87, "87 - Numero da remessa invalido"}, {88, "88 - Numero da remessa menor/igual que da remessa anterior"},
        {89, "89 - Lote de servico divergente"}, {90, "90 - Numero sequencial do registro invalido"},
        {91, "91 - Erro na sequência de segmento do registro detalhe"},
        {92, "92 - Código de movimento divergente entre grupo de segmentos"},
        {93, "93 - Quantidade de registros no lote invalido"}, {94, "94 - Quantidade de registros no lote divergente"},
        {95, "95 - Quantidade de lotes do arquivo invalido"}, {96, "96 - Quantidade de lotes no arquivo divergente"},
        {97, "97 - Quantidade de registros no arquivo invalido"},
        {98, "98 - Quantidade de registros no arquivo divergente"}};
    const auto it = table.find(returnNumber(code));
    return it == table.end() ? code + u" - Outros motivos"_s : QString::fromUtf8(it->second);
}

QString caixaRejection400(const QString& code)
{
    if (code.trimmed().isEmpty())
        return {};  // a refusal the bank gave no reason for
    static const std::map<int, const char*> table = {
        {1, "01 - Movimento sem Cedente Correspondente"}, {2, "02 - Movimento sem Titulo Correspondente"},
        {8, "08 - Movimento para Titulo já com Movimentacao no dia"}, {9, "09 - Nosso Numero nao Pertence ao Cedente"},
        {10, "10 - Inclusao de Titulo ja Existente"}, {12, "12 - Movimento  Duplicado"},
        {13, "13 - Entrada Invalida para Cobranca Caucionada (Cedente nao possui conta Caucao)"},
        {20, "20 - CEP do Sacado nao Encontrado (Nao foi possivel a Determinacao da Agencia Cobradora para o Titulo)"},
        {21, "21 - Agencia Cobradora nao Encontrada (Agencia Designada para Cobradora nao Cadastrada no Sistema)"},
        {45, "45 - Data de Vencimento com prazo mais de 1 ano"},
        {49, "49 - Movimento Invalido para Titulo Baixado/Liquidado"},
        {50, "50 - Movimento Invalido para Titulo Protestado"},
        {54, "54 - Faixa de CEP da Agencia Cobradora nao Abrange CEP do Sacado"},
        {55, "55 - Titulo ja com Opcao de Devolucao"}, {56, "56 - Processo de Protesto em Andamento"},
        {57, "57 - Titulo ja com Opcao de Protesto"}, {58, "58 - Processo de Devolucao em Andamento"},
        {59, "59 - Novo Prazo p/ Protesto/ Devolucao Invalido"}, {76, "76 - Alteracao de Prazo de Protesto Invalida"},
        {77, "77 - Alteracao de  Prazo  de  Devolução  Inválida"}, {81, "81 - CEP  do  Sacado  Inválido"},
        {82, "82 - CGC/CPF  do  Sacado  Inválido  (Dígito  não  Confere)"}};
    const auto it = table.find(returnNumber(code));
    return it == table.end() ? code + u" - Outros motivos"_s : QString::fromUtf8(it->second);
}

bool caixaRefused(TTipoOcorrencia kind)
{
    return kind == TTipoOcorrencia::toRetornoRegistroRecusado || kind == TTipoOcorrencia::toRetornoComandoRecusado;
}

TTipoInscricao caixaInscricao1(const QString& code)
{
    if (code == u"1"_s)
        return TTipoInscricao::tiPessoaFisica;
    return code == u"2"_s ? TTipoInscricao::tiPessoaJuridica : TTipoInscricao::tiOutro;
}

void caixaLerRetorno240(TRLBRemessa& r, const QStringList& lines)
{
    if (lines.size() < 4)
        throw SlipError(u"O retorno está vazio. Não há dados para processar"_s);
    const QString& head = lines.front();
    if (head.mid(142, 1) != u"2"_s)
        throw SlipError(r.NomeArquivo + u" não é um arquivo de retorno de cobrança com layout CNAB240"_s);
    if (head.left(3) != u"104"_s)
        throw SlipError(u"Este não é um retorno de cobrança do banco %1 - %2"_s.arg(u"104"_s, kCaixaName));
    if (head.mid(7, 1) != u"0"_s)
        throw SlipError(u"Este não é um registro HEADER válido para arquivo de retorno de cobrança com layout CNAB240"_s);
    TrlCedente assignor;
    assignor.ContaBancaria.Banco.setCodigo(head.left(3));
    assignor.TipoInscricao = caixaInscricao1(head.mid(17, 1));
    assignor.NumeroCPFCGC = head.mid(18, 14);
    assignor.CodigoCedente = head.mid(32, 15);
    assignor.DigitoCodigoCedente = head.mid(47, 1);
    assignor.ContaBancaria.CodigoAgencia = head.mid(52, 5);
    assignor.ContaBancaria.DigitoAgencia = head.mid(57, 1);
    assignor.ContaBancaria.NumeroConta = head.mid(58, 12);
    assignor.ContaBancaria.DigitoConta = head.mid(70, 1);
    assignor.Nome = head.mid(72, 30).trimmed();
    const QString& batch = lines.at(1);
    if (batch.mid(8, 3) != u"T01"_s)
        throw SlipError(u"Este não é um lote de retorno de cobrança"_s);
    r.DataArquivo = QDateTime(fileDateOrNone(batch.mid(191, 8)), QTime(0, 0));
    r.NumeroArquivo = returnNumber(batch.mid(183, 8));
    // A segment T opens a title and the segment U after it completes it;
    // any other detail line is stepped over and adds no title.
    qsizetype i = 2;
    while (i + 2 < lines.size()) {
        const QString& l = lines.at(i);
        if (l.mid(13, 1) != u"T"_s) {
            ++i;
            continue;
        }
        TRLBTitulo t;
        t.Cedente = assignor;
        t.OcorrenciaOriginal = l.mid(15, 2);
        t.TipoOcorrencia = caixaOccurrence240(returnNumber(t.OcorrenciaOriginal));
        if (caixaRefused(t.TipoOcorrencia))
            t.MotivoRejeicaoComando = caixaRejection240(l.mid(213, 2));
        t.NossoNumero = l.mid(46, 10);
        t.SeuNumero = l.mid(58, 11);
        t.DataVencimento = fileDateOrNone(l.mid(73, 8));
        t.ValorDocumento = returnAmount(l.mid(81, 15));
        t.Sacado.TipoInscricao = caixaInscricao1(l.mid(132, 1));
        t.Sacado.NumeroCPFCGC = l.mid(134, 14);
        t.Sacado.Nome = l.mid(148, 40).trimmed();
        t.ValorDespesaCobranca = returnAmount(l.mid(198, 15));
        ++i;
        if (i + 2 < lines.size() && lines.at(i).mid(13, 1) == u"U"_s) {
            readSegmentU240(lines.at(i), t);
            ++i;
        }
        r.Titulos.push_back(t);
    }
}

void caixaLerRetorno400(TRLBRemessa& r, const QStringList& lines)
{
    if (lines.size() < 3)
        throw SlipError(u"O retorno está vazio. Não há dados para processar"_s);
    const QString& head = lines.front();
    checkReturnHeader400(r, head, u"104"_s, kCaixaName, u" não é um arquivo de retorno de cobrança com layout CNAB400"_s);
    r.DataArquivo = QDateTime(fileDateOrNone(head.mid(94, 6)), QTime(0, 0));
    r.NumeroArquivo = returnNumber(head.mid(389, 5));
    readDetails400(r, lines, [&](const QString& l, TRLBTitulo& t) {
        // Each detail starts from an empty title: a rejection never carries
        // into the title after it.
        t.NumeroDocumento = l.mid(37, 25);
        t.DataOcorrencia = fileDateOrNone(l.mid(110, 6));
        readReturnAmounts400(l, t);
        t.NossoNumero = l.mid(62, 10);
        t.Cedente.ContaBancaria.CodigoAgencia = l.mid(17, 4);
        t.Cedente.ContaBancaria.NumeroConta = l.mid(21, 11);
        t.Cedente.ContaBancaria.DigitoConta = l.mid(32, 1);
        t.OcorrenciaOriginal = l.mid(108, 2);
        t.TipoOcorrencia = caixaOccurrence400(returnNumber(t.OcorrenciaOriginal));
        if (caixaRefused(t.TipoOcorrencia))
            t.MotivoRejeicaoComando = caixaRejection400(l.mid(79, 3));
        t.Carteira = l.mid(106, 2);
        t.ValorDespesaCobranca = returnAmount(l.mid(175, 13));
        t.DataCredito = fileDateOrNone(l.mid(293, 6));
    });
}

class Bank104Rules : public BankRules {
public:
    std::optional<QString> GetNomeBanco() const override { return kCaixaName; }
    int GetImagem() const override { return 4; }
    std::optional<QString> CalcularDigitoNossoNumero(const TRLBTitulo& t) const override { return caixaDigit(t); }
    std::optional<QString> GetCampoLivreCodigoBarra(const TRLBTitulo& t) const override
    {
        return fmtN(t.NossoNumero, 10) + fmtN(t.Cedente.ContaBancaria.CodigoAgencia, 4) + fmtN(t.Cedente.CodigoCedente, 11);
    }
    bool FormatarBoleto(const TRLBTitulo& t, QString& ag, QString& nn, QString& cart, QString& esp) const override
    {
        ag = fmtN(t.Cedente.ContaBancaria.CodigoAgencia, 4) + u'.' + fmtN(t.Cedente.CodigoCedente, 11) + u'.'
             + t.Cedente.DigitoCodigoCedente;
        nn = fmtN(t.NossoNumero, 10) + u'.' + t.CalcularDigitoNossoNumero();
        cart = fmtA(t.Carteira, 2);
        esp = especieSigla(t.EspecieDocumento);
        return true;
    }
    std::optional<bool> GerarRemessa(TRLBRemessa& r, QStringList& lines) const override
    {
        lines.clear();
        if (r.LayoutArquivo == TLayoutArquivo::laCNAB240)
            lines = caixaCnab240(r);
        else if (r.LayoutArquivo == TLayoutArquivo::laCNAB400)
            lines = caixaCnab400(r);
        else
            return false;
        return true;
    }
    std::optional<bool> LerRetorno(TRLBRemessa& r, const QStringList& lines) const override
    {
        startReturn(r, lines);
        if (returnLayout(r, lines.front()) == TLayoutArquivo::laCNAB240)
            caixaLerRetorno240(r, lines);
        else
            caixaLerRetorno400(r, lines);
        return true;
    }
};

} // namespace

const BankRules& bank104Rules()
{
    static const Bank104Rules rules;
    return rules;
}

} // namespace finance::internal
