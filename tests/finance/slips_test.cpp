// The slip engine: formatter and check digits, the code and line read back
// by an independent decoder, the banks' numbers, their files checked by
// their position tables, and the return files read from hand-typed lines.
#include "bankreturns.h"
#include "febraban.h"
#include "finance/slips/bank001.h"
#include "finance/slips/barcode.h"
#include "finance/slips/laserslip.h"
#include "fixtures.h"
#include "papercheck.h"
#include "platform/print/pages.h"
#include "platform/print/previewparts.h"
#include "platform/print/systemprinters.h"
#include "platform/report/prepared.h"
#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <QPainter>
#include <QRegularExpression>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace finance::internal;
using namespace Qt::StringLiterals;

namespace {

// Fills a title far enough for a barcode, a printed slip and a remittance, so that a test changes
// just the fields it is about. Wallet and number go in as given: "1" or "89" stays short and the
// engine has to widen it. The account is short for the same reason: 567 must come out as 0000567
// for Bradesco and as 00000567 for Banco do Brasil.
TRLBTitulo slip(const QString& bank, const QString& wallet, const QString& number, double amount, const QDate& due)
{
    TRLBTitulo t;
    t.Cedente.ContaBancaria.Banco.setCodigo(bank);
    t.Cedente.ContaBancaria.CodigoAgencia = u"1234"_s;
    t.Cedente.ContaBancaria.NumeroConta = u"567"_s;
    t.Cedente.ContaBancaria.DigitoConta = u"8"_s;
    // The length of the agreement decides how bank 001 builds its numbers. Seven digits give the
    // number of 17 (1234567 and ten digits); the tests of the eleven-digit numbers overwrite this
    // field with four or six digits after the call.
    t.Cedente.ContaBancaria.Convenio = bank == u"001"_s ? u"1234567"_s : u"1234"_s;
    // Eighteen digits, because the CNAB 240 file of bank 001 refuses a shorter code: with 1234
    // here the remittance stops and names "Código do Cedente".
    t.Cedente.CodigoCedente = u"123456789012345678"_s;
    t.Cedente.DigitoCodigoCedente = u"5"_s;
    t.Cedente.Nome = u"Loja Exemplo Ltda"_s;
    t.Cedente.TipoInscricao = TTipoInscricao::tiPessoaJuridica;
    t.Cedente.NumeroCPFCGC = u"12345678000195"_s;
    t.Carteira = wallet;
    t.NossoNumero = number;
    t.SeuNumero = u"DC-01234-F1"_s;
    t.NumeroDocumento = u"DC-01234-F1"_s;
    t.ValorDocumento = amount;
    t.ValorDocumentoZivara = cents(amount, 1);
    t.DataDocumento = QDate(2026, 12, 1);
    t.DataProcessamento = QDate(2026, 12, 1);
    t.DataVencimento = due;
    t.Sacado.Nome = u"José da Conceição"_s;
    t.Sacado.TipoInscricao = TTipoInscricao::tiPessoaFisica;
    t.Sacado.NumeroCPFCGC = u"12345678909"_s;
    t.Sacado.Endereco = {u"Rua das Flores"_s, u"10"_s, u"apto 2"_s, u"Centro"_s, u"São Paulo"_s, u"SP"_s, u"01001000"_s, {}};
    return t;
}

// Runs f and gives back the text of the SlipError it throws, or an empty string when it throws
// none, so one expression can check both that a refusal came and what it says. An exception of
// another type is not caught here and fails the test that called it.
QString slipError(const std::function<void()>& f)
{
    try {
        f();
    } catch (const SlipError& e) {
        return e.message();
    }
    return {};
}

} // namespace

TEST(SlipFields, FormatarAndCheckDigits)
{
    // The cases fix the rules the records rest on: letters become capitals without accents, blanks
    // at the ends go, and a fill of "-" comes out as blanks. A text too wide keeps its right end
    // without complaint, 123456 in four giving 3456. That silent cut is why the remittances have
    // to refuse a wide number before it is formatted.
    const struct {
        QString text;
        int width;
        bool left;
        QChar fill;
        QString expected;
    } cases[] = {
        {u"Ação"_s, 6, false, u'0', u"00ACAO"_s}, {u"123456"_s, 4, false, u'0', u"3456"_s},
        {u"ab"_s, 4, true, u' ', u"AB  "_s},      {u""_s, 3, false, u'0', u"000"_s},
        {u"7"_s, 3, false, u'-', u"  7"_s},       {u" São Ω "_s, 6, true, u' ', u"SAO   "_s},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Formatar(c.text, c.width, c.left, c.fill), c.expected) << c.text.toStdString();
    // Weights 2 and 1 alternate from the right and a product of two digits counts as the sum of
    // its digits: 3+9+7+7+3+0+0+3+4+1+0 = 37, and 3 are missing to the next ten.
    EXPECT_EQ(Modulo10(u"01230067896"_s), u"3"_s);
    // Weights rise from 2 starting at the right: 7*2 + 3*3 + 2*4 = 31, remainder 9 by 11. With
    // false the result is 11 - 9 = 2; with true, on the next line, it is the remainder 9 itself.
    // Where 11 less the remainder would be 11 or 10, as in the two cases after, the digit is 0.
    EXPECT_EQ(Modulo11(u"237"_s, 9, false), u"2"_s);
    EXPECT_EQ(Modulo11(u"237"_s, 9, true), u"9"_s);
    EXPECT_EQ(Modulo11(u"01230067896"_s, 9, false), u"0"_s);  // remainder 0
    EXPECT_EQ(Modulo11(u"104"_s, 9, false), u"0"_s);          // remainder 1
    // A letter has no weight to take, so it is refused with a SlipError and not skipped or counted
    // as zero.
    EXPECT_FALSE(slipError([] { Modulo10(u"12a"_s); }).isEmpty());

    TRLBanco bank;
    // A code is widened to three digits when it is set, so "1" and "001" name the same bank. The
    // digit is the modulo 11 of that code: 1*2 = 2 and 11 - 2 = 9.
    bank.setCodigo(u"1"_s);
    EXPECT_EQ(bank.Codigo(), u"001"_s);
    EXPECT_EQ(bank.Digito(), u"9"_s);
    bank.setCodigo(u"237"_s);
    EXPECT_EQ(bank.Digito(), u"2"_s);
    // Zero stands for no bank: both the code and the digit come back empty, and not as "000" with
    // a digit of its own.
    bank.setCodigo(u"0"_s);
    EXPECT_TRUE(bank.Codigo().isEmpty());
    EXPECT_TRUE(bank.Digito().isEmpty());
}

TEST(SlipFields, RegistryTellsAMissingBankFromAMissingOperation)
{
    TRLBanco bank;
    // A bank the registry does not know accepts its code without complaint; the refusal comes when
    // its name is asked for, and it shows the code in three digits.
    bank.setCodigo(u"7"_s);
    EXPECT_EQ(slipError([&] { (void)bank.Nome(); }), u"O banco 007 não está disponível"_s);
    TRLBTitulo t = slip(u"748"_s, u"09"_s, u"1"_s, 10, QDate(2026, 12, 20));
    EXPECT_EQ(slipError([&] { GerarCodigoBarra(t); }), u"Os boletos para o banco 748 não estão disponíveis"_s);
    TRLBRemessa r;
    // The empty collection is noticed before anything else. The remittance has no bank of its own
    // to name: once the title is added, the next refusal takes 748 from it. No file name is set
    // here, and neither refusal is about that.
    EXPECT_EQ(slipError([&] { r.GerarRemessa(); }),
              u"Não há títulos para gerar arquivo remessa. A coleção de títulos está vazia"_s);
    r.Add(t);
    EXPECT_EQ(slipError([&] { r.GerarRemessa(); }),
              u"Processamento de arquivos remessa / retorno para o banco 748 não está disponível"_s);
    bank.setCodigo(u"237"_s);
    EXPECT_EQ(bank.Nome(), u"BRADESCO"_s);
    EXPECT_EQ(bank.ImagemBanco(), 6);
}

