// The rental counter's faces over its screen.
#include "videorental/cnfaces.h"
#include "platform/ui/color.h"
#include "platform/ui/querygridmodel.h"
#include "videorental/cnbalcao.h"
#include "videorental/cnpagamento.h"
#include "data/posting.h"
#include "pos/pos_api.h"
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>

using namespace Qt::StringLiterals;

namespace videorental::internal {

// Lets the shared counter routines read and change the rental counter's screen without knowing it.
// Calls go straight through to the counter's labels, totals, queries and grid, so a value read
// here is the one on the screen at that moment. The rule methods fill plain structures that tell a
// shared routine where the rental differs. The object holds a reference to the counter and must
// not outlive it. The sale queries are reached through cnDb_, so hasSaleData has to be true before
// saleItems, saleHeader or reloadSale is called.
RentalCounterFaces::RentalCounterFaces(TCnBalcao& counter) : c_(counter)
{
    // The rights are taken once, here. VerClienteClick resets DireitoPagamentoPessoaFisica for a
    // new customer, so faces made before that still give the earlier answer through rights().
    rights_.ExcluirItem = c_.DireitoExcluirItem;
    rights_.CaixaAbortarVenda = c_.DireitoAbortarVenda;
    rights_.AutorizaPagamentoPessoaFisica = c_.DireitoPagamentoPessoaFisica;
}

pos::LineDeletionRules RentalCounterFaces::lineDeletionRules() const
{
    pos::LineDeletionRules r;
    r.postsPendingRow = true;
    r.printsInEveryMode = true;
    r.positionWidth = 3;
    r.lastLiveLineCancelsCoupon = true;
    r.fiscalEdition = false;
    r.focusesEntryWhenLeft = true;
    r.messageColour = ui::clBlack;
    // Keep this the word LimparDados shows: postPendingLine looks for it at the end of the label
    // to know that the counter was free.
    r.freeText = u"Livre"_s;
    r.release = c_.liberacao;
    return r;
}

pos::LeaveRules RentalCounterFaces::leaveRules() const
{
    pos::LeaveRules r;
    r.countsTableLines = true;
    // The mode is told from the window title; a title without "Caixa" counts as the counter.
    r.mode = c_.windowTitle().contains(u"Caixa"_s) ? u"Caixa"_s : u"Balcão"_s;
    r.mayLeaveWithSale = c_.DireitoSairComVenda;
    r.cashierQuestionInEveryMode = true;
    r.issuer = u"o Quorex"_s;
    r.coloured = false;
    r.refusalKind = u"Atenção"_s;
    r.serialsInUse = c_.settings_.UsaNumeroSerie;
    r.serialsOfCompanyPurchase = false;
    r.couponOnCounterModelOnly = true;
    // A coupon being paid is its payment's and stays; one the printer would
    // not cancel keeps the sale on it (the printer's refusal says so).
    TCnBalcao& c = c_;
    // Answers true when the payment's mark is held, when the coupon was cancelled, or when there
    // was none to cancel. With no coupon open, cancelOpenCoupon may give false, yet !open makes
    // the answer true.
    r.cancelCoupon = [&c] {
        if (data::PendingMark(rentalPendingMarkPath(c.hub_)).held())
            return true;
        // Read before the cancellation, which can change both the flag and what couponLeftOpen
        // reports.
        const bool open = c.CupomFiscalAberto || pos::couponLeftOpen(c.hub_);
        return c.cancelOpenCoupon() || !open;
    };
    return r;
}

namespace {

// The rental's questions and refusals in the box's plain colour, a failed
// write as an error without the user's nickname.
pos::OperationMessages rentalMessages() { return {ui::clBlack, ui::clBlack, false, u"ERRO"_s}; }

} // namespace

pos::OperationDeletionRules RentalCounterFaces::operationDeletionRules() const
{
    pos::OperationDeletionRules r;
    r.messages = rentalMessages();
    r.movement = u"Estoque + Locação"_s;
    r.servicesKeepStock = true;
    r.returnedTitlesKeepStock = true;
    return r;
}

pos::OperationReversalRules RentalCounterFaces::operationReversalRules() const
{
    pos::OperationReversalRules r;
    r.table = u"os"_s;
    r.completesNumber = false;
    r.messages = rentalMessages();
    r.movement = u"Estoque + Locação"_s;
    r.reversalWord = u"Estorno"_s;
    r.leavesTrail = false;
    r.returnedTitlesKeepStock = true;
    return r;
}

bool RentalCounterFaces::hasSaleData() const { return c_.cnDb_ != nullptr; }
db::Query& RentalCounterFaces::saleItems() { return c_.cnDb_->ItBalcao; }
db::Query& RentalCounterFaces::saleHeader() { return c_.cnDb_->CfBalcao; }
bool RentalCounterFaces::couponOpen() const { return c_.CupomFiscalAberto; }
QString RentalCounterFaces::customerName() const { return c_.NomeCliente->text(); }
QString RentalCounterFaces::sellerName() const { return c_.NomeVendedor->text(); }
// More than a printer command: a paid sale waiting for its posting is posted first and gives
// false, and a successful cancellation also clears the sale from the screen.
bool RentalCounterFaces::cancelOpenCoupon() { return c_.CancelaCupomAbertoClick(); }
void RentalCounterFaces::setSellerName(const QString& name) { c_.NomeVendedor->setText(name); }
void RentalCounterFaces::setCustomerName(const QString& name) { c_.NomeCliente->setText(name); }
void RentalCounterFaces::clearSale() { c_.LimparDados(); }

void RentalCounterFaces::reloadSale()
{
    // The lines are read again before the grid and the totals, which both show what the query
    // holds now.
    c_.cnDb_->ItBalcao.open();
    c_.gridModel_->reload();
    c_.SomaTotal();
}

double RentalCounterFaces::saleTotal() const { return c_.TotalProdutos + c_.TotalLocacao; }
double RentalCounterFaces::exchangeTotal() const { return c_.TotalDevolvido; }
void RentalCounterFaces::setExchangeTotal(double total) { c_.TotalDevolvido = total; }
void RentalCounterFaces::recountTotals() { c_.SomaTotal(); }
// The inverse of saleTotal: with rentals of 12, a total of 40 leaves 28 as goods. The next
// SomaTotal counts from the lines again and overwrites it.
void RentalCounterFaces::setSaleTotal(double total) { c_.TotalProdutos = total - c_.TotalLocacao; }
QString RentalCounterFaces::displayedTotal() const { return c_.TotalDisplay->text(); }
QString RentalCounterFaces::itemCountText() const { return c_.TotalItens->text(); }
void RentalCounterFaces::showTotal(const QString& text) { c_.TotalDisplay->setText(text); }
void RentalCounterFaces::showItemCount(const QString& text) { c_.TotalItens->setText(text); }

shell::HubContext& RentalCounterFaces::hub() const { return c_.hub_; }
QString RentalCounterFaces::serviceMode() const { return c_.mode_; }
QString RentalCounterFaces::tillNumber() const { return c_.settings_.NumeroCaixa; }
QDate RentalCounterFaces::workingDate() const { return c_.workingDate(); }
QString RentalCounterFaces::modeTitle() const { return c_.TipoAtendimento->text().trimmed(); }
QString RentalCounterFaces::operatorName() const { return c_.NomeUsuario->text(); }
QString RentalCounterFaces::clockText() const { return c_.HoraNow->text(); }

bool RentalCounterFaces::entryEnabled() const { return c_.DEntrada->isEnabled(); }
void RentalCounterFaces::focusEntry() { c_.DEntrada->setFocus(); }
void RentalCounterFaces::refreshSaleGrid() { c_.gridModel_->reload(); }
void RentalCounterFaces::selectSaleRow(int row) { c_.DbgVenda->selectRow(row); }
// A serial of the line goes back, as its deletion gives it.
void RentalCounterFaces::releaseCurrentItem() { c_.ItBalcaoBeforeDelete(); }
// The rental numbers the items the printer printed, cancelled ones included.
QString RentalCounterFaces::couponPosition(int recno, int) { return c_.printedItemNumber(recno); }
QString RentalCounterFaces::productLine() const { return c_.PnProduto->text(); }
void RentalCounterFaces::showProductLine(const QString& text) { c_.PnProduto->setText(text); }
double RentalCounterFaces::lineTotal(double quantity, double price, double discount, double surcharge) const
{
    return c_.lineTotal(quantity, price, discount, surcharge);
}

} // namespace videorental::internal
