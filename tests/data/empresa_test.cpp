// The company table and the companies a user may see: the table's structure,
// the four published results for the cases of `visiemp`, and names that
// hold a quote.
#include "fixtures.h"
#include "schema_check.h"
#include "data/genericodb.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/hub/prices.h"
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// The reference column list of `empresa`, in order.
const char* const kEmpresa =
    "Descricao varchar(15); Recno int; NumeroVenda int; NumeroCompra int; NumeroCompraConsignada int; "
    "NumeroOrcamento int; NumeroOrdemServico int; NumeroEntradaInterna int; NumeroSaidaInterna int; NumeroPedido int; "
    "NumeroDevCliente int; NumeroDevFornecedor int; NumeroPedidoFornecedor int; NumeroNotaFiscal int; "
    "Fantasia varchar(60); Cidade varchar(40); CNPJ varchar(30); CGA varchar(30); InscricaoEstadual varchar(30); "
    "RazaoSocial varchar(60); SiglaEstado varchar(2); FaxEstado varchar(20); CodigoConvenio varchar(1); "
    "CodigoNatureza varchar(1); CodigoArquivo varchar(1); Endereco varchar(100); Numero varchar(5); "
    "Complemento varchar(22); Bairro varchar(15); Cep varchar(10); Contato varchar(28); Telefone varchar(20); "
    "Serial varchar(20); NumeroSequencial varchar(3); Logomarca longblob; InscricaoMunicipal varchar(20); "
    "EmpresaNomeCompleto varchar(50); VendaMensagem varchar(90); VendaDados varchar(90)";

// Fixture that shares one TestHub across the suite, so the tables are built once, while SetUp
// empties the ones the tests fill. The tests insert rows through the helpers, run EmpresaAcesso,
// then compare the lists in memory, the filter text and the scratch table.
class Companies : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        hub = new TestHub(QStringLiteral("emp"));
        // The doubled backslash is a C++ escape: the builder receives tmp\empresav, the scratch
        // table that scratchRows reads back.
        for (const char* table : {"empresa", "visiemp", "tmp\\empresav", "lg"})
            hub->dataModule()->runBuilder(QLatin1String(table), false);
    }
    static void TearDownTestSuite()
    {
        delete hub;
        hub = nullptr;
    }
    void SetUp() override
    {
        // Rows go but the structure stays, so each test starts from empty tables without a
        // rebuild.
        ASSERT_TRUE(h().sql().ExecNetworkSql(QStringLiteral("delete from empresa")));
        ASSERT_TRUE(h().sql().ExecNetworkSql(QStringLiteral("delete from visiemp")));
        // The audit table is emptied too, so a later count of zero speaks only for statements run
        // since this point.
        ASSERT_TRUE(h().sql().ExecNetworkSql(QStringLiteral("delete from ") + h().auditLog().auditTableName()));
    }
    // The first star follows the pointer to the TestHub; the second is TestHub's own operator,
    // which yields the context.
    shell::HubContext& h() { return **hub; }
    data::TGenericoDb& dm() { return *hub->dataModule(); }

    // Fills only descricao. The name passes through db::quote, so D'AVILA can be inserted like any
    // other.
    void companies(const QStringList& names)
    {
        for (const QString& n : names)
            ASSERT_TRUE(h().sql().ExecNetworkSql(QStringLiteral("insert into empresa (descricao) values (") + db::quote(n) + QLatin1Char(')')));
    }
    // Rows go in one at a time in list order, because the expected visible list follows that
    // order.
    void visible(const QString& nickname, const QStringList& names)
    {
        for (const QString& n : names)
            ASSERT_TRUE(h().sql().ExecNetworkSql(QStringLiteral("insert into visiemp (descricao,apelido) values (") + db::quote(n)
                                           + QLatin1Char(',') + db::quote(nickname) + QLatin1Char(')')));
    }
    // A failed open returns the error text as the only row, so the comparison fails with the
    // reason in its output.
    QStringList scratchRows()
    {
        db::Query q(&h().Tmp);
        QStringList rows;
        if (!q.open(QStringLiteral("select descricao from empresav order by descricao")))
            return {q.lastErrorText()};
        for (q.first(); !q.eof(); q.next())
            rows << q.field(0).asString();
        return rows;
    }
    static TestHub* hub;
};
TestHub* Companies::hub = nullptr;

TEST_F(Companies, TableHasTheReferenceColumnsAndNoDefaultRow)
{
    const QStringList reference = referenceColumns(QLatin1String(kEmpresa));
    // Checks the parsed reference list itself, so that a slip in the text above can't shorten both
    // sides unnoticed.
    EXPECT_EQ(reference.size(), 39);
    EXPECT_EQ(serverColumns(hub->folder().base(), QStringLiteral("empresa")), reference);
    EXPECT_EQ(rowCount(hub->folder().base(), QStringLiteral("empresa")), 0);
    // A second build adds nothing and changes nothing.
    dm().runBuilder(QStringLiteral("empresa"), false);
    EXPECT_EQ(serverColumns(hub->folder().base(), QStringLiteral("empresa")), reference);
    EXPECT_EQ(rowCount(hub->folder().base(), QStringLiteral("empresa")), 0);
}

