// The reference column lists of the tables that src/data/tabelas_producao.cpp defines.
#include "reference_table.h"

namespace testing_support {

// Lists expected layouts for a mixed set of tables, with the Db::Main rows first and the
// Db::Scratch rows after them. In the scratch rows the first name has a tmp folder that the second
// name drops; in the main rows the two names are equal. The first call builds the vector and later
// calls return that same const object, so its order is stable for the whole run. Only producao and
// moviment name indexes, and the other rows put kUnchecked in that place. No row gives the closing
// number, which therefore takes its default.
const std::vector<ReferenceTable>& tabelasProducaoTables()
{
    // Several counts come from repeated groups. In moviment, 60 columns lead up to Grupo, eight
    // sets of Empresa, EmpCp, EmpVn and EmpSd add 32, and 13 follow, giving 105. In movitot, 18
    // columns plus eight sets of three give 42. In codbarra, sets 1 to 6 have 11 columns each, but
    // set 7 lacks the a, b and c prices and has 8, so the total is 66 + 8 = 74. Copying set 6 over
    // set 7 would add three columns and break the count.
    static const std::vector<ReferenceTable> tables = {
        {"producao", Db::Main, "producao", 30,
         "Recno int; Empresa varchar(15); Numero varchar(15); Titulo varchar(60); Cliente varchar(60); "
         "Data date; PrazoEntrega date; Conclusao datetime; Vendedor varchar(40); Comissao double(16,4); "
         "AcrescimoTotal double(16,4); DescontoTotal double(16,4); Total double(16,4); NF varchar(25); "
         "Observacao blob; Ocorrencia varchar(40); Responsavel varchar(20); Destino varchar(20); "
         "Tipo varchar(1); VlComissao double(12,4); Frete double(14,4); Placa varchar(25); "
         "IcmsFrete double(10,4); CupomFiscal varchar(10); Serie varchar(5); Natureza varchar(5); "
         "SitTrib varchar(4); Operador varchar(40); Destinatario varchar(60); Emissao datetime",
         "empnum(empresa,numero)"},
        {"prodhst", Db::Main, "prodhst", 30,
         "Recno int; Empresa varchar(15); Numero varchar(15); Titulo varchar(60); Cliente varchar(60); "
         "Data date; PrazoEntrega date; Conclusao datetime; Vendedor varchar(40); Comissao double(16,4); "
         "AcrescimoTotal double(16,4); DescontoTotal double(16,4); Total double(16,4); NF varchar(25); "
         "Observacao blob; Ocorrencia varchar(40); Responsavel varchar(20); Destino varchar(20); "
         "Tipo varchar(1); VlComissao double(12,4); Frete double(14,4); Placa varchar(25); "
         "IcmsFrete double(10,4); CupomFiscal varchar(10); Serie varchar(5); Natureza varchar(5); "
         "SitTrib varchar(4); Operador varchar(40); Destinatario varchar(60); Emissao datetime",
         kUnchecked},
        {"maquina", Db::Main, "maquina", 4,
         "Recno int; Maquina varchar(30); Produtividade double(16,4); Relacao varchar(3)",
         kUnchecked},
        {"prodativ", Db::Main, "prodativ", 3,
         "Recno int; Atividade varchar(30); Duracao int",
         kUnchecked},
        {"operador", Db::Main, "operador", 2,
         "Recno int; Operador varchar(20)",
         kUnchecked},
        {"destino", Db::Main, "destino", 2,
         "Recno int; Destino varchar(20)",
         kUnchecked},
        {"transfere", Db::Main, "transfere", 15,
         "Recno int; Codigo varchar(11); transfere char(1); Descricao varchar(80); "
         "CodigoFornecedor varchar(22); Unidade varchar(3); Fornecedor varchar(60); "
         "PrecoCusto double(16,4); minimoOrigem double(16,4); SaldoOrigem double(16,4); "
         "DisponivelOrigem double(16,4); minimoDestino double(16,4); SaldoDestino double(16,4); "
         "sugestao double(16,4); Peso double(16,4)",
         kUnchecked},
        {"tmp\\giro", Db::Scratch, "giro", 24,
         "Recno int; Codigo varchar(11); CodigoFornecedor varchar(22); Unidade varchar(3); "
         "Descricao varchar(80); UltimoCusto double(16,4); PrecoVenda double(16,4); JanAtu double(16,4); "
         "FevAtu double(16,4); MarAtu double(16,4); AbrAtu double(16,4); MaiAtu double(16,4); "
         "JunAtu double(16,4); JulAtu double(16,4); AgoAtu double(16,4); SetAtu double(16,4); "
         "OutAtu double(16,4); NovAtu double(16,4); DezAtu double(16,4); Total double(16,4); "
         "Qtde double(16,4); Saldo double(16,4); MediaAtu double(16,4); aprovado varchar(1)",
         kUnchecked},
        {"tmp\\moviment", Db::Scratch, "moviment", 105,
         "Recno int; Numero varchar(15); Empresa varchar(15); Codigo varchar(11); Descricao varchar(70); "
         "Data date; Documento varchar(20); CodigoFornecedor varchar(60); NF varchar(25); "
         "QtdeEntrada double(16,4); ValorEntrada double(16,4); QtdeSaida double(16,4); "
         "ValorSaida double(16,4); Desconto double(16,4); Acrescimo double(16,4); Saldo double(16,4); "
         "QtdeRelacionada double(16,4); PrecoCompra double(16,4); TotalCompra double(16,4); "
         "PrecoCusto double(16,4); TotalCusto double(16,4); PrecoCustoMedio double(16,4); "
         "TotalCustoMedio double(16,4); PrecoVenda double(16,4); TotalVenda double(16,4); "
         "Unidade varchar(3); Nome varchar(60); Lucro double(16,4); LucroPer double(16,4); "
         "VN double(16,4); Orcamento double(16,4); PF double(16,4); CP double(16,4); OS double(16,4); "
         "PD double(16,4); EI double(16,4); SI double(16,4); DC double(16,4); DF double(16,4); "
         "VC double(16,4); DV double(16,4); PP double(16,4); EX double(16,4); CC double(16,4); "
         "CCP double(16,4); VNP double(16,4); ORP double(16,4); PFP double(16,4); CPP double(16,4); "
         "OSP double(16,4); PDP double(16,4); EIP double(16,4); SIP double(16,4); DCP double(16,4); "
         "DFP double(16,4); VCP double(16,4); DVP double(16,4); PPP double(16,4); EXP double(16,4); "
         "Grupo varchar(30); Empresa1 varchar(15); EmpCp1 double(16,4); EmpVn1 double(16,4); "
         "EmpSd1 double(16,4); Empresa2 varchar(15); EmpCp2 double(16,4); EmpVn2 double(16,4); "
         "EmpSd2 double(16,4); Empresa3 varchar(15); EmpCp3 double(16,4); EmpVn3 double(16,4); "
         "EmpSd3 double(16,4); Empresa4 varchar(15); EmpCp4 double(16,4); EmpVn4 double(16,4); "
         "EmpSd4 double(16,4); Empresa5 varchar(15); EmpCp5 double(16,4); EmpVn5 double(16,4); "
         "EmpSd5 double(16,4); Empresa6 varchar(15); EmpCp6 double(16,4); EmpVn6 double(16,4); "
         "EmpSd6 double(16,4); Empresa7 varchar(15); EmpCp7 double(16,4); EmpVn7 double(16,4); "
         "EmpSd7 double(16,4); Empresa8 varchar(15); EmpCp8 double(16,4); EmpVn8 double(16,4); "
         "EmpSd8 double(16,4); Natureza varchar(15); CGC varchar(30); UF varchar(2); "
         "InscricaoEstadual varchar(30); BaseIcms double(16,4); Icms double(16,4); "
         "BaseIcmsSubstituicao double(16,4); IcmsSubstituicao double(16,4); Isento double(16,4); "
         "Aliquota varchar(10); AliquotaSub varchar(10); Tipo varchar(10); TipoProduto varchar(15)",
         "codigo(codigo) documento(documento)"},
        {"tmp\\movitot", Db::Scratch, "movitot", 42,
         "Recno int; Numero varchar(15); Codigo varchar(11); CodigoFornecedor varchar(22); "
         "Descricao varchar(70); Data date; QtdeEntrada double(16,4); ValorEntrada double(16,4); "
         "QtdeSaida double(16,4); ValorSaida double(16,4); DescontoEntrada double(16,4); "
         "DescontoSaida double(16,4); SaldoHistorico double(16,4); Minimo double(16,4); "
         "Saldo double(16,4); SaldoAntes varchar(30); Peso double(16,4); Grupo varchar(30); "
         "EmpTotCp1 double(16,4); EmpTotVn1 double(16,4); EmpTotSd1 double(16,4); EmpTotCp2 double(16,4); "
         "EmpTotVn2 double(16,4); EmpTotSd2 double(16,4); EmpTotCp3 double(16,4); EmpTotVn3 double(16,4); "
         "EmpTotSd3 double(16,4); EmpTotCp4 double(16,4); EmpTotVn4 double(16,4); EmpTotSd4 double(16,4); "
         "EmpTotCp5 double(16,4); EmpTotVn5 double(16,4); EmpTotSd5 double(16,4); EmpTotCp6 double(16,4); "
         "EmpTotVn6 double(16,4); EmpTotSd6 double(16,4); EmpTotCp7 double(16,4); EmpTotVn7 double(16,4); "
         "EmpTotSd7 double(16,4); EmpTotCp8 double(16,4); EmpTotVn8 double(16,4); EmpTotSd8 double(16,4)",
         kUnchecked},
        {"tmp\\vendadet", Db::Scratch, "vendadet", 36,
         "Recno int; Numero varchar(15); Codigo varchar(11); Descricao varchar(80); "
         "PrecoVenda double(16,4); CodigoFornecedor varchar(22); ICMS double(16,4); "
         "IcmsSubstituicao double(16,4); Mva double(16,4); LucroPresumido double(16,4); IPI double(16,4); "
         "VLIPI double(16,4); Qtde double(16,4); Desconto double(16,4); VlDesconto double(16,4); "
         "Acrescimo double(16,4); VlAcrescimo double(16,4); Total double(16,4); SitTrib varchar(4); "
         "Unidade varchar(3); Vendedor varchar(40); Comissao double(16,4); VlComissao double(16,4); "
         "Detalhada blob; Empresa varchar(15); Tipo varchar(1); Converte varchar(1); Lote varchar(10); "
         "Data date; Cliente varchar(50); Titulo varchar(30); Telefone varchar(20); Situacao varchar(20); "
         "Natureza varchar(5); ReducaoBase double(16,4); ClassificacaoFiscal varchar(10)",
         kUnchecked},
        {"tmp\\kittmp", Db::Scratch, "kittmp", 4,
         "Recno int; KitCodigo varchar(10); Descricao varchar(30); Valor double(16,4)",
         kUnchecked},
        {"tmp\\codbarra", Db::Scratch, "codbarra", 74,
         "Cod1 varchar(22); Descricao1 varchar(70); Preco1 double(16,4); Preco1a double(16,4); "
         "Preco1b double(16,4); Preco1c double(16,4); Fab1 varchar(22); Local1 varchar(15); "
         "FantasiaA varchar(70); extra1A varchar(70); extra2A varchar(70); Cod2 varchar(22); "
         "Descricao2 varchar(70); Preco2 double(16,4); Preco2a double(16,4); Preco2b double(16,4); "
         "Preco2c double(16,4); Fab2 varchar(22); Local2 varchar(15); FantasiaB varchar(70); "
         "extra1B varchar(70); extra2B varchar(70); Cod3 varchar(22); Descricao3 varchar(70); "
         "Preco3 double(16,4); Preco3a double(16,4); Preco3b double(16,4); Preco3c double(16,4); "
         "Fab3 varchar(22); Local3 varchar(15); FantasiaC varchar(70); extra1C varchar(70); "
         "extra2C varchar(70); Cod4 varchar(22); Descricao4 varchar(70); Preco4 double(16,4); "
         "Preco4a double(16,4); Preco4b double(16,4); Preco4c double(16,4); Fab4 varchar(22); "
         "Local4 varchar(15); FantasiaD varchar(70); extra1D varchar(70); extra2D varchar(70); "
         "Cod5 varchar(22); Descricao5 varchar(70); Preco5 double(16,4); Preco5a double(16,4); "
         "Preco5b double(16,4); Preco5c double(16,4); Fab5 varchar(22); Local5 varchar(15); "
         "FantasiaE varchar(70); extra1E varchar(70); extra2E varchar(70); Cod6 varchar(22); "
         "Descricao6 varchar(70); Preco6 double(16,4); Preco6a double(16,4); Preco6b double(16,4); "
         "Preco6c double(16,4); Fab6 varchar(22); Local6 varchar(15); FantasiaF varchar(70); "
         "extra1F varchar(70); extra2F varchar(70); Cod7 varchar(22); Descricao7 varchar(70); "
         "Preco7 double(16,4); Fab7 varchar(22); Local7 varchar(15); FantasiaG varchar(70); "
         "extra1G varchar(70); extra2G varchar(70)",
         kUnchecked},
        {"tmp\\etiqueta", Db::Scratch, "etiqueta", 7,
         "Tipo varchar(10); Etiqueta1 .. Etiqueta6 blob",
         kUnchecked},
        {"tmp\\servico", Db::Scratch, "servico", 8,
         "Recno int; Codigo varchar(11); PrecoVenda double(16,4); Qtde double(16,4); Total double(16,4); "
         "iss double(16,4); Descricao varchar(100); Unidade varchar(5)",
         kUnchecked},
        {"tmp\\empresav", Db::Scratch, "empresav", 2,
         "Recno int; Descricao varchar(15)",
         kUnchecked},
    };
    // The producao and prodhst rows repeat the same 30 columns word for word and differ only in
    // name and index entry, so a column added to one needs a decision about the other. Similar
    // names elsewhere do not mean equal types: Descricao is varchar(80) in giro, varchar(70) in
    // moviment and varchar(30) in kittmp, and CodigoFornecedor is varchar(60) in moviment but
    // varchar(22) in giro. Do not even these widths out while editing. Recno opens each row except
    // codbarra and etiqueta, so it cannot be assumed to exist.
    return tables;
}

} // namespace testing_support
