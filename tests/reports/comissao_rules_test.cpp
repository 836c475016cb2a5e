// The commission arithmetic: a document and its lines as commission lines,
// the closing of the sales run, the margin bands and the margin on a
// payment.
#include "reports/commission/comissaorules.h"
#include "shell/routines/conversions.h"
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace reports::internal;

namespace {

ComHeader sale(double total, double comissao, double vlComissao, const QString& tipo = u"1"_s)
{
    ComHeader h;
    h.empresa = u"LOJA"_s;
    h.numero = u"000001"_s;
    h.tipo = tipo;
    h.vendedor = u"ANA"_s;
    h.cliente = u"ACME"_s;
    h.nf = u"123"_s;
    h.data = QDate(2007, 3, 10);
    h.total = total;
    h.comissao = comissao;
    h.vlComissao = vlComissao;
    return h;
}

ComLine line(double total, const QString& vendedor = {}, double comissao = 0, double vlComissao = 0,
             const QString& codigo = u"P1"_s)
{
    ComLine l;
    l.empresa = u"LOJA"_s;
    l.numero = u"000001"_s;
    l.codigo = codigo;
    l.descricao = u"Item "_s + codigo;
    l.total = total;
    l.vendedor = vendedor;
    l.comissao = comissao;
    l.vlComissao = vlComissao;
    return l;
}

ProductLookup productsOfType(const QString& type, const QString& subGroupCode = {})
{
    return {[type](const QString&) { return type; },
            [subGroupCode](const QString& codigo, const QString&) { return codigo == subGroupCode; }};
}

// The run of one document through the line rules and the closing.
struct SalesResult {
    std::vector<ComRow> rows;
    std::vector<ComTotal> totals;
};
SalesResult runSales(const ComHeader& h, const std::vector<ComLine>& lines, SalesOptions o = {},
                     const ProductLookup& products = productsOfType(u"Produto"_s), SalesClosing c = {})
{
    SalesResult r;
    ComPeople people;
    salesDocumentRows(h, lines, o, products, people, r.rows);
    closeSales(r.rows, people, c);
    r.totals = people.rows();
    return r;
}

} // namespace

// The document's own commission: its amount on the total less the lines'
// IPI, negative for a customer return, with a stored value or without.
TEST(ComissaoRules, DocumentCommissionBySignAndIpi)
{
    struct Case {
        const char* name;
        ComHeader h;
        double ipi;
        size_t rows;
        double pago, apagar;
    } cases[] = {
        {"sale", sale(1000, 5, 50), 0, 1, 1000, 50},
        {"return", sale(1000, 5, 50, u"7"_s), 0, 1, -1000, -50},
        {"return without stored value", sale(1000, 5, 0, u"7"_s), 0, 1, -1000, -50},
        {"IPI in the lines", sale(1100, 5, 50), 100, 1, 1000, 50},
        {"customer order", sale(1000, 5, 50, u"6"_s), 0, 1, 1000, 50},
    };
    for (const Case& c : cases) {
        ComLine l = line(c.h.total);
        l.vlIpi = c.ipi;
        const SalesResult r = runSales(c.h, {l});
        ASSERT_EQ(r.rows.size(), c.rows) << c.name;
        if (!c.rows)
            continue;
        EXPECT_DOUBLE_EQ(r.rows[0].pago, c.pago) << c.name;
        EXPECT_DOUBLE_EQ(r.rows[0].apagar, c.apagar) << c.name;
        EXPECT_EQ(r.rows[0].referente, u"ACME (NF 123)"_s) << c.name;
        ASSERT_EQ(r.totals.size(), 1u);
        EXPECT_DOUBLE_EQ(r.totals[0].apagar, c.apagar) << c.name;
    }
    EXPECT_FALSE(salesRunKind(u"C"_s));
    EXPECT_FALSE(salesRunKind(u"3"_s));
    EXPECT_FALSE(salesRunKind(u"2"_s));
    EXPECT_TRUE(salesRunKind(u"6"_s));
}

