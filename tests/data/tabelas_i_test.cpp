// The tables of documents, finance, registers, counters and general lookups:
// their columns as documented, their default rows and their fix-ups.
#include "fixtures.h"
#include "schema_check.h"
#include "data/genericodb.h"
#include "platform/db/sqltext.h"
#include "shell/hub/dazivid.h"
#include <QDate>
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// One table as its documentation gives it: the registry name that builds
// it, whether it lives in the scratch database, the column count stated in
// the text, the column list as written there, and the names of its indexes
// (besides the row key), lower case, sorted.
struct Documented {
    // The key handed to RebuildTable. Its prefix also steers buildAll: a name that starts with
    // "loc\" or "tmp\" is built with a sender, any other name without one. The key need not match
    // the table name, as "PV" builds pv and "tmp\saldo" builds saldo.
    const char* registry;
    // Chooses the database in which the checks look for the table, not how it is built. The "loc\"
    // entries have false here although buildAll gives them a sender, because their tables are
    // expected in the main database.
    bool scratch;
    // The bare table name on the server, without the registry prefix. Two entries may share one,
    // as tributo and loc\tributo do; both are then checked against the same table.
    const char* table;
    // The number of columns after ranges such as `P1` .. `P10` are spread out, so that range
    // counts as ten. It is written by hand on purpose: a column forgotten in the list then shows
    // up as a mismatch with the count.
    int count;
    // Entries are separated by "; " and stand in table order. This is a QString and not a plain
    // literal like the other text members because the list for dentista is put together at run
    // time by withDentistSchedule.
    QString columns;
    // Compared as one string with what the server reports, so the names need a comma without a
    // space between them and must be in sorted order. An empty string states that the table has no
    // index besides the row key.
    const char* indexes;
};

// The scratch database carries the hub's base name with "tmp" added, so a base of "abc" would give
// "abctmp". Tests that look at a scratch table themselves have to follow the same rule.
QString databaseOf(const TestHub& hub, bool scratch)
{
    return hub.folder().base() + (scratch ? QStringLiteral("tmp") : QString());
}

QString indexNames(const QString& database, const QString& table) { return serverIndexNames(database, table); }

// Checks the tables as they stand and builds nothing, so buildAll must have run on the same list
// before. The checks are of the EXPECT kind, which lets the loop go on after a failure and report
// all differing tables in one run.
void expectAsDocumented(const TestHub& hub, const std::vector<Documented>& tables)
{
    for (const Documented& d : tables) {
        // The checks below do not name the table in their own messages. The trace adds it to any
        // failure inside this turn of the loop and is gone when the turn ends.
        SCOPED_TRACE(d.table);
        const QString database = databaseOf(hub, d.scratch);
        // Brings the documentation text into the form in which serverColumns reports a table: one
        // entry for each column, ranges spread out, names in lower case and types as the server
        // spells them. For instance "`DomNoiCad` int" has to become "domnoicad int(11)" for the
        // comparison to hold.
        const QStringList documented = documentedColumns(d.columns);
        // Tests the list in this source against itself before the server comes into it. For
        // transito, 8 leading columns, 13 from the ranges of forms, payments, dates and Q, 9
        // single ones, 10 from `P1` .. `P10` and the closing coupon column make the stated 41.
        EXPECT_EQ(documented.size(), d.count) << "the documented list and its stated count differ";
        // Lists are equal only when they agree position by position, so a column with the right
        // type in the wrong place fails as well. This is what holds prochst to the same order as
        // processo.
        EXPECT_EQ(serverColumns(database, QString::fromLatin1(d.table)), documented);
        EXPECT_EQ(indexNames(database, QString::fromLatin1(d.table)), QString::fromLatin1(d.indexes));
    }
}

// What a table holds: its columns and a checksum of its rows.
QString fingerprint(const TestHub& hub, const Documented& d)
{
    const QString database = databaseOf(hub, d.scratch);
    db::Query q(&hub->ZivaraRede);
    // The name is lowered before it is quoted, since table names can be case sensitive on the
    // server. A failed or empty query yields an empty string, which cannot be mistaken for a real
    // fingerprint because that contains a "#".
    if (!q.open(QStringLiteral("checksum table `%1`.`%2`").arg(database, QString::fromLatin1(d.table).toLower())) || q.isEmpty())
        return {};
    // The column list goes in front because the checksum alone is not enough: an empty table has
    // no rows to sum, so a changed column there would leave the checksum as it was. The "#" keeps
    // the two halves apart.
    return serverColumns(database, QString::fromLatin1(d.table)).join(QLatin1Char(',')) + QLatin1Char('#') + q.field(1).asString();
}

// Builds every table of the list through the registry, as the full build
// does: workstation and scratch entries with a sender, the others without.
void buildAll(const TestHub& hub, const std::vector<Documented>& tables)
{
    // The order of the list is the build order. That matters where two entries lead to one table:
    // tributo is built and filled first, and loc\tributo then meets a table that already exists.
    for (const Documented& d : tables) {
        const QString name = QString::fromLatin1(d.registry);
        // The second argument says whether there is a sender. "loc\formapag" and "tmp\saldo" give
        // true, "dentista" gives false. The doubled backslash is C++ escaping for a single one,
        // and the comparison is case sensitive, so the prefixes must be written in lower case.
        hub->RebuildTable(name, name.startsWith(QLatin1String("loc\\")) || name.startsWith(QLatin1String("tmp\\")));
    }
}

// A second build changes no structure and no row.
void expectSecondBuildChangesNothing(const TestHub& hub, const std::vector<Documented>& tables)
{
    // Holds one fingerprint for each entry, in the order of the list, so that the loop at the end
    // can pair them by index. They must all be taken before buildAll runs again.
    QStringList before;
    for (const Documented& d : tables)
        before << fingerprint(hub, d);
    // The first build of the suite and the repairs made by earlier tests have already raised this
    // counter. It is cleared right before the second build so that it counts the statements of
    // that build alone.
    hub->schema().schemaStatementCount = 0;
    buildAll(hub, tables);
    // The counter sees what the fingerprints cannot. A builder that altered a table and ended with
    // the same columns and rows would still leave equal fingerprints, but the statement it issued
    // would be counted here.
    EXPECT_EQ(hub->schema().schemaStatementCount, 0) << "no structure statement on an up-to-date table";
    // Compares rows as well as structure, which catches default rows inserted twice or a fix-up
    // that keeps changing its own result. The table name is added to the message because no trace
    // is active in this loop.
    for (size_t i = 0; i < tables.size(); ++i)
        EXPECT_EQ(fingerprint(hub, tables[i]), before[int(i)]) << tables[i].table;
}

