#pragma once
// What the registers of people (customers, suppliers, staff) mail from
// their lists: the text of a mailing label, the rows of a sheet of labels,
// the work table the label report reads, and the e-mail list file.
#include <QString>
#include <QStringList>
#include <array>
#include <vector>

namespace db {
class Query;
}
namespace shell {
class HubContext;
}

namespace parties {

// A row of a sheet of labels: one label text for each of the six columns.
using LabelRow = std::array<QString, 6>;

// The label of the current row: its NOME, street, district and "Cep:" line
// (the billing address's columns ENDERECOCOB, BAIRROCOB, CEPCOB, CIDADECOB
// and UFCOB when asked), then "Atenção de:" + APELIDO or an empty line;
// lines end in a carriage return.
QString mailingLabel(const db::Query& row, bool billingAddress, bool attention);

// The labels of consecutive rows, `columns` to a sheet row (1 to 6); the
// last row keeps its remaining columns empty.
std::vector<LabelRow> labelRows(const QStringList& labels, int columns);
// `quantity` sheet rows, each with `columns` copies of one label.
std::vector<LabelRow> remitterRows(const QString& label, int quantity, int columns);

// Rewrites the scratch table `etiqueta` with the rows, in order.
void writeLabelTable(shell::HubContext& hub, const std::vector<LabelRow>& rows);

// "name.txt" for a typed name (kept as typed, trimmed, when it holds ".txt").
QString emailListFile(const QString& typed);
// The folder of the e-mail lists: the program folder's "txt".
QString emailListFolder(shell::HubContext& hub);
// Writes the list (one line of `name<mail>;` entries) to the file of the
// typed name in that folder, anew; false with the reason when it cannot. A
// name that leaves the folder is refused, and an existing list replaced
// only when the user says so: false then with no reason, the user told.
bool writeEmailList(shell::HubContext& hub, const QString& typed, const QString& line, QString* error = nullptr);

} // namespace parties
