#pragma once
// The filter pages of the lookup-table screen as definitions: the pages of
// the filter panel with their fields, and for each table the conditions its
// page's fields give and the title of the filtered table.
#include <QString>
#include <vector>

namespace lookup::internal {

// How a filter field's text x becomes a condition (an empty field adds none).
enum class Cond {
    Prefix,     // column like 'x%'
    Exact,      // column='x'
    Date,       // column='yyyy-mm-dd', only for a day above 0
    DateFrom,   // column>='yyyy-mm-dd'
    DateTo,     // column<='yyyy-mm-dd'
    DayRange,   // column within the day, 00:00:00 up to the next day's start
    AnyPrefix,  // any of the columns (joined by ",") starts with x
};

// An edit of a filter page.
struct FilterField {
    const char* name;   // "FtDespesaTipo"
    const char* label;
    bool date = false;  // mask "99/99/9999"
};

// A page of the filter panel. The pages "Sintegra" and "Borderô" show the
// shared company and period fields (EdEmpresa, EdInicio, EdFim).
struct FilterPageDef {
    const char* page;     // "PgDespesa"
    const char* caption;  // "Despesa"
    std::vector<FilterField> fields;
    bool shared = false;
};

// One condition of a rule: a field of the page, the column it filters.
struct FilterCond {
    const char* field;
    const char* column;
    Cond cond = Cond::Prefix;
};

namespace ff {
enum : unsigned {
    Quiet = 1u << 0,        // a failed select shows no error box
    NeedsCondition = 1u << 1, // without any condition the table is not re-read
    NoOrder = 1u << 2,      // the select has no order
    Mail = 1u << 3,         // the confirmation boxes of the mail page add their condition
    TitlesOnly = 1u << 4,   // the caption stays, only the titles are recoloured
};
}

// The rule of a table: its page, the fields that give conditions, in order.
struct FilterRule {
    const char* table;
    const char* page;
    std::vector<FilterCond> conds;  // in condition order
    const char* title;
    unsigned flags = 0;
};

const std::vector<FilterPageDef>& filterPages();
const FilterPageDef* filterPage(const QString& page);
const std::vector<FilterRule>& filterRules();
const FilterRule* filterRuleFor(const QString& table);

// The condition of one field's text, empty when the text gives none.
QString filterCondition(const FilterCond& cond, const QString& text);

} // namespace lookup::internal
