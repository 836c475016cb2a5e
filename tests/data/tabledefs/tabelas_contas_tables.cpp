// The reference column lists of the tables that src/data/tabelas_contas.cpp defines.
#include "reference_table.h"

namespace testing_support {

// Provides the reference layouts for bank accounts, cost centres and the scratch tables behind
// payment, cash flow and chart reports. The first five entries belong to Db::Main and the rest to
// Db::Scratch, whose keys carry the tmp prefix. Many scratch tables repeat the same payment
// columns, such as CustoPrincipal, CustoSecundario, ValorPrevisto and ValorReal, but with their
// own order and widths, so each entry has to be read by itself. The whole list is made at the
// first call and shared from then on, and nothing in it is computed from another entry.
const std::vector<ReferenceTable>& tabelasContasTables()
{
    // The key has a doubled backslash because C++ needs the escape, so the stored text is
    // tmp\marca with one. That table is the exception to the leading Recno column: it has a single
    // column and a count of 1. In imptab the range CustoSecundario1 .. CustoSecundario4 stands for
    // four columns, giving 1 + 4 = 5. The arqdistr columns are the first 18 of recpagtp in the
    // same order, yet both cost columns are varchar(40) there instead of varchar(30).
    // PrincipalSecundario is varchar(60), the sum of two names of 30.
    static const std::vector<ReferenceTable> tables = {
        {"conta", Db::Main, "conta", 34,
         "Recno int; ClienteConta varchar(20); NomeBanco varchar(25); NumeroConta varchar(20); "
         "Agencia varchar(20); Limite double(16,2); Tipo varchar(20); TipoConta varchar(2); "
         "PodeRealizar varchar(1); NomeCedente varchar(60); CodigoCedente varchar(30); "
         "DigitoCodigoCedente varchar(3); NossoNumero varchar(30); NossoNumeroProtesto varchar(30); "
         "Carteira varchar(30); CarteiraProtesto varchar(30); CarteiraProtestoCodigo varchar(1); "
         "JurosMora double(16,2); multa double(16,2); especie varchar(2); Convenio varchar(30); "
         "ConvenioProtesto varchar(30); TipoInscricao varchar(1); NumeroLote int; aceite varchar(1); "
         "Cip varchar(4); diasprotesto varchar(2); CpfCnpj varchar(20); SacadorAvalista varchar(60); "
         "EmpresaAvalista varchar(60); DirecionamentoCobranca varchar(1); "
         "ModalidadeCobrancaoutros varchar(3); ModalidadeCobrancaCedente varchar(3); Empresa varchar(15)",
         kUnchecked},
        {"ccustop", Db::Main, "ccustop", 5,
         "Recno int; descricao varchar(30); Tipox varchar(1); Master varchar(15); Codigo varchar(15)",
         kUnchecked},
        {"ccustos", Db::Main, "ccustos", 4,
         "Recno int; descricao varchar(30); Tipox varchar(1); Codigo varchar(15)",
         kUnchecked},
        {"prisec", Db::Main, "prisec", 3,
         "Recno int; Principal varchar(30); Secundario varchar(30)",
         kUnchecked},
        {"taboco", Db::Main, "taboco", 2,
         "Recno int; Ocorrencia varchar(40)",
         "ocorrencia(ocorrencia)"},
        {"tmp\\recpagtp", Db::Scratch, "recpagtp", 26,
         "Recno int; Empresa varchar(15); Tipo varchar(1); CustoSecundario varchar(30); "
         "CustoPrincipal varchar(30); Historico blob; FormaPagamento varchar(30); Documento varchar(20); "
         "DataDocumento date; Cliente varchar(60); DaTaVencimento date; ValorPrevisto double(14,4); "
         "DataPagamento date; ValorReal double(14,4); ClienteConta varchar(20); "
         "NumeroDocumento varchar(30); TipoLancamento varchar(15); Conciliado varchar(3); "
         "Telefone varchar(40); Endereco varchar(250); Ate7 double(14,4); De8a15 double(14,4); "
         "De16a30 double(14,4); Maisde30 double(14,4); AVencer double(14,4); nf varchar(10)",
         "clidata(cliente,datavencimento) cliente(cliente)"},
        {"tmp\\pagartmp", Db::Scratch, "pagartmp", 17,
         "Recno int; Cliente varchar(60); DaTaVencimento date; ValorPrevisto double(16,4); "
         "DataPagamento date; ValorReal double(16,4); FormaPagamento varchar(30); Documento varchar(20); "
         "ClienteConta varchar(20); NumeroDocumento varchar(30); Historico blob; Conciliado varchar(3); "
         "CustoSecundario varchar(30); CustoPrincipal varchar(30); TipoLancamento varchar(15); "
         "taxacartao double(16,4); nf varchar(10)",
         kUnchecked},
        {"tmp\\parcela", Db::Scratch, "parcela", 7,
         "Recno int; Documento varchar(20); Vencimento date; Valor double(16,4); "
         "ValorSemEncargos double(16,4); Cheque varchar(10); Banco varchar(20)",
         kUnchecked},
        {"tmp\\arqdistr", Db::Scratch, "arqdistr", 18,
         "Recno int; Empresa varchar(15); Tipo varchar(1); CustoSecundario varchar(40); "
         "CustoPrincipal varchar(40); Historico blob; FormaPagamento varchar(30); Documento varchar(20); "
         "DataDocumento date; Cliente varchar(60); DaTaVencimento date; ValorPrevisto double(14,4); "
         "DataPagamento date; ValorReal double(14,4); ClienteConta varchar(20); "
         "NumeroDocumento varchar(30); TipoLancamento varchar(15); Conciliado varchar(3)",
         kUnchecked},
        {"tmp\\extrat", Db::Scratch, "extrat", 11,
         "Recno int; Data date; CustoPrincipal varchar(30); CustoSecundario varchar(30); "
         "Historico varchar(70); NumeroDocumento varchar(30); Entrada double(16,4); Saida double(16,4); "
         "Valor double(16,4); Conciliado varchar(3); Saldo double(16,4)",
         kUnchecked},
        {"tmp\\marca", Db::Scratch, "marca", 1,
         "Marca varchar(200)",
         kUnchecked},
        {"tmp\\imptab", Db::Scratch, "imptab", 5,
         "Recno int; CustoSecundario1 .. CustoSecundario4 varchar(35)",
         kUnchecked},
        {"tmp\\recetmp", Db::Scratch, "recetmp", 38,
         "Recno int; Tipo varchar(1); CustoSecundario varchar(30); CustoPrincipal varchar(30); "
         "PrincipalSecundario varchar(60); Historico blob; FormaPagamento varchar(30); "
         "Documento varchar(20); DataDocumento date; Cliente varchar(60); DaTaVencimento date; "
         "ValorPrevisto double(16,4); DataPagamento date; ValorReal double(16,4); "
         "ClienteConta varchar(20); NumeroDocumento varchar(30); TipoLancamento varchar(15); "
         "AnoMes varchar(7); Data date; EntradaPrevista double(16,4); EntradaRealizada double(16,4); "
         "SaidaPrevista double(16,4); SaidaRealizada double(16,4); SaldoPrevisto double(16,4); "
         "SaldoData double(16,4); SaldoAcumulado double(16,4); MesAno varchar(7); Conciliado varchar(3); "
         "DiasAtraso int; Multa double(16,4); Empresa varchar(15); Ate7 double(16,4); "
         "De8a15 double(16,4); De16a30 double(16,4); Maisde30 double(16,4); AVencer double(16,4); "
         "nf varchar(10); Codigo varchar(10)",
         "anomes(anomes) cliente(cliente) clientedata(cliente,datavencimento) custoprincipal(custoprincipal) data(data) datacliente(data,cliente) principalsecundario(principalsecundario) valorprevisto(valorprevisto)"},
        {"tmp\\custos", Db::Scratch, "custos", 16,
         "Recno int; CustoPrincipal varchar(30); CustoSecundario varchar(30); "
         "PrincipalSecundario varchar(60); AnoMes varchar(7); MesAno varchar(7); "
         "ValorPrevisto double(16,4); ValorReal double(16,4); Conciliado varchar(3); Data date; "
         "Pagar double(16,4); Pago double(16,4); Receber double(16,4); Recebido double(16,4); "
         "Acumulado double(16,4); Multa double(16,4)",
         "anomes(anomes) custoprincipal(custoprincipal,custosecundario) data(data) principalsecundario(principalsecundario)"},
        {"tmp\\totpri", Db::Scratch, "totpri", 5,
         "Recno int; CustoPrincipal varchar(30); ValorPrevisto double(16,4); ValorReal double(16,4); "
         "Master varchar(30)",
         kUnchecked},
        {"tmp\\master", Db::Scratch, "master", 4,
         "Recno int; Master varchar(30); ValorPrevisto double(16,4); ValorReal double(16,4)",
         kUnchecked},
        {"tmp\\preexec", Db::Scratch, "preexec", 4,
         "Recno int; Custo varchar(30); Data date; Valor double(16,4)",
         kUnchecked},
        {"tmp\\totexec", Db::Scratch, "totexec", 5,
         "Recno int; Custo varchar(30); ValorReal double(16,4); Valor double(16,4); Posicao int",
         kUnchecked},
        {"tmp\\extrate", Db::Scratch, "extrate", 11,
         "recno int; MesAno varchar(7); Entrada double(16,4); Saida double(16,4); Mes double(16,4); "
         "CustoPrincipal varchar(30); CustoSecundario varchar(90); Saldo double(16,4); "
         "MediaEntrada double(16,4); MediaSaida double(16,4); Registro varchar(10)",
         kUnchecked},
        {"tmp\\grafico", Db::Scratch, "grafico", 20,
         "recno int; MesAno varchar(7); Empresa varchar(15); Entrada double(16,4); Saida double(16,4); "
         "Month double(16,4); Data date; CustoPrincipal varchar(30); Indicacao varchar(60); "
         "CustoSecundario varchar(30); Percentual double(16,4); Percentual1 double(16,4); "
         "Exclui double(16,4); Saldo double(16,4); MediaEntrada double(16,4); MediaSaida double(16,4); "
         "ReceitaBruta double(16,4); Despesas double(16,4); Comissoes double(16,4); "
         "ReceitaLiquida double(16,4)",
         kUnchecked},
        {"tmp\\fluxo", Db::Scratch, "fluxo", 9,
         "Recno int; Documento varchar(20); FormaPagamento varchar(30); DataVencimento date; "
         "DataPagamento date; Historico varchar(90); Entrada double(16,4); Saida double(16,4); "
         "PreDatado double(16,4)",
         kUnchecked},
        {"tmp\\fpagar", Db::Scratch, "fpagar", 9,
         "Recno int; FormaPagamento varchar(30); Entrada double(16,4); Saida double(16,4); "
         "Codigo varchar(11); Descricao varchar(80); PrecoVenda double(16,4); Qtde double(16,4); "
         "Unidade varchar(3)",
         kUnchecked},
    };
    // An index name has meaning only within its own table: custoprincipal covers one column in
    // recetmp but custoprincipal and custosecundario in custos, and clidata in recpagtp uses
    // datavencimento as its second column. The columns inside an index are ordered as well, which
    // is why recetmp can list both clientedata and datacliente over different leading columns. The
    // list lives until the program ends and is then destroyed with the other static objects, in
    // reverse order of construction, so a destructor of a static object built before it must not
    // use this reference.
    return tables;
}

} // namespace testing_support
