// The automatic write-off of the banks' return files.
#include "routine_fixture.h"
#include "finance/slips/bankreturn.h"
#include "finance/account/accountrules.h"
#include "bankreturns.h"
#include "boxanswers.h"
#include "finance/slips/slipmodel.h"
#include "finance/finance_api.h"
#include "finance/ledger/cprcontas.h"
#include "fixtures.h"
#include "platform/ui/filedialog.h"
#include "shell/components/registerframe.h"
#include "shell/menu/screenkeys.h"
#include "shell/menu/screens.h"
#include "sourcedir.h"
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTest>
#include <tuple>

using namespace testing_support;
using namespace finance::internal;
using bankreturns::bbRemittance;
using namespace Qt::StringLiterals;

namespace {

// A "Brasil" line: the fields the write-off reads at their places, the
// rest blank: a number heading the line, the occurrence at 20-21, the
// number at 27-46, the payment date at 107-114, the fee at 164-173 and the
// interest at 176-185.
QString brasilLine(const QString& occurrence, const QString& number, const QString& date, int fee, int interest,
                   const QString& head = u"0001"_s)
{
    // The line starts as 400 blanks and each field replaces its own stretch, so the length holds
    // as long as each text has the width of its field.
    QString line(400, u' ');
    // put counts columns from 1, as the positions above do, while replace counts from 0; hence
    // from - 1. Nothing is cut: a text longer than its field would write over the one that
    // follows.
    const auto put = [&](int from, const QString& text) { line.replace(from - 1, text.size(), text); };
    put(1, head);
    put(20, occurrence);
    // Twelve zeros and eight digits fill the twenty columns 27-46, so 1234 stands as
    // 00000000000000001234. The fee and interest rows later carry the number in this full form.
    // More than eight digits would run past column 46.
    put(27, u"000000000000"_s + number.rightJustified(8, u'0'));
    put(107, date);
    // Amounts are whole cents without a separator: 250 is written as 0000000250 and read back as
    // 2,50.
    put(164, QString::number(fee).rightJustified(10, u'0'));
    put(176, QString::number(interest).rightJustified(10, u'0'));
    return line;
}

// A detail of Bradesco's CNAB 400 return (the positions in bankreturns.h):
// the assignor's CNPJ, wallet 09, its agency and account, the slip's number
// and its digit, its value, what was paid, the fee, the interest, the
// rebate and the discount, paid and credited on 15/03/24.
QString bradescoLine(const QString& number, qint64 value, qint64 paid, qint64 fee, qint64 interest,
                     const QString& agency = u"01234"_s, const QString& account = u"0005678"_s, qint64 rebate = 0,
                     qint64 discount = 0)
{
    using bankreturns::cents13;
    QString line(400, u' ');
    const auto put = [&](int from, const QString& text) { line.replace(from - 1, text.size(), text); };
    const QString eleven = number.rightJustified(11, u'0');
    put(1, u"102"_s);
    put(4, u"12345678000195000"_s);
    // Agency and account must come with all their five and seven digits: 0009, 01234, 0005678 and
    // 9 make the seventeen columns 21-37. A shorter text would pull the account and its digit to
    // the left, and the line would name another account.
    put(21, u"0009"_s + agency + account + u"9"_s);
    // The eleven digits take columns 71-81 and the check digit column 82. The digit is reckoned
    // over the wallet and the number together, so it changes with either.
    put(71, eleven + bankreturns::bradescoDigit(u"09"_s + eleven));
    // The occurrence 06 lands on columns 109-110 and the payment date on 111-116.
    put(108, u"906150324"_s);
    // Zeros go into the ten amount fields first and the real amounts after them. In the other
    // order the zeros would wipe the amounts out; without them the fields a case leaves unused
    // would hold blanks instead of numbers.
    for (int at : {153, 176, 189, 202, 215, 228, 241, 254, 267, 280})
        put(at, cents13(0));
    put(153, cents13(value));
    put(176, cents13(fee));
    put(228, cents13(rebate));
    put(241, cents13(discount));
    put(254, cents13(paid));
    put(267, cents13(interest));
    put(296, u"150324"_s);
    return line;
}

// Bradesco's whole return of those details: its header, the details
// numbered and the trailer with their count and value.
QStringList bradescoFile(QStringList details)
{
    // The offsets here start at 0, unlike those of put() in the line builders: offset 394 is
    // column 395, the first of the six that hold a line's sequence number.
    QString head(400, u' ');
    head.replace(0, 19, u"02RETORNO01COBRANCA"_s);
    head.replace(46, 30, u"LOJA EXEMPLO LTDA"_s.leftJustified(30));
    head.replace(76, 11, u"237BRADESCO"_s);
    head.replace(94, 6, u"150324"_s);
    head.replace(108, 5, u"00001"_s);  // the notice's number
    head.replace(394, 6, bankreturns::sequence(1));
    qint64 total = 0;
    for (int i = 0; i < details.size(); ++i) {
        details[i].replace(394, 6, bankreturns::sequence(i + 2));
        total += details[i].mid(152, 13).toLongLong();
    }
    const QStringList file = QStringList{head} + details
                             + QStringList{bankreturns::trailer400(u"237"_s, int(details.size()), total, int(details.size()) + 2)};
    // Checks the file just built, so that a field put in the wrong column shows here and not as a
    // puzzling memo further on. It has to be an EXPECT: an ASSERT cannot leave a function that
    // returns a value.
    EXPECT_EQ(bankreturns::cnab400ReturnFaults(file, u"237"_s), QStringList());
    return file;
}

// Read as Latin-1, one byte gives one character, and the columns of the file are the indexes of
// the string plus one. A file that cannot be opened gives an empty list. The break after the last
// line would leave an empty string at the end, which is dropped.
QStringList fixtureLines(const QString& name)
{
    QFile f(testSourceDir() + u"/finance/"_s + name);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromLatin1(f.readAll()).split(u"\r\n"_s);
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QString writeFile(const QTemporaryDir& dir, const QString& name, const QStringList& lines)
{
    QFile f(dir.filePath(name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    // Latin-1 keeps each character in one byte; in UTF-8 an accented letter takes two and would
    // shift the columns after it. The last line gets its break too, as in the banks' files. The
    // file is closed when f goes out of scope, before the caller uses the path.
    f.write(lines.join(u"\r\n"_s).toLatin1() + "\r\n");
    return f.fileName();
}

// First the pair booked on the fee rows (ADM, TARIFAS), then the pair of the interest rows (FIN,
// JUROS), and last the account picked, left blank. Blank will do where the file names its own
// account; the "Brasil" layout refuses it.
const ReturnAccounts kAccounts{u"ADM"_s, u"TARIFAS"_s, u"FIN"_s, u"JUROS"_s, {}};

// The same centres and plans with an account picked. "Brasil" needs one, because its lines name
// none and a number alone could belong to titles of several accounts.
ReturnAccounts pickedFor(const QString& account)
{
    ReturnAccounts a = kAccounts;
    a.account = account;
    return a;
}

} // namespace

// A line that counts gives a value and any other an empty optional, so a whole file can go through
// the same call. The number is kept in two forms: bankNumber without its leading zeros, and
// numberField as the file has it.
TEST(BankReturnLines, FieldsOfBothLayouts)
{
    const auto brasil = readReturnLine(ReturnLayout::Brasil, brasilLine(u"06"_s, u"1234"_s, u"15032024"_s, 250, 150));
    ASSERT_TRUE(brasil);
    EXPECT_EQ(brasil->bankNumber, u"1234"_s);
    EXPECT_EQ(brasil->numberField, u"00000000000000001234"_s);
    EXPECT_EQ(brasil->paid, QDate(2024, 3, 15));
    EXPECT_DOUBLE_EQ(brasil->fee, 2.5);
    EXPECT_DOUBLE_EQ(brasil->interest, 1.5);
    // The layout names no account and no amount paid: nothing is guessed.
    EXPECT_FALSE(brasil->amountPaid);
    EXPECT_EQ(brasil->agency + brasil->account, QString());
    // Lines the write-off leaves alone.
    EXPECT_FALSE(readReturnLine(ReturnLayout::Brasil, brasilLine(u"02"_s, u"1234"_s, u"15032024"_s, 0, 0)));
    // The occurrence is 06 again here, so it is the head that stops the line. Zeros and letters
    // are both refused, where the 0001 of the first line is taken.
    EXPECT_FALSE(readReturnLine(ReturnLayout::Brasil, brasilLine(u"06"_s, u"1234"_s, u"15032024"_s, 0, 0, u"0000"_s)));
    EXPECT_FALSE(readReturnLine(ReturnLayout::Brasil, brasilLine(u"06"_s, u"1234"_s, u"15032024"_s, 0, 0, u"AB12"_s)));

    const QStringList file = fixtureLines(u"bradesco_return.ret"_s);
    ASSERT_EQ(bankreturns::cnab400ReturnFaults(file, u"237"_s), QStringList());
    std::vector<ReturnLine> read;
    for (const QString& l : file)
        if (const auto r = readReturnLine(ReturnLayout::Bradesco, l))
            read.push_back(*r);
    // The header, the trailer, the entry confirmation (02) and the wallet 6 are left.
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].bankNumber, u"1234"_s);
    EXPECT_EQ(read[0].numberField, u"000001234"_s);
    EXPECT_EQ(read[0].paid, QDate(2024, 3, 15));
    EXPECT_DOUBLE_EQ(read[0].slipValue, 100);
    EXPECT_EQ(read[0].amountPaid, 101.5) << "the amount paid at 254-266";
    EXPECT_DOUBLE_EQ(read[0].fee, 2.5) << "the collection fee at 176-188";
    EXPECT_DOUBLE_EQ(read[0].interest, 1.5) << "the late interest at 267-279";
    // Agency and account come out without their leading zeros, as 1234 and 5678, while the
    // register writes the same account 01234 and 0005678-9. Matching the two has to allow for
    // that.
    EXPECT_EQ(read[0].assignor + u' ' + read[0].agency + u' ' + read[0].account + u'-' + read[0].accountDigit,
              u"12345678000195 1234 5678-9"_s);
    EXPECT_EQ(read[1].bankNumber, u"777"_s);
    // One digit has to remain: a field of nothing but zeros gives "0", not an empty number.
    EXPECT_EQ(withoutLeadingZeros(u"00000000"_s), u"0"_s);
    // 100,00 less 2,00 and 5,00 leaves the 93,00 paid. Rebate and discount differ on purpose: with
    // equal amounts, reading one from the other's columns would go unnoticed.
    const auto discounted = readReturnLine(ReturnLayout::Bradesco, bradescoLine(u"5"_s, 10000, 9300, 0, 0, u"01234"_s,
                                                                                u"0005678"_s, 200, 500));
    ASSERT_TRUE(discounted);
    EXPECT_DOUBLE_EQ(discounted->rebate, 2) << "the rebate at 228-240";
    EXPECT_DOUBLE_EQ(discounted->discount, 5) << "the discount at 241-253";
}

// Each test starts from an empty ledger, lays its titles with receivable(), runs a file through
// writeOff() or BankReturn itself, and reads the rows booked with ledger() or a query of its own.
class BankReturnTest : public RoutineTest<BankReturnTest> {
public:
    static QString prefix() { return u"bret"_s; }
    static QStringList tables() { return {u"recpag"_s, u"contador"_s, u"conta"_s}; }

protected:
    void SetUp() override
    {
        RoutineTest::SetUp();
        clear({u"recpag"_s, u"conta"_s});
        // The slips' accounts: Banco do Brasil's of each company, and
        // Bradesco's of the shop.
        run(u"insert into conta (clienteconta,agencia,numeroconta,empresa,cpfcnpj) values "
            "('BANCO 1','0001-X','00056789-0','LOJA',''),('BB 02','0002-7','22222222-2','FILIAL',''),"
            "('BRADESCO','01234','0005678-9','LOJA','12.345.678/0001-95'),"
            "('BRADESCO 02','1235','5679-1','FILIAL','98.765.432/0001-98')"_s);
    }
    // The document is "VN-" and the number, which lets the tests tell the titles from the "DC-"
    // rows the write-off adds. Account and company are given apart, since a title can stand on an
    // account that belongs to another company.
    static void receivable(const QString& numero, double value, const QString& tipo = u"2"_s,
                           const QString& account = u"BANCO 1"_s, const QString& company = u"LOJA"_s)
    {
        // The strings fill %1 and %2 first, the value then takes %3, and account and company come
        // last. The due date is the same for each title, and conciliado starts as NÃO, which
        // settling turns into SIM.
        run(u"insert into recpag (documento,numerodocumento,cliente,empresa,clienteconta,tipo,tipolancamento,valorprevisto,"
            "datavencimento,conciliado) values ('VN-%1','%1','MARIA','%4','%5','%2','NORMAL',%3,'2024-03-10','NÃO')"_s
                .arg(numero, tipo)
                .arg(value)
                .arg(company, account));
    }
    // The rows come in the order they were written. Comparing two of these lists shows both that
    // no row was added and that none of the listed columns changed, which is how the tests prove
    // that a second reading books nothing.
    static QStringList ledger()
    {
        return rows(u"select numerodocumento,tipo,datapagamento,valorreal,conciliado,custoprincipal,custosecundario,historico"
                    " from recpag order by recno"_s);
    }
    static QStringList writeOff(ReturnLayout layout, const QStringList& lines, const ReturnAccounts& accounts = kAccounts)
    {
        // The directory is removed when this function returns, and the file with it. A test that
        // needs the same path twice keeps a directory of its own and calls writeOffFile().
        QTemporaryDir dir;
        return BankReturn(hub()).writeOff(layout, writeFile(dir, u"retorno.ret"_s, lines), accounts);
    }
    // Banco do Brasil's account of the shop that the test remittances name.
    static void bbAccount()
    {
        run(u"insert into conta (clienteconta,agencia,numeroconta,empresa,cpfcnpj) values "
            "('BB LOJA','1234','12345-6','LOJA','12.345.678/0001-95')"_s);
    }
};

TEST_F(BankReturnTest, BrasilSettlesTheExactNumberOfThePickedAccountOnceWithItsFeeAndInterest)
{
    // Numbers are matched whole but without regard to leading zeros: the file's 1234 settles this
    // title, while 12345 below, which merely begins with the same digits, stays open.
    receivable(u"00001234"_s, 100);
    receivable(u"12345"_s, 100);
    receivable(u"555"_s, 40);
    receivable(u"777"_s, 40, u"2"_s, u"BB 02"_s, u"FILIAL"_s);  // of another account: stays open
    // Occurrences 06 and 17 both settle. 999 is in no title and 777 sits on another account, and
    // the memo gives the same answer for both: not found.
    const QStringList file{brasilLine(u"06"_s, u"00001234"_s, u"15032024"_s, 250, 150),
                           brasilLine(u"17"_s, u"555"_s, u"16032024"_s, 0, 0),
                           brasilLine(u"06"_s, u"999"_s, u"16032024"_s, 0, 0),
                           brasilLine(u"06"_s, u"777"_s, u"16032024"_s, 0, 0)};
    const QStringList memo = writeOff(ReturnLayout::Brasil, file, pickedFor(u"BANCO 1"_s));
    // The 250 and 150 cents of the line come out as 2,50 and 1,50, beside the number without its
    // zeros.
    EXPECT_TRUE(memo.contains(u"1234   15/03/2024    2,50    1,50"_s)) << qPrintable(memo.join(u'\n'));
    EXPECT_TRUE(memo.contains(u" Localizado 1234"_s));
    EXPECT_TRUE(memo.contains(u" Localizado 555"_s));
    EXPECT_TRUE(memo.contains(u" Nao encontrado 999"_s));
    EXPECT_TRUE(memo.contains(u" Nao encontrado 777"_s));
    // The fee and interest rows are of the day the file gives.
    EXPECT_EQ(ledger(), (QStringList{u"00001234|4|15/03/24|100|SIM|||"_s, u"12345|2|||NÃO|||"_s,
                                     u"555|4|16/03/24|40|SIM|||"_s, u"777|2|||NÃO|||"_s,
                                     u"00000000000000001234|3|15/03/24|2,5|SIM|ADM|TARIFAS|Tarifa Bancária lançada por Baixa Automática"_s,
                                     u"00000000000000001234|4|15/03/24|1,5|SIM|FIN|JUROS|Juros pago por cliente lançada por Baixa Automática"_s}));
    // Fee and interest rows take two new own numbers.
    const QStringList own = rows(u"select documento from recpag where tipolancamento='NORMAL' and cliente='MARIA' "
                                 "and documento like 'DC-%' order by recno"_s);
    ASSERT_EQ(own.size(), 2);
    // Two rows born of the same line must not share a document number.
    EXPECT_NE(own[0], own[1]);
    EXPECT_TRUE(audit(u"Baixa Banco Automática"_s).join(u'\n').contains(u" Localizado 1234"_s)) << "the memo audited";

    // The same file again writes nothing and says so.
    const QStringList before = ledger();
    // writeOff() puts the lines into a new directory each time, so the repeat has to be recognised
    // by what the file says and not by where it lies.
    const QStringList again = writeOff(ReturnLayout::Brasil, file, pickedFor(u"BANCO 1"_s));
    EXPECT_TRUE(again.contains(u" ja baixado 1234"_s)) << qPrintable(again.join(u'\n'));
    EXPECT_EQ(ledger(), before);
    // Without an account picked, the file is not read.
    QTemporaryDir dir;
    // writeOffFile() takes an entry of the bank list instead of a layout and answers in two parts:
    // unread, the reason why a file was refused, and memo, the report of one that was read. A
    // refused file leaves the memo empty. Here kAccounts carries no account, which is enough to
    // refuse it.
    const ReturnRun none = BankReturn(hub()).writeOffFile(u"Brasil"_s, writeFile(dir, u"bb.txt"_s, file), kAccounts);
    EXPECT_TRUE(none.unread.contains(u"escolha a Conta Corrente do retorno em Baixa Automática"_s)) << qPrintable(none.unread);
    EXPECT_TRUE(none.memo.isEmpty());
    EXPECT_EQ(ledger(), before);
}

TEST_F(BankReturnTest, BradescoReadsTheCnabFile)
{
    receivable(u"1234"_s, 100, u"2"_s, u"BRADESCO"_s);
    receivable(u"0001234"_s, 90, u"2"_s, u"BRADESCO 02"_s, u"FILIAL"_s);  // the same number of another account: stays open
    receivable(u"777"_s, 60, u"2"_s, u"BRADESCO"_s);
    receivable(u"4321"_s, 80, u"2"_s, u"BRADESCO"_s);
    // No account is picked: each Bradesco line names its agency and account, and that is what
    // keeps the FILIAL title of the same number open.
    const QStringList memo = writeOff(ReturnLayout::Bradesco, fixtureLines(u"bradesco_return.ret"_s));
    EXPECT_TRUE(memo.contains(u" Localizado 1234"_s)) << qPrintable(memo.join(u'\n'));
    // 50,00 came in for a title of 60,00. A part payment is not booked as a part: the title stays
    // open with no amount received.
    EXPECT_TRUE(memo.contains(u" Valor Pago 50,00<>60,00 777 nada baixado"_s)) << qPrintable(memo.join(u'\n'));
    EXPECT_EQ(rows(u"select numerodocumento,tipo,valorreal from recpag where tipolancamento='NORMAL' and documento like 'VN-%' "
                   "order by recno"_s),
              (QStringList{u"1234|4|100"_s, u"0001234|2|"_s, u"777|2|"_s, u"4321|2|"_s}));
    // Type 3 is the fee and type 4 the interest. Both come from the line of 1234 and carry its
    // number field with the zeros; the refused 777 adds nothing.
    EXPECT_EQ(rows(u"select tipo,valorprevisto,numerodocumento,datapagamento from recpag where documento like 'DC-%' order by tipo"_s),
              (QStringList{u"3|2,5|000001234|15/03/24"_s, u"4|1,5|000001234|15/03/24"_s}));
}

// The write-off reads a bank's own return through the bank's rules: the
// return of bank 001 for the program's remittance settles its titles once;
// a file the choice does not read settles nothing and says why.
TEST_F(BankReturnTest, ABanksOwnReturnSettlesItsTitlesOnceThroughTheBanksRules)
{
    EXPECT_EQ(returnBanks(), (QStringList{u"001 - BANCO DO BRASIL"_s, u"104 - Caixa Econ. Federal"_s, u"237 - BRADESCO"_s,
                                          u"341 - Banco Itaú S.A."_s, u"409 - UNIBANCO"_s, u"453 - BANCO RURAL"_s}))
        << "bank 399 reads no return; 275 and 356 read no title's occurrence, so none could be settled";
    // The remittance's account, and a title of the same number on another.
    bbAccount();
    // 101, 102 and 103 at 100, 200 and 300 are the titles the test remittance sends. The amounts
    // have to agree with it, since a payment that differs from what is due settles nothing.
    for (int i = 1; i <= 3; ++i)
        receivable(QString::number(100 + i), 100.0 * i, u"2"_s, u"BB LOJA"_s);
    receivable(u"104"_s, 50, u"2"_s, u"BB LOJA"_s);  // not in the file: stays open
    receivable(u"101"_s, 100, u"2"_s, u"BANCO 1"_s);  // of another account: stays open
    QTemporaryDir dir;
    // The return is made out of the remittance, so it brings back the numbers and values that were
    // sent. Payment on 12/03 and credit one day later keep the two dates apart: the titles take
    // the first, the fee rows the second.
    const QStringList back = bankreturns::bbReturnOf(bbRemittance(), {.on = QDate(2024, 3, 12), .feeCents = 250, .creditDays = 1});
    ASSERT_EQ(bankreturns::cnab400ReturnFaults(back, u"001"_s), QStringList());
    const QString paid = writeFile(dir, u"bb.ret"_s, back);
    const QString bb = u"001 - BANCO DO BRASIL"_s;
    const ReturnRun run = BankReturn(hub()).writeOffFile(bb, paid, kAccounts);
    EXPECT_TRUE(run.unread.isEmpty()) << qPrintable(run.unread);
    for (const char* n : {"101", "102", "103"})
        EXPECT_TRUE(run.memo.contains(u" Localizado "_s + QLatin1String(n))) << qPrintable(run.memo.join(u'\n'));
    // The interest is 0,00 here, so a title brings a fee row and no interest row.
    EXPECT_TRUE(run.memo.contains(u"101   12/03/2024    2,50    0,00"_s)) << qPrintable(run.memo.join(u'\n'));
    EXPECT_EQ(rows(u"select numerodocumento,tipo,datapagamento,valorreal from recpag where documento like 'VN-%' order by recno"_s),
              (QStringList{u"101|4|12/03/24|100"_s, u"102|4|12/03/24|200"_s, u"103|4|12/03/24|300"_s, u"104|2||"_s,
                           u"101|2||"_s}));
    EXPECT_EQ(rows(u"select datapagamento,valorprevisto from recpag where tipo='3'"_s),
              (QStringList{u"13/03/24|2,5"_s, u"13/03/24|2,5"_s, u"13/03/24|2,5"_s}))
        << "a fee row each, of the credit's day";
    const QStringList before = ledger();
    const ReturnRun again = BankReturn(hub()).writeOffFile(bb, paid, kAccounts);
    EXPECT_TRUE(again.memo.contains(u" ja baixado 102"_s)) << qPrintable(again.memo.join(u'\n'));
    EXPECT_EQ(ledger(), before) << "settled once";

    // Files the choice does not read: nothing written, the reason said.
    const struct {
        // Each row pairs a choice with a file it must refuse and a part of the reason given. The
        // first file is a remittance and not a return, the second lacks an account, the third is
        // another bank's and the fourth is plain text.
        QString choice, file, says;
    } unread[] = {
        {bb, writeFile(dir, u"cbb.rem"_s, bbRemittance(TLayoutArquivo::laCNAB240)),
         u"não é um arquivo de retorno de cobrança com layout CNAB240"_s},
        {u"Brasil"_s, paid, u"escolha a Conta Corrente do retorno"_s},
        {u"237 - BRADESCO"_s, paid, u"Este não é um retorno de cobrança do banco 237 - BRADESCO"_s},
        {u"Bradesco"_s, writeFile(dir, u"texto.txt"_s, {u"qualquer coisa"_s}), u"não está no layout [Bradesco]"_s},
    };
    for (const auto& u : unread) {
        SCOPED_TRACE(u.choice.toStdString());
        const ReturnRun r = BankReturn(hub()).writeOffFile(u.choice, u.file, kAccounts);
        EXPECT_TRUE(r.unread.contains(u.says)) << qPrintable(r.unread);
        EXPECT_TRUE(r.memo.isEmpty());
    }
    // With an account picked, "Brasil" gets as far as looking at the file and names the entry that
    // reads it. In the table above the same file and choice stopped earlier, at the question of
    // the account.
    const ReturnRun brasil = BankReturn(hub()).writeOffFile(u"Brasil"_s, paid, pickedFor(u"BB LOJA"_s));
    EXPECT_TRUE(brasil.unread.contains(u"é um retorno CNAB 400 do banco 001: escolha [001 - BANCO DO BRASIL] em Banco"_s))
        << qPrintable(brasil.unread);
    // Banco Real's return, whose reader tells no title's occurrence, is
    // named as a file the write-off does not read, never offered.
    QString realHead(400, u' '), realPaid(400, u' ');
    // Two lines are enough to be recognised as a return: a header with RETORNO and the bank's code
    // at 77, and one detail, each with its sequence number at 395. The other fields stay blank.
    bankreturns::put(realHead, 1, u"02RETORNO01COBRANCA"_s);
    bankreturns::put(realHead, 77, u"275BANCO REAL"_s);
    bankreturns::put(realHead, 395, u"000001"_s);
    bankreturns::put(realPaid, 1, u"1"_s);
    bankreturns::put(realPaid, 109, u"06"_s);
    bankreturns::put(realPaid, 395, u"000002"_s);
    const ReturnRun real = BankReturn(hub()).writeOffFile(u"Brasil"_s, writeFile(dir, u"real.ret"_s, {realHead, realPaid}),
                                                         pickedFor(u"BB LOJA"_s));
    EXPECT_TRUE(real.unread.contains(u"é um retorno CNAB 400 do banco 275, que o programa não lê: nada foi baixado"_s))
        << qPrintable(real.unread);
    // One check covers the refusals together: the ledger still stands as it did before the second
    // reading.
    EXPECT_EQ(ledger(), before);
}

// Banco do Brasil's CBR643 return: the tariff of each title at 182-188
// booked on the credit's day (176-181), other expenses named and never
// booked, the amount received (254-266) that must be the title's due, and
// a command the bank's table lacks named in the report.
TEST_F(BankReturnTest, BancoDoBrasilChargesItsTariffPerTitleOnTheCreditDay)
{
    bbAccount();
    // Six titles, from 101 at 100,00 to 106 at 600,00, so that 105 is due 500,00 when its line is
    // changed below.
    for (int i = 1; i <= 6; ++i)
        receivable(QString::number(100 + i), 100.0 * i, u"2"_s, u"BB LOJA"_s);
    // Two days from payment to credit: paid on 20/01, the fee is booked on 22/01. The header is
    // back[0], so title 101 is back[1] and title 106 is back[6].
    QStringList back = bankreturns::bbReturnOf(bbRemittance(TLayoutArquivo::laCNAB400, 6),
                                               {.on = QDate(2027, 1, 20), .feeCents = 500, .otherCents = 120, .creditDays = 2});
    // Title 105 paid 400,00 of its 500,00; title 106 under a command "99".
    bankreturns::put(back[5], 254, bankreturns::cents13(40000));
    // The net amount at 306 has to follow the amount received: 400,00 less the fee of 5,00 and the
    // other 1,20 is 393,80. With the former figure the line would contradict itself.
    bankreturns::put(back[5], 306, bankreturns::cents13(40000 - 500 - 120));
    bankreturns::put(back[6], 109, u"99"_s);
    ASSERT_EQ(bankreturns::cnab400ReturnFaults(back, u"001"_s), QStringList());
    QTemporaryDir dir;
    const ReturnRun run = BankReturn(hub()).writeOffFile(u"001 - BANCO DO BRASIL"_s, writeFile(dir, u"bb.ret"_s, back), kAccounts);
    const QString memo = run.memo.join(u'\n');
    for (const char* n : {"101", "102", "103", "104"})
        EXPECT_TRUE(run.memo.contains(u" Localizado "_s + QLatin1String(n))) << qPrintable(memo);
    // The 1,20 of other expenses stands in words at the end of the line and is not added to the
    // fee of 5,00.
    EXPECT_TRUE(run.memo.contains(u"101   20/01/2027    5,00    0,00    Outras Despesas 1,20"_s)) << qPrintable(memo);
    EXPECT_TRUE(run.memo.contains(u" Valor Pago 400,00<>500,00 105 nada baixado"_s)) << qPrintable(memo);
    EXPECT_TRUE(run.memo.contains(u" Ocorrencia 99 desconhecida 106 nada baixado"_s)) << qPrintable(memo);
    EXPECT_EQ(rows(u"select numerodocumento,tipo,datapagamento from recpag where documento like 'VN-%' order by recno"_s),
              (QStringList{u"101|4|20/01/27"_s, u"102|4|20/01/27"_s, u"103|4|20/01/27"_s, u"104|4|20/01/27"_s, u"105|2|"_s,
                           u"106|2|"_s}));
    EXPECT_EQ(rows(u"select datadocumento,datapagamento,valorprevisto from recpag where tipo='3' order by recno"_s),
              (QStringList(4, u"22/01/27|22/01/27|5"_s)))
        << "a fee row of 5,00 per title settled, of the credit's day; the other expenses are no fee";
    // Four rows are the fees of the four titles settled and nothing else: none for the other
    // expenses, and none for 105 and 106, which were refused.
    EXPECT_EQ(value(u"select count(*) from recpag where documento like 'DC-%'"_s), u"4"_s);
}

// Banco do Brasil's CNAB 240 return by FEBRABAN's movement codes: titles
// sent without registration come back liquidated under 17, each settled
// once; a code outside the table is named.
TEST_F(BankReturnTest, BancoDoBrasil240SettlesMovement17Once)
{
    bbAccount();
    for (int i = 1; i <= 3; ++i)
        receivable(QString::number(100 + i), 100.0 * i, u"2"_s, u"BB LOJA"_s);
    // In this layout a title takes two lines, its T and its U, after the two header lines. Title
    // 101 is back[2] and back[3], 102 is back[4] and back[5], and 103 is back[6] and back[7].
    QStringList back = bankreturns::bb240ReturnOf(bbRemittance(TLayoutArquivo::laCNAB240),
                                                  {.on = QDate(2027, 1, 20), .occurrence = u"17"_s, .feeCents = 250, .creditDays = 1});
    // The movement code stands at 16 in both lines of a title and is changed in both, so that the
    // pair still agrees.
    bankreturns::put(back[6], 16, u"88"_s);  // the third title's T and U
    bankreturns::put(back[7], 16, u"88"_s);
    ASSERT_EQ(bankreturns::cnab240ReturnFaults(back), QStringList());
    QTemporaryDir dir;
    const QString file = writeFile(dir, u"cbb.ret"_s, back);
    const ReturnRun run = BankReturn(hub()).writeOffFile(u"001 - BANCO DO BRASIL"_s, file, kAccounts);
    const QString memo = run.memo.join(u'\n');
    EXPECT_TRUE(run.unread.isEmpty()) << qPrintable(run.unread);
    // The filtered list is compared whole, so a third title settled or one settled twice would
    // fail as well as one missing.
    EXPECT_EQ(run.memo.filter(u" Localizado "_s), (QStringList{u" Localizado 101"_s, u" Localizado 102"_s})) << qPrintable(memo);
    EXPECT_TRUE(run.memo.contains(u" Ocorrencia 88 desconhecida 103 nada baixado"_s)) << qPrintable(memo);
    EXPECT_EQ(rows(u"select numerodocumento,tipo from recpag where documento like 'VN-%' order by recno"_s),
              (QStringList{u"101|4"_s, u"102|4"_s, u"103|2"_s}));
    // Credited a day after the payment of 20/01, hence the 21st. The title under code 88 brings no
    // fee row.
    EXPECT_EQ(rows(u"select datapagamento,valorprevisto from recpag where tipo='3'"_s),
              (QStringList{u"21/01/27|2,5"_s, u"21/01/27|2,5"_s}));
    const QStringList before = ledger();
    const ReturnRun again = BankReturn(hub()).writeOffFile(u"001 - BANCO DO BRASIL"_s, file, kAccounts);
    // Two and not three: 103 was left open the first time, so the second reading has nothing to
    // call settled.
    EXPECT_EQ(again.memo.filter(u" ja baixado "_s).size(), 2) << qPrintable(again.memo.join(u'\n'));
    EXPECT_EQ(ledger(), before);
}

// A CNAB 240 return of a liquidation (06), an entry confirmation (02) and
// the bank's debit of a tariff (28): the payment settles its title, the
// confirmation is named with its code and meaning, the tariff is one fee
// row on the credit day; the same file read again writes nothing.
TEST_F(BankReturnTest, BancoDoBrasil240NamesEveryMovementAndBooksTheTariffOnce)
{
    bbAccount();
    for (int i = 1; i <= 3; ++i)
        receivable(QString::number(100 + i), 100.0 * i, u"2"_s, u"BB LOJA"_s);
    QStringList back = bankreturns::bb240ReturnOf(bbRemittance(TLayoutArquivo::laCNAB240),
                                                  {.on = QDate(2027, 1, 20), .creditDays = 1});
    for (int at : {4, 5})
        bankreturns::put(back[at], 16, u"02"_s);
    for (int at : {6, 7})
        bankreturns::put(back[at], 16, u"28"_s);
    // The tariff goes into the T line at 199, as fifteen digits of cents: 250 is 2,50.
    bankreturns::put(back[6], 199, bankreturns::zeros(250, 15));
    for (int at : {5, 7})   // nothing paid under those
        for (int field : {78, 93})
            bankreturns::put(back[at], field, bankreturns::zeros(0, 15));
    ASSERT_EQ(bankreturns::cnab240ReturnFaults(back), QStringList());
    QTemporaryDir dir;
    const QString file = writeFile(dir, u"cbb.ret"_s, back);
    const ReturnRun run = BankReturn(hub()).writeOffFile(u"001 - BANCO DO BRASIL"_s, file, kAccounts);
    const QString memo = run.memo.join(u'\n');
    EXPECT_TRUE(run.unread.isEmpty()) << qPrintable(run.unread);
    EXPECT_EQ(run.memo.filter(u" Localizado "_s), QStringList{u" Localizado 101"_s}) << qPrintable(memo);
    EXPECT_TRUE(run.memo.contains(u" Ocorrencia 02 (Entrada Confirmada) 102 nada baixado"_s)) << qPrintable(memo);
    EXPECT_TRUE(run.memo.contains(u" Ocorrencia 28 (Débito de Tarifas/Custas) 103: tarifa de 2,50 lançada em 21/01/2027"_s))
        << qPrintable(memo);
    EXPECT_EQ(rows(u"select numerodocumento,tipo from recpag where documento like 'VN-%' order by recno"_s),
              (QStringList{u"101|4"_s, u"102|2"_s, u"103|2"_s}));
    // The number is as the bank writes it, with the seven digits of the agreement 1234567 ahead of
    // ten digits for 103. The row stands on the account the file names and takes its plan from
    // kAccounts. Title 101 was sent without a fee and brings no row of this type. Title 103 itself
    // stays open, since a tariff charged on it is no payment.
    EXPECT_EQ(rows(u"select numerodocumento,datapagamento,valorprevisto,clienteconta,custosecundario from recpag where tipo='3'"_s),
              QStringList{u"12345670000000103|21/01/27|2,5|BB LOJA|TARIFAS"_s});
    const QStringList before = ledger();
    const ReturnRun again = BankReturn(hub()).writeOffFile(u"001 - BANCO DO BRASIL"_s, file, kAccounts);
    // Title 103 is still open at the second reading, so its state cannot tell that the tariff was
    // booked; the memo has to say so all the same.
    EXPECT_TRUE(again.memo.contains(u" Ocorrencia 28 (Débito de Tarifas/Custas) 103: tarifa de 2,50 já lançada"_s))
        << qPrintable(again.memo.join(u'\n'));
    EXPECT_EQ(ledger(), before);
}

// One payment settles one debt: the line's own, of its account and its
// company, paid to the cent as the title with its interest less its
// discount and rebate, or none.
TEST_F(BankReturnTest, APaymentSettlesTheTitleItNamesAndNoOther)
{
    // What is due is title plus interest less discount and rebate; the fee is no part of it, hence
    // 100,00 + 99,99 = 199,99. Amounts that agree are not enough: 100,00 + 15,00 - 20,00 - 90,00
    // is exactly the 5,00 paid, yet the deductions exceed the title. Likewise 100,00 of interest
    // on 100,00 is refused although 200,00 was paid. The nines are the largest amount thirteen
    // digits hold.
    const struct {
        const char* label;
        std::vector<std::tuple<const char*, double, const char*, const char*>> titles;  // number, value, account, company
        QString line;
        const char* memo;
        const char* settled;  // the titles settled afterwards, "account:number"
        // Blank for the Bradesco lines, which name their account themselves.
        QString picked = {};  // the account picked for "Brasil"
    } cases[] = {
        {"two companies each with a title 7777", {{"7777", 25, "BRADESCO", "LOJA"}, {"7777", 25, "BRADESCO 02", "FILIAL"}},
         bradescoLine(u"7777"_s, 2500, 2500, 0, 0), " Localizado 7777", "BRADESCO:7777"},
        {"a title of the account's number but of another company", {{"7777", 25, "BRADESCO", "FILIAL"}},
         bradescoLine(u"7777"_s, 2500, 2500, 0, 0), " Nao encontrado 7777", ""},
        {"two open titles of one number on the line's account", {{"7777", 25, "BRADESCO", "LOJA"}, {"07777", 25, "BRADESCO", "LOJA"}},
         bradescoLine(u"7777"_s, 2500, 2500, 0, 0), " Mais de um titulo 7777 nada baixado", ""},
        {"a 999,00 title paid 30,00", {{"999", 999, "BRADESCO", "LOJA"}}, bradescoLine(u"999"_s, 3000, 3000, 0, 0),
         " Valor Pago 30,00<>999,00 999 nada baixado", ""},
        {"a fee and interest of 100,00 do not explain 100,00 paid on a 100,00 title", {{"888", 100, "BRADESCO", "LOJA"}},
         bradescoLine(u"888"_s, 10000, 10000, 9999, 9999), " Valor Pago 100,00<>199,99 888 nada baixado", ""},
        {"a cent short of title and interest", {{"888", 100, "BRADESCO", "LOJA"}}, bradescoLine(u"888"_s, 10000, 10149, 0, 150),
         " Valor Pago 101,49<>101,50 888 nada baixado", ""},
        {"less its discount and rebate", {{"888", 100, "BRADESCO", "LOJA"}},
         bradescoLine(u"888"_s, 10000, 9450, 0, 150, u"01234"_s, u"0005678"_s, 200, 500), " Localizado 888", "BRADESCO:888"},
        {"a discount and rebate beyond the title", {{"888", 100, "BRADESCO", "LOJA"}},
         bradescoLine(u"888"_s, 10000, 500, 0, 1500, u"01234"_s, u"0005678"_s, 2000, 9000),
         " Desconto ou Abatimento maior que o titulo 888 nada baixado", ""},
        {"fee and interest of nines", {{"999", 999, "BRADESCO", "LOJA"}},
         bradescoLine(u"999"_s, 99900, 99900, Q_INT64_C(9999999999999), Q_INT64_C(9999999999999)),
         " Tarifa ou Juros igual ou maior que o titulo 999 nada baixado", ""},
        {"a fee as large as the title", {{"888", 100, "BRADESCO", "LOJA"}}, bradescoLine(u"888"_s, 10000, 10000, 10000, 0),
         " Tarifa ou Juros igual ou maior que o titulo 888 nada baixado", ""},
        {"interest as large as the title", {{"888", 100, "BRADESCO", "LOJA"}}, bradescoLine(u"888"_s, 10000, 20000, 0, 10000),
         " Tarifa ou Juros igual ou maior que o titulo 888 nada baixado", ""},
        {"Banco do Brasil: the picked account's title, not the other company's", {{"555", 999, "BANCO 1", "LOJA"}, {"555", 30, "BB 02", "FILIAL"}},
         brasilLine(u"06"_s, u"555"_s, u"15032024"_s, 0, 0), " Localizado 555", "BB 02:555", u"BB 02"_s},
        {"an account the register does not hold", {{"555", 30, "BB 02", "FILIAL"}},
         brasilLine(u"06"_s, u"555"_s, u"15032024"_s, 0, 0), " Conta nao encontrada BB 09 555", "", u"BB 09"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The cases use the numbers 7777, 888, 999 and 555 again; a title left over from one would
        // be a second match in the next.
        clear({u"recpag"_s});
        for (const auto& [number, value, account, company] : c.titles)
            receivable(QLatin1String(number), value, u"2"_s, QLatin1String(account), QLatin1String(company));
        // The beginning of the line tells the layouts apart: bradescoLine() starts with 102 and
        // brasilLine() with 0001. A Bradesco line still needs its header and trailer around it,
        // while a "Brasil" line serves as a file by itself.
        const bool bradesco = c.line.startsWith(u"102"_s);
        const QStringList memo = bradesco ? writeOff(ReturnLayout::Bradesco, bradescoFile({c.line}))
                                          : writeOff(ReturnLayout::Brasil, {c.line}, pickedFor(c.picked));
        EXPECT_TRUE(memo.contains(QString::fromUtf8(c.memo))) << qPrintable(memo.join(u'\n'));
        // Account and number are compared together, so settling the other company's title of the
        // same number fails. More than one settled title would show as a list with commas.
        EXPECT_EQ(rows(u"select concat(clienteconta,':',numerodocumento) from recpag where tipo='4' and documento like 'VN-%'"_s)
                      .join(u','),
                  QString::fromUtf8(c.settled));
        // An empty settled text means the line was refused, and then its fee and interest are left
        // out with it: a refusal covers the whole line.
        if (*c.settled == 0)
            EXPECT_EQ(value(u"select count(*) from recpag where documento like 'DC-%'"_s), u"0"_s) << "no fee or interest row";
    }
}

// A payment less its discount and rebate receives the title for what was
// paid for it: the title and its interest row make what the payer paid,
// whichever bank's file brings it.
TEST_F(BankReturnTest, ADiscountedPaymentBooksWhatThePayerPaid)
{
    bbAccount();
    // A title of 100,00 with 1,50 of interest, 5,00 of discount and 2,00
    // of rebate: 94,50 paid.
    const bankreturns::Paid paid{.on = QDate(2024, 3, 15), .interestCents = 150, .paidCents = 9450};
    QStringList bb400 = bankreturns::bbReturnOf(bbRemittance(TLayoutArquivo::laCNAB400, 1), paid);
    // CNAB 400 has the rebate first, at 228, and the discount after it, at 241, each in thirteen
    // digits.
    bankreturns::put(bb400[1], 228, bankreturns::cents13(200));
    bankreturns::put(bb400[1], 241, bankreturns::cents13(500));
    ASSERT_EQ(bankreturns::cnab400ReturnFaults(bb400, u"001"_s), QStringList());
    QStringList bb240 = bankreturns::bb240ReturnOf(bbRemittance(TLayoutArquivo::laCNAB240, 1), paid);
    // CNAB 240 has them the other way round and in the U line, bb240[3]: the discount at 33, the
    // rebate at 48, each in fifteen digits.
    bankreturns::put(bb240[3], 33, bankreturns::zeros(500, 15));
    bankreturns::put(bb240[3], 48, bankreturns::zeros(200, 15));
    ASSERT_EQ(bankreturns::cnab240ReturnFaults(bb240), QStringList());
    const QStringList bradesco = bradescoFile({bradescoLine(u"101"_s, 10000, 9450, 0, 150, u"01234"_s, u"0005678"_s, 200, 500)});
    // One payment told in three files and read through four choices. Bradesco's file goes in
    // twice, once by the write-off's own layout and once by the bank's rules, and both ways must
    // book the same.
    const struct {
        const char* label;
        QString choice;
        QStringList file;
        QString account;
    } cases[] = {{"Bradesco's layout", u"Bradesco"_s, bradesco, u"BRADESCO"_s},
                 {"bank 237", u"237 - BRADESCO"_s, bradesco, u"BRADESCO"_s},
                 {"bank 001, CNAB 400", u"001 - BANCO DO BRASIL"_s, bb400, u"BB LOJA"_s},
                 {"bank 001, CNAB 240", u"001 - BANCO DO BRASIL"_s, bb240, u"BB LOJA"_s}};
    QTemporaryDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        clear({u"recpag"_s});
        receivable(u"101"_s, 100, u"2"_s, c.account);
        const ReturnRun run = BankReturn(hub()).writeOffFile(c.choice, writeFile(dir, u"desconto.ret"_s, c.file), kAccounts);
        EXPECT_TRUE(run.memo.contains(u" Localizado 101"_s)) << qPrintable(run.unread + run.memo.join(u'\n'));
        // The title keeps its expected 100 and is received at 100 - 5 - 2 = 93. Booking the 94,50
        // on the title and the interest row besides would count the 1,50 twice. No fee was
        // charged, so no third row appears.
        EXPECT_EQ(rows(u"select left(documento,3),tipo,valorprevisto,valorreal from recpag order by recno"_s),
                  (QStringList{u"VN-|4|100|93"_s, u"DC-|4|1,5|1,5"_s}))
            << "the title received less 5,00 and 2,00, its interest row 1,50: 94,50";
    }
}

// A title whose fine the account projected (100,00 written as 102,50) went
// to the bank at its own amount: paid with 3,00 of fine and interest, it is
// received at 100,00 and the bank's charges are its interest row, 103,00 in
// all, as the bank credited.
TEST_F(BankReturnTest, AProjectedTitleIsReceivedAtItsOwnAmount)
{
    // The "Brasil" line has no amount paid to compare with, so the own amount has to come from the
    // ledger. Bradesco's line is checked as well: 103,00 agrees with 100,00 + 3,00, while starting
    // from the projected 102,50 would ask for 105,50 and refuse the payment.
    const struct {
        const char* label;
        QString choice;
        QStringList file;
        QString account;
    } cases[] = {{"Banco do Brasil, no amount paid in the line", u"Brasil"_s,
                  {brasilLine(u"06"_s, u"101"_s, u"15032024"_s, 0, 300)}, u"BANCO 1"_s},
                 {"Bradesco, the amount paid checked", u"Bradesco"_s,
                  bradescoFile({bradescoLine(u"101"_s, 10000, 10300, 0, 300)}), u"BRADESCO"_s}};
    QTemporaryDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        clear({u"recpag"_s});
        receivable(u"101"_s, 102.5, u"2"_s, c.account);
        // The own amount travels in the history text, as the note projectionNote() writes for 100
        // and 102,50. Here it follows the word "Venda", so it has to be found behind other text.
        run(u"update recpag set historico="_s + hub().ZivaraRede.quote(u"Venda"_s + projectionNote(100, 102.5)));
        const ReturnRun run = BankReturn(hub()).writeOffFile(c.choice, writeFile(dir, u"projetada.ret"_s, c.file), pickedFor(c.account));
        EXPECT_TRUE(run.memo.contains(u" Localizado 101"_s)) << qPrintable(run.unread + run.memo.join(u'\n'));
        // The projected 102,5 stays as the value expected; what was received is 100, with the 3 in
        // a row of its own.
        EXPECT_EQ(rows(u"select left(documento,3),tipo,valorprevisto,valorreal from recpag order by recno"_s),
                  (QStringList{u"VN-|4|102,5|100"_s, u"DC-|4|3|3"_s}));
    }
}

