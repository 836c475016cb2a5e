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
    // The day the bank credits the payment (the fee and interest rows' day);
    // none where the layout gives none.
    QDate credited;
    double fee = 0, interest = 0, slipValue = 0, discount = 0, rebate = 0;
    // Other expenses the bank took (named in the report, never booked).
    double otherExpenses = 0;
    // What the customer paid, in money; none where the layout gives none.
    std::optional<double> amountPaid;
    // The assignor's account the slip was remitted on, as the line gives
    // it: agency and account numbers without leading zeros, each with its
    // check digit apart; and the assignor's CNPJ or CPF (digits, empty when
    // the line carries none).
    QString agency, agencyDigit, account, accountDigit, assignor;
    // The occurrence code of a line the bank's table does not know: the
    // report names it and nothing is settled.
    QString unknownOccurrence;
    // What a title of a bank's return is: a payment settles its row, the
    // bank's debit of a tariff books one fee row, any other occurrence
    // (registered, written off, refused ...) is named with its code and
    // meaning and settles nothing.
    enum class Kind { Payment, Tariff, Other };
    Kind kind = Kind::Payment;
    QString occurrence, meaning;
};

// The line when it is a paid slip to process (occurrence "06" or "17"; for
// Bradesco a detail of wallet "9"); nullopt for every other line. "Brasil"
// gives the number, the payment date, the fee and the interest, and no
// account or amount paid; Bradesco's detail also the assignor's inscription
// at 4-17, the agency at 25-29, the account at 30-36 (its digit at 37), the
// discount, the rebate and the amount paid at 254-266.
std::optional<ReturnLine> readReturnLine(ReturnLayout layout, const QString& line);

// The lines of a return file (single-byte text, LF or CR LF); `read` says
// whether the file could be read.
QStringList readReturnFile(const QString& fileName, bool* read = nullptr);

// A bank number without its leading zeros ("00001234" gives "1234").
QString withoutLeadingZeros(const QString& number);

// Every title of a return read by a bank's rules as a line of the
// write-off, its kind and its occurrence's code and meaning: the number
// without the agreement the bank puts before it, the day of the occurrence
// as the payment date, the credit's day, the title's value, the amount
// paid, the collection fee (a tariff's amount) and the interest paid.
std::vector<ReturnLine> returnLinesOf(const TRLBRemessa& remessa);
// The bank's file a return is, by its header, for a layout the file was
// not read in: "CNAB 400 do banco 237", "CNAB 240 do banco 001"; empty when
// it is none.
QString returnFileKind(const QStringList& lines);

// Cost centre and plan of the fee rows and of the interest rows.
// With "Brasil", whose lines name no account, the bank account
// (`conta.ClienteConta`) the file is read for.
struct ReturnAccounts {
    QString feeCentre, feePlan, interestCentre, interestPlan;
    QString account;
};

// What a write-off of a file made: the lines of its report, or why the
// file was not read (nothing written then).
struct ReturnRun {
    QStringList memo;
    QString unread;
};

// One bank account of the register (`conta`) a return line may belong to.
struct ReturnAccount {
    QString name;     // ClienteConta, what the ledger rows carry
    QString company;  // the account's company; empty: any company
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
    // of the "Relatorio de Baixa" memo. A line settles the one open row
    // whose bank number, bank account (the agency and account the slip was
    // remitted on) and company are the line's; several such rows, an amount
    // paid other than the title with its interest less its discount and
    // rebate, a fee or interest at or above the row's value, or a discount
    // and rebate beyond it settle nothing, and the memo says so. A bank's
    // debit of a tariff books one fee row on its credit day, once however
    // often the file is read; every other occurrence is named. The row is
    // received at its value less the discount and the rebate, so that it
    // and its interest row make what the payer paid.
    // Each settled row goes with its fee and interest rows in one
    // transaction; a row settled meanwhile writes nothing. The memo is
    // audited as "Baixa Banco Automática".
    QStringList writeOff(ReturnLayout layout, const QString& fileName, const ReturnAccounts& accounts);
    QStringList writeOffLines(ReturnLayout layout, const QStringList& lines, const ReturnAccounts& accounts);
    // The lines already read (a bank's paid titles for `Bank`), settled as
    // writeOffLines settles them.
    QStringList writeOffRead(ReturnLayout layout, const std::vector<ReturnLine>& lines, const ReturnAccounts& accounts);

    // The accounts of the register that the line's agency, account and
    // assignor name.
    std::vector<ReturnAccount> accountsOf(const ReturnLine& line);
    // The account of the register of that name (none when it is not held).
    std::vector<ReturnAccount> pickedAccount(const QString& name);

private:
    // Settles one open row, received for `receivedCents`, with its fee and
    // interest rows; false when the row was no longer open at its value or
    // the write failed.
    bool settle(qint64 recno, const db::Query& row, const ReturnLine& line, const ReturnAccounts& accounts,
                qint64 receivedCents);
    // The memo line of a tariff the bank debited, its fee row booked unless
    // it already was.
    QString bookTariff(const ReturnLine& line, const std::vector<ReturnAccount>& remitted, const ReturnAccounts& accounts);

    shell::HubContext& hub_;
};

} // namespace finance::internal
