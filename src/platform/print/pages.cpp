/*
 * Paints reports laid out in millimetres onto printers, PDF files and a preview window.
 * renderPages() is the common painter; the export, print and preview paths prepare a device and
 * end up there. PrintOrPreviewReport() ties it together: it fits the report to the current
 * printer's paper, then prints at once or opens the window, which records the pages first and
 * paints from the recording. The window's printed signal reports a successful print back to the
 * call that is waiting for the window to close.
 */
#include "platform/print/pages.h"
#include <QAbstractScrollArea>
#include <QApplication>
#include <QDateTime>
#include <QEventLoop>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPdfWriter>
#include "platform/print/previewparts.h"
#include "platform/print/systemprinters.h"
#include <QLabel>
#include <QLineEdit>
#include <QComboBox>
#include <climits>
#include <cmath>
#include <utility>
#include "platform/ui/messagebox.h"
#include "platform/ui/single.h"
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProgressBar>
#include <QScrollBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <exception>

namespace print {

PageReport::~PageReport() = default;

double PageReport::pageWidth() const
{
    const QSizeF size = pageSize.size(QPageSize::Millimeter);
    // The page size is kept upright, so landscape swaps the sides: A4, 210 by 297 mm, is 297 wide
    // when turned.
    return orientation == QPageLayout::Landscape ? size.height() : size.width();
}

// The width between the side margins: A4 upright with 10 mm on both sides gives 190.
double PageReport::pageFooterWidth() const { return pageWidth() - margins.left() - margins.right(); }

// Runs the report's painting once and keeps the result as pictures, so that later repaints need
// not call the report again. Size and orientation are copied but the margins are not: the
// translation below already puts them into the pictures, and renderPages() would add them a second
// time.
RecordedPages::RecordedPages(PageReport& report)
{
    pageSize = report.pageSize;
    orientation = report.orientation;
    const QSizeF paper = QPageLayout(report.pageSize, report.orientation, QMarginsF()).fullRect(QPageLayout::Millimeter).size();
    const QRectF area(0, 0, paper.width() - report.margins.left() - report.margins.right(),
                      paper.height() - report.margins.top() - report.margins.bottom());
    // A negative page count is taken as no pages.
    pages_.resize(size_t(std::max(0, report.pageCount())));
    for (size_t i = 0; i < pages_.size(); ++i) {
        QPainter painter(&pages_[i]);
        painter.translate(report.margins.left(), report.margins.top());
        report.paintPage(int(i), painter, area);
    }
}

int RecordedPages::pageCount() const { return int(pages_.size()); }

void RecordedPages::paintPage(int page, QPainter& painter, const QRectF&)
{
    // A page number outside the recording paints nothing.
    if (page < 0 || page >= pageCount())
        return;
    drawRecordedPage(painter, pages_[size_t(page)]);
}

void drawRecordedPage(QPainter& painter, const QPicture& page)
{
    painter.save();
    // A picture played on a device enlarges what it holds by the device's
    // resolution over its own, as if it had been drawn in screen pixels;
    // the page was drawn in millimetres, which the painter already maps.
    const QPaintDevice* device = painter.device();
    // A picture recorded at 96 dpi and played at 1200 would come out 12.5 times too large; scaling
    // by 96 / 1200 = 0.08 cancels that.
    if (device && device->logicalDpiX() > 0 && device->logicalDpiY() > 0)
        painter.scale(double(page.logicalDpiX()) / device->logicalDpiX(), double(page.logicalDpiY()) / device->logicalDpiY());
    painter.drawPicture(QPointF(0, 0), page);
    painter.restore();
}

// Paints the report from its first page to its last and returns false when the device cannot be
// opened or closed. `resolution` must be the device's own dots per inch, because the millimetre
// scale is worked out from it.
bool renderPages(PageReport& report, QPagedPaintDevice& device, int resolution)
{
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    const QSizeF paper = QPageLayout(report.pageSize, report.orientation, QMarginsF()).fullRect(QPageLayout::Millimeter).size();
    const QRectF area(0, 0, paper.width() - report.margins.left() - report.margins.right(),
                      paper.height() - report.margins.top() - report.margins.bottom());
    // An inch has 25.4 mm, so at 600 dpi one millimetre is about 23.6 device units.
    const double scale = resolution / 25.4;
    const int pages = report.pageCount();
    for (int i = 0; i < pages; ++i) {
        // The painter begins on a page of its own, so a report of three pages asks for two new
        // ones.
        if (i > 0)
            device.newPage();
        // Saving and restoring keeps the scale and the margins from piling up from one page to the
        // next, along with whatever the report changed on the painter.
        painter.save();
        painter.scale(scale, scale);
        painter.translate(report.margins.left(), report.margins.top());
        report.paintPage(i, painter, area);
        painter.restore();
    }
    return painter.end();
}

bool renderReport(PageReport& report, QPrinter& printer)
{
    // Puts the origin at the corner of the paper. The report brings its own margins, and the
    // printer's would otherwise be added to them.
    printer.setFullPage(true);
    // The painter can finish without complaint while the printer is in error, so both are asked.
    return renderPages(report, printer, printer.resolution()) && printer.printerState() != QPrinter::Error;
}

bool exportPdf(PageReport& report, const QString& path)
{
    if (path.trimmed().isEmpty())
        return false;
    // Written beside its place and put there when whole: a failed write
    // leaves no half file, and an earlier file of the name is not taken
    // for the new one.
    const QString part = path + QStringLiteral(".part");
    // Clears what an interrupted export may have left, so the size test below judges this run's
    // output.
    QFile::remove(part);
    {
        // The printer lives in this inner block so that its file is closed before the size is
        // looked at.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(part);
        printer.setPageLayout(QPageLayout(report.pageSize, report.orientation, QMarginsF()));
        if (!renderReport(report, printer)) {
            QFile::remove(part);
            return false;
        }
    }
    if (QFileInfo(part).size() <= 0) {
        QFile::remove(part);
        return false;
    }
    // QFile::rename() does not replace an existing file, so the old one is removed, and not before
    // the new one is complete.
    QFile::remove(path);
    if (!QFile::rename(part, path)) {
        QFile::remove(part);
        return false;
    }
    return true;
}

namespace {

QString& lastPdf()
{
    static QString path;
    return path;
}

// The report as a new file of the PDF folder, named by the time it printed.
bool writePdfFile(PageReport& report)
{
    if (!QDir().mkpath(pdfFolder()))
        return false;
    QString path;
    // The empty path makes the loop run at least once. The first try has no suffix; a second
    // report within the same second gets "-1", the next "-2".
    for (int n = 0; path.isEmpty() || QFile::exists(path); ++n)
        path = QDir(pdfFolder()).filePath(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss"))
                                          + (n > 0 ? QStringLiteral("-%1").arg(n) : QString()) + QStringLiteral(".pdf"));
    bool painted = false;
    {
        // The writer is destroyed at the end of this block, which completes the file before it is
        // measured.
        QPdfWriter pdf(path);
        pdf.setResolution(600);
        pdf.setPageLayout(QPageLayout(report.pageSize, report.orientation, QMarginsF()));
        painted = renderPages(report, pdf, pdf.resolution());
    }
    if (!painted || QFileInfo(path).size() <= 0) {
        QFile::remove(path);
        return false;
    }
    // Set after success alone, so a failed attempt leaves the previous file's name in place.
    lastPdf() = path;
    return true;
}

} // namespace

QString lastPdfFile() { return lastPdf(); }

// Prints on the current printer and returns the outcome with the text to show. On success the text
// is empty for a real printer and names the file for a PDF.
PrintOutcome printFromPreview(PageReport& report)
{
    QString printer = currentPrinter();
    // The PDF file stands in when no printer is installed at all. If others are installed, the
    // unusable name is kept, so that printReport() refuses it with its reason rather than printing
    // somewhere the user did not choose.
    if (printer.trimmed().isEmpty() || (printer != pdfPrinterName() && !isInstalled(printer)))
        printer = installedPrinters().isEmpty() ? pdfPrinterName() : printer;
    QString why;
    if (printReport(report, printer, &why))
        return {true, printer == pdfPrinterName() ? QStringLiteral("Arquivo PDF gravado em %1").arg(lastPdfFile()) : QString()};
    if (printer == pdfPrinterName())
        return {false, QStringLiteral("Não há impressora instalada e o arquivo PDF não pôde ser gravado em %1.").arg(pdfFolder())};
    return {false, why};
}

// Prints the whole report on the named printer; on refusal it returns false and, if `why` is
// given, stores the reason there. The name and the page count are checked before a printer is
// touched.
bool printReport(PageReport& report, const QString& printerName, QString* why)
{
    auto refused = [&](const QString& reason) {
        if (why)
            *why = reason;
        return false;
    };
    const QString unavailable = QStringLiteral("A impressora \"%1\" não está disponível: nada foi impresso.").arg(printerName);
    if (printerName.trimmed().isEmpty())
        return refused(unavailable);
    if (report.pageCount() <= 0)
        return refused(QStringLiteral("Não há páginas para imprimir: nada foi impresso."));
    // A printer really installed under the PDF name goes the normal way below; otherwise the name
    // means a new file in the PDF folder.
    if (printerName == pdfPrinterName() && !isInstalled(printerName))
        return writePdfFile(report) || refused(unavailable);
    QPrinter printer(QPrinter::HighResolution);
    // A non-empty target means the printer is a path on this machine: the pages are written there
    // as PDF, and the installed printers are not consulted. The size test after printing applies
    // to regular files, since a device or pipe has no size to judge by.
    const QString local = localPrinterTarget(printerName);
    if (!local.isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(local);
    } else {
        if (!isInstalled(printerName))
            return refused(unavailable);
        printer.setPrinterName(printerName);
        if (!printer.isValid())
            return refused(unavailable);
    }
    printer.setPageLayout(QPageLayout(report.pageSize, report.orientation, QMarginsF()));
    const QString unwritten = QStringLiteral("Não foi possível gravar o arquivo %1 da impressora \"%2\": nada foi impresso.")
                                  .arg(local, printerName);
    // The refusal names the file when the printer writes to one, and the printer otherwise.
    if (!renderReport(report, printer))
        return refused(local.isEmpty() ? unavailable : unwritten);
    // A printer on a file has printed when the file holds the pages.
    if (!local.isEmpty() && QFileInfo(local).isFile() && QFileInfo(local).size() <= 0)
        return refused(unwritten);
    return true;
}

namespace {

std::function<QString()>& nicknameReader()
{
    // Held inside a function, so it is built on first use and does not depend on the order in
    // which other globals are set up.
    static std::function<QString()> reader;
    return reader;
}

} // namespace

std::function<void(const QString&)>& helpTopicOpener()
{
    static std::function<void(const QString&)> opener;
    return opener;
}

std::function<QString()> setUserNicknameReader(std::function<QString()> reader)
{
    // Returns the reader that was set before, so a caller can put it back later.
    return std::exchange(nicknameReader(), std::move(reader));
}

std::function<void(const QString& topic)> setHelpTopicOpener(std::function<void(const QString& topic)> opener)
{
    return std::exchange(helpTopicOpener(), std::move(opener));
}

// Without a reader the nickname is empty.
QString userNickname() { return nicknameReader() ? nicknameReader()() : QString(); }

// Builds the controls and wires them up once. The pages arrive later through preview(), so the
// handlers ask shown() at the time they run and cope with null.
PreviewWindow::PreviewWindow(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("PreImprime"));
    setWindowTitle(QStringLiteral("Visualização"));
    auto* v = new QVBoxLayout(this);

