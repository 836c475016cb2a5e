// The shared counter functions where the shop and the rental differ by a
// rule: the port receipt's unit price and discount line, the release of a
// payment's forms, the exchange question before the pay panel, the line's
// commission, the minimum-stock alert and the promotion switch's
// repricing, what F4 does to a line, what leaving with a sale does, the
// deletion of a stored operation, the line discount, the sale's discount,
// the preview's discount, the seller pick's list and the counters' openings.
#include "pos/api/incompletesettings.h"
#include "pos/api/saleround.h"
#include "pos/api/counterleave.h"
#include "pos/api/directroll.h"
#include "pos/api/exchangequestion.h"
#include "pos/api/instalmentplan.h"
#include "pos/api/linedeletion.h"
#include "pos/api/linediscount.h"
#include "pos/api/operationdeletion.h"
#include "pos/api/previewdiscount.h"
#include "pos/api/productentry.h"
#include "pos/api/receiptdocument.h"
#include "pos/api/promotionprices.h"
#include "pos/api/release.h"
#include "pos/api/releaseanswer.h"
#include "pos/api/salediscount.h"
#include "pos/api/customerpick.h"
#include "pos/pos_api.h"
#include "platform/db/sqltext.h"
#include "sale_fixture.h"
#include "platform/ui/messagebox.h"
#include "shell/routines/conversions.h"
#include <QLineEdit>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A sale whose two discounts can be told apart: 10 off the unit price of 100, so 90 net, and 5 off
// the whole sale, so 95 to pay out of 100.
pos::internal::ReceiptDocument discountedSale()
{
    pos::internal::ReceiptDocument d;
    d.found = true;
    d.numero = u"OS-00000001/01"_s;
    d.moeda = u"R$"_s;
    d.total = 95;
    d.descontoTotal = 5;
    pos::internal::ReceiptItem it;
    it.qtde = 1;
    it.codigo = u"200"_s;
    it.descricao = u"ITEM 200"_s;
    it.unidade = u"UN"_s;
    it.precoVenda = 100;
    it.vlDesconto = 10;
    d.items.push_back(it);
    // Four payment slots, with all 95 in the first, which the receipt prints as "Em Dinheiro".
    d.pagamentos = {95, 0, 0, 0};
    return d;
}

// The default rules print the net unit price (100 - 10 = 90) and the gross total before the
// discount (95 + 5 = 100). With both switched off the item shows its full 100 and the totals line
// starts at the discount.
TEST(CounterRules, ThePortReceiptPrintsEachCountersPriceAndDiscountLine)
{
    // The left margin of fifteen spaces that the item, gross total and cash lines share.
    const QString m(15, u' ');
    const struct {
        pos::DirectRollRules rules;
        QString item, totals;
    } cases[] = {
        {{}, m + u"1   |200   |ITEM 200            |UN |   90,00"_s,
         m + u"Total: 100,00  Desconto: 5,00  Total a Pagar: 95,00"_s},
        {{.netUnitPrice = false, .grossWithDiscount = false}, m + u"1   |200   |ITEM 200            |UN |  100,00"_s,
         QString(18, u' ') + u"Desconto: 5,00        Total a Pagar: 95,00"_s},
    };
    for (const auto& c : cases) {
        const QStringList lines = pos::internal::directRollLines(discountedSale(), u"CUPOM"_s, c.rules);
        // The whole line must match, so column widths and padding are checked along with the
        // figures. The totals stand two lines below the item; value() gives an empty text past the
        // end, so a short receipt fails the comparison instead of crashing.
        const qsizetype item = lines.indexOf(c.item);
        ASSERT_GE(item, 0) << qPrintable(lines.join(u'\n'));
        EXPECT_EQ(lines.value(item + 2), c.totals) << qPrintable(lines.join(u'\n'));
        EXPECT_TRUE(lines.contains(m + u"Em Dinheiro  R$:95,00"_s)) << qPrintable(lines.join(u'\n'));
    }
    // Without a discount both print what is to pay alone.
    pos::internal::ReceiptDocument plain = discountedSale();
    // Only the sale's discount is taken away; the item keeps its own 10. The short totals line
    // therefore depends on descontoTotal alone, and the two rule sets agree on it.
    plain.descontoTotal = 0;
    for (const pos::DirectRollRules rules : {pos::DirectRollRules{}, pos::DirectRollRules{false, false}})
        EXPECT_TRUE(pos::internal::directRollLines(plain, u"CUPOM"_s, rules).contains(QString(42, u' ') + u"Total a Pagar: 95,00"_s));
}

// A release is asked when some slot has both a form on the comma-separated list and an amount that
// counts. With "CHEQUE,BOLETO" listed, 10 in the second slot pays by CHEQUE and asks; the same 10
// in the first slot pays by DINHEIRO and doesn't.
TEST(CounterRules, APaymentAsksTheReleaseOnlyForAListedFormThatPays)
{
    // The third slot is left empty on purpose, so an amount there has no form to look up. BOLETO
    // is in no slot, so listing it alone asks nothing even with 10 in all four.
    const std::array<QString, 4> forms{u"DINHEIRO"_s, u"CHEQUE"_s, u""_s, u"CARTAO"_s};
    const struct {
        QString listed;
        std::array<double, 4> amounts;
        bool asks;
    } cases[] = {
        {u""_s, {0, 10, 0, 0}, false},          // nothing listed
        {u"CHEQUE,BOLETO"_s, {0, 10, 0, 0}, true},
        {u"CHEQUE,BOLETO"_s, {10, 0, 0, 0}, false},  // the listed form shown in its slot pays nothing
        {u"CHEQUE"_s, {0, 0, 0, 0.0004}, false},
        {u"CARTAO"_s, {0, 0, 0, 5}, true},
        {u"BOLETO"_s, {10, 10, 10, 10}, false},
        {u"CHEQUE,BOLETO"_s, {0, 0, 10, 0}, false},  // an empty slot's amount names no form
    };
    // The 0.0004 in the CARTAO slot belongs to a list naming CHEQUE, so neither the form nor the
    // amount calls for a release there.
    for (const auto& c : cases)
        EXPECT_EQ(pos::paymentNeedsRelease(c.listed, forms, c.amounts), c.asks) << qPrintable(c.listed);
}

// The release of a payment's forms by the challenge's code: the shop says
// a wrong code in red and pays before it leaves the panel (a payment that
// aborts still leaves it), the rental leaves the panel and then pays; a
// natural person's payment is released by each counter's own right.
class CodeRelease : public pos_testing::SaleTest {};

// The user field holds the challenge and the password field the code typed for it. A right code
// writes the audit line and runs pay and leave in the counter's order; a wrong one stops with a
// single box, no step and no audit line.
TEST_F(CodeRelease, EachCounterChecksTheCodeWritesTheLineAndPaysInItsOrder)
{
    // The expected code comes from the program's own function, so these cases check how the answer
    // is compared and acted on, not how the code is worked out. The first case puts spaces around
    // it, which must be ignored.
    const QString challenge = u"4711"_s, code = pos::CodigoLiberacaoPagamento(challenge);
    const struct {
        const char* what;
        bool shop;
        QString challenge, typed;
        bool payAborts;
        QStringList steps;
    } cases[] = {
        {"shop, the right code", true, challenge, u" "_s + code + u" "_s, false, {u"pay"_s, u"leave"_s}},
        {"shop, a payment refused", true, challenge, code, true, {u"pay"_s, u"leave"_s}},
        {"rental, the right code", false, challenge, code, false, {u"leave"_s, u"pay"_s}},
        {"shop, a wrong code", true, challenge, u"1"_s + code, false, {}},
        {"rental, a wrong code", false, challenge, u"1"_s + code, false, {}},
        {"rental, an unreadable challenge", false, u"47a1"_s, code, false, {}},
    };
    // The audit table is not emptied between cases, so each gets its own customer name and the
    // count below finds that case's line alone.
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ui::MessageBoxScript::clear();
        QLabel title, label;
        QLineEdit user, password;
        user.setText(c.challenge);
        password.setText(c.typed);
        QStringList steps;
        // The shop's rules are assigned as a whole, which would wipe callbacks set earlier, so
        // leave and pay are added afterwards. The rental keeps the defaults: a black refusal, and
        // leaving before paying.
        pos::CodeReleaseRules rules;
        if (c.shop)
            rules = {.refusalColour = ui::clRed, .payFirst = true};
        rules.leave = [&] { steps << u"leave"_s; };
        // The step is noted before the abort, so a payment that stops still shows as tried.
        rules.pay = [&] {
            steps << u"pay"_s;
            if (c.payAborts)
                ui::quietAbort();
        };
        const QString customer = u"CLIENTE %1"_s.arg(++n);
        const bool released = !c.steps.isEmpty();
        // A refusal unwinds to the guard, which answers false. The shop's aborted payment still
        // gives true: the abort is held back so that the panel can be left, as the steps "pay",
        // "leave" show.
        EXPECT_EQ(ui::runGuarded([&] {
                      pos::releaseByCode(h(), {&title, &label, &user, &password}, customer,
                                         {u"CHEQUE"_s, u""_s, u"CARTAO"_s}, rules);
                  }),
                  released && !(c.payAborts && !c.shop));
        EXPECT_EQ(steps, c.steps);
        const auto& shown = ui::MessageBoxScript::shown();
        ASSERT_EQ(int(shown.size()), released ? 0 : 1);
        if (!released) {
            EXPECT_EQ(shown[0].text, c.challenge + u", Senha de Liberação Incorreta !!!"_s);
            EXPECT_EQ(shown[0].colour, c.shop ? ui::clRed : ui::clBlack);
        }
        // The pattern starts with a wildcard up to the closing bracket and line break that precede
        // the text. The empty middle form keeps its place as "CHEQUE,,CARTAO", and the releaser
        // named is the content of the user field, here the challenge. An aborted payment has its
        // line too.
        EXPECT_EQ(value(u"select count(*) from "_s + h().auditLog().auditTableName() + u" where Detalhe like "_s
                        + db::quote(u"%]\r\nLiberado Pagamento Cliente:"_s + customer + u" Forma:(CHEQUE,,CARTAO), Liberado por:"_s
                                    + c.challenge)),
                  released ? u"1"_s : u"0"_s);
    }
}

