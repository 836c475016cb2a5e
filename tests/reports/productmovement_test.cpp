// "Movimentação de Produtos": the lines the six sources give, one row per
// line (super-synthetic) or per product with its kind columns (synthetic).
#include "stockdocs.h"
#include "printing/api/preview.h"
#include "reportshots.h"
#include "reports/finance/financeforms.h"
#include "reports/stock/groupmovement.h"
#include "reports/centre/menurelatorio.h"
#include <QDialog>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include "platform/db/sqltext.h"
#include "platform/report/bandedreport.h"
#include "reports/stock/productmovement.h"
#include "reports/centre/relarquivos.h"
#include "reports/centre/runtables.h"
#include "platform/db/query.h"
#include "shell/hub/context.h"
#include "shell/hub/schemaengine.h"
#include <gtest/gtest.h>

using namespace testing_support;
using namespace Qt::StringLiterals;
using namespace reports::internal;

namespace {

QStringList headings(const QList<KindSlot>& slotList)
{
    QStringList out;
    for (const KindSlot& s : slotList)
        out << s.heading;
    return out;
}

QStringList captionsOf(const report::BandedReport& r)
{
    QStringList out;
    for (const report::Column& c : r.columns)
        out << c.caption;
    return out;
}

} // namespace

TEST(SyntheticColumns, TheFirstTenTickedKindsByPriority)
{
    // The ticks deliberately begin with "Ordem de Serviço", yet the slots follow their own
    // priority and not the order of the ticks. Twelve kinds compete for ten places, and here the
    // service order and "Expedição" are the two that drop out.
    const QStringList twelve = {u"Ordem de Serviço"_s,    u"Venda"_s,          u"Compra"_s,
                                u"Pedido Fornecedor"_s,   u"Pedido Cliente"_s, u"Entrada Interna"_s,
                                u"Saída Interna"_s,       u"Devolução Cliente"_s, u"Devolução Fornecedor"_s,
                                u"Venda Consignada"_s,    u"Dev. Venda Consignada"_s, u"Expedição"_s};
    EXPECT_EQ(headings(shownKindSlots(twelve)),
              (QStringList{u"venda"_s, u"Compra"_s, u"P.Forne"_s, u"Pedido"_s, u"Ent.Int."_s, u"Sai.Int."_s,
                           u"Dev.Cli."_s, u"Dev.For."_s, u"Consign"_s, u"Dev.Con"_s}));
    // One tick can open two slots: a consigned purchase shows the plain purchase column as well as
    // its own. The cancelled sale in the next check has no slot, so ticking it alone leaves the
    // list empty.
    EXPECT_EQ(headings(shownKindSlots({u"Compra Consignada"_s})), (QStringList{u"Compra"_s, u"C.Consig"_s}));
    EXPECT_TRUE(shownKindSlots({u"Venda Cancelada"_s}).isEmpty());
    // The description column gives up room as kind columns appear, but not by one fixed step: the
    // first takes 48 (581 to 533), six together take 289, and the tenth takes nothing, so nine and
    // ten share 156.
    for (auto [shown, width] : {std::pair{0, 581}, {1, 533}, {6, 292}, {9, 156}, {10, 156}})
        EXPECT_EQ(descriptionWidth(shown), width) << shown;
}

