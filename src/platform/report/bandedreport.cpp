/*
 * Turns rows of a query into printed pages, a text dump or a PDF. Loading walks the query and
 * stores each row as ready cells or as a printed band, whose layout may be shared and whose texts
 * lie in one common list. Page breaks are worked out later, by the first call that needs them, and
 * adding a row makes them stale. Painting then goes over the stored rows in tenths of a millimetre
 * and can record what it draws. Add the rows first, close with the summary, then count or paint
 * pages.
 */
#include "platform/report/bandedreport.h"
#include "platform/db/query.h"
#include "platform/print/systemprinters.h"
#include <QFile>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <QTextDocument>
#include <algorithm>
#include <cmath>
#include <zint.h>

namespace report {

namespace {

// The bar and space modules of one row of a symbol ("1" dark, "0" light),
// with no check character and no text under the bars; empty when the
// encoder refuses the data.
QString zintModules(int symbology, const QByteArray& data)
{
    zint_symbol* symbol = ZBarcode_Create();
    if (!symbol)
        return {};
    symbol->symbology = symbology;
    symbol->option_2 = 0;
    symbol->show_hrt = 0;
    QString modules;
    // Codes below ZINT_ERROR are warnings, and the symbol is still usable with them. On an error
    // `modules` stays empty; the symbol is freed either way.
    if (ZBarcode_Encode(symbol, reinterpret_cast<const unsigned char*>(data.constData()), int(data.size())) < ZINT_ERROR) {
        // The first row holds the whole pattern (both symbologies are one row high).
        for (int x = 0; x < symbol->width; ++x) {
            // Modules are packed eight to a byte, lowest bit first: module 10 is bit 2 of byte 1.
            const bool dark = (symbol->encoded_data[0][x / 8] >> (x % 8)) & 1;
            modules += dark ? QLatin1Char('1') : QLatin1Char('0');
        }
    }
    ZBarcode_Delete(symbol);
    return modules;
}

} // namespace

QString code39Modules(const QString& text)
{
    if (text.isEmpty())
        return {};
    // Only what the symbol carries as it is: the encoder would take
    // lower-case letters as capitals, and a scanner would read another code.
    static const QString drawable = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%");
    for (const QChar c : text)
        if (!drawable.contains(c))
            return {};
    return zintModules(BARCODE_CODE39, text.toLatin1());
}

QString interleaved2of5Modules(const QString& digits)
{
    if (digits.isEmpty())
        return {};
    // isDigit() also accepts the digits of other scripts, which toLatin1() could not carry; the
    // second test leaves only 0 to 9.
    for (const QChar c : digits)
        if (!c.isDigit() || c.unicode() > '9')
            return {};
    return zintModules(BARCODE_C25INTER, digits.toLatin1());
}

namespace {

// Painting works in tenths of a millimetre, so that fonts keep their
// metrics.
constexpr double kUnit = 10.0;
constexpr double kLine = 4.2;      // a text line, millimetres
// The heights of the parts of a page. headerHeight() and layOut() reserve them and paintPage()
// steps down by them, so a change here moves both together, while a height written out in only one
// of those places would make rows overlap the header.
constexpr double kTitle = 7.0;
constexpr double kSubtitle = 5.0;
constexpr double kCaptions = 5.5;
constexpr double kFooter = 6.0;
constexpr double kTotals = 7.0;

QFont bodyFont()
{
    QFont f(QStringLiteral("DejaVu Sans"));
    // One pixel is a tenth of a millimetre while painting, so 30 is a font of 3 mm, about 8.5
    // points.
    f.setPixelSize(30);
    return f;
}

QFont titleFont()
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(50);
    f.setBold(true);
    return f;
}

Qt::Alignment qtAlign(Align a)
{
    switch (a) {
    case Align::Center:
        return Qt::AlignHCenter | Qt::AlignTop;
    case Align::Right:
        return Qt::AlignRight | Qt::AlignTop;
    case Align::Left:
        break;
    }
    return Qt::AlignLeft | Qt::AlignTop;
}

QString plainOf(const QString& text, bool rich)
{
    if (!rich)
        return text;
    QTextDocument doc;
    if (text.trimmed().startsWith(QLatin1String("{\\rtf"))) {
        // A rich-text field stored in the word processors' format: its
        // words without the control words.
        QString plain = text;
        // Takes out each control word with its number and the one blank that ends it, then the
        // braces: "{\rtf1 \b Total\b0}" becomes "{Total}" and then "Total".
        plain.remove(QRegularExpression(QStringLiteral("\\\\[a-z]+-?\\d* ?")));
        plain.remove(QRegularExpression(QStringLiteral("[{}]")));
        return plain.trimmed();
    }
    doc.setHtml(text);
    return doc.toPlainText();
}

// Reads "1.234,50" as 1234.5. Without a comma the point is the decimal sign, so "1234.50" gives
// the same number and "1.234" is a little over one. Empty or unreadable text counts as 0.
double parseNumber(const QString& text)
{
    QString t = text.trimmed();
    // The program's texts use a decimal comma and may carry thousands points.
    if (t.contains(QLatin1Char(','))) {
        t.remove(QLatin1Char('.'));
        t.replace(QLatin1Char(','), QLatin1Char('.'));
    }
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok ? v : 0.0;
}

namespace {

// Whether a stored number has 15 significant digits or fewer: such a
// number reads back from its 15-digit text as the very same double.
bool fewDigits(const QByteArray& stored)
{
    // Zeros before the first other digit do not count, and neither does the exponent: "0.00120"
    // has three digits, the 1, the 2 and the last 0.
    int digits = 0;
    bool leading = true;
    for (const char c : stored) {
        if (c == 'e' || c == 'E')
            break;
        if (c < '0' || c > '9')
            continue;
        if (leading && c == '0')
            continue;
        leading = false;
        if (++digits > 15)
            return false;
    }
    return true;
}

bool numericKind(db::FieldKind kind) { return kind == db::FieldKind::Float || kind == db::FieldKind::Integer; }

// Plain stored digits (a sign, digits, a point and decimals) of fifteen
// digits or fewer: the whole number and the power of ten of the decimals
// are both exact, so their quotient is the double their text reads as.
bool plainNumber(QByteArrayView b, double& out)
{
    // "-12.50" is gathered as the whole number 1250 with two decimals, divided by 100 and negated,
    // giving -12.5.
    const char* at = b.data();
    const char* end = at + b.size();
    const bool negative = at < end && *at == '-';
    if (negative)
        ++at;
    std::uint64_t whole = 0;
    int count = 0, decimals = 0;
    bool point = false;
    for (; at < end; ++at) {
        if (*at == '.' && !point && count > 0) {
            point = true;
            continue;
        }
        // A second point, or one before any digit, ends up here and is refused. Leading zeros
        // count towards the fifteen digits too.
        if (*at < '0' || *at > '9' || ++count > 15)
            return false;
        whole = whole * 10 + std::uint64_t(*at - '0');
        decimals += point ? 1 : 0;
    }
    // Refuses an empty text, a lone sign and a point with nothing after it, such as "12.";
    // storedNumber() then tries its slower ways.
    if (count == 0 || (point && decimals == 0))
        return false;
    static constexpr double kTens[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const double d = double(whole) / kTens[decimals];
    out = negative && d != 0 ? -d : d;  // a negative zero reads as zero
    return true;
}

// The number a field's text stands for (parseNumber of its text), read
// straight from the stored digits where those are few enough to come back
// unchanged from the text; through the text otherwise.
double storedNumber(db::FieldKind kind, const db::Value& value)
{
    // Three ways, from the quickest to the most general: plain digits, a direct conversion for few
    // digits, then the rendered text. They have to agree, because totals and printed cells may
    // each come by a different one.
    if (numericKind(kind)) {
        if (value.null)
            return 0;
        const QByteArray& stored = value.bytes;
        if (double v = 0; plainNumber(stored, v))
            return v;
        if (fewDigits(stored)) {
            bool ok = false;
            const double v = stored.toDouble(&ok);
            // Returning a plain 0 also turns a negative zero into zero.
            if (ok && v == 0)
                return 0;
            // Infinities, values that are not numbers and those too small to be normal go through
            // the text instead.
            if (ok && std::isnormal(v))
                return v;
        }
    }
    return parseNumber(db::renderFieldText(kind, value));
}
double fieldNumber(const db::Field& field)
{
    const db::Value value{field.asBytes(), field.isNull()};
    return storedNumber(field.kind(), value);
}

} // namespace

// The parsed formula: a tree of nodes evaluated on a row.
struct Node {
    // The number of entries in `args` depends on the kind: one for Unary, two for Binary, three
    // for If, none for the others. eval() indexes them without a check, so a node must be complete
    // before it is put in the tree.
    enum Kind { Number, Field, Unary, Binary, If } kind = Number;
    double number = 0;
    QString name;
    QString op;
    std::vector<std::shared_ptr<Node>> args;

