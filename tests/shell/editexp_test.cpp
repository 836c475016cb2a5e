// The expression edit box: its grammar, its error codes, variables and the
// formatted value.
#include "fixtures.h"
#include "shell/dialogs/editexp.h"
#include <QTableWidget>
#include <cmath>
#include <numbers>
#include <gtest/gtest.h>

namespace {

struct ExpressionCase {
    const char* text;
    double value;
    int error;
};

TEST(EditExp, ExpressionsGiveTheirValuesAndErrorCodes)
{
    const double pi = std::numbers::pi;
    const ExpressionCase cases[] = {
        // precedence, association, brackets and implicit products
        {"2+3*4", 14, 0},
        {"(2+3)*4", 20, 0},
        {"[2+3]*{4}", 20, 0},
        {"(2+3)4", 20, 0},
        {"(2+3) 4", 20, 0},
        {"[2+3]{4}", 0, 2},
        {"2(3)", 0, 2},
        {"2^3^2", 64, 0},
        {"10-4-3", 3, 0},
        {"64/4/2", 8, 0},
        {"-2^2", -4, 0},
        {"3*-2^2", 12, 0},
        {"+5-2", 3, 0},
        {"2PI", 2 * pi, 0},
        {"2pi", 2 * pi, 0},
        {"2SIN(1)", 2 * std::sin(1.0), 0},
        {"2EXP(1)", 2 * std::exp(1.0), 0},
        // numbers
        {"1E5", 100000, 0},
        {"1.5E-2", 0.015, 0},
        {".5", 0.5, 0},
        {"1 000", 1000, 0},
        {"2E", 0, 4},
        {"2EA", 0, 4},
        {".", 0, 4},
        {"2,5", 0, 1},
        {"2$", 0, 1},
        // factorials
        {"5!", 120, 0},
        {"0!", 1, 0},
        {"3!!", 720, 0},
        {"FACT(2.5)", 0, 6},
        {"FACT(33)", 0, 7},
        {"(-1)!", 0, 6},
        {"SIN3!", 0, 6},
        {"SQRT(16)!", 24, 0},
        // functions, their names and their domains
        {"SQRTSQRT16", 2, 0},
        {"SQR3", 9, 0},
        {"SQRT(-4)", 0, 8},
        {"LNG(0)", 0, 7},
        {"LOG(-1)", 0, 8},
        {"LOG(1000)", 3, 0},
        {"EXP(85)", 0, 7},
        {"EXP(-90)", 0, 0},
        {"SINH(0)", 0, 0},
        {"COSH(0)", 1, 0},
        {"SINH(86)", 0, 7},
        {"CSCH(0)", 0, 9},
        {"COTH(0)", 0, 9},
        {"ABS(-3)", 3, 0},
        {"ASIN(1)", pi / 2, 0},
        {"ASIN(2)", 0, 8},
        {"ACOS(-1)", pi, 0},
        {"ACOS(0)", pi / 2, 0},
        {"ACOS(-0.5)", std::acos(-0.5), 0},
        {"ATAN(1)*4", pi, 0},
        {"CSC(0)", 0, 9},
        {"COT(0)", 0, 9},
        {"abc", 0, 5},
        {"X", 0, 5},
        // arithmetic limits
        {"1/0", 0, 9},
        {"1/0+5", 0, 9},
        {"0^2", 0, 8},
        {"(-2)^3", -8, 0},
        {"(-2)^2", 4, 0},
        {"(-8)^(1/3)", 0, 8},
        {"9E36*10", 0, 7},
        {"9E36+9E36", 0, 7},
        {"10^37", 0, 7},
        // structure
        {"(1+2", 0, 3},
        {"1+2)", 0, 2},
        {"", 0, 2},
        {"*2", 0, 2},
    };
    for (const ExpressionCase& c : cases) {
        const shell::ExpressionResult r = shell::ParseExpression(QString::fromUtf8(c.text));
        EXPECT_EQ(r.error, c.error) << c.text;
        EXPECT_NEAR(r.value, c.value, 1e-9 * std::max(1.0, std::fabs(c.value))) << c.text;
        if (c.error == 0)
            EXPECT_EQ(r.position, 0) << c.text;
        else
            EXPECT_GT(r.position, 0) << c.text;
    }
}

TEST(EditExp, ErrorPositionsPointAtTheFault)
{
    // Syntax faults: the current position; arithmetic faults: the one before.
    EXPECT_EQ(shell::ParseExpression(QStringLiteral("2$")).position, 2);
    EXPECT_EQ(shell::ParseExpression(QStringLiteral("1+2)")).position, 4);
    EXPECT_EQ(shell::ParseExpression(QStringLiteral("(1+2")).position, 5);
    EXPECT_EQ(shell::ParseExpression(QStringLiteral("1/0")).position, 3);
}

TEST(EditExp, TheEditBoxEvaluatesItsTextWithVariablesAndMask)
{
    shell::TEditExp edit;
    EXPECT_EQ(edit.lastError(), 0);

    edit.setText(QStringLiteral("25/2"));
    EXPECT_EQ(edit.GetFormattedValue(), QStringLiteral("12,5"));
    edit.Mask = QStringLiteral("#,##0.00");
    edit.setText(QStringLiteral("1234.5*1000"));
    EXPECT_EQ(edit.GetFormattedValue(), QStringLiteral("1.234.500,00"));
    edit.setText(QStringLiteral("1/0"));
    EXPECT_EQ(edit.GetFormattedValue(), QStringLiteral("0,00"));
    EXPECT_EQ(edit.lastError(), 9);
    EXPECT_EQ(edit.lastValue(), 0);
    edit.Mask.clear();
    edit.setText(QString());
    EXPECT_EQ(edit.GetFormattedValue(), QStringLiteral("0"));
    EXPECT_EQ(edit.lastError(), 2);

    // Variables: row 0 is the header, names in column 1, values in column 2,
    // up to the first row without a name.
    QTableWidget grid(4, 3);
    auto set = [&](int row, int column, const QString& text) { grid.setItem(row, column, new QTableWidgetItem(text)); };
    set(1, 1, QStringLiteral("name"));
    set(1, 2, QStringLiteral("10"));
    set(2, 1, QStringLiteral("SELF"));
    set(2, 2, QStringLiteral("[SELF]"));
    set(3, 1, QStringLiteral("LATE"));
    set(3, 2, QStringLiteral("1"));
    edit.VarGrid = &grid;
    edit.setText(QStringLiteral("[name]*2+[NAME]"));
    edit.Evaluate();
    EXPECT_EQ(edit.lastError(), 5) << "UseVar is off";
    edit.UseVar = true;
    EXPECT_EQ(edit.GetFormattedValue(), QStringLiteral("30"));

    // A value naming its own variable ends; a row after an empty name is
    // never read.
    edit.setText(QStringLiteral("[self]"));
    edit.Evaluate();
    EXPECT_EQ(edit.workingText(), QStringLiteral("[SELF]"));
    grid.setItem(2, 1, nullptr);
    edit.setText(QStringLiteral("[LATE]"));
    edit.Evaluate();
    EXPECT_EQ(edit.lastError(), 5);
}

TEST(EditExp, FormatPictures)
{
    struct Picture {
        const char* picture;
        double value;
        const char* text;
    };
    const Picture cases[] = {
        {"#,##0.00", 1234.567, "1.234,57"},
        {"#,##0.00", -1234.5, "-1.234,50"},
        {"#,##0.00", 0, "0,00"},
        {"0.000", 2.5, "2,500"},
        {"0.0#", 2.5, "2,5"},
        {"0.0#", 2.567, "2,57"},
        {"000", 7, "007"},
        {"R$ #,##0.00", 10, "R$ 10,00"},
    };
    for (const Picture& c : cases)
        EXPECT_EQ(shell::FormatFloatPicture(QString::fromUtf8(c.picture), c.value), QString::fromUtf8(c.text)) << c.picture;
}

} // namespace
