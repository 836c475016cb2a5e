#pragma once
// The calendar picker that pops up beside a date box, and the opener of the
// lookup-table screen from a field that holds a value of a lookup table.
#include "shell/dialogs/f3sql.h"
#include <functional>

class QCalendarWidget;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace shell {

class HubContext;

// One month panel of the calendar ("JAN" ... "DEZ").
class TMesPainel : public QLabel {
    Q_OBJECT
public:
    TMesPainel(const QString& caption, int month, QWidget* parent);
    int month() const { return month_; }
    void setMarked(bool marked);
    bool marked() const { return marked_; }
signals:
    void clicked(int month);
    void doubleClicked(int month);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    int month_;
    bool marked_ = false;
};

class TCalendario : public ui::Screen {
    Q_OBJECT
public:
    // One of the two targets, or neither (the calendar is only read).
    TCalendario(HubContext& hub, QLineEdit* box, const FieldTarget& field, QWidget* parent = nullptr);

    // Marks a month panel and moves the calendar to that month.
    void MudaMes(int month);
    void AnoCalendarioChange(int year);
    // Writes the calendar's date into the target and closes.
    void BtOkClick();

    QDate date() const;

    QCalendarWidget* CalendarioData = nullptr;
    QSpinBox* AnoCalendario = nullptr;
    TMesPainel* Meses[12] = {};
    QPushButton* BtOk = nullptr;
    QPushButton* BtEsc = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void moveTo(int day, int month, int year);

    HubContext& hub_;
    QPointer<QLineEdit> box_;
    FieldTarget field_;
};

// Shows the calendar modally: top 0 centres it on the screen, else it goes
// at (left + 5, top), pushed back inside the screen. Returns the dialog's
// result; callers read the choice from their box or field.
int ShowCalendarPopup(HubContext& hub, QLineEdit* box, const FieldTarget& field, int top, int left);

// The lookup-table screen belongs to the lookup-tables area: it registers
// how to open one of its tables. `operation` names the screen's operation
// ("EditarCidade", "EditarEstado" ...), `mode` is "M" (shown modally) or
// empty, `title` is handed on for the free tables extra1 to extra3.
using LookupTableScreenOpener =
    std::function<void(const QString& operation, const QString& mode, const QString& title)>;
void setLookupTableScreenOpener(LookupTableScreenOpener opener);

// Checks the user's right to see the table (name in any letter case) and
// opens the lookup-table screen on it. A missing right is refused with its
// message, the focus goes back to `control` and the caller's handler ends
// with a quiet abort. Names not handled here do nothing.
void OpenLookupTableEditor(HubContext& hub, const QString& table, const QString& title, QWidget* control);

} // namespace shell
