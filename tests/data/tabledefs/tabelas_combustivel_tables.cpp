// The reference column lists of the tables that src/data/tabelas_combustivel.cpp defines.
#include "reference_table.h"

namespace testing_support {

// Lists the reference layouts for the fuel tables, from the tanks and pumps through their
// movements and closings to the scratch tables used for reports. The entries stand alone in code,
// but the columns tie them together: a tank is named by varchar(10) and a pump by varchar(2)
// wherever they appear. Keys that start with tmp go with Db::Scratch, and the others, including
// the one that starts with loc, go with Db::Main. The list is created on first use and not changed
// afterwards.
const std::vector<ReferenceTable>& tabelasCombustivelTables()
{
    // These entries stop after the index value, so a further member of ReferenceTable gets its
    // default. Numeric precision is not uniform: double(12,4) leaves 12 - 4 = 8 digits before the
    // point, while the double(14,4) of moviment, movdet and preco leaves 10. Both moviment and
    // movdet have the index pxempnum on empresa and then numero, which suits finding the rows of
    // one number within one company. In lmc, similar names can have different types:
    // VolumeRecebidoTotal is a blob but TotalRecebido is double(12,4).
    static const std::vector<ReferenceTable> tables = {
        {"tanque", Db::Main, "tanque", 14,
         "Recno int; Nome varchar(10); Material varchar(20); CorNome int; Data datetime; "
         "Capacidade double(12,4); Ocupacao double(12,4); Minimo double(12,4); IcmsVenda double(12,4); "
         "IcmsCompra double(12,4); IcmsSubstituicao double(12,4); MargemLucroPresumido double(12,4); "
         "Empresa varchar(15); Codigo varchar(8)",
         kUnchecked},
        {"bomba", Db::Main, "bomba", 12,
         "Recno int; Nome varchar(2); Tanque varchar(10); Data datetime; SitTrib varchar(4); "
         "EncerranteInicial double(12,4); EncerranteFinal double(12,4); MarcaLitros double(12,4); "
         "Preco double(12,4); Status varchar(1); NumeroVenda varchar(15); imagem int",
         kUnchecked},
        {"moviment", Db::Main, "moviment", 25,
         "Recno int; Numero varchar(15); Funcionario varchar(40); Bomba varchar(2); Tanque varchar(10); "
         "Data date; InicioLitros double(14,4); FimLitros double(14,4); PrecoLitro double(14,4); "
         "TotalLitros double(14,4); Cliente varchar(60); Total double(14,4); Tipo varchar(1); "
         "DescontoTotal double(14,4); Empresa varchar(15); NF varchar(10); Serie varchar(3); Km int; "
         "Placa varchar(8); Cupom varchar(6); ClassificacaoFiscal varchar(15); "
         "AcrescimoTotal double(14,4); Natureza varchar(5); Observacao blob; Operador varchar(40)",
         "pxempnum(empresa,numero)"},
        {"movdet", Db::Main, "movdet", 11,
         "Recno int; Empresa varchar(15); Numero varchar(15); Tipo varchar(1); Tanque varchar(10); "
         "Bomba varchar(2); InicioLitros double(14,4); FimLitros double(14,4); Data date; "
         "TotalLitros double(14,4); Total double(14,4)",
         "pxempnum(empresa,numero)"},
        {"encerra", Db::Main, "encerra", 17,
         "Recno int; Bomba varchar(2); Data date; Funcionario varchar(40); InicioLitros double(12,4); "
         "FimLitros double(12,4); TotalLitros double(12,4); TotalValor double(12,4); "
         "FimLitrosReal double(12,4); TotalLitrosReal double(12,4); TotalValorReal double(12,4); "
         "DiferencaLitros double(12,4); DiferencaValor double(12,4); AtualizadoDataHora datetime; "
         "AtualizadoQuem varchar(20); Tanque varchar(10); Material varchar(20)",
         kUnchecked},
        {"encerratanque", Db::Main, "encerratanque", 5,
         "Recno int; Tanque varchar(10); Data date; TotalLitrosCalculado double(12,4); "
         "TotalLitrosInformado double(12,4)",
         kUnchecked},
        {"afere", Db::Main, "afere", 4,
         "Recno int; Bomba varchar(2); Data datetime; Litros double(12,4)",
         kUnchecked},
        {"preco", Db::Main, "preco", 4,
         "Recno int; Cliente varchar(60); Preco double(14,4); Desconto double(14,4)",
         kUnchecked},
        {"loc\\movtanque", Db::Main, "movtanque", 8,
         "Recno int; Nome varchar(10); Material varchar(20); Data date; Entrada double(12,4); "
         "Saida double(12,4); Saldo double(12,4); SaldoFisico double(12,4)",
         kUnchecked},
        {"tmp\\lmpcompra", Db::Scratch, "lmpcompra", 5,
         "Recno int; NotaFiscal varchar(15); Data date; Emitente varchar(90); Quantidade double(12,4)",
         kUnchecked},
        {"tmp\\lmpvenda", Db::Scratch, "lmpvenda", 5,
         "Recno int; NotaFiscal varchar(15); Data date; Destinatario varchar(90); "
         "Quantidade double(12,4)",
         kUnchecked},
        {"tmp\\relmov", Db::Scratch, "relmov", 9,
         "Recno int; Tanque varchar(10); Bomba varchar(2); Material varchar(20); "
         "InicioLitros double(12,4); FimLitros double(12,4); Afericao double(12,4); Total double(12,4); "
         "TotalFisico double(12,4)",
         kUnchecked},
        {"tmp\\lmc", Db::Scratch, "lmc", 20,
         "Recno int; Produto varchar(30); Pagina int; Data date; EstoqueAbertura blob; "
         "TotalAbertura double(12,4); VolumeRecebido blob; VolumeRecebidoTotal blob; "
         "TotalRecebido double(12,4); VolumeDisponivel double(12,4); ValorVendaDia double(12,4); "
         "ValorLitrosVendaDia double(12,4); EstoqueEscritural double(12,4); "
         "EstoqueFechamento double(12,4); Perdas double(12,4); Sobras double(12,4); "
         "Acumulado double(12,4); Observacoes blob; FechamentoFisico blob; Total double(12,4)",
         kUnchecked},
    };
    // The vector is const and never grows after it is built, so references and pointers to its
    // entries also stay valid between calls.
    return tables;
}

} // namespace testing_support
