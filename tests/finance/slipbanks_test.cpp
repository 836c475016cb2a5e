// The slips and files of banks 104, 341, 275, 356, 409 and 399: codes and
// lines read back by the independent decoder, remittances checked by the
// position tables, return files read from hand-typed records.
#include "febraban.h"
#include "finance/slips/bank341.h"
#include "finance/slips/barcode.h"
#include "finance/slips/laserslip.h"
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <functional>
#include <utility>

using namespace finance::internal;
using namespace Qt::StringLiterals;
using febraban::at;

namespace {

// Builds one filled title that each test then alters in the field it is about. The bank code goes
// through setCodigo, while the other values are plain text and dates. Many expectations repeat
// these values as literals, so changing an account, a CPF or a date here breaks position checks
// far below.
TRLBTitulo bankSlip(const QString& bank, const QString& number = u"123"_s, double amount = 10.50,
                    const QDate& due = QDate(2026, 12, 20))
{
    TRLBTitulo t;
    t.Cedente.ContaBancaria.Banco.setCodigo(bank);
    t.Cedente.ContaBancaria.CodigoAgencia = u"1234"_s;
    t.Cedente.ContaBancaria.DigitoAgencia = u"0"_s;
    t.Cedente.ContaBancaria.NumeroConta = u"56789"_s;
    t.Cedente.ContaBancaria.DigitoConta = u"3"_s;
    t.Cedente.CodigoCedente = u"12345"_s;
    t.Cedente.DigitoCodigoCedente = u"6"_s;
    t.Cedente.Nome = u"Loja Exemplo Ltda"_s;
    t.Cedente.TipoInscricao = TTipoInscricao::tiPessoaJuridica;
    t.Cedente.NumeroCPFCGC = u"12345678000195"_s;
    t.Carteira = u"1"_s;
    t.NossoNumero = number;
    t.SeuNumero = u"123"_s;
    t.NumeroDocumento = u"NF-77"_s;
    t.ValorDocumento = amount;
    t.DataDocumento = QDate(2026, 12, 1);
    t.DataProcessamento = QDate(2026, 12, 2);
    t.DataVencimento = due;
    t.Sacado.Nome = u"José da Conceição"_s;
    t.Sacado.TipoInscricao = TTipoInscricao::tiPessoaFisica;
    t.Sacado.NumeroCPFCGC = u"12345678909"_s;
    t.Sacado.Endereco = {u"Rua das Flores"_s, u"10"_s, u"apto 2"_s, u"Centro"_s, u"São Paulo"_s, u"SP"_s, u"01001000"_s, {}};
    return t;
}

// Adds the titles in the order given, which matters: the 240 header test shows the assignor data
// taken from the first title. The file number and the three dates (processing on the 2nd, file on
// the 3rd, due on the 20th) differ, so a field filled from the wrong source shows up.
TRLBRemessa bankRemittance(std::initializer_list<TRLBTitulo> titles, TLayoutArquivo layout = TLayoutArquivo::laCNAB400)
{
    TRLBRemessa r;
    r.LayoutArquivo = layout;
    r.NumeroArquivo = 7;
    r.DataArquivo = QDateTime(QDate(2026, 12, 3), QTime(8, 30, 15));
    for (const TRLBTitulo& t : titles)
        r.Add(t);
    return r;
}

// Turns a refusal into its text, so a test can compare the whole message. An empty result means
// that no SlipError was thrown; an exception of another type passes through and fails the test.
QString bankError(const std::function<void()>& f)
{
    try {
        f();
    } catch (const SlipError& e) {
        return e.message();
    }
    return {};
}

// A record typed from a bank's position table: blanks with the given texts
// at their positions (counted from 1).
QString typedRecord(int width, std::initializer_list<std::pair<int, QString>> fields)
{
    QString line(width, u' ');
    // Each text replaces as many blanks as it has characters, so the width holds and a later field
    // overwrites an earlier one where they overlap. A text running past the end would lengthen the
    // line, which is why the result is cut back to the width.
    for (const auto& [from, text] : fields)
        line.replace(from - 1, text.size(), text);
    return line.left(width);
}

// FormatarBoleto fills four texts at once and this picks one: 0 is agency and account or assignor,
// 1 the nosso número, 2 the wallet, 3 the document kind. The index must stay within 0 to 3, and
// the title's bank must have rules, because the result of bankRules is used unchecked.
QString printedText(const TRLBTitulo& t, int which)
{
    QString texts[4];
    bankRules(t.bankCode())->FormatarBoleto(t, texts[0], texts[1], texts[2], texts[3]);
    return texts[which];
}

} // namespace