class ProductMovement : public StockDocs {
protected:
    // Runs once for the whole suite, so the tests share this hub and its tables. The expected rows
    // below are exact lists and hold only if a test finds no documents but those it inserted
    // itself.
    static void SetUpTestSuite()
    {
        createStockHub(u"prodmov"_s, {u"estoque"_s, u"venda"_s, u"vendadet"_s, u"os"_s, u"osdet"_s, u"producao"_s,
                                      u"produtos"_s, u"matprima"_s});
        hub().schema().RebuildTable(u"empresa"_s, false);
    }
    // The three balances come back in later expectations: 40 + 7 makes the 47 that A1 opens with,
    // 40 and 3 are what registerBalances shows for LOJ, and 40 + 7 + 3 is the 50 the analytic test
    // reads back. Changing one means changing those.
    void SetUp() override
    {
        StockDocs::SetUp();
        // The register: A1 in both companies, b2 in LOJ only.
        for (auto [code, company, saldo] : {std::tuple{"A1", "LOJ", 40}, {"A1", "FIL", 7}, {"B2", "LOJ", 3}})
            ASSERT_TRUE(serverExec(u"insert into %1.estoque (Codigo,Empresa,Descricao,Saldo,TipoProduto,Ativo) values "
                                   u"('%2','%3','Produto %2',%4,'Mercadoria','S')"_s.arg(base(), QLatin1String(code),
                                                                                    QLatin1String(company))
                                       .arg(saldo)));
    }
    // Inserts a document's header only; its lines come from line() and are tied to it by Numero
    // and Empresa. The fixed date, 10 March, lies inside the period that selection() asks for. A
    // failed ASSERT leaves just this helper, so the calling test still runs on.
    static void document(const QString& table, const QString& numero, const QString& empresa, const QString& tipo,
                         const QString& nf, const QString& cupom)
    {
        ASSERT_TRUE(serverExec(u"insert into %1.%2 (Numero,Empresa,tipo,Data,NF,CupomFiscal) values (%3,%4,%5,"
                               u"'2026-03-10',%6,%7)"_s.arg(base(), table, db::quote(numero), db::quote(empresa),
                                                           db::quote(tipo), db::quote(nf), db::quote(cupom))));
    }
    // Inserts one line of a document and gives it no Data of its own. The supplier code is built
    // from the company ("F-LOJ", "F-FIL"), so a grouped row shows which company's line named it.
    // PrecoVenda is fixed at 1, which the raw-material test relies on to tell a production line
    // from a material.
    static void line(const QString& table, const QString& numero, const QString& empresa, const QString& code,
                     const QString& tipo, double qty, double total, const QString& baixa = {})
    {
        // The first arg() call fills %1 to %7 in a single pass; the chained calls then each fill
        // the lowest marker left, so quantity, total and company must stay in that order to land
        // on %8, %9 and %10.
        ASSERT_TRUE(serverExec(u"insert into %1.%2 (Numero,Empresa,Codigo,CodigoFornecedor,Descricao,tipo,Qtde,Total,"
                               u"PrecoVenda,Unidade,EmpresaBaixa) values (%3,%4,%5,%6,'Produto',%7,%8,%9,1,'UN',%10)"_s
                                   .arg(base(), table, db::quote(numero), db::quote(empresa), db::quote(code),
                                        db::quote(u"F-"_s + empresa), db::quote(tipo))
                                   .arg(qty)
                                   .arg(total)
                                   .arg(db::quote(baixa))));
    }
    // The documents shared by most tests. Of the lines that count, A1 goes out 2 + 1 and comes in
    // 5, and B2 goes out 1. V3 and the second line of O1 must stay out of the results; their
    // quantities, 9 and 4, differ from the others, so a leak would show in the sums.
    void fixture()
    {
        document(u"venda"_s, u"V1"_s, u"LOJ"_s, u"1"_s, u"NF1"_s, u"CF1"_s);  // coupon wins
        line(u"vendadet"_s, u"V1"_s, u"LOJ"_s, u"A1"_s, u"1"_s, 2, 20);
        document(u"venda"_s, u"C1"_s, u"FIL"_s, u"2"_s, u"NF2"_s, {});  // invoice only
        // The code is in lower case on purpose: a list of lines prints it as "a1", while grouping
        // by product must join it to A1.
        line(u"vendadet"_s, u"C1"_s, u"FIL"_s, u"a1"_s, u"2"_s, 5, 30);
        document(u"venda"_s, u"V2"_s, u"FIL"_s, u"1"_s, {}, {});  // a sale lowering FIL's stock
        // The one line that names a company in EmpresaBaixa. It drops out when the selection asks
        // for LOJ's stock, whereas lines with that field empty stay in, even C1, which belongs to
        // FIL.
        line(u"vendadet"_s, u"V2"_s, u"FIL"_s, u"A1"_s, u"1"_s, 1, 10, u"FIL"_s);
        document(u"venda"_s, u"V3"_s, u"FIL"_s, u"1"_s, {}, {});  // B2 is not in FIL's register
        line(u"vendadet"_s, u"V3"_s, u"FIL"_s, u"B2"_s, u"1"_s, 9, 90);
        document(u"os"_s, u"O1"_s, u"LOJ"_s, u"0"_s, {}, {});
        line(u"osdet"_s, u"O1"_s, u"LOJ"_s, u"B2"_s, u"0"_s, 1, 15);
        line(u"osdet"_s, u"O1"_s, u"LOJ"_s, u"B2"_s, u"3"_s, 4, 40);  // a quote line: neither set
    }
    // Chooses "Movimentação de Produtos" in the model, ticks the sale and
    // the purchase, and presses Alt+S.
    static void runByKeys(TMenuRelatorio& centre, const QString& model)
    {
        choose(centre, u"Movimentação de Produtos"_s, model);
        auto* kinds = centre.findChild<QListWidget*>(u"CbEstoque"_s);
        // Only the purchase is ticked by this loop. The sale that appears in the results was
        // already ticked when the loop starts, so a change to that default changes what these runs
        // print.
        for (int i = 0; i < kinds->count(); ++i)
            if (kinds->item(i)->text() == u"Compra"_s)
                kinds->item(i)->setCheckState(Qt::Checked);
        siga(centre);
    }
    // The analytic model's tables of one run over the selection, the
    // balances from 0 (no start date).
    struct Analytic {
        // Names of the run's tables: moviment takes the movement lines and movitot one row of
        // totals per product.
        QString moviment, movitot;
    };
    static Analytic analytic(RunTables& run, const AnalyticSelection& sel)
    {
        const Analytic a{run.create(u"moviment"_s), run.create(u"movitot"_s)};
        const QString lines = takeAnalyticLines(hub(), run, sel);
        // The balances are worked out on the table of taken lines, before fillAnalytic spreads it
        // over the two result tables. In the opposite order the rows would be copied before their
        // Saldo was known.
        analyticBalances(hub(), lines, {}, {});
        fillAnalytic(hub(), a.moviment, a.movitot, lines);
        return a;
    }
    // The first condition is for the documents and the second for the register. Each carries its
    // own "where", so a caller can narrow it by appending another "and", as the raw-material test
    // does. An empty baixa means every company's stock.
    static MovementSelection selection(const QString& baixa = {})
    {
        return {u" where Data>='2026-03-01'"_s, u" where  estoque.TipoProduto<>'Patrimônio'"_s, baixa};
    }
};

