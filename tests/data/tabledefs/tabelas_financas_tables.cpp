// The reference column lists of the tables that src/data/tabelas_financas.cpp defines.
#include "reference_table.h"

namespace testing_support {

// Provides the expected schemas of the finance tables: account and collection history, cash book,
// contact log, monthly balances, commissions and bank print layouts. The list is created on the
// first call, then shared read-only by later callers. saldo is the one entry placed in the scratch
// database, and its first name carries the tmp folder while the second is bare. Column names keep
// their exact spelling, odd capitals included, as in DaTaVencimento.
const std::vector<ReferenceTable>& tabelasFinancasTables()
{
    // The two numbers in a double are, in MySQL's notation, total digits and digits after the
    // point: double(14,4) leaves ten before it, while double(5,2) as in Percentual reaches 999.99.
    // The same name may have another type in another table: ValorReal is (14,4) in hstconta and
    // (16,4) in hstcobra, and Historico is a blob in one and varchar(90) in the other. Types
    // therefore have to be compared table by table.
    static const std::vector<ReferenceTable> tables = {
        // The archives hold the texts of their live tables whole: the cost
        // centres as wide as recpag's, the cash book's names as caixa's.
        {"hstconta", Db::Main, "hstconta", 22,
         "Recno int; Empresa varchar(15); Tipo varchar(1); CustoSecundario varchar(40); "
         "CustoPrincipal varchar(40); Historico blob; FormaPagamento varchar(30); Documento varchar(20); "
         "DataDocumento date; Cliente varchar(60); DaTaVencimento date; ValorPrevisto double(14,4); "
         "DataPagamento date; ValorReal double(14,4); ClienteConta varchar(20); "
         "NumeroDocumento varchar(30); TipoLancamento varchar(15); Conciliado varchar(3); "
         "Anexado varchar(5); DataHoraAtualizado datetime; Operador varchar(40); nf varchar(10)",
         "cliente(cliente) datapagamento(datapagamento) datavencimento(datavencimento) documento(documento) numerodocumento(numerodocumento)"},
        {"bordero", Db::Main, "bordero", 14,
         "Recno int; Empresa varchar(15); Cliente varchar(90); Documento varchar(20); DataEmissao date; "
         "DataVencimento date; ValorPrincipal double(14,4); ValorNegociado double(14,4); "
         "ValorSemEncargos double(14,4); Plano varchar(5); ValorParcela double(14,4); "
         "ValorRepasse double(14,4); DataPagamento date; Ocorrencia varchar(20)",
         "empdoc(empresa,documento)"},
        {"hstcobra", Db::Main, "hstcobra", 11,
         "Recno int; Empresa varchar(15); Historico varchar(90); FormaPagamento varchar(30); "
         "Documento varchar(20); DataDocumento date; Cliente varchar(60); DaTaVencimento date; "
         "ValorPrevisto double(16,4); DataPagamento date; ValorReal double(16,4)",
         ""},
        {"ocorreu", Db::Main, "ocorreu", 11,
         "Recno int; Empresa varchar(15); Documento varchar(20); DataHoraContato datetime; "
         "Contato varchar(20); DataHoraRetornar datetime; Cliente varchar(60); Ocorrencia varchar(40); "
         "Observacao blob; Operador varchar(40); marca varchar(1)",
         ""},
        {"ocorreuhst", Db::Main, "ocorreuhst", 9,
         "Recno int; Empresa varchar(15); Documento varchar(20); DataHoraContato datetime; "
         "Contato varchar(20); Cliente varchar(60); Ocorrencia varchar(40); Observacao blob; "
         "Operador varchar(40)",
         ""},
        {"caixa", Db::Main, "caixa", 13,
         "Recno int; Empresa varchar(15); DataEmissao date; DataHoraEmissao datetime; "
         "Cliente varchar(60); FormaPagamento varchar(40); Documento varchar(20); "
         "NumeroDocumento varchar(30); Valor double(16,4); Vendedor varchar(40); Desconto double(16,4); "
         "Operador varchar(40); NumeroCaixa varchar(2)",
         "caixadata(dataemissao) caixaempdoc(empresa,documento)"},
        {"caixahst", Db::Main, "caixahst", 13,
         "Recno int; Empresa varchar(15); DataEmissao date; DataHoraEmissao datetime; "
         "Cliente varchar(60); FormaPagamento varchar(40); Documento varchar(20); "
         "NumeroDocumento varchar(30); Valor double(16,4); Vendedor varchar(40); Desconto double(16,4); "
         "Operador varchar(40); NumeroCaixa varchar(2)",
         ""},
        {"caixapaf", Db::Main, "caixapaf", 18,
         "Recno int; Empresa varchar(15); DataEmissao date; DataHoraEmissao datetime; "
         "FormaPagamento varchar(40); Documento varchar(20); Valor double(16,4); Vendedor varchar(40); "
         "Desconto double(16,4); Operador varchar(40); NumeroCaixa varchar(2); "
         "NumeroFabricacao varchar(20); coo varchar(10); ccf varchar(10); gnf varchar(10); "
         "grg varchar(10); cdc varchar(10); Denominacao varchar(2)",
         ""},
        {"tmp\\saldo", Db::Scratch, "saldo", 19,
         "Recno int; NomeBanco varchar(25); NumeroConta varchar(20); MesAno varchar(7); "
         "ClienteConta varchar(20); ContaMesAno varchar(40); Entrada double(16,2); Saida double(16,2); "
         "EntradaConciliada double(16,2); SaidaConciliada double(16,2); "
         "EntradaNaoConciliada double(16,2); SaidaNaoConciliada double(16,2); Processado varchar(1); "
         "Saldo double(16,2); SaldoNaoConciliado double(16,2); SaldoRealComLimite double(16,2); "
         "SaldoFuturoComLimite double(16,2); SaldoRealizado double(16,2); DiasUsandoLimite int",
         ""},
        {"rateio", Db::Main, "rateio", 7,
         "Recno int; EmpresaRateio varchar(15); secundario varchar(30); Empresa varchar(15); "
         "PrincipalRatiar varchar(30); SecundarioRatiar varchar(30); Percentual double(5,2)",
         ""},
        {"dolar", Db::Main, "dolar", 4,
         "Recno int; Data date; Valor double(16,4); ValorOficial double(16,4)",
         ""},
        {"vendedorcom", Db::Main, "vendedorcom", 6,
         "Recno int; Empresa varchar(15); Codigo varchar(11); Nome varchar(40); ComPer double(5,2); "
         "ComVal double(10,2)",
         ""},
        {"margem", Db::Main, "margem", 4,
         "Recno int; MargemInicio double(16,4); MargemFim double(16,4); Comissao double(16,4)",
         ""},
        {"escvendedor", Db::Main, "escvendedor", 4,
         "Recno int; Vendedor varchar(40); Data date; qtde int",
         ""},
        {"banco", Db::Main, "banco", 37,
         "Recno int; codigo varchar(3); descricao varchar(30); LocalPagamentotop int; "
         "LocalPagamentoleft int; Vencimentotop int; Vencimentoleft int; DataEmissaotop int; "
         "DataEmissaoleft int; Documentotop int; Documentoleft int; Valortop int; Valorleft int; "
         "Instrucaotop int; Instrucaoleft int; ComplementoTop int; Complementoleft int; "
         "Atualizado datetime; EmitirLocal char(1); Instrucao blob; ChequeValorTop int; "
         "ChequeValorLeft int; ChequeExtensoTop int; ChequeExtensoLeft int; ChequeNominalTop int; "
         "ChequeNominalLeft int; ChequeCidadeTop int; ChequeCidadeLeft int; ChequeDiaTop int; "
         "ChequeDiaLeft int; ChequeMesTop int; ChequeMesLeft int; ChequeAnoTop int; ChequeAnoLeft int; "
         "ChequeExtenso2Top int; ChequeExtenso2Left int; ChequeExtensoWidth int",
         "bancodescricao(descricao)"},
    };
    // Archives above are not plain copies of their live tables: ocorreuhst drops DataHoraRetornar
    // and marca, so 11 becomes 9, and caixahst keeps caixa's 13 columns but none of its indexes.
    // caixapaf drops Cliente and NumeroDocumento and adds seven columns, 13 - 2 + 7 = 18. In
    // banco, 15 top and left pairs make 30 columns and seven others bring it to 37, so a new
    // printed position adds two to the count. The reference stays valid because the vector is
    // static.
    return tables;
}

} // namespace testing_support