TEST(SlipBankCodes, EverySlipOfTheseBanksReadsBackThroughTheDecoder)
{
    // The dates sit on the edges of the due-date factor: 21/02/2025 is day 9999 counted from
    // 07/10/1997, and 22/02/2025 is where the factor starts again at 1000. The amounts do the same
    // for the ten-digit value field, from one cent up to 99999999.99, which fills it with nines.
    const struct {
        QString bank, number;
        double amount;
        QDate due;
    } slips[] = {
        {u"104"_s, u"123"_s, 10.50, QDate(2026, 12, 20)},      {u"104"_s, u"9999999999"_s, 99999999.99, QDate(2025, 2, 22)},
        {u"341"_s, u"12345678"_s, 0.01, QDate(2025, 2, 21)},   {u"275"_s, u"1234567890123"_s, 1500, QDate(2030, 1, 31)},
        {u"356"_s, u"42"_s, 77.70, QDate(2027, 6, 15)},        {u"409"_s, u"123"_s, 250.00, QDate(2026, 3, 1)},
        {u"399"_s, u"9876543210987"_s, 31.99, QDate(2028, 2, 29)},
    };
    for (const auto& s : slips) {
        SCOPED_TRACE((s.bank + u' ' + s.number).toStdString());
        const TRLBTitulo t = bankSlip(s.bank, s.number, s.amount, s.due);
        const TRLCobCodBar code = GerarCodigoBarra(t);
        QString why;
        // Since the restart, a four-digit factor can stand for more than one date, so the decoder
        // is also given a day near the due date. Twenty days earlier keeps the reference close for
        // both sides of the 2025 restart.
        const auto read = febraban::decodeLine(GerarLinhaDigitavel(code), s.due.addDays(-20), &why);
        // This must be an ASSERT: the lines below dereference the result, which is empty when the
        // line does not decode.
        ASSERT_TRUE(read) << why.toStdString();
        EXPECT_EQ(read->code, code.CodigoBarra);
        EXPECT_EQ(read->bank, s.bank);
        EXPECT_EQ(read->due, s.due);
        // Amounts such as 31.99 have no exact binary form, so the product is rounded to whole
        // cents rather than truncated.
        EXPECT_EQ(read->cents, qRound64(s.amount * 100));
        EXPECT_EQ(read->freeField, *bankRules(s.bank)->GetCampoLivreCodigoBarra(t));
        // The laser page lays the slip out through the same rules.
        const SlipPage page = PreencherLayoutBoleto(t, QDate(2026, 12, 2));
        EXPECT_EQ(page.linhaDigitavel, GerarLinhaDigitavel(code));
        EXPECT_EQ(page.carteira, printedText(t, 2));
        EXPECT_TRUE(page.caption.contains(t.Cedente.ContaBancaria.Banco.Nome()));
    }

    // Two slips the banks issued: our line of their code is their line.
    const struct {
        // The last groups of a line can be read by eye: in the first, 5 is the general check
        // digit, 5549 the factor (16/12/2012) and 0000028531 the value, 285.31. The code holds the
        // same digits in its own order, with the free field at the end.
        QString line, code;
        QDate due;
        qint64 cents;
    } issued[] = {
        {u"10490.05539 03698.700006 00091.449587 5 55490000028531"_s, u"10495554900000285310055303698700000009144958"_s,
         QDate(2012, 12, 16), 28531},
        {u"34198.85912 01354.522771 90199.970006 7 55100000500000"_s, u"34197551000005000008859101354522779019997000"_s,
         QDate(2012, 11, 7), 500000},
    };
    for (const auto& s : issued) {
        EXPECT_EQ(GerarLinhaDigitavel({s.code}), s.line);
        const auto read = febraban::decodeLine(s.line, s.due);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->code, s.code);
        EXPECT_EQ(read->due, s.due);
        EXPECT_EQ(read->cents, s.cents);
    }
    // The 341 slip's free field as the engine lays it out for its wallet,
    // number, agency 2779 and account 01999: all but the nosso-número digit,
    // which that wallet computes by a rule of its own.
    const QString free = issued[1].code.mid(19);
    // The first 19 digits of a code are bank, currency, check digit, factor and value, so the free
    // field is the 25 after them. Here it splits into 885 (wallet), 91013545 (number), 2 (its
    // digit), 2779 (agency), 01999 (account), 7 (account digit) and 000; mid(3, 8) is the number.
    TRLBTitulo itau = bankSlip(u"341"_s, free.mid(3, 8));
    itau.Carteira = free.left(3);
    itau.Cedente.ContaBancaria.CodigoAgencia = u"2779"_s;
    itau.Cedente.ContaBancaria.NumeroConta = u"01999"_s;
    const QString ours = *bankRules(u"341"_s)->GetCampoLivreCodigoBarra(itau);
    // Wallet and number take 11 characters, so the digit left out of the comparison is the one at
    // index 11. The account digit and the closing zeros are still compared.
    EXPECT_EQ(ours.left(11) + ours.mid(12), free.left(11) + free.mid(12));
}

