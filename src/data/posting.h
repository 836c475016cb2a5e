#pragma once
// How a document is posted: the rows it writes on the network database are
// laid out first into a record, kept in a pending mark on the workstation,
// and written in one transaction; a failure leaves the mark, and the write
// is tried again from it, never laid out a second time.
//
//   data::PendingMark mark(path);
//   mark.write(record, u"posting"_s);            // before the transaction
//   const bool posted = data::run(dm, u"VENDA"_s, [&](db::WriteStatements& w) {
//       w.exec(u"insert into venda ..."_s);        // a failed statement skips the rest
//       w.insertRows(u"vendadet"_s, lines);       // one statement for all the lines
//   });
//   if (posted)
//       mark.remove();                            // else the next run retries from the mark
#include "platform/db/transaction.h"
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

// The kinds of movement document, in the order of the document screen's
// options (CkVenda, CkCompra ...): the enum of the rows of documentKinds().
enum class MovementKind {
    Venda,
    Compra,
    OS,
    Orcamento,
    Expedicao,
    VendaCancelada,
    Pedido,
    PedidoFornecedor,
    PrePedido,
    EntradaInterno,
    SaidaInterno,
    DevolucaoFornecedor,
    CompraConsignada,
    DevolucaoConsignada,
    DevolucaoCliente,
    VendaConsignada,
    Frete,
    Transporte,
    Consumo,
};

// What a document of one kind is and what posting it does. The screen's own
// columns (its option, captions, rights and fields) are kept by the document
// screen in its table, keyed by `id`.
struct DocumentKind {
    MovementKind id;
    QStringView code;        // the number kind ("VN")
    QStringView tipo;        // venda.tipo / os.tipo ("1")
    QStringView counter;     // its column of `contador`
    QStringView prefix;      // its numbers: the prefix, eight digits and the year ("VN-")
    QStringView header;      // header table ("venda" or "os")
    QStringView lines;       // line table ("vendadet" or "osdet")
    bool customer;           // made out to a customer (else to a supplier)
    int stock;               // +1 lines come into stock, -1 leave it, 0 none
    bool ledger;             // may write receivables/payables (`recpag`)
    bool cashBook;           // may write cash-book rows (`caixa`)
    QStringView historyHeader;  // the archive twin of the header table (empty: none)
    QStringView historyLines;
    QStringView followedBy;  // number kinds it converts into, separated by ','

    bool serviceTables() const { return header == u"os"; }
};

// Every kind, in the order of MovementKind.
std::span<const DocumentKind> documentKinds();
const DocumentKind& documentKind(MovementKind kind);
// The kind of a number kind ("VN") or of a `tipo` code ("1"); null when unknown.
const DocumentKind* documentKind(QStringView code);
const DocumentKind* documentKindOfTipo(QStringView tipo);

// ------------------------------------------------------------ posting a document

class PendingMark;

// Where a posting that spans a printer or a card keeps its record: the mark,
// the phase, and whether it must reach the disk before the write.
struct MarkAt {
    const PendingMark& mark;
    QString phase;
    bool durable = true;
};

// Posts one document of `kind`, its record laid out and its numbers drawn
// before: the record kept in `mark` when given (a mark that cannot be
// written posts nothing), then `write` in one run of the data module, tried
// once more after a deadlock, the failure audited under `auditOperation`
// (led by `auditSubject`). The mark is left for the caller to remove once
// what follows the posting (a voucher, a cleared counter) is done.
bool post(TGenericoDb& dm, const DocumentKind& kind, const QJsonObject& record, const MarkAt* mark,
          const QString& auditOperation, const std::function<void(WriteStatements&)>& write,
          const QString& auditSubject = QString());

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
