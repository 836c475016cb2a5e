// Glass cut to size at the counter: the measures charged by the product's
// rounding code, the pieces typed into the cutting panel, the list of
// measures on the roll printer and the pieces transferred into the sale.
#include "sale_fixture.h"
#include "platform/print/systemprinters.h"
#include "pos/glass/vidro.h"
#include "shell/hub/printers.h"
#include "shell/hub/sqlhelpers.h"
#include <QPushButton>
#include <QTableView>

using namespace pos_testing;
using namespace testing_support;
using pos::internal::glassPanel;

namespace {

// Runs measureGlass over a table of sizes at a fixed price of 10, with no database or window, so a
// wrong area here points at the rounding itself. A code of 10 takes each side up to the next
// tenth, so 1.23 by 0.57 becomes 1.3 by 0.6, or 0.78 to charge. Codes 05 and 5 must act alike and
// go up in steps of 0.05, giving 1.25 by 0.6, or 0.75. Any code outside these, such as 20, leaves
// the area exact.
TEST(GlassMeasures, RoundingCodesAndTheSheetBand)
{
    struct Case {
        const char* code;
        double height, width, pieces;
        // Both areas cover all the pieces, not one. The shown height can differ from the height
        // charged: with code 10, 2.05 by 1.01 is shown as 2.1 but charged as 2.2 by 1.1, which is
        // 2.42. The same band applies to code 05, where 2.0 by 0.5 costs 2.2 by 0.5, or 1.1.
        double cortar, cobrar, shownHeight;
    };
    const Case cases[] = {
        {"10", 1.23, 0.57, 1, 0.7011, 0.78, 1.3},
        {"05", 1.23, 0.57, 1, 0.7011, 0.75, 1.25},
        {"5", 1.23, 0.57, 2, 1.4022, 1.5, 1.25},
        {"10", 2.05, 1.01, 1, 2.0705, 2.42, 2.1},   // charged as a whole sheet height
        {"10", 1.91, 1.0, 1, 1.91, 2.0, 2.0},       // the band starts above 1,91
        {"10", 2.2, 1.0, 1, 2.2, 2.2, 2.2},
        {"05", 2.0, 0.5, 1, 1.0, 1.1, 2.0},
        {"", 1.23, 0.57, 1, 0.7011, 0.7011, 1.23},  // no code: the exact area
        {"20", 2.05, 1.01, 1, 2.0705, 2.0705, 2.05},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " " + std::to_string(c.height));
        const pos::internal::GlassMeasure m =
            pos::internal::measureGlass(QLatin1String(c.code), c.height, c.width, c.pieces, 10);
        EXPECT_NEAR(m.cortar, c.cortar, 1e-9);
        EXPECT_NEAR(m.cobrar, c.cobrar, 1e-9);
        // The base is the price of a single piece, so the charged area is divided by the pieces
        // first: 1.5 for two pieces at 10 gives 7.5.
        EXPECT_NEAR(m.base, c.cobrar / c.pieces * 10, 1e-9);
        EXPECT_NEAR(m.shownHeight, c.shownHeight, 1e-9);
    }
}

// Drives the cutting panel against two glass products with different rounding codes and one
// ordinary product. Tests fill the vidro list either through the grid's keys or straight by
// piece(), then compare that list and the sale's lines as text.
class GlassCutting : public SaleTest {
protected:
    static void SetUpTestSuite()
    {
        SaleTest::SetUpTestSuite();
        db::Query q;
        // Opens the list once for the suite on the Tmp connection, because SetUp deletes from that
        // table before each test. A failure here stops the suite's setup instead of showing up
        // later as a puzzling test error.
        ASSERT_TRUE(h().sql().OpenQueryRetrying(q, h().Tmp, QStringLiteral("select * from vidro limit 0"), false));
    }
    void SetUp() override
    {
        SaleTest::SetUp();
        ASSERT_TRUE(h().Tmp.execute(QStringLiteral("delete from vidro")).ok);
        // A new piece starts from the last one's code and description, and these statics outlive a
        // test. Without the reset the first Insert would depend on which test ran before.
        pos::internal::TCaixaDb::LastGlassCode.clear();
        pos::internal::TCaixaDb::LastGlassDescription.clear();
        product(QStringLiteral("00100"), QStringLiteral("VIDRO 4MM"), 50);
        product(QStringLiteral("00200"), QStringLiteral("VIDRO 6MM"), 80);
        product(QStringLiteral("00300"), QStringLiteral("PUXADOR"), 7);
        // The rounding code sits in estoqueextra3 of the product, so 00100 rounds by tenths and
        // 00200 by steps of 0.05.
        exec(QStringLiteral("update estoque set estoqueextra3='10' where codigo='00100'"));
        exec(QStringLiteral("update estoque set estoqueextra3='05' where codigo='00200'"));
        h().ListaConfigLocal = {QStringLiteral("cortevisivel")};
        // Saved before the next line overwrites it, since the hub outlives the test and TearDown
        // puts this list back.
        networkOptions = h().ListaConfigRede;
        h().ListaConfigRede = {QStringLiteral("converterdolar")};
    }
    void TearDown() override
    {
        h().ListaConfigRede = networkOptions;
        // The printer overrides are global too, so they are dropped after every test, including
        // those that never set them. The base TearDown comes last.
        print::overrideSystemPrinters(false);
        print::setLocalPrinters({});
        SaleTest::TearDown();
    }

