#pragma once
// The printed forms of the finance, commission and stock reports, laid out
// line by line: a master row's band, its detail rows, the footers that
// close a group and the summary, each line a set of free fields. The lines
// print through the report layer's groups (one group per master row, a
// new page per group when asked), so the forms keep the layer's pages,
// preview, PDF and text dump. A line's text colours and shading print
// with it.
#include "platform/report/bandedreport.h"
#include <QColor>
#include <QHash>
#include <QPageSize>
#include <QString>
#include <memory>
#include <vector>

class QWidget;

namespace db {
class Connection;
class Query;
}

namespace reports::internal {

class TRelArquivos;

// The light yellow of shaded rows and bands.
inline const QColor kShadeYellow(255, 255, 223);

struct FormLine {
    double height = 4.5;
    std::vector<report::BandField> fields;
    QColor background = Qt::white;      // the band's shading
    QHash<QString, QColor> colours;     // a field's text colour, by its name
};

class LineForm {
public:
    QString title;
    QString subtitle;
    QString company;
    // The paper the form is designed on.
    QPageSize::PageSizeId paper = QPageSize::A4;
    bool landscape = false;
    // Printed under the page header on every page.
    std::vector<report::BandField> pageHeader;
    // A group per master row; `newPage` starts it on a page of its own.
    void beginGroup(const QString& caption, const QString& key, bool newPage = false);
    void add(FormLine line);
    FormLine summary;

    // The lines as laid out, for the checks of the forms.
    const std::vector<FormLine>& lines() const { return lines_; }
    // The line holding a field of that text (null when none).
    const FormLine* lineWith(const QString& text) const;

    std::shared_ptr<report::BandedReport> build() const;
    // As `build`; the connection is no longer read (kept for the callers
    // that pass one).
    std::shared_ptr<report::BandedReport> build(db::Connection& connection) const;
    // A line as the report layer's band: its colours on its fields, its
    // shading as the band's background (white paints nothing).
    static report::Band band(const FormLine& line);

