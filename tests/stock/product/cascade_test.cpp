// A saved product carries its changed code, description and unit into the
// tables that name it, and its changed values to the other companies.
#include "product_fixture.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/prices.h"

namespace product_test {

// The same product, code 00007, is stored for two companies. The tests edit it in LOJA1, and the
// rows of LOJA2 show how far the change went.
class ProductCascade : public ProductTest {
protected:
    void SetUp() override
    {
        ProductTest::SetUp();
        product(QStringLiteral("LOJA1"), QStringLiteral("00007"), QStringLiteral("PARAFUSO"));
        product(QStringLiteral("LOJA2"), QStringLiteral("00007"), QStringLiteral("PARAFUSO"));
    }
    // One line naming the product in each item table, for both companies.
    void lines(const QString& unit = QStringLiteral("UN"))
    {
        // Makes 8 rows, 4 tables by 2 companies. descricao and detalhada start equal, which the
        // description test relies on: the detail follows when it equals the old description.
        for (const char* table : {"vendadet", "osdet", "dethst", "osdethst"})
            for (const char* company : {"LOJA1", "LOJA2"})
                exec(QStringLiteral("insert into %1 (empresa,codigo,descricao,detalhada,unidade) values "
                                    "('%2','00007','PARAFUSO','PARAFUSO',%3)")
                         .arg(QLatin1String(table), QLatin1String(company), db::quote(unit)));
    }
    // Gives the rows as company:code, sorted by both. With one row per company the result is
    // LOJA1's code, then LOJA2's, so one expected list serves many tables.
    QStringList codesOf(const QString& table, const QString& column = QStringLiteral("codigo"))
    {
        return rows(QStringLiteral("select concat(empresa,':',%2) from %1 order by empresa,%2").arg(table, column));
    }
};

TEST_F(ProductCascade, ANewCodeReachesTheCompanysDocumentsAndEveryKit)
{
    lines();
    exec(QStringLiteral("insert into vendedorcom (empresa,codigo,nome) values ('LOJA1','00007','JOSE'),('LOJA2','00007','JOSE')"));
    // The kit row names no company, so it follows the new code whichever company made the change;
    // the cotacao row below does the same.
    exec(QStringLiteral("insert into kit (kitcodigo,codigoproduto) values ('K1','00007')"));
    // The recipes are the company's own; the production history names the
    // product as the item made and as the raw material used.
    exec(QStringLiteral("insert into kitprima (empresa,codigo,codigoproduto) values ('LOJA1','00007','X'),('LOJA1','K2','00007'),"
                        "('LOJA2','00007','X'),('LOJA2','K2','00007')"));
    ensure(QStringLiteral("matphst"));
    exec(QStringLiteral("delete from matphst"));
    // LOJA1 has the code once as the item made and once as the raw material, and LOJA2 has it in
    // both columns, so a cascade that missed the company condition would show in either.
    exec(QStringLiteral("insert into matphst (empresa,numero,codigo,codigorelacao) values ('LOJA1','1','00007','P1'),"
                        "('LOJA1','2','M1','00007'),('LOJA2','1','00007','00007')"));
    exec(QStringLiteral("insert into cotacao (codigo,fornecedor) values ('00007','ACME')"));
    // The serials a sale gave out, the pre-sale lines and the counter notes'
    // lines waiting for the till.
    for (const char* table : {"serievn", "pvdet", "ittrans"})
        exec(QStringLiteral("insert into %1 (empresa,numero,codigo) values ('LOJA1','1','00007'),('LOJA2','1','00007')")
                 .arg(QLatin1String(table)));
    // The order is fixed: open the product, start the edit, type the new code, save. The save then
    // works from the difference between the old code and the typed one.
    openOn(QStringLiteral("LOJA1"), QStringLiteral("00007"));
    alter();
    EXPECT_TRUE(type(QStringLiteral("CODIGO"), QStringLiteral("00070")));
    EXPECT_TRUE(save()) << qPrintable(messages().join(u'\n'));

    // LOJA1 moves to 00070 and LOJA2 keeps 00007, the outcome for the tables below that have a
    // company column and one row per company.
    const QStringList followed{QStringLiteral("LOJA1:00070"), QStringLiteral("LOJA2:00007")};
    for (const char* table : {"vendadet", "osdet", "dethst", "osdethst", "vendedorcom", "serievn", "pvdet", "ittrans"})
        EXPECT_EQ(codesOf(QLatin1String(table)), followed) << table;
    EXPECT_EQ(codesOf(QStringLiteral("estoque")), followed);
    EXPECT_EQ(value(QStringLiteral("select codigoproduto from kit")), QStringLiteral("00070"));
    // Whichever column holds the code changes in LOJA1's recipes: 00007/X becomes 00070/X and
    // K2/00007 becomes K2/00070, while X and K2 stay.
    EXPECT_EQ(rows(QStringLiteral("select concat(empresa,':',codigo,'/',codigoproduto) from kitprima order by empresa,codigo")),
              (QStringList{QStringLiteral("LOJA1:00070/X"), QStringLiteral("LOJA1:K2/00070"), QStringLiteral("LOJA2:00007/X"),
                           QStringLiteral("LOJA2:K2/00007")}));
    EXPECT_EQ(rows(QStringLiteral("select concat(empresa,':',codigo,'/',codigorelacao) from matphst order by empresa,numero")),
              (QStringList{QStringLiteral("LOJA1:00070/P1"), QStringLiteral("LOJA1:M1/00070"),
                           QStringLiteral("LOJA2:00007/00007")}));
    EXPECT_EQ(value(QStringLiteral("select codigo from cotacao")), QStringLiteral("00070"));
    // A code change takes 14 steps here against the 8 of a unit change further down, so a table
    // added to the cascade means changing these numbers.
    ASSERT_EQ(module->lastProgress().size(), 14);
    EXPECT_EQ(module->lastProgress().first(), QStringLiteral("[ 1 / 14 ] Alterando Código das Vendas. Aguarde um Instante !!!"));
    // The old code is held while the edit is pending and cleared by a good save. After a failed
    // save it must stay set, as the rollback test checks.
    EXPECT_TRUE(module->state.CodigoAnterior.isEmpty());
}

TEST_F(ProductCascade, ANewDescriptionChangesOnlyTheDetailThatWasTheOldOne)
{
    lines();
    // This line's detail differs from its description, so the new description must leave the
    // detail alone.
    exec(QStringLiteral("insert into vendadet (empresa,codigo,descricao,detalhada) values "
                        "('LOJA1','00007','PARAFUSO','PARAFUSO ESPECIAL')"));
    openOn(QStringLiteral("LOJA1"), QStringLiteral("00007"));
    alter();
    // The code and the description in one edit: the description follows the
    // rows the new code reached.
    EXPECT_TRUE(type(QStringLiteral("CODIGO"), QStringLiteral("00070")));
    EXPECT_TRUE(type(QStringLiteral("DESCRICAO"), QStringLiteral("PARAFUSO 3MM")));
    EXPECT_TRUE(save()) << qPrintable(messages().join(u'\n'));
    // The first line's detail equalled the old PARAFUSO and is now PARAFUSO 3MM; the second keeps
    // PARAFUSO ESPECIAL though its description changed. recno keeps the lines of a company in the
    // order they were inserted.
    EXPECT_EQ(rows(QStringLiteral("select concat(empresa,'|',codigo,'|',descricao,'|',detalhada) from vendadet order by empresa,recno")),
              (QStringList{QStringLiteral("LOJA1|00070|PARAFUSO 3MM|PARAFUSO 3MM"),
                           QStringLiteral("LOJA1|00070|PARAFUSO 3MM|PARAFUSO ESPECIAL"),
                           QStringLiteral("LOJA2|00007|PARAFUSO|PARAFUSO")}));
    EXPECT_EQ(value(QStringLiteral("select descricao from osdethst where empresa='LOJA1'")), QStringLiteral("PARAFUSO 3MM"));
}

TEST_F(ProductCascade, ANewUnitChangesOnlyTheLinesInTheOldUnit)
{
    lines();
    // A line in another unit than the product's old UN must keep its own.
    exec(QStringLiteral("insert into vendadet (empresa,codigo,descricao,unidade) values ('LOJA1','00007','PARAFUSO','PC')"));
    openOn(QStringLiteral("LOJA1"), QStringLiteral("00007"));
    alter();
    // Typed in lower case, the unit is stored as CX.
    EXPECT_TRUE(type(QStringLiteral("UNIDADE"), QStringLiteral("cx")));
    EXPECT_TRUE(save()) << qPrintable(messages().join(u'\n'));
    EXPECT_EQ(rows(QStringLiteral("select concat(empresa,':',unidade) from vendadet order by empresa,unidade")),
              (QStringList{QStringLiteral("LOJA1:CX"), QStringLiteral("LOJA1:PC"), QStringLiteral("LOJA2:UN")}));
    EXPECT_EQ(module->lastProgress().last(), QStringLiteral("[ 8 / 8 ] Alterando Ajuste de Estoque. Aguarde um Instante !!!"));
}

// A table this installation lacks is passed by; one it has is cascaded.
TEST_F(ProductCascade, OptionalTablesAreCascadedWhereTheyExist)
{
    // seriecp is left missing, while validade is dropped and made anew, so the test has one table
    // of each sort whatever was there before.
    exec(QStringLiteral("drop table if exists seriecp"));
    exec(QStringLiteral("drop table if exists validade"));
    ensure(QStringLiteral("validade"));
    exec(QStringLiteral("delete from validade"));
    exec(QStringLiteral("insert into validade (empresa,codigo) values ('LOJA1','00007')"));
    openOn(QStringLiteral("LOJA1"), QStringLiteral("00007"));
    alter();
    EXPECT_TRUE(type(QStringLiteral("CODIGO"), QStringLiteral("00070")));
    EXPECT_TRUE(save()) << qPrintable(messages().join(u'\n'));
    EXPECT_EQ(value(QStringLiteral("select codigo from validade")), QStringLiteral("00070"));
    // The missing table must be passed by without trying it, so none of the statements run may
    // name it.
    for (const QString& s : module->lastStatements())
        EXPECT_FALSE(s.contains(QStringLiteral("seriecp"))) << qPrintable(s);
}

// A failing statement leaves nothing of the save: neither the row nor the
// tables already cascaded; the product stays in its edit.
TEST_F(ProductCascade, AFailureRollsEverythingBackAndKeepsTheEdit)
{
    lines();
    // The kit table refuses the new code.
    exec(QStringLiteral("insert into kit (kitcodigo,codigoproduto) values ('K1','00007')"));
    // The trigger makes an update of kit fail in the middle of the cascade, when there are already
    // changes to roll back.
    exec(QStringLiteral("create trigger kitrefuses before update on kit for each row "
                        "signal sqlstate '45000' set message_text='no'"));
    openOn(QStringLiteral("LOJA1"), QStringLiteral("00007"));
    alter();
    EXPECT_TRUE(type(QStringLiteral("CODIGO"), QStringLiteral("00070")));
    EXPECT_TRUE(type(QStringLiteral("DESCRICAO"), QStringLiteral("PARAFUSO 3MM")));
    // Counts the audit rows of this change. The number is taken before the save, so rows already
    // in the log do not matter, and the later checks compare with it.
    const QString changeLog = QStringLiteral("select count(*) from ") + hub().auditLog().auditTableName()
                              + QStringLiteral(" where operacao='Alteração Arquivo' and detalhe like '%PARAFUSO 3MM%'");
    const QString logged = value(changeLog);
    // The result is kept and the trigger dropped before anything is checked, so the second save
    // can go through and no later test meets the trigger.
    const bool saved = save();
    exec(QStringLiteral("drop trigger kitrefuses"));
    EXPECT_FALSE(saved);
    EXPECT_EQ(lastMessage(), QStringLiteral("ANA, não foi possível gravar o Produto [00070], nada foi alterado, tente novamente !!!"));
    EXPECT_EQ(codesOf(QStringLiteral("estoque")), (QStringList{QStringLiteral("LOJA1:00007"), QStringLiteral("LOJA2:00007")}));
    EXPECT_EQ(codesOf(QStringLiteral("vendadet")), (QStringList{QStringLiteral("LOJA1:00007"), QStringLiteral("LOJA2:00007")}));
    EXPECT_EQ(value(QStringLiteral("select descricao from estoque where empresa='LOJA1'")), QStringLiteral("PARAFUSO"));
    // The edit stays open with the typed values, and the old code is still known, which the retry
    // needs to find the rows that are under 00007 again.
    EXPECT_EQ(module->Estoque.state(), db::DatasetState::Edit);
    EXPECT_EQ(module->state.CodigoAnterior, QStringLiteral("00007"));
    // The failure itself is logged and outlives the rollback: one row under Estoque that mentions
    // kit.
    EXPECT_EQ(value(QStringLiteral("select count(*) from ") + hub().auditLog().auditTableName()
                    + QStringLiteral(" where operacao='Estoque' and detalhe like '%kit%'")),
              QStringLiteral("1"));
    // Nothing was changed, and the log says nothing was.
    EXPECT_EQ(value(changeLog), logged);
    // Once the table takes it, the same edit saves, and is logged.
    EXPECT_TRUE(save()) << qPrintable(messages().join(u'\n'));
    EXPECT_EQ(value(changeLog).toInt(), logged.toInt() + 1);
    EXPECT_EQ(value(QStringLiteral("select codigoproduto from kit")), QStringLiteral("00070"));
}

// Adds two visible companies and the options that carry group, supplier and subgroup across. The
// cost is not among those options: it goes across after a question asked by the save.
class ProductPropagation : public ProductCascade {
protected:
    void SetUp() override
    {
        ProductCascade::SetUp();
        hub().prices().EmpresaVisivel = {QStringLiteral("LOJA1"), QStringLiteral("LOJA2")};
        dm().FiltroEmpresaVisivel = data::TGenericoDb::CompanyFilter(hub().prices().EmpresaVisivel);
        hub().ListaConfigRede = {QStringLiteral("estoquesincronizargrupo"), QStringLiteral("estoquesincronizarfornecedor"),
                                 QStringLiteral("estoquesincronizarsubgrupo")};
        // The module is made again last, so that it starts with these settings.
        makeModule();
    }
};

TEST_F(ProductPropagation, AGroupReachesEveryCompanyAndACostAfterTheQuestion)
{
    openOn(QStringLiteral("LOJA1"), QStringLiteral("00007"));
    alter();
    // The apostrophes check that the values are escaped when written to the other company.
    EXPECT_TRUE(type(QStringLiteral("GRUPO"), QStringLiteral("CASA D'ÁGUA")));
    EXPECT_TRUE(type(QStringLiteral("FORNECEDOR"), QStringLiteral("D'OESTE")));
    EXPECT_TRUE(type(QStringLiteral("PRECOCUSTO"), QStringLiteral("4")));
    // Emptied after the typing, so that messages() holds just what the save asks.
    ui::MessageBoxScript::clear();
    answer(QStringLiteral("SIM"));
    EXPECT_TRUE(save()) << qPrintable(messages().join(u'\n'));
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Deseja Alterar o Preço de Custo em Todas as Empresas do Grupo ??")});
    EXPECT_EQ(rows(QStringLiteral("select empresa,grupo,fornecedor,precocusto from estoque order by empresa")),
              (QStringList{QStringLiteral("LOJA1|CASA D'ÁGUA|D'OESTE|4"), QStringLiteral("LOJA2|CASA D'ÁGUA|D'OESTE|4")}));

    // Answered "NAO", the other company keeps its price.
    alter();
    // Answers are queued ahead of their questions: this one is used up while the cost is typed,
    // the next by the save. Leaving one out would shift the rest.
    answer(QStringLiteral("NAO"));  // the margin
    EXPECT_TRUE(type(QStringLiteral("PRECOCUSTO"), QStringLiteral("6")));
    answer(QStringLiteral("NAO"));  // the other company
    EXPECT_TRUE(save());
    EXPECT_EQ(rows(QStringLiteral("select empresa,precocusto from estoque order by empresa")),
              (QStringList{QStringLiteral("LOJA1|6"), QStringLiteral("LOJA2|4")}));
}

// A cost nobody typed is no change: an empty cost stands for zero, and
// the save's own rule that fills a zero cost from the purchase price
// must not offer a zero to the other companies.
TEST_F(ProductPropagation, AnUntouchedCostIsNeitherAskedNorWrittenOverTheOtherCompanies)
{
    exec(QStringLiteral("update estoque set precocusto=5 where empresa='LOJA2'"));
    // LOJA1's cost starts as null, zero and 3 in turn, while just the weight is edited. LOJA2's 5
    // must stand in each round; the emptied weight makes the typed 2 a real change.
    for (const char* stored : {"NULL", "0", "3"}) {
        SCOPED_TRACE(stored);
        exec(QStringLiteral("update estoque set precocusto=%1,precocompra=NULL,peso=NULL where empresa='LOJA1'")
                 .arg(QLatin1String(stored)));
        openOn(QStringLiteral("LOJA1"), QStringLiteral("00007"));
        alter();
        EXPECT_TRUE(type(QStringLiteral("PESO"), QStringLiteral("2")));
        ui::MessageBoxScript::clear();
        // A yes is ready although no question is expected: if one came, it would be accepted and
        // the 5 overwritten, so the checks below would show it.
        answer(QStringLiteral("SIM"));
        EXPECT_TRUE(save()) << qPrintable(messages().join(u'\n'));
        EXPECT_TRUE(messages().isEmpty()) << qPrintable(messages().join(u'\n'));
        // Drops the unused answer, which would otherwise wait for the next round.
        ui::MessageBoxScript::clear();
        EXPECT_EQ(value(QStringLiteral("select peso+0 from estoque where empresa='LOJA1'")), QStringLiteral("2"));
        EXPECT_EQ(value(QStringLiteral("select precocusto+0 from estoque where empresa='LOJA2'")), QStringLiteral("5"));
    }
    // A cost typed over an empty one is a change, and is offered.
    exec(QStringLiteral("update estoque set precocusto=NULL where empresa='LOJA1'"));
    openOn(QStringLiteral("LOJA1"), QStringLiteral("00007"));
    alter();
    answer(QStringLiteral("NAO"));  // the margin
    EXPECT_TRUE(type(QStringLiteral("PRECOCUSTO"), QStringLiteral("4")));
    ui::MessageBoxScript::clear();
    answer(QStringLiteral("SIM"));
    EXPECT_TRUE(save()) << qPrintable(messages().join(u'\n'));
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Deseja Alterar o Preço de Custo em Todas as Empresas do Grupo ??")});
    EXPECT_EQ(rows(QStringLiteral("select empresa,precocusto+0 from estoque order by empresa")),
              (QStringList{QStringLiteral("LOJA1|4"), QStringLiteral("LOJA2|4")}));
}

TEST_F(ProductPropagation, OneVisibleCompanyIsNeverAsked)
{
    // With one visible company there is no other to ask about, so no answer is queued. The group
    // stays in LOJA1 too, though its option is on: LOJA2 shows both values empty.
    hub().prices().EmpresaVisivel = {QStringLiteral("LOJA1")};
    openOn(QStringLiteral("LOJA1"), QStringLiteral("00007"));
    alter();
    EXPECT_TRUE(type(QStringLiteral("GRUPO"), QStringLiteral("FERRAGENS")));
    EXPECT_TRUE(type(QStringLiteral("PRECOCUSTO"), QStringLiteral("4")));
    ui::MessageBoxScript::clear();
    EXPECT_TRUE(save());
    EXPECT_TRUE(messages().isEmpty()) << qPrintable(messages().join(u'\n'));
    EXPECT_EQ(rows(QStringLiteral("select empresa,grupo,precocusto from estoque order by empresa")),
              (QStringList{QStringLiteral("LOJA1|FERRAGENS|4"), QStringLiteral("LOJA2||")}));
}

} // namespace product_test
