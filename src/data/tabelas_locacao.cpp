// Table definitions of the video-rental counter: its settings row, the
// blank row of its promotion-rule table, the rental promotions, the
// customers' discounts and the customers' credits.
#include "data/tabledef.h"

using namespace Qt::StringLiterals;

namespace data {

namespace {

// The rental counter's settings row (workstation): every column its opening
// reads, and those the row carries for the other screens of the trade.
const QString kConfigCnColumns =
    u"Recno int; NumeroCaixa varchar(2); TipoTef varchar(20); MouseVisivel varchar(1); "
    u"EmpresaNomeCompleto varchar(50); DescontoMaximo double(16,4); GerarRelatorio varchar(1); "
    u"UnidadeInteira varchar(50); ImprimeDadosClienteMI varchar(1); BalcaoVerOrcamentoCapturar varchar(1); "
    u"BalcaoPapel varchar(60); CaixaPapel varchar(60); BalcaoImprimeNota varchar(1); CaixaImprimeNota varchar(1); "
    u"BalcaoVendedor varchar(40); CaixaVendedor varchar(40); BalcaoCliente varchar(40); CaixaCliente varchar(40); "
    u"TituloBalcao varchar(25); TituloCaixa varchar(25); ObsOrcamento blob; EnviarCaixa varchar(1); "
    u"FormaPagamentoSenha varchar(200); FormaPagamentoDias varchar(200); FormaPagamentoPessoaFisica varchar(200); "
    u"CaixaPedeCodFab varchar(1); CaixaEmpresa varchar(20); LancarAutomatico varchar(1); EscrevaObs varchar(1); "
    u"CodigoFilizola varchar(2); CodigoToledo varchar(2); UltimaVenda varchar(14); CalculadoraVisivel varchar(1); "
    u"FiguraRandomica varchar(1); ConvOrcSemApagar varchar(1); AlertaSaldoNegativo varchar(1); "
    u"CaixaEmitirOrcamento varchar(1); PerguntaImprimeSimples varchar(1); PagamentoExcessao varchar(20); "
    u"Delivery varchar(1); ImpressoraFiscal varchar(30); Balanca varchar(30); PortaBalanca int; PortaFiscal int; "
    u"ImprimaNumVenCupom varchar(1); EnviarPagamentosAvista varchar(1); ExibirFornecedor char(1); "
    u"ComissaoProduto varchar(1); ExisteGaveta varchar(1); PagamentoDesconto varchar(1); "
    u"PromocaoDesconto varchar(1); PagamentoPrecoPercentual varchar(1); ImprimirNotaRetiradaCaixa varchar(1); "
    u"PagamentoDevolucao char(1); ViaTef varchar(1); VendaMensagem varchar(90); VendaDados varchar(90); "
    u"EstoqueNegativo varchar(1); ForneceTroco varchar(1); UseCodigoFabricante varchar(1); "
    u"BalcaoVerDesconto varchar(1); BalcaoObsEspecial varchar(1); PagamentoMulta double(16,4); "
    u"PagamentoJuros double(16,4); FormaPagamentoPadrao varchar(30); ContaClientePadrao varchar(20); "
    u"CustoPrincipalPadrao varchar(30); CustoSecundarioPadrao varchar(30); Parcela1 .. Parcela6 int; "
    u"CaixaVia int; CaixaForma1 .. CaixaForma4 varchar(30); LeitorSerial varchar(1); BalancaBaudrate int; "
    u"BalancaStopBits int; BalancaDataBits int; BalancaParity int; Fiscal01 .. Fiscal03 varchar(48); "
    u"EmpresaLocal varchar(15); TamanhoCodigoImpressoraFI int; UsuarioProvedor varchar(30); "
    u"SenhaProvedor varchar(30); EnderecoFtp varchar(60); UsuarioFtp varchar(30); SenhaFtp varchar(30); "
    u"MatrizFtp varchar(30); PermiteCriarCliente varchar(1); PrecoRevenda char(1); PrecoPromocaoRevenda char(1); "
    u"IdentificacaoFiscal varchar(30); Obs01 .. Obs03 varchar(48)"_s;

// The promotion-rule row: exactly one, blank.
void addBlankRow(BuildContext& ctx)
{
    // The test keeps the table at one row however often this step runs: with no row it inserts
    // one, with one row it does nothing. An insert has to give some column, so TipoClientao is
    // named and set to null; the remaining columns fall to their defaults.
    if (ctx.isEmpty())
        ctx.exec(u"insert into configpr (TipoClientao) values (null)"_s);
}

} // namespace

// The two workstation tables are written out with named fields, because they need a folder in the
// registry name and switch progress off. The three tables shared by the shop go through
// networkTable, which takes just the name, the columns and, where wanted, the indexes. Named
// fields must stay in the order in which TableDef declares them, or the code does not compile.
void registerRentalTables(TableCatalog& catalog)
{
    // The column text uses a shorthand that is not SQL: "Parcela1 .. Parcela6 int" stands for six
    // int columns, and "CaixaForma1 .. CaixaForma4 varchar(30)" for four of text. It must
    // therefore not be pasted into a statement as it is. No step follows the structure here, so
    // this definition adds no settings row.
    catalog.add({.registryName = u"loc\\configcn"_s,
                 .table = u"configcn"_s,
                 .selector = u"Local"_s,
                 .columns = kConfigCnColumns,
                 .progress = false});
    // addBlankRow spells out both `configpr` and TipoClientao in its insert instead of taking them
    // from the definition. Renaming the table or that column here means changing the statement
    // there too.
    catalog.add({.registryName = u"loc\\configpr"_s,
                 .table = u"configpr"_s,
                 .selector = u"Local"_s,
                 .columns = u"Recno int; TipoClientao varchar(10); QtdeClientao int; TipoSuperClientao varchar(10); "
                            u"QtdeSuperClientao int"_s,
                 .after = addBlankRow,
                 .progress = false});
    // Shared by the counters of the shop.
    catalog.add(networkTable(u"promocao"_s,
                             u"Recno int; Promocao varchar(20); DiaSemana varchar(10); Idade int; SemanaAniversario int; "
                             u"InicioPromocao datetime; FimPromocao datetime; Ativo char(1); PeriodoDiarioInicio time; "
                             u"PeriodoDiarioFim time; Desconto double(16,4); QtdeLocado int; LocadoCategoria varchar(15); "
                             u"QtdeLocarGratis int; CategoriaGratis varchar(15); Feriado char(1); VesperaFeriado char(1)"_s));
    // The index has the name of its column, so both arguments are the same word. The first is the
    // name and the second the column, as in the other index pairs.
    catalog.add(networkTable(u"clidesc"_s, u"Recno int; Fantasia varchar(60); Desconto double(16,4)"_s,
                             {indexOn(u"Fantasia"_s, u"Fantasia"_s)}));
    // Amounts keep four decimals, like the discounts above. Fantasia has no index here, so finding
    // one customer's credits reads through the table.
    catalog.add(networkTable(u"creditos"_s,
                             u"Recno int; Fantasia varchar(60); Data datetime; Valor double(16,4); Motivo varchar(80)"_s));
}

} // namespace data