// The rows of a query on the test server, the fields of each joined by "|".
QStringList rows(const QString& sql)
{
    // The query is wrapped as a derived table, so it must name its single column x. group_concat
    // leaves out rows where x is null, which is why callers use ifnull where a null has to show.
    // The server cuts the text at its group_concat_max_len, and the twenty banks alone need more
    // than 2000 characters.
    const QString text = serverValue(QStringLiteral("select group_concat(x separator '\\n') from (") + sql + QStringLiteral(") r"));
    // Without this test an empty answer would split into a list with one empty string, and a query
    // without rows could not be compared with an empty list. It also means that a single row with
    // an empty value counts as no row.
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

// ------------------------------------------------------------------ documents, history twins, production

const std::vector<Documented> kDocumentTables = {
    {"transito", false, "transito", 41,
         "`Recno` int; `Numero` varchar(15); `Cliente` varchar(60); `Data` date; `Vendedor` varchar(40); "
         "`Total` double(16,4); `Origem` varchar(1); `Empresa` varchar(15); "
         "`Forma2` .. `Forma4` varchar(30); `Pagamento1` .. `Pagamento4` double(16,4); "
         "`Data2` .. `Data4` date; `Q2` .. `Q4` int; `Banco` varchar(15); `Agencia` varchar(15); "
         "`NumeroCheque` int; `NumeroCartao` varchar(30); `DescontoTotal` double(16,4); "
         "`Observacoes` varchar(80); `TipoVenda` varchar(20); `Desconto` double(16,4); "
         "`FormaPagamento` blob; `P1` .. `P10` int; `CupomFiscal` varchar(10)",
     ""},
    {"ittrans", false, "ittrans", 27,
         "`Recno` int; `Numero` varchar(15); `Codigo` varchar(11); `Descricao` varchar(70); "
         "`PrecoVenda` double(16,4); `CodigoFornecedor` varchar(22); `ICMS` double(16,4); "
         "`Qtde` double(16,4); `Total` double(16,4); `Unidade` varchar(3); `Desconto` double(16,4); "
         "`VlDesconto` double(16,4); `Acrescimo` double(16,4); `VlAcrescimo` double(16,4); "
         "`SitTrib` varchar(4); `Comissao` double(16,4); `VlComissao` double(16,4); "
         "`Vendedor` varchar(40); `Checado` varchar(2); `TipoProduto` varchar(1); `TipoPreco` varchar(1); "
         "`EmpresaBaixa` varchar(15); `FormaPagamento` varchar(30); `Empresa` varchar(15); "
         "`ClassificacaoFiscal` varchar(10); `BaseReducao` double(16,4); `Detalhada` blob",
     ""},
    {"PV", false, "pv", 10,
         "`Recno` int; `Numero` varchar(15); `Cliente` varchar(60); `Data` date; `Vendedor` varchar(40); "
         "`Total` double(16,4); `Empresa` varchar(15); `DescontoTotal` double(16,4); "
         "`FormaPagamento` blob; `CupomFiscal` varchar(10)",
     ""},
    {"PVdet", false, "pvdet", 17,
         "`Recno` int; `Numero` varchar(15); `Codigo` varchar(11); `Descricao` varchar(70); "
         "`PrecoVenda` double(16,4); `CodigoFornecedor` varchar(22); `ICMS` double(16,4); "
         "`Qtde` double(16,4); `Total` double(16,4); `Unidade` varchar(3); `VlDesconto` double(16,4); "
         "`VlAcrescimo` double(16,4); `SitTrib` varchar(4); `Vendedor` varchar(40); "
         "`Empresa` varchar(15); `ClassificacaoFiscal` varchar(10); `BaseReducao` double(16,4)",
     ""},
    {"envelope", false, "envelope", 5,
         "`Recno` int; `Numero` int; `Usado` varchar(1); `NumeroOrcamento` varchar(15); "
         "`NumeroVenda` varchar(15)",
     ""},
    {"contador", false, "contador", 37,
         "`Recno` int; `AnoAtual` varchar(2); `NumDocumento` int; `NumNotaFiscal` int; "
         "`NumNotaFiscalServico` int; `OS` int; `Venda` int; `VendaConsignada` int; `VendaCancelada` int; "
         "`Compra` int; `CompraConsignada` int(0); `Orcamento` int; `PrePedido` int; "
         "`EntradaInterna` int; `Saidainterna` int; `Pedido` int; `PreVendaPaf` int; `DavPaf` int; "
         "`PedidoFornecedor` int; `DevolucaoFornecedor` int; `DevolucaoCliente` int; "
         "`DevolucaoConsignacao` int; `Expedicao` int; `Tef` int; `Cobranca` int; `Producao` int; "
         "`Atendimento` int; `Devezi` int; `Seletor` int; `Consumo` int; `ProducaoOrcamento` int; "
         "`Bens` int; `estoque` int; `Atendido` int; `Pendente` int; `ClienteAtendendo` int; "
         "`ServicoAtendendo` int",
     ""},
    {"movihst", false, "movihst", 28,
         "`Recno` int; `Numero` varchar(15); `Cliente` varchar(60); `Data` date; `Vendedor` varchar(40); "
         "`Total` double(16,4); `Tipo` varchar(1); `Empresa` varchar(15); `DescontoTotal` double(14,4); "
         "`AcrescimoTotal` double(14,4); `NF` varchar(25); `Observacao` blob; `Comissao` double(6,2); "
         "`VlComissao` double(12,4); `Placa` varchar(25); `Frete` double(14,4); `IcmsFrete` double(10,4); "
         "`CupomFiscal` varchar(10); `Serie` varchar(5); `Natureza` varchar(5); `Operador` varchar(40); "
         "`Destinatario` varchar(60); `Emissao` datetime; `NumeroFabricacao` varchar(20); "
         "`Numero_Usuario` varchar(20); `mf_adicional` varchar(1); `Modelo_Ecf` varchar(20); "
         "`ccf_cvc_cbp` varchar(20)",
     "empnf,empnum"},
    {"dethst", false, "dethst", 43,
         "`Recno` int; `Numero` varchar(15); `Codigo` varchar(11); `Descricao` varchar(80); "
         "`PrecoVenda` double(16,4); `CodigoFornecedor` varchar(22); `ICMS` double(16,4); "
         "`IcmsSubstituicao` double(16,4); `Mva` double(16,4); `LucroPresumido` double(16,4); "
         "`IPI` double(16,4); `VLIPI` double(16,4); `Qtde` double(16,4); `Desconto` double(16,4); "
         "`VlDesconto` double(16,4); `Acrescimo` double(16,4); `VlAcrescimo` double(16,4); "
         "`Total` double(16,4); `SitTrib` varchar(4); `Unidade` varchar(3); `Vendedor` varchar(40); "
         "`Comissao` double(16,4); `VlComissao` double(16,4); `Detalhada` blob; `Empresa` varchar(15); "
         "`Tipo` varchar(1); `Converte` varchar(1); `Lote` varchar(10); `Data` date; "
         "`Natureza` varchar(5); `EmpresaBaixa` varchar(15); `ClassificacaoFiscal` varchar(10); "
         "`ReducaoBase` double(16,4); `prazo` datetime; `Contagem` varchar(1); `totalizador` varchar(7); "
         "`indicador_cancelado` varchar(1); `qtd_cancelado` double(10,2); `valor_cancelado` double(10,2); "
         "`canc_acres_item` double(10,2); `indic_arrend_truc` varchar(1); `indic_producao` varchar(1); "
         "`mesaorigem` varchar(4)",
     "numemp"},
    {"oshst", false, "oshst", 34,
         "`Recno` int; `Numero` varchar(15); `Cliente` varchar(60); `Data` date; `Vendedor` varchar(40); "
         "`Total` double(16,4); `Tipo` varchar(1); `Empresa` varchar(15); `DescontoTotal` double(14,4); "
         "`AcrescimoTotal` double(14,4); `NF` varchar(25); `Observacao` blob; `Comissao` double(6,2); "
         "`VlComissao` double(12,4); `Placa` varchar(25); `Frete` double(14,4); `IcmsFrete` double(10,4); "
         "`PrevisaoServico` datetime; `ConclusaoServico` datetime; `CupomFiscal` varchar(10); "
         "`DefeitoReclamado` varchar(50); `Serie` varchar(5); `Natureza` varchar(5); "
         "`TipoServico` varchar(20); `Operador` varchar(40); `Destinatario` varchar(60); `Km` int; "
         "`Emissao` datetime; `NumeroFabricacao` varchar(20); `Numero_Usuario` varchar(20); "
         "`mf_adicional` varchar(1); `Modelo_Ecf` varchar(20); `ccf_cvc_cbp` varchar(20); "
         "`coo` varchar(10)",
     "empnf,empnum"},
    {"osdethst", false, "osdethst", 48,
         "`Recno` int; `Numero` varchar(15); `Codigo` varchar(11); `Descricao` varchar(80); "
         "`PrecoVenda` double(16,4); `CodigoFornecedor` varchar(22); `ICMS` double(16,4); "
         "`IcmsSubstituicao` double(16,4); `Mva` double(16,4); `LucroPresumido` double(16,4); "
         "`IPI` double(16,4); `VLIPI` double(16,4); `Qtde` double(16,4); `Desconto` double(16,4); "
         "`VlDesconto` double(16,4); `Acrescimo` double(16,4); `VlAcrescimo` double(16,4); "
         "`Total` double(16,4); `SitTrib` varchar(4); `Unidade` varchar(3); `Vendedor` varchar(40); "
         "`Comissao` double(16,4); `VlComissao` double(16,4); `Detalhada` blob; `Empresa` varchar(15); "
         "`Tipo` varchar(1); `InicioServico` datetime; `TerminoServico` datetime; `Altura` double(16,4); "
         "`Largura` double(16,4); `MetroQuadrado` double(16,4); `PrecoUnitario` double(16,4); "
         "`Lote` varchar(10); `Converte` varchar(1); `Data` date; `Natureza` varchar(5); "
         "`EmpresaBaixa` varchar(15); `ClassificacaoFiscal` varchar(10); `ReducaoBase` double(16,4); "
         "`Contagem` varchar(1); `totalizador` varchar(7); `indicador_cancelado` varchar(1); "
         "`qtd_cancelado` double(10,2); `valor_cancelado` double(10,2); `canc_acres_item` double(10,2); "
         "`indic_arrend_truc` varchar(1); `indic_producao` varchar(1); `mesaorigem` varchar(4)",
     "numemp"},
    {"produtos", false, "produtos", 55,
         "`Recno` int; `Item` varchar(6); `Empresa` varchar(15); `Numero` varchar(15); `Tipo` varchar(1); "
         "`Data` date; `Codigo` varchar(11); `Descricao` varchar(80); `Detalhada` blob; "
         "`Unidade` varchar(3); `Qtde` double(16,4); `QtdeUn` double(16,4); `Altura` double(16,4); "
         "`Largura` double(16,4); `DataEntrega` datetime; `DataConclusao` datetime; "
         "`ProducaoHora` double(16,4); `Ipi` double(16,4); `Icms` double(16,4); "
         "`PrecoVenda` double(16,4); `PrecoCusto` double(16,4); `Desconto` double(16,4); "
         "`Acrescimo` double(16,4); `Total` double(16,4); "
         "`Caracteristica01` .. `Caracteristica12` varchar(20); `Marca` varchar(1); "
         "`Vendedor` varchar(40); `CodigoFornecedor` varchar(22); `VLIPI` double(16,4); "
         "`VlDesconto` double(16,4); `VlAcrescimo` double(16,4); `Comissao` double(16,4); "
         "`VlComissao` double(16,4); `IcmsSubstituicao` double(16,4); `Mva` double(16,4); "
         "`LucroPresumido` double(16,4); `Lote` varchar(10); `Natureza` varchar(5); `SitTrib` varchar(4); "
         "`EmpresaBaixa` varchar(15); `ReducaoBase` double(16,4); `FotoProduto` longblob; "
         "`CaminhoFoto` varchar(150); `ClassificacaoFiscal` varchar(10)",
     "empnum"},
    {"matprima", false, "matprima", 26,
         "`Recno` int; `Sequencia` varchar(6); `Item` varchar(6); `Tipo` varchar(1); "
         "`Empresa` varchar(15); `Numero` varchar(15); `CodigoRelacao` varchar(11); `Codigo` varchar(11); "
         "`Data` date; `Descricao` varchar(80); `Unidade` varchar(3); `Qtde` double(16,4); "
         "`QtdeUnitaria` double(16,4); `PrecoVenda` double(16,4); `PrecoUnitario` double(16,4); "
         "`Altura` double(16,4); `Largura` double(16,4); `MetroQuadrado` double(12,4); `Observacao` blob; "
         "`Total` double(16,4); `EmpresaBaixa` varchar(15); `DataConclusao` datetime; "
         "`Vendedor` varchar(40); `Operador` varchar(40); `Datahoraalteracao` datetime; "
         "`Contagem` varchar(1)",
     "empnum"},
    {"matphst", false, "matphst", 25,
         "`Recno` int; `Sequencia` varchar(6); `Item` varchar(6); `Tipo` varchar(1); "
         "`Empresa` varchar(15); `Numero` varchar(15); `CodigoRelacao` varchar(11); `Codigo` varchar(11); "
         "`Data` date; `Descricao` varchar(80); `Unidade` varchar(3); `Qtde` double(16,4); "
         "`QtdeUnitaria` double(16,4); `PrecoVenda` double(16,4); `PrecoUnitario` double(16,4); "
         "`Altura` double(16,4); `Largura` double(16,4); `MetroQuadrado` double(12,4); `Observacao` blob; "
         "`Total` double(16,4); `DataConclusao` datetime; `EmpresaBaixa` varchar(15); "
         "`Vendedor` varchar(40); `Operador` varchar(40); `Datahoraalteracao` datetime",
     "empnum"},
    {"processo", false, "processo", 12,
         "`Recno` int; `Empresa` varchar(15); `Numero` varchar(15); `Codigo` varchar(11); "
         "`Atividade` varchar(30); `Maquina` varchar(30); `Operador` varchar(20); `Previsao` datetime; "
         "`Inicio` datetime; `Fim` datetime; `Observacao` blob; `Qtde` double(16,4)",
     ""},
    // "the same 12 columns in the same order" as processo
    {"prochst", false, "prochst", 12,
         "`Recno` int; `Empresa` varchar(15); `Numero` varchar(15); `Codigo` varchar(11); "
         "`Atividade` varchar(30); `Maquina` varchar(30); `Operador` varchar(20); `Previsao` datetime; "
         "`Inicio` datetime; `Fim` datetime; `Observacao` blob; `Qtde` double(16,4)",
     ""},
    {"kitprima", false, "kitprima", 8,
         "`Recno` int; `Empresa` varchar(15); `CodigoProduto` varchar(11); `Codigo` varchar(11); "
         "`Descricao` varchar(80); `Qtde` double(16,4); `EmpresaBaixa` varchar(15); "
         "`PrecoCusto` double(16,4)",
     ""},
    {"kit", false, "kit", 9,
         "`Recno` int; `KitCodigo` varchar(10); `CodigoProduto` varchar(60); `KitQtde` int; "
         "`TipoPreco` varchar(30); `Descricao` varchar(30); `Valor` double(16,4); `Empresa` varchar(15); "
         "`Sequencia` varchar(10)",
     "kitcodigo"},
    {"cotacao", false, "cotacao", 12,
         "`Recno` int; `Codigo` varchar(11); `Fornecedor` varchar(60); `Data` date; `Peso` double(16,4); "
         "`PrecoVenda` double(16,4); `Nota` varchar(10); `Tamanho` varchar(10); "
         "`PrecoTonelada` double(16,4); `Qtde` double(16,4); `CustoLiquido` double(16,4); "
         "`CustoBruto` double(16,4)",
     "codigo,codrec"},
    {"validade", false, "validade", 7,
         "`Recno` int; `Empresa` varchar(15); `Codigo` varchar(11); `NumeroSerie` varchar(22); "
         "`Lote` varchar(10); `Validade` date; `Saldo` double(16,4)",
     "empnumerocodigo"},
};

// One hub and one set of tables serve all tests of the suite, so rows left by a test are still
// there for the next. The tests are written for their order of definition, which is how GoogleTest
// runs them unless told to shuffle.
class TabelasIDocumentos : public ::testing::Test {
protected:
    // Runs once before the first test of the suite, not before each one, so the long list is built
    // a single time. It is static because no test object exists yet, and for the same reason the
    // hub has to be a static member.
    static void SetUpTestSuite()
    {
        hub = new TestHub(QStringLiteral("ti110"));
        buildAll(*hub, kDocumentTables);
    }
    static void TearDownTestSuite()
    {
        // The suite owns the hub through a raw pointer, so it is released here, after the last
        // test. Setting the pointer to null keeps it from pointing at a destroyed hub.
        delete hub;
        hub = nullptr;
    }
    QString base() const { return hub->folder().base(); }
    // Shared by the separate fixture object that GoogleTest creates for each test. It is valid
    // from SetUpTestSuite to TearDownTestSuite and null outside that span.
    static TestHub* hub;
};
TestHub* TabelasIDocumentos::hub = nullptr;

TEST_F(TabelasIDocumentos, TablesAsDocumented)
{
    expectAsDocumented(*hub, kDocumentTables);
}

// The first build leaves a single row in contador, and building again must not add a second one.
// The row is checked for its year and for a few of its counters, not for all 37 columns.
TEST_F(TabelasIDocumentos, OneCounterRowForTheCurrentYear)
{
    // The year is kept as two digits, so 2024 gives 24 and 2005 gives 5, padded to "05". Two
    // counters start at 0 while venda starts as null; concat_ws would silently skip a null, so
    // ifnull turns it into visible text.
    EXPECT_EQ(rows(QStringLiteral("select concat_ws('|', anoatual, numdocumento, numnotafiscal, ifnull(venda, 'null')) x from `%1`.contador")
                       .arg(base())),
              QStringList{QString::number(QDate::currentDate().year() % 100).rightJustified(2, QLatin1Char('0')) + QStringLiteral("|0|0|null")});
    (*hub)->RebuildTable(QStringLiteral("contador"), false);
    EXPECT_EQ(rowCount(base(), QStringLiteral("contador")), 1);
}

// Two fix-ups are shown on both tables: rows without a number are removed, and old kinds are
// replaced. In produtos 2 becomes Z and 0 becomes 3; in matprima 2 becomes Z and 0 stays. Kind 1
// is left alone in produtos.
TEST_F(TabelasIDocumentos, OldProductionKindsAreMappedOnTheNetworkTable)
{
    // One row for each case: P1 and P2 carry kinds that are replaced, P3 carries one that is kept,
    // and the row with the empty number has to disappear although its kind is valid.
    ASSERT_TRUE(serverExec(QStringLiteral("insert into `%1`.produtos (numero, tipo) values ('P1', '2'), ('P2', '0'), ('P3', '1'), ('', '1')")
                               .arg(base())));
    // The same cases for raw materials. M2 has the kind 0 that produtos would change, which makes
    // the difference between the two tables visible, and the row with the empty number must go.
    ASSERT_TRUE(serverExec(QStringLiteral("insert into `%1`.matprima (numero, tipo) values ('M1', '2'), ('M2', '0'), ('', '2')").arg(base())));
    // Built for a workstation, the clean-up still works on the network table.
    (*hub)->RebuildTable(QStringLiteral("produtos"), true);
    (*hub)->RebuildTable(QStringLiteral("matprima"), false);
    // Sorted by number, so the expected lists do not depend on insertion order. Both queries are
    // kept in variables because they are run again after the second pass.
    const QString produtos = QStringLiteral("select concat(numero, '=', tipo) x from `%1`.produtos order by numero").arg(base());
    const QString matprima = QStringLiteral("select concat(numero, '=', tipo) x from `%1`.matprima order by numero").arg(base());
    // Three of the four inserted rows remain. The extra parentheses around the list are needed
    // because the preprocessor does not treat braces as grouping and would split the macro's
    // arguments at the commas.
    EXPECT_EQ(rows(produtos), (QStringList{"P1=Z", "P2=3", "P3=1"}));
    EXPECT_EQ(rows(matprima), (QStringList{"M1=Z", "M2=0"})) << "raw materials keep kind 0";

    (*hub)->RebuildTable(QStringLiteral("produtos"), false);
    (*hub)->RebuildTable(QStringLiteral("matprima"), false);
    // A further pass has to leave the mapped values alone. It can, because Z and 3 are not among
    // the kinds that get replaced, so no row is converted a second time.
    EXPECT_EQ(rows(produtos), (QStringList{"P1=Z", "P2=3", "P3=1"}));
    EXPECT_EQ(rows(matprima), (QStringList{"M1=Z", "M2=0"}));
}

// Building movihst also repairs venda, using caixa as the source. Neither table is in this suite's
// list, so the test makes small ones itself, and the repair can be seen only after movihst is
// built once more with both present.
TEST_F(TabelasIDocumentos, SaleHistoryBuilderFillsEmptyIssueTimesFromTheCashBook)
{
    // Only the columns the repair reads.
    ASSERT_TRUE(serverExec(QStringLiteral("create table `%1`.venda (recno int auto_increment primary key, numero varchar(15), "
                                          "empresa varchar(15), emissao datetime)").arg(base())));
    // The cash book names a sale in documento by its number followed by a suffix, so
    // "VN-00000001/24" appears as "VN-00000001/24-01". The repair has to match across that suffix,
    // and the company must agree too.
    ASSERT_TRUE(serverExec(QStringLiteral("create table `%1`.caixa (recno int auto_increment primary key, documento varchar(20), "
                                          "empresa varchar(15), datahoraemissao datetime)").arg(base())));
    // Sale 1 has no issue time and a matching cash entry, sale 2 already has a time, and sale 3
    // has none but its cash entry belongs to another company.
    ASSERT_TRUE(serverExec(QStringLiteral("insert into `%1`.venda (numero, empresa, emissao) values "
                                          "('VN-00000001/24', 'LOJA', null), ('VN-00000002/24', 'LOJA', '2024-01-01 08:00:00'), "
                                          "('VN-00000003/24', 'LOJA', null)").arg(base())));
    // The three entries share one time, so the result shows which sales were touched. If sale 2
    // were overwritten or sale 3 matched on the number alone, that time would appear in their
    // rows.
    ASSERT_TRUE(serverExec(QStringLiteral("insert into `%1`.caixa (documento, empresa, datahoraemissao) values "
                                          "('VN-00000001/24-01', 'LOJA', '2024-02-03 10:11:12'), "
                                          "('VN-00000002/24-01', 'LOJA', '2024-02-03 10:11:12'), "
                                          "('VN-00000003/24-01', 'OUTRA', '2024-02-03 10:11:12')").arg(base())));
    (*hub)->RebuildTable(QStringLiteral("movihst"), false);
    // Only the first sale takes over 2024-02-03 10:11:12. The second keeps its own earlier time,
    // and the third stays null because OUTRA is not LOJA.
    EXPECT_EQ(rows(QStringLiteral("select concat(numero, '=', ifnull(emissao, 'null')) x from `%1`.venda order by numero").arg(base())),
              (QStringList{"VN-00000001/24=2024-02-03 10:11:12", "VN-00000002/24=2024-01-01 08:00:00", "VN-00000003/24=null"}));
    serverExec(QStringLiteral("drop table `%1`.venda, `%1`.caixa").arg(base()));
}

// Runs on the rows that the earlier tests left behind, among them the converted kinds in produtos
// and matprima. It therefore also shows that tables with converted data in them are not changed
// again.
TEST_F(TabelasIDocumentos, SecondBuildChangesNothing)
{
    expectSecondBuildChangesNothing(*hub, kDocumentTables);
}

// ------------------------------------------------------------------ finance, cash book, collection

const std::vector<Documented> kFinanceTables = {
    {"hstconta", false, "hstconta", 22,
         "`Recno` int(0); `Empresa` varchar(15); `Tipo` varchar(1); `CustoSecundario` varchar(30); "
         "`CustoPrincipal` varchar(30); `Historico` blob; `FormaPagamento` varchar(30); "
         "`Documento` varchar(20); `DataDocumento` date; `Cliente` varchar(60); `DaTaVencimento` date; "
         "`ValorPrevisto` double(14,4); `DataPagamento` date; `ValorReal` double(14,4); "
         "`ClienteConta` varchar(20); `NumeroDocumento` varchar(30); `TipoLancamento` varchar(15); "
         "`Conciliado` varchar(3); `Anexado` varchar(5); `DataHoraAtualizado` datetime; "
         "`Operador` varchar(40); `nf` varchar(10)",
     "cliente,datapagamento,datavencimento,documento,numerodocumento"},
    {"bordero", false, "bordero", 14,
         "`Recno` int; `Empresa` varchar(15); `Cliente` varchar(90); `Documento` varchar(20); "
         "`DataEmissao` date; `DataVencimento` date; `ValorPrincipal` double(14,4); "
         "`ValorNegociado` double(14,4); `ValorSemEncargos` double(14,4); `Plano` varchar(5); "
         "`ValorParcela` double(14,4); `ValorRepasse` double(14,4); `DataPagamento` date; "
         "`Ocorrencia` varchar(20)",
     "empdoc"},
    {"hstcobra", false, "hstcobra", 11,
         "`Recno` int; `Empresa` varchar(15); `Historico` varchar(90); `FormaPagamento` varchar(30); "
         "`Documento` varchar(20); `DataDocumento` date; `Cliente` varchar(60); `DaTaVencimento` date; "
         "`ValorPrevisto` double(16,4); `DataPagamento` date; `ValorReal` double(16,4)",
     ""},
    {"ocorreu", false, "ocorreu", 11,
         "`Recno` int; `Empresa` varchar(15); `Documento` varchar(20); `DataHoraContato` datetime; "
         "`Contato` varchar(20); `DataHoraRetornar` datetime; `Cliente` varchar(60); "
         "`Ocorrencia` varchar(40); `Observacao` blob; `Operador` varchar(40); `marca` varchar(1)",
     ""},
    {"ocorreuhst", false, "ocorreuhst", 9,
         "`Recno` int; `Empresa` varchar(15); `Documento` varchar(20); `DataHoraContato` datetime; "
         "`Contato` varchar(20); `Cliente` varchar(60); `Ocorrencia` varchar(40); `Observacao` blob; "
         "`Operador` varchar(40)",
     ""},
    {"caixa", false, "caixa", 13,
         "`Recno` int; `Empresa` varchar(15); `DataEmissao` date; `DataHoraEmissao` datetime; "
         "`Cliente` varchar(60); `FormaPagamento` varchar(40); `Documento` varchar(20); "
         "`NumeroDocumento` varchar(30); `Valor` double(16,4); `Vendedor` varchar(40); "
         "`Desconto` double(16,4); `Operador` varchar(40); `NumeroCaixa` varchar(2)",
     "caixadata,caixaempdoc"},
    {"caixahst", false, "caixahst", 13,
         "`Recno` int; `Empresa` varchar(15); `DataEmissao` date; `DataHoraEmissao` datetime; "
         "`Cliente` varchar(60); `FormaPagamento` varchar(40); `Documento` varchar(20); "
         "`NumeroDocumento` varchar(30); `Valor` double(16,4); `Vendedor` varchar(30); "
         "`Desconto` double(16,4); `Operador` varchar(30); `NumeroCaixa` varchar(2)",
     ""},
    {"caixapaf", false, "caixapaf", 18,
         "`Recno` int; `Empresa` varchar(15); `DataEmissao` date; `DataHoraEmissao` datetime; "
         "`FormaPagamento` varchar(40); `Documento` varchar(20); `Valor` double(16,4); "
         "`Vendedor` varchar(40); `Desconto` double(16,4); `Operador` varchar(40); "
         "`NumeroCaixa` varchar(2); `NumeroFabricacao` varchar(20); `coo` varchar(10); `ccf` varchar(10); "
         "`gnf` varchar(10); `grg` varchar(10); `cdc` varchar(10); `Denominacao` varchar(2)",
     ""},
    {"tmp\\saldo", true, "saldo", 19,
         "`Recno` int; `NomeBanco` varchar(25); `NumeroConta` varchar(20); `MesAno` varchar(7); "
         "`ClienteConta` varchar(20); `ContaMesAno` varchar(40); `Entrada` double(16,2); "
         "`Saida` double(16,2); `EntradaConciliada` double(16,2); `SaidaConciliada` double(16,2); "
         "`EntradaNaoConciliada` double(16,2); `SaidaNaoConciliada` double(16,2); "
         "`Processado` varchar(1); `Saldo` double(16,2); `SaldoNaoConciliado` double(16,2); "
         "`SaldoRealComLimite` double(16,2); `SaldoFuturoComLimite` double(16,2); "
         "`SaldoRealizado` double(16,2); `DiasUsandoLimite` int",
     ""},
    {"rateio", false, "rateio", 7,
         "`Recno` int; `EmpresaRateio` varchar(15); `secundario` varchar(30); `Empresa` varchar(15); "
         "`PrincipalRatiar` varchar(30); `SecundarioRatiar` varchar(30); `Percentual` double(5,2)",
     ""},
    {"dolar", false, "dolar", 4,
         "`Recno` int; `Data` date; `Valor` double(16,4); `ValorOficial` double(16,4)",
     ""},
    {"vendedorcom", false, "vendedorcom", 6,
         "`Recno` int; `Empresa` varchar(15); `Codigo` varchar(11); `Nome` varchar(40); "
         "`ComPer` double(5,2); `ComVal` double(10,2)",
     ""},
    {"margem", false, "margem", 4,
         "`Recno` int; `MargemInicio` double(16,4); `MargemFim` double(16,4); `Comissao` double(16,4)",
     ""},
    {"escvendedor", false, "escvendedor", 4,
         "`Recno` int; `Vendedor` varchar(40); `Data` date; `qtde` int",
     ""},
    {"banco", false, "banco", 37,
         "`Recno` int; `codigo` varchar(3); `descricao` varchar(30); `LocalPagamentotop` int; "
         "`LocalPagamentoleft` int; `Vencimentotop` int; `Vencimentoleft` int; `DataEmissaotop` int; "
         "`DataEmissaoleft` int; `Documentotop` int; `Documentoleft` int; `Valortop` int; "
         "`Valorleft` int; `Instrucaotop` int; `Instrucaoleft` int; `ComplementoTop` int; "
         "`Complementoleft` int; `Atualizado` datetime; `EmitirLocal` char(1); `Instrucao` blob; "
         "`ChequeValorTop` int; `ChequeValorLeft` int; `ChequeExtensoTop` int; `ChequeExtensoLeft` int; "
         "`ChequeNominalTop` int; `ChequeNominalLeft` int; `ChequeCidadeTop` int; `ChequeCidadeLeft` int; "
         "`ChequeDiaTop` int; `ChequeDiaLeft` int; `ChequeMesTop` int; `ChequeMesLeft` int; "
         "`ChequeAnoTop` int; `ChequeAnoLeft` int; `ChequeExtenso2Top` int; `ChequeExtenso2Left` int; "
         "`ChequeExtensoWidth` int",
     "bancodescricao"},
};

// Works like the fixture for documents, with its own hub and list. One entry, saldo, lives in the
// scratch database; the rest are in the main one. The test of the banks empties and refills banco,
// so it has to end with the full factory list.
class TabelasIFinancas : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        hub = new TestHub(QStringLiteral("ti111"));
        buildAll(*hub, kFinanceTables);
    }
    static void TearDownTestSuite()
    {
        delete hub;
        hub = nullptr;
    }
    QString base() const { return hub->folder().base(); }
    static TestHub* hub;
};
TestHub* TabelasIFinancas::hub = nullptr;

