#pragma once

#include <QLatin1String>

namespace comms::internal {

// The keys the hub's timers open the messenger's windows by: the notice
// {""; three lines; the sender's place in the list}, the task-alert list and
// its closing.
namespace messengerKeys {
inline constexpr QLatin1String TSinaloDisplay{"TSinaloDisplay"};
inline constexpr QLatin1String TSinaloAgendamentoTarefas{"TSinaloAgendamentoTarefas"};
inline constexpr QLatin1String TSinaloAgendamentoTarefasFechar{"TSinaloAgendamentoTarefas.Fechar"};
} // namespace messengerKeys

// Registers the messenger's published screens: the notice of a waiting
// message and the task-alert list (opened and closed by the hub's timers).
void registerMessengerScreens();

} // namespace comms::internal
