// The automatic write-off of the banks' return files.
#include "routine_fixture.h"
#include "finance/slips/bankreturn.h"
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
// rest blank. The agency heads the line (its digit at 5), the account
// follows it (6-13, its digit at 14), and the amount paid is at 151-163.
QString brasilLine(const QString& occurrence, const QString& number, const QString& date, int paid, int fee, int interest,
                   const QString& agency = u"0001"_s, const QString& account = u"00056789"_s)
{
    QString line(400, u' ');
    const auto put = [&](int from, const QString& text) { line.replace(from - 1, text.size(), text); };
    put(1, agency);
    put(5, u"X"_s);
    put(6, account);
    put(14, u"0"_s);
    put(20, occurrence);
    put(27, u"000000000000"_s + number.rightJustified(8, u'0'));
    put(107, date);
    put(151, QString::number(paid).rightJustified(13, u'0'));
    put(164, QString::number(fee).rightJustified(10, u'0'));
    put(176, QString::number(interest).rightJustified(10, u'0'));
    return line;
}

// A detail of Bradesco's CNAB 400 return: the assignor's CNPJ, its agency
// and account, the slip's number, its value, what was paid, the fee and the
// interest, paid on 15/03/24.
QString bradescoLine(const QString& number, qint64 value, qint64 paid, qint64 fee, qint64 interest,
                     const QString& agency = u"01234"_s, const QString& account = u"0005678"_s)
{
    QString line(400, u' ');
    const auto put = [&](int from, const QString& text) { line.replace(from - 1, text.size(), text); };
    const auto cents = [](qint64 v) { return QString::number(v).rightJustified(13, u'0'); };
    put(1, u"102"_s);
    put(4, u"12345678000195000"_s);
    put(21, u"0009"_s + agency + account + u"9"_s);
    put(71, u"00"_s + number.rightJustified(9, u'0') + u"P"_s);
    put(108, u"906150324"_s);
    put(153, cents(value));
    put(176, cents(fee));
    put(254, cents(paid));
    put(267, cents(interest));
    put(296, u"150324"_s);
    return line;
}

// The CNAB 400 return of Bradesco as its layout describes it: lines of 400
// characters, a header "02RETORNO01COBRANCA" with the bank's code at 77-79,
// details of kind "1", a trailer "9" closing the file, and the record's
// sequence at 395-400 counting from 1.
QString cnab400Fault(const QStringList& lines)
{
    if (lines.size() < 2)
        return u"no header and trailer"_s;
    for (int i = 0; i < lines.size(); ++i) {
        const QString& l = lines[i];
        if (l.size() != 400)
            return u"line %1 has %2 columns"_s.arg(i + 1).arg(l.size());
        if (l.mid(394, 6) != QString::number(i + 1).rightJustified(6, u'0'))
            return u"line %1 has sequence %2"_s.arg(i + 1).arg(l.mid(394, 6));
        const QChar kind = l.at(0);
        if (i == 0 && (!l.startsWith(u"02RETORNO01COBRANCA"_s) || l.mid(76, 3) != u"237"_s))
            return u"bad header"_s;
        if (i == lines.size() - 1 && (kind != u'9' || l.mid(4, 3) != u"237"_s))
            return u"bad trailer"_s;
        if (i > 0 && i < lines.size() - 1 && kind != u'1')
            return u"line %1 is not a detail"_s.arg(i + 1);
    }
    return {};
}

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

const ReturnAccounts kAccounts{u"ADM"_s, u"TARIFAS"_s, u"FIN"_s, u"JUROS"_s};

} // namespace