    double eval(const db::Query& row) const;
};

// Walks the tree from this node down and gives a number; comparisons give 1 or 0, which is what If
// tests. It reads the row the query stands on and does not move it.
double Node::eval(const db::Query& row) const
{
    switch (kind) {
    case Number:
        return number;
    case Field: {
        // A name the rows do not have counts as 0, so a formula with a wrong column name still
        // evaluates.
        const int at = row.fieldIndex(name);
        return at < 0 ? 0.0 : fieldNumber(row.field(at));
    }
    case Unary:
        return -args[0]->eval(row);
    case If:
        // Only the branch chosen is evaluated.
        return args[0]->eval(row) != 0 ? args[1]->eval(row) : args[2]->eval(row);
    case Binary:
        break;
    }
    const double a = args[0]->eval(row);
    const double b = args[1]->eval(row);
    if (op == u"+")
        return a + b;
    if (op == u"-")
        return a - b;
    if (op == u"*")
        return a * b;
    // Division by zero gives 0, so an average over no pieces prints as zero and not as infinity.
    if (op == u"/")
        return b == 0 ? 0.0 : a / b;
    if (op == u"=")
        return a == b;
    if (op == u"<>")
        return a != b;
    if (op == u"<")
        return a < b;
    if (op == u">")
        return a > b;
    if (op == u"<=")
        return a <= b;
    // What is left is ">=", the last operator the parser makes; a new operator needs its own test
    // above this line.
    return a >= b;
}

// Builds the tree by descending through the levels of precedence: comparison() calls sum(), sum()
// calls product(), product() calls factor(), and a parenthesis starts again at comparison(). So
// "2+3*4" adds 2 to the product and gives 14. A null node means failure and is passed up, with the
// reason in `error`. One parser reads one text once.
class Parser {
public:
    explicit Parser(const QString& text) : t_(text) {}
    std::shared_ptr<Node> parse()
    {
        auto n = comparison();
        skip();
        // A tree followed by unread text is an error as well: in "a<b<c" one comparison is read
        // and the second "<" is left over.
        if (n && at_ < t_.size())
            fail(QStringLiteral("texto a mais em %1").arg(at_ + 1));
        return error.isEmpty() ? n : nullptr;
    }
    QString error;

private:
    void skip()
    {
        while (at_ < t_.size() && t_[at_].isSpace())
            ++at_;
    }
    // Skips blanks and moves past `s` when it comes next. On a mismatch just the blanks are
    // passed, so the caller can try another symbol.
    bool take(const QString& s)
    {
        skip();
        if (t_.mid(at_, s.size()) != s)
            return false;
        at_ += s.size();
        return true;
    }
    std::shared_ptr<Node> fail(const QString& why)
    {
        // The first reason is kept, since the later ones follow from it: for "(" alone the
        // unexpected end is reported, not the missing parenthesis.
        if (error.isEmpty())
            error = why;
        return nullptr;
    }
    static std::shared_ptr<Node> binary(const QString& op, std::shared_ptr<Node> a, std::shared_ptr<Node> b)
    {
        // Either side may have failed to parse; refusing here keeps half-made nodes out of the
        // tree.
        if (!a || !b)
            return nullptr;
        auto n = std::make_shared<Node>();
        n->kind = Node::Binary;
        n->op = op;
        n->args = {std::move(a), std::move(b)};
        return n;
    }
    std::shared_ptr<Node> comparison()
    {
        auto left = sum();
        // The operators of two characters come first. Were "<" tried before "<=", it would match
        // and leave "=" behind for sum() to stumble on.
        for (const char* op : {"<>", "<=", ">=", "=", "<", ">"})
            if (take(QString::fromLatin1(op)))
                return binary(QString::fromLatin1(op), left, sum());
        return left;
    }
    std::shared_ptr<Node> sum()
    {
        auto left = product();
        // Each result becomes the left side of the next step, so operators of one level group from
        // the left: "10-2-3" is (10-2)-3 = 5. A failed operand makes `left` null and ends the
        // loop.
        while (left) {
            if (take(QStringLiteral("+")))
                left = binary(QStringLiteral("+"), left, product());
            else if (take(QStringLiteral("-")))
                left = binary(QStringLiteral("-"), left, product());
            else
                break;
        }
        return left;
    }
    std::shared_ptr<Node> product()
    {
        auto left = factor();
        while (left) {
            if (take(QStringLiteral("*")))
                left = binary(QStringLiteral("*"), left, factor());
            else if (take(QStringLiteral("/")))
                left = binary(QStringLiteral("/"), left, factor());
            else
                break;
        }
        return left;
    }
    std::shared_ptr<Node> factor()
    {
        skip();
        // The sign takes just the next factor, so "-2*3" is read as (-2)*3; a repeated sign as in
        // "--5" works through the recursion.
        if (take(QStringLiteral("-"))) {
            auto n = std::make_shared<Node>();
            n->kind = Node::Unary;
            auto inner = factor();
            if (!inner)
                return nullptr;
            n->args = {inner};
            return n;
        }
        if (take(QStringLiteral("("))) {
            auto inner = comparison();
            if (!take(QStringLiteral(")")))
                return fail(QStringLiteral("falta ) em %1").arg(at_ + 1));
            return inner;
        }
        if (at_ >= t_.size())
            return fail(QStringLiteral("fim inesperado"));
        const qsizetype start = at_;
        if (t_[at_].isDigit() || t_[at_] == u'.') {
            while (at_ < t_.size() && (t_[at_].isDigit() || t_[at_] == u'.'))
                ++at_;
            auto n = std::make_shared<Node>();
            bool ok = false;
            n->number = t_.mid(start, at_ - start).toDouble(&ok);
            return ok ? n : fail(QStringLiteral("número inválido em %1").arg(start + 1));
        }
        while (at_ < t_.size() && (t_[at_].isLetterOrNumber() || t_[at_] == u'_' || t_[at_] == u'.'))
            ++at_;
        if (at_ == start)
            return fail(QStringLiteral("caractere inesperado em %1").arg(start + 1));
        const QString name = t_.mid(start, at_ - start);
        // "if" is the function only when a parenthesis follows; otherwise it is taken as a field
        // name. Each of the three arguments may be a whole comparison.
        if (name.compare(QLatin1String("if"), Qt::CaseInsensitive) == 0 && take(QStringLiteral("("))) {
            auto n = std::make_shared<Node>();
            n->kind = Node::If;
            for (int i = 0; i < 3; ++i) {
                auto arg = comparison();
                if (!arg)
                    return nullptr;
                n->args.push_back(arg);
                if (!take(QString(i < 2 ? QStringLiteral(",") : QStringLiteral(")"))))
                    return fail(QStringLiteral("if pede três argumentos"));
            }
            return n;
        }
        auto n = std::make_shared<Node>();
        n->kind = Node::Field;
        // "Tabela.Campo" names the field of the rows.
        n->name = name.contains(u'.') ? name.section(u'.', -1) : name;
        return n;
    }

    QString t_;
    qsizetype at_ = 0;
};

} // namespace

// Gives a function that evaluates the parsed text on the row a query stands on. The tree is shared
// by every copy of that function. A text that does not parse gives an empty function, which
// valueAt() and the like treat as no formula, with the reason in `error`.
Formula expression(const QString& text, QString* error)
{
    Parser p(text);
    std::shared_ptr<Node> root = p.parse();
    if (error)
        *error = p.error;
    if (!root)
        return {};
    // The result is text with a decimal point and no thousands separators, which parseNumber()
    // reads back correctly because it holds no comma.
    return [root](const db::Query& row) { return QString::number(root->eval(row), 'g', 15); };
}

void mapDesignFonts()
{
    // The faces reports were designed in, drawn in the faces every
    // installation of the program has, so that pages and their dumps come
    // out alike on every machine.
    // Liberation is metric-compatible with the faces the reports were
    // drawn in (texts keep their widths); DejaVu stands in where it is
    // not installed.
    static const bool mapped = [] {
        // Runs once in the process, when the first report is made; fonts installed later are not
        // noticed.
        const QStringList installed = QFontDatabase::families();
        auto face = [&installed](const QString& liberation, const QString& dejavu) {
            return installed.contains(liberation) ? liberation : dejavu;
        };
        const QString sans = face(QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans"));
        const QString serif = face(QStringLiteral("Liberation Serif"), QStringLiteral("DejaVu Serif"));
        const QString mono = face(QStringLiteral("Liberation Mono"), QStringLiteral("DejaVu Sans Mono"));
        QFont::insertSubstitution(QStringLiteral("Arial"), sans);
        QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), sans);
        QFont::insertSubstitution(QStringLiteral("MS Serif"), serif);
        QFont::insertSubstitution(QStringLiteral("Times New Roman"), serif);
        QFont::insertSubstitution(QStringLiteral("Courier New"), mono);
        return true;
    }();
    (void)mapped;
}

BandedReport::BandedReport()
{
    mapDesignFonts();
    margins = QMarginsF(10, 10, 10, 10);
    // Taken once for the report, so that its pages all carry the same date and time however long
    // the print takes.
    printedAt = QDateTime::currentDateTime();
}

QString BandedReport::formatNumber(double value, int decimals)
{
    static const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    // Ten significant digits at most, rounded half away from zero.
    const double scale = std::pow(10.0, decimals);
    // Rounding the scaled value settles exact halves before the text is made: 0.125 with two
    // decimals goes to 12.5, 13 and then 0,13, and -0.125 goes to -0,13.
    const double rounded = std::round(value * scale) / scale;
    return brazil.toString(rounded, 'f', decimals);
}

QString BandedReport::formatted(const QString& value, Format format) const
{
    switch (format) {
    case Format::Number:
        // Empty text stays empty and does not become 0,00.
        return value.trimmed().isEmpty() ? QString() : formatNumber(parseNumber(value), decimals);
    case Format::ShortDate: {
        // dd/mm/yyyy -> dd/mm/yy
        const QString v = value.trimmed();
        // "25/12/2024 10:30" keeps "25/12/", takes "24" from the year and then the rest, giving
        // "25/12/24 10:30". Text of another shape is returned trimmed.
        if (v.size() >= 10 && v[2] == QLatin1Char('/') && v[5] == QLatin1Char('/'))
            return v.left(6) + v.mid(8, 2) + v.mid(10);
        return v;
    }
    case Format::TimeOfDay: {
        // Takes the two characters before the first colon and the three from it on: "25/12/2024
        // 08:15:30" gives "08:15". With no usable colon it takes the first five characters.
        const qsizetype colon = value.indexOf(QLatin1Char(':'));
        return colon >= 2 ? value.mid(colon - 2, 5) : value.left(5);
    }
    case Format::Text:
        break;
    }
    return value;
}

// A mask is a date's when one of the letters d, m, y, h, n or s stands outside quotes. dd/mm/yy is
// one, while 0.00 "un" has its n inside quotes and stays a number's.
bool isDateMask(const QString& mask)
{
    QChar quote;
    for (const QChar c : mask) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (QStringLiteral("dmyhns").contains(c.toLower())) {
            return true;
        }
    }
    return false;
}

// Applies a mask through the hooks in `masks`, picking the date or the number hook by the mask
// itself. With an empty mask, an empty value or no hook for that kind, the value comes back as it
// was given.
QString BandedReport::masked(const QString& value, const QString& mask) const
{
    const QString v = value.trimmed();
    if (mask.isEmpty() || v.isEmpty())
        return value;
    if (isDateMask(mask)) {
        if (!masks.date)
            return value;
        // The forms are tried from the most exact to the loosest, and the first that reads wins.
        QDateTime moment = QDateTime::fromString(v, Qt::ISODate);
        for (const char* form : {"dd/MM/yyyy hh:mm:ss", "dd/MM/yyyy hh:mm", "dd/MM/yyyy"})
            if (!moment.isValid())
                moment = QDateTime::fromString(v, QLatin1String(form));
        // A two-digit year is of this century up to 49, else of the last.
        for (const char* form : {"dd/MM/yy hh:mm:ss", "dd/MM/yy hh:mm", "dd/MM/yy"})
            if (!moment.isValid()) {
                moment = QDateTime::fromString(v, QLatin1String(form));
                // Qt reads a two-digit year as 19xx: "01/02/24" comes as 1924 and is moved to
                // 2024, while "01/02/75" stays in 1975.
                if (moment.isValid() && moment.date().year() < 1950)
                    moment = moment.addYears(100);
            }
        if (!moment.isValid())
            moment = QDateTime(QDate::fromString(v, Qt::ISODate), QTime(0, 0));
        // Text that no form could read prints unchanged.
        return moment.isValid() ? masks.date(mask, moment) : value;
    }
    return masks.number ? masks.number(mask, parseNumber(v)) : value;
}

