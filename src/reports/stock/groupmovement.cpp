/*
 * Sums the movement lines of the filtered period by product group and subgroup and prints them as
 * receipts against expenses. The lines of several item tables are first gathered in one line table
 * of the run, then regrouped through the stock register, and two totals tables are filled from
 * there. The report step creates those totals tables, runs the filter, has them filled, and walks
 * them to lay out one band per group with its subgroups. The grand totals come from the same group
 * table as the bands, so the two agree.
 */
#include "reports/stock/groupmovement.h"
#include "reports/centre/output.h"
#include "data/documentkinds.h"
#include "data/posting.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/report/bandedreport.h"
#include "printing/printing_api.h"
#include "reports/finance/financeforms.h"
#include "reports/centre/menurelatorio.h"
#include "reports/stock/productmovement.h"
#include "reports/stock/salesreports.h"
#include "reports/centre/relarquivos.h"
#include "reports/centre/runtables.h"
#include "shell/cfg.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"

using namespace Qt::StringLiterals;

namespace reports::internal {

// Only inserts into `totpri` and `custos`, so both must have been created in the run before the
// call. When the line table cannot be made it returns early, and the two tables stay without rows
// from this run.
void fillGroupMovement(shell::HubContext& hub, RunTables& run, const QString& filtroDetalhe)
{
    const QString lines = createLineTable(hub, run, u"linhasgrupo"_s,
                                          u"cast(null as char(1)) as tipo,cast(null as char(11)) as codigo,"
                                          u"cast(null as char(15)) as empresa,cast(null as double) as total,"
                                          u"cast(null as char(40)) as grupo,cast(null as char(40)) as subgrupo"_s);
    if (lines.isEmpty())
        return;
    // These tables share the columns the insert below reads. One that the database does not have
    // is passed over, so an installation without it still gets the report from the others.
    for (const char* t : {"dethst", "osdethst", "vendadet", "osdet", "produtos", "prodthst"}) {
        const QString detail = QString::fromLatin1(t);
        if (!hub.sql().TableExists(hub.ZivaraRede, u"select * from "_s + detail + u" limit 0,0"_s))
            continue;
        // The seller goes into both group columns as a provisional value, which the update after
        // the loop replaces for products the register knows. With an empty condition the whole
        // table is taken.
        hub.sql().ExecNetworkSql(u"insert into "_s + lines
                                 + u" (tipo,codigo,empresa,total,grupo,subgrupo) select tipo,codigo,empresa,total,"
                                   u"vendedor,vendedor from "_s
                                 + detail + (filtroDetalhe.trimmed().isEmpty() ? QString() : u" where "_s + filtroDetalhe));
    }
    // An inner join on product and company, so a line without a match is not touched and keeps its
    // seller as group and subgroup. A match copies whatever the register has, even a null group,
    // which the totals then count under ''.
    hub.sql().ExecNetworkSql(u"update "_s + lines
                             + u" l join estoque e on l.codigo=e.codigo and l.empresa=e.empresa set l.grupo=e.grupo,"
                               u"l.subgrupo=e.subgrupo"_s);
    // Purchases, internal entries and returns to suppliers are the expenses;
    // every other kind is a receipt, a sale given back (a customer's return,
    // a consignment's) taking off what its sale brought.
    using K = data::MovementKind;
    const QString expense = data::kindIn({K::Compra, K::EntradaInterno, K::DevolucaoFornecedor});
    const QString returned = data::kindIn({K::DevolucaoCliente, K::DevolucaoConsignada});
    // Returns are tested first because they would also pass the "not an expense" test and be added
    // instead of taken off. With a sale of 100, a customer's return of 20 and a purchase of 50 in
    // a group, receipts are 100 - 20 = 80 and expenses 50. Neither case has an else, so a group
    // with no line of one side gets null there, not 0.
    const QString receipts = u"sum(case when "_s + returned + u" then -total when not "_s + expense + u" then total end)"_s;
    const QString expenses = u"sum(case when "_s + expense + u" then total end)"_s;
    // ValorPrevisto carries the receipts and ValorReal the expenses, here and in `custos`; the
    // report reads them back by those names. The coalesce puts null and empty groups in one row.
    hub.sql().ExecNetworkSql(u"insert into "_s + run.table(u"totpri"_s)
                             + u" (CustoPrincipal,ValorPrevisto,ValorReal) select coalesce(grupo,''),"_s + receipts + u","_s
                             + expenses + u" from "_s + lines + u" group by coalesce(grupo,'')"_s);
    hub.sql().ExecNetworkSql(u"insert into "_s + run.table(u"custos"_s)
                             + u" (CustoPrincipal,CustoSecundario,ValorPrevisto,ValorReal) select coalesce(grupo,''),"
                               u"coalesce(subgrupo,''),"_s
                             + receipts + u","_s + expenses + u" from "_s + lines
                             + u" group by coalesce(grupo,''),coalesce(subgrupo,'')"_s);
}

void MovimentoGrupo(TMenuRelatorio& centre)
{
    shell::HubContext& hub = centre.hub();
    centre.MudaTitulo(u"Gerando Movimentação por Grupo"_s);
    centre.setSteps(0, 4);
    // Both tables have to exist before fillGroupMovement inserts into them, and the filter has to
    // run before its filtroDetalhe is handed over.
    centre.run().create(u"totpri"_s);
    centre.run().create(u"custos"_s);
    centre.FiltroEstoque(u"nao abrir"_s, {});
    centre.MudaTitulo(u"Gerando Movimentação por Grupo - [ Totalizando ]"_s);
    fillGroupMovement(hub, centre.run(), centre.filter().filtroDetalhe);
    centre.setSteps(3, 4);
    // Summed before the bands are laid out, over all the group rows, for the closing line and its
    // balance.
    const double receitas = networkSum(hub, centre.run().table(u"totpri"_s), u"valorprevisto"_s);
    const double despesas = networkSum(hub, centre.run().table(u"totpri"_s), u"valorreal"_s);
    TRelArquivos& data = centre.data();
    data.open(u"TotPri"_s);
    if (db::Query* rows = data.dataset(u"TotPri"_s))
        rows->open(data.sqlOf(u"TotPri"_s, u"CustoPrincipal"_s));
    data.open(u"Custos"_s);

    // One band per group with its subgroups, the grand totals at the end.
    LineForm f;
    f.title = u"Movimentação por Grupo"_s;
    f.subtitle = centre.filter().textoFiltro;
    f.company = shell::cfg::get(hub.settings, shell::cfg::NomeEmpresa);
    // A setting that does not read as a whole number gives two decimals.
    bool ok = false;
    int places = shell::cfg::text(hub.settings, shell::cfg::Decimais).toInt(&ok);
    places = ok ? places : 2;
    const auto money = [places](double v) { return u"R$ "_s + report::BandedReport::formatNumber(v, places); };
    const auto amount = [places](double v) { return report::BandedReport::formatNumber(v, places); };
    const bool shading = shadingPrints(shell::cfg::isOn(hub, shell::cfg::localOption::ImprimeAmarelo), false);
    db::Query* totpri = data.dataset(u"TotPri"_s);
    db::Query* custos = data.dataset(u"Custos"_s);
    for (totpri->first(); totpri->isOpen() && !totpri->eof(); totpri->next()) {
        const QString grupo = totpri->textOf(u"CustoPrincipal"_s);
        f.beginGroup(u"Grupo"_s, grupo);
        FormLine head;
        head.fields = {LineForm::text(u"Receitas"_s, 120, 30, 0, true), LineForm::text(u"Despesas"_s, 150, 30, 0, true)};
        f.add(head);
        // The loop below has no group test of its own: it prints whatever rows Custos holds after
        // this call. The call therefore has to come after TotPri has moved to its next row and
        // before Custos is walked.
        data.RelacaoImpressao(u"TotPri"_s);
        for (custos->first(); custos->isOpen() && !custos->eof(); custos->next()) {
            FormLine c;
            c.fields = {LineForm::text(custos->textOf(u"CustoSecundario"_s), 8, 100),
                        LineForm::text(amount(custos->numberOf(u"ValorPrevisto"_s)), 120, 24, 0, false, report::Align::Right),
                        LineForm::text(amount(custos->numberOf(u"ValorReal"_s)), 150, 24, 0, false, report::Align::Right)};
            f.add(c);
        }
        FormLine foot;
        foot.fields = {LineForm::text(u"TOTAL"_s, 0, 14, 0, true), LineForm::text(grupo, 14, 100, 0, true),
                       LineForm::text(amount(totpri->numberOf(u"ValorPrevisto"_s)), 120, 24, 0, true, report::Align::Right),
                       LineForm::text(amount(totpri->numberOf(u"ValorReal"_s)), 150, 24, 0, true, report::Align::Right)};
        foot.background = shading ? kShadeYellow : QColor(Qt::white);
        f.add(foot);
    }
    f.summary.height = 9;
    f.summary.fields = {LineForm::text(u"Total Geral == >"_s, 0, 40, 0, true),
                        LineForm::text(u"Receitas"_s, 44, 40, 0, true), LineForm::text(money(receitas), 44, 40, 4.5, true),
                        LineForm::text(u"Despesas"_s, 90, 40, 0, true), LineForm::text(money(despesas), 90, 40, 4.5, true),
                        LineForm::text(u"Saldo"_s, 136, 40, 0, true),
                        LineForm::text(money(receitas - despesas), 136, 40, 4.5, true, report::Align::Left,
                                       u"SaldoPrevisto"_s)};
    // The balance in the summary is receipts less expenses, so it goes negative when the expenses
    // are larger: 80 against 130 prints as -50.
    centre.DuracaoRelatorio();
    auto report = f.build(hub.ZivaraRede);
    centre.lastGeneric = report;
    showReport(&centre, report, u"V"_s, &hub);
    centre.Restaurar();
}

} // namespace reports::internal
