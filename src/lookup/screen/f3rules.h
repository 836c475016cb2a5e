#pragma once
// The F3 look-ups of the lookup-table screen as definitions: the grid's
// current field (table.field) names the table the hub's F3 window lists,
// its columns, the returned column, the caption and the filter.
#include <QString>
#include <functional>
#include <vector>

namespace db {
class Query;
}
namespace shell {
class HubContext;
}

namespace lookup {
class TTabela;
}

namespace lookup::internal {

namespace f3 {
enum : unsigned {
    Scratch = 1u << 0,        // read from the scratch database
    NextColumn = 1u << 1,     // afterwards the grid selects the next column and takes the focus
    NeedsRowValue = 1u << 2,  // refused while the row value of the filter is empty
};
}

// One window call, as the screen opens it.
struct F3Call {
    QString table;
    QString columns[3];
    int widths[3] = {0, 0, 0};
    QString returned;
    QString caption;
    int base = 250;
    QString where;
    unsigned flags = 0;
};

struct F3Context {
    shell::HubContext& hub;
    TTabela& module;
    db::Query& row;
    QString dataset;
};

// Builds the call from the row where the rule needs more than a fixed filter.
using F3Hook = void (*)(const F3Context&, F3Call&);

struct F3Rule {
    const char* targets;  // "table.field" names joined by ","
    const char* table;
    const char* columns[3];
    int widths[3];
    const char* returned;
    const char* caption;
    int base;
    const char* filter = nullptr;       // a fixed filter
    const char* filterColumn = nullptr; // " where <column>=" and the row's field, quoted
    const char* filterField = nullptr;
    unsigned flags = 0;
    F3Hook hook = nullptr;
};

const std::vector<F3Rule>& f3Rules();
// The first rule of a table's field (names compared without letter case).
const F3Rule* f3RuleFor(const QString& table, const QString& field);
// The call of a rule for the current row.
F3Call f3Call(const F3Rule& rule, const F3Context& context);
// The row's value the rule filters by (empty when none).
QString f3RowValue(const F3Rule& rule, db::Query& row);

} // namespace lookup::internal
