#pragma once
// "Movimentação de Produtos" in its synthetic and super-synthetic models:
// the qualifying lines of the six movement sources, one row per line or
// one row per product with a column pair per movement kind.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace db {
class Connection;
}
namespace report {
class BandedReport;
}
namespace shell {
class HubContext;
}

namespace reports::internal {

class RunTables;
class TMenuRelatorio;
class TRelArquivos;
struct FormGroup;

// The conditions a product-movement run reads.
struct MovementSelection {
    QString whereMovimento;       // over the headers
    QString whereEstoqueSemOrdem; // over the register
    QString empresaBaixa;         // the "Empresa Baixa" box
};

// The sources in the order each model walks them: header and line tables.
struct MovementSource {
    const char* header;
    const char* lines;
};
QList<MovementSource> syntheticSources();
QList<MovementSource> superSyntheticSources();

// A run table of taken lines: `seq` numbers them as inserted, then the
// columns given as "cast(null as ...) as Name" items.
QString createLineTable(shell::HubContext& hub, RunTables& run, const QString& logical, const QString& columns);
// The condition that a line `d` has its product, for its company, in the
// register under the stock condition.
QString inRegister(const QString& whereEstoqueSemOrdem);

// Copies the qualifying lines of the sources, in their order, into a run
// table (`seq` numbers them as taken); answers its name.
// `step` is told of each source before it is read.
QString takeMovementLines(shell::HubContext& hub, RunTables& run, const MovementSelection& sel,
                          const QList<MovementSource>& sources,
                          const std::function<void(int source)>& step = {});

// Super-synthetic: one `moviment` row per taken line.
void fillSuperSynthetic(shell::HubContext& hub, const QString& moviment, const QString& lines);

// A kind column of the synthetic model: its heading, the items that tick
// it and its quantity and value columns.
struct KindSlot {
    QString heading;
    QStringList items;
    QString quantity;
    QString value;
};
// The kind columns in their order of priority.
const QList<KindSlot>& kindSlots();
// The kind columns shown for the ticked items (at most ten, by priority).
QList<KindSlot> shownKindSlots(const QStringList& ticked);
// The description's width in report pixels with that many kind columns.
int descriptionWidth(int shownSlots);

// Synthetic: one `moviment` row per product code (codes differing in case
// share it), the first line's company and factory code, the ticked kinds'
// quantities and values and the movement balance.
void fillSynthetic(shell::HubContext& hub, const QString& moviment, const QString& lines, const QStringList& ticked);
// The "Saldo" option: each row's balance becomes its company's register balance.
void registerBalances(shell::HubContext& hub, const QString& moviment);

// The synthetic form over `moviment`'s rows.
std::shared_ptr<report::BandedReport> movimentacaoSintetica(shell::HubContext& hub, TMenuRelatorio& centre,
                                                            const QStringList& ticked, bool saldo);

// Analytic: the taken lines of the sources, by document (every document
// the movement condition passes) or by product (the lines the line
// condition passes), one `moviment` row per line and one `movitot` row
// per product. A document's discount is shared among its lines by their
// value (equally when they total 0).
// The analytic model's kinds, as SQL lists: the kinds that go out of the
// stock, the entry kinds taken (production included; a supplier order is
// listed without quantities, as it moves no stock), the kinds taken
// whatever company they lower (document mode), the lines listed without
// quantities, and the kinds whose unit price is a sale price. A line's
// side, in its quantities and its running balance, is its kind's direction
// of the stock.
QString analyticExitKinds();
QString analyticEntryKinds();
QString analyticAnyCompanyKinds();
QString analyticCancelledKinds();
QString analyticSalePriceKinds();

struct AnalyticSelection {
    MovementSelection movement;
    QString filtroDetalhe;
    QString filtroEmpresa;
    bool productMode = false;
    // The typed code when "Ordem de Produção" is ticked (product mode):
    // the production passes add the raw materials of that code they used.
    QString rawMaterialCode;
};
QString takeAnalyticLines(shell::HubContext& hub, RunTables& run, const AnalyticSelection& sel);
// The opening balance of every product of the taken lines from one recount
// of one copy of their register rows up to the day before `start` (the
// register itself is left as it is), and each line's running balance from
// there in date order.
void analyticBalances(shell::HubContext& hub, const QString& lines, const QDate& start, const QString& filtroEmpresa);
// The `moviment` and `movitot` rows of the taken lines.
void fillAnalytic(shell::HubContext& hub, const QString& moviment, const QString& movitot, const QString& lines);

// The products of `movitot` as the data module's dataset holds them, each
// with its lines of `moviment` read in one pass, in the chosen order.
std::vector<FormGroup> analyticProducts(TRelArquivos& data, db::Connection& connection, const QString& moviment);
// The running balance after the last line, in date order, of the last
// product counted (empty when there is none).
QString lastRunningBalance(shell::HubContext& hub, const QString& moviment, const QString& movitot);

void RelMovimentoProdutoAnalitico(TMenuRelatorio& centre);
void RelMovimentoProdutoSintetico(TMenuRelatorio& centre);
void RelMovimentoProdutoSuperSintetico(TMenuRelatorio& centre);

} // namespace reports::internal
