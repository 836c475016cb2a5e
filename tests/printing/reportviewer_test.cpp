// The report viewer driven by keys as a user drives it: the zoom box, the
// printer panel and its page range, the save panel and its files.
#include "boxanswers.h"
#include "fixtures.h"
#include "hubtest.h"
#include "data/genericodb.h"
#include "platform/print/previewparts.h"
#include "platform/print/systemprinters.h"
#include "platform/report/bandedreport.h"
#include "platform/report/prepared.h"
#include "printing/api/forminternet.h"
#include "printing/api/preview.h"
#include "shell/hub/schemaengine.h"
#include <QAbstractScrollArea>
#include <QFileInfo>
#include <QContextMenuEvent>
#include <QScrollBar>
#include <QTextBrowser>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// A listing of `rows` rows (about 60 to a page), the total 1.234,50.
std::shared_ptr<const report::Prepared> listing(int rows)
{
    report::BandedReport r;
    r.title = QStringLiteral("Clientes por Município");
    r.printedAt = QDateTime(QDate(2025, 3, 5), QTime(9, 30));
    r.columns = {{QStringLiteral("Nome"), QStringLiteral("nome"), {}, 0, 60},
                 {QStringLiteral("Valor"), QStringLiteral("valor"), {}, 100, 30, report::Align::Right, report::Format::Number}};
    r.sums = {{QStringLiteral("valor"), {}, 100, 30}};
    r.sumLabels = {{QStringLiteral("Total:"), 0, 30}};
    for (int i = 1; i <= rows; ++i)
        r.addRow({QStringLiteral("Linha %1").arg(i), i == 1 ? QStringLiteral("1234.5") : QStringLiteral("0")}, {}, {i == 1 ? 1234.5 : 0.0});
    return std::make_shared<const report::Prepared>(report::prepare(r));
}

class ReportViewer : public HubTest {
protected:
    static void SetUpTestSuite() { createHub(QStringLiteral("rvw")); }
    void SetUp() override
    {
        ASSERT_TRUE(folder_.isValid());
        qputenv("ZIVARA_PASTA", folder_.path().toUtf8());
        hub().setSetting(QStringLiteral("ApelidoUsuario"), QStringLiteral("ANA"));
        printer_ = folder_.filePath(QStringLiteral("arquivo.pdf"));
        print::overrideSystemPrinters(true, {}, {});
        print::setLocalPrinters({{QStringLiteral("ARQUIVO"), printer_}});
    }
    void TearDown() override
    {
        for (QDialog* d : printing::openPreviews())
            delete d;
        print::setLocalPrinters({});
        print::overrideSystemPrinters(false);
        qunsetenv("ZIVARA_PASTA");
    }
    printing::TPreImprimeNovo* open(int rows)
    {
        EXPECT_THROW(printing::PreVisualizaNovo(nullptr, listing(rows), QStringLiteral("V"), QStringLiteral("S"), {}, nullptr, &hub()),
                     ui::QuietAbort);
        auto* w = qobject_cast<printing::TPreImprimeNovo*>(printing::openPreviews().value(0));
        if (w) {
            w->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        }
        return w;
    }
    // Types into the widget that has the focus, as the keyboard does.
    static void type(const QString& text)
    {
        ASSERT_TRUE(QApplication::focusWidget());
        for (const QChar c : text)
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    }
    static void press(Qt::Key key)
    {
        ASSERT_TRUE(QApplication::focusWidget());
        QTest::keyClick(QApplication::focusWidget(), key);
    }
    static void retype(QLineEdit* field, const QString& text)
    {
        // As a click into the field: its window active again (a message box
        // that closed leaves none active here), the field focused.
        field->window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(field->window()));
        field->setFocus();
        field->selectAll();
        type(text);
    }

    QTemporaryDir folder_;
    QString printer_;
};

// A viewer left open when its hub goes (a hub's end before its windows')
// uses the hub no more: its e-mail button does nothing and it closes
// without clearing the addresses of a hub that is gone. The hub is the
// suite's only one, as the program's is.
TEST(ViewerAndHub, AViewerLeftOpenOutlivesItsHub)
{
    auto own = std::make_unique<TestHub>(QStringLiteral("rvwfim"));
    EXPECT_THROW(printing::PreVisualizaNovo(nullptr, listing(1), QStringLiteral("V"), QStringLiteral("S"), {}, nullptr, own->get()),
                 ui::QuietAbort);
    auto* w = qobject_cast<printing::TPreImprimeNovo*>(printing::openPreviews().value(0));
    ASSERT_TRUE(w);
    ASSERT_TRUE(w->Email->isVisible());
    own.reset();
    QTest::mouseClick(w->Email, Qt::LeftButton);
    EXPECT_EQ(printing::openPreviews().size(), 1);
    EXPECT_TRUE(w->close());
    delete w;
}

