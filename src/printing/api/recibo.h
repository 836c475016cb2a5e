#pragma once
// The page receipt ("R E C I B O"): one title band on a sheet 210 mm wide
// and 150 mm long, the texts handed in by the receipt dialog.
#include "platform/report/formpage.h"
#include <QImage>
#include <QString>

namespace printing {

class TQrRecibo : public report::FormPages {
public:
    TQrRecibo();

    QImage RcImagem;
    QString RcNumero, RcNotaFiscal, QrDataPagamento;
    QString RcCorpo;  // the body, lines split at line breaks
    QString RcPrincipal, RcMulta, RcJuros, RcTaxas, RcOutros, RcProtesto, RcTotal;
    QString Moeda;  // the currency of the seven amount labels Qr1 .. Qr7
    QString RcValor, RcCheque, QrVisto = QStringLiteral("Visto"), RcData, RcRodape;

    // Lays the one sheet out from the texts.
    void Monta();
    void paintPage(int page, QPainter& painter, const QRectF& area) override;

    // The body cut into lines that fit the receipt's width.
    static QStringList bodyLines(const QString& body, int width = 100);
};

} // namespace printing