// A line sold by its own salesperson: the stored value wins over the
// percentage, the discount share is noted but the amount stays on the
// undiscounted total, and a service line fills the service columns.
TEST(ComissaoRules, LineCommissionGoodsAndServices)
{
    const ComHeader plain = sale(200, 0, 0);
    SalesResult r = runSales(plain, {line(200, u"BIA"_s, 3)});
    ASSERT_EQ(r.rows.size(), 1u);
    EXPECT_DOUBLE_EQ(r.rows[0].apagar, 6);
    EXPECT_DOUBLE_EQ(r.rows[0].pago, 200);

    r = runSales(plain, {line(200, u"BIA"_s, 3, 7.5)});
    ASSERT_EQ(r.rows.size(), 1u);
    EXPECT_DOUBLE_EQ(r.rows[0].apagar, 7.5);

    ComHeader discounted = sale(900, 0, 0);
    discounted.descontoTotal = 100;
    r = runSales(discounted, {line(600, u"BIA"_s, 5)});
    ASSERT_EQ(r.rows.size(), 1u);
    EXPECT_DOUBLE_EQ(r.rows[0].desconto, 60);
    EXPECT_DOUBLE_EQ(r.rows[0].apagar, 30);

    r = runSales(discounted, {line(600, u"BIA"_s, 5)}, {}, productsOfType(u"Serviço"_s));
    ASSERT_EQ(r.rows.size(), 1u);
    EXPECT_DOUBLE_EQ(r.rows[0].servicos, 600);
    EXPECT_DOUBLE_EQ(r.rows[0].comissaoServico, 5);
    EXPECT_DOUBLE_EQ(r.rows[0].apagarServico, 30);
    EXPECT_DOUBLE_EQ(r.rows[0].apagar, 0);
    ASSERT_EQ(r.totals.size(), 1u);
    EXPECT_DOUBLE_EQ(r.totals[0].apagar, 30);
    EXPECT_DOUBLE_EQ(r.totals[0].vendas, 600);

    // A return takes back what its sale earned: the stored value, else the
    // percentage of the line (200,00 at 3 % earned 6,00); a line of no
    // commission gives nothing back.
    struct Return {
        ComLine l;
        size_t rows;
        double apagar;
    } returns[] = {{line(100, u"BIA"_s, 2, 2), 1, -2}, {line(200, u"BIA"_s, 3), 1, -6}, {line(200, u"BIA"_s), 0, 0}};
    for (const Return& c : returns) {
        r = runSales(sale(c.l.total, 0, 0, u"7"_s), {c.l});
        ASSERT_EQ(r.rows.size(), c.rows) << c.l.total;
        if (!c.rows)
            continue;
        EXPECT_DOUBLE_EQ(r.rows[0].apagar, c.apagar) << c.l.total;
        EXPECT_DOUBLE_EQ(r.rows[0].pago, -c.l.total);
        ASSERT_EQ(r.totals.size(), 1u);
        EXPECT_DOUBLE_EQ(r.totals[0].apagar, c.apagar);
    }
}

// A stored amount keeps the four places of its column (a service charge
// split among waiters stores 0,765): each row is the money printed, so the
// person's total is their sum, 0,77 + 0,77 = 1,54.
TEST(ComissaoRules, StoredAmountsAreRoundedAsPrinted)
{
    for (const QString& kind : {u"Produto"_s, u"Serviço"_s}) {
        const SalesResult r =
            runSales(sale(20, 0, 0), {line(10, u"BIA"_s, 7.65, 0.765), line(10, u"BIA"_s, 7.65, 0.765, u"P2"_s)}, {},
                     productsOfType(kind));
        ASSERT_EQ(r.rows.size(), 2u);
        for (const ComRow& row : r.rows)
            EXPECT_DOUBLE_EQ(row.apagar + row.apagarServico, 0.77) << kind.toStdString();
        ASSERT_EQ(r.totals.size(), 1u);
        EXPECT_DOUBLE_EQ(r.totals[0].apagar, 1.54) << kind.toStdString();
    }
}