// Banco do Brasil's numbers settle the title of the number the ledger
// carries: without the agreement the wallets 16 to 18 write before it (six
// digits, or four after two zeros) and without the check digit of CNAB 240's
// eleven digits, which never settles a title of that number and digit.
TEST_F(BankReturnTest, BancoDoBrasilNumbersLeaveTheirAgreementAndCheckDigit)
{
    bbAccount();
    const bankreturns::Paid paid{.on = QDate(2024, 3, 15), .creditDays = 1};
    QStringList eleven = bankreturns::bb240ReturnOf(bbRemittance(TLayoutArquivo::laCNAB240, 1), paid);
    const QString digit = bankreturns::bbDigit(u"00000000101"_s);
    // The T line takes the number at 38 as eleven digits and the check digit, filled up with
    // blanks to the twenty columns of the field, so that the number before it can no longer be
    // told by the width alone.
    bankreturns::put(eleven[2], 38, (u"00000000101"_s + digit).leftJustified(20));
    const struct {
        const char* label;
        QStringList file;
    } cases[] = {
        {"CNAB 400, agreement of six digits", bankreturns::bbReturnOf(bbRemittance(TLayoutArquivo::laCNAB400, 1, u"123456"_s), paid)},
        {"CNAB 400, agreement of four digits", bankreturns::bbReturnOf(bbRemittance(TLayoutArquivo::laCNAB400, 1, u"1234"_s), paid)},
        {"CNAB 240, eleven digits and their check digit", eleven},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The length of the first line tells which check applies: 400 columns for the one layout,
        // 240 for the other.
        ASSERT_EQ(c.file.front().size() == 400 ? bankreturns::cnab400ReturnFaults(c.file, u"001"_s)
                                               : bankreturns::cnab240ReturnFaults(c.file),
                  QStringList());
        clear({u"recpag"_s});
        receivable(u"101"_s, 100, u"2"_s, u"BB LOJA"_s);
        // With the digit left on, the CNAB 240 line would settle this title in place of 101. Both
        // are worth 100, so the comparison of amounts could not catch the mistake.
        receivable(u"101"_s + digit, 100, u"2"_s, u"BB LOJA"_s);  // another title, of the number and the digit
        const ReturnRun run = BankReturn(hub()).writeOffFile(u"001 - BANCO DO BRASIL"_s, writeFile(dir, u"bb.ret"_s, c.file), kAccounts);
        EXPECT_TRUE(run.memo.contains(u" Localizado 101"_s)) << qPrintable(run.unread + run.memo.join(u'\n'));
        EXPECT_EQ(rows(u"select numerodocumento,tipo from recpag where documento like 'VN-%' order by recno"_s),
                  (QStringList{u"101|4"_s, u"101"_s + digit + u"|2"_s}));
    }
}

