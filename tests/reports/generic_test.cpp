// The generic output by title and the stock reports printed through it:
// the layouts a title selects, the work tables the reports fill on a small
// register, and one run from "Siga" to the preview and a PDF.
#include "boxanswers.h"
#include "hubtest.h"
#include "reportshots.h"
#include "platform/db/sqltext.h"
#include "platform/report/bandedreport.h"
#include "printing/api/preview.h"
#include "reports/centre/genericoutput.h"
#include "reports/centre/menurelatorio.h"
#include "reports/centre/relarquivos.h"
#include "reports/centre/runtables.h"
#include "reports/stock/stockreports.h"
#include "shell/cfg.h"
#include "stockkeys.h"
#include "platform/db/query.h"
#include "shell/hub/context.h"
#include "shell/hub/schemaengine.h"
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QRegularExpression>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace testing_support;
using namespace Qt::StringLiterals;
using namespace reports::internal;

namespace {

// The captions of the slots in use, in slot order. Unused slots are skipped, so a test can compare
// a whole layout with a short list.
QStringList captions(const GenericSheet& s)
{
    QStringList out;
    for (const GenericSlot& c : s.columns)
        if (c.used())
            out << c.caption;
    return out;
}

// Builds a context whose sums come from a table in memory instead of the server. Keys are
// "table.field" in lower case, and a pair not listed counts as 0, so a misspelt key looks like a
// zero sum. The filter argument is ignored. The values are captured by copy because the context
// outlives this call.
GenericContext sums(QHash<QString, double> values, const QString& method = {})
{
    GenericContext ctx;
    ctx.metodoPercentual = method;
    ctx.sum = [values](const QString& table, const QString& field, const QString&) {
        return values.value(table.toLower() + u"."_s + field.toLower());
    };
    return ctx;
}

} // namespace

// A layout is found by its title and the code given with it, and `applied` tells how many entries
// matched. None leaves an empty sheet, and two matching entries must not double the columns or
// totals.
TEST(GenericLayouts, TitlesSelectTheirLayoutExactlyAndByCode)
{
    GenericContext ctx;
    ctx.companyName = u"Loja Modelo"_s;
    ctx.filterCaption = u"(Venda)"_s;
    const GenericSheet lucro = MontaRelatorio(u"Lucro por Empresa"_s, u"1N"_s, ctx);
    EXPECT_EQ(lucro.applied, 1);
    EXPECT_EQ(lucro.subtitle, u"Loja Modelo"_s);
    EXPECT_EQ(lucro.third, u"(Venda)"_s);
    EXPECT_EQ(captions(lucro), (QStringList{u"Empresa"_s, u"Despesas"_s, u"Receitas"_s, u"Lucro R$"_s}));
    EXPECT_EQ(lucro.sumLabels[0], u"Total...:"_s);

    // Accents and case count: no entry, an empty frame.
    const GenericSheet diaria = MontaRelatorio(u"Movimentação diaria"_s, u"1N"_s, ctx);
    EXPECT_EQ(diaria.applied, 0);
    EXPECT_EQ(diaria.shownSlots(), 0);
    EXPECT_TRUE(diaria.totals.empty());

    // The entry that stands twice: applied twice, the same as once.
    const GenericSheet tributos = MontaRelatorio(u"Apuração de Tributos a Pagar"_s, u"1N"_s, ctx);
    EXPECT_EQ(tributos.applied, 2);
    EXPECT_EQ(captions(tributos), (QStringList{u"Data"_s, u"Código"_s, u"Descrição"_s, u"Valor"_s}));
    EXPECT_EQ(tributos.totals.size(), 1u);

    // One title, two codes, two layouts.
    const GenericSheet list = MontaRelatorio(u"Produtos sem Saída"_s, u"1N"_s, ctx);
    // The code decides between a flat list and a grouped one. With "1N" the totals table is the
    // dataset itself; with "2N" it becomes the master and the detail rows come from Moviment.
    const GenericSheet grouped = MontaRelatorio(u"Produtos sem Saída"_s, u"2N"_s, ctx);
    EXPECT_EQ(list.dataset, u"MoviTot"_s);
    EXPECT_TRUE(list.master.isEmpty());
    EXPECT_EQ(grouped.master, u"MoviTot"_s);
    EXPECT_EQ(grouped.dataset, u"Moviment"_s);
    EXPECT_EQ(grouped.masterComplement, u"descricao"_s);
    EXPECT_FALSE(grouped.shading);

    // The inventory files end the run in their writer.
    EXPECT_EQ(MontaRelatorio(u"ArquivoInvFiscal"_s, u"1N"_s, ctx).fileTitle, u"ArquivoInvFiscal"_s);
}

