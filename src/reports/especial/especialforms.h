#pragma once
// The three forms of the second engine: the fiscal inventory, the price
// update listing and the fiscal register book. Each is laid out over its
// work table's rows and shown through the second preview.
#include "platform/report/bandedreport.h"
#include <QImage>
#include <QString>
#include <functional>
#include <memory>

class QWidget;

namespace db {
class Query;
}
namespace shell {
class HubContext;
}

namespace reports::internal {

struct SecondFormHeader {
    QImage logo;
    QString version;   // "Versão:" (empty leaves it as designed)
};

// "Inventário Fiscal": code, description, unit, quantity, unit cost and
// total, and "Total:" with the sum of the totals. Shaded rows go on over
// the program's run from where the last inventory left them.
std::shared_ptr<report::BandedReport> inventarioFiscal(db::Query& rows, const SecondFormHeader& header, bool shaded);

// "Relátorio de Atualização de Preços": a band per purchase document
// (`documents`, the Sangria rows) with its products (`products`, the
// Moviment rows `openProducts` puts on each document) on two lines each.
std::shared_ptr<report::BandedReport> relAtualizaPreco(
    db::Query& documents, db::Query& products, const std::function<void(const db::Query&, db::Query&)>& openProducts,
    const QString& company, const SecondFormHeader& header);

// The fiscal register book: a line per movement row and the totals.
struct LivroFiscalHeader {
    QString title = QStringLiteral("Livro de Registro de Saídas");
    QString company, stateRegistration = QStringLiteral("ISENTO"), cnpj, start, end;
    QImage logo;
};
std::shared_ptr<report::BandedReport> livroFiscal(db::Query& rows, const LivroFiscalHeader& header);

// Shows a form in the second preview.
void previewSecondForm(QWidget* owner, std::shared_ptr<report::BandedReport> form, shell::HubContext& hub);

} // namespace reports::internal
