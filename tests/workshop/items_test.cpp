// The workshop's item lines: prices, amounts, stock, serials, kits.
#include "oficina_fixture.h"
#include "refusedrows.h"
#include "shell/routines/conversions.h"

using namespace testing_support;

namespace {

using OficinaItens = OficinaTest;

// A price passes through two choices before it reaches a line: the customer's list picks the
// column, then the dollar's rate may multiply it. The first half asks QualPreco directly with a
// hand-made row, the second goes through whole lines and reads what was stored.
TEST_F(OficinaItens, PriceListsAndTheDollarRate)
{
    novo();
    // Four different prices, so that a list reading the wrong column cannot pass by coincidence.
    const data::RowValues p{{QStringLiteral("PRECOVENDA"), 10}, {QStringLiteral("PRECOPROMOCAO"), 9}, {QStringLiteral("PRECOREVENDA"), 8},
                            {QStringLiteral("PRECOPROMOCAOREVENDA"), 7}};
    // No list and list 1 both give the sale price; 2, 3 and 4 give the promotion, resale and
    // resale promotion prices. A list outside these, such as 5, gives 0 and does not fall back to
    // the sale price.
    for (const auto& [list, price] : std::vector<std::pair<QString, double>>{
             {QString(), 10}, {QStringLiteral("1"), 10}, {QStringLiteral("2"), 9}, {QStringLiteral("3"), 8}, {QStringLiteral("4"), 7},
             {QStringLiteral("5"), 0}}) {
        hub().setSetting(QStringLiteral("PrecoCliente"), list);
        EXPECT_EQ(db->QualPreco(QString(), p), price) << list.toStdString();
    }
    // List 3 stays set for the rest of the test, so both stored prices below start from P1's
    // resale price of 8.
    hub().setSetting(QStringLiteral("PrecoCliente"), QStringLiteral("3"));
    ASSERT_TRUE(linha(QStringLiteral("P1"), QStringLiteral("1")));
    EXPECT_EQ(value(QStringLiteral("select precovenda from osdet")), QStringLiteral("8"));

    // Without the dollar's rate of the day the line is not filled.
    hub().setSetting(QStringLiteral("ConverterDolar"), QStringLiteral("F"));
    // With ConverterDolar at F the line needs a rate for the day. None is stored yet, so the line
    // is given up with a message that carries the missing date.
    EXPECT_FALSE(linha(QStringLiteral("P1"), QStringLiteral("1")));
    EXPECT_TRUE(boxTexts().contains(QStringLiteral("ana não foi encontrada a Data [10/03/24] na Tabela de Conversão do Dolar Operação Abortada !!!")))
        << boxTexts().join(QLatin1Char('\n')).toStdString();
    // The one row is the line saved before the conversion was asked for; the refused line left
    // nothing behind.
    EXPECT_EQ(value(QStringLiteral("select count(*) from osdet")), QStringLiteral("1"));
    // The rate is looked up by date, so the row has to carry the very day the message named,
    // 10/03/24.
    run(QStringLiteral("insert into dolar (data,valor) values ('2024-03-10',5)"));
    ASSERT_TRUE(linha(QStringLiteral("P1"), QStringLiteral("1")));
    // The resale price of 8 times the rate of 5 is 40. The maximum picks out this new line, since
    // the earlier one keeps its 8: a rate stored later does not touch saved lines.
    EXPECT_EQ(value(QStringLiteral("select max(precovenda) from osdet")), QStringLiteral("40"));
}

// The line stays unsaved throughout, so each typed field is judged against what the earlier ones
// left in it. The ranges are tried first, with no configured limit in play, and the supervisor's
// release after them.
TEST_F(OficinaItens, LineAmountsAndTheDiscountLimit)
{
    novo();
    db->OsDetalhe.append();
    db->digitar(db->OsDetalhe, QStringLiteral("CODIGO"), QStringLiteral("p1"));
    db->digitar(db->OsDetalhe, QStringLiteral("QTDE"), QStringLiteral("3"));
    db->digitar(db->OsDetalhe, QStringLiteral("ACRESCIMO"), QStringLiteral("5"));
    db->digitar(db->OsDetalhe, QStringLiteral("DESCONTO"), QStringLiteral("10"));
    // The surcharge goes on first: 10,00 plus 5 % is 10,50, and 10 % of that is 1,05. Taken from
    // the bare price, the discount would be 1,00.
    EXPECT_DOUBLE_EQ(db->OsDetalhe.numberOf(QStringLiteral("VLDESCONTO")), 1.05);
    // The total is the quantity times the net unit: 3 x (10,50 - 1,05) = 28,35.
    EXPECT_DOUBLE_EQ(db->OsDetalhe.numberOf(QStringLiteral("TOTAL")), 28.35);
    // Percentages up to 99, a discount's value up to the price.
    struct Typed {
        const char* field;
        const char* text;
        // The cases sit on both sides of each bound. The surcharge of 5 % is still on the line, so
        // the unit costs 10,50, yet 10,01 is refused: a discount's value is held against the bare
        // price of 10,00.
        bool taken;
    } typed[] = {{"DESCONTO", "99", true}, {"DESCONTO", "99,01", false}, {"DESCONTO", "-1", false}, {"ACRESCIMO", "100", false},
                 {"VLDESCONTO", "10", true}, {"VLDESCONTO", "10,01", false}};
    for (const Typed& t : typed) {
        const QString field = QString::fromLatin1(t.field);
        EXPECT_EQ(runs([&] { db->digitar(db->OsDetalhe, field, QString::fromLatin1(t.text)); }), t.taken) << t.field << " " << t.text;
        // A refused text has no value to compare, so the field is read back just for the texts
        // that were taken. The same parser that reads typed numbers gives the expected value.
        if (t.taken)
            EXPECT_DOUBLE_EQ(db->OsDetalhe.numberOf(field), shell::ParseFloatText(QString::fromLatin1(t.text)));
    }
    // A typed price takes the discount's value along.
    db->digitar(db->OsDetalhe, QStringLiteral("DESCONTO"), QStringLiteral("10"));
    // The percentage is what stays when the price changes. The refused surcharge of 100 left the 5
    // % in place, so 20,00 becomes 21,00, its 10 % is 2,10, and 3 x 18,90 makes 56,70.
    db->digitar(db->OsDetalhe, QStringLiteral("PRECOVENDA"), QStringLiteral("20"));
    EXPECT_DOUBLE_EQ(db->OsDetalhe.numberOf(QStringLiteral("VLDESCONTO")), 2.1);
    EXPECT_DOUBLE_EQ(db->OsDetalhe.numberOf(QStringLiteral("TOTAL")), 56.7);

    // Above the configured limit: the supervisor's release.
    hub().setSetting(QStringLiteral("DescontoMaximo"), QStringLiteral("10"));
    // The fixture's screen answers the request for a release: false stands for a supervisor who
    // does not give it, true for one who does.
    tela.libera_ = false;
    EXPECT_FALSE(runs([&] { db->digitar(db->OsDetalhe, QStringLiteral("DESCONTO"), QStringLiteral("15")); }));
    EXPECT_EQ(lastMessage(), QStringLiteral("ana Desconto superior ao Máximo permitido na configuração que é de (10,00 %). Será necessário entrar "
                                            "com a Senha do Supervisor ou desistir da Operação. Tecle (Enter) !!!"));
    // A discount that is not released leaves the field at its former 10, not at the refused 15 and
    // not at 0.
    EXPECT_EQ(db->OsDetalhe.numberOf(QStringLiteral("DESCONTO")), 10);
    tela.libera_ = true;
    EXPECT_TRUE(runs([&] { db->digitar(db->OsDetalhe, QStringLiteral("DESCONTO"), QStringLiteral("15")); }));
    // Both attempts asked for the release, the denied one too, and under the same right. A release
    // is asked again for each typing and is not remembered.
    EXPECT_EQ(tela.liberacoes, (QStringList{QStringLiteral("oficinaliberadesconto"), QStringLiteral("oficinaliberadesconto")}));
    db->OsDetalhe.cancel();
}

// A line comes to the same total whichever of its fields was typed last,
// and so it is stored, a service's duration included: the discount is a
// share of the price with its surcharge.
TEST_F(OficinaItens, ALinesTotalIsOneRuleWhateverWasTypedLast)
{
    novo();
    // With this option on, a service's start and end times decide its quantity, which the last
    // part of the test relies on.
    tela.opcoes_.calculeQtde = true;
    db->OsDetalhe.append();
    db->digitar(db->OsDetalhe, QStringLiteral("CODIGO"), QStringLiteral("S1"));
    // The first round fills the line and checks nothing, since its amounts are not complete until
    // the fourth field is in.
    for (const auto& [field, text] : std::vector<std::pair<const char*, const char*>>{
             {"QTDE", "2"}, {"PRECOVENDA", "100"}, {"ACRESCIMO", "10"}, {"DESCONTO", "10"}})
        db->digitar(db->OsDetalhe, QString::fromLatin1(field), QString::fromLatin1(text));
    // The second round types the same values again, so that each field is once the last one typed.
    // The result must not move: 100,00 plus 10 % is 110,00, 10 % of it is 11,00, and 2 x 99,00 is
    // 198,00.
    for (const auto& [field, text] : std::vector<std::pair<const char*, const char*>>{
             {"DESCONTO", "10"}, {"QTDE", "2"}, {"PRECOVENDA", "100"}, {"ACRESCIMO", "10"}}) {
        db->digitar(db->OsDetalhe, QString::fromLatin1(field), QString::fromLatin1(text));
        EXPECT_DOUBLE_EQ(db->OsDetalhe.numberOf(QStringLiteral("VLDESCONTO")), 11) << field;
        EXPECT_DOUBLE_EQ(db->OsDetalhe.numberOf(QStringLiteral("TOTAL")), 198) << field;
    }
    // The times are set on the fields directly. From 8:00 to 9:30 is an hour and a half, which
    // takes the place of the typed quantity of 2.
    db->OsDetalhe.fieldByName(QStringLiteral("INICIOSERVICO")).setAsDateTime(QDateTime(QDate(2024, 3, 10), QTime(8, 0)));
    db->OsDetalhe.fieldByName(QStringLiteral("TERMINOSERVICO")).setAsDateTime(QDateTime(QDate(2024, 3, 10), QTime(9, 30)));
    ASSERT_TRUE(runs([&] { db->OsDetalhe.post(); }));
    // The stored row shows that the total was worked out again from the duration: 1,5 x 99,00 =
    // 148,50. A total kept from the typed quantity would still read 198.
    EXPECT_EQ(rows(QStringLiteral("select qtde,vldesconto,total from osdet")), QStringList{QStringLiteral("1,5|11|148,5")});
}

// The mechanic's commission follows the line's amount, whatever changes it
// after the percent was given, and is stored so.
TEST_F(OficinaItens, TheLinesCommissionFollowsItsAmount)
{
    // The percentage is typed once, at 10 % of 2 x 10,00, and never again. From there on the
    // commission has to be renewed by the changes to the other fields.
    novo();
    db->OsDetalhe.append();
    db->digitar(db->OsDetalhe, QStringLiteral("CODIGO"), QStringLiteral("P1"));
    db->digitar(db->OsDetalhe, QStringLiteral("QTDE"), QStringLiteral("2"));
    db->digitar(db->OsDetalhe, QStringLiteral("COMISSAO"), QStringLiteral("10"));
    EXPECT_DOUBLE_EQ(db->OsDetalhe.numberOf(QStringLiteral("VLCOMISSAO")), 2);
    const struct {
        const char* field;
        const char* text;
        double commission;
    } typed[] = {{"QTDE", "3", 3}, {"DESCONTO", "10", 2.7}, {"ACRESCIMO", "10", 2.97}, {"VLDESCONTO", "0", 3.3}, {"PRECOVENDA", "20", 6.6}};
    for (const auto& t : typed) {
        db->digitar(db->OsDetalhe, QString::fromLatin1(t.field), QString::fromLatin1(t.text));
        // Shares such as 2,97 have no exact binary form, so they are compared within a tiny
        // tolerance.
        EXPECT_NEAR(db->OsDetalhe.numberOf(QStringLiteral("VLCOMISSAO")), t.commission, 1e-9) << t.field;
    }
    ASSERT_TRUE(runs([&] { db->OsDetalhe.post(); }));
    EXPECT_EQ(rows(QStringLiteral("select total,vlcomissao from osdet")), QStringList{QStringLiteral("66|6,6")});
    // A saved line whose quantity changes stores the new commission.
    db->OsDetalhe.first();
    // Editing the saved line keeps its percentage, price and surcharge: one unit at 22,00 earns
    // 2,20.
    ASSERT_TRUE(runs([&] {
        db->digitar(db->OsDetalhe, QStringLiteral("QTDE"), QStringLiteral("1"));
        db->OsDetalhe.post();
    }));
    EXPECT_EQ(rows(QStringLiteral("select total,vlcomissao from osdet")), QStringList{QStringLiteral("22|2,2")});
}

// A raw material is a line like the others for the stock, but not for what the customer pays. One
// line of each kind makes the two rules visible side by side.
TEST_F(OficinaItens, SavedTotalLeavesOutRawMaterials)
{
    const QString os = novo();
    ASSERT_TRUE(linha(QStringLiteral("P1"), QStringLiteral("2")));
    ASSERT_TRUE(linha(QStringLiteral("M1"), QStringLiteral("5")));
    ASSERT_TRUE(linha(QStringLiteral("S1"), QStringLiteral("1")));
    // P1 brings 2 x 10,00 and S1 its 50,00, so the order comes to 70,00 with nothing for M1's five
    // units.
    EXPECT_EQ(value(QStringLiteral("select total from os")), QStringLiteral("70"));
    // The open header must show the same total as the stored row. A header left with an older
    // value could write it back at its next post.
    EXPECT_EQ(db->Os.numberOf(QStringLiteral("TOTAL")), 70);
    // Totalling again works from the lines, not from the former total, so a repeated call changes
    // nothing.
    db->TotalizaOrdemServico();
    EXPECT_EQ(value(QStringLiteral("select total from os")), QStringLiteral("70"));
    // The five units of M1 do leave the stock, although they add nothing to the total.
    EXPECT_EQ(saldo(QStringLiteral("M1")), QStringLiteral("95"));
}

// The stock follows the difference between what a saved line held and what it holds now, counted
// in the product's base unit. The balances below run on from one step to the next, so a step added
// or moved shifts the numbers after it.
TEST_F(OficinaItens, OrderLinesMoveStockBudgetLinesNever)
{
    // A budget: nothing moves.
    novo(QStringLiteral("OR"));
    run(QStringLiteral("insert into seriecp (empresa,codigobarra) values ('LOJA','SN1')"));
    // A serial of P1 in stock lets the end of this part check that a budget line's coming and
    // going leaves the serials alone too.
    run(QStringLiteral("insert into serie (empresa,codigo,codigobarra) values ('LOJA','P1','SN1')"));
    ASSERT_TRUE(linha(QStringLiteral("P1"), QStringLiteral("2"), QStringLiteral("CX")));
    EXPECT_EQ(saldo(QStringLiteral("P1")), QStringLiteral("100"));
    db->OsDetalhe.first();
    ASSERT_TRUE(runs([&] { db->OsDetalhe.remove(); }));
    EXPECT_EQ(saldo(QStringLiteral("P1")), QStringLiteral("100"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from serie")), QStringLiteral("1"));

    // An order: 2 boxes of 12 go, come back on deletion; 3 -> 5 takes 2 more.
    novo();
    ASSERT_TRUE(linha(QStringLiteral("P1"), QStringLiteral("2"), QStringLiteral("CX")));
    // A box holds 12 units, so 2 boxes take 24 and 100 becomes 76.
    EXPECT_EQ(saldo(QStringLiteral("P1")), QStringLiteral("76"));
    db->OsDetalhe.first();
    ASSERT_TRUE(runs([&] { db->OsDetalhe.remove(); }));
    EXPECT_EQ(saldo(QStringLiteral("P1")), QStringLiteral("100"));
    ASSERT_TRUE(linha(QStringLiteral("P1"), QStringLiteral("3")));
    db->OsDetalhe.first();
    ASSERT_TRUE(runs([&] {
        db->digitar(db->OsDetalhe, QStringLiteral("QTDE"), QStringLiteral("5"));
        db->OsDetalhe.post();
    }));
    // Saving 3 units left 97; the edit to 5 takes the 2 more and not another 5, which would have
    // left 92.
    EXPECT_EQ(saldo(QStringLiteral("P1")), QStringLiteral("95"));
    // A saved line put into edit and left with Esc: the next new line moves
    // its whole quantity.
    db->OsDetalhe.edit();
    // What the line held before the edit has to be forgotten when the edit is given up. A 5 kept
    // from here would be set against the next line's 3 and move a wrong difference instead of 95 -
    // 3 = 92.
    db->OsDetalhe.cancel();
    ASSERT_TRUE(linha(QStringLiteral("P1"), QStringLiteral("3")));
    EXPECT_EQ(saldo(QStringLiteral("P1")), QStringLiteral("92"));
    // A line put into edit and deleted gives back what it holds.
    db->OsDetalhe.first();
    db->OsDetalhe.edit();
    db->OsDetalhe.cancel();
    ASSERT_TRUE(runs([&] { db->OsDetalhe.remove(); }));
    // The first line holds 5 units, so its deletion takes 92 to 97. The other line's 3 units stay
    // out of stock.
    EXPECT_EQ(saldo(QStringLiteral("P1")), QStringLiteral("97"));

    // A code typed over another is refused.
    db->OsDetalhe.append();
    db->digitar(db->OsDetalhe, QStringLiteral("CODIGO"), QStringLiteral("P1"));
    db->digitar(db->OsDetalhe, QStringLiteral("CODIGO"), QStringLiteral("S1"));
    EXPECT_EQ(lastMessage(), QStringLiteral("Não é Permitido alterar um Código Digitado !!! Exclua o Registro e inclua Outro."));
    // The refusal puts the first code back, so the line keeps the product that its price and unit
    // were filled from.
    EXPECT_EQ(db->OsDetalhe.textOf(QStringLiteral("CODIGO")), QStringLiteral("P1"));
    db->OsDetalhe.cancel();
}

// A saved line whose unit changes moves the stock of its new unit, with or
// without a new quantity, and its deletion gives back what it then holds.
TEST_F(OficinaItens, ASavedLinesNewUnitMovesItsRelation)
{
    novo();
    ASSERT_TRUE(linha(QStringLiteral("P1"), QStringLiteral("2"), QStringLiteral("CX")));
    ASSERT_EQ(saldo(QStringLiteral("P1")), QStringLiteral("76"));
    const struct {
        const char* unidade;
        const char* qtde;
        const char* saldo;
    } edits[] = {{"UN", "2", "98"}, {"CX", "3", "64"}, {"CX", "1", "88"}, {"UN", "5", "95"}};
    for (const auto& e : edits) {
        db->OsDetalhe.first();
        ASSERT_TRUE(runs([&] {
            db->digitar(db->OsDetalhe, QStringLiteral("UNIDADE"), QString::fromLatin1(e.unidade));
            db->digitar(db->OsDetalhe, QStringLiteral("QTDE"), QString::fromLatin1(e.qtde));
            db->OsDetalhe.post();
        })) << e.unidade << " " << e.qtde;
        EXPECT_EQ(saldo(QStringLiteral("P1")), QString::fromLatin1(e.saldo)) << e.unidade << " " << e.qtde;
    }
    db->OsDetalhe.first();
    // The line now holds 5 single units, so 5 come back. Its first holding of 24 must play no
    // part.
    ASSERT_TRUE(runs([&] { db->OsDetalhe.remove(); }));
    EXPECT_EQ(saldo(QStringLiteral("P1")), QStringLiteral("100"));
}

// The quantity is weighed against the balance as it stands in the table when it is typed, not as
// it was when the product was chosen. Each case therefore changes the balance behind an open line.
TEST_F(OficinaItens, QuantityAgainstTheBalance)
{
    novo();
    struct Case {
        const char* negative;
        int balance;
        const char* message;  // empty: taken without a word
        bool taken;
    } cases[] = {{"F", 0, "Produto com Saldo Zerado !!!", false},
                 {"F", 3, "Saldo de Estoque Insuficiente. Disponível apenas:3", false},
                 {"T", 3, "Saldo do Produto Ficará Negativo = -1", true}};
    for (const Case& c : cases) {
        hub().setSetting(QStringLiteral("EstoqueNegativo"), QString::fromLatin1(c.negative));
        // One unit in stock is enough for the first typing of 1, so that the line has a quantity
        // to fall back to.
        run(QStringLiteral("update estoque set saldo=1 where codigo='P1'"));
        db->OsDetalhe.append();
        db->digitar(db->OsDetalhe, QStringLiteral("CODIGO"), QStringLiteral("P1"));
        db->digitar(db->OsDetalhe, QStringLiteral("QTDE"), QStringLiteral("1"));
        run(QStringLiteral("update estoque set saldo=") + QString::number(c.balance) + QStringLiteral(" where codigo='P1'"));
        // Messages from filling the line are dropped, so that the one read below belongs to the
        // typing of 5.
        ui::MessageBoxScript::clear();
        db->digitar(db->OsDetalhe, QStringLiteral("QTDE"), QStringLiteral("5"));
        EXPECT_EQ(lastMessage(), QString::fromUtf8(c.message)) << c.message;
        // A refusal restores the 1 typed before and does not empty the field.
        EXPECT_EQ(db->OsDetalhe.numberOf(QStringLiteral("QTDE")), c.taken ? 5 : 1) << c.message;
        // The line is given up unsaved, so that the next case starts again from a balance it sets
        // itself.
        db->OsDetalhe.cancel();
    }
}

TEST_F(OficinaItens, KitsAndSerials)
{
    novo();
    // The three parts differ on purpose: P1 has no value of its own in the kit, S1 is worth 30
    // there, and XX is a code with no product behind it.
    run(QStringLiteral("insert into kit (kitcodigo,codigoproduto,kitqtde,descricao,valor) values "
                       "('K1','P1',2,'PECA UM',0), ('K1','S1',1,'SERVICO UM',30), ('K1','XX',1,'SUMIU',0)"));
    db->OsDetalhe.append();
    // A kit's code does not stay on a line. Typing it stores the parts as lines of their own and
    // ends the typing of the line that was open, hence the false on success.
    EXPECT_FALSE(runs([&] { db->digitar(db->OsDetalhe, QStringLiteral("CODIGO"), QStringLiteral("K1")); }));
    // P1's kit value of 0 falls back to the product's price of 10, while S1 takes the kit's 30 in
    // place of its usual 50. XX makes no line and does not hold back the others.
    EXPECT_EQ(rows(QStringLiteral("select codigo,qtde,precovenda,total from osdet order by recno")),
              (QStringList{QStringLiteral("P1|2|10|20"), QStringLiteral("S1|1|30|30")}));
    EXPECT_EQ(saldo(QStringLiteral("P1")), QStringLiteral("98"));
    EXPECT_EQ(saldo(QStringLiteral("S1")), QStringLiteral("0"));
    EXPECT_EQ(value(QStringLiteral("select total from os")), QStringLiteral("50"));
    // The lines on screen are the two parts, with no blank one left over from the line where the
    // kit was typed.
    EXPECT_EQ(db->OsDetalhe.recordCount(), 2);

    // A serial bought but sold already; one in stock leaves it with the line
    // and comes back with its deletion.
    run(QStringLiteral("insert into seriecp (empresa,codigobarra) values ('LOJA','SN1'), ('LOJA','SN2')"));
    run(QStringLiteral("insert into serie (empresa,codigo,codigobarra) values ('LOJA','P1','SN2')"));
    db->OsDetalhe.append();
    db->digitar(db->OsDetalhe, QStringLiteral("CODIGOFORNECEDOR"), QStringLiteral("sn1"));
    EXPECT_EQ(lastMessage(), QStringLiteral("ana Serial [SN1] não disponivel no estoque !!"));
    // The refusal leaves the line open, so another serial can be typed at once. The serial finds
    // its product without a code being typed.
    db->digitar(db->OsDetalhe, QStringLiteral("CODIGOFORNECEDOR"), QStringLiteral("SN2"));
    EXPECT_EQ(db->OsDetalhe.textOf(QStringLiteral("CODIGO")), QStringLiteral("P1"));
    db->digitar(db->OsDetalhe, QStringLiteral("QTDE"), QStringLiteral("1"));
    ASSERT_TRUE(runs([&] { db->OsDetalhe.post(); }));
    EXPECT_EQ(value(QStringLiteral("select count(*) from serie")), QStringLiteral("0"));
    // The line just posted is still the current one, so it is the one deleted. A call to first()
    // here would delete the kit's P1 line instead.
    ASSERT_TRUE(runs([&] { db->OsDetalhe.remove(); }));
    // The row comes back whole, with company and product, so the serial can be sold again.
    EXPECT_EQ(rows(QStringLiteral("select empresa,codigo,codigobarra from serie")), QStringList{QStringLiteral("LOJA|P1|SN2")});
    EXPECT_EQ(saldo(QStringLiteral("P1")), QStringLiteral("98"));
}

// A kit's part leaves stock only as a line of its own would, so that its
// deletion gives back what the kit took.
TEST_F(OficinaItens, AKitsPartsComeBackWhenDeleted)
{
    novo();
    // C1 is of a type whose lines do not move stock. Beside P1 in one kit it shows whether the kit
    // asks the same question as a single line does.
    run(QStringLiteral("insert into estoque (empresa,codigo,descricao,unidade,saldo,precovenda,tipoproduto) values "
                       "('LOJA','C1','CONSUMO UM','UN',100,3,'Consumo')"));
    run(QStringLiteral("insert into kit (kitcodigo,codigoproduto,kitqtde,descricao,valor) values "
                       "('K2','P1',2,'PECA UM',0), ('K2','C1',2,'CONSUMO UM',0)"));
    db->OsDetalhe.append();
    EXPECT_FALSE(runs([&] { db->digitar(db->OsDetalhe, QStringLiteral("CODIGO"), QStringLiteral("K2")); }));
    ASSERT_EQ(db->OsDetalhe.recordCount(), 2);
    // The kit takes 2 units of P1 and none of C1. If it took C1's 2 as well, the deletion below
    // would not return them and the balance would stay at 98.
    EXPECT_EQ(saldo(QStringLiteral("P1")) + QStringLiteral("|") + saldo(QStringLiteral("C1")), QStringLiteral("98|100"));
    while (!db->OsDetalhe.isEmpty()) {
        db->OsDetalhe.first();
        // The assertion also ends the loop: a deletion that fails leaves the test instead of
        // trying the same line for ever.
        ASSERT_TRUE(runs([&] { db->OsDetalhe.remove(); }));
    }
    EXPECT_EQ(saldo(QStringLiteral("P1")) + QStringLiteral("|") + saldo(QStringLiteral("C1")), QStringLiteral("100|100"));
}

TEST_F(OficinaItens, HeaderDiscountAndTheConcludedOrder)
{
    // Without lines no discount is taken, limit or none.
    novo();
    // A limit of 0 means that there is none. Both are tried because an order without lines has no
    // amount to take a percentage of, and the refusal must not depend on the limit being checked.
    for (const char* limite : {"10", "0"}) {
        hub().setSetting(QStringLiteral("DescontoMaximo"), QString::fromLatin1(limite));
        EXPECT_FALSE(runs([&] { db->digitar(db->Os, QStringLiteral("DESCONTOTOTAL"), QStringLiteral("5")); })) << limite;
        EXPECT_EQ(db->Os.numberOf(QStringLiteral("DESCONTOTOTAL")), 0);
    }
    db->Os.cancel();
    // 100,00 of lines, 15,00 over a limit of 10 %: released, the total follows.
    ASSERT_TRUE(linha(QStringLiteral("P1"), QStringLiteral("10")));
    hub().setSetting(QStringLiteral("DescontoMaximo"), QStringLiteral("10"));
    tela.liberacoes.clear();
    db->digitar(db->Os, QStringLiteral("DESCONTOTOTAL"), QStringLiteral("15"));
    // 15,00 of 100,00 is 15 %, above the 10 %, so the release is asked once and the discount is
    // then taken: 100 - 15 = 85.
    EXPECT_EQ(tela.liberacoes, QStringList{QStringLiteral("oficinaliberadesconto")});
    db->Os.post();
    EXPECT_EQ(rows(QStringLiteral("select descontototal,total from os")), QStringList{QStringLiteral("15|85")});
    // The limit is lifted again, so that what follows is refused for the conclusion alone.
    hub().setSetting(QStringLiteral("DescontoMaximo"), QStringLiteral("0"));

    // A concluded order takes no line without the payments right.
    db->Os.edit();
    // The conclusion is set on the field and posted before the right is withdrawn, since it is the
    // stored conclusion that locks the order.
    db->Os.fieldByName(QStringLiteral("CONCLUSAOSERVICO")).setAsDateTime(QDateTime(QDate(2024, 3, 10), QTime(12, 0)));
    db->Os.post();
    tela.direitos_.alterarComPagamento = false;
    EXPECT_FALSE(linha(QStringLiteral("P1"), QStringLiteral("1")));
    EXPECT_EQ(lastMessage(), QStringLiteral("ana não é possível alterar uma Ordem de Serviço que já tenha sido preenchida a Data/Hora da "
                                            "Conclusão dos Serviços. "));
    EXPECT_EQ(value(QStringLiteral("select count(*) from osdet")), QStringLiteral("1"));
    // Nor does it lose one.
    db->OsDetalhe.first();
    // The deletion answers with the same text as the insertion did. Without clearing, the old
    // message would satisfy the check below.
    ui::MessageBoxScript::clear();
    EXPECT_FALSE(runs([&] { db->OsDetalhe.remove(); }));
    EXPECT_EQ(lastMessage(), QStringLiteral("ana não é possível alterar uma Ordem de Serviço que já tenha sido preenchida a Data/Hora da "
                                            "Conclusão dos Serviços. "));
    EXPECT_EQ(value(QStringLiteral("select count(*) from osdet")), QStringLiteral("1"));
    // The 10 units of the line are still out of stock, so the refused insertion and the refused
    // deletion both moved nothing.
    EXPECT_EQ(saldo(QStringLiteral("P1")), QStringLiteral("90"));
}

// The header's discount and surcharge, while typed, weigh on the lines the
// saved total takes: raw materials count neither in the discount's limit
// nor in the total shown.
TEST_F(OficinaItens, TheTypedHeaderDiscountTakesTheSavedTotalsLines)
{
    novo();
    ASSERT_TRUE(linha(QStringLiteral("P1"), QStringLiteral("10")));
    ASSERT_TRUE(linha(QStringLiteral("M1"), QStringLiteral("25")));
    // M1's 25 units already add nothing to the saved total, which sets the base of 100 that the
    // typed discount must use too.
    ASSERT_EQ(value(QStringLiteral("select total from os")), QStringLiteral("100"));
    // 15,00 of 100,00 is over a limit of 10 %, whatever the raw materials.
    hub().setSetting(QStringLiteral("DescontoMaximo"), QStringLiteral("10"));
    tela.liberacoes.clear();
    db->digitar(db->Os, QStringLiteral("DESCONTOTOTAL"), QStringLiteral("15"));
    // Counting M1 would enlarge the base and make 15,00 a smaller share, which could slip under
    // the limit without a release.
    EXPECT_EQ(tela.liberacoes, QStringList{QStringLiteral("oficinaliberadesconto")});
    EXPECT_EQ(db->Os.numberOf(QStringLiteral("TOTAL")), 85);
    db->digitar(db->Os, QStringLiteral("ACRESCIMOTOTAL"), QStringLiteral("5"));
    // The total follows each typed field before anything is posted: 100 - 15 = 85, then 85 + 5 =
    // 90. The stored row below must agree with what was shown.
    EXPECT_EQ(db->Os.numberOf(QStringLiteral("TOTAL")), 90);
    db->Os.post();
    EXPECT_EQ(rows(QStringLiteral("select descontototal,acrescimototal,total from os")), QStringList{QStringLiteral("15|5|90")});
}

// The lines' own discounts weigh on the header's limit as they come off the
// lines, each times its quantity: 10,00 off 10 units at 10,00 and 5,00 more
// is 15 %.
TEST_F(OficinaItens, TheHeaderDiscountsLimitCountsEachLinesWholeDiscount)
{
    novo();
    ASSERT_TRUE(runs([&] {
        db->OsDetalhe.append();
        db->digitar(db->OsDetalhe, QStringLiteral("CODIGO"), QStringLiteral("P1"));
        db->digitar(db->OsDetalhe, QStringLiteral("QTDE"), QStringLiteral("10"));
        db->digitar(db->OsDetalhe, QStringLiteral("DESCONTO"), QStringLiteral("10"));
        db->OsDetalhe.post();
    }));
    // Each unit loses 1,00, so the line comes to 10 x 9,00 = 90 and its whole discount to 10,00.
    ASSERT_EQ(value(QStringLiteral("select total from os")), QStringLiteral("90"));
    hub().setSetting(QStringLiteral("DescontoMaximo"), QStringLiteral("10"));
    tela.libera_ = false;
    tela.liberacoes.clear();
    // Neither shortcut would ask for a release here: the header's 5,00 alone is 5 %, and with the
    // unit's 1,00 counted once it is 6 %. The two discounts in full, 15,00 of 100,00, pass the 10
    // %.
    db->digitar(db->Os, QStringLiteral("DESCONTOTOTAL"), QStringLiteral("5"));
    EXPECT_EQ(tela.liberacoes, QStringList{QStringLiteral("oficinaliberadesconto")});
    EXPECT_EQ(db->Os.numberOf(QStringLiteral("DESCONTOTOTAL")), 0);
    EXPECT_EQ(db->Os.numberOf(QStringLiteral("TOTAL")), 90);
    db->Os.cancel();
}

// No order comes to less than nothing: a discount above the lines with the
// surcharge is refused saying the most it can be, so is a surcharge taken
// off under it, a line deletion that would leave the total below nothing,
// and the conversion of a budget that stands so.
TEST_F(OficinaItens, NoOrderComesToLessThanNothing)
{
    const QString os = novo();
    // A price of 95 keeps the amounts of the line, the surcharge and the discount apart in the
    // messages.
    run(QStringLiteral("update estoque set precovenda=95 where codigo='S1'"));
    ASSERT_TRUE(linha(QStringLiteral("S1"), QStringLiteral("1")));
    ui::MessageBoxScript::clear();
    // Nothing is added yet, so the most that can be taken off is the line's own 95,00, the figure
    // the message names.
    EXPECT_FALSE(runs([&] { db->digitar(db->Os, QStringLiteral("DESCONTOTOTAL"), QStringLiteral("200")); }));
    EXPECT_EQ(lastMessage(), QStringLiteral("ana, o Desconto de 200,00 é maior que os Ítens com o Acréscimo (95,00): digite em \"+ Descontos\" "
                                            "no máximo 95,00."));
    EXPECT_EQ(db->Os.numberOf(QStringLiteral("TOTAL")), 95);
    // The surcharge has to come first: it raises the most that can be taken off from 95 to 100.
    // Typed the other way round, the discount of 100 would be refused. A total of exactly 0 is
    // allowed.
    ASSERT_TRUE(runs([&] {
        db->digitar(db->Os, QStringLiteral("ACRESCIMOTOTAL"), QStringLiteral("5"));
        db->digitar(db->Os, QStringLiteral("DESCONTOTOTAL"), QStringLiteral("100"));
    }));
    EXPECT_EQ(db->Os.numberOf(QStringLiteral("TOTAL")), 0);
    // Without the surcharge the order would stand at 95 - 100 = -5, so this side is guarded as
    // well as the discount's.
    EXPECT_FALSE(runs([&] { db->digitar(db->Os, QStringLiteral("ACRESCIMOTOTAL"), QStringLiteral("0")); }));
    EXPECT_TRUE(lastMessage().contains(QStringLiteral("diminua antes o Desconto em \"+ Descontos\""))) << lastMessage().toStdString();
    db->Os.post();
    EXPECT_EQ(rows(QStringLiteral("select descontototal,acrescimototal,total from os")), QStringList{QStringLiteral("100|5|0")});

    // The order's one line is not deleted under its discount.
    db->OsDetalhe.first();
    ui::MessageBoxScript::clear();
    // With the line gone, the surcharge of 5 less the discount of 100 would leave -95,00.
    EXPECT_FALSE(runs([&] { db->OsDetalhe.remove(); }));
    EXPECT_EQ(lastMessage(), QStringLiteral("ana, o Total do Lançamento ficaria negativo (-95,00), pois o Desconto é de 100,00: diminua antes o "
                                            "Desconto em \"+ Descontos\"; nada foi alterado."));
    EXPECT_EQ(rows(QStringLiteral("select count(*),sum(total) from osdet")), QStringList{QStringLiteral("1|95")});
    EXPECT_EQ(value(QStringLiteral("select total from os")), QStringLiteral("0"));

    // A budget standing below nothing (its lines changed elsewhere) does not
    // become an order.
    const QString orcamento = novo(QStringLiteral("OR"));
    ASSERT_TRUE(linha(QStringLiteral("P1"), QStringLiteral("2")));
    ASSERT_TRUE(runs([&] {
        db->digitar(db->Os, QStringLiteral("DESCONTOTOTAL"), QStringLiteral("20"));
        db->Os.post();
    }));
    // The line is changed straight in the table, past every check on typing: 15 less the discount
    // of 20 is -5,00. The conversion therefore has to weigh the stored lines itself.
    run(QStringLiteral("update osdet set total=15 where numero='") + orcamento + QStringLiteral("'"));
    ui::MessageBoxScript::clear();
    // The yes to the conversion's question is queued beforehand, so that the refusal comes from
    // the total and not from an answer of no.
    ui::MessageBoxScript::queue(QStringLiteral("SIM"));
    EXPECT_FALSE(runs([&] { db->ConverterOrcamento(); }));
    EXPECT_EQ(lastMessage(), QStringLiteral("ana, o Orçamento [") + orcamento
                                 + QStringLiteral("] está com o Total negativo (-5,00): diminua o Desconto em \"+ Descontos\" e converta de novo."));
    // The order made at the start of the test is left out of the count, so a single new number
    // would show that the conversion went through.
    EXPECT_EQ(value(QStringLiteral("select count(*) from os where numero like 'OS-%' and numero<>'") + os + QStringLiteral("'")),
              QStringLiteral("0"));
}

// One rule for a line, as the coupon prints it: the unit's discount to the
// cent, and a discount typed as a value stays that value.
TEST_F(OficinaItens, ALineIsWhatItsCouponPrints)
{
    novo();
    const struct {
        const char* preco;
        const char* qtde;
        const char* campo;
        const char* valor;
        double vldesconto, total;
    } casos[] = {
        {"1", "1", "DESCONTO", "12,4", 0.12, 0.88},
        {"30", "10", "VLDESCONTO", "10", 10, 200},
        {"300", "1", "VLDESCONTO", "70", 70, 230},
        {"2,5", "3", "DESCONTO", "15", 0.38, 6.36},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.campo) + " " + c.valor);
        ASSERT_TRUE(runs([&] {
            db->OsDetalhe.append();
            db->digitar(db->OsDetalhe, QStringLiteral("CODIGO"), QStringLiteral("S1"));
            db->digitar(db->OsDetalhe, QStringLiteral("PRECOVENDA"), QString::fromLatin1(c.preco));
            db->digitar(db->OsDetalhe, QStringLiteral("QTDE"), QString::fromLatin1(c.qtde));
            db->digitar(db->OsDetalhe, QString::fromLatin1(c.campo), QString::fromLatin1(c.valor));
        }));
        // Retyped, the quantity keeps the unit's discount.
        for (int vez = 0; vez < 2; ++vez) {
            EXPECT_DOUBLE_EQ(db->OsDetalhe.numberOf(QStringLiteral("VLDESCONTO")), c.vldesconto) << vez;
            EXPECT_DOUBLE_EQ(db->OsDetalhe.numberOf(QStringLiteral("TOTAL")), c.total) << vez;
            // Typing the same quantity again makes the line work itself out once more. A discount
            // derived anew from a rounded figure would drift here, and the second pass would show
            // it.
            db->digitar(db->OsDetalhe, QStringLiteral("QTDE"), QString::fromLatin1(c.qtde));
        }
        ASSERT_TRUE(runs([&] { db->OsDetalhe.post(); }));
    }
    EXPECT_EQ(rows(QStringLiteral("select vldesconto,total from osdet order by recno")),
              (QStringList{QStringLiteral("0,12|0,88"), QStringLiteral("10|200"), QStringLiteral("70|230"), QStringLiteral("0,38|6,36")}));
    // The order's total is the sum of the rounded lines: 0,88 + 200 + 230 + 6,36 = 437,24.
    EXPECT_EQ(value(QStringLiteral("select total from os")), QStringLiteral("437,24"));
}

// A ledger the server refuses to read may hold the order's payments: the
// order stays as it is, the table named.
TEST_F(OficinaItens, AnOrderWhoseLedgerCannotBeReadIsLocked)
{
    const QString os = novo();
    ASSERT_TRUE(linha(QStringLiteral("P1"), QStringLiteral("2")));
    // The right to change an order with payments is withdrawn, so that the question of whether
    // there are payments has to be answered.
    tela.direitos_.alterarComPagamento = false;
    // The payment is stored before reading is refused. Its document is the order's number with a
    // suffix, the form under which it counts as the order's.
    run(QStringLiteral("insert into recpag (empresa,documento,cliente,tipo,valorprevisto) values ('LOJA','") + os
        + QStringLiteral("-F01','CLIENTE A','2',5)"));
    // From here to the end of the test, reading the order's payments fails. A failed read must not
    // pass for an empty ledger, which would leave the order open to change.
    const RefusedRows refused(base(), QStringLiteral("recpag"), QStringLiteral("documento like 'OS-%'"), true);
    ui::MessageBoxScript::clear();
    EXPECT_FALSE(runs([&] { db->digitar(db->Os, QStringLiteral("DESCONTOTOTAL"), QStringLiteral("5")); }));
    // Just the beginning is compared, because the reason in the parentheses comes from the failed
    // read.
    EXPECT_TRUE(lastMessage().startsWith(QStringLiteral("ana, não foi possível ler os Pagamentos de [") + os
                                         + QStringLiteral("] na tabela recpag (")))
        << lastMessage().toStdString();
    // The refused typing may leave the header in edit, which has to be given up before a line is
    // tried.
    if (db::editing(db->Os))
        db->Os.cancel();
    EXPECT_FALSE(linha(QStringLiteral("P1"), QStringLiteral("1")));
    // A discount never given may be null in the table, so it is read as 0. The total is still 2 x
    // 10,00.
    EXPECT_EQ(rows(QStringLiteral("select coalesce(descontototal,0),total from os")), QStringList{QStringLiteral("0|20")});
    EXPECT_EQ(value(QStringLiteral("select count(*) from osdet")), QStringLiteral("1"));
}

TEST_F(OficinaItens, EntryByDescriptionAndByMakersCode)
{
    novo();
    // A description finds its product and fills the line.
    db->OsDetalhe.append();
    // The description is typed in lower case and still finds the product. The code and the rest of
    // the line are filled from it as if the code had been typed.
    db->digitar(db->OsDetalhe, QStringLiteral("DESCRICAO"), QStringLiteral("peca um"));
    EXPECT_EQ(db->OsDetalhe.textOf(QStringLiteral("CODIGO")) + QStringLiteral("|") + db->OsDetalhe.textOf(QStringLiteral("UNIDADE"))
                  + QStringLiteral("|") + db->OsDetalhe.textOf(QStringLiteral("PRECOVENDA")) + QStringLiteral("|")
                  + db->OsDetalhe.textOf(QStringLiteral("CONVERTE")),
              QStringLiteral("P1|UN|10|P"));
    db->OsDetalhe.cancel();
    // Leading characters dropped from a maker's code: ABCFAB1 finds FAB1 and keeps what was typed.
    hub().setSetting(QStringLiteral("DescartarDigitos"), QStringLiteral("3"));
    db->OsDetalhe.append();
    db->digitar(db->OsDetalhe, QStringLiteral("CODIGOFORNECEDOR"), QStringLiteral("ABCFAB1"));
    EXPECT_EQ(db->OsDetalhe.textOf(QStringLiteral("CODIGO")) + QStringLiteral("|") + db->OsDetalhe.textOf(QStringLiteral("CODIGOFORNECEDOR")),
              QStringLiteral("P1|ABCFAB1"));
    db->OsDetalhe.cancel();
    // Nothing is dropped any more from here on, so the short codes below are searched as they are
    // typed.
    hub().setSetting(QStringLiteral("DescartarDigitos"), QStringLiteral("0"));

    // A code typed without its zeros is the one product it pads to; where
    // none or two do, the message says how to search.
    run(QStringLiteral("insert into estoque (empresa,codigo,descricao,unidade,saldo,precovenda,tipoproduto) values "
                       "('LOJA','00002','FILTRO','UN',10,30,'Produto'), ('LOJA','00007','PECA SETE','UN',10,7,'Produto'), "
                       "('LOJA','007','PECA CURTA','UN',10,7,'Produto')"));
    const struct {
        const char* typed;
        const char* code;
    } casos[] = {{"2", "00002"}, {"02", "00002"}, {"7", ""}, {"9", ""}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.typed);
        ui::MessageBoxScript::clear();
        db->OsDetalhe.append();
        db->digitar(db->OsDetalhe, QStringLiteral("CODIGO"), QString::fromLatin1(c.typed));
        EXPECT_EQ(db->OsDetalhe.textOf(QStringLiteral("CODIGO")), QString::fromLatin1(c.code));
        if (*c.code)
            EXPECT_EQ(db->OsDetalhe.textOf(QStringLiteral("DESCRICAO")), QStringLiteral("FILTRO"));
        else
            EXPECT_EQ(lastMessage(), QStringLiteral("Código do Produto / Serviço [") + QString::fromLatin1(c.typed)
                                         + QStringLiteral("] não Existe !!! Digite o código inteiro, com os seus zeros, ou tecle F2 "
                                                          "(Produtos) para procurar o Produto / Serviço pela descrição."));
        db->OsDetalhe.cancel();
    }
}

