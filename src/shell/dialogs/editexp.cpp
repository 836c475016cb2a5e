/*
 * Evaluates typed arithmetic and formats the result by a picture. TEditExp upper-cases its text,
 * replaces bracketed variable names by grid values and passes the text to ParseExpression(), which
 * runs a Parser over it. The parser computes while it reads, each precedence level calling the
 * next tighter one: expression, term, power, signed factor, factor. Syntax errors stop the
 * reading, while arithmetic faults set flags and let it go on with 0. The outcome is kept in the
 * box's last value, error and position, and FormatFloatPicture() turns the value into text.
 */
#include "shell/dialogs/editexp.h"
#include "shell/routines/conversions.h"
#include <QRegularExpression>
#include <QTableWidget>
#include <cmath>
#include <numbers>

namespace shell {

namespace {

// Largest magnitude that the checked operations accept as a result.
constexpr double kLimit = 1e37;
// Bound for exponents of e. e^85 is about 8.2e36, just under kLimit, so an overflow can be seen
// from the exponent before the power is computed.
constexpr double kExpLimit = 85;
// Stands for the end of the text. It is in the list of isAllowed(), so reading past the end does
// not count as a bad character.
const QChar kEnd = QLatin1Char('\r');

bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }
bool isLetter(QChar c) { return c >= QLatin1Char('A') && c <= QLatin1Char('Z'); }
// The set is a zero-terminated list of single characters; the terminator itself never matches.
bool isOneOf(QChar c, const char* set)
{
    for (const char* p = set; *p; ++p)
        if (c == QLatin1Char(*p))
            return true;
    return false;
}
bool isAllowed(QChar c) { return isDigit(c) || isLetter(c) || isOneOf(c, "+-*/^([{)]}.! \r"); }
// Infinity and NaN are not whole, which keeps them out of factorial() and away from negative bases
// in raise().
bool isWhole(double x) { return std::isfinite(x) && x == std::floor(x); }

// Recursive descent over the upper-cased text with one character of
// look-ahead. Once an error is set every step returns 0 without reading on;
// the arithmetic faults are flags, turned into codes at the end.
class Parser {
public:
    explicit Parser(const QString& text) : s_(text) {}

    // Reads one character ahead, parses one expression and then settles on a single error code.
    // Empty text ends as ExpUnexpected at position 1.
    ExpressionResult run()
    {
        next();
        double value = expression();
        // Characters left over after a complete expression are an error: "2)" stops at the
        // bracket, position 2.
        if (!error_ && ch_ != kEnd)
            error_ = ExpUnexpected;
        // The order of these tests is a ranking, since each one overwrites the code before it.
        // Division by zero wins over domain, domain over overflow, overflow over a bad factorial,
        // and all of them over a syntax error.
        if (!valid_)
            error_ = ExpBadFactorial;
        if (overflow_)
            error_ = ExpOverflow;
        if (domain_)
            error_ = ExpDomain;
        if (division_)
            error_ = ExpDivisionByZero;
        ExpressionResult r;
        r.error = error_;
        switch (error_) {
        case 0:
            r.position = 0;
            break;
        case ExpBadNumber:
        case ExpBadFactorial:
        case ExpOverflow:
        case ExpDomain:
        case ExpDivisionByZero:
            // For these codes the reading has already moved one character on. "1/0" is read to its
            // end with pos_ at 4, so position 3 is reported.
            r.position = pos_ - 1;
            break;
        default:
            // The other codes are set while the offending character is the current one: "2+*3"
            // reports 3, the place of the "*", counted from 1.
            r.position = pos_;
        }
        // The value is 0 with any error, so it cannot be told from a true 0 without looking at the
        // error code.
        r.value = error_ ? 0 : value;
        return r;
    }

private:
    // Moves to the next character that is not a blank. Blanks therefore vanish even inside a
    // number: "1 000" reads as 1000. Past the end it keeps delivering kEnd, and an error already
    // set is not replaced.
    void next()
    {
        do {
            ++pos_;
            ch_ = pos_ <= s_.size() ? s_.at(pos_ - 1) : kEnd;
            if (!isAllowed(ch_) && !error_)
                error_ = ExpBadCharacter;
        } while (ch_ == QLatin1Char(' '));
    }

