#pragma once
// An independent reader of the banks' collection standard, for the tests:
// the typeable line taken back to its 44-digit code, bank, due date and
// amount with every check digit verified; interleaved 2 of 5 modules read
// back to digits; and checkers of CNAB 240 and CNAB 400 remittance files by
// their position tables. Written from the published rules, not from the
// program's code.
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

namespace febraban {

struct Slip {
    QString code;      // 44 digits
    QString bank;      // positions 1-3
    int factor = 0;    // positions 6-9
    QDate due;         // from the factor (none for 0000)
    qint64 cents = 0;  // positions 10-19
    QString freeField; // positions 20-44
};

inline int digitAt(const QString& s, int i) { return s.at(i).unicode() - u'0'; }

inline bool allDigits(const QString& s)
{
    for (const QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return !s.isEmpty();
}

// Modulo 10 of a field of the line: weights 2, 1, 2 ... from the right, the
// digits of each product summed; 10 minus the remainder, 0 for 10.
inline int mod10(const QString& s)
{
    int sum = 0;
    bool two = true;
    for (int i = int(s.size()) - 1; i >= 0; --i) {
        int p = digitAt(s, i) * (two ? 2 : 1);
        sum += p > 9 ? p - 9 : p;
        two = !two;
    }
    return (10 - sum % 10) % 10;
}

// The general check digit of the code (position 5 left out): weights 2 to
// 9 from the right; 11 minus the remainder, and 1 for 0, 10 and 11.
inline int mod11General(const QString& code43)
{
    int sum = 0;
    int w = 2;
    for (int i = int(code43.size()) - 1; i >= 0; --i) {
        sum += digitAt(code43, i) * w;
        w = w == 9 ? 2 : w + 1;
    }
    const int d = 11 - sum % 11;
    return (d == 0 || d == 10 || d == 11) ? 1 : d;
}

// The due date of a factor: from 07/10/1997, and after 9999 again from
// 1000 on 22/02/2025; of the dates the factor may name, the one nearest the
// reference date.
inline QDate dueFromFactor(int factor, const QDate& reference)
{
    if (factor == 0)
        return {};
    const QDate first = QDate(1997, 10, 7).addDays(factor);
    const QDate second = QDate(2025, 2, 22).addDays(factor - 1000);
    if (factor < 1000)
        return first;
    return qAbs(reference.daysTo(first)) <= qAbs(reference.daysTo(second)) ? first : second;
}

// Reads a typeable line "AAAAA.AAAAA BBBBB.BBBBBB CCCCC.CCCCCC D EEEEEEEEEEEEEE";
// on any fault returns nothing and says why in `error`.
inline std::optional<Slip> decodeLine(const QString& line, const QDate& reference, QString* error = nullptr)
{
    const auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return std::optional<Slip>{};
    };
    const QStringList groups = line.split(u' ');
    if (groups.size() != 5)
        return fail(QStringLiteral("five groups expected"));
    const auto field = [&](int g, int left, int right) -> QString {
        const QStringList halves = groups.at(g).split(u'.');
        if (halves.size() != 2 || halves.at(0).size() != left || halves.at(1).size() != right)
            return {};
        return halves.at(0) + halves.at(1);
    };
    const QString f1 = field(0, 5, 5), f2 = field(1, 5, 6), f3 = field(2, 5, 6);
    if (f1.isEmpty() || f2.isEmpty() || f3.isEmpty() || !allDigits(f1 + f2 + f3))
        return fail(QStringLiteral("a field of the line is malformed"));
    if (groups.at(3).size() != 1 || groups.at(4).size() != 14 || !allDigits(groups.at(3) + groups.at(4)))
        return fail(QStringLiteral("groups 4 and 5 are malformed"));
    if (mod10(f1.left(9)) != digitAt(f1, 9))
        return fail(QStringLiteral("field 1 check digit"));
    if (mod10(f2.left(10)) != digitAt(f2, 10))
        return fail(QStringLiteral("field 2 check digit"));
    if (mod10(f3.left(10)) != digitAt(f3, 10))
        return fail(QStringLiteral("field 3 check digit"));
    Slip s;
    s.code = f1.left(4) + groups.at(3) + groups.at(4) + f1.mid(4, 5) + f2.left(10) + f3.left(10);
    if (s.code.size() != 44)
        return fail(QStringLiteral("the code is not 44 digits"));
    if (s.code.at(3) != u'9')
        return fail(QStringLiteral("currency is not 9 (real)"));
    if (mod11General(s.code.left(4) + s.code.mid(5)) != digitAt(s.code, 4))
        return fail(QStringLiteral("general check digit"));
    s.bank = s.code.left(3);
    s.factor = s.code.mid(5, 4).toInt();
    s.due = dueFromFactor(s.factor, reference);
    s.cents = s.code.mid(9, 10).toLongLong();
    s.freeField = s.code.mid(19);
    return s;
}

// Reads interleaved 2 of 5 from modules ('1' dark, '0' light) of one
// narrow width, wide elements three modules: start narrow bar, space, bar,
// space; pairs of digits, five bars for the first and five spaces for the
// second, two of each five wide; stop wide bar, narrow space, narrow bar.
inline QString readInterleaved(const QString& modules)
{
    QList<int> widths;  // runs, alternating from a dark one
    QChar last;
    for (const QChar c : modules) {
        if (widths.isEmpty() || c != last) {
            if (widths.isEmpty() && c != u'1')
                return {};
            widths.append(0);
            last = c;
        }
        ++widths.last();
    }
    for (const int w : widths)
        if (w != 1 && w != 3)
            return {};
    if (widths.size() < 7 || widths.mid(0, 4) != QList<int>{1, 1, 1, 1})
        return {};
    if (widths.mid(widths.size() - 3) != QList<int>{3, 1, 1})
        return {};
    const QList<int> body = widths.mid(4, widths.size() - 7);
    if (body.size() % 10)
        return {};
    static const char* const patterns[10] = {"nnwwn", "wnnnw", "nwnnw", "wwnnn", "nnwnw",
                                             "wnwnn", "nwwnn", "nnnww", "wnnwn", "nwnwn"};
    const auto digitOf = [&](const QString& p) {
        for (int d = 0; d < 10; ++d)
            if (p == QLatin1String(patterns[d]))
                return d;
        return -1;
    };
    QString out;
    for (int i = 0; i < body.size(); i += 10) {
        QString bars, spaces;
        for (int k = 0; k < 5; ++k) {
            bars += body.at(i + 2 * k) == 3 ? u'w' : u'n';
            spaces += body.at(i + 2 * k + 1) == 3 ? u'w' : u'n';
        }
        const int a = digitOf(bars), b = digitOf(spaces);
        if (a < 0 || b < 0)
            return {};
        out += QString::number(a) + QString::number(b);
    }
    return out;
}

inline bool validDate(const QString& text, const QString& format)
{
    if (!allDigits(text))
        return false;
    if (text == QString(text.size(), u'0'))
        return true;  // an empty date
    return QDate::fromString(text, format).isValid();
}

// Positions count from 1, as the manuals write them.
inline QString at(const QString& line, int from, int to) { return line.mid(from - 1, to - from + 1); }

// A CNAB 240 remittance by FEBRABAN's table: every record 240 wide; file
// header (type 0, batch 0000), one batch of header (type 1, operation R),
// segments P and Q numbered from 1 and a trailer (type 5) counting the
// batch's records; file trailer (type 9, batch 9999) counting batches and
// records. Answers the faults found (none: empty).
inline QStringList checkCnab240(const QStringList& lines)
{
    QStringList faults;
    const auto fault = [&](int line, const QString& what) { faults << QStringLiteral("line %1: %2").arg(line + 1).arg(what); };
    if (lines.size() < 4)
        return {QStringLiteral("fewer than four records")};
    const QString bank = at(lines.front(), 1, 3);
    for (int i = 0; i < lines.size(); ++i) {
        if (lines.at(i).size() != 240)
            fault(i, QStringLiteral("width %1").arg(lines.at(i).size()));
        else if (at(lines.at(i), 1, 3) != bank)
            fault(i, QStringLiteral("bank code"));
    }
    if (!faults.isEmpty())
        return faults;
    const QString& fh = lines.front();
    if (at(fh, 4, 7) != QStringLiteral("0000") || at(fh, 8, 8) != QStringLiteral("0"))
        fault(0, QStringLiteral("file header batch/type"));
    if (!QStringLiteral("123").contains(at(fh, 18, 18)) || !allDigits(at(fh, 19, 32)))
        fault(0, QStringLiteral("assignor inscription"));
    if (at(fh, 143, 143) != QStringLiteral("1"))
        fault(0, QStringLiteral("remittance code"));
    if (!validDate(at(fh, 144, 151), QStringLiteral("ddMMyyyy")) || !allDigits(at(fh, 152, 157)) || !allDigits(at(fh, 158, 163)))
        fault(0, QStringLiteral("file date, time or number"));
    const QString& bh = lines.at(1);
    if (at(bh, 4, 7) != QStringLiteral("0001") || at(bh, 8, 8) != QStringLiteral("1") || at(bh, 9, 9) != QStringLiteral("R"))
        fault(1, QStringLiteral("batch header"));
    int seq = 0;
    int i = 2;
    for (; i < lines.size() && at(lines.at(i), 8, 8) == QStringLiteral("3"); ++i) {
        const QString& l = lines.at(i);
        if (at(l, 4, 7) != QStringLiteral("0001"))
            fault(i, QStringLiteral("batch number"));
        if (at(l, 9, 13).toInt() != ++seq)
            fault(i, QStringLiteral("record number %1, %2 expected").arg(at(l, 9, 13)).arg(seq));
        const QString segment = at(l, 14, 14);
        if (segment == QStringLiteral("P")) {
            if (!validDate(at(l, 78, 85), QStringLiteral("ddMMyyyy")) || !allDigits(at(l, 86, 100)))
                fault(i, QStringLiteral("P: due date or amount"));
            if (!validDate(at(l, 110, 117), QStringLiteral("ddMMyyyy")))
                fault(i, QStringLiteral("P: issue date"));
            if (!QStringLiteral("AN").contains(at(l, 109, 109)))
                fault(i, QStringLiteral("P: acceptance"));
        } else if (segment == QStringLiteral("Q")) {
            if (!QStringLiteral("0129").contains(at(l, 18, 18)) || !allDigits(at(l, 19, 33)))
                fault(i, QStringLiteral("Q: payer inscription"));
            if (!allDigits(at(l, 129, 136)))
                fault(i, QStringLiteral("Q: postal code"));
        } else {
            fault(i, QStringLiteral("segment %1").arg(segment));
        }
    }
    if (i + 2 != lines.size())
        return faults << QStringLiteral("trailers are not the last two records");
    const QString& bt = lines.at(i);
    if (at(bt, 8, 8) != QStringLiteral("5") || at(bt, 18, 23).toInt() != seq + 2)
        fault(i, QStringLiteral("batch trailer count %1, %2 expected").arg(at(bt, 18, 23)).arg(seq + 2));
    const QString& ft = lines.at(i + 1);
    if (at(ft, 4, 8) != QStringLiteral("99999") || at(ft, 18, 23).toInt() != 1 || at(ft, 24, 29).toInt() != lines.size())
        fault(i + 1, QStringLiteral("file trailer counts"));
    return faults;
}

// A CNAB 400 remittance: every record 400 wide, a header (type 0,
// "REMESSA"), details (type 1) and a trailer (type 9), numbered 1, 2, 3 ...
// at 395-400. `bank` adds the bank's own fields of the detail: 237
// (Bradesco) its wallet, account and nosso número; any other its code as
// the collecting bank at 140-142 (001 also takes details "7").
inline QStringList checkCnab400(const QStringList& lines, const QString& bank = {})
{
    QStringList faults;
    const auto fault = [&](int line, const QString& what) { faults << QStringLiteral("line %1: %2").arg(line + 1).arg(what); };
    if (lines.size() < 2)
        return {QStringLiteral("fewer than two records")};
    for (int i = 0; i < lines.size(); ++i) {
        const QString& l = lines.at(i);
        if (l.size() != 400) {
            fault(i, QStringLiteral("width %1").arg(l.size()));
            continue;
        }
        if (at(l, 395, 400).toInt() != i + 1 || !allDigits(at(l, 395, 400)))
            fault(i, QStringLiteral("sequence %1").arg(at(l, 395, 400)));
        const QString type = at(l, 1, 1);
        if (i == 0) {
            if (type != QStringLiteral("0") || at(l, 3, 9) != QStringLiteral("REMESSA"))
                fault(i, QStringLiteral("header"));
        } else if (i + 1 == lines.size()) {
            if (type != QStringLiteral("9"))
                fault(i, QStringLiteral("trailer"));
        } else {
            // Bank 001's agreements of seven digits have details "7".
            if (type != QStringLiteral("1") && !(bank == QStringLiteral("001") && type == QStringLiteral("7")))
                fault(i, QStringLiteral("detail type"));
            if (!validDate(at(l, 121, 126), QStringLiteral("ddMMyy")) || !allDigits(at(l, 127, 139)))
                fault(i, QStringLiteral("due date or amount"));
            if (!validDate(at(l, 151, 156), QStringLiteral("ddMMyy")))
                fault(i, QStringLiteral("issue date"));
            if (!QStringList{QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03")}.contains(at(l, 219, 220))
                || !allDigits(at(l, 221, 234)))
                fault(i, QStringLiteral("payer inscription"));
            if (!allDigits(at(l, 327, 334)))
                fault(i, QStringLiteral("postal code"));
            if (bank == QStringLiteral("237")) {
                if (!allDigits(at(l, 22, 36)) || !allDigits(at(l, 71, 81)))
                    fault(i, QStringLiteral("237: wallet, agency, account or nosso número"));
                if (!QStringLiteral("0123456789P").contains(at(l, 82, 82)))
                    fault(i, QStringLiteral("237: nosso número digit"));
                if (!QStringLiteral("02").contains(at(l, 66, 66)) || !allDigits(at(l, 67, 70)))
                    fault(i, QStringLiteral("237: fine"));
            } else if (!bank.isEmpty()) {
                if (at(l, 140, 142) != bank)
                    fault(i, bank + QStringLiteral(": collecting bank"));
            }
        }
    }
    return faults;
}

} // namespace febraban
