#pragma once
// Stock: the product register and the movement documents (sales, quotes,
// purchases, returns, service orders). What other areas may call is
// published here and in the headers of src/stock/api/.

class QWidget;
#include <QString>

namespace shell {
class HubContext;
}

namespace stock {

// The screens and operations of the stock area, by name.
void registerScreens();

// The kit chooser shown modally (TKitTmpForm.MontarKit): afterwards the hub's
// `Produto` holds the chosen kit's code, empty when none was chosen.
int MontarKit(shell::HubContext& hub, QWidget* parent);

}  // namespace stock