TEST(ViewerRules, OpeningZoomAndPageRanges)
{
    for (const auto& [width, zoom] : {std::pair{1024, 105}, {800, 80}, {640, 100}, {600, 90}, {1920, 105}})
        EXPECT_EQ(print::openingZoom(width), zoom) << width;
    const struct {
        const char *first, *last;
        int pages;
        bool ok;
    } ranges[] = {{"3", "5", 12, true}, {"5", "3", 12, false}, {"1", "1", 1, true}, {"x", "3", 12, false},
                  {"2", "", 12, false}, {"0", "2", 12, false}, {"3", "13", 12, false}, {" 4 ", "4", 12, true}};
    for (const auto& r : ranges) {
        int a = 0, b = 0;
        EXPECT_EQ(print::readPageRange(QString::fromLatin1(r.first), QString::fromLatin1(r.last), r.pages, &a, &b), r.ok)
            << r.first << ".." << r.last;
    }
}

TEST_F(ReportViewer, AShopWithoutANameIsToldWhereToSetIt)
{
    hub().setSetting(QStringLiteral("NomeEmpresa"), QString());
    printing::TPreImprimeNovo* w = open(1);
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->AvisoEmpresa->isVisible());
    // A new shop's row holds a placeholder, no name.
    hub().setSetting(QStringLiteral("NomeEmpresa"), data::companyNamePlaceholder());
    w->setHub(&hub());
    EXPECT_TRUE(w->AvisoEmpresa->isVisible());
    EXPECT_TRUE(w->AvisoEmpresa->text().contains(QStringLiteral("Configuração Global, página \"Nota Simples + Bobinas\", campo \"Nome da Empresa\"")));
    // The notice fits beside the bar's buttons on a 1024 screen.
    EXPECT_LE(w->Sair->geometry().right(), 1024);
    keepPicture(w, QStringLiteral("visualizador-sem-empresa.png"));
    // Named, the shop's reports say nothing of it.
    hub().setSetting(QStringLiteral("NomeEmpresa"), QStringLiteral("PADARIA ALVA LTDA"));
    w->setHub(&hub());
    EXPECT_FALSE(w->AvisoEmpresa->isVisible());
    w->close();
}