TEST(BankReturnLines, FieldsOfBothLayouts)
{
    const auto brasil = readReturnLine(ReturnLayout::Brasil, brasilLine(u"06"_s, u"1234"_s, u"15032024"_s, 10150, 250, 150));
    ASSERT_TRUE(brasil);
    EXPECT_EQ(brasil->bankNumber, u"1234"_s);
    EXPECT_EQ(brasil->numberField, u"00000000000000001234"_s);
    EXPECT_EQ(brasil->paid, QDate(2024, 3, 15));
    EXPECT_DOUBLE_EQ(brasil->fee, 2.5);
    EXPECT_DOUBLE_EQ(brasil->interest, 1.5);
    EXPECT_DOUBLE_EQ(brasil->amountPaid, 101.5);
    EXPECT_EQ(brasil->agency + u'-' + brasil->agencyDigit + u' ' + brasil->account + u'-' + brasil->accountDigit, u"1-X 56789-0"_s);
    // Lines the write-off leaves alone.
    EXPECT_FALSE(readReturnLine(ReturnLayout::Brasil, brasilLine(u"02"_s, u"1234"_s, u"15032024"_s, 0, 0, 0)));
    EXPECT_FALSE(readReturnLine(ReturnLayout::Brasil, brasilLine(u"06"_s, u"1234"_s, u"15032024"_s, 0, 0, 0, u"0000"_s)));
    EXPECT_FALSE(readReturnLine(ReturnLayout::Brasil, brasilLine(u"06"_s, u"1234"_s, u"15032024"_s, 0, 0, 0, u"AB12"_s)));

    const QStringList file = fixtureLines(u"bradesco_return.ret"_s);
    ASSERT_EQ(cnab400Fault(file), QString());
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
    EXPECT_DOUBLE_EQ(read[0].amountPaid, 101.5) << "the amount paid at 254-266";
    EXPECT_DOUBLE_EQ(read[0].fee, 2.5) << "the collection fee at 176-188";
    EXPECT_DOUBLE_EQ(read[0].interest, 1.5) << "the late interest at 267-279";
    EXPECT_EQ(read[0].assignor + u' ' + read[0].agency + u' ' + read[0].account + u'-' + read[0].accountDigit,
              u"12345678000195 1234 5678-9"_s);
    EXPECT_EQ(read[1].bankNumber, u"777"_s);
    EXPECT_EQ(withoutLeadingZeros(u"00000000"_s), u"0"_s);
}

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
    static void receivable(const QString& numero, double value, const QString& tipo = u"2"_s,
                           const QString& account = u"BANCO 1"_s, const QString& company = u"LOJA"_s)
    {
        run(u"insert into recpag (documento,numerodocumento,cliente,empresa,clienteconta,tipo,tipolancamento,valorprevisto,"
            "datavencimento,conciliado) values ('VN-%1','%1','MARIA','%4','%5','%2','NORMAL',%3,'2024-03-10','NÃO')"_s
                .arg(numero, tipo)
                .arg(value)
                .arg(company, account));
    }
    static QStringList ledger()
    {
        return rows(u"select numerodocumento,tipo,datapagamento,valorreal,conciliado,custoprincipal,custosecundario,historico"
                    " from recpag order by recno"_s);
    }
    static QStringList writeOff(ReturnLayout layout, const QStringList& lines)
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"retorno.ret"_s);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(lines.join(u"\r\n"_s).toLatin1());
        f.close();
        return BankReturn(hub()).writeOff(layout, path, kAccounts);
    }
};

