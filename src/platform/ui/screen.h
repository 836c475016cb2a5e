#pragma once
#include <QDialog>
#include <QPointer>

#include <QAbstractButton>

class QHBoxLayout;
class QLineEdit;

namespace ui {

// Base of every screen of the program. It gives:
// - focus colours: an input field turns light yellow while it has the focus;
// - Enter in an input field moves to the next field (as Tab);
// - Esc clicks the screen's Esc button (the one given, or else the shown
//   button captioned "Esc" nearest the field with the focus: a panel's own
//   before the screen's); nothing else closes the screen on Esc;
// - named controls: widgets are found by their object name.
class Screen : public QDialog {
    Q_OBJECT
public:
    explicit Screen(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

    void setEnterAsTab(bool on) { enterAsTab_ = on; }
    void setEscapeButton(QAbstractButton* button) { escapeButton_ = button; }

    // Installs the focus colours on every input field below the screen; call
    // again after adding fields at run time (done once automatically at the
    // first show).
    void applyInputConventions();

    template <class T>
    T* control(const QString& name) const { return findChild<T*>(name); }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool enterAsTab_ = true;
    bool conventionsApplied_ = false;
    QPointer<QAbstractButton> escapeButton_;
};

// A text field of fixed width with its caption above it, added to a row of
// fields; the field carries the object name.
QLineEdit* addCaptionedField(QHBoxLayout* row, const QString& name, const QString& caption, int width);

// The shown button of a window whose caption names Esc ("Esc", "Sair
// ( Esc )", "(Esc) Saída", "Esc - Sair") nearest `focus` (null: none): Esc in
// any window does what it does.
QAbstractButton* escButtonOf(QWidget* window, QWidget* focus);

// Focus colours for one input field (used outside screens too).
void installFocusColours(QWidget* field);
bool isInputField(const QWidget* w);

} // namespace ui
