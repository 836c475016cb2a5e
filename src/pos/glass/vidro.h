#pragma once
// Glass cut to size at the counter: the pieces of a sale measured in the
// panel "Corte de Vidros" (scratch table `vidro`), priced per square metre by
// the product's rounding code, printed as a list of measures and transferred
// into the sale.
//
// Glass is one of the counter's features and stays beside it in pos/glass:
// it owns its widgets and reaches the counter through CounterContext.
#include "pos/api/countercontext.h"
#include <QString>
#include <memory>

class QFrame;
class QLineEdit;
class QPushButton;
class QTableView;

namespace pos::internal {

// The name the glass feature is installed under.
inline constexpr char kGlassFeature[] = "glass";

// The pieces of the sale: the counter's scratch table `vidro`.
inline db::Query& pieces(CounterContext& counter) { return counter.workDataset(QStringLiteral("Vidro")); }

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

// The controls of the feature: the button that opens the cutting panel (in
// its own panel on the counter's entry column), the panel and its children.
struct GlassPanel {
    QFrame* PnExibirVidro = nullptr;
    QPushButton* BtVidro = nullptr;
    QFrame* PnVidro = nullptr;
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
GlassPanel& glassPanel(CounterContext& counter);

// Builds the button, the panel and the rules of the pieces (once, at the
// counter's creation).
std::unique_ptr<CounterFeature> installGlass(CounterContext& counter);

void BtVidroClick(CounterContext& counter);
void VidroSaidaClick(CounterContext& counter);
void VidroLimparClick(CounterContext& counter);
void VidroIncluirClick(CounterContext& counter);
void VidroExcluirClick(CounterContext& counter);
void VidroImprimirClick(CounterContext& counter);
// `merge` true for "&Cortar", false for "&Orçamento".
void VidroTransferirClick(CounterContext& counter, bool merge);

// The rules of a piece (events of the data module's `Vidro`).
void VidroAfterInsert(CounterContext& counter);
void VidrocodigoValidate(CounterContext& counter);
// A measure typed (`field` qtde, altura, largura or unitario).
void CortarValidate(CounterContext& counter, const QString& field);
void VidroBeforePost(CounterContext& counter);
void VidroAfterPost(CounterContext& counter);
// The grid's model, editor and the rules of the pieces on `grid`.
void installGlassGrid(CounterContext& counter, QTableView* grid);
// Shows the pieces as the dataset holds them.
void refreshGlassGrid(CounterContext& counter);

// Typed text for a cell of the grid (field names of `vidro`): the field's
// rule runs, as the grid's editor commits it. False when refused.
bool editGlassCell(CounterContext& counter, int row, const QString& field, const QString& text);

} // namespace pos::internal
