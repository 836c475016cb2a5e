// Items entered at the counter as the cashier types them: the entry line,
// the checks of the product, the printer and the stock, the posting that
// prints each item on the fiscal coupon, the totals, the payment slots and
// the edits of the sale grid.
#include "counter_fixture.h"
#include "pos/payment/pagamento.h"
#include "platform/ui/quietabort.h"
#include "shell/hub/clock.h"
#include "counterwidgets.h"
#include "statementlog.h"
#include <QClipboard>
#include <QDialog>
#include <functional>
#include <QTimer>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

using namespace pos_testing;
using namespace testing_support;

namespace {

class ItemEntry : public CounterTest {
protected:
    static void SetUpTestSuite()
    {
        CounterTest::SetUpTestSuite();
        for (const char* t : {"estoque", "kit", "vendedor", "dolar", "unidade", "impfiscal"})
            ensure(QString::fromLatin1(t), false);
    }
    void SetUp() override
    {
        CounterTest::SetUp();
        for (const char* t : {"estoque", "kit", "vendedor", "dolar", "serie", "cliente", "impfiscal"})
            exec(QStringLiteral("delete from ") + QLatin1String(t));
        exec(QStringLiteral("update configgrl set caixacliente='CONSUMIDOR', caixavendedor='PEDRO', "
                            "balcaocliente='CONSUMIDOR', balcaovendedor='PEDRO', CodigoFilizola='', CodigoToledo=''"));
        exec(QStringLiteral("insert into vendedor (Empresa,Nome,PERCENTUAL) values ('LOJA','PEDRO',0)"));
        h().ListaConfigRede = {QStringLiteral("converterdolar")};
        h().setSetting(QStringLiteral("Decimais"), QStringLiteral("2"));
        h().setSetting(QStringLiteral("UnidadeInteira"), QString());
    }
    void TearDown() override
    {
        CounterTest::TearDown();
        h().ListaConfigRede.clear();
    }
    static void product(const QString& code, const QString& description, double price, double balance = 100,
                        const QString& tax = QStringLiteral("00"))
    {
        exec(QStringLiteral("insert into estoque (Codigo,Empresa,Descricao,Unidade,PrecoVenda,Saldo,TipoProduto,Ativo,"
                            "Tributaria,CodigoFornecedor) values (%1,'LOJA',%2,'UN',%3,%4,'Produto','S',%5,'')")
                 .arg(db::quote(code), db::quote(description), QString::number(price), QString::number(balance),
                      db::quote(tax)));
    }
    // A cashier with the simulated printer, its serial stored.
    TBalcao* cashierWithPrinter()
    {
        const QString model = QStringLiteral("Bematech - MP2100 TH FI");
        const QString serial = QStringLiteral("BE0123456789012345678901").left(ecf::modelInfo(model).serialWidth);
        ecf::simulator().reset(serial, model);
        h().setSetting(QStringLiteral("ImpressoraFiscal"), model);
        h().setSetting(QStringLiteral("identificacaofiscal"), serial);
        exec(QStringLiteral("update configgrl set identificacaofiscal=") + db::quote(serial));
        exec(QStringLiteral("update tributo set codigofiscal='01'"));
        EXPECT_TRUE(shell::Screens::openIfPublished(h(), QStringLiteral("TGrRotinaFiscal.AtivaImpressoraFiscal")));
        ui::MessageBoxScript::queue(QStringLiteral("NAO"));  // the opening amount
        TBalcao* b = open(QStringLiteral("CAIXA"));
        ui::MessageBoxScript::clear();
        return b;
    }
    TBalcao* cashier()
    {
        ui::MessageBoxScript::queue(QStringLiteral("NAO"));
        TBalcao* b = open(QStringLiteral("CAIXA"));
        ui::MessageBoxScript::clear();
        return b;
    }
    static void type(TBalcao* b, const QString& text)
    {
        QTest::keyClicks(w<QLineEdit>(*b, "DEntrada"), text);
        QTest::keyClick(w<QLineEdit>(*b, "DEntrada"), Qt::Key_Return);
    }
    // A cashier whose sale holds one piece (P1 at 4,00, of a balance of 3).
    TBalcao* cashierSellingAPiece()
    {
        product(QStringLiteral("P1"), QStringLiteral("PECA"), 4, 3);
        TBalcao* b = cashier();
        if (!b)
            return nullptr;
        type(b, QStringLiteral("P1"));
        EXPECT_EQ(items(), QStringList{QStringLiteral("P1|1|4|N")});
        return b;
    }
    static QStringList items()
    {
        return rows(QStringLiteral("select codigo, qtde+0, total+0, imprimiu from itbalcao order by recno"));
    }
    // A cell of the grid typed into, as the grid's editor commits it.
    static void editCell(TBalcao* b, int row, const QString& field, const QString& text)
    {
        ui::runGuarded([&] { b->editCell(row, field, text); });
    }
    static QString journal() { return QString::fromUtf8(readFileBytes(ecf::simulator().journalPath())); }
    QString marker() const { return hub->folder().file(QStringLiteral("txt/cupom.txt")); }
};

TEST_F(ItemEntry, MultiplierCodesAndRefusalsAtTheEntryLine)
{
    product(QStringLiteral("00123"), QStringLiteral("PARAFUSO"), 2);
    product(QStringLiteral("00200"), QStringLiteral("PORCA"), 1, 2);
    // A product with serials in stock sells by its serial code alone; one
    // whose serials are another company's sells by its own code.
    product(QStringLiteral("00300"), QStringLiteral("CELULAR"), 500);
    product(QStringLiteral("00400"), QStringLiteral("RADIO"), 80);
    exec(QStringLiteral("insert into serie (Empresa,Numero,Codigo,CodigoBarra) values ('LOJA','CP','00300','S1'),"
                        "('OUTRA','CP','00400','S2')"));
    TBalcao* b = cashier();
    ASSERT_NE(b, nullptr) << qPrintable(captions().join(QLatin1Char(',')));

    // A multiplier waits for the next item.
    type(b, QStringLiteral("*3"));
    EXPECT_EQ(w<QLabel>(*b, "QtdeDisplay")->text(), QStringLiteral("3"));
    type(b, QStringLiteral("123"));
    EXPECT_EQ(items(), QStringList{QStringLiteral("00123|3|6|N")});
    EXPECT_EQ(w<QLabel>(*b, "QtdeDisplay")->text(), QStringLiteral("1"));
    EXPECT_TRUE(w<QLineEdit>(*b, "DEntrada")->text().isEmpty());
    EXPECT_EQ(w<QLabel>(*b, "TotalDisplay")->text(), QStringLiteral("6,00"));
    EXPECT_EQ(w<QLabel>(*b, "PnProduto")->text(), QStringLiteral("  PARAFUSO x 3 = 6,00"));

    const struct {
        const char* typed;
        const char* message;  // after the nickname
    } refusals[] = {
        {"*0", ", Informe a Quantidade a multiplicar depois do asterisco: digite *3 e Enter, e então o código do produto !!!"},
        {"*AB", ", Informe a Quantidade a multiplicar depois do asterisco: digite *3 e Enter, e então o código do produto !!!"},
        {"*-2", ", a Quantidade a multiplicar não pode ser negativa !!!"},
        {"3*", ", a Quantidade vem depois do asterisco: digite *3 e Enter, e então o código do produto !!!"},
        {"2,5*00123", ", a Quantidade vem depois do asterisco: digite *2,5 e Enter, e então o código do produto !!!"},
        {"999", ", Código do produto não Existe, Verifique !!!"},
        {"00300", ", Este produto só pode ser lançado pelo código de Serial, Verifique !!!"},
    };
    for (const auto& r : refusals) {
        ui::MessageBoxScript::clear();
        w<QLineEdit>(*b, "DEntrada")->clear();
        type(b, QString::fromUtf8(r.typed));
        EXPECT_EQ(texts(), QStringList{u8("ANA") + u8(r.message)}) << r.typed;
        EXPECT_EQ(w<QLineEdit>(*b, "DEntrada")->text(), QString::fromUtf8(r.typed)) << r.typed;
        EXPECT_EQ(w<QLabel>(*b, "QtdeDisplay")->text(), QStringLiteral("1")) << r.typed;
    }
    EXPECT_EQ(items().size(), 1);
    w<QLineEdit>(*b, "DEntrada")->clear();
    ui::MessageBoxScript::clear();
    type(b, QStringLiteral("00400"));
    EXPECT_TRUE(texts().isEmpty()) << qPrintable(texts().join(u'\n'));
    EXPECT_EQ(items().size(), 2);

    // A point after the asterisk is the decimal comma.
    w<QLineEdit>(*b, "DEntrada")->clear();
    QTest::keyClicks(w<QLineEdit>(*b, "DEntrada"), QStringLiteral("*1.5"));
    EXPECT_EQ(w<QLineEdit>(*b, "DEntrada")->text(), QStringLiteral("*1,5"));
    w<QLineEdit>(*b, "DEntrada")->clear();

    // More than the balance, counting what the sale holds already.
    ui::MessageBoxScript::clear();
    type(b, QStringLiteral("*3"));
    type(b, QStringLiteral("200"));
    ASSERT_NE(boxCaptioned(QStringLiteral("Alerta Saldo")), nullptr);
    EXPECT_EQ(boxCaptioned(QStringLiteral("Alerta Saldo"))->text, u8("ANA, Solicitado [ 3 ] Disponível [ 2 ] !!!"));
    EXPECT_EQ(items().size(), 2);
}

// The counter keeps the coupon's total and what it holds of each product as
// its items go in: a later item reads its product and writes its row, and
// nothing else; a write of any other routine in between is read back before
// the next item counts.
TEST_F(ItemEntry, TheCouponsSumsFollowItsItemsAndAnyOtherWrite)
{
    product(QStringLiteral("00001"), QStringLiteral("CANETA"), 2.5, 3);
    product(QStringLiteral("00002"), QStringLiteral("LAPIS"), 1);
    TBalcao* b = cashier();
    ASSERT_NE(b, nullptr);
    type(b, QStringLiteral("00001"));
    type(b, QStringLiteral("00002"));
    {
        StatementLog log;
        type(b, QStringLiteral("00001"));
        EXPECT_EQ(log.statements.size(), 2) << qPrintable(log.statements.join(u'\n'));
    }
    EXPECT_EQ(w<QLabel>(*b, "TotalDisplay")->text(), QStringLiteral("6,00"));
    EXPECT_EQ(w<QLabel>(*b, "TotalItens")->text(), QStringLiteral("3"));
    // Another routine makes the pens one: two more fit the balance of 3.
    exec(QStringLiteral("delete from itbalcao where codigo='00001' order by recno limit 1"));
    ui::MessageBoxScript::clear();
    type(b, QStringLiteral("*2"));
    type(b, QStringLiteral("00001"));
    EXPECT_TRUE(texts().isEmpty()) << qPrintable(texts().join(u'\n'));
    EXPECT_EQ(w<QLabel>(*b, "TotalDisplay")->text(), QStringLiteral("8,50"));
    // Now the sale holds all three.
    type(b, QStringLiteral("00001"));
    ASSERT_NE(boxCaptioned(QStringLiteral("Alerta Saldo")), nullptr);
    EXPECT_EQ(boxCaptioned(QStringLiteral("Alerta Saldo"))->text, u8("ANA, Solicitado [ 1 ] Disponível [ 0 ] !!!"));
    EXPECT_EQ(items().size(), 3);
    EXPECT_EQ(w<QLabel>(*b, "TotalItens")->text(), QStringLiteral("4"));
}

// The product's read names the serials too: a database without their
// table gets it made, and the item goes in.
TEST_F(ItemEntry, AMissingSerialTableIsMadeAndTheItemEntered)
{
    product(QStringLiteral("00123"), QStringLiteral("PARAFUSO"), 2);
    TBalcao* b = cashier();
    ASSERT_NE(b, nullptr);
    exec(QStringLiteral("drop table if exists serie"));
    type(b, QStringLiteral("123"));
    EXPECT_EQ(items(), QStringList{QStringLiteral("00123|1|2|N")});
    EXPECT_EQ(value(QStringLiteral("select count(*) from serie")), QStringLiteral("0"));
}

TEST_F(ItemEntry, StockCheckLeavesOutTheChangedRowAndCountsReturns)
{
    product(QStringLiteral("P1"), QStringLiteral("PECA"), 5, 3);
    TBalcao* b = cashier();
    ASSERT_NE(b, nullptr);
    const QString loja = QStringLiteral("LOJA");
    item(QStringLiteral("C"), QStringLiteral("P1"), QStringLiteral("PECA"), 10);
    exec(QStringLiteral("update itbalcao set qtde=2"));
    const int recno = value(QStringLiteral("select recno from itbalcao")).toInt();
    EXPECT_TRUE(b->SaldoDisponivel(QStringLiteral("P1"), recno, 3, loja));
    EXPECT_FALSE(b->SaldoDisponivel(QStringLiteral("P1"), 0, 2, loja));
    // A return of the same product gives its quantity back.
    item(QStringLiteral("D"), QStringLiteral("P1"), QStringLiteral("PECA"), 5, QStringLiteral("T"));
    ui::MessageBoxScript::clear();
    EXPECT_TRUE(b->SaldoDisponivel(QStringLiteral("P1"), 0, 2, loja));
    // A row read by the caller counts only when it is this product of the
    // company checked: another company's balance is never taken.
    exec(QStringLiteral("insert into estoque (Codigo,Empresa,Descricao,Unidade,PrecoVenda,Saldo,TipoProduto,Ativo) "
                        "values ('P1','OUTRA','PECA','UN',10,500,'Produto','S')"));
    for (const char* company : {"OUTRA", "LOJA"}) {
        db::Query read(&h().ZivaraRede);
        ASSERT_TRUE(read.open(QStringLiteral("select * from estoque where codigo='P1' and empresa='%1'").arg(QLatin1String(company))));
        ui::MessageBoxScript::clear();
        EXPECT_FALSE(b->SaldoDisponivel(QStringLiteral("P1"), 0, 50, loja, &read)) << company;
    }
    // The network option lets the cashier sell beyond the stock.
    h().ListaConfigRede << QStringLiteral("estoquenegativo");
    EXPECT_TRUE(b->SaldoDisponivel(QStringLiteral("P1"), 0, 50, loja));
}

// An item taken from another company's stock (the product list's capture)
// is checked against that company's balance, the one its line is written
// for and sold from; without a capture, against the default company's. A
// quantity typed into the grid is checked in the line's own company.
TEST_F(ItemEntry, TheStockIsCheckedInTheCompanyTheLineIsWrittenFor)
{
    // The product `code` held by LOJA (the default company) and FILIAL at
    // these balances; one below zero, not held.
    const auto stocked = [](const QString& code, double loja, double filial) {
        for (const auto& [company, balance] : {std::pair{"LOJA", loja}, {"FILIAL", filial}})
            if (balance >= 0)
                exec(QStringLiteral("insert into estoque (Codigo,Empresa,Descricao,Unidade,PrecoVenda,Saldo,TipoProduto,"
                                    "Ativo,Tributaria,CodigoFornecedor) values (%1,%2,'PECA','UN',4,%3,'Produto','S','00','')")
                         .arg(db::quote(code), db::quote(QLatin1String(company)), QString::number(balance)));
    };
    TBalcao* b = cashier();
    ASSERT_NE(b, nullptr);
    auto* entry = w<QLineEdit>(*b, "DEntrada");
    // The product list hands its choice over as the entry's Enter, with the
    // company chosen captured.
    const auto captured = [&](const QString& code, const QString& company) {
        h().setSetting(QStringLiteral("EmpresaCaptura"), company);
        entry->setText(code);
        QTest::keyClick(entry, Qt::Key_Return);
    };
    const struct {
        const char* code;
        const char* capture;  // the company captured, none when empty
        double loja, filial;
        bool entered;  // two asked for
    } cases[] = {
        // Held by the captured company alone.
        {"A", "FILIAL", -1, 1, false},
        // Short in the captured company, plenty in the default one.
        {"B", "FILIAL", 100, 1, false},
        // Enough in the captured company, short in the default one.
        {"C", "FILIAL", 1, 5, true},
        // No capture: the default company's balance.
        {"D", "", 5, 1, true},
        {"E", "", 1, 5, false},
    };
    QStringList sold;
    for (const auto& c : cases) {
        const QString code = QLatin1String(c.code);
        SCOPED_TRACE(c.code);
        stocked(code, c.loja, c.filial);
        entry->clear();
        type(b, QStringLiteral("*2"));
        ui::MessageBoxScript::clear();
        captured(code, QLatin1String(c.capture));
        if (c.entered) {
            EXPECT_TRUE(texts().isEmpty()) << qPrintable(texts().join(u'\n'));
            sold << code + QStringLiteral("|2|8|N");
        } else {
            ASSERT_NE(boxCaptioned(QStringLiteral("Alerta Saldo")), nullptr) << qPrintable(texts().join(u'\n'));
            EXPECT_EQ(boxCaptioned(QStringLiteral("Alerta Saldo"))->text, u8("ANA, Solicitado [ 2 ] Disponível [ 1 ] !!!"));
        }
        EXPECT_EQ(items(), sold);
    }

    // A line of the captured company, its quantity changed in the grid:
    // 4 of FILIAL's 5 fit, 6 do not.
    stocked(QStringLiteral("G"), 1, 5);
    entry->clear();
    captured(QStringLiteral("G"), QStringLiteral("FILIAL"));
    ASSERT_EQ(items().size(), 3);
    const int row = 2;
    EXPECT_EQ(items()[row], QStringLiteral("G|2|8|N"));  // the multiplier refused above waited
    ui::MessageBoxScript::clear();
    editCell(b, row, QStringLiteral("QTDE"), QStringLiteral("4"));
    EXPECT_TRUE(texts().isEmpty()) << qPrintable(texts().join(u'\n'));
    EXPECT_EQ(items()[row], QStringLiteral("G|4|16|N"));
    editCell(b, row, QStringLiteral("QTDE"), QStringLiteral("6"));
    ASSERT_NE(boxCaptioned(QStringLiteral("Alerta Saldo")), nullptr) << qPrintable(texts().join(u'\n'));
    EXPECT_EQ(boxCaptioned(QStringLiteral("Alerta Saldo"))->text, u8("ANA, Solicitado [ 6 ] Disponível [ 5 ] !!!"));
    EXPECT_EQ(items()[row], QStringLiteral("G|4|16|N"));

    // A company captured in the list that hands its product to the item
    // panel (F2 there), or that hands over no product, is not the next
    // line's: the next code the reader sends (the code whole, no key typed
    // before its Enter) is the default company's.
    const QString fromList[] = {QStringLiteral("G"), QString()};
    const auto unregister = qScopeGuard([] { shell::Screens::unregisterOpener(QStringLiteral("TListaProdutosCaixa")); });
    for (const QString& handed : fromList) {
        SCOPED_TRACE(handed.isEmpty() ? "nothing handed over" : "item panel");
        shell::Screens::registerOpener(QStringLiteral("TListaProdutosCaixa"), [handed](const shell::ScreenRequest& r) {
            r.hub.setSetting(QStringLiteral("EmpresaCaptura"), QStringLiteral("FILIAL"));
            r.hub.setSetting(QStringLiteral("Produto"), handed);
        });
        const QString code = handed.isEmpty() ? QStringLiteral("I") : QStringLiteral("H");
        stocked(code, 5, -1);  // held by LOJA alone
        entry->clear();
        if (handed.isEmpty()) {
            QTest::keyClick(entry, Qt::Key_F2);
        } else {
            QTest::keyClick(entry, Qt::Key_F10);
            ASSERT_TRUE(w<QFrame>(*b, "PnDesconto")->isVisible());
            QTest::keyClick(w<QLineEdit>(*b, "DbCodigo"), Qt::Key_F2);
            QTest::keyClick(w<QLineEdit>(*b, "DbCodigo"), Qt::Key_Escape);
            ASSERT_FALSE(w<QFrame>(*b, "PnDesconto")->isVisible());
        }
        ui::MessageBoxScript::clear();
        ui::runGuarded([&] { b->enterCode(code); });
        EXPECT_TRUE(texts().isEmpty()) << qPrintable(texts().join(u'\n'));
        EXPECT_EQ(rows(QStringLiteral("select concat(Codigo,'|',coalesce(EmpresaBaixa,'')) from itbalcao order by recno desc "
                                      "limit 1")),
                  QStringList{code + QStringLiteral("|")});
    }

    // What the sale holds of a product is counted in the company whose
    // stock it moves: 2 of LOJA's on the coupon leave FILIAL's 3 whole, so
    // 3 of FILIAL fit, and a fourth of FILIAL's does not.
    stocked(QStringLiteral("J"), 5, 3);
    for (const auto& [capture, quantity, entered] : {std::tuple{"", "*2", true}, {"FILIAL", "*3", true}, {"FILIAL", "*1", false}}) {
        SCOPED_TRACE(quantity);
        entry->clear();
        type(b, QLatin1String(quantity));
        ui::MessageBoxScript::clear();
        captured(QStringLiteral("J"), QLatin1String(capture));
        EXPECT_EQ(boxCaptioned(QStringLiteral("Alerta Saldo")) == nullptr, entered) << qPrintable(texts().join(u'\n'));
    }
    EXPECT_EQ(rows(QStringLiteral("select concat(round(Qtde),'|',coalesce(EmpresaBaixa,'')) from itbalcao where Codigo='J' order by recno")),
              (QStringList{QStringLiteral("2|"), QStringLiteral("3|FILIAL")}));
}

// A stock check that cannot read what the sale holds of the product tells
// the cashier so, naming the product and what to do; the line is not added,
// the quantity typed into the grid not taken.
TEST_F(ItemEntry, AStockCheckThatCannotReadTheSaleSaysSoAndTakesNothing)
{
    TBalcao* b = cashierSellingAPiece();
    ASSERT_NE(b, nullptr);
    const struct {
        const char* name;
        const char* read;    // the check's statement that fails
        const char* column;  // the column it finds missing
        std::function<void()> typed;
        const char* told;  // after the reason
    } cases[] = {
        // The coupon's sums at the entry, read again after another routine's write.
        {"entry", "select Codigo,Tipo,TipoProduto", "TipoProduto",
         [&] {
             exec(QStringLiteral("update estoque set Saldo=3"));
             type(b, QStringLiteral("P1"));
         },
         "O item não foi lançado; lance-o de novo !!!"},
        // The rest of the sale at a quantity typed into the grid.
        {"grid", "select sum(case when", "Imprimiu", [&] { editCell(b, 0, QStringLiteral("QTDE"), QStringLiteral("2")); },
         "A quantidade não foi alterada; digite-a de novo !!!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FailingRead failing(h().ZivaraLocal, QLatin1String(c.read), QStringLiteral("itbalcao"), QLatin1String(c.column));
        ui::MessageBoxScript::clear();
        c.typed();
        EXPECT_GT(failing.reached, 0);
        ASSERT_NE(boxCaptioned(QStringLiteral("Alerta Saldo")), nullptr) << qPrintable(texts().join(u'\n'));
        EXPECT_EQ(boxCaptioned(QStringLiteral("Alerta Saldo"))->text,
                  u8("ANA, não foi possível conferir o estoque do produto [P1 PECA]: os itens desta venda não puderam ser "
                     "lidos. ")
                      + u8(c.told));
        EXPECT_EQ(rows(QStringLiteral("select qtde+0 from itbalcao")), QStringList{QStringLiteral("1")});
        EXPECT_EQ(w<QLineEdit>(*b, "DEntrada")->text(), QStringLiteral("P1"));  // the code typed, to try again
    }
}

// A stock check that cannot read the product's own row refuses too, where
// the stock is checked: a quantity typed into the grid or a scale label
// (checked by their code alone) are not taken unchecked.
TEST_F(ItemEntry, AStockCheckThatCannotReadTheProductSaysSoAndTakesNothing)
{
    exec(QStringLiteral("update configgrl set CodigoFilizola='2'"));
    product(QStringLiteral("20012"), QStringLiteral("QUEIJO"), 31.8);
    TBalcao* b = cashierSellingAPiece();
    ASSERT_NE(b, nullptr);
    const struct {
        const char* name;
        std::function<void()> typed;
        const char* told;  // after the nickname
    } cases[] = {
        {"grid", [&] { editCell(b, 0, QStringLiteral("QTDE"), QStringLiteral("2")); },
         "ANA, não foi possível conferir o estoque do produto [P1]: o cadastro do produto não pôde ser lido. A "
         "quantidade não foi alterada; digite-a de novo !!!"},
        {"label", [&] { type(b, QStringLiteral("2001200015900")); },
         "ANA, não foi possível conferir o estoque do produto [20012]: o cadastro do produto não pôde ser lido. O item "
         "não foi lançado; lance-o de novo !!!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FailingRead failing(h().ZivaraRede, QStringLiteral("select tipoproduto,saldo,descricao from estoque"),
                            QStringLiteral("estoque"), QStringLiteral("descricao"));
        ui::MessageBoxScript::clear();
        c.typed();
        EXPECT_GT(failing.reached, 0);
        ASSERT_NE(boxCaptioned(QStringLiteral("Alerta Saldo")), nullptr) << qPrintable(texts().join(u'\n'));
        EXPECT_EQ(boxCaptioned(QStringLiteral("Alerta Saldo"))->text, u8(c.told));
        EXPECT_EQ(items(), QStringList{QStringLiteral("P1|1|4|N")});
    }
    // Where the stock is not checked, nothing was to be read.
    h().ListaConfigRede << QStringLiteral("estoquenegativo");
    FailingRead failing(h().ZivaraRede, QStringLiteral("select tipoproduto,saldo,descricao from estoque"),
                        QStringLiteral("estoque"), QStringLiteral("descricao"));
    ui::MessageBoxScript::clear();
    editCell(b, 0, QStringLiteral("QTDE"), QStringLiteral("2"));
    EXPECT_EQ(items(), QStringList{QStringLiteral("P1|2|8|N")});
}

// A price or an amount typed into the grid is weighed against the product's
// register: one that cannot be read takes none, and a product no longer
// registered keeps the line's price (a sale by amount once set it to 0,00).
TEST_F(ItemEntry, APriceTypedIntoTheGridNeedsTheProductsRegister)
{
    product(QStringLiteral("P1"), QStringLiteral("PECA"), 4, 3);
    h().ListaDireitos << QStringLiteral("balcaoalterarpreco");
    TBalcao* b = open(QStringLiteral("BALCAO"));
    ASSERT_NE(b, nullptr);
    type(b, QStringLiteral("P1"));
    ASSERT_EQ(items(), QStringList{QStringLiteral("P1|1|4|N")});
    for (const char* column : {"PRECOVENDA", "TOTAL"}) {
        SCOPED_TRACE(column);
        FailingRead failing(h().ZivaraRede, QStringLiteral("select precovenda,precominimo from estoque"), QStringLiteral("estoque"),
                            QStringLiteral("precominimo"));
        ui::MessageBoxScript::clear();
        editCell(b, 0, QLatin1String(column), QStringLiteral("8"));
        EXPECT_GT(failing.reached, 0);
        EXPECT_EQ(texts(), QStringList{u8(column == std::string("TOTAL")
                                              ? "ANA, não foi possível ler o cadastro do produto [P1] para conferir o valor: o valor não "
                                                "foi alterado; digite-o de novo !!!"
                                              : "ANA, não foi possível ler o cadastro do produto [P1] para conferir o preço: o preço não "
                                                "foi alterado; digite-o de novo !!!")});
        EXPECT_EQ(items(), QStringList{QStringLiteral("P1|1|4|N")});
    }
    exec(QStringLiteral("delete from estoque where codigo='P1'"));
    ui::MessageBoxScript::clear();
    editCell(b, 0, QStringLiteral("TOTAL"), QStringLiteral("8"));
    EXPECT_EQ(rows(QStringLiteral("select qtde+0, precovenda+0, total+0 from itbalcao")), QStringList{QStringLiteral("2|4|8")});
}

TEST_F(ItemEntry, ScaleLabelsCarryTheirTotal)
{
    exec(QStringLiteral("update configgrl set CodigoFilizola='2'"));
    product(QStringLiteral("20012"), QStringLiteral("QUEIJO"), 31.8);
    TBalcao* b = cashier();
    ASSERT_NE(b, nullptr);
    type(b, QStringLiteral("2001200015900"));
    EXPECT_EQ(items(), QStringList{QStringLiteral("20012|0,5|15,9|N")});
    // A label without a total is one unit at the registered price.
    type(b, QStringLiteral("2001200000000"));
    EXPECT_EQ(items().value(1), QStringLiteral("20012|1|31,8|N"));
    // A total that is no number: refused, nothing half-filled is left.
    ui::MessageBoxScript::clear();
    type(b, QStringLiteral("20012000A5900"));
    EXPECT_EQ(items().size(), 2);
    EXPECT_EQ(ui::MessageBoxScript::shown().size(), 1u);
    EXPECT_EQ(b->CaixaDb()->ItBalcao.state(), db::DatasetState::Browse);
}

TEST_F(ItemEntry, EachItemIsPrintedOnTheCouponAsItIsEntered)
{
    product(QStringLiteral("00123"), QStringLiteral("PARAFUSO"), 2);
    product(QStringLiteral("00124"), QStringLiteral("ARRUELA"), 0.5);
    TBalcao* b = cashierWithPrinter();
    ASSERT_NE(b, nullptr) << qPrintable(captions().join(QLatin1Char(',')));
    type(b, QStringLiteral("123"));
    ASSERT_EQ(ecf::simulator().state().doc.kind, QStringLiteral("coupon")) << qPrintable(texts().join(u'\n'));
    const int coo = ecf::simulator().state().doc.coo;
    ASSERT_EQ(ecf::simulator().state().doc.items.size(), 1u);
    EXPECT_EQ(ecf::simulator().state().doc.items[0].number, 1);
    EXPECT_EQ(ecf::simulator().state().doc.items[0].code, QStringLiteral("00123"));
    QFile f(marker());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromLatin1(f.readAll()).trimmed(), QStringLiteral("abriu"));
    EXPECT_TRUE(b->couponOpen());
    ASSERT_NE(h().clock().Relogio, nullptr);
    EXPECT_FALSE(h().clock().Relogio->isActive());

    type(b, QStringLiteral("*4"));
    type(b, QStringLiteral("124"));
    EXPECT_EQ(ecf::simulator().state().doc.coo, coo);
    ASSERT_EQ(ecf::simulator().state().doc.items.size(), 2u);
    EXPECT_EQ(ecf::simulator().state().doc.items[1].number, 2);
    EXPECT_EQ(ecf::simulator().state().doc.items[1].quantity, 4000);
    EXPECT_EQ(items(), (QStringList{QStringLiteral("00123|1|2|*"), QStringLiteral("00124|4|2|*")}));
    EXPECT_EQ(w<QLabel>(*b, "TotalDisplay")->text(), QStringLiteral("4,00"));
    b->showNormal();
    b->resize(1024, 768);
    QApplication::processEvents();
    keepPicture(b, QStringLiteral("balcao_itens.png"));

    // A printed row refuses a new quantity, and posting it again prints
    // nothing.
    ui::MessageBoxScript::clear();
    b->CaixaDb()->ItBalcao.first();
    editCell(b, 0, QStringLiteral("QTDE"), QStringLiteral("5"));
    EXPECT_EQ(texts(), QStringList{u8("ANA, Este item já foi impresso na Impressora Fiscal não é possível altera-lo "
                                      "será necessário excluir e incluir outra vez.")});
    for (const char* field : {"DESCONTO", "VLACRESCIMO", "UNIDADE"}) {
        ui::MessageBoxScript::clear();
        editCell(b, 0, QLatin1String(field), QStringLiteral("1"));
        EXPECT_EQ(ui::MessageBoxScript::shown().size(), 1u) << field;
    }
    db::Query& it = b->CaixaDb()->ItBalcao;
    it.first();
    it.edit();
    it.fieldByName(QStringLiteral("Checado")).setAsString(QStringLiteral("OK"));
    it.post();
    EXPECT_EQ(ecf::simulator().state().doc.items.size(), 2u);
    EXPECT_EQ(items().first(), QStringLiteral("00123|1|2|*"));
}

TEST_F(ItemEntry, ItemPanelEntersAnItemWithItsDiscountBeforeItIsPrinted)
{
    product(QStringLiteral("00123"), QStringLiteral("PARAFUSO"), 2);
    TBalcao* b = cashierWithPrinter();
    ASSERT_NE(b, nullptr);
    // F10 and Esc leave the sale as it was.
    QTest::keyClick(w<QLineEdit>(*b, "DEntrada"), Qt::Key_F10);
    ASSERT_FALSE(w<QFrame>(*b, "PnDesconto")->isHidden());
    QTest::keyClick(w<QLineEdit>(*b, "DbCodigo"), Qt::Key_Escape);
    EXPECT_TRUE(w<QFrame>(*b, "PnDesconto")->isHidden());
    EXPECT_TRUE(items().isEmpty());
    EXPECT_EQ(b->CaixaDb()->ItBalcao.state(), db::DatasetState::Browse);

    // Code, quantity, and a discount of 0,50 a unit on 3 units.
    QTest::keyClick(w<QLineEdit>(*b, "DEntrada"), Qt::Key_F10);
    QTest::keyClicks(w<QLineEdit>(*b, "DbCodigo"), QStringLiteral("123"));
    QTest::keyClick(w<QLineEdit>(*b, "DbCodigo"), Qt::Key_Return);
    EXPECT_EQ(w<QLineEdit>(*b, "DbCodigo")->text(), QStringLiteral("00123"));
    w<QLineEdit>(*b, "DbQuantidade")->setText(QStringLiteral("3"));
    QTest::keyClick(w<QLineEdit>(*b, "DbQuantidade"), Qt::Key_Return);
    QTest::keyClick(w<QLineEdit>(*b, "DescontoP"), Qt::Key_Return);
    QTest::keyClicks(w<QLineEdit>(*b, "DescontoR"), QStringLiteral("0,50"));
    QTest::keyClick(w<QLineEdit>(*b, "DescontoR"), Qt::Key_Return);
    enterToConfirm(b);
    EXPECT_TRUE(w<QFrame>(*b, "PnDesconto")->isHidden()) << qPrintable(texts().join(u'\n'));
    EXPECT_EQ(items(), QStringList{QStringLiteral("00123|3|4,5|*")});
    ASSERT_EQ(ecf::simulator().state().doc.items.size(), 1u);
    EXPECT_EQ(ecf::simulator().state().doc.items[0].discount, 150);

    // The next F10 is a new line: nothing of the line before stays in its fields.
    QTest::keyClick(w<QLineEdit>(*b, "DEntrada"), Qt::Key_F10);
    for (const char* name : {"DbCodigo", "DescontoP", "DescontoR", "AcrescimoP"})
        EXPECT_TRUE(w<QLineEdit>(*b, name)->text().isEmpty()) << name;
    QTest::keyClick(w<QLineEdit>(*b, "DbCodigo"), Qt::Key_Escape);
}

// What is pasted into the panel's discount fields reads as its keys type
// it: a point alone is the comma, points before three digits are thousands.
TEST_F(ItemEntry, ItemPanelReadsAPastedDiscountAsItsKeysTypeIt)
{
    product(QStringLiteral("00123"), QStringLiteral("PARAFUSO"), 2000);
    TBalcao* b = cashierWithPrinter();
    ASSERT_NE(b, nullptr);
    b->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(b));
    const struct {
        const char* field;
        const char* pasted;
        const char* next;   // the field the panel's Enter goes through after
        qint64 discount;    // cents, on the coupon's line
    } cases[] = {{"DescontoP", "2.5", nullptr, 5000}, {"DescontoR", "1.500", "DescontoP", 150000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pasted);
        const size_t printed = ecf::simulator().state().doc.items.size();
        QTest::keyClick(w<QLineEdit>(*b, "DEntrada"), Qt::Key_F10);
        QTest::keyClicks(w<QLineEdit>(*b, "DbCodigo"), QStringLiteral("123"));
        QTest::keyClick(w<QLineEdit>(*b, "DbCodigo"), Qt::Key_Return);
        QTest::keyClick(w<QLineEdit>(*b, "DbQuantidade"), Qt::Key_Return);
        if (c.next)
            QTest::keyClick(w<QLineEdit>(*b, c.next), Qt::Key_Return);
        QLineEdit* field = w<QLineEdit>(*b, c.field);
        ASSERT_EQ(QApplication::focusWidget(), field) << qPrintable(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString());
        QApplication::clipboard()->setText(QLatin1String(c.pasted));
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        QTest::keyClick(field, Qt::Key_Return);
        enterToConfirm(b);
        EXPECT_TRUE(w<QFrame>(*b, "PnDesconto")->isHidden()) << qPrintable(texts().join(u'\n'));
        ASSERT_EQ(ecf::simulator().state().doc.items.size(), printed + 1);
        EXPECT_EQ(ecf::simulator().state().doc.items.back().discount, c.discount);
    }
}

