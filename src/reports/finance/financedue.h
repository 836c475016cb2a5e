#pragma once
// The ledger by due date ("Data de Vencimento"), the analytic cash flow
// and the customer statement: the day totals with their running balance,
// the days overdue with the updated amount of each unpaid receivable, the
// work tables the forms print from, and the forms themselves.
#include <QDate>
#include <QString>
#include <memory>
#include <vector>

namespace report {
class BandedReport;
}
namespace shell {
class HubContext;
}

namespace reports::internal {

class FinanceTab;
class TMenuRelatorio;
class TRelArquivos;

// A ledger row as the report reads it.
struct DueEntry {
    QString tipo;
    QDate due;
    double previsto = 0;
    double real = 0;
    QString historico;  // the note of a projected fine, if any, ends it
};

// What a ledger row becomes in `recetmp`.
struct DueLine {
    double previsto = 0;     // signed: outflows negative
    double real = 0;
    bool overdueKnown = false;  // DiasAtraso written (unpaid receivable)
    int diasAtraso = 0;
    double multa = 0;
};

// A day of `custos`.
struct DueDay {
    QDate date;
    double pagar = 0, receber = 0, pago = 0, recebido = 0;
    double previsto = 0, real = 0, multa = 0, acumulado = 0;
};

struct DueTotals {
    std::vector<DueDay> days;    // by date
    std::vector<DueLine> lines;  // one per entry, in entry order
};

// The fine and interest of an overdue receivable, charged as the customer
// account charges them (a projected fine only once).
struct LateTerms {
    QDate workingDate;
    double finePercent = 0;        // once
    double dailyInterest = 0;      // percent a day
};

DueTotals accumulateDueDates(const std::vector<DueEntry>& entries, const LateTerms& terms, double opening);

// The report's start date: 01/01/1980, or the last filled of the
// emission, due and payment starts.
QDate dueReportStart(const QString& emissionStart, const QString& dueStart, const QString& paymentStart);

// The customer's balance before the start date over the history and the
// live ledger (received minus paid), or 0 when "Use Saldo Anterior" is
// off.
double CalculaSaldoCliente(shell::HubContext& hub, const QString& cliente, const QDate& start,
                           const QString& companyCondition, bool useSaldoAnterior);

// The form of the due-date reports, printed from `Custos` and, per day,
// `ReceTmp` as the data module's link reloads it.
enum class DueForm { DataVencPag, ExtratoCliente, SuperSinteticoPulo };
class LineForm;
LineForm dueDateForm(shell::HubContext& hub, TRelArquivos& data, DueForm form, const QString& title,
                     const QString& subtitle, const QString& saldoContas, double opening, bool pageBreak, bool shading);
std::shared_ptr<report::BandedReport> dueDateReport(shell::HubContext& hub, TRelArquivos& data, DueForm form,
                                                    const QString& title, const QString& subtitle,
                                                    const QString& saldoContas, double opening, bool pageBreak);

// The routine of the three items.
void CprDataVencimento(shell::HubContext& hub, TMenuRelatorio& centre, FinanceTab& tab);

} // namespace reports::internal
