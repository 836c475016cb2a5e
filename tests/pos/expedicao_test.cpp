// The dispatch counter driven by keys as the clerk does: a paid sale taken
// from the till's list, its goods checked against what is due.
#include "counter_fixture.h"
#include "pos/capture/capturar.h"
#include "pos/dispatch/expedicaobalcao.h"
#include "shell/hub/auditlog.h"
#include "waitfor.h"
#include <QTableView>
#include <QTimer>

using namespace pos_testing;
using pos::internal::TCapturar;

namespace {

// Drives the dispatch counter with simulated clicks and keys and then reads the tables back with
// SQL. A test inserts paid sales, opens the counter as EXPEDICAO, takes a sale through the capture
// window and types quantities and codes into the entry field. The capture helpers put their work
// on a zero timer before clicking, so it runs even if the click does not return until the window
// closes. The tests share the database, the message script and the dispatch state, so set-up
// empties the dispatch tables and resets that state, and messages are cleared just before the
// action whose text is compared.
class Dispatch : public CounterTest {
protected:
    static void SetUpTestSuite()
    {
        CounterTest::SetUpTestSuite();
        for (const char* t : {"estoque", "vendedor", "vendadet", "seriecp"})
            ensure(QString::fromLatin1(t), false);
    }
    void SetUp() override
    {
        CounterTest::SetUp();
        for (const char* t : {"estoque", "vendedor", "vendadet", "serie", "seriecp"})
            exec(QStringLiteral("delete from ") + QLatin1String(t));
        // Till 03 matches the /03 ending of the sales the tests insert, so a bare 5 typed in the
        // capture window can stand for VN-00000005/03.
        exec(QStringLiteral("update configgrl set numerocaixa='03'"));
        h().setSetting(QStringLiteral("Decimais"), QStringLiteral("2"));
        h().ListaConfigLocal = {QStringLiteral("expedicaovervendascapturar")};
        // The dispatch state lives outside the counter window, so a new window alone would not
        // reset it; assigning a default value keeps one test's sale from reaching the next.
        pos::internal::dispatchState() = {};
    }
    // A paid sale whose Placa holds its own number, with lines (code, due).
    static void sale(const QString& number, const QString& customer,
                     const std::vector<std::pair<QString, double>>& lines)
    {
        // Placa equal to the sale's own number marks it as not yet dispatched; taking it replaces
        // that value with the number of the EX- document. The header's total is a fixed 50
        // whatever lines are passed, so don't compare it with them.
        exec(QStringLiteral("insert into venda (Numero,Empresa,Cliente,Vendedor,Total,Tipo,Placa,Data) values "
                            "(%1,'LOJA',%2,'PEDRO',50,'1',%1,curdate())")
                 .arg(db::quote(number), db::quote(customer)));
        // The price is fixed at 10, so 3 due gives a line total of 30. The manufacturer code is
        // the product code with F- before it, which lets a test find product A by typing F-A.
        for (const auto& [code, due] : lines)
            exec(QStringLiteral("insert into vendadet (Numero,Empresa,Codigo,Descricao,CodigoFornecedor,Qtde,PrecoVenda,"
                                "Total,Tipo) values (%1,'LOJA',%2,%3,%4,%5,10,%6,'1')")
                     .arg(db::quote(number), db::quote(code), db::quote(QStringLiteral("PRODUTO ") + code),
                          db::quote(QStringLiteral("F-") + code), QString::number(due), QString::number(due * 10)));
    }
    static void take(TBalcao* b, const QString& typed, const QStringList& answers = {QStringLiteral("SIM")})
    {
        bool driven = false;
        QTimer::singleShot(0, [&] {
            // Inside this lambda the local w hides the fixture's w<...>() lookup, so the window's
            // fields are reached through its members instead.
            TCapturar* w = nullptr;
            (void)testing_support::waitFor([&] { return (w = b->findChild<TCapturar*>()) && w->isVisible(); }, 5000);
            if (w) {
                testing_support::keepPicture(w, QStringLiteral("capturar_caixa.png"));
                // The answers go into the script before the number is typed, because the questions
                // come up while the Return key is still being handled.
                for (const QString& a : answers)
                    ui::MessageBoxScript::queue(a);
                QTest::keyClicks(w->CaixaNumero, typed);
                QTest::keyClick(w->CaixaNumero, Qt::Key_Return);
                // The window is looked up again before it is used: once closed it may be gone, and
                // comparing the pointers avoids touching a deleted object. If it stayed open it is
                // rejected, so the click that opened it can return.
                if (b->findChild<TCapturar*>() == w && w->isVisible()) {
                    ADD_FAILURE() << "the capture window stayed open";
                    w->reject();
                }
            }
            driven = true;
        });
        QTest::mouseClick(w<QPushButton>(b, "CapturarCaixa"), Qt::LeftButton);
        (void)testing_support::waitFor([&] { return driven; }, 5000);
        // An ASSERT in a helper returns from the helper only; the calling test goes on and shows
        // the damage in its own checks.
        ASSERT_TRUE(driven);
    }
    // The capture window driven by `act`, closed when it stays open.
    static void inWindow(TBalcao* b, const std::function<void(TCapturar*)>& act)
    {
        bool driven = false;
        QTimer::singleShot(0, [&] {
            TCapturar* w = nullptr;
            (void)testing_support::waitFor([&] { return (w = b->findChild<TCapturar*>()) && w->isVisible(); }, 5000);
            if (w) {
                act(w);
                // Unlike take(), a window that stays open is no failure here, because a refused
                // number may leave it up; it is just closed.
                if (b->findChild<TCapturar*>() == w && w->isVisible())
                    w->reject();
            }
            driven = true;
        });
        QTest::mouseClick(w<QPushButton>(b, "CapturarCaixa"), Qt::LeftButton);
        (void)testing_support::waitFor([&] { return driven; }, 5000);
        ASSERT_TRUE(driven);
    }
    // The clerk types into an emptied field (a refused quantity stays in it).
    static void type(TBalcao* b, const QString& text)
    {
        w<QLineEdit>(b, "DEntrada")->clear();
        QTest::keyClicks(w<QLineEdit>(b, "DEntrada"), text);
        QTest::keyClick(w<QLineEdit>(b, "DEntrada"), Qt::Key_Return);
    }
    // Each line reads code|due|delivered|checked|type in the order of entry: A|3|0|N|E is three
    // due and none delivered. Adding 0 in the SQL turns the stored decimals into plain numbers, so
    // the text does not depend on the column's scale.
    static QStringList lines()
    {
        db::Query q(&h().ZivaraLocal);
        QStringList list;
        if (q.open(QStringLiteral("select Codigo,Qtde+0,Altura+0,Checado,Tipo from itbalcao order by recno")))
            for (q.first(); !q.eof(); q.next())
                list << QStringList{q.field(0).asString(), q.field(1).asString(), q.field(2).asString(),
                                    q.field(3).asString(), q.field(4).asString()}
                            .join(u'|');
        return list;
    }
    // With no message shown this gives an empty string, so a step that expects silence can be
    // compared in the same way as one that expects a text.
    static QString lastText()
    {
        return ui::MessageBoxScript::shown().empty() ? QString() : ui::MessageBoxScript::shown().back().text;
    }
};

TEST_F(Dispatch, ATakenSaleGetsItsDispatchDocumentAndItsGoodsAreCheckedAgainstWhatIsDue)
{
    // Product A is due on two separate lines, 3 and 2, to show which of them a delivery is booked
    // on; B is left alone and must stay unchanged.
    sale(QStringLiteral("VN-00000005/03"), QStringLiteral("JOAO"),
         {{QStringLiteral("A"), 3}, {QStringLiteral("A"), 2}, {QStringLiteral("B"), 1}});
    TBalcao* b = open(QStringLiteral("EXPEDICAO"));
    ASSERT_NE(b, nullptr);
    take(b, QStringLiteral("5"));
    const QString ex = value(QStringLiteral("select Numero from venda where Tipo='E'"));
    EXPECT_TRUE(ex.startsWith(QStringLiteral("EX-"))) << qPrintable(ex);
    // The two documents point at each other.
    EXPECT_EQ(value(QStringLiteral("select Placa from venda where Tipo='E'")), QStringLiteral("VN-00000005/03"));
    EXPECT_EQ(value(QStringLiteral("select Placa from venda where Numero='VN-00000005/03'")), ex);
    EXPECT_EQ(value(QStringLiteral("select count(*) from vendadet where Tipo='E' and Numero=") + db::quote(ex)),
              QStringLiteral("3"));
    EXPECT_EQ(lines(), (QStringList{QStringLiteral("A|3|0|N|E"), QStringLiteral("A|2|0|N|E"),
                                    QStringLiteral("B|1|0|N|E")}));
    EXPECT_EQ(w<QLabel>(b, "NomeCliente")->text(), QStringLiteral(" JOAO"));
    EXPECT_TRUE(w<QPushButton>(b, "Check")->isVisible());
    testing_support::keepPicture(b, QStringLiteral("expedicao.png"));

    // A typed *n sets the quantity for the code that follows. 4 of A is refused although 3+2 are
    // due, since the check is made against a line and not their sum. Then 3 fill the first line, 2
    // fill the second, and a further A finds nothing open. The steps depend on each other, so
    // their order matters.
    const struct {
        const char* typed;
        const char* message;  // empty: none
    } steps[] = {
        {"*0", "ANA, Informe a Quantidade a multiplicar depois do asterisco: digite *3 e Enter, e então o código do produto !!!"},
        {"*4", ""},
        {"A", "ANA, A quantidade de Entrega está maior que a Devida !!!"},
        {"*3", ""},
        {"a", ""},     // the first line filled
        {"*2", ""},
        {"F-A", ""},   // by the manufacturer code: the second line, the first has nothing open
        {"A", "ANA, Este Produto Teve sua quantidade Expedida !!!"},
        {"ZZZ", "ANA, Código do produto não Encontrado."},
    };
    // The messages are cleared before each step, so an old text cannot pass for the answer to a
    // silent one.
    for (const auto& s : steps) {
        ui::MessageBoxScript::clear();
        type(b, QString::fromUtf8(s.typed));
        EXPECT_EQ(lastText(), QString::fromUtf8(s.message)) << s.typed;
    }
    EXPECT_EQ(lines(), (QStringList{QStringLiteral("A|3|3|OK|E"), QStringLiteral("A|2|2|OK|E"),
                                    QStringLiteral("B|1|0|N|E")}));
}

TEST_F(Dispatch, TakingAnotherSaleWithNothingDeliveredWithdrawsTheFirst)
{
    sale(QStringLiteral("VN-00000005/03"), QStringLiteral("JOAO"), {{QStringLiteral("A"), 3}});
    sale(QStringLiteral("VN-00000006/03"), QStringLiteral("MARIA"), {{QStringLiteral("B"), 1}});
    TBalcao* b = open(QStringLiteral("EXPEDICAO"));
    ASSERT_NE(b, nullptr);
    take(b, QStringLiteral("5"));
    ASSERT_EQ(value(QStringLiteral("select count(*) from venda where Tipo='E'")), QStringLiteral("1"));

    // The sale's own number, the question answered, then the withdrawal's.
    take(b, QStringLiteral("6"), {QStringLiteral("SIM"), QStringLiteral("SIM")});
    // Withdrawing puts the first sale's own number back into Placa, the same state as before it
    // was taken, so it is open to dispatch again.
    EXPECT_EQ(value(QStringLiteral("select Placa from venda where Numero='VN-00000005/03'")),
              QStringLiteral("VN-00000005/03"));
    EXPECT_EQ(rows(QStringLiteral("select Placa from venda where Tipo='E'")), QStringList{QStringLiteral("VN-00000006/03")});
    // One line is left, that of B: the withdrawn document's line for A went together with its
    // header.
    EXPECT_EQ(value(QStringLiteral("select count(*) from vendadet where Tipo='E'")), QStringLiteral("1"));
    EXPECT_EQ(lines(), QStringList{QStringLiteral("B|1|0|N|E")});
    EXPECT_EQ(w<QLabel>(b, "NomeCliente")->text(), QStringLiteral(" MARIA"));
    // The audit rows are joined and searched for the text, so the check does not depend on their
    // order or on how many were written.
    EXPECT_TRUE(rows(QStringLiteral("select Detalhe from ") + h().auditLog().auditTableName() + QStringLiteral(" where Operacao=")
                     + db::quote(u8("Expedição")))
                    .join(u'|')
                    .contains(u8("Desistência de Expedição da Nota de Venda VN-00000005/03")));
}

TEST_F(Dispatch, OnlyTheGoodsOfAStandingSaleAreHandedOver)
{
    // Goods handed back in an exchange and a line struck on the printer
    // moved nothing: the clerk is never told to hand them over.
    sale(QStringLiteral("VN-00000005/03"), QStringLiteral("JOAO"), {{QStringLiteral("A"), 3}, {QStringLiteral("B"), 1}});
    // These rows hang on the same sale number with the types X and R beside the sold lines of type
    // 1, so a copy made by number alone would wrongly carry them into the dispatch.
    exec(QStringLiteral("insert into vendadet (Numero,Empresa,Codigo,Descricao,Qtde,PrecoVenda,Total,Tipo) values "
                        "('VN-00000005/03','LOJA','X','TROCADO',1,10,10,'X'),"
                        "('VN-00000005/03','LOJA','R','EXCLUIDO',2,10,20,'R')"));
    // A sale cancelled at the document screen keeps its old number in Placa.
    exec(QStringLiteral("insert into venda (Numero,Empresa,Cliente,Total,Tipo,Placa,Data) values "
                        "('CV-00000001/03','LOJA','MARIA',50,'C','VN-00000006/03',curdate())"));
    exec(QStringLiteral("insert into vendadet (Numero,Empresa,Codigo,Descricao,Qtde,PrecoVenda,Total,Tipo) values "
                        "('CV-00000001/03','LOJA','C','CANCELADO',1,50,50,'C')"));
    TBalcao* b = open(QStringLiteral("EXPEDICAO"));
    ASSERT_NE(b, nullptr);

    ui::MessageBoxScript::clear();
    inWindow(b, [](TCapturar* w) {
        ui::MessageBoxScript::queue(QStringLiteral("SIM"));
        QTest::keyClicks(w->CaixaNumero, QStringLiteral("6"));
        QTest::keyClick(w->CaixaNumero, Qt::Key_Return);
    });
    // The number is completed to VN-00000006/03, which the cancelled document still holds in
    // Placa, yet the search must not accept that document. The checks below show that it was
    // neither dispatched nor altered.
    EXPECT_EQ(lastText(), u8("ANA, Número: VN-00000006/03 não foi Encontrado !!!"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from venda where Tipo='E'")), QStringLiteral("0"));
    EXPECT_EQ(value(QStringLiteral("select Placa from venda where Numero='CV-00000001/03'")), QStringLiteral("VN-00000006/03"));
    EXPECT_TRUE(lines().isEmpty());

    take(b, QStringLiteral("5"));
    EXPECT_EQ(lines(), (QStringList{QStringLiteral("A|3|0|N|E"), QStringLiteral("B|1|0|N|E")}));
    EXPECT_EQ(rows(QStringLiteral("select Codigo from vendadet where Tipo='E' order by recno")),
              (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
}

TEST_F(Dispatch, ASaleAnotherStationTookFromTheListIsNotDispatchedTwice)
{
    sale(QStringLiteral("VN-00000005/03"), QStringLiteral("JOAO"), {{QStringLiteral("A"), 3}});
    TBalcao* b = open(QStringLiteral("EXPEDICAO"));
    ASSERT_NE(b, nullptr);
    ui::MessageBoxScript::clear();
    // Writing the rival dispatch inside the callback puts it between the moment the list was read
    // and the moment the sale is taken, so the list still offers a sale that is no longer free.
    inWindow(b, [](TCapturar* w) {
        // The list is on the screen when the other station writes its dispatch.
        exec(QStringLiteral("insert into venda (Numero,Empresa,Cliente,Total,Tipo,Placa,Data) values "
                            "('EX-00000001/07','LOJA','JOAO',50,'E','VN-00000005/03',curdate())"));
        exec(QStringLiteral("update venda set Placa='EX-00000001/07' where Numero='VN-00000005/03'"));
        QTest::mouseClick(w->CapturarCaixaSiga, Qt::LeftButton);
    });
    EXPECT_EQ(lastText(), u8("ANA, a Venda [VN-00000005/03] já está em Expedição em outra estação e não foi capturada !!!"));
    EXPECT_EQ(rows(QStringLiteral("select Numero from venda where Tipo='E'")), QStringList{QStringLiteral("EX-00000001/07")});
    // The link must still name the other station's document; overwriting it would leave that
    // dispatch without its sale. No dispatch lines are expected below, as the rival was inserted
    // as a header only.
    EXPECT_EQ(value(QStringLiteral("select Placa from venda where Numero='VN-00000005/03'")), QStringLiteral("EX-00000001/07"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from vendadet where Tipo='E'")), QStringLiteral("0"));
    EXPECT_TRUE(lines().isEmpty());
}

} // namespace
