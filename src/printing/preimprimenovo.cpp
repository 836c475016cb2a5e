/*
 * Shows prepared report pages in a preview dialog that can browse, zoom, print, save or mail them,
 * or prints them without a dialog when the mode is "P". Callers enter through PreVisualizaNovo;
 * its overload for a live report prepares the pages and hands them to the other, which opens the
 * window. Printing, saving and mailing share delivered(), which runs the caller's callback once
 * the pages are out. E-mail addresses travel through the hub's settings: PreviewRecipients writes
 * them, setHub copies them into the window, and closing clears them.
 */
#include "printing/api/preview.h"
#include "printing/api/forminternet.h"
#include "printing/api/registerforms.h"
#include "data/genericodb.h"
#include "platform/db/query.h"
#include "platform/os/programfolder.h"
#include "shell/routines/exportfiles.h"
#include "platform/print/pages.h"
#include "platform/print/previewparts.h"
#include "platform/print/systemprinters.h"
#include "platform/report/prepared.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "shell/cfg.h"
#include "shell/hub/context.h"
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QAbstractScrollArea>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScrollBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>
#include <climits>

namespace printing {

// The control that gets the focus back when a preview closes. The QPointer turns null if that
// control is destroyed first, so closeEvent can test it.
QPointer<QWidget> ControleRetornoFoco;

namespace {

QString userNickname() { return print::userNickname(); }

// Used both when a preview closes and when a PreviewRecipients ends, so that the next report
// doesn't inherit these addresses.
void clearEmailRecipients(shell::HubContext& hub)
{
    shell::cfg::setText(hub.settings, shell::cfg::ClienteEmail, QString());
    shell::cfg::setText(hub.settings, shell::cfg::VendedorEmail, QString());
}

void tellUser(const QString& text) { ui::ShowMessageBox(text, QStringLiteral("Atenção"), QStringLiteral("OK")); }

// The modal window the preview must stay over: the owner's window when it
// (or the one that blocks it) runs modally, none otherwise.
QWidget* modalOwner(QWidget* owner)
{
    // Without an active modal window the result is null, and the constructor then makes the
    // preview a modeless window of its own. If the owner's window isn't modal itself, the active
    // modal one becomes the parent.
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal)
        return nullptr;
    QWidget* window = owner ? owner->window() : nullptr;
    return window && window->isModal() ? window : modal;
}

QPushButton* toolButton(QWidget* parent, QBoxLayout* row, const char* name, const QString& text, const QString& hint)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setToolTip(hint);
    // An auto-default button would answer Enter in a dialog, and a focusable one would take the
    // keys away from spZoom, where the view's keys are handled.
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::NoFocus);
    // As wide as its text: the whole bar fits a screen of 800 pixels.
    b->setFixedWidth(b->fontMetrics().horizontalAdvance(b->text().remove(u'&')) + 16);
    row->addWidget(b);
    return b;
}

// The save formats: the word of the panel's title, the extension, the
// program folder's subfolder.
struct SaveFormat {
    const char* word;
    const char* extension;
    const char* folder;
    const char* masks;  // of the file list, ";" between them
};
// The words are the keys that openSave receives and writePrepared compares, so a new format needs
// an entry here and a branch there. XLS saves as .xlsx but lists both extensions.
constexpr SaveFormat kSaveFormats[] = {{"TXT", ".txt", "txt", "*.txt"},
                                       {"PDF", ".pdf", "pdf", "*.pdf"},
                                       {"XLS", ".xlsx", "xls", "*.xls;*.xlsx"},
                                       {"Html", ".htm", "htm", "*.htm;*.html"}};

// An unknown word gets the TXT entry, in step with writePrepared, whose last branch writes text.
const SaveFormat& saveFormat(const QString& word)
{
    for (const SaveFormat& f : kSaveFormats)
        if (word == QLatin1String(f.word))
            return f;
    return kSaveFormats[0];
}

// Writes the pages with the exporter that belongs to the word. On false, the caller shows the text
// left in error.
bool writePrepared(const QString& word, const report::Prepared& pages, const QString& path, QString* error)
{
    if (word == u"PDF")
        return report::exportPdf(pages, path, error);
    if (word == u"Html")
        return report::exportHtml(pages, path, error);
    if (word == u"XLS")
        return report::exportXlsx(pages, path, error);
    return report::exportGridText(pages, path, error);
}

