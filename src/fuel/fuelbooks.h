#pragma once
// The fuel books the regulator reads and the fuel sales report: each is
// built into the run's own work tables (so two workstations building one
// book never meet) and laid out as a report the preview shows and prints.
// A builder refuses a wrong sheet number or date with its message and
// answers no report.
#include <QString>
#include <memory>

namespace report {
class BandedReport;
}
namespace reports::internal {
class RunTables;
}
namespace shell {
class HubContext;
}

namespace fuel::internal {

// The LMC of one day (the start date): a page per tank, numbered from the
// initial sheet, with its opening stock, the litres received, the meter
// movement of each nozzle, the book stock and the losses or gains. It
// recounts the tanks first.
std::shared_ptr<report::BandedReport> RelLmc(shell::HubContext& hub, reports::internal::RunTables& run, const QString& start,
                                             const QString& end, const QString& sheet, const QString& observations);

struct LmpCompraParams {
    QString start, end;       // dd/mm/yyyy; blank: no bound
    QString opening, sheet, otherEntries, averageStock;
};
// The purchase book: the fuel invoices received in the period.
std::shared_ptr<report::BandedReport> RelLmpCompra(shell::HubContext& hub, reports::internal::RunTables& run, const LmpCompraParams& p);

struct LmpVendaParams {
    QString start, end;
    QString sheet, otherExits, observations;
};
// The sales book: the fuel sales of the period.
std::shared_ptr<report::BandedReport> RelLmpVenda(shell::HubContext& hub, reports::internal::RunTables& run, const LmpVendaParams& p);

// Litres sold per nozzle in the period (from the lowest start reading to
// the highest end reading of its sales), with the period's ledger amounts
// per payment form.
std::shared_ptr<report::BandedReport> RelVendaCombustivel(shell::HubContext& hub, reports::internal::RunTables& run,
                                                          const QString& start, const QString& end);

} // namespace fuel::internal