// The quantity of the panel's new item takes a point as its decimal comma and
// is weighed against the stock as the entry line's quantity is.
TEST_F(ItemEntry, ItemPanelQuantityIsReadWithItsDecimalsAndWeighedAgainstTheStock)
{
    product(QStringLiteral("00123"), QStringLiteral("PARAFUSO"), 2, 4);
    TBalcao* b = cashierWithPrinter();
    ASSERT_NE(b, nullptr);
    QTest::keyClick(w<QLineEdit>(*b, "DEntrada"), Qt::Key_F10);
    QTest::keyClicks(w<QLineEdit>(*b, "DbCodigo"), QStringLiteral("123"));
    QTest::keyClick(w<QLineEdit>(*b, "DbCodigo"), Qt::Key_Return);
    QLineEdit* quantity = w<QLineEdit>(*b, "DbQuantidade");
    ui::MessageBoxScript::clear();
    quantity->selectAll();
    QTest::keyClicks(quantity, QStringLiteral("5"));
    QTest::keyClick(quantity, Qt::Key_Return);
    ASSERT_NE(boxCaptioned(QStringLiteral("Alerta Saldo")), nullptr) << qPrintable(texts().join(u'\n'));
    EXPECT_EQ(boxCaptioned(QStringLiteral("Alerta Saldo"))->text, u8("ANA, Solicitado [ 5 ] Disponível [ 4 ] !!!"));

    ui::MessageBoxScript::clear();
    quantity->selectAll();
    QTest::keyClicks(quantity, QStringLiteral("1.5"));
    EXPECT_EQ(quantity->text(), QStringLiteral("1,5"));
    QTest::keyClick(quantity, Qt::Key_Return);
    EXPECT_TRUE(texts().isEmpty()) << qPrintable(texts().join(u'\n'));
    QTest::keyClick(w<QLineEdit>(*b, "DescontoP"), Qt::Key_Return);
    QTest::keyClick(w<QLineEdit>(*b, "DescontoR"), Qt::Key_Return);
    enterToConfirm(b);
    EXPECT_EQ(items(), QStringList{QStringLiteral("00123|1,5|3|*")});
}

