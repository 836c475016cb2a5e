// Banco Rural (453): the slip of bank 001 under its own code and name, and
// its own 400-column remittance.
#include "finance/slips/bank001.h"

namespace finance::internal {

using namespace Qt::StringLiterals;

namespace {

const QString kRuralName = u"BANCO RURAL"_s;

QStringList ruralRemessa(const TRLBRemessa& r)
{
    const TRLBTitulo& first = r.Titulos.front();
    if (first.bankCode() != u"453"_s)
        throw SlipError(u"O título (Nosso Número: %1) não pertence ao banco %2 (%3)"_s.arg(first.NossoNumero, u"453"_s, kRuralName));
    QStringList lines;
    lines << RecordBuilder(nullptr, 400)
                 .lit(u"09REMESSA01COBRANCA       "_s).n(first.ZivaraSacador, 14).blank(6).a(first.Cedente.Nome, 30)
                 .lit(u"453RURAL"_s).blank(25).lit(u"CD0V01"_s).blank(279).lit(u"000001"_s)
                 .done(u"Header"_s);
    int i = 0;
    for (const TRLBTitulo& t : r.Titulos) {
        const TrlPessoa& s = t.Sacado;
        RecordBuilder d(&t, 400);
        d.lit(u"1"_s).blank(16).n(t.ZivaraSacador, 14).n(t.ZivaraDiasProtesto, 2, u"Dias para Protesto"_s).lit(u"002"_s).blank(26).lit(u"00"_s);
        // The record has room for a wallet of two characters at most.
        if (t.Carteira.trimmed().size() > 2)
            d.raw(t.Carteira.trimmed(), 2, u"Carteira"_s);
        const QString amount = t.ValorDocumentoZivara.trimmed();
        if (amount.size() > 13 || digitsOf(amount) != amount)
            d.raw(amount, 13, u"Valor do Documento"_s);
        d.n(t.NossoNumero, 5, u"Nosso Número"_s).n(t.Cedente.DigitoCodigoCedente, 1).zeros(10).blank(2).lit(u"00"_s).zeros(14).blank(9)
            .lit(u"101"_s).a(t.SeuNumero, 10).lit(ddmmyy(t.DataVencimento)).n(amount, 13).lit(u"0000000 01A"_s)
            .lit(ddmmyy(t.DataDocumento)).lit(u"0000"_s).money(t.ValorMoraJuros, 13, u"Juros de Mora"_s)
            .lit(u"000000"_s).zeros(39).lit(inscricao2(s.TipoInscricao)).n(s.NumeroCPFCGC, 14).a(s.Nome, 40)
            .a(s.Endereco.Rua, 40).a(s.Endereco.Bairro, 12).lit(cepField(s.Endereco.CEP))
            .a(s.Endereco.Cidade, 15).a(s.Endereco.Estado, 2).lit(u"1"_s).blank(42).n(QString::number(i + 2), 6);
        lines << d.done(u"Detalhe"_s);
        ++i;
    }
    lines << trailer400(i + 2);
    return lines;
}

class Bank453Rules : public BancoDoBrasilFamily {
public:
    Bank453Rules() : BancoDoBrasilFamily(u"453"_s, kRuralName, 18) {}
    // The issuing screen keeps the digit in the assignor's digit.
    std::optional<QString> CalcularDigitoNossoNumero(const TRLBTitulo& t) const override
    {
        return t.Cedente.DigitoCodigoCedente;
    }

protected:
    QStringList remessa240(const TRLBRemessa& r) const override { return ruralRemessa(r); }
    QString remittanceDigit(const TRLBTitulo& t, const QString&) const override { return t.Cedente.DigitoCodigoCedente; }
};

} // namespace

const BankRules& bank453Rules()
{
    static const Bank453Rules rules;
    return rules;
}

} // namespace finance::internal
