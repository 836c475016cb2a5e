#pragma once
// The program's long-lived windows as a walk meets them: windows of Qt's
// kind, their controls found by their names, no function of theirs in reach.
class QWidget;
namespace app {
class Program;
}

namespace testing_support {

// The main menu of a program started in this process.
QWidget* menuWindow(app::Program& program);

} // namespace testing_support
