// The sale receipts: which layouts a paper type prints in each mode, and the
// raw bytes each layout puts on a file printer, compared with golden files
// written from the layouts.
#include "sale_fixture.h"
#include "screenstate.h"
#include "sourcedir.h"
#include "statementlog.h"
#include "pos/posting/finalizar.h"
#include "pos/posting/notaexpedicao.h"
#include "pos/api/rolls.h"
#include "shell/menu/screens.h"
#include <QLineEdit>
#include "platform/print/systemprinters.h"
#include "pos/receipts/notafiscalbalcao.h"
#include "pos/receipts/pageforms.h"
#include "pos/api/receiptdocument.h"
#include "printing/printing_api.h"
#include "printing/api/notafiscalvenda.h"
#include "shell/menu/screenkeys.h"
#include <QDialog>
#include <QFileInfo>
#include <QPushButton>
#include "pos/receipts/notavenda.h"
#include "pos/api/rollprinter.h"
#include "shell/hub/auditlog.h"
#include <QFile>
#include <QFrame>
#include <QTemporaryDir>

using namespace pos_testing;
using pos::internal::ReceiptAction;
using pos::internal::ReceiptRoutine;

namespace {

// ------------------------------------------------------------ the paper-type table

TEST(ReceiptDispatch, EachPaperTypeGivesTheRoutinesOfItsMode)
{
    using R = ReceiptRoutine;
    const QString balcao = u8("Balcão"), caixa = QStringLiteral("Caixa"), expedicao = u8("Expedição");
    const QString budget = u8("Orçamento"), sale = QStringLiteral("CUPOM");
    // The actions are compared as an ordered list, so a row with two routines also fixes which one
    // prints first: with BOBINA 7 cm as paper and BEMATECH - MP20MI as counter paper, the 7-cm
    // routine comes before the narrow one. An empty list means that this paper prints nothing on
    // the roll in that mode. The second string of an action is the marker by which the routine
    // picks its layout.
    const struct {
        const char* paper;
        const char* counterPaper;
        QString mode, title;
        std::vector<ReceiptAction> expected;
    } cases[] = {
        {"BOBINA 12 cm", "", caixa, sale, {{R::Bobina12cm, QStringLiteral("Caixa")}}},
        {"BOBINA 12 cm", "", balcao, budget, {{R::Bobina12cm, u8("BalcãoOrçamento")}}},
        {"  BOBINA 12 cm ", "", caixa, sale, {{R::Bobina12cm, QStringLiteral("Caixa")}}},
        {"BOBINA 12 cm", "", expedicao, sale, {}},
        {"BOBINA 15 cm", "", balcao, budget, {{R::Bobina12cm, QStringLiteral("BalcaoBOBINA 15 cm")}}},
        {"BOBINA 15 cm", "", balcao, sale, {}},
        {"BOBINA 15 cm", "", caixa, budget, {{R::Bobina12cm, QStringLiteral("BalcaoBOBINA 15 cm")}}},
        {"BOBINA 15 cm", "", caixa, sale, {{R::Bobina12cm, QStringLiteral("BOBINA 15 cm")}}},
        {"", "BEMATECH - MP20MI", balcao, budget, {{R::Bobina12cmSemBarra, u8("BalcãoOrçamentoMI")}}},
        {"BOBINA 7 cm", "BEMATECH - MP20MI", balcao, sale,
         {{R::Bobina7cm, u8("BalcãoOrçamento")}, {R::Bobina12cmSemBarra, u8("BalcãoOrçamentoMI")}}},
        {"BEMATECH - MP20MI", "", caixa, sale, {{R::Bobina12cmSemBarra, QStringLiteral("CaixaMI")}}},
        {"BEMATECH - TERMICA", "", caixa, sale, {{R::Bobina12cmSemBarra, QStringLiteral("CaixaTermica")}}},
        {"BOBINA", "", expedicao, sale, {{R::Bobina, QStringLiteral("Caixa")}}},
        {"BOBINA 10 cm", "", balcao, sale, {}},
        {"NOTA FISCAL", "", expedicao, sale, {{R::NotaFiscal, {}}}},
        {"NOTA FISCAL DE SERVIÇOS", "", caixa, sale, {}},
        {"", "", caixa, sale, {}},
        {"A4", "", caixa, sale, {}},
    };
    // The rows share one assertion, so the streamed paper, counter paper, mode and title are what
    // tells a failing row from the others.
    for (const auto& c : cases)
        EXPECT_EQ(pos::internal::receiptActions(u8(c.paper), u8(c.counterPaper), c.mode, c.title), c.expected)
            << c.paper << " / " << c.counterPaper << " / " << qPrintable(c.mode) << " / " << qPrintable(c.title);
    // Page papers are matched as they stand. The leading blank in " A4" gives None, whereas the
    // roll table above accepts "  BOBINA 12 cm " with blanks on both sides. PERSONALIZADO shares
    // the A4 form.
    EXPECT_EQ(pos::internal::pageFormOf(QStringLiteral("A4")), pos::internal::PageForm::A4);
    EXPECT_EQ(pos::internal::pageFormOf(QStringLiteral("PERSONALIZADO")), pos::internal::PageForm::A4);
    EXPECT_EQ(pos::internal::pageFormOf(QStringLiteral("A5")), pos::internal::PageForm::A5);
    EXPECT_EQ(pos::internal::pageFormOf(QStringLiteral(" A4")), pos::internal::PageForm::None);
}

// ------------------------------------------------------------ printed receipts

class Receipts : public SaleTest {
protected:
    // This static hides the one in SaleTest, and GoogleTest calls just the hiding one, so the base
    // version has to be called here by hand. The four names are tables the tests later empty and
    // fill.
    static void SetUpTestSuite()
    {
        SaleTest::SetUpTestSuite();
        for (const char* t : {"vendadet", "recpag", "os", "osdet"})
            ensure(QString::fromLatin1(t), false);
    }
    // Rows left by one test would change the receipts of the next: a fee still in formapag, for
    // instance, would raise the ledger amounts of a later sale. The base set-up runs first because
    // the deletes need what it prepares.
    void SetUp() override
    {
        SaleTest::SetUp();
        for (const char* t : {"vendadet", "recpag", "os", "osdet", "formapag"})
            exec(QStringLiteral("delete from ") + QLatin1String(t));
        // A fatal failure in SetUp keeps the test body from running, so no test prints to a path
        // inside a folder that was not created.
        ASSERT_TRUE(folder_.isValid());
        usePrinter(folder_.filePath(QStringLiteral("rolo.txt")));
    }
    // The current printer is set through a free function and outlives the fixture, while the
    // folder its file lies in is removed with the fixture. It is therefore unset here, before the
    // base class tears down.
    void TearDown() override
    {
        print::setCurrentPrinter({});
        SaleTest::TearDown();
    }
    // The company and the document of the receipts (the counter's opening
    // reads its own).
    static void companyTexts()
    {
        // The first element spells out std::pair and gives the list its type; the bare brace pairs
        // after it convert to that type, so one element has to keep the full spelling. LastBuy
        // names the document a receipt is printed for, which is why a test that prints another
        // document changes it first.
        for (const auto& [k, v] : {std::pair{"NomeEmpresa", "PADARIA SAO JOAO"}, {"EnderecoEmpresa1", "RUA DAS FLORES, 100"},
                                   {"EnderecoEmpresa2", "CENTRO"}, {"DataDisplay", "10/12/2026"},
                                   {"DataHoraDisplay", "10/12/2026 14:00"}, {"GlobalMoeda", "R$"}, {"VendaMemo", ""},
                                   {"LastBuy", "VN-00000012/01"}})
            h().setSetting(QLatin1String(k), QLatin1String(v));
    }
    // The raw printer becomes a file (or a device) at `path`.
    void usePrinter(const QString& path)
    {
        QFile ini(folder_.filePath(QStringLiteral("Impressoras.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write("ROLO=" + QFile::encodeName(path) + "\n");
        ini.write("LPT1=" + QFile::encodeName(folder_.filePath(QStringLiteral("lpt1.txt"))) + "\n");
        // Closing writes out the buffered bytes; without it the loader below could read an
        // incomplete ini file.
        ini.close();
        ASSERT_TRUE(print::loadLocalPrinters(ini.fileName(), folder_.path()));
        print::setCurrentPrinter(QStringLiteral("ROLO"));
        printerFile_ = path;
    }
    // A file that cannot be opened reads as empty, so "nothing was printed" and "the file was
    // removed" look the same to a test. Jobs add to the end of the file, so a test that prints
    // twice and wants just the second receipt removes the file in between.
    QByteArray printed() const
    {
        QFile f(printerFile_);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The function returns a value, so it can use EXPECT but not ASSERT. A golden file that is
    // absent is reported by name and then compares as empty bytes.
    static QByteArray golden(const char* name)
    {
        QFile f(testing_support::testSourceDir() + QStringLiteral("/pos/golden/receipts/") + QLatin1String(name));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
        return f.readAll();
    }
    // Roll lines end in LF CR, in that order. Splitting "a\n\rb\n\r" gives "a", "b" and an empty
    // tail, and the tail is dropped; empty input gives an empty list. Text after the last line end
    // would be dropped too, so exact checks compare the raw bytes as well. Decoding as Latin-1
    // turns one byte into one character, which keeps column positions equal to byte positions.
    static QStringList lines(const QByteArray& bytes)
    {
        QStringList out = QString::fromLatin1(bytes).split(QStringLiteral("\n\r"));
        out.removeLast();
        return out;
    }

    // Sale VN-00000012/01 of JOÃO: 2,5 x ARROZ (a 25-character description)
    // and 0,375 KG of QUEIJO, 40,00 paid 30,00 in cash and 10,00 by card.
    TBalcao* saleOfJoao(const QString& mode = QStringLiteral("CAIXA"))
    {
        // A counter that does not open gives null, so callers assert the pointer before they use
        // it.
        TBalcao* b = start(mode);
        if (!b)
            return nullptr;
        exec(u8("insert into cliente (Fantasia,Nome,CPF,CGC) values ('JOÃO','JOÃO DA SILVA','123.456.789-09','')"));
        exec(u8("insert into venda (Empresa,Numero,Cliente,Vendedor,Total,DescontoTotal) values "
                "('LOJA','VN-00000012/01','JOÃO','PEDRO',40,0)"));
        // The amounts agree with one another: 2,5 x 10 = 25 and 0,375 x 40 = 15 make the 40 of the
        // header, which is also the 30 + 10 in the payment slots. A test that changes one of them
        // breaks that balance on purpose.
        line(1, "00010", "7891000100103", "ARROZ TIPO 1 PACOTE 5KG X", "UN", 2.5, 10, 0, 25);
        line(2, "00020", "", "QUEIJO", "KG", 0.375, 40, 0, 15);
        exec(QStringLiteral("update cfbalcao set Pagamento1=30, Pagamento2=10, Pagamento3=0, Pagamento4=0"));
        // On a combo box that is not editable, setCurrentText selects an entry that already exists
        // and does nothing otherwise, so the form is added first.
        w<QComboBox>(b, "Forma2")->addItem(QStringLiteral("CARTAO"));
        w<QComboBox>(b, "Forma2")->setCurrentText(QStringLiteral("CARTAO"));
        w<QLabel>(b, "NomeVendedor")->setText(QStringLiteral(" PEDRO"));
        w<QLabel>(b, "HoraNow")->setText(QStringLiteral("14:00"));
        companyTexts();
        return b;
    }
    // The total is stored as given, not worked out from quantity, price and discount, so the
    // caller has to pass a figure that fits. The defaults write a line of the sale; a budget
    // passes its own number and "osdet".
    static void line(int recno, const char* code, const char* barcode, const char* description, const char* unit,
                     double qty, double price, double discount, double total, const char* number = "VN-00000012/01",
                     const char* table = "vendadet")
    {
        // Each arg call fills the lowest markers still left, so the order of the calls is the
        // mapping: the table takes %1, recno %2, the five quoted texts %3 to %7 together, and the
        // four numbers %8 to %11. Numbers are written with a decimal point whatever the locale, as
        // SQL needs.
        exec(QStringLiteral("insert into %1 (recno,Empresa,Numero,Codigo,CodigoFornecedor,Descricao,Unidade,Qtde,"
                            "PrecoVenda,VlDesconto,Total) values (%2,'LOJA',%3,%4,%5,%6,%7,%8,%9,%10,%11)")
                 .arg(QLatin1String(table))
                 .arg(recno)
                 .arg(db::quote(QLatin1String(number)), db::quote(QLatin1String(code)), db::quote(QLatin1String(barcode)),
                      db::quote(u8(description)), db::quote(QLatin1String(unit)))
                 .arg(qty)
                 .arg(price)
                 .arg(discount)
                 .arg(total));
    }
    // The document is not a parameter: the receipt takes it from LastBuy, and header and detail
    // name the tables it is read from. The title matters too, because for some papers it decides
    // the layout. A printer that refuses the job does not make the guarded run fail, so tests of
    // that case can use this helper as well.
    static void notaVenda(TBalcao* b, const char* paper, const QString& title = QStringLiteral("CUPOM DE VENDA"),
                          const char* header = "venda", const char* detail = "vendadet")
    {
        ASSERT_TRUE(ui::runGuarded([&] {
            pos::internal::NotaVenda(*b, u8(paper), title, QLatin1String(header), QLatin1String(detail));
        }));
    }

    // GoogleTest builds a new fixture for each test, so every test starts with an empty folder and
    // no earlier print.
    QTemporaryDir folder_;
    // The path behind ROLO, kept in step by usePrinter() and read by printed().
    QString printerFile_;
};

TEST_F(Receipts, PlainRollPrintsTheSaleLayoutInWindows1252)
{
    TBalcao* b = saleOfJoao();
    ASSERT_NE(b, nullptr);
    notaVenda(b, "BOBINA");
    // The list comparison shows which line differs; the byte comparison after it adds the line
    // ends and anything behind the last one, which lines() leaves out.
    EXPECT_EQ(lines(printed()), lines(golden("bobina_caixa.txt")));
    EXPECT_EQ(printed(), golden("bobina_caixa.txt"));
    // In Windows-1252 the a with tilde is the single byte E3. In UTF-8 it would be two bytes and
    // this search would fail.
    EXPECT_TRUE(printed().contains("n\xE3o tem validade"));
    // saleOfJoao() fills the seller and time labels but not this one, so the name has to get here
    // while the receipt is printed.
    EXPECT_EQ(w<QLabel>(b, "NomeCliente")->text(), u8("JOÃO"));
}

TEST_F(Receipts, TwelveCmTillSalePrintsEachCopyAsAJobOfItsOwn)
{
    TBalcao* b = saleOfJoao();
    ASSERT_NE(b, nullptr);
    b->settings().caixaviasvenda = 3;
    notaVenda(b, "BOBINA 12 cm");
    const QByteArray one = golden("bobina12_caixa.txt");
    // The three jobs land one behind the other in the same file, so three copies equal the golden
    // bytes three times over, with nothing between them.
    EXPECT_EQ(lines(printed()), lines(one + one + one));
    EXPECT_EQ(printed(), one + one + one);
    EXPECT_TRUE(ui::MessageBoxScript::shown().empty());
}

// An amount too wide for its column widens the line: every digit prints.
TEST_F(Receipts, AmountsPrintWholeWhateverTheirSize)
{
    TBalcao* b = saleOfJoao();
    ASSERT_NE(b, nullptr);
    // Just the header total changes; the line totals still add up to 40. The receipt must
    // therefore print the stored total and not a sum of its own.
    exec(QStringLiteral("update venda set Total=1234567.89"));
    exec(QStringLiteral("update vendadet set PrecoVenda=1234567.89 where Codigo='00020'"));
    notaVenda(b, "BOBINA 12 cm");
    const QStringList out = lines(printed());
    // On a string list, contains() compares whole lines, so the 39 leading blanks and the end of
    // the line are checked too. Searches on the joined text, used elsewhere, look for a part of
    // it.
    EXPECT_TRUE(out.contains(QString(39, u' ') + QStringLiteral("Total a Pagar: 1.234.567,89")));
    // The quantity 0,375 is cut to 0,37 here and not rounded to 0,38. The item has no barcode, and
    // its column stays blank at full width.
    EXPECT_TRUE(out.contains(QStringLiteral("0,37|00020     |                |KG |QUEIJO                          |1.234.567,89")));
}

// A printer that does not take the job is named once and audited; the
// copies after it are not tried and the sale stays.
TEST_F(Receipts, APrinterThatCannotBeOpenedIsShownOnceAndAudited)
{
    TBalcao* b = saleOfJoao();
    ASSERT_NE(b, nullptr);
    // Opening a file for writing does not create its folder, and "falta" does not exist, so the
    // job cannot be opened.
    usePrinter(folder_.filePath(QStringLiteral("falta/rolo.txt")));
    b->settings().caixaviasvenda = 3;
    ui::MessageBoxScript::clear();
    notaVenda(b, "BOBINA 12 cm");
    // Three copies were asked for, so a second or third attempt would show as a further message
    // box.
    ASSERT_EQ(ui::MessageBoxScript::shown().size(), 1u);
    EXPECT_TRUE(ui::MessageBoxScript::shown()[0].text.contains(QStringLiteral("[ROLO]")));
    // The pattern asks for the printer name first and the document number after it, both in one
    // audit entry, and the count of 1 rules out an entry per copy.
    EXPECT_EQ(value(QStringLiteral("select count(*) from ") + h().auditLog().auditTableName()
                    + QStringLiteral(" where Detalhe like '%ROLO%VN-00000012/01%'")),
              QStringLiteral("1"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from venda where Numero='VN-00000012/01'")), QStringLiteral("1"));
}

// The 12-cm layouts: the sale memo in segments of 80, the located counter
// document with its item count, the reversal caption set back.
TEST_F(Receipts, TwelveCmCountsLocatedItemsCutsTheMemoAndResetsTheReversalCaption)
{
    TBalcao* b = saleOfJoao();
    ASSERT_NE(b, nullptr);
    // The 100 letters split into one segment of 80 and a rest of 20. Both are expected between two
    // rules of 79 dashes.
    h().setSetting(QStringLiteral("VendaMemo"), QString(80, u'A') + QString(20, u'B'));
    auto* caption = w<QFrame>(b, "PnEstornar")->findChild<QLabel*>(QStringLiteral("PnEstornarTitulo"));
    ASSERT_NE(caption, nullptr);
    caption->setText(QStringLiteral("Reimprimir Venda"));
    notaVenda(b, "BOBINA 12 cm");
    QStringList out = lines(printed());
    const qsizetype memo = out.indexOf(QString(80, u'A'));
    // The line before the memo is read next, so the index has to be above 0; this also stops the
    // test when the memo was not found and the index is -1.
    ASSERT_GT(memo, 0);
    EXPECT_EQ(out[memo - 1], QString(79, u'-'));
    EXPECT_EQ(out[memo + 1], QString(20, u'B'));
    EXPECT_EQ(out[memo + 2], QString(79, u'-'));
    EXPECT_EQ(caption->text(), QStringLiteral("Estornar Venda"));

    // The located counter document: three items, each with its shelf.
    QFile::remove(printerFile_);
    line(3, "00030", "", "CAFE", "UN", 1, 12, 0, 12);
    // The same code is in stock at two companies with different shelves. The sale line belongs to
    // LOJA, so A3 has to print and not Z9.
    exec(QStringLiteral("insert into estoque (Codigo,Empresa,Descricao,Localizacao) values ('00030','LOJA','CAFE','A3'),"
                        "('00030','OUTRA','CAFE','Z9')"));
    // With a counter paper set, counter mode can add a second layout to the one asked for, as the
    // paper-type table shows. Clearing it leaves just the located document.
    b->settings().balcaopapel.clear();
    w<QLabel>(b, "TipoAtendimento")->setText(u8("Balcão"));
    notaVenda(b, u8("BOBINA 12 cm com Localização").toUtf8().constData());
    out = lines(printed());
    EXPECT_TRUE(out.contains(QString(44, u' ') + QStringLiteral("Qtde Itens: 3")));
    EXPECT_TRUE(out.contains(QStringLiteral("00030        |UN     |A3              |1     |  12,00|      12,00")))
        << qPrintable(out.join(u'\n'));
    // QUEIJO has no stock row, so its shelf column stays blank instead of the line being left out.
    // This layout shows the quantity in full, 0,375.
    EXPECT_TRUE(out.contains(QStringLiteral("00020        |KG     |                |0,375 |  40,00|      15,00")));
}

// The 15-cm layouts mark the first copy of a reprint, show the customer's
// registration and print the net price on a sale, the list price on a
// budget.
TEST_F(Receipts, FifteenCmMarksTheFirstCopyOfAReprint)
{
    TBalcao* b = saleOfJoao();
    ASSERT_NE(b, nullptr);
    // The CPF holds just its punctuation, without digits. It has to count as empty, so no CPF
    // label prints and the CNPJ stands for the customer.
    exec(QStringLiteral("update cliente set CPF='.   .  -', CGC='12.345.678/0001-95', InscricaoEstadual='123', "
                        "Apelido='JOAO'"));
    // The net price becomes 10 - 1 = 9,00, while the stored line total stays at 25,00 and is
    // printed unchanged.
    exec(QStringLiteral("update vendadet set VlDesconto=1 where Codigo='00010'"));
    b->settings().caixaviasvenda = 2;
    w<QFrame>(b, "PnEstornar")->findChild<QLabel*>(QStringLiteral("PnEstornarTitulo"))->setText(QStringLiteral("Reimprimir Venda"));
    notaVenda(b, "BOBINA 15 cm");
    const QStringList out = lines(printed());
    const QString company = QString(18, u' ') + QStringLiteral("PADARIA SAO JOAO");
    const qsizetype first = out.indexOf(company);
    const qsizetype second = out.indexOf(company, first + 1);
    ASSERT_GT(first, 0);
    ASSERT_GT(second, first);
    EXPECT_EQ(out[first + 4], QString(7, u' ') + QStringLiteral("CUPOM DE VENDA Numero :VN-00000012/01"));
    EXPECT_EQ(out[first + 5], QStringLiteral(" Reimpressao"));
    EXPECT_EQ(out[second + 5], QStringLiteral(" "));
    EXPECT_FALSE(out.join(u'\n').contains(QStringLiteral("CPF:")));
    EXPECT_TRUE(out.contains(QStringLiteral("Contato :JOAO (CNPJ:12.345.678/0001-95) (Insc:123)")));
    EXPECT_TRUE(out.contains(QStringLiteral("   UN|     2,5|       00010|      9,00|        25,00")));

    // A budget of the same lines prints the list price.
    QFile::remove(printerFile_);
    exec(QStringLiteral("insert into os (Empresa,Numero,Cliente,Total,DescontoTotal,Tipo) values "
                        "('LOJA','OR-00000007/01','JOAO',40,0,'3')"));
    line(1, "00010", "", "ARROZ", "UN", 2.5, 10, 1, 25, "OR-00000007/01", "osdet");
    // The receipt looks its document up by LastBuy, so it must name the budget before the next
    // print; otherwise the sale's number would be looked up in the budget tables.
    h().setSetting(QStringLiteral("LastBuy"), QStringLiteral("OR-00000007/01"));
    b->settings().caixaviasvenda = 1;
    notaVenda(b, "BOBINA 15 cm", u8("Orçamento"), "Os", "OsDet");
    // The budget line also carries a discount of 1, yet 10,00 prints and not 9,00.
    EXPECT_TRUE(lines(printed()).contains(QStringLiteral("   UN|     2,5|       00010|     10,00|        25,00")));
}

// The 10-cm receipt raises each ledger amount by its form's fee and finds the
// ledger of a customer whose name holds a quote.
TEST_F(Receipts, TenCmRaisesTheLedgerByTheFormsFee)
{
    TBalcao* b = saleOfJoao();
    ASSERT_NE(b, nullptr);
    // A doubled quote inside an SQL string stands for one quote. The name changes in both the sale
    // and the customer table, because the receipt finds the customer through the name on the sale.
    exec(u8("update venda set Cliente='D''ÁVILA'"));
    exec(u8("update cliente set Fantasia='D''ÁVILA', Nome='MARIA D''ÁVILA', CPF='', CGC='', Endereco='RUA B'"));
    exec(QStringLiteral("insert into formapag (Descricao,Administracao) values ('CARTAO',5)"));
    // A form with a fee of 5 turns 95 into 95 / (1 - 0,05) = 100,00; adding 5 percent to 95 would
    // give 99,75. The second row carries the same document number but another customer, so its
    // date must not appear on the receipt.
    exec(u8("insert into recpag (Empresa,Documento,Cliente,FormaPagamento,ValorPrevisto,ValorReal,DataVencimento) values "
            "('LOJA','VN-00000012/01-01','D''ÁVILA','CARTAO',95,0,'2027-01-10'),"
            "('LOJA','VN-00000012/01-02','OUTRO','CARTAO',50,0,'2027-02-10')"));
    notaVenda(b, "BOBINA 10 cm");
    const QStringList out = lines(printed());
    EXPECT_TRUE(out.contains(QStringLiteral(" Vencimento:10/01/2027  Em CARTAO R$:100,00"))) << qPrintable(out.join(u'\n'));
    EXPECT_FALSE(out.join(u'\n').contains(QStringLiteral("10/02/2027")));
    EXPECT_TRUE(out.contains(QStringLiteral("Razao Social:MARIA D'ÁVILA")));
    EXPECT_TRUE(out.contains(QStringLiteral("Endereco:RUA B")));
}

// The 7-cm till sale prints the instalments in place of the till slots.
TEST_F(Receipts, SevenCmPrintsTheInstalmentsInPlaceOfTheSlots)
{
    TBalcao* b = saleOfJoao();
    ASSERT_NE(b, nullptr);
    // The form is stored with its accent and printed without it. formapag is empty in this test,
    // so no fee applies and 20 stays 20,00.
    exec(u8("insert into recpag (Empresa,Documento,Cliente,FormaPagamento,ValorPrevisto,ValorReal,DataVencimento) values "
            "('LOJA','VN-00000012/01-01','JOÃO','CARTÃO',20,0,'2027-01-10'),"
            "('LOJA','VN-00000012/01-02','JOÃO','CARTÃO',20,0,'2027-02-10')"));
    notaVenda(b, "BOBINA 7 cm");
    const QStringList out = lines(printed());
    EXPECT_TRUE(out.contains(QStringLiteral(" Venc:10/01/2027  Em CARTAO R$:20,00")));
    EXPECT_TRUE(out.contains(QStringLiteral(" Venc:10/02/2027  Em CARTAO R$:20,00")));
    // The sale still has 30 in its cash slot; the word would appear if the slots were printed
    // along with the instalments.
    EXPECT_FALSE(out.join(u'\n').contains(QStringLiteral("Dinheiro")));
    // The 25-character description is cut to the 22 characters of its column.
    EXPECT_TRUE(out.contains(QStringLiteral("2,5 |00010|ARROZ TIPO 1 PACOTE 5K|  10,00|   25,00")));
}

// "CaixaMI" prints a second copy for the signature when the form of slot 2
// asks for one, with a pause for the cashier to tear off the first.
TEST_F(Receipts, NarrowTillSaleGivesASecondCopyForAVoucherForm)
{
    TBalcao* b = saleOfJoao();
    ASSERT_NE(b, nullptr);
    // The setting is a comma-separated list of forms. Slot 2 of the sale is CARTAO, the second
    // entry, so a match has to be found beyond the start of the list.
    b->settings().FormaPagamentoComprovante = QStringLiteral("CREDIARIO,CARTAO");
    ui::MessageBoxScript::clear();
    notaVenda(b, "BEMATECH - MP20MI");
    const QStringList out = lines(printed());
    const QString stars(48, u'*');
    // A row of 48 stars closes a copy. After the first row come ten empty lines and then the
    // single blank that starts the second copy; the last row of stars has to be the last line of
    // the output.
    const qsizetype first = out.indexOf(stars);
    ASSERT_GT(first, 0);
    EXPECT_EQ(out.mid(first + 1, 10), QStringList(10, QString()));
    EXPECT_EQ(out[first + 11], QStringLiteral(" "));
    EXPECT_EQ(out.lastIndexOf(stars), out.size() - 1);
    ASSERT_EQ(ui::MessageBoxScript::shown().size(), 1u);
    EXPECT_EQ(ui::MessageBoxScript::shown()[0].text, QStringLiteral("Pausa para Retirar Documento !!!"));
    EXPECT_TRUE(out.contains(QStringLiteral("  Em CARTAO R$: 10,00")));
}

// The thermal till sale prints the note of the payment panel when neither
// the coupon nor the counter has one: its first 36 letters, without accents.
TEST_F(Receipts, ThermalTillSalePrintsThePaymentPanelsNote)
{
    TBalcao* b = saleOfJoao();
    ASSERT_NE(b, nullptr);
    w<QLineEdit>(b, "ObservaBalcao")->setText(u8("Entregar após às 18h, portaria do prédio B"));
    notaVenda(b, "BEMATECH - TERMICA");
    // The line is matched whole, so this proves the cut as well: the note stops after 36 letters,
    // in the middle of "prédio".
    EXPECT_TRUE(lines(printed()).contains(QStringLiteral("Obs:Entregar apos as 18h, portaria do pr"))) << printed().constData();
    // The coupon's own note comes first.
    QFile::remove(printerFile_);
    // The panel's note is still filled in, so this shows which of the two wins and not just that
    // the coupon's note prints.
    w<QLineEdit>(b, "ObservacaoCupom")->setText(QStringLiteral("TROCO EM MOEDAS"));
    notaVenda(b, "BEMATECH - TERMICA");
    EXPECT_TRUE(lines(printed()).contains(QStringLiteral("Obs:TROCO EM MOEDAS")));
    // Both fields are emptied again so that the notes do not stay on the counter.
    w<QLineEdit>(b, "ObservacaoCupom")->clear();
    w<QLineEdit>(b, "ObservaBalcao")->clear();
}

// On invoice paper the number panel is left issuing the invoice.
TEST_F(Receipts, InvoicePaperLeavesTheNumberPanelIssuingTheInvoice)
{
    // The screens it asks for are not in this test program: their stand-ins show which.
    const testing_support::StandInsExpected standIns;
    TBalcao* b = saleOfJoao();
    ASSERT_NE(b, nullptr);
    QLabel* caption = w<QFrame>(b, "PnEstornar")->findChild<QLabel*>(QStringLiteral("PnEstornarTitulo"));
    // The caption is first set to a different text, so the check below cannot pass on a value left
    // from before.
    caption->setText(QStringLiteral("Estornar Venda"));
    ui::MessageBoxScript::clear();
    notaVenda(b, "NOTA FISCAL");
    EXPECT_EQ(caption->text(), QStringLiteral("Emitir Nota Fiscal")) << qPrintable(texts().join(u'\n'));
}

// The port receipt goes to the local printer LPT1, its lines ending in CR LF.
TEST_F(Receipts, PortReceiptGoesToLpt1WithCrLf)
{
    TBalcao* b = saleOfJoao();
    ASSERT_NE(b, nullptr);
    h().setSetting(QStringLiteral("NomeEmpresa"), QStringLiteral("LOJA DO ZE"));
    notaVenda(b, "BOBINA DIRETO NA IMPRESSORA");
    // ROLO is still the current printer. Its file has to stay empty, because this layout chooses
    // LPT1 by name.
    EXPECT_TRUE(printed().isEmpty());
    QFile port(folder_.filePath(QStringLiteral("lpt1.txt")));
    ASSERT_TRUE(port.open(QIODevice::ReadOnly));
    const QByteArray bytes = port.readAll();
    // These bytes are checked without lines(), which splits on LF CR and would not recognise the
    // CR LF used here. The name stands after the margin of 15 blanks plus 18 more, and the 15
    // return in front of the item line further down.
    EXPECT_TRUE(bytes.startsWith(" \r\n \r\n \r\n" + QByteArray(15 + 18, ' ') + "LOJA DO ZE\r\n"));
    EXPECT_TRUE(bytes.contains("\r\n" + QByteArray(15, ' ') + "0,37|00020 |QUEIJO              |KG |   40,00\r\n"));
    EXPECT_TRUE(bytes.contains("\r\n" + QByteArray(42, ' ') + "Total a Pagar: 40,00\r\n"));
}

// The 136-column receipt ends with the customer's signature line.
TEST_F(Receipts, CompressedLetterEndsWithTheCustomersSignature)
{
    TBalcao* b = saleOfJoao();
    ASSERT_NE(b, nullptr);
    exec(QStringLiteral("update cliente set Fantasia='Maria'"));
    exec(QStringLiteral("update venda set Cliente='Maria'"));
    b->options().imprimeassinaturaclientecaixa = true;
    notaVenda(b, "CARTA RAPIDO COMPRIMIDA");
    // The option is switched back even when the receipt failed, since the assertion inside
    // notaVenda() leaves just that helper.
    b->options().imprimeassinaturaclientecaixa = false;
    const QStringList out = lines(printed());
    ASSERT_GE(out.size(), 5);
    // The positions count from the end, so the test holds however many items print above:
    // signature rule, customer name, then three empty lines. The 0x0F byte is part of both printed
    // lines.
    EXPECT_EQ(out[out.size() - 5], QChar(0x0F) + QString(15, u' ') + QStringLiteral("_____"));
    EXPECT_EQ(out[out.size() - 4], QChar(0x0F) + QStringLiteral("Assinatura    :Maria"));
    EXPECT_EQ(out.mid(out.size() - 3), QStringList(3, QString()));
    for (const QString& l : out) {
        if (l.contains(QStringLiteral("|  UN   |"))) {
            EXPECT_EQ(l.size(), 135) << qPrintable(l);
        }
    }
}

// ------------------------------------------------------------ the invoice

TEST(CounterInvoice, TheTypedNumberAndTheProposedInvoiceNumber)
{
    using pos::internal::completeDocumentNumber;
    using pos::internal::proposedInvoiceNumber;
    // A bare number is filled up to eight digits and gets the prefix and the till: "12" at till 03
    // becomes VN-00000012/03. With a blank till the last two digits of the year take its place, 26
    // for 2026. A number that is already complete keeps its own ending, /01, even at till 03.
    EXPECT_EQ(completeDocumentNumber(QStringLiteral("12"), QStringLiteral("VN-"), QStringLiteral("03"), 2026),
              QStringLiteral("VN-00000012/03"));
    EXPECT_EQ(completeDocumentNumber(QStringLiteral("12"), QStringLiteral("OS-"), QStringLiteral(" "), 2026),
              QStringLiteral("OS-00000012/26"));
    EXPECT_EQ(completeDocumentNumber(QStringLiteral("VN-00000012/01"), QStringLiteral("VN-"), QStringLiteral("03"), 2026),
              QStringLiteral("VN-00000012/01"));
    // A document with an NF of its own keeps it: the digits are filled up to eight and the letter
    // stays behind them, so "A" alone becomes eight zeros and A. Without one, the counter plus one
    // is proposed with six digits, 41 giving 000042.
    EXPECT_EQ(proposedInvoiceNumber(QStringLiteral("1234A"), 0), QStringLiteral("00001234A"));
    EXPECT_EQ(proposedInvoiceNumber(QStringLiteral("A"), 0), QStringLiteral("00000000A"));
    EXPECT_EQ(proposedInvoiceNumber(QString(), 41), QStringLiteral("000042"));
}

// One rate on every taxed line: the value follows the discounted base; lines
// at several rates keep the values of their own bases.
TEST_F(Receipts, InvoiceIcmsTakesTheDiscountedBaseAtOneRateOnly)
{
    exec(QStringLiteral("insert into estoque (Codigo,Empresa,Descricao) values ('A','LOJA','A'),('B','LOJA','B'),"
                        "('C','LOJA','C')"));
    // The lines are 60, 40 and 50 and the discount is 10. At 17 throughout, the base is 100 - 10 =
    // 90 and the value 90 x 17% = 15,30. At 17 and 12 the base is still 90, but the value is 60 x
    // 17% + 40 x 12% = 10,20 + 4,80 = 15,00. The third line brings the base to 140 and adds 50 x
    // 22% = 11.
    const struct {
        std::vector<double> rates;
        double base, value;
    } cases[] = {{{17, 17}, 90, 15.30}, {{17, 12}, 90, 15.00}, {{17, 12, 22}, 140, 10.2 + 4.8 + 11}};
    for (const auto& c : cases) {
        std::vector<pos::internal::InvoiceTaxLine> lines;
        const double totals[] = {60, 40, 50};
        for (size_t i = 0; i < c.rates.size(); ++i)
            lines.push_back({QString(QChar(u'A' + int(i))), QStringLiteral("LOJA"), QStringLiteral("00"), c.rates[i],
                             totals[i], 0});
        const pos::internal::InvoiceTaxes t = pos::internal::CalculaIcms(h(), lines, 10);
        EXPECT_NEAR(t.baseIcms, c.base, 1e-9);
        EXPECT_NEAR(t.valorIcms, c.value, 1e-9);
    }
    // A line of 5 with a blank third field, against a discount of 10: base and value both come out
    // as exactly 0 and not as a negative amount.
    const pos::internal::InvoiceTaxes none =
        pos::internal::CalculaIcms(h(), {{QStringLiteral("A"), QStringLiteral("LOJA"), {}, 17, 5, 0}}, 10);
    EXPECT_EQ(none.baseIcms, 0);
    EXPECT_EQ(none.valorIcms, 0);
}

// The invoice of a sale is handed to the invoice dialog with its number;
// an unknown number is refused.
TEST_F(Receipts, InvoiceIsHandedToTheDialogAndAnUnknownNumberRefused)
{
    TBalcao* b = saleOfJoao();
    ASSERT_NE(b, nullptr);
    QStringList handed;
    // The opener stands in for the dialog and keeps the arguments it was given. It refers to a
    // local variable, so it has to be unregistered before the test ends.
    shell::Screens::registerOpener(QStringLiteral("TNotaFiscalVenda.MostrarNotaFiscal"),
                                   [&](const shell::ScreenRequest& r) { handed = r.args; });
    // The sale moves to /03, but LastBuy still names /01. That is why the panel first offers /01,
    // and why the number typed below has to be completed with the till.
    exec(QStringLiteral("update venda set Numero='VN-00000012/03', NF='1234A'"));
    exec(QStringLiteral("update vendadet set Numero='VN-00000012/03', ICMS=17"));
    // Struck on the printer and handed back: not sold, neither printed nor taxed.
    line(3, "00030", "", "RISCADO", "UN", 1, 30, 0, 30, "VN-00000012/03");
    line(4, "00040", "", "DEVOLVIDO", "UN", 1, 20, 0, 20, "VN-00000012/03");
    // Both lines get an IPI of 3, so a line that was wrongly included would show in the IPI
    // argument handed over as well as in the count of goods.
    exec(QStringLiteral("update vendadet set Tipo=if(recno=3,'R','X'), VlIPI=3 where recno in (3,4)"));
    w<QLabel>(b, "NumCaixa")->setText(QStringLiteral("03"));
    pos::internal::BtCaixaNotaFiscalClick(*b);
    auto* field = w<QFrame>(b, "PnEstornar")->findChild<QLineEdit*>(QStringLiteral("NumVendaEstornar"));
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(w<QFrame>(b, "PnEstornar")->isVisible());
    EXPECT_EQ(field->text(), QStringLiteral("VN-00000012/01"));  // the last document
    if (qEnvironmentVariableIsSet("ZIVARA_RENDER_DIR"))
        b->window()->grab().save(qEnvironmentVariable("ZIVARA_RENDER_DIR") + QStringLiteral("/notafiscal.png"));
    // Till 03 turns the typed 12 into VN-00000012/03, which is the number the sale was given
    // above.
    field->setText(QStringLiteral("12"));
    QTest::keyClick(field, Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_EQ(handed.size(), 11);
    EXPECT_EQ(handed[0], QStringLiteral("00001234A"));
    EXPECT_EQ(handed[10], QStringLiteral("VN-00000012/03"));
    EXPECT_EQ(handed[6], QStringLiteral("0"));  // the IPI of the struck lines left out
    EXPECT_EQ(field->text(), QStringLiteral("VN-00000012/03"));
    // The sale has four lines. The two of type R and X must be missing from the goods prepared for
    // the invoice.
    db::Query goods(&h().Tmp);
    ASSERT_TRUE(goods.open(QStringLiteral("select count(*) from detalhe")));
    EXPECT_EQ(goods.field(0).asString(), QStringLiteral("2"));

    // The list is emptied first, so it stays empty only if the opener is not called for the number
    // that does not exist.
    handed.clear();
    ui::MessageBoxScript::clear();
    pos::internal::BtCaixaNotaFiscalClick(*b);
    field->setText(QStringLiteral("99"));
    QTest::keyClick(field, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_TRUE(handed.isEmpty());
    EXPECT_EQ(texts(), QStringList{u8("ANA Número da (venda) [ VN-00000099/03 ] não foi encontrada !!!")});
    shell::Screens::unregisterOpener(QStringLiteral("TNotaFiscalVenda.MostrarNotaFiscal"));
}

// The counter's invoice of a sale with a whole discount and a surcharge:
// the discount prints among the items, the surcharge in the other expenses
// box, and the total stays what the sale was paid.
TEST_F(Receipts, CounterInvoiceShowsTheDiscountAndSurchargeItsTotalHolds)
{
    TBalcao* b = saleOfJoao();
    ASSERT_NE(b, nullptr);
    // The figures balance: 40 in goods - 4 discount + 2,50 surcharge = 38,50.
    exec(QStringLiteral("update venda set DescontoTotal=4, AcrescimoTotal=2.5, Total=38.5"));
    // The row is read back further down without a condition, so rows of earlier invoices have to
    // go first.
    h().sql().ExecLocalSql(QStringLiteral("delete from impnf"));
    printing::registerNotaFiscalVenda();
    // The note counter the server does not give: no number is proposed from
    // nothing and no invoice opens.
    {
        // The failure is limited to this block. Once the object goes out of scope the same read
        // works again, and the invoice below can get its number.
        const testing_support::FailingRead failing(h().ZivaraRede, QStringLiteral("select NumNotaFiscal from contador"),
                                                   QStringLiteral("contador"), QStringLiteral("NumNotaFiscal"));
        ui::MessageBoxScript::clear();
        ui::runGuarded([&] { pos::internal::notaFiscalOfSale(*b, QStringLiteral("VN-00000012/01")); });
        EXPECT_GT(failing.reached, 0);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        ASSERT_EQ(ui::MessageBoxScript::shown().size(), 1u);
        EXPECT_TRUE(ui::MessageBoxScript::shown()[0].text.contains(QStringLiteral("peça a nota de novo")));
    }
    QStringList boxes;
    // The invoice opens as a modal dialog and the call below does not return until it closes. The
    // steps that read the boxes, press the preview button and close the dialog are therefore
    // queued beforehand and run inside the dialog's own event loop.
    QTimer::singleShot(0, qApp, [&] {
        QWidget* s = QApplication::activeModalWidget();
        ASSERT_TRUE(s && s->inherits("printing::internal::TNotaFiscalVenda"));
        for (const char* box : {"valorprodutos", "outrasdespesas", "valortotal"})
            boxes << s->findChild<QLineEdit*>(QLatin1String(box))->text();
        ui::runGuarded([&] { QTest::mouseClick(s->findChild<QPushButton*>(QStringLiteral("PreviewFiscal")), Qt::LeftButton); });
        s->close();
    });
    pos::internal::notaFiscalOfSale(*b, QStringLiteral("VN-00000012/01"));
    shell::Screens::unregisterOpener(QString(printing::screens::MostrarNotaFiscal));
    EXPECT_EQ(boxes, (QStringList{QStringLiteral("40,00"), QStringLiteral("2,50"), QStringLiteral("38,50")}));
    db::Query printed(&h().ZivaraLocal);
    // Truncating to two decimals gives the amounts a fixed form, so that they can be compared as
    // one text.
    ASSERT_TRUE(printed.open(QStringLiteral("select concat_ws('|',truncate(ValorProdutos,2),truncate(OutrasDespesas,2),"
                                            "truncate(ValorTotal,2)) from impnf")));
    EXPECT_EQ(printed.field(0).asString(), QStringLiteral("40.00|2.50|38.50"));
    // The discount is stored among the items as a row without a product code, and that is how it
    // is found here.
    db::Query discount(&h().Tmp);
    ASSERT_TRUE(discount.open(QStringLiteral("select detalhada from detalhe where codigo is null")));
    EXPECT_EQ(discount.field(0).asString(), QStringLiteral("Desconto Especial...:  R$ 4,00"));
    for (QDialog* d : printing::openPreviews())
        d->close();
    // Deletions posted when the previews close would otherwise wait for an event loop; they are
    // carried out here, within the test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The note counter is asked only for a document without an NF of its own:
// a typed NF (blanks around it or not) needs no server, so a refused read
// stops only a blank one.
TEST_F(Receipts, TheNoteCounterIsReadOnlyForADocumentWithoutNF)
{
    ensure(QStringLiteral("contador"), false);
    const struct {
        const char* nf;
        bool reads;
    } cases[] = {{"", true}, {"   ", true}, {"123", false}, {" 7A ", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nf);
        const QString nf = QLatin1String(c.nf);
        exec(QStringLiteral("delete from contador"));
        exec(QStringLiteral("insert into contador (NumNotaFiscal) values (41)"));
        // This first call runs before the failure is set up and shows the normal result: the
        // counter as stored, 41, for a blank NF, and 0 for a typed one. Adding one is left to the
        // code that proposes the number.
        EXPECT_EQ(shell::invoiceCounterFor(h().ZivaraRede, nf, QStringLiteral("NumNotaFiscal")), c.reads ? 41 : 0);
        ui::MessageBoxScript::clear();
        const testing_support::FailingRead failing(h().ZivaraRede, QStringLiteral("select NumNotaFiscal from contador"),
                                                   QStringLiteral("contador"), QStringLiteral("NumNotaFiscal"));
        // With the read failing, a blank NF gives no value at all, which callers can tell apart
        // from the 0 of a typed NF. The reached count shows that a typed NF never tried the read.
        EXPECT_EQ(shell::invoiceCounterFor(h().ZivaraRede, nf, QStringLiteral("NumNotaFiscal")).has_value(), !c.reads);
        EXPECT_EQ(failing.reached > 0, c.reads);
        EXPECT_EQ(ui::MessageBoxScript::shown().size(), c.reads ? 1u : 0u);
    }
}

// ------------------------------------------------------------ the delivery ticket

TEST_F(Receipts, DeliveryTicketWithoutBillingAddressPrintsTheBareLabels)
{
    TBalcao* b = saleOfJoao();
    ASSERT_NE(b, nullptr);
    b->settings().ImprimirDelivery = true;
    // The ticket is handed just the sale number, so the customer and the items it prints have to
    // come from the tables.
    pos::internal::FinishingRun run;
    run.numero = QStringLiteral("VN-00000012/01");
    ASSERT_TRUE(ui::runGuarded([&] { pos::internal::ImpDelivery(*b, run); }));
    b->settings().ImprimirDelivery = false;
    const QStringList out = lines(printed());
    for (const char* label : {"End:", "Cpl:", "Bairro:", "Cidade:", "Estado: Cep: Fon:"})
        EXPECT_TRUE(out.contains(QLatin1String(label))) << label;
    // The ticket prints the full name, Nome, and not the short name by which the sale refers to
    // the customer, and it drops the accents.
    EXPECT_TRUE(out.contains(QStringLiteral("Cliente :JOAO DA SILVA")));
    // The 25-character description is filled up to 40 columns.
    EXPECT_TRUE(out.contains(QStringLiteral("2,5  ARROZ TIPO 1 PACOTE 5KG X") + QString(15, u' ')));
    EXPECT_EQ(out.first(3), QStringList(3, QStringLiteral(" ")));
    EXPECT_TRUE(out[3].startsWith(QChar(0x14)));
}

// ------------------------------------------------------------ the A4 note

TEST_F(Receipts, A4NoteIsPreviewedOnceAndShowsItemsTotalsAndRaisedLedgerLines)
{
    TBalcao* b = saleOfJoao();
    ASSERT_NE(b, nullptr);
    exec(QStringLiteral("insert into formapag (Descricao,Administracao) values ('CARTAO',5)"));
    // The ledger row belongs to customer X and not to the buyer, yet its line is expected on the
    // note: here the document number is enough. The fee of 5 raises 95 to 100,00, as on the 10-cm
    // receipt.
    exec(QStringLiteral("insert into recpag (Empresa,Documento,Cliente,FormaPagamento,ValorPrevisto,ValorReal,"
                        "DataVencimento) values ('LOJA','VN-00000012/01-F02','X','CARTAO',95,0,'2027-01-10')"));
    b->settings().caixaviasvenda = 3;
    // Previews may already be open, so the test checks the increase. Three copies are set for the
    // sale and still just one preview may be added.
    const qsizetype before = printing::openPreviews().size();
    notaVenda(b, "A4");
    EXPECT_EQ(printing::openPreviews().size(), before + 1);
    EXPECT_TRUE(printed().isEmpty());
    for (QDialog* d : printing::openPreviews())
        delete d;

    // The printing path is followed here step by step: the document is loaded from the tables, the
    // A4 layout is filled from it, and the layout gives the report whose text can be read.
    pos::internal::ReceiptDocument d;
    ASSERT_TRUE(ui::runGuarded([&] {
        d = pos::internal::loadReceiptDocument(*b, QStringLiteral("venda"), QStringLiteral("vendadet"),
                                               QStringLiteral("CUPOM DE VENDA"));
    }));
    const auto report = pos::internal::caixaSimplesA4(*b, d, QStringLiteral("A4")).PrCaixaSimplesA4();
    EXPECT_TRUE(report->exportPdf(folder_.filePath(QStringLiteral("nota.pdf"))));
    EXPECT_GT(QFileInfo(folder_.filePath(QStringLiteral("nota.pdf"))).size(), 0);
    const QString text = report->text();
    EXPECT_TRUE(text.contains(QStringLiteral("ARROZ TIPO 1 PACOTE 5KG X"))) << qPrintable(text);
    EXPECT_TRUE(text.contains(QStringLiteral("QUEIJO")));
    EXPECT_TRUE(text.contains(QStringLiteral("Total: 40,00")));
    EXPECT_TRUE(text.contains(QStringLiteral("R$:100,00  CARTAO"))) << qPrintable(text);

    // A budget of a company in Minas Gerais loses one leading zero.
    h().setSetting(QStringLiteral("EstadoEmpresa"), QStringLiteral("MINAS GERAIS"));
    // The document in memory is altered directly and not loaded again. The state is the same for
    // both numbers, so the different result comes from the header table: "os" loses a zero,
    // "venda" keeps all eight digits.
    d.headerTable = QStringLiteral("os");
    d.numero = QStringLiteral("OR-00001234/09");
    EXPECT_EQ(pos::internal::caixaSimplesA4(*b, d, QStringLiteral("A4")).QrNumero, QStringLiteral("OR-0001234/09"));
    d.headerTable = QStringLiteral("venda");
    d.numero = QStringLiteral("VN-00001234/09");
    EXPECT_EQ(pos::internal::caixaSimplesA4(*b, d, QStringLiteral("A4")).QrNumero, QStringLiteral("VN-00001234/09"));
    h().setSetting(QStringLiteral("EstadoEmpresa"), QString());
}

// "Gravar" on the paper panel changes the paper of the next receipt, in
// memory only.
TEST_F(Receipts, PaperPanelChangesTheNextReceiptNotTheWorkstationRow)
{
    TBalcao* b = saleOfJoao();
    ASSERT_NE(b, nullptr);
    // The stored row and the value in memory start out equal, so the checks after saving can tell
    // which of the two has changed.
    exec(QStringLiteral("update configgrl set caixapapel='A4'"));
    b->settings().caixapapel = QStringLiteral("A4");
    pos::internal::BtCaixaPapeImpressaoClick(*b);
    ASSERT_TRUE(w<QFrame>(b, "PnImpressao")->isVisible());
    auto* cashier = w<QFrame>(b, "PnImpressao")->findChild<QComboBox*>(QStringLiteral("CbPapelCaixa"));
    ASSERT_NE(cashier, nullptr);
    EXPECT_EQ(cashier->currentText(), QStringLiteral("A4"));
    EXPECT_EQ(b->focusWidget(), cashier);
    // Return on the list must neither save nor close the panel; that is left to the button.
    QTest::keyClick(cashier, Qt::Key_Return);
    EXPECT_TRUE(w<QFrame>(b, "PnImpressao")->isVisible());
    b->window()->grab().save(folder_.filePath(QStringLiteral("papel.png")));
    cashier->setCurrentIndex(cashier->findText(QStringLiteral("BOBINA")));
    w<QFrame>(b, "PnImpressao")->findChild<QPushButton*>(QStringLiteral("GravarTipoImpressao"))->click();
    QApplication::processEvents();
    EXPECT_FALSE(w<QFrame>(b, "PnImpressao")->isVisible());
    EXPECT_EQ(b->settings().caixapapel, QStringLiteral("BOBINA"));
    db::Query row(&h().ZivaraLocal);
    ASSERT_TRUE(row.open(QStringLiteral("select caixapapel from configgrl")));
    EXPECT_EQ(row.field(0).asString(), QStringLiteral("A4"));
    // The changed setting is passed on as the paper, and the result has to match the same golden
    // file as the plain roll test.
    notaVenda(b, b->settings().caixapapel.toUtf8().constData());
    EXPECT_EQ(lines(printed()), lines(golden("bobina_caixa.txt")));
    if (qEnvironmentVariableIsSet("ZIVARA_RENDER_DIR"))
        QFile::copy(folder_.filePath(QStringLiteral("papel.png")),
                    qEnvironmentVariable("ZIVARA_RENDER_DIR") + QStringLiteral("/papel.png"));
}

// ------------------------------------------------------------ layouts of the counter documents

// The counter's own layouts, printed from a document in hand: the budget
// on the narrow printer shows the preview twice and the shelf after the
// description; the 7-cm pre-sale pads its description; the plain roll's
// pre-sale and the 16-cm quantity in number form.
TEST_F(Receipts, CounterLayoutsPrintThePreviewTheShelfAndTheirColumns)
{
    // No sale is stored. The routines below get a document built by hand, so the result depends on
    // its fields and not on the tables.
    TBalcao* b = start();
    ASSERT_NE(b, nullptr);
    companyTexts();
    pos::internal::ReceiptDocument d;
    d.numero = QStringLiteral("OR-00000007/01");
    d.title = u8("Orçamento");
    d.moeda = QStringLiteral("R$");
    d.nomeEmpresa = QStringLiteral("LOJA");
    d.previa = u8("Cartão 2x");
    d.nomeCliente = QStringLiteral("ANA");
    d.total = 10;
    pos::internal::ReceiptItem shelf;
    shelf.codigo = QStringLiteral("00010");
    // The 45 letters are longer than the space the narrow layout leaves in front of the shelf: 41
    // of them print, followed by -A3. The second item has no shelf and must print without the
    // dash.
    shelf.descricao = QString(45, u'D');
    shelf.unidade = QStringLiteral("UN");
    shelf.qtde = 2.5;
    shelf.precoVenda = 4;
    shelf.total = 10;
    shelf.localizacao = QStringLiteral("A3");
    pos::internal::ReceiptItem plainItem = shelf;
    plainItem.descricao = QStringLiteral("FEIJAO 1KG");
    plainItem.localizacao.clear();
    d.items = {shelf, plainItem};
    pos::internal::RawReceiptPrinter printer(h());
    // The routines share one signature, so each can be passed in with the marker that picks its
    // layout. The file is removed before each run, so the lines returned come from that run alone.
    auto run = [&](void (*routine)(pos::internal::RawReceiptPrinter&, const pos::internal::ReceiptDocument&,
                                   const QString&),
                   const QString& marker) {
        QFile::remove(printerFile_);
        routine(printer, d, marker);
        return lines(printed());
    };

    QStringList out = run(pos::internal::ImprimirBobina12cmSemBarra, u8("BalcãoOrçamentoMI"));
    EXPECT_TRUE(out.contains(QString(41, u'D') + QStringLiteral("-A3")));
    EXPECT_TRUE(out.contains(QStringLiteral("FEIJAO 1KG")));
    // The two prints of the preview differ, one with the accent and one without, so each is
    // counted separately.
    EXPECT_EQ(out.count(u8("Cartão 2x")), 1);
    EXPECT_EQ(out.count(QStringLiteral("Cartao 2x")), 1);
    EXPECT_TRUE(out.contains(QStringLiteral("Cliente :ANA")));

    out = run(pos::internal::ImprimirBobina7cm, u8("BalcãoVenda"));
    // The description column is 22 wide, the same width at which the till sale on this paper cuts
    // a longer text.
    EXPECT_TRUE(out.contains(QStringLiteral("2,5 |00010|UN |FEIJAO 1KG            |    4,00")));

    out = run(pos::internal::ImprimirBobina, u8("Balcão"));
    EXPECT_TRUE(out.contains(QString(15, u' ') + QStringLiteral("Cliente  :ANA")));
    EXPECT_TRUE(out.contains(QString(15, u' ') + u8("Cartão 2x")));
    out = run(pos::internal::ImprimirBobina, QStringLiteral("balcão"));  // any other marker: the sale
    EXPECT_TRUE(out.contains(QString(15, u' ') + QStringLiteral("Cliente:ANA")));

    out = run(pos::internal::ImprimirBobina16, QStringLiteral("Caixa"));
    // The quantity 2.5 has two decimals here, 2,50, where the other layouts print 2,5; the
    // description column is 40 wide.
    EXPECT_TRUE(out.contains(QStringLiteral("  2,50|00010   |FEIJAO 1KG") + QString(30, u' ')
                             + QStringLiteral("|UN |     4,00|   10,00")));

    // A routine given a marker it does not know prints nothing.
    out = run(pos::internal::ImprimirBobina10cm, u8("BalcãoVenda"));
    EXPECT_TRUE(out.isEmpty());
}

// A fiscal printer whose port does not open is named and audited; the
// management report stops there.
TEST_F(Receipts, AFiscalPortThatDoesNotOpenIsAudited)
{
    TBalcao* b = cashierPrintingOn(QStringLiteral("Epson TM-T81FII"), QStringLiteral("TA"));
    ASSERT_NE(b, nullptr);
    ui::MessageBoxScript::clear();
    ecf::Faults f;
    f.fails.push_back({QStringLiteral("EPSON_Serial_Abrir_Porta"), 1, 1, 0});
    ecf::simulator().setFaults(f);
    h().MemoApoio = QStringList{QStringLiteral("LINHA")};
    // Unlike a roll printer that refuses a job, the closed port makes the guarded run itself
    // report failure, so nothing after it in the report is reached.
    EXPECT_FALSE(ui::runGuarded([&] { pos::internal::ImprimeDocumentoNaoFiscal(*b); }));
    EXPECT_EQ(texts(), QStringList{u8("ANA, Erro ao Inicializar Porta da Impressora !!!")});
    EXPECT_EQ(value(QStringLiteral("select count(*) from ") + h().auditLog().auditTableName()
                    + QStringLiteral(" where Detalhe like '%Epson TM-T81FII%'")),
              QStringLiteral("1"));
    // The simulator is shared between tests, so the planned failure has to be cleared or the next
    // test that opens the port would meet it.
    ecf::simulator().setFaults({});
}

} // namespace