    // The next character that is not a blank, without reading it.
    QChar peek() const
    {
        int p = pos_;
        QChar c;
        do {
            ++p;
            c = p <= s_.size() ? s_.at(p - 1) : kEnd;
        } while (c == QLatin1Char(' '));
        return c;
    }

    // Sums and differences, from left to right: 8-3-2 is (8-3)-2 = 3. A leading sign applies to
    // the whole first term, so -2^2 is -(2^2) = -4.
    double expression()
    {
        if (error_)
            return 0;
        bool negative = false;
        if (ch_ == QLatin1Char('+')) {
            next();
        } else if (ch_ == QLatin1Char('-')) {
            negative = true;
            next();
        }
        double value = term();
        if (error_)
            return 0;
        if (negative)
            value = -value;
        while (ch_ == QLatin1Char('+') || ch_ == QLatin1Char('-')) {
            const bool plus = ch_ == QLatin1Char('+');
            next();
            const double t = term();
            if (error_)
                return 0;
            // Subtraction is an addition of the negated term, so add() does the overflow check for
            // both.
            value = add(value, plus ? t : -t);
        }
        return value;
    }

    // Products and quotients from left to right, with the unwritten "*" at the same rank as the
    // written one: 1/2PI is (1/2)*PI, not 1/(2*PI).
    double term()
    {
        if (error_)
            return 0;
        double value = power();
        while (!error_) {
            if (ch_ == QLatin1Char('*') || ch_ == QLatin1Char('/')) {
                const bool times = ch_ == QLatin1Char('*');
                next();
                const double p = power();
                if (error_)
                    return 0;
                value = times ? multiply(value, p) : divide(value, p);
            } else if (isDigit(ch_) || ch_ == QLatin1Char('.') || isLetter(ch_)) {
                // 2PI, 3X, 2SIN(1): a "*" is taken as written.
                const double p = power();
                if (error_)
                    return 0;
                value = multiply(value, p);
            } else {
                break;
            }
        }
        return error_ ? 0 : value;
    }

    // Powers also group from the left: 2^3^2 is (2^3)^2 = 64. The exponent may carry its own
    // minus, so 2^-1 gives 0.5.
    double power()
    {
        if (error_)
            return 0;
        double value = signedFactor();
        while (!error_ && ch_ == QLatin1Char('^')) {
            next();
            const double exponent = signedFactor();
            if (error_)
                return 0;
            value = raise(value, exponent);
        }
        return error_ ? 0 : value;
    }

    // Takes a minus behind an operator. It binds tighter than "^" here, unlike the leading sign in
    // expression(): 3*-2^2 is 3*(-2)^2 = 12. A factorial still comes first, so 2*-3! is -12.
    double signedFactor()
    {
        if (error_)
            return 0;
        if (ch_ == QLatin1Char('-')) {
            next();
            return -factor(true);
        }
        return factor(true);
    }

