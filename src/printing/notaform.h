#pragma once
// What the simple notes build their reports with.
#include "printing/api/notacoluna.h"
#include <QStringList>
#include <memory>

namespace db {
class Query;
}
namespace shell {
class HubContext;
}

namespace printing::internal {

// A fixed text of a band, in millimetres.
report::BandField notaTexto(const QString& name, const QString& value, double left, double top, double width);
// The visible columns: their titles on the page child at `top`, their
// values on the detail band of `height`; places are scaled by `scale`.
void notaColunas(report::BandedReport& r, const std::vector<NotaColuna>& colunas, double scale, double top, double height);
// A note's heading: the company's name, then its two texts each on a line
// of its own, the logo and the decimals of money.
std::shared_ptr<report::BandedReport> notaCabecalho(const QString& empresa, const QString& mensagem, const QString& dados,
                                                    const QImage& imagem, int decimals);
// A note's heading with the company's two texts on one line under its name
// and the note's own title (`terceiro`) under them.
std::shared_ptr<report::BandedReport> notaCabecalhoJunto(const QString& empresa, const QString& primeiro, const QString& segundo,
                                                         const QString& terceiro, const QImage& imagem, int decimals);

// A note's footer (the summary band), filled line under line from the top.
struct NotaRodape {
    std::vector<report::BandField>& fields;
    double line;
    double top = 1;

    // A text on the current line.
    void texto(const QString& name, const QString& value, double left, double width);
    void proxima() { top += line; }
    // A line of its own: the caption at `left`, its amount right-aligned
    // beside it.
    void total(const QString& name, const QString& label, const QString& value, double left = 110, double labelWidth = 50,
               double valueWidth = 30);
    // The item count and the blank for the volumes of a document's note.
    void itensVolumes(const QString& quantity);
    // Who answers for the document (the salesman) and the customer.
    void responsavel(const QString& sellerName, const QString& seller, const QString& customerName, const QString& customer);
    // The line of the receipt date and the customer's acceptance.
    void vistoAceite();
    // The memo lines, each on a line of its own named `prefix` and its index.
    void memo(const QString& prefix, const QStringList& lines, double width);
};

// The shop's logo (kept when none is set), name and two address lines from
// the settings.
void notaEmpresa(shell::HubContext& hub, QImage& logo, QString& name, QString& message, QString& data);
// Reads the item rows (none when not bound).
void notaLinhas(report::BandedReport& r, db::Query* rows);

} // namespace printing::internal
