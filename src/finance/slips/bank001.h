#pragma once
// What the rules of bank 001 share with bank 453.
#include "finance/slips/bankrules.h"
#include <functional>
#include <map>

namespace finance::internal {

// The nosso número's check digit by the bank's rule: weights 9 down to 2
// from the right, the remainder, 10 written "X".
QString bbNossoNumeroDigit(const QString& nossoNumero);
// The nosso número as the slip's code carries it: in wallets 16 to 18 the
// agreement (4, 6 or 7 digits) before 7, 5 or 10 of the number, else the
// number in 11; empty for a longer agreement in those wallets.
QString bbNumero(const TRLBTitulo& title);
// The printed layout of that number: in wallets 16 to 18 the agreement's
// (lnC4_N7, lnC6_N5 or lnC7_N10 by its length), else eleven digits.
TLayoutNN bbLayoutNN(const TRLBTitulo& title);
// The free field of the code; refused, naming the bank and what is wrong,
// for a wallet that is not two digits or a field that would not be 25 wide
// (a 7-digit agreement outside wallets 16 to 18).
QString bbCampoLivre(const TRLBTitulo& title, const QString& bankName);
// The printed texts; `digit` is the check digit the bank's remittance
// writes after a number of eleven digits.
void bbFormatarBoleto(const TRLBTitulo& title, QString& agenciaCodigoCedente, QString& nossoNumero, QString& carteira,
                      QString& especie, const std::function<QString(const TRLBTitulo&, const QString& number)>& digit);
// The CNAB 400 remittance in the bank's layout for the agreement: with 7
// digits its 17-digit numbers, else the 11 digits of `bbNumero` and the
// check digit `digit` gives for them.
QStringList bbCnab400(const TRLBRemessa& remessa, const QString& code, const QString& name,
                      const std::function<QString(const TRLBTitulo&, const QString& number)>& digit);
bool bbLerRetorno(TRLBRemessa& remessa, const QStringList& lines, const QString& code, const QString& name);
// An occurrence code of a return file: its text and the state it names.
struct ReturnOccurrence {
    const char* text;
    TTipoOcorrencia kind;
};
using ReturnOccurrences = std::map<int, ReturnOccurrence>;
// The entry of a code; an empty text and "other occurrences" when absent.
ReturnOccurrence findOccurrence(const ReturnOccurrences& table, int code);
// The last record of a 400-column remittance: "9", blanks, its number.
QString trailer400(int number);

// A bank that keeps the slip of bank 001 under its own code and name.
class BancoDoBrasilFamily : public BankRules {
public:
    BancoDoBrasilFamily(QString code, QString name, int image) : code_(std::move(code)), name_(std::move(name)), image_(image) {}
    std::optional<QString> GetNomeBanco() const override { return name_; }
    int GetImagem() const override { return image_; }
    std::optional<QString> GetCampoLivreCodigoBarra(const TRLBTitulo& t) const override { return bbCampoLivre(t, name_); }
    bool FormatarBoleto(const TRLBTitulo& t, QString& ag, QString& nn, QString& cart, QString& esp) const override
    {
        bbFormatarBoleto(t, ag, nn, cart, esp,
                         [this](const TRLBTitulo& title, const QString& number) { return remittanceDigit(title, number); });
        return true;
    }
    std::optional<bool> LerRetorno(TRLBRemessa& r, const QStringList& lines) const override
    {
        return bbLerRetorno(r, lines, code_, name_);
    }
    // The layout asked for with laCNAB240 is the bank's own; laCNAB400 is
    // bank 001's under this bank's code; any other writes nothing.
    std::optional<bool> GerarRemessa(TRLBRemessa& r, QStringList& lines) const override
    {
        lines.clear();
        if (r.LayoutArquivo == TLayoutArquivo::laCNAB240)
            lines = remessa240(r);
        else if (r.LayoutArquivo == TLayoutArquivo::laCNAB400)
            lines = bbCnab400(r, code_, name_, [this](const TRLBTitulo& t, const QString& number) {
                return remittanceDigit(t, number);
            });
        else
            return false;
        return true;
    }

protected:
    virtual QStringList remessa240(const TRLBRemessa& r) const = 0;
    // The check digit of the number the CNAB 400 detail carries.
    virtual QString remittanceDigit(const TRLBTitulo& t, const QString& number) const = 0;
    QString code_;
    QString name_;
    int image_;
};

// The kind of inscription of a return's "01", "02", other.
TTipoInscricao inscricaoFrom2(const QString& code);

// The kind of document as the slip prints it ("DM", "NP" ..., empty for a
// kind without one) and its FEBRABAN CNAB 240 code ("99" for the others).
QString especieSigla(TEspecieDocumento kind);
QString especieCnab240(TEspecieDocumento kind);
// The FEBRABAN CNAB 240 movement code of a title's occurrence; refused,
// naming the title, for an occurrence outside the standard's table.
QString movimento240(const TRLBTitulo& title);
// Who issues and who posts the slip, as segment P writes it ("11", "22",
// "41", "52").
QString emissao240(TEmissaoBoleto emission);
// The inscription of a CNAB 240 record: "1" a person, "2" a company, other
// "3" for the assignor and "9" for the payer.
QString inscricao240(TTipoInscricao kind, bool payer);

// A number or an amount in cents of a return file; throws on a text that is
// not one.
int returnNumber(const QString& text);
double returnAmount(const QString& text);

} // namespace finance::internal
