#pragma once
// The customer account's rules: the corrected value of an overdue debt, the
// balance of the account, the checks that may refuse a customer, and the
// rows a settlement, an extension and a distribution write.
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace shell {
class HubContext;
}
namespace db {
class WriteStatements;
}

namespace finance::internal {

// One open debt of the customer (`recpag`, Tipo "2" or "8").
struct Debt {
    qint64 recno = 0;
    QString documento;
    QString formapagamento;
    QString empresa;
    QString custoprincipal;
    QString custosecundario;
    QString historico;
    QString tipo;
    QDate datadocumento;
    QDate datavencimento;
    double valorprevisto = 0;
    QString clienteconta;
    // The card network its form names (`formapag.TefRedeCartao`): a card's
    // receivable, which the network pays, not the customer; empty for the
    // customer's own debts.
    QString cardNetwork;
    // The title's own amount while `valorprevisto` still holds the charges a
    // projection of the fine wrote into it (read from the projection's note
    // in `historico`); none when nothing was projected.
    std::optional<double> projectedFrom;
};

// The rates of the balance panel and the customer's tolerance.
struct Charges {
    double fine = 0;      // percent, once
    double interest = 0;  // percent per day of delay
    int toleranceDays = 0;
};

// V + V*fine/100 + days*(V*interest/100) for a debt past its due date and
// beyond the tolerance (which does not shorten the delay); V otherwise.
double correctedValue(double value, const QDate& due, const QDate& today, const Charges& charges);
// The same for one debt: a debt whose fine was projected is corrected from
// its own amount, never below the projected value, so that the charges are
// never taken twice.
double correctedDebt(const Debt& debt, const QDate& today, const Charges& charges);
// The parts of `correctedDebt`: the debt's own amount, its fine and its
// interest (each from the own amount, as `correctedValue` works them) and
// their total; what a projection wrote beyond today's charges counts in the
// fine.
struct DebtCharges {
    double own = 0;
    double fine = 0;
    double interest = 0;
    double total = 0;
};
DebtCharges debtCharges(const Debt& debt, const QDate& today, const Charges& charges);
// Any ledger row (`recpag`) as a debt of the account: its stored value, its
// due date and, while the projection's note in `historico` holds, its own
// amount. Every screen that charges a row's fine and interest corrects it so.
Debt ledgerDebt(double valorprevisto, const QString& historico, const QDate& due);

// The note a projection of the fine leaves at the end of `historico`: the
// title's own amount and the value projected from it. `projectedOwn` reads
// it back while `valorprevisto` is still the value projected (a value
// changed since by anything else is the title's own again);
// `withoutProjection` takes the note off.
QString projectionNote(double own, double projected);
std::optional<double> projectedOwn(const QString& historico, double valorprevisto);
QString withoutProjection(const QString& historico);

// A card's receivable, read with a ledger row (alias `ledger`): the join of
// its form and the network column it gives (empty for the customer's own
// debts).
QString cardFormJoin(const QString& ledger);
QString cardNetworkColumn();

// The balance panel: the open debt, the corrected debt (no tolerance), the
// credit left (limit minus the corrected debt as displayed) and whether the
// limit is exceeded (a limit of 0 or less is no limit); a card's
// receivable counts in none of them.
struct Balance {
    double debt = 0;
    double corrected = 0;
    double available = 0;
    bool exceeded = false;
};
Balance analyse(const std::vector<Debt>& debts, const QDate& today, const Charges& charges, double limit, int decimals);

// A payment form of `formapag`.
struct PaymentForm {
    bool found = false;
    QString account;  // clienteconta
    int days = 0;
    double fee = 0;   // administracao, percent
    int qtdediv = 0;
    std::vector<int> instalmentDays;  // p1 to p6 above 0, in their order
};

// Card instalments cut to `decimals`, the remainder on the last, so that
// they add up to `net`.
std::vector<double> instalments(double net, int count, int decimals);

// Whether a payment settles the debt in full: decided on both amounts
// rounded to `decimals`, a shortfall of at most 0,01 counting as full.
bool settlesInFull(double corrected, double paid, int decimals);
// The refusal of a settlement with no account to receive into: where the
// configuration sets it.
QString noDepositAccount();

// One line of a raw-text receipt.
struct ReceiptLine {
    QString documento;
    QDate datadocumento;
    QString tipolancamento;  // a distributor row: a payment; any other a debt
    double valor = 0;
    QDate datavencimento;
};

// A settlement of one debt from the settlement panel.
struct Settlement {
    Debt debt;
    QString customer;       // Fantasia
    double corrected = 0;   // ValorAtual
    double paid = 0;        // P
    int count = 1;          // card instalments
    QDate payDate;          // PD
    QString numeroDocumento;
    QString form;           // F
    QString defaultAccount; // ContaPadrao
    QString diffForm;       // the difference's form and due date (partial)
    QDate diffDate;
    bool pastRemainderConfirmed = false;  // the user confirmed a difference due before today
};

// An extension: the debt stays open with a new due date.
struct Extension {
    Debt debt;
    QString customer;
    double amount = 0;  // the amount shown: the new expected value
    QDate newDue;
    QString numeroDocumento;
    QString form;
    QString defaultAccount;
};

// One part of a distribution (the payment composition grid).
struct Part {
    QString form;
    QString account;
    QDate due;
    double amount = 0;
    QDate payDate;      // null: the part stays open
    double paid = 0;
    double fee = 0;     // the card fee taken from the paid amount
    QString numeroDocumento;
    QString tipolancamento;  // empty: the distribution's own kind
};

// A part refused before it is saved: the message and the field it points at.
struct PartRefusal {
    QString message;
    QString field;
};

// A card part cut into its instalments, one per instalment day of its form,
// each paid on the part's due date plus those days; the amounts and fees
// cut to `decimals`, the remainder on the last, so that they add up to the
// part: to its paid amount when it is paid, to its amount otherwise. Empty
// when the form does not split (qtdediv 1 or no instalment day).
std::vector<Part> splitCardPart(const Part& part, const PaymentForm& form, int decimals);

// What is still to be distributed: the total less every part (its paid
// amount when paid, its amount otherwise), cut to `decimals`, never below 0.
double remainingToDistribute(double total, const std::vector<Part>& parts, int decimals);

// A distribution of a payment: over the marked debts (`several`), or over
// the one debt of the settlement panel.
struct Distribution {
    std::vector<Debt> debts;
    QString customer;
    Charges charges;
    bool several = true;
    std::vector<Part> parts;
};

// What a written operation left for its receipts.
struct Outcome {
    bool ok = false;
    QString refusal;  // the message when a check or the database refused it
    std::vector<ReceiptLine> lines;
    double paidTotal = 0;
    bool leftOpen = false;  // a partial settlement or an open part
};

class AccountRules {
public:
    explicit AccountRules(shell::HubContext& hub) : hub_(hub) {}

