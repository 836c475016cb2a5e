#pragma once
// Closes each preview window of the printed forms once it shows, as a
// user's click on "Fechar" does (the caller's wait for it then ends through
// the window's own loop), and counts them.
#include "platform/print/pages.h"
#include <QApplication>
#include <QEvent>
#include <QPushButton>
#include <QTimer>

namespace testing_support {

class PreviewCloser : public QObject {
public:
    PreviewCloser() { qApp->installEventFilter(this); }
    ~PreviewCloser() override { qApp->removeEventFilter(this); }
    int shown = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* window = qobject_cast<print::PreviewWindow*>(watched);
        if (window && event->type() == QEvent::Show) {
            ++shown;
            QTimer::singleShot(0, window, [window] { window->BtFechar->click(); });
        }
        return false;
    }
};

} // namespace testing_support
