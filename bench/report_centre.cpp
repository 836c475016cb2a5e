// One heavy run of the report centre's stock tab over 5,000 products in
// three companies and 200,000 movement lines (20,000 documents of six
// kinds over two years): the stock filter, the header-and-line read with a
// product look-up per line into the run's own work table, and the layout
// by the generic list template. The time is split between the queries
// (with their statement count), the work-table writes and the layout (with
// its page count), with and without the date and product indexes of the
// documents, beside the floor in the same run: the rows of the work table
// made by one statement sent straight through the client library. The
// set form (one insert ... select through the program's connection) is
// shown beside the row-by-row one; EXPLAIN shows which index each read
// takes.
//   build/bench/bench_report_centre [months]
#include "common/start.h"
#include "fixtures.h"
#include "testserver.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "printing/printing_api.h"
#include "platform/report/bandedreport.h"
#include "reports/centre/runtables.h"
#include "reports/stock/stockfilter.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include <QDate>
#include <QElapsedTimer>
#include <cstdio>
#include <mysql.h>

using namespace testing_support;
using namespace Qt::StringLiterals;
using reports::internal::RunTables;

namespace {

// Compares three ways of producing the same report rows: a query per header and per line, one
// insert ... select, and bare statements through the client library. main seeds the tables once,
// builds one stock filter, and goes through the whole comparison twice, first without the extra
// indexes and then with them. The filter's two SQL fragments feed all three ways, so their row
// counts should agree. A run's Figures travel from the fill to the layout and on to the printed
// table. Statements sent through this helper end the program when they fail, so no figure comes
// from a half-done step.
void exec(shell::HubContext& h, const QString& sql)
{
    if (!h.ZivaraRede.execute(sql).ok)
        qFatal("%s: %s", qPrintable(sql), qPrintable(h.ZivaraRede.lastErrorText()));
}

void seed(shell::HubContext& h)
{
    // A select with limit 0 reads nothing; it is there so that the tables stand before they are
    // filled.
    for (const char* t : {"estoque", "venda", "vendadet"}) {
        db::Query q(&h.ZivaraRede);
        h.sql().OpenQueryRetrying(q, h.ZivaraRede, u"select * from "_s + QLatin1String(t) + u" limit 0"_s, false);
    }
    // The join has no condition, so 5,000 products times three companies gives 15,000 rows, the
    // same code once in each company.
    exec(h, u"insert into estoque (empresa,codigo,descricao,unidade,ativo,precovenda,precocusto,saldo,grupo) "
            "select concat('LOJA',c.seq),lpad(p.seq,5,'0'),concat('PRODUTO ',p.seq),'UN','S',10+p.seq%7,6,p.seq%13,"
            "concat('GRUPO ',p.seq%40) from seq_1_to_5000 p join seq_1_to_3 c"_s);
    // Documents spread evenly over 2005 and 2006, of six kinds, in three
    // companies; ten lines each on products drawn over the register.
    exec(h, u"insert into venda (Numero,Empresa,Tipo,Data,Cliente,Total) select lpad(seq,8,'0'),"
            "concat('LOJA',1+seq%3),elt(1+seq%6,'1','2','3','4','5','6'),'2005-01-01'+interval (seq*730 div 20000) day,"
            "concat('CLIENTE ',seq%500),100 from seq_0_to_19999"_s);
    // Header fields are copied into the lines, so a filter on type, company or date picks matching
    // headers and lines. crc32 scatters the products yet gives the same ones in every run; the
    // remainder plus one stays within 1 to 5000, the codes of the register.
    exec(h, u"insert into vendadet (Numero,Empresa,Tipo,Data,Codigo,Qtde,PrecoVenda,Total) select v.Numero,v.Empresa,"
            "v.Tipo,v.Data,lpad(1+crc32(concat(v.Numero,l.seq))%5000,5,'0'),1+l.seq%3,10,10*(1+l.seq%3) "
            "from venda v join seq_1_to_10 l"_s);
    // Refreshes the table statistics after the load, as the optimizer chooses its indexes by them.
    exec(h, u"analyze table venda, vendadet, estoque"_s);
}

// One index to switch on and off. The name serves both to look it up in the server's catalogue and
// to add or drop it; fields is the column list as it goes into the SQL.
struct Indexes {
    const char* table;
    const char* name;
    const char* fields;
};
const Indexes kIndexes[] = {{"venda", "Data", "Data"},
                            {"venda", "CliData", "Cliente,Data"},
                            {"vendadet", "Data", "Data"},
                            {"vendadet", "CodData", "Codigo,Data"}};

// Brings the tables to the wanted state from whichever state they are in, so it can be called in
// any order.
void setIndexes(shell::HubContext& h, bool on)
{
    for (const Indexes& i : kIndexes) {
        // The catalogue holds one row per indexed column, so CliData counts 2 when present; that
        // is why the tests below compare with 0 and not with 1. The schema is named because the
        // catalogue covers all the databases of the server.
        const QString current = serverValue(u"select count(*) as x from information_schema.statistics where table_schema="_s
                                            + db::quote(h.baseName()) + u" and table_name='"_s + QLatin1String(i.table)
                                            + u"' and index_name='"_s + QLatin1String(i.name) + u"'"_s);
        // Adding a name that exists, or dropping one that does not, is an error and would end the
        // program.
        if (on && current == u"0"_s)
            exec(h, u"alter table "_s + QLatin1String(i.table) + u" add index `"_s + QLatin1String(i.name) + u"` ("_s
                        + QLatin1String(i.fields) + u")"_s);
        if (!on && current != u"0"_s)
            exec(h, u"alter table "_s + QLatin1String(i.table) + u" drop index `"_s + QLatin1String(i.name) + u"`"_s);
    }
    // Statistics are taken again because the set of indexes may have changed.
    exec(h, u"analyze table venda, vendadet"_s);
}

reports::internal::StockFilter filterFor(int months)
{
    reports::internal::StockFilterInput in;
    in.title = u"Movimentação de Produtos"_s;
    in.typesVisible = true;
    // The names hold accented letters in UTF-8, so a Latin-1 conversion would garble them.
    for (const char* t : {"Venda", "Compra", "Orçamento", "Entrada Interna", "Saída Interna", "Pedido Cliente"})
        in.types << reports::internal::CheckItem{QString::fromUtf8(t), true};
    in.companiesVisible = true;
    // One company is left unticked so that the filter has to narrow by company.
    in.companies = {{u"LOJA1"_s, true}, {u"LOJA2"_s, true}, {u"LOJA3"_s, false}};
    in.registeredCompanies = 3;
    in.start = u"01/03/2006"_s;
    // The last day of the period: one month gives 31/03/2006, two give 30/04/2006. The seeded
    // documents end on 31/12/2006, so more than ten months adds no rows.
    in.end = QDate(2006, 3, 1).addMonths(months).addDays(-1).toString(u"dd/MM/yyyy"_s);
    return reports::internal::buildStockFilter(in);
}

// Matched by position with the select list of setSelect and with the tuples of rowByRow; a column
// moved here must move in both.
const QString kColumns = u"Numero,Empresa,Codigo,Descricao,Data,QtdeSaida,ValorSaida"_s;

// whereMovimento follows the table name directly and so brings its own "where", while
// filtroDetalhe is a bare condition. Each is applied inside its own subselect, where one table is
// in sight, so the text that filters a single table elsewhere works unchanged in the join. The
// left join keeps a line whose product is not in the register, with a null description.
QString setSelect(const reports::internal::StockFilter& f)
{
    return u"select v.Numero,v.Empresa,d.Codigo,e.Descricao,d.Data,d.Qtde,d.Total from (select Numero,Empresa from venda"_s
           + f.whereMovimento + u") v join (select Numero,Empresa,Codigo,Data,Qtde,Total from vendadet where "_s
           + f.filtroDetalhe + u") d on d.Numero=v.Numero and d.Empresa=v.Empresa "
                               "left join estoque e on e.Codigo=d.Codigo and e.Empresa=d.Empresa"_s;
}

// What one way of filling cost. Parts that a way does not have stay at zero, such as the floor's
// layout and pages.
struct Figures {
    long long rows = 0;
    long long statements = 0;
    double queryMs = 0;
    double writeMs = 0;
    double layoutMs = 0;
    int pages = 0;
};

// The run as a report routine written row by row does it: the headers,
// each header's lines, each line's product, a multi-row insert per header.
void rowByRow(shell::HubContext& h, const reports::internal::StockFilter& f, RunTables& tables, Figures& out)
{
    const QString table = tables.create(u"moviment"_s);
    // t runs over the whole fill and w over the inserts alone; the query time is what remains.
    // With 900 ms in all and 200 ms of inserts, 700 ms count as queries, the building of the
    // tuples included.
    QElapsedTimer t;
    QElapsedTimer w;
    t.start();
    long long writeNs = 0;
    db::Query headers(&h.ZivaraRede);
    headers.open(u"select Numero,Empresa,Data from venda"_s + f.whereMovimento + u" order by Data,Numero"_s);
    db::Query lines(&h.ZivaraRede);
    db::Query product(&h.ZivaraRede);
    for (headers.first(); !headers.eof(); headers.next()) {
        const QString numero = headers.fieldByName(u"Numero"_s).asString();
        const QString empresa = headers.fieldByName(u"Empresa"_s).asString();
        lines.open(u"select Codigo,Data,Qtde,Total from vendadet where Numero="_s + db::quote(numero) + u" and Empresa="_s
                   + db::quote(empresa) + u" and "_s + f.filtroDetalhe);
        QStringList tuples;
        for (lines.first(); !lines.eof(); lines.next()) {
            const QString codigo = lines.fieldByName(u"Codigo"_s).asString();
            // Asked again for each line, even when a code repeats. A document with ten lines thus
            // costs twelve statements: one for its lines, ten for products and one insert.
            product.open(u"select Descricao from estoque where Codigo="_s + db::quote(codigo) + u" and Empresa="_s
                         + db::quote(empresa));
            tuples << u"("_s + db::quote(numero) + u","_s + db::quote(empresa) + u","_s + db::quote(codigo) + u","_s
                          + db::quote(product.fieldByName(u"Descricao"_s).asString()) + u","_s
                          + db::quote(lines.fieldByName(u"Data"_s).asString()) + u","_s
                          + db::sqlNumber(lines.fieldByName(u"Qtde"_s).asFloat()) + u","_s
                          + db::sqlNumber(lines.fieldByName(u"Total"_s).asFloat()) + u")"_s;
        }
        // A header without matching lines would leave "values" with nothing after it, which is a
        // syntax error.
        if (tuples.isEmpty())
            continue;
        w.start();
        exec(h, u"insert into "_s + table + u" ("_s + kColumns + u") values "_s + tuples.join(u','));
        writeNs += w.nsecsElapsed();
        out.rows += tuples.size();
    }
    out.writeMs = writeNs / 1e6;
    out.queryMs = t.nsecsElapsed() / 1e6 - out.writeMs;
}

// The same rows by one insert ... select through the program's connection.
void setForm(shell::HubContext& h, const reports::internal::StockFilter& f, RunTables& tables, Figures& out)
{
    const QString table = tables.create(u"moviment"_s);
    QElapsedTimer t;
    t.start();
    exec(h, u"insert into "_s + table + u" ("_s + kColumns + u") "_s + setSelect(f));
    // Reading and writing are one statement here, so all of its time is shown as writing and
    // queryMs stays zero.
    out.writeMs = t.nsecsElapsed() / 1e6;
    // Counted after the clock is read, so the count is not part of the time.
    out.rows = serverValue(u"select count(*) as x from "_s + table).toLongLong();
}

void layout(shell::HubContext& h, RunTables& tables, Figures& out)
{
    QElapsedTimer t;
    // Started before the select, so the layout time includes reading the work table back.
    t.start();
    db::Query rows(&h.ZivaraRede);
    rows.open(u"select * from "_s + tables.table(u"moviment"_s) + u" order by Data,Numero,Codigo"_s);
    printing::TGenerico01 g(h);
    g.TituloPrincipal = u"Movimentação de Produtos"_s;
    const char* fields[] = {"Data", "Numero", "Empresa", "Codigo", "Descricao", "QtdeSaida", "ValorSaida"};
    const double widths[] = {20, 22, 18, 16, 60, 20, 24};
    // Fields and widths run in parallel: entry i gives the heading, the width and the data field
    // of column i.
    for (size_t i = 0; i < std::size(fields); ++i) {
        g.Lb[i] = {QLatin1String(fields[i]), 0, widths[i]};
        g.Db[i].field = QLatin1String(fields[i]);
    }
    // Places 5 and 6 are QtdeSaida and ValorSaida in the list above; reordering that list means
    // changing these too.
    g.Db[5].helpKeyword = u"#,##0.00"_s;
    g.Db[6].helpKeyword = u"#,##0.00"_s;
    g.Soma[0].field = u"ValorSaida"_s;
    const auto report = g.PrGenerico(rows);
    out.pages = report ? report->pageCount() : 0;
    out.layoutMs = t.nsecsElapsed() / 1e6;
}

Figures run(shell::HubContext& h, const reports::internal::StockFilter& f, bool setOfRows)
{
    Figures out;
    long long statements = 0;
    // The observer is shared by the whole program and holds a reference to a local counter. It is
    // set before the work table is made, so that those statements count too.
    db::Connection::setStatementObserver([&](const db::Connection&, const QString&) { ++statements; });
    RunTables tables(h);
    if (setOfRows)
        setForm(h, f, tables, out);
    else
        rowByRow(h, f, tables, out);
    // Copied before the layout, whose own queries are thereby left out.
    out.statements = statements;
    layout(h, tables, out);
    // Must be cleared before returning, or the next statement would write to a counter that no
    // longer exists.
    db::Connection::setStatementObserver({});
    return out;
}

// The floor: the rows of the run read by one statement straight through
// the client library, and written back by one.
Figures floorRun(shell::HubContext& h, const reports::internal::StockFilter& f)
{
    Figures out;
    MYSQL* m = rawConnection(h.baseName());
    QElapsedTimer t;
    t.start();
    const QByteArray select = setSelect(f).toUtf8();
    if (mysql_real_query(m, select.constData(), select.size()) != 0)
        qFatal("%s", mysql_error(m));
    // Brings all the rows to the client at once, so the loop below walks through memory and the
    // transfer falls within queryMs.
    MYSQL_RES* r = mysql_store_result(m);
    while (mysql_fetch_row(r))
        ++out.rows;
    mysql_free_result(r);
    out.queryMs = t.nsecsElapsed() / 1e6;
    t.start();
    // The select runs a second time inside this statement, so the write figure includes a read,
    // just as in setForm. A temporary table belongs to its connection, so the drop has to go
    // through the same one.
    rawQuery(m, "create temporary table floorrows engine=MyISAM " + select);
    out.writeMs = t.nsecsElapsed() / 1e6;
    rawQuery(m, "drop temporary table floorrows");
    // The select and the create; the drop is housekeeping, neither timed nor counted.
    out.statements = 2;
    mysql_close(m);
    return out;
}

void explain(shell::HubContext& h, const QString& what, const QString& sql)
{
    MYSQL* m = rawConnection(h.baseName());
    const QByteArray text = (u"explain "_s + sql).toUtf8();
    if (mysql_real_query(m, text.constData(), text.size()) != 0)
        qFatal("%s", mysql_error(m));
    MYSQL_RES* r = mysql_store_result(m);
    const unsigned n = mysql_num_fields(r);
    int tableAt = -1, keyAt = -1, rowsAt = -1;
    MYSQL_FIELD* fields = mysql_fetch_fields(r);
    // Columns are found by name, so the code does not depend on where the server places them in
    // the plan.
    for (unsigned i = 0; i < n; ++i) {
        const QByteArray name(fields[i].name);
        tableAt = name == "table" ? int(i) : tableAt;
        keyAt = name == "key" ? int(i) : keyAt;
        rowsAt = name == "rows" ? int(i) : rowsAt;
    }
    std::printf("  explain %s:", qPrintable(what));
    // One bracket per row of the plan; a null key means that no index was chosen, and prints as
    // "none".
    while (MYSQL_ROW row = mysql_fetch_row(r))
        std::printf(" [%s key=%s rows=%s]", row[tableAt] ? row[tableAt] : "", row[keyAt] ? row[keyAt] : "none",
                    row[rowsAt] ? row[rowsAt] : "");
    std::printf("\n");
    mysql_free_result(r);
    mysql_close(m);
}

void printRow(const char* name, const Figures& f)
{
    // The widths are those of the heading printed in main and must change together with them.
    std::printf("%-26s %8lld %10lld %10.1f %10.1f %10.1f %6d\n", name, f.rows, f.statements, f.queryMs, f.writeMs,
                f.layoutMs, f.pages);
}

} // namespace

