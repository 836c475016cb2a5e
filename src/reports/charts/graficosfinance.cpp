// The finance page of the chart screen: its run and filter, the
// distribution pies, the month-by-month line, the balance charts, the
// annual comparison, the account's ledger rows at the second drill-down
// level, and the previews of both pages.
#include "data/genericodb.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/report/bandedreport.h"
#include "platform/ui/form.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "platform/ui/querygridmodel.h"
#include "reports/charts/graficos.h"
#include "reports/charts/graficosprint.h"
#include "reports/centre/output.h"
#include "shell/cfg.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/menu/screenkeys.h"
#include "shell/menu/screens.h"
#include "shell/routines/conversions.h"
#include <QApplication>
#include <QCheckBox>
#include <QChartView>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace reports::internal {

namespace {

// Compared with the text of the list item, so the spelling here must match it letter for letter.
const QString kSaidas = u"Distribuíção de Saídas"_s;
const QString kEntradas = u"Distribuíção de Entradas"_s;

QString sqlNum(double v) { return db::sqlNumber(v, -1); }

} // namespace

// Defined here because the unique_ptr members need complete types when they are destroyed, and the
// includes above provide them.
TGraficos::~TGraficos() = default;

// Uses the configured currency and number of decimals, while the cells of the printed tables are
// fixed at 2 decimals.
QString TGraficos::money(double v) const
{
    return shell::cfg::get(hub_.settings, shell::cfg::GlobalMoeda) + u" "_s
           + shell::FormatNumberText(v, shell::MoneyDecimals());
}

// Empty when no item is current; the comparisons with chart names then all fail and no chart is
// drawn.
QString TGraficos::financeKind() const { return CbTipo->currentItem() ? CbTipo->currentItem()->text() : QString(); }

// Copies the page's widgets into plain values, so that financeChartFilter can work out the
// condition and title without touching the screen. GraficoContas also uses it to see whether a
// period was given.
FinanceChartInput TGraficos::financeInput() const
{
    FinanceChartInput in;
    in.kind = financeKind();
    // As shown: an empty date is its blanks around the separators.
    auto text = [this](const char* name) { return c<QLineEdit>(QString::fromLatin1(name))->displayText(); };
    in.inicioEmissao = text("InicioEmissao");
    in.fimEmissao = text("FimEmissao");
    in.inicioVencimento = text("InicioVencimento");
    in.fimVencimento = text("FimVencimento");
    in.inicioPagamento = text("InicioPagamento");
    in.fimPagamento = text("FimPagamento");
    // Hidden periods do not count.
    for (const auto& [box, start, end] :
         {std::tuple{"PeriodoEmissao", &in.inicioEmissao, &in.fimEmissao},
          std::tuple{"PeriodoVencimento", &in.inicioVencimento, &in.fimVencimento},
          std::tuple{"PeriodoPagamento", &in.inicioPagamento, &in.fimPagamento}})
        if (c<QWidget>(QString::fromLatin1(box))->isHidden()) {
            // Dates typed before the period was hidden stay in the edits; only the copies are
            // emptied, so they come back when the period is shown again.
            start->clear();
            end->clear();
        }
    // The visibility of this one button stands for the whole group of target options.
    const bool targets = !c<QWidget>(u"CustoPrincipal"_s)->isHidden();
    in.alvoShown = targets;
    in.todosPrincipal = c<QRadioButton>(u"CustoPrincipal"_s)->isChecked();
    in.todosSecundario = c<QRadioButton>(u"CustoSecundario"_s)->isChecked();
    // A name is taken only when its own option is checked, so text left behind in an edit does not
    // narrow the figures. With the targets hidden both names stay empty.
    if (targets) {
        in.custoPrincipal = c<QRadioButton>(u"UmCustoPrincipal"_s)->isChecked()
                                ? c<QLineEdit>(u"CbCustoPrincipal"_s)->text()
                                : QString();
        in.custoSecundario = c<QRadioButton>(u"UmCustoSecundario"_s)->isChecked()
                                 ? c<QLineEdit>(u"CbCustoSecundario"_s)->text()
                                 : QString();
    }
    auto* emp = c<QListWidget>(u"CbEmpresaCpr"_s);
    in.companiesShown = !emp->isHidden();
    in.companies = tickedTexts(emp);
    in.companyCount = emp->count();
    in.visibleCondition = data::moduleOf(hub_).visibleCompaniesOnly();
    return in;
}

// Reads the page anew on each call, so the filter follows what the widgets hold at that moment and
// not what they held when the chart on screen was drawn.
FinanceChartFilter TGraficos::FiltroCpr() const { return financeChartFilter(financeInput()); }

// Runs the same select on both ledger tables and passes each row to one callback. `select`
// receives the table name and must give the columns the names the callback reads. Grouping happens
// inside each table, so the same month, account or company can arrive twice, and the caller has to
// add the two together rather than overwrite.
void TGraficos::readLedger(const std::function<QString(const QString& table)>& select,
                           const std::function<void(const db::Query&)>& row)
{
    for (const QString& table : {u"recpag"_s, u"hstconta"_s}) {
        db::Query q(&hub_.ZivaraRede);
        // A table whose query does not open is passed over, and the callback sees only the rows of
        // the other one.
        if (!hub_.sql().OpenQueryRetrying(q, hub_.ZivaraRede, select(table), false))
            continue;
        for (q.first(); !q.eof(); q.next())
            row(q);
    }
}

// The common last step of the finance charts. The callers set table_ and the tooltip before coming
// here; `drillDown` says whether a click on the chart leads to a further level.
void TGraficos::showFinanceChart(const ChartPlan& plan, bool drillDown)
{
    financeChart_ = true;
    Siga->setEnabled(false);
    showChart(plan, drillDown);
}

