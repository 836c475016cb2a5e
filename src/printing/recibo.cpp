#include "printing/api/recibo.h"
#include "printing/notafiscalvenda.h"
#include <QPainter>
#include <QPen>

namespace printing {

using namespace Qt::StringLiterals;
using report::Align;
using report::FormBand;

namespace {

// The sheet in layout pixels: 210 by 150 millimetres.
constexpr double kReciboWidth = 210 * report::kFormPixelsPerMm;
constexpr double kReciboHeight = 150 * report::kFormPixelsPerMm;
constexpr double kReciboLine = 16;

} // namespace

TQrRecibo::TQrRecibo()
{
    setSheet(kReciboHeight, kReciboWidth);
}

QStringList TQrRecibo::bodyLines(const QString& body, int width)
{
    QStringList lines;
    for (const QString& paragraph : QString(body).replace(u"\r\n"_s, u"\n"_s).replace(u'\r', u'\n').split(u'\n')) {
        QString line;
        for (const QString& word : paragraph.split(u' ', Qt::SkipEmptyParts)) {
            if (!line.isEmpty() && line.size() + 1 + word.size() > width) {
                lines << line;
                line.clear();
            }
            line += (line.isEmpty() ? QString() : u" "_s) + word;
        }
        lines << line;
    }
    return lines;
}

void TQrRecibo::Monta()
{
    pages.clear();
    report::FormSheet sheet;
    FormBand title;
    title.name = u"Titulo"_s;
    title.height = kReciboHeight;
    internal::placeText(title, u"LbTitulo"_s, u"R E C I B O"_s, 250, 20, 300, Align::Center);
    internal::placeText(title, u"LbNumero"_s, u"N.:"_s, 560, 20, 30);
    internal::placeText(title, u"RcNumero"_s, RcNumero, 590, 20, 180);
    internal::placeText(title, u"LbNotaFiscal"_s, u"Nota Fiscal:"_s, 560, 38, 70);
    internal::placeText(title, u"RcNotaFiscal"_s, RcNotaFiscal, 630, 38, 140);
    internal::placeText(title, u"QrDataPagamento"_s, QrDataPagamento, 560, 56, 210);
    internal::placeText(title, u"RcValor"_s, RcValor, 250, 50, 300, Align::Center);
    // The body under the heading, the amounts to its right.
    const QStringList body = bodyLines(RcCorpo, 80);
    double top = 110;
    for (int i = 0; i < body.size() && top < 400; ++i, top += kReciboLine)
        internal::placeText(title, u"RcCorpo"_s + QString::number(i + 1), body.at(i), 30, top, 500);
    const std::pair<const char16_t*, const QString*> amounts[] = {
        {u"Principal", &RcPrincipal}, {u"Multa", &RcMulta},   {u"Juros", &RcJuros},
        {u"Tx de Serviços", &RcTaxas}, {u"Outros", &RcOutros}, {u"Protesto / Custas", &RcProtesto},
        {u"Total Geral", &RcTotal}};
    const char16_t* names[] = {u"RcPrincipal", u"RcMulta", u"RcJuros", u"RcTaxas", u"RcOutros", u"RcProtesto", u"RcTotal"};
    top = 110;
    for (int i = 0; i < 7; ++i, top += kReciboLine + 2) {
        internal::placeText(title, u"LbValor"_s + QString::number(i + 1), QString::fromUtf16(amounts[i].first), 550, top, 100);
        internal::placeText(title, u"Qr"_s + QString::number(i + 1), Moeda, 650, top, 30);
        internal::placeText(title, QString::fromUtf16(names[i]), *amounts[i].second, 680, top, 90, Align::Right);
    }
    // The cheque box, its three lines.
    const QStringList cheque = QString(RcCheque).replace(u'\r', u'\n').split(u'\n');
    top = 420;
    for (int i = 0; i < cheque.size() && i < 3; ++i, top += kReciboLine)
        internal::placeText(title, u"RcCheque"_s + QString::number(i + 1), cheque.at(i), 30, top, 300);
    internal::placeText(title, u"LbAssinatura"_s, u"_______________________"_s, 480, 440, 250, Align::Center);
    internal::placeText(title, u"QrVisto"_s, QrVisto, 480, 458, 250, Align::Center);
    internal::placeText(title, u"RcData"_s, RcData, 30, 480, 500);
    const QStringList foot = QString(RcRodape).replace(u'\r', u'\n').split(u'\n', Qt::SkipEmptyParts);
    top = 510;
    for (int i = 0; i < foot.size() && i < 2; ++i, top += kReciboLine)
        internal::placeText(title, u"RcRodape"_s + QString::number(i + 1), foot.at(i), 30, top, 730, Align::Center);
    sheet.bands.push_back(std::move(title));
    addPage(std::move(sheet));
}

void TQrRecibo::paintPage(int page, QPainter& painter, const QRectF& area)
{
    painter.save();
    painter.setPen(QPen(Qt::black, 0.2));
    const auto mm = [](double px) { return report::formMm(px); };
    if (!RcImagem.isNull())
        painter.drawImage(QRectF(mm(30), mm(15), mm(150), mm(80)), RcImagem);
    painter.drawRect(QRectF(mm(245), mm(45), mm(310), mm(26)));   // the value box
    painter.drawRect(QRectF(mm(25), mm(415), mm(320), mm(55)));   // the cheque box
    painter.drawRect(QRectF(mm(10), mm(10), mm(kReciboWidth - 20), mm(kReciboHeight - 20)));
    painter.restore();
    FormPages::paintPage(page, painter, area);
}

} // namespace printing