// A line struck out of the sale (cancelled on the printer, removed from a
// table) or given back in an exchange sold nothing: it earns no
// commission, takes no share of the document's stored value, its IPI is
// not taken off the document's base, and a struck service charge is no
// waiter's.
TEST(ComissaoRules, StruckAndExchangedLinesEarnNothing)
{
    auto marked = [](ComLine l, const QString& tipo) {
        l.tipo = tipo;
        return l;
    };
    for (const QString& tipo : {u"R"_s, u"X"_s}) {
        SalesResult r = runSales(sale(200, 0, 0), {line(200, u"BIA"_s, 3, 6), marked(line(100, u"BIA"_s, 3, 3), tipo)});
        ASSERT_EQ(r.rows.size(), 1u) << tipo.toStdString();
        ASSERT_EQ(r.totals.size(), 1u);
        EXPECT_DOUBLE_EQ(r.totals[0].apagar, 6) << tipo.toStdString();
        EXPECT_DOUBLE_EQ(r.totals[0].vendas, 200) << tipo.toStdString();

        ComLine struckIpi = marked(line(100), tipo);
        struckIpi.vlIpi = 10;
        r = runSales(sale(1000, 5, 50), {line(1000), struckIpi});
        ASSERT_EQ(r.rows.size(), 1u);
        EXPECT_DOUBLE_EQ(r.rows[0].pago, 1000) << tipo.toStdString();

        SalesOptions o;
        o.subGroup = u"PNEUS"_s;
        const ProductLookup all{[](const QString&) { return u"Produto"_s; },
                                [](const QString&, const QString&) { return true; }};
        r = runSales(sale(100, 0, 30), {line(100, {}, 1, 0, u"A"_s), marked(line(100, {}, 1, 0, u"B"_s), tipo)}, o, all);
        ASSERT_EQ(r.rows.size(), 1u);
        EXPECT_DOUBLE_EQ(r.rows[0].apagar, 30) << tipo.toStdString();

        ComPeople people;
        std::vector<ComRow> rows;
        serviceChargeRows(sale(100, 0, 0), {marked(line(10, {}, 0, 0, u"txservico"_s), tipo)}, {}, people, rows);
        EXPECT_TRUE(rows.empty()) << tipo.toStdString();
    }
}

// A line of a kind neither goods nor service (rental, consumption) with a
// stored amount is paid that amount once, as a service commission.
TEST(ComissaoRules, AStoredAmountOfAnotherKindIsPaidOnce)
{
    ComHeader h = sale(200, 0, 0);
    h.descontoTotal = 20;
    for (const QString& kind : {u"Locação"_s, u"Consumo"_s}) {
        const SalesResult r = runSales(h, {line(200, u"BIA"_s, 5, 10)}, {}, productsOfType(kind));
        ASSERT_EQ(r.rows.size(), 1u);
        EXPECT_DOUBLE_EQ(r.rows[0].apagarServico, 10) << kind.toStdString();
        EXPECT_DOUBLE_EQ(r.rows[0].apagar, 0) << kind.toStdString();
        ASSERT_EQ(r.totals.size(), 1u);
        EXPECT_DOUBLE_EQ(r.totals[0].apagar, 10) << kind.toStdString();
    }
}

// A document whose discount equals the negative of its total has no share
// to spread: the share is 0, not a division by zero.
TEST(ComissaoRules, DiscountShareOfAnEmptyBaseIsZero)
{
    ComHeader h = sale(-50, 0, 0);
    h.descontoTotal = 50;
    EXPECT_EQ(discountShare(h, 30), 0);
    h.total = 900;
    h.descontoTotal = 100;
    EXPECT_DOUBLE_EQ(discountShare(h, 600), 60);
}

// With a sub-group, the document's stored value goes to the lines without
// a salesperson in proportion to their totals: paid once, not once a line.
TEST(ComissaoRules, SubGroupSpreadsTheStoredValueOnce)
{
    ComHeader h = sale(400, 0, 30);
    SalesOptions o;
    o.subGroup = u"PNEUS"_s;
    const ProductLookup products{[](const QString&) { return u"Produto"_s; },
                                 [](const QString& codigo, const QString&) { return codigo != u"X"_s; }};
    const SalesResult r =
        runSales(h, {line(100, {}, 1, 0, u"A"_s), line(100, {}, 1, 0, u"B"_s), line(200, {}, 1, 0, u"C"_s),
                     line(500, {}, 1, 0, u"X"_s)},
                 o, products);
    ASSERT_EQ(r.rows.size(), 3u);  // X is of another sub-group; no document-level line
    EXPECT_DOUBLE_EQ(r.rows[0].apagar, 7.5);
    EXPECT_DOUBLE_EQ(r.rows[1].apagar, 7.5);
    EXPECT_DOUBLE_EQ(r.rows[2].apagar, 15);
    ASSERT_EQ(r.totals.size(), 1u);
    EXPECT_EQ(r.totals[0].vendedor, u"ANA"_s);
    EXPECT_DOUBLE_EQ(r.totals[0].apagar, 30);
}

