// Banco do Brasil (001): the slip's numbers, the CNAB 240 and CNAB 400
// remittances and the CNAB 400 return. Bank 453 shares most of it
// (slips/bank001.h).
#include "finance/slips/bank001.h"
#include "finance/slips/returnfields.h"
#include <QLocale>
#include <map>

namespace finance::internal {

using namespace Qt::StringLiterals;

namespace {

// Translates titles into the bank's fixed-width remittance lines, reads its return lines back into
// titles, and forms the number, barcode field and texts printed on the slip. Small lookups turn
// enum values into layout codes, and the record writers string these together column by column.
// bbNumero builds the slip's number from wallet and agreement for the barcode, the printed slip
// and the six-digit CNAB 400 detail, so the three agree. On the way back bbLerRetorno picks the
// 240 or 400 reader by the header. Data that cannot be written or read is mostly refused by
// throwing SlipError. Bank001Rules plugs these functions into the family's interface.
QString bbInscricao240(TTipoInscricao kind, bool payer)
{
    switch (kind) {
    case TTipoInscricao::tiPessoaFisica: return u"1"_s;
    case TTipoInscricao::tiPessoaJuridica: return u"2"_s;
    case TTipoInscricao::tiOutro: break;
    }
    // A holder who is neither person nor company gets a different code by role: 9 as payer, 3 as
    // the one who issues the slip.
    return payer ? u"9"_s : u"3"_s;
}

// An order without a code here throws, so the whole remittance stops; bbOcorrencia400 writes "00"
// in the same case. The two lists are not interchangeable: "07" grants a discount here but changes
// the control number there.
QString bbOcorrencia240(const TRLBTitulo& t)
{
    using O = TTipoOcorrencia;
    switch (t.TipoOcorrencia) {
    case O::toRemessaRegistrar: return u"01"_s;
    case O::toRemessaBaixar: return u"02"_s;
    case O::toRemessaConcederAbatimento: return u"04"_s;
    case O::toRemessaCancelarAbatimento: return u"05"_s;
    case O::toRemessaConcederDesconto: return u"07"_s;
    case O::toRemessaCancelarDesconto: return u"08"_s;
    case O::toRemessaAlterarVencimento: return u"06"_s;
    case O::toRemessaProtestar: return u"09"_s;
    case O::toRemessaCancelarInstrucaoProtesto: return u"10"_s;
    // Dispensing interest and changing the payer's name or address share code 31, so the record
    // does not tell them apart by this code.
    case O::toRemessaDispensarJuros:
    case O::toRemessaAlterarNomeEnderecoSacado: return u"31"_s;
    default: break;
    }
    throw invalidRemittanceOccurrence(t);
}

QString bbOcorrencia400(TTipoOcorrencia o)
{
    using O = TTipoOcorrencia;
    switch (o) {
    case O::toRemessaRegistrar: return u"01"_s;
    case O::toRemessaBaixar: return u"02"_s;
    case O::toRemessaDebitarEmConta: return u"03"_s;
    case O::toRemessaConcederAbatimento: return u"04"_s;
    case O::toRemessaCancelarAbatimento: return u"05"_s;
    case O::toRemessaAlterarVencimento: return u"06"_s;
    case O::toRemessaProtestar: return u"09"_s;
    case O::toRemessaCancelarInstrucaoProtesto: return u"10"_s;
    case O::toRemessaDispensarJuros: return u"11"_s;
    case O::toRemessaAlterarNomeEnderecoSacado: return u"12"_s;
    case O::toRemessaAlterarNumeroControle: return u"07"_s;
    default: break;
    }
    // Orders the CNAB 400 list does not name, granting a discount among them, go out as "00"
    // without an error.
    return u"00"_s;
}

// Kind of document: the CNAB 240 code, the CNAB 400 code, the printed text.
struct BbEspecie {
    // Two digits for segment P. The strings in the table are plain ASCII, which is why they are
    // read with fromLatin1.
    const char* cnab240;
    const char* cnab400;
    // Empty for kinds that have no abbreviation on the slip, such as edCheque's neighbours for tax
    // debts.
    const char* printed;
};

BbEspecie bbEspecie(TEspecieDocumento kind)
{
    using E = TEspecieDocumento;
    // Built once, on the first call. A mercantile duplicate, for example, is "02" in CNAB 240,
    // "01" in CNAB 400 and "DM" on paper, so a code from one column must not be used in the other
    // layout.
    static const std::map<E, BbEspecie> table = {
        {E::edApoliceSeguro, {"99", "15", "AP"}},   {E::edCheque, {"01", "10", "CH"}},
        {E::edDividaAtivaEstado, {"99", "26", ""}}, {E::edDividaAtivaMunicipio, {"99", "27", ""}},
        {E::edDividaAtivaUniao, {"99", "25", ""}},  {E::edDuplicataMercantil, {"02", "01", "DM"}},
        {E::edDuplicataMercantialIndicacao, {"03", "00", "DMI"}}, {E::edDuplicataRural, {"06", "00", "DR"}},
        {E::edDuplicataServico, {"04", "12", "DS"}}, {E::edDuplicataServicoIndicacao, {"05", "00", "DSI"}},
        {E::edFatura, {"18", "00", "FAT"}},          {E::edLetraCambio, {"07", "08", "LC"}},
        {E::edMensalidadeEscolar, {"21", "00", "ME"}}, {E::edNotaCreditoComercial, {"08", "00", "NCC"}},
        {E::edNotaCreditoExportacao, {"09", "00", "NCE"}}, {E::edNotaCreditoIndustrial, {"10", "00", "NCI"}},
        {E::edNotaCreditoRural, {"11", "00", "NCR"}}, {E::edNotaDebito, {"19", "13", "ND"}},
        {E::edNotaPromissoria, {"12", "02", "NP"}},  {E::edNotaPromissoriaRural, {"13", "00", "NPR"}},
        {E::edNotaSeguro, {"16", "03", "NS"}},       {E::edOutros, {"99", "99", ""}},
        {E::edParcelaConsorcio, {"22", "00", "PC"}}, {E::edRecibo, {"17", "05", "RC"}},
        {E::edTriplicataMercantil, {"14", "00", "TM"}}, {E::edTriplicataServico, {"15", "00", "TS"}},
        {E::edWarrant, {"99", "09", ""}}};
    const auto it = table.find(kind);
    // An unlisted kind gets 99, 00 and no printed text, so the lookup has a result for any value
    // and its callers need no check.
    return it == table.end() ? BbEspecie{"99", "00", ""} : it->second;
}

QString bbAceite(TAceiteDocumento a)
{
    // Any value but adSim counts as not accepted.
    return a == TAceiteDocumento::adSim ? u"A"_s : u"N"_s;
}

// The result is a pair of digits that fills two columns of segment P, so a new case must also
// return two characters. ebBancoNaoReemite and unlisted values share "52".
QString bbEmissao(TEmissaoBoleto e)
{
    switch (e) {
    case TEmissaoBoleto::ebBancoEmite: return u"11"_s;
    case TEmissaoBoleto::ebClienteEmite: return u"22"_s;
    case TEmissaoBoleto::ebBancoReemite: return u"41"_s;
    case TEmissaoBoleto::ebBancoNaoReemite: break;
    }
    return u"52"_s;
}

// Agency (6) and account (13) of the CNAB 240 headers and segment P.
QString bbAgenciaConta240(const TRLContaBancaria& c)
{
    // The agency takes six columns either way: five plus its check digit, or all six when the
    // digit is blank. The columns after it therefore stay in place.
    const QString agency = c.DigitoAgencia.trimmed().isEmpty() ? fmtN(c.CodigoAgencia, 6)
                                                               : fmtN(c.CodigoAgencia, 5) + fmtN(c.DigitoAgencia, 1);
    // Same idea for the account, twelve plus one or thirteen, which makes the returned text 6 + 13
    // = 19 characters.
    const QString account = c.DigitoConta.trimmed().isEmpty() ? fmtN(c.NumeroConta, 13)
                                                              : fmtN(c.NumeroConta, 12) + fmtN(c.DigitoConta, 1);
    return agency + account;
}

// The text goes into the batch header, which has room for one message, so the caller passes the
// first title and its daily interest stands for the batch. A value of 2.5 gives "Mora diária
// 2,50"; zero or less gives no text.
QString bbMoraMessage(const TRLBTitulo& first)
{
    if (first.ValorMoraJuros <= 0)
        return {};
    return u"Mora diária "_s + QLocale(QLocale::Portuguese, QLocale::Brazil).toString(first.ValorMoraJuros, 'f', 2);
}

QString bbStreet(const TrlEndereco& e)
{
    // The separating blanks are written even when the number or complement is empty.
    return e.Rua + u' ' + e.Numero + u' ' + e.Complemento;
}

// Called for each title before its record is written, so a title of another bank stops the
// remittance instead of going out under this bank's code. Only the wording depends on the layout.
void bbCheckBank(const TRLBTitulo& t, const QString& code, const QString& name, bool cnab240)
{
    if (t.bankCode() == code)
        return;
    if (cnab240)
        throw SlipError(u"O título (Nosso Número: %1) não pertence ao banco %2 (%3)"_s.arg(t.NossoNumero, code, name));
    throw SlipError(u"Titulo não pertence ao banco %1 - %2"_s.arg(code, name));
}

// Writes two headers, a P and a Q segment per title and two trailers: 2n + 4 lines for n titles.
// The list must not be empty, since the headers are filled from the first title.
QStringList bbCnab240(const TRLBRemessa& r)
{
    const TRLBTitulo& first = r.Titulos.front();
    const TrlCedente& ced = first.Cedente;
    // One text for both headers, so they cannot name different accounts. The segments use each
    // title's own account instead.
    const QString accounts = bbAgenciaConta240(ced.ContaBancaria);
    QStringList lines;
    // Pieces are written left to right and their widths add up to 240, so changing one width moves
    // every field after it. The "1" after the ten blanks lands in column 143, where the return
    // reader expects a "2".
    lines << RecordBuilder(nullptr, 240)
                 .lit(u"00100000"_s).blank(9).lit(bbInscricao240(ced.TipoInscricao, false))
                 .n(ced.NumeroCPFCGC, 14).raw(ced.CodigoCedente, 18, u"Código do Cedente (convênio de cobrança)"_s).blank(2)
                 .lit(accounts).n(ced.ContaBancaria.DigitoAgencia, 1).a(ced.Nome, 30).a(u"BANCO DO BRASIL"_s, 30)
                 .blank(10).lit(u"1"_s).lit(r.DataArquivo.date().toString(u"ddMMyyyy"_s))
                 .lit(r.DataArquivo.time().toString(u"hhmmss"_s)).n(QString::number(r.NumeroArquivo), 6)
                 .lit(u"03000000"_s).blank(69)
                 .done(u"Header de Arquivo"_s);
    // The same facts as in the file header but in other widths: the holder's document takes 15
    // columns instead of 14 and the file number 8 instead of 6.
    lines << RecordBuilder(nullptr, 240)
                 .lit(u"00100011R0100020 "_s).lit(bbInscricao240(ced.TipoInscricao, false)).n(ced.NumeroCPFCGC, 15)
                 .raw(ced.CodigoCedente, 18, u"Código do Cedente (convênio de cobrança)"_s).blank(2).lit(accounts)
                 .n(ced.ContaBancaria.DigitoAgencia, 1).a(ced.Nome, 30).a(bbMoraMessage(first), 40).blank(40)
                 .n(QString::number(r.NumeroArquivo), 8).lit(r.DataArquivo.date().toString(u"ddMMyyyy"_s))
                 .zeros(8).blank(33)
                 .done(u"Header de Lote"_s);
    // Counts titles from zero and gives the segment numbers: the third title has i = 2, so its P
    // is 5 and its Q is 6.
    int i = 0;
    for (const TRLBTitulo& t : r.Titulos) {
        bbCheckBank(t, u"001"_s, u"BANCO DO BRASIL"_s, true);
        // Worked out once so that P and Q carry the same order, and before either is added to the
        // lines.
        const QString occurrence = bbOcorrencia240(t);
        // Decides code, date and amount together: without interest the record carries "3", a zero
        // date and a zero amount, whatever DataMoraJuros holds. The discount flag does the same
        // with "0".
        const bool interest = t.ValorMoraJuros > 0;
        const bool discount = t.ValorDesconto > 0;
        // Both dates must be valid and the protest strictly later than the due date, which keeps
        // the day count at 1 or more. Due on the 10th with protest on the 15th writes "1" and 5
        // days; protest on the due date itself writes "3" and no days.
        const bool protest = t.DataProtesto.isValid() && t.DataVencimento.isValid() && t.DataProtesto > t.DataVencimento;
        // Same condition for the write-off, except that its day count has three columns instead of
        // two.
        const bool writeOff = t.DataBaixa.isValid() && t.DataVencimento.isValid() && t.DataBaixa > t.DataVencimento;
        const TRLContaBancaria& acc = t.Cedente.ContaBancaria;
        RecordBuilder p(&t, 240);
        // The agreement and ten digits of the number fill columns 38-54, followed by three blanks;
        // bbLerRetorno240 reads the same twenty columns back. SeuNumero is written twice, once 15
        // wide and once 25 wide.
        p.lit(u"00100013"_s).n(QString::number(2 * i + 1), 5).lit(u"P "_s).lit(occurrence)
            .lit(bbAgenciaConta240(acc)).n(acc.DigitoAgencia, 1)
            .raw(acc.Convenio, 7, u"Convênio"_s).n(t.NossoNumero, 10).blank(3)
            .lit(u"411"_s).lit(bbEmissao(t.EmissaoBoleto)).a(t.SeuNumero, 15).lit(ddmmyyyy(t.DataVencimento))
            .money(t.ValorDocumento, 15, u"Valor do Documento"_s).lit(u"000000"_s)
            .lit(QString::fromLatin1(bbEspecie(t.EspecieDocumento).cnab240)).lit(bbAceite(t.AceiteDocumento))
            .lit(ddmmyyyy(t.DataDocumento)).lit(interest ? u"1"_s : u"3"_s)
            .lit(interest ? ddmmyyyy(t.DataMoraJuros) : u"00000000"_s)
            .money(interest ? t.ValorMoraJuros : 0, 15, u"Juros de Mora"_s).lit(discount ? u"1"_s : u"0"_s)
            .lit(discount ? ddmmyyyy(t.DataDesconto) : u"00000000"_s)
            .money(discount ? t.ValorDesconto : 0, 15, u"Desconto"_s).money(t.ValorIOF, 15, u"IOF"_s)
            .money(t.ValorAbatimento, 15, u"Abatimento"_s).a(t.SeuNumero, 25).lit(protest ? u"1"_s : u"3"_s)
            .n(protest ? QString::number(t.DataVencimento.daysTo(t.DataProtesto)) : QString(), 2, u"Dias para Protesto"_s)
            .lit(writeOff ? u"1"_s : u"2"_s)
            .n(writeOff ? QString::number(t.DataVencimento.daysTo(t.DataBaixa)) : QString(), 3, u"Dias para Baixa"_s)
            .lit(u"090000000000 "_s);
        // P is added before Q because their sequence numbers were given in that order.
        lines << p.done(u"Segmento P"_s);
        const TrlPessoa& s = t.Sacado;
        // The payer's half of the title. Its order code repeats the one in P, and passing true to
        // bbInscricao240 makes an unclassified payer "9".
        lines << RecordBuilder(&t, 240)
                     .lit(u"00100013"_s).n(QString::number(2 * i + 2), 5).lit(u"Q "_s).lit(occurrence)
                     .lit(bbInscricao240(s.TipoInscricao, true)).n(s.NumeroCPFCGC, 15).a(s.Nome, 40)
                     .a(bbStreet(s.Endereco), 40).a(s.Endereco.Bairro, 15)
                     .lit(cepField(s.Endereco.CEP)).a(s.Endereco.Cidade, 15).lit(Formatar(s.Endereco.Estado, 2))
                     .lit(u"0"_s).zeros(15).blank(40).lit(u"000"_s).blank(28)
                     .done(u"Segmento Q"_s);
        ++i;
    }
    const int n = int(r.Titulos.size());
    // The batch counts its own header and trailer besides the segments: three titles give 2 * 3 +
    // 2 = 8.
    lines << RecordBuilder(nullptr, 240)
                 .lit(u"00100015"_s).blank(9).n(QString::number(2 * n + 2), 6).zeros(24 + 17 + 51).blank(125)
                 .done(u"Trailer de Lote"_s);
    // The file total adds the file header and this trailer: three titles give 10, the number of
    // lines returned.
    lines << RecordBuilder(nullptr, 240)
                 .lit(u"00199999"_s).blank(9).lit(u"000001"_s).n(QString::number(2 * n + 4), 6).blank(211)
                 .done(u"Trailer de Arquivo"_s);
    return lines;
}

} // namespace

// For "00000000019" the sum is 9 * 9 + 1 * 8 = 89, and 89 % 11 = 1 gives "1". For "00000000006" it
// is 54, whose remainder 10 becomes "X", so the result is text and must not be parsed as a number.
QString bbNossoNumeroDigit(const QString& nossoNumero)
{
    // Weights 9 down to 2 from the right, starting again at 9; the digit is
    // the remainder, 10 written "X".
    const QString digits = fmtN(nossoNumero, 11);
    int sum = 0;
    int weight = 9;
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        const QChar c = digits.at(i);
        // The plain range test admits ASCII digits only. QChar::isDigit would also accept digits
        // of other scripts, for which subtracting '0' gives a wrong value.
        if (c < u'0' || c > u'9')
            throw SlipError(u"'%1' não é um número inteiro válido"_s.arg(nossoNumero));
        sum += (c.unicode() - u'0') * weight;
        // Eight weights for eleven digits, so the cycle restarts inside the number: read from the
        // left they are 7 8 9 2 3 4 5 6 7 8 9.
        weight = weight == 2 ? 9 : weight - 1;
    }
    const int r = sum % 11;
    return r == 10 ? u"X"_s : QString::number(r);
}

