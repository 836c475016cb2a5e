#include "admin/config/dbcontrols.h"
#include "platform/db/query.h"
#include "platform/ui/controltext.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>

namespace admin::internal {

using namespace Qt::StringLiterals;

void EditRow(db::Query& dataset)
{
    if (dataset.state() == db::DatasetState::Edit || dataset.state() == db::DatasetState::Insert)
        return;
    if (dataset.isEmpty())
        dataset.append();
    else
        dataset.edit();
}

QString DbControls::textOf(const QWidget* control)
{
    // Formatted texts are kept as Qt rich text.
    if (auto* t = qobject_cast<const QTextEdit*>(control))
        return t->toHtml();
    // A tick holds a yes/no column.
    if (auto* c = qobject_cast<const QCheckBox*>(control))
        return c->isChecked() ? u"S"_s : u"N"_s;
    return ui::controlText(control);
}

void DbControls::setTextOf(QWidget* control, const QString& text)
{
    // A fixed list shows no entry for a value it does not hold.
    if (auto* c = qobject_cast<QComboBox*>(control); c && !c->isEditable()) {
        c->setCurrentIndex(c->findText(text, Qt::MatchFixedString));
        return;
    }
    if (auto* c = qobject_cast<QCheckBox*>(control)) {
        c->setChecked(text.trimmed().toUpper() == u"S"_s);
        return;
    }
    if (auto* t = qobject_cast<QTextEdit*>(control)) {
        if (Qt::mightBeRichText(text))
            t->setHtml(text);
        else
            t->setPlainText(text);
        t->document()->setModified(false);
        return;
    }
    ui::setControlText(control, text);
    if (auto* e = qobject_cast<QLineEdit*>(control))
        e->setCursorPosition(0);
}

void DbControls::bind(QWidget* control, db::Query* dataset, const QString& column, Rule rule)
{
    bindings_.push_back(Binding{control, dataset, column, std::move(rule), {}});
    control->installEventFilter(this);
    if (auto* c = qobject_cast<QComboBox*>(control); c && !c->isEditable())
        connect(c, &QComboBox::activated, this, [this, c] { ui::runGuarded([&] { write(c); }); });
    // A line edit finished (Enter, or a drop-down list's choice written
    // into it) is taken as when it is left.
    if (auto* e = qobject_cast<QLineEdit*>(control))
        connect(e, &QLineEdit::editingFinished, this, [this, e] {
            if (!loading_)
                leave(e);
        });
    // A tick writes its column as it is ticked.
    if (auto* c = qobject_cast<QCheckBox*>(control))
        connect(c, &QCheckBox::toggled, this, [this, c] {
            if (!loading_)
                ui::runGuarded([&] { write(c); });
        });
}

void DbControls::setAfterLeave(QWidget* control, std::function<void(QWidget*)> check)
{
    const int i = indexOf(control);
    if (i >= 0)
        bindings_[size_t(i)].afterLeave = std::move(check);
}

void DbControls::setRule(QWidget* control, Rule rule)
{
    const int i = indexOf(control);
    if (i >= 0)
        bindings_[size_t(i)].rule = std::move(rule);
}

int DbControls::indexOf(const QWidget* control) const
{
    for (size_t i = 0; i < bindings_.size(); ++i)
        if (bindings_[i].control == control)
            return int(i);
    return -1;
}

QWidget* DbControls::controlOf(const QString& column) const
{
    for (const Binding& b : bindings_)
        if (b.column.compare(column, Qt::CaseInsensitive) == 0)
            return b.control;
    return nullptr;
}

QString DbControls::columnOf(const QWidget* control) const
{
    const int i = indexOf(control);
    return i < 0 ? QString() : bindings_[size_t(i)].column;
}

db::Query* DbControls::datasetOf(const QWidget* control) const
{
    const int i = indexOf(control);
    return i < 0 ? nullptr : bindings_[size_t(i)].dataset;
}

QList<QWidget*> DbControls::controls() const
{
    QList<QWidget*> list;
    for (const Binding& b : bindings_)
        if (b.control)
            list << b.control;
    return list;
}

QString DbControls::Binding::storedText() const
{
    QString text;
    if (dataset && dataset->isOpen() && !dataset->isEmpty() && dataset->hasField(column))
        text = dataset->fieldByName(column).asString();
    return shown ? shown(text) : text;
}

void DbControls::setShown(QWidget* control, std::function<QString(const QString&)> shown)
{
    const int i = indexOf(control);
    if (i < 0)
        return;
    bindings_[size_t(i)].shown = std::move(shown);
    show(bindings_[size_t(i)]);
}

void DbControls::show(Binding& b)
{
    if (!b.control)
        return;
    const QString text = b.storedText();
    loading_ = true;
    setTextOf(b.control, text);
    loading_ = false;
}

void DbControls::load(const db::Query* dataset)
{
    if (!dataset)
        written_ = false;
    for (Binding& b : bindings_)
        if (!dataset || b.dataset == dataset)
            show(b);
}

void DbControls::reload(QWidget* control)
{
    const int i = indexOf(control);
    if (i >= 0)
        show(bindings_[size_t(i)]);
}

bool DbControls::commit(QWidget* control)
{
    // A fixed list writes its column when an entry is chosen: one that shows
    // no entry (its value is not listed) leaves the column as it is.
    if (auto* c = qobject_cast<QComboBox*>(control); c && !c->isEditable())
        return true;
    return write(control);
}

bool DbControls::write(QWidget* control)
{
    const int i = indexOf(control);
    if (i < 0)
        return true;
    Binding& b = bindings_[size_t(i)];
    if (!b.dataset || !b.dataset->isOpen() || !b.dataset->hasField(b.column))
        return true;
    // A formatted text is written only once it was edited.
    if (auto* t = qobject_cast<QTextEdit*>(control); t && !t->document()->isModified())
        return true;
    QString text = textOf(control);
    const QString stored = b.storedText();
    if (text == stored)
        return true;
    // A memo shows stored line ends as its own: that is no change.
    if (qobject_cast<QPlainTextEdit*>(control) && text == QString(stored).replace(u"\r\n"_s, u"\n"_s))
        return true;
    bool taken = true;
    if (b.rule) {
        try {
            taken = b.rule(text);
        } catch (const ui::QuietAbort&) {
            taken = false;
        }
    }
    if (!taken) {
        show(b);
        return false;
    }
    EditRow(*b.dataset);
    try {
        b.dataset->fieldByName(b.column).setAsString(text);
        written_ = true;
    } catch (const db::Error&) {
        // A text the column cannot hold (a time "25:99", a date "31/02")
        // is refused aloud, never dropped.
        ui::ShowMessageBox(u"O valor ["_s + text.trimmed() + u"] não é válido para este campo !!!"_s, u"Atenção"_s,
                           u"OK"_s, 0, ui::clRed);
        show(b);
        if (control->isVisible())
            control->setFocus();
        return false;
    }
    // Every control of the column shows it, so none writes an older text
    // back later.
    for (Binding& other : bindings_)
        if (other.dataset == b.dataset && other.column.compare(b.column, Qt::CaseInsensitive) == 0)
            show(other);
    return true;
}

bool DbControls::hasUnsavedChanges() const
{
    // What was typed and left is in its row since the controls last showed
    // the stored columns.
    if (written_)
        return true;
    for (const Binding& b : bindings_) {
        if (!b.control || !b.dataset || !b.dataset->isOpen())
            continue;
        // What is being typed and not left yet: only text the user changed
        // counts (a field that shows its column otherwise is no change).
        if (auto* e = qobject_cast<QLineEdit*>(b.control.data()); e && e->isModified() && b.dataset->hasField(b.column)) {
            if (e->text() != b.storedText())
                return true;
        }
        if (auto* t = qobject_cast<QTextEdit*>(b.control.data()); t && t->document()->isModified())
            return true;
        if (auto* m = qobject_cast<QPlainTextEdit*>(b.control.data()); m && m->document()->isModified())
            return true;
    }
    return false;
}

bool DbControls::commitAll(const db::Query* dataset)
{
    bool all = true;
    for (size_t i = 0; i < bindings_.size(); ++i)
        if (!dataset || bindings_[i].dataset == dataset)
            all = commit(bindings_[i].control) && all;
    return all;
}

bool DbControls::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut && !loading_) {
        auto* control = qobject_cast<QWidget*>(watched);
        const int i = indexOf(control);
        if (i >= 0) {
            // A drop-down list of an editable combo takes the focus for a
            // moment: that is no leaving.
            auto* combo = qobject_cast<QComboBox*>(control);
            if (!(combo && combo->view() && combo->view()->isVisible()))
                leave(control);
        }
    }
    return QObject::eventFilter(watched, event);
}

void DbControls::leave(QWidget* control)
{
    ui::runGuarded([&] {
        const int i = indexOf(control);
        if (i < 0)
            return;
        const bool taken = commit(control);
        const auto after = bindings_[size_t(i)].afterLeave;
        if (taken && after)
            after(control);
    });
}

} // namespace admin::internal

#include <QAbstractButton>
#include <QFile>
#include <QIcon>
#include <QPixmap>

namespace admin::internal {

void LoadGlyph(const QString& programFolder, QAbstractButton* button, const QString& file)
{
    const QString path = programFolder + QStringLiteral("/bmp/") + file;
    if (!button || !QFile::exists(path))
        return;
    const QPixmap picture(path);
    if (!picture.isNull())
        button->setIcon(QIcon(picture));
}

} // namespace admin::internal