// With a sub-group, a line's amount worked from a percentage is money as
// every other commission line's: rounded, so that the person's total is
// the sum of the amounts printed.
TEST(ComissaoRules, SubGroupAmountsAreRoundedAsPrinted)
{
    SalesOptions o;
    o.subGroup = u"PNEUS"_s;
    const ProductLookup all{[](const QString&) { return u"Produto"_s; }, [](const QString&, const QString&) { return true; }};
    // 3 % of 11,10 is 0,333: three lines of 0,33.
    const std::vector<ComLine> lines = {line(11.1, u"BIA"_s, 3), line(11.1, u"BIA"_s, 3), line(11.1, u"BIA"_s, 3)};
    SalesResult r = runSales(sale(33.3, 0, 0), lines, o, all);
    ASSERT_EQ(r.rows.size(), 3u);
    for (const ComRow& row : r.rows)
        EXPECT_DOUBLE_EQ(row.apagar, 0.33);
    ASSERT_EQ(r.totals.size(), 1u);
    EXPECT_DOUBLE_EQ(r.totals[0].apagar, 0.99);

    // Credited to the chosen employee's document at its percentage.
    o.employee = u"ANA"_s;
    r = runSales(sale(33.3, 3, 1), lines, o, all);
    ASSERT_EQ(r.rows.size(), 3u);
    for (const ComRow& row : r.rows)
        EXPECT_DOUBLE_EQ(row.apagar, 0.33);
}

// Money set to no decimals is not rounded, as the program's money rounding
// leaves it: a line of 200,00 at 3,3 % earns 6,60, not 7.
TEST(ComissaoRules, NoDecimalsSetLeavesTheAmount)
{
    SalesOptions o;
    o.decimals = 0;
    SalesClosing c;
    c.decimals = 0;
    const SalesResult r = runSales(sale(200, 0, 0), {line(200, u"BIA"_s, 3.3)}, o, productsOfType(u"Produto"_s), c);
    ASSERT_EQ(r.totals.size(), 1u);
    EXPECT_DOUBLE_EQ(r.totals[0].apagar, 6.6);
}

// An amount worked from a percentage is rounded as the program rounds the
// amount a sale stores: 3 % of 208,16 (6,2448) is 6,25 on the till's line
// and so in the commission.
TEST(ComissaoRules, AmountsRoundAsTheSaleStoresThem)
{
    const double stored = shell::RoundByPrecision(0, 3 * 208.16 / 100);
    const SalesResult r = runSales(sale(208.16, 0, 0), {line(208.16, u"BIA"_s, 3)});
    ASSERT_EQ(r.rows.size(), 1u);
    EXPECT_DOUBLE_EQ(r.rows[0].apagar, stored);
    EXPECT_DOUBLE_EQ(stored, 6.25);
    // Its return takes back what the sale paid.
    for (const char* kind : {"1", "7"}) {
        const SalesResult document = runSales(sale(208.16, 3, 6.25, QLatin1String(kind)), {line(208.16)});
        ASSERT_EQ(document.rows.size(), 1u) << kind;
        EXPECT_DOUBLE_EQ(document.rows[0].apagar, kind == std::string_view("1") ? 6.25 : -6.25) << kind;
    }
}