TEST(SlipCode, FactorsAndTheWorkedExample)
{
    // The factor counts the days since 7 October 1997 and has four digits. It reaches 9999 on 21
    // February 2025 and starts again at 1000 the next day, not at 0. No due date gives 0, which is
    // why the base day itself, whose count would also be 0, is refused along with the days before
    // it.
    const struct {
        QDate due;
        int factor;
    } factors[] = {{QDate(2000, 7, 3), 1000}, {QDate(2012, 4, 27), 5316}, {QDate(2025, 2, 21), 9999},
                   {QDate(2025, 2, 22), 1000}, {QDate(2025, 2, 23), 1001}, {QDate(1997, 10, 8), 1}, {QDate(), 0}};
    for (const auto& f : factors)
        EXPECT_EQ(CalcularFatorVencimento(f.due), f.factor) << f.due.toString().toStdString();
    EXPECT_FALSE(slipError([] { CalcularFatorVencimento(QDate(1997, 10, 7)); }).isEmpty());

    // Wallet 18, agreement 1234567, nosso número 8901234567: the free field
    // 0000001234567890123456718.
    TRLBTitulo t = slip(u"001"_s, u"18"_s, u"8901234567"_s, 123.45, QDate(2006, 5, 10));
    // The 44 digits in order: bank 001, currency 9, check digit 8, factor 3137, ten digits of
    // cents 0000012345 and the free field of 25. The check digit is the modulo 11 of the other 43:
    // their weighted sum is 663, remainder 3, and 11 - 3 = 8.
    const TRLCobCodBar code = GerarCodigoBarra(t);
    EXPECT_EQ(code.CodigoBarra, u"00198313700000123450000001234567890123456718"_s);
    // The line holds the same digits in another order. Its first three groups are bank, currency
    // and the free field cut into 5, 10 and 10 digits, each group closed by its own modulo 10
    // digit (9, 7 and 6). The barcode's check digit 8 follows alone, then the factor and the
    // amount.
    EXPECT_EQ(GerarLinhaDigitavel(code), u"00190.00009 01234.567897 01234.567186 8 31370000012345"_s);
}

TEST(SlipCode, EverySlipReadsBackThroughTheDecoder)
{
    // The slips sit on the edges: the smallest amount and the largest that ten digits of cents can
    // hold, due dates on both sides of the day the factor starts again, numbers that fill their
    // field and numbers that need zeros before them.
    const struct {
        QString bank, wallet, number;
        double amount;
        QDate due;
    } slips[] = {
        {u"001"_s, u"17"_s, u"89"_s, 123.45, QDate(2026, 12, 20)},
        {u"001"_s, u"18"_s, u"9999999999"_s, 99999999.99, QDate(2025, 2, 22)},
        {u"237"_s, u"09"_s, u"1"_s, 0.01, QDate(2025, 2, 21)},
        {u"237"_s, u"19"_s, u"12345678901"_s, 1500.00, QDate(2030, 1, 31)},
        {u"453"_s, u"17"_s, u"4242"_s, 77.70, QDate(2027, 6, 15)},
    };
    for (const auto& s : slips) {
        SCOPED_TRACE((s.bank + u' ' + s.number).toStdString());
        const TRLBTitulo t = slip(s.bank, s.wallet, s.number, s.amount, s.due);
        const TRLCobCodBar code = GerarCodigoBarra(t);
        QString why;
        // The factor alone does not settle a date: 1000 is both 3 July 2000 and 22 February 2025.
        // The decoder therefore gets a day close to the due date, here twenty days before it, as
        // the slip would be read in practice.
        const auto read = febraban::decodeLine(GerarLinhaDigitavel(code), s.due.addDays(-20), &why);
        // This has to stop the test, because the lines after it read through the result; the
        // decoder's reason is printed in its place.
        ASSERT_TRUE(read) << why.toStdString();
        EXPECT_EQ(read->code, code.CodigoBarra);
        EXPECT_EQ(read->bank, s.bank);
        EXPECT_EQ(read->due, s.due);
        // An amount in reais times 100 may fall a hair short of whole cents as a double, so it is
        // rounded and not cut before the comparison.
        EXPECT_EQ(read->cents, qRound64(s.amount * 100));
        // The bars drawn read back to the same 44 digits, and libzint's bars
        // are the pattern of narrow and wide elements laid out one by one.
        const QString modules = interleavedModules(code.CodigoBarra);
        EXPECT_EQ(febraban::readInterleaved(modules), code.CodigoBarra);
        QString expanded;
        const QString pattern = CodificarBarras2de5(code);
        // The pattern has one character for each element, bars and spaces in turn beginning with a
        // bar. A "1" is a wide element of three modules and a "0" a narrow one of one module; bars
        // are written as "1" and spaces as "0". The pattern "100" thus becomes "111", "0", "1",
        // together "11101".
        for (int i = 0; i < pattern.size(); ++i)
            expanded += QString(pattern.at(i) == u'1' ? 3 : 1, i % 2 ? u'0' : u'1');
        EXPECT_EQ(modules, expanded);
    }
    // Here a letter gives the text "Erro" and no exception, so whoever draws the bars has to look
    // at the result and cannot count on a SlipError.
    EXPECT_EQ(CodificarBarras2de5({u"12a4"_s}), u"Erro"_s);
}

TEST(SlipCode, ACodeThatWouldNotBe44DigitsIsRefusedNamingTheBank)
{
    // One hundred million reais is 10000000000 cents, eleven digits for a field of ten. One cent
    // less, 99999999.99, is accepted in the test above.
    TRLBTitulo big = slip(u"237"_s, u"09"_s, u"1"_s, 100000000.00, QDate(2026, 12, 20));
    EXPECT_TRUE(slipError([&] { GerarCodigoBarra(big); }).contains(u"BRADESCO"_s));
    TRLBTitulo bb = slip(u"001"_s, u"11"_s, u"89"_s, 10, QDate(2026, 12, 20));  // 7-digit agreement, wallet 11
    EXPECT_TRUE(slipError([&] { GerarCodigoBarra(bb); }).contains(u"BANCO DO BRASIL"_s));
    // A wallet the bank reads in two digits: the refusal says what is wrong
    // with it, for bank 001 and bank 453 that shares its slip.
    const struct {
        QString bank, wallet, why;
    } wallets[] = {
        {u"001"_s, u"1"_s, u"a carteira tem 1 dígito, o banco pede 2"_s},
        {u"453"_s, u"7"_s, u"a carteira tem 1 dígito, o banco pede 2"_s},
        {u"001"_s, u"1A"_s, u"a carteira \"1A\" não é um número de 2 dígitos"_s},
        {u"001"_s, u"171"_s, u"a carteira tem 3 dígitos, o banco pede 2"_s},
    };
    for (const auto& w : wallets) {
        TRLBTitulo t = slip(w.bank, w.wallet, u"89"_s, 10, QDate(2026, 12, 20));
        // Puts the titles of both banks on an agreement of four digits, as bank 453 already has.
        // With the seven digits that bank 001 gets by default, the wallet would not be the one
        // thing under test.
        t.Cedente.ContaBancaria.Convenio = u"1234"_s;
        const QString why = slipError([&] { GerarCodigoBarra(t); });
        EXPECT_TRUE(why.contains(w.why)) << why.toStdString();
        // A wallet of one digit would also leave the free field at 24 positions. The user has to
        // be told about the wallet, which can be corrected, and not about the length that follows
        // from it.
        EXPECT_FALSE(why.contains(u"posições em vez de 25"_s)) << why.toStdString();
    }
    // A bank whose field keeps a letter of the account: the engine names it.
    TRLBTitulo letter = slip(u"237"_s, u"09"_s, u"1"_s, 10, QDate(2026, 12, 20));
    // The position in the message counts from 1 within the free field: agency at 1-4, wallet at
    // 5-6, number at 7-17 and account at 18-24. The account is widened to 00005A7, which puts the
    // "A" at 23.
    letter.Cedente.ContaBancaria.NumeroConta = u"5A7"_s;
    const QString why = slipError([&] { GerarCodigoBarra(letter); });
    EXPECT_TRUE(why.contains(u"tem \"A\" na posição 23, onde só cabem dígitos"_s)) << why.toStdString();
}

