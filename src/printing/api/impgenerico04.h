#pragma once
// The first engine's master and sub-detail listing template: a master band
// for every row of the report's rows, holding up to three caption and value
// pairs and the titles of up to ten sub-detail columns; under each master
// row the rows of a second dataset, read again for that master row, one
// band each; a totals band with one sum. The caller sets the titles, the
// pairs, per column the title's caption, left and width and the cell's
// field, the sum's expression and caption; the template shows only what is
// bound (arrange()). Places are in report units: pixels of a 96-dot inch.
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
class HubContext;
}

namespace printing {

class TImpGenerico04 {
public:
    static constexpr double kUnit = 25.4 / 96.0;  // millimetres to a report unit

    explicit TImpGenerico04(shell::HubContext& hub);

    QImage Imagem;
    QString TituloPrincipal;
    QString TituloSecundario;
    QString TituloTerciario;
    // MLb01/MDb01 .. MLb03/MDb03: a caption and the master row's field
    // beside it; the first always prints, the others when their field is set.
    struct MasterPair {
        QString caption;
        double captionLeft = 0;
        double captionWidth = 60;
        QString field;
        double left = 0;
        double width = 60;
        QString mask;  // "#,##0.00" for an amount
    };
    std::array<MasterPair, 3> M;
    struct Title {
        QString caption;
        double left = 0;
        double width = 0;
    };
    std::array<Title, 10> Lb;    // Lb01 .. Lb10: the sub-detail titles, which place their cells
    std::array<QString, 10> Db;  // Db01 .. Db10: the cells' fields; a cell named after itself ("Db05") is unbound
    QString SomaLabel1 = QStringLiteral("Total....:");
    QString Soma1;               // the expression summed over the master rows
    double Soma1Left = 0;
    double Soma1Width = 60;

    // What prints: each sub-detail cell and its title when its field is set
    // and is not its own name; separator 1 (before title 2) always,
    // separator k before title k+1 when that title prints, each cell's
    // separator with its title's; the sum and its band with an expression,
    // the sum's caption when it has one.
    struct Arranged {
        std::array<bool, 10> cell{};
        std::array<bool, 9> separator{};
        bool sum = false;
        bool sumLabel = false;
    };
    Arranged arrange() const;

    // Builds the report: every master row (from its first), under it the
    // rows `openDetail` puts on `detail` for that master row.
    std::shared_ptr<report::BandedReport> PrImpGenerico04(
        db::Query& master, db::Query& detail,
        const std::function<void(const db::Query& master, db::Query& detail)>& openDetail) const;

private:
    shell::HubContext& hub_;
};

} // namespace printing
