// A panel the program shows and hides before the window system's activation
// of its showing arrives: the activation lands on a window that has gone,
// and what the person types next must still reach a window that shows.
#include "platform/ui/handback.h"
#include "waitfor.h"
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using testing_support::waitFor;

namespace {

// A window with a field, shown and active with the focus in its field.
struct FieldWindow {
    explicit FieldWindow(QWidget* parent = nullptr, Qt::WindowFlags flags = {}) : window(parent, flags)
    {
        field = new QLineEdit(&window);
        (new QVBoxLayout(&window))->addWidget(field);
    }
    bool showActive()
    {
        window.show();
        window.activateWindow();
        if (!waitFor([this] { return QApplication::activeWindow() == &window; }))
            return false;
        field->setFocus();
        return field->hasFocus();
    }
    QWidget window;
    QLineEdit* field = nullptr;
};

// Counts the activations the window system gives `window`.
class Activations : public QObject {
public:
    explicit Activations(QWidget* window) : window_(window) { window->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == window_ && event->type() == QEvent::WindowActivate)
            ++count;
        return false;
    }

private:
    QWidget* window_;
};

// A status panel of its own window, as the program's hub shows one.
void flashPanel(QDialog& panel)
{
    panel.show();
    panel.hide();
}

class ActivationHandBack : public ::testing::Test {
protected:
    void SetUp() override { ui::installActivationHandBack(); }
};

TEST_F(ActivationHandBack, APanelShownAndHiddenGivesTheKeysBackToTheWindowUnderIt)
{
    FieldWindow till;
    ASSERT_TRUE(till.showActive());
    QDialog panel;
    Activations panelActivated(&panel);
    flashPanel(panel);
    // Its activation comes once it has gone.
    ASSERT_TRUE(waitFor([&] { return panelActivated.count > 0; }));
    ASSERT_TRUE(waitFor([&] { return QApplication::activeWindow() == &till.window; }))
        << (QApplication::activeWindow() ? QApplication::activeWindow()->metaObject()->className() : "none");
    // Typed into what has the focus, as a person does.
    ASSERT_TRUE(waitFor([&] { return QApplication::focusWidget() == till.field; }));
    QTest::keyClicks(QApplication::focusWidget(), u"01"_s);
    EXPECT_EQ(till.field->text(), u"01"_s);
}

TEST_F(ActivationHandBack, APanelFlashedOverAModalWindowGivesTheKeysBackToTheModalWindow)
{
    FieldWindow menu;
    ASSERT_TRUE(menu.showActive());
    // A question the menu asks, answered in its own loop.
    QDialog question(&menu.window);
    auto* answer = new QLineEdit(&question);
    (new QVBoxLayout(&question))->addWidget(answer);
    QDialog panel;
    Activations panelActivated(&panel);
    bool handedBack = false;
    QString typed;
    QMetaObject::invokeMethod(
        &question,
        [&] {
            if (waitFor([&] { return QApplication::activeWindow() == &question; })) {
                answer->setFocus();
                flashPanel(panel);
                handedBack = waitFor([&] { return panelActivated.count > 0; })
                    && waitFor([&] { return QApplication::activeWindow() == &question && QApplication::focusWidget() == answer; });
                if (handedBack)
                    QTest::keyClicks(QApplication::focusWidget(), u"7,33"_s);
                typed = answer->text();
            }
            question.reject();
        },
        Qt::QueuedConnection);
    question.exec();
    EXPECT_TRUE(handedBack) << (QApplication::activeWindow() ? QApplication::activeWindow()->metaObject()->className() : "none");
    EXPECT_EQ(typed, u"7,33"_s);
}

TEST_F(ActivationHandBack, AWindowShownAfterThePanelKeepsItsActivation)
{
    FieldWindow till;
    ASSERT_TRUE(till.showActive());
    Activations tillActivated(&till.window);
    QDialog panel;
    Activations panelActivated(&panel);
    FieldWindow question;
    Activations questionActivated(&question.window);
    flashPanel(panel);
    // A window of the program's own, shown before the panel's activation came.
    question.window.show();
    ASSERT_TRUE(waitFor([&] { return panelActivated.count > 0 && QApplication::activeWindow() == &question.window; }));
    // A window shown now is activated after any activation the panel's was
    // handed on to: none went to the till.
    QWidget later;
    Activations laterActivated(&later);
    later.show();
    ASSERT_TRUE(waitFor([&] { return laterActivated.count > 0; }));
    EXPECT_EQ(tillActivated.count, 0);
    EXPECT_EQ(questionActivated.count, 1);
}

} // namespace
