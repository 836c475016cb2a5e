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
        bool consumed = false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        ui::runGuarded([&] { consumed = handler_(key); });
        return consumed;
    }

private:
    std::function<bool(int)> handler_;
};

} // namespace

void onPanelKeys(std::initializer_list<QWidget*> widgets, std::function<bool(int key)> handler)
{
    if (widgets.size() == 0)
        return;
    auto* filter = new PanelKeys(*widgets.begin(), std::move(handler));
    for (QWidget* w : widgets)
        w->installEventFilter(filter);
}

} // namespace stock::internal
