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
    static const QRegularExpression element(QStringLiteral(R"(^(\w+)\s+(LTW|LT|LW|L)$)"));
    QStringList out;
    for (QString item : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        item = item.trimmed();
        const auto m = element.match(item);
        if (!m.hasMatch()) {
            out << item;
            continue;
        }
        for (const QChar c : m.captured(2)) {
            const QString ending = c == QLatin1Char('L') ? QStringLiteral("Left")
                : c == QLatin1Char('T')                  ? QStringLiteral("Top")
                                                         : QStringLiteral("Width");
            out << m.captured(1) + ending + QStringLiteral(" int");
        }
    }
    return out.join(QStringLiteral("; "));
}

// "Obs1Cab varchar(150); Obs2Cab varchar(150); ..." for a numbered run whose
// number stands inside the name.
QString numbered(const QString& prefix, const QString& suffix, int from, int to, const QString& type)
{
    QStringList out;
    for (int n = from; n <= to; ++n)
        out << prefix + QString::number(n) + suffix + QLatin1Char(' ') + type;
    return out.join(QStringLiteral("; "));
}

// One factory row of a layout table: field names and their values.
class LayoutRow {
public:
    LayoutRow& set(const QString& field, const QString& value)
    {
        fields_ << QLatin1Char('`') + field + QLatin1Char('`');
        values_ << value;
        return *this;
    }
    LayoutRow& set(const QString& field, int value) { return set(field, QString::number(value)); }
    LayoutRow& ltw(const QString& e, int left, int top, int width)
    {
        return set(e + QStringLiteral("Left"), left).set(e + QStringLiteral("Top"), top).set(e + QStringLiteral("Width"), width);
    }
    LayoutRow& lt(const QString& e, int left, int top)
    {
        return set(e + QStringLiteral("Left"), left).set(e + QStringLiteral("Top"), top);
    }
    LayoutRow& lw(const QString& e, int left, int width)
    {
        return set(e + QStringLiteral("Left"), left).set(e + QStringLiteral("Width"), width);
    }
    LayoutRow& l(const QString& e, int left) { return set(e + QStringLiteral("Left"), left); }

    // Writes the row when the table holds none.
    void insertIfEmpty(BuildContext& ctx) const
    {
        if (ctx.isEmpty())
            ctx.insertRows(fields_.join(QLatin1Char(',')), {values_});
    }

private:
    QStringList fields_;
    QStringList values_;
};

// ------------------------------------------------------------------ factory layouts

