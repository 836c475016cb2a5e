/*
 * Holds the small helpers the stock reports share: narrowing conditions, reading the centre's
 * boxes, counting months, opening ordered datasets and previewing a form. Widgets are looked up by
 * object name at each call and nothing is cached, so a name that matches no widget reads as empty
 * or unchecked instead of failing. registerStockAnalysisReports ties the routine names to the
 * functions behind them.
 */
#include "reports/stock/stockanalysis.h"
#include "reports/centre/output.h"
#include "platform/db/query.h"
#include "printing/printing_api.h"
#include "reports/finance/financeforms.h"
#include "reports/centre/menurelatorio.h"
#include "reports/centre/relarquivos.h"
#include "shell/cfg.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"
#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>

using namespace Qt::StringLiterals;

namespace reports::internal {

// Only an empty or blank text gets the where keyword. Otherwise the condition is joined bare, so
// an or on either side must already be in brackets: a=1 or b=2 narrowed by c=3 would be read as
// a=1 or (b=2 and c=3).
QString whereAlso(const QString& where, const QString& condition)
{
    if (where.trimmed().isEmpty())
        return u" where "_s + condition;
    return where + u" and "_s + condition;
}

bool networkTableExists(shell::HubContext& hub, const QString& table)
{
    return hub.sql().TableExists(hub.ZivaraRede, u"select * from "_s + table + u" limit 0,0"_s);
}

QStringList checkedItemsOf(const TMenuRelatorio& centre, const QString& list)
{
    QStringList out;
    if (const auto* w = centre.findChild<QListWidget*>(list))
        for (int i = 0; i < w->count(); ++i)
            if (w->item(i)->checkState() == Qt::Checked)
                out << w->item(i)->text();
    return out;
}

QString boxText(const TMenuRelatorio& centre, const QString& name)
{
    if (const auto* combo = centre.findChild<QComboBox*>(name))
        return combo->currentText().trimmed();
    if (const auto* edit = centre.findChild<QLineEdit*>(name))
        return edit->text().trimmed();
    return {};
}

// The cast comes before the rounding because a binary fraction can lie just under the half cent:
// 1.005 is held as 1.00499..., which the cast turns into 1.00500000 and the rounding into 1.01.
QString centsOf(const QString& amount) { return u"round(cast("_s + amount + u" as decimal(30,8)),2)"_s; }

double boxAmount(const TMenuRelatorio& centre, const QString& name, const QString& label)
{
    return shell::ValidTypedAmount(boxText(centre, name), label, centre.findChild<QLineEdit*>(name), true);
}

bool isChecked(const TMenuRelatorio& centre, const QString& name)
{
    const auto* b = centre.findChild<QAbstractButton*>(name);
    return b && b->isChecked();
}

int periodMonths(const QDate& start, const QDate& end)
{
    // An invalid bound gives 0, the value for which the averages answer 0 instead of dividing.
    if (!start.isValid() || !end.isValid())
        return 0;
    return int(shell::ParseIntegerText(shell::CountMonthsBetween(start, end)));
}

void openDatasetOrdered(TMenuRelatorio& centre, const QString& dataset, const QString& order)
{
    TRelArquivos& data = centre.data();
    db::Query* rows = data.dataset(dataset);
    // A name without a dataset ends here quietly: no query is opened and nothing is reported.
    if (!rows)
        return;
    centre.hub().sql().OpenQueryRetrying(*rows, centre.hub().ZivaraRede,
                                         data.sqlOf(dataset, order),
                                         true);
}

QDate workingDate(shell::HubContext& hub)
{
    const QDate d = shell::ParseDateText(shell::cfg::get(hub.settings, shell::cfg::DataDisplay));
    // An empty or unreadable setting falls back to the computer's own date, so callers get a valid
    // one.
    return d.isValid() ? d : QDate::currentDate();
}

bool stockFormShading(shell::HubContext& hub)
{
    return shadingPrints(shell::cfg::isOn(hub, shell::cfg::localOption::ImprimeAmarelo), false);
}

void previewStockForm(TMenuRelatorio& centre, LineForm& form, const QString& subtitle)
{
    shell::HubContext& hub = centre.hub();
    // The texts are set before build() makes the report from the form.
    form.subtitle = subtitle;
    form.company = shell::cfg::get(hub.settings, shell::cfg::NomeEmpresa);
    centre.lastGeneric = form.build();
    showReport(&centre, centre.lastGeneric, u"V"_s, &hub);
}

void registerStockAnalysisReports()
{
    using C = TMenuRelatorio;
    // All routines are registered under one signature; only the two movement reports use the text
    // argument, as party and as grouping, and the others drop it.
    C::registerRoutine(u"RelMovimentoFornecedor"_s, [](C& c, const QString& a) { RelMovimentoFornecedor(c, a); });
    C::registerRoutine(u"RelMovimentoProdutoCliente"_s, [](C& c, const QString& a) { RelMovimentoProdutoCliente(c, a); });
    C::registerRoutine(u"RelClienteNaoCompra"_s, [](C& c, const QString&) { RelClienteNaoCompra(c); });
    C::registerRoutine(u"RelClienteNaoCompraVendedor"_s, [](C& c, const QString&) { RelClienteNaoCompraVendedor(c); });
    C::registerRoutine(u"RelClienteUltimaCompra"_s, [](C& c, const QString&) { RelClienteUltimaCompra(c); });
    C::registerRoutine(u"RelClienteUltimaCompraReposicao"_s,
                       [](C& c, const QString&) { RelClienteUltimaCompraReposicao(c); });
    C::registerRoutine(u"RelGiro"_s, [](C& c, const QString&) { RelGiro(c); });
    C::registerRoutine(u"RelGiroCliente"_s, [](C& c, const QString&) { RelGiroCliente(c); });
    C::registerRoutine(u"RelSugestaoCompraSintetico"_s, [](C& c, const QString&) { RelSugestaoCompraSintetico(c); });
    C::registerRoutine(u"RelSugestaoCompraAnalitico"_s, [](C& c, const QString&) { RelSugestaoCompraAnalitico(c); });
    C::registerRoutine(u"RelCurvaAbcClienteValor"_s, [](C& c, const QString&) { RelCurvaAbcClienteValor(c); });
    C::registerRoutine(u"RelCurvaAbcClientePercentual"_s, [](C& c, const QString&) { RelCurvaAbcClientePercentual(c); });
    C::registerRoutine(u"RelCurvaAbcProduto"_s, [](C& c, const QString&) { RelCurvaAbcProduto(c); });
    C::registerRoutine(u"RelLucroVenda"_s, [](C& c, const QString&) { RelLucroVenda(c); });
}

} // namespace reports::internal
