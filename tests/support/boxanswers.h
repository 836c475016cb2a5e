#pragma once
// The program's message boxes shown for real and answered as a user does:
// each box is answered by a click on its button once its own event loop
// runs, so that whatever that loop meets (an open editor, a list, a
// deferred delete) is met as in the program. Scripted answers are off while
// the guard lives.
#include "platform/ui/messagebox.h"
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
    explicit BoxAnswers(std::initializer_list<const char*> answers = {}) : scripted_(ui::MessageBoxScript::active())
    {
        for (const char* a : answers)
            answers_.push_back(QString::fromLatin1(a));
        ui::MessageBoxScript::setActive(false);
        qApp->installEventFilter(this);
    }
    ~BoxAnswers() override
    {
        qApp->removeEventFilter(this);
        ui::MessageBoxScript::setActive(scripted_);
    }
    void queue(const char* answer) { answers_.push_back(QString::fromLatin1(answer)); }
    // The texts of the boxes shown, in order, and their captions.
    QStringList texts;
    QStringList captions;
    // The most boxes open at one time.
    int mostOpen = 0;
    // The boxes shown while a grid still held its cell editor open (a box
    // run inside the grid's commit).
    int metOpenEditor = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* box = qobject_cast<ui::TDisplayZivara*>(watched);
        if (!box)
            return false;
        if (event->type() == QEvent::Hide && open_ > 0)
            --open_;
        if (event->type() != QEvent::Show)
            return false;
        mostOpen = std::max(mostOpen, ++open_);
        texts << box->MemoMensagem->toPlainText().trimmed();
        if (qEnvironmentVariableIsSet("ZIVARA_STEPS_LOG"))
            qInfo("box shown: %s", qPrintable(texts.back()));
        captions << box->windowTitle();
        if (editorOpen())
            ++metOpenEditor;
        const QString answer = answers_.empty() ? QStringLiteral("NAO") : answers_.front();
        if (!answers_.empty())
            answers_.pop_front();
        QTimer::singleShot(0, box, [box, answer] {
            QPushButton* button = box->BtOk->isVisible() ? box->BtOk
                                  : answer == QStringLiteral("SIM") ? box->BtSim
                                                                    : box->BtNao;
            ui::runGuarded([&] { QTest::mouseClick(button, Qt::LeftButton); });
        });
        return false;
    }

private:
    static bool editorOpen()
    {
        for (QWidget* w : QApplication::allWidgets())
            if (auto* view = qobject_cast<QAbstractItemView*>(w); view && view->isVisible())
                for (QObject* child : view->viewport()->children())
                    if (auto* editor = qobject_cast<QWidget*>(child); editor && editor->isVisible())
                        return true;
        return false;
    }
    bool scripted_;
    std::deque<QString> answers_;
    int open_ = 0;
};

} // namespace testing_support
