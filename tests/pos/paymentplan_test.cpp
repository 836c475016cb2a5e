// The one check of a payment plan under each counter's rules: where two
// counters differ (how change may arise, which start dates count, which
// slots need their printer code), the same panel is refused by one and let
// through by the other. The panel read as a plan, and the field a refusal
// points at.
#include "pos/api/cardpayment.h"
#include "pos/api/printerholds.h"
#include "pos/api/instalmentplan.h"
#include <QComboBox>
#include <QLineEdit>
#include <gtest/gtest.h>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

using pos::ChangeRule;
using pos::PlanFault;
using pos::PlanRules;

struct Paid {
    int slot;
    const char* form;
    double amount;
};

pos::PaymentPlan planOf(double total, double discount, std::initializer_list<Paid> paid)
{
    pos::PaymentPlan plan;
    plan.total = total;
    plan.discount = discount;
    plan.today = QDate(2026, 3, 10);
    for (const Paid& p : paid) {
        pos::PlanSlot s;
        s.slot = p.slot;
        s.form = QString::fromUtf8(p.form);
        s.amount = p.amount;
        s.formFound = true;
        plan.payments.push_back(s);
    }
    return plan;
}

PlanRules shop()
{
    PlanRules r;
    r.change = ChangeRule::OnlyWhenAllCash;
    r.startDates = PlanRules::Dates::UsedSlots;
    r.firstNamedSlot = 2;
    r.registered = false;
    return r;
}

// The shop without a fiscal printer: change out of the cash, beside any form.
PlanRules shopWithoutPrinter()
{
    PlanRules r = shop();
    r.change = ChangeRule::FromCashOnly;
    return r;
}

PlanRules table()
{
    PlanRules r;
    r.startDates = PlanRules::Dates::EverySlot;
    return r;
}

TEST(PaymentPlan, EachCounterRefusesWhatItsRulesRefuse)
{
    pos::PaymentPlan pastUnused = planOf(50, 0, {{1, "DINHEIRO", 50}, {2, "CHEQUE", 0}});
    pastUnused.payments[1].start = QDate(2026, 3, 1);
    pos::PaymentPlan noCode = planOf(50, 0, {{1, "DINHEIRO", 50}});
    PlanRules secondSlotCoded = shop();
    secondSlotCoded.printerCodes = true;
    secondSlotCoded.codedSlots = {2, 3, 4};
    PlanRules everySlotCoded = secondSlotCoded;
    everySlotCoded.codedSlots.clear();
    pos::PaymentPlan notHeld = planOf(50, 0, {{1, "DINHEIRO", 20}, {2, "VISA", 30}});
    notHeld.payments[1].printerHolds = false;
    PlanRules heldChecked = shop();
    heldChecked.printerHolds = true;
    PlanRules tef = table();
    tef.tef = true;

    const struct {
        const char* what;
        pos::PaymentPlan plan;
        PlanRules rules;
        std::optional<PlanFault> fault;  // none: let through
        int slot = 0;
    } cases[] = {
        // Change: the table lets cash in slot 1 exceed the total, never a card.
        {"cash change at the table", planOf(50, 0, {{1, "DINHEIRO", 70}}), table(), std::nullopt},
        {"card change at the table", planOf(50, 0, {{1, "VISA", 70}}), table(), PlanFault::ChangeNotInCash, 1},
        // The shop: change only when cash alone pays, against the total less
        // the discount (a card may not pay the discount out as change).
        {"cash alone at the shop", planOf(50, 0, {{1, "DINHEIRO", 70}}), shop(), std::nullopt},
        {"cash and card over the total", planOf(50, 0, {{1, "DINHEIRO", 30}, {2, "VISA", 30}}), shop(),
         PlanFault::ChangeNotInCash, 1},
        {"card over the discounted total", planOf(50, 5, {{2, "VISA", 50}}), shop(), PlanFault::ChangeNotInCash, 1},
        {"card of the discounted total", planOf(50, 5, {{2, "VISA", 45}}), shop(), std::nullopt},
        // Without a printer the cash gives change beside other forms, which
        // pay at most what is due, whichever slot takes them over it.
        {"cash and card over the total, no printer", planOf(100, 0, {{1, "DINHEIRO", 80}, {2, "VISA", 50}}),
         shopWithoutPrinter(), std::nullopt},
        {"card over the total, no printer", planOf(100, 0, {{1, "DINHEIRO", 0}, {2, "VISA", 150}}), shopWithoutPrinter(),
         PlanFault::ChangeNotInCash, 2},
        {"two forms over the discounted total", planOf(100, 10, {{1, "DINHEIRO", 20}, {2, "VISA", 50}, {3, "CHEQUE", 41}}),
         shopWithoutPrinter(), PlanFault::ChangeNotInCash, 3},
        {"two forms of the discounted total", planOf(100, 10, {{2, "VISA", 50}, {3, "CHEQUE", 40}}), shopWithoutPrinter(),
         std::nullopt},
        // Covering the total, the discount counted, to the cent.
        {"short by a cent", planOf(50, 0, {{1, "DINHEIRO", 49.99}}), table(), PlanFault::NotCovered},
        {"discount covers the rest", planOf(50, 10, {{1, "DINHEIRO", 40}}), table(), std::nullopt},
        // A past start date: the table refuses it in any slot, the shop only where money is.
        {"past date unused, table", pastUnused, table(), PlanFault::PastStartDate, 2},
        {"past date unused, shop", pastUnused, shop(), std::nullopt},
        // Forms: an amount needs one, a card form an amount (with the TEF).
        {"amount without form", planOf(50, 0, {{1, "DINHEIRO", 20}, {2, "", 30}}), shop(), PlanFault::AmountWithoutForm, 2},
        {"card form without amount", planOf(50, 0, {{1, "DINHEIRO", 50}, {2, "VISA", 0}}), tef, PlanFault::FormWithoutAmount, 2},
        // The printer: the rental's IF 500 needs slot 1's code, other models not.
        {"cash code not needed", noCode, secondSlotCoded, std::nullopt},
        {"cash code needed", noCode, everySlotCoded, PlanFault::FormWithoutCode, 1},
        {"form the printer lacks", notHeld, heldChecked, PlanFault::FormNotHeld, 2},
        {"form the printer lacks, not asked", notHeld, shop(), std::nullopt},
    };
    for (const auto& c : cases) {
        const auto r = pos::checkPlan(c.plan, c.rules);
        if (!c.fault) {
            EXPECT_FALSE(r) << c.what << ": " << r->refusal.text.toStdString();
            continue;
        }
        ASSERT_TRUE(r) << c.what;
        EXPECT_EQ(r->fault, *c.fault) << c.what;
        if (c.slot) {
            EXPECT_EQ(r->slot, c.slot) << c.what;
        }
    }
}

