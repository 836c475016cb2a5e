// The forecourt till: fuellings typed by nozzle into the nozzle's open
// sale, the nozzle's meters, the refusals, and the nozzle freed after the
// payment.
#include "sale_fixture.h"
#include "waitfor.h"
#include "fuel/fuel_api.h"
#include "pos/api/forecourt.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/menu/screenkeys.h"
#include <QPlainTextEdit>
#include <QListWidget>
#include <atomic>
#include <thread>

using namespace pos_testing;
using namespace testing_support;

namespace {

class Forecourt : public SaleTest {
protected:
    static void SetUpTestSuite()
    {
        SaleTest::SetUpTestSuite();
        for (const char* t : {"tanque", "bomba", "vendadet", "contador", "moviment", "movdet"})
            ensure(QString::fromLatin1(t), false);
    }
    void SetUp() override
    {
        SaleTest::SetUp();
        for (const char* t : {"tanque", "bomba", "vendadet", "venda", "moviment", "movdet"})
            exec(QStringLiteral("delete from ") + QLatin1String(t));
        exec(QStringLiteral("drop trigger if exists venda_falha"));
        exec(QStringLiteral("insert into tanque (Nome,Material,Codigo) values ('T1','GASOLINA','00500'),"
                            "('T2','DIESEL','00999'),('T3','','00500'),('T4','ETANOL','')"));
        // name, tank, price, status
        exec(QStringLiteral(
            "insert into bomba (Nome,Tanque,Preco,Status,NumeroVenda,MarcaLitros,EncerranteInicial,EncerranteFinal) "
            "values ('01','T1',5.999,'L','',0,900,1000),('02','T1',4,'L','',0,0,0),('03','T1',4,'D','',0,0,0),"
            "('00','T1',4,'L','',0,0,0),('04','TX',4,'L','',0,0,0),('05','T1',0,'L','',0,0,0),"
            "('06','T2',4,'L','',0,0,0),('07','T3',4,'L','',0,0,0),('08','T4',4,'L','',0,0,0)"));
        exec(QStringLiteral("insert into estoque (Codigo,Empresa,Descricao,Unidade,PrecoVenda,Saldo,TipoProduto,Ativo,"
                            "Tributaria,CodigoFornecedor,Icms) values ('00500','LOJA','GASOLINA COMUM','LT',5.999,0,"
                            "'Produto','S','00','G1',18)"));
        shell::Screens::registerOpener(QStringLiteral("TVidaCliente.VidaMostrar"), [](const shell::ScreenRequest& r) {
            r.hub.setSetting(QStringLiteral("VidaCliente"), QStringLiteral("TRANSPORTES SOL"));
            r.hub.setSetting(QStringLiteral("LimiteDisponivel"), QStringLiteral("0"));
        });
    }
    void TearDown() override
    {
        exec(QStringLiteral("drop trigger if exists venda_falha"));
        shell::Screens::unregisterOpener(QStringLiteral("TVidaCliente.VidaMostrar"));
        SaleTest::TearDown();
    }

