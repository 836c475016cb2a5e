#pragma once
// The exchange of goods at every counter: the goods a customer brings back
// join the sale in progress as returned lines (never printed), whose value
// pays part of the goods taken. Where the counters differ is a rule.
#include "pos/api/linedeletion.h"
#include <QString>
#include <functional>
#include <optional>

class QFrame;
class QLineEdit;

namespace pos {

// The exchange asks of its counter the faces a line deletion asks.
using ExchangeFaces = LineDeletionFaces;

// The counter's exchange panel: its fields, the quantity of the next item
// as shown and its reset to 1, the working price of the item being entered.
struct ExchangePanel {
    QLineEdit* code = nullptr;
    QLineEdit* discount = nullptr;  // a discount per unit; null: the panel has none
    std::function<QString()> quantity;
    std::function<void()> resetQuantity;
    std::function<double()> itemPrice;
};

// What the panel's keys run: Enter in its fields, its "Enter" button, Esc
// in its fields and its "Esc" button, F2 in its fields (each guarded).
struct ExchangeKeys {
    std::function<void()> enter, button, leave, list;
};

// Makes the panel's widgets in `panel`'s layout: the code field "Código do
// Produto", the discount field "Desconto R$" when asked, the buttons
// "Enter" and "Esc" and the hint line "F2 - Ver Lista de Produtos".
ExchangePanel makeExchangeFields(QFrame& panel, bool withDiscount, ExchangeKeys keys);

// Where a counter's exchange differs from the shop's (the defaults).
struct ExchangeRules {
    // Serials in use, so that a return may come alone on an empty sale;
    // none: whether the network's table of serials holds rows.
    std::optional<bool> serialsInUse;
    // A code of no product is a returned serial, or a range "first-last".
    bool codesMayBeSerials = true;
    // Opening asks for the right "CaixaTrocaProduto" or a supervisor's release.
    bool needsRight = true;
    // A price chosen among several goes at the working date's dollar rate
    // (unless the network option ConverterDolar is on).
    bool convertsDollar = true;
    // The workstation option PagamentoPrecoPercentual prices by payment form.
    bool pricesByPaymentForm = true;
};

// "&Troca": the totals counted again; an empty sale is refused unless
// serials are in use, and so is a user without the right whom no supervisor
// releases. True when the panel may be shown.
bool exchangeMayOpen(const ExchangeFaces& counter, const ExchangeRules& rules = {});

// The panel's code entered: a product (a scale label, by code, by
// manufacturer's code or, typed in the field, with zeros in front), else a
// serial or a range of them, joins the sale as a returned line at its price
// less the discount. `asButton`: as the panel's "Enter", which tries no
// zeros, discounts a scale label too, clears the payment block's sale type
// and resets the next quantity.
void enterReturnedItem(const ExchangeFaces& counter, const ExchangePanel& panel, const ExchangeRules& rules,
                       bool asButton);

} // namespace pos
