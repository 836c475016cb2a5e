// The price-calculation tab: the figures of the cost and price routines,
// the panel as a user picks items, and the runs on a real register.
#include "boxanswers.h"
#include "fixtures.h"
#include "hubtest.h"
#include "statementlog.h"
#include "data/genericodb.h"
#include "reports/centre/menurelatorio.h"
#include "reports/prices/precoscalc.h"
#include "reports/prices/precostab.h"
#include "shell/cfg.h"
#include "platform/db/query.h"
#include "shell/hub/context.h"
#include "shell/hub/prices.h"
#include "shell/hub/schemaengine.h"
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace testing_support;
using namespace Qt::StringLiterals;
using namespace reports::internal;

namespace {

// ------------------------------------------------------------ the figures

TEST(PriceFigures, CentsAreCutNeverRounded)
{
    // A rounding cut would turn 21.99 into 22.0 at one decimal, so 21.9 shows that digits are
    // dropped. The 0.99 case guards the floor: cut to whole it would become 0, so values of 1 or
    // less keep their decimals.
    struct Case {
        double value;
        CentsCut cut;
        double expected;
    } cases[] = {
        {21.989, CentsCut::Keep, 21.989}, {21.989, CentsCut::Whole, 21},  {21.989, CentsCut::OneDecimal, 21.9},
        {21.99, CentsCut::OneDecimal, 21.9}, {0.99, CentsCut::Whole, 0.99}, {1.0, CentsCut::OneDecimal, 1.0},
        {30.0, CentsCut::Whole, 30},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(cutCents(c.value, c.cut), c.expected) << c.value;
}

// Builds a product row from column and value pairs. A column not listed is absent from the map,
// which is how the tests below stand for a product that has no cost.
PriceRow row(std::initializer_list<std::pair<const char*, double>> values)
{
    PriceRow r;
    for (const auto& [k, v] : values)
        r.values.insert(QString::fromLatin1(k), v);
    return r;
}

TEST(PriceFigures, EachKindWritesItsColumn)
{
    PriceParams general;
    general.percent = 10;
    general.columns.venda = true;
    // value(0) on an empty list gives an empty name and 0, so a routine that writes nothing fails
    // the comparison instead of stopping the run.
    auto first = [](const QList<QPair<QString, double>>& out) { return out.value(0); };
    // 19.99 + 10 % is 21.989. Even with no cut chosen the result is held to two decimals, 21.98;
    // the two cuts that follow bring the same figure to 21 and 21.9.
    EXPECT_EQ(first(computePrices(general, row({{"PRECOVENDA", 19.99}}))), qMakePair(u"PRECOVENDA"_s, 21.98));
    general.cut = CentsCut::Whole;
    EXPECT_DOUBLE_EQ(first(computePrices(general, row({{"PRECOVENDA", 19.99}}))).second, 21);
    general.cut = CentsCut::OneDecimal;
    // The row below works out 0.85 + 10 % = 0.935 with this one-decimal cut still set: it gives
    // 0.93 and not 0.9.
    EXPECT_DOUBLE_EQ(first(computePrices(general, row({{"PRECOVENDA", 19.99}}))).second, 21.9);
    // At 1 or less the decimals stay.
    EXPECT_DOUBLE_EQ(first(computePrices(general, row({{"PRECOVENDA", 0.85}}))).second, 0.93);

    // The margin is replaced by the percentage; the price kinds left
    // unticked are not written.
    PriceParams margin;
    margin.percent = 35;
    margin.columns.lucro = true;
    const auto out = computePrices(margin, row({{"MARGEMLUCRO", 12}, {"PRECOVENDA", 50}}));
    ASSERT_EQ(out.size(), 1);
    EXPECT_EQ(out[0], qMakePair(u"MARGEMLUCRO"_s, 35.0));

    // Resale reads the sale price but writes its own column, and a negative percentage lowers: 50
    // − 10 % = 45.
    PriceParams resale;
    resale.kind = PriceKind::Resale;
    resale.percent = -10;
    EXPECT_EQ(first(computePrices(resale, row({{"PRECOVENDA", 50}}))), qMakePair(u"PRECOREVENDA"_s, 45.0));

    PriceParams cost;
    cost.kind = PriceKind::SaleFromCost;
    cost.usarIpi = true;
    const PriceRow r = row({{"PRECOCUSTO", 100}, {"IPI", 10}, {"MARGEMLUCRO", 20}, {"VALORADICIONAL", 5}});
    // IPI goes on the cost before the margin, and the additional value comes last: 100 + 10 % =
    // 110, + 20 % = 132, + 5 = 137. Taking both percentages on the bare cost would give 135.
    EXPECT_DOUBLE_EQ(first(computePrices(cost, r)).second, 137);
    cost.usarIpi = false;
    // The row still carries its IPI of 10, but with the option off it is ignored: 100 + 20 % + 5 =
    // 125.
    EXPECT_DOUBLE_EQ(first(computePrices(cost, r)).second, 125);

    PriceParams average;
    average.kind = PriceKind::SaleFromAverage;
    EXPECT_DOUBLE_EQ(first(computePrices(average, row({{"CUSTOMEDIO", 10}, {"MARGEMLUCRO", 50}}))).second, 15);

    // A product without the cost its sale price is worked from keeps its
    // sale price: nothing is written for it.
    for (const PriceKind kind : {PriceKind::SaleFromAverage, PriceKind::SaleFromPurchase, PriceKind::SaleFromCost}) {
        PriceParams none;
        none.kind = kind;
        // The margin and the additional value are there on purpose: worked from a cost of 0 they
        // would give a sale price of 2, which would overwrite the 19.90.
        EXPECT_TRUE(computePrices(none, row({{"PRECOVENDA", 19.9}, {"MARGEMLUCRO", 50}, {"VALORADICIONAL", 2}})).isEmpty())
            << int(kind);
    }
}

TEST(PriceFigures, PricesWorkedFromAnotherAreCutToTheirDecimalsWhole)
{
    // As shown: 19,99 + 10 % is 21,98, never 21,989 stored.
    const struct {
        // No cut is set in these cases, so the two decimals come from the routine itself. The last
        // case shows that only the end result is cut: 10.555 + 10 % + 0.004 = 11.6145, thus 11.61,
        // while cutting the cost to 10.55 first would end at 11.60.
        PriceKind kind;
        double percent;
        PriceRow row;
        double price;
    } cases[] = {{PriceKind::Resale, 10, row({{"PRECOVENDA", 19.99}}), 21.98},
                 {PriceKind::Promotion, 10, row({{"PRECOVENDA", 19.99}}), 21.98},
                 {PriceKind::PromotionResale, 10, row({{"PRECOVENDA", 19.99}}), 21.98},
                 {PriceKind::SaleFromCost, 0, row({{"PRECOCUSTO", 10.555}, {"MARGEMLUCRO", 10}, {"VALORADICIONAL", 0.004}}), 11.61}};
    for (const auto& c : cases) {
        PriceParams p;
        p.kind = c.kind;
        p.percent = c.percent;
        const auto out = computePrices(p, c.row);
        ASSERT_EQ(out.size(), 1) << int(c.kind);
        EXPECT_DOUBLE_EQ(out[0].second, c.price) << int(c.kind);
    }
}

TEST(PriceFigures, SelectionTextsAreQuoted)
{
    // The apostrophe has to be escaped or it would end the SQL text early.
    PriceSelection s;
    s.grupo = u"D'ÁGUA"_s;
    s.extra1 = u"X"_s;
    // The same selection gives different conditions by kind: the extra field narrows Resale but is
    // left out for SaleFromAverage. An empty selection gives no Where at all, which means every
    // product.
    EXPECT_EQ(priceCondition(PriceKind::SaleFromAverage, s), u" Where Grupo='D\\'ÁGUA'"_s);
    EXPECT_EQ(priceCondition(PriceKind::Resale, s), u" Where Grupo='D\\'ÁGUA' and EstoqueExtra1='X'"_s);
    EXPECT_EQ(priceCondition(PriceKind::Resale, {}), QString());
}

// The total is not worked out from quantity and price: it stays 0 unless passed, so tests of the
// kinds that weigh by line total must give it.
CostLine line(const char* code, double qtde, double price, double total = 0)
{
    CostLine l;
    l.codigo = QString::fromLatin1(code);
    l.qtde = qtde;
    l.precovenda = price;
    l.total = total;
    return l;
}

// The company is fixed to LOJA because result() looks the cost up under that company and the
// product code.
CostDocument doc(QList<CostLine> lines, double frete = 0, double desconto = 0)
{
    CostDocument d;
    d.empresa = u"LOJA"_s;
    d.frete = frete;
    d.descontoTotal = desconto;
    d.lines = lines;
    return d;
}

// −1 stands for a product with no result, so a missing entry cannot be mistaken for a cost of 0.
double result(const CostAccumulator& a, const char* code = "A")
{
    return a.results().value({u"LOJA"_s, QString::fromLatin1(code)}, -1);
}

TEST(CostFigures, RoutinesGatherPerProduct)
{
    // The plain average counts purchases, not units; a free line is left out.
    CostAccumulator average(CostKind::Average);
    average.add(doc({line("A", 1, 10)}));
    average.add(doc({line("A", 5, 20), line("A", 2, 0)}));
    // Two priced purchases: (10 + 20) / 2 = 15. Weighing by units would give 110 / 6, about 18.33,
    // and counting the free line as a purchase would give 10.
    EXPECT_DOUBLE_EQ(result(average), 15);

    CostAccumulator total(CostKind::Total);
    total.add(doc({line("A", 1, 10, 10)}));
    total.add(doc({line("A", 3, 20, 60)}));
    // This kind does weigh by quantity: (10 + 60) / (1 + 3) = 17.5, where the plain average of the
    // same purchases would be 15.
    EXPECT_DOUBLE_EQ(result(total), 17.5);

    CostAccumulator normal(CostKind::TotalNormal);
    CostLine taxed = line("A", 1, 100, 100);
    taxed.icms = 18;
    taxed.ipi = 10;
    normal.add(doc({taxed}));
    // ICMS comes off the cost and IPI goes on it: 100 − 18 + 10 = 92.
    EXPECT_DOUBLE_EQ(result(normal), 92);

    // Freight 30 over lines of 10 and 20: shares of 10 and 20.
    CostAccumulator freight(CostKind::Average);
    freight.add(doc({line("A", 1, 10), line("B", 1, 20)}, 30));
    // Freight is shared by the value of the lines, so each cost doubles here: 10 + 10 and 20 + 20.
    // An even split would give 25 and 35.
    EXPECT_DOUBLE_EQ(result(freight, "A"), 20);
    EXPECT_DOUBLE_EQ(result(freight, "B"), 40);

    // The latest purchase sets the cost price.
    CostAccumulator latest(CostKind::CostPrice);
    // The documents carry no date, so the order of the add() calls alone decides which is the
    // latest. Whoever feeds the accumulator must go from oldest to newest.
    latest.add(doc({line("A", 1, 10)}));
    latest.add(doc({line("A", 1, 12)}));
    EXPECT_DOUBLE_EQ(result(latest), 12);
}

TEST(CostFigures, SharesAndTaxesCountForEveryUnitAndUnpricedEntriesAreLeftOut)
{
    // 10 units at 10,00, IPI 10 %, freight 30: (100 + 30 + 10) / 10.
    CostLine taxed = line("A", 10, 10, 100);
    taxed.ipi = 10;
    // Two units with no price. If they were counted, the cost of 14 would fall to 140 / 12, about
    // 11.67.
    CostLine entry = line("A", 2, 0, 0);
    const struct {
        CostKind kind;
        // The last case takes the ICMS off as well: (100 + 30 + 10 − 18) / 10 = 12.2.
        double icms, cost;
    } cases[] = {{CostKind::Total, 0, 14}, {CostKind::TotalNormal, 0, 14}, {CostKind::TotalNormal, 18, 12.2}};
    for (const auto& c : cases) {
        CostLine l = taxed;
        l.icms = c.icms;
        CostAccumulator a(c.kind);
        a.add(doc({l}, 30));
        // An internal entry with no price is no purchase at 0.
        a.add(doc({entry}));
        EXPECT_NEAR(result(a), c.cost, 1e-9) << int(c.kind) << ' ' << c.icms;
    }
    // Nor does it set the cost price.
    CostAccumulator latest(CostKind::CostPrice);
    latest.add(doc({line("A", 1, 10)}));
    latest.add(doc({entry}));
    EXPECT_DOUBLE_EQ(result(latest), 10);
}

TEST(CostFigures, DiscountLowersAndNoQuantityKeepsTheCost)
{
    // A document discount of 10 over one line of 100 lands at 90.
    CostAccumulator total(CostKind::Total);
    // The 0 is the freight and the 10 the discount, which is spread over the lines as freight is
    // but with the opposite sign.
    total.add(doc({line("A", 1, 100, 100)}, 0, 10));
    EXPECT_DOUBLE_EQ(result(total), 90);

    CostAccumulator none(CostKind::Total);
    none.add(doc({line("A", 0, 10, 0)}));
    // With no units there is nothing to divide by, so the product must be missing from the results
    // and not present with 0: a missing entry leaves the stored cost as it is.
    EXPECT_FALSE(none.results().contains({u"LOJA"_s, u"A"_s}));
}

// ------------------------------------------------------------ the tab

class PriceTabTest : public HubTest {
protected:
    static void SetUpTestSuite()
    {
        // The hub and its tables are made once and shared by all tests of the suite, so whatever a
        // test changes in the hub lasts into the next one unless it is put back.
        createHub(u"precos"_s);
        for (const char* t : {"grupo", "subgrupo", "formapag", "empresa", "cliente", "fornec", "vendedor", "estoque",
                              "venda", "vendadet", "movihst", "dethst"})
            hub().schema().RebuildTable(QString::fromLatin1(t), false);
    }
    void SetUp() override
    {
        shell::cfg::set(hub().settings, shell::cfg::IpLocal, u"10.0.0.6"_s);
        // This name opens each message the tests compare, as in "ANA, Cálculo ...".
        shell::cfg::set(hub().settings, shell::cfg::ApelidoUsuario, u"ANA"_s);
        hub().ListaDireitos = {u"relatoriocalculoprecover"_s};
        // Only the product and document tables are emptied for each test. The four products
        // inserted next are then the whole register, and the counts in the expected messages rest
        // on that.
        for (const char* t : {"estoque", "venda", "vendadet", "movihst", "dethst"})
            ASSERT_TRUE(serverExec(u"delete from %1.%2"_s.arg(base(), QString::fromLatin1(t))));
        ASSERT_TRUE(serverExec(u"insert into %1.estoque (Codigo,Empresa,Grupo,PRECOVENDA,PRECOCOMPRA,MARGEMLUCRO) values "
                               "('1','LOJA','BEBIDA',19.99,8,30),('2','LOJA','BEBIDA',50,20,30),"
                               "('3','LOJA','BEBIDA',0.5,0.2,30),('4','LOJA','DOCE',10,5,30)"_s.arg(base())));
        centre_ = new TMenuRelatorio(hub());
        // TearDown deletes the window; if closing it deleted it too, it would be freed twice.
        centre_->setAttribute(Qt::WA_DeleteOnClose, false);
        centre_->show();
        centre_->activateWindow();
        // Focus and typed keys depend on an active window, so the tests wait for it before
        // touching a field.
        ASSERT_TRUE(QTest::qWaitForWindowActive(centre_));
        tab_ = centre_->findChild<PriceTab*>();
        ASSERT_TRUE(tab_);
    }
    // Also runs when SetUp stopped early; centre_ is then still null, and deleting null does
    // nothing. The tab is a child of the window and goes with it.
    void TearDown() override { delete centre_; }

    // Finds a widget of the window by its object name and type, on whichever tab it sits; the
    // result is null if the name or the type does not match.
    template <class T>
    T* c(const QString& name) const { return centre_->findChild<T*>(name); }
    void choose(int item)
    {
        // List rows are not widgets, so the click goes to the viewport at the middle of the row.
        // The row number is also the index into priceItems(), which the check after the click
        // confirms.
        auto* list = c<QListWidget>(u"TipoRelatorioEspecial"_s);
        QListWidgetItem* it = list->item(item);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(it).center());
        ASSERT_EQ(tab_->selectedItem(), priceItems()[item]);
    }
    void type(const QString& field, const QString& text)
    {
        // Selecting all first makes the typed text replace the old one. Real key presses are sent
        // so that the field's own handling of keys takes part, which setText would bypass.
        auto* e = c<QLineEdit>(field);
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, text);
    }
    QString shown() const
    {
        // Gives one sign per widget in the order of the list below, + for visible and - for
        // hidden: "+------" means that the period alone shows. isVisibleTo asks about the state
        // relative to the window, so it does not matter whether the window itself is on screen.
        QStringList on;
        for (const char* n : {"PeriodoPreco", "SelecaoPreco", "GrupoPreco", "Arredondamento", "GrPrecos",
                              "AjusteVenda", "CkUsarIpi"})
            on << (c<QWidget>(QString::fromLatin1(n))->isVisibleTo(centre_) ? u"+"_s : u"-"_s);
        return on.join(QString());
    }
    void tick(const QString& box)
    {
        // Space toggles the box, so a second call on the same box unticks it.
        c<QCheckBox>(box)->setFocus();
        QTest::keyClick(c<QCheckBox>(box), Qt::Key_Space);
    }
    // A run answers through message boxes, so every caller sets up its BoxAnswers beforehand, with
    // the answers in the order in which the boxes open.
    void run() { QTest::mouseClick(c<QPushButton>(u"SigaRelatorio"_s), Qt::LeftButton); }
    // Two purchases of product 1: number 10 of January in the history (one
    // at 10,00) and number 11 of March in the active documents (three at
    // 20,00).
    static void purchases()
    {
        // Headers and lines are tied by company and number, and Tipo '2' marks a purchase. The two
        // purchases lie in different pairs of tables, so a cost of 17.5 can only come from reading
        // both.
        ASSERT_TRUE(serverExec(u"insert into %1.movihst (Empresa,Numero,Data,Tipo,FRETE,DESCONTOTOTAL) values "
                               "('LOJA','10','2026-01-05','2',0,0)"_s.arg(base())));
        ASSERT_TRUE(serverExec(u"insert into %1.venda (Empresa,Numero,Data,Tipo,FRETE,DESCONTOTOTAL) values "
                               "('LOJA','11','2026-03-05','2',0,0)"_s.arg(base())));
        ASSERT_TRUE(serverExec(u"insert into %1.dethst (Empresa,Numero,CODIGO,QTDE,PRECOVENDA,TOTAL) values "
                               "('LOJA','10','1',1,10,10)"_s.arg(base())));
        ASSERT_TRUE(serverExec(u"insert into %1.vendadet (Empresa,Numero,CODIGO,QTDE,PRECOVENDA,TOTAL) values "
                               "('LOJA','11','1',3,20,60)"_s.arg(base())));
    }
    double price(const char* code, const char* column = "PRECOVENDA")
    {
        return serverValue(u"select %1 from %2.estoque where Codigo='%3'"_s.arg(QString::fromLatin1(column), base(),
                                                                                 QString::fromLatin1(code)))
            .replace(u',', u'.')
            .toDouble();
    }