// Checks the periods, then picks the chart by the name of the chosen kind. The balance and annual
// charts need only the filter; the two distribution kinds also depend on which target option is
// checked, giving a pie over all centres or accounts, or a monthly line for a single one.
void TGraficos::GraficoContas()
{
    const QString kind = financeKind();
    auto filled = [this](const char* name) {
        return periodFilled(c<QLineEdit>(QString::fromLatin1(name))->displayText());
    };
    const FinanceChartInput in = financeInput();
    // Tested on the copied input and not on the edits, so a date in a hidden period does not
    // satisfy the demand for one.
    if (!periodFilled(in.inicioEmissao) && !periodFilled(in.inicioVencimento) && !periodFilled(in.inicioPagamento)) {
        ui::ShowMessageBox(nickname() + u" é necessário definir um dos períodos primeiro !!!"_s, u"Atenção"_s, u"ERRO"_s);
        c<QLineEdit>(u"InicioEmissao"_s)->setFocus();
        return;
    }
    for (const auto& [start, end, startLabel, endLabel] :
         {std::tuple{"InicioEmissao", "FimEmissao", u"a data de Emissão Início"_s, u"a data de Emissão Fim"_s},
          std::tuple{"InicioVencimento", "FimVencimento", u"a data do Vencimento Início"_s, u"a data do Vencimento Fim"_s},
          std::tuple{"InicioPagamento", "FimPagamento", u"a data do Pagamento Início"_s, u"a data do Pagamento Fim"_s}}) {
        // A period with neither end typed is skipped; as soon as one end is filled, both ends are
        // checked.
        if (!filled(start) && !filled(end))
            continue;
        auto* a = c<QLineEdit>(QString::fromLatin1(start));
        auto* b = c<QLineEdit>(QString::fromLatin1(end));
        shell::ValidateDateText(a->displayText(), startLabel, a);
        shell::ValidateDateText(b->displayText(), endLabel, b);
    }
    if (kind == u"Saldo Líquido"_s)
        balanceChart(FiltroCpr(), BalanceKey::Month);
    if (kind == u"Comparativo Anual"_s)
        GraficoAnual(FiltroCpr());
    if (kind == u"Comparativo de Saldo Líquido entre Empresas"_s)
        balanceChart(FiltroCpr(), BalanceKey::Company);
    if (kind == u"Previsão de Lucro"_s)
        balanceChart(FiltroCpr(), BalanceKey::DueMonth);
    // The balance and annual kinds also leave here once their chart is drawn; what follows is for
    // the two distributions alone.
    if (kind != kSaidas && kind != kEntradas)
        return;
    // These two options mean all centres or all accounts, so no name is needed and the pie is
    // drawn at once.
    if (c<QRadioButton>(u"CustoPrincipal"_s)->isChecked() || c<QRadioButton>(u"CustoSecundario"_s)->isChecked()) {
        DespesaGlobal(FiltroCpr());
        return;
    }
    const struct {
        const char* option;
        const char* edit;
        QString message;
    } targets[] = {{"UmCustoPrincipal", "CbCustoPrincipal", u" Defina Primeiro qual o Custo Principal a Analisar !!!"_s},
                   {"UmCustoSecundario", "CbCustoSecundario", u" Defina Primeiro qual o Custo Secundário a Analisar !!!"_s}};
    for (const auto& t : targets) {
        if (!c<QRadioButton>(QString::fromLatin1(t.option))->isChecked())
            continue;
        auto* edit = c<QLineEdit>(QString::fromLatin1(t.edit));
        // The line chart is of one centre or account, so a blank name stops here, with the cursor
        // placed where it must be typed.
        if (edit->text().trimmed().isEmpty()) {
            ui::ShowMessageBox(nickname() + t.message, u"Atenção"_s, u"ERRO"_s);
            edit->setFocus();
            return;
        }
        Especifico(FiltroCpr());
    }
}

