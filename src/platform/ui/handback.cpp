#include "platform/ui/handback.h"
#include "platform/ui/single.h"
#include <QApplication>
#include <QPointer>
#include <QWidget>

namespace ui {

namespace {

const char* const kOpener = "zivaraOpenedFrom";
const char* const kShownAt = "zivaraShownAt";

class ActivationHandBack : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!watched->isWidgetType())
            return false;
        auto* window = static_cast<QWidget*>(watched);
        if (!window->isWindow() || window->windowType() == Qt::Popup || window->windowType() == Qt::ToolTip)
            return false;
        switch (event->type()) {
        case QEvent::Show:
            // The window it is opened from: the one active as it shows.
            if (QWidget* active = QApplication::activeWindow(); active && active != window)
                window->setProperty(kOpener, QVariant::fromValue(QPointer<QWidget>(active)));
            window->setProperty(kShownAt, ++shows_);
            break;
        case QEvent::WindowActivate:
            // Handed on once the window system's activations queued with it
            // have come: a window shown meanwhile keeps its own.
            // (One shown beside what the person types goes back with the
            // keys typed ahead, see typeahead.cpp.)
            if (!window->isVisible() && !window->testAttribute(Qt::WA_ShowWithoutActivating))
                QMetaObject::invokeMethod(this, [this, hidden = QPointer<QWidget>(window)] { handBack(hidden); }, Qt::QueuedConnection);
            break;
        default:
            break;
        }
        return false;
    }

private:
    // The window the activation goes to instead of `hidden`: the modal one
    // on top, else the first window of the chain it was opened from that
    // still shows.
    static QWidget* heir(QWidget* hidden)
    {
        if (QWidget* modal = QApplication::activeModalWidget())
            return modal->isVisible() ? modal : nullptr;
        QWidget* w = hidden;
        // A chain of windows each opened from the last (never round).
        for (int step = 0; step < 32; ++step) {
            QWidget* opener = w->property(kOpener).value<QPointer<QWidget>>();
            if (!opener || opener == hidden)
                return nullptr;
            if (opener->isVisible())
                return opener;
            w = opener;
        }
        return nullptr;
    }

    // Whether a window that shows was shown after `hidden`: the window
    // system activates it, its activation perhaps still to come.
    static bool shownSince(const QWidget* hidden)
    {
        const qulonglong at = hidden->property(kShownAt).toULongLong();
        for (const QWidget* w : QApplication::topLevelWidgets())
            if (w != hidden && w->isVisible() && w->windowType() != Qt::Popup && w->windowType() != Qt::ToolTip
                && w->property(kShownAt).toULongLong() > at)
                return true;
        return false;
    }

    void handBack(const QPointer<QWidget>& hidden) const
    {
        // Another window may have taken the activation since, or be about
        // to.
        if (!hidden || hidden->isVisible() || QApplication::activeWindow() != hidden || shownSince(hidden))
            return;
        QWidget* to = heir(hidden);
        if (to)
            to->activateWindow();
    }

    qulonglong shows_ = 0;
};

} // namespace

void installActivationHandBack()
{
    if (openOne<ActivationHandBack>() || !qApp)
        return;
    qApp->installEventFilter(single<ActivationHandBack>([] { return new ActivationHandBack(qApp); }));
}

} // namespace ui
