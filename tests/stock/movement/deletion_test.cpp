// Deleting a document or a line: the guards, the confirmation and the
// release come first; then stock, serials, ledger and cash rows and a
// linked return go back together.
#include "movement_fixture.h"
#include "platform/db/transaction.h"
#include "shell/hub/auditlog.h"
#include "stock/api/stockrules.h"
#include <QDate>

namespace movement_test {

using stock::Kind;

// The tests write their rows straight into the tables through stored, so no stock moves while a
// document is set up. A balance therefore starts at the figure given to product, and what the
// deletion gives back or takes out is counted from there.
class Deletion : public MovementTest {
protected:
    // The base set-up has to come first, because the statements here already use the hub, the
    // module and the database.
    void SetUp() override
    {
        MovementTest::SetUp();
        // Both tables are emptied as well as ensured, since tests count their rows without a
        // filter: a cash row left behind by an earlier test would break the check that caixa ends
        // with none.
        for (const char* t : {"caixa", "serievn"}) {
            ensure(QLatin1String(t));
            exec(QStringLiteral("delete from ") + QLatin1String(t));
        }
        // Tests compare the number of audit entries, such as three for a sale of three lines, so
        // entries written before the test must not be there.
        exec(QStringLiteral("delete from ") + hub().auditLog().auditTableName());
        customer(QStringLiteral("CLI"));
        hub().setSetting(QStringLiteral("VersaoEspecial"), QString());
        // Names the right a whole document's deletion asks for. JOAO is not given it, so deleting
        // a document goes through a release. Deleting one line asks for movimentoexcluiritem
        // instead, which tests add to ListaDireitos when the line should go without a release.
        module->state.DireitoExcluir = QStringLiteral("movimentovendaexcluir");
        // The supervisor holds the right the release asks for.
        exec(QStringLiteral("update senhagr set direitos='{movimentovendaexcluir}[T]' where apelido='CHEFE'"));
    }
    // A stored document and its lines ("code qtde unit"), opened on the
    // screen's datasets as the list and the item grid show them.
    void stored(Kind kind, const QString& number, const QStringList& lines, const QString& more = QString())
    {
        // The optional text in more adds columns to the header: names before the first bar, values
        // after it, both already in SQL form. "NF|'000015'" turns the statement into
        // (...,Total,NF) values (...,0,'000015'). The four strings go into one arg call, which
        // substitutes them in a single pass, so a percent sign inside a value is not taken for a
        // place marker.
        exec(QStringLiteral("insert into venda (Numero,Empresa,Cliente,Data,Tipo,Total%1) values (%2,'LOJA','CLI',curdate(),%3,0%4)")
                 .arg(more.isEmpty() ? QString() : QLatin1Char(',') + more.section(QLatin1Char('|'), 0, 0), db::quote(number),
                      db::quote(stock::kindCode(kind)),
                      more.isEmpty() ? QString() : QLatin1Char(',') + more.section(QLatin1Char('|'), 1)));
        for (const QString& l : lines) {
            // Code, quantity and unit are required; a fourth word is the line's serial and goes
            // into CodigoFornecedor, as in "Q 1 UN S7". It is read with value(3), which gives an
            // empty string where the word is absent, while p[2] must exist.
            const QStringList p = l.split(QLatin1Char(' '));
            exec(QStringLiteral("insert into vendadet (Numero,Empresa,Codigo,Descricao,Qtde,Unidade,PrecoVenda,Total,Tipo,"
                                "CodigoFornecedor) values (%1,'LOJA',%2,%3,%4,%5,10,10,%6,%7)")
                     .arg(db::quote(number), db::quote(p[0]), db::quote(QStringLiteral("PRODUTO ") + p[0]), p[1], db::quote(p[2]),
                          db::quote(stock::kindCode(kind)), db::quote(p.value(3))));
        }
        // The module also looks at the kind the screen shows, so the view has to agree with the
        // Tipo just stored.
        view.shownKind = kind;
        // A failed ASSERT leaves this helper and not the test that called it; the macro also
        // requires the helper to return void.
        ASSERT_TRUE(venda().open(QStringLiteral("select * from venda where numero=") + db::quote(number)));
        // Ordering by recno leaves the first line given as the current one, so remove(items())
        // right after stored deletes that line.
        ASSERT_TRUE(items().open(QStringLiteral("select * from vendadet where numero=") + db::quote(number) + QStringLiteral(" order by recno")));
        // The module works on the detail dataset this points to, so it must be set before a
        // deletion or a call that reads the lines.
        module->state.DetalheAtual = &items();
        module->Debitos(QString());
    }
    void TearDown() override
    {
        // A test that stops early can leave the trigger behind, and it would then refuse the
        // deletes with which later tests clear the same table.
        exec(QStringLiteral("drop trigger if exists exclusao_falha"));
        MovementTest::TearDown();
    }
    // True when the deletion went through, false when it was refused; the reason for a refusal is
    // then in lastMessage.
    bool remove(db::Query& d) { return runs([&] { d.remove(); }); }
    // The query filters by code and not by company, so it suits tests that keep a single stock row
    // for a code. The raw material test, with one row for each of two companies, reads its
    // balances by company instead.
    QString balance(const char* code) { return value(QStringLiteral("select saldo+0 from estoque where codigo='%1'").arg(QLatin1String(code))); }
};

// Two guards are tried: an invoice number on the header and a serial given out to a line. In both
// cases the refusal is the last message, and for the serial it is also checked that nobody was
// asked for a release and that lines and stock stand as they were.
TEST_F(Deletion, EveryGuardStopsBeforeAnythingChanges)
{
    product(QStringLiteral("P"), 50, 10);
    stored(Kind::Venda, QStringLiteral("VN1"), {QStringLiteral("P 1 UN")}, QStringLiteral("NF|'000015'"));
    EXPECT_FALSE(remove(venda()));
    EXPECT_EQ(lastMessage(), QStringLiteral("JOAO, esta venda já tem número de nota fiscal e não deve ser excluída e sim cancelada !!!"));

    // A third line with its serials given out: refused before the
    // question, the release or any row.
    stored(Kind::Venda, QStringLiteral("VN2"), {QStringLiteral("P 1 UN"), QStringLiteral("P 2 UN"), QStringLiteral("Q 1 UN")});
    product(QStringLiteral("Q"), 5, 10);
    // The serial belongs to Q, the third line, while the first line is the current one: the guard
    // has to look through the document's lines and not just at the one under the cursor.
    exec(QStringLiteral("insert into serievn (Numero,Codigo,CodigoBarra,Empresa) values ('VN2','Q','S1','LOJA')"));
    // No answer is queued here, and none is needed as long as the guard stops the deletion before
    // the release.
    Releases releases;
    EXPECT_FALSE(remove(venda()));
    EXPECT_EQ(lastMessage(), QStringLiteral("JOAO será necessário apagar os seriais associados a VN2 antes de excluir o produto !!!"));
    EXPECT_EQ(releases.asked, 0);
    EXPECT_EQ(value(QStringLiteral("select count(*) from vendadet where numero='VN2'")), QStringLiteral("3"));
    EXPECT_EQ(balance("P"), QStringLiteral("50"));
}

TEST_F(Deletion, ADocumentGoesWithOneConfirmationAndOneRelease)
{
    product(QStringLiteral("P"), 50, 10);
    // A service keeps no stock, so its line is deleted with the others but its balance must stay
    // at 0.
    product(QStringLiteral("S"), 0, 10, {QStringLiteral("TipoProduto='Serviço'")});
    // The first line is sold by the box. A CX of P holds 12 units, so the three lines stand for 24
    // units of P, 1 unit of P and one service.
    stored(Kind::Venda, QStringLiteral("VN1"), {QStringLiteral("P 2 CX"), QStringLiteral("P 1 UN"), QStringLiteral("S 1 UN")});
    exec(QStringLiteral("insert into recpag (Documento,Cliente,Empresa,Tipo,ValorPrevisto) values ('VN1-F01','CLI','LOJA',2,30)"));
    exec(QStringLiteral("insert into caixa (Documento,Empresa) values ('VN1','LOJA')"));
    // stored already called Debitos, but before the receivable existed. It is called again so that
    // the confirmation can list VN1-F01 and its 30,00.
    module->Debitos(QString());
    // The other company's sale of the same number, to the same customer.
    exec(QStringLiteral("insert into recpag (Documento,Cliente,Empresa,Tipo,ValorPrevisto) values ('VN1-F02','CLI','FILIAL',2,40)"));
    Releases releases;

    // Refusing the confirmation changes nothing.
    answer({"NAO"});
    EXPECT_FALSE(remove(venda()));
    EXPECT_TRUE(lastMessage().startsWith(QStringLiteral("JOAO Você está prestes a Excluir um Movimento de Estoque, isso Fará com que "
                                                        "todos os produtos abaixo relacionados e os lançamentos em Contas  ( "
                                                        "Documento:VN1-F01 Valor: 30,00 ) ")));
    // The question comes before the release: a user who answers no has not troubled the
    // supervisor.
    EXPECT_EQ(releases.asked, 0);

    // Clearing the script also drops the messages of the refused attempt, so that the count below
    // covers the second attempt alone.
    ui::MessageBoxScript::clear();
    answer({"SIM"});
    releases.queue({true});
    ASSERT_TRUE(remove(venda())) << qPrintable(messages().join(u'\n')) << releases.asked;
    // The single message is the confirmation. The three lines go with the document without asking
    // for themselves, and the same holds for the release counted next.
    EXPECT_EQ(messages().size(), 1) << qPrintable(messages().join(u'\n'));
    EXPECT_EQ(releases.asked, 1);
    // 50 at the start, plus 2 boxes of 12, plus 1 unit: 50 + 24 + 1 = 75.
    EXPECT_EQ(balance("P"), QStringLiteral("75"));
    EXPECT_EQ(balance("S"), QStringLiteral("0"));
    for (const char* table : {"venda", "vendadet", "caixa"})
        EXPECT_EQ(value(QStringLiteral("select count(*) from ") + QLatin1String(table)), QStringLiteral("0")) << table;
    // FILIAL's receivable has the same customer and a document number of the same sale, so the
    // company is what keeps it from being deleted.
    EXPECT_EQ(value(QStringLiteral("select group_concat(documento,'/',empresa) from recpag")), QStringLiteral("VN1-F02/FILIAL"));
    exec(QStringLiteral("delete from recpag"));
    // One audit entry for each of the three lines, the service included.
    EXPECT_EQ(auditDetails(QStringLiteral("Excluir Ítem")).size(), 3);

    // A bought line of two boxes takes its 24 units out again.
    hub().ListaDireitos << QStringLiteral("movimentoexcluiritem");
    stored(Kind::Compra, QStringLiteral("CP1"), {QStringLiteral("P 2 CX")});
    // The user holds the right to delete lines, so neither a confirmation nor a release is
    // scripted. For a purchase the reversal runs the other way: 75 - 24 = 51.
    ASSERT_TRUE(remove(items())) << qPrintable(lastMessage());
    EXPECT_EQ(balance("P"), QStringLiteral("51"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from vendadet")), QStringLiteral("0"));
}

// The sale's line of the goods given back ("X") moved no stock: their
// return moves them out again, with its cash row and its serial.
TEST_F(Deletion, ASaleMadeFromAReturnTakesTheReturnWithIt)
{
    product(QStringLiteral("P"), 50, 10);
    product(QStringLiteral("Q"), 11, 10);
    // DV7 is the customer's return that the sale below is made from; it brought in 4 of P and 1 of
    // Q.
    exec(QStringLiteral("insert into venda (Numero,Empresa,Cliente,Tipo) values ('DV7','LOJA','CLI','7')"));
    exec(QStringLiteral("insert into vendadet (Numero,Empresa,Codigo,Qtde) values ('DV7','LOJA','P',4),('DV7','LOJA','Q',1)"));
    // DV70 begins with the return's number. It shows that the cash row is found by the exact
    // document and not by its first characters.
    exec(QStringLiteral("insert into caixa (Documento,Empresa,Valor) values ('DV7','LOJA',50),('DV70','LOJA',1)"));
    // S7 came in with the return and must leave with it. S8 is a serial of the same product that
    // came in with the purchase CP1 and must stay.
    exec(QStringLiteral("insert into serie (Empresa,Numero,Codigo,CodigoBarra) values ('LOJA','DV7','Q','S7'),('LOJA','CP1','Q','S8')"));
    // The header's Placa holds the number of the return, which is the link the deletion follows.
    stored(Kind::Venda, QStringLiteral("VN1"), {QStringLiteral("P 1 UN"), QStringLiteral("Q 1 UN S7")}, QStringLiteral("Placa|'DV7'"));
    // stored gives a line the kind of its document, so the type X has to be set afterwards, and
    // the dataset opened again for the module to see it.
    exec(QStringLiteral("update vendadet set Tipo='X' where Numero='VN1' and Codigo='Q'"));
    ASSERT_TRUE(items().open(items().sql));
    Releases releases;
    answer({"SIM"});
    releases.queue({true});
    ASSERT_TRUE(remove(venda())) << qPrintable(messages().join(u'\n')) << releases.asked;
    // The sale's line gives 1 back and the return's line takes 4 out: 50 + 1 - 4 = 47.
    EXPECT_EQ(balance("P"), QStringLiteral("47"));
    // The X line gives nothing back, so Q loses just the unit of the return: 11 - 1 = 10. Had the
    // X line counted, the balance would stay at 11.
    EXPECT_EQ(balance("Q"), QStringLiteral("10"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from venda")), QStringLiteral("0"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from vendadet")), QStringLiteral("0"));
    EXPECT_EQ(value(QStringLiteral("select group_concat(Documento) from caixa")), QStringLiteral("DV70"));
    EXPECT_EQ(value(QStringLiteral("select group_concat(CodigoBarra) from serie")), QStringLiteral("S8"));
    // The return is audited under its own heading, with the sale that caused its deletion named in
    // the text.
    EXPECT_EQ(auditDetails(QStringLiteral("Exclusão Devolução")),
              QStringList{QStringLiteral("Exclusão DV7 Empresa:LOJA Exclusão Referente a Venda VN1")});
}

TEST_F(Deletion, ALineGivesBackItsSerialAndTheFiscalEditionKeepsItMarked)
{
    hub().ListaDireitos << QStringLiteral("movimentoexcluiritem");
    product(QStringLiteral("P"), 50, 10);
    // The purchase record of the serial. It is where the deletion finds CP1, the document the
    // serial returns to stock under.
    exec(QStringLiteral("insert into seriecp (Numero,Codigo,CodigoBarra,Empresa) values ('CP1','P','S1','LOJA')"));
    stored(Kind::Venda, QStringLiteral("VN1"), {QStringLiteral("P 1 UN S1"), QStringLiteral("P 1 UN")});
    ASSERT_TRUE(remove(items())) << qPrintable(lastMessage());
    // The serial given back is a row of serie again, with its product and the number of the
    // purchase and not that of the deleted sale.
    EXPECT_EQ(value(QStringLiteral("select concat(codigo,'|',codigobarra,'|',numero) from serie")), QStringLiteral("P|S1|CP1"));
    // Only the current line, the one with the serial, is deleted: 50 + 1 = 51, and the dataset
    // keeps the other.
    EXPECT_EQ(balance("P"), QStringLiteral("51"));
    EXPECT_EQ(items().recordCount(), 1);

    // Every line of a document deleted in the fiscal edition stays, marked.
    hub().setSetting(QStringLiteral("VersaoEspecial"), QStringLiteral("PAF"));
    stored(Kind::Venda, QStringLiteral("VN2"), {QStringLiteral("P 1 UN"), QStringLiteral("P 1 UN")});
    Releases releases;
    answer({"SIM"});
    releases.queue({true});
    ASSERT_TRUE(remove(venda())) << qPrintable(messages().join(u'\n')) << releases.asked;
    // In this edition the rows stay in vendadet and their type becomes R, which marks them as
    // deleted.
    EXPECT_EQ(value(QStringLiteral("select group_concat(tipo) from vendadet where numero='VN2'")), QStringLiteral("R,R"));
    // Marked lines return their goods just as removed ones do: 51 + 2 = 53.
    EXPECT_EQ(balance("P"), QStringLiteral("53"));
}

// A line deleted: the header's total is the one a line's post makes, the
// substitution tax of the lines left on top of their goods.
TEST_F(Deletion, ALineDeletedLeavesTheHeaderTotalALinesPostWouldMake)
{
    hub().ListaDireitos << QStringLiteral("movimentoexcluiritem");
    product(QStringLiteral("P"), 50, 100);
    stored(Kind::Venda, QStringLiteral("VN1"), {QStringLiteral("P 1 UN"), QStringLiteral("P 1 UN")});
    // The lines are made equal, 100 of goods and 18 of substitution tax, so that the header starts
    // at 2 x 118 = 236.
    exec(QStringLiteral("update vendadet set total=100,precovenda=100,icmssubstituicao=18"));
    exec(QStringLiteral("update venda set total=236"));
    // Both datasets still hold the values read by stored. They are opened again because the
    // deletion works from the screen's copy and refuses a line that differs from its stored row.
    ASSERT_TRUE(venda().open(QStringLiteral("select * from venda where numero='VN1'")));
    ASSERT_TRUE(items().open(QStringLiteral("select * from vendadet where numero='VN1' order by recno")));
    ASSERT_TRUE(remove(items())) << qPrintable(lastMessage());
    // One line is left, 100 of goods plus its 18 of tax. A total of 100 would mean that the tax
    // had been dropped.
    EXPECT_EQ(value(QStringLiteral("select total+0 from venda where numero='VN1'")), QStringLiteral("118"));
}

// A line typed with more places than the column keeps is stored rounded,
// while the screen still holds what was typed: its deletion finds its row
// all the same, and its goods come back.
TEST_F(Deletion, ALineTypedWithMorePlacesThanStoredIsDeletedFromTheScreen)
{
    hub().ListaDireitos << QStringLiteral("movimentoexcluiritem");
    hub().setSetting(QStringLiteral("DataDisplay"), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    product(QStringLiteral("P"), 50, 10);
    // Header and line go through the module's own insert and post here, unlike in stored, because
    // the case needs a dataset that still holds the value as typed.
    newHeader(Kind::Venda);
    venda().fieldByName(QStringLiteral("CLIENTE")).setAsString(QStringLiteral("CLI"));
    venda().fieldByName(QStringLiteral("EMPRESA")).setAsString(QStringLiteral("LOJA"));
    venda().fieldByName(QStringLiteral("TIPO")).setAsString(stock::kindCode(Kind::Venda));
    venda().fieldByName(QStringLiteral("DATA")).setAsDate(QDate::currentDate());
    newLine();
    db::Query& d = items();
    d.fieldByName(QStringLiteral("CODIGO")).setAsString(QStringLiteral("P"));
    d.fieldByName(QStringLiteral("DESCRICAO")).setAsString(QStringLiteral("PRODUTO P"));
    d.fieldByName(QStringLiteral("UNIDADE")).setAsString(QStringLiteral("UN"));
    // One place more than the column's four. The row keeps 1.2346 while the dataset still has
    // 1.23456, so looking the row up by the typed quantity would find nothing.
    d.fieldByName(QStringLiteral("QTDE")).setAsFloat(1.23456);
    d.fieldByName(QStringLiteral("PRECOVENDA")).setAsFloat(10);
    ASSERT_TRUE(runs([&] { d.post(); })) << qPrintable(lastMessage());
    ASSERT_EQ(value(QStringLiteral("select qtde+0 from vendadet where numero='VN1'")), QStringLiteral("1,2346"));
    // The post itself took goods out of stock, so the balance is read after it and the return is
    // measured against that figure.
    const QString posted = balance("P");

    ASSERT_TRUE(remove(items())) << qPrintable(lastMessage());
    EXPECT_EQ(value(QStringLiteral("select count(*) from vendadet where numero='VN1'")), QStringLiteral("0"));
    EXPECT_NE(balance("P"), posted);
    EXPECT_EQ(items().recordCount(), 0);
}

// A line struck in this edition stays in the table, so every later step has to pass over it: a
// second deletion, an edit, the header's total, a cancellation, the copy of a kept sale and the
// deletion of the whole sale.
TEST_F(Deletion, AStruckLineOfTheFiscalEditionMovesItsStockOnceAndCountsInNoTotal)
{
    ensure(QStringLiteral("contador"));
    hub().ListaDireitos << QStringLiteral("movimentoexcluiritem");
    hub().setSetting(QStringLiteral("VersaoEspecial"), QStringLiteral("PAF"));
    // The balances are those after the sale, as if both products had started at 50: 2 of P and 1
    // of Q are out.
    product(QStringLiteral("P"), 48, 10);
    product(QStringLiteral("Q"), 49, 10);
    stored(Kind::Venda, QStringLiteral("VN1"), {QStringLiteral("Q 1 UN"), QStringLiteral("P 2 UN")});
    // stored gives a line a total of 10 whatever its quantity. P gets 20 so that the header's
    // total tells which line was left out.
    exec(QStringLiteral("update vendadet set total=20 where codigo='P'"));
    ASSERT_TRUE(items().open(items().sql));
    // Puts the cursor back on P before each attempt, since a deletion or a refusal may leave it on
    // another row.
    const auto onStruck = [&] {
        ASSERT_TRUE(items().locate(QStringLiteral("CODIGO"), {QStringLiteral("P")}));
    };
    onStruck();
    remove(items());
    EXPECT_EQ(balance("P"), QStringLiteral("50"));
    EXPECT_EQ(value(QStringLiteral("select tipo from vendadet where codigo='P'")), QStringLiteral("R"));
    // Q's 10 alone. P's row still carries its 20, so a plain sum over the lines would give 30.
    EXPECT_EQ(value(QStringLiteral("select total+0 from venda where numero='VN1'")), QStringLiteral("10"));

    // Deleting it again, or changing it, is refused and moves nothing.
    onStruck();
    EXPECT_FALSE(remove(items()));
    EXPECT_EQ(lastMessage(), QStringLiteral("JOAO, este ítem já foi excluído: ele fica riscado no documento e seu estoque já voltou. "
                                            "Nada foi alterado !!!"));
    onStruck();
    EXPECT_FALSE(runs([&] { items().edit(); }));
    // The refused edit leaves the dataset in Browse, so there is no half-begun change for a later
    // post to write.
    EXPECT_EQ(items().state(), db::DatasetState::Browse);
    EXPECT_EQ(lastMessage(), QStringLiteral("JOAO, este ítem foi excluído e fica riscado no documento: não pode ser alterado. "
                                            "Para lançá-lo de novo, inclua um novo ítem na grade de Itens !!!"));
    EXPECT_EQ(balance("P"), QStringLiteral("50"));
    EXPECT_EQ(value(QStringLiteral("select qtde+0 from vendadet where codigo='P'")), QStringLiteral("2"));

    // Cancelling the sale gives back the live line only; the struck one
    // keeps its mark in the cancelled record.
    const auto cancelled = [&](bool drop) {
        // The result names the documents the cancellation made: cancelado is the cancelled record,
        // and mantido the copy that goes on when the sale is kept, that is, when drop is false.
        stock::TEstoqueArq::Cancelamento done;
        EXPECT_TRUE(runs([&] { done = module->CancelaMovimento(drop); })) << qPrintable(messages().join(u'\n'));
        return done;
    };
    const auto done = cancelled(true);
    // P had its 2 units back when it was struck and gains nothing now; Q gets its unit, 49 + 1 =
    // 50.
    EXPECT_EQ(balance("P"), QStringLiteral("50"));
    EXPECT_EQ(balance("Q"), QStringLiteral("50"));
    // Code and type are joined for each line: P keeps R, and Q, the live line, is now C.
    EXPECT_EQ(value(QStringLiteral("select group_concat(concat(codigo,tipo) order by codigo) from vendadet where numero=")
                    + db::quote(done.cancelado)),
              QStringLiteral("PR,QC"));

    // A kept sale's copy carries the live lines only, and its whole
    // deletion gives back none of the struck line's goods.
    stored(Kind::Venda, QStringLiteral("VN2"), {QStringLiteral("Q 1 UN"), QStringLiteral("P 2 UN")});
    // The mark is written directly, without a deletion, so no stock comes back for P here and its
    // balance must stay at 50 through both documents.
    exec(QStringLiteral("update vendadet set tipo='R' where numero='VN2' and codigo='P'"));
    const auto kept = cancelled(false);
    EXPECT_EQ(value(QStringLiteral("select group_concat(codigo) from vendadet where numero=") + db::quote(kept.mantido)),
              QStringLiteral("Q"));
    stored(Kind::Venda, QStringLiteral("VN3"), {QStringLiteral("Q 1 UN"), QStringLiteral("P 2 UN")});
    exec(QStringLiteral("update vendadet set tipo='R' where numero='VN3' and codigo='P'"));
    ASSERT_TRUE(items().open(items().sql));
    Releases releases;
    answer({"SIM"});
    releases.queue({true});
    ASSERT_TRUE(remove(venda())) << qPrintable(messages().join(u'\n'));
    EXPECT_EQ(balance("P"), QStringLiteral("50"));
    // The sale that was kept leaves Q at 50, and deleting VN3 gives back the one live line: 50 + 1
    // = 51. P would be at 52 if the struck line counted.
    EXPECT_EQ(balance("Q"), QStringLiteral("51"));
}

// Another workstation deletes the document, or its line, or changes the
// line while this one waits on the release: this one's write is refused,
// nothing written, and the goods go back once.
TEST_F(Deletion, ADocumentOrLineDeletedElsewhereMeanwhileGivesItsGoodsBackOnce)
{
    struct Case {
        const char* name;
        bool document;        // the document deleted here, else its line
        const char* elsewhere;  // what the other workstation wrote meanwhile
        const char* refusal;
        const char* balance;
    };
    // What a complete deletion on the other workstation leaves: lines and header gone, and the 3
    // units returned. The next two texts do the same for a line alone and for a quantity raised
    // from 3 to 5, which takes 2 more units out.
    const char* const documentGone = "delete from vendadet where numero='VN1';delete from venda where numero='VN1';"
                                     "update estoque set saldo=saldo+3 where codigo='P'";
    const char* const lineGone = "delete from vendadet where numero='VN1';update estoque set saldo=saldo+3 where codigo='P'";
    const char* const lineChanged = "update vendadet set qtde=5 where numero='VN1';update estoque set saldo=saldo-2 where codigo='P'";
    const char* const documentText = "JOAO, não foi possível excluir, nada foi alterado: o documento VN1 já foi excluído em outra estação !!!";
    const char* const lineText = "JOAO, não foi possível excluir, nada foi alterado: o ítem P de VN1 foi alterado ou excluído em outra "
                                 "estação, consulte o documento de novo !!!";
    // The stock starts at 47 with 3 units sold. After a deletion elsewhere it is 50, and 53 would
    // mean the goods went back twice. After the change from 3 to 5 it is 47 - 2 = 45, and this
    // workstation must add nothing to that.
    for (const Case c : {Case{"document deleted twice", true, documentGone, documentText, "50"},
                         Case{"its line deleted meanwhile", true, lineGone, lineText, "50"},
                         Case{"its line changed meanwhile", true, lineChanged, lineText, "45"},
                         Case{"line deleted twice", false, lineGone, lineText, "50"}}) {
        // JOAO is not given the line right in this test, so deleting a line asks for a release as
        // well. The supervisor therefore needs both rights, and the release gives the other
        // workstation its moment in the line case too.
        exec(QStringLiteral("update senhagr set direitos='{movimentovendaexcluir}[T]{movimentoexcluiritem}[T]' where apelido='CHEFE'"));
        SCOPED_TRACE(c.name);
        exec(QStringLiteral("delete from venda"));
        exec(QStringLiteral("delete from vendadet"));
        exec(QStringLiteral("delete from estoque"));
        product(QStringLiteral("P"), 47, 10);
        stored(Kind::Venda, QStringLiteral("VN1"), {QStringLiteral("P 3 UN")});
        ui::MessageBoxScript::clear();
        // Created inside the loop, so that asked starts from zero for each case.
        Releases releases;
        releases.queue({true});
        // Runs while the release is being asked, after the screen read its rows and before
        // anything is written. It is the window in which the copy on screen becomes stale.
        releases.meanwhile = [&] {
            // The statements are run one at a time. Splitting at the semicolon works because none
            // of the texts has one inside a value.
            for (const QString& sql : QString::fromUtf8(c.elsewhere).split(u';'))
                exec(sql);
        };
        // Only the document asks for a confirmation; an answer scripted for the line case would be
        // left unused.
        if (c.document)
            answer({"SIM"});
        EXPECT_FALSE(remove(c.document ? venda() : items()));
        EXPECT_EQ(releases.asked, 1);
        // The texts have accents stored as UTF-8. QLatin1String would read each byte as a
        // character of its own and the comparison would fail.
        EXPECT_EQ(lastMessage(), QString::fromUtf8(c.refusal));
        EXPECT_EQ(balance("P"), QLatin1String(c.balance));
        // No transaction is open once the refusal has been shown, so the refused write has been
        // ended and cannot hold locks or be committed later.
        EXPECT_FALSE(db::WriteTransaction::open(hub().ZivaraRede));
    }
}

// A consignment that names two returns keeps both of them: neither it nor
// a line a return names is deleted while one of them stands.
TEST_F(Deletion, AConsignmentIsKeptWhileAnyOfItsReturnsStands)
{
    hub().ListaDireitos << QStringLiteral("movimentoexcluiritem");
    product(QStringLiteral("P"), 45, 10);
    // The header lists its returns in Destinatario, each number in brackets.
    stored(Kind::VendaConsignada, QStringLiteral("VC1"), {QStringLiteral("P 5 UN")}, QStringLiteral("Destinatario|'[CD1][CD2]'"));
    // A return's line names the consigned line it gives back by its recno, kept in
    // ClassificacaoFiscal. The guard on a single line relies on this link.
    const QString recno = field(items(), "RECNO");
    for (const auto& [number, qtde] : {std::pair{"CD1", 2}, std::pair{"CD2", 1}}) {
        exec(QStringLiteral("insert into venda (Numero,Empresa,Cliente,Tipo,Placa) values ('%1','LOJA','CLI',%2,'VC1')")
                 .arg(QLatin1String(number), db::quote(stock::kindCode(Kind::DevolucaoConsignada))));
        exec(QStringLiteral("insert into vendadet (Numero,Empresa,Codigo,Qtde,ClassificacaoFiscal,Tipo) values ('%1','LOJA','P',%2,%3,%4)")
                 .arg(QLatin1String(number)).arg(qtde).arg(db::quote(recno), db::quote(stock::kindCode(Kind::DevolucaoConsignada))));
    }
    // Nothing is confirmed nor released: a deletion let through stops there.
    Releases releases;
    // Each pass checks the document and then its line against the return still standing, and then
    // removes that return by hand. Destinatario is left as it was, so on the second pass it still
    // begins with [CD1]: the guard must find the return that exists and not take the first number
    // listed.
    for (const char* left : {"CD1", "CD2"}) {
        SCOPED_TRACE(left);
        ui::MessageBoxScript::clear();
        EXPECT_FALSE(remove(venda()));
        EXPECT_EQ(lastMessage(), QStringLiteral("JOAO, não é possível excluir esta Venda pois existe uma devolução de consignação [%1] "
                                                "verifique !!!").arg(QLatin1String(left)));
        EXPECT_FALSE(remove(items()));
        EXPECT_EQ(lastMessage(), QStringLiteral("JOAO, não é possível excluir este ítem pois está em uso pela devolução de consignação "
                                                "[%1] verifique !!!").arg(QLatin1String(left)));
        // The first return deleted, the second still holds it.
        exec(QStringLiteral("delete from venda where numero=") + db::quote(QLatin1String(left)));
        exec(QStringLiteral("delete from vendadet where numero=") + db::quote(QLatin1String(left)));
    }
    // 45 is the starting balance: four refused deletions have moved nothing.
    EXPECT_EQ(balance("P"), QStringLiteral("45"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from vendadet where numero='VC1'")), QStringLiteral("1"));
}

TEST_F(Deletion, APurchasesFreightPayableToItsCarrierGoesWithItUnlessPaid)
{
    ensure(QStringLiteral("contador"));
    product(QStringLiteral("P"), 50, 10);
    // The freight text fills three columns, Tipo, ValorPrevisto and ValorReal: "1,5,null" is a
    // payable of 5 with nothing paid, and "3,5,5" one of 5 paid in full. The row ending in -FR
    // belongs to the carrier TRANSP and not to the document's own party, so a search by CLI would
    // miss it.
    const auto purchase = [&](const char* number, const char* freight) {
        stored(Kind::Compra, QLatin1String(number), {QStringLiteral("P 1 UN")});
        exec(QStringLiteral("insert into recpag (Documento,Cliente,Empresa,Tipo,ValorPrevisto,ValorReal) values "
                            "('%1-F01','CLI','LOJA',1,30,null),('%1-FR','TRANSP','LOJA',%2)")
                 .arg(QLatin1String(number), QLatin1String(freight)));
        // The payables were added after stored had read the debts, so they are read again for the
        // confirmation.
        module->Debitos(QString());
    };
    // Lists the payables left for a purchase. Without the coalesce, group_concat over no rows
    // would give a null and not an empty text.
    const auto left = [&](const char* number) {
        return value(QStringLiteral("select coalesce(group_concat(documento order by documento),'') from recpag where documento like '%1-%'")
                         .arg(QLatin1String(number)));
    };
    purchase("CP1", "1,5,null");
    Releases releases;
    answer({"SIM"});
    releases.queue({true});
    ASSERT_TRUE(remove(venda())) << qPrintable(messages().join(u'\n'));
    EXPECT_TRUE(messages().first().contains(QStringLiteral("( Documento:CP1-F01 Valor: 30,00 )  ( Documento:CP1-FR Valor: 5,00 )")))
        << qPrintable(messages().first());
    EXPECT_EQ(left("CP1"), QString());

    // A freight already paid stays.
    purchase("CP2", "3,5,5");
    answer({"SIM"});
    releases.queue({true});
    ASSERT_TRUE(remove(venda())) << qPrintable(messages().join(u'\n'));
    // CP2-F01 is gone and the paid freight remains, so the choice is made row by row and not for
    // the document as a whole.
    EXPECT_EQ(left("CP2"), QStringLiteral("CP2-FR"));

    // So it goes with a dropped cancellation.
    purchase("CP3", "1,5,0");
    // The freight has a paid amount of 0 here where CP1 had null, and both count as unpaid.
    // Cancelling needs neither an answer nor a release in this test.
    EXPECT_TRUE(runs([&] { module->CancelaMovimento(true); })) << qPrintable(messages().join(u'\n'));
    EXPECT_EQ(left("CP3"), QString());
}

// Three sales settled on the customer's one account row: deleting one takes
// only its amount and its reference off the row, the others still owed.
TEST_F(Deletion, ASaleOnTheCustomersAccountTakesOnlyItsShareOffTheAccount)
{
    // The row stands for three sales of 50, with their references in Historico separated by
    // semicolons.
    exec(QStringLiteral("insert into recpag (Documento,Cliente,Empresa,Tipo,ValorPrevisto,ValorReal,Historico) values "
                        "('C.CLIENTE','CLI','LOJA',2,150,0,'Pag. Conta Cliente, Ref.:VN1; Pag. Conta Cliente, Ref.:VN2; "
                        "Pag. Conta Cliente, Ref.:VN3')"));
    stored(Kind::Venda, QStringLiteral("VN1"), {}, QStringLiteral("Placa|''"));
    // stored writes a header total of 0. The sale needs its 50, since that is the share to take
    // off, and the dataset and the debts are read again after the change.
    exec(QStringLiteral("update venda set total=50 where numero='VN1'"));
    ASSERT_TRUE(venda().open(QStringLiteral("select * from venda where numero='VN1'")));
    module->Debitos(QString());
    Releases releases;
    answer({"SIM"});
    releases.queue({true});
    ASSERT_TRUE(remove(venda())) << qPrintable(messages().join(u'\n'));
    // The question shows the sale's share, 50,00, and not the 150 of the whole row.
    EXPECT_TRUE(messages().first().contains(QStringLiteral("( Documento:C.CLIENTE Valor: 50,00 )"))) << qPrintable(messages().first());
    // The row is still there with 150 - 50 = 100, and the reference to VN1 went together with its
    // separator, so the text begins cleanly at VN2.
    EXPECT_EQ(value(QStringLiteral("select concat_ws('|',count(*),truncate(sum(valorprevisto),2),group_concat(historico)) from recpag")),
              QStringLiteral("1|100.00|Pag. Conta Cliente, Ref.:VN2; Pag. Conta Cliente, Ref.:VN3"));
}

// The raw materials a sale's lines took leave the company that supplies
// them and come back to it with the line or the sale deleted, or the sale
// cancelled and dropped, whichever form the exits name the sale by: the
// line's own (a table's payment, the report's issue) or the sale's alone
// (the till's). Another company's sale of the same number keeps its exit.
TEST_F(Deletion, TheRawMaterialsOfADeletedSaleOrLineGoBackWhereTheyLeft)
{
    for (const char* t : {"contador", "kitprima"})
        ensure(QLatin1String(t));
    hub().ListaDireitos << QStringLiteral("movimentoexcluiritem");
    // Flour is stocked in two companies, so its balance is read by company.
    const auto flour = [&](const char* company) {
        return value(QStringLiteral("select saldo+0 from estoque where codigo='FARINHA' and empresa='%1'").arg(QLatin1String(company)));
    };
    enum class Undo { Line, Sale, Cancel };  // the first line (3 loaves, 6 kg) deleted, the sale, or cancelled and dropped
    // deposit is the flour expected at DEPOSITO after the undo, and exitsLeft the number of LOJA's
    // exit documents, and of their lines, still stored.
    struct Case {
        const char* name;
        bool tillForm;  // the exits name the sale alone
        Undo undo;
        const char* deposit;
        const char* exitsLeft;
    };
    // The sale has 4 loaves at 2 kg each, so 8 of the 10 kg are out. Deleting the line of 3 loaves
    // returns 6 kg, 2 + 6 = 8, and leaves the exit of the other line. Deleting or cancelling the
    // sale returns all 8 kg and leaves none.
    for (const Case c : {Case{"line's exit, line deleted", false, Undo::Line, "8", "1"},
                         Case{"lines' exits, sale deleted", false, Undo::Sale, "10", "0"},
                         Case{"till's exits, sale deleted", true, Undo::Sale, "10", "0"},
                         Case{"till's exits, sale cancelled", true, Undo::Cancel, "10", "0"}}) {
        SCOPED_TRACE(c.name);
        for (const char* t : {"venda", "vendadet", "estoque", "kitprima"})
            exec(QStringLiteral("delete from ") + QLatin1String(t));
        product(QStringLiteral("PAO"), 50, 10);
        // LOJA has flour of its own. Its balance must stay at 10, since the sale belongs to LOJA
        // but its flour leaves from DEPOSITO.
        exec(QStringLiteral("insert into estoque (Codigo,Descricao,Empresa,Saldo,Unidade) values "
                            "('FARINHA','FARINHA','DEPOSITO',10,'KG'),('FARINHA','FARINHA','LOJA',10,'KG')"));
        exec(QStringLiteral("insert into kitprima (Empresa,CodigoProduto,Codigo,Qtde,EmpresaBaixa) values "
                            "('LOJA','PAO','FARINHA',2,'DEPOSITO')"));
        stored(Kind::Venda, QStringLiteral("VN1"), {QStringLiteral("PAO 3 UN"), QStringLiteral("PAO 1 UN")});
        // Takes the flour out as a real sale would and writes the exits, naming the sale in one
        // form or the other according to tillForm. The assertion on 2 kg then makes sure there is
        // something to give back.
        ASSERT_TRUE(stock::StockRules(hub()).BaixaMateriaPrima(QStringLiteral("VN1"), QStringLiteral("LOJA"),
                                                               QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")), c.tillForm));
        ASSERT_EQ(flour("DEPOSITO"), QStringLiteral("2"));
        // An exit of another company whose Placa names the same sale number and whose line draws
        // on the same deposit. Were it reversed by mistake, DEPOSITO would show 1 kg too many and
        // the row would be missing below.
        exec(QStringLiteral("insert into venda (Numero,Empresa,Tipo,Placa) values ('SI-9','FILIAL','5','VN1')"));
        exec(QStringLiteral("insert into vendadet (Numero,Empresa,Codigo,Qtde,Tipo,EmpresaBaixa) values "
                            "('SI-9','FILIAL','FARINHA',1,'5','DEPOSITO')"));
        module->remembered.KitPrimaVazia = false;
        Releases releases;
        // Deleting the sale is the one path here with a question and a release; the line goes by
        // the user's own right, and cancelling asks for neither.
        if (c.undo == Undo::Sale) {
            answer({"SIM"});
            releases.queue({true});
        }
        if (c.undo == Undo::Cancel)
            ASSERT_TRUE(runs([&] { module->CancelaMovimento(true); })) << qPrintable(messages().join(u'\n'));
        else
            ASSERT_TRUE(remove(c.undo == Undo::Sale ? venda() : items())) << qPrintable(messages().join(u'\n'));
        EXPECT_EQ(flour("DEPOSITO"), QLatin1String(c.deposit));
        EXPECT_EQ(flour("LOJA"), QStringLiteral("10"));
        EXPECT_EQ(value(QStringLiteral("select count(*) from venda where tipo='5' and empresa='LOJA'")), QLatin1String(c.exitsLeft));
        EXPECT_EQ(value(QStringLiteral("select count(*) from vendadet where tipo='5' and empresa='LOJA'")), QLatin1String(c.exitsLeft));
        // The join gives a row only if both the header and the line of FILIAL's exit are still
        // stored.
        EXPECT_EQ(value(QStringLiteral("select concat(v.numero,'|',d.codigo) from venda v join vendadet d on d.numero=v.numero "
                                       "and d.empresa=v.empresa where v.empresa='FILIAL'")),
                  QStringLiteral("SI-9|FARINHA"));
    }
}

// A trigger makes the server refuse the row's delete, which puts the failure inside the write,
// after the guards, the question and the release have been passed.
TEST_F(Deletion, ARefusedRowDeleteTakesBackItsReversalAndHoldsNoTransaction)
{
    hub().ListaDireitos << QStringLiteral("movimentoexcluiritem");
    product(QStringLiteral("P"), 50, 10);
    struct Case {
        const char* table;   // whose row delete the server refuses
        bool document;       // the document deleted, else its first line
    };
    for (const Case c : {Case{"vendadet", false}, Case{"venda", true}}) {
        SCOPED_TRACE(c.table);
        exec(QStringLiteral("delete from venda"));
        exec(QStringLiteral("delete from vendadet"));
        // Stock and audit are set back for each case, so that the second is judged from the same
        // 50 units and a single failure entry.
        exec(QStringLiteral("update estoque set saldo=50 where codigo='P'"));
        exec(QStringLiteral("delete from ") + hub().auditLog().auditTableName());
        stored(Kind::Venda, QStringLiteral("VN1"), {QStringLiteral("P 1 UN"), QStringLiteral("P 2 UN")});
        // The trigger is created after the tables have been cleared and filled, as it would refuse
        // the clearing too. Its message_text is what the user must see at the end of the refusal.
        exec(QStringLiteral("create trigger exclusao_falha before delete on %1 for each row "
                            "signal sqlstate '45000' set message_text='exclusao travada'").arg(QLatin1String(c.table)));
        Releases releases;
        if (c.document) {
            answer({"SIM"});
            releases.queue({true});
        }
        EXPECT_FALSE(remove(c.document ? venda() : items()));
        // Refused at once: the stock given back is rolled back with it and
        // no transaction is left open for a later event to end.
        EXPECT_FALSE(db::WriteTransaction::open(hub().ZivaraRede));
        EXPECT_EQ(lastMessage(), QStringLiteral("JOAO, não foi possível excluir, nada foi alterado: exclusao travada"));
        EXPECT_EQ(balance("P"), QStringLiteral("50"));
        EXPECT_EQ(value(QStringLiteral("select count(*) from vendadet")), QStringLiteral("2"));
        // The screen's datasets keep their rows as well: two lines and one header, matching what
        // is stored.
        EXPECT_EQ(items().recordCount(), 2);
        EXPECT_EQ(venda().recordCount(), 1);
        // The failure is on record although the deletion was rolled back, and it is written once.
        EXPECT_EQ(auditDetails(QStringLiteral("Exclusão de Movimento")).filter(QStringLiteral("Falha ao excluir VN1")).size(), 1);
        // Must go before the next pass, whose first statements delete from the same tables.
        exec(QStringLiteral("drop trigger exclusao_falha"));
    }
}

} // namespace movement_test
