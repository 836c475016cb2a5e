#pragma once
// The payer block that a bank slip prints, for every area that hands ledger
// rows to the bank-slip screen.
#include <QString>
#include <QStringList>

namespace db {
class Query;
}
namespace shell {
class HubContext;
}

namespace finance {

// How a payer block gives the main address and the CPF: the ledger's slips
// read the street and district and the CPF as stored; the document screen's
// read the street type, street, number and district and the CPF with its
// punctuation.
enum class SlipPayerForm { Ledger, Document };

// The payer block of a bank slip from a customer row: name and CNPJ or CPF,
// then the billing address, or the main address when there is none.
QString slipPayerBlock(const db::Query& customer, SlipPayerForm form = SlipPayerForm::Ledger);

// A ledger row whose customer is not in the register: the ledger's screens
// still give its slip with an empty payer, the documents' screens give none.
enum class UnknownPayer { BlankBlock, NoSlip };

// Empties the scratch table `boleto` and fills it with one row per ledger row
// of `ledger` (its columns DATADOCUMENTO, NUMERODOCUMENTO, DATAVENCIMENTO,
// NF, VALORPREVISTO, DOCUMENTO, CLIENTE, CLIENTECONTA, RECNO, and HISTORICO
// when it has it), only the marked ones when `marked` is not empty; a title
// whose fine the customer account projected goes at its own amount. Leaves
// `ledger` on its first row and answers the number of rows written. Every
// screen that hands ledger rows to the bank-slip form fills it here.
int fillSlipTable(shell::HubContext& hub, db::Query& ledger, const QStringList& marked,
                  SlipPayerForm form = SlipPayerForm::Ledger, UnknownPayer unknown = UnknownPayer::BlankBlock);
// The record numbers in `marca` (empty when none is marked).
QStringList markedRecnos(shell::HubContext& hub);

} // namespace finance