// Gives 11 characters, or 17 for a seven-digit agreement under wallets 16, 17 and 18. The shorter
// agreements trade room with the title's own number: 4 + 7 or 6 + 5. Callers tell the two forms
// apart by length, so these sums must hold.
QString bbNumero(const TRLBTitulo& t)
{
    const QString wallet = fmtA(t.Carteira, 2);
    const QString agreement = t.Cedente.ContaBancaria.Convenio;
    const bool walletWithAgreement = wallet == u"16"_s || wallet == u"17"_s || wallet == u"18"_s;
    if (!walletWithAgreement)
        return fmtN(t.NossoNumero, 11);
    // An empty agreement also lands here, and one of five characters takes the six-digit form
    // below.
    if (agreement.size() <= 4)
        return fmtN(agreement, 4) + fmtN(t.NossoNumero, 7);
    if (agreement.size() <= 6)
        return fmtN(agreement, 6) + fmtN(t.NossoNumero, 5);
    if (agreement.size() == 7)
        return fmtN(agreement, 7) + fmtN(t.NossoNumero, 10);
    // An agreement of more than seven has no number form. In bbCampoLivre the empty text leaves
    // the field short of 25, so the barcode is refused.
    return {};
}

// The wallet and agreement tests mirror those in bbNumero; a change to the widths there has to be
// carried over here. Wallet 17 with a six-digit agreement, for example, is lnC6_N5.
TLayoutNN bbLayoutNN(const TRLBTitulo& t)
{
    const QString wallet = fmtA(t.Carteira, 2);
    if (wallet != u"16"_s && wallet != u"17"_s && wallet != u"18"_s)
        return TLayoutNN::lnN11;
    const qsizetype agreement = t.Cedente.ContaBancaria.Convenio.size();
    if (agreement <= 4)
        return TLayoutNN::lnC4_N7;
    if (agreement <= 6)
        return TLayoutNN::lnC6_N5;
    return agreement == 7 ? TLayoutNN::lnC7_N10 : TLayoutNN::lnN11;
}

