#pragma once
// A dataset's row as a record's values.
#include "data/record.h"
#include <QString>
#include <QStringList>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

namespace db {
class Field;
class Query;
}

namespace data {

// A column's value as a record holds it: numbers as numbers, dates as ISO
// texts, null as null, the rest as text.
QJsonValue columnValue(const db::Field& f);

// Whether the dataset holds its current row (`position` -1) or the row at
// `position`; a position past its rows throws db::Error.
bool holdsRow(const db::Query& d, int position);

// The columns of a dataset's current row (or of the row at `position`) by
// upper-case name.
RowValues rowValues(const db::Query& d, int position = -1);

// The keys of a row made once, each with the column that fills it: a row
// read for every line of a long document then takes its values alone, its
// keys already in place (a record's keys cost more to insert than its values).
class RowShape {
public:
    // The keys and the dataset columns whose values they take; a key given
    // twice takes the later column's, as inserting both would.
    explicit RowShape(const std::vector<std::pair<QString, int>>& keys);
    // The row's values at `position` of `d` (-1: its current row), which
    // must hold it (see holdsRow).
    RowValues at(const db::Query& d, int position) const;

private:
    RowValues blank_;
    // A column, the place of its key among the row's keys, and whether it
    // is the key's only column.
    struct Slot {
        int column;
        qsizetype place;
        bool alone;
    };
    std::vector<Slot> slots_;
};

// The named columns of a dataset, found once by their names (upper-case),
// those it lacks left out: a row read for every line of a long document
// reads those columns alone, by their positions.
class NamedColumns {
public:
    NamedColumns(const db::Query& d, std::initializer_list<QString> columns);
    NamedColumns(const db::Query& d, const QStringList& columns);
    // The current row's (or the row's at `position`); empty when the
    // dataset holds no row.
    RowValues at(int position = -1) const;

private:
    template <class Names>
    void find(const Names& columns);
    const db::Query& d_;
    std::shared_ptr<const RowShape> shape_;
};

} // namespace data