// The product's own tax code gives the rate first, and without one the rate comes from the
// customer's state. The three cases go down these steps to the end.
TEST_F(OficinaItens, IcmsOfALine)
{
    // Both tables are emptied, so that the rates can come from no other rows than the two inserted
    // next.
    run(QStringLiteral("delete from tributo"));
    run(QStringLiteral("delete from estado"));
    run(QStringLiteral("insert into tributo (codigo,icms) values ('T18',18)"));
    run(QStringLiteral("insert into estado (descricao,icmsvenda) values ('SP',12)"));
    run(QStringLiteral("update cliente set estado='SP' where fantasia='CLIENTE A'"));
    run(QStringLiteral("update cliente set estado='BA' where fantasia='D''ÁVILA'"));
    hub().setSetting(QStringLiteral("EstadoEmpresa"), QStringLiteral("SP"));
    struct Case {
        const char* cliente;
        const char* tributaria;
        double icms;
    } cases[] = {{"CLIENTE A", "T18", 18}, {"CLIENTE A", "", 12}, {"D'ÁVILA", "", 0}};
    for (const Case& c : cases) {
        run(QStringLiteral("update estoque set cobraricms='T',tributaria='") + QString::fromLatin1(c.tributaria) + QStringLiteral("' where codigo='P1'"));
        // The customer belongs to the order's header, so each case needs an order of its own. The
        // product is changed before its code is typed, since that is when the line takes its rate.
        novo(QStringLiteral("OS"), QString::fromUtf8(c.cliente));
        db->OsDetalhe.append();
        db->digitar(db->OsDetalhe, QStringLiteral("CODIGO"), QStringLiteral("P1"));
        EXPECT_EQ(db->OsDetalhe.numberOf(QStringLiteral("ICMS")), c.icms) << c.cliente << " " << c.tributaria;
        db->OsDetalhe.cancel();
    }
}

