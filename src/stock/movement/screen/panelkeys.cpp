/*
 * Passes key presses on chosen widgets to a handler through two kinds of event filter: one hands
 * over the key code, the other the widget and the whole event. The handler runs inside
 * ui::runGuarded, and its answer tells Qt whether the widget still receives the key.
 */
#include "stock/movement/screen/panelkeys.h"
#include "platform/ui/quietabort.h"
#include <QEvent>
#include <QKeyEvent>

namespace stock::internal {

namespace {

class PanelKeys : public QObject {
public:
    PanelKeys(QObject* parent, std::function<bool(int)> handler) : QObject(parent), handler_(std::move(handler)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        // Stays false when the guard cuts the handler short, so the key then goes on to the
        // widget.
        bool consumed = false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        ui::runGuarded([&] { consumed = handler_(key); });
        return consumed;
    }

private:
    std::function<bool(int)> handler_;
};

// The keys of a panel's fields and grid, with the widget they were pressed in.
class WatchedKeysFilter : public QObject {
public:
    WatchedKeysFilter(QObject* parent, std::function<bool(QObject*, QKeyEvent*)> handler) : QObject(parent), handler_(std::move(handler)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        bool consumed = false;
        ui::runGuarded([&] { consumed = handler_(watched, static_cast<QKeyEvent*>(event)); });
        return consumed;
    }

private:
    std::function<bool(QObject*, QKeyEvent*)> handler_;
};

} // namespace

void onPanelKeys(std::initializer_list<QWidget*> widgets, std::function<bool(int key)> handler)
{
    // The first widget is dereferenced below, so an empty list must end here.
    if (widgets.size() == 0)
        return;
    // One filter serves the whole list and is owned by the first widget: once that is destroyed,
    // the others lose the handler too.
    auto* filter = new PanelKeys(*widgets.begin(), std::move(handler));
    for (QWidget* w : widgets)
        w->installEventFilter(filter);
}

QObject* panelKeyFilter(QObject* parent, std::function<bool(QObject*, QKeyEvent*)> handler)
{
    return new WatchedKeysFilter(parent, std::move(handler));
}

} // namespace stock::internal
