#pragma once
// The return a bank sends for a remittance the program wrote, laid out from
// the banks' published return layouts, and a checker of those layouts
// written from the same tables, apart from the program's readers.
//
// Banco do Brasil's CNAB 400 return (CBR643, detail "7" of a seven-digit
// agreement; detail "1" keeps positions 1-80 of the six-digit one):
//   1 "7" | 2-3 inscription | 4-17 CPF/CNPJ | 18-21 agency | 22 its digit |
//   23-30 account | 31 its digit | 32-38 agreement | 39-63 participant's
//   control | 64-80 nosso número (agreement and ten digits) | 107-108
//   wallet | 109-110 command (occurrence) | 111-116 liquidation, ddmmyy |
//   117-126 the title's number | 147-152 due date | 153-165 title's value |
//   166-168 receiving bank | 176-181 credit date, ddmmyy | 182-188 the
//   bank's tariff (7 digits) | 189-201 other expenses | 202-214 interest of
//   the discount | 215-227 IOF | 228-240 rebate | 241-253 discount granted |
//   254-266 amount received | 267-279 late interest | 280-292 other
//   receipts | 293-305 rebate not taken | 306-318 amount credited to the
//   account | 395-400 sequence.
//   Header: 1-19 "02RETORNO01COBRANCA" | 27-30 agency | 31 digit | 32-39
//   account | 40 digit | 47-76 name | 77-94 "001BANCODOBRASIL" | 95-100
//   date | 101-107 return number | 150-156 agreement | 395-400 "000001".
//   Trailer: 1-7 "9201001" | 18-25 titles in simple collection | 26-39
//   their total value | 395-400 sequence.
// Bradesco's CNAB 400 return:
//   1 "1" | 2-3 inscription | 4-17 CNPJ | 21-37 zero, wallet (3), agency
//   (5), account (7) and digit | 38-62 participant's control | 71-82 nosso
//   número (11) and its digit | 108 wallet | 109-110 occurrence | 111-116
//   occurrence day | 117-126 document | 147-152 due | 153-165 title's value
//   | 166-168 bank | 176-188 collection fee | 189-201 other expenses |
//   215-227 IOF | 228-240 rebate | 241-253 discount | 254-266 amount paid |
//   267-279 late interest | 280-292 other credits | 296-301 credit date |
//   395-400 sequence. Header: 1-19 "02RETORNO01COBRANCA" | 77-79 "237" |
//   95-100 date | 109-113 notice number. Trailer: 1-7 "9201237" | 18-25
//   titles | 26-39 their total value | 395-400 sequence.
// FEBRABAN's CNAB 240 return, which bank 001 follows:
//   file header: 1-3 bank | 4-7 "0000" | 8 "0" | 143 "2" (return) |
//   144-151 date. Batch header: 8 "1" | 9 "T" (return). Segment T: 8 "3" |
//   9-13 record of the batch | 14 "T" | 16-17 movement | 18-22 agency | 23
//   digit | 24-35 account | 36 digit | 38-57 nosso número | 58 wallet | 59-73
//   document | 74-81 due | 82-96 title's value | 97-99 receiving bank |
//   199-213 tariff. Segment U: 14 "U" | 16-17 movement | 18-32 interest |
//   33-47 discount | 48-62 rebate | 63-77 IOF | 78-92 amount paid | 93-107
//   net credit | 108-122 other expenses | 123-137 other credits | 138-145
//   occurrence day | 146-153 credit day. Batch trailer: 8 "5" | 18-23
//   records of the batch | 24-29 titles in simple collection | 30-46 their
//   total. File trailer: 8 "9" | 18-23 batches | 24-29 records.
#include "finance/slips/slipmodel.h"
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

