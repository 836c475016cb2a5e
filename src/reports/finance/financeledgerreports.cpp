// The ledger by payment date, the cash-flow summaries, the ageing of
// receivables and the payment-form reports.
#include "data/genericodb.h"
#include "data/ledger.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/report/bandedreport.h"
#include "platform/ui/color.h"
#include "platform/ui/messagebox.h"
#include "reports/finance/financedue.h"
#include "reports/finance/financeforms.h"
#include "reports/finance/financereports.h"
#include "reports/finance/financetab.h"
#include "reports/centre/genericoutput.h"
#include "reports/centre/menurelatorio.h"
#include "reports/centre/output.h"
#include "reports/centre/relarquivos.h"
#include "reports/centre/runtables.h"
#include "shell/cfg.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"
#include <QComboBox>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace reports::internal {

namespace finrep {

// Gives a complete SQL literal: a quoted yyyy-MM-dd date, or the bare word null for an invalid
// date. Callers put it into a tuple as it stands and must not quote it again.
QString sqlDate(const QDate& d) { return d.isValid() ? db::quote(d.toString(u"yyyy-MM-dd"_s)) : u"null"_s; }

// Four fixed decimals, so 1234.5 becomes 1234.5000 and finer digits are rounded away.
// QString::number ignores the locale and uses a point, so a number cannot be split by the commas
// that separate the values of a tuple.
QString sqlNumber(double v) { return QString::number(v, 'f', 4); }

// Looks the control up by object name, first as a line edit and then as a combo box. A name that
// matches neither gives an empty string, the same result as an empty field, so a mistyped name
// goes unreported.
QString editText(FinanceTab& tab, const QString& name)
{
    if (auto* e = tab.findChild<QLineEdit*>(name))
        return e->displayText();
    if (auto* c = tab.findChild<QComboBox*>(name))
        return c->currentText();
    return {};
}

// Each entry of rows must be a whole parenthesised tuple with its values already quoted and in the
// order of columns; nothing here checks that. All tuples go out in one insert.
void insertRows(shell::HubContext& hub, const QString& table, const QString& columns, const QStringList& rows)
{
    // With no rows, the statement would end after "values" and be invalid SQL, so a report without
    // data leaves its run table empty.
    if (!rows.isEmpty() && !table.isEmpty())
        hub.sql().ExecNetworkSql(u"insert into "_s + table + u" ("_s + columns + u") values "_s + rows.join(u","_s));
}

// The callers fill the run tables and open the main dataset before calling this, and close the
// datasets afterwards. The laid-out report is stored both in the tab and in the centre before it
// is shown.
void printGeneric(TMenuRelatorio& centre, FinanceTab& tab, const QString& title, const QString& code,
                  const QString& caption)
{
    GenericSheet sheet = MontaRelatorio(title, code, genericContext(centre));
    sheet.third = caption;
    auto r = layOutGeneric(centre.hub(), centre.data(), sheet);
    tab.lastReport = r;
    centre.lastGeneric = r;
    showReport(&centre, r, u"V"_s, &centre.hub());
}

// The report's start and the accounts' balance before it, in the
// filter's companies (the filter is built first).
struct Opening {
    QDate start;
    double balance = 0;
};
// The start is worked out whether or not a previous balance is wanted, because the balance
// captions print the day before it. Unless "Use Saldo Anterior" is ticked, the balance stays 0 and
// no accounts are read.
Opening openingOf(shell::HubContext& hub, FinanceTab& tab)
{
    Opening o;
    o.start = dueReportStart(editText(tab, u"DocumentoInicio"_s), editText(tab, u"VencimentoInicio"_s),
                             editText(tab, u"PagamentoInicio"_s));
    if (tab.tipoTicked(u"Use Saldo Anterior"_s))
        o.balance = data::moduleOf(hub).CalculaSaldoAnterior(editText(tab, u"ContaEspecifica"_s),
                                                             o.start.toString(u"dd/MM/yyyy"_s), {},
                                                             tab.filter().balanceCompanies);
    return o;
}

QString money(double v, int decimals = 2) { return report::BandedReport::formatNumber(v, decimals); }

// Names for which there is no dataset are passed over.
void closeDatasets(TRelArquivos& data, const QStringList& names)
{
    for (const QString& n : names)
        if (db::Query* q = data.dataset(n))
            q->close();
}

// The cash flow's form dated by emission: the date column is the
// emission's and the payment column is left out.
LineForm byEmissionForm(const LineForm& byDate)
{
    // Only the title, paper, orientation, page header, summary and lines are carried over. The
    // subtitle and company are not, so the caller has to set them on the form returned here.
    LineForm f;
    f.title = u"Fluxo de Caixa por Emissão"_s;
    f.paper = byDate.paper;
    f.landscape = byDate.landscape;
    f.pageHeader = byDate.pageHeader;
    f.summary = byDate.summary;
    // The payment column is recognised by its exact left position, and every field that starts
    // there is dropped, in headings and details alike. If the synthetic form moves that column,
    // this number must move with it, or the column stays in the emission form.
    const double paymentColumn = 18;
    // Each line is taken by value, so erasing and renaming fields leaves the form passed in
    // unchanged.
    for (FormLine line : byDate.lines()) {
        std::erase_if(line.fields, [&](const report::BandField& b) { return b.left == paymentColumn; });
        for (report::BandField& b : line.fields)
            if (b.text == u"Venc."_s)
                b.text = u"Emissão"_s;
        f.add(line);
    }
    return f;
}

} // namespace finrep

