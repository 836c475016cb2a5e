#pragma once
// The generic master-detail listing: the three titles and the picture over
// groups, each master row opening a group with its caption and key, its
// detail rows in up to fourteen columns under it and its subtotal closing it;
// the totals end the report. Places are in report units: pixels of a
// 96-dot inch. TGenerico02 is the same listing with its columns flowing
// from the left.
#include "platform/report/bandedreport.h"
#include <QImage>
#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace db {
class Query;
}
namespace shell {
class HubContext;
}

namespace printing {

// A column of the detail band: its caption (Lb01..Lb14) and its value
// (Db01..Db14). A column without a field is left out.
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

    explicit TImpGenerico02(shell::HubContext& hub);

    QImage Imagem;
    QString TituloPrincipal;
    QString TituloSecundario;
    QString TituloTerciario;
    QString MasterLabel;   // the group caption
    QString MasterDb;      // the master field that names the group
    QString DbSubTotal1;   // the master field of the group's subtotal
    std::array<DetailColumn, 14> Col;  // Lb01/Db01 .. Lb14/Db14
    double MasterLeft = 0;            // where the group's name prints; 0 after its caption
    // The group's footer: a report expression summed over its detail rows
    // (TotalParcial), at the last column or at its own place. Without it
    // and without DbSubTotal1 a group has no footer.
    QString SomaParcial;
    double SomaParcialLeft = -1;
    double SomaParcialWidth = 0;
    // The group's footer as the caller lays it out (captions, the master
    // row's values, partial sums its hook fills in; the hook sees the
    // master row), printed after the partial sum above when there is one.
    // `RodapeEndsThePage`: in the second engine's listing the page ends
    // after it, as after a partial sum.
    report::Band Rodape;
    bool RodapeEndsThePage = false;
    // Each group after the first on a page of its own.
    bool QuebraPagina = false;
    // Totals of report expressions over every detail row (Soma1..Soma5),
    // each with its label; `top` puts it on a second line.
    struct Total {
        QString label;
        double labelLeft = 0;
        QString expression;
        double left = 0;
        double width = 0;
        double top = 0;
        bool plain = false;  // the number as it stands, without the mask
    };
    std::vector<Total> Somas;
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

protected:
    // `partialSumsEndThePage`: each group's partial sum ends the page, and
    // a group without rows prints its name line alone.
    std::shared_ptr<report::BandedReport> PrImpGenerico(db::Query& master, db::Query& detail,
                                                        const std::function<void(db::Query& master)>& openDetail,
                                                        bool partialSumsEndThePage) const;

private:
    shell::HubContext& hub_;
};

// The grouped listing of the second engine: the columns flow from the left
// in their widths (Lb01..Lb14), the rest as TImpGenerico02.
class TGenerico02 : public TImpGenerico02 {
public:
    explicit TGenerico02(shell::HubContext& hub);
    std::array<DetailColumn, 14> Flow;  // caption, field, width, align, format; the left is worked out
    std::shared_ptr<report::BandedReport> PrGenerico02(db::Query& master, db::Query& detail,
                                                       const std::function<void(db::Query& master)>& openDetail);
};

} // namespace printing
