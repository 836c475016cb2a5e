#pragma once
// The front screen's table map as one select, or as one column of another
// select (the order line's product read), whose text the map is built from.
#include <QString>
#include <vector>

namespace restaurant::internal {

struct MapRow {
    QString recno, situacao, mesa, ultimo;  // ultimo: "yyyy-MM-dd hh:mm:ss", empty when never
};

// The map's rows of the tables `filter` keeps (" where ..."), the counter's
// table alone in counter mode, in the map's order.
QString tableMapSelect(const QString& filter, bool counterMode);
// The same rows as one text column named `mapa`, for another select.
QString tableMapColumn(const QString& filter, bool counterMode);
// The rows of that column's text; false when the text is not whole.
bool tableMapRows(const QString& text, std::vector<MapRow>& rows);
// `mesa` ordered at `ultimo` and busy, moved to its place in the map's order.
void tableOrdered(std::vector<MapRow>& rows, const QString& mesa, const QString& situacao, const QString& ultimo);

} // namespace restaurant::internal