TEST_F(TabelasIFinancas, TablesAsDocumented)
{
    expectAsDocumented(*hub, kFinanceTables);
}

// saldo was built with a sender when the suite started and then landed in the scratch database
// beside the main one. Here it is built without a sender and is expected in the database that the
// selector TmpRede stands for.
TEST_F(TabelasIFinancas, BalancesWithoutASenderGoToTheServersScratchSide)
{
    // The name is asked from the hub instead of being put together here, so the test follows
    // whatever the selector resolves to.
    const QString database = (*hub)->resolveSelector(QStringLiteral("TmpRede")).database;
    // A table left from an earlier run would make the check below pass without any build. As the
    // drop is made directly on the server, the hub's remembered schema must be cleared as well, or
    // it could still count the table as present.
    serverExec(QStringLiteral("drop table if exists `%1`.saldo").arg(database));
    (*hub)->forgetSchemaCache();
    (*hub)->RebuildTable(QStringLiteral("tmp\\saldo"), false);
    // The copy from the suite's first build serves as the model. Its own columns are compared with
    // the documentation in TablesAsDocumented, so equality here carries that over to the server's
    // side.
    EXPECT_EQ(serverColumns(database, QStringLiteral("saldo")), serverColumns(base() + QStringLiteral("tmp"), QStringLiteral("saldo")));
}