// The previews opened so far. They delete themselves on closing, which leaves null pointers in the
// list; openPreviews skips those.
QList<QPointer<QDialog>>& previews()
{
    static QList<QPointer<QDialog>> list;
    return list;
}

} // namespace

// Builds the button bar, the viewer and the two panels, then wires them. pages_ is made from the
// member prepared_ because the parameter has already been moved from, so the class must declare
// prepared_ before pages_.
TPreImprimeNovo::TPreImprimeNovo(QWidget* owner, std::shared_ptr<const report::Prepared> prepared, db::Query* dataset,
                                 bool keepPosition)
    : QDialog(modalOwner(owner)), prepared_(std::move(prepared)), pages_(std::make_unique<report::PreparedReport>(prepared_)),
      owner_(owner), dataset_(dataset), keepPosition_(keepPosition)
{
    setObjectName(QStringLiteral("PreImprimeNovo"));
    setWindowTitle(QStringLiteral("Visualizador de Relatório"));
    // The window frees itself, which is why PreVisualizaNovo creates it with new and never deletes
    // it.
    setAttribute(Qt::WA_DeleteOnClose);
    // Opened from a modal screen, the preview is modal over it: a window
    // beside a modal screen would take neither keys nor clicks until that
    // screen closed.
    setModal(parentWidget() != nullptr);
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    bar->setSpacing(2);
    ImprimirPreImpressao = toolButton(this, bar, "ImprimirPreImpressao", QStringLiteral("Im&prima"), QStringLiteral("Enviar para Impressora"));
    Email = toolButton(this, bar, "Email", QStringLiteral("Email"), QStringLiteral("Enviar Email"));
    MsDos = toolButton(this, bar, "MsDos", QStringLiteral("TXT"), QStringLiteral("Gravar em Formato Texto"));
    Pdf = toolButton(this, bar, "Pdf", QStringLiteral("PDF"), QStringLiteral("Grava em Formato PDF"));
    Html = toolButton(this, bar, "Html", QStringLiteral("Html"), QStringLiteral("Grava em Formato Web Html"));
    Excel = toolButton(this, bar, "Excel", QStringLiteral("Excel"), QStringLiteral("Grava em Formato Excel"));
    Excel->hide();
    // Stays hidden until setHub receives a hub, since mailing needs one.
    Email->hide();
    Muitas = toolButton(this, bar, "Muitas", QStringLiteral("Muitas"), QStringLiteral("Vizualizar varias páginas"));
    Primeira = toolButton(this, bar, "Primeira", QStringLiteral("|<"), QStringLiteral("Primeira Página"));
    Anterior = toolButton(this, bar, "Anterior", QStringLiteral("<"), QStringLiteral("Página Anterior"));
    Proxima = toolButton(this, bar, "Proxima", QStringLiteral(">"), QStringLiteral("Próxima Página"));
    Fim = toolButton(this, bar, "Fim", QStringLiteral(">|"), QStringLiteral("Última Página"));
    Cima = toolButton(this, bar, "Cima", QStringLiteral("Topo"), QStringLiteral("Topo da Página"));
    Baixo = toolButton(this, bar, "Baixo", QStringLiteral("Fim"), QStringLiteral("Fim da Página"));
    ZoomMais = toolButton(this, bar, "ZoomMais", QStringLiteral("+"), QStringLiteral("Ampliar"));
    ZoomMenus = toolButton(this, bar, "ZoomMenus", QStringLiteral("-"), QStringLiteral("Reduzir"));
    spZoom = new QLineEdit(this);
    spZoom->setObjectName(QStringLiteral("spZoom"));
    spZoom->setStyleSheet(QStringLiteral("background-color: #FFFF00"));
    spZoom->setMaximumWidth(60);
    bar->addWidget(spZoom);
    bar->addWidget(new QLabel(QStringLiteral("%"), this));
    LblPreviewPage = new QLabel(QStringLiteral("1/1"), this);
    LblPreviewPage->setObjectName(QStringLiteral("LblPreviewPage"));
    bar->addWidget(LblPreviewPage);
    AvisoEmpresa = new QLabel(QStringLiteral(" Sem nome da empresa no cabeçalho: o Supervisor o define em Configuração Global, página "
                                             "\"Nota Simples + Bobinas\", campo \"Nome da Empresa\", e clica em \"Salvar\""),
                              this);
    AvisoEmpresa->setObjectName(QStringLiteral("AvisoEmpresa"));
    AvisoEmpresa->setStyleSheet(QStringLiteral("color: #A00000"));
    AvisoEmpresa->setWordWrap(true);
    AvisoEmpresa->hide();
    bar->addWidget(AvisoEmpresa, 1);
    bar->addStretch();
    Sair = toolButton(this, bar, "Sair", QStringLiteral("Esc"), QStringLiteral("Saída "));
    layout->addLayout(bar);

    rlViewer = new QPrintPreviewWidget(this);
    rlViewer->setObjectName(QStringLiteral("rlViewer"));
    // The focus stays in spZoom, whose event filter turns keys into movements of the pages.
    rlViewer->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(rlViewer, 1);
    connect(rlViewer, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter* printer) {
        // The page layout is set before rendering, so that the preview uses the report's own paper
        // size and orientation with no margins.
        printer->setPageLayout(QPageLayout(pages_->pageSize, pages_->orientation, QMarginsF()));
        print::renderReport(*pages_, *printer);
    });
    // A rebuilt preview may come up at another position. Until the user has moved the pages it's
    // sent back to the top.
    connect(rlViewer, &QPrintPreviewWidget::previewChanged, this, [this] {
        if (!userMoved_)
            toTop();
        updatePageLabel();
    });
    rlViewer->setOrientation(pages_->orientation);
    rlViewer->setZoomMode(QPrintPreviewWidget::CustomZoom);

    EscolherImpressora = new print::PrinterPanel(QStringLiteral(" Impressão"), QStringLiteral("Imprimir ( Enter )"), this);
    connect(EscolherImpressora, &print::PrinterPanel::accepted, this, &TPreImprimeNovo::print);
    connect(EscolherImpressora, &print::PrinterPanel::cancelled, spZoom, [this] { spZoom->setFocus(); });

    PnGravar = new QFrame(this);
    PnGravar->setObjectName(QStringLiteral("PnGravar"));
    PnGravar->setFrameShape(QFrame::Panel);
    PnGravar->setAutoFillBackground(true);
    auto* g = new QVBoxLayout(PnGravar);
    PnGravarTitulo = new QLabel(PnGravar);
    g->addWidget(PnGravarTitulo);
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel(QStringLiteral(" Nome Arquivo :"), PnGravar));
    FileName = new QLineEdit(PnGravar);
    FileName->setObjectName(QStringLiteral("FileName"));
    nameRow->addWidget(FileName, 1);
    g->addLayout(nameRow);
    Destino = new QLabel(PnGravar);
    Destino->setObjectName(QStringLiteral("LbDestino"));
    Destino->setWordWrap(true);
    g->addWidget(Destino);
    connect(FileName, &QLineEdit::textChanged, this, [this] { showDestination(); });
    GravarArquivos = new QListWidget(PnGravar);
    GravarArquivos->setObjectName(QStringLiteral("GravarArquivos"));
    GravarArquivos->setMinimumHeight(120);
    g->addWidget(GravarArquivos);
    // A double click takes the listed name and saves at once; save() still runs its checks,
    // including the one for an existing file.
    connect(GravarArquivos, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        FileName->setText(item->text());
        save();
    });
    FaixaGravacao = new print::PageRangeGroup(QStringLiteral(" Faixa de Gravação "), QStringLiteral("GravarTodas"), QStringLiteral("FaixaGravar"),
                                              QStringLiteral("GravarInicio"), QStringLiteral("GravarFim"), PnGravar);
    g->addWidget(FaixaGravacao);
    auto* saveButtons = new QHBoxLayout;
    BtGravar = new QPushButton(QStringLiteral("&Gravar"), PnGravar);
    BtGravar->setObjectName(QStringLiteral("BtGravar"));
    BtCancelar = new QPushButton(QStringLiteral("Cancela ( Esc )"), PnGravar);
    BtCancelar->setObjectName(QStringLiteral("BtCancelar"));
    saveButtons->addWidget(BtGravar);
    saveButtons->addWidget(BtCancelar);
    g->addLayout(saveButtons);
    PnGravar->hide();
    connect(BtGravar, &QPushButton::clicked, this, &TPreImprimeNovo::save);
    connect(BtCancelar, &QPushButton::clicked, this, [this] {
        PnGravar->hide();
        spZoom->setFocus();
    });
    // spZoom gets the view's keys, while the save panel and its fields share the Enter and Esc
    // rules in eventFilter.
    for (QWidget* w : {static_cast<QWidget*>(spZoom), static_cast<QWidget*>(PnGravar), static_cast<QWidget*>(FileName),
                       static_cast<QWidget*>(FaixaGravacao->first), static_cast<QWidget*>(FaixaGravacao->last)})
        w->installEventFilter(this);

    connect(ImprimirPreImpressao, &QPushButton::clicked, this, [this] {
        if (!EscolherImpressora->open(pageCount()))
            tellUser(QStringLiteral("Não há impressora instalada."));
    });
    connect(MsDos, &QPushButton::clicked, this, [this] { openSave(QStringLiteral("TXT")); });
    connect(Pdf, &QPushButton::clicked, this, [this] { openSave(QStringLiteral("PDF")); });
    connect(Html, &QPushButton::clicked, this, [this] { openSave(QStringLiteral("Html")); });
    connect(Excel, &QPushButton::clicked, this, [this] { openSave(QStringLiteral("XLS")); });
    connect(Email, &QPushButton::clicked, this, &TPreImprimeNovo::email);
    // The buttons use the same key codes as the keyboard. Home and End joined with Ctrl go to the
    // first and last page; plain Home and End stay within the current one.
    connect(Primeira, &QPushButton::clicked, this, [this] { navigationKey(Qt::Key_Home | Qt::ControlModifier); });
    connect(Anterior, &QPushButton::clicked, this, [this] { navigationKey(Qt::Key_PageUp); });
    connect(Proxima, &QPushButton::clicked, this, [this] { navigationKey(Qt::Key_PageDown); });
    connect(Fim, &QPushButton::clicked, this, [this] { navigationKey(Qt::Key_End | Qt::ControlModifier); });
    connect(Cima, &QPushButton::clicked, this, [this] { navigationKey(Qt::Key_Home); });
    connect(Baixo, &QPushButton::clicked, this, [this] { navigationKey(Qt::Key_End); });
    connect(ZoomMais, &QPushButton::clicked, this, [this] {
        // The step counts from the number in the box: 100 becomes 110. Setting the text doesn't
        // move the view, so applyZoom has to follow.
        spZoom->setText(QString::number(zoom() + 10));
        applyZoom();
    });
    connect(ZoomMenus, &QPushButton::clicked, this, [this] {
        spZoom->setText(QString::number(zoom() - 10));
        applyZoom();
    });
    connect(Muitas, &QPushButton::clicked, this, [this] {
        several_ = !several_;
        if (several_) {
            rlViewer->setViewMode(QPrintPreviewWidget::AllPagesView);
            rlViewer->fitInView();
        } else {
            rlViewer->setViewMode(QPrintPreviewWidget::SinglePageView);
            rlViewer->fitInView();
            spZoom->setText(QString::number(int(rlViewer->zoomFactor() * 100) + 40));
        }
    });
    connect(Sair, &QPushButton::clicked, this, &QDialog::close);

    // The zoom follows the display's width.
    const QScreen* screen = QGuiApplication::primaryScreen();
    // The fallback size serves when no screen is reported. The same rectangle sets the opening
    // zoom and the window's size.
    const QRect r = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    spZoom->setText(QString::number(print::openingZoom(r.width())));
    applyZoom();
    setWindowState(windowState() | Qt::WindowMaximized);
    resize(r.size());
    spZoom->setFocus();
    // The pages open at the top of the first, wherever the window's size
    // settles, until the user moves them.
    if (auto* area = rlViewer->findChild<QAbstractScrollArea*>())
        connect(area->verticalScrollBar(), &QScrollBar::actionTriggered, this, [this] { userMoved_ = true; });
}

