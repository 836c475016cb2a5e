// The counter worked by its function keys, its window commands and the rules
// for leaving it with a sale started.
#include "sale_fixture.h"

using namespace pos_testing;
using namespace testing_support;

namespace {

// The fixture adds two things to the sale fixture: a log of the operations that keys ask for, and
// a way to fill a sale with serial-numbered items without typing them. The openers behind the log
// are kept by shell::Screens, not by the fixture, so they outlive a test unless TearDown removes
// them.
class CounterKeys : public SaleTest {
protected:
    // The operations the keys reached, by name.
    QStringList reached;
    // Registers for each name an opener that only notes the name, so a test sees what a key asked
    // for without a real screen. The opener holds a pointer to the fixture: a name passed here
    // must also stand in the list in TearDown, or a later call would write to a destroyed object.
    void record(const QStringList& keys)
    {
        for (const QString& k : keys)
            shell::Screens::registerOpener(k, [this, k](const shell::ScreenRequest&) { reached << k; });
    }
    // Two serials sold and one returned, in the sale of the counter.
    static void saleWithSerials(TBalcao* b)
    {
        // The rows go straight into the table, with the serial in CodigoFornecedor and Tipo 'C'
        // for a sold item; the returned one below differs by 'D'.
        for (const char* s : {"S1", "S2"})
            exec(QStringLiteral("insert into itbalcao (Codigo,Descricao,Qtde,PrecoVenda,Total,Tipo,Imprimiu,"
                                "CodigoFornecedor) values ('00123','CELULAR',1,100,100,'C','N','%1')")
                     .arg(QLatin1String(s)));
        exec(QStringLiteral("insert into itbalcao (Codigo,Descricao,Qtde,PrecoVenda,Total,Tipo,Imprimiu,CodigoFornecedor)"
                            " values ('00123','CELULAR',1,100,100,'D','T','S3')"));
        // A row in the scratch table gives the cleanup something to remove, so that a later count
        // of 0 means something. A failed ASSERT ends only this helper, not the test that called
        // it.
        ASSERT_TRUE(h().Tmp.execute(QStringLiteral("insert into serialtmp (codigo) values ('00123')")).ok);
        // The rows were written past the counter's own dataset, so it is opened here and must show
        // all three before a test tries to leave.
        b->CaixaDb()->ItBalcao.open();
        ASSERT_EQ(b->CaixaDb()->ItBalcao.recordCount(), 3);
    }
    void TearDown() override
    {
        for (const char* k : {"TBalcao.PreviaClick", "TBalcao.ComoPagarClick", "TBalcao.ComoPagarPetrax",
                              "TBalcao.UtilClick", "TMenuFiscalPAF", "TGrRotinaFiscal.EditarFuncoesFiscais"})
            shell::Screens::unregisterOpener(QLatin1String(k));
        SaleTest::TearDown();
        // Must follow the removal above, which also took away names of the fiscal screens; tests
        // run later in the same process would otherwise miss them.
        fiscal::registerScreens();
    }
};

TEST_F(CounterKeys, FunctionKeysPressTheButtonsOfTheMode)
{
    record({QStringLiteral("TBalcao.PreviaClick"), QStringLiteral("TBalcao.ComoPagarClick"),
            QStringLiteral("TBalcao.ComoPagarPetrax")});
    const struct {
        const char* mode;
        const char* f5;
    } modes[] = {{"BALCAO", "TBalcao.PreviaClick"}, {"CAIXA", "TBalcao.ComoPagarClick"}, {"PETRAX", "TBalcao.ComoPagarPetrax"}};
    for (const auto& m : modes) {
        reached.clear();
        TBalcao* b = start(QLatin1String(m.mode));
        ASSERT_NE(b, nullptr) << m.mode;
        // The two fields have different pointer types, so one is cast to give the conditional a
        // common type.
        QWidget* field = QLatin1String(m.mode) == QLatin1String("PETRAX") ? static_cast<QWidget*>(b->EdBico) : b->DEntrada;
        key(b, Qt::Key_F5, field);
        key(b, Qt::Key_F11, field);
        // The whole list is compared, so F11 may add no recorded name: in CAIXA it holds just
        // TBalcao.ComoPagarClick. What F11 does shows in the panel checked next.
        EXPECT_EQ(reached, QStringList{QLatin1String(m.f5)}) << m.mode;
        EXPECT_TRUE(w<QFrame>(b, "PnUtil")->isVisible()) << m.mode;
        delete Balcao();
    }

    // In the sale grid F2 looks nothing up; Alt+F4 and Insert reach no field.
    product(QStringLiteral("00123"), QStringLiteral("PARAFUSO"), 2);
    TBalcao* b = start();
    type(b, QStringLiteral("123"));
    // Whatever the sale itself left behind is cleared, so the checks below see only what these
    // keys cause.
    shell::Screens::standInsShown().clear();
    ui::MessageBoxScript::clear();
    key(b, Qt::Key_F2, b->DbgVenda);
    QTest::keyClick(b->DEntrada, Qt::Key_F4, Qt::AltModifier);
    QTest::keyClicks(b->DEntrada, QStringLiteral("12"));
    QTest::keyClick(b->DEntrada, Qt::Key_Insert);
    // The cursor stands after "12", so Delete has nothing to its right to remove; the text must
    // stay whole, and so must the item in the sale.
    QTest::keyClick(b->DEntrada, Qt::Key_Delete);
    EXPECT_TRUE(shell::Screens::standInsShown().isEmpty()) << qPrintable(shell::Screens::standInsShown().join(u','));
    EXPECT_TRUE(ui::MessageBoxScript::shown().empty());
    EXPECT_EQ(Balcao(), b);
    EXPECT_EQ(b->DEntrada->text(), QStringLiteral("12"));
    EXPECT_EQ(items().size(), 1);
}

TEST_F(CounterKeys, AltF4ReachesNoWindowWhileACounterWithCardsIsOpen)
{
    // A window apart from the counter that counts the F4 presses it receives. A count of 0 means
    // the key was stopped before delivery.
    struct Window : QWidget {
        int altF4 = 0;
        void keyPressEvent(QKeyEvent* e) override { altF4 += e->key() == Qt::Key_F4; }
    };
    for (const bool tef : {false, true}) {
        TBalcao* b = start(QStringLiteral("BALCAO"));
        ASSERT_NE(b, nullptr);
        // Set after the counter has opened, so the key must obey the setting as it stands at the
        // press.
        h().setSetting(QStringLiteral("TipoTef"), tef ? QStringLiteral("DIAL") : QString());
        Window other;
        QKeyEvent press(QEvent::KeyPress, Qt::Key_F4, Qt::AltModifier);
        // sendEvent passes through the application's event filters; calling keyPressEvent directly
        // would bypass them and prove nothing.
        QApplication::sendEvent(&other, &press);
        EXPECT_EQ(other.altF4, tef ? 0 : 1) << tef;
        delete Balcao();
    }
    // Once the counter is gone the key passes again.
    struct Window other;
    // TipoTef still holds DIAL from the last round, so only the missing counter can let the key
    // through.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_F4, Qt::AltModifier);
    QApplication::sendEvent(&other, &press);
    EXPECT_EQ(other.altF4, 1);
}

TEST_F(CounterKeys, F12OpensTheFiscalFunctionsThenTheFiscalMenu)
{
    record({QStringLiteral("TMenuFiscalPAF"), QStringLiteral("TGrRotinaFiscal.EditarFuncoesFiscais")});
    TBalcao* b = cashierPrintingOn(QStringLiteral("Bematech - MP2100 TH FI"), QStringLiteral("01"));
    ASSERT_NE(b, nullptr);
    key(b, Qt::Key_F12);
    EXPECT_EQ(reached, QStringList{QStringLiteral("TGrRotinaFiscal.EditarFuncoesFiscais")});

    delete Balcao();
    reached.clear();
    h().setSetting(QStringLiteral("VersaoEspecial"), QStringLiteral("PAF"));
    b = start();
    ASSERT_NE(b, nullptr);
    key(b, Qt::Key_F12);
    // The same single key now reaches both operations, and the list comparison fixes their order
    // too.
    EXPECT_EQ(reached, (QStringList{QStringLiteral("TGrRotinaFiscal.EditarFuncoesFiscais"), QStringLiteral("TMenuFiscalPAF")}));

    // Minimising is refused with the printer.
    b->showNormal();
    ui::MessageBoxScript::clear();
    b->setWindowState(Qt::WindowMinimized);
    EXPECT_FALSE(b->windowState() & Qt::WindowMinimized);
    EXPECT_EQ(texts(), QStringList{u8("ANA não é possível minimizar a tela com impressora fiscal ativada !!!")});
}

// ---------------------------------------------------------------- leaving

TEST_F(CounterKeys, LeavingAnEmptyCounterAsksFirst)
{
    TBalcao* b = start(QStringLiteral("BALCAO"));
    ASSERT_NE(b, nullptr);
    // The answer is queued before the key, because the question comes up while the press is being
    // handled.
    ui::MessageBoxScript::queue(QStringLiteral("NAO"));
    pressEsc(b);
    EXPECT_EQ(Balcao(), b);
    EXPECT_EQ(texts(), QStringList{u8("ANA, Deseja Sair deste Módulo ?")});
    ui::MessageBoxScript::queue(QStringLiteral("SIM"));
    pressEsc(b);
    EXPECT_EQ(Balcao(), nullptr);
}

TEST_F(CounterKeys, LeavingTheCashierWithItemsNeedsTheRightAndGivesTheSerialsBack)
{
    product(QStringLiteral("00123"), QStringLiteral("CELULAR"), 100);
    // Two serials sold and one returned; one of the sold is in stock again
    // already, and must not be there twice.
    exec(QStringLiteral("insert into seriecp (empresa,codigobarra,codigo,numero) values "
                        "('LOJA','S1','00123','CP-1'),('LOJA','S2','00123','CP-1'),('LOJA','S3','00123','CP-2')"));
    // Stock starts with S2 and S3, while seriecp knows all three serials with their numero.
    exec(QStringLiteral("insert into serie (empresa,codigobarra,codigo,numero) values ('LOJA','S2','00123','CP-1'),"
                        "('LOJA','S3','00123','CP-2')"));
    TBalcao* b = start();
    ASSERT_NE(b, nullptr);
    saleWithSerials(b);
    // Without the right the sale stays.
    ui::MessageBoxScript::clear();
    pressEsc(b);
    EXPECT_EQ(Balcao(), b);
    EXPECT_EQ(texts(), QStringList{u8("ANA, você não tem Direito a Sair do Caixa com Vendas Pendentes, Exclua os Itens "
                                      "individualmente ou Conclua a Venda.")});
    // Still S2 and S3: the refusal comes before any serial is moved.
    EXPECT_EQ(value(QStringLiteral("select count(*) from serie")), QStringLiteral("2"));

    // With it, and "Sim": the serials move.
    delete Balcao();
    h().ListaDireitos = {QStringLiteral("caixaabortarvenda")};
    b = start();
    ASSERT_NE(b, nullptr);
    // The count of 3 inside the helper also shows that the first sale's rows are gone; left over,
    // they would make 6.
    saleWithSerials(b);
    ui::MessageBoxScript::queue(QStringLiteral("SIM"));
    pressEsc(b);
    EXPECT_EQ(Balcao(), nullptr) << qPrintable(texts().join(u'\n'));
    // S1 returns to stock, with the CP-1 that only seriecp could supply, S2 stays single, and S3
    // leaves because its return was abandoned with the sale.
    EXPECT_EQ(rows(QStringLiteral("select codigobarra, numero from serie order by codigobarra")),
              (QStringList{QStringLiteral("S1|CP-1"), QStringLiteral("S2|CP-1")}));
    db::Query scratch(&h().Tmp);
    ASSERT_TRUE(scratch.open(QStringLiteral("select count(*) from serialtmp")));
    EXPECT_EQ(scratch.field(0).asString(), QStringLiteral("0"));
}

} // namespace

