// A shop's money on its first day, from an empty folder, typed as a person
// types it: a box of twelve sold at the pre-sale counter and paid at the
// cashier, a VISA sale of 100,00 in three with the card's 3 % fee; then the
// coupons, the X and the Z, the cash book, the ledger and the stock agree
// to the cent.
#include "shopstart.h"
#include "fixtures.h"
#include "screenstate.h"
#include "platform/ui/quietabort.h"
#include "shell/hub/context.h"
#include "waitfor.h"
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using namespace testing_support;
using namespace Qt::StringLiterals;

namespace {

const QString kModel = u"Bematech - MP2100 TH FI"_s;

// A field clicked into (the click takes its whole value) and typed over.
void typeAfterClick(QLineEdit* field, const QString& text)
{
    ASSERT_NE(field, nullptr);
    QTest::mouseClick(field, Qt::LeftButton);
    QTest::keyClicks(field, text);
}

// A cell of the counter's sale grid typed over as a person does: the cell
// clicked, the text typed (its first key opens the cell's editor over the
// old value), Enter.
void typeSaleCell(QTableView* grid, int row, const QString& column, const QString& text)
{
    ASSERT_NE(grid, nullptr);
    QAbstractItemModel* model = grid->model();
    int c = 0;
    while (c < model->columnCount() && model->headerData(c, Qt::Horizontal).toString() != column)
        ++c;
    ASSERT_LT(c, model->columnCount()) << column.toStdString();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(model->index(row, c)).center());
    for (const QChar ch : text)
        QTest::keyClicks(QApplication::focusWidget(), QString(ch));
    QWidget* editor = QApplication::focusWidget();
    ASSERT_TRUE(editor && grid->isAncestorOf(editor)) << "no editor on " << column.toStdString();
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::sendPostedEvents();
}

// The administration fee of a payment form, on the payment forms' table.
void setFormFee(ShopStart& shop, const QString& form, const QString& fee)
{
    bool done = false;
    shop.steps.on(u"Forma de Pagamento"_s, [&](QWidget* table) {
        auto* grid = table->findChild<QTableView*>(u"Grid1"_s);
        QAbstractItemModel* m = grid->model();
        int row = 0;
        while (row < m->rowCount() && m->index(row, 1).data().toString() != form)
            ++row;
        ASSERT_LT(row, m->rowCount()) << form.toStdString();
        typeCell(table, grid, row, u"% Adm Cartão"_s, fee);
        click(table, u"Gravar"_s);
        done = true;
        click(table, u"Sair"_s);
    });
    clickMenu(shop.program().menu(), "PgTabelasGerais", "BtMenuFormaPagamento");
    ASSERT_TRUE(waitFor([&] { return done; }));
}

// A unit of the unit table made to hold `relation` of the unit `of`, on
// Estoque Tabelas › Unidade.
void setUnitRelation(ShopStart& shop, const QString& unit, const QString& relation, const QString& of)
{
    bool done = false;
    shop.steps.on(u"Unidade de Estoque"_s, [&](QWidget* table) {
        auto* grid = table->findChild<QTableView*>(u"Grid1"_s);
        ASSERT_NE(grid, nullptr);
        QAbstractItemModel* m = grid->model();
        int row = -1;
        for (int r = 0; r < m->rowCount() && row < 0; ++r)
            for (int c = 0; c < m->columnCount(); ++c)
                if (m->index(r, c).data().toString().trimmed() == unit)
                    row = r;
        ASSERT_GE(row, 0) << unit.toStdString();
        typeCell(table, grid, row, u"Relacao"_s, relation);
        typeCell(table, grid, row, u"Unidade"_s, of);
        click(table, u"Gravar"_s);
        done = true;
        click(table, u"Sair"_s);
    });
    clickMenu(shop.program().menu(), "PgEstoqueTabelas", "BtMenuUnidade");
    ASSERT_TRUE(waitFor([&] { return done; }));
}

// The expense centre of the cards' fee, on Utilitários › Configuração
// ("Taxa cartão de crédito lançamento automático").
void setCardFeeCentre(ShopStart& shop, const QString& centre)
{
    bool booked = false;
    shop.steps.on(u"Configuração Global"_s, [&](QWidget* screen) {
        screen->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(screen));
        typeEdit(screen, u"Dbcartaoprincipal"_s, centre);
        click(screen, u"GravarConfig"_s);
        click(screen, u"Saida"_s);
        booked = true;
    });
    clickMenu(shop.program().menu(), "PgUtilitarios", "BtMenuConfig");
    ASSERT_TRUE(waitFor([&] { return booked; }));
}

