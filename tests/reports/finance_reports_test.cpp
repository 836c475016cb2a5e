// The finance reports' arithmetic over plain ledger rows, and the
// credit-bureau records laid out field by field.
#include "reports/finance/financedue.h"
#include "reports/finance/financereports.h"
#include <gtest/gtest.h>

using namespace reports::internal;
using namespace Qt::StringLiterals;

namespace {

// Every age and lateness below is an offset from this fixed day, so the results do not depend on
// the clock.
const QDate kWorking(2026, 3, 15);

// The defaults describe an open row: nothing realised and an invalid payment date. Tests set the
// remaining fields, such as emission or cliente, afterwards.
LedgerRow row(const QString& tipo, double previsto, double real = 0, QDate due = {}, QDate paid = {})
{
    LedgerRow r;
    r.tipo = tipo;
    r.previsto = previsto;
    r.real = real;
    r.due = due;
    r.paid = paid;
    return r;
}

TEST(FinanceReports, PaymentDateListsOnlyPaidRowsSigned)
{
    const QDate d(2026, 3, 10);
    const PaymentDates t = accumulatePaymentDates({row(u"2"_s, 50, 0, d),             // open: absent
                                                   row(u"3"_s, 100, 95, d, d),         // payable paid 95
                                                   row(u"6"_s, 30, 30, d, d),          // commission paid
                                                   row(u"4"_s, 20, 20, d, d)});
    // ASSERT rather than EXPECT, since the indexing below would run past the end of a shorter
    // vector.
    ASSERT_EQ(t.days.size(), 1u);
    EXPECT_EQ(t.days[0].pago, 95);
    EXPECT_EQ(t.days[0].recebido, 20);
    // Tipo 3 and tipo 6 count as outflows and tipo 4 as an inflow, giving -110 forecast and -105
    // realised. The commission lowers both totals although pago holds only the 95.
    EXPECT_EQ(t.days[0].previsto, -100 - 30 + 20);
    EXPECT_EQ(t.days[0].real, -95 - 30 + 20);
    ASSERT_EQ(t.lines.size(), 3u);
    // The row field indexes the input vector, not the lines: the absent open row still occupies
    // index 0.
    EXPECT_EQ(t.lines[0].row, 1);
    EXPECT_EQ(t.lines[1].previsto, -30);  // printed negative, not in Pago
}

TEST(FinanceReports, CashFlowLinesAndRunningBalance)
{
    const QDate d(2026, 3, 10);
    // With false as the second argument a paid row falls on its payment date. The 80 was due five
    // days earlier but joins the open 100 on d, so that day forecasts 180 and realises 80.
    std::vector<CashLine> lines = cashFlowLines({row(u"2"_s, 100, 0, d), row(u"4"_s, 80, 80, d.addDays(-5), d),
                                                 row(u"1"_s, 40, 0, d.addDays(1))},
                                                false);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].entradaPrevista, 180);
    EXPECT_EQ(lines[0].entradaRealizada, 80);
    EXPECT_EQ(lines[0].saldoPrevisto, 180);
    EXPECT_EQ(lines[0].saldoData, 80);
    EXPECT_EQ(lines[0].paidDate, d);
    // The opening balance is 1000, so the lines expect 1000 + 80 and 1000 + 40; the second does
    // not include the 80 of the first.
    runCashBalance(lines, CashOrder::Date, 1000);
    EXPECT_EQ(lines[0].saldoAcumulado, 1080);  // realised balance counts
    EXPECT_EQ(lines[1].saldoAcumulado, 1040);  // nothing realised: the forecast

    // By payment date the line without one comes first.
    runCashBalance(lines, CashOrder::PaymentDate, 0);
    // The call reorders the vector itself, so index 0 now means the open row of the next day,
    // which was index 1 above.
    EXPECT_EQ(lines[0].date, d.addDays(1));

    // By emission an invoice issued 05/03 and paid 20/03 sits on 05/03.
    LedgerRow invoice = row(u"4"_s, 70, 70, QDate(2026, 3, 10), QDate(2026, 3, 20));
    invoice.emission = QDate(2026, 3, 5);
    const std::vector<CashLine> emitted = cashFlowLines({invoice}, true);
    ASSERT_EQ(emitted.size(), 1u);
    EXPECT_EQ(emitted[0].date, QDate(2026, 3, 5));
    EXPECT_EQ(emitted[0].entradaRealizada, 70);
    // The realised 70 is counted on the emission day, and the line carries no payment date
    // although the invoice has one.
    EXPECT_FALSE(emitted[0].paidDate.isValid());
}

