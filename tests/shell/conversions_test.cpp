/*
 * Pins down how typed text becomes numbers and dates, and how numbers and dates become display
 * text, SQL literals, Portuguese words and masked output. Some tests run against whatever settings
 * are current, while those on the fixture install a store of their own and write the decimals,
 * currency or country into it before calling a routine. Refusals are checked from two sides, the
 * exception thrown and the message box recorded, and that record is shared between tests, so it
 * has to be emptied around them. Table-driven loops stream the input into the failure message so
 * that a bad row can be told apart.
 */
#include "fixtures.h"
#include "qtvalues.h"
#include "platform/db/sqltext.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "shell/routines/conversions.h"
#include "shell/routines/settingmoments.h"
#include "shell/settings.h"
#include <gtest/gtest.h>
#include <cmath>
#include <limits>

using namespace shell;

namespace {

// A settings store of its own, made current: the store the routines read.
class ConversaoSettings : public ::testing::Test {
protected:
    // The routines take no settings argument, so the store has to be made current before a test
    // body calls one of them.
    void SetUp() override
    {
        // The record of boxes is reached through static calls, so boxes left by an earlier test
        // would otherwise be counted in this one.
        ui::MessageBoxScript::clear();
        makeSettingsCurrent(&settings);
        // The refusal messages open with this nickname, as in "ANA Valor está Incorreto", so the
        // exact text comparisons below depend on it.
        settings.setValue(QStringLiteral("ApelidoUsuario"), QStringLiteral("ANA"));
    }
    // The store is a member and is destroyed after this method returns, so it must stop being the
    // current one here, while it still exists.
    void TearDown() override
    {
        releaseCurrentSettings(&settings);
        ui::MessageBoxScript::clear();
    }
    // GoogleTest builds a new fixture object for each test, so a Decimais or currency written by
    // one test does not reach the next.
    Settings settings;
};

// ------------------------------------------------------------ reading numbers

// The working day and minute read from their settings' texts, a text read
// again after another giving its own value, a text no day gives none.
TEST(ConversaoDates, TheSettingsDayAndMinute)
{
    struct Case { const char* text; QDate day; };
    // 20/12/2026 comes back after 01/01/2027, and 01/01/2027 after two texts that give no day, so
    // a value held over from an earlier call would fail here.
    for (const Case& c : {Case{"20/12/2026", QDate(2026, 12, 20)}, Case{"01/01/2027", QDate(2027, 1, 1)},
                          Case{"20/12/2026", QDate(2026, 12, 20)}, Case{"31/02/2026", QDate()}, Case{"", QDate()},
                          Case{"01/01/2027", QDate(2027, 1, 1)}})
        EXPECT_EQ(dayOfSetting(QString::fromLatin1(c.text)), c.day) << c.text;
    EXPECT_EQ(minuteOfSetting(QStringLiteral("20/12/2026 03:08")), QDateTime(QDate(2026, 12, 20), QTime(3, 8)));
    EXPECT_EQ(minuteOfSetting(QStringLiteral("20/12/2026 23:59")), QDateTime(QDate(2026, 12, 20), QTime(23, 59)));
    // A day without a time is not taken as midnight; the minute comes back invalid, and a caller
    // has to test for that.
    EXPECT_FALSE(minuteOfSetting(QStringLiteral("20/12/2026")).isValid());
}

// Points are dropped as thousands marks wherever they stand and the comma alone marks decimals, so
// "1.234,56" becomes 1234.56 but "12.5" becomes 125. ParseTypedAmount further down reads a lone
// point differently, so the two are not interchangeable.
TEST(ConversaoNumbers, ParseFloatTextTakesThousandsPointsAndADecimalComma)
{
    // Failures give 0 and not a partial value: "12,5x" is not 12.5, "1,2,3" has two commas, and
    // 1e400 is beyond a double. Spaces around the number are accepted, as in " -3,5 ", but the one
    // inside "1 234" is not.
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"1.234,56", 1234.56}, {"12,5", 12.5},        {"12.5", 125},  {"1.234.567,89", 1234567.89}, {"", 0},
        {"abc", 0},            {" -3,5 ", -3.5},      {"1,5E3", 1500}, {",5", 0.5},         {"12,5x", 0},
        {"1 234", 0},          {"1e400", 0},          {"1,2,3", 0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(ParseFloatText(QString::fromUtf8(c.text)), c.value) << c.text;
}

// A point, slash or asterisk can be taken out before reading, so "12/3" gives 123, but two
// different marks in "1.2/3" give 0. The comma is not among the marks dropped, hence 0 for "12,5"
// and even for "12,0".
TEST(ConversaoNumbers, ParseIntegerTextDropsOneMarkAndRefusesTheRest)
{
    // The last two rows sit on either side of the 64-bit limit: the largest value is read, and one
    // more gives 0 where a wrapped or clamped number might be expected.
    const struct {
        const char* text;
        qint64 value;
    } cases[] = {
        {"1.234", 1234}, {"12/3", 123},  {" 42 ", 42}, {"12,5", 0},   {"1/2", 12},
        {"12,0", 0},     {"1*2", 12},    {"-7", -7},   {"1.2/3", 0},  {"", 0},
        {"9223372036854775807", std::numeric_limits<qint64>::max()}, {"9223372036854775808", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseIntegerText(QString::fromUtf8(c.text)), c.value) << c.text;
}

TEST(ConversaoNumbers, PartsOfAnAmountText)
{
    // With a comma present the point is a thousands mark, so the whole part is 1234. In the next
    // check there is no comma, and the point itself ends the whole part, giving 12.
    EXPECT_EQ(ParseIntegerPart(QStringLiteral("1.234,56")), 1234);
    EXPECT_EQ(ParseIntegerPart(QStringLiteral("12.34")), 12);
    EXPECT_EQ(ParseIntegerPart(QStringLiteral("x")), 0);
    EXPECT_EQ(ParseDecimalPart(QStringLiteral("7")), 0);
    // The decimals come back as an integer, so the leading zero is lost: "05" gives 5. A caller
    // that needs hundredths cannot rely on the number alone.
    EXPECT_EQ(ParseDecimalPart(QStringLiteral("7,05")), 5);
    EXPECT_EQ(ParseDecimalPart(QStringLiteral("12,50")), 50);
    // At most three decimal digits are taken and the rest is cut, not rounded: 5678 gives 567,
    // where rounding would give 568.
    EXPECT_EQ(ParseDecimalPart(QStringLiteral("12,5678")), 567);
    EXPECT_EQ(ComputeCodeOrderKey(QStringLiteral("123")), 129);
    EXPECT_DOUBLE_EQ(PickFirstPositiveAmount(QStringLiteral("0"), QStringLiteral("2,5")), 2.5);
    // The order of the arguments decides, not the size: 1.5 is returned although 2.5 is larger.
    // The second text matters when the first is not positive, as in the check before.
    EXPECT_DOUBLE_EQ(PickFirstPositiveAmount(QStringLiteral("1,5"), QStringLiteral("2,5")), 1.5);
    EXPECT_DOUBLE_EQ(GetAbsoluteValue(-2.5), 2.5);
}

// ------------------------------------------------------------ writing numbers

TEST(ConversaoNumbers, GeneralAndSqlFormats)
{
    // The SQL form has a point for decimals and no thousands marks, the opposite of the display
    // form, because the server reads the point as the decimal mark.
    EXPECT_EQ(FormatSqlFloat(0), QStringLiteral("0"));
    EXPECT_EQ(FormatSqlFloat(1234.5), QStringLiteral("1234.5"));
    // The exponent has a capital E, no plus sign and no padding zeros, so 1.5e20 is 1.5E20 and a
    // millionth is 1E-6.
    EXPECT_EQ(FormatSqlFloat(1.5e20), QStringLiteral("1.5E20"));
    EXPECT_EQ(FormatSqlFloat(-0.000001), QStringLiteral("-1E-6"));
    EXPECT_EQ(FormatSqlFloat(0.1 + 0.2), QStringLiteral("0.3"));  // 15 significant digits
    // NaN has no numeric literal in SQL, so it is written as 0 and the statement still holds a
    // number.
    EXPECT_EQ(FormatSqlFloat(std::nan("")), QStringLiteral("0"));
    // Values of more digits than 15, a tie at the 15th and values too small
    // to carry all their binary digits are rounded from the value itself.
    EXPECT_EQ(FormatSqlFloat(3 * 1.1), QStringLiteral("3.3"));
    // This value has 16 digits. Keeping 15 leaves a final 5 to drop, a tie that goes up and turns
    // the last kept digit from 0 to 1; with 16 digits before the point it also needs the exponent
    // form.
    EXPECT_EQ(FormatSqlFloat(1000000000000005.0), QStringLiteral("1.00000000000001E15"));
    // Fifteen digits before the point still fit without an exponent. The half is rounded away from
    // zero, so the size grows from 345 to 346 at the end.
    EXPECT_EQ(FormatSqlFloat(-123456789012345.5), QStringLiteral("-123456789012346"));
    EXPECT_EQ(FormatSqlFloat(7.3713030335399493e-311), QStringLiteral("7.37130303353995E-311"));
    // 0.125 is exact in binary, so this is a true tie at the second decimal, and it goes up to 13.
    EXPECT_EQ(FormatNumberText(1234567890.125, 2), QStringLiteral("1.234.567.890,13"));
    // One ten-thousandth is still written out in full; one place smaller switches to the exponent
    // form. At the upper end the switch comes between 15 digits and 1E15.
    EXPECT_EQ(FormatGeneral(0.0001), QStringLiteral("0,0001"));
    EXPECT_EQ(FormatGeneral(0.00001), QStringLiteral("1E-5"));
    EXPECT_EQ(FormatGeneral(123456789012345.0), QStringLiteral("123456789012345"));
    EXPECT_EQ(FormatGeneral(1e15), QStringLiteral("1E15"));
    EXPECT_EQ(FormatNumberText(1234567.891, 2), QStringLiteral("1.234.567,89"));
    EXPECT_EQ(FormatNumberText(2.345, 2), QStringLiteral("2,35"));  // half away from zero, not binary noise
    // The value rounds to zero and must lose its sign as well, or the screen would show "-0,00".
    EXPECT_EQ(FormatNumberText(-0.001, 2), QStringLiteral("0,00"));
    // Rounding comes before the thousands marks are placed: 999.5 becomes 1000, which has a group
    // that 999 did not have.
    EXPECT_EQ(FormatNumberText(999.5, 0), QStringLiteral("1.000"));
    EXPECT_EQ(FormatMoneyText(1234.5), QStringLiteral("R$ 1.234,50"));
}

TEST(ConversaoNumbers, PaddedAndFixedWidthFields)
{
    EXPECT_EQ(FormatInteger(-42), QStringLiteral("-42"));
    EXPECT_EQ(FormatZeroPadded(5, 3), QStringLiteral("005"));
    // The sign counts towards the width, so -5 in three places has one padding zero and not two.
    EXPECT_EQ(FormatZeroPadded(-5, 3), QStringLiteral("-05"));
    // The width is a minimum. A longer number is written whole, so a fixed-width record can grow
    // past its column if the caller passes too large a value.
    EXPECT_EQ(FormatZeroPadded(123456, 3), QStringLiteral("123456"));
    // The whole part is padded on the left to 8 and the decimals on the right to 2, with no mark
    // between: 1234 gives 00001234 and 5 gives 50, ten characters in all.
    EXPECT_EQ(FormatFixedDigits(QStringLiteral("1.234,5"), 8, 2), QStringLiteral("0000123450"));
    // Without a comma no decimal places are appended: the result is 8 characters long, not 10, so
    // the total length depends on how the text was typed.
    EXPECT_EQ(FormatFixedDigits(QStringLiteral("1.234.567"), 8, 2), QStringLiteral("01234567"));
    // Neither width cuts anything: nine whole digits pass through a width of 4 and three decimals
    // through a width of 2.
    EXPECT_EQ(FormatFixedDigits(QStringLiteral("123456789,123"), 4, 2), QStringLiteral("123456789123"));
}

// ------------------------------------------------------------ rounding

TEST(ConversaoRounding, RoundsTheProgramsWayWithTheDefaultTwoDecimals)
{
    // The expected figures hold for two decimals, so the test stops here if the current store says
    // otherwise, before it reports misleading differences row by row.
    ASSERT_EQ(currentSettings().value(QStringLiteral("Decimais")), QStringLiteral("2"));
    // The figures match rounding in two steps, first one place beyond the wanted ones and then to
    // them. At two places 2.3445 goes to 2.345 and then 2.35, where a single rounding would give
    // 2.34; 2.3439 goes to 2.344 and then 2.34. Replacing this with one rounding call would change
    // cents.
    const struct {
        int kind;
        double value, rounded;
    } cases[] = {
        {2, 2.345, 2.35},        {2, 2.3445, 2.35},     {2, 2.3439, 2.34},       {2, 1234567.345, 1234567.35},
        // Large amounts keep their cents (a 10-digit limit lost them).
        {2, 123456789.125, 123456789.13}, {2, 98765432109.994, 98765432109.99},
        {3, 1.2345, 1.235},      {4, 0.12345, 0.1235},  {3, 1.235, 1.235},       {2, 0, 0},
        {2, 10.005, 10.01},      {2, 0.285, 0.29},
        // A negative amount rounds as its size does.
        {2, -2.345, -2.35},      {2, -2.3454, -2.35},   {2, -2.3439, -2.34},     {3, -1.2345, -1.235},
        {2, -10.005, -10.01},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(RoundByPrecision(c.kind, c.value), c.rounded) << c.kind << " " << c.value;
    // This routine is given no number of places; it takes them from the Decimais setting, which is
    // 2 here.
    EXPECT_DOUBLE_EQ(RoundToDecimals(2.345), 2.35);
}

TEST_F(ConversaoSettings, RoundingFollowsTheDecimalsSetting)
{
    // A setting of "0" switches rounding off instead of rounding to whole numbers: 2.3456 comes
    // back unchanged, even when the call itself asks for 3 or 4 places.
    settings.setValue(QStringLiteral("Decimais"), QStringLiteral("0"));
    EXPECT_DOUBLE_EQ(RoundToDecimals(2.3456), 2.3456);
    EXPECT_DOUBLE_EQ(RoundByPrecision(3, 2.3456), 2.3456);
    EXPECT_DOUBLE_EQ(RoundByPrecision(4, 2.34567), 2.34567);
    settings.setValue(QStringLiteral("Decimais"), QStringLiteral("3"));
    EXPECT_DOUBLE_EQ(RoundToDecimals(2.3456), 2.346);
    EXPECT_DOUBLE_EQ(TruncateToDecimals(2.3459), 2.345);
    settings.setValue(QStringLiteral("Decimais"), QStringLiteral("2"));
    // The same input gave 2.345 under a setting of 3, so the setting has to be read again on each
    // call and not kept from the first.
    EXPECT_DOUBLE_EQ(TruncateToDecimals(2.3459), 2.34);
}

TEST(ConversaoRounding, Truncation)
{
    EXPECT_DOUBLE_EQ(TruncateToDecimals(2.349), 2.34);
    // The cut goes towards zero, so a negative value gets smaller in size: -1.999 gives -1.99, not
    // -2.
    EXPECT_DOUBLE_EQ(TruncateToDecimals(-1.999), -1.99);
    EXPECT_DOUBLE_EQ(TruncateToDecimals(0.0009), 0);
    EXPECT_DOUBLE_EQ(TruncateToDecimals(-0.0009), 0);
    // A value too large to cut gives 0 and not itself. The largest whole number in the loop that
    // follows, with 15 digits, still comes through.
    EXPECT_DOUBLE_EQ(TruncateToDecimals(1e16), 0);
    // Whole numbers are compared exactly, without the tolerance of the other checks, because
    // cutting must not disturb them at all.
    for (const double whole : {40.0, -7.0, 999999999999999.0})
        EXPECT_EQ(TruncateToDecimals(whole), whole);
    // Minus zero compares equal to zero, so an ordinary comparison would miss it; the sign bit has
    // to be looked at directly.
    EXPECT_FALSE(std::signbit(TruncateToDecimals(-0.0)));
    EXPECT_DOUBLE_EQ(TruncateToDecimals(std::nan("")), 0);
    EXPECT_DOUBLE_EQ(TruncateToDecimals(0.29 * 100), 29);  // 28.999999999999996 in binary
    EXPECT_DOUBLE_EQ(TruncateToPlaces(2, 2.3449), 2.34);
    EXPECT_DOUBLE_EQ(TruncateToPlaces(2, 1234.5678), 1234.56);
    // Zero places cuts to the whole part here. It does not mean "leave the value alone", as a
    // Decimais of 0 does for RoundToDecimals.
    EXPECT_DOUBLE_EQ(TruncateToPlaces(0, 7.9), 7);
    // A figure whose place after the last is a 9 followed by 5 or more is
    // cut, not carried up: a weighed line of 1,005 kg at 9,95 is 9,99 on
    // the printer's coupon; 5,899 a litre for 10,339 L is 60,98.
    EXPECT_DOUBLE_EQ(TruncateToPlaces(2, 1.005 * 9.95), 9.99);
    // The product is 60.989761, so the third decimal is a 9 followed by a 7. A tolerance for
    // binary noise that is too generous would carry it up to 60.99.
    EXPECT_DOUBLE_EQ(TruncateToPlaces(2, 5.899 * 10.339), 60.98);
    // The product is 0.9995 and must be cut to 0.99, while 28.999999999999996 two checks below
    // must become 29. The allowance for noise has to lie between these two distances.
    EXPECT_DOUBLE_EQ(TruncateToPlaces(2, 0.5 * 1.999), 0.99);
    EXPECT_DOUBLE_EQ(TruncateToPlaces(2, -0.5 * 1.999), -0.99);
    EXPECT_DOUBLE_EQ(TruncateToPlaces(2, 0.29 * 100), 29);
    EXPECT_DOUBLE_EQ(TruncateToPlaces(2, 1.15 * 3), 3.45);  // 3.4499999999999997 in binary
    // The first argument picks the way and not just the places: 1 cuts to one decimal, so 2.456
    // gives 2.4 where rounding would give 2.5, and 2 rounds to two decimals, giving 2.46.
    EXPECT_DOUBLE_EQ(CutMoneyDecimals(1, 2.456), 2.4);
    EXPECT_DOUBLE_EQ(CutMoneyDecimals(2, 2.456), 2.46);
    EXPECT_DOUBLE_EQ(CutMoneyDecimals(1, -2.456), -2.4);
}

TEST(ConversaoRounding, MeasuresRoundUpToTheChargedSize)
{
    // The two result columns are steps of 0.1 and 0.05. 2.31 goes up to 2.4 and 2.35, and 2.05
    // moves to 2.1 in the first but already lies on a step of the second and stays.
    const struct {
        double value, tenths, twentieths;
    } cases[] = {
        {2.31, 2.4, 2.35}, {2.05, 2.1, 2.05}, {2.95, 3, 2.95}, {2.1, 2.1, 2.1},   {1.005, 1.005, 1.005},
        {0.1, 0.1, 0.1},   {1.05, 1.1, 1.05}, {0.005, 0.005, 0.005}, {2.005, 2.1, 2.05}, {2.51, 2.6, 2.55},
        {2.56, 2.6, 2.6},  {1.03, 1.1, 1.05}, {2.999, 3, 3},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(RoundUpToTenths(c.value), c.tenths) << c.value;
        EXPECT_DOUBLE_EQ(RoundUpToTwentieths(c.value), c.twentieths) << c.value;
    }
    EXPECT_DOUBLE_EQ(RoundUpToMultipleOfTen(123.45), 130);
    EXPECT_DOUBLE_EQ(RoundUpToMultipleOfTen(130), 130);
    EXPECT_DOUBLE_EQ(RoundUpToMultipleOfTen(0), 0);
    // Up means towards the larger number, not away from zero, so -15 goes to -10 and not -20.
    EXPECT_DOUBLE_EQ(RoundUpToMultipleOfTen(-15), -10);
    // Binary noise just above 30 must not count as being past the step, or this would charge 40.
    EXPECT_DOUBLE_EQ(RoundUpToMultipleOfTen(0.1 * 3 * 100), 30);  // 30.000000000000004
}

// The quotient is taken to three places and then adjusted by thousandths against price times
// quantity. For 1 at 0.30 it starts at 3.333, worth 0.9999, and rises to 3.334, worth 1.0002. For
// 10 at 99.99 it starts at 0.1, worth 9.999; 0.101 would be worth 10.09899, over a cent too much,
// so 0.1 stands.
TEST(ConversaoRounding, QuantityForAnAmountAtAPrice)
{
    const struct {
        double amount, price, quantity;
    } cases[] = {
        {10, 2.5, 4},          // exact
        {1, 0.30, 3.334},      // raised until the price reaches the amount
        {10, 99.99, 0.1},      // raising overshoots by a cent: lowered back
        {1, 7.77, 0.129},      // rounded quotient already reaches it
        {0.3, 0.1, 0.3 / 0.1}, // binary noise on an exact product
    };
    // The tolerance is far below the step of 0.001, so it absorbs binary noise but still catches a
    // quantity that is one thousandth off.
    for (const auto& c : cases)
        EXPECT_NEAR(DivideRoundUp3(c.amount, c.price), c.quantity, 1e-9) << c.amount << " / " << c.price;
    // A price of zero gives a quantity of 0, so the division that would yield infinity does not
    // reach the caller.
    EXPECT_DOUBLE_EQ(DivideRoundUp3(10, 0), 0);
}

// ------------------------------------------------------------ words

TEST(ConversaoWords, SpellAmountInBrazilianWords)
{
    // The REAL and REAIS wording holds while no currency word is set, so the test stops if the
    // current store brings one.
    ASSERT_TRUE(currentSettings().value(QStringLiteral("MoedaSingular")).isEmpty());
    // The currency takes DE after round millions or billions, as in DOIS MILHOES DE REAIS, but not
    // when thousands follow, as in 2001000. The sign is dropped, so -3 reads like 3, and an amount
    // that comes to no cents, such as 0.001, is a bare ZERO without a currency. The words carry no
    // accents.
    const struct {
        double value;
        const char* words;
    } cases[] = {
        {1, "UM REAL"},
        {1234.56, "UM MIL, DUZENTOS E TRINTA E QUATRO REAIS E CINQUENTA E SEIS CENTAVOS"},
        {1200, "UM MIL E DUZENTOS REAIS"},
        {2000000, "DOIS MILHOES DE REAIS"},
        {1000000, "UM MILHAO DE REAIS"},
        {1000000000, "UM BILHAO DE REAIS"},
        {3000000000.0, "TRES BILHOES DE REAIS"},
        {2001000, "DOIS MILHOES, UM MIL REAIS"},
        {0.01, "UM CENTAVO"},
        {0.5, "CINQUENTA CENTAVOS"},
        {101, "CENTO E UM REAIS"},
        {100, "CEM REAIS"},
        {115, "CENTO E QUINZE REAIS"},
        {2.01, "DOIS REAIS E UM CENTAVO"},
        {-3, "TRES REAIS"},
        {999.99, "NOVECENTOS E NOVENTA E NOVE REAIS E NOVENTA E NOVE CENTAVOS"},
        {0, "ZERO"},
        {0.001, "ZERO"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SpellAmount(c.value), QString::fromUtf8(c.words)) << c.value;
    // The argument is a group of exactly three digits in these checks. An all-zero group gives no
    // words, so the group can drop out of a longer amount.
    EXPECT_EQ(SpellHundreds(QStringLiteral("000")), QString());
    EXPECT_EQ(SpellHundreds(QStringLiteral("010")), QStringLiteral("DEZ"));
    EXPECT_EQ(SpellHundreds(QStringLiteral("021")), QStringLiteral("VINTE E UM"));
}

TEST_F(ConversaoSettings, SpellAmountUsesTheCountrysCurrencyWords)
{
    settings.setValue(QStringLiteral("MoedaSingular"), QStringLiteral("KANZA"));
    settings.setValue(QStringLiteral("MoedaPlural"), QStringLiteral("KANZAS"));
    EXPECT_EQ(SpellAmount(1), QStringLiteral("UM KANZA"));
    // A million takes the plural word with DE, although its own count is one; the singular goes
    // with an amount of 1.
    EXPECT_EQ(SpellAmount(1000000), QStringLiteral("UM MILHAO DE KANZAS"));
    // Both currency words are emptied first, so that the currency is taken from the country in the
    // next step and KANZA no longer applies.
    settings.setValue(QStringLiteral("MoedaSingular"), QString());
    settings.setValue(QStringLiteral("MoedaPlural"), QString());
    settings.setValue(QStringLiteral("GlobalPais"), QStringLiteral("JAPÃO"));
    EXPECT_EQ(SpellAmount(2), QStringLiteral("DOIS YENS"));
}

// Amounts as the program writes them read back as written: a thousand is
// shown "1.000", so points each before three digits stay thousands marks
// whatever the decimals; any other point typed alone is the comma.
TEST_F(ConversaoSettings, TypedAmountsReadBackAsTheProgramShowsThem)
{
    // A point is a thousands mark when exactly three digits follow it and a group of one to three
    // digits not starting with zero stands before it. "1.500" is 1500, but "0.250" starts with a
    // zero, "1234.567" has four digits in front and "1.5000" has four behind, so there the point
    // is the decimal mark.
    const struct {
        const char* decimals;
        const char* text;
        double value;
    } cases[] = {
        {"0", "1.500", 1500},       {"0", "1.234.567", 1234567}, {"0", "-12.345", -12345}, {"0", "12.5", 12.5},
        {"0", "1.50", 1.5},         {"0", "1.5000", 1.5},        {"0", "1.500,25", 1500.25}, {"0", ".500", 0.5},
        {"0", "0.250", 0.25},       {"0", "0.500", 0.5},         {"0", "1234.567", 1234.567},
        {"2", "1.500", 1500},       {"2", "12.345.678", 12345678}, {"2", "2.5", 2.5},     {"2", "1.50", 1.5},
        {"2", "0.500", 0.5},        {"2", "30.5", 30.5},         {"2", "1.250,00", 1250},
    };
    for (const auto& c : cases) {
        // The setting is written for each row because the table mixes 0 and 2 decimals; "1.500"
        // must mean 1500 under both.
        settings.setValue(QStringLiteral("Decimais"), QLatin1String(c.decimals));
        EXPECT_DOUBLE_EQ(ParseTypedAmount(QLatin1String(c.text)), c.value) << c.decimals << " " << c.text;
        // No row expects -1, so a call that reports success without storing a value is caught by
        // the comparison below.
        double v = -1;
        EXPECT_TRUE(TryParseTypedAmount(QLatin1String(c.text), v)) << c.text;
        EXPECT_DOUBLE_EQ(v, c.value) << c.decimals << " " << c.text;
    }
    settings.setValue(QStringLiteral("Decimais"), QStringLiteral("0"));
    // The mask writes 1500 as "1.500". Reading that back as 1.5 would shrink the amount a
    // thousandfold each time a field is shown and saved.
    EXPECT_DOUBLE_EQ(ParseTypedAmount(FormatMaskedNumber(QStringLiteral("#,##0"), 1500)), 1500);
}

// ------------------------------------------------------------ validating typed numbers

TEST_F(ConversaoSettings, TypedAmountsAndWholeNumbers)
{
    EXPECT_NO_THROW(ValidateAmountText(QStringLiteral("312875,34"), QStringLiteral("Valor"), nullptr));
    EXPECT_NO_THROW(ValidateIntegerText(QStringLiteral("0"), QStringLiteral("Qtd"), nullptr));
    EXPECT_NO_THROW(ValidateIntegerText(QStringLiteral("-3"), QStringLiteral("Qtd"), nullptr));
    // Accepted texts must stay silent. The empty record is also what makes the count of two boxes
    // below belong to the two refusals alone.
    EXPECT_TRUE(ui::MessageBoxScript::shown().empty());

    // Validation is stricter than reading: ParseFloatText takes "1.234,56" as 1234.56, but in a
    // typed amount the thousands point is refused.
    EXPECT_THROW(ValidateAmountText(QStringLiteral("1.234,56"), QStringLiteral("Valor"), nullptr), ui::QuietAbort);
    EXPECT_THROW(ValidateIntegerText(QStringLiteral("1,5"), QStringLiteral("Qtd"), nullptr), ui::QuietAbort);
    const auto& shown = ui::MessageBoxScript::shown();
    // The count is asserted before the entries are used, because indexing a shorter list would be
    // undefined behaviour and not a plain test failure.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, QStringLiteral("ANA Valor está Incorreto, o Valor Padrão deve ser do tipo [312875,34] sem "
                                            "pontos e virgula apenas nos centavos, por favor Verifique."));
    EXPECT_EQ(shown[0].caption, QStringLiteral("Atenção"));
    EXPECT_EQ(shown[0].colour, ui::clRed);
    EXPECT_EQ(shown[1].text, QStringLiteral("ANA Qtd está Incorreto, o Valor deve ser maior que zero, Verifique."));
    // The two refusals differ in colour as well as in text: red for the amount and black for the
    // whole number.
    EXPECT_EQ(shown[1].colour, ui::clBlack);
}

// ------------------------------------------------------------ dates

TEST(ConversaoDates, ParseDateTextNeverFails)
{
    // A text with day and month alone gets the present year, so the expected date for "07/03" has
    // to be worked out at run time.
    const int year = QDate::currentDate().year();
    // There are three ways out besides a plain reading: a blank text gives 30/12/1899, a day past
    // the month's end is pulled back to its last day, and an unreadable text gives 1/1/1. The
    // pull-back needs separators: "31/02/2005" gives the 28th, but the bare digits "31022027" give
    // 1/1/1.
    const struct {
        const char* text;
        QDate date;
    } cases[] = {
        {"07/03/2005", QDate(2005, 3, 7)},
        {"7/3/05", QDate(2005, 3, 7)},
        {" 7 / 3 / 2005 ", QDate(2005, 3, 7)},
        {"07/03", QDate(year, 3, 7)},
        {"", QDate(1899, 12, 30)},
        {"   ", QDate(1899, 12, 30)},
        {"31/02/2004", QDate(2004, 2, 29)},
        {"31/02/2005", QDate(2005, 2, 28)},
        {"31/04/2005", QDate(2005, 4, 30)},
        {"31/02/05", QDate(2005, 2, 28)},        // the two-digit year stays 2005
        {"07/03/2005 14:30", QDate(2005, 3, 7)}, // a date-time text gives its date
        {"no date", QDate(1, 1, 1)},
        {"07/13/2005", QDate(1, 1, 1)},
        // Digits alone are DDMMYYYY or DDMMYY; any other digits are no date,
        // and no month is taken from the wrong places.
        {"30012027", QDate(2027, 1, 30)},
        {"300127", QDate(2027, 1, 30)},
        {"30132027", QDate(1, 1, 1)},
        {"31022027", QDate(1, 1, 1)},
        {"3001202", QDate(1, 1, 1)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseDateText(QString::fromUtf8(c.text)), c.date) << c.text;
    // A field's date is read or refused, never guessed.
    EXPECT_EQ(TypedDate(QStringLiteral("30012027")), QDate(2027, 1, 30));
    EXPECT_EQ(TypedDate(QStringLiteral("30/01/2027")), QDate(2027, 1, 30));
    // 31/02/2027 is refused here, where ParseDateText would pull it back to the 28th. The text
    // holding just separators stands for a masked field left blank, and the year-first order is
    // not accepted.
    for (const char* none : {"30132027", "31/02/2027", "", "  /  /    ", "2027-01-30"})
        EXPECT_FALSE(TypedDate(QString::fromLatin1(none)).isValid()) << none;
}

TEST(ConversaoDates, DateTimeReading)
{
    EXPECT_EQ(TextToDateTimeOrZero(QStringLiteral("07/03/2005 14:30")), QDateTime(QDate(2005, 3, 7), QTime(14, 30)));
    EXPECT_EQ(TextToDateTimeOrZero(QStringLiteral("07/03/05 14:30:15")), QDateTime(QDate(2005, 3, 7), QTime(14, 30, 15)));
    EXPECT_EQ(TextToDateTimeOrZero(QStringLiteral("07/03/2005")), QDateTime(QDate(2005, 3, 7), QTime(0, 0)));
    // A time alone is placed on 30/12/1899, the same day that stands for an empty date.
    EXPECT_EQ(TextToDateTimeOrZero(QStringLiteral("14:30")), QDateTime(QDate(1899, 12, 30), QTime(14, 30)));
    // One bad part spoils the whole text: the date before the hour 25 is valid, but it is not
    // kept.
    EXPECT_EQ(TextToDateTimeOrZero(QStringLiteral("07/03/05 25:00:00")), ZeroDateTime());
    EXPECT_EQ(TextToDateTimeOrZero(QStringLiteral("amanhã")), ZeroDateTime());
}

TEST(ConversaoDates, SqlLiteralsOfTypedDates)
{
    EXPECT_EQ(FormatSqlDate(QString()), QStringLiteral("null"));
    // A date of zeros is treated like an empty field. Both give the bare word null, without
    // quotes, so the server stores no date instead of a text.
    EXPECT_EQ(FormatSqlDate(QStringLiteral("00/00/0000")), QStringLiteral("null"));
    EXPECT_EQ(FormatSqlDate(QStringLiteral("7/3/2005")), QStringLiteral("'2005-03-07'"));
    EXPECT_EQ(FormatSqlDate(QStringLiteral("07/03/05")), QStringLiteral("'2005-03-07'"));
    // The ISO form has no quotes and pulls 31/04 back to the 30th. For an empty text it gives an
    // empty text and not null, so it cannot stand in for FormatSqlDate in a statement.
    EXPECT_EQ(FormatIsoDate(QStringLiteral("31/04/2005")), QStringLiteral("2005-04-30"));
    EXPECT_EQ(FormatIsoDate(QString()), QString());

    EXPECT_EQ(FormatSqlDateTime(QString()), QStringLiteral("null"));
    EXPECT_EQ(FormatSqlDateTime(QStringLiteral("07/03/05 14:30:00")), QStringLiteral("'2005-03-07 14:30:00'"));
    EXPECT_EQ(FormatSqlDateTime(QStringLiteral("07/03/2005 14:30")), QStringLiteral("'2005-03-07 14:30:00'"));
    // This path rearranges the text without judging the time, so the hour 25 goes through, while
    // TextToDateTimeOrZero turns the same text into the zero moment.
    EXPECT_EQ(FormatSqlDateTime(QStringLiteral("07/03/05 25:00:00")), QStringLiteral("'2005-03-07 25:00:00'"));
    EXPECT_EQ(DateTimeTextToSql(QStringLiteral("07/03/05 25:00:00")), QStringLiteral("2005-03-07 25:00:00"));
    EXPECT_EQ(DateTimeTextToSql(QStringLiteral(" ")), QStringLiteral("null"));
    // A text that is no date-time stays inside its literal.
    const QString odd = QStringLiteral("07/03/05 1'); drop table venda; --");
    // The whole text goes through the database quoting, which puts a backslash before the
    // apostrophe, so the apostrophe does not close the literal and what follows stays data.
    EXPECT_EQ(FormatSqlDateTime(odd), db::quote(DateTimeTextToSql(odd)));
    EXPECT_TRUE(FormatSqlDateTime(odd).contains(QStringLiteral("\\'")));
}

TEST(ConversaoDates, DateTimeTexts)
{
    // Midnight is moved to 00:01, the same time a text without any time is given, so the two
    // cannot be told apart afterwards.
    EXPECT_EQ(EnsureTimeInDateTimeText(QStringLiteral("07/03/2005 00:00")), QStringLiteral("07/03/2005 00:01"));
    EXPECT_EQ(EnsureTimeInDateTimeText(QStringLiteral("07/03/2005 08:15")), QStringLiteral("07/03/2005 08:15"));
    EXPECT_EQ(EnsureTimeInDateTimeText(QStringLiteral("07/03/2005")), QStringLiteral("07/03/2005 00:01"));
    // Day and month are padded and the year is widened to four digits. A missing time stays
    // missing, unlike in EnsureTimeInDateTimeText.
    EXPECT_EQ(NormalizeDateTimeText(QStringLiteral("7/3/05 08:15")), QStringLiteral("07/03/2005 08:15"));
    EXPECT_EQ(NormalizeDateTimeText(QStringLiteral("7/3/05")), QStringLiteral("07/03/2005"));
}

TEST(ConversaoDates, WritingDates)
{
    const QDate d(2005, 3, 7);  // a Monday
    EXPECT_EQ(FormatDateText(d), QStringLiteral("07/03/2005"));
    EXPECT_EQ(FormatDateText(QDate()), QString());
    // The year is not padded to four digits. This is the date ParseDateText gives for an
    // unreadable text, so that case shows on screen as "01/01/1".
    EXPECT_EQ(FormatDateText(QDate(1, 1, 1)), QStringLiteral("01/01/1"));
    EXPECT_EQ(FormatDateShortYear(d), QStringLiteral("07/03/05"));
    EXPECT_EQ(FormatDateTimeText(QDateTime(d, QTime(9, 5, 3))), QStringLiteral("07/03/2005 09:05:03"));
    EXPECT_EQ(FormatDateTimeText(QDateTime()), QString());
    // Day and month are padded here but hour and minute are not, so five past nine reads 9:5.
    EXPECT_EQ(FormatDayMonthTime(QDateTime(QDate(2005, 3, 5), QTime(9, 5))), QStringLiteral("05/03 9:5"));
    EXPECT_EQ(TimeToHHMMSS(QTime(9, 5, 3)), QStringLiteral("09:05:03"));
    EXPECT_EQ(FormatDayTwoDigits(d), QStringLiteral("07"));
    EXPECT_EQ(FormatMonthTwoDigits(d), QStringLiteral("03"));
    EXPECT_EQ(GetDayNumber(d), 7);
    EXPECT_EQ(FormatFourDigitYear(d), QStringLiteral("2005"));
    EXPECT_EQ(FormatTwoDigitYear(d), QStringLiteral("05"));
    // Saturday and the Sunday after it cover the end of the week, where a name table that starts
    // on the wrong day goes astray first.
    EXPECT_EQ(GetWeekdayName(QDate(2005, 3, 12)), QStringLiteral("Sábado"));
    EXPECT_EQ(GetWeekdayName(QDate(2005, 3, 13)), QStringLiteral("Domingo"));
    EXPECT_EQ(GetMonthName(d), QStringLiteral("Março"));
    EXPECT_EQ(FormatDateWithWeekday(d), QStringLiteral("Seg, 07/03/05"));
    EXPECT_EQ(FormatDateInWords(d), QStringLiteral("07 de Março de 2005"));
}

TEST(ConversaoDates, CalendarQuestions)
{
    EXPECT_EQ(GetLastDayOfMonth(QDate(2004, 2, 10)), 29);
    EXPECT_EQ(GetLastDayOfMonth(QDate(2005, 2, 10)), 28);
    EXPECT_EQ(GetLastDayOfMonth(QDate(2005, 4, 1)), 30);
    EXPECT_EQ(GetLastDayOfMonth(QDate(2005, 1, 31)), 31);
    // Both end months are counted, so two days in the same month give 1, and November to February
    // gives 4. The result is a text.
    EXPECT_EQ(CountMonthsBetween(QDate(2005, 3, 1), QDate(2005, 3, 31)), QStringLiteral("1"));
    EXPECT_EQ(CountMonthsBetween(QDate(2005, 11, 1), QDate(2006, 2, 1)), QStringLiteral("4"));
    EXPECT_EQ(CountMonthsBetween(QDate(2005, 1, 1), QDate(2006, 12, 1)), QStringLiteral("24"));
    // An end before the start gives an empty text, not "0" or a negative count.
    EXPECT_EQ(CountMonthsBetween(QDate(2005, 5, 1), QDate(2005, 3, 1)), QString());
}

TEST(ConversaoDates, TimesAndDurations)
{
    EXPECT_EQ(ParseTimeToMinutes(QStringLiteral("1:30")), 90);
    // Without a colon the number is already minutes; it is not multiplied by 60.
    EXPECT_EQ(ParseTimeToMinutes(QStringLiteral("45")), 45);
    const struct {
        int minutes;
        // For -30 the hour is 0 and cannot carry a sign, so the minus has to be written
        // separately. Hours are not turned into days: 6000 minutes read 100:00.
        const char* text;
    } hours[] = {{-30, "-00:30"}, {-90, "-01:30"}, {605, "10:05"}, {0, "00:00"}, {6000, "100:00"}};
    for (const auto& c : hours)
        EXPECT_EQ(MinutesToHoursText(c.minutes), QString::fromUtf8(c.text)) << c.minutes;

    // 90061 is 86400 + 3600 + 60 + 1, one of each unit. Leading units that are zero are left out,
    // except that the separated form keeps its minutes: 59 seconds are "59s" but "00:59". Days are
    // set off by a point and not a colon.
    const struct {
        qint64 seconds;
        const char* marked;
        const char* separated;
    } durations[] = {
        {59, "59s", "00:59"},
        {300, "05m 00s", "05:00"},
        {3600, "01h 00m 00s", "01:00:00"},
        {90061, "01d 01h 01m 01s", "01.01:01:01"},
        {86400 * 20, "20d 00h 00m 00s", "20.00:00:00"},
    };
    for (const auto& c : durations) {
        EXPECT_EQ(FormatDuration(c.seconds), QString::fromUtf8(c.marked)) << c.seconds;
        EXPECT_EQ(SecondsToDurationText(c.seconds), QString::fromUtf8(c.separated)) << c.seconds;
    }
    // The clock moves on between the two readings, so just the day part is compared.
    EXPECT_TRUE(FormatElapsedSince(QDateTime::currentDateTime().addDays(-20)).startsWith(QStringLiteral("20.")));
}

// The checks compare differences, so the starting point of the count is left open. The last one
// spans 200 years: 73000 days plus 49 leap days, as 1900 was not a leap year, and its product is
// computed in 64 bits.
TEST(ConversaoDates, SecondCountsAreRealSeconds)
{
    auto count = [](int y, int mo, int d, int h, int mi, int s) {
        return DateTimeToSecondCount(QDateTime(QDate(y, mo, d), QTime(h, mi, s)));
    };
    EXPECT_EQ(count(2005, 2, 1, 0, 0, 0) - count(2005, 1, 31, 23, 59, 59), 1);
    EXPECT_EQ(count(2005, 2, 1, 0, 0, 0) - count(2005, 1, 31, 0, 0, 0), 86400);
    EXPECT_EQ(count(2006, 1, 1, 0, 0, 5) - count(2005, 12, 31, 23, 59, 55), 10);
    // 2004 is a leap year, so 29 February lies between the two dates and the distance is two days.
    EXPECT_EQ(count(2004, 3, 1, 0, 0, 0) - count(2004, 2, 28, 0, 0, 0), 2 * 86400);
    // Far beyond what 32 bits hold.
    EXPECT_EQ(count(2100, 1, 1, 0, 0, 0) - count(1900, 1, 1, 0, 0, 0), qint64(73049) * 86400);
}

TEST_F(ConversaoSettings, TypedDatesAreCheckedWithTheYearTyped)
{
    // The year is settled before the day is judged: "29/02/04" passes because it means 2004, while
    // "29/02/05" fails. "07/03" is refused here, although ParseDateText would add the present
    // year.
    const struct {
        const char* text;
        bool valid;
    } cases[] = {
        {"29/02/05", false},  {"29/02/04", true},  {"29/02/2005", false}, {"29/02/2004", true},
        {"31/04/2005", false}, {"07/03/2005", true}, {"7/3/05", true},     {"07/03", false},
        {"", false},           {"32/01/2005", false}, {"30012027", true},   {"300127", true},
        {"30132027", false},   {"3001202", false},
    };
    for (const auto& c : cases) {
        // The record is emptied for each row, so the count below belongs to this text and not to
        // earlier refusals.
        ui::MessageBoxScript::clear();
        bool refused = false;
        try {
            ValidateDateText(QString::fromUtf8(c.text), QStringLiteral("Data Inicial"));
        } catch (const ui::QuietAbort&) {
            refused = true;
        }
        EXPECT_EQ(refused, !c.valid) << c.text;
        // A refusal shows exactly one box and an accepted date shows none, so the exception and
        // the message cannot drift apart.
        EXPECT_EQ(ui::MessageBoxScript::shown().size(), refused ? 1u : 0u) << c.text;
    }
    ui::MessageBoxScript::clear();
    EXPECT_THROW(ValidateDateText(QStringLiteral("31/04/2005"), QStringLiteral("Vencimento")), ui::QuietAbort);
    ASSERT_EQ(ui::MessageBoxScript::shown().size(), 1u);
    const auto& box = ui::MessageBoxScript::shown()[0];
    EXPECT_EQ(box.text, QStringLiteral("ANA Vencimento está Incorreta, por favor Verifique."));
    EXPECT_EQ(box.caption, QStringLiteral("Atenção"));
    EXPECT_EQ(box.kind, QStringLiteral("OK"));
    EXPECT_EQ(box.colour, ui::clRed);
}

// ------------------------------------------------------------ masks and roundings

TEST(ConversaoMasks, NumberAndDateMasksAndBothRoundings)
{
    // Masks are written with a comma for thousands and a point for decimals, but the output has
    // them the other way round. A 0 forces a digit and a # does not, so "########" shows nothing
    // for zero. Semicolons part the forms for positive, negative and zero values, and quoted text
    // is copied as it stands.
    const struct {
        const char* mask;
        double value;
        const char* text;
    } numbers[] = {
        {"#,##0.00", 1234.5, "1.234,50"},     {"#,##0.00", 0, "0,00"},
        {",0.00", 1234567.891, "1.234.567,89"}, {"########", 1234.6, "1235"},
        {"########", 0, ""},                  {"#,##0.00", -1234.5, "-1.234,50"},
        {"#,##0.00", -0.004, "0,00"},          // no "-0,00"
        {"#,##0.00", 2.675, "2,68"},           // the decimal value, not its binary neighbour
        {"0.0#", 1.5, "1,5"},                  {"0.0#", 1.256, "1,26"},
        {"000000", 42, "000042"},              {"R$ #,##0.00", 1234.5, "R$ 1.234,50"},
        {"#,##0.00;(#,##0.00);\"zero\"", -5, "(5,00)"}, {"#,##0.00;(#,##0.00);\"zero\"", 0, "zero"},
        {"'Total: '#,##0.00", 1234.5, "Total: 1.234,50"}, {"0", 0.5, "1"}, {"0", -0.5, "-1"},
    };
    for (const auto& c : numbers)
        EXPECT_EQ(FormatMaskedNumber(QString::fromUtf8(c.mask), c.value), QString::fromUtf8(c.text))
            << c.mask << " " << c.value;

    // Day, month, hour, minute and second all have one digit, so a missing or unwanted padding
    // zero shows in the result.
    const QDateTime moment(QDate(2025, 3, 5), QTime(9, 7, 4));
    // The letters mm mean the month, except after hours, where they mean minutes: "dd/mm/yyyy
    // hh:mm" uses both readings in one mask. The letters nn stand for minutes.
    const struct {
        const char* mask;
        const char* text;
    } dates[] = {
        {"dd/mm/yy", "05/03/25"}, {"dd/mm/yyyy", "05/03/2025"}, {"d/m/yy", "5/3/25"},
        {"hh:mm:ss", "09:07:04"}, {"hh:nn", "09:07"}, {"dd/mm/yyyy hh:mm", "05/03/2025 09:07"},
        {"dd 'de' mmmm", "05 de Março"},
    };
    for (const auto& c : dates)
        EXPECT_EQ(FormatMaskedDate(QString::fromUtf8(c.mask), moment), QString::fromUtf8(c.text)) << c.mask;
    EXPECT_EQ(FormatMaskedDate(QStringLiteral("dd/mm/yy"), QDateTime()), QString());

    // The two ways differ at an exact tie whose kept digit is even: 2.665 gives 2.67 and 2.66.
    // With an odd digit they agree, as 2.675 gives 2.68 in both, and beyond the tie, at 2.6651,
    // they agree again. The tie is judged on the decimal figure, since 2.675 is slightly less in
    // binary.
    const struct {
        double value;
        int decimals;
        double away;
        double even;
    } roundings[] = {
        {2.5, 0, 3, 2},         {3.5, 0, 4, 4},        {-2.5, 0, -3, -2},     {0.5, 0, 1, 0},
        {2.675, 2, 2.68, 2.68}, {2.665, 2, 2.67, 2.66}, {2.6651, 2, 2.67, 2.67}, {1.005, 2, 1.01, 1.0},
        {1234.5678, 2, 1234.57, 1234.57}, {-0.125, 2, -0.13, -0.12},
    };
    for (const auto& c : roundings) {
        EXPECT_DOUBLE_EQ(RoundHalfAwayFromZero(c.value, c.decimals), c.away) << c.value;
        EXPECT_DOUBLE_EQ(RoundHalfToEven(c.value, c.decimals), c.even) << c.value;
    }
}

} // namespace
