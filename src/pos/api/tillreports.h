#pragma once
// The till reports every counter runs over its cash book and documents: the
// movement report ("Fechamento de Caixa"), the sales statement
// ("Demonstrativo de Venda") and the receipts detail ("Recebimento
// Detalhado no Caixa"). A counter reads its options panel into
// TillReportOptions and shows its own gauges; where the counters count
// differently, the difference is an option.
#include <QString>
#include <QList>
#include <QStringList>
#include <functional>
#include <memory>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QFrame;
class QGridLayout;
class QLabel;
class QLineEdit;
class QProgressBar;
class QRadioButton;
class QWidget;

namespace report {
class BandedReport;
}
namespace shell {
class HubContext;
}

namespace pos {

// The till a document's number was drawn at: characters 13 and 14 of a
// sale's, a return's or a rental's number ("VN-00000123/01"), and so of
// the documents of its receivables ("VN-00000123/01-F01").
inline QString tillOfNumber(const QString& numero) { return numero.mid(12, 2); }

// What the panel asks, as the reports read it.
struct TillReportOptions {
    QString start;          // "dd/mm/yyyy", as typed
    QString end;
    QString till;           // empty: every till
    QString operatorName;   // CbOperador
    bool allOperators = true;
    QString company;        // empty: every company
    bool sales = false;     // list the documents
    bool products = false;  // list their lines
    bool serviceOrders = false;
    bool formsShown = true; // the payment-form blocks are built (the choice is offered)
    bool formsChosen = true;// the movement report prints
    bool dispatch = false;  // the counter works in dispatch mode
    bool cashier = true;    // the counter works as the cashier
    bool straightToPrinter = false;