// Adds up the ledger by centre or by account, turns the sums into slices and writes them to three
// places: the grafico work table, the plan for the screen and the table for the printout. The
// three are filled from the same slice list, so they agree in order and in what was gathered into
// "Aglutinados".
void TGraficos::DespesaGlobal(const FinanceChartFilter& f)
{
    const bool saidas = financeKind() == kSaidas;
    const bool byCentre = c<QRadioButton>(u"CustoPrincipal"_s)->isChecked();
    const QString column = byCentre ? u"custoprincipal"_s : u"custosecundario"_s;
    QHash<QString, double> sums;
    // Remembers the keys as they first arrive, because the hash would hand them over in no fixed
    // order.
    QStringList order;
    readLedger([&](const QString& t) {
                   return u"select "_s + column + u",Sum(valorprevisto) as valorprevisto,Sum(valorreal) as valorreal from "_s
                          + t + f.condition + u" group by "_s + column;
               },
               [&](const db::Query& q) {
                   const QString key = q.textOf(column);
                   const double real = q.numberOf(u"valorreal"_s);
                   // A centre's paid sum counts when a payment period is
                   // asked for; an account's whenever it has one.
                   const bool settled = real > 0 && (!byCentre || f.paymentPeriod);
                   if (!sums.contains(key))
                       order << key;
                   // The choice between paid and forecast is made for each row read, before
                   // adding. An account with 80 paid of 100 forecast in one table and nothing paid
                   // of 50 in the other gives 80 + 50 = 130. A centre without a payment period
                   // gives 100 + 50 = 150.
                   sums[key] += settled ? real : q.numberOf(u"valorprevisto"_s);
               });
    QList<QPair<QString, double>> values;
    for (const QString& k : order)
        values << qMakePair(k, sums.value(k));
    const QList<PieShare> slices = distributionSlices(values, int(shell::ParseIntegerText(c<QLineEdit>(u"QtdePedacos"_s)->text())));
    const double total = sliceTotal(slices);

    // Cleared even when there turn out to be no slices, so that the rows of the previous chart do
    // not remain.
    hub_.sql().ClearWorkTable(u"Grafico"_s, u"Tmp"_s);
    QStringList rows;
    int recno = 0;
    // Percentual receives the remainder and Percentual1 the share itself: a slice of 25 percent is
    // stored as 75 and 25. The order of the values must follow the column list of the insert
    // below.
    for (const PieShare& s : slices)
        rows << u"("_s + QString::number(++recno) + u","_s + db::quote(s.label.left(30)) + u","_s
                    + sqlNum(s.value) + u","_s + sqlNum(100 - s.share) + u","_s + sqlNum(s.share) + u")"_s;
    // Without rows the statement would end after "values" and not be valid SQL.
    if (!rows.isEmpty())
        hub_.sql().ExecTmpSql(u"insert into grafico (recno,"_s + (byCentre ? u"CustoPrincipal"_s : u"CustoSecundario"_s)
                              + (saidas ? u",Saida"_s : u",Entrada"_s) + u",Percentual,Percentual1) values "_s
                              + rows.join(u","_s));

    ChartPlan plan;
    plan.kind = ChartPlan::Pie;
    QList<double> pie;
    auto table = std::make_unique<ChartTable>();
    table->columns = {{u"Mês / Ano"_s, 18}, {u"Custo Principal"_s, 44}, {u"Custo Secundário"_s, 44},
                      {u"Entradas"_s, 30, report::Align::Right}, {u"Saídas"_s, 30, report::Align::Right},
                      {u"%"_s, 14, report::Align::Right}};
    double shares = 0;
    for (const PieShare& s : slices) {
        plan.labels << s.label;
        pie << s.value;
        const QString v = shell::FormatNumberText(s.value, 2);
        // The label goes under the centre or the account heading and the amount under entries or
        // exits; the opposite cells stay blank.
        table->rows << QStringList{{}, byCentre ? s.label : QString(), byCentre ? QString() : s.label,
                                   saidas ? QString() : v, saidas ? v : QString(), shell::FormatNumberText(s.share, 2)};
        shares += s.share;
    }
    // Here the side not in use is printed as a zero amount, not as a blank.
    table->totals = {{}, {}, {}, shell::FormatNumberText(saidas ? 0 : total, 2),
                     shell::FormatNumberText(saidas ? total : 0, 2), shell::FormatNumberText(shares, 2)};
    // Kept for ImprimirCPR, which prints the table of the chart drawn last.
    table_ = std::move(table);
    plan.series << qMakePair(saidas ? u"Saída"_s : u"Entrada"_s, pie);
    plan.title = f.title;
    plan.subtitle = u"(Total "_s + money(total) + u")"_s;
    // The pie can be drilled into, so it carries the hint; the charts without a further level
    // clear it again.
    view_->setToolTip(u"Click no Pedaço da Pizza para Extratificar"_s);
    showFinanceChart(plan, true);
}

// Draws one centre or account month by month with its average. The name was already put into the
// condition through the filter, so the select groups only by year and month; the rows of both
// tables are collected as they come and monthLine makes the ordered points from them.
void TGraficos::Especifico(const FinanceChartFilter& f)
{
    const bool saidas = financeKind() == kSaidas;
    QList<MonthSum> sums;
    readLedger([&](const QString& t) {
                   return u"select year("_s + f.dateColumn + u") as ano,month("_s + f.dateColumn
                          + u") as mes,Sum(valorreal) as valorreal,Sum(valorprevisto) as valorprevisto from "_s + t
                          + f.condition + u" group by ano,mes"_s;
               },
               [&](const db::Query& q) {
                   sums << MonthSum{int(q.numberOf(u"ano"_s)), int(q.numberOf(u"mes"_s)), q.numberOf(u"valorprevisto"_s),
                                    q.numberOf(u"valorreal"_s)};
               });
    const MonthLine line = monthLine(sums);
    hub_.sql().ClearWorkTable(u"Grafico"_s, u"Tmp"_s);
    QStringList rows;
    ChartPlan plan;
    plan.kind = ChartPlan::Lines;
    QList<double> values, averages;
    auto table = std::make_unique<ChartTable>();
    table->columns = {{u"Mês / Ano"_s, 18}, {u"Custo Principal"_s, 44}, {u"Custo Secundário"_s, 44},
                      {u"Entradas"_s, 30, report::Align::Right}, {u"Saídas"_s, 30, report::Align::Right},
                      {u"%"_s, 14, report::Align::Right}};
    // Read from the edits for the printed table alone, where the chosen name is repeated on each
    // row.
    const QString principal = c<QLineEdit>(u"CbCustoPrincipal"_s)->text().trimmed();
    const QString secundario = c<QLineEdit>(u"CbCustoSecundario"_s)->text().trimmed();
    int month = 0;
    for (const MonthPoint& p : line.points) {
        // A running position and not the calendar month: it fills both recno and Month, so a line
        // of 14 months is numbered 1 to 14 and keeps its order across a change of year.
        ++month;
        const QString n = QString::number(month);
        // The amount and the average go to the entry or the exit columns, and the other side is
        // written as 0.
        rows << u"("_s + n + u","_s + db::quote(p.label) + u","_s + n + u","_s + sqlNum(saidas ? 0 : p.value) + u","_s
                    + sqlNum(saidas ? p.value : 0) + u","_s + sqlNum(saidas ? 0 : line.average) + u","_s
                    + sqlNum(saidas ? line.average : 0) + u")"_s;
        plan.labels << p.label;
        values << p.value;
        // The same average is repeated for each point, which draws it as a level line beside the
        // amounts.
        averages << line.average;
        const QString v = shell::FormatNumberText(p.value, 2);
        table->rows << QStringList{p.label, principal, secundario, saidas ? QString() : v, saidas ? v : QString(), {}};
    }
    if (!rows.isEmpty())
        hub_.sql().ExecTmpSql(u"insert into grafico (recno,MesAno,Month,Entrada,Saida,MediaEntrada,MediaSaida) values "_s
                              + rows.join(u","_s));
    table->totals = {{}, {}, {}, shell::FormatNumberText(saidas ? 0 : line.total, 2),
                     shell::FormatNumberText(saidas ? line.total : 0, 2), {}};
    table_ = std::move(table);
    plan.series << qMakePair(saidas ? u"Saídas"_s : u"Entrada"_s, values) << qMakePair(u"Média"_s, averages);
    plan.title = f.title;
    // Without a total above 0 the subtitle is left empty.
    if (line.total > 0)
        plan.subtitle = (saidas ? u"(Saída - Total "_s : u"(Entrada - Total "_s) + money(line.total) + u" Média "_s
                        + money(line.average) + u")"_s;
    view_->setToolTip(QString());
    showFinanceChart(plan, false);
}

