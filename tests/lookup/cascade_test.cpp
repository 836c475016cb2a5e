// Rename cascades and delete guards of the lookup data module.
#include "lookup_fixture.h"

using namespace lookup_test;

namespace {

// Checks what the lookup data module does to other tables when a row is renamed or deleted.
// Cascades saves a new key text through the module's post and then reads the target tables from
// the server, expecting the old text replaced everywhere or, after a failure, nowhere. Guards
// deletes a row that another table still uses and expects a message and the row left in place.
// Both build their rows with plain SQL in the tables named to fresh(), then act through the open
// dataset, since the module's rules run on its edits, posts and removes and not on raw statements.
class Cascades : public LookupTest {
protected:
    // Renames the row of `dataset` whose key is `from`; true when the save
    // ran to its end.
    bool rename(const QString& dataset, const QString& key, const QString& from, const QString& to)
    {
        // The row is found by its old text, and the edit works on the row the dataset stands on.
        // EXPECT is used because gtest's ASSERT macros need a function returning void.
        db::Query& q = open(dataset);
        EXPECT_TRUE(q.locate(key, {from})) << qPrintable(dataset + QLatin1Char(' ') + from);
        // The same three steps as on the screen: edit, type into the key, post. The typed text
        // goes through setFieldText, so a test may give it in lower case and find it stored in
        // capitals.
        const bool ok = runs([&] {
            q.edit();
            module->setFieldText(q, key, to);
            module->post(q);
        });
        // A refused save can leave the dataset in edit. Cancelling brings it back to browsing, so
        // that the test can go on to read it or rename again.
        if (!ok && q.state() != db::DatasetState::Browse)
            q.cancel();
        return ok;
    }
};

TEST_F(Cascades, RenamingAGroupRenamesItInStockAndGroupPairsWithItsProgressTexts)
{
    fresh({QStringLiteral("grupo"), QStringLiteral("estoque"), QStringLiteral("grusub")});
    exec(QStringLiteral("insert into grupo (descricao) values ('BEBIDAS'), ('DOCES')"));
    // Products 1 and 3 follow the group to its new name, hence the count of 2 below; product 2
    // belongs to DOCES and must not move.
    exec(QStringLiteral("insert into estoque (codigo, grupo) values ('1', 'BEBIDAS'), ('2', 'DOCES'), ('3', 'BEBIDAS')"));
    exec(QStringLiteral("insert into grusub (grupo, subgrupo) values ('BEBIDAS', 'SUCOS')"));
    ASSERT_TRUE(rename(QStringLiteral("Grupo"), QStringLiteral("DESCRICAO"), QStringLiteral("BEBIDAS"), QStringLiteral("bebidas frias")))
        << qPrintable(lastMessage());
    EXPECT_EQ(value(QStringLiteral("select count(*) from estoque where grupo='BEBIDAS FRIAS'")), QStringLiteral("2"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from estoque where grupo='DOCES'")), QStringLiteral("1"));
    EXPECT_EQ(value(QStringLiteral("select grupo from grusub")), QStringLiteral("BEBIDAS FRIAS"));
    // One text for each table of the cascade, numbered in the order the statements run: stock
    // first, then the group pairs. The failure test below relies on this order.
    EXPECT_EQ(module->lastProgress(), (QStringList{QStringLiteral("Alterando Grupo em Estoque Não Interrompa - 1/2"),
                                                   QStringLiteral("Alterando Grupo em Grupo x Subgrupo Não Interrompa - 2/2")}));
    // The statement carries the new name in capitals although it was typed in lower case.
    // Comparing its text also pins the where clause to the old name.
    EXPECT_EQ(module->lastCascade().first(),
              QStringLiteral("update estoque set grupo='BEBIDAS FRIAS' where grupo='BEBIDAS'"));
    EXPECT_EQ(screen.status[0], QStringLiteral("Gravado"));
}

TEST_F(Cascades, CancelledEditInsertAndUnchangedKeyRunNoStatement)
{
    fresh({QStringLiteral("grupo"), QStringLiteral("estoque"), QStringLiteral("grusub")});
    exec(QStringLiteral("insert into grupo (descricao, margemlucro) values ('BEBIDAS', 0)"));
    exec(QStringLiteral("insert into estoque (codigo, grupo) values ('1', 'BEBIDAS')"));
    db::Query& q = open(QStringLiteral("Grupo"));
    // Cancelled: the remembered name is forgotten, the next save of another
    // column renames nothing.
    q.edit();
    module->setFieldText(q, QStringLiteral("DESCRICAO"), QStringLiteral("OUTRO"));
    q.cancel();
    // ValorAnterior holds the name a rename starts from. Left filled after a cancel, it could make
    // the next save look like a rename.
    EXPECT_TRUE(lookup::TTabela::ValorAnterior.isEmpty());
    ASSERT_TRUE(runs([&] {
        q.edit();
        // The key keeps its text here, so the post has a changed row but nothing to cascade.
        module->setFieldText(q, QStringLiteral("margemlucro"), QStringLiteral("5"));
        module->post(q);
    }));
    ASSERT_TRUE(runs([&] {
        // A new row has no former name, so its key is not taken for a rename either.
        q.append();
        module->setFieldText(q, QStringLiteral("DESCRICAO"), QStringLiteral("NOVO"));
        module->post(q);
    }));
    EXPECT_TRUE(module->lastCascade().isEmpty());
    // The stock row is checked on the server as well, so the test does not rest on the module's
    // own record of its statements.
    EXPECT_EQ(value(QStringLiteral("select grupo from estoque")), QStringLiteral("BEBIDAS"));
}

// Typed text with a backslash or an apostrophe reaches every statement
// quoted, so the rename lands whole.
TEST_F(Cascades, TextsWithBackslashOrApostropheCascadeWhole)
{
    fresh({QStringLiteral("setor"), QStringLiteral("senhagr"), QStringLiteral("vendedor"), QStringLiteral("usuario"),
           QStringLiteral("revenda"), QStringLiteral("civil"), QStringLiteral("cliente")});
    exec(QStringLiteral("insert into setor (descricao) values ('VENDAS')"));
    exec(QStringLiteral("insert into vendedor (nome, setor) values ('ANA', 'VENDAS')"));
    exec(QStringLiteral("insert into civil (descricao) values ('CASADO')"));
    exec(QStringLiteral("insert into cliente (fantasia, civil) values ('ZE', 'CASADO')"));
    // In C++ this is the text A\B. Put into a MySQL literal unescaped it would lose the backslash
    // and be stored as AB, both in the row and in the cascade.
    ASSERT_TRUE(rename(QStringLiteral("Setor"), QStringLiteral("descricao"), QStringLiteral("VENDAS"), QStringLiteral("A\\B")))
        << qPrintable(lastMessage());
    EXPECT_EQ(value(QStringLiteral("select setor from vendedor")), QStringLiteral("A\\B"));
    EXPECT_EQ(value(QStringLiteral("select descricao from setor")), QStringLiteral("A\\B"));
    // Unescaped, the apostrophe would end the literal after the D and the statement would not
    // parse.
    ASSERT_TRUE(rename(QStringLiteral("Civil"), QStringLiteral("descricao"), QStringLiteral("CASADO"), QStringLiteral("D'ÁVILA")))
        << qPrintable(lastMessage());
    EXPECT_EQ(value(QStringLiteral("select civil from cliente")), QStringLiteral("D'ÁVILA"));
}

TEST_F(Cascades, AFailingStatementUndoesTheRenameWholeAndSaysSo)
{
    fresh({QStringLiteral("grupo"), QStringLiteral("estoque"), QStringLiteral("grusub")});
    exec(QStringLiteral("insert into grupo (descricao) values ('BEBIDAS')"));
    exec(QStringLiteral("insert into estoque (codigo, grupo) values ('1', 'BEBIDAS')"));
    // This row is needed for the failure: a row trigger fires only for rows that the update
    // matches.
    exec(QStringLiteral("insert into grusub (grupo, subgrupo) values ('BEBIDAS', 'SUCOS')"));
    // The trigger refuses the second statement of the cascade. By then the stock has already been
    // updated, so the checks below tell a real rollback from a cascade that never began.
    exec(QStringLiteral("create trigger grusub_recusa before update on grusub for each row "
                        "signal sqlstate '45000' set message_text = 'recusado'"));
    const bool saved = rename(QStringLiteral("Grupo"), QStringLiteral("DESCRICAO"), QStringLiteral("BEBIDAS"), QStringLiteral("FRIAS"));
    // Dropped before anything is checked, so that the trigger does not outlive its purpose.
    exec(QStringLiteral("drop trigger grusub_recusa"));
    EXPECT_FALSE(saved);
    EXPECT_EQ(value(QStringLiteral("select descricao from grupo")), QStringLiteral("BEBIDAS"));
    EXPECT_EQ(value(QStringLiteral("select grupo from estoque")), QStringLiteral("BEBIDAS"));
    // The dataset itself must show the old name again, not only the table on the server.
    EXPECT_EQ(module->dataset(QStringLiteral("Grupo")).fieldByName(QStringLiteral("DESCRICAO")).asString(), QStringLiteral("BEBIDAS"));
    EXPECT_TRUE(lastMessage().contains(QStringLiteral("a alteração foi desfeita"))) << qPrintable(lastMessage());
    // The user's message says that the change was undone; the reason given by the server is looked
    // for in the audit entry.
    EXPECT_TRUE(auditDetails(QStringLiteral("Executa Sql Rede")).last().contains(QStringLiteral("recusado")));
    // 0 means that no transaction is open. One left open would hold its locks and take in the
    // statements that follow.
    EXPECT_EQ(value(QStringLiteral("select @@in_transaction")), QStringLiteral("0"));

    // The row's own statement fails: what was begun is rolled back too.
    exec(QStringLiteral("create trigger grupo_recusa before update on grupo for each row "
                        "signal sqlstate '45000' set message_text = 'grupo recusado'"));
    // The table has a single row, so the edit needs no locate. The helper is not used because the
    // error that post throws is itself what is checked.
    db::Query& q = open(QStringLiteral("Grupo"));
    q.edit();
    module->setFieldText(q, QStringLiteral("DESCRICAO"), QStringLiteral("FRIAS"));
    EXPECT_THROW(module->post(q), db::Error);
    exec(QStringLiteral("drop trigger grupo_recusa"));
    EXPECT_EQ(value(QStringLiteral("select @@in_transaction")), QStringLiteral("0"));
    // The failed post leaves the typed name in the edit; it is discarded before the next rename
    // opens the dataset.
    q.cancel();

    // The connection is usable and the rename goes through now.
    ASSERT_TRUE(rename(QStringLiteral("Grupo"), QStringLiteral("DESCRICAO"), QStringLiteral("BEBIDAS"), QStringLiteral("FRIAS")));
    // The group pairs are the last target, so the new name here shows that the cascade ran to its
    // end.
    EXPECT_EQ(value(QStringLiteral("select grupo from grusub")), QStringLiteral("FRIAS"));
}

// A cascade that renames rows of the dataset's own table reads the dataset
// again once the post ends, so the screen shows every row it renamed.
TEST_F(Cascades, ACascadeOnItsOwnTableShowsTheRowsItRenamed)
{
    // No definition builds these tables: the row is keyed by its own id, and
    // the guarded update of attendances is skipped.
    exec(QStringLiteral("drop table if exists servicosa, atendesa"));
    exec(QStringLiteral("create table servicosa (id int auto_increment primary key, SERVICO varchar(30), VALOR decimal(12,2))"));
    exec(QStringLiteral("insert into servicosa (servico, valor) values ('LIMPEZA', 10), ('LIMPEZA', 20), ('RAIO X', 30)"));
    db::Query& q = open(QStringLiteral("ServicoSa"));
    // Two rows hold LIMPEZA, so the price picks the one to edit. The row priced 20 is then changed
    // by the cascade alone.
    ASSERT_TRUE(q.locate(QStringLiteral("valor"), {QStringLiteral("10")}));
    ASSERT_TRUE(runs([&] {
        q.edit();
        module->setFieldText(q, QStringLiteral("SERVICO"), QStringLiteral("profilaxia"));
        module->post(q);
    })) << qPrintable(lastMessage());
    EXPECT_EQ(q.state(), db::DatasetState::Browse);
    EXPECT_EQ(screen.status[0], QStringLiteral("Gravado"));
    EXPECT_EQ(value(QStringLiteral("select group_concat(servico order by id) from servicosa")),
              QStringLiteral("PROFILAXIA,PROFILAXIA,RAIO X"));
    QStringList shown;
    // The rows are read from the dataset and not from the server: without the second reading, the
    // row priced 20 would still show LIMPEZA here.
    for (q.first(); !q.eof(); q.next())
        shown << q.fieldByName(QStringLiteral("SERVICO")).asString();
    // Sorted so that the check does not depend on the order in which the dataset delivers its
    // rows.
    shown.sort();
    EXPECT_EQ(shown, (QStringList{QStringLiteral("PROFILAXIA"), QStringLiteral("PROFILAXIA"), QStringLiteral("RAIO X")}));
}

TEST_F(Cascades, OneCasePerCascadeRenamesEveryTargetThatHoldsTheOldText)
{
    // Each case names a dataset with its table and key, and one table and column that its cascade
    // must reach. Other targets of the same dataset are not checked here.
    struct Case {
        QString dataset, table, key, target, targetColumn;
    } cases[] = {
        {QStringLiteral("Natureza"), QStringLiteral("natureza"), QStringLiteral("codigo"), QStringLiteral("osdet"), QStringLiteral("natureza")},
        {QStringLiteral("Unidade"), QStringLiteral("unidade"), QStringLiteral("DESCRICAO"), QStringLiteral("dethst"), QStringLiteral("Unidade")},
        {QStringLiteral("Titulo06"), QStringLiteral("titulo06"), QStringLiteral("DESCRICAO"), QStringLiteral("produtos"),
         QStringLiteral("Caracteristica06")},
        {QStringLiteral("Ccustop"), QStringLiteral("ccustop"), QStringLiteral("DESCRICAO"), QStringLiteral("rateio"),
         QStringLiteral("PrincipalRatiar")},
        {QStringLiteral("Cidade"), QStringLiteral("cidade"), QStringLiteral("cidade"), QStringLiteral("cliente"), QStringLiteral("Cidadecob")},
        {QStringLiteral("Bairro"), QStringLiteral("bairro"), QStringLiteral("bairro"), QStringLiteral("fornec"), QStringLiteral("bairro")},
        {QStringLiteral("Tributo"), QStringLiteral("tributo"), QStringLiteral("CODIGO"), QStringLiteral("estoque"), QStringLiteral("Tributaria")},
        {QStringLiteral("FormaPag"), QStringLiteral("formapag"), QStringLiteral("descricao"), QStringLiteral("hstconta"),
         QStringLiteral("Formapagamento")},
        {QStringLiteral("TipoCli"), QStringLiteral("tipocli"), QStringLiteral("TIPO"), QStringLiteral("cliente"), QStringLiteral("TipoCli")},
        // The account a payment form posts its sales' ledger rows to.
        {QStringLiteral("Conta"), QStringLiteral("conta"), QStringLiteral("CLIENTECONTA"), QStringLiteral("formapag"),
         QStringLiteral("clienteconta")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(qPrintable(c.dataset));
        // Tables come back in several cases, formapag once as the renamed table and once as a
        // target, so both are made anew each time for the counts to hold.
        fresh({c.table, c.target});
        // Short texts: units have three characters.
        const QString seed = c.dataset.startsWith(QLatin1String("Ccusto")) ? QStringLiteral(", tipox") : QString();
        exec(QStringLiteral("insert into ") + c.table + QStringLiteral(" (") + c.key + seed + QStringLiteral(") values ('AA1'")
             + (seed.isEmpty() ? QString() : QStringLiteral(", 'A'")) + QStringLiteral(")"));
        // AA1 must become NN1 and OO1 must stay. The second row catches a cascade whose where
        // clause is missing or too wide.
        exec(QStringLiteral("insert into ") + c.target + QStringLiteral(" (") + c.targetColumn
             + QStringLiteral(") values ('AA1'), ('OO1')"));
        ASSERT_TRUE(rename(c.dataset, c.key, QStringLiteral("AA1"), QStringLiteral("NN1"))) << qPrintable(lastMessage());
        EXPECT_EQ(value(QStringLiteral("select count(*) from ") + c.target + QStringLiteral(" where ") + c.targetColumn
                        + QStringLiteral("='NN1'")),
                  QStringLiteral("1"));
        EXPECT_EQ(value(QStringLiteral("select count(*) from ") + c.target + QStringLiteral(" where ") + c.targetColumn
                        + QStringLiteral("='OO1'")),
                  QStringLiteral("1"));
    }
}

TEST_F(Cascades, IndicaRenamesOnlyPayableLedgerRows)
{
    fresh({QStringLiteral("indica"), QStringLiteral("recpag"), QStringLiteral("cliente"), QStringLiteral("clipot"),
           QStringLiteral("clistdby")});
    exec(QStringLiteral("insert into indica (indicacao) values ('PAULO')"));
    // The same name stands in three kinds of ledger row. Kinds 1 and 3 follow the rename; kind 2
    // keeps PAULO, as there the name is not taken from this table.
    exec(QStringLiteral("insert into recpag (cliente, tipo) values ('PAULO','1'), ('PAULO','2'), ('PAULO','3')"));
    exec(QStringLiteral("insert into clistdby (indicacao) values ('PAULO')"));
    ASSERT_TRUE(rename(QStringLiteral("Indica"), QStringLiteral("INDICACAO"), QStringLiteral("PAULO"), QStringLiteral("PEDRO")))
        << qPrintable(lastMessage());
    EXPECT_EQ(value(QStringLiteral("select group_concat(tipo order by tipo) from recpag where cliente='PEDRO'")), QStringLiteral("1,3"));
    EXPECT_EQ(value(QStringLiteral("select indicacao from clistdby")), QStringLiteral("PEDRO"));
}

TEST_F(Cascades, ARenameOntoTheTextAnotherRowHoldsIsRefusedAndMergesNothing)
{
    // The leading JOAO is the user the messages speak to, as in the guards' messages below, and
    // not the row's name, which stands in brackets.
    const QString refusal = QStringLiteral("JOAO, já existe [MARIA] nesta tabela, não é possível alterar [JOAO] para este nome sem "
                                           "juntar os dois registros, verifique !!!");
    fresh({QStringLiteral("indica"), QStringLiteral("recpag")});
    exec(QStringLiteral("insert into indica (indicacao) values ('JOAO'), ('MARIA')"));
    exec(QStringLiteral("insert into recpag (cliente, tipo) values ('JOAO','1'), ('MARIA','1')"));
    // Typed in lower case, the name still collides with MARIA. Both ledger rows must keep their
    // own names, since after a merge nothing would tell them apart.
    EXPECT_FALSE(rename(QStringLiteral("Indica"), QStringLiteral("INDICACAO"), QStringLiteral("JOAO"), QStringLiteral("maria")));
    EXPECT_EQ(lastMessage(), refusal);
    EXPECT_EQ(value(QStringLiteral("select group_concat(cliente order by 1) from recpag")), QStringLiteral("JOAO,MARIA"));
    EXPECT_EQ(value(QStringLiteral("select group_concat(indicacao order by 1) from indica")), QStringLiteral("JOAO,MARIA"));
    // A free name renames as before.
    EXPECT_TRUE(rename(QStringLiteral("Indica"), QStringLiteral("INDICACAO"), QStringLiteral("JOAO"), QStringLiteral("JOSE")))
        << qPrintable(lastMessage());
    EXPECT_EQ(value(QStringLiteral("select group_concat(cliente order by 1) from recpag")), QStringLiteral("JOSE,MARIA"));

    // A dataset without record numbers, whose rows of one text are renamed
    // together: no definition builds its table.
    exec(QStringLiteral("drop table if exists servicosa, atendesa"));
    exec(QStringLiteral("create table servicosa (id int auto_increment primary key, SERVICO varchar(30), VALOR decimal(12,2))"));
    exec(QStringLiteral("insert into servicosa (servico, valor) values ('JOAO', 10), ('JOAO', 20), ('MARIA', 30)"));
    // The two JOAO rows sharing one text are no obstacle, as they would be renamed together. What
    // refuses the save is the third row, which already holds the new text.
    EXPECT_FALSE(rename(QStringLiteral("ServicoSa"), QStringLiteral("SERVICO"), QStringLiteral("JOAO"), QStringLiteral("Maria")));
    EXPECT_EQ(lastMessage(), refusal);
    EXPECT_EQ(value(QStringLiteral("select group_concat(servico order by id) from servicosa")), QStringLiteral("JOAO,JOAO,MARIA"));
}

// Deletes rows through the dataset, so that the guard runs as part of the removal.
class Guards : public LookupTest {
protected:
    // Deletes the row of `dataset` whose `field` is `text`; the message
    // shown, empty when the row was deleted.
    QString remove(const QString& dataset, const QString& field, const QString& text)
    {
        // Cleared first, so that the message returned comes from this removal and not from an
        // earlier one.
        ui::MessageBoxScript::clear();
        db::Query& q = open(dataset);
        EXPECT_TRUE(q.locate(field, {text}));
        // An empty result stands for a row deleted. A refusal without a message would look the
        // same, so a caller should count the rows too.
        return runs([&] { q.remove(); }) ? QString() : lastMessage();
    }
};

TEST_F(Guards, OneCasePerGuardRefusesARowStillInUse)
{
    // The extra column and value complete the using row where the guard depends on them; both are
    // empty where the used text alone decides. An empty expected message means that the row may be
    // deleted.
    struct Case {
        QString dataset, table, field, user, userColumn, extraColumn, extraValue, expected;
    } cases[] = {
        {QStringLiteral("Grupo"), QStringLiteral("grupo"), QStringLiteral("DESCRICAO"), QStringLiteral("estoque"), QStringLiteral("grupo"),
         {}, {}, QStringLiteral("JOAO, Impossível Excluir. Registro Usado em Estoque !!!")},
        {QStringLiteral("FormaPag"), QStringLiteral("formapag"), QStringLiteral("descricao"), QStringLiteral("recpag"),
         QStringLiteral("formapagamento"), QStringLiteral("tipo"), QStringLiteral("2"),
         QStringLiteral("Impossível Excluir. Registro Usado em Contas a Receber !!!")},
        {QStringLiteral("FormaPag"), QStringLiteral("formapag"), QStringLiteral("descricao"), QStringLiteral("recpag"),
         QStringLiteral("formapagamento"), QStringLiteral("tipo"), QStringLiteral("8"), {}},
        {QStringLiteral("Indica"), QStringLiteral("indica"), QStringLiteral("INDICACAO"), QStringLiteral("clistdby"),
         QStringLiteral("indicacao"), {}, {}, QStringLiteral("Impossível Excluir. Registro Usado em Cliente StandBy !!!")},
        {QStringLiteral("Extra2"), QStringLiteral("extra2"), QStringLiteral("DESCRICAO"), QStringLiteral("estoque"),
         QStringLiteral("EstoqueExtra2"), {}, {}, QStringLiteral("Impossível Excluir. Registro Usado no Arquivo de Estoque !!!")},
        {QStringLiteral("Atividad"), QStringLiteral("atividad"), QStringLiteral("ATIVIDADE"), QStringLiteral("clipot"),
         QStringLiteral("atividade"), {}, {}, QStringLiteral("Impossível Excluir. Atividade Usada em Cliente Potencial !!!")},
        {QStringLiteral("Ccustop"), QStringLiteral("ccustop"), QStringLiteral("DESCRICAO"), QStringLiteral("recpag"),
         QStringLiteral("custoprincipal"), QStringLiteral("tipo"), QStringLiteral("3"),
         QStringLiteral("Impossível Excluir. Registro Usado em Contas Pagas !!!")},
        // The account a payment form posts to, or an account in any ledger row.
        {QStringLiteral("Conta"), QStringLiteral("conta"), QStringLiteral("CLIENTECONTA"), QStringLiteral("formapag"),
         QStringLiteral("clienteconta"), QStringLiteral("descricao"), QStringLiteral("CARTAO"),
         QStringLiteral("JOAO, Impossível Excluir. Conta usada em Forma de Pagamento !!!")},
        {QStringLiteral("Conta"), QStringLiteral("conta"), QStringLiteral("CLIENTECONTA"), QStringLiteral("recpag"),
         QStringLiteral("ClienteConta"), QStringLiteral("tipo"), QStringLiteral("8"),
         QStringLiteral("JOAO, Impossível Excluir. Conta usada em Lançamentos do Financeiro !!!")},
    };
    // The two FormaPag cases differ only in the ledger kind: 2 blocks the deletion, 8 lets it
    // through. For Conta the same kind 8 blocks, because there a ledger row of that kind counts as
    // use.
    for (const Case& c : cases) {
        SCOPED_TRACE(qPrintable(c.dataset + QLatin1Char(' ') + c.extraValue));
        fresh({c.table, c.user});
        exec(QStringLiteral("insert into ") + c.table + QStringLiteral(" (") + c.field + QStringLiteral(") values ('USADO')"));
        // With an extra column this gives "insert into recpag (formapagamento,tipo) values
        // ('USADO','2')"; without one, "insert into estoque (grupo) values ('USADO')".
        exec(QStringLiteral("insert into ") + c.user + QStringLiteral(" (") + c.userColumn
             + (c.extraColumn.isEmpty() ? QString() : QLatin1Char(',') + c.extraColumn) + QStringLiteral(") values ('USADO'")
             + (c.extraColumn.isEmpty() ? QString() : QStringLiteral(",'") + c.extraValue + QLatin1Char('\'')) + QStringLiteral(")"));
        EXPECT_EQ(remove(c.dataset, c.field, QStringLiteral("USADO")), c.expected);
        // The table held one row, so 1 means it was kept and 0 that it was really deleted.
        EXPECT_EQ(value(QStringLiteral("select count(*) from ") + c.table), c.expected.isEmpty() ? QStringLiteral("0") : QStringLiteral("1"));
    }
}

TEST_F(Guards, AUnitRelatedToAnotherIsRefusedNamingItFirst)
{
    fresh({QStringLiteral("unidade"), QStringLiteral("vendadet")});
    // CX is defined as 12 of UN, so UN is in use inside its own table.
    exec(QStringLiteral("insert into unidade (descricao, unidade, relacao) values ('UN', '', 1), ('CX', 'UN', 12)"));
    // UN is used in a sale as well, so two guards apply to it. The message expected below shows
    // that the relation is looked at first.
    exec(QStringLiteral("insert into vendadet (unidade) values ('UN')"));
    EXPECT_EQ(remove(QStringLiteral("Unidade"), QStringLiteral("DESCRICAO"), QStringLiteral("UN")),
              QStringLiteral("Impossível Excluir. Unidade Usada como Unidade Relacionada nesta Tabela em [CX] !!!"));
    // A unit that products are sold by stays too.
    fresh({QStringLiteral("estoque")});
    // No other unit refers to CX and no sale holds it, so this product is the use that the guard
    // finds.
    exec(QStringLiteral("insert into estoque (codigo, unidade) values ('1', 'CX')"));
    EXPECT_EQ(remove(QStringLiteral("Unidade"), QStringLiteral("DESCRICAO"), QStringLiteral("CX")),
              QStringLiteral("JOAO, Impossível Excluir. Unidade usada no Cadastro de Estoque !!!"));
    // Both removals were refused, so both units are still there.
    EXPECT_EQ(value(QStringLiteral("select count(*) from unidade")), QStringLiteral("2"));
}

} // namespace