// Builds the 25 digits of the barcode that the bank defines for itself. A title that cannot fill
// them throws, so no slip gets a barcode of the wrong length.
QString bbCampoLivre(const TRLBTitulo& t, const QString& bankName)
{
    // The bank reads two digits of wallet: one digit and a blank is no
    // wallet of its.
    const QString given = t.Carteira.trimmed();
    if (given.size() != 2 || digitsOf(given) != given) {
        // Picks the reason shown: a numeric wallet of the wrong length reports its count of
        // digits. An empty one equals its own digits too, so the isEmpty test sends it to the
        // other text.
        const QString what = digitsOf(given) == given && !given.isEmpty()
                                 ? u"a carteira tem %1 %2, o banco pede 2"_s.arg(given.size()).arg(
                                       given.size() == 1 ? u"dígito"_s : u"dígitos"_s)
                                 : u"a carteira \"%1\" não é um número de 2 dígitos"_s.arg(given);
        throw SlipError(u"O código de barras do banco %1 - %2 não foi gerado (título %3): %4"_s.arg(
            t.bankCode(), bankName, t.NumeroDocumento, what));
    }
    const QString wallet = fmtA(t.Carteira, 2);
    const QString agreement = t.Cedente.ContaBancaria.Convenio;
    const QString number = bbNumero(t);
    // With a seven-digit agreement the sum is 6 + 17 + 2 = 25 and agency and account code are left
    // out. Otherwise it is 11 + 4 + 8 + 2 = 25.
    const QString free = agreement.size() == 7
                             ? u"000000"_s + number + wallet
                             : number + fmtN(t.Cedente.ContaBancaria.CodigoAgencia, 4) + fmtN(t.Cedente.CodigoCedente, 8) + wallet;
    // Catches combinations that do not fit, such as a seven-digit agreement under a wallet other
    // than 16, 17 or 18: bbNumero then gives 11 digits and the field has only 6 + 11 + 2 = 19.
    if (free.size() != 25)
        throw SlipError(u"O convênio %1 com a carteira %2 não forma o código de barras do banco %3 - %4 (título %5)"_s.arg(
            agreement, wallet.trimmed(), t.bankCode(), bankName, t.NumeroDocumento));
    return free;
}

