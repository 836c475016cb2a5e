/*
 * Gives table views the rows of a query as texts, in one of two ways. Loaded, the model holds a
 * plain copy with the field names as columns; bound, it asks a function for the dataset whenever
 * it needs it, and keeps row texts and picture bytes between reads. A windowed grid starts with
 * empty rows and reads one when it is first shown, while the others are read in one pass. After
 * the dataset changes, reload, refresh, refreshCurrent or rowAdded bring the kept rows back in
 * line. Text typed in a view is queued until the view has finished its commit, and a list shared
 * by the grids lets waiting edits be run early.
 */
#include "platform/ui/querygridmodel.h"
#include "platform/db/query.h"
#include "platform/ui/quietabort.h"
#include <QAbstractItemView>
#include <QApplication>
#include <QImage>
#include <algorithm>

namespace ui {

namespace {

// Packs two numbers into one hash key: row and column for pictures, section and role for headers.
// key(2, 3) is 2 * 65536 + 3 = 131075. The second number must lie between 0 and 65535, or keys
// would run into each other.
qint64 key(int a, int b) { return (qint64(a) << 16) | b; }

// The grids with cells still to be taken, in the order they were typed.
std::vector<QPointer<QueryGridModel>>& gridsWaiting()
{
    // The guarded pointers turn null when a grid is deleted while it waits. A grid stands here
    // once for each edit it queued.
    static std::vector<QPointer<QueryGridModel>> grids;
    return grids;
}

} // namespace

// Walks the whole query and leaves it on its first row, so the caller's place is lost. A closed
// query gives an empty grid.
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

// Brings over just the query's current row, sparing the views a reset. False means nothing was
// changed and a full load is needed.
bool QueryGridModel::loadCurrent(const db::Query& query)
{
    if (bound() || !query.isOpen() || query.recNo() < 1 || query.fieldNames() != names_)
        return false;
    const int row = query.recNo() - 1;
    const int count = query.recordCount();
    const bool added = count == int(rows_.size()) + 1;
    // With 5 rows kept, a count of 6 at record 3 inserts at index 2, and a count of 5 replaces
    // that row. A count of 4 or 7 cannot be explained by one row, so it is refused.
    if ((!added && count != int(rows_.size())) || row > int(rows_.size()) || (!added && row >= count))
        return false;
    QStringList texts;
    texts.reserve(query.fieldCount());
    for (int i = 0; i < query.fieldCount(); ++i)
        texts << query.field(i).asString();
    if (added) {
        beginInsertRows({}, row, row);
        rows_.insert(rows_.begin() + row, std::move(texts));
        endInsertRows();
    } else {
        rows_[size_t(row)] = std::move(texts);
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    }
    return true;
}

// Case and outer spaces are ignored, the first match wins, and -1 means no such column.
int QueryGridModel::columnOf(const QString& name) const
{
    const QString wanted = name.trimmed();
    if (bound()) {
        for (size_t i = 0; i < columns_.size(); ++i)
            if (columns_[i].field.compare(wanted, Qt::CaseInsensitive) == 0)
                return int(i);
        return -1;
    }
    for (int i = 0; i < names_.size(); ++i)
        if (names_[i].compare(wanted, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString QueryGridModel::text(int row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return {};
    // Goes through data() so that the rule and the row being typed count here as they do in a
    // view.
    if (bound())
        return data(index(row, column), Qt::DisplayRole).toString();
    return rows_[size_t(row)].value(column);
}

// ------------------------------------------------------------ bound to a dataset

void QueryGridModel::bind(std::function<db::Query*()> dataset, std::function<std::vector<GridColumn>()> columns)
{
    // Nothing is read yet: the grid stays empty until a reload or refresh.
    beginResetModel();
    dataset_ = std::move(dataset);
    columnSource_ = std::move(columns);
    names_.clear();
    rows_.clear();
    pictures_.clear();
    endResetModel();
}

void QueryGridModel::bind(db::Query& dataset, std::vector<GridColumn> columns)
{
    // Only a reference is captured, so the dataset must live as long as the binding is used.
    bind([&dataset] { return &dataset; });
    setColumns(std::move(columns));
}

void QueryGridModel::setColumns(std::vector<GridColumn> columns)
{
    beginResetModel();
    columns_ = std::move(columns);
    // The kept texts were made for the old columns, so they go, and the rows come back with the
    // next read.
    rows_.clear();
    pictures_.clear();
    endResetModel();
}

QString QueryGridModel::fieldName(int column) const
{
    return column >= 0 && column < int(columns_.size()) ? columns_[size_t(column)].field : QString();
}

db::Query* QueryGridModel::dataset() const { return dataset_ ? dataset_() : nullptr; }

QString QueryGridModel::cellText(const db::Query& q, const GridColumn& c) const
{
    return c.picture ? QString() : cellText(q, c, q.fieldIndex(c.field));
}

QString QueryGridModel::cellText(const db::Query& q, const GridColumn& c, int field, int position) const
{
    // A negative index means the dataset has no such field; the cell is then blank.
    if (c.picture || field < 0)
        return {};
    const db::Field f(&q, field, position);
    return c.text ? c.text(f) : f.asString();
}

std::vector<int> QueryGridModel::fieldIndexes(const db::Query& q) const
{
    std::vector<int> indexes;
    indexes.reserve(columns_.size());
    for (const GridColumn& c : columns_)
        indexes.push_back(q.fieldIndex(c.field));
    return indexes;
}

// Reads the dataset's current record; `row` only says under which row its pictures are kept.
QStringList QueryGridModel::rowTexts(const db::Query& q, int row)
{
    return rowTexts(q, row, fieldIndexes(q));
}

// `row` names the place in the grid and `position` the record to read, so a record can be read
// without moving the dataset.
QStringList QueryGridModel::rowTexts(const db::Query& q, int row, const std::vector<int>& fields, int position) const
{
    QStringList texts;
    texts.reserve(int(columns_.size()));
    for (size_t i = 0; i < columns_.size(); ++i) {
        const GridColumn& c = columns_[i];
        if (c.picture)
            pictures_.insert(key(row, texts.size()),
                             fields[i] >= 0 ? db::Field(&q, fields[i], position).asBytes() : QByteArray());
        texts << cellText(q, c, fields[i], position);
    }
    return texts;
}

// In a windowed grid an empty list stands for a row not read yet, and it is filled here on first
// use. The reference points into rows_ and holds only until the rows change.
const QStringList& QueryGridModel::rowAt(int row) const
{
    QStringList& texts = rows_[size_t(row)];
    if (!windowed_ || !texts.isEmpty() || columns_.empty())
        return texts;
    const db::Query* q = dataset();
    // The dataset may have closed or shrunk since the rows were counted; the row then stays blank.
    if (!q || !q->isOpen() || row >= q->recordCount())
        return texts;
    texts = rowTexts(*q, row, fieldIndexes(*q), row);
    return texts;
}

int QueryGridModel::rowsRead() const
{
    return int(std::count_if(rows_.begin(), rows_.end(), [](const QStringList& r) { return !r.isEmpty(); }));
}

// Returns the new rows without storing them, so the caller can choose between a reset and a plain
// repaint. pictures_, however, is updated on the way.
std::vector<QStringList> QueryGridModel::readRows(db::Query& q)
{
    std::vector<QStringList> rows;
    if (!q.isOpen() || columns_.empty())
        return rows;
    if (editing(q)) {
        // Moving off a row being typed would store it: the other rows keep
        // their texts, a new row gets its place.
        rows = rows_;
        // With 5 rows kept, 6 in the dataset and record 3 being typed, a blank row goes in at
        // index 2 and is filled below. The rows after it keep their texts one place further down.
        const size_t at = size_t(qMax(0, q.recNo() - 1));
        while (int(rows.size()) < q.recordCount())
            rows.insert(rows.begin() + qMin(at, rows.size()), QStringList());
        while (int(rows.size()) > q.recordCount())
            rows.pop_back();
        if (q.recNo() > 0)
            rows[size_t(q.recNo() - 1)] = rowTexts(q, q.recNo() - 1);
        return rows;
    }
    if (windowed_) {
        // Read when shown (rowAt).
        pictures_.clear();
        // One empty list per record gives the views the right row count at once.
        rows.resize(size_t(q.recordCount()));
        return rows;
    }
    // Reading the rows moves the dataset; its scroll handlers stay quiet.
    const int keep = q.recNo();
    auto before = std::move(q.events.beforeScroll);
    auto after = std::move(q.events.afterScroll);
    // A moved-from std::function may still hold something, so it is cleared explicitly to keep the
    // handlers from running.
    q.events.beforeScroll = nullptr;
    q.events.afterScroll = nullptr;
    pictures_.clear();
    // A grid of thousands of rows: each column's field is looked up once.
    const std::vector<int> fields = fieldIndexes(q);
    rows.reserve(size_t(q.recordCount()));
    for (q.first(); !q.eof(); q.next())
        rows.push_back(rowTexts(q, int(rows.size()), fields));
    // Goes back while the handlers are still off, so the return is as quiet as the walk. With no
    // current record there is nowhere to go back to.
    if (keep > 0)
        q.moveTo(keep);
    q.events.beforeScroll = std::move(before);
    q.events.afterScroll = std::move(after);
    return rows;
}

void QueryGridModel::reload()
{
    beginResetModel();
    if (columnSource_) {
        std::vector<GridColumn> columns = columnSource_();
        // Compares field names only, so a new title or text function keeps the rows; the columns
        // themselves are replaced either way.
        const auto sameFields = [&] {
            if (columns.size() != columns_.size())
                return false;
            for (size_t i = 0; i < columns.size(); ++i)
                if (columns[i].field.compare(columns_[i].field, Qt::CaseInsensitive) != 0)
                    return false;
            return true;
        };
        // Other columns: the texts kept for a row being typed mean nothing.
        if (!sameFields()) {
            rows_.clear();
            pictures_.clear();
        }
        columns_ = std::move(columns);
    }
    db::Query* q = dataset();
    if (q)
        rows_ = readRows(*q);
    else
        rows_.clear();
    endResetModel();
}

// True means the views were reset and lost their selection and place; false means the row count
// held and they merely repaint.
bool QueryGridModel::refresh()
{
    db::Query* q = dataset();
    // A column source may return other columns, which calls for a full reset.
    if (columnSource_ || !q) {
        reload();
        return true;
    }
    std::vector<QStringList> rows = readRows(*q);
    if (rows.size() != rows_.size()) {
        beginResetModel();
        rows_ = std::move(rows);
        endResetModel();
        return true;
    }
    rows_ = std::move(rows);
    // An empty grid has no valid corner indexes to announce.
    if (!rows_.empty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    return false;
}

// Rereads the current record alone. If the row count no longer fits, a record being typed gets its
// blank row inserted, and other differences lead to a full reload.
void QueryGridModel::refreshCurrent()
{
    db::Query* q = dataset();
    if (!q || !q->isOpen() || q->recNo() == 0)
        return;
    const int row = q->recNo() - 1;
    if (int(rows_.size()) != q->recordCount()) {
        if (editing(*q) && int(rows_.size()) < q->recordCount()) {
            // A row inserted: the views keep their place.
            const int added = q->recordCount() - int(rows_.size());
            // With 4 rows kept and a new fifth record, row is 4 and the blank goes in at index 4,
            // the end.
            const int at = qMin(row, int(rows_.size()));
            beginInsertRows({}, at, at + added - 1);
            rows_.insert(rows_.begin() + at, size_t(added), QStringList());
            endInsertRows();
        } else {
            reload();
            return;
        }
    }
    rows_[size_t(row)] = rowTexts(*q, row);
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

// Inserts the current record as one new row, so the views keep their place. Where that would not
// give a correct grid, it reloads instead.
void QueryGridModel::rowAdded()
{
    db::Query* q = dataset();
    const int row = q && q->isOpen() ? q->recNo() - 1 : -1;
    // Picture cells are kept by row: a row added before others moves them.
    const bool picturesMove = row < int(rows_.size())
        && std::any_of(columns_.begin(), columns_.end(), [](const GridColumn& c) { return c.picture; });
    // A single insertion fits only a stored record that accounts for exactly one extra row, under
    // columns that cannot have changed.
    if (columnSource_ || row < 0 || editing(*q) || q->recordCount() != int(rows_.size()) + 1 || picturesMove) {
        reload();
        return;
    }
    beginInsertRows({}, row, row);
    rows_.insert(rows_.begin() + row, rowTexts(*q, row));
    endInsertRows();
}

QImage QueryGridModel::picture(const QModelIndex& index) const
{
    QImage image;
    // Called for its side effect: in a windowed grid, reading the row is what fills pictures_.
    if (index.row() >= 0 && index.row() < rowCount())
        rowAt(index.row());
    const QByteArray bytes = pictures_.value(key(index.row(), index.column()));
    // Missing or unreadable bytes leave a null image.
    if (!bytes.isEmpty())
        image.loadFromData(bytes);
    return image;
}

// ------------------------------------------------------------ the model

int QueryGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(rows_.size()); }

int QueryGridModel::columnCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    return bound() ? int(columns_.size()) : int(names_.size());
}

QVariant QueryGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    if (!bound()) {
        if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
            return rows_[size_t(index.row())].value(index.column());
        return {};
    }
    // The rule is asked first for whatever role; an invalid value from it means the normal answer
    // applies.
    if (rule_) {
        const QVariant ruled = rule_(index.row(), index.column(), role);
        if (ruled.isValid())
            return ruled;
    }
    const GridColumn& c = columns_[size_t(index.column())];
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        if (c.picture)
            return QString();
        // The row being typed reads from the dataset itself.
        const db::Query* q = dataset();
        if (q && q->isOpen() && editing(*q) && q->recNo() - 1 == index.row())
            return cellText(*q, c);
        return rowAt(index.row()).value(index.column());
    }
    // An alignment of 0 leaves the choice to the view.
    if (role == Qt::TextAlignmentRole && c.alignment)
        return c.alignment;
    return {};
}

// Takes typed text in one of three ways: straight to the editor function, queued while a view has
// an editor open, or at once under the guard. Without an editor function the edit is refused.
bool QueryGridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!bound() || !editor_ || role != Qt::EditRole || !index.isValid() || index.row() >= rowCount())
        return false;
    const int row = index.row();
    const QString field = fieldName(index.column());
    // Called outside runGuarded, so an exception from the editor function travels on to the
    // caller.
    if (refusalEndsEvent_)
        return editor_(row, field, value.toString());
    if (viewEditing()) {
        // A view is committing its editor: the rule runs once the commit has
        // returned, so that a question or refusal it shows never runs its
        // event loop while the view still holds the editor.
        pending_.push_back({row, field, value.toString()});
        gridsWaiting().push_back(this);
        QMetaObject::invokeMethod(this, &QueryGridModel::runPendingEdits, Qt::QueuedConnection);
        // Tells the view the text was accepted, though the rule has yet to run; a later refusal
        // shows when runEdit has the row repainted.
        return true;
    }
    return runEdit(row, field, value.toString());
}