// Some headings change with the wording of the title or with the model while the rest of the
// layout stays. Each case checks just the slot that changes.
TEST(GenericLayouts, HeadingsFollowTheTitleTheModelAndTheStyle)
{
    struct Case {
        QString title;
        QString model;
        int slot;
        QString heading;
    } cases[] = {
        {u"Movimentação por Vendedor Total Super Sintética"_s, {}, 3, u"Qtde"_s},
        {u"Movimentação por Vendedor Produto Super Sintética"_s, {}, 3, u"Qtde Diária"_s},
        {u"Movimentação por Fornecedor Super Sintética"_s, {}, 1, u"Fornecedor"_s},
        {u"Movimentação por Cliente Super Sintética"_s, {}, 1, u"Cliente"_s},
        {u"Lucro de Venda por Fornecedor"_s, u"Sintetico"_s, 2, u"Total Compra"_s},
        {u"Lucro de Venda por Cliente"_s, u"Analitico"_s, 2, u"Total Custo Médio"_s},
        {u"Lucro de Venda Sintético"_s, u"SuperSintetico"_s, 4, u"Total Custo"_s},
    };
    for (const Case& c : cases) {
        GenericContext ctx;
        ctx.model = c.model;
        const GenericSheet s = MontaRelatorio(c.title, u"1N"_s, ctx);
        // Slots are numbered from 1 in the cases and from 0 in the array, so slot 3 is columns[2].
        EXPECT_EQ(s.columns[size_t(c.slot - 1)].caption, c.heading) << c.title.toStdString();
    }

    GenericContext ctx;
    const GenericSheet full = MontaRelatorio(u"Inventário Gerencial de Estoque"_s, u"1N"_s, ctx);
    EXPECT_EQ(full.shownSlots(), 10);
    EXPECT_EQ(full.totals.size(), 4u);
    // Ticking this style removes three of the ten columns and three of the four totals, leaving
    // the total of cost. The third column is then expected to be 300 wide.
    ctx.estilo = {u"Sem Total de venda"_s};
    const GenericSheet narrow = MontaRelatorio(u"Inventário Gerencial de Estoque"_s, u"1N"_s, ctx);
    EXPECT_EQ(narrow.shownSlots(), 7);
    ASSERT_EQ(narrow.totals.size(), 1u);
    EXPECT_EQ(narrow.totals[0].field, u"TotalCusto"_s);
    EXPECT_EQ(narrow.columns[2].width, 300);
}

// The second label is computed from sums: 10 / 4 = 2,50 for the average, 100 / 50 = 200,00% for
// method A, (200 - 50) / 200 = 75,00% for method M and 5 / 50 = 10,00 for the supplier's profit.
// The divisor differs by method, entries for A and exits for M, so each has its own zero case,
// where the label must stay empty.
TEST(GenericLayouts, ComputedCaptionsStayHiddenWhenTheirDivisorIsZero)
{
    struct Case {
        QString title;
        QHash<QString, double> sums;
        QString method;
        QString caption;  // SomaLabel2
    } cases[] = {
        {u"Movimentação por Cliente Super Sintética"_s, {{u"movitot.qtdeentrada"_s, 0}, {u"movitot.valorsaida"_s, 10}}, {}, {}},
        {u"Movimentação por Cliente Super Sintética"_s, {{u"movitot.qtdeentrada"_s, 4}, {u"movitot.valorsaida"_s, 10}}, {}, u"2,50"_s},
        {u"Lucro de Venda Sintético"_s, {{u"tabelatemp6.valorsaida"_s, 100}, {u"tabelatemp6.valorentrada"_s, 0}}, u"A"_s, {}},
        {u"Lucro de Venda Sintético"_s, {{u"tabelatemp6.valorsaida"_s, 100}, {u"tabelatemp6.valorentrada"_s, 50}}, u"A"_s, u"200,00%"_s},
        {u"Lucro de Venda Sintético"_s, {{u"tabelatemp6.valorsaida"_s, 0}, {u"tabelatemp6.valorentrada"_s, 50}}, u"M"_s, {}},
        {u"Lucro de Venda Sintético"_s, {{u"tabelatemp6.valorsaida"_s, 200}, {u"tabelatemp6.valorentrada"_s, 50}}, u"M"_s, u"75,00%"_s},
        {u"Lucro de Venda por Fornecedor"_s, {{u"moviment.totalvenda"_s, 0}, {u"moviment.lucro"_s, 5}}, {}, {}},
        {u"Lucro de Venda por Fornecedor"_s, {{u"moviment.totalvenda"_s, 50}, {u"moviment.lucro"_s, 5}}, {}, u"10,00"_s},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MontaRelatorio(c.title, u"1N"_s, sums(c.sums, c.method)).sumLabels[1], c.caption)
            << c.title.toStdString() << " " << c.method.toStdString();
}

