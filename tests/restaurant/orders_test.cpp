// The restaurant's order data module, driven by its datasets and a front
// screen double: line posting, stock, totals, typed quantities, the header,
// the pizza work table and the order entry of terminals and handhelds.
#include "hubtest.h"
#include "platform/db/connection.h"
#include "platform/db/crashpoint.h"
#include "platform/db/query.h"
#include "platform/ui/messagebox.h"
#include "restaurant/restaurant_api.h"
#include "restaurant/ruzavirdb.h"
#include "shell/cfg.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "statementlog.h"
#include "shell/routines/text.h"
#include <QDate>
#include <functional>

using restaurant::internal::TRuzavirDb;
using testing_support::messages;
using testing_support::runs;
using namespace Qt::StringLiterals;

namespace {

// Literals with accents go through this helper, because QLatin1String would read each UTF-8 byte
// as a character of its own.
QString u8(const char* t) { return QString::fromUtf8(t); }

// The front screen as the module sees it: what it was shown, and its panel.
struct ScreenDouble : restaurant::FrontScreen {
    // The module learns the focused table from here. It is the same table that openSale gives a
    // sale, so Scroll finds that sale without the test naming it.
    QString mesa = QStringLiteral("005");
    QString numero, total, discount;
    QStringList printed, opened;
    // pizzaFatia is the number of slices a whole pizza has, against which the work table counts.
    // postedPizza only counts the calls of PizzaSigaClick, so a test can tell that the module
    // asked for the pizza to be posted.
    int pizzaFatia = 8, postedPizza = 0;
    QString pizzaValor, subGrupo = QStringLiteral("PIZZA");
    QString MesaFocada() const override { return mesa; }
    double TotalDisplay() const override { return total.isEmpty() ? 0 : total.toDouble(); }
    void showNumeroVenda(const QString& n) override { numero = n; }
    void showTotal(const QString& t, const QString& d) override { total = t, discount = d; }
    void ImprimirProduto(const QString& p, const QString&) override { printed << p; }
    void tableOpened(const QStringList& m) override { opened = m; }
    int PizzaFatia() const override { return pizzaFatia; }
    QString PizzaValor() const override { return pizzaValor; }
    void setPizzaValor(const QString& v) override { pizzaValor = v; }
    QString PizzaSubGrupo() const override { return subGrupo; }
    void PizzaSigaClick() override { ++postedPizza; }
};

// One hub serves the whole suite, while the rows, the options and the screen double are renewed
// for each test. The helpers write through the network connection directly (net, product,
// openSale) or through the module's own dataset (addLine), and the checks read the stored rows
// back with value, number, saldo and stored. What a test sets in the options reaches the module
// through loadScreenSettings.
class RestaurantOrders : public testing_support::HubTest {
protected:
    static void SetUpTestSuite()
    {
        createHub(QStringLiteral("restaurant"));
        // The tables are made on their first reading.
        db::Query q;
        // With limit 0 no row is fetched; the open is wanted only for its effect of making the
        // table, so that the deletes in SetUp have something to work on.
        for (const char* t : {"venda", "vendadet", "mesas", "estoque", "tributo", "vendedor"})
            ASSERT_TRUE(hub().sql().OpenQueryRetrying(q, hub().ZivaraRede, QStringLiteral("select * from %1 limit 0").arg(QLatin1String(t)), false));
        // The pizza work tables live on the Tmp connection, not on the network one, which is why
        // they are made, emptied and read back apart from the others.
        for (const char* t : {"pizza", "pizzaterm"})
            ASSERT_TRUE(hub().sql().OpenQueryRetrying(q, hub().Tmp, QStringLiteral("select * from %1 limit 0").arg(QLatin1String(t)), false));
    }

    // The order matters: rows and options are reset first, the products and tables are written
    // next, then the module loads its settings, and only then does it get the screen double.
    // Messages left by an earlier test are cleared last.
    void SetUp() override
    {
        for (const char* t : {"venda", "vendadet", "mesas", "estoque", "tributo", "vendedor"})
            net(QStringLiteral("delete from %1").arg(QLatin1String(t)));
        hub().Tmp.execute(QStringLiteral("delete from pizza"));
        hub().Tmp.execute(QStringLiteral("delete from pizzaterm"));
        // Tests switch options on by appending their names to this list, so without the clearing
        // an option would stay on for the tests that follow.
        hub().ListaConfigRede.clear();
        shell::cfg::set(hub().settings, shell::cfg::EmpresaPadrao, QStringLiteral("LOJA"));
        shell::cfg::set(hub().settings, shell::cfg::UnidadeInteira, QString());
        shell::cfg::set(hub().settings, shell::cfg::EstoqueNegativo, false);
        shell::cfg::set(hub().settings, shell::cfg::NumeroCaixa, QStringLiteral("01"));
        product("00123", "PIZZA CALABRESA", 30, 10);
        product("00124", "PIZZA PORTUGUESA", 35, 10);
        // This update has no where clause and so must stand before the next two inserts: only the
        // two pizzas exist yet, and the drink and the service stay outside the PIZZA subgroup.
        net(QStringLiteral("update estoque set subgrupo='PIZZA'"));
        // The only product here with a printer, which the tests of the kitchen ticket and of the
        // refused quantity change rely on.
        product("777", "CHOPP", 8, 20, "UN", "", "BAR");
        product("900", "COUVERT", 5, 0, "UND", u8("Serviço"));
        // The two free tables differ on purpose: 005 holds an empty sale number and 007 a null
        // one, so both forms of a free table are met by the tests that open them.
        net(QStringLiteral("insert into mesas (mesa,situacao,numerovenda,empresa) values ('005','L','','LOJA'),('007','L',null,'LOJA')"));
        db().loadScreenSettings();
        db().setFrontScreen(&screen_);
        ui::MessageBoxScript::clear();
    }
    // The hub lives as long as the suite but screen_ dies with each test's fixture, so the module
    // must let go of the pointer here or it would keep a dangling one.
    void TearDown() override { db().setFrontScreen(nullptr); }