TEST(SlipBanks, FreeFieldsDigitsAndPrintedForms)
{
    // With seven digits of agreement the free field is six zeros, the agreement, ten digits of
    // number and the wallet: 6 + 7 + 10 + 2 = 25.
    TRLBTitulo a = slip(u"001"_s, u"17"_s, u"89"_s, 1, QDate(2026, 12, 20));
    EXPECT_EQ(*bankRules(u"001"_s)->GetCampoLivreCodigoBarra(a), u"0000001234567000000008917"_s);
    TRLBTitulo b = slip(u"001"_s, u"11"_s, u"89"_s, 1, QDate(2026, 12, 20));
    // A shorter agreement in wallet 11 takes the other form: eleven digits of number, the agency
    // in four, the beneficiary's code in eight and the wallet, 11 + 4 + 8 + 2 = 25. The agreement
    // does not appear in it, and the agency 123 and the code 4567 are filled with zeros on the
    // left.
    b.Cedente.ContaBancaria.Convenio = u"1234"_s;
    b.Cedente.ContaBancaria.CodigoAgencia = u"123"_s;
    b.Cedente.CodigoCedente = u"4567"_s;
    EXPECT_EQ(*bankRules(u"001"_s)->GetCampoLivreCodigoBarra(b), u"0000000008901230000456711"_s);

    // Bradesco's wallet may come in one digit and is widened to "09", where bank 001 refuses the
    // same shortness. Its free field closes with a fixed zero after the account.
    TRLBTitulo c = slip(u"237"_s, u"9"_s, u"1"_s, 1, QDate(2026, 12, 20));
    EXPECT_EQ(*bankRules(u"237"_s)->GetCampoLivreCodigoBarra(c), u"1234"_s + u"09"_s + u"00000000001"_s + u"0000567"_s + u"0"_s);
    const struct {
        QString wallet, number, digit;
    } digits[] = {{u"9"_s, u"1"_s, u"1"_s}, {u"9"_s, u"2"_s, u"P"_s}, {u"9"_s, u"10"_s, u"0"_s},
                  {u"19"_s, u"2"_s, u"8"_s}, {u"19"_s, u"1"_s, u"P"_s}};
    // The digits agree with modulo 11 under weights 2 to 7 from the right, over the wallet in two
    // digits and the number in eleven. For 09 and 1 the sum is 2 + 63 = 65, remainder 10, digit 1.
    // For 09 and 2 it is 67, remainder 1, and the resulting 10 is written "P". For 09 and 10 it is
    // 66, remainder 0, digit 0.
    for (const auto& d : digits) {
        c.Carteira = d.wallet;
        c.NossoNumero = d.number;
        EXPECT_EQ(c.CalcularDigitoNossoNumero(), d.digit) << d.wallet.toStdString() << '/' << d.number.toStdString();
    }

    // Banco do Brasil's digit: weights 9 to 2 from the right, the remainder,
    // 10 as "X": 89 sums 9*9 + 8*8 = 145 (remainder 2); 6 sums 54 (10).
    EXPECT_EQ(bbNossoNumeroDigit(u"89"_s), u"2"_s);
    EXPECT_EQ(bbNossoNumeroDigit(u"6"_s), u"X"_s);
    // FormatarBoleto answers through its arguments: the number and the kind go in empty and come
    // out as the slip prints them.
    QString ag = u"1234/123456789012345678"_s, nn, wallet = a.Carteira, kind;
    // Wallet 17 with an agreement of seven: the agreement and ten digits, as
    // its barcode above carries them, no check digit.
    ASSERT_TRUE(bankRules(u"001"_s)->FormatarBoleto(a, ag, nn, wallet, kind));
    EXPECT_EQ(nn, u"12345670000000089"_s);
    EXPECT_EQ(kind, u"DM"_s);
}

// Bradesco's slip lays its boxes as the bank does and as its remittance
// carries them: the agency in four digits and the account in seven with
// their digits, the wallet in two, and the wallet, the eleven digits and
// their check digit as the nosso número of every band.
TEST(SlipBanks, BradescoBoxesAreTheBanksAndItsRemittances)
{
    // Wallet 9 with number 2 is chosen because its check digit is the letter: 67 leaves remainder
    // 1, so the boxes and the record must both carry "P" and not a figure.
    TRLBTitulo t = slip(u"237"_s, u"9"_s, u"2"_s, 10, QDate(2026, 12, 20));
    t.Cedente.ContaBancaria.DigitoAgencia = u"5"_s;
    const SlipPage page = PreencherLayoutBoleto(t, QDate(2026, 12, 15));
    EXPECT_EQ(page.agenciaCodigo, u"1234-5 / 0000567-8"_s);
    EXPECT_EQ(page.carteira, u"09"_s);
    EXPECT_EQ(page.nossoNumero1, u"09/00000000002-P"_s);
    EXPECT_EQ(page.nossoNumero23, page.nossoNumero1);
    EXPECT_TRUE(page.codigoBaixa.isEmpty());
    TRLBRemessa r;
    r.LayoutArquivo = TLayoutArquivo::laCNAB400;
    r.Add(t);
    const QStringList lines = r.linhasRemessa();
    // One title makes three records: header, detail and trailer.
    ASSERT_EQ(lines.size(), 3);
    const QString& d = lines[1];
    // The positions given to at() are the first and the last, both included, so 82 to 82 is a
    // single character. The record keeps wallet, number and digit apart, and the slash and hyphen
    // of the printed form are put back to compare them.
    EXPECT_EQ(febraban::at(d, 23, 24) + u'/' + febraban::at(d, 71, 81) + u'-' + febraban::at(d, 82, 82), page.nossoNumero1);
    EXPECT_EQ(febraban::at(d, 30, 36) + u'-' + febraban::at(d, 37, 37), page.agenciaCodigo.section(u" / "_s, 1));
}

namespace {

// Three titles that differ wherever a record could mix them up: numbers 101 to 103, amounts
// 100.50, 200.50 and 300.50, due dates from 11 to 13 December. The first alone has daily interest
// and the second alone has a fine, so tests look for these in that title's record and for zeros in
// another. The order is the order of the records in the file.
std::vector<TRLBTitulo> threeTitles(const QString& bank, const QString& wallet)
{
    std::vector<TRLBTitulo> out;
    for (int i = 1; i <= 3; ++i) {
        TRLBTitulo t = slip(bank, wallet, QString::number(100 + i), 100.0 * i + 0.5, QDate(2026, 12, 10 + i));
        t.NumeroDocumento = t.SeuNumero = u"VN-%1-F%2"_s.arg(4000 + i).arg(i);
        t.ValorMoraJuros = i == 1 ? 0.07 : 0;
        t.ValorMulta = i == 2 ? 2.0 : 0;
        t.ZivaraSacador = u"11222333000181"_s;
        t.ZivaraDiasProtesto = u"5"_s;
        out.push_back(t);
    }
    return out;
}

// Gathers the titles into a file numbered 7 and dated 15 December 2026 at midnight. Both are fixed
// because the headers carry them: the CNAB 240 test expects a time of six zeros, and the return
// test reads the 7 back.
TRLBRemessa remittance(const std::vector<TRLBTitulo>& titles, TLayoutArquivo layout)
{
    TRLBRemessa r;
    r.LayoutArquivo = layout;
    r.NumeroArquivo = 7;
    r.DataArquivo = QDateTime(QDate(2026, 12, 15), QTime(0, 0));
    for (const TRLBTitulo& t : titles)
        r.Add(t);
    return r;
}

} // namespace