    // A number, a bracketed expression or a function call, with "!" signs behind it if
    // takeFactorial is set. function() passes false for its argument, so the sign is left for the
    // function's result: ABS(3)! is (ABS(3))! = 6.
    double factor(bool takeFactorial)
    {
        if (error_)
            return 0;
        double value = 0;
        if (isDigit(ch_) || ch_ == QLatin1Char('.')) {
            value = number();
        } else if (isOneOf(ch_, "([{")) {
            next();
            value = expression();
            if (error_)
                return 0;
            // The three kinds of bracket are interchangeable: "(2+3]" is accepted.
            if (!isOneOf(ch_, ")]}")) {
                error_ = ExpMissingBracket;
                return 0;
            }
            next();
            if (error_)
                return 0;
            // (2+3)4: a "*" is taken after a closing bracket followed by
            // anything but an operator, a bracket, "!" or the end.
            if (!isOneOf(ch_, "+-*/^([{)]}!\r")) {
                // Steps back one place and pretends that a "*" was read. In "(2+3)4" pos_ goes
                // from 6 to 5, term() sees the "*", and its next() reads the 4 again.
                --pos_;
                ch_ = QLatin1Char('*');
            }
        } else if (isLetter(ch_)) {
            value = function();
        } else {
            error_ = ExpUnexpected;
            return 0;
        }
        if (error_)
            return 0;
        // Repeated signs apply one after the other: 3!! is (3!)! = 720.
        while (takeFactorial && ch_ == QLatin1Char('!')) {
            value = factorial(value);
            next();
            if (error_)
                return 0;
        }
        return value;
    }

    double number()
    {
        QString text;
        while (isDigit(ch_)) {
            text += ch_;
            next();
        }
        if (ch_ == QLatin1Char('.')) {
            text += ch_;
            next();
            while (isDigit(ch_)) {
                text += ch_;
                next();
            }
        }
        // An "E" followed by "X" starts the name EXP (2EXP(1)).
        if (ch_ == QLatin1Char('E') && peek() != QLatin1Char('X')) {
            text += ch_;
            next();
            if (ch_ == QLatin1Char('+') || ch_ == QLatin1Char('-')) {
                text += ch_;
                next();
            }
            // An exponent needs at least one digit: "2E" and "2E+" are bad numbers. A bad
            // character met on the way keeps its own code.
            if (!isDigit(ch_)) {
                if (!error_)
                    error_ = ExpBadNumber;
                return 0;
            }
            while (isDigit(ch_)) {
                text += ch_;
                next();
            }
        }
        bool ok = false;
        const double value = text.toDouble(&ok);
        // Catches a lone "." as well as numbers too large for a double.
        if (!ok || !std::isfinite(value)) {
            if (!error_)
                error_ = ExpBadNumber;
            return 0;
        }
        return value;
    }

    enum Fn { Pi, Abs, Sqrt, Sqr, Lng, Log, Exp, Fact, Sinh, Cosh, Tanh, Sech, Csch, Coth, Sin, Cos, Tan, Sec, Csc, Cot,
              Asin, Acos, Atan };

    // Matches the text at the current place against the table, since names need no bracket or
    // blank behind them: "SIN2" is SIN of 2.
    double function()
    {
        // Longer names first where one begins another (SINH before SIN).
        static const struct {
            const char* name;
            Fn fn;
        } table[] = {{"PI", Pi},     {"ABS", Abs},   {"SQRT", Sqrt}, {"SQR", Sqr},   {"LNG", Lng},   {"LOG", Log},
                     {"EXP", Exp},   {"FACT", Fact}, {"SINH", Sinh}, {"COSH", Cosh}, {"TANH", Tanh}, {"SECH", Sech},
                     {"CSCH", Csch}, {"COTH", Coth}, {"SIN", Sin},   {"COS", Cos},   {"TAN", Tan},   {"SEC", Sec},
                     {"CSC", Csc},   {"COT", Cot},   {"ASIN", Asin}, {"ACOS", Acos}, {"ATAN", Atan}};
        for (const auto& entry : table) {
            const QLatin1StringView name(entry.name);
            if (QStringView(s_).mid(pos_ - 1).startsWith(name)) {
                // Moves to the last letter of the name, so that next() lands behind it: SIN at
                // position 1 sets pos_ to 3, then reads position 4.
                pos_ += int(name.size()) - 1;
                next();
                if (entry.fn == Pi)
                    return std::numbers::pi;
                // The argument is a single factor: SIN 2^2 is (SIN 2)^2, and an argument with a
                // minus needs brackets, as in SIN(-1).
                const double x = factor(false);
                if (error_)
                    return 0;
                return apply(entry.fn, x);
            }
        }
        error_ = ExpUnknownName;
        return 0;
    }

