// The finance forms' lines as the report layer prints them: without a
// database, each group under its heading, a group asked to start a page on
// its own page, the shading and the balance colours painted.
#include "hubtest.h"
#include "platform/report/prepared.h"
#include "reports/centre/menurelatorio.h"
#include "reports/centre/relarquivos.h"
#include "reports/centre/runtables.h"
#include "reports/finance/financeforms.h"
#include <gtest/gtest.h>
#include <functional>
#include <string_view>

using namespace Qt::StringLiterals;
using reports::internal::FormLine;
using reports::internal::kShadeYellow;
using reports::internal::LineForm;

// Two hand-made groups take the whole path: a LineForm is built into a report, the report is
// prepared into placed items, and the items are dumped as text. Colours and fills are read from
// the dump, page numbers from the items themselves. Everything is given in memory, so a failure
// here lies in the layout and not in a query.
TEST(FinanceFormLines, PrintWithoutADatabaseInGroupsWithTheirColours)
{
    LineForm f;
    f.title = u"Data de Vencimento"_s;
    f.beginGroup(u"Cliente:"_s, u"ANA"_s, true);
    FormLine shaded;
    shaded.fields = {LineForm::text(u"Total de 02/03/2026"_s, 0, 40),
                     LineForm::text(u"0,00"_s, 60, 20, 0, false, report::Align::Right, u"Saldo"_s)};
    // The colour finds its field by name: the key must be the same "Saldo" that is passed as the
    // last argument of the amount's text. The dump then shows the colour after the text, so
    // Qt::blue is expected as [#0000ff].
    shaded.colours.insert(u"Saldo"_s, QColor(Qt::blue));
    shaded.background = kShadeYellow;
    f.add(shaded);
    f.beginGroup(u"Cliente:"_s, u"BIA"_s, true);
    // This line sets a text colour but no background. That makes it the counter-example for the
    // fill count below: two lines are added and only one fill may appear.
    FormLine white;
    white.fields = {LineForm::text(u"-0,01"_s, 60, 20, 0, false, report::Align::Right, u"Saldo"_s)};
    white.colours.insert(u"Saldo"_s, QColor(Qt::red));
    f.add(white);
    // The summary belongs to no group. It is printed after the last one, so it is expected on
    // BIA's page and starts none of its own.
    f.summary.fields = {LineForm::text(u"TOTAL GERAL"_s, 0, 40)};

    const auto r = f.build();
    EXPECT_EQ(r->pageCount(), 2);  // the first group's break is no break
    const report::Prepared p = report::prepare(*r);
    const QString dump = p.dump();
    EXPECT_TRUE(dump.contains(u" 0,00 [#0000ff]\n"_s)) << dump.toStdString();
    EXPECT_TRUE(dump.contains(u" -0,01 [#ff0000]\n"_s));
    // One fill, the shaded line's: a white line paints nothing.
    EXPECT_EQ(dump.count(u" fill "_s), 1);
    EXPECT_TRUE(dump.contains(u" #ffffdf\n"_s));
    // The page of an item counts from 0 while pageCount counts pages, so a report of 2 pages has
    // items on pages 0 and 1.
    for (const report::PreparedItem& i : p.items) {
        if (i.text == u"ANA"_s || i.text == u"0,00"_s)
            EXPECT_EQ(i.page, 0) << i.text.toStdString();
        if (i.text == u"BIA"_s || i.text == u"-0,01"_s || i.text == u"TOTAL GERAL"_s)
            EXPECT_EQ(i.page, 1) << i.text.toStdString();
    }
}