// ------------------------------------------------------------ the ledger screen

namespace {

// The same write-off and the slips, worked from the ledger screen by its buttons and fields. Each
// test starts with two open titles of BETA, 1234 and 5678, on the account BB.
class LedgerBankSide : public RoutineTest<LedgerBankSide> {
public:
    static QString prefix() { return u"cprbanco"_s; }
    static QStringList tables()
    {
        return {u"recpag"_s, u"rateio"_s, u"configgr"_s, u"contador"_s, u"cliente"_s, u"fornec"_s, u"vendedor"_s,
                u"revenda"_s, u"indica"_s, u"conta"_s, u"formapag"_s, u"ccustop"_s, u"ccustos"_s, u"prisec"_s,
                u"atividad"_s, u"tmp\\marca"_s, u"tmp\\arqdistr"_s, u"tmp\\empresav"_s, u"tmp\\boleto"_s};
    }

protected:
    void SetUp() override
    {
        RoutineTest::SetUp();
        clear({u"recpag"_s, u"cliente"_s});
        // The marks are kept in the temporary database and not in recpag, so clearing the ledger
        // does not remove them. One left over would narrow the slips to its row.
        exec(hub().Tmp, u"delete from marca"_s);
        hub().ListaDireitos = {u"cprverreceber"_s, u"cpralterarreceber"_s, u"financeirobaixamultipla"_s, u"cprverusuariologado"_s};
        hub().setSetting(u"DataDisplay"_s, QDate::currentDate().toString(u"dd/MM/yyyy"_s));
        // These are the names the automatic tab starts with: the tab test finds TARIFAS in its
        // field without typing it.
        run(u"update configgr set BaixaCentroResultadoTarifa='ADM',BaixaPlanoContaTarifa='TARIFAS',"
            "BaixaCentroResultadoJuros='FIN',BaixaPlanoContaJuros='JUROS'"_s);
        // The billing address differs from the customer's own, and the slips must carry the
        // former: Caixa Postal 9 in Sumaré, not Rua 1 in Campinas.
        run(u"insert into cliente (fantasia,nome,cgc,cpf,endereco,bairro,cidade,uf,cep,enderecocob,bairrocob,cidadecob,ufcob,"
            "cepcob) values ('BETA','Beta Comércio Ltda','12345678/0001-95','','Rua 1','Centro','Campinas','SP','13000-000',"
            "'Caixa Postal 9','Centro','Sumaré','SP','13170-000')"_s);
        run(u"delete from conta"_s);
        run(u"insert into conta (clienteconta,agencia,numeroconta,empresa) values ('BB','0001-X','00056789-0','LOJA')"_s);
        for (const char* n : {"1234", "5678"})
            run(u"insert into recpag (empresa,tipo,documento,datadocumento,datavencimento,valorprevisto,tipolancamento,"
                "conciliado,cliente,clienteconta,numerodocumento,nf) values ('LOJA','2','VN-%1','2024-03-01','2024-04-01',100,"
                "'NORMAL','NÃO','BETA','BB','%1','77')"_s.arg(QLatin1String(n)));
    }
    // Works a button through the focus and the space bar, without the mouse. With a null button
    // the ASSERT leaves this function alone, not the test that called it, and the failure is still
    // recorded.
    static void press(QWidget* button)
    {
        ASSERT_NE(button, nullptr);
        button->setFocus();
        QTest::keyClick(button, Qt::Key_Space);
    }
};

} // namespace