bool QueryGridModel::runEdit(int row, const QString& field, const QString& text)
{
    bool taken = false;
    const bool ran = runGuarded([&] { taken = editor_(row, field, text); });
    // The editor function may have reloaded the grid, so the row is checked again. The whole row
    // is announced, since an edit can change other cells or be turned down.
    if (row < rowCount())
        emit dataChanged(this->index(row, 0), this->index(row, columnCount() - 1));
    return ran && taken;
}

bool QueryGridModel::runPendingEdits()
{
    auto& waiting = gridsWaiting();
    // This grid leaves the shared list before its edits run, and deleted grids are swept out with
    // it.
    waiting.erase(std::remove_if(waiting.begin(), waiting.end(), [this](const auto& m) { return !m || m == this; }),
                  waiting.end());
    bool all = true;
    while (!pending_.empty()) {
        const PendingEdit e = pending_.front();
        // Removed before it runs: the edit may start an event loop that enters this method again,
        // and it must not run twice. The queued calls left over find nothing to do.
        pending_.erase(pending_.begin());
        // An edit is dropped when its row has gone or the editor function was taken away.
        if (!editor_ || e.row >= rowCount())
            continue;
        // runEdit stands on the left so that one refused edit does not keep the later ones from
        // running.
        all = runEdit(e.row, e.field, e.text) && all;
    }
    return all;
}

