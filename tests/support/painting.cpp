#include "painting.h"
#include <QApplication>
#include <QWidget>
#include <QWindow>
#include <cstdlib>
#include <cstring>

namespace testing_support {

namespace {

int paintedHolders = 0;

// The widget whose window a platform window is.
QWidget* widgetOf(const QWindow* window)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->windowHandle() == window)
            return w;
    return nullptr;
}

// Takes out the two ways a window's picture is made: the update requests a
// change posts, and the exposure of a shown window. An exposed window is
// still marked as mapped, as its exposure would do.
class UnpaintedWindows : public QObject {
public:
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        if (paintedHolders > 0)
            return false;
        if (event->type() == QEvent::UpdateRequest)
            return receiver->isWidgetType();
        if (event->type() != QEvent::Expose || !receiver->isWindowType())
            return false;
        auto* window = static_cast<QWindow*>(receiver);
        QWidget* widget = widgetOf(window);
        if (!widget)
            return false;
        const bool exposed = window->isExposed();
        widget->setAttribute(Qt::WA_Mapped, exposed);
        if (exposed)
            for (QWidget* p = widget->parentWidget(); p && !p->testAttribute(Qt::WA_Mapped); p = p->parentWidget())
                p->setAttribute(Qt::WA_Mapped);
        return true;
    }
};

} // namespace

void leaveWindowsUnpainted()
{
    const char* asked = std::getenv("ZIVARA_TEST_PAINT");
    if (asked && std::strcmp(asked, "1") == 0)
        return;
    qApp->installEventFilter(new UnpaintedWindows);
}

WindowsPainted::WindowsPainted()
{
    ++paintedHolders;
}

WindowsPainted::~WindowsPainted()
{
    --paintedHolders;
}

} // namespace testing_support