TEST_F(ProductMovement, SuperSyntheticListsEachQualifyingLineUnsigned)
{
    fixture();
    // Each row reads Documento, Codigo, QtdeSaida, TotalVenda and NF. The purchase C1 stands in
    // QtdeSaida as a plain 5, without a sign. C1 also stays in the second case, which loses only
    // V2.
    struct Case {
        const char* name;
        QString baixa;
        QStringList rows;
    } cases[] = {
        {"every company",
         {},
         {u"V1|A1|2.0000|20.0000|CF1"_s, u"C1|a1|5.0000|30.0000|NF2"_s, u"V2|A1|1.0000|10.0000|"_s,
          u"O1|B2|1.0000|15.0000|"_s}},
        {"lowering LOJ's stock", u"LOJ"_s,
         {u"V1|A1|2.0000|20.0000|CF1"_s, u"C1|a1|5.0000|30.0000|NF2"_s, u"O1|B2|1.0000|15.0000|"_s}},
    };
    for (const Case& c : cases) {
        RunTables run(hub());
        const QString moviment = run.create(u"moviment"_s);
        const QString lines = takeMovementLines(hub(), run, selection(c.baixa), superSyntheticSources());
        ASSERT_FALSE(lines.isEmpty());
        fillSuperSynthetic(hub(), moviment, lines);
        // concat_ws leaves out a null together with its separator. The closing bar in the rows of
        // V2 and O1 therefore also proves that NF is an empty text there and not null.
        EXPECT_EQ(serverRows(u"select concat_ws('|',Documento,Codigo,QtdeSaida,TotalVenda,NF) x from %1 order by Recno"_s.arg(
                      moviment)),
                  c.rows)
            << c.name;
    }
}

TEST_F(ProductMovement, SyntheticSumsTickedKindsPerCodeAndBalancesAll)
{
    fixture();
    RunTables run(hub());
    const QString lines = takeMovementLines(hub(), run, selection(), syntheticSources());
    // Both products get a row whatever is ticked, because the rows come from all the lines taken.
    // A blank means the kind was not ticked; 0.0000 means it was ticked but did not move the
    // product. Saldo counts ticked kinds only: with sales and purchases, A1 has 5 - 3 = 2 and B2
    // has 0, its service order being left out.
    struct Case {
        const char* name;
        QStringList ticked;
        bool registerSaldo;
        QStringList rows;  // Codigo|Empresa|CodigoFornecedor|VN|CP|OS|Saldo
    } cases[] = {
        // Sources in their synthetic order: the service order first, then the sales;
        // "a1" and "A1" share a row named by the first line taken (the sale V1 of LOJ).
        {"sale and purchase ticked", {u"venda"_s, u"Compra"_s}, false,
         {u"B2|LOJ|F-LOJ|0.0000|0.0000||0.0000"_s, u"A1|LOJ|F-LOJ|3.0000|5.0000||2.0000"_s}},
        {"service orders only", {u"Ordem de Serviço"_s}, false,
         {u"B2|LOJ|F-LOJ|||1.0000|-1.0000"_s, u"A1|LOJ|F-LOJ|||0.0000|0.0000"_s}},
        {"register balance of the row's company", {u"venda"_s}, true,
         {u"B2|LOJ|F-LOJ|0.0000|||3.0000"_s, u"A1|LOJ|F-LOJ|3.0000|||40.0000"_s}},
    };
    for (const Case& c : cases) {
        // The lines are taken once and filled again for each case. Asking the run for the same
        // name must give an empty table, or the rows of the case before would still be there.
        const QString moviment = run.create(u"moviment"_s);
        fillSynthetic(hub(), moviment, lines, c.ticked);
        // Must follow the fill, since it replaces the Saldo of rows that already exist. The
        // balance is that of the company named in the row: A1 shows LOJ's 40, not the 47 of both
        // companies.
        if (c.registerSaldo)
            registerBalances(hub(), moviment);
        EXPECT_EQ(serverRows(u"select concat_ws('|',Codigo,Empresa,CodigoFornecedor,coalesce(VN,''),coalesce(CP,''),"
                             u"coalesce(OS,''),Saldo) x from %1 order by Recno"_s.arg(moviment)),
                  c.rows)
            << c.name;
    }
}

TEST_F(ProductMovement, SyntheticRunByKeysShowsTheTickedKindsBesideTheBalance)
{
    fixture();
    TMenuRelatorio centre(hub());
    runByKeys(centre, u"RdEstoqueSintetico"_s);
    ASSERT_TRUE(centre.lastGeneric);
    const QStringList captions = captionsOf(*centre.lastGeneric);
    // Slot 1 ("venda") stands next to the balance.
    EXPECT_EQ(captions, (QStringList{u"Código"_s, u"Produto"_s, u"Compra"_s, u"venda"_s, u"Total"_s}));
    // Two kind columns are shown, and each takes 48 off the full width: 581 - 96 = 485, here
    // converted from pixels to the report's unit.
    EXPECT_NEAR(centre.lastGeneric->columns[1].width, 485 * report::kPixel, 0.01);
    EXPECT_EQ(centre.lastGeneric->rowCount(), 1);  // the sale and purchase lines are all A1's
    // Quantity and value for each kind: the purchase C1 gives 5 and 30,00, and the sales V1 and V2
    // give 2 + 1 = 3 and 20 + 10 = 30,00.
    EXPECT_EQ(centre.lastGeneric->totals(), (QStringList{u"5,00"_s, u"30,00"_s, u"3,00"_s, u"30,00"_s}));
    saveFirstPage(*centre.lastGeneric, u"movimentacao-sintetica"_s);
    closePreviews();
}