// Empties the rows together with the bands, texts and child states they point into by index;
// clearing one without the others would leave rows pointing at nothing. The column places and
// layouts of earlier prints stay, as they are checked again at each use.
void BandedReport::clearRows()
{
    rows_.clear();
    bands_.clear();
    bandTexts_.clear();
    childStates_.clear();
    summaryFrom_ = -1;
    sumTotals_.assign(sums.size(), 0.0);
    laidOut_ = false;
}

void BandedReport::addRow(const QStringList& cells, const QString& detail, const std::vector<double>& sumValues)
{
    addCells(cells, {}, detail, sumValues);
}

// Stores one row of cells ready to paint and adds its sums. `printed` marks the cells that already
// hold their final text; formatting those again could change them, so they are taken as they are.
// Cells missing at the end of the list are empty.
void BandedReport::addCells(const QStringList& cells, const std::vector<bool>& printed, const QString& detail,
                            const std::vector<double>& sumValues)
{
    // Sums declared after the last clearing need their places; a change in their number starts the
    // totals again from zero.
    if (sumTotals_.size() != sums.size())
        sumTotals_.assign(sums.size(), 0.0);
    // An empty summary leaves the mark at the end of the rows, say 40 with rows 0 to 39. Row 40
    // would then be taken for the first of the summary, and the totals would print above it.
    if (summaryFrom_ == int(rows_.size()))
        summaryFrom_ = -1;  // rows added after a load without a summary
    Row row;
    for (size_t c = 0; c < columns.size(); ++c)
        row.cells << (c < printed.size() && printed[c] ? cells.value(int(c))
                      : columns[c].mask.isEmpty()      ? formatted(cells.value(int(c)), columns[c].format)
                                                       : masked(cells.value(int(c)), columns[c].mask));
    const QString plain = plainOf(detail, detailRich).trimmed();
    if (!plain.isEmpty())
        row.detailLines = wrap(plain, area().width());
    // The row is as high as its cell with the most lines, so layOut() can reserve that room before
    // anything is painted.
    for (size_t c = 0; c < columns.size(); ++c)
        if (columns[c].multiLine)
            row.lines = std::max(row.lines, int(wrap(row.cells[int(c)], columns[c].width).size()));
    for (size_t s = 0; s < sums.size() && s < sumValues.size(); ++s)
        sumTotals_[s] += sumValues[s];
    if (stripeState) {
        // The flag belongs to the caller and flips with each row, so rows added in several calls
        // go on alternating. Without it the row keeps a negative shade and paintPage() fills
        // nothing.
        row.shade = *stripeState ? 1 : 0;
        *stripeState = !*stripeState;
    }
    rows_.push_back(std::move(row));
    laidOut_ = false;
}

namespace {

// A formula goes before the field; a field left empty or absent from the rows gives empty text.
QString valueOf(const db::Query& rows, const QString& field, const Formula& formula)
{
    if (formula)
        return formula(rows);
    const int at = field.isEmpty() ? -1 : rows.fieldIndex(field);
    return at < 0 ? QString() : rows.field(at).asString();
}

// Whether a field prints as another printed before it: the same place,
// size and style (its text apart). `band` places the field as it prints.
bool printsAlike(const Band& band, bool placed, const BandField& f, const BandField& printed)
{
    // The same arithmetic printBand() stores in a layout. The two must stay identical, because the
    // results are compared with exact equality.
    const double left = placed ? f.left * band.scale + band.innerLeft : f.left;
    const double top = placed ? f.top * band.scale + band.innerTop : f.top;
    const double width = placed ? f.width * band.scale : f.width;
    const double height = placed ? f.height * band.scale : f.height;
    // Whatever paintBand() draws a field by has to be compared here. A property left out could
    // change between two rows and still be printed as in the row before.
    return left == printed.left && top == printed.top && width == printed.width && height == printed.height
           && f.align == printed.align && f.bold == printed.bold && f.rule == printed.rule && f.fontSize == printed.fontSize
           && f.wrap == printed.wrap && f.autoSize == printed.autoSize && f.turned == printed.turned
           && f.barcode == printed.barcode && f.drawing == printed.drawing
           // Fields without a colour print black alike.
           && ((!f.colour.isValid() && !printed.colour.isValid()) || f.colour == printed.colour);
}

// Whether two states of a band print alike on every page: the same fields
// with the same texts and places, and hooks where the other has them.
// The bands of a page print without a row, so a field's formula is never
// read there.
bool sameState(const Band& a, const Band& b)
{
    if (a.height != b.height || a.scale != b.scale || a.innerLeft != b.innerLeft || a.innerTop != b.innerTop
        || a.enabled != b.enabled || a.background != b.background || bool(a.beforePrint) != bool(b.beforePrint)
        || bool(a.afterPrint) != bool(b.afterPrint) || a.fields.size() != b.fields.size())
        return false;
    for (size_t i = 0; i < a.fields.size(); ++i) {
        const BandField& x = a.fields[i];
        const BandField& y = b.fields[i];
        if (x.name != y.name || x.text != y.text || x.field != y.field || bool(x.formula) != bool(y.formula)
            || x.left != y.left || x.top != y.top || x.width != y.width || x.align != y.align || x.format != y.format
            || x.bold != y.bold || x.visible != y.visible || x.rule != y.rule || x.height != y.height
            || x.fontSize != y.fontSize || x.wrap != y.wrap || x.autoSize != y.autoSize || x.turned != y.turned
            || x.barcode != y.barcode || x.mask != y.mask || x.colour != y.colour || x.drawing != y.drawing)
            return false;
    }
    return true;
}

} // namespace

// Finds the column of a field and remembers it for the slot, so that a long load looks each name
// up once. Gives a negative place when the field is empty or the rows lack it; a name not found is
// looked up again at the next call.
int BandedReport::placeAt(Binding& binding, size_t slot, const db::Query& rows, const QString& field)
{
    if (field.isEmpty())
        return -1;
    // Places hold for one query object; another one starts afresh.
    if (binding.rows != &rows) {
        binding.rows = &rows;
        binding.places.clear();
    }
    if (slot >= binding.places.size())
        binding.places.resize(slot + 1);
    auto& [name, at, column] = binding.places[slot];
    // The quick test compares the addresses of the strings, not their characters. That is enough,
    // because the copies kept in the slot hold on to their data, so the same address cannot belong
    // to a new string.
    if (at >= 0 && name.constData() == field.constData() && name.size() == field.size() && at < rows.fieldCount()
        && rows.fieldDef(at).name.constData() == column.constData() && rows.fieldDef(at).name.size() == column.size())
        return at;
    // The place found before holds while the rows keep that column there
    // (rows opened again may order their columns otherwise).
    if (at < 0 || name != field || at >= rows.fieldCount()
        || (rows.fieldDef(at).name != field && rows.fieldDef(at).name.compare(field, Qt::CaseInsensitive) != 0)) {
        name = field;
        at = rows.fieldIndex(field);
    }
    column = at >= 0 ? rows.fieldDef(at).name : QString();
    return at;
}

QString BandedReport::valueAt(Binding& binding, size_t slot, const db::Query& rows, const QString& field,
                              const Formula& formula)
{
    if (formula)
        return formula(rows);
    const int at = placeAt(binding, slot, rows, field);
    return at < 0 ? QString() : rows.field(at).asString();
}

// True for a number column that has either no mask and the Number format, or a mask of the number
// kind with a hook to apply it. Such values can skip the text in between.
bool BandedReport::printsAsNumber(db::FieldKind kind, Format format, const QString& mask) const
{
    return numericKind(kind) && (mask.isEmpty() ? format == Format::Number : masks.number && !isDateMask(mask));
}

// Makes the final text of a number column straight from its stored digits. False leaves `text`
// alone and tells the caller to go by valueAt() and the usual formatting. A null prints as empty,
// not as zero.
bool BandedReport::printedNumber(const db::Query& rows, int at, Format format, const QString& mask, QString& text) const
{
    if (at < 0 || !printsAsNumber(rows.fieldDef(at).kind, format, mask))
        return false;
    const db::Field cell = rows.field(at);
    if (cell.isNull())
        text.clear();
    else
        text = mask.isEmpty() ? formatNumber(fieldNumber(cell), decimals) : masks.number(mask, fieldNumber(cell));
    return true;
}

double BandedReport::numberAt(Binding& binding, size_t slot, const db::Query& rows, const QString& field,
                              const Formula& formula)
{
    // A formula gives text, so its result is parsed back into a number for the sums.
    if (formula)
        return parseNumber(formula(rows));
    const int at = placeAt(binding, slot, rows, field);
    return at < 0 ? 0.0 : fieldNumber(rows.field(at));
}

// Gives the first field of that name, or null. The pointer goes into the band's own list, so it no
// longer holds once fields are added or removed.
BandField* Band::field(const QString& name)
{
    for (BandField& f : fields)
        if (f.name == name)
            return &f;
    return nullptr;
}

// Adds the row the query stands on, in one of two ways. With fields in the detail band the row is
// printed as a band, followed by the gap between rows; otherwise it becomes cells, one for each
// column. The sums run in both.
void BandedReport::appendRow(db::Query& rows)
{
    if (!detailBand.fields.empty()) {
        // The detail band laid out field by field; the sums still run.
        if (sumTotals_.size() != sums.size())
            sumTotals_.assign(sums.size(), 0.0);
        // The sums go first, so totals() called while the band prints already counts this row.
        for (size_t s = 0; s < sums.size(); ++s)
            sumTotals_[s] += numberAt(sumBinding_, s, rows, sums[s].field, sums[s].formula);
        addBandRow(detailBand, &rows);
        addBandRow(betweenRows, &rows);
        return;
    }
    QStringList cells;
    cells.reserve(qsizetype(columns.size()));
    std::vector<bool> printed(columns.size());
    for (size_t c = 0; c < columns.size(); ++c) {
        const Column& column = columns[c];
        QString text;
        // A number column is finished here and marked as printed; for the others addCells()
        // applies the format or the mask.
        if (!column.formula && printedNumber(rows, placeAt(columnBinding_, c, rows, column.field), column.format, column.mask, text)) {
            cells << text;
            printed[c] = true;
        } else {
            cells << valueAt(columnBinding_, c, rows, column.field, column.formula);
        }
    }
    std::vector<double> values;
    values.reserve(sums.size());
    for (size_t s = 0; s < sums.size(); ++s)
        values.push_back(numberAt(sumBinding_, s, rows, sums[s].field, sums[s].formula));
    // A detail formula, when there is one, is used in place of the detail field.
    addCells(cells, printed, detailFormula ? detailFormula(rows) : valueAt(detailBinding_, 0, rows, detailField, {}), values);
}