// Groups the ledger by payment date. The filter runs first, as both the opening balance and the
// RecPag rows depend on it; the accumulated days then go to custos and the single entries to
// recetmp, and the due-date layout prints them under a payment title.
void CprDataPagamento(shell::HubContext& hub, TMenuRelatorio& centre, FinanceTab& tab)
{
    using namespace finrep;
    centre.setSteps(1, 7);
    tab.FiltroRecPag(data::ledger::Distributor);
    const Opening opening = openingOf(hub, tab);
    centre.setSteps(2, 7);
    TRelArquivos& data = centre.data();
    const std::vector<LedgerRow> rows = ledgerRowsOf(data.dataset(u"RecPag"_s));
    const PaymentDates t = accumulatePaymentDates(rows);
    RunTables& run = centre.run();
    const QString custos = run.create(u"custos"_s), recetmp = run.create(u"recetmp"_s);
    QStringList days, lines;
    // One custos row per day, with the weekday's name in CustoPrincipal and the day's sums after
    // it.
    for (const PaymentDay& d : t.days)
        days << u"("_s + sqlDate(d.date) + u","_s + db::quote(shell::GetWeekdayName(d.date)) + u","_s + sqlNumber(d.pagar)
                    + u","_s + sqlNumber(d.receber) + u","_s + sqlNumber(d.pago) + u","_s + sqlNumber(d.recebido) + u","_s
                    + sqlNumber(d.previsto) + u","_s + sqlNumber(d.real) + u")"_s;
    for (const PaymentLine& l : t.lines) {
        // The line keeps only an index into rows, so rows must be the very vector given to
        // accumulatePaymentDates, neither sorted nor shortened in between.
        const LedgerRow& r = rows[size_t(l.row)];
        // The payment date is written twice, as DataPagamento and as Data. In this report Data
        // therefore holds the payment date, which matches the date that custos is ordered by.
        lines << u"("_s + db::quote(r.documento) + u","_s + db::quote(r.nf) + u","_s + db::quote(r.numeroDocumento) + u","_s
                     + sqlDate(r.emission) + u","_s + sqlDate(r.paid) + u","_s + db::quote(r.cliente) + u","_s
                     + sqlDate(r.paid) + u","_s + db::quote(r.historico) + u","_s + db::quote(r.conta) + u","_s
                     + sqlNumber(l.previsto) + u","_s + sqlNumber(l.real) + u")"_s;
    }
    insertRows(hub, custos, u"Data,CustoPrincipal,Pagar,Receber,Pago,Recebido,ValorPrevisto,ValorReal"_s, days);
    insertRows(hub, recetmp,
               u"Documento,nf,NumeroDocumento,DataDocumento,DataPagamento,Cliente,Data,historico,ClienteConta,"
               u"ValorPrevisto,ValorReal"_s,
               lines);
    centre.setSteps(6, 7);
    centre.DuracaoRelatorio();
    data.dataset(u"Custos"_s)->open(data.sqlOf(u"Custos"_s, u"Data"_s));
    // The opening balance is labelled with the day before the start: a start of 01/03/2024 prints
    // "Saldo em 29/02/2024 = ". The order of the arguments keeps the label and the amount apart,
    // so the layout receives the balance as a number.
    auto form = dueDateReport(hub, data, DueForm::DataVencPag, u"Relatório por Data de Pagamento"_s, tab.filter().caption,
                              u"Saldo em "_s + opening.start.addDays(-1).toString(u"dd/MM/yyyy"_s) + u" = "_s,
                              opening.balance, false);
    tab.lastReport = form;
    showReport(&centre, form, u"V"_s, &centre.hub());
    closeDatasets(data, {u"RecPag"_s, u"Custos"_s, u"ReceTmp"_s});
}

