#pragma once
// The seller a counter's F8 picks: the look-up "Definição do Vendedor" of
// the staff still employed by the company (or by no company). Every counter
// asks it the same way; what tells them apart is whom they list.
#include <QString>

namespace shell {
class HubContext;
}

namespace pos {

struct SellerPick {
    QString company;
    // Only staff of the kind "vendedor" (or of no kind); a counter whose
    // whole staff sells lists them all.
    bool salespeopleOnly = true;
};

// The name chosen, trimmed; empty when the list was left without a choice.
QString pickSeller(shell::HubContext& hub, const SellerPick& pick);

} // namespace pos