// Replaces the rows with those of a query, from its first to its last, then adds the summary. It
// moves the query's cursor and leaves it on the first row. A query that is not open gives a report
// with no detail rows, still with its totals and summary.
void BandedReport::load(db::Query& rows)
{
    clearRows();
    if (rows.isOpen()) {
        rows_.reserve(size_t(rows.recordCount()) + 2);
        // Room for a text of every field of every row: what is not taken
        // is never touched.
        if (!detailBand.fields.empty())
            bandTexts_.reserve(bandTexts_.size() + size_t(rows.recordCount()) * (detailBand.fields.size() + betweenRows.fields.size()));
        for (rows.first(); !rows.eof(); rows.next()) {
            // The nested rows are added right after their parent, while the query still stands on
            // it.
            appendRow(rows);
            loadSubDetails(0, rows);
        }
        rows.first();
    }
    addSummary();
}

// Prints the rows that hang from the parent's current row, then goes one level deeper for each of
// them. It ends at the last level declared, at the fixed limit of levels, or at a level without
// rows or opener.
void BandedReport::loadSubDetails(size_t level, const db::Query& parent)
{
    if (level >= subDetails.size() || level >= kSubDetailLevels)
        return;
    SubDetail& sub = subDetails[level];
    if (!sub.rows || !sub.open)
        return;
    // The hook opens the nested query for this parent row, so it runs again for each parent.
    // Without rows, neither the header nor the footer prints.
    sub.open(parent, *sub.rows);
    if (!sub.rows->isOpen() || sub.rows->isEmpty())
        return;
    addBandRow(sub.header, &parent);
    for (sub.rows->first(); !sub.rows->eof(); sub.rows->next()) {
        addBandRow(sub.detail, sub.rows);
        loadSubDetails(level + 1, *sub.rows);
    }
    // The header and the footer are given the parent's row, since the nested query has by now run
    // past its end.
    addBandRow(sub.footer, &parent);
}

void BandedReport::addSummary()
{
    // Marks the row the summary starts at. layOut() puts the totals just before that row; when
    // neither band prints, no row has that number and the totals follow the last one.
    summaryFrom_ = int(rows_.size());
    addBandRow(summary, nullptr);
    addBandRow(summaryChild, nullptr);
    laidOut_ = false;
}

// Builds the report group by group: for each master row a heading, the detail rows, then a
// subtotal and a footer where they are set. openDetail() is expected to point `detail` at the rows
// of the master at hand. The sums of the report go on over all groups, while `block` starts again
// at each.
void BandedReport::loadGroups(db::Query& master, db::Query& detail,
                              const std::function<void(db::Query& master)>& openDetail)
{
    clearRows();
    if (master.isOpen()) {
        bool breakPending = false;
        for (master.first(); !master.eof(); master.next()) {
            // A group after the first starts a page when asked, and also when the footer before it
            // left a break pending. The break is carried to the next heading, so the last group
            // does not leave an empty page behind.
            addHeading(groups.caption, valueOf(master, groups.keyField, {}),
                       (groups.pageBreak && master.recNo() > 1) || breakPending);
            breakPending = false;
            if (openDetail)
                openDetail(master);
            double block = 0;
            int detailRows = 0;
            if (detail.isOpen())
                for (detail.first(); !detail.eof(); detail.next()) {
                    appendRow(detail);
                    ++detailRows;
                    if (groups.blockSum)
                        block += parseNumber(groups.blockSum(detail));
                }
            // A group without rows keeps its heading but gets no subtotal, no footer and no
            // pending break.
            if (groups.footerOnlyWithRows && detailRows == 0)
                continue;
            if (!groups.subtotalField.isEmpty() || groups.blockSum) {
                breakPending = groups.pageAfterFooter;
                BandField rule;
                rule.rule = true;
                rule.left = groups.subtotalLeft;
                rule.width = groups.subtotalWidth;
                BandField subtotal;
                // The sum gathered from the detail rows goes before the master's own subtotal
                // field.
                subtotal.text =
                    formatNumber(groups.blockSum ? block : parseNumber(valueOf(master, groups.subtotalField, {})), decimals);
                subtotal.left = groups.subtotalLeft;
                subtotal.width = groups.subtotalWidth;
                // Set 0.8 mm down, so that the text clears the dotted rule along the top of the
                // band.
                subtotal.top = 0.8;
                subtotal.align = Align::Right;
                subtotal.bold = true;
                addMadeBand(kLine + 2.0, {rule, subtotal});
            }
            if (!groups.footer.fields.empty() || groups.footer.beforePrint) {
                breakPending = groups.pageAfterFooter;
                addBandRow(groups.footer, &master);
            }
        }
        master.first();
    }
    addSummary();
}

// Adds a band built in code and not printed from a Band. The texts are moved out of the fields
// into the common list, as printBand() does, so that painting treats both kinds alike.
void BandedReport::addMadeBand(double height, const std::vector<BandField>& fields, bool newPage)
{
    PrintedBand made;
    made.height = height;
    made.firstText = bandTexts_.size();
    auto layout = std::make_shared<Layout>(fields);
    for (BandField& f : *layout) {
        // One text for each field, rules and empty ones included: a field's text is found by its
        // index counted from `firstText`, and a text left out would shift the ones after it.
        bandTexts_.push_back(f.text);
        f.text.clear();
    }
    made.fields = std::move(layout);
    bands_.push_back(std::move(made));
    Row r;
    r.band = int(bands_.size()) - 1;
    r.newPage = newPage;
    rows_.push_back(r);
    laidOut_ = false;
}

void BandedReport::addHeading(const QString& caption, const QString& key, bool newPage)
{
    BandField captionField;
    captionField.text = caption;
    captionField.bold = true;
    captionField.width = 25;
    BandField keyField;
    keyField.text = key;
    keyField.left = groups.keyLeft;
    // The key runs from its left edge to the end of the printable width.
    keyField.width = area().width() - groups.keyLeft;
    keyField.bold = true;
    addMadeBand(kLine + 1.5, {captionField, keyField}, newPage);
}

// Starts a report that the caller fills line by line: beginLines(), then addLine() and
// addGroupHeading() in printing order, then endLines(), which places the totals and the summary.
void BandedReport::beginLines() { clearRows(); }

void BandedReport::addLine(Band& band, bool newPage) { addBandRow(band, nullptr, newPage); }

void BandedReport::addGroupHeading(const QString& caption, const QString& key, bool newPage)
{
    addHeading(caption, key, newPage);
}

void BandedReport::endLines() { addSummary(); }

// Prints one band for one row into `out` and appends its texts to `texts`. False means that
// nothing prints, and then `texts` is as long as before. `row` may be null, and the fields then
// print their fixed texts. The hooks may change the band, so the order here matters: the one
// before comes ahead of anything read from the band, the one after once the result is made.
bool BandedReport::printBand(Band& band, const db::Query* row, PrintedBand& out, std::vector<QString>& texts)
{
    // The gap between the rows of a sheet is space: it prints without fields.
    if (!band.enabled || (band.fields.empty() && !band.beforePrint && &band != &betweenRows))
        return false;
    if (band.beforePrint)
        band.beforePrint(band, row);
    // The hook may have switched the band off. Its height is then 0, which makes the end of this
    // method refuse it.
    out.height = band.enabled ? band.height * band.scale : 0;
    out.background = band.background;
    out.firstText = texts.size();
    // The fields are bound to the rows' columns once, and print in the
    // places the band's last print left while no hook moves them: only
    // their texts are made for each row.
    size_t kept = 0;
    // A band is recognised by its address. layOut() passes a short-lived copy, so an address may
    // come back for another band; that does no harm, as each field is compared before an old
    // layout is used again.
    while (kept < lastLayouts_.size() && lastLayouts_[kept].first != &band)
        ++kept;
    if (kept == lastLayouts_.size())
        lastLayouts_.emplace_back(&band, nullptr);
    const std::shared_ptr<const Layout> before = lastLayouts_[kept].second;
    Binding* binding = nullptr;
    const db::Row* current = nullptr;
    const bool placed = band.scale != 1.0 || band.innerLeft != 0 || band.innerTop != 0;
    bool alike = before != nullptr;
    size_t shown = 0;
    for (size_t i = 0; i < band.fields.size(); ++i) {
        const BandField& f = band.fields[i];
        if (!f.visible)
            continue;
        if (row && (!f.field.isEmpty() || f.formula)) {
            if (!binding) {
                auto at = std::find_if(bandBindings_.begin(), bandBindings_.end(), [&band](const auto& b) { return b.first == &band; });
                binding = at != bandBindings_.end() ? &at->second : &bandBindings_.emplace_back(&band, Binding()).second;
            }
            // The slot goes by the field's place in the band, not by the count of those shown, so
            // a field hidden on one row does not shift what is remembered for the others.
            if (i >= binding->shown.size())
                binding->shown.resize(i + 1);
            Binding::Shown& last = binding->shown[i];
            // A column of numbers printed as a number goes from its stored
            // digits to the printed text, with no text between. A value
            // read again as it was read last shares the text made then.
            const int at = f.formula ? -1 : placeAt(*binding, i, *row, f.field);
            if (at >= 0) {
                if (!current)
                    current = row->currentRow();
                static const db::Value none;
                const db::Value& cell = current && size_t(at) < current->size() ? (*current)[size_t(at)] : none;
                const db::FieldKind kind = row->fieldDef(at).kind;
                const bool numeric = printsAsNumber(kind, f.format, f.mask);
                // The text made last can serve again only when everything it came from is equal:
                // the stored bytes, null or not, the kind, the format, the mask and the decimals.
                // A new setting that affects the text belongs in this test.
                const bool again = last.read && last.numeric == numeric && last.kind == kind && last.decimals == decimals
                                   && last.format == f.format && last.null == cell.null && last.raw == cell.bytes
                                   && last.mask == f.mask;
                if (!again && numeric) {
                    const double number = cell.null ? 0.0 : storedNumber(kind, cell);
                    // Different digits can stand for the same number, as "1.5" and "1.50" do; the
                    // text is then kept and just the record of what was read is renewed.
                    if (!last.numeric || last.decimals != decimals || last.format != f.format || last.mask != f.mask
                        || last.null != cell.null || last.number != number) {
                        last.text = cell.null ? QString()
                                    : f.mask.isEmpty() ? formatNumber(number, decimals)
                                                       : masks.number(f.mask, number);
                        last.value.clear();
                        last.number = number;
                    }
                } else if (!again) {
                    QString value = db::renderFieldText(kind, cell);
                    // The stored bytes differ, but they may still render to the same text, and
                    // formatting it again would be wasted.
                    if (last.numeric || last.decimals != decimals || last.format != f.format || last.mask != f.mask
                        || last.value != value) {
                        last.text = f.mask.isEmpty() ? formatted(value, f.format) : masked(value, f.mask);
                        last.value = std::move(value);
                    }
                }
                // Renewed even when the text was kept, so that the next row is compared with this
                // one and not with an older one.
                if (!again) {
                    last.read = true;
                    last.numeric = numeric;
                    last.kind = kind;
                    last.null = cell.null;
                    last.raw = cell.bytes;
                    last.format = f.format;
                    last.mask = f.mask;
                    last.decimals = decimals;
                }
                // Equal texts share their characters, so a column that repeats one value costs
                // little memory.
                texts.push_back(last.text);
                alike = alike && shown < before->size() && printsAlike(band, placed, f, (*before)[shown]);
                ++shown;
                continue;
            }
            // A formula or a field the rows lack has no stored bytes to compare, so just the
            // resulting text is compared.
            QString value = valueAt(*binding, i, *row, f.field, f.formula);
            if (last.numeric || last.decimals != decimals || last.format != f.format || last.mask != f.mask || last.value != value) {
                last.numeric = false;
                last.text = f.mask.isEmpty() ? formatted(value, f.format) : masked(value, f.mask);
                last.value = std::move(value);
                last.format = f.format;
                last.mask = f.mask;
                last.decimals = decimals;
            }
            // Clears the mark of a stored value, so that a later read from a column does not match
            // bytes left from before.
            last.read = false;
            texts.push_back(last.text);
        } else {
            // Fixed texts also go through the field's mask or format.
            texts.push_back(f.mask.isEmpty() ? formatted(f.text, f.format) : masked(f.text, f.mask));
        }
        alike = alike && shown < before->size() && printsAlike(band, placed, f, (*before)[shown]);
        ++shown;
    }
    // The first test also covers a band printed for the first time, when there is no earlier
    // layout. The second catches fields that were visible last time and are hidden now.
    if (!alike || shown != before->size()) {
        auto layout = std::make_shared<Layout>();
        layout->reserve(shown);
        for (const BandField& f : band.fields) {
            if (!f.visible)
                continue;
            // The copy keeps the places and the style only. Its text lies in `texts`, and its
            // formula is dropped because painting has no row to run it on.
            BandField& p = layout->emplace_back(f);
            p.text.clear();
            p.formula = nullptr;
            if (placed) {
                p.left = f.left * band.scale + band.innerLeft;
                p.top = f.top * band.scale + band.innerTop;
                p.width = f.width * band.scale;
                p.height = f.height * band.scale;
            }
        }
        // Remembered for the next row and shared with this one; a layout is not changed after this
        // point, as earlier rows may still use it.
        lastLayouts_[kept].second = layout;
        out.fields = std::move(layout);
    } else {
        out.fields = before;
    }
    // Changes made by this hook to the band's fields count from its next print on, since this one
    // is already stored.
    if (band.afterPrint)
        band.afterPrint(band, row);
    if (out.height <= 0) {
        // Takes back the texts appended above. With firstText 120 and five fields, the list
        // returns from 125 to 120, and the next band starts where this one would have.
        texts.resize(out.firstText);
        return false;
    }
    return true;
}

