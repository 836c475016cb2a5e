#pragma once
// The receipt of marked ledger rows of one party ("Emitir Recibo"): the
// principal of the rows, the fine and the daily interest of the overdue
// ones, the other charges typed, the amount in words, the page form, and
// the settlement of the rows when "Dar Baixa Automaticamente" is ticked.
#include "finance/account/accountrules.h"
#include "platform/ui/screen.h"
#include <QDate>
#include <QImage>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace printing {
class TQrRecibo;
}
namespace shell {
class HubContext;
}

namespace finance::internal {

// One marked ledger row as the receipt reads it.
struct ReceiptRow {
    QString recno, tipo, nf, formaPagamento, documento, numeroDocumento, historico, empresa, cliente;
    QDate vencimento, pagamento;
    double valorPrevisto = 0, valorReal = 0;
    double base = 0;  // the expected value grossed up by its form's card fee
    // While a projected fine stands in the expected value: the row's own
    // amount, and that grossed up by the card fee.
    std::optional<double> own, ownBase;
    bool paid() const { return valorReal > 0; }
};

// The fine `multa` % once and the interest `juros` % a day of delay a row
// owes on `day`, as the customer account corrects it: from the row's own
// amount (`grossed`: its base, with the card fee); nothing when not overdue.
DebtCharges receiptCharges(const ReceiptRow& row, bool grossed, const QDate& day, double multa, double juros);

// The supplier and staff kinds ("1", "3", "5", "6"); any other is a customer's.
bool receiptToSupplier(const QString& tipo);

// The rows of `recnos` still in the ledger, each with its base.
std::vector<ReceiptRow> readReceiptRows(shell::HubContext& hub, const QStringList& recnos);

// Settles the open rows on `day` (kind "4", paid at the expected value
// with its charges; a single row at `received` when given) and writes the
// cheque number into each of them, in one transaction; rows already paid
// are left as they are, and a row another workstation settled meanwhile
// refuses the whole write. False when the write was refused (its reason in
// `error`); true also when there was nothing to write.
bool settleReceiptRows(shell::HubContext& hub, const std::vector<ReceiptRow>& rows, const QDate& day, double multa,
                       double juros, const QString& cheque, bool settle, QString* error = nullptr,
                       std::optional<double> received = std::nullopt);

class TReciboNovo : public ui::Screen {
    Q_OBJECT
public:
    TReciboNovo(shell::HubContext& hub, QWidget* parent = nullptr);
    ~TReciboNovo() override;

    // Fills the dialog for the marked rows of `nome` (the ledger kind
    // `tipo` of the caller's row) and shows it modal.
    void MontaRecibo(const QString& nome, const QString& tipo);
    // The filling alone; false (after its message) when the party is not
    // registered.
    bool prepare(const QString& nome, const QString& tipo);

    void RecalcularClick();
    // "&Preview" (mode "V") and "&Imprimir" (mode "P").
    void BtReciboPreviewClick(const QString& mode);
    void EdMultaExit();
    void EdJurosExit();
    void SaidaEdicao(QLineEdit* field);
    void DesabilitaJuros();

    QString NomeRecibo, TipoRecibo, LinhaDocumentoParte;
    bool VariosLancamentos = false;

    QLineEdit *RcPrincipal, *EdMulta, *RcMulta, *EdJuros, *RcJuros, *RcTaxas, *RcOutros, *RcProtesto, *RcCheque;
    QLabel *RcTotal, *RcNumero, *RcValor, *RcNotaFiscal, *RcData, *RcRodape, *RcImagem;
    QPlainTextEdit* RcCorpo;
    QCheckBox *CkBaixaAutomatica, *CkDadosCliente;
    QPushButton *BtReciboPreview, *BtReciboImprimir, *Recalcular, *Calculadora, *SaidaRecibo;

    // The last form handed to the printer or the preview.
    std::shared_ptr<printing::TQrRecibo> lastForm() const { return lastForm_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    bool supplier() const { return receiptToSupplier(TipoRecibo); }
    // The customer's address lines ("Endereço:" ...), empty when none.
    QStringList customerLines() const;
    QString sentence() const;
    double amount(const QLineEdit* field) const;
    QString money(double value) const;
    QDate workingDate() const;

    shell::HubContext& hub_;
    std::vector<ReceiptRow> rows_;
    QImage logo_;
    std::shared_ptr<printing::TQrRecibo> lastForm_;
};

void registerReceiptScreens();

} // namespace finance::internal