    static TBalcao* cashier()
    {
        // A null result is passed on, so each test has to check it before using the window.
        TBalcao* b = start();
        if (!b)
            return nullptr;
        b->activateWindow();
        (void)QTest::qWaitForWindowActive(b);
        return b;
    }
    static void openPanel(TBalcao* b)
    {
        // ASSERT leaves only this helper, not the test that called it, so a test goes on after a
        // failure here. The button must be enabled first, because a click on a disabled one does
        // nothing.
        ASSERT_TRUE(w<QPushButton>(b, "BtVidro")->isEnabled());
        w<QPushButton>(b, "BtVidro")->click();
        ASSERT_TRUE(w<QFrame>(b, "PnVidro")->isVisible());
    }
    // Text typed into the grid's current cell, and Enter.
    static void typeCell(TBalcao* b, const QString& text)
    {
        // The cell's editor takes the keys and Enter.
        QTableView* grid = glassPanel(*b).DbgVidro;
        grid->edit(grid->currentIndex());
        QWidget* editor = grid->indexWidget(grid->currentIndex());
        ASSERT_NE(editor, nullptr);
        // Selects the cell's old text so that the typed keys replace it instead of being added to
        // it.
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
    }
    static void enter(TBalcao* b, int times = 1)
    {
        // Each Enter is handled completely before the next, since the current cell moves on and
        // the last column posts the row.
        for (int i = 0; i < times; ++i) {
            QTest::keyClick(glassPanel(*b).DbgVidro, Qt::Key_Return);
            QApplication::processEvents();
        }
    }
    static QString currentField(TBalcao* b)
    {
        QTableView* g = glassPanel(*b).DbgVidro;
        // Reads the title of the current column, so the tests name the field they expect instead
        // of counting columns.
        return g->model()->headerData(g->currentIndex().column(), Qt::Horizontal).toString();
    }
    static void piece(const char* code, double qtde, double altura, double largura, double cobrar, double unitario)
    {
        // Writes the row directly, past the panel's measuring, so the charged area is whatever the
        // caller gives and must already cover all the pieces. The total is left unrounded, and the
        // description is a plain X, which shows whether later text comes from the list or from the
        // product.
        ASSERT_TRUE(h().Tmp
                        .execute(QStringLiteral("insert into vidro (Qtde,Codigo,Descricao,Altura,Largura,Cobrar,"
                                                "Unitario,Total) values (%1,'%2','X',%3,%4,%5,%6,%7)")
                                     .arg(qtde)
                                     .arg(QLatin1String(code))
                                     .arg(altura)
                                     .arg(largura)
                                     .arg(cobrar)
                                     .arg(unitario)
                                     .arg(cobrar * unitario))
                        .ok);
    }
    static QStringList vidro(const char* columns)
    {
        db::Query q(&h().Tmp);
        QStringList list;
        if (!q.open(QStringLiteral("select %1 from vidro order by recno").arg(QLatin1String(columns))))
            return {q.lastErrorText()};
        for (q.first(); !q.eof(); q.next()) {
            QStringList cells;
            for (int i = 0; i < q.fieldCount(); ++i)
                cells << q.field(i).asString();
            list << cells.join(u'|');
        }
        return list;
    }
    QStringList networkOptions;
    static QStringList lines()
    {
        // Adding 0 makes the database return numbers, which keeps the expected text free of the
        // columns' own formatting.
        return rows(QStringLiteral("select codigo, descricao, qtde+0, precovenda+0, total+0 from itbalcao order by recno"));
    }
};

