/*
 * Gives dialogs their focus colours and their handling of Enter and Esc. The first show walks the
 * child widgets and hooks one shared event filter to the input fields; from then on the filter
 * follows their focus without the screen. The colour state lives in dynamic properties on each
 * field, so the filter holds none. The search for an Esc button works on any window and does not
 * depend on the screen class.
 */
#include "platform/ui/screen.h"
#include <QVBoxLayout>
#include <QLabel>
#include <QHBoxLayout>
#include "platform/ui/color.h"
#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTextEdit>

namespace ui {

namespace {

class FocusColourFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::FocusIn && event->type() != QEvent::FocusOut)
            return false;
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w)
            return false;
        if (event->type() == QEvent::FocusIn) {
            // Saved once only: a second FocusIn with no FocusOut between would otherwise store the
            // tinted palette as the field's own.
            if (!w->property("zivaraPaletteSaved").toBool()) {
                w->setProperty("zivaraPalette", QVariant::fromValue(w->palette()));
                w->setProperty("zivaraPaletteSaved", true);
            }
            QPalette p = w->palette();
            p.setColor(QPalette::Base, toQColor(clInputFocus));
            w->setPalette(p);
        } else if (w->property("zivaraPaletteSaved").toBool()) {
            w->setPalette(w->property("zivaraPalette").value<QPalette>());
        }
        // The field must still get the event, or its cursor and selection would not follow the
        // focus.
        return false;
    }
};

FocusColourFilter* focusFilter()
{
    // Created at the first call, so the application object must exist by then; as its parent it
    // also deletes the filter.
    static FocusColourFilter* f = new FocusColourFilter(qApp);
    return f;
}

} // namespace

bool isInputField(const QWidget* w)
{
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w)
        || qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QTextEdit*>(w)
        || (qobject_cast<const QComboBox*>(w) && static_cast<const QComboBox*>(w)->isEditable());
}

void installFocusColours(QWidget* field)
{
    if (field->property("zivaraFocusColours").toBool())
        return;
    field->setProperty("zivaraFocusColours", true);
    field->installEventFilter(focusFilter());
}

Screen::Screen(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags) {}

void Screen::applyInputConventions()
{
    // A call made before the first show replaces the automatic one, so fields added after it need
    // another call.
    conventionsApplied_ = true;
    for (QWidget* w : findChildren<QWidget*>()) {
        if (!isInputField(w))
            continue;
        // The line edit inside a spin box or combo box gets the colours of
        // its owner.
        if (qobject_cast<QLineEdit*>(w) && w->parentWidget()
            && (qobject_cast<QAbstractSpinBox*>(w->parentWidget()) || qobject_cast<QComboBox*>(w->parentWidget())))
            continue;
        installFocusColours(w);
    }
}

void Screen::showEvent(QShowEvent* event)
{
    if (!conventionsApplied_)
        applyInputConventions();
    QDialog::showEvent(event);
}

void Screen::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && enterAsTab_ && event->modifiers() == Qt::NoModifier) {
        QWidget* f = focusWidget();
        // Multi-line editors are left out because Enter is a line break there.
        if (f && isInputField(f) && !qobject_cast<QPlainTextEdit*>(f) && !qobject_cast<QTextEdit*>(f)) {
            focusNextPrevChild(true);
            event->accept();
            return;
        }
        if (f && qobject_cast<QLineEdit*>(f) && f->parentWidget()
            && (qobject_cast<QAbstractSpinBox*>(f->parentWidget()) || qobject_cast<QComboBox*>(f->parentWidget()))) {
            focusNextPrevChild(true);
            event->accept();
            return;
        }
    }
    if (key == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        if (escapeButton_ && escapeButton_->isVisible() && escapeButton_->isEnabled()) {
            escapeButton_->click();
            event->accept();
        } else {
            // Left to the application, which clicks the "Esc" button nearest
            // the focus unless a handler of the key stopped quietly.
            event->ignore();
        }
        // Both paths return before QDialog sees the key, since its own handling of Esc would
        // reject the dialog.
        return;
    }
    QDialog::keyPressEvent(event);
}

namespace {

// A caption that names the Esc key as the button's own: "Esc", "Sair ( Esc )",
// "(Esc) Saída", "Esc - Sair".
bool namesEsc(const QString& text)
{
    // Esc must be the whole caption, be followed by a dash, or stand alone in brackets: "Escolher"
    // does not match.
    static const QRegularExpression own(QStringLiteral("^Esc(\\s*-.*)?$|\\(\\s*Esc\\s*\\)"),
                                        QRegularExpression::CaseInsensitiveOption);
    // The mnemonic mark goes first, so "&Esc" reads as "Esc".
    return own.match(QString(text).remove(u'&').trimmed()).hasMatch();
}

} // namespace

// Ranks each button by the depth of the innermost widget it shares with the focus. With the focus
// in a panel directly on the window, that panel's button scores 1 and one placed on the window
// itself scores 0, so the panel's wins. On equal depth the first found stays.
QAbstractButton* escButtonOf(QWidget* window, QWidget* focus)
{
    QAbstractButton* nearest = nullptr;
    int nearestDepth = -1;
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
        // The search also reaches child dialogs, whose buttons belong to another window and are
        // skipped.
        if (!b->isVisible() || !b->isEnabled() || b->window() != window || !namesEsc(b->text()))
            continue;
        // How deep the panel is that holds both the button and the focus.
        int depth = 0;
        QWidget* shared = b->parentWidget();
        // The focus widget may itself hold the button, and isAncestorOf is false for a widget and
        // itself, hence the separate comparison. With no focus the climb never starts, and the
        // most deeply nested button wins.
        while (shared && focus && shared != focus && !shared->isAncestorOf(focus))
            shared = shared->parentWidget();
        for (QWidget* p = shared; p && p != window; p = p->parentWidget())
            ++depth;
        if (depth > nearestDepth) {
            nearest = b;
            nearestDepth = depth;
        }
    }
    return nearest;
}

QLineEdit* addCaptionedField(QHBoxLayout* row, const QString& name, const QString& caption, int width)
{
    // The label and field start without a parent; Qt gives them one when the row belongs to a
    // widget's layout.
    auto* box = new QVBoxLayout;
    box->addWidget(new QLabel(caption));
    auto* e = new QLineEdit;
    e->setObjectName(name);
    e->setFixedWidth(width);
    box->addWidget(e);
    row->addLayout(box);
    return e;
}

} // namespace ui
