// The keys of the counters' fields.
#include "pos/api/typedkeys.h"
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QTableView>

using namespace Qt::StringLiterals;

namespace pos {

bool typeDecimalComma(QWidget* field)
{
    auto* line = qobject_cast<QLineEdit*>(field);
    if (!line || !line->inputMask().isEmpty())
        return false;
    line->insert(QStringLiteral(","));
    return true;
}

bool takeTypedKey(QObject* watched, int typed, const std::function<bool(int&)>& handler)
{
    int key = typed;
    if (!handler(key) || key == 0 || typed == 13 || typed == 27)
        return true;
    if (key == typed)
        return false;
    if (auto* line = qobject_cast<QLineEdit*>(watched))
        line->insert(QString(QChar(key)));
    return true;
}

void saleGridKey(QTableView& grid, QWidget& entry, int& key, const QString& column, const std::function<void()>& post)
{
    if (key == 13) {
        key = 0;
        post();
        // The next shown column of the row, else the entry line.
        auto next = [grid = QPointer<QTableView>(&grid), entry = QPointer<QWidget>(&entry)] {
            if (!grid)
                return;
            const int visual = grid->horizontalHeader()->visualIndex(grid->currentIndex().column());
            for (int v = visual + 1; v < grid->model()->columnCount(); ++v) {
                const int logical = grid->horizontalHeader()->logicalIndex(v);
                if (!grid->isColumnHidden(logical)) {
                    grid->setCurrentIndex(grid->model()->index(grid->currentIndex().row(), logical));
                    return;
                }
            }
            if (entry)
                entry->setFocus();
        };
        // Enter in a cell's editor: its delegate commits and closes it once
        // this key is handled; the move waits for that, or the move would
        // commit and close the editor first and the delegate's own commit
        // would reach a view the editor no longer belongs to.
        if (QWidget* focus = QApplication::focusWidget(); focus && focus != &grid && grid.isAncestorOf(focus))
            QMetaObject::invokeMethod(&grid, next, Qt::QueuedConnection);
        else
            next();
        return;
    }
    if (column == u"VLDESCONTO"_s)
        key = 0;
    else if (key == '.' && (column == u"PRECOVENDA"_s || column == u"QTDE"_s))
        key = ',';
}

} // namespace pos
