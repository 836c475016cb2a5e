// The pay key on documents stored before the payment: the forecourt sale a
// nozzle holds, and service orders captured into the sale. Neither writes a
// sale of its own; their cash and ledger rows carry the document's number,
// the coupon number goes into the documents, and a program killed in the
// middle finishes the ending once at its next start.
#include "forecourt_fixture.h"

namespace {

// The sale is 3 and 2 litres at 5, so 15 and 10 make the 25,00 followed through the screen, the
// paper, the cash row and the nozzle. The second nozzle and the foreign ledger row are there to
// catch an ending that touches more than its own sale.
TEST_F(StoredDocumentEnding, AForecourtSalePaidInCashTakesItsOwnNumberFreesItsNozzleAndWritesNoSecondSale)
{
    printer(true);
    TBalcao* b = forecourt();
    ASSERT_NE(b, nullptr);
    fuel(b, QStringLiteral("01"), QStringLiteral("3"));
    EXPECT_EQ(w<QLabel>(b, "TotalItens")->text(), QStringLiteral("1"));
    // A second fuelling on the same nozzle joins the sale already open there: the count goes from
    // 1 to 2 lines under one number.
    fuel(b, QStringLiteral("01"), QStringLiteral("2"));
    ASSERT_TRUE(texts().isEmpty()) << qPrintable(texts().join(u'\n'));
    EXPECT_EQ(w<QLabel>(b, "TotalItens")->text(), QStringLiteral("2")) << "the nozzle's lines";
    // The number is kept now because the label is empty once the sale has been paid.
    const QString number = w<QLabel>(b, "PnNumeroVenda")->text().trimmed();
    ASSERT_TRUE(number.startsWith(QStringLiteral("VN-"))) << qPrintable(number);
    // Another nozzle busy with its own sale, and an older sale's ledger row,
    // both to be left alone.
    fuel(b, QStringLiteral("02"), QStringLiteral("1"));
    const QString other = value(QStringLiteral("select numerovenda from bomba where nome='02'"));
    // The document has the same -F02 ending that an instalment of a sale would carry, so a ledger
    // clean-up matching too widely would hit this row.
    exec(QStringLiteral("insert into recpag (Empresa,Documento,Historico,Tipo) values ('LOJA','VN-OUTRA-F02','x','2')"));
    // Nozzle 02 was fuelled last, so nozzle 01 is chosen again before the payment; the 25,00
    // asserted below confirms that the right sale is on display.
    w<QLineEdit>(b, "EdBico")->setText(QStringLiteral("01"));
    pos::forecourtOf(*b)->showNozzleSale(QStringLiteral("01"));
    ASSERT_EQ(w<QLabel>(b, "TotalDisplay")->text().trimmed(), QStringLiteral("25,00"));
    ui::MessageBoxScript::clear();

    payForecourt(b);

    EXPECT_TRUE(texts().isEmpty()) << qPrintable(texts().join(u'\n'));
    const QString paper = journal();
    // TOTAL R$ stands for a coupon that was totalled and GASOLINA for a printed line, so this
    // expects one coupon with the two stored lines, each printed once.
    EXPECT_EQ(paper.count(QStringLiteral("TOTAL R$")), 1) << qPrintable(paper);
    EXPECT_EQ(paper.count(QStringLiteral("GASOLINA")), 2);
    EXPECT_FALSE(paper.contains(QStringLiteral("CANCELADO")));
    // The column holds the coupon number as text; toInt drops any leading zeros before it is
    // compared with the simulator's counter.
    const QString coupon = value(QStringLiteral("select CupomFiscal from venda where Numero=") + db::quote(number));
    EXPECT_EQ(coupon.toInt(), ecf::simulator().state().coo) << qPrintable(coupon);
    // The stored sale stays the only one; the other nozzle's sale is untouched.
    EXPECT_EQ(count(QStringLiteral("venda")), QStringLiteral("2"));
    // The payment must not add copies of the lines: the two fuellings remain two rows.
    EXPECT_EQ(count(QStringLiteral("vendadet"), QStringLiteral("Numero=") + db::quote(number)), QStringLiteral("2"));
    EXPECT_EQ(value(QStringLiteral("select coalesce(CupomFiscal,'') from venda where Numero=") + db::quote(other)),
              QString());
    EXPECT_EQ(rows(QStringLiteral("select Documento, FormaPagamento, Valor+0, Cliente from caixa "
                                  "where NumeroDocumento='PRODUTO'")),
              QStringList{number + QStringLiteral("-F01|DINHEIRO|25|TRANSPORTES SOL")});
    EXPECT_EQ(count(QStringLiteral("caixapaf")), QStringLiteral("1"));
    // Paying sets nozzle 01 to L and empties its sale number, while nozzle 02 stays at A with the
    // number it had.
    EXPECT_EQ(rows(QStringLiteral("select nome, status, numerovenda from bomba order by nome")),
              (QStringList{QStringLiteral("01|L|"), QStringLiteral("02|A|") + other}));
    EXPECT_EQ(value(QStringLiteral("select Historico from recpag where Documento='VN-OUTRA-F02'")), QStringLiteral("x"));
    // The two nozzles' sales took one number each. A payment that drew a number of its own would
    // make this 3.
    EXPECT_EQ(value(QStringLiteral("select Venda from contador")), QStringLiteral("2"));
    EXPECT_EQ(h().setting(QStringLiteral("LastBuy")), number);
    // Once the ending has run through, neither the pending mark nor the coupon file may remain.
    EXPECT_FALSE(pendingMark());
    EXPECT_FALSE(QFile::exists(hub->folder().file(QStringLiteral("txt/cupom.txt"))));
    // The nozzle shows its empty sale.
    EXPECT_TRUE(w<QLabel>(b, "PnNumeroVenda")->text().trimmed().isEmpty());
}

// Ten litres at 5,899 are exactly 58,99. A price cut to two decimals, 5,90, would make 59,00 on
// the coupon, a cent away from the cash, so the test shows that the third decimal survives on
// paper while the payment is in whole cents.
TEST_F(StoredDocumentEnding, AFuelAtThreeDecimalsIsSoldOnTheCouponAtItsPriceAndPaidToTheCentAtTheFirstPress)
{
    // The price is set on the nozzle and on the product alike, so the outcome does not depend on
    // which of the two a step reads.
    exec(QStringLiteral("update bomba set Preco=5.899 where Nome='01'"));
    exec(QStringLiteral("update estoque set PrecoVenda=5.899, Unidade='L' where Codigo='00500'"));
    printer(true);
    TBalcao* b = forecourt();
    ASSERT_NE(b, nullptr);
    fuel(b, QStringLiteral("01"), QStringLiteral("10"));
    const QString number = w<QLabel>(b, "PnNumeroVenda")->text().trimmed();
    ASSERT_EQ(value(QStringLiteral("select total+0 from venda where Numero=") + db::quote(number)), QStringLiteral("58,99"));
    ui::MessageBoxScript::clear();

    payForecourt(b);

    EXPECT_TRUE(texts().isEmpty()) << qPrintable(texts().join(u'\n'));
    const QString paper = journal();
    // The pattern leaves the spacing and the one column between price and total open, but fixes
    // quantity, price and line total.
    EXPECT_TRUE(paper.contains(QRegularExpression(QStringLiteral("10,000 L X 5,899 +\\S+ +58,99")))) << qPrintable(paper);
    EXPECT_TRUE(paper.contains(QRegularExpression(QStringLiteral("TOTAL R\\$ +58,99")))) << qPrintable(paper);
    EXPECT_TRUE(paper.contains(QRegularExpression(QStringLiteral("(?i)dinheiro +58,99")))) << qPrintable(paper);
    EXPECT_EQ(paper.count(QStringLiteral("TOTAL R$")), 1);
    // Cash equal to the total leaves no change, so no TROCO line may be printed.
    EXPECT_FALSE(paper.contains(QStringLiteral("TROCO")));
    EXPECT_EQ(rows(QStringLiteral("select Valor+0 from caixa where NumeroDocumento='PRODUTO'")), QStringList{QStringLiteral("58,99")});
    EXPECT_EQ(value(QStringLiteral("select status from bomba where nome='01'")), QStringLiteral("L"));
}

TEST_F(StoredDocumentEnding, AFuellingMovesTankAndStockOnceAndItsMovementTakesTheCouponThatPaidIt)
{
    // The day so far: 5.000 l bought, 20 l sold at the back office by PEDRO
    // from the meter's 1000,5.
    exec(QStringLiteral("update bomba set Preco=5.899, MarcaLitros=1020.5 where Nome='01'"));
    // The seeded figures have to agree with each other: 5000 less 20 leaves 4980 in tank and
    // stock, the meter went from 1000,5 to 1020,5, and 20 litres at 5,899 are 117,98.
    exec(QStringLiteral("update tanque set Ocupacao=4980 where Nome='T1'"));
    exec(QStringLiteral("update estoque set PrecoVenda=5.899, Unidade='L', Saldo=4980 where Codigo='00500'"));
    exec(QStringLiteral("insert into moviment (Tipo,Numero,Empresa,Bomba,Tanque,Data,Funcionario,InicioLitros,FimLitros,"
                        "TotalLitros,Total,PrecoLitro) values ('1','VN-BALCAO','LOJA','01','T1',curdate(),'PEDRO',1000.5,"
                        "1020.5,20,117.98,5.899)"));
    printer(true);
    TBalcao* b = forecourt();
    ASSERT_NE(b, nullptr);
    fuel(b, QStringLiteral("01"), QStringLiteral("10"));
    ASSERT_TRUE(texts().isEmpty()) << qPrintable(texts().join(u'\n'));
    const QString number = w<QLabel>(b, "PnNumeroVenda")->text().trimmed();
    // Tank and stock come back as one row, so both must have moved by the same 10 litres, from
    // 4980 to 4970.
    const QString balances = QStringLiteral("select t.Ocupacao+0, e.Saldo+0 from tanque t, estoque e "
                                            "where t.Nome='T1' and e.Codigo='00500'");
    // Both queries are kept as text and run before and after the payment, which makes any change
    // between the two moments visible. The coalesce lets a movement without a coupon read as an
    // empty last field.
    const QString movement = QStringLiteral("select InicioLitros+0,FimLitros+0,TotalLitros+0,PrecoLitro+0,Total+0,"
                                            "Tanque,Funcionario,Cliente,coalesce(Cupom,'') from moviment where Numero=")
                             + db::quote(number);
    // The fuelling moved them as it was posted.
    EXPECT_EQ(rows(balances), QStringList{QStringLiteral("4970|4970")});
    // The movement begins where the meter stood, 1020,5, and ends ten litres on. The trailing bar
    // is the coupon field, still empty at this point.
    EXPECT_EQ(rows(movement), QStringList{QStringLiteral("1020,5|1030,5|10|5,899|58,99|T1|PEDRO|TRANSPORTES SOL|")});
    EXPECT_EQ(value(QStringLiteral("select MarcaLitros+0 from bomba where Nome='01'")), QStringLiteral("1030,5"));
    ui::MessageBoxScript::clear();

    payForecourt(b);

    ASSERT_TRUE(texts().isEmpty()) << qPrintable(texts().join(u'\n'));
    const QString coupon = value(QStringLiteral("select CupomFiscal from venda where Numero=") + db::quote(number));
    ASSERT_FALSE(coupon.isEmpty());
    // The payment moves no litre again and names its coupon on the movement.
    EXPECT_EQ(rows(balances), QStringList{QStringLiteral("4970|4970")});
    EXPECT_EQ(rows(movement), QStringList{QStringLiteral("1020,5|1030,5|10|5,899|58,99|T1|PEDRO|TRANSPORTES SOL|") + coupon});
    // One row is the seeded sale and one the fuelling; a payment that posted a movement again
    // would make three.
    EXPECT_EQ(count(QStringLiteral("moviment")), QStringLiteral("2"));
    // The cash holds the 58,99 of this coupon only. The closing below reads the movements instead,
    // where 20 and 10 litres give 30, and 117,98 and 58,99 give 176,97.
    EXPECT_EQ(rows(QStringLiteral("select Valor+0 from caixa where NumeroDocumento='PRODUTO'")), QStringList{QStringLiteral("58,99")});
    // What PEDRO's closing of nozzle 01 reads of the day: from 1000,5 to the
    // pump's 1030,5, 30 l for 176,97, nothing missing.
    EXPECT_EQ(rows(QStringLiteral("select min(InicioLitros)+0,max(FimLitros)+0,sum(TotalLitros)+0,sum(Total)+0 "
                                  "from moviment where Tipo='1' and Bomba='01' and Funcionario='PEDRO'")),
              QStringList{QStringLiteral("1000,5|1030,5|30|176,97")});

    // PEDRO's closing of nozzle 01 at the pump's 1030,5, typed on the
    // closings screen: nothing is missing.
    fuel::registerScreens();
    // The entry is appended, so what the list already held stays in force.
    h().ListaDireitos << QStringLiteral("encerranteincluir");
    shell::Screens::open(h(), fuel::screens::Encerrante);
    QTableView* grid = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == QStringLiteral("Encerrante") && top->isVisible())
            grid = top->findChild<QTableView*>(QStringLiteral("DbgEncerra"));
    ASSERT_NE(grid, nullptr);
    auto* closings = qobject_cast<ui::QueryGridModel*>(grid->model());
    ASSERT_NE(closings, nullptr);
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Insert);
    // One row after Insert also shows that the grid was empty before, so the fields below are
    // typed into the new closing.
    ASSERT_EQ(closings->rowCount(), 1) << qPrintable(texts().join(u'\n'));
    // Only the nozzle, the employee and the real meter reading are typed. The starting meter, the
    // litres, the value and the differences checked after saving have to be worked out by the
    // program.
    for (const auto& [field, text] : {std::pair{"Bomba", "01"}, {"Funcionario", "PEDRO"}, {"FimLitrosReal", "1030,5"}}) {
        // With no current cell the row is -1; max turns that into row 0, the row just inserted.
        grid->setCurrentIndex(closings->index(std::max(0, grid->currentIndex().row()), closings->columnOf(QLatin1String(field))));
        // The editor of the cell before is gone before this one opens.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QTest::keyClick(grid, Qt::Key_F2);
        // findChild returns the first line edit it meets under the viewport, so an editor left
        // from the previous cell could receive this field's text.
        auto* editor = grid->viewport()->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr) << field;
        editor->selectAll();
        QTest::keyClicks(editor, QLatin1String(text));
        QTest::keyClick(editor, Qt::Key_Tab);
        // Calls queued when the Tab leaves the cell are delivered here, before the next field is
        // chosen.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    }
    grid->window()->findChild<QPushButton*>(QStringLiteral("Gravar"))->click();
    EXPECT_EQ(rows(QStringLiteral("select InicioLitros+0,FimLitros+0,TotalLitros+0,TotalValor+0,DiferencaLitros+0,DiferencaValor+0 "
                                  "from encerra where Bomba='01' and Funcionario='PEDRO'")),
              QStringList{QStringLiteral("1000,5|1030,5|30|176,97|0|0")})
        << qPrintable(texts().join(u'\n'));
    // The window is closed so that the screen does not stay open over the tests that follow.
    grid->window()->close();
}

