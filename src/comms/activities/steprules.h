#pragma once
// Working an activity: its steps seen, acknowledged and finished, the alert
// of a step, forwarding, follow-ups, comments and complements, conclusion,
// saving, archiving and deletion, the capture of the responsibility, the
// payment note and the documents an activity links to. Each check answers
// its refusal as a value (the text after the user's nickname, as the box
// shows it); the writes go through the network connection.
#include "shell/components/refusal.h"
#include "shell/routines/activitymodel.h"
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace shell {
class HubContext;
}

namespace comms::internal {

// A step row as the register reads it.
struct Step {
    QString recno, atendente, numero, andamento;
    QDateTime inicio, lido, ciente, fim, prazo, alerta;
};

// The current activity as the rules read it.
struct ActivityRow {
    QString recno, numero, criador, responsavel, cliente, empresa, setor, objeto, problema, solucao;
    QString contato, prioridade, resumoproblema, sistema, versao, assunto, privado;
    double total = 0;
    QDateTime inicio, fim, retorno, prazo, alerta, previsao;
    bool loaded() const { return !numero.isEmpty(); }
    // The text a box of the activity holds, by its column in lower case
    // (null for the value and the moments).
    QString* text(const QString& column);
};

// The rescheduling choices of the alert panel, in list order, with the
// seconds each takes off the base.
struct AlertChoice {
    QString caption;
    qint64 seconds;
};
const std::vector<AlertChoice>& alertChoices();

// What the forwarding panel holds.
struct Forwarding {
    bool responsibleShown = false;
    QString responsible;          // R; empty: none chosen
    QStringList names;            // ticked on "Por Nome", in list order
    bool bySector = false;        // "Por Setor" is the active page
    QStringList sectors;          // ticked on "Por Setor"
    QStringList people;           // every name of "Por Nome", in list order
    QString text;                 // T
    QDateTime deadline;           // P; invalid: none
};

// An item of the linked document's menu: its caption and the record key it
// carries ("0" when none).
struct LinkItem {
    QString caption;
    QString key;
};

class StepRules {
public:
    StepRules(shell::HubContext& hub, const shell::activity::Tables& tables) : hub_(hub), tables_(tables) {}
    void setTables(const shell::activity::Tables& tables) { tables_ = tables; }

    QString user() const;
    QDateTime now() const;
    QString nowDisplay() const;  // the hub's working date and time as shown

    ActivityRow activity(const QString& number) const;
    std::vector<Step> steps(const QString& number, const QString& orderField = QStringLiteral("Lido")) const;
    std::optional<Step> step(const QString& recno) const;

    // The creation row: the creator's, with every mark at the moment of
    // creation.
    static bool isCreationRow(const Step& s, const QString& creator);
    // Marks the user's own unseen step seen (its "-- Visto --> " line);
    // whether it wrote.
    bool markSeen(const Step& s) const;

    // The alert panel as its opener fills it: the deadline (the step's, else
    // the activity's, midnight read as 00:01) or, when that has passed or
    // there is none, now plus three days.
    struct Proposal {
        QDateTime moment;
        bool overdue = false;
    };
    Proposal alertProposal(const Step& s, const ActivityRow& a) const;
    // A rescheduling choice: the step's alert, else the proposal's moment,
    // less the choice's seconds.
    QDateTime rescheduled(const Step& s, const ActivityRow& a, qint64 seconds) const;
    // The checks of the alert's "Siga"; the write of `Alerta` (and of
    // `Ciente` on the first alert) in one statement.
    std::optional<QString> alertRefusal(const QDateTime& moment, const Step& s, const ActivityRow& a) const;
    bool writeAlert(const Step& s, const QDateTime& moment) const;

    // A follower's own "Conclusão": his `Fim` when still open.
    std::optional<QString> finishRefusal(const Step& s) const;
    bool finishStep(const Step& s) const;

