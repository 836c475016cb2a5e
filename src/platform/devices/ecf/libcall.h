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
