#pragma once
// The branch transfer's list (table `transfere` of the network database):
// the suggestion of what a destination company lacks and an origin company
// holds, kept with the two companies it was captured for, and its
// confirmation as an internal exit in the origin and an internal entry in
// the destination, naming each other.
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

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
    // Refused before any number was drawn or row written (the error says
    // what to do), and the field to fill, if any.
    bool refused = false;
    enum class Field { None, Origin, Destination } field = Field::None;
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
    // The origin and destination the list was captured for; none when there
    // is no list, or one captured before the list kept them.
    std::optional<std::pair<QString, QString>> companies() const;
    // Both documents and both balances of every row switched on with a
    // suggestion above 0, in one transaction after the numbers are drawn;
    // the list is emptied after the commit and kept when it fails. Refused
    // unless `origin` and `destination` are the companies of the list, when
    // nothing is switched on, when a product has no row in either company,
    // and, where the shop keeps no negative stock, when the origin holds
    // less than it gives; the rows are read again for update in the write,
    // which refuses itself the same way, and also when the list's rows are
    // no longer those read (changed or transferred at another workstation).
    TransferPosting confirm(const QString& origin, const QString& destination);

private:
    shell::HubContext& hub_;
};

} // namespace stock::internal
