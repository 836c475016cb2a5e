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
        {"60R", {{4, 9}, {24, 68}}},
        {"61", {{31, 40}, {46, 125}}},
        {"61R", {{4, 9}, {24, 72}}},
        {"70", {{3, 16}, {31, 38}, {41, 42}, {46, 125}}},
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
        {"50", {31}}, {"51", {31}}, {"53", {31}}, {"60M", {4}}, {"60A", {4}}, {"61", {31}}, {"70", {31}}, {"75", {3, 11}},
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
    static const QStringList order = {"10", "11", "50", "51", "53", "54", "60M", "60R", "61", "61R", "70", "74", "75", "90"};
    return type == QLatin1String("60A") ? order.indexOf("60M") : order.indexOf(type);
}

QString field(const QString& line, int first, int last) { return line.mid(first - 1, last - first + 1); }

bool digitsOnly(const QString& s)
{
    for (QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return !s.isEmpty();
}

} // namespace

QStringList faults(const QByteArray& file)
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
    QSet<QString> invoices, described;
    QList<std::pair<int, QString>> codes;   // line, product code of 54, 60R, 61R, 74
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
        if (t == QLatin1String("50"))
            invoices << field(l, 3, 16) + field(l, 41, 42) + field(l, 43, 45) + field(l, 46, 51) + field(l, 52, 55);
        if (t == QLatin1String("54")) {
            if (!invoices.contains(field(l, 3, 16) + field(l, 17, 18) + field(l, 19, 21) + field(l, 22, 27)
                                   + field(l, 28, 31)))
                out << at + " has no record 50 of its invoice";
            codes << std::make_pair(i + 1, field(l, 38, 51));
        }
        if (t == QLatin1String("74"))
            codes << std::make_pair(i + 1, field(l, 11, 24));
        if (t == QLatin1String("75"))
            described << field(l, 19, 32);
        const QString kind = t.left(2);
        if (kind != QLatin1String("90"))
            counts[kind] += 1;
    }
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