// Runs on show, resize and preview changes, as long as userMoved_ is false. Pages count from 1,
// and INT_MIN asks for the farthest scroll up.
void TPreImprimeNovo::toTop()
{
    if (pageCount() > 0 && rlViewer->currentPage() != 1)
        rlViewer->setCurrentPage(1);
    print::scrollPreview(rlViewer, 0, INT_MIN);
}

void TPreImprimeNovo::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    if (!userMoved_)
        toTop();
}

// An empty std::function would throw when called, hence the test. The callback runs for each
// delivery, so printing and then saving from one window calls it twice.
void TPreImprimeNovo::delivered()
{
    if (printed_)
        printed_();
}

// Defined here, where PreparedReport is a complete type, as the unique_ptr pages_ needs in order
// to delete it.
TPreImprimeNovo::~TPreImprimeNovo() = default;

// Reads the box leniently, keeping digits and one leading minus: "110 %" gives 110. Text without a
// digit, or a number too large for an int, gives 100.
int TPreImprimeNovo::zoom() const
{
    QString digits;
    for (const QChar c : spZoom->text())
        if (c.isDigit() || (c == u'-' && digits.isEmpty()))
            digits += c;
    bool ok = false;
    const int z = digits.toInt(&ok);
    return ok ? z : 100;
}

