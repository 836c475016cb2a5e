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

class TRLBRemessa;

// The two return layouts of the write-off's own ("Brasil", "Bradesco"), and
// the titles a bank's rules read from its return file (`Bank`).
enum class ReturnLayout { Brasil, Bradesco, Bank };
std::optional<ReturnLayout> returnLayoutOf(const QString& name);

// The banks whose rules read return files, as the write-off offers them
// after its own two layouts ("237 - BRADESCO"), and the bank's code of such
// a choice (empty for any other text).
QStringList returnBanks();
QString returnBankOf(const QString& choice);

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

// The titles of a return read by a bank's rules that the bank paid, as
// lines of the write-off: the number without the agreement the bank puts
// before it, the day of the occurrence as the payment date, the title's
// value, the collection fee and the interest paid.
std::vector<ReturnLine> paidReturnLines(const TRLBRemessa& remessa);
// The bank's file a return is, by its header, for a layout the file was
// not read in: "CNAB 400 do banco 237", "CNAB 240 do banco 001"; empty when
// it is none.
QString returnFileKind(const QStringList& lines);

// Cost centre and plan of the fee rows and of the interest rows.
struct ReturnAccounts {
    QString feeCentre, feePlan, interestCentre, interestPlan;
};

// What a write-off of a file made: the lines of its report, or why the
// file was not read (nothing written then).
struct ReturnRun {
    QStringList memo;
    QString unread;
};

class BankReturn {
public:
    explicit BankReturn(shell::HubContext& hub) : hub_(hub) {}

    // The write-off of the file in the layout or through the bank chosen
    // ("Brasil", "Bradesco" or one of returnBanks()). A file the choice reads
    // nothing of is not written off, and `unread` says so: the bank's own
    // refusal, a layout the bank does not read, or the bank whose file it is.
    ReturnRun writeOffFile(const QString& choice, const QString& fileName, const ReturnAccounts& accounts);

    // Reads the whole file and writes off what it finds; answers the lines
    // of the "Relatorio de Baixa" memo. Each settled row goes with its fee
    // and interest rows in one transaction; a row settled meanwhile writes
    // nothing. The memo is audited as "Baixa Banco Automática".
    QStringList writeOff(ReturnLayout layout, const QString& fileName, const ReturnAccounts& accounts);
    QStringList writeOffLines(ReturnLayout layout, const QStringList& lines, const ReturnAccounts& accounts);
    // The lines already read: a bank's paid titles (`Bank`) are matched as
    // Bradesco's lines are, by number and value.
    QStringList writeOffRead(ReturnLayout layout, const std::vector<ReturnLine>& lines, const ReturnAccounts& accounts);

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
