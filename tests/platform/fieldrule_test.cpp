// Every field takes what a person types: the value it proposes is replaced,
// a second click places the cursor, an empty masked field fills from its
// first blank, the edit keys work whatever the screen filters, and the wheel
// turns only the list the user is in.
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QPushButton>
#include <memory>
#include "platform/ui/screen.h"
#include <QKeyEvent>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <functional>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A screen that takes every Ctrl key for itself, as a register's keys do.
class SwallowsCtrlKeys : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject*, QEvent* event) override
    {
        return event->type() == QEvent::KeyPress
            && static_cast<QKeyEvent*>(event)->modifiers() == Qt::ControlModifier;
    }
};

class FieldRule : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto* box = new QVBoxLayout(&window);
        first = new QLineEdit(&window);
        slices = new QLineEdit(u"1"_s, &window);
        cep = new QLineEdit(&window);
        cep->setInputMask(u"99999-999;_"_s);
        till = new QComboBox(&window);
        till->addItems({u"A1"_s, u"B2"_s, u"C3"_s});
        city = new QComboBox(&window);
        city->setEditable(true);
        city->setEditText(u"SÃO PAULO"_s);
        count = new QSpinBox(&window);
        count->setValue(12);
        for (QWidget* w : std::initializer_list<QWidget*>{first, slices, cep, till, city, count})
            box->addWidget(w);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        first->setFocus();
    }

    static void clickAt(QWidget* w, QPoint at) { QTest::mouseClick(w, Qt::LeftButton, {}, at); }
    static void clickEnd(QLineEdit* e) { clickAt(e, QPoint(e->width() - 4, e->height() / 2)); }

    QDialog window;
    QLineEdit* first = nullptr;
    QLineEdit* slices = nullptr;
    QLineEdit* cep = nullptr;
    QComboBox* till = nullptr;
    QComboBox* city = nullptr;
    QSpinBox* count = nullptr;
};

TEST_F(FieldRule, WhatIsTypedReplacesTheProposedValueHoweverTheFieldIsEntered)
{
    const std::pair<const char*, std::function<void(QLineEdit*)>> entries[] = {
        {"Tab", [this](QLineEdit*) { QTest::keyClick(first, Qt::Key_Tab); }},
        {"click", [](QLineEdit* e) { clickEnd(e); }},
        {"program", [](QLineEdit* e) { e->setFocus(); }},
    };
    for (const auto& [how, enter] : entries) {
        first->setFocus();
        slices->setText(u"1"_s);
        enter(slices);
        ASSERT_TRUE(slices->hasFocus()) << how;
        QTest::keyClicks(slices, u"8"_s);
        EXPECT_EQ(slices->text(), u"8"_s) << how;
    }
}

TEST_F(FieldRule, AValueTheProgramPutsInTheFieldJustEnteredIsTypedOverToo)
{
    // Entered, then filled by the program before a key: typed over.
    QTest::keyClick(first, Qt::Key_Tab);
    ASSERT_TRUE(slices->hasFocus());
    slices->setText(u"86,90"_s);
    QTest::keyClicks(slices, u"70"_s);
    EXPECT_EQ(slices->text(), u"70"_s);
    // Once the user has typed, what the program writes stands as written
    // and the next key goes on after it.
    slices->setText(u"70,00"_s);
    QTest::keyClicks(slices, u"5"_s);
    EXPECT_EQ(slices->text(), u"70,005"_s);
}

TEST_F(FieldRule, TheSecondClickPlacesTheCursor)
{
    slices->setText(u"SÃO PAULO"_s);
    clickEnd(slices);
    EXPECT_EQ(slices->selectedText(), u"SÃO PAULO"_s);
    clickAt(slices, QPoint(2, slices->height() / 2));
    QTest::keyClicks(slices, u"X"_s);
    EXPECT_EQ(slices->text(), u"XSÃO PAULO"_s);
}

TEST_F(FieldRule, AnEmptyMaskedFieldFillsFromItsFirstBlankWhereverClicked)
{
    clickEnd(cep);
    QTest::keyClicks(cep, u"13010100"_s);
    EXPECT_EQ(cep->text(), u"13010-100"_s);
    // Filled, it is typed over whole.
    first->setFocus();
    clickEnd(cep);
    QTest::keyClicks(cep, u"01310200"_s);
    EXPECT_EQ(cep->text(), u"01310-200"_s);
}

