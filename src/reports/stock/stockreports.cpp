/*
 * Fills and prints two stock reports: products with no line in the searched tables, and one
 * product's balance day by day. A report run reads the filter, creates a work table, fills it with
 * SQL on the network database, reopens a dataset of the data module over it in a fixed order, logs
 * the run, prints and restores the centre. The daily report first needs an opening balance, taken
 * from a recounted temporary copy of the register rows, and then carries it from day to day. The
 * registration at the end binds routine names to these functions and pulls in the other stock
 * report families.
 */
#include "reports/stock/stockreports.h"
#include "data/posting.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "reports/stock/dispatchlists.h"
#include "reports/stock/generalmovement.h"
#include "reports/centre/genericoutput.h"
#include "reports/stock/groupmovement.h"
#include "reports/stock/inventory.h"
#include "reports/centre/menurelatorio.h"
#include "reports/stock/productmovement.h"
#include "reports/centre/relarquivos.h"
#include "reports/centre/runtables.h"
#include "reports/stock/taxassessment.h"
#include "reports/stock/salesreports.h"
#include "reports/stock/stockanalysis.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/menu/screenkeys.h"
#include "shell/menu/screens.h"
#include "shell/routines/conversions.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include <QHash>
#include <QLineEdit>
#include <QListWidget>

using namespace Qt::StringLiterals;

