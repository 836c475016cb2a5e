// The document operations other screens start: a sale deleted with its
// cancellation trail, a customer return deleted, the raw materials of a sale
// issued and the returned goods of an exchange posted.
#include "counter_fixture.h"
#include "pos/common/counterdata.h"
#include "pos/common/cancelamentovenda.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/sqlhelpers.h"
#include "data/record.h"
#include "pos/pos_api.h"
#include <algorithm>

using namespace pos_testing;

namespace {

// Gives the document tests empty stock, line, serial, tank and kit tables, with helpers that seed
// products and lines of company LOJA. The tests then call the operations and read the tables back
// as text, fields parted by bars.
class DocumentOpsTest : public CounterTest {
protected:
    void SetUp() override
    {
        // The base goes first: the table helpers and h() used below rest on what it sets up.
        CounterTest::SetUp();
        // The second argument is true for itbalcao alone, the one table that is cleared through
        // the ZivaraLocal connection further down.
        for (const char* t : {"estoque", "vendadet", "seriecp", "moviment", "tanque", "kitprima", "fornec", "vendedor",
                              "itbalcao"})
            ensure(QString::fromLatin1(t), QLatin1String(t) == QLatin1String("itbalcao"));
        for (const char* t : {"estoque", "vendadet", "serie", "seriecp", "moviment", "tanque", "kitprima", "fornec",
                              "vendedor"})
            exec(QStringLiteral("delete from ") + QLatin1String(t));
        h().ZivaraLocal.execute(QStringLiteral("delete from itbalcao"));
    }
    // Cost and purchase price are zero unless given; the raw materials test relies on that to seed
    // a product without a cost.
    static void product(const QString& code, double balance, const QString& kind = QStringLiteral("Produto"),
                        double cost = 0, double purchase = 0)
    {
        exec(QStringLiteral("insert into estoque (Codigo,Empresa,Descricao,Unidade,Saldo,TipoProduto,PrecoCusto,PrecoCompra) "
                            "values (%1,'LOJA',%2,'UN',%3,%4,%5,%6)")
                 .arg(db::quote(code), db::quote(QStringLiteral("P ") + code), QString::number(balance), db::quote(kind),
                      QString::number(cost), QString::number(purchase)));
    }
    // Adding 0 has the balance read as a plain number. A fraction comes back with a decimal comma,
    // as in the 8,5 and 3,5 expected further down.
    static QString balance(const QString& code)
    {
        return value(QStringLiteral("select Saldo+0 from estoque where Codigo=") + db::quote(code));
    }
    // The price is always 5 and the total follows from it, so a quantity of 2 gives 10. The serial
    // goes into CodigoFornecedor, which ties the line to a serial number.
    static void line(const QString& number, const QString& code, double qty, const QString& tipo = QStringLiteral("1"),
                     const QString& serial = QString())
    {
        exec(QStringLiteral("insert into vendadet (Numero,Empresa,Codigo,Descricao,Qtde,PrecoVenda,Total,Tipo,CodigoFornecedor) "
                            "values (%1,'LOJA',%2,'x',%3,5,%4,%5,%6)")
                 .arg(db::quote(number), db::quote(code), QString::number(qty), QString::number(qty * 5), db::quote(tipo),
                      db::quote(serial)));
    }
};

// Follows one sale through everything its deletion touches: header, lines, stock, serial number,
// fuel tank and audit log. A goes from 10 to 12 and B from 3 to 4, each by its line's quantity.
TEST_F(DocumentOpsTest, DeletedSaleLeavesOneCancellationDocumentAndGivesEverythingBack)
{
    product(QStringLiteral("A"), 10);
    product(QStringLiteral("B"), 3);
    exec(QStringLiteral("insert into venda (Numero,Empresa,Cliente,Total,Observacao,Tipo) "
                        "values ('VN-00000005/07','LOJA','JOAO',15,'obs ','1')"));
    line(QStringLiteral("VN-00000005/07"), QStringLiteral("A"), 2);
    line(QStringLiteral("VN-00000005/07"), QStringLiteral("B"), 1, QStringLiteral("1"), QStringLiteral("SN9"));
    line(QStringLiteral("VN-00000005/07"), QStringLiteral("GONE"), 1);  // product no longer exists
    // SN9 is known only from its purchase CP-1 and has no row in serie, as a sold item would not.
    // The deletion has to put it back there under the purchase's number.
    exec(QStringLiteral("insert into seriecp (Empresa,Numero,Codigo,CodigoBarra) values ('LOJA','CP-1','B','SN9')"));
    exec(QStringLiteral("insert into tanque (Nome,Ocupacao) values ('T1',100),('T2',100)"));
    // Another company's fuelling of the same number stays, its tank as it was.
    exec(QStringLiteral("insert into moviment (Empresa,Numero,Tanque,TotalLitros) values "
                        "('LOJA','VN-00000005/07','T1',20),('FILIAL','VN-00000005/07','T2',30)"));

    // The reason is joined to the end of the sale's Observacao: 'obs ' and 'cliente desistiu' read
    // as one text in the cancellation header.
    ASSERT_TRUE(pos::ExcluirVenda(h(), QStringLiteral("LOJA"), QStringLiteral("VN-00000005/07"),
                                  QStringLiteral("cliente desistiu"), QStringLiteral("07"), true));

    const QStringList header = rows(QStringLiteral("select Numero,Placa,Tipo,Cliente,Total+0,Observacao,Operador "
                                                   "from venda where Tipo='C'"));
    // Exactly one header, however many lines the sale had; the lines below take this row apart and
    // need it to exist.
    ASSERT_EQ(header.size(), 1);
    // The cancellation number is generated, so only its CV- start and its till ending are checked;
    // the value itself is kept to match the lines against.
    const QString cv = header[0].section(QLatin1Char('|'), 0, 0);
    EXPECT_TRUE(cv.startsWith(QStringLiteral("CV-")) && cv.endsWith(QStringLiteral("/07"))) << qPrintable(cv);
    // Placa of the cancellation holds the number of the deleted sale, which is the way back from
    // one to the other.
    EXPECT_EQ(header[0].section(QLatin1Char('|'), 1), QStringLiteral("VN-00000005/07|C|JOAO|15|obs cliente desistiu|ANA"));
    // The query has no filter, so it also shows that the sale's own lines are gone. The line of
    // GONE left no cancellation line, having no product to give back to.
    EXPECT_EQ(rows(QStringLiteral("select Numero,Codigo,Qtde+0,Tipo from vendadet order by Codigo")),
              QStringList({cv + QStringLiteral("|A|2|C"), cv + QStringLiteral("|B|1|C")}));
    EXPECT_EQ(balance(QStringLiteral("A")), QStringLiteral("12"));
    EXPECT_EQ(balance(QStringLiteral("B")), QStringLiteral("4"));
    EXPECT_EQ(rows(QStringLiteral("select Empresa,Codigo,Numero from serie where CodigoBarra='SN9'")),
              QStringList{QStringLiteral("LOJA|B|CP-1")});
    // T1 gets its 20 litres back, 100 to 120; T2 stays at 100 because its fuelling belongs to
    // FILIAL.
    EXPECT_EQ(rows(QStringLiteral("select Nome,Ocupacao+0 from tanque order by Nome")),
              (QStringList{QStringLiteral("T1|120"), QStringLiteral("T2|100")}));
    EXPECT_EQ(rows(QStringLiteral("select Empresa from moviment")), QStringList{QStringLiteral("FILIAL")});
    EXPECT_EQ(value(QStringLiteral("select count(*) from venda where Numero='VN-00000005/07'")), QStringLiteral("0"));
    // One audit entry for the whole document, not one for each of its lines.
    EXPECT_EQ(value(QStringLiteral("select count(*) from ") + h().auditLog().auditTableName()
                    + QStringLiteral(" where Operacao='Exclusão'")),
              QStringLiteral("1"));
}

// A deleted document gives back the goods its kind took: a pre-order took
// none, a return brought them in and takes them out again. Each leaves its
// cancellation line.
TEST_F(DocumentOpsTest, ADeletedDocumentUndoesTheStockItsKindMoved)
{
    // Stock starts at 10 and the line holds 2: the sale gives back to 12, the pre-order leaves 10,
    // the return goes down to 8.
    const struct {
        const char *number, *tipo, *balance;
    } cases[] = {
        {"VN-00000021/07", "1", "12"},
        {"PP-00000021/07", "D", "10"},
        {"DV-00000021/07", "7", "8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        // Product A is seeded anew for each case, and the check of the lines has no filter, so
        // whatever the case before left must go first.
        for (const char* t : {"venda", "vendadet", "estoque"})
            exec(QStringLiteral("delete from ") + QLatin1String(t));
        product(QStringLiteral("A"), 10);
        exec(QStringLiteral("insert into venda (Numero,Empresa,Tipo) values (%1,'LOJA',%2)")
                 .arg(db::quote(QLatin1String(c.number)), db::quote(QLatin1String(c.tipo))));
        line(QLatin1String(c.number), QStringLiteral("A"), 2, QLatin1String(c.tipo));
        ASSERT_TRUE(pos::ExcluirVenda(h(), QStringLiteral("LOJA"), QLatin1String(c.number), QString(), QStringLiteral("07")));
        EXPECT_EQ(balance(QStringLiteral("A")), QLatin1String(c.balance));
        // The cancellation line keeps a quantity of plus 2 in all three cases, also where the
        // stock went down; the direction shows in the balance only.
        EXPECT_EQ(rows(QStringLiteral("select Codigo,Qtde+0,Tipo from vendadet")), QStringList{QStringLiteral("A|2|C")});
        EXPECT_EQ(value(QStringLiteral("select count(*) from venda where Numero=") + db::quote(QLatin1String(c.number))),
                  QStringLiteral("0"));
    }
}

// Deletes a service order through deleteSale inside a transaction that the test itself opens and
// ends, first with a forced failure and then for real. The order's rows live in os and osdet, but
// its cancellation is written to venda and vendadet.
TEST_F(DocumentOpsTest, TheFiscalCancellationRemovesAServiceOrderWithItsCashLedgerAndReturn)
{
    for (const char* t : {"os", "osdet", "recpag"}) {
        ensure(QString::fromLatin1(t), false);
        exec(QStringLiteral("delete from ") + QLatin1String(t));
    }
    product(QStringLiteral("A"), 10);
    product(QStringLiteral("B"), 10);
    // Placa of the order names the return DV-00000003/07; this is the link by which the deletion
    // finds the return to remove with it.
    exec(QStringLiteral("insert into os (Numero,Empresa,Cliente,Total,Tipo,Placa,CupomFiscal) values "
                        "('OS-00000001/07','LOJA','JOAO',10,'0','DV-00000003/07','000042')"));
    exec(QStringLiteral("insert into osdet (Numero,Empresa,Codigo,Descricao,Qtde,PrecoVenda,Total,Tipo) values "
                        "('OS-00000001/07','LOJA','A','x',2,5,10,'0')"));
    exec(QStringLiteral("insert into venda (Numero,Empresa,Tipo) values ('DV-00000003/07','LOJA','7')"));
    line(QStringLiteral("DV-00000003/07"), QStringLiteral("B"), 1, QStringLiteral("7"));
    // The second cash row belongs to another order and has to survive.
    exec(QStringLiteral("insert into caixa (Empresa,Documento) values ('LOJA','OS-00000001/07'),('LOJA','OS-00000002/07')"));
    // The ledger document is the order's number with -1 after it, so a plain comparison with the
    // number would miss this row.
    exec(QStringLiteral("insert into recpag (Empresa,Documento) values ('LOJA','OS-00000001/07-1')"));

    pos::internal::SaleDeletion d;
    d.table = QStringLiteral("os");
    d.empresa = QStringLiteral("LOJA");
    d.numero = QStringLiteral("OS-00000001/07");
    d.tillNumber = QStringLiteral("07");
    // This covers the order's rows in caixa and recpag; withReturn below covers the return named
    // in Placa, with its lines and stock.
    d.cashAndLedger = true;
    d.withReturn = true;
    // A failure inside the caller's transaction leaves everything whole.
    exec(QStringLiteral("alter table venda add constraint semcv check (Tipo<>'C')"));
    exec(QStringLiteral("start transaction"));
    // The failure comes back as false and the caller rolls back; one osdet line and both cash rows
    // must then still be there.
    EXPECT_FALSE(pos::internal::deleteSale(h(), d));
    exec(QStringLiteral("rollback"));
    // Has to go before the second attempt, which writes just the kind of row it refuses.
    exec(QStringLiteral("alter table venda drop constraint semcv"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from osdet")), QStringLiteral("1"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from caixa")), QStringLiteral("2"));

    exec(QStringLiteral("start transaction"));
    ASSERT_TRUE(pos::internal::deleteSale(h(), d));
    exec(QStringLiteral("commit"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from os")), QStringLiteral("0"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from osdet")), QStringLiteral("0"));
    const QString cv = value(QStringLiteral("select Numero from venda where Tipo='C'"));
    // The cancellation takes over the order's fiscal coupon number and customer, and names the
    // order in its own Placa.
    EXPECT_EQ(rows(QStringLiteral("select Placa,CupomFiscal,Cliente from venda where Tipo='C'")),
              QStringList{QStringLiteral("OS-00000001/07|000042|JOAO")});
    // No filter on the lines: the return's line is gone and has left no cancellation line of its
    // own, only the order's has.
    EXPECT_EQ(rows(QStringLiteral("select Numero,Codigo,Qtde+0 from vendadet")),
              QStringList{cv + QStringLiteral("|A|2")});
    // The order's 2 come back, 10 to 12, while the return's 1 of B goes out again, 10 to 9.
    EXPECT_EQ(balance(QStringLiteral("A")), QStringLiteral("12"));
    EXPECT_EQ(balance(QStringLiteral("B")), QStringLiteral("9"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from venda where Numero='DV-00000003/07'")), QStringLiteral("0"));
    EXPECT_EQ(rows(QStringLiteral("select Documento from caixa")), QStringList{QStringLiteral("OS-00000002/07")});
    EXPECT_EQ(value(QStringLiteral("select count(*) from recpag")), QStringLiteral("0"));
}

// Does the same as ExcluirVenda, but by removing rows from the module's datasets, so the trail has
// to come from what the datasets do on removal. The three removals must end in one document.
TEST_F(DocumentOpsTest, DeletingThroughTheCounterModulesDatasetsLeavesTheSameTrail)
{
    product(QStringLiteral("A"), 10);
    product(QStringLiteral("B"), 3);
    exec(QStringLiteral("insert into venda (Numero,Empresa,Cliente,Total,Tipo) "
                        "values ('VN-00000008/07','LOJA','JOAO',15,'1')"));
    line(QStringLiteral("VN-00000008/07"), QStringLiteral("A"), 2);
    line(QStringLiteral("VN-00000008/07"), QStringLiteral("B"), 1);
    // Without a view there is no till number to give, and the check on the cancellation number
    // looks at its start only.
    pos::internal::TCaixaDb module(h(), nullptr);
    db::Query& lines = module.dataset(QStringLiteral("VendaDetX"));
    ASSERT_TRUE(h().sql().OpenQueryRetrying(lines, h().ZivaraRede,
                                      QStringLiteral("select * from vendadet where Numero='VN-00000008/07'"), false));
    // The lines go before the header, so the cancellation number is needed before the header is
    // removed; lines and header have to end up under the same one.
    while (!lines.isEmpty())
        lines.remove();
    ASSERT_TRUE(h().sql().OpenQueryRetrying(module.VendaX, h().ZivaraRede,
                                      QStringLiteral("select * from venda where Numero='VN-00000008/07'"), false));
    module.VendaX.remove();

    const QString cv = value(QStringLiteral("select Numero from venda where Tipo='C'"));
    EXPECT_TRUE(cv.startsWith(QStringLiteral("CV-"))) << qPrintable(cv);
    EXPECT_EQ(value(QStringLiteral("select Placa from venda where Tipo='C'")), QStringLiteral("VN-00000008/07"));
    EXPECT_EQ(rows(QStringLiteral("select Numero,Codigo,Tipo from vendadet order by Codigo")),
              QStringList({cv + QStringLiteral("|A|C"), cv + QStringLiteral("|B|C")}));
    EXPECT_EQ(balance(QStringLiteral("A")), QStringLiteral("12"));
    EXPECT_EQ(balance(QStringLiteral("B")), QStringLiteral("4"));
    // This member is static and outlives the module: a number left in it could still be there for
    // the next deletion, so it must be empty once the header is gone.
    EXPECT_TRUE(pos::internal::TCaixaDb::PendingCancelNumber.isEmpty());
    // Two lines and one header were removed, yet the log holds a single entry.
    EXPECT_EQ(value(QStringLiteral("select count(*) from ") + h().auditLog().auditTableName()
                    + QStringLiteral(" where Operacao='Exclusão'")),
              QStringLiteral("1"));
}

// A quote of Tipo 3 took no goods, so nothing is given back and A stays at 10. The counts have no
// filter, so a cancellation header or line would show up in them.
TEST_F(DocumentOpsTest, DeletedQuoteLeavesNoTrail)
{
    product(QStringLiteral("A"), 10);
    exec(QStringLiteral("insert into venda (Numero,Empresa,Tipo) values ('OR-00000002/07','LOJA','3')"));
    line(QStringLiteral("OR-00000002/07"), QStringLiteral("A"), 2, QStringLiteral("3"));
    ASSERT_TRUE(pos::ExcluirVenda(h(), QStringLiteral("LOJA"), QStringLiteral("OR-00000002/07"), QString(),
                                  QStringLiteral("07")));
    EXPECT_EQ(value(QStringLiteral("select count(*) from venda")), QStringLiteral("0"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from vendadet")), QStringLiteral("0"));
    EXPECT_EQ(balance(QStringLiteral("A")), QStringLiteral("10"));
}

// A return once brought goods in, so deleting it takes them out: A from 10 to 8, B from 10 to 8,5.
// S is a service and stays at 0 although it has a line.
TEST_F(DocumentOpsTest, DeletedReturnLeavesStockExceptServicesAndJoinsTheCallersTransaction)
{
    product(QStringLiteral("A"), 10);
    product(QStringLiteral("B"), 10);
    product(QStringLiteral("S"), 0, u8("Serviço"));
    exec(QStringLiteral("insert into venda (Numero,Empresa,Tipo) values ('DV-00000001/07','LOJA','7')"));
    line(QStringLiteral("DV-00000001/07"), QStringLiteral("A"), 2, QStringLiteral("7"));
    line(QStringLiteral("DV-00000001/07"), QStringLiteral("B"), 1.5, QStringLiteral("7"));
    line(QStringLiteral("DV-00000001/07"), QStringLiteral("S"), 1, QStringLiteral("7"));

    // Inside the caller's transaction: its rollback takes everything back.
    exec(QStringLiteral("start transaction"));
    // ExcluirDevolucao must not commit when a transaction is already open, or the rollback would
    // come too late to bring back the three lines and the balance of 10.
    ASSERT_TRUE(pos::ExcluirDevolucao(h(), QStringLiteral("DV-00000001/07"), QStringLiteral("LOJA"),
                                      QStringLiteral("VN-00000009/07")));
    exec(QStringLiteral("rollback"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from vendadet")), QStringLiteral("3"));
    EXPECT_EQ(balance(QStringLiteral("A")), QStringLiteral("10"));

    // The same call again, now with no transaction open around it; the rollback restored the
    // document, so there is one to delete.
    ASSERT_TRUE(pos::ExcluirDevolucao(h(), QStringLiteral("DV-00000001/07"), QStringLiteral("LOJA"),
                                      QStringLiteral("VN-00000009/07")));
    EXPECT_EQ(balance(QStringLiteral("A")), QStringLiteral("8"));
    EXPECT_EQ(balance(QStringLiteral("B")), QStringLiteral("8,5"));
    EXPECT_EQ(balance(QStringLiteral("S")), QStringLiteral("0"));
    // No line is left at all: unlike a return deleted through ExcluirVenda, this one writes no
    // cancellation.
    EXPECT_EQ(value(QStringLiteral("select count(*) from vendadet")), QStringLiteral("0"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from venda")), QStringLiteral("0"));
    // Only the end of the detail is compared; it names the return, the company and the sale the
    // return belonged to.
    EXPECT_TRUE(value(QStringLiteral("select Detalhe from ") + h().auditLog().auditTableName()
                      + QStringLiteral(" where Operacao=") + db::quote(u8("Exclusão Devolução")))
                    .endsWith(u8("Exclusão DV-00000001/07 Empresa:LOJA Exclusão Referente a Venda VN-00000009/07")));
}

// Each sale of PAO issues the materials of its kit in a document of its own, so two sales give two
// exits of Tipo 5.
TEST_F(DocumentOpsTest, RawMaterialsLeaveStockOnceAtCostOrPurchasePrice)
{
    product(QStringLiteral("PAO"), 10);
    product(QStringLiteral("FAR"), 5, QStringLiteral("Matéria Prima"), 0, 4);  // no cost: purchase price
    // Cost and purchase price differ so that the two can be told apart: for 2 units the total is 2
    // x 1.5 = 3, while the line's price shows 9.
    product(QStringLiteral("CX"), 10, QStringLiteral("Produto"), 1.5, 9);
    // One PAO takes half a FAR and one CX, so the first sale of 2 PAO issues 1 FAR and 2 CX.
    exec(QStringLiteral("insert into kitprima (Empresa,CodigoProduto,Codigo,Qtde,EmpresaBaixa) values "
                        "('LOJA','PAO','FAR',0.5,'LOJA'),('LOJA','PAO','CX',1,'LOJA')"));
    line(QStringLiteral("VN-00000001/07"), QStringLiteral("PAO"), 2);
    line(QStringLiteral("VN-00000002/07"), QStringLiteral("PAO"), 1);

    ASSERT_TRUE(pos::BaixaMateriaPrima(h(), QStringLiteral("LOJA"), QStringLiteral("VN-00000001/07")));
    ASSERT_TRUE(pos::BaixaMateriaPrima(h(), QStringLiteral("LOJA"), QStringLiteral("VN-00000002/07")));

    EXPECT_EQ(value(QStringLiteral("select count(*) from venda where Tipo='5'")), QStringLiteral("2"));
    // The lowest recno picks the exit written first, that of VN-00000001/07, which the quantities
    // and the Placa below refer to.
    const QString first = value(QStringLiteral("select Numero from venda where Tipo='5' order by recno limit 1"));
    EXPECT_TRUE(first.startsWith(QStringLiteral("SI-"))) << qPrintable(first);
    // Valued at cost (purchase price without one); the line's price is the
    // purchase price; the exit names the sale and the operator.
    EXPECT_EQ(rows(QStringLiteral("select Codigo,Qtde+0,Total+0,PrecoVenda+0 from vendadet where Numero=")
                   + db::quote(first) + QStringLiteral(" order by Codigo")),
              QStringList({QStringLiteral("CX|2|3|9"), QStringLiteral("FAR|1|4|4")}));
    EXPECT_EQ(rows(QStringLiteral("select Placa,Operador,Cliente,Vendedor from venda where Numero=") + db::quote(first)),
              QStringList{QStringLiteral("VN-00000001/07|ANA|SAIDA MATERIA PRIMA|ZIVARA")});
    // From 5, the first sale takes 2 x 0.5 and the second 1 x 0.5, which leaves 3,5.
    EXPECT_EQ(balance(QStringLiteral("FAR")), QStringLiteral("3,5"));
    // SetUp empties fornec and vendedor, so the operation has to add these two names itself, and a
    // second exit must find them and not add them again.
    EXPECT_EQ(value(QStringLiteral("select count(*) from fornec where Fantasia='SAIDA MATERIA PRIMA'")),
              QStringLiteral("1"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from vendedor where Nome='ZIVARA'")), QStringLiteral("1"));
}

// Posts the counter's returned items as one document and follows them into the stock, the serial
// number, the cash book and the sale they came from.
TEST_F(DocumentOpsTest, PostedReturnWritesOneDocumentTheCashBookRowAndLinksTheSale)
{
    product(QStringLiteral("A"), 1);
    product(QStringLiteral("S"), 0, u8("Serviço"));
    exec(QStringLiteral("insert into venda (Numero,Empresa,Tipo) values ('VN-00000030/07','LOJA','1')"));
    // The serial starts under 'caixa-07' and must end under the number of the new return.
    exec(QStringLiteral("insert into serie (Empresa,Numero,Codigo,CodigoBarra) values ('LOJA','caixa-07','A','SN1')"));
    // The first two rows are marked D and T and make up the return; the third, marked C and N,
    // must stay out of it. It is of product A too, so counting it in would show in A's balance.
    ASSERT_TRUE(h().ZivaraLocal
                    .execute(QStringLiteral(
                        "insert into itbalcao (Codigo,Descricao,Unidade,Qtde,PrecoVenda,VlDesconto,Total,Tipo,Imprimiu,"
                        "CodigoFornecedor) values ('A','P A','UN',1,10,1,9,'D','T','SN1'),"
                        "('S','P S','UN',1,5,0,5,'D','T',''),('A','P A','UN',1,10,0,10,'C','N','')"))
                    .ok);

    pos::ReturnPosting p;
    p.empresa = QStringLiteral("LOJA");
    p.tillNumber = QStringLiteral("07");
    // The blanks around the customer and before the seller are there on purpose: both names are
    // expected trimmed in the header.
    p.cliente = QStringLiteral(" JOAO ");
    p.vendedor = QStringLiteral("  RITA");
    p.numeroVenda = QStringLiteral("VN-00000030/07");
    // The sum of the two returned items, 9 and 5; the same amount is expected in the header and in
    // the cash book.
    p.total = 14;
    const QString dv = pos::LancarDevolucao(h(), p);
    ASSERT_TRUE(dv.startsWith(QStringLiteral("DV-"))) << qPrintable(dv);

    EXPECT_EQ(rows(QStringLiteral("select Cliente,Tipo,Total+0,Vendedor,Operador from venda where Numero=") + db::quote(dv)),
              QStringList{QStringLiteral("JOAO|7|14|RITA|ANA")});
    // The lines are stored with Tipo 7 like their header, not with the D they had at the counter,
    // and keep their own total and discount.
    EXPECT_EQ(rows(QStringLiteral("select Codigo,Tipo,Total+0,VlDesconto+0 from vendadet where Numero=") + db::quote(dv)
                   + QStringLiteral(" order by Codigo")),
              QStringList({QStringLiteral("A|7|9|1"), QStringLiteral("S|7|5|0")}));
    // A goes from 1 to 2 by the one returned unit; with the third row it would be 3. The service
    // stays at 0.
    EXPECT_EQ(balance(QStringLiteral("A")), QStringLiteral("2"));
    EXPECT_EQ(balance(QStringLiteral("S")), QStringLiteral("0"));
    EXPECT_EQ(value(QStringLiteral("select Numero from serie where CodigoBarra='SN1'")), dv);
    // One cash row for the whole return, carrying its number and full total. Its Cliente is not
    // the customer named in the return's header.
    EXPECT_EQ(rows(QStringLiteral("select Documento,Valor+0,FormaPagamento,Cliente from caixa")),
              QStringList{dv + QStringLiteral("|14|( # ) Troca de Mercadoria|Quorex")});
    // The sale now names its return in Placa, the same column by which the service order above is
    // linked to the return deleted with it.
    EXPECT_EQ(value(QStringLiteral("select Placa from venda where Numero='VN-00000030/07'")), dv);

    // A return beside a sale that is no "venda" row changes no sale.
    p.numeroVenda.clear();
    // With no sale number there is nothing to link. The record is examined without going through
    // LancarDevolucao, so the return's number is passed in, and its list of changes must hold none
    // for venda.
    const data::DocumentRecord unlinked = pos::returnDocument(h(), p, QStringLiteral("DV-00000099/07"));
    EXPECT_TRUE(std::none_of(unlinked.changes.begin(), unlinked.changes.end(),
                             [](const data::RowChange& c) { return c.table == QStringLiteral("venda"); }));
}

} // namespace