TEST_F(GlassCutting, PiecesTypedInTheGridAreMeasuredAndPosted)
{
    TBalcao* b = cashier();
    ASSERT_NE(b, nullptr);
    openPanel(b);
    EXPECT_FALSE(w<QPushButton>(b, "BtVidro")->isEnabled());
    EXPECT_FALSE(w<QPushButton>(b, "BtCaixaEntrada")->isEnabled());
    QTableView* grid = glassPanel(*b).DbgVidro;
    EXPECT_EQ(b->focusWidget(), grid);

    // With no earlier piece to copy, the first row starts on the product code, not on the quantity
    // as the second one does.
    QTest::keyClick(grid, Qt::Key_Insert);
    EXPECT_EQ(currentField(b), u8("Código [ F2 ]"));
    typeCell(b, QStringLiteral("00100"));
    EXPECT_EQ(currentField(b), u8("Descrição [ F2 ]"));
    enter(b);
    typeCell(b, QStringLiteral("1.23"));  // a dot is typed as a comma
    EXPECT_EQ(glassPanel(*b).EdCentro->text(), QStringLiteral("1,3"));
    typeCell(b, QStringLiteral("0,57"));
    EXPECT_EQ(glassPanel(*b).EdCentro->text(), QStringLiteral("0,6"));
    EXPECT_EQ(currentField(b), QStringLiteral("M Quadrado"));
    enter(b, 3);  // the last column posts the row
    ASSERT_TRUE(texts().isEmpty()) << qPrintable(texts().join(u'\n'));
    // The product's code 10 charges 1.3 by 0.6, or 0.78, and at 50 that makes 39. Base and total
    // agree because there is one piece. The typed 1,23 and 0,57 are stored as they are; only the
    // charged area is rounded.
    EXPECT_EQ(vidro("qtde+0, codigo, descricao, altura+0, largura+0, cortar+0, cobrar+0, unitario+0, base+0, total+0"),
              QStringList{QStringLiteral("1|00100|VIDRO 4MM|1,23|0,57|0,7011|0,78|50|39|39")});
    EXPECT_EQ(grid->model()->data(grid->model()->index(0, 7)).toString(), QStringLiteral("39,00"));

    // The next piece starts as the last one: code, description, price, one
    // piece, the quantity to type.
    QTest::keyClick(grid, Qt::Key_Insert);
    EXPECT_EQ(currentField(b), QStringLiteral("Qtde"));
    EXPECT_EQ(grid->model()->data(grid->model()->index(1, 1)).toString(), QStringLiteral("00100"));
    EXPECT_EQ(grid->model()->data(grid->model()->index(1, 2)).toString(), QStringLiteral("VIDRO 4MM"));
    typeCell(b, QStringLiteral("2"));
    // Typing the quantity moves on to the code, so three Enters pass code, description and height
    // and stop at the width.
    enter(b, 3);  // to the width, past the height
    typeCell(b, QStringLiteral("1"));
    enter(b, 3);
    // A height of 0 is refused and the row keeps what was typed.
    ASSERT_EQ(texts(), QStringList{u8("ANA, Altura não pode ficar zerada !!!")});
    EXPECT_EQ(currentField(b), QStringLiteral("Altura"));
    EXPECT_EQ(grid->model()->data(grid->model()->index(1, 0)).toString(), QStringLiteral("2"));
    EXPECT_EQ(grid->model()->data(grid->model()->index(1, 4)).toString(), QStringLiteral("1"));
    typeCell(b, QStringLiteral("2,05"));
    EXPECT_EQ(glassPanel(*b).EdCentro->text(), QStringLiteral("2,1"));
    // From the width, four Enters pass the area, price and total and post the row. The panel shows
    // 2,1 but the height is charged as 2,2: 2 pieces of 2,2 by 1 make 4,4, and at 50 that is 220.
    enter(b, 4);
    EXPECT_EQ(vidro("qtde+0, cobrar+0, total+0").value(1), QStringLiteral("2|4,4|220"));

    // An unknown product empties the new row.
    ui::MessageBoxScript::clear();
    QTest::keyClick(grid, Qt::Key_Insert);
    // Insert now starts on the quantity with the last product copied in, so the test moves to the
    // code column by itself.
    grid->setCurrentIndex(grid->model()->index(2, 1));
    typeCell(b, QStringLiteral("99999"));
    EXPECT_EQ(texts(), QStringList{u8("ANA, Produto não encontrado !!!")});
    EXPECT_EQ(grid->model()->rowCount(), 2);

    b->showNormal();
    b->resize(1024, 768);
    w<QPushButton>(b, "BtVidro")->setEnabled(true);
    glassPanel(*b).VidroSaida->click();
    w<QPushButton>(b, "BtVidro")->click();
    QApplication::processEvents();
    keepPicture(b, QStringLiteral("balcao_corte_vidro.png"));
    QTest::keyClick(grid, Qt::Key_Escape);
    EXPECT_FALSE(w<QFrame>(b, "PnVidro")->isVisible());
    EXPECT_TRUE(w<QPushButton>(b, "BtVidro")->isEnabled());
}

