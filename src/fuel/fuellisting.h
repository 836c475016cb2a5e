#pragma once
// The fuel screens' listings: the rows shown, column by column, in the
// generic portrait listing, with the sums of some columns under them.
#include <QString>
#include <vector>

class QWidget;
namespace db {
class Query;
}
namespace shell {
class HubContext;
}

namespace fuel::internal {

struct ListingColumn {
    const char* caption;
    const char* field;
    double width;
    bool summed = false;
};

// Previews the listing of `rows` (from their first); the rows are left on
// the row they were on.
void previewListing(shell::HubContext& hub, QWidget* origin, const QString& title, const QString& subtitle,
                    const std::vector<ListingColumn>& columns, db::Query& rows, const QString& sumCaption = {});

} // namespace fuel::internal
