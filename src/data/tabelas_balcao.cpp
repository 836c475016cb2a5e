// Table definitions: counter, restaurant and device tables.
#include "data/genericodb.h"
#include "data/tabledef.h"

namespace data {

namespace {

// The payment forms a till starts with on its own copy.
void addLocalPaymentForms(BuildContext& ctx)
{
    // The call tests for an empty table itself, so a till that has any form keeps its own list.
    // Numbers go as text with a decimal point, never a comma: "3.5" is stored as 3.50 in
    // double(6,2). Descricao is declared with the Primary index, so the nine names must stay
    // distinct and within its 30 characters.
    ctx.insertRowsIfEmpty(QStringLiteral("descricao,administracao,tarifa,dias"),
                          {{QStringLiteral("DINHEIRO"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")},
                           {QStringLiteral("VISA"), QStringLiteral("3.5"), QStringLiteral("0"), QStringLiteral("30")},
                           {QStringLiteral("CREDICARD"), QStringLiteral("4"), QStringLiteral("0"), QStringLiteral("30")},
                           {QStringLiteral("AMERICAN"), QStringLiteral("3"), QStringLiteral("0"), QStringLiteral("30")},
                           {QStringLiteral("MASTER DINNER"), QStringLiteral("4"), QStringLiteral("0"), QStringLiteral("30")},
                           {QStringLiteral("BOLETO"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")},
                           {QStringLiteral("TROCA"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")},
                           {QStringLiteral("CHEQUE"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")},
                           {QStringLiteral("TICKET ELETRONICO"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")}});
}

// The tax situation codes, on the network table and on a till's own copy
// alike (each side tests its own table).
void addTaxCodes(BuildContext& ctx)
{
    // Any row at all ends the step, so a partly deleted list is not completed and edited
    // descriptions are left alone.
    if (!ctx.isEmpty())
        return;
    // The position in this array is the first digit of the code, 0 to 2, so reordering it would
    // give every code another origin. The loop below counts to 3 on its own and must follow a
    // change in length.
    static const char* const origins[] = {"Nacional", "Importação Direta", "Imp. Adq. Interno"};
    // The code is the two digits that follow the origin's; both members point at literals, so
    // nothing is owned or freed.
    struct Situation {
        const char* code;
        const char* text;
    };
    // Origin, " - " and text must fit the 70 characters of Descricao. The longest pair now,
    // "Importação Direta" with the text of "70", takes 17 + 3 + 47 = 67, which leaves three to
    // spare.
    static const Situation situations[] = {
        {"00", "Tributada Integralmente"},
        {"10", "Tributada e Cobrança de Icms por Substituição"},
        {"20", "Redução de Base de Cálculo"},
        {"30", "Isenta e Cobrança de Icms por Substituição"},
        {"40", "Isenta ou não Tributada"},
        {"50", "com suspensão ou diferimento"},
        {"60", "Icms Cobrando antes por Substituição"},
        {"70", "Redução de Base cálculo e Icms por Substituição"},
        {"90", "Outras"},
    };
    // Ends with 26 rows: nine situations for each of the first two origins and eight for the
    // third.
    QList<QStringList> rows;
    // Origin on the outside gives the rows in code order: 000 to 090, 100 to 190, then 200 to 270.
    for (int origin = 0; origin < 3; ++origin)
        for (const Situation& s : situations) {
            // The third origin has no "Outras".
            if (origin == 2 && QLatin1String(s.code) == QLatin1String("90"))
                continue;
            // Origin 1 with "20" gives "120" and "Importação Direta - Redução de Base de Cálculo".
            // The codes are plain ASCII and may be read as Latin-1; the texts have accents and
            // must go through fromUtf8, or each accented letter would turn into two wrong ones.
            rows << QStringList{QString::number(origin) + QLatin1String(s.code),
                                QString::fromUtf8(origins[origin]) + QStringLiteral(" - ") + QString::fromUtf8(s.text)};
        }
    // Reducao, CodigoFiscal and ICMS are not named, so they keep the columns' defaults on every
    // row.
    ctx.insertRows(QStringLiteral("Codigo,descricao"), rows);
}

// A hundred free tables, "001" to "100".
void addRestaurantTables(BuildContext& ctx)
{
    // Leaving here also skips RecuperaMesas below, so an installation that already has tables goes
    // through neither step.
    if (!ctx.isEmpty())
        return;
    // Numbers are padded to three digits, 7 to "007" while 100 stays "100", so that sorting the
    // text column gives the numeric order; unpadded, "10" would come before "2".
    QList<QStringList> rows;
    for (int n = 1; n <= 100; ++n)
        rows << QStringList{QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0')), QStringLiteral("L"), QStringLiteral(""),
                            QStringLiteral("N")};
    // The four names follow the order of the values built above, and a column added to one must be
    // added to the other at the same place. The insert comes before RecuperaMesas, so that call
    // finds the rows already there.
    ctx.insertRows(QStringLiteral("mesa,situacao,empresa,fumante"), rows);
    RecuperaMesas(ctx.hub);
}

// Turns the fixed list into rows of code and text, run as the step after obscoz is built.
void addKitchenRemarks(BuildContext& ctx)
{
    // The codes have gaps, with no 17 and jumps from 20 to 41, 50 and 56, so a code is not a
    // position in the list. A text may stand under several codes, as BEM PASSADO does under 15, 16
    // and 18: find a remark by its code, not its text.
    static const char* const remarks[][2] = {
        {"1", "VIAGEM"},         {"2", "C/ACUCAR"},          {"3", "S/ACUCAR"},       {"4", "C/GELO"},
        {"5", "S/GELO"},         {"6", "C/GELO E LIMAO"},    {"7", "S/GELO E S/ACUCAR"}, {"8", "S/SAL"},
        {"9", "S/CEBOLA"},       {"10", "S/COENTRO"},        {"11", "S/TOMATE/CEBOLA"}, {"12", "S/TOMATE"},
        {"13", "POUCO AZEITE"},  {"14", "POUCO SAL"},        {"15", "BEM PASSADO"},   {"16", "BEM PASSADO"},
        {"18", "BEM PASSADO"},   {"19", "AO PONTO"},         {"20", "NA CHAPA"},      {"41", "MAIS MOLHO"},
        {"50", "AGUARDAR ENTRADA"}, {"56", "NA REFEICAO"},
    };
    // The entries are plain ASCII, which is what lets them be read as Latin-1; an accented remark
    // would need fromUtf8 as the tax texts do.
    QList<QStringList> rows;
    for (const auto& r : remarks)
        rows << QStringList{QLatin1String(r[0]), QLatin1String(r[1])};
    // The emptiness test is inside this call, so the 22 rows are built even when the table already
    // has some and are then not used.
    ctx.insertRowsIfEmpty(QStringLiteral("codigo,descricao"), rows);
}

} // namespace

// Adds the definitions one by one and builds nothing itself; the seeding functions above are
// passed as the after step, each receiving the context of the table it is attached to. Column
// texts may write a run of numbered columns as a range: "Forma2 .. Forma12" stands for eleven.
void registerCounterTables(TableCatalog& catalog)
{
    // The sale in progress at a till; no progress is shown for them.
    catalog.add({.registryName = QStringLiteral("loc\\cfbalcao"),
                 .table = QStringLiteral("cfbalcao"),
                 .selector = QStringLiteral("Local"),
                 .columns = QStringLiteral(
                              "Recno int; Cliente varchar(60); Vendedor varchar(40); Pagamento1 .. Pagamento12 double(16,4); "
                              "Forma2 .. Forma12 varchar(30); Data2 .. Data4 date; Q2 .. Q4 int; Banco varchar(15); "
                              "Agencia varchar(15); NumeroCheque int; NumeroCartao varchar(30); DescontoTotal double(16,4); "
                              "Observacoes varchar(80); Desconto double(16,4); TipoVenda varchar(20); Total double(16,4); "
                              "Numero varchar(15); P1 .. P10 int"),
                 .progress = false});
    // The items of the sale in cfbalcao, with Numero of the same width in both. Quantities carry
    // four decimals, but the cancelled quantity and values only two: an item sold as 1.234 and
    // cancelled whole shows 1.23 in qtd_cancelado, so compare the two with a tolerance.
    catalog.add({.registryName = QStringLiteral("loc\\itbalcao"),
                 .table = QStringLiteral("itbalcao"),
                 .selector = QStringLiteral("Local"),
                 .columns = QStringLiteral(
                              "Recno int; Numero varchar(15); Codigo varchar(11); CodigoFornecedor varchar(22); "
                              "Descricao varchar(70); PrecoVenda double(16,4); ICMS double(16,4); SitTrib varchar(4); "
                              "Unidade varchar(3); Qtde double(16,4); Total double(16,4); Tipo varchar(1); Checado varchar(2); "
                              "Desconto double(16,4); VlDesconto double(16,4); Acrescimo double(16,4); "
                              "VlAcrescimo double(16,4); Comissao double(16,4); VlComissao double(16,4); Ipi double(16,4); "
                              "Vendedor varchar(40); TipoProduto varchar(1); Imprimiu varchar(1); Altura double(16,4); "
                              "Largura double(16,4); MetroQuadrado double(16,4); PrecoUnitario double(16,4); "
                              "InicioServico datetime; FimServico datetime; TipoPreco varchar(1); Tanque varchar(10); "
                              "Bico varchar(2); EmpresaBaixa varchar(15); FormaPagamento varchar(30); Empresa varchar(15); "
                              "ClassificacaoFiscal varchar(10); ReducaoBase double(16,4); Detalhada blob; "
                              "numero_item varchar(4); totalizador varchar(7); indicador_cancelado varchar(1); "
                              "qtd_cancelado double(10,2); valor_cancelado double(10,2); canc_acres_item double(10,2); "
                              "indic_arrend_truc varchar(1); indic_producao varchar(1); mesaorigem varchar(4); Relacao double(16,4)"),
                 .progress = false});

    // Workstation copies of shared lookups, and the tax codes.
    catalog.add({.registryName = QStringLiteral("loc\\formapag"),
                 .table = QStringLiteral("formapag"),
                 .selector = QStringLiteral("Local"),
                 .columns = QStringLiteral(
                              "Recno int; Descricao varchar(30); Administracao double(6,2); desconto double(6,2); "
                              "acrescimo double(6,2); Tarifa double(8,2); Dias int; ClienteConta varchar(20); "
                              "CodigoFormaPagamento varchar(20); TefRedeCartao varchar(20); MaxDias int; "
                              "PercentualPreco double(8,2); valorcontemplado double(16,2); qtdediv int; p1 .. p6 int; "
                              "Avista varchar(1); Promocao varchar(1); Revenda varchar(1); PromocaoRevenda varchar(1); "
                              "ExibirInternet varchar(1)"),
                 .indexes = {{QStringLiteral("Descricao"), QStringLiteral("Primary")}},
                 .after = addLocalPaymentForms});
    // Same columns and same seeding step as loc\tributo below; a column added to one belongs in
    // the other, since addTaxCodes names its columns once for both.
    catalog.add({.registryName = QStringLiteral("tributo"),
                 .table = QStringLiteral("tributo"),
                 .selector = QStringLiteral("Rede"),
                 .columns = QStringLiteral(
                              "Recno int; Codigo varchar(4); Descricao varchar(70); Reducao double(10,4); "
                              "CodigoFiscal varchar(5); ICMS double(10,4)"),
                 // A line's read joins its product's tax code.
                 .indexes = {{QStringLiteral("Codigo"), QStringLiteral("Codigo")}},
                 .after = addTaxCodes});
    // The table has the same name as the network's, and only the registry name and the selector
    // tell the two apart; without the "loc\" prefix both entries would have the same registry
    // name.
    catalog.add({.registryName = QStringLiteral("loc\\tributo"),
                 .table = QStringLiteral("tributo"),
                 .selector = QStringLiteral("Local"),
                 .columns = QStringLiteral(
                              "Recno int; Codigo varchar(4); Descricao varchar(70); Reducao double(10,4); "
                              "CodigoFiscal varchar(5); ICMS double(10,4)"),
                 .indexes = {{QStringLiteral("Codigo"), QStringLiteral("Codigo")}},
                 .after = addTaxCodes});

    // The video-rental counter's settings row (no row key).
    catalog.add({.registryName = QStringLiteral("configvb"),
                 .table = QStringLiteral("configvb"),
                 .selector = QStringLiteral("Arq"),
                 .columns = QStringLiteral(
                              "PagamentoMulta double(16,4); PagamentoJuros double(16,4); CaixaVendedor varchar(40); "
                              "CaixaVia int; PagamentoExcessao varchar(20); Obs01 .. Obs03 varchar(48); "
                              "EmpresaLocal varchar(15); PrecoRevenda char(1); PrecoPromocaoRevenda char(1); "
                              "ExibirFornecedor char(1); PagamentoDevolucao char(1)"),
                 .progress = false});

    // Restaurant.
    catalog.add({.registryName = QStringLiteral("mesas"),
                 .table = QStringLiteral("mesas"),
                 .selector = QStringLiteral("Rede"),
                 .columns = QStringLiteral(
                              "Recno int; Mesa varchar(4); Situacao varchar(12); Fumante varchar(1); NumeroVenda varchar(15); "
                              "Garcom varchar(40); GarcomPadrao varchar(40); ComissaoPer double(16,4); "
                              "ComissaoRs double(16,4); Total double(16,4); Imagem blob; Cliente varchar(60); "
                              "CobrarServicos varchar(1); Setor varchar(20); Empresa varchar(15); UltimoPedido datetime; "
                              "Abertura datetime"),
                 // Every device finds (and claims) a table by its number.
                 .indexes = {{QStringLiteral("Mesa"), QStringLiteral("Mesa")}},
                 .after = addRestaurantTables});
    // Starts empty, as no step follows it. The 20 characters of ipterminal hold a dotted IPv4
    // address, which takes at most 15, but not a full IPv6 one.
    catalog.add({.registryName = QStringLiteral("termpreconta"),
                 .table = QStringLiteral("termpreconta"),
                 .selector = QStringLiteral("Rede"),
                 .columns = QStringLiteral(
                              "Recno int; ipterminal varchar(20); Impressora varchar(150); PreContaPapel varchar(60)")});
    // The widths limit the list in addKitchenRemarks: codes of up to three characters and texts of
    // up to 30.
    catalog.add({.registryName = QStringLiteral("obscoz"),
                 .table = QStringLiteral("obscoz"),
                 .selector = QStringLiteral("Rede"),
                 .columns = QStringLiteral(
                              "Recno int; codigo varchar(3); descricao varchar(30)"),
                 .after = addKitchenRemarks});
    // The obs column has the same 30 characters as descricao in obscoz, so a kitchen remark fits
    // whole, but two joined together may not.
    catalog.add({.registryName = QStringLiteral("tmp\\pizza"),
                 .table = QStringLiteral("pizza"),
                 .selector = QStringLiteral("Tmp"),
                 .columns = QStringLiteral(
                              "Recno int; Codigo varchar(11); Descricao varchar(80); CodigoFornecedor varchar(22); Fatias int; "
                              "qtde double(16,4); Valor double(16,4); EmpresaBaixa varchar(15); ValorCheio double(16,4); "
                              "obs varchar(30)"),
                 .progress = false});
    // Rows carry their terminal, so a reader must filter by it as well as by codigo. Slices are
    // whole numbers here, as in pizza.
    catalog.add({.registryName = QStringLiteral("tmp\\pizzaterm"),
                 .table = QStringLiteral("pizzaterm"),
                 .selector = QStringLiteral("Tmp"),
                 .columns = QStringLiteral(
                              "Recno int; terminal varchar(20); codigo varchar(11); totalFatias int; Fatias int"),
                 .progress = false});

    // Devices.
    catalog.add({.registryName = QStringLiteral("pocketof"),
                 .table = QStringLiteral("pocketof"),
                 .selector = QStringLiteral("Rede"),
                 .columns = QStringLiteral(
                              "Recno int; Pocket varchar(30); modulo varchar(30)")});
    // Terminal takes two characters, while pizzaterm allows 20 for its terminal, so a value from
    // there may not fit here.
    catalog.add({.registryName = QStringLiteral("terminalof"),
                 .table = QStringLiteral("terminalof"),
                 .selector = QStringLiteral("Rede"),
                 .columns = QStringLiteral(
                              "Recno int; Terminal varchar(2)")});

    // Scratch tables of the counter.
    catalog.add({.registryName = QStringLiteral("tmp\\vidro"),
                 .table = QStringLiteral("vidro"),
                 .selector = QStringLiteral("Tmp"),
                 .columns = QStringLiteral(
                              "Recno int; Qtde double(16,4); Codigo varchar(11); Descricao varchar(80); Altura double(16,4); "
                              "Largura double(16,4); Cortar double(16,4); Cobrar double(16,4); Unitario double(16,4); "
                              "Base double(16,4); Total double(16,4)"),
                 .progress = false});
    // Here qtde is an int, while vidro and pizza keep four decimals, so a quantity such as 2.5
    // cannot be held. Unlike those two, this entry does not switch the progress display off.
    catalog.add({.registryName = QStringLiteral("tmp\\serialtmp"),
                 .table = QStringLiteral("serialtmp"),
                 .selector = QStringLiteral("Tmp"),
                 .columns = QStringLiteral(
                              "Recno int; Codigo varchar(11); Descricao varchar(80); CodigoFornecedor varchar(22); "
                              "Unidade varchar(3); lancado varchar(1); qtde int; Empresa varchar(15); Numero varchar(15); "
                              "registro int")});
}

} // namespace data