// A refused close has to leave everything repeatable: the coupon stays open on the printer, no
// cash row is written and the nozzle keeps its sale. The message must give both sums and point to
// the fiscal functions, and must not speak of communication.
TEST_F(StoredDocumentEnding, ACloseThePrinterRefusesNamesTheAmountsThatDifferAndKeepsTheSale)
{
    printer(true);
    TBalcao* b = forecourt();
    ASSERT_NE(b, nullptr);
    fuel(b, QStringLiteral("01"), QStringLiteral("4"));
    const QString number = w<QLabel>(b, "PnNumeroVenda")->text().trimmed();
    // The stored sale says a cent less than its line: the coupon sums 20,00
    // and the cash pays 19,99.
    exec(QStringLiteral("update venda set Total=19.99 where Numero=") + db::quote(number));
    // The total was changed in the database behind the counter's back, so the sale is shown again
    // to bring 19,99 to the screen.
    pos::forecourtOf(*b)->showNozzleSale(QStringLiteral("01"));
    ui::MessageBoxScript::clear();

    payForecourt(b);

    ASSERT_FALSE(texts().isEmpty());
    const QString message = texts().join(u'\n');
    EXPECT_TRUE(message.contains(QStringLiteral("o cupom soma R$ 20,00 e os pagamentos R$ 19,99"))) << qPrintable(message);
    EXPECT_TRUE(message.contains(u8("Funções Fiscais"))) << qPrintable(message);
    EXPECT_FALSE(message.contains(u8("comunicação"), Qt::CaseInsensitive)) << qPrintable(message);
    EXPECT_EQ(ecf::simulator().state().doc.kind, QStringLiteral("coupon")) << "the coupon stays open";
    // No cash row exists although the lines are already on paper, so the second payment cannot be
    // counted twice.
    EXPECT_EQ(count(QStringLiteral("caixa"), QStringLiteral("NumeroDocumento='PRODUTO'")), QStringLiteral("0"));
    EXPECT_EQ(value(QStringLiteral("select status from bomba where nome='01'")), QStringLiteral("A"));

    // The sale put right, the payment again: the plate and odometer typed
    // for it are still there, and the first F2 pays it.
    exec(QStringLiteral("update venda set Total=20 where Numero=") + db::quote(number));
    // The corrected total needs the same refresh as the wrong one did, or the counter would go on
    // paying 19,99.
    pos::forecourtOf(*b)->showNozzleSale(QStringLiteral("01"));
    ui::MessageBoxScript::clear();
    w<QPushButton>(b, "ComoPagar")->click();
    QApplication::processEvents();
    PaymentPanel& p = *PaymentPanel::of(*b);
    // The steps are written out here instead of calling payForecourt, so nothing can fill these
    // two fields again before they are checked.
    EXPECT_EQ(p.EdPetraxPlaca->text(), QStringLiteral("ABC1234"));
    EXPECT_EQ(p.EdPetraxHodometro->text(), QStringLiteral("1000"));
    QTest::keyClick(w<QLineEdit>(b, "Valor1"), Qt::Key_F2);
    QApplication::processEvents();
    EXPECT_TRUE(texts().isEmpty()) << qPrintable(texts().join(u'\n'));
    EXPECT_EQ(rows(QStringLiteral("select Valor+0 from caixa where NumeroDocumento='PRODUTO'")), QStringList{QStringLiteral("20")});
    // The journal covers both presses, so one total means that the refused attempt and the good
    // one left a single totalled coupon.
    EXPECT_EQ(journal().count(QStringLiteral("TOTAL R$")), 1);
}

