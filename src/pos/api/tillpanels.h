#pragma once
// The till tools of the counter: the utilities panel and the panels it opens
// (money out of and into the till, deleting, reversing and reprinting a sale,
// the closing, the till reports, the paper types, the card functions), with
// their widgets, kept by one feature of the counter.
#include "pos/api/moneypanels.h"
#include "pos/api/tilltools.h"
#include <QObject>
#include <functional>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

namespace pos::internal {

class TillPanels : public QObject, public TillTools, public TillHost {
public:
    explicit TillPanels(CounterContext& counter);
    ~TillPanels() override;

    CounterContext& counter;
    // The panels' code hands itself on where the counter is asked for.
    operator CounterContext&() const { return counter; }

    // The panels.
    QFrame* PnSangria; QFrame* PnUtil; QFrame* PnRetirada; QFrame* PnReceber; QFrame* PnExcluirVenda;
    QFrame* PnEstornar; QFrame* PnMemoriaFiscal; QFrame* PnCancelaBanese; QFrame* PnFechamento;
    QFrame* PnMemoSangria; QFrame* PnImpressao; QFrame* pnCat52; QFrame* PnAdmTEF; QFrame* PnAdmTefSotech;

    // The entry panel: also the till's opening amount.
    QLabel* PnLbRecebimento; QLabel* LbValorRecebimento; QLineEdit* ValorReceber; QLabel* LbFormaRecebimento;
    QComboBox* FormaReceber; QLabel* LbFinalidadeRecebimento; QLineEdit* FinalidadeReceber; QPushButton* ReceberSiga;
    QComboBox* FormaRetirada;
    // The report and closing panels.
    QComboBox* CbOperador; QComboBox* CbEmpresa; QLabel* LbRelatorioEmpresa; QLabel* LbRelatorio;
    QPushButton* Sangria; QPushButton* CkVendas;
    QComboBox* FechamentoOperador; QPushButton* BtFechamentoSupervisor; QPushButton* BtFechamentoOperadora;
    // The buttons of the utilities panel.
    QPushButton* BtCaixaRetirada; QPushButton* BtCaixaEntrada; QPushButton* BtCaixaNotaFiscal;
    QPushButton* BtCaixaEditarCaixa; QPushButton* AdminCancHiperTEF; QPushButton* Estorno;
    QPushButton* BtCaixaExcluirVenda; QPushButton* BtCaixaReimprimirVenda; QPushButton* BtCaixaPapeImpressao;
    QPushButton* Sintegra60; QPushButton* Maquina;

    // What the shared number panel (PnEstornar) was last shown for: its Enter.
    std::function<void(TillPanels&)> numberEnter;

    // The counter's window and its size, where the panels are centred.
    QWidget& tillWindow() const { return counter.counterWindow(); }
    int tillWidth() const;
    int tillHeight() const;

    // The till's face for the withdrawal panel.
    shell::HubContext& tillHub() const override;
    TillDay tillDay() const override;
    void beforeMoneyPanel() override;
    void showMoneyPanel(QFrame& panel, QWidget& focus) override;
    void focusMoneyField(QWidget& field) override;
    void leaveMoneyPanel(QFrame& panel) override;
    MoneyPanel withdrawal();

    // TillTools
    void fillLists() override;
    void modeShown(const QString& modeCode) override;
    void showDispatchTexts() override;
    void hideCompanyChoice() override;
    void applyRights() override;
    void applySettings(const QString& modeTitle) override;
    bool entryPanelShown() const override;
    void openTheDay(const OpeningDay& day) override;
    void receive() override;
    // The opening balance on the entry panel.
    OpeningPanel openingPanel();
    void showOpeningAmount();
};

// The till tools of the counter.
TillPanels& tillPanels(CounterContext& counter);
// The counter whose till tools were installed last and live (null when none
// does): the screen table's openers of the till reports run on it.
CounterContext* tillCounter();

// The entry field (the nozzle field on the forecourt) gets the focus.
void focusTillEntry(TillPanels& c);
// Runs, without waiting for it, what another part of the program publishes
// under `key`.
void openTillOperation(TillPanels& c, const QString& key);
// The same from the utilities panel, the panel hidden first.
void openFromPanel(TillPanels& c, const QString& key);

// The keys of the utilities panel: Esc closes the pop-up panels, F2 on the
// panel opens the till report. One filter, for as many widgets as need it.
QObject* utilKeys(TillPanels& c);
// Esc on `widget` runs SaidaClick instead of reaching the counter.
void closeOnEsc(TillPanels& c, QWidget* widget);

// The controls of the shared number panel (PnEstornar), made at its first
// use: the number, and the choice of a sale or a service order that only
// the invoice asks.
struct NumberPanel {
    QLineEdit* NumVendaEstornar;
    QRadioButton* CkVenda;
    QRadioButton* CkOrdemServico;
    QLabel* LbEstornar;
};
NumberPanel numberPanel(TillPanels& c);
// Shows the number panel with its caption and the number; `chooseKind`
// shows the choice of a sale or a service order. Its Enter runs `onEnter`.
// Returns the number field.
QLineEdit* showNumberPanel(TillPanels& c, const QString& caption, const QString& number,
                           std::function<void(TillPanels&)> onEnter, bool chooseKind = false);

// The Esc of the pop-up panels: every one of them hides and the entry
// field (the nozzle field on the forecourt) takes the focus.
void SaidaClick(CounterContext& counter);

} // namespace pos::internal
