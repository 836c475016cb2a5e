// Item discounts and surcharges of the item edit panel.
#include "pos/counter/descontos.h"
#include "pos/api/linediscount.h"
#include "pos/api/salelines.h"
#include "pos/api/typedkeys.h"
#include "platform/db/query.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "pos/counter/balcao.h"
#include "shell/hub/context.h"
#include "shell/hub/rights.h"
#include "shell/routines/conversions.h"
#include <QEvent>
#include <QFrame>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <optional>
#include "pos/common/counterhelpers.h"
#include "shell/cfg.h"

using namespace Qt::StringLiterals;

namespace pos {

namespace {

constexpr ui::TColor kTeal = 8421376;

double column(db::Query& it, const char* field) { return it.fieldByName(QString::fromLatin1(field)).asFloat(); }

void setColumn(db::Query& it, const char* field, double v)
{
    if (it.state() == db::DatasetState::Browse)
        it.edit();
    it.fieldByName(QString::fromLatin1(field)).setAsFloat(v);
}

QString twoDecimals(double v) { return shell::FormatNumberText(v, 2); }

// A column of the line and the field that shows it.
void put(db::Query& it, QLineEdit* field, const char* name, double v)
{
    setColumn(it, name, v);
    field->setText(twoDecimals(v));
}

bool lineOpen(const LineDiscountLine& l)
{
    return l.items && l.items->isOpen() && (!l.items->isEmpty() || l.items->state() == db::DatasetState::Insert);
}

bool noProduct(db::Query& it) { return it.fieldByName(u"CODIGO"_s).asString().isEmpty(); }

// The typed text of a field taken on the line, through the counter's field
// rules first: the value of its column; none when no line is open.
std::optional<double> takeTyped(const LineDiscountLine& l, QLineEdit* field, const char* name,
                                const LineDiscountRules& rules)
{
    if (!lineOpen(l))
        return std::nullopt;
    db::Query& it = *l.items;
    // Read as its keys type it: a point pasted alone is the comma ("2.5").
    const QString text = field->text().trimmed().isEmpty() ? u"0"_s : shell::TypedAmountText(field->text());
    if (!field->isReadOnly() && rules.take)
        rules.take(QString::fromLatin1(name), text);
    else if (!field->isReadOnly())
        setColumn(it, name, shell::ParseFloatText(text));
    return column(it, name);
}

// A discount above the maximum, released by a supervisor; `discount` is how
// the release's text names it.
bool released(const LineDiscountLine& l, const LineDiscountRules& rules, const QString& discount, double percent,
              bool byValue)
{
    db::Query& it = *l.items;
    const QString detail = rules.releaseDetail
                               ? rules.releaseDetail(byValue)
                               : u"Liberada Desconto superior ao Configurado o Cliente(a) "_s + l.customer.trimmed()
                                     + u" Produto:"_s + it.fieldByName(u"CODIGO"_s).asString() + u" Desconto de "_s
                                     + discount + u" sobre Preço Venda:"_s
                                     + shell::FormatNumberText(column(it, "PRECOVENDA"), internal::decimals(l.hub));
    if (rules.release)
        return rules.release(u"Liberação de Desconto"_s, rules.right, detail);
    return l.hub.rights().AuthorizeBySupervisor(u"Liberação de Desconto"_s, rules.right, detail, false, kTeal, percent);
}

bool aboveMaximum(const LineDiscountRules& rules, double percent)
{
    return !rules.unlimited && rules.maximum > 0 && percent > rules.maximum;
}

bool refuse(const LineDiscountLine& l, const LineDiscountRules& rules, const QString& text)
{
    ui::ShowMessageBox(internal::nick(l.hub, text), u"Dados Incorretos"_s, rules.refusalKind, 0, rules.refusalColour);
    return false;
}

// A refused discount: the line as it was where the rules keep it, else the
// field's column at `value` (none: as typed).
void takeBack(db::Query& it, QLineEdit* field, const char* name, const LineDiscountRules& rules,
              std::optional<double> value)
{
    if (rules.refusalKeepsLine) {
        it.cancel();
        field->setText(twoDecimals(column(it, name)));
    } else if (value)
        put(it, field, name, *value);
}

// A discount of `field` (its `name` column) within the maximum or released;
// else the discount goes back, and with it `alsoBack` (a value's percent,
// which would name a discount the line no longer takes). Then one on a line
// with no product yet is refused: that is what is missing, not a smaller
// discount.
bool allowed(const LineDiscountLine& l, const LineDiscountRules& rules, QLineEdit* field, const char* name,
             const QString& discount, double percent, bool byValue, QLineEdit* alsoBack = nullptr,
             const char* alsoBackName = nullptr)
{
    db::Query& it = *l.items;
    if (aboveMaximum(rules, percent) && !released(l, rules, discount, percent, byValue)) {
        takeBack(it, field, name, rules, 0);
        if (alsoBack && !rules.refusalKeepsLine)
            put(it, alsoBack, alsoBackName, 0);
        return false;
    }
    if (column(it, name) > 0 && noProduct(it)) {
        field->setFocus();
        return refuse(l, rules, u", informe o código do produto !!!"_s);
    }
    return true;
}

// What the surcharge's percent is of: the line's gross or the unit price.
double surchargeBase(db::Query& it, const LineDiscountRules& rules)
{
    return rules.surchargeOnLine ? shell::CutMoneyDecimals(rules.decimals, column(it, "QTDE") * column(it, "PRECOVENDA"))
                                 : column(it, "PRECOVENDA");
}

} // namespace

LineDiscountLine::LineDiscountLine(const LineDiscountFaces& c)
    : items(c.sale.hasSaleData() ? &c.sale.saleItems() : nullptr), hub(c.setup.hub()),
      customer(items ? c.sale.customerName() : QString())
{
}

bool takeLineDiscountPercent(const LineDiscountLine& l, const LineDiscountFields& f, const LineDiscountRules& rules)
{
    const std::optional<double> typed = takeTyped(l, f.percent, "DESCONTO", rules);
    if (!typed)
        return true;
    db::Query& it = *l.items;
    const double percent = *typed;
    if (!allowed(l, rules, f.percent, "DESCONTO", twoDecimals(percent) + u"%"_s, percent, false))
        return false;
    const double total = column(it, "TOTAL");
    if (percent > 0 && total <= shell::TruncateToDecimals(total * percent / 100)) {
        takeBack(it, f.percent, "DESCONTO", rules, std::nullopt);
        f.percent->setFocus();
        return refuse(l, rules, rules.percentRefusal);
    }
    // The value follows the percent (a field left as it was keeps its text).
    const double perUnit = shell::CutMoneyDecimals(rules.decimals, column(it, "PRECOVENDA") * percent / 100);
    if (!noProduct(it) && perUnit != column(it, "VLDESCONTO"))
        put(it, f.value, "VLDESCONTO", perUnit);
    return true;
}

bool takeLineDiscountValue(const LineDiscountLine& l, const LineDiscountFields& f, const LineDiscountRules& rules)
{
    const std::optional<double> typed = takeTyped(l, f.value, "VLDESCONTO", rules);
    if (!typed)
        return true;
    // The value is a discount on each unit: it is weighed against the unit
    // price, whatever the quantity.
    db::Query& it = *l.items;
    const double discount = *typed;
    const double price = column(it, "PRECOVENDA");
    const QString currency = shell::cfg::text(l.hub.settings, shell::cfg::GlobalMoeda);
    if (!allowed(l, rules, f.value, "VLDESCONTO", currency + u" "_s + twoDecimals(discount),
                 price > 0 ? discount * 100 / price : 0, true, f.percent, "DESCONTO"))
        return false;
    if (discount > 0 && price <= discount) {
        // Neither the value nor the percent stays.
        put(it, f.value, "VLDESCONTO", 0);
        put(it, f.percent, "DESCONTO", 0);
        return refuse(l, rules, rules.valueRefusal);
    }
    if (price > 0)
        put(it, f.percent, "DESCONTO",
            rules.valuePercentDecimals > 0 ? shell::CutMoneyDecimals(rules.valuePercentDecimals, discount * 100 / price)
                                           : shell::CutMoneyDecimals(2, discount / price) * 100);
    return true;
}

void takeLineSurchargePercent(const LineDiscountLine& l, const LineDiscountFields& f, const LineDiscountRules& rules)
{
    const std::optional<double> percent = takeTyped(l, f.surchargePercent, "ACRESCIMO", rules);
    if (!percent)
        return;
    db::Query& it = *l.items;
    const double amount = surchargeBase(it, rules) * *percent / 100;
    put(it, f.surchargeValue, "VLACRESCIMO",
        rules.surchargeOnLine ? shell::CutMoneyDecimals(rules.decimals, amount) : shell::TruncateToDecimals(amount));
}

void takeLineSurchargeValue(const LineDiscountLine& l, const LineDiscountFields& f, const LineDiscountRules& rules)
{
    const std::optional<double> amount = takeTyped(l, f.surchargeValue, "VLACRESCIMO", rules);
    if (!amount)
        return;
    const double base = surchargeBase(*l.items, rules);
    put(*l.items, f.surchargePercent, "ACRESCIMO", base > 0 ? shell::CutMoneyDecimals(2, *amount * 100 / base) : 0);
}

bool takeLineDiscountField(const QWidget* field, const LineDiscountLine& l, const LineDiscountFields& f,
                           const LineDiscountRules& rules)
{
    if (field == f.percent)
        return takeLineDiscountPercent(l, f, rules);
    if (field == f.value)
        return takeLineDiscountValue(l, f, rules);
    if (field == f.surchargePercent)
        takeLineSurchargePercent(l, f, rules);
    else if (field == f.surchargeValue)
        takeLineSurchargeValue(l, f, rules);
    return true;
}

bool openLineDiscount(const LineDiscountFaces& c, bool fiscalPrinter, const LineDiscountPanel& p,
                      const LineDiscountRules& rules)
{
    db::Query& it = c.sale.saleItems();
    if (it.state() == db::DatasetState::Edit || it.state() == db::DatasetState::Insert)
        it.cancel();
    // A line on the coupon cannot change: the discounted item is a new line,
    // printed when the panel is confirmed.
    const QString state = it.isEmpty() ? QString() : it.fieldByName(u"Imprimiu"_s).asString();
    const bool onCoupon = isLine(state, LinePrint::Printed) || isLine(state, LinePrint::Cancelled)
                          || isLine(state, LinePrint::Returned);
    const bool newLine = fiscalPrinter && (rules.newLineOnPrinter || it.isEmpty() || onCoupon);
    if (!newLine && it.isEmpty()) {
        ui::ShowMessageBox(internal::nick(c.setup.hub(), u", Não Existem Itens Lançados para dar Desconto/Acréscimo !!!"_s),
                           u"Operação Incorreta"_s, u"OK"_s, 0, rules.refusalColour);
        return false;
    }
    if (newLine) {
        it.append();
        p.code->clear();
        if (p.price)
            p.price->clear();
    } else {
        p.code->setText(it.fieldByName(u"CODIGO"_s).asString());
        p.quantity->setText(shell::FormatGeneral(column(it, "QTDE")));
        p.product->setText(it.fieldByName(u"DESCRICAO"_s).asString());
        if (p.total)
            p.total->setText(twoDecimals(column(it, "TOTAL")));
        if (p.price)
            p.price->setText(twoDecimals(column(it, "PRECOVENDA")));
        c.totals.setSaleTotal(c.totals.saleTotal() - column(it, "TOTAL"));
    }
    for (QLineEdit* e : {p.code, p.quantity})
        e->setReadOnly(!newLine);
    // A new line's fields are empty, none left from the line before.
    showLineDiscountAmounts(newLine ? nullptr : &it, p.fields);
    rules.show(newLine ? *p.code : *p.fields.percent);
    return true;
}

void showLineDiscountAmounts(db::Query* line, const LineDiscountFields& f)
{
    for (const auto& [field, name] : {std::pair{f.percent, "DESCONTO"}, std::pair{f.value, "VLDESCONTO"},
                                      std::pair{f.surchargePercent, "ACRESCIMO"}, std::pair{f.surchargeValue, "VLACRESCIMO"}})
        field->setText(line ? twoDecimals(column(*line, name)) : QString());
}

} // namespace pos

