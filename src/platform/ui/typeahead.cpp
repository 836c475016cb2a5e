#include "platform/ui/typeahead.h"
#include "platform/ui/quietabort.h"
#include "platform/ui/single.h"
#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QSet>
#include <QWindow>
#include <QWidget>
#include <algorithm>
#include <deque>
#include <vector>

namespace ui {

namespace {

struct HeldKey {
    int key;
    Qt::KeyboardModifiers modifiers;
    QString text;
    QPointer<QWidget> window;  // the window it was typed into
    bool inWindow = false;     // typed into one (which may be gone since)
};

class TypeAhead : public QObject {
public:
    explicit TypeAhead(QObject* parent) : QObject(parent)
    {
        if (activatesAtShow())
            connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* now) { focusMoved(now); });
    }

    void open()
    {
        ++open_;
        // A key held down since before the window does not act in it.
        stale_ = down_;
        // The keys a window system still queues were typed before the
        // window shows: they are taken now, while the window they were
        // typed into can still receive them (once the new window shows, the
        // window system's keys to a window it blocks are dropped unseen).
        // The test platform queues no keys of its own.
        static const bool queuesKeys = QGuiApplication::platformName() != QLatin1String("offscreen")
            && QGuiApplication::platformName() != QLatin1String("minimal");
        if (!queuesKeys)
            return;
        ++capturing_;
        QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers | QEventLoop::X11ExcludeTimers);
        --capturing_;
    }

    void closed()
    {
        if (--open_ > 0 || held_.empty())
            return;
        // Once the handler that opened the window has run.
        QMetaObject::invokeMethod(this, [this] { replay(); }, Qt::QueuedConnection);
    }

    bool holding() const { return !held_.empty(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            if (!key->isAutoRepeat())
                down_.insert(key->key());
            // Typed before the window showed: queued then, or sent to the
            // window it now blocks.
            if (capturing_ > 0 || (open_ > 0 && blockedByWindowOnTop(watched))) {
                QWidget* into = windowOf(watched);
                held_.push_back({key->key(), key->modifiers(), key->text(), into, into != nullptr});
                return true;
            }
            return key->isAutoRepeat() && stale_.contains(key->key());
        }
        case QEvent::KeyRelease: {
            const int key = static_cast<QKeyEvent*>(event)->key();
            down_.remove(key);
            return stale_.remove(key) || capturing_ > 0;
        }
        case QEvent::ShortcutOverride:
            return capturing_ > 0 || stale_.contains(static_cast<QKeyEvent*>(event)->key());
        case QEvent::Show:
            if (!event->spontaneous() && watched->isWidgetType())
                shownBeside(static_cast<QWidget*>(watched));
            return false;
        case QEvent::WindowActivate:
            // The keys wait for a window to type into.
            if (waiting_ && watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow()) {
                waiting_ = false;
                QMetaObject::invokeMethod(this, [this] { replay(); }, Qt::QueuedConnection);
            }
            return false;
        default:
            return false;
        }
    }

