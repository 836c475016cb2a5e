#pragma once
// The finance tab's reports beyond the due-date ones: the ledger by
// payment date, the cash-flow summaries, the ageing of receivables, the
// payment forms, the staff pay with its settlement, the customers and
// suppliers with the credit limits, the loyalty invoice, the referrals,
// the defaulters and the credit-bureau file. Each report's arithmetic is a
// plain function over the ledger rows, so that it is checked without a
// database; the routines read the rows, fill the run's work tables and
// print.
#include <QDate>
#include <QString>
#include <QStringList>
#include <map>
#include <optional>
#include <vector>

namespace db {
class Query;
}
namespace shell {
class HubContext;
}

namespace reports::internal {

class FinanceTab;
class TMenuRelatorio;
class TRelArquivos;

// A ledger row as these reports read it; `paid` is invalid when the row
// has no payment date (or the empty date of the old tables, year 1899).
struct LedgerRow {
    QString tipo, cliente, documento, forma, historico, empresa, numeroDocumento, nf, conta, tipoLancamento;
    QString principal, secundario;  // result centre and account
    QDate emission, due, paid;
    double previsto = 0, real = 0;
    qint64 recno = 0;
};
std::vector<LedgerRow> ledgerRowsOf(db::Query* q);

// Runs the routine of a route of the tab; false when the routine is not
// one of these reports.
bool runFinanceReport(shell::HubContext& hub, TMenuRelatorio& centre, FinanceTab& tab, const QString& routine,
                      const QString& argument);

// ------------------------------------------------------------ by payment date

struct PaymentDay {
    QDate date;
    double pagar = 0, receber = 0, pago = 0, recebido = 0, previsto = 0, real = 0;
};
struct PaymentLine {
    int row = 0;             // index of the ledger row
    double previsto = 0, real = 0;  // signed: outflows negative
};
struct PaymentDates {
    std::vector<PaymentDay> days;    // by date
    std::vector<PaymentLine> lines;  // the rows with a payment date, in row order
};
PaymentDates accumulatePaymentDates(const std::vector<LedgerRow>& rows);

// ------------------------------------------------------------ cash flow

struct CashLine {
    QDate date, paidDate;
    double entradaPrevista = 0, entradaRealizada = 0, saidaPrevista = 0, saidaRealizada = 0;
    double saldoPrevisto = 0, saldoData = 0, saldoAcumulado = 0;
};
// One line per date (by date): open rows on their due date, paid rows on
// their payment date, or every row on its emission date.
std::vector<CashLine> cashFlowLines(const std::vector<LedgerRow>& rows, bool byEmission);
enum class CashOrder { Date, PaymentDate, DateThenPayment };
// Orders the lines as the work table's select does (an empty payment
// date first) and runs the balance over them from the opening balance: a
// line's realised balance, or its forecast one when nothing was realised.
void runCashBalance(std::vector<CashLine>& lines, CashOrder order, double opening);

// ------------------------------------------------------------ ageing

enum class AgeRange { None, Ate7, De8a15, De16a30, Maisde30 };
AgeRange ageRangeOf(const QDate& due, const QDate& workingDate);
struct AgeingLine {
    QString cliente;
    double ate7 = 0, de8a15 = 0, de16a30 = 0, maisde30 = 0, aVencer = 0;
};
struct AgeingDetail {
    QString cliente;
    int row = 0;
    AgeRange range = AgeRange::None;  // None: "A Vencer"
    double value = 0;
};
struct Ageing {
    std::vector<AgeingLine> customers;  // in order of first appearance
    std::vector<AgeingDetail> details;
};
// Both "A Vencer" and the ranges count from the working date, so a row is
// always in exactly one of them.
Ageing ageReceivables(const std::vector<LedgerRow>& rows, const QDate& workingDate);

// ------------------------------------------------------------ payment forms

struct FormTotal {
    QString forma;
    double previsto = 0, real = 0;
};
// One total per form, in name order.
std::vector<FormTotal> paymentFormTotals(const std::vector<LedgerRow>& rows);

// ------------------------------------------------------------ staff pay

struct StaffSummary {
    double salario = 0, comissao = 0, adiantamento = 0, debitos = 0;  // the last two negative
    double liquido = 0;
    double saldoPositivo = 0;            // the net, 0 when negative, up to a multiple of ten
    std::optional<double> saldoNegativo;  // the net when below 0
    double ajustar = 0;                   // commissions + debts
};
StaffSummary staffSummary(double salary, const std::vector<LedgerRow>& rows);

// The analytic statement of one employee and what its settlement writes.
struct StaffSettlementRow {
    QString name;  // "R1", "P", "R2", "A"
    QString tipo;
    double valor = 0;
    QDate documento, vencimento;
    bool paid = false;  // ValorReal and DataPagamento set
};
struct StaffAnalytic {
    double recebido = 0;  // advances
    double pago = 0;      // debts at their forecast amount
    double pagar = 0;     // commissions
    double multa = 0;     // commissions minus the debts of type "2"
    double acumulado = 0; // the net pay, after the rounding
    double arredondamento = 0;
    std::vector<StaffSettlementRow> rows;  // the rows written when settling
    std::vector<qint64> settle;            // recnos of the rows settled (types "2" and "5")
};
// Advances of the distributor kind do not count; `periodEnd` dates the rows.
StaffAnalytic staffAnalytic(double salary, const std::vector<LedgerRow>& rows, const QDate& periodEnd,
                            const QDate& today);
// The emission end when its day digits hold a number above 0, else the
// due end.
QDate staffPeriodEnd(const QString& emissionEnd, const QString& dueEnd);

// ------------------------------------------------------------ loyalty and referrals

struct LoyaltyBalance {
    double pontos = 0, bonus = 0;
};
// Received on the card, times the conversion (0 reads 1), less what was
// exchanged for bonus.
LoyaltyBalance loyaltyBalance(double received, double exchanged, double conversion);
// The day of the month of an invoice date "dd/mm/yyyy" (0 when none).
int invoiceDay(const QString& date);

struct ReferralLine {
    QString indicador;
    int quantidade = 0;
    double percentual = 0;
    double valor = 0;
};
// Per referrer (name order; "NÃO DEFINIDO" for none): the registrations,
// their share of all of them, and the amounts of the referred customers'
// ledger rows (customer -> referrer).
std::vector<ReferralLine> referrals(const QStringList& registrations, const std::vector<LedgerRow>& rows,
                                    const std::map<QString, QString>& referrerOfCustomer);

// ------------------------------------------------------------ defaulters

struct LateAmount {
    int dias = 0;
    double corrigido = 0;
};
// The days a ledger row is late and its corrected value, charged as the
// customer account charges it (a fine projected into `value`, noted in
// `historico`, only once).
LateAmount lateAmount(double value, const QString& historico, const QDate& due, const QDate& workingDate,
                      double finePercent, double dailyInterest);
// The part of a ledger document that names its origin: before "-F", or
// all of it without one.
QString originKey(const QString& documento);

// ------------------------------------------------------------ credit bureau

struct BureauCustomer {
    QString nome, fantasia, cgc, cpf, identidade, endereco, bairro, cidade, uf, cep;
    double limite = 0;
};
// The record of a ledger row (without CR LF): the company layout of 387
// characters or the person layout of 353; empty for a row of another type.
QString bureauRecord(const BureauCustomer& c, const LedgerRow& row);

// What the routines of these reports share.
// The working date of the program (today when it cannot be read).
QDate workingDate(shell::HubContext& hub);

namespace finrep {
QDate ledgerDate(const db::Query& q, const QString& field);
double effectiveAmount(const LedgerRow& r);
bool isAdvance(const QString& tipo);  // paid to the employee: "3", "6"
bool isDebt(const QString& tipo);     // owed by him: "2", "8"
// A date or a number as a statement writes it.
QString sqlDate(const QDate& d);
QString sqlNumber(double v);
// The text of an edit of the tab (its display text for the masked ones).
QString editText(FinanceTab& tab, const QString& name);
void closeDatasets(TRelArquivos& data, const QStringList& names);
// Inserts rows "(..)" into a run table in one statement.
void insertRows(shell::HubContext& hub, const QString& table, const QString& columns, const QStringList& rows);
// Lays out a generic layout with the filter caption and previews it.
void printGeneric(TMenuRelatorio& centre, FinanceTab& tab, const QString& title, const QString& code,
                  const QString& caption);
} // namespace finrep

void CprDataPagamento(shell::HubContext& hub, TMenuRelatorio& centre, FinanceTab& tab);
void FluxoCaixa(shell::HubContext& hub, TMenuRelatorio& centre, FinanceTab& tab, bool byEmission);
void FaixaData(shell::HubContext& hub, TMenuRelatorio& centre, FinanceTab& tab, bool analytic);
void RelFormaPagamento(shell::HubContext& hub, TMenuRelatorio& centre, FinanceTab& tab, bool analytic);
void RelFuncionarioSintetico(shell::HubContext& hub, TMenuRelatorio& centre, FinanceTab& tab);
void RelFuncionarioAnalitico(shell::HubContext& hub, TMenuRelatorio& centre, FinanceTab& tab);
void RelClifor(shell::HubContext& hub, TMenuRelatorio& centre, FinanceTab& tab, const QString& kind, bool analytic);
void RelLimiteCliente(shell::HubContext& hub, TMenuRelatorio& centre, FinanceTab& tab);
void RelFaturaFidelidadeFinanceiro(shell::HubContext& hub, TMenuRelatorio& centre, FinanceTab& tab);
void RelIndicacao(shell::HubContext& hub, TMenuRelatorio& centre, FinanceTab& tab, bool prospects);
enum class DefaulterKey { CustomerSalesperson, SaleSalesperson, City };
void Inadimplencia(shell::HubContext& hub, TMenuRelatorio& centre, FinanceTab& tab, DefaulterKey key);
void GerarArquivoEQUIFAX(shell::HubContext& hub, TMenuRelatorio& centre, FinanceTab& tab);

} // namespace reports::internal
