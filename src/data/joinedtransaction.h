#pragma once
// The data area's own name for its writes in one transaction: the posting
// service of data/posting.h.
#include "data/posting.h"

namespace data::internal {

using data::WriteStatements;
using data::isPlainTableName;

// WriteTransaction::run.
inline bool runWrite(TGenericoDb& dm, const QString& auditOperation,
                     const std::function<void(WriteStatements&)>& body)
{
    return WriteTransaction::run(dm, auditOperation, body);
}

} // namespace data::internal
