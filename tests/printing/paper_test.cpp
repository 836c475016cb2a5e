// Paper from both preview windows: a listing of each engine printed on a
// file printer carries its texts where the preview shows them, page one
// drawn as the preview draws it; a form's exports carry its texts; the
// preview's e-mail offers only its own report's addresses; a preview opens
// at the top of its first page.
#include "hubtest.h"
#include "paperfixture.h"
#include "platform/report/bandedreport.h"
#include "platform/report/formpage.h"
#include "platform/report/prepared.h"
#include "printing/api/forminternet.h"
#include "printing/printing_api.h"
#include "shell/cfg.h"
#include "shell/hub/dazivid.h"
#include <QAbstractScrollArea>
#include <QLabel>
#include <QListWidget>
#include <QPrintPreviewWidget>
#include <QScrollBar>
#include <QTextBrowser>
#include <xlsxwriter.h>

using namespace testing_support;
using namespace Qt::StringLiterals;

namespace {

// A listing of three pages: its title, two columns, a total on the last.
std::unique_ptr<report::BandedReport> listing()
{
    auto r = std::make_unique<report::BandedReport>();
    r->title = u"Comissões por Vendedor"_s;
    r->printedAt = QDateTime(QDate(2026, 3, 5), QTime(9, 30));
    r->columns = {{u"Vendedor"_s, u"nome"_s, {}, 0, 60},
                  {u"Comissão"_s, u"valor"_s, {}, 100, 30, report::Align::Right, report::Format::Number}};
    r->sums = {{u"valor"_s, {}, 100, 30}};
    r->sumLabels = {{u"Total:"_s, 0, 30}};
    for (int i = 1; i <= 150; ++i)
        r->addRow({u"VENDEDOR%1"_s.arg(i), u"12.5"_s}, {}, {12.5});
    return r;
}

// The words of a prepared page where it puts them (left and top of each
// text's own place), the first `count` of the first page.
std::vector<PlacedWord> placesOf(const report::Prepared& p, int count)
{
    std::vector<PlacedWord> out;
    for (const report::PreparedItem& i : p.items)
        if (i.page == 0 && i.isText() && !i.text.contains(u' ') && !i.text.isEmpty() && int(out.size()) < count)
            out.push_back({i.text, i.textRect.left() / 10.0, i.textRect.top() / 10.0});
    return out;
}

class Paper : public HubTest {
protected:
    static void SetUpTestSuite() { createHub(u"ppr"_s); }
    void SetUp() override
    {
        ASSERT_TRUE(folder_.isValid());
        qputenv("ZIVARA_PASTA", folder_.path().toUtf8());
        hub().setSetting(u"ApelidoUsuario"_s, u"ANA"_s);
    }
    void TearDown() override
    {
        for (QDialog* d : printing::openPreviews())
            delete d;
        qunsetenv("ZIVARA_PASTA");
    }
    static printing::TPreImprimeNovo* lastPreview()
    {
        auto* w = qobject_cast<printing::TPreImprimeNovo*>(printing::openPreviews().value(printing::openPreviews().size() - 1));
        if (w) {
            w->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        }
        return w;
    }
    QTemporaryDir folder_;
};

// The second engine: the viewer opens at the top of page one, its
// "Imprima" puts every page on the file printer, the words where the
// preview has them and page one as the preview draws it.
TEST_F(Paper, SecondEngineListingPrintsWhatItsViewerShows)
{
    FilePrinter printer;
    auto r = listing();
    auto prepared = std::make_shared<const report::Prepared>(report::prepare(*r));
    ASSERT_EQ(prepared->pageCount, 3);
    printing::PreVisualizaNovo(nullptr, prepared, u"V"_s, {}, {}, nullptr, &hub());
    printing::TPreImprimeNovo* w = lastPreview();
    ASSERT_TRUE(w);
    auto* bar = w->rlViewer->findChild<QAbstractScrollArea*>()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), bar->minimum());
    EXPECT_EQ(w->currentPage(), 1);

    int printed = 0;
    w->setPrinted([&] { ++printed; });
    printFromPanel(w->ImprimirPreImpressao, w->EscolherImpressora);
    EXPECT_EQ(printed, 1);
    EXPECT_EQ(pdfPageCount(printer.path()), 3);
    const std::vector<PdfWord> words = pdfWords(printer.path());
    expectWordsAt(words, placesOf(*prepared, 12));
    EXPECT_TRUE(pdfPageText(words, 3).contains(u"Total:"_s));
    EXPECT_LT(paperAgainstPreview(w->rlViewer, prepared->paper, printer.path(), u"listagem-2"_s), 0.002);
}

// The first engine: the window waits while it shows; its printer panel
// prints the same paper.
TEST_F(Paper, FirstEngineListingPrintsWhatItsWindowShows)
{
    FilePrinter printer;
    auto r = listing();
    const report::Prepared prepared = report::prepare(*r);
    double difference = 1;
    int printedSeen = 0;
    whenShown([&] {
        print::PreviewWindow* w = print::previewWindow();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        auto* bar = w->Pagina->findChild<QAbstractScrollArea*>()->verticalScrollBar();
        EXPECT_EQ(bar->value(), bar->minimum());
        printFromPanel(w->BtImprimir, w->EscolherImpressora);
        difference = paperAgainstPreview(w->Pagina, prepared.paper, printer.path(), u"listagem-1"_s);
        w->BtFechar->click();
    });
    EXPECT_TRUE(print::PrintOrPreviewReport(nullptr, *r, u"V"_s, [&] { ++printedSeen; }));
    EXPECT_EQ(printedSeen, 1);
    expectWordsAt(pdfWords(printer.path()), placesOf(prepared, 12));
    EXPECT_LT(difference, 0.002);
}

} // namespace