TEST(FinanceReports, AgeRangesCountFromTheWorkingDate)
{
    // Both ends of each range are tested because the upper limits are inclusive: 7 days is still
    // Ate7 and 8 opens the next range. A negative age is a title not yet due.
    const struct {
        int daysAgo;
        AgeRange range;
    } cases[] = {{0, AgeRange::Ate7},     {7, AgeRange::Ate7},      {8, AgeRange::De8a15}, {15, AgeRange::De8a15},
                 {16, AgeRange::De16a30}, {30, AgeRange::De16a30}, {31, AgeRange::Maisde30}, {-1, AgeRange::None}};
    for (const auto& c : cases)
        EXPECT_EQ(ageRangeOf(kWorking.addDays(-c.daysAgo), kWorking), c.range) << c.daysAgo;

    std::vector<LedgerRow> rows;
    // The values become 10, 13, 19, 41, 9 and 0. In C++ -1 % 2 is -1, which counts as true, so ANA
    // gets the odd ages including -1 and BIA gets 0 and -10.
    for (int ago : {0, 3, 9, 31, -1, -10}) {
        rows.push_back(row(u"2"_s, 10 + ago, 0, kWorking.addDays(-ago)));
        rows.back().cliente = ago % 2 ? u"ANA"_s : u"BIA"_s;
    }
    const Ageing a = ageReceivables(rows, kWorking);
    ASSERT_EQ(a.details.size(), rows.size());  // each row once: a range or "A Vencer"
    for (const AgeingLine& c : a.customers) {
        // Indexed by the numeric value of AgeRange, so this relies on None being 0 and Maisde30
        // being 4. Reordering the enumerators breaks the checks, and adding one needs a larger
        // array.
        double ranges[5] = {0, 0, 0, 0, 0};
        for (const AgeingDetail& d : a.details)
            if (d.cliente == c.cliente)
                ranges[int(d.range)] += d.value;
        EXPECT_EQ(c.aVencer, ranges[0]);
        EXPECT_EQ(c.ate7, ranges[1]);
        EXPECT_EQ(c.de8a15, ranges[2]);
        EXPECT_EQ(c.maisde30, ranges[4]);
    }
    // BIA comes first although ANA precedes her by name; hers is also the first row of the input.
    EXPECT_EQ(a.customers[0].cliente, u"BIA"_s);
    EXPECT_EQ(a.customers[0].ate7, 10);
    EXPECT_EQ(a.customers[0].aVencer, 0);  // due in ten days, value 0
}

TEST(FinanceReports, PaymentFormsTotalInNameOrder)
{
    // B is given before A to show that the result is sorted, and the two B rows merge into 10 + 5
    // = 15. The rows have no tipo and are still totalled.
    std::vector<LedgerRow> rows = {row({}, 10), row({}, 20), row({}, 5, 5)};
    rows[0].forma = u"B"_s, rows[1].forma = u"A"_s, rows[2].forma = u"B"_s;
    const std::vector<FormTotal> t = paymentFormTotals(rows);
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0].forma, u"A"_s);
    EXPECT_EQ(t[0].previsto, 20);
    EXPECT_EQ(t[1].previsto, 15);
    EXPECT_EQ(t[1].real, 5);
}

