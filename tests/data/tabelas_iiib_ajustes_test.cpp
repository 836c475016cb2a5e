// Fix-ups of the dental and union tables, default rows that come back to an
// emptied table, and rows the user changed that later builds leave alone.
#include "fixtures.h"
#include "schema_check.h"
#include "data/genericodb.h"
#include <gtest/gtest.h>
#include <memory>

using namespace testing_support;

namespace {

// Runs registered table builders against one shared test database and changes rows by plain SQL
// between builds, to see what a later build repairs, restores or leaves alone. A typical test
// builds its tables, writes rows through run(), builds again and reads the result back through
// value() or rowCount(). The hub is created once for the suite, so its database and the rows a
// test leaves there outlive that test. The tests stay independent because no two of them use the
// same table in the same database.
class TabelasIIIbAjustes : public ::testing::Test {
protected:
    static void SetUpTestSuite() { hub_ = std::make_unique<TestHub>(QStringLiteral("t4a")); }
    static void TearDownTestSuite() { hub_.reset(); }

    static void build(const char* registryName)
    {
        const QString name = QLatin1String(registryName);
        // The flag is true for names under loc\, such as loc\configns, and false for the rest,
        // such as procede.
        hub_->dataModule()->runBuilder(name, name.startsWith(QLatin1String("loc\\")));
    }
    static QString base() { return hub_->folder().base(); }
    // Runs a statement on the test database (`db` stands for its name).
    static void run(const QString& sql)
    {
        // QString::replace() edits in place, so the const argument is copied first. Only the token
        // in backticks is replaced; a plain db elsewhere in the statement stays.
        QString text = sql;
        // ASSERT_TRUE returns from run() only: the test is marked as failed, but its next
        // statement still runs.
        ASSERT_TRUE(serverExec(text.replace(QStringLiteral("`db`"), QLatin1Char('`') + base() + QLatin1Char('`'))))
            << qPrintable(text);
    }
    static QString value(const QString& sql)
    {
        QString text = sql;
        return serverValue(text.replace(QStringLiteral("`db`"), QLatin1Char('`') + base() + QLatin1Char('`')));
    }

