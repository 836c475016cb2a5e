// The cost of a bought product unit and how the product's costs follow it.
#include "movement_fixture.h"
#include "data/genericodb.h"
#include "data/posting.h"

namespace movement_test {
namespace {

using stock::CostCaller;
using stock::CostUpdate;
using stock::ProductCost;
using stock::PurchaseCostInput;

// Two fixed days, because a cost change on the day of the last update is treated differently from
// one on a later day.
const QDate kToday(2026, 12, 14);
const QDate kEarlier(2026, 12, 10);

TEST(PurchaseCost, UnitCostOfTheItem)
{
    struct Case {
        const char* name;
        PurchaseCostInput in;
        std::optional<double> cost;
    };
    // The base case: freight of 10 on goods of 100 is 10 %, which on a price of 20 adds 2 and
    // gives 22.
    const auto freight = [](PurchaseCostInput in) {
        in.Frete = 10;
        in.goods = 100;
        in.PrecoVenda = 20;
        in.Qtde = 5;
        in.Total = 100;
        return in;
    };
    // The three rates are added before being applied to the price: 1.65, 7.6 and 10 make 19.25 %,
    // or 1.925 on 10. The unit discount and surcharge follow as plain amounts, giving 11.425.
    PurchaseCostInput taxed;
    taxed.PrecoVenda = 10;
    taxed.pis = 1.65;
    taxed.cofins = 7.6;
    taxed.IPI = 10;
    taxed.VlDesconto = 1;
    taxed.VlAcrescimo = 0.5;
    PurchaseCostInput discounted = freight({});
    discounted.Frete = 0;
    // Spread over the goods like freight, but downwards: 20 of 100 is 20 %, which takes 4 off the
    // price of 20.
    discounted.DescontoTotal = 20;
    PurchaseCostInput noGoods = freight({});
    // With no goods value there is nothing to spread the freight over, so the price of 20 stays as
    // the cost.
    noGoods.goods = 0;
    // Two at 9,50 after discount (typed at 10,00), IPI 10 %, ST 18 %, ICMS
    // 12 %, MVA 0,4: owed 18 % of 10,50 × 1,4 less 12 % of 9,50 = 1,506.
    PurchaseCostInput mva;
    // The IPI is taken on the typed price, 10 % of 10.00, which is where the 10.50 comes from.
    // Cost is 9.50 plus 1.00 plus 1.506, so 12.006.
    mva.Qtde = 2;
    mva.Total = 19;
    mva.PrecoVenda = 10;
    mva.IPI = 10;
    mva.IcmsSubstituicao = 18;
    mva.Icms = 12;
    mva.mva = 0.4;
    PurchaseCostInput mvaFreight = mva;
    // Freight of 10 % is also taken on the typed price of 10.00 and adds 1, without entering the
    // base of the substitution tax.
    mvaFreight.Frete = 10;
    mvaFreight.goods = 100;
    PurchaseCostInput mvaBox = mva;
    mvaBox.relacao = 12;
    PurchaseCostInput box = freight({});
    box.relacao = 12;
    PurchaseCostInput noRelation = freight({});
    // A relation of 0 cannot divide the cost into product units, so no cost comes back at all,
    // instead of a zero that could overwrite a real one.
    noRelation.relacao = 0;

    const Case cases[] = {
        {"freight spread by price", freight({}), 22.0},
        {"box of 12", box, 22.0 / 12},
        {"unit without relation", noRelation, std::nullopt},
        {"taxes, unit discount and surcharge", taxed, 10 + 10 * 19.25 / 100 - 1 + 0.5},
        {"discount total", discounted, 16.0},
        {"document without goods value", noGoods, 20.0},
        {"MVA", mva, 12.006},
        {"MVA with freight", mvaFreight, 13.006},
        {"MVA in a box of 12", mvaBox, 12.006 / 12},
    };
    for (const Case& c : cases) {
        const std::optional<double> cost = stock::CalculaNovoCusto(c.in);
        // Compared first, so that a cost where none is expected fails too and the values are read
        // just when both exist.
        ASSERT_EQ(cost.has_value(), c.cost.has_value()) << c.name;
        if (cost) {
            EXPECT_NEAR(*cost, *c.cost, 1e-9) << c.name;
        }
    }
}

TEST(PurchaseCost, ProductCostsFollowTheNewCost)
{
    struct Case {
        const char* name;
        ProductCost before;
        CostUpdate update;
        double average, previous;
        QDate updated;
        double cost;
    };
    // The balance passed here already includes the purchase under test, unless the case says
    // otherwise.
    const auto product = [](double cost, double average, double previous, double balance, QDate updated) {
        ProductCost p;
        p.PrecoCusto = cost;
        p.CustoMedio = average;
        p.PrecoCustoAntigo = previous;
        p.Saldo = balance;
        p.Atualizado = updated;
        p.PrecoCompra = 6;
        return p;
    };
    // The quantity is in product units, so boxes are multiplied out by the caller: 2 boxes of 12
    // come in as 24.
    const auto update = [](double v, double quantity, bool balance, CostCaller caller = CostCaller::ItemPost) {
        CostUpdate u;
        u.caller = caller;
        u.newCost = v;
        u.quantity = quantity;
        u.itemPrice = 6;
        u.itemDate = kToday;
        u.workingDate = kToday;
        u.balanceMethod = balance;
        return u;
    };
    CostUpdate apportionment = update(6, 4, false);
    apportionment.rateioDesconto = true;
    CostUpdate costKept = update(6, 4, false);
    // The average still moves to 5.5 with this option off; the product's cost alone stays at 5.
    costKept.costFollows = false;
    // The line of 4 bought at 6,50 over 6 held at 5,00, its price retyped at
    // 7,00 on a later day, after a sale left 5 in stock.
    CostUpdate editedLater = update(7, 4, true);
    // Says that 4 units are already in the average, so just the price difference is spread: 0.50
    // times 4 over the 5 in stock adds 0.40 to 5.60 and gives 6.
    editedLater.postedQuantity = 4;

    // With the balance method, stock before the purchase weighs at the old average: 6 at 5 and 4
    // at 6.50 make 56 over 10, or 5.6. Otherwise, or at a zero balance, old average and new cost
    // are halved. The new cost becomes the average outright when there was no average or no cost,
    // on an apportionment and on a header re-post. An unchanged cost leaves previous cost and date
    // alone. Of the two conversions, the halved one keeps the previous cost of 4, while the
    // balance one records 5.
    const Case cases[] = {
        // 6 in stock at 5,00, 4 bought at 6,50: the balance reads 10.
        {"balance", product(5, 5, 0, 10, kEarlier), update(6.5, 4, true), 5.6, 5, kToday, 6.5},
        // 6 in stock, 2 boxes of 12 bought: 24 product units.
        {"balance, boxes", product(5, 5, 0, 30, kEarlier), update(6, 24, true), 5.8, 5, kToday, 6},
        // 2 short before 4 came in: nothing weighs at the old cost.
        {"balance below zero before", product(5, 5, 0, 2, kEarlier), update(6.5, 4, true), 6.5, 5, kToday, 6.5},
        {"balance still zero", product(5, 5, 0, 0, kEarlier), update(6, 4, true), 5.5, 5, kToday, 6},
        {"halves on another day", product(5, 5, 0, 10, kEarlier), update(6, 4, false), 5.5, 5, kToday, 6},
        {"same cost, previous kept", product(5, 5, 4, 10, kEarlier), update(5, 4, false), 5, 4, kEarlier, 5},
        {"no average yet", product(5, 0, 0, 10, kEarlier), update(6, 4, false), 6, 5, kToday, 6},
        {"no cost yet", product(0, 3, 0, 10, kEarlier), update(6, 4, false), 6, 0, kToday, 6},
        {"apportionment on the day", product(5, 5, 0, 10, kEarlier), apportionment, 6, 5, kToday, 6},
        // Posted again the same day: the item post already applied it.
        {"header re-post", product(6, 5.5, 5, 10, kToday), update(6.2, 4, false, CostCaller::HeaderPost), 6.2, 5, kToday, 6.2},
        {"item post on the same day", product(6, 5.5, 5, 10, kToday), update(6.2, 4, false), 5.85, 5, kToday, 6.2},
        {"previous cost once a day", product(6, 5.5, 5, 10, kToday), update(7, 4, false), 6.25, 5, kToday, 7},
        {"cost option off", product(5, 5, 0, 10, kEarlier), costKept, 5.5, 5, kToday, 5},
        // The average takes the new price's share of the stock; the cost
        // before today's change is the one the product had.
        {"purchase edited on a later day", product(6.5, 5.6, 5, 5, kEarlier), editedLater, 6, 6.5, kToday, 7},
        // The conversion dates the product itself, so records no previous cost.
        {"conversion", product(5, 5, 4, 10, kEarlier), update(6, 4, false, CostCaller::Conversion), 5.5, 4, kToday, 6},
        {"conversion, balance", product(5, 5, 4, 10, kEarlier), update(6.5, 4, true, CostCaller::Conversion), 5.6, 5, kToday, 6.5},
    };
    for (const Case& c : cases) {
        const ProductCost after = stock::applyNewCost(c.before, c.update);
        EXPECT_NEAR(after.CustoMedio, c.average, 1e-9) << c.name;
        EXPECT_NEAR(after.PrecoCustoAntigo, c.previous, 1e-9) << c.name;
        EXPECT_EQ(after.Atualizado, c.updated) << c.name;
        EXPECT_NEAR(after.PrecoCusto, c.cost, 1e-9) << c.name;
        // A conversion alone sets this date; the other callers must leave it null.
        EXPECT_EQ(after.Validade, c.update.caller == CostCaller::Conversion ? kToday : QDate()) << c.name;
    }
}

// Runs the same sums against real product and recipe rows.
class ProductCostWrite : public MovementTest {};

TEST_F(ProductCostWrite, WritesTheCostsAndTheRecipeRows)
{
    // The last check lists the entire table, so rows from elsewhere must go first.
    exec(QStringLiteral("delete from kitprima"));
    product(QStringLiteral("A1"), 10, 9, {QStringLiteral("PrecoCusto=5"), QStringLiteral("CustoMedio=5"), QStringLiteral("Atualizado='2026-12-10'")});
    product(QStringLiteral("S1"), 10, 9, {QStringLiteral("PrecoCusto=5"), QStringLiteral("TipoProduto='Serviço'")});
    // Four rows around the one key being written: the company itself, no company, another company
    // and another product.
    exec(QStringLiteral("insert into kitprima (Codigo,EmpresaBaixa,PrecoCusto) values ('A1','LOJA',1),('A1',null,1),('A1','OUTRA',1),"
                        "('B2','LOJA',1)"));
    CostUpdate u;
    u.newCost = 6.5;
    u.quantity = 4;
    u.itemDate = u.workingDate = kToday;
    u.balanceMethod = true;
    // Each flag starts as the opposite of its expected result, so the checks cannot pass on a call
    // that never ran.
    bool written = false, service = true, missing = true;
    ASSERT_TRUE(data::run(dm(), QStringLiteral("Custo"), [&](db::WriteStatements& w) {
        written = stock::writeProductCost(w, QStringLiteral("A1"), QStringLiteral("LOJA"), u, true);
        // A service keeps no purchase cost, so the call must report that nothing was written.
        service = stock::writeProductCost(w, QStringLiteral("S1"), QStringLiteral("LOJA"), u, true);
        // A1 exists, but not in this company.
        missing = stock::writeProductCost(w, QStringLiteral("A1"), QStringLiteral("OUTRA"), u, false);
    }));
    EXPECT_TRUE(written);
    EXPECT_FALSE(service);
    EXPECT_FALSE(missing);
    // The balance case again, now through the database: 6 held at 5 and 4 bought at 6.50 average
    // 5.6, and the former cost of 5 becomes the previous one.
    EXPECT_EQ(value(QStringLiteral("select concat_ws('|',PrecoCusto,CustoMedio,PrecoCustoAntigo,Atualizado) from estoque where codigo='A1'")),
              QStringLiteral("6.5000|5.6000|5.0000|2026-12-14"));
    // concat_ws skips nulls, so ifnull marks them with a dash; otherwise an untouched column would
    // vanish from the text.
    EXPECT_EQ(value(QStringLiteral("select concat_ws('|',PrecoCusto,ifnull(CustoMedio,'-'),ifnull(Atualizado,'-')) from estoque where codigo='S1'")),
              QStringLiteral("5.0000|-|-"));
    // The new cost reaches the A1 rows of this company and those without a company; OUTRA and B2
    // keep 1. MySQL sorts null first, which puts the row without a company at the front.
    EXPECT_EQ(value(QStringLiteral("select group_concat(concat(Codigo,ifnull(EmpresaBaixa,'-'),'=',PrecoCusto) order by Codigo,EmpresaBaixa) from kitprima")),
              QStringLiteral("A1-=6.5000,A1LOJA=6.5000,A1OUTRA=1.0000,B2LOJA=1.0000"));
}

} // namespace
} // namespace movement_test
