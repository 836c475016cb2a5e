/*
 * Keeps windows within the free area of their screen. An application-wide event filter sees
 * widgets as they show, hands the kept windows to fitIntoScreen and lets the event continue. There
 * the size is settled before the position, because the position is clamped with the final outer
 * size. Contents that need more room go into a scroll area before the resize, as their minimum
 * would otherwise limit the shrinking.
 */
#include "platform/ui/screenfit.h"
#include "platform/ui/single.h"
#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QMainWindow>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>

namespace ui {

QRect screenRect()
{
    if (const QScreen* s = QGuiApplication::primaryScreen())
        return s->geometry();
    return {0, 0, 1024, 768};
}

bool isEnterKey(const QKeyEvent* event)
{
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

namespace {

bool isKeptWindow(const QWidget* w)
{
    if (!w || !w->isWindow())
        return false;
    // Menus, drop-down lists and tips are placed by Qt beside their owner.
    const Qt::WindowType type = w->windowType();
    return type != Qt::Popup && type != Qt::ToolTip && type != Qt::Desktop && type != Qt::SubWindow;
}

QScrollArea* newScrollArea(QWidget* parent, QWidget* inner)
{
    auto* area = new QScrollArea(parent);
    area->setObjectName(QStringLiteral("ScrollTela"));
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setWidget(inner);
    // A window already shown does not show the controls it is handed.
    inner->show();
    area->show();
    return area;
}

// Puts the window's contents in a scroll area, so the window can be smaller
// than its controls need.
void scrollContents(QWidget* w)
{
    // The filter comes here at every show, so the mark keeps contents from being wrapped twice.
    if (w->property("zivaraScrolled").toBool())
        return;
    if (auto* main = qobject_cast<QMainWindow*>(w)) {
        // Taken out first, since setCentralWidget deletes the central widget it replaces.
        QWidget* central = main->takeCentralWidget();
        if (!central)
            return;
        main->setCentralWidget(newScrollArea(main, central));
    } else {
        QLayout* layout = w->layout();
        if (!layout)
            return;
        auto* inner = new QWidget;
        inner->setObjectName(w->objectName() + QStringLiteral("Conteudo"));
        // Must come before the new QVBoxLayout: a widget holds one layout, and this leaves `w`
        // without any.
        inner->setLayout(layout);  // takes the layout with the controls it places
        auto* outer = new QVBoxLayout(w);
        outer->setContentsMargins(0, 0, 0, 0);
        outer->addWidget(newScrollArea(w, inner));
    }
    w->setProperty("zivaraScrolled", true);
}

class ScreenKeeper : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Show || !watched->isWidgetType())
            return false;
        auto* w = static_cast<QWidget*>(watched);
        if (!isKeptWindow(w))
            return false;
        // The filter runs ahead of the window's own showEvent, so a move made there comes after
        // this fit.
        fitIntoScreen(w);
        return false;
    }
};

} // namespace

void fitIntoScreen(QWidget* w)
{
    if (!isKeptWindow(w))
        return;
    const QScreen* screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // The frame around the client area (known once the window is shown).
    const QRect frame = w->frameGeometry();
    const QRect client = w->geometry();
    // Zero while the frame is still unknown, as both rectangles are then equal.
    const int frameW = std::max(0, frame.width() - client.width());
    const int frameH = std::max(0, frame.height() - client.height());
    const QSize room(std::max(1, area.width() - frameW), std::max(1, area.height() - frameH));

    QSize needed = w->minimumSize();
    if (w->layout())
        needed = needed.expandedTo(w->minimumSizeHint());
    if ((needed.width() > room.width() || needed.height() > room.height()) && !w->isModal()) {
        scrollContents(w);
        // resize() never goes below the minimum size, so an explicit minimum of 1200x900 in a room
        // of 1000x700 is lowered to 1000x700.
        w->setMinimumSize(w->minimumSize().boundedTo(room));
    }
    const QSize size = w->size().boundedTo(room);
    if (size != w->size())
        w->resize(size);

    const int outerW = size.width() + frameW;
    const int outerH = size.height() + frameH;
    const QPoint at = w->frameGeometry().topLeft();
    // With an area from 0, 1920 wide, an 800-wide window at 1500 moves to 1120. The inner max
    // keeps the upper bound from falling below the lower, which std::clamp requires.
    const int x = std::clamp(at.x(), area.left(), std::max(area.left(), area.left() + area.width() - outerW));
    const int y = std::clamp(at.y(), area.top(), std::max(area.top(), area.top() + area.height() - outerH));
    if (QPoint(x, y) != at)
        w->move(x, y);
}

void installScreenKeeper()
{
    if (ui::openOne<ScreenKeeper>() || !qApp)
        return;
    // Owned by qApp, which deletes it at its own end.
    qApp->installEventFilter(ui::single<ScreenKeeper>([] { return new ScreenKeeper(qApp); }));
}

} // namespace ui
