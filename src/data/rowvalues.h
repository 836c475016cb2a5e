#pragma once
// A dataset's row as a record's values.
#include "data/record.h"

namespace db {
class Query;
}

namespace data {

// The columns of a dataset's current row (or of the row at `position`) by
// upper-case name: numbers as numbers, dates as ISO texts, null as null,
// the rest as text.
RowValues rowValues(const db::Query& d, int position = -1);

} // namespace data
