// The stock tab's sales analyses and listings over a small register, a few
// documents and ledger rows: profit by company, shares, groups, suppliers,
// margins, projection, map, cities, best sellers, the loyalty invoice, the
// companies side by side and the listings.
#include "boxanswers.h"
#include "reports/finance/financeforms.h"
#include "reports/centre/runtables.h"
#include "reports/stock/generalmovement.h"
#include "reports/stock/salesreports.h"
#include "reports/stock/stockanalysis.h"
#include "reports/stock/taxassessment.h"
#include "reportshots.h"
#include "shell/cfg.h"
#include "stockdocs.h"
#include "platform/db/query.h"
#include "shell/hub/context.h"
#include <functional>

using namespace testing_support;
using namespace Qt::StringLiterals;
using namespace reports::internal;

namespace {

// Fills the report tables from a few documents, products and ledger rows and compares what comes
// out with figures worked out by hand. The tests write their rows with the helpers of StockDocs,
// make a RunTables, call a fill function and read the result back through run.table as joined
// text. Those named SalesCentre mostly go through TMenuRelatorio instead: they choose a report,
// set its dates, run it with siga and read the text of lastGeneric. A fill may be repeated on the
// same RunTables and must then replace the earlier rows.
class SalesReports : public StockDocs {
protected:
    static void SetUpTestSuite()
    {
        // Both the current tables and their history twins are needed, since tests put documents in
        // either and expect the reports to add them up.
        createStockHub(u"salesrep"_s, {u"estoque"_s, u"venda"_s, u"vendadet"_s, u"os"_s, u"osdet"_s, u"movihst"_s, u"dethst"_s,
                                  u"oshst"_s, u"osdethst"_s, u"producao"_s, u"produtos"_s, u"prodhst"_s, u"prodthst"_s,
                                  u"cliente"_s,
                                          u"recpag"_s, u"matprima"_s, u"serie"_s, u"seriecp"_s, u"validade"_s,
                                          u"tributo"_s});
    }
    // The payment date is fixed at 10 March 2026, inside the periods used here. A receipt finds
    // its document through the text of documento, such as "OS1-F1" for OS1. Passing {} as
    // lancamento does not bring back NORMAL, it replaces it.
    static void ledger(const QString& documento, const QString& empresa, const QString& tipo, double valor,
                       const QString& lancamento = u"NORMAL"_s, const QString& cliente = {}, const QString& forma = {})
    {
        exec(u"insert into %1.recpag (Documento,Empresa,Tipo,TipoLancamento,ValorReal,DataPagamento,Cliente,Historico,"
             u"FormaPagamento) values ("_s
             + db::quote(documento) + u","_s + db::quote(empresa) + u","_s + db::quote(tipo) + u","_s
             + db::quote(lancamento) + u","_s + QString::number(valor) + u",'2026-03-10',"_s + db::quote(cliente)
             + u",'hist',"_s + db::quote(forma) + u")"_s);
    }
};

// ------------------------------------------------------------------ profit by company

TEST_F(SalesReports, CompanyProfitSharesReceiptsAmongTheSupplyingCompanies)
{
    product(u"P1"_s, u"B"_s, 14);  // PrecoCusto 15
    // Service order of A: 100,00, discount 10,00, 2 × 15,00 drawn from B.
    header(u"os"_s, u"OS1"_s, u"A"_s, u"0"_s, u"2026-03-01"_s, u"Cli"_s, 100, u"Ven"_s, 10);
    // The order is A's but the goods leave B's stock, which is what makes B share in the receipt.
    exec(u"insert into %1.osdet (Numero,Empresa,EmpresaBaixa,Codigo,Descricao,Qtde,Total,tipo) values "
         u"('OS1','A','B','P1','Peça',2,40,'0')"_s);
    // Half of the order's 100 is received. A earns half of 100 - 10 - 30 = 60, which is 30, and B
    // gets back half of its cost of 30, which is 15.
    ledger(u"OS1-F1"_s, u"A"_s, u"4"_s, 50);
    // Production order of A: 200,00, materials 120,00 (80,00 from B).
    exec(u"insert into %1.producao (Numero,Empresa,tipo,Data,Total,Cliente,Vendedor) values "
         u"('PR1','A','Z','2026-03-02',200,'Cli','Ven')"_s);
    exec(u"insert into %1.matprima (Numero,Empresa,EmpresaBaixa,Total,Descricao) values "
         u"('PR1','A','B',80,'Chapa'),('PR1','A','A',40,'Cola')"_s);
    // A fifth of the 200 is received. A gets a fifth of the margin 200 - 120, and B a fifth of the
    // 80 it supplied: 16 each. The 40 of material from A itself makes no row.
    ledger(u"PR1-F1"_s, u"A"_s, u"4"_s, 40);
    // A sale of C paid; a distributor's row and a receipt without "-F" count nothing.
    header(u"venda"_s, u"V1"_s, u"C"_s, u"1"_s, u"2026-03-03"_s, u"Cli"_s, 100);
    // V1 has no lines and so no cost: the whole 25 becomes C's margin.
    ledger(u"V1-F1"_s, u"C"_s, u"4"_s, 25);
    ledger(u"V1-F2"_s, u"C"_s, u"4"_s, 999, u"DISTRIBUIDOR"_s);
    ledger(u"V1"_s, u"C"_s, u"4"_s, 999);
    ledger(u"PG1"_s, u"A"_s, u"3"_s, 5);
    ledger(u"PG2"_s, u"A"_s, u"6"_s, 999, u"DISTRIBUIDOR"_s);
    ledger(u"PG3"_s, u"D"_s, u"3"_s, 7);  // D: expenses only
    // The two internal documents of B go opposite ways: type 4 is an expense of 3, type 5 a
    // receipt of 2.
    header(u"venda"_s, u"EI1"_s, u"B"_s, u"4"_s, u"2026-03-04"_s, u"Forn"_s, 3);
    header(u"venda"_s, u"SI1"_s, u"B"_s, u"5"_s, u"2026-03-04"_s, u"Forn"_s, 2);

    RunTables run(hub());
    // C is left out of the checked companies. Its LucroVenda row still appears in analitic, but it
    // has none in movitot or totanali.
    fillCompanyProfit(hub(), run, u"'2026-03-01'"_s, u"'2026-03-31'"_s, {u"A"_s, u"B"_s, u"D"_s});
    // A: 30 (service margin) + 16 (production margin) − 5; B: 15 + 16 + 2 − 3; C unchecked.
    EXPECT_EQ(sortedRows(u"select concat_ws('|',Descricao,round(ValorEntrada,2),round(ValorSaida,2),round(Saldo,2)) "
                         u"x from %1"_s.arg(run.table(u"movitot"_s))),
              (QStringList{u"A|46.00|5.00|41.00"_s, u"B|33.00|3.00|30.00"_s, u"D|0.00|7.00|-7.00"_s}));
    // The closing rows have a Placa ending in "z" and are filtered out here; the next check reads
    // them for B.
    EXPECT_EQ(sortedRows(u"select concat_ws('|',Vendedor,Placa,round(Pago,2)) x from %1 where Placa not like '%z'"_s.arg(
                  run.table(u"analitic"_s))),
              (QStringList{u"A|-Financeiro|5.00"_s, u"A|ReceitasOP|16.00"_s, u"A|Telmora|30.00"_s,
                           u"B|-DespesasEI|3.00"_s, u"B|LucroMatPrimaEmpBx|15.00"_s, u"B|ReceitasMatPrima|16.00"_s,
                           u"B|ReceitasSI|2.00"_s, u"C|LucroVenda|25.00"_s, u"D|-Financeiro|7.00"_s}));
    // Each category closes with its "z" row; only checked companies keep totals.
    EXPECT_EQ(sortedRows(u"select concat_ws('|',Placa,round(Pago,2),Historico) x from %1 where Vendedor='B' and Placa like "
                         u"'%z'"_s.arg(run.table(u"analitic"_s))),
              (QStringList{u"-DespesasEIz|3.00|Total Despesa"_s, u"LucroMatPrimaEmpBxz|15.00|Total Receita"_s,
                           u"ReceitasMatPrimaz|16.00|Total Receita"_s, u"ReceitasSIz|2.00|Total Receita"_s}));
    EXPECT_EQ(sortedRows(u"select Vendedor x from %1"_s.arg(run.table(u"totanali"_s))),
              (QStringList{u"A"_s, u"B"_s, u"D"_s}));
    // The text of a service row is the description of the product used, followed by the seller of
    // the order.
    EXPECT_EQ(serverValue(u"select Historico from %1 where Placa='Telmora'"_s.arg(run.table(u"analitic"_s))),
              u"(Peça)     (Ven)"_s);
}

// ------------------------------------------------------------------ share, groups, suppliers, margins

TEST_F(SalesReports, ProductShareCountsSalesOnly)
{
    product(u"A"_s, u"LOJ"_s, 1);
    product(u"B"_s, u"LOJ"_s, 1);
    line(u"vendadet"_s, u"1"_s, u"LOJ"_s, u"A"_s, u"1"_s, u"2026-03-10"_s, 2, 10);
    line(u"osdet"_s, u"1"_s, u"LOJ"_s, u"A"_s, u"0"_s, u"2026-03-10"_s, 1, 10);
    line(u"dethst"_s, u"2"_s, u"LOJ"_s, u"B"_s, u"6"_s, u"2026-03-10"_s, 1, 70);
    line(u"vendadet"_s, u"3"_s, u"LOJ"_s, u"B"_s, u"2"_s, u"2026-03-10"_s, 50, 1);  // a purchase, even ticked
    // A sold 2 + 1 = 3 units and B sold 1, so the shares are 3/4 = 75 and 1/4 = 25: they go by
    // quantity, not by value. The last figure is value over quantity, 30 / 3 = 10 for A.
    RunTables run(hub());
    // The filter lets type 2 through on purpose. If the report trusted it, the purchase would give
    // B 51 units instead of 1.
    fillProductShare(hub(), run, u"tipo in ('1','0','6','2') and "_s + linePeriod(), active());
    EXPECT_EQ(sortedRows(u"select concat_ws('|',Codigo,round(QtdeSaida,2),round(Saldo,2),round(TotalCustoMedio,2),"
                         u"round(PrecoCustoMedio,2)) x from %1"_s.arg(run.table(u"moviment"_s))),
              (QStringList{u"A|3.00|75.00|30.00|10.00"_s, u"B|1.00|25.00|70.00|70.00"_s}));
}

TEST_F(SalesReports, GroupComparisonCostsEachLineInItsCompany)
{
    // The average cost is 2 more than the figure passed to product, so the same code costs 10 in
    // LOJ and 20 in FIL. Taking one company's cost for both lines would change the 100 expected
    // below.
    product(u"P1"_s, u"LOJ"_s, 8, u",Grupo"_s, u",'BEB'"_s);   // CustoMedio 10
    product(u"P1"_s, u"FIL"_s, 18, u",Grupo"_s, u",'BEB'"_s);  // CustoMedio 20
    product(u"P2"_s, u"LOJ"_s, -2, u",Grupo"_s, u",'BRINDE'"_s);  // costs nothing
    product(u"P3"_s, u"LOJ"_s, 3);  // no group
    header(u"venda"_s, u"1"_s, u"LOJ"_s, u"1"_s, u"2026-03-10"_s, u"D'Ávila"_s);
    line(u"vendadet"_s, u"1"_s, u"LOJ"_s, u"P1"_s, u"1"_s, u"2026-03-10"_s, 8, 12.5);   // 100,00 at 80,00
    // There is no os header for this line. It must still count in the totals, and only its
    // customer name is empty in the analytic rows.
    line(u"osdet"_s, u"9"_s, u"FIL"_s, u"P1"_s, u"0"_s, u"2026-03-10"_s, 1, 50);        // 50,00 at 20,00, no header
    line(u"vendadet"_s, u"1"_s, u"LOJ"_s, u"P2"_s, u"1"_s, u"2026-03-10"_s, 1, 5);
    line(u"vendadet"_s, u"1"_s, u"LOJ"_s, u"P3"_s, u"1"_s, u"2026-03-10"_s, 1, 5);
    const QString detail = u"tipo in ('1','0') and "_s + linePeriod();
    {
        // The group BEB sold 100 + 50 and cost 8 × 10 + 1 × 20 = 100. The product without a group
        // keeps a row of its own under an empty name: sold 5, cost 5, markup 0.
        RunTables run(hub());
        fillGroupComparison(hub(), run, detail, active(), GroupModel::SuperSintetico);
        // 150,00 sold at 100,00: markup 50; cost 0 leaves it empty.
        EXPECT_EQ(sortedRows(u"select concat_ws('|',Grupo,round(PrecoVenda,2),round(PrecoCusto,2),"
                             u"coalesce(round(TotalCustoMedio,2),'-')) x from %1"_s.arg(run.table(u"moviment"_s))),
                  (QStringList{u"BEB|150.00|100.00|50.00"_s, u"BRINDE|5.00|0.00|-"_s, u"|5.00|5.00|0.00"_s}));
    }
    RunTables run(hub());
    fillGroupComparison(hub(), run, detail, active(), GroupModel::Analitico);
    EXPECT_EQ(sortedRows(u"select concat_ws('|',Descricao,coalesce(Nome,'-'),round(TotalCusto,2)) x from %1 where "
                         u"Grupo='BEB'"_s.arg(run.table(u"moviment"_s))),
              (QStringList{u"(1)Produto P1|D'Ávila|80.00"_s, u"(9)Produto P1|-|20.00"_s}));
    // The form: "Lucro %" per group, 0 where nothing was spent.
    std::vector<FormGroup> groups = {{FormRow{{u"Descricao"_s, u"BEB"_s}, {u"ValorSaida"_s, u"150"_s}, {u"ValorEntrada"_s, u"100"_s}}, {}},
                                     {FormRow{{u"Descricao"_s, u"BRINDE"_s}, {u"ValorSaida"_s, u"5"_s}, {u"ValorEntrada"_s, u"0"_s}}, {}}};
    // The groups are built by hand, so this checks the form's own percentage, (150 - 100) / 100,
    // apart from the fill.
    const LineForm f = comparativoVendas(groups, false, {}, true);
    EXPECT_TRUE(f.build()->text().contains(u"50,00"_s));
    EXPECT_EQ(serverValue(u"select round(ValorEntrada,2) from %1 where Descricao=''"_s.arg(run.table(u"movitot"_s))),
              u"5"_s);
}

// Three lines at 3,3333 (average cost 5,3333) print 3,33 (5,33) each: the
// totals add up 9,99 (15,99), never 10,00 (16,00).
TEST_F(SalesReports, TotalsAddTheLinesAsPrintedToTheCent)
{
    product(u"P1"_s, u"LOJ"_s, 3.3333, u",Grupo"_s, u",'BEB'"_s);
    header(u"venda"_s, u"1"_s, u"LOJ"_s, u"1"_s, u"2026-03-10"_s, u"Ana"_s);
    for (int i = 0; i < 3; ++i)
        line(u"vendadet"_s, u"1"_s, u"LOJ"_s, u"P1"_s, u"1"_s, u"2026-03-10"_s, 1, 3.3333);
    const QString detail = u"tipo='1' and "_s + linePeriod();
    // Each report puts its totals in a table and columns of its own, so the case names them,
    // always sale first and cost second. That lets one expected row serve all four.
    const struct {
        const char* name;
        std::function<void(RunTables&)> fill;
        const char* table;
        const char* columns;  // sale, cost
    } cases[] = {
        {"group analytic", [&](RunTables& run) { fillGroupComparison(hub(), run, detail, active(), GroupModel::Analitico); },
         "movitot", "ValorSaida,ValorEntrada"},
        {"group synthetic", [&](RunTables& run) { fillGroupComparison(hub(), run, detail, active(), GroupModel::Sintetico); },
         "movitot", "ValorSaida,ValorEntrada"},
        {"group super-synthetic",
         [&](RunTables& run) { fillGroupComparison(hub(), run, detail, active(), GroupModel::SuperSintetico); },
         "moviment", "PrecoVenda,PrecoCusto"},
        {"sale profit",
         [&](RunTables& run) {
             // The sale profit can work from different costs. Average cost is chosen here because
             // it is what the group comparisons use, 5.3333 a unit.
             ProfitSelection sel;
             sel.filtroDetalhe = detail;
             sel.whereEstoqueSemOrdem = active();
             sel.cost = CostBasis::CustoMedio;
             fillSaleProfit(hub(), run, sel);
         },
         "TabelaTemp6", "valorsaida,valorentrada"},
    };
    for (const auto& c : cases) {
        // Every case gets its own tables, so no total can come from the fill before it.
        RunTables run(hub());
        c.fill(run);
        const QStringList columns = QString::fromLatin1(c.columns).split(u',');
        // Four decimals are compared so that a raw sum shows up: 3 × 3.3333 = 9.9999 differs from
        // 9.9900, the sum of three lines of 3.33.
        EXPECT_EQ(serverRows(u"select concat_ws('|',round(%2,4),round(%3,4)) x from %1"_s.arg(
                      run.table(QString::fromLatin1(c.table)), columns[0], columns[1])),
                  QStringList{u"9.9900|15.9900"_s})
            << c.name;
    }
}

// 10 units at 10,00 with 1,00 off each: 90,00 sold after 10,00 of discounts.
TEST_F(SalesReports, GroupComparisonDiscountsEveryUnitOfTheNetLines)
{
    product(u"P1"_s, u"LOJ"_s, 3, u",Grupo"_s, u",'BEB'"_s);
    header(u"venda"_s, u"1"_s, u"LOJ"_s, u"1"_s, u"2026-03-10"_s, u"Ana"_s);
    line(u"vendadet"_s, u"1"_s, u"LOJ"_s, u"P1"_s, u"1"_s, u"2026-03-10"_s, 10, 10, 1);
    // The analytic and the synthetic model must both give the same group total. The discount is
    // 1.00 × 10 units = 10.00; counting it once per line would give 1.00.
    for (const GroupModel model : {GroupModel::Analitico, GroupModel::Sintetico}) {
        RunTables run(hub());
        fillGroupComparison(hub(), run, u"tipo='1' and "_s + linePeriod(), active(), model);
        const QString movitot = run.table(u"movitot"_s);
        EXPECT_EQ(serverRows(u"select concat_ws('|',Descricao,round(ValorSaida,2),round(DescontoSaida,2)) x from %1"_s.arg(movitot)),
                  QStringList{u"BEB|90.00|10.00"_s});
        db::Query q(&hub().ZivaraRede);
        // The form gets the row just filled as its only group, without lines, so the summary it
        // prints comes from the real movitot columns.
        ASSERT_TRUE(q.open(u"select * from "_s + movitot));
        QStringList summary;
        for (const report::BandField& f : comparativoVendas({{FormRow::of(q), {}}}, false, {}, false).summary.fields)
            summary << f.text;
        // first(2) and last(2) need that many elements, so a shorter summary must stop the test
        // here.
        ASSERT_GE(summary.size(), 4);
        EXPECT_EQ(summary.first(2), (QStringList{u"Total Geral"_s, u"90,00"_s}));
        EXPECT_EQ(summary.last(2), (QStringList{u"Descontos:"_s, u"10,00"_s}));
    }
}

TEST_F(SalesReports, SellerBySupplierTakesTheSupplierOfTheLinesCompany)
{
    // P1 has a different supplier in each company. The lines sold in LOJ go to ACME and the line
    // sold in FIL goes to OUTRO, although the product code is the same.
    product(u"P1"_s, u"LOJ"_s, 1, u",Fornecedor"_s, u",'ACME'"_s);
    product(u"P1"_s, u"FIL"_s, 1, u",Fornecedor"_s, u",'OUTRO'"_s);
    product(u"P2"_s, u"LOJ"_s, 1, u",Fornecedor"_s, u",'ZERO'"_s);
    line(u"vendadet"_s, u"1"_s, u"LOJ"_s, u"P1"_s, u"1"_s, u"2026-03-10"_s, 2, 10);
    line(u"osdet"_s, u"1"_s, u"LOJ"_s, u"P1"_s, u"0"_s, u"2026-03-10"_s, 3, 20);
    line(u"dethst"_s, u"1"_s, u"FIL"_s, u"P1"_s, u"1"_s, u"2026-03-10"_s, 1, 7);
    // A line of quantity 0 tests the average: ZERO shows 0.00, with no division by the quantity.
    line(u"vendadet"_s, u"2"_s, u"LOJ"_s, u"P2"_s, u"1"_s, u"2026-03-10"_s, 0, 4);
    line(u"vendadet"_s, u"3"_s, u"LOJ"_s, u"P9"_s, u"1"_s, u"2026-03-10"_s, 1, 4);  // not registered
    const QString detail = u"tipo in ('1','0') and "_s + linePeriod();
    RunTables run(hub());
    // An empty list of suppliers means no filter. ACME gets 2 × 10 + 3 × 20 = 80 over 5 units, an
    // average of 16. The unregistered P9 has no supplier and appears under its own description.
    fillSellerBySupplier(hub(), run, detail, {});
    EXPECT_EQ(sortedRows(u"select concat_ws('|',Descricao,round(ValorSaida,2),round(QtdeSaida,2),round(Saldo,2)) x from %1"_s.arg(
                  run.table(u"moviment"_s))),
              (QStringList{u"ACME|80.00|5.00|16.00"_s, u"OUTRO|7.00|1.00|7.00"_s, u"Produto P9|4.00|1.00|4.00"_s,
                           u"ZERO|0.00|0.00|0.00"_s}));
    // This second fill uses the same tables and must leave ACME alone, so the rows of the first
    // are gone. The name with an apostrophe matches nothing but must not break the statement.
    fillSellerBySupplier(hub(), run, detail, {u"ACME"_s, u"D'Ávila"_s});
    EXPECT_EQ(serverRows(u"select Descricao x from %1"_s.arg(run.table(u"moviment"_s))), QStringList{u"ACME"_s});
}

TEST_F(SalesReports, MarginsPerCustomerAndPerSupplier)
{
    // The cost used here is the 75 passed to product, not the average cost: two units cost 150.
    product(u"P1"_s, u"LOJ"_s, 75, u",Fornecedor"_s, u",'ACME'"_s);
    product(u"P2"_s, u"FIL"_s, 1);  // sold in LOJ only: dropped
    header(u"venda"_s, u"1"_s, u"LOJ"_s, u"1"_s, u"2026-03-10"_s, u"D'Ávila"_s);
    line(u"vendadet"_s, u"1"_s, u"LOJ"_s, u"P1"_s, u"1"_s, u"2026-03-10"_s, 2, 100);
    line(u"vendadet"_s, u"1"_s, u"LOJ"_s, u"P2"_s, u"1"_s, u"2026-03-10"_s, 1, 100);
    header(u"os"_s, u"2"_s, u"LOJ"_s, u"0"_s, u"2026-03-10"_s, u"Outro"_s);
    // A line given away for 0 still costs 75. The profit is -75, and the percentage stays empty
    // because there is no sale to divide by.
    line(u"osdet"_s, u"2"_s, u"LOJ"_s, u"P1"_s, u"0"_s, u"2026-03-10"_s, 1, 0);
    MarginSelection sel;
    sel.filtroDetalhe = u"tipo in ('1','0') and "_s + linePeriod();
    sel.whereEstoqueSemOrdem = active();
    RunTables run(hub());
    // The percentage is profit over sale: 200 - 150 = 50, and 50 / 200 = 25. If the P2 line were
    // not dropped, this customer would show 300 sold.
    fillProfitMargin(hub(), run, sel);
    EXPECT_EQ(sortedRows(u"select concat_ws('|',Descricao,round(TotalVenda,2),round(TotalCompra,2),round(Lucro,2),"
                         u"coalesce(round(LucroPer,2),'-')) x from %1"_s.arg(run.table(u"moviment"_s))),
              (QStringList{u"D'Ávila|200.00|150.00|50.00|25.00"_s, u"Outro|0.00|75.00|-75.00|-"_s}));
    sel.customer = u"D'Ávila"_s;
    fillProfitMargin(hub(), run, sel);
    EXPECT_EQ(serverRows(u"select Descricao x from %1"_s.arg(run.table(u"moviment"_s))), QStringList{u"D'Ávila"_s});
    // The customer is cleared before switching to suppliers, otherwise the unit sold to Outro
    // would be missing. ACME then has all three units of P1: 200 sold, 3 × 75 = 225 bought.
    sel.customer.clear();
    sel.bySupplier = true;
    fillProfitMargin(hub(), run, sel);
    EXPECT_EQ(serverRows(u"select concat_ws('|',Descricao,round(TotalVenda,2),round(TotalCompra,2)) x from %1"_s.arg(
                  run.table(u"moviment"_s))),
              QStringList{u"ACME|200.00|225.00"_s});
}

// ------------------------------------------------------------------ projection, map, cities, best sellers

TEST_F(SalesReports, ProjectionAveragesPerDayAndProjects)
{
    product(u"P1"_s, u"LOJ"_s, 1);
    product(u"P2"_s, u"LOJ"_s, 1);
    header(u"venda"_s, u"1"_s, u"LOJ"_s, u"1"_s, u"2026-03-10"_s, u"C"_s);
    line(u"vendadet"_s, u"1"_s, u"LOJ"_s, u"P1"_s, u"1"_s, u"2026-03-10"_s, 1, 200);
    // This document is in the history tables, so the 300 expected below also shows that current
    // and history are added up.
    header(u"movihst"_s, u"2"_s, u"LOJ"_s, u"6"_s, u"2026-03-11"_s, u"C"_s);
    line(u"dethst"_s, u"2"_s, u"LOJ"_s, u"P1"_s, u"6"_s, u"2026-03-11"_s, 1, 100);  // customer order counts
    header(u"venda"_s, u"3"_s, u"LOJ"_s, u"2"_s, u"2026-03-12"_s, u"F"_s);
    line(u"vendadet"_s, u"3"_s, u"LOJ"_s, u"P2"_s, u"2"_s, u"2026-03-12"_s, 1, 500);  // a purchase never
    struct Case {
        int days;
        const char* row;
    } cases[] = {{30, "P1|300.00|300.00|10.00|11.00"}, {0, "P1|300.00|300.00|0.00|0.00"}};
    // Over 30 days, 300 gives 10 a day, and 10 percent more makes 11. With 0 days both figures are
    // 0 instead of failing on the division, while the totals stay. P2 was only bought, so it has
    // no row.
    for (const Case& c : cases) {
        RunTables run(hub());
        fillSalesProjection(hub(), run, {period(), active(), c.days, 10});
        EXPECT_EQ(serverRows(u"select concat_ws('|',Codigo,round(MarAtu,2),round(Total,2),round(MediaAtu,2),round(Saldo,2)) "
                             u"x from %1"_s.arg(run.table(u"giro"_s))),
                  QStringList{QString::fromLatin1(c.row)})
            << c.days;
    }
}

TEST_F(SalesReports, SalesMapCountsCustomerOrdersOutInTheSyntheticMapOnly)
{
    product(u"P1"_s, u"LOJ"_s, 1);
    product(u"P2"_s, u"LOJ"_s, 1);
    exec(u"update %1.estoque set Saldo=7 where Codigo='P1'"_s);
    header(u"venda"_s, u"1"_s, u"LOJ"_s, u"1"_s, u"2026-03-10"_s, u"C"_s);
    line(u"vendadet"_s, u"1"_s, u"LOJ"_s, u"P1"_s, u"1"_s, u"2026-03-10"_s, 3, 10);
    // This customer order is what separates the two maps: its 5 units, worth 50, go out in the
    // synthetic one and are ignored in the analytic one.
    header(u"venda"_s, u"2"_s, u"LOJ"_s, u"6"_s, u"2026-03-10"_s, u"C"_s);
    line(u"vendadet"_s, u"2"_s, u"LOJ"_s, u"P1"_s, u"6"_s, u"2026-03-10"_s, 5, 10);
    header(u"movihst"_s, u"3"_s, u"LOJ"_s, u"2"_s, u"2026-03-10"_s, u"F"_s);
    line(u"dethst"_s, u"3"_s, u"LOJ"_s, u"P2"_s, u"2"_s, u"2026-03-10"_s, 4, 2);
    header(u"movihst"_s, u"4"_s, u"LOJ"_s, u"5"_s, u"2026-03-10"_s, u"F"_s);
    line(u"dethst"_s, u"4"_s, u"LOJ"_s, u"P2"_s, u"5"_s, u"2026-03-10"_s, 1, 2);
    RunTables run(hub());
    // Out are 3 + 5 + 1 = 9 units worth 30 + 50 + 2 = 82; in are the 4 units bought for 8.
    fillSalesMap(hub(), run, period(), active(), false);
    EXPECT_EQ(serverRows(u"select concat_ws('|',Empresa,round(QtdeSaida,2),round(ValorSaida,2),round(QtdeEntrada,2),"
                         u"round(ValorEntrada,2)) x from %1"_s.arg(run.table(u"moviment"_s))),
              QStringList{u"LOJ|9.00|82.00|4.00|8.00"_s});
    // The last column is the product's share of the units out. Without the order these are 3 and
    // 1, so P1 has 3 of 4, 75, and P2 has 25.
    fillSalesMap(hub(), run, period(), active(), true);
    EXPECT_EQ(sortedRows(u"select concat_ws('|',Codigo,round(QtdeSaida,2),round(QtdeEntrada,2),round(Saldo,2),round(VN,2)) "
                         u"x from %1"_s.arg(run.table(u"moviment"_s))),
              (QStringList{u"P1|3.00|0.00|7.00|75.00"_s, u"P2|1.00|4.00|0.00|25.00"_s}));
}

TEST_F(SalesReports, SalesByCityWeighsAndAddsMonths)
{
    // The weight multiplies the value of each line: 2 × 5 × 1.5 = 15 in January and 1 × 4 × 1.5 =
    // 6 in March.
    product(u"P1"_s, u"LOJ"_s, 1, u",Peso"_s, u",1.5"_s);
    customer(u"Ana"_s, {}, u",Cidade"_s, u",'Recife'"_s);
    customer(u"Bia"_s, {}, u",Cidade"_s, u",''"_s);  // no city: left out
    header(u"venda"_s, u"1"_s, u"LOJ"_s, u"1"_s, u"2026-01-10"_s, u"Ana"_s, 0, u"Vend"_s);
    line(u"vendadet"_s, u"1"_s, u"LOJ"_s, u"P1"_s, u"1"_s, u"2026-01-10"_s, 2, 5);
    header(u"movihst"_s, u"2"_s, u"LOJ"_s, u"1"_s, u"2026-03-10"_s, u"Ana"_s, 0, u"Vend"_s);
    line(u"dethst"_s, u"2"_s, u"LOJ"_s, u"P1"_s, u"1"_s, u"2026-03-10"_s, 1, 4);
    header(u"venda"_s, u"3"_s, u"LOJ"_s, u"1"_s, u"2026-03-10"_s, u"Bia"_s, 0, u"Vend"_s);
    line(u"vendadet"_s, u"3"_s, u"LOJ"_s, u"P1"_s, u"1"_s, u"2026-03-10"_s, 1, 4);
    // The last day is closed at 23:59:59 so that documents with a time on 31 March are still
    // inside the period.
    const QString lines = u"tipo in ('1') and Data>='2026-01-01' and Data<='2026-03-31 23:59:59'"_s;
    const QString docs = u" where Data>='2026-01-01' and Data<='2026-03-31 23:59:59'"_s;
    // With weight, the total of 21 over 3 months gives 7. Without it the months hold 10 and 4, and
    // a count of 0 months gives an average of 0.
    struct Case {
        bool weight;
        int months;
        const char* row;
    } cases[] = {{true, 3, "Recife|15.00|6.00|21.00|7.00"}, {false, 0, "Recife|10.00|4.00|14.00|0.00"}};
    for (const Case& c : cases) {
        RunTables run(hub());
        fillSalesByCity(hub(), run, {lines, docs, active(), {}, u"Vend"_s, c.weight, c.months});
        EXPECT_EQ(serverRows(u"select concat_ws('|',Descricao,round(JanAtu,2),round(MarAtu,2),round(Total,2),"
                             u"round(MediaAtu,2)) x from %1"_s.arg(run.table(u"giro"_s))),
                  QStringList{QString::fromLatin1(c.row)})
            << c.weight;
    }
    // No document belongs to this seller, so the city must disappear altogether instead of staying
    // as a row of zeros.
    RunTables run(hub());
    fillSalesByCity(hub(), run, {lines, docs, active(), {}, u"Outro"_s, false, 3});
    EXPECT_TRUE(serverRows(u"select Descricao x from %1"_s.arg(run.table(u"giro"_s))).isEmpty());
}

TEST_F(SalesReports, BestSellersAddCompaniesAndFilterTheOperatorOfTheirOwnDocument)
{
    product(u"P1"_s, u"LOJ"_s, 1, u",Peso"_s, u",0.25"_s);
    product(u"P1"_s, u"FIL"_s, 1, u",Peso"_s, u",0.25"_s);
    product(u"P2"_s, u"LOJ"_s, 1, u",Peso"_s, u",1"_s);
    // Both sales have number 1, in different companies and with different operators. Matching the
    // operator by number alone would let BIA's sale in.
    exec(u"insert into %1.venda (Numero,Empresa,tipo,Data,Operador) values ('1','LOJ','1','2026-03-10','ANA'),"
         u"('1','FIL','1','2026-03-10','BIA')"_s);
    line(u"vendadet"_s, u"1"_s, u"LOJ"_s, u"P1"_s, u"1"_s, u"2026-03-10"_s, 3, 1);
    line(u"vendadet"_s, u"1"_s, u"FIL"_s, u"P1"_s, u"1"_s, u"2026-03-10"_s, 1, 1);
    // A negative quantity is kept as it is, so P2 appears with -2 and is not dropped.
    line(u"vendadet"_s, u"1"_s, u"LOJ"_s, u"P2"_s, u"1"_s, u"2026-03-10"_s, -2, 1);
    BestSellerSelection sel{u"tipo in ('1') and "_s + linePeriod(), active(), {}, false};
    RunTables run(hub());
    // Without the operator, P1 adds both companies: 3 + 1 = 4.
    fillBestSellers(hub(), run, sel);
    EXPECT_EQ(sortedRows(u"select concat_ws('|',Codigo,round(Saldo,2)) x from %1"_s.arg(
                  run.table(u"moviment"_s))),
              (QStringList{u"P1|4.00"_s, u"P2|-2.00"_s}));
    // Only ANA's 3 units of P1 are left, at 0.25 each: 0.75. A total of 1.00 would mean that the
    // unit sold in FIL had been counted too.
    sel.weight = true;
    sel.operatorName = u"ANA"_s;
    fillBestSellers(hub(), run, sel);
    EXPECT_EQ(sortedRows(u"select concat_ws('|',Codigo,round(Saldo,2)) x from %1"_s.arg(
                  run.table(u"moviment"_s))),
              (QStringList{u"P1|0.75"_s, u"P2|-2.00"_s}));
}

// ------------------------------------------------------------------ loyalty, companies, listings

TEST_F(SalesReports, LoyaltyInvoiceListsCardPaidDocumentsOfHoldersBilledOnTheDay)
{
    // The two holders differ only in their due day. The fill asks for day 10, so Bia's sale is
    // left out although it was paid by card.
    customer(u"Ana"_s, {}, u",Vencimento"_s, u",10"_s);
    customer(u"Bia"_s, {}, u",Vencimento"_s, u",11"_s);
    // The number 12 is the beginning of 123, so a loose match on the receipts of 123 would bring
    // in sale 12 as well.
    for (const char* n : {"12", "123", "5"})
        header(u"venda"_s, QString::fromLatin1(n), u"LOJ"_s, u"1"_s, u"2026-03-10"_s, u"Ana"_s);
    // Without an invoice number, 123 can be found only through its own number in the ledger, while
    // 5 is found through NF5.
    exec(u"update %1.venda set NF='' where Numero='123'"_s);
    header(u"venda"_s, u"7"_s, u"LOJ"_s, u"1"_s, u"2026-03-10"_s, u"Bia"_s);
    header(u"venda"_s, u"8"_s, u"LOJ"_s, u"3"_s, u"2026-03-10"_s, u"Ana"_s);  // a quote
    for (const char* n : {"12", "123", "5", "7", "8"}) {
        line(u"vendadet"_s, QString::fromLatin1(n), u"LOJ"_s, u"P1"_s, u"1"_s, u"2026-03-10"_s, 1, 10);
        line(u"vendadet"_s, QString::fromLatin1(n), u"LOJ"_s, u"P2"_s, u"1"_s, u"2026-03-10"_s, 2, 5);
    }
    // 123 paid partly by card; 12 in cash only (the card row of 123 must
    // not reach it); 5 by card under its invoice; Bia billed another day.
    ledger(u"123-F1"_s, u"LOJ"_s, u"1"_s, 10, {}, u"Ana"_s, u"CARTAO"_s);
    ledger(u"123-F2"_s, u"LOJ"_s, u"1"_s, 10, {}, u"Ana"_s, u"DINHEIRO"_s);
    ledger(u"NF5"_s, u"LOJ"_s, u"1"_s, 20, {}, u"Ana"_s, u"CARTAO"_s);
    ledger(u"7-F1"_s, u"LOJ"_s, u"1"_s, 20, {}, u"Bia"_s, u"CARTAO"_s);
    // The quote has a card receipt too, so it is its type, not a missing payment, that must keep
    // it out.
    ledger(u"8"_s, u"LOJ"_s, u"1"_s, 20, {}, u"Ana"_s, u"CARTAO"_s);
    RunTables run(hub());
    fillLoyaltyInvoice(hub(), run, period(), 10, u"CARTAO"_s);
    EXPECT_EQ(sortedRows(u"select concat_ws('|',Documento,Codigo,round(TotalVenda,2)) x from %1"_s.arg(run.table(u"moviment"_s))),
              (QStringList{u"123|P1|10.00"_s, u"123|P2|10.00"_s, u"5|P1|10.00"_s, u"5|P2|10.00"_s}));
    // Two documents of 1 + 2 units and 10 + 10 each make 6 units and 40.00. Sale 123 counts in
    // full, although half of it was paid in cash.
    EXPECT_EQ(serverRows(u"select concat_ws('|',Descricao,round(QtdeEntrada,2),round(ValorSaida,2)) x from %1"_s.arg(
                  run.table(u"movitot"_s))),
              QStringList{u"Ana|6.00|40.00"_s});
    // No document condition still makes a statement.
    fillLoyaltyInvoice(hub(), run, {}, 10, u"CARTAO"_s);
    EXPECT_EQ(serverRows(u"select count(*) x from %1"_s.arg(run.table(u"moviment"_s))), QStringList{u"4"_s});
}

TEST_F(SalesReports, CompaniesSideBySideCountEachLineForTheStockItMoved)
{
    // The report gets six companies and the seventh, G, stays outside: its sale of 3 must not show
    // in QtdeSaida, which is 2.
    const QStringList companies = {u"A"_s, u"B"_s, u"C"_s, u"D"_s, u"E"_s, u"F"_s, u"G"_s};
    for (const QString& c : companies)
        product(u"P1"_s, c, 1, u",Grupo"_s, u",'BEB'"_s);
    exec(u"update %1.estoque set Saldo=9 where Empresa='B'"_s);
    header(u"venda"_s, u"1"_s, u"A"_s, u"1"_s, u"2026-03-10"_s, u"C"_s);
    // Written out in full to set EmpresaBaixa: A sells, but the 2 units leave B's stock.
    exec(u"insert into %1.vendadet (Numero,Empresa,EmpresaBaixa,Codigo,Descricao,tipo,Data,Qtde,Total) values "
         u"('1','A','B','P1','Produto P1','1','2026-03-10',2,20)"_s);
    header(u"venda"_s, u"2"_s, u"B"_s, u"2"_s, u"2026-03-10"_s, u"F"_s);
    line(u"vendadet"_s, u"2"_s, u"B"_s, u"P1"_s, u"2"_s, u"2026-03-10"_s, 5, 1);
    header(u"venda"_s, u"3"_s, u"A"_s, u"3"_s, u"2026-03-10"_s, u"C"_s);  // a quote
    line(u"vendadet"_s, u"3"_s, u"A"_s, u"P1"_s, u"3"_s, u"2026-03-10"_s, 7, 1);
    header(u"venda"_s, u"4"_s, u"G"_s, u"1"_s, u"2026-03-10"_s, u"C"_s);  // seventh company
    line(u"vendadet"_s, u"4"_s, u"G"_s, u"P1"_s, u"1"_s, u"2026-03-10"_s, 3, 1);
    RunTables run(hub());
    // B shows 5 bought, 2 sold and a balance of 9. A's column stays empty, since its sale moved
    // B's stock and its quote moved none, even though type 3 is in the filter.
    fillSalesBetweenCompanies(hub(), run, u"tipo in ('1','2','3') and "_s + linePeriod(), active(), companies.mid(0, 6));
    EXPECT_EQ(serverRows(u"select concat_ws('|',coalesce(Empresa1,'-'),round(EmpVn1,0),Empresa2,round(EmpCp2,0),"
                         u"round(EmpVn2,0),round(EmpSd2,0),round(QtdeSaida,0),round(Saldo,0)) x from %1"_s.arg(
                  run.table(u"moviment"_s))),
              QStringList{u"-|0|B|5|2|9|2|9"_s});
    EXPECT_EQ(serverRows(u"select concat_ws('|',Grupo,round(EmpTotCp2,0),round(EmpTotVn2,0),round(QtdeSaida,0)) x from %1"_s.arg(
                  run.table(u"movitot"_s))),
              QStringList{u"BEB|5|2|2"_s});
}

TEST_F(SalesReports, ListingsOfExternalStockSerialsLotsEntriesAndPrices)
{
    // The figures set here return in the checks below: 6 in the serial listing, and 5 and 11 in
    // the price listing, where PrecoCusto is 7, one more than the 6 passed.
    product(u"P1"_s, u"LOJ"_s, 6, u",PrecoVenda,PrecoRevenda,PrecoCustoAntigo"_s, u",12,11,5"_s);
    exec(u"insert into %1.venda (Numero,Empresa,tipo,Data,Cliente,Total,NF,Destinatario) values "
         u"('SI-1','FIL','5','2026-03-01','X',0,'',''),('10','LOJ','1','2026-03-10','D''Ávila',30,'','SI-1'),"
         u"('11','LOJ','1','2026-03-10','Eva',30,'','XSI'),"
         u"('C1','LOJ','2','2026-03-02','Forn',50,'',''),('C2','LOJ','F','2026-03-03','Forn',50,'NF2','cons'),"
         u"('C3','LOJ','7','2026-03-04','Cli',5,'NF3','')"_s);
    ledger(u"10-F1"_s, u"LOJ"_s, u"1"_s, 30, {}, u"D'Ávila"_s, u"CARTAO"_s);
    RunTables run(hub());
    // Sale 10 names SI-1 as its destination, and the row shows the company that owns that
    // document, FIL. Sale 11 has "XSI", which only a search in the middle of the text would find.
    fillExternalStockSales(hub(), run, period() + u" and destinatario like 'SI%'"_s);
    EXPECT_EQ(serverRows(u"select concat_ws('|',Numero,Nome,InscricaoEstadual,Descricao) x from %1"_s.arg(
                  run.table(u"moviment"_s))),
              QStringList{u"10|D'Ávila|CARTAO|FIL SI-1"_s});

    // Serials: listed once, with the purchase that brought them in.
    line(u"vendadet"_s, u"10"_s, u"LOJ"_s, u"P1"_s, u"1"_s, u"2026-03-10"_s, 1, 30);
    line(u"vendadet"_s, u"11"_s, u"LOJ"_s, u"P1"_s, u"1"_s, u"2026-03-10"_s, 1, 30);
    // S-1 has an entry in seriecp, so it is listed with its purchase C1. S-2 has none and shows
    // sale 10 instead.
    exec(u"insert into %1.serie (Empresa,Numero,Codigo,CodigoBarra) values ('LOJ','10','P1','S-1'),('LOJ','C1','P1','S-2')"_s);
    exec(u"insert into %1.seriecp (Empresa,Numero,Codigo,CodigoBarra) values ('LOJ','C1','P1','S-1')"_s);
    exec(u"insert into %1.validade (Empresa,Codigo,NumeroSerie,Lote,Validade,Saldo) values "
         u"('LOJ','P1','S-1','L1','2026-03-20',4),('LOJ','P1','S-9','L2',null,3)"_s);
    // P1 was sold in both documents, yet each serial comes out once. The date is the expiry of the
    // lot with the same serial, and S-2, which has no lot, shows "-".
    fillSerialListing(hub(), run, u" where Numero in ('10','11')"_s, active());
    EXPECT_EQ(sortedRows(u"select concat_ws('|',CodigoFornecedor,Documento,coalesce(NF,''),coalesce(Grupo,'-'),"
                         u"round(ValorEntrada,2)) x from %1"_s.arg(run.table(u"moviment"_s))),
              (QStringList{u"S-1|C1||20/03/2026|6.00"_s, u"S-2|10||-|6.00"_s}));

    // Lots: one with an expiry in the period; none without expiry.
    fillValidityListing(hub(), run, u"'2026-03-01'"_s, u"'2026-03-31'"_s, active());
    EXPECT_EQ(serverRows(u"select concat_ws('|',documento,lote,round(total,2)) x from %1"_s.arg(run.table(u"entsint"_s))),
              QStringList{u"P1|L1|4.00"_s});

    // Entries: a readable kind, a consigned purchase keeps its own.
    fillEntryListing(hub(), run, u" where tipo in ('2','F','7')"_s);
    EXPECT_EQ(sortedRows(u"select concat_ws('|',documento,destinatario) x from %1"_s.arg(run.table(u"entsint"_s))),
              (QStringList{u"C1|Compra"_s, u"C2|cons"_s, u"C3|Devolução"_s}));

    // Prices: a purchase without invoice shows its own number.
    line(u"vendadet"_s, u"C1"_s, u"LOJ"_s, u"P1"_s, u"2"_s, u"2026-03-02"_s, 1234.5, 1);
    // P7 is not in the register. It stays in the listing, its prices are empty and its quantity
    // has no unit after it.
    line(u"vendadet"_s, u"C1"_s, u"LOJ"_s, u"P7"_s, u"2"_s, u"2026-03-02"_s, 1, 1);
    fillPriceUpdateListing(hub(), run, u" where tipo='2'"_s);
    EXPECT_EQ(serverRows(u"select concat_ws('|',Documento,NotaFiscal) x from %1"_s.arg(run.table(u"sangria"_s))),
              QStringList{u"C1|C1"_s});
    // The quantity is stored as ready text with its unit, so 1234.5 becomes "1.234,50 UN". The
    // blank after P7's "1,00" comes from the missing unit.
    EXPECT_EQ(sortedRows(u"select concat_ws('|',Codigo,coalesce(round(PrecoCusto,2),'-'),coalesce(round(TotalCusto,2),'-'),"
                         u"coalesce(round(TotalVenda,2),'-'),InscricaoEstadual) x from %1"_s.arg(run.table(u"moviment"_s))),
              (QStringList{u"P1|7.00|5.00|11.00|1.234,50 UN"_s, u"P7|-|-|-|1,00 "_s}));
}

// ------------------------------------------------------------------ the centre, by keys

using SalesCentre = SalesReports;

// The alias gives these tests a suite name of their own, so SetUpTestSuite runs again for them.
TEST_F(SalesCentre, ProjectionWithoutPercentageIsRefusedAndGroupComparisonPrintsItsForm)
{
    {
        TMenuRelatorio centre(hub());
        choose(centre, u"Projeção de Venda"_s, {});
        auto* percent = centre.findChild<QLineEdit*>(u"A"_s);
        ASSERT_TRUE(percent);
        // A percentage of 0 counts as not given. The report stops with a message before anything
        // is made, and the focus returns to this field so that the user can type at once.
        percent->setText(u"0"_s);
        BoxAnswers boxes{"OK"};
        siga(centre);
        EXPECT_EQ(boxes.texts, QStringList{u"Defina primeiro o Percentual de Projeção de Venda !!!"_s});
        EXPECT_FALSE(centre.lastGeneric);
        EXPECT_EQ(centre.focusWidget(), percent);
    }
    product(u"P1"_s, u"LOJ"_s, 8, u",Grupo"_s, u",'BEB'"_s);
    header(u"venda"_s, u"1"_s, u"LOJ"_s, u"1"_s, u"2026-03-10"_s, u"D'Ávila"_s);
    line(u"vendadet"_s, u"1"_s, u"LOJ"_s, u"P1"_s, u"1"_s, u"2026-03-10"_s, 8, 12.5);
    TMenuRelatorio centre(hub());
    // The analytic style is the one that prints customers, which is why the text must hold D'Ávila
    // as well as the group.
    choose(centre, u"Comparativo de Venda por Grupo"_s, u"RdEstoqueAnalitico"_s);
    setDates(centre, u"01/03/2026"_s, u"31/03/2026"_s);
    siga(centre);
    ASSERT_TRUE(centre.lastGeneric);
    // The text and the picture are taken while the centre still holds the report; the previews are
    // closed after that.
    const QString text = centre.lastGeneric->text();
    EXPECT_TRUE(text.contains(u"BEB"_s) && text.contains(u"D'Ávila"_s) && text.contains(u"Lucro %"_s)) << text.toStdString();
    saveFirstPage(*centre.lastGeneric, u"comparativo-grupo"_s);
    closePreviews();
}

TEST_F(SalesCentre, LoyaltyInvoiceAndPriceListPrintTheirForms)
{
    // The centre takes the loyalty payment form from the settings. It has to equal the form in the
    // ledger row, or no document would be found.
    shell::cfg::set(hub().settings, shell::cfg::FormaPagFidelidade, u"CARTAO"_s);
    customer(u"Ana"_s, {}, u",Vencimento"_s, u",10"_s);
    header(u"venda"_s, u"5"_s, u"LOJ"_s, u"1"_s, u"2026-03-10"_s, u"Ana"_s);
    // P1 is not registered at this point, so the description on the invoice can only come from the
    // document's line.
    line(u"vendadet"_s, u"5"_s, u"LOJ"_s, u"P1"_s, u"1"_s, u"2026-03-10"_s, 1, 10);
    ledger(u"5-F1"_s, u"LOJ"_s, u"1"_s, 10, {}, u"Ana"_s, u"CARTAO"_s);
    {
        TMenuRelatorio centre(hub());
        choose(centre, u"Fatura Cartão Fidelidade"_s, {});
        setDates(centre, u"01/03/2026"_s, u"31/03/2026"_s);
        auto* due = centre.findChild<QLineEdit*>(u"EdFaturaVencimento"_s);
        ASSERT_TRUE(due);
        // The day of the due date selects the holders: 10 matches Ana's Vencimento.
        due->setText(u"10/04/2026"_s);
        siga(centre);
        ASSERT_TRUE(centre.lastGeneric);
        const QString text = centre.lastGeneric->text();
        EXPECT_TRUE(text.contains(u"Ana"_s) && text.contains(u"Produto P1"_s)) << text.toStdString();
        saveFirstPage(*centre.lastGeneric, u"fatura-fidelidade"_s);
        closePreviews();
    }
    product(u"P1"_s, u"LOJ"_s, 6, u",PrecoVenda,PrecoRevenda"_s, u",12,11"_s);
    header(u"venda"_s, u"C1"_s, u"LOJ"_s, u"2"_s, u"2026-03-02"_s, u"Fornecedor"_s);
    line(u"vendadet"_s, u"C1"_s, u"LOJ"_s, u"P1"_s, u"2"_s, u"2026-03-02"_s, 3, 6);
    TMenuRelatorio centre(hub());
    // Only "Compra" is ticked and the other kinds are cleared, so the listing is built from
    // purchase C1 alone.
    choose(centre, u"Listagem Para Atualização de Preços"_s, {});
    if (auto* kinds = centre.findChild<QListWidget*>(u"CbEstoque"_s))
        for (int i = 0; i < kinds->count(); ++i)
            kinds->item(i)->setCheckState(kinds->item(i)->text() == u"Compra"_s ? Qt::Checked : Qt::Unchecked);
    setDates(centre, u"01/03/2026"_s, u"31/03/2026"_s);
    siga(centre);
    ASSERT_TRUE(centre.lastGeneric);
    const QString text = centre.lastGeneric->text();
    // The purchase was made at 6, so the 12,00 must be the selling price read from the register.
    EXPECT_TRUE(text.contains(u"Fornecedor"_s) && text.contains(u"Produto P1"_s) && text.contains(u"12,00"_s))
        << text.toStdString();
    saveFirstPage(*centre.lastGeneric, u"atualiza-preco"_s);
    closePreviews();
}

// ------------------------------------------------------------------ lines that moved nothing

// An exchange at the counter: B sold for 50,00, A (40,00) handed back as a
// returned line and C (30,00) struck out. Only B was sold, billed, taxed
// and loaded, whichever report reads the documents' lines.
TEST_F(SalesCentre, GoodsHandedBackOrStruckOutCountAsSoldInNoReport)
{
    shell::cfg::set(hub().settings, shell::cfg::FormaPagFidelidade, u"CARTAO"_s);
    customer(u"Ana"_s, {}, u",Vencimento"_s, u",10"_s);
    for (const char* code : {"A", "B", "C"})
        product(QString::fromLatin1(code), u"LOJ"_s, 1);
    // The total of 10 is what the customer paid after the exchange, 50 - 40. The reports must
    // still show 50 for B, so they cannot take their figures from the header.
    header(u"venda"_s, u"T1"_s, u"LOJ"_s, u"1"_s, u"2026-03-10"_s, u"Ana"_s, 10);
    // The coupon number is what the tax report shows in its row, as "CF=77".
    exec(u"update %1.venda set CupomFiscal='77' where Numero='T1'"_s);
    line(u"vendadet"_s, u"T1"_s, u"LOJ"_s, u"B"_s, u"1"_s, u"2026-03-10"_s, 1, 50);
    line(u"vendadet"_s, u"T1"_s, u"LOJ"_s, u"A"_s, u"X"_s, u"2026-03-10"_s, 1, 40);
    line(u"vendadet"_s, u"T1"_s, u"LOJ"_s, u"C"_s, u"R"_s, u"2026-03-10"_s, 1, 30);
    // All three lines get the 18 percent, so a line counted by mistake shows in the tax: B alone
    // gives 9.00, the three together 21.60.
    exec(u"update %1.vendadet set ICMS=18"_s);
    ledger(u"T1-F1"_s, u"LOJ"_s, u"1"_s, 10, {}, u"Ana"_s, u"CARTAO"_s);

    // What each report counted, as product|amount rows.
    const auto centreRun = [](const QString& title, const std::function<QString(TMenuRelatorio&)>& read) {
        TMenuRelatorio centre(hub());
        choose(centre, title, {});
        setDates(centre, u"01/03/2026"_s, u"31/03/2026"_s);
        const QString out = read(centre);
        closePreviews();
        return out;
    };
    // Each case holds a function that is run only in the loop at the end, so every report is
    // filled from the same documents into tables or a centre of its own.
    struct Case {
        const char* report;
        std::function<QStringList()> counted;
        QStringList expected;
    } cases[] = {
        {"ABC curve of products",
         [] {
             RunTables run(hub());
             const QString sangria = run.create(u"sangria"_s);
             fillProductAbc(hub(), sangria, period(), active(), {80, 15, 5});
             return sortedRows(u"select concat_ws('|',Cliente,round(Total,2)) x from %1"_s.arg(sangria));
         },
         {u"Produto B|50.00"_s}},
        {"sales map",
         [] {
             RunTables run(hub());
             fillSalesMap(hub(), run, period(), active(), true);
             // Only rows with a quantity out are compared, because a product in the map without a
             // sale is no error here.
             return sortedRows(u"select concat_ws('|',Codigo,round(QtdeSaida,2)) x from %1 where QtdeSaida<>0"_s.arg(
                 run.table(u"moviment"_s)));
         },
         {u"B|1.00"_s}},
        {"loyalty-card invoice",
         [] {
             RunTables run(hub());
             fillLoyaltyInvoice(hub(), run, period(), 10, u"CARTAO"_s);
             return sortedRows(u"select concat_ws('|',Descricao,round(ValorSaida,2)) x from %1"_s.arg(run.table(u"movitot"_s)));
         },
         {u"Ana|50.00"_s}},
        {"general movement: items and ICMS",
         [] {
             QStringList rows;
             // The analytic run gives the rows by product and the synthetic one the ICMS. They are
             // appended in this order, which is also the order of the two expected rows.
             for (const bool analytic : {true, false}) {
                 RunTables run(hub());
                 // The four table names are taken by position, so their order matters.
                 const DocumentTables t{run.create(u"sangria"_s), run.create(u"moviment"_s), run.create(u"recetmp"_s),
                                        run.create(u"fpagar"_s)};
                 DocumentSelection s;
                 s.analytic = analytic;
                 s.whereMovimento = period();
                 s.whereEstoque = active();
                 fillDocuments(hub(), t, u"venda"_s, u"vendadet"_s, s);
                 rows << (analytic ? sortedRows(u"select concat_ws('|',Codigo,round(ValorSaida,2)) x from %1"_s.arg(t.moviment))
                                   : serverRows(u"select concat('ICMS|',round(CustoMedio,2)) x from %1"_s.arg(t.sangria)));
             }
             return rows;
         },
         {u"B|50.00"_s, u"ICMS|9.00"_s}},
        {"tax by coupon",
         [&] {
             // The tax table is filled straight from the centre, without siga, so the dates set in
             // centreRun are what limits the documents.
             return QStringList{centreRun(u"Apuração de Tributos por Cupom Fiscal"_s, [](TMenuRelatorio& centre) {
                 return serverValue(u"select concat_ws('|',NF,round(BaseIcms,2),round(Icms,2)) from %1"_s.arg(
                     fillTaxByDocument(centre, true)));
             })};
         },
         {u"CF=77|50.00|9.00"_s}},
        {"delivery list with products",
         [&] {
             const QString text = centreRun(u"Romaneio de Entrega"_s, [](TMenuRelatorio& centre) {
                 // Only the style "Com Produto" stays ticked. The products are what this case
                 // looks for, so without that style there would be nothing to compare.
                 auto* estilo = centre.findChild<QListWidget*>(u"CbEstilo"_s);
                 for (int i = 0; i < estilo->count(); ++i)
                     estilo->item(i)->setCheckState(estilo->item(i)->text() == u"Com Produto"_s ? Qt::Checked : Qt::Unchecked);
                 siga(centre);
                 // When no report was made, an empty text is returned, so the case fails on its
                 // comparison and the remaining reports still run.
                 return centre.lastGeneric ? centre.lastGeneric->text() : QString();
             });
             QStringList loaded;
             // All three products are searched for, so a line handed back or struck out that was
             // loaded anyway would appear in the result beside B.
             for (const char* code : {"A", "B", "C"})
                 if (text.contains(u"Produto "_s + QString::fromLatin1(code)))
                     loaded << u"Produto "_s + QString::fromLatin1(code);
             return loaded;
         },
         {u"Produto B"_s}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.counted(), c.expected) << c.report;
}

} // namespace
