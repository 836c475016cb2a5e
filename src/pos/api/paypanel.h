#pragma once
// What the counters' payment panels do alike around their pay key: the
// start dates typed for the later slots checked, and the change of a paid
// sale shown on its panel and on the customer's display tower.
#include <QString>
#include <span>

class QLineEdit;
class QWidget;
namespace shell {
class HubContext;
}

namespace pos {

// Each start date typed (a blank or masked-empty box is none) must be a
// date: otherwise the cashier is told, the focus goes to its box and the
// key stops quietly.
void checkStartDates(std::span<QLineEdit* const> starts);

// The change's panel over the counter's screen, a little below the middle,
// with its OK key in focus, and the same text on the display tower when one
// is on.
struct ChangePanel {
    QWidget* screen;
    QWidget* panel;
    QWidget* ok;
};
void showChange(shell::HubContext& hub, const ChangePanel& change, const QString& towerText);

} // namespace pos
