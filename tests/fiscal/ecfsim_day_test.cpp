// The simulated printer's day: what its reduction, its type-60 reports and
// the record-60 capture read from them say agrees with its paper.
#include "fiscal/sintegra60.h"
#include "platform/devices/ecf/engine.h"
#include "platform/devices/ecf/type60.h"
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace ecf;

namespace {

// "1.234,56" -> cents.
qint64 centsOf(QString text)
{
    // The thousands points must go before the comma becomes a point, or the decimal point would be
    // removed as well: "1.234,56" turns into "1234.56" and then 123456. Rounding covers products
    // that fall just short of a whole cent.
    text.remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.'));
    return qRound64(text.toDouble() * 100.0);
}

// The amounts at the end of the journal's lines that start with `label`.
std::vector<qint64> amounts(const QString& journal, const QString& label)
{
    // Matches line by line and captures the last amount on the line, with its sign. The label is
    // escaped because "TOTAL R$" holds a character with a meaning in patterns, and it must begin
    // the line, so "CUPOM CANCELADO" does not pick up "COO DO CUPOM CANCELADO".
    std::vector<qint64> found;
    const QRegularExpression line(QStringLiteral("^") + QRegularExpression::escape(label) +
                                      QStringLiteral(".* (-?[\\d.]+,\\d\\d)$"),
                                  QRegularExpression::MultilineOption);
    for (auto it = line.globalMatch(journal); it.hasNext();)
        found.push_back(centsOf(it.next().captured(1)));
    return found;
}

qint64 sum(const std::vector<qint64>& list)
{
    qint64 total = 0;
    for (qint64 v : list)
        total += v;
    return total;
}

// Each test gets its own engine in a temporary folder. `root` must be declared before `engine`,
// which takes its path on construction and is destroyed first.
class PrinterDay : public ::testing::Test {
protected:
    QTemporaryDir root;
    Engine engine{root.path()};
    void SetUp() override { ASSERT_TRUE(engine.reset(QStringLiteral("BE0000000000000000077"), QStringLiteral("Bematech - MP2100 TH FI"))); }