void configdpFactoryRow(BuildContext& ctx)
{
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
    row.ltw(QStringLiteral("Ent"), 560, 38, 15)
        .ltw(QStringLiteral("Sai"), 500, 38, 15)
        .ltw(QStringLiteral("Num"), 663, 38, 75)
        .ltw(QStringLiteral("Nat"), 11, 205, 250)
        .ltw(QStringLiteral("CFO"), 270, 205, 60)
        .ltw(QStringLiteral("Cli"), 11, 245, 490)
        .ltw(QStringLiteral("CPF"), 520, 245, 150)
        .ltw(QStringLiteral("Emt"), 690, 245, 80)
        .ltw(QStringLiteral("DtSE"), 690, 270, 80)
        .ltw(QStringLiteral("HrSE"), 690, 295, 60)
        .ltw(QStringLiteral("End"), 11, 270, 330)
        .ltw(QStringLiteral("Bai"), 350, 270, 160)
        .ltw(QStringLiteral("CEP"), 520, 270, 80)
        .ltw(QStringLiteral("Mun"), 11, 295, 250)
        .ltw(QStringLiteral("Fax"), 270, 295, 130)
        .ltw(QStringLiteral("UF"), 410, 295, 30)
        .ltw(QStringLiteral("Ins"), 520, 295, 150)
        .ltw(QStringLiteral("FT1"), 37, 358, 110)
        .ltw(QStringLiteral("VF1"), 157, 358, 80)
        .ltw(QStringLiteral("PF1"), 247, 358, 100);
    // Instalments in two columns of three rows, 18 apart.
    for (int n = 2; n <= 6; ++n) {
        const int left = (n % 2 == 0) ? 414 : 37;
        const int top = 358 + 18 * ((n - 1) / 2);
        row.lt(QStringLiteral("FT%1").arg(n), left, top)
            .lt(QStringLiteral("VF%1").arg(n), left + 120, top)
            .lt(QStringLiteral("PF%1").arg(n), left + 210, top);
    }
    row.set(QStringLiteral("QtdeFaturas"), QStringLiteral("6"))
        .lw(QStringLiteral("CCD"), 18, 56)
        .lw(QStringLiteral("CDE"), 94, 263)
        .lw(QStringLiteral("CF"), 362, 60)
        .lw(QStringLiteral("CST"), 426, 30)
        .lw(QStringLiteral("CUN"), 460, 30)
        .lw(QStringLiteral("CQT"), 494, 50)
        .lw(QStringLiteral("CUT"), 548, 60)
        .lw(QStringLiteral("CVT"), 612, 70)
        .lw(QStringLiteral("CIC"), 686, 25)
        .lw(QStringLiteral("IPIP"), 714, 25)
        .lw(QStringLiteral("IPIV"), 742, 45)
        .set(QStringLiteral("BicLeft"), 18)
        .set(QStringLiteral("BIcTop"), 10)
        .set(QStringLiteral("BIcWidth"), 120)
        .ltw(QStringLiteral("Icm"), 170, 10, 110)
        .ltw(QStringLiteral("BIS"), 320, 10, 110)
        .ltw(QStringLiteral("VIS"), 470, 10, 110)
        .ltw(QStringLiteral("VLP"), 640, 10, 130)
        .ltw(QStringLiteral("VLF"), 18, 40, 120)
        .ltw(QStringLiteral("VLS"), 170, 40, 110)
        .ltw(QStringLiteral("OUT"), 320, 40, 110)
        .ltw(QStringLiteral("IPI"), 470, 40, 110)
        .ltw(QStringLiteral("VLT"), 640, 40, 130)
        .ltw(QStringLiteral("TNM"), 18, 90, 330)
        .ltw(QStringLiteral("TEM"), 360, 90, 20)
        .ltw(QStringLiteral("TPL"), 400, 90, 90)
        .ltw(QStringLiteral("TUA"), 500, 90, 30)
        .ltw(QStringLiteral("TCG"), 560, 90, 200)
        .ltw(QStringLiteral("TEN"), 18, 115, 330)
        .ltw(QStringLiteral("TMN"), 360, 115, 200)
        .ltw(QStringLiteral("TUB"), 570, 115, 30)
        .ltw(QStringLiteral("TIN"), 610, 115, 150)
        .ltw(QStringLiteral("TQT"), 18, 140, 80)
        .ltw(QStringLiteral("TES"), 110, 140, 110)
        .ltw(QStringLiteral("TMA"), 230, 140, 110)
        .ltw(QStringLiteral("TNU"), 350, 140, 100)
        .ltw(QStringLiteral("TPB"), 460, 140, 140)
        .ltw(QStringLiteral("TPS"), 610, 140, 150)
        .ltw(QStringLiteral("NNB"), 663, 400, 75)
        .ltw(QStringLiteral("Ob1"), 18, 190, 400);
    for (int n = 2; n <= 6; ++n)
        row.lt(QStringLiteral("Ob%1").arg(n), 18, 190 + 15 * (n - 1));
    row.lt(QStringLiteral("RodEmi"), 18, 400)
        .set(QStringLiteral("ImprimeServico"), QStringLiteral("F"))
        .set(QStringLiteral("ImprimeDocumentoNFiscal"), QStringLiteral("T"))
        .set(QStringLiteral("ImprimeObservacaoSuperior"), QStringLiteral("T"))
        .ltw(QStringLiteral("CodSer1"), 18, 5, 60)
        .lw(QStringLiteral("DescSer1"), 84, 330)
        .lw(QStringLiteral("ValSer1"), 420, 90)
        .lw(QStringLiteral("TotSer1"), 520, 100)
        .l(QStringLiteral("QtdSer1"), 630)
        .l(QStringLiteral("UndSer1"), 690)
        .set(QStringLiteral("CodSer2Top"), 20)
        .set(QStringLiteral("CodSer3Top"), 35)
        .set(QStringLiteral("CodSer4Top"), 50)
        .ltw(QStringLiteral("BaseIss"), 18, 75, 120)
        .lt(QStringLiteral("AliqIss"), 170, 75)
        .ltw(QStringLiteral("Iss"), 260, 75, 100)
        .ltw(QStringLiteral("TotalServico"), 640, 75, 130)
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
                     if (ctx.isEmpty())
                         ctx.exec(QStringLiteral("insert into dadosnf () values ()"));
                 }});

    QString invoice = QStringLiteral(
        "NumeroNota varchar(8); Numero varchar(15); Entrada varchar(3); Saida varchar(3); CFOP varchar(5); "
        "Natureza varchar(40); Cliente varchar(60); CPFCGC varchar(20); Emissao date; DataES date; HoraES varchar(5); "
        "Endereco varchar(50); Bairro varchar(30); CEP varchar(12); Municipio varchar(30); FoneFax varchar(40); "
        "UF varchar(2); InscricaoEstadual varchar(20)");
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
                     if (!q.open(QStringLiteral("show create table transpor")) || q.isEmpty() || q.fieldCount() < 2)
                         return;
                     bool unique = false;
                     for (const QString& line : q.field(1).asString().split(QLatin1Char('\n'))) {
                         const QString l = line.trimmed();
                         if ((l.startsWith(QLatin1String("PRIMARY KEY")) || l.startsWith(QLatin1String("UNIQUE KEY")))
                             && l.contains(QLatin1String("`nome`"), Qt::CaseInsensitive))
                             unique = true;
                     }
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

    QString nsf = QStringLiteral("QtdeFaturas varchar(2); CabecalhoTam int; RodapeTam int; PapelAlt double(10,4); "
                                 "PapelLargura int; Atualizado datetime");
    for (int n = 1; n <= 6; ++n)
        nsf += QStringLiteral("; Obs%1 varchar(100); Obs%1Cab LTW").arg(n);
    nsf += QStringLiteral(
        "; Num LTW; CFO LTW; NomeServico varchar(50); Nom LTW; Cli LTW; CPF LTW; Emt LTW; Ven LTW; End LTW; Bai LTW; "
        "CEP LTW; Mun LTW; UF LTW; Cod LW; CUN LW; CQT LW; CDE LW; CUT LW; CVT LW; Iss LTW; Ali LTW; Jur LTW; "
        "IrrfNome LTW; Irrf LTW; VLS LTW; Desc LTW; VLT LTW; FTN LTW; DPV LTW; DPN LTW; FTD LTW; CliFat LTW; "
        "CPFFat LTW; EndFat LTW; BaiFat LTW; CEPFat LTW; MunFat LTW; UFFat LTW; InsFat LTW; ExtFat LTW; NumRod LTW; "
        "JurosAtraso double(16,4)");
    catalog.add({QStringLiteral("loc\\confignsf"), QStringLiteral("confignsf"), QStringLiteral("Local"), layoutColumns(nsf), {},
                 confignsfFactoryRow});

    QString nf = QStringLiteral("FonteLetra varchar(20); CabecalhoTam int; RodapeTam int; PapelAlt double(10,4); "
                                "PapelLargura int; FonteSize int; ServicoTam int; Obs1Cab LTW; Obs2Cab LT; Obs3Cab LT; "
                                "Obs4Cab LT; Obs5Cab LT; Obs6Cab LT; Ent LTW; Sai LTW; Num LTW; Nat LTW; CFO LTW; Cli LTW; "
                                "CPF LTW; Emt LTW; DtSE LTW; HrSE LTW; End LTW; Bai LTW; CEP LTW; Mun LTW; Fax LTW; UF LTW; "
                                "Ins LTW; FT1 LTW; VF1 LTW; PF1 LTW");
    for (int n = 2; n <= 6; ++n)
        nf += QStringLiteral("; FT%1 LT; VF%1 LT; PF%1 LT").arg(n);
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
