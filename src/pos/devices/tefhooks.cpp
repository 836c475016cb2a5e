#include "pos/devices/tefhooks.h"
#include "fiscal/fiscal_api.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/ui/color.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "pos/api/countercontext.h"
#include "pos/posting/documentoexistente.h"
#include "pos/posting/lancamento.h"
#include "shell/hub/context.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"
#include "pos/devices/fiscalfuncoes.h"
#include "pos/common/counterhelpers.h"
#include "shell/hub/clock.h"
#include "tef/tef_api.h"
#include <QDir>
#include <QKeyEvent>
#include <QFrame>
#include <QPushButton>
#include <QTimer>
#include "shell/cfg.h"
#include "shell/menu/screenkeys.h"

namespace pos::internal {

using namespace Qt::StringLiterals;

namespace {

// Whether an undone transaction was charged for the sale of the pending
// mark. A card names the sale it paid once the sale's number was drawn; a
// card without one was charged before it, for a sale the mark does not hold.
// A card kept by an earlier run names only its coupon: the same coupon known
// on both sides is the sale's, a coupon unknown on either side tells nothing.
enum class ChargedFor { Other, Sale, Unknown };

ChargedFor chargedFor(const tef::UndoneTransaction& card, const SalePosting& sale)
{
    if (card.saleRecorded)
        return !card.sale.isEmpty() && card.sale == sale.numero ? ChargedFor::Sale : ChargedFor::Other;
    const qlonglong coupon = sale.cupom.trimmed().toLongLong();
    const qlonglong charged = card.coupon.trimmed().toLongLong();
    if (coupon <= 0 || charged <= 0)
        return ChargedFor::Unknown;
    return coupon == charged ? ChargedFor::Sale : ChargedFor::Other;
}

// Whether the payment of the mark's sale was committed: a mark past the
// posting says yes; otherwise the sale's header is there, or, for a document
// that existed before its payment (a forecourt sale, captured orders), its
// cash or ledger rows.
bool paymentCommitted(shell::HubContext& hub, const SalePosting& sale, const QString& phase)
{
    // A "closing" mark outlives its sale's commit when the machine stopped
    // before the later marks reached the disk.
    if (phase != u"posting"_s && phase != u"closing"_s)
        return true;
    const QString probe = sale.documentoExistente
        ? existingDocumentEndingProbe(sale)
        : u"select Numero from venda where Empresa="_s + db::quote(sale.empresa) + u" and Numero="_s
            + db::quote(sale.numero) + u" limit 1"_s;
    if (probe.isEmpty())
        return false;
    db::Query q;
    return hub.sql().OpenQueryRetrying(q, hub.ZivaraRede, probe, false) && !q.isEmpty();
}

// A card undone after its sale's coupon closed (the sale posted, or its
// posting pending, its vouchers never printed): the cashier is told, the
// coupon is cancelled on the printer and the sale leaves the database whole;
// a payment not posted yet is never written (a document that existed before
// it stays as it was, waiting for its payment). When the printer refuses
// (its message shown), the sale is finished as it stands. When the database
// refuses the removal after the printer cancelled, the mark says so
// ("cancelled"): the sale is never finished as sold, its removal is asked
// again; when the mark cannot say so either, the run holds the sale for the
// pay key to remove (holdSaleOfCancelledCoupon). A card that may or may not
// be the sale's cancels nothing: the cashier is told to see to it and the
// audit log keeps it. False when the rest of the start may not go on (the
// mark could not be kept).
bool cancelSaleOfUndoneCard(CounterContext& counter, const QList<tef::UndoneTransaction>& undone)
{
    shell::HubContext& hub = counter.hub();
    SalePosting sale;
    QString phase;
    if (undone.isEmpty() || !readPendingMark(hub, sale, phase) || phase == u"cancelled"_s)
        return true;
    const QString nick = shell::cfg::text(hub.settings, shell::cfg::ApelidoUsuario);
    const tef::UndoneTransaction* card = nullptr;
    for (const tef::UndoneTransaction& c : undone) {
        const ChargedFor charged = chargedFor(c, sale);
        if (charged == ChargedFor::Sale) {
            card = &c;
            break;
        }
        if (charged != ChargedFor::Unknown)
            continue;
        const QString amount = shell::FormatNumberText(c.amount, 2);
        hub.auditLog().WriteAuditLog(u"TEF"_s, u"Transação desfeita na abertura do Caixa sem Venda conhecida: Rede:"_s + c.network
                                                   + u" NSU:"_s + c.nsu + u" Valor:"_s + amount + u" Venda ["_s + sale.numero
                                                   + u"] mantida"_s);
        ui::ShowMessageBox(nick + u", a transação do cartão (Rede: "_s + c.network + u", NSU: "_s + c.nsu + u") no valor de R$ "_s
                               + amount + u" foi desfeita pelo TEF, mas não se sabe se ela pagava a Venda ["_s + sale.numero
                               + u"], que não foi cancelada. Confira o cupom e o comprovante: se o cartão pagava essa Venda, "_s
                                 u"cancele-a nas Funções Fiscais (Cancela Cupom) e faça a Venda novamente !!!"_s,
                           u"Atenção"_s, u"ERRO"_s, 0, ui::clRed);
    }
    if (!card)
        return true;
    const QString amount = shell::FormatNumberText(card->amount, 2);
    hub.auditLog().WriteAuditLog(u"TEF"_s, u"Transação desfeita na abertura do Caixa: Rede:"_s + card->network + u" NSU:"_s
                                               + card->nsu + u" Valor:"_s + amount + u" Venda ["_s + sale.numero + u"]"_s);
    ui::ShowMessageBox(nick + u", a transação do cartão da Venda ["_s + sale.numero
                           + u"] no valor de R$ "_s + amount
                           + u" foi desfeita pelo TEF. A Venda será cancelada, faça a Venda novamente !!!"_s,
                       u"Atenção"_s, u"ERRO"_s, 0, ui::clRed);
    const bool posted = paymentCommitted(hub, sale, phase);
    bool cancelled = false;
    bool onPrinter = false;
    if (!ui::runGuarded([&] { cancelled = fiscal::CancelaUltimoCupom(hub, sale.numero, posted, &onPrinter); }) && onPrinter) {
        // The coupon is cancelled and the sale still in the books: it waits
        // for its removal, never for its vouchers.
        if (writePendingMark(hub, sale, u"cancelled"_s)) {
            ui::ShowMessageBox(nick + u", o Cupom Fiscal da Venda ["_s + sale.numero
                                   + u"] foi cancelado, mas a Venda não saiu do banco de dados. Tecle F2 no Caixa para "_s
                                     u"excluí-la antes de outra Venda !!!"_s,
                               u"Atenção"_s, u"ERRO"_s, 0, ui::clRed);
            return true;
        }
        // Nor can the mark say so: the run keeps it, and the pay key removes
        // the sale before anything else.
        holdSaleOfCancelledCoupon(sale);
        ui::ShowMessageBox(nick + u", o Cupom Fiscal da Venda ["_s + sale.numero
                               + u"] foi cancelado, mas a Venda não saiu do banco de dados, nem isso pôde ser gravado em ["_s
                               + QDir::toNativeSeparators(postingPendingMarkPath(hub))
                               + u"]. Verifique o espaço e a permissão da pasta do programa e tecle F2 no Caixa para excluir "_s
                                 u"a Venda, antes de outra Venda. Não feche o programa antes disso: fechado, ele não saberá "_s
                                 u"mais que o cupom foi cancelado !!!"_s,
                           u"Atenção"_s, u"ERRO"_s, 0, ui::clRed);
        return false;
    }
    if (!cancelled)
        return true;
    if (!posted)
        hub.auditLog().WriteAuditLog(u"Fiscal"_s, u"Cancelamento de Cupom Fiscal ["_s + sale.cupom + u"] Referente a Venda ["_s
                                                      + sale.numero + u"]."_s);
    removePendingMark(hub);
    return true;
}

} // namespace

namespace {

// The keys of the card-administration buttons: any key keeps the idle film
// away, Esc leaves the card panels, F2 opens the till report; no other key
// reaches the buttons.
class CardAdminKeys : public QObject {
public:
    explicit CardAdminKeys(CounterContext& counter) : QObject(&counter.counterWindow()), counter_(counter) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Esc is the buttons' own, not a shortcut of the window.
        if (event->type() == QEvent::ShortcutOverride && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            event->accept();
            return true;
        }
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        counter_.hub().clock().restartIdleTimer();
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Escape)
            ui::runGuarded([this] { SaidaCupomClick(counter_); });
        else if (key == Qt::Key_F2)
            ui::runGuarded([this] { openOperation(counter_, pos::screens::SangriaAcessoClick); });
        return true;
    }

private:
    CounterContext& counter_;
};

} // namespace