// The printed "NF/Cupom" holds the coupon when the document has one, else
// its invoice; the purchase's quantity is printed as it stands, unsigned.
TEST_F(ProductMovement, SuperSyntheticRunByKeysPrintsTheCouponBeforeTheInvoice)
{
    fixture();
    TMenuRelatorio centre(hub());
    runByKeys(centre, u"RdSuperSintetico"_s);
    ASSERT_TRUE(centre.lastGeneric);
    const QStringList captions = captionsOf(*centre.lastGeneric);
    ASSERT_TRUE(captions.contains(u"NF/Cupom"_s)) << captions.join(u","_s).toStdString();
    EXPECT_EQ(centre.lastGeneric->rowCount(), 3);  // V1, C1, V2: the service order is not ticked
    const QStringList lines = centre.lastGeneric->text().split(u'\n');
    // Finds the printed line of a document by its number standing between spaces, so that V1 would
    // not match V10. With no match, or more than one, it returns an empty text, which makes the
    // check for the shown value fail.
    const auto lineOf = [&](const QString& documento) {
        const QStringList found = lines.filter(QRegularExpression(u"(^|\\s)"_s + documento + u"\\s"_s));
        return found.size() == 1 ? found.first() : QString();
    };
    // Each case names a text the document's line must hold and one it must not. For V1 the
    // unwanted text is its invoice, hidden by the coupon; for C1 it is "-5", the purchase quantity
    // with a sign.
    struct Case {
        const char* name;
        QString documento, shown, hidden;
    } cases[] = {
        {"coupon and invoice", u"V1"_s, u"CF1"_s, u"NF1"_s},
        {"invoice only", u"C1"_s, u"NF2"_s, u"-5"_s},
    };
    for (const Case& c : cases) {
        const QString line = lineOf(c.documento);
        EXPECT_TRUE(line.contains(c.shown)) << c.name << ": " << line.toStdString();
        EXPECT_FALSE(line.contains(c.hidden)) << c.name << ": " << line.toStdString();
    }
    closePreviews();
}

TEST_F(ProductMovement, AnalyticRunByKeysPrintsEachProductWithItsLines)
{
    fixture();
    TMenuRelatorio centre(hub());
    runByKeys(centre, u"RdEstoqueAnalitico"_s);
    ASSERT_TRUE(centre.lastGeneric);
    const QString text = centre.lastGeneric->text();
    EXPECT_TRUE(text.contains(u"A1"_s)) << text.toStdString();
    // NF2 belongs to C1, whose line is written with code "a1", so finding it shows that the line
    // was not lost through the case of its code.
    EXPECT_TRUE(text.contains(u"NF2"_s)) << text.toStdString();
    saveFirstPage(*centre.lastGeneric, u"movimentacao-analitica"_s);
    closePreviews();
}

