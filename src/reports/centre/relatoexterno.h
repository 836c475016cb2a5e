#pragma once
// The report centre run as a program of its own: "zivara relato . . Nome
// Do Usuario" starts straight into the centre, the user taken from the
// command line without a login.
#include "reports/reports_api.h"
#include <QStringList>
#include <functional>

namespace reports {

// The user of the stand-alone start: words 4, 5 and 6 joined by blanks and
// trimmed.
QString standAloneUser(const QStringList& arguments);

// The start-up steps with the configuration load and the version check
// given (see the one of reports_api.h).
bool RelatoExterno(shell::HubContext& hub, const QStringList& arguments, const std::function<void()>& loadConfiguration,
                   const std::function<bool()>& versionCheck);

} // namespace reports
