// The reference column lists of the tables that src/data/tabelas_documentos.cpp defines.
#include "reference_table.h"

namespace testing_support {

// Gives the expected schemas of the document tables: headers, their item lines, numbering
// counters, production and kit tables, and history tables. The data is constant, built on the
// first call and shared afterwards through a const reference. Headers and items are separate
// entries that both carry Numero, and the indexes on movihst, dethst, oshst and osdethst pair it
// with Empresa. Near-twin tables are spelled out in full, so a change to one does not reach the
// other. The entries here leave out the trailing number and take the default that ReferenceTable
// gives it.
const std::vector<ReferenceTable>& tabelasDocumentosTables()
{
    // Ranges include both ends and need not start at 1. In transito, Forma2 .. Forma4, Data2 ..
    // Data4 and Q2 .. Q4 give 3 columns each, Pagamento1 .. Pagamento4 gives 4 and P1 .. P10 gives
    // 10; those 23 and the 18 single columns make 41. In produtos the numbers are padded, so
    // Caracteristica01 .. Caracteristica12 stands for 12 names with two digits, and with 43 single
    // columns makes 55. Dropping the zero would name different columns. pv and pvdet hold subsets
    // of the columns of transito and ittrans, in the same order and with the same types.
    static const std::vector<ReferenceTable> tables = {
        {"transito", Db::Main, "transito", 41,
         "Recno int; Numero varchar(15); Cliente varchar(60); Data date; Vendedor varchar(40); "
         "Total double(16,4); Origem varchar(1); Empresa varchar(15); Forma2 .. Forma4 varchar(30); "
         "Pagamento1 .. Pagamento4 double(16,4); Data2 .. Data4 date; Q2 .. Q4 int; Banco varchar(15); "
         "Agencia varchar(15); NumeroCheque int; NumeroCartao varchar(30); DescontoTotal double(16,4); "
         "Observacoes varchar(80); TipoVenda varchar(20); Desconto double(16,4); FormaPagamento blob; "
         "P1 .. P10 int; CupomFiscal varchar(10)",
         ""},
        {"ittrans", Db::Main, "ittrans", 28,
         "Recno int; Numero varchar(15); Codigo varchar(11); Descricao varchar(70); "
         "PrecoVenda double(16,4); CodigoFornecedor varchar(22); ICMS double(16,4); Qtde double(16,4); "
         "Total double(16,4); Unidade varchar(3); Desconto double(16,4); VlDesconto double(16,4); "
         "Acrescimo double(16,4); VlAcrescimo double(16,4); SitTrib varchar(4); Comissao double(16,4); "
         "VlComissao double(16,4); Vendedor varchar(40); Checado varchar(2); TipoProduto varchar(1); "
         "TipoPreco varchar(1); EmpresaBaixa varchar(15); FormaPagamento varchar(30); "
         "Empresa varchar(15); ClassificacaoFiscal varchar(10); BaseReducao double(16,4); Detalhada blob; "
         "Relacao double(16,4)",
         ""},
        {"pv", Db::Main, "pv", 10,
         "Recno int; Numero varchar(15); Cliente varchar(60); Data date; Vendedor varchar(40); "
         "Total double(16,4); Empresa varchar(15); DescontoTotal double(16,4); FormaPagamento blob; "
         "CupomFiscal varchar(10)",
         ""},
        {"pvdet", Db::Main, "pvdet", 17,
         "Recno int; Numero varchar(15); Codigo varchar(11); Descricao varchar(70); "
         "PrecoVenda double(16,4); CodigoFornecedor varchar(22); ICMS double(16,4); Qtde double(16,4); "
         "Total double(16,4); Unidade varchar(3); VlDesconto double(16,4); VlAcrescimo double(16,4); "
         "SitTrib varchar(4); Vendedor varchar(40); Empresa varchar(15); ClassificacaoFiscal varchar(10); "
         "BaseReducao double(16,4)",
         ""},
        {"envelope", Db::Main, "envelope", 5,
         "Recno int; Numero int; Usado varchar(1); NumeroOrcamento varchar(15); NumeroVenda varchar(15)",
         ""},
        {"contador", Db::Main, "contador", 37,
         "Recno int; AnoAtual varchar(2); NumDocumento int; NumNotaFiscal int; NumNotaFiscalServico int; "
         "OS int; Venda int; VendaConsignada int; VendaCancelada int; Compra int; CompraConsignada int; "
         "Orcamento int; PrePedido int; EntradaInterna int; Saidainterna int; Pedido int; "
         "PreVendaPaf int; DavPaf int; PedidoFornecedor int; DevolucaoFornecedor int; "
         "DevolucaoCliente int; DevolucaoConsignacao int; Expedicao int; Tef int; Cobranca int; "
         "Producao int; Atendimento int; Devezi int; Seletor int; Consumo int; ProducaoOrcamento int; "
         "Bens int; estoque int; Atendido int; Pendente int; ClienteAtendendo int; ServicoAtendendo int",
         ""},
        {"movihst", Db::Main, "movihst", 29,
         "Recno int; Numero varchar(15); Cliente varchar(60); Data date; Vendedor varchar(40); "
         "Total double(16,4); Tipo varchar(1); Empresa varchar(15); DescontoTotal double(14,4); "
         "AcrescimoTotal double(14,4); NF varchar(25); Observacao blob; Comissao double(6,2); "
         "VlComissao double(12,4); Placa varchar(25); Frete double(14,4); IcmsFrete double(10,4); "
         "CupomFiscal varchar(10); Serie varchar(5); Natureza varchar(5); Operador varchar(40); "
         "Destinatario varchar(60); Emissao datetime; NumeroFabricacao varchar(20); "
         "Numero_Usuario varchar(20); mf_adicional varchar(1); Modelo_Ecf varchar(20); "
         "ccf_cvc_cbp varchar(20); coo varchar(10)",
         "empnf(empresa,nf) empnum(empresa,numero)"},
        {"dethst", Db::Main, "dethst", 43,
         "Recno int; Numero varchar(15); Codigo varchar(11); Descricao varchar(80); "
         "PrecoVenda double(16,4); CodigoFornecedor varchar(22); ICMS double(16,4); "
         "IcmsSubstituicao double(16,4); Mva double(16,4); LucroPresumido double(16,4); IPI double(16,4); "
         "VLIPI double(16,4); Qtde double(16,4); Desconto double(16,4); VlDesconto double(16,4); "
         "Acrescimo double(16,4); VlAcrescimo double(16,4); Total double(16,4); SitTrib varchar(4); "
         "Unidade varchar(3); Vendedor varchar(40); Comissao double(16,4); VlComissao double(16,4); "
         "Detalhada blob; Empresa varchar(15); Tipo varchar(1); Converte varchar(1); Lote varchar(10); "
         "Data date; Natureza varchar(5); EmpresaBaixa varchar(15); ClassificacaoFiscal varchar(10); "
         "ReducaoBase double(16,4); prazo datetime; Contagem varchar(1); totalizador varchar(7); "
         "indicador_cancelado varchar(1); qtd_cancelado double(10,2); valor_cancelado double(10,2); "
         "canc_acres_item double(10,2); indic_arrend_truc varchar(1); indic_producao varchar(1); "
         "mesaorigem varchar(4)",
         "numemp(numero,empresa)"},
        {"oshst", Db::Main, "oshst", 34,
         "Recno int; Numero varchar(15); Cliente varchar(60); Data date; Vendedor varchar(40); "
         "Total double(16,4); Tipo varchar(1); Empresa varchar(15); DescontoTotal double(14,4); "
         "AcrescimoTotal double(14,4); NF varchar(25); Observacao blob; Comissao double(6,2); "
         "VlComissao double(12,4); Placa varchar(25); Frete double(14,4); IcmsFrete double(10,4); "
         "PrevisaoServico datetime; ConclusaoServico datetime; CupomFiscal varchar(10); "
         "DefeitoReclamado varchar(50); Serie varchar(5); Natureza varchar(5); TipoServico varchar(20); "
         "Operador varchar(40); Destinatario varchar(60); Km int; Emissao datetime; "
         "NumeroFabricacao varchar(20); Numero_Usuario varchar(20); mf_adicional varchar(1); "
         "Modelo_Ecf varchar(20); ccf_cvc_cbp varchar(20); coo varchar(10)",
         "empnf(empresa,nf) empnum(empresa,numero)"},
        {"osdethst", Db::Main, "osdethst", 48,
         "Recno int; Numero varchar(15); Codigo varchar(11); Descricao varchar(80); "
         "PrecoVenda double(16,4); CodigoFornecedor varchar(22); ICMS double(16,4); "
         "IcmsSubstituicao double(16,4); Mva double(16,4); LucroPresumido double(16,4); IPI double(16,4); "
         "VLIPI double(16,4); Qtde double(16,4); Desconto double(16,4); VlDesconto double(16,4); "
         "Acrescimo double(16,4); VlAcrescimo double(16,4); Total double(16,4); SitTrib varchar(4); "
         "Unidade varchar(3); Vendedor varchar(40); Comissao double(16,4); VlComissao double(16,4); "
         "Detalhada blob; Empresa varchar(15); Tipo varchar(1); InicioServico datetime; "
         "TerminoServico datetime; Altura double(16,4); Largura double(16,4); MetroQuadrado double(16,4); "
         "PrecoUnitario double(16,4); Lote varchar(10); Converte varchar(1); Data date; "
         "Natureza varchar(5); EmpresaBaixa varchar(15); ClassificacaoFiscal varchar(10); "
         "ReducaoBase double(16,4); Contagem varchar(1); totalizador varchar(7); "
         "indicador_cancelado varchar(1); qtd_cancelado double(10,2); valor_cancelado double(10,2); "
         "canc_acres_item double(10,2); indic_arrend_truc varchar(1); indic_producao varchar(1); "
         "mesaorigem varchar(4)",
         "numemp(numero,empresa)"},
        {"produtos", Db::Main, "produtos", 55,
         "Recno int; Item varchar(6); Empresa varchar(15); Numero varchar(15); Tipo varchar(1); "
         "Data date; Codigo varchar(11); Descricao varchar(80); Detalhada blob; Unidade varchar(3); "
         "Qtde double(16,4); QtdeUn double(16,4); Altura double(16,4); Largura double(16,4); "
         "DataEntrega datetime; DataConclusao datetime; ProducaoHora double(16,4); Ipi double(16,4); "
         "Icms double(16,4); PrecoVenda double(16,4); PrecoCusto double(16,4); Desconto double(16,4); "
         "Acrescimo double(16,4); Total double(16,4); Caracteristica01 .. Caracteristica12 varchar(20); "
         "Marca varchar(1); Vendedor varchar(40); CodigoFornecedor varchar(22); VLIPI double(16,4); "
         "VlDesconto double(16,4); VlAcrescimo double(16,4); Comissao double(16,4); "
         "VlComissao double(16,4); IcmsSubstituicao double(16,4); Mva double(16,4); "
         "LucroPresumido double(16,4); Lote varchar(10); Natureza varchar(5); SitTrib varchar(4); "
         "EmpresaBaixa varchar(15); ReducaoBase double(16,4); FotoProduto longblob; "
         "CaminhoFoto varchar(150); ClassificacaoFiscal varchar(10)",
         "empnum(empresa,numero)"},
        {"matprima", Db::Main, "matprima", 26,
         "Recno int; Sequencia varchar(6); Item varchar(6); Tipo varchar(1); Empresa varchar(15); "
         "Numero varchar(15); CodigoRelacao varchar(11); Codigo varchar(11); Data date; "
         "Descricao varchar(80); Unidade varchar(3); Qtde double(16,4); QtdeUnitaria double(16,4); "
         "PrecoVenda double(16,4); PrecoUnitario double(16,4); Altura double(16,4); Largura double(16,4); "
         "MetroQuadrado double(12,4); Observacao blob; Total double(16,4); EmpresaBaixa varchar(15); "
         "DataConclusao datetime; Vendedor varchar(40); Operador varchar(40); Datahoraalteracao datetime; "
         "Contagem varchar(1)",
         "empnum(empresa,numero)"},
        {"matphst", Db::Main, "matphst", 25,
         "Recno int; Sequencia varchar(6); Item varchar(6); Tipo varchar(1); Empresa varchar(15); "
         "Numero varchar(15); CodigoRelacao varchar(11); Codigo varchar(11); Data date; "
         "Descricao varchar(80); Unidade varchar(3); Qtde double(16,4); QtdeUnitaria double(16,4); "
         "PrecoVenda double(16,4); PrecoUnitario double(16,4); Altura double(16,4); Largura double(16,4); "
         "MetroQuadrado double(12,4); Observacao blob; Total double(16,4); DataConclusao datetime; "
         "EmpresaBaixa varchar(15); Vendedor varchar(40); Operador varchar(40); "
         "Datahoraalteracao datetime",
         "empnum(empresa,numero)"},
        {"processo", Db::Main, "processo", 12,
         "Recno int; Empresa varchar(15); Numero varchar(15); Codigo varchar(11); Atividade varchar(30); "
         "Maquina varchar(30); Operador varchar(20); Previsao datetime; Inicio datetime; Fim datetime; "
         "Observacao blob; Qtde double(16,4)",
         ""},
        {"prochst", Db::Main, "prochst", 12,
         "Recno int; Empresa varchar(15); Numero varchar(15); Codigo varchar(11); Atividade varchar(30); "
         "Maquina varchar(30); Operador varchar(20); Previsao datetime; Inicio datetime; Fim datetime; "
         "Observacao blob; Qtde double(16,4)",
         ""},
        {"kitprima", Db::Main, "kitprima", 8,
         "Recno int; Empresa varchar(15); CodigoProduto varchar(11); Codigo varchar(11); "
         "Descricao varchar(80); Qtde double(16,4); EmpresaBaixa varchar(15); PrecoCusto double(16,4)",
         ""},
        {"kit", Db::Main, "kit", 9,
         "Recno int; KitCodigo varchar(10); CodigoProduto varchar(60); KitQtde int; "
         "TipoPreco varchar(30); Descricao varchar(30); Valor double(16,4); Empresa varchar(15); "
         "Sequencia varchar(10)",
         "kitcodigo(kitcodigo)"},
        {"cotacao", Db::Main, "cotacao", 12,
         "Recno int; Codigo varchar(11); Fornecedor varchar(60); Data date; Peso double(16,4); "
         "PrecoVenda double(16,4); Nota varchar(10); Tamanho varchar(10); PrecoTonelada double(16,4); "
         "Qtde double(16,4); CustoLiquido double(16,4); CustoBruto double(16,4)",
         "codigo(codigo) codrec(recno)"},
        {"validade", Db::Main, "validade", 7,
         "Recno int; Empresa varchar(15); Codigo varchar(11); NumeroSerie varchar(22); Lote varchar(10); "
         "Validade date; Saldo double(16,4)",
         "empnumerocodigo(empresa,codigo,lote) validade(validade)"},
    };
    // Similar entries above differ in ways that are easy to miss. oshst is movihst plus
    // PrevisaoServico, ConclusaoServico, DefeitoReclamado, TipoServico and Km, so 29 becomes 34.
    // osdethst drops prazo from dethst and adds six columns, so 43 becomes 48, and it puts Lote
    // before Converte. matphst lacks matprima's Contagem and swaps EmpresaBaixa with
    // DataConclusao. processo and prochst do have the same text. CodigoProduto is varchar(11) in
    // kitprima but varchar(60) in kit, so a width cannot be inferred from a column's name. The
    // static vector outlives the call, which keeps the returned reference valid.
    return tables;
}

} // namespace testing_support
