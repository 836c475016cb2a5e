#pragma once
#include <QAbstractTableModel>
#include <QHash>
#include <QStringList>
#include <vector>

namespace db {
class Query;
}

namespace ui {

// The rows of an open query as texts (the field text of the db layer), for
// the grids of every screen: load it from a query, set it on a view. Column
// captions, widths and alignments set through setHeaderData stay until the
// model is destroyed, so a reload keeps the layout the screen gave it.
class QueryGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;
    // Takes the field names and every row's texts; the query ends on its
    // first row. A closed query gives an empty grid.
    void load(db::Query& query);
    // The column of a field name (any letter case), -1 when there is none.
    int columnOf(const QString& name) const;
    // The text of a cell; empty outside the grid.
    QString text(int row, int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    QStringList names_;
    std::vector<QStringList> rows_;
    QHash<qint64, QVariant> headerRoles_;  // (section << 16 | role) -> value
};

} // namespace ui
