#include "restaurant/terminals/requestlines.h"
#include "shell/routines/conversions.h"

using namespace Qt::StringLiterals;

namespace restaurant::internal {

namespace {

QString tableNumber(const QString& typed) { return shell::FormatZeroPadded(shell::ParseIntegerText(typed.trimmed()), 3); }

} // namespace

QString deviceQuantity(const QString& typed)
{
    QString q = typed.trimmed();
    if (const qsizetype dot = q.indexOf(u'.'); dot >= 0)
        q[dot] = u',';
    return q;
}

QString quantityOverMost(const QString& typed, double most)
{
    double value = 0;
    if (most <= 0 || !shell::TryTextToFloat(deviceQuantity(typed), value) || value <= most)
        return {};
    return u"Qtd. nao permitida: "_s + typed.trimmed() + u" (maximo "_s + shell::FormatGeneral(most) + u")"_s;
}

QString tr100Message(const char* buffer, qsizetype capacity)
{
    return QString::fromLatin1(buffer, qsizetype(qstrnlen(buffer, size_t(qMax<qsizetype>(capacity, 0)))));
}

Tr100Order readTr100Order(const QString& message)
{
    Tr100Order order;
    const qsizetype semicolon = message.indexOf(u';');
    order.table = tableNumber(message.left(semicolon));
    if (semicolon < 0)
        return order;
    // A ":" before the ";" ends no code: the line names no product.
    const qsizetype colon = message.indexOf(u':');
    if (colon >= 0 && colon < semicolon)
        return order;
    order.code = message.mid(semicolon + 1, colon < 0 ? -1 : colon - semicolon - 1).trimmed();
    if (colon >= 0) {
        order.quantity = deviceQuantity(message.mid(colon + 1, 15));
    }
    return order;
}

QString requestField(const QString& line, int from, int to) { return line.mid(from - 1, to - from + 1); }

HandheldItemLine readHandheldItemLine(const QString& line)
{
    return {.table = tableNumber(requestField(line, 1, 3)),
            .waiter = requestField(line, 4, 43).trimmed(),
            .quantity = deviceQuantity(requestField(line, 44, 49)),
            .code = requestField(line, 50, 60).trimmed(),
            .customer = requestField(line, 61, 120).trimmed(),
            .note = requestField(line, 121, 220).trimmed()};
}

QList<HandheldItemLine> readHandheldOrder(const QStringList& request)
{
    QList<HandheldItemLine> lines;
    for (const QString& line : request) {
        if (line.trimmed().isEmpty())
            break;
        lines << readHandheldItemLine(line);
    }
    return lines;
}

HandheldPreAccount readHandheldPreAccount(const QStringList& request)
{
    const QString line = request.value(0);
    return {.table = tableNumber(requestField(line, 1, 3)), .people = shell::ParseIntegerText(requestField(line, 44, 46))};
}

HandheldItemCancel readHandheldItemCancel(const QStringList& request)
{
    const QString line = request.value(0);
    return {.table = requestField(line, 1, 3),
            .quantity = shell::ParseFloatText(requestField(line, 4, 9)),
            .code = requestField(line, 10, 20).trimmed()};
}

HandheldMove readHandheldMove(const QStringList& request)
{
    const QString line = request.value(0);
    return {.origem = requestField(line, 1, 3),
            .destino = requestField(line, 4, 6),
            .quantity = shell::ParseFloatText(requestField(line, 7, 10)),
            .code = requestField(line, 11, 21).trimmed(),
            .waiter = requestField(line, 22, 61).trimmed()};
}

} // namespace restaurant::internal
