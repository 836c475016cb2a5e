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

} // namespace pos