// Serves both the synthetic cash flow and the one by emission. Entries become cash lines in
// memory, the running balance is computed over them, and they pass through recetmp to be printed
// in that same order. byEmission changes the date taken for a line, the title, the balance text
// and the form, and switches off the choice of order.
void FluxoCaixa(shell::HubContext& hub, TMenuRelatorio& centre, FinanceTab& tab, bool byEmission)
{
    using namespace finrep;
    centre.MudaTitulo(byEmission ? u"Fluxo de Caixa por Emissão"_s : u"Fluxo de Caixa Sintético"_s);
    centre.setSteps(1, 5);
    // The filter first: the opening balance counts its companies.
    tab.FiltroRecPag(tab.especialTicked(u"Estilo Conta Bancária"_s) ? data::ledger::Distributed : data::ledger::Distributor);
    const Opening opening = openingOf(hub, tab);
    centre.setSteps(3, 5);
    TRelArquivos& data = centre.data();
    std::vector<CashLine> lines = cashFlowLines(ledgerRowsOf(data.dataset(u"RecPag"_s)), byEmission);
    centre.setSteps(4, 5);
    QString caption = tab.filter().caption;
    // order drives the balance computed in memory and orderBy the reading back from the table.
    // They have to name the same keys, otherwise the accumulated balance would be printed in
    // another sequence than the one it was added up in.
    CashOrder order = CashOrder::Date;
    QString orderBy = u"Data"_s;
    if (byEmission) {
        if (tab.especialTicked(u"Ordem Data Emissão"_s))
            caption += u"(Ordem de Vencimento)"_s;
    } else {
        // The due-date tick alone only adds to the caption, because ordering by date is already
        // the default.
        const bool byDue = tab.especialTicked(u"Ordem Data Vencimento"_s);
        const bool byPayment = tab.especialTicked(u"Ordem Data Pagamento"_s);
        if (byDue)
            caption += u"(Ordem de Vencimento)"_s;
        if (byPayment) {
            caption += u"(Ordem de Pagamento)"_s;
            order = CashOrder::PaymentDate;
            orderBy = u"DataPagamento"_s;
        }
        // This test has to come after the payment one, whose order it replaces. With both options
        // ticked the caption carries all three texts, while the order is by date and then by
        // payment.
        if (byDue && byPayment) {
            caption += u"(Ordem de Vencimento+Pagamento)"_s;
            order = CashOrder::DateThenPayment;
            orderBy = u"Data,DataPagamento"_s;
        }
    }
    // Works on lines in place, so it must run before the tuples are built: they take the balances
    // from the lines, and their insertion order is the order left here.
    runCashBalance(lines, order, opening.balance);
    const QString recetmp = centre.run().create(u"recetmp"_s);
    QStringList rows;
    for (const CashLine& l : lines)
        rows << u"("_s + sqlDate(l.date) + u","_s + sqlDate(l.paidDate) + u","_s + sqlNumber(l.entradaPrevista) + u","_s
                    + sqlNumber(l.entradaRealizada) + u","_s + sqlNumber(l.saidaPrevista) + u","_s
                    + sqlNumber(l.saidaRealizada) + u","_s + sqlNumber(l.saldoPrevisto) + u","_s + sqlNumber(l.saldoData)
                    + u","_s + sqlNumber(l.saldoAcumulado) + u")"_s;
    insertRows(hub, recetmp,
               u"Data,DataPagamento,EntradaPrevista,EntradaRealizada,SaidaPrevista,SaidaRealizada,SaldoPrevisto,SaldoData,"
               u"SaldoAcumulado"_s,
               rows);
    // Lines of equal keys keep the order the balance ran in.
    data.dataset(u"ReceTmp"_s)->open(data.sqlOf(u"ReceTmp"_s, orderBy + u",Recno"_s));
    closeDatasets(data, {u"RecPag"_s});
    centre.DuracaoRelatorio();
    // The configured number of decimals is used here for the opening balance's text; the table
    // values keep their four decimals.
    const int decimals = shell::cfg::get(hub.settings, shell::cfg::Decimais);
    const QString saldo = (byEmission ? u"Saldo das Contas em "_s : u"Saldo Contas em "_s)
                          + opening.start.addDays(-1).toString(u"dd/MM/yyyy"_s) + (byEmission ? u" "_s : u" = "_s)
                          + money(opening.balance, decimals);
    LineForm f = caixaSintetico(data, shell::cfg::isOn(hub, shell::cfg::localOption::ImprimeAmarelo), saldo);
    if (byEmission)
        f = byEmissionForm(f);
    // Set only now because byEmissionForm builds a new form and would lose a subtitle or company
    // given earlier.
    f.subtitle = caption;
    f.company = shell::cfg::get(hub.settings, shell::cfg::NomeEmpresa);
    auto form = f.build();
    tab.lastReport = form;
    showReport(&centre, form, u"V"_s, &centre.hub());
    closeDatasets(data, {u"ReceTmp"_s});
}

