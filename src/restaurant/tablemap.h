#pragma once
// The front screen's table map as one select, or as one column of another
// select (the order line's product read), whose text the map is built from.
#include <QString>
#include <span>
#include <vector>

namespace restaurant::internal {

// A table of the map as the map's column text holds it (the views are of
// that text, or of the texts a move gave).
struct MapRow {
    QStringView recno, situacao, ultimo;  // ultimo: "yyyy-MM-dd hh:mm:ss", empty when never
    QString mesa;
};

// The map's rows of the tables `filter` keeps (" where ..."), the counter's
// table alone in counter mode, in the map's order.
QString tableMapSelect(const QString& filter, bool counterMode);
// The same rows as one text column named `mapa`, for another select.
QString tableMapColumn(const QString& filter, bool counterMode);
// The rows of that column's text, which must outlive them; false when the
// text is not whole.
bool tableMapRows(const QString& text, std::vector<MapRow>& rows);
// The text of a column read as hex(...), its bytes UTF-8.
QString textOfHex(QStringView hex);
// Texts of a row read as one column: ",hex(...)" of each of `names` of
// `alias`, its UTF-8 (so that no text breaks the column), a null text empty,
// for a concat_ws(',',...) of the caller's.
QString hexTextsOf(QStringView alias, std::span<const char* const> names);
// The parts of such a column's text into `out`, the first `plain` as they
// are and the others from their hex; false when it holds another count.
bool readHexTexts(QStringView text, std::span<QString> out, size_t plain = 0);
// `mesa` ordered at `ultimo` in `situacao`, moved to its place in the map's
// order (the texts must outlive the rows).
void tableOrdered(std::vector<MapRow>& rows, const QString& mesa, const QString& situacao, const QString& ultimo);

} // namespace restaurant::internal
