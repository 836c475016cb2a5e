// The exchange of goods: the routines every counter's exchange panel runs,
// and the cashier's panel ("&Troca"). The goods a customer brings back join
// the sale in progress as returned items (Tipo "D", never printed), whose
// value pays part of the new goods.
#include "data/posting.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "pos/api/salelines.h"
#include "pos/api/batchentry.h"
#include "pos/api/goodsexchange.h"
#include "pos/items/troca.h"
#include "pos/common/returnedserials.h"
#include "platform/ui/screen.h"
#include "shell/menu/screens.h"
#include "shell/hub/context.h"
#include "shell/hub/clock.h"
#include "shell/hub/prices.h"
#include "shell/hub/rights.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"
#include <QAbstractButton>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>
#include "pos/common/counterhelpers.h"
#include "pos/common/counterstate.h"
#include "shell/cfg.h"

using namespace Qt::StringLiterals;

namespace pos::internal {

namespace {

// The product of a returned item: its row (the line's columns, the price
// choice) and its prices.
struct Product {
    bool found = false;
    QString codigo;
    double preco = 0;             // the sale price
    double precoArredondado = 0;  // rounded to the configured decimals
    bool otherPrices = false;     // a promotion, resale or promotion-resale price above 0
    // Shared so that the opened query outlives findProduct and can be read later by codeAmounts
    // and appendReturned. It is null while found is false, so test found before using it.
    std::shared_ptr<db::Query> row;
};

// The column name goes into the SQL as it stands, so callers pass a literal such as Codigo; only
// the code and the company are quoted. A failed query and an empty result look the same to the
// caller: a default Product with found false.
Product findProduct(shell::HubContext& hub, const QString& column, const QString& code)
{
    auto q = std::make_shared<db::Query>(&hub.ZivaraRede);
    if (!hub.sql().OpenQueryRetrying(*q, hub.ZivaraRede,
                                     u"select * from estoque where "_s + column + u"="_s + db::quote(code) + u" and Empresa="_s
                                         + db::quote(shell::cfg::text(hub.settings, shell::cfg::EmpresaPadrao)) + u" limit 1"_s,
                                     false)
        || q->isEmpty())
        return {};
    const double preco = q->numberOf(u"PrecoVenda"_s);
    // Filled by position, so the values must stay in the order of the fields in Product. preco
    // keeps the stored price, while precoArredondado is what codeAmounts and returnSerial start
    // from.
    return {true, q->textOf(u"Codigo"_s), preco, shell::RoundToDecimals(preco),
            q->numberOf(u"PrecoPromocao"_s) > 0 || q->numberOf(u"PrecoRevenda"_s) > 0
                || q->numberOf(u"PrecoPromocaoRevenda"_s) > 0,
            q};
}

// By product code, else manufacturer code, else (typed codes) the code with
// one to four zeros in front.
Product lookUp(shell::HubContext& hub, const QString& code, bool zeroTries)
{
    // The first match wins, so a code that is both one product's Codigo and another's
    // CodigoFornecedor gives the former.
    Product p = findProduct(hub, u"Codigo"_s, code);
    if (!p.found)
        p = findProduct(hub, u"CodigoFornecedor"_s, code);
    // For a typed "123" that matched nothing, this tries "0123", "00123", "000123" and "0000123"
    // in turn. The padded forms are compared with Codigo only, not with CodigoFornecedor.
    if (zeroTries)
        for (const char* zeros : {"0", "00", "000", "0000"}) {
            // Tested before each try, so a product found above or by a shorter padding is not
            // overwritten by a later, empty result.
            if (p.found)
                break;
            p = findProduct(hub, u"Codigo"_s, QString::fromLatin1(zeros) + code);
        }
    return p;
}

// Serial control counts as in use as soon as the serie table holds something; no separate option
// is read here.
bool serialControl(shell::HubContext& hub)
{
    return !hub.sql().IsNetworkTableEmpty(u"serie"_s, u"recno"_s, QString());
}

// Whether a code is a scale label by the configured prefixes.
bool scaleLabel(const CounterSettings& c, const QString& code)
{
    // The isEmpty tests matter because startsWith with an empty prefix is true for any text, which
    // would turn ordinary codes into labels. The CodigoFilizola prefix counts only while
    // codigopesagemautomatico is empty; the CodigoToledo prefix does not depend on it.
    return (c.codigopesagemautomatico.isEmpty() && !c.CodigoFilizola.isEmpty() && code.startsWith(c.CodigoFilizola))
           || (!c.CodigoToledo.isEmpty() && code.startsWith(c.CodigoToledo));
}

// The product of a scale label; nothing (message shown) when there is none.
Product labelProduct(const ExchangeFaces& b, const ExchangePanel& panel, const QString& code)
{
    shell::HubContext& hub = b.setup.hub();
    const bool filizola = !b.setup.settings().CodigoFilizola.isEmpty();
    // The prefix is part of the product code looked up: for a label "2001230012345" the code is
    // "20012" when CodigoFilizola is set and "2001230" otherwise.
    const QString product = code.left(filizola ? 5 : 7);
    Product p = findProduct(hub, u"Codigo"_s, product);
    if (!p.found)
        p = findProduct(hub, u"CodigoFornecedor"_s, product);
    // The label stays in the field and the focus returns to it. The caller sees found false and
    // leaves without a second message.
    if (!p.found) {
        ui::ShowMessageBox(nick(hub, filizola ? u", Código do produto Filizola não Existe."_s
                                              : u", Código do produto Toledo não Existe."_s),
                           u"Atenção"_s, filizola ? u"OK"_s : u"ERRO"_s, 0, filizola ? ui::clYellow : ui::clRed);
        panel.code->setFocus();
    }
    return p;
}

// The row of a returned item: price, quantity and total.
struct Amounts {
    // returnSerial fills this by position with price, quantity and total, so a new or moved field
    // must not disturb that order. desconto is an amount per unit, not for the whole line.
    double preco = 0, qtde = 1, total = 0, desconto = 0;
};

// Calls the callback the counter placed in the panel, so quantity must be set before any entry is
// made. The result may be zero or negative; callers here turn that into 1 themselves.
double nextQuantity(const ExchangePanel& panel) { return shell::ParseFloatText(panel.quantity()); }

// A scale label's amounts: the total the label carries, the quantity it
// stands for at the product's price.
Amounts labelAmounts(const CounterSettings& c, const ExchangePanel& panel, const Product& p, const QString& code)
{
    // The label's total only serves to work out a quantity. The line's total is then computed
    // again from the price, so price, quantity and total agree on the returned row.
    const QString display = panel.quantity();
    Amounts a;
    a.preco = p.preco;
    if (!c.CodigoFilizola.isEmpty()) {
        // Joins three digits and two decimals with a comma: "2001230012345" has "012" at position
        // 7 and "34" at position 10, giving "012,34", that is 12.34.
        a.total = shell::ParseFloatText(code.mid(7, 3) + u","_s + code.mid(10, 2));
    } else if (c.codigopesagemautomatico.isEmpty() && !c.CodigoToledo.isEmpty()) {
        bool ok = false;
        // The same five positions read as cents: "01234" gives 1234 / 100 = 12.34. Text that is
        // not a number leaves the total at 0, which the fallback at the end handles.
        const double cents = code.mid(7, 5).toDouble(&ok);
        if (ok)
            a.total = cents / 100;
    }
    // A displayed quantity other than "1" takes precedence over the label. With "1", a label of
    // 12.34 at a price of 7.00 gives 1.762857, rounded to 1.763. The test for a zero price also
    // keeps the division from running on 0.
    a.qtde = display != u"1"_s || p.precoArredondado == 0 ? shell::ParseFloatText(display)
                                                           : shell::RoundByPrecision(3, a.total / p.precoArredondado);
    // Uses the unrounded sale price and truncates: 7.00 * 1.763 = 12.341 becomes 12.34 with two
    // decimals.
    a.total = shell::TruncateToDecimals(p.preco * a.qtde);
    // Reached, for example, when the label carries no value: the derived quantity is 0 and so is
    // the total. The displayed quantity "1" is then restored and the line is worth one product
    // price.
    if (a.total == 0) {
        a.qtde = shell::ParseFloatText(display);
        a.preco = p.preco;
        a.total = p.preco;
    }
    return a;
}

// The working date's dollar rate; 1 (said) when none is stored.
double dollarRate(const CounterSetup& counter, bool asButton)
{
    // A failed query, a date without a row and a stored rate of 0 all count as no rate. Returning
    // 1 leaves the price unchanged, so the entry goes on after the message. asButton affects only
    // the wording.
    shell::HubContext& hub = counter.hub();
    db::Query q(&hub.ZivaraRede);
    if (q.open(u"select VALOR from dolar where Data="_s + db::quote(counter.workingDate().toString(u"yyyy-MM-dd"_s))
               + u" limit 1"_s)
        && !q.isEmpty() && q.field(0).asFloat() != 0)
        return q.field(0).asFloat();
    ui::ShowMessageBox(asButton ? u"Data sem Valor do Dolar cadastrada !!!"_s : u"Data sem Valor do Dolar não Cadastrada !!!"_s,
                       u"Atenção"_s, u"ERRO"_s, 0, ui::clRed);
    return 1;
}

// Any other code: the price (by payment form, or the price list chosen by
// the counter, at the dollar rate), the next quantity and the discount.
Amounts codeAmounts(const ExchangeFaces& b, const ExchangePanel& panel, const ExchangeRules& rules, const Product& p,
                    double discount, bool asButton)
{
    shell::HubContext& hub = b.setup.hub();
    Amounts a;
    // The rounded sale price stands unless one of the two cases below replaces it. They exclude
    // each other, and pricing by payment form comes first, so such a counter does not reach the
    // price list or the dollar rate.
    a.preco = p.precoArredondado;
    if (rules.pricesByPaymentForm && shell::cfg::isOn(hub, shell::cfg::localOption::PagamentoPrecoPercentual)) {
        const QString byForm = shell::cfg::text(hub.settings, shell::cfg::PrecoVenda).trimmed();
        // The PrecoVenda setting wins when filled; otherwise the panel's itemPrice callback is
        // asked, so a counter using this rule must supply it.
        a.preco = byForm.isEmpty() ? panel.itemPrice() : shell::ParseFloatText(byForm);
    } else if (p.otherPrices) {
        // The rate applies only when the counter's rules convert and the network option
        // ConverterDolar is off. Otherwise the factor is 1 and neither the query nor its message
        // occurs.
        const double rate = rules.convertsDollar && !shell::cfg::isOn(hub, shell::cfg::networkOption::ConverterDolar)
                                ? dollarRate(b.setup, asButton)
                                : 1;
        // The chosen price is read back from the PrecoEscolhido setting on the next line, so this
        // call has to come before it.
        hub.prices().ChoosePrice(*p.row, b.setup.priceChoice());
        a.preco = shell::ParseFloatText(shell::cfg::text(hub.settings, shell::cfg::PrecoEscolhido)) * rate;
    }
    // Zero or a negative quantity counts as one unit, so a return cannot enter the sale with a
    // reversed sign.
    const double quantity = nextQuantity(panel);
    a.qtde = quantity > 0 ? quantity : 1;
    a.desconto = discount;
    // The discount is taken off each unit: a price of 10.00 with 1.50 off and quantity 3 gives
    // 25.50. Its limits are not tested here; enterReturnedItem does that before anything is
    // appended.
    a.total = (a.preco - discount) * a.qtde;
    return a;
}

// Appends a returned item to the sale through the counter's posting.
void appendReturned(const ExchangeFaces& b, const Product& p, const QString& serial, const Amounts& a)
{
    // Writes one row between append and post, taking the product's details from its query and the
    // money from Amounts. For a serial item, CodigoFornecedor holds the serial instead of the
    // manufacturer code; saleCleared and the delete hook in installExchange read it from there.
    db::Query& it = b.sale.saleItems();
    try {
        it.append();
        // Columns the sale's table lacks are skipped without an error, so the same list can serve
        // tables with different columns. A misspelt name would therefore go unnoticed.
        auto set = [&it](const char* n, const QString& v) {
            const QString name = QString::fromLatin1(n);
            if (it.hasField(name))
                it.fieldByName(name).setAsString(v);
        };
        auto setF = [&it](const char* n, double v) {
            const QString name = QString::fromLatin1(n);
            if (it.hasField(name))
                it.fieldByName(name).setAsFloat(v);
        };
        const db::Query& row = *p.row;
        // The line's columns from the product's.
        for (auto [line, product] : {std::pair{"Codigo", "Codigo"}, {"ClassificacaoFiscal", "ClassificacaoFiscal"},
                                     {"indic_arrend_truc", "indic_arredondamento"}, {"indic_producao", "indic_producao"},
                                     {"SitTrib", "Tributaria"}, {"Unidade", "Unidade"}})
            set(line, row.textOf(QString::fromLatin1(product)));
        set("CodigoFornecedor", serial.isEmpty() ? row.textOf(u"CodigoFornecedor"_s) : serial);
        set("Descricao", row.textOf(u"Descricao"_s).left(70));
        set("TipoProduto", row.textOf(u"TipoProduto"_s).left(1));
        // Copied as bytes rather than text so that the content passes through without a text
        // conversion; both tables must have the column.
        if (it.hasField(u"Detalhada"_s) && row.hasField(u"Detalhada"_s))
            it.fieldByName(u"Detalhada"_s).setAsBytes(row.fieldByName(u"Detalhada"_s).asBytes());
        setF("ICMS", row.numberOf(u"ICMS"_s));
        set("Tipo", lineCode(LineKind::Returned));
        // A returned line carries no commission, whatever the product's own settings are.
        setF("Comissao", 0);
        setF("VlComissao", 0);
        set("Imprimiu", lineCode(LinePrint::Returned));
        set("Vendedor", b.sale.sellerName().trimmed());
        setF("PrecoVenda", a.preco);
        setF("Qtde", a.qtde);
        setF("VlDesconto", a.desconto);
        setF("Total", a.total);
        it.post();
    } catch (const ui::QuietAbort&) {
        // An abort during append or post can leave the row half entered; cancelling brings the
        // dataset back to browsing. The abort is passed on so that enterReturnedItem does not go
        // on to clear the typed code as if the item had been recorded.
        if (it.state() != db::DatasetState::Browse)
            it.cancel();
        throw;
    }
}

// A returned serial: refused while it is in stock or unknown; otherwise its
// product is returned and the serial goes back to stock under this till.
void returnSerial(const ExchangeFaces& b, const ExchangePanel& panel, const QString& serial)
{
    shell::HubContext& hub = b.setup.hub();
    const QString company = shell::cfg::text(hub.settings, shell::cfg::EmpresaPadrao);
    db::Query q(&hub.ZivaraRede);
    // A row in serie means the serial is in stock, so there is nothing to bring back and the entry
    // is refused.
    if (q.open(u"select recno from serie where CodigoBarra="_s + db::quote(serial) + u" and Empresa="_s
               + db::quote(company) + u" limit 1"_s)
        && !q.isEmpty()) {
        ui::ShowMessageBox(nick(hub, u", Serial Está disponivel para Venda não é possível fazer Devolução, Verifique !!!"_s),
                           u"Atenção"_s, u"ERRO"_s, 0, ui::clRed);
        return;
    }
    // seriecp links the serial to its product code. Without that row the product, and so the value
    // of the return, cannot be known.
    if (!q.open(u"select Codigo from seriecp where CodigoBarra="_s + db::quote(serial) + u" and Empresa="_s
                + db::quote(company) + u" limit 1"_s)
        || q.isEmpty()) {
        ui::ShowMessageBox(nick(hub, u", Serial / Código do produto não Encontrado."_s), u"Atenção"_s, u"OK"_s, 0,
                           ui::clYellow);
        return;
    }
    const QString code = q.field(0).asString();
    const Product p = findProduct(hub, u"Codigo"_s, code);
    if (!p.found) {
        ui::ShowMessageBox(nick(hub, u", Código do produto não Existe."_s), u"Atenção"_s, u"ERRO"_s, 0, ui::clRed);
        return;
    }
    // Written only once its product is found.
    holdReturnedSerial(hub, serial, code, b.setup.tillNumber());
    const double typed = nextQuantity(panel);
    const double quantity = typed > 0 ? typed : 1;
    // A serial is credited at the rounded sale price, without discount, price list or dollar rate:
    // 25.00 with quantity 1 gives a total of 25.00.
    appendReturned(b, p, serial, {p.precoArredondado, quantity, p.precoArredondado * quantity});
}

// A range of returned serials, one returned item each.
class ReturnedSerials : public BatchEntryHost {
public:
    // Keeps references to both arguments, so the object must not outlive the call that made it;
    // enterReturnedItem uses it as a local.
    ReturnedSerials(const ExchangeFaces& b, const ExchangePanel& panel) : b_(b), panel_(panel) {}
    shell::HubContext& hub() const override { return b_.setup.hub(); }
    // Required by the interface; returned serials go straight to returnSerial and have no entry
    // mode to switch.
    void setInternalEntry(bool) override {}
    // Each serial is checked on its own, so one that is refused shows its message and leaves the
    // rows already appended in place.
    void enterCode(const QString& serial) override { returnSerial(b_, panel_, serial); }
    void recountTotals() override { b_.totals.recountTotals(); }

private:
    const ExchangeFaces& b_;
    const ExchangePanel& panel_;
};

} // namespace

} // namespace pos::internal