// Expected values here are mostly typed by hand or built from the independent decoder, so a shared
// mistake in the engine cannot confirm itself. Each free field must come to exactly 25 digits, the
// room the bar code leaves after its first 19.
TEST(SlipBankCodes, NamesDigitsFreeFieldsAndPrintedForms)
{
    const struct {
        QString bank, name;
        int logo;
    } banks[] = {{u"104"_s, u"Caixa Econ. Federal"_s, 4}, {u"341"_s, u"Banco Itaú S.A."_s, 10},
                 {u"275"_s, u"Banco Real S.A."_s, 8},     {u"356"_s, u"Banco Real ABN AMRO"_s, 8},
                 {u"409"_s, u"UNIBANCO"_s, 15},           {u"399"_s, u"HSBC"_s, 14}};
    for (const auto& b : banks) {
        // Setting the code is enough: name and logo number are looked up from it. Banks 275 and
        // 356 have different names but share logo 8.
        TRLBanco bank;
        bank.setCodigo(b.bank);
        EXPECT_EQ(bank.Nome(), b.name);
        EXPECT_EQ(bank.ImagemBanco(), b.logo);
        EXPECT_TRUE(registeredBanks().contains(b.bank));
    }

    // 341: digit 8 of 0057 12345 110 12345678, account digit 7 of 0057 12345.
    TRLBTitulo itau = bankSlip(u"341"_s, u"12345678"_s);
    // The agency is given short on purpose and must be padded to 0057 before the digits are
    // computed. With weights 2 and 1 from the right and two-digit products reduced, agency,
    // account, wallet and number add up to 72, which gives 8; agency and account alone add up to
    // 23, which gives 7.
    itau.Cedente.ContaBancaria.CodigoAgencia = u"57"_s;
    itau.Cedente.ContaBancaria.NumeroConta = u"12345"_s;
    itau.Carteira = u"110"_s;
    EXPECT_EQ(itau.CalcularDigitoNossoNumero(), u"8"_s);
    // The fields are 110, 12345678, 8, 0057, 12345, 7 and 000. The account digit is the computed
    // 7, not the "3" that bankSlip stored in the title.
    EXPECT_EQ(*bankRules(u"341"_s)->GetCampoLivreCodigoBarra(itau), u"1101234567880057123457000"_s);
    EXPECT_EQ(printedText(itau, 1), u"110/12345678-8"_s);
    itau.Carteira = u"1"_s;
    EXPECT_EQ(printedText(itau, 2), u"001"_s);

    // 399: the three-character check part, the date as day of the year.
    const struct {
        // For 12345, assignor 1234 and 31/12/2007, modulo 11 with weights 9 down to 2 from the
        // right gives 5 for the number; a 4 follows when there is a due date. Then 1234554 + 1234
        // + 311207 = 1546995, whose digit is 6: "546". Without a date the middle digit is 5 and no
        // date is added: 1235789 gives 8, so "558". The date text is the day of the year in three
        // digits and the last digit of the year: 09/02/2011 is day 40, hence "0401".
        QString number, assignor;
        QDate due;
        QString part, date;
    } hsbc[] = {
        {u"12345"_s, u"1234"_s, QDate(2007, 12, 31), u"546"_s, u"3657"_s},
        {u"12345"_s, u"1234"_s, QDate(), u"558"_s, u"0000"_s},
        {u"12345"_s, u"1234"_s, QDate(2010, 1, 1), {}, u"0010"_s},
        {u"12345"_s, u"1234"_s, QDate(2011, 2, 9), {}, u"0401"_s},
        // Beyond what a 32-bit sum holds: 987654329064364 + 7654321 + 311299.
        {u"9876543210987"_s, u"7654321"_s, QDate(2099, 12, 31), u"447"_s, u"3659"_s},
    };
    for (const auto& h : hsbc) {
        TRLBTitulo t = bankSlip(u"399"_s, h.number, 1, h.due);
        t.Cedente.CodigoCedente = h.assignor;
        // Rows with no part are there for the date field alone, so the check part is not compared
        // for them.
        if (!h.part.isEmpty())
            EXPECT_EQ(t.CalcularDigitoNossoNumero(), h.part) << h.number.toStdString();
        const QString free = *bankRules(u"399"_s)->GetCampoLivreCodigoBarra(t);
        // Seven digits of assignor, thirteen of number, four of date and the closing "2" make 25.
        // The check part is printed on the slip but does not enter the free field.
        EXPECT_EQ(free, fmtN(h.assignor, 7) + fmtN(h.number, 13) + h.date + u"2"_s);
    }
    TRLBTitulo hsbcSlip = bankSlip(u"399"_s, u"12345"_s, 1, QDate(2007, 12, 31));
    hsbcSlip.Cedente.CodigoCedente = u"1234"_s;
    EXPECT_EQ(printedText(hsbcSlip, 1), u"0000000012345-546"_s);
    // The assignor enters the check sum as a number, so a letter in it must raise an error instead
    // of yielding a digit. The wording is left open; the test asks that there be a message.
    hsbcSlip.Cedente.CodigoCedente = u"12A4"_s;
    EXPECT_FALSE(bankError([&] { hsbcSlip.CalcularDigitoNossoNumero(); }).isEmpty());

    // 409: "5", assignor and digit in 7, "00", number and digit in 15.
    TRLBTitulo uni = bankSlip(u"409"_s, u"123"_s);
    // The digit comes from the engine's own Modulo11, so what is checked here is where it lands
    // and how it is printed, not its arithmetic. The number is padded to 14 first, as on the
    // printed slip.
    const QString uniDigit = Modulo11(u"00000000000123"_s, 9, false);
    // The parts take 1, 7, 2 and 15 places. Assignor 12345 with its digit 6 is padded on the left
    // to 0123456.
    EXPECT_EQ(*bankRules(u"409"_s)->GetCampoLivreCodigoBarra(uni), u"5"_s + u"0123456"_s + u"00"_s + fmtN(u"123"_s + uniDigit, 15));
    EXPECT_EQ(printedText(uni, 1), u"000000000000123-"_s + uniDigit);

    // 104: number in 10 with its modulo-11 digit (6 for 123).
    const TRLBTitulo caixa = bankSlip(u"104"_s);
    // From the right, 3 x 2 + 2 x 3 + 1 x 4 = 16, which leaves 5 modulo 11, and 11 - 5 = 6.
    EXPECT_EQ(caixa.CalcularDigitoNossoNumero(), u"6"_s);
    // Ten digits of number, four of agency and eleven of assignor fill the 25. The number's digit
    // is not among them, though the printed form shows it.
    EXPECT_EQ(*bankRules(u"104"_s)->GetCampoLivreCodigoBarra(caixa), u"0000000123"_s + u"1234"_s + u"00000012345"_s);
    EXPECT_EQ(printedText(caixa, 0), u"1234.00000012345.6"_s);
    EXPECT_EQ(printedText(caixa, 1), u"0000000123.6"_s);
    EXPECT_EQ(printedText(caixa, 2), u"1 "_s);

    // 275 prints the account digit beside the account, 356 the number's
    // digit; both free fields carry the "dígitão" (modulo 10 over number,
    // agency and account) the bank checks, and a slip due 20/12/2026 the
    // factor restarted in 2025.
    const TRLBTitulo real = bankSlip(u"275"_s);
    TRLBTitulo abn = bankSlip(u"356"_s);
    // The expected digit comes from the decoder's modulo 10. With weights 2 and 1 from the right
    // the 24 digits add up to 51, which gives 9; as the account digit is 3, the two printed forms
    // below cannot be mistaken for each other.
    const QString digitao = QString::number(febraban::mod10(u"0000000000123"_s + u"1234"_s + u"0056789"_s));
    EXPECT_EQ(printedText(real, 0), u"1234/0056789-3"_s);
    EXPECT_EQ(printedText(abn, 0), u"1234/0056789-"_s + digitao);
    for (const TRLBTitulo& t : {real, abn}) {
        SCOPED_TRACE(t.bankCode().toStdString());
        EXPECT_EQ(t.CalcularDigitoNossoNumero(), digitao);
        // Agency (4), account (7), digit (1) and number (13) fill the 25 places, which puts the
        // digit at index 11, where it is looked for again after decoding.
        EXPECT_EQ(*bankRules(t.bankCode())->GetCampoLivreCodigoBarra(t), u"12340056789"_s + digitao + fmtN(u"123"_s, 13));
        const auto read = febraban::decodeLine(GerarLinhaDigitavel(GerarCodigoBarra(t)), QDate(2026, 12, 1));
        ASSERT_TRUE(read);
        // From 22/02/2025, factor 1000, to 20/12/2026 there are 666 days.
        EXPECT_EQ(read->factor, 1666);
        EXPECT_EQ(read->due, QDate(2026, 12, 20));
        EXPECT_EQ(read->freeField.mid(11, 1), digitao);
    }
    // Even a title marked as a warrant is printed as "DM" by 356.
    abn.EspecieDocumento = TEspecieDocumento::edWarrant;
    EXPECT_EQ(printedText(abn, 3), u"DM"_s);
}

