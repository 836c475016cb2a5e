/*
 * Builds the main window and publishes it through the global MenuPrincipal, then removes the
 * Marketing splash the first time the window is shown.
 */
#include "shell/menu.h"
#include "shell/marketing.h"
#include <QLabel>

namespace shell {

TMenuPrincipal* MenuPrincipal = nullptr;

TMenuPrincipal::TMenuPrincipal(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("MenuPrincipal"));
    setWindowTitle(QStringLiteral("Zivara Fiscal"));
    MenuPrincipal = this;
    SistemaOperacional = new QLabel(this);
    SistemaOperacional->setObjectName(QStringLiteral("SistemaOperacional"));
    SistemaOperacional->hide();
    setCentralWidget(new QWidget(this));
}

void TMenuPrincipal::bringToFront()
{
    // A minimized window comes back maximized, whatever size it had before.
    if (isMinimized())
        showMaximized();
    show();
    raise();
    activateWindow();
}

void TMenuPrincipal::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (shownOnce_)
        return;
    shownOnce_ = true;
    // The splash has done its work.
    if (Marketing) {
        Marketing->hide();
        // deleteLater waits for the event loop, so the splash is not destroyed inside this
        // handler.
        Marketing->deleteLater();
        Marketing = nullptr;
    }
}

} // namespace shell
