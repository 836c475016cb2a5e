// The commercial document, ledger, stock, serial and invoice tables: their
// columns as documented, their default row and their fix-ups.
#include "fixtures.h"
#include "schema_check.h"
#include "data/genericodb.h"
#include "platform/db/sqltext.h"
#include "shell/hub/dazivid.h"
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// The numbered column tables of the documentation, as written there.
const QString kVenda = QStringLiteral(
    "`Recno` int; `Numero` varchar(15); `Cliente` varchar(60); `Data` date; `Vendedor` varchar(40); "
    "`Total` double(16,4); `Tipo` varchar(1); `Empresa` varchar(15); `DescontoTotal` double(14,4); "
    "`AcrescimoTotal` double(14,4); `NF` varchar(25); `Observacao` blob; `Comissao` double(6,2); "
    "`VlComissao` double(12,4); `Placa` varchar(25); `Frete` double(14,4); `IcmsFrete` double(10,4); "
    "`CupomFiscal` varchar(10); `Serie` varchar(5); `Natureza` varchar(5); `operador` varchar(40); "
    "`emissao` datetime; `destinatario` varchar(60); `NumeroFabricacao` varchar(20); "
    "`Numero_Usuario` varchar(20); `mf_adicional` varchar(1); `Modelo_Ecf` varchar(20); "
    "`ccf_cvc_cbp` varchar(20); `coo` varchar(10)");
// Other lists are cut out of this one by position: columns 1 to 27 and 36 to 43 are reused for the
// service lines. A column inserted or moved here shifts those cuts, so check kServiceLine and the
// `osdet` entry as well.
const QString kVendaDet = QStringLiteral(
    "`Recno` int; `Numero` varchar(15); `Codigo` varchar(11); `Descricao` varchar(80); "
    "`PrecoVenda` double(16,4); `CodigoFornecedor` varchar(22); `ICMS` double(16,4); "
    "`IcmsSubstituicao` double(16,4); `Mva` double(16,4); `LucroPresumido` double(16,4); "
    "`IPI` double(16,4); `VLIPI` double(16,4); `Qtde` double(16,4); `Desconto` double(16,4); "
    "`VlDesconto` double(16,4); `Acrescimo` double(16,4); `VlAcrescimo` double(16,4); "
    "`Total` double(16,4); `SitTrib` varchar(4); `Unidade` varchar(3); `Vendedor` varchar(40); "
    "`Comissao` double(16,4); `VlComissao` double(16,4); `Detalhada` blob; `Empresa` varchar(15); "
    "`Tipo` varchar(1); `Converte` varchar(1); `Lote` varchar(10); `Data` date; `Natureza` varchar(5); "
    "`EmpresaBaixa` varchar(15); `ClassificacaoFiscal` varchar(10); `ReducaoBase` double(16,4); "
    "`prazo` datetime; `Contagem` varchar(1); `totalizador` varchar(7); "
    "`indicador_cancelado` varchar(1); `qtd_cancelado` double(10,2); `valor_cancelado` double(10,2); "
    "`canc_acres_item` double(10,2); `indic_arrend_truc` varchar(1); `indic_producao` varchar(1); "
    "`mesaorigem` varchar(4)");
const QString kRecPag = QStringLiteral(
    "`Recno` int; `Empresa` varchar(15); `Tipo` varchar(1); `CustoSecundario` varchar(40); "
    "`CustoPrincipal` varchar(40); `Historico` blob; `FormaPagamento` varchar(30); "
    "`Documento` varchar(20); `DataDocumento` date; `Cliente` varchar(60); `DaTaVencimento` date; "
    "`ValorPrevisto` double(14,4); `DataPagamento` date; `ValorReal` double(14,4); "
    "`ClienteConta` varchar(20); `NumeroDocumento` varchar(30); `TipoLancamento` varchar(15); "
    "`Conciliado` varchar(3); `Anexado` varchar(5); `DataHoraAtualizado` datetime; "
    "`Operador` varchar(40); `nf` varchar(10)");