    // The forecourt till with the till's seller and a customer chosen by F3.
    TBalcao* forecourt()
    {
        ui::MessageBoxScript::queue(QStringLiteral("NAO"));
        TBalcao* b = open(QStringLiteral("PETRAX"));
        ui::MessageBoxScript::clear();
        if (!b)
            return nullptr;
        b->activateWindow();
        (void)QTest::qWaitForWindowActive(b);
        QTest::keyClick(w<QLineEdit>(b, "EdBico"), Qt::Key_F3);
        return b;
    }
    // One fuelling as typed: nozzle, Enter, litres, Enter, and the amount
    // when no litres were typed.
    static void fuel(TBalcao* b, const QString& nozzle, const QString& litres, const QString& amount = {})
    {
        for (QLineEdit* e : {w<QLineEdit>(b, "EdBico"), w<QLineEdit>(b, "EdQtde"), w<QLineEdit>(b, "EdValor")})
            e->clear();
        QTest::keyClicks(w<QLineEdit>(b, "EdBico"), nozzle);
        QTest::keyClick(w<QLineEdit>(b, "EdBico"), Qt::Key_Return);
        QTest::keyClicks(w<QLineEdit>(b, "EdQtde"), litres);
        QTest::keyClick(w<QLineEdit>(b, "EdQtde"), Qt::Key_Return);
        if (litres.isEmpty()) {
            QTest::keyClicks(w<QLineEdit>(b, "EdValor"), amount);
            QTest::keyClick(w<QLineEdit>(b, "EdValor"), Qt::Key_Return);
        }
        QApplication::processEvents();
    }
    static QString nozzle(const QString& name, const char* columns)
    {
        return rows(QStringLiteral("select %1 from bomba where nome='%2'").arg(QLatin1String(columns), name)).join(u';');
    }
};

TEST_F(Forecourt, FuellingsGrowTheNozzlesOpenSaleAndMeters)
{
    TBalcao* b = forecourt();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(w<QLabel>(b, "NomeCliente")->text(), QStringLiteral(" TRANSPORTES SOL"));
    EXPECT_EQ(w<QLabel>(b, "NomeVendedor")->text(), QStringLiteral(" PEDRO"));

    fuel(b, QStringLiteral("01"), QStringLiteral("3"));
    ASSERT_TRUE(texts().isEmpty()) << qPrintable(texts().join(u'\n'));
    const QString number = w<QLabel>(b, "PnNumeroVenda")->text();
    EXPECT_TRUE(number.startsWith(QStringLiteral("VN"))) << qPrintable(number);
    EXPECT_EQ(nozzle(QStringLiteral("01"), "status, numerovenda"), QStringLiteral("A|") + number);
    EXPECT_EQ(rows(QStringLiteral("select tipo, placa, cliente, vendedor, operador, empresa, total+0 from venda")),
              QStringList{QStringLiteral("1|Bico 01|TRANSPORTES SOL|PEDRO|ANA|LOJA|17,99")});
    // The entry fields are emptied for the next fuelling.
    EXPECT_TRUE(w<QLineEdit>(b, "EdBico")->text().isEmpty());
    EXPECT_EQ(b->focusWidget(), w<QLineEdit>(b, "EdBico"));

    // A second fuelling on the same nozzle: a second line of the same sale.
    fuel(b, QStringLiteral("01"), QStringLiteral("2,5"));
    EXPECT_EQ(rows(QStringLiteral("select numero, codigo, descricao, qtde+0, precovenda+0, total+0, sittrib, unidade "
                                  "from vendadet order by recno")),
              (QStringList{number + QStringLiteral("|00500|GASOLINA COMUM|3|5,999|17,99|00|LT"),
                           number + QStringLiteral("|00500|GASOLINA COMUM|2,5|5,999|14,99|00|LT")}));
    EXPECT_EQ(value(QStringLiteral("select total+0 from venda")), QStringLiteral("32,98"));
    EXPECT_EQ(nozzle(QStringLiteral("01"), "MarcaLitros+0, EncerranteInicial+0, EncerranteFinal+0"),
              QStringLiteral("5,5|900|1005,5"));
    EXPECT_EQ(w<QLabel>(b, "TotalDisplay")->text(), QStringLiteral(" 32,98"));
    EXPECT_EQ(w<QTableView>(b, "DbgPetrax")->model()->rowCount(), 2);
    EXPECT_EQ(w<QLabel>(b, "PnProduto")->text(), QStringLiteral("  GASOLINA COMUM x 2,5 = 15,00"));

    // Another nozzle opens its own sale; 25 litres at 4 give 100.
    fuel(b, QStringLiteral("02"), QStringLiteral("25"));
    EXPECT_EQ(rows(QStringLiteral("select placa, total+0 from venda order by placa")),
              (QStringList{QStringLiteral("Bico 01|32,98"), QStringLiteral("Bico 02|100")}));
    EXPECT_NE(w<QLabel>(b, "PnNumeroVenda")->text(), number);
    EXPECT_EQ(w<QLabel>(b, "NomeCliente")->text(), QStringLiteral(" TRANSPORTES SOL"));

    // The nozzle list shows a nozzle's sale when it is chosen.
    QList<QListWidgetItem*> first = w<QListWidget>(b, "ListaBicos")->findItems(QStringLiteral("01"), Qt::MatchExactly);
    ASSERT_EQ(first.size(), 1);
    w<QListWidget>(b, "ListaBicos")->setCurrentItem(first[0]);
    EXPECT_EQ(w<QLabel>(b, "PnNumeroVenda")->text(), number);
    EXPECT_EQ(w<QLabel>(b, "TotalDisplay")->text(), QStringLiteral(" 32,98"));

    // The payment frees the nozzle: its sale shows empty.
    pos::forecourtOf(*b)->freeNozzle(QStringLiteral("01"));
    EXPECT_EQ(nozzle(QStringLiteral("01"), "status, numerovenda"), QStringLiteral("L|"));
    EXPECT_TRUE(w<QLabel>(b, "PnNumeroVenda")->text().isEmpty());
    EXPECT_EQ(w<QTableView>(b, "DbgPetrax")->model()->rowCount(), 0);
    EXPECT_EQ(w<QLabel>(b, "TotalDisplay")->text(), QStringLiteral(" 0,00"));
    EXPECT_EQ(w<QLabel>(b, "NomeCliente")->text(), QStringLiteral(" TRANSPORTES SOL")) << "the till's customer";

    b->showNormal();
    b->resize(1024, 768);
    w<QListWidget>(b, "ListaBicos")->setCurrentItem(w<QListWidget>(b, "ListaBicos")->findItems(QStringLiteral("02"), Qt::MatchExactly).value(0));
    QApplication::processEvents();
    keepPicture(b, QStringLiteral("balcao_petrax_bicos.png"));
}

// The forecourt's fuel totals of the day (F7 on a printer that writes them):
// a sale broken down into lines counts under each line's fuel at the line's
// own amount, as the pump closing reads it, not whole under its header's.
TEST_F(Forecourt, TheFiscalTotalsCountTheCompanysSalesWithLinesUnderEachLinesFuel)
{
    // VN-2 on T1 (gasoline) in its header, its lines on T1 and T2 (diesel);
    // VN-3 is of another day, VN-4 of another company.
    exec(QStringLiteral("insert into moviment (Numero,Empresa,Tipo,Data,Tanque,TotalLitros,Total,DescontoTotal,AcrescimoTotal) values "
                        "('VN-1','LOJA','1',curdate(),'T1',10,60,0,0),('VN-2','LOJA','1',curdate(),'T1',30,147,5,2),"
                        "('VN-3','LOJA','1',curdate()-interval 1 day,'T2',5,20,0,0),('VN-4','POSTO 2','1',curdate(),'T2',7,35,0,0)"));
    exec(QStringLiteral("insert into movdet (Numero,Empresa,Tipo,Data,Tanque,Bomba,TotalLitros,Total) values "
                        "('VN-2','LOJA','1',curdate(),'T1','01',10,60),('VN-2','LOJA','1',curdate(),'T2','06',20,90)"));
    TBalcao* b = forecourt();
    ASSERT_NE(b, nullptr);
    h().setSetting(QStringLiteral("ImpressoraFiscal"), kYancoModel);
    ASSERT_TRUE(shell::Screens::openIfPublished(h(), pos::screens::SangriaTelaClick));
    QApplication::processEvents();
    auto* memo = w<QFrame>(b, "PnMemoSangria")->findChild<QPlainTextEdit*>(QStringLiteral("MemoSangria"));
    ASSERT_NE(memo, nullptr);
    QStringList fuels;
    for (const QString& line : memo->toPlainText().split(u'\n'))
        if (!line.startsWith(u'-') && line.contains(u','))
            fuels << line.simplified();
    EXPECT_EQ(fuels, (QStringList{QStringLiteral("DIESEL... 20,00 90,00"), QStringLiteral("GASOLINA. 20,00 120,00")}))
        << qPrintable(memo->toPlainText());
}

TEST_F(Forecourt, AnAmountWithoutLitresBuysTheLitresThatReachIt)
{
    TBalcao* b = forecourt();
    ASSERT_NE(b, nullptr);
    fuel(b, QStringLiteral("02"), QString(), QStringLiteral("50"));
    fuel(b, QStringLiteral("01"), QString(), QStringLiteral("10"));
    ASSERT_TRUE(texts().isEmpty()) << qPrintable(texts().join(u'\n'));
    // 1,666 litres at 5,999 stay short of 10,00; 1,667 reach it.
    EXPECT_EQ(rows(QStringLiteral("select qtde+0, total+0 from vendadet order by recno")),
              (QStringList{QStringLiteral("12,5|50"), QStringLiteral("1,667|10")}));
    EXPECT_EQ(nozzle(QStringLiteral("01"), "MarcaLitros+0"), QStringLiteral("1,667"));
}

TEST_F(Forecourt, RefusalsKeepTheFocusAndWriteNothing)
{
    struct Case {
        const char* nozzle;
        const char* litres;
        const char* message;
        const char* focus;
    };
    const Case cases[] = {
        {"99", "1", "ANA, Bico não Cadastrado !!!", "EdBico"},
        {"05", "1", "ANA, Preço do Bico está Zerado !!!", "EdBico"},
        {"04", "1", "ANA, Tanque Associado ao Bico não Cadastrado ou em Branco !!!", "EdBico"},
        {"07", "1", "ANA, O Material Armazenado no Tanque [T3] está em Branco Verifique !!!", "EdBico"},
        {"08", "1", "ANA, O Código do Produto Armazenado no Tanque [T4] está em Branco Verifique !!!", "EdBico"},
        {"06", "1", "ANA, Não Existe Cadastrado em Estoque o Produto [código = 00999] [Empresa = LOJA] !!!",
         "EdQtde"},
        {"02", "", "ANA, A quantidade de Combustivel e Valor não pode ser menor ou igual a Zero !!!", "EdQtde"},
        {"03", "1", "ANA, o Bico [03] está desativado. Verifique !!!", "EdBico"},
        {"00", "1", "ANA, Defina o Bico !!!", "EdBico"},
    };
    TBalcao* b = forecourt();
    ASSERT_NE(b, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nozzle);
        ui::MessageBoxScript::clear();
        fuel(b, QLatin1String(c.nozzle), QLatin1String(c.litres), QStringLiteral("0"));
        ASSERT_FALSE(texts().isEmpty());
        EXPECT_EQ(texts().first(), u8(c.message));
        EXPECT_EQ(b->focusWidget(), w<QLineEdit>(b, c.focus));
    }
    EXPECT_EQ(ui::MessageBoxScript::shown().back().kind, QStringLiteral("?"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from venda")), QStringLiteral("0"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from vendadet")), QStringLiteral("0"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from bomba where status='A' or MarcaLitros<>0")),
              QStringLiteral("0"));
}

