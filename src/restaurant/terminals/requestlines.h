#pragma once
// What the waiters' devices send, read into its fields before anything is
// looked up: a TR100 terminal's order line ("table;product:quantity") and
// the lines of a handheld's request files (fixed columns, 1-based as the
// handheld writes them). Nothing here reaches the database: the drivers act
// on what is read.
#include <QList>
#include <QString>
#include <QStringList>

namespace restaurant::internal {

// A quantity as the waiters' devices type it: the point of the device's
// keypad is the decimal comma ("1.5" is one and a half).
QString deviceQuantity(const QString& typed);

// Why a typed quantity is over the most a line may take (the network
// setting "Qtde máxima de itens que pode ser lançado", 0: no most): empty
// when it is not. A text that is no number is one unit and never over.
QString quantityOverMost(const QString& typed, double most);

// The text of a TR100 message as the library hands it over: the bytes of
// its buffer up to the first zero, at most `capacity`.
QString tr100Message(const char* buffer, qsizetype capacity);

struct Tr100Order {
    QString table;      // three digits (leading zeros)
    QString code;       // between the first ";" and the first ":" after it
    QString quantity;   // at most 15 characters after that ":", "." made ","
};
Tr100Order readTr100Order(const QString& message);

// The columns of a request line from `from` to `to` (1-based, inclusive).
QString requestField(const QString& line, int from, int to);

// A line of a waiter's order ("pii").
struct HandheldItemLine {
    QString table;      // columns 1-3, three digits
    QString waiter;     // 4-43
    QString quantity;   // 44-49, as typed, its "." read as ","
    QString code;       // 50-60
    QString customer;   // 61-120
    QString note;       // 121-220
};
HandheldItemLine readHandheldItemLine(const QString& line);
// An order's lines: those before the first blank one.
QList<HandheldItemLine> readHandheldOrder(const QStringList& request);

// A pre-account ("ppc"): the table and the number of people (44-46).
struct HandheldPreAccount {
    QString table;
    qint64 people = 0;
};
HandheldPreAccount readHandheldPreAccount(const QStringList& request);

// An item taken off a table ("pei"): table 1-3 as typed, quantity 4-9,
// code 10-20.
struct HandheldItemCancel {
    QString table;
    double quantity = 0;
    QString code;
};
HandheldItemCancel readHandheldItemCancel(const QStringList& request);

// A table moved ("ptm": origin 1-3, destination 4-6) or an item moved to
// another table ("pti": also quantity 7-10, code 11-21, waiter 22-61).
struct HandheldMove {
    QString origem, destino;
    double quantity = 0;
    QString code, waiter;
};
HandheldMove readHandheldMove(const QStringList& request);

} // namespace restaurant::internal
