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

class QComboBox;
class QTableView;
namespace shell {
class TMenuPrincipal;
}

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

// Text typed key by key into the widget, letters beyond ASCII as a
// keyboard's dead keys give them (as one key with its text).
void typeText(QWidget* widget, const QString& text);
// A key pressed as a user does: what it set going runs before the next key.
void press(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// A button of the main menu, on its page, clicked as a user does.
void clickMenu(shell::TMenuPrincipal& menu, const char* page, const char* button);
// An entry of a list opened by Alt+Down and taken with Enter.
void pick(QComboBox* box, const QString& entry);
// A cell of a table's grid typed over as a user does: the cell chosen, F2,
// the text, Enter (row -1: the current row).
void typeCell(QWidget* window, QTableView* grid, int row, const QString& column, const QString& text);
// A field of a register's page typed over: the page shown, the text, Enter.
void typeField(QWidget* window, const QString& page, const QString& name, const QString& text);
// The first value a query answers on the shop's network or local database.
QString networkValue(ShopStart& shop, const QString& sql);
QString localValue(ShopStart& shop, const QString& sql);
// The top-level window of that object name shown, or none.
QWidget* shownWindow(const QString& objectName);
// A release window (a supervisor's password asked for an act) answered by
// `nickname` and `password`.
void answerRelease(QWidget* release, const QString& nickname, const QString& password);
// The X and then the Z from the fiscal functions panel that `open` shows,
// each asked "SIM", the Z released by `nickname`: the two readings as the
// simulated printer in `folder` printed them (blanks folded), and the
// messages shown meanwhile.
struct Readings {
    QString x, z;
    QStringList said;
};
Readings readXAndZ(ShopStart& shop, const QString& folder, const std::function<void()>& open, const QString& nickname,
                   const QString& password);
// Every simulated fiscal printer's paper below the program folder.
QString printersPaper(const QString& folder);

} // namespace testing_support
