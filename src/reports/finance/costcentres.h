#pragma once
// The cost-centre reports of the finance tab: "Principal / Secundário"
// synthetic and analytic and "Master + Principal + Secundário". The
// balances by result centre, account and master group are worked out from
// the ledger rows by a plain function; the routine writes them into the
// run's work tables and prints the cost-centre forms.
#include "reports/finance/financereports.h"
#include <QHash>
#include <QString>
#include <vector>

namespace reports::internal {

enum class CostCentreKind { Synthetic, Analytic, Master };

struct CentreBalance {
    QString name;    // result centre, or master group
    QString master;  // the result centre's master group (master report)
    double previsto = 0, real = 0;
};
struct AccountBalance {
    QString principal, secundario;
    double previsto = 0, real = 0;
};
// A ledger row as the analytic report lists it under its account.
struct CentreDetail {
    int row = 0;          // index of the ledger row
    double previsto = 0;  // the effective amount, negative for an outflow
    double real = 0;      // the row's realised amount, same sign
};

struct CostCentreTotals {
    double entradaPrevista = 0, saidaPrevista = 0;  // the exits negative
    double entradaReal = 0, saidaReal = 0;
    double saldoPrevisto() const { return entradaPrevista + saidaPrevista; }
    double saldoReal() const { return entradaReal + saidaReal; }
    std::vector<CentreBalance> centres;    // in order of first appearance
    std::vector<AccountBalance> accounts;  // one per (centre, account)
    std::vector<CentreBalance> masters;    // master report only
    std::vector<CentreDetail> details;     // analytic report only
};

// The balances of the rows. `masterOf` maps a result centre to its master
// group; a centre it lacks goes under an empty group.
CostCentreTotals costCentreTotals(const std::vector<LedgerRow>& rows, CostCentreKind kind,
                                  const QHash<QString, QString>& masterOf = {});

// The key of an account row in the work tables: the centre padded to its
// column's width, then the account, so that centre "Adm" with account
// "Loja" and centre "AdmLoja" without one stay two rows.
QString principalSecundarioKey(const QString& principal, const QString& secundario);

// The routines of the finance tab; false when `routine` is none of them.
bool runCostCentreReport(shell::HubContext& hub, TMenuRelatorio& centre, FinanceTab& tab, const QString& routine);

} // namespace reports::internal