    static std::unique_ptr<TestHub> hub_;
};
std::unique_ptr<TestHub> TabelasIIIbAjustes::hub_;

TEST_F(TabelasIIIbAjustes, ProcedureWithoutPlanOrIndexFallsToThePrivatePlan)
{
    build("procede");
    // The new table already holds three default rows, so these get recno 4 to 6. They cover no
    // plan with a null index, a plan with an empty index, and both given; only the missing parts
    // may change.
    run(QStringLiteral("insert into `db`.procede (descricao, planosaude, indicerelacionado) values "
                       "('LIMPEZA', '', null), ('CANAL', 'UNIMAX', ''), ('PROTESE', 'UNIMAX', 'UNIMAX-US')"));
    build("procede");
    EXPECT_EQ(value(QStringLiteral("select group_concat(concat(descricao, ':', planosaude, ':', indicerelacionado) "
                                   "order by recno separator '|') from `db`.procede where recno > 3")),
              QStringLiteral("LIMPEZA:PARTICULAR:PARTICULAR|CANAL:UNIMAX:PARTICULAR|PROTESE:UNIMAX:UNIMAX-US"));
    // A table with rows gets no default rows.
    EXPECT_EQ(rowCount(base(), QStringLiteral("procede")), 6);

    // Emptied by the user: the defaults come back at the next build.
    run(QStringLiteral("delete from `db`.procede"));
    build("procede");
    EXPECT_EQ(value(QStringLiteral("select group_concat(descricao order by recno) from `db`.procede")),
              QStringLiteral("IMPLANTE STANDARD,IMPLANTE OSSEOTITE,COROA CERAMICA"));
}

TEST_F(TabelasIIIbAjustes, NullSequenceOfATreatmentItemBecomesEmptyTheHistoryIsNotTouched)
{
    build("radiogdt");
    build("radiogdthst");
    run(QStringLiteral("insert into `db`.radiogdt (numero, sequencia) values ('OD-1', null), ('OD-2', '3')"));
    run(QStringLiteral("insert into `db`.radiogdthst (numero, sequencia) values ('OD-0', null)"));
    build("radiogdt");
    build("radiogdthst");
    // concat() is null as soon as one part is null, and group_concat() drops such rows. With
    // ifnull() a sequence left null would show as [null], distinct from the wanted [].
    EXPECT_EQ(value(QStringLiteral("select group_concat(concat(numero, '=[', ifnull(sequencia, 'null'), ']') order by "
                                   "numero) from `db`.radiogdt")),
              QStringLiteral("OD-1=[],OD-2=[3]"));
    EXPECT_EQ(rowCount(base(), QStringLiteral("radiogdthst"), QStringLiteral("where sequencia is null")), 1);
}

TEST_F(TabelasIIIbAjustes, HomologationTakesTheWorkersCurrentJobTitle)
{
    // Without the worker register the fix-up waits for it: the table is
    // built and no failed statement is logged.
    run(QStringLiteral("drop table if exists `db`.trabalhador"));
    build("sindicatohomologacao");
    EXPECT_TRUE(tableExists(base(), QStringLiteral("sindicatohomologacao")));
    // A fix-up that ran without the worker register would leave its failed statement in the audit
    // table, so zero matching rows shows that it was held back.
    EXPECT_EQ(rowCount(base(), (*hub_)->auditTableName(),
                       QStringLiteral("where operacao = 'Executa Sql Rede' and detalhe like '%sindicatohomologacao%'")),
              0);

    run(QStringLiteral("create table `db`.trabalhador (recno int auto_increment primary key, nome varchar(60), "
                       "funcao varchar(20))"));
    run(QStringLiteral("insert into `db`.trabalhador (nome, funcao) values ('JOAO DA SILVA', 'PEDREIRO')"));
    // Three cases: a title that differs from the register, a missing title, and a worker the
    // register does not know. The first two take PEDREIRO; the third keeps PINTORA because there
    // is nothing to copy from.
    run(QStringLiteral("insert into `db`.sindicatohomologacao (trabalhador, funcao) values ('JOAO DA SILVA', "
                       "'SERVENTE'), ('JOAO DA SILVA', null), ('ANA SOUZA', 'PINTORA')"));
    build("sindicatohomologacao");
    EXPECT_EQ(value(QStringLiteral("select group_concat(concat(trabalhador, ':', ifnull(funcao, 'null')) order by recno) "
                                   "from `db`.sindicatohomologacao")),
              QStringLiteral("JOAO DA SILVA:PEDREIRO,JOAO DA SILVA:PEDREIRO,ANA SOUZA:PINTORA"));

    run(QStringLiteral("update `db`.trabalhador set funcao = 'MESTRE DE OBRAS'"));
    build("sindicatohomologacao");
    EXPECT_EQ(rowCount(base(), QStringLiteral("sindicatohomologacao"), QStringLiteral("where funcao = 'MESTRE DE OBRAS'")), 2);
    EXPECT_EQ(rowCount(base(), QStringLiteral("sindicatohomologacao"), QStringLiteral("where funcao = 'PINTORA'")), 1);
}

TEST_F(TabelasIIIbAjustes, LayoutsTheUserMovedKeepTheirPlaces)
{
    build("loc\\configns");
    build("loc\\configcarne");
    run(QStringLiteral("update `db`.configns set NumLeft = 500, CDEWidth = 300, IrrfNomeLeft = 12"));
    run(QStringLiteral("update `db`.configcarne set cli3Left = 14, Val4Width = 90"));
    build("loc\\configns");
    build("loc\\configcarne");
    // The count of 1 in front shows that the build did not add a second default row next to the
    // changed one.
    EXPECT_EQ(value(QStringLiteral("select concat_ws(' ', count(*), NumLeft, CDEWidth, IrrfNomeLeft) from `db`.configns")),
              QStringLiteral("1 500 300 12"));
    EXPECT_EQ(value(QStringLiteral("select concat_ws(' ', count(*), cli3Left, Val4Width) from `db`.configcarne")),
              QStringLiteral("1 14 90"));

    // An emptied layout gets its default row back.
    run(QStringLiteral("delete from `db`.configcarne"));
    // 202 and 133 below are the same defaults for cli3Left and Val4Width that
    // BookletLayoutDefaults expects of a new table.
    build("loc\\configcarne");
    EXPECT_EQ(value(QStringLiteral("select concat_ws(' ', count(*), cli3Left, Val4Width) from `db`.configcarne")),
              QStringLiteral("1 202 133"));
}

TEST_F(TabelasIIIbAjustes, EmptiedGlassCatalogueComesBackAndTheScratchTableOfTheSameNameIsLeftAlone)
{
    // The counter's cutting lines: another table named vidro, in the scratch
    // database.
    ASSERT_TRUE(serverExec(QStringLiteral("create database if not exists `%1tmp`").arg(base())));
    ASSERT_TRUE(serverExec(QStringLiteral("create table `%1tmp`.vidro (recno int auto_increment primary key, "
                                          "linha varchar(40))")
                               .arg(base())));
    ASSERT_TRUE(serverExec(QStringLiteral("insert into `%1tmp`.vidro (linha) values ('CORTE 1')").arg(base())));

    build("carro");
    build("vidro");
    run(QStringLiteral("delete from `db`.carro"));
    // The catalogue stores the model padded to ten characters. The comparison with the short
    // 'KADETT' relies on the server ignoring trailing blanks; otherwise the KADETT rows would be
    // deleted too.
    run(QStringLiteral("delete from `db`.vidro where carro <> 'KADETT'"));
    build("carro");
    build("vidro");
    EXPECT_EQ(rowCount(base(), QStringLiteral("carro")), 73);
    EXPECT_EQ(rowCount(base(), QStringLiteral("vidro")), 7);  // not empty: nothing added

    // The build of vidro must reach only the base database. Had it touched the scratch table,
    // catalogue columns such as altura would show up here.
    EXPECT_EQ(serverColumns(base() + QStringLiteral("tmp"), QStringLiteral("vidro")),
              (QStringList{QStringLiteral("recno int(11)"), QStringLiteral("linha varchar(40)")}));
    EXPECT_EQ(rowCount(base() + QStringLiteral("tmp"), QStringLiteral("vidro")), 1);
}

TEST_F(TabelasIIIbAjustes, ADeliveredMessageMovesToTheHistory)
{
    build("conversa");
    build("conversahst");
    // DataHoraRecebido is not given, so it travels as null. The copy below names no target
    // columns: it works by position, with a leading null that lets the history number its own
    // recno, and therefore needs both tables to keep the same column order.
    run(QStringLiteral("insert into `db`.conversa (usuarioorigem, usuariodestino, DataHoraEnviado, assunto) values "
                       "('ANA', 'BETO', '2024-05-02 10:00:00', 'Reunião às 15h')"));
    // The messenger's own statements.
    ASSERT_TRUE((*hub_)->ExecNetworkSql(
        QStringLiteral("insert into conversahst select null,usuarioorigem,usuariodestino,DataHoraEnviado,"
                       "DataHoraRecebido,assunto from conversa where usuariodestino='BETO'")));
    // Deleting comes second, and ASSERT_TRUE on the copy ends the test before this point if the
    // message did not reach the history.
    ASSERT_TRUE((*hub_)->ExecNetworkSql(QStringLiteral("delete from conversa where usuariodestino='BETO'")));
    EXPECT_EQ(rowCount(base(), QStringLiteral("conversa")), 0);
    EXPECT_EQ(value(QStringLiteral("select concat_ws('|', usuarioorigem, usuariodestino, DataHoraEnviado, assunto) "
                                   "from `db`.conversahst")),
              QStringLiteral("ANA|BETO|2024-05-02 10:00:00|Reunião às 15h"));
}

} // namespace
