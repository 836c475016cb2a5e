#pragma once
// Keys of the document screen's small panels: one handler for the keys
// pressed in a panel's controls.
#include <QWidget>

class QKeyEvent;
#include <functional>
#include <initializer_list>

namespace stock::internal {

// Runs `handler` with the key of every key press in the widgets (guarded:
// a refusal ends the event quietly); a true answer consumes the key.
void onPanelKeys(std::initializer_list<QWidget*> widgets, std::function<bool(int key)> handler);

// A filter handing the key presses of the widgets it is installed on, with
// the widget, to `handler` (guarded as above); a true answer consumes the
// key. It lives as long as `parent`.
QObject* panelKeyFilter(QObject* parent, std::function<bool(QObject*, QKeyEvent*)> handler);

} // namespace stock::internal
