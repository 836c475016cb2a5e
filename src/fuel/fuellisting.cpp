/*
 * Lays the columns out from left to right in the generic listing, then previews it over the
 * caller's own query, whose position is put back afterwards.
 */
#include "fuel/fuellisting.h"
#include "platform/db/query.h"
#include "platform/report/bandedreport.h"
#include "printing/api/impgenerico01.h"

namespace fuel::internal {

void previewListing(shell::HubContext& hub, QWidget* origin, const QString& title, const QString& subtitle,
                    const std::vector<ListingColumn>& columns, db::Query& rows, const QString& sumCaption)
{
    printing::TImpGenerico01 listing(hub);
    listing.TituloPrincipal = title;
    listing.TituloSecundario = subtitle;
    double left = 0;
    size_t sums = 0;
    // Columns beyond the listing's slots are dropped, as are sums beyond its sum slots.
    for (size_t i = 0; i < columns.size() && i < listing.Lb.size(); ++i) {
        const ListingColumn& c = columns[i];
        listing.Lb[i] = {.caption = QString::fromUtf8(c.caption), .left = left, .width = c.width};
        listing.Db[i] = QString::fromLatin1(c.field);
        if (c.summed && sums < listing.Soma.size())
            listing.Soma[sums++] = {.expression = QString::fromLatin1(c.field), .left = left, .width = c.width};
        // A gap of 5 follows each column: widths 60 and 100 start at 0 and 65, and a third column
        // at 170.
        left += c.width + 5;
    }
    listing.SomaLabel[0] = sumCaption;
    // Taken before the preview because the listing runs through this same query and moves its
    // current row.
    const int at = rows.recNo();
    report::previewThenPrint(origin, [&] { return listing.PrImpGenerico01(rows); }, false, 0, 0);
    rows.moveTo(at);
}

} // namespace fuel::internal
