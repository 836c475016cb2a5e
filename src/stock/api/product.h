#pragma once
// The product register's rules that other screens share (the register
// itself, the product clone): the columns of `estoque` the register uses,
// the display names of the selling prices, the suggestion of a new code and
// the checks a product row must pass before it is saved.
#include <QString>
#include <QStringList>
#include <optional>

namespace db {
class Query;
}
namespace shell {
class HubContext;
}
class QWidget;

namespace stock {

// The columns of `estoque` the register reads and writes, in the register's
// order.
const QStringList& productColumns();

// The four selling prices as the shop names them (configgr.NomePrecoVenda
// ...; the currency symbol and " Venda" ... when not named).
enum class SellingPrice { Venda, Promocao, Revenda, PromocaoRevenda };
QString priceDisplayName(const shell::HubContext& hub, SellingPrice price);

// The code offered to a new product of `company`. `width` is the code width
// of the register (0: not known yet) and comes back as the width used.
// `where` is the register's filter ("where ..."; empty when none): the last
// codes are sought among the rows it shows. With the product counter of
// `contador` in use, the next counter value. Never a code that `company`
// already has.
QString suggestProductCode(shell::HubContext& hub, const QString& company, const QString& where, int& width);

// Where the focus goes after a refused check.
struct ProductFocus {
    enum Kind { None, GridColumn, Edit };
    Kind kind = None;
    QString target;  // the grid column (field) or the edit control's name
    QString tab;     // the tab the edit lies on (empty: the one shown)
};

// A product row refused by the save checks: the message as shown, with its
// caption, kind and colour, and where the focus goes.
struct ProductRefusal {
    QString message;
    QString caption;
    QString kind;
    unsigned colour = 0;
    ProductFocus focus;
};

// What the checks need to know of the screen they save from.
struct ProductCheckScreen {
    QStringList companies;          // the companies offered (CbEmpresaEstoque)
    bool companyShown = false;      // the EMPRESA column is shown
    bool lowerCompanyShown = false; // the EMPRESABAIXA column is shown
    bool restaurantTabShown = false;
};

// The checks of a product row before it is saved, in their order: an
// apostrophe in a code or description refuses at once; of the other checks
// the last one broken is the refusal; a code the company already has (on
// another row) refuses last. The row, in edit or insert state, also gets the
// values the save fills on its own (an empty ATIVO "S", a zero cost the
// purchase price, an empty balance 0). Nothing when the row may be saved.
std::optional<ProductRefusal> checkProduct(shell::HubContext& hub, db::Query& row, const ProductCheckScreen& screen);

// Whether another row of `estoque` has the company and code (`recno` the
// row's own, "0" or empty for a new row).
bool productCodeTaken(shell::HubContext& hub, const QString& company, const QString& code, const QString& recno);

} // namespace stock

namespace stock {

// ------------------------------------------------ price calculators
// The inputs of the price calculators and formulas, by the letters the
// shop's formulas use: C cost, P purchase price, O % operational cost,
// F % freight, S % commission, G ICMS credit, D ICMS debit, I taxes, H IPI,
// A amount added at the end, M % margin, K % resale margin, Y average cost.
struct PriceInputs {
    double C = 0, P = 0, O = 0, F = 0, S = 0, G = 0, D = 0, I = 0, H = 0, A = 0, M = 0, K = 0, Y = 0;
};
// The inputs of a product row (the columns PRECOCUSTO ... CUSTOMEDIO).
PriceInputs priceInputsOf(const db::Query& row);

// The prices a calculator sets (a price it leaves alone stays empty), or
// the caption of the percentage it refuses ("% Operacional" ...): every
// percentage it divides by must be below 100.
struct CalculatedPrices {
    std::optional<double> venda, revenda;
    QString refusedField;
};
// "Calcular 1": the sale and resale prices from the initial cost with the
// charges on top of the price, cut to the money decimals.
CalculatedPrices calculatePrice1(const PriceInputs& in);
// "Fórmula 2": the charges added one after the other to the cost, then the
// margins.
CalculatedPrices calculatePrice2(const PriceInputs& in);

// The three formulas the shop writes (configgr.FormulaCalculo,
// FormulaCalculoPro, FormulaCalculoProRev).
enum class PriceFormula { VendaRevenda, Promocao, PromocaoRevenda };
struct FormulaResult {
    // The formula with the product's values put in.
    QString transformed;
    // The sale (or promotion, resale promotion) price, rounded to the money
    // decimals; 0 when the expression does not evaluate.
    double value = 0;
    // The resale price of the sale formula, when it has one, rounded alike.
    std::optional<double> revenda;
};
// Evaluates a formula on a product's values: each letter P C O F S G D I H M
// K Y is replaced by its value with the money decimals, then "V=" ... ";R="
// ... (or "X=", "Z=") choose the expressions.
FormulaResult evaluatePriceFormula(PriceFormula kind, const QString& formula, const PriceInputs& in);
// A formula as it is stored: without blanks, in upper case.
QString normalizedPriceFormula(const QString& typed);

// ------------------------------------------------ the register screen
// Opens the product register on one product for the document screen: with
// a company, modal on the tab "5 - Calcular Preço" with the cost focused;
// by code alone, modeless. A register already open reloads its list and
// comes to the front instead.
void EditarProduto(shell::HubContext& hub, const QString& company, const QString& code, QWidget* parent = nullptr);

// ------------------------------------------------ the product search list
// TListaProdutosCaixa.Mostrar: the active products of `company` (every
// company when empty) that meet the caller's `condition` (a condition on
// columns of `estoque`, or empty), shown modally; the chosen product's code
// is left in the hub's field "Produto" (empty when none was chosen).
// `priceChoice` offers the price by payment form.
void MostrarListaProdutos(shell::HubContext& hub, const QString& company, const QString& moduleName,
                          const QString& condition, bool priceChoice = false, QWidget* parent = nullptr);

} // namespace stock