// `PromocaoInicio` and `InicioPromocao` are two separate columns, so neither is a repeat to be
// removed.
const QString kEstoque = QStringLiteral(
    "`Recno` int; `Codigo` varchar(11); `Descricao` varchar(80); `CodigoFornecedor` varchar(22); "
    "`Detalhada` blob; `Empresa` varchar(15); `minimo` double(16,4); `Saldo` double(16,4); "
    "`Unidade` varchar(3); `Fornecedor` varchar(60); `Grupo` varchar(30); `SubGrupo` varchar(30); "
    "`Localizacao` varchar(15); `PrecoCompra` double(16,4); `PrecoVenda` double(16,4); "
    "`CobrarIcms` char(1); `CobrarIcmsSubstituicao` char(1); `Tributaria` varchar(4); "
    "`Natureza` varchar(5); `Atualizado` date; `Validade` date; `EstoqueExtra1` varchar(70); "
    "`EstoqueExtra2` varchar(70); `EstoqueExtra3` varchar(70); `CodBarra` int; "
    "`PrecoCusto` double(16,4); `CustoMedio` double(16,4); `IPI` double(16,4); "
    "`MargemLucro` double(16,4); `MargemLucroRevenda` double(16,4); `TipoProduto` varchar(15); "
    "`Embalagem` varchar(15); `ComissaoProduto` double(16,4); `ComissaoValorProduto` double(16,4); "
    "`Observacao` varchar(70); `PrecoRevenda` double(16,4); `PrecoPromocao` double(16,4); "
    "`PrecoPromocaoRevenda` double(16,4); `Peso` double(16,4); `CustoOperacional` double(16,4); "
    "`CustoFrete` double(16,4); `CreditoIcms` double(16,4); `Mva` double(16,4); "
    "`DebitoIcms` double(16,4); `Impostos` double(16,4); `ValorAdicional` double(16,4); "
    "`Pesavel` varchar(1); `Ativo` varchar(1); `EmpresaBaixa` varchar(15); `PrecoMinimo` double(16,4); "
    "`ClassificacaoFiscal` varchar(10); `PrecoCustoAntigo` double(16,4); "
    "`PrecoVendaAntigo` double(16,4); `ReducaoBase` double(16,4); `BaseCalculoIcmsFixa` double(16,4); "
    "`Icms` double(16,4); `Pis` double(16,4); `Cofins` double(16,4); `DescricaoEtiqueta` varchar(40); "
    "`CodigoImpFiscal` varchar(3); `FotoProduto` longblob; `LocalFotoProduto` varchar(150); "
    "`PromocaoInicio` datetime; `PromocaoFim` datetime; `ImpressoraRuzavir` varchar(50); "
    "`ImpressoraRuzavirRede` varchar(50); `TempoPreparo` int; `ImpressoraRuzavirPapel` varchar(60); "
    "`imfast` integer; `Categoria` varchar(15); `TituloOriginal` varchar(80); `Pais` varchar(30); "
    "`Idioma` varchar(30); `AnoProducao` int; `Midia` varchar(10); `Duracao` int; `Resumo` blob; "
    "`Atores` varchar(120); `Legenda` varchar(10); `InicioPromocao` datetime; `flash` varchar(255); "
    "`Descritiva` blob; `Ncm` varchar(15); `indic_producao` varchar(1); "
    "`indic_arredondamento` varchar(1)");

// Columns `from` to `to` (numbered from 1) of a documented list.
QString numbered(const QString& list, int from, int to)
{
    // The lists are split at semicolons because the types contain commas, as in double(16,4). With
    // 24 and 29, mid starts at index 23 and takes 6 entries. The result has no closing semicolon,
    // so text added to it must begin with one.
    return list.split(QLatin1Char(';')).mid(from - 1, to - from + 1).join(QLatin1Char(';'));
}