TEST_F(ItemEntry, PafEditionNumbersTheItemAndRaisesTheGrandTotal)
{
    product(QStringLiteral("00123"), QStringLiteral("PARAFUSO"), 2);
    TBalcao* b = cashierWithPrinter();
    ASSERT_NE(b, nullptr);
    h().setSetting(QStringLiteral("VersaoEspecial"), QStringLiteral("PAF"));
    const QString serial = fiscal::currentSession()->state.SerieFiscal;
    exec(QStringLiteral("insert into impfiscal (empresa,NumeroSerie,GT) values ('LOJA',%1,'100')").arg(db::quote(serial)));
    type(b, QStringLiteral("*2"));
    type(b, QStringLiteral("123"));
    type(b, QStringLiteral("123"));
    EXPECT_EQ(rows(QStringLiteral("select numero_item from itbalcao order by recno")),
              (QStringList{QStringLiteral("001"), QStringLiteral("002")}));
    EXPECT_EQ(value(QStringLiteral("select GT+0 from impfiscal")), QStringLiteral("106"));
}

TEST_F(ItemEntry, DispatchChecksTheProductAndAddsNoRow)
{
    product(QStringLiteral("00123"), QStringLiteral("PARAFUSO"), 2);
    exec(QStringLiteral("update estoque set Observacao='FRAGIL'"));
    TBalcao* b = open(QStringLiteral("EXPEDICAO"));
    ASSERT_NE(b, nullptr) << qPrintable(captions().join(QLatin1Char(',')));
    w<QLabel>(*b, "NomeCliente")->setText(QStringLiteral(" MARIA"));
    w<QLabel>(*b, "NomeVendedor")->setText(QStringLiteral(" PEDRO"));
    ui::MessageBoxScript::clear();
    type(b, QStringLiteral("123"));
    EXPECT_EQ(texts(), QStringList{QStringLiteral("FRAGIL")});
    EXPECT_TRUE(items().isEmpty());
    // Without a captured sale the dispatch takes no code.
    w<QLabel>(*b, "NomeCliente")->setText(QStringLiteral(" "));
    w<QLineEdit>(*b, "DEntrada")->setText(QStringLiteral("123"));
    ui::MessageBoxScript::clear();
    QTest::keyClick(w<QLineEdit>(*b, "DEntrada"), Qt::Key_Return);
    EXPECT_EQ(texts(), QStringList{u8("ANA, é necessário Capturar o Caixa para usar a Expedição !!!")});
}