// The employee's choice: only the employee's lines, or, in the all-products
// mode, every line credited to the employee at the employee's own rates.
TEST(ComissaoRules, EmployeeChoiceAtClosing)
{
    const ComHeader h = sale(500, 0, 0);
    const std::vector<ComLine> lines = {line(200, u"BIA"_s, 3), line(300, u"CAIO"_s, 2, 0, u"S1"_s)};
    SalesClosing only;
    only.employee = u"BIA"_s;
    SalesResult r = runSales(h, lines, {}, productsOfType(u"Produto"_s), only);
    ASSERT_EQ(r.rows.size(), 1u);
    EXPECT_EQ(r.rows[0].vendedor, u"BIA"_s);

    SalesClosing all = only;
    all.allProducts = true;
    all.rateOf = [](const QString& codigo, const QString& nome) -> std::optional<double> {
        if (codigo == u"S1"_s && nome == u"BIA"_s)
            return 10.0;
        return std::nullopt;
    };
    const ProductLookup services{[](const QString& codigo) { return codigo == u"S1"_s ? u"Serviço"_s : u"Produto"_s; },
                                 {}};
    r = runSales(h, lines, {}, services, all);
    ASSERT_EQ(r.rows.size(), 2u);
    for (const ComRow& row : r.rows)
        EXPECT_EQ(row.vendedor, u"BIA"_s);
    EXPECT_DOUBLE_EQ(r.rows[0].apagar, 6);           // recomputed from its own percentage
    EXPECT_DOUBLE_EQ(r.rows[1].apagarServico, 30);   // 10 % of 300 at BIA's rate
    ASSERT_EQ(r.totals.size(), 1u);
    EXPECT_DOUBLE_EQ(r.totals[0].apagar, 36);
}

// The waiters' service charge: each "txservico" line of a sale is its
// waiter's; other kinds and other waiters give nothing.
TEST(ComissaoRules, ServiceChargeOfTheWaiter)
{
    ComPeople people;
    std::vector<ComRow> rows;
    ComHeader h = sale(100, 0, 0);
    serviceChargeRows(h, {line(10, {}, 0, 0, u"txservico"_s), line(5, {}, 0, 0, u"txservico"_s), line(85)}, {}, people,
                      rows);
    serviceChargeRows(sale(50, 0, 0, u"6"_s), {line(12.5, {}, 0, 0, u"txservico"_s)}, {}, people, rows);
    serviceChargeRows(h, {line(12.5, {}, 0, 0, u"txservico"_s)}, u"CAIO"_s, people, rows);
    ASSERT_EQ(rows.size(), 2u);
    const std::vector<ComTotal> totals = sumByPerson(rows);
    ASSERT_EQ(totals.size(), 1u);
    EXPECT_DOUBLE_EQ(totals[0].apagar, 15);
    EXPECT_DOUBLE_EQ(totals[0].vendas, 15);
}

TEST(ComissaoRules, MarginBands)
{
    const std::vector<MarginBand> bands = {{0, 30, 2}, {30, 50, 3}};
    EXPECT_DOUBLE_EQ(commissionForMargin(10, 13, bands), 2);  // margin 30: the first band wins
    EXPECT_DOUBLE_EQ(commissionForMargin(10, 14, bands), 3);
    EXPECT_DOUBLE_EQ(commissionForMargin(0, 13, bands), 0);
    EXPECT_DOUBLE_EQ(commissionForMargin(10, 20, bands), 0);  // margin 100: in no band
    EXPECT_DOUBLE_EQ(commissionForMargin(10, 13, {}), 0);
}

TEST(ComissaoRules, MarginOnAPayment)
{
    ComRow r;
    marginPaymentRow(1000, 600, 0, 500, 5, r);
    EXPECT_DOUBLE_EQ(r.comissao, 2);
    EXPECT_DOUBLE_EQ(r.apagar, 10);
    EXPECT_DOUBLE_EQ(r.pago, 50);
    marginPaymentRow(1000, 450, 100, 900, 5, r);
    EXPECT_DOUBLE_EQ(r.comissao, 2.5);  // margin 50 of rate 5
    marginPaymentRow(0, 0, 0, 100, 5, r);
    EXPECT_DOUBLE_EQ(r.apagar, 0);

    // The person's sales are the money paid, not the shares: a sale of
    // 1.000,00 paid 500,00 + 500,00 sold 1.000,00.
    std::vector<ComRow> paid(2);
    for (ComRow& row : paid) {
        row.vendedor = u"ANA"_s;
        marginPaymentRow(1000, 600, 0, 500, 5, row);
    }
    const std::vector<ComTotal> totals = sumByPerson(paid);
    ASSERT_EQ(totals.size(), 1u);
    EXPECT_DOUBLE_EQ(totals[0].vendas, 1000);
    EXPECT_DOUBLE_EQ(totals[0].apagar, 20);

    EXPECT_TRUE(marginSalesKind(u"0"_s));
    EXPECT_FALSE(marginSalesKind(u"C"_s));  // a letter kind is not a service order
}
