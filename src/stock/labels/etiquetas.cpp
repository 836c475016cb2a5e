#include "stock/labels/etiquetas.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/report/bandedreport.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"
#include <QStringList>
#include <QRandomGenerator>
#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace stock::internal {

namespace {

int toInt(const QString& text) { return int(shell::ParseIntegerText(text)); }

QString labelPrice(double value) { return u"R$"_s + report::BandedReport::formatNumber(value, 2); }

QString text(const db::Query& row, const QString& field)
{
    return row.hasField(field) ? row.fieldByName(field).asString() : QString();
}

// The letter that names slot k (1 to 7) in the company and extra columns.
QString letter(int k) { return QString(QChar(u'A' + k - 1)); }

// A slot of the current row holds no label.
bool emptySlot(const db::Query& row, int k)
{
    return text(row, u"Cod%1"_s.arg(k)).isEmpty() && text(row, u"Descricao%1"_s.arg(k)).isEmpty();
}

report::BandField textField(const QString& name, double left, double top, double width, double height)
{
    report::BandField f;
    f.name = name;
    f.left = left;
    f.top = top;
    f.width = width;
    f.height = height;
    return f;
}

report::BandField barcodeField(const QString& name, const QString& field, double left, double top, double width,
                               double height)
{
    report::BandField f = textField(name, left, top, width, height);
    f.field = field;
    f.barcode = true;
    return f;
}

report::BandField priceField(const QString& name, const QString& field, double left, double top, double width,
                             double height, bool plain = false)
{
    report::BandField f = textField(name, left, top, width, height);
    f.formula = [field, plain](const db::Query& row) {
        const double v = row.numberOf(field);
        return plain ? report::BandedReport::formatNumber(v, 2) : labelPrice(v);
    };
    f.align = report::Align::Right;
    return f;
}

// The sheet's page: A4 with margins of 5 mm, 1 mm at the foot, the top and
// left ones from the settings; the bottom band and the row band in units.
// The margins place the sheet once: the rows take no inner margins of
// their own on top of them, which pushed the last column off the page and
// each row's code into the next row.
std::shared_ptr<report::BandedReport> newSheet(const LabelSettings& s, double rowHeight)
{
    auto sheet = std::make_shared<report::BandedReport>();
    sheet->sheet = true;
    sheet->pageSize = QPageSize(QPageSize::A4);
    sheet->margins = QMarginsF(toInt(s.LeftBarra), toInt(s.TopoBarra), 5, 1);
    sheet->bottomBand = std::max(0, toInt(s.AlturaRodape)) * report::kPixel;
    sheet->detailBand.scale = report::kPixel;
    sheet->detailBand.height = rowHeight;
    return sheet;
}

// The slot number a field's name ends with (0: none).
int slotOf(const QString& name)
{
    int i = int(name.size());
    while (i > 0 && name[i - 1].isDigit())
        --i;
    return i < int(name.size()) ? name.mid(i).toInt() : 0;
}

// The hook before each row: the designed visibility, less the fields of
// the row's empty slots and what `hide` takes away.
void hookRows(report::Band& band, std::function<bool(const report::BandField&, const db::Query&)> hide = {})
{
    std::vector<bool> designed;
    for (const report::BandField& f : band.fields)
        designed.push_back(f.visible);
    band.beforePrint = [designed, hide](report::Band& b, const db::Query* row) {
        for (size_t i = 0; i < b.fields.size(); ++i) {
            report::BandField& f = b.fields[i];
            f.visible = designed[i];
            if (!row || !f.visible || f.name == u"QrLinha"_s)
                continue;
            const int k = slotOf(f.name);
            if (k > 0 && emptySlot(*row, k))
                f.visible = false;
            else if (hide && hide(f, *row))
                f.visible = false;
        }
    };
    // Back to the design once the row printed.
    band.afterPrint = [designed](report::Band& b, const db::Query*) {
        for (size_t i = 0; i < b.fields.size(); ++i)
            b.fields[i].visible = designed[i];
    };
}

void addGap(report::BandedReport& sheet, const LabelSettings& s, const LabelOptions& o)
{
    sheet.betweenRows.scale = report::kPixel;
    sheet.betweenRows.height = toInt(s.DistanciaLinhas);
    report::BandField line = textField(u"QrLinha"_s, 0, 0, (210.0 - toInt(s.LeftBarra) - 5) / report::kPixel, 0);
    line.text = o.linhaEntreEtiquetas ? QString(190, u'-') : u"  "_s;
    sheet.betweenRows.fields.push_back(line);
}

void applyPaperHeight(report::BandedReport& sheet, const LabelSettings& s)
{
    const double height = shell::ParseFloatText(s.AlturaPapelBarra);
    if (height > 0)
        sheet.pageSize = QPageSize(QSizeF(210, height), QPageSize::Millimeter, u"Etiquetas"_s, QPageSize::ExactMatch);
}

std::shared_ptr<report::BandedReport> genericSheet(const LabelSettings& s, const LabelOptions& o)
{
    const int H = toInt(s.AlturaEtiqueta), B = toInt(s.AlturaBarra), W = toInt(s.ComprimentoBarra), G = toInt(s.DistanciaBarras);
    const int n = std::min(7, toInt(s.QtdeColunas));
    auto sheet = newSheet(s, H);
    addGap(*sheet, s, o);
    applyPaperHeight(*sheet, s);
    report::Band& band = sheet->detailBand;
    const bool price = s.ImprimePreco == u"T"_s;
    const bool right = s.ImprimePrecoDireitaBarra == u"T"_s;
    const int codeTop = H - 13 - 3;
    for (int k = 1; k <= 7; ++k) {
        const bool shown = k == 1 || n >= k;
        const int left = 2 + (k - 1) * (W + G);
        report::BandField desc = textField(u"Descricao%1"_s.arg(k), left, 4, W, 17);
        desc.field = u"Descricao%1"_s.arg(k);
        desc.wrap = true;
        desc.fontSize = o.fonte;
        desc.visible = shown && s.ImprimeNomeBarra == u"T"_s;
        report::BandField bars = barcodeField(u"Barra%1"_s.arg(k), (o.codigoDeFabrica ? u"Fab%1"_s : u"Cod%1"_s).arg(k), left,
                                              H - 13 - B - 3, W, B);
        bars.visible = shown;
        report::BandField code = textField(u"Codigo%1"_s.arg(k), left, codeTop, price ? W * 50 / 100 : W, 13);
        code.field = u"Cod%1"_s.arg(k);
        code.fontSize = o.fonte;
        code.visible = shown;
        code.autoSize = right;
        report::BandField cost = priceField(u"Preco%1"_s.arg(k), u"Preco%1"_s.arg(k), code.left + code.width + 5, codeTop, 41, 12);
        if (right) {
            cost.left = left + W;
            cost.top = desc.top + 20;
        }
        cost.fontSize = o.fontePreco;
        cost.visible = shown && price;
        report::BandField fab = textField(u"Fab%1"_s.arg(k), left + 2, codeTop - 13, W, 13);
        fab.field = (o.localNoLugarDoFabricante ? u"Local%1"_s : u"Fab%1"_s).arg(k);
        fab.fontSize = o.fonte;
        fab.visible = shown && o.codigoDeFabrica;
        for (report::BandField* f : {&desc, &bars, &code, &cost, &fab})
            band.fields.push_back(*f);
    }
    // A label without description prints no price.
    hookRows(band, [](const report::BandField& f, const db::Query& row) {
        const int k = slotOf(f.name);
        return f.name.startsWith(u"Preco"_s) && k >= 2 && text(row, u"Descricao%1"_s.arg(k)).isEmpty();
    });
    return sheet;
}

std::shared_ptr<report::BandedReport> pricesSheet(const LabelSettings& s, const LabelOptions& o)
{
    const int H = toInt(s.AlturaEtiqueta), B = toInt(s.AlturaBarra), W = toInt(s.ComprimentoBarra), G = toInt(s.DistanciaBarras);
    const int n = std::min(6, toInt(s.QtdeColunas));
    auto sheet = newSheet(s, H);
    addGap(*sheet, s, o);
    applyPaperHeight(*sheet, s);
    report::Band& band = sheet->detailBand;
    // The strips, stacked: description (23), barcodes, code (14), then the
    // price lines that print, 20 each.
    const int barTop = 23;
    const int codeTop = barTop + B;
    std::array<int, 4> lineTop{};
    int next = codeTop + 14;
    for (int r = 0; r < 4; ++r) {
        lineTop[size_t(r)] = next;
        if (o.parcelas[size_t(r)] > 0)
            next += 20;
    }
    // The row holds its strips: a label taller than the settings' height
    // would print its price lines over the next row's barcodes.
    sheet->detailBand.height = std::max(H, next);
    static const char16_t* suffix[] = {u"", u"a", u"b", u"c"};
    for (int k = 1; k <= 6; ++k) {
        const bool shown = k == 1 || n >= k;
        const int left = 2 + (k - 1) * (W + G);
        report::BandField desc = textField(u"Descricao%1"_s.arg(k), left, 0, W, 23);
        desc.field = u"Descricao%1"_s.arg(k);
        desc.bold = true;
        desc.wrap = true;
        desc.fontSize = o.fonte;
        desc.visible = shown && s.ImprimeNomeBarra == u"T"_s;
        band.fields.push_back(desc);
        report::BandField bars =
            barcodeField(u"Barra%1"_s.arg(k), (o.codigoDeFabrica ? u"Fab%1"_s : u"Cod%1"_s).arg(k), left, barTop, W, B);
        bars.visible = shown;
        band.fields.push_back(bars);
        report::BandField code = textField(u"Codigo%1"_s.arg(k), left, codeTop, W, 14);
        code.field = u"Cod%1"_s.arg(k);
        code.fontSize = o.fonte;
        code.visible = shown;
        band.fields.push_back(code);
        for (int r = 0; r < 4; ++r) {
            const bool line = shown && o.parcelas[size_t(r)] > 0;
            report::BandField caption = textField(u"Legenda%1_%2"_s.arg(r + 1).arg(k), left, lineTop[size_t(r)], W / 2, 20);
            caption.text = o.legendas[size_t(r)];
            caption.fontSize = o.fonte;
            caption.visible = line;
            report::BandField value = priceField(u"Preco%1_%2"_s.arg(r + 1).arg(k),
                                                 u"Preco%1%2"_s.arg(k).arg(QString::fromUtf16(suffix[r])),
                                                 left + W / 2, lineTop[size_t(r)], W / 2, 20);
            value.fontSize = 9;
            value.bold = true;
            value.visible = line;
            band.fields.push_back(caption);
            band.fields.push_back(value);
        }
    }
    // A label without description prints no price in the first line.
    hookRows(band, [](const report::BandField& f, const db::Query& row) {
        const int k = slotOf(f.name);
        return f.name.startsWith(u"Preco1_"_s) && k >= 2 && text(row, u"Descricao%1"_s.arg(k)).isEmpty();
    });
    return sheet;
}

std::shared_ptr<report::BandedReport> threePartSheet(const LabelSettings& s, const LabelOptions& o, bool twoLines)
{
    auto sheet = newSheet(s, 290);
    report::Band& band = sheet->detailBand;
    const int lefts[] = {5, 171, 328, 490};
    const int widths[] = {139, 140, 149, 149};
    const bool prices = twoLines || !o.naoImprimirPreco;
    for (int c = 1; c <= 4; ++c) {
        const bool column = !twoLines || c <= 2;
        const bool top = column && !twoLines;
        const int l = lefts[c - 1], w = widths[c - 1];
        auto add = [&](report::BandField f, bool visible) {
            f.visible = visible;
            band.fields.push_back(f);
        };
        report::BandField company = textField(u"Fantasia%1"_s.arg(c), l, 20, w, 11);
        company.field = u"FantasiaA"_s;
        add(company, top);
        report::BandField extra1 = textField(u"ExtraUm%1"_s.arg(c), l, 38, w, 11);
        extra1.field = u"extra1"_s + letter(c);
        add(extra1, top);
        report::BandField code = textField(u"CodigoTopo%1"_s.arg(c), l, 60, w, 13);
        code.field = u"Cod%1"_s.arg(c);
        add(code, top);
        report::BandField extra2 = textField(u"ExtraDois%1"_s.arg(c), l, 76, w, 11);
        extra2.field = u"extra2"_s + letter(c);
        add(extra2, top);
        for (const auto& [part, descTop, priceTop, barTop, barHeight, codeTop] :
             {std::tuple{u"Meio"_s, 130, 142, 156, 27, 184}, std::tuple{u"Baixo"_s, 212, 225, 239, 18, 259}}) {
            report::BandField desc = textField(u"Descricao"_s + part + QString::number(c), l, descTop, w, 11);
            desc.field = u"Descricao%1"_s.arg(c);
            add(desc, column);
            add(priceField(u"Preco"_s + part + QString::number(c), u"Preco%1"_s.arg(c), l, priceTop, w, 13), column && prices);
            add(barcodeField(u"Barra"_s + part + QString::number(c), u"Cod%1"_s.arg(c), l, barTop, w, barHeight), column);
            report::BandField codeText = textField(u"Codigo"_s + part + QString::number(c), l, codeTop, w, 13);
            codeText.field = u"Cod%1"_s.arg(c);
            add(codeText, column);
        }
    }
    hookRows(band);
    return sheet;
}

std::shared_ptr<report::BandedReport> tagSheet(const LabelSettings& s, const LabelOptions& o)
{
    auto sheet = newSheet(s, 284);
    report::Band& band = sheet->detailBand;
    const int tops[] = {26, 69, 115};
    auto turned = [](report::BandField f) {
        f.turned = true;
        f.align = report::Align::Right;
        return f;
    };
    auto bound = [&](const QString& name, const QString& field, double left, double top, double width) {
        report::BandField f = textField(name, left, top, width, 10);
        f.field = field;
        band.fields.push_back(turned(f));
    };
    // Slot 1 prints its texts in the left column, slot 2 in the right one;
    // the barcodes of each column encode the other slot's code.
    for (int i = 0; i < 3; ++i) {
        const int barTop = i == 0 ? 1 : i == 1 ? 44 : 90;
        band.fields.push_back(barcodeField(u"BarraEsquerda%1_2"_s.arg(i + 1), u"Cod2"_s, 7, barTop, 149, 25));
        band.fields.push_back(barcodeField(u"BarraDireita%1_1"_s.arg(i + 1), u"Cod1"_s, 173, barTop, 149, 25));
        report::BandField p1 = turned(priceField(u"PrecoEsquerda%1_1"_s.arg(i + 1), u"Preco1"_s, 23, i == 2 ? 114 : tops[i], 54, 10, true));
        p1.visible = !o.naoImprimirPreco;
        band.fields.push_back(p1);
        report::BandField p2 = turned(priceField(u"PrecoDireita%1_2"_s.arg(i + 1), u"Preco2"_s, 189, tops[i], 54, 10, true));
        p2.visible = !o.naoImprimirPreco;
        band.fields.push_back(p2);
        bound(u"CodigoEsquerda%1_1"_s.arg(i + 1), u"Cod1"_s, 113, tops[i], 43);
        bound(u"CodigoDireita%1_2"_s.arg(i + 1), u"Cod2"_s, 279, tops[i], 43);
    }
    for (int k = 1; k <= 2; ++k) {
        const int shift = k == 1 ? 0 : 166;
        report::BandField second = textField(u"DescricaoDois_%1"_s.arg(k), 73 + shift, 137, 83, 10);
        second.formula = [k](const db::Query& row) { return text(row, u"Descricao%1"_s.arg(k)).mid(25, 25).trimmed(); };
        band.fields.push_back(turned(second));
        report::BandField first = textField(u"DescricaoUm_%1"_s.arg(k), 87 + shift, 147, 69, 10);
        first.formula = [k](const db::Query& row) { return text(row, u"Descricao%1"_s.arg(k)).left(25); };
        band.fields.push_back(turned(first));
        bound(u"ExtraDois_%1"_s.arg(k), u"extra2"_s + letter(k), k == 1 ? 105 : 271, 157, 51);
        bound(u"Codigo_%1"_s.arg(k), u"Cod%1"_s.arg(k), k == 1 ? 115 : 278, 167, k == 1 ? 41 : 43);
        bound(u"ExtraUm_%1"_s.arg(k), u"extra1"_s + letter(k), k == 1 ? 114 : 280, 177, 42);
    }
    for (const auto& [left, slot] : {std::pair{95, u" 2"_s}, std::pair{261, u" 1"_s}}) {
        // A plain name: clang before 16 cannot capture a structured binding in a lambda.
        const QString mark = slot;
        report::BandField company = textField(u"Fantasia"_s + mark.trimmed(), left, 187, 61, 10);
        company.formula = [mark](const db::Query& row) { return text(row, u"FantasiaA"_s) + mark; };
        band.fields.push_back(turned(company));
    }
    // The company lines name no slot of their own: they go with slot 1.
    for (report::BandField& f : band.fields)
        if (f.name.startsWith(u"Fantasia"_s))
            f.name = u"Fantasia_1"_s;
    hookRows(band);
    return sheet;
}

} // namespace

