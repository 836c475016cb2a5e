#pragma once
// The rules of one bank. A bank offers what it overrides: an operation left
// at its default answers "not offered", and the engine tells that apart
// from a bank that has no rules at all. Rules hold no state.
#include "finance/slips/slipmodel.h"
#include <optional>

namespace finance::internal {

class BankRules {
public:
    virtual ~BankRules() = default;
    virtual std::optional<QString> GetNomeBanco() const { return std::nullopt; }
    virtual int GetImagem() const { return 0; }
    virtual std::optional<QString> CalcularDigitoNossoNumero(const TRLBTitulo&) const { return std::nullopt; }
    // Exactly 25 characters: positions 20-44 of the code.
    virtual std::optional<QString> GetCampoLivreCodigoBarra(const TRLBTitulo&) const { return std::nullopt; }
    // Rewrites the four printed texts; false when the bank leaves them.
    virtual bool FormatarBoleto(const TRLBTitulo&, QString& /*agenciaCodigoCedente*/, QString& /*nossoNumero*/,
                                QString& /*carteira*/, QString& /*especie*/) const
    {
        return false;
    }
    // The file's lines for the remittance's layout; nullopt: not offered;
    // false: a layout the bank does not write (no lines).
    virtual std::optional<bool> GerarRemessa(TRLBRemessa&, QStringList&) const { return std::nullopt; }
    virtual std::optional<bool> LerRetorno(TRLBRemessa&, const QStringList&) const { return std::nullopt; }
    // Whether the return reader takes each title's occurrence (paid,
    // registered, refused ...): one that does not cannot settle a title.
    virtual bool LeOcorrenciaRetorno() const { return true; }
};

// The rules of a bank by its code (formatted to three digits first); null
// when the bank has none.
const BankRules* bankRules(const QString& code);
// The codes of the banks that have rules.
QStringList registeredBanks();

// The banks' own rules, for the registry.
const BankRules& bank001Rules();
const BankRules& bank237Rules();
const BankRules& bank453Rules();
const BankRules& bank104Rules();
const BankRules& bank341Rules();
const BankRules& bank275Rules();
const BankRules& bank356Rules();
const BankRules& bank409Rules();
const BankRules& bank399Rules();

// What the banks of this program share.
QString inscricao2(TTipoInscricao kind);  // "01", "02", "03"
// The payer's postal code of a bank file: its eight digits, a shorter one
// filled with zeros on the left ("1001000" is "01001000").
QString cepField(const QString& cep);
QString ddmmyy(const QDate& date);
QString ddmmyyyy(const QDate& date);
// The refusal of a title whose occurrence the bank's remittance has no code
// for, naming the title.
SlipError invalidRemittanceOccurrence(const TRLBTitulo& title);
// A bank file's record must be exactly `width` wide; else the remittance
// stops naming the title and the field that overflowed.
void checkRecord(const QString& record, int width, const TRLBTitulo* title, const QString& what);
// "O campo <field> do título (Nosso Número: …, Documento: …) não cabe em
// <width> posições [<value>]": a value the bank's field would lose digits
// of, refused by the remittance and by the slip alike.
QString fieldTooWide(const QString& field, const TRLBTitulo* title, int width, const QString& value);
// The refusal of a number for a field of `width` digits, empty when it
// fits: more digits than that after the zeros on the left are too wide, and
// with `digitsOnly` a character that is no digit makes it no number.
QString numberUnfit(const QString& field, const TRLBTitulo* title, int width, const QString& text, bool digitsOnly = false);
// Builds a fixed-width record field by field, checking each field's width.
class RecordBuilder {
public:
    RecordBuilder(const TRLBTitulo* title, int width) : title_(title), width_(width) {}
    RecordBuilder& lit(const QString& text) { text_ += text; return *this; }
    // A field that must take exactly `width` characters as given (a raw
    // value: an agreement, an assignor code).
    RecordBuilder& raw(const QString& text, int width, const QString& field);
    RecordBuilder& n(const QString& text, int width) { text_ += fmtN(text, width); return *this; }
    // A number (a count of days, a nosso número) right-aligned with zeros
    // whose digits must all fit: a wider one is refused, never cut.
    RecordBuilder& n(const QString& text, int width, const QString& field);
    RecordBuilder& a(const QString& text, int width) { text_ += fmtA(text, width); return *this; }
    RecordBuilder& blank(int width) { text_ += QString(width, QLatin1Char(' ')); return *this; }
    RecordBuilder& zeros(int width) { text_ += QString(width, QLatin1Char('0')); return *this; }
    RecordBuilder& money(double value, int width, const QString& field);
    QString done(const QString& what) const;

private:
    const TRLBTitulo* title_;
    int width_;
    QString text_;
};

} // namespace finance::internal
