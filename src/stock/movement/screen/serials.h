#pragma once
// The serial panel: the serial numbers of the current line, typed or
// scanned one after the other, or made in one run from a starting number.
#include "stock/movement/screen/documentcontext.h"

class QFrame;
class QLineEdit;
class QPushButton;
class QTableView;

namespace ui {
class QueryGridModel;
}

namespace stock::internal {

class SerialPanel : public DocumentFeature {
public:
    static constexpr const char* kName = "serials";
    explicit SerialPanel(DocumentContext& screen);

    // "Serie": the serials of the current line and their counts.
    void open();
    // The buttons: a new row, the row saved, the row deleted (asked), Esc
    // (a typed row saved first), the number after the highest serial
    // brought in, and a run of serials from the starting number.
    void add();
    void save();
    void remove();
    void leave();
    void suggest();
    void generate();
    // Whether a serial may be deleted (its button enabled).
    bool deleteEnabled() const;

    QFrame& panel() const { return *panel_; }
    QTableView& grid() const { return *grid_; }
    ui::QueryGridModel& model() const { return *model_; }

private:
    void showCounts();
    // Enter on the grid: the row saved, the next one begun.
    void enter();
    DocumentContext& screen_;
    QFrame* panel_ = nullptr;
    QTableView* grid_ = nullptr;
    ui::QueryGridModel* model_ = nullptr;
    QLineEdit *product_ = nullptr, *maximum_ = nullptr, *posted_ = nullptr, *remaining_ = nullptr;
    QLineEdit *size_ = nullptr, *start_ = nullptr, *count_ = nullptr;
    QPushButton* delete_ = nullptr;
};

} // namespace stock::internal