LabelSettings LabelSettings::load(shell::HubContext& hub)
{
    LabelSettings s;
    s.EtqFonte = s.EtqFontePreco = u"7"_s;
    db::Query q(&hub.ZivaraLocal);
    if (!hub.sql().OpenQueryRetrying(q, hub.ZivaraLocal,
                               u"select ImpressoraBarra,TopoBarra,ImprimeNomeBarra,LeftBarra,AlturaRodape,DistanciaLinhas,"
                               "AlturaEtiqueta,ComprimentoBarra,AlturaBarra,AlturaPapelBarra,imprimePreco,QtdeColunas,"
                               "DistanciaBarras,ImprimePrecoDireitaBarra,etqfontepreco,etqfonte from configgrl"_s,
                               true)
        || q.isEmpty())
        return s;
    QString* fields[] = {&s.ImpressoraBarra, &s.TopoBarra,     &s.ImprimeNomeBarra,  &s.LeftBarra,
                         &s.AlturaRodape,    &s.DistanciaLinhas, &s.AlturaEtiqueta,  &s.ComprimentoBarra,
                         &s.AlturaBarra,     &s.AlturaPapelBarra, &s.ImprimePreco,   &s.QtdeColunas,
                         &s.DistanciaBarras, &s.ImprimePrecoDireitaBarra};
    for (int i = 0; i < 14; ++i)
        *fields[i] = q.field(i).asString();
    // A blank font size keeps the default.
    if (!q.field(14).asString().trimmed().isEmpty())
        s.EtqFontePreco = q.field(14).asString();
    if (!q.field(15).asString().trimmed().isEmpty())
        s.EtqFonte = q.field(15).asString();
    return s;
}