// Results go out through the four reference parameters. digitOf lets each bank of the family
// supply its own check digit rule while the layout of the texts stays shared.
void bbFormatarBoleto(const TRLBTitulo& t, QString& agenciaCodigoCedente, QString& nossoNumero, QString& carteira,
                      QString& especie, const std::function<QString(const TRLBTitulo&, const QString&)>& digitOf)
{
    const TRLContaBancaria& acc = t.Cedente.ContaBancaria;
    // With an agency digit the text has the shape 1234-5/code.digit; without one the dash and
    // slash give way to a single dot.
    if (!acc.DigitoAgencia.trimmed().isEmpty())
        agenciaCodigoCedente = fmtN(acc.CodigoAgencia, 4) + u'-' + acc.DigitoAgencia + u'/' + fmtN(t.Cedente.CodigoCedente, 11)
                               + u'.' + t.Cedente.DigitoCodigoCedente;
    else
        agenciaCodigoCedente = fmtN(acc.CodigoAgencia, 4) + u'.' + fmtN(t.Cedente.CodigoCedente, 11) + u'.'
                               + t.Cedente.DigitoCodigoCedente;
    // The printed number is the one the barcode and the remittance carry,
    // which the wallet and the agreement make whatever layout the title
    // names (bbNumero), with the digit the remittance writes after its
    // eleven digits; an agreement of seven carries its ten digits and no
    // digit.
    switch (t.LayoutNN) {
    // The title's own number is printed here, not the one from bbNumero, and the digit comes from
    // the title as well.
    case TLayoutNN::lnN17: nossoNumero = fmtN(t.NossoNumero, 17) + u'.' + t.CalcularDigitoNossoNumero(); break;
    // nossoNumero keeps whatever the caller passed in.
    case TLayoutNN::lnN16: break;
    default:
        // The length tells the two forms apart: eleven characters get a dot and the check digit,
        // while the seventeen of a seven-digit agreement are printed bare.
        if (const QString number = bbNumero(t); number.size() == 11)
            nossoNumero = number + u'.' + digitOf(t, number);
        else
            nossoNumero = number;
        break;
    }
    carteira = fmtA(t.Carteira, 2);
    especie = QString::fromLatin1(bbEspecie(t.EspecieDocumento).printed);
}