TEST(SlipFiles, BancoDoBrasilCnab240OfThreeTitles)
{
    TRLBRemessa r = remittance(threeTitles(u"001"_s, u"17"_s), TLayoutArquivo::laCNAB240);
    const QStringList lines = r.linhasRemessa();
    // Header of the file, header of the batch, two segments for each of the three titles, trailer
    // of the batch and trailer of the file: 1 + 1 + 6 + 1 + 1 = 10.
    ASSERT_EQ(lines.size(), 10);
    // The checker returns the faults it finds, so comparing with an empty list prints them when
    // the test fails.
    EXPECT_EQ(febraban::checkCnab240(lines), QStringList());
    EXPECT_EQ(lines.at(0).mid(7, 1), u"0"_s);
    EXPECT_EQ(lines.at(0).mid(151, 6), u"000000"_s);  // the working date has no time of day
    EXPECT_EQ(lines.at(1).mid(7, 1), u"1"_s);
    for (int i = 0; i < 6; ++i) {
        // The segments are numbered through the whole batch from 1 to 6 and do not start again at
        // each title: P and Q of the first are 1 and 2, of the second 3 and 4.
        EXPECT_EQ(lines.at(2 + i).mid(8, 5).toInt(), i + 1);
        EXPECT_EQ(lines.at(2 + i).mid(13, 1), i % 2 ? u"Q"_s : u"P"_s);
    }
    // The batch trailer counts the six segments and the batch's own header and trailer, which
    // makes 8. The file trailer counts every line, the two of the file included, which makes 10.
    EXPECT_EQ(lines.at(8).mid(17, 6), u"000008"_s);
    EXPECT_EQ(lines.at(9).mid(23, 6), u"000010"_s);
    // The interest of 0.07 belongs to the first title alone, and its text stands in the batch
    // header.
    EXPECT_EQ(lines.at(1).mid(103, 17), u"MORA DIARIA 0,07 "_s);
}

// The slip of bank 001 prints the number and digit its remittance writes,
// whatever the printed layout: the digit over the eleven digits the
// detail carries at 63-73 (agreement and number for wallet 17), at 74.
TEST(SlipFiles, BancoDoBrasilSlipAndRemittanceCarryOneNumber)
{
    // The digit for 1234 and 89: the eleven digits are 12340000089, and weights 9 to 2 from the
    // right give 81 + 64 + 8 + 27 + 16 + 7 = 203, remainder 5. With agreement 123456 the sum is
    // 242, a multiple of 11, and the digit is 0.
    const struct {
        TLayoutNN layout;
        // The wallet stands last, with a value of its own, so that a case may leave it out and be
        // of wallet 17.
        QString agreement, number, printed, wallet = u"17"_s;
    } cases[] = {
        {TLayoutNN::lnC4_N7, u"1234"_s, u"89"_s, u"12340000089.5"_s},
        {TLayoutNN::lnC6_N5, u"123456"_s, u"89"_s, u"12345600089.0"_s},
        {TLayoutNN::lnC6_N5, u"123456"_s, u"90"_s, u"12345600090.4"_s},
        // Outside wallets 16 to 18 the eleven digits of the number alone.
        {TLayoutNN::lnN11, u"123456"_s, u"89"_s, u"00000000089.2"_s, u"11"_s},
        // A layout the title names that its wallet and agreement do not
        // make: the slip still prints what the remittance writes.
        {TLayoutNN::lnN11, u"1234"_s, u"89"_s, u"12340000089.5"_s},
        {TLayoutNN::lnC6_N5, u"123456"_s, u"89"_s, u"00000000089.2"_s, u"11"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.agreement + u'/' + c.number).toStdString());
        TRLBTitulo t = slip(u"001"_s, c.wallet, c.number, 10, QDate(2026, 12, 20));
        t.Cedente.ContaBancaria.Convenio = c.agreement;
        t.LayoutNN = c.layout;
        QString ag, nn, wallet, kind;
        ASSERT_TRUE(bankRules(u"001"_s)->FormatarBoleto(t, ag, nn, wallet, kind));
        EXPECT_EQ(nn, c.printed);
        // Every box of the page that shows the number shows it whole.
        const SlipPage page = PreencherLayoutBoleto(t, QDate(2026, 12, 15));
        EXPECT_EQ(page.nossoNumero1, c.printed) << "the delivery receipt's box";
        EXPECT_EQ(page.nossoNumero23, c.printed) << "the receipt's and the compensation slip's box";
        EXPECT_EQ(page.codigoBaixa, c.printed) << "the write-off code";
        TRLBRemessa r = remittance({t}, TLayoutArquivo::laCNAB400);
        const QStringList lines = r.linhasRemessa();
        ASSERT_EQ(lines.size(), 3);
        EXPECT_EQ(lines[1].mid(62, 11) + u'.' + lines[1].mid(73, 1), nn);
        // The digit is worked out a second time by the tests' own rule from the digits in the
        // record. Slip and remittance could agree with each other and still both be wrong.
        EXPECT_EQ(lines[1].mid(73, 1), bankreturns::bbDigit(lines[1].mid(62, 11))) << "the bank's own rule";
    }
}

// A postal code kept without its leading zero reaches every bank's file as
// its eight digits, the zero on the left.
TEST(SlipFiles, APostalCodeIsFilledWithZerosOnTheLeft)
{
    const struct {
        QString bank, wallet;
        TLayoutArquivo layout;
    } files[] = {
        {u"001"_s, u"17"_s, TLayoutArquivo::laCNAB240}, {u"001"_s, u"17"_s, TLayoutArquivo::laCNAB400},
        {u"104"_s, u"1"_s, TLayoutArquivo::laCNAB240},  {u"104"_s, u"1"_s, TLayoutArquivo::laCNAB400},
        {u"237"_s, u"09"_s, TLayoutArquivo::laCNAB400}, {u"275"_s, u"1"_s, TLayoutArquivo::laCNAB400},
        {u"341"_s, u"109"_s, TLayoutArquivo::laCNAB400}, {u"409"_s, u"1"_s, TLayoutArquivo::laCNAB400},
        {u"453"_s, u"17"_s, TLayoutArquivo::laCNAB240},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.bank.toStdString() + (f.layout == TLayoutArquivo::laCNAB240 ? " 240" : " 400"));
        TRLBTitulo t = slip(f.bank, f.wallet, u"101"_s, 10, QDate(2026, 12, 20));
        // The same title goes out twice, with the code short of its zero and with it whole, and
        // the two files must be equal line by line. In this way the place of the postal code in
        // each bank's layout need not be known here.
        t.Sacado.Endereco.CEP = u"1001000"_s;
        TRLBRemessa shortened = remittance({t}, f.layout);
        t.Sacado.Endereco.CEP = u"01001000"_s;
        TRLBRemessa whole = remittance({t}, f.layout);
        const QStringList lines = shortened.linhasRemessa();
        // Two empty lists would also be equal and prove nothing.
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_EQ(lines, whole.linhasRemessa());
        if (f.bank == u"001"_s && f.layout == TLayoutArquivo::laCNAB240)
            EXPECT_EQ(febraban::at(lines.at(3), 129, 136), u"01001000"_s);  // segment Q
    }
}

