#pragma once
// The goods invoice: the complement screen (TNotaFiscalVenda), the rules
// of its numbering, pages and figures, and the two layouts on the
// pre-printed form (goods only, TQrNotaFiscal; goods and services,
// TQrNotaFiscalServico), laid out as positioned-form pages.
#include "platform/report/formpage.h"
#include "printing/api/fatura.h"
#include <QDate>
#include <QDialog>
#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace shell {
class HubContext;
}

namespace printing::internal {

// ------------------------------------------------------------ the opening

// The eleven arguments of MostrarNotaFiscal in the order its callers hand
// them: the proposed number, the company, then the origin, the ISS rate,
// the ICMS substitution value and base, the IPI value, the ICMS value and
// base, the CFOP and last the document number.
struct InvoiceOpening {
    QString proposed;
    QString company;
    QString document;
    QString cfop;
    double baseIcms = 0;
    double valorIcms = 0;
    double valorIpi = 0;
    double baseIcmsSubs = 0;
    double valorIcmsSubs = 0;
    double issRate = 0;
    QString origin;
    static InvoiceOpening fromArgs(const QStringList& args);
    bool fuel() const { return cfop == QStringLiteral("Petrax"); }
    bool ledger() const { return origin == QStringLiteral("Ravodad"); }
    bool goodsAndServices() const { return origin == QStringLiteral("Oficina Produto Servico"); }
    bool workshop() const { return goodsAndServices() || origin == QStringLiteral("Oficina Servico Produto"); }
};

// The source document's select: production, fuel movements, service
// orders ("OS..."), else sales; the values quoted.
QString sourceDocumentSql(const InvoiceOpening& opening);
// The table of that select.
QString sourceDocumentTable(const InvoiceOpening& opening);
// Whether the invoice is an exit (a sale, an internal exit ...) rather than
// an entry, by the document's kind and the origin.
bool isExit(const QString& tipo, const QString& origin);
// Whether the addressee is the supplier: purchases and their kind, unless a
// customer was named for the invoice.
bool addressedToSupplier(const QString& tipo, const QString& namedCustomer);

// The invoice total the screen opens with: products + ICMS substitution +
// IPI + services - discount + surcharge + freight, each to the cent as
// printed: the document's total.
double openingTotal(double products, double substitution, double ipi, double services, double discount,
                    double surcharge, double freight);

// ------------------------------------------------------------ numbers

// The invoice number as stored: its digits as a whole number, six digits
// ("123" and "VN123" both give "000123").
QString invoiceNumber(const QString& typed);
// The number printed on the invoice: the digits padded to six digits and
// the series letters after them ("123A" gives "000123A").
QString printedNumber(const QString& nf);
// Whether typing `number` over a counter of `counter` changes the sequence
// (more than five away from the counter, a counter in use, and a number
// other than the document's own).
bool changesSequence(qint64 counter, qint64 documentNumber, qint64 number);

// ------------------------------------------------------------ pages

// Pages of the goods layout as estimated from the wrapped description
// lines: 0 when they fit one form (or no limit is set).
int estimatedPages(int wrappedLines, int linesPerForm);
// A description wrapped in the description column (layout pixels) in the
// layout's font, line by line; and how many lines that makes.
QStringList wrapDescription(const QString& text, const QString& fontName, int fontSize, int widthPixels);
// A field of a band made visible at its place (layout pixels), added when the band lacks it.
report::FormField& placeField(report::FormBand& band, const QString& name, double left, double top, double width,
                              report::Align align = report::Align::Left);
// The same field showing `text`.
report::FormField& placeText(report::FormBand& band, const QString& name, const QString& text, double left, double top,
                             double width, report::Align align = report::Align::Left);
int wrappedLines(const QString& text, const QString& fontName, int fontSize, int widthPixels);
// The goods-and-services form has twenty item lines: the lines a page
// takes (at least 1, at most 20).
int itemLinesPerPage(int configured);
// Pages of the goods-and-services form for I items and S services.
int goodsAndServicesPages(int items, int services, int linesPerPage);
// "000123(2/3)".
QString pageText(const QString& number, int page, int pages);

// ------------------------------------------------------------ figures

// The unit price printed: with the line's surcharge percentage.
double printedUnitPrice(double price, double surchargePercent);
// The line total of the goods-and-services form: the unit price rounded,
// less the unit discount, times the quantity.
double serviceFormLineTotal(double price, double surchargePercent, double unitDiscount, double quantity, int decimals);
// An instalment's amount: grossed up by the card fee of its payment form.
double grossedInstalment(double planned, double feePercent);
// The bill number of an instalment: the ledger row's invoice number and the
// long suffix, else its own document.
QString billNumber(const QString& ledgerNf, const QString& document, int instalment);
// The addressee's CNPJ, CPF or identity as printed; a CNPJ without a digit
// (a blank mask) is none.
QString customerTaxNumber(const QString& cgc, const QString& cpf, const QString& identity);
QString supplierTaxNumber(const QString& cgc, const QString& cpf);
// The customer's name as printed: with its display name in brackets when
// they differ and the option is on.
QString customerName(const QString& name, const QString& fantasia, bool withFantasia);
// The refusal of the goods-and-services form's CPF/CNPJ test (empty: it passes).
QString taxNumberRefusal(const QString& cgc, const QString& cpf);
// "invoiceMoney(d)": thousands points, d decimals, rounded to 10 significant digits.
QString invoiceMoney(double value, int decimals);
// A day as the bills and booklets print it: "dd/MM/yyyy", empty when unset.
QString printedDate(const QDate& date);

// ------------------------------------------------------------ the layouts

// What a layout prints besides the work tables.
struct InvoiceCaptions {
    QString number;        // digits of the invoice number
    QString aliqIss;       // the ISS rate as typed
    QString dataES, horaES;
    bool invertIcms = false;   // the item ICMS column prints the unit price
    bool simplesNacional = false;
    int decimals = 2;
    int linesPerForm = 0;  // NotaFiscalQtdeItens
};

// The goods layout (TQrNotaFiscal) on the form: confignf read afresh,
// impnf, detalhe and servico as they stand.
std::unique_ptr<report::FormPages> TQrNotaFiscal(shell::HubContext& hub, const InvoiceCaptions& captions);
// The goods-and-services layout (TQrNotaFiscalServico).
std::unique_ptr<report::FormPages> TQrNotaFiscalServico(shell::HubContext& hub, const InvoiceCaptions& captions);

// ------------------------------------------------------------ the numbering

// What an invoice's print writes once its pages reached the printer or a
// file: the key of the print in nfimp, the counter, the document's number,
// moment and nature, the number on its ledger rows and contact rows.
struct InvoiceNumbering {
    QString n6;     // the number, six digits
    QString typed;  // as typed, for the audit of a sequence change
    QString key;    // of nfimp
    bool keyed = false;
    qint64 n = 0;        // the number
    qint64 d = 0;        // the document's own number before
    qint64 counter = 0;  // the counter before
    bool sequenceChange = false;
    bool checkRepeat = false;
    bool repeatConfirmed = false;
    bool ledger = false;  // a ledger row's invoice: only the row takes the number
    QString ledgerRow;    // its recno
    bool goodsAndServices = false;
    QString table, recno, numero, company;
    QString customer;  // the document's, whose ledger rows take the number
    QString nfBefore, natureBefore;
    QString cfop;
    bool multi = false;
    bool renameContacts = false;
    // Whether the document's ledger rows take the number.
    bool numbersLedgerRows() const
    {
        return !ledger && nfBefore.trimmed().isEmpty() && !numero.isEmpty() && (!goodsAndServices || renameContacts);
    }
};

// Writes the numbering in one transaction. False, with the user told, when
// it could not be written; a document that took the number on another
// workstation while the invoice printed is told and audited, and this
// document, whose paper carries the number, keeps it too.
bool spendInvoiceNumber(shell::HubContext& hub, const InvoiceNumbering& numbering);

// ------------------------------------------------------------ the screen

class TNotaFiscalVenda : public QDialog {
    Q_OBJECT
public:
    TNotaFiscalVenda(shell::HubContext& hub, QWidget* parent = nullptr);
    ~TNotaFiscalVenda() override;

