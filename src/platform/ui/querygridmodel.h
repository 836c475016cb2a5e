#pragma once
#include <QAbstractTableModel>
#include <QPointer>
#include <QByteArray>
#include <QHash>
#include <QStringList>
#include <functional>
#include <vector>

class QImage;

namespace db {
class Field;
class Query;
}

namespace ui {

// A column of a dataset-bound grid: the field it shows and how.
struct GridColumn {
    QString field;
    QString title;          // empty: the field name
    bool editable = false;
    int alignment = 0;      // Qt::Alignment of the cells; 0: the view's own
    bool picture = false;   // the field holds a picture: no text, see picture()
    // How a value reads in the grid; empty: the field's text.
    std::function<QString(const db::Field&)> text;
};

// The grid model of every screen.
//
// Loaded once (load): the rows of an open query as texts (the field text of
// the db layer), for the look-up and listing grids.
//
// Bound to a dataset (bind): the columns a screen names, the rows read while
// the dataset is browsed and the current row read live from the dataset while
// it is edited or inserted. Typing in a cell goes to the screen's cell editor
// (its field rules) once the view's commit has returned, guarded: a rule that
// refuses with a quiet abort leaves the cell as it was. On a bound grid a title's colours (the background and
// foreground roles of setHeaderData) are its sort mark: one title carries
// them at a time.
//
// Column captions, widths and alignments set through setHeaderData stay until
// the model is destroyed, so a reload keeps the layout the screen gave it.
class QueryGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;
    // Takes the field names and every row's texts; the query ends on its
    // first row. A closed query gives an empty grid.
    void load(db::Query& query);
    // Reads the query's current row again into a grid loaded from it: the
    // row is replaced, or inserted at its place when the query holds one row
    // more; the views keep their columns and rows. False, with nothing done,
    // when the grid and the query differ otherwise (load it then).
    bool loadCurrent(const db::Query& query);
    // The column of a field name (any letter case), -1 when there is none.
    int columnOf(const QString& name) const;
    // The text of a cell; empty outside the grid.
    QString text(int row, int column) const;

    // ---- a dataset-bound grid
    // The dataset is asked for at every read (a screen may switch it; null:
    // no rows). `columns`, when given, is asked for at every reload (columns
    // that follow the dataset); otherwise setColumns gives them.
    void bind(std::function<db::Query*()> dataset, std::function<std::vector<GridColumn>()> columns = {});
    void bind(db::Query& dataset, std::vector<GridColumn> columns);
    void setColumns(std::vector<GridColumn> columns);
    const std::vector<GridColumn>& columns() const { return columns_; }
    // The field of a column, empty outside the grid.
    QString fieldName(int column) const;
    db::Query* dataset() const;
    // Reads the rows again. While the dataset is browsed, every row (its
    // scroll events quiet, its place kept); while a row is edited or inserted
    // only that row is read, the others keep their texts and a new row gets
    // its place.
    void reload();
    // The same, but when the number of rows holds the views keep their
    // current cell. Answers whether the rows were reset.
    bool refresh();
    // Reads the current row again (the rows when their number changed).
    void refreshCurrent();
    // The dataset's current row was just added, the others as the grid last
    // read them: only its texts are read, the views keep theirs. Any other
    // difference in the rows' number (or a row being typed) reads them all.
    void rowAdded();
    // The picture of a picture cell, null when none.
    QImage picture(const QModelIndex& index) const;

    // What typing a cell does: the screen's rule for (row, field, text).
    // It answers whether the text was taken; a quiet abort refuses it.
    using CellEditor = std::function<bool(int row, const QString& field, const QString& text)>;
    void setCellEditor(CellEditor editor) { editor_ = std::move(editor); }
    // A cell typed in a view is taken once the view's commit has returned
    // (the rule may ask or refuse with a box of its own); this runs the
    // cells still waiting now, as a save does before it reads the row.
    // Answers whether every one was taken.
    bool runPendingEdits();
    bool hasPendingEdits() const { return !pending_.empty(); }
    // The same for every grid (the application runs them before the next
    // key or click, so that a save clicked at once reads what was typed).
    static bool editsPending();
    static void runAllPendingEdits();
    // Whether a refusal ends only the edit (the default: the view goes on,
    // closing its editor) or the whole event that committed it (the view
    // stays where the refusal left it, the editor not moved on).
    void setRefusalEndsEvent(bool on) { refusalEndsEvent_ = on; }
    // Colours (and any other role) of a cell by a row rule, and of a title
    // (row -1) where a screen words it anew; an invalid answer leaves the
    // role to the model.
    using CellRule = std::function<QVariant(int row, int column, int role)>;
    void setCellRule(CellRule rule) { rule_ = std::move(rule); }
    // Whether the row titles show the row numbers (otherwise they are blank).
    void setRowNumbers(bool on) { rowNumbers_ = on; }
    // A bound grid over thousands of rows reads only the rows its views
    // show: a reload keeps their number and forgets their texts, and a row's
    // texts are read from the dataset, without moving it, the first time
    // they are asked for. The row being typed reads live, as always.
    void setWindowed(bool on) { windowed_ = on; }
    bool windowed() const { return windowed_; }
    // The rows whose texts have been read (all of them unless windowed).
    int rowsRead() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role) override;
    // Roles of several titles at once: the views hear of the change once, for
    // the titles whose roles took a new value (a value set again changes
    // nothing and is not announced, here as in setHeaderData).
    struct HeaderValue {
        int section;
        int role;
        QVariant value;
    };
    void setHeaderValues(const std::vector<HeaderValue>& values);
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    bool bound() const { return bool(dataset_); }
    QStringList rowTexts(const db::Query& q, int row);
    // `position`: the view position of the dataset to read, -1 its current row.
    QStringList rowTexts(const db::Query& q, int row, const std::vector<int>& fields, int position = -1) const;
    QString cellText(const db::Query& q, const GridColumn& c) const;
    QString cellText(const db::Query& q, const GridColumn& c, int field, int position = -1) const;
    // A row's texts, read first when the grid is windowed and has not read them.
    const QStringList& rowAt(int row) const;
    // The dataset's field index of each column (-1: no such field).
    std::vector<int> fieldIndexes(const db::Query& q) const;
    std::vector<QStringList> readRows(db::Query& q);
    bool runEdit(int row, const QString& field, const QString& text);
    // Stores a title's role; the titles that changed are added to `changed`.
    void storeHeader(int section, int role, const QVariant& value, std::vector<int>& changed);
    bool viewEditing() const;
    struct PendingEdit {
        int row;
        QString field;
        QString text;
    };
    std::vector<PendingEdit> pending_;

    QStringList names_;
    // Windowed: an empty list is a row not read yet.
    mutable std::vector<QStringList> rows_;
    QHash<qint64, QVariant> headerRoles_;  // (section << 16 | role) -> value
    std::function<db::Query*()> dataset_;
    std::function<std::vector<GridColumn>()> columnSource_;
    std::vector<GridColumn> columns_;
    mutable QHash<qint64, QByteArray> pictures_;   // (row << 16 | column) of the picture columns
    int marked_ = -1;                      // the title with the sort mark
    CellEditor editor_;
    CellRule rule_;
    bool rowNumbers_ = false;
    bool refusalEndsEvent_ = false;
    bool windowed_ = false;
};

} // namespace ui