TEST_F(ProductMovement, AnalyticListsLinesWithSharedDiscountsAndRunningBalances)
{
    // A header with its own date, client and total discount, which document() cannot set. It stays
    // in LOJ, so the lines added below must name LOJ too.
    const auto doc = [](const QString& numero, const QString& tipo, const QString& date, double discount) {
        ASSERT_TRUE(serverExec(u"insert into %1.venda (Numero,Empresa,tipo,Data,Cliente,DescontoTotal,NF,CupomFiscal) "
                               u"values (%2,'LOJ',%3,%4,'Cliente',%5,'','')"_s
                                   .arg(base(), db::quote(numero), db::quote(tipo), db::quote(date))
                                   .arg(discount)));
    };
    doc(u"D1"_s, u"1"_s, u"2026-03-05"_s, 10);  // 100,00 with 10,00 off over three lines
    line(u"vendadet"_s, u"D1"_s, u"LOJ"_s, u"A1"_s, u"1"_s, 2, 50);
    line(u"vendadet"_s, u"D1"_s, u"LOJ"_s, u"B2"_s, u"1"_s, 1, 30);
    line(u"vendadet"_s, u"D1"_s, u"LOJ"_s, u"A1"_s, u"1"_s, 1, 20);
    // Inserted after D1 but dated three days earlier. The running balance has to follow the dates:
    // 47 + 10 = 57 for C1 first, and only then D1's two exits, to 55 and 54.
    doc(u"C1"_s, u"2"_s, u"2026-03-02"_s, 0);
    line(u"vendadet"_s, u"C1"_s, u"LOJ"_s, u"A1"_s, u"2"_s, 10, 100);
    doc(u"X1"_s, u"C"_s, u"2026-03-06"_s, 0);  // a cancelled sale: listed, no quantities
    line(u"vendadet"_s, u"X1"_s, u"LOJ"_s, u"A1"_s, u"C"_s, 3, 60);

    // A line's discount is its share of the document's: 50 of 100 takes 5 of the 10, 30 takes 3
    // and 20 takes 2. The product case still expects 3 for B2, so the share is measured against
    // the whole document and not just the lines selected. X1 adds nothing to A1's totals: its 60
    // is missing from the 70 of exits.
    struct Case {
        const char* name;
        bool productMode;
        QString filtroDetalhe;
        QStringList lines;     // Documento|Codigo|QtdeEntrada|QtdeSaida|Desconto|Saldo, in date order
        QStringList products;  // Codigo|QtdeEntrada|ValorEntrada|QtdeSaida|ValorSaida|DescontoSaida|SaldoAntes
    } cases[] = {
        {"document mode", false, {},
         {u"C1|A1|10.0000||0.0000|57.0000"_s, u"D1|A1||2.0000|5.0000|55.0000"_s, u"D1|A1||1.0000|2.0000|54.0000"_s,
          u"X1|A1|||0.0000|54.0000"_s, u"D1|B2||1.0000|3.0000|2.0000"_s},
         {u"A1|10.0000|100.0000|3.0000|70.0000|7.0000|saldo 28/02/2026=47"_s,
          u"B2|0.0000|0.0000|1.0000|30.0000|3.0000|saldo 28/02/2026=3"_s}},
        {"product mode", true, u"(tipo in ('1','2')) and Codigo='B2'"_s,
         {u"D1|B2||1.0000|3.0000|2.0000"_s}, {u"B2|0.0000|0.0000|1.0000|30.0000|3.0000|saldo 28/02/2026=3"_s}},
    };
    for (const Case& c : cases) {
        RunTables run(hub());
        const QString moviment = run.create(u"moviment"_s), movitot = run.create(u"movitot"_s);
        AnalyticSelection sel;
        sel.movement = selection();
        sel.filtroDetalhe = c.filtroDetalhe;
        sel.productMode = c.productMode;
        const QString lines = takeAnalyticLines(hub(), run, sel);
        ASSERT_FALSE(lines.isEmpty());
        // With a start date, the opening balance is labelled with the day before it, hence
        // 28/02/2026 in the expected totals. The running balances continue from that figure
        // instead of from 0.
        analyticBalances(hub(), lines, QDate(2026, 3, 1), {});
        fillAnalytic(hub(), moviment, movitot, lines);
        QStringList rows = serverRows(u"select concat_ws('|',Documento,Codigo,coalesce(QtdeEntrada,''),coalesce(QtdeSaida,''),"
                                      u"round(Desconto,4),Saldo) x from %1"_s.arg(moviment));
        // The query has no "order by", so the server may return the rows in any order. Both sides
        // are sorted before comparing; the date order in the cases only helps the reader follow
        // the balances.
        QStringList expected = c.lines;
        rows.sort();
        expected.sort();
        EXPECT_EQ(rows, expected) << c.name;
        EXPECT_EQ(serverRows(u"select concat_ws('|',Codigo,QtdeEntrada,ValorEntrada,QtdeSaida,ValorSaida,DescontoSaida,"
                             u"SaldoAntes) x from %1 order by Codigo"_s.arg(movitot)),
                  c.products)
            << c.name;
        // The register keeps its balances.
        EXPECT_EQ(serverValue(u"select sum(Saldo) from %1.estoque"_s.arg(base())), u"50"_s);
    }
}

