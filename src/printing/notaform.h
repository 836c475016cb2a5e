#pragma once
// What the simple notes build their reports with.
#include "printing/api/notacoluna.h"
#include <memory>

namespace db {
class Query;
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
// Reads the item rows (none when not bound).
void notaLinhas(report::BandedReport& r, db::Query* rows);

} // namespace printing::internal