    static TRuzavirDb& db() { return TRuzavirDb::of(hub()); }
    // ASSERT_TRUE returns from this helper only. A failed statement marks the test as failed, but
    // the caller goes on with its next line.
    static void net(const QString& sql) { ASSERT_TRUE(hub().ZivaraRede.execute(sql).ok) << sql.toStdString() << " " << hub().ZivaraRede.lastErrorText().toStdString(); }
    // Gives the first row of the result, or an empty string when there is none, so an unexpected
    // empty result shows up as a failed comparison and not as a crash.
    static QString value(const QString& sql) { return testing_support::queryRows(hub().ZivaraRede, sql).value(0); }
    // A number as the server holds it (the rows read show a decimal comma).
    static double number(const QString& sql) { return value(sql).replace(u',', u'.').toDouble(); }
    // Writes a product of company LOJA whose other fields follow from its code and name: 00124
    // gets the maker's code F00124 and a detailed description ending in DETALHADA, and each
    // product has the tax code T18. The texts are placed into the SQL as they are, so a product
    // with a quote in its code needs its own insert.
    static void product(const char* code, const char* name, double price, double saldo, const char* unit = "UN",
                        const QString& kind = {}, const char* printer = "")
    {
        // The first arg call fills %1 to %3 in one pass; each later call fills the lowest markers
        // still left, so price, balance, kind and printer must keep this order.
        net(QStringLiteral("insert into estoque (codigo,codigofornecedor,descricao,detalhada,empresa,unidade,precovenda,saldo,"
                           "tipoproduto,impressoraruzavir,tributaria) values ('%1','F%1','%2','%2 DETALHADA','LOJA','%3',%4,%5,'%6','%7','T18')")
                .arg(QLatin1String(code), QString::fromUtf8(name), QLatin1String(unit))
                .arg(price)
                .arg(saldo)
                .arg(kind, QLatin1String(printer)));
    }
    static double saldo(const char* code)
    {
        return number(QStringLiteral("select saldo from estoque where codigo='%1'").arg(QLatin1String(code)));
    }

    // The table's sale shown in VendaX and its lines in VendaDet.
    void openSale(const QString& numero = QStringLiteral("VN-00000050/01"), double desconto = 0)
    {
        // The column frete carries the number of people at the table, here 2, which the header's
        // own posting rule demands.
        net(QStringLiteral("insert into venda (numero,empresa,tipo,placa,total,descontototal,frete,data) values ('%1','LOJA','1','Mesa 005',0,%2,2,curdate())")
                .arg(numero)
                .arg(desconto));
        // The table must point to the sale before Scroll runs, since Scroll follows the focused
        // table to its sale.
        net(QStringLiteral("update mesas set numerovenda='%1',situacao='F' where mesa='005'").arg(numero));
        db().Scroll();
    }
    // A line typed as the item entry appends it.
    bool addLine(const char* code, double qtde, double price, double vlDesconto = 0, const char* unit = "UN", const char* tipo = "1")
    {
        // True when the line was posted, false when the module refused it. The total is not set
        // here: the module works it out while posting, and that is what the tests check. A sale
        // must be open in VendaX, because the line takes its number from there.
        return runs([&] {
            db::Query& d = db().VendaDet;
            d.append();
            d.fieldByName(QStringLiteral("NUMERO")).setAsString(db().VendaX.textOf(QStringLiteral("NUMERO")));
            d.fieldByName(QStringLiteral("EMPRESA")).setAsString(QStringLiteral("LOJA"));
            d.fieldByName(QStringLiteral("CODIGO")).setAsString(QLatin1String(code));
            d.fieldByName(QStringLiteral("DESCRICAO")).setAsString(QLatin1String(code));
            d.fieldByName(QStringLiteral("UNIDADE")).setAsString(QLatin1String(unit));
            d.fieldByName(QStringLiteral("TIPO")).setAsString(QLatin1String(tipo));
            d.fieldByName(QStringLiteral("QTDE")).setAsFloat(qtde);
            d.fieldByName(QStringLiteral("PRECOVENDA")).setAsFloat(price);
            d.fieldByName(QStringLiteral("VLDESCONTO")).setAsFloat(vlDesconto);
            d.post();
        });
    }
    // The highest recno is the line written last, so this reads a column of the newest line
    // whatever sale it belongs to.
    QString stored(const QString& column) { return value(QStringLiteral("select %1 from vendadet order by recno desc").arg(column)); }
    // Runs `call` while, where it stands before the table's claim, the
    // terminal of BIA posts its first item on table 005; false when it never stood there.
    bool withOtherTerminalAtTheClaim(const std::function<void()>& call)
    {
        // The other terminal's call passes through the same step itself. The flag is raised before
        // that call, so the hook answers once and does not call itself without end.
        bool inside = false;
        db::setStepHook([&](const char* step) {
            if (inside || QLatin1String(step) != QLatin1String("restaurante.mesa"))
                return;
            inside = true;
            db().LancarVendaTerminal(QStringLiteral("BIA"), QStringLiteral("005"), QStringLiteral("00124"), QStringLiteral("1"), {}, {}, 0);
        });
        call();
        // The hook holds references to this function's locals, so it has to be taken off before
        // they go out of scope.
        db::setStepHook({});
        return inside;
    }

