// The serial numbers and batches of a line as the panels enter them: the
// serial stock follows each serial saved or removed.
#include "movement_fixture.h"

namespace movement_test {

using stock::Kind;

// Works on one product, P, of company LOJA. A test calls panel() to store a document and open its
// header, line and serials, then enter() for each barcode; inStock() reads back the stock. A
// serial is posted against whatever document panel() opened last.
class Serials : public MovementTest {
protected:
    void SetUp() override
    {
        MovementTest::SetUp();
        ensure(QStringLiteral("serievn"));
        exec(QStringLiteral("delete from serievn"));
        product(QStringLiteral("P"), 10, 10);
    }
    // The line of a stored document of the kind, and the serial panel open
    // on its side with the line's quantity.
    void panel(Kind kind, const QString& number, double qtde)
    {
        exec(QStringLiteral("insert into venda (Numero,Empresa,Tipo) values (%1,'LOJA',%2)")
                 .arg(db::quote(number), db::quote(stock::kindCode(kind))));
        exec(QStringLiteral("insert into vendadet (Numero,Empresa,Codigo,Qtde) values (%1,'LOJA','P',%2)")
                 .arg(db::quote(number))
                 .arg(qtde));
        view.shownKind = kind;
        ASSERT_TRUE(venda().open(QStringLiteral("select * from venda where numero=") + db::quote(number)));
        ASSERT_TRUE(items().open(QStringLiteral("select * from vendadet where numero=") + db::quote(number)));
        module->state.DetalheAtual = &items();
        // Purchases, internal entries and customer returns keep their serials in seriecp, other
        // kinds in serievn. Both go through the dataset named SerieCp, so the opened SQL decides
        // which table a post writes to.
        const bool entry = kind == Kind::Compra || kind == Kind::EntradaInterno || kind == Kind::DevolucaoCliente;
        ASSERT_TRUE(serials().open(QStringLiteral("select * from ") + (entry ? QStringLiteral("seriecp") : QStringLiteral("serievn"))
                                   + QStringLiteral(" where numero=") + db::quote(number)));
        // The limit is the line's quantity cut to a whole number, and the count starts from the
        // rows already stored, 0 for a new document.
        module->state.SeriesMaximo = int(qtde);
        module->state.SeriesLancadas = serials().recordCount();
    }
    db::Query& serials() { return module->dataset(QStringLiteral("SerieCp")); }
    // Gives false when the post is refused. The dataset may then still be in its insert, so a test
    // that goes on with it has to cancel or reopen it.
    bool enter(const QString& barcode)
    {
        return runs([&] {
            serials().append();
            serials().fieldByName(QStringLiteral("CODIGOBARRA")).setAsString(barcode);
            serials().post();
        });
    }
    // Lists the stock as barcode:document in barcode order, as in S1:CP1, so a check sees which
    // serials are in and which document brought them.
    QString inStock() { return value(QStringLiteral("select group_concat(concat(codigobarra,':',numero) order by codigobarra) from serie")); }
};

TEST_F(Serials, ASerialComesInOncePerKindAndGoesOutOnlyFromStock)
{
    panel(Kind::Compra, QStringLiteral("CP1"), 2);
    ASSERT_TRUE(enter(QStringLiteral("S1"))) << qPrintable(lastMessage());
    EXPECT_EQ(inStock(), QStringLiteral("S1:CP1"));
    // One serial of the two leaves the line at R; the second completes the quantity and turns it
    // to G.
    EXPECT_EQ(value(QStringLiteral("select converte from vendadet where numero='CP1'")), QStringLiteral("R"));
    ASSERT_TRUE(enter(QStringLiteral("S2")));
    EXPECT_EQ(value(QStringLiteral("select converte from vendadet where numero='CP1'")), QStringLiteral("G"));
    // A third serial for a quantity of two.
    EXPECT_FALSE(enter(QStringLiteral("S3")));
    EXPECT_EQ(lastMessage(), QStringLiteral("A quantidade de Números de Série [3] está maior que a quantidade da Compra [2], "
                                            "Inclusão Abortada !!!"));
    // This refusal drops the insert itself, so no cancel is needed before the next step.
    EXPECT_EQ(serials().state(), db::DatasetState::Browse);

    // Bought again on another purchase: refused.
    panel(Kind::Compra, QStringLiteral("CP2"), 1);
    EXPECT_FALSE(enter(QStringLiteral("S1")));
    EXPECT_EQ(lastMessage(), QStringLiteral("Este Código de Barra já existe para o produto (P LOJA CP1) !!!"));
    serials().cancel();

    // Sold: out of stock; sold again: refused; removed from the sale: back.
    panel(Kind::Venda, QStringLiteral("VN1"), 1);
    ASSERT_TRUE(enter(QStringLiteral("S1"))) << qPrintable(lastMessage());
    EXPECT_EQ(inStock(), QStringLiteral("S2:CP1"));
    panel(Kind::Venda, QStringLiteral("VN2"), 1);
    EXPECT_FALSE(enter(QStringLiteral("S1")));
    EXPECT_EQ(lastMessage(), QStringLiteral("este número de série não está disponível para venda !!!"));
    // Removal needs the header and the serials on the same sale, and the last panel() left both on
    // VN2. The serial comes back under the sale's number, S1:VN1, and not under CP1.
    ASSERT_TRUE(serials().open(QStringLiteral("select * from serievn where numero='VN1'")));
    venda().open(QStringLiteral("select * from venda where numero='VN1'"));
    ASSERT_TRUE(runs([&] { serials().remove(); })) << qPrintable(lastMessage());
    EXPECT_EQ(inStock(), QStringLiteral("S1:VN1,S2:CP1"));

    // A customer's return brings a bought serial in under its own kind.
    exec(QStringLiteral("delete from serie where codigobarra='S1'"));
    panel(Kind::DevolucaoCliente, QStringLiteral("DV1"), 1);
    ASSERT_TRUE(enter(QStringLiteral("S1"))) << qPrintable(lastMessage());
    EXPECT_EQ(inStock(), QStringLiteral("S1:DV1,S2:CP1"));
}

TEST_F(Serials, AReaderPrefixIsCutAndABatchNeedsItsDate)
{
    // Three leading characters are dropped, so XYZ123456 is stored as 123456, while XYZ alone
    // leaves nothing and is refused as blank.
    hub().setSetting(QStringLiteral("DescartarDigitos"), QStringLiteral("3"));
    panel(Kind::Compra, QStringLiteral("CP1"), 2);
    ASSERT_TRUE(enter(QStringLiteral("XYZ123456")));
    EXPECT_EQ(inStock(), QStringLiteral("123456:CP1"));
    EXPECT_FALSE(enter(QStringLiteral("XYZ")));
    EXPECT_EQ(lastMessage(), QStringLiteral("Não é possível gravar um Código em Branco !!!"));
    EXPECT_EQ(module->state.SeriesLancadas, 1);

    db::Query& batches = module->dataset(QStringLiteral("Validade"));
    ASSERT_TRUE(batches.open(QStringLiteral("select * from validade where 1=0")));
    exec(QStringLiteral("update vendadet set lote='L9' where numero='CP1'"));
    // The line was read before the batch was written to it, so it is opened again with its own
    // SQL; the appended row takes its code, company and batch from it.
    ASSERT_TRUE(items().open(items().sql));
    batches.append();
    EXPECT_EQ(field(batches, "CODIGO") + field(batches, "EMPRESA") + field(batches, "LOTE"), QStringLiteral("PLOJAL9"));
    EXPECT_FALSE(runs([&] { batches.post(); }));
    EXPECT_EQ(lastMessage(), QStringLiteral("A Data não pode ficar em Branco !!!"));
    batches.cancel();

    // A batch balance moves by what it is given; a rental's never.
    exec(QStringLiteral("insert into validade (Empresa,Codigo,Lote,Saldo) values ('LOJA','P','L1',5)"));
    // The balance goes from 5 to 7 with +2. The rental's -2 returns false and leaves the 7 alone.
    EXPECT_TRUE(module->SaldoValidade(QStringLiteral("+"), QStringLiteral("LOJA"), 2, QString(), QString(), QStringLiteral("L1"),
                                      QStringLiteral("P")));
    EXPECT_FALSE(module->SaldoValidade(QStringLiteral("-"), QStringLiteral("LOJA"), 2, QStringLiteral("Locação"), QString(),
                                       QStringLiteral("L1"), QStringLiteral("P")));
    EXPECT_EQ(value(QStringLiteral("select saldo+0 from validade where lote='L1'")), QStringLiteral("7"));
}

} // namespace movement_test
