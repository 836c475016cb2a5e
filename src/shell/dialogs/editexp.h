#pragma once
// An edit box whose text is an arithmetic expression. Screens mostly use it
// unseen: put a formula (already filled with numbers) into it and ask for
// the formatted value.
#include <QLineEdit>
#include <QPointer>
#include <QString>

class QTableWidget;

namespace shell {

// Error codes of an evaluation.
enum ExpressionError {
    ExpOk = 0,
    ExpBadCharacter = 1,    // a character that is not allowed
    ExpUnexpected = 2,      // text left after the expression, or a factor that cannot start here
    ExpMissingBracket = 3,  // no closing bracket
    ExpBadNumber = 4,
    ExpUnknownName = 5,
    ExpBadFactorial = 6,    // negative or not whole
    ExpOverflow = 7,
    ExpDomain = 8,          // argument outside the function's domain
    ExpDivisionByZero = 9,
};

struct ExpressionResult {
    double value = 0;   // 0 after an error
    int error = 0;      // ExpressionError
    int position = 0;   // 1-based position of the error, 0 without error
};

// Evaluates an expression: + - * / ^ (left to right), a leading sign, "!",
// brackets ( [ {, implicit multiplication (2PI, (2+3)4), numbers with "."
// as decimal mark and an optional exponent, and the functions PI ABS SQRT
// SQR LNG LOG EXP FACT SINH COSH TANH SECH CSCH COTH SIN COS TAN SEC CSC COT
// ASIN ACOS ATAN (radians). Letters are taken in upper case.
ExpressionResult ParseExpression(const QString& text);

// A float format picture ("#,##0.00", "0.000") with the decimal comma and
// the thousands point; the general number format when the picture is empty.
QString FormatFloatPicture(const QString& picture, double value);

class TEditExp : public QLineEdit {
    Q_OBJECT
public:
    explicit TEditExp(QWidget* owner = nullptr);

    // The format of GetFormattedValue.
    QString Mask;
    // The variable table: row 0 a header; from row 1, column 1 the name and
    // column 2 the value, up to the first row without a name. Used when
    // UseVar is on and the grid has more than 2 columns and more than 1 row.
    QPointer<QTableWidget> VarGrid;
    bool UseVar = false;

    // Evaluates the text; the value (0 on error) and the error code stay.
    void Evaluate();
    // Evaluates and returns the value in the Mask's format ("0" rendered by
    // the mask after an error).
    QString GetFormattedValue();
    // Replaces every "[NAME]" of the working text by its value from VarGrid.
    void SubstituteVariables();

    double lastValue() const { return lastValue_; }
    int lastError() const { return lastError_; }
    int lastErrorPosition() const { return lastPosition_; }
    QString workingText() const { return working_; }

private:
    double lastValue_ = 0;
    int lastError_ = 0;
    int lastPosition_ = 0;
    QString working_;
};

} // namespace shell
