#pragma once
// The program's message boxes shown for real and answered as a user does:
// each box is answered by a click on its button once its own event loop
// runs, so that whatever that loop meets (an open editor, a list, a
// deferred delete) is met as in the program. Scripted answers are off while
// the guard lives. The boxes are met by their Qt types: the header brings
// no window class of the program with it.
#include "platform/ui/quietabort.h"
#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <deque>

namespace testing_support {

class BoxAnswers : public QObject {
public:
    // The answers in order: "SIM" or "NAO" to a question, anything to a
    // message; a box with none left is answered "NAO" (or Ok).
    explicit BoxAnswers(std::initializer_list<const char*> answers = {});
    ~BoxAnswers() override;
    void queue(const char* answer) { answers_.push_back(QString::fromLatin1(answer)); }
    // The answer to the next box whose text holds `question`, whatever its
    // place among the boxes: a question answered by what it asks. Such a
    // box takes no queued answer.
    void answer(const QString& question, const char* reply) { byText_.push_back({question, QString::fromLatin1(reply)}); }
    // Questions given by their text still waiting for their box.
    int unanswered() const { return int(byText_.size()); }
    // The texts of the boxes shown, in order, and their captions.
    QStringList texts;
    QStringList captions;
    // The most boxes open at one time.
    int mostOpen = 0;
    // The boxes shown while a grid still held its cell editor open (a box
    // run inside the grid's commit).
    int metOpenEditor = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool scripted_;
    std::deque<QString> answers_;
    std::deque<std::pair<QString, QString>> byText_;
    int open_ = 0;
};

} // namespace testing_support
