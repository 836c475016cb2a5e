// A document line's quantity back to stock, its serials released, and a
// movement line counted in its product's balance.
#include "routine_fixture.h"
#include "stock/api/stockrules.h"

using namespace testing_support;

namespace {

class StockReturn : public RoutineTest<StockReturn> {
public:
    static QString prefix() { return QStringLiteral("devol"); }
    static QStringList tables()
    {
        return {QStringLiteral("vendadet"), QStringLiteral("estoque"), QStringLiteral("serievn"), QStringLiteral("unidade")};
    }
};

TEST_F(StockReturn, QuantityBackAndSerialsReleased)
{
    clear({QStringLiteral("vendadet"), QStringLiteral("estoque"), QStringLiteral("serievn")});
    hub().setSetting(QStringLiteral("Decimais"), QStringLiteral("2"));
    run(QStringLiteral("insert into estoque (empresa,codigo,saldo,tipoproduto) values "
                       "('D''ÁVILA','P1',10,'Produto'), ('D''ÁVILA','SERV',5,'Serviço'), ('D''ÁVILA','SERV2',5,'SERVIÇO'), "
                       "('D''ÁVILA','P2',1.005,'Produto'), ('OUTRA','P1',10,'Produto')"));
    run(QStringLiteral("insert into vendadet (recno,empresa,numero,codigo,qtde) values "
                       "(1,'D''ÁVILA','VN-1','P1',2.5), (2,'D''ÁVILA','VN-1','SERV',1), (3,'D''ÁVILA','VN-1','SERV2',1), "
                       "(4,'D''ÁVILA','VN-1','P2',2), (5,'D''ÁVILA','VN-1','P1',1), (6,'D''ÁVILA','VN-1','SEMESTOQUE',1)"));
    run(QStringLiteral("insert into serievn (empresa,numero,codigo,codigobarra) values "
                       "('D''ÁVILA','VN-1','P1','S1'), ('D''ÁVILA','VN-1','P1','S2'), ('D''ÁVILA','VN-2','P1','S3'), "
                       "('D''ÁVILA','VN-1','SEMESTOQUE','S4')"));
    auto balances = [] {
        return rows(QStringLiteral("select empresa,codigo,saldo from estoque order by recno")).join(QLatin1Char(' '));
    };

    // The caller's transaction undone: nothing moved.
    run(QStringLiteral("start transaction"));
    EXPECT_TRUE(stock::StockRules(hub()).DevolverEstoque(QStringLiteral("vendadet"), QStringLiteral("1")));
    run(QStringLiteral("rollback"));
    EXPECT_EQ(balances(), QStringLiteral("D'ÁVILA|P1|10 D'ÁVILA|SERV|5 D'ÁVILA|SERV2|5 D'ÁVILA|P2|1,005 OUTRA|P1|10"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from serievn")), QStringLiteral("4"));

    // An unknown line changes nothing.
    EXPECT_TRUE(stock::StockRules(hub()).DevolverEstoque(QStringLiteral("vendadet"), QStringLiteral("99")));
    for (const char* recno : {"1", "2", "3", "4", "6"})
        EXPECT_TRUE(stock::StockRules(hub()).DevolverEstoque(QStringLiteral("vendadet"), QLatin1String(recno))) << recno;
    // 2,5 onto 10; "Serviço" keeps its balance, other spellings move; 1,005 + 2
    // cut to two decimals.
    EXPECT_EQ(balances(), QStringLiteral("D'ÁVILA|P1|12,5 D'ÁVILA|SERV|5 D'ÁVILA|SERV2|6 D'ÁVILA|P2|3 OUTRA|P1|10"));
    // Both lines' serials of P1 on VN-1 went; another document's stays; a
    // product without stock still has its serials released.
    EXPECT_EQ(rows(QStringLiteral("select codigobarra from serievn")), QStringList{QStringLiteral("S3")});
    EXPECT_FALSE(stock::StockRules(hub()).DevolverEstoque(QStringLiteral("vendadet where 1=1;"), QStringLiteral("1")));
}

TEST_F(StockReturn, MovementLinesCountedInTheBalance)
{
    run(QStringLiteral("delete from estoque"));
    run(QStringLiteral("insert into estoque (empresa,codigo,unidade,saldo) values ('LOJA','001','UN',10), ('LOJA','002','UN',null)"));
    run(QStringLiteral("delete from unidade where descricao in ('CX','ZZ')"));
    run(QStringLiteral("insert into unidade (descricao,relacao) values ('CX',12)"));
    struct Case {
        const char* code;
        const char* quantity;
        const char* unit;
        const char* kind;
        const char* balance;  // of product 001 afterwards
    };
    const Case cases[] = {
        {"001", "2", "CX", "2", "34.0000"},     // 2 boxes of 12 come in
        {"001", "2", "CX", "1", "10.0000"},     // and go out with a sale
        {"001", "1,5", "UN", "Z", "11.5000"}, // a production order, in the stock unit
        {"001", "1,5", "UN", "", "10.0000"},    // no kind: an exit
        {"001", "3", "ZZ", "2", "10.0000"},     // an unknown unit changes nothing
        {"009", "3", "UN", "2", "10.0000"},     // an unknown product changes nothing
        {"002", "3", "UN", "F", "10.0000"},     // an empty balance starts from zero
    };
    for (const Case& c : cases) {
        stock::StockRules(hub()).ContarEstoque(QStringLiteral("LOJA"), QLatin1String(c.code), QLatin1String(c.quantity), QLatin1String(c.unit),
                            QLatin1String(c.kind));
        EXPECT_EQ(value(QStringLiteral("select cast(saldo+0 as char) from estoque where codigo='001'")), QLatin1String(c.balance))
            << c.code << " " << c.quantity << " " << c.unit << " " << c.kind;
    }
    EXPECT_EQ(value(QStringLiteral("select cast(saldo+0 as char) from estoque where codigo='002'")), QStringLiteral("3.0000"));
}

} // namespace
