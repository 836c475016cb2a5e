// Deleting, reversing and reprinting a posted sale from the utilities
// panel: a sale is made through the counter first, then taken back.
#include "sale_fixture.h"
#include "pos/counter/balcao.h"
#include "shell/hub/auditlog.h"
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace pos_testing;

namespace {

class SaleRecall : public PostingTest {
protected:
    void SetUp() override
    {
        PostingTest::SetUp();
        for (const char* f : {"('DINHEIRO',0,0,'S')", "('PRAZO',0,30,'S')"})
            exec(QStringLiteral("insert into formapag (Descricao,Administracao,Dias,Avista) values ") + QLatin1String(f));
        exec(QStringLiteral("delete from ") + h().auditLog().auditTableName());
        h().setSetting(QStringLiteral("GlobalMoeda"), QStringLiteral("R$"));
        h().setSetting(QStringLiteral("LastBuy"), QString());
        product(QStringLiteral("1"), QStringLiteral("ARROZ"), 10);
        product(QStringLiteral("2"), QStringLiteral("FEIJAO"), 5.5);
    }
    void TearDown() override
    {
        closeCounter();
        h().ListaDireitos.clear();
        PostingTest::TearDown();
    }
    // A cashier holding `rights` who has sold one of each product for cash;
    // in an exchange, an ARROZ against a FEIJAO the customer gave back with
    // its serial S7 (held by the till as the exchange panel holds it): the
    // sale's FEIJAO line moved no stock, its return DV-00000001/01 took it
    // back.
    TBalcao* soldSale(const QStringList& rights, bool exchange = false)
    {
        h().ListaDireitos = rights;
        TBalcao* b = start();
        if (!b)
            return nullptr;
        b->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(b));
        type(b, QStringLiteral("1"));
        if (exchange) {
            item(QStringLiteral("D"), QStringLiteral("2"), QStringLiteral("FEIJAO"), 5.5, QStringLiteral("T"));
            exec(QStringLiteral("update itbalcao set CodigoFornecedor='S7' where Tipo='D'"));
            exec(QStringLiteral("insert into serie (Empresa,Numero,Codigo,CodigoBarra) values ('LOJA','caixa-01','2','S7')"));
            b->reloadSale();
        } else {
            type(b, QStringLiteral("2"));
        }
        pay(b);
        EXPECT_EQ(balances(), exchange ? QStringLiteral("99 101") : QStringLiteral("99 99"));
        if (exchange) {
            EXPECT_EQ(exchangeRows(), (QStringList{QStringLiteral("DV-00000001/01|2|7"), QStringLiteral("VN-00000001/01|1|1"),
                                                   QStringLiteral("VN-00000001/01|2|X")}));
            EXPECT_EQ(serial(), QStringLiteral("DV-00000001/01"));
        }
        return b;
    }
    static void pay(TBalcao* b)
    {
        w<QPushButton>(b, "ComoPagar")->click();
        QApplication::processEvents();
        QTest::keyClick(w<QLineEdit>(b, "Valor1"), Qt::Key_F2);
        QApplication::processEvents();
    }
    static void utility(TBalcao* b, const char* button)
    {
        key(b, Qt::Key_F11);
        w<QFrame>(b, "PnUtil")->findChild<QPushButton*>(QLatin1String(button))->click();
        QApplication::processEvents();
    }
    static QLineEdit* numberField(TBalcao* b)
    {
        return w<QFrame>(b, "PnEstornar")->findChild<QLineEdit*>(QStringLiteral("NumVendaEstornar"));
    }
    static QString rowsOf(const QString& numero)
    {
        QStringList counts;
        for (const char* t : {"venda", "vendadet"})
            counts << count(QLatin1String(t), QStringLiteral("Numero=") + db::quote(numero));
        for (const char* t : {"recpag", "caixa"})
            counts << count(QLatin1String(t), QStringLiteral("Documento like ") + db::quote(numero + QStringLiteral("%")));
        return counts.join(u' ');
    }
    // Numero|Codigo|Tipo of the sales' and returns' lines; the cash rows
    // of the returns; where the serial S7 stands.
    static QStringList exchangeRows()
    {
        return rows(QStringLiteral("select Numero, Codigo, Tipo from vendadet where Numero like 'VN-%' "
                                   "or Numero like 'DV-%' order by Numero, Codigo"));
    }
    static QStringList returnCash()
    {
        return rows(QStringLiteral("select Documento, Valor+0 from caixa where Documento like 'DV-%' order by Documento"));
    }
    static QString serial() { return value(QStringLiteral("select group_concat(Numero) from serie where CodigoBarra='S7'")); }
    // The details of the audit rows of the operation, without the stamp
    // line each begins with.
    static QStringList audits(const QString& operation)
    {
        QStringList details;
        for (const QString& d : rows(QStringLiteral("select Detalhe from ") + h().auditLog().auditTableName()
                                     + QStringLiteral(" where Operacao=") + db::quote(operation)))
            details << d.section(u'\n', -1);
        return details;
    }
};