namespace bankreturns {

// How the bank paid every title of the remittance: on one day, credited
// `creditDays` later, with its tariff, other expenses and the interest
// paid; `paidCents` is what each payer paid (the title and its interest
// unless given).
struct Paid {
    QDate on;
    QString occurrence = QStringLiteral("06");
    qint64 feeCents = 0, interestCents = 0, otherCents = 0;
    int creditDays = 0;
    std::optional<qint64> paidCents;
};

inline void put(QString& line, int from, const QString& text) { line.replace(from - 1, text.size(), text); }

// Positions count from 1, as the layouts write them.
inline QString field(const QString& line, int from, int to) { return line.mid(from - 1, to - from + 1); }

inline QString zeros(qint64 value, int width) { return QString::number(value).rightJustified(width, QLatin1Char('0')); }

inline QString cents13(qint64 cents) { return zeros(cents, 13); }

inline QString sequence(int n) { return zeros(n, 6); }

inline qint64 paidOf(const Paid& paid, qint64 titleCents)
{
    return paid.paidCents.value_or(titleCents + paid.interestCents);
}

// The trailer of a CNAB 400 return: the number of titles and their value.
inline QString trailer400(const QString& bank, int titles, qint64 totalCents, int sequenceNumber)
{
    QString trailer(400, QLatin1Char(' '));
    put(trailer, 1, QStringLiteral("9201") + bank);
    put(trailer, 18, zeros(titles, 8));
    put(trailer, 26, zeros(totalCents, 14));
    put(trailer, 395, sequence(sequenceNumber));
    return trailer;
}

// Banco do Brasil (CBR643) of a CNAB 400 remittance of the program's.
inline QStringList bbReturnOf(const QStringList& remittance, const Paid& paid)
{
    QStringList out;
    const QString& sent = remittance.front();
    QString head(400, QLatin1Char(' '));
    put(head, 1, QStringLiteral("02RETORNO01COBRANCA"));
    put(head, 27, field(sent, 27, 31));  // agency and digit
    put(head, 47, field(sent, 47, 76));  // the assignor's name
    put(head, 77, QStringLiteral("001BANCODOBRASIL"));
    put(head, 95, paid.on.toString(QStringLiteral("ddMMyy")));
    put(head, 101, QStringLiteral("0000007"));
    put(head, 395, sequence(1));
    out << head;
    const QDate credit = paid.on.addDays(paid.creditDays);
    qint64 total = 0;
    for (int i = 1; i + 1 < remittance.size(); ++i) {
        const QString& detail = remittance.at(i);
        QString d = detail.left(80) + QString(320, QLatin1Char(' '));
        const qint64 title = field(detail, 127, 139).toLongLong();
        const qint64 received = paidOf(paid, title);
        total += title;
        put(d, 107, field(detail, 107, 108));  // wallet
        put(d, 109, paid.occurrence);
        put(d, 111, paid.on.toString(QStringLiteral("ddMMyy")));  // liquidation
        put(d, 117, field(detail, 111, 120));                     // the shop's number
        put(d, 147, field(detail, 121, 126));                     // due date
        put(d, 153, field(detail, 127, 139));                     // value
        put(d, 166, QStringLiteral("001"));
        put(d, 176, credit.toString(QStringLiteral("ddMMyy")));
        put(d, 182, zeros(paid.feeCents, 7));
        for (int at : {189, 202, 215, 228, 241, 254, 267, 280, 293, 306})
            put(d, at, cents13(0));
        put(d, 189, cents13(paid.otherCents));
        put(d, 254, cents13(received));
        put(d, 267, cents13(paid.interestCents));
        put(d, 306, cents13(received - paid.feeCents - paid.otherCents));
        put(d, 395, sequence(i + 1));
        out << d;
    }
    out << trailer400(QStringLiteral("001"), int(out.size()) - 1, total, int(out.size()) + 1);
    return out;
}

// Banco do Brasil's CNAB 240 return of a CNAB 240 remittance: the header
// marked as a return, one batch of a segment T (the P's agency, account and
// number) and a segment U (what was paid and the dates) for each title, its
// trailer and the file's.
inline QStringList bb240ReturnOf(const QStringList& remittance, const Paid& paid)
{
    const auto pad = [](QString l) { return l.leftJustified(240, QLatin1Char(' '), true); };
    QStringList out;
    QString head = remittance.front();
    put(head, 143, QStringLiteral("2"));
    put(head, 144, paid.on.toString(QStringLiteral("ddMMyyyy")));
    out << head;
    QString batch = pad(remittance.at(1));
    put(batch, 9, QStringLiteral("T"));
    out << batch;
    int seq = 0;
    int titles = 0;
    qint64 total = 0;
    const QDate credit = paid.on.addDays(paid.creditDays);
    for (const QString& sent : remittance) {
        if (field(sent, 8, 8) != QLatin1String("3") || field(sent, 14, 14) != QLatin1String("P"))
            continue;
        const qint64 title = field(sent, 86, 100).toLongLong();
        const qint64 received = paidOf(paid, title);
        ++titles;
        total += title;
        QString t = pad(sent.left(8));
        put(t, 9, zeros(++seq, 5));
        put(t, 14, QStringLiteral("T "));
        put(t, 16, paid.occurrence);
        put(t, 18, field(sent, 18, 57));  // agency, account, number
        put(t, 58, QStringLiteral("7"));
        put(t, 59, field(sent, 63, 77));  // the shop's number
        put(t, 74, field(sent, 78, 85));  // due date
        put(t, 82, field(sent, 86, 100)); // value
        put(t, 97, QStringLiteral("001000000"));
        put(t, 199, zeros(paid.feeCents, 15));
        out << t;
        QString u = pad(sent.left(8));
        put(u, 9, zeros(++seq, 5));
        put(u, 14, QStringLiteral("U "));
        put(u, 16, paid.occurrence);
        for (int at = 18; at <= 123; at += 15)
            put(u, at, QString(15, QLatin1Char('0')));
        put(u, 18, zeros(paid.interestCents, 15));
        put(u, 78, zeros(received, 15));
        put(u, 93, zeros(received - paid.feeCents - paid.otherCents, 15));
        put(u, 108, zeros(paid.otherCents, 15));
        put(u, 138, paid.on.toString(QStringLiteral("ddMMyyyy")));
        put(u, 146, credit.toString(QStringLiteral("ddMMyyyy")));
        out << u;
    }
    QString batchTrailer = pad(remittance.at(1).left(7) + QStringLiteral("5"));
    put(batchTrailer, 18, zeros(seq + 2, 6));
    put(batchTrailer, 24, zeros(titles, 6));
    put(batchTrailer, 30, zeros(total, 17));
    out << batchTrailer;
    QString trailer = pad(remittance.back());
    put(trailer, 18, zeros(1, 6));
    put(trailer, 24, zeros(int(out.size()) + 1, 6));
    out << trailer;
    return out;
}

// Bradesco.
inline QStringList bradescoReturnOf(const QStringList& remittance, const Paid& paid)
{
    QStringList out;
    QString head(400, QLatin1Char(' '));
    put(head, 1, QStringLiteral("02RETORNO01COBRANCA"));
    put(head, 27, field(remittance.front(), 27, 46));  // the company's code
    put(head, 47, field(remittance.front(), 47, 76));
    put(head, 77, QStringLiteral("237BRADESCO"));
    put(head, 95, paid.on.toString(QStringLiteral("ddMMyy")));
    put(head, 109, QStringLiteral("00001"));
    put(head, 395, sequence(1));
    out << head;
    qint64 total = 0;
    for (int i = 1; i + 1 < remittance.size(); ++i) {
        const QString& sent = remittance.at(i);
        const qint64 title = field(sent, 127, 139).toLongLong();
        total += title;
        QString d(400, QLatin1Char(' '));
        put(d, 1, QStringLiteral("102"));
        put(d, 4, QStringLiteral("12345678000195"));
        put(d, 18, QStringLiteral("000"));
        put(d, 21, field(sent, 21, 37));  // wallet, agency, account
        put(d, 63, QStringLiteral("00000000"));
        put(d, 71, field(sent, 71, 82));  // number and its digit
        put(d, 108, field(sent, 24, 24)); // the wallet's last digit
        put(d, 109, paid.occurrence);
        put(d, 111, paid.on.toString(QStringLiteral("ddMMyy")));
        put(d, 117, field(sent, 111, 120));
        put(d, 127, field(sent, 71, 82));
        put(d, 147, field(sent, 121, 126));
        put(d, 153, field(sent, 127, 139));
        put(d, 166, QStringLiteral("237"));
        for (int at : {176, 189, 202, 215, 228, 241, 254, 267, 280})
            put(d, at, cents13(0));
        put(d, 176, cents13(paid.feeCents));
        put(d, 189, cents13(paid.otherCents));
        put(d, 254, cents13(paidOf(paid, title)));
        put(d, 267, cents13(paid.interestCents));
        put(d, 296, paid.on.addDays(paid.creditDays).toString(QStringLiteral("ddMMyy")));
        put(d, 395, sequence(i + 1));
        out << d;
    }
    out << trailer400(QStringLiteral("237"), int(out.size()) - 1, total, int(out.size()) + 1);
    return out;
}

// ------------------------------------------------------------ the checker

// The check digits the layouts carry, by the banks' published rules.
inline bool allDigits(const QString& s)
{
    for (QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return !s.isEmpty();
}

// A CNPJ's two digits (weights 5 to 2 and 9 to 2, then 6 to 2 and 9 to 2)
// or a CPF's (weights 10 to 2, then 11 to 2): 11 minus the remainder, 0
// above 9.
inline bool validInscription(const QString& digits)
{
    const auto check = [&](int length, const std::vector<int>& weights) {
        int sum = 0;
        for (int i = 0; i < length; ++i)
            sum += (digits.at(i).unicode() - u'0') * weights[size_t(i)];
        const int r = 11 - sum % 11;
        return (r > 9 ? 0 : r) == digits.at(length).unicode() - u'0';
    };
    if (!allDigits(digits))
        return false;
    if (digits.size() == 14)
        return check(12, {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}) && check(13, {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2});
    if (digits.size() == 11)
        return check(9, {10, 9, 8, 7, 6, 5, 4, 3, 2}) && check(10, {11, 10, 9, 8, 7, 6, 5, 4, 3, 2});
    return false;
}

// Banco do Brasil's digit of an eleven-digit number: weights 9 down to 2
// from the right, the remainder, 10 written "X".
inline QString bbDigit(const QString& number)
{
    int sum = 0, weight = 9;
    for (qsizetype i = number.size() - 1; i >= 0; --i) {
        sum += (number.at(i).unicode() - u'0') * weight;
        weight = weight == 2 ? 9 : weight - 1;
    }
    const int r = sum % 11;
    return r == 10 ? QStringLiteral("X") : QString::number(r);
}

// Bradesco's digit of the wallet (2) and number (11): weights 2 to 7 from
// the right, 11 minus the remainder, "P" for a remainder of 1, 0 for 0.
inline QString bradescoDigit(const QString& walletAndNumber)
{
    int sum = 0, weight = 2;
    for (qsizetype i = walletAndNumber.size() - 1; i >= 0; --i) {
        sum += (walletAndNumber.at(i).unicode() - u'0') * weight;
        weight = weight == 7 ? 2 : weight + 1;
    }
    const int r = sum % 11;
    return r == 0 ? QStringLiteral("0") : r == 1 ? QStringLiteral("P") : QString::number(11 - r);
}

inline bool validDate(const QString& text, const QString& format)
{
    return allDigits(text) && QDate::fromString(text, format).isValid();
}

// The faults of a CNAB 400 return of bank "001" or "237" by the layouts
// above: every record 400 wide and numbered; the header, the details and
// the trailer; dates, amounts, the assignor's CNPJ and the nosso número's
// digit; and the trailer's count and total against the details'.
inline QStringList cnab400ReturnFaults(const QStringList& lines, const QString& bank)
{
    QStringList faults;
    const bool bb = bank == QLatin1String("001");
    if (lines.size() < 2)
        return {QStringLiteral("no header and trailer")};
    int titles = 0;
    qint64 total = 0;
    for (int i = 0; i < lines.size(); ++i) {
        const QString& l = lines.at(i);
        const QString where = QStringLiteral("line %1: ").arg(i + 1);
        if (l.size() != 400) {
            faults << where + QStringLiteral("%1 columns").arg(l.size());
            continue;
        }
        if (field(l, 395, 400) != sequence(i + 1))
            faults << where + QStringLiteral("sequence ") + field(l, 395, 400);
        if (i == 0) {
            if (field(l, 1, 19) != QLatin1String("02RETORNO01COBRANCA") || field(l, 77, 79) != bank)
                faults << where + QStringLiteral("not the bank's return header");
            if (!validDate(field(l, 95, 100), QStringLiteral("ddMMyy")))
                faults << where + QStringLiteral("file date");
            continue;
        }
        if (i == lines.size() - 1) {
            if (field(l, 1, 7) != QStringLiteral("9201") + bank)
                faults << where + QStringLiteral("not the trailer");
            if (field(l, 18, 25).toInt() != titles)
                faults << where + QStringLiteral("trailer counts %1 titles, the details %2").arg(field(l, 18, 25)).arg(titles);
            if (field(l, 26, 39).toLongLong() != total)
                faults << where + QStringLiteral("trailer totals %1, the details %2").arg(field(l, 26, 39)).arg(total);
            continue;
        }
        const QChar kind = l.front();
        if (bb ? (kind != u'7' && kind != u'1') : kind != u'1') {
            faults << where + QStringLiteral("not a detail");
            continue;
        }
        ++titles;
        if (!validInscription(field(l, 4, 17)))
            faults << where + QStringLiteral("assignor's CNPJ/CPF ") + field(l, 4, 17);
        for (int at : {153, 189, 215, 228, 241, 254, 267})
            if (!allDigits(field(l, at, at + 12)))
                faults << where + QStringLiteral("amount at %1").arg(at);
        total += field(l, 153, 165).toLongLong();
        if (!allDigits(field(l, 109, 110)))
            faults << where + QStringLiteral("occurrence ") + field(l, 109, 110);
        if (!validDate(field(l, 111, 116), QStringLiteral("ddMMyy")))
            faults << where + QStringLiteral("occurrence date");
        if (bb) {
            if (!allDigits(field(l, 182, 188)) || !allDigits(field(l, 306, 318)))
                faults << where + QStringLiteral("tariff or credit");
            else if (field(l, 306, 318).toLongLong()
                     != field(l, 254, 266).toLongLong() - field(l, 182, 188).toLongLong() - field(l, 189, 201).toLongLong())
                faults << where + QStringLiteral("credit is not the amount received less the tariff and expenses");
            if (!validDate(field(l, 176, 181), QStringLiteral("ddMMyy")))
                faults << where + QStringLiteral("credit date");
            if (kind == u'7' ? !allDigits(field(l, 64, 80)) || field(l, 64, 70) != field(l, 32, 38)
                             : bbDigit(field(l, 63, 73)) != field(l, 74, 74))
                faults << where + QStringLiteral("nosso número");
        } else {
            if (field(l, 108, 108) != field(l, 24, 24))
                faults << where + QStringLiteral("wallet");
            if (!allDigits(field(l, 71, 81)) || bradescoDigit(field(l, 23, 24) + field(l, 71, 81)) != field(l, 82, 82))
                faults << where + QStringLiteral("nosso número ") + field(l, 71, 82);
            if (!validDate(field(l, 296, 301), QStringLiteral("ddMMyy")))
                faults << where + QStringLiteral("credit date");
        }
    }
    return faults;
}

// The faults of a CNAB 240 return by FEBRABAN's layout above: widths, the
// header marked as a return, a batch of T and U pairs numbered in order,
// the batch trailer's records, titles and total, and the file trailer's.
inline QStringList cnab240ReturnFaults(const QStringList& lines)
{
    QStringList faults;
    if (lines.size() < 4)
        return {QStringLiteral("no header, batch and trailers")};
    int inBatch = 0, titles = 0, record = 0;
    qint64 total = 0;
    for (int i = 0; i < lines.size(); ++i) {
        const QString& l = lines.at(i);
        const QString where = QStringLiteral("line %1: ").arg(i + 1);
        if (l.size() != 240) {
            faults << where + QStringLiteral("%1 columns").arg(l.size());
            continue;
        }
        const QString type = field(l, 8, 8);
        if (i == 0) {
            if (type != QLatin1String("0") || field(l, 143, 143) != QLatin1String("2")
                || !validDate(field(l, 144, 151), QStringLiteral("ddMMyyyy")))
                faults << where + QStringLiteral("not a return's file header");
        } else if (type == QLatin1String("1")) {
            inBatch = 1;
            if (field(l, 9, 9) != QLatin1String("T"))
                faults << where + QStringLiteral("batch header not of a return");
        } else if (type == QLatin1String("3")) {
            ++inBatch;
            const QString segment = field(l, 14, 14);
            if (field(l, 9, 13).toInt() != ++record)
                faults << where + QStringLiteral("record ") + field(l, 9, 13);
            if (segment != (record % 2 ? QLatin1String("T") : QLatin1String("U")))
                faults << where + QStringLiteral("segment ") + segment;
            if (!allDigits(field(l, 16, 17)))
                faults << where + QStringLiteral("movement");
            if (segment == QLatin1String("T")) {
                ++titles;
                total += field(l, 82, 96).toLongLong();
                if (!allDigits(field(l, 82, 96)) || !allDigits(field(l, 199, 213)))
                    faults << where + QStringLiteral("value or tariff");
            } else {
                for (int at = 18; at <= 123; at += 15)
                    if (!allDigits(field(l, at, at + 14)))
                        faults << where + QStringLiteral("amount at %1").arg(at);
                if (!validDate(field(l, 138, 145), QStringLiteral("ddMMyyyy"))
                    || !validDate(field(l, 146, 153), QStringLiteral("ddMMyyyy")))
                    faults << where + QStringLiteral("dates");
            }
        } else if (type == QLatin1String("5")) {
            ++inBatch;
            if (field(l, 18, 23).toInt() != inBatch)
                faults << where + QStringLiteral("batch trailer counts %1 records, the batch %2").arg(field(l, 18, 23)).arg(inBatch);
            if (field(l, 24, 29).toInt() != titles || field(l, 30, 46).toLongLong() != total)
                faults << where + QStringLiteral("batch trailer's titles or total");
        } else if (type == QLatin1String("9")) {
            if (i != lines.size() - 1 || field(l, 24, 29).toInt() != lines.size())
                faults << where + QStringLiteral("file trailer counts %1 records").arg(field(l, 24, 29));
        } else {
            faults << where + QStringLiteral("record type ") + type;
        }
    }
    return faults;
}

// Bank 001's remittance of three slips numbered 101 to 103 on a
// seven-digit agreement, as the program writes it. An agreement of four or
// six digits takes detail "1", whose assignor's code names the account
// (00012345-6) and the agreement in six digits at 32-37.
inline QStringList bbRemittance(finance::internal::TLayoutArquivo layout = finance::internal::TLayoutArquivo::laCNAB400,
                                int titles = 3, const QString& agreement = QStringLiteral("1234567"))
{
    using namespace finance::internal;
    using namespace Qt::StringLiterals;
    TRLBRemessa r;
    r.LayoutArquivo = layout;
    r.NumeroArquivo = 3;
    r.DataArquivo = QDateTime(QDate(2024, 3, 1), QTime(0, 0));
    for (int i = 1; i <= titles; ++i) {
        TRLBTitulo t;
        TRLContaBancaria& a = t.Cedente.ContaBancaria;
        a.Banco.setCodigo(u"001"_s);
        a.CodigoAgencia = u"1234"_s;
        a.NumeroConta = u"12345"_s;
        a.DigitoConta = u"6"_s;
        a.Convenio = agreement;
        t.Cedente.CodigoCedente =
            agreement.size() == 7 ? u"123456789012345678"_s : u"000123456"_s + agreement.rightJustified(6, u'0');
        t.Cedente.Nome = u"LOJA"_s;
        t.Cedente.TipoInscricao = TTipoInscricao::tiPessoaJuridica;
        t.Cedente.NumeroCPFCGC = u"12345678000195"_s;
        t.Carteira = u"17"_s;
        t.NossoNumero = QString::number(100 + i);
        t.NumeroDocumento = t.SeuNumero = u"VN-%1"_s.arg(100 + i);
        t.ValorDocumento = 100.0 * i;
        t.DataDocumento = t.DataProcessamento = QDate(2024, 3, 1);
        t.DataVencimento = QDate(2024, 3, 10);
        t.Sacado.Nome = u"MARIA"_s;
        t.Sacado.NumeroCPFCGC = u"12345678909"_s;
        t.Sacado.Endereco = {u"Rua 1"_s, u"10"_s, {}, u"Centro"_s, u"Campinas"_s, u"SP"_s, u"13000000"_s, {}};
        r.Add(t);
    }
    return r.linhasRemessa();
}

} // namespace bankreturns