int main(int argc, char** argv)
{
    bench::Start start(argc, argv);
    if (!startBenchServer())
        return 2;
    // A missing, zero or non-numeric argument gives one month, since atoi returns 0 for text
    // without a number.
    const int months = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1;
    {
        // The inner block ends the hub's life before the server is stopped.
        TestHub hub(u"benchcentre"_s);
        shell::HubContext& h = *hub;
        h.setSetting(u"ApelidoUsuario"_s, u"BENCH"_s);
        h.setSetting(u"Decimais"_s, u"2"_s);
        seed(h);
        const reports::internal::StockFilter f = filterFor(months);
        std::printf("report centre: 6 kinds, 2 of 3 companies, %d month(s) of 24; %s lines in all\n", months,
                    qPrintable(serverValue(u"select count(*) as x from `"_s + h.baseName() + u"`.vendadet"_s)));
        std::printf("%-26s %8s %10s %10s %10s %10s %6s\n", "", "rows", "statements", "query ms", "write ms", "layout ms",
                    "pages");
        // The pass without indexes goes first, and setIndexes then also drops any of them that the
        // tables were created with.
        for (const bool indexed : {false, true}) {
            setIndexes(h, indexed);
            std::printf("%s the date and product indexes\n", indexed ? "with" : "without");
            explain(h, u"headers"_s, u"select Numero,Empresa,Data from venda"_s + f.whereMovimento);
            explain(h, u"lines of a period"_s, u"select * from vendadet where "_s + f.filtroDetalhe);
            explain(h, u"set form"_s, setSelect(f));
            printRow("  row by row", run(h, f, false));
            printRow("  set form", run(h, f, true));
            printRow("  floor (client library)", floorRun(h, f));
        }
    }
    stopTestServer();
    return 0;
}