// Ages the receivables against the working date. One row per customer goes to recetmp and one per
// entry to recpagtp in both variants; analytic only chooses between the two-level form and the
// generic sheet.
void FaixaData(shell::HubContext& hub, TMenuRelatorio& centre, FinanceTab& tab, bool analytic)
{
    using namespace finrep;
    tab.FiltroRecPag(data::ledger::Distributor);
    TRelArquivos& data = centre.data();
    const std::vector<LedgerRow> rows = ledgerRowsOf(data.dataset(u"RecPag"_s));
    const Ageing a = ageReceivables(rows, workingDate(hub));
    RunTables& run = centre.run();
    const QString recetmp = run.create(u"recetmp"_s), recpagtp = run.create(u"recpagtp"_s);
    QStringList customers, details;
    for (const AgeingLine& c : a.customers) {
        QString comercial, residencial;
        // The phones are looked up customer by customer. When the query fails or finds nobody they
        // stay empty and the customer's amounts are still printed; when several customers share
        // the name, one of them supplies the phones.
        db::Query q(&hub.ZivaraRede);
        if (hub.sql().OpenQueryRetrying(q, hub.ZivaraRede,
                                        u"select FoneComercial,FoneResidencial from cliente where Fantasia="_s
                                            + db::quote(c.cliente) + u" limit 1"_s,
                                        false)
            && !q.isEmpty()) {
            comercial = q.textOf(u"FoneComercial"_s);
            residencial = q.textOf(u"FoneResidencial"_s);
        }
        // The two phones travel in CustoPrincipal and CustoSecundario, the columns that this
        // report has free for them.
        customers << u"("_s + db::quote(c.cliente) + u","_s + db::quote(comercial) + u","_s + db::quote(residencial)
                         + u","_s + sqlNumber(c.ate7) + u","_s + sqlNumber(c.de8a15) + u","_s + sqlNumber(c.de16a30)
                         + u","_s + sqlNumber(c.maisde30) + u","_s + sqlNumber(c.aVencer) + u")"_s;
    }
    for (const AgeingDetail& d : a.details) {
        const LedgerRow& r = rows[size_t(d.row)];
        const QString v = sqlNumber(d.value);
        // Puts the value into the one column whose range matches and null into the others. An
        // entry of 150 in De8a15 gives null,150.0000,null,null,null; the range None lands in the
        // last column, AVencer.
        auto in = [&](AgeRange range) { return d.range == range ? v : u"null"_s; };
        details << u"("_s + db::quote(r.cliente) + u","_s + sqlDate(r.due) + u","_s + db::quote(r.historico) + u","_s
                       + db::quote(r.documento) + u","_s + in(AgeRange::Ate7) + u","_s + in(AgeRange::De8a15) + u","_s
                       + in(AgeRange::De16a30) + u","_s + in(AgeRange::Maisde30) + u","_s + in(AgeRange::None) + u")"_s;
    }
    insertRows(hub, recetmp, u"Cliente,CustoPrincipal,CustoSecundario,Ate7,De8a15,De16a30,Maisde30,AVencer"_s, customers);
    insertRows(hub, recpagtp, u"Cliente,DataVencimento,historico,Documento,Ate7,De8a15,De16a30,Maisde30,AVencer"_s,
               details);
    data.dataset(u"ReceTmp"_s)->open(data.sqlOf(u"ReceTmp"_s, u"Cliente"_s));
    centre.DuracaoRelatorio();
    if (!analytic) {
        printGeneric(centre, tab, u"Relatório Financeiro por Faixa de Data"_s, u"1N"_s, tab.filter().caption);
    } else {
        LineForm f = faixaDataAnalitico(data, shell::cfg::isOn(hub, shell::cfg::localOption::ImprimeAmarelo));
        f.subtitle = tab.filter().caption;
        f.company = shell::cfg::get(hub.settings, shell::cfg::NomeEmpresa);
        auto form = f.build();
        tab.lastReport = form;
        showReport(&centre, form, u"V"_s, &centre.hub());
    }
    closeDatasets(data, {u"RecPag"_s, u"ReceTmp"_s, u"RecPagTp"_s});
}

