#pragma once
// The report centre's tab "Comissão": the six commission types, the panel
// that shows each one's boxes, the dispatcher "Siga" runs, the margin table
// button and the runs themselves: each fills the run's `analitic` and
// `totanali`, may post one commission payable per person to the ledger in
// one transaction, and prints its synthetic or analytic report.
#include "reports/commission/comissaorules.h"
#include <QString>
#include <QStringList>
#include <QWidget>
#include <memory>

namespace report {
class BandedReport;
}
namespace shell {
class HubContext;
}

namespace reports::internal {

class TMenuRelatorio;

// The six types, in list order.
const QStringList& commissionTypes();

class ComissaoTab : public QWidget {
    Q_OBJECT
public:
    ComissaoTab(shell::HubContext& hub, TMenuRelatorio& centre, QWidget* parent = nullptr);

    void EscolhaPeriodo();
    void RelGerarComissao();
    void BtLucroClick();
    // The commission percentage of selling a company's product at a unit
    // price, from its cost and the margin table.
    double ValorComissaoMargem(const QString& empresa, const QString& codigo, double precoUnitario);

    void RelGerarComissaoVendas();
    void RelGerarComissaoRuzavir();
    void RelComissaoLucro();
    void RelComissaoLucroRecPag();
    void RelGerarComissaoProducaoLucro();
    void RelGerarComissaoFinanceiro();

    QString selectedType() const;
    // Whether a control is left on the tab by the panel.
    bool shown(const QString& name) const;
    // The report the last run laid out (null when none) and the routine
    // the dispatcher ran.
    std::shared_ptr<report::BandedReport> lastReport;
    QString ran;
    // The "DC-" numbers the last run posted.
    QStringList posted;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    QString text(const QString& name) const;
    bool ticked(const QString& name) const;
    // The opening checks of the payment and margin runs; false ends the run.
    void openingChecks(bool salesDates, bool salesDatesOptional, bool paymentDates, const QString& principalText,
                       const QString& secundarioText);
    // Makes the run's tables and writes the rows and person totals; answers
    // the totals as the table holds them (one per person as the server
    // compares names). A table refused ends the run with its message.
    std::vector<ComTotal> writeTables(const std::vector<ComRow>& rows, const std::vector<ComTotal>& totals);
    // One payable per named person, all in one transaction, numbers drawn first;
    // false (and a message) when nothing could be written. A period whose
    // payables are in the ledger already is posted again only when the user
    // says so (nothing posted otherwise).
    bool postPayables(std::vector<ComTotal> totals, const QString& historico, bool companyFromRegister);
    // Whether the payables of `historico`'s period may be posted: yes when
    // none of these people has one yet, else the user's answer to a
    // question naming the payables there.
    bool mayPostAgain(const std::vector<ComTotal>& totals, const QString& historico);
    // The closing shared by the payment and margin runs.
    void closeRun(std::vector<ComRow>& rows, const QString& historico, bool companyFromRegister, bool functionFilter,
                  const QString& analyticTitle, bool analyticForm, const QString& formCaption);
    void printAnalyticForm(const QString& caption, const QString& title);
    void openResults(const QString& analiticOrder);
    // The employee, company, sales and payment periods as typed.
    struct Boxes {
        QString employee, empresa, inicio, fim, pInicio, pFim;
    };
    Boxes boxes() const;
    // The opening of the margin runs: the checks, the boxes as typed, and the
    // end of the run when the payment period has no payment.
    Boxes openMarginRun(bool salesDatesOptional);
    // The column "v" of a sum of `table` read from the network database; a
    // read refused ends the run.
    double networkSum(const QString& table, const QString& sql);
    // Ends the run with a message when the period has no payment at all.
    void requirePayments(const QString& empresa, const QString& inicio, const QString& fim);
    // One row per payment of a document, at its margin.
    void marginRows(const ComHeader& h, double cost, double ipi, const QString& empresa, const QString& inicio,
                    const QString& fim, std::vector<ComRow>& rows);

    shell::HubContext& hub_;
    TMenuRelatorio& centre_;
};

} // namespace reports::internal
