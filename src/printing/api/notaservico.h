#pragma once
// The service invoice: the complement dialog the document screen opens
// before a service note is printed (number, issue date, ISS and the taxes
// withheld), the work data it prepares (impnfs and detalhe) and the print
// layout placed field by field from the workstation's configns row.
#include "platform/print/pages.h"
#include "platform/report/formpage.h"
#include <QDate>
#include <QDateTime>
#include <QDialog>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class QLineEdit;
class QPushButton;
class QFrame;
namespace db {
class Query;
}
namespace shell {
class HubContext;
}

namespace printing {

// A text placed on a page of a positioned form, in millimetres from the
// top left corner of the sheet.
struct PlacedText {
    QString name;
    QString text;
    QRectF box;
    Qt::Alignment align = Qt::AlignLeft;
};

// The service-invoice form: header band, one line per item, footer band,
// every field where configns places it (pixels at 96 to the inch), in the
// font of the workstation's goods-invoice row. The header repeats on every
// page; the four totals print "XXXXXXX" on every page but the last.
class TQrNotaServico : public print::PageReport {
public:
    explicit TQrNotaServico(shell::HubContext& hub);

    // Texts the work data write straight into the form.
    QString QrNumeroNota, QrNumeroNota2, QrVendedor;

    // Reads configns and confignf afresh, then the work row (impnfs) and
    // the item rows (detalhe).
    void Monta();

    int pageCount() const override;
    void paintPage(int page, QPainter& painter, const QRectF& area) override;
    // What a page prints, field by field.
    std::vector<PlacedText> pageTexts(int page) const;
    int linesPerPage() const { return linesPerPage_; }

private:
    struct Place {
        double left = 0, top = 0, width = 0;
    };
    Place place(const QString& prefix) const;
    shell::HubContext& hub_;
    std::map<QString, int> layout_;  // configns columns, lower case
    std::map<QString, QString> work_;  // impnfs, lower case
    std::vector<std::map<QString, QString>> items_;
    QString fontName_ = QStringLiteral("Arial");
    int fontSize_ = 8;
    int bills_ = 0;
    int linesPerPage_ = 1;
    double lineHeight_ = 4;
};

// The service invoice with its bill, on the invoice-bill form: a header
// with the six fixed observation lines, one band per item, and a footer
// with the totals and the bill of instalment 1, every field where the
// workstation's confignsf row places it, in the goods-invoice row's font.
// Header and footer print on every page.
class TQrServicoFatura : public report::FormPages {
public:
    explicit TQrServicoFatura(shell::HubContext& hub);

    // Texts the work data write straight into the form.
    QString QrNumeroNota, QrNotaRodape, DescontoGeral;

