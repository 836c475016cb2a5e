#pragma once
// How every field of the program takes what a person types, in every
// window alike (installed by the application object):
// - a field entered by Tab, Enter, a click or the program's own move holds
//   its value selected whole, so what is typed replaces it; the second
//   click places the cursor where it lands; an empty masked field (a date,
//   a CEP) starts at its first blank wherever it is clicked;
// - Ctrl+A, Ctrl+C, Ctrl+V, Ctrl+X and Ctrl+Z select, copy, paste, cut and
//   undo in every field, whatever keys its screen takes for itself;
// - the wheel turns a list or a number only while it has the focus; over
//   any other it scrolls what holds it.
#include <QKeyCombination>
#include <QPointer>
#include <QLineEdit>

class QEvent;
class QObject;
class QWidget;

namespace ui {

void installFieldRule();

// What the rule notes before the application delivers a mouse press (the
// field and its window as they were), and what it does once the
// application has delivered a focus or a mouse press (the application
// object calls both, the receiver still alive).
void fieldRuleBefore(QObject* receiver, QEvent* event);
void fieldRuleAfter(QObject* receiver, QEvent* event);

// Held while the application delivers an event: a person's key or click
// that edits a field or moves its cursor drops its selection as the person
// means it, where the program's writing the same value again (at Enter, a
// function key, a button) keeps it selected.
class PersonsInput {
public:
    PersonsInput(QObject* receiver, const QEvent* event);
    ~PersonsInput();
    PersonsInput(const PersonsInput&) = delete;
    PersonsInput& operator=(const PersonsInput&) = delete;

private:
    QPointer<QLineEdit> previous_;
    bool marked_ = false;
};

// A field whose own key `key` is (a search box whose Ctrl+A takes the typed
// text): the rule leaves it to the field's screen.
void keepOwnKey(QWidget* field, QKeyCombination key);

} // namespace ui