namespace {

using reports::internal::FormGroup;
using reports::internal::FormRow;
using reports::internal::SangriaClosing;

// A form laid out from a few rows and what its printed pages must show:
// texts in print order, texts it must not print, pages and shaded fills.
struct FormCase {
    // The name is more than a label: the test takes the expected orientation from its start. A
    // name beginning with "lucro" or "venda entre empresas" must print in landscape and any other
    // must not, so renaming a case can change what it checks.
    const char* name;
    // A function rather than a finished form, so the form is laid out only when its case runs,
    // inside the case's trace. The last case is laid out a second time for the page check after
    // the loop.
    std::function<LineForm()> build;
    // Each text must equal a whole printed item, and the search goes on behind the last match.
    // Other items may stand in between, but a text listed twice must be printed twice.
    QStringList inOrder;
    // Compared with whole items too: a text that merely occurs inside a longer item does not count
    // as printed.
    QStringList absent = {};
    int pages = 1;
    // The number of fills in the shading yellow. A negative value skips the check, so a case that
    // leaves it out says nothing about shading.
    int fills = -1;  // not checked
};

// The second group has no cost, no discount and no detail rows, yet it still gets its total line.
// The grand total adds both groups: 150 + 50 = 200 sold and 100 + 0 = 100 of cost. The discount of
// 10 is expected on a line of its own and is not taken off the 200.
std::vector<FormGroup> comparativoRows()
{
    return {{{{u"Descricao"_s, u"BEBIDAS"_s}, {u"ValorSaida"_s, u"150"_s}, {u"ValorEntrada"_s, u"100"_s},
              {u"DescontoSaida"_s, u"10"_s}},
             {{{u"NF"_s, u"123"_s}, {u"Nome"_s, u"ANA"_s}, {u"Descricao"_s, u"Suco"_s}, {u"QtdeSaida"_s, u"3"_s},
               {u"PrecoVenda"_s, u"150"_s}, {u"TotalCusto"_s, u"100"_s}}}},
            {{{u"Descricao"_s, u"LIMPEZA"_s}, {u"ValorSaida"_s, u"50"_s}, {u"ValorEntrada"_s, u"0"_s}}, {}}};
}

// The same rows serve both ways of reckoning. As a margin on sales, ARROZ gives (200 - 150) / 200
// = 25,00 and the whole gives (200 - 160) / 200 = 20,00. As sales over cost, they give 200 / 150 =
// 133,33 and 200 / 160 = 125,00. FEIJAO still adds its cost of 10 to the total and lowers the
// profit to 40.
std::vector<FormGroup> lucroRows()
{
    return {{{{u"Descricao"_s, u"ARROZ"_s}, {u"ValorSaida"_s, u"200"_s}, {u"ValorEntrada"_s, u"150"_s}},
             {{{u"numero"_s, u"V-1"_s}, {u"Nome"_s, u"ANA"_s}, {u"TotalVenda"_s, u"200"_s}, {u"Lucro"_s, u"50"_s}}}},
            // Nothing sold: no margin rather than a division by zero.
            {{{u"Descricao"_s, u"FEIJAO"_s}, {u"ValorSaida"_s, u"0"_s}, {u"ValorEntrada"_s, u"10"_s}}, {}}};
}

// Three documents give exactly one even row, which is why the shaded case expects one fill. A
// fourth row here would change that count.
std::vector<FormRow> sangriaRows()
{
    return {{{u"DOCUMENTO"_s, u"D1"_s}, {u"TOTAL"_s, u"100"_s}},
            {{u"DOCUMENTO"_s, u"D2"_s}, {u"TOTAL"_s, u"120"_s}},
            {{u"DOCUMENTO"_s, u"D3"_s}, {u"TOTAL"_s, u"80"_s}}};
}

// Each payment form has one side only, Entrada or Saida. The printed block must cope with the
// absent field and still show the amount that is there.
const std::vector<FormRow> kFormas = {{{u"FormaPagamento"_s, u"DINHEIRO"_s}, {u"Entrada"_s, u"200"_s}},
                                      {{u"FormaPagamento"_s, u"CARTAO"_s}, {u"Saida"_s, u"100"_s}}};

// The closing that prints payment forms. Its kind totals are ready-made texts and are not summed
// from the documents, so 300,00 has to be kept in step with 100 + 120 + 80 by hand.
SangriaClosing payments()
{
    SangriaClosing c;
    c.sub = SangriaClosing::Sub::Payments;
    c.kindTotals = {{u"Vendas:"_s, u"300,00"_s}};
    return c;
}

// BIA has neither a quantity nor details, so the quantity total is ANA's alone, while the grand
// total is 70 + 30 = 100,00.
std::vector<FormGroup> clienteRows()
{
    return {{{{u"Descricao"_s, u"ANA"_s}, {u"QtdeEntrada"_s, u"5"_s}, {u"ValorSaida"_s, u"70"_s}},
             {{{u"Codigo"_s, u"P1"_s}, {u"Nome"_s, u"Sabão"_s}, {u"TotalVenda"_s, u"70"_s}}}},
            {{{u"Descricao"_s, u"BIA"_s}, {u"ValorSaida"_s, u"30"_s}}, {}}};
}

// The list is built once, on the first call, and then shared. Its order matters at the end: the
// test takes back() as the invoice with a page per card holder, so a new case must go before that
// one.
const QList<FormCase>& formCases()
{
    // The values fill FormCase in the order of its fields: name, build, inOrder, absent, pages,
    // fills. Those left off at the end keep their defaults, as in the sangria without documents:
    // one page, shading not checked.
    static const QList<FormCase> cases = {
        {"comparativo: group lines, footer margin, no margin without cost, the net lines' grand total",
         [] { return reports::internal::comparativoVendas(comparativoRows(), true, {}, false); },
         {u"BEBIDAS"_s, u"Nota Fiscal"_s, u"123"_s, u"ANA"_s, u"Suco"_s, u"Total:"_s, u"150,00"_s, u"100,00"_s,
          u"50,00"_s, u"LIMPEZA"_s, u"Total:"_s, u"50,00"_s, u"0,00"_s, u"0,00"_s, u"Total Geral"_s, u"200,00"_s,
          u"100,00"_s, u"100,00"_s, u"Descontos:"_s, u"10,00"_s},
         {},
         1,
         2},
        {"comparativo synthetic: blank document columns, no shading",
         [] { return reports::internal::comparativoVendas(comparativoRows(), false, u"Comparativo Vendas por Grupo Sintético"_s, true); },
         {u"Comparativo Vendas por Grupo Sintético"_s, u"BEBIDAS"_s, u"Produto"_s},
         {u"Nota Fiscal"_s, u"Cliente"_s},
         1,
         0},
        {"lucro: gross margin per product and on the whole",
         [] { return reports::internal::lucroVenda(lucroRows(), true, {}, false); },
         {u"R$ Compra"_s, u"ARROZ"_s, u"V-1"_s, u"ANA"_s, u"Total Parcial"_s, u"150,00"_s, u"200,00"_s, u"50,00"_s,
          u"25,00"_s, u"FEIJAO"_s, u"Total Parcial"_s, u"10,00"_s, u"0,00"_s, u"-10,00"_s, u"0,00"_s, u"Total....:"_s,
          u"160,00"_s, u"200,00"_s, u"40,00"_s, u"20,00"_s},
         {},
         1,
         2},
        {"lucro markup: sales over cost, the routine's captions",
         [] {
             // The three texts replace the form's own captions, so the default "R$ Compra" must be
             // gone. The false before them selects sales over cost in place of the margin.
             return reports::internal::lucroVenda(lucroRows(), false, {u"Produto:"_s, u"Custo Médio"_s, u"Total Custo"_s}, true);
         },
         {u"Custo Médio"_s, u"Total Custo"_s, u"Produto:"_s, u"133,33"_s, u"Total....:"_s, u"125,00"_s},
         {u"R$ Compra"_s},
         1,
         0},
        {"sangria: even rows shaded, kind totals and payment forms once after the last document",
         [] { return reports::internal::sangriaSintetica(sangriaRows(), kFormas, true, payments()); },
         {u"D1"_s, u"100,00"_s, u"D2"_s, u"D3"_s, u"Vendas:"_s, u"300,00"_s, u"Forma de Pagamento"_s, u"DINHEIRO"_s,
          u"200,00"_s, u"CARTAO"_s, u"100,00"_s},
         {u"Código"_s},
         1,
         1},
        {"sangria without documents: no closing block",
         [] { return reports::internal::sangriaSintetica({}, kFormas, false, payments()); },
         {u"Movimentação Geral Sintética"_s},
         {u"Vendas:"_s, u"Forma de Pagamento"_s, u"DINHEIRO"_s}},
        {"sangria delivery list: products and their totals after the last document",
         [] {
             // With Sub::Products the second argument is read as product rows, CODIGO and SAIDA,
             // and not as payment forms. The totals below them are again given as text: 20 + 15 =
             // 35,00.
             SangriaClosing c;
             c.sub = SangriaClosing::Sub::Products;
             c.productTotals = {{u"Qtde de Itens:"_s, u"2"_s}, {u"R$ Total:"_s, u"35,00"_s}};
             return reports::internal::sangriaSintetica(sangriaRows(),
                                                        {{{u"CODIGO"_s, u"P1"_s}, {u"SAIDA"_s, u"20"_s}},
                                                         {{u"CODIGO"_s, u"P2"_s}, {u"SAIDA"_s, u"15"_s}}},
                                                        false, c);
         },
         {u"D3"_s, u"Código"_s, u"P1"_s, u"20,00"_s, u"P2"_s, u"15,00"_s, u"Qtde de Itens:"_s, u"2"_s, u"R$ Total:"_s,
          u"35,00"_s},
         {u"Forma de Pagamento"_s},
         1,
         0},
        {"movimentação sintética: only the chosen kinds, their sums, no margin without sales",
         [] {
             // The kinds are asked for as CP, VN but the sale is still printed before the
             // purchase, so the column order is the form's own. The sums are 3 + 4 = 7 for the
             // balance, 2 + 1 = 3 sold, 20 + 12,5 = 32,50 and 5 bought. The totals row has an
             // entry of 30 and no sale, which gives -30,00 and a margin of 0,00 %.
             return reports::internal::movimentacaoSintetica(
                 {{{u"Codigo"_s, u"P1"_s}, {u"VN"_s, u"2"_s}, {u"VNP"_s, u"20"_s}, {u"CP"_s, u"5"_s}, {u"Saldo"_s, u"3"_s}},
                  {{u"Codigo"_s, u"P2"_s}, {u"VN"_s, u"1"_s}, {u"VNP"_s, u"12,5"_s}, {u"Saldo"_s, u"4"_s}}},
                 {{{u"ValorEntrada"_s, u"30"_s}}}, {u"CP"_s, u"VN"_s}, true);
         },
         {u"Venda"_s, u"Compra"_s, u"P1"_s, u"P2"_s, u"12,50"_s, u"Total Qtde:"_s, u"7"_s, u"3"_s, u"32,50"_s, u"5"_s,
          u"-30,00"_s, u"0,00 %"_s},
         {u"O.S."_s, u"Dev.Cli."_s},
         1,
         2},  // the second row and the summary
        {"cliente analítico: a group per customer, its total, the grand total",
         [] { return reports::internal::clienteAnalitico(clienteRows(), true, {}); },
         {u"Cliente (a) :"_s, u"ANA"_s, u"Total R$"_s, u"P1"_s, u"Sabão"_s, u"70,00"_s, u"Total:"_s, u"5"_s, u"70,00"_s,
          u"BIA"_s, u"30,00"_s, u"Total Geral:"_s, u"100,00"_s},
         {},
         1,
         2},
        {"cliente analítico without prices: no amount at all",
         [] { return reports::internal::clienteAnalitico(clienteRows(), false, {.semPreco = true}); },
         {u"ANA"_s, u"Sabão"_s, u"Total:"_s, u"BIA"_s},
         {u"Total R$"_s, u"70,00"_s, u"Total Geral:"_s, u"100,00"_s},
         1,
         0},
        {"venda entre empresas: company headings, whole counts, group and grand totals",
         [] {
             // G2 fills in one field only, and the fields it lacks add nothing: 1234 + 6 = 1240,
             // while -3 and 1231 pass unchanged into the grand total. Counts are printed whole and
             // without a thousands separator, hence "1.234" among the absent texts.
             return reports::internal::vendaEntreEmpresa(
                 {{{{u"Grupo"_s, u"G1"_s}, {u"EmpTotCp1"_s, u"1234"_s}, {u"EmpTotSd2"_s, u"-3"_s}, {u"Saldo"_s, u"1231"_s}},
                   {{{u"Codigo"_s, u"P1"_s}, {u"EmpCp1"_s, u"1234"_s}, {u"EmpSd2"_s, u"-3"_s}}}},
                  {{{u"Grupo"_s, u"G2"_s}, {u"EmpTotCp1"_s, u"6"_s}}, {}}},
                 {u"LOJA1"_s, u"LOJA2"_s});
         },
         {u"LOJA1"_s, u"LOJA2"_s, u"G1"_s, u"Entrada"_s, u"P1"_s, u"1234"_s, u"-3"_s, u"Total de"_s, u"G1"_s, u"1234"_s,
          u"-3"_s, u"1231"_s, u"G2"_s, u"Total Geral:"_s, u"1240"_s, u"-3"_s, u"1231"_s},
         {u"1.234"_s}},
        {"fatura fidelidade: one page per card holder with the period and the amount due",
         [] {
             // The period and the due date are handed in as finished texts and printed as given.
             // BIA has no purchases listed but still gets a page with her 5,00, which makes the
             // two pages.
             return reports::internal::faturaFidelidade(
                 {{{{u"Descricao"_s, u"ANA"_s}, {u"ValorSaida"_s, u"80"_s}},
                   {{{u"Documento"_s, u"V-7"_s}, {u"Nome"_s, u"Pão"_s}, {u"TotalVenda"_s, u"80"_s}}}},
                  {{{u"Descricao"_s, u"BIA"_s}, {u"ValorSaida"_s, u"5"_s}}, {}}},
                 u"01/03/2026 até 31/03/2026"_s, u"10/04/2026"_s);
         },
         {u"ANA"_s, u"01/03/2026 até 31/03/2026"_s, u"10/04/2026"_s, u"Total a Pagar"_s, u"80,00"_s, u"V-7"_s, u"Pão"_s,
          u"80,00"_s, u"BIA"_s, u"5,00"_s},
         {},
         2},
    };
    return cases;
}

} // namespace

