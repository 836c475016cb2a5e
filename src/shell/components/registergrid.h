#pragma once
// The list grid of a register and how its current row follows the dataset.
//
//   DbgCliente = shell::registerGrid(this, u"DbgCliente"_s, model, {100, 240, 280}, this);
//   shell::followRows(DbgCliente, showingRow_, [this] { return Cliente.recNo() - 1; },
//                     [this](int row) { return goToRow(row); });
#include <QStyledItemDelegate>
#include <QString>
#include <functional>
#include <initializer_list>

class QAbstractItemModel;
class QObject;
class QTableView;
class QWidget;
namespace db {
class Query;
}

namespace shell {

// A register's grid (ui::gridView, its title lit over the current column):
// typed into by any key, a double click or F2, rows `rowHeight` high, the first columns as wide as `widths` (a
// width of 0 leaves its column as it is), its keys through `keys`.
QTableView* registerGrid(QWidget* parent, const QString& name, QAbstractItemModel* model, std::initializer_list<int> widths,
                         QObject* keys, int rowHeight = 20);
// Enter in a cell stores the cell and closes its editor at once, before the
// key goes on to the screen (which moves to the next column or field): the
// typed text is stored once, by the editor's own view, with no second commit
// queued behind the closed editor. registerGrid's grids have it; a screen's
// own delegate derives from it.
class RegisterCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
void storeCellOnEnter(QTableView* grid);
// A read-only grid of the same look.
QTableView* browseGrid(QWidget* parent, const QString& name, QAbstractItemModel* model, std::initializer_list<int> widths,
                       QObject* keys, int rowHeight = 20);

// Enter in a grid: on to the next column of the row. False at the last
// column (or with no current cell), where the screen goes on by itself.
bool toNextColumn(QTableView* grid);

// The user moving to another row of the grid moves the dataset: `moveTo`
// (guarded) answers whether it moved; when it did not (a refused save), the
// grid goes back to the row it left. Nothing is done while `quiet` holds (the
// screen showing a row) or when the row is the dataset's own (`datasetRow`,
// from 0).
void followRows(QTableView* grid, const bool& quiet, std::function<int()> datasetRow, std::function<bool(int)> moveTo);

// Moves a register's dataset to a grid row (from 0), saving a pending
// change first by `save`, whose false keeps the dataset where it is; true
// when the dataset stands on the row.
bool moveToRow(db::Query& data, int row, const std::function<bool()>& save);

} // namespace shell
