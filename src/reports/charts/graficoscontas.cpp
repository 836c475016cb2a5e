/*
 * Turns the choices of the finance page into an SQL condition with its title, and folds ledger
 * rows already read into the figures the charts draw. Nothing here runs a query:
 * financeChartFilter only writes text, and the other functions work on the lists they are given
 * and keep no state between calls. The grouping functions collect into ordered maps, so the key
 * order of each map is the order of the rows returned. Balances and annual rows share one rule for
 * which amount of an entry counts and in which column.
 */
#include "reports/charts/graficoscontas.h"
#include "data/ledger.h"
#include "platform/db/sqltext.h"
#include "shell/routines/conversions.h"
#include <QHash>
#include <algorithm>
#include <map>

using namespace Qt::StringLiterals;

namespace reports::internal {

// Only the first character decides, so an empty text or one that starts with a blank, such as "  /
// /    ", counts as not filled. The rest of the date is not checked.
bool periodFilled(const QString& typed) { return !typed.isEmpty() && !typed.at(0).isSpace(); }

FinanceChartFilter financeChartFilter(const FinanceChartInput& in)
{
    FinanceChartFilter f;
    QStringList conditions;
    const QString distributor = u"TipoLancamento<>"_s + db::quote(data::ledger::Distributor);
    // The parentheses keep the "or" terms together once the conditions are joined by "and".
    const QString allKinds = u"(tipo=1 or tipo=2 or tipo=3 or tipo=4 or tipo=5 or tipo=6) and "_s + distributor;
    const QString settledKinds = u"(tipo=3 or tipo=4 or tipo=6) and "_s + distributor;
    const bool saidas = in.kind == u"Distribuíção de Saídas"_s, entradas = in.kind == u"Distribuíção de Entradas"_s;
    // Naming a centre or an account drops the kind conditions of the two distribution pies, since
    // the loop over the names below adds its own choice of kinds.
    const bool monthByMonth = !in.custoPrincipal.trimmed().isEmpty() || !in.custoSecundario.trimmed().isEmpty();
    if (in.kind == u"Comparativo Anual"_s)
        conditions << allKinds;
    if (saidas && !monthByMonth)
        conditions << u"(tipo=1 or tipo=3 or tipo=5 or tipo=6) and "_s + distributor;
    if (entradas && !monthByMonth)
        conditions << u"(tipo=2 or tipo=4) and "_s + distributor;
    const bool due = periodFilled(in.inicioVencimento), emission = periodFilled(in.inicioEmissao);
    f.paymentPeriod = periodFilled(in.inicioPagamento);
    const struct {
        bool filled;
        QString column, sqlName, caption, start, end;
    } periods[] = {{due, u"datavencimento"_s, u"DataVencimento"_s, u"Vencimento"_s, in.inicioVencimento, in.fimVencimento},
                   {emission, u"datadocumento"_s, u"DataDocumento"_s, u"Emissão"_s, in.inicioEmissao, in.fimEmissao},
                   {f.paymentPeriod, u"datapagamento"_s, u"DataPagamento"_s, u"Pagamento"_s, in.inicioPagamento,
                    in.fimPagamento}};
    // Each filled period adds its bounds to the condition, but the title and the date column are
    // assigned, so the last filled one wins. With due and payment dates both filled, rows must
    // meet both ranges while the title and column are those of the payment. Texts appended to the
    // title must therefore come after this loop.
    for (const auto& p : periods) {
        if (!p.filled)
            continue;
        f.dateColumn = p.column;
        conditions << p.sqlName + u">="_s + shell::FormatSqlDate(p.start) + u" and "_s + p.sqlName + u"<="_s
                          + shell::FormatSqlDate(p.end);
        f.title = u"("_s + p.caption + u">="_s + p.start + u")("_s + p.caption + u"<="_s + p.end + u")"_s;
    }
    if (in.alvoShown && in.todosPrincipal)
        f.title += u"(Centro de Resultado)"_s;
    if (in.alvoShown && in.todosSecundario)
        f.title += u"(Plano de Contas)"_s;
    for (const auto& [name, caption, column] :
         {std::tuple{in.custoPrincipal.trimmed(), u"Centro de Resultado="_s, u"CustoPrincipal="_s},
          std::tuple{in.custoSecundario.trimmed(), u"Plano de Contas="_s, u"CustoSecundario="_s}}) {
        if (name.isEmpty())
            continue;
        f.title += u"("_s + caption + name + u")"_s;
        // A due or emission period lets open kinds in beside the settled ones; without either,
        // only the settled kinds 3, 4 and 6 are read.
        conditions << (due || emission ? u"(tipo=1 or tipo=2 or tipo=3 or tipo=4 or tipo=5 or tipo=6)"_s
                                       : u"(tipo=3 or tipo=4 or tipo=6)"_s)
                          + u" and "_s + column + db::quote(name) + u" and "_s + distributor;
    }
    if (in.kind == u"Previsão de Lucro"_s) {
        // Assigning here discards the period and target texts gathered so far; only the company
        // text can still follow.
        f.title = u"(Previsão de Lucro)"_s;
        conditions << allKinds;
    }
    if (in.kind == u"Saldo Líquido"_s || in.kind == u"Comparativo de Saldo Líquido entre Empresas"_s) {
        f.title = u"(Saldo Líquido)"_s;
        conditions << (due || emission ? allKinds : settledKinds);
    }
    QString where = conditions.join(u" and "_s);
    if (in.companiesShown) {
        f.companyChoice = u"Varias"_s;
        QStringList names;
        for (const QString& c : in.companies)
            names << u"Empresa="_s + db::quote(c);
        if (in.companies.size() > 1 && in.companies.size() < in.companyCount)
            f.title += u"(Emp:Varias)"_s;
        // All companies are recognised by count alone. With five companies, five ticked give
        // "Todas" and three give "Varias"; a single one adds nothing to the title, though the
        // choice stays "Varias".
        if (!in.companies.isEmpty() && in.companies.size() == in.companyCount) {
            f.title += in.companyCount == 1 ? u"(Emp:"_s + in.companies.first() + u")"_s : u"(Emp:Todas)"_s;
            f.companyChoice = u"Todas"_s;
        }
        if (!names.isEmpty())
            where += u" and ("_s + names.join(u" or "_s) + u")"_s;
        f.companiesTicked = !names.isEmpty();
    }
    if (!in.visibleCondition.isEmpty())
        where += u" and "_s + in.visibleCondition;
    f.condition = u" where "_s + where;
    if (f.paymentPeriod && in.kind != u"Previsão de Lucro"_s)
        f.condition += u" and ValorReal>0"_s;
    return f;
}

// Keeps the largest values and merges the remainder into one extra slice, so up to pieces + 1 come
// back. Values 50, 30, 15 and 5 with two pieces give 50, 30 and "Aglutinados" 20. Zero or fewer
// pieces means a limit of 1000, and equal values keep their incoming order.
QList<PieShare> distributionSlices(const QList<QPair<QString, double>>& values, int pieces)
{
    QList<PieShare> all;
    for (const auto& [label, value] : values)
        all << PieShare{label, value, 0};
    std::stable_sort(all.begin(), all.end(), [](const PieShare& a, const PieShare& b) { return a.value > b.value; });
    const int n = pieces <= 0 ? 1000 : pieces;
    QList<PieShare> slices = all.mid(0, n);
    double rest = 0;
    for (qsizetype i = n; i < all.size(); ++i)
        rest += all[i].value;
    if (rest > 0)
        slices << PieShare{u"Aglutinados"_s, rest, 0};
    // The total is taken after the merged slice is added, so that slice has its share too; a zero
    // total leaves every share at 0 instead of dividing by it.
    const double total = sliceTotal(slices);
    for (PieShare& s : slices)
        s.share = total != 0 ? s.value * 100 / total : 0;
    return slices;
}

double sliceTotal(const QList<PieShare>& slices)
{
    double total = 0;
    for (const PieShare& s : slices)
        total += s.value;
    return total;
}

namespace {

// Adds a ledger amount to its column: the forecast of an open row, the
// settled amount of a settled one; `settledOnly` leaves the open ones out.
void addBalance(BalanceRow& r, const BalanceEntry& e, bool settledOnly)
{
    const bool settled = e.tipo == u"4"_s || e.tipo == u"3"_s || e.tipo == u"6"_s;
    if (settledOnly && !settled)
        return;
    // Open and settled kinds feed the same column: a tipo 1 entry with previsto 100 and a tipo 3
    // entry with real 80 bring despesas to 180.
    const double amount = settled ? e.real : e.previsto;
    if (e.tipo == u"2"_s || e.tipo == u"4"_s)
        r.bruta += amount;
    else if (e.tipo == u"1"_s || e.tipo == u"3"_s)
        r.despesas += amount;
    else if (e.tipo == u"5"_s || e.tipo == u"6"_s)
        r.comissoes += amount;
}

template <class Map>
QList<typename Map::mapped_type> valuesOf(const Map& rows)
{
    QList<typename Map::mapped_type> out;
    for (const auto& [k, r] : rows)
        out << r;
    return out;
}

} // namespace

QList<BalanceRow> balanceRows(const QList<BalanceEntry>& entries, BalanceKey key)
{
    std::map<QString, BalanceRow> rows;  // by a key that sorts as the chart reads
    for (const BalanceEntry& e : entries) {
        QString sortKey, label;
        switch (key) {
        case BalanceKey::Month:
            if (!e.date.isValid())
                continue;
            // Year first makes text order follow time: "202312" sorts before "202401", while the
            // labels "12/2023" and "01/2024" would sort the other way round.
            sortKey = e.date.toString(u"yyyyMM"_s);
            label = e.date.toString(u"MM/yyyy"_s);
            break;
        case BalanceKey::Company:
            sortKey = label = e.empresa;
            break;
        case BalanceKey::DueMonth:
            if (!e.due.isValid())
                continue;
            // The year is left out, so March of two different years falls into one row, "03".
            sortKey = label = e.due.toString(u"MM"_s);
            break;
        }
        BalanceRow& r = rows[sortKey];
        r.label = label;
        addBalance(r, e, false);
    }
    return valuesOf(rows);
}

// Rows come out by company and then by year, or by year alone when the companies are merged. A
// year holding only open entries still gets a row, with nothing added to it.
QList<AnnualRow> annualRows(const QList<BalanceEntry>& entries, bool allCompanies)
{
    std::map<std::pair<QString, int>, AnnualRow> rows;
    for (const BalanceEntry& e : entries) {
        if (!e.date.isValid())
            continue;
        const QString empresa = allCompanies ? u"Todas"_s : e.empresa;
        AnnualRow& r = rows[{empresa, e.date.year()}];
        r.empresa = empresa;
        r.year = e.date.year();
        r.label = (allCompanies ? QString() : empresa + u" "_s) + u"("_s + QString::number(r.year) + u")"_s;
        addBalance(r, e, true);
    }
    return valuesOf(rows);
}

// Returns one value per input so the list stays aligned with its labels. Nets 100, 150 and 120
// give 0, 50 and -20; the first entry, and any that follows a zero or negative net, gets 0.
QList<double> growthPercents(const QList<double>& nets)
{
    QList<double> out;
    for (qsizetype i = 0; i < nets.size(); ++i)
        out << (i > 0 && nets[i - 1] > 0 ? (nets[i] - nets[i - 1]) * 100 / nets[i - 1] : 0.0);
    return out;
}

MonthLine monthLine(const QList<MonthSum>& sums)
{
    std::map<std::pair<int, int>, double> months;
    // The choice between settled and forecast is made for each sum before adding, so one month can
    // mix both.
    for (const MonthSum& s : sums)
        months[{s.year, s.month}] += s.real > 0 ? s.real : s.previsto;
    MonthLine line;
    for (const auto& [ym, value] : months) {
        line.points << MonthPoint{QDate(ym.first, ym.second, 1).toString(u"MM/yyyy"_s), value};
        line.total += value;
    }
    // Months without any sum are not counted: 100 in January and 300 in March average 200.
    line.average = line.points.isEmpty() ? 0 : line.total / double(line.points.size());
    return line;
}

} // namespace reports::internal