namespace pos {

using namespace internal;

// Tells whether the panel may be shown, in two steps: the state of the sale, then the user's
// right. The totals are recounted in either case, even when the answer is no.
bool exchangeMayOpen(const ExchangeFaces& b, const ExchangeRules& rules)
{
    shell::HubContext& hub = b.setup.hub();
    b.totals.recountTotals();
    db::Query q(&hub.ZivaraLocal);
    const bool hasItems = q.open(u"select recno from itbalcao limit 1"_s) && !q.isEmpty();
    // An empty sale is refused unless serials are in use. A counter can settle that through
    // serialsInUse; when it leaves it unset, the serie table decides.
    if (!hasItems && !rules.serialsInUse.value_or(serialControl(hub))) {
        ui::ShowMessageBox(nick(hub, u", faça a Saída do Produto Primeiro, depois lançe o Produto devolvido !!!"_s),
                           u"Operação Incorreta"_s, u"OK"_s);
        return false;
    }
    // The supervisor is asked only if the rules need the right and the user lacks
    // CaixaTrocaProduto, because the conditions stop at the first true one.
    return !rules.needsRight || b.setup.rights().CaixaTrocaProduto
           || hub.rights().AuthorizeBySupervisor(u"Troca de Produtos"_s, u"CaixaTrocaProduto"_s,
                                                 u"Troca de Produtos para Cliente:"_s + b.sale.customerName(), false,
                                                 ui::clBlack, 0);
}

// Resolves the code as a scale label or a product, then as a serial if the rules allow, works out
// the amounts, checks the discount and appends the row. asButton marks the button instead of the
// Enter key: it skips the tries with zeros, applies the discount to labels, clears TipoVenda and
// resets the quantity.
void enterReturnedItem(const ExchangeFaces& b, const ExchangePanel& panel, const ExchangeRules& rules, bool asButton)
{
    shell::HubContext& hub = b.setup.hub();
    hub.clock().restartIdleTimer();
    QLineEdit* codeEdit = panel.code;
    const QString code = codeEdit->text().trimmed();
    // Run for an empty code and after a product is recorded, not on the refusals, so the quantity
    // is still there when the user corrects the entry.
    const auto done = [&] {
        if (asButton)
            panel.resetQuantity();
    };
    if (code.isEmpty())
        return done();
    // The discount field exists only in panels built with it; without it the discount is 0.
    const double discount = panel.discount ? shell::ParseFloatText(panel.discount->text()) : 0;
    const CounterSettings& settings = b.setup.settings();
    Product p;
    const bool label = scaleLabel(settings, code);
    if (label) {
        p = labelProduct(b, panel, code);
        if (!p.found)
            return;
    } else {
        p = lookUp(hub, code, !asButton);
    }
    // Serials come last, so a code that matches a product is taken as that product even if a
    // serial has the same text.
    if (!p.found && rules.codesMayBeSerials && serialControl(hub)) {
        // The first dash splits the range: "00120-00123" gives "00120" and "00123". Without a
        // dash, indexOf returns -1 and the whole code is one serial.
        const int dash = int(code.indexOf(u'-'));
        if (dash >= 0) {
            ReturnedSerials serials(b, panel);
            enterSerialRange(serials, code.left(dash), code.mid(dash + 1));
        } else {
            returnSerial(b, panel, code);
        }
        codeEdit->clear();
        codeEdit->setFocus();
        return;
    }
    if (!p.found) {
        ui::ShowMessageBox(nick(hub, u", Código do produto não Existe."_s), u"Atenção"_s, u"ERRO"_s, 0, ui::clRed);
        codeEdit->setFocus();
        return;
    }
    // A product found by manufacturer code or with added zeros is shown under its own Codigo. A
    // label's text is kept because its digits carry the amount and would be needed again if the
    // discount is refused.
    if (!label)
        codeEdit->setText(p.codigo);
    Amounts a;
    if (label) {
        a = labelAmounts(settings, panel, p, code);
        // labelAmounts knows nothing of the discount, so the total is computed again here. With
        // the Enter key a label keeps a discount of 0, whatever the field holds.
        if (asButton) {
            a.desconto = discount;
            a.total = (a.preco - discount) * a.qtde;
        }
    } else {
        a = codeAmounts(b, panel, rules, p, discount, asButton);
    }
    // The discount lowers the credit of each unit returned: never below
    // nothing, never the whole price.
    if (a.desconto < 0 || (a.desconto > 0 && a.desconto >= a.preco)) {
        ui::ShowMessageBox(nick(hub, a.desconto < 0 ? u", não são permitidos valores negativos !!!"_s
                                                    : u", o valor do desconto tem que ser menor que o valor do produto !!!"_s),
                           u"Alerta"_s, u"ERRO"_s, 0, ui::clRed);
        if (panel.discount) {
            panel.discount->setFocus();
            panel.discount->selectAll();
        }
        return;
    }
    if (!label) {
        db::Query& cf = b.sale.saleHeader();
        // The header is edited only when it has a row and TipoVenda is filled, which avoids a
        // write that would change nothing.
        if (asButton && cf.isOpen() && !cf.isEmpty() && !cf.textOf(u"TipoVenda"_s).isEmpty()) {
            cf.edit();
            cf.fieldByName(u"TipoVenda"_s).setAsString(QString());
            cf.post();
        }
    }
    // The empty serial makes appendReturned keep the product's manufacturer code. The fields are
    // cleared only afterwards, so an abort leaves the typed code in place.
    appendReturned(b, p, QString(), a);
    codeEdit->clear();
    if (panel.discount)
        panel.discount->clear();
    codeEdit->setFocus();
    done();
}

namespace {

// Enter, Esc and F2 in the panel's fields run what the counter gave them.
class PanelKeys : public QObject {
public:
    PanelKeys(ExchangeKeys keys, QObject* parent) : QObject(parent), keys_(std::move(keys)) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Events other than a key press give 0, which matches none of the keys below. The cast to
        // QKeyEvent is valid only after this test of the type.
        const int key = event->type() == QEvent::KeyPress ? static_cast<QKeyEvent*>(event)->key() : 0;
        const std::function<void()>* run = key == Qt::Key_Return || key == Qt::Key_Enter ? &keys_.enter
                                           : key == Qt::Key_Escape                       ? &keys_.leave
                                           : key == Qt::Key_F2                           ? &keys_.list
                                                                                         : nullptr;
        // A counter may leave a callback empty; the key then goes on to the field as usual.
        if (!run || !*run)
            return QObject::eventFilter(watched, event);
        // Guarded because Qt does not support exceptions leaving an event filter. Returning true
        // consumes the key, so the field does not handle it as well.
        ui::runGuarded(*run);
        return true;
    }

private:
    ExchangeKeys keys_;
};

} // namespace

