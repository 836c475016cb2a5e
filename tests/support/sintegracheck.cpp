#include "sintegracheck.h"
#include <QDate>
#include <QHash>
#include <QMap>
#include <QSet>
#include <utility>

namespace sintegra_check {

namespace {

using Range = std::pair<int, int>;   // first and last position, from 1

// The numeric fields of each record, by the manual.
const QHash<QString, QList<Range>>& numericFields()
{
    static const QHash<QString, QList<Range>> n = {
        {"10", {{3, 16}, {98, 123}}},
        {"11", {{37, 41}, {79, 86}, {115, 126}}},
        {"50", {{3, 16}, {31, 38}, {41, 42}, {46, 55}, {57, 125}}},
        {"51", {{3, 16}, {31, 38}, {44, 105}}},
        {"53", {{3, 16}, {31, 38}, {41, 42}, {46, 55}, {57, 95}}},
        {"54", {{3, 18}, {22, 31}, {35, 37}, {52, 126}}},
        {"60M", {{4, 11}, {32, 34}, {37, 89}}},
        {"60A", {{4, 11}, {36, 47}}},
        {"60D", {{4, 11}, {46, 90}, {95, 107}}},
        {"60R", {{4, 9}, {24, 68}}},
        {"61", {{31, 40}, {46, 125}}},
        {"61R", {{4, 9}, {24, 72}}},
        {"70", {{3, 16}, {31, 38}, {52, 125}}},
        {"71", {{3, 16}, {31, 38}, {54, 67}, {82, 89}, {95, 114}}},
        {"74", {{3, 10}, {25, 51}, {52, 65}}},
        {"75", {{3, 18}, {100, 126}}},
        {"90", {{3, 16}, {126, 126}}},
    };
    return n;
}

// Full dates (yyyymmdd) of each record that must fall in the period.
const QHash<QString, QList<int>>& dateFields()
{
    static const QHash<QString, QList<int>> d = {
        {"50", {31}}, {"51", {31}}, {"53", {31}}, {"60M", {4}}, {"60A", {4}}, {"60D", {4}}, {"61", {31}},
        {"70", {31}}, {"71", {31}}, {"75", {3, 11}},
    };
    return d;
}

QString typeOf(const QString& line)
{
    const QString two = line.left(2);
    if (two == QLatin1String("60") || (two == QLatin1String("61") && line.mid(2, 1) == QLatin1String("R")))
        return line.left(3);
    return two;
}

int rank(const QString& type)
{
    static const QStringList order = {"10", "11", "50", "51", "53", "54", "60M", "60R", "61", "61R", "70", "71", "74", "75", "90"};
    // A printer day's 60A and 60D follow its 60M.
    return type == QLatin1String("60A") || type == QLatin1String("60D") ? order.indexOf("60M") : order.indexOf(type);
}

QString field(const QString& line, int first, int last) { return line.mid(first - 1, last - first + 1); }

bool digitsOnly(const QString& s)
{
    for (QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return !s.isEmpty();
}

// Modulo 11 check digits: each digit weighted from the right, 2 up to
// `top` and again from 2; a remainder below 2 gives 0, else 11 less it.
bool checkDigitsRight(const QString& digits, int top)
{
    const int n = int(digits.size());
    for (int k = n - 2; k <= n - 1; ++k) {
        int sum = 0, w = 2;
        for (int i = k - 1; i >= 0; --i) {
            sum += (digits.at(i).unicode() - u'0') * w;
            w = w == top ? 2 : w + 1;
        }
        const int r = sum % 11;
        if (digits.at(k).unicode() - u'0' != (r < 2 ? 0 : 11 - r))
            return false;
    }
    return true;
}

bool sameDigit(const QString& s) { return s.count(s.at(0)) == s.size(); }
bool validCnpj(const QString& d) { return d.size() == 14 && digitsOnly(d) && !sameDigit(d) && checkDigitsRight(d, 9); }
bool validCpf(const QString& d) { return d.size() == 11 && digitsOnly(d) && !sameDigit(d) && checkDigitsRight(d, 11); }

// Where each document record has its CFOP.
const QHash<QString, int>& cfopFields()
{
    static const QHash<QString, int> f = {{"50", 52}, {"51", 50}, {"53", 52}, {"54", 28}, {"70", 52}};
    return f;
}

// The fields of the informant's or a party's CNPJ (a CPF after "000";
// zeros for a party abroad).
const QHash<QString, int>& taxNumberFields()
{
    static const QHash<QString, int> f = {{"10", 3}, {"50", 3}, {"51", 3}, {"53", 3}, {"54", 3}, {"70", 3}, {"71", 3}};
    return f;
}

// The units of the Federation.
const QSet<QString>& states()
{
    static const QSet<QString> s = {"AC", "AL", "AP", "AM", "BA", "CE", "DF", "ES", "GO", "MA", "MT", "MS", "MG", "PA",
                                    "PB", "PR", "PE", "PI", "RJ", "RN", "RS", "RO", "RR", "SC", "SP", "SE", "TO"};
    return s;
}

} // namespace

QStringList faults(const QByteArray& file, Layout layout)
{
    QStringList out;
    if (!file.endsWith("\r\n"))
        out << "the file does not end with CR LF";
    QList<QByteArray> raw = file.split('\n');
    if (!raw.isEmpty() && raw.last().isEmpty())
        raw.removeLast();
    QStringList lines;
    for (int i = 0; i < raw.size(); ++i) {
        QByteArray l = raw.at(i);
        if (!l.endsWith('\r'))
            out << QString("line %1 does not end with CR LF").arg(i + 1);
        else
            l.chop(1);
        for (char c : l)
            if (static_cast<unsigned char>(c) > 126 || static_cast<unsigned char>(c) < 32) {
                out << QString("line %1 holds a character outside plain ASCII").arg(i + 1);
                break;
            }
        if (l.size() != 126)
            out << QString("line %1 has %2 characters").arg(i + 1).arg(l.size());
        lines << QString::fromLatin1(l);
    }
    if (lines.isEmpty() || typeOf(lines.first()) != QLatin1String("10"))
        return out << "the file does not begin with record 10";

    const QDate start = QDate::fromString(field(lines.first(), 108, 115), "yyyyMMdd");
    const QDate end = QDate::fromString(field(lines.first(), 116, 123), "yyyyMMdd");
    if (!start.isValid() || !end.isValid() || end < start)
        out << "record 10 has no valid period";

    QHash<QString, int> counts;
    QSet<QString> invoices, described, daySummaries, monthSummaries;
    // Date and serial of each printer day -> situation -> value.
    QMap<QString, QMap<QString, qint64>> analytic, daily;
    QStringList dayOrder;
    QList<std::pair<int, QString>> codes;   // line, product code of 54, 60R, 61R, 74
    // Each invoice's total in its records 50, and what its records 54 add
    // up to: the items' value less discount plus IPI, and the accessory
    // expenses of the items from 991 on in the discount's place.
    QMap<QString, qint64> invoiceTotals, itemTotals;
    int lastRank = -1;
    QString lastType;
    for (int i = 0; i < lines.size(); ++i) {
        const QString& l = lines.at(i);
        const QString t = typeOf(l);
        const QString at = QString("line %1 (%2)").arg(i + 1).arg(t);
        const int r = rank(t);
        if (r < 0) {
            out << at + " is of no known type";
            continue;
        }
        if (r < lastRank)
            out << at + " is out of order";
        if (t == QLatin1String("60A") && lastType != QLatin1String("60M") && lastType != QLatin1String("60A"))
            out << at + " does not follow its 60M";
        if (t == QLatin1String("60D") && !QStringList{"60M", "60A", "60D"}.contains(lastType))
            out << at + " does not follow its 60M";
        if (t == QLatin1String("60D"))
            codes << std::make_pair(i + 1, field(l, 32, 45));
        lastRank = r;
        lastType = t;
        for (const Range& f : numericFields().value(t))
            if (l.size() >= f.second && !digitsOnly(field(l, f.first, f.second)))
                out << at + QString(" positions %1-%2 are not digits").arg(f.first).arg(f.second);
        for (int p : dateFields().value(t)) {
            const QDate d = QDate::fromString(field(l, p, p + 7), "yyyyMMdd");
            if (!d.isValid())
                out << at + QString(" date at %1 is not valid").arg(p);
            else if (start.isValid() && (d < start || d > end))
                out << at + QString(" date at %1 lies outside the period").arg(p);
        }
        if (t == QLatin1String("60R") || t == QLatin1String("61R")) {
            const QDate m = QDate::fromString("01" + field(l, 4, 9), "ddMMyyyy");
            if (!m.isValid() || (start.isValid() && (m.addMonths(1).addDays(-1) < start || m > end)))
                out << at + " month lies outside the period";
            codes << std::make_pair(i + 1, field(l, 10, 23));
        }
        if (t == QLatin1String("50")) {
            invoices << field(l, 3, 16) + field(l, 41, 42) + field(l, 43, 45) + field(l, 46, 51) + field(l, 52, 55);
            invoiceTotals[field(l, 3, 16) + field(l, 41, 51)] += field(l, 57, 69).toLongLong();
        }
        if (t == QLatin1String("54")) {
            if (!invoices.contains(field(l, 3, 16) + field(l, 17, 18) + field(l, 19, 21) + field(l, 22, 27)
                                   + field(l, 28, 31)))
                out << at + " has no record 50 of its invoice";
            const QString invoice = field(l, 3, 16) + field(l, 17, 27);
            if (field(l, 35, 37).toInt() >= 991) {
                itemTotals[invoice] += field(l, 75, 86).toLongLong();
            } else {
                itemTotals[invoice] +=
                    field(l, 63, 74).toLongLong() - field(l, 75, 86).toLongLong() + field(l, 111, 122).toLongLong();
                codes << std::make_pair(i + 1, field(l, 38, 51));
            }
        }
        if (t == QLatin1String("74"))
            codes << std::make_pair(i + 1, field(l, 11, 24));
        if (t == QLatin1String("75")) {
            if (described.contains(field(l, 19, 32)))
                out << at + QString(" describes product %1 a second time").arg(field(l, 19, 32).trimmed());
            described << field(l, 19, 32);
        }
        if (taxNumberFields().contains(t)) {
            const QString n = field(l, taxNumberFields().value(t), taxNumberFields().value(t) + 13);
            const bool zeros = n == QString(14, u'0');
            const bool valid = validCnpj(n) || (n.startsWith(QLatin1String("000")) && validCpf(n.mid(3)));
            if (t == QLatin1String("10") ? !validCnpj(n) : !(zeros || valid))
                out << at + QString(" carries %1, no valid CNPJ or CPF").arg(n);
        }
        if (cfopFields().contains(t)) {
            // An operation code: its first digit says entry (1, 2, 3) or
            // exit (5, 6, 7).
            const int p = cfopFields().value(t);
            if (!QStringLiteral("123567").contains(field(l, p, p)) || !digitsOnly(field(l, p, p + 3)))
                out << at + QString(" CFOP %1 is none").arg(field(l, p, p + 3));
        }
        if (t == QLatin1String("10")) {
            // Manual, record 10, field 06 (96-97): the informant's unit of
            // the Federation, one of the 27.
            if (!states().contains(field(l, 96, 97)))
                out << at + QString(" UF \"%1\" is no state").arg(field(l, 96, 97));
            // Manual, record 10, field 10 (124): the code of the structure
            // of the file delivered, 2 for the agreement as of Convênios
            // 69/02 and 142/02, 3 with the changes of Convênio 76/03.
            const QString structure = layout == Layout::Atual ? "3" : "2";
            if (field(l, 124, 124) != structure)
                out << at + QString(" structure code \"%1\" at 124 is not its layout's %2")
                                .arg(field(l, 124, 124), structure);
            // Manual, record 10, fields 11 and 12 (125, 126): the nature of
            // the operations (1, 2, 3) and the file's purpose (1, 2, 3, 5).
            if (!QStringLiteral("123").contains(field(l, 125, 125)) || field(l, 125, 125) == QLatin1String(" ")
                || !QStringLiteral("1235").contains(field(l, 126, 126)) || field(l, 126, 126) == QLatin1String(" "))
                out << at + QString(" codes at 125-126 are \"%1\"").arg(field(l, 125, 126));
        }
        if (t == QLatin1String("60M"))
            dayOrder << field(l, 4, 31);
        if (t == QLatin1String("60A")) {
            // Manual, record 60A, fields 04 and 05: the value of the day
            // in each partial totaliser; cancellations and discounts are
            // no product's sale.
            const QString situation = field(l, 32, 35).trimmed();
            if (situation != QLatin1String("CANC") && situation != QLatin1String("DESC"))
                analytic[field(l, 4, 31)][situation] += field(l, 36, 47).toLongLong();
        }
        if (t == QLatin1String("60D")) {
            // Manual, record 60D (daily summary), fields 03 to 05 and 08:
            // one record per product of a printer (by its serial) in a day
            // at one situation, its quantity, value and tax accumulated over
            // the day; at a rate the tax is that rate over the base.
            const QString key = field(l, 4, 45) + field(l, 91, 94);
            if (daySummaries.contains(key))
                out << at + QString(" summarises product %1 at %2 of the day again")
                                .arg(field(l, 32, 45).trimmed(), field(l, 91, 94).trimmed());
            daySummaries << key;
            bool rated = false;
            const qint64 rate = field(l, 91, 94).toLongLong(&rated);
            if (rated && rate > 0) {
                const qint64 base = field(l, 75, 90).toLongLong(), icms = field(l, 95, 107).toLongLong();
                if (icms != (base * rate + 5000) / 10000)
                    out << at + QString(" ICMS %1 is not %2 of its base %3").arg(icms).arg(rate).arg(base);
            }
            // Fields 07 and 09: the day's value of the product at its
            // situation or rate.
            daily[field(l, 4, 31)][field(l, 91, 94).trimmed()] += field(l, 59, 74).toLongLong();
        }
        if (t == QLatin1String("60R")) {
            // Manual, record 60R (monthly summary), fields 03, 04 and 08:
            // one record per product and situation or rate in a month.
            const QString key = field(l, 4, 23) + field(l, 69, 72);
            if (monthSummaries.contains(key))
                out << at + QString(" summarises product %1 at %2 of the month again")
                                .arg(field(l, 10, 23).trimmed(), field(l, 69, 72).trimmed());
            monthSummaries << key;
        }
        if (t == QLatin1String("60M")) {
            // The day's gross is the sum of its totalisers; the printer's
            // number and counters are never zero.
            qint64 sum = 0;
            for (int k = i + 1; k < lines.size() && typeOf(lines.at(k)) == QLatin1String("60A"); ++k)
                sum += field(lines.at(k), 36, 47).toLongLong();
            if (field(l, 58, 73).toLongLong() != sum)
                out << at + QString(" gross %1 is not its 60A lines' %2").arg(field(l, 58, 73).toLongLong()).arg(sum);
            for (const Range& counter : {Range{32, 34}, Range{37, 42}, Range{43, 48}, Range{49, 54}, Range{55, 57}})
                if (field(l, counter.first, counter.second).toLongLong() == 0)
                    out << at + QString(" positions %1-%2 are zero").arg(counter.first).arg(counter.second);
        }
        const QString kind = t.left(2);
        if (kind != QLatin1String("90"))
            counts[kind] += 1;
    }
    // A file with the daily summaries of records 60D gives them for each
    // printer day of its 60M; the values of the products at a situation
    // add up to that day's totaliser of the situation in 60A.
    if (!daySummaries.isEmpty()) {
        for (auto it = daily.cbegin(); it != daily.cend(); ++it)
            if (!dayOrder.contains(it.key()))
                dayOrder << it.key();
        for (const QString& day : std::as_const(dayOrder)) {
            const QMap<QString, qint64> a = analytic.value(day), d = daily.value(day);
            QSet<QString> situations(a.keyBegin(), a.keyEnd());
            for (auto s = d.cbegin(); s != d.cend(); ++s)
                situations << s.key();
            for (const QString& s : situations)
                if (a.value(s) != d.value(s))
                    out << QString("printer day %1 %2: 60D at %3 sum %4, its 60A %5")
                               .arg(day.left(8), day.mid(8).trimmed(), s)
                               .arg(d.value(s))
                               .arg(a.value(s));
        }
    }

    for (auto it = itemTotals.cbegin(); it != itemTotals.cend(); ++it)
        if (invoiceTotals.contains(it.key()) && invoiceTotals.value(it.key()) != it.value())
            out << QString("invoice %1 series %2 of %3: records 50 total %4, its records 54 %5")
                       .arg(it.key().mid(19).toInt())
                       .arg(it.key().mid(16, 3).trimmed(), it.key().left(14))
                       .arg(invoiceTotals.value(it.key()))
                       .arg(it.value());

    for (const auto& c : codes)
        if (!described.contains(c.second))
            out << QString("line %1: product %2 has no record 75").arg(c.first).arg(c.second.trimmed());

    // Record 90: the pairs of kind and count, then "99" and all the lines.
    QStringList totals;
    int records90 = 0;
    for (const QString& l : lines)
        if (typeOf(l) == QLatin1String("90")) {
            ++records90;
            totals << l.mid(30, 95);
        }
    if (records90 == 0)
        return out << "the file has no record 90";
    if (typeOf(lines.last()) != QLatin1String("90"))
        out << "the file does not end with record 90";
    for (const QString& l : lines)
        if (typeOf(l) == QLatin1String("90") && l.mid(125, 1) != QString::number(records90))
            out << QString("record 90 says %1 records 90, the file has %2").arg(l.mid(125, 1)).arg(records90);
    QMap<QString, int> stated;
    bool total = false;
    for (const QString& part : totals)
        for (int p = 0; p + 10 <= part.size(); p += 10) {
            const QString pair = part.mid(p, 10);
            if (pair.trimmed().isEmpty())
                break;
            const QString kind = pair.left(2);
            const int n = pair.mid(2).toInt();
            if (kind == QLatin1String("99")) {
                total = true;
                if (n != lines.size())
                    out << QString("record 90 counts %1 lines, the file has %2").arg(n).arg(lines.size());
            } else {
                stated[kind] = n;
            }
        }
    if (!total)
        out << "record 90 has no total 99";
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.key() == QLatin1String("10") || it.key() == QLatin1String("11"))
            continue;
        if (stated.value(it.key()) != it.value())
            out << QString("record 90 counts %1 records %2, the file has %3")
                       .arg(stated.value(it.key()))
                       .arg(it.key())
                       .arg(it.value());
    }
    for (auto it = stated.cbegin(); it != stated.cend(); ++it)
        if (!counts.contains(it.key()))
            out << QString("record 90 counts %1 records %2, the file has none").arg(it.value()).arg(it.key());
    return out;
}

} // namespace sintegra_check
