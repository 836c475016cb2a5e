#pragma once
// The release panel as the counters open it and as their pay key meets it.
#include "pos/api/release.h"

class QWidget;

namespace pos {

// The panel asked under `title`: a payment's forms released by the code of
// a challenge, anything else by a user typed. The field to type in is given
// back.
QLineEdit* askReleaseFor(const ReleaseFields& f, const QString& title);
// A release under way (its panel shown) holds the pay key: the field to type
// in is focused again and true given back.
bool releaseUnderWay(const QWidget& panel, const ReleaseFields& f);

} // namespace pos
