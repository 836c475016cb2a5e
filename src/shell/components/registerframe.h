#pragma once
// The register frame: what every register screen shares, declared once.
//
// A register screen declares its toolbar as a list of verbs (name, caption,
// glyph, the right it needs, the edit states it is usable in, its action);
// the VerbBar makes the buttons in that order, offers them by right and
// enables them by the screen's edit state. The date fields of its panels
// come with their calendar button (dateField), its grids from ui::gridView,
// its questions through askYes.
//
//   verbs_ = new shell::VerbBar(hub_, this, u"Botoes"_s, {
//       {.name = u"Incluir"_s, .caption = u"Ins"_s, .glyph = u"incluir.bmp"_s,
//        .states = shell::EditStates::Browse, .action = [this] { IncluirClick(); }},
//       {.name = u"Gravar"_s, .caption = u"&Salvar"_s, .glyph = u"gravar.bmp"_s,
//        .states = shell::EditStates::Editing, .action = [this] { GravarClick(); }},
//   });
#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

class QLineEdit;
class QToolButton;

namespace shell {

class HubContext;

// The edit state of a register's dataset.
enum class EditState { Browse, Insert, Edit };

// The states a verb is usable in, as a mask.
namespace EditStates {
inline constexpr int Browse = 1;
inline constexpr int Insert = 2;
inline constexpr int Edit = 4;
inline constexpr int Editing = Insert | Edit;
inline constexpr int Any = Browse | Insert | Edit;
} // namespace EditStates

// One button of a register's toolbar.
struct Verb {
    QString name;     // the button's objectName (and its help topic)
    QString caption;
    QString glyph;    // a picture of the program's bmp folder; empty: none
    QString right;    // the right the verb needs; empty: everyone
    int states = EditStates::Any;
    bool hidden = false;    // offered later by the screen (setOffered)
    bool disabled = false;  // enabled later by the screen (setEnabled)
    bool help = true;       // a right click opens the help topic of its name
    QString tip;
    std::function<void()> action;
};

// The toolbar of verbs: the buttons in their declared order, text under the
// glyph, on the theme's solid colour, and a stretch after the last.
//
// A verb is usable when it is offered (shown), enabled by the screen, its
// right is held and the edit state is one of its states; setState and
// setEnabled only ever narrow what the other two allow.
class VerbBar : public QWidget {
    Q_OBJECT
public:
    VerbBar(HubContext& hub, QWidget* parent, const QString& name, std::vector<Verb> verbs);

    QToolButton* button(const QString& name) const;
    // The edit state: each verb enabled in its own states.
    void setState(EditState state);
    EditState state() const { return state_; }
    // The screen's own enabling and offering of a verb (an entry, a mode).
    void setEnabled(const QString& name, bool on);
    void setOffered(const QString& name, bool on);
    bool isOffered(const QString& name) const;
    // Offered and enabled: what a click or the verb's key may run.
    bool usable(const QString& name) const;
    // Runs the verb when it is usable (its key); answers whether it ran.
    bool trigger(const QString& name);

private:
    struct Slot {
        Verb verb;
        QToolButton* button = nullptr;
        bool enabled = true;  // by the screen
        bool allowed = true;  // by the right
    };
    Slot* find(const QString& name);
    const Slot* find(const QString& name) const;
    void apply(Slot& slot);

    HubContext& hub_;
    std::vector<Slot> slots_;
    EditState state_ = EditState::Browse;
};

// A glyph button: the picture of the program's bmp folder beside its caption.
QToolButton* glyphButton(HubContext& hub, QWidget* parent, const QString& name, const QString& caption, const QString& glyph);

// A date field and its calendar button ("Cal" + name, tip "Calendário"),
// which pops the calendar up under itself on `screen`.
struct DateField {
    QLineEdit* edit = nullptr;
    QToolButton* calendar = nullptr;
};
DateField dateField(HubContext& hub, QWidget* screen, QWidget* parent, const QString& name,
                    const QString& mask = QStringLiteral("99/99/9999"));

// The program's yes-or-no question: the user's nickname before the text
// (which starts with its own ", " or blank), "Responda-me" on yellow.
// True on yes.
bool askYes(const QString& text);

} // namespace shell
