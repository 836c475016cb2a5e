// Item discounts and surcharges of the item edit panel.
#include "pos/counter/descontos.h"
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
#include "pos/common/counterhelpers.h"
#include "shell/cfg.h"

using namespace Qt::StringLiterals;

namespace pos::internal {

namespace {

constexpr ui::TColor kTeal = 8421376;

db::Query& items(TBalcao& counter) { return counter.CaixaDb()->ItBalcao; }

double itemValue(TBalcao& counter, const char* field)
{
    return items(counter).fieldByName(QString::fromLatin1(field)).asFloat();
}

void setValue(TBalcao& counter, const char* field, double v)
{
    db::Query& it = items(counter);
    if (it.state() == db::DatasetState::Browse)
        it.edit();
    it.fieldByName(QString::fromLatin1(field)).setAsFloat(v);
}

QString twoDecimals(double v) { return shell::FormatNumberText(v, 2); }

// The company's maximum discount in per cent; 0 or less: none.
double maximumDiscount(const TBalcao& counter) { return shell::ParseFloatText(shell::cfg::text(counter.hub().settings, shell::cfg::DescontoMaximo)); }

// The typed text of a field goes through the item's field rules first.
void takeTyped(TBalcao& counter, QLineEdit* field, const char* column)
{
    if (field->isReadOnly())
        return;
    const QString text = field->text().trimmed().isEmpty() ? u"0"_s : field->text();
    counter.ItBalcaoDescontoAcrescimoSetText(QString::fromLatin1(column), text);
}

// A discount above the maximum, released by a supervisor; `discount` is how
// the release's text names it.
bool released(TBalcao& counter, const QString& discount, double percent)
{
    const QString detail = u"Liberada Desconto superior ao Configurado o Cliente(a) "_s
                           + counter.customerName().trimmed() + u" Produto:"_s
                           + items(counter).fieldByName(u"CODIGO"_s).asString() + u" Desconto de "_s + discount
                           + u" sobre Preço Venda:"_s
                           + shell::FormatNumberText(itemValue(counter, "PRECOVENDA"), decimals(counter.hub()));
    return counter.hub().rights().AuthorizeBySupervisor(u"Liberação de Desconto"_s, u"CaixaDesconto"_s, detail, false, kTeal,
                                               percent);
}

void warnIncorrectData(TBalcao& counter, const QString& text)
{
    ui::ShowMessageBox(shell::cfg::text(counter.hub().settings, shell::cfg::ApelidoUsuario) + text, u"Dados Incorretos"_s, u"ERRO"_s, 0, ui::clRed);
}

bool itemOpen(TBalcao& counter)
{
    return counter.CaixaDb() && items(counter).isOpen()
           && (!items(counter).isEmpty() || items(counter).state() == db::DatasetState::Insert);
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
            if (key != Qt::Key_Return && key != Qt::Key_Enter)
                return false;
            if (field == f_.AcrescimoTotal) {
                ui::runGuarded([this] { AcrescimoTotalEnter(counter_, f_); });
                return true;
            }
            if (!leave(field))
                return true;  // refused: the field keeps the focus
            if (field == f_.AcrescimoP) {
                f_.AcrescimoTotal->setFocus();
                return true;
            }
            return false;
        }
        if (event->type() == QEvent::FocusOut && f_.panel->isVisible() && checked_.value(field) != field->text())
            leave(field);
        return false;
    }

private:
    bool leave(QLineEdit* field)
    {
        if (busy_)
            return true;
        busy_ = true;
        const bool ok = ui::runGuarded([&] {
            if (field == f_.DescontoP)
                DescontoPExit(counter_, f_);
            else if (field == f_.DescontoR)
                DescontoRExit(counter_, f_);
            else if (field == f_.AcrescimoP)
                AcrescimoPExit(counter_, f_);
        });
        busy_ = false;
        for (QLineEdit* f : {f_.DescontoP, f_.DescontoR, f_.AcrescimoP, f_.AcrescimoR})
            checked_[f] = f->text();
        if (!ok)
            checked_[field] = QString();  // checked again when left again
        return ok;
    }
    void panelShown()
    {
        if (!itemOpen(counter_))
            return;
        f_.AcrescimoP->setText(twoDecimals(itemValue(counter_, "ACRESCIMO")));
        f_.AcrescimoR->setText(twoDecimals(itemValue(counter_, "VLACRESCIMO")));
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
                                                      fields.AcrescimoTotal, fields.panel})
        w->installEventFilter(rules);
}

