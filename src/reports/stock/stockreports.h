#pragma once
// Stock-tab reports printed through the generic output: products without
// exits and the daily movement of one product.
#include <QDate>
#include <QString>

namespace shell {
class HubContext;
}

namespace reports::internal {

class TMenuRelatorio;

// Fills `movitot` with the register's products that have no line in any
// searched line table under the line condition: `vendadet` always, `osdet`
// too when service orders are ticked. A product kept in several companies
// stands once, with the balance of all its rows the stock condition keeps.
void fillProductsWithoutExits(shell::HubContext& hub, const QString& movitot, const QString& whereEstoque,
                              const QString& filtroDetalhe, bool serviceOrders);

// The `tipo` codes the daily movement counts as entries and as exits.
QString dailyEntryKinds();
QString dailyExitKinds();

// Fills `movitot` with one row per day from `start` to `end` (none when
// the end comes first): the day's opening balance (`Peso`), its entries
// and exits in `vendadet`, and its closing balance (`Saldo`).
void fillDailyMovement(shell::HubContext& hub, const QString& movitot, const QString& code, const QDate& start,
                       const QDate& end, const QString& filtroEmpresa, double opening);

// Recounts `copy`, a network table of register rows, up to `lastDay`
// ('yyyy-mm-dd') by the stock area's recount, with the kinds, mode, filter
// and product it takes. False when the recount ran and could not count: the
// copy then holds the balances of now, not of the day. A program without
// the stock area counts nothing and keeps the register's balances.
bool recountCopy(shell::HubContext& hub, const QString& copy, const QString& lastDay, const QString& kinds = {},
                 const QString& mode = {}, const QString& filter = {}, const QString& code = {});
// Drops `copy`, tells that the balances of the day could not be counted
// and ends the run.
[[noreturn]] void stopUncounted(shell::HubContext& hub, const QString& copy);

// The balance of a product before a day: the register rows the company
// condition lets through, copied and recounted up to the day before, summed;
// the run ends when they could not be counted.
double openingBalance(shell::HubContext& hub, const QString& code, const QDate& start, const QString& filtroEmpresa);

// The trimmed text of an edit of the centre (empty when it has none).
QString centreText(const TMenuRelatorio& centre, const QString& name);

// The start of a stock report's run: its caption, the step gauge, the
// filter with its product list, and the run's work table of that name
// (answered).
QString beginStockRun(TMenuRelatorio& centre, const QString& caption, const QString& workTable);

void RelMovimentoProdutoSemSaida(TMenuRelatorio& centre);
void RelMovimentoDiario(TMenuRelatorio& centre);

// Puts the routines above in the centre's dispatcher.
void registerStockReports();

} // namespace reports::internal