// Prints a band and, if anything came of it, adds the row that points to it by index. Bands that
// print nothing leave no row.
void BandedReport::addBandRow(Band& band, const db::Query* row, bool newPage)
{
    // The page child as the rows before this one left it: a page that
    // starts here prints it so.
    int child = -1;
    if (&band == &detailBand && (!pageChild.fields.empty() || pageChild.beforePrint)) {
        // A copy of the child is stored only when it differs from the last one, so a thousand rows
        // with an unchanged child share one state.
        if (childStates_.empty() || !sameState(childStates_.back(), pageChild))
            childStates_.push_back(pageChild);
        // Taken before the detail band prints, because its hooks may change the child, and such a
        // change belongs to the rows after this one.
        child = int(childStates_.size()) - 1;
    }
    PrintedBand printed;
    if (!printBand(band, row, printed, bandTexts_))
        return;
    bands_.push_back(std::move(printed));
    Row r;
    r.band = int(bands_.size()) - 1;
    r.child = child;
    r.newPage = newPage;
    // Marks the space between rows, which layOut() may drop at the foot of a page.
    r.gap = &band == &betweenRows;
    rows_.push_back(std::move(r));
    laidOut_ = false;
}

QStringList BandedReport::totals() const
{
    QStringList list;
    for (size_t s = 0; s < sums.size(); ++s) {
        // A sum declared after the rows were added has no total yet and shows as zero.
        const double v = s < sumTotals_.size() ? sumTotals_[s] : 0.0;
        list << (sums[s].plain ? QString::number(v, 'g', 15) : formatNumber(v, decimals));
    }
    return list;
}

double BandedReport::totalsExtra() const
{
    // The totals may stand on several lines; the one set lowest tells how much room they need
    // beyond the usual height.
    double extra = 0;
    for (const Sum& s : sums)
        extra = std::max(extra, s.top);
    for (const SumLabel& l : sumLabels)
        extra = std::max(extra, l.top);
    return extra;
}

QRectF BandedReport::area() const
{
    // The paper is turned by the orientation first and the margins are taken off after. Upright A4
    // with margins of 10 mm gives 190 by 277 mm, with the origin at the corner inside the margins.
    const QSizeF paper = QPageLayout(pageSize, orientation, QMarginsF()).fullRect(QPageLayout::Millimeter).size();
    return QRectF(0, 0, paper.width() - margins.left() - margins.right(), paper.height() - margins.top() - margins.bottom());
}

// Breaks text at blanks to fit a width in millimetres, measured in the body font. It gives at
// least one line, as an empty paragraph counts for one. A single word wider than the limit gets a
// line to itself and is not cut.
QStringList BandedReport::wrap(const QString& text, double width) const
{
    const QFontMetricsF metrics(bodyFont());
    const double limit = width * kUnit;
    QStringList lines;
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
        QString line;
        for (const QString& word : paragraph.split(QLatin1Char(' '))) {
            const QString candidate = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
            if (!line.isEmpty() && metrics.horizontalAdvance(candidate) > limit) {
                lines << line;
                line = word;
            } else {
                line = candidate;
            }
        }
        lines << line;
    }
    return lines;
}

// The room kept at the top of each page, which paintPage() has to match. With titles and captions
// it is 7 + 5 + 5.5 + 1 = 18.5 mm, and 23.5 mm with a third title. A sheet has no header, and a
// height set by the caller is used as it is.
double BandedReport::headerHeight() const
{
    if (sheet)
        return 0;
    if (headerHeightMm > 0)
        return headerHeightMm;
    return kTitle + kSubtitle + (thirdTitle.trimmed().isEmpty() ? 0.0 : kSubtitle) + (bandHeight > 0 ? 2.0 : kCaptions) + 1.0;
}

// Shares the rows out over pages and notes the top of each. It runs when pages are first needed
// and again after rows have changed; a change of paper or margins alone does not make it run
// again, so those are to be set before.
void BandedReport::layOut() const
{
    if (laidOut_)
        return;
    pages_.clear();
    pageChildren_.clear();
    pageChildTexts_.clear();
    // Printing the child band runs its hooks and renews the remembered layouts, neither of which a
    // const method may do directly.
    auto* self = const_cast<BandedReport*>(this);
    // The child band of the page header prints anew on each page.
    auto child = [&](size_t row) {
        // Works on a copy, so a hook that changes the child on one page leaves the stored state as
        // it was. A row number past the end, used for totals on a page of their own, takes the
        // child as it stands now.
        Band state = row < rows_.size() && rows_[row].child >= 0 ? childStates_[size_t(rows_[row].child)] : pageChild;
        PrintedBand printed;
        if (!self->printBand(state, nullptr, printed, pageChildTexts_))
            printed = PrintedBand();
        // One entry for each page, even when the child prints nothing, because paintPage() finds
        // it by the page number.
        pageChildren_.push_back(printed);
        return printed.height;
    };
    // The lowest point rows may reach: on upright A4 with margins of 10 mm, 277 - 6 = 271 mm.
    const double bottom = area().height() - (sheet ? bottomBand : kFooter);
    double start = headerHeight() + child(0);
    double top = start;
    pages_.emplace_back();
    auto placeTotals = [&] {
        if (sums.empty() && sumLabels.empty())
            return;
        // The totals move whole to a new page when they do not fit. On a page with nothing above
        // them they stay, since another page would have no more room.
        if (top + kTotals + totalsExtra() > bottom && top > start) {
            pages_.emplace_back();
            start = headerHeight() + child(rows_.size());
            top = start;
        }
        totalsTop_ = top;
        totalsPage_ = int(pages_.size()) - 1;
        top += kTotals + totalsExtra();
    };
    bool totalsPlaced = false;
    for (size_t r = 0; r < rows_.size(); ++r) {
        // Reached at the first row of the summary, so the totals come between the detail and the
        // summary.
        if (int(r) == summaryFrom_) {
            placeTotals();
            totalsPlaced = true;
        }
        // Three heights: a printed band has its own, a report laid out in bands of columns adds
        // its detail lines to the band height, and a plain row counts text lines. paintPage()
        // steps down inside a row by the same figures.
        const double height = rows_[r].band >= 0 ? bands_[size_t(rows_[r].band)].height
                              : bandHeight > 0   ? bandHeight + int(rows_[r].detailLines.size()) * kLine
                                                 : (rows_[r].lines + int(rows_[r].detailLines.size())) * kLine;
        // The gap under a page's last row is left out: carried over, it
        // would push the next page's rows down, or make a page of its own.
        if (rows_[r].gap && top + height > bottom)
            continue;
        // Starts a page when the row does not fit or asks for one, but not at the top of a page.
        // So a row higher than the page is placed anyway, and a break asked for there leaves no
        // empty page.
        if ((top + height > bottom || rows_[r].newPage) && top > start) {
            pages_.emplace_back();
            start = headerHeight() + child(r);
            top = start;
        }
        pages_.back().push_back({int(r), top});
        top += height;
    }
    // No row marked the summary, so the totals come after everything.
    if (!totalsPlaced)
        placeTotals();
    laidOut_ = true;
}

int BandedReport::pageCount() const
{
    layOut();
    // One page at least, as the first is made before any row is looked at.
    return int(pages_.size());
}