    TMenuRelatorio* centre_ = nullptr;
    PriceTab* tab_ = nullptr;
};

TEST_F(PriceTabTest, PanelFollowsTheItem)
{
    ASSERT_EQ(centre_->findChild<QTabWidget*>(u"Rel"_s)->currentWidget(), tab_);
    EXPECT_EQ(shown(), u"++++++-"_s);  // nothing chosen: all but "Usar IPI"
    choose(0);
    EXPECT_EQ(shown(), u"+++-++-"_s);
    choose(2);
    // The average cost is worked from purchases, so only the period is left to choose.
    EXPECT_EQ(shown(), u"+------"_s);

    // Another item empties group and supplier and keeps company, dates and
    // percentage; item 8 always comes up with "Usar IPI" ticked.
    choose(5);
    EXPECT_EQ(shown(), u"-++++--"_s);
    // SetUp puts no rows into the group table, so the entry is added by hand to have something to
    // select.
    c<QComboBox>(u"GrupoPreco"_s)->addItem(u"BEBIDA"_s);
    c<QComboBox>(u"GrupoPreco"_s)->setCurrentIndex(0);
    type(u"FornecedorPreco"_s, u"ACME"_s);
    type(u"PercentualVenda"_s, u"5"_s);
    type(u"InicioPreco"_s, u"01012026"_s);
    // Unticked beforehand, so that the tick found after choosing item 8 can only come from
    // choosing it.
    c<QCheckBox>(u"CkUsarIpi"_s)->setChecked(false);
    choose(7);
    EXPECT_EQ(shown(), u"-++++-+"_s);
    EXPECT_TRUE(c<QCheckBox>(u"CkUsarIpi"_s)->isChecked());
    EXPECT_EQ(c<QComboBox>(u"GrupoPreco"_s)->currentText(), QString());
    EXPECT_EQ(c<QLineEdit>(u"FornecedorPreco"_s)->text(), QString());
    // The field was left when the date field took the focus, and leaving it rewrote "5" with two
    // decimals.
    EXPECT_EQ(c<QLineEdit>(u"PercentualVenda"_s)->text(), u"5,00"_s);
    EXPECT_EQ(c<QLineEdit>(u"InicioPreco"_s)->text(), u"01/01/2026"_s);

    // Text that is not a number leaves "0,00".
    type(u"PercentualVenda"_s, u"abc"_s);
    QTest::keyClick(c<QLineEdit>(u"PercentualVenda"_s), Qt::Key_Tab);
    EXPECT_EQ(c<QLineEdit>(u"PercentualVenda"_s)->text(), u"0,00"_s);
}

