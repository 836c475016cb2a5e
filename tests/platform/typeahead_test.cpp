// A window that opens by itself (a message box) and the keys typed before
// it showed: they do not answer it, and they reach the field they were
// typed into once it has closed; a key held down as it shows does not
// answer it either.
#include "fixtures.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/typeahead.h"
#include "waitfor.h"
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>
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

// Keys typed ahead into a window that is gone once the box over it closes
// (its answer closed the window) reach no other window's field.
TEST_F(TypeAhead, KeysTypedIntoAWindowGoneSinceReachNoOtherWindow)
{
    auto* gone = new QWidget;
    auto* goneField = new QLineEdit(gone);
    (new QVBoxLayout(gone))->addWidget(goneField);
    gone->show();
    gone->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(gone));
    goneField->setFocus();
    BoxOnEnter rule(goneField);
    bool held = false;
    OnShown<ui::TDisplayZivara> box([&](ui::TDisplayZivara* shown) {
        for (const QChar c : u"45"_s) {
            const int key = int(Qt::Key_0) + c.digitValue();
            QCoreApplication::postEvent(gone->windowHandle(), new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, QString(c)));
            QCoreApplication::postEvent(gone->windowHandle(), new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, QString(c)));
        }
        held = waitFor([] { return ui::typedAheadHeld(); });
        QTest::keyClick(shown->focusWidget() ? shown->focusWidget() : shown, Qt::Key_Return);
    });
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, u"\r"_s);
    QApplication::sendEvent(goneField, &press);
    ASSERT_TRUE(held);
    // The box's answer closes the window the keys were typed into, before
    // they are given out.
    delete gone;
    field->clear();
    window.activateWindow();
    field->setFocus();
    ASSERT_TRUE(waitFor([] { return !ui::typedAheadHeld(); }));
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QCoreApplication::processEvents();
    EXPECT_EQ(field->text(), QString());
}

// A window shown beside what the person does (a message's pop-up over the
// login, or over a mail being typed) takes its activation for a moment at
// most, also on a platform that gives every window shown the activation:
// the modal window, or the window active before, has it back, and the keys
// typed reach its field. Also when the pop-up hides again before its
// activation arrives, or closes once it has it.
TEST_F(TypeAhead, AWindowShownBesideLeavesTheKeysWhereThePersonTypes)
{
    enum class Then { StaysOpen, HidesAtOnce, Closes };
    for (const bool overLogin : {true, false})
        for (const Then then : {Then::StaysOpen, Then::HidesAtOnce, Then::Closes}) {
            SCOPED_TRACE(testing::Message() << (overLogin ? "over the login, " : "over a window, ") << int(then));
            QPointer<QWidget> popup(new QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus));
            popup->setAttribute(Qt::WA_DeleteOnClose);
            popup->resize(200, 80);
            bool moved = false;
            const QMetaObject::Connection taken = QObject::connect(qApp, &QGuiApplication::focusWindowChanged, [&](QWindow* w) {
                if (w && popup && w == popup->windowHandle())
                    moved = true;
            });
            QDialog login;
            auto* password = new QLineEdit(&login);
            (new QVBoxLayout(&login))->addWidget(password);
            QWidget* keysWindow = overLogin ? static_cast<QWidget*>(&login) : &window;
            QLineEdit* keysField = overLogin ? password : field;
            keysField->clear();
            bool backToIt = false;
            QString typed;
            const auto popUp = [&] {
                if (!QTest::qWaitForWindowActive(keysWindow))
                    return;
                ui::showBeside(popup);
                if (then == Then::HidesAtOnce)
                    popup->hide();
                if (then == Then::Closes && waitFor([&] { return moved; }))
                    popup->close();
                // The platform's activation of the pop-up (or its end) has
                // come, and the window typed into has it again.
                backToIt = waitFor([&] { return moved && QApplication::activeWindow() == keysWindow; });
                if (QWidget* keys = QApplication::focusWidget())
                    QTest::keyClicks(keys, u"segredo1"_s);
                typed = keysField->text();
            };
            if (overLogin) {
                OnShown<QDialog> asked([&](QDialog* shown) {
                    if (shown != &login)
                        return;
                    QMetaObject::invokeMethod(
                        &login,
                        [&] {
                            popUp();
                            login.reject();
                        },
                        Qt::QueuedConnection);
                });
                login.exec();
            } else {
                // The window typed into, active again after the login's turn.
                window.activateWindow();
                field->setFocus();
                popUp();
            }
            QObject::disconnect(taken);
            delete popup;
            EXPECT_TRUE(backToIt);
            EXPECT_EQ(typed, u"segredo1"_s);
        }
}

} // namespace