TEST(GenericLayouts, DeliveryCountAndCommissionCaptions)
{
    const QString blanks = u"    Cancelada:__________  Entregue:___________   Retorno:____________ Pagamentos:__________"_s;
    GenericContext ctx;
    // The count is padded to at least four digits and never cut: 7 prints as 0007, while 12345
    // keeps its five digits.
    for (auto [count, text] : {std::pair{7, u"Qtde: 0007"_s}, std::pair{12345, u"Qtde: 12345"_s}}) {
        ctx.deliveryCustomers = count;
        EXPECT_EQ(MontaRelatorio(u"Romaneio de Entrega por Bairro"_s, u"1N"_s, ctx).sumLabels[0], text + blanks);
    }

    // The sales start holds only the separators of an empty date field. It must count as no date,
    // so the caption has no sales part until real dates are set further down.
    ctx.inicioFinanceiro = u"01/03/2026"_s;
    ctx.fimFinanceiro = u"31/03/2026"_s;
    ctx.vencimento = u"10/04/2026"_s;
    ctx.inicioVendas = u"  /  /    "_s;
    ctx.empresaComissao = u"LOJ"_s;
    const QString title = u"Comissão Analítica Baseado no Pagamento dos Clientes"_s;
    EXPECT_EQ(MontaRelatorio(title, u"2N"_s, ctx).third,
              u"(Empresa=LOJ) (Financeiro de 01/03/2026 até 31/03/2026)(Data de Vencimento =10/04/2026)"_s);
    ctx.inicioVendas = u"01/02/2026"_s;
    ctx.fimVendas = u"28/02/2026"_s;
    // The sub-group goes right after the company, ahead of the periods, and the sales period
    // closes the line. The context keeps its earlier values, so this caption is the first one with
    // two parts added.
    ctx.subGrupo = u"X"_s;
    EXPECT_EQ(MontaRelatorio(title, u"2N"_s, ctx).third,
              u"(Empresa=LOJ) (Sub-Grupo=X) (Financeiro de 01/03/2026 até 31/03/2026)(Data de Vencimento =10/04/2026)"
              u"(Vendas de 01/02/2026 até 28/02/2026)"_s);
}

// ---------------------------------------------------------------- on the server

class GenericOutput : public HubTest {
protected:
    // The hub and its tables are made once for the suite. The tests write only to products, sale
    // lines and service order lines, so SetUp empties just those three tables.
    static void SetUpTestSuite()
    {
        createHub(u"generic"_s);
        for (const char* t : {"estoque", "vendadet", "osdet", "venda", "empresa", "grupo", "subgrupo", "formapag"})
            hub().schema().RebuildTable(QString::fromLatin1(t), false);
    }
    void SetUp() override
    {
        // The company name and the date shown are fixed here so that a run through the screen does
        // not depend on what an earlier test left in the shared settings.
        shell::cfg::set(hub().settings, shell::cfg::IpLocal, u"10.0.0.7"_s);
        shell::cfg::set(hub().settings, shell::cfg::DataDisplay, u"15/03/2026"_s);
        shell::cfg::set(hub().settings, shell::cfg::NomeEmpresa, u"Loja Modelo"_s);
        hub().ListaDireitos = {u"relatorioestoquever"_s};
        for (const char* t : {"estoque", "vendadet", "osdet"})
            ASSERT_TRUE(serverExec(u"delete from %1.%2"_s.arg(base(), QString::fromLatin1(t))));
    }
    // Registers an active product with its balance and price for one company. Without a
    // description it is called "Produto" and its code, which the screen test searches for in the
    // printed text.
    static void product(const QString& code, const QString& company, double saldo, double price, const QString& descr = {})
    {
        // The strings are filled in first; saldo and price then take the two markers left, in that
        // order.
        ASSERT_TRUE(serverExec(u"insert into %1.estoque (Codigo,Empresa,Descricao,Saldo,PrecoVenda,TipoProduto,Ativo) values "
                               u"(%2,%3,%4,%5,%6,'Mercadoria','S')"_s.arg(base(), db::quote(code), db::quote(company),
                                                                     db::quote(descr.isEmpty() ? u"Produto "_s + code : descr))
                                   .arg(saldo).arg(price)));
    }
    // Writes one movement line into the sale or service order lines. No document header is made,
    // so these tests rest on the lines alone; tipo says what kind of movement it is and company
    // defaults to LOJ.
    static void line(const QString& table, const QString& code, const QString& tipo, const QString& date, double qty,
                     const QString& company = u"LOJ"_s)
    {
        ASSERT_TRUE(serverExec(u"insert into %1.%2 (Numero,Empresa,Codigo,tipo,Data,Qtde) values ('1',%3,%4,%5,%6,%7)"_s
                                   .arg(base(), table, db::quote(company), db::quote(code), db::quote(tipo),
                                        db::quote(date))
                                   .arg(qty)));
    }
};