// The first press is imitated by calling its opening stages directly and no further. The real F2
// afterwards must recognise the open coupon and go on with it, neither opening another nor
// printing the lines again.
TEST_F(StoredDocumentEnding, APressStoppedAfterTheCouponOpenedIsFinishedOnTheSameCoupon)
{
    printer(true);
    TBalcao* b = forecourt();
    ASSERT_NE(b, nullptr);
    fuel(b, QStringLiteral("01"), QStringLiteral("3"));
    fuel(b, QStringLiteral("01"), QStringLiteral("2"));
    w<QLineEdit>(b, "EdBico")->setText(QStringLiteral("01"));
    pos::forecourtOf(*b)->showNozzleSale(QStringLiteral("01"));
    // A first press prints the stored sale, then stops (as a refused card
    // stops it) before the close.
    w<QPushButton>(b, "ComoPagar")->click();
    QApplication::processEvents();
    PaymentPanel& p = *PaymentPanel::of(*b);
    p.EdPetraxPlaca->setText(QStringLiteral("ABC1234"));
    p.EdPetraxHodometro->setText(QStringLiteral("1000"));
    // Both stages work on the same run, in the order written. It belongs to the interrupted press
    // only; the F2 below is not handed it.
    pos::internal::FinishingRun run;
    ASSERT_TRUE(ui::runGuarded([&] {
        pos::internal::ChecagemPagamento(*b, run);
        pos::internal::TransacoesCartao(*b, run);
    })) << qPrintable(texts().join(u'\n'));
    // Without an open coupon at this point the second press would be an ordinary payment and the
    // test would prove nothing.
    ASSERT_EQ(ecf::simulator().state().doc.kind, QStringLiteral("coupon"));
    ui::MessageBoxScript::clear();

    QTest::keyClick(w<QLineEdit>(b, "Valor1"), Qt::Key_F2);
    QApplication::processEvents();

    EXPECT_TRUE(texts().isEmpty()) << qPrintable(texts().join(u'\n'));
    const QString paper = journal();
    EXPECT_EQ(paper.count(QStringLiteral("TOTAL R$")), 1) << qPrintable(paper);
    // The two lines came from the first press; printing them again on the second would give four.
    EXPECT_EQ(paper.count(QStringLiteral("GASOLINA")), 2);
    EXPECT_EQ(count(QStringLiteral("caixa"), QStringLiteral("NumeroDocumento='PRODUTO'")), QStringLiteral("1"));
    EXPECT_EQ(value(QStringLiteral("select status from bomba where nome='01'")), QStringLiteral("L"));
}

