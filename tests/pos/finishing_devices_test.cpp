// Finishing a till sale on the devices: the checks that refuse before
// anything reaches the printer, the card transactions with the manager
// stand-in, the coupon close per model, the item printing that closes the
// coupon's gaps, and the credit-sale vouchers.
#include "finishing_fixture.h"
#include "refusedrows.h"
#include "platform/db/crashpoint.h"
#include "pos/common/counterstate.h"
#include "pos/posting/lancamento.h"
#include <QTimer>
#include <optional>

namespace {

// ------------------------------------------------------------ the checks

TEST_F(Finishing, ChecksRefuseBeforeAnythingReachesThePrinter)
{
    // The sale saleOn() leaves on the counter totals 80,00, the figure the first refusal message
    // quotes. The amounts in the cases below are chosen around that total.
    TBalcao* b = saleOn(QStringLiteral("Bematech - MP2100 TH FI"));
    ASSERT_NE(b, nullptr);
    // Each row reaches a different check. 50 in cash plus 40 on the card makes 90, above the 80 of
    // the sale, and is refused because the excess is not all cash. 50 alone is short and also
    // refused, while 100 in cash alone passes, the 20 over being change. The two PRAZO rows pay
    // the same 40 + 40 and differ in the model, which decides whether a form without a code is
    // accepted.
    const struct {
        const char* model;       // the model the checks see
        // Index 0 is the cash. Indexes 1 to 3 pair with forms[0] to forms[2], so {40, 40, 0, 0}
        // with "PRAZO" first is 40 in cash and 40 in PRAZO.
        std::array<double, 4> amounts;
        std::array<const char*, 3> forms;
        double discount;
        const char* parcelas3;
        const char* message;     // after the nickname; "" passes
    } cases[] = {
        {"Bematech - MP2100 TH FI", {50, 40, 0, 0}, {"CARTAO", "", ""}, 0, "1",
         ", a soma dos pagamentos não pode ser maior que o total da Venda !!! Na tela do Balcão, quadro Pagamento, diminua os "
         "valores da coluna \"Valor\" até somarem R$ 80,00."},
        {"Bematech - MP2100 TH FI", {80, 0, 0, 0}, {}, 0, "0", ", A Quantidade de Parcelas tem que ser no mínimo = 1 ."},
        {"Urano FIT", {40, 40, 0, 0}, {"PRAZO", "", ""}, 0, "1",
         ", a forma de [Pagamento 2] está sem [Código da forma de pagamento na Imp Fiscal] Solução: click na imagem ao "
         "lado direito da Forma de Pagamento 2 e defina o código correspondente na Impressora Fiscal."},
        {"Bematech - MP2100 TH FI", {80, 0, 0, 0}, {}, 80, "1", ", o valor do desconto não pode ser maior que a venda !!!"},
        {"Bematech - MP2100 TH FI", {50, 0, 0, 0}, {}, 0, "1",
         ", A Soma dos valores Pagos pelo Cliente tem que ser igual ou maior que o valor da Conta, por favor verifique !!!"},
        // Cash above the total is change; a model outside the list takes
        // the form's name for a form without code.
        {"Bematech - MP2100 TH FI", {100, 0, 0, 0}, {}, 0, "1", ""},
        {"Elgin FIT", {40, 40, 0, 0}, {"PRAZO", "", ""}, 0, "1", ""},
    };
    // The printer holds the credit form the last case pays with.
    ASSERT_TRUE(ecf::simulator().programForm(QStringLiteral("PRAZO"), false));
    // Taken once, before the loop, so that a line printed by one case also fails the comparison in
    // the cases after it.
    const QString paper = journal();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " " + c.message);
        // The call log keeps growing over the test. Its length here marks where this case's own
        // calls begin.
        const QString made = calls();
        pay(b, c.amounts, c.forms, c.discount);
        // The instalment count of a form that carries no amount is checked too: the row with "0"
        // pays all 80 in cash and is still refused.
        PaymentPanel::of(*b)->Parcelas[1]->setText(QLatin1String(c.parcelas3));
        // Only the setting changes around the check, which reads the model from it. The coupon
        // stays open on the Bematech, so the setting must go back before the next case calls pay()
        // and before the simulator is compared.
        h().setSetting(QStringLiteral("ImpressoraFiscal"), QLatin1String(c.model));
        FinishingRun run;
        const bool passed = step([&] { pos::internal::ChecagemPagamento(*b, run); });
        h().setSetting(QStringLiteral("ImpressoraFiscal"), QStringLiteral("Bematech - MP2100 TH FI"));
        EXPECT_EQ(passed, QLatin1String(c.message).isEmpty());
        // The messages open with the cashier's nickname, here ANA, and the table holds what
        // follows it. A case that passes must show no box at all, not merely a different one.
        EXPECT_EQ(texts(), QLatin1String(c.message).isEmpty() ? QStringList{} : QStringList{u8("ANA") + u8(c.message)});
        if (passed) {
            // Of the two rows that pass, 100 in cash leaves slot 1 empty, and 40 + 40 on the Elgin
            // FIT puts the form's own name there because PRAZO has no code.
            EXPECT_EQ(run.CodigoFiscalForma[1], c.amounts[1] > 0 ? QStringLiteral("PRAZO") : QString());
        }
        EXPECT_EQ(journal(), paper);
        // Readings of the clock may come; nothing opens, sells or pays.
        const QString since = calls().mid(made.size());
        // These are fragments of the driver functions' names, so one list covers the opening,
        // selling, paying and closing calls whatever prefix a model's library uses.
        for (const char* fn : {"Cupom", "Vende", "EfetuaFormaPagamento", "Fecha", "Totaliza"})
            EXPECT_FALSE(since.contains(QLatin1String(fn))) << fn;
        // A refusal must leave the coupon open, since the cashier corrects the payment and presses
        // again on the same sale.
        EXPECT_EQ(ecf::simulator().state().doc.kind, QStringLiteral("coupon"));
    }
}

