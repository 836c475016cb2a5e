// HSBC (399): the three-character check part of the nosso número and the
// free field with the due date as day of the year. The bank takes no
// remittance or return files from this program.
#include "finance/slips/bankrules.h"

namespace finance::internal {

using namespace Qt::StringLiterals;

namespace {

const QString kHsbcName = u"HSBC"_s;

qint64 hsbcNumber(const QString& digits)
{
    if (digits.isEmpty() || digitsOf(digits) != digits)
        throw SlipError(u"'%1' não é um número inteiro válido"_s.arg(digits));
    return digits.toLongLong();
}

// D1, the kind of date (4 with a due date, 5 without) and D2. The sum is
// taken in 64 bits: the nosso número with its digits runs to 15 digits.
QString hsbcCheckPart(const TRLBTitulo& t)
{
    const QString number = fmtN(t.NossoNumero, 13);
    const QString assignor = fmtN(t.Cedente.CodigoCedente, 7);
    const QString d1 = Modulo11(number, 9, false);
    const bool due = t.DataVencimento.isValid();
    const QString kind = due ? u"4"_s : u"5"_s;
    qint64 sum = hsbcNumber(number + d1 + kind) + hsbcNumber(assignor);
    if (due)
        sum += t.DataVencimento.toString(u"ddMMyy"_s).toLongLong();
    return d1 + kind + Modulo11(QString::number(sum), 9, false);
}

// Day of the year in three digits and the year's last digit.
QString hsbcDueDate(const QDate& due)
{
    if (!due.isValid())
        return u"0000"_s;
    return QString::number(due.dayOfYear()).rightJustified(3, u'0') + QString::number(due.year() % 10);
}

class Bank399Rules : public BankRules {
public:
    std::optional<QString> GetNomeBanco() const override { return kHsbcName; }
    int GetImagem() const override { return 14; }
    std::optional<QString> CalcularDigitoNossoNumero(const TRLBTitulo& t) const override { return hsbcCheckPart(t); }
    std::optional<QString> GetCampoLivreCodigoBarra(const TRLBTitulo& t) const override
    {
        return fmtN(t.Cedente.CodigoCedente, 7) + fmtN(t.NossoNumero, 13) + hsbcDueDate(t.DataVencimento) + u"2"_s;
    }
    bool FormatarBoleto(const TRLBTitulo& t, QString& ag, QString& nn, QString& cart, QString& esp) const override
    {
        ag = t.Cedente.ContaBancaria.CodigoAgencia + u'/' + t.Cedente.CodigoCedente;
        nn = fmtN(t.NossoNumero, 13) + u'-' + t.CalcularDigitoNossoNumero();
        cart = fmtA(t.Carteira, 3);
        esp.clear();
        return true;
    }
    std::optional<bool> GerarRemessa(TRLBRemessa&, QStringList&) const override
    {
        throw SlipError(u"Geração de arquivo remessa não está disponível para o banco %1 - %2"_s.arg(u"399"_s, kHsbcName));
    }
    std::optional<bool> LerRetorno(TRLBRemessa&, const QStringList&) const override
    {
        throw SlipError(u"Processamento de arquivo retorno não está disponível para o banco %1 - %2"_s.arg(u"399"_s, kHsbcName));
    }
};

} // namespace

const BankRules& bank399Rules()
{
    static const Bank399Rules rules;
    return rules;
}

} // namespace finance::internal