// Bradesco's files are CNAB 400 only: a CNAB 240 return or remittance is
// refused saying which layout to use.
TEST(SlipFiles, BradescoRefusesCnab240NamingTheLayoutToUse)
{
    TRLBRemessa r = remittance(threeTitles(u"237"_s, u"09"_s), TLayoutArquivo::laCNAB240);
    EXPECT_EQ(slipError([&] { r.linhasRemessa(); }),
              u"A geração de arquivo de remessa para o BRADESCO não está disponível para o layout CNAB 240; use o CNAB 400"_s);
    TRLBRemessa back;
    // The reader takes the layout from the width of the lines: nothing was set on this object, and
    // a line of 240 characters is enough for it to speak of CNAB 240.
    EXPECT_EQ(slipError([&] { back.LerRetorno(u"237"_s, {QString(240, u'0')}); }),
              u"A leitura de arquivo de retorno para o BRADESCO não está disponível para o layout CNAB 240; use o CNAB 400"_s);
}

TEST(SlipFiles, Bradesco400AndRural400PassTheirTables)
{
    TRLBRemessa b = remittance(threeTitles(u"237"_s, u"09"_s), TLayoutArquivo::laCNAB400);
    const QStringList lines = b.linhasRemessa();
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(febraban::checkCnab400(lines, u"237"_s), QStringList());
    EXPECT_EQ(lines.at(4).right(6), u"000005"_s);
    // Five positions from 66 on: a "2" that announces the fine and the rate in four digits with
    // two decimals, 0200. The first title has no fine and carries zeros in all five.
    EXPECT_EQ(lines.at(2).mid(65, 5), u"20200"_s);  // fine of 2,00
    EXPECT_EQ(lines.at(1).mid(65, 5), u"00000"_s);

    // Bank 453 is asked for under CNAB 240, yet its lines are checked by the CNAB 400 table. The
    // layout set on the remittance does not tell the width of this bank's records.
    TRLBRemessa rural = remittance(threeTitles(u"453"_s, u"17"_s), TLayoutArquivo::laCNAB240);
    const QStringList own = rural.linhasRemessa();
    EXPECT_EQ(febraban::checkCnab400(own), QStringList());
    // Interest of 0,07 in cents, digits only.
    EXPECT_EQ(own.at(1).mid(160, 13), u"0000000000007"_s);
}

TEST(SlipFiles, BancoDoBrasil400CarriesTheNumbersOfItsSlips)
{
    // The number each detail carries, read back against the slip's own
    // code from its typeable line.
    const auto slipNumber = [](const TRLBTitulo& t) {
        QString why;
        const auto read = febraban::decodeLine(GerarLinhaDigitavel(GerarCodigoBarra(t)), t.DataVencimento, &why);
        EXPECT_TRUE(read) << why.toStdString();
        return read ? read->freeField : QString();
    };

    // Agreement 1234567: the bank's layout of 17-digit numbers, details
    // "7" with the agreement at 32-38 and the number at 64-80.
    const std::vector<TRLBTitulo> titles = threeTitles(u"001"_s, u"17"_s);
    TRLBRemessa seven = remittance(titles, TLayoutArquivo::laCNAB400);
    const QStringList lines = seven.linhasRemessa();
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(febraban::checkCnab400(lines, u"001"_s), QStringList());
    EXPECT_EQ(lines[0].mid(31, 15), u"00000567"_s + u"8"_s + u"000000"_s);   // account, its digit, zeros
    EXPECT_EQ(lines[0].mid(129, 7), u"1234567"_s);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const QString& d = lines.at(i + 1);
        EXPECT_EQ(d.left(1), u"7"_s);
        EXPECT_EQ(d.mid(22, 16), u"00000567"_s + u"8"_s + u"1234567"_s);
        EXPECT_EQ(d.mid(63, 17), u"12345670000000%1"_s.arg(101 + i));
        // The free field begins with six zeros and ends with the wallet; the 17 digits between
        // them are the agreement and the number.
        EXPECT_EQ(d.mid(63, 17), slipNumber(titles[i]).mid(6, 17));
        EXPECT_EQ(d.mid(106, 2), u"17"_s);
    }

    // Other agreements: the slip's eleven digits right-aligned at 63-73
    // and the bank's modulo 11 digit (weights 9 to 2 from the right, the
    // remainder, 10 as "X") at 74.
    const struct {
        QString wallet, agreement;
        QStringList numbers;   // number and digit of titles 101 to 103
    } cases[] = {
        {u"17"_s, u"1234"_s, {u"123400001018"_s, u"123400001026"_s, u"123400001034"_s}},
        {u"18"_s, u"123456"_s, {u"123456001013"_s, u"123456001021"_s, u"12345600103X"_s}},
        {u"11"_s, u"123456"_s, {u"000000001015"_s, u"000000001023"_s, u"000000001031"_s}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.wallet + u'/' + c.agreement).toStdString());
        std::vector<TRLBTitulo> eleven = threeTitles(u"001"_s, c.wallet);
        for (TRLBTitulo& t : eleven)
            t.Cedente.ContaBancaria.Convenio = c.agreement;
        TRLBRemessa r = remittance(eleven, TLayoutArquivo::laCNAB400);
        const QStringList l = r.linhasRemessa();
        ASSERT_EQ(l.size(), 5);
        EXPECT_EQ(febraban::checkCnab400(l, u"001"_s), QStringList());
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(l[i + 1].left(1), u"1"_s);
            EXPECT_EQ(l[i + 1].mid(62, 12), c.numbers[i]);
            EXPECT_EQ(l[i + 1].mid(62, 11), slipNumber(eleven[i]).left(11));
            EXPECT_EQ(l[i + 1].mid(74, 4) + l[i + 1].mid(82, 6), u"0000"_s + u"AI 019"_s);
        }
    }
}

TEST(SlipFiles, ARecordThatWouldNotKeepItsWidthStopsTheRemittance)
{
    // Each case spoils one field and names the word the refusal must contain. Most are too wide,
    // but the beneficiary's code 1234 is too short. The fine of 100 looks harmless and is not:
    // with two decimals it is 10000, five digits where Bradesco's record has four.
    const struct {
        QString bank;
        TLayoutArquivo layout;
        std::function<void(TRLBTitulo&)> spoil;
        QString field;
    } cases[] = {
        {u"453"_s, TLayoutArquivo::laCNAB240, [](TRLBTitulo& t) { t.Carteira = u"12345"_s; }, u"Carteira"_s},
        {u"001"_s, TLayoutArquivo::laCNAB240, [](TRLBTitulo& t) { t.Cedente.CodigoCedente = u"1234"_s; }, u"Código do Cedente"_s},
        {u"001"_s, TLayoutArquivo::laCNAB240, [](TRLBTitulo& t) { t.Cedente.ContaBancaria.Convenio = u"123456"_s; }, u"Convênio"_s},
        {u"237"_s, TLayoutArquivo::laCNAB400, [](TRLBTitulo& t) { t.ValorMulta = 100; }, u"Multa"_s},
        // A count of days or a number wider than its field is refused,
        // never sent cut (120 days as 20 or 12, 123456 as 23456).
        {u"001"_s, TLayoutArquivo::laCNAB240, [](TRLBTitulo& t) { t.DataProtesto = t.DataVencimento.addDays(120); },
         u"Dias para Protesto"_s},
        {u"001"_s, TLayoutArquivo::laCNAB240, [](TRLBTitulo& t) { t.DataBaixa = t.DataVencimento.addDays(1000); },
         u"Dias para Baixa"_s},
        {u"104"_s, TLayoutArquivo::laCNAB240, [](TRLBTitulo& t) { t.DataProtesto = t.DataVencimento.addDays(120); },
         u"Dias para Protesto"_s},
        {u"275"_s, TLayoutArquivo::laCNAB400, [](TRLBTitulo& t) { t.DataProtesto = t.DataVencimento.addDays(120); },
         u"Dias para Protesto"_s},
        {u"453"_s, TLayoutArquivo::laCNAB240, [](TRLBTitulo& t) { t.ZivaraDiasProtesto = u"120"_s; }, u"Dias para Protesto"_s},
        {u"453"_s, TLayoutArquivo::laCNAB240, [](TRLBTitulo& t) { t.NossoNumero = u"123456"_s; }, u"Nosso Número"_s},
        {u"409"_s, TLayoutArquivo::laCNAB400, [](TRLBTitulo& t) { t.NossoNumero = u"123456789012"_s; }, u"Nosso Número"_s},
        // An account of seven digits is refused, never sent as its last six.
        {u"409"_s, TLayoutArquivo::laCNAB400, [](TRLBTitulo& t) { t.Cedente.ContaBancaria.NumeroConta = u"1234567"_s; }, u"Conta"_s},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field.toStdString());
        std::vector<TRLBTitulo> titles = threeTitles(c.bank, c.bank == u"237"_s ? u"09"_s : u"17"_s);
        // Spoiling the last title makes the remittance fail after the earlier ones could already
        // have been written, the hardest moment to leave the old file as it was. The last title is
        // found by its address, so the vector must not grow inside this loop.
        for (TRLBTitulo& t : titles)
            if (&t == &titles.back() || c.field == u"Código do Cedente"_s)  // the header takes the first title's
                c.spoil(t);
        TRLBRemessa r = remittance(titles, c.layout);
        r.NomeArquivo = dir.filePath(u"LOTE.rem"_s);
        // An earlier file already stands under the same name. It is closed before the remittance
        // runs, so that its text is on the disk, and read again afterwards: a refused remittance
        // must leave "antes" there and not an empty or half-written file.
        QFile old(r.NomeArquivo);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("antes");
        old.close();
        const QString why = slipError([&] { r.GerarRemessa(); });
        EXPECT_TRUE(why.contains(c.field)) << why.toStdString();
        if (c.field != u"Código do Cedente"_s)  // the headers name no title
            EXPECT_TRUE(why.contains(titles.back().NossoNumero)) << why.toStdString();
        ASSERT_TRUE(old.open(QIODevice::ReadOnly));
        EXPECT_TRUE(old.readAll() == "antes");
        old.close();
    }
}