TEST_F(ProductMovement, GroupTotalsReceiptsAndExpensesUnderGroupOrSeller)
{
    // Both companies' rows of A1 get the group. The subgroup holds an apostrophe, doubled here for
    // SQL, so the test also covers a name that would break a statement built without quoting.
    ASSERT_TRUE(serverExec(u"update %1.estoque set Grupo='Bebidas',SubGrupo='D''Água' where Codigo='A1'"_s.arg(base())));
    ASSERT_TRUE(serverExec(u"update %1.estoque set Grupo='Limpeza',SubGrupo='Geral' where Codigo='B2'"_s.arg(base())));
    // Writes the line alone, with no document header behind it, so date and seller are set on the
    // line itself. The group report must find all it needs there and in the register.
    const auto sold = [](const QString& code, const QString& company, const QString& tipo, double total) {
        ASSERT_TRUE(serverExec(u"insert into %1.vendadet (Numero,Empresa,Codigo,tipo,Data,Total,Vendedor) values "
                               u"('1',%2,%3,%4,'2026-03-05',%5,'Ana')"_s.arg(base(), db::quote(company), db::quote(code),
                                                                            db::quote(tipo))
                                   .arg(total)));
    };
    sold(u"A1"_s, u"LOJ"_s, u"1"_s, 100);  // sale: receipts
    sold(u"A1"_s, u"LOJ"_s, u"7"_s, 5);    // customer return: less receipts
    sold(u"A1"_s, u"LOJ"_s, u"B"_s, 3);    // consignment given back: less receipts
    sold(u"A1"_s, u"FIL"_s, u"2"_s, 40);   // purchase: expenses
    sold(u"B2"_s, u"LOJ"_s, u"8"_s, 9);    // return to supplier: expenses only
    sold(u"Z9"_s, u"LOJ"_s, u"1"_s, 7);    // no register row: under its seller
    // ValorPrevisto holds the receipts and ValorReal the expenses. Bebidas receives 100 - 5 - 3 =
    // 92 and spends 40. Limpeza has only the 9 returned to the supplier, and its receipts stay
    // null, not 0. Z9 has no register row, so the seller's name serves as both group and subgroup.
    struct Case {
        const char* name;
        QString lines;
        QStringList groups, subgroups;
    } cases[] = {
        {"the period", u"Data>='2026-03-01'"_s,
         {u"Ana|7.0000|"_s, u"Bebidas|92.0000|40.0000"_s, u"Limpeza||9.0000"_s},
         {u"Ana|Ana|7.0000|"_s, u"Bebidas|D'Água|92.0000|40.0000"_s, u"Limpeza|Geral||9.0000"_s}},
        {"a period without lines", u"Data>='2027-01-01'"_s, {}, {}},
    };
    for (const Case& c : cases) {
        RunTables run(hub());
        // Both tables must exist before the fill, which is given only the run and finds them there
        // by these names.
        run.create(u"totpri"_s);
        run.create(u"custos"_s);
        fillGroupMovement(hub(), run, c.lines);
        EXPECT_EQ(serverRows(u"select concat_ws('|',CustoPrincipal,coalesce(ValorPrevisto,''),coalesce(ValorReal,'')) x "
                             u"from %1 order by CustoPrincipal"_s.arg(run.table(u"totpri"_s))),
                  c.groups)
            << c.name;
        // Ordering by the group alone is enough because each group here has a single subgroup; a
        // second one would need CustoSecundario in the order as well.
        EXPECT_EQ(serverRows(u"select concat_ws('|',CustoPrincipal,CustoSecundario,coalesce(ValorPrevisto,''),"
                             u"coalesce(ValorReal,'')) x from %1 order by CustoPrincipal"_s.arg(run.table(u"custos"_s))),
                  c.subgroups)
            << c.name;
    }
}

TEST_F(ProductMovement, GroupRunWithoutLinesPrintsThreeZeroTotals)
{
    TMenuRelatorio centre(hub());
    // The form lives on the stack. If closing it also deleted it, Qt would free memory it does not
    // own and the destructor would run twice.
    centre.setAttribute(Qt::WA_DeleteOnClose, false);
    // The stock tab has to be in front and the title chosen before the click handler is called,
    // since the handler takes no arguments and can only go by the form's state.
    centre.findChild<QTabWidget*>(u"Rel"_s)->setCurrentWidget(centre.stockTab());
    auto* titles = centre.findChild<QListWidget*>(u"TipoRelatorioEstoque"_s);
    titles->setCurrentItem(titles->findItems(u"Movimentação por Grupo"_s, Qt::MatchExactly).first());
    centre.SigaRelatorioClick();
    ASSERT_TRUE(centre.lastGeneric);
    const QString text = centre.lastGeneric->text();
    // No documents are inserted in this test, so each of the three totals must still be printed,
    // as zero, and not left out.
    EXPECT_EQ(text.count(u"R$ 0,00"_s), 3) << text.toStdString();
    saveFirstPage(*centre.lastGeneric, u"movimentacao-grupo"_s);
    closePreviews();
}

// The products' lines read in one pass are the lines each product's own
// read gives, in the same order; codes differing in case are one product.
TEST_F(ProductMovement, AnalyticReadsAllProductsLinesInOnePass)
{
    fixture();
    RunTables run(hub());
    AnalyticSelection sel;
    sel.movement = selection();
    const QString moviment = analytic(run, sel).moviment;
    TRelArquivos data(hub(), run);
    data.title = u"Movimentação de Produtos"_s;
    data.analytic = true;
    // Flattens each product to its code and documents, such as "A1:V1,C1,V2", so one comparison
    // covers the grouping and the order of the lines together.
    const auto documents = [](const std::vector<FormGroup>& products) {
        QStringList out;
        for (const FormGroup& p : products) {
            QStringList docs;
            for (const FormRow& d : p.details)
                docs << d.text(u"Documento"_s);
            out << p.master.text(u"Codigo"_s) + u":"_s + docs.join(u","_s);
        }
        return out;
    };
    for (const QString& ordering : {u"Data"_s, u"Código"_s}) {
        // The ordering has to be set before open(), and both readings are then made from the same
        // opened data.
        data.ordering = ordering;
        ASSERT_TRUE(data.open(u"MoviTot"_s));
        const QStringList oneByOne = documents(groupsOf(data, u"MoviTot"_s, u"Moviment"_s));
        EXPECT_EQ(documents(analyticProducts(data, hub().ZivaraRede, moviment)), oneByOne) << ordering.toStdString();
        // Comparing the two readings with each other would also pass if both went wrong in the
        // same way, so the result is pinned here too. C1's "a1" line must appear under A1.
        EXPECT_EQ(oneByOne, (QStringList{u"A1:V1,C1,V2"_s, u"B2:O1"_s})) << ordering.toStdString();
    }
    // Creating moviment again empties it, which is why this check comes last. The products
    // themselves come from the totals, so they must still be listed, only without lines.
    EXPECT_TRUE(analyticProducts(data, hub().ZivaraRede, run.create(u"moviment"_s)).front().details.empty());
}

