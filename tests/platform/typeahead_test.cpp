// A window that opens by itself (a message box) and the keys typed before
// it showed: they do not answer it, and they reach the field they were
// typed into once it has closed; a key held down as it shows does not
// answer it either.
#include "fixtures.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/typeahead.h"
#include "waitfor.h"
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using testing_support::OnShown;
using testing_support::waitFor;

namespace {

// A field whose Enter shows a box, as a screen's rule or the printer's
// restart notice does.
class BoxOnEnter : public QObject {
public:
    explicit BoxOnEnter(QLineEdit* field) { field->installEventFilter(this); }
    int asked = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->key() != Qt::Key_Return
            || static_cast<QKeyEvent*>(event)->isAutoRepeat())
            return false;
        ++asked;
        ui::ShowMessageBox(u"Reinicie o sistema. Tecle (Enter)."_s, u"Atenção"_s);
        return true;
    }
};

class TypeAhead : public ::testing::Test {
protected:
    void SetUp() override
    {
        scripted_ = ui::MessageBoxScript::active();
        ui::MessageBoxScript::setActive(false);
        field = new QLineEdit(&window);
        (new QVBoxLayout(&window))->addWidget(field);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        field->setFocus();
    }
    void TearDown() override { ui::MessageBoxScript::setActive(scripted_); }

    // Keys queued for the window, as a window system holds them for the
    // window they were typed into.
    void queue(const QString& keys, bool repeated = false)
    {
        for (const QChar c : keys) {
            const int key = c == u'\r' ? int(Qt::Key_Return) : int(Qt::Key_0) + c.digitValue();
            QCoreApplication::postEvent(window.windowHandle(), new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, QString(c), repeated));
            QCoreApplication::postEvent(window.windowHandle(), new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, QString(c), repeated));
        }
    }

    QWidget window;
    QLineEdit* field = nullptr;
    bool scripted_ = false;
};

TEST_F(TypeAhead, KeysTypedBeforeABoxShowsGoToTheFieldOnceItHasClosed)
{
    BoxOnEnter rule(field);
    bool answeredByItsOwnKey = false;
    OnShown<ui::TDisplayZivara> box([&](ui::TDisplayZivara* shown) {
        // What was typed ahead has not answered it.
        answeredByItsOwnKey = shown->isVisible();
        QTest::keyClick(shown->focusWidget() ? shown->focusWidget() : shown, Qt::Key_Return);
    });
    queue(u"1\r23"_s);
    ASSERT_TRUE(waitFor([&] { return field->text() == u"123"_s; })) << qPrintable(field->text());
    EXPECT_TRUE(answeredByItsOwnKey);
    EXPECT_EQ(rule.asked, 1);
    EXPECT_FALSE(ui::typedAheadHeld());
}

TEST_F(TypeAhead, AKeyHeldDownAsABoxShowsDoesNotAnswerIt)
{
    BoxOnEnter rule(field);
    bool stayed = false;
    OnShown<ui::TDisplayZivara> box([&](ui::TDisplayZivara* shown) {
        // The Enter that showed it repeats, then is let go.
        QWidget* at = shown->focusWidget() ? shown->focusWidget() : shown;
        for (int i = 0; i < 3; ++i) {
            QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, u"\r"_s, true);
            QApplication::sendEvent(at, &repeat);
        }
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, u"\r"_s);
        QApplication::sendEvent(at, &release);
        stayed = shown->isVisible();
        // A new Enter answers it.
        QTest::keyClick(at, Qt::Key_Return);
    });
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, u"\r"_s);
    QApplication::sendEvent(field, &press);
    EXPECT_TRUE(stayed);
    EXPECT_EQ(box.times, 1);
    EXPECT_EQ(rule.asked, 1);
}

} // namespace
