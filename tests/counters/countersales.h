#pragma once
// Each counter's own way of ringing a product of 50,00 and taking it once in
// cash with change and once wholly by card, on the counter's own fixture.
#include "saleagreement.h"
#include "fiscal/api/traits.h"
#include "platform/devices/ecf/engine.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/context.h"
#include <vector>

namespace counter_sales {

void sellAtTheShop(const std::vector<testing_support::CounterSale>& rows);
void sellAtTheForecourt(const std::vector<testing_support::CounterSale>& rows);
void sellAtATable(const std::vector<testing_support::CounterSale>& rows);
void sellAtTheFastFood(const std::vector<testing_support::CounterSale>& rows);
void sellAtTheRental(const std::vector<testing_support::CounterSale>& rows);

// A counter's fixture, its set-up and take-down called by sellOn rather
// than by a test of its own.
template <class Fixture>
class OnItsFixture : public Fixture {
public:
    using Fixture::SetUpTestSuite;
    using Fixture::TearDownTestSuite;
    using Fixture::SetUp;
    using Fixture::TearDown;
    void TestBody() override {}
};

// The coupon number the sale stored is the one its coupon printed with.
inline void expectCouponOfSale(const QString& stored, const QString& paper)
{
    bool whole = false;
    const qlonglong n = stored.trimmed().toLongLong(&whole);
    ASSERT_TRUE(whole && n > 0) << "the sale stored no coupon: [" << stored.toStdString() << "]";
    EXPECT_TRUE(paper.contains(QStringLiteral("COO:") + QString::number(n).rightJustified(6, QLatin1Char('0'))))
        << stored.toStdString() << "\n" << paper.toStdString();
}

// The printer's first rate (18 %) as the model's X reading names it: the
// tax table's "Código Fiscal" a technician types for it.
inline QString firstRateOf(const QString& model)
{
    return model.startsWith(QLatin1String("Daruma")) || model.startsWith(QLatin1String("Epson")) ? QStringLiteral("18,00")
                                                                                                  : QStringLiteral("01");
}
// The workstation's tax table with the counter's tax codes on that rate.
template <class Exec>
void taxCodesOnFirstRate(Exec exec, const QString& model, std::initializer_list<const char*> codes)
{
    exec(QStringLiteral("delete from tributo"));
    for (const char* code : codes)
        exec(QStringLiteral("insert into tributo (Codigo,CodigoFiscal) values ('%1','%2')").arg(QLatin1String(code), firstRateOf(model)));
}

// Whether the row's model prints no coupon at the counter.
inline bool refusedAt(const testing_support::CounterSale& row, fiscal::Counter counter)
{
    return !row.model.isEmpty() && fiscal::couponWay(row.model, counter) == fiscal::CouponWay::Refused;
}

// The day closed as the fiscal panel's Z leaves it: on the printer, and in
// this workstation's audit.
inline void reduceTheDay(shell::HubContext& hub)
{
    ASSERT_TRUE(ecf::simulator().zReduction().ok());
    hub.auditLog().WriteAuditLog(QStringLiteral("Fiscal"), QStringLiteral("Redução Z"));
}

// A sale after the day's Z: one box names today's reduction and sends the
// coupon to the next day (`next`: what the counter's box says to do then);
// no coupon is printed and no money is booked.
inline void expectRefusedAfterZ(db::Connection& network, const QStringList& boxes, const QString& next, const QString& number,
                                const QString& paper)
{
    using namespace Qt::StringLiterals;
    const QString reduced = u"a Impressora Fiscal já fez a Redução Z de "_s + QDate::currentDate().toString(u"dd/MM/yyyy"_s)
                            + u": ela não emite mais Cupom Fiscal neste dia. "_s;
    const QStringList shown = boxes.filter(u"Redução Z"_s);
    ASSERT_EQ(shown.size(), 1) << qPrintable(boxes.join(u'\n'));
    EXPECT_TRUE(shown[0].contains(reduced + next)) << qPrintable(shown[0]);
    EXPECT_FALSE(shown[0].contains(u"confira se"_s) || shown[0].contains(u"impressora respondeu"_s)) << qPrintable(shown[0]);
    EXPECT_FALSE(paper.contains(u"TOTAL R$"_s)) << qPrintable(paper);
    const QString ofSale = number.isEmpty() ? u" where Valor<>0"_s : u" where Documento like "_s + db::quote(number + u'%');
    EXPECT_EQ(testing_support::queryRows(network, u"select * from caixa"_s + ofSale).size(), 0);
    EXPECT_EQ(testing_support::queryRows(network, u"select * from recpag"_s + (number.isEmpty() ? QString() : ofSale)).size(), 0);
}

// A counter's fixture set up once as its own test program sets it up, and
// each payment of each row's sale run on a fresh set-up (`Fixture::sell`),
// as the tests of one suite run. On a model of its own the sale is paid
// once: in cash where the model prints its coupon, by card where it is
// refused (no card may be charged then).
template <class Fixture>
void sellOn(const std::vector<testing_support::CounterSale>& rows, fiscal::Counter counter)
{
    Fixture::SetUpTestSuite();
    for (const testing_support::CounterSale& row : rows) {
        SCOPED_TRACE(row.model.isEmpty() ? std::string("the counter's own printer") : row.model.toStdString());
        std::vector<testing_support::PaidOnce> payments;
        for (const testing_support::PaidOnce& paid : row.paidOnce())
            if (row.afterZ ? !paid.card : row.model.isEmpty() || paid.card == refusedAt(row, counter))
                payments.push_back(paid);
        for (const testing_support::PaidOnce& paid : payments) {
            SCOPED_TRACE(paid.form.toStdString());
            Fixture f;
            f.SetUp();
            f.sell(row, paid);
            f.TearDown();
        }
    }
    Fixture::TearDownTestSuite();
}

} // namespace counter_sales