QStringList bbCnab400(const TRLBRemessa& r, const QString& code, const QString& name,
                      const std::function<QString(const TRLBTitulo&, const QString&)>& digit)
{
    const TRLBTitulo& first = r.Titulos.front();
    const TrlCedente& ced = first.Cedente;
    const TRLContaBancaria& firstAccount = ced.ContaBancaria;
    // An agreement of seven digits takes the bank's layout of seventeen-digit
    // numbers: detail "7", the agreement at 32-38, the number at 64-80, and
    // the header names the account and the agreement.
    const bool seven = firstAccount.Convenio.trimmed().size() == 7;
    RecordBuilder header(nullptr, 400);
    // These pieces end at column 31 in both layouts; the account part after them is what differs.
    header.lit(u"01REMESSA01COBRANCA"_s).blank(7).lit(Formatar(firstAccount.CodigoAgencia, 4))
        .lit(Formatar(firstAccount.DigitoAgencia, 1));
    // Both branches write 15 columns, 8 + 1 + 6 or one field of 15, so the name after them starts
    // at column 47 either way.
    if (seven)
        header.n(firstAccount.NumeroConta, 8).a(firstAccount.DigitoConta, 1).zeros(6);
    else
        header.a(ced.CodigoCedente, 15);
    header.a(ced.Nome, 30).lit(code).a(u"BANCO DO BRASIL"_s, 15).lit(ddmmyy(first.DataProcessamento))
        .n(QString::number(r.NumeroArquivo), 7);
    // Again equal widths, 22 + 7 + 258 = 287, which leaves the sequence number in the last six of
    // the 400 columns.
    if (seven)
        header.blank(22).raw(firstAccount.Convenio.trimmed(), 7, u"Convênio"_s).blank(258);
    else
        header.blank(287);
    QStringList lines;
    lines << header.lit(u"000001"_s).done(u"Header"_s);
    // Counts titles from zero; the header holds number 1, so a detail is numbered i + 2.
    int i = 0;
    for (const TRLBTitulo& t : r.Titulos) {
        // Code and name come from the caller, so each bank of the family checks against itself.
        bbCheckBank(t, code, name, false);
        const TRLContaBancaria& acc = t.Cedente.ContaBancaria;
        const TrlPessoa& s = t.Sacado;
        RecordBuilder d(&t, 400);
        if (seven) {
            // The number the slip carries: the agreement and ten digits, no
            // check digit.
            const QString agreement = acc.Convenio.trimmed();
            // This branch and the other one must both stop at column 106, because the part written
            // after them is common and starts with the wallet at 107.
            d.lit(u"7"_s).lit(inscricao2(t.Cedente.TipoInscricao)).n(t.Cedente.NumeroCPFCGC, 14)
                .n(acc.CodigoAgencia, 4).n(acc.DigitoAgencia, 1).n(acc.NumeroConta, 8).a(acc.DigitoConta, 1)
                .raw(agreement, 7, u"Convênio"_s).a(t.Cedente.DigitoCodigoCedente, 25)
                .raw(fmtN(agreement, 7) + fmtN(t.NossoNumero, 10), 17, u"Nosso Número"_s).lit(u"0000"_s).blank(7)
                .lit(u"019"_s).lit(u"0"_s).zeros(6).blank(5);
        } else {
            // The number the slip carries, right-aligned in eleven, and its
            // check digit.
            const QString number = bbNumero(t);
            // The account code takes 15 columns here where the other layout has account, digit and
            // agreement in 16. The number therefore sits at 63-73 with its digit at 74, the
            // columns bbLerRetorno reads for this kind of detail.
            d.lit(u"1"_s).lit(inscricao2(t.Cedente.TipoInscricao)).n(t.Cedente.NumeroCPFCGC, 14)
                .n(acc.CodigoAgencia, 4).n(acc.DigitoAgencia, 1).a(t.Cedente.CodigoCedente, 15)
                .a(t.Cedente.DigitoCodigoCedente, 25).raw(number, 11, u"Nosso Número"_s)
                .raw(digit(t, number), 1, u"Dígito do Nosso Número"_s).lit(u"0000"_s).blank(4)
                .lit(u"AI 019"_s).zeros(13).blank(5);
        }
        // Shared by both layouts. Wallet and order fall at 107-110, where the return has its
        // wallet and occurrence. The fields add up to 294 columns, which completes the 400.
        d.raw(fmtA(t.Carteira, 2), 2, u"Carteira"_s)
            .lit(bbOcorrencia400(t.TipoOcorrencia)).a(t.NumeroDocumento, 10).lit(ddmmyy(t.DataVencimento))
            .money(t.ValorDocumento, 13, u"Valor do Documento"_s).lit(code).lit(u"00000"_s)
            .lit(QString::fromLatin1(bbEspecie(t.EspecieDocumento).cnab400)).lit(bbAceite(t.AceiteDocumento))
            .lit(ddmmyy(t.DataDocumento)).lit(u"0000"_s).money(t.ValorMoraJuros, 13, u"Juros de Mora"_s)
            .lit(ddmmyy(t.DataDesconto)).money(t.ValorDesconto, 13, u"Desconto"_s)
            .money(t.ValorIOF, 13, u"IOF"_s).money(t.ValorAbatimento, 13, u"Abatimento"_s)
            .lit(inscricao2(s.TipoInscricao)).n(s.NumeroCPFCGC, 14).a(s.Nome, 37).blank(3)
            .a(bbStreet(s.Endereco), 37).blank(15).lit(cepField(s.Endereco.CEP))
            .a(s.Endereco.Cidade, 15).lit(Formatar(s.Endereco.Estado, 2)).blank(43).n(QString::number(i + 2), 6);
        lines << d.done(u"Detalhe"_s);
        ++i;
    }
    // After the loop i equals the number of titles: three titles use 2 to 4 and the trailer is 5.
    lines << trailer400(i + 2);
    return lines;
}

