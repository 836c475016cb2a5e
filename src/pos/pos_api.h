#pragma once
// The point of sale: what other areas may call. The counter screen opens
// through the screen table ("TBalcao.FormaAtende" with the mode code, the
// title and the window caption), which the main menu's counter, cashier,
// dispatch and fuel buttons call.
//
// The document operations below ask nothing and show nothing. They write on
// the network database through the caller's open transaction when there is
// one (the caller then commits or rolls back), else in their own; they
// return false when a statement failed.
#include <QString>

namespace shell {
class HubContext;
}
namespace data {
struct DocumentRecord;
}

namespace pos {

// Registers the counter's published operations in the screen table.
void registerScreens();

// The release code of a payment-form challenge (a whole number from 0 to
// 999998 in decimal, as the counter's release panel shows it): the code a
// supervisor gives the cashier for it and the code the panel expects. Empty
// for a challenge that is not such a number.
QString CodigoLiberacaoPagamento(const QString& challenge);

// Deletes a sale (`venda` and its `vendadet` lines, company and number) and
// leaves the cancellation trail: one "CV" header (Tipo "C", Placa = the
// deleted number, Observacao = its observation followed by `motivo`) with one
// "C" line per deleted line, the stock given back and missing serials put
// back from `seriecp`, the audit row "Exclusão". A quote ("OR-...") is
// deleted without trail. `tillNumber` is the suffix of the "CV" number;
// `fuelScreen` gives a fuel sale's litres back to its tank.
bool ExcluirVenda(shell::HubContext& hub, const QString& empresa, const QString& numero, const QString& motivo,
                  const QString& tillNumber, bool fuelScreen = false);

// Deletes a document of `table` ("venda", or "os" for a service order; its
// lines in the table with "det" after the name) with the trail ExcluirVenda
// leaves, in one write: the "C" lines and the "CV" header under one number
// drawn before, the stock given back (`servicesKeepStock`: not for a product
// of kind "Serviço"; `returnedTitlesKeepStock`: not for a rented title whose
// return was posted), the audit row "Exclusão"; a quote ("OR-...") without
// trail.
struct DocumentDeletion {
    QString table = QStringLiteral("venda");
    QString empresa, numero, motivo, tillNumber;
    bool servicesKeepStock = false;
    bool returnedTitlesKeepStock = false;
    // Its cash-book, fiscal cash and ledger rows go in the same write.
    bool cashAndLedger = false;
};
bool ExcluirDocumento(shell::HubContext& hub, const DocumentDeletion& deletion);

// The marker of a coupon left open on the fiscal printer ("txt/cupom.txt" of
// the program folder): a counter that finds it at its opening cancels that
// coupon.
QString openCouponMarkerPath(const shell::HubContext& hub);
// Whether that marker holds a coupon left open. The restaurant keeps its
// payment's mark at the same path: a mark it cleared, its table paid, is no
// open coupon; one it holds, or a file there that cannot be read, is one.
bool couponLeftOpen(const shell::HubContext& hub);

// Deletes a customer return ("DV", Tipo "7") that sale `referencia` used as
// credit: its lines leave stock again (services excepted), its rows go and
// the audit row "Exclusão Devolução" is written.
bool ExcluirDevolucao(shell::HubContext& hub, const QString& numero, const QString& empresa,
                      const QString& referencia);

// The raw materials of a till sale's products leave stock as internal-exit
// documents ("SI", Tipo "5"), one per sale line with raw materials.
bool BaixaMateriaPrima(shell::HubContext& hub, const QString& empresa, const QString& numero);

// Posts the returned items of the sale in progress (the workstation's
// `itbalcao` rows of Tipo "D") as one "DV" return document, gives them back
// to stock, books "( # ) Troca de Mercadoria" in the cash book and links sale
// `numeroVenda` to the return through its Placa. Returns the "DV" number
// (empty when nothing was written). `numeroDevolucao`, when given, is used
// instead of drawing one (the caller draws it before opening its
// transaction).
struct ReturnPosting {
    QString empresa;         // the current company
    QString tillNumber;      // NumCaixa
    QString cliente;         // the customer's name
    QString vendedor;        // the salesperson
    QString numeroVenda;     // the sale just posted (LastBuy)
    double total = 0;        // ExchangeRunningTotal
    QString numeroDevolucao; // optional, drawn when empty
};
QString LancarDevolucao(shell::HubContext& hub, const ReturnPosting& posting);
// The same return laid out under `numero` (drawn by the caller), for a
// caller that posts it linked to its own document in one write. Throws
// db::Error when the returned lines cannot be read.
data::DocumentRecord returnDocument(shell::HubContext& hub, const ReturnPosting& posting, const QString& numero);

} // namespace pos
