#pragma once
#include <QMainWindow>

class QLabel;

namespace shell {

// The program's main window. Its creation runs before the hub exists, so it
// touches nothing of the hub.
class TMenuPrincipal : public QMainWindow {
    Q_OBJECT
public:
    explicit TMenuPrincipal(QWidget* parent = nullptr);

    // Brings the window to the front (a second copy of the program asked).
    void bringToFront();

    QLabel* SistemaOperacional = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool shownOnce_ = false;
};

extern TMenuPrincipal* MenuPrincipal;

} // namespace shell
