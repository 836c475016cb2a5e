#pragma once
// Barcode labels: the workstation's label settings, the packing of label
// lines into sheet rows (the work table `codbarra`) and the five label
// sheets on the report engine.
#include <QString>
#include <array>
#include <memory>
#include <vector>

namespace db {
class Query;
}
namespace report {
class BandedReport;
}
namespace shell {
class HubContext;
}

namespace stock::internal {

// The sheet kinds, as the workstation stores them.
inline constexpr const char16_t* kJetForm2Colunas = u"JetForm - 2 colunas";
inline constexpr const char16_t* kJetForm3Linhas = u"JetForm - 3 Linhas";
inline constexpr const char16_t* kJetForm2Linhas = u"JetForm - 2 Linhas";
inline constexpr const char16_t* kGenerica = u"Genérica";
inline constexpr const char16_t* kVariosPrecos = u"Vários Preços";

// The barcode-label settings of the workstation, as texts (numbers are read
// where they are applied; a text that is no number reads 0).
struct LabelSettings {
    QString ImpressoraBarra, TopoBarra, ImprimeNomeBarra, LeftBarra, AlturaRodape, DistanciaLinhas, AlturaEtiqueta,
        ComprimentoBarra, AlturaBarra, AlturaPapelBarra, ImprimePreco, QtdeColunas, DistanciaBarras,
        ImprimePrecoDireitaBarra, EtqFontePreco, EtqFonte;
    // Read from the workstation's configgrl row.
    static LabelSettings load(shell::HubContext& hub);
};

// The options of one print run, taken from the generator's screen.
struct LabelOptions {
    bool localNoLugarDoFabricante = false;  // "Imprima a Localização no Lugar do Código de Fábrica"
    bool linhaEntreEtiquetas = false;        // "Imprima Linha entre as Etiquetas"
    bool naoImprimirPreco = false;           // "Não Imprimir Preço"
    bool codigoDeFabrica = false;            // "Imprima Código de Fábrica"
    int fonte = 7;                           // "Tamanho Letra", at least 4
    int fontePreco = 7;                      // "Tamanho Letra Preço"
    std::array<QString, 4> legendas{QStringLiteral("Preço de Venda"), QStringLiteral("Preço Promoção"),
                                    QStringLiteral("Preço de Revenda"), QStringLiteral("Promoção de Revenda")};
    std::array<int, 4> parcelas{1, 1, 1, 1};
};

// One line of the label list (`detalhe`): a product and how many labels.
struct LabelLine {
    QString codigo, descricao, codigofornecedor, local, fantasia, extra1, extra2;
    double qtde = 0;
    std::array<double, 4> precos{};  // precovenda, precounitario, desconto, acrescimo
};

// One label slot of a sheet row.
struct LabelSlot {
    QString cod, descricao, fab, local, fantasia, extra1, extra2;
    std::array<double, 4> precos{};
};
using LabelRow = std::array<LabelSlot, 7>;

// The labels a line gives: its quantity when whole and above 0, else none.
int labelCount(double qtde);

// Packs the labels of the lines into sheet rows for a sheet kind, with
// `columns` labels a row (QtdeColunas) and the instalment counts that
// divide the prices of the several-prices sheet.
std::vector<LabelRow> packLabels(const std::vector<LabelLine>& lines, const QString& kind, int columns,
                                 const std::array<int, 4>& parcelas);

// The lines of the list (`detalhe`) in number order.
std::vector<LabelLine> readLabelLines(shell::HubContext& hub);
// Empties `codbarra` and writes the rows into it.
void writeSheetRows(shell::HubContext& hub, const std::vector<LabelRow>& rows);

// The sheet of a kind over the rows of `codbarra` (read from its first),
// laid out from the settings and options; null for an unknown kind.
std::shared_ptr<report::BandedReport> buildSheet(const LabelSettings& settings, const LabelOptions& options, db::Query& rows);

// The first code of the lines that Code 39 cannot draw (lower-case
// letters, accents, other signs): the codes, and the factory codes too
// when the barcodes encode them; empty when every label can be drawn.
QString undrawableCode(const std::vector<LabelLine>& lines, bool factoryCodes);

// The test rows: seven rows of seven sample labels.
std::vector<LabelRow> sampleRows();

} // namespace stock::internal