    PnProgresso = new QFrame(this);
    // The object names double as help topics, passed to the opener on a right click, so renaming a
    // control changes the topic it asks for.
    PnProgresso->setObjectName(QStringLiteral("PnProgresso"));
    auto* h = new QHBoxLayout(PnProgresso);
    ProgressoPreview = new QProgressBar(PnProgresso);
    ProgressoPreview->setObjectName(QStringLiteral("ProgressoPreview"));
    ProgressoPreview->setRange(0, 100);
    h->addWidget(ProgressoPreview);
    v->addWidget(PnProgresso);

    Pagina = new QPrintPreviewWidget(this);
    Pagina->setObjectName(QStringLiteral("Pagina"));
    v->addWidget(Pagina, 1);

    auto* buttons = new QHBoxLayout;
    auto button = [this, buttons](const char* name, const QString& text, const QString& hint) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        b->setToolTip(hint);
        // In a dialog, Enter would otherwise press a button that has the focus or comes first.
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    ZoomMenus = button("ZoomMenus", QStringLiteral("-"), QStringLiteral("Reduzir"));
    ZoomMais = button("ZoomMais", QStringLiteral("+"), QStringLiteral("Ampliar"));
    Cima = button("Cima", QStringLiteral("Home"), QStringLiteral("Topo da Página"));
    Baixo = button("Baixo", QStringLiteral("End"), QStringLiteral("Fim da Página"));
    connect(ZoomMenus, &QPushButton::clicked, this, [this] { zoomBy(-kZoomStep); });
    connect(ZoomMais, &QPushButton::clicked, this, [this] { zoomBy(kZoomStep); });
    connect(Cima, &QPushButton::clicked, this, [this] { scrollPreview(Pagina, 0, INT_MIN); });
    connect(Baixo, &QPushButton::clicked, this, [this] {
        // The scroll area is an inner child of Qt's widget, so it is looked up and tested.
        // setValue() holds the position within the bar's range.
        if (auto* area = Pagina->findChild<QAbstractScrollArea*>())
            area->verticalScrollBar()->setValue(kLowerPosition);
    });
    PaginaAtual = new QLabel(QStringLiteral("1"), this);
    PaginaAtual->setObjectName(QStringLiteral("PaginaAtual"));
    TotalPagina = new QLabel(QStringLiteral("1"), this);
    TotalPagina->setObjectName(QStringLiteral("TotalPagina"));
    buttons->addWidget(new QLabel(QStringLiteral("Página"), this));
    buttons->addWidget(PaginaAtual);
    buttons->addWidget(new QLabel(QStringLiteral("de"), this));
    buttons->addWidget(TotalPagina);
    buttons->addStretch();
    BtImprimir = new QPushButton(QStringLiteral("&Imprimir"), this);
    BtImprimir->setObjectName(QStringLiteral("BtImprimir"));
    BtFechar = new QPushButton(QStringLiteral("Esc"), this);
    BtFechar->setObjectName(QStringLiteral("BtFechar"));
    buttons->addWidget(BtImprimir);
    buttons->addWidget(BtFechar);
    v->addLayout(buttons);

