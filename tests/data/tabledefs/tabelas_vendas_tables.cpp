// The reference column lists of the tables that src/data/tabelas_vendas.cpp defines.
#include "reference_table.h"

namespace testing_support {

// Returns a reference to one constant list shared by every caller. Its initialisation runs once,
// on the first call, even when several threads arrive together.
const std::vector<ReferenceTable>& tabelasVendasTables()
{
    // Columns are separated by semicolons because the types hold commas themselves, as
    // double(16,4) does. Adjacent string pieces are joined by the compiler, so each piece but the
    // last must end in "; ", or two columns would run together. The count before the text follows
    // it: sangria lists 18 columns and says 18. In the names the doubled backslash is a single
    // one, and the third value repeats the name without the tmp prefix. Index texts read
    // name(columns), as in tipodata(tipo,data), which covers two columns in that order.
    static const std::vector<ReferenceTable> tables = {
        {"tmp\\sangria", Db::Scratch, "sangria", 18,
         "Recno int; Documento varchar(20); NotaFiscal varchar(10); Cliente varchar(60); "
         "Vendedor varchar(40); Data date; Acrescimo double(16,4); Qtde double(16,4); Unidade varchar(3); "
         "Descontos double(16,4); CustoMedio double(16,4); Lucro double(16,4); Total double(16,4); "
         "Descricao varchar(80); CupomFiscal varchar(10); Serie varchar(5); "
         "TotalPagamentosPrevisto double(16,4); TotalPagamentosRealizado double(16,4)",
         "documento(documento)"},
        {"tmp\\entsint", Db::Scratch, "entsint", 10,
         "Recno int; Documento varchar(15); Data date; Desconto double(16,4); Tipo varchar(20); "
         "NumeroSerie varchar(22); Fornecedor varchar(60); Total double(16,4); NF varchar(25); "
         "Lote varchar(20)",
         kUnchecked},
        {"tmp\\analitic", Db::Scratch, "analitic", 25,
         "Recno int; Codigo varchar(11); Vendedor varchar(40); Documento varchar(30); "
         "Referente varchar(40); DataVencimento date; Apagar double(16,4); DataPagamento date; "
         "Pago double(16,4); Data date; Comissao double(16,4); Cliente varchar(60); Contato varchar(20); "
         "Fone varchar(30); Desconto double(16,4); NotaFiscal varchar(10); CupomFiscal varchar(10); "
         "Placa varchar(25); Historico varchar(120); DiasAtraso int; Corrigido double(16,4); "
         "Servicos double(16,4); ComissaoServico double(16,4); ApagarServico double(16,4); "
         "TotalPagar double(16,4)",
         kUnchecked},
        {"tmp\\totanali", Db::Scratch, "totanali", 9,
         "Recno int; Vendedor varchar(60); Tipo varchar(1); Pago double(16,4); Apagar double(16,4); "
         "Vendas double(16,4); Desconto double(16,4); Servicos double(16,4); Comissao double(16,4)",
         kUnchecked},
        {"tmp\\totalmkt", Db::Scratch, "totalmkt", 4,
         "Recno int; Vendedor varchar(40); ValorVenda double(16,4); Qtde int",
         kUnchecked},
        {"tmp\\relmkt", Db::Scratch, "relmkt", 11,
         "Recno int; Vendedor varchar(40); Cliente varchar(60); Endereco varchar(60); Bairro varchar(20); "
         "Data datetime; Telefone varchar(20); NumeroVenda varchar(10); ValorVenda double(16,4); "
         "Qtde int; Observacao blob",
         kUnchecked},
        {"tmp\\sintegra", Db::Scratch, "sintegra", 4,
         "Recno int; Tipo varchar(2); Data date; CGC double(16,4)",
         "tipodata(tipo,data)"},
        {"tmp\\sint61", Db::Scratch, "sint61", 11,
         "Recno int; Empresa varchar(15); Emissao date; NumeroInicial varchar(6); NumeroFinal varchar(6); "
         "Total double(14,4); Base double(14,4); ValorImposto double(14,4); Isencao double(14,4); "
         "Outras double(14,4); Aliquota double(14,4)",
         kUnchecked},
        {"tmp\\sint61r", Db::Scratch, "sint61r", 8,
         "Recno int; Empresa varchar(15); Emissao date; CodigoProduto varchar(14); "
         "QtdeProduto double(14,4); ValorProduto double(14,4); Base double(14,4); Aliquota double(14,4)",
         kUnchecked},
        {"tmp\\texto", Db::Scratch, "texto", 2,
         "Dados1 varchar(200); Dados2 varchar(200)",
         kUnchecked},
    };
    // Widths differ between entries and are not interchangeable: sint61 and sint61r use
    // double(14,4), which leaves ten digits before the decimal point, while the other amounts use
    // double(16,4), which leaves twelve. Likewise Vendedor is 60 wide in totanali but 40 in the
    // other entries that have it.
    return tables;
}

} // namespace testing_support