// The analytic form: each product's opening balance, each line's running
// balance, the values less their side's discounts, and the closing balance
// only when a product was chosen.
TEST(AnalyticForm, OpeningRunningAndClosingBalances)
{
    // Values are given as the database would return them, with ISO dates and decimal points. The
    // form has to turn them into 02/03/26 and 54,5.
    const std::vector<FormGroup> products = {
        {FormRow{{u"Codigo"_s, u"A1"_s}, {u"SaldoAntes"_s, u"saldo 28/02/2026=47"_s}, {u"QtdeEntrada"_s, u"10"_s},
                 {u"ValorEntrada"_s, u"100"_s}, {u"QtdeSaida"_s, u"3"_s}, {u"ValorSaida"_s, u"70"_s},
                 {u"DescontoSaida"_s, u"7"_s}, {u"Peso"_s, u"1.5"_s}},
         {FormRow{{u"Data"_s, u"2026-03-02"_s}, {u"Documento"_s, u"C1"_s}, {u"QtdeEntrada"_s, u"10"_s}, {u"Saldo"_s, u"57"_s}},
          FormRow{{u"Data"_s, u"2026-03-05"_s}, {u"Documento"_s, u"D1"_s}, {u"QtdeSaida"_s, u"2.5"_s},
                  {u"Saldo"_s, u"54.5"_s}}}}};
    // Gives null both when the line is missing and when it lacks the field, so the ASSERT before
    // use covers either case. The pointer leads into the form's own data and is good only while
    // that form exists.
    const auto field = [](const FormLine* line, const QString& name) -> const report::BandField* {
        if (line)
            for (const report::BandField& f : line->fields)
                if (f.name == name)
                    return &f;
        return nullptr;
    };
    for (const ClosingBalance& closing : {ClosingBalance{}, ClosingBalance{u"Saldo em 31/03/2026 = "_s, u"54,5"_s}}) {
        const LineForm f = movimentacaoAnalitica(products, false, closing);
        EXPECT_TRUE(f.lineWith(u"saldo 28/02/2026=47"_s));
        const report::BandField* first = field(f.lineWith(u"C1"_s), u"Saldo"_s);
        const report::BandField* second = field(f.lineWith(u"D1"_s), u"Saldo"_s);
        ASSERT_TRUE(first && second);
        EXPECT_EQ(first->text, u"57"_s);
        EXPECT_EQ(second->text, u"54,5"_s);
        EXPECT_TRUE(f.lineWith(u"02/03/26"_s));
        EXPECT_TRUE(f.lineWith(u"63,00"_s)) << "exits less their discount";
        EXPECT_TRUE(f.lineWith(u"7,00"_s)) << "the exits' discount";
        const report::BandField* saldoEm = field(&f.summary, u"QrSaldoEm"_s);
        const report::BandField* saldoAtual = field(&f.summary, u"QrSaldoAtual"_s);
        ASSERT_TRUE(saldoEm && saldoAtual);
        // The two closing fields exist in the summary in both cases; without a chosen product they
        // are hidden, not removed. That is why their presence is asserted first and their
        // visibility compared afterwards.
        EXPECT_EQ(saldoEm->visible, !closing.caption.isEmpty());
        EXPECT_EQ(saldoAtual->visible, !closing.caption.isEmpty());
        EXPECT_EQ(saldoAtual->text, closing.balance);
    }
}

