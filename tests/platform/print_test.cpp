// The platform's printers: local printers, raw jobs, page printing and the
// paper fitting of reports.
#include "fixtures.h"
#include "platform/print/pages.h"
#include "platform/print/systemprinters.h"
#include "platform/print/rawoutput.h"
#include <QFile>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QByteArray readAll(const QString& path) { return testing_support::readFileBytes(path); }

// The printer lists, the current printer and the orientation outlive a test, so the fixture sets
// them to a known state before each one.
class Printers : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Replaces the machine's own printers with an empty list and no default, so that results
        // do not depend on where the tests run.
        print::overrideSystemPrinters(true, {}, {});
        print::setLocalPrinters({});
        print::setCurrentPrinter({});
        // Printing with mode "P" changes this shared orientation, so a test that relies on
        // portrait needs it set again here.
        print::setPrinterOrientation(QPageLayout::Portrait);
    }
    void TearDown() override
    {
        print::overrideSystemPrinters(false);
        print::setLocalPrinters({});
        print::setCurrentPrinter({});
    }
    QString path(const QString& name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

// A report of `pages` pages that draws its page number.
class NumberedReport : public print::PageReport {
public:
    explicit NumberedReport(int pages, double footer = -1) : pages_(pages), footer_(footer) {}
    int pageCount() const override { return pages_; }
    // A negative footer width means none was given, and the base class's width applies; 0 counts
    // as a given width.
    double pageFooterWidth() const override { return footer_ >= 0 ? footer_ : PageReport::pageFooterWidth(); }
    void paintPage(int page, QPainter& painter, const QRectF& area) override
    {
        painter.drawText(area, Qt::AlignCenter, QString::number(page + 1));
        ++painted;
    }
    // Counts painted pages over the report's whole life and is never reset, so printing the same
    // report twice adds up.
    int painted = 0;

private:
    int pages_;
    double footer_;
};

TEST_F(Printers, LocalPrintersAreReadFromTheirFileAndJoinTheList)
{
    QFile f(path(QStringLiteral("Impressoras.ini")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Two valid entries among lines to be skipped: a blank one, one without an equals sign and one
    // without a name. The blanks around the first equals sign are not part of the name or the
    // target.
    f.write("CUPOM = cupom.txt\r\n\r\nsem igual\r\nCOZINHA=/dev/null\r\n=orfao\r\n");
    f.close();

    EXPECT_FALSE(print::loadLocalPrinters(path(QStringLiteral("falta.ini")), dir.path()));
    ASSERT_TRUE(print::loadLocalPrinters(f.fileName(), dir.path()));
    EXPECT_EQ(print::installedPrinters(), (QStringList{QStringLiteral("CUPOM"), QStringLiteral("COZINHA")}));
    // The lookup ignores case and outer blanks. The relative target is resolved against the folder
    // given when loading, while the absolute /dev/null below stays as written.
    EXPECT_EQ(print::localPrinterTarget(QStringLiteral(" cupom ")), path(QStringLiteral("cupom.txt")));
    EXPECT_EQ(print::localPrinterTarget(QStringLiteral("COZINHA")), QStringLiteral("/dev/null"));
    EXPECT_TRUE(print::localPrinterTarget(QStringLiteral("BAR")).isEmpty());

    // Without a CUPS default the first printer is the machine's default; with
    // one, it is.
    EXPECT_EQ(print::systemDefaultPrinter(), QStringLiteral("CUPOM"));
    print::overrideSystemPrinters(true, {QStringLiteral("Laser")}, QStringLiteral("Laser"));
    // System printers come before the local ones, which stay loaded from the file.
    EXPECT_EQ(print::installedPrinters().first(), QStringLiteral("Laser"));
    EXPECT_EQ(print::systemDefaultPrinter(), QStringLiteral("Laser"));
}

TEST_F(Printers, RawJobsAreAppendedWholeToTheFileOfALocalPrinter)
{
    print::setLocalPrinters({{QStringLiteral("CUPOM"), path(QStringLiteral("rolo.txt"))}});
    EXPECT_FALSE(print::openRawTarget(QStringLiteral("INEXISTENTE")).has_value());
    EXPECT_FALSE(print::openRawTarget(QString()).has_value());

    const auto target = print::openRawTarget(QStringLiteral("cupom"));
    ASSERT_TRUE(target.has_value());
    EXPECT_EQ(target->kind, print::RawTarget::File);
    ASSERT_TRUE(print::submitRawJob(*target, QStringLiteral("um"), QByteArray("A\n\r")));
    ASSERT_TRUE(print::submitRawJob(*target, QStringLiteral("dois"), QByteArray("B\n\r")));
    // Both jobs of three bytes are there in order, six in all: the second did not overwrite the
    // first, and the line ends were not translated.
    EXPECT_EQ(readAll(path(QStringLiteral("rolo.txt"))), QByteArray("A\n\rB\n\r"));

    // A file that cannot be written is reported, not taken as printed.
    const print::RawTarget broken{print::RawTarget::File, QStringLiteral("X"), path(QStringLiteral("nao/existe/rolo.txt"))};
    QString error;
    EXPECT_FALSE(print::submitRawJob(broken, QString(), QByteArray("C"), &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(Printers, ReportsPrintEveryPageOnALocalPrinterAsPdf)
{
    print::setLocalPrinters({{QStringLiteral("PDF"), path(QStringLiteral("relatorio.pdf"))}});
    NumberedReport report(3);
    // An unknown printer must fail before painting: the count of 3 below would be higher if this
    // call had drawn pages.
    EXPECT_FALSE(print::printReport(report, QStringLiteral("NENHUMA")));
    ASSERT_TRUE(print::printReport(report, QStringLiteral("PDF")));
    EXPECT_EQ(report.painted, 3);
    const QByteArray pdf = readAll(path(QStringLiteral("relatorio.pdf")));
    ASSERT_TRUE(pdf.startsWith("%PDF"));
    // Counts the page objects in the raw PDF. The final [^s] leaves out the /Type /Pages node of
    // the page tree, and Latin-1 turns each byte into one character, so binary data does no harm.
    EXPECT_EQ(QString::fromLatin1(pdf).count(QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]"))), 3);
}

TEST_F(Printers, PrintModesFitThePaperAndTradeTheOrientation)
{
    print::setLocalPrinters({{QStringLiteral("PDF"), path(QStringLiteral("r.pdf"))}});
    print::setCurrentPrinter(QStringLiteral("PDF"));

    // "P": the printer takes the report's orientation; the report the paper.
    NumberedReport landscape(1);
    // Letter differs from the A4 expected below, which shows that the paper was replaced and not
    // merely kept.
    landscape.pageSize = QPageSize(QPageSize::Letter);
    landscape.orientation = QPageLayout::Landscape;
    print::PrintOrPreviewReport(nullptr, landscape, QStringLiteral("P"));
    EXPECT_EQ(landscape.pageSize.id(), QPageSize::A4);
    EXPECT_EQ(print::printerOrientation(), QPageLayout::Landscape);
    EXPECT_EQ(landscape.painted, 1);

    // "PNF": the document takes the printer's orientation and is centred by
    // its footer band (297 mm wide, a 190 mm band: 53.5 mm at the left).
    NumberedReport invoice(1, 190);
    // Depends on the print above, which left the printer in landscape; that is the orientation the
    // invoice takes over.
    print::PrintOrPreviewReport(nullptr, invoice, QStringLiteral("PNF"));
    EXPECT_EQ(invoice.orientation, QPageLayout::Landscape);
    // Half of what the band leaves free on landscape A4: (297 - 190) / 2 = 53.5.
    EXPECT_DOUBLE_EQ(invoice.margins.left(), 53.5);
    EXPECT_EQ(print::printerOrientation(), QPageLayout::Landscape);
}

TEST_F(Printers, PreviewShowsTheReportAndRemembersItsOrigin)
{
    QWidget origin;
    NumberedReport report(2);
    print::PreviewWindow* window = print::previewWindow();
    EXPECT_EQ(window, print::previewWindow());
    QWidget* originSeen = nullptr;
    // Has to be arranged before the preview is opened, because the lambda runs while the window is
    // up and is what closes it.
    testing_support::whenShown([&] {
        originSeen = window->origin();
        window->Pagina->updatePreview();
        window->BtFechar->click();
    }, 50);
    print::PrintOrPreviewReport(&origin, report, QStringLiteral("V"));
    EXPECT_EQ(originSeen, &origin);
    EXPECT_EQ(window->previewedPages(), 2);
    // The window outlives this test's report, so it must not keep a pointer to it after closing.
    EXPECT_EQ(window->report(), nullptr);
}

} // namespace

namespace {

TEST_F(Printers, WithoutAnyPrinterAPrintIsWrittenToAPdfFileOrTold)
{
    // The program folder of this test, so that the PDF folder is its own.
    const QByteArray before = qgetenv("ZIVARA_PASTA");
    qputenv("ZIVARA_PASTA", dir.path().toUtf8());
    // With neither system nor local printers, the PDF entry is the only choice offered.
    EXPECT_EQ(print::printChoices(), QStringList{print::pdfPrinterName()});
    NumberedReport report(2);
    const print::PrintOutcome told = print::printFromPreview(report);
    const QString file = print::lastPdfFile();
    EXPECT_TRUE(file.startsWith(dir.filePath(QStringLiteral("pdf/")))) << qPrintable(file);
    EXPECT_TRUE(told.printed);
    EXPECT_EQ(told.told, QStringLiteral("Arquivo PDF gravado em ") + file);
    EXPECT_TRUE(readAll(file).startsWith("%PDF"));
    // Checked before the second print, which would add two more pages to the count.
    EXPECT_EQ(report.painted, 2);
    // A second print keeps the first file.
    print::printFromPreview(report);
    EXPECT_NE(print::lastPdfFile(), file);
    EXPECT_TRUE(QFile::exists(file));

    // With a printer chosen that is gone, nothing prints and the user is told.
    print::setLocalPrinters({{QStringLiteral("CUPOM"), path(QStringLiteral("rolo.txt"))}});
    // This name is not in the list just set, so the chosen printer is missing although another one
    // is installed.
    print::setCurrentPrinter(QStringLiteral("BALCAO"));
    print::PrintOutcome gone = print::printFromPreview(report);
    EXPECT_FALSE(gone.printed);
    EXPECT_EQ(gone.told, QStringLiteral("A impressora \"BALCAO\" não está disponível: nada foi impresso."));
    // A printer on a file whose folder cannot be written prints nothing and says which file.
    print::setLocalPrinters({{QStringLiteral("ARQUIVO"), path(QStringLiteral("nao/existe/nota.pdf"))}});
    print::setCurrentPrinter(QStringLiteral("ARQUIVO"));
    gone = print::printFromPreview(report);
    EXPECT_FALSE(gone.printed);
    EXPECT_EQ(gone.told, QStringLiteral("Não foi possível gravar o arquivo %1 da impressora \"ARQUIVO\": nada foi impresso.")
                             .arg(path(QStringLiteral("nao/existe/nota.pdf"))));

    // Where no PDF folder can be made either, the user is told that too.
    print::setLocalPrinters({});
    print::setCurrentPrinter({});
    // A plain file used as the program folder: no PDF folder can be created beneath it.
    QFile blocker(dir.filePath(QStringLiteral("bloqueio")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    qputenv("ZIVARA_PASTA", blocker.fileName().toUtf8());
    EXPECT_TRUE(print::printChoices().isEmpty());
    gone = print::printFromPreview(report);
    EXPECT_FALSE(gone.printed);
    EXPECT_TRUE(gone.told.startsWith(QStringLiteral("Não há impressora instalada e o arquivo PDF não pôde ser gravado")));
    // A null value means the variable was not set, which differs from set but empty, so it is
    // removed instead of being written back as an empty string.
    if (before.isNull())
        qunsetenv("ZIVARA_PASTA");
    else
        qputenv("ZIVARA_PASTA", before);
}

} // namespace
