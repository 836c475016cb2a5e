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
};

// The line when it is a paid slip to process (occurrence "06" or "17"; for
// Bradesco a detail of wallet "9"); nullopt for every other line.
std::optional<ReturnLine> readReturnLine(ReturnLayout layout, const QString& line);

// A bank number without its leading zeros ("00001234" gives "1234").
QString withoutLeadingZeros(const QString& number);

// Cost centre and plan of the fee rows and of the interest rows.
struct ReturnAccounts {
    QString feeCentre, feePlan, interestCentre, interestPlan;
};

class BankReturn {
public:
    explicit BankReturn(shell::HubContext& hub) : hub_(hub) {}

    // Reads the whole file and writes off what it finds; answers the lines
    // of the "Relatorio de Baixa" memo. Each settled row goes with its fee
    // and interest rows in one transaction; a row settled meanwhile writes
    // nothing. The memo is audited as "Baixa Banco Automática".
    QStringList writeOff(ReturnLayout layout, const QString& fileName, const ReturnAccounts& accounts);
    QStringList writeOffLines(ReturnLayout layout, const QStringList& lines, const ReturnAccounts& accounts);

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
