#pragma once
// The till's closing: the day's cash-book rows of one till and operator
// summed per closing group into a closing and its detail, the operator's
// blind count and close, and the supervisor's check, on the closing screen.
#include "platform/db/query.h"
#include "platform/ui/screen.h"
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;
class QWidget;

namespace shell {
class HubContext;
}
namespace ui {
class QueryGridModel;
}

namespace pos {
class CounterContext;
}

namespace pos::internal {

class TillPanels;

// The closing group of a cash-book row; empty for a goods exchange, which no
// closing counts.
QString closingGroupOf(const QString& formaPagamento, const QString& vendedor);

// The closing's balance difference: what the system holds less what the
// operator reports, a negative system balance met by its reported size.
double balanceDifference(double saldoSistema, double saldoOperadora);
// A detail row's difference as the screen computes it: the sizes of a
// withdrawal group, the plain figures of the others.
double detailDifference(const QString& group, double valorSistema, double valorOperadora);
// The balance the operator's counts per group add up to: a withdrawal
// group is counted by its size and taken out. Given as the operator reports
// a balance: where the system's (`saldoSistema`) is below zero, its size.
double countedBalance(const std::vector<std::pair<QString, double>>& counts, double saldoSistema);
// A closing whose difference is beyond 3 either way is shown in red.
bool differenceShown(double diferencaValor);

// The product line of a till closed for the day.
inline constexpr char16_t kClosedTillBanner[] = u"  Caixa Fechado";
// Whether the operator's closing of the till for the day is closed.
bool tillClosed(shell::HubContext& hub, const QDate& day, const QString& operador, const QString& numeroCaixa);
// A closed till sells nothing more that day: when the logged operator's
// till of the working date is closed, says so and answers true.
bool refuseSaleOnClosedTill(shell::HubContext& hub, const QString& numeroCaixa);
// The same of `what` ("Retirada") on the till of `day` and `operador`;
// `toDoIt` leads the way out ("Para retirar").
bool refuseOnClosedTill(shell::HubContext& hub, const QDate& day, const QString& operador, const QString& numeroCaixa,
                        const QString& what, const QString& toDoIt);

enum class ClosingRun { Done, AlreadyClosed, NoRows, Failed, MovementPending };
// Sums the day's rows of the till and operator into the closing and its
// detail, in one write: the counts already typed stay, detail rows nobody
// counted are made again from the rows.
ClosingRun runClosing(shell::HubContext& hub, const QDate& day, const QString& operador, const QString& numeroCaixa);

// Consolidates the till closings of the period into the mother closings,
// one per company and day and one "TOTAL" per day, in one write: approved
// company rows stay as they are, the others and every "TOTAL" are made anew.
// Answers how many till closings the period held (-1: the write failed).
int buildMotherTill(shell::HubContext& hub, const QDate& first, const QDate& last);

// The cash-book rows behind the current closing (a till closing's till,
// operator and day; a mother row's company and day, every company's on
// "TOTAL"), as a condition.
struct ClosingScope {
    bool mother = false;
    QString empresa, operador, numeroCaixa;
    QDate day;
};
QString closingScopeCondition(const ClosingScope& scope);
// The balance per payment form of the scope: entries, withdrawals,
// exchanges and the opening balance counted under their form; ordered by
// the balance.
std::vector<std::pair<QString, double>> balanceByForm(shell::HubContext& hub, const ClosingScope& scope);

// A till closing on the roll printer: the operator's figures only.
struct ClosingPrint {
    QString company, till, operador, date, time, abertura, fechamento;
    struct Line {
        QString group;
        qint64 qtde = 0;
        double valor = 0;
    };
    std::vector<Line> lines;
    double saldoOperadora = 0;
    int decimals = 2;
};
QStringList closingPrintLines(const ClosingPrint& p);

// The counter's side: "Fec&Hamento de Caixa Pelo(a) Usuário(a)" shows the
// closing panel, its Enter runs the closing and opens the screen for the
// operator; "Conferência de Caixa Su&Pervisor(a)" opens it for the
// supervisor.
void buildClosingPanel(TillPanels& counter);
void BtFechamentoOperadoraClick(CounterContext& counter);
void FechamentoSigaClick(CounterContext& counter);
void BtFechamentoSupervisorClick(CounterContext& counter);

// The closing screen ("Fechamento de Caixa").
class TFechandoCaixa : public ui::Screen {
    Q_OBJECT
public:
    explicit TFechandoCaixa(shell::HubContext& hub, QWidget* parent = nullptr);
    ~TFechandoCaixa() override;

    // The operator's open closings, counted blind.
    void EditarCaixaOperador(const QString& operador);
    // Every closing not supervised yet; shown modally when `mode` is "Show".
    void EditarCaixaGerente(const QString& mode);

