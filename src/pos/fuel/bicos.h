#pragma once
// The forecourt till: fuellings typed by nozzle. Each nozzle keeps one open
// sale ("VN", kind "1") in the network database from its first fuelling
// until the payment frees it; the nozzle's meters grow with each fuelling.
#include <QString>

class QObject;

namespace pos::internal {

class TBalcao;

// The nozzle looked up last (the nozzle field's exit and Enter set it).
struct FuelNozzle {
    double PrecoBico = 0;  // bomba.Preco
    QString TanqueBico;    // bomba.Tanque
    QString ProdutoBico;   // tanque.codigo: the fuel's product code
};
FuelNozzle& fuelNozzle();

// Wires the nozzle fields, the nozzle list and the fuel grid (once, at the
// counter's creation).
void wireFuel(TBalcao& counter);

// Key press of EdBico, EdQtde and EdValor (character codes as the entry
// line takes them: 13 Enter, 27 Esc); `key` is 0 afterwards when taken.
void PetraxKeyPress(TBalcao& counter, QObject* sender, int& key);

// Shows the open sale of the nozzle: its number, customer, seller, total
// and lines (an empty sale for a free nozzle).
void MontaVendaPetrax(TBalcao& counter, const QString& nozzle);
// Opens a sale for a free nozzle and claims the nozzle for it. When another
// till claimed the nozzle first, its sale is shown and taken instead.
// Refusals (nozzle 0, a disabled nozzle) abort quietly after their message.
void CriaVenda(TBalcao& counter, const QString& nozzle);
// Adds one fuelling to the nozzle's sale (opened when the nozzle is free):
// the line, the nozzle's meters and the sale's total in one transaction.
void LancarItemPetrax(TBalcao& counter, const QString& nozzle, double litres, double price);
// Frees the nozzle once its sale is paid, and shows its empty sale.
void LimpaBico(TBalcao& counter, const QString& nozzle);

} // namespace pos::internal