    // Runs when the preview widget wants its pages, for example after updatePreview(). The layout
    // is set before painting because the paper cannot change once the painter has begun.
    connect(Pagina, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter* printer) {
        PageReport* pages = shown();
        if (!pages)
            return;
        // Qt does not support exceptions leaving a slot. After one, previewedPages_ keeps its
        // earlier value, which preview() has set to 0.
        try {
            printer->setPageLayout(QPageLayout(pages->pageSize, pages->orientation, QMarginsF()));
            renderReport(*pages, *printer);
            previewedPages_ = pages->pageCount();
        } catch (const std::exception&) {
        }
        // Reached after a failed painting too, so the bar does not stay stuck halfway.
        ProgressoPreview->setValue(ProgressoPreview->maximum());
    });
    EscolherImpressora = new PrinterPanel(QStringLiteral(" Impressora "), QStringLiteral("OK ( Enter )"), this);
    // Printing starts here: BtImprimir opens the panel, and its acceptance leads to printRange().
    connect(EscolherImpressora, &PrinterPanel::accepted, this, &PreviewWindow::printRange);
    connect(Pagina, &QPrintPreviewWidget::previewChanged, this, [this] {
        PaginaAtual->setText(QString::number(Pagina->currentPage()));
        TotalPagina->setText(QString::number(Pagina->pageCount()));
    });
    connect(BtImprimir, &QPushButton::clicked, this, [this] {
        // With no report there is nothing to open and no message; a panel that declines to open is
        // taken as having no printer to offer.
        if (shown() && !EscolherImpressora->open(shown()->pageCount()))
            ui::ShowMessageBox(QStringLiteral("Não há impressora instalada."), QStringLiteral("Atenção"), QStringLiteral("OK"));
    });
    connect(BtFechar, &QPushButton::clicked, this, &QDialog::accept);
    // A right click on a named control asks for the help on it.
    QList<QWidget*> controls = findChildren<QWidget*>();
    controls << Pagina->findChildren<QWidget*>();
    for (QWidget* w : std::as_const(controls)) {
        // Names beginning with "qt_" belong to Qt's own inner widgets and are no help topics.
        if (w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_")))
            continue;
        w->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(w, &QWidget::customContextMenuRequested, this, [w] {
            // The opener is looked up at the click, so it may be set or replaced after the window
            // was built.
            if (helpTopicOpener())
                helpTopicOpener()(w->objectName());
        });
    }
    resize(800, 900);
}