TEST(FinanceFormLines, TheStockFormsPrintTheirGroupsLinesAndTotals)
{
    for (const FormCase& c : formCases()) {
        SCOPED_TRACE(c.name);
        // The first build() lays out the form from the rows and the second turns that form into a
        // report.
        const auto r = c.build().build();
        const report::Prepared p = report::prepare(*r);
        QStringList printed;
        for (const report::PreparedItem& i : p.items)
            printed.append(i.text);
        // The place in the printed list from which the next text is searched; it only moves
        // forward, and that is what checks the order.
        qsizetype at = 0;
        for (const QString& t : c.inOrder) {
            const qsizetype found = printed.indexOf(t, at);
            if (found < 0) {
                ADD_FAILURE() << "missing in order: " << t.toStdString() << "\n" << p.dump().toStdString();
                // After one miss the position no longer means anything, and going on would only
                // add failures that follow from the first. The checks on absent texts, pages and
                // shading still run.
                break;
            }
            at = found + 1;
        }
        for (const QString& t : c.absent)
            EXPECT_FALSE(printed.contains(t)) << t.toStdString();
        EXPECT_EQ(r->pageCount(), c.pages);
        // The profit and the companies' forms are wide: letter landscape.
        const std::string_view n(c.name);
        // The two sides are compared as booleans, so the check works both ways: a wide form in
        // portrait fails, and so does any other form in landscape.
        EXPECT_EQ(r->orientation == QPageLayout::Landscape, n.starts_with("lucro") || n.starts_with("venda entre empresas"));
        if (c.fills >= 0) {
            EXPECT_EQ(p.dump().count(u" #ffffdf\n"_s), c.fills) << p.dump().toStdString();
        }
    }
    // The last card holder of the invoice starts a page of its own.
    const report::Prepared p = report::prepare(*formCases().back().build().build());
    for (const report::PreparedItem& i : p.items)
        if (i.text == u"BIA"_s) {
            EXPECT_EQ(i.page, 1);
        }
}

