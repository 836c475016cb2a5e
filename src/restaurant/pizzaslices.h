#pragma once
// A pizza of several flavours as every order entry posts it (the front
// screen's assembler, the micro-terminals): each flavour's share of the
// pizza, the price the flavours make under "the higher price prevails", and
// the slice lines, linked to a master line where the screen posts one.
#include <QString>
#include <functional>
#include <vector>

namespace restaurant::internal {

class TRuzavirDb;

// A flavour: its product, the slices it takes, its kitchen note; `share` is
// its part of the whole pizza once worked out.
struct PizzaFlavour {
    QString codigo;
    double fatias = 0;
    QString obs;
    double share = 0;
};

// Each flavour's share of a pizza of `slices` slices, cut to `places`
// decimals; the last takes what makes up the whole (the cuts' remainder and
// any slices not given). Nothing is shared out of a pizza of no slices.
void sharePizza(std::vector<PizzaFlavour>& flavours, double slices, int places);

// The pizza's price once a flavour of `price` joins it: the higher of the
// two when the higher price prevails, else the flavour's own.
inline double pizzaValue(bool higherPrevails, double shown, double price)
{
    return higherPrevails && shown > price ? shown : price;
}

// How a screen posts the slices: to whom and where, at what price (0: each
// flavour's own), and the master line they hang from. With a master, each
// slice carries no price, waiter or commission of its own: the master holds
// the pizza's.
struct PizzaSliceRules {
    QString garcom, destino, empresa;
    double preco = 0;
    QString numero;               // the sale, with a master
    QString masterRecno;          // empty: the slices stand alone
    std::function<void()> afterSlice;  // run once each linked slice is posted
};

// One line per flavour at its share, posted as a terminal's item. False,
// the later flavours not posted, when a slice could not be tied to its
// master: that slice still carries its own price.
bool postPizzaSlices(TRuzavirDb& db, const std::vector<PizzaFlavour>& flavours, const PizzaSliceRules& rules);

} // namespace restaurant::internal
