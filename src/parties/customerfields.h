#pragma once
// The rules of a value typed into one column of a customer row: how it is
// written (in capitals, as a date, as the ten-digit code, as the due day),
// what refuses it, and what it fills besides (the company name from the
// trade name, the state from its code and back, the address from the
// postal code). They write the row the screen edits and answer what the
// screen shows.
#include "parties/rules.h"
#include <QString>
#include <optional>

namespace db {
class Query;
}
namespace shell {
class HubContext;
}

namespace parties::internal {

class CustomerFieldRules {
public:
    explicit CustomerFieldRules(shell::HubContext& hub) : hub_(hub), rules_(hub) {}

    // What a typed value did.
    struct Typed {
        // To show, on the page and field it names.
        std::optional<Refusal> refusal;
        // Whether the row is shown again; a refused tax number stays as it
        // was typed, for the user to mend.
        bool showRow = true;
        // The column whose edit takes the focus next (after a postal code
        // filled the address: the house number); empty: none.
        QString next;
    };

    // Writes the typed text into the column (any case) of the row being
    // edited or inserted. `mayAlterKeys`: the names and the credit limit of
    // a stored customer may change.
    Typed apply(db::Query& row, const QString& column, const QString& typed, bool mayAlterKeys) const;

    // The money columns, typed with the decimal comma.
    static bool isMoney(const QString& column);

private:
    Typed applyCep(db::Query& row, const QString& typed) const;

    shell::HubContext& hub_;
    CustomerRules rules_;
};

} // namespace parties::internal