// Draws one page from the stored rows, top to bottom: header, child band, rows, totals, footer.
// Numbers outside the pages draw nothing. When `painted` is set, much of what is drawn is also
// recorded there, with places in millimetres.
void BandedReport::paintPage(int page, QPainter& painter, const QRectF&)
{
    layOut();
    if (page < 0 || page >= int(pages_.size()))
        return;
    paintingPage_ = page;
    widths_.clear();  // the painter's device may be another than the last page's
    const QRectF a = area();
    painter.save();
    painter.scale(1.0 / kUnit, 1.0 / kUnit);
    // The inverse of the page's own transform. Joined with the painter's transform at a later
    // moment, it gives an item's place on the page even inside a turned field.
    paintingBase_ = painter.transform().inverted();
    if (sheet) {
        // Labels laid out wider than the printable width (the sheet's
        // columns on a narrower paper) are drawn narrower in proportion,
        // the same on every row, so that no column leaves the page.
        double right = 0;
        // Goes over the rows of the whole report and not just this page's, so that each page is
        // narrowed alike.
        for (const Row& r : rows_) {
            if (r.band < 0 || !bands_[size_t(r.band)].fields)
                continue;
            const PrintedBand& b = bands_[size_t(r.band)];
            for (size_t i = 0; i < b.fields->size(); ++i) {
                const BandField& f = (*b.fields)[i];
                if (!bandTexts_[b.firstText + i].trimmed().isEmpty() || f.barcode)
                    right = std::max(right, f.left + f.width);
            }
        }
        // Labels reaching 200 mm on a width of 190 mm are drawn at 0.95 of their width; heights
        // are left alone.
        const double fit = right > a.width() && a.width() > 0 ? a.width() / right : 1.0;
        painter.setFont(bodyFont());
        for (const Placed& p : pages_[size_t(page)])
            if (rows_[size_t(p.row)].band >= 0)
                paintBand(painter, bands_[size_t(rows_[size_t(p.row)].band)], bandTexts_, p.top, fit);
        painter.restore();
        return;
    }
    auto box = [](double left, double top, double width, double height) {
        return QRectF(left * kUnit, top * kUnit, width * kUnit, height * kUnit);
    };
    // Columns and totals laid out wider than the page's printable width
    // are drawn narrower in proportion, so that none leaves the page.
    double right = 0;
    for (const Column& c : columns)
        right = std::max(right, c.left + c.width);
    for (const Sum& s : sums)
        right = std::max(right, s.left + s.width);
    for (const SumLabel& l : sumLabels)
        right = std::max(right, l.left + l.width);
    // The same idea for columns and totals: one factor over all of them keeps the totals under
    // their columns.
    const double fit = right > a.width() ? a.width() / right : 1.0;
    auto across = [&box, fit](double left, double top, double width, double height) {
        return box(left * fit, top, width * fit, height);
    };
    const QFont body = bodyFont();
    // Header: the picture at the left, the titles centred, date and
    // operator at the right.
    double top = 0;
    if (!picture.isNull()) {
        painter.drawImage(box(0, 0, 30, 14), picture);
        if (painted) {
            const QRectF placed = (painter.transform() * paintingBase_).mapRect(box(0, 0, 30, 14));
            painted->push_back({paintingPage_, PaintedKind::Image, QRectF(placed.topLeft() / kUnit, placed.size() / kUnit), {}, 0,
                                Qt::AlignLeft, {}, picture});
        }
    }
    painter.setFont(titleFont());
    drawItem(painter, box(0, top, a.width(), kTitle), Qt::AlignHCenter | Qt::AlignVCenter, title);
    painter.setFont(body);
    // Header items set by the report take the place of the usual date and operator.
    if (headerItems.empty()) {
        drawItem(painter, box(a.width() - 45, 0, 45, kLine), Qt::AlignRight, printedAt.toString(QStringLiteral("dd/MM/yyyy hh:mm")));
        if (!operatorName.isEmpty())
            drawItem(painter, box(a.width() - 45, kLine, 45, kLine), Qt::AlignRight, operatorName);
    }
    for (const HeaderItem& item : headerItems) {
        QString text = item.text;
        switch (item.value) {
        // Pages are counted from 0 in the code and from 1 on paper.
        case HeaderValue::PageNumber: text = QString::number(page + 1); break;
        case HeaderValue::Date: text = printedAt.toString(QStringLiteral("dd/MM/yyyy")); break;
        case HeaderValue::Time: text = printedAt.toString(QStringLiteral("hh:mm:ss")); break;
        case HeaderValue::Text: break;
        }
        drawItem(painter, box(item.left, item.top, item.width, item.height), qtAlign(item.align) | Qt::AlignVCenter, text);
    }
    top += kTitle;
    drawItem(painter, box(0, top, a.width(), kSubtitle), Qt::AlignHCenter | Qt::AlignVCenter, subtitle);
    top += kSubtitle;
    if (!thirdTitle.trimmed().isEmpty()) {
        drawItem(painter, box(0, top, a.width(), kSubtitle), Qt::AlignHCenter | Qt::AlignVCenter, thirdTitle);
        top += kSubtitle;
    }
    QFont bold = body;
    bold.setBold(true);
    painter.setFont(bold);
    // With a fixed header height the captions are set from below, so that the closing rule falls 1
    // mm above the rows: for 30 mm the captions start at 23.5 and the rule lies at 29.
    if (headerHeightMm > 0)
        top = headerHeightMm - 1.0 - (bandHeight > 0 ? 2.0 : kCaptions);
    if (bandHeight > 0) {
        top += 2.0;
    } else {
        for (const Column& c : columns) {
            drawItem(painter, across(c.left, top + 0.5, c.width, kCaptions), qtAlign(c.align), c.caption);
            if (!c.ruleBefore.isEmpty()) {
                // Half a millimetre left of the column, in the gap before its text.
                const QRectF rule = across(c.left - 0.5, top, 0, kCaptions);
                painter.drawLine(rule.topLeft(), rule.bottomLeft());
                if (painted) {
                    const QRectF placed = (painter.transform() * paintingBase_).mapRect(rule);
                    painted->push_back({paintingPage_, PaintedKind::Rule, QRectF(placed.topLeft() / kUnit, placed.size() / kUnit),
                                        c.ruleBefore, 0, Qt::AlignLeft, {}, {}});
                }
            }
        }
        top += kCaptions;
    }
    painter.drawLine(box(0, top, a.width(), 0).topLeft(), box(0, top, a.width(), 0).topRight());
    painter.setFont(body);
    // Drawn where the header ends, in the room layOut() added to the start of this page.
    if (size_t(page) < pageChildren_.size())
        paintBand(painter, pageChildren_[size_t(page)], pageChildTexts_, headerHeight());

    for (const Placed& p : pages_[size_t(page)]) {
        const Row& row = rows_[size_t(p.row)];
        if (row.band >= 0) {
            paintBand(painter, bands_[size_t(row.band)], bandTexts_, p.top);
            continue;
        }
        if (bandHeight > 0) {
            // The band: each caption in bold beside its value, a rule under it.
            for (size_t c = 0; c < columns.size(); ++c) {
                const Column& col = columns[c];
                painter.setFont(bold);
                // The caption has the space up to its value; when the two overlap the width
                // becomes 0 and not negative.
                const QRectF caption = across(col.captionLeft, p.top + col.top, std::max(0.0, col.left - col.captionLeft), kLine);
                drawItem(painter, caption, Qt::AlignLeft | Qt::AlignTop, col.caption);
                painter.setFont(body);
                painter.save();
                const QRectF cell = across(col.left, p.top + col.top, col.width, kLine);
                // The clip keeps a value inside its own box; the restore after it frees the next
                // column from it.
                painter.setClipRect(cell);
                drawItem(painter, cell, qtAlign(col.align), row.cells.value(int(c)));
                painter.restore();
            }
            for (int l = 0; l < row.detailLines.size(); ++l)
                drawItem(painter, box(0, p.top + bandHeight + l * kLine, a.width(), kLine), Qt::AlignLeft, row.detailLines[l]);
            if (!bandBottomRule.isEmpty()) {
                const QRectF line = box(0, p.top + bandHeight - kPixel, a.width(), 0);
                painter.save();
                painter.setPen(QPen(Qt::black, 0, Qt::SolidLine));
                painter.drawLine(line.topLeft(), line.topRight());
                painter.restore();
                if (painted) {
                    const QRectF placed = (painter.transform() * paintingBase_).mapRect(line);
                    painted->push_back({paintingPage_, PaintedKind::Rule, QRectF(placed.topLeft() / kUnit, placed.size() / kUnit),
                                        bandBottomRule, 0, Qt::AlignLeft, {}, {}});
                }
                // The band's own bottom rule takes the place of the general one drawn below.
                continue;
            }
            // Half a millimetre above the end of the row, so the next row's text does not touch
            // it.
            const double under = p.top + bandHeight + int(row.detailLines.size()) * kLine - 0.5;
            painter.drawLine(box(0, under, a.width(), 0).topLeft(), box(0, under, a.width(), 0).topRight());
            continue;
        }
        // The same sum layOut() reserved for the row; shading and column rules run over its full
        // height.
        const double rowHeight = (row.lines + int(row.detailLines.size())) * kLine;
        // A negative shade means that the row takes no part in striping and keeps the bare paper.
        if (row.shade >= 0) {
            const QColor colour = row.shade ? stripe : QColor(Qt::white);
            const QRectF fill = box(0, p.top, a.width(), rowHeight);
            painter.fillRect(fill, colour);
            if (painted) {
                const QRectF placed = (painter.transform() * paintingBase_).mapRect(fill);
                painted->push_back({paintingPage_, PaintedKind::Fill, QRectF(placed.topLeft() / kUnit, placed.size() / kUnit),
                                    colour.name(), 0, Qt::AlignLeft, {}, {}});
            }
        }
        for (const Column& col : columns)
            if (!col.ruleBefore.isEmpty()) {
                const QRectF rule = across(col.left - 0.5, p.top, 0, rowHeight);
                painter.drawLine(rule.topLeft(), rule.bottomLeft());
            }
        for (size_t c = 0; c < columns.size(); ++c) {
            const Column& col = columns[c];
            const QString text = row.cells.value(int(c));
            // A box column prints an empty frame, a little inside its cell, whatever text the row
            // holds there.
            if (col.box) {
                painter.drawRect(across(col.left + 0.5, p.top + 0.2, col.width - 1.0, kLine - 0.4));
                continue;
            }
            if (col.multiLine) {
                // Broken again with the width addCells() counted lines with, so the lines fill the
                // height reserved for the row.
                const QStringList lines = wrap(text, col.width);
                painter.save();
                if (col.colour.isValid())
                    painter.setPen(col.colour);
                if (col.italic) {
                    QFont f = body;
                    f.setItalic(true);
                    painter.setFont(f);
                }
                for (int l = 0; l < lines.size(); ++l)
                    drawItem(painter, across(col.left, p.top + l * kLine, col.width, kLine), qtAlign(col.align), lines[l]);
                painter.restore();
            } else {
                painter.save();
                if (col.colour.isValid())
                    painter.setPen(col.colour);
                if (col.fontSize > 0 || col.fixedPitch || col.italic) {
                    // With fontSize 8 the size works out as 8 * 25.4 / 72 * 10 = 28.2, so 28
                    // tenths of a millimetre.
                    QFont f = body;
                    f.setItalic(col.italic);
                    if (col.fixedPitch) {
                        f.setFamily(QStringLiteral("DejaVu Sans Mono"));
                        f.setStyleHint(QFont::Monospace);
                    }
                    // Points on paper, whatever the device's resolution.
                    if (col.fontSize > 0)
                        f.setPixelSize(std::max(1, int(std::lround(col.fontSize * 25.4 / 72.0 * kUnit))));
                    painter.setFont(f);
                }
                QRectF cell = across(col.left, p.top, col.width, kLine);
                if (col.autoSize) {
                    // Grows to its text, from the edge its alignment keeps.
                    const double need = measured(painter, text) + 1.0;
                    // A cell 200 units wide that needs 260 grows by 60: to the left when aligned
                    // right, by 30 on each side when centred, to the right otherwise. It is not
                    // clipped, so it may run over its neighbours.
                    if (need > cell.width()) {
                        if (col.align == Align::Right)
                            cell.setLeft(cell.right() - need);
                        else if (col.align == Align::Center)
                            cell.adjust(-(need - cell.width()) / 2, 0, (need - cell.width()) / 2, 0);
                        else
                            cell.setWidth(need);
                    }
                } else {
                    painter.setClipRect(cell);
                }
                drawItem(painter, cell, qtAlign(col.align), text);
                painter.restore();
            }
        }
        for (int l = 0; l < row.detailLines.size(); ++l)
            drawItem(painter, box(0, p.top + (row.lines + l) * kLine, a.width(), kLine), Qt::AlignLeft, row.detailLines[l]);
    }
    // Just the page layOut() chose for the totals draws them; the rule lies 0.5 mm into their
    // space and the first line of text 1.5 mm.
    if (page == totalsPage_ && (!sums.empty() || !sumLabels.empty())) {
        painter.drawLine(box(0, totalsTop_ + 0.5, a.width(), 0).topLeft(), box(0, totalsTop_ + 0.5, a.width(), 0).topRight());
        painter.setFont(bold);
        const QStringList shown = totals();
        for (size_t s = 0; s < sums.size(); ++s)
            drawItem(painter, across(sums[s].left, totalsTop_ + 1.5 + sums[s].top, sums[s].width, kLine), qtAlign(sums[s].align),
                             shown[int(s)]);
        for (const SumLabel& l : sumLabels)
            drawItem(painter, across(l.left, totalsTop_ + 1.5 + l.top, l.width, kLine), Qt::AlignLeft, l.caption);
        painter.setFont(body);
    }
    // Footer.
    const double footer = a.height() - kFooter + 1.5;
    // Lies 1 mm below the limit layOut() sets for rows: at 272 mm where the limit is 271.
    painter.drawLine(box(0, footer - 0.5, a.width(), 0).topLeft(), box(0, footer - 0.5, a.width(), 0).topRight());
    drawItem(painter, box(0, footer, a.width() / 2, kLine), Qt::AlignLeft, version);
    drawItem(painter, box(a.width() / 2, footer, a.width() / 2, kLine), Qt::AlignRight,
                     QStringLiteral("Página %1 de %2").arg(page + 1).arg(pages_.size()));
    painter.restore();
}

