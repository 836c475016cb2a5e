#pragma once
// Stock: the product register and the movement documents (sales, quotes,
// purchases, returns, service orders). What other areas may call is
// published here and in the headers of src/stock/api/.

namespace stock {

// The screens and operations of the stock area, by name.
void registerScreens();

}  // namespace stock
