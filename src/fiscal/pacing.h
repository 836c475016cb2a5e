#pragma once

namespace fiscal::internal {

// A fixed wait of the printer routines. It stands in for the program's
// pacing function until that lands: the scale factor comes from
// $ZIVARA_PACING (default 1) and tests set it to 0.
void fixedWait(int milliseconds);
void setWaitScale(double scale);

} // namespace fiscal::internal
