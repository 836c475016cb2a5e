// Table definitions: till audit, fiscal capture and counter work tables.
#include "data/tabledef.h"

namespace data {

using namespace Qt::StringLiterals;

// Hands the definitions to the catalog and touches no table. The designated initialisers must keep
// the order in which TableDef declares its fields, and a field left out takes the struct's
// default: the audit tables and fimdia switch the progress display off, the others leave it as it
// is. No entry has a step after building, so these tables get no starting rows from here. In the
// column texts the _s after the last piece covers all the joined pieces, and each piece must end
// in a space or separator, or two columns run together.
void registerTillAuditTables(TableCatalog& catalog)
{
    // ------------------------------------------------------------ till audit (no progress display)

    // One closing of one till by one operator on one day; an empty
    // Supervisao is a closing no supervisor has reviewed yet.
    catalog.add({.registryName = u"apurado"_s,
                 .table = u"apurado"_s,
                 .selector = u"Rede"_s,
                 .columns = u"Recno int; Empresa varchar(15); NumeroCaixa varchar(2); Operador varchar(40); Data date; "
                            u"Abertura datetime; Fechamento datetime; Supervisao datetime; OperadorSupervisor varchar(40); "
                            u"SaldoSistema double(16,4); SaldoOperadora double(16,4); DiferencaValor double(16,4); "
                            u"ApuradoValor double(16,4); DiferencaQtde int; Observacao blob"_s,
                 .indexes = {},
                 .after = nullptr,
                 .progress = false});

    // One row per payment form of a closing in apurado, found again by the four columns both
    // share: Empresa, NumeroCaixa, Operador and Data. A closing paid in cash and by two cards has
    // three rows. Abertura and Fechamento are not repeated here, so those four values must be
    // enough to tell one closing from another, and a change to one of them in apurado must be made
    // here too. QtdeDiferenca and ValorDiferenca are stored, not computed by the database: whoever
    // changes a system or operator figure must write the difference again.
    catalog.add({.registryName = u"apuradodet"_s,
                 .table = u"apuradodet"_s,
                 .selector = u"Rede"_s,
                 .columns = u"Recno int; Empresa varchar(15); NumeroCaixa varchar(2); Operador varchar(40); Data date; "
                            u"FormaPagamento varchar(40); QtdeSistema int; QtdeOperadora int; QtdeDiferenca int; "
                            u"ValorSistema double(16,4); ValorOperadora double(16,4); ValorDiferenca double(16,4)"_s,
                 .indexes = {},
                 .after = nullptr,
                 .progress = false});

    // The company's day over all tills.
    catalog.add({.registryName = u"apuradomae"_s,
                 .table = u"apuradomae"_s,
                 .selector = u"Rede"_s,
                 .columns = u"Recno int; Empresa varchar(15); Data date; Abertura datetime; Supervisao datetime; "
                            u"OperadorSupervisor varchar(40); SaldoSistema double(16,4); SaldoOperadora double(16,4); "
                            u"DiferencaValor double(16,4); ApuradoValor double(16,4); DiferencaQtde int; Observacao blob"_s,
                 .indexes = {},
                 .after = nullptr,
                 .progress = false});

    // The payment forms of a row in apuradomae, matched by Empresa and Data alone, as NumeroCaixa
    // and Operador have no place at this level. The remaining columns repeat those of apuradodet
    // with the same types, so figures pass from one to the other without loss. Nothing declared
    // here ties the two levels together: a till's row corrected after the day was written leaves
    // this table as it was until it is written again.
    catalog.add({.registryName = u"apuradomaedet"_s,
                 .table = u"apuradomaedet"_s,
                 .selector = u"Rede"_s,
                 .columns = u"Recno int; Empresa varchar(15); Data date; FormaPagamento varchar(40); QtdeSistema int; "
                            u"QtdeOperadora int; QtdeDiferenca int; ValorSistema double(16,4); ValorOperadora double(16,4); "
                            u"ValorDiferenca double(16,4)"_s,
                 .indexes = {},
                 .after = nullptr,
                 .progress = false});

    // ------------------------------------------------------------ fiscal capture

    // One row per reduction of a fiscal printer (Sintegra record 60A).
    catalog.add({.registryName = u"sint60a"_s,
                 .table = u"sint60a"_s,
                 .selector = u"Rede"_s,
                 .columns = u"Recno int; Empresa varchar(15); NumeroSerie varchar(20); Emissao date; EmissaoHora varchar(6); "
                            u"dataMovimento date; Imp5 double(14,4); Imp7 double(14,4); Imp12 double(14,4); "
                            u"Imp13 double(14,4); Imp17 double(14,4); Imp18 double(14,4); Imp19 double(14,4); "
                            u"Imp25 double(14,4); Imp27 double(14,4); ImpSubs double(14,4); ImpIsento double(14,4); "
                            u"ImpNaoIncidente double(14,4); ImpDesconto double(14,4); ImpISS double(14,4); "
                            u"ImpCancelamento double(14,4); NumeroSequencial varchar(3); PrimeiroCupom varchar(6); "
                            u"UltimoCupom varchar(6); ContadorZ varchar(6); ContadorReinicio varchar(6); "
                            u"VendaBruta double(14,4); TotalizadorGeral double(14,4); NumeroFabricacao varchar(20); "
                            u"Numero_Usuario varchar(20); mf_adicional varchar(1); Modelo_Ecf varchar(20); "
                            u"desc_issqn varchar(1)"_s});

    // Seven columns besides Recno, from Empresa to ContadorReinicio, have the names and types they
    // have in sint60a, so a printer's identification can be copied there as it stands; widen one
    // in both tables or a longer value fits only one. ContadorReinicio and GT are text and compare
    // as text: "9" comes after "10" unless both are padded to one width. No index is declared, so
    // nothing here stops two rows with the same NumeroSerie, and code that wants one row per
    // printer must look before it inserts.
    catalog.add({.registryName = u"impfiscal"_s,
                 .table = u"impfiscal"_s,
                 .selector = u"Rede"_s,
                 .columns = u"Recno int; Empresa varchar(15); NumeroSerie varchar(20); NumeroFabricacao varchar(20); "
                            u"mf_adicional varchar(1); Modelo_Ecf varchar(20); Numero_Usuario varchar(20); "
                            u"ContadorReinicio varchar(6); GT varchar(20)"_s});

    // ------------------------------------------------------------ scratch work tables

    // Lines of the end-of-day closing report of the tills.
    catalog.add({.registryName = u"tmp\\fimdia"_s,
                 .table = u"fimdia"_s,
                 .selector = u"Tmp"_s,
                 .columns = u"Recno int; Tipo varchar(1); Forma varchar(40); Valor double(16,4); Numero varchar(15); "
                            u"Cliente varchar(60); Vendedor varchar(40); Data date; DescontoTotal double(16,4); "
                            u"Total double(16,4); Codigo varchar(11); Descricao varchar(80); Detalhada blob; "
                            u"PrecoVenda double(16,4); Qtde double(16,4); VlDesconto double(16,4); VlAcrescimo double(16,4); "
                            u"TotalProdutos double(16,4); TotalServicos double(16,4); CodigoFornecedor varchar(22); "
                            u"CupomFiscal varchar(8); Empresa varchar(20); Unidade varchar(3); Desconto double(16,4); "
                            u"Acrescimo double(16,4); Totalizador varchar(200); Operador varchar(40); Mesa varchar(20)"_s,
                 .indexes = {{u"Forma"_s, u"Tipo,Forma"_s}},
                 .after = nullptr,
                 .progress = false});

    // One row per service order of the workshop's profitability report.
    catalog.add({.registryName = u"tmp\\sangriaof"_s,
                 .table = u"sangriaof"_s,
                 .selector = u"Tmp"_s,
                 .columns = u"Recno int; Documento varchar(15); NotaFiscal varchar(10); Cliente varchar(60); "
                            u"Vendedor varchar(40); Data date; Acrescimo double(16,4); Descontos double(16,4); "
                            u"Total double(16,4); Placa varchar(25); ValorServicos double(16,4); ValorProdutos double(16,4); "
                            u"CustosServicos double(16,4); CustosProdutos double(16,4); LucroReal double(16,4); "
                            u"LucroPercentual double(16,4); ValorMateriaPrima double(16,4); PrevisaoServico datetime; "
                            u"ConclusaoServico datetime"_s});

    // Items of a fiscal coupon with their unit conversion.
    catalog.add({.registryName = u"tmp\\itcupom"_s,
                 .table = u"itcupom"_s,
                 .selector = u"Tmp"_s,
                 .columns = u"Recno int; Numero varchar(15); Codigo varchar(11); CodigoFornecedor varchar(22); "
                            u"Descricao varchar(70); PrecoVenda double(16,4); ICMS double(16,4); SitTrib varchar(4); "
                            u"Unidade varchar(3); UnidadeTransicao varchar(3); Qtde double(16,4); Total double(16,4); "
                            u"Tipo varchar(1); Desconto double(16,4); VlDesconto double(16,4); Acrescimo double(16,4); "
                            u"VlAcrescimo double(16,4); Relacao double(16,4); Comissao double(16,4); "
                            u"VlComissao double(16,4); Vendedor varchar(40); TipoProduto varchar(1)"_s});
}

} // namespace data