TEST(SlipFiles, TheFileIsWindows1252WithCrLf)
{
    QTemporaryDir dir;
    TRLBRemessa r = remittance(threeTitles(u"237"_s, u"09"_s), TLayoutArquivo::laCNAB400);
    r.Titulos.front().Instrucoes = QStringList{u"Não receber após 30 dias"_s};
    r.NomeArquivo = dir.filePath(u"CB151226.rem"_s);
    ASSERT_TRUE(r.GerarRemessa());
    QFile f(r.NomeArquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_EQ(bytes.count("\r\n"), 5);
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    // Each of the five records is 400 bytes and its two of line end. The count also guards the
    // encoding, since an accented letter written in two bytes would make the file longer.
    EXPECT_EQ(bytes.size(), 5 * 402);
    // Nothing else may remain in the folder, such as a temporary file from the writing.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{u"CB151226.rem"_s});
}

namespace {

// A return record typed from the manual's positions.
QString record400(const std::vector<std::pair<int, QString>>& fields, QChar type)
{
    QString l(400, u' ');
    l[0] = type;
    for (const auto& [from, text] : fields)
        l.replace(from - 1, text.size(), text);
    return l;
}

} // namespace

TEST(SlipReturns, BradescoDetailsStartEmpty)
{
    const QString head = record400({{1, u"02RETORNO01COBRANCA"_s}, {47, u"LOJA EXEMPLO"_s}, {77, u"237BRADESCO"_s},
                                    {95, u"151226"_s}, {109, u"00042"_s}, {395, u"000001"_s}},
                                   u'0');
    // The parts that vary are the occurrence at 109, the day of the credit at 296 and the reason
    // at 319. The sequence number at the end of the record is left blank, and the reader accepts
    // that.
    const auto detail = [](const QString& occurrence, const QString& reason, const QString& credit) {
        return record400({{2, u"02"_s}, {4, u"12345678000195"_s}, {22, u"009"_s}, {25, u"01234"_s}, {30, u"0000567"_s},
                          {37, u"8"_s}, {71, u"00000000001"_s}, {109, occurrence}, {111, u"141226"_s},
                          {153, u"0000000012345"_s}, {176, u"0000000000000"_s}, {189, u"0000000000000"_s},
                          {215, u"0000000000000"_s}, {228, u"0000000000000"_s}, {241, u"0000000000000"_s},
                          {254, u"0000000012345"_s}, {267, u"0000000000000"_s}, {280, u"0000000000000"_s}, {296, credit},
                          {319, reason}},
                         u'1');
    };
    // The order matters: the paid title with its credit day comes first, and the ones after it
    // carry 000000 there. Were a title built on what the previous one left, the credit day of the
    // first would show up in the second.
    const QStringList lines{head, detail(u"06"_s, u"  "_s, u"151226"_s), detail(u"23"_s, u"  "_s, u"000000"_s),
                            detail(u"03"_s, u"99"_s, u"000000"_s), detail(u"03"_s, u"48"_s, u"000000"_s),
                            record400({{395, u"000006"_s}}, u'9')};
    TRLBRemessa r;
    ASSERT_TRUE(r.LerRetorno(u"237"_s, lines));
    ASSERT_EQ(r.Titulos.size(), 4u);
    EXPECT_EQ(r.NumeroArquivo, 42);
    EXPECT_EQ(r.DataArquivo.date(), QDate(2026, 12, 15));
    EXPECT_EQ(r.Titulos[0].TipoOcorrencia, TTipoOcorrencia::toRetornoLiquidado);
    EXPECT_EQ(r.Titulos[0].DataCredito, QDate(2026, 12, 15));
    EXPECT_DOUBLE_EQ(r.Titulos[0].ValorDocumento, 123.45);
    EXPECT_EQ(r.Titulos[1].TipoOcorrencia, TTipoOcorrencia::toRetornoEncaminhadoACartorio);
    EXPECT_EQ(r.Titulos[1].DescricaoOcorrenciaOriginal, u"22-Entrada do Título em Cartório"_s);
    EXPECT_FALSE(r.Titulos[1].DataCredito.isValid());  // not the first detail's
    EXPECT_EQ(r.Titulos[2].MotivoRejeicaoComando, u"99 - Outros motivos"_s);
    EXPECT_EQ(r.Titulos[3].MotivoRejeicaoComando, u"48 - CEP irregular"_s);
    EXPECT_EQ(slipError([&] { r.LerRetorno(u"237"_s, {}); }), u"O retorno está vazio. Não há dados para processar"_s);
    // A width that is neither 240 nor 400 belongs to no layout, and the refusal gives the width
    // found.
    EXPECT_EQ(slipError([&] { r.LerRetorno(u"237"_s, {u"abc"_s}); }), u"Tamanho de registro inválido: 3"_s);
}

TEST(SlipReturns, BancoDoBrasilCodesTakeTheStateTheirTextsName)
{
    TRLBRemessa r;
    // A CNAB 240 line of another bank is not read as the bank's return.
    EXPECT_EQ(slipError([&] { r.LerRetorno(u"001"_s, {QString(240, u'0')}); }),
              u"Este não é um retorno de cobrança do banco 001 - BANCO DO BRASIL"_s);
    EXPECT_TRUE(r.Titulos.empty());
    // The layout was already taken from the width of the line when the bank was refused, and no
    // title was added. The same object then reads a good return below.
    EXPECT_EQ(r.LayoutArquivo, TLayoutArquivo::laCNAB240);

    // This bank has the file's number in seven digits at 101, where Bradesco's header above has it
    // in five at 109.
    const QString head = record400({{1, u"02RETORNO01COBRANCA"_s}, {47, u"LOJA EXEMPLO"_s}, {77, u"001"_s},
                                    {95, u"151226"_s}, {101, u"0000007"_s}},
                                   u'0');
    const auto detail = [](const QString& occurrence, const QString& reason) {
        return record400({{2, u"02"_s}, {4, u"12345678000195"_s}, {18, u"1234"_s}, {63, u"00000000089"_s},
                          {81, reason}, {107, u"17"_s}, {109, occurrence}, {111, u"141226"_s},
                          {153, u"0000000012345"_s}, {176, u"161226"_s}, {182, u"0000250"_s}, {189, u"0000000000120"_s},
                          {215, u"0000000000000"_s}, {228, u"0000000000000"_s}, {241, u"0000000000000"_s},
                          {254, u"0000000012345"_s}, {267, u"0000000000000"_s}, {280, u"0000000000000"_s}},
                         u'1');
    };
    // One detail for each outcome: 06 paid, 09 written off and 03 refused. The refused one carries
    // a reason the reader does not know, which must not stop the reading: the state is still taken
    // and the reason stays empty.
    ASSERT_TRUE(r.LerRetorno(u"001"_s, {head, detail(u"06"_s, u"  "_s), detail(u"09"_s, u"  "_s),
                                        detail(u"03"_s, u"67"_s), record400({}, u'9')}));
    ASSERT_EQ(r.Titulos.size(), 3u);
    EXPECT_EQ(r.Titulos[0].TipoOcorrencia, TTipoOcorrencia::toRetornoLiquidado);
    EXPECT_EQ(r.Titulos[0].DescricaoOcorrenciaOriginal, u"06-Liquidação Normal"_s);
    // The bank's tariff at 182-188, other expenses at 189-201, the credit's
    // day at 176-181 and the amount received at 254-266.
    EXPECT_EQ(r.Titulos[0].ValorDespesaCobranca, 2.5);
    EXPECT_EQ(r.Titulos[0].ValorOutrasDespesas, 1.2);
    EXPECT_EQ(r.Titulos[0].DataOcorrencia, QDate(2026, 12, 14));
    EXPECT_EQ(r.Titulos[0].DataCredito, QDate(2026, 12, 16));
    EXPECT_EQ(r.Titulos[0].ValorPago, 123.45);
    EXPECT_EQ(r.Titulos[1].TipoOcorrencia, TTipoOcorrencia::toRetornoBaixado);
    EXPECT_EQ(r.Titulos[2].TipoOcorrencia, TTipoOcorrencia::toRetornoComandoRecusado);
    EXPECT_TRUE(r.Titulos[2].MotivoRejeicaoComando.isEmpty());  // 67 is not among the reasons
    EXPECT_EQ(r.NumeroArquivo, 7);
}

// The bank's return of the program's own remittance reads back the titles
// sent: the seven-digit agreement's details "7" and the others' "1".
TEST(SlipReturns, BancoDoBrasilReadsTheReturnOfItsOwnRemittance)
{
    const struct {
        QString wallet, agreement;
        QChar kind;
        QStringList numbers;  // as the return carries them
    } cases[] = {
        {u"17"_s, u"1234567"_s, u'7', {u"12345670000000101"_s, u"12345670000000102"_s, u"12345670000000103"_s}},
        {u"17"_s, u"123456"_s, u'1', {u"12345600101"_s, u"12345600102"_s, u"12345600103"_s}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.agreement.toStdString());
        std::vector<TRLBTitulo> titles = threeTitles(u"001"_s, c.wallet);
        for (TRLBTitulo& t : titles)
            t.Cedente.ContaBancaria.Convenio = c.agreement;
        TRLBRemessa sent = remittance(titles, TLayoutArquivo::laCNAB400);
        const QStringList remittanceLines = sent.linhasRemessa();
        // The return is made from the lines just sent, all titles paid on the 14th. The figures
        // come back below as a fee of 2.50, interest of 0.07 added to the amount paid, and a
        // credit two days later, on the 16th.
        const QStringList back = bankreturns::bbReturnOf(remittanceLines, {.on = QDate(2026, 12, 14), .feeCents = 250,
                                                                           .interestCents = 7, .creditDays = 2});
        // The made return is checked before it is read, so a failure further on points at the
        // reader and not at the lines it was given.
        EXPECT_EQ(bankreturns::cnab400ReturnFaults(back, u"001"_s), QStringList());
        ASSERT_EQ(back.at(1).front(), c.kind);
        TRLBRemessa r;
        ASSERT_TRUE(r.LerRetorno(u"001"_s, back));
        EXPECT_EQ(r.LayoutArquivo, TLayoutArquivo::laCNAB400);
        EXPECT_EQ(r.NumeroArquivo, 7);
        ASSERT_EQ(r.Titulos.size(), 3u);
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            const TRLBTitulo& t = r.Titulos[size_t(i)];
            EXPECT_EQ(t.NossoNumero, c.numbers[i]);
            EXPECT_EQ(t.Cedente.ContaBancaria.CodigoAgencia, u"1234"_s);
            EXPECT_EQ(t.Cedente.NumeroCPFCGC, u"12345678000195"_s);
            EXPECT_EQ(t.Carteira, u"17"_s);
            EXPECT_EQ(t.TipoOcorrencia, TTipoOcorrencia::toRetornoLiquidado);
            EXPECT_EQ(t.DataOcorrencia, QDate(2026, 12, 14));
            // The document comes back with the blanks that fill its field, which is why they are
            // trimmed here.
            EXPECT_EQ(t.NumeroDocumento.trimmed(), titles[size_t(i)].NumeroDocumento.toUpper());
            EXPECT_DOUBLE_EQ(t.ValorDocumento, titles[size_t(i)].ValorDocumento);
            EXPECT_DOUBLE_EQ(t.ValorDespesaCobranca, 2.5);
            EXPECT_DOUBLE_EQ(t.ValorMoraJuros, 0.07);
            // A sum such as 100.50 + 0.07 may differ in its last bits from the amount read in
            // cents, so the comparison allows for the rounding of doubles.
            EXPECT_DOUBLE_EQ(t.ValorPago, titles[size_t(i)].ValorDocumento + 0.07);
            EXPECT_EQ(t.DataCredito, QDate(2026, 12, 16));
            EXPECT_TRUE(t.MotivoRejeicaoComando.isEmpty());
        }
        if (c.kind == u'7') {
            // The seven-digit detail names the account whole and the agreement.
            const TRLContaBancaria& a = r.Titulos[0].Cedente.ContaBancaria;
            EXPECT_EQ(a.NumeroConta + u'-' + a.DigitoConta, u"00000567-8"_s);
            EXPECT_EQ(a.Convenio, u"1234567"_s);
        }
    }
}