TEST_F(ItemEntry, RefusedByThePrinterAddsNoRow)
{
    product(QStringLiteral("00123"), QStringLiteral("PARAFUSO"), 2);
    product(QStringLiteral("00300"), QStringLiteral("VINHO"), 20, 100, QStringLiteral("09"));
    exec(QStringLiteral("insert into tributo (codigo, codigofiscal) values ('09', '09')"));
    TBalcao* b = cashierWithPrinter();
    ASSERT_NE(b, nullptr);
    exec(QStringLiteral("update tributo set codigofiscal='09' where codigo='09'"));

    // A tax rate the printer does not know.
    type(b, QStringLiteral("300"));
    EXPECT_EQ(texts(), QStringList{u8("ANA, o produto [VINHO] tem a tributação [09] com o Código Fiscal [09], que não está programado na impressora fiscal. Informe na tabela de Tributo o número da alíquota (01, 02 ...) ou a alíquota (18,00) como estão na Leitura X !!!")});
    EXPECT_TRUE(items().isEmpty());
    EXPECT_TRUE(w<QLineEdit>(*b, "DEntrada")->text().isEmpty());

    // The printer off.
    ui::MessageBoxScript::clear();
    const QString paper = journal();
    ecf::Faults off;
    off.off = true;
    ecf::simulator().setFaults(off);
    type(b, QStringLiteral("123"));
    EXPECT_EQ(texts(),
              QStringList{QStringLiteral("A impressora fiscal está em erro, favor verificar os cabos e tentar novamente")});
    EXPECT_TRUE(items().isEmpty());
    EXPECT_EQ(journal(), paper);
    EXPECT_FALSE(QFile::exists(marker()));
}

