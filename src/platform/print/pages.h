#pragma once
// Page printing through Qt: a report that paints its pages, printed on a
// printer or shown in the preview window.
#include <QDialog>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPicture>
#include <QPointer>
#include <memory>
#include <vector>
#include <functional>
#include <QString>

class QBoxLayout;
class QFrame;
class QKeyEvent;
class QPagedPaintDevice;
class QPainter;
class QPrintPreviewWidget;
class QPrinter;
class QProgressBar;
class QLabel;
class QPushButton;

namespace print {

class PrinterPanel;

// Who is at the program, for the preview's messages ("ANA, a página
// final ..."): the hub hands in its reader of the user's nickname, and gets
// back the one it replaced (to hand back when it goes).
std::function<QString()> setUserNicknameReader(std::function<QString()> reader);
QString userNickname();
// Who opens the help on a topic: the hub hands in its help window, as
// above. A right click on a named control of the preview window asks for
// the topic named after the control.
std::function<void(const QString& topic)> setHelpTopicOpener(std::function<void(const QString& topic)> opener);

// A report ready to print: its page set-up and a painter of its pages. The
// report engine fills one; the hub fits its paper to the printer before it
// prints or previews it.
class PageReport {
public:
    virtual ~PageReport();

    QPageSize pageSize{QPageSize::A4};
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF margins;  // millimetres

    // Width of the report page in millimetres (in its orientation).
    double pageWidth() const;
    // Width of the page-footer band in millimetres; the printable width
    // unless the report says otherwise.
    virtual double pageFooterWidth() const;

    virtual int pageCount() const = 0;
    // Paints one page (0-based). The painter works in millimetres with its
    // origin at the top left corner inside the margins; `area` is the
    // printable area.
    virtual void paintPage(int page, QPainter& painter, const QRectF& area) = 0;
};

// A report's pages painted once and kept as drawn, each in millimetres
// from the paper's top left corner: a preview, a print and a PDF draw these
// again without asking the report, which may change or end meanwhile.
class RecordedPages : public PageReport {
public:
    explicit RecordedPages(PageReport& report);
    int pageCount() const override;
    void paintPage(int page, QPainter& painter, const QRectF& area) override;
    const std::vector<QPicture>& pictures() const { return pages_; }

private:
    std::vector<QPicture> pages_;
};

// Draws a recorded page on a painter working in millimetres from the
// paper's corner, whatever its device: a screen, a printer or a PDF of any
// resolution. Every replay of recorded pages goes through here.
void drawRecordedPage(QPainter& painter, const QPicture& page);

// Paints every page of the report on an open printer device; false when
// the printer took nothing.
bool renderReport(PageReport& report, QPrinter& printer);
// Paints every page on a paged device (a printer, a PDF writer) whose page
// layout is set, at its resolution in dots per inch; false when the device
// could not be painted on.
bool renderPages(PageReport& report, QPagedPaintDevice& device, int resolution);
// Writes the report's pages to a PDF file; false when no file came out.
bool exportPdf(PageReport& report, const QString& path);
// Prints the report on a printer: a CUPS printer through Qt, a local
// printer as a PDF file at its path, the PDF printer (pdfPrinterName()) as
// a new file in pdfFolder(). False when nothing could be printed, with the
// reason for the user in `why` ("... nada foi impresso.").
bool printReport(PageReport& report, const QString& printer, QString* why = nullptr);
// The file the last print to the PDF printer wrote.
QString lastPdfFile();

// What a print came to: whether the pages reached the printer or its file,
// and what the user is to be told: where the PDF file went, or why nothing
// was printed (empty when a printer took the pages).
struct PrintOutcome {
    bool printed = false;
    QString told;
};
// A preview's "Imprimir": the current printer; the PDF file when no printer
// is installed or chosen.
PrintOutcome printFromPreview(PageReport& report);

// The zoom of a preview: the buttons "-" and "+" added to a row of buttons,
// and the keys "-" and "+" (true when the key was one of them).
void addZoomButtons(QBoxLayout* row, QPrintPreviewWidget* page);
bool zoomKey(const QKeyEvent* event, QPrintPreviewWidget* page);

// The preview window: the pages of one report, the page keys and labels
// ("Página" n "de" m), a print button that opens the printer panel with
// its page range (a range refused is said under the caption "Erro"), and
// the progress panel that is reset before a preview runs.
class PreviewWindow : public QDialog {
    Q_OBJECT
public:
    explicit PreviewWindow(QWidget* parent = nullptr);

    // Remembers the screen that asked for the preview and its report, for
    // the window's own print button.
    void FormOrigem(QWidget* origin, PageReport* report);
    // Shows the report's pages (painted once, when the preview starts)
    // until the window closes; the caller waits meanwhile.
    QWidget* origin() const { return origin_; }
    PageReport* report() const { return report_; }

    // Shows the report's pages modally.
    void preview(PageReport& report);

    QFrame* PnProgresso = nullptr;
    QProgressBar* ProgressoPreview = nullptr;
    QPrintPreviewWidget* Pagina = nullptr;
    QPushButton* BtImprimir = nullptr;
    QPushButton* BtFechar = nullptr;
    QLabel* PaginaAtual = nullptr;
    QLabel* TotalPagina = nullptr;
    PrinterPanel* EscolherImpressora = nullptr;
    // "Ampliar" and "Reduzir": the zoom up and down by 30 (kept between 2
    // and 2000); "Home" and "End": the top of the page and the fixed
    // position 2000 down it (the End key goes to the real end).
    QPushButton* ZoomMais = nullptr;
    QPushButton* ZoomMenus = nullptr;
    QPushButton* Cima = nullptr;
    QPushButton* Baixo = nullptr;
    static constexpr int kZoomStep = 30;
    static constexpr int kLowerPosition = 2000;
    // The zoom in percent.
    int zoom() const;
    void zoomBy(int percent);

    // The number of pages the last preview painted (for tests).
    int previewedPages() const { return previewedPages_; }

signals:
    // Pages of the report shown reached a printer or its file.
    void printed();

protected:
    // "+" and "-" zoom the page in and out; the arrows scroll, Page Up and
    // Page Down turn the page, Home and End go to its top and bottom.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void printRange();
    void showPage(int page);
    void toTop();
    QPointer<QWidget> origin_;
    PageReport* report_ = nullptr;
    std::unique_ptr<RecordedPages> pages_;  // the previewed report's pages
    PageReport* shown() const;
    int previewedPages_ = 0;
};

// The one preview window, created on first need.
PreviewWindow* previewWindow();

// Prints or previews a report, fitting its paper to the current printer.
// Modes: "V" preview, "P" print; "VNF" and "PNF" the same for documents laid
// out on the printer's own orientation (invoices, bills), centred by their
// page-footer band. Any mode starting with "V" previews. A print that
// fails is told. `printed` runs each time pages of the report reach a
// printer or its file (at once in a print mode, from the preview's printer
// panel in a preview): a document numbered by its print spends its number
// there. True when pages were printed.
bool PrintOrPreviewReport(QWidget* origin, PageReport& report, const QString& mode,
                          const std::function<void()>& printed = {});

} // namespace print
