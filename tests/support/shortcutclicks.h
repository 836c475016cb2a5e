#pragma once

namespace testing_support {

// A button pressed by its shortcut (Alt+letter, a function key) shows itself
// pressed and clicks 100 ms later, on a timer of its own: a user sees the
// button go down. In a test run that pause is nobody's, and the screen
// suites press such keys hundreds of times: there the button clicks at the
// next turn of the event loop, through the same timer event, so that what
// follows the click (its signal, the boxes it opens) comes as it would
// have, only without the wait. The click stays after the key, never inside
// it: a test waiting on the button's signal still sees it come.
void clickShortcutsAtNextTurn();

} // namespace testing_support
