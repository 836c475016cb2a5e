#pragma once
// The first engine's portrait listing template: up to fourteen columns,
// an expression column at the right, up to five sums. The caller sets the
// titles, per column the title's caption, left and width and the cell's
// field, the sums' expressions and captions; the template shows only what
// is bound (arrange()) and builds the report over the rows. Places are in
// report units: pixels of a 96-dot inch.
#include "platform/report/bandedreport.h"
#include <QImage>
#include <QString>
#include <array>
#include <memory>

namespace db {
class Query;
}
namespace shell {
class HubContext;
}

namespace printing {

class TImpGenerico01 {
public:
    static constexpr double kUnit = 25.4 / 96.0;  // millimetres to a report unit

    explicit TImpGenerico01(shell::HubContext& hub);

    QImage Imagem;
    QString TituloPrincipal;
    QString TituloSecundario;
    QString TituloTerciario;
    struct Title {
        QString caption;
        double left = 0;
        double width = 0;
    };
    std::array<Title, 14> Lb;    // Lb01 .. Lb14: the column titles, which place their cells
    std::array<QString, 14> Db;  // Db01 .. Db14: the cells' fields; a cell named after itself ("Db05") is unbound
    QString F01;                 // the expression column at the right
    double F01Width = 60;
    struct Sum {
        QString expression;
        double left = 0;
        double width = 80;
    };
    std::array<Sum, 5> Soma;            // Soma1 .. Soma5
    std::array<QString, 4> SomaLabel;   // SomaLabel1 .. SomaLabel4 (the fourth never prints)
    // The note under the listing: printed once, after the totals, across
    // the header's width less 15 units and as many lines high as its text
    // needs, when the caller shows it.
    bool ObservacaoVisivel = false;
    QString Observacao;

    // What prints, as the template arranges it before each print: each cell
    // and its title when its field is set and is not its own name; title
    // separator 1 always, separator k (2 to 13) when the title of column
    // k+1 prints, each data separator with its title separator; each sum
    // with its expression, the totals band with the first; labels 1 to 3
    // with a caption.
    struct Arranged {
        std::array<bool, 14> cell{};
        std::array<bool, 13> separator{};
        std::array<bool, 5> sum{};
        std::array<bool, 4> sumLabel{};
        bool totals = false;
        bool expression = false;
    };
    Arranged arrange() const;

    // Builds the report over the rows (read from their first). Rows are
    // striped white and light yellow when the workstation option
    // "ImprimeAmarelo" is on, going on from where the template's last print
    // of the run left off.
    std::shared_ptr<report::BandedReport> PrImpGenerico01(db::Query& rows) const;

private:
    shell::HubContext& hub_;
};

} // namespace printing