namespace {

// The occurrences of the return, each with the state its text names.
ReturnOccurrence bbReturnOccurrence(int code)
{
    using O = TTipoOcorrencia;
    // Kept apart from the CNAB 240 table because the same number can mean something else: 5 is a
    // payment without registration here and a wallet transfer there. Looking a code up in the
    // wrong table would give the title a wrong state.
    static const ReturnOccurrences table = {
        {2, {"02-Confirmação de Entrada de Título", O::toRetornoRegistroConfirmado}},
        {3, {"03-Comando recusado", O::toRetornoComandoRecusado}},
        {5, {"05-Liquidado sem registro", O::toRetornoLiquidadoSemRegistro}},
        {6, {"06-Liquidação Normal", O::toRetornoLiquidado}},
        {7, {"07-Liquidação por Conta", O::toRetornoLiquidadoPorConta}},
        {8, {"08-Liquidação por Saldo", O::toRetornoLiquidadoSaldoRestante}},
        {9, {"09-Baixa de Título", O::toRetornoBaixado}},
        {10, {"10-Baixa Solicitada", O::toRetornoBaixaSolicitada}},
        {11, {"11-Titulos em Ser", O::toRetornoTituloEmSer}},
        {12, {"12-Abatimento Concedido", O::toRetornoAbatimentoConcedido}},
        {13, {"13-Abatimento Cancelado", O::toRetornoAbatimentoCancelado}},
        {14, {"14-Alteração de Vencimento do Titulo", O::toRetornoVencimentoAlterado}},
        {15, {"15-Liquidação em Cartório", O::toRetornoLiquidadoEmCartorio}},
        {19, {"19-Confirmação de recebimento de instruções para protesto", O::toRetornoRecebimentoInstrucaoProtestar}},
        {20, {"20-Débito em Conta", O::toRetornoDebitoEmConta}},
        {21, {"21-Alteração do Nome do Sacado", O::toRetornoNomeSacadoAlterado}},
        {22, {"22-Alteração do Endereço do Sacado", O::toRetornoEnderecoSacadoAlterado}},
        {23, {"23-Indicação de encaminhamento a cartório", O::toRetornoEncaminhadoACartorio}},
        {24, {"24-Sustar Protesto", O::toRetornoProtestoSustado}},
        {25, {"25-Dispensar Juros", O::toRetornoJurosDispensados}},
        {28, {"28-Manutenção de titulo vencido", O::toRetornoManutencaoTituloVencido}},
        {72, {"72-Alteração de tipo de cobrança", O::toRetornoTipoCobrancaAlterado}},
        {96, {"96-Despesas de Protesto", O::toRetornoDespesasProtesto}},
        {97, {"97-Despesas de Sustação de Protesto", O::toRetornoDespesasSustacaoProtesto}},
        {98, {"98-Débito de Custas Antecipadas", O::toRetornoDebitoCustasAntecipadas}}};
    return findOccurrence(table, code);
}

// The movement codes of segment T in the FEBRABAN CNAB 240 return, which
// the bank's CNAB 240 follows: 06 and 17 are payments.
ReturnOccurrence bbReturnOccurrence240(int code)
{
    using O = TTipoOcorrencia;
    // Several codes share one state, such as 4 and 5, or 29, 44, 45 and 50; for those only the
    // text still tells what happened.
    static const ReturnOccurrences table = {
        {2, {"02-Entrada Confirmada", O::toRetornoRegistroConfirmado}},
        {3, {"03-Entrada Rejeitada", O::toRetornoRegistroRecusado}},
        {4, {"04-Transferência de Carteira/Entrada", O::toRetornoDadosAlterados}},
        {5, {"05-Transferência de Carteira/Baixa", O::toRetornoDadosAlterados}},
        {6, {"06-Liquidação", O::toRetornoLiquidado}},
        {7, {"07-Confirmação do Recebimento da Instrução de Desconto", O::toRetornoRecebimentoInstrucaoConcederDesconto}},
        {8, {"08-Confirmação do Recebimento do Cancelamento do Desconto", O::toRetornoRecebimentoInstrucaoCancelarDesconto}},
        {9, {"09-Baixa", O::toRetornoBaixado}},
        {11, {"11-Títulos em Carteira (em ser)", O::toRetornoTituloEmSer}},
        {12, {"12-Confirmação Recebimento Instrução de Abatimento", O::toRetornoAbatimentoConcedido}},
        {13, {"13-Confirmação Recebimento Instrução de Cancelamento Abatimento", O::toRetornoAbatimentoCancelado}},
        {14, {"14-Confirmação Recebimento Instrução Alteração de Vencimento", O::toRetornoVencimentoAlterado}},
        {15, {"15-Franco de Pagamento", O::toRetornoBaixadoFrancoPagamento}},
        {17, {"17-Liquidação Após Baixa ou Liquidação Título Não Registrado", O::toRetornoLiquidadoSemRegistro}},
        {19, {"19-Confirmação Recebimento Instrução de Protesto", O::toRetornoRecebimentoInstrucaoProtestar}},
        {20, {"20-Confirmação Recebimento Instrução de Sustação/Cancelamento de Protesto",
              O::toRetornoRecebimentoInstrucaoSustarProtesto}},
        {23, {"23-Remessa a Cartório (Aponte em Cartório)", O::toRetornoEncaminhadoACartorio}},
        {24, {"24-Retirada de Cartório e Manutenção em Carteira", O::toRetornoRetiradoDeCartorio}},
        {25, {"25-Protestado e Baixado (Baixa por Ter Sido Protestado)", O::toRetornoBaixaPorProtesto}},
        {26, {"26-Instrução Rejeitada", O::toRetornoComandoRecusado}},
        {27, {"27-Confirmação do Pedido de Alteração de Outros Dados", O::toRetornoRecebimentoInstrucaoAlterarDados}},
        {28, {"28-Débito de Tarifas/Custas", O::toRetornoDebitoTarifas}},
        {29, {"29-Ocorrências do Sacado", O::toRetornoOutrasOcorrencias}},
        {30, {"30-Alteração de Dados Rejeitada", O::toRetornoComandoRecusado}},
        {44, {"44-Título pago com cheque devolvido", O::toRetornoOutrasOcorrencias}},
        {45, {"45-Título pago com cheque compensado", O::toRetornoOutrasOcorrencias}},
        {50, {"50-Título pago com cheque pendente de liquidação", O::toRetornoOutrasOcorrencias}}};
    return findOccurrence(table, code);
}

// Turns the reason number of a refused command into its text. An unknown number such as 70 gives
// an empty string, not an error.
QString bbRejection(int code)
{
    // The position is the code less one, so code 33 reads texts[32]. An entry added or removed in
    // the middle would shift the text of every code after it.
    static const char* const texts[] = {
        "01-Identificação inválida", "02-Variação da carteira inválida", "03-Valor dos juros por um dia inválido",
        "04-Valor do desconto inválido", "05-Espécie de título inválida para carteira",
        "06-Espécie de valor variável inválido", "07-Prefixo da agência usuária inválido",
        "08-Valor do título/apólice inválido", "09-Data de vencimento inválida", "10-Fora do prazo",
        "11-Inexistência de margem para desconto", "12-O Banco não tem agência na praça do sacado",
        "13-Razões cadastrais", "14-Sacado interligado com o sacador", "15-Título sacado contra orgão do Poder Público",
        "16-Título preenchido de forma irregular", "17-Título rasurado",
        "18-Endereço do sacado não localizado ou incompleto", "19-Código do cedente inválido",
        "20-Nome/endereco do cliente não informado /ECT/", "21-Carteira inválida",
        "22Quantidade de valor variável inválida", "23-Faixa nosso número excedida",
        "24-Valor do abatimento inválido", "25-Novo número do título dado pelo cedente inválido",
        "26-Valor do IOF de seguro inválido", "27-Nome do sacado/cedente inválido ou não informado",
        "28-Data do novo vencimento inválida", "29-Endereco não informado", "30-Registro de título já liquidado",
        "31-Numero do bordero inválido", "32-Nome da pessoa autorizada inválido", "33-Nosso número já existente",
        "34-Numero da prestação do contrato inválido", "35-Percentual de desconto inválido",
        "36-Dias para fichamento de protesto inválido", "37-Data de emissão do título inválida",
        "38-Data do vencimento anterior a data da emissão do título",
        "39-Comando de alteração indevido para a carteira", "40-Tipo de moeda inválido",
        "41-Abatimento não permitido", "42-CEP do sacado inválido /ECT/",
        "43-Codigo de unidade variavel incompativel com a data emissão do título",
        "44-Dados para debito ao sacado inválidos", "45-Carteira", "46-Convenio encerrado",
        "47-Título tem valor diverso do informado", "48-Motivo de baixa inválido para a carteira",
        "49-Abatimento a cancelar não consta do título", "50-Comando incompativel com a carteira",
        "51-Codigo do convenente inválido", "52-Abatimento igual ou maior que o valor do título",
        "53-Título já se encontra situação pretendida", "54-Título fora do prazo admitido para a conta 1",
        "55-Novo vencimento fora dos limites da carteira", "56-Título não pertence ao convenente",
        "57-Variação incompativel com a carteira", "58-Impossivel a transferencia para a carteira indicada",
        "59-Título vencido em transferencia para a carteira 51",
        "60-Título com prazo superior a 179 dias em transferencia para carteira 51",
        "61-Título já foi fichado para protesto",
        "62-Alteração da situação de debito inválida para o codigo de responsabilidade",
        "63-DV do nosso número inválido", "64-Título não passivel de debito/baixa - situação anormal",
        "65-Título com ordem de não protestar-não pode ser encaminhado a cartorio", "66-Título/carne rejeitado"};
    // The codes from 80 on have gaps, so they are looked up by key and not by position.
    static const std::map<int, const char*> late = {{80, "80-Nosso número inválido"},
                                                    {81, "81-Data para concessão do desconto inválida"},
                                                    {82, "82-CEP do sacado inválido"},
                                                    {83, "83-Carteira/variação não localizada no cedente"},
                                                    {84, "84-Título não localizado na existencia"},
                                                    {99, "99-Outros motivos"}};
    // The bounds guard the array: code 0 would otherwise read before its first entry.
    if (code >= 1 && code <= 66)
        return QString::fromUtf8(texts[code - 1]);
    const auto it = late.find(code);
    // The texts hold accented UTF-8, which fromLatin1 would garble.
    return it == late.end() ? QString() : QString::fromUtf8(it->second);
}

} // namespace