// Turns the percentage into a factor, 110 into 1.1. A number below 10, negatives included, leaves
// the view as it is.
void TPreImprimeNovo::applyZoom()
{
    if (zoom() >= 10)
        rlViewer->setZoomFactor(zoom() / 100.0);
}

int TPreImprimeNovo::currentPage() const { return rlViewer->currentPage(); }

int TPreImprimeNovo::pageCount() const { return prepared_->pageCount; }

// With no pages the label keeps the text it was created with.
void TPreImprimeNovo::updatePageLabel()
{
    if (pageCount() > 0)
        LblPreviewPage->setText(QStringLiteral("Pág. %1/%2").arg(currentPage()).arg(pageCount()));
}

// Moves the view for a key code and tells whether the code was one of its own. An unknown key
// returns false before userMoved_ is touched, so it doesn't end the automatic return to the top.
bool TPreImprimeNovo::navigationKey(int key)
{
    switch (key) {
    case Qt::Key_Down:
        print::scrollPreview(rlViewer, 0, 10);
        break;
    case Qt::Key_Up:
        print::scrollPreview(rlViewer, 0, -10);
        break;
    case Qt::Key_Right:
        print::scrollPreview(rlViewer, 10, 0);
        break;
    case Qt::Key_Left:
        print::scrollPreview(rlViewer, -10, 0);
        break;
    case Qt::Key_End:
        print::scrollPreview(rlViewer, 0, INT_MAX);
        break;
    case Qt::Key_Home:
        print::scrollPreview(rlViewer, 0, INT_MIN);
        break;
    case Qt::Key_PageDown:
        // The limits hold at both ends: on page 3 of 3, Page Down asks for min(3, 4) and stays on
        // 3.
        rlViewer->setCurrentPage(std::min(pageCount(), currentPage() + 1));
        break;
    case Qt::Key_PageUp:
        rlViewer->setCurrentPage(std::max(1, currentPage() - 1));
        break;
    case Qt::Key_Home | Qt::ControlModifier:
        rlViewer->setCurrentPage(1);
        break;
    case Qt::Key_End | Qt::ControlModifier:
        rlViewer->setCurrentPage(pageCount());
        break;
    default:
        return false;
    }
    // The user moves the pages from here on.
    userMoved_ = true;
    updatePageLabel();
    return true;
}

