#include "stock/product/listings.h"

namespace stock::internal {

BuiltListing ProductListings::groupedListing(const QString&, const ListingContext&) { return {}; }

} // namespace stock::internal