// Gives code outside the unnamed namespace the printed column of the table. The result is empty
// for kinds without an abbreviation, edOutros for one.
QString especieSigla(TEspecieDocumento kind)
{
    return QString::fromLatin1(bbEspecie(kind).printed);
}

// Unlisted kinds come back as "99", so the result fills its two columns.
QString especieCnab240(TEspecieDocumento kind)
{
    return QString::fromLatin1(bbEspecie(kind).cnab240);
}

// Throws for an order that the CNAB 240 list does not name, so a caller writing its own records
// has to expect that.
QString movimento240(const TRLBTitulo& title)
{
    return bbOcorrencia240(title);
}

// Shares the table used for segment P, so a change to it also reaches outside callers.
QString emissao240(TEmissaoBoleto emission)
{
    return bbEmissao(emission);
}

// The payer flag matters only for a holder who is neither person nor company: "9" when true, "3"
// when false.
QString inscricao240(TTipoInscricao kind, bool payer)
{
    return bbInscricao240(kind, payer);
}

// A code missing from the table is no error: the title gets an empty text and the state for other
// occurrences, so a return with a new code can still be read.
ReturnOccurrence findOccurrence(const ReturnOccurrences& table, int code)
{
    const auto it = table.find(code);
    return it == table.end() ? ReturnOccurrence{"", TTipoOcorrencia::toRetornoOutrasOcorrencias} : it->second;
}

// Compares the exact two characters. Blanks, "1" without its zero and any other text give tiOutro.
TTipoInscricao inscricaoFrom2(const QString& code)
{
    if (code == u"01"_s)
        return TTipoInscricao::tiPessoaFisica;
    return code == u"02"_s ? TTipoInscricao::tiPessoaJuridica : TTipoInscricao::tiOutro;
}

// 1 + 393 + 6 columns make the 400. The argument is the trailer's own line number, not the number
// of titles.
QString trailer400(int number)
{
    return RecordBuilder(nullptr, 400).lit(u"9"_s).blank(393).n(QString::number(number), 6).done(u"Trailer"_s);
}

// Reads base ten whatever the leading zeros, so "010" is 10. A blank field throws, so callers test
// for blanks first where the layout allows them.
int returnNumber(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok)
        throw SlipError(u"'%1' não é um número inteiro válido"_s.arg(text));
    return value;
}

// The file carries amounts in cents without a separator: "0000000012345" is 123.45. Fields of 13
// and 15 digits overflow an int, hence the 64-bit read. A blank field throws.
double returnAmount(const QString& text)
{
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    if (!ok)
        throw SlipError(u"'%1' não é um valor válido"_s.arg(text));
    return double(value) / 100.0;
}

namespace {

// The CNAB 240 return of the bank's own collection (segments T and U):
// each T opens a title, the U after it completes it with what was paid.
void bbLerRetorno240(TRLBRemessa& r, const QStringList& lines, const QString& code, const QString& name)
{
    const QString& head = lines.front();
    // The bank's code opens the header, so a return of another bank is refused before any title is
    // read.
    if (head.left(3) != code)
        throw SlipError(u"Este não é um retorno de cobrança do banco %1 - %2"_s.arg(code, name));
    // Column 143 tells the direction of the file. bbCnab240 writes "1" there, so a remittance
    // opened by mistake stops here.
    if (head.mid(142, 1) != u"2"_s)
        throw SlipError(r.NomeArquivo + u" não é um arquivo de retorno de cobrança com layout CNAB240"_s);
    // Only the day is taken from the header; the time is set to midnight.
    r.DataArquivo = QDateTime(fileDateOrNone(head.mid(143, 8)), QTime(0, 0));
    qsizetype i = 1;
    while (i < lines.size()) {
        const QString& l = lines.at(i);
        // Passes over headers, trailers, other segments and short lines. The length is tested
        // first, since the fixed columns read below reach deep into the line. A U segment that
        // does not directly follow its T is passed over here too.
        if (l.size() < 240 || l.mid(7, 1) != u"3"_s || l.mid(13, 1) != u"T"_s) {
            ++i;
            continue;
        }
        TRLBTitulo t;
        TRLContaBancaria& account = t.Cedente.ContaBancaria;
        account.Banco.setCodigo(code);
        // Agency, account and their digits stand in the columns where segment P of the remittance
        // has them: 18-22, 23, 24-35 and 36.
        account.CodigoAgencia = l.mid(17, 5);
        account.DigitoAgencia = l.mid(22, 1);
        account.NumeroConta = l.mid(23, 12);
        account.DigitoConta = l.mid(35, 1);
        // The number: the seven-digit agreement and ten digits, or eleven
        // digits with their own check digit, which is no part of the number.
        const QString number = l.mid(37, 20).trimmed();
        if (number.size() == 17)
            account.Convenio = number.left(7);
        // Other lengths are kept as they stand, without blanks at the ends.
        t.NossoNumero = number.size() == 12 ? number.left(11) : number;
        t.Carteira = l.mid(57, 1);
        t.NumeroDocumento = l.mid(58, 15).trimmed();
        t.OcorrenciaOriginal = l.mid(15, 2);
        // A T segment with a blank movement code stops the reading, because returnNumber throws on
        // it; the CNAB 400 reader lets a blank one through.
        const ReturnOccurrence occurrence = bbReturnOccurrence240(returnNumber(t.OcorrenciaOriginal));
        t.DescricaoOcorrenciaOriginal = QString::fromUtf8(occurrence.text);
        t.TipoOcorrencia = occurrence.kind;
        t.DataVencimento = fileDateOrNone(l.mid(73, 8));
        t.ValorDocumento = returnAmount(l.mid(81, 15));
        t.Sacado.Nome = l.mid(148, 40).trimmed();
        t.ValorDespesaCobranca = returnAmount(l.mid(198, 15));
        // Moves past the T before looking for its U, so the loop goes forward whether or not one
        // follows.
        ++i;
        // The bound is tested first, as the T may be the last line. Without a U the title is still
        // kept, only without the data that segment brings.
        if (i < lines.size() && lines.at(i).mid(13, 1) == u"U"_s) {
            readSegmentU240(lines.at(i), t);
            ++i;
        }
        // Added after the U was read, since the list takes a copy and later changes to t would not
        // reach it.
        r.Titulos.push_back(t);
    }
}

} // namespace

