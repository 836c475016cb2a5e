#pragma once
// "Movimentação por Grupo": the value of the period's movement lines by
// product group and subgroup, as receipts and expenses.
#include <QString>

namespace shell {
class HubContext;
}

namespace reports::internal {

class RunTables;
class TMenuRelatorio;

// Fills `totpri` (one row per group) and `custos` (per group and subgroup)
// with the receipts (every kind but purchases, internal entries and returns
// to suppliers, less the sales given back) and the expenses (those three)
// of the lines the line condition passes. A line whose product has no register row for its
// company is totalled under its seller.
void fillGroupMovement(shell::HubContext& hub, RunTables& run, const QString& filtroDetalhe);

void MovimentoGrupo(TMenuRelatorio& centre);

} // namespace reports::internal
