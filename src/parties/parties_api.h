#pragma once
// The people the business deals with: the customer register. Other areas
// open it by its published name, "TGerCliente.EditarCliente" with the
// customer's name, company, telephone and mode ("M": modal); a customer
// created there leaves its name in the setting "NomeCliente". The supplier
// register opens as "TCadastroCliente.EditarFornecedor" with the company
// for a new supplier, the trade name to show or register (empty: the list)
// and the mode ("M": modal); a new supplier closes it once saved. The staff
// register opens as "TCadastroCliente.EditarFuncionario" with a person's name
// (empty: the list of active people); a name not yet registered is a new
// row, shown modal. "TCadastroCliente.EditarLog" opens the activity-log
// viewer, "TZivaraRevenda.EditarRevenda" (a trade name, may be empty) the
// reseller register. "TClientePotencial.EditarCliente" opens the prospect
// register with a mode ("Modal": a saved name is left in "VidaCliente"),
// a name and the origin of the call ("Movimento", "VidaCliente");
// "TAgendaVisita.EditarCliente" the visit agenda on a salesperson's week.

#include <QString>

namespace parties {

// The screens and operations of the area, by name.
void registerScreens();

} // namespace parties