namespace {

// The tests of this fixture need a server: the form rows come from real work tables and not from
// lists written by hand. The hub is made once for the suite.
class FormRowsFromTables : public testing_support::HubTest {
protected:
    static void SetUpTestSuite() { createHub(u"forms"_s); }
};

} // namespace

// On the real work tables: each master row brings the detail rows the data
// module reloads for it, a quoted group name included, and the rows keep
// their values as the form reads them.
TEST_F(FormRowsFromTables, EachMasterRowCarriesItsOwnDetailRows)
{
    reports::internal::TMenuRelatorio centre(hub());
    // Both references belong to the centre, so it has to live as long as they are used.
    reports::internal::RunTables& run = centre.run();
    reports::internal::TRelArquivos& data = centre.data();
    // create returns the name under which the run's table is reached on the server. The inserts
    // must use that name and not the plain "movitot".
    const QString movitot = run.create(u"movitot"_s);
    const QString moviment = run.create(u"moviment"_s);
    testing_support::serverExec(u"insert into "_s + movitot + u" (Descricao,ValorSaida,ValorEntrada) values ('BEBIDAS',150.5,100),"
               u"('D''ÁGUA',20,0)"_s);
    // The rows are put in with the groups mixed and BIA before ANA. The expected list has ANA/Chá
    // before BIA/Suco, so the details must be both filtered by group and sorted.
    testing_support::serverExec(u"insert into "_s + moviment + u" (Grupo,Nome,Descricao) values ('BEBIDAS','BIA','Suco'),"
               u"('D''ÁGUA','ANA','Galão'),('BEBIDAS','ANA','Chá')"_s);
    data.title = u"Comparativo de Venda por Grupo"_s;
    ASSERT_TRUE(data.open(u"MoviTot"_s));
    const std::vector<FormGroup> groups = reports::internal::groupsOf(data, u"MoviTot"_s, u"Moviment"_s);
    ASSERT_EQ(groups.size(), 2u);
    // The field is asked for in lower case here and in capitals further down, although the table
    // spells it ValorSaida: rows are read without regard to case. 150.5 is exact in binary, so a
    // plain comparison will do.
    EXPECT_EQ(groups[0].master.number(u"valorsaida"_s), 150.5);
    QStringList first, second;
    for (const FormRow& r : groups[0].details)
        first.append(r.text(u"Nome"_s) + u"/"_s + r.text(u"DESCRICAO"_s));
    for (const FormRow& r : groups[1].details)
        second.append(r.text(u"Descricao"_s));
    EXPECT_EQ(first, (QStringList{u"ANA/Chá"_s, u"BIA/Suco"_s}));
    EXPECT_EQ(second, QStringList{u"Galão"_s});
    // A closed master gives nothing rather than stale rows.
    data.dataset(u"MoviTot"_s)->close();
    EXPECT_TRUE(reports::internal::groupsOf(data, u"MoviTot"_s, u"Moviment"_s).empty());
}
