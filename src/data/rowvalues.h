#pragma once
// A dataset's row as a record's values.
#include "data/record.h"
#include <QString>
#include <QStringList>
#include <initializer_list>
#include <memory>
#include <span>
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
    // The keys in the order a record holds them.
    const std::vector<QString>& keys() const { return keys_; }
    // The values of the row at `position` (-1: the current one), in the
    // keys' order, each as `at` gives it.
    std::vector<QJsonValue> valuesAt(const db::Query& d, int position) const;

private:
    RowValues blank_;
    std::vector<QString> keys_;
    // A column, the place of its key among the row's keys, and whether it
    // is the key's only column.
    struct Slot {
        int column;
        qsizetype place;
        bool alone;
    };
    std::vector<Slot> slots_;
};

// The record of `entries`, as RowValues{entries} makes it, its keys made
// once for each set of keys: a line lays out records of the same keys line
// after line, and a record's keys cost more to insert than its values.
RowValues keyedRecord(std::initializer_list<std::pair<QString, QJsonValue>> entries);
// The same of entries gathered at run time.
RowValues keyedRecord(std::span<const std::pair<QString, QJsonValue>> entries);

// A row of named columns as plain values, each a column's value as a
// record holds it: what a line's layout reads and sets of the line and its
// header, with no record made of them until one is written.
class ColumnRow {
public:
    ColumnRow() = default;
    ColumnRow(std::shared_ptr<const RowShape> shape, std::vector<QJsonValue> values)
        : shape_(std::move(shape)), values_(std::move(values))
    {
    }
    bool isEmpty() const { return values_.empty(); }
    bool contains(QStringView column) const { return place(column) >= 0; }
    // The column's value; undefined when the row holds no such column.
    QJsonValue value(QStringView column) const
    {
        const qsizetype at = place(column);
        return at < 0 ? QJsonValue(QJsonValue::Undefined) : values_[size_t(at)];
    }
    // The value of a column the row holds, to set; null when it holds none.
    QJsonValue* find(QStringView column)
    {
        const qsizetype at = place(column);
        return at < 0 ? nullptr : &values_[size_t(at)];
    }
    // The row as a record of the columns `keep` holds (all: every column).
    template <class Keep>
    RowValues record(Keep keep) const
    {
        std::vector<bool> kept(values_.size());
        for (size_t i = 0; i < values_.size(); ++i)
            kept[i] = keep(shape_->keys()[i]);
        return record(kept);
    }

private:
    RowValues record(const std::vector<bool>& kept) const;
    // A column set to undefined is gone from the row, as from a record.
    qsizetype place(QStringView column) const
    {
        for (size_t i = 0; i < values_.size(); ++i)
            if (const QString& key = shape_->keys()[i]; key.size() == column.size() && key == column)
                return values_[i].isUndefined() ? -1 : qsizetype(i);
        return -1;
    }
    std::shared_ptr<const RowShape> shape_;
    std::vector<QJsonValue> values_;
};

// rowValues as plain values.
ColumnRow columnRow(const db::Query& d, int position = -1);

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
    // The same as plain values.
    ColumnRow row(int position = -1) const;

private:
    template <class Names>
    void find(const Names& columns);
    const db::Query& d_;
    std::shared_ptr<const RowShape> shape_;
};

} // namespace data