TEST(FinanceReports, StaffSummaryNetRoundedAndAdjustment)
{
    const QDate d(2026, 3, 1);
    const std::vector<LedgerRow> rows = {row(u"5"_s, 150), row(u"3"_s, 300, 300, d, d), row(u"2"_s, 55.5)};
    // The figures agree with 1000 + 150 - 300 - 55.5 = 794.5 for the net and 150 - 55.5 = 94.5 for
    // the adjustment. The net is then rounded to 800.
    const StaffSummary s = staffSummary(1000, rows);
    EXPECT_DOUBLE_EQ(s.liquido, 794.5);
    EXPECT_EQ(s.saldoPositivo, 800);
    EXPECT_DOUBLE_EQ(s.ajustar, 94.5);
    EXPECT_FALSE(s.saldoNegativo);

    const StaffSummary owing = staffSummary(0, {row(u"2"_s, 120)});
    EXPECT_EQ(owing.saldoPositivo, 0);
    // A negative net leaves the positive balance at zero and fills saldoNegativo instead. The
    // assertion also guards the dereference below.
    ASSERT_TRUE(owing.saldoNegativo);
    EXPECT_EQ(*owing.saldoNegativo, -120);
}

TEST(FinanceReports, StaffSettlementRows)
{
    const QDate end(2026, 3, 31), today(2026, 4, 2), d(2026, 3, 5);
    std::vector<LedgerRow> rows = {row(u"5"_s, 150), row(u"3"_s, 300, 300, d, d), row(u"2"_s, 55.5), row(u"8"_s, 20)};
    // Record numbers let the settle list be checked; the paid row at index 1 is given none.
    rows[0].recno = 11, rows[2].recno = 12, rows[3].recno = 13;
    // 1020 - 20 brings the base back to 1000, so the net is again 794.5 and the payment 800.
    StaffAnalytic a = staffAnalytic(1020, rows, end, today);  // the lost debt of 20 is subtracted
    EXPECT_DOUBLE_EQ(a.arredondamento, 5.5);
    ASSERT_EQ(a.rows.size(), 3u);
    // R1 carries the 5.5 paid above the net as a tipo 2 row. It is due the day after the period
    // ends, while the payment P is due on the last day.
    EXPECT_EQ(a.rows[0].name, u"R1"_s);
    EXPECT_EQ(a.rows[0].tipo, u"2"_s);
    EXPECT_DOUBLE_EQ(a.rows[0].valor, 5.5);
    EXPECT_EQ(a.rows[0].vencimento, end.addDays(1));
    EXPECT_EQ(a.rows[1].name, u"P"_s);
    EXPECT_EQ(a.rows[1].valor, 800);
    EXPECT_EQ(a.rows[1].vencimento, end);
    EXPECT_EQ(a.rows[2].name, u"A"_s);
    EXPECT_EQ(a.rows[2].tipo, u"4"_s);
    EXPECT_DOUBLE_EQ(a.rows[2].valor, 94.5);
    EXPECT_EQ(a.settle, (std::vector<qint64>{11, 12}));  // the lost debt stays

    a = staffAnalytic(1000, {row(u"2"_s, 55.5)}, end, today);
    // With no tipo 5 row to offset the 55.5, the adjustment turns the other way: the tipo becomes
    // 3 instead of 4 and the amount stays positive.
    EXPECT_EQ(a.rows.back().tipo, u"3"_s);
    EXPECT_DOUBLE_EQ(a.rows.back().valor, 55.5);

    a = staffAnalytic(0, {row(u"2"_s, 120)}, end, today);
    // A net of -120 produces R2 with the amount written as positive, and no payment row at all.
    ASSERT_EQ(a.rows.front().name, u"R2"_s);
    EXPECT_EQ(a.rows.front().valor, 120);
    for (const StaffSettlementRow& r : a.rows)
        EXPECT_NE(r.name, u"P"_s);

    // An empty date mask falls back to the second date; a filled first date wins over it.
    EXPECT_EQ(staffPeriodEnd(u"  /  /    "_s, u"31/03/2026"_s), end);
    EXPECT_EQ(staffPeriodEnd(u"28/02/2026"_s, u"31/03/2026"_s), QDate(2026, 2, 28));
}

