#pragma once
#include <QString>
#include <functional>

class QWidget;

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

// A stand-in ("not available yet") that a test meets fails that test, naming
// the key and the caption it was opened from; a test that is about the
// stand-in itself says so by holding one of these.
class StandInsExpected {
public:
    StandInsExpected();
    ~StandInsExpected();
    StandInsExpected(const StandInsExpected&) = delete;
    StandInsExpected& operator=(const StandInsExpected&) = delete;
};

// Installed by the tests' main.
void failTestsOnStandIns();

// The whole display as a user sees it (every shown window where it stands,
// windows over them on top, `top` or the modal one last), kept as `fileName`
// when pictures are kept.
void keepDisplay(const QString& fileName, QWidget* top = nullptr);

// The calculator a click opens, modeless: the click returns with it shown,
// and the calculator is closed again. False when none was shown.
bool calculatorOpenedBy(const std::function<void()>& click, const QString& picture);

// The calendar a click opens (modal): shown centred on the display and
// closed with its OK. False when none was shown or it stood elsewhere.
bool centredCalendarOpenedBy(const std::function<void()>& click, const QString& picture);

} // namespace testing_support
