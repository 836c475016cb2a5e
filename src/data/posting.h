#pragma once
// How a document is posted: its rows are laid out first into a record
// (data/record.h), kept in a pending mark on the workstation when the
// posting spans a printer or a card, and written by `post` in one
// transaction, as the document's kind allows them; a failure leaves the
// mark, and the write is tried again from it, never laid out a second time.
//
//   data::DocumentRecord r;                       // laid out, numbers drawn
//   r.header = ...; r.lines = ...; r.estoque = ...;
//   const bool posted = data::post(dm, data::documentKind(data::MovementKind::Venda), r, &at,
//                                  {.audit = u"VENDA"_s});
//   if (posted)
//       mark.remove();                            // else the next run retries from the mark
//
// Rows that belong to no document (a register's, a setting's) are written
// by `run`, which holds the one transaction `post` writes in.
#include "data/documentkinds.h"
#include "data/record.h"
#include "platform/db/transaction.h"
#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace db {
class Connection;
}

namespace data {

class TGenericoDb;

// ------------------------------------------------------------ the statements

using RowValues = db::RowValues;
using db::insertSql;
using db::isPlainTableName;
using db::sqlValue;
using db::WriteStatements;
using db::WriteTransaction;

// Runs `body` in one transaction on the network connection of the data
// module. Inside the caller's transaction it joins it and only returns the
// failure (left in lastWriteError). Otherwise it commits when the body
// succeeded and rolls back when not, tries once more after a deadlock or a
// lock wait timeout, and writes the failure to the audit log (operation
// `auditOperation`, the detail led by `auditSubject` when given) after the
// rollback.
bool run(TGenericoDb& dm, const QString& auditOperation, const std::function<void(WriteStatements&)>& body,
         const QString& auditSubject = QString());

// Rows changed by their key inside a run (a register's maintenance, a
// document's stamp): the statement `post` writes for a record's change.
void writeChange(WriteStatements& w, const RowChange& change);

// A name carried into the rows that hold it: `column` of `table` from
// `before` to `after` on the rows `where` adds (" and tipo<>'2'"), as a
// register's rename cascade writes it in the register's transaction.
struct NameChange {
    QString table, column, where;
};
QString renameSql(const NameChange& change, const QString& before, const QString& after);

// ------------------------------------------------------------ posting a document

class PendingMark;

// Where a posting that spans a printer or a card keeps its record: the mark,
// the phase, and whether it must reach the disk before the write.
struct MarkAt {
    const PendingMark& mark;
    QString phase;
    bool durable = true;
};

// How a post is told apart in the audit log and in the kill tests.
struct PostOptions {
    QString audit;            // the audit operation of a failure ("VENDA")
    QString subject;          // what leads the failure's detail
    // The steps of the write, "<steps>.header", ".lines", ".ledger",
    // ".rawmaterials" (the linked documents), ".cashbook", ".stock" and
    // ".commit", at which a kill test may end the process; none when empty.
    // Where a test watches the steps, the writes sent before a step have
    // reached the server at it; otherwise they go on with the commit.
    QByteArray steps;
    // An audit line written with the rows, in the same transaction.
    QString doneAudit, doneDetail;
    // Called once the rows are laid out, before they are committed (again
    // when the write is tried again), without waiting for the writes sent
    // ahead: a read of another session taken here still holds the rows as
    // they were before the post. The writes may still fail and no answer of
    // theirs is known yet: the call only takes reads, and never acts as if
    // the post were done.
    std::function<void()> beforeCommit;
};

// What a post did: the new line's auto-increment value, and whether the
// record had been posted before (a guard found it) and nothing was written.
struct PostResult {
    std::uint64_t lineRecno = 0;
    std::uint64_t headerRecno = 0;  // a new header's
    bool alreadyPosted = false;
    // Bought batches whose rows this post made (none there before): their
    // rows hold the key and a zero balance, no date.
    int batchesMade = 0;
};

// A row read for update before a layout: the first row of `table` holding
// `key`, its `columns` ("*": all); an empty row when none does.
//
// A product row (table "estoque") the caller read before the transaction
// may be given as `expected`, its columns by the names the layout reads: a
// line is then laid out against it and its product's balance and columns
// are written where the row still holds those values, with no read; a row
// changed in the meantime is read for update and the line laid out again.
struct RowLock {
    QString table;
    RowValues key;
    QString columns = QStringLiteral("*");
    std::optional<RowValues> expected;
    // A further condition ("ValorReal is null or ValorReal=0") and the
    // order that picks the row ("Recno desc"); empty: none.
    QString also, order;
};

// The statements a post reads a guard and a lock by (a writer that posts no
// document's kind reads them the same way).
QString guardSql(const RowGuard& guard);
QString lockSql(const RowLock& lock);

// Posts one document of `kind`, laid out and its numbers drawn before: the
// record kept in `mark` when given (a mark that cannot be written posts
// nothing), then its rows written by the kind in one run of the data module
// (see run): the guards, the header, the lines with their serials and the
// rows beside them, the ledger rows, the linked documents, the cash rows,
// the stock moves signed by the kind with the batches and the costs. A row
// the kind does not allow refuses the whole post, nothing written, the
// reason in lastWriteError. The mark is left for the caller to remove once
// what follows the posting (a voucher, a cleared counter) is done.
bool post(TGenericoDb& dm, const DocumentKind& kind, const DocumentRecord& record, const MarkAt* mark,
          const PostOptions& options, PostResult* result = nullptr);
// One line posted on its own the same way: its row (inserted, or its changed
// columns written), the rows beside it, its stock, batches and costs.
bool post(TGenericoDb& dm, const DocumentKind& kind, const LineRecord& record, const MarkAt* mark,
          const PostOptions& options, PostResult* result = nullptr);
// A line laid out against rows read for update in the same transaction (a
// product's balance and costs): `layout` runs once the rows are locked, in
// the order given, and again when the write is tried once more.
bool post(TGenericoDb& dm, const DocumentKind& kind, const std::vector<RowLock>& locks,
          const std::function<LineRecord(const std::vector<RowValues>& locked)>& layout, const PostOptions& options,
          PostResult* result = nullptr);
bool post(TGenericoDb& dm, const DocumentKind& kind, const std::vector<RowLock>& locks,
          const std::function<DocumentRecord(const std::vector<RowValues>& locked)>& layout, const PostOptions& options,
          PostResult* result = nullptr);
// Why the kind refuses a record (empty: it allows it), as post says it.
QString refusal(const DocumentKind& kind, const DocumentRecord& record);
QString refusal(const DocumentKind& kind, const LineRecord& record);

// ------------------------------------------------------------ the pending mark

// A record laid out before its transaction, kept in a file of the
// workstation with the phase the posting reached. A posting that did not
// end leaves it; the next run reads it and writes the same record again.
//
// The mark is two slots, the file at `path` and its twin at `path` + ".b",
// each holding one frame: a header (its sequence number, whether it was
// written durably, whether it clears the mark, the length and a checksum)
// and the record. A write goes in place into the slot that does not hold
// the frame it must not lose, so a durable write is one write and one flush
// of a file whose name is already on the disk, with no rename and no folder
// sync. A torn or half-written slot fails its checksum and the other one is
// read. The file at `path` missing means no mark (deleting it by hand
// clears it); a file left by an earlier run in the plain form (the record
// alone) is read as the mark.
class PendingMark {
public:
    explicit PendingMark(QString path) : path_(std::move(path)) {}
    const QString& path() const { return path_; }
    // Keeps the record with its phase, written whole or not at all. A
    // durable write reaches the disk before it returns: the mark that
    // precedes an act the workstation cannot take back (the printer's close).
    // The others survive a kill of the program, and a machine that stops
    // before they reach the disk finds the durable mark they follow, whose
    // retry reaches the same end.
    enum class Durability { Durable, Kept };
    bool write(const QJsonObject& record, const QString& phase, Durability durability = Durability::Durable) const;
    // The same with the record already made its compact JSON text (see
    // data/recordtext.h): kept as it stands, the phase added.
    bool write(const QByteArray& recordText, const QString& phase, Durability durability = Durability::Durable) const;
    // The record and phase kept; false when there is none (or it is unreadable).
    bool read(QJsonObject& record, QString& phase) const;
    // Whether a mark is there: a record kept, or a file there that cannot be
    // read (taken as a mark, never as none).
    bool held() const;
    // Clears the mark, as a kept write does (a machine that stops before it
    // reaches the disk finds the mark before it).
    void remove() const;

private:
    QString path_;
};

} // namespace data