    // Runs one printer command, with the begin() that precedes it, and fails with the refusal's
    // number if it is turned down. The failure returns from this helper alone, so the test goes
    // on.
    void call(const std::function<Outcome()>& op)
    {
        ASSERT_TRUE(engine.begin(QStringLiteral("test")).ok());
        const Outcome o = op();
        ASSERT_TRUE(o.ok()) << int(o.refusal);
    }
    // Sells one unit at the given price. Quantity is in thousandths and the unit price in tenths
    // of a cent, so 10,00 goes in as 1000 cents and becomes 10000.
    void sell(const QString& reg, qint64 cents)
    {
        Item i;
        i.code = QStringLiteral("1");
        i.description = QStringLiteral("ITEM");
        i.reg = reg;
        i.quantity = 1000;
        i.unitPrice = cents * 10;
        call([&] { return engine.sellItem(i); });
    }
    // A negative adjustment is a discount on the subtotal, a positive one a surcharge and zero
    // neither. `paid` must cover the total after it: items of 30,00 with -300 need 2700.
    void close(qint64 adjustment, qint64 paid)
    {
        call([&] { return engine.startClosing(adjustment); });
        call([&] { return engine.pay(QStringLiteral("Dinheiro"), paid); });
        call([&] { return engine.endClosing({}); });
    }
    QString journal() const
    {
        QFile f(engine.journalPath());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
};

// Four coupons mix discounts, a surcharge and three kinds of cancellation. The same figures are
// then taken from the coupons, the reduction and the type-60 capture, and must agree.
TEST_F(PrinterDay, ReductionReportsAndCaptureAgreeWithThePaper)
{
    // An item discounted, another cancelled, a surcharge: 10,00 stands.
    call([&] { return engine.openCoupon({}, {}, {}); });
    sell(QStringLiteral("01"), 1000);
    call([&] { return engine.discountItem(1, 100); });
    sell(QStringLiteral("01"), 500);
    call([&] { return engine.cancelItem(2); });
    close(100, 1000);
    // An open coupon cancelled in its closing, after a discount.
    call([&] { return engine.openCoupon({}, {}, {}); });
    sell(QStringLiteral("02"), 700);
    call([&] { return engine.startClosing(-100); });
    call([&] { return engine.cancelCoupon(); });
    // A discount on the subtotal, shared between two registers: 27,00 stands.
    call([&] { return engine.openCoupon({}, {}, {}); });
    sell(QStringLiteral("01"), 2000);
    sell(QStringLiteral("02"), 1000);
    close(-300, 2700);
    // A closed coupon, then cancelled as the last one.
    call([&] { return engine.openCoupon({}, {}, {}); });
    sell(QStringLiteral("02"), 2000);
    close(0, 2000);
    call([&] { return engine.cancelCoupon(); });
    call([&] { return engine.zReduction(); });

    // The paper: what the coupons that stand add up to.
    const QString paper = journal();
    // A coupon cancelled after its close keeps its total on the paper, so the amount on its
    // cancellation is taken off: 10,00 + 27,00 + 20,00 - 20,00 = 37,00.
    const qint64 standing = sum(amounts(paper, QStringLiteral("TOTAL R$"))) -
                            sum(amounts(paper, QStringLiteral("COO DO CUPOM CANCELADO")));
    // With an unreadable journal this is 0 and the test ends here, before back() is called on
    // empty lists.
    ASSERT_EQ(standing, 1000 + 2700);

    // The reduction on the paper.
    const qint64 gross = amounts(paper, QStringLiteral("VENDA BRUTA DIÁRIA")).back();
    const qint64 cancellations = amounts(paper, QStringLiteral("CANCELAMENTOS")).back();
    const qint64 discounts = amounts(paper, QStringLiteral("DESCONTOS")).back();
    const qint64 surcharges = amounts(paper, QStringLiteral("ACRÉSCIMOS")).back();
    const qint64 reg01 = amounts(paper, QStringLiteral("TOTALIZADOR 01")).back();
    const qint64 reg02 = amounts(paper, QStringLiteral("TOTALIZADOR 02")).back();
    // Gross counts each item at its full price, cancelled or not: 72,00 in all.
    EXPECT_EQ(gross, 1000 + 500 + 700 + 2000 + 1000 + 2000);
    // The cancelled item is 5,00. The coupon cancelled while closing counts 6,00, its 7,00 less
    // the discount of 1,00, and that discount stays among the discounts below.
    EXPECT_EQ(cancellations, 500 + 600 + 2000);
    EXPECT_EQ(amounts(paper, QStringLiteral("CUPOM CANCELADO")), std::vector<qint64>{600});
    EXPECT_EQ(discounts, 100 + 100 + 300);
    EXPECT_EQ(surcharges, 100);
    // 72,00 - 31,00 - 5,00 + 1,00 = 37,00, the sum of the coupons that stand.
    EXPECT_EQ(gross - cancellations - discounts + surcharges, standing);
    // 20,00 and 10,00 less 3,00 shared by their amounts.
    EXPECT_EQ(reg01, 1000 + 2000 - 200);
    EXPECT_EQ(reg02, 1000 - 100);
    EXPECT_EQ(reg01 + reg02, standing);
    // The grand total equals this day's gross because the printer was reset before the first sale;
    // cancellations do not lower it.
    EXPECT_EQ(amounts(paper, QStringLiteral("GT")).back(), gross);

    // The type-60 reports, read by the capture's own rules.
    fiscal::internal::CaptureRow row;
    // Both reports fill the same row, the analytic lines first and then the master ones, as the
    // figures checked below come from the two together.
    for (const QString& line : type60Report(engine.state(), QStringLiteral("analitico")))
        fiscal::internal::analyticLine(fiscal::internal::Family::Bematech, line, {}, row);
    for (const QString& line : type60Report(engine.state(), QStringLiteral("mestre")))
        fiscal::internal::masterLine(fiscal::internal::Family::Bematech, line, row);
    const auto captured = [&](const char* column) { return qRound64(row.value(QLatin1String(column)).toDouble() * 100); };
    EXPECT_EQ(captured("VendaBruta"), gross);
    EXPECT_EQ(captured("TotalizadorGeral"), gross);
    EXPECT_EQ(captured("ImpCancelamento"), cancellations);
    EXPECT_EQ(captured("ImpDesconto"), discounts);
    EXPECT_EQ(captured("Imp18"), reg01);  // register 01 is 18%
    EXPECT_EQ(captured("Imp12"), reg02);  // register 02 is 12%
}

TEST_F(PrinterDay, ReadingsListTheFormsTheStandingCouponsWerePaidWith)
{
    // Pays straight after the sale without startClosing, so there is no adjustment. Each payment
    // is a separate command, which allows a coupon to be split between forms.
    const auto coupon = [&](qint64 cents, std::vector<std::pair<QString, qint64>> payments) {
        call([&] { return engine.openCoupon({}, {}, {}); });
        sell(QStringLiteral("01"), cents);
        for (const auto& [form, amount] : payments)
            call([&] { return engine.pay(form, amount); });
        call([&] { return engine.endClosing({}); });
    };
    // Cash of 100,00 on a sale of 56,00 gives 44,00 of change, the one change left once the third
    // coupon is cancelled.
    coupon(5600, {{QStringLiteral("Dinheiro"), 10000}});
    coupon(3300, {{QStringLiteral("Dinheiro"), 2000}, {QStringLiteral("Cartao"), 1300}});
    // Closed and then cancelled: its payment and change go back out.
    coupon(1000, {{QStringLiteral("Dinheiro"), 5000}});
    call([&] { return engine.cancelCoupon(); });
    call([&] { return engine.xReading(); });
    call([&] { return engine.zReduction(); });
    call([&] { return engine.xReading(); });

    const QString paper = journal();
    // X, Z, and the next day's X.
    EXPECT_EQ(amounts(paper, QStringLiteral("Dinheiro")).size(), 3u + 3u);
    // The readings come last on the paper, so the last three lines with a label are theirs and the
    // coupons' own are skipped. Shorter lists are returned whole, since end() - 3 would step
    // before their beginning.
    const auto last3 = [&](const char* label) {
        const std::vector<qint64> all = amounts(paper, QLatin1String(label));
        return all.size() < 3 ? all : std::vector<qint64>(all.end() - 3, all.end());
    };
    // Cash is listed as handed over, before change: 100,00 + 20,00. The first X clears nothing, so
    // the Z repeats its figures, and the X after the Z starts from zero.
    EXPECT_EQ(last3("Dinheiro"), (std::vector<qint64>{12000, 12000, 0}));
    EXPECT_EQ(last3("Cartao"), (std::vector<qint64>{1300, 1300, 0}));
    EXPECT_EQ(last3("TROCA"), (std::vector<qint64>{0, 0, 0}));
    // Change was printed on two coupons, the 56,00 one and the cancelled one, and once in each
    // reading.
    EXPECT_EQ(amounts(paper, QStringLiteral("TROCO")).size(), 2u + 3u);
    EXPECT_EQ(last3("TROCO"), (std::vector<qint64>{4400, 4400, 0}));
}

} // namespace