    // Computes one function of an argument already read. Angles are in radians. A fault returns 0
    // and the parsing goes on, the flag deciding the code at the end.
    double apply(Fn fn, double x)
    {
        switch (fn) {
        case Pi:
            return std::numbers::pi;
        case Abs:
            return std::fabs(x);
        case Sqrt:
            if (x < 0)
                return fault(domain_);
            return std::sqrt(x);
        case Sqr:
            if (std::fabs(x) >= 1e19)
                return fault(overflow_);
            return x * x;
        case Lng:
        case Log:
            if (x < 0)
                return fault(domain_);
            // The logarithm of zero runs to minus infinity and is reported as overflow; a negative
            // argument is a domain error.
            if (x == 0)
                return fault(overflow_);
            return fn == Lng ? std::log(x) : std::log10(x);
        case Exp:
            if (x >= kExpLimit)
                return fault(overflow_);
            // Too small to matter: e^-85 is about 1.2e-37, so the result is taken as 0.
            if (x <= -kExpLimit)
                return 0;
            return std::exp(x);
        case Fact:
            return factorial(x);
        case Sinh:
        case Cosh:
        case Tanh:
        case Sech:
        case Csch:
        case Coth: {
            // Both divide by the hyperbolic sine, which is 0 at 0.
            if ((fn == Csch || fn == Coth) && x == 0)
                return fault(division_);
            if (std::fabs(x) > kExpLimit)
                return fault(overflow_);
            const double sinh = (std::exp(x) - std::exp(-x)) / 2;
            const double cosh = (std::exp(x) + std::exp(-x)) / 2;
            switch (fn) {
            case Sinh:
                return sinh;
            case Cosh:
                return cosh;
            case Tanh:
                return divide(sinh, cosh);
            case Sech:
                return divide(1, cosh);
            case Csch:
                return divide(1, sinh);
            default:
                return divide(cosh, sinh);
            }
        }
        case Sin:
            return std::sin(x);
        case Cos:
            return std::cos(x);
        case Tan:
            // Only a cosine of exactly 0 is a division by zero. Near PI/2 the rounded cosine is
            // tiny but not 0, so a very large number comes out instead.
            return divide(std::sin(x), std::cos(x));
        case Sec:
            return divide(1, std::cos(x));
        case Csc:
            return divide(1, std::sin(x));
        case Cot:
            return divide(std::cos(x), std::sin(x));
        case Asin:
            if (std::fabs(x) > 1)
                return fault(domain_);
            // The formula below divides by the root of 1-x*x, which is 0 at both ends of the
            // range, so these two are answered directly.
            if (x == 1 || x == -1)
                return x * std::numbers::pi / 2;
            return std::atan(x / std::sqrt(1 - x * x));
        case Acos:
            if (std::fabs(x) > 1)
                return fault(domain_);
            // The formula below divides by x, so 0 is answered first.
            if (x == 0)
                return std::numbers::pi / 2;
            if (x == 1)
                return 0;
            if (x == -1)
                return std::numbers::pi;
            // For negative x the arc tangent is negative and PI moves it into the range of the arc
            // cosine: for -0.5 it is -1.0472 + 3.1416 = 2.0944.
            return std::atan(std::sqrt(1 - x * x) / x) + (x < 0 ? std::numbers::pi : 0);
        case Atan:
            return std::atan(x);
        }
        return 0;
    }

    static double fault(bool& flag)
    {
        flag = true;
        return 0;
    }

    // Serves both the "!" sign and FACT. Accepts whole numbers from 0 to 32, where 0 gives 1 and
    // 32 about 2.6e35. Fractions and negative numbers clear valid_ instead of setting one of the
    // fault flags.
    double factorial(double x)
    {
        if (!isWhole(x) || x < 0) {
            valid_ = false;
            return 0;
        }
        if (x >= 33)
            return fault(overflow_);
        double r = 1;
        for (int i = 2; i <= int(x); ++i)
            r *= i;
        return r;
    }