// Returning true swallows the key, so the watched widget never sees it. The zoom box is handled
// first and returns in every case; the rest applies to the save panel and its fields.
bool TPreImprimeNovo::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (watched == spZoom) {
        // The zoom box takes the keys of the view: navigation, "+" and "-"
        // zoom (the box keeps its number), Esc closes; nothing is typed.
        if (key->text() == u"+" || key->text() == u"-") {
            (key->text() == u"+" ? ZoomMais : ZoomMenus)->click();
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            close();
            return true;
        }
        if (navigationKey(key->key()))
            return true;
        // Swallows whatever would edit the number, such as a typed "5" or Backspace. Keys without
        // text that navigationKey refused, such as F1, go on to the box.
        return !key->text().isEmpty() || key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete;
    }
    // The save panel: Enter saves, Esc cancels, the view's keys move the view.
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        BtGravar->click();
        return true;
    }
    // The key has to stop here, because QDialog answers Esc by dismissing the whole preview and
    // not just the panel.
    if (key->key() == Qt::Key_Escape) {
        BtCancelar->click();
        return true;
    }
    // Only the page keys move the view from the panel; arrows, Home and End stay with the text
    // fields for editing.
    if (key->key() == Qt::Key_PageDown || key->key() == Qt::Key_PageUp)
        return navigationKey(key->key());
    return QDialog::eventFilter(watched, event);
}