int labelCount(double qtde)
{
    if (qtde <= 0 || qtde != std::floor(qtde) || qtde > 1e6)
        return 0;
    return int(qtde);
}

std::vector<LabelRow> packLabels(const std::vector<LabelLine>& lines, const QString& kind, int columns,
                                 const std::array<int, 4>& parcelas)
{
    const bool three = kind == QStringView(kJetForm3Linhas);
    const bool two = kind == QStringView(kJetForm2Linhas);
    const bool several = kind == QStringView(kVariosPrecos);
    std::vector<LabelRow> rows;
    LabelRow buffer{};
    int i = 1;
    for (const LabelLine& line : lines) {
        for (int c = labelCount(line.qtde); c > 0; --c) {
            LabelSlot& slot = buffer[size_t(i - 1)];
            slot.cod = line.codigo;
            slot.descricao = line.descricao;
            slot.fab = line.codigofornecedor;
            slot.local = line.local;
            slot.fantasia = line.fantasia;
            slot.extra1 = line.extra1;
            slot.extra2 = line.extra2;
            slot.precos = {line.precos[0], 0, 0, 0};
            if (i <= 6)
                slot.precos = line.precos;
            if (several && i <= 6)
                for (int p = 0; p < 4; ++p)
                    if (parcelas[size_t(p)] > 0)
                        slot.precos[size_t(p)] /= parcelas[size_t(p)];
            const bool complete = three ? i >= 4 : two ? (i >= 2 || i >= columns) : (i >= columns || i == 7);
            if (complete) {
                rows.push_back(buffer);
                buffer = LabelRow{};
                i = 1;
            } else {
                ++i;
            }
        }
    }
    if (i > 1)
        rows.push_back(buffer);
    return rows;
}

