#pragma once
// The automatic write-off of a bank's return file: each paid slip of the
// file settles the open receivable whose bank number it carries, with a row
// for the bank's fee and one for the interest the customer paid; and the
// hand-over of ledger rows to the bank-slip screen through `boleto`.
#include "finance/api/slippayer.h"
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace db {
class Query;
}
namespace shell {
class HubContext;
}

namespace finance::internal {

// The two return layouts the write-off reads ("Brasil", "Bradesco").
enum class ReturnLayout { Brasil, Bradesco };
std::optional<ReturnLayout> returnLayoutOf(const QString& name);

// One paid slip of a return file.
struct ReturnLine {
    QString bankNumber;   // the number the ledger row carries, without leading zeros
    QString numberField;  // written into the new rows' NumeroDocumento
    QString dateText;     // the payment date as the file gives it
    QDate paid;
    QString feeText, interestText;  // the raw fields, in cents ("0": none)
    double fee = 0, interest = 0, slipValue = 0;
    // What the customer paid, in money.
    double amountPaid = 0;
    // The assignor's account the slip was remitted on, as the line gives
    // it: agency and account numbers without leading zeros, each with its
    // check digit apart; and the assignor's CNPJ or CPF (digits, empty when
    // the line carries none).
    QString agency, agencyDigit, account, accountDigit, assignor;
};

// The line when it is a paid slip to process (occurrence "06" or "17"; for
// Bradesco a detail of wallet "9"); nullopt for every other line. Besides
// the fields above, "Brasil" carries the agency at 1-4 (its digit at 5), the
// account at 6-13 (its digit at 14) and the amount paid at 151-163 in
// cents; Bradesco's detail the assignor's inscription at 4-17, the agency at
// 25-29, the account at 30-36 (its digit at 37) and the amount paid at
// 254-266.
std::optional<ReturnLine> readReturnLine(ReturnLayout layout, const QString& line);

// The lines of a return file (single-byte text, LF or CR LF); `read` says
// whether the file could be read.
QStringList readReturnFile(const QString& fileName, bool* read = nullptr);

// A bank number without its leading zeros ("00001234" gives "1234").
QString withoutLeadingZeros(const QString& number);

// Cost centre and plan of the fee rows and of the interest rows.
struct ReturnAccounts {
    QString feeCentre, feePlan, interestCentre, interestPlan;
};

// One bank account of the register (`conta`) a return line may belong to.
struct ReturnAccount {
    QString name;     // ClienteConta, what the ledger rows carry
    QString company;  // the account's company; empty: any company
};

class BankReturn {
public:
    explicit BankReturn(shell::HubContext& hub) : hub_(hub) {}

    // Reads the whole file and writes off what it finds; answers the lines
    // of the "Relatorio de Baixa" memo. A line settles the one open row
    // whose bank number, bank account (the agency and account the slip was
    // remitted on) and company are the line's; several such rows, an amount
    // paid that the bank's fee and interest cannot explain, or a fee or
    // interest beyond the row's value settle nothing, and the memo says so.
    // Each settled row goes with its fee and interest rows in one
    // transaction; a row settled meanwhile writes nothing. The memo is
    // audited as "Baixa Banco Automática".
    QStringList writeOff(ReturnLayout layout, const QString& fileName, const ReturnAccounts& accounts);
    QStringList writeOffLines(ReturnLayout layout, const QStringList& lines, const ReturnAccounts& accounts);

    // The accounts of the register that the line's agency, account and
    // assignor name.
    std::vector<ReturnAccount> accountsOf(const ReturnLine& line);

private:
    // Settles one open row with its fee and interest rows; false when the
    // row was no longer open or the write failed.
    bool settle(qint64 recno, const db::Query& row, const ReturnLine& line, const ReturnAccounts& accounts);

    shell::HubContext& hub_;
};

// Fills `boleto` with one row per ledger row of `ledger` (their columns
// DATADOCUMENTO, NUMERODOCUMENTO, DATAVENCIMENTO, NF, VALORPREVISTO,
// DOCUMENTO, CLIENTE, CLIENTECONTA, RECNO), only the marked ones when
// `marked` is not empty; answers the number of rows written.
int fillSlipTable(shell::HubContext& hub, db::Query& ledger, const QStringList& marked);
// The record numbers in `marca` (empty when none is marked).
QStringList markedRecnos(shell::HubContext& hub);

} // namespace finance::internal
