#pragma once
// A dataset's columns found by name once and kept while the dataset holds
// them where they were: for the lines of a sale, which ask for the same
// names line after line.
#include "platform/db/query.h"
#include <vector>

namespace restaurant::internal {

class ColumnPlaces {
public:
    // The index of column `name` (any letter case), kept as slot `k`; -1
    // when the dataset has no such column.
    int at(const db::Query& q, size_t k, const QString& name)
    {
        if (places_.size() <= k)
            places_.resize(k + 1, -1);
        int& at = places_[k];
        if (at < 0 || at >= q.fieldCount() || q.fieldDef(at).name.compare(name, Qt::CaseInsensitive) != 0)
            at = q.fieldIndex(name);
        return at;
    }
    // As the dataset's fieldByName (which throws when there is none).
    db::Field field(const db::Query& q, size_t k, const QString& name)
    {
        const int i = at(q, k, name);
        return i < 0 ? q.fieldByName(name) : q.field(i);
    }

private:
    std::vector<int> places_;
};

} // namespace restaurant::internal
