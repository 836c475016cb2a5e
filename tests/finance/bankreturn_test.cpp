// The automatic write-off of the banks' return files.
#include "routine_fixture.h"
#include "finance/slips/bankreturn.h"
#include "boxanswers.h"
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

using namespace testing_support;
using namespace finance::internal;
using namespace Qt::StringLiterals;

namespace {

// A "Brasil" line: the fields the write-off reads at their places, the
// rest blank.
QString brasilLine(const QString& occurrence, const QString& number, const QString& date, int fee, int interest,
                   const QString& head = u"0001"_s)
{
    QString line(400, u' ');
    const auto put = [&](int from, const QString& text) { line.replace(from - 1, text.size(), text); };
    put(1, head);
    put(20, occurrence);
    put(27, u"000000000000"_s + number.rightJustified(8, u'0'));
    put(107, date);
    put(164, QString::number(fee).rightJustified(10, u'0'));
    put(176, QString::number(interest).rightJustified(10, u'0'));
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
    const auto brasil = readReturnLine(ReturnLayout::Brasil, brasilLine(u"06"_s, u"1234"_s, u"15032024"_s, 250, 150));
    ASSERT_TRUE(brasil);
    EXPECT_EQ(brasil->bankNumber, u"1234"_s);
    EXPECT_EQ(brasil->numberField, u"00000000000000001234"_s);
    EXPECT_EQ(brasil->paid, QDate(2024, 3, 15));
    EXPECT_DOUBLE_EQ(brasil->fee, 2.5);
    EXPECT_DOUBLE_EQ(brasil->interest, 1.5);
    // Lines the write-off leaves alone.
    EXPECT_FALSE(readReturnLine(ReturnLayout::Brasil, brasilLine(u"02"_s, u"1234"_s, u"15032024"_s, 0, 0)));
    EXPECT_FALSE(readReturnLine(ReturnLayout::Brasil, brasilLine(u"06"_s, u"1234"_s, u"15032024"_s, 0, 0, u"0000"_s)));
    EXPECT_FALSE(readReturnLine(ReturnLayout::Brasil, brasilLine(u"06"_s, u"1234"_s, u"15032024"_s, 0, 0, u"AB12"_s)));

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
    EXPECT_DOUBLE_EQ(read[0].fee, 2.5) << "the collection fee at 176-188";
    EXPECT_DOUBLE_EQ(read[0].interest, 1.5) << "the late interest at 267-279";
    EXPECT_EQ(read[1].bankNumber, u"777"_s);
    EXPECT_EQ(withoutLeadingZeros(u"00000000"_s), u"0"_s);
}

class BankReturnTest : public RoutineTest<BankReturnTest> {
public:
    static QString prefix() { return u"bret"_s; }
    static QStringList tables() { return {u"recpag"_s, u"contador"_s}; }

protected:
    void SetUp() override
    {
        RoutineTest::SetUp();
        clear({u"recpag"_s});
    }
    static void receivable(const QString& numero, double value, const QString& tipo = u"2"_s)
    {
        run(u"insert into recpag (documento,numerodocumento,cliente,empresa,clienteconta,tipo,tipolancamento,valorprevisto,"
            "datavencimento,conciliado) values ('VN-%1','%1','MARIA','LOJA','BANCO 1','%2','NORMAL',%3,'2024-03-10','NÃO')"_s
                .arg(numero, tipo)
                .arg(value));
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
    const QStringList file{brasilLine(u"06"_s, u"00001234"_s, u"15032024"_s, 250, 150),
                           brasilLine(u"17"_s, u"555"_s, u"16032024"_s, 0, 0),
                           brasilLine(u"06"_s, u"999"_s, u"16032024"_s, 0, 0)};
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

TEST_F(BankReturnTest, BradescoMatchesNumberAndValueFromTheCnabFile)
{
    receivable(u"1234"_s, 100);
    receivable(u"0001234"_s, 90);  // the same number, another value: stays open
    receivable(u"777"_s, 60);
    receivable(u"4321"_s, 80);
    const QStringList memo = writeOff(ReturnLayout::Bradesco, fixtureLines(u"bradesco_return.ret"_s));
    EXPECT_TRUE(memo.contains(u" Localizado 1234"_s)) << qPrintable(memo.join(u'\n'));
    EXPECT_TRUE(memo.contains(u" Valor Previsto 50,00<>60,00"_s));
    EXPECT_EQ(rows(u"select numerodocumento,tipo,valorreal from recpag where tipolancamento='NORMAL' and documento like 'VN-%' "
                   "order by recno"_s),
              (QStringList{u"1234|4|100"_s, u"0001234|2|"_s, u"777|2|"_s, u"4321|2|"_s}));
    EXPECT_EQ(rows(u"select tipo,valorprevisto,numerodocumento from recpag where documento like 'DC-%' order by tipo"_s),
              (QStringList{u"3|2,5|000001234"_s, u"4|1,5|000001234"_s}));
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
    keepPicture(s->grab(), u"baixa-automatica.png"_s);
    {
        BoxAnswers boxes({"OK"});
        press(s->findChild<QPushButton*>(u"SigaBaixaAutomatica"_s));
        EXPECT_EQ(boxes.texts, QStringList{u"ana necessário definir o arquivo para leitura !!!"_s});
    }
    QTemporaryDir dir;
    QFile f(dir.filePath(u"retorno.ret"_s));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(brasilLine(u"06"_s, u"1234"_s, u"15032024"_s, 0, 0).toLatin1() + "\r\n");
    f.close();
    ui::FileDialogScript::queue(f.fileName());
    press(s->findChild<QPushButton*>(u"ImLocalRetornoBanco"_s));
    EXPECT_EQ(s->findChild<QLineEdit*>(u"EdArquivoBanco"_s)->text(), f.fileName());
    press(s->findChild<QPushButton*>(u"SigaBaixaAutomatica"_s));
    EXPECT_EQ(pages->currentWidget()->objectName(), u"PgRelatorioBaixa"_s);
    EXPECT_TRUE(s->findChild<QPlainTextEdit*>(u"MeBaixaMultipla"_s)->toPlainText().contains(u" Localizado 1234"_s));
    keepPicture(s->grab(), u"baixa-automatica-relatorio.png"_s);
    EXPECT_EQ(rows(u"select numerodocumento,tipo from recpag order by recno"_s), (QStringList{u"1234|4"_s, u"5678|2"_s}));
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
