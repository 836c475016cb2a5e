// Table definitions: production orders, production registers and stock work tables.
#include "data/tabledef.h"
#include "shell/hub/context.h"
#include "shell/hub/schemaengine.h"
#include "shell/hub/sqlhelpers.h"

namespace data {

namespace {


// Production order headers and their history twin share the columns.
const QString kProductionColumns = QStringLiteral(
    "Recno int; Empresa varchar(15); Numero varchar(15); Titulo varchar(60); Cliente varchar(60); Data date; "
    "PrazoEntrega date; Conclusao datetime; Vendedor varchar(40); Comissao double(16,4); AcrescimoTotal double(16,4); "
    "DescontoTotal double(16,4); Total double(16,4); NF varchar(25); Observacao blob; Ocorrencia varchar(40); "
    "Responsavel varchar(20); Destino varchar(20); Tipo varchar(1); VlComissao double(12,4); Frete double(14,4); "
    "Placa varchar(25); IcmsFrete double(10,4); CupomFiscal varchar(10); Serie varchar(5); Natureza varchar(5); "
    "SitTrib varchar(4); Operador varchar(40); Destinatario varchar(60); Emissao datetime");

// The stock movement report lines: one amount column per document kind,
// and a block of totals for each of eight companies.
QString movimentColumns()
{
    // This base text ends without a separator, so each piece appended below starts with one. A
    // piece that lacks its leading semicolon would run into the type of the column before it.
    QString text = QStringLiteral(
        "Recno int; Numero varchar(15); Empresa varchar(15); Codigo varchar(11); Descricao varchar(70); Data date; "
        "Documento varchar(20); CodigoFornecedor varchar(60); NF varchar(25); QtdeEntrada double(16,4); "
        "ValorEntrada double(16,4); QtdeSaida double(16,4); ValorSaida double(16,4); Desconto double(16,4); "
        "Acrescimo double(16,4); Saldo double(16,4); QtdeRelacionada double(16,4); PrecoCompra double(16,4); "
        "TotalCompra double(16,4); PrecoCusto double(16,4); TotalCusto double(16,4); PrecoCustoMedio double(16,4); "
        "TotalCustoMedio double(16,4); PrecoVenda double(16,4); TotalVenda double(16,4); Unidade varchar(3); "
        "Nome varchar(60); Lucro double(16,4); LucroPer double(16,4)");
    // The names go in pairs, a plain one and one ending in P: VN with VNP, CC with CCP, and
    // Orcamento with the shortened ORP. The fifteen pairs give thirty columns of the same type,
    // and their order here is their order in the table.
    for (const char* kind : {"VN", "Orcamento", "PF", "CP", "OS", "PD", "EI", "SI", "DC", "DF", "VC", "DV", "PP", "EX", "CC",
                             "CCP", "VNP", "ORP", "PFP", "CPP", "OSP", "PDP", "EIP", "SIP", "DCP", "DFP", "VCP", "DVP", "PPP",
                             "EXP"})
        text += QStringLiteral("; %1 double(16,4)").arg(QLatin1String(kind));
    text += QStringLiteral("; Grupo varchar(30)");
    // arg() replaces every %1 in the text with the same number, so n = 1 adds Empresa1, EmpCp1,
    // EmpVn1 and EmpSd1, and the loop adds 32 columns in all. The numbered names do not clash with
    // the plain Empresa column of the base text. movitotColumns() has its own loop to eight, so a
    // change in the number of companies has to be made in both.
    for (int n = 1; n <= 8; ++n)
        text += QStringLiteral("; Empresa%1 varchar(15); EmpCp%1 double(16,4); EmpVn%1 double(16,4); EmpSd%1 double(16,4)").arg(n);
    text += QStringLiteral(
        "; Natureza varchar(15); CGC varchar(30); UF varchar(2); InscricaoEstadual varchar(30); BaseIcms double(16,4); "
        "Icms double(16,4); BaseIcmsSubstituicao double(16,4); IcmsSubstituicao double(16,4); Isento double(16,4); "
        "Aliquota varchar(10); AliquotaSub varchar(10); Tipo varchar(10); TipoProduto varchar(15)");
    return text;
}

// Builds the totals table in the same way as movimentColumns(), with fixed columns first and then
// numbered company blocks. The blocks hold three amounts and no company name: n = 3 adds
// EmpTotCp3, EmpTotVn3 and EmpTotSd3. The names that belong to the numbers exist only in the
// Empresa1 to Empresa8 columns of moviment.
QString movitotColumns()
{
    QString text = QStringLiteral(
        "Recno int; Numero varchar(15); Codigo varchar(11); CodigoFornecedor varchar(22); Descricao varchar(70); Data date; "
        "QtdeEntrada double(16,4); ValorEntrada double(16,4); QtdeSaida double(16,4); ValorSaida double(16,4); "
        "DescontoEntrada double(16,4); DescontoSaida double(16,4); SaldoHistorico double(16,4); Minimo double(16,4); "
        "Saldo double(16,4); SaldoAntes varchar(30); Peso double(16,4); Grupo varchar(30)");
    for (int n = 1; n <= 8; ++n)
        text += QStringLiteral("; EmpTotCp%1 double(16,4); EmpTotVn%1 double(16,4); EmpTotSd%1 double(16,4)").arg(n);
    return text;
}

// A sheet line of barcode labels: six full labels (A to F) and a seventh
// without the three extra prices.
QString codbarraColumns()
{
    // Collects the pieces in a list and joins them at the end, so no piece carries a separator at
    // its edges and none is left over after the last column.
    QStringList items;
    for (int n = 1; n <= 6; ++n) {
        // Turns the label number into its letter: 1 gives 'A' + 1 - 1 = A, and 6 gives F. The sum
        // is an int, so it is cast back to char for QLatin1Char.
        const QChar letter(QLatin1Char(char('A' + n - 1)));
        // Each arg() belongs to the literal just before it: the number fills the first and the
        // letter the second. For n = 2 the columns are Cod2, Descricao2, Preco2, Preco2a, Preco2b,
        // Preco2c, Fab2 and Local2, then FantasiaB, extra1B and extra2B. The digit in extra1 and
        // extra2 is part of the name and not the label number.
        items << QStringLiteral("Cod%1 varchar(22); Descricao%1 varchar(70); Preco%1 double(16,4); Preco%1a double(16,4); "
                                "Preco%1b double(16,4); Preco%1c double(16,4); Fab%1 varchar(22); Local%1 varchar(15)")
                     .arg(n)
              << QStringLiteral("Fantasia%1 varchar(70); extra1%1 varchar(70); extra2%1 varchar(70)").arg(letter);
    }
    // Written out by hand because it lacks the a, b and c prices. The 7 and the G continue the
    // numbering of the loop, so a longer loop would declare these same names again.
    items << QStringLiteral("Cod7 varchar(22); Descricao7 varchar(70); Preco7 double(16,4); Fab7 varchar(22); "
                            "Local7 varchar(15); FantasiaG varchar(70); extra1G varchar(70); extra2G varchar(70)");
    return items.join(QStringLiteral("; "));
}

} // namespace

// Adds the definitions to the catalog; the clean-up steps are only stored here and run later, when
// they are handed a BuildContext. The positional values stand for registry name, table, selector,
// columns, indexes and the step after the build, in that order. Empty braces mean no indexes or no
// step.
void registerProductionTables(TableCatalog& catalog)
{
    // ---------------------------------------------------------- production
    // Headers: on the network without a sender, on the workstation with one.
    // The clean-up of old rows always runs on the network database.
    catalog.add({QStringLiteral("producao"), QStringLiteral("producao"), QStringLiteral("*"), kProductionColumns,
                 {indexOn(QStringLiteral("EmpNum"), QStringLiteral("Empresa,Numero"))}, [](BuildContext& ctx) {
                     // Both tests are needed, since in SQL a null Numero is not equal to an empty
                     // string. The rows are deleted for good; nothing here copies them to prodhst
                     // first.
                     ctx.hub.sql().ExecNetworkSql(QStringLiteral("delete from producao where Numero='' or Numero is null"));
                     // The two recodings do not feed each other: 2 becomes Z and 0 becomes 3, and
                     // neither result is a value that the other one looks for. A repeated run
                     // therefore changes nothing unless rows with the old codes were written
                     // again.
                     ctx.hub.sql().ExecNetworkSql(QStringLiteral("update producao Set Tipo='Z' where Tipo='2'"));
                     ctx.hub.sql().ExecNetworkSql(QStringLiteral("update producao Set Tipo='3' where Tipo='0'"));
                 }});
    // Uses the same column constant as producao, so a column added there reaches both tables at
    // once. It has no clean-up step, so old Tipo codes in the history stay as they were stored.
    catalog.add({QStringLiteral("prodhst"), QStringLiteral("prodhst"), QStringLiteral("Rede"), kProductionColumns,
                 {indexOn(QStringLiteral("EmpNum"), QStringLiteral("Empresa,Numero"))}, {}});

    // The machine name is the key and not Recno, so a name can be stored only once and cannot be
    // null. The registry name is in lower case while the table name starts with a capital; both
    // spellings are passed on as written.
    catalog.add({QStringLiteral("maquina"), QStringLiteral("Maquina"), QStringLiteral("*"),
                 QStringLiteral("Recno int; Maquina varchar(30); Produtividade double(16,4); Relacao varchar(3)"),
                 {primaryKey(QStringLiteral("Maquina"))}, {}});
    // Keyed by the activity text in the same way, so two durations cannot be stored under one
    // activity name.
    catalog.add({QStringLiteral("prodativ"), QStringLiteral("prodativ"), QStringLiteral("*"),
                 QStringLiteral("Recno int; Atividade varchar(30); Duracao int"), {primaryKey(QStringLiteral("Atividade"))}, {}});
    catalog.add({QStringLiteral("operador"), QStringLiteral("Operador"), QStringLiteral("Rede"),
                 QStringLiteral("Recno int; Operador varchar(20)"), {primaryKey(QStringLiteral("Operador"))}, {}});
    // Built with the older word "Arq"; its key is asked for on the network side.
    catalog.add({QStringLiteral("destino"), QStringLiteral("Destino"), QStringLiteral("Arq"),
                 QStringLiteral("Recno int; Destino varchar(20)"), {}, [](BuildContext& ctx) {
                     // Asks the schema engine directly so that the side can be given as Rede,
                     // although the table itself is registered under Arq. This is why its index
                     // list above is empty. The field comes first and the word Primary second.
                     ctx.hub.schema().CreateIndex(QStringLiteral("Rede"), QStringLiteral("Destino"), QStringLiteral("Destino"),
                                         QStringLiteral("Primary"));
                 }});

    // ---------------------------------------------------------- transfer suggestions
    catalog.add({QStringLiteral("transfere"), QStringLiteral("transfere"), QStringLiteral("Rede"),
                 QStringLiteral("Recno int; Codigo varchar(11); transfere char(1); Descricao varchar(80); "
                                "CodigoFornecedor varchar(22); Unidade varchar(3); Fornecedor varchar(60); "
                                "PrecoCusto double(16,4); minimoOrigem double(16,4); SaldoOrigem double(16,4); "
                                "DisponivelOrigem double(16,4); minimoDestino double(16,4); SaldoDestino double(16,4); "
                                "sugestao double(16,4); Peso double(16,4)"),
                 {}, {}});

    // ---------------------------------------------------------- stock report work tables (scratch)
    const QString tmp = QStringLiteral("Tmp");
    // The registry name carries the tmp prefix but the table name does not. One row holds a whole
    // year for a product, with one column per month from JanAtu to DezAtu beside the total and the
    // average, so a month is picked by column name and not by a filter on rows.
    catalog.add({QStringLiteral("tmp\\giro"), QStringLiteral("giro"), tmp,
                 QStringLiteral("Recno int; Codigo varchar(11); CodigoFornecedor varchar(22); Unidade varchar(3); "
                                "Descricao varchar(80); UltimoCusto double(16,4); PrecoVenda double(16,4); JanAtu double(16,4); "
                                "FevAtu double(16,4); MarAtu double(16,4); AbrAtu double(16,4); MaiAtu double(16,4); "
                                "JunAtu double(16,4); JulAtu double(16,4); AgoAtu double(16,4); SetAtu double(16,4); "
                                "OutAtu double(16,4); NovAtu double(16,4); DezAtu double(16,4); Total double(16,4); "
                                "Qtde double(16,4); Saldo double(16,4); MediaAtu double(16,4); aprovado varchar(1)"),
                 {indexOn(QStringLiteral("Codigo"), QStringLiteral("Codigo")),
                  indexOn(QStringLiteral("descricao"), QStringLiteral("descricao"))},
                 {}});
    // Only Codigo and Documento are indexed. A filter on one of the many amount or company columns
    // has to read all the rows.
    catalog.add({QStringLiteral("tmp\\moviment"), QStringLiteral("moviment"), tmp, movimentColumns(),
                 {indexOn(QStringLiteral("Codigo"), QStringLiteral("Codigo")),
                  indexOn(QStringLiteral("Documento"), QStringLiteral("Documento"))},
                 {}});
    // Indexed by product, group and description, the three text columns by which totals can be
    // looked up or sorted without a full read.
    catalog.add({QStringLiteral("tmp\\movitot"), QStringLiteral("movitot"), tmp, movitotColumns(),
                 {indexOn(QStringLiteral("Codigo"), QStringLiteral("Codigo")), indexOn(QStringLiteral("Grupo"), QStringLiteral("Grupo")),
                  indexOn(QStringLiteral("Descricao"), QStringLiteral("Descricao"))},
                 {}});

    // ---------------------------------------------------------- document and register work tables (scratch)
    catalog.add({QStringLiteral("tmp\\vendadet"), QStringLiteral("vendadet"), tmp,
                 QStringLiteral("Recno int; Numero varchar(15); Codigo varchar(11); Descricao varchar(80); "
                                "PrecoVenda double(16,4); CodigoFornecedor varchar(22); ICMS double(16,4); "
                                "IcmsSubstituicao double(16,4); Mva double(16,4); LucroPresumido double(16,4); IPI double(16,4); "
                                "VLIPI double(16,4); Qtde double(16,4); Desconto double(16,4); VlDesconto double(16,4); "
                                "Acrescimo double(16,4); VlAcrescimo double(16,4); Total double(16,4); SitTrib varchar(4); "
                                "Unidade varchar(3); Vendedor varchar(40); Comissao double(16,4); VlComissao double(16,4); "
                                "Detalhada blob; Empresa varchar(15); Tipo varchar(1); Converte varchar(1); Lote varchar(10); "
                                "Data date; Cliente varchar(50); Titulo varchar(30); Telefone varchar(20); "
                                "Situacao varchar(20); Natureza varchar(5); ReducaoBase double(16,4); "
                                "ClassificacaoFiscal varchar(10)"),
                 {}, {}});
    catalog.add({QStringLiteral("tmp\\kittmp"), QStringLiteral("kittmp"), tmp,
                 QStringLiteral("Recno int; KitCodigo varchar(10); Descricao varchar(30); Valor double(16,4)"), {}, {}});
    // One row is a line of seven labels side by side, so the columns carry the label number and
    // there is no Recno to tell rows apart.
    catalog.add({QStringLiteral("tmp\\codbarra"), QStringLiteral("codbarra"), tmp, codbarraColumns(), {}, {}});
    // The run Etiqueta1 .. Etiqueta6 is one entry in the column text, with a single blob type for
    // the six columns. Like codbarra, the table has no Recno and no index.
    catalog.add({QStringLiteral("tmp\\etiqueta"), QStringLiteral("etiqueta"), tmp,
                 QStringLiteral("Tipo varchar(10); Etiqueta1 .. Etiqueta6 blob"), {}, {}});
    catalog.add({QStringLiteral("tmp\\servico"), QStringLiteral("servico"), tmp,
                 QStringLiteral("Recno int; Codigo varchar(11); PrecoVenda double(16,4); Qtde double(16,4); Total double(16,4); "
                                "iss double(16,4); Descricao varchar(100); Unidade varchar(5)"),
                 {}, {}});
    // The key on Descricao lets each text in once, so inserting the same one again without
    // clearing the table fails. Its 15 characters match the width of the Empresa columns in the
    // other tables.
    catalog.add({QStringLiteral("tmp\\empresav"), QStringLiteral("empresav"), tmp, QStringLiteral("Recno int; Descricao varchar(15)"),
                 {primaryKey(QStringLiteral("Descricao"))}, {}});
}

} // namespace data
