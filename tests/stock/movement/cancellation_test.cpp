// Cancelling a document: it stays as a cancelled record under a "CV"
// number; keeping the sale leaves a copy that owns the ledger rows,
// dropping it brings the stock back and removes its ledger and cash rows.
#include "movement_fixture.h"

namespace movement_test {

using stock::Kind;

// Stores documents with plain SQL, opens them as the screen would, cancels them and compares the
// tables afterwards. Storing a document does not move stock, so the balance of product P starts at
// 50 in each test and any change comes from the cancellation. Ledger rows added after a document
// was opened need another call of `Debitos` before `cancel`. The outcome carries two numbers:
// `mantido` for the kept copy, empty when the document was dropped, and `cancelado` for the
// cancelled record.
class Cancellation : public MovementTest {
protected:
    void SetUp() override
    {
        MovementTest::SetUp();
        // `contador` is made to exist but is not emptied, so the numbers drawn are not
        // predictable; the tests check their prefix and use the returned number.
        for (const char* t : {"caixa", "serievn", "contador"})
            ensure(QLatin1String(t));
        for (const char* t : {"caixa", "serievn"})
            exec(QStringLiteral("delete from ") + QLatin1String(t));
        customer(QStringLiteral("CLI"));
        hub().setSetting(QStringLiteral("VersaoEspecial"), QString());
        product(QStringLiteral("P"), 50, 10);
    }
    // A stored document of the kind with its lines ("code qtde"), in `venda`
    // or, for a service order, `os`; opened as the screen shows it.
    void stored(Kind kind, const QString& number, const QStringList& lines, const QString& columns = {}, const QString& values = {})
    {
        const bool order = kind == Kind::OS;
        const QString header = order ? QStringLiteral("os") : QStringLiteral("venda");
        const QString detail = order ? QStringLiteral("osdet") : QStringLiteral("vendadet");
        exec(QStringLiteral("insert into %1 (Numero,Empresa,Cliente,Data,Tipo,Total%2) values (%3,'LOJA','CLI',curdate(),%4,20%5)")
                 .arg(header, columns.isEmpty() ? QString() : QLatin1Char(',') + columns, db::quote(number),
                      db::quote(stock::kindCode(kind)), values.isEmpty() ? QString() : QLatin1Char(',') + values));
        for (const QString& l : lines) {
            // "P 2" means code P and quantity 2. A code containing a space would be split wrongly.
            const QStringList p = l.split(QLatin1Char(' '));
            exec(QStringLiteral("insert into %1 (Numero,Empresa,Codigo,Descricao,Qtde,Unidade,PrecoVenda,Total,Tipo) "
                                "values (%2,'LOJA',%3,'PRODUTO',%4,'UN',10,10,%5)")
                     .arg(detail, db::quote(number), db::quote(p[0]), p[1], db::quote(stock::kindCode(kind))));
        }
        // The view's kind is set before the document is opened, and the debits are read last
        // because they belong to the opened document.
        view.shownKind = kind;
        ASSERT_TRUE(venda().open(QStringLiteral("select * from ") + header + QStringLiteral(" where numero=") + db::quote(number)));
        module->Debitos(QString());
    }
    void ledgerRow(const QString& document)
    {
        exec(QStringLiteral("insert into recpag (Documento,Cliente,Empresa,Tipo,ValorPrevisto,nf) values (%1,'CLI','LOJA',2,10,'123')")
                 .arg(db::quote(document)));
    }
    // Adding zero drops the column's stored decimals, so the balance compares as "50".
    QString balance() { return value(QStringLiteral("select saldo+0 from estoque where codigo='P'")); }
    // concat_ws skips nulls and would shift the columns after one. Callers therefore wrap a column
    // that may be null in coalesce, which leaves an empty place, as in "1||CLI|20".
    QString row(const QString& table, const QString& number, const QString& columns)
    {
        return value(QStringLiteral("select concat_ws('|',%1) from %2 where numero=%3").arg(columns, table, db::quote(number)));
    }
    // `drop` true brings the stock back and removes the money; false keeps the sale under a new
    // number. A refusal fails the test here, and the empty result is still returned.
    stock::TEstoqueArq::Cancelamento cancel(bool drop)
    {
        stock::TEstoqueArq::Cancelamento done;
        EXPECT_TRUE(runs([&] { done = module->CancelaMovimento(drop); })) << qPrintable(messages().join(u'\n'));
        return done;
    }
};

// The sale is renumbered and a cancelled record takes its place in the history; stock and cash
// must not move.
TEST_F(Cancellation, KeepingTheSaleLeavesACopyThatOwnsTheLedgerRows)
{
    stored(Kind::Venda, QStringLiteral("VN-1"), {QStringLiteral("P 2"), QStringLiteral("P 1")}, QStringLiteral("NF"), QStringLiteral("'123'"));
    // One ledger row carries an instalment mark and the other has the bare number, as the two are
    // renamed differently.
    ledgerRow(QStringLiteral("VN-1-F01"));
    ledgerRow(QStringLiteral("VN-1"));
    exec(QStringLiteral("insert into caixa (Documento,Empresa) values ('VN-1','LOJA')"));
    // Run again because the ledger rows were added after stored() had opened the sale.
    module->Debitos(QString());
    const auto done = cancel(false);
    // The later queries look rows up by these numbers, so the test stops if either is missing.
    ASSERT_TRUE(done.mantido.startsWith(QStringLiteral("VN"))) << qPrintable(done.mantido);
    ASSERT_TRUE(done.cancelado.startsWith(QStringLiteral("CV"))) << qPrintable(done.cancelado);

    // The copy, without note number, and the cancelled record.
    EXPECT_EQ(row(QStringLiteral("venda"), done.mantido, QStringLiteral("tipo,coalesce(nf,''),cliente,truncate(total,0)")),
              QStringLiteral("1||CLI|20"));
    EXPECT_EQ(value(QStringLiteral("select group_concat(tipo order by qtde) from vendadet where numero=") + db::quote(done.mantido)),
              QStringLiteral("1,1"));
    // The cancelled record keeps the note number and holds the sale's old number in `placa`, which
    // ties it to the original.
    EXPECT_EQ(row(QStringLiteral("venda"), done.cancelado, QStringLiteral("tipo,nf,placa")), QStringLiteral("C|123|VN-1"));
    EXPECT_EQ(value(QStringLiteral("select group_concat(tipo) from vendadet where numero=") + db::quote(done.cancelado)),
              QStringLiteral("C,C"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from venda where numero='VN-1'")), QStringLiteral("0"));
    // The ledger rows follow the copy; one without instalment mark takes
    // the new number alone.
    EXPECT_EQ(value(QStringLiteral("select group_concat(documento,'/',coalesce(nf,'') order by documento) from recpag")),
              done.mantido + QStringLiteral("/,") + done.mantido + QStringLiteral("-F01/"));
    EXPECT_EQ(balance(), QStringLiteral("50"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from caixa")), QStringLiteral("1"));
}

// The sale refers to the return DV7 through its `Placa`, so dropping the sale must undo that
// return as well.
TEST_F(Cancellation, DroppingTheSaleBringsItsStockBackAndRemovesItsMoney)
{
    exec(QStringLiteral("insert into venda (Numero,Empresa,Cliente,Tipo) values ('DV7','LOJA','CLI','7')"));
    exec(QStringLiteral("insert into vendadet (Numero,Empresa,Codigo,Qtde) values ('DV7','LOJA','P',4)"));
    stored(Kind::Venda, QStringLiteral("VN-1"), {QStringLiteral("P 2"), QStringLiteral("P 1")}, QStringLiteral("NF,Placa"),
           QStringLiteral("'123','DV7'"));
    ledgerRow(QStringLiteral("VN-1-F01"));
    // The last row has the same document number but belongs to another company, and it must
    // survive.
    exec(QStringLiteral("insert into caixa (Documento,Empresa) values ('VN-1','LOJA'),('VN-1-F01','LOJA'),('VN-1','FILIAL')"));
    module->Debitos(QString());
    const auto done = cancel(true);
    EXPECT_TRUE(done.mantido.isEmpty());
    // 50 + 3 back from the sale, - 4 that the undone return had brought in.
    EXPECT_EQ(balance(), QStringLiteral("49"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from recpag")), QStringLiteral("0"));
    EXPECT_EQ(value(QStringLiteral("select group_concat(empresa) from caixa")), QStringLiteral("FILIAL"));
    // The cancelled record is the only one left: the original sale and the return are both gone.
    EXPECT_EQ(value(QStringLiteral("select group_concat(numero) from venda")), done.cancelado);
    EXPECT_EQ(row(QStringLiteral("venda"), done.cancelado, QStringLiteral("tipo,nf,placa")), QStringLiteral("C|123|VN-1"));
    EXPECT_EQ(value(QStringLiteral("select group_concat(tipo) from vendadet")), QStringLiteral("C,C"));
}

// A sale settled on the customer's account row beside other sales: kept,
// the row keeps its amount and names the kept number, so the payment stays
// the sale's; dropped, it loses only this sale's amount.
TEST_F(Cancellation, ASaleOnTheCustomersAccountLeavesTheOtherSalesOwed)
{
    // The amount and the history are read together, since keeping and dropping treat them
    // differently.
    const QString account = QStringLiteral("select concat_ws('|',documento,truncate(valorprevisto,2),historico) from recpag");
    exec(QStringLiteral("insert into recpag (Documento,Cliente,Empresa,Tipo,ValorPrevisto,ValorReal,Historico) values "
                        "('C.CLIENTE','CLI','LOJA',2,150,0,'Pag. Conta Cliente, Ref.:VN-1; Pag. Conta Cliente, Ref.:VN-2')"));
    stored(Kind::Venda, QStringLiteral("VN-1"), {QStringLiteral("P 1")});
    // Keeping VN-1 leaves the 150 untouched and changes its reference to the new number; the
    // reference to VN-2 stays.
    const QString kept = cancel(false).mantido;
    ASSERT_FALSE(kept.isEmpty());
    EXPECT_EQ(value(account), QStringLiteral("C.CLIENTE|150.00|Pag. Conta Cliente, Ref.:") + kept
                                  + QStringLiteral("; Pag. Conta Cliente, Ref.:VN-2"));

    stored(Kind::Venda, QStringLiteral("VN-2"), {QStringLiteral("P 1")});
    // Dropping VN-2 takes its header total of 20 from the shared row, 150 - 20 = 130, and removes
    // its reference. The kept sale's part remains.
    cancel(true);
    EXPECT_EQ(value(account), QStringLiteral("C.CLIENTE|130.00|Pag. Conta Cliente, Ref.:") + kept);
}

// Service orders live in `os` and `osdet`, but their cancelled record goes to `venda`. The kept
// copy stays an order.
TEST_F(Cancellation, AServiceOrderMovesToTheCancelledSales)
{
    stored(Kind::OS, QStringLiteral("OS-1"), {QStringLiteral("P 1")}, QStringLiteral("NF,Placa"), QStringLiteral("'77','ABC1234'"));
    ledgerRow(QStringLiteral("OS-1-F01"));
    module->Debitos(QString());
    const auto kept = cancel(false);
    ASSERT_TRUE(kept.mantido.startsWith(QStringLiteral("OS"))) << qPrintable(kept.mantido);
    // The kept order loses its note number and retains its own `placa`, while the cancelled record
    // below holds the old order number there.
    EXPECT_EQ(row(QStringLiteral("os"), kept.mantido, QStringLiteral("tipo,coalesce(nf,''),placa")), QStringLiteral("0||ABC1234"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from osdet where numero=") + db::quote(kept.mantido)), QStringLiteral("1"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from os where numero='OS-1'")), QStringLiteral("0"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from osdet where numero='OS-1'")), QStringLiteral("0"));
    EXPECT_EQ(row(QStringLiteral("venda"), kept.cancelado, QStringLiteral("tipo,nf,placa")), QStringLiteral("C|77|OS-1"));
    EXPECT_EQ(value(QStringLiteral("select documento from recpag")), kept.mantido + QStringLiteral("-F01"));

    // Dropped, the cancelled copy keeps the order's own Placa.
    stored(Kind::OS, QStringLiteral("OS-2"), {QStringLiteral("P 1")}, QStringLiteral("Placa"), QStringLiteral("'XYZ9876'"));
    const auto dropped = cancel(true);
    EXPECT_EQ(row(QStringLiteral("venda"), dropped.cancelado, QStringLiteral("tipo,placa")), QStringLiteral("C|XYZ9876"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from os where numero='OS-2'")), QStringLiteral("0"));
    // Only the dropped OS-2 returned its piece: 50 + 1. The kept OS-1 left the balance alone.
    EXPECT_EQ(balance(), QStringLiteral("51"));
}

// A refused cancellation must leave no trace, not even a used document number.
TEST_F(Cancellation, AGuardRefusesBeforeAnyNumberIsDrawn)
{
    stored(Kind::Venda, QStringLiteral("VN-1"), {QStringLiteral("P 1")}, QStringLiteral("NF"), QStringLiteral("'123'"));
    exec(QStringLiteral("insert into serievn (Numero,Codigo,CodigoBarra,Empresa) values ('VN-1','P','S1','LOJA')"));
    // Read before the attempt, so the comparison afterwards shows whether a number was drawn.
    const QString counters = value(QStringLiteral("select concat_ws('|',NumDocumento) from contador"));
    EXPECT_FALSE(runs([&] { module->CancelaMovimento(true); }));
    EXPECT_EQ(lastMessage(), QStringLiteral("JOAO será necessário apagar os seriais associados a VN-1 antes de excluir o produto !!!"));
    EXPECT_EQ(value(QStringLiteral("select concat_ws('|',NumDocumento) from contador")), counters);
    EXPECT_EQ(row(QStringLiteral("venda"), QStringLiteral("VN-1"), QStringLiteral("tipo,nf")), QStringLiteral("1|123"));
    EXPECT_EQ(balance(), QStringLiteral("50"));

    // A consignment is always dropped, whatever was chosen.
    exec(QStringLiteral("delete from serievn"));
    stored(Kind::VendaConsignada, QStringLiteral("VC-1"), {QStringLiteral("P 5")}, QStringLiteral("NF"), QStringLiteral("'9'"));
    // False asks to keep it, yet no kept number comes back and the five pieces return: 50 + 5 =
    // 55.
    const auto done = cancel(false);
    EXPECT_TRUE(done.mantido.isEmpty());
    EXPECT_EQ(balance(), QStringLiteral("55"));
}

} // namespace movement_test