// These constants are initialised in the order they are written, so kVenda has to stand above this
// line, and this one above kServiceHeader, which uses it.
const QString kPrinterColumnsOfVenda = numbered(kVenda, 24, 29);
// 17 columns from kVenda, 11 of its own and the 6 printer columns make the 34 that `os` and `dav`
// are checked for. Several columns of kVenda after the 17th return here at another position, which
// is why they are written out again.
const QString kServiceHeader = numbered(kVenda, 1, 17)
    + QStringLiteral("; `PrevisaoServico` datetime; `ConclusaoServico` datetime; `CupomFiscal` varchar(10); "
                     "`DefeitoReclamado` varchar(50); `Serie` varchar(5); `Natureza` varchar(5); `TipoServico` varchar(20); "
                     "`Operador` varchar(40); `Destinatario` varchar(60); `Km` int; `Emissao` datetime;")
    + kPrinterColumnsOfVenda;
// Service lines up to and including `Contagem`.
const QString kServiceLine = numbered(kVendaDet, 1, 27)
    + QStringLiteral("; `InicioServico` datetime; `TerminoServico` datetime; `Altura` double(16,4); `Largura` double(16,4); "
                     "`MetroQuadrado` double(12,4); `PrecoUnitario` double(12,4); `Lote` varchar(10); `Data` date; "
                     "`Natureza` varchar(5); `EmpresaBaixa` varchar(15); `ClassificacaoFiscal` varchar(10); "
                     "`ReducaoBase` double(16,4); `Contagem` varchar(1)");

// One table: registry name, scratch database or not, table, column count,
// columns, index names besides the row key (lower case, sorted).
struct Documented {
    // The name RebuildTable is called with. Scratch tables carry a `tmp\` prefix here, while
    // `table` holds the bare name used in SQL.
    const char* registry;
    // Used twice: it selects the database the checks look in, and it is passed to RebuildTable as
    // its second argument.
    bool scratch;
    const char* table;
    // Written down separately from `columns`, so a column lost or doubled while editing a list
    // shows up as a wrong count.
    int count;
    QString columns;
    // Joined by commas without spaces, since it is compared as one string; empty when the table
    // has no index besides the row key.
    const char* indexes;
};

