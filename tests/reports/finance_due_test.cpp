// The ledger by due date: day totals, running balance, the days overdue
// with the updated amount, and the report's start date.
#include "reports/finance/financedue.h"
#include <gtest/gtest.h>

using namespace reports::internal;
using namespace Qt::StringLiterals;

namespace {

const QDate kToday(2026, 3, 15);
// The 2.0 is a flat percentage and the 0.33 a percentage per day late, so 100 due ten days ago
// becomes 100 + 2 + 3.30 = 105.30.
const LateTerms kTerms{kToday, 2.0, 0.33};

TEST(FinanceDue, OverdueReceivableGetsDaysAndUpdatedAmount)
{
    const DueTotals t = accumulateDueDates({{u"2"_s, kToday.addDays(-10), 100, 0}, {u"2"_s, kToday.addDays(5), 100, 0},
                                            {u"4"_s, kToday.addDays(-3), 80, 80}},
                                           kTerms, 0);
    ASSERT_EQ(t.lines.size(), 3u);
    EXPECT_EQ(t.lines[0].diasAtraso, 10);
    EXPECT_NEAR(t.lines[0].multa, 105.30, 1e-9);
    // A due date still ahead gives a negative count, and the updated amount then stays 0 instead
    // of repeating the 100.
    EXPECT_EQ(t.lines[1].diasAtraso, -5);
    EXPECT_EQ(t.lines[1].multa, 0);
    EXPECT_FALSE(t.lines[2].overdueKnown);  // paid: no days counted
    EXPECT_NEAR(t.days[0].multa, 105.30, 1e-9);
}

TEST(FinanceDue, DayTotalsRunningBalanceAndSigns)
{
    const QDate d = kToday;
    const DueTotals t = accumulateDueDates({{u"2"_s, d, 200, 0},
                                            {u"4"_s, d, 50, 50},
                                            {u"1"_s, d, 100, 80},   // paid in part: 80 counts
                                            {u"3"_s, d, 30, 30},
                                            {u"8"_s, d, 15, 0},     // lost: no day total, an outflow
                                            {u"5"_s, d.addDays(1), 10, 0}},
                                           kTerms, 100);
    ASSERT_EQ(t.days.size(), 2u);
    const DueDay& day = t.days[0];
    EXPECT_EQ(day.receber, 200);
    EXPECT_EQ(day.recebido, 50);
    EXPECT_EQ(day.pagar, 80);
    EXPECT_EQ(day.pago, 30);
    // The last argument opens the balance at 100, so 100 + 200 + 50 - 80 - 30 = 240 with the lost
    // 15 left out. previsto ignores the opening balance but does subtract the loss, giving 125.
    EXPECT_EQ(day.acumulado, 240);
    EXPECT_EQ(day.previsto, 200 + 50 - 80 - 30 - 15);
    EXPECT_EQ(t.lines[4].previsto, -15);
    // The second day carries on from 240, and its type 5 entry of 10 is an outflow.
    EXPECT_EQ(t.days[1].acumulado, 230);
}

TEST(FinanceDue, StartDateIsTheLastFilledStart)
{
    // An untouched date mask still holds its slashes, so it is not an empty string. Three of them
    // fall back to 1 January 1980.
    const QString blank = u"  /  /    "_s;
    EXPECT_EQ(dueReportStart(blank, blank, blank), QDate(1980, 1, 1));
    EXPECT_EQ(dueReportStart(u"01/01/2025"_s, u"01/02/2025"_s, u"01/03/2025"_s), QDate(2025, 3, 1));
    EXPECT_EQ(dueReportStart(u"01/01/2025"_s, u"01/02/2025"_s, blank), QDate(2025, 2, 1));
}

} // namespace
