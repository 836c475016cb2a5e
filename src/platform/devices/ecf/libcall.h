#pragma once
// One call of a maker library on the simulated printer, for the facades
// outside the FI family: the faults answer first, then the work runs; the
// outcome becomes the library's own code and the call is logged.
#include "platform/devices/ecf/engine.h"
#include "platform/devices/ecf/fifamily.h"
#include <QJsonObject>

namespace ecf {

template <class Code, class Op>
int libraryCall(const QString& fn, const QStringList& args, Code code, Op op)
{
    Outcome o = simulator().begin(fn);
    if (o.ok())
        o = op();
    const int ret = code(o);
    simulator().logCall(fn, args, ret);
    return ret;
}

// A read: `fill` writes the caller's buffers and returns the text the log
// keeps as "out".
template <class Code, class Fill>
int libraryRead(const QString& fn, const QStringList& args, Code code, Fill fill)
{
    const Outcome o = simulator().begin(fn, true);
    QString out;
    if (o.ok())
        out = fill();
    const int ret = code(o);
    simulator().logCall(fn, args, ret, {{QStringLiteral("out"), out}});
    return ret;
}

// The code of the libraries that number their refusals from 1: 0 success,
// 1 no communication, 2 a bad parameter, 3 a register not programmed, 4 a
// document in the wrong state, 5 paper out, 6 paid less than the total, 7
// a payment form not programmed, 8 the day closed or a Z pending, 9
// anything else; an injected code as it was given.
inline int numberedCode(const Outcome& o)
{
    switch (o.refusal) {
    case Refusal::None: return 0;
    case Refusal::NoAnswer: return 1;
    case Refusal::Injected: return o.code;
    case Refusal::BadParameter: return 2;
    case Refusal::BadRegister: return 3;
    case Refusal::DocumentOpen:
    case Refusal::NoDocument:
    case Refusal::NotClosing: return 4;
    case Refusal::PaperOut: return 5;
    case Refusal::Underpaid: return 6;
    case Refusal::FormMissing: return 7;
    case Refusal::DayClosed:
    case Refusal::ZPending: return 8;
    default: return 9;
    }
}

// A number with a decimal point or comma ("12.50", "1,5") in units of
// 10^-scale; false when it is none.
inline bool parseDecimal(const char* text, int scale, qint64& value)
{
    const QByteArray t = QByteArray(text ? text : "").replace('.', ',');
    return fitext::parseScaled(t.constData(), scale, value);
}

// Digits with `decimals` implied decimals ("150" with 2 is 1,50) in units
// of 10^-scale; false when the text holds anything but digits.
inline bool parseImplied(const QString& digits, int decimals, int scale, qint64& value)
{
    const QString t = digits.trimmed();
    bool ok = false;
    qint64 v = t.isEmpty() ? 0 : t.toLongLong(&ok);
    if (!t.isEmpty() && !ok)
        return false;
    for (int i = decimals; i < scale; ++i)
        v *= 10;
    for (int i = scale; i < decimals; ++i)
        v /= 10;
    value = v;
    return true;
}

} // namespace ecf
