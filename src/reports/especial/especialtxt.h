#pragma once
// The Especial tab's text files: the parameters read from the tab, the
// file made by the fiscal area's generators, the outcome shown.
#include <QString>
#include <QStringList>

namespace shell {
class HubContext;
}

namespace reports::internal {

class EspecialTab;
class TMenuRelatorio;

// Runs `routine` when it is one of the text files; false for any other.
bool runEspecialTxt(EspecialTab& tab, shell::HubContext& hub, TMenuRelatorio& centre, const QString& routine);

// The tables a table export may pick, as the server's catalogue lists
// them: the network database's, then the scratch database's marked "tmp/".
QStringList exportableTables(shell::HubContext& hub);

// One table written whole as fixed-width text, each value trimmed and
// blank-filled to its column's width (15 for numbers, the declared size of
// character columns, none for the others; long texts and blobs left out),
// ";" after each, lines ended by CR LF. False with `error` set when the
// table is none of the catalogue's or the file could not be written.
bool writeTableText(shell::HubContext& hub, const QString& chosen, const QString& folder, QString* fileName,
                    QString* error);

} // namespace reports::internal
