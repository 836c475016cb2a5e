/*
 * Accepts only names of ASCII letters, digits and underscores.
 */
#include "data/joinedtransaction.h"

namespace data {

bool isPlainTableName(const QString& name)
{
    if (name.isEmpty() || name.size() > 64)
        return false;
    // isLetterOrNumber alone would admit 'ç' (231); the 128 bound refuses it.
    for (QChar c : name)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != QLatin1Char('_'))
            return false;
    return true;
}

} // namespace data
