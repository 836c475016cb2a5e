// The withdrawal and entry panels of every counter.
#include "pos/api/moneypanels.h"
#include "shell/cfg.h"
#include "shell/hub/context.h"
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace pos {

void openMoneyPanel(TillHost& host, const MoneyPanel& p)
{
    host.beforeMoneyPanel();
    p.value->setText(p.way == MoneyWay::Out ? u"0,00"_s : u"0,0"_s);
    p.purpose->clear();
    host.showMoneyPanel(*p.panel, *p.value);
    p.value->selectAll();
}

void confirmMoneyPanel(TillHost& host, const MoneyPanel& p, const MoneyPanelRules& rules)
{
    shell::HubContext& hub = host.tillHub();
    TillDay day = host.tillDay();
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
    if (!openingBalanceDue(host.tillHub(), day))
        return false;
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
    return true;
}

void confirmOpening(TillHost& host, const OpeningPanel& p, bool typed)
{
    const bool inForm = typed || p.declinedInForm;
    const TillAnswer a = putIntoTill(host.tillHub(), host.tillDay(),
                                     {.value = typed ? p.value->text() : u"0,00"_s,
                                      .form = inForm ? p.form->currentText() : QString(),
                                      .purpose = p.purpose,
                                      .opening = true,
                                      .declined = !inForm,
                                      .ask = typed && p.ask,
                                      .onPrinter = inForm && (!p.onPrinter || p.onPrinter())},
                                     p.panel);
    if (typed && !a.value.isEmpty())
        p.value->setText(a.value);
    if (a.focus == TillFocus::Form) {
        host.focusMoneyField(*p.form);
        return;
    }
    if (a.done && p.opened)
        p.opened();
    host.leaveMoneyPanel(*p.panel);
}

} // namespace pos