// Draws a stored band at `top` millimetres. `across` narrows lefts and widths alone, for sheets
// wider than the paper. A field is drawn as the first of these that applies: drawing, barcode,
// rule, text.
void BandedReport::paintBand(QPainter& painter, const PrintedBand& band, const std::vector<QString>& texts, double top,
                             double across) const
{
    const QFont body = bodyFont();
    QFont bold = body;
    bold.setBold(true);
    if (band.background.isValid()) {
        // The background runs over the whole printable width, not just under the fields.
        const QRectF fill(0, top * kUnit, area().width() * kUnit, band.height * kUnit);
        painter.fillRect(fill, band.background);
        if (painted) {
            const QRectF placed = (painter.transform() * paintingBase_).mapRect(fill);
            painted->push_back({paintingPage_, PaintedKind::Fill, QRectF(placed.topLeft() / kUnit, placed.size() / kUnit),
                                band.background.name(), 0, Qt::AlignLeft, {}, {}});
        }
    }
    // A band that printed nothing has no layout; it is treated as one without fields.
    static const Layout none;
    const Layout& fields = band.fields ? *band.fields : none;
    for (size_t i = 0; i < fields.size(); ++i) {
        const BandField& f = fields[i];
        const QString& text = texts[band.firstText + i];
        // A field without a height gets that of one text line.
        QRectF cell(f.left * across * kUnit, (top + f.top) * kUnit, f.width * across * kUnit,
                    (f.height > 0 ? f.height : kLine) * kUnit);
        if (f.drawing) {
            if (painted) {
                const QRectF placed = (painter.transform() * paintingBase_).mapRect(cell);
                painted->push_back({paintingPage_, PaintedKind::Image, QRectF(placed.topLeft() / kUnit, placed.size() / kUnit),
                                    f.drawing->dump.value(0), placed.width() / kUnit});
            }
            if (f.drawing->paint) {
                painter.save();
                painter.setClipRect(cell);
                f.drawing->paint(painter, cell);
                painter.restore();
            }
            continue;
        }
        if (f.barcode) {
            // 1 mm clear at each side; the modules share the rest.
            const QString modules = code39Modules(text);
            // A cell 50 mm wide leaves 48 mm for the bars, shared equally by the modules.
            const QRectF bars = cell.adjusted(kUnit, 0, -kUnit, 0);
            if (painted) {
                const QRectF placed = (painter.transform() * paintingBase_).mapRect(cell);
                // Recorded even when the text cannot be drawn as a barcode; the width of 0 tells
                // the two cases apart.
                painted->push_back({paintingPage_, PaintedKind::Barcode, QRectF(placed.topLeft() / kUnit, placed.size() / kUnit),
                                    text, modules.isEmpty() ? 0.0 : placed.width() / kUnit});
            }
            if (modules.isEmpty() || bars.width() <= 0 || bars.height() <= 0)
                continue;
            const double module = bars.width() / double(modules.size());
            painter.save();
            painter.setPen(Qt::NoPen);
            painter.setBrush(Qt::black);
            for (int x = 0; x < modules.size(); ++x) {
                if (modules[x] != QLatin1Char('1'))
                    continue;
                // Neighbouring dark modules are drawn as one bar, which leaves no seam inside it.
                // In "1101" the first bar is two modules wide and the loop goes on at the "0".
                int run = 1;
                while (x + run < modules.size() && modules[x + run] == QLatin1Char('1'))
                    ++run;
                painter.drawRect(QRectF(bars.left() + x * module, bars.top(), run * module, bars.height()));
                x += run - 1;
            }
            painter.restore();
            continue;
        }
        if (f.rule) {
            painter.save();
            painter.setPen(QPen(Qt::black, 2, Qt::DotLine));
            // A rule with no width but a height is vertical; any other runs along the top of its
            // cell.
            if (f.width <= 0 && f.height > 0)
                painter.drawLine(cell.topLeft(), cell.bottomLeft());
            else
                painter.drawLine(cell.topLeft(), cell.topRight());
            painter.restore();
            continue;
        }
        // Each field restores the painter, so its font, colour, clip and turn do not reach the
        // next one.
        painter.save();
        QFont font = f.bold ? bold : body;
        if (f.fontSize > 0)
            font.setPixelSize(std::max(1, int(std::lround(f.fontSize * 25.4 / 72.0 * kUnit))));
        painter.setFont(font);
        if (f.autoSize)
            cell.setWidth(measured(painter, text) + 1.0);
        int align = int(qtAlign(f.align));
        if (f.wrap)
            align |= Qt::TextWordWrap;
        if (f.turned) {
            // Upside down about the box's centre: the box stays where it is.
            painter.translate(cell.center());
            // The origin now lies at the centre of the box, so the cell is centred on it too; the
            // turn then leaves it over the same area.
            painter.rotate(180);
            cell.moveCenter(QPointF(0, 0));
        }
        // Set after the turn, so the clip is taken in the same coordinates as the cell.
        painter.setClipRect(cell);
        if (f.colour.isValid())
            painter.setPen(f.colour);
        drawItem(painter, cell, align, text);
        painter.restore();
    }
}

// Gives the width of a text in the painter's present font, remembered by font and text, as the
// same figures and captions come back many times on a page. Set the font before calling.
// paintPage() empties the store for each page.
int BandedReport::measured(QPainter& painter, const QString& text) const
{
    const QFont& font = painter.font();
    auto at = std::find_if(widths_.begin(), widths_.end(), [&font](const auto& w) { return w.first == font; });
    if (at == widths_.end())
        at = widths_.insert(widths_.end(), {font, {}});
    const auto found = at->second.constFind(text);
    if (found != at->second.cend())
        return found.value();
    const int width = painter.fontMetrics().horizontalAdvance(text);
    at->second.insert(text, width);
    return width;
}

void BandedReport::drawItem(QPainter& painter, const QRectF& box, int flags, const QString& text) const
{
    // A line of text that is wider than its box is drawn in a smaller
    // font until it fits (a figure never loses a digit to its column);
    // wrapped text keeps its size.
    const bool oneLine = !(flags & Qt::TextWordWrap) && !text.contains(QLatin1Char('\n'));
    double width = measured(painter, text);
    bool shrunk = false;
    // Only a single line in a box with some width is shrunk; an empty box would leave no size to
    // aim for.
    if (oneLine && width > box.width() && box.width() > 0 && !text.isEmpty()) {
        painter.save();
        shrunk = true;
        QFont font = painter.font();
        // A font given in points has no pixel size, so one is worked out from the device's
        // resolution.
        const int pixels = font.pixelSize() > 0 ? font.pixelSize() : int(std::lround(font.pointSizeF() * painter.device()->logicalDpiY() / 72.0));
        // Starts at the size in proportion: 30 pixels, with a text of 400 in a box of 300, gives
        // 22. From there it goes down a pixel at a time, as widths do not shrink quite evenly, and
        // ends at the first size that fits or at half the original or less.
        for (int size = std::max(1, int(pixels * box.width() / width)); size >= 1; --size) {
            font.setPixelSize(size);
            painter.setFont(font);
            // Asked of the font directly, so that sizes merely tried do not fill the store of
            // measured().
            width = painter.fontMetrics().horizontalAdvance(text);
            if (width <= box.width() || size <= pixels / 2)
                break;
        }
    }
    // Comes after the shrinking, so the font and width recorded are those really drawn.
    if (painted && !text.trimmed().isEmpty()) {
        // The box as placed on the page (a turned field's included).
        const QRectF placed = (painter.transform() * paintingBase_).mapRect(box);
        painted->push_back({paintingPage_, oneLine ? PaintedKind::Text : PaintedKind::Wrapped,
                            QRectF(placed.topLeft() / kUnit, placed.size() / kUnit), text, width / kUnit,
                            Qt::Alignment(flags) & Qt::AlignHorizontal_Mask, painter.font(), {},
                            painter.pen().color() == QColor(Qt::black) ? QColor() : painter.pen().color()});
    }
    painter.drawText(box, flags, text);
    // Gives the caller its own font back, so the next item starts at the full size.
    if (shrunk)
        painter.restore();
}

