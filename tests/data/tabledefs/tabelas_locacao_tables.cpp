// The reference column lists of the tables that src/data/tabelas_locacao.cpp defines.
#include "reference_table.h"

namespace testing_support {

const std::vector<ReferenceTable>& tabelasLocacaoTables()
{
    static const std::vector<ReferenceTable> tables = {
        {"loc\\configcn", Db::Main, "configcn", -1,
         "Recno int; NumeroCaixa varchar(2); TipoTef varchar(20); MouseVisivel varchar(1); "
         "EmpresaNomeCompleto varchar(50); DescontoMaximo double(16,4); GerarRelatorio varchar(1); "
         "UnidadeInteira varchar(50); ImprimeDadosClienteMI varchar(1); BalcaoVerOrcamentoCapturar varchar(1); "
         "BalcaoPapel varchar(60); CaixaPapel varchar(60); BalcaoImprimeNota varchar(1); CaixaImprimeNota varchar(1); "
         "BalcaoVendedor varchar(40); CaixaVendedor varchar(40); BalcaoCliente varchar(40); CaixaCliente varchar(40); "
         "TituloBalcao varchar(25); TituloCaixa varchar(25); ObsOrcamento blob; EnviarCaixa varchar(1); "
         "FormaPagamentoSenha varchar(200); FormaPagamentoDias varchar(200); FormaPagamentoPessoaFisica varchar(200); "
         "CaixaPedeCodFab varchar(1); CaixaEmpresa varchar(20); LancarAutomatico varchar(1); EscrevaObs varchar(1); "
         "CodigoFilizola varchar(2); CodigoToledo varchar(2); UltimaVenda varchar(14); CalculadoraVisivel varchar(1); "
         "FiguraRandomica varchar(1); ConvOrcSemApagar varchar(1); AlertaSaldoNegativo varchar(1); "
         "CaixaEmitirOrcamento varchar(1); PerguntaImprimeSimples varchar(1); PagamentoExcessao varchar(20); "
         "Delivery varchar(1); ImpressoraFiscal varchar(30); Balanca varchar(30); PortaBalanca int; PortaFiscal int; "
         "ImprimaNumVenCupom varchar(1); EnviarPagamentosAvista varchar(1); ExibirFornecedor char(1); "
         "ComissaoProduto varchar(1); ExisteGaveta varchar(1); PagamentoDesconto varchar(1); "
         "PromocaoDesconto varchar(1); PagamentoPrecoPercentual varchar(1); ImprimirNotaRetiradaCaixa varchar(1); "
         "PagamentoDevolucao char(1); ViaTef varchar(1); VendaMensagem varchar(90); VendaDados varchar(90); "
         "EstoqueNegativo varchar(1); ForneceTroco varchar(1); UseCodigoFabricante varchar(1); "
         "BalcaoVerDesconto varchar(1); BalcaoObsEspecial varchar(1); PagamentoMulta double(16,4); "
         "PagamentoJuros double(16,4); FormaPagamentoPadrao varchar(30); ContaClientePadrao varchar(20); "
         "CustoPrincipalPadrao varchar(30); CustoSecundarioPadrao varchar(30); Parcela1 .. Parcela6 int; "
         "CaixaVia int; CaixaForma1 .. CaixaForma4 varchar(30); LeitorSerial varchar(1); BalancaBaudrate int; "
         "BalancaStopBits int; BalancaDataBits int; BalancaParity int; Fiscal01 .. Fiscal03 varchar(48); "
         "EmpresaLocal varchar(15); TamanhoCodigoImpressoraFI int; UsuarioProvedor varchar(30); "
         "SenhaProvedor varchar(30); EnderecoFtp varchar(60); UsuarioFtp varchar(30); SenhaFtp varchar(30); "
         "MatrizFtp varchar(30); PermiteCriarCliente varchar(1); PrecoRevenda char(1); PrecoPromocaoRevenda char(1); "
         "IdentificacaoFiscal varchar(30); Obs01 .. Obs03 varchar(48)",
         "", 0},
        {"loc\\configpr", Db::Main, "configpr", 5,
         "Recno int; TipoClientao varchar(10); QtdeClientao int; TipoSuperClientao varchar(10); QtdeSuperClientao int",
         "", 1},
        {"promocao", Db::Main, "promocao", 17,
         "Recno int; Promocao varchar(20); DiaSemana varchar(10); Idade int; SemanaAniversario int; "
         "InicioPromocao datetime; FimPromocao datetime; Ativo char(1); PeriodoDiarioInicio time; "
         "PeriodoDiarioFim time; Desconto double(16,4); QtdeLocado int; LocadoCategoria varchar(15); "
         "QtdeLocarGratis int; CategoriaGratis varchar(15); Feriado char(1); VesperaFeriado char(1)",
         "", 0},
        {"clidesc", Db::Main, "clidesc", 3, "Recno int; Fantasia varchar(60); Desconto double(16,4)", "fantasia(fantasia)", 0},
        {"creditos", Db::Main, "creditos", 5, "Recno int; Fantasia varchar(60); Data datetime; Valor double(16,4); Motivo varchar(80)",
         "", 0},
    };
    return tables;
}

} // namespace testing_support
