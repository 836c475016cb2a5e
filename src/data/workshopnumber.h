#pragma once
// The numbers of the workshop's orders and budgets: drawn inside the post
// that inserts the header, from the counter row it reads for update, so
// that two workstations saving new headers at once never share a number.
//
//   const data::WorkshopNumbering n{.kind = u"OS"_s, .proposed = box, .company = empresa, ...};
//   data::post(dm, kind, {data::workshopCounterLock(dm, n)}, [&](const auto& locked) {
//       const data::DrawnNumber d = data::workshopNumber(dm, n, locked.front());
//       r.header[u"NUMERO"_s] = d.number; r.changes = {d.counter}; return r; }, ...);
#include "data/posting.h"
#include <QString>

namespace data {

class TGenericoDb;

struct WorkshopNumbering {
    QString kind;          // "OS" or "OR"
    QString proposed;      // the number the screen proposed
    QString company;
    bool similar = false;  // orders and budgets draw from the larger counter
    qint64 initial = 1;    // the first order number
    bool perCompany = false;  // the company's own counters (MultiEmpresa)
};

struct DrawnNumber {
    QString number;
    RowChange counter;     // the counters advanced, the year they are in
};

// The counter row of the numbering: the company's `empresa` row, or the one
// row of `contador` (made when the table has none).
RowLock workshopCounterLock(TGenericoDb& dm, const WorkshopNumbering& n);
// The number to use: the proposal when no header holds it, else the next
// free counter value; its kind's counter advances by one for each value
// taken (after 99999998 it goes back to 1). Reads the headers on the data
// module's connection: call it inside the post, with the counter row locked.
DrawnNumber workshopNumber(TGenericoDb& dm, const WorkshopNumbering& n, const RowValues& counterRow);

} // namespace data
