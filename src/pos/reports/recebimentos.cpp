// "Recebimento Detalhado no Caixa": one till's cash-book rows of a period
// grouped by payment form, each group with its subtotal, and the grand
// total. Entries and withdrawals count under the form they were made in.
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/print/pages.h"
#include "platform/ui/quietabort.h"
#include "pos/api/cashbook.h"
#include "pos/api/tillpanels.h"
#include "pos/reports/tillreports.h"
#include "printing/api/impgenerico02.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/menu/screens.h"
#include "shell/routines/conversions.h"
#include <QFile>
#include <QHash>
#include "shell/cfg.h"

using namespace Qt::StringLiterals;

namespace pos::internal {

// Copies one till's cash rows of a period into two work tables, a line per row in moviment and a
// total per payment form in movitot, and prints them as a master and detail report. The loop
// gathers the lines and the totals together in memory, and the inserts follow in batches once
// every row is read. The two tables are joined by the form's text in Descricao, so it has to be
// written alike in both. The function of the same name in the outer namespace only forwards here.
std::shared_ptr<report::BandedReport> receiptsDetail(shell::HubContext& hub, const TillReportOptions& o,
                                                     const ReportProgress& progressTo)
{
    const ReportSteps reportStep{progressTo};
    // The inserts below only add rows, so whatever an earlier report left in the work tables has
    // to go first or it would be printed again.
    hub.sql().ClearWorkTable(u"movitot"_s, u"Tmp"_s);
    hub.sql().ClearWorkTable(u"moviment"_s, u"Tmp"_s);
    db::Query cash;
    // Both ends of the period are included. The company is not part of this query; the loop
    // filters it, because an empty company means all of them.
    hub.sql().OpenOrStop(cash, hub.ZivaraRede, u"caixa"_s,
                         u"select * from caixa where NumeroCaixa="_s + db::quote(o.till) + u" and DataEmissao>="_s
                             + db::sqlDate(shell::ParseDateText(o.start)) + u" and DataEmissao<="_s
                             + db::sqlDate(shell::ParseDateText(o.end)) + u" and Operador="_s + db::quote(o.operatorName)
                             + u" order by recno"_s);
    // The forms in the order met, with their totals; each row's detail.
    QHash<QString, double> totals;
    QStringList forms;
    QStringList details;
    int n = 0;
    // In reportGauges a step of -1 leaves the stage bar alone. The row count goes first, since
    // that gauge holds progress to its current maximum.
    reportStep(-1, 0, cash.isOpen() ? cash.recordCount() : 0);
    if (cash.isOpen())
        for (cash.first(); !cash.eof(); cash.next()) {
            // Counted before the filters, so the gauge reaches the record count even when rows are
            // skipped.
            reportStep(-1, ++n);
            if ((!o.company.isEmpty() && cash.textOf(u"Empresa"_s) != o.company) || !tillMoneyRow(cash.textOf(u"Documento"_s)))
                continue;
            const QString kind = cash.textOf(u"FormaPagamento"_s);
            const CashEntry entry = cashEntryOf(kind);
            QString form, name, document = cash.textOf(u"Documento"_s);
            // A kind without an opening parenthesis is itself the payment form: a row of kind
            // DINHEIRO goes under DINHEIRO with its customer as the name. For a supply, a
            // withdrawal or change the form is taken from Vendedor instead, and the kind is
            // printed where the customer would stand.
            if (!kind.startsWith(u'(')) {
                form = kind;
                name = cash.textOf(u"Cliente"_s);
            } else if (entry == CashEntry::Supply || entry == CashEntry::Withdrawal || entry == CashEntry::Change) {
                form = cash.textOf(u"Vendedor"_s);
                name = kind;
                // These entries keep just the first eight characters of their document text.
                document = document.left(8);
            } else {
                continue;  // a goods exchange
            }
            const double value = cash.fieldByName(u"Valor"_s).asFloat();
            // Has to be tested before the addition below, which creates the key. QHash keeps no
            // order, so the list is what remembers the order the forms were met in.
            if (!totals.contains(form))
                forms << form;
            totals[form] += value;
            // The values follow the column list of the insert below: the name goes to Nome, the
            // document to Grupo and the amount to ValorSaida.
            details << u"("_s + db::quote(form) + u","_s + db::sqlDate(cash.fieldByName(u"DataEmissao"_s).asDate())
                           + u","_s + db::quote(name) + u","_s + db::quote(document) + u","_s + db::sqlNumber(value) + u","_s
                           + db::sqlNumber(cash.fieldByName(u"Desconto"_s).asFloat()) + u")"_s;
        }
    // Batches keep each statement to 400 rows: 950 rows go as 400, 400 and 150. With no rows the
    // loop never runs, so no insert is sent with an empty value list.
    for (qsizetype at = 0; at < details.size(); at += 400)
        hub.Tmp.execute(u"insert into moviment (Descricao,Data,Nome,Grupo,ValorSaida,Desconto) values "_s
                        + details.mid(at, 400).join(u','));
    QStringList masters;
    for (const QString& form : forms)
        masters << u"("_s + db::quote(form) + u","_s + db::sqlNumber(totals.value(form)) + u")"_s;
    // An insert with nothing after "values" would be invalid SQL, so a period without rows leaves
    // movitot empty.
    if (!masters.isEmpty())
        hub.Tmp.execute(u"insert into movitot (Descricao,ValorEntrada) values "_s + masters.join(u','));

    printing::TImpGenerico02 form(hub);
    const QString logo = shell::cfg::text(hub.settings, shell::cfg::LogoEmpresa);
    // A logo that is not configured, or whose file is gone, leaves the heading without a picture.
    if (!logo.isEmpty() && QFile::exists(logo))
        form.Imagem = QImage(logo);
    form.TituloPrincipal = u"Recebimento Detalhado no Caixa"_s;
    form.TituloTerciario = o.start + u"<= data <= "_s + o.end + u" Caixa="_s + o.till + u" Operador="_s + o.operatorName;
    form.MasterLabel = u"Forma"_s;
    form.MasterDb = u"Descricao"_s;
    form.DbSubTotal1 = u"ValorEntrada"_s;
    const QString currency = shell::cfg::text(hub.settings, shell::cfg::GlobalMoeda).isEmpty() ? u"R$"_s : shell::cfg::text(hub.settings, shell::cfg::GlobalMoeda);
    using report::Align;
    using report::Format;
    // The two numbers are width and left edge: the value column is 90 wide at 650, and the grand
    // total below repeats both so that it stands under that column.
    form.Col[0] = {u"Data"_s, u"Data"_s, 80, 4};
    form.Col[1] = {u"Cliente"_s, u"Nome"_s, 330, 82};
    form.Col[2] = {u"Documento"_s, u"Grupo"_s, 100, 430, Align::Center};
    form.Col[3] = {u"Desconto"_s, u"Desconto"_s, 60, 560, Align::Right, Format::Number};
    form.Col[4] = {u"Valor "_s + currency, u"ValorSaida"_s, 90, 650, Align::Right, Format::Number, 10};
    form.SomaLabel[0] = u"Total Geral:"_s;
    form.SomaLabelLeft = 560;
    // The grand total closes the value column, as the subtotals do.
    form.Soma1 = u"ValorSaida"_s;
    form.Soma1Left = 650;
    form.Soma1Width = 90;
    db::Query master;
    db::Query detail;
    // The groups are printed in the order of their names, whatever order the rows brought them in.
    hub.sql().OpenQueryRetrying(master, hub.Tmp, u"select * from movitot order by descricao"_s, false);
    // The callback reopens the detail query for the master row it is given, picking the lines by
    // the form's text and ordering them by document, then by entry.
    return form.PrImpGenerico(master, detail, [&hub, &detail](db::Query& m) {
        hub.sql().OpenQueryRetrying(detail, hub.Tmp,
                                    u"select * from moviment where Descricao="_s + db::quote(m.textOf(u"Descricao"_s))
                                        + u" order by Grupo,Recno"_s,
                                    false);
    });
}

} // namespace pos::internal

namespace pos {

std::shared_ptr<report::BandedReport> receiptsDetail(shell::HubContext& hub, const TillReportOptions& options,
                                                     const ReportProgress& progress)
{
    return internal::receiptsDetail(hub, options, progress);
}

} // namespace pos
