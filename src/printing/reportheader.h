#pragma once
// The head and foot every listing of the printed forms shares: the three
// titles and the picture, the program's version, the operator and the
// decimals of the installation.
#include "platform/report/bandedreport.h"

namespace shell {
class HubContext;
}

namespace printing::internal {

void fillReportHeader(report::BandedReport& r, shell::HubContext& hub, const QString& title, const QString& subtitle,
                      const QString& thirdTitle, const QImage& picture);

} // namespace printing::internal