// A till whose sale has no customer opens no window under the cashier's
// typing: a key is refused saying where the customer is chosen; the click
// on the nozzle asks for it once, and the one chosen is the till's for the
// sales after; Tab goes nozzle, litres, amount.
TEST_F(Forecourt, WithoutACustomerTheClickAsksItOnceAndNoKeyOpensAWindow)
{
    ui::MessageBoxScript::queue(QStringLiteral("NAO"));
    TBalcao* b = open(QStringLiteral("PETRAX"));
    ASSERT_NE(b, nullptr);
    b->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(b));
    ASSERT_TRUE(h().ZivaraLocal.execute(QStringLiteral("update cfbalcao set cliente=''")).ok);
    h().sql().OpenQueryRetrying(b->CaixaDb()->CfBalcao, h().ZivaraLocal, QStringLiteral("select * from cfbalcao"), true);
    pos::forecourtOf(*b)->showNozzleSale(QStringLiteral("01"));
    QLineEdit* nozzle = w<QLineEdit>(b, "EdBico");
    ASSERT_TRUE(w<QLabel>(b, "NomeCliente")->text().trimmed().isEmpty());
    EXPECT_EQ(w<QLabel>(b, "NomeVendedor")->text(), QStringLiteral(" PEDRO")) << "a free nozzle shows the till's seller";
    nozzle->clear();
    ui::MessageBoxScript::clear();
    QTest::keyClick(nozzle, Qt::Key_0);
    EXPECT_EQ(texts(), QStringList{QStringLiteral("ANA, esta venda está sem Cliente: escolha-o com F3 e digite de novo. Para não "
                                                  "escolher a cada venda, informe o Cliente e o Vendedor Padrão em Configuração Global, "
                                                  "página Rezoru ro Zoved + Petrax, aba Caixa.")});
    EXPECT_TRUE(nozzle->text().isEmpty());
    EXPECT_TRUE(w<QLabel>(b, "NomeCliente")->text().trimmed().isEmpty()) << "no choice opened under the key";

    ui::MessageBoxScript::clear();
    QTest::mouseClick(nozzle, Qt::LeftButton);
    QTRY_COMPARE(w<QLabel>(b, "NomeCliente")->text(), QStringLiteral(" TRANSPORTES SOL"));
    EXPECT_EQ(b->focusWidget(), nozzle);
    QTest::keyClicks(nozzle, QStringLiteral("01"));
    QTest::keyClick(nozzle, Qt::Key_Tab);
    EXPECT_EQ(b->focusWidget(), w<QLineEdit>(b, "EdQtde"));
    QTest::keyClicks(w<QLineEdit>(b, "EdQtde"), QStringLiteral("7,33"));
    QTest::keyClick(w<QLineEdit>(b, "EdQtde"), Qt::Key_Tab);
    EXPECT_EQ(b->focusWidget(), w<QLineEdit>(b, "EdValor"));
    EXPECT_EQ(nozzle->text() + QStringLiteral("|") + w<QLineEdit>(b, "EdQtde")->text(), QStringLiteral("01|7,33"));
    EXPECT_TRUE(texts().isEmpty()) << qPrintable(texts().join(u'\n'));

    // The next sale takes the till's customer as the program comes back to
    // the nozzle, without asking.
    w<QLabel>(b, "NomeCliente")->setText(QStringLiteral(" "));
    w<QLineEdit>(b, "EdValor")->setFocus(Qt::OtherFocusReason);
    nozzle->setFocus(Qt::OtherFocusReason);
    EXPECT_EQ(w<QLabel>(b, "NomeCliente")->text(), QStringLiteral(" TRANSPORTES SOL"));
}

