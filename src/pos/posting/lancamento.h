#pragma once
// The posting of a till sale. Everything the sale writes on the network
// database (header, lines, stock, serials, fuel, inter-company documents,
// receivables, card fees, raw materials, returns, cash book) is laid out
// first, while the counter asks and prints what it must, into one plain
// record; the record is kept in the workstation's pending mark before the
// coupon is closed, and written in one transaction. A retry (the next F2 or
// the next start of the counter) writes the same record again: the sale's
// number and coupon are those of the first attempt.
#include "data/record.h"
#include "pos/payment/pagamento.h"
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <array>
#include <vector>

namespace shell {
class HubContext;
}
namespace pos {
class CounterContext;
struct ReturnPosting;
}

namespace pos::internal {

struct FinishingRun;

// One row to insert: column -> value (text, number, or null).
using RowValues = QJsonObject;

// What the laying out of a sale reads of the counter and of its payment
// panel, read once when it begins (readCounter): the routines that lay the
// record out read this and never the counter.
struct CounterReading {
    // The payment block: its discount and the amounts of slots 1 to 4.
    double desconto = 0;
    std::array<double, 4> pagamentos{};
    // The totals, the parties and the till as the counter shows them.
    double totalProdutos = 0;
    double totalDevolucao = 0;
    QString cliente, vendedor, tillNumber;
    // The commission of the sale grid's current row.
    double comissaoItem = 0;
    // The forecourt's nozzle fields are shown: the lines move fuel.
    bool combustivel = false;
    // The payment panel: the envelope, the coupon notes, the forms and
    // amounts typed for slots 2 to 4, the detailed payment and the change.
    QString envelope;
    QString observacaoCupomTexto;
    QString observacaoCupom;
    std::array<QString, 3> formas;
    std::array<QString, 3> valores;
    bool detalhado = false;
    double troco = 0;
    // The settings the record follows.
    bool envelopeObrigatorio = false;
    bool enviarPagamentosAvista = false;
    bool lancarAutomatico = false;
    bool baixaMateriaPrima = false;
    QString pagamentoExcecao;
    QString ordemProdutos;
};

// The sale as a document record (its header, lines, stock, serials and
// receivables under the base's members) with the till's blocks beside it:
// the coupon, the fuel, the inter-company documents, the card fees, the raw
// materials, the cash book and the exchange voucher, the returned goods and
// the ending of documents stored before. The mark keeps it under the keys
// it has always had ("venda", "vendadet" ...).
struct SalePosting : data::DocumentRecord {
    QString cupom;              // the coupon number written into the sale
    QString operador;           // the user's nickname (audit rows)
    // Fuel lines: {tanque, bico, litros, qtde, preco, total}.
    QJsonArray combustivel;
    RowValues moviment;         // the common columns of the fuel movements
    // Inter-company documents: {entrada: RowValues, saida: RowValues,
    // linhasEntrada: [RowValues], linhasSaida: [RowValues]}.
    QJsonArray internos;
    // Card fees: {documento, cliente, forma, vencimento, conta, taxa, valor}.
    QJsonArray cartoes;
    bool materiaPrima = false;
    // The raw-material exits' numbers, drawn before the posting.
    QStringList numerosMateriaPrima;
    bool lancarCaixa = false;
    CashBookPosting caixaBloco; // the sale's cash-book block (key "caixa")
    bool valeTroca = false;
    CashBookPosting vale;
    bool devolucao = false;
    QString numeroDevolucao;    // drawn before the posting
    // The returned lines (`itbalcao` Tipo "D"), as returnedLines gives them.
    QJsonArray devolucoes;
    QString tillNumber, cliente, vendedor;
    double totalDevolucao = 0;
    QString envelope;
    bool detalhado = false;     // the payment-split dialog writes the ledger
    // The ending of documents stored before the payment: a forecourt sale
    // (table "venda") or captured service orders ("os", `documentos` their
    // numbers). No sale is written: the ledger and cash rows take the
    // document's number, the coupon number goes into the documents, and the
    // forecourt frees the nozzle that holds the sale.
    bool documentoExistente = false;
    QString tabelaDocumento;
    QStringList documentos;
    // The pre-sale this sale sells before the Z, marked by the till: its
    // `transito` row and lines go with the sale ({recno, marca, numero}).
    QJsonObject preVendaMarcada;
    // What was read of the counter for the laying out; not kept in the mark.
    CounterReading lido;
    // The road's own posting, right after the coupon closed: the sale's
    // number is this run's and no earlier attempt can have stored it, so the
    // posting reads nothing before its insert. Not kept in the mark: a
    // posting retried from the mark looks for the sale first.
    bool firstPosting = false;
};

QJsonObject toJson(const SalePosting& posting);
// The same record as its compact JSON text, made with no object between:
// what the pending mark keeps.
QByteArray toJsonText(const SalePosting& posting);
SalePosting salePostingFromJson(const QJsonObject& json);

// ------------------------------------------------------------ laying out
// What the laying out reads of the counter and of its payment panel.
CounterReading readCounter(CounterContext& counter);
// The sale header and the inter-company documents (the numbers these need
// are drawn here, before any transaction), from the record's reading.
void LancarVenda(shell::HubContext& hub, const FinishingRun& run, SalePosting& posting);
// The sale lines, stock, serials and fuel rows; throws db::Error when the
// lines or their serials cannot be read.
void LancarDetalhe(shell::HubContext& hub, SalePosting& posting);
// The receivables of the instalment table and the card fees; throws
// db::Error when the table cannot be read.
void LancarRecPag(shell::HubContext& hub, SalePosting& posting);
// The whole posting of the sale in progress: the totals summed again, the
// counter read once, the record laid out. A table that cannot be read
// throws db::Error, whose text tells the cashier which ("não foi possível
// ler a tabela (pagartmp) do servidor: ...").
SalePosting prepareSalePosting(CounterContext& counter, const FinishingRun& run);
// The cash-book rows of the record's sale as the reading holds the payment
// block and panel.
CashBookPosting cashBookPosting(const SalePosting& posting, const QString& kind, double total, double valeTroca);

// The returned lines of the sale in progress (`itbalcao` Tipo "D"), in the
// counter's order; throws db::Error when they cannot be read.
QJsonArray returnedLines(shell::HubContext& hub);
// The "DV" document of those lines under `number` (drawn before), laid out:
// its header, lines, stock, serials, cash row and the sale's note of it.
// Reads the stock now; throws db::Error when it cannot.
data::DocumentRecord returnRecord(shell::HubContext& hub, const ReturnPosting& posting, const QJsonArray& lines,
                                  const QString& number);

// ------------------------------------------------------------ writing
// The whole document the sale posts, its till blocks laid out as the rows
// they write (fuel meters, card fees, cash book, raw materials' exits,
// the return, the ending of stored documents); reads what it needs now and
// throws db::Error when it cannot. `paf`: the printer's counters of the
// cash book's fiscal rows, read before.
data::DocumentRecord saleDocument(shell::HubContext& hub, const SalePosting& posting,
                                  const fiscal::CaixaPafReadings& paf);
// Writes the record through the one post (one retry after a deadlock); a
// sale already stored under the number is not written again. A failure is
// audited after the rollback and returned (the reason in `error`).
bool postSale(shell::HubContext& hub, const SalePosting& posting, QString* error = nullptr);

// ------------------------------------------------------------ the pending mark
// The mark holds the record of a sale whose coupon is being closed or was
// closed and whose road did not end. `phase` is "closing" (the printer was
// asked to close the coupon; whether it did is asked of it), "posting"
// (coupon closed, not committed yet), "payment" (posted, the detailed
// payment still to be given) or "vouchers" (posted and paid; the card
// vouchers, prints and clearing of the counter follow).
bool writePendingMark(shell::HubContext& hub, const SalePosting& posting, const QString& phase);
bool readPendingMark(shell::HubContext& hub, SalePosting& posting, QString& phase);
void removePendingMark(shell::HubContext& hub);

// Writes the sale of a pending mark and clears the counter; false when there
// is no mark. A "closing" mark is settled first: posted when the printer
// closed its coupon, cancelled as an open coupon when it did not, kept when
// the printer cannot tell. The pay key runs it before a new sale, the
// counter's start after its check of an open coupon (`atStart`: a sale
// waiting for its detailed payment is left to the pay key, which opens the
// dialog again).
bool finishPendingSale(CounterContext& counter, bool atStart = false);
// A sale whose coupon the printer cancelled (its card undone) while the
// database kept it and the mark could not say so ("cancelled"): held for the
// rest of the run, so that finishPendingSale removes it (marked first when
// the mark takes it) before anything else, never finishing it as sold.
void holdSaleOfCancelledCoupon(const SalePosting& posting);

} // namespace pos::internal
