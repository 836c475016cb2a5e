// The automatic coupon: every tick of `TimerCupom` the oldest budget of the
// company is claimed, printed item by item on the coupon, removed, and paid
// with the payment lines of the scratch table `recpagtp`.
#include "data/documentkinds.h"
#include "data/posting.h"
#include "data/record.h"
#include "data/genericodb.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "pos/common/counterhelpers.h"
#include "shell/hub/auditlog.h"
#include "pos/api/countercontext.h"
#include "pos/api/salelines.h"
#include "pos/posting/finalizar.h"
#include "pos/payment/pagamento.h"
#include "pos/presale/prevendapendente.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QTimer>
#include "shell/cfg.h"

using namespace Qt::StringLiterals;

namespace pos::internal {

namespace {

// A claimed budget is marked so that no other station takes it; a tick
// that stops before removing it gives it back, unless items of it are
// already on the coupon.
QString budgetTipo() { return data::documentKind(data::MovementKind::Orcamento).tipo.toString(); }
const QString kClaimed = QStringLiteral("T");

bool claim(shell::HubContext& hub, const QString& recno, const QString& from, const QString& to)
{
    // The budget's tipo changes only while it holds `from`: read under its
    // lock, a row another station changed first refuses the post.
    const data::DocumentKind& kind = data::documentKind(data::MovementKind::Orcamento);
    data::DocumentRecord r;
    r.kind = kind.code.toString();
    r.guards.push_back({.table = kind.header.toString(),
                        .key = {{u"Recno"_s, recno}, {u"Tipo"_s, from}},
                        .refusal = u"o orçamento foi tomado por outra estação"_s,
                        .lock = true});
    r.changes.push_back({.table = kind.header.toString(), .key = {{u"Recno"_s, recno}}, .set = {{u"Tipo"_s, to}}});
    return data::post(data::moduleOf(hub), kind, r, nullptr, {.audit = u"Cupom Automatico"_s, .subject = recno});
}

} // namespace

void TimerCupomTimer(CounterContext& b)
{
    if (!b.hasSaleData())
        return;
    shell::HubContext& hub = b.hub();
    QTimer* timer = couponTimer(b);
    // 1.
    if (timer)
        timer->stop();
    bool finished = false;
    const auto restart = qScopeGuard([&] {
        if (finished && timer)
            timer->start();
    });
    // A sale in progress at the counter is the cashier's: the budget waits
    // for a tick that finds the counter free.
    if (itemRows(b) > 0) {
        finished = true;
        return;
    }
    // 2. The oldest budget, claimed by one conditional statement.
    const QString company = shell::cfg::text(hub.settings, shell::cfg::EmpresaPadrao);
    db::Query budget;
    if (!hub.sql().OpenQueryRetrying(budget, hub.ZivaraRede,
                                     u"select recno,cliente,vendedor,numero from os where Empresa="_s + db::quote(company)
                                         + u" and "_s + data::kindIn({data::MovementKind::Orcamento}) + u" order by recno limit 0,1"_s,
                                     false)
        || budget.isEmpty()) {
        finished = true;
        return;
    }
    const QString recno = QString::number(budget.field(0).asInteger());
    const QString number = budget.field(3).asString();
    if (!claim(hub, recno, budgetTipo(), kClaimed)) {
        finished = true;  // another station took it
        return;
    }
    // Once an item is on the open coupon the budget is never given back: it
    // would be couponed again and sold twice. It stays taken, for the cashier
    // to settle with the coupon.
    bool removed = false;
    int printed = 0;
    const auto giveBack = qScopeGuard([&] {
        if (!removed && printed == 0)
            claim(hub, recno, kClaimed, budgetTipo());
    });
    const auto leftTaken = [&] {
        const QString text = u", o Orçamento ["_s + number + u"] não foi concluído: "_s + QString::number(printed)
                             + u" item(ns) dele já estão no Cupom aberto e o Orçamento fica reservado a este caixa. "_s
                               u"Conclua ou cancele o Cupom e confira o Orçamento !!!"_s;
        hub.auditLog().WriteAuditLog(u"Cupom Automatico"_s, number + text);
        ui::ShowMessageBox(nick(b, text), u"Atenção"_s, u"OK"_s, 0, ui::clRed);
    };
    // 3.
    b.setCustomerName(u" "_s + budget.field(1).asString());
    b.setSellerName(u" "_s + budget.field(2).asString());
    // 4.
    db::Query lines;
    hub.sql().OpenQueryRetrying(lines, hub.ZivaraRede, u"select * from osdet where numero="_s + db::quote(number), false);
    // 5. 7. The posting check is off while the rows are stored here, and on
    // again however the tick ends.
    db::Query& it = b.saleItems();
    const auto check = it.events.beforePost;
    it.events.beforePost = nullptr;
    const auto attachAgain = qScopeGuard([&] { it.events.beforePost = check; });
    if (!it.isOpen())
        hub.sql().OpenQueryRetrying(it, hub.ZivaraLocal, u"select * from itbalcao order by recno"_s, true);
    // 6.
    static const char* const copied[] = {"Codigo", "CodigoFornecedor", "Descricao", "Detalhada", "Unidade", "ICMS",
                                         "ClassificacaoFiscal", "PrecoVenda", "VlDesconto", "VlAcrescimo", "SitTrib",
                                         "Desconto", "Acrescimo", "Comissao", "VlComissao", "Vendedor", "Numero",
                                         "EmpresaBaixa", "Total"};
    for (lines.first(); lines.isOpen() && !lines.eof(); lines.next()) {
        const QString code = lines.fieldByName(u"Codigo"_s).asString();
        const QString lineCompany = lines.fieldByName(u"Empresa"_s).asString();
        // The product positioned for its printer register and kind.
        db::Query& product = b.workDataset(u"Estoque"_s);
        hub.sql().OpenQueryRetrying(product, hub.ZivaraRede,
                                    u"select * from estoque where codigo="_s + db::quote(code) + u" and empresa="_s
                                        + db::quote(lineCompany.trimmed().isEmpty() ? company : lineCompany) + u" limit 1"_s,
                                    false);
        it.append();
        for (const char* name : copied) {
            const QString column = QString::fromLatin1(name);
            if (it.hasField(column) && lines.hasField(column))
                it.fieldByName(column).assign(lines.fieldByName(column));
        }
        it.fieldByName(u"Qtde"_s).setAsFloat(lines.fieldByName(u"Qtde"_s).asFloat());
        it.fieldByName(u"Tipo"_s).setAsString(lineCode(LineKind::Cashier));
        it.fieldByName(u"Imprimiu"_s).setAsString(lineCode(LinePrint::New));
        if (product.isOpen() && !product.isEmpty())
            it.fieldByName(u"TipoProduto"_s).setAsString(product.fieldByName(u"TipoProduto"_s).asString().left(1));
        // A refusal of the printer (its message shown) ends the tick.
        bool itemPrinted = false;
        if (!ui::runGuarded([&] { itemPrinted = b.printCurrentItem(); }) || !itemPrinted) {
            it.cancel();
            if (printed > 0)
                leftTaken();
            return;
        }
        ++printed;
        it.fieldByName(u"Imprimiu"_s).setAsString(lineCode(LinePrint::Printed));
        it.post();
    }
    b.recountTotals();
    b.refreshSaleGrid();
    // 8. The budget goes, lines and header in one post of its kind.
    const data::DocumentKind& kind = data::documentKind(data::MovementKind::Orcamento);
    data::DocumentRecord gone;
    gone.kind = kind.code.toString();
    gone.numero = number;
    gone.changes = {{.table = kind.lines.toString(), .key = {{u"numero"_s, number}}, .remove = true},
                    {.table = kind.header.toString(), .key = {{u"Recno"_s, recno}}, .remove = true}};
    removed = data::post(data::moduleOf(hub), kind, gone, nullptr, {.audit = u"Cupom Automatico"_s, .subject = number});
    if (!removed) {
        if (printed > 0)
            leftTaken();
        return;
    }
    // 9.
    db::Query payments;
    hub.sql().OpenQueryRetrying(payments, hub.Tmp, u"select formapagamento,valorprevisto from recpagtp"_s, false);
    ComoPagarProdutos(b);
    db::Query& cf = b.saleHeader();
    cf.edit();
    for (int slot = 1; slot <= 4; ++slot)
        cf.fieldByName(u"Pagamento"_s + QString::number(slot)).setAsFloat(0);
    cf.post();
    PaymentPanel* p = PaymentPanel::of(b);
    // 10. Cash to slot 1, the other forms to the first free slot of 2 to 4.
    for (payments.first(); payments.isOpen() && !payments.eof(); payments.next()) {
        const QString form = payments.field(0).asString();
        const double amount = shell::ParseFloatText(payments.field(1).asString());
        QString column;
        if (form.toUpper() == u"DINHEIRO"_s) {
            column = u"Pagamento1"_s;
        } else {
            for (int slot = 2; slot <= 4 && column.isEmpty(); ++slot)
                if (cf.fieldByName(u"Pagamento"_s + QString::number(slot)).asFloat() == 0) {
                    column = u"Pagamento"_s + QString::number(slot);
                    QComboBox* combo = p->formaCombo(slot);
                    combo->setCurrentIndex(combo->findText(form));
                }
        }
        if (column.isEmpty())
            continue;
        cf.edit();
        cf.fieldByName(column).setAsFloat(amount);
        cf.post();
    }
    showPaymentBlock(b);
    // 11.
    p->PnMemoBalcao->setFocus(Qt::OtherFocusReason);
    ExecutarPagamentoClick(b);
    hub.sql().ExecTmpSql(u"delete from recpagtp"_s);
    // 12.
    finished = true;
}

namespace {

// The automatic coupon's timer, kept by the counter as a feature.
class CouponTimer : public CounterFeature {
public:
    QTimer* timer = nullptr;  // a child of the counter's window
};

} // namespace

std::unique_ptr<CounterFeature> installCouponTimer(CounterContext& counter)
{
    auto feature = std::make_unique<CouponTimer>();
    feature->timer = new QTimer(&counter.counterWindow());
    feature->timer->setObjectName(u"TimerCupom"_s);
    feature->timer->setInterval(10000);
    // The coupon is made by the counter's own sale routines.
    QObject::connect(feature->timer, &QTimer::timeout, feature->timer, ui::guarded([&counter] { TimerCupomTimer(counter); }));
    return feature;
}

QTimer* couponTimer(const CounterContext& counter)
{
    const auto* f = dynamic_cast<const CouponTimer*>(counter.feature(u"couponTimer"_s));
    return f ? f->timer : nullptr;
}

} // namespace pos::internal
