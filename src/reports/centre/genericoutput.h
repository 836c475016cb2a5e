#pragma once
// The generic report output of the centre: a report without a form of its
// own fills a work table and hands it over with its title and a layout
// code ("1N" list, "2N" grouped list, "2" the first engine's template).
// The layouts by title are one table of data, applied by one routine.
#include <QImage>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace report {
class BandedReport;
}
namespace shell {
class HubContext;
}

namespace reports::internal {

class TMenuRelatorio;
class TRelArquivos;

// What a layout reads besides its dataset: the filter caption, the company,
// the tab's choices and the sums over the run's work tables.
struct GenericContext {
    QString filterCaption;       // TextoFiltro
    QString companyName;
    QImage logo;
    QString model;               // the checked variant: "Sintetico", "Analitico", "SuperSintetico"
    QString metodoPercentual;    // MetodoCalculoPercentual
    QString moeda = QStringLiteral("R$");
    int deliveryCustomers = 0;   // the delivery lists' customer counter
    QStringList estilo;          // ticked items of the style list
    QStringList especial;        // ticked items of the special list
    bool clienteAnalitico = false;
    bool pesoEstoque = false;
    QString abcA, abcB, abcC;
    // The commission panel's texts.
    QString inicioFinanceiro, fimFinanceiro, vencimento, inicioVendas, fimVendas, subGrupo, empresaComissao,
        tipoComissao;
    // Sum of a field over a work table (logical name, or "TabelaTemp6" for
    // the profit report's totals table) under a condition.
    std::function<double(const QString& table, const QString& field, const QString& where)> sum;
    // Reorders a dataset by the chosen ordering.
    std::function<void(const QString& dataset)> reorder;
    // Rows of a dataset.
    std::function<int(const QString& dataset)> rowCount;
    // Runs a statement on the scratch side (work tables by logical name).
    std::function<void(const QString& statement)> execTmp;
};

// One column slot as a layout sets it: heading, field, width in report
// pixels and flags (N number, D short date, R right, C centre, 7/8 font
// size, A auto-sized).
struct GenericSlot {
    QString caption;
    QString field;
    double width = 0;
    QString flags;
    bool used() const { return !field.isEmpty(); }
};

// A total: a field or an expression summed, under a slot (or at its own
// place), on its dataset.
struct GenericTotal {
    QString field;
    QString expression;
    int slot = 0;        // 1..14; 0: at `left`
    // Report pixels: the total's place when not under a slot; under a slot
    // ("1N"), how far it stands from the slot's heading and how much wider
    // it is.
    double left = 0;
    double width = 0;
    bool plain = false;  // printed without the mask
};

// Where a caption of the totals band stands ("1N"), in report pixels. By
// default caption n ends where total n begins (and follows the caption
// before it when there is no total n).
struct LabelPlace {
    int slot = 0;           // under this slot's heading, its left and width
    int beforeTotal = -1;   // ends `gap` pixels before this total (0-based) begins
    double gap = 0;
    double left = -1;       // at this left
    double width = 0;       // 0: the caption's default width
    double top = 0;
};

// An item of a grouped list's group footer: a caption, or a field summed
// over the group's lines (or the master row's own value).
struct FooterItem {
    QString caption;
    QString field;
    double left = 0;
    double width = 0;
    bool master = false;
    // A field whose lines of one value carry the same amount (a document's
    // total on each of its payments): the amount is summed once for each
    // value.
    QString onceBy;
};

// The generic template as the layouts leave it, before it is laid out.
struct GenericSheet {
    QString code;
    QString title, subtitle, third;
    QString dataset;               // the rows ("1N"), the lines ("2N")
    QString master;                // "2N": one group per row
    QString masterLabel, masterField, masterComplementLabel, masterComplement;
    std::array<GenericSlot, 14> columns;
    std::vector<GenericTotal> totals;
    std::array<QString, 4> sumLabels;  // SomaLabel1..4
    std::array<LabelPlace, 4> sumLabelPlaces;
    QImage logo;
    std::vector<FooterItem> footer;
    QString detailField;           // MbDetalhada
    double dataFontSize = 0;
    // "2N": the template links its groups to their rows itself, and sets
    // its group footer in size 9; false where the report links them (the
    // rows of each group are its own either way).
    bool scrollHooks = true;
    bool shading = true;
    bool groupPageBreak = false;
    // "2N": a footer with partial sums ends the page after each group.
    bool footerEndsPage = true;
    // Set by the inventory-file titles: the run writes this file and ends
    // without a preview.
    QString fileTitle;
    int applied = 0;               // entries applied
    int shownSlots() const;
};

// The layouts by title, for one code.
struct GenericLayout {
    int entry;
    QString code;
    QStringList titles;
    QString dataset;
    QString master;
    QString masterLabel, masterField;
    std::vector<std::pair<int, GenericSlot>> columns;
    std::vector<GenericTotal> totals;
    QString caption;               // SomaLabel1
    std::function<void(GenericSheet&, const GenericContext&)> adjust;
};
const std::vector<GenericLayout>& genericLayouts();

// Applies every entry of the code whose title matches exactly (case and
// accents count), in table order, to a sheet that starts with the three
// title lines of the code.
GenericSheet MontaRelatorio(const QString& title, const QString& code, const GenericContext& ctx);

// Lays a sheet out on its template over the centre's datasets (null for a
// code without template, and for a run that ends in a file).
std::shared_ptr<report::BandedReport> layOutGeneric(shell::HubContext& hub, TRelArquivos& data,
                                                    const GenericSheet& sheet);

// The centre's context for the layouts.
GenericContext genericContext(TMenuRelatorio& centre);

// The inventory-file writer the two file titles call; a stand-in until the
// inventory files are part of the program.
using InventoryFileWriter = std::function<void(TMenuRelatorio& centre, const QString& title)>;
void setInventoryFileWriter(InventoryFileWriter writer);

// Prints a filled work table through the generic templates and previews it.
// Codes other than "1N", "2N" and "2" do nothing.
void ImpressaoGenerica(TMenuRelatorio& centre, const QString& titulo, const QString& layout);

} // namespace reports::internal