namespace {

// Builds the printed table for both the balance charts and the annual comparison. A last heading
// of "%" selects the annual wording, such as "Receita Líquida" in place of "Saldo Líquido".
// `labels` and `last` are matched to the rows by position.
ChartTable balanceTable(const QString& first, const QList<BalanceRow>& rows, const QStringList& labels,
                        const QStringList& last = {}, const QString& lastHeading = u" "_s)
{
    ChartTable t;
    t.columns = {{first, 26, first == u"Mês / Ano"_s ? report::Align::Left : report::Align::Left},
                 {u"Receita Bruta"_s, 32, report::Align::Right},
                 {first == u"Mês / Ano"_s && lastHeading == u"%"_s ? u"Despesas"_s : u"Despesas Diversas"_s, 32,
                  report::Align::Right},
                 {u"Comissões Pagas"_s, 32, report::Align::Right},
                 {lastHeading == u"%"_s ? u"Receita Líquida"_s : u"Saldo Líquido"_s, 32, report::Align::Right},
                 {lastHeading, 20, report::Align::Right}};
    double bruta = 0, despesas = 0, comissoes = 0, liquida = 0;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const BalanceRow& r = rows[i];
        // value() gives an empty text past the end of a list, so `last` can be left out and its
        // column prints blank.
        t.rows << QStringList{labels.value(i), shell::FormatNumberText(r.bruta, 2), shell::FormatNumberText(r.despesas, 2),
                              shell::FormatNumberText(r.comissoes, 2), shell::FormatNumberText(r.liquida(), 2),
                              last.value(i)};
        bruta += r.bruta;
        despesas += r.despesas;
        comissoes += r.comissoes;
        liquida += r.liquida();
    }
    // The last total stays blank here; GraficoAnual fills it by its index, so the number and order
    // of the columns matter there too.
    t.totals = {{}, shell::FormatNumberText(bruta, 2), shell::FormatNumberText(despesas, 2),
                shell::FormatNumberText(comissoes, 2), shell::FormatNumberText(liquida, 2), {}};
    return t;
}

// Splits the rows into four parallel series, one value per row in each. `labels` must have the
// same order and length as the rows, since a bar is tied to its label only by position.
ChartPlan balancePlan(const QList<BalanceRow>& rows, const QStringList& labels, const QString& netName)
{
    ChartPlan plan;
    plan.kind = ChartPlan::Bars;
    plan.labels = labels;
    QList<double> bruta, despesas, comissoes, liquida;
    for (const BalanceRow& r : rows) {
        bruta << r.bruta;
        despesas << r.despesas;
        comissoes << r.comissoes;
        liquida << r.liquida();
    }
    plan.series << qMakePair(u"Receita Bruta"_s, bruta) << qMakePair(u"Despesas"_s, despesas)
                << qMakePair(u"Comissões Pagas"_s, comissoes) << qMakePair(netName, liquida);
    return plan;
}

} // namespace

