// Kit entry at the counter.
#include "pos/items/kit.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "pos/api/itemfeatures.h"
#include "pos/api/batchentry.h"
#include "pos/api/salelines.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/menu/screens.h"
#include "shell/routines/conversions.h"
#include "shell/routines/text.h"
#include <QAbstractButton>
#include <QWidget>
#include "shell/cfg.h"

using namespace Qt::StringLiterals;

namespace pos {

namespace {

// While the components go in, their posting neither checks nor prints them;
// the events come back however the entry ends.
class ComponentEntry {
public:
    // Keeps a reference to the events of the sale's own items query, so that query must outlive
    // this object.
    ComponentEntry(CounterSale& sale, BatchEntryHost& entry) : entry_(entry), events_(sale.saleItems().events)
    {
        entry_.setInternalEntry(true);
        // std::exchange saves each hook and leaves null in its place, so posts made meanwhile call
        // neither. Nesting two of these objects on one query would still work, as the inner one
        // saves and restores nulls.
        beforePost_ = std::exchange(events_.beforePost, nullptr);
        afterPost_ = std::exchange(events_.afterPost, nullptr);
    }
    ~ComponentEntry()
    {
        // The hooks return before the internal-entry flag drops, undoing the constructor's steps
        // in reverse.
        events_.beforePost = beforePost_;
        events_.afterPost = afterPost_;
        entry_.setInternalEntry(false);
    }

private:
    BatchEntryHost& entry_;
    db::QueryEvents& events_;
    std::function<void(db::Query&)> beforePost_, afterPost_;
};

// The price of a component whose kit row names none: the product's price
// column chosen by the row's price type; nothing for an unknown type.
bool registerPrice(shell::HubContext& hub, const QString& code, const QString& priceType, double& price)
{
    static const char* const columns[] = {"PRECOVENDA", "PRECOPROMOCAO", "PRECOREVENDA", "PRECOPROMOCAOREVENDA"};
    // Only the first character counts: "3 x" gives 3 and so PRECOREVENDA, while an empty text or a
    // letter gives 0 and is refused below. The order of the columns above is therefore part of the
    // rule.
    const int n = priceType.left(1).toInt();
    if (n < 1 || n > 4)
        return false;
    db::Query q;
    if (!hub.sql().OpenQueryRetrying(q, hub.ZivaraRede,
                                     u"select "_s + QLatin1String(columns[n - 1]) + u" from estoque where codigo="_s
                                         + db::quote(code) + u" and empresa="_s + db::quote(shell::cfg::text(hub.settings, shell::cfg::EmpresaPadrao))
                                         + u" limit 1"_s,
                                     false)
        || q.isEmpty())
        return false;
    // Written only on success; on a false return the caller's price keeps its value. A product
    // registered at 0 still returns true.
    price = q.field(0).asFloat();
    return true;
}

} // namespace

void enterKit(BatchEntryHost& host, CounterSale& sale, CounterLines& lines)
{
    shell::HubContext& hub = host.hub();
    if (!sale.hasSaleData())
        return;
    db::Query& items = sale.saleItems();
    const bool fiscalPrinter = !shell::cfg::text(hub.settings, shell::cfg::ImpressoraFiscal).trimmed().isEmpty();
    // Quantity and kit code are read once, before the loop sends other codes through the same
    // entry line.
    const double multiplier = shell::ParseFloatText(host.quantityText());
    const QString kitCode = host.entryText().trimmed();
    db::Query kit;
    // A failed query returns with the entry line and quantity untouched. A code without kit rows
    // is different: the loop does nothing and the closing steps below still run.
    if (!hub.sql().OpenQueryRetrying(kit, hub.ZivaraRede,
                                     u"select CODIGOPRODUTO,KITQTDE,VALOR,tipopreco from kit where KitCodigo="_s
                                         + db::quote(kitCode) + u" order by recno"_s,
                                     false))
        return;
    {
        ComponentEntry entry(sale, host);
        for (kit.first(); !kit.eof(); kit.next()) {
            // Cleared for every component, so that none starts with the value left by the one
            // before.
            shell::cfg::setText(hub.settings, shell::cfg::PrecoEscolhido, QString());
            const QString code = kit.field(0).asString().trimmed();
            const double kitQuantity = kit.field(1).asFloat();
            const double value = kit.field(2).asFloat();
            // Compared after the entry: a code that raises no error but adds no row is treated as
            // refused too.
            const int before = items.recordCount();
            // A component refused by the entry line ends the kit; what is
            // in stays in the sale.
            const double takes = multiplier * kitQuantity;
            // With a quantity of 2 and a kit quantity of 3, takes is 6, so "*6" goes in before the
            // code. A zero or negative amount sends no quantity. The break skips only the
            // remaining components; the steps after the loop still run.
            if ((takes > 0 && !ui::runGuarded([&] { host.enterCode(u"*"_s + shell::FormatGeneral(takes)); }))
                || !ui::runGuarded([&] { host.enterCode(code); }) || items.recordCount() <= before)
                break;
            // The current row is taken to be the one just entered, so the entry must leave the
            // dataset on it. Its Recno ties the update below to that row.
            const QString recno = QString::number(items.fieldByName(u"Recno"_s).asInteger());
            const double commission = items.fieldByName(u"Comissao"_s).asFloat();
            double price = 0;
            bool priced = false;
            // The sign of the kit value picks the price. Above zero it is the price itself; at
            // zero the product's column for the row's price type is used. Below zero, a fiscal
            // printer calls for PRECOVENDA (type 1), and without one the price is 0. If the lookup
            // fails, priced stays false and the line keeps the values of its entry, without ending
            // the kit.
            if (value > 0) {
                price = value;
                priced = true;
            } else if (value == 0) {
                priced = registerPrice(hub, code, kit.field(3).asString(), price);
            } else if (fiscalPrinter) {
                priced = registerPrice(hub, code, u"1"_s, price);
            } else {
                // A free component: what the kit takes of it, at no price.
                priced = true;
            }
            // The component at its kit price, its total and commission as
            // its entry takes them.
            bool written = true;
            if (priced) {
                // The commission is a percentage of this total, rounded to two places: a total of
                // 15.00 with Comissao 5 gives 0.75.
                const double total = lines.lineTotal(takes, price, 0, 0);
                written = hub.sql().ExecLocalSql(
                    u"update itbalcao set precovenda="_s + db::quote(shell::FormatSqlFloat(price)) + u",total="_s
                    + db::quote(shell::FormatSqlFloat(total)) + u",qtde="_s + db::quote(shell::FormatSqlFloat(takes))
                    + u",vlcomissao="_s + db::quote(shell::FormatSqlFloat(shell::RoundByPrecision(2, commission * total / 100)))
                    + u" where recno="_s + db::quote(recno));
            }
            // The update went straight to the table, past the dataset, so the rows are read again
            // before the next component is counted against them.
            items.open();
            items.last();
            // A component left at its entry's price is no kit: the kit
            // stops there, the cashier told which.
            if (!written) {
                ui::ShowMessageBox(shell::withNickname(shell::TableUnwritten(u"itbalcao"_s, {}, false) + u": o kit "_s + kitCode
                                                       + u" parou no produto "_s + code
                                                       + u", que ficou com o preço do cadastro. Confira os itens da venda !!!"_s),
                                   u"Atenção"_s, u"ERRO"_s, 0, ui::clRed);
                break;
            }
        }
    }
    // Must stay outside the block above: leaving that block puts the post hooks back, and the
    // posts below depend on them.
    host.resetQuantity();
    // The components reach the coupon together, in their order.
    if (fiscalPrinter) {
        // The Recno values are gathered first and posted in a second pass, so the walk does not
        // depend on what the hooks do to the rows or the current position. Every line of the sale
        // still marked New is taken, not just those of this kit.
        QStringList waiting;
        for (items.first(); !items.eof(); items.next())
            if (isLine(items.fieldByName(u"IMPRIMIU"_s).asString(), LinePrint::New))
                waiting << items.fieldByName(u"Recno"_s).asString();
        for (const QString& recno : waiting) {
            if (!items.locate(u"Recno"_s, {recno}))
                continue;
            // No field changes here; the empty edit exists to make post run the restored hooks for
            // the line.
            items.edit();
            items.post();
        }
    }
    // Reached after a complete kit and after one cut short, so the grid and totals match whatever
    // went in.
    lines.refreshSaleGrid();
    host.recountTotals();
    host.setEntryText(QString());
}

} // namespace pos