TEST_F(BankReturnTest, BrasilSettlesTheExactNumberOnceWithItsFeeAndInterest)
{
    receivable(u"00001234"_s, 100);
    receivable(u"12345"_s, 100);
    receivable(u"555"_s, 40);
    const QStringList file{brasilLine(u"06"_s, u"00001234"_s, u"15032024"_s, 10150, 250, 150),
                           brasilLine(u"17"_s, u"555"_s, u"16032024"_s, 4000, 0, 0),
                           brasilLine(u"06"_s, u"999"_s, u"16032024"_s, 1000, 0, 0)};
    const QStringList memo = writeOff(ReturnLayout::Brasil, file);
    EXPECT_TRUE(memo.contains(u" Localizado 1234"_s)) << qPrintable(memo.join(u'\n'));
    EXPECT_TRUE(memo.contains(u" Localizado 555"_s));
    EXPECT_TRUE(memo.contains(u" Nao encontrado 999"_s));
    const QStringList fee{u"00000000000000001234|3|10/03/24|2,5|SIM|ADM|TARIFAS|Tarifa Bancária lançada por Baixa Automática"_s};
    EXPECT_EQ(ledger(), (QStringList{u"00001234|4|15/03/24|100|SIM|||"_s, u"12345|2|||NÃO|||"_s,
                                     u"555|4|16/03/24|40|SIM|||"_s, fee.first(),
                                     u"00000000000000001234|4|10/03/24|1,5|SIM|FIN|JUROS|Juros pago por cliente lançada por Baixa Automática"_s}));
    // Fee and interest rows take two new own numbers.
    const QStringList own = rows(u"select documento from recpag where tipolancamento='NORMAL' and cliente='MARIA' "
                                 "and documento like 'DC-%' order by recno"_s);
    ASSERT_EQ(own.size(), 2);
    EXPECT_NE(own[0], own[1]);
    EXPECT_TRUE(audit(u"Baixa Banco Automática"_s).join(u'\n').contains(u" Localizado 1234"_s)) << "the memo audited";

    // The same file again writes nothing and says so.
    const QStringList before = ledger();
    const QStringList again = writeOff(ReturnLayout::Brasil, file);
    EXPECT_TRUE(again.contains(u" ja baixado 1234"_s)) << qPrintable(again.join(u'\n'));
    EXPECT_EQ(ledger(), before);
}

TEST_F(BankReturnTest, BradescoReadsTheCnabFile)
{
    receivable(u"1234"_s, 100, u"2"_s, u"BRADESCO"_s);
    receivable(u"0001234"_s, 90, u"2"_s, u"BRADESCO 02"_s, u"FILIAL"_s);  // the same number of another account: stays open
    receivable(u"777"_s, 60, u"2"_s, u"BRADESCO"_s);
    receivable(u"4321"_s, 80, u"2"_s, u"BRADESCO"_s);
    const QStringList memo = writeOff(ReturnLayout::Bradesco, fixtureLines(u"bradesco_return.ret"_s));
    EXPECT_TRUE(memo.contains(u" Localizado 1234"_s)) << qPrintable(memo.join(u'\n'));
    EXPECT_TRUE(memo.contains(u" Valor Pago 50,00<>60,00 777 nada baixado"_s)) << qPrintable(memo.join(u'\n'));
    EXPECT_EQ(rows(u"select numerodocumento,tipo,valorreal from recpag where tipolancamento='NORMAL' and documento like 'VN-%' "
                   "order by recno"_s),
              (QStringList{u"1234|4|100"_s, u"0001234|2|"_s, u"777|2|"_s, u"4321|2|"_s}));
    EXPECT_EQ(rows(u"select tipo,valorprevisto,numerodocumento from recpag where documento like 'DC-%' order by tipo"_s),
              (QStringList{u"3|2,5|000001234"_s, u"4|1,5|000001234"_s}));
}


