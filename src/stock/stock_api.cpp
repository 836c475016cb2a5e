#include "stock/stock_api.h"

namespace stock {

void registerScreens()
{
}

}  // namespace stock