// Reads the ledger grouped by type, company and dates, leaves the grouping into bars to
// balanceRows according to `key`, and writes the result to the work table, the printed table and
// the plan.
void TGraficos::balanceChart(const FinanceChartFilter& f, BalanceKey key)
{
    // The due-month chart goes by the due date whichever period was filtered; the others use the
    // filter's own column, with the due date as the fallback when it is empty.
    const QString dateColumn = key == BalanceKey::DueMonth || f.dateColumn.isEmpty() ? u"datavencimento"_s : f.dateColumn;
    QList<BalanceEntry> entries;
    // The chosen column is renamed "data" so that it can be read under one name, and told apart
    // from datavencimento even when both are the same column.
    readLedger([&](const QString& t) {
                   return u"select tipo,empresa,"_s + dateColumn + u" as data,datavencimento,Sum(valorreal) as valorreal,"_s
                          u"Sum(valorprevisto) as valorprevisto from "_s + t + f.condition + u" group by tipo,empresa,"_s
                          + dateColumn + u",datavencimento"_s;
               },
               [&](const db::Query& q) {
                   // Filled by position: the forecast comes before the paid amount, the reverse of
                   // the order in the select. Both are doubles, so a swap would compile without a
                   // warning.
                   entries << BalanceEntry{q.textOf(u"tipo"_s).trimmed(), q.textOf(u"empresa"_s),
                                           q.fieldByName(u"data"_s).asDate(), q.fieldByName(u"datavencimento"_s).asDate(),
                                           q.numberOf(u"valorprevisto"_s), q.numberOf(u"valorreal"_s)};
               });
    const QList<BalanceRow> rows = balanceRows(entries, key);
    hub_.sql().ClearWorkTable(u"Grafico"_s, u"Tmp"_s);
    QStringList values, labels;
    double bruta = 0, liquida = 0;
    int recno = 0;
    for (const BalanceRow& r : rows) {
        ++recno;
        labels << r.label;
        // A month row labelled 03/2024 stores "03" as Empresa and the full label as MesAno; for
        // the other keys the label goes to Empresa and MesAno is empty.
        const QString empresa = key == BalanceKey::Month ? r.label.left(2) : r.label;
        values << u"("_s + QString::number(recno) + u","_s + db::quote(key == BalanceKey::Month ? r.label : QString())
                      + u","_s + db::quote(empresa.left(15)) + u","_s + sqlNum(r.bruta) + u","_s + sqlNum(r.despesas)
                      + u","_s + sqlNum(r.comissoes) + u","_s + sqlNum(r.liquida()) + u","_s + QString::number(recno)
                      + u")"_s;
        bruta += r.bruta;
        liquida += r.liquida();
    }
    if (!values.isEmpty())
        hub_.sql().ExecTmpSql(u"insert into grafico (recno,MesAno,Empresa,ReceitaBruta,Despesas,Comissoes,ReceitaLiquida,"_s
                              u"Month) values "_s
                              + values.join(u","_s));
    table_ = std::make_unique<ChartTable>(
        balanceTable(key == BalanceKey::Month ? u"Mês / Ano"_s : u"Empresa"_s, rows, labels));
    ChartPlan plan = balancePlan(rows, labels, u"Saldo Líquido"_s);
    plan.title = f.title;
    // The averages are per row of the chart: three months with a gross of 300 together show 100.
    // The test also avoids dividing by zero when there are no rows.
    if (!rows.isEmpty())
        plan.subtitle = u"( Média Bruta "_s + money(bruta / double(rows.size())) + u") ( Média Líquida "_s
                        + money(liquida / double(rows.size())) + u" )"_s;
    view_->setToolTip(QString());
    showFinanceChart(plan, false);
}

// Compares the years by what was actually paid or received. annualRows makes a row per year, or
// per company and year, and the nets of those rows, in the same order, give the growth column.
void TGraficos::GraficoAnual(const FinanceChartFilter& f)
{
    // With no company ticked the condition names none, so the figures are of all companies
    // together, just as with "Todas".
    const bool all = f.companyChoice == u"Todas"_s || !f.companiesTicked;
    const QString column = f.dateColumn.isEmpty() ? u"datavencimento"_s : f.dateColumn;
    QList<BalanceEntry> entries;
    // The groups are whole years, and the smallest date of each serves only to carry its year into
    // the entry.
    readLedger([&](const QString& t) {
                   return u"select tipo,empresa,min("_s + column + u") as data,Sum(valorreal) as valorreal from "_s + t
                          + f.condition + u" group by tipo,empresa,year("_s + column + u")"_s;
               },
               [&](const db::Query& q) {
                   // The due date is left null and the forecast 0, because the annual rows are
                   // made of settled amounts only.
                   entries << BalanceEntry{q.textOf(u"tipo"_s).trimmed(), q.textOf(u"empresa"_s),
                                           q.fieldByName(u"data"_s).asDate(), {}, 0, q.numberOf(u"valorreal"_s)};
               });
    const QList<AnnualRow> rows = annualRows(entries, all);
    QList<double> nets;
    QList<BalanceRow> plain;
    QStringList labels, years;
    double bruta = 0, liquida = 0;
    for (const AnnualRow& r : rows) {
        nets << r.liquida();
        // Copies only the BalanceRow part, dropping the company and the year; that is why the
        // years are gathered in a list of their own.
        plain << r;
        labels << r.label;
        years << QString::number(r.year);
        bruta += r.bruta;
        liquida += r.liquida();
    }
    const QList<double> growth = growthPercents(nets);
    hub_.sql().ClearWorkTable(u"Grafico"_s, u"Tmp"_s);
    QStringList values, percents;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const AnnualRow& r = rows[i];
        // The year goes into MesAno and the chart label into CustoPrincipal, each cut to a fixed
        // length where it may run long.
        values << u"("_s + QString::number(i + 1) + u","_s + db::quote(years[i]) + u","_s + db::quote(r.empresa.left(15))
                      + u","_s + db::quote(r.label.left(30)) + u","_s + sqlNum(r.bruta) + u","_s + sqlNum(r.despesas)
                      + u","_s + sqlNum(r.comissoes) + u","_s + sqlNum(r.liquida()) + u","_s + sqlNum(growth[i]) + u")"_s;
        percents << shell::FormatNumberText(growth[i], 2);
    }
    if (!values.isEmpty())
        hub_.sql().ExecTmpSql(u"insert into grafico (recno,MesAno,Empresa,CustoPrincipal,ReceitaBruta,Despesas,Comissoes,"_s
                              u"ReceitaLiquida,Percentual1) values "_s
                              + values.join(u","_s));
    // The printed rows are headed by the year, while the bars below use the full label.
    auto table = std::make_unique<ChartTable>(balanceTable(u"Mês / Ano"_s, plain, years, percents, u"%"_s));
    // balanceTable aligns this column to the left; the years are centred here.
    table->columns[0].align = report::Align::Center;
    double sumGrowth = 0;
    for (double g : growth)
        sumGrowth += g;
    // The last total is the sum of the growth column: growths of 0, 10 and 20 percent print 30.
    table->totals[5] = shell::FormatNumberText(sumGrowth, 2);
    table_ = std::move(table);
    ChartPlan plan = balancePlan(plain, labels, u"Receita Líquida"_s);
    plan.title = f.title;
    if (!rows.isEmpty())
        plan.subtitle = u"( Total Bruto "_s + money(bruta) + u") ( Líquido "_s + money(liquida) + u" )"_s;
    view_->setToolTip(QString());
    showFinanceChart(plan, false);
}