void installTefControls(CounterContext& counter)
{
    tef::installCounterTefControls(counter.hub(),
                                   {&counter.counterWindow(), counter.counterWindow().findChild<QFrame*>(u"PnAdmTEF"_s), counter.counterWindow().findChild<QFrame*>(u"PnAdmTefSotech"_s),
                                    counter.counterWindow().findChild<QPushButton*>(u"AdminCancHiperTEF"_s)});
    if (counter.counterWindow().property("cardAdminKeys").toBool())
        return;
    counter.counterWindow().setProperty("cardAdminKeys", true);
    auto* keys = new CardAdminKeys(counter);
    for (const char* name : {"AdminTEF_Visa_RedeCard", "AdminCancHiperTEF", "AdminTEFTecBan", "ReimpressaoSotech",
                             "CancalamentoSotech"})
        if (auto* button = counter.counterWindow().findChild<QPushButton*>(QString::fromLatin1(name)))
            button->installEventFilter(keys);
}

bool recoverTefTransaction(CounterContext& counter)
{
    installTefControls(counter);
    if (shell::cfg::text(counter.hub().settings, shell::cfg::TipoTef).trimmed().isEmpty())
        return true;
    tef::TefRecovery recovery;
    const bool keepOpen = tef::RecuperaTransacaoTEF(counter.hub(), &recovery);
    const bool settled = recovery.cardsPending || cancelSaleOfUndoneCard(counter, recovery.undone);
    if (!keepOpen)
        QTimer::singleShot(0, &counter.counterWindow(), &QWidget::close);
    return !recovery.cardsPending && settled;
}

} // namespace pos::internal