// 1 typed on till 01 is VN-00000001/01; its lines come back to the counter,
// its rows go, and selling the lines again takes the stock once.
TEST_F(SaleRecall, ReversalBringsTheLinesBackAndTheResaleTakesTheStockOnce)
{
    TBalcao* b = soldSale({QStringLiteral("caixaestornar")});
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(rowsOf(kFirstSale), QStringLiteral("1 2 0 1"));
    utility(b, "Estorno");
    ASSERT_TRUE(w<QFrame>(b, "PnEstornar")->isVisible());
    EXPECT_EQ(numberField(b)->text(), QStringLiteral("00000000/01"));
    if (qEnvironmentVariableIsSet("ZIVARA_RENDER_DIR"))
        b->window()->grab().save(qEnvironmentVariable("ZIVARA_RENDER_DIR") + QStringLiteral("/estornar.png"));
    ui::MessageBoxScript::clear();
    ui::MessageBoxScript::queue(QStringLiteral("SIM"));
    typeInto(numberField(b), QStringLiteral("1"));
    EXPECT_EQ(texts(), QStringList{u8("Deseja realmente Estornar a Venda de Número VN-00000001/01, Cliente [ CONSUMIDOR ]")});
    EXPECT_EQ(rowsOf(kFirstSale), QStringLiteral("0 0 0 0"));
    EXPECT_EQ(balances(), QStringLiteral("100 100"));
    EXPECT_EQ(items(), (QStringList{QStringLiteral("1|1|10|N"), QStringLiteral("2|1|5,5|N")}))
        << qPrintable(items().join(u'\n'));
    EXPECT_EQ(audits(QStringLiteral("ESTORNO")), QStringList{QStringLiteral("Estorno de Venda [VN-00000001/01]")});
    EXPECT_FALSE(w<QFrame>(b, "PnEstornar")->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), w<QLineEdit>(b, "DEntrada"));

    ui::MessageBoxScript::clear();
    pay(b);
    EXPECT_EQ(texts(), QStringList{}) << w<QFrame>(b, "PnForma")->isVisible() << qPrintable(w<QLabel>(b, "TotalDisplay")->text());
    EXPECT_EQ(balances(), QStringLiteral("99 99"));
    EXPECT_EQ(rowsOf(QStringLiteral("VN-00000002/01")), QStringLiteral("1 2 0 1"));

    // A number that names no sale leaves everything as it is.
    utility(b, "Estorno");
    ui::MessageBoxScript::clear();
    typeInto(numberField(b), QStringLiteral("77"));
    EXPECT_EQ(texts(), QStringList{u8("A Venda de Número VN-00000077/01 não foi Encontrada no Movimento de Estoque + "
                                      "Venda, Portanto não vai ser possível o estorno.")});
    EXPECT_EQ(balances(), QStringLiteral("99 99"));
}

// A line the workstation's table refuses as the reversed sale comes back
// is told with the sale's number and the table; the other lines come back.
TEST_F(SaleRecall, AReversedLineTheCounterCannotTakeBackIsTold)
{
    TBalcao* b = soldSale({QStringLiteral("caixaestornar")});
    ASSERT_NE(b, nullptr);
    exec(QStringLiteral("drop trigger if exists itbalcao_recusa"));
    exec(QStringLiteral("create trigger itbalcao_recusa before insert on itbalcao for each row "
                        "begin if new.Codigo='2' then signal sqlstate '45000' set message_text='recusado'; end if; end"));
    utility(b, "Estorno");
    ui::MessageBoxScript::clear();
    ui::MessageBoxScript::queue(QStringLiteral("SIM"));
    typeInto(numberField(b), QStringLiteral("1"));
    exec(QStringLiteral("drop trigger itbalcao_recusa"));
    EXPECT_EQ(rowsOf(kFirstSale), QStringLiteral("0 0 0 0"));
    EXPECT_EQ(items(), QStringList{QStringLiteral("1|1|10|N")});
    const QString told = texts().value(1);
    EXPECT_TRUE(told.startsWith(u8("ANA, a Venda de Número VN-00000001/01 foi estornada, mas não foi possível gravar a tabela (itbalcao)")))
        << qPrintable(texts().join(u'|'));
    EXPECT_TRUE(told.contains(QStringLiteral(": 2 ")) && !told.contains(QStringLiteral(": 1 "))) << qPrintable(told);
}