// Three titles make ten lines: file header, batch header, a P and a Q segment for each title,
// batch trailer and file trailer. The P segments are therefore at indexes 2, 4 and 6, each with
// its Q right after it. Adding a title shifts the indexes and both trailer counts.
TEST(SlipBankFiles, Caixa240ByFebrabansTable)
{
    TRLBTitulo first = bankSlip(u"104"_s);
    TRLBTitulo second = bankSlip(u"104"_s, u"124"_s, 20);
    // The three titles cover the optional fields: the first has neither interest nor protest, the
    // second has both, and the third has a protest date equal to its due date.
    second.ValorMoraJuros = 2.00;
    second.DataProtesto = second.DataVencimento.addDays(5);
    TRLBTitulo third = bankSlip(u"104"_s, u"125"_s, 30);
    third.Cedente.TipoInscricao = TTipoInscricao::tiOutro;
    third.Sacado.TipoInscricao = TTipoInscricao::tiOutro;
    third.DataProtesto = third.DataVencimento;
    TRLBRemessa r = bankRemittance({first, second, third}, TLayoutArquivo::laCNAB240);
    const QStringList lines = r.linhasRemessa();
    ASSERT_EQ(lines.size(), 10);
    EXPECT_EQ(febraban::checkCnab240(lines), QStringList());
    EXPECT_EQ(at(lines[0], 192, 211), QString(20, u' '));
    // The third title's assignor is tiOutro, yet the header says "2": it describes the first
    // title's assignor. The file with the third title alone gives "3".
    EXPECT_EQ(at(lines[0], 18, 18), u"2"_s);
    // The batch trailer counts its own batch, both ends included (1 + 6 + 1), while the file
    // trailer counts the ten lines of the file.
    EXPECT_EQ(at(lines[8], 18, 23), u"000008"_s);
    EXPECT_EQ(at(lines[9], 24, 29), u"000010"_s);

    const QString& p1 = lines[2];
    EXPECT_EQ(at(p1, 47, 57), u"00000000123"_s);
    EXPECT_EQ(at(p1, 86, 100), u"000000000001050"_s);
    // The 24 places are one code, eight digits of date and fifteen of amount. No interest gives
    // "4" and zeros; interest of 2.00 gives "1", an empty date and 200 cents.
    EXPECT_EQ(at(p1, 118, 141), u"4"_s + QString(23, u'0'));
    EXPECT_EQ(at(p1, 221, 223), u"300"_s);
    const QString& p2 = lines[4];
    EXPECT_EQ(at(p2, 118, 141), u"1"_s + u"00000000"_s + u"000000000000200"_s);
    // One digit of code and two of days: protest five days after the due date is "1" and "05".
    // Without a protest, or with zero days, the field is "300".
    EXPECT_EQ(at(p2, 221, 223), u"105"_s);
    EXPECT_EQ(at(lines[6], 221, 223), u"300"_s);  // protest on the due date
    EXPECT_EQ(at(lines[7], 18, 18), u"9"_s);       // tiOutro payer in segment Q

    // A file of the third title alone: "3" for tiOutro in both headers.
    TRLBRemessa other = bankRemittance({third}, TLayoutArquivo::laCNAB240);
    // The test mark at 192-211 depends on the kind of movement; the production file above has
    // blanks there.
    other.TipoMovimento = TTipoMovimento::tmRemessaTeste;
    const QStringList test = other.linhasRemessa();
    EXPECT_EQ(at(test[0], 18, 18), u"3"_s);
    EXPECT_EQ(at(test[1], 18, 18), u"3"_s);
    EXPECT_EQ(at(test[0], 192, 211), u"REMESSA-TESTE       "_s);

    TRLBTitulo debit = bankSlip(u"104"_s);
    // This occurrence has no code in the bank's 240 layout, so the remittance stops with a message
    // naming the title by both its numbers.
    debit.TipoOcorrencia = TTipoOcorrencia::toRemessaDebitarEmConta;
    TRLBRemessa refused = bankRemittance({debit}, TLayoutArquivo::laCNAB240);
    EXPECT_EQ(bankError([&] { refused.linhasRemessa(); }), u"Ocorrência inválida em remessa - Nosso número: 123 / Seu número: 123"_s);
    // The bank is set by the first title; the title of another bank is refused and named, and no
    // lines are returned.
    TRLBRemessa mixed = bankRemittance({first, bankSlip(u"341"_s, u"9"_s)}, TLayoutArquivo::laCNAB240);
    EXPECT_EQ(bankError([&] { mixed.linhasRemessa(); }), u"O título (Nosso Número: 9) não pertence ao banco 104 (Caixa Econ. Federal)"_s);
}

