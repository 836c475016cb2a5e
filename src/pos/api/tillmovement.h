#pragma once
// Money taken out of a till and put into it, as every counter records it:
// the printer registers the movement first, then the cash-book row (and a
// withdrawal to the safe, its two ledger rows) are written in one write,
// kept in a mark between the two so that a kill loses nothing. The screens
// keep their panels and fields; these take what was typed.
#include <QDate>
#include <QString>
#include <map>
#include <optional>

class QWidget;
namespace shell {
class HubContext;
}

namespace pos {

// The till a movement belongs to, as its counter knows it.
struct TillDay {
    QString till;           // the till's number
    QString operador;       // the cash book's operator column
    QString operatorLabel;  // the operator as the screen shows it (messages, receipts)
    QDate day;              // the working date
    QString clock;          // the screen's clock, for the receipt
    bool skipBalanceCheck = false;  // a withdrawal above the till's content passes
    bool printReceipt = false;      // a receipt on the roll printer
    QString safeAccount;            // the account a withdrawal to the safe enters
};

// What a trade's counter does its own way with a movement; the shop's
// counter and the restaurant take the defaults.
struct TillTrade {
    QString forbidden = QStringLiteral("'");  // characters the purpose may not hold
    // A withdrawal goes to the safe (its ledger pair) when its form, not
    // only its purpose, names "SANGRIA".
    bool safeByForm = false;
};
// The rental counter: a purpose holds no full stop either, and a withdrawal
// in the form "SANGRIA" goes to the safe.
inline const TillTrade rentalTill{.forbidden = QStringLiteral("'."), .safeByForm = true};

// What the cashier typed.
struct TillMovement {
    QString value;    // the amount as typed
    QString form;     // the payment form
    QString purpose;  // the purpose, upper case
    TillTrade trade;
    // Entry only: the day's opening balance; `declined` when the cashier
    // chose not to type it (a row of nothing, no printer, no question).
    bool opening = false;
    bool declined = false;
    // The confirmation question is asked (the panel was shown).
    bool ask = true;
    // The printer registers the movement.
    bool onPrinter = true;
    // An opening is one per day and operator, and per till too when set.
    bool openingByTill = false;
};

// Where the screen takes the cashier afterwards.
enum class TillFocus { Entry, Value, Form, Purpose };
struct TillAnswer {
    TillFocus focus = TillFocus::Entry;
    bool written = false;
    bool done = false;  // the movement ran to its end (written or not)
    QString value;      // the amount as the panel shows it again
};

// A withdrawal: checks (refusals shown), the balance of its form, the
// question, the receipt, the printer, the rows. `panel` is hidden where the
// cashier leaves it.
TillAnswer withdrawFromTill(shell::HubContext& hub, const TillDay& till, const TillMovement& movement, QWidget* panel);
// An entry or the day's opening balance.
TillAnswer putIntoTill(shell::HubContext& hub, const TillDay& till, const TillMovement& movement, QWidget* panel);

// The day's opening balance, as each counter asks for it: once a day per
// company and operator (and till, where the counter names its till).
struct OpeningDay {
    QString company;
    QString operador;
    QDate day;
    // The shop counter's opening is its till's: the row is looked for under
    // the till (or none), and the question names it.
    bool byTill = false;
    QString till;
    QString greeting = QStringLiteral("Bom dia");
    bool highlight = false;  // the question on yellow
};
// Whether the day still lacks its opening row: false when the row is there
// or the cash book could not be read (nothing is asked then).
bool openingBalanceDue(shell::HubContext& hub, const OpeningDay& day);
// The question; true when the cashier wants to type the amount (false: the
// day starts with nothing in cash, its row written with 0,00).
bool askOpeningBalance(const OpeningDay& day);

// What one till of one operator holds on a day, summed per payment form;
// none when the cash book could not be read.
std::optional<std::map<QString, double>> tillContentOf(shell::HubContext& hub, const QDate& day,
                                                       const QString& operador, const QString& numeroCaixa);

// A movement the printer registered and a kill kept from its rows: written
// now (the counter's start).
void retryTillMovement(shell::HubContext& hub);
// The same, then whether a movement of that till, operator and day still
// waits to be written.
bool tillMovementPending(shell::HubContext& hub, const QDate& day, const QString& operador, const QString& numeroCaixa);

} // namespace pos
