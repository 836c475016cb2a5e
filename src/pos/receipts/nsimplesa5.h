#pragma once
// The page note of a counter sale on paper "A5": the left half of a
// landscape A4 sheet with the shop's heading, the customer, one line per
// item and the totals. The counter's printing routines fill it (the labels
// and the rows) and print or preview it.
#include "platform/print/pages.h"
#include <QDateTime>
#include <QImage>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <vector>

class QWidget;

namespace db {
class Query;
}

namespace pos::internal {

class TNSimplesA5 : public print::PageReport {
public:
    TNSimplesA5();

    // What the printing routine sets.
    QImage Imagem;                    // the company logo
    QString EmpresaVenda;             // the shop's name
    QString QrDados, QrMensagem;      // the two heading lines
    QString QrTipoNota;               // the mode's title
    QString QrNumero;                 // the document's number
    QString QrNF;                     // the invoice number
    bool LnNf = true;                 // false for a counter note: no invoice label
    QString DataVenda;
    QString CpfCnpj;
    QString QrVendedor;
    QString Soma, Desconto, Liquido;  // already formatted
    int decimals = 2;
    QDateTime emissao;                // printing stamp (now when invalid)

    struct Customer {
        QString nome, endereco, bairro, referencia, foneComercial, foneResidencial, cidade;
    } Cliente;
    // The customer's fields from the current row of a `cliente` query.
    void setCliente(const db::Query& cliente);

    // The payment text and the foot text: the memo takes 20 pixels per line
    // plus 20, and the page footer grows to the memo plus 80.
    void setMemo(const QString& text);
    QString memo() const { return memo_; }

    struct Item {
        QString codigo, descricao;
        double precoVenda = 0, qtde = 0, desconto = 0, acrescimo = 0, total = 0;
    };
    std::vector<Item> itens;
    // The detail rows: sale lines (description in `Detalhada`) or the lines
    // of a sale sent from the counter (`Descricao`).
    void loadItems(db::Query& rows);

    // The report's hooks: both fit the logo into its box; the preview opens
    // the program's preview window.
    void NSimplesA5BeforePrint();
    void VendaNotaPreview(QWidget* origin);

    // Geometry at the report's scale (pixels of the layout).
    static constexpr double contentWidthPx = 516;
    static constexpr double headerHeightPx = 191;
    static constexpr double detailHeightPx = 16;
    double footerHeightPx() const { return footerHeightPx_; }
    double memoHeightPx() const { return memoHeightPx_; }
    // Where the logo is drawn, in layout pixels from the page's content
    // corner (inside the 91 x 65 box).
    QRectF logoRect() const;
    int itemsPerPage() const;

    int pageCount() const override;
    void paintPage(int page, QPainter& painter, const QRectF& area) override;
    double pageFooterWidth() const override;

    bool exportPdf(const QString& path);

private:
    void paintHeader(QPainter& p, int page) const;
    void paintFooter(QPainter& p, double top) const;

    QString memo_;
    double memoHeightPx_ = 68;
    double footerHeightPx_ = 148;
    double mmPerPx_;
    QSizeF logoSize_;  // in pixels, fitted to the box
};

} // namespace pos::internal
