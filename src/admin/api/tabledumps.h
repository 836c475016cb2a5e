#pragma once
// The backup's logical table dumps, published for the branch exchange: a
// dump of a table read from one snapshot, the zip archives that carry
// dumps, and the checked reader through which every dump is loaded.
#include "admin/backup/dumps.h"

namespace admin {

using internal::checkDump;
using internal::copyAccount;
using internal::DumpRead;
using internal::DumpReader;
using internal::dumpFromSnapshot;
using internal::DumpRows;
using internal::loadEntryRows;
using internal::loadRows;
using internal::quoteName;
using internal::readArchive;
using internal::readDump;
using internal::writeArchive;

} // namespace admin
