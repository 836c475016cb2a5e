// The counters' delete panel: its fields, its keys and its Enter.
#include "pos/api/deletionpanel.h"
#include "pos/api/counterpanelkeys.h"
#include "platform/ui/form.h"
#include "platform/ui/quietabort.h"
#include "shell/hub/datasetlists.h"
#include <QEvent>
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

DeletionPanel addDeletionFields(QFrame& panel, std::function<void()> go, std::function<void()> leave)
{
    DeletionPanel p{&panel, ui::edit(&panel, u"NumVenda"_s), new QPlainTextEdit(&panel)};
    p.MemoExcluir->setObjectName(u"MemoExcluir"_s);
    p.MemoExcluir->setFixedHeight(80);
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
    QObject* keys = panelKeys(
        &panel,
        [reason = p.MemoExcluir, go](QObject* field) {
            if (field == reason)
                go();
            else
                reason->setFocus();
        },
        leave, true);
    p.NumVenda->installEventFilter(keys);
    p.MemoExcluir->installEventFilter(keys);
    QObject::connect(enter, &QPushButton::clicked, &panel, ui::guarded(std::move(go)));
    QObject::connect(exit, &QPushButton::clicked, &panel, ui::guarded(std::move(leave)));
    return p;
}

DeletionPanel deletionFields(QFrame& panel)
{
    return {&panel, panel.findChild<QLineEdit*>(u"NumVenda"_s), panel.findChild<QPlainTextEdit*>(u"MemoExcluir"_s)};
}

void proposeDeletion(const DeletionPanel& p, const QString& number)
{
    p.NumVenda->setText(number);
    p.MemoExcluir->clear();
}

OperationDeletionOutcome deletePanelOperation(CounterSetup& counter, const DeletionPanel& p, const OperationDeletionRules& rules)
{
    QFrame* panel = p.panel;
    const OperationDeletionOutcome outcome =
        deleteOperation(counter, {p.NumVenda->text(), p.MemoExcluir->toPlainText().trimmed(), [panel] { panel->hide(); }}, rules);
    if (outcome == OperationDeletionOutcome::NoReason)
        shell::DatasetLists::FocusControlSafely(p.MemoExcluir);
    if (outcome == OperationDeletionOutcome::Deleted)
        p.MemoExcluir->clear();
    return outcome;
}

} // namespace pos

namespace pos {

namespace {

class PanelKeys : public QObject {
public:
    PanelKeys(QObject* parent, std::function<void(QObject*)> enter, std::function<void()> leave, bool ownEsc)
        : QObject(parent), enter_(std::move(enter)), leave_(std::move(leave)), ownEsc_(ownEsc)
    {
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const bool keyEvent = event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride;
        const int key = keyEvent ? static_cast<QKeyEvent*>(event)->key() : 0;
        if (event->type() == QEvent::ShortcutOverride && key == Qt::Key_Escape && ownEsc_) {
            event->accept();
            return true;
        }
        if (event->type() != QEvent::KeyPress)
            return false;
        if (key == Qt::Key_Escape) {
            ui::runGuarded(leave_);
            return true;
        }
        if (key != Qt::Key_Return && key != Qt::Key_Enter)
            return false;
        ui::runGuarded([this, watched] { enter_(watched); });
        return true;
    }

private:
    std::function<void(QObject*)> enter_;
    std::function<void()> leave_;
    bool ownEsc_;
};

} // namespace

QObject* panelKeys(QObject* parent, std::function<void(QObject*)> enter, std::function<void()> leave, bool ownEsc)
{
    return new PanelKeys(parent, std::move(enter), std::move(leave), ownEsc);
}

} // namespace pos
