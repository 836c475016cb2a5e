// Banco Real (275) and Banco Real ABN AMRO (356): one nosso-número digit,
// one CNAB 400 remittance and one return; the free field, the printed
// numbers and the second "seu número" of the detail differ.
#include "finance/slips/bank001.h"
#include "finance/slips/returnfields.h"

namespace finance::internal {

using namespace Qt::StringLiterals;

namespace {

// Serves two banks, 275 and 356, from one base class that writes their CNAB 400 remittance and
// reads their return. The base holds the bank's code and name, which go into its checks and
// messages, and each derived class adds the printed numbers and its form of the second document
// number. GerarRemessa asks small helpers for the tax number, protest days, kind and movement
// codes while it builds a detail, and adds up the values for the trailer. LerRetorno checks width
// and header before it reads details. The digit computed here also goes into the free field.
QString realDigit(const TRLBTitulo& t)
{
    const TRLContaBancaria& acc = t.Cedente.ContaBancaria;
    // The order is number, agency, account, with widths 15, 4 and 7: 26 digits in all. LerRetorno
    // reads the number with the same width of 15.
    return Modulo10(fmtN(t.NossoNumero, 15) + fmtN(acc.CodigoAgencia, 4) + fmtN(acc.NumeroConta, 7));
}

// A person's CPF as the bank takes it: nine digits, "000", the two check
// digits (a CPF written with its dots and dash counts by its digits; one
// that is not eleven digits stops the remittance); a company's CNPJ
// right-aligned.
QString realInscricao(const TrlPessoa& p, const TRLBTitulo& t, const QString& field)
{
    // Whatever is not marked as a person takes this path, without the digit count applied to a
    // CPF.
    if (p.TipoInscricao != TTipoInscricao::tiPessoaFisica)
        return fmtN(p.NumeroCPFCGC, 14);
    // For example, 123.456.789-09 becomes 12345678909 and is returned as 12345678900009, which
    // fills the same 14 positions as a CNPJ.
    const QString cpf = digitsOf(p.NumeroCPFCGC);
    // Without this stop a short CPF would give a shorter field and move the rest of the record.
    // The message shows the number as it was typed, and the field argument tells whether cedente
    // or sacado is meant.
    if (cpf.size() != 11)
        throw SlipError(u"O campo %1 do título (Nosso Número: %2, Documento: %3) deve ter um CPF de 11 dígitos e tem [%4]; o arquivo remessa não foi gerado"_s.arg(
            field, t.NossoNumero, t.NumeroDocumento, p.NumeroCPFCGC));
    return cpf.left(9) + u"000"_s + cpf.mid(9, 2);
}

// Days from due date to protest (either way): fewer than four, or no
// protest date, give "00"; else the count left-aligned in two (a wider
// count is kept whole, for the record to refuse).
QString realProtestDays(const TRLBTitulo& t)
{
    if (!t.DataProtesto.isValid() || !t.DataVencimento.isValid())
        return u"00"_s;
    // The sign is dropped, so only the distance counts. A due date of 10 March with protest on the
    // 13th gives 3 and hence "00"; protest on the 15th gives 5, written as "5 " with a trailing
    // space.
    const qint64 days = qAbs(t.DataVencimento.daysTo(t.DataProtesto));
    if (days < 4)
        return u"00"_s;
    return QString::number(days).leftJustified(2, u' ');
}

// Several kinds share a code, and one without its own case is sent as 99. An unlisted kind
// therefore does not stop the file, unlike an unlisted movement.
QString realKindCode(TEspecieDocumento kind)
{
    using E = TEspecieDocumento;
    switch (kind) {
    case E::edDuplicataMercantil:
    case E::edDuplicataMercantialIndicacao:
    case E::edDuplicataRural: return u"01"_s;
    case E::edNotaPromissoria:
    case E::edNotaPromissoriaRural: return u"02"_s;
    case E::edNotaSeguro: return u"03"_s;
    case E::edRecibo: return u"05"_s;
    case E::edDuplicataServico:
    case E::edDuplicataServicoIndicacao: return u"08"_s;
    default: break;
    }
    return u"99"_s;
}

// Holds what both banks share. A derived class supplies its code and name to the constructor and
// must implement seuNumero, whose result goes into the detail as it is and so has to be exactly
// ten characters long.
class RealRules : public BankRules {
public:
    RealRules(QString code, QString name) : code_(std::move(code)), name_(std::move(name)) {}
    std::optional<QString> GetNomeBanco() const override { return name_; }
    int GetImagem() const override { return 8; }
    std::optional<QString> CalcularDigitoNossoNumero(const TRLBTitulo& t) const override { return realDigit(t); }
    std::optional<bool> GerarRemessa(TRLBRemessa& r, QStringList& lines) const override;
    std::optional<bool> LerRetorno(TRLBRemessa& r, const QStringList& lines) const override;
    // The return gives each title's values, never its occurrence.
    bool LeOcorrenciaRetorno() const override { return false; }

protected:
    // Positions 111-120 of the detail.
    virtual QString seuNumero(const TRLBTitulo& t) const = 0;
    QString movement(TTipoOcorrencia kind) const;
    // Compared with the bank code of each title on the way out and handed to the header check on
    // the way in.
    QString code_;
    QString name_;
};

// Translates the requested operation into the two-digit code of the detail. A kind without a case
// throws, so one such title stops the whole remittance instead of being sent under a wrong
// instruction.
QString RealRules::movement(TTipoOcorrencia kind) const
{
    using O = TTipoOcorrencia;
    switch (kind) {
    case O::toRemessaRegistrar: return u"01"_s;
    case O::toRemessaBaixar: return u"02"_s;
    case O::toRemessaConcederAbatimento: return u"04"_s;
    case O::toRemessaCancelarAbatimento: return u"05"_s;
    case O::toRemessaAlterarVencimento: return u"06"_s;
    case O::toRemessaAlterarNumeroControle: return u"07"_s;
    case O::toRemessaProtestar: return u"09"_s;
    case O::toRemessaCancelarInstrucaoProtesto: return u"10"_s;
    case O::toRemessaConcederDesconto: return u"17"_s;
    default: break;
    }
    throw SlipError(u"Ocorrência de remessa inválida ou não disponível para o banco %1 - %2"_s.arg(code_, name_));
}

std::optional<bool> RealRules::GerarRemessa(TRLBRemessa& r, QStringList& lines) const
{
    lines.clear();
    // This comes before the first title is touched, so a wrong layout is reported even for an
    // empty remittance; past this point at least one title is needed.
    if (r.LayoutArquivo != TLayoutArquivo::laCNAB400)
        throw SlipError(u"CNAB400 é o único layout de cobrança disponível para o banco %1 - %2"_s.arg(code_, name_));
    const TrlCedente& ced = r.Titulos.front().Cedente;
    const TRLContaBancaria& acc = ced.ContaBancaria;
    // The header takes agency, account and name from the first title alone, while each detail
    // below uses the account of its own title.
    lines << RecordBuilder(nullptr, 400)
                 .lit(u"0"_s).a(u"1REMESSA01COBRANCA"_s, 25).lit(u"0"_s).n(acc.CodigoAgencia, 4).lit(u"0"_s)
                 .n(acc.NumeroConta, 7).blank(7).a(ced.Nome, 30).n(acc.Banco.Codigo(), 3).a(acc.Banco.Nome(), 15)
                 .lit(ddmmyy(r.DataArquivo.date())).lit(u"01600BPI"_s).blank(286).lit(u"000001"_s)
                 .done(u"Header"_s);
    qint64 total = 0;
    int k = 0;
    for (const TRLBTitulo& t : r.Titulos) {
        ++k;
        if (t.bankCode() != code_)
            throw SlipError(u"Titulo não pertence ao banco %1 - %2"_s.arg(code_, name_));
        const TRLContaBancaria& a = t.Cedente.ContaBancaria;
        const TrlPessoa& s = t.Sacado;
        const TrlEndereco& e = s.Endereco;
        // Each value is rounded to whole cents before it is added, so the sum is exact integer
        // arithmetic. Titles of 19.99 and 100.00 add 1999 and 10000, giving 11999.
        total += qRound64(t.ValorDocumento * 100);
        // The calls must add up to 400 characters in this order. Agency, account and carteira
        // start at offsets 18, 23 and 107, where LerRetorno reads them. A missing discount date is
        // written as 999999, and the record number is k + 1 because the header is record 1.
        lines << RecordBuilder(&t, 400)
                     .lit(u"1"_s).lit(inscricao2(t.Cedente.TipoInscricao))
                     .lit(realInscricao(t.Cedente, t, u"CPF/CNPJ do Cedente"_s)).lit(u"0"_s).n(a.CodigoAgencia, 4)
                     .lit(u"0"_s).n(a.NumeroConta, 7).blank(7).a(t.SeuNumero, 25).lit(u"00"_s).n(t.NossoNumero, 7)
                     .lit(u"0000"_s).zeros(13).blank(7).zeros(9).blank(3).n(t.Carteira, 1).lit(movement(t.TipoOcorrencia))
                     .lit(seuNumero(t)).lit(ddmmyy(t.DataVencimento)).money(t.ValorDocumento, 13, u"Valor do Documento"_s)
                     .n(a.Banco.Codigo(), 3).zeros(5).lit(realKindCode(t.EspecieDocumento))
                     .lit(t.AceiteDocumento == TAceiteDocumento::adSim ? u"A"_s : u"N"_s).lit(ddmmyy(t.DataDocumento))
                     .raw(realProtestDays(t), 2, u"Dias para Protesto"_s).blank(2).lit(u"0"_s).money(t.ValorMoraJuros, 12, u"Juros de Mora"_s)
                     .lit(t.DataDesconto.isValid() ? ddmmyy(t.DataDesconto) : u"999999"_s)
                     .money(t.ValorDesconto, 13, u"Desconto"_s).money(t.ValorIOF, 13, u"IOF"_s)
                     .money(t.ValorAbatimento, 13, u"Abatimento"_s).lit(inscricao2(s.TipoInscricao))
                     .lit(realInscricao(s, t, u"CPF/CNPJ do Sacado"_s)).a(s.Nome, 40)
                     .a(e.Rua + u' ' + e.Numero + u' ' + e.Complemento, 40).a(e.Bairro, 12)
                     .lit(cepField(e.CEP)).a(e.Cidade, 15).lit(Formatar(e.Estado, 2)).blank(40)
                     .lit(u"007"_s).n(QString::number(k + 1), 6)
                     .done(u"Detalhe"_s);
    }
    // The sum of 11999 cents goes out as 0000000011999. Padding does not shorten a longer sum,
    // which reaches raw() with its digits intact.
    const QString sum = QString::number(total);
    // Two different counts are written here: k is the number of titles, and k + 2 is this record's
    // own number, with header and trailer included. Two titles give 2 and 4.
    lines << RecordBuilder(nullptr, 400)
                 .lit(u"9"_s).n(QString::number(k), 6).raw(sum.rightJustified(13, u'0'), 13, u"Valor Total"_s).blank(374)
                 .n(QString::number(k + 2), 6)
                 .done(u"Trailer"_s);
    return true;
}

std::optional<bool> RealRules::LerRetorno(TRLBRemessa& r, const QStringList& lines) const
{
    startReturn(r, lines);
    const QString& head = lines.front();
    // The width is checked before the header's fixed offsets are used.
    requireWidth400(r, head);
    checkReturnHeader400(r, head, code_, name_, u" não é um arquivo de retorno de cobrança"_s);
    r.DataArquivo = QDateTime(fileDateOrNone(head.mid(94, 6)), QTime(0, 0));
    r.NumeroArquivo = returnNumber(head.mid(108, 8));
    readDetails400(r, lines, [&](const QString& l, TRLBTitulo& t) {
        // The bank's occurrence is not read: every title stays a
        // registration. Each detail starts from an empty title.
        t.DataOcorrencia = fileDateOrNone(l.mid(110, 6));
        readReturnAmounts400(l, t);
        // Fifteen positions, the width that realDigit and the printed number of bank 275 work
        // with.
        t.NossoNumero = l.mid(44, 15);
        t.Cedente.ContaBancaria.CodigoAgencia = l.mid(18, 4);
        t.Cedente.ContaBancaria.NumeroConta = l.mid(23, 7);
        // The cedente code is a copy of the account number, so it has to follow the line that
        // reads the account.
        t.Cedente.CodigoCedente = t.Cedente.ContaBancaria.NumeroConta;
        t.Carteira = l.mid(107, 1);
        t.DataCredito = fileDateOrNone(l.mid(295, 6));
    });
    return true;
}

// The free field of both banks: agency, account, the "dígitão" (modulo 10
// over number, agency and account) and the number.
QString realCampoLivre(const TRLBTitulo& t)
{
    const TRLContaBancaria& acc = t.Cedente.ContaBancaria;
    // The widths 4, 7, 1 and 13 make the 25 digits of the barcode's free field. The digit is
    // worked out again from the title here, not taken from a stored value.
    return fmtN(acc.CodigoAgencia, 4) + fmtN(acc.NumeroConta, 7) + realDigit(t) + fmtN(t.NossoNumero, 13);
}

// Prints the account with its own digit and the number in 15 positions with its check digit; the
// document kind is left empty.
class Bank275Rules : public RealRules {
public:
    Bank275Rules() : RealRules(u"275"_s, u"Banco Real S.A."_s) {}
    // The bank's layout (the same as 356's) checks the "dígitão" here, not
    // the account's digit.
    std::optional<QString> GetCampoLivreCodigoBarra(const TRLBTitulo& t) const override { return realCampoLivre(t); }
    bool FormatarBoleto(const TRLBTitulo& t, QString& ag, QString& nn, QString& cart, QString& esp) const override
    {
        const TRLContaBancaria& acc = t.Cedente.ContaBancaria;
        ag = fmtN(acc.CodigoAgencia, 4) + u'/' + fmtN(acc.NumeroConta, 7) + u'-' + acc.DigitoConta;
        nn = fmtN(t.NossoNumero, 15) + u'-' + t.CalcularDigitoNossoNumero();
        cart = fmtN(t.Carteira, 1);
        esp.clear();
        return true;
    }

protected:
    // Formatted as text, so a document number with letters can be carried; bank 356 formats the
    // same ten positions as a number.
    QString seuNumero(const TRLBTitulo& t) const override { return fmtA(t.SeuNumero, 10); }
};

// Differs from 275 in print: the digit after the account is the one calculated for the number, and
// the number itself appears in seven positions without a digit.
class Bank356Rules : public RealRules {
public:
    Bank356Rules() : RealRules(u"356"_s, u"Banco Real ABN AMRO"_s) {}
    std::optional<QString> GetCampoLivreCodigoBarra(const TRLBTitulo& t) const override { return realCampoLivre(t); }
    bool FormatarBoleto(const TRLBTitulo& t, QString& ag, QString& nn, QString& cart, QString& esp) const override
    {
        const TRLContaBancaria& acc = t.Cedente.ContaBancaria;
        ag = fmtN(acc.CodigoAgencia, 4) + u'/' + fmtN(acc.NumeroConta, 7) + u'-' + t.CalcularDigitoNossoNumero();
        nn = fmtN(t.NossoNumero, 7);
        cart = fmtN(t.Carteira, 2);
        esp = especieSigla(t.EspecieDocumento);
        // A kind without an abbreviation is printed as DM, so the field on the slip is not left
        // blank.
        if (esp.isEmpty())
            esp = u"DM"_s;
        return true;
    }

protected:
    QString seuNumero(const TRLBTitulo& t) const override { return fmtN(t.SeuNumero, 10); }
};

} // namespace

const BankRules& bank275Rules()
{
    // Created on the first call and shared from then on. The object is const and outlives its
    // callers, so the reference can be kept.
    static const Bank275Rules rules;
    return rules;
}

const BankRules& bank356Rules()
{
    // A separate object from the one for 275, because code and name are set once in the
    // constructor.
    static const Bank356Rules rules;
    return rules;
}

} // namespace finance::internal
