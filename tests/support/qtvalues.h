/*
 * Prints Qt values for GoogleTest, which finds these overloads by argument-dependent lookup, hence
 * the global namespace of Qt's own classes.
 */
#pragma once
// Readable Qt values in test failure messages.
#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os)
{
    *os << "{";
    for (qsizetype i = 0; i < l.size(); ++i)
        *os << (i ? ", \"" : "\"") << l[i].toStdString() << '"';
    *os << "}";
}
// Hex keeps unprintable bytes visible: "A\n" prints as bytes "41 0a".
inline void PrintTo(const QByteArray& b, std::ostream* os) { *os << "bytes \"" << b.toHex(' ').toStdString() << '"'; }
inline void PrintTo(const QDate& d, std::ostream* os) { *os << d.toString(Qt::ISODate).toStdString(); }
// ISODate leaves out milliseconds, so times differing only there print alike.
inline void PrintTo(const QDateTime& d, std::ostream* os) { *os << d.toString(Qt::ISODate).toStdString(); }