    // Prepares the screen for the invoice; `modal` shows it and waits.
    void MostrarNotaFiscal(const InvoiceOpening& opening, bool modal = true);
    // Both print buttons: checks, numbering and posting, work data, layout
    // and the launcher. False when it stopped before the launcher.
    bool PreviewFiscalClick(bool preview);

    // The prepared pages of the last layout handed to the launcher.
    std::shared_ptr<const report::Prepared> lastPrinted() const { return lastPrinted_; }
    const InvoiceOpening& opening() const { return opening_; }

    QFrame *PnFiscal, *PnObservacao;
    QCheckBox *CkEntrada, *CkSaida, *CkImprimeLivre, *CkInverta;
    QLineEdit *EdNumero, *Emissao, *DataES, *HoraES, *EdCFOP, *EdIss;
    QComboBox *EdNatureza, *DbgTransportadora;
    QRadioButton *RdEmitente, *RdDestinatario;
    QPushButton *PreviewFiscal, *ImprimirFiscal, *Calcular, *SaidaFiscal, *Obs, *Caminhao, *SaidaObservacao;
    QLabel* LbCfop;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildScreen();
    QLineEdit* bound(const QString& column, int width = 0);
    void loadDadosNf();
    bool postDadosNf();
    QString value(const QString& column) const;
    void setValue(const QString& column, const QString& text);
    void DataValida(QLineEdit* edit);
    void EdCFOPExit();
    void EdNaturezaExit();
    // The nature whose code is the CFOP given, dots or not ("5102" is
    // "5.102"); -1 when none.
    int natureOfCfop(const QString& cfop) const;
    void DbgTransportadoraExit();
    void LbCfopClick();
    void refuse(const QString& text, const QString& kind);
    bool checkRegister();
    // Reads the document; false without one. A read the server refused
    // leaves its reason in sourceUnread_.
    bool loadSource();
    // The work rows of the print; `numbersLedgerRows`: the bills print the
    // number their ledger rows take with it. False, the user told, when a
    // read or the row's write failed.
    bool writeWorkData(const QString& number, bool numbersLedgerRows);
    // Tells the user the invoice was not printed for `reason`; false.
    bool notPrinted(const QString& reason);
    InvoiceCaptions captions() const;

    shell::HubContext& hub_;
    InvoiceOpening opening_;
    QHash<QString, QVariant> source_;   // the document's row, upper-case columns; numbers and dates as such
    QString sourceUnread_;              // why the server did not give it
    QHash<QString, QLineEdit*> edits_;  // dadosnf column (lower case) -> its edit
    QHash<QString, QString> dadosnf_;   // the columns without an edit of their own
    double servicesWithIss_ = 0;
    double servicesWithoutIss_ = 0;
    // The nature shown when the nature list took the focus: passing
    // through it keeps the CFOP typed.
    QString natureOnEntry_;
    std::shared_ptr<const report::Prepared> lastPrinted_;
};

} // namespace printing::internal
