#pragma once
// The people the business deals with: the customer register. Other areas
// open it by its published name, "TGerCliente.EditarCliente" with the
// customer's name, company, telephone and mode ("M": modal); a customer
// created there leaves its name in the setting "NomeCliente".

namespace parties {

// The screens and operations of the area, by name.
void registerScreens();

} // namespace parties