// The range is checked while the panel is still open, so a refused one can be corrected in place.
void TPreImprimeNovo::print()
{
    int first = 0, last = 0;
    if (!print::readPageRange(EscolherImpressora->range->first->text(), EscolherImpressora->range->last->text(), pageCount(), &first,
                              &last)) {
        tellUser(print::rangeRefusal(userNickname()));
        EscolherImpressora->range->first->setFocus();
        return;
    }
    EscolherImpressora->hide();
    const print::PrintOutcome outcome = print::printPages(*pages_, EscolherImpressora->NomeImpressora->currentText(), first, last);
    if (!outcome.told.isEmpty())
        tellUser(outcome.told);
    // The callback depends on the printed flag alone; a message to the user may come with either
    // result.
    if (outcome.printed)
        delivered();
    spZoom->setFocus();
}

// Prepares the save panel for one format: its title, page range, the files already in the format's
// folder and the destination line.
void TPreImprimeNovo::openSave(const QString& format)
{
    // Set before the name is cleared: clearing can fire textChanged, and showDestination then
    // reads format_ to pick the folder.
    format_ = format;
    FileName->clear();
    FaixaGravacao->setPageCount(pageCount());
    PnGravarTitulo->setText(QStringLiteral(" Defina o Nome e Local da Gravação do Arquivo %1").arg(format));
    const SaveFormat& f = saveFormat(format);
    GravarArquivos->clear();
    GravarArquivos->addItems(QDir(os::programFolder() + u'/' + QLatin1String(f.folder))
                                 .entryList(QString::fromLatin1(f.masks).split(u';'), QDir::Files, QDir::Name));
    // Called directly because clearing a name that was already empty sends no textChanged, and the
    // folder shown would remain that of the previous format.
    showDestination();
    // The size has to be settled before centring: a panel 400 wide in a window of 1000 is placed
    // at 300.
    PnGravar->adjustSize();
    PnGravar->move((width() - PnGravar->width()) / 2, (height() - PnGravar->height()) / 2);
    PnGravar->show();
    PnGravar->raise();
    FileName->setFocus();
}

// Gives the full path for a typed name, or an empty string for a blank one. A name with no dot
// gets the format's extension, so "quote7" becomes "quote7.pdf" for PDF, while "quote.v2" stays as
// typed.
QString TPreImprimeNovo::savePath(const QString& typed) const
{
    QString name = typed.trimmed();
    if (name.isEmpty())
        return {};
    const SaveFormat& f = saveFormat(format_);
    if (!name.contains(u'.'))
        name += QLatin1String(f.extension);
    return shell::exportFilePath(os::programFolder() + u'/' + QLatin1String(f.folder), name);
}

// Follows each change of the name. For a blank name it shows the format's folder alone.
void TPreImprimeNovo::showDestination()
{
    const QString path = savePath(FileName->text());
    Destino->setText(path.isEmpty() ? QStringLiteral(" Gravar em: ") + QDir::toNativeSeparators(os::programFolder() + u'/'
                                                                                              + QLatin1String(saveFormat(format_).folder))
                                    : QStringLiteral(" Gravar em: ") + QDir::toNativeSeparators(path));
}

