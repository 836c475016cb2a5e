// The stock tab's conditions: what each combination of controls puts in
// the document, line, product and customer conditions and in the caption,
// and the table of titles the dispatcher follows.
#include "reports/stock/dispatch.h"
#include "reports/stock/stockfilter.h"
#include <gtest/gtest.h>

using namespace reports::internal;
using namespace Qt::StringLiterals;

namespace {

FilterField shownText(const QString& text) { return FilterField{text, true}; }

// Venda and Pedido Cliente checked, May 2006, nothing else filled.
StockFilterInput mayOfSalesAndOrders()
{
    // The lower-case "venda" must still give type 1 and the caption "(Venda)"; Pedido Cliente
    // gives 6. The two unchecked kinds are there to show that they stay out of the conditions.
    StockFilterInput in;
    in.title = u"Movimentação Geral"_s;
    in.typesVisible = true;
    in.types = {{u"venda"_s, true}, {u"Ordem de Serviço"_s, false}, {u"Pedido Cliente"_s, true}, {u"Compra"_s, false}};
    // Dates go in as day/month/year, and the conditions expect them year first: 01/05/2006 becomes
    // 2006-05-01.
    in.start = u"01/05/2006"_s;
    in.end = u"31/05/2006"_s;
    return in;
}

// setUp changes the shared starting input and check looks at the filter built from it. The name
// becomes part of the test's name, so it must be unique and hold just letters and digits.
struct Case {
    const char* name;
    std::function<void(StockFilterInput&)> setUp;
    std::function<void(const StockFilter&)> check;
};

class StockFilterCases : public ::testing::TestWithParam<Case> {};

// The input is made anew for every case, so a change in one cannot reach another.
TEST_P(StockFilterCases, BuildsTheConditions)
{
    StockFilterInput in = mayOfSalesAndOrders();
    GetParam().setUp(in);
    GetParam().check(buildStockFilter(in));
}

const Case cases[] = {
    {"TwoOfThreeCompanies",
     [](StockFilterInput& in) {
         in.companiesVisible = true;
         in.companies = {{u"LOJA CENTRO"_s, true}, {u"LOJA NORTE"_s, true}, {u"DEPOSITO"_s, false}};
         // All three registered companies are listed but one is unchecked, so the filter has to
         // name the other two.
         in.registeredCompanies = 3;
     },
     [](const StockFilter& f) {
         // The whole text is compared, double spaces included. The outer brackets round the types
         // keep their "or" from mixing with the "and" that follows.
         EXPECT_EQ(f.whereMovimento, u" where ((tipo='1') or (tipo='6')) and (Empresa='LOJA CENTRO' or "
                                     u"Empresa='LOJA NORTE') and  Data>='2006-05-01' and  Data<='2006-05-31'"_s);
         // The caption cuts company names to three letters, so both stores read LOJ.
         EXPECT_EQ(f.textoFiltro, u"(Venda)(Ped.Cli.) (Empresa=LOJ,LOJ) (Data>=01/05/2006) (Data<=31/05/2006)"_s);
         EXPECT_EQ(f.listaTiposMovimento, u"('1','6')"_s);
         // The line condition has no "where" of its own, and it also accepts a row whose
         // EmpresaBaixa is the chosen company.
         EXPECT_EQ(f.filtroDetalhe, u"((tipo='1') or (tipo='6')) and ((Empresa='LOJA CENTRO' or "
                                    u"EmpresaBaixa='LOJA CENTRO') or (Empresa='LOJA NORTE' or EmpresaBaixa='LOJA NORTE'))"
                                    u" and  Data>='2006-05-01' and  Data<='2006-05-31'"_s);
         EXPECT_TRUE(f.whereEstoque.startsWith(u" where (estoque.Empresa='LOJA CENTRO' or estoque.Empresa='LOJA NORTE')"_s))
             << f.whereEstoque.toStdString();
     }},
    {"OneTypeIsNotWrapped",
     [](StockFilterInput& in) { in.types = {{u"Venda"_s, true}}; },
     [](const StockFilter& f) {
         // With a single type there is no "or" to contain, so one pair of brackets is enough.
         EXPECT_EQ(f.whereMovimento, u" where (tipo='1') and  Data>='2006-05-01' and  Data<='2006-05-31'"_s);
         EXPECT_TRUE(f.filtroDetalhe.startsWith(u"(tipo='1') and "_s));
         EXPECT_EQ(f.listaTiposMovimento, u"('1')"_s);
     }},
    {"EveryCompanyListedAndCheckedFiltersNone",
     [](StockFilterInput& in) {
         in.companiesVisible = true;
         in.companies = {{u"LOJA CENTRO"_s, true}, {u"LOJA NORTE"_s, true}};
         // Two listed, two checked and two registered: the choice covers the whole register, so no
         // condition or caption mentions a company.
         in.registeredCompanies = 2;
     },
     [](const StockFilter& f) {
         for (const QString& text : {f.whereMovimento, f.filtroDetalhe, f.whereEstoque, f.textoFiltro})
             EXPECT_FALSE(text.contains(u"Empresa"_s)) << text.toStdString();
         EXPECT_TRUE(f.filtroEmpresa.isEmpty());
     }},
    {"AShorterListAlwaysFilters",
     [](StockFilterInput& in) {
         in.companiesVisible = true;
         in.companies = {{u"LOJA CENTRO"_s, true}};
         // The one listed company is checked, but two are registered. Dropping the filter here
         // would let in rows of the company that the list does not show.
         in.registeredCompanies = 2;
     },
     [](const StockFilter& f) {
         EXPECT_EQ(f.filtroEmpresa, u"(Empresa='LOJA CENTRO')"_s);
         EXPECT_TRUE(f.whereMovimento.contains(u" and (Empresa='LOJA CENTRO') and "_s)) << f.whereMovimento.toStdString();
     }},
    {"NoCompanyCheckedRefuses",
     [](StockFilterInput& in) {
         in.companiesVisible = true;
         in.companies = {{u"LOJA CENTRO"_s, false}, {u"LOJA NORTE"_s, false}};
         in.registeredCompanies = 2;
     },
     [](const StockFilter& f) {
         EXPECT_EQ(f.refusal, u"Defina primeiro a Empresa a processar, Operação Abortada !!!"_s);
         // An empty condition also comes from a valid input, as in AStateAlone, so a caller must
         // look at refusal before using the conditions.
         EXPECT_TRUE(f.whereMovimento.isEmpty());
     }},
    {"AStateAlone",
     [](StockFilterInput& in) {
         in.typesVisible = false;
         in.periodVisible = false;
         in.start.clear();
         in.end.clear();
         in.uf = shownText(u"BA"_s);
     },
     [](const StockFilter& f) {
         EXPECT_EQ(f.textoFiltro, u"Todo o Arquivo(UF=BA)"_s);
         EXPECT_EQ(f.whereCliente, u" where UF='BA'"_s);
         EXPECT_TRUE(f.whereMovimento.isEmpty());
         EXPECT_EQ(f.filtroDetalhe, u"1=1"_s);  // never empty: reports put " where " before it
     }},
    {"ABlankEndDateBoundsNothing",
     [](StockFilterInput& in) { in.end = u"  /  /    "_s; },
     [](const StockFilter& f) {
         // The end holds the slashes and spaces of an unfilled date field, so a test for an empty
         // string would not catch it.
         EXPECT_FALSE(f.whereMovimento.contains(u"Data<="_s));
         EXPECT_FALSE(f.filtroDetalhe.contains(u"Data<="_s));
         // A comparison with null is true for no row, so the report would come out empty.
         EXPECT_FALSE(f.filtroDetalhe.contains(u"null"_s));
         EXPECT_TRUE(f.whereMovimento.endsWith(u" Data>='2006-05-01'"_s));
     }},
    {"AQuoteInTheCustomerStaysAValue",
     [](StockFilterInput& in) { in.cliente = shownText(u"D'Ávila"_s); },
     [](const StockFilter& f) {
         // In the SQL the quote is escaped as D\'Ávila, while the caption below keeps the text as
         // typed.
         EXPECT_TRUE(f.whereMovimento.contains(u" Cliente='D\\'Ávila'"_s)) << f.whereMovimento.toStdString();
         EXPECT_TRUE(f.textoFiltro.contains(u" (Cliente=D'Ávila)"_s));
     }},
    {"InventoryShowsTheEndAsTheDateAndKeepsInactiveProducts",
     [](StockFilterInput& in) {
         in.title = u"Inventário Fiscal"_s;
         in.open = true;
     },
     [](const StockFilter& f) {
         // An inventory is a position on one day, so the caption shows the end date alone.
         EXPECT_TRUE(f.textoFiltro.endsWith(u" (Data=31/05/2006)"_s)) << f.textoFiltro.toStdString();
         EXPECT_FALSE(f.textoFiltro.contains(u"Data>="_s));
         // Opening other titles adds an order, as the next case shows; this title gets none even
         // with open set.
         EXPECT_FALSE(f.whereEstoque.contains(u"order by"_s));
         EXPECT_FALSE(f.whereEstoque.contains(u"ativo"_s));
         EXPECT_TRUE(f.whereMovimento.contains(u"((NF<>'' and NF is not null)"_s));
     }},
    {"OpenedProductsAreOrderedButTheConditionWithoutOrderIsNot",
     [](StockFilterInput& in) {
         in.open = true;
         in.produto = shownText(u"border 50%"_s);
     },
     [](const StockFilter& f) {
         EXPECT_TRUE(f.whereEstoque.endsWith(u" order by codigo"_s));
         // The two texts differ by the order clause alone, so the shorter one can take further
         // conditions at its end.
         EXPECT_EQ(f.whereEstoqueSemOrdem + u" order by codigo"_s, f.whereEstoque);
         // The SQL text holds two backslashes and two percent signs. The server's string reading
         // turns the backslashes into one, which makes the typed percent literal; the last percent
         // stays a wildcard.
         EXPECT_TRUE(f.whereEstoque.contains(u"estoque.descricao like 'border 50\\\\%%'"_s)) << f.whereEstoque.toStdString();
         EXPECT_EQ(f.estoqueSql, u"select * from estoque "_s + f.whereEstoque);
     }},
    {"ProductTypesAsChecked",
     [](StockFilterInput& in) {
         in.estilo = {{u"Produto"_s, true}, {u"Serviço"_s, true}, {u"Matéria Prima"_s, false}};
     },
     [](const StockFilter& f) {
         EXPECT_TRUE(f.whereEstoque.contains(u" (TipoProduto='Produto' or TipoProduto='Serviço')"_s));
         EXPECT_TRUE(f.textoFiltro.contains(u" (Tipo=Produto+Serviço)"_s));
         // Patrimônio is excluded even when the checked types already leave it out.
         EXPECT_TRUE(f.whereEstoque.contains(u"estoque.TipoProduto<>'Patrimônio'"_s));
         // With open not set the active condition comes last and no order follows.
         EXPECT_TRUE(f.whereEstoque.endsWith(u" estoque.ativo<>'N'"_s));
     }},
    {"DispatchAndCustody",
     [](StockFilterInput& in) {
         in.title = u"Relação de Expedição e Custódia"_s;
         in.types = {{u"Expedição"_s, true}, {u"Custódia"_s, true}};
         in.prefix = u"v"_s;
     },
     [](const StockFilter& f) {
         // Both kinds are stored as tipo 'E', so the first two characters of Placa tell them
         // apart. The prefix "v" turns tipo into v.tipo.
         EXPECT_TRUE(f.whereMovimento.startsWith(
             u" where ((v.tipo='E' and left(Placa,2)='VN') or (v.tipo='E' and left(Placa,2)='EX'))"_s))
             << f.whereMovimento.toStdString();
         EXPECT_TRUE(f.textoFiltro.startsWith(u"(Expedição)(Custódia)"_s));
     }},
};

// Names the runs after their case, which allows a filter such as
// Conditions/StockFilterCases.BuildsTheConditions/AStateAlone.
INSTANTIATE_TEST_SUITE_P(Conditions, StockFilterCases, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// Keeps the order of the routes and gives an empty list when no row matches the title and model.
QStringList routinesOf(const QString& title, ModelChecks checks)
{
    QStringList out;
    for (const TitleRoute& r : routesFor(title, checks))
        out << r.routine;
    return out;
}

TEST(StockDispatch, RunsTheRowsOfTheTitleAndTheCheckedModel)
{
    // Adding or removing a title means changing this count as well.
    EXPECT_EQ(stockTitles().size(), 51);
    // The same title leads to a different routine for each checked model, and the full list is
    // compared so that an extra row would fail.
    EXPECT_EQ(routinesOf(u"Movimentação de Produtos"_s, {.superSintetico = true}),
              QStringList{u"RelMovimentoProdutoSuperSintetico"_s});
    EXPECT_EQ(routinesOf(u"Movimentação de Produtos"_s, {.sintetico = true}), QStringList{u"RelMovimentoProdutoSintetico"_s});
    // The panel hides Super Sintético for this title, but it may be left checked.
    EXPECT_TRUE(routinesOf(u"Lucro por Empresa"_s, {.superSintetico = true}).isEmpty());
    // No model is checked here, so this title's row must not depend on one.
    EXPECT_EQ(routinesOf(u"Inventário Fiscal em Arquivo"_s, {}), QStringList{u"RelInventarioGerencial"_s});
    // Calls routesFor directly because routinesOf drops the argument.
    const QList<TitleRoute> seller = routesFor(u"Movimentação por Vendedor no Produto"_s, {});
    // Stops the test here if the list is empty, since first() below needs an element.
    ASSERT_EQ(seller.size(), 1);
    EXPECT_EQ(seller.first().argument, u"Vendedor Produto"_s);
}

} // namespace
