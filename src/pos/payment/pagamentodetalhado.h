#pragma once
// The detailed payment of a posted sale: the payment-split dialog of the
// finance area spreads the sale over cash, pre-dated instalments, cards and the
// customer's account, written as the sale's ledger rows. The hub's
// PagamentoLancado turns "S" when the rows are written.
#include <QString>

namespace pos {
class CounterContext;
}

namespace pos::internal {

void PagamentoMostrar(CounterContext& counter, const QString& numero, const QString& cliente, const QString& vendedor);

} // namespace pos::internal
