// A document's total discount spread over its lines, and its payment.
#include "document_fixture.h"
#include "boxanswers.h"
#include <QTabWidget>

namespace document_test {

// Exercises two actions on a document's totals: spreading the header discount over the lines, and
// opening the payment dialog. The tests write headers and lines straight to the database, move the
// screen to a document, queue the answer to the coming question and press the button; they then
// compare the stored rows, the totals shown and the last message. Answers and dialog readers must
// be set up before the press, because the press does not return until the box or dialog is closed.
class DocumentPayment : public DocumentTest {
protected:
    // The type decides whether a line shares in a discount: Produto counts as goods and Serviço
    // does not. A line's product must therefore exist here before the spread is run.
    static void product(const QString& code, const QString& type = u"Produto"_s)
    {
        exec(u"insert into estoque (codigo,empresa,descricao,tipoproduto) values ("_s + db::quote(code) + u",'LOJA','X',"_s
             + db::quote(type) + u')');
    }
    // The lines as "code vldesconto total" in their order.
    static QStringList lines()
    {
        // Reads the lines of all documents together, ordered by recno, so a test with two
        // documents cuts out its part with mid().
        db::Query q(&hub().ZivaraRede);
        EXPECT_TRUE(q.open(u"select codigo,vldesconto,total from vendadet order by recno"_s));
        QStringList out;
        // The discount is per unit and shown with four decimals, the line total with two. This
        // makes the rounding of each visible.
        for (q.first(); !q.eof(); q.next())
            out << q.field(0).asString() + u' ' + QString::number(q.field(1).asFloat(), 'f', 4) + u' '
                       + QString::number(q.field(2).asFloat(), 'f', 2);
        return out;
    }
    // What the payment dialog was opened with, read while it shows; it is
    // closed with Esc.
    struct Dialog {
        // The defaults stand for a dialog that never opened, so a test must check opened before it
        // trusts the other values.
        bool opened = false;
        QString f8;
        bool accountTab = false;
        QString costCentre;
    };
    // Call this before the click that opens the dialog. The callback keeps a reference to seen,
    // which has to outlive that click.
    static void readDialog(Dialog& seen)
    {
        testing_support::whenShown([&seen] {
            QWidget* d = QApplication::activeModalWidget();
            // Inside the callback an ASSERT leaves just the callback; opened then stays false and
            // the test notices it there.
            ASSERT_TRUE(d);
            seen.opened = true;
            seen.f8 = d->findChild<QPushButton*>(u"EnviarParaContas"_s)->text();
            // A page of a QTabWidget sits in an inner stacked widget, so the tab widget is two
            // parents up. If the cast fails, accountTab stays false.
            auto* tabs = d->findChild<QWidget*>(u"PgContaCliente"_s)->parentWidget()->parentWidget();
            auto* tw = qobject_cast<QTabWidget*>(tabs);
            seen.accountTab = tw && tw->isTabVisible(tw->indexOf(d->findChild<QWidget*>(u"PgContaCliente"_s)));
            if (auto* e = d->findChild<QLineEdit*>(u"CbPrincipal"_s))
                seen.costCentre = e->text();
            // Without Esc the modal dialog would stay open and the click that raised it would
            // never return.
            QTest::keyClick(d, Qt::Key_Escape);
        });
    }
};

TEST_F(DocumentPayment, TheDiscountIsSpreadOverTheGoodsToTheCent)
{
    // The goods are P1 at 30 and P2 at 2 x 10, together 50, so a discount of 10 is 20 percent. The
    // service S1 at 5 and the zero-priced P0 stand beside them to show that they take nothing. The
    // header's 45 is 55 less 10.
    document(u"VN-1"_s, u"1"_s, u"2026-12-14"_s, {u"total=45"_s, u"descontototal=10"_s, u"acrescimototal=0"_s});
    line(u"VN-1"_s, u"P1"_s);
    exec(u"update vendadet set precovenda=30,total=30 where codigo='P1'"_s);
    line(u"VN-1"_s, u"P2"_s);
    exec(u"update vendadet set precovenda=10,qtde=2,total=20 where codigo='P2'"_s);
    line(u"VN-1"_s, u"S1"_s);
    exec(u"update vendadet set precovenda=5,total=5 where codigo='S1'"_s);
    line(u"VN-1"_s, u"P0"_s);
    exec(u"update vendadet set precovenda=0,total=0 where codigo='P0'"_s);
    for (const char* p : {"P1", "P2", "P0"})
        product(QString::fromLatin1(p));
    product(u"S1"_s, u"Serviço"_s);
    // Three goods lines of 10 share a discount of 10, which does not divide evenly into cents.
    document(u"VN-2"_s, u"1"_s, u"2026-12-14"_s, {u"total=30"_s, u"descontototal=10"_s});
    for (const char* p : {"A", "B", "C"}) {
        line(u"VN-2"_s, QString::fromLatin1(p));
        product(QString::fromLatin1(p));
    }
    TEstoqueSaida& s = open();
    db::Query& v = s.documentModule().Venda();
    ASSERT_TRUE(v.locate(u"NUMERO"_s, {u"VN-1"_s}));
    // Asked first; "NAO" changes nothing.
    ui::MessageBoxScript::queue(u"NAO"_s);
    click(u"RatiarDesconto"_s);
    EXPECT_EQ(lastMessage(), u"JOAO, Deseja Ratiar o Desconto Total entre os Produtos deste Lançamento ?"_s);
    // After the refusal the header still holds its discount.
    EXPECT_EQ(value(u"select descontototal from venda where numero='VN-1'"_s).toDouble(), 10);

    ui::MessageBoxScript::queue(u"SIM"_s);
    click(u"RatiarDesconto"_s);
    // Per unit, P1 loses 20 percent of 30, which is 6, and P2 loses 20 percent of 10, which is 2.
    // P2 has 2 pieces, so its total is 2 x 8 = 16.
    EXPECT_EQ(lines().mid(0, 4), (QStringList{u"P1 6.0000 24.00"_s, u"P2 2.0000 16.00"_s, u"S1 0.0000 5.00"_s, u"P0 0.0000 0.00"_s}));
    // The total does not move, since the discount merely changed place: 24 + 16 + 5 + 0 = 45.
    EXPECT_EQ(value(u"select total from venda where numero='VN-1'"_s).toDouble(), 45);
    // The header's discount is cleared to null and not to 0, and the field on the screen goes
    // blank with it.
    EXPECT_EQ(value(u"select coalesce(descontototal,'null') from venda where numero='VN-1'"_s), u"null"_s);
    // The screen must still be on the same document after the spread has rewritten its rows.
    EXPECT_EQ(v.textOf(u"NUMERO"_s), u"VN-1"_s);
    EXPECT_EQ(totalEdit(s, u"DescontoTotal"_s)->text(), QString());
    // Nothing left to spread.
    click(u"RatiarDesconto"_s);
    // No answer is queued for this press: with no discount left, the refusal comes in place of the
    // question.
    EXPECT_EQ(lastMessage(), u"JOAO, Não existe Desconto no Total Geral para ser Ratiado !!!"_s);

    // Three equal lines: the last takes the cent left over.
    ASSERT_TRUE(v.locate(u"NUMERO"_s, {u"VN-2"_s}));
    // The row was moved in code, so ScrollVenda is called to bring the screen onto VN-2 before the
    // button is pressed.
    s.ScrollVenda();
    ui::MessageBoxScript::queue(u"SIM"_s);
    click(u"RatiarDesconto"_s);
    // A third of 10 is 3.3333 per line. Rounded alone, each total would be 6.67 and the sum 20.01;
    // the last line gets 6.66 so that the sum is exactly 20.
    EXPECT_EQ(lines().mid(4), (QStringList{u"A 3.3333 6.67"_s, u"B 3.3333 6.67"_s, u"C 3.3333 6.66"_s}));
    EXPECT_EQ(value(u"select total from venda where numero='VN-2'"_s).toDouble(), 20);
}

// A line struck out takes no share: the live line carries the whole discount
// and the header falls to it.
TEST_F(DocumentPayment, AStruckLineTakesNoShareOfTheDiscount)
{
    document(u"VN-1"_s, u"1"_s, u"2026-12-14"_s, {u"total=10"_s, u"descontototal=2"_s, u"acrescimototal=0"_s});
    for (const char* code : {"P1", "P2"}) {
        line(u"VN-1"_s, QLatin1String(code));
        product(QLatin1String(code));
    }
    // The type R marks P1 as struck out, and P2 keeps the type it had. Both lines otherwise look
    // the same, so the mark alone explains the difference in the result.
    exec(u"update vendadet set precovenda=10,total=10,tipo=if(codigo='P1','R',tipo)"_s);
    TEstoqueSaida& s = open();
    ASSERT_TRUE(s.documentModule().Venda().locate(u"NUMERO"_s, {u"VN-1"_s}));
    ui::MessageBoxScript::queue(u"SIM"_s);
    click(u"RatiarDesconto"_s);
    // If the struck line shared, each would lose 1 and end at 9.00. Here P2 loses the full 2, and
    // the header becomes 8 because P1's 10 is not added in.
    EXPECT_EQ(lines(), (QStringList{u"P1 0.0000 10.00"_s, u"P2 2.0000 8.00"_s}));
    EXPECT_EQ(value(u"select total from venda where numero='VN-1'"_s).toDouble(), 8);
}

// The header's total after the spread keeps the substitution tax each line
// carries on top of its goods.
TEST_F(DocumentPayment, TheSpreadTotalKeepsTheLinesSubstitutionTax)
{
    document(u"VN-1"_s, u"1"_s, u"2026-12-14"_s, {u"total=108"_s, u"descontototal=10"_s, u"acrescimototal=0"_s});
    line(u"VN-1"_s, u"P1"_s);
    // The tax is 18 on goods of 100, so the header starts at 100 + 18 - 10 = 108.
    exec(u"update vendadet set precovenda=100,total=100,icmssubstituicao=18 where codigo='P1'"_s);
    product(u"P1"_s);
    TEstoqueSaida& s = open();
    ASSERT_TRUE(s.documentModule().Venda().locate(u"NUMERO"_s, {u"VN-1"_s}));
    ui::MessageBoxScript::queue(u"SIM"_s);
    click(u"RatiarDesconto"_s);
    EXPECT_EQ(lines(), QStringList{u"P1 10.0000 90.00"_s});
    // The tax follows the reduced goods: 18 per 100 gives 16.20 on 90, and 90 + 16.20 = 106.20.
    // Comparing whole cents as text avoids a floating point comparison.
    EXPECT_EQ(value(u"select round(total*100) from venda where numero='VN-1'"_s), u"10620"_s);
}

TEST_F(DocumentPayment, WithoutGoodsOrInTheHistoryTheDiscountStays)
{
    document(u"VN-1"_s, u"1"_s, u"2026-12-14"_s, {u"total=5"_s, u"descontototal=1"_s});
    line(u"VN-1"_s, u"S1"_s);
    product(u"S1"_s, u"Serviço"_s);
    TEstoqueSaida& s = open();
    // The answer is SIM on purpose: even a user who agrees gets the refusal when the document has
    // services alone.
    ui::MessageBoxScript::queue(u"SIM"_s);
    click(u"RatiarDesconto"_s);
    EXPECT_TRUE(lastMessage().contains(u"para Ratiar o Desconto"_s)) << qPrintable(lastMessage());
    // The refusal must leave both sides alone, the header's discount of 1 and the line's total of
    // 10.
    EXPECT_EQ(value(u"select descontototal from venda"_s).toDouble(), 1);
    EXPECT_EQ(value(u"select total from vendadet"_s).toDouble(), 10);
    // The history gets a copy of the sale, discount included, so the refusal that follows is due
    // to the history view and not to a missing discount.
    exec(u"insert into movihst select * from venda"_s);
    s.HistoricoClick();
    click(u"RatiarDesconto"_s);
    EXPECT_EQ(lastMessage(), u"JOAO, Não é possível Ratiar Desconto no Histórico !!!"_s);
}

TEST_F(DocumentPayment, ThePaymentOpensReceivableOrPayableOnceTheChecksPass)
{
    // The two cost centres differ, so the name read from the dialog tells which side, sale or
    // purchase, it was opened for.
    hub().setSetting(u"VendaCustoPrincipal"_s, u"VENDAS"_s);
    hub().setSetting(u"CompraCustoPrincipal"_s, u"COMPRAS"_s);
    document(u"VN-0"_s, u"1"_s, u"2026-12-14"_s, {u"total=0"_s});
    document(u"VN-1"_s, u"1"_s, u"2026-12-14"_s, {u"total=30"_s});
    line(u"VN-1"_s, u"P1"_s);
    document(u"CP-1"_s, u"2"_s, u"2026-12-14"_s, {u"total=30"_s});
    TEstoqueSaida& s = open();
    db::Query& v = s.documentModule().Venda();
    // Nothing to pay.
    ASSERT_TRUE(v.locate(u"NUMERO"_s, {u"VN-0"_s}));
    s.ScrollVenda();
    click(u"ComoPagar"_s);
    EXPECT_EQ(lastMessage(), u"JOAO O Total a Pagar está Zerado!!!  Verifique Por Favor."_s);
    // Freight rows do not count as a payment; an instalment does.
    exec(u"insert into recpag (recno,documento,cliente,empresa,tipo,valorprevisto) values "
         "(1,'VN-1-FR','CLIENTE A','LOJA','1',5)"_s);
    // At this point VN-1 has just its freight row VN-1-FR in recpag, and the payment must still
    // open.
    ASSERT_TRUE(v.locate(u"NUMERO"_s, {u"VN-1"_s}));
    s.ScrollVenda();
    Dialog sale;
    readDialog(sale);
    click(u"ComoPagar"_s);
    EXPECT_TRUE(sale.opened);
    EXPECT_EQ(sale.f8, u"F8 - Distribua os Valores acima para Contas a Receber / Recebidas"_s);
    EXPECT_TRUE(sale.accountTab);
    EXPECT_EQ(sale.costCentre, u"VENDAS"_s);
    // Closing the dialog with Esc leaves the screen on the same sale.
    EXPECT_EQ(v.textOf(u"NUMERO"_s), u"VN-1"_s);
    // The document number ending in F01 is an instalment of VN-1. With it on file the same press
    // must now be refused.
    exec(u"insert into recpag (recno,documento,cliente,empresa,tipo,valorprevisto) values "
         "(2,'VN-1-F01','CLIENTE A','LOJA','2',30)"_s);
    s.ScrollVenda();
    click(u"ComoPagar"_s);
    EXPECT_TRUE(lastMessage().contains(u"já existem pagamentos associados a esta Nota, para tal é necessário excluir todos os pagamentos referentes a [VN-1]"_s))
        << qPrintable(lastMessage());
    // A purchase pays.
    hub().ListaDireitos << u"compraincluir"_s;
    choose(Kind::Compra);
    ASSERT_EQ(v.textOf(u"NUMERO"_s), u"CP-1"_s);
    // A fresh record, so nothing read from the sale's dialog can pass for the purchase's.
    Dialog purchase;
    readDialog(purchase);
    click(u"ComoPagar"_s);
    EXPECT_TRUE(purchase.opened);
    EXPECT_EQ(purchase.f8, u"F8 - Distribua os Valores acima para Contas a Pagar / Pagas"_s);
    // The customer account tab belongs to the sale; a purchase hides it.
    EXPECT_FALSE(purchase.accountTab);
    EXPECT_EQ(purchase.costCentre, u"COMPRAS"_s);
}

TEST_F(DocumentPayment, TheTotalsShowTheNewTotalOnceADiscountOrSurchargeIsTyped)
{
    document(u"VN-1"_s, u"1"_s, u"2026-12-14"_s, {u"total=30"_s});
    line(u"VN-1"_s, u"P1"_s);
    exec(u"update vendadet set qtde=3, total=30"_s);
    TEstoqueSaida& s = open();
    // The cases run in order on one document and build on each other: 30 - 2 = 28, then 28 + 5 =
    // 33, then the discount goes back to 0 and 33 + 2 = 35. Changing their order changes the
    // expected totals.
    const struct {
        const char* edit;
        const char* typed;
        double total;
        const char* shown;
    } cases[] = {{"DescontoTotal", "2,00", 28, "28,00"}, {"DbAcrescimo", "5", 33, "33,00"}, {"DescontoTotal", "0", 35, "35,00"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.edit + std::string(" ") + c.typed);
        QLineEdit* e = totalEdit(s, QLatin1String(c.edit));
        e->setText(QString::fromUtf8(c.typed));
        // setText does not emit editingFinished, so the signal is sent by hand to make the screen
        // recalculate.
        emit e->editingFinished();
        EXPECT_DOUBLE_EQ(s.documentModule().Venda().fieldByName(u"TOTAL"_s).asFloat(), c.total);
        EXPECT_EQ(totalEdit(s, u"TotalGeral"_s)->text(), QString::fromUtf8(c.shown));
        EXPECT_EQ(e->text(), QString::fromUtf8(c.typed)) << "what was typed stays as typed";
    }
}

TEST_F(DocumentPayment, LeavingTheDiscountOfAnUnpaidSaleOffersThePayment)
{
    document(u"VN-1"_s, u"1"_s, u"2026-12-14"_s, {u"total=30"_s});
    // The supplier order also has a total of 30 and no payment, so its kind is the one reason for
    // not asking.
    document(u"PF-1"_s, u"9"_s, u"2026-12-14"_s, {u"total=30"_s});
    hub().ListaDireitos << u"pedidofornver"_s;
    TEstoqueSaida& s = open();
    QLineEdit* discount = totalEdit(s, u"DescontoTotal"_s);
    // Moves the focus into the discount and out again as Tab would. Calls queued to the screen are
    // then delivered at once, so the question has been asked by the time this returns.
    const auto leave = [&] {
        discount->setFocus();
        listGrid(s)->setFocus(Qt::TabFocusReason);
        QCoreApplication::sendPostedEvents(&s, QEvent::MetaCall);
    };
    ui::MessageBoxScript::queue(u"NAO"_s);
    leave();
    EXPECT_EQ(lastMessage(), u"JOAO, não existem pagamentos associados, Gostaria de Lançar os Pagamentos agora ?"_s);
    // A supplier order is never asked.
    choose(Kind::PedidoFornecedor);
    ASSERT_EQ(s.kind(), Kind::PedidoFornecedor);
    ASSERT_EQ(s.documentModule().Venda().textOf(u"NUMERO"_s), u"PF-1"_s);
    // Drops the question raised by the sale; the check below must see just what the second leave
    // produces.
    ui::MessageBoxScript::clear();
    leave();
    EXPECT_TRUE(messages().isEmpty()) << qPrintable(messages().join(u'|'));
}

// A discount the screen cannot read is told alone: leaving the field saves
// nothing and asks nothing over the message, and the cashier is back on it.
TEST_F(DocumentPayment, AnUnreadableDiscountIsToldAloneAndTheFieldKeepsTheCashier)
{
    document(u"VN-1"_s, u"1"_s, u"2026-12-14"_s, {u"total=30"_s});
    TEstoqueSaida& s = open();
    QLineEdit* discount = totalEdit(s, u"DescontoTotal"_s);
    discount->setFocus();
    discount->selectAll();
    // Two commas make the text unreadable as a number. Real key presses are used, so the field
    // goes through the same path as at the till.
    QTest::keyClicks(discount, u"1,2,3"_s);
    // Two answers are supplied although one box is expected. Should a payment question follow the
    // message, it would be answered and counted instead of hanging the test.
    testing_support::BoxAnswers boxes{"OK", "NAO"};
    QTest::keyClick(discount, Qt::Key_Tab);
    QCoreApplication::sendPostedEvents(&s, QEvent::MetaCall);
    ASSERT_EQ(boxes.texts.size(), 1) << qPrintable(boxes.texts.join(u'|'));
    EXPECT_TRUE(boxes.texts.first().contains(u"Valor Desconto está Incorreto"_s)) << qPrintable(boxes.texts.first());
    // The count of boxes alone would not tell whether two had been open at the same time.
    EXPECT_EQ(boxes.mostOpen, 1);
    // Asks the screen for its own focus widget, which does not depend on the window being the
    // active one.
    EXPECT_EQ(s.focusWidget(), discount);
}

} // namespace document_test