// Checks the name, the page range, the folder and any existing file, in that order, before
// writing. Each refusal returns with the panel still open, and only a finished file reaches
// delivered().
void TPreImprimeNovo::save()
{
    QString name = FileName->text().trimmed();
    if (name.isEmpty()) {
        tellUser(userNickname() + QStringLiteral(", Define o Nome do Arquivos que será Gravado !!!"));
        FileName->setFocus();
        return;
    }
    int first = 0, last = 0;
    if (!print::readPageRange(FaixaGravacao->first->text(), FaixaGravacao->last->text(), pageCount(), &first, &last)) {
        tellUser(print::rangeRefusal(userNickname()));
        FaixaGravacao->first->setFocus();
        return;
    }
    const SaveFormat& f = saveFormat(format_);
    if (!name.contains(u'.'))
        name += QLatin1String(f.extension);
    // The name typed stays inside the format's folder, and a file there is
    // replaced only when the user says so.
    const QString folder = os::programFolder() + u'/' + QLatin1String(f.folder);
    // Built by the same rule as savePath, so the file lands where the panel said it would. A
    // change to one needs the same change in the other.
    const QString path = shell::exportFilePath(folder, name);
    if (!shell::exportNameInside(path, name, folder)) {
        FileName->setFocus();
        return;
    }
    if (!shell::mayReplaceFile(path)) {
        FileName->setFocus();
        return;
    }
    QString error;
    // The folder is created if it doesn't exist, and a failure there skips the export. In that
    // case error is still empty, so the message is made from the path. Only the pages from first
    // to last are written.
    if (!QDir().mkpath(QFileInfo(path).absolutePath()) || !writePrepared(format_, prepared_->range(first, last), path, &error)) {
        tellUser(error.isEmpty() ? report::writeFailure(path) : error);
        return;
    }
    lastSaved_ = path;
    PnGravar->hide();
    spZoom->setFocus();
    delivered();
}

// Must run before the window is shown, because it decides whether the Email button and the company
// warning appear. A null hub hides both.
void TPreImprimeNovo::setHub(shell::HubContext* hub)
{
    hub_ = hub;
    hubWindow_ = hub ? &hub->hubWindow() : nullptr;
    Email->setVisible(hub_ != nullptr);
    const QString company = hub_ ? shell::cfg::text(hub_->settings, shell::cfg::NomeEmpresa).trimmed() : QString();
    AvisoEmpresa->setVisible(hub_ && (company.isEmpty() || company == data::companyNamePlaceholder()));
    if (hub_) {
        // Copied now because the settings may be cleared while the window is still open: the
        // caller's PreviewRecipients can end as soon as show() has returned.
        customerEmail_ = shell::cfg::text(hub_->settings, shell::cfg::ClienteEmail).trimmed();
        sellerEmail_ = shell::cfg::text(hub_->settings, shell::cfg::VendedorEmail).trimmed();
    }
}

// Writes all the pages to two files with fixed names, so each message replaces the files of the
// one before.
void TPreImprimeNovo::email()
{
    if (!hub())
        return;
    // The pages for the message: the PDF to attach and the web page of its
    // body, in the program folder (each written whole, so no working copy
    // is left beside them).
    const QDir program(os::programFolder());
    QFile::remove(program.filePath(QStringLiteral("webrelt.htm")));
    QString error;
    // The web page is written only after the PDF succeeded, and either failure ends here, before
    // the callback runs or the mail form opens.
    if (!report::exportPdf(*prepared_, program.filePath(QStringLiteral("pdfrel.pdf")), &error)
        || !report::exportHtml(*prepared_, program.filePath(QStringLiteral("webrel.htm")), &error)) {
        tellUser(error);
        return;
    }
    lastSaved_ = program.filePath(QStringLiteral("webrel.htm"));
    // The pages left in a file for the message, as a save leaves them: a
    // document numbered by its print spends its number now.
    delivered();
    // The form gets the addresses copied by setHub, not those in the settings, which may belong to
    // another report by now.
    TFormInternet mail(*hub(), customerEmail_, sellerEmail_, this);
    mail.CriarEmailUnico(lastSaved_);
}

void TPreImprimeNovo::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    raise();
    activateWindow();
    spZoom->setFocus();
    // Queued, so that it runs from the event loop after this handler has returned. If the window
    // is destroyed first, Qt drops the call.
    if (!userMoved_)
        QMetaObject::invokeMethod(this, &TPreImprimeNovo::toTop, Qt::QueuedConnection);
}

// Clears the addresses, puts the dataset and the focus back, and only then lets QDialog close the
// window.
void TPreImprimeNovo::closeEvent(QCloseEvent* event)
{
    // The addresses were this report's.
    if (shell::HubContext* h = hub())
        clearEmailRecipients(*h);
    customerEmail_.clear();
    sellerEmail_.clear();
    // With keepPosition_ true the caller's dataset goes back to its first row; with false its
    // cursor is left alone.
    if (dataset_ && dataset_->isOpen() && keepPosition_)
        dataset_->first();
    if (ControleRetornoFoco)
        ControleRetornoFoco->setFocus();
    QDialog::closeEvent(event);
}