// Takes one small table through the whole path: work table, data set, layout, finished report. The
// rows go in before the data set is opened.
TEST_F(GenericOutput, TheListTemplateCarriesTitlesColumnsAndTotals)
{
    RunTables run(hub());
    const QString movitot = run.create(u"movitot"_s);
    ASSERT_FALSE(movitot.isEmpty());
    ASSERT_TRUE(serverExec(u"insert into %1 (Descricao,ValorSaida,ValorEntrada,Saldo) values ('LOJ',10,25.5,15.5),"
                           u"('FIL',1,1,0)"_s.arg(movitot)));
    // Data sets are opened by their name in the layout, here MoviTot, while the work table behind
    // it was created as movitot in this run. The run must therefore outlive `data`.
    TRelArquivos data(hub(), run);
    ASSERT_TRUE(data.open(u"MoviTot"_s));
    // The empty caption is the second case: the third title must then be empty and leave no trace
    // in the printed text.
    for (const QString& caption : {u"(Venda)"_s, QString()}) {
        GenericContext ctx;
        ctx.companyName = u"Loja Modelo"_s;
        ctx.filterCaption = caption;
        auto r = layOutGeneric(hub(), data, MontaRelatorio(u"Lucro por Empresa"_s, u"1N"_s, ctx));
        ASSERT_TRUE(r);
        EXPECT_EQ(r->title, u"Lucro por Empresa"_s);
        EXPECT_EQ(r->subtitle, u"Loja Modelo"_s);
        EXPECT_EQ(r->thirdTitle, caption);
        ASSERT_EQ(r->columns.size(), 4u);
        EXPECT_EQ(r->rowCount(), 2);
        // There are three totals for four columns because the company column has none: 10 + 1,
        // 25,5 + 1 and 15,5 + 0.
        EXPECT_EQ(r->totals(), (QStringList{u"11,00"_s, u"26,50"_s, u"15,50"_s}));
        const QString text = r->text();
        EXPECT_TRUE(text.contains(u"25,50"_s)) << text.toStdString();
        EXPECT_EQ(text.contains(u"(Venda)"_s), !caption.isEmpty());
    }
    // "2" is the first engine's template with its design captions; any other code makes nothing.
    GenericContext ctx;
    auto first = layOutGeneric(hub(), data, MontaRelatorio(u"Lucro por Empresa"_s, u"2"_s, ctx));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->title, u"TituloPrincipal"_s);
    EXPECT_FALSE(layOutGeneric(hub(), data, MontaRelatorio(u"Lucro por Empresa"_s, u"3"_s, ctx)));
}

// Lists the products with no exit in the period, one row per code with its balance and value. C3
// and c3 are one product on the server: 4 + 9 = 13 pieces worth 4 × 1 + 9 × 2 = 22.
TEST_F(GenericOutput, ProductsWithoutExits)
{
    product(u"A1"_s, u"LOJ"_s, 5, 2);     // sold in the period
    product(u"B2"_s, u"LOJ"_s, 3, 10);    // only in a service order
    product(u"C3"_s, u"LOJ"_s, 4, 1);     // kept in two companies, never moved: both balances
    product(u"c3"_s, u"FIL"_s, 9, 2);
    product(u"D4"_s, u"LOJ"_s, 0, 7, u"Copo D'Água"_s);  // balance 0, apostrophe
    product(u"E5"_s, u"LOJ"_s, 2, 1);     // sold before the period only
    line(u"vendadet"_s, u"A1"_s, u"1"_s, u"2026-03-05"_s, 1);
    line(u"osdet"_s, u"B2"_s, u"0"_s, u"2026-03-05"_s, 1);
    line(u"vendadet"_s, u"E5"_s, u"1"_s, u"2026-02-05"_s, 1);
    // The products are registered as 'Mercadoria', so this condition keeps all of them. The cases
    // add to it to narrow the stock rows.
    const QString where = u" where estoque.TipoProduto<>'Patrimônio'"_s;
    // The condition for the movement lines. E5's sale in February falls outside it, so E5 still
    // counts as a product without exits.
    const QString lines = u"(tipo in ('1','0')) and  Data>='2026-03-01' and Data<='2026-03-31'"_s;
    struct Case {
        const char* name;
        QString where;
        bool serviceOrders;
        QStringList rows;
    } cases[] = {
        {"sales only", where, false,
         {u"B2|Produto B2|3.0000|30.0000"_s, u"C3|Produto C3|13.0000|22.0000"_s, u"D4|Copo D'Água|0.0000|0.0000"_s,
          u"E5|Produto E5|2.0000|2.0000"_s}},
        // A1 went out in a sale, B2 in a service order.
        {"service orders too", where, true,
         {u"C3|Produto C3|13.0000|22.0000"_s, u"D4|Copo D'Água|0.0000|0.0000"_s, u"E5|Produto E5|2.0000|2.0000"_s}},
        {"zero balances dropped", where + u" and  estoque.saldo>0"_s, false,
         {u"B2|Produto B2|3.0000|30.0000"_s, u"C3|Produto C3|13.0000|22.0000"_s, u"E5|Produto E5|2.0000|2.0000"_s}},
        // The company rows the stock condition keeps make the balance.
        {"one company", where + u" and (estoque.Empresa='FIL')"_s, false, {u"c3|Produto c3|9.0000|18.0000"_s}},
    };
    for (const Case& c : cases) {
        RunTables run(hub());
        const QString movitot = run.create(u"movitot"_s);
        // The flag decides whether service order lines count as exits. B2 moved only in one, so it
        // is listed with the flag off and gone with it on.
        fillProductsWithoutExits(hub(), movitot, c.where, lines, c.serviceOrders);
        EXPECT_EQ(serverRows(u"select concat_ws('|',codigo,descricao,qtdeentrada,valorentrada) x from %1 order by codigo"_s
                                 .arg(movitot)),
                  c.rows)
            << c.name;
    }
}

