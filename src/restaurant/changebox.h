#pragma once
// The change panel the table payment and the fast food show after a payment
// that gave change: its title, the amount in the screen's big font, and OK.
#include <functional>

class QFont;
class QFrame;
class QLabel;
class QPushButton;
class QWidget;

namespace restaurant::internal {

struct ChangeBox {
    QFrame* panel = nullptr;
    QLabel* amount = nullptr;
    QPushButton* ok = nullptr;
};

// Built hidden on `screen`; `ok` runs on the OK button.
ChangeBox changeBox(QWidget* screen, const QFont& font, std::function<void()> ok);

} // namespace restaurant::internal
