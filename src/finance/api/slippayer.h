#pragma once
// The payer block that a bank slip prints, for every area that hands ledger
// rows to the bank-slip screen.
#include <QString>

namespace db {
class Query;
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

} // namespace finance