// Each day opens with the balance the day before closed with: 10 + 10 - 3 = 17, then 17 + 0 - 1 =
// 16. A day without movement still gets its row, and the two kinds of order, of 50 pieces each,
// must change nothing.
TEST_F(GenericOutput, DailyMovementChainsItsBalances)
{
    product(u"P1"_s, u"LOJ"_s, 6, 1);
    product(u"P1"_s, u"FIL"_s, 4, 1);
    line(u"vendadet"_s, u"P1"_s, u"2"_s, u"2026-03-02"_s, 10);           // purchase: entry
    line(u"vendadet"_s, u"P1"_s, u"1"_s, u"2026-03-02"_s, 3);            // sale: exit
    line(u"vendadet"_s, u"P1"_s, u"U"_s, u"2026-03-03"_s, 1, u"FIL"_s);  // consumption: exit
    line(u"vendadet"_s, u"P1"_s, u"9"_s, u"2026-03-03"_s, 50);           // supplier order: never
    line(u"vendadet"_s, u"P1"_s, u"D"_s, u"2026-03-03"_s, 50);           // pre-order: never
    // Both companies' rows make the opening balance.
    EXPECT_DOUBLE_EQ(openingBalance(hub(), u"P1"_s, QDate(2026, 3, 1), {}), 10);
    // A company condition leaves only LOJ's 6 of the 10 pieces, and an empty code gives 0.
    EXPECT_DOUBLE_EQ(openingBalance(hub(), u"P1"_s, QDate(2026, 3, 1), u"Empresa='LOJ'"_s), 6);
    EXPECT_DOUBLE_EQ(openingBalance(hub(), {}, QDate(2026, 3, 1), {}), 0);
    struct Case {
        const char* name;
        QDate start, end;
        QStringList rows;
    } cases[] = {
        {"three days", {2026, 3, 1}, {2026, 3, 3},
         {u"2026-03-01|10.0000|0.0000|0.0000|10.0000"_s, u"2026-03-02|10.0000|10.0000|3.0000|17.0000"_s,
          u"2026-03-03|17.0000|0.0000|1.0000|16.0000"_s}},
        {"one day", {2026, 3, 2}, {2026, 3, 2}, {u"2026-03-02|10.0000|10.0000|3.0000|17.0000"_s}},
        {"end before start", {2026, 3, 3}, {2026, 3, 2}, {}},
    };
    for (const Case& c : cases) {
        RunTables run(hub());
        const QString movitot = run.create(u"movitot"_s);
        // The opening balance is handed in as the last argument and not looked up, so the one-day
        // case also starts from 10. A period that ends before it starts writes no row.
        fillDailyMovement(hub(), movitot, u"P1"_s, c.start, c.end, {}, 10);
        EXPECT_EQ(serverRows(u"select concat_ws('|',Data,Peso,QtdeEntrada,QtdeSaida,Saldo) x from %1 order by Data"_s.arg(
                      movitot)),
                  c.rows)
            << c.name;
    }
}

// Uses the real window with real key strokes, from choosing the title to a file on disk. This
// needs an active window, as shortcuts go nowhere without one.
TEST_F(GenericOutput, ProductsWithoutExitsRunFromSigaToThePreviewAndAPdf)
{
    product(u"Z9"_s, u"LOJ"_s, 2, 3.5);
    auto* centre = new TMenuRelatorio(hub());
    // Closing must not delete the window, because the test reads the last report from it and
    // deletes it itself at the end.
    centre->setAttribute(Qt::WA_DeleteOnClose, false);
    centre->show();
    centre->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(centre));
    auto* tabs = centre->findChild<QTabWidget*>(u"Rel"_s);
    // The stock tab has to be in front before its list can take the focus and the keys.
    tabs->setCurrentWidget(centre->stockTab());
    auto* titles = centre->findChild<QListWidget*>(u"TipoRelatorioEstoque"_s);
    titles->setFocus();
    const int row = titles->row(titles->findItems(u"Produtos sem Saída"_s, Qt::MatchExactly).first());
    // Home first, so that the number of Down keys equals the row whatever was selected before. The
    // check that follows confirms that the keys reached the list.
    QTest::keyClick(titles, Qt::Key_Home);
    for (int i = 0; i < row; ++i)
        QTest::keyClick(titles, Qt::Key_Down);
    ASSERT_EQ(centre->selectedTitle(), u"Produtos sem Saída"_s);
    auto* kinds = centre->findChild<QListWidget*>(u"CbEstoque"_s);
    // Exactly one movement kind is left ticked, whatever state the list opened in.
    for (int i = 0; i < kinds->count(); ++i)
        kinds->item(i)->setCheckState(i == 0 ? Qt::Checked : Qt::Unchecked);
    // The spy is set up before the key is sent. Alt+S presses the button through its animation, so
    // the click comes a moment later and has to be waited for in the event loop.
    QSignalSpy clicked(centre->findChild<QPushButton*>(u"SigaRelatorio"_s), &QPushButton::clicked);
    QTest::keyClick(titles, Qt::Key_S, Qt::AltModifier);
    ASSERT_TRUE(clicked.wait());
    ASSERT_TRUE(centre->lastGeneric);
    EXPECT_EQ(centre->lastGeneric->title, u"Produtos sem Saída"_s);
    // Z9 is the only product registered, hence one row. On failure the stock condition is printed,
    // since that is the filter that could have dropped it.
    EXPECT_EQ(centre->lastGeneric->rowCount(), 1) << centre->filter().whereEstoqueSemOrdem.toStdString();
    EXPECT_TRUE(centre->lastGeneric->text().contains(u"Z9"_s));
    // Exactly one preview may be open, so previews left open by an earlier test would make this
    // fail.
    EXPECT_EQ(printing::openPreviews().size(), 1);
    const QString pdf = QDir::tempPath() + u"/zivara-produtos-sem-saida.pdf"_s;
    EXPECT_TRUE(centre->lastGeneric->exportPdf(pdf));
    // The size check catches a file that was created but has no page content. The export alone
    // could report success.
    EXPECT_GT(QFileInfo(pdf).size(), 1000);
    saveFirstPage(*centre->lastGeneric, u"produtos-sem-saida"_s);
    for (QDialog* preview : printing::openPreviews())
        preview->close();
    // The report belongs to the last run of this window, so the window goes after the checks, the
    // PDF and the picture.
    delete centre;
}