    // A free field.
    static report::BandField text(const QString& t, double left, double width = 30, double top = 0, bool bold = false,
                                  report::Align align = report::Align::Left, const QString& name = {});

private:
    struct Group {
        QString caption;
        QString key;
        bool newPage = false;
        int first = 0;  // lines [first, last)
        int last = 0;
    };
    std::vector<Group> groups_;
    std::vector<FormLine> lines_;
};

// Whether the shading prints: the workstation's "ImprimeAmarelo", or its
// reverse for the forms that shade the other way.
bool shadingPrints(bool imprimeAmarelo, bool reversed);

// Row shading: white for an odd row, light yellow for an even one; white
// throughout when the shading does not print.
QColor rowShade(int rowNumber, bool shading);

// The forms of the cost centres, the cash flow, the stock movement and the
// till's movement, from the data module's datasets.
LineForm masterPrincipalSecundario(TRelArquivos& data, bool shading);
LineForm caixaSintetico(TRelArquivos& data, bool imprimeAmarelo, const QString& saldoAnterior);
// The documents of `Sangria` with their items (`Moviment`) and, for the
// general movement, their payments (`ReceTmp`) and the totals by payment
// form (`FPagar`); the custody list shows each document's custody and, per
// item, the quantity in custody and the quantity delivered.
enum class SangriaAnaliticaLayout { Movement, Custody };
LineForm sangriaAnalitica(TRelArquivos& data, bool shading,
                          SangriaAnaliticaLayout layout = SangriaAnaliticaLayout::Movement);
LineForm principalSecundarioSintetico(TRelArquivos& data, bool shading);
LineForm clienteFornecedor(TRelArquivos& data, bool shading);
LineForm faixaDataAnalitico(TRelArquivos& data, bool shading);
LineForm analiseGiro(TRelArquivos& data, bool shading);
// The turnover form over `Giro` (product turnover, purchase suggestion,
// customer turnover, sales projection, sales by city): one line per row
// with its twelve months, total, average and balance, as each report
// labels it.
struct GiroLabels {
    QString title = QStringLiteral("Análise de Giro de Produtos");
    QString code = QStringLiteral("Código");
    QString description = QStringLiteral("Descrição do Produto");
    QString unit = QStringLiteral("Und");
    QString average = QStringLiteral("Média");
    QString total = QStringLiteral("Total");
    QString balance = QStringLiteral("Saldo");  // empty: no balance column
    int places = 2;                             // decimals of the amounts
    bool wholeNumbers = false;                  // months, totals and balance without decimals
    bool totals = true;                         // the totals band
    // The totals' average: the sum of the totals over this (0 prints 0).
    double averageDivisor = 1;
};
LineForm analiseGiro(TRelArquivos& data, bool shading, const GiroLabels& labels);
// Shades the other way round: its bands whiten while "ImprimeAmarelo" is on.
LineForm principalSecundarioAnalitico(TRelArquivos& data, bool imprimeAmarelo);
LineForm comissaoAnalitico(TRelArquivos& data, bool shading, const QString& currencySymbol);

// A printed row away from the database: its columns by name (any case),
// as the program shows them (dates "dd/mm/yy", decimal comma).
class FormRow {
public:
    FormRow() = default;
    FormRow(std::initializer_list<std::pair<QString, QString>> cells);
    // The current row of a query.
    static FormRow of(const db::Query& q);
    QString text(const QString& field) const;
    double number(const QString& field) const;

private:
    QHash<QString, QString> cells_;
};

// A master row with the detail rows printed under it.
struct FormGroup {
    FormRow master;
    std::vector<FormRow> details;
};

// Every row of an open dataset (none when it is closed or missing).
std::vector<FormRow> rowsOf(db::Query* q);
// Each row of the master dataset with the detail rows the data module's
// master-detail routine reloads for it.
std::vector<FormGroup> groupsOf(TRelArquivos& data, const QString& master, const QString& detail);

// Lays the form out and shows it in the preview ("V") or prints it ("P").
void openForm(QWidget* owner, const LineForm& form, const QString& mode = QStringLiteral("V"));

// The analytic product movement: each product with the balance its lines
// start from, its lines with their running balance and its totals. The
// closing balance ("Saldo em ... = " and the balance) prints under the
// totals when it has a caption; without one both labels are off.
struct ClosingBalance {
    QString caption;
    QString balance;
};
LineForm movimentacaoAnalitica(const std::vector<FormGroup>& products, bool shading, const ClosingBalance& closing = {});

// The product-group sales comparison; the synthetic run leaves the "Nota
// Fiscal" and "Cliente" headings blank.
LineForm comparativoVendas(const std::vector<FormGroup>& groups, bool shading, const QString& title, bool synthetic);

// The profit of sales per product or group. `markup` prints the totals'
// percentage as sales over cost; otherwise the gross margin on sales.
struct LucroCaptions {
    QString group = QStringLiteral("Grupo:");
    QString compra = QStringLiteral("R$ Compra");
    QString totalCompra = QStringLiteral("Total Compra");
};
LineForm lucroVenda(const std::vector<FormGroup>& groups, bool shading, const LucroCaptions& captions, bool markup);

// The synthetic general movement: one shaded line per document, then,
// after the last one, the closing block with the kind totals the routine
// wrote and either the totals by payment form or the products to load.
struct SangriaClosing {
    enum class Sub { None, Payments, Products };
    Sub sub = Sub::None;
    std::vector<std::pair<QString, QString>> kindTotals;     // caption, amount
    std::vector<std::pair<QString, QString>> productTotals;  // printed after the last product
};
LineForm sangriaSintetica(const std::vector<FormRow>& sangria, const std::vector<FormRow>& fpagar, bool imprimeAmarelo,
                          const SangriaClosing& closing);

// The synthetic product movement: the chosen movement kinds ("VN", "CP",
// "OR", "OS", "PF", "PD", "EI", "SI", "DC", "DF") each with quantity and value.
LineForm movimentacaoSintetica(const std::vector<FormRow>& moviment, const std::vector<FormRow>& movitot,
                               const QStringList& kinds, bool imprimeAmarelo);

// Products moved per customer or supplier, as the tab's style list asks.
struct ClienteAnaliticoStyle {
    bool semPreco = false;     // "Sem Preço": no amount at all
    bool precoCompra = false;  // "Preço de Compra": validity, serial and the purchase value
    bool pularPagina = false;  // "Pular Pagina por Cliente": each party on a page of its own
    bool sintetico = false;    // no factory code, document, invoice or date
    // Heads each party ("Cliente (a) :", or the supplier's or seller's caption).
    QString partyCaption = QStringLiteral("Cliente (a) :");
};
LineForm clienteAnalitico(const std::vector<FormGroup>& groups, bool shading, const ClienteAnaliticoStyle& style);

// What up to six companies took in, put out and hold, per group and product.
LineForm vendaEntreEmpresa(const std::vector<FormGroup>& groups, const QStringList& companies);

// The price-update listing: each purchase with its items' current costs
// and prices, the price columns headed by the configured price names.
struct AtualizaPrecoCaptions {
    QString precoVenda = QStringLiteral("R$ Venda");
    QString precoRevenda = QStringLiteral("R$ Revenda");
};
LineForm atualizaPreco(const std::vector<FormGroup>& documents, const AtualizaPrecoCaptions& captions);

// The loyalty-card invoice: one page per card holder.
LineForm faturaFidelidade(const std::vector<FormGroup>& groups, const QString& periodo, const QString& vencimento);

} // namespace reports::internal
