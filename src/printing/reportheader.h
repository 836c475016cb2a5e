#pragma once
// The head and foot every listing of the printed forms shares: the three
// titles and the picture, the program's version, the operator and the
// decimals of the installation.
#include "platform/report/bandedreport.h"
#include <memory>

namespace shell {
class HubContext;
}

namespace printing::internal {

void fillReportHeader(report::BandedReport& r, shell::HubContext& hub, const QString& title, const QString& subtitle,
                      const QString& thirdTitle, const QImage& picture);
// "Página:", "Data:", "Hora:" and "Versão:" one under the other at the right
// of the header, `page` millimetres wide: captions 99 units from its right
// edge, values 57 units, a unit `unit` millimetres.
void addPageDateTimeVersion(report::BandedReport& r, shell::HubContext& hub, double page, double unit);
// A sheet of the report engine (bands without header or footer) on the
// paper, orientation and margins the small layout has now.
std::shared_ptr<report::BandedReport> sheetOf(const print::PageReport& layout);

} // namespace printing::internal
