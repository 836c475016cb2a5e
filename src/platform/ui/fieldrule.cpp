#include "platform/ui/fieldrule.h"
#include "platform/ui/single.h"
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QVariant>

namespace ui {

namespace {

const char* const kOwnKeys = "zivaraOwnKeys";
const char* const kTypedSinceEntry = "zivaraTypedSinceEntry";
const char* const kFollowed = "zivaraFollowsProgramValue";
const char* const kLeftWithWindow = "zivaraLeftWithItsWindow";

// The line edit a person's key or click is being delivered to: a selection
// dropped meanwhile is the person's (a cursor moved, a letter typed and put
// in capitals by its screen).
QPointer<QLineEdit> inPersonsHands;

// The line edit a field types into: itself, or the one of a number or an
// editable list.
QLineEdit* editOf(QObject* o)
{
    if (auto* e = qobject_cast<QLineEdit*>(o))
        return e;
    if (auto* s = qobject_cast<QAbstractSpinBox*>(o))
        return s->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly);
    if (auto* c = qobject_cast<QComboBox*>(o))
        return c->lineEdit();
    return nullptr;
}

// The control a line edit belongs to: the number or list holding it, or itself.
QWidget* ownerOf(QLineEdit* edit)
{
    QWidget* parent = edit->parentWidget();
    if (parent && (qobject_cast<QAbstractSpinBox*>(parent) || qobject_cast<QComboBox*>(parent)))
        return parent;
    return edit;
}

bool typesText(QObject* o)
{
    if (auto* e = editOf(o))
        return !e->isReadOnly();
    if (auto* t = qobject_cast<QPlainTextEdit*>(o))
        return !t->isReadOnly();
    if (auto* t = qobject_cast<QTextEdit*>(o))
        return !t->isReadOnly();
    return false;
}

// A masked field none of whose places is filled yet.
bool emptyMasked(const QLineEdit* edit)
{
    if (edit->inputMask().isEmpty())
        return false;
    for (const QChar c : edit->text())
        if (c.isLetterOrNumber())
            return false;
    return true;
}

// A value the program puts into the field the user has just entered, before
// anything is typed there (a payment's amount filled once its table is
// read), is selected whole as the value it replaces was: what is typed
// replaces it.
void followProgramValue(QLineEdit* edit)
{
    if (edit->property(kFollowed).toBool())
        return;
    edit->setProperty(kFollowed, true);
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit] { edit->setProperty(kTypedSinceEntry, true); });
    const auto keepSelected = [edit] {
        if (edit->hasFocus() && !edit->isReadOnly() && edit->inputMask().isEmpty() && !edit->hasSelectedText()
            && !edit->isModified() && edit->property(kTypedSinceEntry) == QVariant(false) && !edit->text().isEmpty() && inPersonsHands != edit)
            edit->selectAll();
    };
    QObject::connect(edit, &QLineEdit::textChanged, edit, keepSelected);
    // The same value written again drops the selection without a change of
    // its text.
    QObject::connect(edit, &QLineEdit::selectionChanged, edit, keepSelected);
}

// The field entered: its value selected whole, or, masked and empty, the
// cursor on its first blank.
void enterField(QLineEdit* edit)
{
    edit->setProperty(kTypedSinceEntry, false);
    followProgramValue(edit);
    if (emptyMasked(edit))
        edit->setCursorPosition(0);
    else
        edit->selectAll();
}

// The edit keys every field takes: Ctrl with A, C, V, X or Z.
bool isEditKey(const QKeyEvent* key)
{
    if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::ControlModifier)
        return false;
    switch (key->key()) {
    case Qt::Key_A:
    case Qt::Key_C:
    case Qt::Key_V:
    case Qt::Key_X:
    case Qt::Key_Z:
        return true;
    default:
        return false;
    }
}

bool keptByField(QObject* field, const QKeyEvent* key)
{
    const QVariant own = field->property(kOwnKeys);
    return own.isValid() && own.value<QList<int>>().contains(key->keyCombination().toCombined());
}

// A number or a list the wheel would turn.
QWidget* turnedByWheel(QObject* o)
{
    auto* w = qobject_cast<QWidget*>(o);
    if (!w)
        return nullptr;
    if (qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QComboBox*>(w))
        return w;
    return nullptr;
}

class FieldRule : public QObject {
public:
    using QObject::QObject;

    void before(QObject* receiver, QEvent* event)
    {
        if (event->type() != QEvent::MouseButtonPress)
            return;
        QLineEdit* edit = editOf(receiver);
        pressedBehind_ = nullptr;
        if (!edit || edit->isReadOnly() || edit->isActiveWindow() || edit->window()->windowType() == Qt::Popup)
            return;
        pressedBehind_ = edit;
        wasWindowsField_ = edit->window()->focusWidget() == ownerOf(edit);
    }

