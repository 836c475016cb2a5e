#pragma once
// A serial brought back in an exchange or a reversed sale: back in stock
// under the till until the return is posted, which names it with its
// document.
#include <QString>
#include <QStringList>

namespace shell {
class HubContext;
}

namespace pos::internal {

// A returned serial back in stock (unless it is there already), held under
// till `till` until the return is posted; released when its line leaves the
// sale unposted.
void holdReturnedSerial(shell::HubContext& hub, const QString& serial, const QString& code, const QString& till);
void releaseReturnedSerials(shell::HubContext& hub, const QStringList& serials, const QString& till);

} // namespace pos::internal
