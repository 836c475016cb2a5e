#pragma once
// The bank statement of one account over a period, with its running balance
// from the day before, and the transfer ("DOC") between two accounts, which
// writes its two ledger rows together.
#include "platform/ui/screen.h"
#include <QDate>
#include <QString>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QFrame;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace report {
class BandedReport;
}
namespace shell {
class HubContext;
}

namespace finance::internal {

enum class StatementKind { Conciliado, Realizado, Futuro };

// The ledger rows of a statement: the realised (or reconciled) rows paid in
// the period; for "Futuro" also the open rows falling due in it. Neither the
// distributed rows nor the planned rows of quotes are listed.
QString statementSelect(StatementKind kind, const QString& account, const QDate& from, const QDate& to);

// A transfer as typed on its panel.
struct TransferRequest {
    QString contaSaque, contaDeposito, forma, principal, secundario;
    QString empresaOrigem, empresaDestino;
    bool companies = false;  // multi-company use: each row names its company
    QString cheque, documento;
    QString data;   // dd/mm/yyyy
    QString valor;  // as typed
    bool conciliado = true;
    QDate today;    // the workstation's date: the rows' document date
};

// The refusal of a transfer (its message), or none.
std::optional<QString> checkTransfer(const TransferRequest& r);
// Writes the withdrawal row and the deposit row in one transaction and, once
// they are written, the audit line "DOC". False when nothing was written.
bool postTransfer(shell::HubContext& hub, const TransferRequest& r);

class TExtratoBancario : public ui::Screen {
    Q_OBJECT
public:
    explicit TExtratoBancario(shell::HubContext& hub, QWidget* parent = nullptr);
    ~TExtratoBancario() override;

    // Shows the statement panel / the transfer panel.
    void GeraExtrato();
    void Doc();
    // "&Siga" of each panel.
    void GerarExtrato();
    void SigaDocClick();
    void ValorTransferenciaExit();

    // The report of the last statement (its titles and rows), for the preview.
    std::shared_ptr<report::BandedReport> lastReport() const { return report_; }
    double closingBalance() const { return closing_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildStatementPanel();
    void buildTransferPanel();
    void showPanel(QFrame* panel);
    [[noreturn]] void refuse(const QString& text, QWidget* focus, const QString& caption = QStringLiteral("Atenção"));
    StatementKind kind() const;

    shell::HubContext& hub_;
    QFrame* extrato_ = nullptr;
    QFrame* transferencia_ = nullptr;
    QComboBox* ComboConta = nullptr;
    QRadioButton *Conciliado = nullptr, *Realizado = nullptr, *Futuro = nullptr;
    QRadioButton *Data = nullptr, *Cheque = nullptr;
    QLineEdit *Inicio = nullptr, *Fim = nullptr;
    QCheckBox* CkSaldoConciliado = nullptr;
    QPushButton* SigaExtrato = nullptr;
    QFrame* GrupoData = nullptr;
    QComboBox *ContaSaque = nullptr, *ContaDeposito = nullptr, *CbForma = nullptr, *Cbprincipal = nullptr,
              *CbSecundario = nullptr, *CbEmpresaOrigem = nullptr, *CbEmpresaDestino = nullptr;
    QLineEdit *ChequeTransferencia = nullptr, *DocumentoTransferencia = nullptr, *DataTransferencia = nullptr,
              *ValorTransferencia = nullptr;
    QRadioButton* RdConciliado = nullptr;
    QPushButton* SigaDoc = nullptr;
    std::shared_ptr<report::BandedReport> report_;
    double closing_ = 0;
};

} // namespace finance::internal