TEST_F(LedgerBankSide, AutomaticWriteOffTabReadsTheFileAndReports)
{
    // 5678 moves to a second account, so that the file names two titles while the account picked
    // holds one of them.
    run(u"insert into conta (clienteconta,agencia,numeroconta,empresa) values ('BB 2','0002','00011111-1','LOJA')"_s);
    run(u"update recpag set clienteconta='BB 2' where documento='VN-5678'"_s);
    // The QPointer turns null if closing the screen already destroys it, and the delete at the end
    // of the test then does nothing.
    QPointer<finance::internal::TCprContas> s = new finance::internal::TCprContas(hub());
    ASSERT_TRUE(s->abrirModo(u"Receber"_s));
    s->resize(1024, 768);
    s->show();
    press(s->findChild<shell::VerbBar*>(u"PnIconis"_s)->button(u"BaixaMultipla"_s));
    auto* pages = s->findChild<QTabWidget*>(u"PgBaixa"_s);
    ASSERT_TRUE(pages);
    EXPECT_EQ(pages->currentIndex(), 0);
    pages->setCurrentIndex(1);
    EXPECT_EQ(s->findChild<QLineEdit*>(u"EdTarifaPlano"_s)->text(), u"TARIFAS"_s) << "from the configuration";
    auto* account = s->findChild<QComboBox*>(u"CbContaBaixa"_s);
    ASSERT_TRUE(account);
    EXPECT_TRUE(account->isVisible()) << "\"Brasil\" asks for its account";
    keepPicture(s, u"baixa-automatica.png"_s);
    {
        // The answer is laid ready before the press, as the box comes up during it. The braces end
        // the script with this one box.
        BoxAnswers boxes({"OK"});
        press(s->findChild<QPushButton*>(u"SigaBaixaAutomatica"_s));
        EXPECT_EQ(boxes.texts, QStringList{u"ana necessário definir o arquivo para leitura !!!"_s});
    }
    QTemporaryDir dir;
    const QString file = writeFile(dir, u"retorno.ret"_s,
                                   {brasilLine(u"06"_s, u"1234"_s, u"15032024"_s, 0, 0), brasilLine(u"06"_s, u"5678"_s, u"15032024"_s, 0, 0)});
    // The file is queued before the button that asks for it, for the same reason.
    ui::FileDialogScript::queue(file);
    press(s->findChild<QPushButton*>(u"ImLocalRetornoBanco"_s));
    EXPECT_EQ(s->findChild<QLineEdit*>(u"EdArquivoBanco"_s)->text(), file);
    {
        // No account picked: asked for, nothing read.
        BoxAnswers boxes({"OK"});
        press(s->findChild<QPushButton*>(u"SigaBaixaAutomatica"_s));
        EXPECT_EQ(boxes.texts,
                  QStringList{u"ana o layout Brasil não diz a conta dos títulos: escolha a Conta Corrente do retorno em Baixa Automática !!!"_s});
        // The refusal leaves the focus on the field still to be filled, so the user can pick the
        // account at once.
        EXPECT_EQ(s->focusWidget(), account);
    }
    EXPECT_EQ(rows(u"select numerodocumento,tipo from recpag order by recno"_s), (QStringList{u"1234|2"_s, u"5678|2"_s}));
    account->setFocus();
    // Stops at the last entry at the latest: a missing account then fails the check below instead
    // of looping for ever.
    while (account->currentText() != u"BB"_s && account->currentIndex() < account->count() - 1)
        QTest::keyClick(account, Qt::Key_Down);
    ASSERT_EQ(account->currentText(), u"BB"_s);
    press(s->findChild<QPushButton*>(u"SigaBaixaAutomatica"_s));
    // A file that was read turns the tabs to the report by itself; the two refusals before it did
    // not get that far.
    EXPECT_EQ(pages->currentWidget()->objectName(), u"PgRelatorioBaixa"_s);
    const QString report = s->findChild<QPlainTextEdit*>(u"MeBaixaMultipla"_s)->toPlainText();
    EXPECT_TRUE(report.contains(u" Localizado 1234"_s)) << qPrintable(report);
    EXPECT_TRUE(report.contains(u" Nao encontrado 5678"_s)) << "of another account: " << qPrintable(report);
    keepPicture(s, u"baixa-automatica-relatorio.png"_s);
    EXPECT_EQ(rows(u"select numerodocumento,tipo from recpag order by recno"_s), (QStringList{u"1234|4"_s, u"5678|2"_s}));
    // The list of open receivables has lost the settled row, with no Refresh.
    EXPECT_FALSE(s->dados().RecPag.locate(u"NumeroDocumento"_s, {u"1234"_s}));
    EXPECT_TRUE(s->dados().RecPag.locate(u"NumeroDocumento"_s, {u"5678"_s}));
    EXPECT_TRUE(s->windowTitle().contains(u"1 Eventos"_s)) << qPrintable(s->windowTitle());
    s->close();
    delete s;
}

