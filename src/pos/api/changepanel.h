#pragma once
// The change of a paid sale as the counters show it: its panel over the
// counter's screen, a little below the middle, with its OK key in focus,
// and the same text on the customer's display tower when one is on.
#include <QString>

class QWidget;
namespace shell {
class HubContext;
}

namespace pos {

struct ChangePanel {
    QWidget* screen;
    QWidget* panel;
    QWidget* ok;
};

void showChange(shell::HubContext& hub, const ChangePanel& change, const QString& towerText);

} // namespace pos
