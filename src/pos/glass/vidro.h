#pragma once
// Glass cut to size at the counter: the pieces of a sale measured in the
// panel "Corte de Vidros" (scratch table `vidro`), priced per square metre by
// the product's rounding code, printed as a list of measures and transferred
// into the sale.
#include <QString>

class QDateTimeEdit;
class QLineEdit;
class QPushButton;
class QTableView;

namespace pos::internal {

class TBalcao;

// The measures charged for a piece: height and width rounded up by the
// product's rounding code ("10" tenths, "5"/"05" twentieths, anything else
// as typed); heights between 1,91 and 2,2 are charged as a whole 2,2.
struct GlassMeasure {
    double cortar = 0;   // area to cut: height x width x pieces
    double cobrar = 0;   // area charged
    double base = 0;     // price of one piece
    double shownHeight = 0, shownWidth = 0;  // the rounded measures the centre field shows
};
GlassMeasure measureGlass(const QString& roundingCode, double height, double width, double pieces, double pricePerM2);

// The grid's column of a field of `vidro` (-1 when not shown).
int glassColumnOf(const QString& field);

// The controls of the cutting panel (children of PnVidro).
struct GlassPanel {
    QTableView* DbgVidro = nullptr;
    QLineEdit* VidroDataEntrega = nullptr;
    QLineEdit* EdCentro = nullptr;
    QPushButton* VidroIncluir = nullptr;
    QPushButton* VidroExcluir = nullptr;
    QPushButton* VidroImprimir = nullptr;
    QPushButton* VidroLimpar = nullptr;
    QPushButton* VidroTransferir = nullptr;  // "&Cortar": one line per product
    QPushButton* BtOrcar = nullptr;          // "&Orçamento": one line per piece
    QPushButton* VidroSaida = nullptr;
    bool EntradaAntesVidro = false;
};
GlassPanel& glassPanel(TBalcao& counter);

// Builds the panel and wires BtVidro and the rules of the pieces (once, at
// the counter's creation).
void wireGlass(TBalcao& counter);

void BtVidroClick(TBalcao& counter);
void VidroSaidaClick(TBalcao& counter);
void VidroLimparClick(TBalcao& counter);
void VidroIncluirClick(TBalcao& counter);
void VidroExcluirClick(TBalcao& counter);
void VidroImprimirClick(TBalcao& counter);
// `merge` true for "&Cortar", false for "&Orçamento".
void VidroTransferirClick(TBalcao& counter, bool merge);

// The rules of a piece (events of the data module's `Vidro`).
void VidroAfterInsert(TBalcao& counter);
void VidrocodigoValidate(TBalcao& counter);
// A measure typed (`field` qtde, altura, largura or unitario).
void CortarValidate(TBalcao& counter, const QString& field);
void VidroBeforePost(TBalcao& counter);
void VidroAfterPost(TBalcao& counter);
// The grid's model, editor and the rules of the pieces on `grid`.
void installGlassGrid(TBalcao& counter, QTableView* grid);
// Shows the pieces as the dataset holds them.
void refreshGlassGrid(TBalcao& counter);

// Typed text for a cell of the grid (field names of `vidro`): the field's
// rule runs, as the grid's editor commits it. False when refused.
bool editGlassCell(TBalcao& counter, int row, const QString& field, const QString& text);

} // namespace pos::internal
