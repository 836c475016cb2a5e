#pragma once
// The electronic-invoice window of the document screen: a window with no
// controls of its own yet, shown modally with the note proposed.
#include <QDialog>

namespace stock::internal {

class TNotaFiscalEletronica : public QDialog {
    Q_OBJECT
public:
    explicit TNotaFiscalEletronica(QWidget* parent = nullptr);

    // The note proposed by the document screen; the window keeps nothing
    // of it.
    void MostrarNotaFiscal(const QString& numero, const QString& empresa, const QString& texto, const QString& origem,
                           double iss, double valorSubstituicao, double baseSubstituicao, double totalIpi, double valorIcms,
                           double baseIcms, const QString& cliente, const QString& natureza, const QString& documento);
};

} // namespace stock::internal
