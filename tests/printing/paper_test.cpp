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
#include "platform/db/query.h"
#include "printing/api/carne.h"
#include "printing/api/fatura.h"
#include "printing/api/forminternet.h"
#include "printing/api/registerforms.h"
#include "printing/printing_api.h"
#include "shell/cfg.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include <QAbstractScrollArea>
#include <QLabel>
#include <QPainter>
#include <QImage>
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

class Paper : public HubTest {
protected:
    static void SetUpTestSuite()
    {
        createHub(u"ppr"_s);
        for (const char* t : {"configdp", "impdup", "configcarne", "impcarne"}) {
            db::Query q;
            ASSERT_TRUE(hub().sql().OpenQueryRetrying(q, hub().ZivaraLocal, u"select * from "_s + QLatin1String(t) + u" limit 0"_s, false));
        }
        for (const char* t : {"cliente", "vendedor"}) {
            db::Query q;
            ASSERT_TRUE(hub().sql().OpenQueryRetrying(q, hub().ZivaraRede, u"select * from "_s + QLatin1String(t) + u" limit 0"_s, false));
        }
    }
    static void exec(const QString& sql, db::Connection& c)
    {
        db::Query q(&c);
        ASSERT_TRUE(q.exec(sql)) << qPrintable(sql);
    }
    // Saves the viewer's pages from its save panel (TXT, PDF, Html or
    // Excel) under `name`: the file written.
    static QString save(printing::TPreImprimeNovo* w, QPushButton* format, const QString& name)
    {
        format->show();
        QTest::mouseClick(format, Qt::LeftButton);
        EXPECT_TRUE(w->PnGravar->isVisible());
        w->FileName->setText(name);
        QTest::keyClick(w->FileName, Qt::Key_Return);
        EXPECT_FALSE(w->PnGravar->isVisible());
        return w->lastSaved();
    }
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

// A booklet from its viewer: its slips on the paper where the layout row
// puts them, page one as the viewer draws it.
TEST_F(Paper, BookletPrintsWhatItsViewerShows)
{
    FilePrinter printer;
    exec(u"delete from impcarne"_s, hub().ZivaraLocal);
    exec(u"insert into impcarne (recno,Cli1,end1,emi1,ven1,doc1,tot1,val1,Cli2,end2,emi2,ven2,doc2,tot2,val2) values "
         "(1,'JOSE D''ÁVILA','RUA A 10','2026-12-15','2027-01-15','VN-7-F01',300,100,"
         "'JOSE D''ÁVILA','RUA A 10','2026-12-15','2027-02-15','VN-7-F02',300,100)"_s,
         hub().ZivaraLocal);
    ASSERT_TRUE(printing::previewQrCarne(hub(), nullptr));
    printing::TPreImprimeNovo* w = lastPreview();
    ASSERT_TRUE(w);
    printFromPanel(w->ImprimirPreImpressao, w->EscolherImpressora);
    const std::vector<PdfWord> words = pdfWords(printer.path());
    EXPECT_TRUE(pdfPageText(words).contains(u"VN-7-F02"_s)) << qPrintable(pdfPageText(words));
    // The places as the layout row puts them on the viewer's paper.
    const std::shared_ptr<printing::TQrCarne> form = printing::layQrCarne(hub());
    ASSERT_TRUE(form);
    form->pageSize = print::paperSize(print::currentPrinter());
    const report::Prepared p = report::prepare(*form);
    const std::vector<PlacedWord> places = placesOf(p);
    ASSERT_GE(places.size(), 4u);
    expectWordsAt(words, places);
    EXPECT_LT(paperAgainstPreview(w->rlViewer, p.paper, printer.path(), u"carne"_s), 0.002);
}

// The complete booklet is A4: its slips, frames and texts, four to a page,
// lie inside the page's margins.
TEST_F(Paper, TheCompleteBookletIsA4InsideItsMargins)
{
    printing::TCarneImpressao form;
    for (int i = 1; i <= 5; ++i) {
        printing::CarneDebt d;
        d.empresa = u"LOJA EXEMPLO LTDA"_s;
        d.cliente = u"JOSE D'ÁVILA DE ALBUQUERQUE"_s;
        d.endereco = u"RUA TREZE DE MAIO, 45"_s;
        d.documento = u"VN-7-F0"_s + QString::number(i);
        d.vencimento = QDate(2027, i, 15);
        d.valor = 100;
        form.debts.push_back(d);
    }
    form.Monta();
    const report::Prepared p = report::prepare(form);
    EXPECT_NEAR(p.paper.width(), 210, 0.5);
    EXPECT_NEAR(p.paper.height(), 297, 0.5);
    ASSERT_EQ(p.pageCount, 2);
    const QRect inside(60, 60, 2100 - 120, 2970 - 120);
    for (const report::PreparedItem& i : p.items)
        if (i.isText())
            EXPECT_TRUE(inside.contains(i.box)) << qPrintable(i.text) << " " << i.box.left() << "," << i.box.top() << " "
                                                << i.box.right() << "," << i.box.bottom();
    // The frames drawn: nothing in the margins.
    QImage page(QSize(2100, 2970), QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        QPainter painter(&page);
        painter.scale(10, 10);
        p.paintPage(0, painter);
    }
    int drawn = 0;
    QRect outside;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (qGray(page.pixel(x, y)) < 128) {
                if (inside.contains(x, y))
                    ++drawn;
                else
                    outside |= QRect(x, y, 1, 1);
            }
    keepPicture(page.scaled(794, 1123, Qt::KeepAspectRatio, Qt::SmoothTransformation), u"carne-completo-a4.png"_s);
    EXPECT_GT(drawn, 0);
    EXPECT_TRUE(outside.isNull()) << outside.left() << "," << outside.top() << " " << outside.right() << "," << outside.bottom();
}

// Forms handed to the viewer keep their texts: a bill's and a contract's
// text file, web page and spreadsheet carry them, and so does the body of
// the e-mail.
TEST_F(Paper, FormsExportTheirTexts)
{
    exec(u"delete from impdup"_s, hub().ZivaraLocal);
    exec(u"update configdp set PapelAlt=153, PapelLargura=213"_s, hub().ZivaraLocal);
    exec(u"insert into impdup (Cliente,Municipio,Emissao,ValorFatura,ValorDuplicata,Fatura,Duplicata,VencimentoFatura,Extenso) "
         "values ('JOSE D''ÁVILA ME','SANTOS','2026-12-15',1250.5,1250.5,'VN-7','VN-7-F01','2027-01-15',"
         "'MIL DUZENTOS E CINQUENTA REAIS E CINQUENTA CENTAVOS')"_s,
         hub().ZivaraLocal);
    auto bill = std::make_shared<printing::TQrNotaFatura>();
    db::Query rows(&hub().ZivaraLocal);
    ASSERT_TRUE(rows.open(u"select * from impdup"_s));
    bill->load(rows);
    bill->ConfigNota(hub().ZivaraLocal);
    bill->Monta();

    auto contract = std::make_shared<printing::TContratoGeral>();
    contract->customer = {{u"Cliente:"_s, u"JOSE D'ÁVILA"_s}, {u"CPF:"_s, u"111.222.333-96"_s}};
    contract->body = u"CLÁUSULA PRIMEIRA: O CONTRATANTE PAGARÁ EM DOZE PARCELAS."_s;

    const struct {
        std::shared_ptr<print::PageReport> form;
        const char* name;
        QStringList texts;  // as written in each file, accents and all
        QStringList plain;  // as the text file writes them
    } forms[] = {{bill, "fatura", {u"VN-7-F01"_s, u"1.250,50"_s, u"JOSE D'ÁVILA ME"_s, u"SANTOS"_s},
                  {u"VN-7-F01"_s, u"1.250,50"_s, u"JOSE D'AVILA ME"_s, u"SANTOS"_s}},
                 {contract, "contrato", {u"CLÁUSULA PRIMEIRA"_s, u"JOSE D'ÁVILA"_s, u"111.222.333-96"_s},
                  {u"CLAUSULA PRIMEIRA"_s, u"JOSE D'AVILA"_s, u"111.222.333-96"_s}}};
    for (const auto& f : forms) {
        SCOPED_TRACE(f.name);
        printing::PreVisualizaNovo(nullptr, f.form, u"V"_s, {}, {}, nullptr, &hub());
        printing::TPreImprimeNovo* w = lastPreview();
        ASSERT_TRUE(w);
        const QString name = QString::fromLatin1(f.name);
        QFile txt(save(w, w->MsDos, name));
        ASSERT_TRUE(txt.open(QIODevice::ReadOnly));
        const QString grid = QString::fromLatin1(txt.readAll());
        QFile htm(save(w, w->Html, name));
        ASSERT_TRUE(htm.open(QIODevice::ReadOnly));
        const QString page = QString::fromUtf8(htm.readAll());
        const QString sheet = zippedText(save(w, w->Excel, name), "xl/sharedStrings.xml");
        for (const QString& t : f.plain)
            EXPECT_TRUE(grid.contains(t)) << qPrintable(t) << "\n" << qPrintable(grid);
        for (const QString& t : f.texts) {
            EXPECT_TRUE(page.contains(t.toHtmlEscaped())) << qPrintable(t);
            EXPECT_TRUE(sheet.contains(t.toHtmlEscaped().replace(u"'"_s, u"&apos;"_s)) || sheet.contains(t)) << qPrintable(t);
        }
        QString body;
        whenShown([&] {
            auto* mail = qobject_cast<printing::TFormInternet*>(QApplication::activeModalWidget());
            ASSERT_TRUE(mail);
            body = mail->WebBrowser1->toPlainText();
            mail->BtSair->click();
        });
        QTest::mouseClick(w->Email, Qt::LeftButton);
        EXPECT_TRUE(body.contains(f.texts.front())) << qPrintable(body);
        // The PDF beside the message carries the pages too.
        const std::vector<PdfWord> attached = pdfWords(QDir(folder_.path()).filePath(u"pdfrel.pdf"_s));
        EXPECT_TRUE(pdfPageText(attached).contains(f.texts.front())) << qPrintable(pdfPageText(attached));
        delete w;
    }
}

// The addresses the preview's e-mail offers belong to the report whose
// caller named them: a sale's receipt offers its customer and salesperson;
// a commission listing previewed after it, by another screen, offers
// neither; nor does one previewed after a receipt that went straight to the
// printer.
TEST_F(Paper, TheEmailOffersOnlyItsOwnReportsAddresses)
{
    FilePrinter printer;
    exec(u"delete from cliente"_s, hub().ZivaraRede);
    exec(u"delete from vendedor"_s, hub().ZivaraRede);
    exec(u"insert into cliente (fantasia,nome,email,vendedor) values ('JOSE','JOSE LTDA','jose@loja.com.br','MARIA')"_s,
         hub().ZivaraRede);
    exec(u"insert into vendedor (nome,email) values ('MARIA','maria@loja.com.br')"_s, hub().ZivaraRede);
    auto receipt = [] {
        auto r = std::make_shared<report::BandedReport>();
        r->title = u"Recibo"_s;
        r->columns = {{u"Valor"_s, u"valor"_s, {}, 0, 30}};
        r->addRow({u"100,00"_s});
        return std::make_shared<const report::Prepared>(report::prepare(*r));
    };
    // Offered by the e-mail of a viewer.
    auto offered = [](printing::TPreImprimeNovo* w) {
        QStringList recipients;
        whenShown([&] {
            auto* mail = qobject_cast<printing::TFormInternet*>(QApplication::activeModalWidget());
            ASSERT_TRUE(mail);
            recipients = mail->recipients();
            mail->BtSair->click();
        });
        QTest::mouseClick(w->Email, Qt::LeftButton);
        return recipients;
    };
    {
        const printing::PreviewRecipients sale(hub(), u"JOSE"_s, u"MARIA"_s);
        printing::PreVisualizaNovo(nullptr, receipt(), u"V"_s, {}, {}, nullptr, &hub());
    }
    printing::TPreImprimeNovo* ofTheSale = lastPreview();
    ASSERT_TRUE(ofTheSale);
    // The associated salesperson comes first, then the customer (whose own
    // salesperson is the same one, offered once).
    EXPECT_EQ(offered(ofTheSale), (QStringList{u"maria@loja.com.br"_s, u"jose@loja.com.br"_s}));

    auto commissions = std::make_shared<const report::Prepared>(report::prepare(*listing()));
    printing::PreVisualizaNovo(nullptr, commissions, u"V"_s, {}, {}, nullptr, &hub());
    printing::TPreImprimeNovo* ofTheListing = lastPreview();
    ASSERT_NE(ofTheListing, ofTheSale);
    EXPECT_TRUE(offered(ofTheListing).isEmpty());
    // The sale's viewer keeps its own; closed, it leaves nothing behind.
    EXPECT_EQ(ofTheSale->customerForEmail(), u"JOSE"_s);
    ofTheSale->close();
    EXPECT_TRUE(hub().setting(u"ClienteEmail"_s).isEmpty());
    EXPECT_TRUE(hub().setting(u"VendedorEmail"_s).isEmpty());

    // A receipt printed without a viewer.
    {
        const printing::PreviewRecipients sale(hub(), u"JOSE"_s, u"MARIA"_s);
        printing::PreVisualizaNovo(nullptr, receipt(), u"P"_s, {}, {}, nullptr, &hub());
    }
    printing::PreVisualizaNovo(nullptr, commissions, u"V"_s, {}, {}, nullptr, &hub());
    EXPECT_TRUE(offered(lastPreview()).isEmpty());
}

} // namespace
