#include "admin/config/contractform.h"
#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QPainter>
#include <QTextDocument>

namespace admin::internal {

using namespace Qt::StringLiterals;

void TContratoGeral::paintPage(int, QPainter& painter, const QRectF& area)
{
    double y = area.top();
    // The picture: 20 by 2 cm.
    QImage image;
    if (!picture.isEmpty() && image.loadFromData(picture)) {
        painter.drawImage(QRectF(area.left(), y, 200, 20), image);
        y += 22;
    }
    QFont font = painter.font();
    font.setPointSizeF(3.5);
    painter.setFont(font);
    const double line = 5;
    // Header 1 lists the customer in full, header 2 names the parties only,
    // header 3 gives the customer's name and document.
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
        painter.drawText(QPointF(area.left(), y + line * 0.8), text);
        y += line;
    }
    y += line;
    QTextDocument document;
    if (Qt::mightBeRichText(body))
        document.setHtml(body);
    else
        document.setPlainText(body);
    // The document lays out in points; the page works in millimetres.
    const double scale = 25.4 / 72.0;
    document.setTextWidth(area.width() / scale);
    painter.save();
    painter.translate(area.left(), y);
    painter.scale(scale, scale);
    document.drawContents(&painter);
    painter.restore();
}

} // namespace admin::internal
