#pragma once
// The stock tab's analyses: movement by party (supplier, customer, seller),
// the customer lists (not buying, last purchase, running out), turnover,
// the ABC curves, the sale profit and the purchase suggestion. Each fills
// the run's own work tables by set statements on the network server, so
// that two workstations running one title at once never share rows.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace shell {
class HubContext;
}

namespace reports::internal {

class LineForm;
class RunTables;
class TMenuRelatorio;
struct GiroLabels;

// ------------------------------------------------------------------ shared

// `where` (empty or " where ...") narrowed by one more condition.
QString whereAlso(const QString& where, const QString& condition);
// Whether the network database holds the table.
bool networkTableExists(shell::HubContext& hub, const QString& table);
// The checked items of a check list of the centre.
QStringList checkedItemsOf(const TMenuRelatorio& centre, const QString& list);
// The text of a combo or edit of the centre, trimmed.
QString boxText(const TMenuRelatorio& centre, const QString& name);
// An amount of a report's row worked out to the cent, as every output
// prints it, so that the rows add up to the totals printed under them (a
// half cent rounds away from zero): "round(cast(... as decimal(30,8)),2)".
QString centsOf(const QString& amount);
// The amount typed in an edit of the centre ("82,5" or "82.5"; empty is
// 0); a text that is no amount is refused naming `label`, the focus on the
// edit, and the run ends quietly.
double boxAmount(const TMenuRelatorio& centre, const QString& name, const QString& label);
// Whether a radio button or check box of the centre is checked.
bool isChecked(const TMenuRelatorio& centre, const QString& name);
// Whole months a period touches (15/11 to 10/02 is 4); 0 when unreadable.
int periodMonths(const QDate& start, const QDate& end);
// Opens a dataset of the centre's data module on its select and an order.
void openDatasetOrdered(TMenuRelatorio& centre, const QString& dataset, const QString& order);
// The working date of the program.
QDate workingDate(shell::HubContext& hub);
// Whether the stock forms shade their rows (the workstation's option).
bool stockFormShading(shell::HubContext& hub);
// Shows a stock form in the preview under the filter caption and the
// company's name; the centre keeps it as its last report.
void previewStockForm(TMenuRelatorio& centre, LineForm& form, const QString& subtitle);

// ------------------------------------------------------------------ by party

enum class PartyGrouping { Fornecedor, Cliente, VendedorTotal, VendedorProduto };
enum class PartyModel { Analitico, Sintetico, SuperSintetico };

struct PartySelection {
    QString whereMovimento;       // over the headers
    QString filtroDetalhe;        // over the lines
    QString whereEstoqueSemOrdem; // over the register
    bool pricePerLot = false;     // "Preço de Compra"
    bool weight = false;          // "em funcão do Peso do Estoque"
};

// Fills `moviment` (grouped lines, the group in Descricao) and `movitot`
// (one row per party: quantity or documents, value, average; Minimo the
// share in percent for the sellers' super-synthetic model).
void fillPartyMovement(shell::HubContext& hub, RunTables& run, const PartySelection& sel, PartyGrouping grouping,
                       PartyModel model);

void RelMovimentoFornecedor(TMenuRelatorio& centre, const QString& party);
void RelMovimentoProdutoCliente(TMenuRelatorio& centre, const QString& grouping);

// ------------------------------------------------------------------ customers

struct CustomerSelection {
    QString whereCliente;   // over `cliente`
    QString whereMovimento; // over the headers
    QString seller;         // the seller box
    bool sellerVariant = false;  // also `VendedorAdicional`, production orders
};
// The customers' condition with the seller's own: what the lists read and
// the audit line records.
QString customerCondition(const CustomerSelection& sel);
// `analitic`: the filtered customers without a document in the period.
void fillCustomersNotBuying(shell::HubContext& hub, const QString& analitic, const CustomerSelection& sel);
// `analitic`: the filtered customers with their last sale in the period.
void fillLastPurchase(shell::HubContext& hub, const QString& analitic, const CustomerSelection& sel);
// The products running out at the customers: one row per sale, product and
// day, with the days left at `today` between -5 and 10, and no purchase of
// the pair lasting longer.
void fillRunningOut(shell::HubContext& hub, const QString& ultima, const QString& whereMovimento,
                    const QString& defaultCustomer, const QDate& today);

void RelClienteNaoCompra(TMenuRelatorio& centre);
void RelClienteNaoCompraVendedor(TMenuRelatorio& centre);
void RelClienteUltimaCompra(TMenuRelatorio& centre);
void RelClienteUltimaCompraReposicao(TMenuRelatorio& centre);

// ------------------------------------------------------------------ turnover

// The month columns of `giro`, January first.
const QStringList& giroMonths();
// Adds the lines of the line tables (under the line condition, with a unit,
// product under the stock condition) into the month columns of `giro`,
// matched by code; `girotmp` is the run's.
void addMonthlyQuantities(shell::HubContext& hub, RunTables& run, const QString& giro, const QStringList& lineTables,
                          const QString& filtroDetalhe);
// Total, months with quantity and the average per `divisor` (0 gives 0).
void totalTurnover(shell::HubContext& hub, const QString& giro, int divisor);
void fillProductTurnover(shell::HubContext& hub, RunTables& run, const QString& giro, const QString& whereEstoque,
                         const QString& filtroDetalhe, int months);
// Sets `minimo` of the register rows of the turned-over products to their
// average, in one write: every company's row, or (when the companies are
// limited) only the rows the stock condition selects.
bool updateMinimumStock(shell::HubContext& hub, const QString& giro, const QString& whereEstoque, bool companiesLimited);

struct CustomerTurnoverSelection {
    QString filtroDetalhe;
    QString whereEstoque;
    QString seller, supplier, customer;
};
void fillCustomerTurnover(shell::HubContext& hub, RunTables& run, const QString& giro,
                          const CustomerTurnoverSelection& sel, int months);

// Prints `Giro` on the turnover form under the report's labels (the
// amounts with the configured decimals) and records the run's duration.
void printTurnoverForm(TMenuRelatorio& centre, GiroLabels labels, const QString& subtitle);

void RelGiro(TMenuRelatorio& centre);
void RelGiroCliente(TMenuRelatorio& centre);

// ------------------------------------------------------------------ purchase suggestion

// `giro`: per product code the months moved, the average per day and the
// suggestion days × average − stock; kept when above 0 (positive only) or
// not 0.
void fillPurchaseSuggestion(shell::HubContext& hub, RunTables& run, const QString& giro, const QString& whereEstoque,
                            const QString& filtroDetalhe, int days, int periodDays, bool positiveOnly);
// The analytic table: stock, bought, moved and value moved per code, the
// first two per month of the period (0 for a product without lines);
// the bought lines of the companies `filtroEmpresaDetalhe` selects (empty:
// every company); answers the run's table.
QString fillAnalyticSuggestion(shell::HubContext& hub, RunTables& run, const QString& whereEstoque,
                               const QString& filtroDetalhe, const QString& filtroEmpresaDetalhe,
                               const QString& period, int months);

void RelSugestaoCompraSintetico(TMenuRelatorio& centre);
void RelSugestaoCompraAnalitico(TMenuRelatorio& centre);

// ------------------------------------------------------------------ ABC curves

struct AbcLimits {
    double a = 0, b = 0, c = 0;
};
// The value curve's classes of a column of `sangria`, written into
// `target`: A at or above a, C at or below c, B between.
void classifyByAmount(shell::HubContext& hub, const QString& sangria, const QString& column, const QString& target,
                      const AbcLimits& limits);
// The share curves' classes: the rows taken in descending order of the
// column, a row is A while the share of the whole reached with it stays
// within a % (the first row always), B within a + b %, C after it; a whole
// of 0 leaves every row C.
void classifyByShare(shell::HubContext& hub, const QString& sangria, const QString& column, const QString& target,
                     const AbcLimits& shares);
// Shares that do not add up to 100 % are refused with this message.
QString abcSharesRefusal(const AbcLimits& shares);
void fillCustomerAbc(shell::HubContext& hub, const QString& sangria, const QString& whereMovimento,
                     const QString& whereCliente, const AbcLimits& typed, bool percentage, bool withD);
void fillProductAbc(shell::HubContext& hub, const QString& sangria, const QString& whereMovimento,
                    const QString& whereEstoqueSemOrdem, const AbcLimits& typed);

void RelCurvaAbcClienteValor(TMenuRelatorio& centre);
void RelCurvaAbcClientePercentual(TMenuRelatorio& centre);
void RelCurvaAbcProduto(TMenuRelatorio& centre);

// ------------------------------------------------------------------ sale profit

enum class CostBasis { Compra, CustoMedio, Custo };
struct ProfitSelection {
    QString filtroDetalhe;
    QString whereEstoqueSemOrdem;
    QString seller;
    CostBasis cost = CostBasis::Compra;
    bool markup = false;  // "A": sale ÷ cost × 100
};
// The run's priced lines ("TabelaTemp5") and one row per product code
// ("TabelaTemp6"), the tables the profit layouts read.
void fillSaleProfit(shell::HubContext& hub, RunTables& run, const ProfitSelection& sel);

void RelLucroVenda(TMenuRelatorio& centre);

// Puts the routines above in the centre's dispatcher.
void registerStockAnalysisReports();

} // namespace reports::internal