// The reversal of an exchange takes the return with the sale and brings
// the returned goods back to the counter as returned goods, their serial
// held again: the customer owes the balance again, and selling it again
// moves every good once, under one return.
TEST_F(SaleRecall, AReversedExchangeBringsTheReturnedGoodsBackAsReturned)
{
    TBalcao* b = soldSale({QStringLiteral("caixaestornar")}, true);
    ASSERT_NE(b, nullptr);
    utility(b, "Estorno");
    ui::MessageBoxScript::clear();
    ui::MessageBoxScript::queue(QStringLiteral("SIM"));
    typeInto(numberField(b), QStringLiteral("1"));
    EXPECT_EQ(balances(), QStringLiteral("100 100"));
    EXPECT_TRUE(exchangeRows().isEmpty()) << qPrintable(exchangeRows().join(u'\n'));
    EXPECT_TRUE(returnCash().isEmpty());
    EXPECT_EQ(rows(QStringLiteral("select Codigo, Tipo, Imprimiu, CodigoFornecedor, Detalhada from itbalcao order by recno")),
              (QStringList{QStringLiteral("1|C|N||"), QStringLiteral("2|D|T|S7|")}));
    EXPECT_EQ(w<QLabel>(b, "TotalDisplay")->text(), QStringLiteral("4,50"));
    EXPECT_EQ(serial(), QStringLiteral("caixa-01"));

    ui::MessageBoxScript::clear();
    pay(b);
    EXPECT_EQ(texts(), QStringList{});
    EXPECT_EQ(balances(), QStringLiteral("99 101"));
    EXPECT_EQ(exchangeRows(), (QStringList{QStringLiteral("DV-00000002/01|2|7"), QStringLiteral("VN-00000002/01|1|1"),
                                           QStringLiteral("VN-00000002/01|2|X")}));
    EXPECT_EQ(value(QStringLiteral("select Detalhada from vendadet where Tipo='X'")), QStringLiteral(" [Troca]"));
    EXPECT_EQ(returnCash(), QStringList{QStringLiteral("DV-00000002/01|5,5")});
    EXPECT_EQ(serial(), QStringLiteral("DV-00000002/01"));
}

// Deleting an exchange sale takes its return with it: each good is back
// where it stood before the sale, the return's cash row and serial go, and
// the cancellation keeps the returned line as returned.
TEST_F(SaleRecall, ADeletedExchangeLeavesEveryGoodWhereItStoodBefore)
{
    TBalcao* b = soldSale({QStringLiteral("caixaexcluir")}, true);
    ASSERT_NE(b, nullptr);
    utility(b, "BtCaixaExcluirVenda");
    auto* number = w<QFrame>(b, "PnExcluirVenda")->findChild<QLineEdit*>(QStringLiteral("NumVenda"));
    auto* reason = w<QFrame>(b, "PnExcluirVenda")->findChild<QPlainTextEdit*>(QStringLiteral("MemoExcluir"));
    ASSERT_TRUE(number && reason);
    number->setText(kFirstSale);
    ui::MessageBoxScript::clear();
    ui::MessageBoxScript::queue(QStringLiteral("SIM"));
    typeInto(reason, QStringLiteral("Cliente desistiu"));
    EXPECT_EQ(balances(), QStringLiteral("100 100"));
    EXPECT_TRUE(exchangeRows().isEmpty()) << qPrintable(exchangeRows().join(u'\n'));
    EXPECT_TRUE(returnCash().isEmpty());
    EXPECT_EQ(serial(), QString());
    EXPECT_EQ(rows(QStringLiteral("select Codigo, Tipo from vendadet where Numero like 'CV-%' order by Codigo")),
              (QStringList{QStringLiteral("1|C"), QStringLiteral("2|X")}));
}

