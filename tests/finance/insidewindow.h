#pragma once
// Whether a window shows every control whole: the visible controls (those in
// a scrolled area excepted, which scroll into view) that stand past its
// edges, named for the failure's message.
#include <QAbstractScrollArea>
#include <QStringList>
#include <QWidget>

namespace testing_support {

inline QStringList controlsOutside(QWidget* window)
{
    QStringList out;
    const QRect inside = window->rect();
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window) || w->isWindow())
            continue;
        bool scrolled = false;
        for (QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
            if (qobject_cast<QAbstractScrollArea*>(p))
                scrolled = true;
        if (scrolled)
            continue;
        const QRect at(w->mapTo(window, QPoint(0, 0)), w->size());
        if (!inside.contains(at))
            out << w->objectName() + QLatin1Char(' ') + QString::number(at.x()) + QLatin1Char(',') + QString::number(at.y())
                       + QLatin1Char(' ') + QString::number(at.width()) + QLatin1Char('x') + QString::number(at.height());
    }
    return out;
}

} // namespace testing_support
