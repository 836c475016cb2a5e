/*
 * Turns ledger row types and `Documento` texts into one another and builds the SQL conditions that
 * select them. Type lookups go through one constant table, while the state changes compare plain
 * codes and hand back whatever they don't recognise. The functions that read instalments share one
 * marker search, so they agree on what counts as an instalment. Nothing here runs SQL or keeps
 * changing state; callers receive texts to store or to put into a statement.
 */
#include "data/ledger.h"
#include "platform/db/sqltext.h"
#include <array>

using namespace Qt::StringLiterals;

namespace data::ledger {

namespace {

// Searched by content, never indexed by code: there is no "7", so "8" sits at index 7.
constexpr std::array<RowType, 8> kRowTypes{{
    {u"0", u"", u"", u"", Side::Planned},
    {u"1", u"A", u"A Pagar", u"Contas a Pagar", Side::Expense},
    {u"2", u"B", u"A Receber", u"Contas a Receber", Side::Revenue},
    {u"3", u"C", u"Pago", u"Contas Pagas", Side::Expense},
    {u"4", u"D", u"Recebido", u"Contas Recebidas", Side::Revenue},
    {u"5", u"X", u"Comissão a Pagar", u"Comissões a Pagar", Side::Expense},
    {u"6", u"Y", u"Comissão Paga", u"Comissões Pagas", Side::Expense},
    {u"8", u"P", u"Fundos Perdidos", u"Contas não Recebidas", Side::Revenue},
}};

const std::array<QString, 3> kEntryKinds{Distributed, Distributor, Normal};

// The marker between an origin document and its instalment number.
const QString kInstalmentMark = QStringLiteral("-F");

// The position of the instalment marker of `documento`: the last "-F"
// followed by digits only, to the end; -1 when there is none.
qsizetype instalmentMark(QStringView documento)
{
    // Searching from the end lets an origin contain "-F" itself; only the last one can be the
    // marker.
    const qsizetype at = documento.lastIndexOf(kInstalmentMark);
    // A marker at position 0 would leave an empty origin, so it is refused just like a missing
    // one.
    if (at <= 0)
        return -1;
    const QStringView digits = documento.mid(at + kInstalmentMark.size());
    if (digits.isEmpty())
        return -1;
    for (QChar c : digits)
        if (!c.isDigit())
            return -1;
    return at;
}

// Pads but never cuts: 3 gives "03", 120 gives "120".
QString twoDigits(int n) { return QString::number(n).rightJustified(2, u'0'); }

} // namespace

std::span<const RowType> rowTypes() { return kRowTypes; }

const RowType* rowType(QStringView codeOrLetter)
{
    const QStringView key = codeOrLetter.trimmed();
    if (key.isEmpty())
        return nullptr;
    // The result points into the constant table, so it stays valid and callers must not free it.
    for (const RowType& t : kRowTypes)
        if (t.code == key || (!t.letter.isEmpty() && t.letter.compare(key, Qt::CaseInsensitive) == 0))
            return &t;
    return nullptr;
}

QString typeCode(QStringView codeOrLetter)
{
    const RowType* t = rowType(codeOrLetter);
    return t ? t->code.toString() : QString();
}

bool isExpense(QStringView code)
{
    const RowType* t = rowType(code);
    // The lookup also accepts old letters, so the code is compared again: "A" finds the row of "1"
    // but is not an expense here.
    return t && t->code == code.trimmed() && t->side == Side::Expense;
}

bool isRevenue(QStringView code)
{
    const RowType* t = rowType(code);
    return t && t->code == code.trimmed() && t->side == Side::Revenue;
}

// Expects the exact code: an old letter or a code with blanks around it comes back unchanged, so
// pass those through typeCode first.
QString realise(QStringView code)
{
    if (code == Payable)
        return Paid;
    if (code == Receivable || code == Lost)
        return Received;
    if (code == CommissionOwed)
        return CommissionPaid;
    return code.toString();
}

QString undo(QStringView code)
{
    if (code == Paid)
        return Payable;
    if (code == Received)
        return Receivable;
    if (code == CommissionPaid)
        return CommissionOwed;
    return code.toString();
}

QString lose(QStringView code) { return code == Receivable ? Lost : code.toString(); }

QString reactivate(QStringView code, double paid)
{
    if (code != Lost)
        return code.toString();
    return paid > 0 ? Received : Receivable;
}

// A zero or negative amount takes the undo path. A lost row posted without payment stays "8", but
// once received as "4" it is undone to "2", not back to "8".
QString afterPosting(QStringView code, double paid) { return paid > 0 ? realise(code) : undo(code); }

std::span<const QString> entryKinds() { return kEntryKinds; }

QString reconciled(QStringView value) { return value == Yes ? Yes : No; }

// In SQL a null compared with `<>` gives null, not true, so rows without a kind need their own
// test to be kept.
QString notDistributedSql() { return u"(TipoLancamento is null or TipoLancamento<>"_s + db::quote(Distributed) + u")"_s; }

QString instalment(QStringView origin, int n) { return origin.toString() + kInstalmentMark + twoDigits(n); }

QString originOf(QStringView documento)
{
    const qsizetype at = instalmentMark(documento);
    return (at < 0 ? documento : documento.left(at)).toString();
}

int instalmentOf(QStringView documento)
{
    const qsizetype at = instalmentMark(documento);
    return at < 0 ? 0 : documento.mid(at + kInstalmentMark.size()).toInt();
}

bool isInstalmentOf(QStringView documento, QStringView origin)
{
    const qsizetype at = instalmentMark(documento);
    return at >= 0 && !origin.isEmpty() && documento.left(at) == origin;
}

// Returned without SQL quotes, so the caller quotes it before placing it in a statement.
QString instalmentsPattern(QStringView origin) { return db::likeText(origin.toString()) + kInstalmentMark + u"%"_s; }

QString documentCondition(const QString& number)
{
    // Only the LIKE patterns take the escaped number; the equality test compares the number as
    // written, where wildcards have no meaning.
    const QString e = db::likeText(number);
    return u"(Documento="_s + db::quote(number) + u" or Documento like "_s + db::quote(e + u"-%"_s)
           + u" or Documento like "_s + db::quote(e + u"/%"_s) + u")"_s;
}

QString documentNumberBefore(const QString& documento, int k)
{
    if (k <= 0)
        return documento;
    // Both marks as "-", so that one SUBSTRING_INDEX finds the k-th; the
    // number is then cut from the text as written.
    const QString marks = u"replace("_s + documento + u",'/','-')"_s;
    const QString n = QString::number(k);
    // With '12/25-F03' and k = 2, the marks text is '12-25-F03'; removing its hyphens shortens it
    // by 2, enough for k, and the part before the second hyphen is 5 long, so left() gives
    // '12/25'. Swapping one character for another keeps the positions equal in both texts.
    return u"if(char_length("_s + marks + u")-char_length(replace("_s + marks + u",'-',''))>="_s + n + u",left("_s
           + documento + u",char_length(substring_index("_s + marks + u",'-',"_s + n + u"))),'')"_s;
}

QString documentOrInvoiceCondition(const QString& number, const QString& invoice)
{
    QStringList either;
    for (const QString& n : {number.trimmed(), invoice.trimmed()})
        if (!n.isEmpty())
            either << documentCondition(n);
    // The outer parentheses let the result be joined to other conditions with "and".
    return either.isEmpty() ? u"1=0"_s : u"("_s + either.join(u" or "_s) + u")"_s;
}

bool isOwnNumber(QStringView documento) { return documento.startsWith(QString(OwnNumberKind + u"-"_s)); }

QString apportionmentCopy(QStringView digits) { return u"RT-"_s + digits.toString(); }

QString distributionPart(QStringView source, int n)
{
    // The source is cut so that the part's number fits the 20 characters of `Documento`.
    const QString suffix = u"-D"_s + QString::number(n);
    // Part 3 keeps 17 characters of the source, part 12 only 16.
    return source.left(20 - suffix.size()).toString() + suffix;
}

// Trimming comes after the cut, so a blank at the cut edge does not end up before "-D".
QString differenceRows(QStringView source) { return source.left(18).trimmed().toString() + u"-D"_s; }

QString chequeRow(QStringView ownNumber) { return ownNumber.toString() + u"-D"_s; }

QString clone(QStringView documento, int n) { return documento.toString() + u"-C"_s + twoDigits(n); }

QString agreementPart(int n, QStringView number) { return u"NP-"_s + twoDigits(n) + u"/"_s + number.toString(); }

} // namespace data::ledger
