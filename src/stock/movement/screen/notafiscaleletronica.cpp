/*
 * Builds a modal dialog of 640 by 420 pixels with a fixed object name and title; the values of a
 * note passed to it are neither stored nor displayed.
 */
#include "stock/movement/screen/notafiscaleletronica.h"

namespace stock::internal {

TNotaFiscalEletronica::TNotaFiscalEletronica(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TNotaFiscalEletronica"));
    setWindowTitle(QStringLiteral("NotaFiscalEletronica"));
    setModal(true);
    resize(640, 420);
}

void TNotaFiscalEletronica::MostrarNotaFiscal(const QString&, const QString&, const QString&, const QString&, double, double,
                                              double, double, double, double, const QString&, const QString&, const QString&)
{
}

} // namespace stock::internal
