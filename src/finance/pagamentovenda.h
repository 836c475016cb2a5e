#pragma once
// The payment-split dialog (TPagamentoVenda): the total of one finished
// document spread over cash, pre-dated instalments, cards or the customer's
// running account as work rows of the scratch table `pagartmp` (F7), which
// the operator may correct in the grid and then sends to the ledger (F8).
#include "finance/finance_api.h"
#include "finance/api/paymentplan.h"
#include "platform/db/query.h"
#include "platform/ui/screen.h"
#include <QDate>
#include <functional>
#include <vector>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;
class QTabWidget;
class QTableView;
class QToolButton;

namespace ui {
class QueryGridModel;
}

namespace shell {
class HubContext;
}

namespace finance::internal {

// The workstation's own date ("today" of the composing tabs and of the work
// row checks); tests put a fixed day in.
std::function<QDate()>& workstationToday();

class TPagamentoVenda;

// One work row as a composing tab hands it in.
struct WorkRow {
    QDate vencimento;
    double previsto = 0;
    QDate pagamento;  // invalid: open
    double real = 0;
    QString forma;
    QString documento;
    QString numeroDocumento;
    QString historico;
};

class TPagamentoVenda : public ui::Screen {
    Q_OBJECT
public:
    explicit TPagamentoVenda(shell::HubContext& hub, QWidget* parent = nullptr);
    ~TPagamentoVenda() override;

    // The opening: the document, the party and the mode, the defaults of
    // the tabs, an empty work table. Does not show the dialog.
    void prepare(const PagamentoChamada& chamada);

    // The operations of the keys and buttons.
    void SigaPagamentoClick();        // F7
    void EnviarParaContasClick();     // F8
    void SaidaPagamentoClick();       // Esc
    void IncluirClick();              // Ins
    void ExcluirPagarClick();
    void GravarPagarClick();
    void RealizarPagarClick();
    void PagamentoDescontoSigaClick();
    void PagamentoDescontoSaidaClick();
    void TSFormaChange();             // the tab chosen with the mouse
    // Typing into the discount amount and leaving the discount fields.
    void OSDescontoTotalSetText(const QString& text);
    // Whether a document discount of `amount` may be granted: within the
    // configured maximum, or released by a supervisor when asked.
    bool discountReleased(double amount);
    void DbDescontoExit();
    void DescontoPercentualExit();
    // F3 on the grid's current column.
    void gridLookup();
    // A text typed into a cell of the current work row.
    void setWorkCellText(int row, const QString& column, const QString& text);

    // The work rows as a payment plan: one slot a row, in their order.
    PaymentPlan workPlan();
    // What F8 asks of the work rows before the ledger.
    PlanRules workRules() const;
    // The plan F8 sent to the ledger; none while nothing was sent.
    const std::optional<PaymentPlan>& sentPlan() const { return sent_; }

    bool receivable() const { return receivable_; }
    double documentTotal() const;
    db::Query& workRows() { return PagarTmp; }