// With "Ordem de Produção" ticked, the chosen code's raw-material use goes
// out, with its order's counterpart: that of the production orders whose
// lines were taken, or, when no production line passed, that of every order
// the document condition selects. A raw material is its order's by number
// and company: FIL's order P1 is not LOJ's.
TEST_F(ProductMovement, AnalyticRawMaterialsOfTheChosenCode)
{
    ASSERT_TRUE(serverExec(u"insert into %1.producao (Numero,Empresa,tipo,Data,Cliente,NF,CupomFiscal) values "
                           u"('P1','LOJ','Z','2026-03-10','Fabrica','',''),('P9','LOJ','Z','2026-02-10','Fabrica','',''),"
                           u"('P1','FIL','Z','2026-03-10','Filial','','')"_s.arg(base())));
    // Only LOJ's P1 gets a production line; P9 and FIL's P1 have nothing but raw material. The
    // completion date set next makes this line count as an entry of 4.
    line(u"produtos"_s, u"P1"_s, u"LOJ"_s, u"A1"_s, u"Z"_s, 4, 40);
    ASSERT_TRUE(serverExec(u"update %1.produtos set DataConclusao='2026-03-11'"_s.arg(base())));
    // The quantities 1.5, 2 and 7 differ so that each material can be traced to its order. All
    // three are dated 10 March, P9's included, so P9 can be left out only through the February
    // date of its order.
    for (auto [numero, empresa, qty] : {std::tuple{"P1", "LOJ", 1.5}, {"P9", "LOJ", 2.0}, {"P1", "FIL", 7.0}})
        ASSERT_TRUE(serverExec(u"insert into %1.matprima (Numero,Empresa,Codigo,Descricao,Unidade,Qtde,Total,PrecoVenda,Data) "
                               u"values ('%2','%3','A1','Chapa','UN',%4,6,4,'2026-03-10')"_s
                                   .arg(base(), QLatin1String(numero), QLatin1String(empresa))
                                   .arg(qty)));
    // In the first case P1 of LOJ is taken, so only its 1.5 goes out. In the others "tipo='1'"
    // rejects the production line and the document condition decides: both March orders, then just
    // LOJ's once the company is added.
    struct Case {
        const char* name;
        QString filtroDetalhe;
        QString whereMovimento;
        QStringList rows;  // Documento|QtdeEntrada|QtdeSaida|counterpart|PrecoVenda
    } cases[] = {
        {"the orders taken", u"Codigo='A1'"_s, selection().whereMovimento,
         {u"P1|4.0000||Fabrica|1.0000"_s, u"P1||1.5000|Fabrica|4.0000"_s}},
        // P9 is an order of February.
        {"no production line passed", u"Codigo='A1' and tipo='1'"_s, selection().whereMovimento,
         {u"P1||1.5000|Fabrica|4.0000"_s, u"P1||7.0000|Filial|4.0000"_s}},
        {"no production line passed, one company", u"Codigo='A1' and tipo='1'"_s,
         selection().whereMovimento + u" and (Empresa='LOJ')"_s, {u"P1||1.5000|Fabrica|4.0000"_s}},
    };
    for (const Case& c : cases) {
        RunTables run(hub());
        AnalyticSelection sel;
        sel.movement = selection();
        sel.movement.whereMovimento = c.whereMovimento;
        sel.filtroDetalhe = c.filtroDetalhe;
        sel.productMode = true;
        sel.rawMaterialCode = u"A1"_s;
        const QString moviment = analytic(run, sel).moviment;
        // The counterpart is the client of the order, "Fabrica" or "Filial", and not the "F-LOJ"
        // stored on the line. The price is read from whichever of the two columns is filled: 1
        // from the production line, 4 from the material.
        EXPECT_EQ(serverRows(u"select concat_ws('|',Documento,coalesce(QtdeEntrada,''),coalesce(QtdeSaida,''),"
                             u"coalesce(CodigoFornecedor,''),coalesce(PrecoVenda,PrecoCompra)) x from %1 order by Recno"_s
                                 .arg(moviment)),
                  c.rows)
            << c.name;
    }
}

// Each line moves the running balance the way its kind moves the register:
// a supplier order moves nothing, a consumption goes out, a production order
// comes in once produced.
TEST_F(ProductMovement, AnalyticRunningBalanceMovesAsTheRegisterDoes)
{
    for (auto [numero, tipo, qty] : {std::tuple{"C1", "2", 10.0}, {"PF1", "9", 5.0}, {"US1", "U", 2.0}, {"V1", "1", 3.0}}) {
        document(u"venda"_s, QLatin1String(numero), u"LOJ"_s, QLatin1String(tipo), {}, {});
        line(u"vendadet"_s, QLatin1String(numero), u"LOJ"_s, u"A1"_s, QLatin1String(tipo), qty, qty);
    }
    // The completion date goes into the statement as it stands, so that null stays an SQL null;
    // the real date therefore brings its own quotes. OP1 is left unfinished and OP2 is finished.
    for (auto [numero, qty, done] : {std::tuple{"OP1", 4.0, "null"}, {"OP2", 1.0, "'2026-03-11'"}}) {
        document(u"producao"_s, QLatin1String(numero), u"LOJ"_s, u"Z"_s, {}, {});
        line(u"produtos"_s, QLatin1String(numero), u"LOJ"_s, u"A1"_s, u"Z"_s, qty, qty);
        ASSERT_TRUE(serverExec(u"update %1.produtos set DataConclusao=%2 where Numero='%3'"_s.arg(
            base(), QLatin1String(done), QLatin1String(numero))));
    }
    RunTables run(hub());
    AnalyticSelection sel;
    sel.movement = selection();
    // The names are bound by position, so they must keep the order of the fields in Analytic.
    const auto [moviment, movitot] = analytic(run, sel);
    // With no start date the balance begins at 0, whatever the register holds: 10 in, 10 after the
    // supplier order, 8 after the consumption, 5 after the sale, still 5 with OP1 unfinished, and
    // 6 once OP2 adds its 1.
    EXPECT_EQ(serverRows(u"select concat_ws('|',Documento,coalesce(QtdeEntrada,''),coalesce(QtdeSaida,''),Saldo) x from %1 "
                         u"order by Recno"_s.arg(moviment)),
              (QStringList{u"C1|10.0000||10.0000"_s, u"PF1|||10.0000"_s, u"US1||2.0000|8.0000"_s, u"V1||3.0000|5.0000"_s,
                           u"OP1|||5.0000"_s, u"OP2|1.0000||6.0000"_s}));
    // The totals follow the same rule as the balance: 10 + 1 in and 2 + 3 out. The 5 of the
    // supplier order and the 4 of the unfinished production order are in neither.
    EXPECT_EQ(serverRows(u"select concat_ws('|',Codigo,QtdeEntrada,QtdeSaida) x from %1"_s.arg(movitot)),
              QStringList{u"A1|11.0000|5.0000"_s});
}