TEST_F(Forecourt, ANozzleClaimedByAnotherTillKeepsOneSale)
{
    TBalcao* b = forecourt();
    ASSERT_NE(b, nullptr);
    w<QLineEdit>(b, "EdBico")->setText(QStringLiteral("01"));
    pos::forecourtOf(*b)->showNozzleSale(QStringLiteral("01"));
    ASSERT_TRUE(w<QLabel>(b, "PnNumeroVenda")->text().isEmpty());
    // Another till opens the nozzle's sale while this one shows it free.
    exec(QStringLiteral("insert into venda (numero,tipo,empresa,placa,cliente,vendedor,total) values "
                        "('VN-OUTRO','1','LOJA','Bico 01','POSTO','ZE',0)"));
    exec(QStringLiteral("update bomba set status='A', numerovenda='VN-OUTRO' where nome='01'"));
    w<QLabel>(b, "NomeCliente")->setText(QStringLiteral(" TRANSPORTES SOL"));
    w<QLabel>(b, "NomeVendedor")->setText(QStringLiteral(" PEDRO"));

    // The fuelling joins that sale.
    fuel(b, QStringLiteral("01"), QStringLiteral("1"));
    EXPECT_EQ(w<QLabel>(b, "PnNumeroVenda")->text(), QStringLiteral("VN-OUTRO"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from venda")), QStringLiteral("1"));
    EXPECT_EQ(nozzle(QStringLiteral("01"), "numerovenda"), QStringLiteral("VN-OUTRO"));
    EXPECT_EQ(value(QStringLiteral("select total+0 from venda where numero='VN-OUTRO'")), QStringLiteral("5,99"));
}

// The sale a nozzle holds is its company's: another company's till does
// not hang its fuelling under that number.
TEST_F(Forecourt, AFuellingIsRefusedOnANozzleHoldingAnotherCompanysSale)
{
    TBalcao* b = forecourt();
    ASSERT_NE(b, nullptr);
    exec(QStringLiteral("insert into venda (numero,tipo,empresa,placa,cliente,vendedor,total) values "
                        "('VN-OUTRO','1','FILIAL','Bico 01','POSTO','ZE',10)"));
    exec(QStringLiteral("update bomba set status='A', numerovenda='VN-OUTRO' where nome='01'"));
    fuel(b, QStringLiteral("01"), QStringLiteral("1"));
    EXPECT_EQ(texts().value(texts().size() - 1),
              QStringLiteral("ANA, o Bico [01] está com a venda VN-OUTRO aberta da empresa [FILIAL], que não é da empresa [LOJA] "
                             "deste caixa: o abastecimento não foi lançado. Verifique !!!"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from vendadet")), QStringLiteral("0"));
    EXPECT_EQ(value(QStringLiteral("select total+0 from venda")), QStringLiteral("10"));
    EXPECT_EQ(nozzle(QStringLiteral("01"), "MarcaLitros+0"), QStringLiteral("0"));

    // The till's own company spelt otherwise is the same company, as the
    // server compares it: the fuelling joins the sale.
    exec(QStringLiteral("update venda set empresa='Loja'"));
    ui::MessageBoxScript::clear();
    fuel(b, QStringLiteral("01"), QStringLiteral("1"));
    EXPECT_TRUE(texts().isEmpty()) << qPrintable(texts().join(u'|'));
    EXPECT_EQ(value(QStringLiteral("select count(*) from vendadet where numero='VN-OUTRO'")), QStringLiteral("1"));
    EXPECT_EQ(value(QStringLiteral("select total+0 from venda")), QStringLiteral("15,99"));
}

// A nozzle holding the number of a sale that is no longer there (deleted
// meanwhile) is freed and the fuelling opens a new sale on it.
TEST_F(Forecourt, ANozzleHoldingASaleNoLongerThereIsFreedForANewSale)
{
    TBalcao* b = forecourt();
    ASSERT_NE(b, nullptr);
    exec(QStringLiteral("update bomba set status='A', numerovenda='VN-SUMIU' where nome='01'"));
    ui::MessageBoxScript::clear();
    fuel(b, QStringLiteral("01"), QStringLiteral("1"));
    EXPECT_EQ(texts(), QStringList{QStringLiteral("ANA, o Bico [01] estava com a venda VN-SUMIU, que não foi encontrada: o Bico foi "
                                                  "liberado e o abastecimento será lançado numa venda nova.")});
    const QString opened = nozzle(QStringLiteral("01"), "numerovenda");
    EXPECT_FALSE(opened.isEmpty() || opened == QStringLiteral("VN-SUMIU")) << qPrintable(opened);
    EXPECT_EQ(rows(QStringLiteral("select numero, total+0 from venda")), QStringList{opened + QStringLiteral("|5,99")});
    EXPECT_EQ(value(QStringLiteral("select count(*) from vendadet where numero='%1'").arg(opened)), QStringLiteral("1"));
    EXPECT_EQ(w<QLabel>(b, "PnNumeroVenda")->text(), opened);
}

TEST_F(Forecourt, AFuellingThatCannotBeWrittenLeavesNoLineAndNoMeters)
{
    TBalcao* b = forecourt();
    ASSERT_NE(b, nullptr);
    fuel(b, QStringLiteral("02"), QStringLiteral("10"));
    ASSERT_EQ(value(QStringLiteral("select total+0 from venda")), QStringLiteral("40"));
    // The sale's total cannot be written: the line and the meters go back.
    exec(QStringLiteral("create trigger venda_falha before update on venda for each row "
                        "signal sqlstate '45000' set message_text='sem gravar'"));
    ui::MessageBoxScript::clear();
    fuel(b, QStringLiteral("02"), QStringLiteral("5"));
    ASSERT_EQ(texts().size(), 1);
    EXPECT_TRUE(texts().first().contains(QStringLiteral("não foi gravado"))) << qPrintable(texts().first());
    EXPECT_EQ(value(QStringLiteral("select count(*) from vendadet")), QStringLiteral("1"));
    EXPECT_EQ(nozzle(QStringLiteral("02"), "MarcaLitros+0, EncerranteFinal+0"), QStringLiteral("10|10"));
    EXPECT_EQ(w<QLineEdit>(b, "EdQtde")->text(), QStringLiteral("5")) << "the fuelling stays typed for another try";
}

// The nozzle field shows the first nozzle on opening: entered by a click,
// the nozzle typed replaces it, whole and without a word about a cut text.
TEST_F(Forecourt, TheNozzleFieldEnteredIsTypedOver)
{
    TBalcao* b = forecourt();
    ASSERT_NE(b, nullptr);
    auto* field = w<QLineEdit>(b, "EdBico");
    field->setText(QStringLiteral("01"));
    w<QLineEdit>(b, "EdQtde")->setFocus();
    ui::MessageBoxScript::clear();
    QTest::mouseClick(field, Qt::LeftButton);
    ASSERT_TRUE(waitFor([field] { return field->hasSelectedText(); }));
    QTest::keyClicks(field, QStringLiteral("02"));
    EXPECT_EQ(field->text(), QStringLiteral("02"));
    EXPECT_TRUE(texts().isEmpty()) << qPrintable(texts().join(u'\n'));
}

// Two tills fuelling one free nozzle at once: the till whose fuelling holds
// the nozzle's row first opens its sale; the other waits for it and joins
// that sale, shows it, and opens no second one.
TEST_F(Forecourt, TwoTillsFuellingOneFreeNozzleAtOnceKeepOneSale)
{
    TBalcao* b = forecourt();
    ASSERT_NE(b, nullptr);
    const db::Connection& ours = h().ZivaraRede;
    const auto session = [&ours](db::Connection& c) { return testing_support::connectLike(c, ours); };
    std::atomic<int> step{0};
    std::atomic<bool> fuelled{false};  // this till's fuelling ended (without waiting, when it went wrong)
    std::atomic<bool> waited{false};   // it was seen waiting for the nozzle's row
    std::thread other([&] {
        db::Connection till, watch;
        if (!session(till) || !session(watch)) {
            step = -1;
            return;
        }
        // The other till's fuelling, in its own transaction: the nozzle's
        // row held, its sale opened and the nozzle claimed.
        till.execute(QStringLiteral("start transaction"));
        db::Query held(&till);
        held.open(QStringLiteral("select numerovenda from bomba where nome='01' for update"));
        till.execute(QStringLiteral("insert into venda (numero,tipo,empresa,placa,cliente,vendedor,total) values "
                                    "('VN-OUTRO','1','LOJA','Bico 01','POSTO','ZE',0)"));
        till.execute(QStringLiteral("update bomba set status='A', numerovenda='VN-OUTRO' where nome='01'"));
        step = 1;
        // It commits once this till's fuelling waits on the row.
        while (!fuelled) {
            db::Query waiting(&watch);
            if (waiting.open(QStringLiteral("select count(*) from information_schema.processlist "
                                            "where id<>connection_id() and db=database() and command='Query' and info like '%bomba%for update%'"))
                && !waiting.isEmpty() && waiting.field(0).asInteger() > 0) {
                waited = true;
                break;
            }
            std::this_thread::yield();
        }
        till.execute(QStringLiteral("commit"));
        step = 2;
    });
    while (step == 0)
        std::this_thread::yield();
    if (step == 1)
        fuel(b, QStringLiteral("01"), QStringLiteral("1"));
    fuelled = true;
    other.join();
    ASSERT_NE(step, -1) << "no second session";
    EXPECT_TRUE(waited) << "this till's fuelling waited for the other's";
    EXPECT_TRUE(texts().isEmpty()) << qPrintable(texts().join(u'\n'));
    EXPECT_EQ(value(QStringLiteral("select count(*) from venda")), QStringLiteral("1"));
    EXPECT_EQ(nozzle(QStringLiteral("01"), "status, numerovenda"), QStringLiteral("A|VN-OUTRO"));
    EXPECT_EQ(rows(QStringLiteral("select numero, qtde+0 from vendadet")), QStringList{QStringLiteral("VN-OUTRO|1")});
    EXPECT_EQ(value(QStringLiteral("select total+0 from venda where numero='VN-OUTRO'")), QStringLiteral("5,99"));
    EXPECT_EQ(nozzle(QStringLiteral("01"), "MarcaLitros+0"), QStringLiteral("1"));
    EXPECT_EQ(w<QLabel>(b, "PnNumeroVenda")->text().trimmed(), QStringLiteral("VN-OUTRO"));
}

} // namespace
