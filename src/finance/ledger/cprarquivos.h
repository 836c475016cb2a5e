#pragma once
// The data module of the ledger screen: the ledger dataset `RecPag` with the
// rules that run while a user types into a row (defaults of a new row, the
// field rules), when the row is edited, posted or deleted (the guards, the
// checks and corrections, the audit), and the apportionment of a posted row
// by the `rateio` rules of its plan of accounts, written with the row in one
// transaction.
#include "finance/ledger/ledgeroperations.h"
#include "platform/db/query.h"
#include "shell/settingkeys.h"
#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace shell {
class HubContext;
}

namespace finance::internal {

// What the rules read of the screen that owns the module.
struct LedgerScreenState {
    QString tipoContaAtual = QStringLiteral("2");
    int totalEventos = 0;
    bool rateioExiste = false;
    bool alterarEnabled = true;   // the "Alterar" button: the mode's alter right
    bool excluirEnabled = true;   // the "Excluir" button: the mode's delete right
    bool listEnabled = true;      // the list panel (false while an operation panel is open)
    bool gridShown = true;        // new rows get their defaults only from the grid
    double valorRestante = 0;     // what a distribution still has to split
    bool paymentFormShown = true; // the parts' payment form (not in an apportionment)
    bool clienteReadOnly = false; // receivables of a user without "cpraltclireceber"
};

// One `rateio` rule of a plan of accounts.
struct ApportionmentRule {
    QString empresa, principal, secundario;
    double percentual = 0;
};

class TCprArquivos {
public:
    explicit TCprArquivos(shell::HubContext& hub);
    ~TCprArquivos();
    TCprArquivos(const TCprArquivos&) = delete;
    TCprArquivos& operator=(const TCprArquivos&) = delete;

    db::Query RecPag;
    LedgerScreenState screen;
    // The screen's own steps the rules call: cancel the pending edit, the
    // window title after a row was added or removed, the difference entry.
    std::function<void()> onCancel;
    std::function<void()> onCountChanged;
    std::function<void(double difference)> onDifference;
    // Takes the focus to a field of the row: its entry field or its column.
    std::function<void(const QString& field)> onFocus;

    // The parts of a distribution or apportionment (scratch table `arqdistr`):
    // a new part is filled from the current ledger row, each is checked
    // before it is written, and the screen's totals follow every write.
    db::Query ArqDistr;
    std::function<void()> onPartsChanged;
    void ArqDistrAfterInsert();
    void ArqDistrBeforePost();
    void setPartText(const QString& field, const QString& text);
    std::vector<DistributionPart> parts();

    // The configuration's defaults of new rows (configgr), read once.
    void loadDefaults();
    // The configured default history of the mode's rows ("PRINCIPAL",
    // "SECUNDARIO" or a text); none for lost funds.
    QString historyDefault() const;

    // The rights of the amount and edit rules, read at every mode change.
    void readRights();
    // The workstation's date (realising, the calculated fields); the working
    // date is the hub's.
    void setToday(const QDate& today) { today_ = today; }
    QDate today() const { return today_; }
    QDate workingDate() const;

    // ---- typing into a row: each rule refuses with its message and a quiet abort
    void setFieldText(const QString& field, const QString& text);
    void RecPagDataPagamentoSetText(const QString& text);
    void RecPagValorRealSetText(const QString& text);
    void RecPagValorPrevistoSetText(const QString& text);
    void RecPagDocumentoSetText(const QString& text);
    void DataValida(const QString& field, const QString& text);
    // A new plan of a row whose copies an apportionment made: asks to undo
    // them; they are removed with the row's write.
    void RecPagCUSTOSECUNDARIOValidate();

    // ---- the events of RecPag (hung on it by the constructor)
    void RecPagAfterInsert();
    void RecPagBeforeEdit();
    void RecPagBeforePost();
    void RecPagBeforeDelete();
    void LimparAntes() { ValoresAntes.clear(); }

    // Posts the pending row; false (the row left in edit, the reason shown
    // by the rules or in lastError) when refused or not written.
    bool post();
    QString lastError;

    // The snapshot of the row at the start of its edit, by field name.
    QHash<QString, QString> ValoresAntes;

    // The rights read at the mode change.
    bool CprMudaValorReceber = false, CprMudaValorRecebido = false, CprComissaoPagarAlteraValor = false,
         CprComissaoPagasAlteraValor = false, CprMudaValorPago = false, CprMudaValorPagar = false,
         CprAlterarConciliado = false, CprExcluirConciliado = false;

    // The corrected value of the current row (expected, fine once, daily interest).
    double corrigido() const;
    int diasAtraso() const;
    // The hint of the row under the cursor (the status bar's fourth panel):
    // where its amounts send it, or how its due date stands; empty without
    // an expected amount.
    QString scrollHint() const;
    // The fine (percent, once) and the daily interest (percent) of overdue rows.
    double multa() const { return multa_; }
    double juros() const { return juros_; }

private:
    struct Defaults {
        QString principal, secundario, forma, conta, historico, cliente, lancamento;
    };
    struct PlannedApportionment {
        QString documento;               // "RT-" and the digits of the row's document
        std::vector<ApportionmentRule> rules;
        bool redo = false;               // copies of an earlier posting to replace
    };
    QString text(const QString& field) const { return RecPag.textOf(field); }
    double number(const QString& field) const { return RecPag.numberOf(field); }
    // Writes a field only when its value changes, so that a post writes the
    // columns the user changed and no others.
    void put(const QString& field, const QString& value);
    void refuse(const QString& text, const QString& caption = QStringLiteral("Atenção"));
    // A refusal that takes the user to the field (its column or entry) to mend.
    void refuseAt(const QString& field, const QString& text);
    bool required(shell::cfg::TrueFalseSetting payables, shell::cfg::TrueFalseSetting receivables) const;
    // Where a required field is filled, and the Configuração option that
    // makes it required ("Número do cheque obrigatório"), for its refusal.
    QString requiredHint(const QString& option, const QString& column) const;
    // Where a field of the row is filled: its caption on this screen, or
    // the column of the panel named.
    QString fieldHint(const QString& column, const QString& panel = {}) const;
    // The same for a name the field's lookup table lacks.
    QString unregisteredHint(const QString& column) const;
    // The same for a column of the parts of a distribution or apportionment.
    QString partHint(const QString& column) const;
    QDate dateOf(const QString& field) const;
    std::optional<PlannedApportionment> planApportionment();
    std::uint64_t writeRow(const QString& statement);
    QStringList copyInserts(const PlannedApportionment& plan) const;
    QString linkedDocumentRefusal(const QString& oldDocument) const;
    // The checks of the names a row carries, each refusing with its message.
    bool exists(const QString& table, const QString& column, const QString& value) const;
    bool ask(const QString& question) const;
    void openEditor(const QString& key, const QStringList& args) const;
    bool fitsSide(const QString& table, const QString& description) const;
    // Two or more required fields left empty are named in one box.
    void refuseMissingRequired();
    void checkAccount(bool inserting);
    void checkPaymentForm();
    void checkPlan();
    void checkCentre();
    void checkParty();
    void staffCompany(const QString& name);

    shell::HubContext& hub_;
    QDate today_;
    Defaults payables_, receivables_, commissions_;
    double multa_ = 0, juros_ = 0;
    std::optional<PlannedApportionment> apportionment_;
    QString auditOperation_, auditDetail_, retroDetail_;
    QString undoCopies_;  // the copies to remove with the row's write
    bool retroactive_ = false;
};

} // namespace finance::internal
