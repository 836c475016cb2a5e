// The pay key of the cashier: the road that finishes a till sale.
//
// The checks, the card transactions and the coupon close run first; the
// sale's number is drawn before the coupon closes; the whole posting is laid
// out before the close and kept in the pending mark ("closing") before the
// close is asked of the printer, then ("posting") once the coupon is closed,
// and written in one transaction; the receipts and vouchers come after the
// commit. A posting that fails, or a program that ends in the middle, leaves
// the mark: the next F2 or the next start of the counter asks the printer
// whether a closing coupon closed and writes the same sale, with no second
// coupon and no second number, or cancels a coupon that stayed open.
#include "pos/api/releaseanswer.h"
#include "pos/posting/finalizar.h"
#include "pos/common/counterhelpers.h"
#include "data/genericodb.h"
#include "data/posting.h"
#include "fiscal/fiscal_api.h"
#include "platform/db/crashpoint.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/ui/color.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "pos/api/countercontext.h"
#include "pos/api/coupon.h"
#include "pos/api/paykey.h"
#include "pos/cash/fechamento.h"
#include "pos/common/counterstate.h"
#include "pos/api/forecourt.h"
#include "pos/capture/capturar.h"
#include "pos/items/exclusaoitem.h"
#include "pos/posting/documentoexistente.h"
#include "pos/posting/lancamento.h"
#include "pos/payment/pagamento.h"
#include "pos/api/paymentrules.h"
#include "pos/api/salelines.h"
#include "pos/api/cardpayment.h"
#include "tef/tef_api.h"
#include "shell/hub/context.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <optional>
#include "shell/cfg.h"

using namespace Qt::StringLiterals;