namespace pos::internal {

namespace {

// The shop's panel: the company's maximum, the item's field rules.
LineDiscountRules shopRules(TBalcao& counter)
{
    LineDiscountRules r;
    r.maximum = shell::ParseFloatText(shell::cfg::text(counter.hub().settings, shell::cfg::DescontoMaximo));
    r.right = u"CaixaDesconto"_s;
    r.take = [&counter](const QString& column, const QString& text) {
        counter.ItBalcaoDescontoAcrescimoSetText(column, text);
    };
    return r;
}

// The exits of the panel's fields, run when a field is left with a text it
// was not yet checked with.
class DiscountFields : public QObject {
public:
    DiscountFields(TBalcao& counter, const ItemEditFields& fields) : QObject(&counter), counter_(counter), f_(fields) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Only these concern the fields; the rest (a panel or field closing
        // among them) pass untouched.
        const QEvent::Type type = event->type();
        if (type != QEvent::Show && type != QEvent::FocusIn && type != QEvent::FocusOut && type != QEvent::KeyPress)
            return false;
        if (watched == f_.panel) {
            if (event->type() == QEvent::Show)
                ui::runGuarded([this] { panelShown(); });
            return false;
        }
        auto* field = qobject_cast<QLineEdit*>(watched);
        if (!field)
            return false;
        // A field the cashier comes to shows its amount selected: what is
        // typed replaces the "0,00".
        if (event->type() == QEvent::FocusIn) {
            field->selectAll();
            return false;
        }
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Period)
                return typeDecimalComma(field);
            if (key != Qt::Key_Return && key != Qt::Key_Enter)
                return false;
            if (field == f_.AcrescimoTotal) {
                ui::runGuarded([this] { AcrescimoTotalEnter(counter_, f_); });
                return true;
            }
            // Taken, the focus moves on; refused, the field keeps it.
            if (leave(field))
                moveOn(field);
            return true;
        }
        if (event->type() == QEvent::FocusOut && f_.panel->isVisible() && checked_.value(field) != field->text())
            leave(field);
        return false;
    }

private:
    // Where Enter goes from an amount: a percent given skips its value, which
    // follows from it; the row surcharge comes last and confirms.
    QLineEdit* next(const QLineEdit* field) const
    {
        const double typed = shell::ParseTypedAmount(field->text());
        if (field == f_.DescontoP)
            return typed > 0 ? f_.AcrescimoP : f_.DescontoR;
        if (field == f_.DescontoR)
            return f_.AcrescimoP;
        if (field == f_.AcrescimoP)
            return typed != 0 ? f_.AcrescimoTotal : f_.AcrescimoR;
        return f_.AcrescimoTotal;
    }
    // The focus goes to the next field the cashier can change: the
    // surcharges a fiscal printer keeps read-only are passed over, and with
    // none left the panel is confirmed as from the row surcharge.
    void moveOn(const QLineEdit* field)
    {
        QLineEdit* to = next(field);
        while (to != f_.AcrescimoTotal && to->isReadOnly())
            to = next(to);
        if (to->isReadOnly())
            ui::runGuarded([this] { AcrescimoTotalEnter(counter_, f_); });
        else
            to->setFocus();
    }
    bool leave(QLineEdit* field)
    {
        if (busy_)
            return true;
        busy_ = true;
        const LineDiscountFields fields{f_.DescontoP, f_.DescontoR, f_.AcrescimoP, f_.AcrescimoR};
        const LineDiscountLine line{LineDiscountFaces(counter_)};
        bool taken = true;
        const bool ok = ui::runGuarded([&] { taken = takeLineDiscountField(field, line, fields, shopRules(counter_)); }) && taken;
        busy_ = false;
        for (QLineEdit* f : {f_.DescontoP, f_.DescontoR, f_.AcrescimoP, f_.AcrescimoR})
            checked_[f] = f->text();
        if (!ok)
            checked_[field] = QString();  // checked again when left again
        return ok;
    }
    void panelShown()
    {
        if (!lineOpen(LineDiscountFaces(counter_)))
            return;
        for (QLineEdit* f : {f_.DescontoP, f_.DescontoR, f_.AcrescimoP, f_.AcrescimoR})
            checked_[f] = f->text();
    }