// Rounds rather than truncates: a factor of 0.29 times 100 is 28.999999999999996 and must read as
// 29.
int PreviewWindow::zoom() const { return int(std::lround(Pagina->zoomFactor() * 100)); }

void PreviewWindow::zoomBy(int percent)
{
    const int next = zoom() + percent;
    // A step that would leave 2 to 2000 percent is dropped, not shortened: at 1995, adding 10
    // changes nothing.
    if (next < 2 || next > 2000)
        return;
    // In a fitting mode the widget would work out its own factor again when resized.
    Pagina->setZoomMode(QPrintPreviewWidget::CustomZoom);
    Pagina->setZoomFactor(next / 100.0);
}

// Adds the two buttons to `row` for a preview widget outside PreviewWindow. They use Qt's own zoom
// steps, not zoomBy() and its limits.
void addZoomButtons(QBoxLayout* row, QPrintPreviewWidget* page)
{
    QWidget* owner = page->parentWidget();
    auto* menos = new QPushButton(QStringLiteral("-"), owner);
    menos->setObjectName(QStringLiteral("BtZoomMenos"));
    menos->setToolTip(QStringLiteral("Diminuir (tecla -)"));
    auto* mais = new QPushButton(QStringLiteral("+"), owner);
    mais->setObjectName(QStringLiteral("BtZoomMais"));
    mais->setToolTip(QStringLiteral("Aumentar (tecla +)"));
    for (QPushButton* b : {menos, mais}) {
        b->setAutoDefault(false);
        row->addWidget(b);
    }
    // The page is the context object, so the connection ends with it and the lambda cannot use a
    // destroyed page.
    QObject::connect(menos, &QPushButton::clicked, page, [page] { page->zoomOut(); });
    QObject::connect(mais, &QPushButton::clicked, page, [page] { page->zoomIn(); });
}

