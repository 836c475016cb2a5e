#pragma once
// The keys of a till's money panels (withdrawal, entry, opening balance),
// as every counter gives them: "." types "," in a field, Enter moves to the
// next field shown and confirms from the last, Esc leaves the panel; an
// amount left reads as it is written ("1.234,50").
#include <QObject>
#include <functional>
#include <vector>

class QLineEdit;
class QWidget;

namespace pos {

struct MoneyPanelSteps {
    std::vector<QWidget*> order;   // the fields, in the order Enter takes
    std::function<void()> confirm; // Enter from the last field shown
    // Esc; when empty the key goes on to the field (the counter closes the
    // panel its own way).
    std::function<void()> leave;
    // Enter on a field, before the next takes the focus (a check that may
    // refuse and keep the focus where it is).
    std::function<void(QWidget*)> entered;
    // Fields of text, where "." stays "." (the restaurant's purposes).
    std::vector<QWidget*> plainText;
    // Amounts rewritten with thousands marks and the money decimals as they
    // are left (text that is no number stays as typed, for the panel's
    // check to refuse).
    std::vector<QWidget*> amounts;
};

// A field whose text is typed upper case, the cursor where it was.
void typeUpperCase(QLineEdit& field);

// Installed on each field of `steps.order`; owned by `parent`.
class MoneyPanelKeys : public QObject {
public:
    MoneyPanelKeys(QObject* parent, MoneyPanelSteps steps);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void enter(QWidget* field);
    MoneyPanelSteps steps_;
};

} // namespace pos
