#pragma once
// Documents received whole from another installation (a branch's package at
// the head office, the head office's at a branch, a capture from disk),
// staged in tables made like the network's, and posted together as their
// kinds post them one by one: the documents here of the same company and
// number go with their lines, the staged ones come in with theirs, and each
// product's balance moves once, by the difference between the staged lines
// and the replaced ones, each signed by its document's kind and taken to
// the product's unit. A set of statements whatever the number of documents.
//
//   data::StagedDocuments s{.header = u"venda"_s, .lines = u"vendadet"_s,
//                           .stagedHeader = u"`ftp01`.`ftpvenda`"_s, ...};
//   data::StagedResult r;
//   data::postStaged(s, w, &r);   // inside the step's transaction
#include "platform/db/transaction.h"
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

namespace db {
class Connection;
}

namespace data {

struct StagedDocuments {
    QString header, lines;              // the network tables ("venda", "vendadet")
    QString stagedHeader, stagedLines;  // their staged copies, qualified
    // The staged documents taken: a table (qualified) of their Empresa and
    // Numero, made by the caller from the staged headers before the
    // transaction (with an index on the two).
    QString taken;
    // The staged headers taken, a condition on the staged header's own
    // columns (no alias); only those also in `taken` come in.
    QString where;
    bool items = true;     // the staging holds lines
    bool recount = true;   // the stock moves by the lines
    // A query of product codes whose balances the package set: they stand.
    QString standing;
    // Where a test may cut the post short: after its first statement.
    QByteArray crashStep;
};

// A line whose stock could not be counted: its product is not here, or
// its unit has no relation to the product's in `unidade`.
struct UncountedLine {
    QString empresa, codigo, unidade;
    QString productUnit;  // empty when the product is not here
};

struct StagedResult {
    int documents = 0;
    std::vector<UncountedLine> uncounted;  // each product and unit once, in code order
    QStringList unknownKinds;              // numbers of staged documents of a kind this installation lacks
};

// Reads what the post will not count (run before it, on `connection`) and
// writes the post's statements into `w`, the step's transaction; false
// with the reason in w when a statement failed.
bool postStaged(db::Connection& connection, const StagedDocuments& staged, db::WriteStatements& w, StagedResult* result);

} // namespace data
