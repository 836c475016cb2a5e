// The stock tab's analyses: profit, movement by party, the customer lists,
// turnover, ABC curves and the purchase suggestion, over a small register
// and a few documents.
#include "boxanswers.h"
#include "hubtest.h"
#include "platform/db/sqltext.h"
#include "platform/report/bandedreport.h"
#include "printing/api/preview.h"
#include "reports/centre/menurelatorio.h"
#include "reports/centre/runtables.h"
#include "reports/stock/stockanalysis.h"
#include "reportshots.h"
#include "stockdocs.h"
#include "shell/cfg.h"
#include "platform/db/query.h"
#include "shell/hub/context.h"
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace testing_support;
using namespace Qt::StringLiterals;
using namespace reports::internal;

namespace {

// Fixture for the database tests and, through the alias further down, for those that drive the
// report centre. Tests reuse the same codes and document numbers, such as P1 and document 1, and
// expect figures made from their own rows alone, so they depend on the tables holding no rows of
// an earlier test when they start.
class StockAnalysis : public StockDocs {
protected:
    // googletest calls this once per suite, not per test, so the hub is shared state. The alias
    // StockAnalysisCentre is registered under its own suite name and therefore gets a call of its
    // own.
    static void SetUpTestSuite()
    {
        createStockHub(u"stockan"_s, {u"estoque"_s, u"venda"_s, u"vendadet"_s, u"os"_s, u"osdet"_s, u"movihst"_s, u"dethst"_s,
                                  u"oshst"_s, u"osdethst"_s, u"producao"_s, u"produtos"_s, u"prodhst"_s, u"prodthst"_s,
                                  u"cliente"_s});
    }
};

// ------------------------------------------------------------------ profit

TEST_F(StockAnalysis, ProfitPricesLinesNetAndCostsThemInTheirCompany)
{
    // The third argument is the unit cost that the expected figures rest on. P4 has a different
    // cost in each company, 5 in LOJ and 7 in FIL, so a line costed in the wrong company would
    // change its total of 12.
    product(u"P1"_s, u"LOJ"_s, 6);
    product(u"P2"_s, u"LOJ"_s, 1);                       // sold only in FIL: dropped
    product(u"P3"_s, u"LOJ"_s, 1);  // made inactive below
    exec(u"update %1.estoque set Ativo='N' where Codigo='P3'"_s);
    product(u"P4"_s, u"LOJ"_s, 5);
    product(u"P4"_s, u"FIL"_s, 7);
    product(u"P5"_s, u"LOJ"_s, 50);
    // Two documents with the same customer and the same line give two equal rows in the
    // per-document table, but one summed row per product: 18 + 18 = 36 sold, 12 + 12 = 24 cost.
    for (const char* n : {"1", "2"}) {
        // The apostrophe in the name is deliberate: put unquoted into a statement it would end the
        // SQL literal, so the name also exercises the quoting.
        header(u"venda"_s, QString::fromLatin1(n), u"LOJ"_s, u"1"_s, u"2026-03-10"_s, u"D'Ávila"_s);
        // Quantity 2 at price 10 with 1 off per unit: 2 x (10 - 1) = 18 sold against 2 x 6 = 12
        // cost, a profit of 6.
        line(u"vendadet"_s, QString::fromLatin1(n), u"LOJ"_s, u"P1"_s, u"1"_s, u"2026-03-10"_s, 2, 10, 1);
    }
    header(u"venda"_s, u"3"_s, u"FIL"_s, u"1"_s, u"2026-03-10"_s, u"Outro"_s);
    line(u"vendadet"_s, u"3"_s, u"FIL"_s, u"P2"_s, u"1"_s, u"2026-03-10"_s, 1, 10);
    line(u"vendadet"_s, u"3"_s, u"FIL"_s, u"P4"_s, u"1"_s, u"2026-03-10"_s, 1, 10);
    // P3 has a sale in the period and is still missing from the expected rows, because its
    // register row was made inactive and the selection takes active() products.
    line(u"vendadet"_s, u"2"_s, u"LOJ"_s, u"P3"_s, u"1"_s, u"2026-03-10"_s, 1, 10);
    line(u"vendadet"_s, u"2"_s, u"LOJ"_s, u"P4"_s, u"1"_s, u"2026-03-10"_s, 1, 10);
    // The last argument adds to the sale instead of reducing it: 100 becomes 110, and with the
    // cost of 50 the profit is 60.
    line(u"vendadet"_s, u"1"_s, u"LOJ"_s, u"P5"_s, u"1"_s, u"2026-03-10"_s, 1, 100, 0, 10);
    // The flag changes the percentage column and nothing else. Without it profit is set against
    // the sale, 6 / 18 = 33.33; with it the sale is set against the cost, 18 / 12 = 150.00, so a
    // sale at cost would read 100 and not 0.
    for (bool markup : {false, true}) {
        RunTables run(hub());
        ProfitSelection sel;
        sel.filtroDetalhe = u"(tipo in ('1')) and "_s + linePeriod();
        sel.whereEstoqueSemOrdem = active();
        sel.markup = markup;
        fillSaleProfit(hub(), run, sel);
        EXPECT_EQ(sortedRows(u"select concat_ws('|',codigo,nome,round(totalvenda,2),round(totalcompra,2),round(lucro,2),"
                             u"round(lucroper,2)) x from %1 where codigo='P1'"_s.arg(run.table(u"TabelaTemp5"_s))),
                  QStringList(2, markup ? u"P1|D'Ávila|18.00|12.00|6.00|150.00"_s : u"P1|D'Ávila|18.00|12.00|6.00|33.33"_s));
        EXPECT_EQ(sortedRows(u"select concat_ws('|',codigo,round(valorsaida,2),round(valorentrada,2),round(lucro,2),"
                             u"round(lucroPer,2)) x from %1 order by codigo"_s.arg(run.table(u"TabelaTemp6"_s))),
                  (QStringList{markup ? u"P1|36.00|24.00|12.00|150.00"_s : u"P1|36.00|24.00|12.00|33.33"_s,
                               // one row, each line costed in its company: 5 + 7
                               markup ? u"P4|20.00|12.00|8.00|166.67"_s : u"P4|20.00|12.00|8.00|40.00"_s,
                               markup ? u"P5|110.00|50.00|60.00|220.00"_s : u"P5|110.00|50.00|60.00|54.55"_s}))
            << markup;
    }
}

// Both lines belong to ANA's document, and the line's own seller takes precedence over the
// header's. The expected quantity is therefore 1; a 3 would mean BIA's line had been counted too,
// and no row that the header had been ignored.
TEST_F(StockAnalysis, ProfitWithASellerCountsLinesWithoutOneForTheirDocumentsSeller)
{
    product(u"P1"_s, u"LOJ"_s, 6);
    header(u"venda"_s, u"1"_s, u"LOJ"_s, u"1"_s, u"2026-03-10"_s, u"C"_s, 0, u"ANA"_s);
    line(u"vendadet"_s, u"1"_s, u"LOJ"_s, u"P1"_s, u"1"_s, u"2026-03-10"_s, 1, 10);             // ANA's, by header
    line(u"vendadet"_s, u"1"_s, u"LOJ"_s, u"P1"_s, u"1"_s, u"2026-03-10"_s, 2, 10, 0, 0, u"BIA"_s);  // BIA's own
    RunTables run(hub());
    ProfitSelection sel;
    sel.seller = u"ANA"_s;
    // This condition alone would miss the first line, which carries no seller. The name is also
    // passed in sel.seller, which lets the fill look for such lines through their header.
    sel.filtroDetalhe = u"(tipo in ('1')) and (Vendedor='ANA')"_s;
    sel.whereEstoqueSemOrdem = active();
    fillSaleProfit(hub(), run, sel);
    EXPECT_EQ(sortedRows(u"select concat_ws('|',codigo,qtdeentrada) x from %1"_s.arg(run.table(u"TabelaTemp6"_s))),
              QStringList{u"P1|1"_s});
}

// ------------------------------------------------------------------ by party

TEST_F(StockAnalysis, PartyTotalsPerCustomerSellerAndSupplier)
{
    // The extra column and value give P1 a weight of 2, which matters just for the run with the
    // weight switched on. Below, the header totals equal the sums of their lines, so differences
    // between the models come from what they count and which discount they take.
    product(u"P1"_s, u"LOJ"_s, 1, u",Peso"_s, u",2"_s);
    customer(u"D'Ávila"_s);
    // Two sales of ANA to D'Ávila on one day, one to Bia the next; a purchase pair.
    header(u"venda"_s, u"1"_s, u"LOJ"_s, u"1"_s, u"2026-03-10"_s, u"D'Ávila"_s, 30, u"ANA"_s, 4);
    line(u"vendadet"_s, u"1"_s, u"LOJ"_s, u"P1"_s, u"1"_s, u"2026-03-10"_s, 1, 10);
    line(u"vendadet"_s, u"1"_s, u"LOJ"_s, u"P1"_s, u"1"_s, u"2026-03-10"_s, 2, 10);
    header(u"movihst"_s, u"2"_s, u"LOJ"_s, u"1"_s, u"2026-03-10"_s, u"D'Ávila"_s, 10, u"ANA"_s);
    line(u"dethst"_s, u"2"_s, u"LOJ"_s, u"P1"_s, u"1"_s, u"2026-03-10"_s, 1, 10);
    header(u"venda"_s, u"3"_s, u"LOJ"_s, u"1"_s, u"2026-03-11"_s, u"Bia"_s, 20, u"ANA"_s);
    line(u"vendadet"_s, u"3"_s, u"LOJ"_s, u"P1"_s, u"1"_s, u"2026-03-11"_s, 2, 10);
    header(u"venda"_s, u"4"_s, u"LOJ"_s, u"1"_s, u"2026-03-11"_s, u"Bia"_s, 60, u"RUI"_s);
    line(u"vendadet"_s, u"4"_s, u"LOJ"_s, u"P1"_s, u"1"_s, u"2026-03-11"_s, 3, 20);
    // A header outside the period: its lines in the period bring nothing.
    header(u"venda"_s, u"5"_s, u"LOJ"_s, u"1"_s, u"2026-02-10"_s, u"Bia"_s, 99, u"RUI"_s);
    // The line is worth 99 and its own date passes the line filter, so it is the header's date
    // that must keep it out. Counted, it would lift Bia's synthetic quantity from 5 to 14.
    line(u"vendadet"_s, u"5"_s, u"LOJ"_s, u"P1"_s, u"1"_s, u"2026-03-11"_s, 9, 11);
    header(u"venda"_s, u"6"_s, u"LOJ"_s, u"2"_s, u"2026-03-12"_s, u"Fornec"_s, 40);
    line(u"vendadet"_s, u"6"_s, u"LOJ"_s, u"P1"_s, u"2"_s, u"2026-03-12"_s, 4, 10);
    header(u"venda"_s, u"7"_s, u"LOJ"_s, u"2"_s, u"2026-03-13"_s, u"Fornec"_s, 20);
    line(u"vendadet"_s, u"7"_s, u"LOJ"_s, u"X9"_s, u"2"_s, u"2026-03-13"_s, 2, 10);  // not in the register

    // Runs one grouping and model on fresh tables and returns the result as text rows. The
    // movement filter goes to the headers and the detail filter to the lines, both for the same
    // kind of document. concat_ws skips NULL, so Minimo is coalesced to keep its place; it comes
    // out empty for customers and suppliers.
    const auto run = [](PartyGrouping g, PartyModel m, const QString& tipo, bool weight = false) {
        RunTables tables(hub());
        PartySelection sel;
        sel.whereMovimento = period() + u" and tipo="_s + db::quote(tipo);
        sel.filtroDetalhe = u"tipo="_s + db::quote(tipo) + u" and "_s + linePeriod();
        sel.whereEstoqueSemOrdem = active();
        sel.weight = weight;
        fillPartyMovement(hub(), tables, sel, g, m);
        return sortedRows(u"select concat_ws('|',Descricao,round(QtdeEntrada,2),round(ValorSaida,2),round(Saldo,2),"
                          u"coalesce(round(Minimo,2),'')) x from %1 order by Descricao"_s.arg(tables.table(u"movitot"_s)));
    };
    using G = PartyGrouping;
    using M = PartyModel;
    // Customers: documents, their total and the average ticket.
    EXPECT_EQ(run(G::Cliente, M::SuperSintetico, u"1"_s),
              (QStringList{u"Bia|2.00|80.00|40.00|"_s, u"D'Ávila|2.00|40.00|20.00|"_s}));
    // Sellers in total: visits per day and customer, the document discount once, shares adding to 100.
    EXPECT_EQ(run(G::VendedorTotal, M::SuperSintetico, u"1"_s),
              (QStringList{u"ANA|2.00|56.00|28.00|48.28"_s, u"RUI|1.00|60.00|60.00|51.72"_s}));
    // Sellers by product with the weight: 3 units weighing 2 count 6.
    EXPECT_EQ(run(G::VendedorProduto, M::SuperSintetico, u"1"_s, true),
              (QStringList{u"ANA|12.00|60.00|5.00|50.00"_s, u"RUI|6.00|60.00|10.00|50.00"_s}));
    // Customers synthetic: lines net as they stand, no discount taken again.
    EXPECT_EQ(run(G::Cliente, M::Sintetico, u"1"_s), (QStringList{u"Bia|5.00|80.00|16.00|"_s, u"D'Ávila|4.00|40.00|10.00|"_s}));
    // Suppliers: two purchases; the synthetic model leaves out the unregistered product.
    EXPECT_EQ(run(G::Fornecedor, M::SuperSintetico, u"2"_s), QStringList{u"Fornec|2.00|60.00|30.00|"_s});
    // Purchases 6 and 7 make 60 in documents, but the line of X9 has no register row to join. What
    // is left is 4 units for 40, an average of 10.
    EXPECT_EQ(run(G::Fornecedor, M::Sintetico, u"2"_s), QStringList{u"Fornec|4.00|40.00|10.00|"_s});
}

// ------------------------------------------------------------------ customer lists

TEST_F(StockAnalysis, CustomersNotBuyingAndLastPurchase)
{
    // The customers differ in one respect each: where their document is stored, whether it has
    // lines, its date, and how a seller is tied to them. The second argument is the customer's
    // seller; Adicional has ANA as additional seller and OUTRO as the main one.
    customer(u"Arquivado"_s);
    customer(u"Sem Linhas"_s);
    customer(u"D'Ávila"_s);
    customer(u"Producao"_s, u"RUI"_s);
    customer(u"Adicional"_s, u"OUTRO"_s, u",VendedorAdicional"_s, u",'ANA'"_s);
    customer(u"Da Ana"_s, u"ANA"_s);
    customer(u"Antigo"_s);
    header(u"movihst"_s, u"1"_s, u"LOJ"_s, u"1"_s, u"2026-03-05"_s, u"Arquivado"_s);
    // No lines are entered for this customer, whose name says so. The header alone counts as a
    // purchase, which keeps the customer off the list of those not buying.
    header(u"venda"_s, u"2"_s, u"LOJ"_s, u"1"_s, u"2026-03-06"_s, u"Sem Linhas"_s);
    header(u"venda"_s, u"3"_s, u"LOJ"_s, u"1"_s, u"2026-03-07"_s, u"Sem Linhas"_s, 0, u"BIA"_s);
    header(u"producao"_s, u"4"_s, u"LOJ"_s, u"1"_s, u"2026-03-08"_s, u"Producao"_s);
    // February lies before the period, so this earlier purchase does not save Antigo from being
    // listed as not buying.
    header(u"venda"_s, u"5"_s, u"LOJ"_s, u"1"_s, u"2026-02-08"_s, u"Antigo"_s);
    // The coalesce calls keep empty columns in place, since concat_ws would otherwise drop a NULL
    // together with its separator and shift the fields after it.
    const auto list = [](const QString& table) {
        return sortedRows(u"select concat_ws('|',Cliente,coalesce(Referente,''),coalesce(Vendedor,'')) x from %1 order by "
                          u"Cliente"_s.arg(table));
    };
    CustomerSelection sel;
    sel.whereMovimento = period() + u" and tipo in ('1')"_s;
    {
        RunTables run(hub());
        const QString a = run.create(u"analitic"_s);
        // Without the seller variant a production order is no purchase, so Producao is listed.
        // Arquivado is absent because a header in movihst counts as much as one in venda.
        fillCustomersNotBuying(hub(), a, sel);
        EXPECT_EQ(list(a), (QStringList{u"Adicional||OUTRO"_s, u"Antigo||"_s, u"D'Ávila||"_s, u"Da Ana||ANA"_s,
                                        u"Producao||RUI"_s}));
    }
    {
        // The seller variant: ANA's customers, her additional ones too; production orders count.
        RunTables run(hub());
        const QString a = run.create(u"analitic"_s);
        CustomerSelection s = sel;
        s.seller = u"ANA"_s;
        s.sellerVariant = true;
        fillCustomersNotBuying(hub(), a, s);
        EXPECT_EQ(list(a), (QStringList{u"Adicional||OUTRO"_s, u"Da Ana||ANA"_s}));
        // A typed name is no pattern: "A%" is nobody's seller.
        for (const QString& seller : {u"RUI"_s, u"A%"_s, u"AN_"_s}) {
            // RUI's one customer is Producao, whose production order counts as a purchase in this
            // variant, so the list is empty. The other two names would match ANA if the comparison
            // were a LIKE, where % stands for any run of characters and _ for a single one.
            s.seller = seller;
            const QString b = run.create(u"analitic"_s);
            fillCustomersNotBuying(hub(), b, s);
            EXPECT_TRUE(list(b).isEmpty()) << seller.toStdString();
        }
    }
    {
        RunTables run(hub());
        const QString a = run.create(u"analitic"_s);
        // The later of documents 2 and 3 wins: its date and number are joined in Referente, and
        // the seller is the one on that document, BIA. The movihst header and the production order
        // give no row here.
        fillLastPurchase(hub(), a, sel);
        EXPECT_EQ(list(a), QStringList{u"Sem Linhas|07/03/26 3|BIA"_s});
    }
}

TEST_F(StockAnalysis, RunningOutListsPurchasesEndingSoonOncePerSaleProductAndDay)
{
    // Days left are the duration less the days since the sale, and the fill puts them in the ipi
    // column. With a duration of 30, a sale 25 days ago leaves 5 and one 35 days ago leaves -5,
    // which is still listed; -6 is not.
    product(u"P30"_s, u"LOJ"_s, 1, u",Duracao"_s, u",30"_s);
    product(u"P0"_s, u"LOJ"_s, 1, u",Duracao"_s, u",0"_s);
    customer(u"D'Ávila"_s);
    // The date is fixed and handed to the fill, so the result does not depend on the day the test
    // is run.
    const QDate today(2026, 3, 15);
    int n = 0;
    // Enters a one-line sale dated back from today. The captured counter gives each sale its own
    // document number, so sales of the same customer or day remain separate documents.
    const auto sale = [&](const QString& cliente, const QString& code, int daysAgo) {
        const QString numero = QString::number(++n), date = today.addDays(-daysAgo).toString(u"yyyy-MM-dd"_s);
        header(u"venda"_s, numero, u"LOJ"_s, u"1"_s, date, cliente);
        line(u"vendadet"_s, numero, u"LOJ"_s, code, u"1"_s, date, 1, 10);
    };
    sale(u"D'Ávila"_s, u"P30"_s, 25);  // 5 days left
    sale(u"Bruno"_s, u"P30"_s, 25);    // the same day, another customer: a row of its own
    sale(u"Carla"_s, u"P30"_s, 35);    // -5
    sale(u"Davi"_s, u"P30"_s, 36);     // -6: gone
    sale(u"Eva"_s, u"P30"_s, 19);      // 11 left: covered, and so is
    sale(u"Eva"_s, u"P30"_s, 40);      // her older purchase
    sale(u"BALCAO"_s, u"P30"_s, 25);   // the counter's customer
    sale(u"Fabio"_s, u"P0"_s, 25);     // no duration
    RunTables run(hub());
    // The condition 1=0 yields no rows, so this makes an empty table, while the casts give its
    // columns their types and widths.
    const QString ultima = run.createAs(
        u"ultima"_s, u"select cast(null as char(15)) as numero,cast(null as char(15)) as empresa,cast(null as char(11)) as "
                     u"codigo,cast(null as double) as total,cast(null as double) as ipi,cast(null as char(80)) as descricao,"
                     u"cast(null as char(70)) as cliente,cast(null as char(40)) as telefone,cast(null as date) as dataatual,"
                     u"cast(null as date) as datacompra from dual where 1=0"_s);
    // The counter's customer is passed by name and left out of the result. Of the customers
    // listed, this test registers just D'Ávila, hence the telephone on that row and the empty ones
    // for Bruno and Carla.
    fillRunningOut(hub(), ultima, {}, u"BALCAO"_s, today);
    EXPECT_EQ(sortedRows(u"select concat_ws('|',cliente,codigo,round(ipi),telefone) x from %1 order by cliente"_s.arg(ultima)),
              (QStringList{u"Bruno|P30|5|"_s, u"Carla|P30|-5|"_s, u"D'Ávila|P30|5|1111"_s}));
}

// ------------------------------------------------------------------ turnover and suggestion

TEST_F(StockAnalysis, TurnoverAddsMonthsAcrossYearsAndSourcesAndSetsTheMinimum)
{
    // Calendar months touched are counted, not elapsed time: 15 November to 10 February spans less
    // than three months but touches four. An end before the start gives 0.
    for (auto [start, end, months] : {std::tuple{QDate(2025, 11, 15), QDate(2026, 2, 10), 4},
                                      {QDate(2026, 1, 1), QDate(2026, 1, 31), 1}, {QDate(2026, 3, 1), QDate(2026, 2, 1), 0}})
        EXPECT_EQ(periodMonths(start, end), months) << start.toString().toStdString();
    product(u"P1"_s, u"LOJ"_s, 1);
    product(u"P1"_s, u"FIL"_s, 1);
    product(u"P2"_s, u"LOJ"_s, 1);
    // January 2025 and January 2026 fall into the same column, 2 + 3 = 5, although they come from
    // different years and tables. With the 7 from osdet in March the total is 12.
    line(u"vendadet"_s, u"1"_s, u"LOJ"_s, u"P1"_s, u"1"_s, u"2025-01-10"_s, 2, 1);
    line(u"dethst"_s, u"2"_s, u"LOJ"_s, u"P1"_s, u"1"_s, u"2026-01-10"_s, 3, 1);
    line(u"osdet"_s, u"3"_s, u"LOJ"_s, u"P1"_s, u"1"_s, u"2026-03-10"_s, 7, 1);
    line(u"vendadet"_s, u"4"_s, u"LOJ"_s, u"P1"_s, u"1"_s, u"2026-03-11"_s, 9, 1, 0, 0, {}, {});  // no unit
    line(u"vendadet"_s, u"5"_s, u"LOJ"_s, u"P2"_s, u"1"_s, u"2026-03-11"_s, 0, 1);                 // total 0
    const QString filtro = u"tipo in ('1') and Data>='2025-01-01' and Data<='2026-03-31 23:59:59'"_s;
    for (bool limited : {false, true}) {
        // The minimum is cleared before each pass because the first one sets FIL to 3. Left there,
        // that value would make the limited pass look as if it had written outside LOJ.
        exec(u"update %1.estoque set Minimo=0"_s);
        RunTables run(hub());
        const QString giro = run.create(u"giro"_s);
        const QString where = limited ? active() + u" and (estoque.Empresa='LOJ')"_s : active();
        // The average divides by the number of months passed in, not by the length of the filter:
        // 12 / 4 = 3, though the dates cover fifteen months. P2 has a line of quantity 0 and gets
        // no row.
        fillProductTurnover(hub(), run, giro, where, filtro, 4);
        EXPECT_EQ(sortedRows(u"select concat_ws('|',Codigo,JanAtu,MarAtu,Total,Qtde,MediaAtu,Saldo) x from %1"_s.arg(giro)),
                  QStringList{u"P1|5.0000|7.0000|12.0000|2.0000|3.0000|0.0000"_s});
        // The average of 3 becomes the minimum. Unlimited, it is written to P1 in both companies;
        // limited, FIL keeps its 0. P2 has no turnover row and stays at 0 either way.
        ASSERT_TRUE(updateMinimumStock(hub(), giro, where, limited));
        EXPECT_EQ(sortedRows(u"select concat_ws('|',Codigo,Empresa,Minimo) x from %1.estoque order by Codigo,Empresa"_s.arg(base())),
                  (QStringList{limited ? u"P1|FIL|0.0000"_s : u"P1|FIL|3.0000"_s, u"P1|LOJ|3.0000"_s, u"P2|LOJ|0.0000"_s}));
    }
}

TEST_F(StockAnalysis, CustomerTurnoverCountsOnlyWhatTheCustomerBought)
{
    product(u"P1"_s, u"LOJ"_s, 1);
    customer(u"C1"_s, u"ANA"_s);
    // A sale of 10 with a struck and an exchanged line, a return of 4, a
    // quote of 5 and an order of 1, all in March: header, number, document
    // kind, line kind, quantity.
    const std::tuple<const char*, const char*, const char*, const char*, double> docs[] = {
        {"venda", "1", "1", "1", 10}, {"venda", "1", "1", "R", 2}, {"venda", "1", "1", "X", 3},
        {"venda", "2", "7", "7", 4},  {"os", "3", "3", "3", 5},    {"venda", "4", "6", "6", 1}};
    for (const auto& [h, numero, kind, tipo, qty] : docs) {
        const QString table = QString::fromLatin1(h);
        // The struck and exchanged rows are further lines of document 1, so a header is written
        // just for the row whose line kind equals the document kind. Without this check document 1
        // would get three headers.
        if (QString::fromLatin1(tipo) == QString::fromLatin1(kind))
            header(table, QString::fromLatin1(numero), u"LOJ"_s, QString::fromLatin1(kind), u"2026-03-02"_s, u"C1"_s);
        line(table == u"os"_s ? u"osdet"_s : u"vendadet"_s, QString::fromLatin1(numero), u"LOJ"_s, u"P1"_s,
             QString::fromLatin1(tipo), u"2026-03-02"_s, qty, 1);
    }
    RunTables run(hub());
    const QString giro = run.create(u"giro"_s);
    CustomerTurnoverSelection sel;
    // The filter gives dates but no kinds, so the choice of what counts is left to the fill: 25
    // units are entered and 11 are expected. In this result Codigo holds the customer's seller and
    // Descricao the customer.
    sel.filtroDetalhe = linePeriod();
    fillCustomerTurnover(hub(), run, giro, sel, 1);
    EXPECT_EQ(sortedRows(u"select concat_ws('|',Codigo,Descricao,MarAtu,Total) x from %1"_s.arg(giro)),
              QStringList{u"ANA|C1|11.0000|11.0000"_s});
}

TEST_F(StockAnalysis, PurchaseSuggestionCoversTheDaysNetOfStock)
{
    product(u"P1"_s, u"LOJ"_s, 1);
    product(u"P1"_s, u"FIL"_s, 1);
    product(u"P2"_s, u"LOJ"_s, 1);  // stock, no movement
    product(u"P3"_s, u"LOJ"_s, 1);  // nothing at all
    // P1 has 10 in each of its two companies, and the suggestion subtracts the sum of 20.
    exec(u"update %1.estoque set Saldo=10 where Codigo in ('P1','P2')"_s);
    line(u"vendadet"_s, u"1"_s, u"LOJ"_s, u"P1"_s, u"1"_s, u"2026-03-02"_s, 30, 1);
    line(u"dethst"_s, u"2"_s, u"FIL"_s, u"P1"_s, u"1"_s, u"2026-03-05"_s, 20, 1);
    const QString filtro = u"tipo in ('1') and Data>='2026-03-01' and Data<='2026-03-10 23:59:59'"_s;
    for (auto [positive, rows] : {std::pair{false, QStringList{u"P1|5.0000|130.0000"_s, u"P2|0.0000|-10.0000"_s}},
                                  {true, QStringList{u"P1|5.0000|130.0000"_s}}}) {
        RunTables run(hub());
        const QString giro = run.create(u"giro"_s);
        // The figures are the 30 days to cover and the 10 days of the period. P1 moved 30 + 20 =
        // 50, so 5 a day; 5 x 30 = 150 less 20 in stock suggests 130. P2 gives 0 - 10 = -10, which
        // the positive flag removes, and P3 has neither stock nor movement and no row.
        fillPurchaseSuggestion(hub(), run, giro, active(), filtro, 30, 10, positive);
        EXPECT_EQ(sortedRows(u"select concat_ws('|',Codigo,MediaAtu,Total) x from %1 order by Codigo"_s.arg(giro)), rows)
            << positive;
    }
    // Analytic: bought and moved added over the tables, a product without lines at 0.
    line(u"dethst"_s, u"3"_s, u"LOJ"_s, u"P1"_s, u"2"_s, u"2026-03-06"_s, 8, 1);
    line(u"vendadet"_s, u"4"_s, u"LOJ"_s, u"P1"_s, u"2"_s, u"2026-03-06"_s, 4, 1);
    // Two months halve the 50 moved to 25 and the 8 + 4 = 12 bought to 6. With 0 months both
    // averages are 0 instead of a division by zero, while the moved total stays 50.
    for (auto [months, row] : {std::pair{2, u"P1|20.0000|25.0000|50.0000|6.0000"_s}, {0, u"P1|20.0000|0.0000|50.0000|0.0000"_s}}) {
        RunTables run(hub());
        const QString t = fillAnalyticSuggestion(hub(), run, active(), filtro, {}, linePeriod(), months);
        EXPECT_EQ(sortedRows(u"select concat_ws('|',Codigo,round(Saldo,4),round(Peso,4),round(CustoFrete,4),"
                             u"round(CustoMedio,4)) x from %1 order by Codigo"_s.arg(t)),
                  (QStringList{row, u"P2|10.0000|0.0000|0.0000|0.0000"_s, u"P3|0.0000|0.0000|0.0000|0.0000"_s}))
            << months;
    }
    // Bought in the chosen companies only: 50 bought at FIL leave LOJ's 12.
    line(u"dethst"_s, u"5"_s, u"FIL"_s, u"P1"_s, u"2"_s, u"2026-03-07"_s, 50, 1);
    // With no company condition the purchases are 12 + 50 = 62, or 31 a month over two months.
    // Restricted to LOJ they are 12, or 6 a month.
    for (auto [companies, bought] : {std::pair{QString(), u"31.0000"_s},
                                     {u"((Empresa='LOJ' or EmpresaBaixa='LOJ'))"_s, u"6.0000"_s}}) {
        RunTables run(hub());
        const QString t = fillAnalyticSuggestion(hub(), run, active(), filtro, companies, linePeriod(), 2);
        EXPECT_EQ(sortedRows(u"select round(CustoMedio,4) x from %1 where Codigo='P1'"_s.arg(t)), QStringList{bought})
            << companies.toStdString();
    }
}

TEST_F(StockAnalysis, TwoWorkstationsKeepTheirTurnoverRowsApart)
{
    product(u"P1"_s, u"LOJ"_s, 1);
    line(u"vendadet"_s, u"1"_s, u"LOJ"_s, u"P1"_s, u"1"_s, u"2026-03-02"_s, 3, 1);
    const QString filtro = u"tipo in ('1') and "_s + linePeriod();
    RunTables first(hub());
    const QString a = first.create(u"giro"_s);
    // The local address is changed between the two constructions, which makes the second set of
    // tables pass for another workstation's. The first must exist before this line, or both would
    // be made under the same address.
    shell::cfg::set(hub().settings, shell::cfg::IpLocal, u"10.0.0.77"_s);
    RunTables second(hub());
    const QString b = second.create(u"giro"_s);
    ASSERT_NE(a, b);
    // Both tables exist before either is filled, so rows written to a shared table would show in
    // the results. The first expects 3 / 10 x 30 = 9, the second the plain total of 3.
    fillPurchaseSuggestion(hub(), first, a, active(), filtro, 30, 10, false);
    fillProductTurnover(hub(), second, b, active(), filtro, 1);
    EXPECT_EQ(sortedRows(u"select Total x from %1"_s.arg(a)), QStringList{u"9.0000"_s});
    EXPECT_EQ(sortedRows(u"select Total x from %1"_s.arg(b)), QStringList{u"3.0000"_s});
}

// ------------------------------------------------------------------ ABC

TEST_F(StockAnalysis, AbcClassesByValueAndByShare)
{
    // The share cases add up values from the largest down and class a row by the percentage
    // reached including it. For 45, 130 and 80 the sum is 255: 130 reaches 51 % (A), 210 reaches
    // 82 % (B) and 255 reaches 100 % (C).
    RunTables run(hub());
    struct Case {
        const char* name;
        std::vector<double> totals;
        AbcLimits typed;
        bool share;
        QStringList classes;  // total|class
    } cases[] = {
        // Amounts: A from 2000, C up to 500, B between (1500 no longer falls between the rules).
        {"value", {800, 2500, 0, 1500, 500}, {2000, 1000, 500}, false,
         {u"2500|A"_s, u"1500|B"_s, u"800|B"_s, u"500|C"_s, u"0|C"_s}},
        // Shares of 1000: 62 % reached is A, 87 % and exactly 95 % are B, the rest C.
        {"share", {80, 620, 50, 250}, {80, 15, 5}, true, {u"620|A"_s, u"250|B"_s, u"80|B"_s, u"50|C"_s}},
        // Three products, A, B and C in value order.
        {"three products", {45, 130, 80}, {80, 15, 5}, true, {u"130|A"_s, u"80|B"_s, u"45|C"_s}},
        // One row past A's share alone is still A: the largest always is.
        {"one holds most", {900, 60, 40}, {80, 15, 5}, true, {u"900|A"_s, u"60|C"_s, u"40|C"_s}},
        {"nothing sold", {0, 0}, {80, 15, 5}, true, {u"0|C"_s, u"0|C"_s}},
        // Equal values are one class, the class of the first of them (70 % reached).
        {"equal values", {300, 400, 300}, {50, 30, 20}, true, {u"400|A"_s, u"300|B"_s, u"300|B"_s}},
        {"equal largest", {100, 100, 100}, {50, 30, 20}, true, {u"100|A"_s, u"100|A"_s, u"100|A"_s}},
    };
    for (const Case& c : cases) {
        // A new table for each case keeps the totals of the previous case out of the shares.
        const QString sangria = run.create(u"sangria"_s);
        for (double t : c.totals)
            ASSERT_TRUE(serverExec(u"insert into %1 (Cliente,Total) values ('x',%2)"_s.arg(sangria).arg(t)));
        if (c.share)
            classifyByShare(hub(), sangria, u"Total"_s, u"Documento"_s, c.typed);
        else
            classifyByAmount(hub(), sangria, u"Total"_s, u"Documento"_s, c.typed);
        // sortedRows returns the rows in text order, so the expected list, written by value for
        // the reader, has to be sorted the same way before comparing.
        QStringList expected = c.classes;
        expected.sort();
        EXPECT_EQ(sortedRows(u"select concat(round(Total),'|',coalesce(Documento,'')) x from %1"_s.arg(sangria)), expected)
            << c.name;
    }
    EXPECT_TRUE(abcSharesRefusal({80, 15, 5}).isEmpty());
    // The shares add up to 110, so the refusal text comes back; an empty text means they are
    // accepted.
    EXPECT_EQ(abcSharesRefusal({60, 40, 10}), u"Os percentuais das classes A, B e C devem somar 100 !!!"_s);
}

TEST_F(StockAnalysis, AbcdCustomerCurveListsEveryFilteredCustomer)
{
    customer(u"D'Ávila"_s);
    customer(u"Bia"_s);
    customer(u"Zeca"_s);
    header(u"venda"_s, u"1"_s, u"LOJ"_s, u"1"_s, u"2026-03-02"_s, u"D'Ávila"_s, 600);
    header(u"movihst"_s, u"2"_s, u"LOJ"_s, u"1"_s, u"2026-03-03"_s, u"D'Ávila"_s, 100);
    header(u"venda"_s, u"3"_s, u"LOJ"_s, u"1"_s, u"2026-03-04"_s, u"Bia"_s, 300);
    // This buyer has no register row and must neither be listed nor enter the sum. With the 900
    // counted the base would be 1900 and not 1000, and the shares of the others would shift.
    header(u"venda"_s, u"4"_s, u"LOJ"_s, u"1"_s, u"2026-03-04"_s, u"Sem Cadastro"_s, 900);
    RunTables run(hub());
    const QString sangria = run.create(u"sangria"_s);
    // D'Ávila's 600 and 100 come from two tables and count as two documents, a number kept in
    // Descontos. Zeca is registered without a purchase and gets class D with no total.
    fillCustomerAbc(hub(), sangria, period() + u" and tipo='1'"_s, {}, {80, 15, 5}, true, true);
    // 700 of 1000 is A; 300 takes the total to 100 %, past A's and B's shares.
    EXPECT_EQ(sortedRows(u"select concat_ws('|',Cliente,coalesce(round(Total),''),coalesce(Descontos,''),Documento) x from %1 "
                         u"order by Documento,Total"_s.arg(sangria)),
              (QStringList{u"Bia|300|1.0000|C"_s, u"D'Ávila|700|2.0000|A"_s, u"Zeca|||D"_s}));
}

// ------------------------------------------------------------------ the centre, by keys

using StockAnalysisCentre = StockAnalysis;

// Goes through the window as a user would: choose the report and its radio button, set the dates,
// run it, then read the text of the form it produced. Previews are closed at the end so that none
// stays open for the next test.
TEST_F(StockAnalysisCentre, ProfitAnalyticRunsToItsFormWithTheCostCaptions)
{
    product(u"P1"_s, u"LOJ"_s, 6);
    header(u"venda"_s, u"1"_s, u"LOJ"_s, u"1"_s, u"2026-03-10"_s, u"D'Ávila"_s);
    line(u"vendadet"_s, u"1"_s, u"LOJ"_s, u"P1"_s, u"1"_s, u"2026-03-10"_s, 2, 10, 1);
    TMenuRelatorio centre(hub());
    choose(centre, u"Lucro de Venda Analítico"_s, u"RdEstoqueAnalitico"_s);
    setDates(centre, u"01/03/2026"_s, u"31/03/2026"_s);
    siga(centre);
    ASSERT_TRUE(centre.lastGeneric);
    const QString text = centre.lastGeneric->text();
    EXPECT_TRUE(text.contains(u"Custo Méd"_s) && text.contains(u"Total Médio"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"D'Ávila"_s)) << text.toStdString();
    saveFirstPage(*centre.lastGeneric, u"lucro-venda-analitico"_s);
    closePreviews();
}

// Limits and percentages typed with a decimal point read as with the comma.
TEST_F(StockAnalysisCentre, TypedLimitsReadAPointAsTheDecimalComma)
{
    product(u"P1"_s, u"LOJ"_s, 6);
    customer(u"Bia"_s);
    // The header total of 2000 feeds the two customer curves, while the line of 8 x 12.5 = 100
    // feeds the sales projection. Bia is the sole customer, so the percentage curve must give A.
    header(u"venda"_s, u"1"_s, u"LOJ"_s, u"1"_s, u"2026-03-02"_s, u"Bia"_s, 2000);
    line(u"vendadet"_s, u"1"_s, u"LOJ"_s, u"P1"_s, u"1"_s, u"2026-03-02"_s, 8, 12.5);
    const struct {
        const char* title;
        QStringList typed;  // A, B, C
        QString printed;    // a line of the print
    } cases[] = {
        {"Curva ABC Cliente Percentual", {u"82.5"_s, u"12.5"_s, u"5"_s}, u"Bia\\s.*2.000,00\\s+A$"_s},
        {"Curva ABC Cliente Valor", {u"1500.50"_s, u"1000"_s, u"500"_s}, u"Bia\\s.*2.000,00\\s+A$"_s},
        // 100,00 over ten days and 12,5 % more.
        {"Projeção de Venda", {u"12.5"_s}, u"\\s11,25(\\s|$)"_s},
    };
    // A point taken for a thousands separator would show in each case: 82.5 as 825 breaks the sum
    // of 100, 1500.50 as 150050 puts Bia's 2000 below the A limit, and 12.5 as 125 gives 22,50
    // instead of 10 x 1.125 = 11,25.
    for (const auto& c : cases) {
        TMenuRelatorio centre(hub());
        choose(centre, QString::fromUtf8(c.title), {});
        const char* edits[] = {"A", "B", "C"};
        for (qsizetype i = 0; i < c.typed.size(); ++i)
            centre.findChild<QLineEdit*>(QString::fromLatin1(edits[i]))->setText(c.typed[i]);
        setDates(centre, u"01/03/2026"_s, u"10/03/2026"_s);
        BoxAnswers boxes{"OK"};
        siga(centre);
        EXPECT_EQ(boxes.texts, QStringList{}) << c.title;
        EXPECT_TRUE(centre.lastGeneric) << c.title;
        // The checks in this loop do not stop the test, so a missing form is read as an empty text
        // and the remaining cases still run.
        const QString text = centre.lastGeneric ? centre.lastGeneric->text() : QString();
        EXPECT_TRUE(text.contains(QRegularExpression(c.printed, QRegularExpression::MultilineOption)))
            << c.title << text.toStdString();
        closePreviews();
    }
}

TEST_F(StockAnalysisCentre, TurnoverRunsToItsFormAndSuggestionWithoutDaysIsRefused)
{
    product(u"P1"_s, u"LOJ"_s, 6);
    line(u"vendadet"_s, u"1"_s, u"LOJ"_s, u"P1"_s, u"1"_s, u"2026-03-10"_s, 4, 10);
    {
        TMenuRelatorio centre(hub());
        choose(centre, u"Análise de Giro"_s, {});
        setDates(centre, u"01/03/2026"_s, u"31/03/2026"_s);
        siga(centre);
        ASSERT_TRUE(centre.lastGeneric);
        EXPECT_EQ(centre.lastGeneric->title, u"Análise de Giro"_s);
        EXPECT_TRUE(centre.lastGeneric->text().contains(u"Produto P1"_s));
        saveFirstPage(*centre.lastGeneric, u"analise-giro"_s);
        closePreviews();
    }
    TMenuRelatorio centre(hub());
    choose(centre, u"Sugestão de Compra"_s, u"RdEstoqueSintetico"_s);
    auto* days = centre.findChild<QLineEdit*>(u"A"_s);
    ASSERT_TRUE(days);
    days->setText(u"0"_s);
    // Set up before the run so that the message box is answered and its text kept for the check
    // below.
    BoxAnswers boxes{"OK"};
    siga(centre);
    EXPECT_EQ(boxes.texts, QStringList{u"Defina primeiro a quantidade de Dias Para a Sugestão de Compra !!!"_s});
    EXPECT_FALSE(centre.lastGeneric);
    EXPECT_TRUE(days->isVisible());
    // focusWidget() gives the child that last received focus inside this window, even when the
    // window is not the active one. The refusal is expected to lead the user back to the field to
    // correct.
    EXPECT_EQ(centre.focusWidget(), days);
}

} // namespace
