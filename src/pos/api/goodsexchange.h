#pragma once
// The exchange of goods at every counter: the goods a customer brings back
// join the sale in progress as returned lines (never printed), whose value
// pays part of the goods taken. One routine opens the exchange and one
// enters a returned item; where the counters differ is a rule.
#include "pos/api/countercontext.h"
#include <QString>
#include <functional>
#include <optional>

class QLineEdit;

namespace pos {

// The faces the exchange asks of its counter; the shop's context gives all.
struct ExchangeFaces {
    CounterSale& sale;
    CounterTotals& totals;
    CounterSetup& setup;
    ExchangeFaces(CounterContext& counter) : sale(counter), totals(counter), setup(counter) {}
    ExchangeFaces(CounterSale& s, CounterTotals& t, CounterSetup& u) : sale(s), totals(t), setup(u) {}
};

// The counter's exchange panel: its fields and the quantity of the next item.
struct ExchangePanel {
    QLineEdit* code = nullptr;
    QLineEdit* discount = nullptr;  // a discount per unit; null: the panel has none
    // The quantity the next item is entered with, as the counter shows it,
    // and its reset to 1.
    std::function<QString()> quantity;
    std::function<void()> resetQuantity;
    // The working price of the item being entered (the price by payment
    // form when the hub names none).
    std::function<double()> itemPrice;
};

// Where a counter's exchange differs from the shop's (the defaults).
struct ExchangeRules {
    // Serial numbers in use, so that a return may come alone on an empty
    // sale; none: whether the network's table of serials holds rows.
    std::optional<bool> serialsInUse;
    // A code that names no product is taken as a returned serial, or a range
    // "first-last" of them; the rental takes serials back on its line panel.
    bool codesMayBeSerials = true;
    // Opening asks for the right "CaixaTrocaProduto" or a supervisor's release.
    bool needsRight = true;
    // The price of a product of several prices goes at the working date's
    // dollar rate (unless the network option ConverterDolar is on).
    bool convertsDollar = true;
    // The workstation option PagamentoPrecoPercentual prices the item by the
    // payment form.
    bool pricesByPaymentForm = true;
};

// "&Troca": the exchange total follows the rows; an empty sale is refused
// unless serials are in use, and so is a user without the right whom no
// supervisor releases. True when the panel may be shown.
bool exchangeMayOpen(const ExchangeFaces& counter, const ExchangeRules& rules = {});

// The code of the panel entered: a product (a scale label, by code, by
// manufacturer's code or, typed in the field, with zeros in front), else a
// serial or a range of serials, joins the sale as a returned line at its
// price less the discount. `asButton`: as the panel's "Enter" button, which
// tries no zeros, discounts a scale label too, clears the sale type of the
// payment block and resets the next quantity.
void enterReturnedItem(const ExchangeFaces& counter, const ExchangePanel& panel, const ExchangeRules& rules,
                       bool asButton);

} // namespace pos
