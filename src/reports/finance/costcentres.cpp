/*
 * Adds up ledger rows by cost centre and by account, and by master centre when asked, then prints
 * one of three reports. The rows are read once into memory, totalled there, and the balances
 * written to work tables of the run, from which the form's datasets are opened. The grand totals
 * skip the tables and are placed straight into the form's summary. Grouping and tables share the
 * key built by principalSecundarioKey, so a change to it reaches both. Tables must be filled
 * before their datasets open, and the datasets stay open until the report has been shown.
 */
#include "reports/finance/costcentres.h"
#include "reports/finance/financereports.h"
#include "data/ledger.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/report/bandedreport.h"
#include "reports/finance/financeforms.h"
#include "reports/finance/financetab.h"
#include "reports/centre/menurelatorio.h"
#include "reports/centre/output.h"
#include "reports/centre/relarquivos.h"
#include "reports/centre/runtables.h"
#include "shell/cfg.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include <map>

using namespace Qt::StringLiterals;

namespace reports::internal {

namespace {

// The width of the result centre's column in the work tables.
constexpr int kCentreWidth = 30;

// The vector keeps the balances in the order their keys first appear, and the map remembers where
// each one is: keys A, B, A give positions 0, 1, 0. The reference returned holds only until
// another balance is added to the same vector.
template <class Row>
Row& balanceOf(std::vector<Row>& rows, std::map<QString, size_t>& index, const QString& key)
{
    // The size before the insertion is the position the new row will take. For a known key
    // try_emplace changes nothing and returns the stored position.
    auto [it, added] = index.try_emplace(key, rows.size());
    if (added)
        rows.emplace_back();
    return rows[it->second];
}

} // namespace

QString principalSecundarioKey(const QString& principal, const QString& secundario)
{
    // Names are blank-filled to 30 characters, and longer ones cut there, so the second part
    // starts at a fixed place. Without the filling, "AB" with "C" and "A" with "BC" would give the
    // same key. Centres alike in their first 30 characters do share one.
    return principal.leftJustified(kCentreWidth, u' ', true) + secundario;
}

// Keeps two kinds of figures in one pass: grand totals of entries and exits chosen by the type of
// the row, and signed balances for each centre and account. Exits are subtracted in both, so they
// show as negative amounts.
CostCentreTotals costCentreTotals(const std::vector<LedgerRow>& rows, CostCentreKind kind,
                                  const QHash<QString, QString>& masterOf)
{
    CostCentreTotals t;
    std::map<QString, size_t> centres, accounts, masters;
    for (size_t i = 0; i < rows.size(); ++i) {
        const LedgerRow& r = rows[i];
        const double effective = finrep::effectiveAmount(r);
        // The synthetic report takes the planned amount as recorded; the other two take the
        // effective amount in its place.
        const double a = kind == CostCentreKind::Synthetic ? r.previsto : effective;
        // Types 1, 5 and 2 add to the planned totals only; 3, 6 and 4 add to the realised ones
        // too. A type 3 row planned at 120 with an effective 100 gives the synthetic report -120
        // planned and -100 realised, and the analytic one -100 for both. A row of another type
        // adds to none of these totals but still enters the balances below.
        if (r.tipo == u"1"_s || r.tipo == u"5"_s) {
            t.saidaPrevista -= a;
        } else if (r.tipo == u"2"_s) {
            t.entradaPrevista += a;
        } else if (r.tipo == u"3"_s || r.tipo == u"6"_s) {
            t.saidaPrevista -= a;
            t.saidaReal -= effective;
        } else if (r.tipo == u"4"_s) {
            t.entradaPrevista += a;
            t.entradaReal += effective;
        }
        const double sign = data::ledger::isExpense(r.tipo) ? -1 : 1;
        const double previsto = sign * a, real = sign * r.real;
        // The detail keeps the position of the row rather than a copy, so it can only be read
        // beside the same rows in the same order.
        if (kind == CostCentreKind::Analytic)
            t.details.push_back({int(i), sign * effective, real});

        CentreBalance& c = balanceOf(t.centres, centres, r.principal);
        c.name = r.principal;
        // Must be set before the master balance is looked up, as it is the key. Centres without an
        // entry in masterOf get an empty master and are gathered under that empty name.
        if (kind == CostCentreKind::Master)
            c.master = masterOf.value(r.principal).trimmed();
        c.previsto += previsto;
        c.real += real;
        if (kind == CostCentreKind::Master) {
            // Masters live in a vector of their own, so adding one here leaves the reference c
            // valid.
            CentreBalance& m = balanceOf(t.masters, masters, c.master);
            m.name = c.master;
            m.previsto += previsto;
            m.real += real;
        }
        AccountBalance& acc = balanceOf(t.accounts, accounts, principalSecundarioKey(r.principal, r.secundario));
        acc.principal = r.principal;
        acc.secundario = r.secundario;
        acc.previsto += previsto;
        acc.real += real;
    }
    return t;
}

namespace {

QString moneyLabel(double v, int decimals)
{
    return u"R$ "_s + report::BandedReport::formatNumber(v, decimals);
}

// Puts an amount beside the summary caption `caption` (the n-th of that
// text), or under it; nothing when the form has no such caption.
void putAfter(FormLine& summary, const QString& caption, int nth, const QString& text, bool under = false)
{
    for (size_t i = 0; i < summary.fields.size(); ++i) {
        // A copy, because push_back may move the fields in memory and a reference would then
        // dangle.
        const report::BandField f = summary.fields[i];
        // nth goes down only when the caption matches, so 0 takes the first match and 1 the
        // second.
        if (f.text != caption || nth-- > 0)
            continue;
        // Beside a caption at 44 with width 44, the amount starts at 58, is 28 wide and ends at
        // 86, short of the next caption. Under a caption it keeps the same left and goes 4.5
        // lower.
        summary.fields.push_back(under ? LineForm::text(text, f.left, f.width - 4, f.top + 4.5, true, report::Align::Right)
                                       : LineForm::text(text, f.left + 14, f.width - 16, f.top, true, report::Align::Right));
        return;
    }
}

} // namespace

// An unknown routine returns false before anything is touched, so the caller can offer it
// elsewhere. Otherwise the order is fixed: filter, read, total, fill the tables, open the
// datasets, build and show.
bool runCostCentreReport(shell::HubContext& hub, TMenuRelatorio& centre, FinanceTab& tab, const QString& routine)
{
    CostCentreKind kind;
    QString caption;
    if (routine == u"CprPrincipalSecundarioSintetico"_s) {
        kind = CostCentreKind::Synthetic;
        caption = u"Principal x Secundário Sintético"_s;
    } else if (routine == u"CprPrincipalSecundarioAnalitico"_s) {
        kind = CostCentreKind::Analytic;
        caption = u"Principal x Secundário Analítico"_s;
    } else if (routine == u"RelMasterPrincipalSecundario"_s) {
        kind = CostCentreKind::Master;
        caption = u"Master x Principal x Secundário"_s;
    } else {
        return false;
    }
    using namespace finrep;
    centre.MudaTitulo(caption);
    tab.FiltroRecPag(data::ledger::Distributor);
    TRelArquivos& data = centre.data();
    // The rows are taken into memory before RecPag is closed; the details point back into this
    // vector, so it must stay unchanged until the tables are filled.
    const std::vector<LedgerRow> rows = ledgerRowsOf(data.dataset(u"RecPag"_s));
    closeDatasets(data, {u"RecPag"_s});

    QHash<QString, QString> masterOf;
    if (kind == CostCentreKind::Master) {
        db::Query q(&hub.ZivaraRede);
        hub.sql().OpenOrStop(q, hub.ZivaraRede, u"ccustop"_s, u"select Descricao,Master from ccustop"_s);
        // Names are trimmed to serve as keys; when two centres have the same name, the last one
        // read gives the master.
        for (q.first(); !q.eof(); q.next())
                masterOf.insert(q.textOf(u"Descricao"_s).trimmed(), q.textOf(u"Master"_s));
    }
    const CostCentreTotals t = costCentreTotals(rows, kind, masterOf);

    RunTables& run = centre.run();
    const QString totpri = run.create(u"totpri"_s), custos = run.create(u"custos"_s);
    QStringList lines;
    // The master stays empty in this column except in the master report, the only one that fills
    // it.
    for (const CentreBalance& c : t.centres)
        lines << u"("_s + db::quote(c.name) + u","_s + sqlNumber(c.previsto) + u","_s + sqlNumber(c.real) + u","_s
                     + db::quote(c.master) + u")"_s;
    insertRows(hub, totpri, u"CustoPrincipal,ValorPrevisto,ValorReal,Master"_s, lines);
    lines.clear();
    for (const AccountBalance& a : t.accounts)
        lines << u"("_s + db::quote(principalSecundarioKey(a.principal, a.secundario)) + u","_s + db::quote(a.principal)
                     + u","_s + db::quote(a.secundario) + u","_s + sqlNumber(a.previsto) + u","_s + sqlNumber(a.real)
                     + u")"_s;
    insertRows(hub, custos, u"PrincipalSecundario,CustoPrincipal,CustoSecundario,ValorPrevisto,ValorReal"_s, lines);
    if (kind == CostCentreKind::Analytic) {
        const QString recetmp = run.create(u"recetmp"_s);
        lines.clear();
        // Texts and dates come from the ledger row, the signed amounts from the detail. The values
        // must follow the order of the column list given to insertRows below.
        for (const CentreDetail& d : t.details) {
            const LedgerRow& r = rows[size_t(d.row)];
            lines << u"("_s + db::quote(r.secundario) + u","_s + db::quote(r.principal) + u","_s
                         + db::quote(principalSecundarioKey(r.principal, r.secundario)) + u","_s + db::quote(r.historico)
                         + u","_s + db::quote(r.forma) + u","_s + db::quote(r.documento) + u","_s + sqlDate(r.emission)
                         + u","_s + sqlDate(r.paid) + u","_s + db::quote(r.cliente) + u","_s + sqlDate(r.due) + u","_s
                         + sqlNumber(d.previsto) + u","_s + sqlNumber(d.real) + u","_s + db::quote(r.conta) + u","_s
                         + db::quote(r.numeroDocumento) + u","_s + db::quote(r.tipoLancamento) + u")"_s;
        }
        insertRows(hub, recetmp,
                   u"CustoSecundario,CustoPrincipal,PrincipalSecundario,historico,FormaPagamento,Documento,DataDocumento,"
                   u"DataPagamento,Cliente,DataVencimento,ValorPrevisto,ValorReal,ClienteConta,NumeroDocumento,"
                   u"TipoLancamento"_s,
                   lines);
    }
    if (kind == CostCentreKind::Master) {
        const QString master = run.create(u"master"_s);
        lines.clear();
        for (const CentreBalance& m : t.masters)
            lines << u"("_s + db::quote(m.name) + u","_s + sqlNumber(m.previsto) + u","_s + sqlNumber(m.real) + u")"_s;
        insertRows(hub, master, u"Master,ValorPrevisto,ValorReal"_s, lines);
        data.dataset(u"Master"_s)->open(data.sqlOf(u"Master"_s));
    } else {
        data.dataset(u"TotPri"_s)->open(data.sqlOf(u"TotPri"_s, u"CustoPrincipal"_s));
    }
    centre.DuracaoRelatorio();

    const bool amarelo = shell::cfg::isOn(hub, shell::cfg::localOption::ImprimeAmarelo);
    LineForm f = kind == CostCentreKind::Synthetic ? principalSecundarioSintetico(data, amarelo)
                 : kind == CostCentreKind::Analytic ? principalSecundarioAnalitico(data, amarelo)
                                                    : masterPrincipalSecundario(data, amarelo);
    const int decimals = shell::cfg::get(hub.settings, shell::cfg::Decimais);
    // When nothing was paid or received, both realised totals are 0 and their figures are left out
    // of the summary.
    const bool realised = t.entradaReal != 0 || t.saidaReal != 0;
    auto label = [&](double v) { return moneyLabel(v, decimals); };
    if (kind == CostCentreKind::Master) {
        // Makes room for the amounts, which go under their captions in this form.
        f.summary.height = 11;
        putAfter(f.summary, u"Entrada Prevista:"_s, 0, label(t.entradaPrevista), true);
        putAfter(f.summary, u"Saída Prevista:"_s, 0, label(t.saidaPrevista), true);
        if (realised) {
            putAfter(f.summary, u"Entrada Realizado:"_s, 0, label(t.entradaReal), true);
            putAfter(f.summary, u"Saída Real:"_s, 0, label(t.saidaReal), true);
        }
    } else {
        // These captions have to be added before the amounts are placed: the realised figures look
        // for the second "Entrada:", "Saída:" and "Saldo:", and putAfter writes nothing when there
        // is no second one.
        if (kind == CostCentreKind::Analytic && realised)
            for (const auto& [text, left] : {std::pair{u"Total Geral Realizado - "_s, 0.0}, {u"Entrada:"_s, 44.0},
                                             {u"Saída:"_s, 90.0}, {u"Saldo:"_s, 136.0}})
                f.summary.fields.push_back(LineForm::text(text, left, 44, 5, true));
        putAfter(f.summary, u"Entrada:"_s, 0, label(t.entradaPrevista));
        putAfter(f.summary, u"Saída:"_s, 0, label(t.saidaPrevista));
        putAfter(f.summary, u"Saldo:"_s, 0, label(t.saldoPrevisto()));
        if (realised) {
            putAfter(f.summary, u"Entrada:"_s, 1, label(t.entradaReal));
            putAfter(f.summary, u"Saída:"_s, 1, label(t.saidaReal));
            putAfter(f.summary, u"Saldo:"_s, 1, label(t.saldoReal()));
        }
    }
    f.subtitle = tab.filter().caption;
    f.company = shell::cfg::get(hub.settings, shell::cfg::NomeEmpresa);
    auto form = f.build();
    tab.lastReport = form;
    showReport(&centre, form, u"V"_s, &centre.hub());
    // Closed only once showReport has returned, as the form was built over these datasets. The
    // list covers all three reports, so it also names datasets that the current one did not open.
    closeDatasets(data, {u"TotPri"_s, u"Custos"_s, u"ReceTmp"_s, u"Master"_s});
    return true;
}

} // namespace reports::internal
