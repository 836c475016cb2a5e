#pragma once
// A counter's withdrawal and entry panels, opened and confirmed the same way
// at every counter: the panel emptied with its amount selected, the movement
// written by the till (pos/api/tillmovement.h), then the focus where the
// till's answer says. A counter keeps its panels' widgets and gives the
// till's face; what its trade does its own way is a rule.
#include "pos/api/tillmovement.h"
#include <functional>

class QComboBox;
class QFrame;
class QLineEdit;
class QWidget;

namespace pos {

// What the money panels ask of their counter.
class TillHost {
public:
    virtual ~TillHost() = default;
    virtual shell::HubContext& tillHub() const = 0;
    // The till the movements belong to.
    virtual TillDay tillDay() const = 0;
    // Before a panel opens: the counter's other pop-ups hidden, its forms
    // filled.
    virtual void beforeMoneyPanel() {}
    // Shows the panel centred on the counter, `focus` focused.
    virtual void showMoneyPanel(QFrame& panel, QWidget& focus) = 0;
    virtual void focusMoneyField(QWidget& field) = 0;
    // The movement ran to its end: the cashier goes back to the entry.
    virtual void leaveMoneyPanel(QFrame& panel) = 0;
};

enum class MoneyWay { Out, In };

// One panel: which way the money goes and its fields.
struct MoneyPanel {
    MoneyWay way = MoneyWay::Out;
    QFrame* panel = nullptr;
    QLineEdit* value = nullptr;
    QComboBox* form = nullptr;
    QLineEdit* purpose = nullptr;
};

struct MoneyPanelRules {
    TillTrade trade;
    bool ask = true;
    // A withdrawal prints its receipt on the roll when no fiscal printer is
    // configured (the restaurant's).
    bool receiptWithoutPrinter = false;
};

// The day's opening balance panel: its amount and form.
struct OpeningPanel {
    QFrame* panel = nullptr;
    QLineEdit* value = nullptr;
    QComboBox* form = nullptr;
    // Whether the printer registers the amount typed (none: it does).
    std::function<bool()> onPrinter;
    // The opening the cashier declines is written in the panel's form (the
    // restaurant's), not in none.
    bool declinedInForm = false;
    // The shop counter's: the panel is its entry panel, shown its own way,
    // the amount typed is confirmed and named "CAIXA INICIAL" on the
    // question and the printer, and the panel goes back to entries after.
    std::function<void()> show;
    bool ask = false;
    QString purpose;
    std::function<void()> opened;
    // The day's opening is the till's (the shop counter's, as its question
    // names it): another till's opening of the operator is no reason not
    // to write this one.
    bool byTill = false;
};

// At the counter's start: when the day lacks its opening, the question;
// the cashier who types the amount gets the panel with 0,00 (true), the one
// who declines a row of nothing at once.
bool openTheDay(TillHost& host, const OpeningDay& day, const OpeningPanel& panel);
// The panel's Enter, or (typed false) the opening declined.
void confirmOpening(TillHost& host, const OpeningPanel& panel, bool typed = true);

// A withdrawal or entry panel's fields made alike at every counter: the
// amount, the payment form and the purpose beside their captions, then Enter
// and Esc, named after the panel ("ValorRetirada", "FormaRetirada",
// "FinalidadeRetirada", "RetiradaSiga", "RetiradaSaida"; "Receber" for an
// entry), with the money panels' keys. What a counter does its own way is a
// rule.
struct MoneyPanelLook {
    // The heading above the fields of a panel not laid out yet; a panel with
    // a layout (its own heading) takes the fields below what it holds.
    QString title;
    QComboBox* form = nullptr;      // the counter's list of forms (none: made here)
    std::function<void()> confirm;  // Enter
    std::function<void()> leave;    // Esc (none: the key goes on to the field)
    bool upperPurpose = false;      // the purpose is typed upper case (the shop's)
    // The purpose keeps its "." and the amount left shows its thousands
    // mark (the restaurant's).
    bool textPurpose = false;
};
MoneyPanel layOutMoneyPanel(QFrame& panel, MoneyWay way, const MoneyPanelLook& look);

void openMoneyPanel(TillHost& host, const MoneyPanel& panel);
void confirmMoneyPanel(TillHost& host, const MoneyPanel& panel, const MoneyPanelRules& rules = {});

} // namespace pos
