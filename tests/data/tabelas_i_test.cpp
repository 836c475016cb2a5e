// The tables of documents, finance, registers, counters and general lookups:
// their columns as documented, their default rows and their fix-ups.
#include "fixtures.h"
#include "schema_check.h"
#include "data/genericodb.h"
#include "platform/db/sqltext.h"
#include "shell/dazivid.h"
#include <QDate>
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// One table as its documentation gives it: the registry name that builds
// it, whether it lives in the scratch database, the column count stated in
// the text, the column list as written there, and the names of its indexes
// (besides the row key), lower case, sorted.
struct Documented {
    const char* registry;
    bool scratch;
    const char* table;
    int count;
    const char* columns;
    const char* indexes;
};

QString databaseOf(const TestHub& hub, bool scratch)
{
    return hub.folder().base() + (scratch ? QStringLiteral("tmp") : QString());
}

QString indexNames(const QString& database, const QString& table)
{
    return serverValue(QStringLiteral("select group_concat(distinct lower(index_name) order by lower(index_name)) "
                                      "from information_schema.statistics where table_schema = %1 and table_name = %2 "
                                      "and index_name <> 'PRIMARY'")
                           .arg(db::quote(database), db::quote(table.toLower())));
}

void expectAsDocumented(const TestHub& hub, const std::vector<Documented>& tables)
{
    for (const Documented& d : tables) {
        SCOPED_TRACE(d.table);
        const QString database = databaseOf(hub, d.scratch);
        const QStringList documented = documentedColumns(QString::fromUtf8(d.columns));
        EXPECT_EQ(documented.size(), d.count) << "the documented list and its stated count differ";
        EXPECT_EQ(serverColumns(database, QString::fromLatin1(d.table)), documented);
        EXPECT_EQ(indexNames(database, QString::fromLatin1(d.table)), QString::fromLatin1(d.indexes));
    }
}

// What a table holds: its columns and a checksum of its rows.
QString fingerprint(const TestHub& hub, const Documented& d)
{
    const QString database = databaseOf(hub, d.scratch);
    db::Query q(&hub->ZivaraRede);
    if (!q.open(QStringLiteral("checksum table `%1`.`%2`").arg(database, QString::fromLatin1(d.table).toLower())) || q.isEmpty())
        return {};
    return serverColumns(database, QString::fromLatin1(d.table)).join(QLatin1Char(',')) + QLatin1Char('#') + q.field(1).asString();
}

// Builds every table of the list through the registry, as the full build
// does: workstation and scratch entries with a sender, the others without.
void buildAll(const TestHub& hub, const std::vector<Documented>& tables)
{
    for (const Documented& d : tables) {
        const QString name = QString::fromLatin1(d.registry);
        hub->RebuildTable(name, name.startsWith(QLatin1String("loc\\")) || name.startsWith(QLatin1String("tmp\\")));
    }
}

// A second build changes no structure and no row.
void expectSecondBuildChangesNothing(const TestHub& hub, const std::vector<Documented>& tables)
{
    QStringList before;
    for (const Documented& d : tables)
        before << fingerprint(hub, d);
    hub->schemaStatementCount = 0;
    buildAll(hub, tables);
    EXPECT_EQ(hub->schemaStatementCount, 0) << "no structure statement on an up-to-date table";
    for (size_t i = 0; i < tables.size(); ++i)
        EXPECT_EQ(fingerprint(hub, tables[i]), before[int(i)]) << tables[i].table;
}

// The rows of a query on the test server, the fields of each joined by "|".
QStringList rows(const QString& sql)
{
    const QString text = serverValue(QStringLiteral("select group_concat(x separator '\\n') from (") + sql + QStringLiteral(") r"));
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

class TabelasIDocumentos : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        hub = new TestHub(QStringLiteral("ti110"));
        buildAll(*hub, kDocumentTables);
    }
    static void TearDownTestSuite()
    {
        delete hub;
        hub = nullptr;
    }
    QString base() const { return hub->folder().base(); }
    static TestHub* hub;
};
TestHub* TabelasIDocumentos::hub = nullptr;

TEST_F(TabelasIDocumentos, TablesAsDocumented)
{
    expectAsDocumented(*hub, kDocumentTables);
}

