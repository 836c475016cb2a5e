// The instalment table of a counter payment, worked out from the split of
// the payment, the forms and the settings: due dates, values, document
// suffixes, cheque numbers, card fees and the change.
#include "datetext.h"
#include "pos/payment/pagamento.h"
#include "shell/routines/conversions.h"
#include "shell/settings.h"
#include <QDate>
#include <gtest/gtest.h>

using pos::internal::InstalmentInput;
using pos::internal::InstalmentPlan;
using pos::internal::PaymentForm;
using pos_testing::d;

namespace {

// These tests feed planInstalments an input built in memory and compare the whole table it
// returns, then check on their own the helpers that propose a first date, find a store credit date
// and work out the change. sale() makes the input with its cash part, slot() then writes a further
// payment into that same input using a form from form(), and a test sets any remaining field
// directly. renderPlan() turns each row into one line of text, so a single comparison covers
// dates, values, suffixes, documents and fees, and a failure prints the full plan.
PaymentForm form(const char* name, int dias, double administracao = 0)
{
    PaymentForm f;
    f.found = true;
    f.descricao = QString::fromLatin1(name);
    f.dias = dias;
    f.administracao = administracao;
    return f;
}

// due|value|paid|form|suffix|document|fee ("-" for a null)
QStringList renderPlan(const InstalmentPlan& plan)
{
    // A fee of zero prints as "0" and a missing one as "-", so the two cannot be confused. The
    // payment date is printed only when valorReal is set, which is how an unpaid row shows.
    // QString::number keeps six significant digits, so 33.333333 would appear as 33.3333 and fail
    // against 33.33.
    QStringList list;
    for (const auto& r : plan.rows)
        list << QStringList{r.vencimento.toString(QStringLiteral("dd/MM/yyyy")), QString::number(r.valorPrevisto),
                            r.valorReal ? r.dataPagamento.toString(QStringLiteral("dd/MM")) : QStringLiteral("-"),
                            r.forma, r.documento, r.numeroDocumento,
                            r.taxa ? QString::number(*r.taxa) : QStringLiteral("-")}
                    .join(QLatin1Char('|'));
    return list;
}

// Money with two decimals, the default of the settings.
class Instalments : public ::testing::Test {
protected:
    // The expected values, such as 33.33, 33.33 and 33.34, hold only at two decimals. A fatal
    // failure here keeps the test body from running, so a changed setting is reported once instead
    // of as many wrong rows.
    void SetUp() override { ASSERT_EQ(shell::currentSettings().integer(QStringLiteral("Decimais")), 2); }

