#pragma once
// Paper as the shop gets it from both preview windows: a file printer
// ("ARQUIVO", a PDF file in a folder of the test) chosen in the window's
// printer panel, the PDF read back (its words, its first page drawn) and
// laid over what the window shows.
#include "boxanswers.h"
#include "fixtures.h"
#include "papercheck.h"
#include "platform/print/pages.h"
#include "platform/print/previewparts.h"
#include "platform/print/systemprinters.h"
#include "platform/report/prepared.h"
#include "printing/api/preview.h"
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <zip.h>

namespace testing_support {

// The printers of a test: the file printer alone, the program's printer.
class FilePrinter {
public:
    FilePrinter()
    {
        print::overrideSystemPrinters(true, {}, {});
        print::setLocalPrinters({{QStringLiteral("ARQUIVO"), path()}});
        before_ = print::currentPrinter();
        print::setCurrentPrinter(QStringLiteral("ARQUIVO"));
    }
    ~FilePrinter()
    {
        print::setCurrentPrinter(before_);
        print::setLocalPrinters({});
        print::overrideSystemPrinters(false);
    }
    // The file the printer writes.
    QString path() const { return folder_.filePath(QStringLiteral("arquivo.pdf")); }
    // Points the printer at a folder that cannot be written.
    void breakFolder() { print::setLocalPrinters({{QStringLiteral("ARQUIVO"), folder_.filePath(QStringLiteral("falta/arquivo.pdf"))}}); }
    void repairFolder() { print::setLocalPrinters({{QStringLiteral("ARQUIVO"), path()}}); }

private:
    QTemporaryDir folder_;
    QString before_;
};

// Prints every page from a printer panel on the file printer, as a user
// does: "Imprimir", the printer chosen, Enter.
inline void printFromPanel(QPushButton* print, print::PrinterPanel* panel)
{
    QTest::mouseClick(print, Qt::LeftButton);
    ASSERT_TRUE(panel->isVisible());
    panel->NomeImpressora->setCurrentText(QStringLiteral("ARQUIVO"));
    QTest::keyClick(panel->SigaImpressao, Qt::Key_Return);
    EXPECT_FALSE(panel->isVisible());
}

// What the first page printed shows against what the preview shows at the
// same resolution: the share of the page where they differ (see
// rasterDifference); the pictures are kept for a person under `name`.
inline double paperAgainstPreview(QPrintPreviewWidget* preview, const QSizeF& paper, const QString& pdf, const QString& name,
                                  int dpi = 60)
{
    const QImage shown = previewRaster(preview, paper, dpi);
    const QImage printed = pdfRaster(pdf, dpi);
    keepPicture(shown, name + QStringLiteral("-preview.png"));
    keepPicture(printed, name + QStringLiteral("-papel.png"));
    EXPECT_GT(inkShare(shown), 0.0005) << qPrintable(name) << ": the preview shows nothing";
    EXPECT_GT(inkShare(printed), 0.0005) << qPrintable(name) << ": the paper is blank";
    return rasterDifference(shown, printed);
}

// Each text where the paper puts its word: `expected` holds the text and
// its left and top edges in millimetres from the sheet's corner; each must
// be found within `tolerance` millimetres of its place on the first page.
struct PlacedWord {
    QString text;
    double left = 0;
    double top = 0;
};
// The words of the first page of prepared pages where they put them (the
// left and top of each text's own place): the texts of one word, of three
// characters at least, the first `count` of them.
inline std::vector<PlacedWord> placesOf(const report::Prepared& p, int count = 1000)
{
    std::vector<PlacedWord> out;
    for (const report::PreparedItem& i : p.items)
        if (i.page == 0 && i.isText() && !i.text.contains(QLatin1Char(' ')) && i.text.size() >= 3 && int(out.size()) < count)
            out.push_back({i.text, i.textRect.left() / 10.0, i.textRect.top() / 10.0});
    return out;
}

inline void expectWordsAt(const std::vector<PdfWord>& words, const std::vector<PlacedWord>& expected, double tolerance = 1.0)
{
    for (const PlacedWord& e : expected) {
        const PdfWord* best = nearestPdfWord(words, e.text, e.left, e.top);
        ASSERT_TRUE(best) << qPrintable(e.text) << " is not on the paper: " << qPrintable(pdfPageText(words));
        EXPECT_NEAR(best->box.left(), e.left, tolerance) << qPrintable(e.text);
        EXPECT_NEAR(best->box.top(), e.top, tolerance) << qPrintable(e.text);
    }
}

// A file inside a zip archive (a spreadsheet's sheet), as text; empty when
// missing.
inline QString zippedText(const QString& archive, const char* name)
{
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &err);
    if (!z)
        return {};
    QByteArray bytes;
    zip_stat_t st;
    if (zip_stat(z, name, 0, &st) == 0) {
        if (zip_file_t* f = zip_fopen(z, name, 0)) {
            bytes.resize(qsizetype(st.size));
            bytes.resize(qsizetype(std::max<zip_int64_t>(0, zip_fread(f, bytes.data(), st.size))));
            zip_fclose(f);
        }
    }
    zip_close(z);
    return QString::fromUtf8(bytes);
}

} // namespace testing_support
