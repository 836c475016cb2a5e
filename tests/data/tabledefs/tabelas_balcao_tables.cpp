// The reference column lists of the tables that src/data/tabelas_balcao.cpp defines.
#include "reference_table.h"

namespace testing_support {

// Every entry states its indexes. An empty text is therefore a claim that the table has none
// besides the primary key, and adding an index to a builder calls for a change here too. The two
// tributo entries expect codigo(codigo) and mesas expects mesa(mesa). Row counts are left at -1,
// so default rows put in by a first build are not compared from this list.
const std::vector<ReferenceTable>& tabelasBalcaoTables()
{
    // Numbered runs carry much of the count. For cfbalcao they start at different numbers:
    // Pagamento1 .. Pagamento12 is 12 columns, Forma2 .. Forma12 is 11, Data2 .. Data4 and Q2 ..
    // Q4 are 3 each and P1 .. P10 is 10. With the 13 columns written singly that makes 12 + 11 + 3
    // + 3 + 10 + 13 = 52. In configvb the run Obs01 .. Obs03 is zero-padded, so it means Obs01,
    // Obs02 and Obs03, not Obs1 to Obs3. That table is also the only one here without a Recno
    // column.
    static const std::vector<ReferenceTable> tables = {
        {"loc\\cfbalcao", Db::Main, "cfbalcao", 52,
         "Recno int; Cliente varchar(60); Vendedor varchar(40); Pagamento1 .. Pagamento12 double(16,4); "
         "Forma2 .. Forma12 varchar(30); Data2 .. Data4 date; Q2 .. Q4 int; Banco varchar(15); "
         "Agencia varchar(15); NumeroCheque int; NumeroCartao varchar(30); DescontoTotal double(16,4); "
         "Observacoes varchar(80); Desconto double(16,4); TipoVenda varchar(20); Total double(16,4); "
         "Numero varchar(15); P1 .. P10 int",
         ""},
        {"loc\\itbalcao", Db::Main, "itbalcao", 48,
         "Recno int; Numero varchar(15); Codigo varchar(11); CodigoFornecedor varchar(22); "
         "Descricao varchar(70); PrecoVenda double(16,4); ICMS double(16,4); SitTrib varchar(4); "
         "Unidade varchar(3); Qtde double(16,4); Total double(16,4); Tipo varchar(1); Checado varchar(2); "
         "Desconto double(16,4); VlDesconto double(16,4); Acrescimo double(16,4); "
         "VlAcrescimo double(16,4); Comissao double(16,4); VlComissao double(16,4); Ipi double(16,4); "
         "Vendedor varchar(40); TipoProduto varchar(1); Imprimiu varchar(1); Altura double(16,4); "
         "Largura double(16,4); MetroQuadrado double(16,4); PrecoUnitario double(16,4); "
         "InicioServico datetime; FimServico datetime; TipoPreco varchar(1); Tanque varchar(10); "
         "Bico varchar(2); EmpresaBaixa varchar(15); FormaPagamento varchar(30); Empresa varchar(15); "
         "ClassificacaoFiscal varchar(10); ReducaoBase double(16,4); Detalhada blob; "
         "numero_item varchar(4); totalizador varchar(7); indicador_cancelado varchar(1); "
         "qtd_cancelado double(10,2); valor_cancelado double(10,2); canc_acres_item double(10,2); "
         "indic_arrend_truc varchar(1); indic_producao varchar(1); mesaorigem varchar(4); Relacao double(16,4)",
         ""},
        {"loc\\formapag", Db::Main, "formapag", 25,
         "Recno int; Descricao varchar(30); Administracao double(6,2); desconto double(6,2); "
         "acrescimo double(6,2); Tarifa double(8,2); Dias int; ClienteConta varchar(20); "
         "CodigoFormaPagamento varchar(20); TefRedeCartao varchar(20); MaxDias int; "
         "PercentualPreco double(8,2); valorcontemplado double(16,2); qtdediv int; p1 .. p6 int; "
         "Avista varchar(1); Promocao varchar(1); Revenda varchar(1); PromocaoRevenda varchar(1); "
         "ExibirInternet varchar(1)",
         ""},
        {"tributo", Db::Main, "tributo", 6,
         "Recno int; Codigo varchar(4); Descricao varchar(70); Reducao double(10,4); "
         "CodigoFiscal varchar(5); ICMS double(10,4)",
         "codigo(codigo)"},
        {"loc\\tributo", Db::Main, "tributo", 6,
         "Recno int; Codigo varchar(4); Descricao varchar(70); Reducao double(10,4); "
         "CodigoFiscal varchar(5); ICMS double(10,4)",
         "codigo(codigo)"},
        {"configvb", Db::Main, "configvb", 13,
         "PagamentoMulta double(16,4); PagamentoJuros double(16,4); CaixaVendedor varchar(40); "
         "CaixaVia int; PagamentoExcessao varchar(20); Obs01 .. Obs03 varchar(48); "
         "EmpresaLocal varchar(15); PrecoRevenda char(1); PrecoPromocaoRevenda char(1); "
         "ExibirFornecedor char(1); PagamentoDevolucao char(1)",
         ""},
        {"mesas", Db::Main, "mesas", 17,
         "Recno int; Mesa varchar(4); Situacao varchar(12); Fumante varchar(1); NumeroVenda varchar(15); "
         "Garcom varchar(40); GarcomPadrao varchar(40); ComissaoPer double(16,4); "
         "ComissaoRs double(16,4); Total double(16,4); Imagem blob; Cliente varchar(60); "
         "CobrarServicos varchar(1); Setor varchar(20); Empresa varchar(15); UltimoPedido datetime; "
         "Abertura datetime",
         "mesa(mesa)"},
        {"termpreconta", Db::Main, "termpreconta", 4,
         "Recno int; ipterminal varchar(20); Impressora varchar(150); PreContaPapel varchar(60)",
         ""},
        {"obscoz", Db::Main, "obscoz", 3,
         "Recno int; codigo varchar(3); descricao varchar(30)",
         ""},
        {"tmp\\pizza", Db::Scratch, "pizza", 10,
         "Recno int; Codigo varchar(11); Descricao varchar(80); CodigoFornecedor varchar(22); Fatias int; "
         "qtde double(16,4); Valor double(16,4); EmpresaBaixa varchar(15); ValorCheio double(16,4); "
         "obs varchar(30)",
         ""},
        {"tmp\\pizzaterm", Db::Scratch, "pizzaterm", 5,
         "Recno int; terminal varchar(20); codigo varchar(11); totalFatias int; Fatias int",
         ""},
        {"pocketof", Db::Main, "pocketof", 3,
         "Recno int; Pocket varchar(30); modulo varchar(30)",
         ""},
        {"terminalof", Db::Main, "terminalof", 2,
         "Recno int; Terminal varchar(2)",
         ""},
        {"tmp\\vidro", Db::Scratch, "vidro", 11,
         "Recno int; Qtde double(16,4); Codigo varchar(11); Descricao varchar(80); Altura double(16,4); "
         "Largura double(16,4); Cortar double(16,4); Cobrar double(16,4); Unitario double(16,4); "
         "Base double(16,4); Total double(16,4)",
         ""},
        {"tmp\\serialtmp", Db::Scratch, "serialtmp", 10,
         "Recno int; Codigo varchar(11); Descricao varchar(80); CodigoFornecedor varchar(22); "
         "Unidade varchar(3); lancado varchar(1); qtde int; Empresa varchar(15); Numero varchar(15); "
         "registro int",
         ""},
    };
    return tables;
}

} // namespace testing_support