// "Não mostrar com saldo zerado", ticked by keys or not, decides whether a
// product never moved with balance 0 is listed.
TEST_F(GenericOutput, ProductsWithoutExitsByKeysDropZeroBalancesWhenAsked)
{
    product(u"Z0"_s, u"LOJ"_s, 0, 3);  // never moved, nothing in stock
    product(u"Z5"_s, u"LOJ"_s, 5, 2);  // never moved, in stock
    product(u"S1"_s, u"LOJ"_s, 0, 1);  // sold in the period
    line(u"vendadet"_s, u"S1"_s, u"1"_s, u"2026-03-05"_s, 1);
    // S1 has balance 0 like Z0 but was sold, so it must be missing in both cases. Z0 is the one
    // product the option decides about.
    struct Case {
        const char* name;
        bool dropZero;
        QStringList listed, left;
    } cases[] = {
        {"ticked", true, {u"Z5"_s}, {u"Z0"_s, u"S1"_s}},
        {"not ticked", false, {u"Z0"_s, u"Z5"_s}, {u"S1"_s}},
    };
    for (const Case& c : cases) {
        TMenuRelatorio centre(hub());
        selectStockTitleByKeys(centre, u"Produtos sem Saída"_s);
        tickStockKinds(centre, {u"venda"_s});
        centre.findChild<QLineEdit*>(u"InicioMovimento"_s)->setText(u"01/03/2026"_s);
        centre.findChild<QLineEdit*>(u"FimMovimento"_s)->setText(u"31/03/2026"_s);
        auto* estilo = centre.findChild<QListWidget*>(u"CbEstilo"_s);
        const auto item = estilo->findItems(u"Não mostrar com saldo zerado"_s, Qt::MatchExactly);
        // The entry must be there exactly once; first() on an empty result would not be valid.
        ASSERT_EQ(item.size(), 1) << c.name;
        // The box is set in both cases, so neither depends on the state the list starts with.
        item.first()->setCheckState(c.dropZero ? Qt::Checked : Qt::Unchecked);
        runStockTitleByKeys(centre);
        ASSERT_TRUE(centre.lastGeneric) << c.name;
        const QString text = centre.lastGeneric->text();
        // Comparing the number of rows as well catches a product that is in neither of the two
        // lists.
        EXPECT_EQ(centre.lastGeneric->rowCount(), c.listed.size()) << c.name << "\n" << text.toStdString();
        for (const QString& code : c.listed)
            EXPECT_TRUE(text.contains(u"Produto "_s + code)) << c.name << " " << code.toStdString();
        for (const QString& code : c.left)
            EXPECT_FALSE(text.contains(u"Produto "_s + code)) << c.name << " " << code.toStdString();
        for (QDialog* preview : printing::openPreviews())
            preview->close();
    }
}