// The entries are built in this order. Column counts follow from the pieces: `davdet` has the 40
// columns of kServiceLine (27 + 13), and `osdet` adds columns 36 to 43 of kVendaDet for 48. In
// `prodthst` the entry `Caracteristica01` .. `Caracteristica12` stands for twelve columns, so its
// 44 written entries make 55.
const std::vector<Documented> kTables = {
    {"venda", false, "venda", 29, kVenda, "empnf,empnum"},
    {"os", false, "os", 34, kServiceHeader, "empnf,empnum"},
    {"dav", false, "dav", 34, kServiceHeader, "empnf,empnum"},
    {"tmp\\venda", true, "venda", 23,
     numbered(kVenda, 1, 20) + QStringLiteral("; `Destinatario` varchar(60); `operador` varchar(40); `emissao` datetime"), ""},
    {"vendadet", false, "vendadet", 43, kVendaDet, "numemp"},
    {"osdet", false, "osdet", 48, kServiceLine + QLatin1Char(';') + numbered(kVendaDet, 36, 43), "numemp"},
    {"davdet", false, "davdet", 40, kServiceLine, "numemp"},
    {"tmp\\detalhe", true, "detalhe", 26,
     "`Recno` int; `Empresa` varchar(15); `Numero` varchar(15); `Codigo` varchar(11); `PrecoVenda` double(16,4); "
     "`PrecoUnitario` double(16,4); `ICMS` double(16,4); `IPI` double(16,4); `VLIPI` double(16,4); `Qtde` double(16,4); "
     "`Desconto` double(16,4); `Acrescimo` double(16,4); `mva` double(16,4); `Total` double(16,4); `SitTrib` varchar(4); "
     "`Unidade` varchar(3); `ClassificacaoFiscal` varchar(15); `Detalhada` blob; `Descricao` varchar(80); "
     "`CodigoFornecedor` varchar(22); `ReducaoBase` double(16,4); `Lote` varchar(10); `Local` varchar(15); "
     "`Fantasia` varchar(70); `extra1` varchar(70); `extra2` varchar(70)",
     ""},
    {"recpag", false, "recpag", 22, kRecPag, "documento"},
    {"tmp\\boleto", true, "boleto", 11,
     "`Recno` int; `DataDocumento` date; `DataVencimento` date; `ValorPrevisto` double(16,4); `Documento` varchar(20); "
     "`Complemento` blob; `Instrucao` blob; `ClienteConta` varchar(20); `Cliente` varchar(60); "
     "`NumeroDocumento` varchar(30); `nf` varchar(10)",
     ""},
    {"estoque", false, "estoque", 85, kEstoque, "codigoemp,codigofornecedoremp,descricaoemp"},
    {"prodthst", false, "prodthst", 55,
     "`Recno` int; `Item` varchar(6); `Empresa` varchar(15); `Numero` varchar(15); `Tipo` varchar(1); `Data` date; "
     "`Codigo` varchar(11); `Descricao` varchar(80); `Detalhada` blob; `Unidade` varchar(3); `Qtde` double(16,4); "
     "`QtdeUn` double(16,4); `Altura` double(16,4); `Largura` double(16,4); `DataEntrega` datetime; "
     "`DataConclusao` datetime; `ProducaoHora` double(16,4); `Ipi` double(16,4); `Icms` double(16,4); "
     "`PrecoVenda` double(16,4); `PrecoCusto` double(16,4); `Desconto` double(16,4); `Acrescimo` double(16,4); "
     "`Total` double(16,4); `Caracteristica01` .. `Caracteristica12` varchar(20); `Marca` varchar(1); "
     "`Vendedor` varchar(40); `CodigoFornecedor` varchar(22); `VLIPI` double(16,4); `VlDesconto` double(16,4); "
     "`VlAcrescimo` double(16,4); `Comissao` double(16,4); `VlComissao` double(16,4); `IcmsSubstituicao` double(16,4); "
     "`Mva` double(16,4); `LucroPresumido` double(16,4); `Lote` varchar(10); `Natureza` varchar(5); "
     "`SitTrib` varchar(4); `EmpresaBaixa` varchar(15); `ReducaoBase` double(16,4); `FotoProduto` longblob; "
     "`CaminhoFoto` varchar(150); `ClassificacaoFiscal` varchar(10)",
     "empnum"},
    {"serie", false, "serie", 5,
     "`Recno` int; `Empresa` varchar(15); `Numero` varchar(15); `Codigo` varchar(11); `CodigoBarra` varchar(22)",
     "empcodbarse,empcodse"},
    {"seriecp", false, "seriecp", 6,
     "`Recno` int; `Empresa` varchar(15); `Numero` varchar(15); `Codigo` varchar(11); `CodigoBarra` varchar(22); "
     "`Contagem` varchar(1)",
     "empcodcp"},
    {"serievn", false, "serievn", 6,
     "`Recno` int; `Empresa` varchar(15); `Numero` varchar(15); `Codigo` varchar(11); `CodigoBarra` varchar(22); "
     "`Contagem` varchar(1)",
     "empcodvn"},
    {"danfe", false, "danfe", 8,
     "`Recno` int; `Empresa` varchar(15); `cliente` varchar(60); `NotaFiscal` varchar(10); `Danfe` varchar(150); "
     "`xmlx` longblob; `Numero` varchar(15); `ambiente` varchar(20)",
     "danfe,notafiscal"},
};

// The scratch database is the hub's base name with "tmp" added, so both belong to the same test
// hub.
QString databaseOf(const TestHub& hub, bool scratch)
{
    return hub.folder().base() + (scratch ? QStringLiteral("tmp") : QString());
}

QString indexNames(const QString& database, const QString& table) { return serverIndexNames(database, table); }

// Joins the column list and the server's checksum of the rows, so a change to either the structure
// or the data gives a different string. Index names are not part of it. If the checksum statement
// fails or returns no row, the result is a null string.
QString fingerprint(const TestHub& hub, const Documented& d)
{
    const QString database = databaseOf(hub, d.scratch);
    db::Query q(&hub->ZivaraRede);
    if (!q.open(QStringLiteral("checksum table `%1`.`%2`").arg(database, QString::fromLatin1(d.table))) || q.isEmpty())
        return {};
    // `checksum table` answers with the table name in field 0 and the checksum in field 1.
    return serverColumns(database, QString::fromLatin1(d.table)).join(QLatin1Char(',')) + QLatin1Char('#') + q.field(1).asString();
}