// No reason deletes nothing; a live expedition refuses; the deletion takes
// the sale's rows and its invoice's ledger rows (not another invoice's) and
// gives the stock back once.
TEST_F(SaleRecall, DeletionNeedsAReasonRespectsTheExpeditionAndGivesTheStockBackOnce)
{
    TBalcao* b = soldSale({QStringLiteral("caixaexcluir")});
    ASSERT_NE(b, nullptr);
    exec(QStringLiteral("update venda set NF='12'"));
    for (const char* d : {"'12'", "'12-01'", "'123'", "'123-01'"})
        exec(QStringLiteral("insert into recpag (Empresa,Documento) values ('LOJA',") + QLatin1String(d) + QStringLiteral(")"));

    utility(b, "BtCaixaExcluirVenda");
    ASSERT_TRUE(w<QFrame>(b, "PnExcluirVenda")->isVisible());
    auto* number = w<QFrame>(b, "PnExcluirVenda")->findChild<QLineEdit*>(QStringLiteral("NumVenda"));
    auto* reason = w<QFrame>(b, "PnExcluirVenda")->findChild<QPlainTextEdit*>(QStringLiteral("MemoExcluir"));
    ASSERT_TRUE(number && reason);
    EXPECT_EQ(number->text(), QStringLiteral("VN-00000000/01"));
    if (qEnvironmentVariableIsSet("ZIVARA_RENDER_DIR"))
        b->window()->grab().save(qEnvironmentVariable("ZIVARA_RENDER_DIR") + QStringLiteral("/excluirvenda.png"));
    ui::MessageBoxScript::clear();
    typeInto(number, QStringLiteral("VN-00000001/01"));
    EXPECT_EQ(QApplication::focusWidget(), reason);
    QTest::keyClick(reason, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(texts(), QStringList{u8("É necessário Preencher o motivo da Exclusão !!!")});
    EXPECT_EQ(rowsOf(kFirstSale), QStringLiteral("1 2 0 1"));

    // An expedition of the sale that still exists.
    exec(QStringLiteral("update venda set Placa='EX-00000001/01'"));
    exec(QStringLiteral("insert into venda (Empresa,Numero,Tipo,Placa) values ('LOJA','EX-00000001/01','E',")
         + db::quote(kFirstSale) + QStringLiteral(")"));
    ui::MessageBoxScript::clear();
    typeInto(reason, QStringLiteral("Cliente desistiu"));
    EXPECT_EQ(texts(), QStringList{u8("ANA, não é possível excluir esta Venda pois existe a expedição de Número "
                                      "[EX-00000001/01], será necessário primeiro excluir esta Expedição !!!")});
    EXPECT_EQ(rowsOf(kFirstSale), QStringLiteral("1 2 0 1"));

    exec(QStringLiteral("delete from venda where Numero='EX-00000001/01'"));
    utility(b, "BtCaixaExcluirVenda");
    number->setText(kFirstSale);
    ui::MessageBoxScript::clear();
    ui::MessageBoxScript::queue(QStringLiteral("SIM"));
    typeInto(reason, QStringLiteral("Cliente desistiu"));
    EXPECT_EQ(texts(), (QStringList{u8("Deseja realmente excluir a Operação de Número VN-00000001/01, Cliente [ CONSUMIDOR ]"),
                                    u8("A Operação de Número VN-00000001/01 foi Excluída com Sucesso.")}));
    EXPECT_EQ(rowsOf(kFirstSale), QStringLiteral("0 0 0 0"));
    EXPECT_EQ(balances(), QStringLiteral("100 100"));
    EXPECT_EQ(rows(QStringLiteral("select Documento from recpag order by Documento")),
              (QStringList{QStringLiteral("123"), QStringLiteral("123-01")}));
    EXPECT_TRUE(audits(u8("EXCLUSÃO")).contains(u8("Exclusão da Operação [VN-00000001/01]")))
        << qPrintable(audits(u8("EXCLUSÃO")).join(u'\n'));
    EXPECT_FALSE(w<QFrame>(b, "PnExcluirVenda")->isVisible());
}

// The release is asked on the button always, and again on Enter for a user
// without the right of his own.
TEST_F(SaleRecall, ReprintAsksTheReleaseOnceForAHolderAndTwiceForOthers)
{
    releaser(QStringLiteral("CHEFE"), QStringLiteral("4321"), QStringLiteral("CaixaLiberaReimpressao"));
    for (const bool holder : {true, false}) {
        TBalcao* b = soldSale(holder ? QStringList{QStringLiteral("caixaliberareimpressao")} : QStringList{});
        ASSERT_NE(b, nullptr);
        exec(QStringLiteral("delete from ") + h().auditLog().auditTableName());
        int asked = 0;
        answerRelease(QStringLiteral("CHEFE"), QStringLiteral("4321"), &asked);
        utility(b, "BtCaixaReimprimirVenda");
        ASSERT_TRUE(w<QFrame>(b, "PnEstornar")->isVisible()) << holder;
        EXPECT_EQ(numberField(b)->text(), QStringLiteral("00000001/01"));
        ui::MessageBoxScript::queue(QStringLiteral("SIM"));
        if (!holder)
            answerRelease(QStringLiteral("CHEFE"), QStringLiteral("4321"), &asked);
        typeInto(numberField(b), QStringLiteral("00000001/01"));
        EXPECT_EQ(asked, holder ? 1 : 2);
        EXPECT_EQ(audits(u8("Reimpressão")), QStringList{u8("Reimpressão de Venda [VN-00000001/01]")});
        EXPECT_EQ(h().setting(QStringLiteral("LastBuy")), kFirstSale);
        EXPECT_EQ(rowsOf(kFirstSale), QStringLiteral("1 2 0 1"));
        closeCounter();
        for (const char* t : {"venda", "vendadet", "caixa", "caixapaf", "contador"})
            exec(QStringLiteral("delete from ") + QLatin1String(t));
        exec(QStringLiteral("update estoque set Saldo=100"));
    }
}

} // namespace
