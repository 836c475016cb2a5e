#pragma once
// A dataset's columns found by name once and kept while the dataset holds
// them where they were: for the lines of a sale, which ask for the same
// names line after line.
#include "platform/db/query.h"
#include <vector>

namespace restaurant::internal {

class ColumnPlaces {
public:
    // The index of column `name` (any letter case), kept as slot `k` (a
    // slot always names the same column); -1 when the dataset has none.
    int at(const db::Query& q, size_t k, const QString& name)
    {
        if (places_.size() <= k)
            places_.resize(k + 1);
        Place& p = places_[k];
        // The column's own name as found, compared as it is (a name in
        // another letter case costs more to compare).
        if (p.at < 0 || p.at >= q.fieldCount() || q.fieldDef(p.at).name != p.found) {
            p.at = q.fieldIndex(name);
            p.found = p.at < 0 ? QString() : q.fieldDef(p.at).name;
        }
        return p.at;
    }
    // As the dataset's fieldByName (which throws when there is none).
    db::Field field(const db::Query& q, size_t k, const QString& name)
    {
        const int i = at(q, k, name);
        return i < 0 ? q.fieldByName(name) : q.field(i);
    }

private:
    struct Place {
        int at = -1;
        QString found;
    };
    std::vector<Place> places_;
};

} // namespace restaurant::internal
