#pragma once
#include <QString>

namespace testing_support {

// The state that screen tests share through the program's statics, put in a
// known state for one test and back when the guard goes: no queued message
// box answers and no boxes remembered, no program end asked for, stand-ins
// built but not shown (and the list of those shown emptied), no initial
// command. Declare one at the start of a test, or as a member of a fixture,
// so that a failing test leaves nothing behind for the next one.
class ScreenState {
public:
    ScreenState();
    ~ScreenState();
    ScreenState(const ScreenState&) = delete;
    ScreenState& operator=(const ScreenState&) = delete;

    // Stand-ins are shown modally again until the guard goes (the whole-
    // program tests, which want the stand-in as a user sees it).
    void showStandInsModally();

private:
    static void reset();
    bool modalBefore_;
    QString initialCommandBefore_;
};

} // namespace testing_support
