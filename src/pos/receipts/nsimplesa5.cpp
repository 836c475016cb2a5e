/*
 * Lays out and paints the half-sheet sale note on a fixed grid 516 pixels wide, scaled to
 * millimetres by one factor. The caller fills the public fields, the memo and the rows, then
 * previews or exports; both of these fit the logo first and hand the report to the print layer.
 * The memo's height sets the footer's height, which decides how many items fit on a page and so
 * how many pages there are. Painting repeats the heading and the footer on each page and puts that
 * page's slice of the items between them.
 */
#include "pos/receipts/nsimplesa5.h"
#include "platform/db/query.h"
#include <QFont>
#include <QPageLayout>
#include <QPainter>
#include <QLocale>
#include <algorithm>
#include <cmath>

namespace pos::internal {

namespace {
// The box, in layout pixels, that the logo is fitted into; the heading texts start at 95, just
// right of it.
constexpr double logoBoxW = 91, logoBoxH = 65;
// The usable height of a landscape A4 page with the note's margins, in
// millimetres.
constexpr double pageContentHeightMm = 210.0 - 7.9 - 9.5;

// Brazilian form whatever the workstation's locale: 1234.5 with 2 decimals gives 1.234,50.
QString brazilianNumber(double v, int decimals)
{
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(v, 'f', decimals);
}
// Text in layout pixels, from a top edge; fonts given in points.
struct Pen {
    QPainter& p;
    double mmPerPx;
    double top = 0;
    void font(double pt, bool bold = false, bool italic = false) const
    {
        QFont f(QStringLiteral("DejaVu Sans"));
        // Points become millimetres at 0.3528 each, then layout pixels: at 0.275 mm per pixel, 7
        // pt gives 8.98, so 9. The floor of 1 is there because Qt refuses a pixel size of 0.
        f.setPixelSize(std::max(1, int(std::lround(pt * 0.3528 / mmPerPx))));
        f.setBold(bold);
        f.setItalic(italic);
        p.setFont(f);
    }
    void text(double x, double y, double width, double h, const QString& s, int align = Qt::AlignLeft) const
    {
        p.drawText(QRectF(x, top + y, width, h), align | Qt::AlignVCenter | Qt::TextSingleLine, s);
    }
};
} // namespace

TNSimplesA5::TNSimplesA5()
{
    pageSize = QPageSize(QPageSize::A4);
    orientation = QPageLayout::Landscape;
    // Left, top, right and bottom in millimetres. The scale below is derived from them, so they
    // are set first: (297 - 5.3 - 7.9) / 2 / 516 = 0.275 mm per pixel. pageContentHeightMm repeats
    // the top and bottom values and has to change with them.
    margins = QMarginsF(5.3, 7.9, 7.9, 9.5);
    // The note takes the left half of the printable width.
    mmPerPx_ = (297.0 - margins.left() - margins.right()) / 2.0 / contentWidthPx;
    // Replaces the heights given in the class with those of an empty memo: 20 for the memo, 100
    // for the footer.
    setMemo({});
}

void TNSimplesA5::setCliente(const db::Query& c)
{
    Cliente.nome = c.textOf(QStringLiteral("nome"));
    Cliente.endereco = c.textOf(QStringLiteral("ENDERECO"));
    Cliente.bairro = c.textOf(QStringLiteral("BAIRRO"));
    Cliente.referencia = c.textOf(QStringLiteral("referencia"));
    Cliente.foneComercial = c.textOf(QStringLiteral("FONECOMERCIAL"));
    Cliente.foneResidencial = c.textOf(QStringLiteral("FONERESIDENCIAL"));
    Cliente.cidade = c.textOf(QStringLiteral("CIDADE"));
}

// Also changes the page capacity, so it belongs before the pages are counted. Two lines give a
// memo of 60 and a footer of 140, which leaves room for 23 items; an empty text leaves room for
// 25.
void TNSimplesA5::setMemo(const QString& text)
{
    memo_ = text;
    const int lines = text.isEmpty() ? 0 : int(text.split(QLatin1Char('\n')).size());
    memoHeightPx_ = 20.0 * lines + 20;
    footerHeightPx_ = memoHeightPx_ + 80;
}

void TNSimplesA5::loadItems(db::Query& rows)
{
    // A second load replaces the first instead of adding to it.
    itens.clear();
    // Told from the columns of the result, not from a flag, so a query for sale lines has to
    // return `Detalhada` under that name.
    const bool sentFromCounter = rows.fieldIndex(QStringLiteral("Detalhada")) < 0;
    for (rows.first(); !rows.eof(); rows.next()) {
        Item i;
        i.codigo = rows.textOf(QStringLiteral("Codigo"));
        i.descricao = rows.textOf(sentFromCounter ? QStringLiteral("Descricao") : QStringLiteral("Detalhada"));
        i.precoVenda = rows.textOf(QStringLiteral("PrecoVenda")).toDouble();
        i.qtde = rows.textOf(QStringLiteral("Qtde")).toDouble();
        i.desconto = rows.textOf(QStringLiteral("Desconto")).toDouble();
        i.acrescimo = rows.textOf(QStringLiteral("Acrescimo")).toDouble();
        i.total = rows.textOf(QStringLiteral("Total")).toDouble();
        itens.push_back(i);
    }
    // Leaves the query on its first row again for the caller.
    rows.first();
}

// Has to run after Imagem is set and before painting: the header draws no logo while the fitted
// size is empty.
void TNSimplesA5::NSimplesA5BeforePrint()
{
    // Any logo is drawn inside its box, its proportions kept.
    logoSize_ = {};
    if (Imagem.isNull() || Imagem.width() <= 0 || Imagem.height() <= 0)
        return;
    // The smaller ratio wins, so neither side leaves the box: an image of 182 x 65 gives min(0.5,
    // 1) and a logo of 91 x 32.5. A small image is enlarged the same way.
    const double scale = std::min(logoBoxW / Imagem.width(), logoBoxH / Imagem.height());
    logoSize_ = QSizeF(Imagem.width() * scale, Imagem.height() * scale);
}

QRectF TNSimplesA5::logoRect() const { return QRectF(QPointF(0, 0), logoSize_); }

void TNSimplesA5::VendaNotaPreview(QWidget* origin)
{
    NSimplesA5BeforePrint();
    print::PrintOrPreviewReport(origin, *this, QStringLiteral("V"));
}

// Whole rows in what the header and footer leave of the page: 192.6 mm / 0.275 is 700.4 pixels,
// less 191 and a footer of 100 is 409.4, which holds 25 rows of 16. The minimum of 1 keeps
// pageCount from dividing by zero when a long memo uses up the page.
int TNSimplesA5::itemsPerPage() const
{
    const double room = pageContentHeightMm / mmPerPx_ - headerHeightPx - footerHeightPx_;
    return std::max(1, int(std::floor(room / detailHeightPx)));
}

// Rounds up: 26 items at 25 a page give (26 + 24) / 25 = 2. A note without items still has one
// page.
int TNSimplesA5::pageCount() const
{
    const int n = int(itens.size());
    return std::max(1, (n + itemsPerPage() - 1) / itemsPerPage());
}

double TNSimplesA5::pageFooterWidth() const { return contentWidthPx * mmPerPx_; }

// Draws in layout pixels, so the painter has to be scaled already. Its content has to end above
// headerHeightPx, where the items start.
void TNSimplesA5::paintHeader(QPainter& p, int page) const
{
    const Pen pen{p, mmPerPx_};
    auto font = [&](double pt, bool bold = false, bool italic = false) { pen.font(pt, bold, italic); };
    auto text = [&](double x, double y, double width, double h, const QString& s, int align = Qt::AlignLeft) {
        pen.text(x, y, width, h, s, align);
    };
    const double w = contentWidthPx;
    if (!Imagem.isNull() && !logoSize_.isEmpty())
        p.drawImage(QRectF(0, 0, logoSize_.width(), logoSize_.height()), Imagem);

    // The heading lines share the 311 pixels between the logo box and the title box at the right
    // edge.
    font(11, true, true);
    text(95, 2, w - 95 - 110, 20, EmpresaVenda, Qt::AlignHCenter);
    font(6.5);
    text(95, 24, w - 95 - 110, 12, QrDados, Qt::AlignHCenter);
    text(95, 36, w - 95 - 110, 12, QrMensagem, Qt::AlignHCenter);
    font(9, true);
    p.drawRect(QRectF(w - 105, 4, 105, 26));
    text(w - 105, 4, 105, 26, QrTipoNota, Qt::AlignHCenter);

    p.drawLine(QPointF(0, 70), QPointF(w, 70));
    font(7);
    const QDateTime stamp = emissao.isValid() ? emissao : QDateTime::currentDateTime();
    text(0, 72, 30, 14, QStringLiteral("Doc.:"));
    text(28, 72, 110, 14, QrNumero);
    if (LnNf) {
        text(140, 72, 26, 14, QStringLiteral("N.F.:"));
        text(164, 72, 60, 14, QrNF);
    }
    text(226, 72, 30, 14, QStringLiteral("Data:"));
    text(254, 72, 60, 14, DataVenda);
    text(316, 72, 44, 14, QStringLiteral("Emissão:"));
    text(360, 72, 100, 14, stamp.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")));
    text(460, 72, 36, 14, QStringLiteral("Página:"));
    // Pages count from 0 inside and from 1 on paper.
    text(496, 72, 20, 14, QString::number(page + 1));

    text(0, 88, 30, 14, QStringLiteral("Nome:"));
    text(32, 88, 300, 14, Cliente.nome);
    text(336, 88, 50, 14, QStringLiteral("CPF/CNPJ:"));
    text(386, 88, 130, 14, CpfCnpj);
    text(0, 104, 46, 14, QStringLiteral("Endereço:"));
    text(46, 104, 470, 14,
         Cliente.endereco + (Cliente.bairro.isEmpty() ? QString() : QStringLiteral(" - ") + Cliente.bairro));
    text(0, 120, 56, 14, QStringLiteral("Referência:"));
    text(56, 120, 460, 14, Cliente.referencia);
    text(0, 136, 52, 14, QStringLiteral("Telefones:"));
    text(52, 136, 464, 14,
         Cliente.foneComercial + QStringLiteral(" / ") + Cliente.foneResidencial
             + (Cliente.cidade.isEmpty() ? QString() : QStringLiteral(" - ") + Cliente.cidade));

    p.drawLine(QPointF(0, 156), QPointF(w, 156));
    font(7, true);
    // paintPage repeats these lefts and widths for its cells; change both together, or the figures
    // no longer stand under their captions. The last column ends at 456 + 60 = 516, the full
    // width.
    struct Col { const char* caption; double left, width; int align; };
    static const Col cols[] = {{"Código", 0, 60, Qt::AlignLeft},       {"Descrição", 62, 200, Qt::AlignLeft},
                               {"Preço R$", 264, 60, Qt::AlignRight},  {"Qtde", 326, 44, Qt::AlignRight},
                               {"% Desc.", 372, 40, Qt::AlignRight},   {"% Acrés", 414, 40, Qt::AlignRight},
                               {"Pagar R$", 456, 60, Qt::AlignRight}};
    for (const Col& c : cols) {
        text(c.left, 160, c.width, 14, QString::fromUtf8(c.caption), c.align);
        // No divider for the first column, as it would fall at -1, outside the note.
        if (c.left > 0)
            p.drawLine(QPointF(c.left - 1, 158), QPointF(c.left - 1, 188));
    }
    p.drawLine(QPointF(0, 188), QPointF(w, 188));
}

// `top` is the footer's upper edge in layout pixels. Pen adds it to the texts, while lines and
// rectangles drawn directly on the painter add it themselves.
void TNSimplesA5::paintFooter(QPainter& p, double top) const
{
    const Pen pen{p, mmPerPx_, top};
    auto font = [&](double pt, bool bold = false) { pen.font(pt, bold); };
    auto text = [&](double x, double y, double width, double h, const QString& s, int align = Qt::AlignLeft) {
        pen.text(x, y, width, h, s, align);
    };
    const double w = contentWidthPx;
    p.drawLine(QPointF(0, top + 1), QPointF(w, top + 1));
    font(7, true);
    text(0, 3, 200, 14, QStringLiteral("Visto __________________________"));
    text(210, 3, 140, 14, QStringLiteral("Data ______/_____/_____"));
    font(7);
    text(0, 19, 44, 14, QStringLiteral("Vendedor:"));
    text(48, 19, 190, 14, QrVendedor);
    const std::pair<QString, QString> totals[] = {{QStringLiteral("Total  da Nota R$ :"), Soma},
                                                  {QStringLiteral("Outros Descontos R$ :"), Desconto},
                                                  {QStringLiteral("Total  a Pagar R$ :"), Liquido}};
    // The totals stand at 19, 33 and 47 and end at 61, above the closing line at 78.
    double y = 19;
    for (const auto& [caption, value] : totals) {
        text(300, y, 126, 14, caption, Qt::AlignRight);
        text(430, y, 86, 14, value, Qt::AlignRight);
        y += 14;
    }
    // The program's mark and its maker's lines.
    p.drawRoundedRect(QRectF(0, top + 37, 16, 16), 3, 3);
    font(7, true);
    text(0, 37, 16, 16, QStringLiteral("Z"), Qt::AlignHCenter);
    font(5.5);
    text(20, 35, 270, 11, QStringLiteral("Vivedudev Udivoriruve"), Qt::AlignHCenter);
    font(5.5, true);
    text(20, 46, 270, 11, QStringLiteral("Rua das Palmeiras, 1500 - Centro - Curitiba/PR - (41) 3000-1000"),
         Qt::AlignHCenter);
    p.drawLine(QPointF(0, top + 78), QPointF(w, top + 78));
    font(7);
    // The memo starts at 80, the fixed part setMemo adds to its height, so its rectangle ends
    // exactly where the footer does.
    p.drawText(QRectF(0, top + 80, w, memoHeightPx_), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
               memo_);
}

void TNSimplesA5::paintPage(int page, QPainter& p, const QRectF& area)
{
    // The scale is undone at the end, so the caller gets the painter back in its own units.
    p.save();
    // Painted in layout pixels.
    p.scale(mmPerPx_, mmPerPx_);
    p.setPen(QPen(Qt::black, 0.8));
    paintHeader(p, page);
    // The header leaves a bold font behind; the rows need the plain one.
    Pen{p, mmPerPx_}.font(7);
    const int perPage = itemsPerPage();
    // With 25 a page and 40 items, page 1 covers items 25 to 39.
    const int from = page * perPage;
    const int to = std::min(int(itens.size()), from + perPage);
    double y = headerHeightPx;
    // Holds y by reference, so the cells move down as the loop advances it.
    auto cell = [&](double x, double width, const QString& s, int align) {
        p.drawText(QRectF(x, y, width, detailHeightPx), align | Qt::AlignVCenter | Qt::TextSingleLine,
                   s);
    };
    for (int i = from; i < to; ++i) {
        const Item& it = itens[size_t(i)];
        cell(0, 60, it.codigo, Qt::AlignLeft);
        cell(62, 200, it.descricao, Qt::AlignLeft);
        cell(264, 60, brazilianNumber(it.precoVenda, decimals), Qt::AlignRight);
        cell(326, 44, brazilianNumber(it.qtde, 3), Qt::AlignRight);
        cell(372, 40, brazilianNumber(it.desconto, 2), Qt::AlignRight);
        cell(414, 40, brazilianNumber(it.acrescimo, 2), Qt::AlignRight);
        cell(456, 60, brazilianNumber(it.total, decimals), Qt::AlignRight);
        y += detailHeightPx;
    }
    // Pinned to the foot of the area however few rows the page has. The area's height is divided
    // by the scale because the painter now works in layout pixels.
    paintFooter(p, area.height() / mmPerPx_ - footerHeightPx_);
    p.restore();
}

bool TNSimplesA5::exportPdf(const QString& path)
{
    // Fitted here as well, so an export does not depend on an earlier preview.
    NSimplesA5BeforePrint();
    return print::exportPdf(*this, path);
}

} // namespace pos::internal
