#pragma once
// The printed forms of the registers (customers, suppliers, staff): the
// landscape listing whose rows are bands of captions and values placed by
// the caller, the sheet of mailing labels laid out by the workstation's
// label geometry, and the contract with its picture, header and text.
#include "platform/print/pages.h"
#include "platform/report/bandedreport.h"
#include "printing/api/rebuiltreport.h"
#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>
#include <array>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace db {
class Query;
}
namespace shell {
class HubContext;
}

namespace printing {

// ------------------------------------------------------------ TImpGenerico03

// A caption of the band, placed by top and left in report units.
struct BandLabel {
    QString caption;
    double top = 0;
    double left = 0;
};

// A value of the band: the field it prints, placed by top, left and width.
struct BandValue {
    QString field;
    double top = 0;
    double left = 0;
    double width = 0;
    report::Format format = report::Format::Text;
};

// A total of the summary band: an expression summed over every row,
// written right-aligned in its place.
struct BandTotal {
    QString expression;
    double top = 0;
    double left = 0;
    double width = 60;
};

// The generic landscape listing: the three titles and the picture over the
// rows, each row a band `BandaDados` high holding up to 22 caption and
// value pairs (a pair without a field, or with a field named after its own
// cell such as "Db05", is left out with its caption; the first caption
// reads "Cli/For" until the caller sets it). Positions are in report
// units: points, a 72nd of an inch.
class TImpGenerico03 {
public:
    static constexpr double kUnit = 25.4 / 72.0;  // millimetres to a report unit

    explicit TImpGenerico03(shell::HubContext& hub);

    QString TituloPrincipal;
    QString TituloSecundario;
    QString TituloTerciario;
    QImage Imagem;
    double BandaDados = 100;        // the band's height
    std::array<BandLabel, 22> Lb;   // Lb01 .. Lb22
    std::array<BandValue, 22> Db;   // Db01 .. Db22
    // The summary band after the rows, on light yellow, when the caller
    // shows it: the captions QrTotal1 .. QrTotal3 and the totals of
    // QrExpressao1 and QrExpressao2 (an expression that does not read
    // prints nothing).
    bool QrSumarioVisivel = false;
    double QrSumarioAltura = 40;
    std::array<BandLabel, 3> QrTotal;
    std::array<BandTotal, 2> QrExpressao;

    // Builds the report over the rows (read from their first).
    std::shared_ptr<report::BandedReport> PrImpGenerico(db::Query& rows) const;

private:
    shell::HubContext& hub_;
};

// ---------------------------------------------------------------- TMalaDireta

// The label geometry of a workstation (`configgrl`), in label units of a
// quarter of a millimetre: labels per row (1 to 6), each label's height and
// width, the gaps between columns and between rows, the top and left
// margins, and the paper's height and width (0 keeps the report's paper).
struct LabelLayout {
    static constexpr double kUnit = 0.25;  // millimetres to a label unit

    int columns = 1;
    double height = 80;
    double width = 250;
    double gapSide = 15;
    double gapRows = 10;
    double top = 5;
    double margin = 60;
    double paperHeight = 0;
    double paperWidth = 0;

    // The workstation's geometry; the defaults when its row cannot be read.
    static LabelLayout fromWorkstation(shell::HubContext& hub);
    // Labels per row kept between 1 and 6.
    int columnCount() const;
};

// The sheet of mailing labels: one label row per row of the work table
// `etiqueta` (its ETIQUETA1 .. ETIQUETA6), the label's lines separated by a
// carriage return. On the report engine each label row is a band of the
// label's height, the gap between rows a band of its own, left out under a
// page's last row; the top and left margins of the geometry are the page's.
// No label rows, no sheet.
class TMalaDireta : public RebuiltReport {
public:
    TMalaDireta();

    // Takes the geometry, and the paper size when it is given.
    void setLayout(const LabelLayout& layout);
    const LabelLayout& layout() const { return layout_; }
    // Reads the label rows from the query, from its first row.
    void load(db::Query& rows);
    void addRow(const std::array<QString, 6>& labels);
    const std::vector<std::array<QString, 6>>& rows() const { return rows_; }
    int rowsPerPage() const;
    // The geometry gave the paper's size: the preview keeps it rather than
    // the printer's.
    bool ownPaper() const { return ownPaper_; }

    // The sheet on the report engine, on the paper and margins the report
    // has now.
    std::shared_ptr<report::BandedReport> PrMalaDireta() const;

protected:
    std::shared_ptr<report::BandedReport> rebuild() const override { return PrMalaDireta(); }
    // No label rows, no sheet.
    bool nothingToPrint() const override { return rows_.empty(); }

private:
    LabelLayout layout_;
    bool ownPaper_ = false;
    std::vector<std::array<QString, 6>> rows_;
};

// ------------------------------------------------------------- TContratoGeral

// The contract: its picture on top, one of three headers with the
// customer's data, and the contract's text (rich or plain, printed with its
// formatting) flowing over as many pages as it needs, a page ending between
// two paragraphs.
class TContratoGeral : public RebuiltReport {
public:
    TContratoGeral();

    // The heading shown: 1 the customer's full sheet, 2 the patient's
    // heading, 3 the company's heading.
    int header = 1;
    // The picture (image file data) and the contract's text.
    QByteArray picture;
    QString body;
    // The customer's data, as caption and value.
    QList<std::pair<QString, QString>> customer;
    // The customer row's columns (lower case) the headings print; when
    // empty, the heading lists `customer`.
    std::map<QString, QString> fields;

    // Fills `customer` and `fields` from a customer row (table `cliente`).
    void setCustomer(const db::Query& row);
    // The contract as text: heading, body and the signature under it.
    QString plainText() const;
    // The contract on the report engine.
    std::shared_ptr<report::BandedReport> PrContrato01() const;

protected:
    std::shared_ptr<report::BandedReport> rebuild() const override { return PrContrato01(); }
};

} // namespace printing
