/*
 * Lays out finance, stock and commission reports as positioned lines of text and hands them to the
 * banded report engine. A builder function opens groups and adds lines on a LineForm, and
 * LineForm::build() then turns those lines into bands, in the order in which they were added. Some
 * builders walk the datasets of a TRelArquivos, stepping a master row, calling RelacaoImpressao
 * and then reading the details. Others take FormRow and FormGroup copies, which rowsOf() and
 * groupsOf() can make from the same datasets. A white background stands for no shading throughout.
 */
#include "reports/finance/financeforms.h"
#include "platform/db/connection.h"
#include "data/posting.h"
#include "platform/db/query.h"
#include "reports/centre/output.h"
#include "reports/centre/relarquivos.h"
#include <QDate>
#include <QLocale>
#include <tuple>

using namespace Qt::StringLiterals;

namespace reports::internal {

namespace {

using report::Align;

// The shared two-decimal format of the amount columns; quantities, counts and percentages that
// need another form are built by the forms themselves.
QString amountText(double v) { return report::BandedReport::formatNumber(v, 2); }

// Gives dd/MM/yy, or an empty text that leaves the column blank.
QString shortDate(const db::Query& q, const QString& field)
{
    // A field the dataset lacks has a negative index and must not be read; it ends up as an
    // invalid date, the same as a field holding no date.
    const int i = q.fieldIndex(field);
    const QDate d = i < 0 ? QDate() : q.field(i).asDate();
    return d.isValid() ? d.toString(u"dd/MM/yy"_s) : QString();
}

// A line of fields in a row: texts at their left edges.
FormLine row(const QList<std::pair<QString, double>>& cells, double width = 20, bool bold = false, double height = 4.5)
{
    // Cells have to come in ascending order of their left edge, since a cell's width is the
    // distance to its right neighbour and would turn negative otherwise. An empty list gives a
    // line without fields.
    FormLine l;
    l.height = height;
    for (int i = 0; i < cells.size(); ++i) {
        // The last cell has no neighbour and takes the width argument instead. Cells at 0, 18 and
        // 36 with a width of 22 come out 18, 18 and 22 wide.
        const double next = i + 1 < cells.size() ? cells[i + 1].second : cells[i].second + width;
        l.fields.push_back(LineForm::text(cells[i].first, cells[i].second, next - cells[i].second, 0, bold));
    }
    return l;
}

// The text is right-aligned, so a column lines up on left + width and not on left: 120 with the
// default width of 24 ends at 144. Two calls with different left edges still align when that sum
// is the same.
void addAmount(FormLine& l, double value, double left, double width = 24, double top = 0, bool bold = false)
{
    l.fields.push_back(LineForm::text(amountText(value), left, width, top, bold, Align::Right));
}

} // namespace

// The name matters for fields that are looked up later: band() finds a field's colour by it, and a
// field without a name keeps its default colour.
report::BandField LineForm::text(const QString& t, double left, double width, double top, bool bold, report::Align align,
                                 const QString& name)
{
    report::BandField f;
    f.name = name;
    f.text = t;
    f.left = left;
    f.width = width;
    f.top = top;
    f.bold = bold;
    f.align = align;
    return f;
}

// A group holds no lines itself, just a half-open range of indexes into lines_. Opening one closes
// the previous group at the current line count and starts the new one, still empty, at that same
// index: with 5 lines stored, the old group ends at 5 and the new one runs from 5 to 5.
void LineForm::beginGroup(const QString& caption, const QString& key, bool newPage)
{
    if (!groups_.empty())
        groups_.back().last = int(lines_.size());
    groups_.push_back({caption, key, newPage, int(lines_.size()), int(lines_.size())});
}

// A line added before any group was opened gets an unnamed group, which build() prints without a
// heading. The end of the current group moves with each line, so the last group needs no closing
// call.
void LineForm::add(FormLine line)
{
    if (groups_.empty())
        beginGroup({}, {});
    lines_.push_back(std::move(line));
    groups_.back().last = int(lines_.size());
}

// Returns the first line, in print order, that has a field whose whole text equals t, then tries
// the summary, and gives null when neither matches. The pointer leads into the form's own storage,
// so a later add() may leave it dangling.
const FormLine* LineForm::lineWith(const QString& t) const
{
    for (const FormLine& l : lines_)
        for (const report::BandField& f : l.fields)
            if (f.text == t)
                return &l;
    for (const report::BandField& f : summary.fields)
        if (f.text == t)
            return &summary;
    return nullptr;
}

// Colours belong to the line and are keyed by field name, so two lines may use the same field name
// while only the line that lists a colour for it is affected.
report::Band LineForm::band(const FormLine& line)
{
    report::Band b;
    b.height = line.height;
    b.fields = line.fields;
    for (report::BandField& f : b.fields)
        if (!f.name.isEmpty() && line.colours.contains(f.name))
            f.colour = line.colours.value(f.name);
    // White is the paper's own colour: nothing to paint.
    if (line.background.isValid() && line.background != QColor(Qt::white))
        b.background = line.background;
    return b;
}

// Reads the form without changing it and fills a new report on each call, so building twice is
// possible. Headings and lines have to go in between beginLines() and endLines().
std::shared_ptr<report::BandedReport> LineForm::build() const
{
    auto r = std::make_shared<report::BandedReport>();
    r->title = title;
    r->subtitle = subtitle;
    r->thirdTitle = company;
    r->pageSize = QPageSize(paper);
    r->orientation = landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
    r->printedAt = QDateTime::currentDateTime();
    if (!pageHeader.empty()) {
        r->pageChild.height = 6;
        r->pageChild.fields = pageHeader;
    }
    // The summary first takes the height of its line and then loses it when it has no fields.
    // Without that second step a form that fills no summary would still reserve an empty strip.
    r->summary = band(summary);
    if (summary.fields.empty())
        r->summary.height = 0;
    // Each line prints as a band of its own, each group opened by its
    // caption and key.
    r->beginLines();
    // Guards the page break: nothing stands before the first group, so a break there would leave
    // an empty page. It is cleared after the first group even when that group had no lines.
    bool first = true;
    for (const Group& g : groups_) {
        if (!g.caption.isEmpty() || !g.key.isEmpty()) {
            // keyLeft is a single setting of the report, so it is written again before each
            // heading. A key without a caption moves to the left edge; otherwise it leaves 18 for
            // the caption.
            r->groups.keyLeft = g.caption.isEmpty() ? 0 : 18;
            r->addGroupHeading(g.caption, g.key, g.newPage && !first);
        }
        for (int i = g.first; i < g.last; ++i) {
            report::Band line = band(lines_[size_t(i)]);
            // A group with neither caption nor key adds no heading that could carry its page
            // break, so its first line carries it. Groups with a heading must not break here as
            // well, or the heading would be parted from its lines.
            r->addLine(line, i == g.first && g.newPage && !first && g.caption.isEmpty() && g.key.isEmpty());
        }
        first = false;
    }
    r->endLines();
    return r;
}

std::shared_ptr<report::BandedReport> LineForm::build(db::Connection&) const { return build(); }

// Some forms read the option the other way round and shade when it is off: with reversed set, true
// gives false and false gives true. The result is plain shading, ready for rowShade() or a band
// colour.
bool shadingPrints(bool imprimeAmarelo, bool reversed) { return reversed ? !imprimeAmarelo : imprimeAmarelo; }

// Even rows are the shaded ones, so with a counter that starts at 1 the first line is white and
// the second yellow. With shading off the answer is white, which band() leaves unpainted.
QColor rowShade(int rowNumber, bool shading) { return shading && rowNumber % 2 == 0 ? kShadeYellow : QColor(Qt::white); }

// Three nested levels: a Master row opens a group, a TotPri row a block with heading and total,
// and a Custos row is one line. The totals are read from the TotPri and Master rows and not added
// up here, so leaving out a line would not change them.
LineForm masterPrincipalSecundario(TRelArquivos& data, bool shading)
{
    LineForm f;
    f.title = u"Master x Custo Principal x Secundário"_s;
    const QColor band = shading ? kShadeYellow : QColor(Qt::white);
    db::Query* master = data.dataset(u"Master"_s);
    db::Query* totpri = data.dataset(u"TotPri"_s);
    db::Query* custos = data.dataset(u"Custos"_s);
    if (master->isOpen())
        for (master->first(); !master->eof(); master->next()) {
            const QString name = master->textOf(u"MASTER"_s);
            f.beginGroup({}, name);
            // Called while Master stands on the row being printed and before TotPri is rewound;
            // the same step is repeated one level down for Custos. The order to keep is: move the
            // parent, make the call, then walk the child.
            data.RelacaoImpressao(u"Master"_s);
            for (totpri->first(); totpri->isOpen() && !totpri->eof(); totpri->next()) {
                FormLine head = row({{totpri->textOf(u"CustoPrincipal"_s), 6}, {u"R$ Previsto"_s, 120}, {u"R$ Realizado"_s, 150}},
                                    30, true);
                head.background = band;
                f.add(head);
                data.RelacaoImpressao(u"TotPri"_s);
                for (custos->first(); custos->isOpen() && !custos->eof(); custos->next()) {
                    FormLine c = row({{custos->textOf(u"CustoSecundario"_s), 12}}, 96);
                    addAmount(c, custos->numberOf(u"ValorPrevisto"_s), 120);
                    addAmount(c, custos->numberOf(u"ValorReal"_s), 150);
                    f.add(c);
                }
                FormLine foot = row({{u"TOTAL"_s, 6}}, 20, true);
                addAmount(foot, totpri->numberOf(u"ValorPrevisto"_s), 120, 24, 0, true);
                addAmount(foot, totpri->numberOf(u"ValorReal"_s), 150, 24, 0, true);
                foot.background = band;
                f.add(foot);
            }
            FormLine foot = row({{u"TOTAL"_s, 0}, {name, 14}}, 40, true);
            addAmount(foot, master->numberOf(u"ValorPrevisto"_s), 120, 24, 0, true);
            addAmount(foot, master->numberOf(u"ValorReal"_s), 150, 24, 0, true);
            f.add(foot);
        }
    f.summary = row({{u"Entrada Prevista:"_s, 0}, {u"Saída Prevista:"_s, 48}, {u"Entrada Realizado:"_s, 96},
                     {u"Saída Real:"_s, 144}},
                    40, true, 6);
    return f;
}

// One flat list with no group of its own, so the first add() opens the unnamed one. The column
// headings are an ordinary first line of that list, while the opening balance goes into the page
// header as text the caller has already formatted.
LineForm caixaSintetico(TRelArquivos& data, bool imprimeAmarelo, const QString& saldoAnterior)
{
    LineForm f;
    f.title = u"Fluxo de Caixa Sintético"_s;
    // This form shades the other way round.
    const bool shading = shadingPrints(imprimeAmarelo, true);
    f.pageHeader = {LineForm::text(u"Saldo Anterior"_s, 100, 30), LineForm::text(saldoAnterior, 130, 60, 0, true)};
    f.add(row({{u"Venc."_s, 0}, {u"Pagam."_s, 18}, {u"Entrada Previsto"_s, 36}, {u"Realizado"_s, 58}, {u"Saída Previsto"_s, 80},
               {u"Realizado"_s, 102}, {u"Saldo Previsto"_s, 124}, {u"Saldo Realizado"_s, 146}, {u"Acumulado"_s, 168}},
              22, true));
    db::Query* rec = data.dataset(u"ReceTmp"_s);
    // The order carries meaning. Position i fixes the column at 36 + 22 * i, so EntradaPrevista
    // sits at 36 and SaldoAcumulado at 168 under their headings, and the first four names are the
    // ones that get a total.
    const QStringList amounts = {u"EntradaPrevista"_s, u"EntradaRealizada"_s, u"SaidaPrevista"_s, u"SaidaRealizada"_s,
                                 u"SaldoPrevisto"_s, u"SaldoData"_s, u"SaldoAcumulado"_s};
    // One slot for each of the first four names above. The three balances get none: adding an
    // accumulated balance over the rows would count the earlier rows again.
    double sums[4] = {0, 0, 0, 0};
    if (rec->isOpen())
        for (rec->first(); !rec->eof(); rec->next()) {
            FormLine l = row({{shortDate(*rec, u"Data"_s), 0}, {shortDate(*rec, u"DataPagamento"_s), 18}});
            for (int i = 0; i < amounts.size(); ++i)
                addAmount(l, rec->numberOf(amounts[i]), 36 + 22 * i, 22);
            for (int i = 0; i < 4; ++i)
                sums[i] += rec->numberOf(amounts[i]);
            l.background = rowShade(rec->recNo(), shading);
            f.add(l);
        }
    f.summary = row({{u"Total  Geral"_s, 0}}, 36, true, 6);
    for (int i = 0; i < 4; ++i)
        addAmount(f.summary, sums[i], 36 + 22 * i, 22, 0, true);
    f.summary.background = shading ? kShadeYellow : QColor(Qt::white);
    return f;
}

// One group per product. The footer figures come from the product's master row and the grand
// totals add those master rows, so the detail lines take part in no sum.
LineForm movimentacaoAnalitica(const std::vector<FormGroup>& products, bool shading, const ClosingBalance& closing)
{
    LineForm f;
    f.title = u"Movimentação de Produto"_s;
    const QColor band = shading ? kShadeYellow : QColor(Qt::white);
    // Accepts an ISO date, with or without a time after its tenth character, or dd/MM/yyyy, and
    // gives dd/MM/yy. A text that is neither passes through unchanged, so an unexpected value
    // shows on paper instead of vanishing.
    const auto dateText = [](const QString& value) {
        QDate d = QDate::fromString(value.left(10), Qt::ISODate);
        if (!d.isValid())
            d = QDate::fromString(value, u"dd/MM/yyyy"_s);
        return d.isValid() ? d.toString(u"dd/MM/yy"_s) : value;
    };
    double qIn = 0, qOut = 0, vIn = 0, vOut = 0, dIn = 0, dOut = 0, weight = 0;
    for (const FormGroup& p : products) {
        const FormRow& t = p.master;
        f.beginGroup(u"Produto:"_s, t.text(u"Codigo"_s) + u"  "_s + t.text(u"CodigoFornecedor"_s) + u"  "_s
                                        + t.text(u"Descricao"_s));
        FormLine head = row({{u"Data"_s, 0}, {u"Documento"_s, 14}, {u"Cup/NF"_s, 34}, {u"Cliente / Fornecedor"_s, 48},
                             {u"Und"_s, 78}, {u"Qtde Ent."_s, 84}, {u"Valor R$"_s, 100}, {u"Qt Saídas"_s, 116},
                             {u"Valor R$"_s, 132}, {u"R$ Compra"_s, 148}, {u"R$ Venda"_s, 162}, {u"Saldo"_s, 178}},
                            12, true);
        head.background = band;
        f.add(head);
        // The balance the lines start from: "saldo dd/mm/yyyy=..." at the balance column.
        FormLine opening;
        opening.fields.push_back(LineForm::text(t.text(u"SaldoAntes"_s), 130, 60, 0, false, Align::Right, u"SaldoAntes"_s));
        f.add(opening);
        for (const FormRow& d : p.details) {
            FormLine l = row({{dateText(d.text(u"Data"_s)), 0}, {d.text(u"Documento"_s), 14}, {d.text(u"NF"_s), 34},
                              {d.text(u"CodigoFornecedor"_s), 48}, {d.text(u"Unidade"_s), 78}},
                             6);
            l.fields.push_back(LineForm::text(d.text(u"QtdeEntrada"_s), 84, 14, 0, false, Align::Right));
            addAmount(l, d.number(u"ValorEntrada"_s), 98, 18);
            l.fields.push_back(LineForm::text(d.text(u"QtdeSaida"_s), 116, 14, 0, false, Align::Right));
            addAmount(l, d.number(u"ValorSaida"_s), 130, 18);
            addAmount(l, d.number(u"PrecoCompra"_s), 148, 14);
            addAmount(l, d.number(u"PrecoVenda"_s), 162, 14);
            // Prints up to 15 significant digits without padding, so 2.5 appears as 2,5 and 3 as
            // 3, unlike the fixed decimals of the amounts. QString::number writes a point, hence
            // the replacement by the decimal comma.
            l.fields.push_back(LineForm::text(QString::number(d.number(u"Saldo"_s), 'g', 15).replace(u'.', u','), 176, 14, 0,
                                              false, Align::Right, u"Saldo"_s));
            f.add(l);
        }
        qIn += t.number(u"QtdeEntrada"_s), qOut += t.number(u"QtdeSaida"_s);
        vIn += t.number(u"ValorEntrada"_s), vOut += t.number(u"ValorSaida"_s);
        dIn += t.number(u"DescontoEntrada"_s), dOut += t.number(u"DescontoSaida"_s);
        weight += t.number(u"Peso"_s);
        // The product's footer: its totals and balances; the register's
        // balance red below the minimum or under zero.
        FormLine foot;
        // Two rows share this line, the totals at the top and the balances at 4.5, so it needs
        // twice the usual height.
        foot.height = 9;
        foot.fields.push_back(LineForm::text(t.text(u"QtdeEntrada"_s), 84, 14, 0, true, Align::Right));
        addAmount(foot, t.number(u"ValorEntrada"_s), 98, 18, 0, true);
        foot.fields.push_back(LineForm::text(t.text(u"QtdeSaida"_s), 116, 14, 0, true, Align::Right));
        addAmount(foot, t.number(u"ValorSaida"_s), 130, 18, 0, true);
        // Each balance becomes a caption field and a value field, the caption named after the
        // value's field with Caption appended. The colour entries below rely on that naming to
        // paint SaldoCaption and Saldo together.
        for (const auto& [caption, field, left] : {std::tuple{u"Saldo Histórico:"_s, u"SaldoHistorico"_s, 0.0},
                                                   std::tuple{u"Míni:"_s, u"Minimo"_s, 50.0},
                                                   std::tuple{u"Saldo Cad:"_s, u"Saldo"_s, 90.0},
                                                   std::tuple{u"Peso:"_s, u"Peso"_s, 140.0}}) {
            foot.fields.push_back(LineForm::text(caption, left, 26, 4.5, false, Align::Left, field + u"Caption"_s));
            foot.fields.push_back(LineForm::text(t.text(field), left + 26, 20, 4.5, false, Align::Left, field));
        }
        const double saldo = t.number(u"Saldo"_s);
        // A minimum of 5 with a balance of 3 prints red, and so does a balance of -1 whatever the
        // minimum. A zero balance with a zero minimum stays black. The detail lines name a field
        // Saldo too, but they list no colours, so theirs is not affected.
        const QColor saldoColour = t.number(u"Minimo"_s) > saldo || saldo < 0 ? QColor(Qt::red) : QColor(Qt::black);
        foot.colours.insert(u"SaldoCaption"_s, saldoColour);
        foot.colours.insert(u"Saldo"_s, saldoColour);
        f.add(foot);
    }
    // The relation of what left to what came in, over every product.
    const QString relacao = vIn > 0 ? QLocale(QLocale::Portuguese, QLocale::Brazil).toString(100 - vOut / vIn * 100, 'f', 2)
                                          + u" %"_s
                                    : u"0,00 %"_s;
    // The values less the discounts of their side, then the discounts and the weight.
    f.summary = row({{u"Qtde Total Entradas"_s, 0}, {QString::number(qIn), 40}, {u"Qtde Total Saídas"_s, 60},
                     {QString::number(qOut), 100}},
                    20, true, 15);
    // Net values; the discounts taken off here are printed on the row below, so the two rows
    // together give the gross value: 980 here and 20 below stand for 1000.
    addAmount(f.summary, vIn - dIn, 98, 18, 0, true);
    addAmount(f.summary, vOut - dOut, 130, 18, 0, true);
    f.summary.fields.push_back(LineForm::text(u"Descontos:"_s, 60, 30, 5, true));
    addAmount(f.summary, dIn, 98, 18, 5, true);
    addAmount(f.summary, dOut, 130, 18, 5, true);
    f.summary.fields.push_back(LineForm::text(u"Relação:"_s, 0, 20, 5, true));
    // The share of the entry value that has not left, worked out on the gross values before
    // discounts: entries of 200 and exits of 50 give 100 - 25, or 75,00 %. Exits above the entries
    // make it negative, and without any entry value it is a fixed 0,00 %, which avoids the
    // division by zero.
    f.summary.fields.push_back(LineForm::text(relacao, 20, 30, 5, true, Align::Left, u"QrPer"_s));
    f.summary.fields.push_back(LineForm::text(u"Peso Total:"_s, 0, 20, 10, true));
    f.summary.fields.push_back(
        LineForm::text(QString::number(weight, 'g', 15).replace(u'.', u','), 20, 30, 10, true, Align::Left, u"QrPeso"_s));
    // The closing balance of the chosen product; both labels are off without one.
    report::BandField saldoEm = LineForm::text(closing.caption, 100, 50, 10, true, Align::Right, u"QrSaldoEm"_s);
    report::BandField saldoAtual = LineForm::text(closing.balance, 150, 40, 10, true, Align::Left, u"QrSaldoAtual"_s);
    // The caption alone decides for both labels, so a balance that comes without a caption stays
    // hidden. Both fields are added to the summary either way and can be found there by name.
    saldoEm.visible = saldoAtual.visible = !closing.caption.isEmpty();
    f.summary.fields.push_back(saldoEm);
    f.summary.fields.push_back(saldoAtual);
    return f;
}

// One builder for two layouts over the same Sangria and Moviment rows. Custody prints each
// document with its products and stops there; the general movement goes on with the payments,
// their totals and, at the very end, the totals by payment form.
LineForm sangriaAnalitica(TRelArquivos& data, bool shading, SangriaAnaliticaLayout layout)
{
    const bool custody = layout == SangriaAnaliticaLayout::Custody;
    LineForm f;
    f.title = custody ? u"Relação de Custódia Analítica"_s : u"Movimentação Geral Analítica"_s;
    const QColor band = shading ? kShadeYellow : QColor(Qt::white);
    db::Query* sangria = data.dataset(u"Sangria"_s);
    db::Query* moviment = data.dataset(u"Moviment"_s);
    db::Query* recetmp = data.dataset(u"ReceTmp"_s);
    db::Query* fpagar = data.dataset(u"FPagar"_s);
    // Taken before the walk and compared with recNo() at the end of each document, so that the
    // totals by payment form follow the last one alone. With 3 documents they print once recNo()
    // reaches 3.
    const int last = sangria->isOpen() ? sangria->recordCount() : 0;
    if (sangria->isOpen())
        for (sangria->first(); !sangria->eof(); sangria->next()) {
            f.beginGroup(u"Número:"_s, sangria->textOf(u"DOCUMENTO"_s));
            FormLine doc = row({{u"Data:"_s, 0}, {shortDate(*sangria, u"DATA"_s), 10}, {u"N.Fiscal:"_s, 28},
                                {sangria->textOf(u"NOTAFISCAL"_s), 44}, {u"Cupom:"_s, 62}, {sangria->textOf(u"CUPOMFISCAL"_s), 74},
                                {custody ? u"Custódia:"_s : u"Série:"_s, 92},
                                {sangria->textOf(custody ? u"DESCRICAO"_s : u"SERIE"_s), custody ? 112.0 : 104.0},
                                {u"Total:"_s, 150}});
            addAmount(doc, sangria->numberOf(u"TOTAL"_s), 162, 28, 0, true);
            f.add(doc);
            if (custody)
                f.add(row({{u"Cliente:"_s, 0}, {sangria->textOf(u"CLIENTE"_s), 36}, {u"Vendedor:"_s, 110},
                           {sangria->textOf(u"VENDEDOR"_s), 128}}));
            else
                f.add(row({{u"Cliente / Fornecedor:"_s, 0}, {sangria->textOf(u"CLIENTE"_s), 36}, {u"Vend/Func"_s, 110},
                           {sangria->textOf(u"VENDEDOR"_s), 128}}));
            // The custody list leaves out the quantity, discount and total
            // columns: its description runs wide, the unit price column holds
            // the quantity in custody and the surcharge column the delivered.
            if (custody)
                f.add(row({{u"Código"_s, 0}, {u"Descrição do Produto"_s, 20}, {u"Qtde Custodia"_s, 106},
                           {u"Entregue"_s, 150}},
                          40, true));
            else
                f.add(row({{u"Código"_s, 0}, {u"Descrição do Produto"_s, 20}, {u"Qtde"_s, 90}, {u"Preço Unitário"_s, 106},
                           {u"Descontos R$"_s, 128}, {u"Acréscimos R$"_s, 150}, {u"Total R$"_s, 172}},
                          18, true));
            // Sangria has to stand on the current document here. This single call comes before
            // both child walks, Moviment directly below and ReceTmp further down.
            data.RelacaoImpressao(u"Sangria"_s);
            for (moviment->first(); moviment->isOpen() && !moviment->eof(); moviment->next()) {
                if (custody) {
                    FormLine l = row({{moviment->textOf(u"Codigo"_s), 0}, {moviment->textOf(u"Descricao"_s), 20}}, 84);
                    addAmount(l, moviment->numberOf(u"ValorEntrada"_s), 104, 20);
                    addAmount(l, moviment->numberOf(u"Acrescimo"_s), 148, 20);
                    f.add(l);
                    // The custody line is complete with its two amounts; without this the same
                    // product would print a second time in the general layout.
                    continue;
                }
                FormLine l = row({{moviment->textOf(u"Codigo"_s), 0}, {moviment->textOf(u"Descricao"_s), 20},
                                  {moviment->textOf(u"QtdeEntrada"_s), 90}});
                addAmount(l, moviment->numberOf(u"ValorEntrada"_s), 104, 20);
                addAmount(l, moviment->numberOf(u"Desconto"_s), 126, 20);
                addAmount(l, moviment->numberOf(u"Acrescimo"_s), 148, 20);
                addAmount(l, moviment->numberOf(u"ValorSaida"_s), 170, 20);
                f.add(l);
            }
            // A custody document ends here, so the payment block, its totals and the totals by
            // payment form are not reached. The band colour is used just in that block, which
            // leaves the shading option without effect on a custody list.
            if (custody)
                continue;
            FormLine pay = row({{u"Forma de Pagamento"_s, 0}, {u"Conta Corrente"_s, 40}, {u"Data Vencimento"_s, 72},
                                {u"Valor Previsto (R$)"_s, 100}, {u"Data Pagamento"_s, 134}, {u"Valor Pago (R$)"_s, 162}},
                               28, true);
            pay.background = band;
            f.add(pay);
            for (recetmp->first(); recetmp->isOpen() && !recetmp->eof(); recetmp->next()) {
                FormLine l = row({{recetmp->textOf(u"FormaPagamento"_s), 0}, {recetmp->textOf(u"ClienteConta"_s), 40},
                                  {shortDate(*recetmp, u"Data"_s), 72}});
                addAmount(l, recetmp->numberOf(u"ValorPrevisto"_s), 100, 28);
                l.fields.push_back(LineForm::text(shortDate(*recetmp, u"DataPagamento"_s), 134, 20));
                addAmount(l, recetmp->numberOf(u"ValorReal"_s), 162, 28);
                l.background = band;
                f.add(l);
            }
            FormLine totals = row({{u"Total:"_s, 86}}, 14, true);
            // Both payment totals are read from the document's own row, not added up from the
            // ReceTmp lines printed above them.
            addAmount(totals, sangria->numberOf(u"TOTALPAGAMENTOSPREVISTO"_s), 100, 28, 0, true);
            totals.fields.push_back(LineForm::text(u"Total:"_s, 148, 14, 0, true));
            addAmount(totals, sangria->numberOf(u"TOTALPAGAMENTOSREALIZADO"_s), 162, 28, 0, true);
            f.add(totals);
            // After the last document only: the totals by payment form.
            if (sangria->recNo() >= last && fpagar->isOpen())
                for (fpagar->first(); !fpagar->eof(); fpagar->next()) {
                    // No group is opened for these lines, so they print inside the last document's
                    // group, right after its payment totals.
                    FormLine l = row({{u"Forma:"_s, 0}, {fpagar->textOf(u"FormaPagamento"_s), 14}, {u"Previsto R$:"_s, 70}}, 20);
                    addAmount(l, fpagar->numberOf(u"Entrada"_s), 92, 26);
                    l.fields.push_back(LineForm::text(u"Realizado R$:"_s, 124, 24));
                    addAmount(l, fpagar->numberOf(u"Saida"_s), 148, 26);
                    f.add(l);
                }
        }
    // The movement's totals by kind; the custody list has none.
    if (!custody)
        f.summary = row({{u"TOTAL"_s, 0}, {u"Vendas:"_s, 20}, {u"Compras:"_s, 60}, {u"Ordem de Serviço:"_s, 100}}, 30, true, 6);
    return f;
}

// Two levels, TotPri rows as groups and Custos rows as lines, with the same order of steps as in
// masterPrincipalSecundario. Shading reaches the total line of a group and nothing else.
LineForm principalSecundarioSintetico(TRelArquivos& data, bool shading)
{
    LineForm f;
    f.title = u"Custo Principal / Secundário Sintético"_s;
    db::Query* totpri = data.dataset(u"TotPri"_s);
    db::Query* custos = data.dataset(u"Custos"_s);
    if (totpri->isOpen())
        for (totpri->first(); !totpri->eof(); totpri->next()) {
            const QString principal = totpri->textOf(u"CustoPrincipal"_s);
            f.beginGroup(u"PRINCIPAL"_s, principal);
            f.add(row({{u"R$ Previsto"_s, 120}, {u"R$ Realizado"_s, 150}}, 30, true));
            data.RelacaoImpressao(u"TotPri"_s);
            for (custos->first(); custos->isOpen() && !custos->eof(); custos->next()) {
                // The account's whole name, up to its amounts.
                FormLine c = row({{custos->textOf(u"CustoSecundario"_s), 8}}, 100);
                addAmount(c, custos->numberOf(u"ValorPrevisto"_s), 120);
                addAmount(c, custos->numberOf(u"ValorReal"_s), 150);
                f.add(c);
            }
            FormLine foot = row({{u"TOTAL"_s, 0}, {principal, 14}}, 40, true);
            addAmount(foot, totpri->numberOf(u"ValorPrevisto"_s), 120, 24, 0, true);
            addAmount(foot, totpri->numberOf(u"ValorReal"_s), 150, 24, 0, true);
            foot.background = shading ? kShadeYellow : QColor(Qt::white);
            f.add(foot);
        }
    f.summary = row({{u"Total Geral Previsto - "_s, 0}, {u"Entrada:"_s, 44}, {u"Saída:"_s, 90}, {u"Saldo:"_s, 136}}, 40, true, 10);
    for (const auto& [caption, left] : {std::pair{u"Total Geral Realizado - "_s, 0.0}, {u"Entrada:"_s, 44.0},
                                        {u"Saída:"_s, 90.0}, {u"Saldo:"_s, 136.0}})
        f.summary.fields.push_back(LineForm::text(caption, left, 44, 5, true));
    return f;
}

// A ReceTmp row opens a party's group and the RecPagTp rows are its entries. The partial total and
// the grand total both use the amounts of the ReceTmp row, so an entry that shows days instead of
// a payment does not affect them.
LineForm clienteFornecedor(TRelArquivos& data, bool shading)
{
    LineForm f;
    f.title = u"Relatório por Cliente / Fornecedor"_s;
    db::Query* rec = data.dataset(u"ReceTmp"_s);
    db::Query* tp = data.dataset(u"RecPagTp"_s);
    double sPrevisto = 0, sReal = 0;
    if (rec->isOpen())
        for (rec->first(); !rec->eof(); rec->next()) {
            f.beginGroup(u"Cliente:"_s, rec->textOf(u"Cliente"_s));
            FormLine who = row({{u"Cód:"_s, 0}, {rec->textOf(u"codigo"_s), 10}, {rec->textOf(u"CustoPrincipal"_s), 40},
                                {rec->textOf(u"CustoSecundario"_s), 80}, {rec->textOf(u"HISTORICO"_s), 120}},
                               60);
            who.background = shading ? kShadeYellow : QColor(Qt::white);
            f.add(who);
            f.add(row({{u"Documento  +  Data"_s, 0}, {u"Conta Corrente"_s, 36}, {u"Dt. Venc."_s, 64}, {u"Valor Previsto"_s, 82},
                       {u"Dt. Pagam."_s, 108}, {u"Valor Pago"_s, 126}, {u"Histórico"_s, 150}},
                      40, true));
            data.RelacaoImpressao(u"ReceTmp"_s);
            for (tp->first(); tp->isOpen() && !tp->eof(); tp->next()) {
                // The trim matters when the number or the date is missing: without it the joining
                // space would be left over at one end.
                const QString document = QString(tp->textOf(u"Documento"_s) + u" "_s + shortDate(*tp, u"DataDocumento"_s)).trimmed();
                FormLine l = row({{document, 0},
                                  {tp->textOf(u"ClienteConta"_s), 36}, {shortDate(*tp, u"DataVencimento"_s), 64}});
                addAmount(l, tp->numberOf(u"ValorPrevisto"_s), 82, 24);
                // Overdue rows show their days in place of the payment.
                const double aVencer = tp->numberOf(u"AVENCER"_s);
                // A positive AVENCER is printed as a whole number of days, 12 as 12, in the place
                // of both payment columns. Zero or less takes the other branch, where an entry
                // without a payment date leaves that column blank.
                if (aVencer > 0) {
                    l.fields.push_back(LineForm::text(u"D.Atraso:"_s, 108, 18));
                    l.fields.push_back(LineForm::text(QString::number(aVencer, 'f', 0), 126, 20));
                } else {
                    l.fields.push_back(LineForm::text(shortDate(*tp, u"DataPagamento"_s), 108, 18));
                    // Ends at 148, the same right edge as the partial total, which starts at 124
                    // and is 24 wide.
                    addAmount(l, tp->numberOf(u"ValorReal"_s), 126, 22);
                }
                l.fields.push_back(LineForm::text(tp->textOf(u"Historico"_s), 150, 40));
                f.add(l);
            }
            FormLine foot = row({{u"TOTAL PARCIAL"_s, 40}}, 40, true);
            addAmount(foot, rec->numberOf(u"ValorPrevisto"_s), 82, 24, 0, true);
            addAmount(foot, rec->numberOf(u"ValorReal"_s), 124, 24, 0, true);
            f.add(foot);
            sPrevisto += rec->numberOf(u"ValorPrevisto"_s), sReal += rec->numberOf(u"ValorReal"_s);
        }
    f.summary = row({{u"TOTAL GERAL"_s, 40}}, 40, true, 6);
    addAmount(f.summary, sPrevisto, 82, 24, 0, true);
    addAmount(f.summary, sReal, 124, 24, 0, true);
    return f;
}

// The amounts arrive already split by age in the dataset columns; nothing is classified here. The
// lines come from RecPagTp, while the partial totals, and the grand totals added from them, come
// from the ReceTmp row of each client.
LineForm faixaDataAnalitico(TRelArquivos& data, bool shading)
{
    LineForm f;
    f.title = u"Relatório por Faixa de Data Analítico"_s;
    db::Query* rec = data.dataset(u"ReceTmp"_s);
    db::Query* tp = data.dataset(u"RecPagTp"_s);
    // The names follow the order of the headings, and index i is the column at 90 + 20 * i, so
    // Ate7 prints at 90 and AVencer at 170. The array of sums has five fixed slots; a further name
    // here would need a further slot there.
    const QStringList ages = {u"Ate7"_s, u"De8a15"_s, u"De16a30"_s, u"Maisde30"_s, u"AVencer"_s};
    double sums[5] = {0, 0, 0, 0, 0};
    if (rec->isOpen())
        for (rec->first(); !rec->eof(); rec->next()) {
            f.beginGroup(u"Cliente:"_s, rec->textOf(u"Cliente"_s));
            FormLine head = row({{u"Documento"_s, 0}, {u"Vencimento"_s, 24}, {u"Histórico"_s, 44}, {u"0 a 7 dias"_s, 90},
                                 {u"8 a 15 dias"_s, 110}, {u"16 a 30 dias"_s, 130}, {u"Mais de 30"_s, 150}, {u"A Vencer"_s, 170}},
                                20, true);
            head.background = shading ? kShadeYellow : QColor(Qt::white);
            f.add(head);
            data.RelacaoImpressao(u"ReceTmp"_s);
            for (tp->first(); tp->isOpen() && !tp->eof(); tp->next()) {
                FormLine l = row({{tp->textOf(u"Documento"_s), 0}, {shortDate(*tp, u"DataVencimento"_s), 24},
                                  {tp->textOf(u"Historico"_s), 44}},
                                 46);
                for (int i = 0; i < ages.size(); ++i)
                    addAmount(l, tp->numberOf(ages[i]), 90 + 20 * i, 20);
                f.add(l);
            }
            FormLine foot = row({{u"TOTAL PARCIAL"_s, 44}}, 46, true);
            for (int i = 0; i < ages.size(); ++i) {
                addAmount(foot, rec->numberOf(ages[i]), 90 + 20 * i, 20, 0, true);
                sums[i] += rec->numberOf(ages[i]);
            }
            f.add(foot);
        }
    f.summary = row({{u"TOTAL GERAL"_s, 44}}, 46, true, 6);
    for (int i = 0; i < ages.size(); ++i)
        addAmount(f.summary, sums[i], 90 + 20 * i, 20, 0, true);
    return f;
}

LineForm analiseGiro(TRelArquivos& data, bool shading) { return analiseGiro(data, shading, GiroLabels{}); }

// Prints one line per Giro row with twelve months, a total, an average and an optional balance,
// all in one unnamed group. The labels supply the captions and also decide the decimals, whether
// the balance column exists and whether there is a summary.
LineForm analiseGiro(TRelArquivos& data, bool shading, const GiroLabels& labels)
{
    // Runs parallel to the dataset columns listed below: position m is the same month in both
    // lists and in the array of sums. These short names also serve to name the summary fields.
    static const QStringList months = {u"Jan"_s, u"Fev"_s, u"Mar"_s, u"Abr"_s, u"Mai"_s, u"Jun"_s,
                                       u"Jul"_s, u"Ago"_s, u"Set"_s, u"Out"_s, u"Nov"_s, u"Dez"_s};
    static const QStringList fields = {u"JanAtu"_s, u"FevAtu"_s, u"MarAtu"_s, u"AbrAtu"_s, u"MaiAtu"_s, u"JunAtu"_s,
                                       u"JulAtu"_s, u"AgoAtu"_s, u"SetAtu"_s, u"OutAtu"_s, u"NovAtu"_s, u"DezAtu"_s};
    // Whole-number mode overrides the chosen decimals for the months, totals and balance. The
    // average of a line is formatted with labels.places directly, so with 2 places and months
    // printed as 3 and 4 an average of 3.5 still shows its decimals.
    const int shown = labels.wholeNumbers ? 0 : labels.places;
    const auto num = [shown](double v) { return report::BandedReport::formatNumber(v, shown); };
    LineForm f;
    f.title = labels.title;
    f.landscape = true;
    // A month takes 11 plus a gap of 1, so January starts at 72, December at 204 and the total at
    // 72 + 144 = 216. The average and the balance follow in steps of 18, at 234 and 252, and move
    // along if the month width changes.
    const double monthLeft = 72, monthWidth = 11, right = monthLeft + 12 * (monthWidth + 1);
    f.pageHeader = {LineForm::text(labels.code, 0, 16, 0, true), LineForm::text(labels.description, 18, 42, 0, true),
                    LineForm::text(labels.unit, 62, 8, 0, true)};
    for (int m = 0; m < 12; ++m)
        f.pageHeader.push_back(LineForm::text(months[m], monthLeft + m * (monthWidth + 1), monthWidth, 0, true, Align::Right));
    f.pageHeader.push_back(LineForm::text(labels.total, right, 16, 0, true, Align::Right));
    f.pageHeader.push_back(LineForm::text(labels.average, right + 18, 16, 0, true, Align::Right));
    // An empty balance caption removes the whole column. The loop over the rows repeats this test,
    // and the two have to stay alike or balances would print without a heading.
    if (!labels.balance.isEmpty())
        f.pageHeader.push_back(LineForm::text(labels.balance, right + 36, 16, 0, true, Align::Right));
    db::Query* giro = data.dataset(u"Giro"_s);
    double sums[12] = {}, total = 0;
    int number = 0;
    for (giro->first(); giro->isOpen() && !giro->eof(); giro->next()) {
        FormLine l;
        // The counter is local to this form, so the striping does not depend on the record numbers
        // of the dataset; the first line counts as 1 and stays white.
        l.background = rowShade(++number, shading);
        l.fields = {LineForm::text(giro->textOf(u"Codigo"_s), 0, 16), LineForm::text(giro->textOf(u"Descricao"_s), 18, 42),
                    LineForm::text(giro->textOf(u"Unidade"_s), 62, 8)};
        for (int m = 0; m < 12; ++m) {
            sums[m] += giro->numberOf(fields[m]);
            l.fields.push_back(LineForm::text(num(giro->numberOf(fields[m])), monthLeft + m * (monthWidth + 1), monthWidth,
                                              0, false, Align::Right));
        }
        total += giro->numberOf(u"Total"_s);
        l.fields.push_back(LineForm::text(num(giro->numberOf(u"Total"_s)), right, 16, 0, false, Align::Right));
        l.fields.push_back(LineForm::text(report::BandedReport::formatNumber(giro->numberOf(u"MediaAtu"_s), labels.places),
                                          right + 18, 16, 0, false, Align::Right));
        if (!labels.balance.isEmpty())
            l.fields.push_back(LineForm::text(num(giro->numberOf(u"Saldo"_s)), right + 36, 16, 0, false, Align::Right));
        f.add(l);
    }
    // Leaves the summary without fields, which build() gives no height. The sums collected by the
    // loop are then not used.
    if (!labels.totals)
        return f;
    f.summary = row({{u"Total....:"_s, 0}}, 60, true, 6);
    for (int m = 0; m < 12; ++m)
        f.summary.fields.push_back(LineForm::text(num(sums[m]), monthLeft + m * (monthWidth + 1), monthWidth, 0, true,
                                                  Align::Right, u"Soma"_s + months[m]));
    f.summary.fields.push_back(LineForm::text(num(total), right, 16, 0, true, Align::Right, u"Total"_s));
    // A divisor of 0 gives an average of 0 instead of a division by zero. Otherwise it applies to
    // the grand total, 120 over 12 giving 10, and has no link to the MediaAtu values printed in
    // the lines.
    const double average = labels.averageDivisor != 0 ? total / labels.averageDivisor : 0;
    f.summary.fields.push_back(LineForm::text(report::BandedReport::formatNumber(average, shown), right + 18, 16, 0, true,
                                              Align::Right, u"Media"_s));
    return f;
}

// Three levels: TotPri rows are the groups, Custos rows the blocks and ReceTmp rows the lines. The
// option arrives as it is set and is reversed here, so imprimeAmarelo true leaves the group totals
// white.
LineForm principalSecundarioAnalitico(TRelArquivos& data, bool imprimeAmarelo)
{
    LineForm f;
    f.title = u"Custo Principal / Secundário Analítico"_s;
    const QColor band = shadingPrints(imprimeAmarelo, true) ? kShadeYellow : QColor(Qt::white);
    db::Query* totpri = data.dataset(u"TotPri"_s);
    db::Query* custos = data.dataset(u"Custos"_s);
    db::Query* rec = data.dataset(u"ReceTmp"_s);
    if (totpri->isOpen())
        for (totpri->first(); !totpri->eof(); totpri->next()) {
            const QString principal = totpri->textOf(u"CustoPrincipal"_s);
            f.beginGroup({}, principal);
            data.RelacaoImpressao(u"TotPri"_s);
            for (custos->first(); custos->isOpen() && !custos->eof(); custos->next()) {
                const QString secundario = custos->textOf(u"CustoSecundario"_s);
                f.add(row({{secundario, 4}}, 60, true));
                f.add(row({{u"Documento  +    Data"_s, 0}, {u"Cliente / Fornecedor"_s, 28}, {u"Vencimento"_s, 64},
                           {u"Valor "_s, 80}, {u"Pagamento"_s, 100}, {u"Valor "_s, 116}, {u"Conta Corrente"_s, 136},
                           {u"Lançamento"_s, 154}, {u"Número Cheque"_s, 170}},
                          20, true));
                // Second link of the chain: it is made for each Custos row, just before ReceTmp is
                // walked, as the TotPri call above is made before Custos is walked. Both parents
                // have to stay on their rows until their totals below have been read.
                data.RelacaoImpressao(u"Custos"_s);
                for (rec->first(); rec->isOpen() && !rec->eof(); rec->next()) {
                    FormLine l = row({{rec->textOf(u"Documento"_s) + u" "_s + shortDate(*rec, u"DataDocumento"_s), 0},
                                      {rec->textOf(u"Cliente"_s), 28}, {shortDate(*rec, u"DataVencimento"_s), 64}});
                    // The two amount columns start 2 to the left of their headings and end at 98
                    // and 134, the same right edges as the totals of the block and of the group.
                    addAmount(l, rec->numberOf(u"ValorPrevisto"_s), 78, 20);
                    l.fields.push_back(LineForm::text(shortDate(*rec, u"DataPagamento"_s), 100, 16));
                    addAmount(l, rec->numberOf(u"ValorReal"_s), 114, 20);
                    for (const auto& [field, left] : {std::pair{u"ClienteConta"_s, 136.0}, {u"TipoLancamento"_s, 154.0},
                                                      {u"NumeroDocumento"_s, 170.0}})
                        l.fields.push_back(LineForm::text(rec->textOf(field), left, 16));
                    f.add(l);
                }
                FormLine foot = row({{secundario, 28}, {u"TOTAL"_s, 60}}, 18, true);
                addAmount(foot, custos->numberOf(u"ValorPrevisto"_s), 78, 20, 0, true);
                addAmount(foot, custos->numberOf(u"ValorReal"_s), 114, 20, 0, true);
                f.add(foot);
            }
            FormLine foot = row({{principal, 28}, {u"TOTAL"_s, 60}}, 18, true);
            addAmount(foot, totpri->numberOf(u"ValorPrevisto"_s), 78, 20, 0, true);
            addAmount(foot, totpri->numberOf(u"ValorReal"_s), 114, 20, 0, true);
            foot.background = band;
            f.add(foot);
        }
    f.summary = row({{u"Total Geral Previsto - "_s, 0}, {u"Entrada:"_s, 44}, {u"Saída:"_s, 90}, {u"Saldo:"_s, 136}}, 40, true, 10);
    return f;
}

// Each employee's group stands by itself: heading, lines and an acceptance block with the totals
// of the TotAnali row. No summary is filled, so the form ends without a grand total.
LineForm comissaoAnalitico(TRelArquivos& data, bool shading, const QString& currencySymbol)
{
    LineForm f;
    f.title = u"Comissão Analítica"_s;
    db::Query* tot = data.dataset(u"TotAnali"_s);
    db::Query* an = data.dataset(u"Analitic"_s);
    if (tot->isOpen())
        for (tot->first(); !tot->eof(); tot->next()) {
            const QString vendedor = tot->textOf(u"VENDEDOR"_s);
            f.beginGroup(u"Funcionário (a) :"_s, vendedor);
            FormLine head = row({{u"Documento"_s, 0}, {u"N.Fiscal"_s, 22}, {u"Cupom"_s, 38}, {u"Pedido"_s, 52}, {u"Data"_s, 68},
                                 {u"Referente"_s, 82}, {u"Total"_s, 120}, {u"Desc"_s, 138}, {u"% Com"_s, 152},
                                 {u"Com "_s + currencySymbol, 168}},
                                20, true);
            head.background = shading ? kShadeYellow : QColor(Qt::white);
            f.add(head);
            data.RelacaoImpressao(u"TotAnali"_s);
            for (an->first(); an->isOpen() && !an->eof(); an->next()) {
                FormLine l = row({{an->textOf(u"Documento"_s), 0}, {an->textOf(u"NotaFiscal"_s), 22},
                                  {an->textOf(u"CupomFiscal"_s), 38}, {an->textOf(u"Placa"_s), 52},
                                  {shortDate(*an, u"DataVencimento"_s), 68}, {an->textOf(u"Referente"_s), 82}},
                                 36);
                addAmount(l, an->numberOf(u"Pago"_s), 118, 18);
                addAmount(l, an->numberOf(u"Desconto"_s), 136, 14);
                // A rate and not an amount, so it is written directly with the Brazilian decimal
                // comma and two places: 2.5 appears as 2,50.
                l.fields.push_back(LineForm::text(QLocale(QLocale::Portuguese, QLocale::Brazil).toString(an->numberOf(u"Comissao"_s), 'f', 2),
                                                  150, 14, 0, false, Align::Right));
                addAmount(l, an->numberOf(u"Apagar"_s), 166, 24);
                f.add(l);
            }
            FormLine foot;
            // Two rows 5 apart share this line: acceptance with the sales total above, the
            // supervisor's authorisation with the commission total below.
            foot.height = 10;
            foot.fields = {LineForm::text(u"Aceite do Vendedor (a):"_s, 0, 40), LineForm::text(vendedor, 40, 50),
                           LineForm::text(u"Total Vendas:"_s, 100, 26), LineForm::text(u"Autorizado Supervisor:"_s, 0, 40, 5),
                           LineForm::text(u"Total Comissão:"_s, 100, 26, 5)};
            addAmount(foot, tot->numberOf(u"VENDAS"_s), 126, 24, 0, true);
            addAmount(foot, tot->numberOf(u"APAGAR"_s), 126, 24, 5, true);
            f.add(foot);
        }
    return f;
}

// Names are stored in lower case and text() lowers the name it is asked for, so NOTAFISCAL and
// NotaFiscal reach the same cell. Two names that differ only in case therefore cannot be kept
// apart in a row.
FormRow::FormRow(std::initializer_list<std::pair<QString, QString>> cells)
{
    for (const auto& [name, value] : cells)
        cells_.insert(name.toLower(), value);
}

// Copies each field as text, so the row stays usable after the dataset has moved on or closed.
// Numbers go through their text form as well and are converted back by number().
FormRow FormRow::of(const db::Query& q)
{
    FormRow r;
    for (int i = 0; i < q.fieldCount(); ++i)
        r.cells_.insert(q.field(i).name().toLower(), q.field(i).asString());
    return r;
}

// A column the row does not have and a column that is empty look the same to the caller: both give
// an empty text.
QString FormRow::text(const QString& field) const { return cells_.value(field.toLower()); }

// Takes either decimal sign: 12,5 and 12.5 both give 12.5. An empty, absent or unreadable cell
// gives 0. Cells must come without thousands marks, because 1.234,50 would turn into 1.234.50,
// which is no number and so counts as 0.
double FormRow::number(const QString& field) const
{
    return QString(text(field)).replace(u',', u'.').toDouble();
}

// A null or closed dataset gives an empty list, so callers need no check of their own. The walk
// rewinds the dataset first and leaves it past its last row, so a position held before the call is
// lost.
std::vector<FormRow> rowsOf(db::Query* q)
{
    std::vector<FormRow> rows;
    if (!q || !q->isOpen())
        return rows;
    for (q->first(); !q->eof(); q->next())
        rows.push_back(FormRow::of(*q));
    return rows;
}

// Pairs each master row with a copy of its details, ready for the builders that take groups. A
// missing or closed master gives no groups, while a master row without details still gives one
// with an empty list, so its heading and totals print.
std::vector<FormGroup> groupsOf(TRelArquivos& data, const QString& master, const QString& detail)
{
    std::vector<FormGroup> groups;
    db::Query* m = data.dataset(master);
    if (!m || !m->isOpen())
        return groups;
    for (m->first(); !m->eof(); m->next()) {
        FormGroup g{FormRow::of(*m), {}};
        // The master has to stand on this row during the call, and the details are copied straight
        // afterwards, because the same detail dataset is read again for the next master row.
        data.RelacaoImpressao(master);
        g.details = rowsOf(data.dataset(detail));
        groups.push_back(std::move(g));
    }
    return groups;
}

// The report is built completely before it is shown; the viewer receives the finished bands and
// not the form.
void openForm(QWidget* owner, const LineForm& form, const QString& mode) { showReport(owner, form.build(), mode); }

namespace {

// A percentage of a part over a whole; 0 when the whole is not above 0.
double formPercent(double part, double whole) { return whole > 0 ? part / whole * 100 : 0; }

// A whole count with no thousands mark ("########").
QString formCount(double v) { return QString::number(qRound64(v)); }

// For headings and totals, which are shaded whole, where rowShade() serves lines that alternate.
QColor bandShade(bool shading) { return shading ? kShadeYellow : QColor(Qt::white); }

} // namespace

// An empty title falls back to the analytic one. The footer of a group uses its master row,
// ValorSaida as the sales and ValorEntrada as the cost, and the grand totals add those same
// figures, so the detail lines are not summed.
LineForm comparativoVendas(const std::vector<FormGroup>& groups, bool shading, const QString& title, bool synthetic)
{
    LineForm f;
    f.title = title.isEmpty() ? u"Comparativo Vendas por Grupo Analítico"_s : title;
    double entrada = 0, saida = 0, desconto = 0;
    for (const FormGroup& g : groups) {
        f.beginGroup(u"Grupo"_s, g.master.text(u"Descricao"_s));
        // The synthetic form blanks these two headings and nothing more: the lines still print NF
        // and Nome, so its rows have to bring those cells empty if the columns are to stay blank.
        FormLine head = row({{synthetic ? QString() : u"Nota Fiscal"_s, 0}, {synthetic ? QString() : u"Cliente"_s, 18},
                             {u"Produto"_s, 60}, {u"Qtde"_s, 116}, {u"Und"_s, 132}, {u"Total Venda"_s, 142},
                             {u"Total Custo"_s, 166}},
                            24, true);
        head.background = bandShade(shading);
        f.add(head);
        for (const FormRow& d : g.details) {
            // The product's name up to its quantity.
            FormLine l = row({{d.text(u"NF"_s), 0}, {d.text(u"Nome"_s), 18}, {d.text(u"Descricao"_s), 60}}, 52);
            l.fields.push_back(LineForm::text(d.text(u"QtdeSaida"_s), 114, 16, 0, false, Align::Right));
            l.fields.push_back(LineForm::text(d.text(u"Unidade"_s), 132, 10));
            addAmount(l, d.number(u"PrecoVenda"_s), 142, 22);
            addAmount(l, d.number(u"TotalCusto"_s), 166, 24);
            f.add(l);
        }
        const double vs = g.master.number(u"ValorSaida"_s), ve = g.master.number(u"ValorEntrada"_s);
        FormLine foot = row({{u"Total:"_s, 100}}, 20, true);
        addAmount(foot, vs, 142, 22, 0, true);
        addAmount(foot, ve, 166, 24, 0, true);
        foot.fields.push_back(LineForm::text(u"Lucro %"_s, 60, 16, 0, true));
        // Profit as a percentage over cost: sales of 150 on a cost of 100 give 150 - 100, or 50. A
        // cost of 0 prints 0 instead of dividing by it.
        addAmount(foot, ve > 0 ? vs / ve * 100 - 100 : 0, 76, 20, 0, true);
        f.add(foot);
        entrada += ve, saida += vs, desconto += g.master.number(u"DescontoSaida"_s);
    }
    // The lines' totals are already net of their discounts, shown apart.
    f.summary = row({{u"Total Geral"_s, 100}}, 20, true, 10);
    addAmount(f.summary, saida, 142, 22, 0, true);
    addAmount(f.summary, entrada, 166, 24, 0, true);
    f.summary.fields.push_back(LineForm::text(u"Lucro %"_s, 60, 16, 0, true));
    // Worked out again from the summed values, not averaged over the groups. Sales of 150 on 100
    // and 330 on 300 are 50 and 10 per cent, but together 480 on 400 give 20.
    addAmount(f.summary, entrada > 0 ? saida / entrada * 100 - 100 : 0, 76, 20, 0, true);
    f.summary.fields.push_back(LineForm::text(u"Descontos:"_s, 100, 20, 5, true));
    addAmount(f.summary, desconto, 142, 22, 5, true);
    return f;
}

// The caller chooses the captions of the group and of the cost columns, and which percentage the
// totals show. The form is wider than the others, with thirteen columns on landscape Letter paper.
LineForm lucroVenda(const std::vector<FormGroup>& groups, bool shading, const LucroCaptions& captions, bool markup)
{
    LineForm f;
    f.paper = QPageSize::Letter;
    f.landscape = true;
    f.title = u"Lucro de Venda por Produto"_s;
    // Markup: sales over cost; gross margin: profit over sales.
    const auto percent = [markup](double venda, double compra) {
        // With sales of 150 and a cost of 100, markup gives 150, the full ratio and not the 50
        // above cost, while the gross margin gives 50 / 150, or 33.33. A divisor that is not above
        // 0 gives 0 in both cases.
        return markup ? formPercent(venda, compra) : formPercent(venda - compra, venda);
    };
    f.pageHeader = {LineForm::text(u"Data"_s, 0, 16, 0, true),         LineForm::text(u"Documento"_s, 16, 16, 0, true),
                    LineForm::text(u"N. Fiscal"_s, 32, 14, 0, true),    LineForm::text(u"Nome do Cliente"_s, 46, 40, 0, true),
                    LineForm::text(u"Und"_s, 86, 8, 0, true),           LineForm::text(u"Qtde"_s, 94, 12, 0, true),
                    LineForm::text(u"Descrição do Produto"_s, 106, 40, 0, true),
                    LineForm::text(captions.compra, 146, 20, 0, true),  LineForm::text(captions.totalCompra, 166, 24, 0, true),
                    LineForm::text(u"R$ Venda"_s, 190, 16, 0, true),    LineForm::text(u"Total Venda"_s, 206, 18, 0, true),
                    LineForm::text(u"Lucro R$"_s, 224, 16, 0, true),    LineForm::text(u"% M.Bruta"_s, 240, 20, 0, true)};
    double venda = 0, compra = 0;
    for (const FormGroup& g : groups) {
        f.beginGroup(captions.group, g.master.text(u"Descricao"_s));
        for (const FormRow& d : g.details) {
            FormLine l = row({{d.text(u"Data"_s), 0}, {d.text(u"numero"_s), 16}, {d.text(u"NF"_s), 32}, {d.text(u"Nome"_s), 46},
                              {d.text(u"Unidade"_s), 86}});
            l.fields.push_back(LineForm::text(d.text(u"QtdeEntrada"_s), 94, 12, 0, false, Align::Right));
            l.fields.push_back(LineForm::text(d.text(u"Descricao"_s), 106, 40));
            // LucroPer and Lucro print as the row holds them. The markup choice affects just the
            // percentages worked out here for the group and the report, so the rows have to come
            // on the same basis for lines and totals to agree.
            for (const auto& [field, left, width] :
                 {std::tuple{u"PrecoCompra"_s, 146.0, 20.0}, std::tuple{u"TotalCompra"_s, 166.0, 24.0},
                  std::tuple{u"PrecoVenda"_s, 190.0, 16.0}, std::tuple{u"TotalVenda"_s, 206.0, 18.0},
                  std::tuple{u"Lucro"_s, 224.0, 16.0}, std::tuple{u"LucroPer"_s, 240.0, 16.0}})
                addAmount(l, d.number(field), left, width);
            f.add(l);
        }
        const double vs = g.master.number(u"ValorSaida"_s), ve = g.master.number(u"ValorEntrada"_s);
        FormLine foot = row({{u"Total Parcial"_s, 46}}, 40, true);
        foot.fields.push_back(LineForm::text(g.master.text(u"QtdeEntrada"_s), 94, 12, 0, true, Align::Right));
        foot.fields.push_back(LineForm::text(g.master.text(u"Descricao"_s), 106, 40, 0, true));
        addAmount(foot, ve, 166, 24, 0, true);
        addAmount(foot, vs, 206, 18, 0, true);
        addAmount(foot, vs - ve, 224, 16, 0, true);
        addAmount(foot, percent(vs, ve), 240, 16, 0, true);
        foot.background = bandShade(shading);
        f.add(foot);
        venda += vs, compra += ve;
    }
    f.summary = row({{u"Total....:"_s, 46}}, 40, true, 6);
    addAmount(f.summary, compra, 166, 24, 0, true);
    addAmount(f.summary, venda, 206, 18, 0, true);
    addAmount(f.summary, venda - compra, 224, 16, 0, true);
    // Taken from the overall sales and cost, so large groups weigh more than small ones, which an
    // average of the group percentages would not show.
    addAmount(f.summary, percent(venda, compra), 240, 16, 0, true);
    return f;
}

// Prints the documents as one flat list, followed by a closing block chosen by closing.sub. The
// rows in fpagar mean different things by that choice: products with quantity and total, or
// payment forms with planned and realised amounts.
LineForm sangriaSintetica(const std::vector<FormRow>& sangria, const std::vector<FormRow>& fpagar, bool imprimeAmarelo,
                          const SangriaClosing& closing)
{
    LineForm f;
    f.title = u"Movimentação Geral Sintética"_s;
    f.pageHeader = {LineForm::text(u"Documento"_s, 0, 20, 0, true),  LineForm::text(u"NF / Cup"_s, 20, 16, 0, true),
                    LineForm::text(u"Cliente / Fornecedor"_s, 36, 50, 0, true), LineForm::text(u"Data"_s, 86, 14, 0, true),
                    LineForm::text(u"Vend / Func"_s, 100, 24, 0, true), LineForm::text(u"Desc"_s, 124, 16, 0, true),
                    LineForm::text(u"Acrés"_s, 140, 16, 0, true),    LineForm::text(u"Total"_s, 156, 18, 0, true),
                    LineForm::text(u"Icms"_s, 174, 16, 0, true)};
    int number = 0;
    for (const FormRow& s : sangria) {
        FormLine l = row({{s.text(u"DOCUMENTO"_s), 0}, {s.text(u"NOTAFISCAL"_s), 20}, {s.text(u"CLIENTE"_s), 36},
                          {s.text(u"DATA"_s), 86}, {s.text(u"VENDEDOR"_s), 100}});
        addAmount(l, s.number(u"DESCONTOS"_s), 124, 16);
        addAmount(l, s.number(u"ACRESCIMO"_s), 140, 16);
        addAmount(l, s.number(u"TOTAL"_s), 156, 18);
        addAmount(l, s.number(u"CUSTOMEDIO"_s), 174, 16);
        // The shading follows the workstation's option; off, rows stay white.
        l.background = rowShade(++number, imprimeAmarelo);
        f.add(l);
    }
    // The closing block prints once, after the last document: none when
    // there was no document.
    if (sangria.empty() || closing.sub == SangriaClosing::Sub::None)
        return f;
    // Starts with no height and grows to the bottom of the last row of totals, since the number of
    // kinds is not fixed.
    FormLine child;
    child.height = 0;
    for (size_t i = 0; i < closing.kindTotals.size(); ++i) {
        // Four pairs to a row, the integer division choosing the row. The sixth pair, i = 5, goes
        // to column 1 and row 1, so left is 48 and top 4.5, and the line becomes 9 high.
        const double left = (i % 4) * 48.0, top = (i / 4) * 4.5;
        child.fields.push_back(LineForm::text(closing.kindTotals[i].first, left, 26, top));
        child.fields.push_back(LineForm::text(closing.kindTotals[i].second, left + 26, 20, top, true, Align::Right));
        child.height = top + 4.5;
    }
    if (!child.fields.empty())
        f.add(child);
    // The heading and the loop over fpagar both follow this one flag, so the columns cannot differ
    // between them. Any choice other than Products or None is printed as payment forms.
    const bool products = closing.sub == SangriaClosing::Sub::Products;
    f.add(products ? row({{u"Código"_s, 0}, {u"Descrição"_s, 20}, {u"Unidade"_s, 110}, {u"Quantidade"_s, 126},
                          {u"R$ Total"_s, 150}},
                         30, true)
                   : row({{u"Forma de Pagamento"_s, 0}, {u"R$ Previsto"_s, 80}, {u"R$ Realizado"_s, 120}}, 30, true));
    for (const FormRow& p : fpagar) {
        if (products) {
            FormLine l = row({{p.text(u"CODIGO"_s), 0}, {p.text(u"DESCRICAO"_s), 20}, {p.text(u"UNIDADE"_s), 110}});
            l.fields.push_back(LineForm::text(p.text(u"QTDE"_s), 126, 18, 0, false, Align::Right));
            addAmount(l, p.number(u"SAIDA"_s), 150, 24);
            f.add(l);
        } else {
            FormLine l = row({{p.text(u"FormaPagamento"_s), 0}});
            addAmount(l, p.number(u"Entrada"_s), 80, 28);
            addAmount(l, p.number(u"Saida"_s), 120, 28);
            f.add(l);
        }
    }
    // The product totals need at least one product above them; without products the block ends at
    // its headings.
    if (products && !fpagar.empty() && !closing.productTotals.empty()) {
        FormLine totals;
        // Unlike the totals by kind, these pairs stay on a single row in steps of 48, so a fourth
        // pair already starts at 144 and ends at 190.
        for (size_t i = 0; i < closing.productTotals.size(); ++i) {
            totals.fields.push_back(LineForm::text(closing.productTotals[i].first, i * 48.0, 24, 0, true));
            totals.fields.push_back(LineForm::text(closing.productTotals[i].second, i * 48.0 + 24, 22, 0, true, Align::Right));
        }
        f.add(totals);
    }
    return f;
}

// The lines and the column totals come from moviment, one line per product. The rows in movitot
// serve just the last row of the summary, with the sales, the gain and the margin.
LineForm movimentacaoSintetica(const std::vector<FormRow>& moviment, const std::vector<FormRow>& movitot,
                               const QStringList& kinds, bool imprimeAmarelo)
{
    // The movement columns of the work table are named by the document
    // kinds they count; "DC" holds the customer returns.
    static const QStringList codes = {data::kind::Sale,         data::kind::Purchase,      data::kind::Quote,
                                      data::kind::ServiceOrder, data::kind::SupplierOrder, data::kind::CustomerOrder,
                                      data::kind::InternalEntry, data::kind::InternalExit, u"DC"_s,
                                      data::kind::SupplierReturn};
    // Parallel to the codes above: a heading is found by the position of its code, so a kind
    // inserted in one list has to go to the same place in the other.
    static const QStringList headings = {u"Venda"_s,    u"Compra"_s, u"O.R."_s,     u"O.S."_s,     u"P.Fornec"_s,
                                         u"Pedido"_s,   u"Ent.Int."_s, u"Sai.Int."_s, u"Dev.Cli."_s, u"Dev.For."_s};
    LineForm f;
    f.title = u"Movimentação de Produtos Sintética"_s;
    // The kinds chosen, in their order; slot 1 next to the balance.
    QStringList shown;
    // Walking the codes and not the chosen kinds keeps the printed order fixed. It also drops
    // repeats and any kind that has no column here, and the comparison ignores case.
    for (const QString& c : codes)
        if (kinds.contains(c, Qt::CaseInsensitive))
            shown.append(c);
    // The columns are packed against the balance, 12 each, the last one ending at 172. With three
    // kinds they start at 136, 148 and 160; with fewer kinds the space is left free on the side of
    // the description.
    const auto slotLeft = [&shown](qsizetype i) { return 172.0 - 12.0 * double(shown.size() - i); };
    f.pageHeader = {LineForm::text(u"Código"_s, 0, 14, 0, true), LineForm::text(u"Descrição do Produto"_s, 14, 40, 0, true),
                    LineForm::text(u"Total"_s, 174, 16, 0, true, Align::Right)};
    for (qsizetype i = 0; i < shown.size(); ++i)
        f.pageHeader.push_back(
            LineForm::text(headings[codes.indexOf(shown[i])], slotLeft(i), 12, 0, true, Align::Right));
    // One running quantity and one running value per chosen kind, indexed like the shown list, so
    // both are empty when no kind was chosen.
    std::vector<double> qty(size_t(shown.size()), 0), val(size_t(shown.size()), 0);
    double saldo = 0;
    int number = 0;
    for (const FormRow& m : moviment) {
        FormLine l;
        // Leaves room for a second row at 4, with the supplier's code on the left and the values
        // under their quantities.
        l.height = 8;
        l.fields = {LineForm::text(m.text(u"Codigo"_s), 0, 14), LineForm::text(m.text(u"Descricao"_s), 14, 60),
                    LineForm::text(m.text(u"CodigoFornecedor"_s), 14, 40, 4),
                    LineForm::text(m.text(u"Saldo"_s), 174, 16, 0, false, Align::Right)};
        for (qsizetype i = 0; i < shown.size(); ++i) {
            // The code of a kind is itself the name of the column that holds its quantity, and the
            // same code with P appended names the column of its value. Renaming a code would
            // therefore also change the cells read here.
            l.fields.push_back(LineForm::text(m.text(shown[i]), slotLeft(i), 12, 0, false, Align::Right));
            addAmount(l, m.number(shown[i] + u"P"_s), slotLeft(i), 12, 4);
            qty[size_t(i)] += m.number(shown[i]);
            val[size_t(i)] += m.number(shown[i] + u"P"_s);
        }
        saldo += m.number(u"Saldo"_s);
        l.background = rowShade(++number, imprimeAmarelo);
        f.add(l);
    }
    double vs = 0, ve = 0;
    for (const FormRow& t : movitot)
        vs += t.number(u"ValorSaida"_s), ve += t.number(u"ValorEntrada"_s);
    // Three rows: quantities at 0, values at 4.5, and the sales figures taken from movitot at 9.
    f.summary.height = 14;
    f.summary.fields = {LineForm::text(u"Total Qtde:"_s, 14, 30, 0, true), LineForm::text(u"Total Valor:"_s, 14, 30, 4.5, true),
                        LineForm::text(QString::number(saldo), 174, 16, 0, true, Align::Right)};
    for (qsizetype i = 0; i < shown.size(); ++i) {
        f.summary.fields.push_back(LineForm::text(QString::number(qty[size_t(i)]), slotLeft(i), 12, 0, true, Align::Right));
        f.summary.fields.push_back(LineForm::text(amountText(val[size_t(i)]), slotLeft(i), 12, 4.5, true, Align::Right));
    }
    // The sales of the period, their gain over cost and the margin on sales.
    f.summary.fields.push_back(LineForm::text(amountText(vs), 60, 30, 9, true, Align::Right));
    f.summary.fields.push_back(LineForm::text(amountText(vs - ve), 100, 30, 9, true, Align::Right));
    // The margin is measured on sales, not on cost: sales of 200 with a cost of 150 give 50 / 200,
    // or 25. Without sales it is 0.
    f.summary.fields.push_back(LineForm::text(amountText(formPercent(vs - ve, vs)) + u" %"_s, 140, 30, 9, true, Align::Right));
    f.summary.background = bandShade(imprimeAmarelo);
    return f;
}

// Several layouts in one, switched by the style: detailed or synthetic columns, with or without
// prices, and other headings for the purchase price. A heading, the lines under it and the group
// total test the same flags and have to be changed together.
LineForm clienteAnalitico(const std::vector<FormGroup>& groups, bool shading, const ClienteAnaliticoStyle& style)
{
    LineForm f;
    f.paper = QPageSize::Letter;
    f.title = u"Movimentação de Produtos por Cliente"_s;
    // With the purchase price the code columns hold the product's validity
    // and serial, the amount its purchase value.
    const QString codigo = style.precoCompra ? u"Validade"_s : u"Código"_s;
    // Just the headings change with the purchase price. The lines go on reading Codigo,
    // CodigoFornecedor and TotalVenda, so the caller must have put the matching values in those
    // cells.
    const QString fabrica = style.precoCompra ? u"Serial"_s : u"Cód Fábrica"_s;
    const QString valor = style.precoCompra ? u"R$ Compra"_s : u"Total R$"_s;
    const bool detailed = !style.sintetico;
    double total = 0;
    bool first = true;
    for (const FormGroup& g : groups) {
        // The trim removes the two joining spaces when GRUPO is empty. The page break is asked for
        // from the second group on, so that the first party starts on the page that is already
        // open.
        f.beginGroup(style.partyCaption, QString(g.master.text(u"Descricao"_s) + u"  "_s + g.master.text(u"GRUPO"_s)).trimmed(),
                     style.pularPagina && !first);
        first = false;
        FormLine head = detailed ? row({{codigo, 0}, {fabrica, 16}, {u"Descrição"_s, 38}, {u"Documento"_s, 100},
                                        {u"N.Fiscal"_s, 118}, {u"Data"_s, 134}, {u"Qtde"_s, 150}},
                                       16, true)
                                 : row({{codigo, 0}, {u"Descrição"_s, 16}, {u"Qtde"_s, 150}}, 16, true);
        // The amount column is left out of the heading here and, by the same test, out of the
        // lines, the group total and the summary. One test missed would print prices on a form
        // that is meant to have none.
        if (!style.semPreco)
            head.fields.push_back(LineForm::text(valor, 166, 24, 0, true, Align::Right));
        head.background = bandShade(shading);
        f.add(head);
        for (const FormRow& d : g.details) {
            FormLine l = detailed ? row({{d.text(u"Codigo"_s), 0}, {d.text(u"CodigoFornecedor"_s), 16}, {d.text(u"Nome"_s), 38},
                                         {d.text(u"Documento"_s), 100}, {d.text(u"NF"_s), 118}, {d.text(u"Data"_s), 134}})
                                  : row({{d.text(u"Codigo"_s), 0}, {d.text(u"Nome"_s), 16}});
            l.fields.push_back(LineForm::text(d.text(u"QtdeEntrada"_s), 150, 14, 0, false, Align::Right));
            if (!style.semPreco)
                addAmount(l, d.number(u"TotalVenda"_s), 166, 24);
            f.add(l);
        }
        FormLine foot = row({{u"Total:"_s, 134}}, 16, true);
        foot.fields.push_back(LineForm::text(g.master.text(u"QtdeEntrada"_s), 150, 14, 0, true, Align::Right));
        if (!style.semPreco)
            addAmount(foot, g.master.number(u"ValorSaida"_s), 166, 24, 0, true);
        f.add(foot);
        // Added up even when prices are left out, in which case the figure goes unused and the
        // summary stays empty.
        total += g.master.number(u"ValorSaida"_s);
    }
    if (!style.semPreco) {
        f.summary = row({{u"Total Geral:"_s, 134}}, 30, true, 6);
        addAmount(f.summary, total, 166, 24, 0, true);
    }
    return f;
}

// A fixed grid of six companies with three counts each, followed by two overall columns. The group
// totals come ready in the master row, and the grand totals are added from those.
LineForm vendaEntreEmpresa(const std::vector<FormGroup>& groups, const QStringList& companies)
{
    LineForm f;
    f.paper = QPageSize::Letter;
    f.landscape = true;
    f.title = u"Analíse de Vendas entre Empresas"_s;
    // Company 1 starts at 60 and company 6 at 195, ending at 222, exactly where the two overall
    // columns begin.
    const auto slot = [](int n) { return 60.0 + 27.0 * (n - 1); };  // company n's three columns
    f.pageHeader = {LineForm::text(u"Total"_s, 222, 14, 0, true, Align::Right),
                    LineForm::text(u"Total"_s, 236, 14, 0, true, Align::Right)};
    // A list with fewer than six companies gives an empty name for the missing ones; their columns
    // are still headed and filled.
    for (int n = 1; n <= 6; ++n)
        f.pageHeader.push_back(LineForm::text(companies.value(n - 1), slot(n), 27, 0, true, Align::Center));
    FormLine heads = row({{u"Código"_s, 0}, {u"Descrição"_s, 14}}, 46, true);
    for (int n = 1; n <= 6; ++n)
        for (const auto& [caption, i] : {std::pair{u"Entrada"_s, 0}, {u"Saída"_s, 1}, {u"Saldo"_s, 2}})
            heads.fields.push_back(LineForm::text(caption, slot(n) + 9 * i, 9, 0, true, Align::Right));
    heads.fields.push_back(LineForm::text(u"Saídas"_s, 222, 14, 0, true, Align::Right));
    heads.fields.push_back(LineForm::text(u"Saldo"_s, 236, 14, 0, true, Align::Right));
    // The twenty columns of a product and of a group, in print order.
    QStringList lineCols, groupCols;
    for (int n = 1; n <= 6; ++n) {
        // The three names follow the order of the headings, entries, exits and balance. The
        // position in this list is what decides where a count is printed and which sum it goes to.
        lineCols << u"EmpCp%1"_s.arg(n) << u"EmpVn%1"_s.arg(n) << u"EmpSd%1"_s.arg(n);
        groupCols << u"EmpTotCp%1"_s.arg(n) << u"EmpTotVn%1"_s.arg(n) << u"EmpTotSd%1"_s.arg(n);
    }
    lineCols << u"QtdeSaida"_s << u"Saldo"_s;
    groupCols << u"QtdeSaida"_s << u"Saldo"_s;
    // Turns a position into a left edge: the first 18 belong to the companies, three each.
    // Position 4 is company 2 at 87 plus one step of 9, so 96; positions 18 and 19 are the overall
    // columns at 222 and 236.
    const auto columnLeft = [&slot](qsizetype i) { return i < 18 ? slot(int(i / 3) + 1) + 9.0 * double(i % 3) : 222.0 + 14 * double(i - 18); };
    const auto columnWidth = [](qsizetype i) { return i < 18 ? 9.0 : 14.0; };
    // Six companies with three columns each plus the two overall ones make 20, the length of both
    // column lists.
    std::vector<double> sums(20, 0);
    for (const FormGroup& g : groups) {
        f.beginGroup({}, g.master.text(u"Grupo"_s));
        // The same prepared heading line is added to each group, as the company names in the page
        // header do not say which count is which.
        f.add(heads);
        for (const FormRow& d : g.details) {
            FormLine l = row({{d.text(u"Codigo"_s), 0}, {d.text(u"Descricao"_s), 14}}, 46);
            for (qsizetype i = 0; i < lineCols.size(); ++i)
                l.fields.push_back(LineForm::text(formCount(d.number(lineCols[i])), columnLeft(i), columnWidth(i), 0, false,
                                                  Align::Right));
            f.add(l);
        }
        FormLine foot = row({{u"Total de"_s, 0}, {g.master.text(u"Grupo"_s), 14}}, 46, true);
        for (qsizetype i = 0; i < groupCols.size(); ++i) {
            foot.fields.push_back(LineForm::text(formCount(g.master.number(groupCols[i])), columnLeft(i), columnWidth(i), 0,
                                                 true, Align::Right));
            // Adds the unrounded values, while the printed counts are rounded one by one. Two
            // groups of 2.4 print as 2 each and their grand total, 4.8, as 5.
            sums[size_t(i)] += g.master.number(groupCols[i]);
        }
        f.add(foot);
    }
    f.summary = row({{u"Total Geral:"_s, 0}}, 46, true, 6);
    for (qsizetype i = 0; i < groupCols.size(); ++i)
        f.summary.fields.push_back(
            LineForm::text(formCount(sums[size_t(i)]), columnLeft(i), columnWidth(i), 0, true, Align::Right));
    return f;
}

// One invoice per customer. The period and the due date are arguments, the same on each invoice,
// while the amount due and the point balances come from the customer's master row.
LineForm faturaFidelidade(const std::vector<FormGroup>& groups, const QString& periodo, const QString& vencimento)
{
    LineForm f;
    f.paper = QPageSize::Letter;
    for (const FormGroup& g : groups) {
        // Each group asks for a new page; build() ignores that for the first one, so every
        // customer starts on a page of their own without a blank page in front.
        f.beginGroup(u"Cliente :"_s, g.master.text(u"Descricao"_s), true);
        FormLine head;
        // Three rows of 4.5 in one line: the period and due date, the totals, and the column
        // headings at 9, which therefore stay next to the figures above them.
        head.height = 13.5;
        head.fields = {LineForm::text(u"Período"_s, 0, 20, 0, true),        LineForm::text(periodo, 20, 60),
                       LineForm::text(u"Vencimento"_s, 90, 24, 0, true),    LineForm::text(vencimento, 114, 30),
                       LineForm::text(u"Total a Pagar"_s, 0, 30, 4.5, true),
                       LineForm::text(amountText(g.master.number(u"ValorSaida"_s)), 30, 30, 4.5, true, Align::Right),
                       LineForm::text(u"Saldo Pontuação"_s, 66, 30, 4.5),
                       LineForm::text(g.master.text(u"SALDOHISTORICO"_s), 96, 20, 4.5, false, Align::Right),
                       LineForm::text(u"Troca de Bônus"_s, 122, 30, 4.5),
                       LineForm::text(g.master.text(u"SALDO"_s), 152, 20, 4.5, false, Align::Right),
                       LineForm::text(u"Data"_s, 0, 18, 9, true),            LineForm::text(u"Documento"_s, 18, 24, 9, true),
                       LineForm::text(u" Discriminação"_s, 42, 90, 9, true), LineForm::text(u"Valor"_s, 160, 30, 9, true, Align::Right)};
        f.add(head);
        for (const FormRow& d : g.details) {
            FormLine l = row({{d.text(u"Data"_s), 0}, {d.text(u"Documento"_s), 18}, {d.text(u"Nome"_s), 42}}, 90);
            l.fields.push_back(LineForm::text(d.text(u"QtdeEntrada"_s), 132, 16, 0, false, Align::Right));
            addAmount(l, d.number(u"TotalVenda"_s), 160, 30);
            f.add(l);
        }
        // Closes the invoice inside the customer's own group. The single cell takes the full width
        // of 190.
        f.add(row({{u"Fatura emitida pelo Zivara"_s, 0}}, 190, false, 6));
    }
    return f;
}

// One group per document, with the prices of each product printed in two rows. The headings are
// shaded in any case, as this form takes no shading option, and there are no totals.
LineForm atualizaPreco(const std::vector<FormGroup>& documents, const AtualizaPrecoCaptions& captions)
{
    LineForm f;
    f.title = u"Relátorio de Atualização de Preços"_s;
    // Each caption falls back to its usual wording by itself, so a caller may rename the sale
    // price and leave the resale price as it is.
    const QString venda = captions.precoVenda.isEmpty() ? u"R$ Venda"_s : captions.precoVenda;
    const QString revenda = captions.precoRevenda.isEmpty() ? u"R$ Revenda"_s : captions.precoRevenda;
    // The four price columns: current cost, previous cost, sale, resale.
    const double prices[] = {94, 112, 130, 148};
    for (const FormGroup& g : documents) {
        f.beginGroup({}, g.master.text(u"Documento"_s));
        f.add(row({{u"Documento:"_s, 0}, {g.master.text(u"Documento"_s), 22}, {u"Fornecedor:"_s, 50},
                   {g.master.text(u"Cliente"_s), 72}, {u"Data:"_s, 130}, {g.master.text(u"Data"_s), 142},
                   {u"NF:"_s, 160}, {g.master.text(u"NotaFiscal"_s), 168}},
                  20, true));
        FormLine head = row({{u"Código"_s, 0}, {u"Descrição do Produto"_s, 20}, {u"Und"_s, 84}, {u"CustoF"_s, prices[0]},
                             {u"CustoA"_s, prices[1]}, {venda, prices[2]}, {revenda, prices[3]}, {u"Lucro %"_s, 166}},
                            18, true);
        head.background = kShadeYellow;
        f.add(head);
        for (const FormRow& d : g.details) {
            FormLine l = row({{d.text(u"Codigo"_s), 0}, {d.text(u"Descricao"_s), 20}, {d.text(u"Unidade"_s), 84}}, 62);
            // Twice the usual height, for the second row of prices, the supplier's code, the
            // quantity and the group at 4.5.
            l.height = 9;
            const QString first[] = {u"PrecoCusto"_s, u"TotalCusto"_s, u"PrecoVenda"_s, u"TotalVenda"_s};
            // The same four again, in the columns named by the kinds they were
            // once counted under.
            const QString second[] = {data::kind::Purchase, data::kind::ServiceOrder, data::kind::Sale,
                                      data::kind::CustomerOrder};
            for (int i = 0; i < 4; ++i) {
                // Position i ties three lists together: the column, the cell of the upper row and
                // the cell of the lower row. For i = 2 that is the sale price column at 130, with
                // PrecoVenda above and the cell named by the Sale kind below it.
                addAmount(l, d.number(first[i]), prices[i], 18);
                addAmount(l, d.number(second[i]), prices[i], 18, 4.5);
            }
            addAmount(l, d.number(u"Lucro"_s), 166, 18);
            l.fields.push_back(LineForm::text(d.text(u"CodigoFornecedor"_s), 0, 20, 4.5));
            l.fields.push_back(LineForm::text(u"Qt. "_s + d.text(u"InscricaoEstadual"_s), 20, 50, 4.5));
            l.fields.push_back(LineForm::text(d.text(u"Grupo"_s), 84, 10, 4.5));
            f.add(l);
        }
    }
    return f;
}

} // namespace reports::internal
