// Table definitions: service-invoice layouts.
//
// configns holds one row per workstation: the page and the place of every
// printed field of the service invoice, in layout pixels (96 to the inch),
// measured from the top-left corner of the field's band. impnfs holds the
// invoice being printed.
#include "data/tabledef.h"

namespace data {

namespace {

// One printed field of the service invoice and its default place. Item
// fields print on every item line and have no Top; a field without a
// default is left empty in the default row.
struct LayoutField {
    // Stem of the column names: the column text and the default row both append Left, Top and
    // Width to it, so changing a prefix renames the columns in both places. Two rows with the same
    // stem would declare the same column twice, which SQL refuses.
    const char* prefix;
    int left;
    int top;
    int width;
    bool item = false;
    // Leaves the field out of the default row only. Its columns are still declared, so a place can
    // be stored for it later.
    bool noDefault = false;
};

// Fills the number slots that a row does not use. The -1 is not stored, because item fields skip
// Top in both loops and a noDefault field is skipped whole when the default row is written. In any
// other slot it would reach the database as a real position.
constexpr int kNone = -1;

// Single source for the configns columns and for their default values, so a field added here gets
// both. The numbers are left, top and width: Num starts at 707 and is 63 wide, so it ends at 770,
// inside the default page width of 793.
const LayoutField kFields[] = {
    // header
    {"Num", 707, 45, 63},
    {"Cli", 125, 247, 490},
    {"CPF", 84, 314, 150},
    {"Emt", 496, 103, 81},
    {"Ven", 560, 45, 100},
    {"End", 83, 268, 250},
    {"Bai", 338, 267, 215},
    {"CEP", 463, 291, 103},
    {"Mun", 84, 291, 217},
    {"Fax", 169, 309, 226},
    {"UF", 637, 291, 20},
    {"Ins", 301, 315, 169},
    {"Inm", 485, 315, 169},
    {"Ext", 81, 373, 671},
    {"FT1", 10, 147, 147},
    {"PF1", 205, 147, 50},
    {"Ret", 458, 197, 130},
    {"Liq", 458, 220, 130},
    {"FPF1", 80, 90, 53},
    {"VF1", 304, 147, 86},
    {"FT2", 411, 147, 149},
    {"PF2", 590, 147, 54},
    {"VF2", 684, 147, 85},
    {"FT3", 10, 169, 148},
    {"PF3", 205, 169, 53},
    {"VF3", 304, 169, 86},
    {"FT4", 411, 169, 148},
    {"PF4", 590, 169, 52},
    {"VF4", 685, 169, 84},
    // item lines
    {"Cod", 10, kNone, 50, true},
    {"CUN", 67, kNone, 30, true},
    {"CQT", 122, kNone, 45, true},
    {"CDE", 187, kNone, 345, true},
    {"CUT", 560, kNone, 81, true},
    {"CVT", 666, kNone, 80, true},
    // footer
    {"Iss", 318, 71, 70},
    {"IrrfNome", kNone, kNone, kNone, false, true},
    {"Irrf", 685, 40, 70},
    {"VLS", 685, 10, 70},
    {"Desc", 550, 71, 70},
    {"VLT", 685, 71, 70},
    {"Num1", 43, 225, 94},
    {"DP1", 23, 144, 149},
    {"VD1", 211, 144, 84},
    {"FPD1", 80, 90, 100},
    {"PD1", 330, 144, 46},
    {"DP2", 390, 144, 148},
    {"VD2", 597, 144, 84},
    {"PD2", 701, 144, 52},
    {"DP3", 23, 174, 149},
    {"VD3", 211, 174, 84},
    {"PD3", 330, 174, 46},
    {"DP4", 390, 174, 148},
    {"VD4", 597, 174, 84},
    {"PD4", 701, 174, 52},
    {"Obs", 40, 286, 510},
    {"Tot", 19, 406, 122},
    {"Issbase", 24, 52, 82},
    {"Irrfal", 152, 52, 82},
    {"issal", 262, 52, 82},
    {"inssvl", 26, 140, 82},
    {"inssal", 26, 120, 82},
    {"Pisvl", 126, 140, 82},
    {"Pisal", 126, 120, 82},
    {"Cofinsvl", 256, 140, 82},
    {"Cofinsal", 256, 120, 82},
    {"Csllvl", 402, 140, 82},
    {"Csllal", 402, 120, 82},
};

// The withheld taxes and their rates, at the end of both tables.
const char* const kTaxValues =
    "BaseIss double(16,4); Irrfaliquota double(16,4); issaliquota double(16,4); inssvalor double(16,4); "
    "inssaliquota double(16,4); Pisvalor double(16,4); Pisaliquota double(16,4); Cofinsvalor double(16,4); "
    "Cofinsaliquota double(16,4); Csllvalor double(16,4); Csllaliquota double(16,4)";

// Builds the column text by appending pieces that each end in a semicolon and a space, so the next
// one can follow directly; the tax columns close the text without one. Num gives NumLeft, NumTop
// and NumWidth, while the item field Cod gives only CodLeft and CodWidth.
QString serviceLayoutColumns()
{
    QString text = QStringLiteral("QtdeFaturas varchar(2); CabecalhoTam int; RodapeTam int; PapelAlt double(10,4); "
                                  "PapelLargura int; Atualizado datetime; ");
    for (const LayoutField& f : kFields) {
        const QString p = QLatin1String(f.prefix);
        text += p + QStringLiteral("Left int; ");
        // Has to agree with the same test in insertDefaultServiceLayout(): a Top named in the
        // insert but not declared here would make the insert fail.
        if (!f.item)
            text += p + QStringLiteral("Top int; ");
        text += p + QStringLiteral("Width int; ");
    }
    return text + QLatin1String(kTaxValues);
}

// The default layout on an A4 sheet.
void insertDefaultServiceLayout(BuildContext& ctx)
{
    // A table that already has a row keeps it, so positions changed on the workstation are not
    // overwritten and no second default row appears.
    if (!ctx.isEmpty())
        return;
    QStringList columns{QStringLiteral("PapelAlt"), QStringLiteral("PapelLargura"), QStringLiteral("CabecalhoTam"),
                        QStringLiteral("RodapeTam"), QStringLiteral("QtdeFaturas")};
    // Same order as the names above. A4 is 210 by 297 mm, which at 96 to the inch is 793.7 by
    // 1122.5, cut to 793 and 1122. Header and footer take 455 + 448 = 903 of the height, which
    // leaves 219 for item lines. The 4 matches the four invoice slots FT1 to FT4.
    QStringList values{QStringLiteral("1122"), QStringLiteral("793"), QStringLiteral("455"), QStringLiteral("448"),
                       QStringLiteral("4")};
    for (const LayoutField& f : kFields) {
        if (f.noDefault)
            continue;
        const QString p = QLatin1String(f.prefix);
        columns << p + QStringLiteral("Left");
        values << QString::number(f.left);
        if (!f.item) {
            columns << p + QStringLiteral("Top");
            values << QString::number(f.top);
        }
        columns << p + QStringLiteral("Width");
        values << QString::number(f.width);
    }
    // Names and values were appended in pairs, so both lists have the same length and match by
    // position; an append to one list alone would shift all later values. Columns not named here,
    // such as Atualizado and the tax columns, are left to the database default.
    ctx.insertRows(columns.join(QLatin1Char(',')), {values});
}

} // namespace

void registerServiceInvoiceLayoutTables(TableCatalog& catalog)
{
    TableDef configns;
    configns.registryName = QStringLiteral("loc\\configns");
    configns.table = QStringLiteral("configns");
    configns.selector = QStringLiteral("Local");
    configns.columns = serviceLayoutColumns();
    configns.after = insertDefaultServiceLayout;
    catalog.add(std::move(configns));

    TableDef impnfs;
    impnfs.registryName = QStringLiteral("loc\\impnfs");
    impnfs.table = QStringLiteral("impnfs");
    impnfs.selector = QStringLiteral("Local");
    // The literal has to end in a separator, because the shared tax columns are appended straight
    // after Observacao. Obs1 .. Obs6 is one entry that stands for a numbered run of columns with a
    // common type.
    impnfs.columns =
        // header
        QStringLiteral("NumeroNota varchar(8); Numero varchar(18); Cliente varchar(60); CPFCGC varchar(20); "
                       "Emissao date; Endereco varchar(50); Vendedor varchar(20); Bairro varchar(30); CEP varchar(12); "
                       "Municipio varchar(30); FoneFax varchar(40); UF varchar(2); InscricaoEstadual varchar(20); "
                       "InscricaoMunicipal varchar(20); Fatura1 varchar(20); VencimentoFatura1 date; "
                       "ValorFatura1 double(16,4); Fatura2 varchar(20); FormaPagamento varchar(20); "
                       "VencimentoFatura2 date; DescontoTotal double(16,4); ValorFatura2 double(16,4); "
                       "Fatura3 varchar(20); VencimentoFatura3 date; ValorFatura3 double(16,4); Fatura4 varchar(20); "
                       "VencimentoFatura4 date; ValorFatura4 double(16,4); "
                       // item
                       "Codigo varchar(11); Descricao varchar(70); PrecoVenda double(16,4); Qtde double(16,4); "
                       "Total double(16,4); Unidade varchar(3); "
                       // footer
                       "Iss double(16,4); AliquotaIss double(16,4); Irrf double(16,4); ValorServicos double(16,4); "
                       "ValorTotal double(16,4); Juros varchar(80); Duplicata1 varchar(20); VencimentoDuplicata1 date; "
                       "FormaPagamento1 varchar(20); ValorDuplicata1 double(16,4); Duplicata2 varchar(20); "
                       "VencimentoDuplicata2 date; ValorDuplicata2 double(16,4); Duplicata3 varchar(20); "
                       "VencimentoDuplicata3 date; ValorDuplicata3 double(16,4); Duplicata4 varchar(20); "
                       "VencimentoDuplicata4 date; ValorDuplicata4 double(16,4); Natureza varchar(10); "
                       "NomeServico varchar(50); Obs1 .. Obs6 varchar(100); "
                       // billing party
                       "CliFat varchar(100); CPFFat varchar(30); EndFat varchar(100); BaiFat varchar(100); "
                       "CEPFat varchar(15); MunFat varchar(40); UFFat varchar(2); InsFat varchar(30); "
                       // totals and taxes
                       "Extenso varchar(200); Retido double(16,4); Liquido double(16,4); TotalCanhoto double(16,4); "
                       "Observacao blob; ")
        + QLatin1String(kTaxValues);
    catalog.add(std::move(impnfs));
}

} // namespace data
