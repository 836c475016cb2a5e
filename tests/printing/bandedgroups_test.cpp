// The report engine's groups, free bands and their hooks, page ranges and
// the print after a preview whose printer changed; the master-detail
// listing on them.
#include "hubtest.h"
#include "platform/db/query.h"
#include "platform/print/pages.h"
#include "platform/print/systemprinters.h"
#include "platform/db/sqltext.h"
#include "platform/report/bandedreport.h"
#include "printing/api/impgenerico02.h"
#include "shell/hub/context.h"
#include "shell/hub/printers.h"
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

using namespace testing_support;
using namespace Qt::StringLiterals;

namespace {

// Drives report::BandedReport with rows from a test database or added by hand, and checks what
// comes out as plain text, page counts, exported PDF files and recorded paint items. Hooks set on
// a band change that band, or the report's page child, while rows are printing, so much of the
// checking is about which changes carry over to later rows and pages. The Bands fixture shares one
// hub and two tables among its tests and empties the tables before each, so a test sees just the
// rows it inserts. The printer test also swaps process-wide printer settings and has to put them
// back.
report::BandField text(const QString& name, const QString& text, double left, double top = 0, double width = 40)
{
    report::BandField f;
    f.name = name;
    f.text = text;
    f.left = left;
    f.top = top;
    f.width = width;
    return f;
}

// Counts page objects by searching the raw bytes, so it relies on the writer leaving them
// uncompressed and spelled this way. The character after "/Page" is part of each pattern so that
// the "/Type /Pages" tree node is not counted. A file that cannot be opened gives -1, which no
// expected count equals.
int pdfPages(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray bytes = f.readAll();
    return int(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page "));
}

class Bands : public HubTest {
protected:
    static void SetUpTestSuite()
    {
        // Runs once for the suite; `base()` fills the schema name in each statement, since these
        // go to the server and not through a hub connection.
        createHub(QStringLiteral("bnd"));
        serverExec(QStringLiteral("create table `%1`.mestre (descricao varchar(70), valorentrada double)").arg(base()));
        serverExec(QStringLiteral("create table `%1`.detalhe (descricao varchar(70), nome varchar(60), grupo varchar(30), "
                                  "valorsaida double)").arg(base()));
    }
    void SetUp() override
    {
        // The tables outlive each test, so rows left by the previous one would otherwise show up
        // in the next listing and its totals.
        serverExec(QStringLiteral("delete from `%1`.mestre").arg(base()));
        serverExec(QStringLiteral("delete from `%1`.detalhe").arg(base()));
    }
};

// The detail band's hook sees each row in order, hides fields and sets the
// height; what it changes stays for the following rows, as the after-print
// hook resets it. The summary prints once after the totals, the page child
// on every page.
TEST_F(Bands, HooksShapeEachPrintOfTheBand)
{
    // The 'T' row stands between two 'C' rows, so the hook has to switch the band to its block
    // form and back again.
    serverExec(QStringLiteral("insert into `%1`.detalhe (descricao, nome, valorsaida) values ('C','DINHEIRO',100), "
                              "('T','',0), ('C','CHEQUE',50.5)").arg(base()));
    db::Query rows(&hub().ZivaraRede);
    ASSERT_TRUE(rows.open(QStringLiteral("select * from detalhe")));
    report::BandedReport r;
    r.title = QStringLiteral("Caixa");
    r.pageChild.height = 6;
    r.pageChild.fields = {text(QStringLiteral("Titulo"), QStringLiteral("Total por Forma"), 0)};
    int childPrints = 0;
    // The page child belongs to a page and not to a row, hence the null row. The counter is
    // captured by reference, so copies of this hook add to the same variable.
    r.pageChild.beforePrint = [&childPrints](report::Band&, const db::Query* row) {
        EXPECT_EQ(row, nullptr);
        ++childPrints;
    };
    r.detailBand.height = 5;
    report::BandField forma = text(QStringLiteral("Forma"), {}, 0);
    forma.field = QStringLiteral("nome");
    report::BandField valor = text(QStringLiteral("Valor"), {}, 42, 0, 20);
    valor.field = QStringLiteral("valorsaida");
    valor.format = report::Format::Number;
    valor.align = report::Align::Right;
    // Placed 5 down, below the row's normal height of 5, so it needs the band at height 10 to have
    // room.
    report::BandField title = text(QStringLiteral("Rotulo"), QStringLiteral("Total por Vendedor"), 0, 5);
    title.visible = false;
    r.detailBand.fields = {forma, valor, title};
    // Sets each visibility and the height both ways on every row, because the band keeps them. 'T'
    // hides Forma and Valor, shows Rotulo and takes height 10; the CHEQUE row after it must return
    // to 5. The ASSERT leaves just this lambda, not the test.
    r.detailBand.beforePrint = [](report::Band& band, const db::Query* row) {
        ASSERT_NE(row, nullptr);
        const bool block = row->fieldByName(QStringLiteral("descricao")).asString() == QLatin1String("T");
        band.field(QStringLiteral("Forma"))->visible = !block;
        band.field(QStringLiteral("Valor"))->visible = !block;
        band.field(QStringLiteral("Rotulo"))->visible = block;
        band.height = block ? 10 : 5;
    };
    r.detailBand.afterPrint = [](report::Band& band, const db::Query*) { band.field(QStringLiteral("Rotulo"))->visible = false; };
    // The sum takes the column from each row, including the 'T' row whose Valor is hidden: 100 + 0
    // + 50.5 = 150,50.
    r.sums = {{QStringLiteral("valorsaida"), {}, 42, 20}};
    r.sumLabels = {{QStringLiteral("Total"), 0, 20}};
    r.summary.height = 5;
    r.summary.fields = {text(QStringLiteral("Fim"), QStringLiteral("Em Caixa"), 0)};
    // Appends instead of assigning, so a summary printed twice would show as "Em Caixa R$ R$".
    r.summary.beforePrint = [](report::Band& band, const db::Query*) { band.field(QStringLiteral("Fim"))->text += QStringLiteral(" R$"); };
    report::Band hidden;
    hidden.height = 0;  // a band of no height prints nothing
    hidden.fields = {text(QStringLiteral("X"), QStringLiteral("nunca"), 0)};
    r.summaryChild = hidden;
    r.load(rows);
    // The text dump gives one character to two units of width: Valor ends at 42 + 20 = 62, so its
    // amounts end at character 31, and the total at the same position lines up with them.
    EXPECT_EQ(r.text(), QStringLiteral("Caixa\n\n"
                                       "Total por Forma\n"
                                       "DINHEIRO                 100,00\n"
                                       "Total por Vendedor\n"
                                       "CHEQUE                    50,50\n"
                                       "Total                    150,50\n"
                                       "Em Caixa R$\n"));
    EXPECT_EQ(r.pageCount(), 1);
    EXPECT_GE(childPrints, 1);

    // Many rows: the child band prints on every page.
    report::BandedReport many;
    // Copies the hook together with the band, so it still counts into childPrints, which is why
    // the counter goes back to 0 next.
    many.pageChild = r.pageChild;
    childPrints = 0;
    many.columns = {{QStringLiteral("Linha"), {}, {}, 0, 30}};
    for (int i = 0; i < 200; ++i)
        many.addRow({QString::number(i)});
    EXPECT_GT(many.pageCount(), 2);
    // Holds although pageCount() is called in both checks, so asking for the count again must not
    // run the child's hook again.
    EXPECT_EQ(childPrints, many.pageCount());
}

// Each master row opens its group: caption and key, the detail rows under
// it, the master's subtotal closing it; the total sums the details.
TEST_F(Bands, TheMasterDetailListingGroupsItsRowsWithSubtotals)
{
    // The leading space in ' CAIXA INICIAL' is part of the key: it must survive into the detail
    // query's literal, and it shows in the expected heading as one more blank than before
    // DINHEIRO.
    serverExec(QStringLiteral("insert into `%1`.mestre values (' CAIXA INICIAL', 200), ('DINHEIRO', 70)").arg(base()));
    serverExec(QStringLiteral("insert into `%1`.detalhe values ('DINHEIRO','JOSE','VN-00000001/01',100), "
                              "('DINHEIRO','( - ) Retirada pagar frete','( - ) Re',-30), (' CAIXA INICIAL','','CI',200)")
                   .arg(base()));
    hub().setSetting(QStringLiteral("Decimais"), QStringLiteral("2"));
    printing::TImpGenerico02 t(hub());
    t.TituloPrincipal = QStringLiteral("Recebimentos");
    t.TituloTerciario = QStringLiteral("Período");
    t.MasterLabel = QStringLiteral("Forma");
    t.MasterDb = QStringLiteral("descricao");
    // This column exists in the master table alone, so the subtotals 200,00 and 70,00 are read
    // from the master row and not added up from the details. The data makes both agree: 100 - 30 =
    // 70.
    t.DbSubTotal1 = QStringLiteral("valorentrada");
    // The two numbers are width, then left edge: 330 wide from 4, then 150 from 340, then 90 from
    // 500. The total below uses the same 500 and 90 to stand under the value column.
    t.Col[0] = {QStringLiteral("Cliente"), QStringLiteral("nome"), 330, 4};
    t.Col[1] = {QStringLiteral("Documento"), QStringLiteral("grupo"), 150, 340, report::Align::Center};
    t.Col[2] = {QStringLiteral("Valor R$"), QStringLiteral("valorsaida"), 90, 500, report::Align::Right, report::Format::Number};
    t.SomaLabel[0] = QStringLiteral("Total Geral:");
    t.SomaLabelLeft = 340;
    t.Soma1 = QStringLiteral("valorsaida");
    t.Soma1Left = 500;
    t.Soma1Width = 90;
    db::Query master(&hub().ZivaraRede);
    db::Query detail(&hub().ZivaraRede);
    ASSERT_TRUE(master.open(QStringLiteral("select * from mestre order by descricao")));
    int opened = 0;
    // Called for each master row to open that group's details in the same `detail` object passed
    // to the report. Ordering by grupo puts "( - ) Re" before "VN-00000001/01", which fixes the
    // order of the DINHEIRO lines.
    const auto r = t.PrImpGenerico(master, detail, [&](db::Query& m) {
        ++opened;
        ASSERT_TRUE(detail.open(QStringLiteral("select * from detalhe where descricao=%1 order by grupo")
                                    .arg(db::quote(m.fieldByName(QStringLiteral("descricao")).asString()))));
    });
    EXPECT_EQ(opened, 2);
    // Adds the detail rows over both groups: 200 - 30 + 100.
    EXPECT_EQ(r->totals(), QStringList{QStringLiteral("270,00")});
    EXPECT_EQ(r->text(), QStringLiteral("Recebimentos\n\nPeríodo\n"
                                        "Cliente                                          Documento           Valor R$\n"
                                        "Forma         CAIXA INICIAL\n"
                                        "                                                    CI                 200,00\n"
                                        "                                                                       200,00\n"
                                        "Forma        DINHEIRO\n"
                                        "( - ) Retirada pagar frete                       ( - ) Re              -30,00\n"
                                        "JOSE                                          VN-00000001/01           100,00\n"
                                        "                                                                        70,00\n"
                                        "                                            Total Geral:               270,00\n"));
    // The process id keeps test runs going on at the same time from writing to the same file.
    const QString pdf = QDir::temp().filePath(QStringLiteral("zivara-groups-%1.pdf").arg(QCoreApplication::applicationPid()));
    ASSERT_TRUE(r->exportPdf(pdf));
    EXPECT_EQ(pdfPages(pdf), 1);
    QFile::remove(pdf);
}

// A page range prints its pages only; a preview whose printer was changed
// while it was shown prints the report again there, and one whose printer
// stayed prints nothing unless asked to.
TEST_F(Bands, PageRangesAndThePrintAfterThePreview)
{
    // A builder and not a report, because previewThenPrint takes a function it can call for a
    // fresh report; each call gives the same 200 rows.
    auto build = [] {
        auto r = std::make_shared<report::BandedReport>();
        r->columns = {{QStringLiteral("Linha"), {}, {}, 0, 30}};
        for (int i = 0; i < 200; ++i)
            r->addRow({QString::number(i)});
        return r;
    };
    const auto all = build();
    const int pages = all->pageCount();
    ASSERT_GE(pages, 4);
    // Pages count from 1 and a 0 leaves that end open. A last page past the end is cut to the
    // report's, and a first page past it gives nothing. With 5 pages: 2-3 gives 2, 3-0 gives 3,
    // 2-99 gives 4 and 6-0 gives 0.
    struct Case {
        int first, last, count;
    } cases[] = {{0, 0, pages}, {2, 3, 2}, {3, 0, pages - 2}, {2, 99, pages - 1}, {pages + 1, 0, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(report::PageRange(*all, c.first, c.last).pageCount(), c.count) << c.first << "-" << c.last;

    const QString dir = QDir::temp().filePath(QStringLiteral("zivara-reprint-%1").arg(QCoreApplication::applicationPid()));
    QDir().mkpath(dir);
    const QString first = dir + QStringLiteral("/primeira.pdf");
    const QString second = dir + QStringLiteral("/segunda.pdf");
    // The hub takes the machine's default printer once, when the printers
    // are first read: done now, not while the preview is shown.
    hub().printers().StorePrinterPaperSize();
    // The printer list and the current printer are global to the process, so both are kept here
    // and restored at the end for the tests that follow.
    const QList<print::LocalPrinter> saved = print::localPrinters();
    const QString current = print::currentPrinter();
    // Each printer is paired with a file path, so what it prints can be checked by whether its
    // file exists and how many pages it holds.
    print::setLocalPrinters({{QStringLiteral("PRIMEIRA"), first}, {QStringLiteral("SEGUNDA"), second}});
    print::setCurrentPrinter(QStringLiteral("PRIMEIRA"));
    // The cashier closes the preview; in the first run after choosing the
    // other printer.
    auto closePreview = [](const QString& choose) {
        // Must be queued before previewThenPrint, which does not return until the preview is
        // closed: the timer fires once the preview's event loop runs, when previewWindow() is
        // there to click. `choose` is captured by value because the caller's string is gone by
        // then.
        QTimer::singleShot(0, [choose] {
            if (!choose.isEmpty())
                print::setCurrentPrinter(choose);
            print::previewWindow()->BtFechar->click();
        });
    };
    closePreview(QStringLiteral("SEGUNDA"));
    // The printer changes from PRIMEIRA to SEGUNDA during the preview, so it prints although the
    // flag is false, and just pages 2 to 3: two pages in the second file, no first file.
    EXPECT_TRUE(report::previewThenPrint(nullptr, build, false, 2, 3));
    EXPECT_EQ(pdfPages(second), 2);
    EXPECT_FALSE(QFile::exists(first));
    closePreview({});
    // SEGUNDA is still current from the run before, so this preview starts and ends on the same
    // printer and nothing is printed.
    EXPECT_FALSE(report::previewThenPrint(nullptr, build, false));
    EXPECT_FALSE(QFile::exists(first));
    closePreview({});
    EXPECT_TRUE(report::previewThenPrint(nullptr, build, true));
    // The flag alone causes this print. The file held two pages from the first run, so the full
    // count shows that it was written anew.
    EXPECT_EQ(pdfPages(second), pages);
    print::setLocalPrinters(saved);
    print::setCurrentPrinter(current);
    QDir(dir).removeRecursively();
}

// A band's fields find their columns once: rows opened again with their
// columns in another order still print each field's own value. A hook that
// moves a field, or retitles the page child, between rows leaves each row,
// and each page's child, as they stood when it printed.
TEST_F(Bands, EachPrintKeepsItsColumnsPlacesAndPageChild)
{
    QStringList values;
    // Even rows are 'A' and odd ones 'B'. The names are padded to three digits, R000 to R199, so
    // that ordering them as text is also ordering them by number.
    for (int i = 0; i < 200; ++i)
        values << QStringLiteral("('%1','R%2',%3)").arg(i % 2 ? QStringLiteral("B") : QStringLiteral("A")).arg(i, 3, 10, QLatin1Char('0')).arg(i);
    serverExec(QStringLiteral("insert into `%1`.detalhe (descricao, nome, valorsaida) values ").arg(base()) + values.join(u','));
    report::BandedReport r;
    r.pageChild.height = 6;
    r.pageChild.fields = {text(QStringLiteral("Titulo"), QStringLiteral("Primeira"), 0)};
    r.detailBand.height = 5;
    report::BandField nome = text(QStringLiteral("Nome"), {}, 0, 0, 20);
    // Spelled unlike the column `nome`, so the field must find its column without regard to case.
    nome.field = QStringLiteral("Nome");
    report::BandField valor = text(QStringLiteral("Valor"), {}, 30, 0, 20);
    valor.field = QStringLiteral("valorsaida");
    valor.format = report::Format::Number;
    valor.align = report::Align::Right;
    r.detailBand.fields = {nome, valor};
    report::BandedReport* self = &r;
    // Moves 'B' rows to left 10, which is five characters in the text dump. On R100 it also
    // changes the page child through the report itself, so pages begun after that row carry
    // "Segunda".
    r.detailBand.beforePrint = [self](report::Band& band, const db::Query* row) {
        band.field(QStringLiteral("Nome"))->left = row->textOf(QStringLiteral("descricao")) == u"B"_s ? 10 : 0;
        if (row->textOf(QStringLiteral("nome")) == u"R100"_s)
            self->pageChild.field(QStringLiteral("Titulo"))->text = QStringLiteral("Segunda");
    };
    db::Query rows(&hub().ZivaraRede);
    // The same report and the same query object go through both selects. The second puts
    // valorsaida first, so column positions kept from the first load would print the wrong values.
    for (const char* select : {"select descricao, nome, valorsaida from detalhe order by nome",
                               "select valorsaida, nome, descricao from detalhe order by nome"}) {
        SCOPED_TRACE(select);
        ASSERT_TRUE(rows.open(QString::fromLatin1(select)));
        // The previous load left "Segunda" in the child, which would otherwise head the first page
        // of this one.
        r.pageChild.field(QStringLiteral("Titulo"))->text = QStringLiteral("Primeira");
        r.load(rows);
        const QStringList lines = r.text().split(u'\n');
        ASSERT_GE(lines.size(), 5);
        EXPECT_EQ(lines[3], QStringLiteral("R000                 0,00"));
        EXPECT_EQ(lines[4], QStringLiteral("     R001            1,00"));

        // Each page's child as the rows before the page's first left it.
        std::vector<report::BandedReport::Painted> painted;
        // Collects the texts drawn along with their pages, so the small image is just something to
        // paint on. The vector is local to this pass, so the pointer is cleared after painting,
        // before the vector is destroyed.
        r.painted = &painted;
        QImage page(100, 100, QImage::Format_RGB32);
        QPainter painter(&page);
        const int pages = r.pageCount();
        ASSERT_GT(pages, 3);
        for (int p = 0; p < pages; ++p)
            r.paintPage(p, painter, QRectF());
        r.painted = nullptr;
        std::vector<QString> child(static_cast<size_t>(pages));
        std::vector<QString> first(static_cast<size_t>(pages));
        for (const auto& item : painted) {
            // Keeps the page child's text and the lowest row name for each page; comparing names
            // as text works because of their zero padding.
            if (item.text == u"Primeira"_s || item.text == u"Segunda"_s)
                child[size_t(item.page)] = item.text;
            else if (item.text.startsWith(u'R') && (first[size_t(item.page)].isEmpty() || item.text < first[size_t(item.page)]))
                first[size_t(item.page)] = item.text;
        }
        // A page beginning with R100 itself still expects "Primeira", since its child was printed
        // before that row's hook ran; a page beginning with R101 or later expects "Segunda".
        for (int p = 0; p < pages; ++p)
            EXPECT_EQ(child[size_t(p)], first[size_t(p)] <= u"R100"_s ? u"Primeira"_s : u"Segunda"_s) << "page " << p + 1;
        // Makes sure the change was really seen, as the loop would also pass if no page began
        // after R100.
        EXPECT_EQ(child.back(), u"Segunda"_s);
    }
}

} // namespace