// typedReleaser checks the name before the password. An unknown name puts the focus back on the
// user field in both counters; a wrong password puts it on the password in the shop, and takes the
// rental out of the panel.
TEST_F(CodeRelease, TheReleaserTypedIsToldAndFocusedOrLeftByEachCountersRules)
{
    releaser(u"CHEFE"_s, u"4321"_s, u"AutorizaPagamentoPessoaFisica"_s);
    // In each row `refusal` doubles as the outcome: an empty text means the releaser is accepted
    // and no box is shown. The name typed as " NINGUEM " is told without its spaces.
    const struct {
        const char* what;
        bool rental;  // black, leaves the panel on a wrong password
        QString user, password, refusal;
        bool userFocused, left;
    } cases[] = {
        {"shop, unknown", false, u"NINGUEM"_s, u"1"_s, u"NINGUEM, Nome do Operador não Encontrado !!!"_s, true, false},
        {"shop, wrong password", false, u"CHEFE"_s, u"9"_s, u"CHEFE, Sua Senha não Confere !!!"_s, false, false},
        {"rental, unknown", true, u" NINGUEM "_s, u"1"_s, u"NINGUEM, Nome do Operador não Encontrado !!!"_s, true, false},
        {"rental, wrong password", true, u"CHEFE"_s, u"9"_s, u"CHEFE, Sua Senha não Confere !!!"_s, false, true},
        {"rental, the releaser", true, u"CHEFE"_s, u"4321"_s, {}, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ui::MessageBoxScript::clear();
        QWidget window;
        QLabel title, label;
        // Both fields need a common parent, since the window is asked below which of its children
        // got the focus.
        auto* user = new QLineEdit(&window);
        auto* password = new QLineEdit(&window);
        user->setText(c.user);
        password->setText(c.password);
        bool left = false;
        pos::Releaser r;
        // The releaser is assigned only if the call returns; a refusal unwinds first, and the
        // verdict is therefore read only when the guard answers true. The shop passes an empty
        // callback, which leaves the panel open.
        const bool valid = ui::runGuarded([&] {
            r = pos::typedReleaser(h(), {&title, &label, user, password}, c.rental ? ui::clBlack : ui::clRed,
                                   c.rental ? std::function<void()>([&] { left = true; }) : std::function<void()>());
        });
        EXPECT_EQ(valid, c.refusal.isEmpty());
        EXPECT_EQ(left, c.left);
        if (valid) {
            EXPECT_EQ(r.verdict, pos::Releaser::Verdict::Valid);
            EXPECT_TRUE(ui::MessageBoxScript::shown().empty());
            continue;
        }
        const auto& shown = ui::MessageBoxScript::shown();
        ASSERT_EQ(int(shown.size()), 1);
        EXPECT_EQ(shown[0].text, c.refusal);
        EXPECT_EQ(shown[0].colour, c.rental ? ui::clBlack : ui::clRed);
        // The window is not shown, so no field has the real keyboard focus. QWidget::focusWidget()
        // still tells which child setFocus() was last called on.
        if (!c.left)
            EXPECT_EQ(window.focusWidget(), c.userFocused ? user : password);
    }
}

// The right has already been looked up by the caller and comes in as `granted`. A refusal here
// shows its box and returns false without unwinding, unlike the code's release above, so the
// caller must look at the result.
TEST_F(CodeRelease, ANaturalPersonsPaymentIsReleasedOrRefusedInEachCountersColour)
{
    for (const ui::TColor colour : {ui::clRed, ui::clBlack})
        for (const bool granted : {true, false}) {
            ui::MessageBoxScript::clear();
            // Colour and outcome are both part of the name, so the four runs leave audit lines
            // that can be counted apart.
            const QString customer = u"PESSOA %1 %2"_s.arg(colour).arg(granted);
            EXPECT_EQ(pos::releaseNaturalPerson(h(), u"BETO"_s, customer, granted, colour), granted);
            const auto& shown = ui::MessageBoxScript::shown();
            ASSERT_EQ(int(shown.size()), granted ? 0 : 1);
            if (!granted) {
                EXPECT_EQ(shown[0].text, u"BETO, Sua Senha não tem direito a Liberar Forma de Pagamento para Pessoa Física !!!"_s);
                EXPECT_EQ(shown[0].colour, colour);
            }
            // Only a granted release leaves a line, naming the customer and the operator who
            // released it.
            EXPECT_EQ(value(u"select count(*) from "_s + h().auditLog().auditTableName() + u" where Detalhe like "_s
                            + db::quote(u"%]\r\nLiberação de Forma de Pagamento para Cliente "_s + customer
                                        + u" Liberado por:BETO"_s)),
                      granted ? u"1"_s : u"0"_s);
        }
}

// The panel's Enter goes by its title: the payment's forms by the code, a
// natural person's payment by the counter's own right (the panel hidden
// either way), any other title to the counter's own operations with the
// releaser checked, or out of the panel where the counter has none.
TEST_F(CodeRelease, ThePanelsEnterGoesByItsTitle)
{
    // This name and password pass the check in every case below except the last, so the other
    // outcomes come from the title and the rules alone.
    releaser(u"CHEFE"_s, u"4321"_s, u"AutorizaPagamentoPessoaFisica"_s);
    // `holds` is the answer to whether the releaser may release a natural person's payment;
    // `withOther` tells whether the counter has operations of its own. The steps list the
    // callbacks in the order they must run, and a callback that isn't listed must not run.
    const struct {
        const char* what;
        QString title, user, password;
        bool holds, withOther;
        QStringList steps;
    } cases[] = {
        {"the forms, by the code", u"Liberar Forma Pagamento"_s, u"4711"_s, pos::CodigoLiberacaoPagamento(u"4711"_s), false,
         true, {u"leave"_s, u"pay"_s}},
        {"a natural person, held", u"Liberar Pagamento Pessoa Física"_s, u"CHEFE"_s, u"4321"_s, true, true,
         {u"holds CHEFE"_s, u"released"_s, u"hidden"_s, u"after"_s}},
        {"a natural person, not held", u"Liberar Pagamento Pessoa Física"_s, u"CHEFE"_s, u"4321"_s, false, true,
         {u"holds CHEFE"_s, u"hidden"_s, u"after"_s}},
        {"the counter's own", u"Cancelar Cupom"_s, u" CHEFE "_s, u"4321"_s, false, true, {u"other Cancelar Cupom CHEFE"_s}},
        {"none of the counter's", u"Cancelar Cupom"_s, u"CHEFE"_s, u"4321"_s, false, false, {u"leave"_s}},
        {"a wrong password", u"Cancelar Cupom"_s, u"CHEFE"_s, u"9"_s, false, true, {u"wrong"_s}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ui::MessageBoxScript::clear();
        QWidget panel;
        QLabel title(c.title), label;
        QLineEdit user(c.user), password(c.password);
        // The panel has to be visible beforehand, or the "hidden" noted by the last callback would
        // prove nothing about who hid it.
        panel.show();
        QStringList steps;
        // The step's name is captured by value because the callback outlives the call that makes
        // it; the list is captured by reference so that all callbacks write to the same one.
        auto step = [&](const QString& s) { return [&steps, s] { steps << s; }; };
        pos::ReleaseAnswerRules rules{.panel = &panel,
                                      .customer = u"CLIENTE"_s,
                                      .leave = step(u"leave"_s),
                                      .pay = step(u"pay"_s),
                                      .wrongPassword = step(u"wrong"_s),
                                      .holdsNaturalPerson = [&](const pos::Releaser&, const QString& nickname) {
                                          // The question gets the name as typed but trimmed. When
                                          // it says no, the "released" step is left out while the
                                          // panel is still hidden and the closing step still runs.
                                          steps << u"holds "_s + nickname;
                                          return c.holds;
                                      },
                                      .naturalPersonReleased = step(u"released"_s),
                                      .afterNaturalPerson = [&] { steps << (panel.isVisible() ? u"shown"_s : u"hidden"_s) << u"after"_s; }};
        // Left unset, the callback means the counter has no operation of its own, and the same
        // valid password then just leaves the panel.
        if (c.withOther)
            rules.other = [&](const QString& t, const QString& nickname) { steps << u"other "_s + t + u" "_s + nickname; };
        // The guard's answer is not looked at: some paths may unwind, and the recorded steps are
        // enough to tell them apart.
        ui::runGuarded([&] { pos::answerRelease(h(), {&title, &label, &user, &password}, rules); });
        EXPECT_EQ(steps, c.steps);
    }
}

// Before the pay panel: an even exchange (the rentals paid now counted in
// what is due) is confirmed without payment; a negative balance becomes the
// shop's change voucher, while the rental, which has none, opens the panel.
TEST(CounterRules, TheExchangeQuestionBeforeThePayPanel)
{
    // An empty question means that the pay panel opens at once. The other two start with a comma
    // because the operator's name goes in front.
    const QString none, exchange = u", Confirma Geração de Troca ?"_s, voucher = u", Confirma Geração do Vale Troco?"_s;
    // `due` is the balance to pay, `returned` the worth of the goods brought back and `goods` that
    // of the goods taken. With 50 taken and 30 returned, 20 is due and is simply paid; with 20
    // taken and 30 returned, the balance is -10.
    const struct {
        double due, returned, goods;
        bool givesChange;
        QString shop, rental;
    } cases[] = {
        {20, 0, 20, false, none, none},                 // a plain sale
        {0, 30, 30, false, exchange, exchange},         // goods for goods of the same worth
        {0.0004, 30, 30, false, exchange, exchange},    // even once cut to the decimals
        {20, 30, 30, false, none, none},                // rentals beside an even exchange: paid
        {20, 30, 50, false, none, none},                // the difference is paid
        {-10, 30, 20, false, voucher, none},            // the goods back are worth more
        {-10, 0, -10, false, exchange, exchange},       // a negative goods total, no change given
        {-10, 0, -10, true, voucher, none},             // ... with change given
        {0, 0, 0, false, none, none},                   // nothing brought back
    };
    for (const auto& c : cases) {
        // The three amounts are of one type, so they are named here: swapped, they would still
        // compile. The same totals are then put to both counters, and only the voucher rule
        // differs.
        const pos::ExchangeTotals totals{.due = c.due, .returned = c.returned, .goods = c.goods};
        EXPECT_EQ(pos::exchangeQuestion(totals, {.givesChange = c.givesChange}), c.shop) << c.due << ' ' << c.goods;
        EXPECT_EQ(pos::exchangeQuestion(totals, {.givesChange = c.givesChange, .changeVoucher = false}), c.rental)
            << c.due << ' ' << c.goods;
    }
}

// A fixed value beats a percentage, and the product's percentage beats the seller's. The seller's
// own rate also opens the way to the product's percentage: a seller at 0 earns nothing from a
// product at 8 %, yet does earn its fixed value of 3.
TEST(CounterRules, TheLineCommissionAndTheMinimumAlert)
{
    // The last row shows how a product is kept out of commission: a percentage of -1 gives none at
    // all, and the seller's 5 is not used in its place.
    const struct {
        double seller, productPercent, productValue;
        bool applies;
        double percent, value;
    } commissions[] = {
        {5, 0, 0, true, 5, 0},     // the seller's
        {5, 8, 0, true, 8, 0},     // the product's percentage first
        {5, 8, 2, true, 0, 2},     // a fixed value instead of any percentage
        {0, 8, 0, false, 0, 0},    // a seller without commission earns none
        {0, 0, 3, true, 0, 3},
        {5, -1, 0, false, 0, 0},
    };
    for (const auto& c : commissions) {
        // At most one of percent and value is filled: for 5, 8 and 2 the result is 0 % and a value
        // of 2, so a caller can add both without counting twice.
        const pos::LineCommission got = pos::lineCommission(c.seller, c.productPercent, c.productValue);
        EXPECT_EQ(got.applies, c.applies) << c.seller << " " << c.productPercent << " " << c.productValue;
        EXPECT_DOUBLE_EQ(got.percent, c.percent);
        EXPECT_DOUBLE_EQ(got.value, c.value);
    }
    // The minimum comes before the balance in the call but after it in the text. The text starts
    // with a comma, ready for the operator's name.
    EXPECT_EQ(pos::belowMinimumAlert(u"Produto"_s, 5, 3), u", Estoque abaixo do mínimo. Saldo [ 3 ] Estoque Mínimo [ 5 ] !!!"_s);
    // The table service's texts close without the marks.
    EXPECT_EQ(pos::belowMinimumAlert(u"Produto"_s, 5, 2.5, false), u", Estoque abaixo do mínimo. Saldo [ 2,5 ] Estoque Mínimo [ 5 ]"_s);
    // First the quantity asked for, then the one available; `false` again drops the closing marks.
    EXPECT_EQ(pos::stockRefusal(3, 2, false), u", Solicitado [ 3 ] Disponível [ 2 ]"_s);
    // Raw material is watched like a product, a rental is not. A balance equal to the minimum is
    // not below it, and a minimum of 0 means none is set, so even a balance of -2 raises nothing.
    EXPECT_FALSE(pos::belowMinimumAlert(u"Matéria Prima"_s, 5, 3).isEmpty());
    EXPECT_TRUE(pos::belowMinimumAlert(u"Locação"_s, 5, 3).isEmpty());
    EXPECT_TRUE(pos::belowMinimumAlert(u"Produto"_s, 5, 5).isEmpty());
    EXPECT_TRUE(pos::belowMinimumAlert(u"Produto"_s, 0, -2).isEmpty());
}

// The shop works the coupon at the cashier only, at the model's width, and
// cancels the coupon with its only row; the rental in both modes, at its own
// numbering, and cancels it with its last live line. Both keep a cancelled
// line (so that the positions after it hold) and drop a returned one.
TEST(CounterRules, F4CancelsOnTheCouponMarksOrDeletesALineByEachCountersRules)
{
    using Action = pos::LineDeletionPlan::Action;
    // The shop is the default rule set, so a change to a default shows up in its cases here.
    const pos::LineDeletionRules shop;
    // The rental's width is a rule of its own: it cancels on the coupon with three digits even
    // where the printer model gives 0.
    const pos::LineDeletionRules rental{.postsPendingRow = true,
                                        .printsInEveryMode = true,
                                        .positionWidth = 3,
                                        .lastLiveLineCancelsCoupon = true,
                                        .fiscalEdition = false};
    const QString caixa = u"Caixa"_s, balcao = u"Balcão"_s;
    // The facts run: mode, fiscal printer present, fiscal edition, the model's position width, the
    // line's type, its printed mark, the rows and the live lines. Among the marks, "*" is printed,
    // "N" not printed and "E" cancelled. A width of 0 in the result means nothing is cancelled on
    // the coupon for that line.
    const struct {
        const char* what;
        const pos::LineDeletionRules& rules;
        pos::LineDeletionFacts facts;
        bool cancelCoupon;
        int width;
        Action action;
    } cases[] = {
        {"shop, printed at the cashier", shop, {caixa, true, false, 3, u"C"_s, u"*"_s, 6, 5}, false, 3, Action::Mark},
        {"rental, printed at the cashier", rental, {caixa, true, false, 3, u"C"_s, u"*"_s, 6, 5}, false, 3, Action::Mark},
        {"shop, printed at the counter", shop, {balcao, true, false, 3, u"B"_s, u"*"_s, 6, 5}, false, 0, Action::Delete},
        {"rental, printed at the counter", rental, {balcao, true, false, 3, u"B"_s, u"*"_s, 6, 5}, false, 3, Action::Mark},
        {"shop, a model that cancels no item", shop, {caixa, true, false, 0, u"C"_s, u"*"_s, 6, 5}, false, 0, Action::Mark},
        {"rental, a model that cancels no item", rental, {caixa, true, false, 0, u"C"_s, u"*"_s, 6, 5}, false, 3, Action::Mark},
        {"shop, the only row", shop, {caixa, true, false, 3, u"C"_s, u"N"_s, 1, 1}, true, 0, Action::Delete},
        {"shop, a cancelled row beside", shop, {caixa, true, false, 3, u"C"_s, u"*"_s, 2, 1}, false, 3, Action::Mark},
        {"rental, the last live line", rental, {caixa, true, false, 3, u"C"_s, u"*"_s, 3, 1}, true, 0, Action::Delete},
        {"rental, the only line not printed", rental, {caixa, true, false, 3, u"C"_s, u"N"_s, 1, 1}, false, 0, Action::Delete},
        {"shop, a cancelled line", shop, {caixa, true, false, 3, u"C"_s, u"E"_s, 6, 5}, false, 0, Action::Keep},
        {"rental, a cancelled line", rental, {balcao, true, false, 3, u"C"_s, u"E"_s, 6, 5}, false, 0, Action::Keep},
        {"shop, a returned line", shop, {caixa, true, false, 3, u"D"_s, u"T"_s, 6, 5}, false, 0, Action::Delete},
        {"rental, a returned line", rental, {caixa, true, false, 3, u"D"_s, u"T"_s, 6, 5}, false, 0, Action::Delete},
        {"shop, the fiscal edition", shop, {balcao, false, true, 0, u"B"_s, u"N"_s, 6, 5}, false, 0, Action::Mark},
        {"rental, the fiscal edition", rental, {balcao, false, true, 0, u"B"_s, u"N"_s, 6, 5}, false, 0, Action::Delete},
        {"rental, no fiscal printer", rental, {caixa, false, false, 0, u"C"_s, u"*"_s, 6, 5}, false, 0, Action::Delete},
    };
    for (const auto& c : cases) {
        // The plan is worked out from the facts alone, before any printer or table is touched.
        // Where the whole coupon is cancelled, the width is 0 and the line is deleted: with no
        // coupon left there are no positions to keep.
        const pos::LineDeletionPlan plan = pos::lineDeletionPlan(c.facts, c.rules);
        // The last row is what counts for the shop and the last live line for the rental. With one
        // live line beside a cancelled one the shop marks it and keeps the coupon; with one live
        // among three, the rental cancels the coupon, provided the line was printed.
        EXPECT_EQ(plan.cancelCoupon, c.cancelCoupon) << c.what;
        EXPECT_EQ(plan.positionWidth, c.width) << c.what;
        EXPECT_EQ(plan.action, c.action) << c.what;
    }
}

// Nothing pending leads to the plain question whatever the other facts say. With lines pending the
// mode decides, and the right to leave with a sale is weighed at the cashier alone.
TEST(CounterRules, LeavingWithASaleAsksRefusesOrGivesBackByEachCountersRules)
{
    using Q = pos::LeavePlan::Question;
    const pos::LeaveRules shop;
    pos::LeaveRules rental;
    // This one rule gives the rental's counter mode the cashier's question, with the serials and
    // the coupon that go with it. The right is still not asked there: the counter case has it
    // false and is not refused.
    rental.cashierQuestionInEveryMode = true;
    const QString caixa = u"Caixa"_s, balcao = u"Balcão"_s, expedicao = u"Expedição"_s;
    const struct {
        const char* what;
        const pos::LeaveRules& rules;
        pos::LeaveFacts facts;  // mode, lines pending, may leave with a sale, serials, fiscal printer
        Q question;
        bool serials, coupon, dispatch;
    } cases[] = {
        {"shop, nothing pending", shop, {caixa, false, false, true, true}, Q::Leave, false, false, false},
        {"rental, nothing pending", rental, {balcao, false, true, true, true}, Q::Leave, false, false, false},
        {"shop, cashier without the right", shop, {caixa, true, false, true, true}, Q::Refused, false, false, false},
        {"rental, cashier without the right", rental, {caixa, true, false, true, true}, Q::Refused, false, false, false},
        {"shop, cashier with the right", shop, {caixa, true, true, true, true}, Q::CashierSale, true, true, false},
        {"shop, cashier without serials or printer", shop, {caixa, true, true, false, false}, Q::CashierSale, false, false, false},
        {"shop, counter", shop, {balcao, true, false, true, true}, Q::CounterSale, false, false, false},
        {"rental, counter", rental, {balcao, true, false, true, true}, Q::CashierSale, true, true, false},
        {"shop, dispatch", shop, {expedicao, true, false, true, true}, Q::Dispatch, false, false, true},
        {"shop, another mode", shop, {u"Livre"_s, true, false, true, true}, Q::None, false, false, false},
    };
    for (const auto& c : cases) {
        // Serials and coupon follow the facts as well as the question: the same cashier's sale
        // returns no serials and cancels no coupon when there are no serials and no fiscal
        // printer.
        const pos::LeavePlan plan = pos::leavePlan(c.facts, c.rules);
        EXPECT_EQ(plan.question, c.question) << c.what;
        EXPECT_EQ(plan.returnsSerials, c.serials) << c.what;
        EXPECT_EQ(plan.cancelsCoupon, c.coupon) << c.what;
        EXPECT_EQ(plan.withdrawsDispatch, c.dispatch) << c.what;
    }
}

// Stock prices and promotions applied to the lines already in the sale, both when the promotion is
// switched on and when it is switched off.
class Repricing : public pos_testing::SaleTest {};

TEST_F(Repricing, TheRentalsRulesKeepTitlesReturnsAndProductsWithoutAPromotion)
{
    // Rebuilds the same five lines for each case, since a repricing changes them in place. Four
    // are of product A, each with its own reason to be kept: a rental title, a returned line, a
    // cancelled one and, with no such reason, a plain sale.
    const auto lines = [] {
        exec(u"delete from itbalcao"_s);
        item(u"C"_s, u"A"_s, u"SALE"_s, 10);
        item(u"C"_s, u"A"_s, u"TITLE"_s, 10);
        exec(u"update itbalcao set TipoProduto='L' where Descricao='TITLE'"_s);
        item(u"D"_s, u"A"_s, u"BACK"_s, 10);
        item(u"C"_s, u"A"_s, u"GONE"_s, 10, u"E"_s);
        item(u"C"_s, u"B"_s, u"PLAIN"_s, 20);
    };
    product(u"A"_s, u"A"_s, 10);
    product(u"B"_s, u"B"_s, 20);
    // B keeps no promotion price, so its line shows what happens to a product without one.
    exec(u"update estoque set PrecoPromocao=8 where Codigo='A'"_s);
    // With salesOnly the promotion reaches the plain sale alone, 10 to 8. Without it all four
    // lines of A go to 8. The line of B stays at 20 in both, as keepWithoutPromotion asks.
    const struct {
        pos::RepricingRules rules;
        QStringList prices;  // SALE, TITLE, BACK, GONE, PLAIN
    } cases[] = {
        {{.salesOnly = true, .keepWithoutPromotion = true}, {u"8"_s, u"10"_s, u"10"_s, u"10"_s, u"20"_s}},
        {{.salesOnly = false, .keepWithoutPromotion = true}, {u"8"_s, u"8"_s, u"8"_s, u"8"_s, u"20"_s}},
    };
    for (const auto& c : cases) {
        lines();
        pos::repriceLines(h(), true, c.rules);
        EXPECT_EQ(rows(u"select PrecoVenda+0 from itbalcao order by recno"_s), c.prices);
        // Switching back takes the price from the stock again, so lines that were moved return to
        // 10 and lines that were kept have nothing to undo.
        pos::repriceLines(h(), false, c.rules);
        EXPECT_EQ(rows(u"select PrecoVenda+0 from itbalcao order by recno"_s),
                  (QStringList{u"10"_s, u"10"_s, u"10"_s, u"10"_s, u"20"_s}));
    }
}

// A line repriced either way keeps its total in cents, as the line's entry
// takes it: the price less the discount and plus the surcharge of each unit,
// the discount's percent of the new price. A line whose discount the new
// price no longer holds keeps its price, as its entry would refuse it.
TEST_F(Repricing, ALinesTotalIsInCentsAndKeepsItsDiscountAndSurchargeBothWays)
{
    product(u"Q"_s, u"QUEIJO"_s, 12.99);
    exec(u"update estoque set PrecoPromocao=8.99 where Codigo='Q'"_s);
    // In the last row the discount of 10 is more than the promotion price of 8.99, so price, total
    // and percent stay untouched, the percent still at its starting 0. Back at 12.99 the discount
    // fits again, and its percent is worked out as 10 / 12.99 = 76.98.
    const struct {
        const char* what;
        double qtde, vlDesconto, vlAcrescimo;
        QString promotion, back;  // PrecoVenda|Total|VlDesconto|Desconto
    } cases[] = {
        {"weighed", 0.75, 0, 0, u"8.99|6.74|0.00|0.00"_s, u"12.99|9.74|0.00|0.00"_s},
        {"discounted", 2, 1.50, 0, u"8.99|14.98|1.50|16.69"_s, u"12.99|22.98|1.50|11.55"_s},
        {"with a surcharge", 2, 0, 0.25, u"8.99|18.48|0.00|0.00"_s, u"12.99|26.48|0.00|0.00"_s},
        {"a discount above the promotion", 1, 10, 0, u"12.99|2.99|10.00|0.00"_s, u"12.99|2.99|10.00|76.98"_s},
    };
    // The percent is coalesced because concat_ws leaves out a null, which would drop a column from
    // the text instead of showing 0.00.
    const QString line = u"select concat_ws('|',round(PrecoVenda,2),round(Total,2),round(VlDesconto,2),round(coalesce(Desconto,0),2)) "
                         u"from itbalcao"_s;
    for (const auto& c : cases) {
        exec(u"delete from itbalcao"_s);
        item(u"C"_s, u"Q"_s, u"QUEIJO"_s, 1);
        // Total comes last because it uses the quantity, discount and surcharge set just before it
        // in the same statement: the kept line's 2.99 is 1 x (12.99 - 10). QString::number writes
        // a decimal point, as SQL needs.
        exec(u"update itbalcao set PrecoVenda=12.99,Unidade='KG',Desconto=0,Qtde="_s + QString::number(c.qtde)
             + u",VlDesconto="_s + QString::number(c.vlDesconto) + u",VlAcrescimo="_s + QString::number(c.vlAcrescimo)
             + u",Total=round(Qtde*(12.99-VlDesconto+VlAcrescimo),2)"_s);
        pos::repriceLines(h(), true, {});
        EXPECT_EQ(rows(line), QStringList{c.promotion}) << c.what;
        pos::repriceLines(h(), false, {});
        EXPECT_EQ(rows(line), QStringList{c.back}) << c.what;
    }
}

// The setup the operation deletion asks of its counter.
class PlainSetup : public pos::CounterSetup {
public:
    // Only a reference is kept, so the hub must outlive the setup; in the tests the hub lasts for
    // the suite and the setup for one test.
    explicit PlainSetup(shell::HubContext& hub) : hub_(hub) {}
    shell::HubContext& hub() const override { return hub_; }
    QString serviceMode() const override { return u"CAIXA"_s; }
    QString tillNumber() const override { return u"01"_s; }
    QString priceChoice() const override { return {}; }
    QDate workingDate() const override { return QDate::currentDate(); }
    const pos::CounterSettings& settings() const override { return settings_; }
    const pos::CounterOptions& options() const override { return options_; }
    const pos::CounterRights& rights() const override { return rights_; }
    // Null tells the routines that this counter has no optional feature, whatever name they ask
    // for.
    pos::CounterFeature* feature(const QString&) const override { return nullptr; }
    QString modeTitle() const override { return u"Caixa"_s; }
    QString operatorName() const override { return {}; }
    QString clockText() const override { return {}; }

private:
    shell::HubContext& hub_;
    // The accessors return references, so these three have to be members. They keep their default
    // values, which leaves any difference between the cases to the rules passed in.
    pos::CounterSettings settings_;
    pos::CounterOptions options_;
    pos::CounterRights rights_;
};

// Shared by the rental's deletion and reversal, so both speak in black where the shop's default
// deletion messages are yellow.
const pos::OperationMessages kRentalMessages{ui::clBlack, ui::clBlack, false, u"ERRO"_s};

class OperationDeletion : public pos_testing::SaleTest {
protected:
    // A static function of this name hides the base's, so the base's has to be called here. It
    // comes first because it makes the hub that ensure() needs.
    static void SetUpTestSuite()
    {
        SaleTest::SetUpTestSuite();
        for (const char* t : {"venda", "vendadet", "os", "osdet", "recpag", "caixa"})
            ensure(QString::fromLatin1(t), false);
    }
};

// Each counter's messages, and the stock of a service kept by the rental
// alone. Both take the invoice's own ledger rows and no other invoice's
// that begins with its number, and a number typed in small letters is found.
TEST_F(OperationDeletion, EachCountersMessagesAndStockAndOnlyTheInvoicesOwnLedger)
{
    // The rental's differences from the default rules: its own message colours, the name of its
    // movement in the texts, and a service's stock left alone.
    pos::OperationDeletionRules rental;
    rental.messages = kRentalMessages;
    rental.movement = u"Estoque + Locação"_s;
    rental.servicesKeepStock = true;
    // `serviceStock` is the service's balance after the deletion, starting from 0: the shop gives
    // the unit back and reaches 1, the rental leaves it at 0.
    const struct {
        const char* what;
        pos::OperationDeletionRules rules;
        ui::TColor colour;
        QString notFound, serviceStock;
    } cases[] = {
        {"shop", {}, ui::clYellow,
         u"A Operação de Número VN-00000009/01 não foi Encontrada no Movimento de Estoque+Venda, Portanto não pode ser Excluída."_s,
         u"1"_s},
        {"rental", rental, ui::clBlack,
         u"A Operação de Número VN-00000009/01 não foi Encontrada no Movimento de Estoque + Locação, Portanto não pode ser "
         u"Excluída."_s,
         u"0"_s},
    };
    product(u"A"_s, u"GOODS"_s, 10);
    product(u"S"_s, u"SERVICE"_s, 5);
    PlainSetup setup(h());
    for (const auto& c : cases) {
        for (const char* t : {"venda", "vendadet", "recpag", "caixa"})
            exec(u"delete from "_s + QLatin1String(t));
        // The balances start again at 0 for each case, so the figures checked at the end are
        // exactly what this deletion gave back.
        exec(u"update estoque set Saldo=0, TipoProduto=if(Codigo='S','Serviço','Produto')"_s);
        exec(u"insert into venda (Empresa,Numero,Tipo,Cliente,NF,Total) values ('LOJA','VN-00000001/01','1','JOAO','000123',15)"_s);
        exec(u"insert into vendadet (Empresa,Numero,Tipo,Codigo,Descricao,Qtde,PrecoVenda,Total) values "
             u"('LOJA','VN-00000001/01','1','A','GOODS',1,10,10),('LOJA','VN-00000001/01','1','S','SERVICE',1,5,5)"_s);
        // Four ledger documents: two hang on invoice 000123 by "-" or "/", one on the operation's
        // own number. The remaining one, 0001234-F01, merely begins with the same digits and is
        // the only one that must survive.
        for (const char* d : {"000123-F01", "000123/2", "0001234-F01", "VN-00000001/01-F1"})
            exec(u"insert into recpag (Empresa,Documento) values ('LOJA','"_s + QLatin1String(d) + u"')"_s);
        exec(u"insert into caixa (Empresa,Documento,Valor) values ('LOJA','VN-00000001/01-F1',15)"_s);

        ui::MessageBoxScript::clear();
        // The number exists here, so the refusal can only come from the reason, which is blank
        // once trimmed. The second call gives a reason and fails on the number, and each leaves
        // one box behind.
        EXPECT_EQ(pos::deleteOperation(setup, {u"VN-00000001/01"_s, u"  "_s, {}}, c.rules), pos::OperationDeletionOutcome::NoReason)
            << c.what;
        EXPECT_EQ(pos::deleteOperation(setup, {u"VN-00000009/01"_s, u"DESISTIU"_s, {}}, c.rules),
                  pos::OperationDeletionOutcome::NotFound)
            << c.what;
        EXPECT_EQ(texts(), (QStringList{u"É necessário Preencher o motivo da Exclusão !!!"_s, c.notFound})) << c.what;
        // The answer is queued before the call, since the question is asked inside it. Declining
        // must leave both lines in place, and it also shows that the number typed in small letters
        // was already found.
        ui::MessageBoxScript::clear();
        ui::MessageBoxScript::queue(u"NAO"_s);
        EXPECT_EQ(pos::deleteOperation(setup, {u"vn-00000001/01"_s, u"DESISTIU"_s, {}}, c.rules),
                  pos::OperationDeletionOutcome::Declined)
            << c.what;
        EXPECT_EQ(rows(u"select count(*) from vendadet"_s), QStringList{u"2"_s}) << c.what;

        ui::MessageBoxScript::clear();
        ui::MessageBoxScript::queue(u"SIM"_s);
        // The last field of the request is a callback, run on the way to a confirmed deletion. The
        // flag is local, so the lambda may not be kept beyond the call.
        bool hidden = false;
        EXPECT_EQ(pos::deleteOperation(setup, {u"vn-00000001/01"_s, u"DESISTIU"_s, [&] { hidden = true; }}, c.rules),
                  pos::OperationDeletionOutcome::Deleted)
            << c.what;
        EXPECT_TRUE(hidden) << c.what;
        // Exactly two boxes, the question and the success, both with the number in capitals
        // although it was typed small. The loop below then checks the colour of each.
        EXPECT_EQ(texts(), (QStringList{u"Deseja realmente excluir a Operação de Número VN-00000001/01, Cliente [ JOAO ]"_s,
                                        u"A Operação de Número VN-00000001/01 foi Excluída com Sucesso."_s}))
            << c.what;
        for (const ui::ShownMessageBox& b : ui::MessageBoxScript::shown())
            EXPECT_EQ(b.colour, c.colour) << c.what;
        EXPECT_EQ(rows(u"select Documento from recpag"_s), QStringList{u"0001234-F01"_s}) << c.what;
        EXPECT_EQ(rows(u"select count(*) from caixa"_s), QStringList{u"0"_s}) << c.what;
        // The goods' unit comes back for both counters; the service follows each counter's rule.
        EXPECT_EQ(rows(u"select Codigo,Saldo+0 from estoque order by Codigo"_s),
                  (QStringList{u"A|1"_s, u"S|"_s + c.serviceStock}))
            << c.what;
        // A row remains in venda after the deletion for both counters, with the deleted number now
        // in Placa.
        EXPECT_EQ(rows(u"select Placa from venda"_s), QStringList{u"VN-00000001/01"_s}) << c.what;  // the trail
    }
}

// The reversal by each counter's rules: the shop's leaves the cancellation
// trail and gives every line's stock back, the rental's none and keeps a
// service's; both take the invoice's own ledger rows and no other's (the
// rental kept them) and hand the lines back with their product's kind.
TEST_F(OperationDeletion, EachCountersReversalTakesTheSaleBackByItsRules)
{
    // The rental works on its own pair of tables, takes the number as typed apart from the prefix,
    // and leaves no trail row behind.
    pos::OperationReversalRules rental;
    rental.table = u"os"_s;
    rental.completesNumber = false;
    rental.messages = kRentalMessages;
    rental.movement = u"Estoque + Locação"_s;
    rental.reversalWord = u"Estorno"_s;
    rental.leavesTrail = false;
    // The shop completes "vn-1" to VN-00000001/01. The rental's 00000001/01 just gains its "OS-".
    // Each `notFound` text names the movement by that counter's words.
    const struct {
        const char* what;
        pos::OperationReversalRules rules;
        QString number, typed, notFound, serviceStock, trail;
    } cases[] = {
        {"shop", {}, u"VN-00000001/01"_s, u"vn-1"_s,
         u"A Venda de Número VN-00000009/01 não foi Encontrada no Movimento de Estoque + Venda, Portanto não vai ser possível o "
         u"estorno."_s,
         u"1"_s, u"1"_s},
        {"rental", rental, u"OS-00000001/01"_s, u"00000001/01"_s,
         u"A Venda de Número OS-00000009/01 não foi Encontrada no Movimento de Estoque + Locação, Portanto não vai ser "
         u"possível o Estorno."_s,
         u"0"_s, u"0"_s},
    };
    product(u"A"_s, u"GOODS"_s, 10);
    product(u"S"_s, u"SERVICE"_s, 5);
    PlainSetup setup(h());
    for (const auto& c : cases) {
        // Both counters' tables are emptied each time. The trail is counted in venda for the two
        // cases, so the row left by the shop's reversal would otherwise be counted for the rental.
        for (const char* t : {"venda", "vendadet", "os", "osdet", "recpag", "caixa"})
            exec(u"delete from "_s + QLatin1String(t));
        exec(u"update estoque set Saldo=0, TipoProduto=if(Codigo='S','Serviço','Produto')"_s);
        // The lines' table is the header's name with "det" added, venda with vendadet and os with
        // osdet, so the same statements serve both counters.
        const QString header = c.rules.table, lines = c.rules.table + u"det"_s, n = db::quote(c.number);
        exec(u"insert into "_s + header + u" (Empresa,Numero,Tipo,Cliente,Vendedor,NF,Total) values ('LOJA',"_s + n
             + u",'1','JOAO','ZE','000123',15)"_s);
        exec(u"insert into "_s + lines + u" (Empresa,Numero,Tipo,Codigo,Descricao,Qtde,PrecoVenda,Total) values ('LOJA',"_s + n
             + u",'1','A','GOODS',1,10,10),('LOJA',"_s + n + u",'1','S','SERVICE',1,5,5)"_s);
        for (const QString& d : {u"000123-F01"_s, u"000123/2"_s, u"0001234-F01"_s, c.number + u"-F1"_s})
            exec(u"insert into recpag (Empresa,Documento) values ('LOJA',"_s + db::quote(d) + u")"_s);

        // The caller owns the query and the reversal leaves the lines in it. It is declared
        // outside the call because it is read after the call returns.
        db::Query read;
        ui::MessageBoxScript::clear();
        // The number carries no prefix, and both texts show it with the counter's own, VN- or OS-.
        // No answer is queued, because a number that isn't found must not reach the question.
        EXPECT_EQ(pos::reverseOperation(setup, u"00000009/01"_s, read, c.rules).outcome, pos::OperationDeletionOutcome::NotFound)
            << c.what;
        EXPECT_EQ(texts(), QStringList{c.notFound}) << c.what;
        ui::MessageBoxScript::clear();
        ui::MessageBoxScript::queue(u"SIM"_s);
        QString shown;
        // The callback receives the number for the screen's field, without the three characters of
        // the prefix, which is why mid(3) is compared below.
        const pos::OperationReversal r =
            pos::reverseOperation(setup, c.typed, read, c.rules, [&](const QString& s) { shown = s; });
        EXPECT_EQ(r.outcome, pos::OperationDeletionOutcome::Deleted) << c.what;
        EXPECT_EQ(shown, c.number.mid(3)) << c.what;  // the shop's completed, the rental's as typed
        // The question is the only box: unlike the deletion, a reversal that succeeds says nothing
        // more.
        EXPECT_EQ(texts(), QStringList{u"Deseja realmente Estornar a Venda de Número "_s + c.number + u", Cliente [ JOAO ]"_s})
            << c.what;
        EXPECT_EQ(r.customer + u"|"_s + r.seller, u"JOAO|ZE"_s) << c.what;
        QStringList back;
        // The rows are still readable although the table no longer holds them, as the count below
        // shows, so they must have been fetched before the deletion. isOpen() keeps the loop from
        // running on a query that was not opened.
        for (read.first(); read.isOpen() && !read.eof(); read.next())
            back << read.fieldByName(u"Codigo"_s).asString() + u"|"_s + read.fieldByName(u"TipoProdutoEstoque"_s).asString();
        EXPECT_EQ(back, (QStringList{u"A|Produto"_s, u"S|Serviço"_s})) << c.what;
        EXPECT_EQ(rows(u"select count(*) from "_s + lines + u" where Numero="_s + n), QStringList{u"0"_s}) << c.what;
        EXPECT_EQ(rows(u"select Documento from recpag"_s), QStringList{u"0001234-F01"_s}) << c.what;
        EXPECT_EQ(rows(u"select Codigo,Saldo+0 from estoque order by Codigo"_s),
                  (QStringList{u"A|1"_s, u"S|"_s + c.serviceStock}))
            << c.what;
        // The shop's trail is a venda row of type C; the rental's rules switch it off.
        EXPECT_EQ(rows(u"select count(*) from venda where Tipo='C'"_s), QStringList{c.trail}) << c.what;
    }
}

// What the typed number and the header's link decide.
TEST(CounterRules, AnOperationsTableAndWhatItsLinkTakesWithIt)
{
    // The number is trimmed and put in capitals, and its prefix picks the table. The link is read
    // by its prefix as well: "dv-", in small letters too, takes a return along, "EX-" calls for
    // the dispatch check, and an empty link asks for neither.
    const struct {
        QString typed, placa, number, table;
        bool withReturn, dispatchCheck;
    } cases[] = {
        {u" os-00000001/01 "_s, {}, u"OS-00000001/01"_s, u"os"_s, false, false},
        {u"VN-00000001/01"_s, u"dv-00000002/01"_s, u"VN-00000001/01"_s, u"venda"_s, true, false},
        {u"VN-00000001/01"_s, u"EX-00000003/01"_s, u"VN-00000001/01"_s, u"venda"_s, false, true},
    };
    for (const auto& c : cases) {
        const pos::OperationDeletionPlan p = pos::operationDeletionPlan(c.typed, c.placa);
        EXPECT_EQ(p.number, c.number);
        EXPECT_EQ(p.table, c.table) << qPrintable(c.typed);
        EXPECT_EQ(p.withReturn, c.withReturn) << qPrintable(c.placa);
        EXPECT_EQ(p.dispatchCheck, c.dispatchCheck) << qPrintable(c.placa);
    }
}


// The sale's discount on the payment panel over a payment block: the shop
// weighs it against the whole sale (100) and asks its release in a dialog;
// the rental against its goods alone (80 of the shown 100, the rest are
// rentals), fills the cash slot after a percentage too and asks its release
// on its panel, whose answer comes later; the restaurant spares its service
// charge (80 of 100), asks in a dialog and writes the discount alone, its
// own total giving the cash slot.
class SaleDiscount : public pos_testing::SaleTest {
protected:
    using Release = pos::SaleDiscountRelease;
    // With 4 already granted and a maximum of 10 there is room for 6 more, so 6 % passes and 7 %
    // needs the release. The release counts each question and answers it at once.
    static pos::SaleDiscountRules shop(Release answer)
    {
        pos::SaleDiscountRules r{.total = 100, .percentBase = 100, .maximum = 10, .granted = 4};
        r.release = [answer](double) {
            ++asked;
            return answer;
        };
        return r;
    }
    // Percentages are taken on the shown 100, while the cash slot is what remains of the goods'
    // 80: 8 % is 8, leaving 72. An exchange is taken off as well, so 50 % with 5 given back leaves
    // 80 - 50 - 5 = 25.
    static pos::SaleDiscountRules rental(double exchange = 0, bool unlimited = false)
    {
        pos::SaleDiscountRules r{.total = 80, .percentBase = 100, .exchange = exchange, .maximum = 10,
                                 .unlimited = unlimited, .cashAfterPercent = true};
        // "Asked" is neither yes nor no: the discount waits, and answerSaleDiscountRelease brings
        // the answer later.
        r.release = [](double) {
            ++asked;
            return Release::Asked;
        };
        return r;
    }
    static pos::SaleDiscountRules restaurant(Release answer)
    {
        // Starts from the shop's rules, so the counting release comes along, then lowers both
        // bases to 80 and drops what was granted. Ten per cent is therefore 8.
        pos::SaleDiscountRules r = shop(answer);
        r.total = r.percentBase = 80;
        r.granted = 0;
        // Only the discount's column is written. The routine may offer other columns, and these
        // are passed over, which is why the cash slot stays at 0.00 in the restaurant's cases.
        r.store = [](const QString& column, double value) {
            if (column == u"Desconto"_s)
                local(u"update cfbalcao set Desconto=%1"_s.arg(value));
        };
        return r;
    }
    // The block with `discount` in it, opened as the counters hold it.
    db::Query& block(double discount)
    {
        // Each call starts a new try: the count and the boxes are cleared, and one fresh row is
        // written. It reuses a single query, so a reference from an earlier call points at the new
        // row.
        asked = 0;
        ui::MessageBoxScript::clear();
        local(u"delete from cfbalcao"_s);
        local(u"insert into cfbalcao (Desconto,Pagamento1,TipoVenda) values (%1,0,'')"_s.arg(discount));
        block_.close();
        block_.setConnection(&h().ZivaraLocal);
        // EXPECT is used because a fatal assertion cannot stand in a function that returns a
        // value. The query is opened after the insert so that it holds the new row.
        EXPECT_TRUE(block_.open(u"select * from cfbalcao"_s));
        // The field starts with the amount held in the row, as if the cashier had typed it there.
        amount_.setText(QString::number(discount));
        return block_;
    }
    static void local(const QString& sql) { ASSERT_TRUE(h().ZivaraLocal.execute(sql).ok) << qPrintable(sql); }
    // "Desconto Pagamento1" as the block holds them.
    static QString stored()
    {
        // A query of its own reads the table, so the result is what was really written and not
        // what the open block still holds.
        db::Query q(&h().ZivaraLocal);
        q.open(u"select concat(format(Desconto,2),' ',format(Pagamento1,2)) from cfbalcao"_s);
        return q.isEmpty() ? QString() : q.field(0).asString();
    }
    // Static because the rule builders are static and run while a test's table is being made, with
    // no fixture object in their lambdas. block() sets it back to 0.
    static inline int asked = 0;
    db::Query block_;
    QLineEdit amount_, percent_;
    const pos::SaleDiscountFields fields{&amount_, &percent_};
};

// Worked through for the shop: 6 + 4 is just within 10, and 7 + 4 asks. Refused, the discount goes
// to 0 and the cash slot to the full 100; taken, the shop leaves the cash slot at 0, since it
// fills it for amounts alone.
TEST_F(SaleDiscount, APercentageIsTakenReleasedOrRefusedByEachCountersRules)
{
    // `typedAmount` is a discount already in the block. It is weighed even when the percentage is
    // 0: the shop's 30 still asks. In the rental it stays while the panel asks, with 80 - 30 = 50
    // in cash.
    const struct {
        const char* what;
        pos::SaleDiscountRules rules;
        double typedAmount;
        const char* percent;
        bool taken, asks;
        const char* stored;  // Desconto Pagamento1
    } cases[] = {
        {"shop, within the maximum with what was granted", shop(Release::Refused), 0, "6", true, false, "6.00 0.00"},
        {"shop, above it with what was granted", shop(Release::Refused), 0, "7", false, true, "0.00 100.00"},
        {"shop, above it and released", shop(Release::Granted), 0, "7", true, true, "7.00 0.00"},
        {"shop, an amount typed above it", shop(Release::Refused), 30, "0", false, true, "0.00 100.00"},
        {"rental, within the maximum: cash is the goods' rest", rental(), 0, "8", true, false, "8.00 72.00"},
        {"rental, above it: the panel asks", rental(), 0, "12", false, true, "0.00 0.00"},
        {"rental, an amount typed above it waits too", rental(), 30, "30", false, true, "30.00 50.00"},
        {"rental, with goods given back never weighed", rental(5), 0, "50", true, false, "50.00 25.00"},
        {"rental, the cashier's own right", rental(0, true), 0, "50", true, false, "50.00 30.00"},
        {"rental, a negative percentage takes the amount away", rental(), 5, "-1", false, false, "0.00 0.00"},
        {"restaurant, the service charge spared", restaurant(Release::Refused), 0, "10", true, false, "8.00 0.00"},
        {"restaurant, above the maximum and refused", restaurant(Release::Refused), 0, "12", false, true, "0.00 0.00"},
        {"restaurant, above it and released", restaurant(Release::Granted), 0, "12", true, true, "9.60 0.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        db::Query& b = block(c.typedAmount);
        percent_.setText(QString::fromLatin1(c.percent));
        bool taken = true;
        // A percentage that is refused comes back as false and does not unwind, so the guard's
        // answer is true in every case. `taken` starts as true to make an unchanged value show up
        // in the refused cases.
        EXPECT_TRUE(ui::runGuarded([&] { taken = pos::takeSaleDiscountPercent(h(), b, fields, c.rules); }));
        EXPECT_EQ(taken, c.taken);
        EXPECT_EQ(asked != 0, c.asks);
        EXPECT_EQ(stored(), QString::fromLatin1(c.stored));
    }
    // The rental's panel answers later: released, the percentage is taken
    // on its goods; refused, no discount is left, not even one typed.
    db::Query& b = block(0);
    percent_.setText(u"12"_s);
    // Released, 12 % of the shown 100 is 12 and the goods' cash is 80 - 12 = 68. The maximum is
    // not weighed again, or the same question would be asked without end.
    pos::answerSaleDiscountRelease(h(), b, fields, rental(), true);
    EXPECT_EQ(stored(), u"12.00 68.00"_s);
    // block(30) refills the same query that `b` refers to. A refusal clears the typed 30 as well,
    // returns the cash slot to the goods' 80 and the percentage to 0,00.
    pos::answerSaleDiscountRelease(h(), block(30), fields, rental(), false);
    EXPECT_EQ(stored(), u"0.00 80.00"_s);
    EXPECT_EQ(percent_.text(), u"0,00"_s);
    // The restaurant alerts a percentage out of range in its own texts, the
    // field back at 0 for the next try.
    pos::SaleDiscountRules alerting = restaurant(Release::Refused);
    // The alerts are rules of their own and are set here alone for a percentage; the operator's
    // name, ANA from the settings, goes in front of them.
    alerting.negativeAlert = u", negative"_s;
    alerting.aboveHundredAlert = u", above"_s;
    for (const char* typed : {"-1", "150"}) {
        // The 5 already in the block goes too: a percentage out of range leaves no discount
        // behind, whichever side it fell on.
        db::Query& b = block(5);
        percent_.setText(QString::fromLatin1(typed));
        EXPECT_TRUE(ui::runGuarded([&] { EXPECT_FALSE(pos::takeSaleDiscountPercent(h(), b, fields, alerting)); }));
        EXPECT_EQ(texts(), QStringList{typed[0] == '-' ? u"ANA, negative"_s : u"ANA, above"_s});
        EXPECT_EQ(stored(), u"0.00 0.00"_s);
        EXPECT_EQ(percent_.text(), u"0,00"_s);
    }
}

// Here the amount leads and the percentage follows it. It is first held against the total, which
// can't be released, and then against the maximum, which can.
TEST_F(SaleDiscount, AnAmountIsRefusedAboveEachCountersTotal)
{
    const QString above = u"ANA, Desconto não pode ser maior que o Total da Venda."_s;
    // Above the maximum an amount is released as a percentage is: refused,
    // or while the rental's panel asks, it stops with no message of its own.
    const struct {
        const char* what;
        pos::SaleDiscountRules rules;
        double amount;
        QStringList refusals;
        const char* percent;
        const char* stored;
        bool ran, asks;
    } cases[] = {
        {"shop, released", shop(Release::Granted), 85, {}, "85,00", "85.00 15.00", true, true},
        {"shop, release refused", shop(Release::Refused), 85, {}, "0,00", "0.00 100.00", false, true},
        {"shop, within the maximum", shop(Release::Refused), 5, {}, "5,00", "5.00 95.00", true, false},
        {"rental, above its goods", rental(), 85, {above}, "85,00", "85.00 0.00", false, false},
        {"rental, within them", rental(0, true), 30, {}, "30,00", "30.00 50.00", true, false},
        {"rental, above the maximum: the panel asks", rental(), 30, {}, "30,00", "30.00 50.00", false, true},
        {"shop, no discount", shop(Release::Refused), 0, {}, "0,00", "0.00 0.00", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        db::Query& b = block(c.amount);
        // Unlike a percentage, an amount that is refused or has to wait unwinds, so the guard's
        // answer is itself the outcome.
        const bool ran = ui::runGuarded([&] { pos::takeSaleDiscountAmount(h(), b, fields, c.rules); });
        EXPECT_EQ(ran, c.ran);
        EXPECT_EQ(asked != 0, c.asks);
        EXPECT_EQ(texts(), c.refusals);
        // The percentage is filled in even where the amount is refused for being above the goods.
        // It goes back to 0,00 when the release is refused, together with the amount.
        EXPECT_EQ(percent_.text(), QString::fromLatin1(c.percent));
        EXPECT_EQ(stored(), QString::fromLatin1(c.stored));
    }
}

class SellerList : public pos_testing::SaleTest {};

// Every counter's seller pick offers the sellers not dismissed (no date, or
// a blank one), of its company or of none, by name; the shop's only those kept as sellers, the
// table service's never the stock's own staff row.
TEST_F(SellerList, EachCounterOffersItsCompanysSellersByItsRules)
{
    // Only the eight rows below are left, inserted out of order so that sorting by name shows. EDU
    // has a date and DIRCEU another company, so neither is in any list; GIL's zero date counts as
    // no date.
    exec(u"delete from vendedor"_s);
    exec(u"insert into vendedor (Empresa,Nome,Tipo,Demissao) values ('LOJA','EDU','VENDEDOR','2026-01-05'),"
         "('OUTRA','DIRCEU','VENDEDOR',null),('LOJA','FABIO','GERENTE',null),('LOJA','ESTOQUE','',null),"
         "('','BETO','',null),(null,'CAIO',null,null),('LOJA','ANA','VENDEDOR',null),('LOJA','GIL','VENDEDOR','0000-00-00')"_s);
    // A blank or null kind still passes as a seller: with sellersOnly just FABIO, a GERENTE, drops
    // out. The excluded name takes out ESTOQUE alone.
    const struct {
        const char* counter;
        pos::SellerListRules rules;
        QStringList names;
    } cases[] = {
        {"rental", {}, {u"ANA"_s, u"BETO"_s, u"CAIO"_s, u"ESTOQUE"_s, u"FABIO"_s, u"GIL"_s}},
        {"shop", {.sellersOnly = true}, {u"ANA"_s, u"BETO"_s, u"CAIO"_s, u"ESTOQUE"_s, u"GIL"_s}},
        {"table service", {.excluded = u"ESTOQUE"_s}, {u"ANA"_s, u"BETO"_s, u"CAIO"_s, u"FABIO"_s, u"GIL"_s}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pos::activeSellers(h(), u"LOJA"_s, c.rules), c.names) << c.counter;
    // A company's sellers read with a quote in its name.
    EXPECT_EQ(pos::activeSellers(h(), u"D'AVILA"_s, {.sellersOnly = true}), (QStringList{u"BETO"_s, u"CAIO"_s}));
}

class CounterOpening : public pos_testing::CounterTest {};

// The opening tells of a till without a number, of heading lines still holding the install's
// sample text and, on a fiscal printer, of the sample footer. Each box says where in the settings
// the matter is put right.
TEST_F(CounterOpening, TheIncompleteSettingsAreToldByEachCountersPlacesAndPrinter)
{
    // Invented place names, so that the text of a box shows which of the four was used.
    const pos::OpeningSettingsPlaces places{.till = u"aba TILL"_s, .name = u"campo NAME"_s, .message = u"campo MESSAGE"_s,
                                            .address = u"campo ADDRESS"_s};
    // An empty till place marks a counter that sells on no till: it is not told of the number even
    // when it has none.
    pos::OpeningSettingsPlaces noTill = places;
    noTill.till.clear();
    // The name and the second address are properly filled in and the first address is sample text,
    // so exactly one heading line is to be told in every case.
    h().setSetting(u"NomeEmpresa"_s, u"MERCADO BOA VISTA"_s);
    h().setSetting(u"EnderecoEmpresa1"_s, u"Configure Endereço da sua Empresa"_s);
    h().setSetting(u"EnderecoEmpresa2"_s, u"RUA DAS FLORES 100"_s);
    h().setSetting(u"Fiscal01"_s, u"mensagem promocional 1"_s);
    const QString tillTold = u"Entre na Configuração, aba TILL e informe"_s;
    const QString lineTold = u"[Configure Endereço da sua Empresa] em campo "_s;
    const QString footerTold = u"[mensagem promocional 1]"_s;
    // `told` and `untold` are pieces of text looked for in all the boxes together, so the order of
    // the boxes is free.
    const struct {
        const char* what;
        const pos::OpeningSettingsPlaces& places;
        QString till;
        bool fiscalCoupon, severalCompanies;
        QStringList told, untold;
    } cases[] = {
        {"a cashier on a fiscal printer", places, QString(), true, false,
         {tillTold, lineTold + u"MESSAGE"_s, footerTold}, {}},
        {"a cashier with its till and no fiscal coupon", places, u"01"_s, false, false,
         {lineTold + u"MESSAGE"_s}, {tillTold, footerTold}},
        {"a counter that sells on no till", noTill, QString(), false, false, {lineTold}, {u"Número do Caixa"_s}},
        // The company's own fields fill the heading's lines the other way round.
        {"several companies", places, u"01"_s, false, true, {lineTold + u"ADDRESS"_s}, {lineTold + u"MESSAGE"_s}},
    };
    for (const auto& c : cases) {
        // With several companies the sample text is the same, but the field named for it changes
        // from MESSAGE to ADDRESS.
        h().setSetting(u"MultiEmpresa"_s, c.severalCompanies ? u"S"_s : u"N"_s);
        ui::MessageBoxScript::clear();
        pos::tellIncompleteCounterSettings(h(), c.till, c.places, c.fiscalCoupon);
        QStringList shown;
        for (const ui::ShownMessageBox& box : ui::MessageBoxScript::shown())
            shown << box.caption + u": "_s + box.text;
        const QString all = shown.join(u'|');
        for (const QString& text : c.told)
            EXPECT_TRUE(all.contains(text)) << c.what << ": " << qPrintable(all);
        for (const QString& text : c.untold)
            EXPECT_FALSE(all.contains(text)) << c.what << ": " << qPrintable(all);
        // Each box must carry this caption, so as many captions as boxes means no other message
        // slipped in.
        EXPECT_EQ(all.count(u"Configuração Incompleta: "_s), shown.size()) << c.what;
    }
    // The hub outlives the test and SetUp does not touch Fiscal01, so the sample footer would
    // otherwise be told in later tests.
    h().setSetting(u"MultiEmpresa"_s, u"N"_s);
    for (const char* name : {"EnderecoEmpresa1", "EnderecoEmpresa2", "Fiscal01", "NomeEmpresa"})
        h().setSetting(QString::fromLatin1(name), QString());
}

// A company name left over on an installation of one company is cleared by the statement the
// counter passes in, and told once in yellow. In all other cases the statement must not run and no
// box may show.
TEST_F(CounterOpening, AStrayCompanyIsToldAndDroppedOnAnInstallationOfOneCompany)
{
    // The decision goes by the company passed in, not by the table: with a blank name nothing is
    // dropped although the column still holds FILIAL 2.
    const struct {
        const char* what;
        QString several, company;
        bool dropped;
    } cases[] = {
        {"one company, a company left", u"N"_s, u"FILIAL 2"_s, true},
        {"several companies", u"S"_s, u"FILIAL 2"_s, false},
        {"one company, none left", u"N"_s, u"  "_s, false},
    };
    for (const auto& c : cases) {
        // Puts the company back before each case, as the first one clears it. SetUp's single row
        // in configgrl is what the update works on.
        exec(u"update configgrl set empresalocal='FILIAL 2'"_s);
        h().setSetting(u"MultiEmpresa"_s, c.several);
        ui::MessageBoxScript::clear();
        EXPECT_EQ(pos::dropStrayCompany(h(), c.company, u"update configgrl set empresalocal=''"_s), c.dropped) << c.what;
        EXPECT_EQ(value(u"select empresalocal from configgrl"_s), c.dropped ? QString() : u"FILIAL 2"_s) << c.what;
        const auto& shown = ui::MessageBoxScript::shown();
        ASSERT_EQ(shown.size(), c.dropped ? 1u : 0u) << c.what;
        if (c.dropped) {
            EXPECT_TRUE(shown[0].text.contains(u"Empresa de Nome [FILIAL 2]"_s)) << qPrintable(shown[0].text);
            EXPECT_EQ(shown[0].colour, ui::clYellow);
        }
    }
    h().setSetting(u"MultiEmpresa"_s, u"N"_s);
}

// The restaurant's block holds no amount typed: the routine weighs it
// against the goods (80, the service charge spared) and the maximum too,
// and stores it, or gives the one held back.
TEST_F(SaleDiscount, AnAmountTypedIsWeighedReleasedAndStoredByTheRoutine)
{
    const QString above = u"ANA, Desconto não pode ser maior que o Total da Venda."_s;
    // The field differs by refusal: above the goods, 85 stays for the cashier to correct, while a
    // negative amount or a refused release puts it at 0,00. An amount that is taken stays as typed
    // and is not reformatted.
    const struct {
        const char* typed;
        Release answer;
        bool ran, asks;
        QStringList refusals;
        const char* amount;  // the field afterwards
        const char* stored;
    } cases[] = {
        {"6", Release::Refused, true, false, {}, "6", "6.00 0.00"},
        {"85", Release::Refused, false, false, {above}, "85", "0.00 0.00"},
        {"-5", Release::Refused, false, false, {u"ANA, negative"_s}, "0,00", "0.00 0.00"},
        {"12", Release::Refused, false, true, {}, "0,00", "0.00 0.00"},
        {"12", Release::Granted, true, true, {}, "12", "12.00 0.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // The row starts at 0, so any discount read at the end was written by the routine.
        db::Query& b = block(0);
        amount_.setText(QString::fromLatin1(c.typed));
        pos::SaleDiscountRules rules = restaurant(c.answer);
        rules.negativeAlert = u", negative"_s;
        rules.typedAmount = [&] { return amount_.text().toDouble(); };
        const bool ran = ui::runGuarded([&] { pos::takeSaleDiscountAmount(h(), b, fields, rules); });
        EXPECT_EQ(ran, c.ran);
        EXPECT_EQ(asked != 0, c.asks);
        EXPECT_EQ(texts(), c.refusals);
        EXPECT_EQ(amount_.text(), QString::fromLatin1(c.amount));
        EXPECT_EQ(stored(), QString::fromLatin1(c.stored));
    }
}

} // namespace

class LineDiscount : public pos_testing::SaleTest {};

// The line discount's panel of the shop and of the restaurant: the percent
// a value gives, cut to whole per cents or to two places; a refused
// discount back at 0, at the percent typed, or the line as it was; each
// one's texts and release; the surcharge on each unit or on the line.
TEST_F(LineDiscount, EachCountersCutsRefusalsReleaseAndSurcharge)
{
    // Collects what each release was asked for. The release refuses every time, so no case above a
    // maximum can be taken.
    QStringList details;
    pos::LineDiscountRules shop{.right = u"CaixaDesconto"_s, .release = [&](const QString&, const QString&, const QString& d) {
                                    details << d;
                                    return false;
                                }};
    // Copied from the shop's rules, so the release and the list it writes to are the same; the
    // settings below are the restaurant's differences.
    pos::LineDiscountRules restaurant = shop;
    // 3,33 off 10 is 33.3 %: the shop cuts it to 33, the restaurant keeps 33,30.
    restaurant.valuePercentDecimals = 2;
    restaurant.refusalKeepsLine = true;
    restaurant.releaseDetail = [](bool byValue) { return byValue ? u"by value"_s : u"by percent"_s; };
    // Two different texts, so the box shows whether the percentage or the value was refused.
    restaurant.percentRefusal = u", do prooduto."_s;
    restaurant.valueRefusal = u", do produto."_s;
    restaurant.surchargeOnLine = true;
    // The order must match the `field` array below, which these names index.
    enum Field { Percent, Value, SurchargePercent, SurchargeValue };
    // The line has 3 units at 10. A surcharge of 10 % is 1 on each unit for the shop and 3 on the
    // whole line for the restaurant, where 6 in money is then 20 % of 30.
    const struct {
        const char* what;
        const pos::LineDiscountRules& rules;
        Field field;
        QString typed;
        double maximum;
        QString line;  // DESCONTO VLDESCONTO ACRESCIMO VLACRESCIMO
        Field shown;   // the field whose text follows
        QString text;
        bool taken;
        QString box, detail;
    } cases[] = {
        {"shop: a percent's value", shop, Percent, u"10"_s, 0, u"10 1 0 0"_s, Value, u"1,00"_s, true, {}, {}},
        {"shop: a value's percent", shop, Value, u"3,33"_s, 0, u"33 3.33 0 0"_s, Percent, u"33,00"_s, true, {}, {}},
        {"restaurant: a value's percent", restaurant, Value, u"3,33"_s, 0, u"33.3 3.33 0 0"_s, Percent, u"33,30"_s, true, {}, {}},
        {"shop: not released", shop, Percent, u"60"_s, 50, u"0 0.5 0 0"_s, Percent, u"0,00"_s, false, {},
         u"Liberada Desconto superior ao Configurado o Cliente(a)  Produto:A Desconto de 60,00% sobre Preço Venda:10,00"_s},
        {"restaurant: not released", restaurant, Percent, u"60"_s, 50, u"5 0.5 0 0"_s, Percent, u"5,00"_s, false, {},
         u"by percent"_s},
        {"restaurant: a value not released", restaurant, Value, u"6"_s, 50, u"5 0.5 0 0"_s, Value, u"0,50"_s, false, {},
         u"by value"_s},
        {"shop: the whole price", shop, Percent, u"100"_s, 0, u"100 0.5 0 0"_s, Percent, u"100"_s, false,
         u"ANA, o valor do desconto tem que ser menor que o valor do produto."_s, {}},
        {"restaurant: the whole price", restaurant, Percent, u"100"_s, 0, u"5 0.5 0 0"_s, Percent, u"5,00"_s, false,
         u"ANA, do prooduto."_s, {}},
        {"shop: a value of the price", shop, Value, u"10"_s, 0, u"0 0 0 0"_s, Percent, u"0,00"_s, false,
         u"ANA, o valor do desconto tem que ser menor que o valor do produto !!!"_s, {}},
        {"restaurant: a value of the price", restaurant, Value, u"10"_s, 0, u"0 0 0 0"_s, Percent, u"0,00"_s, false,
         u"ANA, do produto."_s, {}},
        {"shop: a surcharge on each unit", shop, SurchargePercent, u"10"_s, 0, u"5 0.5 10 1"_s, SurchargeValue, u"1,00"_s,
         true, {}, {}},
        {"restaurant: a surcharge on the line", restaurant, SurchargePercent, u"10"_s, 0, u"5 0.5 10 3"_s, SurchargeValue,
         u"3,00"_s, true, {}, {}},
        {"restaurant: the line's surcharge in money", restaurant, SurchargeValue, u"6"_s, 0, u"5 0.5 20 6"_s,
         SurchargePercent, u"20,00"_s, true, {}, {}},
    };
    QLineEdit percent, value, surchargePercent, surchargeValue;
    QLineEdit* field[] = {&percent, &value, &surchargePercent, &surchargeValue};
    const pos::LineDiscountFields fields{&percent, &value, &surchargePercent, &surchargeValue};
    for (const auto& c : cases) {
        exec(u"delete from itbalcao"_s);
        item(u"C"_s, u"A"_s, u"ITEM A"_s, 10);
        // The line begins with 5 % off, 0.5 a unit, so its total is 3 x 9.5 = 28.5. A refusal that
        // keeps the line shows as "5 0.5" and can't be mistaken for a line at zero.
        exec(u"update itbalcao set Qtde=3, Total=28.5, Desconto=5, VlDesconto=0.5, Acrescimo=0"_s);
        // Named like the fixture's helper and hiding it inside the loop. It reads on ZivaraLocal
        // the row that item() wrote through the other connection.
        db::Query rows(&h().ZivaraLocal);
        ASSERT_TRUE(rows.open(u"select * from itbalcao"_s));
        ui::MessageBoxScript::clear();
        details.clear();
        // A copy, so that one case's maximum doesn't pass to the next. A maximum of 0 sets no
        // limit: 10 % is then taken without a question.
        pos::LineDiscountRules rules = c.rules;
        rules.maximum = c.maximum;
        field[c.field]->setText(c.typed);
        const pos::LineDiscountLine line(rows, h());
        // Stays true for the two surcharges, whose calls give no result that is used here.
        bool taken = true;
        if (c.field == Percent)
            taken = pos::takeLineDiscountPercent(line, fields, rules);
        else if (c.field == Value)
            taken = pos::takeLineDiscountValue(line, fields, rules);
        else if (c.field == SurchargePercent)
            pos::takeLineSurchargePercent(line, fields, rules);
        else
            pos::takeLineSurchargeValue(line, fields, rules);
        QStringList got;
        // Read from the open query and not from a new one, so the routines must have left their
        // changes visible on the row the panel holds.
        for (const char* col : {"DESCONTO", "VLDESCONTO", "ACRESCIMO", "VLACRESCIMO"})
            got << QString::number(rows.fieldByName(QLatin1String(col)).asFloat());
        EXPECT_EQ(got.join(u' '), c.line) << c.what;
        EXPECT_EQ(field[c.shown]->text(), c.text) << c.what;
        EXPECT_EQ(got.join(u' '), c.line) << c.what;
        EXPECT_EQ(taken, c.taken) << c.what;
        EXPECT_EQ(texts().join(u'|'), c.box) << c.what;
        EXPECT_EQ(details.join(u'|'), c.detail) << c.what;
    }
}

namespace {

// A maximum of 10 %, the amount held in `held`, each release counted in
// `asked` and answered by `answer`.
pos::PreviewDiscountRules previewRules(double& held, int& asked, pos::PreviewDiscountRelease answer)
{
    // The rules keep references to both variables, so the caller's must live as long as the rules.
    // What differs between the amount and the percentage is added by the tests.
    return {.maximum = 10,
            .store = [&held](double value) { held = value; },
            .release =
                [&asked, answer](double) {
                    ++asked;
                    return answer;
                },
            .percentText = [](double v) { return shell::FormatNumberText(v, 2); },
            .nick = [](const QString& text) { return u"ANA"_s + text; }};
}

// The sale is 100,00 and the maximum 10. An amount is weighed against the sale first, then against
// the maximum, unless the percentage field already agrees with it: 20 with "20,00" beside it
// passes without a question.
TEST(CounterRules, ThePreviewsDiscountIsRefusedReleasedOrTakenByEachCountersAnswer)
{
    using R = pos::PreviewDiscountRelease;
    const QString above = u"ANA, O desconto oferecido é maior que o valor da Compra. Verifique !!!"_s;
    // `ran` is false when the routine unwinds. A net still at "-" means that it was not worked
    // out: while the panel asks, the amount and its percentage stay but the net waits for the
    // answer.
    const struct {
        const char* what;
        double discount;
        const char* typedPercent;
        R answer;
        bool ran;
        int asked;
        double held;
        const char* percent;
        const char* net;
        QStringList told;
    } cases[] = {
        {"within the maximum", 5, "0,00", R::Refused, true, 0, 5, "5,00", "95,00", {}},
        // Above the sale: refused before any release is offered.
        {"above the total", 150, "0,00", R::Granted, false, 0, 0, "0,00", "100,00", {above}},
        {"released", 20, "0,00", R::Granted, true, 1, 20, "20,00", "80,00", {}},
        {"release refused", 20, "0,00", R::Refused, false, 1, 0, "0,00", "100,00", {}},
        {"release asked on a panel", 20, "0,00", R::Asked, false, 1, 20, "20,00", "-", {}},
        {"a percentage typed weighs no maximum", 20, "20,00", R::Refused, true, 0, 20, "20,00", "80,00", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget panel;
        QLineEdit amount(&panel), percent(&panel), after(&panel);
        QLabel total(u"100,00"_s, &panel), net(u"-"_s, &panel);
        percent.setText(QString::fromLatin1(c.typedPercent));
        // Starts as the amount the cashier gave and is overwritten by store, so at the end it
        // tells what the preview holds.
        double held = c.discount;
        int asked = 0;
        bool emptied = false;
        ui::MessageBoxScript::clear();
        pos::PreviewDiscountRules rules = previewRules(held, asked, c.answer);
        rules.discount = [&] { return held; };
        // Run when a release was asked and refused. The amount above the sale is also set to 0,
        // but without this callback, as the check below requires.
        rules.refusedRelease = [&] { emptied = true; };
        rules.afterRelease = &after;
        const bool ran = ui::runGuarded([&] { pos::takePreviewDiscountAmount({&amount, &percent, &total, &net}, rules); });
        EXPECT_EQ(ran, c.ran);
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(held, c.held);
        EXPECT_EQ(percent.text(), QString::fromLatin1(c.percent));
        EXPECT_EQ(net.text(), QString::fromLatin1(c.net));
        EXPECT_EQ(emptied, c.answer == R::Refused && c.asked == 1);
        QStringList told;
        for (const ui::ShownMessageBox& b : ui::MessageBoxScript::shown())
            told << b.text;
        EXPECT_EQ(told, c.told);
    }

    // Per cent: the amount follows it; what the counter gave already counts
    // towards the maximum.
    const struct {
        const char* what;
        const char* typed;
        double granted;
        R answer;
        bool ran;
        int asked;
        double held;
        const char* net;
    } percents[] = {
        {"within the maximum", "5", 0, R::Refused, true, 0, 5, "95,00"},
        {"above it with what was given", "6", 5, R::Granted, true, 1, 6, "94,00"},
        {"release refused", "12", 0, R::Refused, false, 1, 0, "100,00"},
        {"release asked on a panel", "12", 0, R::Asked, false, 1, -1, "-"},
    };
    for (const auto& c : percents) {
        SCOPED_TRACE(c.what);
        QWidget panel;
        QLineEdit amount(&panel), percent(&panel);
        QLabel total(u"100,00"_s, &panel), net(u"-"_s, &panel);
        percent.setText(QString::fromLatin1(c.typed));
        // No discount can be -1, so finding it afterwards proves that nothing was stored. This is
        // where a percentage differs from an amount: while the panel asks, it leaves the held
        // value untouched.
        double held = -1;
        int asked = 0;
        pos::PreviewDiscountRules rules = previewRules(held, asked, c.answer);
        rules.granted = c.granted;
        const bool ran = ui::runGuarded([&] { pos::takePreviewDiscountPercent({&amount, &percent, &total, &net}, rules); });
        EXPECT_EQ(ran, c.ran);
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(held, c.held);
        EXPECT_EQ(net.text(), QString::fromLatin1(c.net));
    }
}

} // namespace

// The days form of every counter's panels: slot 2 takes days only with a
// listed form and an amount; the days typed are read in order, P1 wanted;
// hidden, a preview's fields are emptied (no day of an earlier form is sent
// with the note), the payment panel's keep what the counter sent.
TEST(CounterRules, TheDaysFormIsShownReadAndEmptiedByEachPanelsRule)
{
    // The three ways to fail, one at a time: no amount, no form in the slot, and a form that isn't
    // on the list.
    EXPECT_TRUE(pos::takesDays(u"BOLETO;DIAS"_s, u"DIAS"_s, 10));
    EXPECT_FALSE(pos::takesDays(u"BOLETO;DIAS"_s, u"DIAS"_s, 0));
    EXPECT_FALSE(pos::takesDays(u"BOLETO;DIAS"_s, QString(), 10));
    EXPECT_FALSE(pos::takesDays(u"BOLETO"_s, u"CARTAO"_s, 10));
    // The panel owns the ten fields and their captions and is not shown. Reading the days
    // therefore can't go by isVisible(), which is false for every child of a window that isn't
    // shown.
    QWidget panel;
    pos::DaysFields f;
    for (size_t i = 0; i < 10; ++i) {
        f.days[i] = new QLineEdit(&panel);
        f.captions[i] = new QLabel(&panel);
    }
    // Fills all ten fields on every call: value() gives an empty text past the end of the list, so
    // days from an earlier call don't linger.
    auto typed = [&](const QStringList& days) {
        for (size_t i = 0; i < 10; ++i)
            f.days[i]->setText(days.value(int(i)));
    };
    // Starts with a day that no field holds, so the reading must clear the list before adding to
    // it.
    std::vector<int> days{99};
    pos::showDays(f, true);
    // A field at 0 counts as not filled: 10, 0 and 40 read as 10 and 40, in the order of the
    // fields.
    typed({u"10"_s, u"0"_s, u"40"_s});
    EXPECT_EQ(pos::readDays(f.days, days), QString());
    EXPECT_EQ(days, (std::vector<int>{10, 40}));
    // P1 is the field that must be filled; 30 in the second doesn't make up for it. The answer is
    // a text for the operator, and an empty one means that all is well.
    typed({QString(), u"30"_s});
    EXPECT_EQ(pos::readDays(f.days, days),
              u", você escolheu uma Forma de Pagamento que exige o Preenchimento do P1,P2,P3...."_s);
    for (const bool preview : {false, true}) {
        SCOPED_TRACE(preview ? "preview" : "payment panel");
        typed({u"10"_s, u"40"_s});
        pos::showDays(f, false, preview);
        // isHidden() tells that the widget itself was hidden, whatever its parent's state. The
        // first field and the last caption stand for the whole row.
        EXPECT_TRUE(f.days[0]->isHidden() && f.captions[9]->isHidden());
        EXPECT_EQ(f.days[1]->text(), preview ? QString() : u"40"_s);
        // Hidden fields give no days and no complaint about P1, even on the payment panel, where
        // 10 and 40 are still in them.
        EXPECT_EQ(pos::readDays(f.days, days), QString());
        EXPECT_TRUE(days.empty());
    }
}
