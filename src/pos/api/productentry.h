#pragma once
// What every counter works out for a product entered on a line: whether it
// is goods (its stock counted), the alert of a balance under its minimum,
// the seller's percentage and the line's commission.
#include <QString>
#include <optional>

namespace shell {
class HubContext;
}

namespace pos {

// A product of the kinds whose stock is counted ("Produto", "Matéria Prima").
bool isStockedKind(const QString& tipoProduto);

// The alert (to follow the cashier's nickname) of goods whose balance is
// under their minimum; empty when there is none to give. The table service
// says it, and the refusal below, without the closing " !!!".
QString belowMinimumAlert(const QString& tipoProduto, double minimo, double saldo, bool closing = true);

// The seller's commission percentage, the company's own row before one kept
// without a company; none when the seller is not registered for it.
std::optional<double> sellerPercent(shell::HubContext& hub, const QString& seller, const QString& company);
// The statement of that percentage (one column), to be read on its own or
// as a column of a larger read.
QString sellerPercentSelect(const QString& seller, const QString& company);

// The line's commission: the product's percentage before the seller's, or
// the product's fixed value per unit instead of any percentage; it applies
// when the seller earns one or the product names a value.
struct LineCommission {
    bool applies = false;
    double percent = 0, value = 0;
};
LineCommission lineCommission(double sellerPercent, double productPercent, double productValue);

// What the sale in progress (`itbalcao`) holds of a product: its lines
// neither cancelled nor returned, less those returned; the line `besides`
// (its recno; 0: none) left out; with `company`, only the lines that move
// that company's stock (a line of no company moves the default company's).
// None when the lines cannot be read.
std::optional<double> quantityInSale(shell::HubContext& hub, const QString& code, qint64 besides = 0,
                                     const QString& company = {});

// The refusal (to follow the cashier's nickname) of `asked` of goods whose
// balance leaves `available` for the line.
QString stockRefusal(double asked, double available, bool closing = true);

// A counter's stock check: `asked` of the product `item` (its code and
// description) whose balance is `balance` (none when the product's own row
// could not be read), the sale holding `inSale` of it already (as
// quantityInSale answers; none when the sale's lines could not be read).
// `changing`: the quantity typed into a line of the sale.
struct StockAsk {
    QString item;
    double asked = 0;
    std::optional<double> balance;
    std::optional<double> inSale;
    bool changing = false;
};
// The refusal (to follow the cashier's nickname) of a line the balance does
// not hold, or of one whose stock could not be checked, saying that it was
// not taken and what to do; none when the line fits.
std::optional<QString> stockShortage(const StockAsk& ask);

// The refusal (to follow the cashier's nickname) of a value typed into a
// line (`what`: "o preço", "o valor", "o desconto") that is weighed against
// its product's register, which could not be read.
QString registerUnreadRefusal(const QString& item, const QString& what);

} // namespace pos
