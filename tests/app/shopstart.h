#pragma once
// The program started as a shop starts it, in this test's process: every
// area registered, the real windows over a program folder, the start's
// questions and the login answered as a user answers them, by keys and
// clicks once each window's own event loop runs. A shop's first-day test
// begins with an empty folder and firstStart(), and goes on through the
// main menu's buttons.
#include "app/program.h"
#include "boxanswers.h"
#include "waitfor.h"
#include <QByteArray>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <deque>
#include <functional>
#include <memory>

namespace testing_support {

// Acts on windows as they show: each step waits for a window whose title
// holds its text and runs once, after that window's own event loop runs
// (so that a dialog that `exec`s is met as a user meets it). Every window
// shown is remembered, with its title.
class WindowSteps : public QObject {
public:
    WindowSteps();
    ~WindowSteps() override;
    void on(const QString& titlePart, std::function<void(QWidget*)> action);
    // The titles of the windows shown, in order (the hub's untitled status
    // panels left out).
    QStringList titles;
    // Steps still waiting for their window.
    int pending() const { return int(steps_.size()); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::deque<std::pair<QString, std::function<void(QWidget*)>>> steps_;
};

class ShopStart {
public:
    // The program over `folder` (made when missing).
    explicit ShopStart(const QString& folder);
    ~ShopStart();

    // A start on a folder the program has never seen: the data-location
    // window answered "Não" (this machine alone), the tables made, then the
    // first access, whose user and password become the shop's supervisor.
    // True once the main menu shows the user.
    bool firstStart(const QString& nickname, const QString& password);
    // A first start whose data-location window the test's own step answers
    // (a network's server or workstation): the first access as above.
    bool firstAccess(const QString& nickname, const QString& password);
    // A later start: the login answered with `nickname` and `password`.
    bool start(const QString& nickname, const QString& password);

    app::Program& program() const { return *program_; }
    WindowSteps steps;
    // The message boxes, answered in order by boxes.queue() (Ok or "NAO"
    // when none is queued).
    BoxAnswers boxes;

private:
    bool run(const QString& nickname, const QString& password, const QString& loginTitle);
    QByteArray folderBefore_;
    std::unique_ptr<app::Program> program_;
};

} // namespace testing_support
