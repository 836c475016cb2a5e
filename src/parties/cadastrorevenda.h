#pragma once
// The reseller register ("Revendedores"): the staff register's frame over
// table `revenda`.
#include "parties/cadastrocliente.h"

namespace parties::internal {

class TZivaraRevenda : public TCadastroCliente {
    Q_OBJECT
public:
    explicit TZivaraRevenda(shell::HubContext& hub, QWidget* parent = nullptr);
    // Opens the screen (or takes the open one) on the active resellers, or
    // on one by trade name, registered anew (shown modal) when unknown.
    static void EditarRevenda(shell::HubContext& hub, const QString& name, QWidget* parent = nullptr);
};

} // namespace parties::internal