// Entry point for both layouts: the header decides the reader, and the titles end up in r. It
// returns true on either path; a file that cannot be read is reported by an exception, not by the
// result.
bool bbLerRetorno(TRLBRemessa& r, const QStringList& lines, const QString& code, const QString& name)
{
    startReturn(r, lines);
    const QString& head = lines.front();
    if (returnLayout(r, head) == TLayoutArquivo::laCNAB240) {
        bbLerRetorno240(r, lines, code, name);
        return true;
    }
    checkReturnHeader400(r, head, code, name, u" não é um arquivo de retorno de cobrança com layout CNAB400"_s);
    // Date and file number stand at 95-100 and 101-107, the columns bbCnab400 uses for them in the
    // remittance header.
    r.DataArquivo = QDateTime(fileDate(head.mid(94, 6)), QTime(0, 0));
    r.NumeroArquivo = returnNumber(head.mid(100, 7));
    readDetails400(r, lines, [&](const QString& l, TRLBTitulo& t) {
        // Each detail starts from an empty title: nothing of the one before
        // carries into it.
        TRLContaBancaria& account = t.Cedente.ContaBancaria;
        // The two kinds of detail keep the reason in different columns, so each branch fills this
        // and the lookup after them is common.
        QString rejection;
        if (l.front() == u'7') {
            // The detail of a seven-digit agreement: the account with its
            // digits, the agreement at 32-38, the participant's number at
            // 39-63 and the seventeen digits of the number (the agreement
            // and ten) at 64-80; a refused command's reason at 87-88.
            account.CodigoAgencia = l.mid(17, 4);
            account.DigitoAgencia = l.mid(21, 1);
            account.NumeroConta = l.mid(22, 8);
            account.DigitoConta = l.mid(30, 1);
            account.Convenio = l.mid(31, 7);
            t.SeuNumero = l.mid(38, 25);
            t.NossoNumero = l.mid(63, 17);
            // The reason is taken only when the occurrence is "03", a refused command; for other
            // occurrences these columns are left unread.
            if (l.mid(108, 2) == u"03"_s)
                rejection = l.mid(86, 2);
        } else {
            // The detail of a six-digit agreement: the agency and account
            // with their digits at 18-31.
            account.CodigoAgencia = l.mid(17, 4);
            account.DigitoAgencia = l.mid(21, 1);
            account.NumeroConta = l.mid(22, 8);
            account.DigitoConta = l.mid(30, 1);
            t.SeuNumero = l.mid(37, 25);
            t.NossoNumero = l.mid(62, 11);
            rejection = l.mid(80, 2);
            // Wallets 16, 17 and 18 number the slip after the agreement
            // (32-37): its six digits, or four written after two zeros.
            const QString wallet = l.mid(106, 2);
            // Outside these wallets the number does not begin with the agreement, as in bbNumero,
            // so Convenio is left unset.
            if (wallet == u"16"_s || wallet == u"17"_s || wallet == u"18"_s) {
                const QString agreement = l.mid(31, 6);
                // Agreement columns "123456" with number "12345600001" give 123456. Columns
                // "001234" with "12340000001" match only after the two zeros are dropped and give
                // 1234. If neither fits, Convenio stays unset instead of holding a guess.
                if (t.NossoNumero.startsWith(agreement))
                    account.Convenio = agreement;
                else if (agreement.startsWith(u"00"_s) && t.NossoNumero.startsWith(agreement.mid(2)))
                    account.Convenio = agreement.mid(2);
            }
        }
        // Blank columns are tested first because returnNumber throws on them. A reason of "00"
        // passes and gives an empty text, as bbRejection knows no code 0.
        t.MotivoRejeicaoComando = rejection.trimmed().isEmpty() ? QString() : bbRejection(returnNumber(rejection));
        t.Carteira = l.mid(106, 2);
        t.OcorrenciaOriginal = l.mid(108, 2);
        // A detail without an occurrence is accepted: it gets the state for other occurrences and
        // no description, and only a filled field that is not a number throws.
        if (!t.OcorrenciaOriginal.trimmed().isEmpty()) {
            const ReturnOccurrence occurrence = bbReturnOccurrence(returnNumber(t.OcorrenciaOriginal));
            t.DescricaoOcorrenciaOriginal = QString::fromUtf8(occurrence.text);
            t.TipoOcorrencia = occurrence.kind;
        } else {
            t.TipoOcorrencia = TTipoOcorrencia::toRetornoOutrasOcorrencias;
        }
        // The bank's return (CBR643): the liquidation at 111-116, the
        // title's value at 153-165, the credit's day at 176-181, the bank's
        // tariff at 182-188 (7 digits) and other expenses at 189-201, IOF
        // 215-227, rebate 228-240, discount 241-253, the amount received
        // 254-266 and the late interest 267-279.
        t.DataOcorrencia = fileDate(l.mid(110, 6));
        t.DataCredito = fileDateOrNone(l.mid(175, 6));
        t.NumeroDocumento = l.mid(116, 10);
        t.ValorDocumento = returnAmount(l.mid(152, 13));
        // This field is 7 digits wide while the other amounts have 13; reading 13 here would run
        // into the other expenses.
        t.ValorDespesaCobranca = returnAmount(l.mid(181, 7));
        t.ValorOutrasDespesas = returnAmount(l.mid(188, 13));
        t.ValorIOF = returnAmount(l.mid(214, 13));
        t.ValorAbatimento = returnAmount(l.mid(227, 13));
        t.ValorDesconto = returnAmount(l.mid(240, 13));
        t.ValorPago = returnAmount(l.mid(253, 13));
        t.ValorMoraJuros = returnAmount(l.mid(266, 13));
        // Other credits stand at 280-292, right after the late interest.
        t.ValorOutrosCreditos = returnAmount(l.mid(279, 13));
        t.Sacado.Nome = l.mid(346, 30);
    }, u"17");
    return true;
}

namespace {

// Supplies the parts that are this bank's own: its code and name, its check digit rule and its
// CNAB 240 remittance. It holds no state of its own, so one constant object can serve all callers.
class Bank001Rules : public BancoDoBrasilFamily {
public:
    Bank001Rules() : BancoDoBrasilFamily(u"001"_s, u"BANCO DO BRASIL"_s, 0) {}
    // Works on the number typed in the title, without the agreement, whereas remittanceDigit gets
    // the complete number. The two digits can therefore differ for the same title.
    std::optional<QString> CalcularDigitoNossoNumero(const TRLBTitulo& t) const override
    {
        return bbNossoNumeroDigit(t.NossoNumero);
    }

protected:
    QStringList remessa240(const TRLBRemessa& r) const override { return bbCnab240(r); }
    // The bank's modulo 11 over the whole number, the agreement in it.
    QString remittanceDigit(const TRLBTitulo&, const QString& number) const override
    {
        return bbNossoNumeroDigit(number);
    }
};

} // namespace

const BankRules& bank001Rules()
{
    // Created on the first call and kept until the program ends, so callers may hold on to the
    // reference. C++ makes this initialisation happen once even when threads arrive together.
    static const Bank001Rules rules;
    return rules;
}

} // namespace finance::internal
