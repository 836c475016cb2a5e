#pragma once
// The typed values of the supplier, staff and reseller registers: what a
// text typed into a field of the current row stores there, and what
// refuses it. The names are trimmed and cleaned, dates and numbers read as
// typed, the documents and codes checked by the table's own rules, and a
// supplier's state code and name kept in step.
#include "parties/rules.h"
#include "parties/staffrules.h"
#include "parties/supplierrules.h"
#include <QString>
#include <optional>

namespace db {
class Field;
class Query;
}
namespace shell {
class HubContext;
}

namespace parties::internal {

class RegisterFieldRules {
public:
    explicit RegisterFieldRules(shell::HubContext& hub);

    // Stores `typed` in `field` of the current row of `table` ("fornec",
    // "vendedor" or "revenda"), which is being edited. A refusal leaves the
    // field as it was; a notice (a date or a time that is none) is shown by
    // the screen, the field is emptied and the typing goes on.
    std::optional<Refusal> store(db::Query& row, const QString& table, const QString& field, const QString& typed) const;

    // Whether a stored field of the table ends the typing of a row (the
    // bank details, the note, a reseller's telephones): the row is saved.
    static bool endsRow(const QString& table, const QString& field);

private:
    std::optional<Refusal> storeStaff(db::Query& row, const db::Field& field, const QString& key, const QString& typed) const;

    SupplierRules supplier_;
    StaffRules staff_;
    StaffRules reseller_;
    CustomerRules customer_;
};

} // namespace parties::internal