// Gives a band as lines of characters for the text dump, with each field at the place it has on
// paper. Lines that come out blank are left out.
QStringList BandedReport::bandText(const PrintedBand& band, const std::vector<QString>& texts) const
{
    // A line for each top (a text line's height apart), the texts placed
    // at two millimetres to a character; rules print as dashes on a line
    // of their own.
    // A drawing lists its own lines first.
    QStringList out;
    if (!band.fields)
        return out;
    std::vector<std::pair<int, std::vector<const BandField*>>> lines;
    for (const BandField& f : *band.fields) {
        if (f.drawing) {
            out << f.drawing->dump;
            continue;
        }
        const int line = int(std::floor(f.top / kLine + 0.25));
        auto at = std::find_if(lines.begin(), lines.end(), [line](const auto& l) { return l.first == line; });
        if (at == lines.end()) {
            lines.push_back({line, {}});
            at = lines.end() - 1;
        }
        at->second.push_back(&f);
    }
    std::sort(lines.begin(), lines.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    for (auto& [line, fields] : lines) {
        // Sorted by left edge, since the line is built from left to right and can only grow at its
        // end.
        std::sort(fields.begin(), fields.end(), [](const BandField* x, const BandField* y) { return x->left < y->left; });
        // A rule under or over a text of its line is left out of the text.
        const bool written = std::any_of(fields.begin(), fields.end(), [](const BandField* f) { return !f->rule; });
        if (written)
            fields.erase(std::remove_if(fields.begin(), fields.end(), [](const BandField* f) { return f->rule; }), fields.end());
        QString text;
        for (const BandField* f : fields) {
            const int chars = std::max(1, int(f->width / 2.0));
            // The pointers go into the layout itself, so the distance from its start is the
            // field's index and leads to its text even after sorting.
            QString cut = f->rule ? QString(chars, QLatin1Char('-')) : texts[band.firstText + size_t(f - band.fields->data())].left(chars);
            if (f->align == Align::Right)
                cut = cut.rightJustified(chars);
            else if (f->align == Align::Center)
                cut = (QString((chars - int(cut.size())) / 2, QLatin1Char(' ')) + cut).leftJustified(chars);
            // A left of 60 mm is character 30. When the text before has already passed that point,
            // one blank keeps the two apart and the field moves right.
            const int at = int(f->left / 2.0);
            if (text.size() < at)
                text += QString(at - text.size(), QLatin1Char(' '));
            else if (!text.isEmpty())
                text += QLatin1Char(' ');
            text += cut;
        }
        text.remove(QRegularExpression(QStringLiteral("\\s+$")));
        if (!text.isEmpty())
            out << text;
    }
    return out;
}

// Gives the whole report as plain text, without page breaks: titles, the child band of the first
// page, the rows, the totals where they apply and the summary. Places follow the design in
// millimetres, so columns line up as on paper.
QString BandedReport::text() const
{
    // Two millimetres to a character.
    auto cell = [](const QString& value, double width, Align align) {
        // A column of 25 mm has 12 characters; longer values are cut, shorter ones are filled up
        // by their alignment.
        const int chars = std::max(1, int(width / 2.0));
        const QString cut = value.left(chars);
        switch (align) {
        case Align::Right:
            return cut.rightJustified(chars);
        case Align::Center: {
            const int pad = (chars - int(cut.size())) / 2;
            return (QString(pad, QLatin1Char(' ')) + cut).leftJustified(chars);
        }
        case Align::Left:
            break;
        }
        return cut.leftJustified(chars);
    };
    auto line = [&](const std::vector<std::pair<double, QString>>& placed) {
        QString out;
        for (const auto& [left, text] : placed) {
            const int at = int(left / 2.0);
            if (out.size() < at)
                out += QString(at - out.size(), QLatin1Char(' '));
            else if (!out.isEmpty())
                out += QLatin1Char(' ');
            out += text;
        }
        // A line of blanks becomes an empty one but still takes its place in the dump.
        return out.trimmed().isEmpty() ? QString() : QString(out).remove(QRegularExpression(QStringLiteral("\\s+$")));
    };
    QStringList out;
    out << title << subtitle;
    if (!thirdTitle.trimmed().isEmpty())
        out << thirdTitle;
    // The child band's texts are made while the pages are laid out, so that has to come first.
    layOut();
    if (!pageChildren_.empty())
        out << bandText(pageChildren_.front(), pageChildTexts_);
    // Rows from here on belong to the summary and are listed last; without a summary mark all of
    // them count as detail.
    const size_t rowsEnd = summaryFrom_ >= 0 ? size_t(summaryFrom_) : rows_.size();
    auto bandRows = [&](size_t from, size_t to) {
        // Looks the band up without a test, so it is meant for the summary's rows, which are
        // bands.
        for (size_t r = from; r < to; ++r)
            out << bandText(bands_[size_t(rows_[r].band)], bandTexts_);
    };
    if (bandHeight > 0) {
        // A line of the band for each top, its captions beside their values.
        std::vector<double> tops;
        for (const Column& c : columns)
            if (std::find(tops.begin(), tops.end(), c.top) == tops.end())
                tops.push_back(c.top);
        std::sort(tops.begin(), tops.end());
        for (size_t r = 0; r < rowsEnd; ++r) {
            const Row& row = rows_[r];
            if (row.band >= 0) {
                out << bandText(bands_[size_t(row.band)], bandTexts_);
                continue;
            }
            for (double t : tops) {
                std::vector<std::pair<double, QString>> placed;
                for (size_t c = 0; c < columns.size(); ++c) {
                    // Exact comparison works here, because the tops were collected from these very
                    // columns.
                    if (columns[c].top != t)
                        continue;
                    placed.emplace_back(columns[c].captionLeft, columns[c].caption);
                    placed.emplace_back(columns[c].left, cell(row.cells.value(int(c)), columns[c].width, columns[c].align));
                }
                std::sort(placed.begin(), placed.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
                out << line(placed);
            }
            for (const QString& d : row.detailLines)
                out << d;
            out << QString();
        }
        bandRows(rowsEnd, rows_.size());
        return out.join(QLatin1Char('\n')) + QLatin1Char('\n');
    }
    if (!columns.empty()) {
        std::vector<std::pair<double, QString>> captions;
        for (const Column& c : columns)
            captions.emplace_back(c.left, cell(c.caption, c.width, c.align));
        out << line(captions);
    }
    for (size_t r = 0; r < rowsEnd; ++r) {
        const Row& row = rows_[r];
        if (row.band >= 0) {
            out << bandText(bands_[size_t(row.band)], bandTexts_);
            continue;
        }
        std::vector<std::pair<double, QString>> cells;
        for (size_t c = 0; c < columns.size(); ++c) {
            // A box column shows as brackets as wide as the column: 10 mm gives five characters,
            // "[   ]". Two is the least, for the brackets themselves.
            const int chars = std::max(2, int(columns[c].width / 2.0));
            cells.emplace_back(columns[c].left, columns[c].box ? u'[' + QString(chars - 2, u' ') + u']'
                                                               : cell(row.cells.value(int(c)), columns[c].width, columns[c].align));
        }
        out << line(cells);
        for (const QString& d : row.detailLines)
            out << d;
    }
    if (!sums.empty() || !sumLabels.empty()) {
        // A line of the totals band for each top.
        std::vector<double> tops;
        for (const SumLabel& l : sumLabels)
            tops.push_back(l.top);
        for (const Sum& s : sums)
            tops.push_back(s.top);
        std::sort(tops.begin(), tops.end());
        // unique() removes only neighbours that are equal, hence the sort before it.
        tops.erase(std::unique(tops.begin(), tops.end()), tops.end());
        const QStringList shown = totals();
        for (double t : tops) {
            std::vector<std::pair<double, QString>> placed;
            for (const SumLabel& l : sumLabels)
                if (l.top == t)
                    placed.emplace_back(l.left, cell(l.caption, l.width, Align::Left));
            for (size_t s = 0; s < sums.size(); ++s)
                if (sums[s].top == t)
                    placed.emplace_back(sums[s].left, cell(shown[int(s)], sums[s].width, sums[s].align));
            // The stable sort keeps a label before a sum that starts at the same left edge, as
            // labels were added first.
            std::stable_sort(placed.begin(), placed.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
            out << line(placed);
        }
    }
    bandRows(rowsEnd, rows_.size());
    return out.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

bool BandedReport::exportText(const QString& path) const
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // The text is written as UTF-8 over whatever the file held before.
    return f.write(text().toUtf8()) >= 0;
}

bool BandedReport::exportPdf(const QString& path) { return print::exportPdf(*this, path); }

// Shows some pages of another report as if they were the whole. It keeps a reference, so that
// report has to outlive it, and it copies the paper, orientation and margins now, so those must be
// set on the report beforehand.
PageRange::PageRange(print::PageReport& report, int first, int last) : report_(report), first_(first), last_(last)
{
    pageSize = report.pageSize;
    orientation = report.orientation;
    margins = report.margins;
}

int PageRange::pageCount() const
{
    const int all = report_.pageCount();
    const int first = std::max(1, first_);
    // A last page of 0 or less means up to the end, and one past the end is brought back to it.
    // With five pages, 2 to 9 gives four, and a range starting at 7 gives none.
    const int last = last_ <= 0 ? all : std::min(all, last_);
    return std::max(0, last - first + 1);
}

void PageRange::paintPage(int page, QPainter& painter, const QRectF& area)
{
    // Turns a page of the range into one of the report: with a first page of 3, page 0 here is
    // page 2 there, both counted from 0.
    report_.paintPage(std::max(1, first_) - 1 + page, painter, area);
}

// Shows a report and afterwards prints it, always or only when the current printer changed while
// the preview was open. `build` is called once for the preview and once more for the print, so it
// must be able to make the report twice. False when nothing was built or printed.
bool previewThenPrint(QWidget* origin, const std::function<std::shared_ptr<BandedReport>()>& build, bool printAlways,
                      int first, int last)
{
    // Remembered to tell whether another printer was chosen during the preview.
    const QString before = print::currentPrinter();
    {
        std::shared_ptr<BandedReport> shown = build();
        if (!shown)
            return false;
        // The block around it lets go of the previewed report before the second one is built.
        print::PrintOrPreviewReport(origin, *shown, QStringLiteral("V"));
    }
    if (!printAlways && print::currentPrinter() == before)
        return false;
    std::shared_ptr<BandedReport> again = build();
    if (!again)
        return false;
    // The chosen printer may hold other paper. This has to come before the range copies the page
    // size and before the pages are first counted, since the breaks depend on it.
    again->pageSize = print::paperSize(print::currentPrinter());
    PageRange pages(*again, first, last);
    return print::printReport(pages, print::currentPrinter());
}

} // namespace report
