#pragma once
// The cost and price calculations of the product register: the average cost
// and the cost price from the purchases and internal entries of a period,
// and the sale, resale and promotion prices derived from the register's own
// columns. Each run writes `estoque` in one transaction, each row only the
// columns whose value changed.
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace shell {
class HubContext;
}

namespace reports::internal {

// ------------------------------------------------------------ costs

enum class CostKind {
    Average,      // average of the landed unit cost over the purchase lines
    Total,        // landed value of the lines / their quantity
    TotalNormal,  // as Total, net of the ICMS credit
    CostPrice,    // landed unit cost of the latest purchase
};

struct CostLine {
    QString codigo;
    double qtde = 0, precovenda = 0, vldesconto = 0, total = 0;
    double ipi = 0, icms = 0, icmsSubstituicao = 0, vlipi = 0;
};

struct CostDocument {
    QString empresa;
    double frete = 0, descontoTotal = 0;
    QList<CostLine> lines;
};

// Gathers the documents of a run, in reading order, per company and product.
class CostAccumulator {
public:
    explicit CostAccumulator(CostKind kind) : kind_(kind) {}
    void add(const CostDocument& document);
    // The figure of each (company, product) that has one; a product whose
    // quantities sum to 0 or less in the total routines has none (its
    // register value stays).
    QHash<QPair<QString, QString>, double> results() const;

private:
    struct Row {
        double qtdeEntrada = 0, valorEntrada = 0, qtdeSaida = 0;
    };
    CostKind kind_;
    QList<QPair<QString, QString>> order_;
    QHash<QPair<QString, QString>, Row> rows_;
};

// The routine's column in `estoque`, its title and its closing text.
QString costColumn(CostKind kind);
QString costFinalText(CostKind kind);

// Whether a typed date holds anything (a masked field left blank does not).
bool hasDigits(const QString& text);

struct CostRun {
    bool ok = false;        // false: a date was refused, a table unread or the write failed
    int products = 0;       // rows of the register written
    // Why nothing was written when a table was unread or the write failed
    // ("não foi possível ler a tabela (dethst) do servidor: ..."), to be told.
    QString failure;
};
// Reads the purchases and internal entries between the dates (either may be
// empty) of the companies the user may see and writes the figures. A date
// that is not one is refused by its message, nothing read; a purchase or
// its lines unread write nothing (the cost would be the previous one's).
CostRun runCost(shell::HubContext& hub, CostKind kind, const QString& inicio, const QString& fim);

// ------------------------------------------------------------ prices

enum class CentsCut { Keep, Whole, OneDecimal };
// A written price above 1 loses all its decimals (Whole) or all but the
// first (OneDecimal), never rounded up; 1 or less stays as it is.
double cutCents(double value, CentsCut cut);

enum class PriceKind {
    General,            // the chosen columns raised by the percentage
    SaleFromAverage,    // PRECOVENDA from CUSTOMEDIO and the margin
    SaleFromPurchase,   // PRECOVENDA from PRECOCOMPRA and the margin
    SaleFromCost,       // PRECOVENDA from PRECOCUSTO (+IPI), margin, added value
    Resale,             // PRECOREVENDA from PRECOVENDA and the percentage
    PromotionResale,    // PRECOPROMOCAOREVENDA likewise
    Promotion,          // PRECOPROMOCAO likewise
};

// The selection of products; empty texts select nothing out.
struct PriceSelection {
    QString fornecedor, grupo, subGrupo, extra1, fornecedorEstoque, empresa;
};

// The price kinds of the general adjustment.
struct PriceColumns {
    bool venda = false, lucro = false, compra = false, custo = false, promocao = false, promocaoRevenda = false,
         revenda = false;
    bool any() const { return venda || lucro || compra || custo || promocao || promocaoRevenda || revenda; }
};

struct PriceParams {
    PriceKind kind = PriceKind::General;
    PriceSelection selection;
    double percent = 0;
    CentsCut cut = CentsCut::Keep;
    bool usarIpi = false;
    PriceColumns columns;
};

// The WHERE text of a kind's selection ("" when nothing is chosen), each
// text quoted.
QString priceCondition(PriceKind kind, const PriceSelection& selection);

// One product row of the register as the calculations read it.
struct PriceRow {
    QHash<QString, double> values;  // upper-case column names
    double operator[](const QString& column) const { return values.value(column); }
};
// The columns a kind changes on one row, with their new values.
QList<QPair<QString, double>> computePrices(const PriceParams& params, const PriceRow& row);

struct PriceRun {
    bool ok = false;
    int rows = 0;  // products selected and processed
    // The codes of the products a price of which would come out below zero,
    // in reading order; when there is any, nothing is written.
    QStringList negative;
    // Why nothing was written when the products were unread or the write
    // failed, to be told.
    QString failure;
};
// The products of the selection among the companies the user may see, their
// prices worked out and written.
PriceRun runPrices(shell::HubContext& hub, const PriceParams& params);

} // namespace reports::internal
