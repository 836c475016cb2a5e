#include "platform/ui/querygridmodel.h"
#include "platform/db/query.h"

namespace ui {

void QueryGridModel::load(db::Query& query)
{
    beginResetModel();
    names_.clear();
    rows_.clear();
    if (query.isOpen()) {
        names_ = query.fieldNames();
        for (query.first(); !query.eof(); query.next()) {
            QStringList row;
            row.reserve(query.fieldCount());
            for (int i = 0; i < query.fieldCount(); ++i)
                row << query.field(i).asString();
            rows_.push_back(std::move(row));
        }
        query.first();
    }
    endResetModel();
}

int QueryGridModel::columnOf(const QString& name) const
{
    for (int i = 0; i < names_.size(); ++i)
        if (names_[i].compare(name.trimmed(), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString QueryGridModel::text(int row, int column) const
{
    if (row < 0 || row >= int(rows_.size()) || column < 0 || column >= names_.size())
        return {};
    return rows_[size_t(row)].value(column);
}

int QueryGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(rows_.size()); }
int QueryGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(names_.size()); }

QVariant QueryGridModel::data(const QModelIndex& index, int role) const
{
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return text(index.row(), index.column());
    return {};
}

QVariant QueryGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    const auto stored = headerRoles_.constFind((qint64(section) << 16) | role);
    if (stored != headerRoles_.constEnd())
        return *stored;
    if (role == Qt::DisplayRole && section >= 0 && section < names_.size())
        return names_[section];
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    return {};
}

bool QueryGridModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role)
{
    if (orientation != Qt::Horizontal)
        return false;
    headerRoles_.insert((qint64(section) << 16) | role, value);
    emit headerDataChanged(orientation, section, section);
    return true;
}

Qt::ItemFlags QueryGridModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

} // namespace ui
