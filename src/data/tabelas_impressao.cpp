// Table definitions: invoice and bill printing.
#include "data/tabledef.h"
#include "platform/db/query.h"
#include <QRegularExpression>

namespace data {

namespace {

// The layout tables are written in elements: "Cli LTW" stands for the int
// columns CliLeft, CliTop and CliWidth; LT, LW and L leave out the width,
// the top, or both. Other items pass unchanged.
QString layoutColumns(const QString& text)
{
    // Group 1 is the element's name and group 2 its code. The anchors make the whole item fit, so
    // "Cli LTW" matches while "PapelLargura int" and "PapelAlt double(10,4)" do not. The codes are
    // case-sensitive, and a new code has to be added here before a table can use it.
    static const QRegularExpression element(QStringLiteral(R"(^(\w+)\s+(LTW|LT|LW|L)$)"));
    QStringList out;
    // Columns are split on semicolons, so the comma inside double(10,4) does no harm. Empty parts
    // are dropped, which lets a definition end in a semicolon without producing a nameless column.
    for (QString item : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        item = item.trimmed();
        const auto m = element.match(item);
        if (!m.hasMatch()) {
            out << item;
            continue;
        }
        // Each letter of the code yields one column, in the order of the letters: "Cod LW" becomes
        // "CodLeft int; CodWidth int".
        for (const QChar c : m.captured(2)) {
            // Width is the fallback for whatever is neither L nor T. That holds because the
            // pattern lets no letter but W through besides those two; a further letter would need
            // its own branch.
            const QString ending = c == QLatin1Char('L') ? QStringLiteral("Left")
                : c == QLatin1Char('T')                  ? QStringLiteral("Top")
                                                         : QStringLiteral("Width");
            // The endings must stay the same as those LayoutRow appends, since the factory rows
            // address these columns by the names built here.
            out << m.captured(1) + ending + QStringLiteral(" int");
        }
    }
    return out.join(QStringLiteral("; "));
}

// "Obs1Cab varchar(150); Obs2Cab varchar(150); ..." for a numbered run whose
// number stands inside the name.
QString numbered(const QString& prefix, const QString& suffix, int from, int to, const QString& type)
{
    // Both ends of the range are included, and a range with from greater than to gives an empty
    // string. The result has no separator at its end, so a caller joining two runs must put "; "
    // between them.
    QStringList out;
    for (int n = from; n <= to; ++n)
        out << prefix + QString::number(n) + suffix + QLatin1Char(' ') + type;
    return out.join(QStringLiteral("; "));
}

// One factory row of a layout table: field names and their values.
class LayoutRow {
public:
    // Appends to both lists and returns the row itself, so calls can be chained. A field set twice
    // would be listed twice, which MySQL rejects in an insert, so each field may be set once per
    // row.
    LayoutRow& set(const QString& field, const QString& value)
    {
        // The name is quoted here for MySQL, so callers pass it bare. The value on the next line
        // is kept as given, without any quoting at this point.
        fields_ << QLatin1Char('`') + field + QLatin1Char('`');
        values_ << value;
        return *this;
    }
    // Numbers are turned into text and go through the overload above, so both kinds of value end
    // up in the same list.
    LayoutRow& set(const QString& field, int value) { return set(field, QString::number(value)); }
    // For elements declared LTW. ltw("Cli", 129, 258, 490) sets CliLeft to 129, CliTop to 258 and
    // CliWidth to 490. The four helpers mirror the codes of layoutColumns: using one with more
    // parts than the declaration has would name a column the table lacks.
    LayoutRow& ltw(const QString& e, int left, int top, int width)
    {
        return set(e + QStringLiteral("Left"), left).set(e + QStringLiteral("Top"), top).set(e + QStringLiteral("Width"), width);
    }
    // For elements declared LT, such as the second to sixth lines of a run whose first line alone
    // carries a width.
    LayoutRow& lt(const QString& e, int left, int top)
    {
        return set(e + QStringLiteral("Left"), left).set(e + QStringLiteral("Top"), top);
    }
    // For the columns of a list, declared LW: they have a left edge and a width but no top of
    // their own.
    LayoutRow& lw(const QString& e, int left, int width)
    {
        return set(e + QStringLiteral("Left"), left).set(e + QStringLiteral("Width"), width);
    }
    LayoutRow& l(const QString& e, int left) { return set(e + QStringLiteral("Left"), left); }

