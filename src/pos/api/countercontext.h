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
class QKeyEvent;
class QObject;
class QWidget;

namespace db {
class Query;
}
namespace shell {
class HubContext;
}

namespace pos {

class CounterFeature;

// The counter's faces: a feature asks for the ones it uses. The shop
// counter gives them all (CounterContext).

// The sale in progress: its rows and header, its customer and seller.
class CounterSale {
public:
    virtual ~CounterSale() = default;
    // The sale in progress: whether its tables could be opened, its rows
    // (`itbalcao`) and its header (`cfbalcao`).
    virtual bool hasSaleData() const = 0;
    virtual db::Query& saleItems() = 0;
    virtual db::Query& saleHeader() = 0;
    // The state of the sale and of the counter.
    virtual bool couponOpen() const = 0;
    virtual QString customerName() const = 0;
    virtual QString sellerName() const = 0;
    // The scratch list of the serials read for the sale (`serialtmp`).
    virtual db::Query& saleSerials() = 0;
    // Cancels the coupon open on the printer and clears the sale: true when
    // the coupon went. A refusal (the supervisor's, the printer's) is told
    // where it was asked and keeps the sale; it answers false, or ends the
    // event quietly (the shop counter's routine).
    virtual bool cancelOpenCoupon() = 0;
    // Cancels the coupon a payment stopped in the middle left open on the
    // printer (the supervisor releases it) and clears the sale.
    virtual void cancelStoppedCoupon() = 0;
    // The seller shown for the sale.
    virtual void setSellerName(const QString& name) = 0;
    // The customer's name in the header.
    virtual void setCustomerName(const QString& name) = 0;
    // Clears the sale for the next one.
    virtual void clearSale() = 0;
    // The sale's rows read again from their table, shown and summed.
    virtual void reloadSale() = 0;
    // The number of the sale shown under the entry column (a nozzle's sale at a forecourt).
    virtual QString shownSaleNumber() const = 0;
};

// What the sale comes to, and how the screen shows it.
class CounterTotals {
public:
    virtual ~CounterTotals() = default;
    // The totals: what the sale's goods come to and what the goods brought
    // back in an exchange are worth; recountTotals sums the rows again.
    virtual double saleTotal() const = 0;
    virtual double exchangeTotal() const = 0;
    virtual void setExchangeTotal(double total) = 0;
    virtual void recountTotals() = 0;
    // Sets what the sale's goods come to (a sale taken whole from elsewhere).
    virtual void setSaleTotal(double total) = 0;
    // The total and the item count as the screen shows them.
    virtual QString displayedTotal() const = 0;
    virtual QString itemCountText() const = 0;
    // Shows `text` as the sale's total in the large display.
    virtual void showTotal(const QString& text) = 0;
    // Shows the count of the sale's items beside the listed lines.
    virtual void showItemCount(const QString& text) = 0;
};

// The counter's window and its pop-up panels.
class CounterPanels {
public:
    virtual ~CounterPanels() = default;
    // The counter's window: the parent of the features' panels.
    virtual QWidget& counterWindow() = 0;
    virtual const QWidget& counterWindow() const = 0;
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
    // Puts a feature's widget at a named place of the counter's layout, after
    // those put there before: in the entry column "dispatchCompany", "glass",
    // "serviceOrders", "preOrders" and, over the sale number,
    // "featureButtons"; "overSaleGrid" above the sale grid.
    virtual void placeInLayout(const QString& place, QWidget& widget) = 0;
    // A pop-up made as by makePanel that hidePanels leaves as it is.
    virtual QFrame* makeLoosePanel(const QString& name, const QString& title) = 0;
    // Hides the panels the features made with makePanel, and no other.
    virtual void hideFeaturePanels() = 0;
};

// The counter's settings, mode and till, and its installed features.
class CounterSetup {
public:
    virtual ~CounterSetup() = default;
    virtual shell::HubContext& hub() const = 0;
    virtual QString serviceMode() const = 0;  // "BALCAO", "CAIXA" or "EXPEDICAO"
    virtual QString tillNumber() const = 0;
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
    // The title of the mode as the header shows it ("Balcão", "Caixa", "Expedição").
    virtual QString modeTitle() const = 0;
    // The signed-in operator's name as the header shows it.
    virtual QString operatorName() const = 0;
    // The time as the header's clock shows it.
    virtual QString clockText() const = 0;
};

// The sale's lines as the counter shows them: the grid, the product line
// over it and the entry line under it.
class CounterLines {
public:
    virtual ~CounterLines() = default;
    // Whether the entry line takes codes (a captured quote may lock it).
    virtual bool entryEnabled() const = 0;
    // The field the mode types into (the nozzle field on the forecourt, else
    // the entry line) takes the focus; a disabled one does not.
    virtual void focusEntry() = 0;
    // Reloads the sale grid from the rows.
    virtual void refreshSaleGrid() = 0;
    // Selects a row of the sale grid (0 the first).
    virtual void selectSaleRow(int row) = 0;
    // What the current row took goes back (stock, serial, credit), as before its deletion.
    virtual void releaseCurrentItem() = 0;
    // The position of a row on the fiscal coupon, zero-padded to `width`.
    virtual QString couponPosition(int recno, int width) = 0;
    // The product line over the sale ("  Caixa Livre" on an empty sale).
    virtual QString productLine() const = 0;
    virtual void showProductLine(const QString& text) = 0;
    // A line's total as the entry takes it, of its quantity, its unit price
    // and the discount and surcharge of each unit.
    virtual double lineTotal(double quantity, double price, double discount, double surcharge) const = 0;
};

// Everything the shop counter offers: the faces, the entry line, the sale
// grid and the layout.
class CounterContext : public CounterSale, public CounterTotals, public CounterPanels, public CounterSetup,
                       public CounterLines {
public:
    ~CounterContext() override = default;
    // The entry line and the quantity of the next item.
    virtual QString entryText() const = 0;
    virtual void setEntryText(const QString& text) = 0;
    // Types `code` into the entry line and presses Enter.
    virtual void enterCode(const QString& code) = 0;
    virtual QString quantityText() const = 0;
    virtual void setQuantityText(const QString& text) = 0;
    // The working price of the item being entered.
    virtual double itemPrice() const = 0;
    // The status line under the sale.
    virtual void showBalance(const QString& text) = 0;
    // Types `code` into the entry line and presses Enter on behalf of `field`.
    virtual void enterCodeFrom(QObject& field, const QString& code) = 0;
    // Item entry by the counter's own routines (kits, serials): posting skips the price rules.
    virtual void setInternalEntry(bool internal) = 0;
    // The quantity the next item is entered with (the scale sets it).
    virtual double nextItemQuantity() const = 0;
    virtual void setNextItemQuantity(double quantity) = 0;
    // Gives the sale grid the focus.
    virtual void focusSaleGrid() = 0;
    // The current row changed: the counter shows what follows it.
    virtual void saleRowChanged() = 0;
    // Leaves the item edit panel without its changes when it is shown.
    virtual void leaveItemEdit() = 0;
    // A dataset of the counter's data module by name ("Vidro", "Estoque").
    virtual db::Query& workDataset(const QString& name) = 0;
    // The index of the price list chosen for item entry.
    virtual int priceListIndex() const = 0;
    // Holds or resumes the painting of the sale grid.
    virtual void setSaleGridUpdates(bool on) = 0;
    // The customer's and the seller's choice, as their keys open them.
    virtual void chooseCustomer() = 0;
    virtual void chooseSeller() = 0;
    // The entry line taking typing or not.
    virtual void setEntryEnabled(bool on) = 0;
    // Shows the item the sale stands on: its description and, in large
    // print, its manufacturer's code; and empties the item count.
    virtual void showCurrentItem(const QString& description, const QString& manufacturerCode) = 0;
    // Opens the manufacturer-code panel, emptied, for the item just checked.
    virtual void askManufacturerCode() = 0;
    // Shows the sale area (hidden while the opening amount is typed).
    virtual void showSaleArea() = 0;
    // Whether the forecourt's nozzle screen is up.
    virtual bool nozzleScreenShown() const = 0;
    // The paper types of the cashier and of the counter, for as long as the counter stays open.
    virtual void setPaperTypes(const QString& cashierPaper, const QString& counterPaper) = 0;
    // The sale grid taking clicks and keys or not (held while a payment is worked out).
    virtual void setSaleGridEnabled(bool on) = 0;
    // The sale grid, for the printer's routines that give it the focus back after a failure.
    virtual QWidget& saleGridView() = 0;
    // Shows the number of the sale under the entry column.
    virtual void showSaleNumber(const QString& number) = 0;
    // The counter's keys (the function keys, Tab, Alt+U) work in a feature's field as in the entry line.
    virtual void takeCounterKeys(QWidget& field) = 0;
    // The field that takes the focus in the entry line's stead while the counter works at a forecourt.
    virtual void setNozzleField(QWidget& field) = 0;
    // Text typed for DESCONTO or PAGAMENTO1 to PAGAMENTO4 of the sale's
    // header (the row in edit) is checked and taken, as the header's own
    // field rule takes it.
    virtual void takeHeaderAmount(const QString& field, const QString& text) = 0;
    // Lays the sale grid out again (widths, ordering column) after its rows
    // were reopened.
    virtual void layOutSaleGrid() = 0;
    // Prints the current row on the fiscal coupon (the first row opens the
    // coupon); a refusal shows its message, takes the row out and aborts
    // quietly. False when there is no driver to print with.
    virtual bool printCurrentItem() = 0;
    // A feature made the widgets of its panels (it makes them when first
    // used): the counter sets on them what it set on their names before.
    virtual void featureWidgetsMade() = 0;
};

// A feature of the counter: made by its factory when a counter is made, kept
// by the counter while it lives. Its panels are children of the counter's
// window.
class CounterFeature {
public:
    virtual ~CounterFeature() = default;
    // The counter took the settings of an opening; its mode's title shows.
    virtual void configured() {}
    // The counter cleared its sale for the next one.
    virtual void saleCleared() {}
    // Makes now the panels the feature makes when first used.
    virtual void makePanels() {}
};

// The counter open in this run, or null.
CounterContext* activeCounter();

using CounterFeatureFactory = std::unique_ptr<CounterFeature> (*)(CounterContext& counter);

// Adds a feature every counter made afterwards installs, after those
// registered before it. A name registered again keeps its first factory.
void registerCounterFeature(const QString& name, CounterFeatureFactory make);

// The character code a key press gives the counter's key handlers and its
// features' fields (13 Enter, 27 Esc, 8 Backspace, else the character
// typed); 0 for a key that types nothing.
int typedKeyCode(const QKeyEvent& key);

} // namespace pos
