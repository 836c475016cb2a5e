#pragma once
// The collector's rules: the selection of overdue receivables by the filter
// panel, their age bands and colours, the corrected value, the contact log's
// checks and archive, and the instalment agreement that replaces a
// customer's debts by a plan.
#include "finance/ledger/ledgerlist.h"
#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace shell {
class HubContext;
}

namespace finance::internal {

// ------------------------------------------------------------ the selection

// What the filter panel holds, as typed. Dates are invalid when blank.
struct CollectionFilter {
    QString cliente, registro, cheque, custoPrincipal, custoSecundario, historico, formaPagamento, documento, vendedor;
    QDate inicioVencimento, fimVencimento, inicioPagamento, fimPagamento, inicioEmissao, fimEmissao;
    QDate retorno, contato;
    double menorValor = 0, maiorValor = 0;
    QString menorValorText, maiorValorText;
    int atraso = 5;  // "Atraso menor": rows due before today less these days; 0 reads 1
    bool perdido = false, vencido = true, naoCobrado = false;
    QStringList empresasMarcadas;  // the ticked companies
    int empresasTotal = 0;         // how many the list offers
    // The user's own companies, when they are fewer than the group's:
    // "recpag.Empresa in (...)"; empty when every company is the user's.
    QString empresasDoUsuario;
};

struct CollectionSelection {
    QString where;      // the condition on `recpag`, never empty
    QString title;      // "Todo o Arquivo" and the criteria
    QString companies;  // "(Emp=LOJ)" per ticked company
    int atraso = 1;
};

// Every typed text reaches the statement quoted; the contact, salesperson
// and "Não Cobrado" criteria are conditions on the debt (exists / not
// exists), so a debt is selected, counted and summed once.
CollectionSelection buildSelection(const CollectionFilter& f, const QDate& today);

// ------------------------------------------------------------ age bands

enum class AgeBand { UpTo30, Over30, Over60, Over90 };
// Days overdue of a debt: up to 30, 31-59, 60-90, above 90.
AgeBand ageBand(int daysOverdue);
QString bandCaption(AgeBand band);  // "Até 30", "Maior 30", "Maior 60", "Maior 90"

// The colours of a list row by its age (an invalid background keeps the
// grid's white); the age wins over the mark's aqua.
RowColours ageColours(int daysOverdue, bool marked);

struct CollectionTotals {
    int count = 0;
    double total = 0;
    double bands[4] = {0, 0, 0, 0};
};

// "Arquivo de Cobrança => 4 Registro(s) ( Total Débitos R$: 1.234,00 )"
QString collectionCaption(const CollectionTotals& t);

// ------------------------------------------------------------ charges

struct CollectionRates {
    double fine = 0;      // percent, once
    double interest = 0;  // percent per day
};
// The customer's rates when both are not zero, else the network's defaults.
CollectionRates ratesOf(double customerFine, double customerInterest, const CollectionRates& defaults);
// What the customer account charges for a ledger row of the stored value
// `value` and the history `historico`: V*fine/100 + V + interest*V*days/100
// for a debt past due, V otherwise, worked from the row's own amount when a
// projected fine stands in its value.
double correctedAmount(double value, const QString& historico, const QDate& due, const QDate& today, const CollectionRates& rates);

// ------------------------------------------------------------ the agreement plan

struct PlanInput {
    double agreed = 0;      // "R$ Corrigido"
    double debt = 0;        // "R$ Original"
    double discount = 0;    // "R$ Desconto"
    double entry = 0;       // "Valor Entrada"
    QDate entryDate;        // "Data da Entrada"
    int count = 0;          // "Qtde Parcelas"
    double rate = 0;        // "Tx de Juros Dia"
    QDate first;            // "Data da Primeira Parcela"
    QDate today;
    int places = 2;
};

struct PlanRow {
    QString documento;  // "NP-00/3" (down payment), "NP-01/3" ...
    QDate vencimento;
    double valor = 0;
    double semEncargos = 0;
    QString cheque;
    QString banco;
};

// The instalments, each a month after the one before on the first's day
// (the last day of a shorter month); the down payment first when there is one.
// Each is cut to the places, the last taking what the cuts left, so that
// without interest they and the down payment add up to the amount agreed.
std::vector<PlanRow> composePlan(const PlanInput& in);
double planTotal(const std::vector<PlanRow>& plan);

// The next agreement number after `current` drawn in `year` (two digits)
// when the counter last drew in `counterYear`: "001/yy" in a new year, and
// after "999" again "001".
int nextAgreementCount(int current, const QString& counterYear, const QString& year);

// ------------------------------------------------------------ the data the screen works with

struct CollectionDebt {
    qint64 recno = 0;
    QString empresa, cliente, documento, numeroDocumento, formaPagamento;
    QDate dataDocumento, dataVencimento;
    double valorPrevisto = 0;
    QString historico;  // where a projection of the fine keeps the debt's own amount
};

struct Agreement {
    std::vector<CollectionDebt> debts;   // the debts the plan was made for, of one customer
    std::vector<PlanRow> plan;
    QString empresa, cliente;            // "Empresa", "Cliente" of the panel
    QString custoPrincipal, custoSecundario, formaPagamento, origem;
    double original = 0, negotiated = 0, entry = 0;
    QDate entryDate;
};

struct AgreementOutcome {
    bool ok = false;
    QString refusal;  // without the nickname
    QString focus;    // the panel's field to go to
    QString number;   // "001/24"
};

class CollectionRules {
public:
    explicit CollectionRules(shell::HubContext& hub);

    QDate today() const;
    QDateTime now() const;  // the hub's working date and time
    CollectionRates defaultRates() const;
    CollectionRates customerRates(const QString& fantasia) const;

    CollectionTotals totals(const CollectionSelection& s) const;
    QString listSql(const CollectionSelection& s, const QString& order) const;

    // The contact row's checks, in order; the text without the nickname.
    struct ContactRefusal {
        QString text;
        QString field;
    };
    std::optional<ContactRefusal> checkContact(const QString& ocorrencia, const QDateTime& retorno) const;

    // Moves the contact rows whose document has no open or lost receivable
    // to `ocorreuhst`, copy and deletion in one transaction; the number moved
    // (-1 when the write failed: the rows stay where they were).
    int archiveContacts();

    // The marks of this workstation (`marca`): toggles a row's mark.
    bool toggleMark(qint64 recno);
    QStringList marks() const;
    void clearMarks();

    // Lays the plan into this workstation's `parcela`, where the grid lets
    // the user type cheques, accounts and dates before "Efetivar". False,
    // with the failure in the audit log, when a statement failed (a missing
    // table among them): the plan is then not made.
    bool writePlan(const std::vector<PlanRow>& plan);

    // Draws the next agreement number ("007/24") in one statement.
    QString drawAgreementNumber();
    // The checks of "Efetivar", then the old debts to `hstcobra`, their
    // ledger rows deleted, one ledger and one `bordero` row per plan row, in
    // one transaction; the number drawn before it. The debts are those the
    // plan was made for: one no longer open, or whose value is not the one
    // the plan took, refuses the agreement, named, and nothing is written.
    AgreementOutcome writeAgreement(const Agreement& a);

private:
    shell::HubContext& hub_;
};

} // namespace finance::internal