TEST(SlipBankFiles, Cnab400FilesPassTheirTables)
{
    TRLBTitulo caixa = bankSlip(u"104"_s);
    caixa.Cedente.TipoInscricao = TTipoInscricao::tiOutro;
    TRLBRemessa r104 = bankRemittance({caixa, bankSlip(u"104"_s, u"124"_s)});
    const QStringList l104 = r104.linhasRemessa();
    EXPECT_EQ(febraban::checkCnab400(l104, u"104"_s), QStringList());
    EXPECT_EQ(at(l104[1], 2, 3), u"03"_s);
    // The ten-digit number is followed by its modulo-11 digit, 6.
    EXPECT_EQ(at(l104[1], 63, 73), u"00000001236"_s);
    EXPECT_EQ(at(l104[1], 107, 108), u"01"_s);

    TRLBTitulo itau = bankSlip(u"341"_s);
    itau.ValorDesconto = 1.25;
    TRLBRemessa r341 = bankRemittance({itau});
    const QStringList l341 = r341.linhasRemessa();
    EXPECT_EQ(febraban::checkCnab400(l341, u"341"_s), QStringList());
    // The name registered as "Banco Itaú S.A." goes out in capitals and without its accent, which
    // also keeps it at the 15 places of the field.
    EXPECT_EQ(at(l341[0], 80, 94), u"BANCO ITAU S.A."_s);
    EXPECT_EQ(at(l341[1], 84, 86), u"001"_s);
    // Six places of discount date and thirteen of amount. The title has a discount of 1.25 but no
    // date for it, so the date stays at zeros.
    EXPECT_EQ(at(l341[1], 174, 192), u"000000"_s + u"0000000000125"_s);
    itau.TipoOcorrencia = TTipoOcorrencia::toRemessaConcederDesconto;
    TRLBRemessa bad341 = bankRemittance({itau});
    EXPECT_EQ(bankError([&] { bad341.linhasRemessa(); }), u"Ocorrência inválida em remessa - Nosso número: 123 / Seu número: 123"_s);
    // A layout that 341 does not write gives an empty list and a false flag, not an exception. The
    // title still has the refused occurrence, so this also shows that the layout is settled before
    // titles are examined. Banks 275 and 356 throw in the same situation.
    TRLBRemessa r341of240 = bankRemittance({itau}, TLayoutArquivo::laCNAB240);
    bool written = true;
    EXPECT_TRUE(r341of240.linhasRemessa(&written).isEmpty());
    EXPECT_FALSE(written);

    // 275 and 356: the CPF split round "000", protest days, the total.
    for (const QString bank : {u"275"_s, u"356"_s}) {
        SCOPED_TRACE(bank.toStdString());
        TRLBTitulo a = bankSlip(bank, u"1"_s, 100.00);
        a.Cedente.TipoInscricao = TTipoInscricao::tiPessoaFisica;
        // The assignor's CPF is typed with its punctuation, which has to be dropped before the
        // nine and two digits are placed around the "000".
        a.Cedente.NumeroCPFCGC = u"987.654.321-00"_s;
        a.DataProtesto = a.DataVencimento.addDays(3);
        TRLBTitulo b = bankSlip(bank, u"2"_s, 50.50);
        b.DataProtesto = b.DataVencimento.addDays(5);
        TRLBTitulo c = bankSlip(bank, u"3"_s, 0);
        c.DataProtesto = c.DataVencimento.addDays(45);
        TRLBTitulo d = bankSlip(bank, u"4"_s, 0);  // no protest date
        TRLBRemessa r = bankRemittance({a, b, c, d});
        const QStringList l = r.linhasRemessa();
        EXPECT_EQ(febraban::checkCnab400(l, bank), QStringList());
        EXPECT_EQ(at(l[1], 4, 17), u"987654321"_s + u"000"_s + u"00"_s);
        EXPECT_EQ(at(l[1], 221, 234), u"123456789"_s + u"000"_s + u"09"_s);
        // Four protest cases in order: three days gives "00", five gives "5 " aligned to the left,
        // 45 gives "45", and no date gives "00" as well.
        EXPECT_EQ(at(l[1], 157, 158), u"00"_s);
        EXPECT_EQ(at(l[2], 157, 158), u"5 "_s);
        EXPECT_EQ(at(l[3], 157, 158), u"45"_s);
        EXPECT_EQ(at(l[4], 157, 158), u"00"_s);
        EXPECT_EQ(at(l[1], 174, 179), u"999999"_s);
        // The title's own number is text for 275, padded with blanks on the right, and a number
        // for 356, padded with zeros on the left.
        EXPECT_EQ(at(l[1], 111, 120), bank == u"275"_s ? u"123       "_s : u"0000000123"_s);
        EXPECT_EQ(at(l[5], 2, 7), u"000004"_s);
        // 100.00 + 50.50 and two titles of zero make 15050 cents; the zero titles still count in
        // the four.
        EXPECT_EQ(at(l[5], 8, 20), u"0000000015050"_s);
        TRLBRemessa r240 = bankRemittance({a}, TLayoutArquivo::laCNAB240);
        EXPECT_TRUE(bankError([&] { r240.linhasRemessa(); }).startsWith(u"CNAB400 é o único layout de cobrança disponível para o banco "_s + bank));
    }

    TRLBTitulo uni = bankSlip(u"409"_s);
    uni.Cedente.ContaBancaria.NumeroConta = u"1234"_s;
    uni.Instrucoes = QStringList{u"Não receber após"_s, u"o vencimento"_s};
    uni.EspecieDocumento = TEspecieDocumento::edWarrant;
    TRLBRemessa r409 = bankRemittance({uni});
    // The trailer has three places for the file number, so 1000 is written as its last three
    // digits, "000".
    r409.NumeroArquivo = 1000;
    const QStringList l409 = r409.linhasRemessa();
    EXPECT_EQ(febraban::checkCnab400(l409, u"409"_s), QStringList());
    EXPECT_EQ(at(l409[0], 31, 36), u"001234"_s);
    EXPECT_EQ(at(l409[0], 95, 100), u"021226"_s);  // the title's processing date
    // The detail's account is the header's, its nosso número the one the
    // slip's code carries (before its digit): numbers with zeros on the left.
    EXPECT_EQ(at(l409[1], 22, 27), at(l409[0], 31, 36));
    EXPECT_EQ(at(l409[1], 63, 73), u"00000000123"_s);
    // The free field ends with number and digit padded to 15, so its last twelve characters are
    // the eleven-digit number of the detail followed by the digit.
    EXPECT_EQ(at(l409[1], 63, 73) + uni.CalcularDigitoNossoNumero(), bankRules(u"409"_s)->GetCampoLivreCodigoBarra(uni)->right(12));
    // The instructions are joined with two blanks, put in capitals and stripped of accents. The
    // literal has 32 characters, and right(30) drops its two leading blanks to match the field.
    EXPECT_EQ(at(l409[1], 74, 103), u"  NAO RECEBER APOS  O VENCIMENTO"_s.right(30));
    EXPECT_EQ(at(l409[1], 148, 149), u"99"_s);
    EXPECT_EQ(at(l409[2], 392, 394), u"000"_s);
    uni.TipoOcorrencia = TTipoOcorrencia::toRemessaCancelarAbatimento;
    TRLBRemessa bad409 = bankRemittance({uni});
    EXPECT_EQ(bankError([&] { bad409.linhasRemessa(); }), u"Ocorrência inválida em remessa - Nosso número: 123 / Seu número: 123"_s);
}

// Each refused remittance is pointed at a file that already has content. That content must
// survive, so records have to be built and checked before the target is opened for writing.
TEST(SlipBankFiles, NoFileWhenTheBankRefusesOrARecordWouldLoseItsWidth)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(u"remessa.txt"_s);
    QFile existing(name);
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("old");
    existing.close();
    // A removed file counts as changed too, since it can no longer be opened.
    const auto unchanged = [&] {
        QFile f(name);
        return f.open(QIODevice::ReadOnly) && f.readAll() == "old";
    };

    TRLBRemessa hsbc = bankRemittance({bankSlip(u"399"_s)});
    hsbc.NomeArquivo = name;
    // Bank 399 has slips but neither remittance nor return. The return is refused for the bank
    // itself, before the meaningless line "x" is looked at.
    EXPECT_EQ(bankError([&] { hsbc.GerarRemessa(); }), u"Geração de arquivo remessa não está disponível para o banco 399 - HSBC"_s);
    EXPECT_EQ(bankError([&] { hsbc.LerRetorno(u"399"_s, {u"x"_s}); }),
              u"Processamento de arquivo retorno não está disponível para o banco 399 - HSBC"_s);
    EXPECT_TRUE(unchanged());

    // A person's CPF short of eleven digits would make the 275 detail too
    // narrow: the remittance stops naming the title and the field.
    TRLBTitulo shortCpf = bankSlip(u"275"_s, u"55"_s);
    shortCpf.Sacado.NumeroCPFCGC = u"12345678"_s;
    // The faulty title comes second, after a good one, so writing records as they are built would
    // already have damaged the file. Its number, 55, differs from the default 123, so the message
    // is shown to name the right title.
    TRLBRemessa real = bankRemittance({bankSlip(u"275"_s), shortCpf});
    real.NomeArquivo = name;
    const QString why = bankError([&] { real.GerarRemessa(); });
    EXPECT_TRUE(why.contains(u"CPF/CNPJ do Sacado"_s)) << why.toStdString();
    EXPECT_TRUE(why.contains(u"Nosso Número: 55"_s)) << why.toStdString();
    EXPECT_TRUE(unchanged());

    // An unsupported layout is reported through the return value, not by an exception, and the
    // target stays as it was.
    TRLBRemessa caixa = bankRemittance({bankSlip(u"104"_s)}, TLayoutArquivo::laOutro);
    caixa.NomeArquivo = name;
    EXPECT_FALSE(caixa.GerarRemessa());
    EXPECT_TRUE(unchanged());
}

