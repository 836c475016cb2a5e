#pragma once
// The fuel reports screen ("Geração de Relatórios"): the LMC, the two LMP
// books and the fuel sales report, with their period and the complements
// each book prints.
#include "platform/ui/screen.h"

class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;

namespace shell {
class HubContext;
}

namespace fuel::internal {

class TRelatorioPetrax : public ui::Screen {
    Q_OBJECT
public:
    explicit TRelatorioPetrax(shell::HubContext& hub, QWidget* parent = nullptr);

    // Opens the screen (or brings the open one forward), placed under the
    // hub's top bar, the report list focused.
    static TRelatorioPetrax* DefineForm(shell::HubContext& hub, QWidget* parent = nullptr);
    // Runs the report selected.
    void SigaClick();

    QListWidget* LbRelatorio = nullptr;
    QLineEdit *EdInicio = nullptr, *EdFim = nullptr;
    // LMP Compra
    QLineEdit *EdEstoqueAbertura = nullptr, *EdFolhaCompra = nullptr, *EdOutrasEntradas = nullptr, *EdEstoqueMedio = nullptr;
    // LMC
    QLineEdit* EdFolhaInicial = nullptr;
    QPlainTextEdit* MmObservacoesLmc = nullptr;
    // LMP Venda
    QLineEdit *EdFolhaVenda = nullptr, *EdOutrasSaidas = nullptr;
    QPlainTextEdit* MmObservacoesVenda = nullptr;
    QStackedWidget* Complementos = nullptr;
    QPushButton *BtSiga = nullptr, *BtEsc = nullptr;
    QProgressBar* Gauge = nullptr;

private:
    void selectReport();
    shell::HubContext& hub_;
};

} // namespace fuel::internal