TEST_F(TabelasIDocumentos, OneCounterRowForTheCurrentYear)
{
    EXPECT_EQ(rows(QStringLiteral("select concat_ws('|', anoatual, numdocumento, numnotafiscal, ifnull(venda, 'null')) x from `%1`.contador")
                       .arg(base())),
              QStringList{QString::number(QDate::currentDate().year() % 100).rightJustified(2, QLatin1Char('0')) + QStringLiteral("|0|0|null")});
    (*hub)->RebuildTable(QStringLiteral("contador"), false);
    EXPECT_EQ(rowCount(base(), QStringLiteral("contador")), 1);
}

TEST_F(TabelasIDocumentos, OldProductionKindsAreMappedOnTheNetworkTable)
{
    ASSERT_TRUE(serverExec(QStringLiteral("insert into `%1`.produtos (numero, tipo) values ('P1', '2'), ('P2', '0'), ('P3', '1'), ('', '1')")
                               .arg(base())));
    ASSERT_TRUE(serverExec(QStringLiteral("insert into `%1`.matprima (numero, tipo) values ('M1', '2'), ('M2', '0'), ('', '2')").arg(base())));
    // Built for a workstation, the clean-up still works on the network table.
    (*hub)->RebuildTable(QStringLiteral("produtos"), true);
    (*hub)->RebuildTable(QStringLiteral("matprima"), false);
    const QString produtos = QStringLiteral("select concat(numero, '=', tipo) x from `%1`.produtos order by numero").arg(base());
    const QString matprima = QStringLiteral("select concat(numero, '=', tipo) x from `%1`.matprima order by numero").arg(base());
    EXPECT_EQ(rows(produtos), (QStringList{"P1=Z", "P2=3", "P3=1"}));
    EXPECT_EQ(rows(matprima), (QStringList{"M1=Z", "M2=0"})) << "raw materials keep kind 0";

    (*hub)->RebuildTable(QStringLiteral("produtos"), false);
    (*hub)->RebuildTable(QStringLiteral("matprima"), false);
    EXPECT_EQ(rows(produtos), (QStringList{"P1=Z", "P2=3", "P3=1"}));
    EXPECT_EQ(rows(matprima), (QStringList{"M1=Z", "M2=0"}));
}

TEST_F(TabelasIDocumentos, SaleHistoryBuilderFillsEmptyIssueTimesFromTheCashBook)
{
    // Only the columns the repair reads.
    ASSERT_TRUE(serverExec(QStringLiteral("create table `%1`.venda (recno int auto_increment primary key, numero varchar(15), "
                                          "empresa varchar(15), emissao datetime)").arg(base())));
    ASSERT_TRUE(serverExec(QStringLiteral("create table `%1`.caixa (recno int auto_increment primary key, documento varchar(20), "
                                          "empresa varchar(15), datahoraemissao datetime)").arg(base())));
    ASSERT_TRUE(serverExec(QStringLiteral("insert into `%1`.venda (numero, empresa, emissao) values "
                                          "('VN-00000001/24', 'LOJA', null), ('VN-00000002/24', 'LOJA', '2024-01-01 08:00:00'), "
                                          "('VN-00000003/24', 'LOJA', null)").arg(base())));
    ASSERT_TRUE(serverExec(QStringLiteral("insert into `%1`.caixa (documento, empresa, datahoraemissao) values "
                                          "('VN-00000001/24-01', 'LOJA', '2024-02-03 10:11:12'), "
                                          "('VN-00000002/24-01', 'LOJA', '2024-02-03 10:11:12'), "
                                          "('VN-00000003/24-01', 'OUTRA', '2024-02-03 10:11:12')").arg(base())));
    (*hub)->RebuildTable(QStringLiteral("movihst"), false);
    EXPECT_EQ(rows(QStringLiteral("select concat(numero, '=', ifnull(emissao, 'null')) x from `%1`.venda order by numero").arg(base())),
              (QStringList{"VN-00000001/24=2024-02-03 10:11:12", "VN-00000002/24=2024-01-01 08:00:00", "VN-00000003/24=null"}));
    serverExec(QStringLiteral("drop table `%1`.venda, `%1`.caixa").arg(base()));
}

TEST_F(TabelasIDocumentos, SecondBuildChangesNothing)
{
    expectSecondBuildChangesNothing(*hub, kDocumentTables);
}

} // namespace