TEST_F(PriceTabTest, GeneralAdjustmentAsksAndWritesTheTickedPrices)
{
    choose(0);
    {
        // With no price ticked the run stops at this request, before any confirmation.
        BoxAnswers boxes{"OK"};
        run();
        ASSERT_EQ(boxes.texts.value(0), u"ANA, Defina qual o tipo de Preço que deseja ajustar (Compra, Venda, Custo ...)"_s);
    }
    tick(u"AjusteVenda"_s);
    type(u"PercentualVenda"_s, u"10"_s);
    QTest::keyClick(c<QLineEdit>(u"PercentualVenda"_s), Qt::Key_Tab);
    {
        BoxAnswers boxes{"NAO"};
        run();
        // Refusing the confirmation ends the run: no second box opens and nothing is written.
        EXPECT_EQ(boxes.texts.size(), 1);
        EXPECT_DOUBLE_EQ(price("1"), 19.99);
    }
    {
        BoxAnswers boxes{"SIM", "OK"};
        run();
        ASSERT_EQ(boxes.texts.size(), 2);
        // The count is of products in the selection, here the whole register.
        EXPECT_EQ(boxes.texts[1], u"ANA, Ajuste de Preço realizado com Sucesso. Foram ajustados 4 Produto(s)"_s);
    }
    EXPECT_DOUBLE_EQ(price("1"), 21.98);
    EXPECT_DOUBLE_EQ(price("2"), 55);
    // 0.50 + 10 % keeps its decimals, being under 1. The purchase price checked next was not
    // ticked and must stay at 8.
    EXPECT_DOUBLE_EQ(price("3"), 0.55);
    EXPECT_DOUBLE_EQ(price("1", "PRECOCOMPRA"), 8);
}