// Builds the controls and connects the buttons and keys to the counter's callbacks. The panel must
// already have a layout. The caller still has to set quantity, resetQuantity and itemPrice in the
// result, which are not filled here.
ExchangePanel makeExchangeFields(QFrame& panel, bool withDiscount, ExchangeKeys keys)
{
    auto* fields = new QWidget(&panel);
    auto* layout = new QVBoxLayout(fields);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* row = new QHBoxLayout;
    ExchangePanel made;
    made.code = ui::addCaptionedField(row, u"CodigoTroca"_s, u"Código do Produto"_s, 180);
    if (withDiscount)
        made.discount = ui::addCaptionedField(row, u"TrocaDesconto"_s, u"Desconto R$"_s, 90);
    // The callbacks are copied into this list, which must happen before keys is moved into the
    // filter below. The "Enter" button runs keys.button, not keys.enter, so the two can behave
    // differently.
    for (auto [name, caption, tip, run] : {std::tuple{u"DevolucaoSiga"_s, u"Enter"_s, u"Executar"_s, keys.button},
                                           {u"DevolucaoSaida"_s, u"Esc"_s, u"Saída "_s, keys.leave}}) {
        auto* button = new QPushButton(caption);
        button->setObjectName(name);
        button->setToolTip(tip);
        // A click leaves the focus in the field, so typing and the keys watched by the filter go
        // on working.
        button->setFocusPolicy(Qt::NoFocus);
        QObject::connect(button, &QPushButton::clicked, fields, ui::guarded(run));
        row->addWidget(button);
    }
    layout->addLayout(row);
    layout->addWidget(new QLabel(u"F2 - Ver Lista de Produtos"_s));
    panel.layout()->addWidget(fields);
    // The filter is a child of fields and is destroyed with it, so it needs no other owner.
    auto* filter = new PanelKeys(std::move(keys), fields);
    for (QLineEdit* field : {made.code, made.discount})
        if (field)
            field->installEventFilter(filter);
    return made;
}

} // namespace pos

