/*
 * Turns the filtered ledger rows into day totals with a running balance and prints them grouped by
 * due date. The routine at the end drives the rest: it has the tab apply its filter, finds the
 * opening balance, reads RecPag into entries, has them totalled in memory and writes the results
 * to the run's custos and recetmp tables. The form code reads those tables back rather than the
 * totals, so the inserts must come before the datasets are opened. RecPag rows, entries and
 * computed lines are matched by position alone, so their order must not change in between.
 */
#include "reports/finance/financedue.h"
#include "reports/centre/genericoutput.h"
#include "data/genericodb.h"
#include "finance/api/ledgercharges.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/report/bandedreport.h"
#include "platform/ui/messagebox.h"
#include "printing/printing_api.h"
#include "reports/finance/financeforms.h"
#include "reports/finance/financereports.h"
#include "reports/finance/financetab.h"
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
#include <QListWidget>
#include <QRadioButton>
#include <map>

using namespace Qt::StringLiterals;

namespace reports::internal {

namespace {

// Text that does not parse as a number counts as 0, so a malformed fine or interest setting gives
// a rate of 0 instead of stopping the report.
double settingNumber(const QString& text)
{
    double v = 0;
    return shell::TryTextToFloat(text, v) ? v : 0.0;
}

// A masked date edit left untouched still holds its separators, so its text is not empty; a blank
// first character marks it as unfilled. The empty test comes first because at(0) needs at least
// one character.
bool dateFilled(const QString& text) { return !text.isEmpty() && text.at(0) != u' '; }

// A date column of the current row (invalid when empty or absent).
QDate dateOf(const db::Query& q, const QString& field)
{
    const int i = q.fieldIndex(field);
    return i < 0 ? QDate() : q.field(i).asDate();
}

QString moneyText(double v, int decimals = 2) { return report::BandedReport::formatNumber(v, decimals); }

// The amount of a ledger row: what was paid, else what was expected.
double amountOf(const DueEntry& e) { return e.real > 0 ? e.real : e.previsto; }

} // namespace

// Each entry adds to the day of its due date and leaves one DueLine, in the same order; the
// balance is worked out in a second pass, once the days are complete. With an opening of 100 and a
// day holding 50 received, 30 to receive, 20 to pay and 10 paid, acumulado is 150, and the next
// day starts from there.
DueTotals accumulateDueDates(const std::vector<DueEntry>& entries, const LateTerms& terms, double opening)
{
    DueTotals t;
    // The ordered map sorts the days by date whatever the order of the entries, and the running
    // balance depends on that. Rows without a valid due date share one key, which sorts before the
    // real dates.
    std::map<QDate, DueDay> days;
    for (const DueEntry& e : entries) {
        DueDay& day = days[e.due];
        day.date = e.due;
        // Open rows (1, 5 and 2) enter their column with this amount, but settled ones (3, 6 and
        // 4) with the realised value alone, so a settled row whose real is 0 adds nothing to pago
        // or recebido.
        const double amount = amountOf(e);
        DueLine line;
        if (e.tipo == u"1"_s || e.tipo == u"5"_s)
            day.pagar += amount;
        else if (e.tipo == u"2"_s)
            day.receber += amount;
        else if (e.tipo == u"3"_s || e.tipo == u"6"_s)
            day.pago += e.real;
        else if (e.tipo == u"4"_s)
            day.recebido += e.real;
        // Whatever is neither 2 nor 4 is signed as an outflow. A tipo outside 1 to 6, such as 8,
        // gets here without having touched the four columns above, so it lowers previsto and real
        // but leaves the running balance alone.
        if (e.tipo != u"2"_s && e.tipo != u"4"_s) {
            day.previsto -= amount;
            day.real -= e.real;
            line.previsto = -amount;
            line.real = -e.real;
        } else {
            // Only an incoming row with nothing realised has its days counted; overdueKnown is
            // what later puts a number instead of null into DiasAtraso.
            if (e.real == 0) {
                line.overdueKnown = true;
                // Positive once the due date has passed: due on 10/03 with a working date of 15/03
                // gives 5, the other way round gives -5. The negative count is kept in the line.
                line.diasAtraso = int(e.due.daysTo(terms.workingDate));
                // Only a positive count is charged. multa takes what correctedLedgerValue returns,
                // which the form prints as the corrected amount, so the day's multa is a sum of
                // such amounts.
                if (line.diasAtraso > 0)
                    line.multa = finance::correctedLedgerValue(e.previsto, e.historico, e.due, terms.workingDate,
                                                               terms.finePercent, terms.dailyInterest);
            }
            day.previsto += amount;
            day.real += e.real;
            line.previsto = amount;
            line.real = e.real;
            day.multa += line.multa;
        }
        t.lines.push_back(line);
    }
    double balance = opening;
    for (auto& [date, day] : days) {
        // Open amounts move the balance just as settled ones do, so it shows the position as if
        // everything due up to that day had been settled.
        balance += day.recebido + day.receber - day.pagar - day.pago;
        day.acumulado = balance;
        t.days.push_back(day);
    }
    return t;
}

// A later argument overrides an earlier one whatever the dates are: an emission start of
// 01/03/2024 with a payment start of 05/02/2024 gives 05/02/2024. Text that fails to parse is
// passed over and the date found so far stays.
QDate dueReportStart(const QString& emissionStart, const QString& dueStart, const QString& paymentStart)
{
    QDate start(1980, 1, 1);
    for (const QString& s : {emissionStart, dueStart, paymentStart}) {
        QDate d;
        if (dateFilled(s) && shell::TryTextToDate(s, d))
            start = d;
    }
    return start;
}

// Sums what was settled for the customer strictly before start; a payment made on the start date
// itself is left out. Of the types read, 4 adds and 3 and 6 subtract, and one balance runs through
// both tables. companyCondition is appended after an "and", so a list of alternatives must arrive
// in parentheses, as financeCompanies builds it.
double CalculaSaldoCliente(shell::HubContext& hub, const QString& cliente, const QDate& start,
                           const QString& companyCondition, bool useSaldoAnterior)
{
    double balance = 0;
    if (!useSaldoAnterior)
        return balance;
    for (const QString& table : {u"hstconta"_s, u"recpag"_s}) {
        db::Query q(&hub.ZivaraRede);
        const QString sql = u"select Tipo,ValorReal from "_s + table + u" where DataPagamento<"_s
                            + db::quote(start.toString(u"yyyy-MM-dd"_s)) + u" and Cliente="_s + db::quote(cliente)
                            + (companyCondition.isEmpty() ? QString() : u" and "_s + companyCondition)
                            + u" and TipoLancamento<>"_s + db::quote(data::ledger::Distributed)
                            + u" and (tipo='3' or tipo='4' or tipo='6')"_s;
        hub.sql().OpenOrStop(q, hub.ZivaraRede, table, sql);
        for (q.first(); !q.eof(); q.next()) {
            const QString tipo = q.textOf(u"Tipo"_s);
            if (tipo == u"4"_s)
                balance += q.numberOf(u"ValorReal"_s);
            else
                balance -= q.numberOf(u"ValorReal"_s);
        }
    }
    return balance;
}

// Lays out the report by walking Custos and, inside each day, ReceTmp, so both cursors are moved.
// The form chooses the columns, pageBreak is handed to each day's group and shading decides the
// footer colour. When Custos is not open the result has no days, only the page header and the
// summary.
LineForm dueDateForm(shell::HubContext& hub, TRelArquivos& data, DueForm form, const QString& title,
                     const QString& subtitle, const QString& saldoContas, double opening, bool pageBreak, bool shading)
{
    using report::Align;
    // Every amount of the rows and the days, balances and fines included,
    // with the places of the money (the opening balance alone with two).
    const int recDecimals = TRelArquivos::decimalsOf(data.moneyMask(u"ReceTmp"_s, u"ValorPrevisto"_s));
    const int dayDecimals = TRelArquivos::decimalsOf(data.moneyMask(u"Custos"_s, u"Pagar"_s));
    auto text = [](const QString& t, double left, double width = 30, double top = 0, bool bold = false,
                   Align align = Align::Left, const QString& name = {}) {
        return LineForm::text(t, left, width, top, bold, align, name);
    };
    LineForm f;
    f.title = title;
    f.subtitle = subtitle;
    f.company = shell::cfg::get(hub.settings, shell::cfg::NomeEmpresa);
    const bool super = form == DueForm::SuperSinteticoPulo;
    if (super)
        f.pageHeader = {text(u"Saldo Inicial:"_s, 120, 30), text(moneyText(opening), 150, 40, 0, true, Align::Right)};
    else
        f.pageHeader = {text(saldoContas, 100, 50), text(moneyText(opening), 150, 40, 0, true, Align::Right)};

    const bool full = form == DueForm::DataVencPag;
    // Each heading is paired with its left edge, and its width is taken from the next pair, so the
    // pairs must stay in ascending order. The row fields further down have their own literal
    // positions and must be moved along with these.
    QList<std::pair<QString, double>> heads;
    if (super)
        heads = {{u"Emissão"_s, 0}, {u"Documento"_s, 16}, {u"Vencim."_s, 36}, {u"Empresa"_s, 52},
                 {u"Cliente / Fornecedor"_s, 70}, {u"Forma do Pagamento"_s, 104}, {u"Chq/Ban/Agc"_s, 128},
                 {u"Valor R$"_s, 146}, {u"Dt. Pagam."_s, 160}, {u"Valor R$"_s, 176}};
    else if (full)
        heads = {{u"Emissão"_s, 0}, {u"Documento"_s, 16}, {u"NF"_s, 36}, {u"Cliente / Fornecedor"_s, 48},
                 {u"Conta Banco"_s, 88}, {u"N.Cheque"_s, 106}, {u"Histórico"_s, 122}, {u"R$ Previsto"_s, 142},
                 {u"Dt. Pagam."_s, 160}, {u"Valor Pago"_s, 176}};
    else
        heads = {{u"Emissão"_s, 0}, {u"Documento"_s, 16}, {u"N.Cheque"_s, 40}, {u"Histórico"_s, 70},
                 {u"R$ Previsto"_s, 142}, {u"Dt. Pagam."_s, 160}, {u"Valor Pago"_s, 176}};
    // The footers are shaded while the shading prints.
    const QColor footShade = shading ? kShadeYellow : QColor(Qt::white);
    auto blueOrRed = [](double v) { return v >= 0 ? QColor(Qt::blue) : QColor(Qt::red); };

    db::Query* custos = data.dataset(u"Custos"_s);
    db::Query* recetmp = data.dataset(u"ReceTmp"_s);
    // The report's sums are gathered from the day rows while they print. lastAcum starts as the
    // opening balance, so a report without days still ends on it.
    double sPagar = 0, sPago = 0, sReceber = 0, sRecebido = 0, sMulta = 0, lastAcum = opening;
    if (custos->isOpen())
        for (custos->first(); !custos->eof(); custos->next()) {
            // Has to run for the current day before ReceTmp is read, since it reloads that dataset
            // with the day's rows; without it the inner loop would print the rows of an earlier
            // load under this date.
            data.RelacaoImpressao(u"Custos"_s);
            const QString day = dateOf(*custos, u"Data"_s).toString(u"dd/MM/yyyy"_s);
            // In custos the CustoPrincipal column carries the weekday name, put there by
            // CprDataVencimento, so the group header shows the date followed by its weekday.
            f.beginGroup(u"Dt Venc:"_s, day + u"   "_s + custos->textOf(u"CustoPrincipal"_s), pageBreak);
            FormLine head;
            head.height = 5;
            for (int h = 0; h < heads.size(); ++h) {
                const double left = heads[h].second;
                // A heading runs up to the left edge of the next one and the last runs up to 190.
                // In the DataVencPag form Documento starts at 16 and NF at 36, so Documento is 20
                // wide.
                const double next = h + 1 < heads.size() ? heads[h + 1].second : 190;
                head.fields.push_back(text(heads[h].first, left, next - left, 0, true));
            }
            f.add(head);
            if (recetmp->isOpen())
                for (recetmp->first(); !recetmp->eof(); recetmp->next()) {
                    auto date = [&](const QString& field) {
                        const QDate d = dateOf(*recetmp, field);
                        return d.isValid() ? d.toString(u"dd/MM/yy"_s) : QString();
                    };
                    FormLine row;
                    auto put = [&](const QString& t, double left, double width, Align align = Align::Left) {
                        row.fields.push_back(text(t, left, width, 0, false, align));
                    };
                    put(date(u"DataDocumento"_s), 0, 16);
                    put(recetmp->textOf(u"Documento"_s), 16, 20);
                    if (super) {
                        put(date(u"DataVencimento"_s), 36, 16);
                        put(recetmp->textOf(u"Empresa"_s), 52, 18);
                        put(recetmp->textOf(u"Cliente"_s), 70, 34);
                        put(recetmp->textOf(u"FormaPagamento"_s), 104, 24);
                        put(recetmp->textOf(u"NumeroDocumento"_s), 128, 18);
                    } else if (full) {
                        put(recetmp->textOf(u"nf"_s), 36, 12);
                        put(recetmp->textOf(u"Cliente"_s), 48, 40);
                        put(recetmp->textOf(u"ClienteConta"_s), 88, 18);
                        put(recetmp->textOf(u"NumeroDocumento"_s), 106, 16);
                        put(recetmp->textOf(u"historico"_s), 122, 20);
                    } else {
                        put(recetmp->textOf(u"NumeroDocumento"_s), 40, 30);
                        put(recetmp->textOf(u"historico"_s), 70, 70);
                    }
                    // The amounts are right-aligned in fields that begin left of their headings,
                    // which leaves room for long values: this one ends at 160, where the payment
                    // date heading starts in all three forms.
                    put(moneyText(recetmp->numberOf(u"ValorPrevisto"_s), recDecimals), 140, 20, Align::Right);
                    put(date(u"DataPagamento"_s), 162, 14);
                    put(moneyText(recetmp->numberOf(u"ValorReal"_s), recDecimals), 172, 18, Align::Right);
                    // Overdue receivables: the days and the updated amount,
                    // each printed only when not 0.
                    const int dias = int(recetmp->numberOf(u"DiasAtraso"_s));
                    const double multa = recetmp->numberOf(u"Multa"_s);
                    // Only the DataVencPag form has this second line; the height of 9 makes room
                    // for the fields placed 4.5 down. The test is for above 0 because the stored
                    // count is negative for a receivable not yet due.
                    if (full && dias > 0) {
                        row.height = 9;
                        row.fields.push_back(text(u"D.Atraso:"_s, 96, 20, 4.5));
                        row.fields.push_back(text(QString::number(dias), 116, 10, 4.5));
                        row.fields.push_back(text(u"R$ Corrigido:"_s, 124, 26, 4.5));
                        if (multa != 0)
                            row.fields.push_back(text(moneyText(multa, recDecimals), 150, 20, 4.5, false, Align::Right));
                    }
                    f.add(row);
                }
            // The day's footer: the four pairs that are not 0, the balance
            // and the accumulated balance, blue from 0 up and red below.
            const double pagar = custos->numberOf(u"Pagar"_s), pago = custos->numberOf(u"Pago"_s);
            const double receber = custos->numberOf(u"Receber"_s), recebido = custos->numberOf(u"Recebido"_s);
            const double acumulado = custos->numberOf(u"Acumulado"_s), multa = custos->numberOf(u"Multa"_s);
            sPagar += pagar, sPago += pago, sReceber += receber, sRecebido += recebido, sMulta += multa;
            // Relies on Custos being read by date: what stays here after the last day is printed
            // as the final balance.
            lastAcum = acumulado;
            FormLine foot;
            foot.height = 10;
            foot.background = footShade;
            foot.fields.push_back(text(u"Total de "_s + day, 0, 40, 0, true));
            double left = 0;
            for (const auto& [caption, value] : QList<std::pair<QString, double>>{
                     {u"Receber:"_s, receber}, {u"Recebido:"_s, recebido}, {u"Pagar:"_s, pagar}, {u"Pago:"_s, pago}}) {
                if (value != 0) {
                    foot.fields.push_back(text(caption, 40 + left, 20, 0));
                    foot.fields.push_back(text(moneyText(value, dayDecimals), 56 + left, 20, 0, false, Align::Right));
                }
                // Moves on even when the pair was left out, so each column keeps its place from
                // day to day: Receber at 40, Recebido at 78, Pagar at 116 and Pago at 154.
                left += 38;
            }
            // The day's own movement, worked out again from the four columns; the opening balance
            // and the earlier days are in acumulado only.
            const double saldo = recebido + receber - pagar - pago;
            // The names given to these four fields are the keys used in foot.colours below, so the
            // two places must be changed together.
            foot.fields.push_back(text(super ? u"Saldo:"_s : u"Sd:"_s, 40, 12, 5, false, Align::Left, u"LbSaldoParcial"_s));
            foot.fields.push_back(text(moneyText(saldo, dayDecimals), 52, 24, 5, true, Align::Right, u"SaldoParcial"_s));
            foot.fields.push_back(text(u"Acum."_s, 90, 12, 5, false, Align::Left, u"LbAcumulado"_s));
            foot.fields.push_back(text(moneyText(acumulado, dayDecimals), 102, 26, 5, true, Align::Right, u"Acumulado"_s));
            for (const QString& name : {u"LbSaldoParcial"_s, u"SaldoParcial"_s})
                foot.colours.insert(name, blueOrRed(saldo));
            for (const QString& name : {u"LbAcumulado"_s, u"Acumulado"_s})
                foot.colours.insert(name, blueOrRed(acumulado));
            if (!super) {
                foot.fields.push_back(text(u"MT:"_s, 140, 10, 5));
                foot.fields.push_back(text(moneyText(multa, dayDecimals), 150, 24, 5, false, Align::Right));
            }
            f.add(foot);
        }
    // The loop left the cursor past the last day; this puts it back on the first.
    if (custos->isOpen())
        custos->first();

    // The summary of the whole report: the sums and the last balance.
    FormLine sum;
    sum.height = 12;
    sum.background = footShade;
    sum.fields.push_back(text(u"TOTAL GERAL"_s, 0, 40, 0, true));
    double left = 0;
    // Unlike the day footers, the summary prints the four pairs even when they are 0.
    for (const auto& [caption, value] : QList<std::pair<QString, double>>{
             {u"Receber:"_s, sReceber}, {u"Recebido:"_s, sRecebido}, {u"Pagar:"_s, sPagar}, {u"Pago:"_s, sPago}}) {
        sum.fields.push_back(text(caption, 40 + left, 16, 0));
        sum.fields.push_back(text(moneyText(value, dayDecimals), 56 + left, 20, 0, true, Align::Right));
        left += 38;
    }
    sum.fields.push_back(text(super ? u"Saldo:"_s : u"Sd:"_s, 40, 12, 5));
    // This balance leaves the opening out while the accumulated one includes it: with 100 to open,
    // 80 in and 30 out, the first is 50 and the second 150.
    sum.fields.push_back(text(moneyText((sReceber + sRecebido) - (sPago + sPagar), dayDecimals), 52, 24, 5, true, Align::Right));
    sum.fields.push_back(text(u"Acum."_s, 90, 12, 5));
    sum.fields.push_back(text(moneyText(lastAcum, dayDecimals), 102, 26, 5, true, Align::Right, u"AcumTot"_s));
    if (!super) {
        sum.fields.push_back(text(u"MT:"_s, 140, 10, 5));
        sum.fields.push_back(text(moneyText(sMulta, dayDecimals), 150, 24, 5, true, Align::Right));
    }
    f.summary = sum;
    return f;
}

std::shared_ptr<report::BandedReport> dueDateReport(shell::HubContext& hub, TRelArquivos& data, DueForm form,
                                                    const QString& title, const QString& subtitle,
                                                    const QString& saldoContas, double opening, bool pageBreak)
{
    // The option is read here so that dueDateForm receives the shading as a plain argument and its
    // layout depends on no lookup of its own.
    const bool shading = shell::cfg::isOn(hub, shell::cfg::localOption::ImprimeAmarelo);
    return dueDateForm(hub, data, form, title, subtitle, saldoContas, opening, pageBreak, shading).build(hub.ZivaraRede);
}

// The items are told apart by their text, and whatever is neither the cash flow nor the customer
// statement is handled as the due-date report. Each stage feeds the next: filter, opening balance,
// ledger rows, totals, work tables, printing.
void CprDataVencimento(shell::HubContext& hub, TMenuRelatorio& centre, FinanceTab& tab)
{
    const QString item = tab.selectedItem();
    const bool fluxo = item == u"Fluxo de Caixa"_s;
    const bool extrato = item == u"Extrato por Cliente"_s;
    centre.setSteps(1, 7);
    // Comes first because the code below reads tab.filter() and the RecPag dataset after this
    // call. The entry kind passed is Distributed only for a cash flow with the bank-account style
    // ticked.
    tab.FiltroRecPag(fluxo && tab.especialTicked(u"Estilo Conta Bancária"_s) ? data::ledger::Distributed : data::ledger::Distributor);
    centre.setSteps(2, 7);
    auto text = [&tab](const QString& name) { return tab.findChild<QLineEdit*>(name)->displayText(); };
    const QDate start = dueReportStart(text(u"DocumentoInicio"_s), text(u"VencimentoInicio"_s), text(u"PagamentoInicio"_s));
    const bool useSaldo = tab.tipoTicked(u"Use Saldo Anterior"_s);
    double opening = 0;
    if (useSaldo)
        opening = data::moduleOf(hub).CalculaSaldoAnterior(tab.findChild<QComboBox*>(u"ContaEspecifica"_s)->currentText(),
                                                           start.toString(u"dd/MM/yyyy"_s), {},
                                                           tab.filter().balanceCompanies);
    // The customer statement replaces the account balance found above with the customer's own. The
    // company condition goes along only while the company list is shown.
    if (extrato) {
        const bool companies = tab.shown(u"CbEmpresa"_s);
        opening = CalculaSaldoCliente(hub, tab.findChild<QLineEdit*>(u"EdCliente"_s)->text(), start,
                                      companies ? tab.filter().companyCondition : QString(), useSaldo);
    }
    centre.setSteps(3, 7);

    // The ledger rows, read once.
    TRelArquivos& data = centre.data();
    db::Query* recpag = data.dataset(u"RecPag"_s);
    // Copied out so that the totals need no database. entries[i] is the i-th row of RecPag, which
    // the second pass below counts on.
    std::vector<DueEntry> entries;
    if (recpag->isOpen())
        for (recpag->first(); !recpag->eof(); recpag->next())
            entries.push_back({recpag->textOf(u"Tipo"_s),
                               dateOf(*recpag, u"DataVencimento"_s),
                               recpag->numberOf(u"ValorPrevisto"_s), recpag->numberOf(u"ValorReal"_s),
                               recpag->textOf(u"historico"_s)});
    // The working date comes from a setting, not from the system clock. If it does not parse, the
    // date is invalid, daysTo gives 0 and no row counts as overdue.
    const LateTerms terms{QDate::fromString(shell::cfg::get(hub.settings, shell::cfg::DataDisplay), u"dd/MM/yyyy"_s),
                          settingNumber(shell::cfg::get(hub.settings, shell::cfg::MultaAtraso)),
                          settingNumber(shell::cfg::get(hub.settings, shell::cfg::Juros))};
    const DueTotals totals = accumulateDueDates(entries, terms, opening);
    centre.setRows(0, int(entries.size()));

    // The work tables of the run: one row per day and one per ledger row.
    RunTables& run = centre.run();
    // The inserts below must use the table names that create returns, not the literal ones passed
    // to it.
    const QString custos = run.create(u"custos"_s);
    const QString recetmp = run.create(u"recetmp"_s);
    // Gives a finished SQL value: a quoted date, or the bare word null, which must stay unquoted.
    auto sqlDate = [](const QDate& d) { return d.isValid() ? db::quote(d.toString(u"yyyy-MM-dd"_s)) : u"null"_s; };
    QStringList dayRows;
    // QString::number writes a decimal point whatever the locale, so no decimal comma can split a
    // value in the list. Four places are stored; formatting to the places of the money is left to
    // the form.
    for (const DueDay& d : totals.days)
        dayRows << u"("_s + sqlDate(d.date) + u","_s + db::quote(shell::GetWeekdayName(d.date)) + u","_s
                       + QString::number(d.pagar, 'f', 4) + u","_s + QString::number(d.receber, 'f', 4) + u","_s
                       + QString::number(d.pago, 'f', 4) + u","_s + QString::number(d.recebido, 'f', 4) + u","_s
                       + QString::number(d.previsto, 'f', 4) + u","_s + QString::number(d.real, 'f', 4) + u","_s
                       + QString::number(d.multa, 'f', 4) + u","_s + QString::number(d.acumulado, 'f', 4) + u")"_s;
    // One statement inserts all the days; without any, its values list would be empty and the SQL
    // invalid.
    if (!dayRows.isEmpty())
        hub.sql().ExecNetworkSql(u"insert into "_s + custos
                                 + u" (Data,CustoPrincipal,Pagar,Receber,Pago,Recebido,ValorPrevisto,ValorReal,Multa,"
                                   u"Acumulado) values "_s
                                 + dayRows.join(u","_s));
    QStringList lineRows;
    size_t i = 0;
    // This second pass keeps i in step with the cursor, and i also bounds the loop, so a dataset
    // that now gave more rows could not read past the computed lines.
    if (recpag->isOpen())
        for (recpag->first(); !recpag->eof() && i < totals.lines.size(); recpag->next(), ++i) {
            const DueLine& l = totals.lines[i];
            QDate paidOn = dateOf(*recpag, u"DataPagamento"_s);
            // A payment date in 1899 counts as none and is stored as null, so the form leaves the
            // column blank.
            if (paidOn.isValid() && paidOn.year() == 1899)
                paidOn = {};
            auto q = [&](const QString& f) { return db::quote(recpag->textOf(f)); };
            // The values follow the column list of the insert below. The due date goes in twice:
            // as DataVencimento, and as Data, the column name custos uses for its day.
            lineRows << u"("_s + q(u"Empresa"_s) + u","_s + sqlDate(dateOf(*recpag, u"DataDocumento"_s))
                            + u","_s + q(u"Documento"_s) + u","_s + q(u"NumeroDocumento"_s) + u","_s + sqlDate(entries[i].due)
                            + u","_s + q(u"nf"_s) + u","_s + q(u"FormaPagamento"_s) + u","_s + sqlDate(paidOn) + u","_s
                            + q(u"Cliente"_s) + u","_s + sqlDate(entries[i].due) + u","_s + q(u"historico"_s) + u","_s
                            + q(u"ClienteConta"_s) + u","_s + QString::number(l.previsto, 'f', 4) + u","_s
                            + QString::number(l.real, 'f', 4) + u","_s
                            + (l.overdueKnown ? QString::number(l.diasAtraso) : u"null"_s) + u","_s
                            + QString::number(l.multa, 'f', 4) + u")"_s;
        }
    if (!lineRows.isEmpty())
        hub.sql().ExecNetworkSql(u"insert into "_s + recetmp
                                 + u" (Empresa,DataDocumento,Documento,NumeroDocumento,DataVencimento,nf,FormaPagamento,"
                                   u"DataPagamento,Cliente,Data,historico,ClienteConta,ValorPrevisto,ValorReal,DiasAtraso,"
                                   u"Multa) values "_s
                                 + lineRows.join(u","_s));
    centre.setSteps(5, 7);
    centre.DuracaoRelatorio();
    centre.setSteps(6, 7);

    // Printing, by item and model.
    const bool super = item == u"Data de Vencimento"_s && tab.checkedModel() == u"Super Sintético"_s;
    const bool quebra = tab.shown(u"CbEspecial"_s) && tab.especialTicked(u"Quebra de Página"_s);
    // The opening balance is that of the day before the period: a start of 01/03/2024 is captioned
    // 29/02/2024.
    const QString saldoContas = u"Saldo em "_s + start.addDays(-1).toString(u"dd/MM/yyyy"_s) + u" = "_s;
    data.title = item;
    data.open(u"Custos"_s);
    data.dataset(u"Custos"_s)->open(data.sqlOf(u"Custos"_s, u"Data"_s));
    std::shared_ptr<report::BandedReport> form;
    // The super-synthetic model has two layouts: without page breaks the generic sheet, and with
    // them the form grouped by day, which then breaks for each group.
    if (super && !quebra) {
        data.open(u"ReceTmp"_s);
        GenericSheet sheet = MontaRelatorio(u"Relatório Financeiro Super-Sintético"_s, u"1N"_s, genericContext(centre));
        sheet.third = tab.filter().caption;
        form = layOutGeneric(hub, data, sheet);
    } else if (super) {
        form = dueDateReport(hub, data, DueForm::SuperSinteticoPulo, u"Relatório por Data de Vencimento Totalizado por dia"_s,
                             tab.filter().caption, saldoContas, opening, true);
    } else if (extrato) {
        // The customer statement is laid out without page breaks even when that option is ticked.
        form = dueDateReport(hub, data, DueForm::ExtratoCliente, u"Extrato por Cliente"_s, tab.filter().caption,
                             saldoContas, opening, false);
    } else {
        form = dueDateReport(hub, data, DueForm::DataVencPag,
                             fluxo ? u"Fluxo de Caixa Analítico"_s : u"Relatório por Data de Vencimento"_s,
                             tab.filter().caption, saldoContas, opening, quebra);
    }
    centre.setSteps(7, 7);
    tab.lastReport = form;
    showReport(&centre, form, u"V"_s, &centre.hub());
    // The datasets are closed only after showReport has returned.
    for (const QString& name : {u"RecPag"_s, u"Custos"_s, u"ReceTmp"_s})
        data.dataset(name)->close();
}

} // namespace reports::internal