TEST(PaymentPlan, RefusalsNameTheFormAndTheFieldOfTheCounter)
{
    PlanRules rules = table();
    rules.formField = u"FastForma"_s;
    rules.notHeldText = u"a Forma [%1] falta na impressora: programe-a na Configuração"_s;
    rules.printerHolds = true;
    pos::PaymentPlan plan = planOf(50, 0, {{1, "DINHEIRO", 20}, {2, "VISA", 30}});
    plan.payments[1].printerHolds = false;
    const auto r = pos::checkPlan(plan, rules);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->refusal.text, u"a Forma [VISA] falta na impressora: programe-a na Configuração"_s);
    EXPECT_EQ(r->refusal.field, u"FastForma2"_s);

    // The change handed is what the slots pay above the total less the discount.
    EXPECT_DOUBLE_EQ(planOf(50, 5, {{1, "DINHEIRO", 60}}).change(), 15);
    EXPECT_DOUBLE_EQ(planOf(50, 0, {{1, "DINHEIRO", 40}}).change(), 0);
}

// The cards a plan charges: the amount cut to cents, a form the table of
// forms gave no network is no card, and the restaurant table's one card is
// the first slot a card pays.
TEST(PaymentPlan, TheCardsChargedAreTheSlotsACardPays)
{
    struct Case {
        const char* name;
        bool oneCard;
        std::array<double, 4> expected;  // slots 1 to 4
    };
    const Case cases[] = {
        {"slots 2 to 4", false, {0, 10.99, 0, 7}},
        {"the first card only", true, {0, 10.99, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pos::PaymentPlan plan = planOf(40, 0, {{1, "DINHEIRO", 12}, {2, "VISA", 10.999}, {3, "CHEQUE", 10}, {4, "MASTER", 7}});
        plan.payments[1].tefNetwork = u"REDE"_s;
        // The fourth slot's form was not read: the workstation names its network.
        plan.payments[3].formFound = false;
        plan.payments[3].tefNetwork = u"REDE"_s;
        pos::PlanCards rules;
        rules.oneCard = c.oneCard;
        rules.firstSlot = c.oneCard ? 1 : 2;
        const pos::CardCharge charge = pos::cardChargeOf(plan, rules);
        EXPECT_DOUBLE_EQ(charge.first.amount, c.expected[0]);
        for (size_t i = 0; i < 3; ++i)
            EXPECT_DOUBLE_EQ(charge.bySlot[i].amount, c.expected[i + 1]) << "slot " << i + 2;
        EXPECT_EQ(charge.bySlot[0].network, u"REDE"_s);
    }
}

// A panel read as a plan: slot 1 is cash, the forms are trimmed, the slots
// after the fourth follow, and a start date counts only where one is typed:
// a cleared or blank-masked field pays from today and is no past date.
// A refusal points at the field that mends it.
TEST(PanelPlan, TheTypedSlotsBecomeThePlanAndARefusalPointsAtItsField)
{
    QComboBox forms[3];
    QLineEdit starts[3];
    for (int i = 0; i < 3; ++i)
        forms[i].addItems({u" CHEQUE "_s, u"VISA"_s});
    forms[1].setCurrentIndex(1);
    forms[2].setCurrentIndex(-1);
    starts[0].setText(u"12/03/2026"_s);
    starts[2].setInputMask(u"99/99/9999"_s);
    pos::PanelSlots panel{.total = 90, .discount = 0, .today = QDate(2026, 3, 10), .amounts = {10, 20, 30, 0},
                          .forms = {&forms[0], &forms[1], &forms[2]}, .starts = {&starts[0], &starts[1], &starts[2]}};
    panel.further.push_back({.slot = 5, .form = u"TICKET ELETRONICO"_s, .amount = 30});
    const pos::PaymentPlan plan = pos::panelPlan(panel);
    ASSERT_EQ(plan.payments.size(), 5u);
    EXPECT_EQ(plan.payments[0].form, u"DINHEIRO"_s);
    EXPECT_EQ(plan.payments[1].form, u"CHEQUE"_s);
    EXPECT_EQ(plan.payments[2].form, u"VISA"_s);
    EXPECT_EQ(plan.payments[1].start, QDate(2026, 3, 12));
    EXPECT_FALSE(plan.payments[2].start.isValid());
    EXPECT_FALSE(plan.payments[3].start.isValid());
    EXPECT_EQ(plan.payments[4].slot, 5);
    EXPECT_DOUBLE_EQ(plan.paid(), 90);

    PlanRules rules;
    rules.change = ChangeRule::None;
    rules.startDates = PlanRules::Dates::EverySlot;
    rules.registered = false;
    EXPECT_FALSE(pos::checkPlan(plan, rules));
    starts[1].setText(u"09/03/2026"_s);
    const auto past = pos::checkPlan(pos::panelPlan(panel), rules);
    ASSERT_TRUE(past);
    EXPECT_EQ(past->fault, PlanFault::PastStartDate);
    EXPECT_EQ(past->slot, 3);

    QWidget amounts[6], covered;
    const std::array<QWidget*, 6> amountFields{nullptr, &amounts[1], &amounts[2], &amounts[3], &amounts[4], &amounts[5]};
    struct Case {
        PlanFault fault;
        int slot;
        QWidget* expected;
    };
    const Case cases[] = {
        {PlanFault::PastStartDate, 3, &starts[1]},    {PlanFault::NotCovered, 0, &covered},
        {PlanFault::ChangeNotInCash, 2, &amounts[2]}, {PlanFault::ChangeNotInCash, 0, &amounts[1]},
        {PlanFault::FormWithoutAmount, 4, &amounts[4]},
        {PlanFault::FormWithoutCode, 1, &amounts[1]}, {PlanFault::FormNotHeld, 5, &amounts[5]},
        {PlanFault::FormNotHeld, 2, &forms[0]},       {PlanFault::AmountWithoutForm, 9, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.fault) * 10 + c.slot);
        EXPECT_EQ(pos::refusedField({c.fault, c.slot, {}}, panel, amountFields, &covered), c.expected);
    }
}

// A card's rows: each instalment's net of the form's fee, and its fee, make
// up the amount charged to the cent, however the shares are cut.
TEST(InstalmentPlan, TheNetAndTheFeeOfACardsRowsMakeUpTheAmountToTheCent)
{
    const QDate today(2026, 3, 10);
    const struct {
        double amount;
        int parcelas;
        double taxa;
        int dias;
        std::vector<int> diasSlot2;
        bool rounded;
        QStringList rows;  // net|fee
    } cases[] = {
        {12.35, 1, 3.5, 0, {}, false, {u"11.91|0.44"_s}},
        {12.35, 1, 3.5, 30, {}, false, {u"11.91|0.44"_s}},
        {100, 3, 5, 30, {}, false, {u"31.66|1.67"_s, u"31.66|1.67"_s, u"31.68|1.66"_s}},
        {100, 3, 3.5, 30, {}, true, {u"32.17|1.16"_s, u"32.17|1.16"_s, u"32.16|1.18"_s}},
        {50, 1, 2.5, 0, {30, 60}, false, {u"24.37|0.63"_s, u"24.38|0.62"_s}},
    };
    for (const auto& k : cases) {
        pos::PaymentComposition c;
        c.hoje = today;
        c.devido = k.amount;
        c.roundedShares = k.rounded;
        c.diasSlot2 = k.diasSlot2;
        c.outras[0] = {u"VISA"_s, k.amount, k.parcelas, today, k.dias, k.taxa, QString()};
        QStringList rows;
        qint64 cents = 0;
        for (const pos::PlanRow& r : pos::paymentPlan(c)) {
            rows << QString::number(r.previsto, 'f', 2) + u'|' + QString::number(r.taxa.value_or(-1), 'f', 2);
            // No part of a cent left over in the stored fee.
            EXPECT_NEAR(r.taxa.value_or(0) * 100, std::round(r.taxa.value_or(0) * 100), 1e-6) << r.taxa.value_or(0);
            cents += std::llround(r.previsto * 100) + std::llround(r.taxa.value_or(0) * 100);
        }
        EXPECT_EQ(rows, k.rows) << k.amount << " in " << k.parcelas;
        EXPECT_EQ(cents, std::llround(k.amount * 100)) << k.amount << " in " << k.parcelas;
    }
}

} // namespace
