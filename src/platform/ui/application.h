#pragma once
#include <QApplication>

namespace ui {

// The program's application object: every event it delivers is guarded, so a
// quiet abort ends the event silently and no exception crosses the loop.
class Application : public QApplication {
public:
    Application(int& argc, char** argv);
    // Waits for the background reads that use the application (the printer
    // list) before it goes.
    ~Application() override;
    bool notify(QObject* receiver, QEvent* event) override;
    // Runs the main event loop; returns the program's exit code.
    int run();
};

} // namespace ui
