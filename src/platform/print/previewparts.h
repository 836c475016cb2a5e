#pragma once
// The parts both preview windows share: the printer panel with its page
// range, the range's rules, the opening zoom, and the print of some pages
// on a printer chosen for that print alone.
#include <QFrame>
#include <QGroupBox>
#include <QString>

class QComboBox;
class QKeyEvent;
class QLineEdit;
class QPrintPreviewWidget;
class QPushButton;
class QRadioButton;

namespace print {

class PageReport;

// The zoom a preview opens at on a screen of that width in pixels: 90, ten
// more on 640, ten less on 800, fifteen more on anything wider than 800.
int openingZoom(int screenWidth);

// The range typed in two page fields: whole numbers, the first at least 1,
// the last not before the first and not past the page count. False (and
// nothing in `first` and `last`) otherwise.
bool readPageRange(const QString& firstText, const QString& lastText, int pageCount, int* first, int* last);
// The message of a range refused, after the user's nickname.
QString rangeRefusal(const QString& nickname);

// The group of the page range: "Todas", "Página" and the fields from ... a ...
// With one page the choice is closed: "Só tem uma Página", the option and
// the fields disabled and silver. Typing in a field selects "Página".
class PageRangeGroup : public QGroupBox {
    Q_OBJECT
public:
    PageRangeGroup(const QString& title, const QString& allName, const QString& someName, const QString& firstName,
                   const QString& lastName, QWidget* parent = nullptr);
    void setPageCount(int pages);

    QRadioButton* all = nullptr;
    QRadioButton* some = nullptr;
    QLineEdit* first = nullptr;
    QLineEdit* last = nullptr;
};

// The printer panel: the printer list, the page range and the buttons
// SigaImpressao (Enter) and CancelaImpressao (Esc). It shows itself over
// its window; `chosen` runs on Enter, and the panel stays open when it
// answers false.
class PrinterPanel : public QFrame {
    Q_OBJECT
public:
    PrinterPanel(const QString& title, const QString& printCaption, QWidget* parent);
    // Fills the list with the print choices, the current printer selected,
    // sets the range for `pages` and shows the panel with the focus on the
    // list. False (and the panel stays hidden) when nothing can be printed.
    bool open(int pages);

    QComboBox* NomeImpressora = nullptr;
    PageRangeGroup* range = nullptr;
    QPushButton* SigaImpressao = nullptr;
    QPushButton* CancelaImpressao = nullptr;

signals:
    void accepted();
    void cancelled();

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// Prints pages `first`..`last` (from 1) of a report on `printer`: the
// program's current printer becomes that printer for the print and is
// restored afterwards; the machine's default printer is never changed.
struct PrintOutcome;
PrintOutcome printPages(PageReport& report, const QString& printer, int first, int last);

// Scrolls a preview's page by `dx`, `dy` pixels; a step of INT_MAX (or
// INT_MIN) goes to the end (or the start).
void scrollPreview(QPrintPreviewWidget* view, int dx, int dy);

} // namespace print