    ScreenDouble screen_;
};

// A line's total is cut to cents, not rounded, the discount counts per unit, and a quantity is
// kept to three decimals.
TEST_F(RestaurantOrders, LinesPostWithTheirMoneyAndQuantityRules)
{
    openSale();
    ASSERT_TRUE(addLine("00123", 3, 3.333));
    // 3 x 3.333 = 9.999, which is cut to 9.99; rounding would have given 10.00.
    EXPECT_DOUBLE_EQ(number(u"select total from vendadet order by recno desc"_s), 9.99);
    ASSERT_TRUE(addLine("00123", 3, 3.333, 0.50));
    // The discount is taken from each unit: 9.999 - 3 x 0.50 = 8.499, cut to 8.49. Taken once for
    // the line it would have left 9.49.
    EXPECT_DOUBLE_EQ(number(u"select total from vendadet order by recno desc"_s), 8.49);
    ASSERT_TRUE(addLine("00124", 1.2346, 1));
    // 1.2346 is rounded to 1.235 in the quantity, and the money of that line is then cut from
    // 1.235 to 1.23.
    EXPECT_DOUBLE_EQ(number(u"select qtde from vendadet order by recno desc"_s), 1.235);
    EXPECT_DOUBLE_EQ(number(u"select total from venda"_s), 9.99 + 8.49 + 1.23) << "the header follows its lines";
    EXPECT_EQ(screen_.total, QStringLiteral("19,71"));

    // The option names UND, yet the line refused below is in UN: that unit is held to whole
    // quantities as well.
    shell::cfg::set(hub().settings, shell::cfg::UnidadeInteira, QStringLiteral("UND"));
    db().loadScreenSettings();
    EXPECT_FALSE(addLine("00123", 1.5, 1, 0, "UN"));
    ASSERT_EQ(ui::MessageBoxScript::shown().size(), 1u);
    EXPECT_EQ(ui::MessageBoxScript::shown()[0].text, u8("Produto só pode ter Quantidade Inteira !!!"));
    EXPECT_EQ(ui::MessageBoxScript::shown()[0].caption, u8("Dados Incorretos !!!"));
    EXPECT_TRUE(addLine("00123", 2, 1, 0, "UN"));
    // Three lines from the first part and the one with quantity 2 make four.
    EXPECT_EQ(value(QStringLiteral("select count(*) from vendadet")), QStringLiteral("4")) << "the refused line left nothing";
}

// Stock follows the difference between the old and the new quantity of a line, so posting an edit
// does not take the whole quantity a second time.
TEST_F(RestaurantOrders, StockMovesByTheLinesChange)
{
    openSale();
    ASSERT_TRUE(addLine("00123", 2, 30));
    // The product starts with 10, and the new line of 2 leaves 8.
    EXPECT_EQ(saldo("00123"), 8);
    ASSERT_TRUE(runs([] {
        db::Query& d = db().VendaDet;
        d.edit();
        d.fieldByName(QStringLiteral("QTDE")).setAsFloat(5);
        d.post();
    }));
    // Only 5 - 2 = 3 units leave the 8 in stock; taking the full 5 again would have left 3.
    EXPECT_EQ(saldo("00123"), 5) << "an edit from 2 to 5 takes 3 more";
    EXPECT_DOUBLE_EQ(number(u"select total from venda"_s), 150);

    // The service has a balance of 0 and negative stock is off, so this line could not pass if
    // services were held to their balance.
    ASSERT_TRUE(addLine("900", 1, 5));
    EXPECT_EQ(saldo("900"), 0) << "a service never moves";
    shell::cfg::set(hub().settings, shell::cfg::EstoqueNegativo, false);
    // With this option a posted line prints its kitchen ticket by itself. The settings are loaded
    // again because the module read them in SetUp.
    hub().ListaConfigRede << QStringLiteral("impressaoautomatica");
    db().loadScreenSettings();
    ASSERT_TRUE(addLine("NOPE", 1, 4));
    EXPECT_EQ(stored(QStringLiteral("codigo")), QStringLiteral("NOPE")) << "a product not found leaves the line posted";
    // The unknown product has no row to take a printer from, so nothing is printed even with the
    // option on.
    EXPECT_TRUE(screen_.printed.isEmpty());
    ASSERT_TRUE(addLine("777", 1, 8));
    EXPECT_EQ(screen_.printed, QStringList{QStringLiteral("BAR")}) << "the kitchen ticket of the product with a printer";
}

TEST_F(RestaurantOrders, TotalsLeaveOutRemovedLines)
{
    openSale(QStringLiteral("VN-00000051/01"), 3);
    // Each row stands for one rule of the sum: an ordinary line, the service charge, the cover,
    // the tip, a line of type R and one whose company is null. They are inserted directly, so no
    // posting rule has touched the total before SomaTotal runs.
    net(QStringLiteral("insert into vendadet (numero,empresa,codigo,tipo,total) values "
                       "('VN-00000051/01','LOJA','A','1',10),('VN-00000051/01','LOJA','TXSERVICO','G',1.5),"
                       "('VN-00000051/01','LOJA','COUVERT','1',4),('VN-00000051/01','LOJA','REPIQUE','1',2),"
                       "('VN-00000051/01','LOJA','B','R',7),('VN-00000051/01',null,'C','1',5)"));
    db().Scroll();
    // The tip's line stands beside the total: whoever sums the sale, the
    // front screen's module or a terminal's, leaves it out.
    db().SomaTotal(QStringLiteral("VN-00000051/01"));
    // The null company's line counts, the tip (2) and the R line (7) do not, and the discount
    // comes off at the end: 20.5 - 3 = 17.5.
    EXPECT_DOUBLE_EQ(number(u"select total from venda"_s), 10 + 1.5 + 4 + 5 - 3);
    EXPECT_EQ(screen_.discount, QStringLiteral("Desc 3,00"));
    // The total is put back to 0 so that the next check can pass only if the terminal's own sum
    // writes it again.
    net(QStringLiteral("update venda set total=0"));
    db().SomaTotalTerminal(QStringLiteral("VN-00000051/01"), QStringLiteral("LOJA"));
    EXPECT_DOUBLE_EQ(number(u"select total from venda"_s), 10 + 1.5 + 4 + 5 - 3) << "a terminal's sum";
    // The sale's discount of 3 is not taken off here: the result is 15, not 12.
    EXPECT_DOUBLE_EQ(db().ValorSemCourvert(QStringLiteral("VN-00000051/01")), 10 + 5)
        << "the service is charged on the lines sold: the service, cover, tip and R lines out";
}

// A quantity typed into a posted line is refused for two separate reasons: the product has a
// printer, or the stock left does not cover it.
TEST_F(RestaurantOrders, TypedQuantitiesAreChecked)
{
    openSale();
    // The drink still has 19 in stock after this line, so the refusal that follows comes from its
    // printer and not from the balance.
    ASSERT_TRUE(addLine("777", 1, 8));
    EXPECT_FALSE(runs([] { db().VendaDetQTDESetText(QStringLiteral("2")); }));
    EXPECT_EQ(testing_support::lastMessage(),
              shell::currentNickname()
                  + u8(", não é permitido alterar a quantidade com impressora associada ao produto, cancele e lance novamente !!!"));
    // The balance is set to 3 and the next line takes 1, which gives the 2 shown as available in
    // the message. After the refusal the field keeps its old quantity.
    net(QStringLiteral("update estoque set saldo=3 where codigo='00124'"));
    ASSERT_TRUE(addLine("00124", 1, 35));
    EXPECT_FALSE(runs([] { db().VendaDetQTDESetText(QStringLiteral("5")); }));
    EXPECT_EQ(testing_support::lastMessage(), shell::currentNickname() + u8(", Solicitado [ 5 ] Disponível [ 2 ]"));
    EXPECT_EQ(db().VendaDet.textOf(QStringLiteral("QTDE")), QStringLiteral("1"));
    db().VendaDet.cancel();
}

TEST_F(RestaurantOrders, HeaderNeedsItsPeopleAndDrawsItsNumber)
{
    // The dataset is opened with its columns but no rows, so the headers can be appended without a
    // table's sale being shown.
    db().VendaX.open(QStringLiteral("select * from venda limit 0"));
    // The lambda leaves NUMERO empty on purpose: the number the screen is shown later can only
    // have been drawn by the module while posting.
    const auto newHeader = [](double people) {
        return runs([&] {
            db::Query& v = db().VendaX;
            v.append();
            v.fieldByName(QStringLiteral("EMPRESA")).setAsString(QStringLiteral("LOJA"));
            v.fieldByName(QStringLiteral("TIPO")).setAsString(QStringLiteral("1"));
            v.fieldByName(QStringLiteral("FRETE")).setAsFloat(people);
            v.post();
        });
    };
    EXPECT_FALSE(newHeader(0));
    EXPECT_EQ(testing_support::lastMessage(),
              shell::currentNickname() + u8(", preencha a quantidade de pessoas por Mesa, definido como obrigatório na configuração !!!"));
    // The refused header is still being edited; it is dropped so that the next append starts from
    // a fresh record.
    db().VendaX.cancel();
    ASSERT_TRUE(newHeader(4));
    EXPECT_TRUE(screen_.numero.startsWith(QStringLiteral("VN-"))) << screen_.numero.toStdString();
    // The suffix is the till number 01 set in SetUp.
    EXPECT_TRUE(screen_.numero.endsWith(QStringLiteral("/01"))) << "the till's code in place of the year";
    EXPECT_EQ(value(QStringLiteral("select numero from venda")), screen_.numero);
    // The option's name reads the other way round, but with it in the list a header with 0 people
    // is accepted.
    hub().ListaConfigRede << QStringLiteral("qtdepessoasobrigatorio");
    db().loadScreenSettings();
    EXPECT_TRUE(newHeader(0)) << "the option makes the count optional";
}

TEST_F(RestaurantOrders, TextsOfTheModel)
{
    EXPECT_EQ(restaurant::statusText(QStringLiteral("D")), QStringLiteral("Inativo"));
    EXPECT_EQ(restaurant::statusText(QStringLiteral("A")), QString()) << "a letter outside the states shows nothing";
    EXPECT_EQ(restaurant::tableKey(QStringLiteral("7")), QStringLiteral("007"));
    // The name is filled with blanks to 20 columns, 5 letters and 15 blanks here, and then come
    // price, quantity and total.
    EXPECT_EQ(restaurant::internal::poleLine(QStringLiteral("CHOPP"), 8, QStringLiteral("2"), 16),
              QStringLiteral("CHOPP") + QString(15, u' ') + QStringLiteral("R$ 8,00x2=16,00"));
}

// Walks one pizza of 8 slices through the work table. Each new row offers the slices still left, a
// row may not take more than those, and once none are left a further append asks whether to post
// the pizza.
TEST_F(RestaurantOrders, PizzaWorkTableCountsSlicesAndChecksFlavours)
{
    db::Query& p = db().Pizza;
    ASSERT_TRUE(p.open(QStringLiteral("select * from pizza")));
    // Code and slices go through the same text setters that typing uses, so their checks run; a
    // refusal in any of the steps makes the helper return false.
    const auto row = [&](const char* code, const char* slices) {
        return runs([&] {
            p.append();
            db().PizzaCODIGOSetText(QLatin1String(code));
            db().PizzaFATIASSetText(QLatin1String(slices));
            p.post();
        });
    };
    ASSERT_TRUE(runs([&] { p.append(); }));
    EXPECT_EQ(p.textOf(QStringLiteral("FATIAS")), QStringLiteral("8")) << "the first row offers every slice";
    p.cancel();
    ASSERT_TRUE(row("123", "4"));
    ASSERT_TRUE(runs([&] { p.append(); }));
    // 8 slices less the 4 of the first flavour leave 4 to offer.
    EXPECT_EQ(p.textOf(QStringLiteral("FATIAS")), QStringLiteral("4"));
    // The code is accepted and only the 6 slices are refused, since 4 are left. The row stays open
    // with its code and the 4 offered, which is why the plain post below can store it.
    EXPECT_FALSE(runs([&] {
        db().PizzaCODIGOSetText(QStringLiteral("124"));
        db().PizzaFATIASSetText(QStringLiteral("6"));
    }));
    EXPECT_EQ(testing_support::lastMessage(), shell::currentNickname() + u8(", Quantidade de Fatias está superior ao Total de Fatias Definida !!!"));
    EXPECT_EQ(p.textOf(QStringLiteral("FATIAS")), QStringLiteral("4"));
    ASSERT_TRUE(runs([&] { p.post(); }));
    EXPECT_EQ(testing_support::queryRows(hub().Tmp, QStringLiteral("select codigo from pizza order by recno")),
              (QStringList{QStringLiteral("00123"), QStringLiteral("00124")}))
        << "123 stores the registered 00123";
    EXPECT_EQ(screen_.pizzaValor, QStringLiteral("35,00")) << "without the option, the flavour typed last";

    // Both rows together now hold all 8 slices, so the next append asks its question. The answer
    // is queued beforehand; yes leads to PizzaSigaClick, and the append itself does not go
    // through.
    ui::MessageBoxScript::queue(QStringLiteral("SIM"));
    EXPECT_FALSE(runs([&] { p.append(); }));
    EXPECT_EQ(testing_support::lastMessage(), shell::currentNickname() + u8(", Gostaria de Efetivar agora ?"));
    EXPECT_EQ(screen_.postedPizza, 1);

    net(QStringLiteral("update estoque set subgrupo='BEBIDA' where codigo='00124'"));
    // With 16 slices to the pizza there are 8 free again. Otherwise the append would stop at the
    // full pizza and never reach the check of the subgroup.
    screen_.pizzaFatia = 16;
    EXPECT_FALSE(row("124", "1"));
    EXPECT_EQ(testing_support::lastMessage(),
              shell::currentNickname() + u8(", Sub-Grupo deste Produto diferente do Produto Principal impossível usar !!!"));
    p.cancel();
}

TEST_F(RestaurantOrders, DearestFlavourPricesThePizza)
{
    hub().ListaConfigRede << QStringLiteral("maiorvalorpizza");
    db().loadScreenSettings();
    net(QStringLiteral("update estoque set subgrupo='PIZZA'"));
    db::Query& p = db().Pizza;
    ASSERT_TRUE(p.open(QStringLiteral("select * from pizza")));
    // The dearer flavour, at 35, is typed first. If the last one typed still set the price, the
    // result would be 30,00.
    for (const char* code : {"00124", "00123"})
        ASSERT_TRUE(runs([&] {
            p.append();
            db().PizzaCODIGOSetText(QLatin1String(code));
            db().PizzaFATIASSetText(QStringLiteral("4"));
            p.post();
        }));
    EXPECT_EQ(screen_.pizzaValor, QStringLiteral("35,00"));
}

TEST_F(RestaurantOrders, FractionsAndTerminalSlices)
{
    // The quantity is shown as one over the nearest whole number when it comes close to such a
    // fraction: 1 / 0.34 = 2.94 gives 1/3 and 1 / 0.085 = 11.76 gives 1/12. 0.75 is near none and
    // stays a decimal.
    const std::pair<double, const char*> cases[] = {{0.5, "1/2"}, {0.34, "1/3"}, {0.085, "1/12"}, {0.09, "1/11"}, {0.75, "0,75"}, {0.25, "1/4"}};
    for (const auto& [q, text] : cases)
        EXPECT_EQ(restaurant::QuantidadeFracionada(q), QLatin1String(text)) << q;

    QString taken;
    db().LancarFatiasPizzaTerminal(QStringLiteral("03"), QStringLiteral("00123"), QStringLiteral("8"), QStringLiteral("6"), taken);
    EXPECT_EQ(taken, QStringLiteral("6"));
    // The 6 slices already taken and these 3 make 9, over the 8 of the pizza. The sum is still
    // handed back in taken, but no row is written, as the count below shows.
    db().LancarFatiasPizzaTerminal(QStringLiteral("03"), QStringLiteral("00124"), QStringLiteral("8"), QStringLiteral("3"), taken);
    EXPECT_EQ(taken, QStringLiteral("9")) << "refused: the pizza has 8";
    EXPECT_EQ(testing_support::queryRows(hub().Tmp, QStringLiteral("select count(*) from pizzaterm")).value(0), QStringLiteral("1"));
    // Slices are counted for each terminal: this one gets 2 although terminal 03 already holds 6.
    db().LancarFatiasPizzaTerminal(QStringLiteral("0'3"), QStringLiteral("1'2"), QStringLiteral("8"), QStringLiteral("2"), taken);
    EXPECT_EQ(taken, QStringLiteral("2")) << "quotes are values";
    // Only the rows of the named terminal go; the other terminal's pizza stays.
    db().ApagarFatiasPizzaTerminal(QStringLiteral("03"));
    EXPECT_EQ(testing_support::queryRows(hub().Tmp, QStringLiteral("select terminal from pizzaterm")), QStringList{QStringLiteral("0'3")});
}

// ------------------------------------------------------------------ terminals and handhelds

TEST_F(RestaurantOrders, TerminalsOpenTheTablesSaleAndPostTheirItems)
{
    QString numero;
    // The table is given as 7 and found as 007, the three-digit key the tables are stored under.
    db().CriaVendaPocket(QStringLiteral("ANA"), QStringLiteral("7"), QStringLiteral("CLI"), QStringLiteral("LOJA"), numero);
    EXPECT_FALSE(numero.isEmpty());
    EXPECT_EQ(value(QStringLiteral("select concat(numerovenda,'|',situacao,'|',garcom) from mesas where mesa='007'")),
              numero + QStringLiteral("|F|ANA"));
    EXPECT_EQ(value(QStringLiteral("select placa from venda where numero='%1'").arg(numero)), QStringLiteral("Mesa 007"));

    // Quantities that are no number above 0 post one unit; a maker's code posts the product's own.
    for (const char* q : {"0", "", "abc"})
        db().LancarVendaTerminal(QStringLiteral("ANA"), QStringLiteral("007"), QStringLiteral("00123"), QLatin1String(q), {}, {}, 0);
    EXPECT_EQ(value(u"select count(*) from vendadet where qtde=1"_s), QStringLiteral("3"));
    // Three lines of one unit each take the stock from 10 to 7, so the replaced quantity is also
    // the one that moves the stock.
    EXPECT_EQ(saldo("00123"), 7);
    db().LancarVendaTerminal(QStringLiteral("ANA"), QStringLiteral("007"), QStringLiteral("F00124"), QStringLiteral("1"),
                             QStringLiteral("sem 'sal'"), {}, 12.5);
    EXPECT_EQ(stored(QStringLiteral("concat(codigo,'|',detalhada)")), QStringLiteral("00124|PIZZA PORTUGUESA DETALHADA { sem 'sal' }"))
        << "the maker's code posts the product's own";
    EXPECT_DOUBLE_EQ(number(u"select precovenda from vendadet order by recno desc"_s), 35) << "without the option the price sent is ignored";
    EXPECT_DOUBLE_EQ(number(u"select total from venda where numero='"_s + numero + u"'"_s), 3 * 30 + 35);

    hub().ListaConfigRede << QStringLiteral("maiorvalorpizza");
    db().loadScreenSettings();
    // With the option on, the price sent by the terminal is used, as for a pizza priced by its
    // flavours; a price of 0 in the next call falls back to the product's 35.
    db().LancarVendaTerminal(QStringLiteral("ANA"), QStringLiteral("007"), QStringLiteral("00124"), QStringLiteral("1"), {}, {}, 12.5);
    EXPECT_DOUBLE_EQ(number(u"select precovenda from vendadet order by recno desc"_s), 12.5);
    db().LancarVendaTerminal(QStringLiteral("ANA"), QStringLiteral("007"), QStringLiteral("00124"), QStringLiteral("1"), {}, {}, 0);
    EXPECT_DOUBLE_EQ(number(u"select precovenda from vendadet order by recno desc"_s), 35);

    // A delivery order's line moves no stock and no total.
    const double before = saldo("00123");
    // A delivery order's number stands in the table's place, and the line is stored under that
    // number as it is.
    db().LancarVendaTerminal(QStringLiteral("ANA"), QStringLiteral("PD-00000001/26"), QStringLiteral("00123"), QStringLiteral("2"), {}, {}, 0);
    EXPECT_EQ(stored(QStringLiteral("numero")), QStringLiteral("PD-00000001/26"));
    EXPECT_EQ(saldo("00123"), before);

    // A code that is no product's, on a free table: refused before the table is claimed.
    const QString sales = value(u"select count(*) from venda"_s);
    // The refusal is reported by the return value 1. The checks that follow show that neither the
    // table nor the count of sales changed.
    EXPECT_EQ(db().LancarVendaTerminal(QStringLiteral("ANA"), QStringLiteral("005"), QStringLiteral("99999"), QStringLiteral("1"), {}, {}, 0),
              1);
    // The comparison works because table 005 starts with an empty number; a null would turn the
    // whole concat into null.
    EXPECT_EQ(value(u"select concat(situacao,'|',numerovenda) from mesas where mesa='005'"_s), u"L|"_s);
    EXPECT_EQ(value(u"select count(*) from venda"_s), sales);

    // ICMS less its reduction.
    net(QStringLiteral("insert into tributo (codigo,icms,reducao) values ('T18',18,33.33)"));
    db().LancarVendaTerminal(QStringLiteral("ANA"), QStringLiteral("007"), QStringLiteral("00123"), QStringLiteral("1"), {}, {}, 0);
    // 18 x (1 - 33.33 / 100) = 12.0006. The rate is found through the product's tax code T18,
    // whose row was inserted just above.
    EXPECT_NEAR(number(u"select icms from vendadet order by recno desc"_s), 12.0006, 1e-9);
}

TEST_F(RestaurantOrders, YesterdaysEmptySaleIsReused)
{
    // The other company's sale has the lower number and today's date, so it would be the first
    // choice if the company were not compared.
    net(QStringLiteral("insert into venda (numero,empresa,tipo,placa,data) values ('VN-00000008/01','OUTRA','1','',curdate()),"
                       "('VN-00000009/01','LOJA','1',null,curdate() - interval 1 day)"));
    net(QStringLiteral("insert into vendadet (numero,empresa,data,codigo,total) values ('VN-00000009/01','LOJA',curdate(),'X',1)"));
    QString numero;
    db().CriaVendaPocket(QStringLiteral("ANA"), QStringLiteral("5"), {}, QStringLiteral("LOJA"), numero);
    EXPECT_EQ(numero, QStringLiteral("VN-00000009/01")) << "its lines are of another date; another company's sale is not taken";
    // Taking the sale over writes the table into its plate and moves its date to today, so it no
    // longer looks idle.
    EXPECT_EQ(value(QStringLiteral("select concat(placa,'|',data=curdate()) from venda where numero='VN-00000009/01'")),
              QStringLiteral("Mesa 005|1"));
}

// Idle empty sales with an empty plate or none are taken over in the order
// they were written, one for each free table.
TEST_F(RestaurantOrders, IdleSalesOfEitherPlateAreTakenInTheirOrder)
{
    // The older sale has a null plate and the newer an empty one. A search that met only one of
    // the two forms would hand out the wrong sale or draw a new number.
    net(QStringLiteral("insert into venda (numero,empresa,tipo,placa,data) values ('VN-00000011/01','LOJA','1',null,curdate()),"
                       "('VN-00000012/01','LOJA','1','',curdate())"));
    QString first, second;
    db().CriaVendaPocket(QStringLiteral("ANA"), QStringLiteral("5"), {}, QStringLiteral("LOJA"), first);
    db().CriaVendaPocket(QStringLiteral("ANA"), QStringLiteral("7"), {}, QStringLiteral("LOJA"), second);
    EXPECT_EQ(first + u'|' + second, QStringLiteral("VN-00000011/01|VN-00000012/01"));
}

// An idle sale taken over with the people typed goes back to the idle ones
// without them when another terminal claims the table first.
TEST_F(RestaurantOrders, AnIdleSaleLostWithItsTableKeepsNoPeople)
{
    net(QStringLiteral("insert into venda (numero,empresa,tipo,placa,data) values ('VN-00000011/01','LOJA','1','',curdate())"));
    int steps = 0;
    db::setStepHook([&](const char* step) {
        // The first pass of this step comes before the idle sale is taken over, the second between
        // the take-over and the claim. The other terminal's own passes raise the counter past 2,
        // so it is not called again from within itself.
        if (QLatin1String(step) == QLatin1String("restaurante.mesa") && ++steps == 2)
            db().LancarVendaTerminal(QStringLiteral("BIA"), QStringLiteral("005"), QStringLiteral("00124"), QStringLiteral("1"), {}, {}, 0);
    });
    // The last argument is the 4 people typed, which are written into the idle sale when it is
    // taken over.
    const QString numero =
        db().saleOfTable(QStringLiteral("005"), QStringLiteral("LOJA"), QStringLiteral("ANA"), {}, false, true, false, nullptr, 4);
    db::setStepHook({});
    ASSERT_GE(steps, 2) << "the other terminal never came between the take-over and the claim";
    // The loser returns the sale that now holds the table, not the idle one it had prepared.
    EXPECT_EQ(numero, value(QStringLiteral("select numerovenda from mesas where mesa='005'")));
    EXPECT_EQ(value(QStringLiteral("select concat(placa,'|',round(coalesce(frete,0))) from venda where numero='VN-00000011/01'")),
              QStringLiteral("|0"));
}

// A table holding a number gets that sale's header when it has none, once;
// a table another terminal claims while this one stands before its read
// gives the other's sale, and no number is drawn for it.
TEST_F(RestaurantOrders, ATakenTableGivesItsOwnSale)
{
    // The table is taken but its sale has no row in venda, so the first call has to write the
    // header under the number already there.
    net(QStringLiteral("update mesas set numerovenda='VN-00000077/01',situacao='F' where mesa='007'"));
    QString numero;
    // The second round must find the header written by the first; a count of 1 below proves that
    // it was not written twice.
    for (int i = 0; i < 2; ++i)
        db().CriaVendaPocket(QStringLiteral("ANA"), QStringLiteral("7"), {}, QStringLiteral("LOJA"), numero);
    EXPECT_EQ(numero, QStringLiteral("VN-00000077/01"));
    EXPECT_EQ(value(QStringLiteral("select concat(count(*),'|',min(placa)) from venda where numero='VN-00000077/01'")),
              QStringLiteral("1|Mesa 007"));

    const QString sales = value(u"select count(*) from venda"_s);
    ASSERT_TRUE(withOtherTerminalAtTheClaim(
        [&] { db().CriaVendaPocket(QStringLiteral("ANA"), QStringLiteral("5"), {}, QStringLiteral("LOJA"), numero); }));
    EXPECT_EQ(numero, value(QStringLiteral("select numerovenda from mesas where mesa='005'")));
    EXPECT_EQ(value(u"select count(*) from venda"_s).toInt(), sales.toInt() + 1) << "only the other terminal's header";
}

// A free table's sale is one commit: its number is drawn inside the
// transaction that writes the header and claims the table, so that a claim
// refused leaves the counter where it was.
TEST_F(RestaurantOrders, AFreeTableOpensInOneCommitThatDrawsItsNumber)
{
    QString numero;
    {
        testing_support::StatementLog log;
        db().CriaVendaPocket(QStringLiteral("ANA"), QStringLiteral("7"), {}, QStringLiteral("LOJA"), numero);
        const QStringList& sent = log.statements;
        // Position of the first statement holding the text, in any case, or -1 when none does. The
        // order of the steps is checked by comparing these positions.
        const auto at = [&](const QString& start) {
            for (qsizetype i = 0; i < sent.size(); ++i)
                if (sent.at(i).startsWith(start, Qt::CaseInsensitive) || sent.at(i).contains(start, Qt::CaseInsensitive))
                    return i;
            return qsizetype(-1);
        };
        // The pattern is anchored at both ends, so only a bare commit is counted and not a
        // statement that merely contains the word.
        EXPECT_EQ(sent.filter(QRegularExpression(QStringLiteral("^commit$"), QRegularExpression::CaseInsensitiveOption)).size(), 1)
            << qPrintable(sent.join(u'\n'));
        EXPECT_LT(at(QStringLiteral("start transaction")), at(QStringLiteral("update contador")));
        EXPECT_LT(at(QStringLiteral("update contador")), at(QStringLiteral("commit")));
    }
    EXPECT_FALSE(numero.isEmpty());
    EXPECT_EQ(value(QStringLiteral("select numerovenda from mesas where mesa='007'")), numero);
    EXPECT_EQ(value(QStringLiteral("select placa from venda where numero='%1'").arg(numero)), QStringLiteral("Mesa 007"));
}

// Both terminals saw the table free, but only one claim can win. The loser must move its item to
// the winner's sale, or one table would have lines under two numbers.
TEST_F(RestaurantOrders, TwoTerminalsOnOneFreeTableEndOnOneSale)
{
    // The other terminal posts its first item while this one stands before its claim.
    ASSERT_TRUE(withOtherTerminalAtTheClaim([&] {
        db().LancarVendaTerminal(QStringLiteral("ANA"), QStringLiteral("005"), QStringLiteral("00123"), QStringLiteral("1"), {}, {}, 0);
    }));
    const QString table = value(QStringLiteral("select numerovenda from mesas where mesa='005'"));
    EXPECT_EQ(value(QStringLiteral("select count(distinct numero) from vendadet")), QStringLiteral("1"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from vendadet where numero='%1'").arg(table)), QStringLiteral("2"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from venda where placa='' and tipo='1'")), QStringLiteral("1"))
        << "the loser's header is left as a reusable empty sale";
    // One pizza from each terminal: 30 + 35 = 65.
    EXPECT_DOUBLE_EQ(number(u"select total from venda where numero='"_s + table + u"'"_s), 65);
}

TEST_F(RestaurantOrders, QuotesFromATerminalAreValues)
{
    // The doubled quotes are SQL escapes: the stored table is 0'5 and the stored product 12'3, the
    // very texts the terminal sends below.
    net(QStringLiteral("insert into mesas (mesa,situacao,numerovenda,empresa) values ('0''5','L','','')"));
    net(QStringLiteral("insert into estoque (codigo,descricao,detalhada,empresa,precovenda,saldo) values ('12''3','X','X','LOJA',2,5)"));
    db().LancarVendaTerminal(QStringLiteral("ANA"), QStringLiteral("0'5"), QStringLiteral("12'3"), QStringLiteral("1"),
                             QStringLiteral("sem 'sal'"), {}, 0);
    EXPECT_EQ(stored(QStringLiteral("concat(codigo,'|',detalhada)")), QStringLiteral("12'3|X { sem 'sal' }"));
    EXPECT_EQ(value(QStringLiteral("select placa from venda")), QStringLiteral("Mesa 0'5"));
    // The balance going from 5 to 4 shows that the stock update, too, found the product by its
    // quoted code.
    EXPECT_EQ(number(u"select saldo from estoque where codigo='12''3'"_s), 4);
}

} // namespace