// Reports by payment form, either as one total per form or as a list of entries under each form.
// The two variants use different run tables, and the synthetic one returns early.
void RelFormaPagamento(shell::HubContext& hub, TMenuRelatorio& centre, FinanceTab& tab, bool analytic)
{
    using namespace finrep;
    tab.FiltroRecPag(data::ledger::Distributor);
    TRelArquivos& data = centre.data();
    const std::vector<LedgerRow> rows = ledgerRowsOf(data.dataset(u"RecPag"_s));
    // The entries are already copied into rows and nothing below reads the dataset, so it can be
    // closed here.
    closeDatasets(data, {u"RecPag"_s});
    RunTables& run = centre.run();
    if (!analytic) {
        const QString totpri = run.create(u"totpri"_s);
        QStringList lines;
        for (const FormTotal& t : paymentFormTotals(rows))
            lines << u"("_s + db::quote(t.forma) + u","_s + sqlNumber(t.previsto) + u","_s + sqlNumber(t.real) + u")"_s;
        insertRows(hub, totpri, u"CustoPrincipal,ValorPrevisto,ValorReal"_s, lines);
        data.dataset(u"TotPri"_s)->open(data.sqlOf(u"TotPri"_s, u"CustoPrincipal"_s));
        centre.DuracaoRelatorio();
        printGeneric(centre, tab, u"Resumo por Forma de Pagamento"_s, u"1N"_s, tab.filter().caption);
        closeDatasets(data, {u"TotPri"_s});
        return;
    }
    const QString custos = run.create(u"custos"_s), recetmp = run.create(u"recetmp"_s);
    QStringList forms, lines;
    // The totals are used here just for their list of forms, which gives one heading row per form.
    // Headings and entries are tied by the same text in PrincipalSecundario.
    for (const FormTotal& t : paymentFormTotals(rows))
        forms << u"("_s + db::quote(t.forma) + u")"_s;
    // The entry's document number goes to CustoSecundario. A real value of 0 or less is stored as
    // null, so 80 gives 80.0000 and an unpaid entry has no amount at all.
    for (const LedgerRow& r : rows)
        lines << u"("_s + db::quote(r.forma) + u","_s + sqlDate(r.emission) + u","_s + db::quote(r.documento) + u","_s
                     + db::quote(r.cliente) + u","_s + db::quote(r.numeroDocumento) + u","_s + sqlNumber(r.previsto)
                     + u","_s + (r.real > 0 ? sqlNumber(r.real) : u"null"_s) + u")"_s;
    insertRows(hub, custos, u"PrincipalSecundario"_s, forms);
    insertRows(hub, recetmp, u"PrincipalSecundario,DataDocumento,Documento,Cliente,CustoSecundario,ValorPrevisto,ValorReal"_s,
               lines);
    centre.DuracaoRelatorio();
    data.dataset(u"Custos"_s)->open(data.sqlOf(u"Custos"_s, u"PrincipalSecundario"_s));
    printGeneric(centre, tab, u"Forma de Pagamento Analítica"_s, u"2N"_s, tab.filter().caption);
    closeDatasets(data, {u"Custos"_s, u"ReceTmp"_s});
}

