// Table definitions: registers and small lookup tables.
#include "data/tabledef.h"

namespace data {

namespace {

// A dentist's register data, then the start, end and two counts of each
// shift (morning, afternoon, night) of each weekday.
QString dentistColumns()
{
    // This fixed part holds 25 columns and ends without a separator, because each shift block
    // added below brings its own leading "; ". A column added at the end here must keep that form,
    // or two definitions would run together.
    QString columns = QStringLiteral(
        "Recno int; Empresa varchar(15); Nome varchar(50); CRO varchar(13); Especialidade varchar(22); "
        "Identidade varchar(20); Cpf varchar(20); ResidencialEndereco varchar(60); "
        "ResidencialBairro varchar(40); ResidencialCidade varchar(40); ResidencialUf varchar(2); "
        "ResidencialCep varchar(10); ResidencialTelefone varchar(40); ResidencialFax varchar(40); "
        "ComercialEndereco varchar(60); ComercialBairro varchar(40); ComercialCidade varchar(40); "
        "ComercialUf varchar(2); ComercialCep varchar(10); ComercialTelefone varchar(40); "
        "ComercialFax varchar(40); email varchar(60); Nascimento date; Demissao date; "
        "Comissao double(16,4)");
    // Seven days by three shifts give 21 prefixes, and each adds four columns, so 84 shift columns
    // follow the 25 fixed ones, 109 in all. The abbreviations become part of the column names, so
    // changing one renames twelve columns for a day, or 28 for a shift.
    for (const char* day : {"Seg", "Ter", "Qua", "Qui", "Sex", "Sab", "Dom"})
        for (const char* shift : {"Man", "Tar", "Noi"}) {
            const QString prefix = QLatin1String(day) + QLatin1String(shift);
            // QString::arg replaces each occurrence of %1, so one argument fills all four names.
            // For Seg and Man the text becomes "; SegManIni time; SegManFim time; SegManInt int;
            // SegManCad int".
            columns += QStringLiteral("; %1Ini time; %1Fim time; %1Int int; %1Cad int").arg(prefix);
        }
    return columns;
}

// Fills the unit lookup with its starting rows. It is handed to the catalog as the after hook of
// unidade and gets its table through the context, so no table name appears here.
void addUnits(BuildContext& ctx)
{
    // Without this guard a further run would add the seven units again beside those already
    // stored, including any that users have entered.
    if (!ctx.isEmpty())
        return;
    QList<QStringList> rows;
    // Each row follows the order of the column list below: descricao, Relacao, Unidade. The first
    // row is L, 0 and a single space. Codes can have at most three characters, since descricao is
    // varchar(3); TON and UND already fill it. UND and UN are separate rows.
    for (const char* unit : {"L", "G", "KG", "CX", "TON", "UND", "UN"})
        rows << QStringList{QLatin1String(unit), QStringLiteral("0"), QStringLiteral(" ")};
    ctx.insertRows(QStringLiteral("descricao,Relacao,Unidade"), rows);
}

// One sample dentist, so that the dental screens open on a usable register.
// Written on the workstation side, where the emptiness was asked.
void addSampleDentist(BuildContext& ctx)
{
    ctx.insertRowsIfEmpty(QStringLiteral("nome"), {{QStringLiteral("DENTISTA")}});
}

} // namespace

// Describes each table as a TableDef and adds it to the catalog. Designated initializers must keep
// the order in which TableDef declares its members, and a member left out, such as indexes or
// after, keeps its default. Columns are written as "name type" entries parted by "; ". Adjacent
// string pieces are joined by the compiler, so a piece that is continued must end with that
// separator.
void registerRegisterTables(TableCatalog& catalog)
{
    // Product lookups.
    catalog.add({.registryName = QStringLiteral("unidade"),
                 .table = QStringLiteral("unidade"),
                 .selector = QStringLiteral("Rede"),
                 .columns = QStringLiteral(
                              "Recno int; descricao varchar(3); Relacao double(10,4); Unidade varchar(3)"),
                 .after = addUnits});
    catalog.add({.registryName = QStringLiteral("grupo"),
                 .table = QStringLiteral("grupo"),
                 .selector = QStringLiteral("Rede"),
                 .columns = QStringLiteral(
                              "Recno int; descricao varchar(30); JPEG longblob; MargemLucro double(16,4); imfast integer"),
                 .indexes = {{QStringLiteral("Descricao"), QStringLiteral("Descricao")}}});
    catalog.add({.registryName = QStringLiteral("subgrupo"),
                 .table = QStringLiteral("subgrupo"),
                 .selector = QStringLiteral("Rede"),
                 .columns = QStringLiteral(
                              "Recno int; descricao varchar(30); JPEG longblob"),
                 .indexes = {{QStringLiteral("Descricao"), QStringLiteral("Descricao")}}});
    // Pairs a group with a subgroup by text, not by Recno. Both columns are varchar(30), the width
    // of descricao in grupo and subgrupo, so widening one of those means widening its counterpart
    // here too.
    catalog.add({.registryName = QStringLiteral("grusub"),
                 .table = QStringLiteral("grusub"),
                 .selector = QStringLiteral("Rede"),
                 .columns = QStringLiteral(
                              "Recno int; grupo varchar(30); subgrupo varchar(30)")});
    // The three free product classifications.
    for (const QString& name : {QStringLiteral("extra1"), QStringLiteral("extra2"), QStringLiteral("extra3")})
        catalog.add({.registryName = name,
                     .table = name,
                     .selector = QStringLiteral("Rede"),
                     .columns = QStringLiteral("Recno int; Descricao varchar(70)"),
                     .indexes = {{QStringLiteral("Descricao"), QStringLiteral("Descricao")}}});

    // Other registers.
    catalog.add({.registryName = QStringLiteral("feriado"),
                 .table = QStringLiteral("feriado"),
                 .selector = QStringLiteral("Rede"),
                 .columns = QStringLiteral(
                              "Recno int; DataFeriado date; Descricao varchar(40)")});
    catalog.add({.registryName = QStringLiteral("veiculos"),
                 .table = QStringLiteral("veiculos"),
                 .selector = QStringLiteral("Tab"),
                 .columns = QStringLiteral(
                              "Recno int; Placa varchar(25); Marca varchar(20); Modelo varchar(20); Ano varchar(20); "
                              "Cor varchar(20); Cliente varchar(60); Chassi varchar(20); Descricao blob; Data date; "
                              "ContratoNumero varchar(20); ContratoVencimento date; Preventiva varchar(1)"),
                 .indexes = {{QStringLiteral("Placa"), QStringLiteral("Primary")}}});
    // The amounts are double(14,4): fourteen digits in all, four of them decimals, so the largest
    // value is 9999999999.9999.
    catalog.add({.registryName = QStringLiteral("bens"),
                 .table = QStringLiteral("bens"),
                 .selector = QStringLiteral("*"),
                 .columns = QStringLiteral(
                              "Recno int; Empresa varchar(15); Numero varchar(15); Bem varchar(50); Fornecedor varchar(60); "
                              "Tombamento varchar(10); Local varchar(50); NotaFiscal varchar(10); Comodato varchar(10); "
                              "Serial varchar(15); Cliente varchar(60); Tipo varchar(20); GrupoBens varchar(20); QtdeBens int; "
                              "DataAquicao date; ValorOriginal double(14,4); ValorDolar double(14,4); "
                              "ValorIndice double(14,4); Garantia date; DataBaixa date; ValorBaixa double(14,4); "
                              "Observacao blob; FotoDocumento longblob; FotoBem longblob; DataSeguro date; "
                              "Seguradora varchar(60); Historico varchar(100)")});
    // Detail rows carry the same Empresa varchar(15) and Numero varchar(15) as bens, and no Recno
    // of the bens row. Keep the widths of both tables equal, so that a number that fits in one
    // also fits in the other.
    catalog.add({.registryName = QStringLiteral("bensdet"),
                 .table = QStringLiteral("bensdet"),
                 .selector = QStringLiteral("*"),
                 .columns = QStringLiteral(
                              "Recno int; Empresa varchar(15); Numero varchar(15); Data date; Tipo varchar(15); "
                              "Descricao varchar(150); Foto longblob")});
    // The column text is built by dentistColumns() during registration, and addSampleDentist is
    // only stored here as the hook. Nome is varchar(50), the same width as the Dentista column of
    // cliente.
    catalog.add({.registryName = QStringLiteral("dentista"),
                 .table = QStringLiteral("dentista"),
                 .selector = QStringLiteral("dentalarq"),
                 .columns = dentistColumns(),
                 .indexes = {{QStringLiteral("nome"), QStringLiteral("Primary")}},
                 .after = addSampleDentist});
    catalog.add({.registryName = QStringLiteral("migratxt"),
                 .table = QStringLiteral("migratxt"),
                 .selector = QStringLiteral("Rede"),
                 .columns = QStringLiteral(
                              "Recno int; Estoque blob; Cliente blob; fornecedor blob")});

    // Workstation tables, without a row key.
    catalog.add({.registryName = QStringLiteral("loc\\empresaftp"),
                 .table = QStringLiteral("empresaftp"),
                 .selector = QStringLiteral("Local"),
                 .columns = QStringLiteral(
                              "Descricao varchar(15)")});
    catalog.add({.registryName = QStringLiteral("loc\\ajuste"),
                 .table = QStringLiteral("ajuste"),
                 .selector = QStringLiteral("Local"),
                 .columns = QStringLiteral(
                              "Codigo varchar(11); Descricao varchar(80); CodigoFornecedor varchar(22); "
                              "SaldoDesejado double(16,4); SaldoAtual double(16,4); SaldoDiferenca double(16,4); "
                              "Unidade varchar(3); Empresa varchar(15); Valor double(16,4)"),
                 .indexes = {{QStringLiteral("Codigo"), QStringLiteral("Primary")}}});
}

} // namespace data
