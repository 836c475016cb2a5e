// The reference column lists of the tables that src/data/tabelas_auditoria.cpp defines.
#include "reference_table.h"

namespace testing_support {

// Only fimdia states its indexes: forma(tipo,forma) is one index named forma over two columns, in
// that order, written in lower case although the columns are spelled Tipo and Forma. The other
// entries use kUnchecked, and no entry gives a row count, so for those tables the column list and
// its count are all that is stated.
const std::vector<ReferenceTable>& tabelasAuditoriaTables()
{
    // The count is the number of columns after runs are expanded, not the number of items in the
    // text. The sint60a text has 31 items, but Imp17 .. Imp19 stands for three columns, which
    // gives 30 + 3 = 33. Its neighbours Imp12 and Imp13 are written out singly, and Imp25 and
    // Imp27 cannot become a run, since that would add an Imp26 the table does not have. The
    // amounts of this table are double(14,4), while those of the other tables in this list are
    // double(16,4).
    static const std::vector<ReferenceTable> tables = {
        {"apurado", Db::Main, "apurado", 15,
         "Recno int; Empresa varchar(15); NumeroCaixa varchar(2); Operador varchar(40); Data date; "
         "Abertura datetime; Fechamento datetime; Supervisao datetime; OperadorSupervisor varchar(40); "
         "SaldoSistema double(16,4); SaldoOperadora double(16,4); DiferencaValor double(16,4); "
         "ApuradoValor double(16,4); DiferencaQtde int; Observacao blob",
         kUnchecked},
        {"apuradodet", Db::Main, "apuradodet", 12,
         "Recno int; Empresa varchar(15); NumeroCaixa varchar(2); Operador varchar(40); Data date; "
         "FormaPagamento varchar(40); QtdeSistema int; QtdeOperadora int; QtdeDiferenca int; "
         "ValorSistema double(16,4); ValorOperadora double(16,4); ValorDiferenca double(16,4)",
         kUnchecked},
        {"apuradomae", Db::Main, "apuradomae", 12,
         "Recno int; Empresa varchar(15); Data date; Abertura datetime; Supervisao datetime; "
         "OperadorSupervisor varchar(40); SaldoSistema double(16,4); SaldoOperadora double(16,4); "
         "DiferencaValor double(16,4); ApuradoValor double(16,4); DiferencaQtde int; Observacao blob",
         kUnchecked},
        {"apuradomaedet", Db::Main, "apuradomaedet", 10,
         "Recno int; Empresa varchar(15); Data date; FormaPagamento varchar(40); QtdeSistema int; "
         "QtdeOperadora int; QtdeDiferenca int; ValorSistema double(16,4); ValorOperadora double(16,4); "
         "ValorDiferenca double(16,4)",
         kUnchecked},
        {"sint60a", Db::Main, "sint60a", 33,
         "Recno int; Empresa varchar(15); NumeroSerie varchar(20); Emissao date; EmissaoHora varchar(6); "
         "dataMovimento date; Imp5 double(14,4); Imp7 double(14,4); Imp12 double(14,4); "
         "Imp13 double(14,4); Imp17 .. Imp19 double(14,4); Imp25 double(14,4); Imp27 double(14,4); "
         "ImpSubs double(14,4); ImpIsento double(14,4); ImpNaoIncidente double(14,4); "
         "ImpDesconto double(14,4); ImpISS double(14,4); ImpCancelamento double(14,4); "
         "NumeroSequencial varchar(3); PrimeiroCupom varchar(6); UltimoCupom varchar(6); "
         "ContadorZ varchar(6); ContadorReinicio varchar(6); VendaBruta double(14,4); "
         "TotalizadorGeral double(14,4); NumeroFabricacao varchar(20); Numero_Usuario varchar(20); "
         "mf_adicional varchar(1); Modelo_Ecf varchar(20); desc_issqn varchar(1)",
         kUnchecked},
        {"impfiscal", Db::Main, "impfiscal", 9,
         "Recno int; Empresa varchar(15); NumeroSerie varchar(20); NumeroFabricacao varchar(20); "
         "mf_adicional varchar(1); Modelo_Ecf varchar(20); Numero_Usuario varchar(20); "
         "ContadorReinicio varchar(6); GT varchar(20)",
         kUnchecked},
        {"tmp\\fimdia", Db::Scratch, "fimdia", 28,
         "Recno int; Tipo varchar(1); Forma varchar(40); Valor double(16,4); Numero varchar(15); "
         "Cliente varchar(60); Vendedor varchar(40); Data date; DescontoTotal double(16,4); "
         "Total double(16,4); Codigo varchar(11); Descricao varchar(80); Detalhada blob; "
         "PrecoVenda double(16,4); Qtde double(16,4); VlDesconto double(16,4); VlAcrescimo double(16,4); "
         "TotalProdutos double(16,4); TotalServicos double(16,4); CodigoFornecedor varchar(22); "
         "CupomFiscal varchar(8); Empresa varchar(20); Unidade varchar(3); Desconto double(16,4); "
         "Acrescimo double(16,4); Totalizador varchar(200); Operador varchar(40); Mesa varchar(20)",
         "forma(tipo,forma)"},
        {"tmp\\sangriaof", Db::Scratch, "sangriaof", 19,
         "Recno int; Documento varchar(15); NotaFiscal varchar(10); Cliente varchar(60); "
         "Vendedor varchar(40); Data date; Acrescimo double(16,4); Descontos double(16,4); "
         "Total double(16,4); Placa varchar(25); ValorServicos double(16,4); ValorProdutos double(16,4); "
         "CustosServicos double(16,4); CustosProdutos double(16,4); LucroReal double(16,4); "
         "LucroPercentual double(16,4); ValorMateriaPrima double(16,4); PrevisaoServico datetime; "
         "ConclusaoServico datetime",
         kUnchecked},
        {"tmp\\itcupom", Db::Scratch, "itcupom", 22,
         "Recno int; Numero varchar(15); Codigo varchar(11); CodigoFornecedor varchar(22); "
         "Descricao varchar(70); PrecoVenda double(16,4); ICMS double(16,4); SitTrib varchar(4); "
         "Unidade varchar(3); UnidadeTransicao varchar(3); Qtde double(16,4); Total double(16,4); "
         "Tipo varchar(1); Desconto double(16,4); VlDesconto double(16,4); Acrescimo double(16,4); "
         "VlAcrescimo double(16,4); Relacao double(16,4); Comissao double(16,4); VlComissao double(16,4); "
         "Vendedor varchar(40); TipoProduto varchar(1)",
         kUnchecked},
    };
    // The apurado tables come in two levels that must be kept apart when editing. The table
    // apuradomae is apurado without NumeroCaixa, Operador and Fechamento, 15 - 3 = 12 columns, and
    // apuradomaedet is apuradodet without NumeroCaixa and Operador, 12 - 2 = 10. Widths also
    // differ between tables for columns of the same name: Empresa is varchar(20) in fimdia and
    // varchar(15) in the main tables that have it, and Descricao is varchar(80) in fimdia but
    // varchar(70) in itcupom.
    return tables;
}

} // namespace testing_support
