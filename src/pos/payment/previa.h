#pragma once
// The counter's preview of the payment (PnPrevia): the salesperson agrees
// the discount and the payment plan with the customer without taking it;
// the plan goes with a budget or with the sale sent to the cashier.
#include "pos/payment/pagamento.h"
#include <QDate>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <array>
#include <vector>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace pos {
class CounterContext;
}

namespace pos::internal {

// ============================================================ the plan

struct PreviewSlot {
    QString forma;        // the combo's text
    double amount = 0;    // PagamentoN
    int count = 1;        // instalments
    QDate first;          // first due date
    int formDays = 0;     // formapag.Dias of the form
};
struct PreviewInput {
    QDate workingDate;
    double pagamento1 = 0, desconto = 0, totalProdutos = 0;
    std::array<PreviewSlot, 3> paymentSlots;   // slots 2 to 4
    std::vector<int> dayOffsets;        // P1..P10 above zero, when slot 2 takes days
    std::array<QString, 6> parcelaDias; // Parcela1 .. Parcela6
};
// The plan's rows: the cash row, then the instalments of slots 2 to 4, the
// documents "F01" on; each slot's rounding remainder goes on its last
// instalment, so that a slot's rows add up to its amount. The cash row of
// a payment with change carries the net total and does not take a number.
std::vector<InstalmentRow> planPreview(const PreviewInput& in);
// The plan's text: "R$ 33,33 -  dd/mm/yyyy - F01 - CARTAO", one per row.
QStringList previewPlanLines(const std::vector<InstalmentRow>& rows, const QString& currency, int decimals);

// ============================================================ the panel

class PreviewPanel : public QObject {
    Q_OBJECT
public:
    explicit PreviewPanel(CounterContext& counter);
    // The counter's panel, made with the payment panel on first use.
    static PreviewPanel* of(const CounterContext& counter);
    // The panel when it was made, else null (it was never shown then).
    static PreviewPanel* made(const CounterContext& counter);

    CounterContext& counter;

    QFrame* PnPrevia = nullptr;
    QComboBox* PreviaForma2 = nullptr;
    QComboBox* PreviaForma3 = nullptr;
    QComboBox* PreviaForma4 = nullptr;
    QLineEdit* PreviaValor1 = nullptr;
    QLineEdit* PreviaValor2 = nullptr;
    QLineEdit* PreviaValor3 = nullptr;
    QPushButton* DescontoEspecial = nullptr;
    QLabel* LbObsBalcao = nullptr;
    QLineEdit* EdObsBalcao = nullptr;
    QLabel* DescontoBalcaoConcedido = nullptr;
    QLabel* PreviaTotal = nullptr;
    QLineEdit* PreviaDescontoReal = nullptr;
    QLineEdit* PreviaDescontoPercentual = nullptr;
    QLabel* PreviaLiquido = nullptr;
    QLabel* PreviaForma1 = nullptr;
    QLineEdit* PreviaValor4 = nullptr;
    std::array<QLineEdit*, 3> PreviaQ{};      // PreviaQ2 .. PreviaQ4
    std::array<QLineEdit*, 3> PreviaData{};   // PreviaData2 .. PreviaData4
    QLineEdit* PreviaBanco = nullptr;
    QLineEdit* PreviaAgencia = nullptr;
    QLineEdit* PreviaCheque = nullptr;
    QLineEdit* PreviaCartao = nullptr;
    std::array<QLineEdit*, 10> Pb{};
    std::array<QLabel*, 10> LbPb{};
    QLineEdit* PreviaObserva = nullptr;
    QLineEdit* NumeroBalcao = nullptr;
    QPlainTextEdit* PreviaPagamento = nullptr;
    QPushButton* SigaPrevia = nullptr;
    QPushButton* EnviarCaixa = nullptr;
    QPushButton* BtOrcamento = nullptr;
    QPushButton* PreviaSaida = nullptr;

    QComboBox* forma(int slot) const;     // slot 2 .. 4
    QLineEdit* valor(int slot) const;     // slot 1 .. 4
    QList<QWidget*> tabOrder() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
};

// The preview panel of the counter (made with the counter).
PreviewPanel& previewPanel(const CounterContext& counter);

// F5 in counter mode.
void PreviaClick(CounterContext& counter);
// Esc of the panel.
void PreviaSaidaClick(CounterContext& counter);
// "&Fazer Prévia": the checks, then `pagartmp` and the plan's text.
void SigaPreviaClick(CounterContext& counter);
// "&Previa" of the payment panel: the cashier's own plan in its memo.
void SigaPreviaCaixaClick(CounterContext& counter);
// The handlers of the panel's fields.
void PreviaValor1Enter(CounterContext& counter);
void PreviaForma2Exit(CounterContext& counter);
void PreviaDescontoPercentualExit(CounterContext& counter);
void PreviaDescontoRealExit(CounterContext& counter);
void DescontoEspecialClick(CounterContext& counter);

} // namespace pos::internal
