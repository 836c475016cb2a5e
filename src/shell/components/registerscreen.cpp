/*
 * Runs the edit cycle of one or more registers on a screen: insert, alter, save, cancel, remove,
 * and the questions on closing. One register is active at a time, and the verbs, the bar and the
 * rights work on that one. A register keeps its edit state either in its dataset or, when `record`
 * is set, in states_. Each operation checks state, rights and rules before it changes anything,
 * then calls the screen's hooks and refreshes the fields through show(). showing_ marks those
 * refreshes, so that they are not taken for the user's typing or row moves.
 */
#include "shell/components/registerscreen.h"
#include "platform/db/query.h"
#include "platform/ui/controltext.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/querygridmodel.h"
#include "platform/ui/quietabort.h"
#include "shell/cfg.h"
#include "shell/components/registergrid.h"
#include "shell/hub/context.h"
#include "shell/hub/rights.h"
#include <QCloseEvent>
#include <QScopeGuard>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>
#include <utility>

namespace shell {

namespace {

// A verb left to the frame: its action is the frame's own.
std::function<void()> standardAction(RegisterScreen* frame, Standard standard)
{
    // Alter passes false to beginEdit, so pressing the verb skips the question that typing into a
    // field asks.
    switch (standard) {
    case Standard::Insert: return [frame] { frame->insert(); };
    case Standard::Alter: return [frame] { frame->beginEdit(false); };
    case Standard::Save: return [frame] { frame->save(); };
    case Standard::Cancel: return [frame] { frame->cancel(); };
    case Standard::Remove: return [frame] { frame->remove(); };
    case Standard::None: break;
    }
    return {};
}

} // namespace

RegisterScreen::RegisterScreen(HubContext& hub, QWidget* screen, const QString& barName, std::vector<Verb> verbs, VerbLook look)
    : QObject(screen), hub_(hub), screen_(screen)
{
    // Actions are filled in before the list is moved into the bar. A verb that brings its own
    // action keeps it and is still found by its standard role.
    for (Verb& v : verbs)
        if (v.standard != Standard::None && !v.action)
            v.action = standardAction(this, v.standard);
    bar_ = new VerbBar(hub, screen, barName, std::move(verbs), look);
    // The bar may stand on a panel of the screen: its window is the one closed.
    screen->window()->installEventFilter(this);
}

// Returns the index by which the register is addressed later. states_ grows along with registers_,
// so one index serves both, and the first register added becomes the active one.
int RegisterScreen::add(Register r)
{
    registers_.push_back(std::move(r));
    states_.push_back(EditState::Browse);
    const int index = int(registers_.size()) - 1;
    if (db::Query* data = registers_.back().data; data && !registers_.back().on.appending) {
        // Only the frame's insert (or the grid of an empty list, where the
        // insert is offered) appends a row.
        data->events.beforeInsert = [this, index, before = data->events.beforeInsert](db::Query& d) {
            const QString verb = bar_->nameOf(Standard::Insert);
            // Outside insert(), a row may be appended only to the active register's empty list,
            // with an insert verb that is usable and a right that is held. With one row already
            // there, the append is aborted.
            if (!inserting_ && !(index == active_ && d.isEmpty() && !verb.isEmpty() && bar_->usable(verb) && may(Standard::Insert)))
                ui::quietAbort();
            // What the screen's data module does before a new row.
            if (before)
                before(d);
        };
    }
    if (active_ < 0)
        activate(index);
    return index;
}

Register& RegisterScreen::at(int index) { return registers_.at(size_t(index)); }

// Makes the register the one that the verbs act on, and points the bar's rights, questions and
// edit state at it.
void RegisterScreen::activate(int index)
{
    // The register being left must stop reporting its state, or its changes would go on enabling
    // and disabling buttons that now serve another.
    if (active_ >= 0 && active_ != index)
        if (db::Query* before = current().data)
            before->events.stateChanged = nullptr;
    active_ = index;
    Register& r = current();
    applyRights(r);
    bar_->setQuestions({.save = r.ask.save, .cancel = r.ask.cancel});
    if (r.data)
        bar_->follow(*r.data);
    else
        bar_->setState(r.record ? states_[size_t(index)] : EditState::Browse);
}

// Holding one of the listed rights is enough; an empty list lets everyone through.
bool RegisterScreen::rightHeld(const QStringList& rights) const
{
    if (rights.isEmpty())
        return true;
    for (const QString& right : rights)
        if (hub_.rights().UserHasRight(right))
            return true;
    return false;
}

void RegisterScreen::applyRights(Register& r)
{
    const std::pair<Standard, const QStringList*> verbs[] = {
        {Standard::Insert, &r.rights.insert}, {Standard::Alter, &r.rights.alter}, {Standard::Remove, &r.rights.remove}};
    for (const auto& [standard, rights] : verbs) {
        const QString name = bar_->nameOf(standard);
        if (name.isEmpty())
            continue;
        // `hide` decides how a missing right looks: the button disappears, or it stays in view but
        // disabled.
        const bool held = rightHeld(*rights);
        if (r.rights.hide)
            bar_->setOffered(name, held);
        else
            bar_->setAllowed(name, held);
    }
}

// Asks the rights anew at each call, independently of how the buttons look. Save and Cancel need
// no right of their own.
bool RegisterScreen::may(Standard verb) const
{
    const Register& r = registers_.at(size_t(active_));
    switch (verb) {
    case Standard::Insert: return rightHeld(r.rights.insert);
    case Standard::Alter: return rightHeld(r.rights.alter);
    case Standard::Remove: return rightHeld(r.rights.remove);
    default: return true;
    }
}

bool RegisterScreen::mayOpen()
{
    if (rightHeld(current().rights.open))
        return true;
    tell(current().refusals.open, current().refusals.openKind);
    return false;
}

void RegisterScreen::tell(const QString& text, const QString& kind)
{
    if (!text.isEmpty())
        tellUser(text, ui::clRed, kind);
}

// A record register answers from states_, any other from its dataset; without a dataset it is not
// editing.
bool RegisterScreen::editingOf(int index) const
{
    const Register& r = registers_.at(size_t(index));
    return r.record ? states_[size_t(index)] != EditState::Browse : r.data && db::editing(*r.data);
}

// A record register never counts as closed, since it can work without an open dataset.
bool RegisterScreen::closed(const Register& r) const { return !r.record && (!r.data || !r.data->isOpen()); }

void RegisterScreen::setData(int index, db::Query* data)
{
    Register& r = at(index);
    if (r.data == data)
        return;
    // The bar's handler is taken off the old dataset before the swap. An inactive register needs
    // neither this nor the follow below, because activate() attaches its dataset when its turn
    // comes.
    if (index == active_ && r.data)
        r.data->events.stateChanged = nullptr;
    r.data = data;
    if (index != active_)
        return;
    if (data)
        bar_->follow(*data);
    else
        bar_->setState(EditState::Browse);
}

bool RegisterScreen::editing() const { return active_ >= 0 && editingOf(active_); }

// Needs an active register, unlike editing(), which answers false when there is none.
bool RegisterScreen::inserting() const
{
    const Register& r = registers_.at(size_t(active_));
    return r.record ? states_[size_t(active_)] == EditState::Insert : r.data && r.data->state() == db::DatasetState::Insert;
}

void RegisterScreen::setState(EditState state)
{
    states_[size_t(active_)] = state;
    if (current().record)
        bar_->setState(state);
    // The stored name matters only while an existing row is altered, so insert and browse both
    // forget it.
    if (state != EditState::Edit)
        storedName_.clear();
}

QString RegisterScreen::storedName() const
{
    const Register& r = registers_.at(size_t(active_));
    // During an edit the dataset's field may already hold the newly typed name, so the name kept
    // when the edit began is returned instead.
    if (editing() || !r.data || r.nameField.isEmpty())
        return storedName_;
    return r.data->isOpen() && r.data->currentRow() ? r.data->textOf(r.nameField) : QString();
}

// ------------------------------------------------------------------ verbs

bool RegisterScreen::mayRun(Standard verb)
{
    // Serves Insert and Remove only: any verb other than Insert is judged by the removal's refusal
    // text and rule. The right is checked before the screen's rule, so a user without it never
    // reaches that rule.
    Register& r = current();
    if (closed(r))
        return false;
    if (!may(verb)) {
        tell(verb == Standard::Insert ? r.refusals.insert : r.refusals.remove);
        return false;
    }
    const auto& check = verb == Standard::Insert ? r.rules.mayInsert : r.rules.mayRemove;
    if (const std::optional<Refusal> refusal = check ? check() : std::nullopt) {
        refuse(*refusal);
        return false;
    }
    return true;
}

void RegisterScreen::insert()
{
    Register& r = current();
    if (!mayRun(Standard::Insert))
        return;
    // A dataset's pending row is saved first; a record register's new row
    // takes what its screen holds.
    if (!r.record && editing() && !save())
        return;
    if (r.ask.insertText && !askYes(r.ask.insertText(), r.ask.mode))
        return;
    if (r.grid)
        r.grid->setFocus();
    storedName_.clear();
    if (!r.record) {
        // Lets the beforeInsert handler from add() accept this append. The flag drops when the
        // block is left, even by an abort, so later appends are guarded again.
        inserting_ = true;
        struct Back {
            bool& flag;
            ~Back() { flag = false; }
        } back{inserting_};
        // A dataset that guards its rows by itself takes the frame's own
        // handler while the frame appends.
        std::function<void(db::Query&)> guard;
        // The screen's own handler waits in `guard` while `appending` stands in for it, and is put
        // back on leaving the block, whether or not the append went through.
        if (r.on.appending)
            guard = std::exchange(r.data->events.beforeInsert, r.on.appending);
        struct Guard {
            db::Query* data;
            std::function<void(db::Query&)>& guard;
            bool swapped;
            ~Guard()
            {
                if (swapped)
                    data->events.beforeInsert = std::move(guard);
            }
        } restore{r.data, guard, bool(r.on.appending)};
        r.data->append();
    } else {
        setState(EditState::Insert);
    }
    // Runs once the new row exists, so the screen can fill in its defaults before the grid and the
    // fields are refreshed.
    if (r.on.inserted)
        r.on.inserted();
    if (r.record)
        return;
    if (r.model)
        r.model->reload();
    show();
    if (r.grid && r.model)
        r.grid->setCurrentIndex(r.model->index(r.data->recNo() - 1, r.startColumn ? r.startColumn() : 0));
}

// Answers whether the register is now being edited; an edit or insert already under way counts as
// yes and asks nothing. A refusal calls show() to put the stored values back over what was typed.
bool RegisterScreen::beginEdit(bool ask)
{
    Register& r = current();
    if (editing())
        return true;
    if (!r.record && (closed(r) || !r.data->currentRow()))
        return false;
    if (!may(Standard::Alter)) {
        tell(r.refusals.alter, r.refusals.alterKind);
        show();
        return false;
    }
    if (ask && r.ask.whenEditingBegins && !askYes(QStringLiteral(", Deseja Realmente alterar este Arquivo ?"))) {
        show();
        return false;
    }
    if (!r.record) {
        r.data->edit();
        // Read before any field is changed, so it is still the name the row is stored under.
        storedName_ = r.nameField.isEmpty() ? QString() : r.data->textOf(r.nameField);
    } else {
        setState(EditState::Edit);
    }
    if (r.on.editing)
        r.on.editing();
    return true;
}

// With a row that could have been edited, a refusal aborts the caller's whole operation. With a
// closed or empty dataset there is nothing to protect, and it just answers false.
bool RegisterScreen::editOrAbort(bool ask)
{
    if (beginEdit(ask))
        return true;
    const db::Query* data = current().data;
    if (!data || (data->isOpen() && data->currentRow()))
        ui::quietAbort();
    return false;
}

// True means nothing is left pending, which includes having had nothing to save; false means the
// caller must not move on.
bool RegisterScreen::save()
{
    Register& r = current();
    // What is being typed is taken first: the toolbar takes no focus. A
    // grid that commits its cells by its own keys still loses no open cell.
    if (r.takesTyping)
        ui::takeTypedText(screen_->window());
    else
        ui::takeOpenCell(screen_->window());
    // Runs before the editing test, so the screen's hook is called even when no edit is open.
    if (r.on.beforeSave && !r.on.beforeSave())
        return false;
    if (!editing())
        return true;
    if (!bar_->confirmSave())
        return false;
    // Taken before the post, which ends the insert state; `saved` needs to know afterwards which
    // kind of save it was.
    const bool isNew = inserting();
    if (r.rules.validate)
        if (const std::optional<Refusal> refusal = r.rules.validate()) {
            refuse(*refusal);
            return false;
        }
    // A copy, because dropEdit() clears storedName_ before `reread` needs it to find the old row.
    // For a new row it is empty.
    const QString kept = isNew ? QString() : storedName_;
    std::optional<Refusal> failure;
    // The screen's own save rule replaces the post altogether, so for a dataset register that rule
    // has to end the edit itself.
    if (r.rules.save)
        failure = r.rules.save();
    else if (!r.record)
        r.data->post();
    if (failure) {
        refuse(*failure);
        // A plain refusal leaves the edit open for correction. A refusal marked `failed` gives the
        // edit up and shows the row as stored.
        if (failure->failed) {
            dropEdit(r);
            if (r.on.reread)
                r.on.reread(kept);
            show();
        }
        return false;
    }
    storedName_.clear();
    if (r.record)
        setState(EditState::Browse);
    if (r.on.saved)
        r.on.saved(isNew);
    return true;
}

// Ends the edit without questions or hooks. For a record register it goes through setState(),
// which works on the active one, so that register must be active.
void RegisterScreen::dropEdit(Register& r)
{
    if (r.record)
        setState(EditState::Browse);
    else if (r.data && db::editing(*r.data))
        r.data->cancel();
    storedName_.clear();
}

void RegisterScreen::cancel()
{
    Register& r = current();
    if (closed(r))
        return;
    // With no edit open no question is asked, and the cancel still reloads and redraws.
    if (editing() && !bar_->confirmCancel())
        return;
    discard(r);
}

void RegisterScreen::discard(Register& r)
{
    dropEdit(r);
    if (r.on.cancelled)
        r.on.cancelled();
    if (r.model)
        r.model->reload();
    show();
}

bool RegisterScreen::askRemoval(const Register& r)
{
    // ByOption asks only while the network option is on; Never goes straight to the removal.
    if (r.ask.remove == Ask::Never
        || (r.ask.remove == Ask::ByOption && !cfg::isOn(hub_, cfg::networkOption::confirmaexclusao)))
        return true;
    return askYes(r.ask.removeText ? r.ask.removeText() : QStringLiteral(", Deseja Excluir este Registro ?"), r.ask.mode);
}

void RegisterScreen::remove()
{
    Register& r = current();
    // The question comes last, so the user is not asked about a removal that would be refused or
    // has no row.
    if (!mayRun(Standard::Remove) || (!r.record && r.data->isEmpty()) || !askRemoval(r))
        return;
    if (inserting()) {
        // A row never stored goes as a cancel does.
        discard(r);
        return;
    }
    if (r.rules.remove) {
        if (const std::optional<Refusal> refusal = r.rules.remove()) {
            refuse(*refusal);
            return;
        }
    } else if (!r.record) {
        // A pending edit is cancelled first, so that the removal does not start from a
        // half-changed row.
        dropEdit(r);
        r.data->remove();
    }
    if (editing())
        dropEdit(r);
    storedName_.clear();
    if (r.on.removed)
        r.on.removed();
    if (r.model)
        r.model->reload();
    show();
}

// A pending edit is saved first, and a refused save keeps the dataset on its row. Without a
// dataset the answer is false.
bool RegisterScreen::goToRow(int row)
{
    db::Query* data = current().data;
    return data && moveToRow(*data, row, [this] { return save(); });
}

// ------------------------------------------------------------------ fields

void RegisterScreen::setFieldText(const QString& field, const QString& text)
{
    Register& r = current();
    if (!r.data || !r.data->isOpen())
        return;
    // Typing into a browsed row opens the edit first, with its question. If that is refused, or
    // the list is empty, the text is not written.
    if (r.data->state() == db::DatasetState::Browse && (r.data->isEmpty() || !beginEdit(true)))
        return;
    r.data->fieldByName(field).setAsString(text);
    if (r.model)
        r.model->refreshCurrent();
    show();
}

void RegisterScreen::refuse(const Refusal& refusal)
{
    if (!refusal.shown && !refusal.text.isEmpty())
        ui::ShowMessageBox(refusal.text, refusal.title, refusal.kind, 0, refusal.colour);
    Register& r = current();
    // A screen with its own focus hook takes over completely, and the search for a field or cell
    // below is skipped.
    if (r.on.focus) {
        r.on.focus(refusal);
        return;
    }
    QLineEdit* e = edit(refusal.field);
    const int column = r.model && !refusal.field.isEmpty() ? r.model->columnOf(refusal.field) : -1;
    // A field found both as an edit and as a grid column gets the focus in the grid, unless the
    // refusal names a page. Before the edit is focused its tab is brought forward, matched by
    // caption, by object name or by containing the edit.
    if (e && (!refusal.page.isEmpty() || column < 0)) {
        if (r.pages)
            for (int i = 0; i < r.pages->count(); ++i)
                if (r.pages->tabText(i) == refusal.page || r.pages->widget(i)->objectName() == refusal.page
                    || r.pages->widget(i)->isAncestorOf(e))
                    r.pages->setCurrentIndex(i);
        e->setFocus();
    } else if (column >= 0 && r.grid && r.data) {
        // With no current record recNo() - 1 could fall below 0, so the row is held at 0 or above.
        r.grid->setCurrentIndex(r.model->index(qMax(0, r.data->recNo() - 1), column));
        r.grid->setFocus();
    }
}

QLineEdit* RegisterScreen::edit(const QString& field) const
{
    const Register& r = registers_.at(size_t(active_));
    if (!r.edits || field.isEmpty())
        return nullptr;
    // Tries the name as given, then in lower and upper case: "Nome", "nome", "NOME". Other
    // mixtures of case are not found.
    for (const QString& key : {field, field.toLower(), field.toUpper()})
        if (QLineEdit* e = r.edits->value(key))
            return e;
    return nullptr;
}

void RegisterScreen::show()
{
    Register& r = current();
    // The old value is restored rather than false, so a show() nested in another, say from a hook,
    // does not end the outer one's quiet early.
    const bool was = showing_;
    showing_ = true;
    struct Back {
        bool& flag;
        bool was;
        ~Back() { flag = was; }
    } back{showing_, was};
    const bool any = r.data && r.data->isOpen() && r.data->currentRow();
    if (r.edits && r.data)
        for (auto it = r.edits->begin(); it != r.edits->end(); ++it) {
            QString text = any && r.data->hasField(it.key()) ? r.data->textOf(it.key()) : QString();
            if (r.display)
                text = r.display(it.key(), text);
            // Both sides are compared as displayed, and an edit that already matches is left
            // alone, which keeps its cursor where the user has it.
            if ((r.display ? r.display(it.key(), it.value()->text()) : it.value()->text()) != text)
                it.value()->setText(text);
        }
    if (r.on.shown)
        r.on.shown();
    if (any && r.grid && r.model) {
        const QModelIndex at = r.grid->currentIndex();
        const int row = r.data->recNo() - 1;
        // Only the row is corrected: the current column is kept, and the start column serves only
        // when the grid has no current cell.
        if (!at.isValid() || at.row() != row)
            r.grid->setCurrentIndex(r.model->index(row, at.isValid() ? at.column() : (r.startColumn ? r.startColumn() : 0)));
    }
}

// Needs the register's `edits` to be set. The callback looks the register up by index each time
// and passes on only real changes: text that show() wrote, or that equals the stored value, would
// otherwise open an edit.
QWidget* RegisterScreen::addPage(int index, const QString& name, const QString& caption, const PageFields& fields, int columns,
                                 QObject* keys)
{
    Register& r = at(index);
    return addFieldPage(r.pages, name, caption, fields, columns, keys, *r.edits, [this, index](const QString& field, QLineEdit* e) {
        Register& g = at(index);
        if (showing_ || index != active_ || !g.data || !g.data->isOpen() || !g.data->currentRow()
            || (g.display ? g.display(field, e->text()) == g.display(field, g.data->textOf(field)) : e->text() == g.data->textOf(field)))
            return;
        ui::runGuarded([&] {
            if (g.on.typed)
                g.on.typed(field, e->text());
            else
                setFieldText(field, e->text());
        });
    });
}

// Needs the grid, with its model, and the dataset in place. showing_ goes in by reference, so rows
// that show() selects move no dataset.
void RegisterScreen::followGrid(int index)
{
    Register& r = at(index);
    db::Query* data = r.data;
    followRows(r.grid, showing_, [data] { return data->recNo() - 1; }, [this, index](int row) {
        // goToRow() and the save inside it work on the active register, so the grid's own register
        // must be made active first.
        if (index != active_)
            activate(index);
        return goToRow(row);
    });
}

// ------------------------------------------------------------------ closing

bool RegisterScreen::mayClose()
{
    // What is being typed belongs to the row: the field with the focus is
    // taken first, as leaving it would (a row whose only change is that
    // field is asked about too, and "Sim" stores it).
    bool taken = true;
    // Taking the text can run the screen's code; should that lead back here, closing_ keeps the
    // text from being taken a second time.
    if (!closing_) {
        closing_ = true;
        const auto done = qScopeGuard([this] { closing_ = false; });
        taken = ui::runGuarded([this] { ui::takeTypedText(screen_->window()); });
    }
    if (!taken)
        return false;
    // Goes through every register, not just the active one, and the first edit that is neither
    // stored nor dropped stops the closing.
    for (size_t i = 0; i < registers_.size(); ++i) {
        Register& r = registers_[i];
        if (!r.ask.onClose || !editingOf(int(i)))
            continue;
        // A dropped edit: the screen closes as it was stored.
        if (!settle(int(i)))
            return false;
    }
    return true;
}

bool RegisterScreen::settleEdit() { return !editing() || settle(active_); }

// True when the edit is over, stored or dropped; false when the user chose to store it and the
// save did not succeed.
bool RegisterScreen::settle(int index)
{
    Register& r = registers_[size_t(index)];
    if (!askYes(QStringLiteral(", Deseja Gravar as Alterações ?"))) {
        // dropEdit() changes the active register's state, so this one is made active for the call
        // alone.
        const int was = active_;
        active_ = index;
        dropEdit(r);
        active_ = was;
        return true;
    }
    if (index != active_)
        activate(index);
    bool saved = false;
    // An abort inside the save leaves `saved` false, so the edit counts as unsettled and the
    // screen stays open.
    ui::runGuarded([&] { saved = save(); });
    return saved;
}

bool RegisterScreen::eventFilter(QObject* watched, QEvent* event)
{
    // Ignoring the event keeps the window open, and returning true stops it from reaching the
    // window's own close handling.
    if (watched == screen_->window() && event->type() == QEvent::Close && !mayClose()) {
        event->ignore();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace shell
