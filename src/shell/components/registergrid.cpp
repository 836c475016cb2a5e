/*
 * Builds a register's grid and keeps its current row in step with the dataset's record. A row
 * change runs from the selection model through followRows to the screen's moveTo, which can use
 * moveToRow to save a pending edit before moving; a refusal sends the grid back. Grid rows count
 * from 0 and recNo from 1, so the conversions add or take one.
 */
#include "shell/components/registergrid.h"
#include "platform/db/query.h"
#include "platform/ui/form.h"
#include "platform/ui/quietabort.h"
#include <QHeaderView>
#include <QKeyEvent>
#include <QItemSelectionModel>
#include <QMetaObject>
#include <QPointer>
#include <QTableView>

namespace shell {

// Commits and closes directly, in that order, where the base class would queue both until after
// the key. Returning false lets the key travel on.
bool RegisterCellDelegate::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (auto* editor = qobject_cast<QWidget*>(watched); editor && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            emit commitData(editor);
            emit closeEditor(editor, QAbstractItemDelegate::SubmitModelCache);
            return false;
        }
    }
    return QStyledItemDelegate::eventFilter(watched, event);
}

QTableView* browseGrid(QWidget* parent, const QString& name, QAbstractItemModel* model, std::initializer_list<int> widths,
                       QObject* keys, int rowHeight)
{
    QTableView* grid = ui::gridView(parent, name, model, rowHeight);
    // A register's title lights up over the current column, as it always has.
    grid->horizontalHeader()->setHighlightSections(true);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Widths go by position, and a 0 still uses up its column: {100, 0, 280} sets columns 0 and 2
    // and leaves column 1 alone.
    int column = 0;
    for (int width : widths) {
        if (width > 0)
            grid->setColumnWidth(column, width);
        ++column;
    }
    if (keys)
        grid->installEventFilter(keys);
    return grid;
}

// The grid is made the delegate's parent because setItemDelegate takes no ownership.
void storeCellOnEnter(QTableView* grid) { grid->setItemDelegate(new RegisterCellDelegate(grid)); }

QTableView* registerGrid(QWidget* parent, const QString& name, QAbstractItemModel* model, std::initializer_list<int> widths,
                         QObject* keys, int rowHeight)
{
    QTableView* grid = browseGrid(parent, name, model, widths, keys, rowHeight);
    grid->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    storeCellOnEnter(grid);
    return grid;
}

bool toNextColumn(QTableView* grid)
{
    const QModelIndex current = grid->currentIndex();
    if (!current.isValid() || current.column() + 1 >= grid->model()->columnCount())
        return false;
    grid->setCurrentIndex(grid->model()->index(current.row(), current.column() + 1));
    return true;
}

// `quiet` is captured by reference and read at each change, so the caller's flag must live as long
// as the grid. The grid needs its model first, since the selection model comes with it.
void followRows(QTableView* grid, const bool& quiet, std::function<int()> datasetRow, std::function<bool(int)> moveTo)
{
    QObject::connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, grid,
                     [grid, &quiet, datasetRow = std::move(datasetRow), moveTo = std::move(moveTo)](const QModelIndex& current,
                                                                                                   const QModelIndex& previous) {
                         if (quiet || !current.isValid() || current.row() == datasetRow())
                             return;
                         bool moved = false;
                         ui::runGuarded([&] { moved = moveTo(current.row()); });
                         // Queued because the selection model is still reporting this change; the
                         // QPointer covers a grid deleted before the call runs.
                         if (!moved && previous.isValid())
                             QMetaObject::invokeMethod(
                                 grid, [g = QPointer<QTableView>(grid), previous] {
                                     if (g)
                                         g->setCurrentIndex(previous);
                                 },
                                 Qt::QueuedConnection);
                     });
}

bool moveToRow(db::Query& data, int row, const std::function<bool()>& save)
{
    // Row 4 is record 5. Already standing there returns before `save`, so a pending edit of that
    // row stays open.
    if (row == data.recNo() - 1)
        return true;
    if (db::editing(data) && !save())
        return false;
    data.moveTo(row + 1);
    return true;
}

} // namespace shell
