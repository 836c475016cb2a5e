#pragma once
// The stock tab's sales analyses: profit by company, the products' share
// of the sales, the comparison by group, the seller by supplier, the
// margins by party, the projection, the sales map, the sales by city and
// the best sellers. Each fills the run's own work tables by set statements
// on the network server; values and party texts enter the statements
// quoted.
#include "reports/stock/productmovement.h"
#include <QString>
#include <QStringList>

namespace shell {
class HubContext;
}

namespace reports::internal {

class RunTables;
class TMenuRelatorio;

// The four sale sources (archived and active sales and service orders) in
// the order the sales reports read them.
QList<MovementSource> saleSources();
// The lines the sales reports count as sold, by the line's `tipo`: sales,
// customer orders and service orders ("tipo in ('1','6','0')"). A struck
// or exchanged line carries its own `tipo` and falls outside.
QString soldLines(QStringView column = u"tipo");
// The lines of the sources under a line condition as one derived table:
// `columns` over the line `d` and its header `h` (matched by number and
// company; a line without a header keeps nulls), the header under the
// document condition when one is given (" where ..." over bare header
// columns). Missing tables are skipped; "(select ... where 1=0)" when none
// is left.
QString linesOf(shell::HubContext& hub, const QList<MovementSource>& sources, const QString& columns,
                const QString& filtroDetalhe, const QString& whereMovimento = {});

// ------------------------------------------------------------------ profit by company

// `analitic` holds one row per entry (category in Placa, company in
// Vendedor, the amount in Pago), closed per company and category by its
// "z" row; `totanali` per company its revenues (Vendas), expenses (Pago)
// and balance (Comissao), checked companies only; `movitot` per checked
// company revenues (ValorEntrada), expenses (ValorSaida) and Saldo. The
// period bounds are SQL date literals.
void fillCompanyProfit(shell::HubContext& hub, RunTables& run, const QString& start, const QString& end,
                       const QStringList& companies);

void RelLucroEmpresaSintetico(TMenuRelatorio& centre);
void RelLucroEmpresaAnalitico(TMenuRelatorio& centre);

// ------------------------------------------------------------------ share, groups, suppliers, margins

// The sum of a column of a network table (0 without rows); a read the
// server refuses names the table and ends the run.
double networkSum(shell::HubContext& hub, const QString& table, const QString& column);
// "('a','b')": each value quoted.
QString quotedList(const QStringList& values);

// `moviment`: per product code sold (sales, customer and service orders)
// its quantity and value, its shares of the totals in percent (Saldo,
// TotalCustoMedio) and its average price (PrecoCustoMedio).
void fillProductShare(shell::HubContext& hub, RunTables& run, const QString& filtroDetalhe,
                      const QString& whereEstoqueSemOrdem);
void RelParticipacaoProduto(TMenuRelatorio& centre);

enum class GroupModel { Analitico, Sintetico, SuperSintetico };
// `moviment`: the lines (analytic), per group and code (synthetic) or per
// group (super-synthetic) the quantity, the sale value (PrecoVenda) and the
// cost at the average cost; `movitot` per group (not super-synthetic).
void fillGroupComparison(shell::HubContext& hub, RunTables& run, const QString& filtroDetalhe,
                         const QString& whereEstoqueSemOrdem, GroupModel model);
void RelComparativoGrupoAnalitico(TMenuRelatorio& centre);
void RelComparativoGrupoSintetico(TMenuRelatorio& centre);
void RelComparativoGrupoSuperSintetico(TMenuRelatorio& centre);

// `moviment`: per supplier (of the register row in the line's company) the
// value and quantity sold and the average price (0 without quantity);
// only the suppliers listed when any are.
void fillSellerBySupplier(shell::HubContext& hub, RunTables& run, const QString& filtroDetalhe,
                          const QStringList& suppliers);
void RelVendedorFornecedor(TMenuRelatorio& centre);

struct MarginSelection {
    QString filtroDetalhe;
    QString whereEstoqueSemOrdem;
    QString costColumn = QStringLiteral("PrecoCompra");
    QString customer;       // only this customer's row
    bool bySupplier = false;
};
// `moviment`: per customer (or supplier) the cost, the sales, the profit
// and its percentage of the sales.
void fillProfitMargin(shell::HubContext& hub, RunTables& run, const MarginSelection& sel);
void RelLucroVendaCliente(TMenuRelatorio& centre);
void RelLucroVendaFornecedor(TMenuRelatorio& centre);

// ------------------------------------------------------------------ projection, map, cities, best sellers

struct ProjectionSelection {
    QString whereMovimento;
    QString whereEstoqueSemOrdem;
    int days = 0;     // of the period (0 averages 0)
    double percent = 0;  // the projection
};
// `giro`: per product code of the register sold in the period (sales,
// customer and service orders) the value per month of its documents, the
// total, the average per day and the projection (Saldo).
void fillSalesProjection(shell::HubContext& hub, RunTables& run, const ProjectionSelection& sel);
void RelProjecaoVenda(TMenuRelatorio& centre);

// `moviment`: per company (synthetic) or per product and company (analytic,
// with its register balance and its share VN of the quantity gone out) the
// quantities (and, synthetic, the values) gone out and come in.
void fillSalesMap(shell::HubContext& hub, RunTables& run, const QString& whereMovimento,
                  const QString& whereEstoqueSemOrdem, bool analytic);
void RelMapaVendasSintetico(TMenuRelatorio& centre);
void RelMapaVendasAnalitico(TMenuRelatorio& centre);

struct CitySelection {
    QString filtroDetalhe;
    QString whereMovimento;
    QString whereEstoqueSemOrdem;
    QString whereCliente;  // over `cliente`
    QString seller;
    bool weight = false;   // quantity × price × weight
    int months = 0;        // of the period (0 averages 0)
};
// `giro`: per customer city the value per month, the total and the average
// per month.
void fillSalesByCity(shell::HubContext& hub, RunTables& run, const CitySelection& sel);
void RelVendaCidade(TMenuRelatorio& centre);

struct BestSellerSelection {
    QString filtroDetalhe;
    QString whereEstoqueSemOrdem;
    QString operatorName;
    bool weight = false;  // quantity × weight
};
// `moviment`: per product code the quantity (Saldo) and value sold.
void fillBestSellers(shell::HubContext& hub, RunTables& run, const BestSellerSelection& sel);
void RelMaisVendido(TMenuRelatorio& centre);

// ------------------------------------------------------------------ loyalty, companies, listings

// Whether a ledger row `ledger` belongs to the document `header`: its
// Documento is the document's number or invoice, or begins with either and "-".
QString ledgerOfDocument(const QString& ledger, const QString& header);

// `moviment`: the lines of the sales and service orders of the card
// holders billed on the day that a ledger row paid by the card names;
// `movitot`: per holder the quantity and the total to pay.
void fillLoyaltyInvoice(shell::HubContext& hub, RunTables& run, const QString& whereMovimento, int billingDay,
                        const QString& cardForm);
void RelFaturaFidelidadeEstoque(TMenuRelatorio& centre);

// `moviment` per product, `movitot` per group: what each of up to six
// companies (the slots) took in and put out and holds; a line counts for
// the company whose stock it moved.
void fillSalesBetweenCompanies(shell::HubContext& hub, RunTables& run, const QString& filtroDetalhe,
                               const QString& whereEstoqueSemOrdem, const QStringList& companySlots);
void RelVendaEntreEmpresa(TMenuRelatorio& centre);

// `moviment`: the sales naming an internal exit document in `destinatario`.
void fillExternalStockSales(shell::HubContext& hub, RunTables& run, const QString& whereMovimento);
void RelEstoqueExterno(TMenuRelatorio& centre);
// `moviment`: each serial of the selected documents' products once, with
// the purchase that brought it in (else the selected document).
void fillSerialListing(shell::HubContext& hub, RunTables& run, const QString& whereMovimento,
                       const QString& whereEstoqueSemOrdem);
void RelEstoqueSerial(TMenuRelatorio& centre);
// `entsint`: the lots expiring in the period (SQL date literals).
void fillValidityListing(shell::HubContext& hub, RunTables& run, const QString& start, const QString& end,
                         const QString& whereEstoqueSemOrdem);
void RelValidadeProduto(TMenuRelatorio& centre);
// `entsint`: one row per selected document, its kind readable.
void fillEntryListing(shell::HubContext& hub, RunTables& run, const QString& whereMovimento);
void RelEntradaSintetica(TMenuRelatorio& centre);
// `sangria` per selected purchase, `moviment` its items with the
// products' current prices.
void fillPriceUpdateListing(shell::HubContext& hub, RunTables& run, const QString& whereMovimento);
void RelListagemAtualizacao(TMenuRelatorio& centre);

// Puts the routines above in the centre's dispatcher.
void registerSalesReports();

} // namespace reports::internal
