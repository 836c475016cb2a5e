#pragma once
// TOsFrenteVerso: the two-page field-service order for equipment serviced
// at the customer's site. The front holds the customer, the equipment and
// the time and expense grids, the back the inspection report, the parts to
// replace and the travel expenses; most of the sheet is ruled for writing
// by hand. Page 1 is the front (PrFrente), page 2 the back (PrVerso).
#include "platform/print/pages.h"
#include <QImage>
#include <QString>

class QPainter;

namespace workshop::internal {

class TOsFrenteVerso : public print::PageReport {
public:
    TOsFrenteVerso();

    // The header pictures (empty: nothing drawn).
    QImage ImagemFrente, ImagemVerso;
    // The value labels, with their design texts until filled.
    QString QrNomeCliente = QStringLiteral("R.Social:"), QrNumero,
            QrData = QStringLiteral("99/99/9999"), QrCNPJ = QStringLiteral("CPF/CNPJ:");
    QString QrCidadeEstado, QrEquipamento, QrModelo, QrSerie, QrDefeitoReclamado;
    // The customer's fields the front prints from the customer's row.
    QString Endereco, Bairro, Cep, FoneComercial, Fax, InscricaoEstadual;

    int pageCount() const override { return 2; }
    void paintPage(int page, QPainter& painter, const QRectF& area) override;

private:
    void paintFront(QPainter& p) const;
    void paintBack(QPainter& p) const;
};

} // namespace workshop::internal