std::vector<LabelLine> readLabelLines(shell::HubContext& hub)
{
    std::vector<LabelLine> lines;
    db::Query q(&hub.Tmp);
    if (!hub.sql().OpenQueryRetrying(q, hub.Tmp,
                               u"select codigo,descricao,codigofornecedor,local,fantasia,extra1,extra2,qtde,precovenda,"
                               "precounitario,desconto,acrescimo from detalhe order by numero"_s,
                               true))
        return lines;
    for (q.first(); !q.eof(); q.next()) {
        LabelLine l;
        l.codigo = q.field(0).asString();
        l.descricao = q.field(1).asString();
        l.codigofornecedor = q.field(2).asString();
        l.local = q.field(3).asString();
        l.fantasia = q.field(4).asString();
        l.extra1 = q.field(5).asString();
        l.extra2 = q.field(6).asString();
        l.qtde = q.field(7).asFloat();
        for (int p = 0; p < 4; ++p)
            l.precos[size_t(p)] = q.field(8 + p).asFloat();
        lines.push_back(l);
    }
    return lines;
}

void writeSheetRows(shell::HubContext& hub, const std::vector<LabelRow>& rows)
{
    hub.sql().ClearWorkTable(u"codbarra"_s, u"tmp"_s);
    if (rows.empty())
        return;
    QStringList columns;
    for (int k = 1; k <= 7; ++k) {
        columns << u"Cod%1"_s.arg(k) << u"Descricao%1"_s.arg(k) << u"Preco%1"_s.arg(k);
        if (k <= 6)
            columns << u"Preco%1a"_s.arg(k) << u"Preco%1b"_s.arg(k) << u"Preco%1c"_s.arg(k);
        columns << u"Fab%1"_s.arg(k) << u"Local%1"_s.arg(k) << u"Fantasia"_s + letter(k) << u"extra1"_s + letter(k)
                << u"extra2"_s + letter(k);
    }
    QStringList values;
    for (const LabelRow& row : rows) {
        QStringList v;
        for (int k = 1; k <= 7; ++k) {
            const LabelSlot& s = row[size_t(k - 1)];
            v << db::quote(s.cod.left(22)) << db::quote(s.descricao.left(70)) << db::sqlNumber(s.precos[0]);
            if (k <= 6)
                v << db::sqlNumber(s.precos[1]) << db::sqlNumber(s.precos[2]) << db::sqlNumber(s.precos[3]);
            v << db::quote(s.fab.left(22)) << db::quote(s.local.left(15)) << db::quote(s.fantasia.left(70))
              << db::quote(s.extra1.left(70)) << db::quote(s.extra2.left(70));
        }
        values << u"("_s + v.join(u',') + u")"_s;
    }
    // One statement for a few hundred rows at a time.
    for (qsizetype at = 0; at < values.size(); at += 500)
        hub.sql().ExecTmpSql(u"insert into codbarra ("_s + columns.join(u',') + u") values "_s + values.mid(at, 500).join(u','));
}

