#include "platform/db/query.h"
#include "printing/api/registerforms.h"
#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QPainter>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

namespace printing {

using namespace Qt::StringLiterals;

namespace {

// The document lays out in points; the page works in millimetres.
constexpr double kScale = 25.4 / 72.0;

} // namespace

struct TContratoGeral::Layout {
    QTextDocument document;
};

TContratoGeral::TContratoGeral() { margins = QMarginsF(15, 12, 15, 12); }

void TContratoGeral::setCustomer(const db::Query& row)
{
    customer.clear();
    static const std::pair<const char*, const char*> kColumns[] = {
        {"NOME", "Nome"},         {"FANTASIA", "Nome Fantasia"}, {"CPF", "CPF"},        {"CGC", "CNPJ"},
        {"IDENTIDADE", "Identidade"}, {"INSCRICAOESTADUAL", "Inscrição Estadual"}, {"ENDERECO", "Endereço"},
        {"BAIRRO", "Bairro"},     {"CIDADE", "Cidade"},          {"UF", "UF"},          {"CEP", "CEP"},
        {"FONERESIDENCIAL", "Telefone"},
    };
    for (const auto& [column, caption] : kColumns) {
        const QString value = row.textOf(QLatin1String(column)).trimmed();
        if (!value.isEmpty() || customer.isEmpty())
            customer.append({QString::fromUtf8(caption), value});
    }
}

std::shared_ptr<TContratoGeral::Layout> TContratoGeral::layOut() const
{
    auto l = std::make_shared<Layout>();
    QTextDocument& doc = l->document;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(10);
    doc.setDefaultFont(font);
    const QRectF paint = QPageLayout(pageSize, orientation, margins).paintRect(QPageLayout::Millimeter);
    doc.setPageSize(QSizeF(paint.width() / kScale, paint.height() / kScale));
    doc.setDocumentMargin(0);
    QTextCursor cursor(&doc);
    // The picture on top, as wide as the text and at most 25 mm high.
    QImage image;
    if (!picture.isEmpty() && image.loadFromData(picture) && !image.isNull()) {
        doc.addResource(QTextDocument::ImageResource, QUrl(u"logo"_s), image);
        const double width = paint.width() / kScale;
        const double height = std::min(25.0 / kScale, width * image.height() / std::max(1, image.width()));
        QTextImageFormat f;
        f.setName(u"logo"_s);
        f.setWidth(std::min(width, height * image.width() / std::max(1, image.height())));
        f.setHeight(height);
        cursor.insertImage(f);
        cursor.insertBlock();
    }
    // Header 1 lists the customer in full, header 2 names the contracting
    // party only, header 3 gives the customer's name and document.
    QStringList lines;
    if (header == 1) {
        for (const auto& [caption, value] : customer)
            lines << caption + u": "_s + value;
    } else if (header == 2) {
        lines << u"CONTRATANTE: "_s + (customer.isEmpty() ? QString() : customer.first().second);
    } else {
        for (int i = 0; i < std::min<int>(2, int(customer.size())); ++i)
            lines << customer[i].first + u": "_s + customer[i].second;
    }
    for (const QString& text : std::as_const(lines)) {
        cursor.insertText(text);
        cursor.insertBlock();
    }
    cursor.insertBlock();
    if (Qt::mightBeRichText(body))
        cursor.insertHtml(body);
    else
        cursor.insertText(body);
    return l;
}

int TContratoGeral::pageCount() const { return std::max(1, layOut()->document.pageCount()); }

void TContratoGeral::paintPage(int page, QPainter& painter, const QRectF& area)
{
    const std::shared_ptr<Layout> l = layOut();
    const double pageHeight = l->document.pageSize().height();
    painter.save();
    painter.translate(area.left(), area.top());
    painter.scale(kScale, kScale);
    painter.translate(0, -page * pageHeight);
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = QRectF(0, page * pageHeight, l->document.pageSize().width(), pageHeight);
    painter.setClipRect(context.clip);
    l->document.documentLayout()->draw(&painter, context);
    painter.restore();
}

} // namespace printing
