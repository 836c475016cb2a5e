#pragma once
// What the counter offers the features it installs (payment, capture, the
// exchange, the forecourt, ...): the sale in progress, its totals, the entry
// line, its pop-up panels, its status line and its settings. A feature holds
// its own widgets and reaches the counter only through this face.
#include "pos/api/countersettings.h"
#include <QDate>
#include <QString>
#include <memory>

class QAbstractButton;
class QFrame;
class QWidget;

namespace db {
class Query;
}
namespace shell {
class TFormDazivid;
}

namespace pos {

class CounterFeature;

class CounterContext {
public:
    virtual ~CounterContext() = default;

    virtual shell::TFormDazivid& hub() const = 0;
    // The counter's window: the parent of the features' panels.
    virtual QWidget& counterWindow() = 0;

    // The sale in progress: whether its tables could be opened, its rows
    // (`itbalcao`) and its header (`cfbalcao`).
    virtual bool hasSaleData() const = 0;
    virtual db::Query& saleItems() = 0;
    virtual db::Query& saleHeader() = 0;

    // The totals: what the sale's goods come to and what the goods brought
    // back in an exchange are worth; recountTotals sums the rows again.
    virtual double saleTotal() const = 0;
    virtual double exchangeTotal() const = 0;
    virtual void setExchangeTotal(double total) = 0;
    virtual void recountTotals() = 0;

    // The entry line and the quantity of the next item.
    virtual QString entryText() const = 0;
    virtual void setEntryText(const QString& text) = 0;
    virtual void focusEntry() = 0;
    // Types `code` into the entry line and presses Enter.
    virtual void enterCode(const QString& code) = 0;
    virtual QString quantityText() const = 0;
    virtual void setQuantityText(const QString& text) = 0;
    // The working price of the item being entered.
    virtual double itemPrice() const = 0;

    // Pop-up panels: a new one (hidden, titled, with a vertical layout) that
    // the counter hides with its own; one shown centred on the counter and
    // raised; every pop-up hidden and the entry line enabled again.
    virtual QFrame* makePanel(const QString& name, const QString& title) = 0;
    virtual void showPanel(QFrame& panel) = 0;
    virtual void hidePanels() = 0;
    // Hides one of the counter's panels by object name.
    virtual void hidePanel(const QString& name) = 0;
    // A button of the counter's own bars, by object name (null when none).
    virtual QAbstractButton* counterButton(const QString& name) const = 0;

    // The status line under the sale.
    virtual void showBalance(const QString& text) = 0;

    // The state of the sale and of the counter.
    virtual bool couponOpen() const = 0;
    virtual QString serviceMode() const = 0;  // "BALCAO", "CAIXA" or "EXPEDICAO"
    virtual QString tillNumber() const = 0;
    virtual QString customerName() const = 0;
    virtual QString sellerName() const = 0;
    virtual QString priceChoice() const = 0;  // the price list chosen for item entry
    // The working date: the database server's, as the hub holds it.
    virtual QDate workingDate() const = 0;

    // The settings of the counter's last opening.
    virtual const CounterSettings& settings() const = 0;
    virtual const CounterOptions& options() const = 0;
    virtual const CounterRights& rights() const = 0;

    // An installed feature by the name it was registered with; null when
    // none is.
    virtual CounterFeature* feature(const QString& name) const = 0;

    // A pop-up panel as makePanel makes, but one that the counter hides
    // only by name (hidePanel): the change of a finished sale stays until it
    // is seen, the payment stays open under the utilities.
    virtual QFrame* makeLoosePanel(const QString& name, const QString& title) = 0;
};

// A feature of the counter: made by its factory when a counter is made, kept
// by the counter while it lives. Its panels are children of the counter's
// window.
class CounterFeature {
public:
    virtual ~CounterFeature() = default;
};

using CounterFeatureFactory = std::unique_ptr<CounterFeature> (*)(CounterContext& counter);

// Adds a feature every counter made afterwards installs, after those
// registered before it. A name registered again keeps its first factory.
void registerCounterFeature(const QString& name, CounterFeatureFactory make);

} // namespace pos
