// The pizza of several flavours typed as a cashier does (F9, the first
// flavour, the slices, the flavours in the grid, Enter): one master line at
// the pizza's price and a line of no price per flavour with its share; Esc
// and a pizza of no slices post nothing.
#include "frontfixture.h"
#include <QFile>
#include <QTemporaryDir>
#include "platform/print/systemprinters.h"
#include "restaurant/pizzaslices.h"
#include "platform/db/crashpoint.h"
#include "testserver.h"
#include "shell/dialogs/f3sql.h"
#include <QTableView>

using namespace restaurant_tests;
using namespace Qt::StringLiterals;

namespace {

class PizzaTest : public FrontScreenTest {
protected:
    static void SetUpTestSuite()
    {
        openHub(u"restpizza"_s);
        db::Query q;
        hub().sql().OpenQueryRetrying(q, hub().Tmp, u"select * from pizza limit 0"_s, false);
    }
    void SetUp() override
    {
        FrontScreenTest::SetUp();
        product("101", "CALABRESA", 40, 10);
        product("102", "MUSSARELA", 36, 10);
        product("103", "PORTUGUESA", 42, 10);
        net(u"update estoque set subgrupo='PIZZA' where codigo in ('101','102','103')"_s);
    }

    // A cell of the flavour grid typed and committed by Enter.
    static void typeCell(QTableView* grid, int row, int column, const QString& text)
    {
        grid->setFocus();
        grid->setCurrentIndex(grid->model()->index(row, column));
        QTest::keyClick(grid, text.at(0).toLatin1());
        QTest::keyClicks(QApplication::focusWidget(), text.mid(1));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        settle();
    }
    // F9 on the table, the first flavour and the slices, then each flavour's
    // code (the first is the panel's) and slices in the grid.
    static void assemble(TRestaurante* s, const QString& slices, const std::vector<std::pair<QString, QString>>& flavours)
    {
        activate(s);
        s->DbMesa->setFocus();
        QTest::keyClick(s->DbMesa, Qt::Key_F9);
        settle();
        ASSERT_TRUE(s->PnPizza->isVisible());
        ASSERT_TRUE(s->PizzaCodigo->hasFocus());
        QTest::keyClicks(s->PizzaCodigo, flavours.front().first);
        QTest::keyClick(s->PizzaCodigo, Qt::Key_Return);
        ASSERT_TRUE(s->PizzaFatiaEdit->hasFocus());
        s->PizzaFatiaEdit->selectAll();
        QTest::keyClicks(s->PizzaFatiaEdit, slices);
        QTest::keyClick(s->PizzaFatiaEdit, Qt::Key_Return);
        settle();
        for (size_t i = 0; i < flavours.size(); ++i) {
            const int row = int(i);
            if (i > 0) {
                // Enter on the kitchen note takes the next flavour's row.
                s->DbgPizza->setCurrentIndex(s->DbgPizza->model()->index(row - 1, 4));
                QTest::keyClick(s->DbgPizza, Qt::Key_Return);
                settle();
                typeCell(s->DbgPizza, row, 0, flavours[i].first);
            }
            typeCell(s->DbgPizza, row, 2, flavours[i].second);
        }
    }
    static QString lines()
    {
        return testing_support::queryRows(hub().ZivaraRede,
                                          u"select concat(codigo,' ',qtde+0e0,' ',precovenda+0e0,' ',total+0e0,' ',"
                                          u"if(lote='Master','Master',if(lote=(select recno from vendadet m where m.lote='Master' limit 1),"
                                          u"'slice',coalesce(lote,'')))) from vendadet where codigo<>'777' order by recno"_s)
            .join(u'|');
    }
};

// The shares are cut, never rounded, and the last flavour takes what makes
// up the whole: the cuts' remainder and any slices not given.
TEST(PizzaShares, TheLastFlavourCompletesTheWhole)
{
    using restaurant::internal::PizzaFlavour;
    struct Case {
        double slices;
        std::vector<double> fatias;
        int places;
        std::vector<double> shares;
    };
    const Case cases[] = {
        {8, {4, 2, 2}, 2, {0.5, 0.25, 0.25}},
        {3, {1, 1, 1}, 2, {0.33, 0.33, 0.34}},
        {7, {1, 3, 3}, 2, {0.14, 0.42, 0.44}},
        {3, {1, 2}, 3, {0.333, 0.667}},
        {8, {3}, 2, {1}},
        {0, {1, 1}, 2, {0, 0}},
    };
    for (const Case& c : cases) {
        std::vector<PizzaFlavour> flavours;
        for (double f : c.fatias)
            flavours.push_back({.codigo = u"1"_s, .fatias = f});
        restaurant::internal::sharePizza(flavours, c.slices, c.places);
        for (size_t i = 0; i < flavours.size(); ++i)
            EXPECT_DOUBLE_EQ(flavours[i].share, c.shares[i]) << c.slices << " slices, flavour " << i;
    }
    // The pizza's price as a flavour joins it.
    EXPECT_EQ(restaurant::internal::pizzaValue(true, 42, 40), 42);
    EXPECT_EQ(restaurant::internal::pizzaValue(true, 36, 40), 40);
    EXPECT_EQ(restaurant::internal::pizzaValue(false, 42, 40), 40);
}

TEST_F(PizzaTest, TheMasterCarriesThePriceAndEachFlavourItsShare)
{
    TRestaurante* s = open();
    order(s, u"005"_s, u"777"_s);
    const QString numero = value(u"select numerovenda from mesas where mesa='005'"_s);
    ASSERT_FALSE(numero.isEmpty());
    assemble(s, u"8"_s, {{u"101"_s, u"4"_s}, {u"102"_s, u"2"_s}, {u"103"_s, u"2"_s}});
    // Without "MaiorValorPizza" the pizza costs as the flavour chosen last.
    EXPECT_EQ(s->PizzaValorEdit->text(), u"42,00"_s);
    s->findChild<QPushButton*>(u"PizzaSiga"_s)->click();
    settle();
    EXPECT_FALSE(s->PnPizza->isVisible());
    EXPECT_EQ(lines(), u"101 1 42 42 Master|101 0.5 0 0 slice|102 0.25 0 0 slice|103 0.25 0 0 slice"_s);
    EXPECT_EQ(value(u"select total+0e0 from venda where numero="_s + db::quote(numero)), u"50"_s) << "the chopp and the pizza";
    EXPECT_EQ(value(u"select count(distinct numero) from vendadet"_s), u"1"_s);

    // Three flavours of one slice in a pizza of three: the last takes what the cut left.
    net(u"delete from vendadet where codigo<>'777'"_s);
    assemble(s, u"3"_s, {{u"101"_s, u"1"_s}, {u"102"_s, u"1"_s}, {u"103"_s, u"1"_s}});
    s->findChild<QPushButton*>(u"PizzaSiga"_s)->click();
    settle();
    EXPECT_EQ(lines(), u"101 1 42 42 Master|101 0.33 0 0 slice|102 0.33 0 0 slice|103 0.34 0 0 slice"_s);
}

// The kitchen ticket of a pizza of 8 slices, 5 CALABRESA and 3 MUSSARELA:
// one line names the pizza and its slices, each flavour its share in them.
TEST_F(PizzaTest, TheKitchenTicketNamesThePizzaAndItsSlices)
{
    QTemporaryDir dir;
    const QString kitchen = dir.filePath(u"cozinha.txt"_s);
    print::setLocalPrinters({{u"COZINHA"_s, kitchen}});
    hub().printers().LoadPrinterNames();
    net(u"update estoque set impressoraruzavir='COZINHA' where codigo in ('101','102')"_s);
    TRestaurante* s = open();
    order(s, u"005"_s, u"777"_s);
    assemble(s, u"8"_s, {{u"101"_s, u"5"_s}, {u"102"_s, u"3"_s}});
    s->findChild<QPushButton*>(u"PizzaSiga"_s)->click();
    settle();
    ASSERT_EQ(lines(), u"101 1 36 36 Master|101 0.62 0 0 slice|102 0.38 0 0 slice"_s);
    QFile::remove(kitchen);
    restaurant::internal::CriaGrupoImpressao(restaurant::internal::TRuzavirDb::of(hub()), {.tipo = u"Salao"_s, .mesa = u"005"_s});
    const QString paper = QString::fromLatin1(fileBytes(kitchen));
    const qsizetype pizza = paper.indexOf(u"PIZZA DE 8 FATIAS:"_s), first = paper.indexOf(u"5/8 - CALABRESA"_s),
                    second = paper.indexOf(u"3/8 - MUSSARELA"_s);
    EXPECT_TRUE(pizza >= 0 && first > pizza && second > first) << paper.toStdString();
    EXPECT_EQ(paper.count(u"PIZZA DE 8 FATIAS:"_s), 1) << paper.toStdString();
    EXPECT_FALSE(paper.contains(u"0,62"_s)) << paper.toStdString();
    print::setLocalPrinters({});
    hub().printers().LoadPrinterNames();
}

// In a database of two companies another company's sale may carry the same
// number: a terminal of that company orders the first flavour while the
// master is posted, and the pizza still hangs from this company's line.
TEST_F(PizzaTest, TheMasterIsTheLineOfThisCompanysSale)
{
    TRestaurante* s = open();
    order(s, u"005"_s, u"777"_s);
    const QString numero = value(u"select numerovenda from mesas where mesa='005'"_s);
    ASSERT_FALSE(numero.isEmpty());
    net(u"insert into venda (numero,empresa,tipo,total,data) values (%1,'FILIAL','1',40,curdate())"_s.arg(db::quote(numero)));
    db::Connection other(u"OutraEmpresa"_s);
    other.host = testing_support::testServerHost();
    other.port = testing_support::testServerPort();
    other.database = hub().ZivaraRede.database;
    ASSERT_TRUE(other.connect());
    ASSERT_TRUE(other.execute(u"set innodb_lock_wait_timeout=2"_s).ok);
    bool ordered = false;
    db::setStepHook([&](const char* step) {
        if (ordered || QLatin1String(step) != QLatin1String("restaurante.commit"))
            return;
        ordered = other.execute(u"insert into vendadet (numero,empresa,codigo,descricao,qtde,precovenda,total,tipo,data) values "
                                u"(%1,'FILIAL','101','CALABRESA',1,40,40,'1',curdate())"_s.arg(db::quote(numero)))
                      .ok;
    });
    assemble(s, u"2"_s, {{u"101"_s, u"1"_s}, {u"102"_s, u"1"_s}});
    s->findChild<QPushButton*>(u"PizzaSiga"_s)->click();
    settle();
    db::setStepHook({});
    ASSERT_TRUE(ordered);
    EXPECT_EQ(lines(), u"101 1 36 36 Master|101 1 40 40 |101 0.5 0 0 slice|102 0.5 0 0 slice"_s);
    EXPECT_EQ(value(u"select concat(empresa,' ',round(saldo,2)) from estoque where codigo='101'"_s), u"LOJA 9.50"_s)
        << "the unit the master took goes back to this company's stock";
}

// A flavour's code is found as typed or with up to five zeros in front, the
// fewest first, in the panel as in the grid.
TEST_F(PizzaTest, AFlavourIsFoundByItsCodeWithoutItsLeadingZeros)
{
    product("000009", "MARGUERITA", 30, 10);
    product("0104", "ATUM", 38, 10);
    product("00104", "ATUM II", 39, 10);
    TRestaurante* s = open();
    order(s, u"005"_s, u"777"_s);
    assemble(s, u"2"_s, {{u"9"_s, u"1"_s}, {u"104"_s, u"1"_s}});
    EXPECT_EQ(s->PizzaCodigo->text() + u" "_s + s->PizzaDescricao->text(), u"000009 MARGUERITA"_s);
    s->findChild<QPushButton*>(u"PizzaSiga"_s)->click();
    settle();
    EXPECT_EQ(lines(), u"000009 1 38 38 Master|000009 0.5 0 0 slice|0104 0.5 0 0 slice"_s);
}

TEST_F(PizzaTest, EscAndAPizzaOfNoSlicesPostNothing)
{
    TRestaurante* s = open();
    order(s, u"005"_s, u"777"_s);
    assemble(s, u"2"_s, {{u"101"_s, u"1"_s}, {u"102"_s, u"1"_s}});
    QTest::keyClick(s->DbgPizza, Qt::Key_Escape);
    settle();
    EXPECT_FALSE(s->PnPizza->isVisible());
    EXPECT_EQ(lines(), QString());

    activate(s);
    s->DbMesa->setFocus();
    QTest::keyClick(s->DbMesa, Qt::Key_F9);
    settle();
    QTest::keyClicks(s->PizzaCodigo, u"101"_s);
    QTest::keyClick(s->PizzaCodigo, Qt::Key_Return);
    s->PizzaFatiaEdit->selectAll();
    QTest::keyClicks(s->PizzaFatiaEdit, u"0"_s);
    {
        BoxAnswers boxes;
        QTest::keyClick(s->PizzaFatiaEdit, Qt::Key_Return);
        settle();
        s->findChild<QPushButton*>(u"PizzaSiga"_s)->click();
        settle();
        EXPECT_EQ(boxes.texts.size(), 2);
        for (const QString& text : boxes.texts)
            EXPECT_TRUE(text.endsWith(u", a quantidade de Fatias tem que ser no mínimo 1 !!!"_s)) << text.toStdString();
    }
    EXPECT_EQ(lines(), QString());
    EXPECT_TRUE(s->PnPizza->isVisible());
}

// F3 on the first flavour lists the company's products; on a flavour of the
// grid only those of the pizza's sub-group. The look-up is answered in its
// own event loop, its last row chosen.
TEST_F(PizzaTest, F3ChoosesAFlavourFromTheProducts)
{
    net(u"update estoque set subgrupo='DOCE' where codigo='103'"_s);
    struct LastRow : QObject {
        int shown = 0;
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            auto* f3 = qobject_cast<shell::TF3AjudaSql*>(watched);
            if (f3 && event->type() == QEvent::Show) {
                ++shown;
                QTimer::singleShot(0, f3, [f3] {
                    f3->DbgF3->setCurrentIndex(f3->DbgF3->model()->index(f3->DbgF3->model()->rowCount() - 1, 0));
                    ui::runGuarded([f3] { f3->DbgF3DblClick(); });
                });
            }
            return false;
        }
    } answer;
    qApp->installEventFilter(&answer);
    TRestaurante* s = open();
    order(s, u"005"_s, u"777"_s);
    activate(s);
    s->DbMesa->setFocus();
    QTest::keyClick(s->DbMesa, Qt::Key_F9);
    settle();
    QTest::keyClick(s->PizzaCodigo, Qt::Key_F3);
    settle();
    // Every product of the company, the last by code.
    EXPECT_EQ(s->PizzaCodigo->text(), u"777"_s);
    activate(s);
    EXPECT_TRUE(s->PizzaFatiaEdit->hasFocus());
    s->PizzaCodigo->setText(u"101"_s);
    s->PizzaCodigo->setFocus();
    QTest::keyClick(s->PizzaCodigo, Qt::Key_Return);
    s->PizzaFatiaEdit->selectAll();
    QTest::keyClicks(s->PizzaFatiaEdit, u"2"_s);
    QTest::keyClick(s->PizzaFatiaEdit, Qt::Key_Return);
    settle();
    typeCell(s->DbgPizza, 0, 2, u"1"_s);
    s->DbgPizza->setCurrentIndex(s->DbgPizza->model()->index(0, 4));
    QTest::keyClick(s->DbgPizza, Qt::Key_Return);
    settle();
    ASSERT_EQ(s->DbgPizza->currentIndex().column(), 0);
    QTest::keyClick(s->DbgPizza, Qt::Key_F3);
    settle();
    qApp->removeEventFilter(&answer);
    EXPECT_EQ(answer.shown, 2);
    // Only the pizzas: the last of them, not the sweet one.
    EXPECT_EQ(s->DbgPizza->model()->index(1, 0).data().toString(), u"102"_s);
    EXPECT_EQ(s->DbgPizza->model()->index(1, 1).data().toString(), u"MUSSARELA"_s);
    QTest::keyClick(s->DbgPizza, Qt::Key_Escape);
    settle();
}

} // namespace