// Lines whose sum the server refuses make no total: the line's write, the
// header's discount and the re-total are refused, the table told, and the
// order keeps what it had.
TEST_F(OficinaItens, LinesThatCannotBeSummedWriteNoTotal)
{
    novo();
    ASSERT_TRUE(linha(QStringLiteral("P1"), QStringLiteral("10")));
    ASSERT_TRUE(linha(QStringLiteral("S1"), QStringLiteral("1")));
    ASSERT_TRUE(linha(QStringLiteral("M1"), QStringLiteral("1")));
    // P1 gives 100 and S1 50. M1 is left out as a raw material, so S1 is the row to refuse: the
    // sum cannot be made without it.
    ASSERT_EQ(value(QStringLiteral("select total from os")), QStringLiteral("150"));
    // A product the sum takes: the server may skip a raw material's row
    // before it reads it.
    const RefusedRows refused(base(), QStringLiteral("estoque"), QStringLiteral("codigo='S1'"), true);
    // Each action must fail in the same way: it is refused, the message names osdet, and the
    // stored total is still 150. A partial sum would show up as a smaller total.
    const auto refusedSum = [&](const std::function<void()>& action, const char* what) {
        ui::MessageBoxScript::clear();
        EXPECT_FALSE(runs(action)) << what;
        EXPECT_TRUE(lastMessage().contains(QStringLiteral("osdet"))) << what << ": " << lastMessage().toStdString();
        EXPECT_EQ(value(QStringLiteral("select total from os")), QStringLiteral("150")) << what;
    };
    refusedSum([&] { db->TotalizaOrdemServico(); }, "re-total");
    refusedSum([&] { db->digitar(db->Os, QStringLiteral("DESCONTOTOTAL"), QStringLiteral("5")); }, "discount");
    // The header on screen also keeps 150, so posting it later could not store a total that was
    // never summed.
    EXPECT_EQ(db->Os.numberOf(QStringLiteral("TOTAL")), 150);
    if (db::editing(db->Os))
        db->Os.cancel();
    ASSERT_TRUE(db->OsDetalhe.locate(QStringLiteral("CODIGO"), {QStringLiteral("P1")}));
    refusedSum(
        [&] {
            // One more unit would change the line, the stock and the total. The total is the part
            // that fails, and the checks below see that the other two are undone with it.
            db->digitar(db->OsDetalhe, QStringLiteral("QTDE"), QStringLiteral("11"));
            db->OsDetalhe.post();
        },
        "line");
    if (db::editing(db->OsDetalhe))
        db->OsDetalhe.cancel();
    EXPECT_EQ(value(QStringLiteral("select qtde from osdet where codigo='P1'")), QStringLiteral("10"));
    // While the refusal stands, the balance is read through estoque_recusada. It is 100 less the
    // 10 units saved at the start, without the eleventh.
    EXPECT_EQ(value(QStringLiteral("select saldo from estoque_recusada where codigo='P1'")), QStringLiteral("90"));
}

