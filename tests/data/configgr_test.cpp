// The configuration rows: the two tables with their default rows and option
// lines, the upkeep of the option lines across builds, the older tables
// carried into them, the rights of every user, and the loads of the login.
#include "fixtures.h"
#include "schema_check.h"
#include "data/genericodb.h"
#include "platform/ui/messagebox.h"
#include "shell/cfg.h"
#include "platform/db/query.h"
#include "shell/hub/context.h"
#include "shell/hub/schemaengine.h"
#include "shell/hub/clock.h"
#include "shell/hub/networklocation.h"
#include "shell/routines/secrets.h"
#include <tuple>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// One expected table: its names, and its columns in the order the server must list them.
struct ConfigTable {
    // The name the builder is called by. For the workstation table it carries the loc prefix,
    // which the server's table name does not have.
    QString registryName;
    QString table;
    // A second check on the column text itself: a column lost or doubled while editing the list
    // shows up as a wrong count.
    int count;
    // Pairs of name and type parted by semicolons, which referenceColumns turns into a list.
    QString columns;
};

// Built at the first call and kept for the whole run, so the reference handed out stays valid.
const QList<ConfigTable>& referenceTables()
{
    // The order counts as much as the names, because the lists are compared entry by entry. A
    // column added to a builder needs its place in the text here and one more in the count.
    static const QList<ConfigTable> tables = {
        {"configgr", "configgr", 269,
         "Recno int; Versao varchar(15); VersaoDentalzivara varchar(15); VersaoQuorex varchar(15); "
         "VersaoEstoque varchar(15); VersaoZendaro varchar(15); VersaoProducao varchar(15); "
         "VersaoRuzavir varchar(15); VersaoFrenteDeCaixa varchar(15); VersaoOficina varchar(15); "
         "VersaoCinelar varchar(15); VersaoSeletor varchar(15); VersaoCobranca varchar(15); "
         "VersaoPetrax varchar(15); VersaoSindicato varchar(15); VersaoBens varchar(15); "
         "VersaoZivara varchar(15); VersaoZivaraErp varchar(15); VersaoZivaraFi varchar(15); "
         "VersaoMorvekErp varchar(15); VersaoMorvekFi varchar(15); VersaoTelmora varchar(15); "
         "VersaoTirnaval varchar(15); VersaoRelato varchar(15); VersaoSaude varchar(15); "
         "VersaoMigrador varchar(15); VersaoSinalo varchar(15); VersaoDevezi varchar(15); VersaoXolt varchar(15); "
         "VersaoTelemarketing varchar(15); ExtratoEmpresa varchar(15); ExtratoContaDeposito varchar(20); "
         "ExtratoContaSaque varchar(20); ExtratoCustoPrincipal varchar(30); ExtratoCustoSecundario varchar(30); "
         "AjusteCustoSecundario varchar(30); AjusteCustoPrincipal varchar(30); AjusteContaCorrente varchar(20); "
         "AjusteFormaPagamento varchar(30); MetodoCalculoPercentual char(1); VendaFormaPagamento varchar(30); "
         "VendaContaCliente varchar(20); VendaCustoPrincipal varchar(30); VendaCustoSecundario varchar(30); "
         "VendaVendedor varchar(40); VendaMemo blob; VendaClientePadrao varchar(60); MultaAtraso double(12,4); "
         "JurosMora double(12,4); DiasAtrasoBloqueio int; DescontoMaximo double(10,4); TituloVenda varchar(25); "
         "TituloCompra varchar(25); TituloOrcamento varchar(25); TituloOrdemServico varchar(25); "
         "TituloEntInterna varchar(25); TituloSaiInterna varchar(25); TituloPedido varchar(25); "
         "TituloDevCliente varchar(25); TituloDevFornecedor varchar(25); ProjetoAlertaOcorrencia int; "
         "CobEndereco varchar(90); CobCidadeEstado varchar(60); CobCep varchar(20); "
         "CobMensagemCarta varchar(120); Cobemail varchar(120); Cobtelefone varchar(80); "
         "CobEncargos double(12,4); ruzavirqtdelinhastopo int; ruzavirqtdelinhasrodape int; "
         "ruzavirtemposempedido int; ruzavirqtdemaximaitens int; BaixaCentroResultadoTarifa varchar(30); "
         "BaixaPlanoContaTarifa varchar(30); BaixaCentroResultadoJuros varchar(30); "
         "BaixaPlanoContaJuros varchar(30); CustoPrincipaldefaultP varchar(30); "
         "CustoSecundariodefaultP varchar(30); FormaPagamentodefaultP varchar(30); HistoricodefaultC varchar(90); "
         "HistoricodefaultP varchar(90); ContaClientedefaultP varchar(20); ClientedefaultP varchar(60); "
         "LancamentodefaultP varchar(15); CustoPrincipaldefaultR varchar(30); "
         "CustoSecundariodefaultR varchar(30); FormaPagamentodefaultR varchar(30); HistoricodefaultR varchar(90); "
         "ContaClientedefaultR varchar(20); ClientedefaultR varchar(60); LancamentodefaultR varchar(15); "
         "ComissaoPrincipal varchar(30); ComissaoSecundario varchar(30); ComissaoForma varchar(30); "
         "ComissaoConta varchar(20); ComissaoLancamento varchar(15); Parcela1 int; Parcela2 int; Parcela3 int; "
         "Parcela4 int; Parcela5 int; Parcela6 int; PerINSS double(16,4); PerPIS double(16,4); "
         "PerCOFINS double(16,4); PerCSLL double(16,4); PerIrrf double(16,4); IssPadrao double(10,4); "
         "NotaFiscalQtdeItens int; Obs1 varchar(50); Obs2 varchar(50); Obs3 varchar(50); Obs4 varchar(50); "
         "Obs5 varchar(50); Obs6 varchar(50); SindicatoLogoTop longblob; SindicatoLogoBot longblob; "
         "FidelidadeLogoTop longblob; FidelidadeLogoBot longblob; FormaPagFidelidade varchar(30); "
         "FormaPagBonusFidelidade varchar(30); ConversaoFidelidade double(16,4); DiasContarFidelidade int; "
         "ModeloContrato1 longblob; LogoContrato1 longblob; Contrato1Nome varchar(20); "
         "Contrato1TipoCabecalho varchar(1); ModeloContrato2 longblob; LogoContrato2 longblob; "
         "Contrato2Nome varchar(20); ModeloContrato3 longblob; LogoContrato3 longblob; Contrato3Nome varchar(20); "
         "ClienteExtra1 varchar(20); ClienteExtra2 varchar(20); LucroMinimoVenda double(16,4); "
         "NomePrecoVenda varchar(30); NomePrecoRevenda varchar(30); NomePrecoPromocao varchar(30); "
         "NomePrecoPromocaoRevenda varchar(30); NomeExtra1 varchar(10); NomeExtra2 varchar(10); "
         "NomeExtra3 varchar(10); CompraMensagem varchar(90); CompraDados varchar(90); "
         "CompraFormaPagamento varchar(30); CompraContaCliente varchar(20); CompraCustoPrincipal varchar(30); "
         "CompraCustoSecundario varchar(30); CompraVendedor varchar(40); SincronismoRedeIpServidor varchar(50); "
         "ServicoFuncionario varchar(20); ClientePadrao varchar(60); Titulo01 varchar(25); Titulo02 varchar(25); "
         "Titulo03 varchar(25); Titulo04 varchar(25); Titulo05 varchar(25); Titulo06 varchar(25); "
         "Titulo07 varchar(25); Titulo08 varchar(25); Titulo09 varchar(25); Titulo10 varchar(25); "
         "Titulo11 varchar(25); Titulo12 varchar(25); ObservacaoProducao blob; ObservacaoOrcamentoProducao blob; "
         "TipoServicoPadraoProducao varchar(20); TempoEntregaPadraoProducao int; "
         "PagamentoClienteProducao varchar(60); PagamentoPrincipalProducao varchar(30); "
         "PagamentoSecundarioProducao varchar(30); PagamentoFormaProducao varchar(30); "
         "FantasiaEmpresa varchar(60); CnpjEmpresa varchar(30); InscricaoEstadualEmpresa varchar(30); "
         "InscricaoMunicipal varchar(20); Atividade varchar(20); RazaoSocial varchar(35); SiglaEstado varchar(2); "
         "FaxEstado varchar(20); Endereco varchar(34); Numero varchar(5); Complemento varchar(22); "
         "Bairro varchar(15); Cep varchar(10); Contato varchar(28); Telefone varchar(20); FormulaCalculo blob; "
         "FormulaCalculoPro text; FormulaCalculoProRev text; Natureza varchar(40); CodigoConvenio varchar(1); "
         "CodigoNatureza varchar(1); CodigoArquivo varchar(1); PosVendaDias1 int; PosVendaDias2 int; "
         "PosVendaDias3 int; PosVendaDias4 int; PosVendaDias5 int; PosVendaDias6 int; Configuracao longblob; "
         "BoletoValor double(16,4); Conta varchar(60); Senha varchar(200); Servidor varchar(60); PortaEmail int; "
         "SegurancaEmail varchar(10); "
         "TempoRefreshPocket int; Livre1 varchar(130); Rodape1 varchar(100); Rodape2 varchar(100); "
         "DiasValidade int; TipoClinica varchar(50); LogomarcaOficina longblob; TipoImpressaoOficina blob; "
         "NumeroOrcamentoInicial int; NumeroOsInicial int; OrcamentoTitulo varchar(20); "
         "ServicoTitulo varchar(20); NomeLabelPlaca varchar(20); NomeLabelMarca varchar(30); "
         "NomeLabelModelo varchar(20); NomeLabelAno varchar(20); NomeLabelCor varchar(20); "
         "NomeLabelChassi varchar(30); NomeLabelDescricao varchar(30); TipoOficina varchar(20); "
         "AtividadeBloqueio varchar(20); PontoSerial longblob; VidaExibirTipoCliente varchar(10); "
         "PercentualMenorPreco double(10,4); Empresa varchar(50); CidadeEmpresa varchar(40); "
         "EnderecoEmpresa1 varchar(90); EnderecoEmpresa2 varchar(90); EstadoEmpresa varchar(40); Decimais int; "
         "FormatoData varchar(10); Logomarca longblob; logodefinida varchar(1); UnidadeInteira varchar(50); "
         "CaminhoFotoEstoque varchar(40); percentualdevolucaoconsignacao double(10,4); DescartarDigitos int; "
         "ServicoMemo blob; OrcamentoMemo blob; PrePedidoMemo blob; PedidoMemo blob; TipoImpressao blob; "
         "TipoConversao blob; TipoOrdenacao varchar(80); Pop3Servidor varchar(50); Pop3Conta varchar(50); "
         "Pop3Senha varchar(50); Pop3Email varchar(100); Pop3Porta varchar(10); SmtpServidor varchar(50); "
         "SmtpConta varchar(50); SmtpSenha varchar(50); SmtpTipoLogin varchar(30); SmtpPorta varchar(10); "
         "TelmoraPagamentoCliente varchar(60); TelmoraServicoMemo blob; TelmoraOrcamentoMemo blob; "
         "FtpUsuario varchar(50); FTPSenha varchar(50); CartaoPrincipal varchar(30); "
         "CartaoSecundario varchar(30)"},
        {"loc\\configgrl", "configgrl", 184,
         "Recno int; VersaoZivara varchar(15); VersaoSaude varchar(15); VersaoZivaraErp varchar(15); "
         "VersaoZivaraFi varchar(15); VersaoMorvekErp varchar(15); VersaoMorvekFi varchar(15); "
         "VersaoMigrador varchar(15); VersaoSindicato varchar(15); VersaoTirnaval varchar(15); "
         "VersaoSinalo varchar(15); VersaoDevezi varchar(15); VersaoXolt varchar(15); VersaoCinelar varchar(15); "
         "VersaoSeletor varchar(15); VersaoBens varchar(15); VersaoTelmora varchar(15); VersaoQuorex varchar(15); "
         "VersaoRelato varchar(15); VersaoPetrax varchar(15); VersaoFrenteDeCaixa varchar(15); "
         "VersaoZendaro varchar(15); VersaoEstoque varchar(15); VersaoDovezurUro varchar(15); "
         "VersaoDravex varchar(15); VersaoPonto varchar(15); VersaoCobranca varchar(15); "
         "VersaoDentalzivara varchar(15); concentradorporta varchar(5); concentradormodelo varchar(30); "
         "VersaoOficina varchar(15); VersaoTelemarketing varchar(15); VersaoProducao varchar(15); "
         "VersaoRuzavir varchar(15); RuzavirMesaFixa varchar(4); RuzavirSetor varchar(20); "
         "RuzavirPerfil varchar(20); MicroTerminal varchar(20); MicroTerminalTimeOut int; MicroTerminalQtde int; "
         "RefreshMesa int; TempoEntrega int; PreContaPapel varchar(60); RuzavirBalcaoPapel varchar(60); "
         "RuzavirFastFoodPapel varchar(60); RuzavirViasDelivery int; MotoBoyPadrao varchar(40); "
         "ImpressoraPadraoPreConta varchar(150); ImpressoraPadraoLocal varchar(150); "
         "FormaPagamentoAssinatura varchar(30); portaimpressoramp4000 varchar(5); MesaPadrao varchar(3); "
         "CodigoPesagemAutomatico varchar(11); ConfiguracaoLocal longblob; DeveziPerfil blob; "
         "ImpressoraFiscal varchar(30); PortaFiscal int; Fiscal01 varchar(48); Fiscal02 varchar(48); "
         "Fiscal03 varchar(48); MetodoAproximacao char(1); IdentificacaoFiscal varchar(100); "
         "PafVendaPad varchar(1); FormaPagamentoTroca varchar(30); FormaPagamentoValeTroco varchar(30); "
         "codigosangria varchar(5); codigosuprimento varchar(5); NumeroFabricacao varchar(20); "
         "Numero_Usuario varchar(20); mf_adicional varchar(1); Modelo_Ecf varchar(20); Marca_Ecf varchar(30); "
         "Tipo_Ecf varchar(10); ExecBotao1 varchar(60); ExecBotao2 varchar(60); ExecBotao3 varchar(60); "
         "ExecBotao4 varchar(60); ExecBotao5 varchar(60); HintBotao1 varchar(40); HintBotao2 varchar(40); "
         "HintBotao3 varchar(40); HintBotao4 varchar(40); HintBotao5 varchar(40); EmpresaLocal varchar(15); "
         "UsuarioProvedor varchar(25); SenhaProvedor varchar(25); EnderecoFTP varchar(55); "
         "UsuarioFTP varchar(25); SenhaFTP varchar(200); MatrizFTP varchar(25); FilialFTP varchar(25); "
         "CaixaForma2 varchar(30); CaixaForma3 varchar(30); CaixaForma4 varchar(30); TituloCaixa varchar(25); "
         "NumeroCaixa varchar(2); CaixaPapel varchar(60); CaixaCliente varchar(40); CaixaVendedor varchar(40); "
         "Caixaviasvenda int; UltimaVenda varchar(14); PagamentoExcessao varchar(30); "
         "TipoPrecoAplicar varchar(6); ContaSangria varchar(20); PerLiberacaoLimiteCredito double(14,4); "
         "ultimacarga datetime; FormaPagamentoComprovante varchar(200); FormaPagamentoDias varchar(200); "
         "FormaPagamentoSenha varchar(200); OrdemImpressao varchar(20); OrdemProdutos varchar(20); "
         "FormaPagamentoPessoaFisica varchar(200); ObsOrcamento blob; BalcaoPapel varchar(60); "
         "TituloBalcao varchar(25); BalcaoVendedor varchar(40); BalcaoCliente varchar(40); "
         "ExpedicaoPapel varchar(15); TituloExpedicao varchar(25); CodigoFilizola varchar(2); "
         "CodigoToledo varchar(2); Balanca varchar(30); BalancaBaudrate varchar(15); BalancaStopbits varchar(10); "
         "BalancaDatabits varchar(10); BalancaParity varchar(10); PortaBalanca int; LeitorSerial varchar(30); "
         "LeitorBaudrate varchar(15); LeitorStopbits varchar(10); LeitorDatabits varchar(10); "
         "LeitorParity varchar(10); LeitorPorta varchar(10); RevendaNome varchar(30); RevendaFone varchar(30); "
         "RevendaContato varchar(30); RevendaEmail varchar(40); RevendaHomePage varchar(100); EtqColuna int; "
         "EtqAltura int; EtqComprimento int; EtqDistLat int; EtqDistAlt int; EtqTopo int; EtqMargem int; "
         "EtqFontePreco int; EtqFonte int; EtqAlturaPapel double(12,4); EtqLarguraPapel double(12,4); "
         "TipoTef varchar(20); ViaTef int; DuracaoTelaInatividade int; Ipsitef varchar(20); "
         "codigoloja varchar(20); numeroterminal varchar(20); SincronismoLocalIpServidor varchar(50); "
         "ImpressoraNotaFiscal varchar(150); XoltPortaCom varchar(5); BackupProgramado time; "
         "UltimoBackup datetime; PagamentoForma varchar(30); PagamentoPrincipal varchar(30); "
         "PagamentoSecundario varchar(30); QtdeColunas int; TopoBarra int; LeftBarra int; AlturaBarra int; "
         "ComprimentoBarra int; DistanciaBarras int; AlturaEtiqueta int; DistanciaLinhas int; AlturaRodape int; "
         "AlturaPapelBarra double(10,4); ImprimeNomeBarra char(1); ImprimeDesc2Linhas char(1); "
         "ImprimePreco char(1); ImpressoraBarra varchar(25); ImprimePrecoDireitaBarra char(1); "
         "PontoBiometrico varchar(30); FormasImpressoraRespondidas varchar(100); PaginaInicialWeb varchar(200); "
         "TesteInternetEndereco varchar(100); TesteInternetPorta int; FtpSemCriptografia varchar(1)"},
    };
    return tables;
}