    // Reads confignf, confignsf, the work row (impnfs) and the item rows
    // (detalhe) afresh and lays the pages out.
    void ConfigNota();

private:
    shell::HubContext& hub_;
};

// The values the dialog hands the work data.
struct ServiceInvoiceInput {
    QString numero;   // EdNumero as typed
    QString emissao;  // dd/MM/yyyy or blank
    QString origem;
    double iss = 0, baseIss = 0;
    double aliquotaInss = 0, valorInss = 0, aliquotaPis = 0, valorPis = 0, aliquotaCofins = 0, valorCofins = 0;
    double aliquotaIrrf = 0, valorIrrf = 0, aliquotaCsll = 0, valorCsll = 0;
};

// The number a stored invoice number stands for: its digits, so that
// "000123" and "123A" both read 123 (0 when it has none).
qint64 noteNumberOf(const QString& stored);

// Document route: the document's header row (positioned) and its item rows
// into impnfs and detalhe, with the receivables of the document in the four
// bill slots. `nf` is the document's invoice number as it stands after the
// print numbered it.
void ColocaDadosNFS(shell::HubContext& hub, const ServiceInvoiceInput& in, const db::Query& venda, db::Query& itens,
                    const QString& nf, TQrNotaServico& form);

// Invoice-bill route: as the document route, with the customer's trade
// name in the header and its legal name and billing address in the bill,
// the receivables marked "-F01" to "-F04" in the slots, the texts of the
// workstation's confignsf row and the late interest.
void ColocaDadosNFSF(shell::HubContext& hub, const ServiceInvoiceInput& in, const db::Query& venda, db::Query& itens,
                     const QString& nf, TQrServicoFatura& form);

// Ledger route: one item per ledger row from the current one to the last;
// the amount and the customer those of the last row.
void ColocaDadosRecPag(shell::HubContext& hub, const ServiceInvoiceInput& in, db::Query& recpag, TQrNotaServico& form);

// What a service invoice's print writes once its pages reached the
// printer or a file: the invoice counter (never moved backwards), and the
// number and issue moment of a document that had none, or the number of
// the ledger rows it lists that had none.
struct ServiceNumbering {
    bool moveCounter = false;
    bool stamp = false;
    QString counter;  // the counter's column
    qint64 typed = 0;
    QString table, numero, empresa;
    // The ledger rows the invoice lists (their recno): those without a
    // number take it.
    QStringList ledgerRows;
    QDateTime at;
    QString storedNf;  // the document's number before
    // The number the document carries once the invoice printed.
    QString nf() const;
};
// Writes the numbering in one transaction; false, with the user told, when
// it could not be written.
bool spendServiceNumber(shell::HubContext& hub, const ServiceNumbering& numbering);

// The complement dialog.
class TNotaFiscalServico : public QDialog {
    Q_OBJECT
public:
    TNotaFiscalServico(shell::HubContext& hub, QWidget* parent = nullptr);
    ~TNotaFiscalServico() override;

    // Keeps the print kind and origin, shows the number, opens the document
    // (its header and line selects) and fills the tax fields. For the
    // ledger's kind ("Nota Fiscal Serviços") the header select is that of
    // the ledger rows the user marked, and no document is opened.
    void prepare(const QString& kind, const QString& origin, const QString& number, const QString& emissao,
                 const QString& iss, const QString& headerSql, const QString& linesSql);
    void FormShow();
    void PreviewFiscalClick(bool preview);
    void SaidaFiscalClick();

    QFrame* PnServico = nullptr;
    QLineEdit *EdNumero, *EdEmissao, *EdIss, *BaseIss;
    QLineEdit *AliquotaInss, *ValorInss, *AliquotaPis, *ValorPis, *AliquotaCofins, *ValorCofins;
    QLineEdit *AliquotaIrrf, *ValorIrrf, *AliquotaCsll, *ValorCsll, *OsInicio, *OsFim;
    QLineEdit *NomeServico, *JurosAtraso;
    QLineEdit* Obs[6] = {};
    QPushButton *PreviewFiscal, *ImprimirFiscal, *SaidaFiscal;

    // The last form handed to the preview (for tests).
    std::shared_ptr<TQrNotaServico> lastForm() const { return lastForm_; }
    std::shared_ptr<TQrServicoFatura> lastBillForm() const { return lastBillForm_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ServiceNumbering numbering(qint64 typed) const;
    // The numbering spent by the first print or file of the pages.
    std::function<void()> spender(const ServiceNumbering& numbering) const;
    // Closes the screen with the preview opened since `before`, or at once
    // when none opened.
    void closeWithPreview(const QList<QDialog*>& before);
    void printDocument(const QString& numero, const ServiceNumbering& numbering);
    void printBill(const QString& mode, const ServiceNumbering& numbering);
    void printLedger(const ServiceNumbering& numbering);
    ServiceInvoiceInput input(const QString& numero) const;
    shell::HubContext& hub_;
    QString kind_, origin_, documentTable_;
    std::unique_ptr<db::Query> venda_, vendaDet_, recPag_;
    std::shared_ptr<TQrNotaServico> lastForm_;
    std::shared_ptr<TQrServicoFatura> lastBillForm_;
};

// Publishes the dialog on the screen table.
void registerServiceInvoiceScreens();

} // namespace printing
