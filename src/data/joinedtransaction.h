#pragma once
// The data area's own name for its writes in one transaction: the posting
// service of data/posting.h.
#include "data/posting.h"

namespace data::internal {

using db::WriteStatements;
using data::isPlainTableName;

// data::run.
inline bool runWrite(TGenericoDb& dm, const QString& auditOperation,
                     const std::function<void(WriteStatements&)>& body)
{
    return data::run(dm, auditOperation, body);
}

} // namespace data::internal
