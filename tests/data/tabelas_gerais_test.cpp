// The general lookup tables: default rows and the values in use added to them.
#include "hubtest.h"
#include "schema_check.h"
#include "tabledefs/reference_table.h"
#include "platform/db/sqltext.h"
#include "platform/db/query.h"
#include "shell/hub/context.h"
#include "shell/hub/schemaengine.h"
#include <QDate>
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// Checks the default rows of the lookup tables and how a rebuild adds values already used in the
// registers. The hub is created once, but the lookup tables are rebuilt before each test, so no
// test sees rows another one added. Two tests then create a small register table, fill it, and
// rebuild the lookup table twice: the first build must add the missing values, the second must add
// none.
class TabelasGerais : public HubTest {
protected:
    static void SetUpTestSuite()
    {
        createHub(QStringLiteral("tger"));
    }
    // The tables as a first build makes them, without the registers whose
    // values in use a test adds to them.
    void SetUp() override
    {
        // With these two tables gone the defaults come out alone. It also means the `create table
        // if not exists` in the tests starts from an empty table.
        for (const char* source : {"cliente", "vendedor"})
            serverExec(QStringLiteral("drop table if exists `%1`.%2").arg(base(), QLatin1String(source)));
        rebuildTables(testHub(), tabelasGeraisTables());
    }
    // `field` is pasted in as SQL, so it may be an expression such as a concat. Sorting by `recno`
    // gives the rows in the order they were inserted, and the expected lists rely on that.
    QStringList column(const QString& table, const QString& field)
    {
        return serverRows(QStringLiteral("select %1 x from `%2`.%3 order by recno").arg(field, base(), table));
    }
};

// The lists are compared in order and in full, so an extra or a moved default row fails too. In
// `natureza` the cut counts characters, not bytes: the 40th character of the first description is
// the space after "À", so that trailing space belongs to the expected text.
TEST_F(TabelasGerais, DefaultRows)
{
    EXPECT_EQ(column("logradouro", "logradouro"), (QStringList{"Rua", "Trav", "Av"}));
    EXPECT_EQ(column("tipocli", "tipo"),
              (QStringList{"ATRASA", "BOM", "DEVEDOR", "INTERNET", "OFICIAL", "OTIMO", "POTENCIAL", "REGULAR", "RUIM"}));
    EXPECT_EQ(column("pais", "pais"), (QStringList{"BRASIL", QStringLiteral("JAPÃO"), "ANGOLA"}));
    EXPECT_EQ(column("civil", "descricao"), (QStringList{"CASADO", "SOLTEIRO", "DESQUITADO", "VIUVO", "OUTROS"}));
    EXPECT_EQ(column("funcao", "descricao"), (QStringList{"COMPRADOR", "VENDEDOR", "REVENDEDOR", QStringLiteral("MÃO DE OBRA"),
                                                           QStringLiteral("FUNCIONÁRIO"), QStringLiteral("GARÇOM")}));
    EXPECT_EQ(column("convenio", "concat_ws('|', PlanoSaude, Tipo, TabelaProcedimento, IndiceRelacionado, RegraFaturamento)"),
              QStringList{"PARTICULAR|CLINICA|PARTICULAR|PARTICULAR|PAGAR REALIZADO"});
    EXPECT_EQ(column("tiposer", "descricao"),
              (QStringList{"GARANTIA", "CONTRATO", QStringLiteral("REVISÃO"), QStringLiteral("MANUTENÇÃO")}));
    // The first three descriptions are longer than the column: their first 40 characters stay.
    EXPECT_EQ(column("natureza", "concat(codigo, '=', descricao)"),
              (QStringList{QStringLiteral("1.121=COMPRA PARA COMERCIALIZAÇÃO, EM VENDA À "),
                           QStringLiteral("2.126=COMPRA PARA UTILIZAÇÃO NA PRESTAÇÃO DE S"),
                           QStringLiteral("3.202=DEVOLUÇÃO DE VENDA DE MERCADORIA ADQUIRI"),
                           QStringLiteral("5.120=VENDA DE MERCADORIA ADQUIRIDA")}));
    // These two tables are created without any default row.
    EXPECT_EQ(rowCount(base(), QStringLiteral("tabocor")), 0);
    EXPECT_EQ(rowCount(base(), QStringLiteral("titulo01")), 0);
}

TEST_F(TabelasGerais, CustomerTypesInUseAreAddedOnce)
{
    // Only the column the builder reads.
    ASSERT_TRUE(serverExec(QStringLiteral("create table if not exists `%1`.cliente (recno int auto_increment primary key, tipocli varchar(10))")
                               .arg(base())));
    // NOVO appears twice and must be added once; the blank, empty and null types are left out, and
    // BOM is already a default.
    ASSERT_TRUE(serverExec(QStringLiteral("insert into `%1`.cliente (tipocli) values ('NOVO'), ('NOVO'), (' '), (''), (null), ('BOM'), "
                                          "('ATACADO')").arg(base())));
    hub().schema().RebuildTable(QStringLiteral("tipocli"), false);
    // The new values follow the nine defaults in alphabetical order: ATACADO comes before NOVO
    // although it was inserted after it.
    const QStringList added = {"ATRASA", "BOM", "DEVEDOR", "INTERNET", "OFICIAL", "OTIMO", "POTENCIAL", "REGULAR", "RUIM", "ATACADO", "NOVO"};
    EXPECT_EQ(column("tipocli", "tipo"), added);
    hub().schema().RebuildTable(QStringLiteral("tipocli"), false);
    EXPECT_EQ(column("tipocli", "tipo"), added);
}

TEST_F(TabelasGerais, SalespeoplesFunctionsAreAddedOnce)
{
    ASSERT_TRUE(serverExec(QStringLiteral("create table if not exists `%1`.vendedor (recno int auto_increment primary key, tipo varchar(20))")
                               .arg(base())));
    // The doubled quote is SQL escaping for O'BRIEN. This value makes sure that a quote inside a
    // register value survives being copied into `funcao`.
    ASSERT_TRUE(serverExec(QStringLiteral("insert into `%1`.vendedor (tipo) values ('MOTORISTA'), ('MOTORISTA'), (''), (null), "
                                          "('VENDEDOR'), ('O''BRIEN')").arg(base())));
    hub().schema().RebuildTable(QStringLiteral("funcao"), false);
    const QStringList expected = {"COMPRADOR", "VENDEDOR", "REVENDEDOR", QStringLiteral("MÃO DE OBRA"), QStringLiteral("FUNCIONÁRIO"),
                                  QStringLiteral("GARÇOM"), "MOTORISTA", "O'BRIEN"};
    EXPECT_EQ(column("funcao", "descricao"), expected);
    // The added functions now count as present, so the same register must not add them again.
    hub().schema().RebuildTable(QStringLiteral("funcao"), false);
    EXPECT_EQ(column("funcao", "descricao"), expected);
}

} // namespace