// A grouped list prints every detail slot it is given and closes each
// group with all of its footer: captions, and each partial sum over the
// group's own lines.
TEST_F(GenericOutput, GroupFootersShowEveryPartialSumUnderThirteenColumns)
{
    // Thirteen detail columns and a footer of five sums per seller. ANA has two lines and BIA one,
    // so a sum that ran on across groups would show at once in BIA's footer.
    RunTables run(hub());
    const QString totanali = run.create(u"totanali"_s), analitic = run.create(u"analitic"_s);
    ASSERT_TRUE(serverExec(u"insert into %1 (Vendedor) values ('ANA'),('BIA')"_s.arg(totanali)));
    // ANA's second line has null for both commissions. They count as 0, so her sums stay 5 and 2
    // instead of becoming null.
    ASSERT_TRUE(serverExec(u"insert into %1 (Vendedor,Documento,Pago,Apagar,Servicos,ApagarServico) values "
                           u"('ANA','VN-1',100,5,40,2),('ANA','VN-2',50,null,10,null),('BIA','VN-3',7,1,0,0)"_s
                               .arg(analitic)));
    TRelArquivos data(hub(), run);
    data.title = u"Comissão Analítica"_s;
    // The test opens the master alone; the detail rows of each seller still have to appear in the
    // report.
    ASSERT_TRUE(data.open(u"TotAnali"_s));
    GenericContext ctx;
    // The statements given to this hook call the table by its plain name, but the real one has a
    // name of its own in this run, so the name is replaced in a copy before the statement is sent.
    // The hook must be in place before the layout is built, and it holds `analitic` by reference.
    ctx.execTmp = [&](const QString& statement) {
        QString s = statement;
        serverExec(s.replace(u"analitic"_s, analitic));
    };
    const GenericSheet sheet = MontaRelatorio(u"Comissão Analítica"_s, u"2N"_s, ctx);
    auto r = layOutGeneric(hub(), data, sheet);
    ASSERT_TRUE(r);
    ASSERT_EQ(r->columns.size(), 13u);
    EXPECT_EQ(r->columns.back().caption, u"Com R$"_s);
    EXPECT_EQ(r->columns.back().field, u"apagarservico"_s);
    const QStringList text = r->text().split(u'\n');
    // ANA's footer: products 150, commission 5, services 50, their
    // commission 2 and the total to pay 7 (missing amounts count 0).
    const QStringList footers = text.filter(u"Aceite Vendedor"_s);
    // One footer per seller, in the order of the groups: ANA and then BIA.
    ASSERT_EQ(footers.size(), 2) << r->text().toStdString();
    EXPECT_TRUE(footers[0].contains(QRegularExpression(u"150,00.*5,00.*50,00.*2,00.*7,00"_s))) << footers[0].toStdString();
    EXPECT_TRUE(footers[1].contains(QRegularExpression(u"7,00.*1,00.*0,00.*0,00.*1,00"_s))) << footers[1].toStdString();
    // The last column is an amount like the others.
    const QStringList vn1 = text.filter(u"VN-1"_s);
    ASSERT_EQ(vn1.size(), 1);
    // The pattern is tied to the end of the line, so 2,00 has to be the last thing printed: the
    // thirteenth column is neither lost nor cut.
    EXPECT_TRUE(vn1[0].contains(QRegularExpression(u"40,00.*2,00\\s*$"_s))) << vn1[0].toStdString();
    saveFirstPage(*r, u"comissao-analitica"_s);
}

// The finance tab's staff statement: both realised sums, "A Receber:" and
// the fine under each employee, each employee with its own rows.
TEST_F(GenericOutput, TheStaffStatementFooterCarriesItsFourItems)
{
    RunTables run(hub());
    const QString custos = run.create(u"custos"_s), recetmp = run.create(u"recetmp"_s);
    // JOSE is inserted before ANA on purpose. The report has to come out in the order asked for at
    // opening and not in that of insertion.
    ASSERT_TRUE(serverExec(u"insert into %1 (PrincipalSecundario,ValorReal) values ('JOSE',1000),('ANA',900)"_s.arg(custos)));
    // JOSE's two rows give 30 + 20 = 50 and 0 + 400 = 400 with a fine of 12,50. ANA's single row
    // gives 5, 0 and 700.
    ASSERT_TRUE(serverExec(u"insert into %1 (PrincipalSecundario,Documento,SaidaRealizada,EntradaRealizada,Multa) values "
                           u"('JOSE','A1',30,0,12.5),('JOSE','A2',20,400,0),('ANA','B1',5,0,700)"_s.arg(recetmp)));
    TRelArquivos data(hub(), run);
    data.title = u"Pagamento de Funcionário"_s;
    // The second argument is the field to sort by. It puts ANA first, which the checks on the two
    // footers and on the split of the text rely on.
    ASSERT_TRUE(data.open(u"Custos"_s, u"PrincipalSecundario"_s));
    ASSERT_TRUE(data.open(u"ReceTmp"_s));
    auto r = layOutGeneric(hub(), data, MontaRelatorio(u"Extrato Analítico por Funcionário"_s, u"2N"_s, GenericContext{}));
    ASSERT_TRUE(r);
    // The dump cuts a caption where the next field begins.
    const QString text = r->text();
    const QStringList footer = text.split(u'\n').filter(u"A Rece"_s);
    ASSERT_EQ(footer.size(), 2) << text.toStdString();
    EXPECT_TRUE(footer[0].contains(QRegularExpression(u"5,00.*0,00.*A Rece.*700,00"_s))) << footer[0].toStdString();
    EXPECT_TRUE(footer[1].contains(QRegularExpression(u"50,00.*400,00.*A Rece.*12,50"_s))) << footer[1].toStdString();
    // ANA's page holds her document alone, JOSE's his two.
    const qsizetype jose = text.indexOf(u"JOSE"_s);
    // The text is split where JOSE first appears, so the part before it is ANA's. The check also
    // rules out -1, for which left() would return the whole text.
    ASSERT_GT(jose, 0);
    EXPECT_FALSE(text.left(jose).contains(u"A1"_s));
    EXPECT_TRUE(text.left(jose).contains(u"B1"_s));
    EXPECT_FALSE(text.mid(jose).contains(u"B1"_s));
}