TEST_F(ItemEntry, ThePrinterIsAskedForATaxCodeOnceACoupon)
{
    product(QStringLiteral("00123"), QStringLiteral("PARAFUSO"), 2);
    product(QStringLiteral("00124"), QStringLiteral("ARRUELA"), 0.5);
    product(QStringLiteral("00300"), QStringLiteral("VINHO"), 20, 100, QStringLiteral("09"));
    exec(QStringLiteral("insert into tributo (codigo, codigofiscal) values ('09', '09')"));
    TBalcao* b = cashierWithPrinter();
    ASSERT_NE(b, nullptr);
    exec(QStringLiteral("update tributo set codigofiscal='09' where codigo='09'"));
    const auto rateReads = [] {
        return QString::fromUtf8(readFileBytes(ecf::simulator().callsPath())).count(QStringLiteral("RetornoAliquotas"));
    };
    type(b, QStringLiteral("123"));
    const qsizetype first = rateReads();
    EXPECT_GT(first, 0);
    type(b, QStringLiteral("124"));
    type(b, QStringLiteral("123"));
    EXPECT_EQ(items().size(), 3);
    EXPECT_EQ(rateReads(), first);
    // A code the printer does not hold is asked for, and refused, each time.
    ui::MessageBoxScript::clear();
    type(b, QStringLiteral("300"));
    type(b, QStringLiteral("300"));
    EXPECT_EQ(texts().size(), 2);
    EXPECT_EQ(rateReads(), first + 2);
    EXPECT_EQ(items().size(), 3);
    // The next sale asks again.
    fiscal::currentSession()->driver()->cancelCoupon();
    b->LimparDados();
    type(b, QStringLiteral("123"));
    EXPECT_EQ(items().size(), 1);
    EXPECT_EQ(rateReads(), first + 3);
}

