#pragma once
// The pending-orders search's listings: one line per order, the same with
// each order's free observation, and the analytic listing with each
// order's vehicle, complaint, opinion and items. Each covers exactly the
// search's rows, in its order, under its filter description.
#include <QString>
#include <QStringList>
#include <memory>

class QPushButton;
class QWidget;

namespace db {
class Query;
}
namespace report {
class BandedReport;
}
namespace shell {
class HubContext;
}

namespace workshop::internal {

class TOficinaPendente;

namespace listagem {
inline const QString Sintetica = QStringLiteral("Listagem Sintética");
inline const QString Analitica = QStringLiteral("Listagem Analítica");
inline const QString Observacao = QStringLiteral("Listagem com Observação Livre");
} // namespace listagem

// The listing of the rows of `os` (walked without the search following
// them, and put back on the row it was on). `legendas`: the captions of
// plate, model, chassis, make, year and colour.
std::shared_ptr<report::BandedReport> ListagemOficina(shell::HubContext& hub, db::Query& os, const QString& tipo,
                                                      const QString& descricao, const QStringList& legendas);

// The search's "Preview" button and its print panel.
QPushButton* criaPainelListagens(shell::HubContext& hub, TOficinaPendente& busca, const QStringList& legendas);

} // namespace workshop::internal