// The tests share one hub and one pair of tables, built once for the suite. A test that depends on
// default rows calls freshRows itself, and one that changes something others rely on puts it back
// at its end.
class ConfigRows : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The hub must exist before freshRows, which reaches the base, the schema and the data
        // module through it.
        hub_ = new TestHub(QStringLiteral("cfg"));
        freshRows();
    }
    static void TearDownTestSuite()
    {
        // Deleted once after the last test, and set to null so that no pointer to the dead hub
        // remains.
        delete hub_;
        hub_ = nullptr;
    }
    // Boxes are cleared before each test, so that none inherits those of the test before.
    void SetUp() override { ui::MessageBoxScript::clear(); }

    static data::TGenericoDb* dm() { return hub_->dataModule(); }
    // The first star reaches the TestHub, the second asks it for its context.
    static shell::HubContext& hub() { return **hub_; }
    static QString base() { return hub_->folder().base(); }
    // The column goes into the select as it is, so an expression works too: jurosmora=2.5 gives 1
    // when the row matches, and hex(logomarca) gives the bytes as text.
    static QString value(const QString& table, const QString& column)
    {
        return serverValue(QStringLiteral("select %1 from `%2`.%3 limit 1").arg(column, base(), table));
    }
    // Splits a stored text at its line ends. A text of two lines, each closed by a line end,
    // splits into three pieces, of which the last is empty and dropped.
    static QStringList lines(const QString& table, const QString& column)
    {
        QStringList l = value(table, column).split(QStringLiteral("\r\n"));
        // One empty piece is dropped at most, so a blank line inside the text stays and is
        // counted. An empty column splits into a single empty piece and so gives an empty list.
        if (!l.isEmpty() && l.last().isEmpty())
            l.removeLast();
        return l;
    }
    // The reverse of lines: every entry gets its line end, the last one too, and an empty list
    // empties the column. The text is put between quotes without escaping, so the lines passed
    // must hold no quote and no backslash.
    static void store(const QString& table, const QString& column, const QStringList& l)
    {
        QString text;
        for (const QString& line : l)
            text += line + QStringLiteral("\r\n");
        ASSERT_TRUE(serverExec(QStringLiteral("update `%1`.%2 set %3='%4'").arg(base(), table, column, text)));
    }
    // The stored line of an option key (empty when there is none).
    static QString lineOf(const QStringList& l, const QString& key)
    {
        // The braces are part of the search, so a key is found only whole: asking for caixaoff
        // does not match a longer key that contains it. Case is ignored, and the first match wins.
        for (const QString& line : l)
            if (line.contains(QLatin1Char('{') + key + QLatin1Char('}'), Qt::CaseInsensitive))
                return line;
        // An empty result also fails the checks on how a line ends, so a missing option cannot
        // pass for one that is off.
        return {};
    }

    // Both tables built again with nothing but their default rows, whatever
    // the tests before changed in them.
    static void freshRows()
    {
        // Dropped rather than emptied, so that the builders create the columns as well as the row.
        for (const char* table : {"configgr", "configgrl"})
            ASSERT_TRUE(serverExec(QStringLiteral("drop table if exists `%1`.%2").arg(base(), QLatin1String(table))));
        // What the schema remembers of the two tables is no longer true after the drops, so it is
        // forgotten before the builders run.
        hub().schema().forgetSchemaCache();
        // The builder is called by the registry name, hence the loc prefix on the workstation
        // table, while the drop above uses the server's name.
        dm()->runBuilder(QStringLiteral("configgr"), false);
        dm()->runBuilder(QStringLiteral("loc\\configgrl"), false);
    }

    // Static, because the suite's set-up and the helpers are static and work without a test
    // object.
    static TestHub* hub_;
};
TestHub* ConfigRows::hub_ = nullptr;

