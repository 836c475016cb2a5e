// The code, the typeable line and the bars of a slip.
#include "finance/slips/barcode.h"
#include "finance/slips/bankrules.h"
#include <QPainter>
#include "platform/report/bandedreport.h"

namespace finance::internal {

using namespace Qt::StringLiterals;

// Turns one title into the 44-digit code of its slip, and that code into the typeable line and the
// bars. GerarCodigoBarra joins the bank's code, the due-date factor, the amount and the bank's
// free field, then slots a check digit into the fifth place. GerarLinhaDigitavel cuts the finished
// code by position, so the two must change together. A title that cannot be coded throws
// SlipError; the bar functions answer unusable digits with an "Erro" mark or an empty text.
int CalcularFatorVencimento(const QDate& due)
{
    if (!due.isValid())
        return 0;
    static const QDate base(1997, 10, 7);
    const qint64 days = base.daysTo(due);
    if (days <= 0)
        throw SlipError(u"A data de vencimento %1 é anterior ao início do fator de vencimento (08/10/1997)"_s.arg(
            due.toString(u"dd/MM/yyyy"_s)));
    if (days < 10000)
        return int(days);
    // The factor stays at four digits by cycling through 1000 to 9999: day 10000 gives 1000 + 9000
    // % 9000 = 1000, day 18999 gives 9999, and day 19000 is 1000 again.
    return int(1000 + (days - 1000) % 9000);
}

TRLCobCodBar GerarCodigoBarra(const TRLBTitulo& title)
{
    const QString bank = title.bankCode();
    const BankRules* rules = bankRules(bank);
    if (!rules)
        throw SlipError(u"Os boletos para o banco %1 não estão disponíveis"_s.arg(bank));
    const std::optional<QString> free = rules->GetCampoLivreCodigoBarra(title);
    if (!free)
        throw SlipError(u"A geração de código de barras para títulos do banco %1 não está disponível"_s.arg(bank));
    const QString bankName = title.Cedente.ContaBancaria.Banco.Nome();
    // The amount is rounded to cents before the test, since the code has ten digits for it and
    // 100.000.000,00 would need eleven.
    if (qRound64(title.ValorDocumento * 100) >= 10000000000LL || title.ValorDocumento < 0)
        throw SlipError(u"O valor do título %1 não cabe no código de barras do banco %2 - %3"_s.arg(
            title.NumeroDocumento, bank, bankName));
    if (free->size() != 25)
        throw SlipError(u"O campo livre do código de barras do banco %1 - %2 ficou com %3 posições em vez de 25 (título %4)"_s.arg(
            bank, bankName, QString::number(free->size()), title.NumeroDocumento));
    for (qsizetype i = 0; i < free->size(); ++i)
        if (free->at(i) < u'0' || free->at(i) > u'9')
            throw SlipError(u"O campo livre do código de barras do banco %1 - %2 tem %3 na posição %4, onde só cabem "
                            u"dígitos (título %5)"_s.arg(bank, bankName,
                                                         free->at(i) == u' ' ? u"um espaço"_s : u'"' + free->at(i) + u'"',
                                                         QString::number(i + 1), title.NumeroDocumento));
    const QString factor = QString::number(CalcularFatorVencimento(title.DataVencimento)).rightJustified(4, u'0');
    // 3 + 1 + 4 + 10 + 25 = 43 digits: the check digit is reckoned over all of them and only then
    // inserted after the first four, moving the rest one place right.
    const QString s = bank + u'9' + factor + cents(title.ValorDocumento, 10) + *free;
    QString digit = Modulo11(s, 9, false);
    if (digit == u"0"_s)
        digit = u"1"_s;
    return {s.left(4) + digit + s.mid(4)};
}

QString GerarLinhaDigitavel(const TRLCobCodBar& code)
{
    const QString& c = code.CodigoBarra;
    const auto group = [](const QString& digits) {
        const QString withDigit = digits + Modulo10(digits);
        return withDigit.left(5) + u'.' + withDigit.mid(5);
    };
    // With the check digit in place the free field starts at index 19: its first 5 digits join the
    // bank and the "9", the other 20 fill two groups. Only these three groups get a Modulo10
    // digit; the check digit and the factor with the amount follow bare.
    return QStringList{group(c.mid(0, 4) + c.mid(19, 5)), group(c.mid(24, 10)), group(c.mid(34, 10)), c.mid(4, 1),
                       c.mid(5, 14)}
        .join(u' ');
}

QString CodificarBarras2de5(const TRLCobCodBar& code)
{
    static const char* const patterns[10] = {"00110", "10001", "01001", "11000", "00101",
                                             "10100", "01100", "00011", "10010", "01010"};
    QString digits = code.CodigoBarra;
    for (const QChar c : digits)
        if (c < u'0' || c > u'9')
            return u"Erro"_s;
    if (digits.size() % 2)
        digits.prepend(u'0');
    QString out = u"0000"_s;
    // Each pair shares ten elements, the first digit in the bars and the second in the spaces:
    // "01" merges 00110 and 10001 into 0100101001. An odd count was padded above so that no digit
    // lacks a partner.
    for (qsizetype i = 0; i + 1 < digits.size(); i += 2) {
        const char* bars = patterns[digits.at(i).unicode() - u'0'];
        const char* spaces = patterns[digits.at(i + 1).unicode() - u'0'];
        for (int k = 0; k < 5; ++k) {
            out += QLatin1Char(bars[k]);
            out += QLatin1Char(spaces[k]);
        }
    }
    return out + u"100"_s;
}

QString interleavedModules(const QString& digits)
{
    if (digits.isEmpty() || digitsOf(digits) != digits)
        return {};
    return report::interleaved2of5Modules(digits);
}

QImage DesenharCodigoBarra(const TRLCobCodBar& code, int height)
{
    const QString modules = interleavedModules(code.CodigoBarra);
    if (modules.isEmpty()) {
        QImage image(60, height, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        p.drawText(QRect(0, 0, 60, 20), Qt::AlignLeft | Qt::AlignTop, u"Erro"_s);
        return image;
    }
    QImage image(int(modules.size()), height, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so the light modules must be painted too, here by the
    // white ground.
    image.fill(Qt::white);
    QPainter p(&image);
    for (int x = 0; x < modules.size(); ++x)
        if (modules.at(x) == u'1')
            p.fillRect(x, 0, 1, height, Qt::black);
    return image;
}

} // namespace finance::internal
