// The desk calculator, driven by typed keys and by its buttons.
#include "fixtures.h"
#include "shell/components/calculadora.h"
#include "realhub.h"
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace testing_support;
using namespace shell;

namespace {

class Calculator : public ::testing::Test {
protected:
    TestProgramFolder folder;
    TFormDazivid hub{folder.path()};

    void TearDown() override
    {
        if (Calculadora)
            Calculadora->close();
        QTRY_VERIFY(!Calculadora);
    }

    // Opens a cleared calculator and types the keys ("\r" is Enter, "\b"
    // Backspace).
    TCalculadora* type(const QString& keys)
    {
        ShowCalculator(hub, QStringLiteral("N"));
        TCalculadora* c = Calculadora;
        for (QChar k : keys) {
            if (k == QLatin1Char('\r'))
                QTest::keyClick(c->Edit1, Qt::Key_Return);
            else if (k == QLatin1Char('\b'))
                QTest::keyClick(c->Edit1, Qt::Key_Backspace);
            else
                QTest::keyClicks(c->Edit1, QString(k));
        }
        return c;
    }
};

TEST_F(Calculator, FivePlusThreeShowsEightWithItsTape)
{
    TCalculadora* c = type(QStringLiteral("5+3\r"));
    EXPECT_EQ(c->display(), QStringLiteral("8,00"));
    EXPECT_EQ(c->tape(), (QStringList{QStringLiteral("   5"), QStringLiteral(" + 3"), QStringLiteral(" = 8,00"),
                                      QStringLiteral("   ")}));
}

TEST_F(Calculator, KeySequences)
{
    struct Case {
        const char* keys;
        const char* display;
    };
    const Case cases[] = {
        {"10-3=", "7,00"},
        {"6*7=", "42,00"},
        {"9/2=", "4,50"},
        {"200+10%", "220,00"},
        {"200-10%", "180,00"},
        {"200*10%", "20,00"},
        {"5+3+=", "16,00"},     // "=" after "+" adds the display once more
        {"5++3=", "8,00"},      // the same operator twice counts once
        {"5+3=*2=", "16,00"},   // after "=", "*" only changes the operation
        {"1,5,5+0=", "1,55"},   // a second comma is refused
        {"2.5+2.5=", "5,00"},   // a typed point is a comma
        {"5a+b3=", "8,00"},     // letters change nothing
        {"1234,5+0=", "1.234,50"},
        {"12\b", "1"},
        {"1\b", "1"},           // one character always stays
        {"5/0=", "Erro"},
    };
    for (const Case& k : cases) {
        TCalculadora* c = type(QString::fromUtf8(k.keys));
        EXPECT_EQ(c->display(), QString::fromUtf8(k.display)) << k.keys;
        c->close();
        QTRY_VERIFY(!Calculadora);
    }
}

TEST_F(Calculator, ButtonsAndTheRememberedPlace)
{
    ShowCalculator(hub, QStringLiteral("N"));
    TCalculadora* c = Calculadora;
    auto key = [c](const char* hint) {
        for (QToolButton* b : c->keys)
            if (b->toolTip() == QLatin1String(hint))
                return b;
        return static_cast<QToolButton*>(nullptr);
    };
    for (const char* k : {"7", ",", ",", "5", "*", "2", "="})
        QTest::mouseClick(key(k), Qt::LeftButton);
    EXPECT_EQ(c->display(), QStringLiteral("15,00"));
    QTest::mouseClick(c->HpMaisMenos, Qt::LeftButton);
    EXPECT_EQ(c->display(), QStringLiteral("-15,00"));
    QTest::mouseClick(c->HpClear, Qt::LeftButton);
    EXPECT_EQ(c->display(), QStringLiteral("0"));
    EXPECT_TRUE(c->tape().isEmpty());

    c->move(123, 77);
    const QPoint place = c->pos();
    QTest::mouseClick(c->HpOff, Qt::LeftButton);
    QTRY_VERIFY(!Calculadora);
    ShowCalculator(hub, QStringLiteral("N"));
    ASSERT_NE(Calculadora, nullptr);
    EXPECT_EQ(Calculadora->pos(), place);
}

} // namespace
