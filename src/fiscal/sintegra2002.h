#pragma once
// The record writer of the Sintegra file: one table of fields per record
// (start, width, numeric or text), every line 126 characters of plain
// ASCII. A numeric field is zero-filled on the left and keeps its last
// digits when a value is wider; a text field is blank-filled on the right
// and cut.
#include "fiscal/api/sintegra2002.h"

namespace fiscal::internal {

enum class FieldKind { N, X };

struct RecordField {
    int start;          // from 1
    int width;
    FieldKind kind;
    const char* name;   // named in the memo when a value does not fit
};

struct RecordLayout {
    const char* type;   // "10", "60M" ...
    QList<RecordField> fields;
};

inline constexpr int kRecordLength = 126;

// The layouts of the records this writer makes.
const RecordLayout& sintegraLayout(const QString& type);
QStringList sintegraLayoutTypes();

// One line from the values of the layout's fields, in their order (the
// type itself is the first field). A value wider than a numeric field adds
// a line to `memo` (prefixed by `where`) and keeps its last digits.
QByteArray writeRecord(const RecordLayout& layout, const QStringList& values, QStringList* memo = nullptr,
                       const QString& where = {});

// The totals records 90 of the records written, by kind ("50", "60" ...);
// the pairs that do not fit one record go on over further ones.
QList<QByteArray> totalsRecords(const QHash<QString, int>& counts, const QString& cnpj, const QString& ie);

// The four characters of a rate: 12.5 gives "1250".
QString rateCode(double rate);
// A percentage as five digits with two decimals: 10 gives "01000",
// 33.33 gives "03333".
QString percentCode5(double rate);

} // namespace fiscal::internal
