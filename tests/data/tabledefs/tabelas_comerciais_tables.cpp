// The reference column lists of the tables that src/data/tabelas_comerciais.cpp defines.
#include "reference_table.h"

namespace testing_support {

// Gives the reference layouts of the sales, service order and dav documents, their detail lines,
// and two scratch tables. A document table and its detail table share the columns Numero and
// Empresa, both varchar(15), and the indexes on these two columns are what link a header to its
// lines. The bare name venda occurs twice, once for Db::Main and once for Db::Scratch, so an entry
// is identified by its key or by database and name together, not by the name alone. The entries
// are fixed text in one shared list that is built on the first call.
const std::vector<ReferenceTable>& tabelasComerciaisTables()
{
    // Near-identical tables are written out in full, so a change to one has to be weighed for its
    // siblings. The os and dav entries have the same 34 columns and the same indexes: the 29 of
    // venda plus PrevisaoServico, ConclusaoServico, DefeitoReclamado, TipoServico and Km. The
    // scratch venda drops the six columns from NumeroFabricacao to coo, 29 - 6 = 23, and puts
    // Destinatario before operador and emissao instead of after them. The detail tables differ
    // more: osdet has the 40 columns of davdet plus eight from totalizador to mesaorigem, which
    // makes 48.
    static const std::vector<ReferenceTable> tables = {
        {"venda", Db::Main, "venda", 29,
         "Recno int; Numero varchar(15); Cliente varchar(60); Data date; Vendedor varchar(40); "
         "Total double(16,4); Tipo varchar(1); Empresa varchar(15); DescontoTotal double(14,4); "
         "AcrescimoTotal double(14,4); NF varchar(25); Observacao blob; Comissao double(6,2); "
         "VlComissao double(12,4); Placa varchar(25); Frete double(14,4); IcmsFrete double(10,4); "
         "CupomFiscal varchar(10); Serie varchar(5); Natureza varchar(5); operador varchar(40); "
         "emissao datetime; destinatario varchar(60); NumeroFabricacao varchar(20); "
         "Numero_Usuario varchar(20); mf_adicional varchar(1); Modelo_Ecf varchar(20); "
         "ccf_cvc_cbp varchar(20); coo varchar(10)",
         "clidata(cliente,data) data(data) empnf(empresa,nf) empnum(empresa,numero) placatotal(placa,total)"},
        {"os", Db::Main, "os", 34,
         "Recno int; Numero varchar(15); Cliente varchar(60); Data date; Vendedor varchar(40); "
         "Total double(16,4); Tipo varchar(1); Empresa varchar(15); DescontoTotal double(14,4); "
         "AcrescimoTotal double(14,4); NF varchar(25); Observacao blob; Comissao double(6,2); "
         "VlComissao double(12,4); Placa varchar(25); Frete double(14,4); IcmsFrete double(10,4); "
         "PrevisaoServico datetime; ConclusaoServico datetime; CupomFiscal varchar(10); "
         "DefeitoReclamado varchar(50); Serie varchar(5); Natureza varchar(5); TipoServico varchar(20); "
         "Operador varchar(40); Destinatario varchar(60); Km int; Emissao datetime; "
         "NumeroFabricacao varchar(20); Numero_Usuario varchar(20); mf_adicional varchar(1); "
         "Modelo_Ecf varchar(20); ccf_cvc_cbp varchar(20); coo varchar(10)",
         "data(data) empnf(empresa,nf) empnum(empresa,numero)"},
        {"dav", Db::Main, "dav", 34,
         "Recno int; Numero varchar(15); Cliente varchar(60); Data date; Vendedor varchar(40); "
         "Total double(16,4); Tipo varchar(1); Empresa varchar(15); DescontoTotal double(14,4); "
         "AcrescimoTotal double(14,4); NF varchar(25); Observacao blob; Comissao double(6,2); "
         "VlComissao double(12,4); Placa varchar(25); Frete double(14,4); IcmsFrete double(10,4); "
         "PrevisaoServico datetime; ConclusaoServico datetime; CupomFiscal varchar(10); "
         "DefeitoReclamado varchar(50); Serie varchar(5); Natureza varchar(5); TipoServico varchar(20); "
         "Operador varchar(40); Destinatario varchar(60); Km int; Emissao datetime; "
         "NumeroFabricacao varchar(20); Numero_Usuario varchar(20); mf_adicional varchar(1); "
         "Modelo_Ecf varchar(20); ccf_cvc_cbp varchar(20); coo varchar(10)",
         "data(data) empnf(empresa,nf) empnum(empresa,numero)"},
        {"tmp\\venda", Db::Scratch, "venda", 23,
         "Recno int; Numero varchar(15); Cliente varchar(60); Data date; Vendedor varchar(40); "
         "Total double(16,4); Tipo varchar(1); Empresa varchar(15); DescontoTotal double(14,4); "
         "AcrescimoTotal double(14,4); NF varchar(25); Observacao blob; Comissao double(6,2); "
         "VlComissao double(12,4); Placa varchar(25); Frete double(14,4); IcmsFrete double(10,4); "
         "CupomFiscal varchar(10); Serie varchar(5); Natureza varchar(5); Destinatario varchar(60); "
         "operador varchar(40); emissao datetime",
         ""},
        {"vendadet", Db::Main, "vendadet", 43,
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
         "coddata(codigo,data) data(data) numemp(numero,empresa)"},
        {"osdet", Db::Main, "osdet", 48,
         "Recno int; Numero varchar(15); Codigo varchar(11); Descricao varchar(80); "
         "PrecoVenda double(16,4); CodigoFornecedor varchar(22); ICMS double(16,4); "
         "IcmsSubstituicao double(16,4); Mva double(16,4); LucroPresumido double(16,4); IPI double(16,4); "
         "VLIPI double(16,4); Qtde double(16,4); Desconto double(16,4); VlDesconto double(16,4); "
         "Acrescimo double(16,4); VlAcrescimo double(16,4); Total double(16,4); SitTrib varchar(4); "
         "Unidade varchar(3); Vendedor varchar(40); Comissao double(16,4); VlComissao double(16,4); "
         "Detalhada blob; Empresa varchar(15); Tipo varchar(1); Converte varchar(1); "
         "InicioServico datetime; TerminoServico datetime; Altura double(16,4); Largura double(16,4); "
         "MetroQuadrado double(12,4); PrecoUnitario double(12,4); Lote varchar(10); Data date; "
         "Natureza varchar(5); EmpresaBaixa varchar(15); ClassificacaoFiscal varchar(10); "
         "ReducaoBase double(16,4); Contagem varchar(1); totalizador varchar(7); "
         "indicador_cancelado varchar(1); qtd_cancelado double(10,2); valor_cancelado double(10,2); "
         "canc_acres_item double(10,2); indic_arrend_truc varchar(1); indic_producao varchar(1); "
         "mesaorigem varchar(4)",
         "coddata(codigo,data) data(data) numemp(numero,empresa)"},
        {"davdet", Db::Main, "davdet", 40,
         "Recno int; Numero varchar(15); Codigo varchar(11); Descricao varchar(80); "
         "PrecoVenda double(16,4); CodigoFornecedor varchar(22); ICMS double(16,4); "
         "IcmsSubstituicao double(16,4); Mva double(16,4); LucroPresumido double(16,4); IPI double(16,4); "
         "VLIPI double(16,4); Qtde double(16,4); Desconto double(16,4); VlDesconto double(16,4); "
         "Acrescimo double(16,4); VlAcrescimo double(16,4); Total double(16,4); SitTrib varchar(4); "
         "Unidade varchar(3); Vendedor varchar(40); Comissao double(16,4); VlComissao double(16,4); "
         "Detalhada blob; Empresa varchar(15); Tipo varchar(1); Converte varchar(1); "
         "InicioServico datetime; TerminoServico datetime; Altura double(16,4); Largura double(16,4); "
         "MetroQuadrado double(12,4); PrecoUnitario double(12,4); Lote varchar(10); Data date; "
         "Natureza varchar(5); EmpresaBaixa varchar(15); ClassificacaoFiscal varchar(10); "
         "ReducaoBase double(16,4); Contagem varchar(1)",
         "coddata(codigo,data) data(data) numemp(numero,empresa)"},
        {"docrecebido", Db::Main, "docrecebido", 4, "Recno int; Tabela varchar(15); Empresa varchar(15); Numero varchar(15)",
         "tabempnum(tabela,empresa,numero)"},
        {"tmp\\detalhe", Db::Scratch, "detalhe", 26,
         "Recno int; Empresa varchar(15); Numero varchar(15); Codigo varchar(22); "
         "PrecoVenda double(16,4); PrecoUnitario double(16,4); ICMS double(16,4); IPI double(16,4); "
         "VLIPI double(16,4); Qtde double(16,4); Desconto double(16,4); Acrescimo double(16,4); "
         "mva double(16,4); Total double(16,4); SitTrib varchar(4); Unidade varchar(3); "
         "ClassificacaoFiscal varchar(15); Detalhada blob; Descricao varchar(80); "
         "CodigoFornecedor varchar(22); ReducaoBase double(16,4); Lote varchar(10); Local varchar(15); "
         "Fantasia varchar(70); extra1 varchar(70); extra2 varchar(70)",
         ""},
    };
    // The vector keeps the order in which the entries are written. The Db::Main venda is at
    // position 0 and the scratch one at position 3, so a search by bare name that stops at the
    // first match would find the Db::Main entry and not reach the other. In the index strings a
    // space separates two indexes and a comma separates the columns of one, so no space may follow
    // a comma. Column order matters too: empnum on the documents starts with empresa, while numemp
    // on the detail lines starts with numero, so only numemp helps a search by number alone.
    return tables;
}

} // namespace testing_support
