#pragma once

namespace admin {

// Registers the screens of the administration area (login, users,
// configuration, company table ...) with the program's screen table.
void registerScreens();

} // namespace admin