TEST(SlipBankReturns, Caixa240SegmentsTAndU)
{
    const QString header = typedRecord(240, {{1, u"10400000"_s}, {18, u"2"_s}, {19, u"12345678000195"_s}, {33, u"000000000012345"_s},
                                        {48, u"6"_s}, {53, u"01234"_s}, {58, u"0"_s}, {59, u"000000056789"_s}, {71, u"3"_s},
                                        {73, u"LOJA EXEMPLO LTDA"_s}, {143, u"2"_s}});
    const QString batch = typedRecord(240, {{1, u"10400011"_s}, {9, u"T01"_s}, {184, u"00000042"_s}, {192, u"03122026"_s}});
    // Occurrence, reason and number vary; the rest is shared. A segment T opens a title, and a
    // segment U after it completes that same title.
    const auto segmentT = [](const QString& occurrence, const QString& reason, const QString& number) {
        return typedRecord(240, {{1, u"10400013"_s}, {14, u"T"_s}, {16, occurrence}, {47, number}, {59, u"123        "_s},
                            {74, u"20122026"_s}, {82, u"000000000001050"_s}, {133, u"1"_s}, {135, u"00012345678909"_s},
                            {149, u"JOSE DA CONCEICAO"_s}, {199, u"000000000000150"_s}, {214, reason}});
    };
    // The amounts agree with one another: 10.50 of the title plus 0.12 of interest is 10.62 paid,
    // and less the 1.50 tariff of segment T it is 9.12 credited. Being all different, they show
    // which field ValorPago is read from.
    const QString segmentU = typedRecord(240, {{1, u"10400013"_s}, {14, u"U"_s}, {18, u"000000000000012"_s},
                                          {33, QString(15, u'0')}, {48, QString(15, u'0')}, {63, QString(15, u'0')},
                                          {78, u"000000000001062"_s}, {93, u"000000000000912"_s}, {108, QString(15, u'0')}, {123, QString(15, u'0')}, {138, u"21122026"_s},
                                          {146, u"00000000"_s}});
    // It carries occurrence "03" like a rejection, so a reader that did not check the segment
    // letter would count it as a title.
    const QString other = typedRecord(240, {{1, u"10400013"_s}, {14, u"Y"_s}, {16, u"03"_s}});
    const QString trailers[] = {typedRecord(240, {{1, u"10400015"_s}}), typedRecord(240, {{1, u"10499999"_s}})};

    TRLBRemessa r;
    EXPECT_EQ(bankError([&] { r.LerRetorno(u"104"_s, {header, batch, trailers[0]}); }),
              u"O retorno está vazio. Não há dados para processar"_s);
    // The layout has been recognised from the line width before the emptiness is noticed, so it
    // stays set after the exception. A width of 239 matches neither layout and leaves laOutro.
    EXPECT_EQ(r.LayoutArquivo, TLayoutArquivo::laCNAB240);
    EXPECT_EQ(bankError([&] { r.LerRetorno(u"104"_s, {header.left(239), batch, trailers[0], trailers[1]}); }),
              u"Tamanho de registro inválido: 239"_s);
    EXPECT_EQ(r.LayoutArquivo, TLayoutArquivo::laOutro);

    // The same object is read into again after two failures. Only the first segment T has a U
    // behind it, so the others show whether values leak from one title to the next.
    ASSERT_TRUE(r.LerRetorno(u"104"_s, {header, batch, segmentT(u"03"_s, u"48"_s, u"0000000123"_s), segmentU, other,
                                         segmentT(u"02"_s, u"  "_s, u"0000000124"_s), segmentT(u"26"_s, u"99"_s, u"0000000125"_s), segmentT(u"03"_s, u"  "_s, u"0000000126"_s),
                                         trailers[0], trailers[1]}));
    EXPECT_EQ(r.DataArquivo.date(), QDate(2026, 12, 3));
    // Number and date come from the batch header, at 184 and 192, as the file header typed here
    // has neither.
    EXPECT_EQ(r.NumeroArquivo, 42);
    ASSERT_EQ(r.Titulos.size(), 4u);  // the "Y" line adds none
    const TRLBTitulo& rejected = r.Titulos[0];
    EXPECT_EQ(rejected.TipoOcorrencia, TTipoOcorrencia::toRetornoRegistroRecusado);
    EXPECT_EQ(rejected.OcorrenciaOriginal, u"03"_s);
    EXPECT_EQ(rejected.MotivoRejeicaoComando, u"48 - CEP invalido"_s);
    EXPECT_EQ(rejected.NossoNumero, u"0000000123"_s);
    EXPECT_EQ(rejected.ValorDocumento, 10.50);
    EXPECT_EQ(rejected.ValorMoraJuros, 0.12);
    EXPECT_EQ(rejected.ValorPago, 10.62) << "what the payer paid, at 78-92 of segment U";
    EXPECT_EQ(rejected.DataOcorrencia, QDate(2026, 12, 21));
    // A credit date of zeros gives an invalid date; the occurrence date is not put in its place.
    EXPECT_FALSE(rejected.DataCredito.isValid());
    EXPECT_EQ(rejected.Cedente.Nome, u"LOJA EXEMPLO LTDA"_s);
    EXPECT_EQ(rejected.Cedente.TipoInscricao, TTipoInscricao::tiPessoaJuridica);
    EXPECT_EQ(rejected.Sacado.Nome, u"JOSE DA CONCEICAO"_s);
    // A confirmed title after a rejected one carries no rejection, nor the
    // amounts of the other's segment U.
    EXPECT_EQ(r.Titulos[1].TipoOcorrencia, TTipoOcorrencia::toRetornoRegistroConfirmado);
    EXPECT_TRUE(r.Titulos[1].MotivoRejeicaoComando.isEmpty());
    EXPECT_EQ(r.Titulos[1].ValorMoraJuros, 0);
    EXPECT_EQ(r.Titulos[2].TipoOcorrencia, TTipoOcorrencia::toRetornoComandoRecusado);
    EXPECT_EQ(r.Titulos[2].MotivoRejeicaoComando, u"99 - Outros motivos"_s);
    EXPECT_EQ(r.Titulos[3].TipoOcorrencia, TTipoOcorrencia::toRetornoRegistroRecusado);
    EXPECT_TRUE(r.Titulos[3].MotivoRejeicaoComando.isEmpty());  // no reason given
}