// Checks the content and order of the factory rows, and then when they are written: a table with
// any bank left is not touched, an empty one is filled from the start.
TEST_F(TabelasIFinancas, TwentyFactoryBanksWithTheirPrintPositions)
{
    // Fourteen numbers, read as seven pairs of top and left in the order of the columns in the
    // query. Here the place of payment is at 5 and 11, the due date at 5 and 560, and so on to the
    // complement at 248 and 11. Only bank 001 uses this layout.
    const QString layoutA = QStringLiteral("5,11,5,560,68,11,68,96,102,560,120,11,248,11");
    const QString layoutB = QStringLiteral("21,9,16,520,76,9,76,142,100,490,134,11,245,11");
    // The layout shared by eighteen of the twenty banks; 001 and 409 are the exceptions. A change
    // to this line therefore changes the expected rows of all eighteen.
    const QString layoutC = QStringLiteral("23,16,23,608,78,16,78,96,102,569,130,16,253,16");
    // Sixteen numbers, eight pairs of top and left for the cheque: value 14 and 516, first line of
    // the amount in words 48 and 74, and so on to its second line at 70 and 74. All banks share
    // them.
    const QString cheque = QStringLiteral("14,516,48,74,122,27,188,257,126,133,189,508,188,622,70,74");
    // Code and name are already joined as the query joins them. The order is that in which the
    // rows are inserted, not sorted by code, because the query orders by recno.
    const QList<QPair<QString, QString>> banks = {
        {"001|BANCO DO BRASIL", layoutA}, {"356|REAL", layoutC},           {"104|CX ECONOMICA FEDERAL", layoutC},
        {"641|BILBAO VIZCAYA", layoutC},  {"422|SAFRA", layoutC},          {"347|SUDAMERIS", layoutC},
        {"215|AMERICA DO SUL", layoutC},  {"399|BAMERINDUS", layoutC},     {"008|MERIDIONAL", layoutC},
        {"230|BANDEIRANTES", layoutC},    {"351|BOZZANO SIMONSEN", layoutC}, {"033|BANESPA", layoutC},
        {"028|BANEB", layoutC},           {"029|BANERJ", layoutC},         {QStringLiteral("341|ITAÚ"), layoutC},
        {"282|BBC", layoutC},             {"291|BCN", layoutC},            {"409|UNIBANCO", layoutB},
        {"237|BRADESCO", layoutC},        {"453|RURAL", layoutC},
    };
    QStringList expected;
    // A row reads code, name, layout, F, an empty instruction, cheque positions and the word null.
    // The two bars after F matter: the instruction has to be an empty string, for a null would be
    // skipped by concat_ws together with its bar.
    for (const auto& b : banks)
        expected << b.first + QLatin1Char('|') + b.second + QStringLiteral("|F||") + cheque + QStringLiteral("|null");
    // The columns stand in the order of the numbers in the layout strings, so moving one here
    // means moving its number there. ChequeExtensoWidth has no default value and is shown through
    // ifnull, which keeps it from vanishing from the row.
    const QString sql = QStringLiteral(
        "select concat_ws('|', codigo, descricao, concat_ws(',', LocalPagamentotop, LocalPagamentoleft, Vencimentotop, "
        "Vencimentoleft, DataEmissaotop, DataEmissaoleft, Documentotop, Documentoleft, Valortop, Valorleft, Instrucaotop, "
        "Instrucaoleft, ComplementoTop, Complementoleft), EmitirLocal, Instrucao, concat_ws(',', ChequeValorTop, "
        "ChequeValorLeft, ChequeExtensoTop, ChequeExtensoLeft, ChequeNominalTop, ChequeNominalLeft, ChequeCidadeTop, "
        "ChequeCidadeLeft, ChequeDiaTop, ChequeDiaLeft, ChequeMesTop, ChequeMesLeft, ChequeAnoTop, ChequeAnoLeft, "
        "ChequeExtenso2Top, ChequeExtenso2Left), ifnull(ChequeExtensoWidth, 'null')) x from `%1`.banco order by recno")
                            .arg(base());
    EXPECT_EQ(rows(sql), expected);
    // The time stamp differs from run to run, so it is not part of the compared rows. It is only
    // required to be set for all banks.
    EXPECT_EQ(rowCount(base(), QStringLiteral("banco"), QStringLiteral("where atualizado is null")), 0);

    // A user who keeps a single bank keeps only that one.
    ASSERT_TRUE(serverExec(QStringLiteral("delete from `%1`.banco where codigo <> '237'").arg(base())));
    (*hub)->RebuildTable(QStringLiteral("banco"), false);
    // Whether defaults are written depends on the table being empty, not on which banks are
    // missing. After the deletion one row is left, so the nineteen others must not come back.
    EXPECT_EQ(rowCount(base(), QStringLiteral("banco")), 1);
    ASSERT_TRUE(serverExec(QStringLiteral("delete from `%1`.banco").arg(base())));
    (*hub)->RebuildTable(QStringLiteral("banco"), false);
    // The query sorts by recno but does not return it. The refilled rows may thus carry higher row
    // numbers than the first set and still compare equal, as long as their order is the same.
    EXPECT_EQ(rows(sql), expected) << "an emptied table gets the factory banks again";
}