// The zoom box holds the focus: "+" zooms by ten and is not typed, the
// page keys move through the pages, Esc closes the viewer.
TEST_F(ReportViewer, ZoomBoxKeys)
{
    printing::TPreImprimeNovo* w = open(200);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Visualizador de Relatório"));
    EXPECT_EQ(w->spZoom->text(), QString::number(print::openingZoom(QGuiApplication::primaryScreen()->geometry().width())));
    ASSERT_EQ(QApplication::focusWidget(), w->spZoom);
    w->spZoom->setText(QStringLiteral("90"));
    type(QStringLiteral("+++"));
    EXPECT_EQ(w->spZoom->text(), QStringLiteral("120"));
    EXPECT_DOUBLE_EQ(w->rlViewer->zoomFactor(), 1.2);
    type(QStringLiteral("a-"));
    EXPECT_EQ(w->spZoom->text(), QStringLiteral("110"));
    const int pages = w->pageCount();
    ASSERT_GE(pages, 4);
    press(Qt::Key_PageDown);
    press(Qt::Key_PageDown);
    EXPECT_EQ(w->currentPage(), 3);
    EXPECT_EQ(w->LblPreviewPage->text(), QStringLiteral("Pág. 3/%1").arg(pages));
    keepPicture(w, QStringLiteral("visualizador.png"));
    press(Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(printing::openPreviews().isEmpty());
}

// The printer panel: one page closes the range; twelve pages offer all
// twelve; 5 to 3 is refused and prints nothing; 3 to 5 prints three pages
// on the printer chosen, whatever the option says, and the program's
// printer is the one it was before.
TEST_F(ReportViewer, PrinterPanelRanges)
{
    {
        printing::TPreImprimeNovo* one = open(5);
        ASSERT_TRUE(one);
        ASSERT_EQ(one->pageCount(), 1);
        QTest::mouseClick(one->ImprimirPreImpressao, Qt::LeftButton);
        const print::PageRangeGroup* r = one->EscolherImpressora->range;
        EXPECT_TRUE(one->EscolherImpressora->isVisible());
        EXPECT_EQ(r->all->text(), QStringLiteral("Só tem uma Página"));
        EXPECT_FALSE(r->some->isEnabled());
        EXPECT_FALSE(r->first->isEnabled());
        EXPECT_FALSE(r->last->isEnabled());
        EXPECT_TRUE(r->last->styleSheet().contains(u"C0C0C0"));
        delete one;
    }
    print::setCurrentPrinter(QStringLiteral("OUTRA"));
    printing::TPreImprimeNovo* w = open(700);
    ASSERT_TRUE(w);
    ASSERT_EQ(w->pageCount(), 12);
    EXPECT_EQ(hub().setting(QStringLiteral("NotaFim")), QStringLiteral("12"));
    QTest::mouseClick(w->ImprimirPreImpressao, Qt::LeftButton);
    print::PrinterPanel* panel = w->EscolherImpressora;
    EXPECT_EQ(panel->range->all->text(), QStringLiteral("Todas as 12 páginas"));
    EXPECT_EQ(panel->range->last->text(), QStringLiteral("12"));
    EXPECT_EQ(QApplication::focusWidget(), panel->NomeImpressora);
    panel->NomeImpressora->setCurrentText(QStringLiteral("ARQUIVO"));

    BoxAnswers boxes;
    retype(panel->range->first, QStringLiteral("5"));
    EXPECT_TRUE(panel->range->some->isChecked());  // typing a page chooses the range
    retype(panel->range->last, QStringLiteral("3"));
    press(Qt::Key_Return);
    ASSERT_EQ(boxes.texts.size(), 1);
    EXPECT_EQ(boxes.texts[0], QStringLiteral("ANA, a página final da faixa não pode ser menor que a Inicial., por favor Verifique !!!"));
    EXPECT_EQ(boxes.captions.value(0), QStringLiteral("Atenção"));
    EXPECT_TRUE(panel->isVisible());
    EXPECT_FALSE(QFile::exists(printer_));
    // A page that is no whole number gets the same message.
    retype(panel->range->last, QStringLiteral("x"));
    press(Qt::Key_Return);
    ASSERT_EQ(boxes.texts.size(), 2);
    EXPECT_EQ(boxes.texts[1], boxes.texts[0]);

    panel->range->all->setChecked(true);
    retype(panel->range->first, QStringLiteral("3"));
    retype(panel->range->last, QStringLiteral("5"));
    panel->range->all->setChecked(true);
    press(Qt::Key_Return);
    EXPECT_EQ(boxes.texts.size(), 2);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(pdfPageCount(printer_), 3);
    EXPECT_EQ(print::currentPrinter(), QStringLiteral("OUTRA"));
}

// The save panel: a blank name is refused; "rel" as PDF is "rel.pdf" in the
// program folder's "pdf"; a named file keeps its name; a text file keeps
// the total whole and writes no accents; the spreadsheet is ".xlsx".
TEST_F(ReportViewer, SavePanelFiles)
{
    printing::TPreImprimeNovo* w = open(150);
    ASSERT_TRUE(w);
    BoxAnswers boxes;
    QTest::mouseClick(w->Pdf, Qt::LeftButton);
    ASSERT_TRUE(w->PnGravar->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), w->FileName);
    type(QStringLiteral("  "));
    press(Qt::Key_Return);
    ASSERT_EQ(boxes.texts.size(), 1);
    EXPECT_EQ(boxes.texts[0], QStringLiteral("ANA, Define o Nome do Arquivos que será Gravado !!!"));
    EXPECT_TRUE(w->PnGravar->isVisible());
    retype(w->FileName, QStringLiteral("rel"));
    const QString pdf = QDir(folder_.path()).filePath(QStringLiteral("pdf/rel.pdf"));
    // The panel names the file "Gravar" writes, as the name is typed.
    EXPECT_EQ(w->Destino->text(), QStringLiteral(" Gravar em: ") + QDir::toNativeSeparators(pdf));
    press(Qt::Key_Return);
    EXPECT_FALSE(w->PnGravar->isVisible());
    EXPECT_EQ(w->lastSaved(), pdf);
    EXPECT_EQ(pdfPageCount(pdf), w->pageCount());
    // The folder's PDF files are listed; a double click writes over one.
    QFile::remove(pdf);
    QFile other(QDir(folder_.path()).filePath(QStringLiteral("pdf/antigo.pdf")));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.close();
    QTest::mouseClick(w->Pdf, Qt::LeftButton);
    ASSERT_EQ(w->GravarArquivos->count(), 1);
    EXPECT_EQ(w->GravarArquivos->item(0)->text(), QStringLiteral("antigo.pdf"));
    w->GravarArquivos->doItemsLayout();  // the items are placed as the list paints them first
    const QRect first = w->GravarArquivos->visualItemRect(w->GravarArquivos->item(0));
    ASSERT_FALSE(first.isEmpty());
    // A double click: the first press and release, then the second; the
    // file is replaced once the user says so.
    boxes.queue("SIM");
    QTest::mouseClick(w->GravarArquivos->viewport(), Qt::LeftButton, {}, first.center());
    QTest::mouseDClick(w->GravarArquivos->viewport(), Qt::LeftButton, {}, first.center());
    ASSERT_EQ(boxes.texts.size(), 2);
    EXPECT_EQ(boxes.texts[1], QStringLiteral("ANA, o Arquivo [antigo.pdf] já existe na Pasta [") + QFileInfo(other.fileName()).absolutePath()
                                  + QStringLiteral("], deseja substituí-lo ?"));
    EXPECT_FALSE(w->PnGravar->isVisible());
    EXPECT_EQ(pdfPageCount(other.fileName()), w->pageCount());

    // A name typed stays inside the folder: the program's settings beside
    // it are never written over; an existing file answered "Não" stays.
    const QString settings = QDir(folder_.path()).filePath(QStringLiteral("Zivara.ini"));
    QFile ini(settings);
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("LOCAL IP\r\n");
    ini.close();
    QTest::mouseClick(w->Html, Qt::LeftButton);
    for (const QString& outside : {QStringLiteral("../Zivara.ini"), settings, QStringLiteral("a/../../Zivara.ini")}) {
        retype(w->FileName, outside);
        press(Qt::Key_Return);
        EXPECT_TRUE(boxes.texts.last().startsWith(QStringLiteral("ANA, o Nome do Arquivo [") + outside)) << qPrintable(boxes.texts.last());
        EXPECT_TRUE(w->PnGravar->isVisible());
    }
    retype(w->FileName, QStringLiteral("pagina"));
    press(Qt::Key_Return);
    const QString page = QDir(folder_.path()).filePath(QStringLiteral("htm/pagina.htm"));
    ASSERT_TRUE(QFile::exists(page));
    const QByteArray written = [&] { QFile f(page); f.open(QIODevice::ReadOnly); return f.readAll(); }();
    QFile::resize(page, 3);
    QTest::mouseClick(w->Html, Qt::LeftButton);
    retype(w->FileName, QStringLiteral("pagina"));
    press(Qt::Key_Return);  // "Não": the file stays as it is
    EXPECT_TRUE(boxes.texts.last().contains(QStringLiteral("[pagina.htm] já existe"))) << qPrintable(boxes.texts.last());
    EXPECT_EQ(QFileInfo(page).size(), 3);
    EXPECT_TRUE(w->PnGravar->isVisible());
    EXPECT_TRUE(written.size() > 3);
    QFile check(settings);
    ASSERT_TRUE(check.open(QIODevice::ReadOnly));
    EXPECT_EQ(check.readAll(), QByteArray("LOCAL IP\r\n"));
    const qsizetype shownSoFar = boxes.texts.size();

    // A save range is checked as a print range.
    QTest::mouseClick(w->MsDos, Qt::LeftButton);
    retype(w->FileName, QStringLiteral("rel.lst"));
    retype(w->FaixaGravacao->first, QStringLiteral("3"));
    retype(w->FaixaGravacao->last, QStringLiteral("2"));
    press(Qt::Key_Return);
    ASSERT_EQ(boxes.texts.size(), shownSoFar + 1);
    EXPECT_TRUE(boxes.texts.last().contains(u"não pode ser menor"));
    retype(w->FaixaGravacao->first, QStringLiteral("1"));
    retype(w->FaixaGravacao->last, QString::number(w->pageCount()));
    press(Qt::Key_Return);
    QFile txt(QDir(folder_.path()).filePath(QStringLiteral("txt/rel.lst")));
    ASSERT_TRUE(txt.open(QIODevice::ReadOnly));
    const QString text = QString::fromLatin1(txt.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("Clientes por Municipio")));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("Total: +1\\.234,50")).match(text).hasMatch()) << text.right(300).toStdString();

    w->Excel->show();
    QTest::mouseClick(w->Excel, Qt::LeftButton);
    retype(w->FileName, QStringLiteral("planilha"));
    press(Qt::Key_Return);
    EXPECT_TRUE(QFile::exists(QDir(folder_.path()).filePath(QStringLiteral("xls/planilha.xlsx"))));

    EXPECT_EQ(boxes.texts.size(), shownSoFar + 1);
}