// The product's row the entry reads is the one the print and the posting
// look at: its printer register, its minimum price.
TEST_F(ItemEntry, TheProductRowReadGivesThePrintItsRegisterAndThePostItsMinimum)
{
    product(QStringLiteral("00123"), QStringLiteral("PARAFUSO"), 2);
    product(QStringLiteral("00124"), QStringLiteral("ARRUELA"), 2);
    exec(QStringLiteral("update estoque set codigoimpfiscal='II' where codigo='00123'"));
    exec(QStringLiteral("update estoque set precominimo=5 where codigo='00124'"));
    TBalcao* b = cashierWithPrinter();
    ASSERT_NE(b, nullptr);
    type(b, QStringLiteral("123"));
    {
        StatementLog log;
        type(b, QStringLiteral("123"));
        EXPECT_EQ(log.containing(QStringLiteral("from estoque")).size(), 1) << qPrintable(log.statements.join(u'\n'));
    }
    ASSERT_EQ(ecf::simulator().state().doc.items.size(), 2u);
    EXPECT_EQ(ecf::simulator().state().doc.items[1].reg, QStringLiteral("II"));

    // Below its minimum the item waits for a release; left, it is not sold.
    int asked = 0;
    auto* poll = new QTimer(qApp);
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, &asked] {
        QWidget* d = QApplication::activeModalWidget();
        if (!d || !d->inherits("shell::TLiberaSenha"))
            return;
        poll->stop();
        poll->deleteLater();
        ++asked;
        static_cast<QDialog*>(d)->reject();
    });
    poll->start();
    type(b, QStringLiteral("124"));
    EXPECT_EQ(asked, 1) << qPrintable(texts().join(u'\n'));
    if (asked == 0)
        delete poll;
    EXPECT_EQ(items().size(), 2);
    EXPECT_EQ(ecf::simulator().state().doc.items.size(), 2u);
}

