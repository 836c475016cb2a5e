/*
 * Supplies the working parts of a print preview: the opening zoom, the page range, the printer
 * panel, the printing of chosen pages and scrolling. Opening the panel fills its printer list and
 * resets its range group to the report's page count; its buttons then only signal, leaving the
 * printing to whoever listens. A typed range is checked as text first, and its 1-based limits then
 * go to the printing function, which wraps the report so that it looks like a shorter one. That
 * function switches the current printer, shared by the whole program, for the length of one print.
 */
#include "platform/print/previewparts.h"
#include "platform/print/pages.h"
#include "platform/print/systemprinters.h"
#include <QAbstractScrollArea>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QVBoxLayout>
#include <climits>

namespace print {

// Only the exact widths 640 and 800 have their own zoom; 720 falls through to 90 and 1920 gets
// 105.
int openingZoom(int screenWidth)
{
    if (screenWidth == 640)
        return 100;
    if (screenWidth == 800)
        return 80;
    return screenWidth > 800 ? 105 : 90;
}

// Limits are 1-based and inclusive. Empty or non-numeric text fails in toInt, and "3" to "5" of 4
// pages is refused rather than cut to 4. The outputs are written only on success, so a refusal
// leaves the caller's values as they were.
bool readPageRange(const QString& firstText, const QString& lastText, int pageCount, int* first, int* last)
{
    bool okFirst = false, okLast = false;
    const int from = firstText.trimmed().toInt(&okFirst);
    const int to = lastText.trimmed().toInt(&okLast);
    if (!okFirst || !okLast || from < 1 || to < from || to > pageCount)
        return false;
    *first = from;
    *last = to;
    return true;
}

QString rangeRefusal(const QString& nickname)
{
    return nickname + QStringLiteral(", a página final da faixa não pode ser menor que a Inicial., por favor Verifique !!!");
}

PageRangeGroup::PageRangeGroup(const QString& title, const QString& allName, const QString& someName, const QString& firstName,
                               const QString& lastName, QWidget* parent)
    : QGroupBox(title, parent)
{
    all = new QRadioButton(QStringLiteral("Todas"), this);
    all->setObjectName(allName);
    some = new QRadioButton(QStringLiteral("Página"), this);
    some->setObjectName(someName);
    first = new QLineEdit(QStringLiteral("1"), this);
    first->setObjectName(firstName);
    last = new QLineEdit(QStringLiteral("1"), this);
    last->setObjectName(lastName);
    auto* grid = new QGridLayout(this);
    grid->addWidget(all, 0, 0, 1, 4);
    grid->addWidget(some, 1, 0);
    grid->addWidget(first, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("a"), this), 1, 2);
    grid->addWidget(last, 1, 3);
    // textEdited fires for the user's typing but not for setText, so setPageCount can fill the
    // fields without moving the choice away from "Todas".
    for (QLineEdit* field : {first, last})
        connect(field, &QLineEdit::textEdited, some, [this] { some->setChecked(true); });
}

void PageRangeGroup::setPageCount(int pages)
{
    all->setChecked(true);
    first->setText(QStringLiteral("1"));
    last->setText(QStringLiteral("1"));
    const bool several = pages >= 2;
    all->setText(several ? QStringLiteral("Todas as %1 páginas").arg(pages) : QStringLiteral("Só tem uma Página"));
    if (several)
        last->setText(QString::number(pages));
    // The casts give the list one element type, which the braces need to be deduced in a
    // range-for.
    for (QWidget* w : {static_cast<QWidget*>(some), static_cast<QWidget*>(first), static_cast<QWidget*>(last)}) {
        w->setEnabled(several);
        w->setStyleSheet(several ? QString() : QStringLiteral("background-color: #C0C0C0"));
    }
}

