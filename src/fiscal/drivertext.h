#pragma once
// Texts for the printer libraries that take and give Windows-1252 (the
// Sweda, Daruma and Yanco drivers).
#include "platform/os/files.h"
#include "shell/routines/conversions.h"
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace fiscal::internal {

// The maker's web address, as the closing texts print it.
inline const QString kWebAddress = QStringLiteral("www.zivara.com.br");

// A text for the library, in Windows-1252.
inline QByteArray cp(const QString& text) { return os::toCp1252(text); }
// A buffer the library filled, up to its first NUL.
inline QString fromBuffer(const QByteArray& buffer)
{
    return os::fromCp1252(buffer.left(qsizetype(qstrnlen(buffer.constData(), size_t(buffer.size())))));
}
// The names of a list of payment forms the library gave, separated by
// commas, blanks trimmed.
inline QStringList paymentFormNames(const QString& list)
{
    QStringList names;
    for (const QString& n : list.split(QLatin1Char(',')))
        if (!n.trimmed().isEmpty())
            names << n.trimmed();
    return names;
}
// An amount with two decimals, without blanks.
inline QString amount(double value) { return shell::FormatNumberText(value, 2).trimmed(); }

} // namespace fiscal::internal