// The write-off reads a bank's own return through the bank's rules: the
// return of bank 001 for the program's remittance settles its titles once;
// a file the choice does not read settles nothing and says why.
TEST_F(BankReturnTest, ABanksOwnReturnSettlesItsTitlesOnceThroughTheBanksRules)
{
    EXPECT_EQ(returnBanks(), (QStringList{u"001 - BANCO DO BRASIL"_s, u"104 - Caixa Econ. Federal"_s, u"237 - BRADESCO"_s,
                                          u"275 - Banco Real S.A."_s, u"341 - Banco Itaú S.A."_s,
                                          u"356 - Banco Real ABN AMRO"_s, u"409 - UNIBANCO"_s, u"453 - BANCO RURAL"_s}))
        << "bank 399 reads no return";
    // The remittance's account, and a title of the same number on another.
    run(u"insert into conta (clienteconta,agencia,numeroconta,empresa,cpfcnpj) values "
        "('BB LOJA','1234','12345-6','LOJA','12.345.678/0001-95')"_s);
    for (int i = 1; i <= 3; ++i)
        receivable(QString::number(100 + i), 100.0 * i, u"2"_s, u"BB LOJA"_s);
    receivable(u"104"_s, 50, u"2"_s, u"BB LOJA"_s);  // not in the file: stays open
    receivable(u"101"_s, 100, u"2"_s, u"BANCO 1"_s);  // of another account: stays open
    QTemporaryDir dir;
    const auto file = [&](const QString& name, const QStringList& lines) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(lines.join(u"\r\n"_s).toLatin1() + "\r\n");
        return f.fileName();
    };
    const QString paid = file(u"bb.ret"_s, bankreturns::bbReturnOf(bbRemittance(), {.on = QDate(2024, 3, 12), .feeCents = 250}));
    const QString bb = u"001 - BANCO DO BRASIL"_s;
    const ReturnRun run = BankReturn(hub()).writeOffFile(bb, paid, kAccounts);
    EXPECT_TRUE(run.unread.isEmpty()) << qPrintable(run.unread);
    for (const char* n : {"101", "102", "103"})
        EXPECT_TRUE(run.memo.contains(u" Localizado "_s + QLatin1String(n))) << qPrintable(run.memo.join(u'\n'));
    EXPECT_EQ(rows(u"select numerodocumento,tipo,datapagamento,valorreal from recpag where documento like 'VN-%' order by recno"_s),
              (QStringList{u"101|4|12/03/24|100"_s, u"102|4|12/03/24|200"_s, u"103|4|12/03/24|300"_s, u"104|2||"_s,
                           u"101|2||"_s}));
    EXPECT_EQ(value(u"select count(*) from recpag where tipo='3' and valorprevisto=2.5"_s), u"3"_s) << "a fee row each";
    const QStringList before = ledger();
    const ReturnRun again = BankReturn(hub()).writeOffFile(bb, paid, kAccounts);
    EXPECT_TRUE(again.memo.contains(u" ja baixado 102"_s)) << qPrintable(again.memo.join(u'\n'));
    EXPECT_EQ(ledger(), before) << "settled once";

    // Files the choice does not read: nothing written, the reason said.
    const struct {
        QString choice, file, says;
    } unread[] = {
        {bb, file(u"cbb.rem"_s, bbRemittance(TLayoutArquivo::laCNAB240)), u"não é um arquivo de retorno de cobrança com layout CNAB240"_s},
        {u"Brasil"_s, paid, u"é um retorno CNAB 400 do banco 001: escolha [001 - BANCO DO BRASIL] em Banco"_s},
        {u"237 - BRADESCO"_s, paid, u"Este não é um retorno de cobrança do banco 237 - BRADESCO"_s},
        {u"Bradesco"_s, file(u"texto.txt"_s, {u"qualquer coisa"_s}), u"não está no layout [Bradesco]"_s},
    };
    for (const auto& u : unread) {
        SCOPED_TRACE(u.choice.toStdString());
        const ReturnRun r = BankReturn(hub()).writeOffFile(u.choice, u.file, kAccounts);
        EXPECT_TRUE(r.unread.contains(u.says)) << qPrintable(r.unread);
        EXPECT_TRUE(r.memo.isEmpty());
    }
    EXPECT_EQ(ledger(), before);

    // The CNAB 240 return of the bank's CNAB 240 remittance settles the same
    // way: the titles already settled say so.
    const QStringList remittance240 = bbRemittance(TLayoutArquivo::laCNAB240);
    const QString paid240 = file(u"cbb.ret"_s, bankreturns::bb240ReturnOf(remittance240, {.on = QDate(2024, 3, 13), .feeCents = 250}));
    const ReturnRun run240 = BankReturn(hub()).writeOffFile(bb, paid240, kAccounts);
    EXPECT_TRUE(run240.unread.isEmpty()) << qPrintable(run240.unread);
    EXPECT_TRUE(run240.memo.contains(u" ja baixado 101"_s)) << qPrintable(run240.memo.join(u'\n'));
    EXPECT_EQ(ledger(), before) << "the 240 return of titles settled by the 400 one writes nothing";
}

