#pragma once
// The rules every counter applies to the forms of a payment: which price
// kinds of the sale's lines a form may pay for, whether an amount on a term
// form fits the customer's credit, how what is still due passes from slot to
// slot, how far a form's instalment may fall due, and the detailed payment
// of a posted sale. The shop and rental counters both go through these;
// where they differ, the difference is a parameter.
#include "shell/components/refusal.h"
#include <QDate>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

class QComboBox;
class QWidget;
namespace db {
class Connection;
class Query;
}
namespace shell {
class HubContext;
}

namespace pos {

struct FormRules {
    // The database whose `formapag` describes the forms.
    db::Connection* forms = nullptr;
    // The lines' price kinds are checked against the form's flags (a counter
    // that knows no form refuses any price kind may skip it).
    bool priceLists = true;
    // Each line names its own form: the form must be the one every line of
    // the sale names.
    bool oneFormPerLine = false;
    // The colour of the refusal (0: the message box's own).
    int colour = 0;
};

// Refuse (message after the cashier's nickname, then a quiet abort) a form
// that may not pay for the lines in the workstation's `itbalcao`. A form not
// registered passes.
void PermiteForma(shell::HubContext& hub, const QString& forma, const FormRules& rules);

// The customer's credit: the limit, what is still available (the limit less
// the customer's open receivables) and the customer's due day; read from
// the customer register, or the hub's values when the customer is not
// registered. The hub's values are set to what is read.
struct CustomerCredit {
    double limite = 0;
    double disponivel = 0;
    int vencimento = 0;  // day of the month, 0 when none
    bool registered = false;
};
CustomerCredit creditoCliente(shell::HubContext& hub, const QString& customer);

// Whether `amount` on a form must be checked against the credit: a limit is
// set and the form is registered and not paid at once (`paidAtOnce` says
// when a form without days is still paid later, as a counter's slot decides).
// Then `available - amount` below 0 exceeds the credit.
struct CreditCheck {
    bool applies = false;
    bool exceeds = false;
};
CreditCheck checkCredit(const CustomerCredit& credit, int formDays, bool formFound, bool paidAtOnce, double amount);

// A slot of a sale as the customer's credit sees it: its form and amount,
// its first date and count of instalments (paid at once when it starts
// today in one), and its combo, focused on a refusal.
struct CreditSlot {
    QComboBox* combo = nullptr;
    QString forma;
    double amount = 0;
    QDate start;
    int parcelas = 1;
};
// What a sale puts on the customer's credit, all its slots together: the
// sum of its used slots `checkCredit` applies to (a registered form, in the
// table of forms of `forms`, with days or not paid at once; none without a
// limit), whether the sum exceeds what is available, and the combo of the
// first of those slots.
struct SaleCredit {
    double amount = 0;
    bool exceeds = false;
    QComboBox* combo = nullptr;
};
SaleCredit saleCredit(shell::HubContext& hub, db::Connection& forms, const CustomerCredit& credit,
                      const std::vector<CreditSlot>& sale, const QDate& today);

// The first of the instalments `dues` (form, due date) due later than its
// form's maximum days (in the table of forms of `forms`) after `today`, each
// form read once; cash is never asked.
std::optional<shell::Refusal> instalmentRefusal(shell::HubContext& hub, db::Connection& forms,
                                                const std::vector<std::pair<QString, QDate>>& dues, const QDate& today);

// Leaving amount slot `slot` (0 to 3) of a payment block (`cfbalcao`, open
// on its row): slot + 1 takes what `due` leaves after slots 1 to `slot`,
// never less than 0.
void cascadeSlot(db::Query& block, int slot, double due);

// The payment-split dialog of the finance area on a posted sale (or
// service order), receivable, with the sale defaults of the configuration.
struct SalePaymentSplit {
    QString numero, cliente, vendedor;
    QDate emissao;
    // The dialog offers the amounts of the workstation's payment block.
    bool counterBlock = false;
    // The sale's company; empty: the default company.
    QString empresa = {};
};
// The dialog shown once, whatever it sends.
void showSalePaymentSplit(shell::HubContext& hub, const SalePaymentSplit& split, QWidget* parent);
// One showing of the dialog for a sale whose ledger rows it must write:
// true when it wrote them (the hub's PagamentoLancado turned "S");
// otherwise the cashier is told the sale cannot be released without them,
// and false.
bool detailedPaymentSent(shell::HubContext& hub, const SalePaymentSplit& split, QWidget* parent);

} // namespace pos