private:
    // The window of a widget, or of a window system's window.
    static QWidget* windowOf(QObject* receiver)
    {
        if (receiver->isWidgetType())
            return static_cast<QWidget*>(receiver)->window();
        if (auto* handle = qobject_cast<QWindow*>(receiver))
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->windowHandle() == handle)
                    return w;
        return nullptr;
    }

    // Whether the receiver is in a window under the modal window on top.
    static bool blockedByWindowOnTop(QObject* receiver)
    {
        QWidget* top = QApplication::activeModalWidget();
        if (!top)
            return false;
        QWidget* window = windowOf(receiver);
        return window && window != top && !top->isAncestorOf(window);
    }

    // The keys held go to the field with the focus, one after the other, as
    // typed; a window that opens by itself on one of them holds the rest.
    void replay()
    {
        while (!held_.empty() && open_ == 0) {
            // Keys typed into a window gone since (closed by the answer to
            // the box, or with its program) belong to no other window.
            if (held_.front().inWindow && !held_.front().window) {
                held_.pop_front();
                continue;
            }
            // The field with the focus; while no window is active yet, the
            // one the window typed into holds.
            QWidget* to = QApplication::focusWidget();
            if (!to && held_.front().window && held_.front().window->isVisible())
                to = held_.front().window->focusWidget();
            if (!to) {
                waiting_ = true;
                return;
            }
            const HeldKey k = held_.front();
            held_.pop_front();
            QPointer<QWidget> alive(to);
            QKeyEvent press(QEvent::KeyPress, k.key, k.modifiers, k.text);
            runGuarded([&] { QApplication::sendEvent(to, &press); });
            if (alive) {
                QKeyEvent release(QEvent::KeyRelease, k.key, k.modifiers, k.text);
                runGuarded([&] { QApplication::sendEvent(alive, &release); });
            }
        }
    }

    // The test platform activates every window it shows, also one shown not
    // to take the activation (a message's pop-up, an alert beside a mail).
    static bool activatesAtShow()
    {
        static const bool activates = QGuiApplication::platformName() == QLatin1String("offscreen");
        return activates;
    }

    void shownBeside(QWidget* window)
    {
        // (A tooltip it never activates.)
        if (!activatesAtShow() || !window->isWindow() || !window->testAttribute(Qt::WA_ShowWithoutActivating)
            || window->windowType() == Qt::ToolTip || !window->windowHandle())
            return;
        if (std::none_of(beside_.begin(), beside_.end(), [window](const Beside& b) { return b.window == window; }))
            beside_.push_back({window, window->windowHandle()});
    }

    // The activation a window shown beside got by its showing goes back to
    // the window the keys belong to: the modal window open, else the window
    // active before.
    void focusMoved(QWindow* now)
    {
        const auto shownNow = std::find_if(beside_.begin(), beside_.end(), [now](const Beside& b) { return now && b.handle == now; });
        // Those gone before their activation came need none back.
        QPointer<QWidget> shown;
        if (shownNow != beside_.end())
            shown = shownNow->window;
        beside_.erase(std::remove_if(beside_.begin(), beside_.end(),
                                     [now](const Beside& b) { return !b.handle || !b.window || b.handle == now; }),
                      beside_.end());
        if (!shown) {
            if (now)
                keysWindow_ = windowOf(now);
            return;
        }
        // Once the window system's events queued with it are handled: a
        // window activated meanwhile keeps it.
        QMetaObject::invokeMethod(
            this,
            [shown, back = keysWindow_] {
                QWidget* active = QApplication::activeWindow();
                if (active && active != shown)
                    return;
                QWidget* to = QApplication::activeModalWidget();
                if (!to || to == shown)
                    to = back;
                if (to && to != shown && to->isVisible())
                    to->activateWindow();
            },
            Qt::QueuedConnection);
    }

    struct Beside {
        QPointer<QWidget> window;
        QPointer<QWindow> handle;
    };
    std::vector<Beside> beside_;
    // The window the person's keys went to last.
    QPointer<QWidget> keysWindow_;
    int open_ = 0;
    int capturing_ = 0;
    bool waiting_ = false;
    QSet<int> down_, stale_;
    std::deque<HeldKey> held_;
};

TypeAhead* typeAhead() { return openOne<TypeAhead>(); }

} // namespace

void installTypeAhead()
{
    if (typeAhead() || !qApp)
        return;
    qApp->installEventFilter(single<TypeAhead>([] { return new TypeAhead(qApp); }));
}

OpensByItself::OpensByItself()
{
    if (TypeAhead* t = typeAhead())
        t->open();
}

OpensByItself::~OpensByItself()
{
    if (TypeAhead* t = typeAhead())
        t->closed();
}

void showBeside(QWidget* window)
{
    window->setAttribute(Qt::WA_ShowWithoutActivating);
    window->show();
}

bool typedAheadHeld()
{
    TypeAhead* t = typeAhead();
    return t && t->holding();
}

} // namespace ui
