#pragma once
// The activation a window system hands a window after it has gone.
// Installed by the application object.

namespace ui {

// A window the window system activates once it is hidden again (a panel the
// program showed and hid before the activation of its showing arrived) hands
// the activation on: to the modal window on top, else to the window it was
// opened from, so that the keys typed next reach a window that shows.
void installActivationHandBack();

} // namespace ui