// One payment settles one debt: the line's own, of its account and its
// company, paid as the bank's fee and interest explain, or none.
TEST_F(BankReturnTest, APaymentSettlesTheTitleItNamesAndNoOther)
{
    const struct {
        const char* label;
        std::vector<std::tuple<const char*, double, const char*, const char*>> titles;  // number, value, account, company
        QString line;
        const char* memo;
        const char* settled;  // the titles settled afterwards, "account:number"
    } cases[] = {
        {"two companies each with a title 7777", {{"7777", 25, "BRADESCO", "LOJA"}, {"7777", 25, "BRADESCO 02", "FILIAL"}},
         bradescoLine(u"7777"_s, 2500, 2500, 0, 0), " Localizado 7777", "BRADESCO:7777"},
        {"a title of the account's number but of another company", {{"7777", 25, "BRADESCO", "FILIAL"}},
         bradescoLine(u"7777"_s, 2500, 2500, 0, 0), " Nao encontrado 7777", ""},
        {"two open titles of one number on the line's account", {{"7777", 25, "BRADESCO", "LOJA"}, {"07777", 25, "BRADESCO", "LOJA"}},
         bradescoLine(u"7777"_s, 2500, 2500, 0, 0), " Mais de um titulo 7777 nada baixado", ""},
        {"a 999,00 title paid 30,00", {{"999", 999, "BRADESCO", "LOJA"}}, bradescoLine(u"999"_s, 3000, 3000, 0, 0),
         " Valor Pago 30,00<>999,00 999 nada baixado", ""},
        {"fee and interest of nines", {{"999", 999, "BRADESCO", "LOJA"}},
         bradescoLine(u"999"_s, 99900, 99900, Q_INT64_C(9999999999999), Q_INT64_C(9999999999999)),
         " Tarifa ou Juros maior que o titulo 999 nada baixado", ""},
        {"Banco do Brasil: the line's company's 30,00, not the other's 999,00",
         {{"555", 999, "BANCO 1", "LOJA"}, {"555", 30, "BB 02", "FILIAL"}},
         brasilLine(u"06"_s, u"555"_s, u"15032024"_s, 3000, 0, 0, u"0002"_s, u"22222222"_s), " Localizado 555", "BB 02:555"},
        {"an account the register does not hold", {{"555", 30, "BB 02", "FILIAL"}},
         brasilLine(u"06"_s, u"555"_s, u"15032024"_s, 3000, 0, 0, u"0009"_s, u"99999999"_s),
         " Conta nao encontrada Ag 9 C/C 99999999 555", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        clear({u"recpag"_s});
        for (const auto& [number, value, account, company] : c.titles)
            receivable(QLatin1String(number), value, u"2"_s, QLatin1String(account), QLatin1String(company));
        const ReturnLayout layout = c.line.startsWith(u"102"_s) ? ReturnLayout::Bradesco : ReturnLayout::Brasil;
        const QStringList memo = writeOff(layout, {c.line});
        EXPECT_TRUE(memo.contains(QString::fromUtf8(c.memo))) << qPrintable(memo.join(u'\n'));
        EXPECT_EQ(rows(u"select concat(clienteconta,':',numerodocumento) from recpag where tipo='4' and documento like 'VN-%'"_s)
                      .join(u','),
                  QString::fromUtf8(c.settled));
        EXPECT_EQ(value(u"select count(*) from recpag where documento like 'DC-%'"_s), u"0"_s) << "no fee or interest row";
    }
}

// ------------------------------------------------------------ the ledger screen

namespace {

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
        exec(hub().Tmp, u"delete from marca"_s);
        hub().ListaDireitos = {u"cprverreceber"_s, u"cpralterarreceber"_s, u"financeirobaixamultipla"_s, u"cprverusuariologado"_s};
        hub().setSetting(u"DataDisplay"_s, QDate::currentDate().toString(u"dd/MM/yyyy"_s));
        run(u"update configgr set BaixaCentroResultadoTarifa='ADM',BaixaPlanoContaTarifa='TARIFAS',"
            "BaixaCentroResultadoJuros='FIN',BaixaPlanoContaJuros='JUROS'"_s);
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
    keepPicture(s, u"baixa-automatica.png"_s);
    {
        BoxAnswers boxes({"OK"});
        press(s->findChild<QPushButton*>(u"SigaBaixaAutomatica"_s));
        EXPECT_EQ(boxes.texts, QStringList{u"ana necessário definir o arquivo para leitura !!!"_s});
    }
    QTemporaryDir dir;
    QFile f(dir.filePath(u"retorno.ret"_s));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The one paid whole is settled; the one paid short is listed, and stays open.
    f.write(brasilLine(u"06"_s, u"1234"_s, u"15032024"_s, 10000, 0, 0).toLatin1() + "\r\n"
            + brasilLine(u"06"_s, u"5678"_s, u"15032024"_s, 3000, 0, 0).toLatin1() + "\r\n");
    f.close();
    ui::FileDialogScript::queue(f.fileName());
    press(s->findChild<QPushButton*>(u"ImLocalRetornoBanco"_s));
    EXPECT_EQ(s->findChild<QLineEdit*>(u"EdArquivoBanco"_s)->text(), f.fileName());
    press(s->findChild<QPushButton*>(u"SigaBaixaAutomatica"_s));
    EXPECT_EQ(pages->currentWidget()->objectName(), u"PgRelatorioBaixa"_s);
    const QString report = s->findChild<QPlainTextEdit*>(u"MeBaixaMultipla"_s)->toPlainText();
    EXPECT_TRUE(report.contains(u" Localizado 1234"_s)) << qPrintable(report);
    EXPECT_TRUE(report.contains(u" Valor Pago 30,00<>100,00 5678 nada baixado"_s)) << qPrintable(report);
    keepPicture(s, u"baixa-automatica-relatorio.png"_s);
    EXPECT_EQ(rows(u"select numerodocumento,tipo from recpag order by recno"_s), (QStringList{u"1234|4"_s, u"5678|2"_s}));
    // The list of open receivables has lost the settled row, with no Refresh.
    EXPECT_FALSE(s->dados().RecPag.locate(u"NumeroDocumento"_s, {u"1234"_s}));
    EXPECT_TRUE(s->dados().RecPag.locate(u"NumeroDocumento"_s, {u"5678"_s}));
    EXPECT_TRUE(s->windowTitle().contains(u"1 Eventos"_s)) << qPrintable(s->windowTitle());
    s->close();
    delete s;
}

TEST_F(LedgerBankSide, SlipsOfTheListedOrMarkedRows)
{
    QPointer<finance::internal::TCprContas> s = new finance::internal::TCprContas(hub());
    ASSERT_TRUE(s->abrirModo(u"Receber"_s));
    QStringList handed;
    shell::Screens::registerOpener(finance::screens::BoletoMostrar, [&](const shell::ScreenRequest& r) {
        db::Query q(&hub().Tmp);
        ASSERT_TRUE(q.open(u"select documento,nf,numerodocumento,complemento from boleto order by documento"_s));
        for (q.first(); !q.eof(); q.next())
            handed << q.textOf(u"documento"_s) + u'|' + q.textOf(u"nf"_s) + u'|' + q.textOf(u"numerodocumento"_s) + u'|'
                          + q.textOf(u"complemento"_s);
        handed << r.args.join(u',');
    });
    press(s->findChild<shell::VerbBar*>(u"PnIconis"_s)->button(u"BtBoleto"_s));
    const QString block = u"Beta Comércio Ltda (BETA)   CNPJ:12.345.678/0001-95\r\nCaixa Postal 9 Centro\r\nSumaré - SP - Cep:13170-000"_s;
    EXPECT_EQ(handed, (QStringList{u"VN-1234|77|1234|"_s + block, u"VN-5678|77|5678|"_s + block, u"Lote"_s}));
    // With a mark, only the marked row.
    exec(hub().Tmp, u"insert into marca (marca) values ('"_s + value(u"select recno from recpag where documento='VN-5678'"_s) + u"')"_s);
    handed.clear();
    press(s->findChild<shell::VerbBar*>(u"PnIconis"_s)->button(u"BtBoleto"_s));
    finance::registerScreens();
    ASSERT_EQ(handed.size(), 2);
    EXPECT_TRUE(handed[0].startsWith(u"VN-5678|"_s));
    s->close();
    delete s;
}