bool QueryGridModel::editsPending()
{
    for (const QPointer<QueryGridModel>& m : gridsWaiting())
        if (m && m->hasPendingEdits())
            return true;
    return false;
}

void QueryGridModel::runAllPendingEdits()
{
    // The list is asked for afresh in each round, because an edit can add grids to it or remove
    // them while it runs.
    while (!gridsWaiting().empty()) {
        QPointer<QueryGridModel> m = gridsWaiting().front();
        gridsWaiting().erase(gridsWaiting().begin());
        if (m)
            m->runPendingEdits();
    }
}

// Finds the views by searching the application's widgets for those that show this model. A visible
// widget in a viewport counts as an open editor.
bool QueryGridModel::viewEditing() const
{
    // An open editor is a widget of a view's viewport.
    for (QWidget* w : QApplication::allWidgets()) {
        auto* view = qobject_cast<QAbstractItemView*>(w);
        if (!view || view->model() != this)
            continue;
        for (QObject* child : view->viewport()->children()) {
            auto* editor = qobject_cast<QWidget*>(child);
            if (editor && editor->isVisible())
                return true;
        }
    }
    return false;
}

QVariant QueryGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal) {
        if (rowNumbers_)
            return QAbstractTableModel::headerData(section, orientation, role);
        return {};
    }
    // Values stored by setHeaderData win over the rule, and the rule over the column's own title.
    const auto stored = headerRoles_.constFind(key(section, role));
    if (stored != headerRoles_.constEnd())
        return *stored;
    if (bound() && rule_ && section >= 0 && section < columnCount()) {
        // Row -1 tells the rule that a title is meant, not a cell.
        const QVariant ruled = rule_(-1, section, role);
        if (ruled.isValid())
            return ruled;
    }
    if (role == Qt::DisplayRole && section >= 0 && section < columnCount()) {
        if (!bound())
            return names_[section];
        const GridColumn& c = columns_[size_t(section)];
        return c.title.isEmpty() ? c.field : c.title;
    }
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    return {};
}