// Email: the PDF and the web page in the program folder, no working copy
// left; the e-mail window offers the customer's and the salesperson's
// addresses, shows the page and attaches the PDF only with
// "emailenviarpdf".
TEST_F(ReportViewer, EmailHandsThePagesToTheMailWindow)
{
    for (const char* table : {"cliente", "vendedor", "revenda", "contat", "indica", "configgr"})
        hub().schema().RebuildTable(QString::fromLatin1(table), false);
    serverExec(QStringLiteral("insert into `%1`.cliente (Nome, Fantasia, Email, Vendedor) values ('JOSE', 'JOSE', 'jose@loja.com.br', "
                              "'MARIA')").arg(base()));
    serverExec(QStringLiteral("insert into `%1`.vendedor (Nome, Email) values ('MARIA', 'maria@loja.com.br')").arg(base()));
    const QDir program(folder_.path());
    program.mkpath(QStringLiteral("."));
    QFile stale(program.filePath(QStringLiteral("webrelt.htm")));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();
    for (const bool withPdf : {false, true}) {
        if (withPdf)
            hub().ListaConfigRede << QStringLiteral("emailenviarpdf");
        // The caller names the customer for its own report.
        hub().setSetting(QStringLiteral("ClienteEmail"), QStringLiteral("JOSE"));
        printing::TPreImprimeNovo* w = open(10);
        ASSERT_TRUE(w);
        ASSERT_TRUE(w->Email->isVisible());
        // The pages mailed are delivered, as a print or a file: an invoice
        // spends its number once.
        int delivered = 0;
        w->setPrinted([&delivered] { ++delivered; });
        QStringList recipients, attachments;
        QString body;
        whenShown([&] {
            auto* mail = qobject_cast<printing::TFormInternet*>(QApplication::activeModalWidget());
            ASSERT_TRUE(mail);
            EXPECT_EQ(mail->windowTitle(), QStringLiteral("Enviar E-mail"));
            recipients = mail->recipients();
            attachments = mail->attachments();
            body = mail->WebBrowser1->toPlainText();
            QTest::keyClick(mail, Qt::Key_Escape);
        });
        QTest::mouseClick(w->Email, Qt::LeftButton);
        EXPECT_EQ(delivered, 1);
        EXPECT_EQ(recipients, (QStringList{QStringLiteral("jose@loja.com.br"), QStringLiteral("maria@loja.com.br")}));
        EXPECT_TRUE(body.contains(QStringLiteral("Linha 10"))) << body.toStdString();
        EXPECT_EQ(attachments, withPdf ? QStringList{program.filePath(QStringLiteral("pdfrel.pdf"))} : QStringList{}) << withPdf;
        EXPECT_GT(pdfPageCount(program.filePath(QStringLiteral("pdfrel.pdf"))), 0);
        EXPECT_TRUE(QFile::exists(program.filePath(QStringLiteral("webrel.htm"))));
        EXPECT_FALSE(QFile::exists(program.filePath(QStringLiteral("webrelt.htm"))));
        delete w;
    }
    hub().ListaConfigRede.removeAll(QStringLiteral("emailenviarpdf"));
}

