#pragma once
// The invoicing of a customer's consignments: the sale filled from the
// consignment lines the customer holds, the quantity sold typed per line.
#include "stock/movement/screen/documentcontext.h"

class QFrame;
class QLineEdit;
class QTableView;

namespace ui {
class QueryGridModel;
}

namespace stock::internal {

class ConsignmentInvoicing : public DocumentFeature {
public:
    static constexpr const char* kName = "invoicing";
    explicit ConsignmentInvoicing(DocumentContext& screen);

    // "Consignação -> Venda": the panel of the customer's consignment lines
    // for the current sale, which must have no lines yet.
    void open();
    // "Siga": the quantities sold become the sale's lines and leave the
    // consignments, in one write.
    void take();
    // "Esc": the panel left, its rows dropped.
    void leave();

    QFrame& panel() const { return *panel_; }
    QTableView& grid() const { return *grid_; }
    ui::QueryGridModel& model() const { return *model_; }

private:
    DocumentContext& screen_;
    QFrame* panel_ = nullptr;
    QTableView* grid_ = nullptr;
    ui::QueryGridModel* model_ = nullptr;
    QLineEdit *byDescription_ = nullptr, *byCode_ = nullptr;
};

} // namespace stock::internal