TEST(ShopMoneyDay, ABoxOfTwelveAndACardInThreeAgreeOnPaperAndRows)
{
    ScreenState state;
    const TestProgramFolder empty(u"lojadinheiro"_s);
    {
        ShopStart shop(empty.path());
        ASSERT_TRUE(shop.firstStart(u"gerente"_s, u"segredo1"_s));
        chooseFiscalPrinter(shop, kModel);
    }
    ShopStart shop(empty.path());
    ASSERT_TRUE(shop.start(u"gerente"_s, u"segredo1"_s));
    setTaxRegister(shop, u"01"_s, u"18"_s);
    programPaymentForms(shop);
    setFormFee(shop, u"VISA"_s, u"3"_s);
    EXPECT_EQ(networkValue(shop, u"select administracao from formapag where descricao='VISA'"_s), u"3"_s);
    setCardFeeCentre(shop, u"DESPESAS"_s);
    EXPECT_EQ(networkValue(shop, u"select cartaoprincipal from configgr"_s), u"DESPESAS"_s);
    registerProduct(shop, QString(), u"00201"_s, u"ARROZ 5KG"_s, u"10,00"_s, u"000"_s);
    registerProduct(shop, QString(), u"00301"_s, u"PANELA INOX"_s, u"100,00"_s, u"000"_s);

    // A box of twelve at the pre-sale counter: the rice typed, its unit
    // typed over as CX, F5, the preview made and sent to the cashier.
    chooseCustomerAndSeller(shop, u"CONSUMIDOR"_s, u"VENDEDOR"_s);
    clickMenu(shop.program().menu(), "PgCaixa", "BtMenuBalcao");
    QWidget* presale = shownWindow(u"Balcao"_s);
    ASSERT_NE(presale, nullptr) << shop.boxes.texts.join(u'\n').toStdString();
    sellCodes(presale, {u"00201"_s});
    presale->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(presale));
    auto* lines = presale->findChild<QTableView*>(u"DbgVenda"_s);
    // The install's CX holds no unit yet: the counter says where to relate
    // it, and there it is made a box of twelve UN.
    typeSaleCell(lines, 0, u"Und"_s, u"CX"_s);
    ASSERT_TRUE(waitFor([&] { return shop.boxes.texts.last().contains(u"Estoque Tabelas › Unidade"_s); }))
        << shop.boxes.texts.last().toStdString();
    setUnitRelation(shop, u"CX"_s, u"12"_s, u"UN"_s);
    EXPECT_EQ(networkValue(shop, u"select concat_ws('|',relacao,unidade) from unidade where descricao='CX'"_s), u"12.0000|UN"_s);
    presale->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(presale));
    typeSaleCell(lines, 0, u"Und"_s, u"CX"_s);
    auto* total = presale->findChild<QLabel*>(u"TotalDisplay"_s);
    EXPECT_TRUE(waitFor([&] { return total->text() == u"120,00"_s; })) << total->text().toStdString() << shop.boxes.texts.join(u'\n').toStdString();
    click(presale, u"ComoPagar"_s);
    click(presale, u"SigaPrevia"_s);
    shop.boxes.queue("SIM");
    click(presale, u"EnviarCaixa"_s);
    EXPECT_EQ(networkValue(shop, u"select concat_ws('|',unidade,qtde,relacao,total) from ittrans"_s), u"CX|1.0000|12.0000|120.0000"_s)
        << shop.boxes.texts.join(u'\n').toStdString();
    const QString note = networkValue(shop, u"select numero from transito"_s);
    presale->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(presale));
    shop.boxes.queue("SIM");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    ASSERT_TRUE(waitFor([] { return !shownWindow(u"Balcao"_s); }));

    // At the cashier the note is captured by its number and paid in cash.
    QWidget* counter = openCounter(shop);
    ASSERT_NE(counter, nullptr) << shop.boxes.texts.join(u'\n').toStdString();
    bool captured = false;
    shop.steps.on(u"Capturar Balcão"_s, [&](QWidget* capture) {
        auto* number = capture->findChild<QLineEdit*>(u"BalcaoNumero"_s);
        shop.boxes.queue("SIM");
        QTest::keyClicks(number, note.section(u'-', 1).section(u'/', 0, 0).toInt() > 0
                                     ? QString::number(note.section(u'-', 1).section(u'/', 0, 0).toInt())
                                     : note);
        QTest::keyClick(number, Qt::Key_Return);
        captured = true;
    });
    click(counter, u"CapturarBalcao"_s);
    ASSERT_TRUE(waitFor([&] { return captured; }));
    EXPECT_EQ(localValue(shop, u"select concat_ws('|',unidade,qtde,relacao,total) from itbalcao"_s), u"CX|1.0000|12.0000|120.0000"_s)
        << shop.boxes.texts.join(u'\n').toStdString();
    EXPECT_EQ(payInCash(counter, u"150,00"_s), u"120,00"_s);
    EXPECT_EQ(networkValue(shop, u"select saldo from estoque where codigo='00201'"_s), u"-12"_s)
        << shop.boxes.texts.join(u'\n').toStdString();
    EXPECT_TRUE(printedPaper(empty.path()).simplified().contains(u"1,000 CX X 120,00"_s)) << printedPaper(empty.path()).toStdString();

    // The card sale at the cashier: F5, nothing in cash, the whole on VISA
    // in three, F2.
    chooseCustomerAndSeller(shop, u"CONSUMIDOR"_s, u"VENDEDOR"_s);
    sellCodes(counter, {u"00301"_s});
    counter->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(counter));
    EXPECT_EQ(counter->findChild<QLabel*>(u"TotalDisplay"_s)->text(), u"100,00"_s);
    click(counter, u"ComoPagar"_s);
    auto* cash = counter->findChild<QLineEdit*>(u"Valor1"_s);
    ASSERT_TRUE(cash && cash->isVisible());
    typeAfterClick(cash, u"0"_s);
    QTest::keyClick(cash, Qt::Key_Return);
    pick(counter->findChild<QComboBox*>(u"Forma2"_s), u"VISA"_s);
    counter->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(counter));
    typeAfterClick(counter->findChild<QLineEdit*>(u"Parcelas2"_s), u"3"_s);
    typeAfterClick(counter->findChild<QLineEdit*>(u"Valor2"_s), u"100,00"_s);
    click(counter, u"ExecutarPagamentoNormal"_s);
    const QString paper = printedPaper(empty.path());
    EXPECT_TRUE(paper.simplified().contains(u"TOTAL R$ 100,00 VISA 100,00"_s)) << paper.toStdString();
    // The three instalments, the last taking the cents the cut shares
    // leave, and the fee on the expense centre: together the 100,00 charged.
    EXPECT_EQ(queryRows(shop.program().context().ZivaraRede,
                        u"select concat_ws('|',formapagamento,valorprevisto,custoprincipal) from recpag "
                        "where documento like 'VN-00000002%' order by custoprincipal='DESPESAS',documento"_s),
              (QStringList{u"VISA|32.3300|VENDAS"_s, u"VISA|32.3300|VENDAS"_s, u"VISA|32.3400|VENDAS"_s,
                           u"VISA|1.0000|DESPESAS"_s, u"VISA|1.0000|DESPESAS"_s, u"VISA|1.0000|DESPESAS"_s}))
        << shop.boxes.texts.join(u'\n').toStdString();
    EXPECT_EQ(networkValue(shop, u"select sum(valorprevisto) from recpag where documento like 'VN-00000002%'"_s), u"100"_s);
    EXPECT_EQ(queryRows(shop.program().context().ZivaraRede,
                        u"select concat_ws('|',formapagamento,valor) from caixa where documento like 'VN-%' order by documento"_s),
              (QStringList{u"DINHEIRO|120.0000"_s, u"VISA|100.0000"_s}));
    EXPECT_EQ(networkValue(shop, u"select saldo from estoque where codigo='00301'"_s), u"-1"_s);

    // The day's X and Z: the two sales, 120,00 in cash and 100,00 on VISA,
    // on register 01.
    counter->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(counter));
    readXAndZ(shop, counter, u"gerente"_s, u"segredo1"_s);
    const QString day = printedPaper(empty.path());
    const QString x = printedDocument(day, u"LEITURA X"_s);
    const QString z = printedDocument(day, u"REDUÇÃO Z"_s);
    EXPECT_TRUE(x.contains(u"VENDA BRUTA DIÁRIA 220,00"_s)) << x.toStdString() << shop.boxes.texts.join(u'\n').toStdString();
    for (const QString& total : {u"VENDA BRUTA DIÁRIA 220,00"_s, u"TOTALIZADOR 01 220,00"_s})
        EXPECT_TRUE(z.contains(total)) << total.toStdString() << "\n" << z.toStdString();
    for (const QString& reading : {x, z})
        EXPECT_TRUE(reading.contains(u"Dinheiro 120,00"_s) && reading.contains(u"VISA 100,00"_s)) << reading.toStdString();
}

} // namespace
