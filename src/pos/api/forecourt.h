#pragma once
// The fuel forecourt as the counter sees it: a feature installed on the
// counter when the program registered one. At a forecourt the counter sells
// by nozzle: each nozzle holds one open sale, which the pay key pays and
// frees. The counter, the payment, the posting, the receipts and the
// devices' hooks ask it only what follows.
#include "pos/api/countercontext.h"
#include <QString>

namespace pos {

// The name the forecourt is installed under.
inline constexpr char kForecourtFeature[] = "forecourt";

class Forecourt {
public:
    virtual ~Forecourt() = default;

    // Whether the nozzle, litres and amount fields are up (the counter works
    // as the forecourt's till), whether or not the window is shown yet.
    virtual bool nozzleFieldsShown() const = 0;
    // The nozzle typed or chosen last: the one whose sale is shown and paid.
    virtual QString currentNozzle() const = 0;
    // The amount typed for the next fuelling (empty when none).
    virtual QString typedAmount() const = 0;

    // The nozzle list and the nozzle's sale in place of the sale grid, for
    // an opening at the forecourt (the nozzles listed, the first one typed);
    // and the sale grid back for an opening in another way.
    virtual void openNozzleScreen() = 0;
    virtual void hideNozzleScreen() = 0;
    virtual bool nozzleScreenShown() const = 0;

    // Shows the open sale of the nozzle: its number, customer, seller,
    // total and lines (an empty sale for a free nozzle).
    virtual void showNozzleSale(const QString& nozzle) = 0;
    // Frees the nozzle once its sale is paid, and shows its empty sale.
    virtual void freeNozzle(const QString& nozzle) = 0;

    // The forecourt's sales as their nozzles sold them, a table to select
    // from (Tipo, Bomba, Tanque, Data, InicioLitros, FimLitros, TotalLitros,
    // Total, PrecoLitro): a sale broken down into lines by each of its lines
    // at the line's own amount, the others by their own row. The till's
    // fuel totals read the sales through it.
    virtual QString nozzleSales() const = 0;
};

// The forecourt installed on the counter; null when none is.
Forecourt* forecourtOf(const CounterSetup& counter);

} // namespace pos
