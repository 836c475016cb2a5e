#pragma once
// The custody of post-dated cheques (and the advance of card receivables):
// the chosen rows handed to a bank before their due date, each received on
// the custody date at its face value less the interest of the days left.
// The rows are laid out in the scratch table `arqdistr`, simulated there,
// printed, and posted in one transaction.
#include "finance/ledger/ledgeroperations.h"
#include "platform/db/query.h"
#include <QDate>
#include <QFrame>
#include <QString>
#include <optional>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace shell {
class HubContext;
}
namespace ui {
class QueryGridModel;
}

namespace finance::internal {

class TCprContas;

// One work row: its ledger row and what the simulation made of it.
struct CustodyRow {
    QString recno, documento, numeroDocumento;
    QDate vencimento, custodia;
    double valorPrevisto = 0, valorReal = 0;
};

// The net value of a face value on the custody date at a monthly rate in
// percent: the interest of the days from the due date (negative before it)
// at a thirtieth of the rate a day, in cents (half a cent away from zero),
// so that the totals shown are the sum of what is posted.
double custodyNet(double valorPrevisto, const QDate& vencimento, const QDate& custodia, double monthlyRate);

// Why a row may not go into custody at all (none when it may): only an open
// receivable goes, one received (a cheque already deposited) or sent to lost
// funds (returned) would be received again.
std::optional<QString> custodyStateRefusal(const LedgerEntry& row);
// Why a chosen row may not go into custody (none when it may): its state,
// a distributed row always, a reconciled one when it was marked.
std::optional<QString> custodyRefusal(const LedgerEntry& row, bool marked);

// Posts the simulated rows: each ledger row received on its custody date at
// its net value, into `conta` by `forma`, in one transaction. Rows gone from
// the ledger are skipped; one no longer open (received or lost meanwhile)
// refuses the whole posting. False when nothing was written.
bool writeCustody(shell::HubContext& hub, const std::vector<CustodyRow>& rows, const QString& conta, const QString& forma);

// The custody strip and its grid, opened over the ledger screen.
class CustodyPanel : public QFrame {
    Q_OBJECT
public:
    CustodyPanel(shell::HubContext& hub, TCprContas& screen);

    // The panel found on the screen, made the first time.
    static CustodyPanel* of(shell::HubContext& hub, TCprContas& screen);

    void CustodiaClick();
    void SigaCustodiaClick();
    void PreviewCustodiaClick();
    void ExecutaDistribuicaoClick();

    QLineEdit *DataCustodia, *TaxaCustodia, *CustodiaTotal, *CustodiaLiquido, *CustodiaPerda;
    QComboBox *ContaCustodia, *FormaCustodia;
    QPushButton *SigaCustodia, *PreviewCustodia, *Distribuir, *Sair;
    QTableView* grid = nullptr;

    // The work rows as they stand in `arqdistr`.
    std::vector<CustodyRow> rows() const;

private:
    void addRow(const LedgerEntry& row);
    // The refusal of a chosen row: the screen's panel closes, the message shows, quiet abort.
    [[noreturn]] void refuse(const QString& text);
    void stale();

    shell::HubContext& hub_;
    TCprContas& screen_;
    db::Query work_;
    ui::QueryGridModel* model_ = nullptr;
};

void registerCustodyScreens();

} // namespace finance::internal