    // The rental counter's way of counting. A supply, a withdrawal and an
    // opening balance count on their own line and again on the line of the
    // form the money moved in; the drawer ("Em Caixa") holds every row but
    // the goods exchanges; the documents are the sales, returns and rentals
    // of the period (counted in the summary, listed when asked), their lines
    // taken by the till their number carries.
    bool rentalCounting = false;
};

// A stage of a running report (a value below 0 is left as it is): the
// counter's gauges.
using ReportProgress = std::function<void(int step, int progress, int maximum)>;

// The movement report's lines, in the order it prints them.
struct MovementLines;

// The nine figures of the movement report's summary, and its lines.
struct TillFigures {
    double emCaixa = 0, servicos = 0, vendedor = 0, itensVenda = 0, itensDevolucao = 0, vendas = 0, desc = 0,
           saidas = 0, entradas = 0;
    std::shared_ptr<const MovementLines> lines;
};

// Builds the movement report's lines and sums its figures.
TillFigures buildMovement(shell::HubContext& hub, const TillReportOptions& options, const ReportProgress& progress = {});
// The report over the lines built.
std::shared_ptr<report::BandedReport> movementReport(shell::HubContext& hub, const TillReportOptions& options,
                                                     const TillFigures& figures);

// The sales statement of the period as text lines in the scratch table
// `fimdia`, then shown in the preview or sent as raw text to the printer.
void buildStatement(shell::HubContext& hub, const TillReportOptions& options, const ReportProgress& progress = {});
void showStatement(shell::HubContext& hub, QWidget* origin, const TillReportOptions& options);

// One till's and one operator's cash-book rows of the period grouped by
// payment form (an empty company: every company).
std::shared_ptr<report::BandedReport> receiptsDetail(shell::HubContext& hub, const TillReportOptions& options,
                                                     const ReportProgress& progress = {});

// The till report on the fiscal printer: today's totals of a till and a
// company per cash-book text, one line each and their sum, for the models
// that print it (none for the others); and a text printed as the printer's
// management report once the cashier says so.
QStringList tillTotalsByForm(shell::HubContext& hub, const QString& company, const QString& till);
void printTillOnFiscalPrinter(shell::HubContext& hub, const QString& text);

// ------------------------------------------------------------ the options panel
//
// Every counter's panel of these reports runs them the same way: Enter
// checks the dates and audits the run, then the chosen report reads the
// panel's options, is built with its gauges, the panel hides, the report is
// shown and the counter leaves the panels. A counter gives its panel as this
// value; where it differs, the difference is a rule.

enum class TillReport { Movement, Statement, Receipts };

struct TillReportRules {
    // The receipts detail of one till and one operator of every company,
    // whatever company the panel names (the rental counter).
    bool receiptsOfEveryCompany = false;
    // The wait cursor on the counter's window while a report is built.
    bool waitCursor = false;
};

struct TillReportPanel {
    QWidget* window = nullptr;  // the counter's window, the reports' parent
    QWidget* panel = nullptr;   // the options panel
    std::function<TillReportOptions()> options;
    ReportProgress progress;
    std::function<void()> leave;  // the report panels hidden and the entry focused
    TillReportRules rules;
};

// The panel's fields set for a new run: today's period, the user, the
// default company (none listed: the blank entry, every company), the
// counter's till.
struct TillReportFields {
    QLineEdit *start = nullptr, *end = nullptr, *till = nullptr;
    QComboBox *operators = nullptr, *companies = nullptr;
};
void resetReportFields(shell::HubContext& hub, const TillReportFields& fields, const QString& tillNumber);

// Every counter's options panel names its fields alike: the choices
// CkCaixaTela, CkTotalIndependente and CkDetalheRecebimento, the period
// DataInicioSangria and DataFimSangria, the till EdCaixa, CbOperador and
// CkOperador, CbEmpresa, the boxes CkVendas, CkProdutos, CkOs (where the
// counter has service orders) and CkDiretoImpressora, and the gauges
// RelatorioEtapa and RelatorioProgresso. These read and reset it by them.
TillReportFields reportFieldsOf(const QWidget& panel);
// The panel's fields, laid out alike at every counter: the three reports,
// the period, the till, the operator, the boxes, the company and the gauges,
// each report showing the fields it reads. What a counter makes itself (its
// lists, its sales button) it passes in; the rest is made here.
struct TillReportLayout {
    QString user = QStringLiteral("Usuário");  // "... Específico", "Todos os ...s"
    bool serviceOrders = true;                // the box CkOs
    QComboBox* operators = nullptr;
    QComboBox* companies = nullptr;
    QAbstractButton* sales = nullptr;
    QLabel* companyCaption = nullptr;
    bool upperOperator = false;  // the operator typed is upper case
};
struct TillReportWidgets {
    QRadioButton *movement = nullptr, *statement = nullptr, *receipts = nullptr;
    QLineEdit *start = nullptr, *end = nullptr, *till = nullptr;
    QComboBox *operators = nullptr, *companies = nullptr;
    QAbstractButton* sales = nullptr;
    QCheckBox *all = nullptr, *products = nullptr, *orders = nullptr, *direct = nullptr;
    QLabel* operatorCaption = nullptr;
    QProgressBar *stage = nullptr, *rows = nullptr;
    QGridLayout* grid = nullptr;  // to be placed in the panel's layout
};
TillReportWidgets layOutReportFields(QFrame& panel, const TillReportLayout& layout = {});

// Enter and Esc on a report panel's fields (the keys' shortcuts left to
// the fields): Enter runs `enter` with the field, Esc `leave`.
void reportKeys(QObject& owner, const QList<QWidget*>& fields, std::function<void(QWidget*)> enter, std::function<void()> leave);
// Enter on a field of the options panel: on the last field the chosen
// report reads, `run`; elsewhere the next field of `order` shown.
void enterReportField(const QWidget& panel, const QList<QWidget*>& order, QWidget* field, const std::function<void()>& run);

// The options the fields hold; the counter adds how it counts.
TillReportOptions readReportOptions(const QWidget& panel);
// The panel's gauges.
ReportProgress reportGauges(const QWidget& panel);

// Enter on the panel: the period's dates checked (a wrong one refused with
// its field focused; `timed`: the fields hold a moment, its date checked)
// and the run audited.
void checkReportDates(shell::HubContext& hub, QLineEdit* start, QLineEdit* end, bool timed = false);
// One report of the panel, shown, and the panel left. A movement report of
// no payment form chosen (outside the dispatch) shows nothing.
void showTillReport(shell::HubContext& hub, const TillReportPanel& panel, TillReport report);

} // namespace pos