// Stores one value and adds the sections to repaint to `changed`; sending the signal is left to
// the caller.
void QueryGridModel::storeHeader(int section, int role, const QVariant& value, std::vector<int>& changed)
{
    if (bound() && (role == Qt::BackgroundRole || role == Qt::ForegroundRole) && section != marked_) {
        // The sort mark moves: the title that had it loses its colours.
        headerRoles_.remove(key(marked_, Qt::BackgroundRole));
        headerRoles_.remove(key(marked_, Qt::ForegroundRole));
        if (marked_ >= 0)
            changed.push_back(marked_);
        marked_ = section;
    }
    const qint64 k = key(section, role);
    const auto stored = headerRoles_.constFind(k);
    // An equal value is not reported, which spares the header a repaint.
    if (stored != headerRoles_.constEnd() && *stored == value)
        return;
    headerRoles_.insert(k, value);
    changed.push_back(section);
}

bool QueryGridModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role)
{
    if (orientation != Qt::Horizontal)
        return false;
    std::vector<int> changed;
    storeHeader(section, role, value, changed);
    for (int c : changed)
        emit headerDataChanged(orientation, c, c);
    return true;
}

void QueryGridModel::setHeaderValues(const std::vector<HeaderValue>& values)
{
    std::vector<int> changed;
    for (const HeaderValue& v : values)
        storeHeader(v.section, v.role, v.value, changed);
    if (changed.empty())
        return;
    const auto [first, last] = std::minmax_element(changed.begin(), changed.end());
    // One signal covers the span: changes in titles 2 and 5 announce 2 to 5, so the titles between
    // are repainted too.
    emit headerDataChanged(Qt::Horizontal, *first, *last);
}

Qt::ItemFlags QueryGridModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Lets a view open its editor; setData still decides whether the text is taken.
    if (bound() && index.column() < int(columns_.size()) && columns_[size_t(index.column())].editable)
        f |= Qt::ItemIsEditable;
    return f;
}

} // namespace ui
