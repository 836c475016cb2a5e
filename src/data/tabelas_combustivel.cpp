// Table definitions: fuel station (tanks, nozzles, fuel documents, pump
// closings, calibrations, customer prices), the daily tank book of the
// workstation and the work tables of the fuel-movement book reports.
#include "data/tabledef.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"

namespace data {

using namespace Qt::StringLiterals;

void registerFuelTables(TableCatalog& catalog)
{
    // ------------------------------------------------------------ network

    catalog.add({.registryName = u"tanque"_s,
                 .table = u"tanque"_s,
                 .selector = u"Rede"_s,
                 .columns = u"Recno int; Nome varchar(10); Material varchar(20); CorNome int; Data datetime; "
                            u"Capacidade double(12,4); Ocupacao double(12,4); Minimo double(12,4); IcmsVenda double(12,4); "
                            u"IcmsCompra double(12,4); IcmsSubstituicao double(12,4); MargemLucroPresumido double(12,4); "
                            u"Empresa varchar(15); Codigo varchar(8)"_s,
                 .indexes = {{u"nome"_s, u"nome"_s}}});

    // A nozzle points to its tank through Tanque, which holds the tank's Nome. The meter readings
    // are double(12,4), which leaves eight digits before the decimal point, so the highest reading
    // is 99999999.9999.
    catalog.add({.registryName = u"bomba"_s,
                 .table = u"bomba"_s,
                 .selector = u"Rede"_s,
                 .columns = u"Recno int; Nome varchar(2); Tanque varchar(10); Data datetime; SitTrib varchar(4); "
                            u"EncerranteInicial double(12,4); EncerranteFinal double(12,4); MarcaLitros double(12,4); "
                            u"Preco double(12,4); Status varchar(1); NumeroVenda varchar(15); imagem int"_s});

    // Head of a fuel document; its details are in movdet under the same Empresa and Numero. Both
    // tables index that pair in the same order, so a lookup by company and number, or by company
    // alone, can use the index.
    catalog.add({.registryName = u"moviment"_s,
                 .table = u"moviment"_s,
                 .selector = u"Rede"_s,
                 .columns = u"Recno int; Numero varchar(15); Funcionario varchar(40); Bomba varchar(2); Tanque varchar(10); "
                            u"Data date; InicioLitros double(14,4); FimLitros double(14,4); PrecoLitro double(14,4); "
                            u"TotalLitros double(14,4); Cliente varchar(60); Total double(14,4); Tipo varchar(1); "
                            u"DescontoTotal double(14,4); Empresa varchar(15); NF varchar(10); Serie varchar(3); Km int; "
                            u"Placa varchar(8); Cupom varchar(6); ClassificacaoFiscal varchar(15); AcrescimoTotal double(14,4); "
                            u"Natureza varchar(5); Observacao blob; Operador varchar(40)"_s,
                 .indexes = {{u"PxEmpNum"_s, u"Empresa,Numero"_s}}});

    catalog.add({.registryName = u"movdet"_s,
                 .table = u"movdet"_s,
                 .selector = u"Rede"_s,
                 .columns = u"Recno int; Empresa varchar(15); Numero varchar(15); Tipo varchar(1); Tanque varchar(10); "
                            u"Bomba varchar(2); InicioLitros double(14,4); FimLitros double(14,4); Data date; "
                            u"TotalLitros double(14,4); Total double(14,4)"_s,
                 .indexes = {{u"PxEmpNum"_s, u"Empresa,Numero"_s}},
                 // A detail stored without a kind is a purchase detail.
                 .after = [](BuildContext& ctx) {
                     // Both tests are needed, since in SQL a comparison with '' is not true for a
                     // null. Rows with another kind are left alone, and a repeated run finds
                     // nothing more to change because '2' matches neither test, so no emptiness
                     // check is needed.
                     ctx.hub.sql().ExecNetworkSql(u"update movdet set tipo='2' where tipo='' or tipo is null"_s);
                 }});

    // Each closing stores the metered figures, the Real figures and the differences side by side.
    // These are plain columns, so code that corrects one reading must also rewrite the totals and
    // differences that depend on it.
    catalog.add({.registryName = u"encerra"_s,
                 .table = u"encerra"_s,
                 .selector = u"Rede"_s,
                 .columns = u"Recno int; Bomba varchar(2); Data date; Funcionario varchar(40); InicioLitros double(12,4); "
                            u"FimLitros double(12,4); TotalLitros double(12,4); TotalValor double(12,4); "
                            u"FimLitrosReal double(12,4); TotalLitrosReal double(12,4); TotalValorReal double(12,4); "
                            u"DiferencaLitros double(12,4); DiferencaValor double(12,4); AtualizadoDataHora datetime; "
                            u"AtualizadoQuem varchar(20); Tanque varchar(10); Material varchar(20)"_s});

    catalog.add({.registryName = u"encerratanque"_s,
                 .table = u"encerratanque"_s,
                 .selector = u"Rede"_s,
                 .columns = u"Recno int; Tanque varchar(10); Data date; TotalLitrosCalculado double(12,4); "
                            u"TotalLitrosInformado double(12,4)"_s});

    // Data is a datetime here but a plain date in encerra. A calibration at 08:30 does not equal
    // the date of its own day, which compares as midnight, so matching the two by day needs the
    // time removed.
    catalog.add({.registryName = u"afere"_s,
                 .table = u"afere"_s,
                 .selector = u"Rede"_s,
                 .columns = u"Recno int; Bomba varchar(2); Data datetime; Litros double(12,4)"_s});

    // The price is set per customer only: there is no column for nozzle, tank or Material, so a
    // row cannot distinguish one fuel from another.
    catalog.add({.registryName = u"preco"_s,
                 .table = u"preco"_s,
                 .selector = u"Rede"_s,
                 .columns = u"Recno int; Cliente varchar(60); Preco double(14,4); Desconto double(14,4)"_s});

    // ------------------------------------------------------------ workstation

    catalog.add({.registryName = u"loc\\movtanque"_s,
                 .table = u"movtanque"_s,
                 .selector = u"Local"_s,
                 .columns = u"Recno int; Nome varchar(10); Material varchar(20); Data date; Entrada double(12,4); "
                            u"Saida double(12,4); Saldo double(12,4); SaldoFisico double(12,4)"_s});

    // ------------------------------------------------------------ scratch (fuel-movement book)

    catalog.add({.registryName = u"tmp\\lmpcompra"_s,
                 .table = u"lmpcompra"_s,
                 .selector = u"Tmp"_s,
                 .columns = u"Recno int; NotaFiscal varchar(15); Data date; Emitente varchar(90); Quantidade double(12,4)"_s});

    // Same layout as lmpcompra except that the party is Destinatario instead of Emitente, so a
    // query shared by both must choose that column by table.
    catalog.add({.registryName = u"tmp\\lmpvenda"_s,
                 .table = u"lmpvenda"_s,
                 .selector = u"Tmp"_s,
                 .columns = u"Recno int; NotaFiscal varchar(15); Data date; Destinatario varchar(90); "
                            u"Quantidade double(12,4)"_s});

    // Has no date column, so rows of different days or periods cannot be told apart once they are
    // stored together.
    catalog.add({.registryName = u"tmp\\relmov"_s,
                 .table = u"relmov"_s,
                 .selector = u"Tmp"_s,
                 .columns = u"Recno int; Tanque varchar(10); Bomba varchar(2); Material varchar(20); InicioLitros double(12,4); "
                            u"FimLitros double(12,4); Afericao double(12,4); Total double(12,4); TotalFisico double(12,4)"_s});

    // The blob columns can hold text of varying length beside the numeric totals.
    // VolumeRecebidoTotal is a blob too, despite its name; the received total that can be summed
    // is TotalRecebido.
    catalog.add({.registryName = u"tmp\\lmc"_s,
                 .table = u"lmc"_s,
                 .selector = u"Tmp"_s,
                 .columns = u"Recno int; Produto varchar(30); Pagina int; Data date; EstoqueAbertura blob; "
                            u"TotalAbertura double(12,4); VolumeRecebido blob; VolumeRecebidoTotal blob; "
                            u"TotalRecebido double(12,4); VolumeDisponivel double(12,4); ValorVendaDia double(12,4); "
                            u"ValorLitrosVendaDia double(12,4); EstoqueEscritural double(12,4); "
                            u"EstoqueFechamento double(12,4); Perdas double(12,4); Sobras double(12,4); "
                            u"Acumulado double(12,4); Observacoes blob; FechamentoFisico blob; Total double(12,4)"_s});
}

} // namespace data