TEST(SlipBankReturns, Caixa400)
{
    const QString header = typedRecord(400, {{1, u"02RETORNO01COBRANCA"_s}, {47, u"LOJA EXEMPLO LTDA"_s}, {77, u"104"_s},
                                        {95, u"031226"_s}, {390, u"00012"_s}, {395, u"000001"_s}});
    // The reason is passed separately from the occurrence so that it can be given to a title that
    // was not rejected.
    const auto detail = [](const QString& occurrence, const QString& reason, const QString& credit) {
        return typedRecord(400, {{1, u"102"_s}, {4, u"12345678000195"_s}, {18, u"1234"_s}, {22, u"00000056789"_s}, {33, u"3"_s},
                            {63, u"0000000123"_s}, {80, reason}, {107, u"01"_s}, {109, occurrence}, {111, u"021226"_s},
                            {153, u"0000000012345"_s}, {176, QString(13, u'0')}, {215, QString(13, u'0')},
                            {228, QString(13, u'0')}, {241, QString(13, u'0')}, {254, u"0000000012345"_s},
                            {267, QString(13, u'0')}, {280, QString(13, u'0')}, {294, credit}});
    };
    const QString trailer = typedRecord(400, {{1, u"9"_s}});
    TRLBRemessa r;
    EXPECT_EQ(bankError([&] { r.LerRetorno(u"104"_s, {header, trailer}); }), u"O retorno está vazio. Não há dados para processar"_s);
    // Occurrence "99" is a rejection, "21" a payment and "01" a confirmation. The payment carries
    // the same reason "081" as the rejection but must end with no rejection text.
    ASSERT_TRUE(r.LerRetorno(u"104"_s, {header, detail(u"99"_s, u"081"_s, u"010170"_s), detail(u"21"_s, u"081"_s, u"010169"_s),
                                         detail(u"01"_s, u"   "_s, u"000000"_s), trailer}));
    EXPECT_EQ(r.LayoutArquivo, TLayoutArquivo::laCNAB400);
    EXPECT_EQ(r.NumeroArquivo, 12);
    ASSERT_EQ(r.Titulos.size(), 3u);
    EXPECT_EQ(r.Titulos[0].TipoOcorrencia, TTipoOcorrencia::toRetornoRegistroRecusado);
    EXPECT_EQ(r.Titulos[0].MotivoRejeicaoComando, u"81 - CEP  do  Sacado  Inválido"_s);
    // Two-digit years split between 69 and 70: "70" is 1970 and "69" is 2069. These two dates pin
    // both sides of that edge.
    EXPECT_EQ(r.Titulos[0].DataCredito, QDate(1970, 1, 1));
    EXPECT_EQ(r.Titulos[0].ValorDocumento, 123.45);
    EXPECT_EQ(r.Titulos[1].TipoOcorrencia, TTipoOcorrencia::toRetornoLiquidado);
    EXPECT_EQ(r.Titulos[1].ValorPago, 123.45) << "the amount paid at 254-266";
    EXPECT_TRUE(r.Titulos[1].MotivoRejeicaoComando.isEmpty());
    EXPECT_EQ(r.Titulos[1].DataCredito, QDate(2069, 1, 1));
    EXPECT_EQ(r.Titulos[2].TipoOcorrencia, TTipoOcorrencia::toRetornoRegistroConfirmado);
    EXPECT_FALSE(r.Titulos[2].DataCredito.isValid());
    EXPECT_EQ(r.Titulos[2].Cedente.ContaBancaria.NumeroConta, u"00000056789"_s);
}

TEST(SlipBankReturns, Itau400)
{
    EXPECT_TRUE(itau::VerificaMotivoRejeicaoComando(u"        "_s).isEmpty());
    // The eight characters of the error field give one description here although more than one
    // pair is filled, and a blank field gives an empty text.
    EXPECT_EQ(itau::VerificaMotivoRejeicaoComando(u"04  1300"_s), u"ESTADO/CEP - CEP INCOMPATÍVEL COM A SIGLA DO ESTADO"_s);
    EXPECT_EQ(itau::VerificaOcorrenciaOriginal(u"03"_s), u"03-ENTRADA REJEITADA (NOTA 20 - TABELA 1)"_s);
    // An occurrence with no text of its own gives an empty description instead of an error; the
    // second title of the file below relies on that.
    EXPECT_TRUE(itau::VerificaOcorrenciaOriginal(u"01"_s).isEmpty());

    const QString header = typedRecord(400, {{1, u"02RETORNO01COBRANCA"_s}, {47, u"LOJA EXEMPLO LTDA"_s}, {77, u"341"_s},
                                        {95, u"031226"_s}, {109, u"00042"_s}});
    // Occurrence date and credit date are separate arguments because a blank credit date falls
    // back on the occurrence date, and one title has both to show that its own credit date wins.
    const auto detail = [](const QString& occurrence, const QString& errors, const QString& occurred, const QString& credit) {
        QString amounts = QString(13, u'0');
        return typedRecord(400, {{1, u"102"_s}, {4, u"12345678000195"_s}, {18, u"0057"_s}, {24, u"12345"_s}, {29, u"7"_s},
                            {38, u"NF-77"_s}, {63, u"12345678"_s}, {108, u"1"_s}, {109, occurrence}, {111, occurred},
                            {147, u"000000"_s}, {153, u"0000000001050"_s}, {174, u"10"_s}, {176, u"0000000000150"_s},
                            {215, amounts}, {228, amounts}, {241, amounts}, {254, u"0000000000900"_s}, {267, amounts},
                            {280, amounts},
                            {296, credit}, {325, u"JOSE DA CONCEICAO"_s}, {378, errors}});
    };
    const QString trailer = typedRecord(400, {{1, u"9"_s}});
    TRLBRemessa r;
    ASSERT_TRUE(r.LerRetorno(u"341"_s, {header, detail(u"03"_s, u"04  1300"_s, u"150907"_s, u"      "_s),
                                         detail(u"01"_s, u"        "_s, u"150975"_s, u"      "_s),
                                         detail(u"06"_s, u"        "_s, u"150975"_s, u"200975"_s), trailer}));
    EXPECT_EQ(r.NumeroArquivo, 42);
    ASSERT_EQ(r.Titulos.size(), 3u);
    const TRLBTitulo& a = r.Titulos[0];
    EXPECT_EQ(a.TipoOcorrencia, TTipoOcorrencia::toRetornoRegistroRecusado);
    EXPECT_EQ(a.DescricaoOcorrenciaOriginal, u"03-ENTRADA REJEITADA (NOTA 20 - TABELA 1)"_s);
    EXPECT_EQ(a.MotivoRejeicaoComando, u"ESTADO/CEP - CEP INCOMPATÍVEL COM A SIGLA DO ESTADO"_s);
    EXPECT_EQ(a.DataCredito, QDate(2007, 9, 15));
    // A due date of zeros is read as no date, without rejecting the record.
    EXPECT_FALSE(a.DataVencimento.isValid());
    EXPECT_EQ(a.EspecieDocumento, TEspecieDocumento::edOutros);
    // The assignor code is filled from the account number.
    EXPECT_EQ(a.Cedente.CodigoCedente, a.Cedente.ContaBancaria.NumeroConta);
    const TRLBTitulo& b = r.Titulos[1];
    EXPECT_EQ(b.TipoOcorrencia, TTipoOcorrencia::toRetornoOutrasOcorrencias);
    EXPECT_TRUE(b.DescricaoOcorrenciaOriginal.isEmpty());
    EXPECT_TRUE(b.MotivoRejeicaoComando.isEmpty());
    // A blank credit date takes the occurrence date by the same century.
    EXPECT_EQ(b.DataOcorrencia, QDate(1975, 9, 15));
    EXPECT_EQ(b.DataCredito, QDate(1975, 9, 15));
    EXPECT_EQ(r.Titulos[2].TipoOcorrencia, TTipoOcorrencia::toRetornoLiquidado);
    EXPECT_EQ(r.Titulos[2].DataCredito, QDate(1975, 9, 20));
    // The bank's principal (254-266) is the credit, its tariff (176-188)
    // taken: the payer paid both.
    EXPECT_EQ(r.Titulos[2].ValorPago, 10.50);

    // Lines of 240 characters are accepted for 341 but give no titles. The call still returns
    // true, and the three titles of the previous read must be gone.
    ASSERT_TRUE(r.LerRetorno(u"341"_s, {QString(240, u'0'), QString(240, u'0')}));
    EXPECT_EQ(r.LayoutArquivo, TLayoutArquivo::laCNAB240);
    EXPECT_TRUE(r.Titulos.empty());
}