namespace pos::internal {

namespace {

// The exchange panel and its fields, kept by the feature.
class Exchange : public CounterFeature {
public:
    explicit Exchange(CounterContext& counter) : counter_(counter) {}
    QFrame* panel = nullptr;
    ExchangePanel fields;

    // A sale cleared without being posted (dropped, its coupon cancelled)
    // returned nothing: the serials its returned lines held leave stock
    // again. A posting still pending keeps them for the return it posts; a
    // return posted names its serials with its document, so they stay.
    void saleCleared() override
    {
        shell::HubContext& hub = counter_.hub();
        // Tested before the lines are read: while a posting is pending, releasing would take out
        // of stock serials that the posting still has to return.
        if (data::PendingMark(postingPendingMarkPath(hub)).held())
            return;
        db::Query q(&hub.ZivaraLocal);
        // Reads the returned lines from itbalcao, so the rows must still be there when this runs.
        // A failed query releases nothing.
        if (!q.open(u"select CodigoFornecedor from itbalcao where "_s + lineKindIs(LineKind::Returned)
                    + u" and CodigoFornecedor<>''"_s))
            return;
        QStringList serials;
        for (q.first(); !q.eof(); q.next())
            serials << q.field(0).asString().trimmed();
        releaseReturnedSerials(hub, serials, counter_.tillNumber());
    }

private:
    CounterContext& counter_;
};

// The cast is unchecked: the feature must be installed under kExchangeFeature and be an Exchange.
// The reference points into that feature and lasts only as long as it does.
ExchangePanel& exchangeOf(CounterContext& b)
{
    return static_cast<Exchange*>(b.feature(QString::fromLatin1(kExchangeFeature)))->fields;
}

// F2 in the panel: the counter's product list; the product chosen there is
// the returned one.
void exchangeProductList(CounterContext& b)
{
    shell::HubContext& hub = b.hub();
    // Emptied first so that a code left by an earlier choice is not entered as the returned
    // product when nothing is chosen.
    shell::cfg::setText(hub.settings, shell::cfg::Produto, QString());
    shell::ScreenRequest request{hub, u"TListaProdutosCaixa"_s, {}, &b.counterWindow()};
    request.modeless = true;
    shell::Screens::open(request);
    const QString code = shell::cfg::text(hub.settings, shell::cfg::Produto);
    if (!code.isEmpty()) {
        // The chosen code takes the same path as one typed and confirmed with Enter, including the
        // checks and messages.
        exchangeOf(b).code->setText(code);
        CodigoTrocaEnter(b);
    }
    exchangeOf(b).code->setFocus();
}

} // namespace

void CodigoTrocaEnter(CounterContext& b) { enterReturnedItem(b, exchangeOf(b), {}, false); }

void DevolucaoSigaClick(CounterContext& b) { enterReturnedItem(b, exchangeOf(b), {}, true); }

void BtCaixaTrocaClick(CounterContext& b)
{
    // Done before the check, so PnUtil stays hidden and the code field is empty even when the
    // exchange is refused.
    b.hidePanel(u"PnUtil"_s);
    exchangeOf(b).code->clear();
    if (!exchangeMayOpen(b))
        return;
    b.showPanel(*static_cast<Exchange*>(b.feature(QString::fromLatin1(kExchangeFeature)))->panel);
    exchangeOf(b).code->setFocus();
}

std::unique_ptr<CounterFeature> installExchange(CounterContext& b)
{
    auto feature = std::make_unique<Exchange>(b);
    QFrame* panel = b.makePanel(u"PnTroca"_s, u"Devolução"_s);
    feature->panel = panel;
    // Without sale data the feature has its panel but no fields, button connection or delete hook,
    // so the entry routines must not be called on it.
    if (!b.hasSaleData())
        return feature;
    // Only the hiding is guarded, so the focus returns to the entry field even if an abort stops
    // it.
    const auto leave = [&b] {
        ui::runGuarded([&b] { b.hidePanels(); });
        b.focusEntry();
    };
    // The callbacks are matched by position: Enter key, button, Esc, F2. They have the same form,
    // so a swapped pair would compile without complaint.
    feature->fields = makeExchangeFields(*panel, true, {[&b] { CodigoTrocaEnter(b); }, [&b] { DevolucaoSigaClick(b); },
                                                        leave, [&b] { exchangeProductList(b); }});
    // Set after makeExchangeFields, whose result replaces the whole structure and would wipe
    // callbacks assigned earlier. They hold the counter by reference, so it must outlive the
    // panel.
    feature->fields.quantity = [&b] { return b.quantityText(); };
    feature->fields.resetQuantity = [&b] { b.setQuantityText(u"1"_s); };
    feature->fields.itemPrice = [&b] { return b.itemPrice(); };
    QWidget* window = &b.counterWindow();
    if (QAbstractButton* troca = b.counterButton(u"BtCaixaTroca"_s))
        QObject::connect(troca, &QAbstractButton::clicked, window, ui::guarded([&b] { BtCaixaTrocaClick(b); }));

    // A returned serial leaves stock again when its row leaves the sale
    // before the return is posted.
    db::Query& it = b.saleItems();
    // The handler already present is kept and run first; assigning without it would drop whatever
    // the counter attached to deletion.
    auto before = it.events.beforeDelete;
    it.events.beforeDelete = [&b, before](db::Query& q) {
        if (before)
            before(q);
        // Read before the deletion, while the row is still current. The test for a returned line
        // matters because sold lines also have a CodigoFornecedor, which must not be released.
        const QString serial = q.fieldByName(u"CodigoFornecedor"_s).asString().trimmed();
        if (isLine(q.fieldByName(u"Tipo"_s).asString(), LineKind::Returned) && !serial.isEmpty())
            releaseReturnedSerials(b.hub(), {serial}, b.tillNumber());
    };
    return feature;
}

} // namespace pos::internal
