/*
 * A filter on the whole application picks out key, mouse and wheel events and runs the callback
 * for those that land in the given window's widgets.
 */
#include "platform/ui/activity.h"
#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace ui {

namespace {
class ActivityWatch : public QObject {
public:
    ActivityWatch(QWidget* window, std::function<void()> onActivity)
        : QObject(window), window_(window), onActivity_(std::move(onActivity))
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type t = event->type();
        if (t != QEvent::KeyPress && t != QEvent::MouseMove && t != QEvent::MouseButtonPress && t != QEvent::Wheel)
            return false;
        // Input also reaches the QWindow behind the widgets; the cast drops that delivery.
        auto* w = qobject_cast<QWidget*>(watched);
        // `isAncestorOf` stops at window borders, so a dialog opened from this window does not
        // count.
        if (w && window_ && (w == window_ || window_->isAncestorOf(w)))
            onActivity_();
        return false;
    }

private:
    QPointer<QWidget> window_;
    std::function<void()> onActivity_;
};
} // namespace

void watchActivity(QWidget* window, std::function<void()> onActivity)
{
    // The window, as parent, deletes the watch.
    new ActivityWatch(window, std::move(onActivity));
}

} // namespace ui