    // A sale of `total` on 10/03/2025.
    static InstalmentInput sale(double total, double cash)
    {
        InstalmentInput in;
        in.workingDate = d("10/03/2025");
        in.totalProdutos = total;
        in.pagamento1 = cash;
        in.vendaContaCliente = QStringLiteral("CAIXA");
        return in;
    }
    // n is the payment's own number. Cash is payment 1 and lives in pagamento1, so slot 2 is index
    // 0 and n must be at least 2. The default first date equals the day set by sale().
    static void slot(InstalmentInput& in, int n, const PaymentForm& f, double amount, int count,
                     const char* first = "10/03/2025")
    {
        // This has to be a reference: a copy would leave the caller's input without the payment.
        auto& s = in.paymentSlots[n - 2];
        s.forma = f.descricao;
        s.form = f;
        s.amount = amount;
        s.parcelas = QString::number(count);
        s.contagem = QString::fromLatin1(first);
    }
};

TEST_F(Instalments, RowsOfCashAndCountedInstalments)
{
    struct Case {
        const char* name;
        InstalmentInput in;
        QStringList rows;
    };
    std::vector<Case> cases;
    {
        // The cash row takes suffix F01, so the card starts at F02. 100 / 3 gives 33.33 twice and
        // the last row takes 100 - 66.66 = 33.34. The dates are 30, 60 and 90 days after 10/03.
        InstalmentInput in = sale(150, 50);
        slot(in, 2, form("CARTAO", 30), 100, 3);
        cases.push_back({"three instalments after a cash part", in,
                         {"10/03/2025|50|10/03|DINHEIRO|-F01||-", "09/04/2025|33.33|-|CARTAO|-F02||0",
                          "09/05/2025|33.33|-|CARTAO|-F03||0", "08/06/2025|33.34|-|CARTAO|-F04||0"}});
    }
    // The row books the 87.5 that was due, not the 100 handed over; the 12.5 of change gets no
    // row.
    cases.push_back({"cash with change", sale(87.5, 100), {"10/03/2025|87.5|10/03|DINHEIRO|-F01||-"}});
    cases.push_back({"cash paid exactly", sale(87.5, 87.5), {"10/03/2025|87.5|10/03|DINHEIRO|-F01||-"}});
    {
        // The fee is a percentage: 3 % of 100 is 3, or 1 on each row. The net 97 splits into 32.33
        // twice, and 97 - 64.66 leaves 32.34.
        InstalmentInput in = sale(100, 0);
        slot(in, 2, form("VISA", 30, 3), 100, 3);
        cases.push_back({"a 3 % card fee, the last completing the net 97,00", in,
                         {"09/04/2025|32.33|-|VISA|-F01||1", "09/05/2025|32.33|-|VISA|-F02||1",
                          "08/06/2025|32.34|-|VISA|-F03||1"}});
    }
    {
        InstalmentInput in = sale(100, 0);
        slot(in, 2, form("CHEQUE", 30), 100, 2);
        // Only the cheque number advances from row to row, 500 then 501; bank and branch repeat
        // unchanged.
        in.doc = QStringLiteral("500");
        in.banco = QStringLiteral("341");
        in.agencia = QStringLiteral("0001");
        cases.push_back({"cheques numbered from the first", in,
                         {"09/04/2025|50|-|CHEQUE|-F01|500/341/0001|0", "09/05/2025|50|-|CHEQUE|-F02|501/341/0001|0"}});
    }
    {
        // Such an amount yields no row at all, and the shared loop below also requires that it
        // raise no error.
        InstalmentInput in = sale(100, 0);
        slot(in, 2, form("CARTAO", 30), 0.0009, 1);
        cases.push_back({"an amount below a thousandth", in, {}});
    }
    {
        // The card covers 30 of the 120, so cash keeps 90 of the 150 given. The card's date is
        // later than the sale's day, so it is the due date itself and the form's 30 days are not
        // added.
        InstalmentInput in = sale(120, 150);
        slot(in, 2, form("CARTAO", 30), 30, 1, "12/03/2025");
        cases.push_back({"the cash kept is what the card leaves", in,
                         {"10/03/2025|90|10/03|DINHEIRO|-F01||-", "12/03/2025|30|-|CARTAO|-F02||0"}});
    }
    {
        InstalmentInput in = sale(140, 40);
        slot(in, 2, form("PRAZO", 0), 100, 1);
        // Three typed days make three instalments although the slot asks for one and the form has
        // no days. The empty fourth field adds no row.
        in.dayFields = {QStringLiteral("30"), QStringLiteral("60"), QStringLiteral("90"), QString()};
        cases.push_back({"instalment days typed", in,
                         {"10/03/2025|40|10/03|DINHEIRO|-F01||-", "09/04/2025|33.33|-|PRAZO|-F02||0",
                          "09/05/2025|33.33|-|PRAZO|-F03||0", "08/06/2025|33.34|-|PRAZO|-F04||0"}});
    }
    {
        // The fee of -5 is ignored here: the rows stay at 50 with a fee of 0. In slot 2 a negative
        // fee raises the amount instead, as a later test shows.
        InstalmentInput in = sale(100, 0);
        slot(in, 3, form("CARTAO", 30, -5), 100, 2);
        cases.push_back({"slots 3 and 4 take no negative fee", in,
                         {"09/04/2025|50|-|CARTAO|-F01||0", "09/05/2025|50|-|CARTAO|-F02||0"}});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const InstalmentPlan plan = planInstalments(c.in);
        EXPECT_TRUE(plan.error.isEmpty()) << qPrintable(plan.error);
        EXPECT_EQ(renderPlan(plan), c.rows);
    }
}

// "Data Inicial" after the sale's day is the first due date; on the sale's
// day the instalments count from it. The form's own days space them.
TEST_F(Instalments, TheFirstDateIsTheFirstDueDateAndTheFormsDaysSpaceThem)
{
    PaymentForm crediario = form("CREDIARIO", 0);
    // From the sale's day these offsets apply as they are: 20/03, 19/04 and 19/05. From a typed
    // date only the gaps between them count, so 15/04 is followed by dates 30 and 60 days later.
    // The trailing zeros are unused entries.
    crediario.parcelaDias = {10, 40, 70, 0, 0, 0};
    const struct {
        const char* name;
        PaymentForm form;
        const char* first;
        QStringList dues;
    } cases[] = {
        {"typed, the configured days", form("PRAZO", 0), "15/01/2027", {"15/01/2027", "14/02/2027", "16/03/2027"}},
        {"the sale's day, the configured days", form("PRAZO", 0), "10/03/2025", {"09/04/2025", "09/05/2025", "08/06/2025"}},
        {"typed, the form's days", crediario, "15/04/2025", {"15/04/2025", "15/05/2025", "14/06/2025"}},
        {"the sale's day, the form's days", crediario, "10/03/2025", {"20/03/2025", "19/04/2025", "19/05/2025"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        InstalmentInput in = sale(90, 0);
        slot(in, 2, c.form, 90, 3, c.first);
        const InstalmentPlan plan = planInstalments(in);
        QStringList dues;
        for (const auto& r : plan.rows)
            dues << r.vencimento.toString(QStringLiteral("dd/MM/yyyy"));
        EXPECT_EQ(dues, c.dues);
        // What the slot proposes from the sale's day is where the plan counts from.
        EXPECT_EQ(pos::internal::proposedFirstDue(c.form, {}, 3, d("10/03/2025")),
                  planInstalments([&] {
                      // The change is made on a copy, so the input with the case's own date stays
                      // as it was. Index 0 is slot 2. For the form with its own days both sides
                      // must give 20/03, for the other 09/04.
                      InstalmentInput at = in;
                      at.paymentSlots[0].contagem = QStringLiteral("10/03/2025");
                      return at;
                  }()).rows.front().vencimento);
    }
}

TEST_F(Instalments, OneInstalmentDatedTodayFallsDueByTheFormsDays)
{
    // With no days the single instalment falls on the sale's day and counts as paid, so it carries
    // a payment date. The configured 30-day spacing, used for three instalments of a form without
    // days, does not step in here.
    for (int dias : {30, 0}) {
        SCOPED_TRACE(dias);
        InstalmentInput in = sale(80, 0);
        slot(in, 2, form("CARTAO", dias), 80, 1);
        EXPECT_EQ(renderPlan(planInstalments(in)),
                  QStringList{dias ? QStringLiteral("09/04/2025|80|-|CARTAO|-F01||0")
                                   : QStringLiteral("10/03/2025|80|10/03|CARTAO|-F01||0")});
    }
}

// Slot 2 is raised to what its instalments add up to, the last one
// completing it.
TEST_F(Instalments, ANegativeFeeRaisesSlotTwoByAllItsInstalments)
{
    // A fee of -10 on 100 makes 110, two rows of 55 with -5 each. A fee of -3 makes 103: 34.33
    // twice, then 103 - 68.66 = 34.34.
    const struct {
        double fee;
        int count;
        QStringList rows;
        double raised;
    } cases[] = {
        {-10, 2, {"09/04/2025|55|-|CREDIARIO|-F01||-5", "09/05/2025|55|-|CREDIARIO|-F02||-5"}, 110},
        {-3, 3, {"09/04/2025|34.33|-|CREDIARIO|-F01||-1", "09/05/2025|34.33|-|CREDIARIO|-F02||-1",
                 "08/06/2025|34.34|-|CREDIARIO|-F03||-1"}, 103},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fee);
        InstalmentInput in = sale(100, 0);
        slot(in, 2, form("CREDIARIO", 30, c.fee), 100, c.count);
        const InstalmentPlan plan = planInstalments(in);
        EXPECT_EQ(renderPlan(plan), c.rows);
        // The optional must hold a value before it is dereferenced below, so this check is fatal.
        ASSERT_TRUE(plan.pagamento2.has_value());
        EXPECT_DOUBLE_EQ(*plan.pagamento2, c.raised);
    }
}

TEST_F(Instalments, AFirstDateThatIsNoDateStopsWithAMessage)
{
    InstalmentInput in = sale(100, 0);
    // A blank date mask is refused; it does not fall back to the sale's day, and no partial plan
    // is returned.
    slot(in, 2, form("CARTAO", 30), 100, 1, "  /  /    ");
    const InstalmentPlan plan = planInstalments(in);
    EXPECT_TRUE(plan.rows.empty());
    EXPECT_TRUE(plan.error.contains(QStringLiteral("não é uma data válida")));
}

TEST_F(Instalments, StoreCreditFallsDueOnTheCustomersDayAfterTheClosingDays)
{
    // With due day 10 and 5 closing days, 07/05 is only three days ahead and moves on to 10/06,
    // while 03/05 is seven days ahead and keeps 10/05. On 12/12 the day has passed, so the date
    // crosses into January. Day 31 is cut to the last day of a shorter month, 28/02.
    const struct {
        const char* working;
        int day, closing;
        const char* first;
    } cases[] = {{"07/05/2025", 10, 5, "10/06/2025"}, {"03/05/2025", 10, 5, "10/05/2025"},
                 {"12/12/2025", 10, 5, "10/01/2026"}, {"20/01/2025", 31, 0, "31/01/2025"},
                 {"01/02/2025", 31, 0, "28/02/2025"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.working);
        EXPECT_EQ(pos::internal::firstStoreCreditDue(d(c.working), c.day, c.closing), d(c.first));
    }

    InstalmentInput in = sale(100, 40);
    in.workingDate = d("07/05/2025");
    // The setting is only part of the form names used below, "CARTAO FIDELIDADE" and "CHEQUE
    // FIDELIDADE", yet both get the store credit dates.
    in.formaPagFidelidade = QStringLiteral("FIDELIDADE");
    in.vencimentoCliente = 10;
    in.diasContarFidelidade = 5;
    // The slot's date stays at 10/03, before this sale's day, and does not affect the result.
    // Later instalments step by calendar month: 30 days after 10/07 would be 09/08, but the row
    // expects 10/08.
    slot(in, 2, form("CARTAO FIDELIDADE", 0), 60, 3);
    EXPECT_EQ(renderPlan(planInstalments(in)),
              (QStringList{"07/05/2025|40|07/05|DINHEIRO|-F01||-", "10/06/2025|20|-|CARTAO FIDELIDADE|-F02||0",
                           "10/07/2025|20|-|CARTAO FIDELIDADE|-F03||0", "10/08/2025|20|-|CARTAO FIDELIDADE|-F04||0"}));

    // On cheques each instalment is one cheque more; one instalment with a
    // fee is due net of it, as each of several is.
    in.doc = QStringLiteral("500");
    in.banco = QStringLiteral("341");
    in.agencia = QStringLiteral("0001");
    // The cash row shows the bare number 500, and the first cheque still starts at 500, so cash
    // does not use up a cheque number.
    slot(in, 2, form("CHEQUE FIDELIDADE", 0), 60, 2);
    EXPECT_EQ(renderPlan(planInstalments(in)),
              (QStringList{"07/05/2025|40|07/05|DINHEIRO|-F01|500|-", "10/06/2025|30|-|CHEQUE FIDELIDADE|-F02|500/341/0001|0",
                           "10/07/2025|30|-|CHEQUE FIDELIDADE|-F03|501/341/0001|0"}));
    // This empties the document of the cash row as well. banco and agencia stay filled, and the
    // card rows still print no document.
    in.doc.clear();
    // 5 % of 60 is 3, so the single instalment is due at 57.
    slot(in, 2, form("CARTAO FIDELIDADE", 0, 5), 60, 1);
    EXPECT_EQ(renderPlan(planInstalments(in)),
              (QStringList{"07/05/2025|40|07/05|DINHEIRO|-F01||-", "10/06/2025|57|-|CARTAO FIDELIDADE|-F02||3"}));
    // Several with a fee: the last completes the net (100,00 at 3 %: 97,00).
    in.totalProdutos = 140;
    // The total went up to 140 so that 40 in cash and 100 on the card still match it.
    slot(in, 2, form("CARTAO FIDELIDADE", 0, 3), 100, 3);
    EXPECT_EQ(renderPlan(planInstalments(in)),
              (QStringList{"07/05/2025|40|07/05|DINHEIRO|-F01||-", "10/06/2025|32.33|-|CARTAO FIDELIDADE|-F02||1",
                           "10/07/2025|32.33|-|CARTAO FIDELIDADE|-F03||1", "10/08/2025|32.34|-|CARTAO FIDELIDADE|-F04||1"}));
}

TEST_F(Instalments, TheChangeIsWhatThePaymentsExceedTheNetDue)
{
    // Change is the sum paid less the total after discount and returns: 50 - (100 - 70) = 20. A
    // payment of 0.0009 gives none, and 5 - 4.4816 = 0.5184 becomes 0.52.
    const struct {
        std::array<double, 4> paid;
        double total, discount, returns, change;
    } cases[] = {{{100, 0, 0, 0}, 87.5, 0, 0, 12.5}, {{80, 20, 0, 0}, 87.5, 0, 0, 12.5},
                 {{87.5, 0, 0, 0}, 87.5, 0, 0, 0},   {{100, 0, 0, 0}, 100, 10, 0, 10},
                 {{50, 0, 0, 0}, 100, 0, 70, 20},    {{0.0009, 0, 0, 0}, 0, 0, 0, 0},
                 {{5, 0, 0, 0}, 4.4816, 0, 0, 0.52}};  // the shop rounds its change to the cent
    // The comparison allows only a few units in the last binary place, so an unrounded 0.5184
    // would fail.
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(pos::internal::changeDue(c.paid, c.total, c.discount, c.returns), c.change);
}

} // namespace