// Ties each single-target option to its edit. The two handlers set each other off: typing checks
// the option, and checking the option empties the other edit. This ends there because textEdited
// is sent only for typing by the user and not for clear(), so emptying an edit from code does not
// fall back to the all-centres option.
void TGraficos::connectFinanceTargets()
{
    const struct {
        const char* option;
        const char* edit;
        const char* other;
    } targets[] = {{"UmCustoPrincipal", "CbCustoPrincipal", "CbCustoSecundario"},
                   {"UmCustoSecundario", "CbCustoSecundario", "CbCustoPrincipal"}};
    for (const auto& t : targets) {
        auto* option = c<QRadioButton>(QString::fromLatin1(t.option));
        auto* edit = c<QLineEdit>(QString::fromLatin1(t.edit));
        auto* other = c<QLineEdit>(QString::fromLatin1(t.other));
        // UmCustoPrincipalClick, UmCustoSecundarioClick
        connect(option, &QRadioButton::toggled, this, [this, edit, other](bool on) {
            // toggled is also sent to the option that is being switched off, which must leave the
            // edits alone.
            if (!on)
                return;
            other->clear();
            edit->setFocus();
            view_->setToolTip(QString());
        });
        // CbCustoPrincipalChange, CbCustoSecundarioChange
        connect(edit, &QLineEdit::textEdited, this, [this, option, edit](const QString& text) {
            if (!text.isEmpty()) {
                // When the option was not yet checked, this runs the handler above, which clears
                // the other edit.
                option->setChecked(true);
                return;
            }
            // Unchecked: back to every result centre.
            c<QRadioButton>(u"CustoPrincipal"_s)->setChecked(true);
            // Keeps the cursor in the edit so the user can go on typing another name.
            edit->setFocus();
        });
    }
}

// ------------------------------------------------------------ the account's rows

void TGraficos::buildHistoryGrid()
{
    // Builds the grid for the rows behind a slice once and leaves it hidden; GeraHistorico fills
    // and shows it, hideHistory empties it.
    PnGrid = ui::panel(PnGrafico, u"PnGrid"_s);
    historyModel_ = new ui::QueryGridModel(this);
    // A member and not a local, since the model is bound to this query and reads its rows after
    // GeraHistorico has returned.
    historyRows_ = std::make_unique<db::Query>(&hub_.Tmp);
    DbgHistorico = ui::gridView(PnGrid, u"DbgHistorico"_s, historyModel_);
    DbgHistorico->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DbgHistorico->setSelectionBehavior(QAbstractItemView::SelectRows);
    ui::layout::Column{DbgHistorico}.attachTo(PnGrid);
    PnGrid->hide();
    // Teal titles in white letters.
    historyModel_->setCellRule([](int row, int, int role) -> QVariant {
        // The rule is asked for the title row as -1; an empty value leaves the other cells with
        // their normal look.
        if (row != -1)
            return {};
        if (role == Qt::BackgroundRole)
            return QColor(0, 0x80, 0x80);
        if (role == Qt::ForegroundRole)
            return QColor(Qt::white);
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignCenter);
        return {};
    });
    connect(DbgHistorico, &QTableView::doubleClicked, this, ui::guarded([this] { DbgHistoricoDblClick(); }));
}

void TGraficos::hideHistory()
{
    // Lets this be called before the grid has been built.
    if (!PnGrid)
        return;
    PnGrid->hide();
    // Closed before the reload, so that the model finds no rows to show.
    historyRows_->close();
    historyModel_->reload();
    // ImprimirCPR takes a non-empty label as the sign that ledger rows are on display, so it has
    // to be emptied along with the grid.
    historyLabel_.clear();
}