TEST(SlipPrint, InstructionsInOrderAndThreePagesInOneJob)
{
    TRLBTitulo t = slip(u"237"_s, u"09"_s, u"1"_s, 250.0, QDate(2026, 12, 20));
    t.DataProtesto = QDate(2026, 12, 30);
    t.ValorAbatimento = 5;
    t.ValorDesconto = 1.5;
    t.DataDesconto = QDate(2026, 12, 18);
    t.Instrucoes = QStringList{u"Não receber após 30 dias"_s};
    t.Cedente.DigitoCodigoCedente = t.CalcularDigitoNossoNumero();
    const SlipPage page = PreencherLayoutBoleto(t, QDate(2026, 12, 15));
    // The order is fixed: protest, rebate, discount and then the title's own instructions. The
    // rebate holds until the due date, the 20th, while the discount ends on its own date, the
    // 18th.
    EXPECT_EQ(page.instrucoes,
              (QStringList{u"Protestar em 30/12/2026"_s, u"Conceder abatimento de R$ 5,00 para pagamento até 20/12/2026"_s,
                           u"Conceder desconto de R$ 1,50 por dia de antecipação para pagamento até 18/12/2026"_s,
                           u"Não receber após 30 dias"_s}));
    EXPECT_EQ(page.lowerBankNumber, u"237-2"_s);
    EXPECT_EQ(page.especieDoc, u"DM"_s);
    QString why;
    EXPECT_TRUE(febraban::decodeLine(page.linhaDigitavel, QDate(2026, 12, 1), &why)) << why.toStdString();

    QTemporaryDir dir;
    const QString pdf = dir.filePath(u"boletos.pdf"_s);
    // Sets up a printer that writes its job to the PDF. The list is shared by the whole program,
    // so it is emptied again at the end of the test.
    print::setLocalPrinters({{u"ARQUIVO"_s, pdf}});
    TLayoutBoleto batch;
    for (int i = 1; i <= 3; ++i) {
        // The second slip is of another bank than the first and third, so the job has to change
        // the bank's rules from page to page.
        TRLBTitulo each = slip(i == 2 ? u"001"_s : u"237"_s, i == 2 ? u"17"_s : u"09"_s, QString::number(i), 10.0 * i,
                               QDate(2026, 12, 20 + i));
        each.Cedente.DigitoCodigoCedente = each.CalcularDigitoNossoNumero();
        batch.AdicionarBoleto(each, QDate(2026, 12, 15));
    }
    // A picture to look at: the first page at 96 dots per inch.
    if (const QByteArray out = qgetenv("ZIVARA_SLIP_PNG"); !out.isEmpty()) {
        // An A4 sheet at 96 dots per inch: 210 / 25.4 * 96 = 793.7 and 297 / 25.4 * 96 = 1122.5.
        // The scale makes one unit a millimetre, and the shift of 5 leaves the 200 by 287 that the
        // page is drawn in.
        QImage image(794, 1123, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        p.scale(96 / 25.4, 96 / 25.4);
        p.translate(5, 5);
        batch.paintPage(0, p, QRectF(0, 0, 200, 287));
        p.end();
        image.save(QString::fromLocal8Bit(out));
    }
    ASSERT_TRUE(batch.Imprimir(u"ARQUIVO"_s));
    // A batch that was printed is emptied, so printing again cannot send the same slips twice.
    EXPECT_EQ(batch.count(), 0);
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromLatin1(file.readAll());
    // Counts the page objects. The character after "Page" must not be an "s", or the "/Pages" node
    // that holds them would be counted too. Latin-1 turns every byte into one character, so the
    // binary parts of the file do no harm to the search.
    EXPECT_EQ(text.count(QRegularExpression(u"/Type\\s*/Page[^s]"_s)), 3);
    print::setLocalPrinters({});
}

// A laser slip page from the preview window to paper: printed on a file
// printer from the window's printer panel, its texts where the page draws
// them, its picture the preview's and the page's own.
TEST(SlipPrint, TheLaserPagePrintsWhatThePreviewShows)
{
    TRLBTitulo t = slip(u"237"_s, u"09"_s, u"1"_s, 250.0, QDate(2026, 12, 20));
    t.Cedente.DigitoCodigoCedente = t.CalcularDigitoNossoNumero();
    TLayoutBoleto page;
    page.AdicionarBoleto(t, QDate(2026, 12, 15));

    QTemporaryDir dir;
    const QString pdf = dir.filePath(u"boleto.pdf"_s);
    // Takes the machine's own printers out of the way, so the file printer is the one to choose
    // from whatever computer the test runs on. The three settings are put back right after the
    // preview ends.
    print::overrideSystemPrinters(true, {}, {});
    print::setLocalPrinters({{u"ARQUIVO"_s, pdf}});
    print::setCurrentPrinter(u"ARQUIVO"_s);
    constexpr int dpi = 150;  // the bars of the code are a third of a millimetre
    QImage shown;
    // These steps are handed over before the preview is opened, because they need its window and
    // have to run while it is on show. The picture is taken from the page before the window is
    // closed, as the last step.
    testing_support::whenShown([&] {
        print::PreviewWindow* w = print::previewWindow();
        QTest::mouseClick(w->BtImprimir, Qt::LeftButton);
        ASSERT_TRUE(w->EscolherImpressora->isVisible());
        w->EscolherImpressora->NomeImpressora->setCurrentText(u"ARQUIVO"_s);
        QTest::keyClick(w->EscolherImpressora->SigaImpressao, Qt::Key_Return);
        // Same sheet and same dots per inch as the paper's picture below, or the two could not be
        // compared dot by dot.
        shown = testing_support::previewRaster(w->Pagina, QSizeF(210, 297), dpi);
        w->BtFechar->click();
    });
    EXPECT_TRUE(print::PrintOrPreviewReport(nullptr, page, u"V"_s));
    print::setCurrentPrinter({});
    print::setLocalPrinters({});
    print::overrideSystemPrinters(false);

    // Each text where the page draws it.
    using testing_support::PdfWord;
    // Lays the page out once more to know where each text belongs. The positions are in tenths of
    // the unit of the PDF's words, hence the divisions by 10.
    const report::Prepared drawn = report::prepare(page);
    const std::vector<PdfWord> words = testing_support::pdfWords(pdf);
    int found = 0;
    for (const report::PreparedItem& i : drawn.items) {
        // The PDF gives single words, so texts with a blank in them cannot be looked up, and those
        // under four characters occur too often to tell one from another.
        if (i.page != 0 || !i.isText() || i.text.contains(u' ') || i.text.size() < 4)
            continue;
        // The same number stands in several bands of the slip. The word nearest to the expected
        // place is taken, or a correct page could be compared with the copy in another band.
        const PdfWord* w = testing_support::nearestPdfWord(words, i.text, i.textRect.left() / 10.0, i.textRect.top() / 10.0);
        ASSERT_TRUE(w) << qPrintable(i.text) << " is not on the paper: " << qPrintable(testing_support::pdfPageText(words));
        EXPECT_NEAR(w->box.left(), i.textRect.left() / 10.0, 1.0) << qPrintable(i.text);
        EXPECT_NEAR(w->box.top(), i.textRect.top() / 10.0, 1.0) << qPrintable(i.text);
        ++found;
    }
    // The loop passes over many texts. Without a floor it could pass over them all and the test
    // would succeed having compared nothing.
    EXPECT_GE(found, 10);
    // The typeable line has blanks and was passed over above, so it is looked for in the text of
    // the whole page.
    EXPECT_TRUE(testing_support::pdfPageText(words).contains(PreencherLayoutBoleto(t, QDate(2026, 12, 15)).linhaDigitavel));
    // The paper as the preview shows it, and as the page draws itself.
    QImage direct(int(std::lround(210 / 25.4 * dpi)), int(std::lround(297 / 25.4 * dpi)), QImage::Format_RGB32);
    direct.fill(Qt::white);
    {
        QPainter p(&direct);
        p.setRenderHint(QPainter::Antialiasing);
        // From here one unit is a millimetre. The page does not add its margins itself, so they
        // are applied by hand before it draws in the 200 by 287 inside them; without the shift
        // everything would lie off the paper's picture.
        p.scale(dpi / 25.4, dpi / 25.4);
        p.translate(page.margins.left(), page.margins.top());
        page.paintPage(0, p, QRectF(0, 0, 200, 287));
    }
    const QImage paper = testing_support::pdfRaster(pdf, dpi);
    testing_support::keepPicture(paper, u"boleto-papel.png"_s);
    testing_support::keepPicture(shown, u"boleto-preview.png"_s);
    // Two blank sheets would agree perfectly, so the paper must first show ink on more than one
    // hundredth of its area.
    EXPECT_GT(testing_support::inkShare(paper), 0.01);
    // The preview smooths the thin bars of the code its own way: squares of
    // about three millimetres average them out.
    EXPECT_LT(testing_support::rasterDifference(shown, paper, 16), 0.002);
    EXPECT_LT(testing_support::rasterDifference(direct, paper), 0.002);
}