    // Controls (named as the operators and the help know them).
    QFrame* PnPagamento;
    QLineEdit* ValorTotal;
    QLineEdit* DbDesconto;
    QLineEdit* DescontoPercentual;
    QLineEdit* DataEmissao;
    QLineEdit* CbPrincipal;
    QLineEdit* CbSecundario;
    QLineEdit* CbConta;
    QLabel* LbMelhorDia;
    QLineEdit* EdMelhorDia;
    QTabWidget* TSForma;
    QWidget* PgaVista;
    QWidget* PgPreDatado;
    QWidget* PgCartaoPre;
    QWidget* PgContaCliente;
    QWidget* PgMultiplo;
    // Vista
    QLineEdit* CbForma;
    QLineEdit* ChequeBanco;
    QLineEdit* DBEdit5;
    // Pre
    QLineEdit* DataEntrada;
    QLineEdit* Entrada;
    QLineEdit* CbPreDatado;
    QLineEdit* DataContagem;
    QToolButton* Image8;
    QLineEdit* P[6];
    QLabel* LbFrequencia;
    QLineEdit* Frequencia;
    QLineEdit* QtdeParcelas;
    QCheckBox* IncrementarMes;
    QLineEdit* juros;
    // Cartao
    QLineEdit* DataEntradaCartao;
    QLineEdit* ValorEntradaCartao;
    QLineEdit* CartaoPreEntrada;
    QLineEdit* NomeCartaoPre;
    QLineEdit* NumeroCartaoPre;
    QLineEdit* DataContagemCartao;
    QLineEdit* CartaoP[6];
    QListWidget* CartaoPreEntradaLista;
    QListWidget* NomeCartaoPreLista;
    // Conta
    QLineEdit* CCFantasia;
    QLineEdit* CCSaldo;
    QLineEdit* CCCredito;
    QLineEdit* CCDia;
    QLineEdit* CbFormaCc;
    QListWidget* CcFormaLista;
    // Multipla
    QLineEdit* Valor[4];
    // Buttons, grid and totals
    QPushButton* SigaPagamento;
    QPushButton* EnviarParaContas;
    QPushButton* SaidaPagamento;
    QPushButton* Help;
    QPushButton* Calculadora;
    QPushButton* Incluir;
    QPushButton* ExcluirPagar;
    QPushButton* GravarPagar;
    QPushButton* RealizarPagar;
    QTableView* DbgPagar;
    ui::QueryGridModel* DsPagarTmp;  // the work rows: the visible columns of `pagartmp` in their order
    QPlainTextEdit* Historico;
    QLineEdit* Total;
    QStatusBar* StatusPagar;
    QLabel* StatusPanel[4];
    QFrame* PnPagamentoDesconto;
    QLineEdit* EdPagamentoDesconto;
    QPlainTextEdit* PagamentoDescontoHistorico;
    QPushButton* PagamentoDescontoSiga;
    QPushButton* PagamentoDescontoSaida;

    // The datasets: the document (editable: the discount is written back),
    // the payment forms and the work rows.
    db::Query Os;
    db::Query Forma;
    db::Query PagarTmp;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void bindWorkRows();
    QWidget* buildVista();
    QWidget* buildPre();
    QWidget* buildCartao();
    QWidget* buildConta();
    QWidget* buildMultiplo();
    void PagamentoKeyDown(QKeyEvent* event, bool& handled);
    void setTab(QWidget* page);
    void clearWork();
    void refreshGrid();
    void wireWorkRows();
    void PagarTmpBeforePost();
    void PagarTmpAfterPost();
    [[noreturn]] void refuse(const QString& text, QWidget* focus, const QString& column = {});
    bool ask(const QString& text);
    QString nick(const QString& text) const;
    QString numero() const;
    QString nf() const;
    QDate today() const;
    void appendRow(const WorkRow& row);
    // The composing operations of the tabs.
    void PagamentoAVista();
    void PagamentoPreDatado();
    void PagamentoCartaoPre();
    void PagamentoContaCliente();
    void computeAccountBalance();
    void openFieldList(QWidget* w);
    double formFee(const QString& forma, bool* found = nullptr);
    // Whether a payment form is one of the shop's or of the field's list;
    // the field's form refused when empty or unknown.
    bool formaListada(const QString& forma);
    void recusarForma(QLineEdit* campo);
    int formDays(const QString& forma);
    void applyDiscount(double amount);
    void saveDocument();
    void focusTabFirstField();
    void selectColumn(const QString& column);
    bool postPendingRow();
    QString documentText(const QString& name) const;

    shell::HubContext& hub_;
    PagamentoChamada call_;
    bool receivable_ = true;
    bool activity_ = false;
    bool documentFound_ = false;
    QString tipo_;
    QString numero_;
    QString nf_;
    double grossTotal_ = 0;
    bool singleDocument_ = false;
    QString formaConnection_;
    QString rememberedDocument_;
    bool gridAppendBlocked_ = false;
    double accountBalance_ = 0;
    bool programmaticTab_ = false;
    bool leaving_ = false;
    std::optional<PaymentPlan> sent_;
};

} // namespace finance::internal
