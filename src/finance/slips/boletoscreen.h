#pragma once
// "Emitir Boleto Bancário": the rows of the work table `boleto` printed as
// complete slips, as matrix slips on the bank's pre-printed form, or written
// as the day's remittance file.
#include "finance/slips/issuing.h"
#include "platform/ui/screen.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTableView;

namespace db {
class Query;
}
namespace ui {
class QueryGridModel;
}

namespace finance::internal {

class TBoletoBancario : public ui::Screen {
    Q_OBJECT
public:
    // `lote`: the caller offers the day batch (the receivables ledger).
    TBoletoBancario(shell::HubContext& hub, bool lote, QWidget* parent = nullptr);
    ~TBoletoBancario() override;

    QLabel* LbBanco;
    QPlainTextEdit* DbObservacaoBanco;
    QCheckBox* CkBoletoLazer;
    QCheckBox* CkLote;
    QCheckBox* CkBoletoMatricial;
    QLabel* LbBancoMatricial;
    QComboBox* CbBancoMatricial;
    QCheckBox* CkUnico;
    QCheckBox* DBCheckBox1;
    QPushButton* DefineImpressora;
    QPushButton* SigaBoleto;
    QPushButton* SaidaBoleto;
    QPushButton* ConfigurarBoleto;
    QFrame* PnEvolucao;
    QProgressBar* Evolucao;
    QTableView* GridBoleto;

    // The bank the screen stands on (its description).
    QString banco() const { return bank_; }
    // Moves to the bank of that description (case ignored); false when none.
    bool moveToBank(const QString& description);

    void SigaBoletoClick();
    void ConfigurarBoletoClick();
    void Check(QCheckBox* clicked);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildScreen();
    void FormShow();
    void saveBank();
    void refuse(const SlipRefusal& refusal);
    void MontaBoletoLazer();
    void lote();
    void matricial();

    shell::HubContext& hub_;
    SlipIssuer issuer_;
    std::unique_ptr<db::Query> rows_;
    ui::QueryGridModel* model_ = nullptr;
    QStringList banks_;
    QString bank_;
    bool shown_ = false;
};

// Opens the screen modally on the rows the caller left in `boleto`.
void TBoletoBancarioMostrar(shell::HubContext& hub, QWidget* parent, bool lote);

} // namespace finance::internal
