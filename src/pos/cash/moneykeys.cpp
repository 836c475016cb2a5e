// The keys of the till's money panels.
#include "pos/api/moneykeys.h"
#include "platform/ui/quietabort.h"
#include "shell/routines/conversions.h"
#include <QKeyEvent>
#include <QLineEdit>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace pos {

// Gives the fields of the till's money panels their shared keyboard behaviour. One function keeps
// a text field in capitals; an event filter on a panel's fields handles Enter, Escape, the decimal
// point and the formatting of amounts on leaving. Enter passes from the filter to a walk along the
// panel's field order, which ends in its confirm step. The capitals handler listens to textEdited,
// which setText does not emit, so it never calls itself.
void typeUpperCase(QLineEdit& field)
{
    QObject::connect(&field, &QLineEdit::textEdited, &field, [&field](const QString& text) {
        if (text == text.toUpper())
            return;
        const int at = field.cursorPosition();
        field.setText(text.toUpper());
        // setText moves the cursor to the end, which would break typing in mid-word.
        field.setCursorPosition(at);
    });
}

MoneyPanelKeys::MoneyPanelKeys(QObject* parent, MoneyPanelSteps steps) : QObject(parent), steps_(std::move(steps))
{
    for (QWidget* w : steps_.order)
        w->installEventFilter(this);
}

bool MoneyPanelKeys::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut
        && std::find(steps_.amounts.begin(), steps_.amounts.end(), watched) != steps_.amounts.end())
        if (auto* edit = qobject_cast<QLineEdit*>(watched)) {
            double value = 0;
            if (shell::TryParseTypedAmount(edit->text(), value))
                edit->setText(shell::FormatNumberText(value, shell::MoneyDecimals()));
        }
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const bool plain = std::find(steps_.plainText.begin(), steps_.plainText.end(), watched) != steps_.plainText.end();
    if (key->text() == u"."_s && !plain) {
        if (auto* edit = qobject_cast<QLineEdit*>(watched)) {
            edit->insert(u","_s);
            return true;
        }
    }
    if (key->key() == Qt::Key_Escape && steps_.leave) {
        ui::runGuarded(steps_.leave);
        return true;
    }
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return QObject::eventFilter(watched, event);
    QWidget* field = qobject_cast<QWidget*>(watched);
    ui::runGuarded([this, field] { enter(field); });
    return true;
}

void MoneyPanelKeys::enter(QWidget* field)
{
    if (steps_.entered)
        steps_.entered(field);
    auto at = std::find(steps_.order.begin(), steps_.order.end(), field);
    // Hidden fields are passed over: with value, form and a hidden purpose, Enter on the form
    // confirms.
    if (at != steps_.order.end())
        at = std::find_if(at + 1, steps_.order.end(), [](QWidget* w) { return !w->isHidden(); });
    if (at == steps_.order.end())
        steps_.confirm();
    else
        (*at)->setFocus();
}

} // namespace pos