TEST_F(ItemEntry, FailedItemKeepsTheMarkerOfTheOpenCoupon)
{
    product(QStringLiteral("00123"), QStringLiteral("PARAFUSO"), 2);
    TBalcao* b = cashierWithPrinter();
    ASSERT_NE(b, nullptr);
    h().ListaConfigRede << QStringLiteral("agilizaimpressaoecf");
    type(b, QStringLiteral("123"));
    ASSERT_EQ(items().size(), 1);
    // The next sale of an item fails on the printer.
    ecf::Faults f;
    f.fails.push_back({QStringLiteral("Bematech_FI_VendeItem"), 1, -1, 0});
    ecf::simulator().setFaults(f);
    ui::MessageBoxScript::clear();
    type(b, QStringLiteral("123"));
    EXPECT_EQ(items().size(), 1) << qPrintable(texts().join(u'\n'));
    EXPECT_FALSE(texts().isEmpty());
    EXPECT_TRUE(QFile::exists(marker()));
    EXPECT_EQ(b->CaixaDb()->ItBalcao.state(), db::DatasetState::Browse);
    EXPECT_EQ(ecf::simulator().state().doc.kind, QStringLiteral("coupon"));
}

TEST_F(ItemEntry, PostingRoundsTheLineTotalAndRefusesWhatCannotBeSold)
{
    TBalcao* b = cashier();
    ASSERT_NE(b, nullptr);
    h().setSetting(QStringLiteral("UnidadeInteira"), QStringLiteral("UN,CX"));
    db::Query& it = b->CaixaDb()->ItBalcao;
    auto post = [&](const char* unit, double quantity, double price, const char* imprimiu = "N") {
        ui::MessageBoxScript::clear();
        ui::runGuarded([&] {
            it.append();
            it.fieldByName(QStringLiteral("Codigo")).setAsString(QStringLiteral("P1"));
            it.fieldByName(QStringLiteral("Tipo")).setAsString(QLatin1String(*imprimiu == 'T' ? "D" : "C"));
            it.fieldByName(QStringLiteral("Unidade")).setAsString(QLatin1String(unit));
            it.fieldByName(QStringLiteral("Qtde")).setAsFloat(quantity);
            it.fieldByName(QStringLiteral("PrecoVenda")).setAsFloat(price);
            it.fieldByName(QStringLiteral("Imprimiu")).setAsString(QLatin1String(imprimiu));
            it.post();
        });
        return texts();
    };
    EXPECT_EQ(post("UN", 1.5, 2), QStringList{u8("Produto só pode ter Quantidade Inteira !!!")});
    EXPECT_EQ(post("UN", 0, 2), QStringList{u8("ANA, não é possível Total Zerado !!!")});
    EXPECT_TRUE(items().isEmpty());
    EXPECT_EQ(it.state(), db::DatasetState::Browse);
    // The price is rounded to two decimals first.
    EXPECT_TRUE(post("KG", 3, 1.996).isEmpty());
    EXPECT_EQ(items(), QStringList{QStringLiteral("P1|3|6|N")});
    EXPECT_EQ(w<QLabel>(*b, "TotalDisplay")->text(), QStringLiteral("6,00"));
    // A returned item lowers the sale and raises the exchange.
    EXPECT_TRUE(post("UN", 1, 2, "T").isEmpty());
    EXPECT_DOUBLE_EQ(b->saleTotal(), 6);
    EXPECT_DOUBLE_EQ(b->exchangeTotal(), 2);
    EXPECT_EQ(w<QLabel>(*b, "TotalDisplay")->text(), QStringLiteral("4,00"));
}

// A printer that rounds its own items gets the line total cut, not
// rounded, where the workstation's rounding says "T"; each sale reads it.
TEST_F(ItemEntry, TheWorkstationsRoundingDecidesTheLineTotalOnAPrinterThatRoundsItsItems)
{
    TBalcao* b = cashier();
    ASSERT_NE(b, nullptr);
    h().setSetting(QStringLiteral("ImpressoraFiscal"), QStringLiteral("Daruma FS345"));
    db::Query& it = b->CaixaDb()->ItBalcao;
    for (const auto& [method, total] : {std::pair{"T", "0,66"}, std::pair{"", "0,67"}}) {
        exec(QStringLiteral("update configgrl set metodoaproximacao='%1'").arg(QLatin1String(method)));
        b->LimparDados();
        ui::MessageBoxScript::clear();
        ui::runGuarded([&] {
            it.append();
            it.fieldByName(QStringLiteral("Codigo")).setAsString(QStringLiteral("P1"));
            it.fieldByName(QStringLiteral("Tipo")).setAsString(QStringLiteral("C"));
            it.fieldByName(QStringLiteral("Unidade")).setAsString(QStringLiteral("KG"));
            it.fieldByName(QStringLiteral("Qtde")).setAsFloat(0.333);
            it.fieldByName(QStringLiteral("PrecoVenda")).setAsFloat(2);
            it.fieldByName(QStringLiteral("Imprimiu")).setAsString(QStringLiteral("*"));
            it.post();
        });
        EXPECT_TRUE(texts().isEmpty()) << method << qPrintable(texts().join(u'\n'));
        EXPECT_EQ(rows(QStringLiteral("select total+0 from itbalcao")), QStringList{QLatin1String(total)}) << method;
    }
}

