#pragma once
// A register screen declared over its rules: its toolbar of verbs, the
// dataset (or the screen's own record) the bar follows, and the verbs the
// frame runs by itself, insert, alter, save, cancel and remove, over the
// register's rules and its declared rights and questions. The screen holds a
// RegisterScreen (it is no base class) and overrides only a verb whose
// behaviour differs, by giving that verb an action of its own.
//
//   register_ = new shell::RegisterScreen(hub_, this, u"PNIconis"_s, {
//       plainVerb("Incluir", u"Incluir"_s, {}, shell::Standard::Insert),
//       plainVerb("Gravar", u"&Salvar"_s, {}, shell::Standard::Save),
//       plainVerb("Pesquisar", u"&Busca"_s, {}, [this] { PesquisarClick(); }),
//   }, {.push = true});
//   register_->add({.data = &Dentista, .grid = DbgCliente, .model = dentistaModel, .edits = &edits,
//                   .nameField = u"NOME"_s,
//                   .rights = {.open = {u"DentistaVer"_s}, .insert = {u"DentistaIncluir"_s}},
//                   .rules = {.validate = [this] { return rules_.checkBeforeSave(Dentista); }}});
//
// Whatever route runs a verb (its button, its key, a look-up's "Cadastra-lo
// agora ?"), the frame checks its right; closing the screen with an edit
// open asks whether to save it.
#include "shell/components/fieldpage.h"
#include "shell/components/refusal.h"
#include "shell/components/registerframe.h"
#include <QHash>
#include <QObject>
#include <QStringList>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

class QLineEdit;
class QTabWidget;
class QTableView;

namespace db {
class Query;
}
namespace ui {
class QueryGridModel;
}

namespace shell {

class HubContext;

// When a question is asked.
enum class Ask {
    Never,
    Always,
    ByOption,  // while the network option "confirmaexclusao" is on
};

// The rights of a register's verbs: lines of the rights catalogue, any one
// of which grants the verb; none listed: everyone's.
struct RegisterRights {
    QStringList open, insert, alter, remove;
    // A verb whose right is not held is not offered (else it is shown disabled).
    bool hide = false;
};

// What the register tells when a right is not held, after the user's
// nickname; empty: nothing is told.
struct RightRefusals {
    QString open;
    QString openKind = QStringLiteral("OK");
    QString insert;
    QString alter = QStringLiteral(" Você não tem Direito a Alterar este arquivo, operação Abortarda !!!");
    QString alterKind = QStringLiteral("OK");
    QString remove;
};

// The questions of a register, declared; each is asked where its verb runs.
struct RegisterQuestions {
    // ", Deseja Realmente alterar este Arquivo ?" before an edit begins by
    // typing into a stored row (the Alterar verb asks nothing).
    bool whenEditingBegins = false;
    // Before a save, a cancel: once per edit (VerbBar::confirmSave); empty: none.
    QString save, cancel;
    Ask remove = Ask::Never;
    // The removal's question; none: ", Deseja Excluir este Registro ?".
    std::function<QString()> removeText;
    // Before a new row of the screen's own record; none: not asked.
    std::function<QString()> insertText;
    // The message box's mode of the insert and removal questions.
    int mode = 0;
    // Closing with an edit open: ", Deseja Gravar as Alterações ?".
    bool onClose = true;
};

// The register's rules, as the default verbs call them. Each answers a
// refusal (shown by the frame, the verb stopped) or nothing.
struct RegisterRules {
    // Whether a new row may begin now (a refusal with no text says nothing).
    std::function<std::optional<Refusal>()> mayInsert;
    // The checks of the row before it is written.
    std::function<std::optional<Refusal>()> validate;
    // Writes the row with what goes with it (a rename carried into other
    // tables, its lines); none: the dataset's own post. A refusal `failed`
    // drops the edit and reads the register again (RegisterHooks::reread).
    std::function<std::optional<Refusal>()> save;
    // The checks before a deletion is asked (an empty list, rows hanging on
    // this one).
    std::function<std::optional<Refusal>()> mayRemove;
    // Deletes the stored row with what goes with it; none: the dataset's own
    // delete. It runs with the row's edit still open (a refusal keeps it),
    // and drops the edit before it deletes.
    std::function<std::optional<Refusal>()> remove;
};

// A rules object bound to the register's row: its validate(row), save(row)
// and remove(row).
template <class Rules, class Row>
RegisterRules rulesOver(Rules& rules, Row& row)
{
    return {.validate = [&rules, &row] { return rules.validate(row); },
            .save = [&rules, &row] { return rules.save(row); },
            .remove = [&rules, &row] { return rules.remove(row); }};
}

// What a screen does around the default verbs; each may be left out.
struct RegisterHooks {
    // After the frame put the row into the register's edits: the rest of the
    // screen shown (pictures, lists, a status).
    std::function<void()> shown;
    // A field of a page typed (stored once per change when the edit is
    // left); none: RegisterScreen::setFieldText.
    std::function<void(const QString& field, const QString& text)> typed;
    // Where a refusal takes the user; none: its edit on its page when the
    // refusal names a page (or the grid has no such column), else its grid
    // column.
    std::function<void(const Refusal&)> focus;
    // A new row appended (its defaults come from the dataset's afterInsert).
    std::function<void()> inserted;
    // An edit began (the row's name before it is kept by the frame).
    std::function<void()> editing;
    // Before the checks of a save (a field still focused stored); false stops.
    std::function<bool()> beforeSave;
    std::function<void(bool isNew)> saved;
    // After a failed write: the register read again, on the row of that name
    // (empty: a new row was lost).
    std::function<void(const QString& kept)> reread;
    std::function<void()> cancelled;
    std::function<void()> removed;
    // The dataset's before-insert while the frame appends, where the dataset
    // guards its rows by itself (its own handler refuses the other appends);
    // none: the frame guards the dataset.
    std::function<void(db::Query&)> appending;
};

// One register of a screen: its dataset and what shows it.
struct Register {
    // The dataset (none while no dataset is open: the verbs do nothing).
    db::Query* data = nullptr;
    // A register of the screen's own record, no dataset: the screen tells
    // its state (RegisterScreen::setState).
    bool record = false;
    QTableView* grid = nullptr;
    ui::QueryGridModel* model = nullptr;
    QTabWidget* pages = nullptr;
    // The edits of its fields, by field name (any letter case).
    QHash<QString, QLineEdit*>* edits = nullptr;
    // The column of the row's name: kept when an edit begins (a rename, the
    // deletion's guard, the row read again after a failed write).
    QString nameField;
    // The grid column a new row starts in; none: the first.
    std::function<int()> startColumn;
    // A save first takes what is being typed in the focused edit (the
    // toolbar takes no focus); false where the grid commits its cells by
    // its own keys: then only a grid's open cell editor is taken.
    bool takesTyping = true;
    // How a field's text is shown in its edit; none: as the dataset reads it.
    std::function<QString(const QString& field, const QString& text)> display;
    RegisterRights rights;
    RightRefusals refusals;
    RegisterQuestions ask;
    RegisterRules rules;
    RegisterHooks on;
};

class RegisterScreen : public QObject {
    Q_OBJECT
public:
    // The toolbar of `verbs` (VerbBar) on `screen`; a verb declared with a
    // Standard and no action runs the frame's own. The screen adds its
    // registers before it is shown.
    RegisterScreen(HubContext& hub, QWidget* screen, const QString& barName, std::vector<Verb> verbs, VerbLook look = {});