    // Forwarding and follow-ups ("Encaminhar"): the checks, in order, and
    // the rows written.
    std::optional<shell::Refusal> forwardRefusal(const Forwarding& f) const;
    void forward(const ActivityRow& a, Forwarding f) const;
    // A comment on a step (reopening it) and on the user's own row; the new
    // deadline when valid.
    void comment(const Step& s, const QString& text, const QDateTime& deadline) const;
    // A complement of the description: refused on a concluded activity and
    // for anyone but the creator or the responsible.
    std::optional<QString> complementRefusal(const ActivityRow& a) const;
    void complement(const ActivityRow& a, const QString& text) const;
    // The people of the activity's steps "Envolvidos" ticks.
    QStringList involved(const QString& number, const QString& automation) const;
    bool deleteStep(const Step& s) const;

    // Conclusion by double click: the solution, then the payment when the
    // activity is worth something.
    std::optional<QString> conclusionRefusal(const ActivityRow& a) const;
    bool hasPayment(const QString& number) const;
    // The conclusion panel's "Siga": the step's marks closed, the solution
    // and the moments written; archived when returned and nothing is open.
    std::optional<QString> concludeRefusal(const Step& s, const ActivityRow& a, const QString& solution, bool reactivation) const;
    // The saving rule: the row written, then the archive or the creation
    // row. Answers whether the activity was archived.
    bool save(const ActivityRow& a) const;
    bool hasOpenSteps(const QString& number) const;
    // Moves the activity and its steps to the archive in one transaction;
    // whether it was moved.
    bool archive(const QString& number) const;
    // The return's checks (typing or the conclusion panel).
    std::optional<QString> returnRefusal(const ActivityRow& a) const;
    // The checks of a return typed as a date, in order: who may (a nickname
    // found within the creator's or the responsible's name will do), the
    // solution, then the conclusion. Shown without the nickname.
    std::optional<QString> typedReturnRefusal(const ActivityRow& a) const;
    // Typing into a box of the activity (columns in lower case): the name
    // for the creator or the responsible while open, or with the renaming
    // right; customer, contact, priority, value and sector for the creator
    // or a supervisor.
    std::optional<QString> typingRefusal(const QString& column, const ActivityRow& a, bool concludedMode) const;
    // A new name needs the renaming right, whoever types it.
    std::optional<QString> renameRefusal() const;
    // Whether a system code is one of the company's systems (their short
    // names in the company folder).
    bool systemExists(const QString& code) const;
    // The customer's profile (empty: none) and whether a priority exists.
    QString profile(const QString& customer) const;
    bool priorityExists(const QString& priority) const;
    // Emptying "Concluído" of an open activity: its `Fim` cleared at once.
    bool reopen(const ActivityRow& a) const;
    // Deleting the activity.
    std::optional<QString> deleteRefusal(const ActivityRow& a) const;
    bool deleteActivity(const ActivityRow& a) const;

    // The capture of the responsibility.
    std::optional<QString> captureRefusal(const ActivityRow& a) const;
    void capture(const ActivityRow& a) const;

    // Payments: the refusals before the dialog (paid once, the activity's own
    // rows anywhere: hasPayment), the ledger rows found (`recpag`, else
    // `hstconta`) and the note appended after it.
    std::optional<QString> paymentRefusal(const ActivityRow& a) const;
    QString ledgerCondition(const ActivityRow& a) const;
    QString ledgerTable(const ActivityRow& a) const;
    bool appendPaymentNote(const ActivityRow& a) const;
    // The payer block of a bank slip from the customer register; empty when
    // the customer is missing.
    QString payerBlock(const QString& customer) const;

    // The linked document's menu.
    std::vector<LinkItem> linkMenu(const QString& objeto) const;

private:
    QString stepTable() const { return tables_.steps; }
    bool exists(const QString& table, const QString& key) const;
    void appendToOwnRow(const QString& number, const QString& text) const;

    shell::HubContext& hub_;
    shell::activity::Tables tables_;
};

// A return typed into "Retorno ao Cliente": a text beginning with a blank
// (or none) empties the box; anything else must read as a date, optionally
// with its time. `valid` is false for a text that is no date.
struct TypedReturn {
    bool valid = true;
    QDateTime moment;  // invalid: the box emptied
};
TypedReturn typedReturn(const QString& text);

// "dd/mm/yyyy hh:mm", the way the panels show a moment.
QString momentText(const QDateTime& m);
// The CNPJ as the slip prints it: "99999999/9999-99" gives "99.999.999/9999-99".
QString slipCnpj(const QString& cgc);

} // namespace comms::internal
