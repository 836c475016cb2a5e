// Table definitions: ledger, stock register, serial and invoice tables.
#include "data/tabledef.h"
#include "shell/hub/context.h"
#include "shell/hub/schemaengine.h"
#include "shell/hub/sqlhelpers.h"

namespace data {

namespace {

// Ledger rows without a kind are removed, always on the network table.
void removeLedgerRowsWithoutKind(BuildContext& ctx)
{
    // Only a null Tipo is matched: a row with an empty string or with any letter in it stays. The
    // ledger is registered for either side, but this statement names the network database itself,
    // so a build on the workstation side cleans the network rows and leaves its own as they are.
    // The rows are deleted for good, with no copy taken, so code that writes to recpag has to set
    // Tipo in the insert and not in a later update.
    ctx.hub.sql().ExecNetworkSql(QStringLiteral("delete from recpag where tipo is null"));
}

// A new register gets one test product; an existing one has its products
// without an active mark made active.
void addTestProductOrMarkActive(BuildContext& ctx)
{
    // The eight names and the eight values match by position, so a column added to one list needs
    // its value at the same place in the other. The code is text, which keeps the zeros of 00001.
    // Once the row exists, later runs take the other branch; if all products are deleted, the next
    // run puts the test product back. The update tests for null and for an empty string because
    // SQL does not treat them as equal, and a product marked N stays inactive.
    if (ctx.isEmpty())
        ctx.insertRows(QStringLiteral("codigo,descricao,detalhada,precovenda,tipoproduto,unidade,Ativo,Pesavel"),
                       {{QStringLiteral("00001"), QStringLiteral("Teste de Produto"), QStringLiteral("Teste de Produto"),
                         QStringLiteral("10"), QStringLiteral("Produto"), QStringLiteral("UND"), QStringLiteral("S"),
                         QStringLiteral("N")}});
    else
        ctx.exec(QStringLiteral("update estoque set Ativo='S' where (Ativo is null) or (Ativo='')"));
}

// Electronic invoices: the environment defaults to production.
void defaultInvoiceEnvironment(BuildContext& ctx)
{
    // Fills the gap only where no environment was stored. A row that already names one keeps it,
    // and so does a row with an empty string, since that is not null in SQL. Running the step
    // again changes nothing until a new row arrives without a value. Code that stores an invoice
    // for another environment therefore has to write ambiente itself; left null, the row counts as
    // Producao after the next run.
    ctx.exec(QStringLiteral("update danfe set ambiente='Producao' where ambiente is null"));
}

} // namespace

// Adds each definition with named fields, which C++ requires in the order TableDef declares them;
// a field left out keeps its default, so boleto has no indexes and no later step. An index entry
// is normally a name followed by its column list, but for a key the column comes first and the
// word Primary second. In a list of two columns the order counts: codigo,Empresa serves a search
// by code alone or by code and company, but not one by company alone. The steps passed as after
// are stored here and run later.
void registerLedgerTables(TableCatalog& catalog)
{
    // The ledger, on either side.
    catalog.add({.registryName = QStringLiteral("recpag"),
                 .table = QStringLiteral("recpag"),
                 .selector = QStringLiteral("*"),
                 .columns = QStringLiteral(
                     "Recno int; Empresa varchar(15); Tipo varchar(1); CustoSecundario varchar(40); "
                     "CustoPrincipal varchar(40); Historico blob; FormaPagamento varchar(30); Documento varchar(20); "
                     "DataDocumento date; Cliente varchar(60); DaTaVencimento date; ValorPrevisto double(14,4); "
                     "DataPagamento date; ValorReal double(14,4); ClienteConta varchar(20); NumeroDocumento varchar(30); "
                     "TipoLancamento varchar(15); Conciliado varchar(3); Anexado varchar(5); DataHoraAtualizado datetime; "
                     "Operador varchar(40); nf varchar(10)"),
                 .indexes = {{QStringLiteral("Documento"), QStringLiteral("Documento")},
                             {QStringLiteral("DataPagamento"), QStringLiteral("DataPagamento")},
                             {QStringLiteral("Cliente"), QStringLiteral("Cliente")}},
                 .after = removeLedgerRowsWithoutKind});

    // The bank slips about to be printed.
    catalog.add({.registryName = QStringLiteral("tmp\\boleto"),
                 .table = QStringLiteral("boleto"),
                 .selector = QStringLiteral("Tmp"),
                 .columns = QStringLiteral(
                     "Recno int; DataDocumento date; DataVencimento date; ValorPrevisto double(16,4); Documento varchar(20); "
                     "Complemento blob; Instrucao blob; ClienteConta varchar(20); Cliente varchar(60); "
                     "NumeroDocumento varchar(30); nf varchar(10)")});

    // Products and stock, one row per product and company.
    catalog.add({.registryName = QStringLiteral("estoque"),
                 .table = QStringLiteral("estoque"),
                 .selector = QStringLiteral("Rede"),
                 .columns = QStringLiteral(
                     "Recno int; Codigo varchar(11); Descricao varchar(80); CodigoFornecedor varchar(22); Detalhada blob; "
                     "Empresa varchar(15); minimo double(16,4); Saldo double(16,4); Unidade varchar(3); "
                     "Fornecedor varchar(60); Grupo varchar(30); SubGrupo varchar(30); Localizacao varchar(15); "
                     "PrecoCompra double(16,4); PrecoVenda double(16,4); CobrarIcms char(1); "
                     "CobrarIcmsSubstituicao char(1); Tributaria varchar(4); Natureza varchar(5); Atualizado date; "
                     "Validade date; EstoqueExtra1 varchar(70); EstoqueExtra2 varchar(70); EstoqueExtra3 varchar(70); "
                     "CodBarra int; PrecoCusto double(16,4); CustoMedio double(16,4); IPI double(16,4); "
                     "MargemLucro double(16,4); MargemLucroRevenda double(16,4); TipoProduto varchar(15); "
                     "Embalagem varchar(15); ComissaoProduto double(16,4); ComissaoValorProduto double(16,4); "
                     "Observacao varchar(70); PrecoRevenda double(16,4); PrecoPromocao double(16,4); "
                     "PrecoPromocaoRevenda double(16,4); Peso double(16,4); CustoOperacional double(16,4); "
                     "CustoFrete double(16,4); CreditoIcms double(16,4); Mva double(16,4); DebitoIcms double(16,4); "
                     "Impostos double(16,4); ValorAdicional double(16,4); Pesavel varchar(1); Ativo varchar(1); "
                     "EmpresaBaixa varchar(15); PrecoMinimo double(16,4); ClassificacaoFiscal varchar(10); "
                     "PrecoCustoAntigo double(16,4); PrecoVendaAntigo double(16,4); ReducaoBase double(16,4); "
                     "BaseCalculoIcmsFixa double(16,4); Icms double(16,4); Pis double(16,4); Cofins double(16,4); "
                     "DescricaoEtiqueta varchar(40); CodigoImpFiscal varchar(3); FotoProduto longblob; "
                     "LocalFotoProduto varchar(150); PromocaoInicio datetime; PromocaoFim datetime; "
                     "ImpressoraRuzavir varchar(50); ImpressoraRuzavirRede varchar(50); TempoPreparo int; "
                     "ImpressoraRuzavirPapel varchar(60); imfast integer; Categoria varchar(15); "
                     "TituloOriginal varchar(80); Pais varchar(30); Idioma varchar(30); AnoProducao int; "
                     "Midia varchar(10); Duracao int; Resumo blob; Atores varchar(120); Legenda varchar(10); "
                     "InicioPromocao datetime; flash varchar(255); Descritiva blob; Ncm varchar(15); "
                     "indic_producao varchar(1); indic_arredondamento varchar(1)"),
                 .indexes = {{QStringLiteral("codigoEmp"), QStringLiteral("codigo,Empresa")},
                             {QStringLiteral("DescricaoEmp"), QStringLiteral("Descricao,Empresa")},
                             {QStringLiteral("CodigoFornecedorEmp"), QStringLiteral("CodigoFornecedor,Empresa")}},
                 .after = addTestProductOrMarkActive});

    // History of the production-order items.
    catalog.add({.registryName = QStringLiteral("prodthst"),
                 .table = QStringLiteral("prodthst"),
                 .selector = QStringLiteral("Rede"),
                 .columns = QStringLiteral(
                     "Recno int; Item varchar(6); Empresa varchar(15); Numero varchar(15); Tipo varchar(1); Data date; "
                     "Codigo varchar(11); Descricao varchar(80); Detalhada blob; Unidade varchar(3); Qtde double(16,4); "
                     "QtdeUn double(16,4); Altura double(16,4); Largura double(16,4); DataEntrega datetime; "
                     "DataConclusao datetime; ProducaoHora double(16,4); Ipi double(16,4); Icms double(16,4); "
                     "PrecoVenda double(16,4); PrecoCusto double(16,4); Desconto double(16,4); Acrescimo double(16,4); "
                     "Total double(16,4); Caracteristica01 .. Caracteristica12 varchar(20); Marca varchar(1); "
                     "Vendedor varchar(40); CodigoFornecedor varchar(22); VLIPI double(16,4); VlDesconto double(16,4); "
                     "VlAcrescimo double(16,4); Comissao double(16,4); VlComissao double(16,4); "
                     "IcmsSubstituicao double(16,4); Mva double(16,4); LucroPresumido double(16,4); Lote varchar(10); "
                     "Natureza varchar(5); SitTrib varchar(4); EmpresaBaixa varchar(15); ReducaoBase double(16,4); "
                     "FotoProduto longblob; CaminhoFoto varchar(150); ClassificacaoFiscal varchar(10)"),
                 .indexes = {{QStringLiteral("EmpNum"), QStringLiteral("Empresa,Numero")}}});

    // Serial numbers in stock, bought and sold.
    catalog.add({.registryName = QStringLiteral("serie"),
                 .table = QStringLiteral("serie"),
                 .selector = QStringLiteral("Rede"),
                 .columns = QStringLiteral("Recno int; Empresa varchar(15); Numero varchar(15); Codigo varchar(11); CodigoBarra varchar(22)"),
                 .indexes = {{QStringLiteral("Recno"), QStringLiteral("Primary")},
                             {QStringLiteral("empcodse"), QStringLiteral("codigo,empresa")},
                             {QStringLiteral("empcodbarse"), QStringLiteral("codigobarra,empresa")}}});
    // Has the columns of serie plus Contagem, a one-character mark. The key is on Recno, so each
    // row needs its own number, while the same serial number may appear in more than one row.
    // Unlike serie, it has no index on codigobarra: a search by product code and company is quick,
    // but one by bar code alone reads the whole table. The column text is written out separately
    // for each of the three serial tables, so a wider Codigo or CodigoBarra has to be changed in
    // all of them.
    catalog.add({.registryName = QStringLiteral("seriecp"),
                 .table = QStringLiteral("seriecp"),
                 .selector = QStringLiteral("Rede"),
                 .columns = QStringLiteral(
                     "Recno int; Empresa varchar(15); Numero varchar(15); Codigo varchar(11); CodigoBarra varchar(22); "
                     "Contagem varchar(1)"),
                 .indexes = {{QStringLiteral("Recno"), QStringLiteral("Primary")},
                             {QStringLiteral("empcodcp"), QStringLiteral("codigo,empresa")}}});
    // Column for column the same as seriecp; only the table name and the index name differ. Code
    // that copies rows from one to the other by position depends on this, so a new column belongs
    // at the same place in both. Nothing in the definition links a row here to its row in serie or
    // seriecp: the match has to be made through Codigo, Empresa and CodigoBarra, and no constraint
    // stops a serial number from being stored here without a row there.
    catalog.add({.registryName = QStringLiteral("serievn"),
                 .table = QStringLiteral("serievn"),
                 .selector = QStringLiteral("Rede"),
                 .columns = QStringLiteral(
                     "Recno int; Empresa varchar(15); Numero varchar(15); Codigo varchar(11); CodigoBarra varchar(22); "
                     "Contagem varchar(1)"),
                 .indexes = {{QStringLiteral("Recno"), QStringLiteral("Primary")},
                             {QStringLiteral("empcodvn"), QStringLiteral("codigo,empresa")}}});

    // Electronic invoices, keyed by note and by access key within a company.
    catalog.add({.registryName = QStringLiteral("danfe"),
                 .table = QStringLiteral("danfe"),
                 .selector = QStringLiteral("Rede"),
                 .columns = QStringLiteral(
                     "Recno int; Empresa varchar(15); cliente varchar(60); NotaFiscal varchar(10); Danfe varchar(150); "
                     "xmlx longblob; Numero varchar(15); ambiente varchar(20)"),
                 .indexes = {{QStringLiteral("NotaFiscal"), QStringLiteral("empresa,NotaFiscal")},
                             {QStringLiteral("Danfe"), QStringLiteral("empresa,Danfe")}},
                 .after = defaultInvoiceEnvironment});
}

} // namespace data
