// The workstation configuration row `configgrl`: its table, its default row,
// the upkeep of its option lines and the carrying of the older workstation
// configuration tables into it.
#include "data/genericodb.h"
#include "data/tabledef.h"
#include "shell/hub/context.h"

namespace data {

using namespace Qt::StringLiterals;

namespace {

// The row goes in only when the table is empty, so one the shop has already edited is left alone.
// Names and values are paired by position alone: 32 names in one comma-separated text, 32 values
// in the list after it. Counted off, the 1st name, EtqColuna, takes 3, the 8th, qtdecolunas, 3,
// the 16th, PortaBalanca, 2, the 21st, portafiscal, 1, and the 32nd, numerocaixa, A1. A name added
// in the middle without a value at the same place would shift the settings after it into their
// neighbours' columns, so change both lists together.
void addWorkstationConfigurationRow(BuildContext& ctx)
{
    // The till's default customer and delivery person stay empty: a name
    // that is not in the customer register would only be refused later.
    // The workstation sells as till A1, the first the configuration offers,
    // so that its first day's sales and cash rows carry a till; the coupon's
    // footer lines stay blank until the shop writes its own.
    if (ctx.isEmpty())
        ctx.insertRows(u"EtqColuna,EtqAltura,EtqComprimento,EtqDistLat,EtqDistAlt,EtqTopo,EtqMargem,qtdecolunas,topobarra,"
                       u"leftbarra,alturabarra,comprimentobarra,distanciabarras,alturaetiqueta,distancialinhas,PortaBalanca,"
                       u"BalancaBaudrate,BalancaStopBits,BalancaDatabits,BalancaParity,portafiscal,"
                       u"balcaopapel,caixapapel,expedicaopapel,viatef,titulocaixa,titulobalcao,tituloexpedicao,ordemprodutos,"
                       u"ordemimpressao,metodoaproximacao,numerocaixa"_s,
                       {{u"3"_s, u"80"_s, u"250"_s, u"15"_s, u"10"_s, u"5"_s, u"60"_s, u"3"_s, u"12"_s, u"10"_s, u"43"_s,
                         u"250"_s, u"15"_s, u"94"_s, u"0"_s, u"2"_s, u"3 - br9600"_s, u"0 - sb10"_s, u"4 - da8"_s,
                         u"0 - paNone"_s, u"1"_s, u"A4"_s, u"A4"_s, u"A4"_s, u"2"_s, u"Nota de Venda"_s,
                         u"Nota de Balcão"_s, u"Nota de Expedição"_s, u"CRONOLÓGICA"_s, u"CRONOLÓGICA"_s, u"T"_s,
                         u"A1"_s}});
    // Stands outside the `if`, so it runs for a workstation that already has its row as well as
    // for one just given the defaults. It follows the insertion so that, even on an empty table,
    // the row is there by the time the call is made; moved above the `if`, it would meet a table
    // with no row on that first run.
    ctx.dataModule.VerificaConfiguracaoLocalNova();
    // The table and column names are plain text that the compiler cannot check against the
    // registration below: `configgrl` has to stay the name given there as `.table`, and
    // `configuracaolocal` is the ConfiguracaoLocal column, a longblob. The braces hold the older
    // tables to read from, so a further one to carry over is named there. The call comes last,
    // when the default row exists and the option lines have had their upkeep, and like the call
    // before it does not depend on the table having been empty.
    ctx.dataModule.MigraConfiguracaoAntiga(ctx.hub.ZivaraLocal, {u"configl"_s, u"confestl"_s, u"configcx"_s},
                                           u"configgrl"_s, u"configuracaolocal"_s);
}

} // namespace

// The column text is one string: the compiler joins the adjacent literals, `; ` parts the entries,
// and each piece but the last ends with it, or two columns would fuse into one entry. A comma
// could not part them, since double(14,4) holds one. `Fiscal01 .. Fiscal03` is a run of numbered
// columns sharing one type. The default row hung on `.after` depends on this text: a column it
// fills must be declared here, differing at most in letter case, which MySQL ignores in column
// names (qtdecolunas, QtdeColunas), and its value must fit, as A1 just fills NumeroCaixa
// varchar(2).
void registerWorkstationConfigurationTable(TableCatalog& catalog)
{
    // The settings of this workstation, one row in its own database; the
    // workstation option lines in ConfiguracaoLocal.
    catalog.add({.registryName = u"loc\\configgrl"_s,
                 .table = u"configgrl"_s,
                 .selector = u"arq"_s,
                 .columns =
                     u"Recno int; VersaoZivara varchar(15); VersaoSaude varchar(15); VersaoZivaraErp varchar(15); "
                     u"VersaoZivaraFi varchar(15); VersaoMorvekErp varchar(15); VersaoMorvekFi varchar(15); "
                     u"VersaoMigrador varchar(15); VersaoSindicato varchar(15); VersaoTirnaval varchar(15); "
                     u"VersaoSinalo varchar(15); VersaoDevezi varchar(15); VersaoXolt varchar(15); "
                     u"VersaoCinelar varchar(15); VersaoSeletor varchar(15); VersaoBens varchar(15); "
                     u"VersaoTelmora varchar(15); VersaoQuorex varchar(15); VersaoRelato varchar(15); "
                     u"VersaoPetrax varchar(15); VersaoFrenteDeCaixa varchar(15); VersaoZendaro varchar(15); "
                     u"VersaoEstoque varchar(15); VersaoDovezurUro varchar(15); VersaoDravex varchar(15); "
                     u"VersaoPonto varchar(15); VersaoCobranca varchar(15); VersaoDentalzivara varchar(15); "
                     u"concentradorporta varchar(5); concentradormodelo varchar(30); VersaoOficina varchar(15); "
                     u"VersaoTelemarketing varchar(15); VersaoProducao varchar(15); VersaoRuzavir varchar(15); "
                     u"RuzavirMesaFixa varchar(4); RuzavirSetor varchar(20); RuzavirPerfil varchar(20); "
                     u"MicroTerminal varchar(20); MicroTerminalTimeOut int; MicroTerminalQtde int; RefreshMesa int; "
                     u"TempoEntrega int; PreContaPapel varchar(60); RuzavirBalcaoPapel varchar(60); "
                     u"RuzavirFastFoodPapel varchar(60); RuzavirViasDelivery int; MotoBoyPadrao varchar(40); "
                     u"ImpressoraPadraoPreConta varchar(150); ImpressoraPadraoLocal varchar(150); "
                     u"FormaPagamentoAssinatura varchar(30); portaimpressoramp4000 varchar(5); MesaPadrao varchar(3); "
                     u"CodigoPesagemAutomatico varchar(11); ConfiguracaoLocal longblob; DeveziPerfil blob; "
                     u"ImpressoraFiscal varchar(30); PortaFiscal int; Fiscal01 .. Fiscal03 varchar(48); "
                     u"MetodoAproximacao char(1); IdentificacaoFiscal varchar(100); PafVendaPad varchar(1); "
                     u"FormaPagamentoTroca varchar(30); FormaPagamentoValeTroco varchar(30); codigosangria varchar(5); "
                     u"codigosuprimento varchar(5); NumeroFabricacao varchar(20); Numero_Usuario varchar(20); "
                     u"mf_adicional varchar(1); Modelo_Ecf varchar(20); Marca_Ecf varchar(30); Tipo_Ecf varchar(10); "
                     u"ExecBotao1 .. ExecBotao5 varchar(60); HintBotao1 .. HintBotao5 varchar(40); "
                     u"EmpresaLocal varchar(15); UsuarioProvedor varchar(25); SenhaProvedor varchar(25); "
                     u"EnderecoFTP varchar(55); UsuarioFTP varchar(25); SenhaFTP varchar(200); MatrizFTP varchar(25); "
                     u"FilialFTP varchar(25); CaixaForma2 .. CaixaForma4 varchar(30); TituloCaixa varchar(25); "
                     u"NumeroCaixa varchar(2); CaixaPapel varchar(60); CaixaCliente varchar(40); "
                     u"CaixaVendedor varchar(40); Caixaviasvenda int; UltimaVenda varchar(14); "
                     u"PagamentoExcessao varchar(30); TipoPrecoAplicar varchar(6); ContaSangria varchar(20); "
                     u"PerLiberacaoLimiteCredito double(14,4); ultimacarga datetime; "
                     u"FormaPagamentoComprovante varchar(200); FormaPagamentoDias varchar(200); "
                     u"FormaPagamentoSenha varchar(200); OrdemImpressao varchar(20); OrdemProdutos varchar(20); "
                     u"FormaPagamentoPessoaFisica varchar(200); ObsOrcamento blob; BalcaoPapel varchar(60); "
                     u"TituloBalcao varchar(25); BalcaoVendedor varchar(40); BalcaoCliente varchar(40); "
                     u"ExpedicaoPapel varchar(15); TituloExpedicao varchar(25); CodigoFilizola varchar(2); "
                     u"CodigoToledo varchar(2); Balanca varchar(30); BalancaBaudrate varchar(15); "
                     u"BalancaStopbits varchar(10); BalancaDatabits varchar(10); BalancaParity varchar(10); "
                     u"PortaBalanca int; LeitorSerial varchar(30); LeitorBaudrate varchar(15); LeitorStopbits varchar(10); "
                     u"LeitorDatabits varchar(10); LeitorParity varchar(10); LeitorPorta varchar(10); "
                     u"RevendaNome varchar(30); RevendaFone varchar(30); RevendaContato varchar(30); "
                     u"RevendaEmail varchar(40); RevendaHomePage varchar(100); EtqColuna int; EtqAltura int; "
                     u"EtqComprimento int; EtqDistLat int; EtqDistAlt int; EtqTopo int; EtqMargem int; EtqFontePreco int; "
                     u"EtqFonte int; EtqAlturaPapel double(12,4); EtqLarguraPapel double(12,4); TipoTef varchar(20); "
                     u"ViaTef int; DuracaoTelaInatividade int; Ipsitef varchar(20); codigoloja varchar(20); "
                     u"numeroterminal varchar(20); SincronismoLocalIpServidor varchar(50); "
                     u"ImpressoraNotaFiscal varchar(150); XoltPortaCom varchar(5); BackupProgramado time; "
                     u"UltimoBackup datetime; PagamentoForma varchar(30); PagamentoPrincipal varchar(30); "
                     u"PagamentoSecundario varchar(30); QtdeColunas int; TopoBarra int; LeftBarra int; AlturaBarra int; "
                     u"ComprimentoBarra int; DistanciaBarras int; AlturaEtiqueta int; DistanciaLinhas int; "
                     u"AlturaRodape int; AlturaPapelBarra double(10,4); ImprimeNomeBarra char(1); "
                     u"ImprimeDesc2Linhas char(1); ImprimePreco char(1); ImpressoraBarra varchar(25); "
                     u"ImprimePrecoDireitaBarra char(1); PontoBiometrico varchar(30); "
                     u"FormasImpressoraRespondidas varchar(100); PaginaInicialWeb varchar(200); TesteInternetEndereco varchar(100); "
                     u"TesteInternetPorta int; FtpSemCriptografia varchar(1)"_s,
                 .after = addWorkstationConfigurationRow});
}

} // namespace data
