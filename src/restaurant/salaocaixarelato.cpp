// The restaurant's cash-movement report. The sale lines of the period are
// read in one select with their sale's waiter and their product's group and
// type; the till's rows and the sales are read once each; the totals are
// summed here and the rows of every kind are written to the scratch table
// `fimdia` together.
#include "restaurant/salaocaixarelato.h"
#include "restaurant/restaurant_api.h"
#include "restaurant/tablepayment.h"
#include "data/documentkinds.h"
#include "pos/api/cashbook.h"
#include "pos/api/tillreports.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "shell/cfg.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"
#include "shell/routines/rawlines.h"
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <algorithm>
#include <deque>
#include <optional>
#include <map>
#include <vector>

using namespace Qt::StringLiterals;

namespace restaurant::internal {

namespace cashReport {

// The texts are the keys of the whole report: the panel makes one tick row from each in this
// order, RelImp collects the ticked texts, and the gathering and layout test them with contains().
// A kind left out of this list could never be ticked, so its section would never be laid out. The
// order here is that of the tick list; the printed order is fixed in layout().
QStringList kinds()
{
    return {Garcom,    Grupo,  ProdutosGrupo, Financeiro,   FinanceiroDetalhado, Repique,    ProdutosServicos, Cancelados,
            DeliveryAnalitico, DeliverySintetico, Retiradas, Hora, DescontoMesa, ContaAssinada, ContraVale, SemPagamento};
}

// Answers the kinds whose network option is on, as the same texts kinds() gives, because
// MeuPerfilClick compares them with the tick rows' texts. A new kind needs its pair here as well,
// or the profile never ticks it.
QStringList profile(shell::HubContext& hub)
{
    using namespace shell::cfg::networkOption;
    const std::pair<QString, shell::cfg::NetworkOption> options[] = {
        {Garcom, RelatoRuzavirTotalizarGarcom},
        {Grupo, RelatoRuzavirTotalizarGrupo},
        {ProdutosGrupo, RelatoRuzavirTotalizarProdutoseGrupo},
        {Financeiro, RelatoRuzavirTotalizadorFinanceiro},
        {FinanceiroDetalhado, RelatoRuzavirFinanceiroDetalhado},
        {Repique, RelatoRuzavirRepiqueGarcom},
        {ProdutosServicos, RelatoRuzavirTotalizarProdutoseServicos},
        {Cancelados, RelatoRuzavirItensCancelados},
        {DeliveryAnalitico, RelatoRuzavirDeliveryAnalitico},
        {DeliverySintetico, RelatoRuzavirDeliverySintetico},
        {Retiradas, RelatoRuzavirRetiradasCaixaAnalitico},
        {Hora, RelatoRuzavirTotalHora},
        {DescontoMesa, RelatoRuzavirDescontoMesa},
        {ContaAssinada, RelatoRuzavirContaAssinada},
        {ContraVale, RelatoRuzavirContraVale},
        {SemPagamento, RelatoRuzavirContaSemPagamento},
    };
    QStringList on;
    for (const auto& [kind, option] : options)
        if (shell::cfg::isOn(hub, option))
            on << kind;
    return on;
}

} // namespace cashReport

namespace cashreportdetail {

namespace raw = shell::rawtext;

const QString kDoubleRule = QString(48, u'=');
const QString kRule = QString(48, u'-');

QString money(double v) { return shell::FormatNumberText(v, 2); }
// Pads and never cuts: a text of 50 characters or more passes whole, so a long customer name can
// make a line longer than the rules.
QString fill50(const QString& text) { return text.size() >= 50 ? text : text + QString(50 - text.size(), u' '); }
bool sameText(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }
// A panel filter: blank passes every row.
bool passes(const QString& chosen, const QString& value, bool exact = false)
{
    // `exact` only makes the comparison heed case; neither form trims. The panel's choices arrive
    // trimmed from RelImp, while the stored value is compared as it was read.
    return chosen.isEmpty() || (exact ? chosen == value : sameText(chosen, value));
}

// The start at zero matters: a group's row is made empty on its first line and then only added to.
struct Amounts {
    double qtde = 0, total = 0;
};
// The rows of one kind in the order they were first met.
template <typename Row, typename Key = QString>
struct Ordered {
    // A reference handed out by at() or made() holds only until another key is added, since the
    // vector may then move its rows. Use it at once, or keep the row's position instead, as
    // gatherLines does for the groups.
    std::vector<Row> rows;
    // Maps a key to its row's position. Rows are never removed or reordered here, so a position
    // stays right for the whole run; the sections that need another order sort a copy.
    QHash<Key, int> index;
    Row& at(const Key& key, const Row& fresh)
    {
        // The fresh row is built by the caller on every call but stored only for a new key; for a
        // known key it is dropped and the texts of the first row stay. Where building it costs a
        // field read, made() is called directly.
        return made(key, [&] { return fresh; });
    }
    // The row of `key`, made by `make` the first time.
    template <class Make>
    Row& made(const Key& key, Make make)
    {
        auto it = index.constFind(key);
        if (it != index.constEnd())
            return rows[size_t(*it)];
        // The size before the push is the new row's position: the first key gets 0, the second 1.
        // Recording it after push_back would point one row too far.
        index.insert(key, int(rows.size()));
        rows.push_back(make());
        return rows.back();
    }
};

// The texts of a column of a long read, each distinct value made into text
// once: a month's lines repeat a few hundred codes, groups and waiters. A
// value's id is that of its text (two stored forms of one text share it).
class ColumnTexts {
public:
    // One distinct stored value with what the loop asks of it again and again, so that text
    // conversion and trimming are done once and not per line.
    struct Text {
        QString text;
        // Ids run 0, 1, 2 without gaps within one column, which lets gatherLines use them as
        // vector indexes. They mean nothing in another column's ColumnTexts or in another run.
        int id = 0;
        bool blank = false;  // nothing but blanks
    };
    // Tries the cheapest answer first: the value of the row before, then the raw bytes already
    // met, and only then converts the field to text. The reference stays valid while more values
    // are added, so the caller can hold the texts of several columns through the whole row.
    const Text& of(const db::Field& field)
    {
        const QByteArray bytes = field.asBytes();
        // The lines of one sale follow each other: its values repeat.
        if (last_ >= 0 && bytes == lastBytes_ && bytes.isNull() == lastBytes_.isNull())
            return values_[size_t(last_)];
        const auto known = byBytes_.constFind(bytes);
        if (known != byBytes_.constEnd()) {
            // Makes this value the last one, so that the next row with the same bytes is answered
            // without a hash lookup.
            remember(bytes, *known);
            return values_[size_t(*known)];
        }
        QString text = field.asString();
        // The count of distinct texts so far is the next free id. If a second byte form gives a
        // text already known as id 3, its entry takes 3 as well; it still gets a place of its own
        // in values_, so places and ids can drift apart.
        const int id = int(byText_.size());
        const auto same = byText_.constFind(text);
        Text value{text, same != byText_.constEnd() ? *same : id, text.trimmed().isEmpty()};
        if (same == byText_.constEnd())
            byText_.insert(text, id);
        // The size is taken before the push, so it is the place the new entry is about to get;
        // both this line and the byte index must run ahead of push_back.
        remember(bytes, int(values_.size()));
        byBytes_.insert(bytes, int(values_.size()));
        values_.push_back(std::move(value));
        return values_.back();
    }

private:
    void remember(const QByteArray& bytes, int at)
    {
        lastBytes_ = bytes;
        last_ = at;
    }
    QByteArray lastBytes_;
    // Place in values_ of the last value answered; -1 until the first one, which keeps the
    // shortcut from matching an empty lastBytes_.
    int last_ = -1;
    // Raw bytes to place in values_, unlike byText_, which leads from a text to its id.
    QHash<QByteArray, int> byBytes_;
    QHash<QString, int> byText_;
    // A deque because adding at its end leaves references to earlier elements valid; a vector
    // could move them while gatherLines still holds the code or group of the current row.
    std::deque<Text> values_;
};

// Filled by position from the select in gatherCash, so fields and selected columns must keep the
// same order. For a cancelled item the columns carry other things: the form its description, the
// document number its table and the value its quantity.
struct CashRow {
    QString forma, vendedor, documento, empresa, operador, caixa, cliente, numeroDocumento;
    double valor = 0;
};
// Filled by position from the select in gatherSales; a field added or moved here needs the same
// change there. `tipo` "1" is summed as a table and "6" as a delivery.
struct Sale {
    QString numero, empresa, tipo, operador, emissao, cliente, placa;
    QDate data;
    double total = 0, desconto = 0;
    qint64 frete = 0;
};
struct FormRow { QString forma; double valor = 0; };
struct TipRow { QString vendedor; double total = 0; };
struct WithdrawalRow { QString text; double valor = 0; };
struct SignedRow { QString forma, cliente, vendedor, mesa; double total = 0; };
struct CancelRow { QString mesa, operador, vendedor, descricao; double qtde = 0; };
struct HourRow { QString hora; qint64 qtde = 0, pessoas = 0; double total = 0; };
// `total` is the amount before the discount, the sale's total plus its discount, and `pct` is the
// discount's share of that sum.
struct DiscountRow { QString mesa; double total = 0, desconto = 0, pct = 0; };
struct ProductRow { QString codigo, descricao, grupo; double qtde = 0, total = 0; };
// Number, customer, date and total come from the sale; form and phones stay empty until
// gatherDeliveries has read the till rows and the customers.
struct DeliveryRow { QString numero, cliente, forma, fones; QDate data; double total = 0; };
struct WaiterRow { QString vendedor; double produtos = 0, servicos = 0; };

// Everything one run adds up, filled by the four gather functions and then only read by storeRows
// and layout. Withdrawals and change keep the sign of their till rows: the layout adds them to the
// totals, so it is a negative row that lowers the cash.
struct Gathered {
    double opening = 0, entries = 0, vouchers = 0, withdrawals = 0, change = 0, received = 0;
    double products = 0, dishes = 0, service = 0, tablesTotal = 0, deliveryTotal = 0;
    qint64 tablesServed = 0, people = 0;
    Ordered<FormRow> forms;
    Ordered<TipRow> tips;
    std::vector<WithdrawalRow> withdrawalRows;
    std::vector<SignedRow> signedRows;
    Ordered<CancelRow> cancelled;
    Ordered<HourRow> hours;
    std::vector<DiscountRow> discounts;
    Ordered<ProductRow> sold;      // P: by code
    // The key packs the ids of group and code given by the ColumnTexts of one gatherLines call, so
    // this index can't be searched by text or with ids from elsewhere.
    Ordered<ProductRow, quint64> byGroup;   // M: by group and code
    Ordered<Amounts> groups;       // G: by group
    // The group names in first-met order, each once; the rows of `groups` hold amounts without a
    // name, so this list is the way back from a name to its amounts.
    QStringList groupNames;
    Ordered<DeliveryRow> deliveries;
    Ordered<WaiterRow> waiters;
};

bool open(shell::HubContext& hub, db::Query& q, const QString& sql)
{
    // The reads of the report go through here to the network database. On a false answer
    // gatherCash and gatherSales return early and the other callers skip their loop, so the report
    // is laid out with whatever was gathered.
    return hub.sql().OpenQueryRetrying(q, hub.ZivaraRede, sql, false);
}

// ------------------------------------------------------------------ gathering

void gatherCash(shell::HubContext& hub, const CashReportRequest& rq, const QString& start, const QString& end, Gathered& g)
{
    // `start` and `end` are SQL literals ready to be joined into the statement, and `end` is the
    // first moment outside the period, hence the strict comparison. Each row then goes one of two
    // ways: the till's own movements are summed apart, the rest counts as payments, tips or
    // cancelled items.
    db::Query q(&hub.ZivaraRede);
    if (!open(hub, q,
              u"select formapagamento,vendedor,documento,empresa,operador,numerocaixa,cliente,numerodocumento,valor from caixa "
              u"where DataHoraEmissao>="_s
                  + start + u" and DataHoraEmissao<"_s + end + u" order by Documento"_s))
        return;
    const bool detailed = rq.ticked.contains(cashReport::Retiradas);
    const bool cancelled = rq.ticked.contains(cashReport::Cancelados);
    for (q.first(); !q.eof(); q.next()) {
        const CashRow r{q.field(0).asString(), q.field(1).asString(), q.field(2).asString(), q.field(3).asString(),
                        q.field(4).asString(), q.field(5).asString(), q.field(6).asString(), q.field(7).asString(),
                        q.field(8).asFloat()};
        // True when the row passes the panel's choices, not when it is filtered out. Company and
        // operator are compared without regard to case, the till exactly.
        const bool filtered = passes(rq.empresa, r.empresa) && passes(rq.operador, r.operador) && passes(rq.till, r.caixa, true);
        const pos::CashEntry kind = pos::cashEntryOf(r.forma);
        // The restaurant also counts a row whose seller names the supply.
        const bool entry = kind == pos::CashEntry::Supply || pos::cashEntryOf(r.vendedor) == pos::CashEntry::Supply;
        const bool out = kind == pos::CashEntry::Withdrawal || kind == pos::CashEntry::Change;
        if (kind == pos::CashEntry::Opening || r.forma == u"CONTRA VALE"_s || entry || out) {
            // The till's own movements.
            if (!filtered)
                continue;
            // The tests that follow are separate, not a chain, so one row can enter more than one
            // sum: a voucher row whose seller names the supply adds to both the entries and the
            // vouchers.
            if (kind == pos::CashEntry::Opening)
                g.opening += r.valor;
            if (entry)
                g.entries += r.valor;
            if (r.forma == u"CONTRA VALE"_s)
                g.vouchers += r.valor;
            if (out) {
                if (kind == pos::CashEntry::Change)
                    g.change += r.valor;
                else {
                    g.withdrawals += r.valor;
                    // The sum is kept whatever is ticked, as the financial sections need it; the
                    // single rows are kept only for the detailed section. The first five
                    // characters of the form are left off, and the rest is the text shown.
                    if (detailed)
                        g.withdrawalRows.push_back({r.forma.mid(5), r.valor});
                }
            }
            // Keeps the till's own movements out of the payment forms and of the received total,
            // where they would be counted a second time in the cash total.
            continue;
        }
        // A cancelled item's row: its table, operator, waiter and description.
        if (cancelled && passes(rq.operador, r.operador, true) && passes(rq.till, r.caixa, true) && r.documento.startsWith(data::kind::CancelledSale)) {
            // The unit separator between the parts keeps different rows from sharing a key:
            // without it table "1" with operator "23" and table "12" with operator "3" would both
            // begin "123". Cancellations that agree in table, operator, waiter and description
            // become one line.
            CancelRow& c = g.cancelled.at(r.numeroDocumento + u'\x1f' + r.operador + u'\x1f' + r.vendedor + u'\x1f' + r.forma,
                                          {r.numeroDocumento, r.operador, r.vendedor, r.forma});
            c.qtde += r.valor;
        }
        // Placed after the cancelled items because those are chosen by their own test, without the
        // company and with any value. From here on only positive rows that pass the panel's
        // choices count.
        if (!filtered || r.valor <= 0)
            continue;
        // No `else` follows: a signed bill is listed here and still counts below under its payment
        // form. The word "Mesa" is taken off the document number, so "Mesa 12" is shown as "12".
        if (!rq.signedForm.isEmpty() && r.forma == rq.signedForm)
            g.signedRows.push_back({r.forma, r.cliente, r.vendedor, QString(r.numeroDocumento).remove(u"Mesa"_s).trimmed(), r.valor});
        if (r.forma == specialCode::Tip)
            g.tips.at(r.vendedor, {r.vendedor}).total += r.valor;
        else if (!r.documento.startsWith(data::kind::CancelledSale)) {
            // Trimmed before it becomes the key, so that a form stored with blanks around it
            // shares one line with the plain one. Tips never get here and so are in neither the
            // forms nor the received total.
            const QString forma = r.forma.trimmed();
            g.forms.at(forma, {forma}).valor += r.valor;
            g.received += r.valor;
        }
    }
}

// The people a sale served: a table's count of them; a delivery's freight
// column holds the money its courier collects, no people.
qint64 peopleOf(const Sale& s) { return s.tipo == u"1"_s ? s.frete : 0; }

// Returns every sale of the period without the panel's filters, because gatherDeliveries and
// gatherLines each choose from the list by their own rules. Only the hours, the discounts and the
// people are filtered and summed here.
std::vector<Sale> gatherSales(shell::HubContext& hub, const CashReportRequest& rq, const QString& start, const QString& end,
                              Gathered& g)
{
    std::vector<Sale> sales;
    db::Query q(&hub.ZivaraRede);
    // The moment of issue is asked for as formatted text, so that the hour can be cut out of it by
    // position.
    if (!open(hub, q,
              u"select numero,empresa,tipo,operador,date_format(emissao,'%Y-%m-%d %H:%i:%s'),cliente,placa,data,total,descontototal,"
              u"frete from venda where Emissao>="_s
                  + start + u" and Emissao<"_s + end))
        return sales;
    for (q.first(); !q.eof(); q.next())
        sales.push_back({q.field(0).asString(), q.field(1).asString(), q.field(2).asString(), q.field(3).asString(),
                         q.field(4).asString(), q.field(5).asString(), q.field(6).asString(), q.field(7).asDate(),
                         q.field(8).asFloat(), q.field(9).asFloat(), shell::ParseIntegerText(q.field(10).asString())});
    // Counted before the filters below: each sale read for the period is in it, whatever its till,
    // company, operator or type, while the people are summed only over sales that pass.
    g.tablesServed = qint64(sales.size());
    const bool hours = rq.ticked.contains(cashReport::Hora), discounts = rq.ticked.contains(cashReport::DescontoMesa);
    for (const Sale& s : sales) {
        // Only types "1" and "6" are taken, the two that gatherDeliveries sums as tables and as
        // deliveries.
        const bool kind = s.tipo == u"1"_s || s.tipo == u"6"_s;
        if (!(rq.till.isEmpty() || pos::tillOfNumber(s.numero) == rq.till) || !passes(rq.empresa, s.empresa) || !kind
            || !passes(rq.operador, s.operador))
            continue;
        if (hours) {
            // The two characters after the blank are the hour: with the time 21:37:05 the sale
            // falls under "21". A text without a blank goes under an empty hour and is still
            // counted.
            const qsizetype blank = s.emissao.indexOf(u' ');
            const QString hora = blank < 0 ? QString() : s.emissao.mid(blank + 1, 2);
            HourRow& h = g.hours.at(hora, {hora});
            h.qtde += 1;
            h.total += s.total;
            h.pessoas += peopleOf(s);
        }
        if (discounts && s.desconto > 0) {
            // Keeps only the digits of the field and sets them right in five places, so "Mesa 12"
            // becomes three blanks and "12". More than five digits are not cut here.
            QString digits;
            for (QChar c : s.placa)
                if (c.isDigit())
                    digits += c;
            // The percentage is of the amount before the discount: a total of 90 with 10 off gives
            // 100 and 10 %. The zero test guards the division when total and discount cancel out.
            const double gross = s.total + s.desconto;
            g.discounts.push_back({digits.rightJustified(5, u' '), gross, s.desconto, gross != 0 ? s.desconto * 100 / gross : 0});
        }
        g.people += peopleOf(s);
    }
    return sales;
}

// Always sums the table and delivery totals, which the financial section shows; the orders with
// their payment form and phones are gathered only if one of the two delivery sections is ticked.
void gatherDeliveries(shell::HubContext& hub, const CashReportRequest& rq, const std::vector<Sale>& sales, Gathered& g)
{
    const bool listed = rq.ticked.contains(cashReport::DeliveryAnalitico) || rq.ticked.contains(cashReport::DeliverySintetico);
    QStringList customers;
    for (const Sale& s : sales) {
        // The operator is compared exactly here, while gatherSales passes the same choice without
        // regard to case.
        if (!passes(rq.operador, s.operador, true))
            continue;
        // With a till chosen the sale's number alone decides, and company and type are not looked
        // at; without one, the company must pass and the type must be a table or a delivery.
        const bool taken = rq.till.isEmpty() ? passes(rq.empresa, s.empresa) && (s.tipo == u"1"_s || s.tipo == u"6"_s)
                                             : pos::tillOfNumber(s.numero) == rq.till;
        if (!taken)
            continue;
        if (s.tipo == u"6"_s)
            g.deliveryTotal += s.total;
        else if (s.tipo == u"1"_s)
            g.tablesTotal += s.total;
        // The first sale with a given number makes the row; a later one with the same number adds
        // to the totals above but is not listed again.
        if (!listed || s.tipo != u"6"_s || g.deliveries.index.contains(s.numero))
            continue;
        g.deliveries.at(s.numero, {s.numero, s.cliente, {}, {}, s.data, s.total});
        customers << db::quote(s.cliente);
    }
    // Besides sparing two reads, this keeps the statements below valid: with no order the list
    // inside `in (...)` would be empty, which SQL does not accept.
    if (customers.isEmpty())
        return;
    // The form of each order: its first till row, all read in one statement
    // that takes the rows beginning with an order's number, one list of
    // numbers per length (the prefix is compared here again, exactly). The
    // voucher a pre-payment gave is no form the order was paid by.
    std::map<qsizetype, QStringList> byLength;
    // Orders are grouped by the length of their number because left() needs one fixed length per
    // list. Numbers of 15 and 17 characters give two conditions, left(documento,15) in (...) or
    // left(documento,17) in (...).
    for (const DeliveryRow& d : g.deliveries.rows)
        byLength[d.numero.size()] << db::quote(d.numero);
    QStringList prefixes;
    QSet<qsizetype> lengths;
    for (const auto& [length, numbers] : byLength) {
        prefixes << u"left(documento,"_s + QString::number(length) + u") in ("_s + numbers.join(u',') + u")"_s;
        lengths.insert(length);
    }
    // Positions of the orders that already have their form. Since the rows come in recno order,
    // the first till row of an order sets the form and later ones leave it alone, even if that
    // first form was empty.
    QSet<int> found;
    db::Query f(&hub.ZivaraRede);
    if (open(hub, f,
             u"select documento,formapagamento from caixa where ("_s + prefixes.join(u" or "_s) + u") and "_s + notPrePaymentVoucher()
                 + u" order by recno"_s))
        for (f.first(); !f.eof(); f.next()) {
            const QString documento = f.field(0).asString();
            // Cuts the document to each known length and looks the piece up as an order number.
            // The break makes one till row serve one order at most.
            for (qsizetype length : lengths) {
                const auto at = g.deliveries.index.constFind(documento.left(length));
                if (at != g.deliveries.index.constEnd() && !found.contains(*at)) {
                    found.insert(*at);
                    g.deliveries.rows[size_t(*at)].forma = f.field(1).asString();
                    break;
                }
            }
        }
    // Phones by customer name. If several customers share a name the first one read is kept, and
    // an order whose customer isn't found gets an empty text.
    QHash<QString, QString> phones;
    db::Query c(&hub.ZivaraRede);
    if (open(hub, c,
             u"select fantasia,foneresidencial,fonecomercial from cliente where fantasia in ("_s + customers.join(u',') + u")"_s))
        for (c.first(); !c.eof(); c.next())
            if (!phones.contains(c.field(0).asString()))
                phones.insert(c.field(0).asString(), c.field(1).asString() + u" "_s + c.field(2).asString());
    for (DeliveryRow& d : g.deliveries.rows)
        d.fones = phones.value(d.cliente);
}

// One pass over the sale lines feeds the service, product and dish totals, the products by group,
// the groups, the waiters and the products sold. `end` lies just past the period, so the day limit
// takes one second off: an end at midnight would otherwise let in the lines of the following day.
void gatherLines(shell::HubContext& hub, const CashReportRequest& rq, const QString& start, const QString& end,
                 const std::vector<Sale>& sales, Gathered& g)
{
    // The lines of the sales emitted in the period (`end` the moment after
    // it), of the current company (and the chosen till), with their sale
    // and product.
    QString sql = u"select d.codigo,d.total,d.qtde,coalesce(e.grupo,'') as grupo,coalesce(e.tipoproduto,'') as tipoproduto,"
          u"d.vendedor,coalesce(v.vendedor,'') as garcomvenda,d.descricao,d.numero,d.empresa "
          u"from vendadet d inner join venda v on v.empresa=d.empresa and v.numero=d.numero "
          u"left join estoque e on e.codigo=d.codigo and e.empresa=d.empresa "
          u"where d.data>=date("_s
        + start + u") and d.data<=date("_s + end + u" - interval 1 second) and ("_s
        + data::kindIn({data::MovementKind::Venda, data::MovementKind::Pedido}, u"d.tipo") + u" or d.tipo="_s
        + db::quote(lineType::ServiceCharge) + u") and d.empresa="_s
        + db::quote(rq.company) + u" and v.emissao>="_s + start + u" and v.emissao<"_s + end;
    // Characters 13 and 14 of the sale number are compared with the till, so only lines of sales
    // numbered on that till are read.
    if (!rq.till.isEmpty())
        sql += u" and substring(d.numero,13,2)="_s + db::quote(rq.till);
    // The waiters, groups and products are listed in the order their first
    // line was written, whatever plan the server takes.
    sql += u" order by d.recno"_s;

    // The sales whose products are listed.
    QSet<QString> listed;
    // Filled only when the product section is ticked; an empty set makes the loop below skip that
    // section's work altogether. Number and company are joined by a separator, the same key the
    // loop builds for a line.
    if (rq.ticked.contains(cashReport::ProdutosServicos))
        for (const Sale& s : sales)
            if (rq.till.isEmpty() ? passes(rq.empresa, s.empresa) && (s.tipo == u"1"_s || s.tipo == u"6"_s)
                                  : pos::tillOfNumber(s.numero) == rq.till)
                listed.insert(s.numero + u'\x1f' + s.empresa);

    // What a line's code, type and waiter mean, worked out once per value.
    struct CodeMeaning {
        bool service = false;     // the service charge
        bool tip = false;         // the tip, exactly
        bool tipTrimmed = false;  // the tip, blanks aside
    };
    struct TypeMeaning {
        bool product = false, service = false, serviceAnyCase = false;
    };
    // One object per column: each remembers its own last value, and ids are only comparable within
    // their column. Sharing one between columns would spoil the shortcut for repeated values and
    // leave gaps in the ids that index the vectors below.
    ColumnTexts codes, groups, types, lineWaiters, saleWaiters, saleNumbers, companies;
    std::vector<std::optional<CodeMeaning>> codeMeanings;
    std::vector<std::optional<TypeMeaning>> typeMeanings;
    std::vector<std::optional<int>> groupRows;  // each group's place in g.groups
    QHash<quint64, bool> listedSales;
    // Looks up what was worked out for an id and computes it on the first request, growing the
    // vector as ids appear. The reference holds until the next call on the same vector, so each
    // vector is asked once per row.
    const auto meaning = []<class M, class Make>(std::vector<std::optional<M>>& known, int id, Make make) -> const M& {
        if (size_t(id) >= known.size())
            known.resize(size_t(id) + 1);
        if (!known[size_t(id)])
            known[size_t(id)] = make();
        return *known[size_t(id)];
    };
    // Packs two ids into one number, the first in the upper 32 bits: (2, 5) gives 2 * 4294967296 +
    // 5 = 8589934597, so (5, 2) is a different key.
    const auto pair = [](int a, int b) { return quint64(quint32(a)) << 32 | quint32(b); };

    db::Query q(&hub.ZivaraRede);
    if (open(hub, q, sql)) {
        for (q.first(); !q.eof(); q.next()) {
            const ColumnTexts::Text& codigo = codes.of(q.field(0));
            const ColumnTexts::Text& grupo = groups.of(q.field(3));
            const ColumnTexts::Text& tipo = types.of(q.field(4));
            // The description and the sale are read only where a row needs them.
            const auto descricao = [&q] { return q.field(7).asString(); };
            const double total = q.field(1).asFloat(), qtde = q.field(2).asFloat();
            const CodeMeaning& code = meaning(codeMeanings, codigo.id, [&] {
                // The service charge is recognised in either case and with quotes around or inside
                // its code. The tip gets no such treatment: it is compared as stored, or with
                // blanks trimmed.
                const QString plainCode = codigo.text.toUpper().remove(u'\'').remove(u'"');
                return CodeMeaning{plainCode == specialCode::ServiceCharge, codigo.text == specialCode::Tip,
                                   codigo.text.trimmed() == specialCode::Tip};
            });
            // Product and service are matched to the letter for the totals and the waiters; the
            // groups alone use the comparison that ignores case. A line of another type, or of a
            // product not found, adds to neither total.
            const TypeMeaning& type = meaning(typeMeanings, tipo.id, [&] {
                return TypeMeaning{tipo.text == u"Produto"_s, tipo.text == u"Serviço"_s, sameText(tipo.text, u"serviço"_s)};
            });
            const bool service = code.service;
            // The service charge by its code: its product may not be on the
            // register at all.
            if (service)
                g.service += total;
            else if (type.product)
                g.products += total;
            else if (type.service)
                g.dishes += total;
            if (!type.service && !code.tipTrimmed) {
                // The description is read from the query only when the pair of group and code is
                // new, so the row keeps the description of its first line even if later lines
                // carry another.
                ProductRow& m = g.byGroup.made(pair(grupo.id, codigo.id), [&] { return ProductRow{codigo.text, descricao(), grupo.text}; });
                m.qtde += qtde;
                m.total += total;
            }
            if (!code.tip && !type.serviceAnyCase) {
                // Keeps the group's position and not its row, since a new group may move the rows.
                // The name has to be added before at() puts the group into the index; after that
                // the test would always find it and the name would be lost.
                const int& at = meaning(groupRows, grupo.id, [&] {
                    if (!g.groups.index.contains(grupo.text))
                        g.groupNames << grupo.text;
                    g.groups.at(grupo.text, {});
                    return g.groups.index.value(grupo.text);
                });
                Amounts& a = g.groups.rows[size_t(at)];
                a.qtde += qtde;
                a.total += total;
            }
            // The service charge is credited to no waiter. A line without a waiter goes to the
            // waiter of its sale, and a line that is neither product nor service still makes the
            // waiter's row, with nothing added.
            if (!service) {
                const ColumnTexts::Text& lineWaiter = lineWaiters.of(q.field(5));
                const QString& waiter = lineWaiter.blank ? saleWaiters.of(q.field(6)).text : lineWaiter.text;
                WaiterRow& w = g.waiters.at(waiter, {waiter});
                if (type.product)
                    w.produtos += total;
                else if (type.service)
                    w.servicos += total;
            }
            if (!listed.isEmpty() && !code.tip && !service) {
                const ColumnTexts::Text& numero = saleNumbers.of(q.field(8));
                const ColumnTexts::Text& empresa = companies.of(q.field(9));
                // Whether a sale is listed is looked up once per sale and then remembered under
                // its two ids, so the joined text key isn't built again for each of its lines.
                const quint64 sale = pair(numero.id, empresa.id);
                auto known = listedSales.constFind(sale);
                if (known == listedSales.constEnd())
                    known = listedSales.insert(sale, listed.contains(numero.text + u'\x1f' + empresa.text));
                if (*known) {
                    ProductRow& p = g.sold.made(codigo.text, [&] { return ProductRow{codigo.text, descricao()}; });
                    p.qtde += qtde;
                    p.total += total;
                }
            }
        }
    }
}

// ------------------------------------------------------------------ fimdia

// The rows of the run in the scratch table, every kind in one statement
// of about a megabyte at most: the emptied table then takes them
// and builds its index once (statements that add to rows already there find
// each row's place in the index of Tipo and Forma, slow where, as in a
// month's withdrawals, thousands share one).
void storeRows(shell::HubContext& hub, const Gathered& g)
{
    // Emptied first, so the table holds the rows of the latest run alone. The printed text doesn't
    // depend on it: layout() works from the gathered rows.
    hub.sql().ClearWorkTable(u"fimdia"_s, u"Tmp"_s);
    // One common column list lets all kinds go into the same statement. The order is shared with
    // the `from` table built in `insert`, and Recno stands in front, numbered here from 1.
    static const QStringList columns{u"Tipo"_s,   u"Forma"_s,     u"Valor"_s,         u"Vendedor"_s,      u"Total"_s,
                                     u"Cliente"_s, u"Mesa"_s,     u"Operador"_s,      u"Descricao"_s,     u"Qtde"_s,
                                     u"Codigo"_s, u"DescontoTotal"_s, u"Desconto"_s, u"Numero"_s, u"Data"_s,
                                     u"TotalProdutos"_s, u"TotalServicos"_s};
    const QString head = u"insert into fimdia (Recno,"_s + columns.join(u',') + u") values "_s;
    // 1 << 20 is 1048576 characters. The length is tested after a row is added, so a statement
    // goes over by at most one row, and a row is never split.
    constexpr qsizetype kStatementChars = 1 << 20;
    int recno = 0;
    QString statement;
    // The test for an empty statement matters at the end, when the last row may just have been
    // sent or no row was gathered: an insert without values would be refused.
    const auto flush = [&] {
        if (!statement.isEmpty())
            hub.Tmp.execute(head + statement);
        statement.clear();
    };
    // The rows of one kind, each its values of `kindColumns`; the columns a
    // kind leaves out take their default.
    const auto insert = [&](const QStringList& kindColumns, const std::vector<QStringList>& rows) {
        // For each table column, the place of its value in a row, or -1 for default. The payment
        // forms give 0, 1, 2 and then -1 for the other 14 columns, so a row reads
        // (1,'F','DINHEIRO',150,default,...). Each name in kindColumns must be in `columns`, or
        // the index would fall outside this vector.
        std::vector<qsizetype> from(size_t(columns.size()), -1);
        for (qsizetype i = 0; i < kindColumns.size(); ++i)
            from[size_t(columns.indexOf(kindColumns[i]))] = i;
        for (const QStringList& row : rows) {
            if (!statement.isEmpty())
                statement += u',';
            // The number runs on through all kinds and across statements, so no two rows of a run
            // share a Recno.
            statement += u'(' + QString::number(++recno);
            for (const qsizetype i : from) {
                statement += u',';
                statement += i < 0 ? u"default"_s : row[i];
            }
            statement += u')';
            if (statement.size() >= kStatementChars)
                flush();
        }
    };
    const auto n = [](double v) { return db::sqlNumber(v); };
    const auto t = [](const QString& s) { return db::quote(s); };
    // Holds the rows of one kind as ready SQL values and is cleared before the next. The values
    // must stand in the same order as the column names in the `insert` call that follows each
    // loop; nothing checks the two against each other.
    std::vector<QStringList> v;
    for (const FormRow& r : g.forms.rows)
        v.push_back({u"'F'"_s, t(r.forma), n(r.valor)});
    insert({u"Tipo"_s, u"Forma"_s, u"Valor"_s}, v);
    v.clear();
    for (const TipRow& r : g.tips.rows)
        v.push_back({u"'R'"_s, u"'REPIQUE'"_s, t(r.vendedor), n(r.total), n(r.total)});
    insert({u"Tipo"_s, u"Forma"_s, u"Vendedor"_s, u"Total"_s, u"Valor"_s}, v);
    v.clear();
    for (const WithdrawalRow& r : g.withdrawalRows)
        v.push_back({u"'D'"_s, t(r.text), n(r.valor)});
    insert({u"Tipo"_s, u"Forma"_s, u"Valor"_s}, v);
    v.clear();
    for (const SignedRow& r : g.signedRows)
        v.push_back({u"'O'"_s, t(r.forma), t(r.cliente), t(r.vendedor), n(r.total), n(r.total), t(r.mesa)});
    insert({u"Tipo"_s, u"Forma"_s, u"Cliente"_s, u"Vendedor"_s, u"Total"_s, u"Valor"_s, u"Mesa"_s}, v);
    v.clear();
    for (const CancelRow& r : g.cancelled.rows)
        v.push_back({u"'C'"_s, t(r.mesa), t(r.operador), t(r.vendedor), t(r.descricao), n(r.qtde)});
    insert({u"Tipo"_s, u"Mesa"_s, u"Operador"_s, u"Vendedor"_s, u"Descricao"_s, u"Qtde"_s}, v);
    v.clear();
    // The hour rows borrow columns: Codigo takes the hour, Qtde the number of sales and Vendedor
    // the people, the last quoted as text.
    for (const HourRow& r : g.hours.rows)
        v.push_back({u"'H'"_s, t(r.hora), QString::number(r.qtde), t(QString::number(r.pessoas)), n(r.total)});
    insert({u"Tipo"_s, u"Codigo"_s, u"Qtde"_s, u"Vendedor"_s, u"Total"_s}, v);
    v.clear();
    // DescontoTotal takes the discount in money and Desconto its percentage.
    for (const DiscountRow& r : g.discounts)
        v.push_back({u"'K'"_s, t(r.mesa), n(r.total), n(r.desconto), n(r.pct)});
    insert({u"Tipo"_s, u"Mesa"_s, u"Total"_s, u"DescontoTotal"_s, u"Desconto"_s}, v);
    v.clear();
    for (const ProductRow& r : g.sold.rows)
        v.push_back({u"'P'"_s, t(r.codigo), t(r.descricao), n(r.qtde), n(r.total)});
    insert({u"Tipo"_s, u"Codigo"_s, u"Descricao"_s, u"Qtde"_s, u"Total"_s}, v);
    v.clear();
    // An invalid date is stored as null, and the phones go into the Vendedor column.
    for (const DeliveryRow& r : g.deliveries.rows)
        v.push_back({u"'X'"_s, t(r.numero), r.data.isValid() ? db::sqlDate(r.data) : u"null"_s, t(r.cliente), n(r.total), t(r.forma),
                     t(r.fones)});
    insert({u"Tipo"_s, u"Numero"_s, u"Data"_s, u"Cliente"_s, u"Total"_s, u"Forma"_s, u"Vendedor"_s}, v);
    v.clear();
    for (const QString& grupo : g.groupNames) {
        const Amounts& a = g.groups.rows[size_t(g.groups.index.value(grupo))];
        v.push_back({u"'G'"_s, t(grupo), n(a.qtde), n(a.total)});
    }
    insert({u"Tipo"_s, u"Descricao"_s, u"Qtde"_s, u"Total"_s}, v);
    v.clear();
    // The group's name goes into the Mesa column here, while the group rows of kind G carry it in
    // Descricao.
    for (const ProductRow& r : g.byGroup.rows)
        v.push_back({u"'M'"_s, t(r.codigo), t(r.grupo), t(r.descricao), n(r.qtde), n(r.total)});
    insert({u"Tipo"_s, u"Codigo"_s, u"Mesa"_s, u"Descricao"_s, u"Qtde"_s, u"Total"_s}, v);
    v.clear();
    for (const WaiterRow& r : g.waiters.rows)
        v.push_back({u"'T'"_s, t(r.vendedor), n(r.produtos), n(r.servicos), n(r.produtos + r.servicos)});
    insert({u"Tipo"_s, u"Vendedor"_s, u"TotalProdutos"_s, u"TotalServicos"_s, u"Total"_s}, v);
    // Sends the rows gathered since the last full statement; for a run below the size limit this
    // is the only statement there is.
    flush();
}

// ------------------------------------------------------------------ layout

bool textLess(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; }

// Every ticked section opens with this block; the column line and its rule are left out for
// sections without a table head.
void title(QStringList& out, const QString& heading, const QString& columns = {})
{
    out << kDoubleRule << heading << kRule;
    if (!columns.isEmpty())
        out << columns << kRule;
}

QString productLine(const ProductRow& r)
{
    // The widths are 6, 18, 8 and 13 with three bars, 48 in all, and have to match the column
    // heads given to title() by the two product sections.
    return raw::right(raw::left(r.codigo, 6), 6) + u"|"_s + raw::left(raw::plain(r.descricao), 18) + u"|"_s + raw::right(money(r.qtde), 8) + u"|"_s
        + raw::right(money(r.total), 13);
}

// Writes the sections in a fixed order, each only if ticked; the head and the closing lines are
// always there. The gathered rows are read-only, so a section that needs another order sorts a
// copy, and the stable sort leaves equal entries in the order they were met.
QStringList layout(shell::HubContext& hub, const CashReportRequest& rq, const Gathered& g)
{
    const auto ticked = [&](const QString& kind) { return rq.ticked.contains(kind); };
    QStringList out;
    // The first line begins with a control character. It stays in the lines written to the text
    // file and sent to the receipt printer, and withoutPrinterCommands() drops it for the screen,
    // the fiscal printer and the page printer.
    out << QString(QChar(0x14)) + u" "_s << rq.companyName.left(48) << u"Fechamento de Caixa - "_s + rq.clock
        << u"Periodo ("_s + rq.start + u") a ("_s + rq.end + u")"_s << u"Operador [ "_s + rq.operador + u" ]"_s;

    std::vector<FormRow> forms = g.forms.rows;
    std::stable_sort(forms.begin(), forms.end(), [](const FormRow& a, const FormRow& b) { return textLess(a.forma, b.forma); });
    // Summed outside the sections because both financial ones show it.
    double tips = 0;
    for (const TipRow& r : g.tips.rows)
        tips += r.total;
    if (ticked(cashReport::Financeiro)) {
        out << u" "_s << u" "_s;
        title(out, u"           Totalizadores Financeiros            "_s);
        for (const FormRow& r : forms)
            out << u"  "_s + raw::left(r.forma, 33) + u" "_s + raw::right(money(r.valor), 10);
        // Label and value width always make 46 characters: the labels of 21, 26 and 30 characters
        // go with widths 25, 20 and 16, so the amounts end in one column.
        const auto line = [&](const QString& label, const QString& value, int width) { out << label + raw::right(value, width); };
        out << kRule;
        line(u"  Caixa Inicial ---- "_s, money(g.opening), 25);
        line(u"  Recebido --------- "_s, money(g.received), 25);
        line(u"  ( + ) Entradas --- "_s, money(g.entries), 25);
        line(u"  ( - ) Retiradas -- "_s, money(g.withdrawals), 25);
        line(u"  ( - ) Troco     -- "_s, money(g.change), 25);
        // Withdrawals and change are added, not subtracted, as they keep the sign of their rows.
        // Opening 100, received 500, entries 50, withdrawals -80 and change -20 give 550. Tips and
        // vouchers are shown below and are not part of it.
        line(u"  Total em Caixa --- "_s, money(g.opening + g.received + g.entries + g.withdrawals + g.change), 25);
        out << kRule;
        line(u"  Repique ---------- "_s, money(tips), 25);
        line(u"  Contra Vale ------ "_s, money(g.vouchers), 25);
        out << kRule;
        line(u"  Total de Produtos ----- "_s, money(g.products), 20);
        line(u"  Total Pratos/Drinks --- "_s, money(g.dishes), 20);
        line(u"  Total de 10 %     ----- "_s, money(g.service), 20);
        out << kRule;
        line(u"  Total Mesas Atendidas ----- "_s, QString::number(g.tablesServed), 16);
        line(u"  Total de Pessoas      ----- "_s, QString::number(g.people), 16);
        out << kRule;
        line(u"  Total Mesas           ----- "_s, money(g.tablesTotal), 16);
        line(u"  Total Delivery        ----- "_s, money(g.deliveryTotal), 16);
    }
    if (ticked(cashReport::FinanceiroDetalhado)) {
        double cash = 0, others = 0;
        for (const FormRow& r : forms)
            if (sameText(r.forma, u"dinheiro"_s))
                cash += r.valor;
        // The tip is booked in its own rows, none of them cash: the cash is
        // the cash less what was withdrawn.
        const double net = g.entries + cash + g.withdrawals + g.change;
        title(out, u"             Financeiro Detalhado               "_s);
        out << u"  Dinheiro --------- "_s + raw::right(money(cash), 25) << u"  Sangria/Retirada-- "_s + raw::right(money(g.withdrawals), 25)
            << u"  Entradas --------- "_s + raw::right(money(g.entries), 25) << u"  Repique ---------- "_s + raw::right(money(tips), 25) << kRule
            << u"  Liquido em Dinheiro --- "_s + raw::right(money(net), 20) << kRule << u"   Liquido em Dinheiro + Outros Pagamentos      "_s
            << u"  Liquido Dinheiro               "_s + raw::right(money(net), 13);
        for (const FormRow& r : forms)
            if (r.forma != u"DINHEIRO"_s && !r.forma.isEmpty()) {
                out << u"  "_s + raw::left(r.forma, 33) + u" "_s + raw::right(money(r.valor), 10);
                others += r.valor;
            }
        // With cash 300, other forms 200, withdrawals -80 and change -20 the gross line shows 400,
        // the withdrawals line turns the sign and shows 80, and the net line shows 480, the sum of
        // the two.
        out << kRule << u"  Faturamento Bruto ----- "_s + raw::right(money(cash + g.withdrawals + others + g.change), 20)
            << u"  Sangria  (+) ---------- "_s + raw::right(money(-g.withdrawals), 20) << kRule
            << u"  Faturamento Liquido --- "_s + raw::right(money(cash + others + g.change), 20);
    }
    if (ticked(cashReport::Garcom)) {
        title(out, u"   Total de Produtos/Pratos/Drinks por Garcom   "_s, u"    Garcom     | Prat+Drin | Produto |   Total  "_s);
        double sum = 0;
        // Waiters appear in the order their first line was written; this section is not sorted.
        for (const WaiterRow& r : g.waiters.rows) {
            out << raw::left(r.vendedor, 15) + u"|"_s + raw::right(money(r.servicos), 11) + u"|"_s + raw::right(money(r.produtos), 9) + u"|"_s
                       + raw::right(money(r.produtos + r.servicos), 10);
            sum += r.produtos + r.servicos;
        }
        out << u"     Total Geral por Garcom       "_s + raw::right(money(sum), 14) << kRule;
    }
    if (ticked(cashReport::Repique)) {
        title(out, u"               Repique por Garcom               "_s);
        for (const TipRow& r : g.tips.rows)
            out << raw::left(r.vendedor, 24) + u" ----  "_s + raw::right(money(r.total), 13);
        out << kRule;
    }
    if (ticked(cashReport::Retiradas)) {
        std::vector<WithdrawalRow> rows = g.withdrawalRows;
        // Ascending by value, so with withdrawals stored as negative amounts the largest comes
        // first; equal amounts are ordered by their text.
        std::stable_sort(rows.begin(), rows.end(), [](const WithdrawalRow& a, const WithdrawalRow& b) {
            return a.valor != b.valor ? a.valor < b.valor : textLess(a.text, b.text);
        });
        title(out, u"           Retiradas Caixa Detalhado            "_s);
        double sum = 0;
        for (const WithdrawalRow& r : rows) {
            out << raw::left(r.text, 24) + u" ----  "_s + raw::right(money(r.valor), 13);
            sum += r.valor;
        }
        out << u"Total Retiradas -------------  "_s + raw::right(money(sum), 13) << kRule;
    }
    if (ticked(cashReport::Grupo)) {
        QStringList names = g.groupNames;
        std::stable_sort(names.begin(), names.end(), textLess);
        double sum = 0, quantity = 0;
        // The total is needed before the first line is written, as each line shows its share: 25
        // out of 200 gives 12.50.
        for (const Amounts& a : g.groups.rows)
            sum += a.total;
        title(out, u"               Vendas por Grupo                 "_s, u"      Grupo      |  Qtde  |   Valor R$  | ( % ) "_s);
        for (const QString& name : names) {
            // The names were sorted but the amounts were not, so each name is led back to its row
            // through the index.
            const Amounts& a = g.groups.rows[size_t(g.groups.index.value(name))];
            // Groups that sum to nothing have no share to show.
            const double pct = sum != 0 ? a.total * 100 / sum : 0;
            out << raw::left(name, 17) + u"|"_s + raw::right(money(a.qtde), 8) + u"|"_s + raw::right(money(a.total), 13) + u"|"_s + raw::right(money(pct), 7);
            quantity += a.qtde;
        }
        out << kRule << u"         Totais:  "_s + raw::right(money(quantity), 8) + u"    "_s + raw::right(money(sum), 11);
    }
    if (ticked(cashReport::ProdutosGrupo)) {
        std::vector<ProductRow> rows = g.byGroup.rows;
        // Sorting by group first is what makes the subtotals below right: the rows of a group must
        // stand together, and the groups are compared without regard to case in both places.
        std::stable_sort(rows.begin(), rows.end(), [](const ProductRow& a, const ProductRow& b) {
            const int c = a.grupo.compare(b.grupo, Qt::CaseInsensitive);
            return c != 0 ? c < 0 : textLess(a.codigo, b.codigo);
        });
        title(out, u"              Produtos por Grupo                "_s, u"Codigo|    Descricao     |  Qtde  |   Valor R$  "_s);
        double groupTotal = 0, groupQuantity = 0, all = 0;
        for (size_t i = 0; i < rows.size(); ++i) {
            out << productLine(rows[i]);
            groupTotal += rows[i].total;
            groupQuantity += rows[i].qtde;
            all += rows[i].total;
            // Closes a group at its last row, either the end of the list or a following row of
            // another group. Names that differ only in case share one subtotal, headed by the name
            // on the last row.
            if (i + 1 == rows.size() || !sameText(rows[i + 1].grupo, rows[i].grupo)) {
                out << fill50(u" Total "_s + rows[i].grupo + u" "_s + money(groupTotal) + u"  Qtde = "_s + shell::FormatGeneral(groupQuantity))
                    << kRule;
                groupTotal = groupQuantity = 0;
            }
        }
        out << fill50(u" Total Geral : "_s + money(all)) << kRule;
    }
    if (ticked(cashReport::DescontoMesa)) {
        title(out, u"              Mesas c/ Descontos                "_s, u" Mesa |      Total    |   Desc R$  |    Desc %  "_s);
        for (const DiscountRow& r : g.discounts)
            out << u" "_s + raw::rightCut(r.mesa.trimmed(), 5) + u"|"_s + raw::right(money(r.total), 15) + u"|"_s + raw::right(money(r.desconto), 12)
                       + u"|"_s + raw::right(money(r.pct), 11);
        out << kRule;
    }
    if (ticked(cashReport::ProdutosServicos)) {
        std::vector<ProductRow> rows = g.sold.rows;
        // Ordered by code as text, not as a number: "10" comes before "9".
        std::stable_sort(rows.begin(), rows.end(), [](const ProductRow& a, const ProductRow& b) { return textLess(a.codigo, b.codigo); });
        title(out, u"              Vendas por Produtos               "_s, u"Codigo|    Descricao     |  Qtde  |   Valor R$  "_s);
        for (const ProductRow& r : rows)
            out << productLine(r);
        out << kRule;
    }
    if (ticked(cashReport::Cancelados)) {
        std::vector<CancelRow> rows = g.cancelled.rows;
        std::stable_sort(rows.begin(), rows.end(), [](const CancelRow& a, const CancelRow& b) { return textLess(a.descricao, b.descricao); });
        title(out, u"               Itens Cancelados                 "_s, u"    Descricao     | Garcom | Operador |Mesa|Qtde"_s);
        // The widths 18, 8, 10, 4 and 4 with four bars fill the 48 characters, so longer names are
        // shortened.
        for (const CancelRow& r : rows)
            out << raw::left(raw::plain(r.descricao), 18) + u"|"_s + raw::left(raw::plain(r.vendedor), 8) + u"|"_s + raw::left(raw::plain(r.operador), 10) + u"|"_s
                       + raw::right(r.mesa, 4) + u"|"_s + raw::right(shell::FormatGeneral(r.qtde), 4);
        out << kRule;
    }
    if (ticked(cashReport::SemPagamento)) {
        title(out, u"             Conta sem Pagamento                "_s, u"Mesa|    Data    |  Numero Venda   |    Valor   "_s);
        double sum = 0;
        // The one section that reads the database during layout. It shows the tables as they stand
        // now, those with a sale for which no `recpag` document begins with its number; the period
        // and the panel's choices don't enter into it.
        db::Query tables(&hub.ZivaraRede);
        if (open(hub, tables,
                 u"select m.mesa,v.data,v.numero,v.total from mesas m inner join venda v on v.numero=m.numerovenda "
                 u"where m.numerovenda<>'' and m.numerovenda is not null and not exists (select 1 from recpag r where r.documento "
                 u"like concat(m.numerovenda,'%')) order by m.mesa"_s))
            for (tables.first(); !tables.eof(); tables.next()) {
                out << u" "_s + tables.field(0).asString() + u"|"_s + raw::right(tables.field(1).asDate().toString(u"dd/MM/yyyy"_s), 12)
                           + u"|"_s + raw::right(tables.field(2).asString(), 17) + u"|"_s + raw::right(money(tables.field(3).asFloat()), 12);
                sum += tables.field(3).asFloat();
            }
        out << kRule << fill50(u" Total : "_s + money(sum)) << kRule;
    }
    if (ticked(cashReport::ContaAssinada)) {
        std::vector<SignedRow> rows = g.signedRows;
        std::stable_sort(rows.begin(), rows.end(), [](const SignedRow& a, const SignedRow& b) { return textLess(a.cliente, b.cliente); });
        title(out, u"                 Conta Assinada                 "_s, u"Mesa|           Cliente               |  Valor  "_s);
        double sum = 0;
        for (const SignedRow& r : rows) {
            out << u" "_s + r.mesa + u"|"_s + raw::left(raw::plain(r.cliente), 33) + u"|"_s + raw::right(money(r.total), 9);
            sum += r.total;
        }
        out << kRule << fill50(u" Total : "_s + money(sum)) << kRule;
    }
    if (ticked(cashReport::Hora)) {
        std::vector<HourRow> rows = g.hours.rows;
        // Comparing as text gives the order of the day because the hour always has two digits:
        // "09" stands before "21".
        std::stable_sort(rows.begin(), rows.end(), [](const HourRow& a, const HourRow& b) { return a.hora < b.hora; });
        title(out, u"               Total por Hora                   "_s, u" Hora | Qtde Mesas | Qtde Pessoas |    Total    "_s);
        for (const HourRow& r : rows)
            out << u"  "_s + r.hora + u"  |"_s + u"  "_s + shell::FormatZeroPadded(r.qtde, 8) + u"  |"_s + u"    "_s
                       + shell::FormatZeroPadded(r.pessoas, 6) + u"    |"_s + raw::right(money(r.total), 13);
        out << kRule;
    }
    // Sorted once for both delivery sections, by date and then by customer; it is empty when
    // neither section was ticked, since no order was gathered then.
    std::vector<DeliveryRow> deliveries = g.deliveries.rows;
    std::stable_sort(deliveries.begin(), deliveries.end(), [](const DeliveryRow& a, const DeliveryRow& b) {
        return a.data != b.data ? a.data < b.data : textLess(a.cliente, b.cliente);
    });
    // An invalid date gives an empty text, so an order without one still prints its line.
    const auto date = [](const DeliveryRow& r) { return r.data.toString(u"dd/MM/yyyy"_s); };
    if (ticked(cashReport::DeliveryAnalitico)) {
        title(out, u"        Pedidos de Delivery Analitico           "_s);
        for (const DeliveryRow& r : deliveries)
            out << fill50(u" Data.. : "_s + date(r)) << fill50(u" Nome.. : "_s + r.cliente) << fill50(u" Tel... : "_s + r.fones)
                << fill50(u" Pedido : "_s + r.numero) << fill50(u" Valor R$ :"_s + money(r.total)) << fill50(u" Forma Pag : "_s + r.forma)
                << kRule;
    }
    if (ticked(cashReport::DeliverySintetico)) {
        title(out, u"        Pedidos de Delivery Sintetico           "_s, u"   Data   |      Pedido       |      Total      "_s);
        double sum = 0;
        for (const DeliveryRow& r : deliveries) {
            out << raw::left(date(r), 10) + u"|"_s + u"  "_s + r.numero + u"  |"_s + raw::right(money(r.total), 17);
            sum += r.total;
        }
        out << kRule << fill50(u" Total : "_s + money(sum)) << kRule;
    }
    out << u" "_s << u" ** Fim do Relatorio **"_s;
    for (int i = 0; i < 9; ++i)
        out << u" "_s;
    return out;
}

} // namespace cashreportdetail

// Gathers, stores and lays out one report and returns its lines, control character included. The
// sales must be read before the deliveries and the lines, which choose from them, and storing and
// layout come last because they only read what was gathered. Each run starts from a fresh
// Gathered, so nothing carries over.
QStringList cashMovementReport(shell::HubContext& hub, const CashReportRequest& rq)
{
    namespace d = cashreportdetail;
    // The period runs from its first minute to the end of its last one: a
    // sale of 23:59:30 is of a period ending at 23:59 (an end typed with
    // its seconds ends with that minute too, never in the next day's first).
    const QString start = shell::FormatSqlDateTime(rq.start);
    // If the typed end can't be read as a moment, `last` is invalid and the text is formatted as
    // it stands, without the added minute.
    QDateTime last = QDateTime::fromString(shell::DateTimeTextToSql(rq.end), u"yyyy-MM-dd HH:mm:ss"_s);
    if (last.isValid())
        last.setTime(QTime(last.time().hour(), last.time().minute()));
    // Adds the minute the period still includes: an end of 23:59 becomes 00:00:00 of the next day,
    // and since the reads take only what lies before it, 23:59:59 is in and midnight is out.
    const QString end = last.isValid() ? db::quote(last.addSecs(60).toString(u"yyyy-MM-dd HH:mm:ss"_s)) : shell::FormatSqlDateTime(rq.end);
    d::Gathered g;
    d::gatherCash(hub, rq, start, end, g);
    const std::vector<d::Sale> sales = d::gatherSales(hub, rq, start, end, g);
    d::gatherDeliveries(hub, rq, sales, g);
    d::gatherLines(hub, rq, start, end, sales, g);
    d::storeRows(hub, g);
    return d::layout(hub, rq, g);
}

} // namespace restaurant::internal