namespace pos::internal {

namespace {

// The press whose sale stayed pending in this run (a failed commit, a
// detailed payment left undone): the pay key that finishes the sale prints
// its vouchers, which confirm its cards. A new start has none: its TEF
// recovery undoes such cards instead.
std::optional<FinishingRun>& heldRun()
{
    static std::optional<FinishingRun> run;
    return run;
}

// The detailed payment of a posted sale: the payment-split dialog writes the
// sale's ledger rows. False while it was left without them.
bool pagamentoDetalhado(CounterContext& b, const SalePosting& s)
{
    return pos::detailedPaymentSent(b.hub(), {s.numero, s.cliente, s.vendedor, serverDate(b.hub()), true}, &b.counterWindow());
}

// What follows the commit: the workstation's last sale, the marks, the
// vouchers and prints of a road in progress (`run`; none on a retry), the
// clearing of the counter. The pending mark stays, as "vouchers", until the
// counter is cleared: a card whose voucher never printed is undone by the
// next start, which then cancels the sale it finds in the mark; otherwise the
// start only clears the counter of the posted sale.
void afterCommit(CounterContext& b, const SalePosting& s, FinishingRun* run)
{
    shell::HubContext& hub = b.hub();
    shell::cfg::setText(hub.settings, shell::cfg::LastBuy, s.numero);
    // The workstation's last sale is a sale: a paid service order is not one
    // (the reprint looks for it among the sales).
    if (s.tabelaDocumento != u"os"_s)
        recordLastSale(hub, s.numero);
    hub.sql().ExecLocalSqlQuietly(u"update cfbalcao set desconto=0"_s);
    for (const QString& serial : s.series)
        hub.sql().ExecTmpSqlQuietly(u"delete from serialtmp where CodigoFornecedor="_s + db::quote(serial));
    QFile::remove(openCouponMarkerPath(hub));
    // After a detailed payment the mark should say it was given: one left
    // at "payment" (or at the posting) has the dialog opened again by the
    // next F2, which only the payment sent again closes (Esc leaves the
    // sale pending); that post finds the rows written and writes nothing.
    if (!writePendingMark(hub, s, u"vouchers"_s) && s.detalhado)
        ui::ShowMessageBox(nick(b, u", o Pagamento Detalhado da Venda ["_s + s.numero + u"] foi lançado, mas não foi possível "_s
                                   u"gravar a marca do pagamento em ["_s + QDir::toNativeSeparators(postingPendingMarkPath(hub))
                               + u"]. Verifique o espaço e a permissão da pasta do programa. Se o Caixa abrir de novo o "_s
                                 u"Pagamento Detalhado desta Venda, distribua os valores e tecle F8 como antes: o pagamento "_s
                                 u"já lançado não é gravado outra vez. Não tecle Esc, que deixa a Venda pendente !!!"_s),
                           u"Atenção"_s, u"OK"_s, 0, ui::clRed);

    if (run) {
        db::crashPoint("venda.vouchers");
        // The prints below read the sale from the counter: it is cleared
        // after them, whether the card's voucher printed or not.
        ComprovantesCartao(b, *run);
        db::crashPoint("venda.confirmed");
        NotaVenda(b, *run);
        if (shell::cfg::isOn(hub, shell::cfg::localOption::ImprimirDelivery) || b.settings().ImprimirDelivery)
            ImpDelivery(b, *run);
        ComprovanteImpressao(b, *run);
        if (b.options().caixaexpedicaofiscal)
            ImpressaoNaoFiscalExpedicao(b, *run);
    }
    b.clearSale();
    SaidaFormaClick(b);
    removePendingMark(hub);
}

// Writes the sale of the record and finishes the road. False when it stays
// pending (the failure shown).
bool postAndFinish(CounterContext& b, SalePosting& s, const QString& phase, FinishingRun* run)
{
    shell::HubContext& hub = b.hub();
    if (phase != u"payment"_s) {
        QString error;
        if (!postSale(hub, s, &error)) {
            ui::ShowMessageBox(nick(b, u", não foi possível gravar a Venda ["_s + s.numero
                                           + u"] no banco de dados. O Cupom Fiscal já está fechado: tecle F2 "_s
                                             u"novamente para gravar a Venda, sem emitir outro Cupom !!!"_s),
                               u"Atenção"_s, u"OK"_s, 0, ui::clRed);
            paymentPanel(b).ExecutarPagamentoNormal->setEnabled(true);
            return false;
        }
        db::crashPoint("venda.committed");
    }
    if (s.detalhado) {
        // A mark that cannot take this phase stays at the posting: its retry
        // finds the sale posted and asks for the detailed payment again,
        // whose post finds the rows a payment given before wrote and writes
        // nothing (the payment taken as given), so it is never written twice.
        writePendingMark(hub, s, u"payment"_s);
        if (!pagamentoDetalhado(b, s)) {
            paymentPanel(b).ExecutarPagamentoNormal->setEnabled(true);
            return false;
        }
    }
    afterCommit(b, s, run);
    return true;
}

// The coupon number of the record: the one the open coupon took, asked of
// the printer when the item printing did not keep it.
void takeCouponNumber(SalePosting& s)
{
    if (!s.cupom.isEmpty())
        return;
    s.cupom = openCouponNumber();
    if (!s.cupom.isEmpty() && !s.documentoExistente)
        s.header[u"CupomFiscal"_s] = s.cupom;
}

// The printer's counters of the coupon just closed, in the fiscal edition.
void takeClosedCouponCounters(shell::HubContext& hub, SalePosting& s)
{
    if (shell::cfg::text(hub.settings, shell::cfg::VersaoEspecial) == u"PAF"_s && !s.documentoExistente) {
        s.header[u"ccf_cvc_cbp"_s] = fiscal::LeInformacaoFiscal(hub, u"ccf_cvc_cbp"_s);
        s.header[u"coo"_s] = fiscal::LeInformacaoFiscal(hub, u"coofinal"_s);
    }
}

using CouponEnd = pos::CouponEnd;

// Whether the coupon of a record whose close was asked of the printer did
// close: the printer's status says so; a model that cannot tell is asked
// for its coupon number (a later document means the coupon closed), and
// then the cashier, who has the paper in hand.
CouponEnd couponEnd(CounterContext& b, const SalePosting& s, bool askCashier)
{
    const CouponEnd end = pos::couponEnd(b.hub(), s.cupom);
    if (end != CouponEnd::Unknown || !askCashier)
        return end;
    return pos::cashierSaysClosed(s.cupom, u"da Venda ["_s + s.numero + u"]"_s, true) ? CouponEnd::Closed : CouponEnd::Open;
}

enum class ClosingMark { Posting, Cancelled, Kept };

// A record whose coupon close was under way when the road stopped. Closed:
// the mark becomes a pending posting. Still open: the coupon is cancelled as
// an open coupon left on the printer is, the sale in progress cleared and
// the mark removed. The mark stays while the printer cannot tell or refuses
// the cancellation, so that a paid coupon is never taken for an open one.
ClosingMark settleClosingMark(CounterContext& b, SalePosting& s)
{
    shell::HubContext& hub = b.hub();
    switch (couponEnd(b, s, true)) {
    case CouponEnd::Closed:
        takeCouponNumber(s);
        takeClosedCouponCounters(hub, s);
        writePendingMark(hub, s, u"posting"_s);
        return ClosingMark::Posting;
    case CouponEnd::Open:
        if (!ui::runGuarded([&] { b.cancelStoppedCoupon(); }))
            return ClosingMark::Kept;
        hub.auditLog().WriteAuditLog(u"Fiscal"_s, u"Cancelamento de Cupom Fiscal ["_s + s.cupom + u"] aberto da Venda ["_s
                                                      + s.numero + u"], não fechado."_s);
        QFile::remove(openCouponMarkerPath(hub));
        removePendingMark(hub);
        return ClosingMark::Cancelled;
    case CouponEnd::Unknown:
        break;
    }
    return ClosingMark::Kept;
}

// The sale whose coupon the printer cancelled, removed from the database
// (the printer not asked again; a sale no longer there counts) and the
// counter cleared; false while the database refuses (its message shown).
bool dropCancelledSale(CounterContext& b, const SalePosting& s)
{
    shell::HubContext& hub = b.hub();
    if (!fiscal::RemoveSaleOfCancelledCoupon(hub, s.numero))
        return false;
    hub.sql().ExecLocalSqlQuietly(u"update configgrl set ultimavenda=' '"_s);
    shell::cfg::setText(hub.settings, shell::cfg::LastBuy, QString());
    QFile::remove(openCouponMarkerPath(hub));
    b.clearSale();
    return true;
}

// The sale of a mark whose coupon the printer cancelled, removed; the mark
// stays while the database refuses, the cashier told.
void removeSaleOfCancelledCoupon(CounterContext& b, const SalePosting& s)
{
    if (!dropCancelledSale(b, s)) {
        ui::ShowMessageBox(nick(b, u", o Cupom Fiscal da Venda ["_s + s.numero
                                   + u"] já foi cancelado, mas a Venda não saiu do banco de dados. Tecle F2 "_s
                                     u"novamente para excluí-la, antes de outra Venda !!!"_s),
                           u"Atenção"_s, u"OK"_s, 0, ui::clRed);
        return;
    }
    removePendingMark(b.hub());
}

// The sale of holdSaleOfCancelledCoupon, known only to this run: its mark
// still holds a phase that would finish it as sold, or post it again.
std::optional<SalePosting>& unmarkedCancelledSale()
{
    static std::optional<SalePosting> sale;
    return sale;
}

// The held sale: marked "cancelled" when the mark takes it now, and then
// removed as any such mark; otherwise removed, then its mark. It stays held,
// the cashier told, while its sale or its mark stays.
void settleUnmarkedCancellation(CounterContext& b)
{
    shell::HubContext& hub = b.hub();
    std::optional<SalePosting>& held = unmarkedCancelledSale();
    const SalePosting s = *held;
    if (writePendingMark(hub, s, u"cancelled"_s)) {
        held.reset();
        removeSaleOfCancelledCoupon(b, s);
        return;
    }
    const QString where = QDir::toNativeSeparators(postingPendingMarkPath(hub));
    const QString rest = u" Verifique o espaço e a permissão da pasta do programa e tecle F2 novamente. Não feche o programa "_s
                         u"antes disso: fechado, ele não saberá mais que o cupom foi cancelado !!!"_s;
    if (!dropCancelledSale(b, s)) {
        ui::ShowMessageBox(nick(b, u", o Cupom Fiscal da Venda ["_s + s.numero + u"] já foi cancelado, mas a Venda não saiu do "_s
                                   u"banco de dados, nem isso pôde ser gravado em ["_s + where + u"]."_s + rest),
                           u"Atenção"_s, u"OK"_s, 0, ui::clRed);
        return;
    }
    removePendingMark(hub);
    if (data::PendingMark(postingPendingMarkPath(hub)).held()) {
        ui::ShowMessageBox(nick(b, u", a Venda ["_s + s.numero + u"], de Cupom Fiscal cancelado, foi excluída, mas a sua marca "_s
                                   u"em ["_s + where + u"] não pôde ser apagada."_s + rest),
                           u"Atenção"_s, u"OK"_s, 0, ui::clRed);
        return;
    }
    held.reset();
}

} // namespace

bool capturingServiceOrders(const CounterContext& b)
{
    return serviceOrderMark(b) == u"Capturando OS"_s && !captureValues().DocumentoCapturado.trimmed().isEmpty();
}

// ============================================================ the gate

void ExecutarPagamentoSenha(CounterContext& b)
{
    // A press while the cards are charged would start a second payment.
    if (tef::CardsCharging::active())
        return;
    if (const ReleasePanel p = releasePanel(b); p.panel && releaseUnderWay(*p.panel, p))
        return;
    PaymentPanel* p = PaymentPanel::of(b);
    // The amounts being typed count as the road would read them.
    storeTypedAmounts(b);
    if (!p || !paymentNeedsRelease(b.settings().FormaPagamentoSenha,
                                   {p->Forma1->text(), paymentPanel(b).Forma2->currentText(),
                                    paymentPanel(b).Forma3->currentText(), paymentPanel(b).Forma4->currentText()},
                                   {blockValue(b, u"Pagamento1"_s), blockValue(b, u"Pagamento2"_s),
                                    blockValue(b, u"Pagamento3"_s), blockValue(b, u"Pagamento4"_s)})) {
        ExecutarPagamentoClick(b);
        return;
    }
    openReleasePanel(b, QString::fromUtf16(kLiberarFormaPagamento));
}

// ============================================================ the road

void holdSaleOfCancelledCoupon(const SalePosting& posting) { unmarkedCancelledSale() = posting; }

bool finishPendingSale(CounterContext& b, bool atStart)
{
    // A sale whose coupon was cancelled and whose mark could not say so:
    // settled before anything else, whatever the mark holds.
    if (unmarkedCancelledSale()) {
        settleUnmarkedCancellation(b);
        return true;
    }
    SalePosting s;
    QString phase;
    if (!readPendingMark(b.hub(), s, phase))
        return false;
    // A coupon whose close was under way: posted when it closed.
    if (phase == u"closing"_s) {
        if (settleClosingMark(b, s) != ClosingMark::Posting)
            return true;
        phase = u"posting"_s;
    }
    // A sale whose coupon was cancelled (its card undone) and whose removal
    // the database refused: it is removed now, never finished as sold.
    if (phase == u"cancelled"_s) {
        removeSaleOfCancelledCoupon(b, s);
        return true;
    }
    // A posted sale waiting for its detailed payment waits for the pay key.
    if (atStart && phase == u"payment"_s)
        return true;
    shell::cfg::setText(b.hub().settings, shell::cfg::LastBuy, s.numero);
    // A sale posted and paid whose vouchers or clearing did not end: only
    // the counter is cleared.
    if (phase == u"vouchers"_s) {
        afterCommit(b, s, nullptr);
        heldRun().reset();
        return true;
    }
    std::optional<FinishingRun>& held = heldRun();
    FinishingRun* run = !atStart && held && held->numero == s.numero ? &*held : nullptr;
    if (postAndFinish(b, s, phase, run))
        held.reset();
    return true;
}

namespace {

// One press of the shop's pay key, carried from step to step.
struct ShopPress {
    CounterContext& b;
    bool fuel = false;
    Forecourt* forecourt = nullptr;
    FinishingRun run;
    bool anyLine = false, captured = false;
    SalePosting s;
    QByteArray kept;
    // A refusal and a posting left pending end the press (their messages
    // shown); what else stops the road goes on up as before.
    bool stopped = false;
};

// What a stop left: a sale whose coupon closed and whose posting did not
// end is written first, with its own number and coupon; lines a failed
// clear left are no sale and go first (a sale in progress beside them
// stays, and is paid); a line's print state the table would not record is
// written first, for the coupon never closes against lines that disagree.
bool settleLeftSale(ShopPress& p)
{
    CounterContext& b = p.b;
    shell::HubContext& hub = b.hub();
    if (finishPendingSale(b)) {
        if (p.forecourt)
            p.forecourt->showNozzleSale(p.forecourt->currentNozzle());
        return true;
    }
    if (linesLeftByClear(hub)) {
        const bool dropped = dropLinesLeftByClear(hub);
        b.reloadSale();
        if (!dropped || b.saleItems().isEmpty()) {
            SaidaFormaClick(b);
            b.focusEntry();
            return true;
        }
    }
    if (linePrintsHeld(hub)) {
        const bool written = writeHeldLinePrints(hub);
        b.reloadSale();
        if (!written) {
            b.focusEntry();
            return true;
        }
    }
    return false;
}

bool readShopSale(ShopPress& p, SaleInProgress& sale)
{
    CounterContext& b = p.b;
    // The forecourt pays the sale its nozzle holds: none, nothing to pay.
    if (p.fuel && b.shownSaleNumber().trimmed().isEmpty()) {
        ui::ShowMessageBox(nick(b, u", Defina o Bico !!!"_s), u"Atenção"_s, u"OK"_s, 0, ui::clRed);
        b.focusEntry();
        return false;
    }
    // A till closed for the day posts nothing more into it.
    if (b.modeTitle() == u"Caixa"_s && refuseSaleOnClosedTill(b.hub(), b.tillNumber())) {
        b.focusEntry();
        return false;
    }
    // What is being typed in an amount when the pay button is clicked is
    // what the checks, the printer's forms and the close all read.
    storeTypedAmounts(b);
    sale.total = b.saleTotal() - b.exchangeTotal();
    sale.customer = b.customerName();
    sale.seller = b.sellerName();
    sale.till = b.tillNumber();
    return true;
}

// The discount handed to the coupon, the cash paid, then the number in its
// own statement. The forecourt sale and captured service orders keep their
// own: their cash and ledger rows take it.
bool drawShopNumber(ShopPress& p, SaleInProgress& sale)
{
    CounterContext& b = p.b;
    shell::HubContext& hub = b.hub();
    FinishingRun& run = p.run;
    paymentPanel(b).ExecutarPagamentoNormal->setEnabled(false);
    db::Query& cf = b.saleHeader();
    run.DescontoCupom = cf.isOpen() && !cf.isEmpty() ? cf.fieldByName(u"Desconto"_s).asFloat() : 0;
    if (fiscal::printerTraits(shell::cfg::text(hub.settings, shell::cfg::ImpressoraFiscal)).truncatesCouponDiscount)
        run.DescontoCupom = shell::TruncateToDecimals(run.DescontoCupom);
    if (b.saleTotal() - b.exchangeTotal() > 0)
        PagarAVistaClick(b);

    db::Query lines(&hub.ZivaraLocal);
    p.anyLine = !p.fuel && lines.open(u"select count(*) from itbalcao"_s) && !lines.isEmpty() && lines.field(0).asInteger() > 0;
    p.captured = p.anyLine && capturingServiceOrders(b);
    if (p.fuel) {
        run.numero = b.shownSaleNumber().trimmed();
    } else if (p.captured) {
        run.numero = captureValues().DocumentoCapturado.trimmed();
    } else {
        run.numero = data::moduleOf(hub).GeraNumero(shell::cfg::text(hub.settings, shell::cfg::EmpresaPadrao), data::kind::Sale, u"Venda"_s,
                                                    b.tillNumber());
    }
    sale.number = run.numero;
    shell::cfg::setText(hub.settings, shell::cfg::LastBuy, run.numero);
    db::crashPoint("venda.number");
    return true;
}

// The cards charged undone, the cashier told why the coupon did not close
// and the pay key free again.
void stopBeforeClose(ShopPress& p, bool undoFirst, const QString& why, const QString& rest)
{
    const bool charged = pos::cardsAwaitingVoucher();
    if (undoFirst)
        undoApproved(p.b, p.run, true);
    ui::ShowMessageBox(nick(p.b, why + (charged ? u": os cartões desta Venda foram desfeitos"_s : QString()) + rest), u"Atenção"_s,
                       u"OK"_s, 0, ui::clRed);
    if (!undoFirst)
        undoApproved(p.b, p.run, true);
    paymentPanel(p.b).ExecutarPagamentoNormal->setEnabled(true);
}

// The posting laid out while the coupon is still open, so that nothing
// after the close can fail before the mark is kept; the cards charged kept
// as this sale's before its coupon closes (a start after a stop undoes a
// card against its own sale only); the printer asked to answer.
std::optional<KeptRecord> layOutShopSale(ShopPress& p)
{
    CounterContext& b = p.b;
    shell::HubContext& hub = b.hub();
    SalePosting& s = p.s;
    // A table it cannot read stops the press before the coupon closes: the
    // cards charged are undone and the pay key waits for another try.
    try {
        if (p.fuel) {
            s = prepareForecourtPosting(b, p.run);
        } else if (p.anyLine) {
            s = prepareSalePosting(b, p.run);
            if (p.captured)
                asCapturedOrdersEnding(b, s);
        } else {
            s.numero = p.run.numero;
            s.empresa = shell::cfg::text(hub.settings, shell::cfg::EmpresaPadrao);
        }
    } catch (const db::Error& e) {
        stopBeforeClose(p, true, u", "_s + QString::fromUtf8(e.what()) + u". O Cupom Fiscal não foi fechado e a Venda não foi gravada"_s,
                        u". Tecle F2 novamente para pagar a Venda !!!"_s);
        return std::nullopt;
    }
    if (!tef::RecordCardsSale(hub, p.run.numero)) {
        stopBeforeClose(p, false,
                        u", não foi possível gravar a Venda no arquivo dos cartões da estação ["_s
                            + QDir::toNativeSeparators(tef::PendingCardsPath(hub)) + u"]"_s,
                        u". Verifique o espaço e a permissão da pasta do programa e tecle F2 novamente para pagar a Venda !!!"_s);
        return std::nullopt;
    }
    if (!ImpressoraDisponivel(b, p.run))
        return std::nullopt;
    if (p.anyLine || p.fuel)
        takeCouponNumber(s);
    p.kept = toJsonText(s);
    return KeptRecord(p.kept);
}

// The close. A refused close leaves the coupon open for another try,
// unless the printer closed it after all; while the printer cannot tell,
// the sale stays marked and the next press or opening asks.
PayKeyEnd::CloseAnswer closeShopCoupon(ShopPress& p)
{
    CounterContext& b = p.b;
    SalePosting& s = p.s;
    db::crashPoint("venda.closing");
    if (!FecharCupomVenda(b, p.run)) {
        const CouponEnd end = pos::failedCloseEnd(b.hub(), s.cupom, u"da Venda ["_s + s.numero + u']');
        if (end == CouponEnd::Open)
            return false;
        if (end == CouponEnd::Unknown) {
            p.stopped = true;
            paymentPanel(b).ExecutarPagamentoNormal->setEnabled(true);
            return CouponEnd::Unknown;
        }
    }
    db::crashPoint("venda.printed");
    if (p.anyLine || p.fuel) {
        // The coupon's number when the close gave it, and in the fiscal
        // edition the printer's counters after the close: the record kept
        // again with them (else it is the one the closing kept).
        const QString coupon = s.cupom;
        const RowValues header = s.header;
        takeCouponNumber(s);
        takeClosedCouponCounters(b.hub(), s);
        if (s.cupom != coupon || s.header != header)
            p.kept = toJsonText(s);
    }
    return true;
}

// The posting and what follows it; the forecourt shows its nozzle free.
bool postShopSale(ShopPress& p)
{
    db::crashPoint("venda.closed");
    p.s.firstPosting = true;
    if (!postAndFinish(p.b, p.s, u"posting"_s, &p.run)) {
        heldRun() = p.run;
        p.stopped = true;
        return false;
    }
    if (p.forecourt)
        p.forecourt->showNozzleSale(p.forecourt->currentNozzle());
    return true;
}

} // namespace

void ExecutarPagamentoClick(CounterContext& b)
{
    shell::HubContext& hub = b.hub();
    ShopPress p{.b = b, .fuel = shell::cfg::text(hub.settings, shell::cfg::SistemaAtivo) == u"Petrax"_s};
    p.forecourt = p.fuel ? forecourtOf(b) : nullptr;
    const data::PendingMark mark(postingPendingMarkPath(hub));
    try {
        pos::runPayKey({.hub = hub,
                        .mark = mark,
                        // The forecourt prints its stored sale's coupon before the cards.
                        .rules = {.linesBeforeCards = p.fuel},
                        .pending = [&] { return settleLeftSale(p); },
                        .read = [&](SaleInProgress& sale) { return readShopSale(p, sale); },
                        .checks =
                            [&](SaleInProgress&) {
                                ChecagemPagamento(b, p.run);
                                return settleLeftCards(b, p.run);
                            },
                        .cards = [&](SaleInProgress&) { return std::optional<PayCards>(shopCards(b, p.run)); },
                        .couponLines =
                            [&](SaleInProgress&) {
                                printForecourtCoupon(b);
                                return true;
                            },
                        .number = [&](SaleInProgress& sale) { return drawShopNumber(p, sale); },
                        .layOut = [&](SaleInProgress&) { return layOutShopSale(p); },
                        .close = {.then = [&](bool) { return closeShopCoupon(p); }},
                        .refused =
                            [&](bool markFailed) {
                                p.stopped = true;
                                if (!markFailed)
                                    return;
                                ui::ShowMessageBox(nick(b, u", "_s + pos::markRefusal(mark)), u"Atenção"_s, u"OK"_s, 0, ui::clRed);
                                paymentPanel(b).ExecutarPagamentoNormal->setEnabled(true);
                            },
                        .post = [&] { return postShopSale(p); }});
    } catch (const ui::QuietAbort&) {
        if (!p.stopped)
            throw;
    }
}

} // namespace pos::internal
