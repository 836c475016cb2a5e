// The customer account's payment booklets and bank slips.
#include "routine_fixture.h"
#include "febraban.h"
#include "finance/account/booklets.h"
#include "fixtures.h"
#include "finance/account/vidacliente.h"
#include "finance/finance_api.h"
#include "finance/slips/bankreturn.h"
#include "finance/slips/issuing.h"
#include "platform/print/systemprinters.h"
#include "printing/api/carne.h"
#include "printing/api/preview.h"
#include "shell/menu/screenkeys.h"
#include "shell/menu/screens.h"
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

using namespace testing_support;
using namespace finance::internal;
using namespace Qt::StringLiterals;

// Follows a customer's debts into printed booklets and bank slips, from two small number helpers
// up to the buttons of the account screen. The two plain tests need no database; the others share
// a fixture that clears and refills its tables before each test. A screen test inserts its debts,
// opens the account with shownAccount, marks rows from the keyboard and clicks a button. What
// comes out is read back from impcarne, boleto and recpag, or from the form and the slips built on
// those rows.
TEST(BookletNumbers, BaseNumberBeforeTheInstalmentMark)
{
    // The cut is at "-F", not at the first hyphen: "VN-123/24-F02" keeps its "VN-". Without the
    // mark the answer is empty rather than the whole number, and a mark at the very start leaves
    // nothing before it, so that is empty too.
    const struct {
        const char *documento, *base;
    } cases[] = {{"VN-123/24-F02", "VN-123/24"}, {"OS-00000005/24-F1", "OS-00000005/24"}, {"VN-123/24", ""}, {"-F01", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(bookletBaseNumber(QString::fromLatin1(c.documento)), QString::fromLatin1(c.base)) << c.documento;
}

TEST(BookletNumbers, InterestPerDayUsesTheMonthOfEachDueDate)
{
    // The two debts differ in the due date alone. 2024 is a leap year, so 3 percent of 100 gives
    // 3/29 = 0.103448, shown as 0,10345, and 3/31 = 0.096774, shown as 0,09677: five decimals and
    // a decimal comma.
    printing::CarneDebt february;
    february.valor = 100;
    february.vencimento = QDate(2024, 2, 10);
    printing::CarneDebt march = february;
    march.vencimento = QDate(2024, 3, 10);
    EXPECT_EQ(printing::TCarneConfigurado::jurosDia(february, 3), u"0,10345"_s);  // 3,00 over 29 days
    EXPECT_EQ(printing::TCarneConfigurado::jurosDia(march, 3), u"0,09677"_s);     // over 31
}

// Works on one company, LOJA, with two customers so that a test can tell one's rows from the
// other's. The seeded sales have totals of their own, which lets an assertion separate a
// document's total from the value of one instalment.
class Booklets : public RoutineTest<Booklets> {
public:
    static QString prefix() { return u"bklt"_s; }
    static QStringList tables()
    {
        return {u"recpag"_s, u"cliente"_s, u"formapag"_s, u"conta"_s, u"banco"_s, u"venda"_s, u"os"_s,
                u"configgr"_s, u"loc\\impcarne"_s, u"loc\\configcarne"_s, u"tmp\\pagartmp"_s, u"tmp\\boleto"_s};
    }

protected:
    void SetUp() override
    {
        RoutineTest::SetUp();
        clear({u"recpag"_s, u"cliente"_s, u"venda"_s, u"os"_s, u"banco"_s, u"conta"_s});
        hub().setSetting(u"Decimais"_s, u"2"_s);
        // MARIA has a CPF and no CNPJ, ACME the reverse. ACME's number is stored as
        // 12345678/0001-95, without dots, while the slip test expects it printed as
        // 12.345.678/0001-95.
        run(u"insert into cliente (fantasia,nome,codigo,cgc,cpf,endereco,bairro,cidade,uf,estado,cep,limitecredito) values "
            "('MARIA','Maria da Silva','0000000042','','123.456.789-09','Rua A 1','Centro','Campinas','SP','SP','13010-000',0),"
            "('ACME','ACME','0000000043','12345678/0001-95','','Av. B 2','Jardim','Campinas','SP','SP','13010-001',0)"_s);
        // These numbers are the debts' documents without their "-F" mark, which is how a booklet
        // finds the total: VN-123/24-F02 leads to 300 here, and OS-7/24-F01 to 45.5 in the os
        // table.
        run(u"insert into venda (empresa,numero,total,tipo) values ('LOJA','VN-123/24',300,'1'),('LOJA','VN-124/24',80,'1')"_s);
        run(u"insert into os (empresa,numero,total,tipo) values ('LOJA','OS-7/24',45.5,'0')"_s);
    }
    // Inserts one receivable. The string arguments go in together and the number needs a call of
    // its own; since arg fills the lowest markers left, the order must stay doc and customer (%1,
    // %2), value (%3), then the rest. The number is written with a point whatever the locale, as
    // SQL needs.
    static void debt(const QString& customer, const QString& doc, double value, const QString& due,
                     const QString& numero = {}, const QString& anexado = {})
    {
        run(u"insert into recpag (documento,cliente,tipo,tipolancamento,valorprevisto,datadocumento,datavencimento,empresa,"
            "numerodocumento,clienteconta,anexado) values ('%1','%2','2','NORMAL',%3,'2024-02-01','%4','LOJA','%5','BB','%6')"_s
                .arg(doc, customer)
                .arg(value)
                .arg(due, numero, anexado));
    }
    // Sets the rights before the screen is built, then goes through the search by keyboard: Return
    // in the name box, Return on the customer grid. The debts should already be in recpag by then.
    // The caller deletes the screen.
    static TVidaCliente* shownAccount(const QString& customer)
    {
        hub().ListaDireitos = {u"vidagerarcarne"_s, u"vidagerarboleto"_s};
        auto* screen = new TVidaCliente(hub());
        screen->VidaMostrar({customer, u"LOJA"_s, QString(), QString(), QString(), u"NAO"_s});
        screen->resize(1024, 768);
        screen->show();
        QTest::keyClick(screen->NomePesquisaCliente, Qt::Key_Return);
        QTest::keyClick(screen->DbgCliente, Qt::Key_Return);
        return screen;
    }
    // Reads val1 and val3 but not their twins, as slots 1 and 2 carry the same debt, and so do 3
    // and 4. The order by recno keeps the comparison stable.
    static QStringList booklet()
    {
        return rows(u"select recno,doc1,doc2,doc3,doc4,tot1,tot2,tot3,tot4,val1,val3 from impcarne order by recno"_s, true);
    }
    void TearDown() override
    {
        // The marked-booklet test ends with a preview still open; it is deleted here, before the
        // base class tears down.
        for (QDialog* d : printing::openPreviews())
            delete d;
        RoutineTest::TearDown();
    }
};

// A row has four slots and a debt takes two, so three debts make two rows: the first debt in slots
// 1 and 2, the second in 3 and 4, and the third alone at the start of row 2.
TEST_F(Booklets, RowsCarryTwoInstalmentsTwiceEachWithItsOwnTotal)
{
    const std::vector<BookletDebt> debts{
        {u"MARIA"_s, u"VN-123/24-F02"_s, u"LOJA"_s, QDate(2024, 2, 1), QDate(2024, 3, 1), 100},
        {u"MARIA"_s, u"OS-7/24-F01"_s, u"LOJA"_s, QDate(2024, 2, 1), QDate(2024, 4, 1), 45.5},
        {u"MARIA"_s, u"VN-124/24"_s, u"LOJA"_s, QDate(2024, 2, 1), QDate(2024, 5, 1), 80},
    };
    ASSERT_TRUE(writeBookletRows(hub(), debts, u"Rua A 1 Centro"_s));
    // The fields follow the select in booklet(): recno, four documents, four totals, two values.
    // Row 2 has six empty fields before its 80. Its totals are empty although venda holds
    // VN-124/24, because a number without "-F" has no base number to look up.
    EXPECT_EQ(booklet(), (QStringList{u"1|VN-123/24-F02|VN-123/24-F02|OS-7/24-F01|OS-7/24-F01|300|300|45,5|45,5|100|45,5"_s,
                                      u"2|VN-124/24|VN-124/24|||||||80|"_s}))
        << "a document without -F prints no total";

    // The configurable report places each slot where configcarne says.
    runLocal(u"update configcarne set cli3Left=40, cli3Top=210, PapelAlt=120, PapelLargura=210"_s);
    // The order matters: load takes the rows, ConfigNota the places and the paper, and Monta
    // builds the pages from both, one page for each impcarne row.
    printing::TQrCarne form;
    db::Query q(&hub().ZivaraLocal);
    ASSERT_TRUE(q.open(u"select * from impcarne order by recno"_s));
    form.load(q);
    form.ConfigNota(hub().ZivaraLocal);
    form.Monta();
    ASSERT_EQ(form.pageCount(), 2);
    const report::FormField* cli3 = form.pages[0].bands[0].field(u"Qrcli3"_s);
    ASSERT_TRUE(cli3);
    EXPECT_EQ(cli3->text, u"MARIA"_s);
    EXPECT_EQ(cli3->left, 40);
    EXPECT_EQ(cli3->top, 210);
    EXPECT_EQ(form.pages[0].bands[0].field(u"QrTot2"_s)->text, u"300,00"_s);
    EXPECT_EQ(form.pages[1].bands[0].field(u"QrVal3"_s)->text, QString()) << "the empty slots print nothing";
    // The width comes first here, so PapelLargura=210 and PapelAlt=120 appear in the opposite
    // order to the update above.
    EXPECT_EQ(form.pageSize.size(QPageSize::Millimeter), QSizeF(210, 120));
}

TEST_F(Booklets, MarkedBookletTakesAndUnmarksOnlyThisCustomersRows)
{
    debt(u"MARIA"_s, u"VN-123/24-F01"_s, 100, u"2024-03-01"_s);
    debt(u"MARIA"_s, u"VN-123/24-F02"_s, 100, u"2024-04-01"_s);
    debt(u"MARIA"_s, u"VN-123/24-F03"_s, 100, u"2024-05-01"_s);
    // This row carries the stored mark 'C' but belongs to ACME. MARIA's booklet must neither print
    // it nor clear its mark.
    debt(u"ACME"_s, u"VN-124/24-F01"_s, 80, u"2024-03-05"_s, QString(), u"C"_s);  // marked elsewhere
    TVidaCliente* screen = shownAccount(u"MARIA"_s);
    ASSERT_TRUE(screen->accountShown());
    // Space marks the current row and the two Downs pass over F02, so F01 and F03 are marked.
    screen->DbgRecPag->setFocus();
    QTest::keyClick(screen->DbgRecPag, Qt::Key_Space);
    QTest::keyClick(screen->DbgRecPag, Qt::Key_Down);
    QTest::keyClick(screen->DbgRecPag, Qt::Key_Down);
    QTest::keyClick(screen->DbgRecPag, Qt::Key_Space);
    ASSERT_EQ(screen->marked().size(), 2u);

    screen->findChild<QPushButton*>(u"Carne"_s)->click();
    ASSERT_TRUE(screen->PnCarne && screen->PnCarne->isVisible());
    keepPicture(screen, u"carne-painel.png"_s);
    // Today's issue date finds nothing issued today: the panel stays.
    ui::MessageBoxScript::clear();
    // Return in the printer box is what starts the booklet, in this attempt and the next. The
    // debts were issued on 2024-02-01, so the issue date in the panel matches none of them.
    QTest::keyClick(screen->findChild<QRadioButton*>(u"CarnePadrao"_s), Qt::Key_Return);
    QTest::keyClick(screen->findChild<QComboBox*>(u"CbImpressora"_s), Qt::Key_Return);
    ASSERT_EQ(boxTexts().size(), 1);
    EXPECT_TRUE(boxTexts()[0].startsWith(u"ana, não existem Pagamentos em aberto com data de Emissão ["_s)) << qPrintable(boxTexts()[0]);
    EXPECT_TRUE(screen->PnCarne->isVisible());

    // A blank date and the configurable layout: the two marked debts.
    screen->findChild<QLineEdit*>(u"EdEmissaoCarne"_s)->clear();
    auto* configuravel = screen->findChild<QRadioButton*>(u"CarneConfiguravel"_s);
    configuravel->setFocus();
    configuravel->setChecked(true);
    QTest::keyClick(configuravel, Qt::Key_Return);
    QTest::keyClick(screen->findChild<QComboBox*>(u"CbImpressora"_s), Qt::Key_Return);
    EXPECT_FALSE(screen->PnCarne->isVisible());
    // The totals are the sale's 300, not the 200 of the two marked instalments.
    EXPECT_EQ(booklet(), (QStringList{u"1|VN-123/24-F01|VN-123/24-F01|VN-123/24-F03|VN-123/24-F03|300|300|300|300|100|100"_s}));
    EXPECT_EQ(printing::openPreviews().size(), 1);
    // The marks live in two places, the screen's list and recpag.anexado, and both must be emptied
    // for MARIA.
    EXPECT_TRUE(screen->marked().empty());
    EXPECT_EQ(rows(u"select cliente,documento from recpag where anexado='C'"_s), QStringList{u"ACME|VN-124/24-F01"_s});
    EXPECT_EQ(screen->DbgRecPag->model()->rowCount(), 3) << "this customer's debts again";
    delete screen;
}

TEST_F(Booklets, SlipsOfTheMarkedDebtsPassTheDecoder)
{
    run(u"insert into banco (codigo,descricao,EmitirLocal) values ('001','BANCO DO BRASIL','F')"_s);
    // BB is the account that debt() writes into its rows. Its bank name differs from the banco
    // description in letter case alone.
    run(u"insert into conta (ClienteConta,NomeBanco,Agencia,NumeroConta,Carteira,Convenio,CodigoCedente,NossoNumero,"
        "TipoInscricao,CpfCnpj,NomeCedente,especie) values ('BB','Banco do Brasil','1234-5','56789-0','17','1234567',"
        "'123456789012345678','41','J','12.345.678/0001-95','LOJA EXEMPLO LTDA','2')"_s);
    debt(u"ACME"_s, u"VN-124/24-F01"_s, 80, u"2024-03-05"_s);
    debt(u"ACME"_s, u"VN-124/24-F02"_s, 81.5, u"2024-04-05"_s);
    debt(u"ACME"_s, u"VN-124/24-F03"_s, 82.25, u"2024-05-05"_s);
    TVidaCliente* screen = shownAccount(u"ACME"_s);
    screen->DbgRecPag->setFocus();
    // Moves down before the first mark, leaving F01 out: the slips must be F02 and F03.
    QTest::keyClick(screen->DbgRecPag, Qt::Key_Down);
    QTest::keyClick(screen->DbgRecPag, Qt::Key_Space);
    QTest::keyClick(screen->DbgRecPag, Qt::Key_Down);
    QTest::keyClick(screen->DbgRecPag, Qt::Key_Space);

    // The slip screen stands in for itself: it issues the rows it was handed.
    std::vector<febraban::Slip> slips;
    QStringList payers;
    // The opener refers to local variables of this test, so registerScreens must replace it before
    // they go out of scope. A failed ASSERT inside it leaves the lambda and not the test, which is
    // why the sizes are checked again after the click.
    shell::Screens::registerOpener(finance::screens::BoletoMostrar, [&](const shell::ScreenRequest&) {
        db::Query q(&hub().Tmp);
        ASSERT_TRUE(q.open(u"select documento,complemento from boleto order by documento"_s));
        for (q.first(); !q.eof(); q.next())
            payers << q.textOf(u"documento"_s) + u'|' + q.textOf(u"complemento"_s);
        TLayoutBoleto batch;
        TRLBRemessa remessa;
        ASSERT_FALSE(SlipIssuer(hub()).fillTitles(true, false, &batch, remessa));
        for (int i = 0; i < batch.count(); ++i) {
            QString why;
            const auto slip = febraban::decodeLine(batch.page(i).linhaDigitavel, QDate(2024, 3, 10), &why);
            ASSERT_TRUE(slip) << why.toStdString();
            slips.push_back(*slip);
        }
    });
    screen->findChild<QPushButton*>(u"Boleto"_s)->click();
    finance::registerScreens();
    ASSERT_EQ(payers.size(), 2);
    // The payer block is three lines parted by CR LF: name and number, street and district, then
    // city, state and postcode.
    const QString block = u"ACME  CNPJ:12.345.678/0001-95\r\nAv. B 2 Jardim\r\nCampinas - SP - Cep:13010-001"_s;
    EXPECT_EQ(payers, (QStringList{u"VN-124/24-F02|"_s + block, u"VN-124/24-F03|"_s + block}));
    ASSERT_EQ(slips.size(), 2u);
    EXPECT_EQ(slips[0].bank, u"001"_s);
    // Amounts are compared as whole cents, 81.5 being 8150, which avoids comparing floating-point
    // values.
    EXPECT_EQ(slips[0].cents, 8150);
    EXPECT_EQ(slips[0].due, QDate(2024, 4, 5));
    EXPECT_EQ(slips[1].cents, 8225);
    EXPECT_EQ(slips[1].due, QDate(2024, 5, 5));
    delete screen;
}
