// The save rules, field rules, defaults and change log of the lookup data
// module, on a seeded database.
#include "lookup_fixture.h"
#include "statementlog.h"

using namespace lookup_test;

namespace {

// Runs a whole save through the module, from append to post, so that a test can be written as
// typed values and the message expected.
class SaveRules : public LookupTest {
protected:
    // Appends a row with the values, typed as the user would, and saves it;
    // the message shown, empty when the row was saved.
    QString saveNew(const QString& dataset, const std::vector<std::pair<QString, QString>>& values)
    {
        // Without this, lastMessage could return the text of an earlier save.
        ui::MessageBoxScript::clear();
        db::Query& q = open(dataset);
        // The append is inside too, as it can be refused like the post. The values are typed in
        // the order of the vector, so a rule that looks at another field sees those typed before
        // it.
        const bool ok = runs([&] {
            q.append();
            for (const auto& [field, text] : values)
                module->setFieldText(q, field, text);
            module->post(q);
        });
        // A refused post leaves the new row open, which would stand in the way of the next case.
        // When the append itself was refused the dataset is still in Browse and there is nothing
        // to cancel.
        if (!ok && q.state() != db::DatasetState::Browse)
            q.cancel();
        // A saved row gives an empty string even when a message was shown on the way; such a
        // message is still there for lastMessage.
        return ok ? QString() : lastMessage();
    }
};

// Covers the upper-casing of the name, the code without its leading zero, and the two uniqueness
// checks, by name and by code. Each check must leave out the row being saved.
TEST_F(SaveRules, CidadeNormalisesItsCodeAndRefusesAnotherCityOfTheSameName)
{
    fresh({QStringLiteral("cidade")});
    exec(QStringLiteral("insert into cidade (cidade, cidadecodigo) values ('ARACAJU', '10')"));
    EXPECT_EQ(saveNew(QStringLiteral("Cidade"), {{QStringLiteral("cidade"), QStringLiteral("itabaiana")},
                                                 {QStringLiteral("cidadecodigo"), QStringLiteral("0123")}}),
              QString());
    // The name is looked up in capitals though typed in small letters, and 0123 has become 123.
    EXPECT_EQ(value(QStringLiteral("select cidadecodigo from cidade where cidade='ITABAIANA'")), QStringLiteral("123"));
    // Typed with small letters, the name is put in capitals and so meets the ARACAJU already
    // stored.
    EXPECT_EQ(saveNew(QStringLiteral("Cidade"), {{QStringLiteral("cidade"), QStringLiteral("Aracaju")}}),
              QStringLiteral("JOAO, já existe uma cidade com esse nome, verifique !!!"));
    // The name is free here, so only the code 10, held by ARACAJU, can refuse the row.
    EXPECT_EQ(saveNew(QStringLiteral("Cidade"), {{QStringLiteral("cidade"), QStringLiteral("LAGARTO")},
                                                 {QStringLiteral("cidadecodigo"), QStringLiteral("10")}}),
              QStringLiteral("JOAO, já existe uma cidade com esse código, verifique !!!"));
    // The grid is sent to the field at fault. The name has no " (selected)" after it, so the field
    // also took the focus.
    EXPECT_EQ(screen.focused.last(), QStringLiteral("cidadecodigo"));

    // Saving a city again, its name unchanged, passes.
    db::Query& q = open(QStringLiteral("Cidade"));
    // edit works on the current row, so the dataset is first moved to the one meant.
    ASSERT_TRUE(q.locate(QStringLiteral("cidade"), {QStringLiteral("ARACAJU")}));
    EXPECT_TRUE(runs([&] {
        q.edit();
        // The code goes from 10 to 11 while the name stays, so the name check finds this very row
        // and must not take it for another city.
        module->setFieldText(q, QStringLiteral("cidadecodigo"), QStringLiteral("11"));
        module->post(q);
    }));
    EXPECT_EQ(value(QStringLiteral("select cidadecodigo from cidade where cidade='ARACAJU'")), QStringLiteral("11"));
}

// When the read behind a check fails, the module can't tell whether the name is free or the group
// in use. It must then stop with a message naming the table, instead of treating the failure as
// "nothing found".
TEST_F(SaveRules, ACheckWhoseTableTheServerRefusesStopsTheSaveOrDeletionNamingIt)
{
    fresh({QStringLiteral("cidade"), QStringLiteral("mesas"), QStringLiteral("vendedor"), QStringLiteral("grupo"),
           QStringLiteral("estoque")});
    exec(QStringLiteral("insert into cidade (cidade) values ('ARACAJU')"));
    exec(QStringLiteral("insert into mesas (mesa) values ('007')"));
    exec(QStringLiteral("insert into grupo (descricao) values ('BEBIDAS')"));
    exec(QStringLiteral("insert into estoque (codigo, grupo) values ('1', 'BEBIDAS')"));
    // Each case pairs the statement to be refused with the action that sends it.
    const struct {
        const char* check;  // the start of the check's statement
        const char* table;
        const char* column;  // the column the refused read misses
        // Kept as a function because the action may only run once the failing read is in place.
        std::function<QString()> run;
    } cases[] = {
        // Uniqueness checks: a name or number that could not be looked for
        // is not taken as free.
        {"select 1 from cidade where cidade=", "cidade", "cidade",
         [&] { return saveNew(QStringLiteral("Cidade"), {{QStringLiteral("cidade"), QStringLiteral("Aracaju")}}); }},
        {"select 1 from mesas where mesa=", "mesas", "mesa",
         [&] { return saveNew(QStringLiteral("Mesas"), {{QStringLiteral("MESA"), QStringLiteral("7")}}); }},
        // A delete guard: a group whose products could not be looked at stays.
        {"select recno from estoque where grupo=", "estoque", "grupo", [&] {
             // A deletion doesn't go through saveNew, so this clears the messages itself and gives
             // its result in the same form: empty when it went through, else the message.
             ui::MessageBoxScript::clear();
             db::Query& q = open(QStringLiteral("Grupo"));
             // remove takes the current row, so the group with a product in it is found first.
             EXPECT_TRUE(q.locate(QStringLiteral("DESCRICAO"), {QStringLiteral("BEBIDAS")}));
             return runs([&] { q.remove(); }) ? QString() : lastMessage();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.check);
        QString message;
        int refused = 0;
        {
            // Reads fail only while this object lives. The inner block ends it before the tables
            // are read again, and the count is copied out before then.
            const testing_support::FailingRead failing(h().ZivaraRede, QString::fromUtf8(c.check), QString::fromUtf8(c.table),
                                                       QString::fromUtf8(c.column));
            message = c.run();
            refused = failing.reached;
        }
        // Proves that the check's own statement was sent and refused; otherwise the message could
        // come from some other read.
        EXPECT_GT(refused, 0);
        // Only the start and the end of the message are fixed; what stands between them is left
        // open.
        EXPECT_TRUE(message.startsWith(QStringLiteral("JOAO, não foi possível ler a tabela (") + QString::fromUtf8(c.table)
                                       + QStringLiteral(") do servidor")))
            << qPrintable(message);
        EXPECT_TRUE(message.endsWith(QStringLiteral(", nada foi alterado !!!"))) << qPrintable(message);
    }
    // Nothing was written (the tables' repairs may add the rows a new table
    // starts with, never the row refused).
    EXPECT_EQ(value(QStringLiteral("select count(*) from cidade where upper(cidade)='ARACAJU'")), QStringLiteral("0"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from mesas")), QStringLiteral("1"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from grupo")), QStringLiteral("1"));
}

// The number is brought to three digits before it is compared and stored, so 7 and 007 are the
// same table. The waiter has to be in vendedor, which is left empty here.
TEST_F(SaveRules, MesasWritesTheNumberWithThreeDigitsOncePerCompany)
{
    fresh({QStringLiteral("mesas"), QStringLiteral("vendedor")});
    EXPECT_EQ(saveNew(QStringLiteral("Mesas"), {{QStringLiteral("MESA"), QStringLiteral("7")}}), QString());
    EXPECT_EQ(value(QStringLiteral("select mesa from mesas")), QStringLiteral("007"));
    // No situacao was typed, so L is the module's own start value.
    EXPECT_EQ(value(QStringLiteral("select situacao from mesas")), QStringLiteral("L"));
    // The second 7 turns into 007 as well and meets the row just saved.
    EXPECT_EQ(saveNew(QStringLiteral("Mesas"), {{QStringLiteral("MESA"), QStringLiteral("7")}}),
              QStringLiteral("JOAO, Número de Mesa já existe, Verifique !!!"));
    // The number 8 is free, so the refusal comes from the waiter alone; the message shows him in
    // capitals, as the field holds him.
    EXPECT_EQ(saveNew(QStringLiteral("Mesas"), {{QStringLiteral("MESA"), QStringLiteral("8")},
                                                {QStringLiteral("GARCOMPADRAO"), QStringLiteral("pedro")}}),
              QStringLiteral("JOAO, nome do Garçom [PEDRO] não Cadastrado na Tabela de Vendedor !!!"));
    // Only the first save wrote a row.
    EXPECT_EQ(value(QStringLiteral("select count(*) from mesas")), QStringLiteral("1"));
}

// Goes through reserved names, the S or N flag and the list of card networks, each with a case
// that is refused and one that passes.
TEST_F(SaveRules, FormaPagAcceptsOnlyItsOwnWordsFlagsAndCardNetworks)
{
    fresh({QStringLiteral("formapag"), QStringLiteral("conta")});
    // Messages are compared in full, letter by letter, so they stand here exactly as the module
    // shows them.
    const QString reserved = QStringLiteral("JOAO, esta forma de pagamento é uma palavra resenvada do ruzavir não pode ser utilizada !!!");
    const QString flags = QStringLiteral("JOAO, Esse Campo deve ser Preenchido com (S)Sim ou (N)Não !!! para definir quais os "
                                         "preços que podem ser Praticados com a Forma de Pagamento Correspondente !!!");
    // An empty avista or rede means the field isn't typed at all, and an empty expected means the
    // row is saved.
    struct Case {
        QString descricao, avista, rede, expected;
    } cases[] = {
        {QStringLiteral("VALE"), {}, {}, reserved},
        {QStringLiteral("REPIQUE"), {}, {}, reserved},
        {QStringLiteral("VALE REFEIÇÃO"), {}, {}, {}},
        {QStringLiteral("CHEQUE"), QStringLiteral("X"), {}, flags},
        {QStringLiteral("CHEQUE"), {}, {}, {}},
        {QStringLiteral("CARTAO"), QStringLiteral("S"), QStringLiteral("ELO"),
         QStringLiteral("JOAO, A rede do Cartão só pode ser AMEX, REDECARD, VISANET, TECBAN, BANESE, HIPERCARD OU BRANCO !!!")},
        {QStringLiteral("VISA"), QStringLiteral("N"), QStringLiteral("VISANET"), {}},
    };
    for (const Case& c : cases) {
        std::vector<std::pair<QString, QString>> values{{QStringLiteral("descricao"), c.descricao}};
        // Leaving the field alone is not the same as typing an empty text, which would run the
        // field's own rule.
        if (!c.avista.isEmpty())
            values.push_back({QStringLiteral("avista"), c.avista});
        if (!c.rede.isEmpty())
            values.push_back({QStringLiteral("tefredecartao"), c.rede});
        EXPECT_EQ(saveNew(QStringLiteral("FormaPag"), values), c.expected) << qPrintable(c.descricao);
    }
    // VALE REFEIÇÃO, CHEQUE without a flag and VISA were saved. The first shows that a reserved
    // word counts only as the whole name, as VALE alone is refused.
    EXPECT_EQ(value(QStringLiteral("select count(*) from formapag")), QStringLiteral("3"));
}

// One table of cases for datasets with short rules. The cases share the same tables and run in
// order, so a row saved by one is there for those after it.
TEST_F(SaveRules, TableOfRowsAndTheirMessages)
{
    // banco is emptied and never filled, so a bank name typed into an account can't be found.
    fresh({QStringLiteral("categoria"), QStringLiteral("unidade"), QStringLiteral("envelope"), QStringLiteral("obscoz"),
           QStringLiteral("conta"), QStringLiteral("banco"), QStringLiteral("extra1"), QStringLiteral("kit"),
           QStringLiteral("estoque")});
    // UN is the unit that a new unit may relate to; PC, used by the refused case, does not exist.
    exec(QStringLiteral("insert into unidade (descricao) values ('UN')"));
    // The number 10 is taken, so a new envelope 10 is a duplicate, while 11 gets as far as the
    // check of its usado flag.
    exec(QStringLiteral("insert into envelope (numero, usado) values (10, 'N')"));
    exec(QStringLiteral("insert into obscoz (codigo, descricao) values ('1', 'SEM SAL')"));
    exec(QStringLiteral("insert into extra1 (descricao) values ('NACIONAL')"));
    // A kit must name an existing product, such as 500, and its own code must not be a product's
    // supplier code, such as F500.
    exec(QStringLiteral("insert into estoque (codigo, codigofornecedor) values ('500', 'F500')"));
    using Row = std::vector<std::pair<QString, QString>>;
    // A refused case leaves no row behind: CX is first refused for its relation PC and then saved
    // with UN.
    struct Case {
        QString dataset;
        Row row;
        QString expected;
    } cases[] = {
        {QStringLiteral("Categoria"), {{QStringLiteral("categoria"), QStringLiteral("LANCAMENTO")}, {QStringLiteral("diasemana"), QStringLiteral("sábado")}}, {}},
        {QStringLiteral("Categoria"), {{QStringLiteral("categoria"), QStringLiteral("LANCAMENTO")}, {QStringLiteral("diasemana"), QStringLiteral("SABADO")}},
         QStringLiteral("JOAO, o dia da Semana tem que ser [Segunda ou Terça ou Quarta ou TODOS..] Verifique !!!")},
        {QStringLiteral("Unidade"), {{QStringLiteral("DESCRICAO"), QStringLiteral("CX")}, {QStringLiteral("UNIDADE"), QStringLiteral("PC")}},
         QStringLiteral("JOAO, a Unidade Relacionada não existe !!!")},
        {QStringLiteral("Unidade"), {{QStringLiteral("DESCRICAO"), QStringLiteral("CX")}, {QStringLiteral("UNIDADE"), QStringLiteral("UN")}}, {}},
        {QStringLiteral("Envelope"), {{QStringLiteral("numero"), QStringLiteral("10")}, {QStringLiteral("usado"), QStringLiteral("N")}},
         QStringLiteral("JOAO, este número já existe não é possível duplicar !!!")},
        {QStringLiteral("Envelope"), {{QStringLiteral("numero"), QStringLiteral("11")}, {QStringLiteral("usado"), QStringLiteral("X")}},
         QStringLiteral("JOAO, o campo usado só pode ser prenchido com [S ou N] !!!")},
        {QStringLiteral("ObsCoz"), {{QStringLiteral("codigo"), QStringLiteral("1")}, {QStringLiteral("descricao"), QStringLiteral("SEM GELO")}},
         QStringLiteral("JOAO, já existe uma observação com esse código, verifique !!!")},
        {QStringLiteral("ObsCoz"), {{QStringLiteral("codigo"), QStringLiteral("2")}}, QStringLiteral("JOAO, a descrição não pode ficar em branco.")},
        {QStringLiteral("Extra1"), {{QStringLiteral("DESCRICAO"), QStringLiteral("NACIONAL")}}, QStringLiteral("JOAO, Esta Descrição já existe !!!")},
        {QStringLiteral("Conta"), {{QStringLiteral("CLIENTECONTA"), QStringLiteral("CAIXA")}, {QStringLiteral("NOMEBANCO"), QStringLiteral("ITAU")}},
         QStringLiteral("JOAO, Nome do Banco não Cadastrado, Verifique na Tabela de Bancos.")},
        {QStringLiteral("Kit"), {{QStringLiteral("KITCODIGO"), QStringLiteral("F500")}, {QStringLiteral("CODIGOPRODUTO"), QStringLiteral("500")}},
         QStringLiteral("JOAO, já existe um produto com esse Código de Fabrica impossível aceitar.")},
        {QStringLiteral("Kit"), {{QStringLiteral("KITCODIGO"), QStringLiteral("K1")}, {QStringLiteral("CODIGOPRODUTO"), QStringLiteral("501")}},
         QStringLiteral("JOAO, não existe produto com esse Código interno impossível aceitar.")},
        {QStringLiteral("Kit"), {{QStringLiteral("KITCODIGO"), QStringLiteral("K1")}, {QStringLiteral("CODIGOPRODUTO"), QStringLiteral("500")},
                                 {QStringLiteral("tipopreco"), QStringLiteral("9")}},
         QStringLiteral("JOAO, Tipo de Preço invalido, verifique !!!")},
    };
    // Several cases share a dataset, so the last value typed is added to tell them apart when one
    // fails.
    for (const Case& c : cases)
        EXPECT_EQ(saveNew(c.dataset, c.row), c.expected) << qPrintable(c.dataset + QLatin1Char(' ') + c.row.back().second);
    // No relacao was typed for CX, yet the saved row holds 1.
    EXPECT_EQ(value(QStringLiteral("select relacao from unidade where descricao='CX'")), QStringLiteral("1"));

    // An account of an unknown type is saved after the informative message.
    exec(QStringLiteral("delete from conta"));
    EXPECT_EQ(saveNew(QStringLiteral("Conta"), {{QStringLiteral("CLIENTECONTA"), QStringLiteral("CAIXA")}, {QStringLiteral("TIPO"), QStringLiteral("X")}}),
              QString());
    // saveNew returned an empty string because the row was saved; the message shown on the way is
    // still the last one.
    EXPECT_EQ(lastMessage(), QStringLiteral("JOAO, use Tipo (C) para Conta Corrente ,(I) para Investimentos, (S) Sigilosa !!!"));
    // The caption marks it as information, where the cases above were refusals.
    EXPECT_EQ(ui::MessageBoxScript::shown().back().caption, QStringLiteral("Informátivo"));
    // The unknown type is stored as typed and not replaced.
    EXPECT_EQ(value(QStringLiteral("select tipo from conta")), QStringLiteral("X"));
}

// Rules whose answer lies outside the row typed: whose serial it is, what type a product has,
// whether a pair is already there, and the types of two other datasets.
TEST_F(SaveRules, RulesThatReadOtherTablesAndDatasets)
{
    fresh({QStringLiteral("intervencao"), QStringLiteral("cliente"), QStringLiteral("veiculos"), QStringLiteral("correio"),
           QStringLiteral("kitprima"), QStringLiteral("estoque"), QStringLiteral("prisec"), QStringLiteral("ccustop"),
           QStringLiteral("ccustos")});
    // Both customers exist, so the interventions of ZE are refused for the serial and not for the
    // customer.
    exec(QStringLiteral("insert into cliente (fantasia) values ('ZE'), ('ANA')"));
    // BE0101 belongs to ANA: typed for ZE it is refused with both names in the message, typed for
    // ANA it is saved.
    exec(QStringLiteral("insert into veiculos (placa, cliente) values ('BE0101', 'ANA')"));
    // The product types decide the KitPrima cases. 200 is a raw material and can't be the product
    // being made, 300 is a finished product and can't be a component, while 200 and 400, a
    // service, may both go into 100.
    exec(QStringLiteral("insert into estoque (empresa, codigo, tipoproduto, descricao) values "
                        "('', '100', 'Produto', 'BOLO'), ('', '200', 'Matéria Prima', 'FARINHA'), ('', '300', 'Produto', 'FORMA'), "
                        "('', '400', 'Serviço', 'MONTAGEM')"));
    // The types R and D are what makes the pair at the end of the test conflict.
    exec(QStringLiteral("insert into ccustop (descricao, tipox) values ('VENDAS', 'R')"));
    exec(QStringLiteral("insert into ccustos (descricao, tipox) values ('ALUGUEL', 'D')"));
    using Row = std::vector<std::pair<QString, QString>>;
    struct Case {
        QString dataset;
        Row row;
        QString expected;
    } cases[] = {
        {QStringLiteral("Intervencao"), {{QStringLiteral("cliente"), QStringLiteral("ZE")}, {QStringLiteral("placa"), QStringLiteral("XX9")}},
         QStringLiteral("JOAO, Serial não Cadastrado na Tabela de Seriais de Impressora. Verifique !!!")},
        {QStringLiteral("Intervencao"), {{QStringLiteral("cliente"), QStringLiteral("ZE")}, {QStringLiteral("placa"), QStringLiteral("BE0101")}},
         QStringLiteral("JOAO, Serial Cadastrado para [ANA] diferente de [ZE] Verifique !!!")},
        {QStringLiteral("Intervencao"), {{QStringLiteral("cliente"), QStringLiteral("ANA")}, {QStringLiteral("placa"), QStringLiteral("BE0101")}}, {}},
        {QStringLiteral("Correio"),
         {{QStringLiteral("fantasia"), QStringLiteral("ZE")}, {QStringLiteral("objeto"), QStringLiteral("CAIXA")},
          {QStringLiteral("meio"), QStringLiteral("SEDEX")}, {QStringLiteral("documento"), QStringLiteral("1")},
          {QStringLiteral("datahoraconfirmacao"), QStringLiteral("01/02/2026 10:00")}},
         QStringLiteral("JOAO, Data da confirmação preenchida sem Quem Confirmou !!!")},
        {QStringLiteral("KitPrima"), {{QStringLiteral("CODIGOPRODUTO"), QStringLiteral("200")}},
         QStringLiteral("JOAO, o código escolhido  é de uma Matéria Prima, Verifique !!!")},
        {QStringLiteral("KitPrima"), {{QStringLiteral("CODIGOPRODUTO"), QStringLiteral("100")}, {QStringLiteral("CODIGO"), QStringLiteral("300")}},
         QStringLiteral("JOAO, o código escolhido não é de uma Matéria Prima / Serviço , Verifique !!!")},
        {QStringLiteral("KitPrima"), {{QStringLiteral("CODIGOPRODUTO"), QStringLiteral("100")}, {QStringLiteral("CODIGO"), QStringLiteral("200")}}, {}},
        // A service may make up a product as a raw material does.
        {QStringLiteral("KitPrima"), {{QStringLiteral("CODIGOPRODUTO"), QStringLiteral("100")}, {QStringLiteral("CODIGO"), QStringLiteral("400")}}, {}},
        {QStringLiteral("KitPrima"), {{QStringLiteral("CODIGOPRODUTO"), QStringLiteral("100")}, {QStringLiteral("CODIGO"), QStringLiteral("200")}},
         QStringLiteral("JOAO, já está cadastrado, Verifique !!!")},
    };
    // The order counts: the pair 100 and 200 is saved once and refused when it comes again at the
    // end.
    for (const Case& c : cases)
        EXPECT_EQ(saveNew(c.dataset, c.row), c.expected) << qPrintable(c.dataset + QLatin1Char(' ') + c.row.back().second);

    // A pair of a revenue centre and an expense account, as the two
    // datasets stand, is refused.
    open(QStringLiteral("Ccustop"));
    // The rule reads the types from the module's two open datasets. Each has one row, so VENDAS
    // stands with R and ALUGUEL with D when the pair is saved.
    open(QStringLiteral("CcustoS"));
    EXPECT_EQ(saveNew(QStringLiteral("PriSec"), {{QStringLiteral("PRINCIPAL"), QStringLiteral("VENDAS")},
                                                 {QStringLiteral("SECUNDARIO"), QStringLiteral("ALUGUEL")}}),
              QStringLiteral("JOAO, Centro de Resultado Tipo (Receita) e Centro de Resultado Tipo (Despesa), Resolva este Conflito !!!"));
}

// A uniqueness check that found the row being edited would make the row impossible to save again.
// Each round first saves the existing row with its own name, then tries the same name on a new
// row.
TEST_F(SaveRules, RowsCanBeSavedAgainUnderTheirOwnUniqueName)
{
    fresh({QStringLiteral("tipocli"), QStringLiteral("titulo01")});
    exec(QStringLiteral("insert into tipocli (tipo) values ('BOM')"));
    exec(QStringLiteral("insert into titulo01 (descricao) values ('AZUL')"));
    for (const auto& [dataset, field, text] : {std::tuple{QStringLiteral("TipoCli"), QStringLiteral("TIPO"), QStringLiteral("BOM")},
                                               std::tuple{QStringLiteral("Titulo01"), QStringLiteral("DESCRICAO"), QStringLiteral("AZUL")}}) {
        // The table holds a single row, so the freshly opened dataset already stands on it.
        db::Query& q = open(dataset);
        EXPECT_TRUE(runs([&] {
            q.edit();
            // The text already stored is typed again, so the check has a match in the table,
            // namely this row.
            module->setFieldText(q, field, text);
            module->post(q);
        })) << qPrintable(dataset + QLatin1Char(' ') + lastMessage());
        // On a new row the same text has to be refused; which message comes is not compared here.
        EXPECT_EQ(saveNew(dataset, {{field, text}}).isEmpty(), false) << qPrintable(dataset);
    }
    // Belongs to the last round, Titulo01. This text does not start with the user's name.
    EXPECT_EQ(lastMessage(), QStringLiteral("já existe esse tipo de Cadastrado !!!"));
}

// These rules act while a field is being typed, before any post. Some refuse and keep the old
// value, others change the text, and an impossible date is reported and the field emptied.
TEST_F(SaveRules, TypedTextRulesRefuseOrNormaliseWhatIsStored)
{
    fresh({QStringLiteral("formapag"), QStringLiteral("dolar"), QStringLiteral("grupo")});
    exec(QStringLiteral("insert into formapag (descricao) values ('DINHEIRO')"));
    db::Query& grupo = open(QStringLiteral("Grupo"));
    grupo.append();
    // The apostrophe is refused and not taken out, so nothing of the text reaches the field.
    EXPECT_FALSE(runs([&] { module->setFieldText(grupo, QStringLiteral("DESCRICAO"), QStringLiteral("D'AGUA")); }));
    EXPECT_EQ(lastMessage(), QStringLiteral("JOAO, não é permitido utilização de Apóstrofo !!!"));
    EXPECT_TRUE(grupo.fieldByName(QStringLiteral("DESCRICAO")).asString().isEmpty());
    // The refusal ends only the typing; the new row stays open and can be corrected.
    EXPECT_EQ(grupo.state(), db::DatasetState::Insert);
    // The blanks at both ends and the backslash (a single one, escaped in the source) are dropped,
    // and the accented letters are put in capitals like the others.
    module->setFieldText(grupo, QStringLiteral("DESCRICAO"), QStringLiteral("  bebidas\\ çá "));
    EXPECT_EQ(grupo.fieldByName(QStringLiteral("DESCRICAO")).asString(), QStringLiteral("BEBIDAS ÇÁ"));
    grupo.cancel();

    db::Query& forma = open(QStringLiteral("FormaPag"));
    forma.edit();
    // An empty description is refused as soon as it is typed, and DINHEIRO stays in the field.
    EXPECT_FALSE(runs([&] { module->setFieldText(forma, QStringLiteral("descricao"), QString()); }));
    EXPECT_EQ(lastMessage(), QStringLiteral("Descrição não Pode Ficar em Branco !!!"));
    EXPECT_EQ(forma.fieldByName(QStringLiteral("descricao")).asString(), QStringLiteral("DINHEIRO"));
    forma.cancel();

    db::Query& dolar = open(QStringLiteral("Dolar"));
    dolar.append();
    // Dates are typed day first, so this is 15 February 2006.
    module->setFieldText(dolar, QStringLiteral("DATA"), QStringLiteral("15/02/2006"));
    EXPECT_EQ(dolar.fieldByName(QStringLiteral("DATA")).asDate(), QDate(2006, 2, 15));
    // Not wrapped in runs, as an impossible date doesn't abort: the message is shown and the call
    // returns. The valid date typed before is lost and the field is null.
    module->setFieldText(dolar, QStringLiteral("DATA"), QStringLiteral("31/02/2006"));
    EXPECT_TRUE(lastMessage().startsWith(QStringLiteral("Data Invalida na coluna ")) && lastMessage().contains(QStringLiteral("o dia 31/02/2006 não existe")))
        << qPrintable(lastMessage());
    EXPECT_TRUE(dolar.fieldByName(QStringLiteral("DATA")).isNull());
    // An input mask left unfilled, with only its slashes, counts as no date.
    module->setFieldText(dolar, QStringLiteral("DATA"), QStringLiteral("  /  /    "));
    EXPECT_TRUE(dolar.fieldByName(QStringLiteral("DATA")).isNull());
    dolar.cancel();

    // A kit's value is read as an amount typed, pasted or imported; a text
    // that is none is refused and the value kept.
    fresh({QStringLiteral("kit")});
    db::Query& kit = open(QStringLiteral("Kit"));
    kit.append();
    // Taken once and read after each change: the object follows the field's current value.
    const db::Field valor = kit.fieldByName(QStringLiteral("VALOR"));
    // A comma is the decimal mark and makes the dot a thousands mark, so 1.250,00 is 1250. Without
    // a comma the dot is the decimal mark, so 12.50 is 12.5.
    for (const auto& [typed, stored] : {std::pair{"12.50", 12.5}, {"1.250,00", 1250.0}, {"30,5", 30.5}}) {
        module->setFieldText(kit, QStringLiteral("VALOR"), QString::fromUtf8(typed));
        EXPECT_DOUBLE_EQ(valor.asFloat(), stored) << typed;
    }
    EXPECT_FALSE(runs([&] { module->setFieldText(kit, QStringLiteral("VALOR"), QStringLiteral("abc")); }));
    EXPECT_TRUE(lastMessage().contains(QStringLiteral("JOAO VALOR está Incorreto"))) << qPrintable(lastMessage());
    // 30.5 is the last amount of the loop, untouched by the refused text.
    EXPECT_DOUBLE_EQ(valor.asFloat(), 30.5);
    // An empty text clears the amount to null and not to zero, unlike the description above, where
    // it is refused.
    module->setFieldText(kit, QStringLiteral("VALOR"), QString());
    EXPECT_TRUE(valor.isNull());
    kit.cancel();
}

// The message names the column by its label, Código, and not by the field name codigo.
TEST_F(SaveRules, RequiredColumnLeftEmptyIsRefusedNamingIt)
{
    fresh({QStringLiteral("natureza")});
    // Natureza has no save rule of its own: only the declared required column stops it.
    EXPECT_EQ(saveNew(QStringLiteral("Natureza"), {{QStringLiteral("descricao"), QStringLiteral("venda")}}),
              QStringLiteral("O campo 'Código' precisa ter um valor."));
    // The row was stopped before it was written.
    EXPECT_EQ(value(QStringLiteral("select count(*) from natureza")), QStringLiteral("0"));
    // The code alone is enough, so descricao is not a required column.
    EXPECT_EQ(saveNew(QStringLiteral("Natureza"), {{QStringLiteral("codigo"), QStringLiteral("5102")}}), QString());
}

// An edit leaves one log entry that holds every changed column; a new row leaves none.
TEST_F(SaveRules, EditsWriteOneChangeLineForEveryChangedColumnAndInsertsNone)
{
    fresh({QStringLiteral("banco")});
    // The log is not emptied by fresh and may hold entries of earlier tests, so the test measures
    // its growth and not its size.
    const int before = auditDetails(QStringLiteral("Alteração Arquivo")).size();
    EXPECT_EQ(saveNew(QStringLiteral("Banco"), {{QStringLiteral("CODIGO"), QStringLiteral("001")},
                                                {QStringLiteral("DESCRICAO"), QStringLiteral("BRASIL")}}),
              QString());
    // Saving the new bank added no entry of this kind.
    EXPECT_EQ(auditDetails(QStringLiteral("Alteração Arquivo")).size(), before);
    db::Query& q = open(QStringLiteral("Banco"));
    ASSERT_TRUE(runs([&] {
        q.edit();
        module->setFieldText(q, QStringLiteral("CODIGO"), QStringLiteral("002"));
        module->setFieldText(q, QStringLiteral("DESCRICAO"), QStringLiteral("BANCO DO BRASIL"));
        module->post(q);
    })) << qPrintable(lastMessage());
    const QStringList details = auditDetails(QStringLiteral("Alteração Arquivo"));
    // Two columns changed but one post was made, so the log grew by one entry.
    ASSERT_EQ(details.size(), before + 1);
    // Each changed column has its own "Campo [" part inside that entry.
    EXPECT_EQ(details.last().count(QStringLiteral("Campo [")), 2) << qPrintable(details.last());
    // The old value stands on the left and the new one on the right.
    EXPECT_TRUE(details.last().contains(QStringLiteral("(BRASIL) ==>  (BANCO DO BRASIL)"))) << qPrintable(details.last());

    // A table whose declared fields lack recno is logged by its recno all the same.
    fresh({QStringLiteral("titulo10")});
    exec(QStringLiteral("insert into titulo10 (descricao) values ('LISO')"));
    // The server numbers the row, so the value is read back to be looked for in the log text.
    const QString recno = value(QStringLiteral("select recno from titulo10"));
    db::Query& t = open(QStringLiteral("Titulo10"));
    ASSERT_TRUE(runs([&] {
        t.edit();
        module->setFieldText(t, QStringLiteral("DESCRICAO"), QStringLiteral("LISTRADO"));
        module->post(t);
    })) << qPrintable(lastMessage());
    EXPECT_TRUE(auditDetails(QStringLiteral("Alteração Arquivo")).last().contains(QStringLiteral("(Reg=") + recno + QLatin1Char(')')));
}

// The share a new row starts with is what is left of 100 for the account. While something is left,
// the account and the company are carried over from the row saved before; once it is used up, both
// start blank.
TEST_F(SaveRules, NewRowsStartWithTheirDefaultsAndCarriedValues)
{
    fresh({QStringLiteral("rateio"), QStringLiteral("ccustos"), QStringLiteral("ccustop")});
    exec(QStringLiteral("insert into ccustos (descricao, tipox) values ('ALUGUEL','A'), ('LUZ','A')"));
    exec(QStringLiteral("insert into ccustop (descricao, tipox) values ('LOJA','A')"));
    // The first 30 percent of ALUGUEL go straight into the table, past the module, and still count
    // in the sum.
    exec(QStringLiteral("insert into rateio (secundario, percentual, empresarateio) values ('ALUGUEL', 30, 'MATRIZ')"));
    // The companies the user may see, as the login leaves them.
    ASSERT_TRUE(h().Tmp.execute(QStringLiteral("create table if not exists empresav (Descricao varchar(60))")).ok);
    ASSERT_TRUE(h().Tmp.execute(QStringLiteral("delete from empresav")).ok);
    // Only MATRIZ is listed, so a row for FILIAL is refused below.
    ASSERT_TRUE(h().Tmp.execute(QStringLiteral("insert into empresav (Descricao) values ('MATRIZ')")).ok);
    EXPECT_EQ(saveNew(QStringLiteral("Rateio"), {{QStringLiteral("secundario"), QStringLiteral("ALUGUEL")},
                                                 {QStringLiteral("empresa"), QStringLiteral("FILIAL")}}),
              QStringLiteral("JOAO, Empresa não Cadastrado, Verifique !!!"));
    // Saves another 10 percent, and makes ALUGUEL and MATRIZ the values the next new row carries
    // on.
    EXPECT_EQ(saveNew(QStringLiteral("Rateio"), {{QStringLiteral("secundario"), QStringLiteral("ALUGUEL")},
                                                 {QStringLiteral("empresarateio"), QStringLiteral("MATRIZ")},
                                                 {QStringLiteral("empresa"), QStringLiteral("MATRIZ")},
                                                 {QStringLiteral("percentual"), QStringLiteral("10")},
                                                 {QStringLiteral("principalratiar"), QStringLiteral("LOJA")},
                                                 {QStringLiteral("secundarioratiar"), QStringLiteral("LUZ")}}),
              QString());
    // 40 % of ALUGUEL is apportioned: the next row takes the rest.
    db::Query& q = open(QStringLiteral("Rateio"));
    // Nothing is typed into this row: what is read next was filled in by the append itself.
    q.append();
    EXPECT_EQ(q.fieldByName(QStringLiteral("secundario")).asString(), QStringLiteral("ALUGUEL"));
    EXPECT_EQ(q.fieldByName(QStringLiteral("empresarateio")).asString(), QStringLiteral("MATRIZ"));
    // 100 - (30 + 10) = 60.
    EXPECT_DOUBLE_EQ(q.fieldByName(QStringLiteral("percentual")).asFloat(), 60);
    // The append also tells the screen to show the insert state in its first panel.
    EXPECT_EQ(screen.status[0], QStringLiteral("Inclusão"));
    q.cancel();
    // 90 + 10 = 100, so nothing of ALUGUEL is left to apportion. The dataset is not opened again
    // after this update, so the append has to work out the sum anew.
    exec(QStringLiteral("update rateio set percentual=90 where percentual=30"));
    q.append();
    EXPECT_EQ(q.fieldByName(QStringLiteral("secundario")).asString(), QString());
    EXPECT_EQ(q.fieldByName(QStringLiteral("empresarateio")).asString(), QString());
    // A fresh start: with no account carried over, the whole 100 percent is offered.
    EXPECT_DOUBLE_EQ(q.fieldByName(QStringLiteral("percentual")).asFloat(), 100);
    q.cancel();
}

// The module asks the screen at each operation whether it is offered. The flags are therefore
// turned off after the dataset is open and count at once.
TEST_F(SaveRules, ScreenButtonsAreThePermission)
{
    fresh({QStringLiteral("bairro")});
    exec(QStringLiteral("insert into bairro (bairro) values ('CENTRO')"));
    db::Query& q = open(QStringLiteral("Bairro"));
    screen.insert = false;
    EXPECT_FALSE(runs([&] { q.append(); }));
    EXPECT_EQ(q.state(), db::DatasetState::Browse);
    // An append that isn't offered stops silently, and the dataset stays in Browse.
    EXPECT_TRUE(messages().isEmpty());
    screen.alter = false;
    // A refused edit, unlike the other two, tells the user why and also asks the screen to cancel
    // its editing.
    EXPECT_FALSE(runs([&] { q.edit(); }));
    EXPECT_EQ(lastMessage(), QStringLiteral("JOAO Você não tem Direito a Alterar este arquivo, operação Abortarda !!!"));
    EXPECT_EQ(screen.cancels, 1);
    screen.remove = false;
    // Drops the message of the refused edit, so that the empty list below speaks of the deletion
    // alone.
    ui::MessageBoxScript::clear();
    EXPECT_FALSE(runs([&] { q.remove(); }));
    EXPECT_TRUE(messages().isEmpty());
    // The row is still in the table, so the deletion stopped before it reached the server.
    EXPECT_EQ(value(QStringLiteral("select count(*) from bairro")), QStringLiteral("1"));
}

} // namespace
