// The slip model, the field formatter, the check digits and the bank
// registry.
#include "finance/slips/bankrules.h"
#include <QFile>
#include <QSaveFile>
#include <QStringConverter>
#include <algorithm>
#include <cmath>
#include <map>

namespace finance::internal {

using namespace Qt::StringLiterals;

namespace {

int slipDigit(QChar c)
{
    if (c < u'0' || c > u'9')
        throw SlipError(u"'%1' não é um número inteiro válido"_s.arg(c));
    return c.unicode() - u'0';
}

QChar plainLetter(QChar c)
{
    static const struct {
        const char16_t* from;
        char16_t to;
    } groups[] = {{u"ÀÁÂÃÄ", u'A'}, {u"Ç", u'C'}, {u"ÈÉÊË", u'E'}, {u"ÌÍÎÏ", u'I'},
                  {u"Ñ", u'N'},     {u"ÒÓÔÕÖ", u'O'}, {u"ÙÚÛÜ", u'U'}};
    for (const auto& g : groups)
        if (QStringView(g.from).contains(c))
            return QChar(g.to);
    return QLatin1Char(' ');
}

} // namespace

QString Formatar(const QString& text, int width, bool alinharEsquerda, QChar fill)
{
    static const QString kept =
        u" 0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ`~'\"!@#$%^&*()_-+=|/\\{}[]:;,.<>"_s;
    const bool fillOk = fill.unicode() < 128 && fill.isLetterOrNumber();
    const QChar pad = fillOk ? fill : QLatin1Char(' ');
    QString t = text.toUpper().trimmed();
    for (QChar& c : t)
        if (!kept.contains(c))
            c = plainLetter(c);
    const int n = std::max(0, width - int(t.size()));
    const QString padding(n, pad);
    const QString result = alinharEsquerda ? t.left(width) + padding : padding + t.right(width);
    return result.toUpper();
}

QString Modulo10(const QString& text)
{
    int sum = 0;
    int weight = 2;
    for (qsizetype i = text.size() - 1; i >= 0; --i) {
        const int product = slipDigit(text.at(i)) * weight;
        sum += product / 10 + product % 10;
        weight = weight == 2 ? 1 : 2;
    }
    const int digit = 10 - sum % 10;
    return QString::number(digit == 10 ? 0 : digit);
}

QString Modulo11(const QString& text, int base, bool resto)
{
    int sum = 0;
    int weight = 2;
    for (qsizetype i = text.size() - 1; i >= 0; --i) {
        sum += slipDigit(text.at(i)) * weight;
        weight = weight >= base ? 2 : weight + 1;
    }
    if (resto)
        return QString::number(sum % 11);
    const int digit = 11 - sum % 11;
    return QString::number(digit >= 10 ? 0 : digit);
}

QString cents(double value, int width)
{
    return QString::number(qRound64(value * 100)).rightJustified(width, QLatin1Char('0'));
}

QString digitsOf(const QString& text)
{
    QString out;
    for (const QChar c : text)
        if (c >= u'0' && c <= u'9')
            out += c;
    return out;
}

QDate fileDate(const QString& ddmmyy)
{
    if (ddmmyy.size() != 6 || digitsOf(ddmmyy).size() != 6)
        throw SlipError(u"'%1' não é uma data válida"_s.arg(ddmmyy));
    const int yy = ddmmyy.mid(4, 2).toInt();
    const QDate d(yy > 69 ? 1900 + yy : 2000 + yy, ddmmyy.mid(2, 2).toInt(), ddmmyy.left(2).toInt());
    if (!d.isValid())
        throw SlipError(u"'%1' não é uma data válida"_s.arg(ddmmyy));
    return d;
}

QDate fileDateOrNone(const QString& text)
{
    if (text.trimmed().isEmpty() || text == QString(text.size(), QLatin1Char('0')))
        return {};
    if (text.size() == 6)
        return fileDate(text);
    const QDate d = QDate::fromString(text, u"ddMMyyyy"_s);
    if (text.size() != 8 || digitsOf(text).size() != 8 || !d.isValid())
        throw SlipError(u"'%1' não é uma data válida"_s.arg(text));
    return d;
}

QString inscricao2(TTipoInscricao kind)
{
    switch (kind) {
    case TTipoInscricao::tiPessoaFisica: return u"01"_s;
    case TTipoInscricao::tiPessoaJuridica: return u"02"_s;
    case TTipoInscricao::tiOutro: break;
    }
    return u"03"_s;
}

QString cepField(const QString& cep)
{
    // A postal code kept without its leading zero keeps its place: the
    // digits right-aligned, zeros on the left.
    return fmtN(digitsOf(cep), 8);
}

QString ddmmyy(const QDate& date)
{
    return date.isValid() ? date.toString(u"ddMMyy"_s) : u"000000"_s;
}

QString ddmmyyyy(const QDate& date)
{
    return date.isValid() ? date.toString(u"ddMMyyyy"_s) : u"00000000"_s;
}

SlipError invalidRemittanceOccurrence(const TRLBTitulo& t)
{
    return SlipError(u"Ocorrência inválida em remessa - Nosso número: %1 / Seu número: %2"_s.arg(t.NossoNumero, t.SeuNumero));
}

namespace {

// " do título (Nosso Número: …, Documento: …)", or nothing for a record
// that is the file's own.
QString ofTitle(const TRLBTitulo* title)
{
    return title ? u" do título (Nosso Número: %1, Documento: %2)"_s.arg(title->NossoNumero, title->NumeroDocumento) : QString();
}

} // namespace

void checkRecord(const QString& record, int width, const TRLBTitulo* title, const QString& what)
{
    if (record.size() == width)
        return;
    const QString whose = title ? ofTitle(title).mid(1) : u"do arquivo"_s;
    throw SlipError(u"O registro %1 %2 ficou com %3 posições em vez de %4 (%5); o arquivo remessa não foi gerado"_s.arg(
        what, whose, QString::number(record.size()), QString::number(width), what));
}

RecordBuilder& RecordBuilder::raw(const QString& text, int width, const QString& field)
{
    if (text.size() != width)
        throw SlipError(u"O campo %1%2 deve ter %3 posições e tem %4 [%5]; o arquivo remessa não foi gerado"_s.arg(
            field, ofTitle(title_), QString::number(width), QString::number(text.size()), text));
    text_ += text;
    return *this;
}

QString fieldTooWide(const QString& field, const TRLBTitulo* title, int width, const QString& value)
{
    return u"O campo %1%2 não cabe em %3 posições [%4]"_s.arg(field, ofTitle(title), QString::number(width), value);
}

QString numberUnfit(const QString& field, const TRLBTitulo* title, int width, const QString& text, bool digitsOnly)
{
    const QString value = text.trimmed();
    if (digitsOnly && !std::all_of(value.begin(), value.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return u"O campo %1%2 não é um número [%3]"_s.arg(field, ofTitle(title), value);
    // Zeros on the left carry nothing: only the digits after them count.
    qsizetype lead = 0;
    while (lead < value.size() - 1 && value.at(lead) == u'0')
        ++lead;
    return value.size() - lead > width ? fieldTooWide(field, title, width, value) : QString();
}

RecordBuilder& RecordBuilder::n(const QString& text, int width, const QString& field)
{
    if (const QString unfit = numberUnfit(field, title_, width, text); !unfit.isEmpty())
        throw SlipError(unfit + u"; o arquivo remessa não foi gerado"_s);
    return n(text.trimmed(), width);
}

RecordBuilder& RecordBuilder::money(double value, int width, const QString& field)
{
    const QString digits = cents(value, 1);
    if (digits.size() > width || value < 0)
        throw SlipError(u"O valor de %1%2 não cabe em %3 posições; o arquivo remessa não foi gerado"_s.arg(
            field, ofTitle(title_), QString::number(width)));
    text_ += digits.rightJustified(width, QLatin1Char('0'));
    return *this;
}

QString RecordBuilder::done(const QString& what) const
{
    checkRecord(text_, width_, title_, what);
    return text_;
}

// ---------------------------------------------------------------- banks

void TRLBanco::setCodigo(const QString& value)
{
    const QString code = fmtN(value, 3);
    codigo_ = code == u"000"_s ? QString() : code;
}

QString TRLBanco::Digito() const
{
    return codigo_.isEmpty() ? QString() : Modulo11(codigo_, 9, false);
}

QString TRLBanco::Nome() const
{
    const QString code = fmtN(codigo_, 3);
    const BankRules* rules = bankRules(code);
    if (!rules)
        throw SlipError(u"O banco %1 não está disponível"_s.arg(code));
    const std::optional<QString> name = rules->GetNomeBanco();
    if (!name)
        throw SlipError(u"O nome do banco %1 não está disponível"_s.arg(code));
    return *name;
}

int TRLBanco::ImagemBanco() const
{
    const BankRules* rules = bankRules(codigo_);
    return rules ? rules->GetImagem() : 0;
}

const BankRules* bankRules(const QString& code)
{
    static const std::map<QString, const BankRules*> registry = {
        {u"001"_s, &bank001Rules()}, {u"104"_s, &bank104Rules()}, {u"237"_s, &bank237Rules()},
        {u"275"_s, &bank275Rules()}, {u"341"_s, &bank341Rules()}, {u"356"_s, &bank356Rules()},
        {u"399"_s, &bank399Rules()}, {u"409"_s, &bank409Rules()}, {u"453"_s, &bank453Rules()}};
    const auto it = registry.find(fmtN(code, 3));
    return it == registry.end() ? nullptr : it->second;
}

QStringList registeredBanks()
{
    return {u"001"_s, u"104"_s, u"237"_s, u"275"_s, u"341"_s, u"356"_s, u"399"_s, u"409"_s, u"453"_s};
}

// ---------------------------------------------------------------- titles

QString TRLBTitulo::bankCode() const
{
    return fmtN(Cedente.ContaBancaria.Banco.Codigo(), 3);
}

QString TRLBTitulo::CalcularDigitoNossoNumero() const
{
    const BankRules* rules = bankRules(bankCode());
    if (!rules)
        throw SlipError(u"Os boletos para o banco %1 não estão disponíveis"_s.arg(bankCode()));
    const std::optional<QString> digit = rules->CalcularDigitoNossoNumero(*this);
    if (!digit)
        throw SlipError(u"O cálculo do dígito do nosso número para o banco %1 não está disponível"_s.arg(bankCode()));
    return *digit;
}

TRLBTitulo TRLBTitulo::copyForList() const
{
    TRLBTitulo copy = *this;
    const TRLBTitulo defaults;
    copy.DescricaoOcorrenciaOriginal = defaults.DescricaoOcorrenciaOriginal;
    copy.DescricaoMotivoRejeicaoComando = defaults.DescricaoMotivoRejeicaoComando;
    copy.AceiteNovo = defaults.AceiteNovo;
    copy.Cip = defaults.Cip;
    copy.PercentualMulta = defaults.PercentualMulta;
    copy.LayoutNN = defaults.LayoutNN;
    copy.Cedente.SacadorAvalista.clear();
    copy.Cedente.SacadorNovo.clear();
    copy.Sacado.SacadorAvalista.clear();
    copy.Sacado.SacadorNovo.clear();
    return copy;
}

// ---------------------------------------------------------------- remittance

QStringList TRLBRemessa::linhasRemessa(bool* written)
{
    if (Titulos.empty())
        throw SlipError(u"Não há títulos para gerar arquivo remessa. A coleção de títulos está vazia"_s);
    if (TipoMovimento != TTipoMovimento::tmRemessa && TipoMovimento != TTipoMovimento::tmRemessaTeste)
        TipoMovimento = TTipoMovimento::tmRemessa;
    const QString code = Titulos.front().bankCode();
    const BankRules* rules = bankRules(code);
    if (!rules)
        throw SlipError(u"Processamento de arquivos remessa / retorno para o banco %1 não está disponível"_s.arg(code));
    QStringList lines;
    const std::optional<bool> result = rules->GerarRemessa(*this, lines);
    if (!result)
        throw SlipError(u"A geração de arquivo remessa para o banco %1 não está disponível"_s.arg(code));
    if (written)
        *written = *result;
    return lines;
}

bool TRLBRemessa::GerarRemessa()
{
    bool write = false;
    const QStringList lines = linhasRemessa(&write);
    if (!write)
        return false;
    QStringEncoder encoder("windows-1252");
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += QByteArray(encoder(line)) + "\r\n";
    if (encoder.hasError())
        throw SlipError(u"O arquivo remessa %1 tem caracteres que o banco não lê"_s.arg(NomeArquivo));
    // Written under a temporary name and renamed: a half file never stands
    // under the remittance's name.
    QSaveFile file(NomeArquivo);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw SlipError(u"Não foi possível gravar o arquivo remessa %1: %2"_s.arg(NomeArquivo, file.errorString()));
    return true;
}

bool TRLBRemessa::LerRetorno(const QString& bankCode, const QStringList& lines)
{
    const QString code = fmtN(bankCode, 3);
    const BankRules* rules = bankRules(code);
    if (!rules)
        throw SlipError(u"Processamento de arquivos remessa / retorno para o banco %1 não está disponível"_s.arg(code));
    const std::optional<bool> result = rules->LerRetorno(*this, lines);
    if (!result)
        throw SlipError(u"A leitura de arquivo retorno para o banco %1 não está disponível"_s.arg(code));
    return *result;
}

} // namespace finance::internal