TEST_F(TabelasIFinancas, SecondBuildChangesNothing)
{
    expectSecondBuildChangesNothing(*hub, kFinanceTables);
}

// ------------------------------------------------------------------ registers and small lookups

// A dentist's weekly hours: for each weekday and each shift, start, end and
// two counts.
QString withDentistSchedule(const QString& registerColumns)
{
    QString columns = registerColumns;
    // Seven days, three shifts and four columns give 84, which with the 25 columns passed in makes
    // the 109 stated for dentista. The day is the outer loop, so the three shifts of Monday come
    // before Tuesday. Each piece begins with "; ", so the text passed in must not end with a
    // separator.
    for (const char* day : {"Seg", "Ter", "Qua", "Qui", "Sex", "Sab", "Dom"})
        for (const char* shift : {"Man", "Tar", "Noi"})
            columns += QStringLiteral("; `%1%2Ini` time; `%1%2Fim` time; `%1%2Int` int; `%1%2Cad` int")
                           .arg(QLatin1String(day), QLatin1String(shift));
    return columns;
}

// The two "loc\" entries at the end are built with a sender but looked for in the main database,
// and their tables have no Recno column. The list calls withDentistSchedule when it is
// initialised, so that function has to be declared above it.
const std::vector<Documented> kRegisterTables = {
    {"unidade", false, "unidade", 4,
         "`Recno` int; `descricao` varchar(3); `Relacao` double(10,4); `Unidade` varchar(3)",
     ""},
    {"grupo", false, "grupo", 5,
         "`Recno` int; `descricao` varchar(30); `JPEG` longblob; `MargemLucro` double(16,4); "
         "`imfast` integer",
     "descricao"},
    {"subgrupo", false, "subgrupo", 3,
         "`Recno` int; `descricao` varchar(30); `JPEG` longblob",
     "descricao"},
    {"grusub", false, "grusub", 3,
         "`Recno` int; `grupo` varchar(30); `subgrupo` varchar(30)",
     ""},
    {"extra1", false, "extra1", 2,
         "`Recno` int; `Descricao` varchar(70)",
     "descricao"},
    {"extra2", false, "extra2", 2,
         "`Recno` int; `Descricao` varchar(70)",
     "descricao"},
    {"extra3", false, "extra3", 2,
         "`Recno` int; `Descricao` varchar(70)",
     "descricao"},
    {"feriado", false, "feriado", 3,
         "`Recno` int; `DataFeriado` date; `Descricao` varchar(40)",
     ""},
    {"veiculos", false, "veiculos", 13,
         "`Recno` int; `Placa` varchar(25); `Marca` varchar(20); `Modelo` varchar(20); `Ano` varchar(20); "
         "`Cor` varchar(20); `Cliente` varchar(60); `Chassi` varchar(20); `Descricao` blob; `Data` date; "
         "`ContratoNumero` varchar(20); `ContratoVencimento` date; `Preventiva` varchar(1)",
     ""},
    {"bens", false, "bens", 27,
         "`Recno` int; `Empresa` varchar(15); `Numero` varchar(15); `Bem` varchar(50); "
         "`Fornecedor` varchar(60); `Tombamento` varchar(10); `Local` varchar(50); "
         "`NotaFiscal` varchar(10); `Comodato` varchar(10); `Serial` varchar(15); `Cliente` varchar(60); "
         "`Tipo` varchar(20); `GrupoBens` varchar(20); `QtdeBens` int; `DataAquicao` date; "
         "`ValorOriginal` double(14,4); `ValorDolar` double(14,4); `ValorIndice` double(14,4); "
         "`Garantia` date; `DataBaixa` date; `ValorBaixa` double(14,4); `Observacao` blob; "
         "`FotoDocumento` longblob; `FotoBem` longblob; `DataSeguro` date; `Seguradora` varchar(60); "
         "`Historico` varchar(100)",
     ""},
    {"bensdet", false, "bensdet", 7,
         "`Recno` int; `Empresa` varchar(15); `Numero` varchar(15); `Data` date; `Tipo` varchar(15); "
         "`Descricao` varchar(150); `Foto` longblob",
     ""},
    {"dentista", false, "dentista", 109,
     withDentistSchedule(
         "`Recno` int; `Empresa` varchar(15); `Nome` varchar(50); `CRO` varchar(13); "
         "`Especialidade` varchar(22); `Identidade` varchar(20); `Cpf` varchar(20); "
         "`ResidencialEndereco` varchar(60); `ResidencialBairro` varchar(40); "
         "`ResidencialCidade` varchar(40); `ResidencialUf` varchar(2); `ResidencialCep` varchar(10); "
         "`ResidencialTelefone` varchar(40); `ResidencialFax` varchar(40); "
         "`ComercialEndereco` varchar(60); `ComercialBairro` varchar(40); `ComercialCidade` varchar(40); "
         "`ComercialUf` varchar(2); `ComercialCep` varchar(10); `ComercialTelefone` varchar(40); "
         "`ComercialFax` varchar(40); `email` varchar(60); `Nascimento` date; `Demissao` date; "
         "`Comissao` double(16,4)"),
     ""},
    {"migratxt", false, "migratxt", 4,
         "`Recno` int; `Estoque` blob; `Cliente` blob; `fornecedor` blob",
     ""},
    {"loc\\empresaftp", false, "empresaftp", 1,
         "`Descricao` varchar(15)",
     ""},
    {"loc\\ajuste", false, "ajuste", 9,
         "`Codigo` varchar(11); `Descricao` varchar(80); `CodigoFornecedor` varchar(22); "
         "`SaldoDesejado` double(16,4); `SaldoAtual` double(16,4); `SaldoDiferenca` double(16,4); "
         "`Unidade` varchar(3); `Empresa` varchar(15); `Valor` double(16,4)",
     ""},
};