    bool supervisorMode() const { return supervisor_; }
    bool motherMode() const { return mother_; }
    // "Caixa Mãe": the period panel (or, in the mother mode, back to the
    // till closings); the period's Enter builds and lists the mother
    // closings.
    void BtCaixaMaeClick();
    void motherPeriod(const QDate& first, const QDate& last);
    QWidget* PnPeriodo = nullptr;
    QLineEdit* DataInicio = nullptr;
    QLineEdit* DataFim = nullptr;
    db::Query Apurado;
    db::Query ApuradoDet;
    QTableView* DbgApurado = nullptr;
    QTableView* DbgApuradoDet = nullptr;
    QLineEdit* EdSaldoSistema = nullptr;
    QLineEdit* EdSaldoOperadora = nullptr;
    QLineEdit* EdDiferencaValor = nullptr;
    QLineEdit* EdApuradoValor = nullptr;
    QPlainTextEdit* DbObs = nullptr;
    QWidget* PnObs = nullptr;
    QPushButton* BtFechar = nullptr;
    QPushButton* Gravar = nullptr;
    QPushButton* Excluir = nullptr;
    QPushButton* CaixaMae = nullptr;

    // The operator's close of the current closing (after the question).
    void BtFecharClick();
    // A double click on a column of the closing grid.
    void closingDoubleClicked(const QString& field);
    // "&Saldo Forma Pagamento": the balance per form of the current closing
    // in the list panel; "&Preview"'s Enter: the current closing printed.
    void BtSaldoFormaClick();
    void SigaImpressaoClick();
    QWidget* PnCuca = nullptr;
    QTableView* DbgCuca = nullptr;

    // The supervisor's lists of the current closing's cash-book rows in the
    // list panel: withdrawals, entries, goods exchanges or one payment form
    // (chosen in CbForma); "Esc" leaves them.
    enum class CashList { Retiradas, Entradas, Trocas, Forma };
    void showCashList(CashList which);
    void BtSaidaCucaClick();
    QWidget* PnUtil = nullptr;
    QComboBox* CbForma = nullptr;
    db::Query Caixa;

    // The filter of the closings: company, day, operator and till, each
    // the start of the value.
    void FiltroOnClick();
    void SigaFiltroClick();
    void CancelaFiltroClick();
    void SaidaFiltrarClick();
    QWidget* PnFiltro = nullptr;
    QLineEdit* FtEmpresa = nullptr;
    QLineEdit* FtData = nullptr;
    QLineEdit* FtOperador = nullptr;
    QLineEdit* FtNumeroCaixa = nullptr;
    QPushButton* FiltroOff = nullptr;
    QPushButton* FiltroOn = nullptr;

    // A title click orders the grid's rows by its column.
    void DbgApuradoTitleClick(int column);
    void DbgApuradoDetTitleClick(int column);

    // "&Preview": the print panel, whose Enter prints the closing and which
    // stays until "Esc".
    void ImprimirClick();
    QWidget* PnImpressao = nullptr;
    // Typing into a cell of the detail grid or the reported balance.
    void typeDetail(int row, const QString& field, const QString& text);
    void typeReportedBalance(const QString& text);
    // The balance the operator reports for the current closing: the one
    // typed, else what the counts of its detail add up to (0 without any).
    double reportedBalance();
    // The system's balance of the current closing: the sum of the rows its
    // detail lists.
    double systemBalance();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildTools();
    // Lists the closings of the current mode (its table and condition) in
    // the given order.
    void listClosings(const QString& table, const QString& where, const QString& order);
    ClosingScope currentScope() const;
    void showPanelCentred(QWidget* panel, QWidget* focus);
    void loadDetail();
    // The summary follows the rows and the counts typed.
    void showSummary();
    struct Counts {
        double system = 0;               // the rows' system figures
        std::optional<double> counted;   // what the values counted add up to
        std::optional<double> safe;      // the safe's group counted
    };
    Counts counts();
    std::optional<double> reportedOrCounted();
    QString shownBalance_;  // the balance the summary last showed
    // Enter in the count: from a quantity to its value, from a value to the
    // next row's quantity.
    void nextCountCell();
    // Whether the current closing may change; shows why not.
    bool editable();
    void colourDetail();
    void setColumnsShown();

    shell::HubContext& hub_;
    ui::QueryGridModel* closingModel_ = nullptr;
    ui::QueryGridModel* detailModel_ = nullptr;
    bool supervisor_ = false;
    bool mother_ = false;
    QString operatorList_;
    QStringList closedHere_;
    QString closingTable_ = QStringLiteral("apurado");
    QString closingWhere_;    // the rows the closing grid lists
    QString filter_;          // the filter typed last; empty: none
    QString detailOrder_ = QStringLiteral("FormaPagamento");
    int sortedColumn_ = -1;
    std::optional<CashList> listShown_;
    ui::QueryGridModel* cashModel_ = nullptr;
    QStandardItemModel* balanceModel_ = nullptr;
};

} // namespace pos::internal