TEST_F(PriceTabTest, SelectionWithNoProductSaysSo)
{
    // The stock tab's supplier narrows the run though it is not on this tab.
    c<QLineEdit>(u"CbFornecedorEstoque"_s)->setText(u"NINGUÉM"_s);
    choose(8);
    type(u"PercentualVenda"_s, u"-10"_s);
    QTest::keyClick(c<QLineEdit>(u"PercentualVenda"_s), Qt::Key_Tab);
    {
        BoxAnswers boxes{"OK"};
        run();
        // This calculation reports success even when no product matches; only the price left at 0
        // shows that nothing was written. The general adjustment below has a message of its own
        // for that case.
        EXPECT_EQ(boxes.texts.value(0), u"ANA, Cálculo de Preço de Revenda realizado com Sucesso."_s);
    }
    EXPECT_DOUBLE_EQ(price("2", "PRECOREVENDA"), 0);
    c<QLineEdit>(u"CbFornecedorEstoque"_s)->clear();
    {
        BoxAnswers boxes{"OK"};
        run();
    }
    // With the supplier cleared the same run reaches product 2: 50 − 10 % = 45.
    EXPECT_DOUBLE_EQ(price("2", "PRECOREVENDA"), 45);

    choose(0);
    tick(u"AjusteVenda"_s);
    type(u"PercentualVenda"_s, u"10"_s);
    // The entry has to be in the list before it can be selected by its text. No product belongs to
    // this company, so the selection comes out empty.
    c<QComboBox>(u"EmpresaPreco"_s)->addItem(u"OUTRA"_s);
    c<QComboBox>(u"EmpresaPreco"_s)->setCurrentText(u"OUTRA"_s);
    BoxAnswers boxes{"SIM", "OK"};
    run();
    // The first box is the confirmation, so the outcome is the second text.
    EXPECT_EQ(boxes.texts.value(1), u"ANA, Nenhum Produto fois ajustado, pois não atendeu as suas especificações."_s);
}

