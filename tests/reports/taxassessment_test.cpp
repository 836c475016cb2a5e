// The ICMS assessment: the reduced base, the coupon's tax after its
// discount, and the day rows read from the items.
#include "hubtest.h"
#include "platform/db/sqltext.h"
#include "reports/menurelatorio.h"
#include "reports/runtables.h"
#include "reports/taxassessment.h"
#include "shell/cfg.h"
#include "stockkeys.h"
#include "printing/api/preview.h"
#include "platform/report/bandedreport.h"
#include "platform/db/query.h"
#include "shell/hub/context.h"
#include "shell/hub/schemaengine.h"
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <gtest/gtest.h>

using namespace testing_support;
using namespace Qt::StringLiterals;
using namespace reports::internal;

// The item's own reduction wins over the product's, and the product's over the tax code's. A zero
// or negative figure counts as none: with 0, 20 and 50 the product's 20 gives 80, and with -5, 0
// and 30 the code's 30 gives 70.
TEST(TaxAssessment, ReducedBaseTakesTheFirstReductionAboveZero)
{
    for (auto [item, product, code, base] : {std::tuple{0.0, 0.0, 0.0, 100.0}, {10.0, 50.0, 50.0, 90.0},
                                             {0.0, 20.0, 50.0, 80.0}, {-5.0, 0.0, 30.0, 70.0}})
        EXPECT_DOUBLE_EQ(reducedBase(100, item, product, code), base) << item << product << code;
}

// With one rate the discount comes off before the tax: (150 - 15) * 18 % = 24.30. With two rates
// the base still falls to 135, but the tax is the sum of the items' own, 18 + 6 = 24.00. Untaxed
// items keep their full 150 in isento, and a discount of 15 on a base of 10 stops at zero.
TEST(TaxAssessment, DocumentTaxAfterTheDiscount)
{
    // Each item is written as total, rate and base, so {100, 18, 90} is taxed on 90.
    struct Case {
        const char* name;
        std::vector<TaxedItem> items;
        double discount;
        double isento, base, icms;
    } cases[] = {
        {"one rate: the discount lowers the tax", {{100, 18, 100}, {50, 18, 50}}, 15, 0, 135, 24.30},
        {"two rates: the items' own taxes", {{100, 18, 100}, {50, 12, 50}}, 15, 0, 135, 24.00},
        {"all untaxed", {{100, 0, 100}, {50, 0, 50}}, 15, 150, 0, 0},
        {"discount above the base", {{10, 18, 10}}, 15, 0, 0, 0},
        {"reduced base", {{100, 18, 90}}, 0, 0, 90, 16.20},
    };
    for (const Case& c : cases) {
        const DocumentTax t = documentTax(c.items, c.discount, 2);
        EXPECT_DOUBLE_EQ(t.isento, c.isento) << c.name;
        EXPECT_DOUBLE_EQ(t.base, c.base) << c.name;
        EXPECT_NEAR(t.icms, c.icms, 1e-9) << c.name;
    }
}

