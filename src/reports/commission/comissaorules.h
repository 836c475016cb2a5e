#pragma once
// The commission arithmetic, away from the database: a document and its
// lines become commission lines (one per commissioned document or line),
// the lines are summed per person, and the margin rate bands give a
// percentage. The runs of the commission tab read the rows, call these and
// write what they answer into the run's tables.
#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace reports::internal {

// A document header as the sales commission reads it (empty numbers are 0).
struct ComHeader {
    QString empresa, numero, tipo, vendedor, cliente, nf, cupomFiscal, placa;
    QDate data;
    double total = 0, descontoTotal = 0, comissao = 0, vlComissao = 0;
};

// A document line; `tipo` marks a line struck out or given back in an
// exchange (data::movedNoStock), which sold nothing.
struct ComLine {
    QString empresa, numero, codigo, descricao, vendedor, tipo;
    double total = 0, vlIpi = 0, comissao = 0, vlComissao = 0;
};

// A commission line, a row of `analitic`.
struct ComRow {
    QString codigo, vendedor, documento, referente, cliente, notaFiscal, cupomFiscal, placa;
    // The company and the head table of the document a payment was matched
    // to, whose lines alone share its commission.
    QString empresa, origem;
    QDate dataVencimento;
    double apagar = 0, pago = 0, comissao = 0, desconto = 0, servicos = 0, comissaoServico = 0, apagarServico = 0,
           corrigido = 0, totalPagar = 0;
    // The money the customer paid, for a row whose `pago` is the share of
    // the document paid (a percentage): the person's sales total sums this.
    std::optional<double> amountPaid;
};

// A person total, a row of `totanali`.
struct ComTotal {
    QString vendedor;
    double apagar = 0, vendas = 0, desconto = 0;
};

// The options of the tab the sales rules read.
struct SalesOptions {
    QString employee;        // the employee box as the run reads it
    QString subGroup;        // empty: no sub-group
    bool analytic = true;    // "Comissão Analítica"
    int decimals = 2;        // rounding of the amounts
};

// What the sales rules ask of the product register.
struct ProductLookup {
    // The product's type ("Produto" when the code is in no company).
    std::function<QString(const QString& codigo)> type;
    // Whether the product of a company belongs to the sub-group.
    std::function<bool(const QString& codigo, const QString& empresa)> inSubGroup;
};

// Rounded half up to `decimals` places; unchanged for 0 or less. The
// money's own decimals round as the program rounds money
// (shell::RoundByPrecision).
double roundHalfUp(double value, int decimals);

// The document discount that falls on a line: discount × line / (total +
// discount); 0 when that sum is 0.
double discountShare(const ComHeader& h, double lineTotal);

// The person totals a run collects: ensured in the order met, with the
// discounts of their document-level commissions.
class ComPeople {
public:
    void ensure(const QString& name);
    void addDiscount(const QString& name, double value);
    std::vector<ComTotal>& rows() { return rows_; }
    const std::vector<ComTotal>& rows() const { return rows_; }
    ComTotal* find(const QString& name);

private:
    std::vector<ComTotal> rows_;
};

// The commission lines of one document of the sales run: the document-level
// line, then one per line as the line rules give them.
void salesDocumentRows(const ComHeader& h, const std::vector<ComLine>& lines, const SalesOptions& o,
                       const ProductLookup& products, ComPeople& people, std::vector<ComRow>& out);

// The end of the sales run: the employee's choice (all-products mode with
// the employee's rates by product, or only the employee's lines), the lines
// without any percentage dropped, the missing amounts computed and the
// person totals summed; totals of 0 go.
struct SalesClosing {
    QString employee;        // S, as read when the run started
    bool allProducts = false;
    int decimals = 2;
    // The employee's service rate for a product, when `vendedorcom` has one.
    std::function<std::optional<double>(const QString& codigo, const QString& employee)> rateOf;
};
void closeSales(std::vector<ComRow>& rows, ComPeople& people, const SalesClosing& c);

// The waiters' service charge: the "txservico" lines of a sale (kind "1")
// of a waiter (the document's salesperson), each its own commission line.
void serviceChargeRows(const ComHeader& h, const std::vector<ComLine>& lines, const QString& employee,
                       ComPeople& people, std::vector<ComRow>& out);

// Each row's commission as the money printed (the money's decimals), so
// that a person's total and payable are the sum of the rows on the report.
void roundToMoney(std::vector<ComRow>& rows);

// The totals of the runs that do not round: per person, in name order,
// `vendas` the sum of the money paid (`amountPaid`, else `pago`), `apagar`
// the sum of `apagar`.
std::vector<ComTotal> sumByPerson(const std::vector<ComRow>& rows);

// A margin band of `margem`.
struct MarginBand {
    double inicio = 0, fim = 0, comissao = 0;
};
// The commission percentage for selling at `price` a product that costs
// `cost`: the first band holding the margin (both ends count); 0 for a cost
// of 0 or less and for a margin in no band.
double commissionForMargin(double cost, double price, const std::vector<MarginBand>& bands);

// A payment of a commissioned document under its margin: T total, C cost,
// I IPI, P the amount paid (`pago` is the share of T it pays, in percent).
// The row's person, document, date and reference are the caller's.
void marginPaymentRow(double total, double cost, double ipi, double paid, double documentRate, ComRow& row);

// The kinds of document the margin on payments reads ("1", "0", "6"),
// compared as texts.
bool marginSalesKind(const QString& tipo);

// The kinds the sales run reads.
bool salesRunKind(const QString& tipo);

} // namespace reports::internal
