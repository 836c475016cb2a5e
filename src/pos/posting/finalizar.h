#pragma once
// Finishing a till sale (the pay key F2 of the payment panel): the checks,
// the card transactions and the coupon close on the devices, the posting of
// the sale's rows in one transaction, the receipts and vouchers after it.
// The road itself runs the steps in their order; the device side and the
// data side are declared here so that each is written once.
#include <QString>
#include <array>

namespace pos {
class CounterContext;
struct PayCards;
}

namespace pos::internal {

// What one press of the pay key carries from step to step.
struct FinishingRun {
    // The printer's code of the form of each slot (slot 1 cash), set by the
    // checks.
    std::array<QString, 4> CodigoFiscalForma;
    // Exchange voucher when returns exceed purchases.
    double ValeTroca = 0;
    // Discount handed to the coupon close.
    double DescontoCupom = 0;
    // The document table of a captured document: "venda" or "os".
    QString tabelaDocumento = QStringLiteral("venda");
    // The sale's number once drawn (LastBuy).
    QString numero;
    // Card transactions approved in this run (slots 2 to 4), not yet
    // confirmed by their voucher.
    std::array<bool, 3> cartaoAprovado{};
};

// The sale in progress came from captured service orders ("Capturando OS"):
// the orders are stored already and the payment writes no sale of its own.
bool capturingServiceOrders(const CounterContext& counter);

// ------------------------------------------------------------ device side
// The checks before finishing: refusals show their message, focus the field
// to mend and end the press by the quiet abort. Sets the fiscal codes, the
// exchange voucher and the coupon message lines.
void ChecagemPagamento(CounterContext& counter, FinishingRun& run);
// Cards an earlier press left approved, settled before new ones; false
// when their manager does not run.
bool settleLeftCards(CounterContext& counter, FinishingRun& run);
// The forecourt's stored sale printed on its coupon, before the cards (a
// coupon a stopped press left open for the same sale is kept).
void printForecourtCoupon(CounterContext& counter);
// The card slots 2 to 4 as the pay key charges them.
PayCards shopCards(CounterContext& counter, FinishingRun& run);
// The card transactions of slots 2 to 4, before the sale number. False when
// one is refused: its message is shown, the TEF files are cleaned, the
// approved ones of this run are not confirmed and nothing may be posted.
bool TransacoesCartao(CounterContext& counter, FinishingRun& run);
// The approved cards of the run undone (the last first; each shown as
// cancelled when `show`) and its flags down.
void undoApproved(CounterContext& counter, FinishingRun& run, bool show);
// Asks until the printer answers. False on "NÃO": the approved cards of the
// run are not confirmed and the cancelled transaction is shown.
bool ImpressoraDisponivel(CounterContext& counter, FinishingRun& run);
// Totalises, pays and closes the coupon with the configured model's driver.
// False when the printer refused the close.
bool FecharCupomVenda(CounterContext& counter, FinishingRun& run);
// After the commit: the vouchers of the approved cards (each confirms its
// transaction). False when the voucher of slot 2 did not print.
bool ComprovantesCartao(CounterContext& counter, FinishingRun& run);
// After the commit: the credit-sale vouchers of the sale's unpaid
// instalments (when the workstation names such forms).
void ComprovanteImpressao(CounterContext& counter, FinishingRun& run);
// After the commit: the sale's receipt when no fiscal printer is configured
// and the workstation prints one; the delivery ticket; the expedition note
// on the fiscal printer.
void NotaVenda(CounterContext& counter, FinishingRun& run);
void ImpDelivery(CounterContext& counter, FinishingRun& run);
void ImpressaoNaoFiscalExpedicao(CounterContext& counter, FinishingRun& run);

// ------------------------------------------------------------ the road
// The pay key: the release gate, then the road.
void ExecutarPagamentoSenha(CounterContext& counter);
void ExecutarPagamentoClick(CounterContext& counter);

} // namespace pos::internal
