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
#include "platform/ui/color.h"
#include <QString>
#include <QWidget>
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

class QAbstractButton;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace db {
class Query;
}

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

// The verbs a register screen runs by itself (RegisterScreen): a verb
// declared with one of them and no action runs the frame's own.
enum class Standard { None, Insert, Alter, Save, Cancel, Remove };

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
    bool inPlaceOfPrevious = false;  // stands where the verb before it stands (one of the two is shown)
    QString tip;
    std::function<void()> action;
    Standard standard = Standard::None;  // the register frame's verb it is
};

// A verb of the older registers' push bars: everyone's, usable in every
// state (the screen enables it), no help topic; hidden until offered when
// `hidden`.
Verb plainVerb(const char* name, const QString& caption, const QString& tip, std::function<void()> action, bool hidden = false);
// A verb of the older registers' push bars that the register frame runs
// (RegisterScreen): everyone's, usable in every state, no help topic. An
// action given overrides the frame's own (the verb keeps its rights).
Verb plainVerb(const char* name, const QString& caption, const QString& tip, Standard standard,
               std::function<void()> action = {});

// How a toolbar of verbs looks.
struct VerbLook {
    bool push = false;   // push buttons in place of tools
    int columns = 0;     // buttons a row; 0: one row
    int fit = 0;         // a push button no wider than its caption and this; 0: its own width
    bool focus = false;  // push buttons that take the focus (by Tab and click)
    bool fill = false;   // the buttons share the bar's whole width (no stretch after the last)
};

// The toolbar of verbs: the buttons in their declared order and a stretch
// after the last. Of tools (the default look): text under the glyph, on the
// theme's solid colour. Of push buttons: the plain captioned buttons of the
// older registers (see VerbLook).
//
// A verb is usable when it is offered (shown), enabled by the screen, its
// right is held and the edit state is one of its states; setState and
// setEnabled only ever narrow what the other two allow.
class VerbBar : public QWidget {
    Q_OBJECT
public:
    using Look = VerbLook;
    VerbBar(HubContext& hub, QWidget* parent, const QString& name, std::vector<Verb> verbs, Look look = {});

    // The verb's button, of the bar's look (a tool, or a push button).
    QAbstractButton* widget(const QString& name) const;
    QToolButton* button(const QString& name) const;
    QPushButton* pushButton(const QString& name) const;
    // Points a screen's members at the push buttons of the named verbs.
    void bind(std::initializer_list<std::pair<QPushButton**, const char*>> members) const;
    // The edit state: each verb enabled in its own states.
    void setState(EditState state);
    EditState state() const { return state_; }
    // The screen's own enabling and offering of a verb (an entry, a mode).
    void setEnabled(const QString& name, bool on);
    void setOffered(const QString& name, bool on);
    bool isOffered(const QString& name) const;
    // Whether the user holds the verb's right (a register that changes its
    // rights with its mode sets them anew).
    void setAllowed(const QString& name, bool on);
    // The name of the verb that is the frame's `standard` one; empty: none.
    QString nameOf(Standard standard) const;
    // Offered and enabled: what a click or the verb's key may run.
    bool usable(const QString& name) const;
    // Runs the verb when it is usable (its key); answers whether it ran.
    bool trigger(const QString& name);

    // The bar follows the screen's dataset: browse, insert and edit as the
    // dataset goes (a closed dataset reads as browse). The bar takes the
    // dataset's stateChanged handler.
    void follow(db::Query& dataset);
    // The screen's save and cancel questions (its own texts, after the
    // user's nickname); empty: none asked.
    struct Questions {
        QString save;
        QString cancel;
    };
    void setQuestions(Questions questions) { questions_ = std::move(questions); }
    // Asks the save (cancel) question before a post (a cancel) of the
    // followed dataset. A yes holds until the dataset changes state, so a
    // save that several paths reach (the verb, a move to another row, the
    // closing of the screen) asks once. True when none is declared.
    bool confirmSave();
    bool confirmCancel();

private:
    struct Slot {
        Verb verb;
        QAbstractButton* button = nullptr;
        bool enabled = true;  // by the screen
        bool allowed = true;  // by the right
    };
    Slot* find(const QString& name);
    const Slot* find(const QString& name) const;
    void apply(Slot& slot);
    QAbstractButton* make(const Verb& verb, const Look& look);

    bool confirm(const QString& text, bool& answered);

    HubContext& hub_;
    std::vector<Slot> slots_;
    EditState state_ = EditState::Browse;
    Questions questions_;
    bool saveAnswered_ = false;
    bool cancelAnswered_ = false;
};

// The filter panel of a register: a bordered box titled "Filtro" with the
// screen's fields, one captioned line each, and its two verbs, "Siga"
// (narrows the rows) and "Cancelar" (empties the fields, hides the panel
// and shows every row again). Hidden until the screen opens it; Enter goes
// from field to field and filters from the last, Esc cancels.
class FilterPanel : public QWidget {
    Q_OBJECT
public:
    struct Field {
        QString name;  // the edit's objectName
        QString caption;
        QString mask;  // an input mask; empty: free text
    };
    // The fields stand in `columns` columns of captioned edits, filled row
    // by row (a long filter in two keeps the panel inside a 768-pixel screen).
    FilterPanel(HubContext& hub, QWidget* parent, const QString& name, std::vector<Field> fields,
                std::function<void()> onApply, std::function<void()> onCancel, int columns = 1);

    QLineEdit* field(const QString& name) const;
    // A field's text, trimmed.
    QString text(const QString& name) const;
    QToolButton* siga() const { return siga_; }
    QToolButton* cancelar() const { return cancelar_; }
    // Shown with the first field focused.
    void open();
    void clear();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // Enter in a field: on to the next, or from the last one open to typing
    // (the fields after it disabled or hidden) the filter runs (a masked
    // field half typed included, which gives no returnPressed).
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void cancel();

    std::vector<QLineEdit*> fields_;
    QToolButton* siga_ = nullptr;
    QToolButton* cancelar_ = nullptr;
    std::function<void()> apply_;
    std::function<void()> cancel_;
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
// The calendar button of a date edit ("Cal" + the edit's name, tip
// "Calendário"): the glyph, or without one (or its file) the caption "..." on
// a button that takes no focus from the typing.
QToolButton* calendarButton(HubContext& hub, QWidget* screen, QWidget* parent, QLineEdit* edit,
                            const QString& glyph = QStringLiteral("data22.bmp"));

// The program's yes-or-no question: the user's nickname before the text
// (which starts with its own ", " or blank), "Responda-me" on yellow.
// True on yes.
bool askYes(const QString& text, int mode = 0);
// The program's notice: the user's nickname before the text (which starts
// with its own ", " or blank), captioned "Atenção", with an OK (of the
// message box's `kind`: "ERRO" for a failure).
void tellUser(const QString& text, ui::TColor colour, const QString& kind = QStringLiteral("OK"));

} // namespace shell
