#pragma once
// The restaurant's checks and the rows it derives: the refusals as values
// (the module shows them), the line's money, and the layout of a line and
// of a header as records of the sale's kind.
#include "data/documentkinds.h"
#include "data/record.h"
#include "shell/components/refusal.h"
#include <QString>
#include <optional>

namespace shell {
class HubContext;
}
namespace db {
class Query;
}

namespace restaurant::internal {

// The kind a restaurant order is posted as: a sale.
inline const data::DocumentKind& saleKind() { return data::documentKind(data::MovementKind::Venda); }
// A record of the sale's kind, of the sale `numero` of `empresa` (none: of rows of no one sale).
data::DocumentRecord saleRecord(const QString& numero = {}, const QString& empresa = {});

// What the module reads of the settings: at its making, and again when the
// front screen opens.
struct RestaurantSettings {
    bool comissaoProduto = false;
    bool poleDisplay = false;
    bool estoqueNegativo = false;
    QString unidadeInteira;
    QString impressoraFiscal;
    QString numeroCaixa;
    bool alterarPreco = false;
    bool alterarQtde = false;
    bool pessoasOpcional = false;      // "QtdePessoasObrigatorio": set, the people count is optional
    bool impressaoAutomatica = false;
    bool imprimeCancelamento = false;
    bool maiorValorPizza = false;
    QString caixaCliente;
    QString motoBoyPadrao;             // the default waiter / moto-boy, as caixaCliente
    QString precontaPapel;             // configgrl.PreContaPapel: the layout of tickets and pre-accounts
    bool precontaFiscal = false;       // workstation option "precontafiscal": pre-accounts on the fiscal printer
    int decimals = 2;
};
RestaurantSettings readSettings(shell::HubContext& hub);

// The line's total: price by quantity cut to the decimals, less the
// discount per unit, plus the surcharge of the line.
double lineTotal(double qtde, double preco, double vlDesconto, double vlAcrescimo, int decimals);
// A line cut in two, `taken` of its quantity leaving it (moved to another
// table, cancelled) and the rest staying: each part keeps the discount of
// its units and the line's surcharge shared by quantity, to the cent, the
// two shares adding up to the line's; each part's total is its lineTotal.
// The waiter's commission on the line is shared by quantity as well, to the
// places its column keeps, the two adding up to the line's.
struct LinePart {
    double qtde = 0, vlAcrescimo = 0, total = 0, vlComissao = 0;
};
struct LineSplit {
    LinePart taken, rest;
};
LineSplit splitLine(double qtde, double preco, double vlDesconto, double vlAcrescimo, double vlComissao, double taken,
                    int decimals);
// A line's surcharge (an amount for the whole line) as a fiscal printer
// takes it: an amount on each unit, added to the unit price it prints.
double surchargePerUnit(double vlAcrescimo, double qtde);
// The ICMS rate of a tax code less its base reduction.
double icmsRate(double icms, double reducao);
// The condition that leaves the stock's own staff row out of a list of
// waiters or moto-boys (to follow a where clause on vendedor).
QString listedStaffOnly();

// The condition (to follow a where clause on vendadet) that takes the lines
// of `company`'s sale and those of no company (a sale's service set again
// by the adjustment carries the sale's company, none for a sale of none):
// another company's sale of the same number keeps its lines.
QString linesOfCompanyOrNone(const QString& company);

// The sums of a sale's lines. A removed line counts in none, and neither
// does the tip, which stands beside the sale's total, not in it.
enum class LineSum {
    Total,        // the sale's total, before its discount
    Items,        // the total less the service charge
    ServiceBase,  // what the service charge is charged on: the lines sold (the items less the cover)
};
bool countsIn(LineSum sum, const QString& codigo, const QString& tipo);
// The sum of the lines `sum` takes of `empresa`'s sale `numero` (and of
// those of no company), as one select; `locked`: read for update.
QString lineSumSql(LineSum sum, const QString& numero, const QString& empresa, bool locked = false);
// That sum as the network holds it (0 when it cannot be read).
double lineSum(shell::HubContext& hub, LineSum sum, const QString& numero, const QString& empresa);
// The service charge of a sale: 10 % of its lines sold, cut.
double serviceChargeOf(double serviceBase);
// A sale's total from the total of its lines (LineSum::Total) and its
// discount, each cut: what the front screen, a terminal's pre-account and
// the payment take.
double saleTotalOf(double linesTotal, double discount);

// The lines of `code` on `company`'s sale `numero` removed by the record,
// each by its recno, so that a line of that code the record inserts stays;
// with several companies, those of the company and of none, else every one
// of the number. `locked`: read for update, inside a post's layout. False
// when they cannot be read.
bool removeLinesOfCode(shell::HubContext& hub, data::DocumentRecord& r, const QString& numero, const QString& company,
                       const QString& code, bool locked = false);

// The product of `company` a typed code names: the code as typed, then with
// up to `zeros` leading zeros, the first found; `columns` of estoque read
// into `query` (made on the hub's ZivaraRede). False when none is found or
// the read fails.
bool findPaddedProduct(shell::HubContext& hub, db::Query& query, const QString& company, const QString& typed,
                       const QString& columns, int zeros = 5);

// A sale's special line (the service charge, the tip): one unit of `code`
// at `amount`, described as `description`, dated `date` as the header shows it.
data::RowValues specialLine(const QString& empresa, const QString& numero, const QString& date, const QString& code,
                            const QString& description, double amount, const QString& tipo, const QString& seller);

// The service charge line of a sale: a special line with the tax of the
// service charge's product.
data::RowValues serviceChargeLine(shell::HubContext& hub, const QString& empresa, const QString& numero, const QString& date,
                                  double amount, const QString& seller);

// The pole display's line of an item.
QString poleLine(const QString& descricao, double preco, const QString& qtde, double total);

class RestaurantRules {
public:
    // A unit sold only whole with a fractional quantity.
    static std::optional<shell::Refusal> wholeUnit(const QString& unidadeInteira, const QString& unidade, double qtde);
    // A quantity typed on a line: a product with a kitchen printer, a
    // negative number, more than the balance without negative stock.
    static std::optional<shell::Refusal> typedQuantity(bool kitchenPrinter, const QString& typed, double saldo,
                                                       bool estoqueNegativo);
    static std::optional<shell::Refusal> negative(const QString& typed);
    // A line already cancelled and kept as removed (tipo "R"): it is not
    // cancelled again nor moved to another table.
    static std::optional<shell::Refusal> alreadyCancelled(const QString& tipo, const QString& descricao);
    // A header without its people count when the count is mandatory.
    static std::optional<shell::Refusal> header(bool pessoasOpcional, double frete);
};

// A line of a sale laid out for the post: its row (every column of a new
// line, the changed ones of a stored one), the stock it moves (the new
// quantity less the one before, cut to the decimals) and the header's total
// moved by the line's change.
struct LineLayout {
    data::RowValues row;        // the columns written
    QString recno;              // a stored line's
    QString codigo, stockCompany;
    double qtde = 0, previousQtde = 0;
    double total = 0, previousTotal = 0;
    bool countsInTotal = true;  // not a removed line
    bool movesStock = true;     // a delivery order's line moves none
    QString numero, empresa;    // the header's
    int decimals = 2;
};
data::LineRecord layOutLine(const LineLayout& in);

} // namespace restaurant::internal
