#pragma once
// What the administration area offers the rest of the program. Its screens
// (the login, the installation support ...) are reached through the screen
// table by their published names; the rest of the area lives in
// admin::internal.
#include <QStringList>

namespace admin {

// The catalogues of the print layouts and of the conversions the movement
// kinds offer: one line per entry, "[" + kind + "] " + name.
const QStringList& printLayoutCatalogue();
const QStringList& conversionCatalogue();

// Registers the screens of the administration area (login, users,
// configuration, company table ...) with the program's screen table.
void registerScreens();

} // namespace admin