// Returns true when the key was used, so the caller knows whether to pass it on. The equals key
// counts as plus, which shares its key on many keyboards and would need Shift.
bool zoomKey(const QKeyEvent* event, QPrintPreviewWidget* page)
{
    if (event->key() == Qt::Key_Plus || event->key() == Qt::Key_Equal)
        page->zoomIn();
    else if (event->key() == Qt::Key_Minus)
        page->zoomOut();
    else
        return false;
    return true;
}

// Reads the range from the panel, prints those pages and tells the result. A refused range leaves
// the panel open with the focus on the first field, ready to be corrected.
void PreviewWindow::printRange()
{
    int first = 0, last = 0;
    const PageRangeGroup* range = EscolherImpressora->range;
    PageReport* pages = shown();
    // The null test comes first because pageCount() is called on the same pointer.
    if (!pages || !readPageRange(range->first->text(), range->last->text(), pages->pageCount(), &first, &last)) {
        ui::ShowMessageBox(rangeRefusal(userNickname()), QStringLiteral("Erro"), QStringLiteral("OK"));
        range->first->setFocus();
        return;
    }
    EscolherImpressora->hide();
    PrintOutcome outcome;
    try {
        // Prints what the window shows, which during a preview is the recording, so paper and
        // screen carry the same content.
        outcome = printPages(*pages, EscolherImpressora->NomeImpressora->currentText(), first, last);
    } catch (const std::exception&) {
        outcome.told = QStringLiteral("A impressão falhou: nada foi impresso.");
    }
    if (!outcome.told.isEmpty())
        ui::ShowMessageBox(outcome.told, QStringLiteral("Atenção"), QStringLiteral("OK"));
    // PrintOrPreviewReport() listens for this signal while its preview runs.
    if (outcome.printed)
        emit printed();
    // Brings the keys back to keyPressEvent() after the panel took the focus.
    setFocus();
}

