#pragma once
// The document kinds: one table of data, every column read by the code
// that decides by it. A kind's code, its `tipo`, its number prefix and its
// tables are spelt here and nowhere else; a reader of documents asks for
// its condition by kind:
//
//   u"select * from venda where "_s + data::kindIn({data::MovementKind::Venda, data::MovementKind::Pedido})
//       // "tipo in ('1','6')"
//   data::kindIn({data::MovementKind::Venda}, u"v.tipo")         // "v.tipo='1'"
//   data::numberKindIn({data::MovementKind::Venda}, u"Documento") // "left(Documento,2)='VN'"
//   data::numberOfKind(data::MovementKind::OS, u"Placa")         // "Placa like 'OS-%'"
#include <QString>
#include <QStringView>
#include <initializer_list>
#include <span>

namespace data {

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

// The staff row the raw materials' exits carry: made by the program for
// them, never a person to choose.
inline const QString RawMaterialExitStaff = QStringLiteral("ZIVARA");

// The customer and supplier the stock adjustments carry: register rows the
// program makes for them, never a party to choose.
inline const QString StockAdjustmentParty = QStringLiteral("AJUSTE DE ESTOQUE");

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
    QStringView code;        // the number kind ("VN"), GeraNumero's kind
    QStringView tipo;        // venda.tipo / os.tipo ("1"): kindIn
    QStringView counter;     // its column of `contador`: GeraNumero, the renumbering
    QStringView prefix;      // its numbers: the prefix, eight digits and the year ("VN-")
    QStringView header;      // header table ("venda" or "os")
    QStringView lines;       // line table ("vendadet" or "osdet")
    bool customer;           // made out to a customer (else to a supplier)
    // +1 its lines come into stock, -1 they leave it, 0 it moves none: the
    // sign `post` gives a record's stock moves (a kind of 0 is refused
    // any), the way the document screen moves a line and the stock recount
    // counts the stored documents.
    int stock;
    bool ledger;             // may write receivables/payables (`recpag`): `post` refuses them otherwise
    bool cashBook;           // may write cash-book rows (`caixa`): `post` refuses them otherwise
    QStringView historyHeader;  // the archive twin of the header table (empty: never archived)
    QStringView historyLines;
    QStringView followedBy;  // number kinds it converts into, separated by ','

    bool serviceTables() const { return header == u"os"; }
    // The customer owes its total: a customer's document that may take cash
    // and brings no goods back counts against the customer's credit limit.
    bool chargesCustomer() const { return customer && cashBook && stock <= 0; }
    // The header and line tables shown: the archive twins when `history`.
    QString headerTable(bool history) const { return (history ? historyHeader : header).toString(); }
    QString lineTable(bool history) const { return (history ? historyLines : lines).toString(); }
};

// Every kind, in the order of MovementKind.
std::span<const DocumentKind> documentKinds();
const DocumentKind& documentKind(MovementKind kind);
// The kind of a number kind ("VN") or of a `tipo` code ("1"); null when unknown.
const DocumentKind* documentKind(QStringView code);
const DocumentKind* documentKindOfTipo(QStringView tipo);
// The kind of a document number by its prefix ("VN-00000012/26"); null when
// no kind's prefix begins it.
const DocumentKind* documentKindOfNumber(QStringView number);
// Whether a document of `from` converts into one of `to`.
bool convertsInto(MovementKind from, MovementKind to);

// ------------------------------------------------------------ conditions by kind

// `column` of a document table holding one of the kinds' `tipo`:
// "tipo='1'", "tipo in ('1','6')" ("1=0" for none).
QString kindIn(std::initializer_list<MovementKind> kinds, QStringView column = u"tipo");
QString kindIn(std::span<const MovementKind> kinds, QStringView column = u"tipo");
// The negation: "tipo<>'3'", "tipo not in ('9','3')".
QString kindNotIn(std::initializer_list<MovementKind> kinds, QStringView column = u"tipo");
// A document number column whose first two letters are one of the kinds'
// codes: "left(Documento,2)='VN'", "left(Documento,2) in ('CP','CC')".
QString numberKindIn(std::initializer_list<MovementKind> kinds, QStringView column = u"Documento");
// A number column holding a number of the kind: "Placa like 'VN-%'".
QString numberOfKind(MovementKind kind, QStringView column);
// The kind's `tipo` as an SQL text ("'1'").
QString quotedTipo(MovementKind kind);
// The `tipo` codes of the lines a stock balance counts on one side, by the
// kinds' stock direction: `sign` +1 the kinds that come in and a production
// order's lines ('Z', which come in once produced: the reader bounds them
// by their DataConclusao), -1 the kinds that go out: "('2','4',...)".
// `goodsTablesOnly` leaves out the kinds of the service tables, whose lines
// a balance counts apart.
QString tiposMovingStock(int sign, bool goodsTablesOnly = false);

// ------------------------------------------------------------ lines that moved no stock

// The `Tipo` of a stored document's line that moved no stock when the
// document was written (a line of goods takes its document's kind), and so
// gives none back and takes no raw materials.
enum class StoredLine : char16_t {
    Returned = u'X',   // goods given back in an exchange: their return document moved them
    Cancelled = u'R',  // cancelled on the printer, struck out, or removed from a table
};
// Whether a line of this `Tipo` moved no stock.
bool movedNoStock(QStringView tipo);
// The lines that moved stock: "coalesce(tipo,'') not in ('X','R')".
QString linesMovingStock(QStringView column = u"tipo");

} // namespace data
