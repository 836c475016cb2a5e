#pragma once
// The exchange panel ("Capturar Dados FTP"): the directions of the branch
// exchange, the period they send and the head office's table list. Opened
// in the role of the head office ("MATRIZ"), of a branch's counter
// ("FILIAL") or for the capture from disk ("LOCAL").
#include "platform/ui/screen.h"
#include <QDate>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidgetItem;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QTabWidget;

namespace shell {
class HubContext;
}

namespace exchange::internal {

class TAutoria : public ui::Screen {
    Q_OBJECT
public:
    TAutoria(shell::HubContext& hub, const QString& role, QWidget* parent = nullptr);

    // Opens the panel modally in a role; the result flag when it closes.
    static bool MostraRivuna(shell::HubContext& hub, const QString& role, QWidget* parent = nullptr);

    // A direction button: the settings' check, then the period.
    void BtRivuna(const QString& token);
    void SigaPeriodoClick();
    void EscolhaSigaClick();
    void SaidaPeriodoClick();

    const QString& direction() const { return direction_; }
    bool result() const { return result_; }

    QStackedWidget* Paineis = nullptr;
    QTabWidget* PgRivuna = nullptr;
    QCheckBox* Velox = nullptr;
    QPushButton *BtMatrizEnviarFilial = nullptr, *BtMatrizReceberFilial = nullptr, *BtFilialEnviarMatriz1 = nullptr,
                *BtFilialReceberMatriz1 = nullptr, *BtFilialEnviarMatriz = nullptr, *BtFilialReceberMatriz = nullptr,
                *RivunaSaida = nullptr;
    QLineEdit *Inicio = nullptr, *Fim = nullptr;
    QPushButton *SigaPeriodo = nullptr, *SaidaPeriodo = nullptr;
    QListWidget* BoxFilial = nullptr;
    QPushButton *EscolhaSiga = nullptr, *SaidaFilial = nullptr;
    // The capture from disk.
    QLabel* LbEmpresaWinchester = nullptr;
    QComboBox* CbEmpresaWinchester = nullptr;
    QLineEdit *InicioWinchester = nullptr, *FimWinchester = nullptr;
    QListWidget* CbCaptura = nullptr;
    QPushButton* SigaCapturar = nullptr;
    void CbCapturaClickCheck(QListWidgetItem* changed);
    void CapturarWinchester();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void EscolheArquivo();
    void EscolheFilial();
    bool askEmptyMovement();
    void sendAndStart(bool sent, const QString& error, const QString& summary);
    QDate periodStart() const;
    QDate periodEnd() const;

    shell::HubContext& hub_;
    QString role_;
    QString direction_;
    bool result_ = false;
};

} // namespace exchange::internal