    // The customer's open debts (Tipo 2 or 8) by due date, filtered by the
    // start of the document number when given.
    std::vector<Debt> openDebts(const QString& customer, const QString& documentFilter = {}) const;
    PaymentForm form(const QString& descricao) const;
    QStringList formNames() const;

    // The checks of a chosen customer, in order: a negative limit refuses it
    // outright; lost funds or debts overdue beyond the tolerated days ask a
    // release of `releaseKey`.
    struct Release {
        QString message;
        QString key;
        QString detail;
    };
    static QString negativeLimitMessage();
    std::optional<Release> releaseNeeded(const QString& customer, int customerBlockDays, const QDate& today) const;
    // The warning of a limit exceeded; the till (module "Caixa") has its own
    // wording.
    static QString limitWarning(const QString& nickname, const QString& module);

    // Refusals before anything is written: the instalment count, an amount
    // paid of zero or less, a form not in `formapag`, a settlement without an
    // account, a difference without its form and date or due before today
    // unless confirmed.
    std::optional<QString> checkSettlement(const Settlement& s) const;
    // The refusal of an amount of zero or less typed in the settlement panel.
    static std::optional<QString> paidAmountRefusal(double paid);
    // The checks of a part of the composition grid before it is saved, in
    // order: its amount, its due date, the account of a paid part, the
    // payment date, the account and the form on file.
    std::optional<PartRefusal> checkPart(const Part& p) const;

    // The settlement of one debt, in one transaction with its card fees and
    // its cash-book row; refused when the debt was settled meanwhile.
    Outcome settle(const Settlement& s) const;
    Outcome extend(const Extension& e) const;
    Outcome distribute(const Distribution& d) const;

    // Marks a debt for settlement, booklets and slips on the shared row
    // (`anexado` "C"), or clears the mark; only while it is still open.
    bool markDebt(qint64 recno, bool marked) const;
    // Writes the fine (and the interest of a debt past due) into the expected
    // value of every open debt given, in one transaction, always from the
    // debt's own amount: projecting again never charges the fine twice.
    bool projectFine(const std::vector<Debt>& debts, const Charges& charges) const;
    // The commercial address of the signature tab.
    bool saveCommercialAddress(const QString& table, const QString& customer, const QStringList& columns,
                               const QStringList& values) const;

    // The cash-book control row of money received ("( + ) " + description).
    QString cashRow(const QString& documento, const QString& description, double amount, const QString& form) const;

private:
    // Settles the debt row by record number only while it is still open;
    // fails the write when it is not.
    bool updateOpenDebt(db::WriteStatements& w, qint64 recno, const QString& assignments) const;
    // The card fee rows of `paid`: `fee` in all, cut into `count` rows that
    // add up to it.
    bool cardFees(const QString& documento, const QString& empresa, const QString& customer, const QString& form,
                  const QDate& payDate, const PaymentForm& f, double paid, double fee, int count) const;
    QString operatorText() const;
    QString tillNumber() const;
    QDate today() const;
    QString now() const;

    shell::HubContext& hub_;
};

} // namespace finance::internal