    double add(double a, double b)
    {
        const double r = a + b;
        if (std::fabs(r) > kLimit)
            return fault(overflow_);
        return r;
    }

    double multiply(double a, double b)
    {
        const double r = a * b;
        // With a of magnitude 1 or less the product is no larger than b, so the limit is not
        // tested.
        if (std::fabs(a) > 1 && std::fabs(r) > kLimit)
            return fault(overflow_);
        return r;
    }

    double divide(double a, double b)
    {
        if (b == 0)
            return fault(division_);
        const double r = a / b;
        if (std::fabs(a) > 1 && std::fabs(r) > kLimit)
            return fault(overflow_);
        return r;
    }

    // Powers of a negative base exist here for whole exponents only. Zero is turned away before
    // its logarithm is taken.
    double raise(double a, double b)
    {
        if (a == 0 || (a < 0 && !isWhole(b)))
            return fault(domain_);
        const double logBase = std::log(std::fabs(a));
        const double t = b * logBase;
        // The size of the result is judged by its natural logarithm: 10^36 gives 82.9 and passes,
        // 10^37 gives 85.2 and is an overflow.
        if (t > kExpLimit || (std::fabs(logBase) > 1 && std::fabs(t) > kLimit))
            return fault(overflow_);
        double r = std::pow(std::fabs(a), b);
        // The power was taken of the absolute value, so an odd exponent has to bring the sign
        // back: (-2)^3 is -8.
        if (a < 0 && std::fmod(b, 2) != 0)
            r = -r;
        return r;
    }

    QString s_;
    // Place of ch_ in the text, counted from 1; 0 means that nothing has been read yet.
    int pos_ = 0;
    QChar ch_;
    int error_ = 0;
    // Cleared by factorial(). Like the three flags below it is not looked at until run() has
    // finished reading.
    bool valid_ = true;
    bool overflow_ = false;
    bool domain_ = false;
    bool division_ = false;
};

} // namespace

// Upper-casing makes function names and the exponent "E" work in any letter case, as the parser
// knows capitals only.
ExpressionResult ParseExpression(const QString& text) { return Parser(text.toUpper()).run(); }

// ------------------------------------------------------------------ format pictures

