#pragma once
// The branch data exchange: other parts open its panel through the screen
// table ("TAutoria.MostraRivuna" with the role "MATRIZ", "FILIAL" or "LOCAL").
namespace exchange {

// Publishes the exchange panel in the screen table.
void registerScreens();

} // namespace exchange