// The hub and its tables are made once for the suite, while the rows are made anew for each test.
// A test stores its sales with document() and item(), sets the panel through choose() or by keys,
// then runs a report over them.
class TaxAssessmentRun : public HubTest {
protected:
    static void SetUpTestSuite()
    {
        createHub(u"taxrun"_s);
        for (const char* t : {"estoque", "venda", "vendadet", "tributo"})
            hub().schema().RebuildTable(QString::fromLatin1(t), false);
    }
    void SetUp() override
    {
        shell::cfg::set(hub().settings, shell::cfg::IpLocal, u"10.0.0.6"_s);
        hub().ListaDireitos = {u"relatorioestoquever"_s};
        // Sales left by an earlier test share the same day and would be added into this one's
        // sums.
        for (const char* t : {"estoque", "venda", "vendadet", "tributo"})
            ASSERT_TRUE(serverExec(u"delete from %1.%2"_s.arg(base(), QString::fromLatin1(t))));
        // The 10 on code 020 is the one reduction in the data: products and items are stored with
        // 0, so for R the choice falls through to the code.
        ASSERT_TRUE(serverExec(u"insert into %1.tributo (Codigo,Descricao,Reducao) values ('000','Tributado',0),"
                               u"('020','Com redução',10)"_s.arg(base())));
        ASSERT_TRUE(serverExec(u"insert into %1.estoque (Codigo,Empresa,Descricao,Tributaria,ReducaoBase,Ativo,TipoProduto) "
                               u"values ('A','LOJ','A','000',0,'S','Produto'),('R','LOJ','R','020',0,'S','Produto')"_s.arg(
                                   base())));
    }
    // The fixed date lies inside the March period the tests type. An item belongs to its document
    // by the same number and tipo.
    static void document(const QString& numero, const QString& tipo, const QString& cupom, double desconto, double total)
    {
        // The first arg() fills %1 to %4 together; each later one takes the lowest marker left, so
        // desconto must come before total.
        ASSERT_TRUE(serverExec(u"insert into %1.venda (Numero,Empresa,tipo,Data,CupomFiscal,DescontoTotal,Total) values "
                               u"(%2,'LOJ',%3,'2026-03-10',%4,%5,%6)"_s.arg(base(), db::quote(numero), db::quote(tipo),
                                                                            db::quote(cupom))
                                   .arg(desconto)
                                   .arg(total)));
    }
    static void item(const QString& numero, const QString& tipo, const QString& code, double total, double icms,
                     const QString& sittrib)
    {
        ASSERT_TRUE(serverExec(u"insert into %1.vendadet (Numero,Empresa,Codigo,tipo,Data,Total,ICMS,SitTrib,ReducaoBase) "
                               u"values (%2,'LOJ',%3,%4,'2026-03-10',%5,%6,%7,0)"_s.arg(base(), db::quote(numero),
                                                                                       db::quote(code), db::quote(tipo))
                                   .arg(total)
                                   .arg(icms)
                                   .arg(db::quote(sittrib))));
    }
    // The title must exist in the list, as the first match is taken unchecked. Every kind is
    // ticked so that returns are read along with sales.
    static void choose(TMenuRelatorio& centre, const QString& title)
    {
        centre.show();
        centre.findChild<QTabWidget*>(u"Rel"_s)->setCurrentWidget(centre.stockTab());
        auto* titles = centre.findChild<QListWidget*>(u"TipoRelatorioEstoque"_s);
        titles->setCurrentItem(titles->findItems(title, Qt::MatchExactly).first());
        auto* kinds = centre.findChild<QListWidget*>(u"CbEstoque"_s);
        for (int i = 0; i < kinds->count(); ++i)
            kinds->item(i)->setCheckState(Qt::Checked);
        centre.findChild<QLineEdit*>(u"InicioMovimento"_s)->setText(u"01/03/2026"_s);
        centre.findChild<QLineEdit*>(u"FimMovimento"_s)->setText(u"31/03/2026"_s);
    }
};

// Code 000 gets 200 sold less 50 returned, so 150 at 18 % makes 27.00. Code 020 stays a row of its
// own for the same day.
TEST_F(TaxAssessmentRun, ToPayPerDayAndSituationWithReturnsAndReductions)
{
    document(u"1"_s, u"1"_s, {}, 0, 300);
    item(u"1"_s, u"1"_s, u"A"_s, 200, 18, u"000"_s);
    item(u"1"_s, u"1"_s, u"R"_s, 100, 18, u"020"_s);  // the code's 10 %: base 90, tax 16,20
    document(u"2"_s, u"7"_s, {}, 0, 50);
    item(u"2"_s, u"7"_s, u"A"_s, 50, 18, u"000"_s);    // a customer return lowers the day
    TMenuRelatorio centre(hub());
    choose(centre, u"Apuração de Tributos a Pagar"_s);
    const QString moviment = fillTaxToPay(centre);
    // Casting to two decimals gives text that can be compared exactly, and the order by fixes
    // which situation comes first.
    EXPECT_EQ(serverRows(u"select concat_ws('|',Data,Codigo,Descricao,cast(ValorSaida as decimal(10,2)),"
                         u"cast(Icms as decimal(10,2))) x from %1 order by Codigo"_s.arg(moviment)),
              (QStringList{u"2026-03-10|000|Tributado|150.00|27.00"_s, u"2026-03-10|020|Com redução|90.00|16.20"_s}));
}

