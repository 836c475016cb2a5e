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
#include <QString>
#include <memory>
#include <vector>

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
LineForm movimentacaoAnalitica(TRelArquivos& data, db::Connection& connection, bool shading);
LineForm sangriaAnalitica(TRelArquivos& data, bool shading);
LineForm principalSecundarioSintetico(TRelArquivos& data, bool shading);
LineForm clienteFornecedor(TRelArquivos& data, bool shading);
LineForm faixaDataAnalitico(TRelArquivos& data, bool shading);
LineForm analiseGiro(TRelArquivos& data, bool shading);
// Shades the other way round: its bands whiten while "ImprimeAmarelo" is on.
LineForm principalSecundarioAnalitico(TRelArquivos& data, bool imprimeAmarelo);
LineForm comissaoAnalitico(TRelArquivos& data, bool shading, const QString& currencySymbol);

} // namespace reports::internal