// A line, its stock and the order's total are stored together or not at all. The server's own
// check on the balance makes the stock's write fail in the middle of that.
TEST_F(OficinaItens, AFailedStockWriteStoresNoLine)
{
    novo(QStringLiteral("OS"), QStringLiteral("D'ÁVILA"));
    // 20 units would take P1 from 100 to 80, under the 90 that the constraint demands. Other
    // products are exempt from it.
    run(QStringLiteral("alter table estoque add constraint oficinapouco check (codigo<>'P1' or saldo > 90)"));
    // The result is kept and checked later, so that the constraint is dropped whatever came of the
    // save.
    const bool saved = linha(QStringLiteral("P1"), QStringLiteral("20"));
    run(QStringLiteral("alter table estoque drop constraint oficinapouco"));
    EXPECT_FALSE(saved);
    EXPECT_TRUE(lastMessage().startsWith(QStringLiteral("ana, não foi possível gravar o Ítem, nada foi alterado"))) << lastMessage().toStdString();
    EXPECT_EQ(value(QStringLiteral("select count(*) from osdet")), QStringLiteral("0"));
    EXPECT_EQ(saldo(QStringLiteral("P1")), QStringLiteral("100"));
    // The order's total shows nothing of the failed line either: it is still the 0 of an order
    // without lines.
    EXPECT_EQ(value(QStringLiteral("select total from os")), QStringLiteral("0"));
    EXPECT_EQ(audit(QStringLiteral("Oficina")).size(), 1);
}

} // namespace
