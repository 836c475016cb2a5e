// The pending pre-sales of the counter before the Z reduction: each one two
// days old or more is sold through the cashier's road (its items on a
// coupon, its own payment plan, the posting), then its coupon cancelled and
// the sale removed in one write.
#include "pos/presale/prevendapendente.h"
#include "pos/api/salelines.h"
#include "pos/common/counterstate.h"
#include "pos/pos_api.h"
#include "pos/common/counterhelpers.h"
#include "data/genericodb.h"
#include "data/posting.h"
#include "fiscal/api/panel.h"
#include "fiscal/api/session.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "pos/api/countercontext.h"
#include "pos/capture/capturar.h"
#include "pos/posting/finalizar.h"
#include "pos/devices/fiscalfuncoes.h"
#include "pos/payment/pagamento.h"
#include "shell/hub/context.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/panels.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/menu/screens.h"
#include "shell/routines/conversions.h"
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include "shell/cfg.h"
#include "shell/menu/screenkeys.h"

using namespace Qt::StringLiterals;

namespace pos::internal {

int itemRows(CounterContext& b)
{
    db::Query q;
    return b.hub().sql().OpenQueryRetrying(q, b.hub().ZivaraLocal, u"select count(*) from itbalcao"_s, false) && !q.isEmpty()
               ? int(q.field(0).asInteger())
               : 0;
}

namespace {

// The mark of this till's run on a pre-sale it takes.
QString preSaleMark(CounterContext& b) { return u"Z"_s + b.tillNumber().trimmed().left(9); }

// A sale the run leaves posted is named on the screen and in the audit,
// with its coupon still issued or cancelled by the printer.
void leftPosted(CounterContext& b, const QString& preSale, const QString& sale, bool couponCancelled)
{
    QString coupon;
    db::Query q;
    if (b.hub().sql().OpenQueryRetrying(q, b.hub().ZivaraRede,
                                        u"select CupomFiscal from venda where Empresa="_s
                                            + db::quote(shell::cfg::text(b.hub().settings, shell::cfg::EmpresaPadrao)) + u" and Numero="_s
                                            + db::quote(sale) + u" limit 1"_s,
                                        false)
        && !q.isEmpty())
        coupon = q.field(0).asString();
    const QString text = couponCancelled ? u"Pré-Venda ["_s + preSale + u"]: o Cupom Fiscal ["_s + coupon
                                               + u"] foi cancelado, mas a Venda ["_s + sale + u"] continua lançada."_s
                                         : u"Pré-Venda ["_s + preSale + u"]: a Venda ["_s + sale + u"] e o Cupom Fiscal ["_s
                                               + coupon + u"] continuam lançados."_s;
    b.hub().auditLog().WriteAuditLog(u"Cancelamento de Pre-Venda PAF"_s, text);
    ui::ShowMessageBox(nick(b, u", "_s + text), u"Atenção"_s, u"OK"_s, 0, ui::clRed);
}

// One pre-sale: false ends the run.
bool cancelPreSale(CounterContext& b, db::Query& list)
{
    shell::HubContext& hub = b.hub();
    const QString number = list.fieldByName(u"Numero"_s).asString();
    const QString company = shell::cfg::text(hub.settings, shell::cfg::EmpresaPadrao);

    // 3. Any sale in progress stops the run: its items would be sold and
    // removed with the pre-sale's.
    if (itemRows(b) > 0) {
        ui::ShowMessageBox(nick(b, u", não é possivel capturar este balcão pois existem Itens Pendentes no seu Caixa. "
                                   u"Conclua primeiro a venda em seu caixa e então volte a capturar o Balcão."_s),
                           u"Operação Incorreta !!!"_s, u"OK"_s, 0, ui::clRed);
        return false;
    }
    // The pre-sale taken with a mark while no one holds it: another run
    // leaves it alone, and it goes with its sale's posting. A stop before a
    // sale was numbered gives it back; after, it stays marked, so that a sale
    // the next start may still post never sells it twice: the next start
    // gives it back once the sale is settled unposted (givePreSalesBack).
    const QString recno = list.fieldByName(u"Recno"_s).asString();
    const QString mark = preSaleMark(b);
    bool elsewhere = false;
    if (!data::run(
            data::moduleOf(hub), u"Cancelamento de Pre-Venda PAF"_s,
            [&](db::WriteStatements& w) {
                elsewhere = false;
                if (!w.exec(u"update transito set CupomFiscal="_s + db::quote(mark) + u" where Recno="_s + db::quote(recno)
                            + u" and (CupomFiscal is null or CupomFiscal='')"_s))
                    return;
                if (w.affectedRows() == 0) {
                    elsewhere = true;
                    w.fail(u"a pré-venda foi tomada por outra estação"_s);
                }
            },
            number)) {
        if (elsewhere)
            return true;
        ui::ShowMessageBox(nick(b, u", a Pré-Venda ["_s + number + u"] não pôde ser tomada: "_s
                                   + data::moduleOf(hub).lastWriteError + u" !!!"_s),
                           u"Atenção"_s, u"OK"_s, 0, ui::clRed);
        return false;
    }
    const QString before = shell::cfg::text(hub.settings, shell::cfg::LastBuy);
    bool removed = false;
    // Once one of its items is on the coupon the pre-sale stays taken: the
    // coupon left open may still be paid, and a pre-sale given back then
    // would be sold a second time.
    bool onCoupon = false;
    const auto giveBack = qScopeGuard([&] {
        if (removed || onCoupon || shell::cfg::text(hub.settings, shell::cfg::LastBuy) != before)
            return;
        data::run(data::moduleOf(hub), u"Cancelamento de Pre-Venda PAF"_s, [&](db::WriteStatements& w) {
            w.exec(u"update transito set CupomFiscal=null where Recno="_s + db::quote(recno) + u" and CupomFiscal="_s
                   + db::quote(mark));
        }, number);
    });
    // 4. The sale's posting takes the pre-sale away with it.
    captureValues().NumeroPreVenda = number;
    captureValues().RecnoPreVendaMarcada = recno;
    captureValues().MarcaPreVenda = mark;
    const auto forget = qScopeGuard([] {
        captureValues().RecnoPreVendaMarcada.clear();
        captureValues().MarcaPreVenda.clear();
    });
    if (fiscal::FiscalSession* session = fiscal::currentSession())
        session->state.NumeroPreVendaCapturada = number;
    hub.auditLog().WriteAuditLog(u"Cancelamento de Pre-Venda PAF"_s, u"Pre-Venda Numero = "_s + number);

    // 5. The pre-sale in the counter: its customer, seller, plan and payment.
    b.setCustomerName(u" "_s + list.fieldByName(u"Cliente"_s).asString());
    b.setSellerName(u" "_s + list.fieldByName(u"Vendedor"_s).asString());
    if (PaymentPanel* p = PaymentPanel::of(b))
        p->PnMemoBalcao->setPlainText(list.fieldByName(u"FormaPagamento"_s).asString());
    db::Query& cf = b.saleHeader();
    hub.sql().OpenQueryRetrying(cf, hub.ZivaraLocal, u"select * from cfbalcao"_s, true);
    if (cf.isEmpty())
        cf.append();
    else
        cf.edit();
    for (const char* name : {"TipoVenda", "Observacoes", "Desconto", "Forma2", "Forma3", "Forma4", "Pagamento1",
                             "Pagamento2", "Pagamento3", "Pagamento4", "Q2", "Q3", "Q4", "Data2", "Data3", "Data4", "Banco",
                             "Agencia", "NumeroCheque", "NumeroCartao", "P1", "P2", "P3", "P4", "P5", "P6", "P7", "P8",
                             "P9", "P10"}) {
        const QString column = QString::fromLatin1(name);
        if (cf.hasField(column) && list.hasField(column))
            cf.fieldByName(column).assign(list.fieldByName(column));
    }
    cf.post();

    // 6. Each line through item entry, printed on the coupon.
    db::Query lines;
    hub.sql().OpenQueryRetrying(lines, hub.ZivaraRede,
                                u"select Qtde,Codigo,Recno from ittrans where Numero="_s + db::quote(number)
                                    + u" order by Recno"_s,
                                false);
    int expected = 0;
    for (lines.first(); lines.isOpen() && !lines.eof(); lines.next()) {
        b.setNextItemQuantity(lines.fieldByName(u"Qtde"_s).asFloat());
        b.setQuantityText(shell::FormatGeneral(b.nextItemQuantity()));
        b.enterCode(lines.fieldByName(u"Codigo"_s).asString());
        const int onScreen = itemRows(b);
        onCoupon = onCoupon || onScreen > 0;
        if (onScreen != ++expected)
            return false;  // the item entry refused it, after its message
    }
    if (expected == 0)
        return false;
    // 7. The payment with the pre-sale's plan.
    hub.sql().OpenQueryRetrying(b.saleItems(), hub.ZivaraLocal,
                                u"select * from itbalcao where "_s + lineKindIn({LineKind::Cashier, LineKind::Returned})
                                    + u" order by recno"_s,
                                true);
    b.layOutSaleGrid();
    ComoPagarClick(b);
    ExecutarPagamentoClick(b);
    const QString sale = shell::cfg::text(hub.settings, shell::cfg::LastBuy).trimmed();
    if (itemRows(b) > 0 || sale.isEmpty() || sale == before)
        return false;  // not paid: the coupon stays open with its items

    // 8. The sale posted, the pre-sale it was made of goes (a failure leaves
    // it marked, never to be sold again).
    removed = data::run(data::moduleOf(hub), u"Cancelamento de Pre-Venda PAF"_s, [&](db::WriteStatements& w) {
        w.exec(u"delete from transito where Recno="_s + db::quote(recno) + u" and CupomFiscal="_s + db::quote(mark));
        w.exec(u"delete from ittrans where Numero="_s + db::quote(number));
    }, number);

    // 9. to 18. The coupon cancelled and the sale removed in one write.
    bool cancelled = false, onPrinter = false;
    const bool ran = ui::runGuarded([&] { cancelled = fiscal::CancelaUltimoCupom(hub, sale, true, &onPrinter); });
    if (!ran || !cancelled) {
        leftPosted(b, number, sale, onPrinter);
        return false;
    }
    hub.sql().OpenQueryRetrying(b.saleItems(), hub.ZivaraLocal,
                                u"select * from itbalcao where "_s + lineKindIn({LineKind::Cashier, LineKind::Returned})
                                    + u" order by "_s
                                    + b.settings().OrdemProdutos,
                                true);
    b.refreshSaleGrid();
    return true;
}

} // namespace

int givePreSalesBack(CounterContext& b)
{
    shell::HubContext& hub = b.hub();
    // A sale still pending may yet be posted, and take its pre-sale with it;
    // a coupon still open may yet be paid.
    if (data::PendingMark(postingPendingMarkPath(hub)).held() || couponLeftOpen(hub))
        return 0;
    int given = 0;
    const QString number = preSaleMark(b);
    data::run(data::moduleOf(hub), u"Cancelamento de Pre-Venda PAF"_s, [&](db::WriteStatements& w) {
        if (w.exec(u"update transito set CupomFiscal=null where origem='B' and Empresa="_s
                   + db::quote(shell::cfg::text(hub.settings, shell::cfg::EmpresaPadrao)) + u" and CupomFiscal="_s
                   + db::quote(number)))
            given = int(w.affectedRows());
    });
    if (given > 0)
        hub.auditLog().WriteAuditLog(u"Cancelamento de Pre-Venda PAF"_s,
                                     QString::number(given) + u" Pré-Venda(s) marcada(s) ["_s + number
                                         + u"] por uma execução interrompida devolvida(s) à lista"_s);
    return given;
}

void VerificaPreVendaPendentes(CounterContext& b)
{
    if (!b.hasSaleData())
        return;
    shell::HubContext& hub = b.hub();
    ui::runGuarded([&] {
        // 1.
        const QDate limit = QDate::currentDate().addDays(-2);
        db::Query list;
        if (!hub.sql().OpenQueryRetrying(list, hub.ZivaraRede,
                                         u"select * from transito where origem='B' and empresa="_s
                                             + db::quote(shell::cfg::text(hub.settings, shell::cfg::EmpresaPadrao)) + u" and data<="_s
                                             + db::quote(limit.toString(u"yyyy-MM-dd"_s))
                                             + u" and (cupomfiscal is null or cupomfiscal='') order by numero"_s,
                                         false)
            || list.isEmpty())
            return;
        // 2.
        const int total = list.recordCount();
        int n = 0;
        for (list.first(); !list.eof(); list.next()) {
            hub.panels().ShowStatusPanel(u"Cancelando Pré-Venda ("_s + list.fieldByName(u"Numero"_s).asString() + u") "_s
                                         + QString::number(++n) + u"/"_s + QString::number(total));
            bool goOn = false;
            if (!ui::runGuarded([&] { goOn = cancelPreSale(b, list); }) || !goOn)
                break;
        }
    });
    // 3.
    hub.panels().ShowStatusPanel(QString());
    captureValues().NumeroPreVenda.clear();
    if (fiscal::FiscalSession* session = fiscal::currentSession())
        session->state.NumeroPreVendaCapturada.clear();
}

void registerPendingPreSales()
{
    registerCounterFeature(u"couponTimer"_s, &installCouponTimer);
    shell::Screens::registerOpener(pos::screens::VerificaPreVendaPendentes, [](const shell::ScreenRequest&) {
        if (CounterContext* counter = activeCounter())
            VerificaPreVendaPendentes(*counter);
    });
}

} // namespace pos::internal