TEST_F(PriceTabTest, APointTypedInThePercentageIsItsDecimalComma)
{
    choose(8);
    type(u"PercentualVenda"_s, u"10.5"_s);
    QTest::keyClick(c<QLineEdit>(u"PercentualVenda"_s), Qt::Key_Tab);
    EXPECT_EQ(c<QLineEdit>(u"PercentualVenda"_s)->text(), u"10,50"_s);
    // Pasted, not typed by the point key: read alike when the field is left.
    c<QLineEdit>(u"PercentualVenda"_s)->setFocus();
    // setText sends no key presses, so here the point can only be turned into a comma when Tab
    // leaves the field.
    c<QLineEdit>(u"PercentualVenda"_s)->setText(u"10.5"_s);
    QTest::keyClick(c<QLineEdit>(u"PercentualVenda"_s), Qt::Key_Tab);
    EXPECT_EQ(c<QLineEdit>(u"PercentualVenda"_s)->text(), u"10,50"_s);
    BoxAnswers boxes{"OK"};
    run();
    EXPECT_EQ(boxes.texts.value(0), u"ANA, Cálculo de Preço de Revenda realizado com Sucesso."_s);
    // 50 + 10.5 % = 55.25. Had the point been dropped, 105 % would have given 102.50.
    EXPECT_DOUBLE_EQ(price("2", "PRECOREVENDA"), 55.25);
}

