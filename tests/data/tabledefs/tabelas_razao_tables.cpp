// The reference column lists of the tables that src/data/tabelas_razao.cpp defines.
#include "reference_table.h"

namespace testing_support {

// Keeps the expected columns and named indexes for eight tables, seven under Db::Main and one,
// boleto, under Db::Scratch. Rows are plain data: the count sits next to the column text, and the
// index text follows as a name with its columns in brackets, with a space between one index and
// the next. The vector is created on the first call and shared read-only from then on. The closing
// number is left out throughout, so it takes its default.
const std::vector<ReferenceTable>& tabelasRazaoTables()
{
    // Two counts depend on numbered runs: estoque reaches 85 only when EstoqueExtra1 ..
    // EstoqueExtra3 counts as three, and prodthst reaches 55 with Caracteristica01 ..
    // Caracteristica12 as twelve. In estoque, PromocaoInicio and InicioPromocao are two separate
    // datetime columns, so neither is a repeat to be removed. ValorPrevisto is double(14,4) in
    // recpag but double(16,4) in boleto, which leaves ten digits before the decimal point in one
    // and twelve in the other.
    static const std::vector<ReferenceTable> tables = {
        {"recpag", Db::Main, "recpag", 22,
         "Recno int; Empresa varchar(15); Tipo varchar(1); CustoSecundario varchar(40); "
         "CustoPrincipal varchar(40); Historico blob; FormaPagamento varchar(30); Documento varchar(20); "
         "DataDocumento date; Cliente varchar(60); DaTaVencimento date; ValorPrevisto double(14,4); "
         "DataPagamento date; ValorReal double(14,4); ClienteConta varchar(20); "
         "NumeroDocumento varchar(30); TipoLancamento varchar(15); Conciliado varchar(3); "
         "Anexado varchar(5); DataHoraAtualizado datetime; Operador varchar(40); nf varchar(10)",
         "cliente(cliente) datapagamento(datapagamento) documento(documento)"},
        {"tmp\\boleto", Db::Scratch, "boleto", 11,
         "Recno int; DataDocumento date; DataVencimento date; ValorPrevisto double(16,4); "
         "Documento varchar(20); Complemento blob; Instrucao blob; ClienteConta varchar(20); "
         "Cliente varchar(60); NumeroDocumento varchar(30); nf varchar(10)",
         ""},
        {"estoque", Db::Main, "estoque", 85,
         "Recno int; Codigo varchar(11); Descricao varchar(80); CodigoFornecedor varchar(22); "
         "Detalhada blob; Empresa varchar(15); minimo double(16,4); Saldo double(16,4); "
         "Unidade varchar(3); Fornecedor varchar(60); Grupo varchar(30); SubGrupo varchar(30); "
         "Localizacao varchar(15); PrecoCompra double(16,4); PrecoVenda double(16,4); CobrarIcms char(1); "
         "CobrarIcmsSubstituicao char(1); Tributaria varchar(4); Natureza varchar(5); Atualizado date; "
         "Validade date; EstoqueExtra1 .. EstoqueExtra3 varchar(70); CodBarra int; "
         "PrecoCusto double(16,4); CustoMedio double(16,4); IPI double(16,4); MargemLucro double(16,4); "
         "MargemLucroRevenda double(16,4); TipoProduto varchar(15); Embalagem varchar(15); "
         "ComissaoProduto double(16,4); ComissaoValorProduto double(16,4); Observacao varchar(70); "
         "PrecoRevenda double(16,4); PrecoPromocao double(16,4); PrecoPromocaoRevenda double(16,4); "
         "Peso double(16,4); CustoOperacional double(16,4); CustoFrete double(16,4); "
         "CreditoIcms double(16,4); Mva double(16,4); DebitoIcms double(16,4); Impostos double(16,4); "
         "ValorAdicional double(16,4); Pesavel varchar(1); Ativo varchar(1); EmpresaBaixa varchar(15); "
         "PrecoMinimo double(16,4); ClassificacaoFiscal varchar(10); PrecoCustoAntigo double(16,4); "
         "PrecoVendaAntigo double(16,4); ReducaoBase double(16,4); BaseCalculoIcmsFixa double(16,4); "
         "Icms double(16,4); Pis double(16,4); Cofins double(16,4); DescricaoEtiqueta varchar(40); "
         "CodigoImpFiscal varchar(3); FotoProduto longblob; LocalFotoProduto varchar(150); "
         "PromocaoInicio datetime; PromocaoFim datetime; ImpressoraRuzavir varchar(50); "
         "ImpressoraRuzavirRede varchar(50); TempoPreparo int; ImpressoraRuzavirPapel varchar(60); "
         "imfast int; Categoria varchar(15); TituloOriginal varchar(80); Pais varchar(30); "
         "Idioma varchar(30); AnoProducao int; Midia varchar(10); Duracao int; Resumo blob; "
         "Atores varchar(120); Legenda varchar(10); InicioPromocao datetime; flash varchar(255); "
         "Descritiva blob; Ncm varchar(15); indic_producao varchar(1); indic_arredondamento varchar(1)",
         "codigoemp(codigo,empresa) codigofornecedoremp(codigofornecedor,empresa) descricaoemp(descricao,empresa)"},
        {"prodthst", Db::Main, "prodthst", 55,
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
        {"serie", Db::Main, "serie", 5,
         "Recno int; Empresa varchar(15); Numero varchar(15); Codigo varchar(11); "
         "CodigoBarra varchar(22)",
         "empcodbarse(codigobarra,empresa) empcodse(codigo,empresa)"},
        {"seriecp", Db::Main, "seriecp", 6,
         "Recno int; Empresa varchar(15); Numero varchar(15); Codigo varchar(11); "
         "CodigoBarra varchar(22); Contagem varchar(1)",
         "empcodcp(codigo,empresa)"},
        {"serievn", Db::Main, "serievn", 6,
         "Recno int; Empresa varchar(15); Numero varchar(15); Codigo varchar(11); "
         "CodigoBarra varchar(22); Contagem varchar(1)",
         "empcodvn(codigo,empresa)"},
        {"danfe", Db::Main, "danfe", 8,
         "Recno int; Empresa varchar(15); cliente varchar(60); NotaFiscal varchar(10); "
         "Danfe varchar(150); xmlx longblob; Numero varchar(15); ambiente varchar(20)",
         "danfe(empresa,danfe) notafiscal(empresa,notafiscal)"},
    };
    // Composite indexes here do not share one column order: empnum and the danfe indexes lead with
    // empresa, while those of estoque and the three serie tables lead with the code or description
    // and put empresa second. A leading column decides which searches an index can serve, so
    // swapping the two describes a different index. The seriecp and serievn rows have the same
    // columns, but their index names differ, empcodcp and empcodvn. Case is mixed as well, as in
    // DaTaVencimento, so compare these names without regard to case.
    return tables;
}

} // namespace testing_support