// Compares the built tables with the lists above: first the list with its own count, then the
// server's columns with the list, and last the number of rows.
TEST_F(ConfigRows, ColumnsAsTheReferenceListsThem)
{
    for (const ConfigTable& t : referenceTables()) {
        // Checking the size first tells a slip in the reference text from a real difference on the
        // server.
        const QStringList expected = referenceColumns(t.columns);
        EXPECT_EQ(expected.size(), t.count) << qPrintable(t.registryName);
        EXPECT_EQ(serverColumns(base(), t.table), expected) << qPrintable(t.registryName);
        // The values are read with a limit of one, so a second row would make them depend on which
        // one the server returns first.
        EXPECT_EQ(rowCount(base(), t.table), 1) << qPrintable(t.table);
    }
}

// Each case is read by a query of its own, and a failing one does not stop the rest, so a single
// run names every wrong default.
TEST_F(ConfigRows, DefaultRowsHoldTheirValues)
{
    // Other tests write to these same rows, so the defaults are built again before they are read.
    freshRows();
    // An empty QString in a case equals an empty text and a null one alike, so those cases only
    // say that the column holds nothing.
    const struct {
        const char* table;
        const char* column;
        QString value;
    } cases[] = {
        {"configgr", "empresa", QStringLiteral("Configure Nome da Sua Empresa")},
        {"configgr", "enderecoempresa2", QStringLiteral("Configure Endereço da sua Empresa")},
        {"configgr", "decimais", QStringLiteral("2")},
        {"configgr", "formatodata", QStringLiteral("dd/mm/yyyy")},
        {"configgr", "nomeprecovenda", QStringLiteral("R$ Venda")},
        {"configgr", "nomeprecopromocao", QStringLiteral("R$ Promoção")},
        {"configgr", "nomeprecopromocaorevenda", QStringLiteral("R$ Prom Revenda")},
        {"configgr", "titulodevfornecedor", QStringLiteral("Devolução pro Fornecedor")},
        {"configgr", "rodape2", QStringLiteral("Configure dados para o Rodapé (2)")},
        {"configgr", "diasvalidade", QStringLiteral("30")},
        {"configgr", "titulo12", QStringLiteral("Titulo 12")},
        {"configgr", "nomelabeldescricao", QStringLiteral("Descrição")},
        {"configgr", "tipooficina", QStringLiteral("VEICULO")},
        {"configgr", "servicotitulo", QStringLiteral("Nota de Serviço")},
        {"configgr", "metodocalculopercentual", QStringLiteral("P")},
        {"configgr", "jurosmora", QString()},
        // A sale's payment goes to the seeded cash account, centre and plan.
        {"configgr", "vendacontacliente", QStringLiteral("CAIXA")},
        {"configgr", "vendacustoprincipal", QStringLiteral("VENDAS")},
        {"configgr", "vendacustosecundario", QStringLiteral("VENDA DE PRODUTOS")},
        {"configgrl", "etqcoluna", QStringLiteral("3")},
        {"configgrl", "alturaetiqueta", QStringLiteral("94")},
        {"configgrl", "distancialinhas", QStringLiteral("0")},
        {"configgrl", "balancabaudrate", QStringLiteral("3 - br9600")},
        {"configgrl", "balancaparity", QStringLiteral("0 - paNone")},
        {"configgrl", "portafiscal", QStringLiteral("1")},
        // A new workstation sells as the first till, with no sample footer.
        {"configgrl", "fiscal03", QString()},
        {"configgrl", "numerocaixa", QStringLiteral("A1")},
        {"configgrl", "titulobalcao", QStringLiteral("Nota de Balcão")},
        {"configgrl", "tituloexpedicao", QStringLiteral("Nota de Expedição")},
        {"configgrl", "ordemimpressao", QStringLiteral("CRONOLÓGICA")},
        {"configgrl", "metodoaproximacao", QStringLiteral("T")},
        {"configgrl", "viatef", QStringLiteral("2")},
        {"configgrl", "caixacliente", QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(value(QLatin1String(c.table), QLatin1String(c.column)), c.value) << c.table << "." << c.column;
}

// The option catalogues are the source of the stored lines, so their form is checked here before
// other tests rely on what is built from them.
TEST_F(ConfigRows, CataloguesAreWellFormed)
{
    // The catalogues are loaded first, as the line lists below are read from what this call brings
    // in.
    dm()->CarregaCatalogos();
    for (const shell::cfg::TextSetting catalogue : {shell::cfg::ConfigBase, shell::cfg::ConfigBaseLocal}) {
        for (const QString& line : dm()->catalogueLines(catalogue)) {
            // A catalogue line ends with its default between a slash and a backslash, either T or
            // F.
            EXPECT_TRUE(line.endsWith(QLatin1String("/T\\")) || line.endsWith(QLatin1String("/F\\"))) << qPrintable(line);
            // The two marks may appear nowhere else in the line. A slash inside a description
            // would make the place of the default ambiguous.
            EXPECT_EQ(line.count(QLatin1Char('/')), 1) << qPrintable(line);
            EXPECT_EQ(line.count(QLatin1Char('\\')), 1) << qPrintable(line);
            // The module in square brackets opens the line and the group in angle brackets must be
            // present, as in [Estoque]<Cadastro de Estoque>.
            EXPECT_TRUE(line.startsWith(QLatin1Char('[')) && line.contains(QLatin1Char('<'))) << qPrintable(line);
        }
    }
    // The exact sizes come back in the tests below, as 293, 294 and 164. An option added to a
    // catalogue changes them all.
    EXPECT_EQ(dm()->catalogueLines(shell::cfg::ConfigBase).size(), 293);
    EXPECT_EQ(dm()->catalogueLines(shell::cfg::ConfigBaseLocal).size(), 82);
    const QStringList rights = dm()->catalogueLines(shell::cfg::SenhaBase);
    // Only a lower bound, which shows that the list of rights was really loaded; it may grow
    // without touching this test.
    EXPECT_GT(rights.size(), 50);
    for (const QString& line : rights)
        EXPECT_TRUE(line.contains(QRegularExpression(QStringLiteral(R"(^\[[^\]]+\]<[^>]+>\([^)]+\)(\|[^!]+!)?\{[a-z0-9]+\}(#[TF])?$)"))))
            << qPrintable(line);
}

// Starting from empty texts, every option counts as missing, so the upkeep has to write the whole
// catalogue at its defaults.
TEST_F(ConfigRows, OptionLinesStartAtTheirDefaults)
{
    // Emptied first, as states left by another test would otherwise be kept and hide the defaults.
    store(QStringLiteral("configgr"), QStringLiteral("configuracao"), {});
    store(QStringLiteral("configgrl"), QStringLiteral("configuracaolocal"), {});
    dm()->VerificaConfiguracaoRedeNova();
    dm()->VerificaConfiguracaoLocalNova();

    const QStringList network = lines(QStringLiteral("configgr"), QStringLiteral("configuracao"));
    // Checked with an assertion that stops the test, because first() on an empty list below would
    // not be valid.
    ASSERT_EQ(network.size(), 293);
    // The stored form differs from the catalogue's: the state stands in square brackets after the
    // key, where the catalogue has its slash and backslash.
    EXPECT_EQ(network.first(), QStringLiteral("[Todos os Módulos]<Atualização>(Faça atualização dos sistemas de forma "
                                              "automática){atualizacaoautomatica}[T]"));
    // One option that starts on and one that starts off, so that a single fixed state for all
    // lines would fail.
    EXPECT_TRUE(lineOf(network, QStringLiteral("exibirsaldo")).endsWith(QLatin1String("[T]")));
    EXPECT_TRUE(lineOf(network, QStringLiteral("exibirprecocusto")).endsWith(QLatin1String("[F]")));
    // Compared whole because this line has an exclamation mark between its text and its key, which
    // must come through unchanged.
    EXPECT_EQ(lineOf(network, QStringLiteral("estoqueativarlivraria")),
              QStringLiteral("[Estoque]<Cadastro de Estoque>(Ativar aba de Administração de Livraria e "
                             "Locadora)!{estoqueativarlivraria}[F]"));

    const QStringList local = lines(QStringLiteral("configgrl"), QStringLiteral("configuracaolocal"));
    // The workstation's text is built from its own catalogue of 82 options, again with defaults of
    // both kinds.
    ASSERT_EQ(local.size(), 82);
    EXPECT_TRUE(lineOf(local, QStringLiteral("caixaoff")).endsWith(QLatin1String("[F]")));
    EXPECT_TRUE(lineOf(local, QStringLiteral("sinaloativo")).endsWith(QLatin1String("[T]")));
    EXPECT_TRUE(lineOf(local, QStringLiteral("usarmetrocubico")).endsWith(QLatin1String("[F]")));
}

// What a rebuild does to stored lines: the user's states stay, missing
// options come back at their default at the end, withdrawn keys go (two in
// a row too), lines without a key stay; a second run writes nothing new.
TEST_F(ConfigRows, RebuildKeepsStatesAddsMissingAndDropsWithdrawn)
{
    // Rebuilt from nothing, so that the text holds exactly the catalogue's 293 options before it
    // is altered.
    store(QStringLiteral("configgr"), QStringLiteral("configuracao"), {});
    dm()->VerificaConfiguracaoRedeNova();
    QStringList stored = lines(QStringLiteral("configgr"), QStringLiteral("configuracao"));
    // The full line is remembered, not just its key, so that its text and default state can be
    // compared when it comes back.
    const QString removed = lineOf(stored, QStringLiteral("mudadiautil"));
    stored.removeAll(removed);
    // Its default is on, so an F after the rebuild can only be the stored state that was kept.
    for (QString& line : stored)
        if (line.contains(QLatin1String("{exibirsaldo}")))
            line.replace(QLatin1String("[T]"), QLatin1String("[F]"));
    // The two withdrawn lines stand next to each other, because a loop that removes one and steps
    // on would pass over the second. The blank line behind them has no key and must not be taken
    // for a withdrawn option.
    stored.insert(5, QStringLiteral("[Velho]<Grupo>(Opção retirada){opcaoretirada}[T]"));
    stored.insert(6, QStringLiteral("[Velho]<Grupo>(Outra retirada){outraretirada}[F]"));
    stored.insert(7, QString());
    store(QStringLiteral("configgr"), QStringLiteral("configuracao"), stored);

    // The upkeep is not called directly here: rebuilding the table has to run it.
    hub().schema().RebuildTable(QStringLiteral("configgr"), false);
    const QStringList after = lines(QStringLiteral("configgr"), QStringLiteral("configuracao"));
    EXPECT_TRUE(lineOf(after, QStringLiteral("exibirsaldo")).endsWith(QLatin1String("[F]")));
    EXPECT_TRUE(lineOf(after, QStringLiteral("opcaoretirada")).isEmpty());
    EXPECT_TRUE(lineOf(after, QStringLiteral("outraretirada")).isEmpty());
    // A missing option is added at the end and not at its place in the catalogue, so it is looked
    // for as the last line.
    EXPECT_EQ(after.last(), removed);
    // The arithmetic: 293 options less the removed one plus the three inserted lines make 295; two
    // withdrawn go and the missing one returns, which gives 294.
    EXPECT_EQ(after.size(), 294);  // the options and the blank line
    // The blank line was stored at position 7 and moves to 5 once the two lines before it are
    // gone.
    EXPECT_TRUE(after.at(5).isEmpty());

    // The text is kept as it stands after the first rebuild, and a second one must leave it
    // exactly so, blank line included.
    const QString text = value(QStringLiteral("configgr"), QStringLiteral("configuracao"));
    hub().schema().RebuildTable(QStringLiteral("configgr"), false);
    EXPECT_EQ(value(QStringLiteral("configgr"), QStringLiteral("configuracao")), text);
    // A rebuild must not add another default row beside the one in use.
    EXPECT_EQ(rowCount(base(), QStringLiteral("configgr")), 1);
}

// Two copies of the network options in one text are not repaired line by line: the text is thrown
// away and made anew, the user's states with it.
TEST_F(ConfigRows, DoubledNetworkTextIsBuiltAgainFromTheCatalogue)
{
    dm()->VerificaConfiguracaoRedeNova();
    QStringList stored = lines(QStringLiteral("configgr"), QStringLiteral("configuracao"));
    // Every state is turned off first, so that an option found on afterwards must have come from
    // the catalogue.
    for (QString& line : stored)
        line.replace(QLatin1String("[T]"), QLatin1String("[F]"));
    // Each key now stands twice, 586 lines in all.
    store(QStringLiteral("configgr"), QStringLiteral("configuracao"), stored + stored);

    dm()->VerificaConfiguracaoRedeNova();
    const QStringList after = lines(QStringLiteral("configgr"), QStringLiteral("configuracao"));
    EXPECT_EQ(after.size(), 293);
    // On is this option's default. Had the stored lines only been thinned out, it would still read
    // F.
    EXPECT_TRUE(lineOf(after, QStringLiteral("exibirsaldo")).endsWith(QLatin1String("[T]")));

    // The workstation lines have no such guard: a doubled text keeps its states.
    QStringList local = lines(QStringLiteral("configgrl"), QStringLiteral("configuracaolocal"));
    store(QStringLiteral("configgrl"), QStringLiteral("configuracaolocal"), local + local);
    dm()->VerificaConfiguracaoLocalNova();
    // Twice the 82 options: the upkeep finds every key present and adds nothing, and it leaves the
    // second copies alone.
    EXPECT_EQ(lines(QStringLiteral("configgrl"), QStringLiteral("configuracaolocal")).size(), 164);
    // The single text is put back, because later tests work on the same row.
    store(QStringLiteral("configgrl"), QStringLiteral("configuracaolocal"), local);
}

// Settings once held in tables with a column for each option must end up in the new rows: options
// as states of their lines, the rest in the column of the same name.
TEST_F(ConfigRows, OlderTablesAreCarriedIntoTheRowsAndDropped)
{
    dm()->VerificaConfiguracaoRedeNova();
    // The option must be on beforehand, or the F found after the rebuild would not prove that the
    // older value was carried over.
    ASSERT_TRUE(lineOf(lines(QStringLiteral("configgr"), QStringLiteral("configuracao")), QStringLiteral("confirmaexclusao"))
                    .endsWith(QLatin1String("[T]")));
    // The older table mixes an option, plain columns of several types, a picture, and outracoluna,
    // which has no counterpart in the new row and must not stop the rest from being carried.
    ASSERT_TRUE(serverExec(QStringLiteral("create table `%1`.config (recno int auto_increment primary key, "
                                          "confirmaexclusao varchar(1), vendaclientepadrao varchar(60), "
                                          "jurosmora double(12,4), diasvalidade int, outracoluna varchar(10), "
                                          "logomarca longblob)").arg(base())));
    // The picture's bytes begin with a zero, so a copy that treated them as text and stopped there
    // would lose them.
    ASSERT_TRUE(serverExec(QStringLiteral("insert into `%1`.config (confirmaexclusao, vendaclientepadrao, jurosmora, "
                                          "diasvalidade, outracoluna, logomarca) values ('F', 'CONSUMIDOR', 2.5, 45, 'x', "
                                          "0x00FF10)").arg(base())));
    // The workstation has an older table of its own, again with one option and one plain column.
    ASSERT_TRUE(serverExec(QStringLiteral("create table `%1`.configcx (recno int auto_increment primary key, "
                                          "caixaoff varchar(1), numerocaixa varchar(2))").arg(base())));
    ASSERT_TRUE(serverExec(QStringLiteral("insert into `%1`.configcx (caixaoff, numerocaixa) values ('T', '07')").arg(base())));

    // The carrying is part of the rebuild, so no other call is made before the results are read.
    hub().schema().RebuildTable(QStringLiteral("configgr"), false);
    EXPECT_TRUE(lineOf(lines(QStringLiteral("configgr"), QStringLiteral("configuracao")), QStringLiteral("confirmaexclusao"))
                    .endsWith(QLatin1String("[F]")));
    EXPECT_EQ(value(QStringLiteral("configgr"), QStringLiteral("vendaclientepadrao")), QStringLiteral("CONSUMIDOR"));
    // Compared by the server, so the test does not depend on how many places a double is written
    // with.
    EXPECT_EQ(value(QStringLiteral("configgr"), QStringLiteral("jurosmora=2.5")), QStringLiteral("1"));
    EXPECT_EQ(value(QStringLiteral("configgr"), QStringLiteral("diasvalidade")), QStringLiteral("45"));
    // Read in hexadecimal, so that every byte is compared, the leading zero included.
    EXPECT_EQ(value(QStringLiteral("configgr"), QStringLiteral("hex(logomarca)")), QStringLiteral("00FF10"));
    // Once carried, the older table must be gone, so that a later rebuild cannot bring its values
    // back over newer ones.
    EXPECT_FALSE(tableExists(base(), QStringLiteral("config")));

    // RebuildTable is given the name without the loc prefix, unlike runBuilder in freshRows.
    hub().schema().RebuildTable(QStringLiteral("configgrl"), false);
    // The new row takes the older table's 07 as the number of its till.
    EXPECT_EQ(value(QStringLiteral("configgrl"), QStringLiteral("numerocaixa")), QStringLiteral("07"));
    EXPECT_TRUE(lineOf(lines(QStringLiteral("configgrl"), QStringLiteral("configuracaolocal")), QStringLiteral("caixaoff"))
                    .endsWith(QLatin1String("[T]")));
    EXPECT_FALSE(tableExists(base(), QStringLiteral("configcx")));

    // The offline till stays on across later builds.
    hub().schema().RebuildTable(QStringLiteral("configgrl"), false);
    // The older table no longer exists, so the state now rests on the option line alone, although
    // the catalogue's default is off.
    EXPECT_TRUE(lineOf(lines(QStringLiteral("configgrl"), QStringLiteral("configuracaolocal")), QStringLiteral("caixaoff"))
                    .endsWith(QLatin1String("[T]")));
    // The offline till is switched off again and the till number emptied, as the row is shared
    // with the tests that follow.
    serverExec(QStringLiteral("update `%1`.configgrl set configuracaolocal=replace(configuracaolocal, "
                              "'{caixaoff}[T]', '{caixaoff}[F]'), numerocaixa=null").arg(base()));
}

// Brings the rights of three kinds of user up to date against a small catalogue, so that the
// expected texts can be written out whole.
TEST_F(ConfigRows, NewRightsReachEveryUserWithTheirDefaults)
{
    // The table of users is not among those freshRows builds, so it is made here.
    dm()->runBuilder(QStringLiteral("senhagr"), false);
    // The four rights cover the forms a default can take: kept and plain have none, boleto is
    // marked #T and lucro #F.
    const QString kept = QStringLiteral("[Todos]<Tabelas>(Bairro)|Ver!{bairrover}");
    const QString boleto = QStringLiteral("[Todos]<Vida do Cliente>(Gerar Boleto){vidagerarboleto}");
    const QString lucro = QStringLiteral("[Todos]<Vendas>(Liberar Venda com Lucro Abaixo){liberavendalucroabaixo}");
    const QString plain = QStringLiteral("[Todos]<Tabelas>(Bairro)|Incluir!{bairroincluir}");
    // The real catalogue is kept aside, as the setting is replaced twice below and belongs to the
    // shared hub.
    const QString saved = hub().setting(QStringLiteral("SenhaBase"));
    // The blank line between the first two rights must not become a right of its own; the expected
    // texts below have none.
    hub().setSetting(QStringLiteral("SenhaBase"), kept + QStringLiteral("\r\n\r\n") + boleto + QStringLiteral("#T\r\n") + lucro
                                                      + QStringLiteral("#F\r\n") + plain + QStringLiteral("\r\n"));
    // A user who has all four rights, in states that differ from the defaults and without a
    // closing line end. If nothing is missing or withdrawn, the text must stay as it is, down to
    // that missing line end.
    const QString unchanged = kept + QStringLiteral("[F]\r\n") + boleto + QStringLiteral("[F]\r\n") + lucro
        + QStringLiteral("[T]\r\n") + plain + QStringLiteral("[T]");  // no final line end
    ASSERT_TRUE(serverExec(QStringLiteral("delete from `%1`.senhagr").arg(base())));
    // CAIXA is an operator with one current right and two withdrawn ones in a row, CHEFE a
    // supervisor with none at all, and PRONTO an operator who lacks nothing.
    ASSERT_TRUE(serverExec(QStringLiteral("insert into `%1`.senhagr (apelido, tipousuario, direitos) values "
                                          "('CAIXA', 'OPERADOR', '%2'), ('CHEFE', 'SUPERVISOR', ''), ('PRONTO', 'OPERADOR', '%3')")
                               .arg(base(), kept + QStringLiteral("[T]\r\n[Velho]<A>(B){retirada1}[T]\r\n"
                                                                  "[Velho]<A>(C){retirada2}[F]\r\n"),
                                    unchanged)));

    dm()->VerificaDireitosNovos();
    // Reads the rights by the user's short name, straight from the server and not from anything
    // loaded.
    auto rights = [&](const char* user) {
        return serverValue(QStringLiteral("select direitos from `%1`.senhagr where apelido='%2'").arg(base(), QLatin1String(user)));
    };
    // The operator keeps the right already granted and loses both withdrawn ones. The new ones
    // follow their mark, so boleto is on and lucro off, and plain, which has no mark, comes in
    // off.
    EXPECT_EQ(rights("CAIXA"), kept + QStringLiteral("[T]\r\n") + boleto + QStringLiteral("[T]\r\n") + lucro
                                   + QStringLiteral("[F]\r\n") + plain + QStringLiteral("[F]\r\n"));
    // The supervisor gets all four switched on, even lucro with its #F and the two that carry no
    // mark.
    EXPECT_EQ(rights("CHEFE"), kept + QStringLiteral("[T]\r\n") + boleto + QStringLiteral("[T]\r\n") + lucro
                                   + QStringLiteral("[T]\r\n") + plain + QStringLiteral("[T]\r\n"));
    EXPECT_EQ(rights("PRONTO"), unchanged);

    // A catalogue that cannot be read withdraws nothing.
    hub().setSetting(QStringLiteral("SenhaBase"), QString());
    // With an empty catalogue every stored right would look withdrawn, so the upkeep has to leave
    // the users alone.
    dm()->VerificaDireitosNovos();
    EXPECT_EQ(rights("PRONTO"), unchanged);
    // Restored for the tests that come after, which share the hub.
    hub().setSetting(QStringLiteral("SenhaBase"), saved);
}

// The loads of the login, column by column where a conversion applies.
TEST_F(ConfigRows, LoadsSpreadTheRowsOverTheSettings)
{
    // The rows start from their defaults, so that only the columns written below differ.
    freshRows();
    // The assertion sits inside the lambda, so a failed update ends only the lambda and the checks
    // after it still run.
    auto set = [&](const QString& table, const QString& assignments) {
        ASSERT_TRUE(serverExec(QStringLiteral("update `%1`.%2 set %3").arg(base(), table, assignments)));
    };
    auto setting = [&](const char* name) { return hub().setting(QLatin1String(name)); };
    // The option lines must be in the rows before the loads: the settings of the options come from
    // them, and the later replace calls look for their stored text.
    dm()->VerificaConfiguracaoRedeNova();
    dm()->VerificaConfiguracaoLocalNova();
    set(QStringLiteral("configgr"),
        QStringLiteral("decimais=3, jurosmora=2.5, multaatraso=1234.5, enderecoempresa1='RUA UM', enderecoempresa2='RUA DOIS', "
                       "nomeprecovenda=null, nomeprecorevenda='Atacado', notafiscalqtdeitens=0, isspadrao=null, "
                       "tipooficina='veiculo', descontomaximo=7, tipoclinica=null, pontoserial='B\\r\\nA'"));
    set(QStringLiteral("configgrl"),
        QStringLiteral("portafiscal=-1, balancabaudrate='9600', matrizftp='MATRIZCENTRAL', filialftp='LOJA CENTRO', "
                       "impressorafiscal='EPSON', empresalocal='LOJA 2', duracaotelainatividade=120, senhaftp='ftp-segredo'"));
    // Passwords an older version stored as typed.
    set(QStringLiteral("configgr"), QStringLiteral("senha='smtp-segredo'"));
    // A single company with MATRIZ as its default. The LOJA 2 written in the workstation row is
    // there to show that it does not take over.
    hub().setSetting(QStringLiteral("MultiEmpresa"), QStringLiteral("N"));
    hub().setSetting(QStringLiteral("EmpresaPadrao"), QStringLiteral("MATRIZ"));
    // The user's own limit of 10 stands against the company's 7 in the row.
    hub().setSetting(QStringLiteral("DescontoMaximoUsuario"), QStringLiteral("10"));

    dm()->CarregaConfiguracao();
    EXPECT_EQ(setting("Decimais"), QStringLiteral("3"));
    // Three decimals shape both the display format and the amounts: 2.5 becomes 2,500 and 1234.5
    // becomes 1.234,500.
    EXPECT_EQ(setting("DisplayFinanceiro"), QStringLiteral("#,##0.000"));
    EXPECT_EQ(setting("Juros"), QStringLiteral("2,500"));
    EXPECT_EQ(setting("MultaAtraso"), QStringLiteral("1.234,500"));
    // A rate keeps the places of its column where it holds more than money's.
    set(QStringLiteral("configgr"), QStringLiteral("decimais=0, jurosmora=0.0333, multaatraso=2"));
    dm()->CarregaConfiguracao();
    // With no decimals for money, 0.0333 would round to 0, so the rate keeps its four places,
    // while the whole 2 is written without any.
    EXPECT_EQ(setting("Juros"), QStringLiteral("0,0333"));
    EXPECT_EQ(setting("MultaAtraso"), QStringLiteral("2"));
    set(QStringLiteral("configgr"), QStringLiteral("decimais=3, jurosmora=2.5, multaatraso=1234.5"));
    // Loaded once more with three decimals, the state the checks below expect.
    dm()->CarregaConfiguracao();
    // The two lines of the address change places on loading: the second column fills the first
    // setting and the first column the second.
    EXPECT_EQ(setting("EnderecoEmpresa1"), QStringLiteral("RUA DOIS"));
    EXPECT_EQ(setting("EnderecoEmpresa2"), QStringLiteral("RUA UM"));
    // A name left null falls back on its default, while the one stored beside it is taken as
    // written.
    EXPECT_EQ(setting("NomePrecoVenda"), QStringLiteral("R$ Venda"));
    EXPECT_EQ(setting("NomePrecoRevenda"), QStringLiteral("Atacado"));
    // The row holds 0, but a note must take at least one item, so the setting becomes 1.
    EXPECT_EQ(setting("NotaFiscalQtdeItens"), QStringLiteral("1"));
    // A null rate loads as 5,00, with two places even though three decimals are set. A stored rate
    // follows the decimals: further down, 2 with one decimal becomes 2,0.
    EXPECT_EQ(setting("IssPadrao"), QStringLiteral("5,00"));
    // Stored in small letters and loaded in capitals.
    EXPECT_EQ(setting("TipoOficina"), QStringLiteral("VEICULO"));
    // The user's limit replaces the company's when it is set. With 0 for the user, near the end of
    // this test, the company's 7 applies.
    EXPECT_EQ(setting("DescontoMaximo"), QStringLiteral("10"));
    EXPECT_EQ(setting("TipoClinica"), QStringLiteral("Dentária"));
    // The lines of the column are sorted on loading: B, A in the row becomes A, B in the setting.
    EXPECT_EQ(setting("MemoSerial"), QStringLiteral("A\r\nB"));
    // Each option line becomes a setting under its key, holding its state.
    EXPECT_EQ(setting("ExibirSaldo"), QStringLiteral("T"));
    EXPECT_EQ(setting("ExibirPrecoCusto"), QStringLiteral("F"));
    EXPECT_TRUE(hub().HasNetworkOption(QStringLiteral("ExibirSaldo")));
    // The port number picks the text: -1 gives Emul here, and below 2 gives COM2 and an empty
    // column plain COM.
    EXPECT_EQ(setting("PortaEcf"), QStringLiteral("Emul"));
    // Of the stored 9600 only the 9 reaches the setting.
    EXPECT_EQ(setting("BalancaBaudrate"), QStringLiteral("9"));
    // The thirteen letters of MATRIZCENTRAL are cut to the first eight.
    EXPECT_EQ(setting("MatrizFtp"), QStringLiteral("MATRIZCE"));
    // The branch's company whole: its rows are found by it.
    EXPECT_EQ(setting("FilialFTP"), QStringLiteral("LOJA CENTRO"));
    // They are sealed in their rows now, and read as they were.
    EXPECT_EQ(setting("SenhaFTP"), QStringLiteral("ftp-segredo"));
    // One password from each table, so that both loads are shown to seal what they find.
    for (const auto& [table, column, secret] : {std::tuple{"configgrl", "senhaftp", "ftp-segredo"},
                                                std::tuple{"configgr", "senha", "smtp-segredo"}}) {
        // Read from the row and not from the settings, where the password stands open.
        const QString stored = value(QLatin1String(table), QLatin1String(column));
        EXPECT_TRUE(stored.startsWith(QStringLiteral("ZS1:"))) << stored.toStdString();
        // The seal is opened with the password of the database, so this also shows that the sealed
        // text can still be turned back into what was typed.
        EXPECT_EQ(shell::OpenSecret(stored, hub().networkLocation().databasePassword()), QLatin1String(secret));
    }
    EXPECT_EQ(setting("BaseFormaPagamento"), QStringLiteral("local"));
    EXPECT_EQ(setting("sinaloativo"), QStringLiteral("T"));
    EXPECT_EQ(setting("EmpresaPadrao"), QStringLiteral("MATRIZ"));
    // The workstation's company is also emptied in its row, not merely passed over during the
    // load.
    EXPECT_EQ(value(QStringLiteral("configgrl"), QStringLiteral("empresalocal")), QString());
    EXPECT_EQ(setting("ChaveAssinatura1").size(), 256);
    // The row gives the time in seconds and the timer counts in milliseconds, so 120 becomes
    // 120000.
    EXPECT_EQ(hub().clock().TempoFilme->interval(), 120000);

    // The other way round: an option off, the messenger off, a port, one
    // decimal (the display format stays), the company's own discount.
    set(QStringLiteral("configgr"), QStringLiteral("decimais=1, isspadrao=2, configuracao=replace(configuracao, "
                                                   "'{exibirsaldo}[T]', '{exibirsaldo}[F]')"));
    set(QStringLiteral("configgrl"), QStringLiteral("portafiscal=2, configuracaolocal=replace(configuracaolocal, "
                                                    "'{sinaloativo}[T]', '{sinaloativo}[F]')"));
    // A limit of 0 counts as none of the user's own.
    hub().setSetting(QStringLiteral("DescontoMaximoUsuario"), QStringLiteral("0"));
    dm()->CarregaConfiguracao();
    EXPECT_EQ(setting("DisplayFinanceiro"), QStringLiteral("#,##0.000"));
    EXPECT_EQ(setting("IssPadrao"), QStringLiteral("2,0"));
    EXPECT_EQ(setting("ExibirSaldo"), QStringLiteral("F"));
    // Asked for in small letters here and with capitals above; the option is found either way, so
    // only its state decides the answer.
    EXPECT_FALSE(hub().HasNetworkOption(QStringLiteral("exibirsaldo")));
    EXPECT_EQ(setting("sinaloativo"), QStringLiteral("F"));
    EXPECT_EQ(setting("PortaEcf"), QStringLiteral("COM2"));
    EXPECT_EQ(setting("DescontoMaximo"), QStringLiteral("7"));

    // A row without the messenger's line leaves it on; an empty port gives "COM".
    set(QStringLiteral("configgrl"), QStringLiteral("portafiscal=null, configuracaolocal=''"));
    // Only the workstation's half is loaded again, since only its row was changed.
    dm()->CarregaConfiguracaoLocal();
    EXPECT_EQ(setting("sinaloativo"), QStringLiteral("T"));
    EXPECT_EQ(setting("PortaEcf"), QStringLiteral("COM"));
    // The list must follow the emptied text and not keep options from the load before.
    EXPECT_TRUE(hub().ListaConfigLocal.isEmpty());
    // Fills the emptied option text again, so that tests run after this one find their lines.
    dm()->VerificaConfiguracaoLocalNova();
    set(QStringLiteral("configgr"), QStringLiteral("decimais=2"));
}

} // namespace
