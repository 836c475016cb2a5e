#pragma once
// Small questions to the network database that the data rules share.
#include <QString>

namespace shell {
class HubContext;
}

namespace data {

// Whether the statement answers at least one row of the network database
// (a statement that fails answers none).
bool anyNetworkRow(shell::HubContext& hub, const QString& sql);

} // namespace data
