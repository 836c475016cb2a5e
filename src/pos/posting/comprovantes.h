#pragma once
// Where the raw text of the till's roll printer goes; tests take the bytes.
#include <QByteArray>
#include <functional>

namespace pos::internal {

// Null: the hub's raw printer on the default printer.
std::function<void(const QByteArray& bytes)>& rawRollSink();

} // namespace pos::internal
