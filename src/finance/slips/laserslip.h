#pragma once
// The laser slip: one A4 page per title in three parts (delivery receipt,
// payer's receipt, compensation slip with the typeable line and the bars).
// Pages added to the batch print as one job.
#include "finance/slips/slipmodel.h"
#include "platform/print/pages.h"
#include <QImage>

namespace finance::internal {

// What one page shows, laid out from a title through its bank's rules.
struct SlipPage {
    QString caption;        // "Cobrança - <bank> - Sacado: <payer>"
    QString bankNumber;     // "001-9"
    QString lowerBankNumber;  // the compensation slip's
    QString localPagamento, vencimento, cedente, agenciaCodigo, numeroDocumento, dataDocumento, processamento;
    QString nossoNumero1, nossoNumero23, aceite, especieDoc, carteira, usoBanco, cip, valor, referencia;
    QString sacado, inscricao, ruaLinha, cidadeLinha, sacadorAvalista, codigoBaixa;
    QStringList instrucoes;
    QString linhaDigitavel, codigoBarra;
    QImage logo;
};

// Fills a page from the title; `today` is the processing date printed.
SlipPage PreencherLayoutBoleto(const TRLBTitulo& title, const QDate& today);

class TLayoutBoleto : public print::PageReport {
public:
    TLayoutBoleto();
    // The shop's logo printed on the first two parts (none: left blank).
    QImage logo;

    void AdicionarBoleto(const TRLBTitulo& title, const QDate& today);
    int count() const { return int(pages_.size()); }
    const SlipPage& page(int i) const { return pages_.at(size_t(i)); }
    // Prints every page added as one job on that printer and empties the
    // batch; false when nothing could be printed (the batch is kept).
    bool Imprimir(const QString& printer);
    // The same on the current printer, or as a PDF file in the program's
    // "pdf" folder when no printer is installed or chosen: what came of
    // it, with the file named.
    print::PrintOutcome ImprimirOuPdf();

    int pageCount() const override { return int(pages_.size()); }
    void paintPage(int page, QPainter& painter, const QRectF& area) override;

private:
    std::vector<SlipPage> pages_;
};

} // namespace finance::internal