// List totals stand under the heading of their slot, whatever field they
// sum, wider where the layout says; each caption ends where its total
// begins; the shop's logo heads the page.
TEST_F(GenericOutput, ListTotalsStandUnderTheirSlotsAndTheLogoHeadsThePage)
{
    // Checks positions rather than text. The two sums are matched with the seventh and the tenth
    // column, whose indexes are 6 and 9.
    RunTables run(hub());
    const QString recetmp = run.create(u"recetmp"_s);
    ASSERT_TRUE(serverExec(u"insert into %1 (Cliente,ValorPrevisto,ValorReal) values ('ANA',10,4)"_s.arg(recetmp)));
    TRelArquivos data(hub(), run);
    ASSERT_TRUE(data.open(u"ReceTmp"_s));
    GenericContext ctx;
    // A single plain colour is enough to recognise the picture in the finished report by one
    // pixel.
    ctx.logo = QImage(8, 8, QImage::Format_RGB32);
    ctx.logo.fill(Qt::red);
    auto r = layOutGeneric(hub(), data, MontaRelatorio(u"Relatório Financeiro Super-Sintético"_s, u"1N"_s, ctx));
    ASSERT_TRUE(r);
    ASSERT_EQ(r->columns.size(), 10u);
    ASSERT_EQ(r->sums.size(), 2u);
    const report::Column& previsto = r->columns[6];
    const report::Column& real = r->columns[9];
    EXPECT_DOUBLE_EQ(r->sums[0].left, previsto.left);
    // The first total is wider than its column by 50 design pixels, converted to the report's
    // unit. Computed positions are compared with a small tolerance because they are floating
    // point.
    EXPECT_NEAR(r->sums[0].width, previsto.width + 50 * report::kPixel, 1e-9);
    EXPECT_DOUBLE_EQ(r->sums[1].left, real.left);
    EXPECT_DOUBLE_EQ(r->sums[1].width, real.width);
    ASSERT_EQ(r->sumLabels.size(), 2u);
    EXPECT_EQ(r->sumLabels[0].caption, u"Total Previsto:"_s);
    // A caption's right edge must meet the left edge of its total, so the two neither overlap nor
    // leave a gap.
    EXPECT_NEAR(r->sumLabels[0].left + r->sumLabels[0].width, r->sums[0].left, 1e-9);
    EXPECT_EQ(r->sumLabels[1].caption, u"Total Real:"_s);
    EXPECT_NEAR(r->sumLabels[1].left + r->sumLabels[1].width, r->sums[1].left, 1e-9);
    EXPECT_FALSE(r->picture.isNull());
    EXPECT_EQ(r->picture.pixelColor(0, 0), QColor(Qt::red));
}

namespace {

// A program folder named with a "-" names its databases so too: the run's
// tables are still made, filled and dropped, and nothing waits for ever.
class RunTablesInAHyphenedFolder : public HubTest {
protected:
    // Only the folder's name matters here; the tests need no other tables.
    static void SetUpTestSuite() { createHub(u"loja-um"_s); }
};

TEST_F(RunTablesInAHyphenedFolder, TheRunsTablesAreMadeAndDropped)
{
    // Makes sure the base name really holds the hyphen. Without it the test would pass and prove
    // nothing.
    ASSERT_TRUE(base().contains(u'-')) << qPrintable(base());
    // Declared outside the block because the name is needed after the run, and its tables with it,
    // are gone.
    QString bare;
    {
        RunTables run(hub());
        const QString movitot = run.create(u"movitot"_s);
        ASSERT_FALSE(movitot.isEmpty());
        // The name from create() goes into the statement as it is, so it must come back ready for
        // use in SQL even when the database name has a hyphen in it.
        ASSERT_TRUE(serverExec(u"insert into %1 (Descricao,Saldo) values ('LOJ',1.5)"_s.arg(movitot)));
        EXPECT_EQ(serverRows(u"select Descricao x from %1"_s.arg(movitot)), QStringList{u"LOJ"_s});
        // The name without its database, the form in which information_schema lists it. It has to
        // be fetched while the run still exists.
        bare = run.bareName(u"movitot"_s);
        EXPECT_FALSE(run.createAs(u"giro"_s, u"select 1 as x"_s).isEmpty());
    }
    // The database name stands here as a text value, so its hyphen needs no quoting. A count
    // always gives one row, so a dropped table reads as "0" and not as an empty list.
    EXPECT_EQ(serverRows(u"select count(*) x from information_schema.tables where table_schema='%1tmp' and table_name='%2'"_s
                             .arg(base(), bare)),
              QStringList{u"0"_s});
}

} // namespace
