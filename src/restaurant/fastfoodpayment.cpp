// The fast-food payment: the panel's checks, the cards of slots 2 to 4
// before anything is numbered or printed, then the sale's number, its
// coupon, and the one posting of the sale (header, lines, stock, raw
// materials, ledger, cash book, stamps) kept in the open-coupon mark until
// it is written; the voucher, the kitchen tickets and the clearing after.
#include "restaurant/fastfood.h"
#include "pos/api/printerholds.h"
#include "pos/api/coupon.h"
#include "pos/api/cashrows.h"
#include "pos/api/paykey.h"
#include "pos/api/salelines.h"
#include "restaurant/kitchentickets.h"
#include "restaurant/orderrules.h"
#include "restaurant/paymentstop.h"
#include "fiscal/api/couponstop.h"
#include "restaurant/ruzavirdb.h"
#include "data/genericodb.h"
#include "data/posting.h"
#include "fiscal/api/restaurant.h"
#include "fiscal/api/session.h"
#include "fiscal/api/traits.h"
#include "platform/db/sqltext.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/querygridmodel.h"
#include "platform/ui/quietabort.h"
#include "shell/cfg.h"
#include "shell/components/popuppanel.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"
#include "shell/routines/text.h"
#include "pos/api/cardpayment.h"
#include "tef/tef_api.h"
#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>

using namespace Qt::StringLiterals;