TEST(FinanceReports, LoyaltyAndReferrals)
{
    const LoyaltyBalance b = loyaltyBalance(300, 50, 2);
    // The figures agree with 300 * 2 - 50 = 550.
    EXPECT_EQ(b.pontos, 550);
    EXPECT_EQ(b.bonus, 50);
    EXPECT_EQ(loyaltyBalance(300, 0, 0).pontos, 300);  // 0 converts one to one
    EXPECT_EQ(invoiceDay(u"10/05/2006"_s), 10);

    QStringList registrations;
    // Four of ten registrations name a referrer and six are blank, hence the 40 and 60 percent
    // below.
    for (int i = 0; i < 10; ++i)
        registrations << (i < 4 ? u"JOÃO"_s : QString());
    std::vector<LedgerRow> rows = {row(u"4"_s, 100, 90), row(u"2"_s, 30), row(u"2"_s, 70)};
    rows[0].cliente = u"C1"_s, rows[1].cliente = u"C2"_s, rows[2].cliente = u"C3"_s;
    const std::vector<ReferralLine> lines =
        referrals(registrations, rows, {{u"C1"_s, u"JOÃO"_s}, {u"C2"_s, u""_s}, {u"C3"_s, u"PEDRO"_s}});
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].indicador, u"JOÃO"_s);
    EXPECT_EQ(lines[0].quantidade, 4);
    EXPECT_DOUBLE_EQ(lines[0].percentual, 40);
    // A paid row contributes its realised 90, not the forecast 100; the open row of C2 contributes
    // its forecast 30.
    EXPECT_EQ(lines[0].valor, 90);
    EXPECT_EQ(lines[1].indicador, u"NÃO DEFINIDO"_s);
    EXPECT_EQ(lines[1].quantidade, 6);
    EXPECT_DOUBLE_EQ(lines[1].percentual, 60);
    EXPECT_EQ(lines[1].valor, 30);  // PEDRO registered no one: his customer adds nothing
}

TEST(FinanceReports, DefaulterDaysCorrectedAndOrigin)
{
    // The fine applies once and the interest per day late: 100 + 2 % + 1 day at 0.5 % = 102.5.
    LateAmount l = lateAmount(100, {}, kWorking.addDays(-1), kWorking, 2, 0.5);
    EXPECT_EQ(l.dias, 1);
    EXPECT_DOUBLE_EQ(l.corrigido, 102.5);
    l = lateAmount(100, {}, kWorking.addDays(3), kWorking, 2, 0.5);
    // A title due in three days reports zero days, not -3, and keeps its amount.
    EXPECT_EQ(l.dias, 0);
    EXPECT_EQ(l.corrigido, 100);
    // Only the instalment suffix is dropped; the dash after the prefix stays, as the second key
    // shows.
    EXPECT_EQ(originKey(u"VN-00000012/01-F01"_s), u"VN-00000012/01"_s);
    EXPECT_EQ(originKey(u"OS-00000003/26"_s), u"OS-00000003/26"_s);
}

// A title whose fine the customer account projected (100,00 written as
// 102,00, its own amount noted in the history) is charged its fine once in
// both reports that correct a late receivable: the due-date report's
// updated amount and the defaulters' corrected one show what the account
// screen charges, 100 + 2 % + 10 days at 0,33 %.
TEST(FinanceReports, ProjectedFineIsChargedOnceInTheLateReports)
{
    // The note holds the base and the projected value. While previsto still equals the 102, a late
    // title is corrected from the base: 100 + 2 + 3.30 = 105.30. At 110 the note no longer
    // matches, so 110 * 1.053 = 115.83.
    const QString projected = u"Venda 12 [Multa projetada sobre 100,0000 = 102,0000]"_s;
    const struct {
        const char* what;
        double previsto;
        QString historico;
        int daysLate;
        double corrected;
    } cases[] = {
        {"projected, ten days late", 102, projected, 10, 105.30},
        {"never projected, ten days late", 100, u"Venda 12"_s, 10, 105.30},
        {"projected, not yet due", 102, projected, -2, 102},
        // The value was changed since the projection: it is the title's own.
        {"changed after the projection", 110, projected, 10, 115.83},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QDate due = kWorking.addDays(-c.daysLate);
        const DueTotals byDue = accumulateDueDates({{u"2"_s, due, c.previsto, 0, c.historico}}, {kWorking, 2, 0.33}, 0);
        ASSERT_EQ(byDue.lines.size(), 1u);
        // The due-date report writes an updated amount only for a late row.
        EXPECT_NEAR(byDue.lines[0].multa, c.daysLate > 0 ? c.corrected : 0, 1e-9);
        // For the title not yet due this returns the projected 102 unchanged, where the due-date
        // report gives 0.
        EXPECT_NEAR(lateAmount(c.previsto, c.historico, due, kWorking, 2, 0.33).corrigido, c.corrected, 1e-9);
    }
}