TEST_F(GlassCutting, CutMergesAProductsPiecesAndBudgetKeepsEachPiece)
{
    TBalcao* b = cashier();
    ASSERT_NE(b, nullptr);
    // An ordinary line that is not glass; it must stay first and unchanged through every transfer
    // below.
    type(b, QStringLiteral("00300"));
    // The price has three decimals on purpose. It is rounded to 12,35 before multiplying, so the
    // third piece costs 29,89; with 12,346 it would be 29,88 and the merged line would come to
    // 48,77.
    piece("00100", 1, 1.23, 0.57, 0.78, 12.346);
    piece("00100", 1, 1.25, 0.6, 0.75, 12.346);
    piece("00100", 1, 2.05, 1.01, 2.42, 12.346);
    piece("00200", 2, 1, 0.5, 1.1, 80);
    openPanel(b);
    glassPanel(*b).VidroTransferir->click();
    ASSERT_TRUE(texts().isEmpty()) << qPrintable(texts().join(u'\n'));
    // 0,78 + 0,75 + 2,42 square metres at 12,35: 9,63 + 9,26 + 29,89.
    const QStringList cut{QStringLiteral("00300|PUXADOR|1|7|7"),
                          u8("00100|VIDRO 4MM [Q=1 A=1,230 L=0,570]|3,95|12,35|48,78"),
                          u8("00200|VIDRO 6MM [Q=2 A=1,000 L=0,500]|1,1|80|88")};
    EXPECT_EQ(lines(), cut);
    EXPECT_FALSE(w<QFrame>(b, "PnVidro")->isVisible());
    // 7 + 48,78 + 88.
    EXPECT_EQ(w<QLabel>(b, "TotalDisplay")->text(), QStringLiteral("143,78"));
    EXPECT_EQ(vidro("codigo").size(), 4) << "the list stays for another transfer";

    // The same list again replaces its lines.
    openPanel(b);
    glassPanel(*b).VidroTransferir->click();
    EXPECT_EQ(lines(), cut);

    // A budget: one line per piece.
    openPanel(b);
    glassPanel(*b).BtOrcar->click();
    // The budget takes the place of the merged lines, so the sale has the ordinary line and four
    // pieces, not both sets.
    EXPECT_EQ(lines(), (QStringList{QStringLiteral("00300|PUXADOR|1|7|7"),
                                    u8("00100|VIDRO 4MM [Q=1 A=1,230 L=0,570]|0,78|12,35|9,63"),
                                    u8("00100|VIDRO 4MM [Q=1 A=1,250 L=0,600]|0,75|12,35|9,26"),
                                    u8("00100|VIDRO 4MM [Q=1 A=2,050 L=1,010]|2,42|12,35|29,89"),
                                    u8("00200|VIDRO 6MM [Q=2 A=1,000 L=0,500]|1,1|80|88")}));

    // "Limpar" empties the list; an empty list has nothing to transfer.
    openPanel(b);
    glassPanel(*b).VidroLimpar->click();
    EXPECT_EQ(glassPanel(*b).DbgVidro->model()->rowCount(), 0);
    glassPanel(*b).BtOrcar->click();
    EXPECT_EQ(texts(), QStringList{u8("ANA, não existem produtos para Transferir !!!")});
    // A refused transfer must not remove the glass lines already in the sale.
    EXPECT_EQ(lines().size(), 5);
}

