#pragma once
// The generic master-detail listing: the three titles and the picture over
// groups, each master row opening a group with its caption and key, its
// detail rows in up to five columns under it and its subtotal closing it;
// a total line ends the report. Places are in report units: pixels of a
// 96-dot inch.
#include "platform/report/bandedreport.h"
#include <QImage>
#include <QString>
#include <array>
#include <functional>
#include <memory>

namespace db {
class Query;
}
namespace shell {
class TFormDazivid;
}

namespace printing {

// A column of the detail band: its caption (Lb01..Lb05) and its value
// (Db01..Db05). A column without a field is left out.
struct DetailColumn {
    QString caption;
    QString field;
    double width = 0;
    double left = 0;
    report::Align align = report::Align::Left;
    report::Format format = report::Format::Text;
    double fontSize = 0;  // points; 0 keeps the listing's size
};

class TImpGenerico02 {
public:
    static constexpr double kUnit = 25.4 / 96.0;  // millimetres to a report unit

    explicit TImpGenerico02(shell::TFormDazivid& hub);

    QImage Imagem;
    QString TituloPrincipal;
    QString TituloSecundario;
    QString TituloTerciario;
    QString MasterLabel;   // the group caption
    QString MasterDb;      // the master field that names the group
    QString DbSubTotal1;   // the master field of the group's subtotal
    std::array<DetailColumn, 5> Col;  // Lb01/Db01 .. Lb05/Db05
    std::array<QString, 4> SomaLabel; // SomaLabel1 .. SomaLabel4, the first placed at SomaLabelLeft
    double SomaLabelLeft = 0;
    // The total: the sum of this field over the detail rows, at its place.
    QString Soma1;
    double Soma1Left = 0;
    double Soma1Width = 0;

    // Builds the report: `openDetail` puts `detail` on the rows of the
    // master row it is given.
    std::shared_ptr<report::BandedReport> PrImpGenerico(db::Query& master, db::Query& detail,
                                                        const std::function<void(db::Query& master)>& openDetail) const;

private:
    shell::TFormDazivid& hub_;
};

} // namespace printing