TEST_F(PriceTabTest, ACalculationThatWouldLeaveAPriceNegativeWritesNothing)
{
    // By the percentage: the field is named and keeps the focus.
    choose(10);
    // −105 % would bring 50 to −2.50, and the other three products below zero likewise.
    type(u"PercentualVenda"_s, u"-105"_s);
    QTest::keyClick(c<QLineEdit>(u"PercentualVenda"_s), Qt::Key_Tab);
    {
        BoxAnswers boxes{"OK"};
        run();
        EXPECT_EQ(boxes.texts.value(0), u"ANA, o Percentual de Ajuste deixaria negativo ou zerado o preço de 4 produto(s) (1, 2, 3, 4): "
                                         "nenhum preço foi alterado. Corrija o Percentual de Ajuste."_s);
    }
    EXPECT_EQ(centre_->focusWidget(), c<QLineEdit>(u"PercentualVenda"_s));
    EXPECT_DOUBLE_EQ(price("2", "PRECOPROMOCAO"), 0);
    choose(0);
    // Ticked once, outside the loop: ticking again for the second percentage would untick it.
    tick(u"AjusteVenda"_s);
    // Below zero, or brought to nothing (−100 %), alike.
    for (const QString& percent : {u"-105"_s, u"-100"_s}) {
        SCOPED_TRACE(qPrintable(percent));
        type(u"PercentualVenda"_s, percent);
        // The general adjustment asks for confirmation first, so the refusal arrives as the second
        // box here and not the first.
        BoxAnswers boxes{"SIM", "OK"};
        run();
        EXPECT_EQ(boxes.texts.value(1), u"ANA, o Percentual de Ajuste deixaria negativo ou zerado o preço de 4 produto(s) (1, 2, 3, 4): "
                                         "nenhum preço foi alterado. Corrija o Percentual de Ajuste."_s);
        EXPECT_DOUBLE_EQ(price("2"), 50);
    }

    // By a product's own margin: the product is named, none is written.
    ASSERT_TRUE(serverExec(u"update %1.estoque set PRECOCUSTO=10, MARGEMLUCRO=if(Codigo='4',-150,30)"_s.arg(base())));
    // With a cost of 10, product 4 comes to 10 − 150 % = −5 while the others come to 13. No
    // percentage is involved, so the message points to the products' own data instead.
    choose(7);
    {
        BoxAnswers boxes{"OK"};
        run();
        EXPECT_EQ(boxes.texts.value(0), u"ANA, o cálculo deixaria negativo ou zerado o preço de 1 produto(s) (4): nenhum preço foi "
                                         "alterado. Corrija os preços e a Margem de Lucro desses produtos no Cadastro de "
                                         "Estoque."_s);
    }
    // Product 1 would have had a valid price of 13, yet it keeps 19.99: one bad price holds back
    // the whole run.
    EXPECT_DOUBLE_EQ(price("1"), 19.99);
    EXPECT_DOUBLE_EQ(price("4"), 10);
}

