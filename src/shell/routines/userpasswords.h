#pragma once
// A user's password (`senhagr.senha`) kept as an older code: once the typed
// password matched it (PasswordCheck::replace), the row takes the hash of
// the typed password in its place.
#include <QString>

namespace shell {

class HubContext;

void ReplaceOldUserPasswordCode(HubContext& hub, const QString& nickname, const QString& typed);

} // namespace shell
