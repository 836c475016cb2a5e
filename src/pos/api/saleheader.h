#pragma once
// The sale's header (`cfbalcao`) as every counter empties it for the next
// sale.
namespace db {
class Query;
}

namespace pos {

// The header, standing on its row in edit: the kind of sale, the forms,
// dates and instalments, the cheque and the card emptied; the discount, the
// total and the amounts paid zeroed; one instalment of each later form. The
// table service pays in twelve forms, the counters in four.
void clearHeaderPayment(db::Query& header, int forms = 4);

} // namespace pos