    VerbBar* bar() const { return bar_; }

    // Adds a register and answers its index; the first one added is active.
    int add(Register r);
    // The register the verbs act on (its rights applied, its dataset followed).
    void activate(int index);
    int active() const { return active_; }
    Register& at(int index);
    Register& current() { return at(active_); }

    // Whether the user holds the right of the standard verb on the active
    // register (any one of its rights).
    bool may(Standard verb) const;
    // The right to open the register: told when not held.
    bool mayOpen();

    // The default verbs, on the active register.
    void insert();
    // An edit of the current row; `ask`: the question of a typed change.
    bool beginEdit(bool ask = true);
    // The same for a typing: an edit refused (a right not held, the
    // question answered no) ends the typing with the quiet abort. False
    // without a row to edit.
    bool editOrAbort(bool ask = true);
    bool save();
    void cancel();
    void remove();
    // Whether the active register's row is being edited or inserted.
    bool editing() const;
    bool inserting() const;
    // A record register's state (the screen's own record, no dataset).
    void setState(EditState state);
    // The dataset a register shows now (a screen of several tables).
    void setData(int index, db::Query* data);

    // An open edit of the active register settled before its rows are read
    // again, with the question of a closing screen: yes saves it (false when
    // the save is refused: the edit stays), no drops it.
    bool settleEdit();

    // The row's name as stored: kept when its edit began (empty on a new row).
    QString storedName() const;
    // Moves to a grid row (from 0), saving a pending change first.
    bool goToRow(int row);

    // A typed value into the current row: the edit begun (after its
    // question), the text written and shown.
    void setFieldText(const QString& field, const QString& text);
    // The refusal's box, then where it takes the user.
    void refuse(const Refusal& r);
    // The row shown: the register's edits, then the screen's own (shown),
    // the grid's current row following the dataset.
    void show();
    // True while the row is being shown (a change of a control is no typing).
    const bool& showing() const { return showing_; }

    // A page of captioned edits of `fields` on the register's pages, stored
    // through `typed` once per change. Answers the page.
    QWidget* addPage(int index, const QString& name, const QString& caption, const PageFields& fields, int columns,
                     QObject* keys);
    // The register's grid following its dataset: a row chosen saves a
    // pending change first (goToRow).
    void followGrid(int index);
    // The edit of a field of the active register (any letter case).
    QLineEdit* edit(const QString& field) const;

protected:
    // The close of the screen with an edit open asks first.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool rightHeld(const QStringList& rights) const;
    bool closed(const Register& r) const;
    // An insert or a removal may run: the dataset open, the right held (else
    // told), the rules' check passed (else shown).
    bool mayRun(Standard verb);
    void applyRights(Register& r);
    void tell(const QString& text, const QString& kind = QStringLiteral("OK"));
    bool askRemoval(const Register& r);
    void dropEdit(Register& r);
    // The edit dropped and the row shown as it is stored.
    void discard(Register& r);
    bool editingOf(int index) const;
    // Asks before the screen closes with an edit open; false keeps it open.
    bool mayClose();
    bool closing_ = false;
    // The question of an open edit of a register: yes saves it (false when
    // refused), no drops it.
    bool settle(int index);

    HubContext& hub_;
    QWidget* screen_;
    VerbBar* bar_ = nullptr;
    std::deque<Register> registers_;  // a register stays where it is as others are added
    std::vector<EditState> states_;   // of the record registers
    int active_ = -1;
    bool inserting_ = false;
    bool showing_ = false;
    QString storedName_;
};

} // namespace shell