TEST_F(FieldRule, NumbersAndEditableListsAreTypedOverToo)
{
    clickAt(city->lineEdit(), QPoint(6, city->height() / 2));
    QTest::keyClicks(city, u"CAMPINAS"_s);
    EXPECT_EQ(city->currentText(), u"CAMPINAS"_s);
    QTest::keyClick(city, Qt::Key_Tab);
    ASSERT_TRUE(count->hasFocus());
    QTest::keyClicks(count, u"7"_s);
    EXPECT_EQ(count->value(), 7);
}

TEST_F(FieldRule, TheEditKeysWorkWhateverTheScreenTakes)
{
    SwallowsCtrlKeys screenKeys;
    slices->installEventFilter(&screenKeys);
    slices->setText(u"Produto"_s);
    slices->setFocus();
    slices->setCursorPosition(3);
    QTest::keyClick(slices, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(slices, u"Servi"_s);
    QTest::sendKeyEvent(QTest::Click, slices, Qt::Key_unknown, u"ç"_s, Qt::NoModifier);
    QTest::keyClicks(slices, u"o"_s);
    EXPECT_EQ(slices->text(), u"Serviço"_s);
    QTest::keyClick(slices, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(slices, Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(slices, Qt::Key_End);
    QTest::keyClick(slices, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(slices->text(), u"ServiçoServiço"_s);
    QTest::keyClick(slices, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(slices->text(), u"Serviço"_s);
    QTest::keyClick(slices, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(slices, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(slices->text(), QString());
    EXPECT_EQ(QApplication::clipboard()->text(), u"Serviço"_s);
    // Other Ctrl keys stay the screen's.
    QTest::keyClicks(slices, u"b"_s, Qt::ControlModifier);
    EXPECT_EQ(slices->text(), QString());
}

TEST_F(FieldRule, TheWheelTurnsOnlyTheListTheUserIsIn)
{
    const auto wheel = [](QWidget* over) {
        const QPointF at(over->width() / 2.0, over->height() / 2.0);
        QWheelEvent turn(at, over->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                         Qt::NoScrollPhase, false);
        QApplication::sendEvent(over, &turn);
    };
    wheel(till);
    wheel(count);
    EXPECT_EQ(till->currentText(), u"A1"_s);
    EXPECT_EQ(count->value(), 12);
    till->setFocus();
    wheel(till);
    EXPECT_EQ(till->currentText(), u"B2"_s);
}

} // namespace

namespace {

// Esc does what the window's "Esc" button does: a panel's own while the
// focus is in the panel, else the window's; in a screen and in any window.
TEST(EscButton, EscClicksTheEscButtonNearestTheFocus)
{
    for (const bool screen : {true, false}) {
        SCOPED_TRACE(screen ? "screen" : "window");
        std::unique_ptr<QWidget> window(screen ? new ui::Screen : new QWidget);
        auto* rows = new QVBoxLayout(window.get());
        auto* field = new QLineEdit(window.get());
        auto* leave = new QPushButton(u"Esc"_s, window.get());
        auto* panel = new QFrame(window.get());
        auto* panelField = new QLineEdit(panel);
        auto* panelEsc = new QPushButton(u"&Esc"_s, panel);
        auto* inPanel = new QVBoxLayout(panel);
        inPanel->addWidget(panelField);
        inPanel->addWidget(panelEsc);
        for (QWidget* w : std::initializer_list<QWidget*>{field, leave, panel})
            rows->addWidget(w);
        int left = 0, panelLeft = 0;
        QObject::connect(leave, &QPushButton::clicked, [&] { ++left; });
        QObject::connect(panelEsc, &QPushButton::clicked, [&] { ++panelLeft; });
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        panelField->setFocus();
        QTest::keyClick(panelField, Qt::Key_Escape);
        EXPECT_EQ(panelLeft, 1);
        EXPECT_EQ(left, 0);
        panel->hide();
        field->setFocus();
        QTest::keyClick(field, Qt::Key_Escape);
        EXPECT_EQ(left, 1);
        EXPECT_EQ(panelLeft, 1);
    }
}

} // namespace
