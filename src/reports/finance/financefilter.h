#pragma once
// The finance tab's filter: the tab's controls, read into a plain record,
// turned into the condition on ledger rows, the condition on customer
// rows, the company-only condition and the caption printed under every
// finance report's title.
#include "data/ledger.h"
#include "reports/stock/stockfilter.h"
#include <QDateTime>
#include <QList>
#include <QString>

namespace reports::internal {

// A period of the tab: its two masked edits and the labels their checks
// name.
struct FinancePeriod {
    QString start;   // "dd/mm/yyyy", or the blank mask "  /  /    "
    QString end;
};

// What the finance tab shows when a report runs.
struct FinanceFilterInput {
    // The ledger entry kind the report leaves out (the distributor's
    // rows for most reports, the distributed ones for a bank-style cash
    // flow, or none).
    QString entryKind = data::ledger::Distributor;
    // The finance tab is the active page: the types, periods and cost
    // centres count, and the texts start empty.
    bool financeTab = true;
    QString workingDate;              // the hub's working date, dd/mm/yyyy

    bool typesVisible = true;
    QList<CheckItem> types;           // "Dados a Processar", in list order

    FinancePeriod emission, due, payment;
    QString emissionCaption = QStringLiteral(" Período de Emissão ");

    QString custoPrincipal, custoSecundario;

    bool formsVisible = true;
    QList<CheckItem> forms;
    bool companiesVisible = false;
    QList<CheckItem> companies;
    // The companies the user may see, where he may not see the whole group
    // (empty when he may): joined whatever is ticked or shown.
    QString visibleCondition;

    // Parties and account filter whether or not the panel shows them.
    QString cliente, fornecedor, conta;
    // The customer conditions filter only while shown.
    FilterField atividade, cidade, bairro, cidadeEstoque;

    // What another tab's report built before calling the filter (kept when
    // the finance tab is not the active page).
    QString condition, caption;
};

struct FinanceFilter {
    QDateTime startedAt;
    QString condition;          // ledger rows, without "where"
    QString caption;            // "Todo o Arquivo" when nothing filters
    QString customerCondition;  // " where ..." or empty
    QString companyCondition;   // "(Empresa='A' or Empresa='B')" or empty
    // The companies of the rows a balance counts: the ticked ones among
    // those the user may see, or empty when nothing limits them.
    QString balanceCompanies;
    // A refused run: the message (no data type ticked), or the edit of a
    // period holding no date with the label its message names.
    QString refusal;
    QString invalidDateEdit;
    QString invalidDateLabel;
    bool refused() const { return !refusal.isEmpty() || !invalidDateEdit.isEmpty(); }
};

inline const QString kNoDataTypeMessage = QStringLiteral(
    "Defina primeiro o tipo de dados a processar (Pagar, Pagar com Atraso, Pago, Receber, Receber com Atraso, "
    "Recebido), Operação Abortada !!!");

FinanceFilter buildFinanceFilter(const FinanceFilterInput& in);

// The company selection alone, over the ticked companies: the condition
// joined to `condition` and the caption part (empty when all are ticked).
struct CompanySelection {
    QString condition;
    QString caption;
};
CompanySelection financeCompanies(const QList<CheckItem>& companies);

} // namespace reports::internal
