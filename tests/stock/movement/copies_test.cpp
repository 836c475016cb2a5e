// The line copies a conversion or a billing writes: taxes, the product's
// purchase data and cost, and the stock by the copy's own kind.
#include "movement_fixture.h"

namespace movement_test {

using stock::Kind;

// Sets up one product with 10 in stock and in batch L1, at cost 5, and posts line copies through
// the module's own dataset. Copies in a test build on each other's stock, so their order matters
// to the expected numbers.
class Copies : public MovementTest {
protected:
    void SetUp() override
    {
        MovementTest::SetUp();
        // The sale and purchase rates differ, 18 against 12, so the ICMS on a copy shows which
        // side was used.
        exec(QStringLiteral("insert into estado (Descricao,IcmsVenda,IcmsCompra,IcmsSubstituicao) values "
                            "('SAO PAULO',18,12,0)"));
        customer(QStringLiteral("CLI"), QStringLiteral("Estado|'SAO PAULO'"));
        // CLI is a supplier as well as a customer, so the single header can serve sale and
        // purchase copies alike.
        exec(QStringLiteral("insert into fornec (Fantasia,Estado) values ('FOR','SAO PAULO'),('CLI','SAO PAULO')"));
        exec(QStringLiteral("insert into validade (Empresa,Codigo,Lote,Saldo) values ('LOJA','P','L1',10)"));
        hub().setSetting(QStringLiteral("DataDisplay"), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
        product(QStringLiteral("P"), 10, 10, {QStringLiteral("PrecoCusto=5"), QStringLiteral("CustoMedio=5"), QStringLiteral("Ipi=0")});
        // The condition is never true, so the dataset opens with its columns but no rows, ready
        // for appending.
        ASSERT_TRUE(copies().open(QStringLiteral("select * from vendadet where 1=0")));
        newHeader(Kind::Venda, QStringLiteral("NOVO"));
        venda().fieldByName(QStringLiteral("CLIENTE")).setAsString(QStringLiteral("CLI"));
    }
    db::Query& copies() { return module->dataset(QStringLiteral("Detalhe1")); }
    // A copy of the kind selected on the screen, its own kind given.
    bool copy(Kind selected, const char* copyKind, double qtde, double price, const QString& more = QString())
    {
        // The selected kind and the row's TIPO are given separately and differ on purpose: the
        // stock has to follow the row.
        view.shownKind = selected;
        return runs([&] {
            db::Query& d = copies();
            d.append();
            d.fieldByName(QStringLiteral("NUMERO")).setAsString(QStringLiteral("NOVO"));
            d.fieldByName(QStringLiteral("EMPRESA")).setAsString(QStringLiteral("LOJA"));
            d.fieldByName(QStringLiteral("CODIGO")).setAsString(QStringLiteral("P"));
            d.fieldByName(QStringLiteral("UNIDADE")).setAsString(QStringLiteral("UN"));
            d.fieldByName(QStringLiteral("TIPO")).setAsString(QLatin1String(copyKind));
            d.fieldByName(QStringLiteral("QTDE")).setAsFloat(qtde);
            d.fieldByName(QStringLiteral("PRECOVENDA")).setAsFloat(price);
            d.fieldByName(QStringLiteral("LOTE")).setAsString(QStringLiteral("L1"));
            // One FIELD=value pair, set last so that it can replace a default from above, as
            // UNIDADE=ZZ does with UN.
            if (!more.isEmpty())
                d.fieldByName(more.section(QLatin1Char('='), 0, 0)).setAsString(more.section(QLatin1Char('='), 1));
            d.post();
        });
    }
    // Gives balance, purchase price and cost. The casts drop trailing zeros, and coalesce is
    // needed because concat returns null when one argument is null.
    QString stock() { return value(QStringLiteral("select concat(cast(saldo as double),'|',cast(coalesce(precocompra,0) as double),'|',"
                     "cast(precocusto as double)) from estoque where codigo='P'")); }
    QString batch() { return value(QStringLiteral("select saldo+0 from validade where lote='L1'")); }
};

TEST_F(Copies, AConvertedLineMovesStockByItsOwnKind)
{
    // A consignment billed as a sale: stock and batch down.
    ASSERT_TRUE(copy(Kind::VendaConsignada, "1", 3, 10)) << qPrintable(lastMessage());
    // 10 less 3; a sale leaves purchase price and cost alone.
    EXPECT_EQ(stock(), QStringLiteral("7|0|5"));
    EXPECT_EQ(batch(), QStringLiteral("7"));
    EXPECT_EQ(field(copies(), "ICMS"), QStringLiteral("18"));

    // A supplier order turned purchase: up, with its price and cost.
    hub().ListaConfigRede << QStringLiteral("compramudavalor") << QStringLiteral("customudavalor");
    view.converting = true;
    // The goods of the conversion, 4 at 6.
    view.conversionTotal = 24;
    ASSERT_TRUE(copy(Kind::PedidoFornecedor, "2", 4, 6, QStringLiteral("IPI=5"))) << qPrintable(lastMessage());
    view.converting = false;
    // 7 plus 4 gives 11, and the cost is the price of 6 plus 5 % IPI, 6.3.
    EXPECT_EQ(stock(), QStringLiteral("11|6|6.3"));
    // The average is the plain half of 5 and 6.3, not weighted by stock. A bare number comes back
    // with a decimal comma, unlike the text built by concat above.
    EXPECT_EQ(value(QStringLiteral("select customedio+0 from estoque where codigo='P'")), QStringLiteral("5,65"));
    EXPECT_EQ(batch(), QStringLiteral("11"));
    EXPECT_EQ(field(copies(), "ICMS"), QStringLiteral("12"));
    // The product started with an IPI of 0 and takes the rate of the purchased line.
    EXPECT_EQ(value(QStringLiteral("select ipi+0 from estoque where codigo='P'")), QStringLiteral("5"));

    // An order or pre-order copy fills its taxes only.
    for (const char* kind : {"9", "D"}) {
        SCOPED_TRACE(kind);
        ASSERT_TRUE(copy(Kind::Orcamento, kind, 2, 10)) << qPrintable(lastMessage());
        EXPECT_EQ(field(copies(), "ICMS"), QStringLiteral("18"));
        EXPECT_EQ(value(QStringLiteral("select saldo+0 from estoque where codigo='P'")), QStringLiteral("11"));
    }
    // The sale, the purchase and the two order copies.
    EXPECT_EQ(value(QStringLiteral("select count(*) from vendadet where numero='NOVO'")), QStringLiteral("4"));

    // An unknown unit is refused before anything is written.
    EXPECT_FALSE(copy(Kind::VendaConsignada, "1", 1, 10, QStringLiteral("UNIDADE=ZZ")));
    EXPECT_TRUE(lastMessage().startsWith(QStringLiteral("JOAO, a Unidade [ZZ] não está Cadastrada"))) << qPrintable(lastMessage());
    // Still the balance left by the purchase, so the refused copy took nothing.
    EXPECT_EQ(value(QStringLiteral("select saldo+0 from estoque where codigo='P'")), QStringLiteral("11"));
}

} // namespace movement_test
