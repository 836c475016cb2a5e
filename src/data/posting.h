#pragma once
// How a document is posted: the rows it writes on the network database are
// laid out first into a record, kept in a pending mark on the workstation,
// and written in one transaction; a failure leaves the mark, and the write
// is tried again from it, never laid out a second time.
//
//   data::PendingMark mark(path);
//   mark.write(record, u"posting"_s);            // before the transaction
//   const bool posted = data::WriteTransaction::run(dm, u"VENDA"_s, [&](data::WriteStatements& w) {
//       w.exec(u"insert into venda ..."_s);        // a failed statement skips the rest
//       w.insertRows(u"vendadet"_s, lines);       // one statement for all the lines
//   });
//   if (posted)
//       mark.remove();                            // else the next run retries from the mark
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace db {
class Connection;
}

namespace data {

class TGenericoDb;

// ------------------------------------------------------------ the statements

// One row to insert: column -> value (text, number, or null).
using RowValues = QJsonObject;

// The statements of one write. A statement that fails is kept as the write's
// error and every later statement is skipped, so the body may run its
// statements one after the other without checking each.
class WriteStatements {
public:
    explicit WriteStatements(db::Connection& connection) : connection_(connection) {}
    bool exec(const QString& sql);
    // The rows in one insert (in their order, so their recnos follow it);
    // rows with other columns than the first go in statements of their own.
    bool insertRows(const QString& table, const std::vector<RowValues>& rows);
    // Insert statements of one table and column list ("insert into t (..)
    // values (..)") sent as one statement; nothing when the list is empty.
    bool execInserts(const QStringList& inserts);
    std::uint64_t affectedRows() const { return affected_; }
    bool ok() const { return error_.isEmpty(); }
    const QString& error() const { return error_; }
    // Marks the write as failed for a reason found by the body itself.
    void fail(const QString& reason);
    int errorNumber() const { return errorNumber_; }
    db::Connection& connection() const { return connection_; }

private:
    db::Connection& connection_;
    QString error_;
    int errorNumber_ = 0;
    std::uint64_t affected_ = 0;
};

// Whether a table name handed in by a caller is a plain name (letters,
// digits, underscores), fit to be written into a statement.
bool isPlainTableName(const QString& name);

// A value as a statement writes it: null, a number, or quoted text.
QString sqlValue(const QJsonValue& value);
// "insert into table (columns) values (values)" of one row.
QString insertSql(const QString& table, const RowValues& row);

// ------------------------------------------------------------ the transaction

// One transaction on one connection: begun by the constructor (or joined,
// when the connection already has one open: nothing is then committed or
// rolled back here), committed by commit(), rolled back when it leaves
// scope uncommitted. Whether a transaction is open is the client's own
// knowledge of the session, asked of no server.
class WriteTransaction {
public:
    explicit WriteTransaction(db::Connection& connection);
    ~WriteTransaction();
    WriteTransaction(const WriteTransaction&) = delete;
    WriteTransaction& operator=(const WriteTransaction&) = delete;

    // Whether the transaction was begun here or joined; false when the begin
    // failed (error() says why).
    bool active() const { return begun_ || joined_; }
    bool joined() const { return joined_; }
    WriteStatements& statements() { return statements_; }
    // Commits a transaction begun here when its statements all succeeded;
    // otherwise (or when the commit fails) rolls it back. Joined: only
    // reports whether the statements succeeded.
    bool commit();
    // Rolls back now (nothing when joined or already ended).
    void rollback();
    // Whether the connection's session has a transaction open, as the client
    // knows it from the server's last answer (no statement is sent).
    static bool open(db::Connection& connection);
    const QString& error() const { return error_; }
    int errorNumber() const { return errorNumber_; }

    // Runs `body` in one transaction on the network connection of the data
    // module. Inside the caller's transaction it joins it and only returns
    // the failure (left in lastWriteError). Otherwise it commits when the
    // body succeeded and rolls back when not, tries once more after a
    // deadlock or a lock wait timeout, and writes the failure to the audit
    // log (operation `auditOperation`) after the rollback.
    static bool run(TGenericoDb& dm, const QString& auditOperation,
                    const std::function<void(WriteStatements&)>& body);

private:
    db::Connection& connection_;
    WriteStatements statements_;
    bool begun_ = false;
    bool joined_ = false;
    QString error_;
    int errorNumber_ = 0;
};

// ------------------------------------------------------------ the document kinds

// The number kinds of the documents (GeraNumero's `tipo`).
namespace kind {
inline const QString Sale = QStringLiteral("VN");
inline const QString Purchase = QStringLiteral("CP");
inline const QString ServiceOrder = QStringLiteral("OS");
inline const QString Quote = QStringLiteral("OR");
inline const QString Dispatch = QStringLiteral("EX");
inline const QString CancelledSale = QStringLiteral("CV");
inline const QString CustomerOrder = QStringLiteral("PD");
inline const QString SupplierOrder = QStringLiteral("PF");
inline const QString PreOrder = QStringLiteral("PP");
inline const QString InternalEntry = QStringLiteral("EI");
inline const QString InternalExit = QStringLiteral("SI");
inline const QString SupplierReturn = QStringLiteral("DF");
inline const QString ConsignedPurchase = QStringLiteral("CC");
inline const QString ConsignmentReturn = QStringLiteral("CD");
inline const QString CustomerReturn = QStringLiteral("DV");
inline const QString Consignment = QStringLiteral("VC");
inline const QString Shipment = QStringLiteral("FR");
inline const QString Transport = QStringLiteral("TR");
inline const QString Consumption = QStringLiteral("US");
} // namespace kind

// What posting a document of one kind does.
struct DocumentKind {
    QStringView code;        // the number kind ("VN")
    QStringView tipo;        // venda.tipo / os.tipo ("1")
    QStringView counter;     // its column of `contador`
    QStringView header;      // header table ("venda" or "os")
    QStringView lines;       // line table ("vendadet" or "osdet")
    int stock;               // +1 lines come into stock, -1 leave it, 0 none
    bool ledger;             // may write receivables/payables (`recpag`)
    bool cashBook;           // may write cash-book rows (`caixa`)
    QStringView historyHeader;  // the archive twin of the header table (empty: none)
    QStringView historyLines;
    QStringView followedBy;  // number kinds it converts into, separated by ','
};

// Every kind, in the order of the document screen's buttons.
std::span<const DocumentKind> documentKinds();
// The kind of a number kind ("VN") or of a `tipo` code ("1"); null when unknown.
const DocumentKind* documentKind(QStringView code);
const DocumentKind* documentKindOfTipo(QStringView tipo);

// ------------------------------------------------------------ the pending mark

// A record laid out before its transaction, kept in a file of the
// workstation with the phase the posting reached. A posting that did not
// end leaves it; the next run reads it and writes the same record again.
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
    // The record and phase kept; false when there is none (or it is unreadable).
    bool read(QJsonObject& record, QString& phase) const;
    void remove() const;

private:
    QString path_;
};

} // namespace data