TEST(SlipBankReturns, Unibanco400AndReal400)
{
    // Two numbers are typed, 5 at 109 and 7 at 392; for 409 the file number is the one at 392.
    const QString header = typedRecord(400, {{1, u"02RETORNO01COBRANCA"_s}, {47, u"LOJA EXEMPLO LTDA"_s}, {77, u"409"_s},
                                        {95, u"031226"_s}, {109, u"00000005"_s}, {392, u"007"_s}});
    const auto detail = [](const QString& occurrence, const QString& reason) {
        const QString amounts = QString(13, u'0');
        return typedRecord(400, {{1, u"102"_s}, {4, u"12345678000195"_s}, {18, u"1230"_s}, {22, u"123400"_s}, {28, u"5"_s},
                            {63, u"1230000000"_s}, {108, u"1"_s}, {109, occurrence}, {111, u"021226"_s},
                            {117, u"NF-77"_s}, {153, u"0000000001050"_s}, {176, amounts}, {215, amounts},
                            {228, amounts}, {241, amounts}, {254, amounts}, {267, amounts}, {280, amounts},
                            {347, u"JOSE DA CONCEICAO"_s}, {380, reason}});
    };
    const QString trailer = typedRecord(400, {{1, u"9"_s}});
    TRLBRemessa r;
    // Five occurrences in one file: one with a description, one rejected with reason "08", one
    // confirmed, one paid at the registry office, and "86", which ends among the other
    // occurrences.
    ASSERT_TRUE(r.LerRetorno(u"409"_s, {header, detail(u"23"_s, u"  "_s), detail(u"03"_s, u"08"_s), detail(u"02"_s, u"  "_s),
                                         detail(u"99"_s, u"  "_s), detail(u"86"_s, u"  "_s), trailer}));
    EXPECT_EQ(r.NumeroArquivo, 7);
    ASSERT_EQ(r.Titulos.size(), 5u);
    EXPECT_EQ(r.Titulos[0].DescricaoOcorrenciaOriginal, u"23-EMISSÇO DE CARTA DE PROTESTO"_s);
    EXPECT_EQ(r.Titulos[1].TipoOcorrencia, TTipoOcorrencia::toRetornoRegistroRecusado);
    EXPECT_EQ(r.Titulos[1].MotivoRejeicaoComando, u"08-Nosso número inválido"_s);
    EXPECT_TRUE(r.Titulos[2].MotivoRejeicaoComando.isEmpty());
    EXPECT_EQ(r.Titulos[2].TipoOcorrencia, TTipoOcorrencia::toRetornoRegistroConfirmado);
    EXPECT_EQ(r.Titulos[3].TipoOcorrencia, TTipoOcorrencia::toRetornoLiquidadoEmCartorio);
    EXPECT_EQ(r.Titulos[4].TipoOcorrencia, TTipoOcorrencia::toRetornoOutrasOcorrencias);
    // The detail has no credit date typed in, and the title ends with the occurrence date at 111.
    EXPECT_EQ(r.Titulos[0].DataCredito, QDate(2026, 12, 2));
    EXPECT_EQ(r.Titulos[0].Sacado.Nome.trimmed(), u"JOSE DA CONCEICAO"_s);
    ASSERT_TRUE(r.LerRetorno(u"409"_s, {QString(240, u'0')}));
    EXPECT_EQ(r.LayoutArquivo, TLayoutArquivo::laCNAB240);
    EXPECT_TRUE(r.Titulos.empty());

    // 275 and 356 do not read the occurrence: every title is a registration.
    for (const QString bank : {u"275"_s, u"356"_s}) {
        // The header was typed for 409. Index 76 is position 77, where the bank code stands, and
        // replacing three characters by three keeps the record at 400.
        QString head = header;
        head.replace(76, 3, bank);
        TRLBRemessa real;
        ASSERT_TRUE(real.LerRetorno(bank, {head, detail(u"06"_s, u"  "_s), detail(u"03"_s, u"08"_s), trailer}));
        ASSERT_EQ(real.Titulos.size(), 2u);
        for (const TRLBTitulo& t : real.Titulos) {
            // The same "06" and "03" that would mean payment and rejection elsewhere leave no
            // trace here, neither in the type nor in the original code.
            EXPECT_EQ(t.TipoOcorrencia, TTipoOcorrencia::toRemessaRegistrar);
            EXPECT_TRUE(t.OcorrenciaOriginal.isEmpty());
        }
        // The unaltered 409 header is refused. With no detail lines the file is empty as well, so
        // the message also shows that the bank is checked before the number of titles.
        EXPECT_EQ(bankError([&] { real.LerRetorno(bank, {header, trailer}); }),
                  u"Este não é um retorno de cobrança do banco %1 - %2"_s.arg(bank, *bankRules(bank)->GetNomeBanco()));
    }
}