// Maps a routine name to its report. True means that the name was known, not that the report
// succeeded, since the report functions return nothing; false means that nothing was run. Names
// are compared exactly, including case.
bool runFinanceReport(shell::HubContext& hub, TMenuRelatorio& centre, FinanceTab& tab, const QString& routine,
                      const QString& argument)
{
    // Only RelClifor takes its argument in parts: "Cliente,Analitico" gives the kind "Cliente" and
    // the analytic variant. value() returns an empty string for a missing part, so "Cliente" alone
    // gives the synthetic variant. FaixaData compares the whole argument.
    const QStringList arg = argument.split(u',');
    if (routine == u"CprDataPagamento"_s)
        CprDataPagamento(hub, centre, tab);
    else if (routine == u"FluxoCaixaSintetico"_s || routine == u"FluxoCaixaEmissao"_s)
        FluxoCaixa(hub, centre, tab, routine == u"FluxoCaixaEmissao"_s);
    else if (routine == u"FaixaData"_s)
        FaixaData(hub, centre, tab, argument == u"Analitico"_s);
    else if (routine == u"RelFormaPagamentoSintetico"_s || routine == u"RelFormaPagamentoAnalitico"_s)
        RelFormaPagamento(hub, centre, tab, routine == u"RelFormaPagamentoAnalitico"_s);
    else if (routine == u"RelFuncionarioSintetico"_s)
        RelFuncionarioSintetico(hub, centre, tab);
    else if (routine == u"RelFuncionarioAnalitico"_s)
        RelFuncionarioAnalitico(hub, centre, tab);
    else if (routine == u"RelClifor"_s)
        RelClifor(hub, centre, tab, arg.value(0), arg.value(1) == u"Analitico"_s);
    else if (routine == u"RelLimiteCliente"_s)
        RelLimiteCliente(hub, centre, tab);
    else if (routine == u"RelFaturaFidelidadeFinanceiro"_s)
        RelFaturaFidelidadeFinanceiro(hub, centre, tab);
    else if (routine == u"RelIndicacao"_s || routine == u"RelIndicacaoPotencial"_s)
        RelIndicacao(hub, centre, tab, routine == u"RelIndicacaoPotencial"_s);
    else if (routine == u"ClienteInadimplente"_s)
        Inadimplencia(hub, centre, tab, DefaulterKey::CustomerSalesperson);
    else if (routine == u"ClienteInadimplenteVenda"_s)
        Inadimplencia(hub, centre, tab, DefaulterKey::SaleSalesperson);
    else if (routine == u"CidadeInadimplente"_s)
        Inadimplencia(hub, centre, tab, DefaulterKey::City);
    else if (routine == u"GerarArquivoEQUIFAX"_s)
        GerarArquivoEQUIFAX(hub, centre, tab);
    else
        return false;
    return true;
}

} // namespace reports::internal