// Sale 1 gives a base of 150 - 15 = 135 and a tax of 24.30; sale 2, at rate 0, puts its 40 in
// Isento. Both carry coupon 77 on one day, so they form a single row with a total of 135 + 40 =
// 175.
TEST_F(TaxAssessmentRun, CouponsSharingADayAndNumberAddUp)
{
    document(u"1"_s, u"1"_s, u"77"_s, 15, 135);
    item(u"1"_s, u"1"_s, u"A"_s, 100, 18, u"000"_s);
    item(u"1"_s, u"1"_s, u"A"_s, 50, 18, u"000"_s);
    document(u"2"_s, u"1"_s, u"77"_s, 0, 40);
    item(u"2"_s, u"1"_s, u"A"_s, 40, 0, u"040"_s);
    document(u"3"_s, u"1"_s, {}, 0, 10);  // no coupon: skipped
    item(u"3"_s, u"1"_s, u"A"_s, 10, 18, u"000"_s);
    TMenuRelatorio centre(hub());
    choose(centre, u"Apuração de Tributos por Cupom Fiscal"_s);
    const QString moviment = fillTaxByDocument(centre, true);
    EXPECT_EQ(serverRows(u"select concat_ws('|',Data,NF,cast(TotalVenda as decimal(10,2)),cast(Isento as decimal(10,2)),"
                         u"cast(BaseIcms as decimal(10,2)),cast(Icms as decimal(10,2))) x from %1"_s.arg(moviment)),
              QStringList{u"2026-03-10|CF=77|175.00|40.00|135.00|24.30"_s});
}

// The first pass types no code and must list R. The second types A, and R's tax code 020 must then
// be gone from the text.
TEST_F(TaxAssessmentRun, ProductListingByKeysRestrictedToTheTypedCode)
{
    document(u"1"_s, u"1"_s, {}, 0, 180);
    item(u"1"_s, u"1"_s, u"A"_s, 100, 18, u"000"_s);
    item(u"1"_s, u"1"_s, u"A"_s, 50, 18, u"000"_s);
    item(u"1"_s, u"1"_s, u"R"_s, 30, 18, u"020"_s);
    // Each row holds the code typed, a text that must appear and one that must not; an empty last
    // entry skips that check.
    for (auto [code, present, absent] : {std::tuple{QString(), u"R"_s, QString()}, {u"A"_s, u"A"_s, u"020"_s}}) {
        TMenuRelatorio centre(hub());
        // This also turns off deletion on close, which a centre living on the stack needs.
        selectStockTitleByKeys(centre, u"Apuração de Tributos por Produto"_s);
        tickStockKinds(centre, {u"venda"_s});
        centre.findChild<QLineEdit*>(u"InicioMovimento"_s)->setText(u"01/03/2026"_s);
        centre.findChild<QLineEdit*>(u"FimMovimento"_s)->setText(u"31/03/2026"_s);
        if (auto* box = centre.findChild<QLineEdit*>(u"CbCodigo"_s))
            box->setText(code);
        runStockTitleByKeys(centre);
        // Stops the test before the pointer is read if the run left no report.
        ASSERT_TRUE(centre.lastGeneric);
        const QString text = centre.lastGeneric->text();
        // 100 + 50, expected in both passes because A is listed with or without the restriction.
        EXPECT_TRUE(text.contains(u"150,00"_s)) << text.toStdString();  // A's two items
        EXPECT_TRUE(text.contains(present)) << text.toStdString();
        if (!absent.isEmpty()) {
            EXPECT_FALSE(text.contains(absent)) << text.toStdString();
        }
        // Closes this pass's previews while its centre still exists, so the next pass starts
        // without them.
        for (QDialog* preview : printing::openPreviews())
            preview->close();
    }
}
