#include "platform/ui/controltext.h"
#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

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

QWidget* finishTyping(QWidget* window)
{
    QWidget* focused = window ? window->focusWidget() : nullptr;
    // Only what the user typed: an edit a screen filled holds nothing new.
    if (auto* e = qobject_cast<QLineEdit*>(focused); e && e->isModified())
        emit e->editingFinished();
    return focused;
}

} // namespace ui