    TBalcao& counter_;
    const ItemEditFields f_;
    QHash<QLineEdit*, QString> checked_;
    bool busy_ = false;
};

} // namespace

void installDiscountRules(TBalcao& counter, const ItemEditFields& fields)
{
    auto* rules = new DiscountFields(counter, fields);
    for (QWidget* w : std::initializer_list<QWidget*>{fields.DescontoP, fields.DescontoR, fields.AcrescimoP,
                                                      fields.AcrescimoR, fields.AcrescimoTotal, fields.panel})
        w->installEventFilter(rules);
}

void AcrescimoTotalEnter(TBalcao& counter, const ItemEditFields& fields)
{
    if (!lineOpen(LineDiscountFaces(counter)))
        return;
    const double surcharge = shell::ParseTypedAmount(fields.AcrescimoTotal->text());
    const double quantity = column(counter.saleItems(), "QTDE");
    if (surcharge > 0 && quantity != 0) {
        // Spread over the unit price: the row's total is already net of the
        // discount and surcharge of each unit, which the posting takes from
        // the price again.
        db::Query& it = counter.saleItems();
        const double price = column(it, "PRECOVENDA");
        setColumn(it, "TOTAL", column(it, "TOTAL") + surcharge);
        setColumn(it, "PRECOVENDA", shell::RoundByPrecision(2, price + surcharge / quantity));
    }
    counter.DescontoSaidaClick(true);
}

} // namespace pos::internal
