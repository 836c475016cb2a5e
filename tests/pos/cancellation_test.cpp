// Cancellations at the counter: an item the printer refuses to cancel stays
// as it was, and a sale cancelled whole keeps the cents of its trail and
// leaves nothing behind (its raw-material issues, its fiscal cash records).
#include "sale_fixture.h"
#include "pos/common/cancelamentovenda.h"
#include "pos/payment/pagamento.h"
#include "stock/api/stockrules.h"
#include <QDate>

using namespace pos_testing;

namespace {

// Checks cancellations against database tables and a simulated fiscal printer, then reads the rows
// back as text and compares them. One test works the till window by keys; the others call the
// posting and deletion functions directly with the handle h(), most of them on documents written
// by SQL. The tables are created once for the suite and emptied before each test, so the rows a
// test expects are its own or those the called code added. The tests that delete a sale first
// issue its raw materials, because the expected balances are worked out from that issue.
class Cancellation : public SaleTest {
protected:
    static void SetUpTestSuite()
    {
        SaleTest::SetUpTestSuite();
        for (const char* t : {"vendadet", "kitprima", "fornec", "recpag", "caixapaf"})
            ensure(QString::fromLatin1(t), false);
    }
    void SetUp() override
    {
        SaleTest::SetUp();
        for (const char* t : {"venda", "vendadet", "kitprima", "caixa", "recpag", "caixapaf"})
            exec(QStringLiteral("delete from ") + QLatin1String(t));
    }
    // The code doubles as the description, since arg() replaces both places of %1. The company is
    // fixed to LOJA, so a material kept at another company needs an insert of its own.
    static void stock(const QString& code, double balance, const QString& kind = QStringLiteral("Produto"),
                      double purchase = 0)
    {
        exec(QStringLiteral("insert into estoque (Codigo,Empresa,Descricao,Unidade,Saldo,TipoProduto,PrecoCompra) "
                            "values (%1,'LOJA',%1,'UN',%2,%3,%4)")
                 .arg(db::quote(code), QString::number(balance), db::quote(kind), QString::number(purchase)));
    }
    // Looks up by code alone, so it suits tests where one company holds the code. The balance
    // comes back as text with a decimal comma, such as 3,75.
    static QString balance(const QString& code)
    {
        return value(QStringLiteral("select Saldo+0 from estoque where Codigo=") + db::quote(code));
    }
};

TEST_F(Cancellation, AnItemThePrinterDoesNotCancelStaysAsItWas)
{
    product(QStringLiteral("00201"), QStringLiteral("PREGO"), 4);
    product(QStringLiteral("00202"), QStringLiteral("PORCA"), 6);
    // The right to remove an item is granted, so that a missing right cannot be what keeps the
    // item on the sale.
    h().ListaDireitos = {QStringLiteral("caixaexcluiritem")};
    TBalcao* b = cashierPrintingOn(QStringLiteral("Epson TM-T81FII"), QStringLiteral("TA"));
    ASSERT_NE(b, nullptr);
    type(b, QStringLiteral("00201"));
    type(b, QStringLiteral("00202"));
    const QStringList before = items();
    ASSERT_EQ(before, (QStringList{QStringLiteral("00201|1|4|*"), QStringLiteral("00202|1|6|*")}))
        << qPrintable(texts().join(u'\n'));
    // Adds one fault to those already set instead of replacing them. It names the cancel call
    // only, and is installed after both items are on the receipt.
    ecf::Faults f = ecf::simulator().faults();
    f.fails.push_back({QStringLiteral("EPSON_Fiscal_Cancelar_Item"), 1, 1, 0});
    ecf::simulator().setFaults(f);

    select(b, QStringLiteral("00201"));
    // The messages must count from this key press: the question answered with SIM is number 0 and
    // the printer's refusal is number 1.
    ui::MessageBoxScript::clear();
    ui::MessageBoxScript::queue(QStringLiteral("SIM"));
    key(b, Qt::Key_F4);
    EXPECT_EQ(items(), before);
    // Both items still count: 4 + 6 = 10.
    EXPECT_EQ(w<QLabel>(b, "TotalDisplay")->text(), QStringLiteral("10,00"));
    // value(1) gives an empty string when there is no second message, so the comparison fails and
    // prints the list instead of reading past its end.
    EXPECT_EQ(texts().value(1), u8("ANA, a Impressora Fiscal não cancelou o item [001] no Cupom Fiscal: ele continua na venda. Verifique "
                                   "se a Impressora Fiscal está ligada e com papel e tecle F4 de novo na linha do item !!!"))
        << qPrintable(texts().join(u'\n'));
    // The printer's own document must agree with the screen: its first item, 00201, is still sold.
    EXPECT_FALSE(ecf::simulator().state().doc.items.front().cancelled);
}

// Every fiscal cash record carries the document of the cash row it goes
// with, so that the sale's cancellation finds it.
TEST_F(Cancellation, TheFiscalCashRecordsCarryTheirCashRowsDocument)
{
    pos::internal::CashBookPosting in;
    in.kind = QStringLiteral("PRODUTO");
    in.total = 87.5;
    // 80 and 20 are handed over for 87.5, which leaves the change of 12.5 given below.
    in.pagamentos = {80, 20, 0, 0};
    in.formas = {QStringLiteral("CARTAO"), QString(), QString()};
    in.troco = 12.5;
    in.saleNumber = QStringLiteral("VN-8");
    in.tillNumber = QStringLiteral("01");
    ASSERT_TRUE(pos::internal::LancarCaixa(h(), in, fiscal::LeituraCaixaPAF(h())));
    const QStringList cash = rows(QStringLiteral("select Documento from caixa order by Documento"));
    // The two amounts that are not zero get -F01 and -F02 and the change gets -T0; the two zero
    // amounts leave no row.
    EXPECT_EQ(cash, (QStringList{QStringLiteral("VN-8-F01"), QStringLiteral("VN-8-F02"), QStringLiteral("VN-8-T0")}));
    EXPECT_EQ(rows(QStringLiteral("select Documento from caixapaf order by Documento")), cash);
}

// A counter sale cancelled whole: its trail keeps the cents of every amount,
// and nothing of the sale stays behind: the raw materials it issued go back
// to stock with their document, and its fiscal cash records go with its cash
// rows. Another sale's documents and records stay.
TEST_F(Cancellation, ACancelledSaleKeepsItsCentsInTheTrailAndLeavesNothingBehind)
{
    stock(QStringLiteral("PAO"), 10);
    // Half a unit of FAR goes into each PAO by the kit row below, so a sale of 1.5 PAO takes 0.75
    // of it.
    stock(QStringLiteral("FAR"), 5, u8("Matéria Prima"), 4);
    exec(QStringLiteral("insert into kitprima (Empresa,CodigoProduto,Codigo,Qtde,EmpresaBaixa) values "
                        "('LOJA','PAO','FAR',0.5,'LOJA')"));
    const QString sale = QStringLiteral("VN-00000011/07"), other = QStringLiteral("VN-00000012/07");
    exec(QStringLiteral("insert into venda (Numero,Empresa,Cliente,Total,DescontoTotal,Tipo) values "
                        "('VN-00000011/07','LOJA','JOAO',25.9,0.35,'1'),('VN-00000012/07','LOJA','JOAO',5,0,'1')"));
    exec(QStringLiteral("insert into vendadet (Numero,Empresa,Codigo,Descricao,Qtde,PrecoVenda,Total,Tipo) values "
                        "('VN-00000011/07','LOJA','PAO','x',1.5,17.2667,25.9,'1'),"
                        "('VN-00000012/07','LOJA','PAO','x',1,5,5,'1')"));
    ASSERT_TRUE(pos::BaixaMateriaPrima(h(), QStringLiteral("LOJA"), sale));
    ASSERT_TRUE(pos::BaixaMateriaPrima(h(), QStringLiteral("LOJA"), other));
    // The two issues take 1.5 x 0.5 = 0.75 and 1 x 0.5 = 0.5, and 5 - 1.25 = 3.75.
    ASSERT_EQ(balance(QStringLiteral("FAR")), QStringLiteral("3,75"));
    exec(QStringLiteral("insert into caixa (Empresa,Documento) values ('LOJA','VN-00000011/07-F01'),"
                        "('LOJA','VN-00000012/07-F01')"));
    // The sale's -F02 record has no cash row beside it, yet it is expected to go as well.
    exec(QStringLiteral("insert into caixapaf (Empresa,Documento,Valor) values ('LOJA','VN-00000011/07-F01',20),"
                        "('LOJA','VN-00000011/07-F02',5.9),('LOJA','VN-00000012/07-F01',5)"));

    pos::internal::SaleDeletion d;
    d.empresa = QStringLiteral("LOJA");
    d.numero = sale;
    d.tillNumber = QStringLiteral("07");
    // Set here because the sale's cash rows are expected to go too; the test below leaves it at
    // its default and looks at stock only.
    d.cashAndLedger = true;
    ASSERT_TRUE(pos::internal::deleteSale(h(), d));

    // The trail is a row of Tipo C that keeps the sale's number in Placa. Its amounts must not be
    // rounded to whole units: 25.9 stays 25,9 and 0.35 stays 0,35.
    EXPECT_EQ(rows(QStringLiteral("select Placa,Total+0,DescontoTotal+0 from venda where Tipo='C'")),
              QStringList{QStringLiteral("VN-00000011/07|25,9|0,35")});
    // The price keeps all four decimals, because 1.5 x 17.2667 is what gives 25.9.
    EXPECT_EQ(rows(QStringLiteral("select Codigo,Qtde+0,PrecoVenda+0,Total+0 from vendadet where Tipo='C'")),
              QStringList{QStringLiteral("PAO|1,5|17,2667|25,9")});
    // The sale was written by SQL and never took its PAO out of stock, so giving back 1.5 lifts
    // the balance from 10 to 11.5.
    EXPECT_EQ(balance(QStringLiteral("PAO")), QStringLiteral("11,5"));
    // Only the other sale's raw-material issue stays, its material out.
    EXPECT_EQ(rows(QStringLiteral("select Placa from venda where Tipo='5'")), QStringList{other});
    EXPECT_EQ(value(QStringLiteral("select count(*) from vendadet where Tipo='5'")), QStringLiteral("1"));
    // 3.75 + 0.75 = 4.5: the 0.5 of the other sale is still out.
    EXPECT_EQ(balance(QStringLiteral("FAR")), QStringLiteral("4,5"));
    EXPECT_EQ(rows(QStringLiteral("select Documento from caixapaf")),
              QStringList{QStringLiteral("VN-00000012/07-F01")});
    EXPECT_EQ(rows(QStringLiteral("select Documento from caixa")), QStringList{QStringLiteral("VN-00000012/07-F01")});
}

// A sale deleted at the till gives back the raw materials its exits took,
// whichever form they name it by: the till's (the sale alone), or a table's
// payment's and the report's issue (the sale and its line); each material
// back to the company it left.
TEST_F(Cancellation, ADeletedSaleGivesBackItsRawMaterialsWhereTheyLeft)
{
    const auto flour = [](const char* company) {
        return value(QStringLiteral("select Saldo+0 from estoque where Codigo='FAR' and Empresa='%1'").arg(QLatin1String(company)));
    };
    for (const bool tillForm : {true, false}) {
        SCOPED_TRACE(tillForm ? "the till's exits" : "the lines' exits");
        // Both passes use the same sale number and codes, so the second must start from empty
        // tables, stock included.
        for (const char* t : {"venda", "vendadet", "kitprima", "estoque"})
            exec(QStringLiteral("delete from ") + QLatin1String(t));
        stock(QStringLiteral("PAO"), 10);
        // FAR is held by two companies with 5 each, so that a return to the wrong one shows.
        exec(QStringLiteral("insert into estoque (Codigo,Empresa,Descricao,Unidade,Saldo,TipoProduto,PrecoCompra) values "
                            "('FAR','DEP','FAR','KG',5,'Produto',4),('FAR','LOJA','FAR','KG',5,'Produto',4)"));
        // The sale is LOJA's, but EmpresaBaixa makes DEP the company that gives up the flour.
        exec(QStringLiteral("insert into kitprima (Empresa,CodigoProduto,Codigo,Qtde,EmpresaBaixa) values ('LOJA','PAO','FAR',0.5,'DEP')"));
        exec(QStringLiteral("insert into venda (Numero,Empresa,Cliente,Total,Tipo) values ('VN-00000011/07','LOJA','JOAO',10,'1')"));
        exec(QStringLiteral("insert into vendadet (Numero,Empresa,Codigo,Descricao,Qtde,PrecoVenda,Total,Tipo) values "
                            "('VN-00000011/07','LOJA','PAO','x',2,5,10,'1')"));
        // The last argument picks the form in which the exits name the sale; the deletion must
        // recognise both.
        ASSERT_TRUE(stock::StockRules(h()).BaixaMateriaPrima(QStringLiteral("VN-00000011/07"), QStringLiteral("LOJA"),
                                                             QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")), tillForm));
        // 2 x 0.5 = 1 leaves DEP, so 5 becomes 4.
        ASSERT_EQ(flour("DEP"), QStringLiteral("4"));

        pos::internal::SaleDeletion d;
        d.empresa = QStringLiteral("LOJA");
        d.numero = QStringLiteral("VN-00000011/07");
        d.tillNumber = QStringLiteral("07");
        ASSERT_TRUE(pos::internal::deleteSale(h(), d));
        EXPECT_EQ(flour("DEP"), QStringLiteral("5"));
        // Crediting the selling company instead would leave DEP at 4 and bring LOJA to 6.
        EXPECT_EQ(flour("LOJA"), QStringLiteral("5"));
        EXPECT_EQ(value(QStringLiteral("select count(*) from venda where Tipo='5'")), QStringLiteral("0"));
        EXPECT_EQ(value(QStringLiteral("select count(*) from vendadet where Tipo='5'")), QStringLiteral("0"));
    }
}

} // namespace