TEST_F(ItemEntry, TotalsLeaveOutReturnsAndCancelledRows)
{
    TBalcao* b = cashier();
    ASSERT_NE(b, nullptr);
    item(QStringLiteral("C"), QStringLiteral("A"), QStringLiteral("A"), 10);
    item(QStringLiteral("C"), QStringLiteral("B"), QStringLiteral("B"), 5);
    exec(QStringLiteral("update itbalcao set qtde=2, vldesconto=1 where codigo='B'"));
    item(QStringLiteral("D"), QStringLiteral("R"), QStringLiteral("R"), 3, QStringLiteral("T"));
    item(QStringLiteral("C"), QStringLiteral("X"), QStringLiteral("X"), 50, QStringLiteral("E"));
    b->SomaTotal();
    EXPECT_EQ(w<QLabel>(*b, "TotalDisplay")->text(), QStringLiteral("12,00"));
    EXPECT_EQ(w<QLabel>(*b, "DescontoConcedido")->text(), QStringLiteral("11,76"));
    EXPECT_EQ(w<QLabel>(*b, "TotalItens")->text(), QStringLiteral("3"));
}

TEST_F(ItemEntry, PaymentSlotsTakeWhatRemainsOfTheSale)
{
    TBalcao* b = cashier();
    ASSERT_NE(b, nullptr);
    db::Query& cf = b->CaixaDb()->CfBalcao;
    b->setSaleTotal(100);
    b->setExchangeTotal(5);
    cf.edit();
    cf.fieldByName(QStringLiteral("Desconto")).setAsFloat(10);
    cf.fieldByName(QStringLiteral("Pagamento1")).setAsFloat(50);
    pos::internal::CascataPagamento(*b, 1);
    EXPECT_EQ(value(QStringLiteral("select pagamento2+0 from cfbalcao")), QStringLiteral("35"));
    cf.edit();
    cf.fieldByName(QStringLiteral("Pagamento2")).setAsFloat(35);
    cf.post();
    pos::internal::CascataPagamento(*b, 2);
    EXPECT_EQ(value(QStringLiteral("select pagamento3+0 from cfbalcao")), QStringLiteral("0"));
    // A first amount above the rest leaves the next slot at 0.
    cf.edit();
    cf.fieldByName(QStringLiteral("Pagamento1")).setAsFloat(200);
    pos::internal::CascataPagamento(*b, 1);
    EXPECT_EQ(value(QStringLiteral("select pagamento2+0 from cfbalcao")), QStringLiteral("0"));
}

TEST_F(ItemEntry, PositionOnTheCouponCountsOnlyWhatReachedThePrinter)
{
    TBalcao* b = cashier();
    ASSERT_NE(b, nullptr);
    // Entered in this order; a return and an item that failed to print
    // never reached the printer.
    item(QStringLiteral("C"), QStringLiteral("Z"), QStringLiteral("Z"), 1, QStringLiteral("*"));
    item(QStringLiteral("D"), QStringLiteral("A"), QStringLiteral("A"), 1, QStringLiteral("T"));
    item(QStringLiteral("C"), QStringLiteral("M"), QStringLiteral("M"), 1, QStringLiteral("E"));
    item(QStringLiteral("C"), QStringLiteral("B"), QStringLiteral("B"), 1, QStringLiteral("N"));
    item(QStringLiteral("C"), QStringLiteral("C"), QStringLiteral("C"), 1, QStringLiteral("*"));
    const QStringList recnos = rows(QStringLiteral("select recno from itbalcao order by recno"));
    EXPECT_EQ(b->PosicaoReferente(recnos[4].toInt(), 3), QStringLiteral("003"));
    EXPECT_EQ(b->PosicaoReferente(recnos[0].toInt(), 3), QStringLiteral("001"));
    // The number the printer gave wins.
    exec(QStringLiteral("update itbalcao set numero_item='7' where recno=") + recnos[4]);
    EXPECT_EQ(b->PosicaoReferente(recnos[4].toInt(), 3), QStringLiteral("007"));
}

TEST_F(ItemEntry, GridEditsOfUnprintedRows)
{
    TBalcao* b = cashierSellingAPiece();
    ASSERT_NE(b, nullptr);
    editCell(b, 0, QStringLiteral("QTDE"), QStringLiteral("2"));
    EXPECT_EQ(items(), QStringList{QStringLiteral("P1|2|8|N")});
    // Beyond the balance the quantity stays.
    ui::MessageBoxScript::clear();
    qWarning("DEBUGROWS %s", qPrintable(rows(QStringLiteral("select recno, codigo, qtde, tipo, imprimiu from itbalcao")).join(u';')));
    editCell(b, 0, QStringLiteral("QTDE"), QStringLiteral("4"));
    EXPECT_NE(boxCaptioned(QStringLiteral("Alerta Saldo")), nullptr);
    EXPECT_EQ(items(), QStringList{QStringLiteral("P1|2|8|N")});
    ui::MessageBoxScript::clear();
    editCell(b, 0, QStringLiteral("QTDE"), QStringLiteral("-1"));
    EXPECT_EQ(texts(), QStringList{u8("ANA, não são permitidos valores negativos !!!")});
    // A surcharge sets its percentage.
    editCell(b, 0, QStringLiteral("VLACRESCIMO"), QStringLiteral("1,5"));
    EXPECT_EQ(value(QStringLiteral("select acrescimo+0 from itbalcao")), QStringLiteral("37,5"));
    EXPECT_EQ(items(), QStringList{QStringLiteral("P1|2|11|N")});
}

TEST(ItemCellLook, ColoursByTheStateOfTheRow)
{
    using pos::internal::itemCellLook;
    const struct {
        const char *imprimiu, *checado, *tipoProduto, *tipo;
        bool focused;
        QColor text, back;
        bool italic, strike;
    } cases[] = {
        {"N", "", "P", "C", false, Qt::black, Qt::white, false, false},
        {"*", "", "P", "C", false, Qt::blue, Qt::white, true, false},
        {"E", "", "P", "C", false, Qt::red, Qt::white, true, true},
        {"N", "OK", "P", "C", false, Qt::white, QColor(0, 128, 0), false, false},
        {"N", "", "S", "C", false, Qt::white, QColor(138, 138, 255), false, false},
        {"T", "", "P", "D", false, Qt::black, QColor(0, 255, 255), false, false},
        {"*", "", "P", "C", true, Qt::black, QColor(255, 255, 0), true, false},
    };
    for (const auto& c : cases) {
        const auto look = itemCellLook(QLatin1String(c.imprimiu), QLatin1String(c.checado),
                                       QLatin1String(c.tipoProduto), QLatin1String(c.tipo), c.focused);
        EXPECT_EQ(look.text, c.text) << c.imprimiu << c.checado << c.tipoProduto << c.tipo;
        EXPECT_EQ(look.back, c.back) << c.imprimiu << c.checado << c.tipoProduto << c.tipo;
        EXPECT_EQ(look.italic, c.italic) << c.imprimiu;
        EXPECT_EQ(look.strikeOut, c.strike) << c.imprimiu;
    }
}

} // namespace