namespace {

TEST_F(CounterKeys, LeavingTheCashierCancelsTheOpenCoupon)
{
    product(QStringLiteral("00123"), QStringLiteral("PARAFUSO"), 2);
    releaser(QStringLiteral("CHEFE"), QStringLiteral("4321"), QStringLiteral("CaixaCancelaCupomAberto"));
    // Two permissions are in play: this right lets the operator leave with items pending, while
    // cancelling the coupon needs a release by another user.
    h().ListaDireitos = {QStringLiteral("caixaabortarvenda")};
    TBalcao* b = cashierPrintingOn(QStringLiteral("Bematech - MP2100 TH FI"), QStringLiteral("01"));
    ASSERT_NE(b, nullptr);
    type(b, QStringLiteral("123"));
    ASSERT_EQ(ecf::simulator().state().doc.kind, QStringLiteral("coupon")) << qPrintable(texts().join(u'\n'));

    // A refused release keeps the coupon, and so the counter.
    answerRelease(QStringLiteral("CHEFE"), QString());
    // "SIM" agrees to leave, but the release was answered with an empty password, so the
    // cancellation fails and the counter must stay.
    ui::MessageBoxScript::queue(QStringLiteral("SIM"));
    pressEsc(b);
    EXPECT_EQ(Balcao(), b);
    EXPECT_EQ(ecf::simulator().state().doc.kind, QStringLiteral("coupon"));

    answerRelease(QStringLiteral("CHEFE"), QStringLiteral("4321"));
    ui::MessageBoxScript::queue(QStringLiteral("SIM"));
    pressEsc(b);
    EXPECT_EQ(Balcao(), nullptr) << qPrintable(texts().join(u'\n'));
    EXPECT_TRUE(ecf::simulator().state().lastCouponCancelled);
    // The printer's journal is checked besides its state, so the cancellation must also have been
    // printed.
    EXPECT_TRUE(QString::fromUtf8(readFileBytes(ecf::simulator().journalPath())).contains(QStringLiteral("CUPOM CANCELADO")));
}

} // namespace
