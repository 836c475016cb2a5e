#pragma once
// The desk calculator in the manner of a printing adding machine: each
// number is followed by its operator key, and a paper tape lists every
// entry and every total.
#include "platform/ui/screen.h"
#include <QPointer>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace shell {

class HubContext;

// The calculator's state, kept for the whole run.
struct CalculatorState {
    double total = 0;
    double lastEntry = 0;
    double savedTotal = 0;
    QString lastKey;
    QString pendingOperator;
    bool newNumberAwaited = false;
    bool positionRemembered = false;
    QPoint position;
};
CalculatorState& calculatorState();

class TCalculadora : public ui::Screen {
    Q_OBJECT
public:
    explicit TCalculadora(HubContext& hub, QWidget* parent = nullptr);
    ~TCalculadora() override;

    // The key routine: a digit, ",", or one of "+", "-", "*", "/", "=", "%".
    void MostraDisplay(const QString& key);
    // Typed keys; false when the key is not the calculator's.
    bool HpKeyPress(QKeyEvent* event);
    void HpMaisMenosClick();
    void HpRetrocedeClick();
    void HpClearClick();

    QString display() const;
    QStringList tape() const;

    QLabel* HpDisplay = nullptr;
    QLabel* HpOperacao = nullptr;
    QPlainTextEdit* Bobina = nullptr;
    QLineEdit* Edit1 = nullptr;
    QList<QToolButton*> keys;  // TeclaHP, SpeedButton2 ... SpeedButton22
    QPushButton* HpMaisMenos = nullptr;
    QPushButton* HpRetrocede = nullptr;
    QPushButton* HpClear = nullptr;
    QPushButton* HpOff = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    HubContext& hub_;
    void HPClick(const QString& hint);
    // The operator routines; false when the key ends early (the percent
    // key settled by the pending operator).
    bool operatorKey(const QString& key);
    void HpTotal();
    bool HpPercentual();
    double displayValue() const;
    void setDisplay(const QString& text);
    void printTape(const QString& line);
    void printTotal();
    void updateTapeScrollBar();
};

// Opens the calculator (or brings it to the front), cleared; "N" shows it
// without waiting, any other mode modally.
void ShowCalculator(HubContext& hub, const QString& mode);

// Registers ShowCalculator as the screen "ShowCalculator" (its one
// argument the mode) for the main menu's launch table.
void registerCalculatorScreen();

// The open calculator (null when none is open).
extern TCalculadora* Calculadora;

} // namespace shell