namespace reports::internal {

namespace {

QString isoDate(const QDate& d) { return db::quote(d.toString(u"yyyy-MM-dd"_s)); }

// The text is compared exactly, accents included, so the caller's literal has to match the item's
// caption. A missing list or item counts as unticked.
bool ticked(const TMenuRelatorio& centre, const QString& list, const QString& item)
{
    const auto* w = centre.findChild<QListWidget*>(list);
    if (!w)
        return false;
    for (int i = 0; i < w->count(); ++i)
        if (w->item(i)->text() == item)
            return w->item(i)->checkState() == Qt::Checked;
    return false;
}

// Opens a dataset of the data module on the run's table, in an order.
void openOrdered(TMenuRelatorio& centre, const QString& dataset, const QString& order)
{
    TRelArquivos& data = centre.data();
    db::Query* rows = data.dataset(dataset);
    if (!rows)
        return;
    shell::HubContext& hub = centre.hub();
    // The dataset's own connection comes first; the hub's network connection stands in when it has
    // none.
    hub.sql().OpenQueryRetrying(*rows, *(rows->connection() ? rows->connection() : &hub.ZivaraRede),
                                data.sqlOf(dataset, order), true);
}

} // namespace

// Each searched table adds one correlated "not exists", so a product stays only when none of them
// has a line for it. The line condition is pasted before " and d.codigo=", so it may not be empty.
// The window sums are worked out before n=1 drops the other rows: company rows with balances 3 and
// 5 give one row with 8.
void fillProductsWithoutExits(shell::HubContext& hub, const QString& movitot, const QString& whereEstoque,
                              const QString& filtroDetalhe, bool serviceOrders)
{
    const auto noLine = [&](const QString& lines) {
        return u"not exists (select 1 from "_s + lines + u" d where "_s + filtroDetalhe
               + u" and d.codigo=estoque.Codigo)"_s;
    };
    // No exit in any table read: a product sold but never used in a service
    // order went out all the same.
    QString missing = noLine(u"vendadet"_s);
    if (serviceOrders)
        missing += u" and "_s + noLine(u"osdet"_s);
    // The stock condition brings its own "where" when it is not blank; a blank one gets it here.
    const QString where = whereEstoque.trimmed().isEmpty() ? u" where "_s + missing
                                                          : whereEstoque + u" and "_s + missing;
    // One row per code, with the first company row's description and the
    // balance and value of all its company rows the stock condition keeps.
    hub.sql().ExecNetworkSql(
        u"insert into "_s + movitot
        + u" (codigo,descricao,qtdeentrada,valorentrada) select Codigo,Descricao,Saldo,Valor from (select estoque.Codigo,"
          u"estoque.Descricao,sum(coalesce(estoque.Saldo,0)) over w as Saldo,"
          u"sum(coalesce(estoque.PrecoVenda,0)*coalesce(estoque.Saldo,0)) over w as Valor,"
          u"row_number() over (partition by estoque.Codigo order by estoque.recno) as n from estoque"_s
        + where + u" window w as (partition by estoque.Codigo)) x where x.n=1"_s);
}

// The kinds whose lines bring goods in and take them out, as the stock
// recount counts them.
QString dailyEntryKinds() { return data::tiposMovingStock(+1, true); }

// The text goes straight behind "tipo in", so it has to be a list with its parentheses.
QString dailyExitKinds() { return data::tiposMovingStock(-1, true); }

// The moves are gathered per day first and the calendar is walked afterwards, so a day without
// lines still gets its row, with entries and exits of 0 and the balance unchanged.
void fillDailyMovement(shell::HubContext& hub, const QString& movitot, const QString& code, const QDate& start,
                       const QDate& end, const QString& filtroEmpresa, double opening)
{
    // A date that could not be read also leaves the table without rows.
    if (!start.isValid() || !end.isValid() || end < start)
        return;
    // The day's entries and exits, summed by the server in one pass.
    QHash<QDate, std::pair<double, double>> moves;
    db::Query q(&hub.ZivaraRede);
    // The upper bound is the day after the end, exclusive, so lines with a time of day count on
    // the last day: an end of 2024-03-31 reads data<'2024-04-01' and takes in 18:00 on the 31st.
    const QString sql = u"select cast(data as date) as dia,sum(case when tipo in "_s + dailyEntryKinds()
                        + u" then qtde else 0 end) as entradas,sum(case when tipo in "_s + dailyExitKinds()
                        + u" then qtde else 0 end) as saidas from vendadet where codigo="_s + db::quote(code)
                        + (filtroEmpresa.isEmpty() ? QString() : u" and "_s + filtroEmpresa) + u" and data>="_s
                        + isoDate(start) + u" and data<"_s + isoDate(end.addDays(1)) + u" group by cast(data as date)"_s;
    if (hub.sql().OpenQueryRetrying(q, hub.ZivaraRede, sql, true))
        for (q.first(); !q.eof(); q.next())
            moves.insert(q.fieldByName(u"dia"_s).asDate(),
                         {q.fieldByName(u"entradas"_s).asFloat(), q.fieldByName(u"saidas"_s).asFloat()});
    double balance = opening;
    QStringList rows;
    // An empty batch sends nothing, because "values" without a row is not valid SQL.
    const auto flush = [&] {
        if (rows.isEmpty())
            return;
        hub.sql().ExecNetworkSql(u"insert into "_s + movitot + u" (Data,Peso,QtdeEntrada,QtdeSaida,Saldo) values "_s
                                 + rows.join(u","_s));
        rows.clear();
    };
    // Each closing balance opens the next day. With an opening of 10, entries of 5 and exits of 3,
    // the day closes at 12 and the next row's Peso is 12.
    for (QDate day = start; day <= end; day = day.addDays(1)) {
        const auto [in, out] = moves.value(day, {0.0, 0.0});
        const double closing = in + balance - out;
        // QString::number writes a decimal point whatever the locale, as SQL needs. Only the text
        // is rounded to four places; the balance is carried on unrounded.
        rows << u"("_s + isoDate(day) + u","_s + QString::number(balance, 'f', 4) + u","_s + QString::number(in, 'f', 4)
                    + u","_s + QString::number(out, 'f', 4) + u","_s + QString::number(closing, 'f', 4) + u")"_s;
        balance = closing;
        // Batches of 500 rows bound the length of one statement over a long period.
        if (rows.size() >= 500)
            flush();
    }
    // The last batch, usually shorter than 500 rows, is still waiting here.
    flush();
}

// The order of the arguments is the contract with the screen behind the key. Once that screen has
// run, only the exact answer "1" counts as success, so an answer left empty is a failure.
bool recountCopy(shell::HubContext& hub, const QString& copy, const QString& lastDay, const QString& kinds,
                 const QString& mode, const QString& filter, const QString& code)
{
    QString answer;
    const bool ran = shell::Screens::openIfPublished({.hub = hub,
                                                      .key = stock::screens::ContagemNova,
                                                      .args = {copy, lastDay, kinds, mode, filter, code},
                                                      .answer = &answer});
    return !ran || answer == u"1"_s;
}

// The copy has to go before the abort, since control does not come back from it and the callers
// get no chance to clean up.
void stopUncounted(shell::HubContext& hub, const QString& copy)
{
    hub.sql().ExecNetworkSqlQuietly(u"drop table if exists "_s + copy);
    ui::ShowMessageBox(u"Não foi possível contar o Estoque até a data pedida, Operação Abortada !!!"_s, u"Atenção"_s,
                       u"OK"_s);
    ui::quietAbort();
}

double openingBalance(shell::HubContext& hub, const QString& code, const QDate& start, const QString& filtroEmpresa)
{
    // Without a code there is no product to copy, so the opening is 0 and no table is made.
    if (code.trimmed().isEmpty())
        return 0;
    // A copy of the product's register rows in the network database,
    // recounted up to the day before the period; the register itself is
    // left as it is.
    const QString copy = hub.sql().NewTempTableName();
    hub.sql().ExecNetworkSqlQuietly(u"drop table if exists "_s + copy);
    // The company condition limits the copy here and is handed to the recount as well, so both
    // work on the same companies.
    hub.sql().ExecNetworkSql(u"create table "_s + copy + u" ENGINE=MyISAM select * from estoque where codigo="_s
                             + db::quote(code) + (filtroEmpresa.isEmpty() ? QString() : u" and "_s + filtroEmpresa));
    // The recount stops the day before the period: a start of 2024-03-01 asks for 2024-02-29.
    // Counting the start day too would take its movement twice, as the daily rows add it again.
    if (!recountCopy(hub, copy, start.addDays(-1).toString(u"yyyy-MM-dd"_s), {}, {}, filtroEmpresa, code))
        stopUncounted(hub, copy);
    double opening = 0;
    db::Query q(&hub.ZivaraRede);
    if (q.open(u"select sum(saldo) as saldo from "_s + copy) && !q.eof())
        opening = q.fieldByName(u"saldo"_s).asFloat();
    // This drop serves the normal path; on a failed recount stopUncounted has already removed the
    // copy.
    hub.sql().ExecNetworkSqlQuietly(u"drop table if exists "_s + copy);
    return opening;
}

QString centreText(const TMenuRelatorio& centre, const QString& name)
{
    const auto* e = centre.findChild<QLineEdit*>(name);
    return e ? e->text().trimmed() : QString();
}

QString beginStockRun(TMenuRelatorio& centre, const QString& caption, const QString& workTable)
{
    centre.MudaTitulo(caption);
    centre.setSteps(0, 8);
    centre.FiltroEstoque(u"abrir"_s, {});
    return centre.run().create(workTable);
}

void RelMovimentoProdutoSemSaida(TMenuRelatorio& centre)
{
    shell::HubContext& hub = centre.hub();
    const QString movitot = beginStockRun(centre, u"Gerando Movimentação por Produto Sem saída"_s, u"movitot"_s);
    centre.setSteps(1, 8);
    // Further conditions and a window clause are appended to this stock condition, so it must not
    // end in an "order by".
    fillProductsWithoutExits(hub, movitot, centre.filter().whereEstoqueSemOrdem, centre.filter().filtroDetalhe,
                             ticked(centre, u"CbEstoque"_s, u"Ordem de Serviço"_s));
    centre.setSteps(3, 8);
    openOrdered(centre, u"MoviTot"_s, u"codigo"_s);
    // Every run leaves its audit line, with the conditions it read.
    centre.DuracaoRelatorio();
    ImpressaoGenerica(centre, u"Produtos sem Saída"_s, u"1N"_s);
    centre.Restaurar();
}

void RelMovimentoDiario(TMenuRelatorio& centre)
{
    shell::HubContext& hub = centre.hub();
    // The company condition read below comes from the filter, so this call has to come first.
    centre.FiltroEstoque({}, {});
    const QString movitot = centre.run().create(u"movitot"_s);
    centre.MudaTitulo(u"Gerando Movimentação diária de Produtos"_s);
    centre.setSteps(0, 8);
    const QDate start = shell::ParseDateText(centreText(centre, u"InicioMovimento"_s));
    const QDate end = shell::ParseDateText(centreText(centre, u"FimMovimento"_s));
    const QString code = centreText(centre, u"CbCodigo"_s);
    const QString empresa = centre.filter().filtroEmpresa;
    // This can end the run when the recount fails, and then nothing is printed. It gets the same
    // company condition as the daily rows, so opening and movement describe the same stock.
    const double opening = openingBalance(hub, code, start, empresa);
    centre.setSteps(4, 8);
    fillDailyMovement(hub, movitot, code, start, end, empresa, opening);
    // Date order keeps each printed opening next to the closing it came from.
    openOrdered(centre, u"MoviTot"_s, u"data"_s);
    centre.DuracaoRelatorio();
    ImpressaoGenerica(centre, u"Movimentação diária"_s, u"1N"_s);
    centre.Restaurar();
}

// The strings are the keys the routines are registered under, so renaming a function must leave
// them alone. The lambdas drop the second argument, which these reports do not use.
void registerStockReports()
{
    TMenuRelatorio::registerRoutine(u"RelMovimentoProdutoSemSaida"_s,
                                    [](TMenuRelatorio& c, const QString&) { RelMovimentoProdutoSemSaida(c); });
    TMenuRelatorio::registerRoutine(u"RelMovimentoProdutoSintetico"_s,
                                    [](TMenuRelatorio& c, const QString&) { RelMovimentoProdutoSintetico(c); });
    TMenuRelatorio::registerRoutine(u"MovimentoGrupo"_s, [](TMenuRelatorio& c, const QString&) { MovimentoGrupo(c); });
    TMenuRelatorio::registerRoutine(u"RelMovimentoProdutoAnalitico"_s,
                                    [](TMenuRelatorio& c, const QString&) { RelMovimentoProdutoAnalitico(c); });
    TMenuRelatorio::registerRoutine(u"RelMovimentoProdutoSuperSintetico"_s,
                                    [](TMenuRelatorio& c, const QString&) { RelMovimentoProdutoSuperSintetico(c); });
    TMenuRelatorio::registerRoutine(u"RelMovimentoDiario"_s, [](TMenuRelatorio& c, const QString&) { RelMovimentoDiario(c); });
    registerStockAnalysisReports();
    registerSalesReports();
    registerInventoryReports();
    registerGeneralMovementReports();
    registerTaxReports();
    registerDispatchLists();
}

} // namespace reports::internal