    void after(QObject* receiver, QEvent* event)
    {
        if (event->type() == QEvent::FocusIn)
            focusedIn(receiver, static_cast<QFocusEvent*>(event)->reason());
        else if (event->type() == QEvent::MouseButtonPress)
            pressed(receiver);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::ShortcutOverride: {
            // The field's edit keys go before any shortcut of its window.
            auto* key = static_cast<QKeyEvent*>(event);
            if (!isEditKey(key) || !typesText(watched) || keptByField(watched, key))
                return false;
            event->accept();
            return true;
        }
        case QEvent::KeyPress: {
            // A click after a key is not the one that entered the field.
            clicked_ = nullptr;
            // Straight to the field, past what its screen filters.
            auto* key = static_cast<QKeyEvent*>(event);
            if (!isEditKey(key) || !typesText(watched) || keptByField(watched, key))
                return false;
            static_cast<QObject*>(watched)->event(event);
            return true;
        }
        case QEvent::FocusOut:
            // Left only as its window went to the back, or for good.
            if (QLineEdit* edit = editOf(watched))
                edit->setProperty(kLeftWithWindow,
                                  static_cast<QFocusEvent*>(event)->reason() == Qt::ActiveWindowFocusReason);
            return false;
        case QEvent::Wheel:
            // A list or a number the user is not in lets the wheel pass to
            // what holds it.
            if (QWidget* turned = turnedByWheel(watched); turned && !turned->hasFocus()) {
                event->ignore();
                return true;
            }
            return false;
        default:
            return false;
        }
    }

private:
    void focusedIn(QObject* receiver, Qt::FocusReason reason)
    {
        QLineEdit* edit = editOf(receiver);
        if (!edit || edit->isReadOnly() || !ownerOf(edit)->hasFocus())
            return;
        const bool enteredBehind = enteredBehind_ == edit;
        enteredBehind_ = nullptr;
        switch (reason) {
        case Qt::MouseFocusReason:
            // The click that gave the focus is still to place its cursor:
            // the value is selected once it has.
            clicked_ = edit;
            return;
        case Qt::ActiveWindowFocusReason:
            // Back in its window: what the person typed in it before the
            // window went to the back stays as it is, the cursor where it
            // was. (A field the program moved to meanwhile is entered.)
            if ((edit->property(kLeftWithWindow).toBool() || enteredBehind) && edit->property(kTypedSinceEntry).toBool())
                return;
            // Else entered; a click in it that brought the window back is
            // the click that entered it, not a second one.
            enterField(edit);
            clicked_ = edit;
            return;
        case Qt::PopupFocusReason:
        case Qt::MenuBarFocusReason:
            return;
        default:
            break;
        }
        clicked_ = nullptr;
        enterField(edit);
    }

    void pressed(QObject* receiver)
    {
        QPointer<QLineEdit> edit = clicked_;
        clicked_ = nullptr;
        if (pressedBehind_)
            pressedBehind(receiver);
        else if (edit && receiver == edit && edit->hasFocus())
            enterField(edit);
        // An empty masked field clicked again still fills from its first
        // blank.
        QLineEdit* in = editOf(receiver);
        if (in && !in->isReadOnly() && in->window()->focusWidget() == ownerOf(in) && emptyMasked(in))
            in->setCursorPosition(0);
    }

    // A click into a field of a window that is not the active one (no
    // window manager gave it the activation a person's click brings): the
    // window keeps it as its focus without a focus-in, and the click is
    // taken as the one that brings the window back would be. The first
    // enters the field, the next places the cursor.
    void pressedBehind(QObject* receiver)
    {
        QPointer<QLineEdit> edit = pressedBehind_;
        pressedBehind_ = nullptr;
        if (receiver != edit || edit->isActiveWindow() || edit->window()->focusWidget() != ownerOf(edit))
            return;
        if (wasWindowsField_ && (enteredBehind_ == edit || edit->property(kTypedSinceEntry).toBool()))
            return;
        enterField(edit);
        enteredBehind_ = edit;
    }

    QPointer<QLineEdit> clicked_;
    QPointer<QLineEdit> pressedBehind_;
    bool wasWindowsField_ = false;
    QPointer<QLineEdit> enteredBehind_;
};

FieldRule* installedRule() { return openOne<FieldRule>(); }

// A person's key or click that edits a field or moves its cursor: not
// Enter, Tab, Esc, a page or a function key, which the program takes.
bool editsOrMoves(const QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::InputMethod:
        return true;
    case QEvent::KeyPress: {
        const int key = static_cast<const QKeyEvent*>(event)->key();
        switch (key) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Escape:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            return false;
        default:
            return key < Qt::Key_F1 || key > Qt::Key_F35;
        }
    }
    default:
        return false;
    }
}

} // namespace

void installFieldRule()
{
    if (installedRule() || !qApp)
        return;
    qApp->installEventFilter(single<FieldRule>([] { return new FieldRule(qApp); }));
}

void fieldRuleBefore(QObject* receiver, QEvent* event)
{
    if (FieldRule* r = installedRule())
        r->before(receiver, event);
}

void fieldRuleAfter(QObject* receiver, QEvent* event)
{
    if (FieldRule* r = installedRule())
        r->after(receiver, event);
}

PersonsInput::PersonsInput(QObject* receiver, const QEvent* event)
{
    if (!editsOrMoves(event) || !receiver->isWidgetType() || !installedRule())
        return;
    QLineEdit* edit = editOf(receiver);
    if (!edit)
        return;
    previous_ = inPersonsHands;
    inPersonsHands = edit;
    marked_ = true;
}

PersonsInput::~PersonsInput()
{
    if (marked_)
        inPersonsHands = previous_;
}

void keepOwnKey(QWidget* field, QKeyCombination key)
{
    QList<int> own = field->property(kOwnKeys).value<QList<int>>();
    own << key.toCombined();
    field->setProperty(kOwnKeys, QVariant::fromValue(own));
}

} // namespace ui