// Same life cycle as the other fixtures. The tests here empty unidade and alter feriado, and each
// brings its table back to the documented structure before it ends, which the closing test on the
// second build relies on.
class TabelasICadastros : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        hub = new TestHub(QStringLiteral("ti114"));
        buildAll(*hub, kRegisterTables);
    }
    static void TearDownTestSuite()
    {
        delete hub;
        hub = nullptr;
    }
    QString base() const { return hub->folder().base(); }
    static TestHub* hub;
};
TestHub* TabelasICadastros::hub = nullptr;

// Besides the general comparison, two columns of dentista are checked against plain text. The
// documented list comes out of a loop, so a slip in that loop's count or order is easier to see
// against names written by hand.
TEST_F(TabelasICadastros, TablesAsDocumented)
{
    expectAsDocumented(*hub, kRegisterTables);
    const QStringList dentist = serverColumns(base(), QStringLiteral("dentista"));
    // Stops the test if the size is wrong, because the fixed indexes below would then reach the
    // wrong column or lie beyond the end of the list.
    ASSERT_EQ(dentist.size(), 109);
    // The 25 columns given by name take the indexes 0 to 24, so the generated schedule starts at
    // 25 with the morning of Monday.
    EXPECT_EQ(dentist[25], QStringLiteral("segmanini time"));
    // The last of the 84 generated columns: 25 + 84 - 1 = 108, the second count for the night
    // shift of Sunday. It also shows how the server spells a plain int.
    EXPECT_EQ(dentist[108], QStringLiteral("domnoicad int(11)"));
}

// Three states are tried in turn: the table as first built, a table with a row of the user's own,
// and an emptied table. Defaults are expected in the first and the last.
TEST_F(TabelasICadastros, SixUnitsOnlyInAnEmptyTable)
{
    // The unit is read as hex because its default is a single space, hex 20, which would be hard
    // to tell from an empty value in plain text. The ratio shows four decimals, following its type
    // double(10,4).
    const QString sql = QStringLiteral("select concat_ws('|', descricao, relacao, hex(unidade)) x from `%1`.unidade order by recno").arg(base());
    EXPECT_EQ(rows(sql), (QStringList{"L|0.0000|20", "G|0.0000|20", "KG|0.0000|20", "CX|0.0000|20", "TON|0.0000|20", "UND|0.0000|20"}));

    ASSERT_TRUE(serverExec(QStringLiteral("delete from `%1`.unidade").arg(base())));
    // This single row stands for a list kept by the user. It is enough to stop the defaults,
    // although none of the six units is present.
    ASSERT_TRUE(serverExec(QStringLiteral("insert into `%1`.unidade (descricao) values ('M')").arg(base())));
    (*hub)->RebuildTable(QStringLiteral("unidade"), false);
    // Just M may come back. If the builder looked for missing units instead of an empty table, the
    // six defaults would stand beside it.
    EXPECT_EQ(rows(QStringLiteral("select descricao x from `%1`.unidade").arg(base())), QStringList{"M"});

    // Removes the user's row so that the next build finds an empty table. This also returns the
    // table to its default content for the tests that follow.
    ASSERT_TRUE(serverExec(QStringLiteral("delete from `%1`.unidade").arg(base())));
    (*hub)->RebuildTable(QStringLiteral("unidade"), false);
    EXPECT_EQ(rows(sql).size(), 6) << "an emptied table gets the units again";
}

TEST_F(TabelasICadastros, OneSampleDentistInTheWorkstationTable)
{
    EXPECT_EQ(rowCount(base(), QStringLiteral("dentista")), 1);
    (*hub)->RebuildTable(QStringLiteral("dentista"), false);
    // The sample row must not be written a second time. The rebuild passes false, the same value
    // that buildAll used for this table.
    EXPECT_EQ(rowCount(base(), QStringLiteral("dentista")), 1);
}

// Damages feriado in both directions, one declared column missing and one unknown column present,
// and expects a single build to repair both without losing the row.
TEST_F(TabelasICadastros, RemovedColumnComesBackAndAnUndeclaredOneGoes)
{
    // The row is there to tell a repair from a rebuild: a table that was dropped and created anew
    // would have the right columns too, but no rows.
    ASSERT_TRUE(serverExec(QStringLiteral("insert into `%1`.feriado (dataferiado, descricao) values ('2024-12-25', 'NATAL')").arg(base())));
    // The change goes straight to the server, behind the hub's back. The remembered schema has to
    // be forgotten before the build, or the builder could compare against the old structure and
    // see nothing to do.
    ASSERT_TRUE(serverExec(QStringLiteral("alter table `%1`.feriado drop descricao, add sobra varchar(5)").arg(base())));
    (*hub)->forgetSchemaCache();
    (*hub)->RebuildTable(QStringLiteral("feriado"), false);
    // sobra is gone and Descricao is back in its documented place. The text NATAL went with the
    // dropped column and cannot return, so the row check below reads the date alone.
    EXPECT_EQ(serverColumns(base(), QStringLiteral("feriado")),
              documentedColumns(QStringLiteral("`Recno` int; `DataFeriado` date; `Descricao` varchar(40)")));
    EXPECT_EQ(rows(QStringLiteral("select dataferiado x from `%1`.feriado").arg(base())), QStringList{"2024-12-25"});
    // Dropping a column destroys data, so the builder leaves a record of it in the audit table,
    // with the column name in brackets. Exactly one record is expected. In a MySQL pattern the
    // brackets are ordinary characters; only the percent signs match freely.
    EXPECT_EQ(rowCount(base(), (*hub)->auditTableName(),
                       QStringLiteral("where operacao = 'Reestruturação Exclusão' and detalhe like '%[sobra]%'")),
              1);
}

TEST_F(TabelasICadastros, SecondBuildChangesNothing)
{
    expectSecondBuildChangesNothing(*hub, kRegisterTables);
}

// ------------------------------------------------------------------ counter, restaurant, devices

const std::vector<Documented> kCounterTables = {
    {"loc\\cfbalcao", false, "cfbalcao", 52,
         "`Recno` int; `Cliente` varchar(60); `Vendedor` varchar(40); "
         "`Pagamento1` .. `Pagamento12` double(16,4); `Forma2` .. `Forma12` varchar(30); "
         "`Data2` .. `Data4` date; `Q2` .. `Q4` int; `Banco` varchar(15); `Agencia` varchar(15); "
         "`NumeroCheque` int; `NumeroCartao` varchar(30); `DescontoTotal` double(16,4); "
         "`Observacoes` varchar(80); `Desconto` double(16,4); `TipoVenda` varchar(20); "
         "`Total` double(16,4); `Numero` varchar(15); `P1` .. `P10` int",
     ""},
    {"loc\\itbalcao", false, "itbalcao", 47,
         "`Recno` int; `Numero` varchar(15); `Codigo` varchar(11); `CodigoFornecedor` varchar(22); "
         "`Descricao` varchar(70); `PrecoVenda` double(16,4); `ICMS` double(16,4); `SitTrib` varchar(4); "
         "`Unidade` varchar(3); `Qtde` double(16,4); `Total` double(16,4); `Tipo` varchar(1); "
         "`Checado` varchar(2); `Desconto` double(16,4); `VlDesconto` double(16,4); "
         "`Acrescimo` double(16,4); `VlAcrescimo` double(16,4); `Comissao` double(16,4); "
         "`VlComissao` double(16,4); `Ipi` double(16,4); `Vendedor` varchar(40); "
         "`TipoProduto` varchar(1); `Imprimiu` varchar(1); `Altura` double(16,4); `Largura` double(16,4); "
         "`MetroQuadrado` double(16,4); `PrecoUnitario` double(16,4); `InicioServico` datetime; "
         "`FimServico` datetime; `TipoPreco` varchar(1); `Tanque` varchar(10); `Bico` varchar(2); "
         "`EmpresaBaixa` varchar(15); `FormaPagamento` varchar(30); `Empresa` varchar(15); "
         "`ClassificacaoFiscal` varchar(10); `ReducaoBase` double(16,4); `Detalhada` blob; "
         "`numero_item` varchar(4); `totalizador` varchar(7); `indicador_cancelado` varchar(1); "
         "`qtd_cancelado` double(10,2); `valor_cancelado` double(10,2); `canc_acres_item` double(10,2); "
         "`indic_arrend_truc` varchar(1); `indic_producao` varchar(1); `mesaorigem` varchar(4)",
     ""},
    {"loc\\formapag", false, "formapag", 25,
         "`Recno` int; `Descricao` varchar(30); `Administracao` double(6,2); `desconto` double(6,2); "
         "`acrescimo` double(6,2); `Tarifa` double(8,2); `Dias` int; `ClienteConta` varchar(20); "
         "`CodigoFormaPagamento` varchar(20); `TefRedeCartao` varchar(20); `MaxDias` int; "
         "`PercentualPreco` double(8,2); `valorcontemplado` double(16,2); `qtdediv` int; "
         "`p1` .. `p6` int; `Avista` varchar(1); `Promocao` varchar(1); `Revenda` varchar(1); "
         "`PromocaoRevenda` varchar(1); `ExibirInternet` varchar(1)",
     ""},
    {"tributo", false, "tributo", 6,
         "`Recno` int; `Codigo` varchar(4); `Descricao` varchar(70); `Reducao` double(10,4); "
         "`CodigoFiscal` varchar(5); `ICMS` double(10,4)",
     ""},
    // The workstation copy: "the same 6 columns in the same order" (on a single machine, the same table).
    {"loc\\tributo", false, "tributo", 6,
         "`Recno` int; `Codigo` varchar(4); `Descricao` varchar(70); `Reducao` double(10,4); "
         "`CodigoFiscal` varchar(5); `ICMS` double(10,4)",
     ""},
    {"configvb", false, "configvb", 13,
         "`PagamentoMulta` double(16,4); `PagamentoJuros` double(16,4); `CaixaVendedor` varchar(40); "
         "`CaixaVia` int; `PagamentoExcessao` varchar(20); `Obs01` .. `Obs03` varchar(48); "
         "`EmpresaLocal` varchar(15); `PrecoRevenda` char(1); `PrecoPromocaoRevenda` char(1); "
         "`ExibirFornecedor` char(1); `PagamentoDevolucao` char(1)",
     ""},
    {"mesas", false, "mesas", 17,
         "`Recno` int; `Mesa` varchar(4); `Situacao` varchar(12); `Fumante` varchar(1); "
         "`NumeroVenda` varchar(15); `Garcom` varchar(40); `GarcomPadrao` varchar(40); "
         "`ComissaoPer` double(16,4); `ComissaoRs` double(16,4); `Total` double(16,4); `Imagem` blob; "
         "`Cliente` varchar(60); `CobrarServicos` varchar(1); `Setor` varchar(20); `Empresa` varchar(15); "
         "`UltimoPedido` datetime; `Abertura` datetime",
     ""},
    {"termpreconta", false, "termpreconta", 4,
         "`Recno` int; `ipterminal` varchar(20); `Impressora` varchar(150); `PreContaPapel` varchar(60)",
     ""},
    {"obscoz", false, "obscoz", 3,
         "`Recno` int; `codigo` varchar(3); `descricao` varchar(30)",
     ""},
    {"tmp\\pizza", true, "pizza", 10,
         "`Recno` int; `Codigo` varchar(11); `Descricao` varchar(80); `CodigoFornecedor` varchar(22); "
         "`Fatias` int; `qtde` double(16,4); `Valor` double(16,4); `EmpresaBaixa` varchar(15); "
         "`ValorCheio` double(16,4); `obs` varchar(30)",
     ""},
    {"tmp\\pizzaterm", true, "pizzaterm", 5,
         "`Recno` int; `terminal` varchar(20); `codigo` varchar(11); `totalFatias` int; `Fatias` int",
     ""},
    {"pocketof", false, "pocketof", 3,
         "`Recno` int; `Pocket` varchar(30); `modulo` varchar(30)",
     ""},
    {"terminalof", false, "terminalof", 2,
         "`Recno` int; `Terminal` varchar(2)",
     ""},
    {"tmp\\vidro", true, "vidro", 11,
         "`Recno` int; `Qtde` double(16,4); `Codigo` varchar(11); `Descricao` varchar(80); "
         "`Altura` double(16,4); `Largura` double(16,4); `Cortar` double(16,4); `Cobrar` double(16,4); "
         "`Unitario` double(16,4); `Base` double(16,4); `Total` double(16,4)",
     ""},
    {"tmp\\serialtmp", true, "serialtmp", 10,
         "`Recno` int; `Codigo` varchar(11); `Descricao` varchar(80); `CodigoFornecedor` varchar(22); "
         "`Unidade` varchar(3); `lancado` varchar(1); `qtde` int; `Empresa` varchar(15); "
         "`Numero` varchar(15); `registro` int",
     ""},
};