void DescontoPExit(TBalcao& counter, const ItemEditFields& fields)
{
    if (!itemOpen(counter))
        return;
    takeTyped(counter, fields.DescontoP, "DESCONTO");
    const double percent = itemValue(counter, "DESCONTO");
    const double maximum = maximumDiscount(counter);
    if (maximum > 0 && percent > maximum) {
        if (!released(counter, twoDecimals(percent) + u"%"_s, percent)) {
            setValue(counter, "DESCONTO", 0);
            fields.DescontoP->setText(twoDecimals(0));
            ui::quietAbort();
        }
    }
    // No product on the line yet: that is what is missing, not a smaller
    // discount.
    if (percent > 0 && items(counter).fieldByName(u"CODIGO"_s).asString().isEmpty()) {
        warnIncorrectData(counter, u", informe o código do produto !!!"_s);
        fields.DescontoP->setFocus();
        ui::quietAbort();
    }
    const double total = itemValue(counter, "TOTAL");
    if (percent > 0 && total <= shell::TruncateToDecimals(total * percent / 100)) {
        warnIncorrectData(counter, u", o valor do desconto tem que ser menor que o valor do produto."_s);
        fields.DescontoP->setFocus();
        ui::quietAbort();
    }
    // The value follows the percent (a field left as it was keeps its text).
    const double perUnit = shell::CutMoneyDecimals(2, itemValue(counter, "PRECOVENDA") * percent / 100);
    if (!items(counter).fieldByName(u"CODIGO"_s).asString().isEmpty() && perUnit != itemValue(counter, "VLDESCONTO")) {
        setValue(counter, "VLDESCONTO", perUnit);
        fields.DescontoR->setText(twoDecimals(perUnit));
    }
}

void DescontoRExit(TBalcao& counter, const ItemEditFields& fields)
{
    if (!itemOpen(counter))
        return;
    takeTyped(counter, fields.DescontoR, "VLDESCONTO");
    // The value is a discount on each unit: it is weighed against the unit
    // price, whatever the quantity.
    const double discount = itemValue(counter, "VLDESCONTO");
    const double price = itemValue(counter, "PRECOVENDA");
    const double percent = price > 0 ? discount * 100 / price : 0;
    const double maximum = maximumDiscount(counter);
    if (maximum > 0 && percent > maximum) {
        if (!released(counter, shell::cfg::text(counter.hub().settings, shell::cfg::GlobalMoeda) + u" "_s + twoDecimals(discount), percent)) {
            setValue(counter, "VLDESCONTO", 0);
            fields.DescontoR->setText(twoDecimals(0));
            ui::quietAbort();
        }
    }
    if (discount > 0 && items(counter).fieldByName(u"CODIGO"_s).asString().isEmpty()) {
        warnIncorrectData(counter, u", informe o código do produto !!!"_s);
        fields.DescontoR->setFocus();
        ui::quietAbort();
    }
    if (discount > 0 && price <= discount) {
        fields.DescontoR->setText(twoDecimals(0));
        setValue(counter, "VLDESCONTO", 0);
        setValue(counter, "DESCONTO", 0);
        fields.DescontoP->setText(twoDecimals(0));
        warnIncorrectData(counter, u", o valor do desconto tem que ser menor que o valor do produto !!!"_s);
        ui::quietAbort();
    }
    if (price > 0) {
        const double asPercent = shell::CutMoneyDecimals(2, discount / price) * 100;
        setValue(counter, "DESCONTO", asPercent);
        fields.DescontoP->setText(twoDecimals(asPercent));
    }
}

void AcrescimoPExit(TBalcao& counter, const ItemEditFields& fields)
{
    if (!itemOpen(counter))
        return;
    takeTyped(counter, fields.AcrescimoP, "ACRESCIMO");
    const double perUnit = shell::TruncateToDecimals(itemValue(counter, "PRECOVENDA") * itemValue(counter, "ACRESCIMO") / 100);
    setValue(counter, "VLACRESCIMO", perUnit);
    fields.AcrescimoR->setText(twoDecimals(perUnit));
}

void AcrescimoTotalEnter(TBalcao& counter, const ItemEditFields& fields)
{
    if (!itemOpen(counter))
        return;
    const double surcharge = shell::ParseFloatText(fields.AcrescimoTotal->text());
    const double quantity = itemValue(counter, "QTDE");
    if (surcharge > 0 && quantity != 0) {
        const double total = itemValue(counter, "TOTAL") + surcharge;
        setValue(counter, "TOTAL", total);
        setValue(counter, "PRECOVENDA", shell::RoundByPrecision(2, total / quantity));
    }
    counter.DescontoSaidaClick(true);
}

} // namespace pos::internal
