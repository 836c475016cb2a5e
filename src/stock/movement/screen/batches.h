#pragma once
// The batch panel: the expiry date and balance of the current line's
// batch, and a small search over every batch row.
#include "stock/movement/screen/documentcontext.h"

class QComboBox;
class QFrame;
class QLineEdit;
class QTableView;

namespace ui {
class QueryGridModel;
}

namespace stock::internal {

class BatchPanel : public DocumentFeature {
public:
    static constexpr const char* kName = "batches";
    explicit BatchPanel(DocumentContext& screen);

    // "Validade": the batch of the current line, in edit (a new row when it
    // has none) but in a sale.
    void open();
    // The date of the batch row takes the focus.
    void focusDate();
    // The buttons: a new row, the row saved, the row deleted (asked), the
    // search by company, code, batch and serial, and Esc.
    void add();
    void save();
    void remove();
    void search();
    void leave();
    // A title clicked: the rows ordered by its column.
    void orderBy(int column);

    QFrame& panel() const { return *panel_; }
    QTableView& grid() const { return *grid_; }
    ui::QueryGridModel& model() const { return *model_; }
    QComboBox& companyField() const { return *company_; }
    QLineEdit& codeField() const { return *code_; }
    QLineEdit& batchField() const { return *batch_; }

private:
    void show();
    void reopen();
    DocumentContext& screen_;
    QFrame* panel_ = nullptr;
    QTableView* grid_ = nullptr;
    ui::QueryGridModel* model_ = nullptr;
    QComboBox* company_ = nullptr;
    QLineEdit *code_ = nullptr, *batch_ = nullptr, *serial_ = nullptr;
    int orderColumn_ = 0;
    // The search's last condition and order field.
    QString where_, order_ = QStringLiteral("Codigo");
};

} // namespace stock::internal