    // Writes the row when the table holds none.
    void insertIfEmpty(BuildContext& ctx) const
    {
        // The check keeps the layout already stored in the table: once a row exists, building the
        // tables again leaves it alone. Changing a factory value therefore has no effect on a
        // table that already has its row. Fields that were not set are left out of the insert and
        // get the column's default.
        if (ctx.isEmpty())
            ctx.insertRows(fields_.join(QLatin1Char(',')), {values_});
    }

private:
    // The two lists run in step: the value at a position belongs to the field at the same
    // position. Both grow together in set(), which is the one place that adds to them.
    QStringList fields_;
    QStringList values_;
};

// ------------------------------------------------------------------ factory layouts

void configdpFactoryRow(BuildContext& ctx)
{
    // The temporary row lives until the end of the whole statement, so the chain can finish with
    // insertIfEmpty. The order of the calls need not follow the table, since the insert names its
    // fields. Atualizado is not set and stays at its default.
    LayoutRow()
        .set(QStringLiteral("PapelAlt"), 153)
        .set(QStringLiteral("PapelLargura"), 213)
        .ltw(QStringLiteral("FTV"), 361, 171, 110)
        .ltw(QStringLiteral("FTN"), 707, 45, 63)
        .ltw(QStringLiteral("DPV"), 194, 171, 80)
        .ltw(QStringLiteral("DPN"), 35, 171, 100)
        .ltw(QStringLiteral("FTD"), 665, 171, 80)
        .ltw(QStringLiteral("Cli"), 129, 258, 490)
        .ltw(QStringLiteral("CPF"), 84, 308, 150)
        .ltw(QStringLiteral("Emt"), 496, 103, 56)
        .ltw(QStringLiteral("End"), 84, 274, 250)
        .ltw(QStringLiteral("Bai"), 348, 274, 164)
        .ltw(QStringLiteral("CEP"), 463, 291, 75)
        .ltw(QStringLiteral("Mun"), 84, 291, 194)
        .ltw(QStringLiteral("UF"), 637, 291, 20)
        .ltw(QStringLiteral("Ins"), 531, 308, 169)
        .ltw(QStringLiteral("Ext"), 140, 373, 560)
        .ltw(QStringLiteral("Fone"), 624, 274, 125)
        .insertIfEmpty(ctx);
}

// Service invoice with bill on an A4 form: the header with its six
// observation lines, the service lines, and in the footer band the totals
// and the bill (its places measured from the top of the footer). The
// withheld income tax's label has no factory place; the number of bills and
// the interest rate stay empty.
void confignsfFactoryRow(BuildContext& ctx)
{
    // Nothing reaches the table until insertIfEmpty at the end of the last chain, so every value
    // has to be set before it.
    LayoutRow row;
    row.set(QStringLiteral("CabecalhoTam"), 279)
        .set(QStringLiteral("RodapeTam"), 706)
        .set(QStringLiteral("PapelAlt"), 1122)
        .set(QStringLiteral("PapelLargura"), 793)
        .set(QStringLiteral("Obs1"), QStringLiteral("N/Fatura Serviço:"))
        .set(QStringLiteral("Obs2"), QStringLiteral("A Favor de:"))
        .set(QStringLiteral("Obs3"), QStringLiteral("Procedência:"))
        .set(QStringLiteral("Obs4"), QStringLiteral("Destino:"))
        .set(QStringLiteral("Obs5"), QStringLiteral("Dados Bancários:"))
        .set(QStringLiteral("Obs6"), QStringLiteral("Banco:"))
        .set(QStringLiteral("NomeServico"), QStringLiteral("Transporte"));
    // ObsNCab is the place of the label whose text is set above as ObsN. In this table all six
    // have a width, unlike in confignf, where the second to sixth have left and top alone.
    row.ltw(QStringLiteral("Obs1Cab"), 12, 79, 578)
        .ltw(QStringLiteral("Obs2Cab"), 12, 107, 69)
        .ltw(QStringLiteral("Obs3Cab"), 13, 134, 89)
        .ltw(QStringLiteral("Obs4Cab"), 12, 183, 503)
        .ltw(QStringLiteral("Obs5Cab"), 12, 213, 94)
        .ltw(QStringLiteral("Obs6Cab"), 12, 242, 502)
        .ltw(QStringLiteral("Num"), 707, 45, 63)
        .ltw(QStringLiteral("CFO"), 449, 14, 135)
        .ltw(QStringLiteral("Nom"), 448, 36, 100)
        .ltw(QStringLiteral("Cli"), 88, 108, 490)
        .ltw(QStringLiteral("CPF"), 615, 185, 150)
        .ltw(QStringLiteral("Emt"), 448, 58, 56)
        .ltw(QStringLiteral("Ven"), 560, 45, 100)
        .ltw(QStringLiteral("End"), 12, 159, 250)
        .ltw(QStringLiteral("Bai"), 271, 160, 164)
        .ltw(QStringLiteral("CEP"), 440, 160, 75)
        .ltw(QStringLiteral("Mun"), 107, 134, 194)
        .ltw(QStringLiteral("UF"), 368, 135, 20)
        .lw(QStringLiteral("Cod"), 10, 35)
        .lw(QStringLiteral("CUN"), 67, 30)
        .lw(QStringLiteral("CQT"), 122, 45)
        .lw(QStringLiteral("CDE"), 187, 345)
        .lw(QStringLiteral("CUT"), 560, 81)
        .lw(QStringLiteral("CVT"), 666, 80)
        .ltw(QStringLiteral("Iss"), 400, 30, 70)
        .ltw(QStringLiteral("Ali"), 280, 24, 100)
        .ltw(QStringLiteral("Jur"), 223, 69, 211)
        .ltw(QStringLiteral("Irrf"), 685, 40, 70)
        .ltw(QStringLiteral("VLS"), 171, 24, 70)
        .ltw(QStringLiteral("Desc"), 550, 71, 70)
        .ltw(QStringLiteral("VLT"), 665, 26, 70)
        .ltw(QStringLiteral("FTN"), 220, 103, 63)
        .ltw(QStringLiteral("DPV"), 314, 104, 80)
        .ltw(QStringLiteral("DPN"), 426, 103, 100)
        .ltw(QStringLiteral("FTD"), 564, 104, 80)
        .ltw(QStringLiteral("CliFat"), 219, 153, 421)
        .ltw(QStringLiteral("CPFFat"), 259, 259, 150)
        .ltw(QStringLiteral("EndFat"), 219, 180, 250)
        .ltw(QStringLiteral("BaiFat"), 475, 181, 164)
        .ltw(QStringLiteral("CEPFat"), 219, 232, 75)
        .ltw(QStringLiteral("MunFat"), 219, 207, 194)
        .ltw(QStringLiteral("UFFat"), 703, 207, 20)
        .ltw(QStringLiteral("InsFat"), 473, 258, 169)
        .ltw(QStringLiteral("ExtFat"), 273, 307, 459)
        .ltw(QStringLiteral("NumRod"), 640, 577, 100)
        .insertIfEmpty(ctx);
}

// Goods invoice on an A4 form. Header positions are on the page; the item
// columns give left edges and widths; the totals, carrier, observation and
// footer fields are placed in the footer band and the service lines in the
// service band.
void confignfFactoryRow(BuildContext& ctx)
{
    // A named row, because some of its fields are set in loops between the chains.
    LayoutRow row;
    row.set(QStringLiteral("FonteLetra"), QStringLiteral("Arial"))
        .set(QStringLiteral("CabecalhoTam"), 455)
        .set(QStringLiteral("RodapeTam"), 448)
        .set(QStringLiteral("PapelAlt"), 1122)
        .set(QStringLiteral("PapelLargura"), 793)
        .set(QStringLiteral("FonteSize"), 8)
        .set(QStringLiteral("ServicoTam"), 96)
        .ltw(QStringLiteral("Obs1Cab"), 5, 5, 200);
    for (int n = 2; n <= 6; ++n)
        row.lt(QStringLiteral("Obs%1Cab").arg(n), 5, 5 + 15 * (n - 1));
    row.ltw(QStringLiteral("Ent"), 554, 57, 15)
        .ltw(QStringLiteral("Sai"), 452, 57, 15)
        .ltw(QStringLiteral("Num"), 663, 38, 75)
        .ltw(QStringLiteral("Nat"), 11, 200, 210)
        .ltw(QStringLiteral("CFO"), 245, 200, 33)
        .ltw(QStringLiteral("Cli"), 11, 245, 490)
        .ltw(QStringLiteral("CPF"), 527, 245, 150)
        .ltw(QStringLiteral("Emt"), 716, 245, 56)
        .ltw(QStringLiteral("DtSE"), 703, 275, 75)
        .ltw(QStringLiteral("HrSE"), 703, 300, 75)
        .ltw(QStringLiteral("End"), 11, 275, 370)
        .ltw(QStringLiteral("Bai"), 414, 275, 164)
        .ltw(QStringLiteral("CEP"), 603, 275, 75)
        .ltw(QStringLiteral("Mun"), 11, 309, 131)
        .ltw(QStringLiteral("Fax"), 169, 309, 226)
        .ltw(QStringLiteral("UF"), 452, 309, 20)
        .ltw(QStringLiteral("Ins"), 505, 309, 169)
        .ltw(QStringLiteral("FT1"), 37, 358, 110)
        .ltw(QStringLiteral("VF1"), 170, 358, 55)
        .ltw(QStringLiteral("PF1"), 301, 358, 80);
    // Instalments in two columns of three rows, 18 apart.
    for (int n = 2; n <= 6; ++n) {
        // Even numbers stand on the right, odd ones on the left. Instalment 1, set above together
        // with the widths, holds the left place of the first row, which is why this loop starts
        // with the right one.
        const bool right = n % 2 == 0;
        // The integer division puts two instalments on a row: n = 2 gives 358, n = 3 and 4 give
        // 376, n = 5 and 6 give 394.
        const int top = 358 + 18 * ((n - 1) / 2);
        // The left-hand positions 37, 170 and 301 repeat those of FT1, VF1 and PF1 and must move
        // with them to keep the column straight.
        row.lt(QStringLiteral("FT%1").arg(n), right ? 414 : 37, top)
            .lt(QStringLiteral("VF%1").arg(n), right ? 527 : 170, top)
            .lt(QStringLiteral("PF%1").arg(n), right ? 678 : 301, top);
    }
    // Passed as text for a varchar(1) column, which leaves room for a single digit; the 6 agrees
    // with the six instalment places set above. Further down, BicLeft, BIcTop and BIcWidth are set
    // one by one because their prefixes differ in case, so that one ltw call would not give these
    // spellings.
    row.set(QStringLiteral("QtdeFaturas"), QStringLiteral("6"))
        .lw(QStringLiteral("CCD"), 18, 56)
        .lw(QStringLiteral("CDE"), 94, 263)
        .lw(QStringLiteral("CST"), 369, 18)
        .lw(QStringLiteral("CUN"), 404, 30)
        .lw(QStringLiteral("CQT"), 440, 45)
        .lw(QStringLiteral("CUT"), 493, 53)
        .lw(QStringLiteral("CVT"), 554, 59)
        .lw(QStringLiteral("CF"), 618, 36)
        .lw(QStringLiteral("CIC"), 666, 37)
        .lw(QStringLiteral("IPIP"), 708, 37)
        .lw(QStringLiteral("IPIV"), 750, 37)
        .set(QStringLiteral("BicLeft"), 56)
        .set(QStringLiteral("BIcTop"), 37)
        .set(QStringLiteral("BIcWidth"), 70)
        .ltw(QStringLiteral("Icm"), 245, 37, 70)
        .ltw(QStringLiteral("BIS"), 377, 37, 70)
        .ltw(QStringLiteral("VIS"), 546, 37, 70)
        .ltw(QStringLiteral("VLP"), 678, 37, 70)
        .ltw(QStringLiteral("VLF"), 56, 60, 70)
        .ltw(QStringLiteral("VLS"), 245, 60, 70)
        .ltw(QStringLiteral("OUT"), 377, 60, 70)
        .ltw(QStringLiteral("IPI"), 546, 60, 70)
        .ltw(QStringLiteral("VLT"), 678, 60, 70)
        .ltw(QStringLiteral("TNM"), 18, 124, 339)
        .ltw(QStringLiteral("TEM"), 452, 124, 15)
        .ltw(QStringLiteral("TPL"), 490, 124, 68)
        .ltw(QStringLiteral("TUA"), 584, 124, 15)
        .ltw(QStringLiteral("TCG"), 618, 124, 150)
        .ltw(QStringLiteral("TEN"), 18, 158, 339)
        .ltw(QStringLiteral("TMN"), 414, 158, 158)
        .ltw(QStringLiteral("TUB"), 584, 158, 15)
        .ltw(QStringLiteral("TIN"), 618, 158, 150)
        .ltw(QStringLiteral("TQT"), 18, 196, 94)
        .ltw(QStringLiteral("TES"), 150, 196, 94)
        .ltw(QStringLiteral("TMA"), 282, 196, 94)
        .ltw(QStringLiteral("TNU"), 403, 196, 94)
        .ltw(QStringLiteral("TPB"), 540, 196, 94)
        .ltw(QStringLiteral("TPS"), 675, 196, 94)
        .ltw(QStringLiteral("NNB"), 697, 407, 75)
        .ltw(QStringLiteral("Ob1"), 18, 245, 320);
    // Tops of Ob2 to Ob6. The first step, from 245 to 263, is 18 and the later ones are 19, so a
    // single formula like the one for the header lines would not give them.
    static const int observationTops[] = {263, 282, 301, 320, 339};
    // The index is n - 2, so the array needs one entry for each n of the loop: n = 2 reads 263 and
    // n = 6 reads 339.
    for (int n = 2; n <= 6; ++n)
        row.lt(QStringLiteral("Ob%1").arg(n), 18, observationTops[n - 2]);
    row.lt(QStringLiteral("RodEmi"), 544, 344)
        .set(QStringLiteral("ImprimeServico"), QStringLiteral("F"))
        .set(QStringLiteral("ImprimeDocumentoNFiscal"), QStringLiteral("T"))
        .set(QStringLiteral("ImprimeObservacaoSuperior"), QStringLiteral("T"))
        .ltw(QStringLiteral("CodSer1"), 16, 10, 63)
        .lw(QStringLiteral("DescSer1"), 92, 261)
        .lw(QStringLiteral("ValSer1"), 374, 95)
        .lw(QStringLiteral("TotSer1"), 512, 74)
        .l(QStringLiteral("QtdSer1"), 588)
        .l(QStringLiteral("UndSer1"), 634)
        .set(QStringLiteral("CodSer2Top"), 30)
        .set(QStringLiteral("CodSer3Top"), 50)
        .set(QStringLiteral("CodSer4Top"), 70)
        .ltw(QStringLiteral("BaseIss"), 672, 18, 74)
        .lt(QStringLiteral("AliqIss"), 672, 0)
        .ltw(QStringLiteral("Iss"), 672, 46, 74)
        .ltw(QStringLiteral("TotalServico"), 672, 70, 74)
        .insertIfEmpty(ctx);
}

// The transport and address block shared by the invoice header tables.
const QString kCarrierBlock = QStringLiteral(
    "TransNome varchar(50); Frete varchar(1); Placa varchar(15); UF1 varchar(2); TransCGC varchar(20); "
    "TransEnd varchar(50); TransMun varchar(30); TransInsc varchar(20); UF2 varchar(2); TransQtde varchar(10); "
    "TransEspecie varchar(20); TransMarca varchar(20); TransNumero varchar(20); TransPesoBruto varchar(20); "
    "TransPesoLiquido varchar(20)");

} // namespace

void registerPrintingTables(TableCatalog& catalog)
{
    // Twelve columns, Obs1 to Obs6 and then Obs1Cab to Obs6Cab, shared by dadosnf and impnf. Here
    // ObsNCab is a text column of its own; in the layout tables the same name is the prefix of
    // position columns.
    const QString obsLines = numbered(QStringLiteral("Obs"), QString(), 1, 6, QStringLiteral("varchar(50)")) + QStringLiteral("; ")
        + numbered(QStringLiteral("Obs"), QStringLiteral("Cab"), 1, 6, QStringLiteral("varchar(150)"));

    // ---------------------------------------------------------- print data (workstation)
    catalog.add({QStringLiteral("loc\\tstnf"), QStringLiteral("tstnf"), QStringLiteral("Local"),
                 QStringLiteral("Numero varchar(15); Codigo varchar(11); Descricao varchar(70); PrecoVenda double(16,4); "
                                "CodigoFornecedor varchar(22); ICMS double(16,4); Qtde double(16,4); Desconto double(16,4); "
                                "Acrescimo double(16,4); Total double(16,4); SitTrib varchar(4); Unidade varchar(3); "
                                "ClassificacaoFiscal varchar(15); IPI double(16,4); VlIPI double(16,4); Detalhada blob; "
                                "Empresa varchar(15)"),
                 {}, {}});

    // The one row the invoice screens edit: written empty into an empty table.
    catalog.add({QStringLiteral("loc\\dadosnf"), QStringLiteral("dadosnf"), QStringLiteral("Local"),
                 QStringLiteral("Natureza varchar(40); NumeroNotaFiscal int; Entrada char(1); Saida char(1); CFOP varchar(5); "
                                "Emissao date; DataES date; HoraES varchar(5); BaseIcms double(16,4); ValorIcms double(16,4); "
                                "BaseIcmsSubs double(16,4); ValorIcmsSubs double(16,4); ValorProdutos double(16,4); "
                                "ValorFrete double(16,4); ValorSeguro double(16,4); OutrasDespesas double(16,4); "
                                "ValorIPI double(16,4); ValorTotal double(16,4); ValorINSS double(16,4); ValorPIS double(16,4); "
                                "ValorCOFINS double(16,4); ValorCSLL double(16,4); ValorIrrf double(16,4); PerINSS double(16,4); "
                                "PerPIS double(16,4); PerCOFINS double(16,4); PerCSLL double(16,4); PerIrrf double(16,4); ")
                     + kCarrierBlock + QStringLiteral("; ") + obsLines,
                 {},
                 [](BuildContext& ctx) {
                     // Without the check, each further run would add another row. The empty lists
                     // are MySQL's way of inserting a row in which every column takes its default.
                     if (ctx.isEmpty())
                         ctx.exec(QStringLiteral("insert into dadosnf () values ()"));
                 }});

    // The column list grows in three steps, and this first part ends without a separator; the
    // parts added below therefore begin with "; ".
    QString invoice = QStringLiteral(
        "NumeroNota varchar(8); Numero varchar(15); Entrada varchar(3); Saida varchar(3); CFOP varchar(5); "
        "Natureza varchar(40); Cliente varchar(60); CPFCGC varchar(20); Emissao date; DataES date; HoraES varchar(5); "
        "Endereco varchar(50); Bairro varchar(30); CEP varchar(12); Municipio varchar(30); FoneFax varchar(40); "
        "UF varchar(2); InscricaoEstadual varchar(20)");
    // One arg(n) replaces every %1 in the text, so each pass adds a number, a due date and an
    // amount: Fatura1, VencimentoFatura1 and ValorFatura1 for n = 1.
    for (int n = 1; n <= 6; ++n)
        invoice += QStringLiteral("; Fatura%1 varchar(20); VencimentoFatura%1 date; ValorFatura%1 double(16,4)").arg(n);
    invoice += QStringLiteral("; BaseIcms double(16,4); ValorIcms double(16,4); BaseIcmsSubs double(16,4); "
                              "ValorIcmsSubs double(16,4); ValorProdutos double(16,4); ValorFrete double(16,4); "
                              "ValorSeguro double(16,4); OutrasDespesas double(16,4); ValorIPI double(16,4); "
                              "ValorTotal double(16,4); ")
        + kCarrierBlock + QStringLiteral("; ") + obsLines + QStringLiteral("; Empresa varchar(15)");
    catalog.add({QStringLiteral("loc\\impnf"), QStringLiteral("impnf"), QStringLiteral("Local"), invoice, {}, {}});

    catalog.add({QStringLiteral("loc\\impdup"), QStringLiteral("impdup"), QStringLiteral("Local"),
                 QStringLiteral("NumeroNota varchar(8); Cliente varchar(60); CPFCGC varchar(20); Emissao date; "
                                "Endereco varchar(60); Bairro varchar(30); CEP varchar(12); Municipio varchar(30); "
                                "FoneFax varchar(40); UF varchar(2); InscricaoEstadual varchar(20); Extenso varchar(200); "
                                "ValorFatura double(16,4); Fatura varchar(18); ValorDuplicata double(16,4); "
                                "Duplicata varchar(18); VencimentoFatura date"),
                 {}, {}});

    // ---------------------------------------------------------- network
    catalog.add({QStringLiteral("nfimp"), QStringLiteral("nfimp"), QStringLiteral("Rede"), QStringLiteral("Numero varchar(30)"),
                 {{QStringLiteral("Numero"), QStringLiteral("Primary")}}, {}});

    // Carriers, one per name. The table's primary key is its Recno, so the
    // key on the name that is asked for cannot take; a unique index on the
    // name keeps a second carrier of the same name out.
    catalog.add({QStringLiteral("transpor"), QStringLiteral("transpor"), QStringLiteral("Rede"),
                 QStringLiteral("Recno int; Nome varchar(60); Placa varchar(15); Endereco varchar(50); Municipio varchar(30); "
                                "UF varchar(2); InscricaoEstadual varchar(20); CNPJ varchar(20)"),
                 {{QStringLiteral("Nome"), QStringLiteral("Primary")}},
                 [](BuildContext& ctx) {
                     // The table's own definition says whether a unique key
                     // holds the name.
                     db::Query q(&ctx.connection());
                     // MySQL answers with the table's name in field 0 and its create statement in
                     // field 1. If the query fails or the answer lacks that shape, nothing can be
                     // told about the keys, and the table is left as it is.
                     if (!q.open(QStringLiteral("show create table transpor")) || q.isEmpty() || q.fieldCount() < 2)
                         return;
                     bool unique = false;
                     // The statement puts each column and each key on a line of its own, so the
                     // lines can be judged one at a time.
                     for (const QString& line : q.field(1).asString().split(QLatin1Char('\n'))) {
                         const QString l = line.trimmed();
                         // A column's line starts with its quoted name and a plain index with KEY,
                         // so neither counts. The backquotes are part of the search: in "UNIQUE
                         // KEY `NomeUnico` (`Nome`)" the column matches and the index name does
                         // not.
                         if ((l.startsWith(QLatin1String("PRIMARY KEY")) || l.startsWith(QLatin1String("UNIQUE KEY")))
                             && l.contains(QLatin1String("`nome`"), Qt::CaseInsensitive))
                             unique = true;
                     }
                     // Once the index exists, the next run finds its UNIQUE KEY line and does not
                     // add a second one. MySQL refuses the index while two carriers share a name.
                     if (!unique)
                         ctx.exec(QStringLiteral("alter table transpor add unique index `NomeUnico` (`Nome`)"));
                 }});

    // ---------------------------------------------------------- layouts (workstation)
    catalog.add({QStringLiteral("loc\\configdp"), QStringLiteral("configdp"), QStringLiteral("Local"),
                 layoutColumns(QStringLiteral(
                     "PapelAlt double(10,4); PapelLargura int; Atualizado datetime; FTV LTW; FTN LTW; DPV LTW; DPN LTW; "
                     "FTD LTW; Cli LTW; CPF LTW; Emt LTW; End LTW; Bai LTW; CEP LTW; Mun LTW; UF LTW; Fone LTW; Ins LTW; "
                     "Ext LTW")),
                 {}, configdpFactoryRow});

    // Written in the short element form and expanded by layoutColumns when the table is added, so
    // plain columns and elements may be mixed freely.
    QString nsf = QStringLiteral("QtdeFaturas varchar(2); CabecalhoTam int; RodapeTam int; PapelAlt double(10,4); "
                                 "PapelLargura int; Atualizado datetime");
    // Each pass adds a text column and an element: Obs1 varchar(100) passes through unchanged,
    // while Obs1Cab LTW becomes Obs1CabLeft, Obs1CabTop and Obs1CabWidth.
    for (int n = 1; n <= 6; ++n)
        nsf += QStringLiteral("; Obs%1 varchar(100); Obs%1Cab LTW").arg(n);
    // The code given to an element here has to agree with the helper used for it in
    // confignsfFactoryRow: Cod is LW and set with lw, whereas ltw would ask for a CodTop column
    // that does not exist.
    nsf += QStringLiteral(
        "; Num LTW; CFO LTW; NomeServico varchar(50); Nom LTW; Cli LTW; CPF LTW; Emt LTW; Ven LTW; End LTW; Bai LTW; "
        "CEP LTW; Mun LTW; UF LTW; Cod LW; CUN LW; CQT LW; CDE LW; CUT LW; CVT LW; Iss LTW; Ali LTW; Jur LTW; "
        "IrrfNome LTW; Irrf LTW; VLS LTW; Desc LTW; VLT LTW; FTN LTW; DPV LTW; DPN LTW; FTD LTW; CliFat LTW; "
        "CPFFat LTW; EndFat LTW; BaiFat LTW; CEPFat LTW; MunFat LTW; UFFat LTW; InsFat LTW; ExtFat LTW; NumRod LTW; "
        "JurosAtraso double(16,4)");
    catalog.add({QStringLiteral("loc\\confignsf"), QStringLiteral("confignsf"), QStringLiteral("Local"), layoutColumns(nsf), {},
                 confignsfFactoryRow});

    // Of the header observation lines, the first is LTW and the others LT, matching the ltw call
    // and the lt loop in confignfFactoryRow.
    QString nf = QStringLiteral("FonteLetra varchar(20); CabecalhoTam int; RodapeTam int; PapelAlt double(10,4); "
                                "PapelLargura int; FonteSize int; ServicoTam int; Obs1Cab LTW; Obs2Cab LT; Obs3Cab LT; "
                                "Obs4Cab LT; Obs5Cab LT; Obs6Cab LT; Ent LTW; Sai LTW; Num LTW; Nat LTW; CFO LTW; Cli LTW; "
                                "CPF LTW; Emt LTW; DtSE LTW; HrSE LTW; End LTW; Bai LTW; CEP LTW; Mun LTW; Fax LTW; UF LTW; "
                                "Ins LTW; FT1 LTW; VF1 LTW; PF1 LTW");
    // The second to sixth instalments get left and top alone; the widths exist for FT1, VF1 and
    // PF1.
    for (int n = 2; n <= 6; ++n)
        nf += QStringLiteral("; FT%1 LT; VF%1 LT; PF%1 LT").arg(n);
    // BicLeft, BIcTop, BIcWidth and the CodSerNTop columns are written out with their type, so
    // layoutColumns passes them on as they stand. Adding or removing an element here calls for the
    // same change in confignfFactoryRow, whose insert names the columns.
    nf += QStringLiteral(
        "; Atualizado datetime; QtdeFaturas varchar(1); CCD LW; CDE LW; CST LW; CUN LW; CQT LW; CUT LW; CF LW; CVT LW; "
        "CIC LW; IPIP LW; IPIV LW; BicLeft int; BIcTop int; BIcWidth int; Icm LTW; BIS LTW; VIS LTW; VLP LTW; VLF LTW; "
        "VLS LTW; OUT LTW; IPI LTW; VLT LTW; TNM LTW; TEN LTW; TMN LTW; TEM LTW; TPL LTW; TUA LTW; TUB LTW; TCG LTW; "
        "TIN LTW; TQT LTW; TES LTW; TMA LTW; TNU LTW; TPB LTW; TPS LTW; NNB LTW; Ob1 LTW; Ob2 LT; Ob3 LT; Ob4 LT; "
        "Ob5 LT; Ob6 LT; RodEmi LT; ImprimeServico char(1); ImprimeDocumentoNFiscal char(1); "
        "ImprimeObservacaoSuperior char(1); CodSer1 LTW; DescSer1 LW; ValSer1 LW; TotSer1 LW; QtdSer1 L; UndSer1 L; "
        "CodSer2Top int; CodSer3Top int; CodSer4Top int; BaseIss LTW; AliqIss LT; Iss LTW; TotalServico LTW");
    catalog.add({QStringLiteral("loc\\confignf"), QStringLiteral("confignf"), QStringLiteral("Local"), layoutColumns(nf), {},
                 confignfFactoryRow});
}

} // namespace data
