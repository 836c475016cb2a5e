#include "platform/ui/controltext.h"
#include "platform/ui/querygridmodel.h"
#include <QAbstractButton>
#include <QAbstractItemDelegate>
#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QScopeGuard>
#include <memory>

namespace ui {

QString controlText(const QWidget* control)
{
    if (!control)
        return {};
    if (auto* e = qobject_cast<const QLineEdit*>(control))
        return e->text();
    if (auto* c = qobject_cast<const QComboBox*>(control))
        return c->currentText();
    if (auto* l = qobject_cast<const QLabel*>(control))
        return l->text();
    if (auto* b = qobject_cast<const QAbstractButton*>(control))
        return b->text();
    if (auto* m = qobject_cast<const QPlainTextEdit*>(control))
        return m->toPlainText();
    if (auto* t = qobject_cast<const QTextEdit*>(control))
        return t->toPlainText();
    return control->property("text").toString();
}

void setControlText(QWidget* control, const QString& text)
{
    if (!control)
        return;
    if (auto* e = qobject_cast<QLineEdit*>(control)) {
        e->setText(text);
    } else if (auto* c = qobject_cast<QComboBox*>(control)) {
        if (c->isEditable())
            c->setEditText(text);
        else if (text.isEmpty())
            c->setCurrentIndex(-1);
        else
            c->setCurrentText(text);
    } else if (auto* l = qobject_cast<QLabel*>(control)) {
        l->setText(text);
    } else if (auto* b = qobject_cast<QAbstractButton*>(control)) {
        b->setText(text);
    } else if (auto* m = qobject_cast<QPlainTextEdit*>(control)) {
        m->setPlainText(text);
    } else if (auto* t = qobject_cast<QTextEdit*>(control)) {
        t->setPlainText(text);
    } else {
        control->setProperty("text", text);
    }
}

std::function<void()> oncePerChange(QLineEdit* field, std::function<void()> store)
{
    struct State {
        bool running = false;
        bool done = false;
    };
    auto state = std::make_shared<State>();
    QObject::connect(field, &QLineEdit::textChanged, field, [state] {
        if (!state->running)
            state->done = false;
    });
    return [state, store = std::move(store)] {
        if (state->running || state->done)
            return;
        state->running = true;
        const auto reset = qScopeGuard([&] {
            state->running = false;
            state->done = true;
        });
        store();
    };
}

namespace {

// Whether the user typed into a grid's cell editor: its line edit (the
// editor itself, the focused part of it, an editable list's) marked
// modified; another kind of editor is taken as typed.
bool typedInto(QWidget* editor, QWidget* focus)
{
    auto* line = qobject_cast<QLineEdit*>(focus);
    if (!line)
        line = qobject_cast<QLineEdit*>(editor);
    if (auto* box = qobject_cast<QComboBox*>(editor); !line && box)
        line = box->lineEdit();
    return !line || line->isModified();
}

} // namespace

QWidget* takeOpenCell(QWidget* window)
{
    QWidget* focus = window ? window->focusWidget() : nullptr;
    if (!focus)
        return nullptr;
    for (QWidget* w = focus->parentWidget(); w && w != window; w = w->parentWidget()) {
        auto* view = qobject_cast<QAbstractItemView*>(w);
        if (!view)
            continue;
        QWidget* editor = focus;
        while (editor && editor->parentWidget() != view->viewport())
            editor = editor->parentWidget();
        if (!editor)
            break;
        // An editor the view has closed already (its commit waits among the
        // pending edits) keeps the focus until it goes. One the user typed
        // nothing into (a Tab opened it on the next cell) is closed without
        // a commit: its text may be the cell's before the last edit ran.
        QAbstractItemDelegate* delegate = view->itemDelegateForIndex(view->currentIndex());
        if (delegate && editor->isVisible()) {
            if (typedInto(editor, focus))
                emit delegate->commitData(editor);
            emit delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
        }
        QueryGridModel::runAllPendingEdits();
        return focus;
    }
    return nullptr;
}

QWidget* takeTypedText(QWidget* window)
{
    QWidget* focus = window ? window->focusWidget() : nullptr;
    if (!focus || takeOpenCell(window))
        return focus;
    // Only what the user typed: an edit a screen filled holds nothing new.
    if (auto* e = qobject_cast<QLineEdit*>(focus); e && !e->isReadOnly() && e->isModified())
        emit e->editingFinished();
    return focus;
}

} // namespace ui