// This list mixes all three kinds of entry: plain, "loc\" and "tmp\". The four scratch tables are
// looked for in the scratch database, while the "loc\" tables are read from the main one, as the
// tests below do through base().
class TabelasIBalcao : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        hub = new TestHub(QStringLiteral("ti122"));
        buildAll(*hub, kCounterTables);
    }
    static void TearDownTestSuite()
    {
        delete hub;
        hub = nullptr;
    }
    QString base() const { return hub->folder().base(); }
    static TestHub* hub;
};
TestHub* TabelasIBalcao::hub = nullptr;

TEST_F(TabelasIBalcao, TablesAsDocumented)
{
    expectAsDocumented(*hub, kCounterTables);
}

// Nine rows in the order of insertion. The four card brands have a fee and 30 days, the other five
// have 0 for both. The decimals come from the column types, two places for the fee and the tariff
// and none for the days.
TEST_F(TabelasIBalcao, DefaultPaymentFormsOfTheWorkstationCopy)
{
    EXPECT_EQ(rows(QStringLiteral("select concat_ws('|', descricao, administracao, tarifa, dias) x from `%1`.formapag order by recno").arg(base())),
              (QStringList{"DINHEIRO|0.00|0.00|0", "VISA|3.50|0.00|30", "CREDICARD|4.00|0.00|30", "AMERICAN|3.00|0.00|30",
                           "MASTER DINNER|4.00|0.00|30", "BOLETO|0.00|0.00|0", "TROCA|0.00|0.00|0", "CHEQUE|0.00|0.00|0",
                           "TICKET ELETRONICO|0.00|0.00|0"}));
}

// The list has an entry for tributo and one for loc\tributo, and both were built before this test.
// Finding 26 rows and not 52 shows that the second build met a filled table and left it alone.
TEST_F(TabelasIBalcao, TaxSituationCodes)
{
    // On a single machine the network table and the workstation copy are one.
    const QStringList expected = {
        QStringLiteral("000|Nacional - Tributada Integralmente"),
        QStringLiteral("010|Nacional - Tributada e Cobrança de Icms por Substituição"),
        QStringLiteral("020|Nacional - Redução de Base de Cálculo"),
        QStringLiteral("030|Nacional - Isenta e Cobrança de Icms por Substituição"),
        QStringLiteral("040|Nacional - Isenta ou não Tributada"),
        QStringLiteral("050|Nacional - com suspensão ou diferimento"),
        QStringLiteral("060|Nacional - Icms Cobrando antes por Substituição"),
        QStringLiteral("070|Nacional - Redução de Base cálculo e Icms por Substituição"),
        QStringLiteral("090|Nacional - Outras"),
        QStringLiteral("100|Importação Direta - Tributada Integralmente"),
        QStringLiteral("110|Importação Direta - Tributada e Cobrança de Icms por Substituição"),
        QStringLiteral("120|Importação Direta - Redução de Base de Cálculo"),
        QStringLiteral("130|Importação Direta - Isenta e Cobrança de Icms por Substituição"),
        QStringLiteral("140|Importação Direta - Isenta ou não Tributada"),
        QStringLiteral("150|Importação Direta - com suspensão ou diferimento"),
        QStringLiteral("160|Importação Direta - Icms Cobrando antes por Substituição"),
        QStringLiteral("170|Importação Direta - Redução de Base cálculo e Icms por Substituição"),
        QStringLiteral("190|Importação Direta - Outras"),
        QStringLiteral("200|Imp. Adq. Interno - Tributada Integralmente"),
        QStringLiteral("210|Imp. Adq. Interno - Tributada e Cobrança de Icms por Substituição"),
        QStringLiteral("220|Imp. Adq. Interno - Redução de Base de Cálculo"),
        QStringLiteral("230|Imp. Adq. Interno - Isenta e Cobrança de Icms por Substituição"),
        QStringLiteral("240|Imp. Adq. Interno - Isenta ou não Tributada"),
        QStringLiteral("250|Imp. Adq. Interno - com suspensão ou diferimento"),
        QStringLiteral("260|Imp. Adq. Interno - Icms Cobrando antes por Substituição"),
        QStringLiteral("270|Imp. Adq. Interno - Redução de Base cálculo e Icms por Substituição"),
    };
    // The last three columns are expected to be null. concat_ws skips nulls along with their bars,
    // so the expected text ends after the description; a zero or an empty string in any of them
    // would add a bar and fail the comparison.
    EXPECT_EQ(rows(QStringLiteral("select concat_ws('|', codigo, descricao, reducao, codigofiscal, icms) x from `%1`.tributo order by recno")
                       .arg(base())),
              expected);
}

// Follows the same rule as the units and the banks: default rows go into an empty table and never
// beside rows that are already there.
TEST_F(TabelasIBalcao, HundredFreeRestaurantTablesOnlyInAnEmptyTable)
{
    const QString sql = QStringLiteral("select concat_ws('|', mesa, situacao, empresa, fumante) x from `%1`.mesas order by recno").arg(base());
    // Kept for the end of the test, where the refilled table must give the same list again.
    const QStringList tables = rows(sql);
    // The checks below index into the list, so the test stops here if the rows are not there.
    ASSERT_EQ(tables.size(), 100);
    // The empty field between the bars is the company. It has to be an empty string, since a null
    // would be skipped and the row would read "001|L|N".
    EXPECT_EQ(tables.first(), QStringLiteral("001|L||N"));
    // Numbering starts at 1 and is padded to three digits, so index 9 holds table 010.
    EXPECT_EQ(tables[9], QStringLiteral("010|L||N"));
    EXPECT_EQ(tables.last(), QStringLiteral("100|L||N"));
    // The three samples above say nothing about the rows in between. This count covers all hundred
    // for the state, the smoking flag and the company.
    EXPECT_EQ(rowCount(base(), QStringLiteral("mesas"), QStringLiteral("where situacao = 'L' and fumante = 'N' and empresa = ''")), 100);

    ASSERT_TRUE(serverExec(QStringLiteral("delete from `%1`.mesas where mesa <> '007'").arg(base())));
    (*hub)->RebuildTable(QStringLiteral("mesas"), false);
    // With 99 tables deleted the one left is enough to stop the refill, so a restaurant with fewer
    // tables keeps its own number.
    EXPECT_EQ(rows(sql), QStringList{"007|L||N"});
    ASSERT_TRUE(serverExec(QStringLiteral("delete from `%1`.mesas").arg(base())));
    (*hub)->RebuildTable(QStringLiteral("mesas"), false);
    // Compares all hundred rows in order with the first build. The table is full again afterwards,
    // so the closing test on the second build finds nothing to fill.
    EXPECT_EQ(rows(sql), tables);
}

