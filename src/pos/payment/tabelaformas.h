#pragma once
// The payment panel's two helpers: the picture that opens the payment-form
// table for editing (the three form combos are refilled afterwards) and the
// calculator button.
class QHBoxLayout;
class QComboBox;

namespace shell {
class HubContext;
}

namespace pos {
class CounterContext;
}

namespace pos::internal {

// Puts ImForma and the calculator button Maquina on the panel's top row.
void addFormTableAndCalculator(CounterContext& counter, QHBoxLayout* row);

// ImForma clicked: the lookup-table editor on the payment forms, then the
// combos Forma2 to Forma4 hold the forms as the table now has them.
void ImFormaClick(CounterContext& counter);

// The payment forms a slot may take (every form but cash, exchange and the
// withdrawals), from the workstation's database when a fiscal printer is
// configured and from the network's otherwise.
void fillPaymentFormCombo(shell::HubContext& hub, QComboBox* combo);

} // namespace pos::internal