// The returns of both banks, by keys: Banco do Brasil's (CBR643) through
// the bank's rules, Bradesco's through the write-off's own layout.
TEST_F(LedgerBankSide, TheBanksReturnsByKeys)
{
    run(u"insert into conta (clienteconta,agencia,numeroconta,empresa,cpfcnpj) values "
        "('BB LOJA','1234','12345-6','LOJA','12.345.678/0001-95'),('BRADESCO','01234','0005678-9','LOJA','12.345.678/0001-95')"_s);
    // 101 and 102 are the titles of the test remittance and 888 is the one the Bradesco line
    // names. The two titles of the fixture, on the account BB, stay out of both files.
    for (const auto& [number, value, account] :
         {std::tuple{"101", 100, "BB LOJA"}, std::tuple{"102", 200, "BB LOJA"}, std::tuple{"888", 100, "BRADESCO"}})
        run(u"insert into recpag (empresa,tipo,documento,datadocumento,datavencimento,valorprevisto,tipolancamento,"
            "conciliado,cliente,clienteconta,numerodocumento) values ('LOJA','2','VN-%1','2027-01-01','2027-01-15',%2,"
            "'NORMAL','NÃO','BETA','%3','%1')"_s.arg(QLatin1String(number)).arg(value).arg(QLatin1String(account)));
    QTemporaryDir dir;
    const QStringList bb = bankreturns::bbReturnOf(bbRemittance(TLayoutArquivo::laCNAB400, 2),
                                                   {.on = QDate(2027, 1, 20), .feeCents = 250, .creditDays = 1});
    ASSERT_EQ(bankreturns::cnab400ReturnFaults(bb, u"001"_s), QStringList());
    // The second file is meant to be refused: its fee and its interest are each as large as the
    // title of 100,00. The rows added to the ledger then come from the first file alone.
    const struct {
        QString bank, file;
    } reads[] = {{u"001 - BANCO DO BRASIL"_s, writeFile(dir, u"bb.ret"_s, bb)},
                 {u"Bradesco"_s, writeFile(dir, u"bradesco.ret"_s, bradescoFile({bradescoLine(u"888"_s, 10000, 10000, 10000, 10000)}))}};
    QStringList reports;
    QPointer<finance::internal::TCprContas> s = new finance::internal::TCprContas(hub());
    ASSERT_TRUE(s->abrirModo(u"Receber"_s));
    s->resize(1024, 768);
    s->show();
    // Both files go through the same screen, so the second round also shows that the bank and file
    // chosen in the first do not stay behind.
    for (const auto& r : reads) {
        SCOPED_TRACE(r.bank.toStdString());
        press(s->findChild<shell::VerbBar*>(u"PnIconis"_s)->button(u"BaixaMultipla"_s));
        auto* pages = s->findChild<QTabWidget*>(u"PgBaixa"_s);
        ASSERT_TRUE(pages);
        // Set anew in each round, since the first reading leaves the tabs on the report.
        pages->setCurrentWidget(s->findChild<QWidget*>(u"PgBaixaAutomatica"_s));
        auto* bank = s->findChild<QComboBox*>(u"CbBancoBaixa"_s);
        bank->setFocus();
        // The loop below steps downwards only, so it has to start from the top: in the second
        // round the box stands on the entry chosen before, and one above it would be missed.
        QTest::keyClick(bank, Qt::Key_Home);
        while (bank->currentText() != r.bank && bank->currentIndex() < bank->count() - 1)
            QTest::keyClick(bank, Qt::Key_Down);
        ASSERT_EQ(bank->currentText(), r.bank);
        EXPECT_FALSE(s->findChild<QComboBox*>(u"CbContaBaixa"_s)->isVisible()) << "the file names its account";
        ui::FileDialogScript::queue(r.file);
        press(s->findChild<QPushButton*>(u"ImLocalRetornoBanco"_s));
        press(s->findChild<QPushButton*>(u"SigaBaixaAutomatica"_s));
        // Taken at once, because both rounds report into the same field.
        reports << s->findChild<QPlainTextEdit*>(u"MeBaixaMultipla"_s)->toPlainText();
    }
    ASSERT_EQ(reports.size(), 2);
    EXPECT_TRUE(reports[0].contains(u"101   20/01/2027    2,50    0,00"_s)) << qPrintable(reports[0]);
    EXPECT_TRUE(reports[0].contains(u" Localizado 101"_s) && reports[0].contains(u" Localizado 102"_s)) << qPrintable(reports[0]);
    EXPECT_TRUE(reports[1].contains(u" Tarifa ou Juros igual ou maior que o titulo 888 nada baixado"_s)) << qPrintable(reports[1]);
    EXPECT_EQ(rows(u"select numerodocumento,tipo from recpag where numerodocumento in ('101','102','888') order by recno"_s),
              (QStringList{u"101|4"_s, u"102|4"_s, u"888|2"_s}));
    // The numbers are the agreement 1234567 and ten digits for the title. No row of type 4
    // appears, since the first file brings no interest.
    EXPECT_EQ(rows(u"select tipo,datapagamento,valorprevisto,numerodocumento from recpag where documento like 'DC-%' order by recno"_s),
              (QStringList{u"3|21/01/27|2,5|12345670000000101"_s, u"3|21/01/27|2,5|12345670000000102"_s}))
        << "the fee rows of 101 and 102, of the credit's day; none for 888";
    s->close();
    delete s;
}

