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
class TFormDazivid;
}

namespace stock {

// The columns of `estoque` the register reads and writes, in the register's
// order.
const QStringList& productColumns();

// The four selling prices as the shop names them (configgr.NomePrecoVenda
// ...; the currency symbol and " Venda" ... when not named).
enum class SellingPrice { Venda, Promocao, Revenda, PromocaoRevenda };
QString priceDisplayName(const shell::TFormDazivid& hub, SellingPrice price);

// The code offered to a new product of `company`. `width` is the code width
// of the register (0: not known yet) and comes back as the width used.
// `where` is the register's filter ("where ..."; empty when none): the last
// codes are sought among the rows it shows. With the product counter of
// `contador` in use, the next counter value. Never a code that `company`
// already has.
QString suggestProductCode(shell::TFormDazivid& hub, const QString& company, const QString& where, int& width);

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
std::optional<ProductRefusal> checkProduct(shell::TFormDazivid& hub, db::Query& row, const ProductCheckScreen& screen);

// Whether another row of `estoque` has the company and code (`recno` the
// row's own, "0" or empty for a new row).
bool productCodeTaken(shell::TFormDazivid& hub, const QString& company, const QString& code, const QString& recno);

} // namespace stock