namespace restaurant::internal {

namespace {

// A row of the record: `values` added where the row holds no column of the same name.
void addMissing(data::RowValues& row, const data::RowValues& values)
{
    // Names are compared without regard to case because the row's own lookup is by exact key: a
    // held "Total" must block an incoming "TOTAL", or the record would carry the column twice. A
    // value already in the row wins over the one offered.
    for (auto it = values.begin(); it != values.end(); ++it) {
        bool found = false;
        for (auto have = row.begin(); have != row.end() && !found; ++have)
            found = have.key().compare(it.key(), Qt::CaseInsensitive) == 0;
        if (!found)
            row.insert(it.key(), it.value());
    }
}

// The panel's four slots as a payment plan.
pos::PaymentPlan fastPlan(const FastPayment& p)
{
    pos::PaymentPlan plan;
    plan.total = p.total;
    plan.discount = p.desconto;
    // Slots are numbered from 1 in the plan and from 0 in the arrays, so slot 2 reads formas[1]
    // and valores[1]. Slots with no form or amount are passed on too, which keeps the numbering
    // fixed for the rules that name a first slot.
    for (int k = 1; k <= 4; ++k)
        plan.payments.push_back(planSlot(k, p.formas[size_t(k - 1)], p.valores[size_t(k - 1)], p.formasPag[size_t(k - 1)]));
    return plan;
}

} // namespace

std::optional<shell::Refusal> checkFastPayment(const FastPayment& p, bool tef, bool fiscalCodes)
{
    // With promotion lines in a sale of 50.00, a discount of 5.00 is refused here. A discount of
    // 50.00 or more does not meet the last condition and goes on to the plan's check, which weighs
    // the discount against the sale. The 1e-9 keeps rounding noise from making two equal amounts
    // look different.
    if (p.desconto > 0 && p.promotionLines && p.total > p.desconto + 1e-9) {
        return shell::Refusal{.text = u"não é permitido dar desconto, pois existem Produtos com valor de Revenda ou de Promoção !!!"_s,
                              .kind = u"ERRO"_s,
                              .field = u"DbFastDesconto"_s,
                              .title = u"Alerta"_s};
    }
    const pos::PaymentPlan plan = fastPlan(p);
    pos::PlanRules rules;
    // The field names given here come back in the refusal, and checkFoodPress looks them up among
    // the children of PnFastPagar to set the focus. They must match the object names of the
    // controls.
    rules.formField = u"FastForma"_s;
    rules.discountAgainstSale = true;
    rules.discountField = u"DbFastDesconto"_s;
    rules.firstNamedSlot = 2;
    rules.tef = tef;
    rules.firstTefSlot = 2;
    rules.printerCodes = fiscalCodes;
    if (const auto r = pos::checkPlan(plan, rules))
        return r->refusal;
    return std::nullopt;
}

std::vector<WorkRow> fastWorkRows(const TablePayment& p)
{
    std::vector<WorkRow> rows;
    // Counts the rows written, not the slots: a payment using slots 1 and 3 gets the first and
    // second suffix, with no gap for the empty slot 2.
    int seq = 0;
    const auto row = [&](int slot, const QDate& due, double valor, bool settled, const QString& historico, double taxa = 0) {
        const PaymentForm& f = p.formasPag[size_t(slot - 1)];
        WorkRow r;
        r.vencimento = due;
        r.valor = valor;
        r.taxa = taxa;
        r.settled = settled;
        r.forma = p.formas[size_t(slot - 1)];
        r.sufixo = pos::slotSuffix(++seq);
        // A form without an account of its own posts to the payment's sales account, so a blank
        // conta does not reach the ledger from here unless contaVendas is blank as well.
        r.conta = f.conta.trimmed().isEmpty() ? p.contaVendas : f.conta;
        r.historico = historico;
        rows.push_back(r);
    };
    // Slot 1 gives at most one row, settled today and without a fee, whatever days or fee its form
    // has. Outside the cash case the amount is capped at the sale: 50.00 given for a total of
    // 30.00 posts 30.00, since the rest is not income.
    if (p.formas[0].trimmed().toUpper() == u"DINHEIRO"_s && slotOneKeepsCash(p))
        row(1, p.hoje, cashKept(p), true, u"Pg a Vista Ref.:"_s);
    else if (shell::TruncateToDecimals(p.valores[0]) > 0.001)
        row(1, p.hoje, p.valores[0] > p.total ? shell::TruncateToDecimals(p.total) : shell::TruncateToDecimals(p.valores[0]), true, u"Pg a Vista Ref.:"_s);
    for (int k = 2; k <= 4; ++k) {
        const size_t i = size_t(k - 1);
        // An amount that truncates to nothing, or one with no form, leaves no row and uses up no
        // suffix.
        if (shell::TruncateToDecimals(p.valores[i]) <= 0.001 || p.formas[i].trimmed().isEmpty())
            continue;
        const PaymentForm& f = p.formasPag[i];
        // The fee is a percentage: 100.00 at 3 gives 100 * 0.97 = 97.00 net, and feeOver gets both
        // amounts for the row's taxa. The 1e-9 lifts a product that binary arithmetic left just
        // under its exact value, which truncation would otherwise cut by a whole step.
        const double net = f.administracao > 0 ? shell::TruncateToDecimals(p.valores[i] * (1 - f.administracao / 100) + 1e-9) : shell::TruncateToDecimals(p.valores[i]);
        const double fee = feeOver(p.valores[i], net);
        // A form of 0 days is settled today. One of 30 days falls due 30 days after p.hoje and
        // stays open, with the same net amount and fee.
        if (f.dias < 1)
            row(k, p.hoje, net, true, u"Pag. Ref.:"_s, fee);
        else
            row(k, p.hoje.addDays(f.dias), net, false, u"Pag. Ref.:"_s, fee);
    }
    return rows;
}

// Takes the characters at positions 8 to 10, counted from 0: "00120000457" gives "457". A number
// of eight characters or fewer gives an empty password after the label.
QString senhaText(const QString& numero) { return u"  Senha = "_s + numero.mid(8, 3); }

// ------------------------------------------------------------------ the panel

void TFastFood::BtFastPagarClick()
{
    // The total is summed afresh from the lines instead of taken from the screen. It is stored in
    // TotalFastFood, which readFastPayment later uses as the amount of the sale, so this method
    // has to run before a payment is executed.
    double total = 0;
    if (onTables()) {
        // The table's lines, the tip beside them.
        total = NumeroVenda.isEmpty() ? 0 : lineSum(hub_, LineSum::Total, NumeroVenda, company());
    } else
        total = counterTotal();
    TotalFastFood = total;
    FastFoodMostraTotal();
    // Written as a negation so that zero, negative and not-a-number totals are all turned away.
    // The lines below count on refuse not returning, here as in the other steps of the payment.
    if (!(total > 0))
        refuse(u"o valor total está zerado verifique !!!"_s, ListProduto);
    FastTotalPagar->setText(u"R$ "_s + shell::FormatNumberText(total, 2));
    // The whole sale is proposed in slot 1, so a plain cash sale needs no typing. The other slots
    // go back to zero and no form, or the previous customer's split would still be standing there.
    Valor[0]->setText(shell::FormatNumberText(total, 2));
    for (size_t k = 1; k < 4; ++k) {
        Valor[k]->setText(u"0,00"_s);
        FastForma[k]->setCurrentIndex(-1);
    }
    DbFastDesconto->setText(u"0,00"_s);
    // If the list has no such form, findText gives -1 and slot 1 is left without a choice, which
    // readFastPayment reads as an empty form.
    FastForma[0]->setCurrentIndex(FastForma[0]->findText(u"DINHEIRO"_s));
    shell::showCentred(this, PnFastPagar, Valor[0]);
    Valor[0]->selectAll();
}

void TFastFood::BtFastSairPagamentoClick()
{
    PnFastPagar->hide();
    ListProduto->setFocus();
}

FastPayment TFastFood::readFastPayment()
{
    FastPayment f;
    // This is the gross total worked out when the panel was opened. The discount stays beside it
    // and is taken off only in tablePayment.
    f.total = TotalFastFood;
    f.desconto = shell::ParseFloatText(DbFastDesconto->text());
    const bool fiscal = !shell::cfg::text(hub_.settings, shell::cfg::ImpressoraFiscal).trimmed().isEmpty();
    for (int k = 0; k < 4; ++k) {
        const size_t i = size_t(k);
        // The amount is kept even when the slot has no form, so the plan's check can still see
        // money typed beside an empty choice. Only the form's details are skipped in that case.
        f.valores[i] = shell::ParseFloatText(Valor[i]->text());
        f.formas[i] = FastForma[i]->currentIndex() < 0 ? QString() : FastForma[i]->currentText().trimmed();
        if (f.formas[i].isEmpty())
            continue;
        // Slot 1 has its form read from the local database in every case. Slots 2 to 4 use the
        // network one, unless a fiscal printer is configured, when they too are read locally.
        f.formasPag[i] = readPaymentForm(hub_, (k == 0 || fiscal) ? hub_.ZivaraLocal : hub_.ZivaraRede, f.formas[i]);
    }
    // Summing the constant 1 counts the rows: two lines with price type P or R give 2, and the
    // flag is set.
    f.promotionLines = hub_.sql().SumField(u"itbalcao"_s, u"1"_s, u"where tipopreco in ('P','R')"_s, u"LOCAL"_s) > 0;
    return f;
}

TablePayment TFastFood::tablePayment(const FastPayment& f, const QString& numero, const QString& placa)
{
    TablePayment p;
    p.numero = numero;
    p.empresa = company();
    // An empty table name is what marks a counter sale in the payment. The seller follows the same
    // split: the open sale's for a table, the configured default for the counter.
    p.mesa = onTables() ? MesaFocada : QString();
    p.placa = placa;
    p.cliente = db_.settings().caixaCliente;
    p.vendedor = onTables() ? db_.VendaX.textOf(u"VENDEDOR"_s) : db_.settings().motoBoyPadrao;
    // From here on the total is net: lines of 50.00 with a discount of 5.00 give 45.00, and
    // descontoTotal keeps the 5.00. The ledger rows and the change are worked out from this
    // figure, so the discount must not be taken off again. The 1e-9 guards the truncation against
    // a difference that lands just below its true value.
    p.total = shell::TruncateToDecimals(f.total - f.desconto + 1e-9);
    p.descontoTotal = f.desconto;
    // VendaX has to be standing on the focused table's sale at this point. Its remark and freight
    // tax are carried over; a counter sale has no stored header to take them from.
    if (onTables()) {
        p.observacao = db_.VendaX.textOf(u"OBSERVACAO"_s);
        p.icmsFrete = db_.VendaX.numberOf(u"ICMSFRETE"_s);
    }
    for (size_t i = 0; i < 4; ++i) {
        p.valores[i] = f.valores[i];
        p.formas[i] = f.formas[i];
        p.formasPag[i] = f.formasPag[i];
    }
    stampPayment(hub_, p);
    p.temItens = true;
    return p;
}

namespace {

// The lines a query holds, each column read when the table has it.
std::vector<FastLine> linesOf(db::Query& q)
{
    std::vector<FastLine> lines;
    // The same reader serves itbalcao and vendadet, whose columns need not match. A column the
    // query lacks gives an empty text or 0 instead of an error.
    const auto text = [&](const QString& c) { return q.fieldIndex(c) < 0 ? QString() : q.textOf(c); };
    const auto number = [&](const QString& c) { return q.fieldIndex(c) < 0 ? 0.0 : q.numberOf(c); };
    // Starting with first() makes the result independent of where the query was standing. A query
    // without rows gives an empty list.
    for (q.first(); !q.eof(); q.next()) {
        FastLine l;
        l.codigo = text(u"CODIGO"_s);
        l.codigoFornecedor = text(u"CODIGOFORNECEDOR"_s);
        l.descricao = text(u"DESCRICAO"_s);
        l.unidade = text(u"UNIDADE"_s);
        l.sitTrib = text(u"SITTRIB"_s);
        l.tipoProduto = text(u"TIPOPRODUTO"_s);
        l.empresaBaixa = text(u"EMPRESABAIXA"_s);
        l.classificacaoFiscal = text(u"CLASSIFICACAOFISCAL"_s);
        l.detalhada = text(u"DETALHADA"_s);
        l.tipoPreco = text(u"TIPOPRECO"_s);
        l.recno = text(u"RECNO"_s);
        l.lote = text(u"LOTE"_s);
        l.tipo = text(u"TIPO"_s);
        l.qtde = number(u"QTDE"_s);
        l.precoVenda = number(u"PRECOVENDA"_s);
        l.total = number(u"TOTAL"_s);
        l.icms = number(u"ICMS"_s);
        l.ipi = number(u"IPI"_s);
        l.comissao = number(u"COMISSAO"_s);
        l.vlcomissao = number(u"VLCOMISSAO"_s);
        lines.push_back(l);
    }
    return lines;
}

// The lines as a sale stores them, for the posting and the coupon.
std::vector<data::RowValues> storedLines(const std::vector<FastLine>& lines, const QString& empresa)
{
    // One row per line, in the same order: saleRecord relies on this when it pairs stored[i] with
    // lines[i]. Do not filter or sort here; layOutFoodPress filters its list before the call.
    std::vector<data::RowValues> stored;
    for (const FastLine& l : lines)
        stored.push_back({{u"RECNO"_s, l.recno},
                          {u"EMPRESA"_s, empresa},
                          {u"CODIGO"_s, l.codigo},
                          {u"CODIGOFORNECEDOR"_s, l.codigoFornecedor},
                          {u"DESCRICAO"_s, l.descricao},
                          {u"UNIDADE"_s, l.unidade},
                          {u"SITTRIB"_s, l.sitTrib},
                          {u"LOTE"_s, l.lote},
                          {u"TIPO"_s, l.tipo},
                          {u"QTDE"_s, l.qtde},
                          {u"PRECOVENDA"_s, l.precoVenda},
                          {u"TOTAL"_s, l.total},
                          {u"COMISSAO"_s, l.comissao},
                          {u"VLCOMISSAO"_s, l.vlcomissao}});
    return stored;
}

} // namespace

std::vector<FastLine> TFastFood::counterLines() const
{
    db::Query q(&hub_.ZivaraLocal);
    // The test for null is needed because a comparison with null is not true in SQL, so lines with
    // no print mark yet would drop out of the sale. Ordering by recno gives the coupon and the
    // record the same sequence of lines.
    if (!hub_.sql().OpenQueryRetrying(q, hub_.ZivaraLocal,
                                      u"select * from itbalcao where "_s + pos::linePrintIsNot(pos::LinePrint::Cancelled) + u" or imprimiu is null or "_s
                                          + pos::linePrintIs(pos::LinePrint::Printed) + u" order by recno"_s,
                                      false))
        throw db::Error("itbalcao: the counter's lines cannot be read");
    return linesOf(q);
}

std::vector<FastLine> TFastFood::tableLines() const
{
    db::Query q(&hub_.ZivaraRede);
    // Lines with no company are accepted as belonging to this sale. Removed lines are returned as
    // well: the record receives them, while layOutFoodPress leaves them off the coupon.
    if (!hub_.sql().OpenQueryRetrying(q, hub_.ZivaraRede,
                                      u"select * from vendadet where numero="_s + db::quote(NumeroVenda) + u" and (empresa="_s
                                          + db::quote(company()) + u" or empresa is null) order by recno"_s,
                                      false))
        throw db::Error("vendadet: the sale's lines cannot be read");
    return linesOf(q);
}

// The sale's record: the table payment's posting, and for the counter the
// new header, its lines and their stock.
data::DocumentRecord TFastFood::saleRecord(const TablePayment& p, const std::vector<FastLine>& lines, bool counter)
{
    const std::vector<data::RowValues> stored = storedLines(lines, p.empresa);
    // The counter's lines are new to the sale: their recnos are the
    // workstation's, no line of the sale (its raw materials' exits name the
    // sale alone).
    std::vector<data::RowValues> paid = stored;
    if (counter)
        for (data::RowValues& line : paid)
            line.remove(u"RECNO"_s);
    // An empty recno tells the posting that the counter has no stored sale yet; a table passes the
    // recno of its open sale.
    data::DocumentRecord d = paymentDocument(hub_, p, counter ? QString() : db_.VendaX.textOf(u"RECNO"_s), paid,
                                             fiscal::LeituraCaixaPAF(hub_));
    // The ledger of the fast food: posted at once, or for the exception form alone.
    bool ledger = p.lancarAutomatico;
    const QString exception = workstationText(hub_, shell::cfg::workstation::PagamentoExcessao).trimmed();
    // The search starts at slot 2, so the exception form in slot 1 does not trigger the ledger.
    // One match with an amount is enough, and the rows of all paid slots are then written, not
    // just the matching one.
    for (size_t i = 1; i < 4 && !ledger; ++i)
        ledger = !exception.isEmpty() && p.formas[i].compare(exception, Qt::CaseInsensitive) == 0 && p.valores[i] > 0.001;
    d.recpag = ledger ? paymentLedger(hub_, p, fastWorkRows(p)) : std::vector<data::RowValues>{};
    // The coupon number is added to the end of each history, for example " CP=000123". A sale
    // without a coupon keeps the plain text.
    if (!p.cupom.isEmpty())
        for (data::RowValues& r : d.recpag)
            r[u"Historico"_s] = r[u"Historico"_s].toString() + u" CP="_s + p.cupom;
    // A table's header and lines are already stored, so its record is complete here. What follows
    // creates those of a counter sale.
    if (!counter)
        return d;
    const QString date = p.hoje.toString(u"yyyy-MM-dd"_s);
    data::RowValues header{{u"EMPRESA"_s, p.empresa},  {u"NUMERO"_s, p.numero},     {u"TIPO"_s, saleKind().tipo.toString()},
                           {u"DATA"_s, date},           {u"PLACA"_s, u"FastFood"_s}, {u"CLIENTE"_s, p.cliente},
                           {u"VENDEDOR"_s, p.vendedor}, {u"OPERADOR"_s, p.operador}, {u"TOTAL"_s, p.total},
                           {u"DESCONTOTOTAL"_s, p.descontoTotal}};
    // Only gaps are filled: whatever paymentDocument has put in the header stays as it is.
    addMissing(d.header, header);
    for (size_t i = 0; i < lines.size(); ++i) {
        const FastLine& l = lines[i];
        // The counter's line is new to the sale: no recno, slice or commission of its own yet.
        data::RowValues line = stored[i];
        for (const QString& c : {u"RECNO"_s, u"LOTE"_s, u"COMISSAO"_s, u"VLCOMISSAO"_s})
            line.remove(c);
        // These are assigned after the removals and replace what the row held, so each counter
        // line is written as an ordinary item whatever its TIPO was. They also bring in the taxes
        // and the detail mark, which storedLines does not carry.
        for (const auto& [column, value] : std::initializer_list<std::pair<QString, QJsonValue>>{
                 {u"NUMERO"_s, p.numero}, {u"DATA"_s, date},         {u"DETALHADA"_s, l.detalhada},
                 {u"ICMS"_s, l.icms},     {u"IPI"_s, l.ipi},         {u"TIPO"_s, lineType::Item},
                 {u"VENDEDOR"_s, p.vendedor}, {u"EMPRESABAIXA"_s, l.empresaBaixa}})
            line[column] = value;
        d.lines.push_back(line);
        // Stock leaves the company named on the line, or the sale's own when the line names none.
        // A sale can therefore draw on the stock of more than one company.
        d.estoque.append(QJsonObject{{u"codigo"_s, l.codigo},
                                     {u"empresa"_s, l.empresaBaixa.isEmpty() ? p.empresa : l.empresaBaixa},
                                     {u"qtde"_s, l.qtde},
                                     {u"casas"_s, db_.settings().decimals}});
    }
    return d;
}

bool TFastFood::finishPendingPayment()
{
    QJsonObject kept;
    const LeftPayment left = leftPayment(hub_, kept);
    // True here means that the press has been dealt with, not that the payment was posted: the
    // split must be finished in the restaurant, and no new payment may start before that.
    if (left == LeftPayment::ToSplit) {
        ui::ShowMessageBox(shell::withNickname(u"o Pagamento Detalhado da Venda ["_s
                                               + kept[u"detalhado"_s].toObject()[u"numero"_s].toString()
                                               + u"] ainda não foi lançado: abra o Pagamento de uma Mesa no Restaurante e tecle F2 "_s
                                                 u"para lançá-lo, antes de outro Pagamento !!!"_s),
                           u"Atenção"_s, u"OK"_s, 0, ui::clRed);
        return true;
    }
    // Settled ends the press as well, with nothing more to post. Any other state gives false, and
    // the new payment may go on.
    if (left != LeftPayment::ToPost)
        return left == LeftPayment::Settled;
    // A table's detailed payment keeps its split for the restaurant's F2.
    if (postPaymentRecord(hub_, data::documentRecordFromJson(kept[u"documento"_s].toObject()), false,
                          kept.contains(u"detalhado"_s) ? &kept : nullptr)
        && kept[u"balcao"_s].toBool())
        FastLimparDados();
    return true;
}

// ------------------------------------------------------------------ F2

struct TFastFood::FoodPress {
    // A reference: the mark has to outlive the press, which is why BtFastExecutarPagamentoClick
    // declares it first.
    const data::PendingMark& mark;
    QString model;
    // Whether this is a counter sale is decided once, when the press is read, and each later step
    // uses this value instead of asking the screen again.
    bool tef = false, counter = false;
    FastPayment f;
    fiscal::CouponWay way = fiscal::CouponWay::Refused;
    fiscal::FiscalDriver* driver = nullptr;
    bool coupon = false;
    // The cards charged, undone whenever the press stops before its coupon
    // closed.
    std::optional<ChargedCards> approved;
    std::vector<FastLine> lines;
    QString numero;
    TablePayment p;
    // The first four are the labels of the payment slots, used again when the card vouchers are
    // printed.
    std::array<QString, 12> codes;
    data::DocumentRecord record;
    QJsonObject kept;
};

bool TFastFood::checkFoodPress(FoodPress& t)
{
    if (const auto r = checkFastPayment(t.f, t.tef, fiscal::RestaurantNeedsFormCode(t.model))) {
        ui::ShowMessageBox(shell::withNickname(r->text), r->title, r->kind);
        if (QWidget* w = PnFastPagar->findChild<QWidget*>(r->field))
            w->setFocus();
        ui::quietAbort();
    }
    // The number is needed further on as the number of the sale: a table, unlike the counter, gets
    // no new one in numberFoodPress.
    if (!t.counter && NumeroVenda.isEmpty())
        refuse(u"Mesa ["_s + MesaFocada + u"] não tem venda associada. Verifique !!!"_s, FastMesa);
    // How the sale gets its coupon, decided before any card is charged: a
    // model that prints none here sells nothing.
    t.way = fiscal::couponWay(t.model, fiscal::Counter::FastFood);
    if (t.way == fiscal::CouponWay::Refused)
        refuse(fiscal::couponRefusal(t.model, fiscal::Counter::FastFood), Valor[0], u"ERRO"_s);
    t.driver = sessionPrinter();
    if (t.way == fiscal::CouponWay::Driver && !t.driver)
        refuse(fiscal::printerNotStarted(t.model), Valor[0], u"ERRO"_s);
    t.coupon = t.way == fiscal::CouponWay::Driver;
    if (t.tef) {
        tef::ClearTefPanel(hub_);
        tef::ApagaArquivosTEF(hub_);
    }
    // The payment block of the workstation: the coupon's close pays from it.
    std::array<double, 12> amounts{};
    // The block has twelve places and this panel four slots, so the values fill the first four and
    // the other eight stay at zero. It is written before the cards are asked, so a failure here
    // stops the press with nothing charged.
    std::copy(t.f.valores.begin(), t.f.valores.end(), amounts.begin());
    if (!writePaymentBlock(hub_, CfBalcao, amounts, t.f.desconto))
        refuse(paymentBlockRefusal(), Valor[0], u"ERRO"_s);
    return true;
}

// The cards of slots 2 to 4, before anything is numbered or printed: a
// refused card leaves nothing behind (the cards approved before it are
// undone) and the next F2 charges them anew. An approved card is undone
// whenever the sale stops before its coupon closed.
std::optional<pos::PayCards> TFastFood::foodCards(FoodPress& t)
{
    // Created even when no card terminal is configured, because refuseAtPayment and
    // layOutFoodPress use it without testing it. It starts without cards to undo.
    t.approved.emplace(hub_, CardUndoRules{});
    if (!t.tef)
        return std::nullopt;
    pos::PlanCards rules;
    std::copy_n(FastForma.begin(), 4, rules.combos.begin());
    pos::CardCharge charge = pos::cardChargeOf(fastPlan(t.f), rules);
    bool cards = false;
    // The undo is armed only if some slot has a form, an amount above zero and a network. A slot
    // of 40.00 whose form has no network does not count, so a payment without cards has nothing to
    // undo.
    for (const pos::CardSlot& s : charge.bySlot)
        cards = cards || (!s.form.isEmpty() && s.amount > 0 && !s.network.isEmpty());
    // The flag is copied into the callback because the charge itself is moved out in the same
    // expression. Arming waits for the callback, as until then there is no charge to take back.
    return pos::PayCards{.charge = std::move(charge), .charged = [&t, cards] { t.approved->armed = cards; }};
}

// The printer answers before the coupon opens; then the lines and the
// number.
bool TFastFood::numberFoodPress(FoodPress& t, pos::SaleInProgress& sale)
{
    if (t.coupon && !pos::waitForPrinter(hub_, pos::restaurantPrinterQuestion))
        ui::quietAbort();
    try {
        t.lines = t.counter ? counterLines() : tableLines();
    } catch (const db::Error& e) {
        refuse(QString::fromUtf8(e.what()), Valor[0], u"ERRO"_s);
    }
    // The lines are read again here, after the panel's total was worked out, so an empty counter
    // is checked a second time.
    if (t.counter && t.lines.empty())
        refuse(u"o valor total está zerado verifique !!!"_s, ListProduto);
    // The number is drawn only after the printer has answered and the lines were read, so a press
    // stopped by either uses up no number. A table keeps the number its sale was opened with.
    t.numero = t.counter ? data::moduleOf(hub_).GeraNumero(company(), data::kind::Sale, u"venda"_s,
                                                           shell::cfg::text(hub_.settings, shell::cfg::NumeroCaixa))
                         : NumeroVenda;
    sale.number = t.numero;
    return true;
}

// A stop of the coupon undoes the cards at once and says their fate in the
// same box.
void TFastFood::refuseAtPayment(FoodPress& t, const QString& text)
{
    refuse(fiscal::withSentence(text, t.approved->settle()), Valor[0], u"ERRO"_s);
}

// The coupon opened with the mark on the disk, every line sold but those
// removed from the table, the record laid out and kept.
std::optional<pos::KeptRecord> TFastFood::layOutFoodPress(FoodPress& t)
{
    t.p = tablePayment(t.f, t.numero, t.counter ? u"FOOD"_s : plateOf(MesaFocada));
    // A reference and not a copy: the coupon number is put into t.p.cupom during the call below,
    // and both the layout callback and the kept mark read it through p.
    const TablePayment& p = t.p;
    std::vector<FastLine> sold;
    // This list is for the coupon alone and stays empty when none is printed. The record is laid
    // out from t.lines, with the removed lines still in it.
    if (t.coupon)
        std::copy_if(t.lines.begin(), t.lines.end(), std::back_inserter(sold),
                     [](const FastLine& l) { return l.tipo != lineType::Removed; });
    t.record = openCouponAndLayOut({.hub = hub_,
                                    .mark = t.mark,
                                    .driver = t.coupon ? t.driver : nullptr,
                                    .numero = t.numero,
                                    .items = couponSales(storedLines(sold, p.empresa), false),
                                    .layOut = [&] { return saleRecord(p, t.lines, t.counter); },
                                    .refuse = [this, &t](const QString& text) { refuseAtPayment(t, text); }},
                                   t.p.cupom);
    // finishPendingPayment reads this object back after an interrupted posting: "documento" is the
    // record to post and "balcao" decides whether the counter is cleared. The key names here and
    // there must stay the same.
    t.kept = QJsonObject{{u"documento"_s, data::toJson(t.record)}, {u"cupom"_s, p.cupom}, {u"mesa"_s, p.mesa},
                         {u"cartao"_s, t.approved->armed},        {u"balcao"_s, t.counter}};
    t.codes = fiscalCodes(p, fiscal::RestaurantNeedsFormCode(t.model));
    return pos::KeptRecord(t.kept);
}

void TFastFood::BtFastExecutarPagamentoClick()
{
    // The pay key does nothing while the panel is hidden, since its fields would still hold the
    // values of an earlier payment.
    if (!PnFastPagar->isVisible())
        return;
    const data::PendingMark mark(paymentMarkPath(hub_));
    FoodPress t{.mark = mark};
    // The steps share t and each needs what earlier ones left there: the reading gives the model
    // and amounts, the checks the driver, the cards the undo, the numbering the lines and number,
    // the layout the record and codes. Moving a step ahead of its sources would make it work on
    // empty values.
    pos::runPayKey(
        {.hub = hub_,
         .mark = mark,
         .pending =
             [&] {
                 // True ends the press. If nothing is left over, or what was left does not hold up
                 // a new payment, the press goes on to the next test.
                 if (paymentLeft(hub_) && finishPendingPayment())
                     return true;
                 // Lines a failed clear left are no sale: they go first, and
                 // this press sells nothing.
                 if (!onTables() && pos::linesLeftByClear(hub_)) {
                     FastLimparDados();
                     return true;
                 }
                 return false;
             },
         .read =
             [&](pos::SaleInProgress&) {
                 t.model = shell::cfg::text(hub_.settings, shell::cfg::ImpressoraFiscal).trimmed();
                 t.tef = !shell::cfg::text(hub_.settings, shell::cfg::TipoTef).trimmed().isEmpty();
                 t.counter = !onTables();
                 t.f = readFastPayment();
                 return true;
             },
         .checks = [&](pos::SaleInProgress&) { return checkFoodPress(t); },
         .cards = [&](pos::SaleInProgress&) { return foodCards(t); },
         .number = [&](pos::SaleInProgress& sale) { return numberFoodPress(t, sale); },
         .layOut = [&](pos::SaleInProgress&) { return layOutFoodPress(t); },
         .close = {.coupon =
                       [&]() -> std::optional<pos::PlanCoupon> {
                           if (!t.coupon)
                               return std::nullopt;
                           pos::PlanCoupon close = couponCloseOf(t.p, t.codes, t.driver);
                           close.messageLine4 = senhaText(t.numero);
                           return close;
                       },
                   .then =
                       [&](bool closed) -> pos::PayKeyEnd::CloseAnswer {
                           // The coupon is closed: the cards paid it.
                           if (closed)
                               t.approved->armed = false;
                           return closed;
                       }},
         .refused =
             [&](bool markFailed) {
                 couponRefused(t.coupon ? t.driver : nullptr, [&](const QString& text) { refuseAtPayment(t, text); }, mark)(markFailed);
             },
         .post = [&] { return postPaymentRecord(hub_, t.record); },
         .afterCommit =
             [&] {
                 // The screen is cleared before the vouchers are printed, which is why they take
                 // their labels from t.codes and not from the panel.
                 afterPayment(t.p, t.counter);
                 // Each card's voucher under its slot's label, which confirms it.
                 if (pos::cardsAwaitingVoucher())
                     pos::printCardVouchers(hub_, {t.codes[0], t.codes[1], t.codes[2], t.codes[3]});
             }});
}

void TFastFood::afterPayment(const TablePayment& p, bool counter)
{
    // The sale is already written, so the kitchen tickets run under their own guard, apart from
    // the clearing that follows. A table's payment creates no tickets here.
    if (counter)
        ui::runGuarded([&] {
            CriaGrupoImpressao(db_, {.tipo = u"Fast"_s, .numero = p.numero});
        });
    const double troco = changeOf(p);
    FastLimparDados();
    if (!counter) {
        // Signals are held back while the table field is emptied, so the change does not set off
        // handlers while MesaFocada and NumeroVenda still name the table just paid.
        const QSignalBlocker quiet(FastMesa);
        FastMesa->clear();
        MesaFocada.clear();
        NumeroVenda.clear();
        DetFast.close();
        mesaModel_->reload();
        MontaMesaFast(false);
    }
    PnFastPagar->hide();
    // With 50.00 in cash for a net total of 45.00 the panel shows 5,00. The early return leaves
    // the focus alone while the change is on the screen; without change the next sale starts at
    // the product list.
    if (troco > 0.001) {
        PnLbTroco->setText(shell::FormatNumberText(troco, 2));
        shell::showCentred(this, PnTroco, nullptr);
        return;
    }
    ListProduto->setFocus();
}

} // namespace restaurant::internal