// The bureau's records as typed from its layout tables: position (from 1),
// width and content.
struct Slice {
    int from, width;
    const char* text;
};

void expectSlices(const QString& record, std::initializer_list<Slice> slices)
{
    // Layout positions start at 1 and mid() at 0, hence the subtraction. EXPECT lets the remaining
    // slices be checked after a mismatch.
    for (const Slice& s : slices)
        EXPECT_EQ(record.mid(s.from - 1, s.width), QString::fromUtf8(s.text)) << "position " << s.from;
}

TEST(FinanceReports, BureauCompanyAndPersonRecords)
{
    // The fields are filled by position, so inserting or reordering members of BureauCustomer
    // shifts these values.
    BureauCustomer company{u"COMERCIAL LTDA"_s, u"COMERCIAL"_s, u"42.318.949/0001-84"_s, {}, {}, u"RUA A, 10"_s,
                           u"CENTRO"_s,         u"SANTOS"_s,    u"SP"_s, u"11010-020"_s, 500};
    LedgerRow r = row(u"2"_s, 1234.56, 0, QDate(2026, 4, 10));
    r.documento = u"VN-00000012/26-F01"_s;
    r.emission = QDate(2026, 3, 10);
    const QString c = bureauRecord(company, r);
    // The last field starts at 380 and is 8 wide, so the record ends at 387. The document number
    // is cut at its slash and padded to 12, and amounts are split into whole part and cents
    // without a separator.
    ASSERT_EQ(c.size(), 387);
    expectSlices(c, {{1, 1, "J"},
                     {2, 14, "42318949000184"},
                     {16, 55, "COMERCIAL LTDA                                         "},
                     {126, 1, "M"},
                     {127, 17, "RUA A, 10 CENTRO "},
                     {197, 7, "SANTOS "},
                     {227, 2, "SP"},
                     {229, 8, "11010020"},
                     {321, 12, "VN-00000012 "},
                     {333, 1, "N"},
                     {334, 4, "R$  "},
                     {338, 11, "       1234"},
                     {349, 2, "56"},
                     {351, 13, "             "},
                     {364, 8, "10032026"},
                     {372, 8, "10042026"},
                     {380, 8, "        "}});
    // Offset 236 is layout position 237, right after the postcode; the blanks run up to the
    // document number at 321.
    EXPECT_EQ(c.mid(236, 84), QString(84, u' '));

    BureauCustomer person{{}, u"MARIA SILVA"_s, {}, u"123.456.789-09"_s, u"RG 12.345.678-9 SSP SP EXTRA"_s, u"RUA B"_s,
                          u"VILA"_s, u"SANTOS"_s, u"SP"_s, u"11010020"_s, -1};
    r.real = 0;
    const QString p = bureauRecord(person, r);
    // From the document number on, each field sits 34 positions earlier than in the company
    // record, for example 287 against 321.
    ASSERT_EQ(p.size(), 353);  // a long identity is cut to 20
    expectSlices(p, {{1, 1, "I"}, {2, 11, "12345678909"}, {13, 20, "RG 12.345.678-9 SSP "}, {37, 11, "MARIA SILVA"},
                     {92, 1, "R"}, {195, 8, "11010020"}, {287, 12, "VN-00000012 "}, {304, 11, "       1234"}});

    person.limite = 0;
    r.real = 1234.56;
    r.paid = QDate(2026, 4, 9);
    const QString paid = bureauRecord(person, r);
    EXPECT_EQ(paid.left(1), u"F"_s);
    // The payment amount and date fill the slots that stay blank for an open title.
    expectSlices(paid, {{317, 11, "       1234"}, {328, 2, "56"}, {346, 8, "09042026"}});

    // These types yield an empty string instead of a record, even with the amounts and dates
    // filled in.
    for (const QString& tipo : {u"1"_s, u"3"_s}) {
        r.tipo = tipo;
        EXPECT_TRUE(bureauRecord(person, r).isEmpty()) << tipo.toStdString();
    }
}

} // namespace