// Through the registry, as the full build does.
void buildAll(const TestHub& hub)
{
    // The scratch flag has to go along with the name: the checks look for the `tmp\` tables in the
    // hub's own scratch database.
    for (const Documented& d : kTables)
        hub->RebuildTable(QString::fromLatin1(d.registry), d.scratch);
}

// Returns the values of a query whose single column must be named x, because the outer select
// refers to it by that name.
QStringList rows(const QString& sql)
{
    // The doubled backslash leaves \n for the server to turn into a line break. group_concat skips
    // nulls and cuts its result at the server's group_concat_max_len, so the queries wrap nullable
    // columns in ifnull where needed and return only a few short rows.
    const QString text = serverValue(QStringLiteral("select group_concat(x separator '\\n') from (") + sql + QStringLiteral(") r"));
    // Splitting an empty text would give a list with one empty string, so the case of no rows is
    // handled apart.
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

// Holds one hub for the whole suite, with all documented tables built once. Rows inserted by a
// test stay for the later ones, so each test works on its own tables and the product test counts
// on finding `estoque` as first built. The member is a pointer to a TestHub whose own arrow
// operator reaches the real hub, hence the form `(*hub)->`.
class TabelasIComerciais : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        hub = new TestHub(QStringLiteral("ti220"));
        buildAll(*hub);
    }
    static void TearDownTestSuite()
    {
        // The hub is deleted here and not at program exit, so its destructor runs before the next
        // suite starts.
        delete hub;
        hub = nullptr;
    }
    QString base() const { return hub->folder().base(); }
    static TestHub* hub;
};
TestHub* TabelasIComerciais::hub = nullptr;

TEST_F(TabelasIComerciais, TablesAsDocumented)
{
    for (const Documented& d : kTables) {
        SCOPED_TRACE(d.registry);
        const QString database = databaseOf(*hub, d.scratch);
        const QStringList documented = documentedColumns(d.columns);
        // Checks the written list against its own count first, so a slip in the documentation text
        // can be told from a difference in the real table.
        EXPECT_EQ(documented.size(), d.count);
        // The lists are compared as sequences: a column in the wrong place fails just like a
        // missing one.
        EXPECT_EQ(serverColumns(database, QString::fromLatin1(d.table)), documented);
        EXPECT_EQ(indexNames(database, QString::fromLatin1(d.table)), QString::fromLatin1(d.indexes));
    }
}

TEST_F(TabelasIComerciais, SaleIssueTimesComeFromTheCashBookAfterAnyBuildOfVenda)
{
    (*hub)->RebuildTable(QStringLiteral("caixa"), false);
    // `caixa` is not among the documented tables, so it had to be built above before it can take
    // rows. The three sales cover one time to fill in, one already set, and one whose cash row
    // belongs to another company.
    ASSERT_TRUE(serverExec(QStringLiteral("insert into `%1`.venda (numero, empresa, emissao) values "
                                          "('VN-00000001/24', 'LOJA', null), ('VN-00000002/24', 'LOJA', '2024-01-01 08:00:00'), "
                                          "('VN-00000003/24', 'LOJA', null)").arg(base())));
    ASSERT_TRUE(serverExec(QStringLiteral("insert into `%1`.caixa (documento, empresa, datahoraemissao) values "
                                          "('VN-00000001/24-01', 'LOJA', '2024-02-03 10:11:12'), "
                                          "('VN-00000002/24-01', 'LOJA', '2024-02-03 10:11:12'), "
                                          "('VN-00000003/24-01', 'OUTRA', '2024-02-03 10:11:12')").arg(base())));
    // The workstation build still repairs the network table.
    (*hub)->RebuildTable(QStringLiteral("venda"), true);
    // Only the first sale takes the time from its cash row. The second keeps 2024-01-01 although a
    // matching cash row exists, and the third stays null because company and number must both
    // match.
    EXPECT_EQ(rows(QStringLiteral("select concat(numero, '=', ifnull(emissao, 'null')) x from `%1`.venda order by numero").arg(base())),
              (QStringList{"VN-00000001/24=2024-02-03 10:11:12", "VN-00000002/24=2024-01-01 08:00:00", "VN-00000003/24=null"}));
}