namespace pos::internal {

namespace {

// Lets other code reach kit entry through the KitEntry interface; it holds no state beyond the
// counter, which must outlive it.
class Kit : public KitEntry {
public:
    explicit Kit(CounterContext& counter) : counter_(counter) {}
    void enterKit() override { LancarKit(counter_); }
    void chooseKit() override { KitClick(counter_); }

private:
    CounterContext& counter_;
};

} // namespace

std::unique_ptr<CounterFeature> installKit(CounterContext& counter)
{
    CounterContext* c = &counter;
    // A counter without the button still gets the feature, and the kit can then be entered through
    // KitEntry.
    if (QAbstractButton* button = counter.counterButton(u"Kit"_s))
        QObject::connect(button, &QAbstractButton::clicked, button, ui::guarded([c] { KitClick(*c); }));
    return std::make_unique<Kit>(counter);
}

void LancarKit(CounterContext& counter)
{
    CounterBatch host(counter);
    // The counter is passed twice because it serves as both the sale and its lines; the adapter is
    // needed only for the length of this call.
    enterKit(host, counter, counter);
}

void KitClick(CounterContext& counter)
{
    shell::HubContext& hub = counter.hub();
    QWidget& window = counter.counterWindow();
    // The chooser's answer comes back through this setting. Emptying it first means that a blank
    // value afterwards stands for no choice, instead of an earlier product being entered again.
    shell::cfg::setText(hub.settings, shell::cfg::Produto, QString());
    window.setCursor(Qt::WaitCursor);
    shell::ScreenRequest request{hub, u"TKitTmpForm.MontarKit"_s, {}, &window};
    shell::Screens::open(request);
    window.unsetCursor();
    // Read as soon as open returns, so the chooser has to be finished by then; the request is not
    // made modeless for that reason.
    const QString code = shell::cfg::text(hub.settings, shell::cfg::Produto).trimmed();
    if (code.isEmpty())
        return;
    counter.enterCode(code);
}

} // namespace pos::internal