std::shared_ptr<report::BandedReport> buildSheet(const LabelSettings& settings, const LabelOptions& options, db::Query& rows)
{
    const QString kind = settings.ImpressoraBarra;
    std::shared_ptr<report::BandedReport> sheet;
    if (kind == QStringView(kJetForm2Linhas) || kind == QStringView(kJetForm3Linhas))
        sheet = threePartSheet(settings, options, kind == QStringView(kJetForm2Linhas));
    else if (kind == QStringView(kVariosPrecos))
        sheet = pricesSheet(settings, options);
    else if (kind == QStringView(kGenerica) || kind.isEmpty())
        sheet = genericSheet(settings, options);
    else if (kind == QStringView(kJetForm2Colunas))
        sheet = tagSheet(settings, options);
    if (sheet)
        sheet->load(rows);
    return sheet;
}

QString undrawableCode(const std::vector<LabelLine>& lines, bool factoryCodes)
{
    for (const LabelLine& line : lines) {
        if (labelCount(line.qtde) <= 0)
            continue;
        for (const QString& code : {line.codigo, factoryCodes ? line.codigofornecedor : QString()})
            if (!code.isEmpty() && report::code39Modules(code).isEmpty())
                return code;
    }
    return {};
}

std::vector<LabelRow> sampleRows()
{
    std::vector<LabelRow> rows;
    auto* random = QRandomGenerator::global();
    for (int r = 1; r <= 7; ++r) {
        LabelRow row{};
        for (int k = 1; k <= 7; ++k) {
            LabelSlot& s = row[size_t(k - 1)];
            s.cod = QString::number(random->bounded(999999999) + k * 11);
            s.descricao = u"DESCRIÇÃO DO PRODUTO EM DUAS LINHAS"_s;
            s.precos = {r * 30.45, k <= 6 ? r * 30.45 : 0, k <= 6 ? r * 30.45 : 0, k <= 6 ? r * 30.45 : 0};
            s.fab = QString::number(random->bounded(999999999) + k * 11);
            s.local = u"Local"_s;
            s.fantasia = u"Nome da Empresa"_s;
            s.extra1 = u"Extra 1"_s;
            s.extra2 = u"Extra 2"_s;
        }
        rows.push_back(row);
    }
    return rows;
}

} // namespace stock::internal