PrinterPanel::PrinterPanel(const QString& title, const QString& printCaption, QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("EscolherImpressora"));
    setFrameShape(QFrame::Panel);
    setAutoFillBackground(true);
    auto* v = new QVBoxLayout(this);
    auto* heading = new QLabel(title, this);
    v->addWidget(heading);
    auto* printers = new QGroupBox(QStringLiteral(" Impressora Padrão "), this);
    auto* h = new QHBoxLayout(printers);
    NomeImpressora = new QComboBox(printers);
    NomeImpressora->setObjectName(QStringLiteral("NomeImpressora"));
    h->addWidget(NomeImpressora, 1);
    v->addWidget(printers);
    range = new PageRangeGroup(QStringLiteral(" Faixa de Impressão "), QStringLiteral("Todas"), QStringLiteral("FaixaPagina"),
                               QStringLiteral("PaginaInicio"), QStringLiteral("PaginaFim"), this);
    v->addWidget(range);
    auto* buttons = new QHBoxLayout;
    SigaImpressao = new QPushButton(printCaption, this);
    SigaImpressao->setObjectName(QStringLiteral("SigaImpressao"));
    CancelaImpressao = new QPushButton(QStringLiteral("Cancela ( Esc )"), this);
    CancelaImpressao->setObjectName(QStringLiteral("CancelaImpressao"));
    buttons->addWidget(SigaImpressao);
    buttons->addWidget(CancelaImpressao);
    v->addLayout(buttons);
    // Accepting leaves the panel visible, whereas cancelling hides it before the signal goes out.
    connect(SigaImpressao, &QPushButton::clicked, this, &PrinterPanel::accepted);
    connect(CancelaImpressao, &QPushButton::clicked, this, [this] {
        hide();
        emit cancelled();
    });
    // An explicit hide keeps the panel from appearing along with its parent; open() shows it.
    hide();
}

// Returns false with the panel untouched when there is no printer to choose.
bool PrinterPanel::open(int pages)
{
    const QStringList choices = printChoices();
    if (choices.isEmpty())
        return false;
    NomeImpressora->clear();
    NomeImpressora->addItems(choices);
    const int current = choices.indexOf(currentPrinter());
    // indexOf gives -1 when the current printer is not in the list; the first entry is then
    // selected.
    NomeImpressora->setCurrentIndex(current >= 0 ? current : 0);
    range->setPageCount(pages);
    // The size must be settled before centring: in a parent 800 wide, a panel 300 wide goes to x =
    // 250.
    adjustSize();
    if (QWidget* p = parentWidget())
        move((p->width() - width()) / 2, (p->height() - height()) / 2);
    show();
    raise();
    NomeImpressora->setFocus();
    return true;
}

void PrinterPanel::keyPressEvent(QKeyEvent* event)
{
    // Going through click() makes the keys run the same connections as the mouse.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        SigaImpressao->click();
    else if (event->key() == Qt::Key_Escape)
        CancelaImpressao->click();
    else
        QFrame::keyPressEvent(event);
}

namespace {

// Pages first..last (from 1) of a report.
class ChosenPages : public PageReport {
public:
    // The page set-up is copied because callers read it from the wrapper's own fields. The report
    // itself is only referenced and must outlive this object.
    ChosenPages(PageReport& report, int first, int last) : report_(report), first_(first), last_(last)
    {
        pageSize = report.pageSize;
        orientation = report.orientation;
        margins = report.margins;
    }
    // Pages 3 to 5 of a 4-page report give min(5, 4) - 3 + 1 = 2; a first page past the end gives
    // 0, not a negative count.
    int pageCount() const override { return std::max(0, std::min(last_, report_.pageCount()) - first_ + 1); }
    // With first_ = 3, page 0 here is the report's 0-based page 2.
    void paintPage(int page, QPainter& painter, const QRectF& area) override { report_.paintPage(first_ - 1 + page, painter, area); }

private:
    PageReport& report_;
    int first_;
    int last_;
};

} // namespace

PrintOutcome printPages(PageReport& report, const QString& printer, int first, int last)
{
    ChosenPages pages(report, std::max(1, first), last);
    const QString before = currentPrinter();
    setCurrentPrinter(printer);
    // The destructor puts the previous printer back after the print has produced its result, also
    // when an exception leaves the function.
    struct Restore {
        QString printer;
        ~Restore() { setCurrentPrinter(printer); }
    } restore{before};
    return printFromPreview(pages);
}

void scrollPreview(QPrintPreviewWidget* view, int dx, int dy)
{
    auto* area = view->findChild<QAbstractScrollArea*>();
    if (!area)
        return;
    // INT_MAX and INT_MIN mean the far ends of the bar; adding them to the value could overflow.
    // Other steps are clamped by setValue to the bar's range.
    auto step = [](QScrollBar* bar, int by) {
        if (by == INT_MAX)
            bar->setValue(bar->maximum());
        else if (by == INT_MIN)
            bar->setValue(bar->minimum());
        else
            bar->setValue(bar->value() + by);
    };
    if (dx)
        step(area->horizontalScrollBar(), dx);
    if (dy)
        step(area->verticalScrollBar(), dy);
}

} // namespace print
