// The payment of a table laid out: checks, work rows, cash book, stamps and
// the one document record the payment posts.
#include "restaurant/tablepayment.h"
#include "fiscal/api/couponstop.h"
#include "restaurant/orderrules.h"
#include "pos/api/cashrows.h"
#include "pos/api/paykey.h"
#include "pos/api/printerholds.h"
#include "data/documentkinds.h"
#include "data/genericodb.h"
#include "data/ledger.h"
#include "data/posting.h"
#include "fiscal/api/session.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/ui/color.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include <QDir>
#include <QJsonObject>
#include "shell/cfg.h"
#include "shell/hub/context.h"
#include "shell/hub/printers.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"
#include "shell/routines/rawlines.h"
#include "shell/routines/text.h"
#include "stock/api/stockrules.h"
#include <algorithm>
#include <numeric>

using namespace Qt::StringLiterals;

namespace restaurant::internal {

namespace {

// Cutting never rounds up, so a binary result a hair under its true value would lose a unit of the
// last decimal kept. That is why the subtractions below add 1e-9 before they are cut.
double cut(double v) { return shell::TruncateToDecimals(v); }
QString day(const QDate& d) { return d.isValid() ? d.toString(u"yyyy-MM-dd"_s) : QString(); }
QString suffix(int n) { return pos::slotSuffix(n); }

// The start date typed for slot k (2 to 4); a blank or unreadable box is the day's date.
QDate slotDate(const TablePayment& p, int k)
{
    // datas holds slots 2 to 4 at indexes 0 to 2; a k below 2 would wrap to a huge index.
    const QDate d = shell::TypedDate(p.datas[size_t(k - 2)].trimmed());
    return d.isValid() ? d : p.hoje;
}

// A slot's amount net of its form's administration fee, cut.
double netOf(const PaymentForm& f, double amount)
{
    // An amount of 200 with a fee of 2.5 percent gives 200 * 0.975 = 195. A form without a fee
    // keeps the amount, still cut.
    return f.administracao > 0 ? cut(amount * (1 - f.administracao / 100)) : cut(amount);
}


// What is handed back out of the payment: the tip and the counter voucher
// come out of what is paid over the total, and the change left, handed in
// money, out of the cash of slot 1. A tip or a voucher may be paid by card,
// but all that is handed back is taken off slot 1's row (the cash the sale
// keeps is slot 1 less it): more than slot 1 holds would book the rest twice.
std::optional<shell::Refusal> handedBackRefusal(const TablePayment& p, const pos::PaymentPlan& plan)
{
    const auto refusal = [](const QString& text, const QString& field) {
        return shell::Refusal{.text = text, .colour = ui::clRed, .field = field};
    };
    const auto money = [](double v) { return u"R$ "_s + shell::FormatNumberText(v, 2); };
    // What was paid above the total, before tip, voucher or change are taken from it. It is
    // negative when the payment falls short.
    const double over = cut(paidOf(p) - p.total + 1e-9);
    // Negatives are refused before anything else, since a negative tip would widen the room left
    // for the voucher in the next step.
    if (p.repique < 0 || p.contraVale < 0)
        return refusal(u"o valor do "_s + (p.repique < 0 ? u"Repique"_s : u"Contra Vale"_s)
                           + u" não pode ser negativo: corrija o campo no painel de Pagamento !!!"_s,
                       p.repique < 0 ? u"EdRepique"_s : u"EdContraVale"_s);
    // The tip has first claim on the excess and the voucher gets the rest. With a total of 80 and
    // 100 paid the room is 20, and a tip of 5 leaves 15 for the voucher.
    const double room = std::max(0.0, over), roomAfterTip = std::max(0.0, cut(over - p.repique + 1e-9));
    if (p.repique > room + 1e-9)
        return refusal(u"o valor do Repique ("_s + money(p.repique) + u") não pode ser maior que o troco ("_s + money(room)
                           + u"): corrija o campo Repique no painel de Pagamento !!!"_s,
                       u"EdRepique"_s);
    if (p.contraVale > roomAfterTip + 1e-9)
        return refusal(u"o valor do Contra Vale ("_s + money(p.contraVale) + u") não pode ser maior que o troco ("_s
                           + money(roomAfterTip) + u"): corrija o campo Contra Vale no painel de Pagamento !!!"_s,
                       u"EdContraVale"_s);
    const pos::PlanSlot* first = plan.slot(1);
    const double change = changeOf(p);
    // The change alone is tested here: slot 1 must exist, be cash and hold at least that much. The
    // field named in the refusal is the amount if slot 1 is cash already, and the form if it
    // isn't.
    if (p.tipAsked && change > 0.001 && (!first || !first->cash() || p.valores[0] < change - 1e-9))
        return refusal(u"o troco de "_s + money(change) + u" só pode sair do dinheiro: informe na primeira forma de pagamento "_s
                           u"DINHEIRO com pelo menos "_s + money(change) + u", ou diminua os valores das outras formas !!!"_s,
                       first && first->cash() ? u"ValorPagamento1"_s : u"Forma1"_s);
    // Tip, voucher and change together must fit in slot 1, whatever its form. With a total of 100,
    // cash 10, card 110 and a tip of 15, the change of 5 passes the test above, but the excess of
    // 20 is more than the 10 in slot 1.
    if (p.tipAsked && over > 0.001 && p.valores[0] < over - 1e-9)
        return refusal(u"o Troco, o Repique e o Contra Vale somam "_s + money(over) + u" e saem da primeira forma de pagamento, que tem "_s
                           + money(p.valores[0]) + u": aumente o valor da primeira forma ou diminua o das outras !!!"_s,
                       u"ValorPagamento1"_s);
    return std::nullopt;
}

} // namespace

// Fixes the operator, the till and one moment for the whole payment. It has to run before the
// plan, the work rows and the document are built, as they take agora, hoje and contaVendas from
// here and never read the clock themselves.
void stampPayment(shell::HubContext& hub, TablePayment& p)
{
    p.operador = shell::cfg::text(hub.settings, shell::cfg::ApelidoUsuario);
    p.caixa = shell::cfg::text(hub.settings, shell::cfg::NumeroCaixa);
    p.agora = QDateTime::fromString(shell::cfg::text(hub.settings, shell::cfg::DataHoraDisplay), u"dd/MM/yyyy HH:mm:ss"_s);
    // A display clock that doesn't parse is replaced by the machine's own, so agora and hoje are
    // always usable dates.
    if (!p.agora.isValid())
        p.agora = QDateTime::currentDateTime();
    p.hoje = p.agora.date();
    p.contaVendas = shell::cfg::text(hub.settings, shell::cfg::VendaContaCliente);
    p.lancarAutomatico = shell::cfg::isOn(hub, shell::cfg::localOption::LancarAutomatico);
}

double paidOf(const TablePayment& p) { return std::accumulate(p.valores.begin(), p.valores.end(), 0.0); }

// With a total of 80, 100 paid, a tip of 5 and a voucher of 5, the change is 10. An underpaid
// table gives a negative figure.
double changeOf(const TablePayment& p) { return cut(paidOf(p) - p.total - p.repique - p.contraVale + 1e-9); }

// What stays of slot 1 after change, tip and voucher are handed back. With a total of 100, cash
// 70, card 50 and a tip of 5, the change is 15 and the cash kept is 70 - 15 - 5 = 50, exactly what
// the card doesn't cover.
double cashKept(const TablePayment& p) { return cut(p.valores[0] - changeOf(p) - p.repique - p.contraVale + 1e-9); }

// An amount in slots 2 to 12 counts only when its form is named.
bool othersPaid(const TablePayment& p)
{
    for (size_t i = 1; i < p.valores.size(); ++i)
        if (p.valores[i] > 0 && !p.formas[i].trimmed().isEmpty())
            return true;
    return false;
}

// True when the table is overpaid and another slot has paid a part, for then slot 1 can't be
// booked at the total. When slot 1 alone overpays, the callers book the total instead.
bool slotOneKeepsCash(const TablePayment& p) { return cut(paidOf(p)) > p.total + 1e-9 && othersPaid(p); }

// The amounts less the tip, which is not part of what the table's items cost. With a tip of 10,
// cash 6 and card 50, the cash goes to 0 and the card to 46.
std::array<double, 12> couponAmounts(const TablePayment& p)
{
    std::array<double, 12> out = p.valores;
    double tip = cut(p.repique + 1e-9);
    const auto isCash = [&](size_t i) { return p.formas[i].trimmed().toUpper() == u"DINHEIRO"_s; };
    // The first pass takes the tip from the cash slots and the second takes the remainder from the
    // other forms; both stop once the tip is used up.
    for (const bool cash : {true, false})
        for (size_t i = 0; i < 12 && tip > 0.001; ++i)
            if (isCash(i) == cash && out[i] > 0.001) {
                const double taken = std::min(out[i], tip);
                out[i] = cut(out[i] - taken + 1e-9);
                tip = cut(tip - taken + 1e-9);
            }
    return out;
}

// Joins what was typed in a slot with what the form's registration says. The start date is not set
// here, as tablePlan adds it for the slots that have one.
pos::PlanSlot planSlot(int k, const QString& forma, double valor, const PaymentForm& form)
{
    pos::PlanSlot s;
    s.slot = k;
    s.form = forma.trimmed();
    s.amount = valor;
    s.formFound = form.found;
    s.printerCode = form.codigo.trimmed();
    s.tefNetwork = form.tefRede.trimmed();
    s.account = form.conta;
    s.days = form.dias;
    s.fee = form.administracao;
    // A form without a printer code goes by its own name.
    s.printerLabel = s.printerCode.isEmpty() ? s.form : s.printerCode;
    return s;
}

finance::PaymentPlan tablePlan(const TablePayment& p)
{
    pos::PaymentPlan plan;
    // The sale's total is already less its discount: what is paid covers
    // that total, the discount not counted again.
    plan.total = p.total;
    // The tip is paid on top of the total, so the plan has to be told of it apart.
    plan.otherwise = p.repique;
    plan.today = p.hoje;
    // All twelve slots go in, empty ones too, so a payment's position is its slot number less one.
    for (int k = 1; k <= 12; ++k) {
        const size_t i = size_t(k - 1);
        plan.payments.push_back(planSlot(k, p.formas[i], p.valores[i], p.formasPag[i]));
        if (k >= 2 && k <= 4)
            plan.payments.back().start = slotDate(p, k);
    }
    return plan;
}

// Returns the first refusal found, or nothing when the payment may go on. The unnamed customer of
// a signed bill is checked first, then the plan by the shared rules, and last what is handed back,
// which relies on a plan that has passed.
std::optional<shell::Refusal> checkPayment(const TablePayment& p, bool tef, bool fiscalCodesModel)
{
    const pos::PaymentPlan plan = tablePlan(p);
    pos::PlanRules rules;
    rules.startDates = pos::PlanRules::Dates::EverySlot;
    rules.namedText = u"Valor sem Forma de Pagamento Associada !!!"_s;
    rules.tef = tef;
    rules.printerCodes = fiscalCodesModel;
    rules.amountField = u"ValorPagamento"_s;
    rules.colourOf = [](pos::PlanFault fault, int slot) {
        using F = pos::PlanFault;
        // A missing registration is red for slot 1 and yellow for the slots after it.
        const bool red = fault == F::ChangeNotInCash || fault == F::FormWithoutCode || (fault == F::FormNotRegistered && slot == 1);
        return red ? ui::clRed : ui::clYellow;
    };
    // A signed bill of the walk-in customer needs the customer named first;
    // the panel is left to name one.
    if (!p.formaAssinatura.trimmed().isEmpty() && p.formas[0] == p.formaAssinatura
        && p.clienteVenda.trimmed() == p.caixaCliente.trimmed())
        return shell::Refusal{.text = u"você está utilizando uma forma de pagamento que requer assinatura do cliente, "_s
                                      u"será necessário definir o nome do cliente !!!"_s,
                              .colour = ui::clYellow,
                              .field = u"SaidaForma"_s};
    if (const auto r = pos::checkPlan(plan, rules))
        return r->refusal;
    return handedBackRefusal(p, plan);
}

// Gathers what the coupon's close needs and prints nothing itself. The driver is only passed on
// and stays the caller's.
pos::PlanCoupon couponCloseOf(const TablePayment& p, const std::array<QString, 12>& codes, fiscal::FiscalDriver* driver)
{
    pos::PlanCoupon coupon;
    coupon.close.customer = p.cliente.trimmed();
    coupon.close.seller = p.vendedor.trimmed();
    // Blank codes are added too, so that a form's place in the list still tells its slot.
    for (const QString& c : codes)
        coupon.close.forms << c;
    coupon.close.saleNumber = p.numero;
    // The coupon sells the table's lines: the sale's discount comes off at
    // its close, so that it totals what is paid.
    coupon.close.discountValue = p.descontoTotal;
    coupon.printer = {.driver = driver};
    return coupon;
}

// The form's code for each slot with an amount, and an empty text for the others. A printer that
// works by codes gets only the registered code, so a form without one stays empty; any other
// printer gets the form's name in its place.
std::array<QString, 12> fiscalCodes(const TablePayment& p, bool fiscalCodesModel)
{
    std::array<QString, 12> codes;
    for (size_t i = 0; i < 12; ++i)
        if (cut(p.valores[i]) > 0.001) {
            codes[i] = p.formasPag[i].codigo.trimmed();
            if (codes[i].isEmpty() && !fiscalCodesModel)
                codes[i] = p.formas[i];
        }
    return codes;
}

// Writes the twelve amounts to the station's local payment row. It returns false where the table
// doesn't open or a database error is thrown, and the caller must then not count on the row.
bool writePaymentBlock(shell::HubContext& hub, db::Query& block, const std::array<double, 12>& amounts, std::optional<double> discount)
{
    try {
        block.close();
        if (!hub.sql().OpenQueryRetrying(block, hub.ZivaraLocal, u"select * from cfbalcao"_s, false))
            return false;
        // An empty table gets its row first, since the edit below needs one to stand on.
        if (block.isEmpty()) {
            block.append();
            block.fieldByName(u"TOTAL"_s).setAsFloat(0);
            block.post();
        }
        block.first();
        block.edit();
        for (int k = 1; k <= 12; ++k)
            block.fieldByName(u"PAGAMENTO"_s + QString::number(k)).setAsFloat(amounts[size_t(k - 1)]);
        // Without a discount given, the column keeps the value it has.
        if (discount)
            block.fieldByName(u"DESCONTO"_s).setAsFloat(*discount);
        block.post();
        return true;
    } catch (const db::Error&) {
        // An edit or insert left open by the error is cancelled, so that the caller's query goes
        // back to browsing and can be used for the next try.
        if (block.isOpen() && block.state() != db::DatasetState::Browse)
            block.cancel();
        return false;
    }
}

QString paymentBlockRefusal()
{
    return u"não foi possível gravar os valores do pagamento no bloco de pagamento desta estação (cfbalcao); "_s
           u"verifique o banco de dados local e pressione F2 no Pagamento novamente."_s;
}

// Deals with a mark whose coupon had not got past its close. A mark in any phase but "open" and
// "closing" is left alone and gives false, which lets leftPayment go on to the record it may hold.
bool couponLeftUnpaid(shell::HubContext& hub, const data::PendingMark& mark, const QJsonObject& kept, const QString& phase,
                      fiscal::FiscalDriver* driver)
{
    if (phase != u"open"_s && phase != u"closing"_s)
        return false;
    // The sale the mark is for: its record's number, or the number kept while the coupon opened.
    const QString numero = kept.contains(u"documento"_s) ? data::documentRecordFromJson(kept[u"documento"_s].toObject()).numero
                                                         : kept[u"numero"_s].toString();
    // The answer is turned round: false from settleCouponMark becomes true here, which leftPayment
    // reports as Settled.
    return !pos::settleCouponMark(hub, {.mark = mark,
                                        .kept = kept,
                                        .phase = phase,
                                        .coupon = kept[u"cupom"_s].toString(),
                                        .saleNumber = numero,
                                        .cancel =
                                            [&](int open) {
                                                // The printer is asked to cancel only when there is
                                                // a driver and a coupon is reported open.
                                                if (driver && open != 0)
                                                    ui::runGuarded([&] { driver->cancelCoupon(); });
                                            }});
}

// Decides what is to be done with a payment that was interrupted. The split's mark comes first,
// because postPaymentRecord writes it before it removes the payment's own mark, and both may exist
// for a moment.
LeftPayment leftPayment(shell::HubContext& hub, QJsonObject& kept, bool withSplit)
{
    QString phase;
    if (const data::PendingMark split(paymentSplitMarkPath(hub));
        withSplit && split.read(kept, phase) && kept.contains(u"detalhado"_s))
        return LeftPayment::ToSplit;
    // The split's mark may have filled kept and still not qualified, so it is emptied before the
    // payment's mark is read.
    kept = {};
    const data::PendingMark mark(paymentMarkPath(hub));
    if (!mark.read(kept, phase))
        return LeftPayment::None;
    if (couponLeftUnpaid(hub, mark, kept, phase, sessionPrinter()))
        return LeftPayment::Settled;
    // Without a document in the mark there is nothing that could be posted again.
    return kept.contains(u"documento"_s) ? LeftPayment::ToPost : LeftPayment::None;
}

// Opens the coupon and sells the items, returning an empty text on success and the refusal to show
// otherwise. On success the coupon is still open and its mark still written; closing it is left to
// the caller.
QString openCouponWithItems(shell::HubContext& hub, const data::PendingMark& mark, const QString& numero, fiscal::FiscalDriver& driver,
                            const std::vector<CouponSale>& items, QString& coupon)
{
    // The mark is on disk before the printer gets its first command, so a program that stops
    // halfway finds the open coupon through leftPayment. If the mark can't be written, nothing is
    // printed.
    if (!mark.write(QJsonObject{{u"numero"_s, numero}}, u"open"_s))
        return u"não foi possível gravar a marca do Cupom Fiscal em ["_s + QDir::toNativeSeparators(mark.path())
            + u"]: nada foi impresso. Verifique o espaço e a permissão da pasta do programa e tecle F2 de novo !!!"_s;
    // The driver's own messages go into the one refusal, with the printer's answer.
    ui::HeldNotices held;
    // Each call takes the notices held so far together with the printer's answer, so it must come
    // right after the command that failed.
    const auto stopped = [&](const QString& what, const QString& reduced = {}) {
        return fiscal::couponStopText(
            {.stopped = what, .answer = fiscal::refusalAnswerOf(driver, held.take(), shell::withNickname({})), .reduced = reduced});
    };
    bool ok = false;
    ui::runGuarded([&] { ok = driver.openCoupon({}, {}, {}); });
    if (!ok) {
        // No coupon was opened, so a mark left here would announce one that doesn't exist.
        mark.remove();
        return stopped(u"não foi possível Abrir Cupom"_s, fiscal::dayReduced(hub));
    }
    // The driver leaves the number in the session's state; without a session the coupon number
    // stays empty and the sale goes on.
    ui::runGuarded([&] { driver.readCouponNumber(); });
    fiscal::FiscalSession* session = fiscal::currentSession();
    coupon = session ? session->state.NumeroCupom.trimmed() : QString();
    int position = 0;
    for (const CouponSale& sale : items) {
        bool sold = false;
        ui::runGuarded([&] { sold = driver.sellItem(sale.item); });
        // Every item sold takes a position, the ones cancelled straight after included. Skipping
        // those would make a later cancelItem hit the wrong item.
        ++position;
        if (!sold) {
            // A refused item: the coupon is cancelled and nothing is posted.
            const QString refusal = stopped(u"não foi possível Lançar o item ["_s + sale.item.description.trimmed() + u"]"_s);
            // The refusal is composed before this cancel, whose own answer could otherwise take
            // the place of the reason the item was refused.
            ui::runGuarded([&] { driver.cancelCoupon(); });
            mark.remove();
            return refusal;
        }
        // A line removed from the table is sold and then cancelled by its position, so the second
        // item sold is cancelled as "002".
        if (sale.cancel)
            ui::runGuarded([&] { driver.cancelItem(shell::FormatZeroPadded(position, 3)); });
    }
    return {};
}

// Picks the lines that go on the coupon, in the table's order. With `group`, equal lines are added
// into the first of them; removed lines always stay apart, as each has to be cancelled by itself.
std::vector<CouponItem> couponItems(const std::vector<data::RowValues>& lines, bool group)
{
    const auto text = [](const data::RowValues& r, const char* c) { return r.value(QString::fromLatin1(c)).toVariant().toString(); };
    const auto number = [](const data::RowValues& r, const char* c) { return r.value(QString::fromLatin1(c)).toVariant().toDouble(); };
    std::vector<CouponItem> items;
    for (const data::RowValues& l : lines) {
        // The tip line is no sale, and a line worth next to nothing is left off the coupon.
        if (text(l, "CODIGO").trimmed() == u"REPIQUE"_s || number(l, "TOTAL") < 0.001)
            continue;
        const bool removed = text(l, "TIPO") == u"R"_s;
        if (group && !removed && text(l, "LOTE").trimmed().isEmpty()) {
            // Lines join only when code, unit price, discount and tax code agree and neither has a
            // batch in LOTE. A difference in any of these would change what the merged item says.
            const auto same = std::find_if(items.begin(), items.end(), [&](const CouponItem& i) {
                return !i.cancel && text(i.line, "LOTE").trimmed().isEmpty() && text(i.line, "CODIGO") == text(l, "CODIGO")
                    && std::abs(number(i.line, "PRECOVENDA") - number(l, "PRECOVENDA")) < 1e-9
                    && std::abs(number(i.line, "VLDESCONTO") - number(l, "VLDESCONTO")) < 1e-9
                    && text(i.line, "SITTRIB") == text(l, "SITTRIB");
            });
            if (same != items.end()) {
                // Only figures that belong to the whole line are added up: two lines of quantity 1
                // and total 5 become quantity 2 and total 10. The price and VLDESCONTO are per
                // unit and stay.
                for (const char* c : {"QTDE", "TOTAL", "VLACRESCIMO"})
                    same->line[QString::fromLatin1(c)] = number(same->line, c) + number(l, c);
                continue;
            }
        }
        items.push_back({l, removed});
    }
    return items;
}

fiscal::SaleItem saleItemOf(const data::RowValues& line)
{
    const auto text = [&](const char* c) { return line.value(QString::fromLatin1(c)).toVariant().toString(); };
    const auto number = [&](const char* c) { return line.value(QString::fromLatin1(c)).toVariant().toDouble(); };
    fiscal::SaleItem it;
    it.code = text("CODIGO");
    it.manufacturerCode = text("CODIGOFORNECEDOR");
    it.unit = text("UNIDADE");
    it.unitPrice = number("PRECOVENDA");
    it.quantity = number("QTDE");
    // VLDESCONTO is already per unit and goes in as it is, whereas VLACRESCIMO is the whole line's
    // and is brought to one unit with the quantity. couponItems relies on the same difference when
    // it merges lines.
    it.discountPerUnit = number("VLDESCONTO");
    it.surchargePerUnit = surchargePerUnit(number("VLACRESCIMO"), it.quantity);
    it.taxCode = text("SITTRIB");
    it.description = text("DESCRICAO");
    return it;
}

// The order is kept from couponItems, since openCouponWithItems counts the printer's positions by
// it.
std::vector<CouponSale> couponSales(const std::vector<data::RowValues>& lines, bool group)
{
    std::vector<CouponSale> sales;
    for (const CouponItem& ci : couponItems(lines, group))
        sales.push_back({saleItemOf(ci.line), ci.cancel});
    return sales;
}

// Null when there is no fiscal session, so callers have to test the result; couponLeftUnpaid does
// so before it cancels.
fiscal::FiscalDriver* sessionPrinter()
{
    fiscal::FiscalSession* s = fiscal::currentSession();
    return s ? s->driver() : nullptr;
}

// Turns the slots paid into rows still to be booked: settled ones are money received today, the
// others are receivables. The suffixes number the rows that exist and not the slots, so slots 1
// and 4 alone give the first and second suffix.
std::vector<WorkRow> workRows(const TablePayment& p)
{
    std::vector<WorkRow> rows;
    // A sales account set for the station goes before each form's own account.
    const auto account = [&](const PaymentForm& f) { return p.contaVendas.trimmed().isEmpty() ? f.conta : p.contaVendas; };
    const auto row = [&](const QDate& due, double valor, bool settled, int slot, const QString& sufixo, const QString& numero,
                         const QString& historico, double taxa = 0) {
        WorkRow r;
        r.vencimento = due;
        r.valor = valor;
        r.taxa = taxa;
        r.settled = settled;
        r.forma = p.formas[size_t(slot - 1)];
        r.sufixo = sufixo;
        r.conta = account(p.formasPag[size_t(slot - 1)]);
        r.numeroDocumento = numero;
        r.historico = historico;
        rows.push_back(r);
    };
    // The cash row is the payment's first row, "-F01", whether change was
    // given or not; the other forms' rows follow it.
    int seq = 0;
    const double cash = cut(p.valores[0]);
    // An empty slot 1 gets no row, unless the total is zero: the sale then still has a row, of
    // value zero.
    if (!(cash <= 0.001 && p.total != 0)) {
        const PaymentForm& f = p.formasPag[0];
        seq = 1;
        // Three cases for slot 1. Cash in an overpaid payment with other forms is booked at what
        // is kept; an amount within the total is booked less its fee; anything else, such as 100
        // paid on 80, is booked at the total without a fee.
        if (p.formas[0].trimmed().toUpper() == u"DINHEIRO"_s && slotOneKeepsCash(p))
            row(p.hoje, cashKept(p), true, 1, suffix(seq), p.doc, u"Pg a Vista Ref.:"_s);
        else if (cash <= p.total && p.valores[0] > 0 && p.total > 0) {
            const double net = netOf(f, p.valores[0]);
            const double fee = feeOver(p.valores[0], net);
            // A form with no days is received at once; one with 30 days becomes a receivable due
            // 30 days from today.
            if (f.dias < 1)
                row(p.hoje, net, true, 1, suffix(seq), p.doc, u"Pg a Vista Ref.:"_s, fee);
            else
                row(p.hoje.addDays(f.dias), net, false, 1, suffix(seq), p.doc, u"Pg a Vista Ref.:"_s, fee);
        } else
            row(p.hoje, cut(p.total), true, 1, suffix(seq), p.doc, u"Pg a Vista Ref.:"_s);
    }
    // The cheques of slots 2 to 4 are numbered on from the first one typed.
    qint64 cheque = p.doc.trimmed().toLongLong();
    // A document number that isn't numeric gives 0, and the reference is then the card's. With
    // 1001 typed, the first of slots 2 to 4 that is booked gets 1001 and the next gets 1002.
    const auto chequeRef = [&] {
        return cheque > 0 ? QString::number(cheque) + u"/"_s + p.banco + u"/"_s + p.agencia : p.cartao;
    };
    for (int k = 2; k <= 12; ++k) {
        const size_t i = size_t(k - 1);
        // The slot is passed over before seq moves on, so empty slots leave no gap in the
        // suffixes.
        if (cut(p.valores[i]) <= 0.001 || p.formas[i].trimmed().isEmpty())
            continue;
        const PaymentForm& f = p.formasPag[i];
        const double net = netOf(f, p.valores[i]);
        const double fee = feeOver(p.valores[i], net);
        ++seq;
        // Slots 5 to 12 have no start date of their own and are booked as receivables dated today,
        // without a cheque or card reference.
        if (k > 4) {
            row(p.hoje, net, false, k, suffix(seq), QString(), u"Pag. Ref.:"_s, fee);
            continue;
        }
        const QDate d = slotDate(p, k);
        // A typed date other than today is the due date itself, and the form's days are not added
        // to it. Only with today's date do the days decide between received now and due later.
        if (d != p.hoje)
            row(d, net, false, k, suffix(seq), chequeRef(), u"Pag. Ref.:"_s, fee);
        else if (f.dias < 1)
            row(d, net, true, k, suffix(seq), chequeRef(), u"Pag. Ref.:"_s, fee);
        else
            row(d.addDays(f.dias), net, false, k, suffix(seq), chequeRef(), u"Pag. Ref.:"_s, fee);
        // Reached only by a slot that was booked, so the cheque numbers run on without gaps.
        if (cheque > 0)
            ++cheque;
    }
    return rows;
}

// One ledger row for each work row, keyed by the sale's number and the row's suffix. Both the
// account and the net value come ready from workRows.
std::vector<data::RowValues> ledgerRows(const TablePayment& p, const std::vector<WorkRow>& rows)
{
    std::vector<data::RowValues> out;
    for (const WorkRow& w : rows) {
        data::RowValues r{
            {u"Documento"_s, p.numero + w.sufixo},
            {u"Empresa"_s, p.empresa},
            {u"DataDocumento"_s, day(p.hoje)},
            {u"Cliente"_s, p.cliente.trimmed()},
            {u"Tipo"_s, w.settled ? data::ledger::Received : data::ledger::Receivable},
            {u"Historico"_s, w.historico + u" "_s + p.numero},
            {u"FormaPagamento"_s, w.forma},
            {u"DataVencimento"_s, day(w.vencimento)},
            {u"TipoLancamento"_s, data::ledger::Normal},
            {u"Conciliado"_s, w.forma.toUpper() == u"DINHEIRO"_s ? data::ledger::Yes : data::ledger::No},
            {u"ClienteConta"_s, w.conta},
            {u"NumeroDocumento"_s, w.numeroDocumento},
            {u"ValorPrevisto"_s, w.valor},
            {u"Operador"_s, p.operador},
            {u"DataHoraAtualizado"_s, p.agora.toString(u"yyyy-MM-dd HH:mm:ss"_s)},
        };
        // Only money already received has a payment date and a real value; a receivable has
        // neither field until it is paid.
        if (w.settled) {
            r[u"DataPagamento"_s] = day(w.vencimento);
            r[u"ValorReal"_s] = w.valor;
        }
        out.push_back(r);
    }
    return out;
}

// The part of the amount that the fee took: 200 with a net of 195 gives 5. The amount is cut
// first, as the net was, so that decimals dropped by the cut don't count as a fee, and the result
// is never negative.
double feeOver(double amount, double net) { return std::max(0.0, shell::RoundToDecimals(cut(amount) - net)); }

// The ledger rows of the payment followed by those of its card fees. A fee carries the same
// document number as the row it was taken from, which ties the two together.
std::vector<data::RowValues> paymentLedger(shell::HubContext& hub, const TablePayment& p, const std::vector<WorkRow>& rows)
{
    std::vector<data::RowValues> ledger = ledgerRows(p, rows);
    std::vector<pos::CardFee> fees;
    for (const WorkRow& w : rows)
        if (w.taxa > 0.004)
            fees.push_back({.documento = p.numero + w.sufixo, .cliente = p.cliente.trimmed(), .forma = w.forma, .conta = w.conta,
                            .vencimento = w.vencimento, .taxa = w.taxa, .valor = w.valor});
    // cardFeeRows gets the ledger as it stands before any fee row is added to it.
    for (const QJsonObject& row : pos::cardFeeRows(hub, p.empresa, p.operador, fees, ledger, false))
        ledger.push_back(row);
    return ledger;
}

// The payments as the cash book sees them, gross of the forms' fees. Here the suffix follows the
// slot, unlike in workRows, so slots 1 and 4 keep the suffixes of 1 and 4.
std::vector<CashRow> cashRows(const TablePayment& p)
{
    std::vector<CashRow> rows;
    const double cash = cut(p.valores[0]);
    // The cash kept has its fiscal row as every other form's payment has,
    // whether change was given or not.
    if (cash > 0.001) {
        CashRow r{suffix(1), p.formas[0], cash, true};
        // Slot 1 is booked at what the sale keeps. With a total of 100, cash 70 and card 50 that
        // is 50; with slot 1 alone paying 100 on 80 it is 80; without an excess the whole amount
        // stands.
        if (slotOneKeepsCash(p))
            r.valor = cashKept(p);
        else if (cut(paidOf(p)) > p.total + 1e-9)
            r.valor = cut(p.total);
        else if (p.total < p.valores[0])
            r.valor = cashKept(p);
        rows.push_back(r);
    }
    for (int k = 2; k <= 12; ++k)
        if (const double v = cut(p.valores[size_t(k - 1)]); v > 0.001)
            rows.push_back({suffix(k), p.formas[size_t(k - 1)], v, true});
    // The tip has suffix 0, which no slot uses, and no fiscal row. Its flag lets paymentDocument
    // book it even when the payment is detailed.
    if (p.repique > 0.001)
        rows.push_back({suffix(0), u"REPIQUE"_s, p.repique, false, true});
    return rows;
}

// Appends the moment of leaving to the note, in the form paymentDocument later searches for.
QString exitStamp(const QString& observacao, const QDateTime& agora)
{
    const QString stamp = u"Saida:["_s + agora.toString(u"dd/MM/yyyy HH:mm:ss"_s) + u"]"_s;
    if (observacao.contains(u"Saida"_s)) {
        const qsizetype close = observacao.indexOf(u']');
        // Where an entry stamp comes first, the text is cut after its bracket, so the new exit
        // replaces an earlier one and does not pile up behind it. With no bracket the note is kept
        // whole.
        return (close < 0 ? observacao : observacao.left(close + 1)) + stamp;
    }
    return observacao + stamp;
}

std::optional<qint64> stayMinutes(const QString& observacao, const QDateTime& agora)
{
    // The entry moment is expected at a fixed place: 19 characters after the first nine of the
    // note. A note that doesn't fit gives no stay at all, and not a stay of zero.
    const QDateTime entry = QDateTime::fromString(observacao.mid(9, 19), u"dd/MM/yyyy HH:mm:ss"_s);
    if (!entry.isValid())
        return std::nullopt;
    // Whole minutes, so 119 seconds count as 1. An entry later than the clock gives 0.
    return std::max<qint64>(0, entry.secsTo(agora) / 60);
}

// Shares the service charge out by each line's part in the items sold. The result is empty unless
// some line has a commission value and both the items and the charge are above zero.
std::vector<CommissionShare> commissionShares(const std::vector<data::RowValues>& lines)
{
    const auto text = [](const data::RowValues& r, const char* c) { return r.value(QString::fromLatin1(c)).toVariant().toString(); };
    const auto number = [](const data::RowValues& r, const char* c) { return r.value(QString::fromLatin1(c)).toVariant().toDouble(); };
    const auto sold = [&](const data::RowValues& l) { return countsIn(LineSum::ServiceBase, text(l, "CODIGO"), text(l, "TIPO")); };
    bool commissioned = false;
    double items = 0, service = 0;
    for (const data::RowValues& l : lines) {
        commissioned = commissioned || number(l, "VLCOMISSAO") > 0;
        const QString codigo = text(l, "CODIGO"), tipo = text(l, "TIPO");
        // Items in the service base and service charge lines are summed apart; a removed charge
        // line adds nothing.
        if (countsIn(LineSum::ServiceBase, codigo, tipo))
            items += number(l, "TOTAL");
        else if (codigo.trimmed() == specialCode::ServiceCharge && tipo.trimmed() != lineType::Removed)
            service += number(l, "TOTAL");
    }
    std::vector<CommissionShare> out;
    // This also keeps the division below away from a zero sum.
    if (!commissioned || items <= 0.001 || service <= 0.001)
        return out;
    // Items of 200 with a charge of 20 give 10 percent, so a line of 50 earns a commission of 5.
    const double pct = service * 100 / items;
    // Only lines with a commission rate get a share, yet the percentage was taken over every item
    // sold. The share of the others is not spread over these lines.
    for (const data::RowValues& l : lines)
        if (number(l, "COMISSAO") > 0 && sold(l))
            out.push_back({text(l, "RECNO"), pct, pct * number(l, "TOTAL") / 100});
    return out;
}

// Gathers all that the payment changes into one record, so that it is posted or refused as a
// whole. Nothing is posted here: postPaymentRecord does that, and a retry can use the same record
// from the mark.
data::DocumentRecord paymentDocument(shell::HubContext& hub, const TablePayment& p, const QString& headerRecno,
                                     const std::vector<data::RowValues>& lines, const fiscal::CaixaPafReadings& paf)
{
    const data::DocumentKind& kind = data::documentKind(data::MovementKind::Venda);
    data::DocumentRecord d;
    d.kind = kind.code.toString();
    d.numero = p.numero;
    d.empresa = p.empresa;
    d.headerRecno = headerRecno;

    // The stamps of the sale; the exit stamp and the moment of the payment,
    // to the second, tell a retry that this payment was written (a
    // pre-account printed in the same second stamps the same exit, but no
    // moment of payment).
    const QString observacao = exitStamp(p.observacao, p.agora);
    data::RowValues h;
    // A sale without a coupon leaves the column out of the update and doesn't blank it.
    if (!p.cupom.trimmed().isEmpty())
        h[u"CupomFiscal"_s] = p.cupom.trimmed();
    h[u"Observacao"_s] = observacao;
    double icmsFrete = p.icmsFrete;
    // A readable entry stamp puts the minutes of the stay here; otherwise the value that came with
    // the payment is kept, raised to zero if negative.
    if (const auto minutes = stayMinutes(p.observacao, p.agora))
        icmsFrete = double(*minutes);
    h[u"IcmsFrete"_s] = std::max(0.0, icmsFrete);
    const QString emissao = p.agora.toString(u"yyyy-MM-dd HH:mm:ss"_s);
    h[u"emissao"_s] = emissao;
    h[u"operador"_s] = p.operador;
    d.header = h;
    // exitStamp has just appended this text, so the last occurrence is always there and is this
    // payment's own.
    const QString stamp = observacao.mid(observacao.lastIndexOf(u"Saida:["_s));
    d.guards.push_back({u"venda"_s, {{u"Empresa"_s, p.empresa}, {u"Numero"_s, p.numero}, {u"emissao"_s, emissao}},
                        {{u"Observacao"_s, u"%"_s + db::likeText(stamp)}}, true});

    // The ledger, when it is posted at once.
    if (p.temItens && !p.detalhado && p.lancarAutomatico && p.total > 0)
        d.recpag = paymentLedger(hub, p, workRows(p));

    // The cash book, each payment with its fiscal row. A detailed payment's
    // money is booked by its split dialog, after the post, as the shop
    // counter's is: the sale books only the tip, which the split does not
    // know of, and keeps the fiscal rows of the forms the coupon was paid by.
    if (p.temItens && p.total != 0) {
        const QString momento = p.agora.toString(u"yyyy-MM-dd HH:mm:ss"_s);
        data::RowInsert fiscalRows{u"caixapaf"_s, {}, {}};
        for (const CashRow& c : cashRows(p)) {
            const QString documento = p.numero + c.sufixo;
            // The fiscal row is made before the detailed payment's skip below, because the coupon
            // was paid by these forms however the money is split afterwards.
            if (c.fiscal)
                fiscalRows.rows.push_back(fiscal::CaixaPafRow(hub, paf, c.forma, u"CC"_s, c.valor, documento, {p.empresa, p.operador}));
            if (p.detalhado && !c.repique)
                continue;
            d.caixa.push_back({{u"Empresa"_s, p.empresa},
                               {u"cliente"_s, p.cliente.trimmed()},
                               {u"NumeroCaixa"_s, p.caixa},
                               {u"NumeroDocumento"_s, p.placa},
                               {u"DataEmissao"_s, day(p.hoje)},
                               {u"DataHoraEmissao"_s, momento},
                               {u"Documento"_s, documento},
                               {u"valor"_s, c.valor},
                               {u"desconto"_s, p.descontoTotal},
                               {u"FormaPagamento"_s, c.forma},
                               {u"vendedor"_s, p.vendedor},
                               {u"operador"_s, p.operador}});
        }
        // An insert without rows is not handed to the post.
        if (!fiscalRows.rows.empty())
            d.inserts.push_back(fiscalRows);
    }

    // The service charge shared over the waiters' commissions.
    for (const CommissionShare& c : commissionShares(lines))
        d.changes.push_back({u"vendadet"_s, {{u"recno"_s, c.recno}}, {}, {{u"comissao"_s, c.comissao}, {u"vlcomissao"_s, c.vlcomissao}}});

    // The raw materials of the items sold; a pizza's master line is not
    // written off, its slices are, and a line removed from the table moved
    // no stock and takes none.
    std::vector<stock::StockRules::RecipeLine> recipes;
    for (const data::RowValues& l : lines) {
        if (l.value(u"LOTE"_s).toString() == u"Master"_s || data::movedNoStock(l.value(u"TIPO"_s).toVariant().toString()))
            continue;
        // A line without a company of its own takes the sale's, so that its materials leave the
        // right stock.
        recipes.push_back({l.value(u"RECNO"_s).toVariant().toString(), l.value(u"EMPRESA"_s).toString().trimmed().isEmpty() ? p.empresa : l.value(u"EMPRESA"_s).toString(),
                           l.value(u"CODIGO"_s).toString(), l.value(u"DESCRICAO"_s).toString(), l.value(u"QTDE"_s).toVariant().toDouble()});
    }
    if (!recipes.empty())
        for (data::DocumentRecord& exit :
             stock::StockRules(hub).rawMaterialExits(p.numero, p.empresa, p.hoje.toString(u"dd/MM/yyyy"_s), recipes, false, {}))
            d.linked.push_back(std::move(exit));

    // The counter voucher given in place of change.
    if (p.contraVale > 0.001)
        d.caixa.push_back(counterVoucherRow({.empresa = p.empresa, .cliente = p.cliente.trimmed(), .caixa = p.caixa, .mesa = p.mesa,
                                             .numero = p.numero, .vendedor = p.vendedor, .operador = p.operador, .hoje = p.hoje,
                                             .agora = p.agora, .valor = p.contraVale}));

    // The table is free again.
    if (!p.delivery && !p.mesa.isEmpty())
        d.changes.push_back({u"mesas"_s,
                             {{u"mesa"_s, p.mesa}, {u"empresa"_s, p.empresa}},
                             {},
                             {{u"situacao"_s, u"L"_s},
                              {u"cliente"_s, QString()},
                              {u"garcom"_s, QString()},
                              {u"abertura"_s, QJsonValue()},
                              {u"numerovenda"_s, QString()},
                              {u"comissaoper"_s, u"0"_s},
                              {u"comissaors"_s, u"0"_s},
                              {u"total"_s, u"0"_s},
                              {u"ultimopedido"_s, QJsonValue()}}});
    return d;
}

// The tip's cash row has the same suffix, so the two are told apart by FormaPagamento. A voucher
// from before the payment carries prePaymentVoucher in place of the table's name, which
// notPrePaymentVoucher looks for.
data::RowValues counterVoucherRow(const CounterVoucher& v)
{
    return {{u"Empresa"_s, v.empresa},
            {u"cliente"_s, v.cliente},
            {u"NumeroCaixa"_s, v.caixa},
            {u"NumeroDocumento"_s, v.prePayment ? prePaymentVoucher : u"Mesa "_s + v.mesa},
            {u"DataEmissao"_s, day(v.hoje)},
            {u"DataHoraEmissao"_s, v.agora.toString(u"yyyy-MM-dd HH:mm:ss"_s)},
            {u"Documento"_s, v.numero + suffix(0)},
            {u"valor"_s, cut(v.valor)},
            {u"FormaPagamento"_s, u"CONTRA VALE"_s},
            {u"vendedor"_s, v.vendedor},
            {u"operador"_s, v.operador}};
}

// A condition for a where clause that leaves out the vouchers given before the payment. With a
// plain "=", a null form would make the whole condition null and drop the row.
QString notPrePaymentVoucher()
{
    // Null-safe: a row without a form or a document number is the payment's.
    return u"not (FormaPagamento<=>'CONTRA VALE' and NumeroDocumento<=>"_s + db::quote(prePaymentVoucher) + u")"_s;
}

// A form that isn't registered, or a query that fails, gives the default values with found false;
// planSlot passes that on for checkPlan to judge.
PaymentForm readPaymentForm(shell::HubContext& hub, db::Connection& connection, const QString& descricao)
{
    PaymentForm pf;
    db::Query f;
    if (hub.sql().OpenQueryRetrying(f, connection,
                                    u"select ClienteConta,CodigoFormaPagamento,TefRedeCartao,Dias,Administracao from formapag "
                                    u"where Descricao="_s + db::quote(descricao.trimmed()) + u" limit 1"_s,
                                    false)
        && !f.isEmpty()) {
        pf.found = true;
        pf.conta = f.textOf(u"ClienteConta"_s);
        pf.codigo = f.textOf(u"CodigoFormaPagamento"_s);
        pf.tefRede = f.textOf(u"TefRedeCartao"_s);
        pf.dias = int(f.numberOf(u"Dias"_s));
        pf.administracao = f.numberOf(u"Administracao"_s);
    }
    return pf;
}

// Posts the payment and only then clears its mark. On false the mark is still there, so the same
// record can be posted again.
bool postPaymentRecord(shell::HubContext& hub, const data::DocumentRecord& record, bool firstPosting, const QJsonObject* splitKept)
{
    data::PostOptions options;
    options.audit = u"VENDA"_s;
    options.subject = record.numero;
    options.steps = "restaurante";
    options.doneAudit = u"VENDA"_s;
    options.doneDetail = u"Pagamento da Venda ["_s + record.numero + u"]"_s;
    data::TGenericoDb& dm = data::moduleOf(hub);
    // The workstation's last sale goes with the payment's rows when its
    // database is on the same server, reached as the same user: one commit.
    const db::Connection& local = hub.ZivaraLocal;
    // The local database's name goes into the SQL between backquotes, so it must also pass as a
    // plain table name before it is used that way.
    const bool oneServer = local.connected() && local.host == hub.ZivaraRede.host && local.port == hub.ZivaraRede.port
                           && local.user == hub.ZivaraRede.user && data::isPlainTableName(local.database);
    data::DocumentRecord posted = record;
    // A first posting has no earlier write to find, so the guards are dropped from the copy; a
    // retry keeps them and recognises a payment already written.
    if (firstPosting)
        posted.guards.clear();
    if (oneServer)
        posted.changes.push_back({u"`"_s + local.database + u"`.configgrl"_s, {}, {}, {{u"ultimavenda"_s, record.numero}}});
    data::PostResult result;
    bool ok = data::post(dm, data::documentKind(data::MovementKind::Venda), posted, nullptr, options, &result);
    // The payment does not hang on the workstation's last sale: where the
    // post with it is refused, it is posted alone (its guards kept, so that
    // a first try the server did commit is found, not written twice), and
    // the last sale is then written, or told, on its own.
    bool lastSalePosted = oneServer;
    if (!ok && oneServer) {
        // The second try sends `record` and not `posted`: it has the guards, and no change to the
        // workstation's table.
        ok = data::post(dm, data::documentKind(data::MovementKind::Venda), record, nullptr, options, &result);
        lastSalePosted = false;
    }
    if (!ok) {
        ui::ShowMessageBox(shell::withNickname(u"não foi possível gravar o Pagamento da Venda ["_s + record.numero + u"]: "_s
                                               + dm.lastWriteError
                                               + u". O Cupom Fiscal está fechado; pressione F2 para gravar o Pagamento novamente."_s),
                           u"Atenção"_s, u"ERRO"_s);
        // No mark has been touched at this point, so F2 can take the payment up again without a
        // new coupon.
        return false;
    }
    // A detailed payment's money is booked by its split: its own mark keeps
    // it until the split is sent (were it not written, the payment's mark
    // stays, whose retry finds the payment posted and shows the split).
    if (!splitKept || data::PendingMark(paymentSplitMarkPath(hub)).write(*splitKept, u"payment"_s))
        data::PendingMark(paymentMarkPath(hub)).remove();
    // The last sale is written on its own when it didn't go with the post, and also when the
    // payment was found already written, as this run then can't tell whether that first write
    // included it.
    if (!lastSalePosted || result.alreadyPosted)
        pos::recordLastSale(hub, record.numero, u"configgrl"_s, u"Venda"_s, u"F11 Util, botão \"Impressora Fiscal\""_s);
    shell::cfg::setText(hub.settings, shell::cfg::LastBuy, record.numero);
    return true;
}

// Reads the row afresh from the local database and not from the settings in memory. A failed query
// or an empty table gives an empty text, so the caller can't tell these from a blank column.
QString workstationText(shell::HubContext& hub, shell::cfg::WorkstationColumn<shell::cfg::Type::Text> column)
{
    db::Query row;
    hub.sql().OpenQueryRetrying(row, hub.ZivaraLocal, u"select * from configgrl limit 1"_s, false);
    return row.isOpen() && !row.isEmpty() ? shell::cfg::read(row, column) : QString();
}

// Gives the name back only if the printer exists, and an empty text for a blank or unknown one;
// printReceiptLines takes the empty text as no printer chosen.
QString installedPrinter(shell::HubContext& hub, const QString& name)
{
    const QString printer = name.trimmed();
    return !printer.isEmpty() && hub.printers().PrinterExists(printer, u"S"_s) ? printer : QString();
}

QString receiptPrinter(shell::HubContext& hub)
{
    return installedPrinter(hub, shell::cfg::text(hub.settings, shell::cfg::ImpressoraPadraoPreConta));
}

// Without a printer the lines go to printLinesOrFile, and any text it returns is shown to the
// user. An empty text means there is nothing to tell.
void printReceiptLines(shell::HubContext& hub, const QString& printer, const QString& title, const QStringList& lines)
{
    if (!printer.isEmpty())
        shell::rawtext::printLinesTo(hub, printer, title, lines);
    else if (const QString told = shell::rawtext::printLinesOrFile(hub, title, lines); !told.isEmpty())
        ui::ShowMessageBox(told, u"Atenção"_s, u"OK"_s, 0, ui::clYellow);
}

// One file for the station: openCouponWithItems writes it, leftPayment reads it and
// postPaymentRecord removes it. A second payment would overwrite the first one's mark, so
// paymentLeft should be asked before another begins.
QString paymentMarkPath(const shell::HubContext& hub) { return hub.inProgramFolder(u"txt/cupom.txt"_s); }

// Kept apart from the payment's mark, because it outlives the post: the payment is then written
// and only its split is still to be sent.
QString paymentSplitMarkPath(const shell::HubContext& hub) { return hub.inProgramFolder(u"txt/mesadetalhado.txt"_s); }

bool paymentLeft(const shell::HubContext& hub)
{
    // For the payment the file's mere existence counts, even when it can't be read, so a damaged
    // mark still shows as a payment left.
    return QFile::exists(paymentMarkPath(hub)) || data::PendingMark(paymentSplitMarkPath(hub)).held();
}

} // namespace restaurant::internal