TEST_F(TabelasIBalcao, KitchenRemarks)
{
    // The codes have gaps, for example no 17 and nothing between 20 and 41, and one remark stands
    // under 15, 16 and 18. That is the expected content and must not be tidied. Sorting by recno
    // keeps the order of insertion; the code is text, and "10" would sort before "2".
    EXPECT_EQ(rows(QStringLiteral("select concat(codigo, '=', descricao) x from `%1`.obscoz order by recno").arg(base())),
              (QStringList{"1=VIAGEM", "2=C/ACUCAR", "3=S/ACUCAR", "4=C/GELO", "5=S/GELO", "6=C/GELO E LIMAO",
                           "7=S/GELO E S/ACUCAR", "8=S/SAL", "9=S/CEBOLA", "10=S/COENTRO", "11=S/TOMATE/CEBOLA",
                           "12=S/TOMATE", "13=POUCO AZEITE", "14=POUCO SAL", "15=BEM PASSADO", "16=BEM PASSADO",
                           "18=BEM PASSADO", "19=AO PONTO", "20=NA CHAPA", "41=MAIS MOLHO", "50=AGUARDAR ENTRADA",
                           "56=NA REFEICAO"}));
}

TEST_F(TabelasIBalcao, SecondBuildChangesNothing)
{
    expectSecondBuildChangesNothing(*hub, kCounterTables);
}

// ------------------------------------------------------------------ general lookups, time clock, visibility

const std::vector<Documented> kGeneralTables = {
    {"logradouro", false, "logradouro", 2,
         "`Recno` int; `logradouro` varchar(10)",
     ""},
    {"tabocor", false, "tabocor", 2,
         "`Recno` int; `Ocorrencia` varchar(40)",
     ""},
    {"tipocli", false, "tipocli", 2,
         "`Recno` int; `Tipo` varchar(10)",
     ""},
    {"pais", false, "pais", 2,
         "`Recno` int; `pais` varchar(50)",
     ""},
    {"civil", false, "civil", 2,
         "`Recno` int; `Descricao` varchar(25)",
     ""},
    {"funcao", false, "funcao", 2,
         "`Recno` int; `descricao` varchar(20)",
     ""},
    {"convenio", false, "convenio", 6,
         "`Recno` int; `PlanoSaude` varchar(20); `Tipo` varchar(20); `TabelaProcedimento` varchar(30); "
         "`IndiceRelacionado` varchar(30); `RegraFaturamento` varchar(20)",
     ""},
    {"tiposer", false, "tiposer", 2,
         "`Recno` int; `Descricao` varchar(20)",
     ""},
    {"natureza", false, "natureza", 3,
         "`Recno` int; `Codigo` varchar(5); `Descricao` varchar(40)",
     "descricao"},
    {"titulo01", false, "titulo01", 2,
         "`Recno` int; `Descricao` varchar(20)",
     ""},
    {"titulo02", false, "titulo02", 2,
         "`Recno` int; `Descricao` varchar(20)",
     ""},
    {"titulo03", false, "titulo03", 2,
         "`Recno` int; `Descricao` varchar(20)",
     ""},
    {"titulo04", false, "titulo04", 2,
         "`Recno` int; `Descricao` varchar(20)",
     ""},
    {"titulo05", false, "titulo05", 2,
         "`Recno` int; `Descricao` varchar(20)",
     ""},
    {"titulo06", false, "titulo06", 2,
         "`Recno` int; `Descricao` varchar(20)",
     ""},
    {"titulo07", false, "titulo07", 2,
         "`Recno` int; `Descricao` varchar(20)",
     ""},
    {"titulo08", false, "titulo08", 2,
         "`Recno` int; `Descricao` varchar(20)",
     ""},
    {"titulo09", false, "titulo09", 2,
         "`Recno` int; `Descricao` varchar(20)",
     ""},
    {"titulo10", false, "titulo10", 2,
         "`Recno` int; `Descricao` varchar(20)",
     ""},
    {"titulo11", false, "titulo11", 2,
         "`Recno` int; `Descricao` varchar(20)",
     ""},
    {"titulo12", false, "titulo12", 2,
         "`Recno` int; `Descricao` varchar(20)",
     ""},
    {"ponto", false, "ponto", 19,
         "`Recno` int; `usuario` varchar(40); `data` date; `Entradaturnoum` time; `Saidaturnoum` time; "
         "`Entradaturnodois` time; `Saidaturnodois` time; `EntradaPrevistaturnoum` time; "
         "`SaidaPrevistaturnoum` time; `EntradaPrevistaturnodois` time; `SaidaPrevistaturnodois` time; "
         "`CorrecaoEntradaturnoum` time; `CorrecaoSaidaturnoum` time; `CorrecaoEntradaturnodois` time; "
         "`CorrecaoSaidaturnodois` time; `motivo` varchar(30); `Ocorrencia` varchar(100); "
         "`usuarioocorrencia` varchar(15); `micro` varchar(50)",
     "usuariodata"},
    {"pontooco", false, "pontooco", 3,
         "`Recno` int; `descricao` varchar(30); `objetivo` blob",
     "descricao"},
    {"visiemp", false, "visiemp", 3,
         "`Recno` int; `Descricao` varchar(15); `Apelido` varchar(40)",
     "apelido,descricao"},
};

// Adds the helper column to the usual fixture. The tests further down add rows to tipocli and
// funcao and leave them there, so the check of the default rows has to come before them.
class TabelasIGerais : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        hub = new TestHub(QStringLiteral("ti127"));
        buildAll(*hub, kGeneralTables);
    }
    static void TearDownTestSuite()
    {
        delete hub;
        hub = nullptr;
    }
    QString base() const { return hub->folder().base(); }
    // The field goes into the select as it is, so it may be an SQL expression as well as a column
    // name; convenio and natureza use that to read several columns at once. Rows come in the order
    // of insertion, and null values are left out by rows().
    QStringList column(const QString& table, const QString& field)
    {
        return rows(QStringLiteral("select %1 x from `%2`.%3 order by recno").arg(field, base(), table));
    }
    static TestHub* hub;
};
TestHub* TabelasIGerais::hub = nullptr;

TEST_F(TabelasIGerais, TablesAsDocumented)
{
    expectAsDocumented(*hub, kGeneralTables);
}

// Must run before the two tests that add customer types and functions, since it compares whole
// tables. In natureza the first text is cut at 40 characters: "COMPRA PARA COMERCIALIZAÇÃO, EM
// VENDA À" has 39, and the space after it is the fortieth, so the expected value ends in a space.
TEST_F(TabelasIGerais, DefaultRows)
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
    // Some lookups are created without any default rows. titulo01 is the one checked among the
    // twelve titulo tables, which share the same columns.
    EXPECT_EQ(rowCount(base(), QStringLiteral("tabocor")), 0);
    EXPECT_EQ(rowCount(base(), QStringLiteral("titulo01")), 0);
}

// Building tipocli also gathers the types found in cliente and adds the missing ones. The table
// cliente is not in this suite's list, so the test creates it and then builds tipocli again.
TEST_F(TabelasIGerais, CustomerTypesInUseAreAddedOnce)
{
    // Only the column the builder reads.
    ASSERT_TRUE(serverExec(QStringLiteral("create table if not exists `%1`.cliente (recno int auto_increment primary key, tipocli varchar(10))")
                               .arg(base())));
    // Covers a repeated value, a blank, an empty string, a null, one type that is already a
    // default and two that are new. Of these seven rows just two may lead to a new entry.
    ASSERT_TRUE(serverExec(QStringLiteral("insert into `%1`.cliente (tipocli) values ('NOVO'), ('NOVO'), (' '), (''), (null), ('BOM'), "
                                          "('ATACADO')").arg(base())));
    (*hub)->RebuildTable(QStringLiteral("tipocli"), false);
    // The nine defaults come first, followed by ATACADO and NOVO. The new ones are in alphabetical
    // order, although NOVO was inserted into cliente first, and NOVO appears once despite its two
    // rows.
    const QStringList added = {"ATRASA", "BOM", "DEVEDOR", "INTERNET", "OFICIAL", "OTIMO", "POTENCIAL", "REGULAR", "RUIM", "ATACADO", "NOVO"};
    EXPECT_EQ(column("tipocli", "tipo"), added);
    (*hub)->RebuildTable(QStringLiteral("tipocli"), false);
    // cliente still holds the same seven rows, so this build gathers the same types again and must
    // find them all present.
    EXPECT_EQ(column("tipocli", "tipo"), added);
}

// The same gathering for funcao, with vendedor as the source. Both the source table and the added
// rows stay in place for the closing test.
TEST_F(TabelasIGerais, SalespeoplesFunctionsAreAddedOnce)
{
    ASSERT_TRUE(serverExec(QStringLiteral("create table if not exists `%1`.vendedor (recno int auto_increment primary key, tipo varchar(20))")
                               .arg(base())));
    // The doubled quote is SQL for the value O'BRIEN. It is there to make the builder handle a
    // quote in the data when it writes the value into funcao; unescaped, it would break the
    // insert. The other rows are a repeated value, an empty one, a null and one existing default.
    ASSERT_TRUE(serverExec(QStringLiteral("insert into `%1`.vendedor (tipo) values ('MOTORISTA'), ('MOTORISTA'), (''), (null), "
                                          "('VENDEDOR'), ('O''BRIEN')").arg(base())));
    (*hub)->RebuildTable(QStringLiteral("funcao"), false);
    // The six defaults stay in front and two functions are added. VENDEDOR was already a default
    // and is not repeated, and the empty string and the null add nothing.
    const QStringList expected = {"COMPRADOR", "VENDEDOR", "REVENDEDOR", QStringLiteral("MÃO DE OBRA"), QStringLiteral("FUNCIONÁRIO"),
                                  QStringLiteral("GARÇOM"), "MOTORISTA", "O'BRIEN"};
    EXPECT_EQ(column("funcao", "descricao"), expected);
    (*hub)->RebuildTable(QStringLiteral("funcao"), false);
    EXPECT_EQ(column("funcao", "descricao"), expected);
}

// cliente and vendedor from the two tests above are still there, so the builders of tipocli and
// funcao gather again during this run. Equal fingerprints show that the gathering, too, adds
// nothing the second time.
TEST_F(TabelasIGerais, SecondBuildChangesNothing)
{
    expectSecondBuildChangesNothing(*hub, kGeneralTables);
}

} // namespace
