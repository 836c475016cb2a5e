// The banded report engine and the listing templates: values formatted by
// their markers, long texts wrapped, totals, pages, the text and PDF
// exports, and the preview that does not hold its caller.
#include "hubtest.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/report/bandedreport.h"
#include "platform/ui/quietabort.h"
#include "printing/printing_api.h"
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include "platform/report/prepared.h"
#include "printing/api/impgenerico02.h"
#include "shell/hub/context.h"
#include <gtest/gtest.h>
#include <map>

using namespace testing_support;

namespace {

// Each case runs a raw value, written with a decimal comma or as day/month/year, through
// formatted() and compares what a reader of the page would see. An empty number stays empty and
// does not become "0,00". A short date keeps its time when it has one, and a time of day drops
// both the date and the seconds.
TEST(BandedReport, ValuesFollowTheirMarkers)
{
    report::BandedReport r;
    // The two places apply to the number cases: "1234,5" is padded to "1.234,50", and "-0,005"
    // rounds its half away from zero to "-0,01".
    r.decimals = 2;
    struct Case {
        const char* value;
        report::Format format;
        const char* shown;
    } cases[] = {
        {"1234,5", report::Format::Number, "1.234,50"},
        {"-0,005", report::Format::Number, "-0,01"},
        {"", report::Format::Number, ""},
        {"25/12/2025", report::Format::ShortDate, "25/12/25"},
        {"25/12/2025 10:00", report::Format::ShortDate, "25/12/25 10:00"},
        {"25/12/2025 14:35:10", report::Format::TimeOfDay, "14:35"},
        {"ABC", report::Format::Text, "ABC"},
    };
    // The raw value goes into the failure message, because the table has several rows and the line
    // number alone would not tell which one failed.
    for (const Case& c : cases)
        EXPECT_EQ(r.formatted(QString::fromUtf8(c.value), c.format), QString::fromUtf8(c.shown)) << c.value;
}

TEST(BandedReport, TextExportHasTitlesColumnsLongTextsAndTotals)
{
    report::BandedReport r;
    r.title = QStringLiteral("Tabela de Contas");
    r.subtitle = QStringLiteral("Segundo");
    // The two numbers are left edge and width. In the text export below, a column of width 20
    // takes 10 characters and one space parts the columns, so every full line has 10 + 1 + 10 = 21
    // characters. That is why "BANCO DO NORTE E DO SUL" is cut to "BANCO DO N".
    r.columns = {{QStringLiteral("Conta"), {}, {}, 0, 20},
                 {QStringLiteral("Saldo"), {}, {}, 22, 20, report::Align::Right, report::Format::Number}};
    // The sum takes the same left edge and width as the "Saldo" column, so that its total lines up
    // under the values.
    r.sums = {{{}, {}, 22, 20}};
    r.sumLabels = {{QStringLiteral("Total"), 0, 20}};
    // A row carries its cells, a long text and the amounts it adds to the sums. The amounts are
    // passed as numbers apart from the cell texts: 100 + 1234.5 gives the 1.334,50 checked below.
    // The long text gets a line of its own under the row, and the empty one in the second row
    // takes no line.
    r.addRow({QStringLiteral("CAIXA"), QStringLiteral("100")}, QStringLiteral("conta da loja"), {100});
    r.addRow({QStringLiteral("BANCO DO NORTE E DO SUL"), QStringLiteral("1234,5")}, {}, {1234.5});
    EXPECT_EQ(r.totals(), QStringList{QStringLiteral("1.334,50")});
    EXPECT_EQ(r.text(), QStringLiteral("Tabela de Contas\nSegundo\n"
                                       "Conta           Saldo\n"
                                       "CAIXA          100,00\n"
                                       "conta da loja\n"
                                       "BANCO DO N   1.234,50\n"
                                       "Total        1.334,50\n"));
    // The third title takes a line only when there is one.
    r.thirdTitle = QStringLiteral("Período");
    EXPECT_TRUE(r.text().startsWith(QStringLiteral("Tabela de Contas\nSegundo\nPeríodo\n")));
}

TEST(BandedReport, RowsFlowOverPagesAndTheTotalsCloseTheLast)
{
    report::BandedReport r;
    r.title = QStringLiteral("Listagem");
    r.subtitle = QStringLiteral("Todas as linhas");
    r.columns = {{QStringLiteral("Descrição"), {}, {}, 0, 30, report::Align::Left, report::Format::Text, true}};
    r.sums = {{{}, {}, 40, 30}};
    // Each row adds 1 to the sum, so the total of 150,00 also proves that every row was counted
    // once, whatever page it fell on.
    for (int i = 0; i < 150; ++i)
        r.addRow({QStringLiteral("linha %1 com um texto longo que ocupa mais de uma linha da coluna").arg(i)}, {}, {1});
    EXPECT_GT(r.pageCount(), 3);
    EXPECT_EQ(r.totals(), QStringList{QStringLiteral("150,00")});
    // Every page paints, the last with the totals.
    QImage page(800, 1170, QImage::Format_RGB32);
    // One image serves all pages, so it is wiped before each of them.
    for (int p = 0; p < r.pageCount(); ++p) {
        page.fill(Qt::white);
        {
            // The inner scope ends the painter before the image is saved or filled again.
            QPainter painter(&page);
            // The page is painted in a space 190 units wide, so 800 pixels give about 4.21 pixels
            // a unit. At that scale the height of 277 units takes about 1166 pixels and fits the
            // 1170 of the image.
            painter.scale(800 / 190.0, 800 / 190.0);
            r.paintPage(p, painter, QRectF(0, 0, 190, 277));
        }
        if (p == 0)
            keepPicture(page, QStringLiteral("listagem.png"));
    }
    // The process number in the name keeps test runs going on at the same time from writing to the
    // same file.
    const QString pdf = QDir::temp().filePath(QStringLiteral("zivara-report-%1.pdf").arg(QCoreApplication::applicationPid()));
    ASSERT_TRUE(r.exportPdf(pdf));
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    // Page objects are counted by the name together with the character after it, because a bare
    // "/Type /Page" would also match the "/Type /Pages" node of the page tree and give one too
    // many.
    EXPECT_EQ(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page "), r.pageCount());
    f.remove();
}

// The hub and the table are made once for the suite, and the rows are deleted before each test. A
// test can therefore count on an empty table, but not on recno starting at 1, since deleting rows
// does not reset the auto increment. Settings changed on the hub are not undone here.
class Templates : public HubTest {
protected:
    static void SetUpTestSuite()
    {
        createHub(QStringLiteral("prt"));
        serverExec(QStringLiteral("create table `%1`.lista (recno int auto_increment primary key, descricao varchar(60), "
                                  "valor double, hora datetime, obs text)").arg(base()));
    }
    void SetUp() override { serverExec(QStringLiteral("delete from `%1`.lista").arg(base())); }
};

TEST_F(Templates, TheGenericListingShowsOnlyColumnsWithAFieldAndSums)
{
    serverExec(QStringLiteral("insert into `%1`.lista (descricao, valor, hora, obs) values ('PRIMEIRO', 10.5, '2025-03-01 08:30:00', "
                              "'nota um'), ('SEGUNDO', 2, '2025-03-01 14:05:00', null)").arg(base()));
    hub().setSetting(QStringLiteral("Decimais"), QStringLiteral("2"));
    printing::TGenerico01 t(hub());
    t.TituloPrincipal = QStringLiteral("Lista");
    t.TituloSecundario = QStringLiteral("Todas");
    // The captions give only a width and leave the left edge at 0, since the template places the
    // columns itself, one after another.
    t.Lb[0] = {QStringLiteral("Descrição"), 0, 40};
    t.Db[0].field = QStringLiteral("descricao");
    t.Lb[1] = {QStringLiteral("Valor"), 0, 20};
    t.Db[1].hint = QStringLiteral("valor");  // a memo column names its field by hint
    t.Db[1].helpKeyword = QStringLiteral("#,##0.00");
    t.Lb[2] = {QStringLiteral("Sem campo"), 0, 20};  // no field: left out
    // Cells 3 and 4 are left untouched, to show that unused cells between two bound ones take no
    // room either.
    t.Lb[5] = {QStringLiteral("Hora"), 0, 10};
    t.Db[5].field = QStringLiteral("hora");
    t.Db[5].origin = QStringLiteral("hh:mm");
    // This field prints on a line of its own under its row. The second row has null there, so
    // nothing stands between it and the total.
    t.MbDetalhada = QStringLiteral("obs");
    t.Soma[0].field = QStringLiteral("valor");
    // A label that holds its own cell's name, like "SomaLabel2", counts as not set and does not
    // appear in the text below.
    t.SomaLabel = {QStringLiteral("Total Geral"), QStringLiteral("SomaLabel2"), QString(), QString()};
    db::Query rows(&hub().ZivaraRede);
    ASSERT_TRUE(rows.open(QStringLiteral("select * from lista order by recno")));
    // The cursor is left on the last row on purpose: the listing must still begin at the first,
    // and the check after the call expects it back on record 1.
    rows.last();
    const auto r = t.PrGenerico(rows);
    EXPECT_EQ(rows.recNo(), 1);
    ASSERT_EQ(r->columns.size(), 3u);
    // The first column is 40 wide and a gap of 1 follows it, so the second starts at 41.
    EXPECT_EQ(r->columns[1].left, 41);
    EXPECT_EQ(r->text(), QStringLiteral("Lista\nTodas\n"
                                        "Descrição                 Valor Hora\n"
                                        "PRIMEIRO                  10,50 08:30\n"
                                        "nota um\n"
                                        "SEGUNDO                    2,00 14:05\n"
                                        "Total Geral               12,50\n"));
}

// Which columns a listing keeps, column by column: a field named after its
// own cell is no field; the landscape listing keeps a field column with a
// hint and a text column hinted "xx" as empty boxes to write in by hand,
// where the portrait listing leaves the first out and reads "xx" as a field.
TEST_F(Templates, LandscapeKeepsTheColumnsFilledByHand)
{
    // Columns are numbered from 1 here, as in the cell names. "kept" tells whether the column is
    // in the report at all, and "box" whether it prints as an empty box instead of a field's
    // value.
    struct Case {
        int column;
        const char* field;
        const char* hint;
        bool landscape;
        bool kept;
        bool box;
    } cases[] = {
        {1, "descricao", "", false, true, false},
        {7, "Db07", "", false, false, false},      // its own name: unbound
        {7, "Db07", "", true, false, false},       // no hint: out in landscape too
        {7, "", "xx", false, false, false},
        {7, "", "xx", true, true, true},
        {9, "db09", "conta", true, true, true},    // any hint keeps it
        {14, "", "xx", true, true, true},
        {6, "valor", "xx", true, true, false},     // bound: prints its field
        {1, "", "xx", true, false, false},         // the first column is never kept by hand
        {3, "", "xx", true, true, true},
        {12, "", "xx", true, true, true},
        {3, "", "xx", false, true, false},         // portrait: reads a field "xx"
        {2, "", "xx", true, true, false},          // column 2 reads its hint in both
        {5, "", "", true, false, false},
    };
    db::Query rows(&hub().ZivaraRede);
    // The table is empty at this point, which is enough: only the choice of columns is checked,
    // and no row asks for a field called "xx".
    ASSERT_TRUE(rows.open(QStringLiteral("select * from lista")));
    for (const Case& c : cases) {
        // A new template for each case keeps the bindings of one case out of the next. The
        // landscape template is used through the portrait type, so both take the same path below.
        std::unique_ptr<printing::TGenerico01> t = c.landscape ? std::make_unique<printing::TGenerico05>(hub())
                                                               : std::make_unique<printing::TGenerico01>(hub());
        const size_t i = size_t(c.column - 1);
        t->Lb[i] = {QStringLiteral("Alvo"), 0, 20};
        t->Db[i].field = QString::fromLatin1(c.field);
        t->Db[i].hint = QString::fromLatin1(c.hint);
        const auto r = t->PrGenerico(rows);
        // The column is looked up by its caption because its position in the report depends on
        // which cells before it were dropped.
        const auto it = std::find_if(r->columns.begin(), r->columns.end(),
                                     [](const report::Column& col) { return col.caption == QStringLiteral("Alvo"); });
        const std::string what = std::to_string(c.column) + " " + c.field + "/" + c.hint + (c.landscape ? " landscape" : " portrait");
        // This has to stop the test when it fails, since the checks below read through the
        // iterator, which must not be the end.
        ASSERT_EQ(it != r->columns.end(), c.kept) << what;
        if (c.kept) {
            EXPECT_EQ(it->box, c.box) << what;
            // Only column 1 has no rule before it. Any other kept column names one, even when it
            // is the only column in the report.
            EXPECT_EQ(it->ruleBefore.isEmpty(), c.column == 1) << what;
        }
    }
}

// Two columns bound: only separator 1 rules the page; "DD/MM/AA" writes a
// two-digit year in column 2 and four digits in column 12; without a third
// title the rows start under an 80-pixel header; striped rows go on from
// the template's last print.
TEST_F(Templates, TheListingArrangesItsColumnsDatesHeaderAndStripes)
{
    serverExec(QStringLiteral("insert into `%1`.lista (descricao, valor, hora) values ('PRIMEIRO', 1234.5, '2025-03-05 08:30:00'), "
                              "('SEGUNDO', 2, '2025-03-06 14:05:00'), ('TERCEIRO', 3, '2025-03-07 10:00:00')").arg(base()));
    // The hub is shared by the whole suite, so this entry is taken out again after the second
    // print. Otherwise later listings would be striped too.
    hub().ListaConfigLocal << QStringLiteral("imprimeamarelo");
    printing::TGenerico01 t(hub());
    t.TituloPrincipal = QStringLiteral("Lista");
    t.Lb[0] = {QStringLiteral("Descrição"), 0, 40};
    t.Db[0].field = QStringLiteral("descricao");
    t.Lb[1] = {QStringLiteral("Dia"), 0, 20};
    t.Db[1].hint = QStringLiteral("hora");
    t.Db[1].helpKeyword = QStringLiteral("DD/MM/AA");
    db::Query rows(&hub().ZivaraRede);
    ASSERT_TRUE(rows.open(QStringLiteral("select * from lista order by recno")));
    auto r = t.PrGenerico(rows);
    const report::Prepared p = report::prepare(*r);
    std::vector<QString> rules, fills;
    int firstRowTop = -1;
    // In the prepared items a rule carries its separator's name as text and a fill carries its
    // colour, so both can be compared as strings.
    for (const report::PreparedItem& i : p.items) {
        if (i.kind == report::PreparedItem::Kind::Rule)
            rules.push_back(i.text);
        if (i.kind == report::PreparedItem::Kind::Fill)
            fills.push_back(i.text);
        // Boxes are in tenths of a millimetre. The 80 pixels checked below are 80 / 96 of an inch,
        // about 21.2 mm, so the first row should start some 212 tenths under the margin.
        if (i.text == u"PRIMEIRO")
            firstRowTop = i.box.top();
    }
    EXPECT_EQ(rules, std::vector<QString>{QStringLiteral("Sh01")});
    EXPECT_TRUE(p.dump().contains(QStringLiteral(" 05/03/25\n"))) << p.dump().toStdString();
    // 80 pixels of a 96-dot inch under the top margin.
    EXPECT_NEAR(firstRowTop, int(std::lround((r->margins.top() + 80 * report::kPixel) * 10)), 2);
    ASSERT_EQ(fills.size(), 3u);

    // The same template prints again, now with column 12 bound. Using a new one would lose the
    // stripe colour that the last check depends on.
    t.Lb[11] = {QStringLiteral("Data"), 0, 25};
    t.Db[11].hint = QStringLiteral("hora");
    t.Db[11].helpKeyword = QStringLiteral("DD/MM/AA");
    t.TituloTerciario = QStringLiteral("Filtro");
    const report::Prepared again = report::prepare(*t.PrGenerico(rows));
    hub().ListaConfigLocal.removeAll(QStringLiteral("imprimeamarelo"));
    // Column 2 still writes "05/03/25" in this print, so the four-digit year can only come from
    // column 12.
    EXPECT_TRUE(again.dump().contains(QStringLiteral(" 05/03/2025\n"))) << again.dump().left(1500).toStdString();
    std::vector<QString> rules2, fills2;
    for (const report::PreparedItem& i : again.items) {
        if (i.kind == report::PreparedItem::Kind::Rule)
            rules2.push_back(i.text);
        if (i.kind == report::PreparedItem::Kind::Fill)
            fills2.push_back(i.text);
    }
    // A separator has the number of the column before it: Sh01 stands before column 2 and Sh11
    // before column 12.
    EXPECT_EQ(rules2, (std::vector<QString>{QStringLiteral("Sh01"), QStringLiteral("Sh11")}));
    ASSERT_EQ(fills2.size(), 3u);
    // With three rows the first print runs A, B, A, so the second must open with B.
    EXPECT_NE(fills2[0], fills[2]);
    EXPECT_EQ(fills[0], fills[2]);
}

// The grouped listing with a partial sum: each group's sum ends its page,
// a group without rows prints its name line alone (and so ends no page);
// the footer names the program.
TEST_F(Templates, GroupedListingPartialSumsEndThePage)
{
    // The fixture empties only its own table, so this test creates its two tables if needed and
    // clears them itself.
    serverExec(QStringLiteral("create table if not exists `%1`.grupo2 (codigo int, nome varchar(20))").arg(base()));
    serverExec(QStringLiteral("create table if not exists `%1`.linha2 (grupo int, nome varchar(20), valor double)").arg(base()));
    serverExec(QStringLiteral("delete from `%1`.grupo2").arg(base()));
    serverExec(QStringLiteral("delete from `%1`.linha2").arg(base()));
    serverExec(QStringLiteral("insert into `%1`.grupo2 values (1,'ALFA'),(2,'BETA'),(3,'GAMA')").arg(base()));
    serverExec(QStringLiteral("insert into `%1`.linha2 values (1,'A1',10),(1,'A2',5),(3,'G1',7)").arg(base()));
    hub().setSetting(QStringLiteral("VersaoModulo"), QStringLiteral("4.50"));
    printing::TGenerico02 t(hub());
    t.MasterLabel = QStringLiteral("Grupo:");
    t.MasterDb = QStringLiteral("nome");
    t.Flow[0] = {QStringLiteral("Nome"), QStringLiteral("nome"), 120};
    t.Flow[1] = {QStringLiteral("Valor"), QStringLiteral("valor"), 80, 0, report::Align::Right, report::Format::Number};
    t.SomaParcial = QStringLiteral("valor");
    db::Query master(&hub().ZivaraRede), detail(&hub().ZivaraRede);
    ASSERT_TRUE(master.open(QStringLiteral("select * from grupo2 order by codigo")));
    // The template calls this for a group to load its rows, with the master query standing on that
    // group. The detail query is captured by reference and reopened each time, so it must live as
    // long as the report can still call back. Here it is declared before the report and so
    // outlives it.
    auto r = t.PrGenerico02(master, detail, [&detail](db::Query& m) {
        detail.open(QStringLiteral("select * from linha2 where grupo=%1 order by nome").arg(m.fieldByName(QStringLiteral("codigo")).asString()));
    });
    const report::Prepared p = report::prepare(*r);
    std::map<QString, int> pageOf;
    // A text that occurs on several pages, such as the footer, keeps the last page it was found
    // on. Pages are stored from 1, so a text that is missing reads as 0 and fails the comparisons
    // below.
    for (const report::PreparedItem& i : p.items)
        pageOf[i.text] = i.page + 1;
    EXPECT_EQ(pageOf[QStringLiteral("ALFA")], 1);
    // ALFA's sum is 10 + 5 = 15 and closes page 1. BETA has no sum and ends no page, so GAMA
    // follows it on page 2.
    EXPECT_EQ(pageOf[QStringLiteral("15,00")], 1);
    EXPECT_EQ(pageOf[QStringLiteral("BETA")], 2);
    EXPECT_EQ(pageOf[QStringLiteral("GAMA")], 2);
    EXPECT_EQ(pageOf[QStringLiteral("G1")], 2);
    // count() is used here because the index operator would add the missing text to the map.
    EXPECT_EQ(pageOf.count(QStringLiteral("0,00")), 0u);  // BETA has no footer
    // The sum of the last group adds no empty page after it.
    EXPECT_EQ(p.pageCount, 2);
    EXPECT_EQ(pageOf.count(QStringLiteral("Zivara 4.50")), 1u);
}

TEST_F(Templates, ThePreviewHoldsNoCallerAndGivesTheFocusBack)
{
    serverExec(QStringLiteral("insert into `%1`.lista (descricao) values ('A'), ('B')").arg(base()));
    db::Query rows(&hub().ZivaraRede);
    ASSERT_TRUE(rows.open(QStringLiteral("select * from lista")));
    QLineEdit back;
    // This is a global pointer to a local widget, so it has to be cleared before the test returns.
    printing::ControleRetornoFoco = &back;
    for (const char* keep : {"", "N"}) {
        // Each pass starts from record 2, because the first pass leaves the cursor on record 1 and
        // the second could not show that "N" keeps the place.
        rows.last();
        auto letter = std::make_shared<printing::TPapelTimbrado>();
        letter->RlTexto = QStringLiteral("<b>Prezados</b>, segue o texto.");
        // The call opens the preview and then leaves by throwing QuietAbort, so the caller's
        // remaining steps do not run while the window stays open. The letter is handed over as a
        // shared pointer.
        EXPECT_THROW(printing::PreVisualizaNovo(nullptr, letter, QStringLiteral("V"), QStringLiteral("S"), QLatin1String(keep), &rows),
                     ui::QuietAbort);
        // The test stops here if no preview opened, since taking the first item of an empty list
        // is not allowed.
        ASSERT_EQ(printing::openPreviews().size(), 1);
        QDialog* preview = printing::openPreviews().first();
        EXPECT_FALSE(preview->isModal());
        preview->close();
        // No event loop runs in the test, so the deferred deletion of the closed window must be
        // delivered by hand before the list is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(printing::openPreviews().isEmpty());
        // The table has two rows. With an empty argument the cursor ends on record 1, and with "N"
        // it stays on record 2, where last() put it.
        EXPECT_EQ(rows.recNo(), QLatin1String(keep) == QLatin1String("N") ? 2 : 1) << keep;
    }
    printing::ControleRetornoFoco = nullptr;
}

TEST(Certificate, PaintsItsBlocks)
{
    printing::TImpressaoIntervencao c;
    c.EmpresaVenda = QStringLiteral("LOJA");
    c.QrRazaoSocial = QStringLiteral("CLIENTE LTDA");
    c.QrMotivo = QStringLiteral("Troca da placa");
    c.dados = {{QStringLiteral("Lacre"), QStringLiteral("123")}};
    QImage page(800, 1130, QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        QPainter painter(&page);
        painter.scale(800 / 186.0, 800 / 186.0);
        c.paintPage(0, painter, QRectF(0, 0, 186, 273));
    }
    int ink = 0;
    // Every second pixel in both directions is sampled, 400 by 565 points. More than 500 that are
    // not white show that the page was painted, but not which blocks were.
    for (int y = 0; y < page.height(); y += 2)
        for (int x = 0; x < page.width(); x += 2)
            ink += page.pixel(x, y) != qRgb(255, 255, 255);
    EXPECT_GT(ink, 500);
    keepPicture(page, QStringLiteral("intervencao.png"));
}

} // namespace