void PreviewWindow::toTop()
{
    // The page is chosen first, since changing it moves the scroll position.
    showPage(1);
    scrollPreview(Pagina, 0, INT_MIN);
}

void PreviewWindow::showPage(int page)
{
    // A page out of range is ignored, so Page Down on the last page stays there. The label is
    // refreshed either way from the page really shown.
    if (page >= 1 && page <= Pagina->pageCount())
        Pagina->setCurrentPage(page);
    PaginaAtual->setText(QString::number(Pagina->currentPage()));
}

void PreviewWindow::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        zoomBy(kZoomStep);
        break;
    case Qt::Key_Minus:
        zoomBy(-kZoomStep);
        break;
    case Qt::Key_Down:
        scrollPreview(Pagina, 0, 10);
        break;
    case Qt::Key_Up:
        scrollPreview(Pagina, 0, -10);
        break;
    case Qt::Key_Right:
        scrollPreview(Pagina, 10, 0);
        break;
    case Qt::Key_Left:
        scrollPreview(Pagina, -10, 0);
        break;
    case Qt::Key_End:
        scrollPreview(Pagina, 0, INT_MAX);
        break;
    case Qt::Key_Home:
        scrollPreview(Pagina, 0, INT_MIN);
        break;
    case Qt::Key_PageDown:
        showPage(Pagina->currentPage() + 1);
        break;
    case Qt::Key_PageUp:
        showPage(Pagina->currentPage() - 1);
        break;
    default:
        // Keys not used here keep their dialog meaning; Escape closes the window through this
        // path.
        QDialog::keyPressEvent(event);
    }
}

void PreviewWindow::FormOrigem(QWidget* origin, PageReport* report)
{
    // Both pointers are borrowed: the window does not delete the objects behind them.
    origin_ = origin;
    report_ = report;
}

// The recording has precedence over the live report; the result is null when neither is there, and
// callers must test for it.
PageReport* PreviewWindow::shown() const { return pages_ ? static_cast<PageReport*>(pages_.get()) : report_; }

