#pragma once
// Windows that open by themselves (a message box, the seller's choice at a
// sale's first item, an alert) and the keys a person typed before they
// showed. Installed by the application object.

class QWidget;

namespace ui {

void installTypeAhead();

// Lives while a window that opens by itself is shown (around its exec):
// the keys already typed when it is made are held, neither the window's
// nor lost to the window it blocks, and go on to the field that has the
// focus once the window has closed and the rest of the handler that opened
// it has run; a key held down since before (its repeats, its release) does
// not act in the window. Keys typed after the window shows are its own.
class OpensByItself {
public:
    OpensByItself();
    ~OpensByItself();
    OpensByItself(const OpensByItself&) = delete;
    OpensByItself& operator=(const OpensByItself&) = delete;
};

// Shows a window that opens by itself beside what the user is doing (an
// alert over a mail being typed): it takes neither the activation nor the
// focus, until the user clicks it.
void showBeside(QWidget* window);

// Whether keys typed ahead are waiting for a window to close (for tests).
bool typedAheadHeld();

} // namespace ui
