// The raw materials of a sale's kit products leaving stock.
#include "routine_fixture.h"
#include "stock/api/stockrules.h"
#include "stock/rules/stockrecount.h"

using namespace testing_support;

namespace {

// Seeds recipes, stock and sale lines in a real database, runs BaixaMateriaPrima for one sale and
// reads back the exit documents, their lines and the balances. A recount then has to reach the
// same flour balance from those lines alone, and a second sale whose exit the server refuses has
// to leave nothing behind. The steps share one database state, so their order matters: the refused
// sale is judged against the two exits the first one left.
class RawMaterials : public RoutineTest<RawMaterials> {
public:
    static QString prefix() { return QStringLiteral("prima"); }
    static QStringList tables()
    {
        return {QStringLiteral("kitprima"), QStringLiteral("venda"),   QStringLiteral("vendadet"), QStringLiteral("estoque"),
                QStringLiteral("fornec"),   QStringLiteral("vendedor"), QStringLiteral("contador"), QStringLiteral("unidade")};
    }
};

TEST_F(RawMaterials, OneExitDocumentPerSaleLineWithRawMaterials)
{
    clear({QStringLiteral("kitprima"), QStringLiteral("venda"), QStringLiteral("vendadet"), QStringLiteral("estoque"),
           QStringLiteral("fornec"), QStringLiteral("vendedor")});
    hub().setSetting(QStringLiteral("Decimais"), QStringLiteral("2"));
    // Quantities are per unit sold, and empresabaixa names the company whose stock is drawn on.
    // Three PAO take 3 x 2 = 6 of flour, and two BOLO take 2 x 0.5 = 1.
    run(QStringLiteral("insert into kitprima (empresa,codigoproduto,codigo,qtde,empresabaixa) values "
                       "('LOJA','PAO','FARINHA',2,'DEPOSITO'), ('LOJA','BOLO','FARINHA',0.5,'DEPOSITO'), "
                       "('LOJA','BOLO','OVO',3,'DEPOSITO')"));
    run(QStringLiteral("insert into estoque (empresa,codigo,descricao,unidade,codigofornecedor,saldo,precocusto,precocompra) values "
                       "('DEPOSITO','FARINHA','FARINHA DE TRIGO','KG','F-1',0,0,4), ('LOJA','OVO','OVO',"
                       "'UN','',10,1,1)"));
    run(QStringLiteral("insert into vendadet (recno,empresa,numero,codigo,descricao,qtde,tipo,data) values "
                       "(10,'LOJA','VN-00000005/24','PAO','PAO FRANCES',3,'1','2024-03-10'), "
                       "(11,'LOJA','VN-00000005/24','BOLO','BOLO D''ÁGUA',2,'1','2024-03-10'), "
                       "(12,'LOJA','VN-00000005/24','AGUA','AGUA',1,'1','2024-03-10'), "
                       "(13,'OUTRA','VN-00000005/24','PAO','PAO FRANCES',1,'1','2024-03-10'), "
                       "(14,'LOJA','VN-00000005/24','PAO','PAO FRANCES [Troca]',4,'X','2024-03-10'), "
                       "(15,'LOJA','VN-00000005/24','BOLO','BOLO [Excluido]',1,'R','2024-03-10')"));

    ASSERT_TRUE(stock::StockRules(hub()).BaixaMateriaPrima(QStringLiteral("VN-00000005/24"), QStringLiteral("LOJA"), QStringLiteral("10/03/2024")));
    EXPECT_EQ(rows(QStringLiteral("select left(numero,3),empresa,tipo,data,cliente,vendedor,placa,observacao from venda order by recno")),
              (QStringList{QStringLiteral("SI-|LOJA|5|10/03/24|SAIDA MATERIA PRIMA|ZIVARA|VN-00000005/24(10)|PAO FRANCES"),
                           QStringLiteral("SI-|LOJA|5|10/03/24|SAIDA MATERIA PRIMA|ZIVARA|VN-00000005/24(11)|BOLO D'ÁGUA")}));
    // The flour has a precocusto of 0, and the exit is priced with its precocompra of 4: 6 x 4 =
    // 24 and 1 x 4 = 4.
    EXPECT_EQ(rows(QStringLiteral("select v.placa,d.tipo,d.empresa,d.codigo,d.descricao,d.detalhada,d.unidade,d.codigofornecedor,"
                                  "d.qtde,d.empresabaixa,d.precovenda,d.total,d.data from vendadet d inner join venda v "
                                  "on v.numero=d.numero and v.empresa=d.empresa order by d.recno")),
              (QStringList{QStringLiteral("VN-00000005/24(10)|5|LOJA|FARINHA|FARINHA DE TRIGO|FARINHA DE TRIGO|KG|F-1|6|DEPOSITO|4|24|10/03/24"),
                           QStringLiteral("VN-00000005/24(11)|5|LOJA|FARINHA|FARINHA DE TRIGO|FARINHA DE TRIGO|KG|F-1|1|DEPOSITO|4|4|10/03/24")}))
        << "the egg has no stock in the supplying company; the returned and the cancelled lines moved no stock and take none";
    EXPECT_EQ(value(QStringLiteral("select saldo from estoque where codigo='FARINHA'")), QStringLiteral("-7"));
    // LOJA has ten eggs of its own, but the recipe draws on DEPOSITO, and the seller's stock is
    // not used in its place.
    EXPECT_EQ(value(QStringLiteral("select saldo from estoque where codigo='OVO'")), QStringLiteral("10"));
    // fornec and vendedor were emptied above, so the call creates the records its documents name,
    // once for both exits.
    EXPECT_EQ(rows(QStringLiteral("select fantasia,nome,tipocli from fornec")),
              QStringList{QStringLiteral("SAIDA MATERIA PRIMA|SAIDA MATERIA PRIMA|BOM")});
    EXPECT_EQ(rows(QStringLiteral("select nome,apelido,empresa from vendedor")), QStringList{QStringLiteral("ZIVARA|ZIVARA|LOJA")});

    // A recount reaches the same balance from the exit lines.
    ASSERT_TRUE(stock::internal::StockRecount(hub()).ContagemNova(QStringLiteral("estoque"), QStringLiteral("9999-12-30")));
    // The flour began at 0 with no movement lines, which is why both ways agree at 0 - 6 - 1 = -7.
    EXPECT_EQ(value(QStringLiteral("select saldo from estoque where codigo='FARINHA'")), QStringLiteral("-7"));

    // An exit line the server refuses: none of the sale's exits nor their
    // stock changes stay, that of the line before it neither.
    run(QStringLiteral("update estoque set saldo=0"));
    // BOLO needs 2 x 0.5 = 1 and passes the check, while PAO needs 30 x 2 = 60 and is refused. The
    // failure thus comes after a good exit line.
    run(QStringLiteral("alter table vendadet add constraint pouco check (not (tipo='5' and qtde>50))"));
    run(QStringLiteral("insert into vendadet (empresa,numero,codigo,qtde,tipo) values ('LOJA','VN-00000006/24','BOLO',2,'1'),"
                       "('LOJA','VN-00000006/24','PAO',30,'1')"));
    EXPECT_FALSE(stock::StockRules(hub()).BaixaMateriaPrima(QStringLiteral("VN-00000006/24"), QStringLiteral("LOJA"), QStringLiteral("10/03/2024")));
    run(QStringLiteral("alter table vendadet drop constraint pouco"));
    // These two are the first sale's exits.
    EXPECT_EQ(value(QStringLiteral("select count(*) from venda")), QStringLiteral("2"));
    EXPECT_EQ(value(QStringLiteral("select saldo from estoque where codigo='FARINHA'")), QStringLiteral("0"));
}

} // namespace