// The sale of 4 litres at 5 is put wholly on PRAZO in two instalments, so the ledger gets two rows
// of 10 while the cash book gets one of 20. All of them carry the sale's own number.
TEST_F(StoredDocumentEnding, AForecourtSaleWithAutomaticLedgerWritesItsInstalmentsUnderItsNumber)
{
    // This till number comes back in the ledger's operator field, as ANA(03).
    exec(QStringLiteral("update configgrl set numerocaixa='03'"));
    h().ListaConfigLocal = QStringList{QStringLiteral("lancarautomatico")};
    printer(true);
    TBalcao* b = forecourt();
    ASSERT_NE(b, nullptr);
    fuel(b, QStringLiteral("01"), QStringLiteral("4"));
    const QString number = w<QLabel>(b, "PnNumeroVenda")->text().trimmed();
    ui::MessageBoxScript::clear();

    payForecourt(b, [&](PaymentPanel& p) {
        // The cash amount is set to zero so that the 20,00 in the second row of the payment covers
        // the sale alone.
        w<QLineEdit>(b, "Valor1")->setText(QStringLiteral("0"));
        w<QComboBox>(b, "Forma2")->setCurrentIndex(w<QComboBox>(b, "Forma2")->findText(QStringLiteral("PRAZO")));
        w<QLineEdit>(b, "Valor2")->setText(QStringLiteral("20,00"));
        // Setting text from code does not raise the signal that follows a user's finished edit, so
        // the amounts are stored by an explicit call.
        pos::internal::storeTypedAmounts(*b);
        // Two instalments of 20,00 make 10 each, numbered -F01 and -F02, the first counted from
        // today.
        p.Parcelas[0]->setText(QStringLiteral("2"));
        p.Contagem[0]->setText(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    });

    EXPECT_TRUE(texts().isEmpty()) << qPrintable(texts().join(u'\n'));
    const QString coupon = value(QStringLiteral("select CupomFiscal from venda where Numero=") + db::quote(number));
    // The history of each instalment names the sale and the coupon that was printed for it, so the
    // coupon number has to be known when these rows are complete.
    EXPECT_EQ(rows(QStringLiteral("select Documento, Tipo, FormaPagamento, ValorPrevisto+0, Operador, Historico "
                                  "from recpag order by Documento")),
              (QStringList{number + QStringLiteral("-F01|2|PRAZO|10|ANA(03)|Pag. Ref.:") + number + QStringLiteral(" CP=") + coupon,
                           number + QStringLiteral("-F02|2|PRAZO|10|ANA(03)|Pag. Ref.:") + number + QStringLiteral(" CP=") + coupon}));
    EXPECT_EQ(rows(QStringLiteral("select Documento, FormaPagamento, Valor+0 from caixa where NumeroDocumento='PRODUTO'")),
              QStringList{number + QStringLiteral("-F01|PRAZO|20")});
    EXPECT_EQ(value(QStringLiteral("select status from bomba where nome='01'")), QStringLiteral("L"));
}

// Of three orders the two of CONSUMIDOR, 10 and 20, are captured and paid together as 30. The
// third, of another customer, shows that the coupon number goes no further than the captured ones.
TEST_F(StoredDocumentEnding, CapturedServiceOrdersArePaidUnderTheirOwnNumberAndAllTakeTheCoupon)
{
    exec(QStringLiteral("update configgrl set numerocaixa='03'"));
    serviceOrders({{"OS-00000015/03", "CONSUMIDOR", 10}, {"OS-00000016/03", "CONSUMIDOR", 20}, {"OS-00000017/03", "OUTRO", 5}});
    TBalcao* b = cashierCapturingOrdersOf(QStringLiteral("CONS"));
    ASSERT_NE(b, nullptr) << qPrintable(texts().join(u'\n'));
    // A filled Filtro shows that orders were captured; with none captured the pay key would have
    // nothing to test here.
    ASSERT_FALSE(h().setting(QStringLiteral("Filtro")).isEmpty());
    ui::MessageBoxScript::clear();

    w<QPushButton>(b, "ComoPagar")->click();
    QApplication::processEvents();
    QTest::keyClick(w<QLineEdit>(b, "Valor1"), Qt::Key_F2);
    QApplication::processEvents();

    EXPECT_TRUE(texts().isEmpty()) << qPrintable(texts().join(u'\n'));
    // The orders are already stored, so paying them adds no sale and no sale lines, takes nothing
    // from stock and draws no sale number.
    EXPECT_EQ(count(QStringLiteral("venda")), QStringLiteral("0"));
    EXPECT_EQ(count(QStringLiteral("vendadet")), QStringLiteral("0"));
    EXPECT_EQ(value(QStringLiteral("select Saldo+0 from estoque where Codigo='A'")), QStringLiteral("100"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from contador where Venda>0")), QStringLiteral("0"));
    // Two orders share one payment, and the later number, 16, stands for both in LastBuy and in
    // the cash row of 30.
    EXPECT_EQ(h().setting(QStringLiteral("LastBuy")), QStringLiteral("OS-00000016/03"));
    EXPECT_EQ(rows(QStringLiteral("select Documento, FormaPagamento, Valor+0 from caixa where NumeroDocumento='PRODUTO'")),
              QStringList{QStringLiteral("OS-00000016/03-F01|DINHEIRO|30")});
    // Orders store the coupon number padded with zeros to six digits: a counter of 42 would be
    // stored as 000042.
    const QString coo = QStringLiteral("%1").arg(ecf::simulator().state().coo, 6, 10, QLatin1Char('0'));
    EXPECT_EQ(rows(QStringLiteral("select Numero, coalesce(CupomFiscal,'') from os order by Numero")),
              (QStringList{QStringLiteral("OS-00000015/03|") + coo, QStringLiteral("OS-00000016/03|") + coo,
                           QStringLiteral("OS-00000017/03|")}));
    EXPECT_EQ(journal().count(QStringLiteral("TOTAL R$")), 1);
    EXPECT_FALSE(pendingMark());
    // The button's usual hint is back, so the counter has left the capture and the next sale
    // starts without it.
    EXPECT_EQ(w<QPushButton>(b, "BtCapturarOrdemServico")->toolTip(), u8("Capturar Ordem de Serviço"));
}

// The order is worth 10 and the oil beside it 7. The payment must be refused as a whole while both
// are on the sale, and go through for 10 once the oil is gone, without touching the oil's stock.
TEST_F(StoredDocumentEnding, AnItemRungUpBesideCapturedServiceOrdersIsRefusedAtThePayKeyInsteadOfChargedAndNeverWritten)
{
    // The second half of the test takes an item off the sale with F4, which is what this entry is
    // for.
    h().ListaDireitos = {QStringLiteral("caixaexcluiritem")};
    product(QStringLiteral("B"), QStringLiteral("OLEO"), 7);
    serviceOrders({{"OS-00000015/01", "CONSUMIDOR", 10}});
    TBalcao* b = cashierCapturingOrdersOf(QStringLiteral("CONS"));
    ASSERT_NE(b, nullptr) << qPrintable(texts().join(u'\n'));
    type(b, QStringLiteral("B"));
    ASSERT_EQ(items().size(), 2) << qPrintable(texts().join(u'\n'));
    ui::MessageBoxScript::clear();
    const auto pay = [&] {
        w<QPushButton>(b, "ComoPagar")->click();
        QApplication::processEvents();
        QTest::keyClick(w<QLineEdit>(b, "Valor1"), Qt::Key_F2);
        QApplication::processEvents();
    };

    // The order is paid as it was stored: the oil rung up beside it would be
    // charged under the order and never sold nor taken from stock.
    pay();
    const QString told = texts().join(u'\n');
    EXPECT_TRUE(told.contains(u8("o item [OLEO] não é das Ordens de Serviço capturadas"))) << qPrintable(told);
    EXPECT_TRUE(told.contains(QStringLiteral("nova Venda"))) << qPrintable(told);
    EXPECT_EQ(count(QStringLiteral("caixa"), QStringLiteral("NumeroDocumento='PRODUTO'")), QStringLiteral("0"));
    // The order still holds OK where a paid one would hold its coupon number.
    EXPECT_EQ(value(QStringLiteral("select CupomFiscal from os where Numero='OS-00000015/01'")), QStringLiteral("OK"));
    EXPECT_EQ(journal().count(QStringLiteral("TOTAL R$")), 0);
    EXPECT_EQ(items().size(), 2);
    // The refusal does not end the capture, so the user can correct the sale and pay without
    // capturing again.
    EXPECT_EQ(w<QPushButton>(b, "BtCapturarOrdemServico")->toolTip(), QStringLiteral("Capturando OS"));

    // The oil taken off the sale, the order alone is paid.
    pressEsc(b);
    select(b, QStringLiteral("B"));
    ui::MessageBoxScript::clear();
    // The answer is queued before F4 raises its question. The clear after the key drops that
    // question from the list, so the later check for no messages concerns the payment alone.
    ui::MessageBoxScript::queue(QStringLiteral("SIM"));
    key(b, Qt::Key_F4);
    ui::MessageBoxScript::clear();
    pay();
    EXPECT_TRUE(texts().isEmpty()) << qPrintable(texts().join(u'\n'));
    EXPECT_EQ(rows(QStringLiteral("select Documento, Valor+0 from caixa where NumeroDocumento='PRODUTO'")),
              QStringList{QStringLiteral("OS-00000015/01-F01|10")});
    EXPECT_EQ(value(QStringLiteral("select Saldo+0 from estoque where Codigo='B'")), QStringLiteral("100"));
    EXPECT_EQ(journal().count(QStringLiteral("TOTAL R$")), 1);
}

// ------------------------------------------------------------ other programs

// A second run of this binary on the same folder, databases and printer
// pays the open sale of nozzle 01 in cash by F2 (a crash point may end it).
TEST(ForecourtChild, Run)
{
    // The variable is both the switch and the folder to work on. In an ordinary run it is not set
    // and the test skips itself.
    const QString folder = qEnvironmentVariable("ZIVARA_FORECOURT_CHILD");
    if (folder.isEmpty())
        GTEST_SKIP() << "run by the tests below";
    ui::setPacingScale(0);
    shell::TFormDazivid hub(folder);
    ASSERT_TRUE(hub.FormCreate());
    data::TGenericoDb dm(hub);
    dm.CadastrosCreate();
    childTillSettings(hub, QStringLiteral("Petrax"));
    const bool card = qEnvironmentVariableIsSet("ZIVARA_FORECOURT_CARD");
    // Both settings are emptied first, so that the child does not depend on what the folder held.
    // The card settings have to follow this loop, or it would wipe them.
    for (const char* s : {"TipoTef", "VersaoEspecial"})
        hub.setSetting(QLatin1String(s), QString());
    if (card) {
        hub.setSetting(QStringLiteral("TipoTef"), QStringLiteral("Discado"));
        hub.setSetting(QStringLiteral("ViaTef"), QStringLiteral("1"));
    }
    hub.setSetting(QStringLiteral("ImpressoraFiscal"), kYancoModel);
    // The parent hands over the printer's serial, so that both processes identify the same
    // simulated printer.
    hub.setSetting(QStringLiteral("identificacaofiscal"), qEnvironmentVariable("ZIVARA_FORECOURT_SERIAL"));
    hub.ListaConfigLocal.clear();
    pos::registerScreens();
    fiscal::registerScreens();
    fuel::registerForecourt();
    // The printer is activated through a published screen, so the registrations above have to come
    // first, and the counter is opened only after it succeeds.
    ASSERT_TRUE(shell::Screens::openIfPublished(hub, QStringLiteral("TGrRotinaFiscal.AtivaImpressoraFiscal")));
    // No user is present in the child, so the answer must be waiting before the counter opens.
    ui::MessageBoxScript::queue(QStringLiteral("NAO"));
    shell::Screens::open(hub, QStringLiteral("TBalcao.FormaAtende"),
                         {QStringLiteral("CAIXA"), QStringLiteral("Caixa"), QStringLiteral("Petrax")});
    TBalcao* b = pos::internal::Balcao();
    ASSERT_NE(b, nullptr);
    b->activateWindow();
    (void)QTest::qWaitForWindowActive(b);
    w<QPushButton>(b, "ComoPagar")->click();
    QApplication::processEvents();
    PaymentPanel& p = *PaymentPanel::of(*b);
    p.EdPetraxPlaca->setText(QStringLiteral("ABC1234"));
    p.EdPetraxHodometro->setText(QStringLiteral("1000"));
    // For the card case the cash is set to zero and the whole 25,00 goes to CARTAO in the second
    // row, matching the sale seeded by the parent.
    if (card) {
        w<QLineEdit>(b, "Valor1")->setText(QStringLiteral("0"));
        w<QComboBox>(b, "Forma2")->setCurrentIndex(w<QComboBox>(b, "Forma2")->findText(QStringLiteral("CARTAO")));
        w<QLineEdit>(b, "Valor2")->setText(QStringLiteral("25,00"));
        pos::internal::storeTypedAmounts(*b);
        p.Contagem[0]->setText(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    }
    // With a crash point set the process ends inside this key press, and the lines after it are
    // not reached.
    QTest::keyClick(w<QLineEdit>(b, "Valor1"), Qt::Key_F2);
    QApplication::processEvents();
    delete b;
}

// The steps are taken in shares, each a ctest entry of its own, so that the
// starts they wait on run side by side.
constexpr int kEndingKillShares = 2;

// The integer parameter is the share of the steps that one instance runs; everything else comes
// from the base fixture.
class StoredDocumentEndingKilled : public StoredDocumentEnding, public ::testing::WithParamInterface<int> {};

TEST_P(StoredDocumentEndingKilled, AKillDuringTheEndingIsFinishedOnceByTheNextStartWithoutASecondCoupon)
{
    const QString number = QStringLiteral("VN-00000007/01");
    // The printed coupon is the dividing line. Killed before it, at venda.number or venda.closing,
    // the sale must come back unpaid; killed at venda.printed or later, the next start must
    // complete it. The last entry repeats venda.closing with a card, where money was charged for a
    // coupon that never closed.
    const struct {
        const char* step;
        bool paid;          // after the next start
        bool card = false;  // paid by card instead of cash
    } steps[] = {{"venda.number", false}, {"venda.closing", false},       {"venda.printed", true},
                 {"venda.closed", true},  {"venda.lines", true},          {"venda.ledger", true},
                 {"venda.cashbook", true}, {"venda.commit", true},        {"venda.committed", true},
                 {"venda.closing", false, true}};
    // This user can release the cancelling of an open coupon, which the cash kills before the
    // printed coupon need at the next start.
    releaser(QStringLiteral("CHEFE"), QStringLiteral("4321"), QStringLiteral("CaixaCancelaCupomAberto"));
    // The payment form is inserted once, before the loop, since the clearing in each round leaves
    // formapag alone. The child looks up CARTAO by its text.
    exec(QStringLiteral("insert into formapag (Descricao,CodigoFormaPagamento,Administracao,Dias,Avista,TefRedeCartao) "
                        "values ('CARTAO','Cartao',0,30,'S','REDECARD')"));
    for (size_t i = 0; i < std::size(steps); ++i) {
        // Integer division spreads the ten steps over the two shares: indexes 0 to 4 give 0 and 5
        // to 9 give 1, so each step runs in exactly one instance.
        if (int(i * kEndingKillShares / std::size(steps)) != GetParam())
            continue;
        const auto& c = steps[i];
        SCOPED_TRACE(c.step);
        // The rounds share one database and folder, so rows and pending files of the step before
        // are removed; otherwise its ending could be mistaken for this one's.
        for (const char* t : {"venda", "vendadet", "caixa", "caixapaf", "bomba"})
            exec(QStringLiteral("delete from ") + QLatin1String(t));
        for (const char* f : {"txt/cupom.txt", "txt/vendapendente.txt", "txt/tefpendente.json"})
            QFile::remove(hub->folder().file(QLatin1String(f)));
        // Nozzle 01 holds a sale of two fuellings.
        exec(QStringLiteral("insert into bomba (Nome,Tanque,Preco,Status,NumeroVenda) values ('01','T1',5,'A',%1)")
                 .arg(db::quote(number)));
        // The total has to equal the sum of the two lines below, 15 and 10, because the printer
        // refuses a close whose payments differ from the coupon.
        exec(QStringLiteral("insert into venda (Numero,Empresa,Tipo,Cliente,Vendedor,Placa,Total,Data) values "
                            "(%1,'LOJA','1','TRANSPORTES SOL','PEDRO','Bico 01',25,curdate())")
                 .arg(db::quote(number)));
        // The one argument fills both places marked %1, so the two lines belong to the same sale.
        exec(QStringLiteral("insert into vendadet (Numero,Empresa,Codigo,Tipo,Descricao,Unidade,PrecoVenda,Qtde,Total,"
                            "SitTrib,VlDesconto,VlAcrescimo) values "
                            "(%1,'LOJA','00500','1','GASOLINA COMUM','LT',5,3,15,'00',0,0),"
                            "(%1,'LOJA','00500','1','GASOLINA COMUM','LT',5,2,10,'00',0,0)")
                 .arg(db::quote(number)));
        printer(true);
        testing_support::TefManagerStandIn manager;
        h().setSetting(QStringLiteral("TipoTef"), c.card ? QStringLiteral("Discado") : QString());
        if (c.card) {
            h().setSetting(QStringLiteral("ViaTef"), QStringLiteral("1"));
            ASSERT_TRUE(manager.start({testing_support::TefManagerStandIn::card("approve")}));
        }

        QProcessEnvironment env;
        // The child checks only whether this variable is present, so it must be left out for a
        // cash round and not merely given another value.
        if (c.card)
            env.insert(QStringLiteral("ZIVARA_FORECOURT_CARD"), QStringLiteral("1"));
        env.insert(QStringLiteral("ZIVARA_FORECOURT_CHILD"), hub->folder().path());
        env.insert(QStringLiteral("ZIVARA_FORECOURT_SERIAL"), h().setting(QStringLiteral("identificacaofiscal")));
        env.insert(QStringLiteral("ZIVARA_ECFSIM"), root.path());
        env.insert(QStringLiteral("ZIVARA_CRASH_AT"), QLatin1String(c.step));
        const auto child = testing_support::spawnSelf(QStringLiteral("ForecourtChild.Run"), env);
        ASSERT_TRUE(child->waitForFinished(120000));
        // Only a crash proves that the named step was reached. A child that finished normally,
        // even with failed checks, would have left nothing to recover.
        EXPECT_EQ(child->exitStatus(), QProcess::CrashExit);

        // The next start of the forecourt till.
        h().setSetting(QStringLiteral("DesligadoAnormal"), QStringLiteral("S"));
        // The printer is set up again for this process before the counter starts, since the
        // recovery happens inside that start and needs it.
        printer(false);
        ui::MessageBoxScript::clear();
        // A coupon left open is cancelled on the supervisor's release.
        int released = 0;
        // The release is asked for while start is still running, so a timer answers it and counts
        // the answers. It is stopped once the counter is up.
        std::unique_ptr<QTimer> release(answerEveryRelease(&released));
        TBalcao* b = start(QStringLiteral("PETRAX"));
        ASSERT_NE(b, nullptr);
        // One release is expected only for a cash sale killed before its coupon was printed, the
        // case where an open coupon remains to be cancelled.
        release.reset();
        // A card undone takes its coupon off with it, nothing to release.
        EXPECT_EQ(released, c.paid || c.card ? 0 : 1);
        EXPECT_EQ(ecf::simulator().state().doc.kind, QString());
        const QString paper = journal();
        // A finished sale shows one total, the one printed before the kill or completed after it;
        // an unfinished one shows none. A second total would mean a second coupon.
        EXPECT_EQ(paper.count(QStringLiteral("TOTAL R$")), c.paid ? 1 : 0) << qPrintable(paper);
        EXPECT_EQ(count(QStringLiteral("venda")), QStringLiteral("1"));
        EXPECT_EQ(count(QStringLiteral("vendadet")), QStringLiteral("2"));
        EXPECT_EQ(rows(QStringLiteral("select Documento, Valor+0 from caixa where NumeroDocumento='PRODUTO'")),
                  c.paid ? QStringList{number + QStringLiteral("-F01|25")} : QStringList{});
        EXPECT_EQ(count(QStringLiteral("caixapaf")), c.paid ? QStringLiteral("1") : QStringLiteral("0"));
        // The +0 makes an empty coupon number read as 0, which is what an unpaid sale must show; a
        // paid one carries the simulator's last counter.
        EXPECT_EQ(value(QStringLiteral("select CupomFiscal+0 from venda")).toInt(),
                  c.paid ? ecf::simulator().state().coo : 0);
        // A finished sale frees the nozzle, L with no number. An unfinished one stays on it, A
        // with its number, ready to be paid again.
        EXPECT_EQ(value(QStringLiteral("select concat(status,'|',numerovenda) from bomba")),
                  c.paid ? QStringLiteral("L|") : QStringLiteral("A|") + number);
        EXPECT_FALSE(pendingMark());
        // A card charged for a coupon that never closed is undone.
        if (c.card) {
            // Across both processes the card manager must have received one CRT, the charge, and
            // one NCN, which undoes it. A CNF would have confirmed a charge whose coupon never
            // closed.
            const QStringList taken = manager.taken(2);
            EXPECT_EQ(taken.filter(QRegularExpression(QStringLiteral("^CRT\\|"))).size(), 1) << qPrintable(taken.join(u' '));
            EXPECT_EQ(taken.filter(QRegularExpression(QStringLiteral("^NCN\\|"))).size(), 1) << qPrintable(taken.join(u' '));
            EXPECT_TRUE(taken.filter(QRegularExpression(QStringLiteral("^CNF\\|"))).isEmpty()) << qPrintable(taken.join(u' '));
            EXPECT_EQ(count(QStringLiteral("recpag")), QStringLiteral("0"));
            EXPECT_FALSE(QFile::exists(hub->folder().file(QStringLiteral("txt/tefpendente.json"))));
        }
        // The setting is emptied so that the card round leaves no card payment configured behind
        // it.
        h().setSetting(QStringLiteral("TipoTef"), QString());
        delete b;
    }
}

// Range leaves out its end, so the parameters are 0 and 1. The same constant divides the steps, so
// a changed number of shares still covers them all.
INSTANTIATE_TEST_SUITE_P(Shares, StoredDocumentEndingKilled, ::testing::Range(0, kEndingKillShares));

} // namespace