void TGraficos::GeraHistorico()
{
    // The second drill-down level: lists the single ledger rows behind the account in
    // historyLabel_, as a pie and as a grid beneath it. The filter is taken again from the page
    // and narrowed to that account.
    const FinanceChartFilter f = FiltroCpr();
    QString condition = f.condition;
    const QString kind = financeKind();
    // Only the pies over all centres or accounts need the account added.
    if ((kind == kSaidas || kind == kEntradas)
        && (c<QRadioButton>(u"CustoSecundario"_s)->isChecked() || c<QRadioButton>(u"CustoPrincipal"_s)->isChecked()))
        condition += u" and CustoSecundario="_s + db::quote(historyLabel_);
    struct Line {
        QString historico;
        qint64 recno = 0;
        double saldo = 0, real = 0, previsto = 0;
    };
    QList<Line> lines;
    readLedger([&](const QString& t) { return u"select historico,valorprevisto,valorreal,recno from "_s + t + condition; },
               [&](const db::Query& q) {
        const double real = q.numberOf(u"valorreal"_s), previsto = q.numberOf(u"valorprevisto"_s);
        // The balance of a row is its paid amount when above 0, otherwise its forecast, so a row
        // with 0 paid of 50 counts as 50.
        lines << Line{q.textOf(u"historico"_s), qint64(q.numberOf(u"recno"_s)), real > 0 ? real : previsto, real, previsto};
    });
    // Unpaid rows come first, ordered by forecast, then the paid ones by amount. Forecasts of 50
    // and 20 with nothing paid and a row with 30 paid come out as 20, 50, 30.
    std::stable_sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) {
        return a.real != b.real ? a.real < b.real : a.previsto < b.previsto;
    });
    hub_.sql().ClearWorkTable(u"Extrate"_s, u"Tmp"_s);
    QStringList rows;
    int recno = 0;
    double total = 0;
    extrate_.clear();
    for (const Line& l : lines) {
        // recno is a new running number, while the ledger's own recno is stored as Registro, from
        // which the double click opens the entry.
        rows << u"("_s + QString::number(++recno) + u","_s + db::quote(l.historico.left(90)) + u","_s
                    + db::quote(QString::number(l.recno)) + u","_s + sqlNum(l.saldo) + u")"_s;
        total += l.saldo;
        // Keeps the full description for the pie and the printout; only the work table has it cut
        // to 90 characters.
        extrate_ << qMakePair(l.historico, l.saldo);
    }
    if (!rows.isEmpty())
        hub_.sql().ExecTmpSql(u"insert into extrate (recno,CustoSecundario,Registro,Saldo) values "_s + rows.join(u","_s));
    // Kept for the title of the printout, which is made later and does not read the rows again.
    stratifiedTotal_ = total;

    ChartPlan plan;
    plan.kind = ChartPlan::Pie;
    QList<double> values;
    for (const auto& [label, value] : extrate_) {
        plan.labels << label;
        values << value;
    }
    plan.series << qMakePair(QString(), values);
    plan.title = u"Extratificação de "_s + historyLabel_ + u" "_s + money(total);
    // These three are saved around the call and put back, so that showing this chart does not
    // disturb the level to return to or the account's label. Without the label the printout would
    // take this for the first drill-down level.
    const ChartPlan first = first_;
    const bool drill = drillDown_;
    const QString label = historyLabel_;
    showFinanceChart(plan, false);
    first_ = first;
    drillDown_ = drill;
    historyLabel_ = label;
    // Besides leading back, a visible Voltar tells both print methods that a drill-down is on
    // screen.
    Voltar->show();
    Voltar->setEnabled(true);

    // The grid is ordered by balance, so its rows can stand in a different order from the slices
    // of the pie.
    hub_.sql().OpenQueryRetrying(*historyRows_, hub_.Tmp, u"select * from extrate order by saldo"_s, false);
    // The amount heading follows the kind of pie, and its cells are formatted as they are drawn,
    // so the query keeps the plain numbers.
    historyModel_->bind(*historyRows_, {{u"Registro"_s, u"Registro"_s, false, int(Qt::AlignRight | Qt::AlignVCenter)},
                                        {u"CustoSecundario"_s, u"Histórico"_s},
                                        {u"Saldo"_s, kind == kSaidas ? u"Saída R$"_s : u"Entrada R$"_s, false,
                                         int(Qt::AlignRight | Qt::AlignVCenter),
                                         false,
                                         [](const db::Field& v) { return shell::FormatNumberText(v.asFloat(), 2); }}});
    historyModel_->reload();
    // Three tenths of the chart panel, but at least 160 pixels: a height of 800 gives 240, while
    // 400 would give 120 and is raised to 160.
    PnGrid->setMinimumHeight(std::max(160, PnGrafico->height() * 3 / 10));
    PnGrid->show();
}

void TGraficos::DbgHistoricoDblClick()
{
    const int row = DbgHistorico->currentIndex().row();
    const QString registro = historyModel_->text(row, historyModel_->columnOf(u"Registro"_s)).trimmed();
    // Without a current row the index is -1, and a row without a register number has no entry to
    // open.
    if (row < 0 || registro.isEmpty())
        return;
    shell::Screens::open(hub_, shell::screens::EditarEspecial, {u"Financeiro"_s, registro}, this);
}

// ------------------------------------------------------------ previews

void TGraficos::ImprimirCPR()
{
    // Prints what the finance page shows: a drill-down with its list of parts when Voltar is
    // visible, otherwise the chart with the table its method left in table_.
    const bool marks = c<QCheckBox>(u"LegendaVisivel"_s)->isChecked();
    LineForm form;
    if (!Voltar->isHidden()) {
        // An empty history label means the first drill-down level, whose parts are accounts; a
        // filled one means the ledger rows of one account, so the label and the column heading
        // change together.
        const QString label = historyLabel_.isEmpty() ? stratifiedLabel_ : historyLabel_;
        const QString title = u"Extratificação de "_s + label + u" "_s + money(stratifiedTotal_) + u" - (Emissão: "_s
                              + QDate::currentDate().toString(u"dd/MM/yy"_s) + u")"_s;
        form = grafico02(shown_, marks, title, historyLabel_.isEmpty() ? u"Custo Secundário"_s : u"Histórico"_s,
                         extrate_);
    } else {
        // Before any chart has set a table, an empty one is printed.
        form = grafico01(shown_, marks, table_ ? *table_ : ChartTable{});
    }
    form.company = shell::cfg::get(hub_.settings, shell::cfg::NomeEmpresa);
    // The built report is kept in the member and shown from there.
    lastPrint = form.build();
    showReport(this, lastPrint, u"V"_s, &hub_);
}

