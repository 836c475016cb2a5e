#pragma once
// How many statements other than plain reads (writes, and the begin and
// end of transactions) the sessions of this process have sent so far: a
// value kept beside the rows it was read from is still theirs while this
// has not moved.
#include <QtGlobal>

namespace db {

quint64 writesSent();
// Counts one more (a prepared statement, whatever it does).
void countWriteSent();

} // namespace db
