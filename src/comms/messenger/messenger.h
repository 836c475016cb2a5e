#pragma once

namespace comms::internal {

// Registers the messenger's published screens: the notice of a waiting
// message and the task-alert list (opened and closed by the hub's timers).
void registerMessengerScreens();

} // namespace comms::internal