// Lists the previews that still exist. One that has just closed may appear until the event loop
// deletes it.
QList<QDialog*> openPreviews()
{
    QList<QDialog*> open;
    for (const QPointer<QDialog>& p : previews())
        if (p)
            open << p.data();
    return open;
}

// Takes a live report. Mode "P" prints it directly and stores the page count afterwards; any other
// mode prepares the pages and leaves the rest to the other overload.
void PreVisualizaNovo(QWidget* owner, std::shared_ptr<print::PageReport> report, const QString& mode, const QString& endFlag,
                      const QString& keepPosition, db::Query* dataset, shell::HubContext* hub, std::function<void()> printed)
{
    if (!report)
        return;
    if (mode == QLatin1String("P")) {
        print::PrintOrPreviewReport(owner, *report, mode, printed);
        if (hub)
            shell::cfg::set(hub->settings, shell::cfg::NotaFim, report->pageCount());
        if (endFlag == QLatin1String("S"))
            ui::quietAbort();
        return;
    }
    // The report takes the printer's paper, keeping its own orientation.
    // The label sheet on a roll of its own keeps that paper.
    const auto* labels = dynamic_cast<const TMalaDireta*>(report.get());
    // The paper has to be chosen before report::prepare below, which works from the report's page
    // size.
    if (!labels || !labels->ownPaper())
        report->pageSize = print::paperSize(print::currentPrinter());
    // A sheet of labels is prepared from its report, so that its texts
    // reach the preview's exports.
    auto prepared = std::make_shared<const report::Prepared>(labels && !labels->rows().empty()
                                                                 ? report::prepare(*labels->PrMalaDireta())
                                                                 : report::prepare(*report));
    PreVisualizaNovo(owner, std::move(prepared), mode, endFlag, keepPosition, dataset, hub, std::move(printed));
}

// Takes finished pages and either prints them or opens the window. The page count goes to the
// settings in both cases, before anything is printed or shown.
void PreVisualizaNovo(QWidget* owner, std::shared_ptr<const report::Prepared> prepared, const QString& mode, const QString& endFlag,
                      const QString& keepPosition, db::Query* dataset, shell::HubContext* hub, std::function<void()> printed)
{
    if (!prepared)
        return;
    if (hub)
        shell::cfg::set(hub->settings, shell::cfg::NotaFim, prepared->pageCount);
    if (mode == QLatin1String("P")) {
        report::PreparedReport pages(prepared);
        const print::PrintOutcome outcome = print::printFromPreview(pages);
        if (!outcome.told.isEmpty())
            tellUser(outcome.told);
        // Nothing is reported back when the print didn't happen, and an empty callback is skipped.
        if (outcome.printed && printed)
            printed();
    } else {
        // Any text but "N" counts as true, so an empty keepPosition also sends the dataset back to
        // its first row on closing.
        auto* window = new TPreImprimeNovo(owner, std::move(prepared), dataset, keepPosition != QLatin1String("N"));
        window->setHub(hub);
        window->setPrinted(std::move(printed));
        previews() << window;
        // show() returns at once, so this function ends while the preview is still open. The
        // callback was moved into the window and may run much later; it must not refer to locals
        // of the caller.
        window->show();
    }
    // Comes last in both modes: by now the pages are printed or the window is registered and
    // shown.
    if (endFlag == QLatin1String("S"))
        ui::quietAbort();
}

// Holds the addresses in the settings for as long as the object lives. Keep it alive across the
// PreVisualizaNovo call, since setHub reads them there.
PreviewRecipients::PreviewRecipients(shell::HubContext& hub, const QString& customer, const QString& seller) : hub_(hub)
{
    shell::cfg::setText(hub_.settings, shell::cfg::ClienteEmail, customer);
    shell::cfg::setText(hub_.settings, shell::cfg::VendedorEmail, seller);
}

// Empties both settings; it doesn't bring back what they held before the constructor.
PreviewRecipients::~PreviewRecipients() { clearEmailRecipients(hub_); }

} // namespace printing
