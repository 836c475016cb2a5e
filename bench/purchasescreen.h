#pragma once
// The document screen as far as a document's line post asks it, for the
// benches that post purchases (and sales) through the movement data module.
#include "platform/db/query.h"
#include "stock/api/movement.h"

namespace bench_support {

// A screen that shows a purchase (or a document of `shown`) and nothing else.
class PurchaseScreen : public stock::MovementScreen {
public:
    stock::Kind shown = stock::Kind::Compra;
    stock::Kind kind() const override { return shown; }
    bool includeVisible() const override { return true; }
    bool includeEnabled() const override { return true; }
    bool deleteEnabled() const override { return true; }
    bool historyShown() const override { return false; }
    bool invoicingShown() const override { return false; }
    bool salePanelShown() const override { return true; }
    // No company column: the bench posts in one company.
    bool columnShown(const db::Query&, const QString& field) const override
    {
        return field.compare(QStringLiteral("EMPRESA"), Qt::CaseInsensitive) != 0;
    }
    void focusGrid(Grid, const QString&, bool) override {}
    QString selectedColumn(Grid) const override { return {}; }
    QString caption() const override { return title; }
    void setCaption(const QString& text) override { title = text; }
    void setStatusText(int, const QString&) override {}
    void CancelarClick() override {}
    void AtalhoDawn(Grid, int) override {}
    void EscolherPreco() override {}
    void MontaDetalhe() override {}
    void detachLedgerGrid() override {}
    void ledgerOpened() override {}
    QString ledgerOrderField() const override { return {}; }
    bool itemGridShown() const override { return false; }
    QWidget* amountEdit(const QString&) override { return nullptr; }
    QString title;
};

} // namespace bench_support
