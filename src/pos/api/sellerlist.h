#pragma once
// The sellers a counter offers to choose from: not dismissed, of the
// counter's company or of none, by name. Every counter's seller pick reads
// this one list; where the counters differ is a rule.
#include <QString>
#include <QStringList>

namespace shell {
class HubContext;
}

namespace pos {

struct SellerListRules {
    // Only staff kept as sellers (or of no kind), not every employee (the
    // shop's look-up).
    bool sellersOnly = false;
    // A name never offered (the stock's own staff row at the table
    // service); blank: none.
    QString excluded;
};

// The condition (without "where") on vendedor's rows for `company`.
QString activeSellersCondition(const QString& company, const SellerListRules& rules = {});

// The sellers' names, by name; none when the list cannot be read.
QStringList activeSellers(shell::HubContext& hub, const QString& company, const SellerListRules& rules = {});

} // namespace pos
