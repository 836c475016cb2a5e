#pragma once
// The generic listings of the registers' lists: their columns, their titles
// under the company's name and logo, and the rows walked detached from the
// screen.
#include "parties/bandpair.h"
#include "platform/report/bandedreport.h"
#include <QImage>
#include <QString>
#include <memory>
#include <span>

namespace db {
class Query;
}
namespace printing {
class TGenerico01;
}
namespace shell {
class HubContext;
}

namespace parties::internal {

// A column of a generic listing: its caption, its width in screen pixels,
// its field, how its values stand, whether a value grows to its text and
// whether it is an amount ("#,##0.00").
struct ListingColumn {
    const char* caption;
    double width;
    const char* field;
    report::Align align = report::Align::Left;
    bool grows = false;
    bool amount = false;
};

// The company's logo (the configured picture file); null when there is none.
QImage companyLogo(shell::HubContext& hub);
// The listing's titles: `title`, the company's name and `third` under it,
// with the company's logo.
void setListingTitles(shell::HubContext& hub, printing::TGenerico01& form, const QString& title, const QString& third);
// The columns in order, each caption over its field (a column without a
// caption has none); a font size above 0 is every value's.
void setListingColumns(printing::TGenerico01& form, std::span<const ListingColumn> columns, double fontSize = 0);
// The listing of the rows, walked without the screen following them.
std::shared_ptr<report::BandedReport> listRows(const printing::TGenerico01& form, db::Query& rows);

} // namespace parties::internal
