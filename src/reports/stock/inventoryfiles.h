#pragma once
// The inventory as a fixed-width text file ("INVGEREN.txt" managerial,
// "INVFISC.txt" fiscal) in the program folder's Txt folder: a page block
// (title, company, filter caption, column heading) before every 60 rows,
// one line per row, and the closing total line.
#include <QString>
#include <QStringList>
#include <vector>

namespace shell {
class HubContext;
}

namespace reports::internal {

class TMenuRelatorio;

enum class InventoryFileKind { Gerencial, Fiscal };

struct InventoryFileRow {
    QString codigo, descricao, unidade;
    double saldo = 0, precocusto = 0, totalCusto = 0, totalCompra = 0, totalCustoMedio = 0, totalVenda = 0;
};

// A number as the files write it: thousands dots, a decimal comma and two
// decimals, rounded to the cent ("0,00", "-1.234,50").
QString inventoryNumber(double value);

// The lines of the file, without their line ends.
QStringList inventoryFileLines(InventoryFileKind kind, const std::vector<InventoryFileRow>& rows,
                               const QString& company, const QString& filterCaption);

// The file's name in the Txt folder.
QString inventoryFileName(InventoryFileKind kind);

// Writes the lines (Windows-1252, CR LF) to the Txt folder of the program
// folder through a temporary name, so a failed write leaves the earlier
// file whole. Answers the folder written to, empty on failure.
QString writeInventoryFile(const QString& programFolder, InventoryFileKind kind, const QStringList& lines);

// The writer of the generic output's two file titles ("ArquivoInvGerencial",
// "ArquivoInvFiscal"): reads `Inventario` in the chosen order, writes the
// file and reports where it went.
void writeInventoryFileOfTitle(TMenuRelatorio& centre, const QString& title);

} // namespace reports::internal