// With the code of cash blanked in the shop's table, the model alone decides: some take the form's
// description as the code, others refuse the payment.
TEST_F(Finishing, ChecksGiveTheFiscalCodesByModel)
{
    TBalcao* b = saleOn(QStringLiteral("Bematech - MP2100 TH FI"));
    ASSERT_NE(b, nullptr);
    // Without this the code stored for DINHEIRO would be used and the fallback by model would not
    // be reached.
    exec(QStringLiteral("update formapag set CodigoFormaPagamento='' where Descricao='DINHEIRO'"));
    const struct {
        const char* model;
        const char* cash;  // "-" refused
    } cases[] = {{"Sweda IF ST200", "DINHEIRO"}, {"Elgin FIT", "DINHEIRO"}, {"Bematech - MP20-FI", "DINHEIRO"},
                 {"Daruma FS600", "-"}, {"Epson TM-T81FII", "-"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        // The payment is laid out again for each model, so a refusal in one round leaves nothing
        // behind that could decide the next.
        pay(b, {80, 0, 0, 0});
        h().setSetting(QStringLiteral("ImpressoraFiscal"), QLatin1String(c.model));
        FinishingRun run;
        const bool passed = step([&] { pos::internal::ChecagemPagamento(*b, run); });
        EXPECT_EQ(passed, QLatin1String(c.cash) != QLatin1String("-")) << qPrintable(texts().join(u'\n'));
        if (passed) {
            EXPECT_EQ(run.CodigoFiscalForma[0], QLatin1String(c.cash));
        }
    }
    // The later use of this till expects the model the coupon was opened on.
    h().setSetting(QStringLiteral("ImpressoraFiscal"), QStringLiteral("Bematech - MP2100 TH FI"));
}

// A form the printer does not hold is said as the cashier leaves its combo,
// and refused at the pay key, before the sale draws its number and before
// the coupon's close starts; the printer's forms are read once for the sale.
// The rest is paid with a form it holds, and a form programmed from here is
// held.
TEST_F(Finishing, AFormThePrinterLacksIsRefusedBeforeTheCloseAndTheNumber)
{
    // With the counter and the sales emptied, a count of 0 after the refusal shows that no number
    // was drawn, and the sale that follows must get kFirstSale.
    exec(QStringLiteral("delete from contador"));
    exec(QStringLiteral("delete from venda"));
    // BOLETO has a code in the shop's table, so the check for a missing code lets it through. What
    // stops it is that the printer's own list of forms does not have it.
    exec(QStringLiteral("insert into formapag (Descricao,CodigoFormaPagamento,Dias,Administracao,MaxDias,Avista) values "
                        "('BOLETO','BOLETO',0,0,30,'S')"));
    for (const char* model : {"Yanco 8000", "Sweda IF ST200"}) {
        SCOPED_TRACE(model);
        // The sale that ends each round draws a number, so the counter is emptied again for the
        // next model to start from the first one.
        exec(QStringLiteral("delete from contador"));
        TBalcao* b = saleOn(QLatin1String(model));
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(fiscal::FormaPagamentoProgramada(h(), QStringLiteral("BOLETO")), std::optional<bool>(false));
        // The missing forms come back in the order they were asked. DINHEIRO is held by the
        // printer and drops out, which leaves BOLETO and CHEQUE.
        EXPECT_EQ(fiscal::FormasPagamentoAusentes(h(), {QStringLiteral("DINHEIRO"), QStringLiteral("BOLETO"),
                                                        QStringLiteral("CHEQUE")}),
                  (QStringList{QStringLiteral("BOLETO"), QStringLiteral("CHEQUE")}));
        pay(b, {30, 50, 0, 0}, {"BOLETO", "", ""});
        // Taken before the combo is left, so the count of form readings further down covers both
        // the combo's check and the pay key's.
        const QString made = calls();
        // Combo 2 is the first form after cash, the slot where pay() put BOLETO with its 50.
        QComboBox* combo = PaymentPanel::of(*b)->formaCombo(2);
        // The check runs as the combo loses the focus, so the combo needs the focus first and a
        // real Tab out of it.
        combo->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(combo, Qt::Key_Tab);
        ASSERT_EQ(texts().size(), 1);
        EXPECT_TRUE(texts().constFirst().contains(u8("[BOLETO] não está programada na Impressora Fiscal")))
            << qPrintable(texts().constFirst());
        // After the message the focus is back on the combo, not on the field the Tab would have
        // reached, so the cashier can change the form at once.
        EXPECT_EQ(QApplication::focusWidget(), combo);
        // Drops the combo's message. The single text expected below is then the pay key's own.
        ui::MessageBoxScript::clear();
        step([&] { pos::internal::ExecutarPagamentoClick(*b); });
        ASSERT_EQ(texts().size(), 1);
        EXPECT_TRUE(texts().constFirst().contains(u8("[BOLETO] não está programada na Impressora Fiscal")))
            << qPrintable(texts().constFirst());
        EXPECT_EQ(QApplication::focusWidget(), combo);
        // Two checks ran, one at the combo and one at the pay key, but the printer was asked for
        // its forms once. Asking at each check would make this 2.
        EXPECT_EQ(calls().mid(made.size()).count(QStringLiteral("VerificaFormasPagamento")), 1);
        EXPECT_FALSE(calls().mid(made.size()).contains(QStringLiteral("FechamentoCupom")));
        // The coupon must not have entered its closing state. Once the totalling has started, the
        // payment could no longer be changed freely on this coupon.
        EXPECT_FALSE(ecf::simulator().state().doc.closing);
        // The number is drawn after the checks. Drawing it earlier would leave a gap in the
        // numbering at each refusal.
        EXPECT_EQ(value(QStringLiteral("select count(*) from contador")), QStringLiteral("0"));
        EXPECT_EQ(value(QStringLiteral("select count(*) from venda")), QStringLiteral("0"));

        // The rest in cash: the sale posts under the till's first number.
        pay(b, {80, 0, 0, 0});
        step([&] { pos::internal::ExecutarPagamentoClick(*b); });
        // The refused press used up no number, so this first sale that posts gets the till's first
        // one.
        EXPECT_EQ(rows(QStringLiteral("select Numero from venda")), QStringList{kFirstSale}) << qPrintable(texts().join(u'\n'));
        EXPECT_TRUE(ecf::simulator().state().doc.kind.isEmpty());
        // The next model's round again expects an empty table after its refusal.
        exec(QStringLiteral("delete from venda"));

        // Programmed from here, the form is held.
        EXPECT_EQ(fiscal::ProgramaFormasPagamento(h(), {QStringLiteral("BOLETO")}), QStringList{QStringLiteral("BOLETO")});
        // The new form is seen without opening a new sale, so programming from here must also
        // refresh what is known of the printer's forms.
        EXPECT_EQ(fiscal::FormaPagamentoProgramada(h(), QStringLiteral("BOLETO")), std::optional<bool>(true));
        delete b;
    }
}

// Answers the next question with its button as the user's click does, on
// the box itself; the boxes after it are scripted again. The question's text.
QString answerQuestion(bool yes, const std::function<void()>& action)
{
    QString asked;
    // A scripted box would be answered without being shown. Scripting is off for the first box
    // only, so that the real dialog and its buttons are exercised.
    ui::MessageBoxScript::setActive(false);
    testing_support::whenShown([&] {
        auto* box = qobject_cast<ui::TDisplayZivara*>(QApplication::activeModalWidget());
        // Switched back on before the click, because the click may lead straight to further boxes,
        // and those would otherwise wait for a user.
        ui::MessageBoxScript::setActive(true);
        ASSERT_NE(box, nullptr);
        asked = box->MemoMensagem->toPlainText();
        QTest::mouseClick(yes ? box->BtSim : box->BtNao, Qt::LeftButton);
    });
    // The action blocks inside the modal box. The callback above must therefore be in place before
    // this call, and it runs from the box's own event loop.
    ui::runGuarded(action);
    // Also covers a run in which no box came up. The returned text is then empty and the caller's
    // check on the question fails.
    ui::MessageBoxScript::setActive(true);
    return asked;
}

// The start of a run offers the shop's forms the printer lacks, by name,
// once for the printer, and programs them on "Sim"; the configuration's
// action offers them again whenever some are missing.
TEST_F(Finishing, TheShopsFormsThePrinterLacksAreOfferedOnceAndProgrammed)
{
    // The start action is opened by its published name below, so the fiscal screens have to be
    // registered first.
    fiscal::registerScreens();
    // The three rows cover three ways a form is coded: BOLETO by a name, CHEQUE with no code, so
    // its description is used, and CARTAO 2 by its place in the printer. The last counts as held
    // and must not appear in the question.
    exec(QStringLiteral("insert into formapag (Descricao,CodigoFormaPagamento,Dias,Administracao,MaxDias,Avista) values "
                        "('BOLETO','BOLETO',0,0,30,'S'), ('CHEQUE','',0,0,30,'S'), ('CARTAO 2','01',0,0,30,'S')"));
    // This setting remembers which printers were already answered for. Emptied, it makes the first
    // start ask.
    exec(QStringLiteral("update configgrl set FormasImpressoraRespondidas=''"));
    TBalcao* b = saleOn(QStringLiteral("Bematech - MP2100 TH FI"));
    ASSERT_NE(b, nullptr);
    auto starts = [] { shell::Screens::openIfPublished(h(), fiscal::screens::OfereceFormasPagamento); };
    // The printer holds Dinheiro and Cartao; a form named by its place is
    // the printer's first.
    const QString asked = answerQuestion(true, starts);
    EXPECT_TRUE(asked.contains(u8("a impressora fiscal ainda não conhece estas formas de pagamento da loja: BOLETO, "
                                  "CHEQUE, PRAZO. Deseja cadastrá-las na impressora agora ?")))
        << qPrintable(asked);
    const QStringList shop = fiscal::FormasPagamentoLoja(h());
    // Checked against the whole list of the shop's forms, so the one coded by its place must still
    // count as held after the programming.
    EXPECT_TRUE(fiscal::FormasPagamentoAusentes(h(), shop).isEmpty());
    EXPECT_EQ(fiscal::FormaPagamentoProgramada(h(), QStringLiteral("CHEQUE")), std::optional<bool>(true));
    // The offer made at the start programs in silence. The message that lists the programmed forms
    // belongs to the configuration's action, checked at the end.
    EXPECT_TRUE(texts().isEmpty()) << qPrintable(texts().join(u'\n'));

    // The next start asks nothing for this printer, though a new form is missing.
    exec(QStringLiteral("insert into formapag (Descricao,CodigoFormaPagamento,Dias,Administracao,MaxDias,Avista) values "
                        "('PIX','PIX',0,0,30,'S')"));
    ui::MessageBoxScript::clear();
    starts();
    EXPECT_TRUE(texts().isEmpty()) << qPrintable(texts().join(u'\n'));
    // Shows that the silence was not for lack of a missing form: PIX is still not in the printer,
    // and the start held back because this printer was already answered for.
    EXPECT_EQ(fiscal::FormaPagamentoProgramada(h(), QStringLiteral("PIX")), std::optional<bool>(false));

    // The configuration asks again and says what it programmed.
    const QString again = answerQuestion(true, [] { fiscal::OfereceProgramarFormas(h(), true); });
    // Only PIX is offered this time. The forms programmed in the first round are held by now, and
    // an earlier answer does not stop the configuration's action.
    EXPECT_TRUE(again.contains(u8("formas de pagamento da loja: PIX."))) << qPrintable(again);
    EXPECT_EQ(fiscal::FormaPagamentoProgramada(h(), QStringLiteral("PIX")), std::optional<bool>(true));
    EXPECT_EQ(texts(), QStringList{u8("ANA, formas de pagamento cadastradas na impressora fiscal: PIX.")});
    delete b;
}

// A close the printer refused halfway (a payment refused after it took the
// cash) goes on at the next F2: the totalling is not started again, the cash
// is not paid twice, and the coupon ends with the sale's payments.
TEST_F(Finishing, ACloseRefusedHalfwayEndsAtTheNextPayKey)
{
    exec(QStringLiteral("insert into formapag (Descricao,CodigoFormaPagamento,Dias,Administracao,MaxDias,Avista) values "
                        "('BOLETO','BOLETO',0,0,30,'S')"));
    // The failure has to hit the boleto after the cash has gone in. On the Bematech both payments
    // use the same function, so the boleto is its second call. On the Sweda the cash goes in by
    // another call and the boleto is the first to use this one.
    const struct {
        const char* model;
        const char* payCall;  // the call that pays the boleto
        int nth;
    } cases[] = {{"Bematech - MP2100 TH FI", "Bematech_FI_EfetuaFormaPagamento", 2},
                 {"Sweda IF ST200", "ECF_EfetuaFormaPagamento", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        exec(QStringLiteral("delete from venda"));
        TBalcao* b = saleOn(QLatin1String(c.model));
        ASSERT_NE(b, nullptr);
        ASSERT_TRUE(ecf::simulator().programForm(QStringLiteral("BOLETO"), false));
        pay(b, {30, 50, 0, 0}, {"BOLETO", "", ""});
        ecf::Faults f;
        // The fault names the function, which of its calls fails and the value that call returns.
        // Later calls go through, which lets the second press succeed.
        f.fails.push_back({QLatin1String(c.payCall), c.nth, -24, 0});
        ecf::simulator().setFaults(f);
        const QString made = calls();
        step([&] { pos::internal::ExecutarPagamentoClick(*b); });
        // Confirms the halfway state the test needs: the totalling has started and one payment,
        // the cash, is in. Without it the second press would prove nothing.
        ASSERT_TRUE(ecf::simulator().state().doc.closing) << qPrintable(texts().join(u'\n'));
        ASSERT_EQ(ecf::simulator().state().doc.payments.size(), 1u);
        // The sale is posted after the coupon closes, so a close stopped halfway must leave no
        // sale in the table.
        EXPECT_EQ(value(QStringLiteral("select count(*) from venda")), QStringLiteral("0"));

        ui::MessageBoxScript::clear();
        // The same key again, with nothing reset in between. The close has to read how far the
        // printer got and go on with the boleto.
        step([&] { pos::internal::ExecutarPagamentoClick(*b); });
        for (const QString& t : texts())
            EXPECT_FALSE(t.contains(u8("Não foi possível estabelecer comunicação"))) << qPrintable(t);
        EXPECT_TRUE(ecf::simulator().state().doc.kind.isEmpty()) << qPrintable(texts().join(u'\n'));
        EXPECT_EQ(value(QStringLiteral("select count(*) from venda")), QStringLiteral("1"));
        // The simulator keeps the payments of the coupon it just ended. Two entries mean that the
        // cash was not repeated.
        const auto& paid = ecf::simulator().state().lastCouponPayments;
        ASSERT_EQ(paid.size(), 2u);
        EXPECT_EQ(paid[0].form.toUpper(), QStringLiteral("DINHEIRO"));
        // The simulator counts in cents: 3000 is the 30,00 in cash and 5000 the 50,00 of the
        // boleto.
        EXPECT_EQ(paid[0].amount, 3000);
        EXPECT_EQ(paid[1].form, QStringLiteral("BOLETO"));
        EXPECT_EQ(paid[1].amount, 5000);
        // Counted from before the first press, so it spans both. A restarted totalling would show
        // here as 2.
        EXPECT_EQ(calls().mid(made.size()).count(QStringLiteral("IniciaFechamentoCupom")), 1);
        delete b;
    }
}

// The restricted form does not bring a message but a release panel. While that panel is open the
// check keeps refusing, even if the release was already given, and it passes once the panel is
// closed.
TEST_F(Finishing, PersonRestrictedFormOpensTheReleasePanelAndAPressThenOnlyFocusesIt)
{
    TBalcao* b = saleOn(QStringLiteral("Bematech - MP2100 TH FI"));
    ASSERT_NE(b, nullptr);
    // The setting is a list separated by commas, and PRAZO is one of its entries.
    b->settings().FormaPagamentoPessoaFisica = QStringLiteral("PRAZO,CHEQUE");
    pos::internal::paymentReleaseFlags() = {false, true};
    ASSERT_TRUE(ecf::simulator().programForm(QStringLiteral("PRAZO"), false));
    pay(b, {40, 40, 0, 0}, {"PRAZO", "", ""});
    FinishingRun run;
    // The refusal shows in the result alone. The empty list of texts on the next line tells it
    // apart from the refusals that open a box.
    EXPECT_FALSE(step([&] { pos::internal::ChecagemPagamento(*b, run); }));
    EXPECT_TRUE(texts().isEmpty()) << qPrintable(texts().join(u'\n'));
    ASSERT_TRUE(w<QFrame>(*b, "PnExcluir")->isVisible());
    EXPECT_EQ(pos::internal::releasePanel(*b).TipoSenha->text(), u8("Liberar Pagamento Pessoa Física"));
    // Once released, the same payment passes.
    pos::internal::paymentReleaseFlags().PagamentoPessoaFisicaLiberado = true;
    EXPECT_FALSE(step([&] { pos::internal::ChecagemPagamento(*b, run); }));  // the panel is still open
    // Closing the panel is what lets the payment through: the flag was already set when the
    // previous check refused.
    w<QFrame>(*b, "PnExcluir")->hide();
    EXPECT_TRUE(step([&] { pos::internal::ChecagemPagamento(*b, run); })) << qPrintable(texts().join(u'\n'));
    EXPECT_EQ(run.CodigoFiscalForma[1], QStringLiteral("PRAZO"));
    b->settings().FormaPagamentoPessoaFisica.clear();
    // The flags are reached without going through the counter, so they would outlive this one and
    // release a payment elsewhere if they were left set.
    pos::internal::paymentReleaseFlags() = {};
}

// ------------------------------------------------------------ the coupon close

TEST_F(Finishing, CouponClosesWithTheCodesAndTheWorkstationsLines)
{
    // The models differ in the tax code they take, in how they spell cash and in whether the
    // workstation's lines reach the paper. The last two rows close the coupon without those lines.
    const struct {
        const char* model;
        const char* tax;
        const char* cash;  // the printer's code of cash
        bool lines;        // the model prints the workstation's lines
    } cases[] = {{"Bematech - MP2100 TH FI", "01", "Dinheiro", true}, {"Yanco 8000", "01", "Dinheiro", true},
                 {"Daruma FS600", "TA", "Dinheiro", true},            {"Sweda IF ST200", "01", "DINHEIRO", true},
                 {"Elgin FIT", "01", "Dinheiro", true},               {"Urano FIT", "01", "Dinheiro", true},
                 {"Elgin ECF IF 500 1E", "01", "Dinheiro", false}, {"Mecaf", "01", "Dinheiro", false}};
    // The simulated Daruma needs its signing key in the program folder before the loop reaches
    // that model.
    ASSERT_TRUE(ecf::writeSigningKey(h().inProgramFolder(QStringLiteral("daruma.key"))));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        h().setSetting(QStringLiteral("Fiscal01"), QStringLiteral("OBRIGADO PELA PREFERENCIA"));
        TBalcao* b = saleOn(QLatin1String(c.model), QLatin1String(c.tax));
        ASSERT_NE(b, nullptr);
        ASSERT_EQ(ecf::simulator().state().doc.kind, QStringLiteral("coupon")) << qPrintable(texts().join(u'\n'));
        // What a forecourt sale may have left in the coupon's lines.
        fiscal::currentSession()->state.Fiscal01 = QStringLiteral("R.Social:CLIENTE ANTERIOR");
        // 50 in cash and 30 on the card make the 80 of the sale, so slots 0 and 1 of the codes are
        // both filled.
        pay(b, {50, 30, 0, 0}, {"CARTAO", "", ""});
        FinishingRun run;
        // The close is called directly here, without the pay key that would draw the sale's
        // number, so the run gets one by hand.
        run.numero = QStringLiteral("VN-00000001/01");
        // The checks must come before the close on the same run: they fill CodigoFiscalForma, from
        // which the close takes the code of each payment.
        ASSERT_TRUE(step([&] { pos::internal::ChecagemPagamento(*b, run); })) << qPrintable(texts().join(u'\n'));
        EXPECT_EQ(run.CodigoFiscalForma[0], QLatin1String(c.cash));
        // The form was given as CARTAO and comes out in the printer's own spelling.
        EXPECT_EQ(run.CodigoFiscalForma[1], QStringLiteral("Cartao"));
        bool closed = false;
        // The close's own result is carried out in `closed`, apart from what step() reports, so a
        // close that ran but failed is told from one that did not run through.
        ASSERT_TRUE(step([&] { closed = pos::internal::FecharCupomVenda(*b, run); }));
        EXPECT_TRUE(closed) << qPrintable(texts().join(u'\n'));
        EXPECT_TRUE(ecf::simulator().state().doc.kind.isEmpty());
        const QString paper = journal();
        EXPECT_EQ(paper.contains(QStringLiteral("OBRIGADO PELA PREFERENCIA")), c.lines) << qPrintable(paper.right(900));
        // The line left in the session must give way to the workstation's setting. Otherwise a
        // coupon would carry another customer's name.
        EXPECT_FALSE(paper.contains(QStringLiteral("CLIENTE ANTERIOR")));
        EXPECT_TRUE(paper.contains(QStringLiteral("Cartao"), Qt::CaseInsensitive));
        delete b;
    }
}

// ------------------------------------------------------------ cards

TEST_F(Finishing, RefusedCardLeavesTheCouponOpenAndUndoesTheCardsBeforeIt)
{
    // The rules answer the requests in turn: the first card is approved, the second declined with
    // the text the cashier must see.
    startManager({rule("approve", 1), rule("decline", 0, "CARTAO RECUSADO")});
    TBalcao* b = saleOn(QStringLiteral("Bematech - MP2100 TH FI"));
    ASSERT_NE(b, nullptr);
    // No cash, and two cards of 40 each, so one approval is already in hand when the second card
    // is refused.
    pay(b, {0, 40, 40, 0}, {"CARTAO", "VISA", ""});
    FinishingRun run;
    ASSERT_TRUE(step([&] { pos::internal::ChecagemPagamento(*b, run); })) << qPrintable(texts().join(u'\n'));
    // Starts as true so that the false expected below can only come from the call.
    bool charged = true;
    ASSERT_TRUE(step([&] { charged = pos::internal::TransacoesCartao(*b, run); }));
    EXPECT_FALSE(charged);
    EXPECT_TRUE(texts().contains(QStringLiteral("CARTAO RECUSADO"))) << qPrintable(texts().join(u'\n'));
    // The flag of the first card is cleared as well, since its approval was undone and must not
    // count at the next press.
    EXPECT_EQ(run.cartaoAprovado, (std::array<bool, 3>{}));
    // The first card is not confirmed: its own number is undone.
    const QStringList requests = taken(3);
    ASSERT_GE(requests.size(), 3) << qPrintable(requests.join(u' '));
    EXPECT_TRUE(requests[0].startsWith(QLatin1String("CRT|")));
    // A request reads "CRT|" followed by its number. mid(4) drops those four characters, so the
    // undo is required to name the first card's request and not the declined one.
    EXPECT_TRUE(requests.contains(QStringLiteral("NCN|") + requests[0].mid(4))) << qPrintable(requests.join(u' '));
    // A confirmation would make the first charge final while the coupon is still unpaid.
    EXPECT_FALSE(requests.join(u' ').contains(QLatin1String("CNF")));
    EXPECT_EQ(ecf::simulator().state().doc.kind, QStringLiteral("coupon"));
}

// A card sale pressed through F2: the card's request and its confirmation
// name the coupon open on the printer, the voucher carries the card's
// amount, and F3 of the fiscal functions cancels the sale whole although
// its card voucher followed the coupon.
TEST_F(Finishing, ACardSaleNamesItsCouponAndF3CancelsIt)
{
    startManager({rule("approve")});
    h().ListaDireitos = {QStringLiteral("caixaexcluir")};
    TBalcao* b = saleOn(QStringLiteral("Bematech - MP2100 TH FI"));
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(ecf::simulator().state().doc.kind, QStringLiteral("coupon"));
    // The printer's counter is written with six digits, so coupon 12 would be compared as 000012.
    const QString coupon = QString::number(ecf::simulator().state().doc.coo).rightJustified(6, u'0');
    pay(b, {40, 40, 0, 0}, {"CARTAO", "", ""});
    QTest::keyClick(w<QLineEdit>(b, "Valor1"), Qt::Key_F2);
    QApplication::processEvents();
    const QString sale = h().setting(QStringLiteral("LastBuy"));
    // arg() fills in the table name later. The % that ends the pattern is not followed by a digit,
    // so arg() leaves it alone. The pattern is needed because LastBuy holds only the beginning of
    // the number stored in the tables.
    const QString ofSale = QStringLiteral("select count(*) from %1 where Numero like ") + db::quote(sale + u'%');
    ASSERT_EQ(value(ofSale.arg(u"venda")), QStringLiteral("1")) << qPrintable(texts().join(u'\n'));

    // Waits for both requests, the charge and its confirmation, before the log is read below.
    ASSERT_EQ(taken(2).size(), 2u);
    QStringList coupons;
    // Each line of the log is a JSON object with the kind of request and its fields. Field 002-000
    // carries the coupon's number, and mid(10) skips the field's name and the separator after it.
    for (const QString& line : os::readLines(logPath())) {
        const QJsonObject o = QJsonDocument::fromJson(line.toUtf8()).object();
        for (const QJsonValue& v : o[QStringLiteral("lines")].toArray())
            if (v.toString().startsWith(QLatin1String("002-000")))
                coupons << o[QStringLiteral("kind")].toString() + QLatin1Char('|') + v.toString().mid(10);
    }
    EXPECT_EQ(coupons, (QStringList{QStringLiteral("CRT|") + coupon, QStringLiteral("CNF|") + coupon}));
    const QString paper = journal();
    // Searched from the end, so that the position is the latest voucher on the paper.
    const qsizetype voucher = paper.lastIndexOf(u8("COMPROVANTE CRÉDITO OU DÉBITO"));
    ASSERT_GT(voucher, 0) << qPrintable(paper.right(1500));
    // The match starts at the voucher, so the payment line of the coupon before it cannot satisfy
    // it. The amount must be the card's 40,00 and not the sale's 80,00.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("Cartao +40,00\n")).match(paper, voucher).hasMatch())
        << qPrintable(paper.mid(voucher));

    ui::MessageBoxScript::clear();
    ASSERT_TRUE(shell::Screens::openIfPublished(h(), QStringLiteral("TGrRotinaFiscal.EditarFuncoesFiscais")));
    QWidget* panel = nullptr;
    // The opening call only says whether it worked, so the window is found among the visible ones
    // by a child it is known to have.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible() && top->findChild<QWidget*>(QStringLiteral("PnCupom")))
            panel = top;
    ASSERT_NE(panel, nullptr);
    // The key's release, then the cancellation's.
    releaser(QStringLiteral("CHEFE"), QStringLiteral("4321"), QStringLiteral("CaixaExcluir"));
    // Counts the release dialogs that were really answered. Two answers are prepared, and the
    // check after F3 requires both to have been used.
    int asked = 0;
    answerRelease(QStringLiteral("CHEFE"), QStringLiteral("4321"), &asked);
    answerRelease(QStringLiteral("CHEFE"), QStringLiteral("4321"), &asked);
    ui::MessageBoxScript::queue(QStringLiteral("SIM"));
    QTest::keyClick(panel, Qt::Key_F3);
    EXPECT_EQ(asked, 2);
    // The number cancelled must be the coupon's own, although the card voucher was printed after
    // it.
    EXPECT_TRUE(journal().contains(QStringLiteral("COO DO CUPOM CANCELADO: ") + coupon)) << qPrintable(texts().join(u'\n'));
    EXPECT_EQ(value(ofSale.arg(u"venda")), QStringLiteral("0"));
    // The cash table keeps the sale's number in Documento, so the column is swapped in the same
    // query. The cancellation must take the cash entries along with the sale.
    EXPECT_EQ(value(ofSale.arg(u"caixa").replace(QStringLiteral("Numero"), QStringLiteral("Documento"))),
              QStringLiteral("0"));
    // With no last sale remembered, a second F3 has nothing to cancel again.
    EXPECT_TRUE(h().setting(QStringLiteral("LastBuy")).isEmpty());
    panel->hide();
}

// While the manager is waited on, a second F2, an amount typed in the
// payment and Ctrl+F1 start nothing: one request, one sale, its coupon paid
// as the card was charged.
TEST_F(Finishing, KeysPressedWhileTheCardIsChargedStartNothing)
{
    startManager({rule("approve")});
    TBalcao* b = saleOn(QStringLiteral("Bematech - MP2100 TH FI"));
    ASSERT_NE(b, nullptr);
    pay(b, {40, 40, 0, 0}, {"CARTAO", "", ""});
    PaymentPanel& p = *PaymentPanel::of(*b);
    bool pressed = false;
    // F2 does not return until the sale is done, so the other keys can only be pressed from a
    // timer that fires inside the event loop of that wait.
    QTimer during;
    QObject::connect(&during, &QTimer::timeout, [&] {
        // The keys wait until result.001 exists, which places them inside the card's transaction.
        // The flag keeps later ticks from pressing them a second time.
        if (pressed || !QFile::exists(h().inProgramFolder(QStringLiteral("result.001"))))
            return;
        pressed = true;
        // End, Backspace and 5 would change the last digit of the card's amount if the field still
        // took typing.
        QTest::keyClick(p.valor(2), Qt::Key_End);
        QTest::keyClick(p.valor(2), Qt::Key_Backspace);
        QTest::keyClicks(p.valor(2), QStringLiteral("5"));
        QTest::keyClick(w<QLineEdit>(b, "Valor1"), Qt::Key_F2);
        QTest::keyClick(b, Qt::Key_F1, Qt::ControlModifier);
    });
    // Must be running before F2 is pressed, because control comes back here only after the sale
    // has ended.
    during.start(1);
    QTest::keyClick(w<QLineEdit>(b, "Valor1"), Qt::Key_F2);
    during.stop();
    QApplication::processEvents();
    // Without this the test would pass just as well if the keys had not been pressed during the
    // wait.
    ASSERT_TRUE(pressed);
    const QString sale = h().setting(QStringLiteral("LastBuy"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from venda where Numero like ") + db::quote(sale + u'%')),
              QStringLiteral("1"))
        << qPrintable(texts().join(u'\n'));
    QStringList kinds;
    for (const QString& t : taken(2))
        kinds << t.section(u'|', 0, 0);
    // One charge and one confirmation. A second F2 that got through would add another CRT.
    EXPECT_EQ(kinds, (QStringList{QStringLiteral("CRT"), QStringLiteral("CNF")}));
    // The paper shows the 40,00 that was charged and not the amount typed while the card was being
    // processed.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("Cartao +40,00\n")).match(journal()).hasMatch())
        << qPrintable(journal().right(1500));
}

// Whether a coupon a stop left closed, as every counter asks it: the
// printer's status; Unknown while the printer does not answer (the counter
// then asks the cashier, never guesses); Closed without a fiscal printer.
// A close that fails while the printer cannot tell whether the coupon
// closed keeps the sale marked "closing": nothing posted, nothing undone,
// and the next opening asks the cashier, who has the paper in hand.
TEST_F(Finishing, ACloseThePrinterCannotTellIsAskedAtTheNextStart)
{
    TBalcao* b = saleOn(QStringLiteral("Bematech - MP2100 TH FI"));
    ASSERT_NE(b, nullptr);
    exec(QStringLiteral("delete from venda"));
    pay(b, {80, 0, 0, 0});
    // The printer goes silent exactly when the sale reports the step "venda.closing". An earlier
    // failure would be caught before the mark is written, a later one would find the coupon
    // already closed.
    db::setStepHook([](const char* step) {
        if (std::string_view(step) == "venda.closing") {
            ecf::Faults off;
            off.off = true;
            ecf::simulator().setFaults(off);
        }
    });
    ui::MessageBoxScript::clear();
    step([&] { pos::internal::ExecutarPagamentoClick(*b); });
    // The hook has to be removed before the sale is finished below, or it would go on acting on
    // that run as well.
    db::setStepHook({});
    EXPECT_EQ(value(QStringLiteral("select count(*) from venda")), QStringLiteral("0"));
    pos::internal::SalePosting kept;
    QString phase;
    // Reads back the mark left by the failed press. It fills in the sale as it was to be posted,
    // with its number, and the phase it stopped in.
    ASSERT_TRUE(pos::internal::readPendingMark(h(), kept, phase)) << qPrintable(texts().join(u'\n'));
    EXPECT_EQ(phase, QStringLiteral("closing"));
    ASSERT_FALSE(texts().isEmpty());
    EXPECT_TRUE(texts().last().contains(u8("não informou se o Cupom Fiscal"))) << qPrintable(texts().last());
    // The cashier is told both ways to settle the sale: the pay key again, or opening the counter,
    // which is what the next step plays.
    EXPECT_TRUE(texts().last().contains(QStringLiteral("tecle F2 de novo (ou abra o Caixa)")));

    // The next opening, the printer still silent: the cashier says the coupon
    // came out whole, and the sale is posted with its own number.
    ui::MessageBoxScript::clear();
    ui::MessageBoxScript::queue(QStringLiteral("SIM"));
    step([&] { pos::internal::finishPendingSale(*b, true); });
    // The printer comes back only after the question, so the posting rests on the cashier's answer
    // and not on a status read from the printer.
    ecf::simulator().setFaults({});
    EXPECT_EQ(texts().filter(u8("O Cupom saiu impresso até o fim")).size(), 1) << qPrintable(texts().join(u'\n'));
    // The number is the one kept in the mark. Drawing a new one would leave the printed coupon and
    // the posted sale with different numbers.
    EXPECT_EQ(value(QStringLiteral("select count(*) from venda where numero='") + kept.numero + u'\''), QStringLiteral("1"));
    EXPECT_FALSE(pos::internal::readPendingMark(h(), kept, phase));
    delete b;
}

// The printer's status decides between the three results: 1 gives Open, no answer gives -1 and
// Unknown, and a till without a fiscal printer counts the coupon as Closed.
TEST_F(Finishing, ACouponsEndIsThePrintersWordOrUnknown)
{
    TBalcao* b = saleOn(QStringLiteral("Bematech - MP2100 TH FI"));
    ASSERT_NE(b, nullptr);
    // A value that neither branch gives, so the 1 and the -1 below show that the status was
    // written by the call.
    int status = -2;
    EXPECT_EQ(pos::couponEnd(h(), QStringLiteral("000001"), &status), pos::CouponEnd::Open);
    EXPECT_EQ(status, 1);
    ecf::Faults off;
    off.off = true;
    ecf::simulator().setFaults(off);
    EXPECT_EQ(pos::couponEnd(h(), QStringLiteral("000001"), &status), pos::CouponEnd::Unknown);
    EXPECT_EQ(status, -1);
    ecf::simulator().setFaults({});
    h().setSetting(QStringLiteral("ImpressoraFiscal"), QString());
    EXPECT_EQ(pos::couponEnd(h(), QStringLiteral("000001")), pos::CouponEnd::Closed);
    h().setSetting(QStringLiteral("ImpressoraFiscal"), QStringLiteral("Bematech - MP2100 TH FI"));
}

// A pay key's mark left by a stop, as the table, the fast food and the
// rental settle it: a coupon the printer holds open is cancelled and its
// mark removed; one it closed goes to its posting; while the printer is
// silent the cashier is asked about a close that was asked, and a coupon
// left at "open" never counts as closed.
TEST_F(Finishing, AMarkLeftByAStopIsSettledByThePrinterOrTheCashier)
{
    TBalcao* b = saleOn(QStringLiteral("Bematech - MP2100 TH FI"));
    ASSERT_NE(b, nullptr);
    // The phase weighs as much as the printer's word. With no coupon open on the printer,
    // "closing" goes on to the posting, but "open" is cancelled with status 0, since its close had
    // not been asked. With a silent printer only "closing" brings the question, and a "NAO"
    // cancels with status -1.
    const struct {
        const char* phase;
        bool couponOpen;
        bool silent;
        const char* answer;  // the cashier's, when asked
        bool posted;
        int cancelledAt;     // the status the cancel was given (-2: no cancel)
    } cases[] = {
        {"closing", true, false, "", false, 1},
        {"closing", false, false, "", true, -2},
        {"open", false, false, "", false, 0},
        {"closing", false, true, "SIM", true, -2},
        {"closing", false, true, "NAO", false, -1},
        {"open", false, true, "", false, -1},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const data::PendingMark mark(dir.filePath(QStringLiteral("pagamento.txt")));
    fiscal::FiscalDriver* driver = fiscal::currentSession()->driver();
    ASSERT_NE(driver, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.phase) + (c.couponOpen ? " open" : " closed") + (c.silent ? " silent " : " ") + c.answer);
        // The silence of the row before has to end first, or the driver could not open or cancel
        // the coupon this row needs.
        ecf::simulator().setFaults({});
        if (!c.couponOpen && driver->couponOpen() == 1)
            driver->cancelCoupon();
        if (c.couponOpen && driver->couponOpen() != 1)
            driver->openCoupon({}, {}, {});
        ASSERT_EQ(driver->couponOpen(), c.couponOpen ? 1 : 0);
        // The printer is silenced only after the coupon was put in the wanted state, because the
        // driver's calls above need its answer.
        if (c.silent) {
            ecf::Faults off;
            off.off = true;
            ecf::simulator().setFaults(off);
        }
        const QJsonObject kept{{QStringLiteral("numero"), QStringLiteral("VN000123")}};
        ASSERT_TRUE(mark.write(kept, QString::fromLatin1(c.phase)));
        ui::MessageBoxScript::clear();
        // An answer is queued only where a question is expected. The count of questions at the end
        // of the round checks that the others asked nothing.
        if (*c.answer)
            ui::MessageBoxScript::queue(QString::fromLatin1(c.answer));
        int cancelledAt = -2;
        bool closedRan = false;
        // The caller supplies what to do in either outcome. Exactly one of the two callbacks is
        // expected for each row: `closed` when the sale goes on to its posting, `cancel` with the
        // printer's status otherwise.
        const bool posted = pos::settleCouponMark(h(), {.mark = mark,
                                                        .kept = kept,
                                                        .phase = QString::fromLatin1(c.phase),
                                                        .coupon = QStringLiteral("000045"),
                                                        .saleNumber = QStringLiteral("VN000123"),
                                                        .cancel = [&](int status) { cancelledAt = status; },
                                                        .closed = [&] { closedRan = true; }});
        ecf::simulator().setFaults({});
        EXPECT_EQ(posted, c.posted);
        EXPECT_EQ(closedRan, c.posted);
        EXPECT_EQ(cancelledAt, c.cancelledAt);
        QJsonObject read;
        QString phase;
        // A sale that goes to its posting keeps the mark, moved on to "posting", so a stop during
        // the posting can still be picked up. A cancelled one leaves no mark.
        EXPECT_EQ(mark.read(read, phase), c.posted);
        if (c.posted) {
            EXPECT_EQ(phase, QStringLiteral("posting"));
        }
        const bool asked = texts().filter(QStringLiteral("Cupom Fiscal [000045] da Venda [VN000123] foi fechado")).size() == 1;
        EXPECT_EQ(asked, *c.answer != 0) << qPrintable(texts().join(u'\n'));
    }
    mark.remove();
}

// The card is approved first and the printer fails after it. When the cashier gives up waiting,
// the approval must be undone, since no coupon will be paid with it.
TEST_F(Finishing, SilentPrinterAndNoUndoesTheApprovedCard)
{
    startManager({rule("approve")});
    TBalcao* b = saleOn(QStringLiteral("Bematech - MP2100 TH FI"));
    ASSERT_NE(b, nullptr);
    pay(b, {40, 40, 0, 0}, {"CARTAO", "", ""});
    FinishingRun run;
    ASSERT_TRUE(step([&] { pos::internal::ChecagemPagamento(*b, run); })) << qPrintable(texts().join(u'\n'));
    bool charged = false;
    ASSERT_TRUE(step([&] { charged = pos::internal::TransacoesCartao(*b, run); }));
    ASSERT_TRUE(charged) << qPrintable(texts().join(u'\n'));
    EXPECT_TRUE(run.cartaoAprovado[0]);

    // Set after the approval, because the checks and the charge have to pass with the printer
    // answering.
    ecf::Faults off;
    off.off = true;
    ecf::simulator().setFaults(off);
    ui::MessageBoxScript::clear();
    // The first answer tries the printer again, which brings a second question, and the "NAO" to
    // that one gives up.
    ui::MessageBoxScript::queue(QStringLiteral("SIM"));
    ui::MessageBoxScript::queue(QStringLiteral("NAO"));
    bool available = true;
    ASSERT_TRUE(step([&] { available = pos::internal::ImpressoraDisponivel(*b, run); }));
    EXPECT_FALSE(available);
    EXPECT_EQ(captions().mid(0, 2), (QStringList{QStringLiteral("RESPONDA"), QStringLiteral("RESPONDA")}));
    ASSERT_FALSE(texts().isEmpty());
    EXPECT_TRUE(texts().last().startsWith(u8("Cancelada a transação:"))) << qPrintable(texts().join(u'\n'));
    EXPECT_TRUE(texts().last().contains(QStringLiteral("NSU:778899")));
    const QStringList requests = taken(2);
    ASSERT_EQ(requests.size(), 2);
    // The undo carries the number of the charge itself, so no other transaction is touched.
    EXPECT_EQ(requests[1], QStringLiteral("NCN|") + requests[0].mid(4));
}

// A table of the sale that cannot be read once the checks passed (the
// serials typed, the instalments) stops the press before the coupon closes:
// nothing is written, the card is undone, the cashier told the table, and
// the next F2 sells.
TEST_F(Finishing, AnUnreadTableOfTheSaleUndoesTheCardAndPostsNothing)
{
    h().ListaConfigLocal = QStringList{QStringLiteral("lancarautomatico")};
    startManager({rule("approve")});
    qsizetype logged = 0;  // the manager's requests of the cases before
    for (const char* table : {"serialtmp", "pagartmp"}) {
        SCOPED_TRACE(table);
        // Each round counts the rows from zero, so what the round before posted has to go.
        for (const char* t : {"venda", "vendadet", "recpag"})
            exec(QStringLiteral("delete from ") + QLatin1String(t));
        TBalcao* b = saleOn(QStringLiteral("Bematech - MP2100 TH FI"));
        ASSERT_NE(b, nullptr);
        pay(b, {40, 40, 0, 0}, {"CARTAO", "", ""});
        // While this object lives the table cannot be read. It is held in an optional because it
        // has to start inside the hook and end before the second press.
        std::optional<testing_support::UnreadTable> unread;
        db::setStepHook([&](const char* at) {
            // The step comes after the checks and the charge. Blocking the table earlier would
            // stop the press before there was a card to undo.
            if (QLatin1String(at) == QLatin1String("venda.number"))
                unread.emplace(h().Tmp.database, QLatin1String(table));
        });
        step([&] { pos::internal::ExecutarPagamentoClick(*b); });
        db::setStepHook({});
        ASSERT_TRUE(unread.has_value());
        // Makes the table readable again, both for the counts below and for the press that must
        // succeed.
        unread.reset();
        EXPECT_EQ(value(QStringLiteral("select count(*) from venda")), QStringLiteral("0"));
        EXPECT_EQ(value(QStringLiteral("select count(*) from recpag")), QStringLiteral("0"));
        EXPECT_EQ(ecf::simulator().state().doc.kind, QStringLiteral("coupon"));
        // The manager's log goes on from one table to the next. With four requests logged in the
        // first round, the second waits for six and looks at the last two.
        const QStringList requests = taken(int(logged) + 2).mid(logged);
        ASSERT_EQ(requests.size(), 2) << qPrintable(requests.join(u' '));
        EXPECT_EQ(requests[1], QStringLiteral("NCN|") + requests[0].mid(4));
        ASSERT_FALSE(texts().isEmpty());
        EXPECT_TRUE(texts().last().startsWith(QStringLiteral("ANA, não foi possível ler a tabela (") + QLatin1String(table)
                                              + QStringLiteral(") do servidor")))
            << qPrintable(texts().join(u'\n'));
        // The button is disabled for the length of a press. Were it left so after the failure, the
        // next F2 could not sell.
        EXPECT_TRUE(PaymentPanel::of(*b)->ExecutarPagamentoNormal->isEnabled());
        // Nothing was posted and the card is already undone, so a mark left here would make the
        // next opening settle a sale that does not exist.
        EXPECT_FALSE(data::PendingMark(pos::internal::postingPendingMarkPath(h())).held());

        // The next press charges the card again and sells.
        ui::MessageBoxScript::clear();
        step([&] { pos::internal::ExecutarPagamentoClick(*b); });
        EXPECT_EQ(value(QStringLiteral("select count(*) from venda")), QStringLiteral("1")) << qPrintable(texts().join(u'\n'));
        // Each round makes four requests: the charge and its undo in the press that fails, then
        // the charge and its confirmation in the one that sells.
        logged += 4;
        const QStringList all = taken(int(logged));
        ASSERT_EQ(all.size(), logged) << qPrintable(all.join(u' '));
        EXPECT_TRUE(all.last().startsWith(QLatin1String("CNF|"))) << qPrintable(all.join(u' '));
        delete b;
    }
}

// A card whose voucher does not print leaves the sale on the counter for
// the prints that follow: the credit voucher names the sale's customer and
// the credit its instalment leaves.
TEST_F(Finishing, ACardVoucherNotPrintedLeavesTheCreditVoucherTheSalesCustomer)
{
    startManager({rule("approve")});
    // The limit of 500 is the base of the credit printed at the end: 500 less the 40 in PRAZO
    // leaves 460,00.
    exec(QStringLiteral("insert into cliente (Fantasia,Nome,LimiteCredito,Vencimento) values ('MARIA','MARIA',500,10)"));
    TBalcao* b = saleOn(QStringLiteral("Bematech - MP2100 TH FI"));
    ASSERT_NE(b, nullptr);
    w<QLabel>(b, "NomeCliente")->setText(QStringLiteral(" MARIA"));
    b->settings().FormaPagamentoComprovante = QStringLiteral("PRAZO");
    exec(QStringLiteral("update formapag set CodigoFormaPagamento='PRAZO' where Descricao='PRAZO'"));
    ASSERT_TRUE(ecf::simulator().programForm(QStringLiteral("PRAZO"), true));
    // No cash, 40 on the card and 40 in PRAZO, so the sale needs two vouchers, the card's and the
    // credit's.
    pay(b, {0, 40, 40, 0}, {"CARTAO", "PRAZO", ""});
    // The card's voucher does not open; the credit voucher's does.
    ecf::Faults f;
    // Only the first opening of a linked voucher fails, and that one is the card's. The credit
    // voucher opens with a later call and prints.
    f.fails.push_back({QStringLiteral("Bematech_FI_AbreComprovanteNaoFiscalVinculadoMFD"), 1, 0, 0});
    ecf::simulator().setFaults(f);
    const qsizetype before = journal().size();
    step([&] { pos::internal::ExecutarPagamentoClick(*b); });
    b->settings().FormaPagamentoComprovante.clear();
    // The voucher comes after the sale. Its failure brings a message but must not hold back the
    // posting.
    EXPECT_EQ(value(QStringLiteral("select count(*) from venda")), QStringLiteral("1")) << qPrintable(texts().join(u'\n'));
    EXPECT_EQ(texts().filter(QStringLiteral("o comprovante do cartão")).size(), 1) << qPrintable(texts().join(u'\n'));
    const QString paper = journal().mid(before);
    // If the counter had been cleared after the card voucher failed, the credit and the name would
    // be missing here.
    EXPECT_TRUE(paper.contains(QStringLiteral("Credito Restante..: 460,00"))) << qPrintable(paper + texts().join(u'\n'));
    EXPECT_TRUE(paper.contains(QStringLiteral("   MARIA"))) << qPrintable(paper);
    delete b;
}

// ------------------------------------------------------------ the item printing

TEST_F(Finishing, PafGrandTotalReadsEveryThousandsMark)
{
    TBalcao* b = cashierPrintingOn(QStringLiteral("Bematech - MP2100 TH FI"), QStringLiteral("01"));
    ASSERT_NE(b, nullptr);
    h().setSetting(QStringLiteral("VersaoEspecial"), QStringLiteral("PAF"));
    const QString serial = fiscal::currentSession()->state.SerieFiscal;
    // The grand total is stored as text, with a point at each thousand and a comma before the
    // cents. Two points are used because a reading that drops only the first would still fail on
    // this value.
    exec(QStringLiteral("insert into impfiscal (empresa,NumeroSerie,GT) values ('LOJA',%1,'1.234.567,89')")
             .arg(db::quote(serial)));
    product(QStringLiteral("00030"), QStringLiteral("SAL"), 10);
    type(b, QStringLiteral("30"));
    // 1.234.567,89 plus the item's 10,00 gives 1.234.577,89, written back with the same marks.
    EXPECT_EQ(value(QStringLiteral("select GT from impfiscal")), QStringLiteral("1.234.577,89"));
    h().setSetting(QStringLiteral("VersaoEspecial"), QString());
}

// The item is stored only after the printer took it, so the screen and the coupon hold the same
// items. The coupon already open is kept, with its marker file, for the sale to go on.
TEST_F(Finishing, SecondItemRefusedByThePrinterIsNotStoredAndTheMarkerStays)
{
    TBalcao* b = cashierPrintingOn(QStringLiteral("Bematech - MP2100 TH FI"), QStringLiteral("01"));
    ASSERT_NE(b, nullptr);
    type(b, QStringLiteral("10"));
    ASSERT_EQ(items().size(), 1);
    ecf::Faults f;
    // The first item is already sold when the fault is set, so the failing call is the second
    // item's.
    f.fails.push_back({QStringLiteral("Bematech_FI_VendeItem"), 1, 0, 0});
    ecf::simulator().setFaults(f);
    ui::MessageBoxScript::clear();
    type(b, QStringLiteral("20"));
    EXPECT_EQ(items().size(), 1);
    EXPECT_TRUE(texts().contains(u8("ANA, não foi possível Lançar o item !!!"))) << qPrintable(texts().join(u'\n'));
    EXPECT_TRUE(QFile::exists(hub->folder().file(QStringLiteral("txt/cupom.txt"))));
    EXPECT_EQ(ecf::simulator().state().doc.kind, QStringLiteral("coupon"));
}

// The port must be opened before the item is sent and closed after it, for each item and not once
// for the coupon.
TEST_F(Finishing, ElginEcfOpensAndClosesItsPortAroundEveryItem)
{
    TBalcao* b = cashierPrintingOn(QStringLiteral("Elgin ECF IF 500 1E"), QStringLiteral("01"));
    ASSERT_NE(b, nullptr);
    type(b, QStringLiteral("10"));
    // Taken after the first item, whose calls also include the opening of the coupon. What follows
    // is the second item's alone.
    const QString before = calls();
    type(b, QStringLiteral("20"));
    ASSERT_EQ(items().size(), 2) << qPrintable(texts().join(u'\n'));
    QStringList fns;
    for (const QString& line : calls().mid(before.size()).split(u'\n', Qt::SkipEmptyParts))
        fns << QJsonDocument::fromJson(line.toUtf8()).object()[QStringLiteral("fn")].toString();
    // The first opening and the last closing are taken, so the item's call has to lie between them
    // even if the port is opened more than once.
    const qsizetype open = fns.indexOf(QStringLiteral("AFRAC_AbrirPorta"));
    const qsizetype close = fns.lastIndexOf(QStringLiteral("AFRAC_FecharPorta"));
    qsizetype sold = -1;
    for (qsizetype i = 0; i < fns.size() && sold < 0; ++i)
        if (fns[i].contains(QLatin1String("Item")))
            sold = i;
    // A call that was not found has index -1 and fails the chain as well, so a missing opening,
    // sale or closing is caught here too.
    EXPECT_TRUE(open >= 0 && open < sold && sold < close) << qPrintable(fns.join(u' '));
}

// ------------------------------------------------------------ the delivery ticket

TEST_F(Finishing, DeliveryTicketGivesTheBillingAddressAndTheItemsWithoutPrices)
{
    TBalcao* b = start();
    ASSERT_NE(b, nullptr);
    exec(QStringLiteral("delete from vendadet"));
    exec(QStringLiteral("insert into venda (Empresa,Numero,Cliente) values ('LOJA','VN-00000005/01','MARIA')"));
    exec(QStringLiteral("insert into cliente (Fantasia,Nome,EnderecoCob,BairroCob,CidadeCob,UFCob,CEPCob,FoneCobranca) "
                        "values ('MARIA','MARIA JOSÉ','RUA A, 10','CENTRO','ARACAJU','SE','49000000','7932221111')"));
    // chopped(1) takes the closing parenthesis off the row so that the company and the sale's
    // number can be added, as in (2,'FEIJÃO',100.25,'LOJA','VN-00000005/01').
    for (const char* line : {"(1,'ARROZ TIPO 1 PACOTE COM CINCO QUILOS E MEIO',12.5)", "(2,'FEIJÃO',100.25)"})
        exec(QStringLiteral("insert into vendadet (recno,Descricao,Qtde,Empresa,Numero) values %1")
                 .arg(QString::fromUtf8(line).chopped(1) + QStringLiteral(",'LOJA','VN-00000005/01')")));
    QStringList tickets;
    // The sink receives the raw bytes meant for the roll printer, so the ticket can be read
    // without a device.
    pos::internal::rawRollSink() = [&](const QByteArray& bytes) { tickets << QString::fromLatin1(bytes); };
    FinishingRun run;
    run.numero = QStringLiteral("VN-00000005/01");
    pos::internal::ImpDelivery(*b, run);
    EXPECT_TRUE(tickets.isEmpty());  // the option is off
    b->settings().ImprimirDelivery = true;
    pos::internal::ImpDelivery(*b, run);
    b->settings().ImprimirDelivery = false;
    ASSERT_EQ(tickets.size(), 1);
    const QStringList lines = tickets[0].split(QStringLiteral("\n\r"));
    EXPECT_TRUE(lines.contains(QStringLiteral("Numero :VN-00000005/01")));
    // The accents are removed for the printer: JOSÉ comes out as JOSE, and FEIJÃO below as FEIJAO.
    EXPECT_TRUE(lines.contains(QStringLiteral("Cliente :MARIA JOSE")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Estado:SE Cep:49000000 Fon:7932221111")));
    // The quantity takes four characters and the description forty. 12,5 fits exactly, while the
    // long name is cut after "E M".
    EXPECT_TRUE(lines.contains(QStringLiteral("12,5 ARROZ TIPO 1 PACOTE COM CINCO QUILOS E M")));
    // 100,25 is cut to its first four characters, "100,". FEIJAO has six letters, so 34 blanks
    // fill its forty.
    EXPECT_TRUE(lines.contains(QStringLiteral("100, FEIJAO") + QString(34, u' ')));
}

// ------------------------------------------------------------ credit-sale vouchers

// Each voucher's credit left is what the instalments up to its own leave.
TEST_F(Finishing, EachUnpaidInstalmentGetsAVoucherOfTheCreditItLeaves)
{
    TBalcao* b = start();
    ASSERT_NE(b, nullptr);
    w<QLabel>(b, "NomeCliente")->setText(QStringLiteral(" MARIA"));
    pos::internal::CounterSettings& c = b->settings();
    c.FormaPagamentoComprovante = QStringLiteral("CREDIARIO,PRAZO");
    c.caixapapel = QStringLiteral("BEMATECH - MP20MI");
    // The credit available before this sale, from which the vouchers count down.
    h().setSetting(QStringLiteral("LimiteDisponivel"), QStringLiteral("1000"));
    h().setSetting(QStringLiteral("ClienteCodigo"), QStringLiteral("000123"));
    // Three rows must give a voucher. A null and a 0 in ValorReal both mean unpaid. The DINHEIRO
    // row is already paid in full, and CHEQUE is not among the forms of the setting.
    for (const char* row : {"('2026-01-10',100,null,'PRAZO')", "('2026-02-10',150,0,'PRAZO')",
                            "('2026-03-10',200,0,'PRAZO')", "('2025-12-10',30,30,'DINHEIRO')",
                            "('2026-01-10',70,0,'CHEQUE')"})
        h().sql().ExecTmpSql(QStringLiteral("insert into pagartmp (DataVencimento,ValorPrevisto,ValorReal,FormaPagamento) values ")
                       + QLatin1String(row));
    QStringList vouchers;
    pos::internal::rawRollSink() = [&](const QByteArray& bytes) { vouchers << QString::fromLatin1(bytes); };
    FinishingRun run;
    run.numero = QStringLiteral("VN-00000009/01");
    ASSERT_TRUE(step([&] { pos::internal::ComprovanteImpressao(*b, run); }));
    ASSERT_EQ(vouchers.size(), 3);
    const struct {
        const char* due;
        const char* value;
        const char* credit;
    } expected[] = {{"10/01/2026", "100,00", "900,00"}, {"10/02/2026", "150,00", "750,00"},
                    {"10/03/2026", "200,00", "550,00"}};
    // Each voucher takes its own instalment from what the one before left: 1000 - 100 = 900, 900 -
    // 150 = 750 and 750 - 200 = 550.
    for (int i = 0; i < 3; ++i) {
        const QStringList lines = vouchers[i].split(QStringLiteral("\n\r"));
        EXPECT_EQ(lines.size(), 28);  // 27 lines and the end of the last
        EXPECT_EQ(lines[5], QStringLiteral("Numero: VN-00000009/01"));
        EXPECT_EQ(lines[6], QStringLiteral(" CREDITO RESTANTE..: ") + QLatin1String(expected[i].credit));
        EXPECT_EQ(lines[7], QStringLiteral(" VENCIMENTO........: ") + QLatin1String(expected[i].due));
        EXPECT_EQ(lines[8], QStringLiteral(" VALOR.............: ") + QLatin1String(expected[i].value));
        EXPECT_EQ(lines[13], QStringLiteral("       MARIA"));
        EXPECT_EQ(lines[14], QStringLiteral("       000123"));
    }
    // Another paper type prints nothing.
    vouchers.clear();
    c.caixapapel = QStringLiteral("BOBINA 7CM");
    ASSERT_TRUE(step([&] { pos::internal::ComprovanteImpressao(*b, run); }));
    EXPECT_TRUE(vouchers.isEmpty());
    c.FormaPagamentoComprovante.clear();
}

// A voucher the fiscal printer refuses is tried again at the cashier's word,
// and the ones left unprinted are named at the end, never dropped in silence.
TEST_F(Finishing, AnInstalmentVoucherThePrinterRefusesIsRetriedOrNamed)
{
    for (const char* model : {"Yanco 8000", "Bematech - MP20-FI 2", "Bematech - MP20-FI", "Sweda IF ST200"}) {
        SCOPED_TRACE(model);
        // No coupon was paid in the form on this printer: it refuses to link.
        TBalcao* b = cashierPrintingOn(QLatin1String(model), QStringLiteral("18,00"));
        ASSERT_NE(b, nullptr);
        w<QLabel>(b, "NomeCliente")->setText(QStringLiteral(" MARIA"));
        pos::internal::CounterSettings& c = b->settings();
        c.FormaPagamentoComprovante = QStringLiteral("PRAZO");
        h().setSetting(QStringLiteral("LimiteDisponivel"), QStringLiteral("1000"));
        // The rows of the model before would otherwise still be there and bring more questions
        // than the answers queued.
        h().sql().ExecTmpSql(QStringLiteral("delete from pagartmp"));
        for (const char* row : {"('2026-01-10',100,0,'PRAZO')", "('2026-02-10',150,0,'PRAZO')"})
            h().sql().ExecTmpSql(
                QStringLiteral("insert into pagartmp (DataVencimento,ValorPrevisto,ValorReal,FormaPagamento) values ")
                + QLatin1String(row));
        FinishingRun run;
        run.numero = QStringLiteral("VN-00000010/01");
        ui::MessageBoxScript::clear();
        // The first voucher is refused, tried again at "SIM", refused once more and given up at
        // "NAO". The last "NAO" gives up the second voucher.
        for (const char* answer : {"SIM", "NAO", "NAO"})
            ui::MessageBoxScript::queue(QLatin1String(answer));
        ASSERT_TRUE(step([&] { pos::internal::ComprovanteImpressao(*b, run); }));
        c.FormaPagamentoComprovante.clear();
        QStringList asked;
        for (const QString& t : texts())
            if (t.contains(QStringLiteral("Tentar outra Vez")))
                asked << t;
        // Two questions for the first instalment and one for the second. Giving up one voucher
        // must not skip those after it.
        ASSERT_EQ(asked.size(), 3) << qPrintable(texts().join(u'\n'));
        EXPECT_TRUE(asked[0].contains(QStringLiteral("10/01/2026")) && asked[1].contains(QStringLiteral("10/01/2026")));
        EXPECT_TRUE(asked[2].contains(QStringLiteral("10/02/2026")));
        // The closing message comes after all the questions and names both vouchers with due date
        // and amount, so the cashier knows what is owed to the customer on paper.
        const QString last = texts().last();
        EXPECT_TRUE(last.contains(QStringLiteral("não foram impressos"))
                    && last.contains(QStringLiteral("10/01/2026 - 100,00"))
                    && last.contains(QStringLiteral("10/02/2026 - 150,00")))
            << qPrintable(last);
        delete b;
    }
}

} // namespace

// ------------------------------------------------------------ agreement

