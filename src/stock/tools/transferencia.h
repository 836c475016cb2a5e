#pragma once
// The branch transfer's list (table `transfere` of the network database):
// the suggestion of what a destination company lacks and an origin company
// holds, and its confirmation as an internal exit in the origin and an
// internal entry in the destination, naming each other.
#include <QString>
#include <QStringList>
#include <optional>

namespace shell {
class HubContext;
}

namespace stock::internal {

// A filter of the capture: the values checked, or none when every value is.
using CheckedValues = std::optional<QStringList>;

struct TransferPosting {
    bool ok = false;
    QString entryNumber;
    QString exitNumber;
    double total = 0;
    QString error;
};

class Transfer {
public:
    explicit Transfer(shell::HubContext& hub) : hub_(hub) {}

    // Rebuilds the list from the origin's products of the suppliers, groups
    // and subgroups given (a filter with nothing checked gives an empty list).
    void capture(const QString& origin, const QString& destination, const CheckedValues& suppliers,
                 const CheckedValues& groups, const CheckedValues& subgroups);
    // The weight of the rows switched on.
    double weight() const;
    // Both documents and both balances of every row switched on with a
    // suggestion above 0, in one transaction after the numbers are drawn;
    // the list is emptied after the commit and kept when it fails.
    TransferPosting confirm(const QString& origin, const QString& destination);

private:
    shell::HubContext& hub_;
};

} // namespace stock::internal