TEST_F(Companies, VisibleCompaniesFollowTheUsersRows)
{
    struct Case {
        const char* title;
        QStringList group;       // rows of empresa (inserted unsorted)
        QStringList rows;        // the user's visiemp rows, in order
        QStringList visible;     // EmpresaVisivel
        // Expected FiltroEmpresaVisivel: one Empresa='...' term per visible entry, joined with or;
        // empty when no company is visible.
        QString filter;
    };
    const std::vector<Case> cases = {
        {"no row: every company, by name", {"LOJA3", "LOJA1", "LOJA2"}, {}, {"LOJA1", "LOJA2", "LOJA3"},
         "(Empresa='LOJA1' or Empresa='LOJA2' or Empresa='LOJA3')"},
        {"two rows: just those, in their order", {"LOJA3", "LOJA1", "LOJA2"}, {"LOJA2", "LOJA1"}, {"LOJA2", "LOJA1"},
         "(Empresa='LOJA2' or Empresa='LOJA1')"},
        {"a company no longer in the table stays visible", {"LOJA1"}, {"FECHADA"}, {"FECHADA"}, "(Empresa='FECHADA')"},
        {"one company", {"A"}, {}, {"A"}, "(Empresa='A')"},
        {"nothing at all", {}, {}, {}, ""},
        {"a quote in a name is escaped", {"D'AVILA"}, {}, {"D'AVILA"}, "(Empresa='D\\'AVILA')"},
        {"a name listed twice counts twice", {"LOJA1", "LOJA2"}, {"LOJA1", "LOJA1"}, {"LOJA1", "LOJA1"},
         "(Empresa='LOJA1' or Empresa='LOJA1')"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // The framework runs SetUp once per test, not per case. Without this call, LOJA3 from the
        // first case would still be in the group of the third.
        SetUp();
        companies(c.group);
        visible(QStringLiteral("ANA"), c.rows);
        // Another user's row: LOJA9 must never appear for ANA, and her cases without rows must
        // still count as having none although visiemp isn't empty.
        visible(QStringLiteral("OUTRO"), {QStringLiteral("LOJA9")});
        h().setSetting(QStringLiteral("ApelidoUsuario"), QStringLiteral("ANA"));
        // A stale entry that EmpresaAcesso must replace, not extend; the case with nothing at all
        // expects an empty list here.
        h().prices().EmpresaVisivel = {QStringLiteral("VELHA")};
        dm().EmpresaAcesso();

        // EmpresaGrupo is expected by name whatever the insertion order: LOJA3, LOJA1, LOJA2 comes
        // back as LOJA1, LOJA2, LOJA3.
        QStringList sortedGroup = c.group;
        sortedGroup.sort();
        EXPECT_EQ(dm().EmpresaGrupo, sortedGroup);
        EXPECT_EQ(h().prices().EmpresaVisivel, c.visible);
        // scratchRows sorts by name, so order is not compared here, but repeats are: LOJA1 listed
        // twice must give two rows.
        QStringList sortedVisible = c.visible;
        sortedVisible.sort();
        EXPECT_EQ(scratchRows(), sortedVisible);
        EXPECT_EQ(dm().FiltroEmpresaVisivel, c.filter);
    }
}

TEST_F(Companies, ANicknameWithAQuoteSelectsOnlyItsOwnRows)
{
    companies({QStringLiteral("LOJA1"), QStringLiteral("LOJA2")});
    visible(QStringLiteral("D'AVILA"), {QStringLiteral("LOJA2")});
    visible(QStringLiteral("ANA"), {QStringLiteral("LOJA1")});
    h().setSetting(QStringLiteral("ApelidoUsuario"), QStringLiteral("D'AVILA"));
    dm().EmpresaAcesso();
    EXPECT_EQ(h().prices().EmpresaVisivel, QStringList{QStringLiteral("LOJA2")});
    // Placed between quotes unescaped, this value would end the string after X and add a condition
    // that matches every filled nickname. Escaped, it is just a nickname without rows.
    h().setSetting(QStringLiteral("ApelidoUsuario"), QStringLiteral("X' or apelido<>'"));
    dm().EmpresaAcesso();
    // No row of his own: every company, and no statement failed.
    EXPECT_EQ(h().prices().EmpresaVisivel, QStringList({QStringLiteral("LOJA1"), QStringLiteral("LOJA2")}));
    EXPECT_EQ(rowCount(hub->folder().base(), h().auditLog().auditTableName()), 0);
}

} // namespace
