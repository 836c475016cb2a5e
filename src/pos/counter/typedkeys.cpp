// The keys of the counters' fields.
#include "pos/api/typedkeys.h"
#include <QHeaderView>
#include <QLineEdit>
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
        const int visual = grid.horizontalHeader()->visualIndex(grid.currentIndex().column());
        for (int v = visual + 1; v < grid.model()->columnCount(); ++v) {
            const int logical = grid.horizontalHeader()->logicalIndex(v);
            if (!grid.isColumnHidden(logical)) {
                grid.setCurrentIndex(grid.model()->index(grid.currentIndex().row(), logical));
                return;
            }
        }
        entry.setFocus();
        return;
    }
    if (column == u"VLDESCONTO"_s)
        key = 0;
    else if (key == '.' && (column == u"PRECOVENDA"_s || column == u"QTDE"_s))
        key = ',';
}

} // namespace pos
