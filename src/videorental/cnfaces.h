#pragma once
// The rental counter's faces for the counter routines it shares with the
// shop (pos/api/countercontext.h), over the screen's sale, totals and grid,
// and the rules where the rental differs.
#include "pos/api/countercontext.h"
#include "pos/api/linedeletion.h"
#include "pos/api/counterleave.h"
#include "pos/api/operationdeletion.h"
#include "pos/api/linediscount.h"
#include "platform/db/query.h"

namespace videorental::internal {

class TCnBalcao;

// Made over the counter for as long as a shared routine runs.
class RentalCounterFaces : public pos::CounterSale,
                           public pos::CounterTotals,
                           public pos::CounterSetup,
                           public pos::CounterLines {
public:
    explicit RentalCounterFaces(TCnBalcao& counter);

    // F4 as the rental deletes a line: the pending line posted, its coupon
    // worked on in both modes with its own numbering, the messages of the
    // rental, "Livre" over an empty sale.
    pos::LineDeletionRules lineDeletionRules() const;

    // Leaving as the rental asks: the lines of its table, one question for
    // both modes, in black; the refusal only at a cashier titled so.
    pos::LeaveRules leaveRules() const;
    // "Excluir Operação" as the rental deletes an operation: its messages,
    // the rental's movement named, a service's stock kept.
    pos::OperationDeletionRules operationDeletionRules() const;
    // Its reversal: a rental's number as typed, its rows gone with no
    // trail, its messages.
    pos::OperationReversalRules operationReversalRules() const;
    // The line's discount panel: the rental's maximum and free-discount
    // right, its right key, its grid's field rules and its messages.
    pos::LineDiscountRules lineDiscountRules() const;

    // The sale.
    bool hasSaleData() const override;
    db::Query& saleItems() override;
    db::Query& saleHeader() override;
    bool couponOpen() const override;
    QString customerName() const override;
    QString sellerName() const override;
    db::Query& saleSerials() override { return serials_; }
    bool cancelOpenCoupon() override;
    void cancelStoppedCoupon() override { cancelOpenCoupon(); }
    void setSellerName(const QString& name) override;
    void setCustomerName(const QString& name) override;
    void clearSale() override;
    void reloadSale() override;
    QString shownSaleNumber() const override { return {}; }

    // The totals: the sale comes to its goods and rentals; the exchange is
    // what was given back.
    double saleTotal() const override;
    double exchangeTotal() const override;
    void setExchangeTotal(double total) override;
    void recountTotals() override;
    void setSaleTotal(double total) override;
    QString displayedTotal() const override;
    QString itemCountText() const override;
    void showTotal(const QString& text) override;
    void showItemCount(const QString& text) override;

    // The setup. The rental has none of the shop's settings and options:
    // those faces hold their defaults, and a shared routine takes the
    // rental's differences from its rules.
    shell::HubContext& hub() const override;
    QString serviceMode() const override;
    QString tillNumber() const override;
    QString priceChoice() const override { return {}; }
    QDate workingDate() const override;
    const pos::CounterSettings& settings() const override { return settings_; }
    const pos::CounterOptions& options() const override { return options_; }
    const pos::CounterRights& rights() const override { return rights_; }
    pos::CounterFeature* feature(const QString&) const override { return nullptr; }
    QString modeTitle() const override;
    QString operatorName() const override;
    QString clockText() const override;

    // The lines.
    bool entryEnabled() const override;
    void focusEntry() override;
    void refreshSaleGrid() override;
    void selectSaleRow(int row) override;
    void releaseCurrentItem() override;
    QString couponPosition(int recno, int width) override;
    QString productLine() const override;
    void showProductLine(const QString& text) override;
    double lineTotal(double quantity, double price, double discount, double surcharge) const override;

private:
    TCnBalcao& c_;
    db::Query serials_;  // the rental's serials are on its lines: no scratch list
    pos::CounterSettings settings_;
    pos::CounterOptions options_;
    pos::CounterRights rights_;
};

} // namespace videorental::internal
