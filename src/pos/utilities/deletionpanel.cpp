// The counters' delete panel: its fields, its keys and its Enter.
#include "pos/api/deletionpanel.h"
#include "platform/ui/form.h"
#include "platform/ui/quietabort.h"
#include "shell/cfg.h"
#include "shell/components/popuppanel.h"
#include "shell/hub/context.h"
#include "shell/routines/conversions.h"
#include <QDate>
#include "shell/hub/datasetlists.h"
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace pos {

// Fills a panel that must already have a QVBoxLayout. The fields are the panel's children, so the
// returned pointers are valid only while it exists. The go function runs from Enter on the reason
// or from the Enter button, and leave is also tied to the Esc button.
DeletionPanel addDeletionFields(QFrame& panel, std::function<void()> go, std::function<void()> leave)
{
    DeletionPanel p{&panel, ui::edit(&panel, u"NumVenda"_s), new QPlainTextEdit(&panel)};
    p.MemoExcluir->setObjectName(u"MemoExcluir"_s);
    p.MemoExcluir->setFixedHeight(80);
    // Tab would otherwise be typed into the reason instead of moving to the next field.
    p.MemoExcluir->setTabChangesFocus(true);
    auto* enter = ui::button(&panel, u"SigaExcluirVenda"_s, u"Enter"_s, Qt::NoFocus);
    auto* exit = ui::button(&panel, u"SaidaExcluir"_s, u"Esc"_s, Qt::NoFocus);
    auto* layout = qobject_cast<QVBoxLayout*>(panel.layout());
    layout->addWidget(ui::label(&panel, u"LbNumVenda"_s, u"Número da Operação"_s));
    layout->addWidget(p.NumVenda);
    layout->addWidget(ui::label(&panel, u"LbMemoExcluir"_s, u"Motivo da Exclusão"_s));
    layout->addWidget(p.MemoExcluir);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(enter);
    buttons->addWidget(exit);
    layout->addLayout(buttons);
    // Enter on the number goes to the reason, on the reason deletes (a
    // reason's lines are broken by the panel's width, never by Enter).
    shell::panelKeys(&panel, {p.NumVenda, p.MemoExcluir}, leave, [reason = p.MemoExcluir, go](QObject* field, const QKeyEvent& key) {
        if (key.key() != Qt::Key_Return && key.key() != Qt::Key_Enter)
            return false;
        field == reason ? go() : reason->setFocus();
        return true;
    });
    // The functions are moved only here, after panelKeys has received its copies; moving them
    // earlier would leave the keys with empty functions.
    QObject::connect(enter, &QPushButton::clicked, &panel, ui::guarded(std::move(go)));
    QObject::connect(exit, &QPushButton::clicked, &panel, ui::guarded(std::move(leave)));
    return p;
}

// Finds again the fields made by addDeletionFields, by object name; on a panel it has not filled,
// both pointers are null.
DeletionPanel deletionFields(QFrame& panel)
{
    return {&panel, panel.findChild<QLineEdit*>(u"NumVenda"_s), panel.findChild<QPlainTextEdit*>(u"MemoExcluir"_s)};
}

// Gives the till's number or, when that is blank, the year in two digits: 2025 gives 25 and 2007
// gives 07. The year comes from the DataDisplay setting, or from today's date when that text is
// not a valid date.
QString tillNumberSuffix(shell::HubContext& hub, const QString& till)
{
    if (!till.trimmed().isEmpty())
        return till.trimmed();
    const QDate date = shell::ParseDateText(shell::cfg::text(hub.settings, shell::cfg::DataDisplay));
    return QString::number((date.isValid() ? date : QDate::currentDate()).year() % 100).rightJustified(2, u'0');
}

// The old reason is cleared so that it is not carried over to another operation.
void proposeDeletion(const DeletionPanel& p, const QString& number)
{
    p.NumVenda->setText(number);
    p.MemoExcluir->clear();
}

// Passes the panel's contents to deleteOperation along with a function that hides the panel,
// leaving the moment of hiding to it. The reason is trimmed, so one made only of spaces arrives
// empty.
OperationDeletionOutcome deletePanelOperation(CounterSetup& counter, const DeletionPanel& p, const OperationDeletionRules& rules)
{
    QFrame* panel = p.panel;
    const OperationDeletionOutcome outcome =
        deleteOperation(counter, {p.NumVenda->text(), p.MemoExcluir->toPlainText().trimmed(), [panel] { panel->hide(); }}, rules);
    if (outcome == OperationDeletionOutcome::NoReason)
        shell::DatasetLists::FocusControlSafely(p.MemoExcluir);
    // Other outcomes keep the reason, so a new attempt does not need it typed again.
    if (outcome == OperationDeletionOutcome::Deleted)
        p.MemoExcluir->clear();
    return outcome;
}

} // namespace pos
