#pragma once
// The rules of the product register's screen apart from its widgets: the
// checks before a save, the photo tab's, a listing's company, a clone's and
// the price calculator's refused percentage. Each answers what it refuses and where
// the focus goes; showRefusal shows it on the screen.
#include "stock/api/product.h"
#include <QString>
#include <optional>

namespace db {
class Query;
}
namespace shell {
class HubContext;
}

namespace stock::internal {

class ProductScreen;

class ProductRules {
public:
    explicit ProductRules(shell::HubContext& hub) : hub_(hub) {}

    // The checks of a row before it is saved (see checkProduct).
    std::optional<ProductRefusal> checkBeforeSave(db::Query& row, const ProductCheckScreen& screen) const;
    // The photo tab holds the pictures of a stored row: a new row, or none,
    // is sent back to the first tab.
    std::optional<ProductRefusal> checkPhotoTab(const db::Query& row) const;
    // A listing (but the "Tipo 03" one) of a register of several companies
    // names the company it lists.
    std::optional<ProductRefusal> checkListingCompany(const QString& listing, bool companiesShown, const QString& company) const;
    // A clone needs a product in the list.
    std::optional<ProductRefusal> checkClone(const db::Query& list) const;
    // The percentage a price calculator refused (its caption in the
    // prices), and the field it stands for on the calculator's tab.
    std::optional<ProductRefusal> checkCalculatedPrices(const CalculatedPrices& prices, const QString& refusedField) const;

    // The first tab of the register.
    static QString firstTab() { return QStringLiteral("1 - Dados Complementares"); }
    static QString calculatorTab() { return QStringLiteral("5 - Calcular Preço"); }

private:
    QString nick() const;
    shell::HubContext& hub_;
};

// Shows a refusal and takes the screen where it points: the grid column, or
// the edit on its tab (a tab alone when no edit is named).
void showRefusal(const ProductRefusal& refusal, ProductScreen* screen);

} // namespace stock::internal
