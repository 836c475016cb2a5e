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

// The window is left for another one and comes back, as a message box or
// a panel of the program takes it for a moment (`meanwhile` done then).
void leaveAndReturn(QWidget* window, const std::function<void()>& meanwhile = {})
{
    QDialog other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    if (meanwhile)
        meanwhile();
    other.close();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
}

TEST_F(FieldRule, AProposedValueIsTypedOverHoweverTheFieldIsEnteredOrComeBackTo)
{
    const std::pair<const char*, std::function<void()>> entries[] = {
        {"Tab", [this] { QTest::keyClick(first, Qt::Key_Tab); }},
        {"Shift+Tab", [this] { cep->setFocus(); QTest::keyClick(cep, Qt::Key_Backtab); }},
        {"click", [this] { clickEnd(slices); }},
        {"program", [this] { slices->setFocus(); }},
        // Typed in an earlier entry, proposed again by the program.
        {"window back after an earlier entry was typed",
         [this] {
             slices->setFocus();
             QTest::keyClicks(slices, u"3"_s);
             first->setFocus();
             slices->setText(u"1"_s);
             slices->setFocus();
             leaveAndReturn(&window);
         }},
        // Typed in an earlier entry, moved to by the program while its
        // window is at the back.
        {"moved to while the window is at the back",
         [this] {
             slices->setFocus();
             QTest::keyClicks(slices, u"3"_s);
             first->setFocus();
             slices->setText(u"1"_s);
             leaveAndReturn(&window, [this] { slices->setFocus(); });
         }},
        // The window brought back by a click in the field it had left in.
        {"a click that brings the window back",
         [this] {
             QTest::keyClick(first, Qt::Key_Tab);
             leaveAndReturn(&window);
             clickEnd(slices);
         }},
        // The program writes the same value again once the field is entered.
        {"the same value written again",
         [this] {
             slices->setFocus();
             slices->setText(u"1"_s);
         }},
        {"the same value written again, then the window back",
         [this] {
             QTest::keyClick(first, Qt::Key_Tab);
             slices->setText(u"1"_s);
             leaveAndReturn(&window);
         }},
    };
    for (const auto& [how, enter] : entries) {
        SCOPED_TRACE(how);
        first->setFocus();
        slices->setText(u"1"_s);
        enter();
        ASSERT_TRUE(slices->hasFocus());
        QTest::keyClicks(slices, u"2"_s);
        EXPECT_EQ(slices->text(), u"2"_s);
    }
}

TEST_F(FieldRule, WhatThePersonTypedOrWhereTheyPutTheCursorStaysWhenTheWindowComesBack)
{
    QTest::keyClick(first, Qt::Key_Tab);
    QTest::keyClicks(slices, u"2"_s);
    leaveAndReturn(&window);
    QTest::keyClicks(slices, u"5"_s);
    EXPECT_EQ(slices->text(), u"25"_s);
    // So does a click that brings the window back: it places the cursor.
    leaveAndReturn(&window);
    clickAt(slices, QPoint(2, slices->height() / 2));
    QTest::keyClicks(slices, u"1"_s);
    EXPECT_EQ(slices->text(), u"125"_s);
    // A cursor the person moves takes the next key where it is.
    first->setFocus();
    slices->setText(u"1"_s);
    QTest::keyClick(first, Qt::Key_Tab);
    QTest::keyClick(slices, Qt::Key_End);
    QTest::keyClicks(slices, u"0"_s);
    EXPECT_EQ(slices->text(), u"10"_s);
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
    // Entered by the program's move (its page shown), then clicked.
    cep->clear();
    first->setFocus();
    cep->setFocus();
    clickAt(cep, QPoint(cep->width() / 2, cep->height() / 2));
    QTest::keyClicks(cep, u"13010100"_s);
    EXPECT_EQ(cep->text(), u"13010-100"_s);
    // Filled, it is typed over whole.
    first->setFocus();
    clickEnd(cep);
    QTest::keyClicks(cep, u"01310200"_s);
    EXPECT_EQ(cep->text(), u"01310-200"_s);
}

// The window stands behind another (a report, the window that opened it)
// and no window manager activates it at the click: the click enters the
// field all the same.
TEST_F(FieldRule, AClickIntoAWindowThatIsNotTheActiveOneEntersTheField)
{
    QDialog other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    ASSERT_FALSE(window.isActiveWindow());
    clickEnd(slices);
    QTest::keyClicks(slices, u"8"_s);
    EXPECT_EQ(slices->text(), u"8"_s);
    // The second click places the cursor.
    clickAt(slices, QPoint(2, slices->height() / 2));
    QTest::keyClicks(slices, u"1"_s);
    EXPECT_EQ(slices->text(), u"18"_s);
    clickAt(cep, QPoint(cep->width() / 2, cep->height() / 2));
    QTest::keyClicks(cep, u"13010100"_s);
    EXPECT_EQ(cep->text(), u"13010-100"_s);
    // Brought to the front again, what was typed stays and takes the next
    // key where the cursor is.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::keyClicks(cep, u"9"_s);
    EXPECT_EQ(cep->text(), u"13010-100"_s);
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
TEST(EscButton, AButtonWhoseCaptionNamesEscIsTheWindowsEscButton)
{
    const std::pair<const char*, bool> captions[] = {
        {"Esc", true},         {"&Esc", true},        {"Sair ( Esc )", true}, {"(Esc) Saída", true},
        {"Esc - Sair", true},  {"Escolher", false},   {"Escala", false},      {"Sair", false},
        {"Tecle Esc para sair da venda", false},
    };
    for (const auto& [caption, isEsc] : captions) {
        QWidget window;
        auto* rows = new QVBoxLayout(&window);
        auto* field = new QLineEdit(&window);
        auto* button = new QPushButton(QString::fromUtf8(caption), &window);
        rows->addWidget(field);
        rows->addWidget(button);
        window.show();
        EXPECT_EQ(ui::escButtonOf(&window, field) == button, isEsc) << caption;
    }
}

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