TEST_F(PriceTabTest, AverageCostFromThePurchases)
{
    purchases();
    // A sale of the product is no purchase.
    ASSERT_TRUE(serverExec(u"insert into %1.venda (Empresa,Numero,Data,Tipo,FRETE,DESCONTOTOTAL) values "
                           "('LOJA','12','2026-03-06','1',0,0)"_s.arg(base())));
    // If this sale were counted, the average would drop from 17.5 to 170 / 104, about 1.63.
    ASSERT_TRUE(serverExec(u"insert into %1.vendadet (Empresa,Numero,CODIGO,QTDE,PRECOVENDA,TOTAL) values "
                           "('LOJA','12','1',100,1,100)"_s.arg(base())));
    choose(2);
    {
        BoxAnswers boxes{"OK"};
        run();
        EXPECT_EQ(boxes.texts.value(0), u"ANA, Cálculo de Custo Médio Total Realizado !!!"_s);
    }
    EXPECT_DOUBLE_EQ(price("1", "CUSTOMEDIO"), 17.5);
    choose(4);
    {
        BoxAnswers boxes{"OK"};
        run();
    }
    // The March purchase is the newer one, so its 20 wins over January's 10.
    EXPECT_DOUBLE_EQ(price("1", "PRECOCUSTO"), 20);
    // A period that leaves out March.
    type(u"FimPreco"_s, u"31012026"_s);
    {
        BoxAnswers boxes{"OK"};
        run();
    }
    // The new end date leaves January's purchase as the latest in the period, and the cost price
    // goes back to 10.
    EXPECT_DOUBLE_EQ(price("1", "PRECOCUSTO"), 10);
}

// A purchase or its lines, or the products, that the server refuses to
// read write nothing: a cost worked from the purchases before would be
// written as the newest's, and the user is told which table, never
// "Realizado".
TEST_F(PriceTabTest, ATableUnreadWritesNothingAndSaysWhich)
{
    purchases();
    // Each case gives the item to run, the start of the statement, the table and the column for
    // the failing read, the price that must not change and how the message begins. Only the
    // beginning is compared because the server's own error text follows it.
    const struct {
        int item;
        const char* starting;
        const char* table;
        const char* column;
        const char* priceColumn;
        const char* told;
    } cases[] = {
        {4, "select * from vendadet", "vendadet", "Numero", "PRECOCUSTO",
         "ANA, não foi possível ler a tabela (vendadet) do servidor: "},
        {4, "select Empresa,Numero,Data,FRETE", "venda", "FRETE", "PRECOCUSTO",
         "ANA, não foi possível ler a tabela (venda) do servidor: "},
        {8, "select * from estoque", "estoque", "Fornecedor", "PRECOREVENDA",
         "ANA, não foi possível ler a tabela (estoque) do servidor: "},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.table);
        choose(k.item);
        if (k.item == 8) {
            type(u"PercentualVenda"_s, u"10"_s);
            QTest::keyClick(c<QLineEdit>(u"PercentualVenda"_s), Qt::Key_Tab);
            // This case names the supplier column, so the run is given a supplier to narrow by.
            c<QLineEdit>(u"CbFornecedorEstoque"_s)->setText(u"FABRICA"_s);
        }
        const double before = price("1", k.priceColumn);
        BoxAnswers boxes{"OK"};
        {
            // The failure lasts only for this inner block, so the price can be read normally
            // before and after it.
            const FailingRead failing(hub().ZivaraRede, QString::fromLatin1(k.starting), QString::fromLatin1(k.table),
                                      QString::fromLatin1(k.column));
            run();
            // Makes sure the run got as far as the failing read; otherwise an unchanged price
            // would prove nothing.
            EXPECT_GT(failing.reached, 0);
        }
        EXPECT_EQ(boxes.texts.size(), 1);
        EXPECT_TRUE(boxes.texts.value(0).startsWith(QString::fromUtf8(k.told))) << boxes.texts.join(u'\n').toStdString();
        EXPECT_FALSE(boxes.texts.join(u'\n').contains(u"Sucesso"_s));
        EXPECT_DOUBLE_EQ(price("1", k.priceColumn), before);
    }
    c<QLineEdit>(u"CbFornecedorEstoque"_s)->clear();
}