// The first engine's preview runs while its caller waits: its printer
// panel refuses 4 to 2 under the caption "Erro", prints 2 to 3 on the
// printer chosen, and Esc closes the window and lets the caller go on.
TEST_F(ReportViewer, FirstEngineWindowPrintsARange)
{
    report::BandedReport r;
    r.title = QStringLiteral("Listagem");
    r.columns = {{QStringLiteral("Nome"), QStringLiteral("nome"), {}, 0, 60}};
    for (int i = 1; i <= 300; ++i)
        r.addRow({QStringLiteral("Linha %1").arg(i)});
    ASSERT_GE(r.pageCount(), 4);
    BoxAnswers boxes;
    bool driven = false;
    whenShown([&] {
        print::PreviewWindow* w = print::previewWindow();
        ASSERT_TRUE(w->isVisible());
        EXPECT_FALSE(w->isModal());
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        EXPECT_EQ(w->TotalPagina->text(), QString::number(r.pageCount()));
        press(Qt::Key_PageDown);
        EXPECT_EQ(w->PaginaAtual->text(), QStringLiteral("2"));
        keepPicture(w, QStringLiteral("preimprime.png"));
        QTest::mouseClick(w->BtImprimir, Qt::LeftButton);
        print::PrinterPanel* panel = w->EscolherImpressora;
        ASSERT_TRUE(panel->isVisible());
        EXPECT_EQ(panel->range->all->text(), QStringLiteral("Todas as %1 páginas").arg(r.pageCount()));
        panel->NomeImpressora->setCurrentText(QStringLiteral("ARQUIVO"));
        retype(panel->range->first, QStringLiteral("4"));
        retype(panel->range->last, QStringLiteral("2"));
        press(Qt::Key_Return);
        ASSERT_EQ(boxes.captions.size(), 1);
        EXPECT_EQ(boxes.captions[0], QStringLiteral("Erro"));
        EXPECT_TRUE(boxes.texts[0].startsWith(QStringLiteral("ANA, a página final")));
        retype(panel->range->first, QStringLiteral("2"));
        retype(panel->range->last, QStringLiteral("3"));
        press(Qt::Key_Return);
        EXPECT_FALSE(panel->isVisible());
        EXPECT_EQ(pdfPageCount(printer_), 2);
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        press(Qt::Key_Escape);
        driven = true;
    });
    print::PrintOrPreviewReport(nullptr, r, QStringLiteral("V"));
    EXPECT_TRUE(driven);
    EXPECT_FALSE(print::previewWindow()->isVisible());
}