// Shows the report and returns when the window has closed, so `report` has to live just as long as
// this call.
void PreviewWindow::preview(PageReport& report)
{
    report_ = &report;
    // Recorded before the update below, so the paint handler finds the pictures and not the live
    // report.
    pages_ = std::make_unique<RecordedPages>(report);
    previewedPages_ = 0;
    Pagina->setOrientation(report.orientation);
    Pagina->updatePreview();
    // The pages are read on the whole screen, from the top of the first.
    setWindowState(windowState() | Qt::WindowMaximized);
    toTop();
    // Queued to run again once the event loop turns, because showing and maximising the window can
    // still move the position set above.
    QMetaObject::invokeMethod(this, &PreviewWindow::toTop, Qt::QueuedConnection);
    // The caller waits for the window to close, while the program's other
    // windows go on taking keys and clicks; over a modal screen the window
    // is modal too, or it would take neither.
    if (QApplication::activeModalWidget()) {
        // exec() brings its own event loop, which ends when the dialog is closed.
        setModal(true);
        exec();
    } else {
        setModal(false);
        QEventLoop wait;
        // Connected before the window is shown, so a close cannot come too early to end the loop.
        connect(this, &QDialog::finished, &wait, &QEventLoop::quit);
        show();
        raise();
        activateWindow();
        wait.exec();
    }
    // The report belongs to the caller and ends with it.
    report_ = nullptr;
    // From here shown() returns null, and a late repaint or print request finds no pages to work
    // on.
    pages_.reset();
}

PreviewWindow* previewWindow()
{
    return ui::single<PreviewWindow>([] { return new PreviewWindow; });
}

// Prints the report, or previews it when `mode` begins with "V", and returns whether something was
// printed. `printed` runs once for each successful print, which in a preview can be several times.
bool PrintOrPreviewReport(QWidget* origin, PageReport& report, const QString& mode, const std::function<void()>& printed)
{
    PreviewWindow* window = previewWindow();

    // The report takes the printer's paper. Documents laid out on the
    // printer's own orientation take it and are centred by their footer
    // band; every other report gives the printer its orientation.
    report.pageSize = paperSize(currentPrinter());
    if (mode == QLatin1String("PNF") || mode == QLatin1String("VNF")) {
        report.orientation = printerOrientation();
        // Measured after the orientation is set and before the left margin changes, as the default
        // width depends on both. On paper 210 wide, a footer of 180 gives a left margin of (210 -
        // 180) / 2 = 15.
        const double footer = report.pageFooterWidth();
        report.margins.setLeft((report.pageWidth() - footer) / 2);
    } else {
        setPrinterOrientation(report.orientation);
    }

    bool any = false;
    auto reached = [&] {
        any = true;
        if (printed)
            printed();
    };
    if (mode.startsWith(QLatin1Char('V'))) {
        // The window outlives this call; what it prints is ours only while
        // the preview runs.
        struct Listening {
            QMetaObject::Connection connection;
            // The slot refers to local variables of this call, so it must be cut off on leaving
            // the block, whether by return or by exception.
            ~Listening() { QObject::disconnect(connection); }
        } listening{QObject::connect(window, &PreviewWindow::printed, window, reached)};
        try {
            window->FormOrigem(origin, &report);
            // The bar is reset for each preview, as the window is used again and the last one left
            // it full.
            window->PnProgresso->show();
            window->ProgressoPreview->setValue(0);
            window->preview(report);
        } catch (const std::exception&) {
            // The caller goes on as after a closed preview.
        }
        return any;
    }
    PrintOutcome outcome;
    try {
        outcome = printFromPreview(report);
    } catch (const std::exception&) {
        outcome = {false, QStringLiteral("A impressão falhou: nada foi impresso.")};
    }
    // A success may have a text too: the place of the PDF file just written. It is shown before
    // the caller's function runs.
    if (!outcome.told.isEmpty())
        ui::ShowMessageBox(outcome.told, QStringLiteral("Atenção"), QStringLiteral("OK"));
    if (outcome.printed)
        reached();
    return any;
}

} // namespace print