TEST_F(GlassCutting, TheMeasuresPrintOnTheRollPrinter)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("cupom.prn"));
    // Hides the machine's own printers, then offers a single one that writes to a file. Both steps
    // must come before the hub checks and loads its printer names, and before the cashier starts.
    print::overrideSystemPrinters(true, {}, {});
    print::setLocalPrinters({{QStringLiteral("Cupom"), file}});
    h().printers().CheckInstalledPrinters();
    h().printers().LoadPrinterNames();
    TBalcao* b = cashier();
    ASSERT_NE(b, nullptr);
    h().setSetting(QStringLiteral("NomeEmpresa"), QStringLiteral("VIDRAÇARIA"));
    piece("00100", 1, 1.25, 0.8, 1.04, 50);
    // The printout takes the description from the list itself, so the X stored by piece() is
    // replaced first.
    ASSERT_TRUE(h().Tmp.execute(QStringLiteral("update vidro set descricao='VIDRO 4MM'")).ok);
    openPanel(b);
    glassPanel(*b).VidroImprimir->click();
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << qPrintable(texts().join(u'\n'));
    // Lines end in a line feed followed by a carriage return, the reverse of the usual order.
    // Reading them with value() gives an empty string past the end, so a short printout fails the
    // comparison instead of crashing.
    const QStringList printed = QString::fromLatin1(f.readAll()).split(QStringLiteral("\n\r"));
    // Accents are dropped on paper: the company's Ç is printed as C.
    EXPECT_EQ(printed.value(3), QString(QChar(15)) + QString(34, u' ') + QStringLiteral("VIDRACARIA"));
    EXPECT_EQ(printed.value(5), QString(30, u' ') + QStringLiteral("Medicoes para Corte"));
    EXPECT_EQ(printed.value(7), QStringLiteral("Cliente:CONSUMIDOR"));
    EXPECT_EQ(printed.value(11), QStringLiteral("  Qtde  |            Descricao              | Altura | Largura | Metro | Total "));
    // Measures have three decimals here and money two: 1,04 at 50 is 52,00.
    EXPECT_EQ(printed.value(13), QStringLiteral("       1|VIDRO 4MM                          | 1,250 |  0,800|   1,04|  52,00"));
}

TEST_F(GlassCutting, AtAFiscalCashierTheLinesArePrintedAndNeverReplacedBehindThePrinter)
{
    TBalcao* b = cashierPrintingOn(QStringLiteral("Bematech - MP2100 TH FI"), QStringLiteral("01"));
    ASSERT_NE(b, nullptr);
    piece("00100", 1, 1.23, 0.57, 0.78, 50);
    piece("00100", 1, 1.25, 0.6, 0.75, 50);
    openPanel(b);
    glassPanel(*b).VidroTransferir->click();
    ASSERT_TRUE(texts().isEmpty()) << qPrintable(texts().join(u'\n'));
    // The pieces merge before printing, so the printer gets one item of 0,78 + 0,75 = 1,53 at 50,
    // or 76,5. The asterisk marks the line as printed.
    EXPECT_EQ(rows(QStringLiteral("select codigo, qtde+0, total+0, imprimiu from itbalcao")),
              QStringList{QStringLiteral("00100|1,53|76,5|*")});
    ASSERT_EQ(ecf::simulator().state().doc.items.size(), 1u);
    EXPECT_EQ(ecf::simulator().state().doc.items[0].code, QStringLiteral("00100"));

    openPanel(b);
    // Elsewhere a second transfer replaces the glass lines. Here the line is already on the fiscal
    // document, so the transfer is refused with one message, and both the sale and the printer's
    // items stay as they were.
    glassPanel(*b).VidroTransferir->click();
    ASSERT_EQ(texts().size(), 1);
    EXPECT_TRUE(texts().first().contains(QStringLiteral("já foi impresso"))) << qPrintable(texts().first());
    EXPECT_EQ(rows(QStringLiteral("select codigo, qtde+0, total+0, imprimiu from itbalcao")),
              QStringList{QStringLiteral("00100|1,53|76,5|*")});
    EXPECT_EQ(ecf::simulator().state().doc.items.size(), 1u);
}

} // namespace