QString FormatFloatPicture(const QString& picture, double value)
{
    if (picture.isEmpty())
        return FormatGeneral(value);

    // Sections: positive;negative;zero.
    const QStringList sections = picture.split(QLatin1Char(';'));
    QString section = sections.first();
    bool negativeSection = false;
    // An empty or absent section falls back to the first one. The choice rests on the value before
    // rounding, so 0.001 does not take the zero section.
    if (value < 0 && sections.size() > 1 && !sections.at(1).isEmpty()) {
        section = sections.at(1);
        negativeSection = true;
    } else if (value == 0 && sections.size() > 2 && !sections.at(2).isEmpty()) {
        section = sections.at(2);
    }

    // Text before the first placeholder becomes the prefix; text after it becomes the suffix, even
    // if more placeholders follow.
    QString prefix, suffix;
    int integerZeros = 0, minDecimals = 0, maxDecimals = 0;
    bool thousands = false, seenPoint = false, seenDigit = false;
    QChar quote;
    for (QChar c : section) {
        // Inside quotes characters are copied as they are, so a "0" or "#" can be shown as text.
        // The same kind of quote ends it.
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                (seenDigit ? suffix : prefix) += c;
            continue;
        }
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            seenDigit = true;
            if (seenPoint) {
                ++maxDecimals;
                // The last "0" behind the point fixes how many decimals stay: "0.00#" shows at
                // least two and at most three.
                if (c == QLatin1Char('0'))
                    minDecimals = maxDecimals;
            } else if (c == QLatin1Char('0')) {
                ++integerZeros;
            }
        } else if (c == QLatin1Char('.')) {
            seenPoint = true;
            seenDigit = true;
        } else if (c == QLatin1Char(',')) {
            thousands = true;
        } else {
            (seenDigit ? suffix : prefix) += c;
        }
    }

    QString text = FormatNumberText(std::fabs(value), maxDecimals);  // "1.234,50"
    QString integerPart = text.section(QLatin1Char(','), 0, 0);
    QString decimals = maxDecimals > 0 ? text.section(QLatin1Char(','), 1, 1) : QString();
    // The thousands dots are taken out here and put back below only if the picture asks for them
    // with a comma.
    integerPart.remove(QLatin1Char('.'));
    // Trailing zeros go until the fixed decimals are reached: with "0.0##" the value 1.5 goes from
    // "500" to "5".
    while (decimals.size() > minDecimals && decimals.endsWith(QLatin1Char('0')))
        decimals.chop(1);
    // Without a "0" before the point a zero integer part is dropped: 0.5 under "#.##" becomes
    // ",5".
    if (integerPart == QLatin1String("0") && integerZeros == 0)
        integerPart.clear();
    while (integerPart.size() < integerZeros)
        integerPart.prepend(QLatin1Char('0'));
    if (thousands)
        for (qsizetype i = integerPart.size() - 3; i > 0; i -= 3)
            integerPart.insert(i, QLatin1Char('.'));
    QString number = integerPart;
    if (!decimals.isEmpty())
        number += QLatin1Char(',') + decimals;
    // A negative section brings its own marking: -3.5 under "0.00;(0.00)" is "(3,50)". A value
    // rounded to zero shows no minus, so -0.001 under "0.00" is "0,00".
    const bool showMinus = value < 0 && !negativeSection && (!integerPart.isEmpty() || !decimals.isEmpty())
        && number.contains(QRegularExpression(QStringLiteral("[1-9]")));
    return (showMinus ? QStringLiteral("-") : QString()) + prefix + number + suffix;
}

// ------------------------------------------------------------------ the edit box

TEditExp::TEditExp(QWidget* owner) : QLineEdit(owner) {}

// Works on working_, which Evaluate() has already put in capitals. Row 0 is skipped, names are in
// column 1 and values in column 2, so smaller grids are left alone.
void TEditExp::SubstituteVariables()
{
    if (!VarGrid || VarGrid->columnCount() <= 2 || VarGrid->rowCount() <= 1)
        return;
    auto cell = [this](int row, int column) {
        const QTableWidgetItem* item = VarGrid->item(row, column);
        // A grid cell that was never filled has no item and counts as empty text.
        return item ? item->text() : QString();
    };
    for (int row = 1; row < VarGrid->rowCount(); ++row) {
        const QString name = cell(row, 1);
        // The first empty name ends the list; rows below it are not read.
        if (name.isEmpty())
            break;
        // One pass over the text: a value naming its own variable is not
        // replaced again.
        working_.replace(QLatin1Char('[') + name.toUpper() + QLatin1Char(']'), cell(row, 2));
    }
}

// The text must be upper-cased before the substitution, because the replacement distinguishes
// letter case and searches for names in capitals. The text shown in the box stays as typed.
void TEditExp::Evaluate()
{
    working_ = text().toUpper();
    if (UseVar && VarGrid)
        SubstituteVariables();
    const ExpressionResult r = ParseExpression(working_);
    lastValue_ = r.value;
    lastError_ = r.error;
    lastPosition_ = r.position;
}

// Evaluates anew at each call, so the last error and position are refreshed too. After an error
// the text is that of the value 0, and lastError_ is what tells the difference.
QString TEditExp::GetFormattedValue()
{
    Evaluate();
    return FormatFloatPicture(Mask, lastValue_);
}

} // namespace shell