// The first engine's window zooms by 30 a step, its "End" button goes down
// to the fixed position 2000 while the End key reaches the bottom, and a
// right click on a control asks for the help topic named after it.
TEST_F(ReportViewer, FirstEngineWindowZoomScrollAndHelp)
{
    report::BandedReport r;
    r.columns = {{QStringLiteral("Nome"), QStringLiteral("nome"), {}, 0, 60}};
    r.addRow({QStringLiteral("Linha")});
    QStringList topics;
    print::setHelpTopicOpener([&topics](const QString& topic) { topics << topic; });
    bool driven = false;
    whenShown([&] {
        print::PreviewWindow* w = print::previewWindow();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        const int start = w->zoom();
        type(QStringLiteral("+++"));
        EXPECT_EQ(w->zoom(), start + 90);
        QTest::mouseClick(w->ZoomMenus, Qt::LeftButton);
        EXPECT_EQ(w->zoom(), start + 60);
        while (w->zoom() < 400)
            QTest::mouseClick(w->ZoomMais, Qt::LeftButton);
        auto* bar = w->Pagina->findChild<QAbstractScrollArea*>()->verticalScrollBar();
        ASSERT_GT(bar->maximum(), print::PreviewWindow::kLowerPosition);
        QTest::mouseClick(w->Baixo, Qt::LeftButton);
        EXPECT_EQ(bar->value(), print::PreviewWindow::kLowerPosition);
        w->activateWindow();
        press(Qt::Key_End);
        EXPECT_EQ(bar->value(), bar->maximum());
        QTest::mouseClick(w->Cima, Qt::LeftButton);
        EXPECT_EQ(bar->value(), bar->minimum());
        QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(2, 2));
        QApplication::sendEvent(w->ZoomMais, &click);
        EXPECT_EQ(topics, QStringList{QStringLiteral("ZoomMais")});
        keepPicture(w, QStringLiteral("preimprime-zoom.png"));
        w->activateWindow();
        press(Qt::Key_Escape);
        driven = true;
    });
    print::PrintOrPreviewReport(nullptr, r, QStringLiteral("V"));
    print::setHelpTopicOpener({});
    EXPECT_TRUE(driven);
}

} // namespace