TEST_F(LedgerBankSide, SlipsOfTheListedOrMarkedRows)
{
    QPointer<finance::internal::TCprContas> s = new finance::internal::TCprContas(hub());
    ASSERT_TRUE(s->abrirModo(u"Receber"_s));
    QStringList handed;
    // Takes the place of the slip screen's opener, so the button hands its request to the test.
    // The temporary table is read inside the opener, at the moment the real screen would find it.
    // Rows go into handed first and the arguments last, which is why "Lote" closes the list.
    shell::Screens::registerOpener(finance::screens::BoletoMostrar, [&](const shell::ScreenRequest& r) {
        db::Query q(&hub().Tmp);
        ASSERT_TRUE(q.open(u"select documento,nf,numerodocumento,complemento from boleto order by documento"_s));
        for (q.first(); !q.eof(); q.next())
            handed << q.textOf(u"documento"_s) + u'|' + q.textOf(u"nf"_s) + u'|' + q.textOf(u"numerodocumento"_s) + u'|'
                          + q.textOf(u"complemento"_s);
        handed << r.args.join(u',');
    });
    press(s->findChild<shell::VerbBar*>(u"PnIconis"_s)->button(u"BtBoleto"_s));
    // The text for the payer: name, short name and CNPJ, then the billing address. The CNPJ is
    // stored as 12345678/0001-95 and comes out with its dots.
    const QString block = u"Beta Comércio Ltda (BETA)   CNPJ:12.345.678/0001-95\r\nCaixa Postal 9 Centro\r\nSumaré - SP - Cep:13170-000"_s;
    EXPECT_EQ(handed, (QStringList{u"VN-1234|77|1234|"_s + block, u"VN-5678|77|5678|"_s + block, u"Lote"_s}));
    // With a mark, only the marked row.
    exec(hub().Tmp, u"insert into marca (marca) values ('"_s + value(u"select recno from recpag where documento='VN-5678'"_s) + u"')"_s);
    // Leaves the second press to be judged by itself: one row and the arguments make two entries.
    // Rows of the first press still in the table would make it more.
    handed.clear();
    press(s->findChild<shell::VerbBar*>(u"PnIconis"_s)->button(u"BtBoleto"_s));
    // Puts the program's own openers back. The test's opener holds a reference to handed and must
    // not outlive it, so this comes before the ASSERT, which could end the test early.
    finance::registerScreens();
    ASSERT_EQ(handed.size(), 2);
    EXPECT_TRUE(handed[0].startsWith(u"VN-5678|"_s));
    s->close();
    delete s;
}
