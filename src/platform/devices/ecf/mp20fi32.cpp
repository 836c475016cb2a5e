/*
 * Carries out framed text commands on the simulated fiscal printer. FormataTX takes the frame off
 * and splits the fields, run picks the engine call by the two-digit number, and the helpers of
 * libcall.h log the call and turn the outcome into the library's code. Reading commands leave
 * their answer in a file, since the return value holds only that code. The open document and the
 * counters live in the shared simulator, so what a command may do depends on the ones before it.
 */
#include "platform/devices/ecf/mp20fi32.h"
#include "platform/devices/ecf/libcall.h"
#include <QDir>
#include <QFile>

namespace ecf {

namespace {

bool portOpen = false;

Engine& engine() { return simulator(); }
QString in(const char* text) { return fitext::in(text); }

// Truncating leaves only the latest answer in the file, as one Latin-1 line ended by CR LF.
void answerFile(const QString& line)
{
    QFile f(QDir::current().filePath(QStringLiteral("mp20fi.ret")));
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(line.toLatin1() + "\r\n");
}

// parseImplied reads blank text as 0; here a blank or missing field is refused, so it can't pass
// for an amount of zero.
bool implied(const QString& digits, int decimals, int scale, qint64& value)
{
    return !digits.trimmed().isEmpty() && parseImplied(digits, decimals, scale, value);
}

// "ddmmyy" as dd/mm/yyyy.
QString dateOf(const QString& ddmmyy)
{
    // "250324" becomes "25/03/2024"; text of any other length is passed on as it is.
    return ddmmyy.size() == 6 ? ddmmyy.left(2) + QLatin1Char('/') + ddmmyy.mid(2, 2) + QStringLiteral("/20") + ddmmyy.right(2)
                              : ddmmyy;
}

// f.value(i) gives an empty string for a missing field, which the checks then refuse where the
// field is required; branches that index with f[i] must test the size first. A number with no
// branch here ends as a bad parameter.
Outcome run(const QString& number, const QStringList& f)
{
    const auto bad = [] { return Outcome{Refusal::BadParameter}; };
    if (number == QLatin1String("00"))
        return engine().openCoupon({}, {}, {});
    if (number == QLatin1String("05"))
        return engine().zReduction();
    if (number == QLatin1String("06"))
        return engine().xReading();
    if (number == QLatin1String("08")) {
        if (f.size() < 3)
            return bad();
        // A day of the month is never 00, so a leading "00" marks a reduction number: "000012" and
        // "000015" give "CRZ 0012 A 0015", while "010324" is read as a date.
        const bool byReduction = f[0].size() == 6 && f[0].startsWith(QLatin1String("00"));
        return engine().memoryReading(byReduction ? QStringLiteral("CRZ %1 A %2").arg(f[0].mid(2), f[1].mid(2))
                                                  : QStringLiteral("DE %1 A %2").arg(dateOf(f[0]), dateOf(f[1])));
    }
    if (number == QLatin1String("09")) {
        if (f.size() < 6)
            return bad();
        Item item;
        item.code = f[0].trimmed();
        item.description = f[1].trimmed();
        item.reg = f[2].trimmed();
        // Quantity and price are kept in thousandths, the discount in cents: quantity "0002" gives
        // 2000 and "0001500" gives 1500, price "00001050" gives 10500, and the same digits as a
        // discount give 1050.
        qint64 price = 0, discount = 0;
        // Four digits: whole units; seven: three decimals.
        if (!implied(f[3], f[3].size() > 4 ? 3 : 0, 3, item.quantity) || !implied(f[4], 2, 3, price)
            || !implied(f[5], 2, 2, discount))
            return bad();
        item.unitPrice = price;
        // The sale comes first because the discount needs an item number; the size of the item
        // list after the sale is the number of the last item.
        const Outcome o = engine().sellItem(item);
        if (o.ok() && discount > 0)
            return engine().discountItem(int(engine().state().doc.items.size()), discount);
        return o;
    }
    if (number == QLatin1String("14"))
        return engine().cancelCoupon();
    if (number == QLatin1String("16"))
        return engine().authenticate();
    if (number == QLatin1String("20")) {
        // With nothing open a report is begun first, and if that is refused the line is not
        // printed.
        if (engine().state().doc.kind.isEmpty()) {
            const Outcome o = engine().openReport();
            if (!o.ok())
                return o;
        }
        QString line = f.value(0);
        // Only one line feed is taken off; any before it stay in the text.
        if (line.endsWith(QLatin1Char('\n')))
            line.chop(1);
        return engine().printLine(line);
    }
    if (number == QLatin1String("21")) {
        // An open coupon is not closed here: any kind but these two answers that there is no
        // document.
        const QString kind = engine().state().doc.kind;
        if (kind != QLatin1String("linked") && kind != QLatin1String("report"))
            return {Refusal::NoDocument};
        return engine().closeNonFiscal(kind);
    }
    if (number == QLatin1String("22"))
        return engine().openDrawer();
    if (number == QLatin1String("25")) {
        qint64 cents = 0;
        // "SA" takes cash out, "SU" puts it in.
        const QString kind = f.value(0);
        if ((kind != QLatin1String("SA") && kind != QLatin1String("SU")) || !implied(f.value(1), 2, 2, cents))
            return bad();
        return engine().cashMovement(kind == QLatin1String("SA"), cents, f.value(2).trimmed());
    }
    if (number == QLatin1String("30")) {
        // Padded with zeros to six digits: 123 is written as "000123".
        answerFile(QStringLiteral("%1").arg(engine().state().coo, 6, 10, QLatin1Char('0')));
        return {};
    }
    if (number == QLatin1String("31")) {
        bool ok = false;
        // Read in base 10, so leading zeros do no harm: "0012" is item 12. An empty or missing
        // field is refused.
        const int item = f.value(0).toInt(&ok);
        return ok ? engine().cancelItem(item) : bad();
    }
    if (number == QLatin1String("32")) {
        // The closing starts with a discount ("d") or a surcharge ("a") by
        // value.
        qint64 cents = 0;
        const QString kind = f.value(0);
        if ((kind != QLatin1String("d") && kind != QLatin1String("a")) || !implied(f.value(1), 2, 2, cents))
            return bad();
        // The sign tells the two apart: "d" with 500 cents passes -500, "a" passes 500.
        return engine().startClosing(kind == QLatin1String("d") ? -cents : cents);
    }
    if (number == QLatin1String("33")) {
        qint64 cents = 0;
        if (!implied(f.value(1), 2, 2, cents))
            return bad();
        return engine().pay(f.value(0).trimmed(), cents);
    }
    if (number == QLatin1String("34"))
        return engine().endClosing(f.value(0));
    if (number == QLatin1String("35")) {
        answerFile(engine().serialAnswer());
        return {};
    }
    if (number == QLatin1String("66"))
        return engine().openLinkedVoucher(f.value(0).trimmed(), 0, 0);
    return bad();
}

int IniPortaStr(const char* port)
{
    // numberedCode gives 0 for success, but this call answers 1 for it, so the result is turned
    // round below.
    const int ret = libraryCall(QStringLiteral("IniPortaStr"), {in(port)}, &numberedCode, [] {
        portOpen = true;
        return Outcome{};
    });
    // The port opened answers not 0.
    return ret == 0 ? 1 : 0;
}

int FormataTX(const char* command)
{
    const QString text = in(command);
    return libraryCall(QStringLiteral("FormataTX"), {text}, &numberedCode, [&]() -> Outcome {
        // ESC "|NN|" fields ESC.
        if (text.size() < 5 || text.front() != QChar(27) || text.back() != QChar(27) || text[1] != QLatin1Char('|'))
            return {Refusal::BadParameter};
        // Drops the leading ESC and bar and the closing ESC: "32|d|00000000000500|" is left,
        // giving number "32" and then the fields "d|00000000000500|".
        QString body = text.mid(2, text.size() - 3);
        const QString number = body.left(2);
        body = body.mid(3);
        if (number == QLatin1String("66"))
            return run(number, {body});
        // The bar that ends the last field must go before the split, which would otherwise add an
        // empty field. Empty fields in the middle keep their places.
        if (body.endsWith(QLatin1Char('|')))
            body.chop(1);
        return run(number, body.isEmpty() ? QStringList() : body.split(QLatin1Char('|')));
    });
}

int FechaPorta()
{
    const int ret = libraryCall(QStringLiteral("FechaPorta"), {}, &numberedCode, [] {
        portOpen = false;
        return Outcome{};
    });
    return ret == 0 ? 1 : 0;
}

int Status_Mp20FI(int& ack, int& st1, int& st2, int& st3)
{
    // The outputs are written only when no fault answers; otherwise they keep the caller's values.
    return libraryRead(QStringLiteral("Status_Mp20FI"), {}, &numberedCode, [&] {
        ack = 6;
        st1 = engine().state().doc.kind.isEmpty() ? 0 : 2;
        st2 = 0;
        st3 = 0;
        return QStringLiteral("%1 %2 %3 %4").arg(ack).arg(st1).arg(st2).arg(st3);
    });
}

int Le_Variaveis(char* buffer)
{
    return libraryRead(QStringLiteral("Le_Variaveis"), {}, &numberedCode, [&] {
        const QString text = QStringLiteral("COO=%1 CRZ=%2 GT=%3")
                                 .arg(engine().state().coo)
                                 .arg(engine().state().crz)
                                 .arg(engine().state().gt);
        // The byte at index 3000 is written whatever the length of the text, so the buffer must
        // hold at least 3001 bytes.
        fitext::fill(buffer, 3000, text);
        buffer[3000] = '\0';
        return text;
    });
}

} // namespace

const Mp20fi32& mp20fi32()
{
    // The entries are matched to the struct's members by position. IniPortaStr and FormataTX have
    // the same signature, so swapping them would still compile.
    static const Mp20fi32 table{IniPortaStr, FormataTX, FechaPorta, Status_Mp20FI, Le_Variaveis};
    return table;
}

} // namespace ecf
