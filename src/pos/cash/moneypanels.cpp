// The withdrawal and entry panels of every counter.
#include "pos/api/moneypanels.h"
#include "pos/api/fieldpanel.h"
#include "platform/ui/form.h"
#include "platform/ui/quietabort.h"
#include "pos/api/moneykeys.h"
#include "shell/cfg.h"
#include "shell/hub/context.h"
#include <QBoxLayout>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>

using namespace Qt::StringLiterals;

namespace pos {

// Builds the withdrawal and entry panels, opens them, and carries what was typed to the till and
// its answer back to the screen. Laying out comes first; opening resets the fields, and confirming
// hands their text to withdrawFromTill or putIntoTill, whose answer says where the focus goes. The
// day's opening balance has its own path: openTheDay asks the cashier, then either shows the panel
// or records a zero opening through confirmOpening. The host supplies the till's data and does the
// showing and focusing.
MoneyPanel layOutMoneyPanel(QFrame& panel, MoneyWay way, const MoneyPanelLook& look)
{
    using namespace ui::layout;
    // The suffix completes the object names, such as ValorRetirada, by which
    // TillPanels::withdrawal finds the fields again; renaming one breaks that lookup.
    const QString kind = way == MoneyWay::Out ? u"Retirada"_s : u"Receber"_s;
    MoneyPanel p{way, &panel, ui::edit(&panel, u"Valor"_s + kind, 120), look.form ? look.form : ui::combo(&panel, u"Forma"_s + kind),
                 ui::edit(&panel, u"Finalidade"_s + kind, 260)};
    QLayout* fields = fieldPanelForm(panel, {.rows = {{u"Valor"_s, p.value}, {u"Forma de Pagamento"_s, p.form}, {u"Finalidade"_s, p.purpose}},
                                             .buttons = {{kind + u"Siga"_s, u"Enter"_s, {}, look.confirm, Qt::NoFocus},
                                                         {kind + u"Saida"_s, u"Esc"_s, {}, look.leave, Qt::NoFocus}}});
    if (auto* box = qobject_cast<QBoxLayout*>(panel.layout()))
        box->addLayout(fields);
    else
        Column{ui::label(&panel, {}, look.title), fields}.attachTo(&panel);
    if (look.upperPurpose)
        typeUpperCase(*p.purpose);
    MoneyPanelSteps steps{.order = {p.value, p.form, p.purpose}, .confirm = look.confirm, .leave = look.leave};
    // Without textPurpose both lists stay empty: a point typed in the purpose becomes a comma, and
    // the value is not reformatted on losing focus.
    if (look.textPurpose) {
        steps.plainText = {p.purpose};
        steps.amounts = {p.value};
    }
    // The panel is the parent and deletes the filter with itself.
    new MoneyPanelKeys(&panel, std::move(steps));
    return p;
}

namespace {

// A panel of money in or out of the till starts on the cash.
void startOnCash(QComboBox* form)
{
    if (!form)
        return;
    // MatchFixedString ignores case but wants the whole text; with no such entry the selection
    // stays as it was.
    const int cash = form->findText(u"DINHEIRO"_s, Qt::MatchFixedString);
    if (cash >= 0)
        form->setCurrentIndex(cash);
}

} // namespace

void openMoneyPanel(TillHost& host, const MoneyPanel& p)
{
    host.beforeMoneyPanel();
    // Must follow beforeMoneyPanel, which in TillPanels clears the withdrawal's form and would
    // undo the choice of cash.
    startOnCash(p.form);
    p.value->setText(p.way == MoneyWay::Out ? u"0,00"_s : u"0,0"_s);
    p.purpose->clear();
    host.showMoneyPanel(*p.panel, *p.value);
    p.value->selectAll();
}

void confirmMoneyPanel(TillHost& host, const MoneyPanel& p, const MoneyPanelRules& rules)
{
    shell::HubContext& hub = host.tillHub();
    TillDay day = host.tillDay();
    // Replaces the host's own choice: a blank printer setting turns the receipt on, any printer
    // name turns it off.
    if (p.way == MoneyWay::Out && rules.receiptWithoutPrinter)
        day.printReceipt = shell::cfg::text(hub.settings, shell::cfg::ImpressoraFiscal).trimmed().isEmpty();
    const TillMovement movement{.value = p.value->text(),
                                .form = p.form->currentText(),
                                .purpose = p.purpose->text(),
                                .trade = rules.trade,
                                .ask = rules.ask};
    const TillAnswer a = p.way == MoneyWay::Out ? withdrawFromTill(hub, day, movement, p.panel)
                                                : putIntoTill(hub, day, movement, p.panel);
    if (!a.value.isEmpty())
        p.value->setText(a.value);
    switch (a.focus) {
    case TillFocus::Value: host.focusMoneyField(*p.value); break;
    case TillFocus::Form: host.focusMoneyField(*p.form); break;
    case TillFocus::Purpose: host.focusMoneyField(*p.purpose); break;
    case TillFocus::Entry: host.leaveMoneyPanel(*p.panel); break;
    }
}

bool openTheDay(TillHost& host, const OpeningDay& day, const OpeningPanel& p)
{
    // The question waits in an event loop of its own, where the counter's
    // window coming back to the front opens the day again: the opening
    // under way is the day's only one.
    static bool underWay = false;
    if (underWay)
        return false;
    underWay = true;
    const auto end = qScopeGuard([] { underWay = false; });
    // False also when the query fails, so a database that does not answer raises no question.
    if (!openingBalanceDue(host.tillHub(), day))
        return false;
    // Chosen before the question, because a declined opening may still be recorded under the form
    // selected here.
    startOnCash(p.form);
    if (!askOpeningBalance(day)) {
        confirmOpening(host, p, false);
        return false;
    }
    if (p.show) {
        p.show();
    } else {
        p.value->setText(u"0,00"_s);
        host.showMoneyPanel(*p.panel, *p.form);
    }
    // True means only that the panel is waiting for an amount; a declined opening returns false
    // even though its zero row was sent to the till.
    return true;
}

void confirmOpening(TillHost& host, const OpeningPanel& p, bool typed)
{
    // A declined opening with declinedInForm goes in as "0,00" under the selected form; without it
    // the form is empty and the movement is marked declined, which spares it the form check.
    const bool inForm = typed || p.declinedInForm;
    const TillAnswer a = putIntoTill(host.tillHub(), host.tillDay(),
                                     {.value = typed ? p.value->text() : u"0,00"_s,
                                      .form = inForm ? p.form->currentText() : QString(),
                                      .purpose = p.purpose,
                                      .opening = true,
                                      .declined = !inForm,
                                      .ask = typed && p.ask,
                                      .onPrinter = inForm && (!p.onPrinter || p.onPrinter()),
                                      .openingByTill = p.byTill},
                                     p.panel);
    if (typed && !a.value.isEmpty())
        p.value->setText(a.value);
    if (a.focus == TillFocus::Form) {
        host.focusMoneyField(*p.form);
        return;
    }
    // Done is also set when another workstation had already opened the day, so the hook runs then
    // too, though no row was written.
    if (a.done && p.opened)
        p.opened();
    host.leaveMoneyPanel(*p.panel);
}

} // namespace pos