void TGraficos::ImprimirEstoque()
{
    // Prints the stock page. The rows are read back from the grafico work table, so the chart must
    // have been drawn first; the kind decides the order, the headings and which columns of that
    // table are read.
    const bool marks = c<QCheckBox>(u"LegendaVisivel"_s)->isChecked();
    const QString kind = CbGrafico->currentItem() ? CbGrafico->currentItem()->text() : QString();
    const QString currency = shell::cfg::get(hub_.settings, shell::cfg::GlobalMoeda);
    db::Query q(&hub_.Tmp);
    const bool ranking = kind == u"Venda / Pedido / Ordem Serviço / Ordem Produção"_s
                         || kind == u"Venda / Pedido / O.S. por Atividade do Cliente"_s || kind == u"Melhor Vendedor"_s;
    QString order = u" order by recno"_s;
    // Tested before `ranking`, which is also true for the best salesperson, so that this chart is
    // ordered by value and not by percentage.
    if (kind == u"Melhor Vendedor"_s || kind == u"Movimento por Mídia"_s)
        order = u" order by Entrada desc"_s;
    else if (ranking)
        order = u" order by Percentual desc"_s;
    hub_.sql().OpenQueryRetrying(q, hub_.Tmp, u"select * from grafico"_s + order, false);
    ChartTable t;
    // Reads from the row the query stands on at the moment of the call, so it is of use only
    // inside the loop below.
    auto num = [&q](const char* field) { return shell::FormatNumberText(q.numberOf(QString::fromLatin1(field)), 2); };
    // Both lists run parallel to the columns and must have the same length as they do; a null in
    // `sums` marks a column without a total.
    std::vector<const char*> fields, sums;
    const auto R = report::Align::Right;
    if (kind == u"Movimento por Mídia"_s) {
        t.columns = {{u"Mídia"_s, 90}, {u"Total"_s, 40, R}, {u"%"_s, 20, R}};
        fields = {"Indicacao", "Entrada", "Percentual"};
        sums = {nullptr, "Entrada", nullptr};
    } else if (ranking) {
        // The three ranking charts share one layout and differ only in the heading of the first
        // column.
        const QString first = kind == u"Melhor Vendedor"_s ? u"Vendedor"_s
                              : kind.contains(u"Atividade"_s) ? u"Atividade"_s
                              : c<QRadioButton>(u"RdSubGrupo"_s)->isChecked() ? u"Sub Grupo"_s
                                                                             : u"Grupo"_s;
        t.columns = {{first, 86}, {u"Vendas/Pedidos/O.S."_s, 42, R}, {u"Qtde"_s, 30, R}, {u"%"_s, 20, R}};
        fields = {"CustoPrincipal", "Entrada", "Saldo", "Percentual"};
        sums = {nullptr, "Entrada", "Saldo", nullptr};
    } else if (kind == u"Movimento no Ano por Mês"_s) {
        t.columns = {{u"Mês"_s, 60}, {u"Qtde"_s, 36, R}, {u"Valor "_s + currency, 40, R}, {u"%"_s, 20, R}};
        fields = {"CustoPrincipal", "Saldo", "Entrada", "Percentual"};
        sums = {nullptr, "Saldo", "Entrada", "Percentual"};
    } else if (kind == u"Comparativo entre mês a mês linear"_s) {
        t.columns = {{u"Mês"_s, 60}, {u"Total"_s, 40, R}, {u"%"_s, 20, R}};
        fields = {"CustoPrincipal", "Entrada", "Percentual"};
        sums = {nullptr, "Entrada", "Percentual"};
    } else if (kind == u"Movimento por Dia"_s) {
        t.columns = {{u"Dia"_s, 20, report::Align::Center}, {u"Qtde"_s, 36, R}, {u"Valor "_s + currency, 40, R}};
        // For this chart the work table holds the quantity in Entrada and the value in
        // ReceitaBruta, so the names of the fields do not match the headings.
        fields = {"MesAno", "Entrada", "ReceitaBruta"};
        sums = {nullptr, "Entrada", "ReceitaBruta"};
    } else {
        // Any kind not named above is printed as entries against exits, with the quantities read
        // from the two average columns.
        t.columns = {{u"Empresa"_s, 40}, {u"Entrada "_s + currency, 36, R}, {u"Saida "_s + currency, 36, R},
                     {u"Entrada Qtde"_s, 32, R}, {u"Saída Qtde"_s, 32, R}};
        fields = {"MesAno", "Entrada", "Saida", "MediaEntrada", "MediaSaida"};
        sums = {nullptr, "Entrada", "Saida", "MediaEntrada", "MediaSaida"};
    }
    std::vector<double> totals(fields.size(), 0.0);
    // The test for an open query lets a failed one through as a table without rows.
    for (q.first(); q.isOpen() && !q.eof(); q.next()) {
        QStringList cells;
        for (size_t i = 0; i < fields.size(); ++i) {
            // The first column is a label and is taken as text; the others are formatted as
            // numbers.
            const bool text = i == 0;
            cells << (text ? q.textOf(QString::fromLatin1(fields[i])) : num(fields[i]));
            if (sums[i])
                totals[i] += q.numberOf(QString::fromLatin1(sums[i]));
        }
        t.rows << cells;
    }
    // Columns without a sum get an empty cell, so the totals stay in line with the columns.
    for (size_t i = 0; i < fields.size(); ++i)
        t.totals << (sums[i] ? shell::FormatNumberText(totals[i], 2) : QString());
    LineForm form;
    if (!Voltar->isHidden()) {
        const QString title = u"Extratificação de "_s + stratifiedLabel_ + u" "_s + money(stratifiedTotal_)
                              + u" - (Emissão: "_s + QDate::currentDate().toString(u"dd/MM/yy"_s) + u")"_s;
        form = grafico02(shown_, marks, title, u"Custo Secundário"_s, extrate_);
    } else {
        // On paper a value series is the gross receipts.
        ChartPlan printed = shown_;
        // The option is looked up and tested for null before it is asked for its state; without it
        // the series counts as a value.
        const bool quantity = c<QRadioButton>(u"CkQtde"_s) && c<QRadioButton>(u"CkQtde"_s)->isChecked();
        // Only the copy is renamed, so the chart on screen keeps its own series name. The test for
        // an empty series protects the access to its first element.
        if ((kind == u"Movimento por Dia"_s || kind == u"Movimento no Ano por Mês"_s) && !printed.series.isEmpty())
            printed.series[0].first = quantity ? u"Qtde"_s : u"Receita Bruta"_s;
        form = grafico01(printed, marks, t);
    }
    form.company = shell::cfg::get(hub_.settings, shell::cfg::NomeEmpresa);
    lastPrint = form.build();
    showReport(this, lastPrint, u"V"_s, &hub_);
}

} // namespace reports::internal
