#pragma once
// The collector's screen: the overdue receivables chosen by the filter, with
// their age in colours and the sums by age band, the contact log of the
// customer under the cursor, and the payment panel that turns the selected
// debts of one customer into an instalment agreement.
#include "finance/collection/collectionprints.h"
#include "finance/collection/collectionrules.h"
#include <QHash>
#include <memory>
#include "platform/db/query.h"
#include "platform/ui/screen.h"

class QCheckBox;
class QListWidget;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QComboBox;
class QTableView;

namespace shell {
class FilterPanel;
class VerbBar;
}
namespace ui {
class QueryGridModel;
}

namespace finance::internal {

class TCobranca : public ui::Screen {
    Q_OBJECT
public:
    TCobranca(shell::HubContext& hub, QWidget* parent = nullptr);
    ~TCobranca() override;

    // Prepares the screen and runs the filter once; `registro` a ledger
    // record number or empty.
    void EditarCobranca(const QString& registro);
    void FiltroSigaClick();
    void LimparCamposClick();
    void IncluirClick();
    void GravarClick();
    void ExcluirClick();
    void MarcarClick();
    void BtPagamentoClick();
    void PagamentoSigaClick();
    void EfetivarParcelamentoClick();
    void SaidaObjetos();
    // The print panel: its entry chosen, printed ("P") or previewed ("V").
    void EscolheImpressao();
    void imprimirClick(const QString& mode);
    void BtParcelamentoClick(const QString& mode);
    // "Recibo": the print panel on the receipt of the debt under the cursor,
    // once its customer is registered.
    void BtReciboClick();
    // F3 in the occurrence column: the kinds of occurrence, the chosen one
    // written into the contact row, which is then saved.
    void OcorrenciaF3();
    // F3 in the plan's account column: the accounts, the chosen one written
    // into the instalment.
    void ContaF3();
    // The report of a print panel's entry ("Listagem Sintética" ...), or of
    // the agreement; null after a refusal shown.
    std::shared_ptr<report::BandedReport> montaImpressao(const QString& entry);
    std::shared_ptr<report::BandedReport> montaParcelamento();

    CollectionRules& rules() { return rules_; }
    const CollectionTotals& totals() const { return totals_; }
    db::Query& lista() { return list_; }
    db::Query& ocorrencias() { return contacts_; }
    const std::vector<PlanRow>& plano() const { return plan_; }
    QString TituloCobranca, EmpresasCobranca, OrdemCobranca;

protected:
    // Insert and Delete in the two grids: the list refuses both, the
    // contact log takes them.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildScreen();
    QWidget* buildFilterPanel();
    QWidget* buildPaymentPanel();
    QWidget* buildPrintPanel();
    ReportTitles titles() const;
    Debtor debtorOf(const QString& fantasia) const;
    std::vector<ListingDebt> listingRows();
    std::shared_ptr<report::BandedReport> analyticListing();
    std::shared_ptr<report::BandedReport> reciboCobranca();
    db::Query receiptRow_;
    CollectionSettings settings_;
    // Per listed row: its record and days overdue (colours and marks), and
    // the rates of each customer met, read once per reading of the list.
    struct ListedRow {
        qint64 recno = 0;
        int days = 0;
    };
    std::vector<ListedRow> listed_;
    QHash<QString, CollectionRates> rates_;
    CollectionRates defaultRates_;
    CollectionRates ratesOf(const QString& cliente);
    void applyColumnWidths();
    void sortBy(int column);
    void DureDivClick();
    void AtendimentosClick();
    int sortedColumn_ = 1;  // the title painted as sorted
    bool contactsActive_ = false;  // the contact log is the active dataset
    QFrame* imprimir_ = nullptr;
    QComboBox* tipoListagem_ = nullptr;
    void readList();
    void currentChanged();
    std::vector<CollectionDebt> selectedDebts();
    [[noreturn]] void refuse(const QString& text, QWidget* focus);
    // A contact row's refusal: the message, its column selected in the grid.
    [[noreturn]] void refuseContact(const QString& text, const QString& column);
    void showContactNote();
    QString nick() const;
    QLineEdit* field(const QString& name) const;

    shell::HubContext& hub_;
    CollectionRules rules_;
    db::Query list_;
    db::Query contacts_;
    CollectionTotals totals_;
    CollectionSelection selection_;
    QStringList marks_;
    std::vector<PlanRow> plan_;
    // The debts the payment panel was opened for: its sums, its plan and the
    // agreement are theirs. Leaving the panel, or a change of the listed or
    // marked debts, lets them go with the plan.
    std::vector<CollectionDebt> planDebts_;
    void emptyPlan();
    void debtsChanged();
    // An amount field of the payment panel, read as typed.
    double amountOf(const QString& name) const;
    double corrigidoDivida_ = 0;
    CollectionRates customerRates_;
    shell::VerbBar* verbs_ = nullptr;
    ui::QueryGridModel* listModel_ = nullptr;
    ui::QueryGridModel* contactModel_ = nullptr;
    ui::QueryGridModel* planModel_ = nullptr;
    db::Query planRows_;
    QTableView* listGrid_ = nullptr;
    QTableView* contactGrid_ = nullptr;
    QTableView* planGrid_ = nullptr;
    void readPlan();
    QWidget* filtro_ = nullptr;
    QFrame* pagamento_ = nullptr;
    QCheckBox* ckVencido_ = nullptr;
    QCheckBox* ckPerdido_ = nullptr;
    QCheckBox* ckNaoCobrado_ = nullptr;
    // The user's companies, ticked: shown with several companies.
    QListWidget* empresas_ = nullptr;
    QLabel* bands_[4] = {nullptr, nullptr, nullptr, nullptr};
    QLabel* fone_ = nullptr;
    QLabel* total_ = nullptr;
    QPlainTextEdit* origem_ = nullptr;
    QComboBox* principal_ = nullptr;
    QComboBox* secundario_ = nullptr;
    QComboBox* forma_ = nullptr;
    // The rate, charges and discount fields, where a point typed is the comma.
    QList<QObject*> commaFields_;
};

} // namespace finance::internal
