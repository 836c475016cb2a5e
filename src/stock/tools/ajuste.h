#pragma once
// The stock adjustment list of the workstation (table `ajuste`) and what
// fills and posts it: a product typed or read by code, the count file, the
// capture from the product table, and the posting of the differences as one
// internal entry ("EI") and one internal exit ("SI") in one transaction.
#include "data/record.h"
#include <QString>
#include <QStringList>

namespace shell {
class HubContext;
}

namespace stock::internal {

// A line of a stock tool's entry or exit document (the adjustment's, the
// transfer's): `qtde` of the product `code`, dated `date` (ISO).
data::RowValues toolDocumentLine(const QString& number, const QString& company, const QString& tipo, const QString& code,
                                 const QString& description, const QString& supplierCode, const QString& unit, double qtde,
                                 const QString& date);
// The program's working date (the server's), as the documents are dated.
QString toolDocumentDate(const shell::HubContext& hub);

// A product of `estoque` as the adjustment reads it.
struct AdjustProduct {
    bool found = false;
    QString code;
    QString supplierCode;
    QString description;
    QString unit;
    QString active;
    double balance = 0;
    double price = 0;
};

// What a posting wrote.
struct AdjustPosting {
    bool ok = false;
    QString entryNumber;  // empty when no balance rose
    QString exitNumber;   // empty when no balance fell
    // Posted, but the list not emptied (ok and an error), or a list posted
    // before whose emptying had failed, emptied now and not posted again.
    bool alreadyPosted = false;
    QString error;
};

class Adjustment {
public:
    explicit Adjustment(shell::HubContext& hub) : hub_(hub) {}

    // The product of a company by its code or its manufacturer's code; an
    // empty company matches the code alone. A failed read, and an empty code,
    // count as not found.
    AdjustProduct byCode(const QString& company, const QString& code) const;
    AdjustProduct bySupplierCode(const QString& company, const QString& supplierCode) const;

    // In multi-company mode the list is of one company: an empty `company`
    // (none chosen in the company field) is refused there, after the message
    // saying where to choose it. True when refused.
    bool refusedWithoutCompany(const QString& company) const;

    // One reading of the counting page, one unit over what the product
    // holds: the desired balance of the listed row of that code (or
    // manufacturer's code) rises by one (a captured row's starts from the
    // balance), else the product comes in with its balance plus one; the
    // row takes the product's balance as it stands and the difference is
    // the desired balance less that. False when no product has
    // the code or no company is chosen (after the message), and for an empty
    // reading (nothing to count, no message).
    bool countReading(const QString& company, const QString& text);

    // The count file: code in characters 1-14, whole quantity in 15-20; a
    // row per product found, whose desired balance becomes the file's count
    // against the balance as it stands (the counts of a product on several lines of the file add up, a file
    // imported again counts the same), a message per line not found, blank
    // lines skipped. False when the file is missing or no company is chosen
    // (after its message).
    bool importCountFile(const QString& company, const QString& path);

    // The capture from the product table: the products of a supplier (added
    // to the list), or every product of the company (the list replaced);
    // inactive products and services never come in.
    void capture(const QString& company, const QString& supplier);

    // Posts the list: the register rows it names made when missing, the
    // numbers drawn first, then documents and balances (by relative updates)
    // in one transaction; the list is emptied only after the commit, and a
    // list whose emptying failed is emptied by the next posting, not posted
    // again (the numbers are kept in a mark of the workstation until the
    // list is emptied). A failure rolls everything back and keeps the list. In multi-company
    // mode a list with rows of no company is refused before anything is
    // written (their moves would reach every company's balance).
    AdjustPosting post();

private:
    AdjustProduct lookup(const QString& company, const QString& column, const QString& value) const;
    shell::HubContext& hub_;
};

// The rows of the list whose difference is on one side: 1 rising, -1 falling.
QString adjustmentSideCondition(int side);

} // namespace stock::internal