// A user of some of the group's companies prices their products alone: the
// other companies' prices are not his to change.
TEST_F(PriceTabTest, AUserOfSomeCompaniesPricesTheirProductsAlone)
{
    ASSERT_TRUE(serverExec(u"insert into %1.estoque (Codigo,Empresa,Grupo,PRECOVENDA,PRECOCOMPRA,MARGEMLUCRO) values "
                           "('5','FILIAL','BEBIDA',50,20,30)"_s.arg(base())));
    data::TGenericoDb& dm = data::moduleOf(hub());
    // The hub outlives this test, so the lists, the filter and the setting are kept here and put
    // back at the end. The checks in between use EXPECT, which lets the test carry on to that
    // point after a failure.
    const QStringList group = dm.EmpresaGrupo, visible = hub().prices().EmpresaVisivel;
    const QString filter = dm.FiltroEmpresaVisivel;
    const bool multi = shell::cfg::get(hub().settings, shell::cfg::MultiEmpresa);
    shell::cfg::set(hub().settings, shell::cfg::MultiEmpresa, true);
    dm.EmpresaGrupo = {u"FILIAL"_s, u"LOJA"_s};
    hub().prices().EmpresaVisivel = {u"LOJA"_s};
    // The visible list and this SQL filter must say the same: of the two companies in the group,
    // the user sees LOJA alone.
    dm.FiltroEmpresaVisivel = u"(Empresa='LOJA')"_s;
    choose(8);
    type(u"PercentualVenda"_s, u"10"_s);
    QTest::keyClick(c<QLineEdit>(u"PercentualVenda"_s), Qt::Key_Tab);
    {
        BoxAnswers boxes{"OK"};
        run();
        EXPECT_EQ(boxes.texts.value(0), u"ANA, Cálculo de Preço de Revenda realizado com Sucesso."_s);
    }
    EXPECT_DOUBLE_EQ(price("2", "PRECOREVENDA"), 55);
    // Product 5 has the same group and sale price as product 2, so only its company can explain
    // why it was left out.
    EXPECT_DOUBLE_EQ(price("5", "PRECOREVENDA"), 0);
    dm.EmpresaGrupo = group;
    hub().prices().EmpresaVisivel = visible;
    dm.FiltroEmpresaVisivel = filter;
    shell::cfg::set(hub().settings, shell::cfg::MultiEmpresa, multi);
}

// The company box lists the companies the user may see alone, as the
// calculations keep to them.
TEST_F(PriceTabTest, TheCompanyBoxListsTheUsersCompaniesAlone)
{
    // This table is not among those the suite creates at the start, so the test makes it itself.
    hub().schema().RebuildTable(u"visiemp"_s, false);
    ASSERT_TRUE(serverExec(u"delete from %1.empresa"_s.arg(base())));
    ASSERT_TRUE(serverExec(u"insert into %1.empresa (Descricao) values ('FILIAL'),('LOJA'),('MATRIZ')"_s.arg(base())));
    ASSERT_TRUE(serverExec(u"delete from %1.visiemp"_s.arg(base())));
    ASSERT_TRUE(serverExec(u"insert into %1.visiemp (Apelido,Descricao) values ('ANA','LOJA'),('ANA','MATRIZ')"_s.arg(base())));
    data::TGenericoDb& dm = data::moduleOf(hub());
    // Works out the user's companies from the rows just inserted, and has to run before the new
    // window fills its box.
    dm.EmpresaAcesso();
    // The window from SetUp was built before those rows existed, so its box would show the old
    // list. From here on choose() cannot be used, because tab_ belonged to the window deleted
    // here.
    delete centre_;
    centre_ = new TMenuRelatorio(hub());
    centre_->setAttribute(Qt::WA_DeleteOnClose, false);
    QStringList listed;
    auto* box = c<QComboBox>(u"EmpresaPreco"_s);
    for (int i = 0; i < box->count(); ++i)
        listed << box->itemText(i);
    // FILIAL exists as a company but has no row for ANA, so it must not be listed; nor may the box
    // hold an extra blank entry.
    EXPECT_EQ(listed, (QStringList{u"LOJA"_s, u"MATRIZ"_s}));
    // The access is worked out again without these rows, so that the shared hub does not carry the
    // user's limits into other tests.
    ASSERT_TRUE(serverExec(u"delete from %1.visiemp"_s.arg(base())));
    dm.EmpresaAcesso();
}

} // namespace