TEST_F(TabelasIComerciais, LedgerRowsWithoutAKindAreRemoved)
{
    // Only a null kind marks a row for removal. The empty string in X3 is a value and must
    // survive, so the condition may not be widened to blank kinds.
    ASSERT_TRUE(serverExec(QStringLiteral("insert into `%1`.recpag (tipo, documento) values (null, 'X1'), ('R', 'X2'), ('', 'X3')").arg(base())));
    (*hub)->RebuildTable(QStringLiteral("recpag"), true);
    EXPECT_EQ(rows(QStringLiteral("select documento x from `%1`.recpag order by documento").arg(base())), (QStringList{"X2", "X3"}));
}

TEST_F(TabelasIComerciais, OneTestProductThenProductsWithoutActiveMarkBecomeActive)
{
    // The price reads 10.0000 because the column has four decimals. `empresa` is expected to be
    // null and is wrapped in ifnull, as concat_ws would otherwise drop the field.
    const QString product = QStringLiteral(
        "select concat_ws('|', codigo, descricao, detalhada, precovenda, tipoproduto, unidade, ativo, pesavel, ifnull(empresa, 'null')) x "
        "from `%1`.estoque order by recno").arg(base());
    EXPECT_EQ(rows(product), QStringList{"00001|Teste de Produto|Teste de Produto|10.0000|Produto|UND|S|N|null"});

    // Null and the empty string both count as having no mark and become S; the N of 00004 is a
    // choice already made and must be kept.
    ASSERT_TRUE(serverExec(QStringLiteral("insert into `%1`.estoque (codigo, ativo) values ('00002', null), ('00003', ''), ('00004', 'N')")
                               .arg(base())));
    (*hub)->RebuildTable(QStringLiteral("estoque"), false);
    // 00001 appears once, so this also shows that a rebuild does not add the test product to a
    // table that has rows.
    EXPECT_EQ(rows(QStringLiteral("select concat(codigo, '=', ativo) x from `%1`.estoque order by codigo").arg(base())),
              (QStringList{"00001=S", "00002=S", "00003=S", "00004=N"}));
}

TEST_F(TabelasIComerciais, InvoicesWithoutEnvironmentAreProduction)
{
    // One invoice with no environment and one with its own: the rebuild may fill the first but
    // must not turn the second into production.
    ASSERT_TRUE(serverExec(QStringLiteral("insert into `%1`.danfe (notafiscal, ambiente) values ('1', null), ('2', 'Homologacao')").arg(base())));
    (*hub)->RebuildTable(QStringLiteral("danfe"), false);
    EXPECT_EQ(rows(QStringLiteral("select concat(notafiscal, '=', ambiente) x from `%1`.danfe order by notafiscal").arg(base())),
              (QStringList{"1=Producao", "2=Homologacao"}));
}

// Runs the whole build again over tables that are complete and, when the suite runs in order, hold
// the rows of the tests above. It must issue no schema statement and leave columns and rows as
// they were, so a fix-up or default row that is applied afresh at each build shows up here.
TEST_F(TabelasIComerciais, SecondBuildChangesNothing)
{
    QStringList before;
    // The fingerprints are taken before the statement counter is set to zero, so the count covers
    // the second build alone.
    for (const Documented& d : kTables)
        before << fingerprint(*hub, d);
    (*hub)->schema().schemaStatementCount = 0;
    buildAll(*hub);
    EXPECT_EQ((*hub)->schema().schemaStatementCount, 0);
    // A count of zero says nothing about data, so the fingerprints are compared too: a default row
    // inserted twice would change the checksum of its table. Both passes follow the order of
    // kTables, which lets the index match them up.
    for (size_t i = 0; i < kTables.size(); ++i)
        EXPECT_EQ(fingerprint(*hub, kTables[i]), before[int(i)]) << kTables[i].registry;
}

} // namespace
